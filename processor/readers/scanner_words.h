// scanner_words.h: the keywords the scanner recognises and the reserved-word table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

class SYMBOL_POOL;

/// Rule group of one keyword spelling; each start condition activates a set of groups.
enum SCAN_GROUP : std::uint16_t {
  SG_COMMON = 1u << 0,
  SG_FRENCH_A = 1u << 1,
  SG_FRENCH_B = 1u << 2,
  SG_FRENCH_C = 1u << 3,
  SG_ENGLISH_A = 1u << 4,
  SG_ENGLISH_B = 1u << 5,
  SG_ENGLISH_C = 1u << 6,
  SG_FRENCH_ACTIONS = 1u << 7,
  SG_ENGLISH_ACTIONS = 1u << 8,
};

/// One keyword spelling as the scanner sees it.
struct SCAN_KEYWORD {
  int token;              ///< Token code returned when the keyword's group is active.
  std::uint16_t group;    ///< One SCAN_GROUP bit.
  std::uint8_t language;  ///< 1 French, 2 English, 0 for a word written alike in both.
  bool fixes_language;    ///< Met in the undetermined condition, it decides the language.
};

/// The keyword spelled exactly `text` (case-sensitive), or null when `text` is a name.
const SCAN_KEYWORD* find_scan_keyword(std::string_view text);

/// One row of the reserved-word table.
struct RESERVED_WORD {
  const char* french;
  const char* english;
};

/// The reserved words in table order: the keyword pairs of the common, A, B and C groups
/// (one row per spelling), then the function names. Action keywords are not reserved.
std::span<const RESERVED_WORD> reserved_word_table();

/// Empties `pool` and adds the reserved words of `language` (1 French, 2 English) in table
/// order without lookup.
void fill_reserved_words(SYMBOL_POOL& pool, int language);
