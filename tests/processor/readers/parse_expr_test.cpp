// parse_expr_test.cpp: typing, conversions, look-ups, folding and conversion into the
// order-0 table of order-0 expressions, built without the grammar, with their messages in
// French and English.
#include "readers/parse_expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "report_capture.h"
#include "utils/symbol_pool.h"

namespace {

using LINES = std::vector<std::string>;
using BUILD = std::function<PARSE_OPERAND(class Expressions&)>;

// Object "o" holds b (boolean), i (integer), r (real), s (symbol), the constant c = 7 and
// the law parameter p = 0.5; the object "GLOBAL" holds g (real).
class Expressions {
 public:
  // Builds the objects that the tests check against. Order matters: "o" is added first, so
  // objects.at(1) in every test is "o", and "GLOBAL" is second. Attributes are numbered from 1 in
  // the order they are appended, so i is 2, c is 5 and p is 6; the two checks at the end and the
  // order-0 test rely on these numbers. The folding level goes straight to the table: 0 keeps
  // typed expressions as they are, 1 lets constants be computed.
  explicit Expressions(int folding) : table(&pool, &objects, 1000, folding) {
    register_order0_reader_messages();
    PARSE_OBJECT o;
    o.name = id("o");
    o.append_attribute(attribute("b", 4, OD_BOOLEAN));
    o.append_attribute(attribute("i", 4, OD_INTEGER));
    o.append_attribute(attribute("r", 4, OD_REAL));
    o.append_attribute(attribute("s", 4, OD_SYMBOL));
    PARSE_ATTRIBUTE c = attribute("c", 1, OD_INTEGER);
    // A constant refers to its value by the number of an expression node, so the 7 is given a node
    // first. Both fields start with the same number.
    c.value = c.source_value = table.expression_number(I(7));
    o.append_attribute(c);
    PARSE_ATTRIBUTE p = attribute("p", 2, OD_REAL);
    p.value = p.source_value = table.expression_number(R(0.5));
    o.append_attribute(p);
    objects.add(o);
    PARSE_OBJECT global;
    global.name = id("GLOBAL");
    global.append_attribute(attribute("g", 4, OD_REAL));
    objects.add(global);
    // A name without an object is looked up in the checked object and then here: g resolves this
    // way while "o" is being checked, and a name found in neither is reported against GLOBAL, as
    // in zz(GLOBAL).
    table.set_global_object(id("GLOBAL"));
    // The constants' values are typed as the reader's constant check does.
    table.check(objects.at(1).attributes.at(5).value, &objects.at(1));
    table.check(objects.at(1).attributes.at(6).value, &objects.at(1));
  }

  std::uint32_t id(const char* text) { return pool.intern(text); }
  // The kind decides how a reference behaves in folding: the constructor gives 4 to plain
  // attributes, which stay references, and 1 and 2 to the constant and the law parameter, whose
  // values replace them.
  PARSE_ATTRIBUTE attribute(const char* name, int kind, int domain) {
    PARSE_ATTRIBUTE result;
    result.name = id(name);
    result.object = id("o");
    result.kind = kind;
    result.domain = domain;
    return result;
  }

  PARSE_OPERAND I(std::int32_t value) { return PARSE_OPERAND::integer_constant(value, 1); }
  PARSE_OPERAND R(double value) { return PARSE_OPERAND::real_constant(value, 1); }
  PARSE_OPERAND B(bool value) { return PARSE_OPERAND::boolean_constant(value, 1); }
  PARSE_OPERAND S(const char* text) { return PARSE_OPERAND::symbol_constant(id(text), 1); }
  // Without an object the reference carries 0 as its object name, which leaves the look-up to the
  // checked object and the global one. With an object, that name must exist: ref("r", "q") ends in
  // "the object q is unknown".
  PARSE_OPERAND ref(const char* attribute, const char* object = nullptr) {
    return PARSE_OPERAND::reference(object ? id(object) : 0, id(attribute), 1);
  }
  // Operators are given by their untyped grammar codes, such as 87 for +; typing later replaces
  // them with a code for the operand domain, 14 for integers or 37 for reals. Operands left out
  // stay empty, which is how one-operand operators and RAND are built.
  PARSE_OPERAND n(int code, PARSE_OPERAND first = {}, PARSE_OPERAND second = {}) {
    return table.make_node(code, first, second, 1);
  }
  /// The list (a, (b, (c ...))) of the grammar.
  PARSE_OPERAND list(std::vector<PARSE_OPERAND> values) {
    // The list is built from its end, so values must hold at least one element. A single value
    // comes back bare, without a list node, which the one-operand cases of MIN and AT_LEAST depend
    // on.
    PARSE_OPERAND rest = values.back();
    // The index is tested before it is decremented, so the unsigned counter stops cleanly after 0.
    // For three values it takes 1 and then 0, giving 100(b,c) and then 100(a,100(b,c)).
    for (std::size_t k = values.size() - 1; k-- > 0;) rest = n(100, values[k], rest);
    return rest;
  }

