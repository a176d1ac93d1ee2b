// vrl_expr_test.cpp: printing, comparing, writing and reading order-0 nodes, and the
// resolution of an evaluation table.
#include "order0/vrl_expr.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report_capture.h"
#include "file_bytes.h"
#include "scratch_dir.h"
#include "utils/binfile.h"
#include "utils/symbol_pool.h"
#include "broken_invariants.h"

namespace {

// Object k is "o<k>"; its attribute 1 is "a", 2 "b", 3 "x", 4 "y".
class NAMED_TABLE : public VRL_EXPR_TAB {
 public:
  // The pool is kept here as well as in the base class because attribute_names interns into it;
  // ids from another pool would not match the texts the table looks up when printing.
  explicit NAMED_TABLE(SYMBOL_POOL* pool) : VRL_EXPR_TAB(pool), names_(pool) {}
  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override {
    // Attribute numbers start at 1, so entry 0 is an empty filler; the modulo keeps larger numbers
    // inside the array, 7 giving "b".
    static const char* const ATTRIBUTES[] = {"", "a", "b", "x", "y"};
    std::string object_name = "o" + std::to_string(object);
    return {names_->intern(object_name.c_str()), names_->intern(ATTRIBUTES[attribute % 5])};
  }

 private:
  SYMBOL_POOL* names_;
};

class Order0Nodes : public testing::Test {
 protected:
  VRL_OPERAND attribute(std::uint32_t object, std::uint32_t attribute) {
    return VRL_OPERAND::attribute(object, attribute);
  }
  // Returns an operand that refers to the new node, so nested expressions are built from the
  // inside out by passing one add to another.
  VRL_OPERAND add(int code, VRL_OPERAND first = {}, VRL_OPERAND second = {}) {
    return VRL_OPERAND::sub_expression(table.add(VRL_EXPR(code, first, second)));
  }
  std::string text(const VRL_OPERAND& node) { return table.text(node.word1); }

