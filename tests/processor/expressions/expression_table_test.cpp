// expression_table_test.cpp: hash-consing, numbering, constant nodes, truncation and
// statistics of the expression table, and the node operations that walk sub-expressions.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "utils/symbol_pool.h"
#include "../broken_invariants.h"

namespace {

VRL1_EXPRESSION integer_node(std::int32_t v) { return {OPI_INTEGER_ACCESS, static_cast<std::uint32_t>(v), 0}; }

TEST(ExpressionTable, ConstantNodesComeFirst) {
  VRL1_EXPRESSION_TAB table;
  ASSERT_EQ(table.count(), 8u);
  auto real = [](double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    return VRL1_EXPRESSION{OPI_REAL_ACCESS, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  };
  const VRL1_EXPRESSION expected[] = {
      {OPI_BOOLEAN_ACCESS, 0, 0}, integer_node(0), real(0.0), {OPI_BOOLEAN_ACCESS, 1, 0}, integer_node(1),
      real(1.0), {OPI_INTEGER_INTO_REAL, CN_INT0, 0}, {OPI_INTEGER_INTO_REAL, CN_INT1, 0}};
  for (NODE_NUMBER k = 1; k <= 8; ++k) EXPECT_EQ(table.node(k), expected[k - 1]) << k;
  // 1.0 is stored low word first: its high word holds the exponent.
  EXPECT_EQ(table.node(CN_REAL1).first, 0u);
  EXPECT_EQ(table.node(CN_REAL1).second, 0x3FF00000u);
}

TEST(ExpressionTable, InterningIsHashConsing) {
  VRL1_EXPRESSION_TAB table;
  EXPECT_EQ(table.intern_number(integer_node(0)), 2u);
  EXPECT_EQ(table.count(), 8u);
  EXPECT_EQ(table.intern(integer_node(0)), &table.node(2));

  NODE_NUMBER x = OP_UNRESOLVED_ANY.make_node(table, 500, 0);
  NODE_NUMBER sum1 = OP_GEN_PLUS.make_node(table, x, OP_INTEGER_ACCESS.make_word_node(table, 3));
  std::uint32_t count = table.count();
  NODE_NUMBER sum2 = OP_GEN_PLUS.make_node(table, OP_UNRESOLVED_ANY.make_node(table, 500, 0),
                                           OP_INTEGER_ACCESS.make_word_node(table, 3));
  EXPECT_EQ(sum1, sum2);
  EXPECT_EQ(table.count(), count);
  EXPECT_EQ(sum1, 11u);  // x is 9, the constant 3 is 10: numbers follow creation order

  // The operator is part of the key: the three unresolved accesses of one name differ.
  EXPECT_NE(OP_UNRESOLVED_NOT_VARIABLE.make_node(table, 500, 0), x);
  EXPECT_NE(OP_UNRESOLVED_PRECOMP.make_node(table, 500, 0), x);
  // -0.0 and 0.0 have different bit patterns.
  NODE_NUMBER minus_zero = OP_REAL_ACCESS.make_real_node(table, -0.0);
  EXPECT_NE(minus_zero, static_cast<NODE_NUMBER>(CN_REAL0));
  EXPECT_EQ(OP_REAL_ACCESS.make_real_node(table, 0.0), static_cast<NODE_NUMBER>(CN_REAL0));

  EXPECT_EQ(table.find_number(integer_node(12345)), 0u);
  EXPECT_EQ(table.find_number(integer_node(1)), static_cast<NODE_NUMBER>(CN_INT1));
  NODE_NUMBER n;
  EXPECT_EQ(table.set_integer_value(n, -7), n);
  EXPECT_EQ(table.node(n), integer_node(-7));
  EXPECT_EQ(table.set_real_value(n, 1.0), static_cast<NODE_NUMBER>(CN_REAL1));
  EXPECT_EQ(n, static_cast<NODE_NUMBER>(CN_REAL1));
}

// A hint answers only for the node at its own address; anything else is looked up.
TEST(ExpressionTable, HintedInterningAnswersForTheNodeItself) {
  VRL1_EXPRESSION_TAB table;
  const VRL1_EXPRESSION copy = table.node(5);
  const struct {
    const VRL1_EXPRESSION* value;
    NODE_NUMBER hint;
    NODE_NUMBER expected;
  } cases[] = {{&table.node(5), 5, 5}, {&copy, 5, 5}, {&copy, 3, 5}, {&table.node(5), 0, 5},
               {&table.node(5), 9, 5}, {&table.node(2), 4000000000u, 2}};
  for (const auto& c : cases) EXPECT_EQ(table.intern_number(*c.value, c.hint), c.expected) << c.hint;
  const VRL1_EXPRESSION fresh = integer_node(77);
  EXPECT_EQ(table.intern_number(fresh, 5), 9u);  // absent: inserted
  EXPECT_EQ(table.count(), 9u);
}

TEST(ExpressionTable, NumberOfKnowsItsOwnNodes) {
  VRL1_EXPRESSION_TAB table, other;
  EXPECT_EQ(table.number_of(&table.node(5)), 5u);
  EXPECT_EQ(table.number_of(&other.node(5)), 0u);  // equal node of another table
  VRL1_EXPRESSION copy = table.node(5);
  EXPECT_EQ(table.number_of(&copy), 0u);
  EXPECT_EQ(table.number_of(nullptr), 0u);
  EXPECT_FALSE(table.is_valid(0));
  EXPECT_TRUE(table.is_valid(8));
  EXPECT_FALSE(table.is_valid(9));
}

TEST(ExpressionTable, BucketCountIsTheNextPrimeBySearch) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {5003, 5003}, {1000, 1009}, {8, 11}, {9, 11}, {25, 29}, {2, 3}, {3, 3}, {1009, 1009}};
  for (auto [size, buckets] : cases) EXPECT_EQ(VRL1_EXPRESSION_TAB::bucket_count_for(size), buckets) << size;
  EXPECT_EQ(VRL1_EXPRESSION_TAB().bucket_count(), 5003u);
  EXPECT_EQ(VRL1_EXPRESSION_TAB(1000, 77).bucket_count(), 1009u);
  EXPECT_EQ(VRL1_EXPRESSION_TAB(8).bucket_count(), 11u);
}