  /// Codes and operands of node `number`: "code(operand,operand)", constants as I7, R2.5,
  /// B1, S'x', references by attribute name.
  std::string shape(std::uint32_t number) const {
    // Calls operand(), which calls back here for sub-expressions, so the text shows the whole tree
    // below the node. A node used twice is printed twice, and sharing can't be seen in the result.
    const PARSE_EXPR& e = table.node(number);
    std::string text = std::to_string(e.code);
    std::string inside;
    for (const PARSE_OPERAND* o : {&e.first, &e.second}) {
      std::string item = operand(*o);
      // Empty operands leave no comma and no parentheses, so RAND without operands reads "65" and
      // a one-operand node reads "11(I3)".
      if (item.empty()) continue;
      inside += (inside.empty() ? "" : ",") + item;
    }
    return inside.empty() ? text : text + "(" + inside + ")";
  }
  std::string operand(const PARSE_OPERAND& o) const {
    std::ostringstream out;
    // Reals go through a stream at its default precision of six significant digits: 8.0 reads R8
    // and 2.5 reads R2.5. Values that differ beyond that look equal here and have to be compared
    // as numbers.
    switch (o.kind) {
      case PK_CONSTANT:
        if (o.domain == OD_BOOLEAN) out << "B" << (o.boolean() ? 1 : 0);
        else if (o.domain == OD_INTEGER) out << "I" << o.integer();
        else if (o.domain == OD_REAL) out << "R" << o.real();
        else out << "S'" << pool.text_or_empty(o.word1) << "'";
        break;
      case PK_SUB_EXPRESSION: out << shape(o.node()); break;
      case PK_REFERENCE: out << pool.text_or_empty(o.attribute_name()); break;
      default: break;
    }
    return out.str();
  }

