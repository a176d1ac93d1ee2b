// operation_catalogue_test.cpp: the order-0 operation and law tables and their lookups,
// in French and English.
#include "order0/operation_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "report_capture.h"
#include "broken_invariants.h"

namespace {

// Checks the order-0 operation table by code, then the lookups that go from a word back to a code
// or law. The column tests read the words as the table stores them, while the text tests expect
// them translated under an ORDER0_REPORT_CAPTURE, 1 for French and 2 for English, which must be
// alive during the lookup. Null words are turned into a visible string here so that comparisons
// work on text and not on pointers. The rest covers parameter counts, domain names and the codes
// written without parentheses.
std::string text_or_null(const char* text) { return text != nullptr ? text : "(null)"; }

// One expected table row. The result and operand are domain numbers, 0 for none, and a null word
// means that the row has no word of that kind.
struct CODE_CASE {
  int code;
  int result;
  int operand;
  int arity;
  const char* function_word;
  const char* infix_word;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the code instead of
// dumping the bytes of the struct.
void PrintTo(const CODE_CASE& c, std::ostream* out) { *out << "code " << c.code; }

class OperationRows : public testing::TestWithParam<CODE_CASE> {};

TEST_P(OperationRows, Columns) {
  const CODE_CASE& c = GetParam();
  EXPECT_EQ(operator_result_domain(c.code), c.result);
  EXPECT_EQ(operator_operand_domain(c.code), c.operand);
  EXPECT_EQ(operator_arity(c.code), c.arity);
  EXPECT_EQ(text_or_null(operator_function_word(c.code)), text_or_null(c.function_word));
  EXPECT_EQ(text_or_null(operator_infix_word(c.code)), text_or_null(c.infix_word));
}

// Codes 8 and 99 carry the same two words, but only the typed one, 8, has domains. Codes 9, 47 and
// 63 share "?=" and three operands and differ in their result domain, so the word alone does not
// identify a row.
INSTANTIATE_TEST_SUITE_P(
    Codes, OperationRows,
    testing::Values(CODE_CASE{0, 1, 1, 1, nullptr, nullptr}, CODE_CASE{2, 3, 1, 1, nullptr, nullptr},
                    CODE_CASE{5, 1, 1, 2, nullptr, "VRL0_ET"}, CODE_CASE{8, 1, 2, 2, "VRL0_AU_MOINS", "VRL0_PARMI"},
                    CODE_CASE{9, 1, 2, 3, nullptr, "?="}, CODE_CASE{16, 2, 2, 2, nullptr, "%"},
                    CODE_CASE{26, 2, 2, 2, "MIN", ","}, CODE_CASE{30, 3, 2, 1, "LNFACT", nullptr},
                    CODE_CASE{34, 2, 3, 1, "NINT", nullptr}, CODE_CASE{47, 3, 2, 3, nullptr, "?="},
                    CODE_CASE{63, 5, 2, 3, nullptr, "?="}, CODE_CASE{65, 3, 0, 0, "RAND", nullptr},
                    CODE_CASE{69, 3, 1, 1, "VRL0_TEMPS_DE_SEJOUR", nullptr},
                    CODE_CASE{75, 3, 3, 1, "RAND_TRIANGLE", nullptr}, CODE_CASE{80, 3, 3, 1, "RAND_ERLANG", nullptr},
                    CODE_CASE{84, 0, 0, 2, nullptr, nullptr}, CODE_CASE{89, 0, 0, 1, "-", nullptr},
                    CODE_CASE{99, 0, 0, 2, "VRL0_AU_MOINS", "VRL0_PARMI"}, CODE_CASE{116, 0, 0, 1, "LNFACT", nullptr},
                    CODE_CASE{120, 0, 0, 0, "RAND", nullptr}, CODE_CASE{130, 0, 0, 1, "RAND_TRIANG", nullptr},
                    CODE_CASE{135, 0, 0, 1, "RAND_ERL", nullptr}, CODE_CASE{138, 0, 0, 1, "RAND_BETA", nullptr},
                    // Outside the table: the integer columns give 0, the words none.
                    CODE_CASE{-1, 0, 0, 0, nullptr, nullptr}, CODE_CASE{139, 0, 0, 0, nullptr, nullptr}),
    [](const testing::TestParamInfo<CODE_CASE>& info) {
      // Test names accept only letters, digits and underscores, so a minus sign cannot appear in
      // them.
      return info.param.code < 0 ? std::string("minus_one") : "code_" + std::to_string(info.param.code);
    });

TEST(OperationTable, TypedRowsHaveDomainsAndGenericRowsNone) {
  for (int code = 0; code <= OC_LAST; ++code) {
    SCOPED_TRACE(code);
    EXPECT_GE(operator_arity(code), 0);
    EXPECT_LE(operator_arity(code), 3);
    // Codes below OC_FIRST_GENERIC must have a result domain. From there on both domains are none,
    // so a row put on the wrong side of the limit fails here.
    if (code < OC_FIRST_GENERIC) {
      EXPECT_NE(operator_result_domain(code), OD_NONE);
    } else {
      EXPECT_EQ(operator_result_domain(code), OD_NONE);
      EXPECT_EQ(operator_operand_domain(code), OD_NONE);
    }
  }
  // Random function n: typed code 69 + n, generic code 124 + n, real result.
  for (int n = 1; n <= RANDOM_FUNCTION_COUNT; ++n) {
    // Both offsets must stay in step: function 6 is typed code 75, RAND_TRIANGLE, and generic code
    // 130, RAND_TRIANG.
    EXPECT_EQ(operator_result_domain(69 + n), OD_REAL);
    EXPECT_EQ(std::strncmp(operator_function_word(124 + n), "RAND_", 5), 0);
  }
}

TEST(OperationTable, LocalizedTextsFollowTheOrder0KeywordLanguage) {
  {
    // The block ends the French capture before the English one is created.
    ORDER0_REPORT_CAPTURE french(1);
    // Code 8 has both a function word and an infix word, and operator_text gives the infix one.
    // Code 26 does the same below, with "," and not MIN.
    EXPECT_STREQ(operator_text(8), "PARMI");
    EXPECT_STREQ(operator_text(7), "NON");
    EXPECT_STREQ(operator_function_text(8), "AU_MOINS");
    EXPECT_STREQ(operator_infix_text(97), "OU");
    EXPECT_EQ(operator_text(0), nullptr);
    EXPECT_STREQ(operator_text(26), ",");
    EXPECT_STREQ(operator_function_text(121), "DATE_COURANTE");
  }
  ORDER0_REPORT_CAPTURE english(2);
  EXPECT_STREQ(operator_text(8), "WITHIN");
  EXPECT_STREQ(operator_text(7), "NOT");
  EXPECT_STREQ(operator_infix_text(97), "OR");
  EXPECT_STREQ(operator_function_text(121), "CURRENT_DATE");
}

// The code is -1 when the text must not be found in that language.
struct NAME_CASE {
  int language;
  const char* text;
  int code;
};

void PrintTo(const NAME_CASE& c, std::ostream* out) { *out << c.language << ' ' << c.text; }

class FunctionNames : public testing::TestWithParam<NAME_CASE> {};

TEST_P(FunctionNames, FindsTheFirstGenericCode) {
  // The capture needs a name: an unnamed temporary would be destroyed before the lookup on the
  // next line.
  ORDER0_REPORT_CAPTURE language(GetParam().language);
  EXPECT_EQ(operator_by_function_name(GetParam().text), GetParam().code);
}

// Typed rows are not found: LNFACT is the word of 30 and 116 but gives 116, and RAND_TRIANGLE, the
// word of typed code 75, gives -1. Case counts, and a translated word is found only in its own
// language.
INSTANTIATE_TEST_SUITE_P(
    Names, FunctionNames,
    testing::Values(NAME_CASE{1, "RAND_TRIANG", 130}, NAME_CASE{1, "RAND_TRIANGLE", -1}, NAME_CASE{1, "RAND_ERL", 135},
                    NAME_CASE{1, "MIN", 104}, NAME_CASE{1, "MAX", 105}, NAME_CASE{1, "SIN", 106},
                    NAME_CASE{1, "LNFACT", 116}, NAME_CASE{1, "LFACT", -1}, NAME_CASE{1, "sin", -1},
                    NAME_CASE{1, "-", 89}, NAME_CASE{1, "RAND", 120}, NAME_CASE{1, "DATE_COURANTE", 121},
                    NAME_CASE{1, "CURRENT_DATE", -1}, NAME_CASE{2, "CURRENT_DATE", 121},
                    NAME_CASE{2, "DATE_COURANTE", -1}, NAME_CASE{2, "AT_LEAST", 99}, NAME_CASE{1, "NON", 98},
                    NAME_CASE{1, "", -1}),
    [](const testing::TestParamInfo<NAME_CASE>& info) {
      std::string name = std::string(info.param.language == 1 ? "fr_" : "en_") + info.param.text;
      // The word "-" is a valid function name but not a valid test name, so it becomes "m".
      for (char& c : name)
        if (c == '-') c = 'm';
      return info.param.text[0] == '\0' ? name + "empty" : name;
    });

TEST(FunctionNames, NullTextFindsNothing) { EXPECT_EQ(operator_by_function_name(nullptr), -1); }

TEST(RandomFunctions, ParameterCounts) {
  // Indexed by function number, with 0 for the numbers just outside the range. The value -2 stands
  // for repeated pairs: function 11 is RAND_ERLANG (69 + 11 = 80), which takes a rate and a stage
  // count for each pair.
  const int expected[] = {0, 1, 4, 2, -2, 2, 3, 2, 3, 4, 2, -2, 3, 4, 4, 0};
  for (int n = 0; n <= 15; ++n) EXPECT_EQ(rng_law_parameter_count(n), expected[n]) << n;
  EXPECT_EQ(rng_law_parameter_count(-1), 0);
}

// Law 0 is the answer for a text that names no law.
struct LAW_CASE {
  int language;
  const char* text;
  int law;
};

void PrintTo(const LAW_CASE& c, std::ostream* out) { *out << c.language << ' ' << c.text; }

class LawNames : public testing::TestWithParam<LAW_CASE> {};

TEST_P(LawNames, LawByName) {
  ORDER0_REPORT_CAPTURE language(GetParam().language);
  EXPECT_EQ(law_by_name(GetParam().text), GetParam().law);
}

// Several spellings lead to one law: WEI and WEIBULL both give 4, and C_T and T_C give 3 in either
// language. The stored keyword VRL0_ctm is accepted too, whereas lower-case exp is not.
INSTANTIATE_TEST_SUITE_P(
    Names, LawNames,
    testing::Values(LAW_CASE{1, "C_T", 3}, LAW_CASE{2, "C_T", 3}, LAW_CASE{1, "T_C", 3}, LAW_CASE{2, "T_C", 3},
                    LAW_CASE{2, "VRL0_ctm", 3}, LAW_CASE{1, "T_C_M", 17}, LAW_CASE{2, "C_T_M", 17},
                    LAW_CASE{1, "INCONNU", 0}, LAW_CASE{1, "exp", 0}, LAW_CASE{1, "EXP", 2}, LAW_CASE{1, "WEIBULL", 4},
                    LAW_CASE{1, "WEI", 4}, LAW_CASE{1, "EXPONENTIELLE", 2}, LAW_CASE{2, "EXPONENTIAL", 2},
                    LAW_CASE{1, "INSTANTANEE", 1}, LAW_CASE{2, "INSTANTANEOUS", 1}, LAW_CASE{1, "INS", 1},
                    LAW_CASE{1, "TEMPS_CONSTANT", 3}, LAW_CASE{2, "CONSTANT_TIME", 3}, LAW_CASE{1, "BETA_C", 39},
                    LAW_CASE{1, "ERL_M", 27}, LAW_CASE{1, "", 0}),
    [](const testing::TestParamInfo<LAW_CASE>& info) {
      std::string name = std::string(info.param.language == 1 ? "fr_" : "en_") + info.param.text;
      return info.param.text[0] == '\0' ? name + "empty" : name;
    });

TEST(Laws, TextsAndCounts) {
  EXPECT_EQ(law_by_name(nullptr), 0);
  EXPECT_STREQ(law_text(40), "INCONNU");
  EXPECT_STREQ(law_text(-1), "INCONNU");
  EXPECT_STREQ(law_text(0), "INCONNU");
  EXPECT_STREQ(law_text(13), "ERL");
  EXPECT_EQ(law_parameter_count(40), 0);
  EXPECT_EQ(law_parameter_count(-1), 0);
  // Laws are not numbered like the random functions: law 6 takes pairs, while function 6 takes
  // three parameters.
  EXPECT_EQ(law_parameter_count(6), -2);
  EXPECT_EQ(law_parameter_count(32), 5);
  EXPECT_EQ(law_parameter_kinds(4), LPK_FIRST_INTEGER);
  EXPECT_EQ(law_parameter_kinds(27), LPK_PAIRS);
  EXPECT_EQ(law_parameter_kinds(1), LPK_ALTERNATIVE);
  EXPECT_EQ(law_parameter_kinds(99), LPK_NONE);
  {
    ORDER0_REPORT_CAPTURE french(1);
    EXPECT_STREQ(law_text(3), "T_C");
    EXPECT_STREQ(law_text(17), "T_C_M");
  }
  ORDER0_REPORT_CAPTURE english(2);
  // Reading accepts both spellings in both languages, but writing gives the one of the current
  // language.
  EXPECT_STREQ(law_text(3), "C_T");
  EXPECT_STREQ(law_text(17), "C_T_M");
}

TEST(Domains, LocalizedNamesAndTheErrorText) {
  {
    ORDER0_REPORT_CAPTURE french(1);
    EXPECT_STREQ(domain_text(1), "BOOLEEN");
    EXPECT_STREQ(domain_text(2), "ENTIER");
    EXPECT_STREQ(domain_text(3), "REEL");
    EXPECT_STREQ(domain_text(5), "SYMBOLIQUE");
    EXPECT_STREQ(domain_text(7), "SYMBOLIQUE");
  }
  ORDER0_REPORT_CAPTURE english(2);
  EXPECT_STREQ(domain_text(1), "BOOLEAN");
  EXPECT_STREQ(domain_text(5), "SYMBOL");
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  // The error text stays ERREUR although English is in force.
  EXPECT_STREQ(domain_text(0), "ERREUR");
  EXPECT_STREQ(domain_text(-1), "ERREUR");
  std::string checks = testing::internal::GetCapturedStderr();
  // The message is searched in two pieces so that the source line number between them may change.
  EXPECT_NE(checks.find("vrl_expr line "), std::string::npos);
  EXPECT_NE(checks.find(": Assertion <incorrect_domain> failed\n"), std::string::npos);
}

TEST(Codes, PlainOperandsAndParentheses) {
  EXPECT_TRUE(is_plain_operand_code(0));
  EXPECT_TRUE(is_plain_operand_code(60));
  EXPECT_FALSE(is_plain_operand_code(12));
  EXPECT_EQ(plain_operand_code(OD_REAL), 31);
  EXPECT_EQ(plain_operand_code(OD_SYMBOL), 60);
  // Typed and generic forms must agree: 7 and 98 are both NON, 8 and 99 both PARMI.
  for (int code : {7, 8, 10, 25, 48, 64, 98, 99, 100}) EXPECT_TRUE(operator_unparenthesized(code)) << code;
  for (int code : {0, 9, 26, 35, 103}) EXPECT_FALSE(operator_unparenthesized(code)) << code;
}

}  // namespace
