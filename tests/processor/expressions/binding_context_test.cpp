// binding_context_test.cpp: entries of the binding context, plain and quoted names, and
// the "NM" substitution of instance names.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/keyword_tables.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// Makes `words` the reserved words, standing in for the scanner, which fills them with those
// of the language it takes.
void reserve(std::initializer_list<const char*> words) {
  // The pool is shared by the whole program, so it is emptied first: a second call replaces the
  // words instead of adding to them.
  SYMBOL_POOL& reserved = reserved_word_pool();
  reserved.clear(false);
  for (const char* word : words) reserved.add_new(word);
}

// The binding context and the reserved words outlive a test while `pool` does not, so TearDown
// clears both; a symbol number left in the context would mean nothing in the next test's pool.
class Binding : public testing::Test {
 protected:
  void SetUp() override {
    init_keyword_key_tables();
    reserve({"IF", "THEN", "CLASS"});
  }
  void TearDown() override {
    binding_context().clear();
    reserved_word_pool().clear(false);
  }

  std::string instance(const char* name, bool quote) {
    return binding_context().instance_name_text(pool.intern(name), pool, quote);
  }

  SYMBOL_POOL pool;
};

// Names are matched exactly, case included: "nm" gives 0, the answer for a name that is no
// parameter. The alternative flag moves "NM" from 16 to 17 but leaves "LAMBDA" at 2.
TEST_F(Binding, EntriesOfParameterNames) {
  struct CASE {
    const char* name;
    bool alternative;
    int entry;
  } cases[] = {{"NM", false, 16},    {"NM", true, 17},      {"condition", false, 0}, {"GAMMA", false, 1},
               {"LAMBDA", true, 2},  {"T0", false, 15},     {"FREQUENCY", false, 5}, {"pressure", false, 0},
               {"", false, 0},       {"nm", false, 0}};
  for (const CASE& c : cases) EXPECT_EQ(BINDING_CONTEXT::entry_of(c.name, c.alternative), c.entry) << c.name;

  BINDING_CONTEXT& context = binding_context();
  context.bind(16, 40);
  EXPECT_EQ(context.bound(16), 40u);
  EXPECT_EQ(context.bound(17), 40u);  // The alternative follows when none is given.
  // The third argument is the alternative, held as entry 17. It survives the clear below, so 17
  // answers 50 while 16 and 3 fall back to 0.
  context.bind(16, 41, 50);
  context.bind(3, 12);
  context.set_nm_name(pool.intern("x"));
  context.clear();
  EXPECT_EQ(context.bound(16), 0u);
  EXPECT_EQ(context.bound(3), 0u);
  EXPECT_EQ(context.nm_name(), 0u);
  EXPECT_EQ(context.bound(17), 50u);  // Clearing keeps the alternative.
}

// In these cases a name stays bare when it has only ASCII letters, digits, underscores and dots,
// does not start with a digit, is not empty and is not reserved.
TEST_F(Binding, PlainNamesAndQuoting) {
  struct CASE {
    const char* text;
    const char* quoted;
  } cases[] = {
      {"PUMP", "PUMP"},       {"_a.b9", "_a.b9"}, {".x", ".x"},           {"my pump", "|my pump|"},
      {"9a", "|9a|"},         {"", "||"},         {"d\xE9" "bit", "|d\xE9" "bit|"},
      {"IF", "|IF|"},         {"SI", "SI"},       {"a-b", "|a-b|"},
  };
  for (const CASE& c : cases) EXPECT_EQ(BINDING_CONTEXT::quote_name(c.text), c.quoted) << c.text;
  EXPECT_TRUE(BINDING_CONTEXT::is_plain_name(pool.intern("PUMP"), pool));
  EXPECT_FALSE(BINDING_CONTEXT::is_plain_name(0, pool));
  // Quoting follows the words reserved at the time of the call, so swapping the language's words
  // reverses the answers for "SI" and "IF".
  reserve({"SI", "ALORS", "TYPE"});
  EXPECT_EQ(BINDING_CONTEXT::quote_name("SI"), "|SI|");
  EXPECT_EQ(BINDING_CONTEXT::quote_name("IF"), "IF");
}

TEST_F(Binding, NmIsReplacedInInstanceNames) {
  EXPECT_EQ(instance("PUMP_NM", true), "PUMP_NM");
  EXPECT_EQ(instance("my pump", true), "|my pump|");
  EXPECT_EQ(instance("my pump", false), "my pump");
  std::uint32_t plain = pool.intern("PUMP_NM");
  EXPECT_EQ(binding_context().instance_name(plain, pool), plain);

  binding_context().set_nm_name(pool.intern("x"));
  // Each "NM" found from left to right is replaced; a name without one gets the instance name
  // appended, so "PUMP" gives "PUMPx". In "NNMM" only the middle pair matches, giving "NxM".
  struct CASE {
    const char* name;
    const char* instance;
  } cases[] = {{"PUMP_NM", "PUMP_x"}, {"NM_NM", "x_x"}, {"PUMP", "PUMPx"}, {"NNMM", "NxM"}, {"NMM", "xM"}};
  for (const CASE& c : cases) {
    EXPECT_EQ(instance(c.name, true), c.instance);
    EXPECT_STREQ(pool.text(binding_context().instance_name(pool.intern(c.name), pool)), c.instance);
  }
  EXPECT_EQ(instance("a NM", true), "|a x|");

  // An "NM" name that needs quoting quotes the whole instance name.
  binding_context().set_nm_name(pool.intern("pump 1"));
  EXPECT_EQ(instance("PUMP", true), "|PUMPpump 1|");
  EXPECT_EQ(instance("V_NM", false), "V_pump 1");
}

}  // namespace