TEST(ExpressionTable, ReleaseToMark) {
  VRL1_EXPRESSION_TAB table(11);  // few buckets: released nodes share chains with kept ones
  for (int v = 100; v < 110; ++v) table.intern_number(integer_node(v));
  table.set_mark(table.count());
  EXPECT_EQ(table.release_to_mark(), 0u);
  EXPECT_EQ(table.mark(), 0u);

  table.set_mark(12);
  std::uint32_t before = table.count();
  EXPECT_EQ(table.release_to_mark(), before - 12);
  EXPECT_EQ(table.count(), 12u);
  EXPECT_EQ(table.mark(), 0u);
  // Kept nodes are still found; a removed value comes back numbered just above them.
  for (NODE_NUMBER k = 1; k <= 12; ++k) EXPECT_EQ(table.find_number(table.node(k)), k);
  EXPECT_EQ(table.find_number(integer_node(109)), 0u);
  EXPECT_EQ(table.intern_number(integer_node(109)), 13u);
}

// Releases in tables of many nodes, whose lookups share runs of slots with the released
// ones (at some of these marks a kept node sits behind a released one in its run): after the
// release every kept node is still found under its number, no released one is, and a
// released value comes back numbered just above the mark.
TEST(ExpressionTable, ReleasesAmongManyNodesKeepTheOthersFound) {
  for (std::uint32_t mark : {9u, 100u, 322u, 326u, 331u, 1000u, 4000u}) {
    VRL1_EXPRESSION_TAB table(11);
    std::int32_t value = 0;
    while (table.count() < mark) table.intern_number(integer_node(value++));
    table.set_mark(mark);
    const std::int32_t first_released = value;
    while (table.count() < 2 * mark + 40) table.intern_number(integer_node(value++));
    EXPECT_EQ(table.release_to_mark(), mark + 40) << mark;
    ASSERT_EQ(table.count(), mark);
    for (NODE_NUMBER k = 1; k <= mark; ++k) ASSERT_EQ(table.find_number(table.node(k)), k) << mark;
    for (std::int32_t v = first_released; v < value; ++v) ASSERT_EQ(table.find_number(integer_node(v)), 0u) << mark;
    EXPECT_EQ(table.intern_number(integer_node(value - 1)), mark + 1) << mark;
  }
}

