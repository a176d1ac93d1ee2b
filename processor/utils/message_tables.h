// message_tables.h: the static message and keyword tables of the processor.
#pragma once

#include "utils/message_rows.h"

/// The main reporter's message table (messages.def), ended by a null id.
extern const ERROR_ROW MAIN_MESSAGE_TABLE[];
/// The XML reader's own rows, the XML_ rows of the main table, ended by a null id.
extern const ERROR_ROW XML_READER_MESSAGE_TABLE[];
/// The keyword table of the language (keywords.def), ended by a null id.
extern const DISPLAY_ROW LANGUAGE_KEYWORD_TABLE[];
/// The keyword table of the order-0 language (order0_keywords.def), ended by a null id.
extern const DISPLAY_ROW ORDER0_KEYWORD_TABLE[];
