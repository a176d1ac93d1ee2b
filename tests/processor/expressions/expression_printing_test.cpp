// expression_printing_test.cpp: the Varlan text of expressions in French and English,
// number texts and the folding of long clauses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "report_capture.h"
#include "utils/symbol_pool.h"

namespace {

// Checks how expression nodes become Varlan text. The helpers build nodes in `table` through the
// operators, with names interned in `pool`, and `text` prints a node for comparison with the
// expected string. The language comes from the REPORT_CAPTURE alive at the time, and parameters
// and "NM" names are resolved through the shared binding context, which is why TearDown clears it.
// Folding is tested first on bare strings, then on a whole clause with its keyword and prefix.
class Printing : public testing::Test {
 protected:
  void SetUp() override { init_keyword_key_tables(); }
  void TearDown() override { binding_context().clear(); }

  // The node holds the symbol number of the text and, as its second word, the qualifier's node
  // number; 0 means no qualifier. "flow" qualified by the object P1 prints as "flow OF P1".
  NODE_NUMBER name(const VRL1_OPERATOR& op, const char* text, NODE_NUMBER qualifier = 0) {
    return op.make_node(table, pool.intern(text), qualifier);
  }
  NODE_NUMBER var(const char* text) { return name(OP_VARIABLE_ACCESS, text); }
  NODE_NUMBER real(double value) { return OP_REAL_ACCESS.make_real_node(table, value); }
  // The value is stored as an unsigned word and read back as signed when printed, so -7 still
  // prints as "-7".
  NODE_NUMBER integer(std::int32_t value) {
    return OP_INTEGER_ACCESS.make_word_node(table, static_cast<std::uint32_t>(value));
  }
  NODE_NUMBER two(const VOP_WITH_TWO_EXPRS& op, NODE_NUMBER left, NODE_NUMBER right) {
    return op.make_node(table, left, right);
  }
  NODE_NUMBER one(const VOP_WITH_ONE_EXPR& op, NODE_NUMBER operand) { return op.make_node(table, operand); }
  // `top` tells whether the node is the outermost one: with 1 a sum prints as "a + (b * c)", with
  // 0 it keeps its own parentheses, "(a + (b * c))".
  std::string text(NODE_NUMBER node, int top = 1) { return expression_text(table, node, pool, top); }

