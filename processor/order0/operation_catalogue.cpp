// operation_catalogue.cpp: the operation and law tables expanded from their .def files,
// and their lookups.
#include "order0/operation_catalogue.h"

#include <cstdio>
#include <cstring>

#include "order0/order0_globals.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// Expands the operation and law rows into constant tables at compile time and answers lookups on
// them by direct indexing. A second expansion of each .def file keeps only the codes, so that the
// build can prove that index and code agree. Words that are keys pass through the order-0 keyword
// catalogue on their way out, so returned texts follow its language. The searches by name go the
// other way, scanning the same tables in order until a text matches.
struct OPERATION_ROW {
  const char* function_word;
  const char* infix_word;
  int result;
  int operand;
  int arity;
};

constexpr int N = OD_NONE, B = OD_BOOLEAN, I = OD_INTEGER, R = OD_REAL, S = OD_SYMBOL;
#define NO_WORD nullptr

constexpr OPERATION_ROW OPERATIONS[OPERATION_COUNT] = {
#define OPERATION(code, function, infix, result, operand, arity) {function, infix, result, operand, arity},
#include "order0/operation_catalogue.def"
};

// The same rows again, reduced to their codes; only the order check below reads this array.
constexpr int OPERATION_CODES[OPERATION_COUNT] = {
#define OPERATION(code, function, infix, result, operand, arity) code,
#include "order0/operation_catalogue.def"
};

#undef NO_WORD

// The lookups index by code without searching, so a misplaced row would silently give another
// operation's columns. A missing row is caught too: with 138 rows, the last entry is filled with
// 0, which differs from 138.
constexpr bool codes_in_order() {
  for (int k = 0; k < OPERATION_COUNT; ++k)
    if (OPERATION_CODES[k] != k) return false;
  return true;
}
static_assert(codes_in_order(), "operation rows are in code order without gaps");

struct LAW_ROW {
  const char* name;
  int parameters;
  LAW_PARAMETER_KINDS kinds;
};

// The kind is pasted onto its prefix, so a row that says REAL stores LPK_REAL.
constexpr LAW_ROW LAWS[LAW_COUNT] = {
#define LAW(number, name, count, kinds) {name, count, LPK_##kinds},
#include "order0/law_catalogue.def"
};

constexpr int LAW_NUMBERS[LAW_COUNT] = {
#define LAW(number, name, count, kinds) number,
#include "order0/law_catalogue.def"
};

constexpr bool laws_in_order() {
  for (int k = 0; k < LAW_COUNT; ++k)
    if (LAW_NUMBERS[k] != k) return false;
  return true;
}
static_assert(laws_in_order(), "law rows are in law order without gaps");

/// Parameter counts of the random functions, indexed by function number (entry 0 unused).
constexpr int RANDOM_FUNCTION_PARAMETERS[RANDOM_FUNCTION_COUNT + 1] = {0, 1, 4, 2, -2, 2, 3, 2, 3, 4, 2, -2, 3, 4, 4};

/// A word whose fourth character is the digit 0 (the "VRL0_" keys) is localized.
bool is_keyword_key(const char* word) { return word != nullptr && std::strlen(word) > 3 && word[3] == '0'; }

// Null and ordinary words come back unchanged, so callers can pass a column that has no word.
const char* localized(const char* word) { return is_keyword_key(word) ? order0_keyword_text(word) : word; }

// The one range check for the operation columns; each accessor turns the null into its own neutral
// value.
const OPERATION_ROW* row(int code) { return is_operation_code(code) ? &OPERATIONS[code] : nullptr; }

}  // namespace

int operator_result_domain(int code) { return row(code) ? row(code)->result : OD_NONE; }
int operator_operand_domain(int code) { return row(code) ? row(code)->operand : OD_NONE; }
int operator_arity(int code) { return row(code) ? row(code)->arity : 0; }
int operator_operand_count(int code) { return operator_arity(code) == 3 ? 2 : operator_arity(code); }
const char* operator_function_word(int code) { return row(code) ? row(code)->function_word : nullptr; }
const char* operator_infix_word(int code) { return row(code) ? row(code)->infix_word : nullptr; }
const char* operator_function_text(int code) { return localized(operator_function_word(code)); }
const char* operator_infix_text(int code) { return localized(operator_infix_word(code)); }

// There is no fallback from one column to the other: a code of arity 2 without an infix word gives
// null even if it has a function word.
const char* operator_text(int code) {
  return operator_arity(code) > 1 ? operator_infix_text(code) : operator_function_text(code);
}