  // The table is built with the addresses of the pool and the objects, so both must be declared
  // before it; members are constructed in this order and destroyed in reverse.
  SYMBOL_POOL pool;
  PARSE_OBJECT_TABLE objects;
  PARSE_EXPR_TAB table;
};

// One expression with what typing must make of it. A failing case has domain -1, an empty shape
// that is not compared, and the exact messages expected.
struct TYPING_CASE {
  const char* name;
  BUILD build;
  const char* shape;  ///< After typing; "" when the typing fails.
  // Expected domain of the top node: 1 boolean, 2 integer, 3 real, 5 symbol, or -1 after a
  // failure. Any value above 0 also means that check() must succeed.
  int domain;
  LINES english;      ///< Reports, English.
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// TYPING_CASE; otherwise a failure would show the raw bytes of the structure.
void PrintTo(const TYPING_CASE& c, std::ostream* out) { *out << c.name; }

class Typing : public testing::TestWithParam<TYPING_CASE> {};

// Folding is off, so the shape shows the typed codes and inserted conversions alone: 87(I1,R2.5)
// becomes 37(12(I1),R2.5), with the integer wrapped in a conversion to real.
TEST_P(Typing, CodesConversionsAndMessages) {
  const TYPING_CASE& c = GetParam();
  Expressions e(0);
  // The capture starts before the expression is built, so messages raised while building count as
  // well as those from typing.
  ORDER0_REPORT_CAPTURE reports(2);
  std::uint32_t top = e.table.expression_number(c.build(e));
  bool typed = e.table.check(top, &e.objects.at(1));
  EXPECT_EQ(typed, c.domain > 0);
  EXPECT_EQ(e.table.node(top).domain, c.domain);
  if (typed) {
    EXPECT_EQ(e.shape(top), c.shape);
  }
  // The whole list is compared, so a message too many fails the case. A case with an empty list
  // requires silence, and failure_reported_once shows that an operator above a failed operand adds
  // no message of its own.
  EXPECT_EQ(reports.labels(), c.english);
}

// Shared by three tests, which see the same tree at different stages: 14(I1,I2) once typed, 11(I3)
// once folded, and unchanged at folding level 0.
PARSE_OPERAND sum_of_constants(Expressions& e) { return e.n(87, e.I(1), e.I(2)); }

// In the expected shapes, 1 converts boolean to integer, 2 boolean to real and 12 integer to real.
// Operands are widened to the largest domain among them: choice_widened has r, i and 1, so i and 1
// each get a 12. AT_LEAST turns its booleans into integers and adds them up under 25 before
// comparing with the count. The lambda at the end takes the test name from the case, so names must
// be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    testing::Values(
        TYPING_CASE{"integer_sum", sum_of_constants, "14(I1,I2)", 2, {}},
        TYPING_CASE{"mixed_sum", [](Expressions& e) { return e.n(87, e.I(1), e.R(2.5)); }, "37(12(I1),R2.5)", 3, {}},
        TYPING_CASE{"boolean_product", [](Expressions& e) { return e.n(85, e.ref("b"), e.B(true)); }, "5(b,B1)", 1, {}},
        TYPING_CASE{"power", [](Expressions& e) { return e.n(102, e.I(2), e.I(3)); }, "39(12(I2),12(I3))", 3, {}},
        TYPING_CASE{"modulo_of_real", [](Expressions& e) { return e.n(101, e.I(7), e.R(2.0)); }, "", -1,
                    {"Line 1 : % matches integer operands."}},
        TYPING_CASE{"not_of_integer", [](Expressions& e) { return e.n(98, e.I(1)); }, "", -1,
                    {"Line 1 : the operand of NOT must be boolean."}},
        TYPING_CASE{"fact_of_real", [](Expressions& e) { return e.n(115, e.R(1.5)); }, "", -1,
                    {"Line 1 : the operand of FACT must be integer."}},
        TYPING_CASE{"fact_of_symbol", [](Expressions& e) { return e.n(115, e.S("x")); }, "", -1,
                    {"Line 1 : the operand of FACT must be integer."}},
        TYPING_CASE{"sin_of_boolean", [](Expressions& e) { return e.n(106, e.ref("b")); }, "52(2(b))", 3, {}},
        TYPING_CASE{"ln_of_symbol", [](Expressions& e) { return e.n(111, e.ref("s")); }, "", -1,
                    {"Line 1 : The operand of LN must be boolean, integer or real."}},
        TYPING_CASE{"minus_of_boolean", [](Expressions& e) { return e.n(89, e.ref("b")); }, "17(1(b))", 2, {}},
        TYPING_CASE{"symbols_equal", [](Expressions& e) { return e.n(90, e.ref("s"), e.S("t")); }, "61(s,S't')", 1, {}},
        TYPING_CASE{"symbols_added", [](Expressions& e) { return e.n(87, e.S("s"), e.S("t")); }, "", -1,
                    {"Line 1 : operands of + don't match."}},
        TYPING_CASE{"symbol_and_number", [](Expressions& e) { return e.n(92, e.ref("s"), e.I(1)); }, "", -1,
                    {"Line 1 : operands of < don't match."}},
        TYPING_CASE{"and_of_integers", [](Expressions& e) { return e.n(96, e.I(1), e.I(2)); }, "", -1,
                    {"Line 1 : AND matches boolean operands."}},
        TYPING_CASE{"nint_of_integer", [](Expressions& e) { return e.n(117, e.I(2)); }, "34(12(I2))", 2, {}},
        TYPING_CASE{"nint_of_boolean", [](Expressions& e) { return e.n(117, e.ref("b")); }, "", -1,
                    {"Line 1 : The operand of NINT must be boolean, integer or real."}},
        TYPING_CASE{"min_of_three", [](Expressions& e) { return e.n(104, e.list({e.I(1), e.R(2.5), e.I(3)})); },
                    "49(12(I1),49(R2.5,12(I3)))", 3, {}},
        TYPING_CASE{"min_of_one", [](Expressions& e) { return e.n(104, e.I(4)); }, "11(I4)", 2, {}},
        TYPING_CASE{"max_of_booleans", [](Expressions& e) { return e.n(105, e.list({e.ref("b"), e.B(false)})); },
                    "27(1(b),1(B0))", 2, {}},
        TYPING_CASE{"at_least", [](Expressions& e) { return e.n(99, e.I(2), e.list({e.ref("b"), e.B(true), e.ref("b")})); },
                    "8(I2,25(1(b),25(1(B1),1(b))))", 1, {}},
        TYPING_CASE{"at_least_single", [](Expressions& e) { return e.n(99, e.I(1), e.ref("b")); }, "8(I1,1(b))", 1, {}},
        TYPING_CASE{"at_least_of_integers", [](Expressions& e) { return e.n(99, e.I(2), e.list({e.ref("b"), e.I(1)})); },
                    "", -1, {"Line 1 : WITHIN matches boolean operands."}},
        TYPING_CASE{"at_least_real_count", [](Expressions& e) { return e.n(99, e.R(2.0), e.ref("b")); }, "", -1,
                    {"Line 1 : AT_LEAST matches integer operands or boolean operands"}},
        TYPING_CASE{"choice_widened", [](Expressions& e) { return e.n(103, e.I(2), e.list({e.ref("r"), e.ref("i"), e.I(1)})); },
                    "47(I2,48(r,48(12(i),12(I1))))", 3, {}},
        TYPING_CASE{"choice_by_boolean", [](Expressions& e) { return e.n(103, e.ref("b"), e.list({e.S("u"), e.ref("s")})); },
                    "63(1(b),64(S'u',s))", 5, {}},
        TYPING_CASE{"choice_by_real", [](Expressions& e) { return e.n(103, e.ref("r"), e.list({e.I(1), e.I(2)})); }, "",
                    -1, {"Line 1 : the test operand must be boolean or integer."}},
        TYPING_CASE{"choice_of_mixed_list", [](Expressions& e) { return e.n(103, e.I(1), e.list({e.S("u"), e.I(2)})); },
                    "", -1, {"Line 1 : the test operand must be boolean or integer."}},
        TYPING_CASE{"random_exponential", [](Expressions& e) { return e.n(125, e.I(1)); }, "70(12(I1))", 3, {}},
        TYPING_CASE{"random_exponential_of_two", [](Expressions& e) { return e.n(125, e.list({e.R(1.0), e.R(2.0)})); },
                    "", -1,
                    {"Line 1 : the distribution law has not the right number of parameters (waited 1 : obtained 2)"}},
        TYPING_CASE{"random_point_of_three", [](Expressions& e) { return e.n(128, e.list({e.R(1.0), e.R(2.0), e.I(3)})); },
                    "", -1,
                    {"Line 1 : the distribution law has not the right number of parameters (waited 2 : obtained 3)"}},
        TYPING_CASE{"random_point_of_four",
                    [](Expressions& e) { return e.n(128, e.list({e.R(1.0), e.I(2), e.R(3.0), e.R(4.0)})); },
                    "73(48(R1,48(12(I2),48(R3,R4))))", 3, {}},
        TYPING_CASE{"random_of_symbol", [](Expressions& e) { return e.n(125, e.S("x")); }, "", -1,
                    {"Line 1 : the values of a random function must be boolean, integer or real."}},
        TYPING_CASE{"rand_with_operand", [](Expressions& e) { return e.n(120, e.I(1)); }, "", -1,
                    {"Line 1 : the number of operands of RAND is not correct : expected 0."}},
        TYPING_CASE{"rand", [](Expressions& e) { return e.n(120); }, "65", 3, {}},
        TYPING_CASE{"sin_of_a_list", [](Expressions& e) { return e.n(106, e.list({e.I(1), e.I(2)})); }, "", -1,
                    {"Line 1 : the number of operands of SIN is not correct : expected 1."}},
        TYPING_CASE{"global_attribute", [](Expressions& e) { return e.n(87, e.ref("g"), e.ref("r")); }, "37(g,r)", 3, {}},
        TYPING_CASE{"unknown_attribute", [](Expressions& e) { return e.n(87, e.ref("zz"), e.I(1)); }, "", -1,
                    {"Line 1 : the attribute or the constant zz(GLOBAL) is unknown."}},
        TYPING_CASE{"unknown_object", [](Expressions& e) { return e.n(87, e.ref("r", "q"), e.I(1)); }, "", -1,
                    {"Line 1 : the object q is unknown."}},
        TYPING_CASE{"named_object", [](Expressions& e) { return e.n(98, e.ref("b", "o")); }, "7(b)", 1, {}},
        TYPING_CASE{"failure_reported_once", [](Expressions& e) { return e.n(87, e.n(101, e.I(7), e.R(2.0)), e.I(1)); },
                    "", -1, {"Line 1 : % matches integer operands."}}),
    [](const testing::TestParamInfo<TYPING_CASE>& info) { return info.param.name; });