// Depths follow the sub-node words of each operator family; a depth limit refuses deeper
// nodes (counted) and leaves the others alone; the statistics keep the bucket count asked
// for, however many nodes the table holds.
TEST(ExpressionTable, DepthOfNodesAndTheReadingLimit) {
  VRL1_EXPRESSION_TAB table;
  EXPECT_EQ(table.depth(CN_INT1), 1u);
  EXPECT_EQ(table.depth(CN_CONV1), 2u);  // a conversion of node 5
  NODE_NUMBER sum = CN_INT1;
  for (int k = 0; k < 20; ++k) sum = OP_GEN_PLUS.make_node(table, sum, CN_INT1);
  EXPECT_EQ(table.depth(sum), 21u);
  const NODE_NUMBER qualifier = OP_OBJECT_ACCESS.make_word_node(table, 77);
  const NODE_NUMBER variable = OP_VARIABLE_ACCESS.make_node(table, 5, qualifier);  // name, then a sub-node
  EXPECT_EQ(table.depth(variable), 2u);
  table.set_depth_limit(21);
  EXPECT_EQ(OP_GEN_PLUS.make_node(table, sum, CN_INT1), 0u);
  EXPECT_EQ(table.intern(VRL1_EXPRESSION{OPI_GEN_MINUS, sum, CN_INT1}), nullptr);
  EXPECT_EQ(table.depth_refusals(), 2u);
  EXPECT_NE(OP_GEN_PLUS.make_node(table, CN_INT1, CN_INT1), 0u);
  EXPECT_EQ(OP_GEN_PLUS.make_node(table, CN_INT0, sum), 0u);  // either side counts
  table.set_depth_limit(0);
  EXPECT_EQ(table.depth(OP_GEN_PLUS.make_node(table, sum, CN_INT1)), 22u);
  // Depths are kept up to DEEPEST_KEPT; deeper nodes count as that deep, and still more than
  // a reader accepts.
  NODE_NUMBER deep = sum;
  for (std::uint32_t d = 21; d < VRL1_EXPRESSION_TAB::DEEPEST_KEPT - 1; ++d) deep = OP_GEN_PLUS.make_node(table, deep, CN_INT1);
  EXPECT_EQ(table.depth(deep), VRL1_EXPRESSION_TAB::DEEPEST_KEPT - 1);
  const NODE_NUMBER deepest = OP_GEN_MINUS.make_node(table, deep, CN_INT1);
  EXPECT_EQ(table.depth(deepest), VRL1_EXPRESSION_TAB::DEEPEST_KEPT);
  EXPECT_EQ(table.depth(OP_GEN_MINUS.make_node(table, deepest, CN_INT1)), VRL1_EXPRESSION_TAB::DEEPEST_KEPT);
  table.set_depth_limit(VRL1_EXPRESSION_TAB::MAX_READ_DEPTH);
  EXPECT_EQ(OP_GEN_MUL.make_node(table, deepest, CN_INT1), 0u);
  table.set_depth_limit(0);

  VRL1_EXPRESSION_TAB large;
  for (std::uint32_t k = 0; k < 30000; ++k) large.intern_number(integer_node(static_cast<std::int32_t>(k) + 2));
  EXPECT_EQ(large.bucket_count(), 5003u);
  EXPECT_GE(std::uint64_t{large.slot_count()} * 3, std::uint64_t{large.count()} * 4);  // three quarters used at most
  for (std::uint32_t k = 0; k < 30000; ++k)
    ASSERT_EQ(large.find_number(integer_node(static_cast<std::int32_t>(k) + 2)), k + 9) << k;
}

