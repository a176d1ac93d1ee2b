// message_catalogue_test.cpp: display catalogues, keyword catalogue texts, match_word.
#include <gtest/gtest.h>

#include "utils/message_catalogue.h"
#include "utils/message_tables.h"
#include "utils/symbol_pool.h"
#include "../test_names.h"

namespace {

// One row's two texts, either of which may be null, and the text the catalogue should give for
// that row before and after its language is set to 2.
struct NullTextCase {
  const char* french;
  const char* english;
  const char* want_french;
  const char* want_english;
};

class DisplayNullTexts : public ::testing::TestWithParam<NullTextCase> {};

TEST_P(DisplayNullTexts, DefaultTexts) {
  const NullTextCase& c = GetParam();
  // The all-null row ends the table, as no row count is passed. The first row keeps its id even
  // when both of its texts are null, so it still counts as a row.
  const DISPLAY_ROW rows[] = {{"TEST_display_null_texts", c.french, c.english}, {nullptr, nullptr, nullptr}};
  DISPLAY_CATALOGUE catalogue(rows);
  // Read before any language is chosen, which must show French. The fallback goes one way only: a
  // missing English text is replaced by the French one, so {"Texte", null} gives "Texte" twice,
  // but a missing French text gives "Undefined message" even when an English one exists.
  EXPECT_STREQ(catalogue.text(SYMBOL_ID("TEST_display_null_texts")), c.want_french);
  catalogue.language = 2;
  EXPECT_STREQ(catalogue.text(SYMBOL_ID("TEST_display_null_texts")), c.want_english);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayNullTexts,
    ::testing::Values(NullTextCase{nullptr, nullptr, "Undefined message", "Undefined message"},
                      NullTextCase{"Texte", nullptr, "Texte", "Texte"},
                      NullTextCase{nullptr, "Text", "Undefined message", "Text"},
                      NullTextCase{"Texte", "Text", "Texte", "Text"}),
                         [](const auto& info) {
                           // The name tells which texts are present: {"Texte", null} becomes
                           // FrenchNoEnglish. The four rows cover the four combinations, so the
                           // names differ, as gtest requires within a suite.
                           return std::string(info.param.french ? "French" : "NoFrench") +
                                  (info.param.english ? "English" : "NoEnglish");
                         });

TEST(DisplayCatalogue, LanguageIndexChoosesTheText) {
  const DISPLAY_ROW rows[] = {{"TEST_display_language", "oui", "yes"}, {nullptr, nullptr, nullptr}};
  DISPLAY_CATALOGUE catalogue(rows);
  const std::uint32_t id = SYMBOL_ID("TEST_display_language");
  const char* want[] = {"oui", "oui", "yes", "oui"};  // 0 and unknown indexes show French
  for (int language = 0; language <= 3; ++language) {
    catalogue.language = language;
    EXPECT_STREQ(catalogue.text(id), want[language]) << language;
  }
  // An id without a row gives the default text too, not null. The language is still 3 here, left
  // over from the loop.
  EXPECT_STREQ(catalogue.text(SYMBOL_ID("TEST_display_never_registered")), "Undefined message");
}

TEST(DisplayCatalogue, LatestRowOfAnIdWins) {
  const DISPLAY_ROW first[] = {{"TEST_display_twice", "un", "one"}, {nullptr, nullptr, nullptr}};
  const DISPLAY_ROW second[] = {{"TEST_display_twice", "deux", "two"}, {nullptr, nullptr, nullptr}};
  DISPLAY_CATALOGUE catalogue(first);
  // Adding a second table with the same id must neither fail nor leave the first row showing. The
  // language is untouched, so the French text of the new row, "deux", is expected.
  catalogue.add_messages(second);
  EXPECT_STREQ(catalogue.text(SYMBOL_ID("TEST_display_twice")), "deux");
  EXPECT_EQ(catalogue.table.count(), 2u);  // added, not replaced
}

// A word to match against the texts of one id. The expected result is 0 for no match, 1 for the
// French text, 2 for the English text and 3 for the id's own name; current_only limits the keyword
// texts tried to that of the catalogue's language.
struct MatchCase {
  int language;
  const char* word;
  bool current_only;
  int want;
};

class MatchWord : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchWord, Result) {
  const MatchCase& c = GetParam();
  // Each case builds its own catalogue, so a language set by one case cannot affect another.
  DISPLAY_CATALOGUE catalogue(LANGUAGE_KEYWORD_TABLE);
  catalogue.language = c.language;
  EXPECT_EQ(catalogue.match_word(SYMBOL_ID("INST_op_name_formula"), c.word, c.current_only), c.want);
}

