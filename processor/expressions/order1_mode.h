// order1_mode.h: what a parse of order-1 text reads, the mode of
// VRL1_EXPRESSION_TAB::parse_text; a header of its own, for its names are common words.
#ifndef VRLP_EXPRESSIONS_ORDER1_MODE_H
#define VRLP_EXPRESSIONS_ORDER1_MODE_H

/// What a parse reads: a knowledge-base text, or one expression text in a mode of
/// VRL1_EXPRESSION_TAB::parse_text.
enum ORDER1_MODE : int {
  PARSE_KNOWLEDGE_BASE = 0,
  PARSE_EXPRESSION = 1,  ///< A term, a GIVEN part, ALORS and an action, or a formula.
  PARSE_FORMULA = 2,
  PARSE_ACTION = 3,
  PARSE_ALGORITHM_ACTION = 4,
  PARSE_PRECOMPILATION = 5,  ///< As 1, bare names are precompilation constants.
};

#endif
