// keyword_tables.cpp: the keyword tables of enumerated values and their conversions.
#include "expressions/keyword_tables.h"

#include <cstdint>
#include <cstring>

#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// The tables of keyword ids: empty until init_keyword_key_tables fills them.
#define TABLE(table, size) std::uint32_t table##_KEYS[size] = {};
#include "expressions/keyword_tables.def"

// The same list is included three times under different macros: for the id arrays above, for the
// code texts here and for the fill in init_keyword_key_tables. Slot 0 of a code list is the text
// that code_text gives for a code out of range.
#define CODE_TEXTS(table, ...) const char* const table##_CODES[] = {__VA_ARGS__};
#include "expressions/keyword_tables.def"

// Accepts a true array, whose length is deduced at compile time; a pointer does not compile.
template <class T, std::size_t N>
constexpr int size_of(const T (&)[N]) {
  return static_cast<int>(N);
}

// Whether `text` is the id's own text, its French or its English text.
bool matches(std::uint32_t id, const char* text) { return keyword_catalogue().match_word(id, text, false) != 0; }

// Text of a keyword id in `language` (0: the keyword catalogue's).
const char* text_of(std::uint32_t id, int language = 0) {
  const DISPLAY_MESSAGE* record = keyword_catalogue().lookup(id);
  // Read at call time, so language 0 follows a later change of the catalogue's language.
  if (language == 0) language = keyword_catalogue().language;
  return text_in_language(*record, language);
}

// Entry `code` of a table, the unknown id outside it.
template <std::size_t N>
std::uint32_t entry(const std::uint32_t (&table)[N], int code) {
  // Both bounds are tested before indexing, which lets callers pass -1 on purpose to get the
  // unknown keyword.
  return code >= 0 && code < static_cast<int>(N) ? table[code] : SYMBOL_ID("ALL_unknown_keyword").id;
}

// The code whose code text equals `text`, from `last` down to 1; 0 when none.
int code_from_text(const char* const* codes, int last, const char* text) {
  if (!text) return 0;
  // Going downwards, the higher code wins when two share a text. Slot 0 is left out because it
  // holds the fallback text.
  for (int code = last; code >= 1; --code)
    if (std::strcmp(codes[code], text) == 0) return code;
  return 0;
}

// Code text `code` (1..last), "UNKNOWN" otherwise.
const char* code_text(const char* const* codes, int last, int code) {
  return code >= 1 && code <= last ? codes[code] : codes[0];
}

}  // namespace