  // Declared before the table, which holds its address: the pool is then built first and destroyed
  // last.
  SYMBOL_POOL pool;
  NAMED_TABLE table{&pool};
};

TEST_F(Order0Nodes, PrintForms) {
  // The capture's argument sets the language of the printed words: 1 gives VRAI and NON here, 2
  // gives TRUE and NOT in the next test. It has to stay alive while text is called.
  ORDER0_REPORT_CAPTURE french(1);
  VRL_OPERAND product = add(35, attribute(1, 1), attribute(2, 2));
  EXPECT_EQ(text(product), "a(o1) * b(o2)");
  // An operation used as an operand gets parentheses; the outermost one does not.
  VRL_OPERAND sum = add(37, product, VRL_OPERAND::real_constant(1.5));
  EXPECT_EQ(text(sum), "(a(o1) * b(o2)) + 1.5");
  EXPECT_EQ(text(add(26, attribute(1, 3), attribute(1, 4))), "MIN(x(o1) , y(o1))");
  // Code 25 only joins two operands with a comma, and code 9 supplies the operator and the
  // parentheses around the pair.
  EXPECT_EQ(text(add(9, VRL_OPERAND::integer_constant(1), add(25, VRL_OPERAND::integer_constant(2),
                                                              VRL_OPERAND::integer_constant(3)))),
            "1 ?=( 2 , 3)");
  EXPECT_EQ(text(add(7, attribute(1, 1))), "NON a(o1)");
  EXPECT_EQ(text(add(0, VRL_OPERAND::boolean_constant(true))), "VRAI");
  EXPECT_EQ(text(add(0, VRL_OPERAND::boolean_constant(false))), "FAUX");
  EXPECT_EQ(text(add(65)), " RAND ");
  // Code 31 adds nothing to the print of its operand, so the text is the same as for code 65
  // alone.
  EXPECT_EQ(text(add(31, add(65))), " RAND ");
  EXPECT_EQ(text(add(17, attribute(1, 3))), "-(x(o1))");
  EXPECT_EQ(text(add(52, attribute(1, 3))), "SIN(x(o1))");
  EXPECT_EQ(text(add(12, attribute(1, 3))), "x(o1)");
  // Here the list of code 25 holds nodes of code 1, which print as the bare attribute without
  // parentheses.
  EXPECT_EQ(text(add(8, VRL_OPERAND::integer_constant(2),
                     add(25, add(1, attribute(1, 1)), add(1, attribute(1, 2))))),
            "AU_MOINS 2 PARMI ( a(o1) , b(o1))");
  EXPECT_EQ(text(add(30, VRL_OPERAND::integer_constant(3))), "LNFACT(3)");
  EXPECT_EQ(text(add(66)), " DATE_COURANTE ");
  std::uint32_t open = pool.intern("open");
  EXPECT_EQ(text(add(61, attribute(1, 1), VRL_OPERAND::symbol_constant(open))), "a(o1) = 'open'");
  // Symbol number 0 prints as an empty quoted text.
  EXPECT_EQ(text(add(60, VRL_OPERAND::symbol_constant(0))), "''");
  // This operand carries the pool ids of its two names instead of numbers, so it prints without
  // asking attribute_names, which would have given other texts. The absent second operand leaves
  // the operator with nothing after it.
  VRL_EXPR named(5, {OK_NAMED_ATTRIBUTE, pool.intern("o9"), pool.intern("z")}, {OK_NONE, 0, 0});
  std::ostringstream stream;
  table.print_node(stream, named, true);
  EXPECT_EQ(stream.str(), "z(o9) ET ");
}

TEST_F(Order0Nodes, PrintFormsInEnglish) {
  ORDER0_REPORT_CAPTURE english(2);
  EXPECT_EQ(text(add(0, VRL_OPERAND::boolean_constant(true))), "TRUE");
  EXPECT_EQ(text(add(7, attribute(1, 1))), "NOT a(o1)");
  EXPECT_EQ(text(add(6, attribute(1, 1), attribute(1, 2))), "a(o1) OR b(o1)");
  EXPECT_EQ(text(add(6, add(5, attribute(1, 1), attribute(1, 2)), attribute(1, 3))), "(a(o1) AND b(o1)) OR x(o1)");
}

// A constant has no print form without a domain: the call writes nothing to the stream, reports
// the failed assertion on stderr and returns. The capture has to start before the call for the
// message to be seen.
TEST_F(Order0Nodes, ConstantsOfDomainNonePrintNothing) {
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  std::ostringstream stream;
  print_constant(stream, VRL_OPERAND::integer_constant(4), OD_NONE, &pool);
  EXPECT_EQ(stream.str(), "");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Assertion <incorrect_domain> failed"), std::string::npos);
}

TEST(Order0Operands, Differs) {
  // The second operand holds 0x101 and a stray 7, yet both count as true: booleans are compared by
  // truth, not word by word.
  EXPECT_FALSE(values_differ(VRL_OPERAND::boolean_constant(true), {OK_CONSTANT, 0x101, 7}, OD_BOOLEAN));
  EXPECT_TRUE(values_differ(VRL_OPERAND::boolean_constant(true), VRL_OPERAND::boolean_constant(false), OD_BOOLEAN));
  EXPECT_TRUE(values_differ(VRL_OPERAND::integer_constant(3), VRL_OPERAND::integer_constant(4), OD_INTEGER));
  // Reals are compared as numbers: 0.0 and -0.0 differ in their sign bit but not in value.
  EXPECT_FALSE(values_differ(VRL_OPERAND::real_constant(0.0), VRL_OPERAND::real_constant(-0.0), OD_REAL));
  EXPECT_TRUE(values_differ(VRL_OPERAND::real_constant(0.5), VRL_OPERAND::real_constant(0.25), OD_REAL));
  EXPECT_FALSE(values_differ(VRL_OPERAND::symbol_constant(9), VRL_OPERAND::symbol_constant(9), OD_SYMBOL));
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  // Without a domain the answer is false even for 1 against 2, together with an assertion report,
  // so false does not prove equality there.
  EXPECT_FALSE(values_differ(VRL_OPERAND::integer_constant(1), VRL_OPERAND::integer_constant(2), OD_NONE));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("incorrect_domain"), std::string::npos);
  EXPECT_EQ(VRL_OPERAND::real_constant(-512.0).real(), -512.0);
}