// The three expressions are built first and checked afterwards; the labels are expected in the
// order of the checks.
TEST(TypingMessages, FrenchTextsAndOperatorContexts) {
  Expressions e(0);
  ORDER0_REPORT_CAPTURE reports(1);
  std::uint32_t choice = e.table.expression_number(e.n(103, e.ref("r"), e.list({e.I(1), e.I(2)})));
  std::uint32_t modulo = e.table.expression_number(e.n(101, e.I(7), e.R(2.0)));
  std::uint32_t negation = e.table.expression_number(e.n(98, e.I(1)));
  EXPECT_FALSE(e.table.check(choice, &e.objects.at(1)));
  EXPECT_FALSE(e.table.check(modulo, &e.objects.at(1)));
  EXPECT_FALSE(e.table.check(negation, &e.objects.at(1)));
  // The texts are Latin-1 bytes. In bool\xe9\x65n the plain letter e has to be written \x65,
  // because a hexadecimal escape takes in all hexadecimal digits that follow and would swallow it.
  EXPECT_EQ(reports.labels(), (LINES{"Ligne 1 : L'op\xe9rande du test doit \xeatre bool\xe9\x65n ou entier",
                                     "Ligne 1 : % attend des operandes entiers",
                                     "Ligne 1 : l'operande de NON doit etre booleen"}));
  // Contexts are numbered like the reports, from 1: the choice, reported first, names its operator
  // in a context, while the modulo message already does so in its text and has none.
  EXPECT_EQ(reports.contexts(1), (LINES{"Pendant la verification de l'op\xe9rateur ?="}));
  EXPECT_EQ(reports.contexts(2), LINES{});
}