void init_keyword_key_tables() {
  // Each slot first gets the unknown id, then the KEY entries overwrite their ranges, so a code
  // that no KEY covers reads as unknown instead of 0.
  std::uint32_t unknown = SYMBOL_ID("ALL_unknown_keyword").id;
#define TABLE(table, size) \
  for (std::uint32_t& id : table##_KEYS) id = unknown;
// `last` is inclusive, so a table needs at least last + 1 slots. The keyword NONE stores id 0 in
// place of a symbol.
#define KEY(table, first, last, kw)                                                    \
  for (int code = first; code <= last; ++code)                                         \
    table##_KEYS[code] = std::strcmp(#kw, "NONE") == 0 ? 0 : SYMBOL_ID(#kw).id;
#include "expressions/keyword_tables.def"
}

int role_from_keyword(const char* text) {
  for (int code = 14; code >= 1; --code)
    if (matches(ROLE_KEYS[code], text)) return code;
  return 0;
}

int edition_from_keyword(const char* text) {
  for (int code = 1; code <= 15; ++code) {
    // Neighbouring codes with the same keyword form a run, and its first code is the answer: if 4
    // to 7 share one, 5, 6 and 7 are skipped and the result is 4. Testing code > 1 first keeps
    // slot 0 out of the comparison.
    if (code > 1 && EDITION_CURRENT_KEYS[code] == EDITION_CURRENT_KEYS[code - 1]) continue;
    if (matches(EDITION_CURRENT_KEYS[code], text) || matches(EDITION_FORCED_KEYS[code], text)) return code;
  }
  return 0;
}

int law_parameter_from_name(const char* text) {
  // strcmp cannot take a null, so this is settled before the loop.
  if (!text) return 0;
  for (int code = 15; code >= 1; --code)
    if (std::strcmp(LAW_PARAMETER_CODES[code], text) == 0 || matches(LAW_PARAMETER_KEYS[code], text)) return code;
  return 0;
}

int failure_mode_from_code(const char* text) {
  return code_from_text(FAILURE_MODE_CODES, size_of(FAILURE_MODE_CODES) - 1, text);
}

int boolean_from_keyword(const char* text) {
  if (matches(BOOLEAN_KEYS[0], text)) return 0;
  if (matches(BOOLEAN_KEYS[1], text)) return 1;
  // 0 already means false here, so a failed match needs a different value from the other
  // conversions.
  return -1;
}

int configuration_type_from_code(const char* text) {
  return code_from_text(CONFIGURATION_TYPE_CODES, size_of(CONFIGURATION_TYPE_CODES) - 1, text);
}

int law_from_keyword(const char* text) {
  for (int code = 1; code <= 39; ++code)
    if (matches(LAW_KEYS[code], text)) return code;
  // Tried after the ordinary laws, and numbered from 1 again: a match on LONG_LAW_KEYS[2] returns
  // 2, just as one on LAW_KEYS[2] does.
  for (int code = 1; code <= 4; ++code)
    if (matches(LONG_LAW_KEYS[code], text)) return code;
  return 0;
}

const char* law_parameter_code(int code) {
  return code_text(LAW_PARAMETER_CODES, size_of(LAW_PARAMETER_CODES) - 1, code);
}
const char* failure_mode_code(int code) {
  return code_text(FAILURE_MODE_CODES, size_of(FAILURE_MODE_CODES) - 1, code);
}
const char* configuration_type_code(int code) {
  return code_text(CONFIGURATION_TYPE_CODES, size_of(CONFIGURATION_TYPE_CODES) - 1, code);
}

const char* domain_keyword(int domain, int language) {
  // Every enumerated domain (5 and above) is the symbol keyword.
  return text_of(entry(DOMAIN_KEYS, domain > 5 ? 5 : domain), language);
}

const char* edition_keyword(int edition, int language) {
  if (edition < 1 || edition > 15) return text_of(entry(EDITION_CURRENT_KEYS, -1), language);
  // Language 0 reads the current-language table; an explicit language reads the forced one, which
  // can hold other keywords for the same edition.
  return text_of(language == 0 ? EDITION_CURRENT_KEYS[edition] : EDITION_FORCED_KEYS[edition], language);
}

const char* role_keyword(int role, int language) {
  // The low four bits hold the role and higher bits are dropped: 24 is read as 8. A low part of 15
  // is sent to the unknown keyword.
  int low = role & 15;
  return text_of(entry(ROLE_KEYS, low == 15 ? -1 : low), language);
}

const char* variable_kind_keyword(int kind) {
  // Kind 0 is turned into -1 so that it prints as unknown, whatever slot 0 holds.
  return text_of(entry(VARIABLE_KIND_KEYS, kind == 0 ? -1 : kind));
}

const char* boolean_keyword(unsigned char value, int language) {
  // Exactly 1 is true; any other byte, 2 for example, prints as false.
  return text_of(BOOLEAN_KEYS[value == 1 ? 1 : 0], language);
}

const char* linear_keyword(int value) { return text_of(entry(LINEAR_KEYS, value == 1 ? 1 : -1)); }
const char* transition_kind_keyword(int kind) { return text_of(entry(TRANSITION_KIND_KEYS, kind)); }
const char* law_keyword(int law) { return text_of(entry(LAW_KEYS, law)); }
const char* law_parameter_keyword(int code) { return text_of(entry(LAW_PARAMETER_KEYS, code)); }
const char* failure_mode_keyword(int code) { return text_of(entry(FAILURE_MODE_KEYS, code)); }
