// message_tables.cpp: expands the .def tables into the static row arrays.
#include "utils/message_tables.h"

// Builds each static table by including a .def list under macros that turn an entry into a row,
// its id made a string by #; the closing null-id row marks the end, as no count is kept.
const ERROR_ROW MAIN_MESSAGE_TABLE[] = {
#define MSG(id, level, fr, en) {#id, level, fr, en},
#include "utils/messages.def"
    {nullptr, 0, nullptr, nullptr}};

// MSG expands to nothing here, so only XML_MSG entries leave rows.
const ERROR_ROW XML_READER_MESSAGE_TABLE[] = {
#define MSG(id, level, fr, en)
#define XML_MSG(id, level, fr, en) {#id, level, fr, en},
#include "utils/messages.def"
    {nullptr, 0, nullptr, nullptr}};

const DISPLAY_ROW LANGUAGE_KEYWORD_TABLE[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/keywords.def"
    {nullptr, nullptr, nullptr}};

const DISPLAY_ROW ORDER0_KEYWORD_TABLE[] = {
#define KEYWORD(id, fr, en) {#id, fr, en},
#include "utils/order0_keywords.def"
    {nullptr, nullptr, nullptr}};
