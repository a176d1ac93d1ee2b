// function_names_test.cpp: function words, law parameter domains and the name check.
#include <gtest/gtest.h>

#include <string>

#include "expressions/function_names.h"
#include "expressions/operators.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// Checks how function words turn into operator instances, how a random law number maps to its
// parameter domains, and which byte strings are accepted as names. Word lookup is exact: lower
// case, a trailing space or a longer word such as RAND_TRIANGLE gives null. The name test works on
// process-wide objects, the reporter and the message catalogue, so it compares error counts by
// difference and puts the language back at the end.
TEST(FunctionNames, WordsGiveTheirOperators) {
  EXPECT_EQ(find_function_operator("EXP"), &OP_REAL_EXP);
  EXPECT_EQ(find_function_operator("ABS"), &OP_GEN_ABS);
  EXPECT_EQ(find_function_operator("MIN"), &OP_GEN_MIN);
  EXPECT_EQ(find_function_operator("LFACT"), &OP_INTEGER_LFACT);
  EXPECT_EQ(find_function_operator("RAND_TRIANG"), &OP_RND_TRI);
  EXPECT_EQ(find_function_operator("RAND_BETA"), VOP_REAL_RND_FCT::of_law(13));
  for (const char* other : {"exp", "EXP ", "RAND", "RAND_TRIANGLE", "RAND_ERLANG", "CARDINAL", ""})
    EXPECT_EQ(find_function_operator(other), nullptr) << other;
  EXPECT_EQ(find_function_operator(nullptr), nullptr);
}

TEST(FunctionNames, LawParameterDomains) {
  // Packs the domains into one string, with a star for the repeated flag: law 10 gives 32*, a real
  // then an integer, repeated.
  auto text = [](std::uint32_t law) {
    LAW_PARAMETER_DOMAINS d = law_parameter_domains(law);
    std::string s;
    for (int i = 0; i < d.count; ++i) s += std::to_string(d.domains[i]);
    return s + (d.repeated ? "*" : "");
  };
  const char* expected[] = {"3", "2333", "33", "33*", "33", "333", "33", "333", "3333", "33", "32*", "233",
                            "2333", "3333"};
  for (std::uint32_t law = 0; law < 14; ++law) EXPECT_EQ(text(law), expected[law]) << law;
  EXPECT_EQ(text(14), "");
}

// Every byte class of the name check: the text and whether it is a legal name.
struct NAME_CASE {
  const char* text;
  bool valid;
};
// A hex escape takes every hex digit after it, so b\xC8t works only because t is not one.
const NAME_CASE NAME_CASES[] = {
    {"PUMP_1", true},  {"my pump", true},  {"a\tb", true},  {"~x", true},     {"\xA1", true},
    {"b\xC8t", true},  {"\xFF", true},     {"", false},     {" a", false},    {"\ta", false},
    {"a ", false},     {"a\t", false},     {"a|b", false},  {"a\x7F", false}, {"a\x80", false},
    {"a\x96", false},  {"a\xA0", false},   {"a\x01", false}, {"a\x1F", false}, {"a\nb", false},
};

TEST(FunctionNames, InternValidNameOverByteClasses) {
  SYMBOL_POOL pool;
  ERROR_MANAGER& reporter = main_reporter();
  const int language = main_catalogue().language;
  main_catalogue().language = 1;  // the messages checked are the French ones
  for (const NAME_CASE& c : NAME_CASES) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The counter and the pool grow from case to case, so each case compares with its own starting
    // values.
    std::uint32_t errors = reporter.error_count();
    std::uint32_t pool_length = pool.length();
    testing::internal::CaptureStderr();
    std::uint32_t id = intern_valid_name(c.text, pool);
    std::string err = testing::internal::GetCapturedStderr();
    if (c.valid) {
      EXPECT_EQ(id, pool.find(c.text));
      EXPECT_NE(id, 0u);
      EXPECT_EQ(reporter.error_count(), errors);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(id, 0u);
      EXPECT_EQ(pool.length(), pool_length);  // nothing interned
      EXPECT_EQ(reporter.error_count(), errors + 1);
      EXPECT_NE(err.find("\" n'est pas un identificateur VARLAN"), std::string::npos) << err;
    }
  }
  EXPECT_EQ(intern_valid_name(nullptr, pool), 0u);
  // Reached even after failed checks, since the loop holds only EXPECT macros; an ASSERT would
  // return early and leave the catalogue in French.
  main_catalogue().language = language;
}

}  // namespace
