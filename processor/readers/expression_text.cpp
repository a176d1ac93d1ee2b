// expression_text.cpp: one order-1 expression held as text, parsed into an expression table.
//
// Modes: 0 a declaration text (an expression is refused), 1 a term, a GIVEN part, ALORS and an
// action, or FORMULE term = term; 2 a formula, given without its keyword, where "?" marks an
// unknown; 3 an action, given without ALORS; 4 as 3 with the actions of DO algorithms (ARRET,
// CONSTRUIRE ...); 5 as 1, bare names being precompilation constants.
#include "readers/expression_text.h"

#include <cstring>
#include <string>

#include "readers/Vrl1yacc/order1_grammar.h"
#include "readers/scanner.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

class ORDER1_TEXT_READER final : public EXPRESSION_TEXT_READER {
 public:
  NODE_NUMBER read(VRL1_EXPRESSION_TAB& table, const char* text, SYMBOL_POOL& names, int mode) const override;
};

NODE_NUMBER ORDER1_TEXT_READER::read(VRL1_EXPRESSION_TAB& table, const char* text, SYMBOL_POOL& names,
                                     int mode) const {
  ERROR_MANAGER& reporter = main_reporter();
  if (text == nullptr || *text == '\0') {
    reporter.report("SCAN_no_string_to_parse");
    return 0;
  }
  ORDER1_STATE& grammar = order1_state();
  grammar.result = 0;
  grammar.mode = mode;
  grammar.parser = nullptr;
  grammar.table = &table;
  grammar.names = &names;
  scan_set_reporter(&reporter);
  scan_set_name_pool(&names);

  // Nodes added by a failed parse are removed, and contexts it left pushed are popped, so
  // that a long-running server does not grow with every bad request.
  NODE_NUMBER outer_mark = table.mark();
  table.set_mark(table.count());
  int depth = reporter.context_depth();

  if (mode == PARSE_FORMULA || mode == PARSE_ACTION || mode == PARSE_ALGORITHM_ACTION) {
    const DISPLAY_CATALOGUE& keywords = keyword_catalogue();
    const char* keyword = keywords.text(mode == PARSE_FORMULA ? id_op_name_formula() : id_op_name_then());
    std::string prefixed = std::string(keyword) + " " + text;
    if (mode == PARSE_FORMULA) grammar.formula = true;
    if (mode == PARSE_ALGORITHM_ACTION) scan_set_action_mode(true);
    scan_start_text(prefixed.c_str(), nullptr);
  } else {
    scan_start_text(text, nullptr);
  }
  if (order1_read() != 0 || scan_error()) grammar.result = 0;
  grammar.formula = false;
  scan_start_text(nullptr, nullptr);

  reporter.pop_contexts_to(depth);
  if (grammar.result == 0) table.release_to_mark();
  table.set_mark(outer_mark);
  return grammar.result;
}

}  // namespace

const EXPRESSION_TEXT_READER& expression_text_reader() {
  static const ORDER1_TEXT_READER reader;
  return reader;
}