// Covers both ways to a wanted domain: to_domain() on a typed expression, and check_and_convert(),
// which types first.
TEST(Conversion, ToDomainKeepsTheNumberAndReportsABadDomain) {
  Expressions e(0);
  ORDER0_REPORT_CAPTURE reports(2);
  std::uint32_t number = e.table.expression_number(e.n(87, e.I(1), e.I(2)));
  ASSERT_TRUE(e.table.check(number, &e.objects.at(1)));
  // The conversion takes over the number of the expression and the sum moves below it, so whoever
  // holds the number now sees the converted value.
  EXPECT_TRUE(e.table.to_domain(number, OD_REAL));
  EXPECT_EQ(e.shape(number), "12(14(I1,I2))");
  EXPECT_TRUE(e.table.to_domain(number, OD_REAL));
  // Nothing is narrowed: real to integer or boolean is refused, and without a message, since the
  // list compared further down holds just the one from check_and_convert().
  EXPECT_FALSE(e.table.to_domain(number, OD_INTEGER));
  EXPECT_FALSE(e.table.to_domain(number, OD_BOOLEAN));
  std::uint32_t real = e.table.expression_number(e.R(1.5));
  EXPECT_FALSE(e.table.check_and_convert(real, &e.objects.at(1), OD_INTEGER, true));
  std::uint32_t symbol = e.table.expression_number(e.S("x"));
  EXPECT_TRUE(e.table.check_and_convert(symbol, &e.objects.at(1), OD_SYMBOL, false));
  EXPECT_EQ(reports.labels(), (LINES{"Line 1 : the expression is not within the domain INTEGER."}));
  {
    // The French capture lives inside this block, so it ends before the English one around it, in
    // reverse order of their creation.
    ORDER0_REPORT_CAPTURE french(1);
    std::uint32_t again = e.table.expression_number(e.R(1.5));
    EXPECT_FALSE(e.table.check_and_convert(again, &e.objects.at(1), OD_BOOLEAN, true));
    EXPECT_EQ(french.labels(), (LINES{"Ligne 1 : L'expression n'est pas du domaine BOOLEEN"}));
  }
}

// One expression with its folded form. A computed value ends up in a constant node whose code
// follows its domain: 0 for boolean, 11 for integer, 31 for real.
struct FOLD_CASE {
  const char* name;
  BUILD build;
  const char* folded;  ///< The top node after folding.
  LINES english;       ///< Math reports.
};

void PrintTo(const FOLD_CASE& c, std::ostream* out) { *out << c.name; }

class Folding : public testing::TestWithParam<FOLD_CASE> {};

// An arithmetic error does not stop folding: the message is reported and the node becomes a zero
// of its domain, so 7 % 0 gives "Zero divide." and 11(I0), and the square root of -4 gives 31(R0).
TEST_P(Folding, ValuesAndArithmeticErrors) {
  const FOLD_CASE& c = GetParam();
  Expressions e(1);
  ORDER0_REPORT_CAPTURE reports(2);
  std::uint32_t top = e.table.expression_number(c.build(e));
  // Folding works on typed nodes, so a case that fails to type stops here and is not folded.
  ASSERT_TRUE(e.table.check(top, &e.objects.at(1)));
  // The result replaces the node under the same number, which is why the shape is read from top
  // again.
  e.table.fold(top);
  EXPECT_EQ(e.shape(top), c.folded);
  EXPECT_EQ(reports.labels(), c.english);
}

// The smallest 32-bit integer, built as -2147483647 - 1 because 2147483648 does not fit the
// integer constant. Dividing it by -1 overflows, which the modulo case needs.
PARSE_OPERAND int_min(Expressions& e) { return e.n(88, e.n(89, e.I(2147483647)), e.I(1)); }