// Matching is exact: with language 2 and both languages allowed, "formule" fails on case and
// "FORMULE " on its trailing blank. A null word is accepted and matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, MatchWord,
    ::testing::Values(MatchCase{0, "INST_op_name_formula", true, 3},  // the id's own text first
                      MatchCase{0, "FORMULE", false, 1}, MatchCase{0, "FORMULA", false, 2},
                      MatchCase{0, "FORMULE", true, 0},  // index 0 matches only the id's text
                      MatchCase{0, "FORMULA", true, 0}, MatchCase{1, "FORMULE", true, 1},
                      MatchCase{1, "FORMULA", true, 0}, MatchCase{2, "FORMULA", true, 2},
                      MatchCase{2, "FORMULE", true, 0}, MatchCase{2, "formule", false, 0},
                      MatchCase{2, "FORMULE ", false, 0}, MatchCase{1, nullptr, false, 0}),
                         [](const auto& info) {
                           // Language, word and suffix together keep the names unique. The suffix
                           // is needed where only the flag differs, as for index 0 with "FORMULE",
                           // which gives 1 without current_only and 0 with it.
                           return language_test_name(info.param.language) + readable_test_name(info.param.word) +
                                  (info.param.current_only ? "CurrentOnly" : "");
                         });

TEST(MatchWord, SameTextInBothLanguagesIsFrench) {
  DISPLAY_CATALOGUE catalogue(LANGUAGE_KEYWORD_TABLE);
  catalogue.language = 2;
  // Both texts are "INTERFACE", so the word alone cannot tell the language. With both allowed the
  // answer is French, 1, although the current language is 2; restricted to the current language it
  // is 2.
  EXPECT_EQ(catalogue.match_word(SYMBOL_ID("INST_interface_keyword"), "INTERFACE", false), 1);
  EXPECT_EQ(catalogue.match_word(SYMBOL_ID("INST_interface_keyword"), "INTERFACE", true), 2);
}

// A keyword id and the exact text it must show in each language, blanks and case included.
struct KeywordCase {
  const char* id;
  const char* french;
  const char* english;
};

class KeywordTexts : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordTexts, InBothLanguages) {
  const KeywordCase& c = GetParam();
  DISPLAY_CATALOGUE catalogue(LANGUAGE_KEYWORD_TABLE);
  // Both keyword tables go into one catalogue, so a case can name an id from either. If an id were
  // in both, the row added here would show, being the later one.
  catalogue.add_messages(ORDER0_KEYWORD_TABLE);
  // Checked once with the initial language and again with index 1, as both must give the French
  // text.
  EXPECT_STREQ(catalogue.text(SYMBOL_ID(c.id)), c.french);
  catalogue.language = 1;
  EXPECT_STREQ(catalogue.text(SYMBOL_ID(c.id)), c.french);
  catalogue.language = 2;
  EXPECT_STREQ(catalogue.text(SYMBOL_ID(c.id)), c.english);
}

// Texts that are easy to get wrong: near twins, shared texts, blanks, symbols.
INSTANTIATE_TEST_SUITE_P(
    Traps, KeywordTexts,
    ::testing::Values(KeywordCase{"INST_op_name_formula", "FORMULE", "FORMULA"},
                      KeywordCase{"INST_op_name_condition", "SI", "IF"},
                      KeywordCase{"INST_op_no_name", "", ""},
                      KeywordCase{"INST_op_and_keyword", "ET", "AND"},
                      KeywordCase{"INST_op_cartesian_product_keyword", "ET", "AND"},
                      KeywordCase{"INST_op_for_any_keyword", "QQSOIT", "FOR_ALL"},
                      KeywordCase{"INST_op_sum_keyword", "SOMME POUR_TOUT", "SUM FOR_ALL"},
                      KeywordCase{"INST_op_sum_last_keyword", "DES_TERMES", "OF_TERMS"},
                      KeywordCase{"INST_replaced_by", "REMPLACEE PAR ", "REPLACED BY "},
                      KeywordCase{"INST_inherited_from_keyword", "herite de : ", "inherited from : "},
                      KeywordCase{"INST_op_mod_keyword", "%", "%"},
                      KeywordCase{"INST_d_symbol_keyword", "ENUM", "ENUM"},
                      KeywordCase{"VRL0_d_symbol", "SYMBOLIQUE", "SYMBOL"},
                      KeywordCase{"INST_group_without_name_keyword", "TOUT", "ALL"},
                      KeywordCase{"INST_group_all_keyword", "SANS_NOM", "WITHOUT_NAME"},
                      KeywordCase{"INST_fm_gltm_keyword", "GLTM", "GLMT"},
                      KeywordCase{"INST_default_stage_keyword", "etape_par_defaut", "default_step"},
                      KeywordCase{"INST_API_defined_element", "El\xE9ment cr\xE9\xE9 par API", "API defined element"},
                      KeywordCase{"GR_ft_generation_name_keyword", "G\xE9n\xE9ration d'arbre", "Fault tree generation"},
                      KeywordCase{"INST_op_at_least_keyword", "AU_MOINS", "AT_LEAST"}),
                         [](const auto& info) { return readable_test_name(info.param.id); });

}  // namespace
