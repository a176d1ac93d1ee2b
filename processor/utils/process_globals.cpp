// process_globals.cpp: the foundation's start-up unit. C++ orders static initialisation only
// within a file, so every process-wide object of the foundation and of the libraries above it
// that need no library of their own is a member of one object, built in member order before
// any other static object of the program (init_priority) and destroyed in reverse order after
// all of them. Where an object registers rows into another, the other comes first. The
// order-0 library's objects follow in its own start-up unit (order0/order0_globals.cpp).
#include "utils/process_globals.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/message_tables.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

const DISPLAY_ROW NO_DISPLAY_ROWS[] = {{nullptr, nullptr, nullptr}};

struct PROCESS_GLOBALS {
  SYMBOL_POOL xml_pool;
  // ldexp is exact; exp(log(2) * -32) is one unit off in the last place.
  const double two_power_minus_32 = std::ldexp(1.0, -32);
  // The binding context of the environments takes its place here.
  const bool expression_statistics = std::getenv("VARLAN_HINFO") != nullptr;
  DISPLAY_CATALOGUE keyword_catalogue{LANGUAGE_KEYWORD_TABLE};
  DISPLAY_CATALOGUE main_catalogue{NO_DISPLAY_ROWS};
  ERROR_MANAGER main_reporter{&main_catalogue, MAIN_MESSAGE_TABLE, &std::cerr};
  const std::uint32_t id_op_name_condition = SYMBOL_ID("INST_op_name_condition");
  const std::uint32_t id_op_name_given = SYMBOL_ID("INST_op_name_given");
  const std::uint32_t id_op_name_then = SYMBOL_ID("INST_op_name_then");
  const std::uint32_t id_op_name_else = SYMBOL_ID("INST_op_name_else");
  const std::uint32_t id_op_name_formula = SYMBOL_ID("INST_op_name_formula");
  // The keyword-key tables of enumerated values, the order-1 grammar's table and the two
  // tables of connection-rule words take their places here.
  std::ofstream evaluation_print_stream;
  SYMBOL_POOL reserved_word_pool;
};

PROCESS_GLOBALS globals __attribute__((init_priority(200)));

}  // namespace

SYMBOL_POOL& xml_pool() { return globals.xml_pool; }
double two_power_minus_32() { return globals.two_power_minus_32; }
bool expression_statistics() { return globals.expression_statistics; }
DISPLAY_CATALOGUE& keyword_catalogue() { return globals.keyword_catalogue; }
DISPLAY_CATALOGUE& main_catalogue() { return globals.main_catalogue; }
ERROR_MANAGER& main_reporter() { return globals.main_reporter; }
std::uint32_t id_op_name_condition() { return globals.id_op_name_condition; }
std::uint32_t id_op_name_given() { return globals.id_op_name_given; }
std::uint32_t id_op_name_then() { return globals.id_op_name_then; }
std::uint32_t id_op_name_else() { return globals.id_op_name_else; }
std::uint32_t id_op_name_formula() { return globals.id_op_name_formula; }
std::ofstream& evaluation_print_stream() { return globals.evaluation_print_stream; }
SYMBOL_POOL& reserved_word_pool() { return globals.reserved_word_pool; }