// Rules fixed by these cases: a choice counts its values from 1, and 0 or a number past the end
// takes the last, so with 10, 20, 30 the tests 2, 0 and 5 give 20, 30 and 30; true acts as 1 and
// false as 0. NINT rounds halves away from zero, 2.5 to 3 and -2.5 to -3. An integer sum wraps
// without a message, whereas CEIL out of range reports an overflow. After an attribute as first
// operand the second is left alone: in i + 2 * 3 the product stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Folding,
    testing::Values(
        FOLD_CASE{"sum", sum_of_constants, "11(I3)", {}},
        FOLD_CASE{"power", [](Expressions& e) { return e.n(102, e.I(2), e.I(3)); }, "31(R8)", {}},
        FOLD_CASE{"modulo_by_zero", [](Expressions& e) { return e.n(101, e.I(7), e.I(0)); }, "11(I0)", {"Zero divide."}},
        FOLD_CASE{"negative_modulo", [](Expressions& e) { return e.n(101, e.n(89, e.I(7)), e.I(2)); }, "11(I-1)", {}},
        FOLD_CASE{"wrapping_sum", [](Expressions& e) { return e.n(87, e.I(2147483647), e.I(1)); }, "11(I-2147483648)", {}},
        FOLD_CASE{"int_min_modulo_minus_one", [](Expressions& e) { return e.n(101, int_min(e), e.n(89, e.I(1))); },
                  "11(I0)", {"Numeric overflow."}},
        FOLD_CASE{"log_of_zero", [](Expressions& e) { return e.n(111, e.R(0.0)); }, "31(R0)",
                  {"The parameter of log must be stricly greater than 0."}},
        FOLD_CASE{"decimal_log_of_negative", [](Expressions& e) { return e.n(112, e.R(-1.0)); }, "31(R0)",
                  {"The parameter of log must be stricly greater than 0."}},
        FOLD_CASE{"zero_to_negative_power", [](Expressions& e) { return e.n(102, e.R(0.0), e.n(89, e.R(1.0))); }, "31(R0)",
                  {"Error on the parameters of **."}},
        FOLD_CASE{"negative_to_real_power", [](Expressions& e) { return e.n(102, e.n(89, e.R(8.0)), e.R(0.5)); }, "31(R0)",
                  {"Error on the parameters of **."}},
        FOLD_CASE{"zero_to_zero", [](Expressions& e) { return e.n(102, e.R(0.0), e.R(0.0)); }, "31(R1)", {}},
        FOLD_CASE{"negative_cube", [](Expressions& e) { return e.n(102, e.n(89, e.R(8.0)), e.R(3.0)); }, "31(R-512)", {}},
        FOLD_CASE{"fact_of_negative", [](Expressions& e) { return e.n(115, e.n(89, e.I(1))); }, "11(I0)",
                  {"The parameter of fact must be greater than 0."}},
        FOLD_CASE{"fact_of_five", [](Expressions& e) { return e.n(115, e.I(5)); }, "11(I120)", {}},
        FOLD_CASE{"fact_of_zero", [](Expressions& e) { return e.n(115, e.I(0)); }, "11(I1)", {}},
        FOLD_CASE{"lnfact_of_negative", [](Expressions& e) { return e.n(116, e.n(89, e.I(2))); }, "31(R0)",
                  {"The parameter of fact must be greater than 0."}},
        FOLD_CASE{"sqrt_of_negative", [](Expressions& e) { return e.n(113, e.R(-4.0)); }, "31(R0)",
                  {"The parameter of sqrt must be greater than 0."}},
        FOLD_CASE{"sqrt", [](Expressions& e) { return e.n(113, e.I(16)); }, "31(R4)", {}},
        FOLD_CASE{"division_by_zero", [](Expressions& e) { return e.n(86, e.R(1.0), e.R(0.0)); }, "31(R0)",
                  {"Zero divide."}},
        FOLD_CASE{"nint_half_up", [](Expressions& e) { return e.n(117, e.R(2.5)); }, "11(I3)", {}},
        FOLD_CASE{"nint_half_down", [](Expressions& e) { return e.n(117, e.n(89, e.R(2.5))); }, "11(I-3)", {}},
        FOLD_CASE{"ceil_out_of_range", [](Expressions& e) { return e.n(118, e.R(1e10)); }, "11(I0)", {"Numeric overflow."}},
        FOLD_CASE{"floor", [](Expressions& e) { return e.n(119, e.n(89, e.R(1.5))); }, "11(I-2)", {}},
        FOLD_CASE{"exp_overflow", [](Expressions& e) { return e.n(110, e.R(1000.0)); }, "31(R0)", {"Numeric overflow."}},
        FOLD_CASE{"min_of_three", [](Expressions& e) { return e.n(104, e.list({e.I(1), e.R(2.5), e.I(3)})); }, "31(R1)", {}},
        FOLD_CASE{"max_of_integers", [](Expressions& e) { return e.n(105, e.list({e.I(1), e.I(9), e.I(3)})); }, "11(I9)", {}},
        FOLD_CASE{"at_least_two_true",
                  [](Expressions& e) { return e.n(99, e.I(2), e.list({e.B(true), e.B(false), e.B(true)})); }, "0(B1)", {}},
        FOLD_CASE{"at_least_two_of_one",
                  [](Expressions& e) { return e.n(99, e.I(2), e.list({e.B(true), e.B(false), e.B(false)})); }, "0(B0)", {}},
        FOLD_CASE{"choice_second", [](Expressions& e) { return e.n(103, e.I(2), e.list({e.I(10), e.I(20), e.I(30)})); },
                  "11(I20)", {}},
        FOLD_CASE{"choice_zero_is_last", [](Expressions& e) { return e.n(103, e.I(0), e.list({e.I(10), e.I(20), e.I(30)})); },
                  "11(I30)", {}},
        FOLD_CASE{"choice_beyond_is_last",
                  [](Expressions& e) { return e.n(103, e.I(5), e.list({e.I(10), e.I(20), e.I(30)})); }, "11(I30)", {}},
        FOLD_CASE{"choice_true_is_first",
                  [](Expressions& e) { return e.n(103, e.B(true), e.list({e.I(10), e.I(20), e.I(30)})); }, "11(I10)", {}},
        FOLD_CASE{"choice_false_is_last",
                  [](Expressions& e) { return e.n(103, e.B(false), e.list({e.I(10), e.I(20), e.I(30)})); }, "11(I30)", {}},
        FOLD_CASE{"choice_of_attribute", [](Expressions& e) { return e.n(103, e.I(1), e.list({e.ref("i"), e.I(2)})); },
                  "24(I1,25(i,I2))", {}},
        FOLD_CASE{"attribute_first_blocks_folding", [](Expressions& e) { return e.n(87, e.ref("i"), e.n(85, e.I(2), e.I(3))); },
                  "14(i,13(I2,I3))", {}},
        FOLD_CASE{"constant_reference", [](Expressions& e) { return e.n(87, e.ref("c"), e.I(1)); }, "11(I8)", {}},
        FOLD_CASE{"law_parameter_reference", [](Expressions& e) { return e.n(85, e.ref("p"), e.R(4.0)); }, "31(R2)", {}},
        FOLD_CASE{"symbols_equal", [](Expressions& e) { return e.n(90, e.S("x"), e.S("x")); }, "0(B1)", {}},
        FOLD_CASE{"not", [](Expressions& e) { return e.n(98, e.n(92, e.I(1), e.I(2))); }, "0(B0)", {}},
        FOLD_CASE{"random_not_folded", [](Expressions& e) { return e.n(125, e.R(1.0)); }, "70(R1)", {}}),
    [](const testing::TestParamInfo<FOLD_CASE>& info) { return info.param.name; });

