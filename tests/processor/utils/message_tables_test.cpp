// message_tables_test.cpp: lint of the static message and keyword tables.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "utils/message_tables.h"

namespace {

// Counts the rows before the one whose id is null; that end row is not counted. A table without it
// would be read past its end.
std::size_t row_count(const ERROR_ROW* rows) {
  std::size_t n = 0;
  while (rows[n].id) ++n;
  return n;
}

// The same count for display rows, which are a separate type with no level.
std::size_t row_count(const DISPLAY_ROW* rows) {
  std::size_t n = 0;
  while (rows[n].id) ++n;
  return n;
}

// A byte 110xxxxx followed by 10xxxxxx: UTF-8 that was not compiled to Latin-1.
bool has_utf8_pair(const char* text) {
  // Reading p[1] stays inside the string: p[0] is not the terminator, so p[1] is at worst the
  // terminator, which fails the second test. The bytes C3 A9 are reported, while a lone Latin-1 E9
  // is not, since E9 & E0 is E0.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p[0]; ++p)
    if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) return true;
  return false;
}

// The conversions the reporter's callers pass: %s, %d, %c, %g, %% and a precision.
std::string bad_conversion(const char* format) {
  // Returns the first conversion outside the list, from its % to the offending character, or an
  // empty string if there is none. "%.2f" comes back whole and "%5d" comes back as "%5", because a
  // width is not accepted.
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    const char* start = p++;
    // p is on the second % here, and the loop's own step moves past it, so it is not taken for the
    // start of another conversion.
    if (*p == '%') continue;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    // The end of the string must be tested first, because strchr also finds the terminator.
    // Without that test a format ending in a lone % would pass, and the loop would then step
    // beyond the string.
    if (!*p || !std::strchr("sdcg", *p)) return std::string(start, p + (*p ? 1 : 0));
  }
  return "";
}

}  // namespace

TEST(MainMessageTable, RowsPerPrefix) {
  std::map<std::string, int> per_prefix;
  // The prefix is the part of the id before its first underscore, so XML_unknown_char counts under
  // XML. Every id therefore needs an underscore.
  for (const ERROR_ROW* r = MAIN_MESSAGE_TABLE; r->id; ++r)
    ++per_prefix[std::string(r->id, std::strchr(r->id, '_'))];
  // The whole map is compared, so a row with a new prefix fails as well as a wrong count. The
  // seven counts add up to the 380 rows checked below; adding or removing a row means changing
  // both.
  const std::map<std::string, int> want{{"XML", 26}, {"SCAN", 58},  {"CONFIG", 12}, {"VER", 202},
                                        {"INST", 34}, {"ALL", 40}, {"OD", 8}};
  EXPECT_EQ(per_prefix, want);
  EXPECT_EQ(row_count(MAIN_MESSAGE_TABLE), 380u);
}

TEST(MainMessageTable, IdsUniqueLevelsValidTextsLatin1) {
  std::set<std::string> ids;
  for (const ERROR_ROW* r = MAIN_MESSAGE_TABLE; r->id; ++r) {
    SCOPED_TRACE(r->id);
    EXPECT_TRUE(ids.insert(r->id).second) << "duplicate id";
    EXPECT_GE(r->level, 1);
    EXPECT_LE(r->level, 6);
    // These two stop the test on a null text, because the checks below read through the pointers.
    ASSERT_NE(r->french, nullptr);
    ASSERT_NE(r->english, nullptr);
    EXPECT_FALSE(has_utf8_pair(r->french));
    EXPECT_FALSE(has_utf8_pair(r->english));
    EXPECT_EQ(bad_conversion(r->french), "");
    EXPECT_EQ(bad_conversion(r->english), "");
    // An error context is information; the id says which rows are contexts.
    if (std::strstr(r->id, "_in_") == std::strchr(r->id, '_')) {
      // Reached only when "_in_" begins at the first underscore, right after the prefix.
      // CONFIG_in_set_value qualifies; ALL_error_in_open_file does not, and has level 6.
      EXPECT_EQ(r->level, 2);
    }
  }
}