  SYMBOL_POOL pool;
  VRL1_EXPRESSION_TAB table;
};

TEST_F(Printing, FormsInBothLanguages) {
  NODE_NUMBER a = var("a"), b = var("b"), c = var("c"), x = var("x");
  NODE_NUMBER sum = two(OP_GEN_PLUS, a, two(OP_GEN_MUL, b, c));
  // The separators nest to the right, yet the actions print as one flat list, each ended by a
  // comma and a newline except the last.
  NODE_NUMBER actions =
      two(OP_ACTION_SEPARATION, two(OP_ASSIGNATION, a, integer(1)),
          two(OP_ACTION_SEPARATION, two(OP_ASSIGNATION, b, real(2.5)), one(OP_WRITE, name(OP_FORMAT, "done", 0))));
  struct CASE {
    // A callable, so that the node is made inside the loop. Nodes are interned, so the second
    // language's pass gets the same numbers again and only the words printed can differ.
    std::function<NODE_NUMBER()> node;
    int top;
    const char* french;
    const char* english;
  } cases[] = {
      {[&] { return sum; }, 1, "a + (b * c)", "a + (b * c)"},
      {[&] { return sum; }, 0, "(a + (b * c))", "(a + (b * c))"},
      {[&] { return two(OP_REAL_POWER, real(-2.5), real(3.0)); }, 1, "(-2.5) ** 3", "(-2.5) ** 3"},
      {[&] { return two(OP_REAL_POWER, real(2.5), real(3.0)); }, 1, "2.5 ** 3", "2.5 ** 3"},
      {[&] { return two(OP_REAL_POWER, one(OP_INTEGER_INTO_REAL, integer(2)), x); }, 1, "2 ** x", "2 ** x"},
      {[&] { return two(OP_REAL_POWER, one(OP_REAL_UNARY_MINUS, x), real(2)); }, 0, "((-(x)) ** 2)", "((-(x)) ** 2)"},
      {[&] { return two(OP_REAL_PLUS, x, one(OP_INTEGER_INTO_REAL, integer(2))); }, 1, "x +  2", "x +  2"},
      {[&] { return one(OP_GEN_UNARY_MINUS, x); }, 0, "-(x)", "-(x)"},
      {[&] { return actions; }, 1, "a <-- 1,\nb <-- 2.5,\nECRIRE  \"done\"", "a <-- 1,\nb <-- 2.5,\nWRITE  \"done\""},
      {[&] { return name(OP_OBJECT_ACCESS, "my pump"); }, 1, "|my pump|", "|my pump|"},
      {[&] { return name(OP_OBJECT_ACCESS, "P1"); }, 1, "P1", "P1"},
      {[&] { return name(OP_SYMBOL_ACCESS, "ON"); }, 1, "'ON'", "'ON'"},
      {[&] { return real(1e10); }, 1, "1e+10", "1e+10"},
      {[&] { return real(1e-5); }, 1, "1e-05", "1e-05"},
      {[&] { return real(1.0 / 3.0); }, 1, "0.3333333", "0.3333333"},
      {[&] { return real(0.999999999); }, 1, "1", "1"},
      {[&] { return integer(-7); }, 1, "-7", "-7"},
      {[&] { return one(OP_RAND, 0); }, 1, "RAND ", "RAND "},
      {[&] { return one(OP_REAL_SQRT, two(OP_REAL_PLUS, x, real(1))); }, 1, "SQRT(x + 1)", "SQRT(x + 1)"},
      {[&] { return one(OP_STOP, 0); }, 1, "ARRET", "STOP"},
      {[&] { return one(OP_STOP, name(OP_FORMAT, "why", 0)); }, 1, "ARRET( \"why\")", "STOP( \"why\")"},
      {[&] { return OP_BOOLEAN_ACCESS.make_bool_node(table, true); }, 1, "VRAI", "TRUE"},
      {[&] { return one(OP_BOOLEAN_NOT, two(OP_BOOLEAN_AND, a, b)); }, 0, "(NON (a ET b))", "(NOT (a AND b))"},
      {[&] { return one(OP_BOOLEAN_NOT, a); }, 1, "NON a", "NOT a"},
      {[&] { return two(OP_GEN_IF, a, two(OP_SEPARATION, integer(1), integer(2))); }, 0, "(a ?= (1, 2))",
       "(a ?= (1, 2))"},
      {[&] { return two(OP_SEPARATION, a, two(OP_SEPARATION, b, c)); }, 0, "(a, b, c)", "(a, b, c)"},
      {[&] { return name(OP_VARIABLE_ACCESS, "flow", name(OP_OBJECT_ACCESS, "P1")); }, 1, "flow DE P1", "flow OF P1"},
      {[&] { return two(OP_FOR_ALL, name(OP_ALIAS_CREATION, "p", name(OP_TYPE_ACCESS, "PUMP")), a); }, 1,
       "(POUR_TOUT p UN PUMP FAIRE a)", "(FOR_ALL p A PUMP DO a)"},
      {[&] { return name(OP_ALIAS_ACCESS, "p"); }, 1, "p", "p"},
      {[&] { return OP_ALIAS_ACCESS.make_node(table, 0, 0); }, 1, "MOI_MEME", "MYSELF"},
      {[&] { return two(OP_OF_TYPE, 0, name(OP_TYPE_ACCESS, "PUMP")); }, 1, "OBJET DE_TYPE PUMP", "OBJECT OF_CLASS PUMP"},
      {[&] { return two(OP_K_OUT_OF_N, integer(2), two(OP_SEPARATION, a, b)); }, 0, "AU_MOINS 2  (a, b)",
       "AT_LEAST 2  (a, b)"},
      {[&] { return two(OP_GEN_CARTESIAN_PRODUCT, name(OP_ALIAS_CREATION, "p", name(OP_TYPE_ACCESS, "PUMP")),
                        name(OP_ALIAS_CREATION, "v", name(OP_TYPE_ACCESS, "VALVE"))); },
       0, "p UN PUMP ET v UN VALVE", "p A PUMP AND v A VALVE"},
      {[&] { return one(OP_UNKNOWN_ACCESS, x); }, 1, "? x", "? x"},
      {[&] { return name(OP_RESOLVE_SYSTEM, "sys"); }, 1, "RESOUDRE_SYSTEME(sys)", "SOLVE_SYSTEM(sys)"},
  };
  for (int language : {1, 2}) {
    // The capture sets the language the keywords print in, and goes out of scope before the next
    // language's is built.
    REPORT_CAPTURE in(language);
    for (const CASE& c : cases) {
      NODE_NUMBER node = c.node();
      EXPECT_EQ(text(node, c.top), language == 1 ? c.french : c.english) << "node " << node;
    }
  }
}

}  // namespace

