// function_names.cpp: function words, law parameter domains and the name check.
#include "expressions/function_names.h"

#include <cstring>

#include "expressions/operators.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// One table row: a word's spelling and the address of the shared operator object it stands for.
struct FUNCTION_WORD {
  const char* word;
  const VOP_WITH_ONE_EXPR* op;
};

// In the order the words are tried; the same in both languages.
const FUNCTION_WORD FUNCTION_WORDS[] = {
    {"EXP", &OP_REAL_EXP},          {"SIN", &OP_REAL_SINUS},        {"COS", &OP_REAL_COSINUS},
    {"TAN", &OP_REAL_TANGENT},      {"SQRT", &OP_REAL_SQRT},        {"LN", &OP_REAL_LN},
    {"LOG", &OP_REAL_LOG},          {"ABS", &OP_GEN_ABS},           {"FACT", &OP_INTEGER_FACT},
    {"LFACT", &OP_INTEGER_LFACT},   {"NINT", &OP_REAL_NINT},        {"CEIL", &OP_REAL_CEIL},
    {"FLOOR", &OP_REAL_FLOOR},      {"MAX", &OP_GEN_MAX},           {"MIN", &OP_GEN_MIN},
    {"RAND_EXP", &OP_RND_EXP},      {"RAND_WEI", &OP_RND_WEI},      {"RAND_CYCLE", &OP_RND_CYC},
    {"RAND_POINT", &OP_RND_PPP},    {"RAND_UNI", &OP_RND_UNI},      {"RAND_TRIANG", &OP_RND_TRI},
    {"RAND_GUMBEL", &OP_RND_GUM},   {"RAND_FRECHET", &OP_RND_FRE},  {"RAND_PARETO", &OP_RND_PAR},
    {"RAND_NORMAL", &OP_RND_NOR},   {"RAND_ERL", &OP_RND_ERL},      {"RAND_LGN", &OP_RND_LGN},
    {"RAND_GAMMA", &OP_RND_GAMMA},  {"RAND_BETA", &OP_RND_BETA},
};

constexpr int R = D_REAL;
constexpr int I = D_INTEGER;
const int EXP_DOMAINS[] = {R};
const int WEI_DOMAINS[] = {I, R, R, R};
const int TWO_REALS[] = {R, R};
const int THREE_REALS[] = {R, R, R};
const int FOUR_REALS[] = {R, R, R, R};
const int ERL_DOMAINS[] = {R, I};
const int LGN_DOMAINS[] = {I, R, R};
const int GAMMA_DOMAINS[] = {I, R, R, R};

// The count is taken from the array itself, so ERL_DOMAINS gives 2 and GAMMA_DOMAINS gives 4.
// `list` has to name an array, since a pointer would yield a wrong count.
#define DOMAINS(list, repeated) {list, static_cast<int>(sizeof list / sizeof list[0]), repeated}
// Indexed directly by law number, so the order of the rows is the numbering: rows 3 and 10 are the
// two lists that may repeat. A row inserted in the middle would shift the laws after it.
const LAW_PARAMETER_DOMAINS LAW_DOMAINS[] = {
    DOMAINS(EXP_DOMAINS, false),  DOMAINS(WEI_DOMAINS, false),   DOMAINS(TWO_REALS, false),
    DOMAINS(TWO_REALS, true),     DOMAINS(TWO_REALS, false),     DOMAINS(THREE_REALS, false),
    DOMAINS(TWO_REALS, false),    DOMAINS(THREE_REALS, false),   DOMAINS(FOUR_REALS, false),
    DOMAINS(TWO_REALS, false),    DOMAINS(ERL_DOMAINS, true),    DOMAINS(LGN_DOMAINS, false),
    DOMAINS(GAMMA_DOMAINS, false), DOMAINS(FOUR_REALS, false),
};
#undef DOMAINS

bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// Tab, or a code of 32 or more but "|", 127 and 128 to 160.
bool is_name_byte(unsigned char c) {
  if (c == '\t') return true;
  // The unsigned parameter matters: as a signed char, codes 161 to 255 would be negative and fail
  // the first test.
  return c >= 32 && c != '|' && !(c >= 127 && c <= 160);
}

}  // namespace

const VOP_WITH_ONE_EXPR* find_function_operator(const char* text) {
  if (!text) return nullptr;
  for (const FUNCTION_WORD& f : FUNCTION_WORDS)
    if (std::strcmp(f.word, text) == 0) return f.op;
  return nullptr;
}

LAW_PARAMETER_DOMAINS law_parameter_domains(std::uint32_t law) {
  // The number is unsigned, so one comparison is enough: a -1 converted by a caller becomes a huge
  // value and gets the empty result.
  if (law < sizeof LAW_DOMAINS / sizeof LAW_DOMAINS[0]) return LAW_DOMAINS[law];
  return {nullptr, 0, false};
}

std::uint32_t intern_valid_name(const char* text, SYMBOL_POOL& pool) {
  // A null text is read as an empty one, which then fails the length test below.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text ? text : "");
  std::size_t length = std::strlen(reinterpret_cast<const char*>(bytes));
  // The length test comes first because `length - 1` would wrap around for an empty text. Blanks
  // are refused at both ends but accepted inside: "A B" passes, " A" does not.
  bool valid = length > 0 && !is_blank(bytes[0]) && !is_blank(bytes[length - 1]);
  for (std::size_t i = 0; valid && i < length; ++i) valid = is_name_byte(bytes[i]);
  if (!valid) {
    main_reporter().report("SCAN_not_a_vrl_name", text ? text : "");
    return 0;
  }
  // `text` cannot be null here, as a null has length 0 and was refused above.
  return pool.intern(text);
}