// For 3 the sum is ln 2 + ln 3, about 1.7918. On success fold() returns the domain of the
// constant.
TEST(Folding, LogFactorialIsTheSumOfLogarithms) {
  Expressions e(1);
  std::uint32_t top = e.table.expression_number(e.n(116, e.I(3)));
  ASSERT_TRUE(e.table.check(top, &e.objects.at(1)));
  EXPECT_EQ(e.table.fold(top), OD_REAL);
  // Read as a number with a tolerance, since the printed shape would keep six digits and the last
  // bits depend on the order of the additions.
  EXPECT_NEAR(e.table.node(top).first.real(), std::log(2.0) + std::log(3.0), 1e-12);
}

// Logarithm (111) and square root (113) get the same operand, -1, so the two messages differ by
// operator alone.
TEST(Folding, MathErrorsInFrench) {
  Expressions e(1);
  ORDER0_REPORT_CAPTURE reports(1);
  for (int code : {111, 113}) {
    std::uint32_t top = e.table.expression_number(e.n(code, e.R(-1.0)));
    ASSERT_TRUE(e.table.check(top, &e.objects.at(1)));
    e.table.fold(top);
  }
  // The operand is itself an expression, minus 3, which has to be folded before FACT can see that
  // it is negative.
  std::uint32_t fact = e.table.expression_number(e.n(115, e.n(89, e.I(3))));
  ASSERT_TRUE(e.table.check(fact, &e.objects.at(1)));
  e.table.fold(fact);
  EXPECT_EQ(reports.labels(), (LINES{"Le param\xe8tre de log doit \xeatre strictement positif.",
                                     "Le param\xe8tre de sqrt doit \xeatre positif.",
                                     "Le param\xe8tre de fact doit \xeatre positif."}));
}

// At level 0 fold() answers PD_FAILED and leaves the typed node untouched, so this value means
// "not a constant" and not an error.
TEST(Folding, LevelZeroFoldsNothing) {
  Expressions e(0);
  std::uint32_t top = e.table.expression_number(sum_of_constants(e));
  ASSERT_TRUE(e.table.check(top, &e.objects.at(1)));
  EXPECT_EQ(e.table.fold(top), PD_FAILED);
  EXPECT_EQ(e.shape(top), "14(I1,I2)");
}

