// vrl0_messages.cpp: expands vrl0_messages.def into the order-0 message table.
#include "order0/vrl0_messages.h"

// The MSG macro, redefined around each include, turns the same row layout into two separate tables
// and spells every id as its text.
const ERROR_ROW VRL0_MESSAGE_TABLE[] = {
#define MSG(id, level, fr, en) {#id, level, fr, en},
#include "order0/vrl0_messages.def"
#undef MSG
    {nullptr, 0, nullptr, nullptr},
};

const ERROR_ROW VRLSEQ_MESSAGE_TABLE[] = {
#define MSG(id, level, fr, en) {#id, level, fr, en},
#include "order0/vrlseq_messages.def"
#undef MSG
    {nullptr, 0, nullptr, nullptr},
};
