// process_globals.cpp: the one start-up unit. C++ orders static initialisation only within
// a file, so every process-wide object is a member of one object, built in member order
// before any other static object of the program (init_priority) and destroyed in reverse
// order after all of them. Where an object registers rows into another, the other comes first.
#include "utils/process_globals.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "order0/kiss_rng.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_simulation.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/message_tables.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

const DISPLAY_ROW NO_DISPLAY_ROWS[] = {{nullptr, nullptr, nullptr}};

struct PROCESS_GLOBALS {
  VRL_SIMULATION simulation;
  DYNTAB<SIMULATION_TARGET> simulation_targets;
  SYMBOL_POOL xml_pool;
  // ldexp is exact; exp(log(2) * -32) is one unit off in the last place.
  const double two_power_minus_32 = std::ldexp(1.0, -32);
  KISS_RNG random_generator{-1};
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
  // The order-0 reader's tables take their place here.
  DISPLAY_CATALOGUE order0_keyword_catalogue{ORDER0_KEYWORD_TABLE};
  DISPLAY_CATALOGUE order0_catalogue{ORDER0_KEYWORD_TABLE};
  ERROR_MANAGER order0_reporter{&order0_catalogue, VRL0_MESSAGE_TABLE, &std::cerr};
};

PROCESS_GLOBALS globals __attribute__((init_priority(200)));

}  // namespace

VRL_SIMULATION& vrl_simulation() { return globals.simulation; }
DYNTAB<SIMULATION_TARGET>& simulation_targets() { return globals.simulation_targets; }
SYMBOL_POOL& xml_pool() { return globals.xml_pool; }
double two_power_minus_32() { return globals.two_power_minus_32; }
KISS_RNG& random_generator() { return globals.random_generator; }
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
DISPLAY_CATALOGUE& order0_keyword_catalogue() { return globals.order0_keyword_catalogue; }
DISPLAY_CATALOGUE& order0_catalogue() { return globals.order0_catalogue; }
ERROR_MANAGER& order0_reporter() { return globals.order0_reporter; }