// A node takes 2 bytes for its code and 9 for each operand its code calls for: a kind byte and two
// words of 4 bytes. That makes 2 bytes for code 65, 2 + 9 = 11 for code 31, and 2 + 18 = 20 for
// codes 9 and 37.
TEST(Order0File, NodesTakeTwoElevenOrTwentyBytesAndReadBack) {
  SCRATCH_DIR dir;
  std::string path = dir.file("nodes.bin");
  VRL_EXPR_TAB written;
  written.add(VRL_EXPR(65));
  written.add(VRL_EXPR(31, VRL_OPERAND::sub_expression(1)));
  written.add(VRL_EXPR(9, VRL_OPERAND::integer_constant(2), VRL_OPERAND::attribute(1, 2)));
  written.add(VRL_EXPR(37, VRL_OPERAND::real_constant(0.25), VRL_OPERAND::sub_expression(2)));
  {
    // The writing BINFILE lives in its own block, so it is gone before read_bytes opens the same
    // path.
    BINFILE file;
    ASSERT_NE(file.open(path, std::ios::out | std::ios::binary | std::ios::trunc), nullptr);
    written.write(file);
  }
  std::string bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 4u + 2 + 11 + 20 + 20);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x04\0\0\0\x41\0", 6));  // count 4, code 65
  EXPECT_EQ(bytes.substr(6, 2), std::string("\x1f\0", 2));           // code 31, then one operand
  // Kind 3 is a sub-expression; the first word, low byte first, is node 1 and the second word is
  // 0.
  EXPECT_EQ(bytes.substr(8, 9), std::string("\x03\x01\0\0\0\0\0\0\0", 9));

  VRL_EXPR_TAB read;
  BINFILE file;
  ASSERT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
  std::uint32_t count = 0;
  // The caller reads the count and passes on the bytes that remain, here 57 - 4 = 53, which bound
  // what read may consume.
  file.read_int(count);
  ASSERT_TRUE(read.read(file, count, bytes.size() - 4));
  ASSERT_EQ(read.count(), 4u);
  // Operands left out of the file come back as OK_NONE.
  EXPECT_EQ(read.node(1).first.kind, OK_NONE);
  EXPECT_EQ(read.node(1).second.kind, OK_NONE);
  EXPECT_EQ(read.node(2).second.kind, OK_NONE);
  for (std::uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(read.node(k), written.node(k)) << k;
  EXPECT_EQ(read.node(4).first.real(), 0.25);
}

// Each case isolates one reason for refusal. The first and third carry all the operand bytes, so
// the code 0x54 and the kind 4 are refused for their values; the fourth stops 5 bytes into an
// 11-byte node; the last announces a million nodes in 2 bytes.
TEST(Order0File, DamagedNodesAreRefused) {
  SCRATCH_DIR dir;
  struct CASE {
    const char* name;
    std::string bytes;
    std::uint32_t count;
  } cases[] = {
      {"generic code", std::string("\x54\0", 2) + std::string(18, '\0'), 1},
      {"negative code", std::string("\xff\xff", 2), 1},
      {"resolved operand kind", std::string("\x0b\0\x04", 3) + std::string(8, '\0'), 1},
      {"short operand", std::string("\x0b\0\x01\0\0", 5), 1},
      {"count beyond the data", std::string("\x41\0", 2), 1000000},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file("damaged.bin");
    write_bytes(path, c.bytes);
    BINFILE file;
    ASSERT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
    VRL_EXPR_TAB table;
    EXPECT_FALSE(table.read(file, c.count, c.bytes.size()));
    // A refused read leaves the table empty, with no nodes kept from before the damage.
    EXPECT_EQ(table.count(), 0u);
  }
}