// Compares with localized texts, so the answer depends on the keyword catalogue's language. Codes
// below the first generic one are not searched, and rows without a function word are skipped.
int operator_by_function_name(const char* text) {
  if (text == nullptr) return -1;
  for (int code = OC_FIRST_GENERIC; code <= OC_LAST; ++code) {
    const char* function = operator_function_text(code);
    if (function != nullptr && std::strcmp(function, text) == 0) return code;
  }
  return -1;
}

bool operator_unparenthesized(int code) {
  switch (code) {
    case 7: case 8: case 10: case 25: case 48: case 64: case 98: case 99: case 100:
      return true;
    default:
      return false;
  }
}

bool is_plain_operand_code(int code) {
  return code == OC_BOOLEAN_OPERAND || code == OC_INTEGER_OPERAND || code == OC_REAL_OPERAND ||
         code == OC_SYMBOL_OPERAND;
}

int plain_operand_code(int domain) {
  switch (domain) {
    case OD_BOOLEAN: return OC_BOOLEAN_OPERAND;
    case OD_INTEGER: return OC_INTEGER_OPERAND;
    case OD_REAL: return OC_REAL_OPERAND;
    default: return OC_SYMBOL_OPERAND;
  }
}

// Entry 0 only shifts the table so that n indexes it directly: n = 2 gives 4, n = 4 gives -2.
int rng_law_parameter_count(int n) {
  return n >= 1 && n <= RANDOM_FUNCTION_COUNT ? RANDOM_FUNCTION_PARAMETERS[n] : 0;
}

// The cast lets one comparison cover both ends: -1 becomes 4294967295, fails the test and gives 0.
int law_parameter_count(int law) {
  return static_cast<unsigned int>(law) < static_cast<unsigned int>(LAW_COUNT) ? LAWS[law].parameters : 0;
}

LAW_PARAMETER_KINDS law_parameter_kinds(int law) {
  return static_cast<unsigned int>(law) < static_cast<unsigned int>(LAW_COUNT) ? LAWS[law].kinds : LPK_NONE;
}

const char* law_text(int law) {
  return static_cast<unsigned int>(law) < static_cast<unsigned int>(LAW_COUNT) ? localized(LAWS[law].name)
                                                                               : LAWS[0].name;
}

// The scan starts at 1 because 0 also means no match. Each law is tried by its stored name first,
// so a key is accepted as written, then by its localized words.
int law_by_name(const char* text) {
  if (text == nullptr) return 0;
  for (int law = 1; law < LAW_COUNT; ++law) {
    const char* name = LAWS[law].name;
    if (std::strcmp(name, text) == 0) return law;
    // A key also matches in either language, whatever the current one.
    if (is_keyword_key(name) && order0_keyword_catalogue().match_word(SYMBOL_ID(name), text, false) != 0)
      return law;
  }
  // Reached only when no row matched, so a table name takes precedence over these. EXPONENTIEL
  // forms without a row of their own, such as EXPONENTIAL, end as law 2.
  static const struct {
    const char* name;
    int law;
  } LONG_NAMES[] = {{"EXPONENTIELLE", 2}, {"EXPONENTIAL", 2},    {"INSTANTANEE", 1}, {"INSTANTANEOUS", 1},
                    {"TEMPS_CONSTANT", 3}, {"CONSTANT_TIME", 3}, {"WEIBULL", 4}};
  for (const auto& entry : LONG_NAMES)
    if (std::strcmp(entry.name, text) == 0) return entry.law;
  return 0;
}

const char* domain_text(int domain) {
  // Built once, on the first call, rather than at each lookup.
  static const SYMBOL_ID BOOLEAN("VRL0_d_boolean"), INTEGER("VRL0_d_integer"), REAL("VRL0_d_real"),
      SYMBOL("VRL0_d_symbol");
  if (domain <= 0) {
    internal_check("vrl_expr", __LINE__, "incorrect_domain");
    return "ERREUR";
  }
  const DISPLAY_CATALOGUE& keywords = order0_keyword_catalogue();
  switch (domain) {
    case OD_BOOLEAN: return keywords.text(BOOLEAN);
    case OD_INTEGER: return keywords.text(INTEGER);
    case OD_REAL: return keywords.text(REAL);
    default: return keywords.text(SYMBOL);
  }
}

// Makes a symbol from the key at each call; localized relies on this for every key it translates.
const char* order0_keyword_text(const char* key) { return order0_keyword_catalogue().text(SYMBOL_ID(key)); }