TEST(MainMessageTable, KnownTexts) {
  struct Case { const char* id; int level; const char* fr; const char* en; };
  // Accents are single Latin-1 bytes; typos are kept as users know them.
  const Case cases[] = {
      {"ALL_error_in_open_file", 6, "Ouverture du fichier %s impossible.", "Can't open file %s"},
      {"XML_unknown_char", 3, "Caract\xE8res inconnus.", "Unknown characters."},
      {"XML_no_good_ending_tag", 6, "Non correspondance entre les tags : </%s> et <%s>",
       "Tags </%s> and </%s> doesn't match."},
      {"SCAN_not_a_vrl_name", 6, "La chaine de caracteres \"%s\" n'est pas un identificateur VARLAN",
       "The string \"%s\" isn't a VARLAN ID"},
      {"CONFIG_description_defined_twice", 6,
       "Facette DESCRIPTION deja definie pour la configuration.\n\tDescription : %s.\n\tDescription ajoutee : %s.",
       "DESCRIPTION has already been defined for the configuration.\n\tDescription : %s.\n\tAdded description : %s."},
      {"CONFIG_in_set_value", 2, "Lors de l'affectation %s(%d),", "During the assignment %s(%d),"},
      {"VER_stage_not_written", 5, "La regle %s n'appartient pas a une etape.", "The rule %s is not in a step scope."},
      {"VER_not_same_type", 6, "Les types des membres de l'op\xE9rateur %s sont diff\xE9rents : %s et %s.",
       "Class of members of the %s opoerator are different : %s and %s."},
      {"INST_law_value_negative", 6, "Le parametre de loi n\xB0%d est negatif : %g",
       "The distribution parameter n\xB0%d is negative : %g."},
      {"OD_error_stop", 6, "Erreur fatale \xE0 l'ex\xE9" "cution", "Fatal error during execution"},
  };
  std::map<std::string, const ERROR_ROW*> by_id;
  for (const ERROR_ROW* r = MAIN_MESSAGE_TABLE; r->id; ++r) by_id[r->id] = r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Must stop the test here: by_id[c.id] would add a null pointer for an unknown id, and the
    // next lines read through it.
    ASSERT_TRUE(by_id.count(c.id));
    const ERROR_ROW* r = by_id[c.id];
    EXPECT_EQ(r->level, c.level);
    EXPECT_STREQ(r->french, c.fr);
    EXPECT_STREQ(r->english, c.en);
  }
}

TEST(MainMessageTable, XmlReaderRowsAreTheXmlRowsOfTheMainTable) {
  ASSERT_EQ(row_count(XML_READER_MESSAGE_TABLE), 26u);
  for (std::size_t i = 0; i < 23; ++i) {
    EXPECT_STREQ(XML_READER_MESSAGE_TABLE[i].id, MAIN_MESSAGE_TABLE[i].id);
    // This compares pointers, not characters: both rows must share the same French string. The ids
    // above are compared by content.
    EXPECT_EQ(XML_READER_MESSAGE_TABLE[i].french, MAIN_MESSAGE_TABLE[i].french);
  }
  // Index 22 is the last row the loop compares.
  EXPECT_STREQ(XML_READER_MESSAGE_TABLE[22].id, "XML_parser_not_empty");
}

TEST(KeywordTables, CountsAndTheOneDuplicateId) {
  EXPECT_EQ(row_count(LANGUAGE_KEYWORD_TABLE), 372u);
  EXPECT_EQ(row_count(ORDER0_KEYWORD_TABLE), 54u);
  std::map<std::string, std::vector<const DISPLAY_ROW*>> seen;
  for (const DISPLAY_ROW* r = LANGUAGE_KEYWORD_TABLE; r->id; ++r) seen[r->id].push_back(r);
  // One less than the 372 rows, so exactly one id occurs twice.
  EXPECT_EQ(seen.size(), 371u);
  for (const auto& [id, rows] : seen) {
    if (rows.size() == 1) continue;
    // Only a repeated id gets here. Its two rows must carry equal texts, so it does not matter
    // which of them a lookup finds.
    EXPECT_EQ(id, "INST_op_at_least_keyword");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0]->french, rows[1]->french);
    EXPECT_STREQ(rows[0]->english, rows[1]->english);
  }
  std::set<std::string> order0;
  for (const DISPLAY_ROW* r = ORDER0_KEYWORD_TABLE; r->id; ++r) EXPECT_TRUE(order0.insert(r->id).second);
}

TEST(KeywordTables, TextsPresentAndLatin1) {
  for (const DISPLAY_ROW* table : {LANGUAGE_KEYWORD_TABLE, ORDER0_KEYWORD_TABLE})
    for (const DISPLAY_ROW* r = table; r->id; ++r) {
      SCOPED_TRACE(r->id);
      ASSERT_NE(r->french, nullptr);
      ASSERT_NE(r->english, nullptr);
      EXPECT_FALSE(has_utf8_pair(r->french));
      EXPECT_FALSE(has_utf8_pair(r->english));
    }
  // Indexes 371 and 53 are the last rows before the end rows, going by the counts of 372 and 54. A
  // row appended to either table changes these lines too.
  EXPECT_STREQ(LANGUAGE_KEYWORD_TABLE[371].id, "GR_filter_class_name_keyword");
  EXPECT_STREQ(ORDER0_KEYWORD_TABLE[53].id, "VRL0_kind");
}
