// keyword_tables_test.cpp: enumerated values to keywords and code texts and back, in
// both languages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "expressions/keyword_tables.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"

namespace {

// Checks the conversions between enumerated values and their words in both directions, each from a
// table of cases run under several catalogue languages. Text is read the same way whatever the
// current language. Going back to text, the keyword functions follow the catalogue language unless
// the call names one, while the code functions give the same text in both. The fixture fills the
// key tables before each test, then saves the shared catalogue's language, which the tests
// overwrite, and puts it back afterwards.
class KeywordTables : public testing::Test {
 protected:
  void SetUp() override {
    init_keyword_key_tables();
    saved_ = keyword_catalogue().language;
  }
  // Runs even after a fatal assertion in the test body, so a failing test cannot pass its language
  // on to the next one.
  void TearDown() override { keyword_catalogue().language = saved_; }
  int saved_ = 0;
};

// Text without a match gives 0, except in boolean_from_keyword, where 0 already means false and -1
// marks no match. The functions ending in from_code know only the fixed code texts: TA gives 6,
// but RT gives 0 although it is the English keyword of failure mode 6. role_from_keyword reads
// INCONNU as 14, so that word stays distinct from an unmatched one such as DESSIN.
TEST_F(KeywordTables, TextToCode) {
  struct CASE {
    int (*convert)(const char*);
    const char* text;
    int code;
  } cases[] = {
      {law_from_keyword, "EXPONENTIELLE", 2}, {law_from_keyword, "EXPONENTIAL", 2},
      {law_from_keyword, "EXP", 2},           {law_from_keyword, "WEIBULL", 4},
      {law_from_keyword, "WEI", 4},           {law_from_keyword, "WEI_C", 32},
      {law_from_keyword, "C_T", 3},           {law_from_keyword, "T_C", 3},
      {law_from_keyword, "INST_ctm_keyword", 3}, {law_from_keyword, "ERLANG_M", 27},
      {law_from_keyword, "INSTANTANEOUS", 1}, {law_from_keyword, "TEMPS_CONSTANT", 3},
      {law_from_keyword, "exp", 0},           {law_from_keyword, "", 0},
      {law_parameter_from_name, "FREQUENCY", 5}, {law_parameter_from_name, "FREQUENCE", 5},
      {law_parameter_from_name, "MT", 4},     {law_parameter_from_name, "TM", 4},
      {law_parameter_from_name, "GAMMA_NO_DETECTION", 7}, {law_parameter_from_name, "T0", 15},
      {law_parameter_from_name, "UNKNOWN", 0},
      {failure_mode_from_code, "FROZEN", 0},  {failure_mode_from_code, "FIGE", 1},
      {failure_mode_from_code, "TA", 6},      {failure_mode_from_code, "RT", 0},
      {failure_mode_from_code, "WB", 8},      {failure_mode_from_code, "UNKNOWN", 0},
      {boolean_from_keyword, "VRAI", 1},      {boolean_from_keyword, "TRUE", 1},
      {boolean_from_keyword, "FAUX", 0},      {boolean_from_keyword, "FALSE", 0},
      {boolean_from_keyword, "true", -1},
      {configuration_type_from_code, "PROFIL", 1}, {configuration_type_from_code, "DRAPEAU", 5},
      {configuration_type_from_code, "UNKNOWN", 0}, {configuration_type_from_code, "base", 0},
      {role_from_keyword, "STANDARD", 1},     {role_from_keyword, "DESIGN", 2},
      {role_from_keyword, "CONCEPTION", 2},   {role_from_keyword, "PROVISOIRE", 8},
      {role_from_keyword, "INCONNU", 14},     {role_from_keyword, "DESSIN", 0},
      {edition_from_keyword, "INVISIBLE", 1}, {edition_from_keyword, "NON VISIBLE", 1},
      {edition_from_keyword, "UNVISIBLE", 1}, {edition_from_keyword, "NOT VISIBLE", 1},
      {edition_from_keyword, "VISIBLE", 2},   {edition_from_keyword, "MODIFIABLE", 4},
      {edition_from_keyword, "MANDATORY", 8}, {edition_from_keyword, "INCONNU", 0},
  };
  // Keywords match in either language whatever the current one.
  for (int language : {0, 1, 2}) {
    // Language 0 is the unset state, tried beside French (1) and English (2).
    keyword_catalogue().language = language;
    for (const CASE& c : cases) EXPECT_EQ(c.convert(c.text), c.code) << c.text << " in language " << language;
  }
}

// Where a function takes a second argument, 0 follows the catalogue, 1 forces French and 2 forces
// English. The forced word can differ from the current one: edition 1 gives NOT VISIBLE under an
// English catalogue but UNVISIBLE when English is asked for. Editions combine flags, and the
// larger flag decides: 7 is 4+2+1 and gives MODIFIABLE, 9 is 8+1 and gives MANDATORY. Role 0x12 is
// read as 2, without its 0x10 bit, whereas role 3 has no word.
TEST_F(KeywordTables, CodeToText) {
  struct CASE {
    // A std::function without arguments lets one table mix functions that take one argument with
    // functions that take two.
    std::function<const char*()> convert;
    const char* label;
    const char* french;   // with the catalogue in French
    const char* english;  // with the catalogue in English
  } cases[] = {
      {[] { return edition_keyword(1, 0); }, "edition 1, current", "NON VISIBLE", "NOT VISIBLE"},
      {[] { return edition_keyword(1, 1); }, "edition 1, French", "INVISIBLE", "INVISIBLE"},
      {[] { return edition_keyword(1, 2); }, "edition 1, English", "UNVISIBLE", "UNVISIBLE"},
      {[] { return edition_keyword(7, 0); }, "edition 7", "MODIFIABLE", "MODIFIABLE"},
      {[] { return edition_keyword(9, 0); }, "edition 9", "OBLIGATOIRE", "MANDATORY"},
      {[] { return edition_keyword(0, 0); }, "edition 0", "INCONNU", "UNKNOWN"},
      {[] { return edition_keyword(16, 0); }, "edition 16", "INCONNU", "UNKNOWN"},
      {[] { return role_keyword(3, 0); }, "role 3", "INCONNU", "UNKNOWN"},
      {[] { return role_keyword(0x12, 0); }, "role 0x12", "CONCEPTION", "DESIGN"},
      {[] { return role_keyword(8, 2); }, "role 8, English", "TEMPORARY", "TEMPORARY"},
      {[] { return role_keyword(15, 0); }, "role 15", "INCONNU", "UNKNOWN"},
      {[] { return role_keyword(0, 0); }, "role 0", "INCONNU", "UNKNOWN"},
      {[] { return domain_keyword(1, 0); }, "domain 1", "BOOLEEN", "BOOLEAN"},
      {[] { return domain_keyword(4, 1); }, "domain 4, French", "OBJET", "OBJET"},
      {[] { return domain_keyword(5, 0); }, "domain 5", "ENUM", "ENUM"},
      {[] { return domain_keyword(12, 0); }, "domain 12", "ENUM", "ENUM"},
      {[] { return domain_keyword(-1, 0); }, "domain -1", "INCONNU", "UNKNOWN"},
      {[] { return variable_kind_keyword(1); }, "variable kind 1", "CONSTANTE", "CONSTANT"},
      {[] { return variable_kind_keyword(2); }, "variable kind 2", "Undefined message", "Undefined message"},
      {[] { return variable_kind_keyword(5); }, "variable kind 5", "PANNE", "FAILURE"},
      {[] { return variable_kind_keyword(6); }, "variable kind 6", "INCONNU", "UNKNOWN"},
      {[] { return boolean_keyword(2, 0); }, "boolean 2", "FAUX", "FALSE"},
      {[] { return boolean_keyword(1, 0); }, "boolean 1", "VRAI", "TRUE"},
      {[] { return boolean_keyword(1, 1); }, "boolean 1, French", "VRAI", "VRAI"},
      {[] { return linear_keyword(1); }, "linear 1", "LINEAIRE", "LINEAR"},
      {[] { return linear_keyword(2); }, "linear 2", "INCONNU", "UNKNOWN"},
      {[] { return transition_kind_keyword(2); }, "transition 2", "DEFAILLANCE", "FAULT"},
      {[] { return transition_kind_keyword(5); }, "transition 5", "INCONNU", "UNKNOWN"},
      {[] { return law_keyword(3); }, "law 3", "T_C", "C_T"},
      {[] { return law_keyword(39); }, "law 39", "BETA_C", "BETA_C"},
      {[] { return law_keyword(40); }, "law 40", "INCONNU", "UNKNOWN"},
      {[] { return law_parameter_keyword(4); }, "parameter 4", "TM", "MT"},
      {[] { return failure_mode_keyword(6); }, "failure mode 6", "TA", "RT"},
      {[] { return failure_mode_keyword(0); }, "failure mode 0", "INCONNU", "UNKNOWN"},
      {[] { return law_parameter_code(5); }, "parameter code 5", "FREQUENCE", "FREQUENCE"},
      {[] { return law_parameter_code(16); }, "parameter code 16", "UNKNOWN", "UNKNOWN"},
      {[] { return failure_mode_code(1); }, "failure code 1", "FIGE", "FIGE"},
      {[] { return failure_mode_code(0); }, "failure code 0", "UNKNOWN", "UNKNOWN"},
      {[] { return configuration_type_code(3); }, "configuration 3", "SURCHARGE", "SURCHARGE"},
      {[] { return configuration_type_code(-1); }, "configuration -1", "UNKNOWN", "UNKNOWN"},
  };
  for (int language : {1, 2}) {
    // Must be set before the lambdas run: each one fetches its text when called, not when the
    // table is built.
    keyword_catalogue().language = language;
    for (const CASE& c : cases)
      EXPECT_STREQ(c.convert(), language == 2 ? c.english : c.french) << c.label << " in language " << language;
  }
  keyword_catalogue().language = 0;  // not set: French
  EXPECT_STREQ(domain_keyword(3, 0), "REEL");
}

}  // namespace
