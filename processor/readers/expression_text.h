// expression_text.h: the reader of order-1 expressions held as text, which the program gives
// to the expression tables that read texts.
#ifndef VRLP_READERS_EXPRESSION_TEXT_H
#define VRLP_READERS_EXPRESSION_TEXT_H

#include "expressions/vrl1_expression.h"

/// The order-1 grammar's reader of expression texts (modes in expression_text.cpp). It holds
/// nothing: the one instance serves every table, one parse at a time.
const EXPRESSION_TEXT_READER& expression_text_reader();

#endif
