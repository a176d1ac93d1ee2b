// binding_context.cpp: the process-wide binding context and instance names.
#include "expressions/binding_context.h"

#include <cstring>

#include "expressions/keyword_tables.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

BINDING_CONTEXT& binding_context() {
  // The object is built at the first call and shared by later callers, so a binding or "NM" name
  // left in it affects whatever uses it next.
  static BINDING_CONTEXT context;
  return context;
}

void BINDING_CONTEXT::clear() {
  for (std::uint32_t& entry : entries_) entry = 0;
  nm_name_ = 0;
}

void BINDING_CONTEXT::bind(int entry, std::uint32_t number, std::uint32_t alternative) {
  // Entry 17 is out of range here too: the alternative can be set only by binding entry 16.
  if (entry < 0 || entry >= ENTRY_COUNT) return;
  entries_[entry] = number;
  if (entry == FAILURE) alternative_ = alternative != 0 ? alternative : number;
}

std::uint32_t BINDING_CONTEXT::bound(int entry) const {
  // The alternative is kept outside the array, so it is answered before the range test.
  if (entry == ALTERNATIVE) return alternative_;
  return entry >= 0 && entry < ENTRY_COUNT ? entries_[entry] : 0;
}

int BINDING_CONTEXT::entry_of(const char* name, bool use_alternative) {
  if (!name) return CONDITION;
  if (std::strcmp(name, "NM") == 0) return use_alternative ? ALTERNATIVE : FAILURE;
  if (std::strcmp(name, "condition") == 0) return CONDITION;
  return law_parameter_from_name(name);
}

namespace {
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool starts_name(char c) { return is_letter(c) || c == '_' || c == '.'; }
bool continues_name(char c) { return starts_name(c) || (c >= '0' && c <= '9'); }
}  // namespace

bool BINDING_CONTEXT::is_plain_text(const char* text) {
  if (!text || !starts_name(*text)) return false;
  // The loop can start at the second character because an empty text was already refused: its
  // terminating zero starts no name.
  for (const char* p = text + 1; *p; ++p)
    if (!continues_name(*p)) return false;
  return reserved_word_pool().find(text) == 0;
}

bool BINDING_CONTEXT::is_plain_name(std::uint32_t name, const SYMBOL_POOL& pool) {
  return is_plain_text(pool.text_or_empty(name));
}

std::string BINDING_CONTEXT::quote_name(const char* text) {
  if (!text) text = "";
  if (is_plain_text(text)) return text;
  std::string quoted = "|";
  quoted += text;
  quoted += '|';
  return quoted;
}

std::string BINDING_CONTEXT::instance_name_text(std::uint32_t name, const SYMBOL_POOL& pool, bool quote) const {
  const char* text = pool.text_or_empty(name);
  if (nm_name_ == 0) return quote ? quote_name(text) : std::string(text);
  const char* nm = pool.text_or_empty(nm_name_);
  // One unplain part is enough to quote the whole: "NM_x" with the name "a b" gives "|a b_x|".
  bool quoted = quote && (!is_plain_text(text) || !is_plain_text(nm));
  std::string result = quoted ? "|" : "";
  // With the name "P1", "NM_flow" becomes "P1_flow", "NMNM" becomes "P1P1" and "flow", which holds
  // no "NM", becomes "flowP1".
  const char* found = std::strstr(text, "NM");
  if (!found) {
    result += text;
    result += nm;
  } else {
    for (const char* p = text; *p;) {
      if (p[0] == 'N' && p[1] == 'M') {
        result += nm;
        p += 2;
      } else {
        result += *p++;
      }
    }
  }
  if (quoted) result += '|';
  return result;
}

std::uint32_t BINDING_CONTEXT::instance_name(std::uint32_t name, SYMBOL_POOL& pool) const {
  if (nm_name_ == 0) return name;
  // The name is interned without bars, so quoting remains a matter of printing.
  return pool.intern(instance_name_text(name, pool, false).c_str());
}
