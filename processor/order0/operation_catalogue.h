// operation_catalogue.h: the order-0 operation codes and the law table, shared by the
// order-1 compilation, the order-0 reader, the compiled model and the evaluation engine.
#ifndef VRLP_ORDER0_OPERATION_CATALOGUE_H
#define VRLP_ORDER0_OPERATION_CATALOGUE_H

#include <cstdint>

#include "expressions/order0_target.h"

/// Domains of the catalogue: 0 none, 1 boolean, 2 integer, 3 real, 5 symbol.
constexpr int OD_NONE = 0;
constexpr int OD_BOOLEAN = 1;
constexpr int OD_INTEGER = 2;
constexpr int OD_REAL = 3;
constexpr int OD_SYMBOL = 5;

constexpr int OPERATION_COUNT = 139;  ///< Rows of the operation table.
constexpr int LAW_COUNT = 40;         ///< Rows of the law table.
constexpr int RANDOM_FUNCTION_COUNT = 14;
constexpr int VARIABLE_COUNT = -2;    ///< Parameter count of a law taking any number (in pairs).

/// True for 0 to 138.
inline bool is_operation_code(int code) { return code >= 0 && code <= OC_LAST; }

// Columns of the operation table. A code outside 0-138 is a caller's fault: the integer
// columns then give 0 and the words null.
int operator_result_domain(int code);
int operator_operand_domain(int code);
/// 0, 1, 2, or 3 for an indexed choice (two operands: the index, then the list).
int operator_arity(int code);
/// Number of operands a node of the code holds: the arity, 2 for a choice.
int operator_operand_count(int code);
/// Stored words, not localized; null when the row has none.
const char* operator_function_word(int code);
const char* operator_infix_word(int code);
/// The words, localized through the order-0 keyword table when they are keys.
const char* operator_function_text(int code);
const char* operator_infix_text(int code);
/// The infix text for an arity above 1, else the function text.
const char* operator_text(int code);
/// First generic code (84-138) whose localized function text is exactly `text`; -1 when none.
int operator_by_function_name(const char* text);

/// Whether printing puts no parentheses around a node of the code (7, 8, 10, 25, 48, 64,
/// 98, 99, 100).
bool operator_unparenthesized(int code);
/// Whether the code wraps one plain operand (0, 11, 31, 60).
bool is_plain_operand_code(int code);
/// The plain-operand code of a domain: 0, 11, 31, 60 for symbol and every other domain.
int plain_operand_code(int domain);

/// Parameter count of random function n (1-14): -2 for a variable count; 0 outside.
int rng_law_parameter_count(int n);

/// How the parameters of a transition with a law are typed.
enum LAW_PARAMETER_KINDS { LPK_NONE, LPK_ALTERNATIVE, LPK_REAL, LPK_FIRST_INTEGER, LPK_PAIRS };

/// Parameter count of a law, -2 for a variable count; 0 above 39 (taken as unsigned).
int law_parameter_count(int law);
/// Parameter kinds of a law; LPK_NONE above 39 (taken as unsigned).
LAW_PARAMETER_KINDS law_parameter_kinds(int law);
/// Name of a law, localized when it is a key; "INCONNU" above 39 (taken as unsigned).
const char* law_text(int law);
/// Law number of a name (laws 1-39, then the long names of EXP, INS, T_C and WEI); 0 when none.
int law_by_name(const char* text);

/// Localized name of a domain: boolean, integer, real, any other value symbol; 0 and
/// negative values print the internal check "incorrect_domain" and give "ERREUR".
const char* domain_text(int domain);

/// Text of an order-0 keyword key in the order-0 keyword table's language.
const char* order0_keyword_text(const char* key);

#endif