// The parse table lets two operands name the same node, whereas the order-0 table receives a
// separate copy for each use. Operands are written before the node that uses them, so the top node
// has the highest number.
TEST(OrderZeroTable, ConvertedNodesPrintAndSharedOperandsAreCopied) {
  Expressions e(0);
  ORDER0_REPORT_CAPTURE reports(1);
  // The operand is copied by value, but both copies name the same sum node.
  PARSE_OPERAND shared = e.n(87, e.ref("i"), e.I(2));
  std::uint32_t top = e.table.expression_number(e.n(85, shared, shared));
  ASSERT_TRUE(e.table.check_and_convert(top, &e.objects.at(1), OD_REAL, true));
  // Held by reference, so the expression converted further down shows up in it too.
  const VRL_EXPR_TAB& order0 = e.table.order0_table();
  ASSERT_EQ(order0.count(), 4u);  // two copies of the sum, the product, the conversion
  EXPECT_EQ(order0.node(1).code, 14);
  EXPECT_EQ(order0.node(2).code, 14);
  EXPECT_EQ(order0.node(3).code, 13);
  EXPECT_EQ(order0.node(4).code, 12);
  // After a successful conversion the variable serves as the number in the order-0 table; the
  // calls to text() and node() with it depend on that.
  EXPECT_EQ(top, 4u);
  // Names have become positions: object 1 is "o" and attribute 2 is i, in the order the
  // constructor added them.
  EXPECT_EQ(order0.node(1).first, VRL_OPERAND::attribute(1, 2));
  // Node 4 is the conversion to real, yet the text shows just the product: conversions leave no
  // trace when printed.
  EXPECT_EQ(order0.text(4), "((i(o) + 2) * (i(o) + 2))");
  std::uint32_t global = e.table.expression_number(e.n(106, e.ref("g")));
  ASSERT_TRUE(e.table.check_and_convert(global, &e.objects.at(1), OD_REAL, true));
  EXPECT_EQ(order0.text(global), "SIN(g(GLOBAL))");
  EXPECT_EQ(reports.labels(), LINES{});
}

// The limit is sized for the stack frames of the program as built for use; a sanitized build's
// frames at -O1 are several times larger, so there only the refusal is checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool WALKS_AT_THE_LIMIT = false;
#else
// An ordinary constant tested by a plain if, so the code at the limit is compiled in both builds
// and merely skipped in one.
constexpr bool WALKS_AT_THE_LIMIT = true;
#endif

// Folding is on, so typing, folding and conversion all have to walk the full depth.
TEST(Depth, DeepExpressionsAreRefusedWhereTheyAreBuiltAndTheLimitFits) {
  Expressions e(1);
  ORDER0_REPORT_CAPTURE reports(2);
  // A chain at the limit types, folds and converts without exhausting the stack.
  PARSE_OPERAND chain = e.I(1);
  // Each round puts the previous chain in the first operand and adds one level. The attribute i
  // has no constant value, so folding can't shorten the chain.
  for (std::uint32_t k = 0; k < MAX_EXPRESSION_DEPTH; ++k) chain = e.n(87, chain, e.ref("i"));
  std::uint32_t top = e.table.expression_number(chain);
  EXPECT_EQ(e.table.node(top).depth, MAX_EXPRESSION_DEPTH);
  if (WALKS_AT_THE_LIMIT) {
    ASSERT_TRUE(e.table.check_and_convert(top, &e.objects.at(1), OD_REAL, true));
    EXPECT_EQ(reports.labels(), LINES{});
    // The worst case for the walks: every level converts its operand (NINT of an integer).
    PARSE_OPERAND rounded = e.ref("i");
    // NINT of an integer is typed as 34(12(...)), so each level also gains a conversion node and
    // the typed tree is about twice as deep as the one built.
    for (std::uint32_t k = 0; k < MAX_EXPRESSION_DEPTH; ++k) rounded = e.n(117, rounded);
    std::uint32_t rounded_top = e.table.expression_number(rounded);
    ASSERT_TRUE(e.table.check_and_convert(rounded_top, &e.objects.at(1), OD_INTEGER, true));
    EXPECT_EQ(e.table.order0_table().node(rounded_top).code, 34);
  }
  // One level more is reported once, however deep it goes, and never typed.
  PARSE_OPERAND deeper = e.n(87, chain, e.I(1));
  // This goes two levels past the limit, yet one message is expected: the first excess is reported
  // and the next level adds nothing.
  deeper = e.n(87, deeper, e.I(1));
  std::uint32_t refused = e.table.expression_number(deeper);
  EXPECT_FALSE(e.table.check(refused, &e.objects.at(1)));
  // The 10000 in the text is the value of MAX_EXPRESSION_DEPTH and has to be changed along with
  // it.
  EXPECT_EQ(reports.labels(), (LINES{"Expression nested too deeply: more than 10000 levels."}));
}

}  // namespace
