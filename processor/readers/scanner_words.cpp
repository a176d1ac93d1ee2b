// scanner_words.cpp: keyword lookup and reserved-word table, both expanded from scanner_words.def.
#include "readers/scanner_words.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "readers/tokens.h"
#include "utils/symbol_pool.h"

namespace {

enum WORD_CLASS { COMMON, A, B, C, ACTIONS, FUNCTION };

struct WORD_ROW {
  int token;
  const char* french;
  const char* english;
  WORD_CLASS word_class;
  bool fixes;
};

using namespace VRL_TOKEN;
constexpr WORD_ROW WORDS[] = {
#define WORD(token, french, english, group, fixes) {token, french, english, group, fixes != 0},
#include "utils/scanner_words.def"
#undef WORD
};

constexpr std::uint16_t group_bit(WORD_CLASS word_class, int language) {
  switch (word_class) {
    case COMMON: return SG_COMMON;
    case A: return language == 1 ? SG_FRENCH_A : SG_ENGLISH_A;
    case B: return language == 1 ? SG_FRENCH_B : SG_ENGLISH_B;
    case C: return language == 1 ? SG_FRENCH_C : SG_ENGLISH_C;
    case ACTIONS: return language == 1 ? SG_FRENCH_ACTIONS : SG_ENGLISH_ACTIONS;
    case FUNCTION: break;
  }
  return 0;
}

// Open-addressing table over every keyword spelling; built by the compiler, read on every
// name scanned.
class KEYWORD_INDEX {
 public:
  constexpr KEYWORD_INDEX() {
    for (const WORD_ROW& row : WORDS) {
      if (row.word_class == FUNCTION) continue;
      if (row.word_class == COMMON) {
        add(row.french, {row.token, SG_COMMON, 0, row.fixes});
        continue;
      }
      add(row.french, {row.token, group_bit(row.word_class, 1), 1, row.fixes});
      add(row.english, {row.token, group_bit(row.word_class, 2), 2, row.fixes});
    }
  }

  const SCAN_KEYWORD* find(std::string_view text) const {
    // Most names start with a character no keyword starts with, or are longer than any.
    if (text.size() > longest_) return nullptr;
    if (!text.empty() && !starts_[static_cast<unsigned char>(text[0])]) return nullptr;
    for (std::size_t i = hash(text) & MASK;; i = (i + 1) & MASK) {
      const SLOT& slot = slots_[i];
      if (slot.text == nullptr) return nullptr;
      // A spelling is at least as long as the text here: the words compared stay inside both.
      if (slot.length == text.size() && equal_bytes(slot.text, text.data(), text.size())) return &slot.keyword;
    }
  }

 private:
  static constexpr std::size_t SIZE = 1024;  // more than four times the spellings
  static constexpr std::size_t MASK = SIZE - 1;

  struct SLOT {
    const char* text = nullptr;
    std::size_t length = 0;
    SCAN_KEYWORD keyword{};
  };

  // From the length and three characters (first, second and last): no loop over the text.
  static constexpr std::size_t hash(std::string_view text) {
    if (text.empty()) return 0;
    const auto at = [&](std::size_t k) { return std::uint32_t{static_cast<unsigned char>(text[k])}; };
    const std::uint32_t key = static_cast<std::uint32_t>(text.size() & 0xFF) | at(0) << 8 |
                              (text.size() > 1 ? at(1) : 0u) << 16 | at(text.size() - 1) << 24;
    return (key * 0x9E3779B1u) >> 16;
  }

  constexpr void add(const char* text, SCAN_KEYWORD keyword) {
    const std::string_view view(text);
    std::size_t i = hash(view) & MASK;
    for (; slots_[i].text != nullptr; i = (i + 1) & MASK)
      if (std::string_view(slots_[i].text, slots_[i].length) == view) return;  // a second row of the word
    slots_[i] = {text, view.size(), keyword};
    if (!view.empty()) starts_[static_cast<unsigned char>(view[0])] = true;
    longest_ = std::max(longest_, view.size());
  }

  std::array<SLOT, SIZE> slots_{};
  std::array<bool, 256> starts_{};  ///< First characters of the spellings.
  std::size_t longest_ = 0;         ///< Length of the longest spelling.
};

constexpr KEYWORD_INDEX KEYWORDS;

std::vector<RESERVED_WORD> make_reserved_table() {
  std::vector<RESERVED_WORD> rows;
  for (const WORD_ROW& row : WORDS)
    if (row.word_class != ACTIONS && row.word_class != FUNCTION) rows.push_back({row.french, row.english});
  for (const WORD_ROW& row : WORDS)
    if (row.word_class == FUNCTION) rows.push_back({row.french, row.english});
  return rows;
}

}  // namespace

const SCAN_KEYWORD* find_scan_keyword(std::string_view text) { return KEYWORDS.find(text); }

std::span<const RESERVED_WORD> reserved_word_table() {
  static const std::vector<RESERVED_WORD> table = make_reserved_table();
  return table;
}

void fill_reserved_words(SYMBOL_POOL& pool, int language) {
  pool.clear(false);
  for (const RESERVED_WORD& row : reserved_word_table())
    pool.add_new(language == 2 ? row.english : row.french);
}