namespace {

// A break replaces the blank before the word that would pass the margin: "aaaa bbbb" takes 9 of 10
// columns, and " cccc" would reach 14. After a parenthesis nothing is removed. The indentation is
// written with a tab for each 4 columns and spaces for the rest, so 5 gives a tab and one space. A
// doubled quote does not end a string, and a quote character inside another kind of quotes opens
// nothing.
TEST(Folding, BreaksAfterBlanksAndParenthesesOutsideQuotes) {
  struct CASE {
    const char* text;
    int first_column, indentation, margin;
    const char* folded;
  } cases[] = {
      {"aaaa bbbb cccc", 0, 2, 10, "aaaa bbbb\n  cccc"},
      {"f(aaaa,bbbbbbbb)", 0, 4, 10, "f(\n\taaaa,bbbbbbbb)"},  // No opportunity: unbroken to the next.
      {"ab\ncd", 0, 5, 70, "ab\n\t cd"},                     // A newline always breaks.
      {"\t\tabc def", 0, 2, 10, "\t\tabc\n  def"},           // A tab counts 4 columns.
      {"aaaa bbbb", 5, 0, 10, "aaaa\nbbbb"},
      {"short", 0, 6, 70, "short"},
      {"", 0, 6, 70, ""},
      // Quoted names, symbols and strings are never cut, whatever their length.
      {"x OF |objet special|", 0, 2, 12, "x OF\n  |objet special|"},
      {"|a b c d e f g h i j| OR y", 0, 2, 10, "|a b c d e f g h i j|\n  OR y"},
      {"s = 'a (b) c' AND t", 0, 2, 10, "s =\n  'a (b) c'\n  AND t"},
      {"\"a \"\"b\"\" c\" d", 0, 2, 6, "\"a \"\"b\"\" c\"\n  d"},
      {"|it's a| 'b|c' x", 0, 0, 8, "|it's a|\n'b|c' x"},
  };
  for (const CASE& c : cases) {
    std::ostringstream out;
    // `first_column` is the space already used on the first line: starting at 5, "aaaa bbbb" would
    // end at column 14, past the margin of 10, so it breaks.
    write_folded(out, c.text, c.first_column, c.indentation, c.margin);
    EXPECT_EQ(out.str(), c.folded) << c.text;
  }
}

TEST_F(Printing, ClausesFoldAtTheGivenWidthUnderTheirPrefix) {
  REPORT_CAPTURE english(2);
  NODE_NUMBER condition = var("pressure_of_the_primary_circuit");
  // Each round wraps the previous condition as the left operand, so the parentheses pile up at the
  // start of the text.
  for (const char* name : {"temperature_of_the_primary_circuit", "flow_in_the_secondary_loop", "level"})
    condition = two(OP_BOOLEAN_OR, condition, two(OP_GEN_GREATER, var(name), integer(10)));
  std::uint32_t keyword = SYMBOL_ID("INST_op_name_condition").id;
  std::ostringstream out;
  // Columns include the prefix, its tab counting 4. The first line stands at 45 after "OR (", and
  // the 34 characters of the next name would bring it to 79, past 70. Continuation lines repeat
  // the tab and add two spaces.
  print_keyword_expression(out, pool, table, condition, 70, "\t", keyword, " ");
  EXPECT_EQ(out.str(),
            "\tIF ((pressure_of_the_primary_circuit OR (\n"
            "\t  temperature_of_the_primary_circuit > 10)) OR (\n"
            "\t  flow_in_the_secondary_loop > 10)) OR (level > 10)");

  // The setting is global and must be put back to 1, or later clauses would print unfolded. The
  // check comes after the restoration, so its failure cannot prevent it.
  set_expression_folding(0);
  std::ostringstream flat;
  print_keyword_expression(flat, pool, table, condition, 70, "\t", keyword, " ");
  set_expression_folding(1);
  EXPECT_EQ(flat.str(), std::string("\tIF ") + text(condition));
}

// The display form keeps 7 significant digits, so 0.999999999 shows as "1". The exact form has the
// digits needed to read the same value back, and adds ".0" where the text would otherwise read as
// an integer. Infinity is written as 1e+999, too large for a double, so it reads back as infinity.
TEST_F(Printing, RealsReadBackExactlyInWrittenTexts) {
  struct CASE {
    double value;
    const char* display;
    const char* exact;
  } cases[] = {
      {0.999999999, "1", "0.999999999"}, {1.0 / 3.0, "0.3333333", "0.3333333333333333"},
      {1e10, "1e+10", "1e+10"},           {1e-5, "1e-05", "1e-05"},
      {2.5, "2.5", "2.5"},                 {3.0, "3", "3.0"},
      {-0.0, "-0", "-0.0"},                {1e100, "1e+100", "1e+100"},
      {123456789.0, "1.234568e+08", "123456789.0"},
      {HUGE_VAL, "inf", "1e+999"},         {-HUGE_VAL, "-inf", "-1e+999"},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(real_display_text(c.value), c.display);
    EXPECT_EQ(real_exact_text(c.value), c.exact);
    NODE_NUMBER node = real(c.value);
    EXPECT_EQ(text(node), c.display);
    {
      // Exact printing lasts as long as this object. The node itself is unchanged, so the same
      // number prints in display form again once the block closes.
      EXACT_REAL_PRINTING exact;
      EXPECT_EQ(text(node), c.exact);
    }
    EXPECT_EQ(text(node), c.display);
  }
}

TEST_F(Printing, ParametersAndInstanceNamesFollowTheBindingContext) {
  REPORT_CAPTURE french(1);
  // The node stores only the entry number; what is bound there is looked up at printing. So
  // parameter(16) prints nothing now and "NM_failure" once the failure is bound.
  auto parameter = [&](std::uint32_t entry) { return OP_PARAM_ACCESS.make_word_node(table, entry); };
  // Unbound entries have texts of their own: true for 0, zero for 5, nothing for 16.
  EXPECT_EQ(text(parameter(0)), "VRAI");
  EXPECT_EQ(text(parameter(5)), "0");
  EXPECT_EQ(text(parameter(16)), "");

  NODE_NUMBER failure = var("NM_failure");
  binding_context().bind(BINDING_CONTEXT::FAILURE, failure);
  binding_context().bind(2, real(1e-4));
  binding_context().set_nm_name(pool.intern("P1"));
  // A bound expression prints with "NM" suspended.
  EXPECT_EQ(text(parameter(16)), "NM_failure");
  // The model's own variables print under their names for the failure, as they are declared.
  EXPECT_EQ(text(two(OP_GEN_MUL, parameter(2), var("t")), 1), "0.0001 * tP1");
  // This name contains "NM", which is replaced in place, whereas "t" above had none and got "P1"
  // appended.
  EXPECT_EQ(text(var("asked_NM")), "asked_P1");
  // Printing a bound expression puts the "NM" name aside for a while; it must be back afterwards,
  // or the names printed next would lose their instance.
  EXPECT_EQ(binding_context().nm_name(), pool.intern("P1"));
  // Alias declarations print their instance name.
  EXPECT_EQ(text(name(OP_ALIAS_CREATION, "v_NM", name(OP_TYPE_ACCESS, "VALVE"))), "v_P1 UN VALVE");
  // A name that needs quoting puts bars around the whole alias, not just the part inserted.
  binding_context().set_nm_name(pool.intern("my pump"));
  EXPECT_EQ(text(name(OP_ALIAS_CREATION, "v_NM", name(OP_TYPE_ACCESS, "VALVE"))), "|v_my pump| UN VALVE");
  // With no symbol the alias prints as the keyword for the object itself, and with no type nothing
  // follows the article.
  EXPECT_EQ(text(OP_ALIAS_CREATION.make_node(table, 0, 0)), "MOI_MEME UN ");

  std::string bound;
  // -1 stands for an unlimited cardinality and prints as a word in the current language. The text
  // replaces what the string held: the second call leaves "12", not "INFINI12".
  cardinality_text(bound, -1);
  EXPECT_EQ(bound, "INFINI");
  cardinality_text(bound, 12);
  EXPECT_EQ(bound, "12");
}

}  // namespace