// Room reserved for nodes to come keeps the nodes held found, and the index grows no more
// until they have come.
TEST(ExpressionTable, ReservedRoomHoldsTheNodesToCome) {
  VRL1_EXPRESSION_TAB table;
  table.reserve(table.count() + 3000);
  const std::uint32_t slots = table.slot_count();
  EXPECT_EQ(slots, NUMBER_INDEX::slots_for(3008));
  for (NODE_NUMBER k = 1; k <= 8; ++k) EXPECT_EQ(table.find_number(table.node(k)), k);
  for (std::int32_t v = 2; v < 3002; ++v) table.intern_number(integer_node(v));
  EXPECT_EQ(table.count(), 3008u);
  EXPECT_EQ(table.slot_count(), slots);
  for (NODE_NUMBER k = 1; k <= 3008; ++k) ASSERT_EQ(table.find_number(table.node(k)), k);
}

TEST(ExpressionTable, RelocateRenumbersSubNodes) {
  VRL1_EXPRESSION_TAB source(11), target(11);
  target.intern_number(integer_node(77));  // shifts the target's numbering
  NODE_NUMBER var = source.variable_access_index(600, 601);
  NODE_NUMBER expr = OP_GEN_MUL.make_node(source, OP_GEN_UNARY_MINUS.make_node(source, var), CN_REAL1);
  const VRL1_EXPRESSION& e = source.node(expr);
  NODE_NUMBER moved = e.oper()->relocate_into(e, source, target);
  const VRL1_EXPRESSION& m = target.node(moved);
  EXPECT_EQ(m.op, OPI_GEN_MUL);
  EXPECT_EQ(m.second, static_cast<NODE_NUMBER>(CN_REAL1));
  const VRL1_EXPRESSION& minus = target.node(m.first);
  const VRL1_EXPRESSION& access = target.node(minus.first);
  EXPECT_EQ(access.op, OPI_VARIABLE_ACCESS);
  EXPECT_EQ(access.first, 600u);
  EXPECT_EQ(target.node(access.second), (VRL1_EXPRESSION{OPI_OBJECT_ACCESS, 601, 0}));
  EXPECT_EQ(target.variable_access_index(600, 601), minus.first);
  // The current object: no qualifier.
  EXPECT_EQ(source.node(source.variable_access_index(600, 0)).second, 0u);
}

TEST(ExpressionTable, ListsAndModelReferences) {
  VRL1_EXPRESSION_TAB table(11);
  NODE_NUMBER a = OP_INTEGER_ACCESS.make_word_node(table, 10);
  NODE_NUMBER b = OP_OBJECT_ACCESS.make_word_node(table, 900);
  NODE_NUMBER c = OP_PARAM_ACCESS.make_word_node(table, 3);
  // ((a, b), c) as a left-nested free list, then (a, (b, c)) right-nested.
  NODE_NUMBER left = OP_FREE_SEPARATION.make_node(table, OP_FREE_SEPARATION.make_node(table, a, b), c);
  NODE_NUMBER right = OP_FREE_SEPARATION.make_node(table, a, OP_FREE_SEPARATION.make_node(table, b, c));
  for (NODE_NUMBER list : {left, right}) {
    EXPECT_EQ(table.node(list).list_length(table), 3u);
    VRL1_LIST flat;
    table.node(list).flatten_list(table, flat);
    ASSERT_EQ(flat.count(), 3u);
    EXPECT_EQ(flat[0].node, a);
    EXPECT_EQ(flat[1].node, b);
    EXPECT_EQ(flat[2].node, c);
    EXPECT_EQ(flat[2].kind, 0);
  }
  EXPECT_EQ(table.node(a).list_length(table), 1u);

  EXPECT_FALSE(table.node(a).refers_to_model(table));
  EXPECT_TRUE(table.node(b).refers_to_model(table));
  EXPECT_FALSE(table.node(c).refers_to_model(table));
  EXPECT_FALSE(table.node(OP_GEN_PLUS.make_node(table, a, c)).refers_to_model(table));
  EXPECT_TRUE(table.node(OP_GEN_PLUS.make_node(table, a, b)).refers_to_model(table));
  EXPECT_TRUE(table.node(OP_GEN_PLUS.make_node(table, b, a)).refers_to_model(table));
  EXPECT_TRUE(table.node(OP_BOOLEAN_NOT.make_node(table, OP_UNRESOLVED_ANY.make_node(table, 5, 0)))
                  .refers_to_model(table));
  EXPECT_TRUE(table.node(OP_FORMAT.make_node(table, 5, a)).refers_to_model(table));
}

