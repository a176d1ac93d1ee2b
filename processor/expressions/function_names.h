// function_names.h: the predefined function words of the language and the check that a
// text from outside is a legal name.
#ifndef VRLP_EXPRESSIONS_FUNCTION_NAMES_H
#define VRLP_EXPRESSIONS_FUNCTION_NAMES_H

#include <cstdint>

class SYMBOL_POOL;
class VOP_WITH_ONE_EXPR;

/// The operator of a predefined function word ("EXP", "MIN", "RAND_BETA" ...), compared
/// exactly; null for any other text.
const VOP_WITH_ONE_EXPR* find_function_operator(const char* text);

/// Expected parameter domains (2 integer, 3 real) of random law `law`.
struct LAW_PARAMETER_DOMAINS {
  const int* domains;  ///< `count` domains.
  int count;           ///< 0 for a law number outside 0-13.
  bool repeated;       ///< The list may be given any number of times.
};
LAW_PARAMETER_DOMAINS law_parameter_domains(std::uint32_t law);

/// Interns `text` in `pool` when it is a legal Varlan name; otherwise reports
/// `SCAN_not_a_vrl_name` with the text and returns 0.
std::uint32_t intern_valid_name(const char* text, SYMBOL_POOL& pool);

#endif
