// order1_grammar.h: the order-1 grammar (vrl1_yacc.y) and its process-wide state. The grammar,
// the scanner and this state are one non-reentrant unit: a parse ends before another starts.
#pragma once

#include <cstdint>

#include "expressions/order1_mode.h"
#include "expressions/vrl1_operator.h"
#include "readers/vrl1_parser.h"

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;

/// The grammar's globals; callers set them before order1_parse and read the result after.
struct ORDER1_STATE {
  VRL1_PARSER* parser = nullptr;        ///< Receives the declaration calls; null for an expression.
  VRL1_EXPRESSION_TAB* table = nullptr; ///< Where expression nodes are built.
  SYMBOL_POOL* names = nullptr;         ///< The scanner's name pool (texts of names, file names).
  int mode = PARSE_KNOWLEDGE_BASE;
  NODE_NUMBER result = 0;               ///< Node of the parsed expression (expression modes).
  bool formula = false;                 ///< Set while a formula is read: "?" is allowed.
  NAME_LIST name_list;                  ///< The one list every list-building production fills.
  std::uint32_t depth_refusals = 0;     ///< The table's refusals already reported or let pass.
  bool depth_reported = false;          ///< A refusal was reported since the last ";".
};

ORDER1_STATE& order1_state();

/// Runs the grammar on the scan the caller started: 0 accepted, 1 aborted after a syntax
/// error, 2 stack overflow.
int order1_parse();
/// order1_parse with the table refusing expressions nested deeper than
/// VRL1_EXPRESSION_TAB::MAX_READ_DEPTH: each statement holding one reports
/// SCAN_expression_too_deep once and the scan is flagged in error.
int order1_read();
/// Reports a parse error on the main reporter, with the position and token of the scanner.
int order1_error(const char* message);