TEST(ExpressionTable, MinMaxExtremes) {
  VRL1_LIST list;
  for (double v : {2.0, -1.5, 7.25, -1.5}) {
    VRL1_LIST_ENTRY e;
    e.kind = D_REAL;
    e.real = v;
    list.push_back(e);
  }
  double r = 0;
  EXPECT_EQ(OP_REAL_MIN.extreme_of_reals(list, r), 0);
  EXPECT_EQ(r, -1.5);
  EXPECT_EQ(OP_REAL_MAX.extreme_of_reals(list, r), 0);
  EXPECT_EQ(r, 7.25);
  VRL1_LIST ints;
  for (std::int32_t v : {4, 9, -3}) {
    VRL1_LIST_ENTRY e;
    e.kind = D_INTEGER;
    e.integer = v;
    ints.push_back(e);
  }
  std::int32_t i = 0;
  OP_INTEGER_MIN.extreme_of_integers(ints, i);
  EXPECT_EQ(i, -3);
  OP_INTEGER_MAX.extreme_of_integers(ints, i);
  EXPECT_EQ(i, 9);
}

// Child run of the statistics test: builds a table and lets it be destroyed.
TEST(ExpressionTableChild, DestroyOneTable) {
  if (!std::getenv("VRL_STATISTICS_CHILD")) GTEST_SKIP() << "run by ExpressionTable.StatisticsBlock";
  VRL1_EXPRESSION_TAB table(11);
  for (int v = 10; v < 14; ++v) table.intern_number(integer_node(v));
}

// Runs this test program again on the child test; its standard error.
std::string run_child(bool hinfo) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "cannot find the test program";
  self[n] = 0;
  std::string command = std::string("VRL_STATISTICS_CHILD=1 ") + (hinfo ? "VARLAN_HINFO=1 " : "") + "'" + self +
                        "' --gtest_filter=ExpressionTableChild.* 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string err;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) err += buffer;
  if (pipe) pclose(pipe);
  return err;
}

// parse_text hands the text to the reader the table was given (the readers' own is tested
// with them); a table given none reads nothing and says so.
TEST(ExpressionTable, TextsAreReadByTheReaderTheTableWasGiven) {
  struct LENGTH_READER final : EXPRESSION_TEXT_READER {
    NODE_NUMBER read(VRL1_EXPRESSION_TAB& table, const char* text, SYMBOL_POOL&, int mode) const override {
      ++calls;
      NODE_NUMBER number = 0;
      return table.set_integer_value(number, static_cast<std::int32_t>(std::strlen(text)) * 10 + mode);
    }
    mutable int calls = 0;
  } reader;
  VRL1_EXPRESSION_TAB table;
  SYMBOL_POOL names;
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  EXPECT_EQ(table.parse_text("abc", names, 1), 0u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Assertion <no_expression_text_reader> failed"),
            std::string::npos);
  EXPECT_EQ(table.count(), 8u);

  table.set_text_reader(&reader);
  const NODE_NUMBER read = table.parse_text("abc", names, 2);
  ASSERT_NE(read, 0u);
  EXPECT_EQ(table.node(read), integer_node(32));
  EXPECT_EQ(reader.calls, 1);
}

TEST(ExpressionTable, StatisticsBlock) {
  // The 12 nodes of an 11-bucket table: integers 0, 1 and 10-13, false and true, reals
  // 0.0 and 1.0, and the conversions of 0 and 1. Their buckets, from the hash over the
  // catalogue's operator indices: 0, 3, 5, 6 hold one node, 7 two, 4 and 9 three.
  const std::string rule = "----------------------------------------------------------\n";
  EXPECT_EQ(run_child(true), rule + "12 expressions\n" +
                                 "Nb objects                       = 12\n"
                                 "Size of Hash-table               = 11\n"
                                 "Nb chained list not null         = 7\n"
                                 "Size of max chained list         = 3\n"
                                 "Higher indice for non empty list = 9\n"
                                 "Nb collisions                    = 5\n" +
                                 rule);
  EXPECT_EQ(run_child(false), "");
}

}  // namespace
