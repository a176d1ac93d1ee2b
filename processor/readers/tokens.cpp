// tokens.cpp: names of the token codes.
#include "readers/tokens.h"

namespace {
constexpr int FIRST_TOKEN = 258;
constexpr const char* TOKEN_NAMES[] = {
#define TOKEN(name, code) #name,
#include "readers/tokens.def"
#undef TOKEN
};
constexpr int TOKEN_COUNT = sizeof(TOKEN_NAMES) / sizeof(TOKEN_NAMES[0]);

// The table must stay gap-free: every code is its position plus 258.
constexpr bool codes_are_consecutive() {
  int expected = FIRST_TOKEN;
#define TOKEN(name, code) if (code != expected++) return false;
#include "readers/tokens.def"
#undef TOKEN
  return true;
}
static_assert(codes_are_consecutive(), "tokens.def codes must run from 258 without gaps");
static_assert(TOKEN_COUNT == 146, "the grammars expect 146 terminal codes, 258 to 403");
}  // namespace

const char* token_name(int code) {
  if (code == 0) return "$end";
  if (code < FIRST_TOKEN || code >= FIRST_TOKEN + TOKEN_COUNT) return nullptr;
  return TOKEN_NAMES[code - FIRST_TOKEN];
}