// Attributes k of object j have the value slot 10 j + k; object 3 has none.
class SLOTS : public EVAL_EXPR_TAB::ATTRIBUTE_SOURCE {
 public:
  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t, std::uint32_t) const override {
    return {0, 0};
  }
  // On false, `slot` is left as it was, so callers must look at the result first.
  bool value_slot(std::uint32_t object, std::uint32_t attribute, std::uint32_t& slot) const override {
    if (object == 3) return false;
    slot = 10 * object + attribute;
    return true;
  }
};

TEST(EvaluationTable, ResolvesSubExpressionsAndAttributes) {
  SLOTS slots;
  EVAL_EXPR_TAB table(nullptr, &slots);
  table.add(VRL_EXPR(11, VRL_OPERAND::attribute(1, 2)));
  table.add(VRL_EXPR(14, VRL_OPERAND::sub_expression(1), VRL_OPERAND::attribute(3, 1)));
  table.add(VRL_EXPR(14, VRL_OPERAND::sub_expression(9), VRL_OPERAND::integer_constant(1)));
  // With false only sub-expressions are linked and attributes stay as read; the result counts the
  // references that could not be resolved.
  EXPECT_EQ(table.resolve(false), 1u);  // node 9 does not exist
  EXPECT_EQ(table.node(2).first.kind, OK_RESOLVED_NODE);
  EXPECT_EQ(table.node(1).first.kind, OK_ATTRIBUTE);
  // A second pass over the same table is allowed: the link already made in node 2 is not counted
  // as a failure.
  EXPECT_EQ(table.resolve(true), 2u);  // node 9 again, object 3 without slot
  // The resolved operand holds the slot, 10 * 1 + 2 = 12, and still knows its object and
  // attribute.
  EXPECT_EQ(table.node(1).first, VRL_OPERAND::resolved_attribute(12, 1, 2));
  EXPECT_EQ(table.node(2).second.kind, OK_ATTRIBUTE);
  EXPECT_EQ(table.node(3).first.kind, OK_SUB_EXPRESSION);
}

// Object and attribute numbers past 16 bits resolve and keep their numbers.
TEST(EvaluationTable, ResolvesReferencesOfAnyObjectNumber) {
  SLOTS slots;
  EVAL_EXPR_TAB table(nullptr, &slots);
  // The pairs straddle the 16-bit limit, 65535 and 65536 for objects and 0x10001 for an attribute,
  // and end with the widest attribute number allowed.
  const struct {
    std::uint32_t object, attribute;
  } references[] = {{65535, 1}, {65536, 1}, {70001, 0x10001}, {0xFFFFFFF0u, VRL_OPERAND::MAX_RESOLVED_ATTRIBUTE}};
  for (const auto& r : references) table.add(VRL_EXPR(11, VRL_OPERAND::attribute(r.object, r.attribute)));
  EXPECT_EQ(table.resolve(true), 0u);
  for (std::uint32_t k = 1; k <= table.count(); ++k) {
    const VRL_OPERAND& operand = table.node(k).first;
    EXPECT_EQ(operand.kind, OK_RESOLVED_ATTRIBUTE) << k;
    EXPECT_EQ(operand.object_number(), references[k - 1].object) << k;
    EXPECT_EQ(operand.attribute_number(), references[k - 1].attribute) << k;
    // For the largest object the product wraps in 32 bits, in the same way here and in value_slot,
    // so the comparison still holds.
    EXPECT_EQ(operand.word1, 10 * references[k - 1].object + references[k - 1].attribute) << k;
  }
  // Beyond the widest attribute number the reference stays as read, and sound.
  table.add(VRL_EXPR(11, VRL_OPERAND::attribute(2, VRL_OPERAND::MAX_RESOLVED_ATTRIBUTE + 1)));
  // The reference is left unresolved but not counted as an error, unlike one to an object without
  // a slot.
  EXPECT_EQ(table.resolve(true), 0u);
  EXPECT_EQ(table.node(5).first, VRL_OPERAND::attribute(2, VRL_OPERAND::MAX_RESOLVED_ATTRIBUTE + 1));
}

}  // namespace
