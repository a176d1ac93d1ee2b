// process_globals.h: the processor's process-wide objects. All of them are created in one
// fixed order before main runs and destroyed in reverse order after it returns (see
// process_globals.cpp); the accessors may be called from any code, also during start-up.
// The order-0 library makes its own objects (simulation, random generator, order-0
// reporter) after these, and declares them itself.
#pragma once

#include <cstdint>
#include <fstream>

class DISPLAY_CATALOGUE;
class ERROR_MANAGER;
class SYMBOL_POOL;

// xml_pool(), the pool of the XML trees, is declared with them in xml_node.h.
/// 2^-32, exactly, turning 32-bit integers into uniform reals.
double two_power_minus_32();
/// True when VARLAN_HINFO was in the environment at start-up: expression tables print
/// their statistics when destroyed. Read once.
bool expression_statistics();
DISPLAY_CATALOGUE& keyword_catalogue();  ///< Keywords of the language.
DISPLAY_CATALOGUE& main_catalogue();     ///< Texts of the main reporter.
ERROR_MANAGER& main_reporter();          ///< Reports of subsystems 1 to 4 and of the server.
/// Ids of the rule and formula parts that printers and writers name.
std::uint32_t id_op_name_condition();
std::uint32_t id_op_name_given();
std::uint32_t id_op_name_then();
std::uint32_t id_op_name_else();
std::uint32_t id_op_name_formula();
std::ofstream& evaluation_print_stream();     ///< Printer stream of the evaluation model.
SYMBOL_POOL& reserved_word_pool();            ///< Reserved words of the current language.
