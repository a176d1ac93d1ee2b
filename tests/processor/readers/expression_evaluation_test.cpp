// expression_evaluation_test.cpp: expressions read from text, verified and evaluated for
// one object as a request evaluates them: known values, residual expressions, the
// absorbing and neutral constants, the arithmetic refusals with their messages, and the
// linear coefficients of an equation formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/operators.h"
#include "loaded_model.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// A pump with constants (k, design constant c, design constants u and v that depend on
// each other) and attributes that are never known
// before the simulation (x, y reals, n integer, b, d, e booleans).
const char* const PUMP_KB =
    "TYPE Pompe ;\n"
    "  CONSTANTE\n"
    "    k DOMAINE ENTIER PAR_DEFAUT 3 ;\n"
    "    c DOMAINE REEL ROLE CONCEPTION PAR_DEFAUT 2.5 ;\n"
    "    u DOMAINE ENTIER ROLE CONCEPTION PAR_DEFAUT v + 1 ;\n"
    "    v DOMAINE ENTIER ROLE CONCEPTION PAR_DEFAUT u + 1 ;\n"
    "  ATTRIBUT\n"
    "    x DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
    "    y DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
    "    n DOMAINE ENTIER PAR_DEFAUT 0 ;\n"
    "    b DOMAINE BOOLEEN PAR_DEFAUT FAUX ;\n"
    "    d DOMAINE BOOLEEN PAR_DEFAUT FAUX ;\n"
    "    e DOMAINE BOOLEEN PAR_DEFAUT FAUX ;\n"
    "OBJET_SYSTEME p1 EST_UN Pompe ;\n";

// Fixture holding one loaded PUMP_KB model that the tests of a suite share. The expression table
// belongs to that model, so nodes built by one test are still there for the next, and a test that
// counts nodes has to compare with a count it took itself.
class Evaluation : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    kb = new LOADED_MODEL(PUMP_KB);
    // Gives p1 the values of its constants, which the table cases for k and c read back as 3 and
    // 2.5. It runs before any REPORT_CAPTURE of a test exists, so whatever is reported here is not
    // among the messages a case expects. A null p1 is passed over, because SetUp reports it.
    if (VRL1_OBJECT* p1 = kb->object("p1")) kb->instantiate_values(*p1);
  }
  static void TearDownTestSuite() {
    delete kb;
    kb = nullptr;
  }
  // Fatal assertions in SetUp keep the test body from running, which is why evaluate and the
  // bodies below dereference the p1 pointer without testing it.
  void SetUp() override {
    ASSERT_TRUE(kb->verified);
    ASSERT_NE(kb->object("p1"), nullptr);
  }
  std::string evaluate(const char* text) { return kb->evaluate(text, *kb->object("p1")); }

  // Static because the suite set-up runs before any fixture object exists. Each instantiation of
  // EvaluationTable is a suite of its own, so the model is loaded and deleted once for each of
  // them through this same pointer, one suite after the other.
  static LOADED_MODEL* kb;
};
LOADED_MODEL* Evaluation::kb = nullptr;

// The tables fill this aggregate by position, so the order of the fields must not change without
// them.
struct CASE {
  // GoogleTest takes it as the parameter name: letters, digits and underscores, unique within one
  // table.
  const char* name;      ///< Test name.
  const char* text;      ///< Expression as read (French).
  const char* result;    ///< Its value or residual, printed in French.
  // Compared as a whole, in number and order; an empty list requires that nothing is reported.
  LINES messages;        ///< French messages reported meanwhile.
};

class EvaluationTable : public Evaluation, public testing::WithParamInterface<CASE> {};

TEST_P(EvaluationTable, ValueResidualAndMessages) {
  // The capture must exist before the evaluation, and its labels are read after it, so that the
  // messages of this one case and no others are compared. The argument chooses the language: 1 for
  // French here, 2 for English in RefusalsInEnglish.
  REPORT_CAPTURE capture(1);
  EXPECT_EQ(evaluate(GetParam().text), GetParam().result) << GetParam().text;
  EXPECT_EQ(capture.labels(), GetParam().messages) << GetParam().text;
}

// Absorbing and neutral constants: a known operand that absorbs gives the value, a
// neutral one leaves the other operand.
const CASE ABSORBING_AND_NEUTRAL[] = {
    {"RealTimesZero", "x * 0", "0", {}},
    {"ZeroTimesReal", "0 * x", "0", {}},
    {"IntegerTimesZero", "n * 0", "0", {}},
    {"RealPlusZero", "x + 0.0", "x DE p1", {}},
    {"ZeroPlusInteger", "0 + n", "n DE p1", {}},
    {"RealMinusZero", "x - 0.0", "x DE p1", {}},
    {"ZeroMinusReal", "0.0 - x", "-(x DE p1)", {}},
    {"OneTimesReal", "1.0 * x", "x DE p1", {}},
    {"RealOverOne", "x / 1.0", "x DE p1", {}},
    {"OneOverReal", "1.0 / x", "1 / x DE p1", {}},
    {"ZeroOverReal", "0.0 / x", "0", {}},
    {"TrueOr", "VRAI OU b", "VRAI", {}},
    {"OrTrue", "b OU VRAI", "VRAI", {}},
    {"FalseAnd", "FAUX ET b", "FAUX", {}},
    {"AndTrue", "b ET VRAI", "b DE p1", {}},
    {"OrFalse", "b OU FAUX", "b DE p1", {}},
    {"ZeroModulo", "0 % n", "0", {}},
    {"OnePower", "1.0 ** x", "1", {}},
    {"PowerZero", "x ** 0.0", "1", {}},
    {"PowerOne", "x ** 1.0", "x DE p1", {}},
    {"ZeroPowerStays", "0.0 ** x", "0 ** x DE p1", {}},
};
// The neutral constant works only on the side where it is neutral: x / 1.0 becomes x but 1.0 / x
// stays, and 0.0 - x turns into a negation. 0.0 ** x cannot be absorbed, because its result
// depends on x: the other tables expect 1 for the exponent 0.0 and a refusal for -1.0.
INSTANTIATE_TEST_SUITE_P(Constants, EvaluationTable, testing::ValuesIn(ABSORBING_AND_NEUTRAL),
                         [](const auto& info) { return std::string(info.param.name); });

// Known values, constants of the object, and the rulings every evaluator shares.
const CASE VALUES[] = {
    {"IntegerSum", "1 + 2 * 3", "7", {}},
    {"RealQuotient", "7 / 2", "3.5", {}},
    {"ModuloSignOfLeft", "7 % -2", "1", {}},
    {"NegativeModulo", "-7 % 2", "-1", {}},
    {"WrappedSum", "2147483647 + 1", "-2147483648", {}},
    {"ConstantOfTheObject", "k + 1", "4", {}},
    {"DesignConstant", "c * 2", "5", {}},
    {"Fact0", "FACT(0)", "1", {}},
    {"Fact1", "FACT(1)", "1", {}},
    {"Fact2", "FACT(2)", "2", {}},
    {"Fact5", "FACT(5)", "120", {}},
    {"LnFact3IsLn6", "LFACT(3) = LN(6.0)", "VRAI", {}},
    {"NintHalfUp", "NINT(2.5)", "3", {}},
    {"NintHalfDown", "NINT(-2.5)", "-3", {}},
    {"NintNegative", "NINT(-1.7)", "-2", {}},
    {"CeilNegativeHalf", "CEIL(-0.5)", "0", {}},
    {"FloorNegativeHalf", "FLOOR(-0.5)", "-1", {}},
    {"ZeroPowerZero", "0.0 ** 0.0", "1", {}},
    {"NegativeBaseWholePower", "(-8.0) ** 3.0", "-512", {}},
    {"ExactRealEquality", "1.0 = 0.9999999", "FAUX", {}},
    {"MinTypedReal", "MIN(3, 2.5)", "2.5", {}},
    {"MaxOfConstants", "MAX(k, 2, c)", "3", {}},
    {"ChoiceSelects", "2 ?= (1.5, 2.5, 3.5)", "2.5", {}},
    {"ChoiceZeroTakesLast", "0 ?= (1, 2, 3)", "3", {}},
    {"ChoiceBeyondTakesLast", "5 ?= (1, 2, 3)", "3", {}},
    {"NegativeChoiceTakesLast", "(-1) ?= (1, 2, 3)", "3", {}},
    {"MaxKeepsTheFirstOfEqualValues", "MAX(0.0, -0.0)", "0", {}},
    {"MaxKeepsTheFirstOfEqualValuesBis", "MAX(-0.0, 0.0)", "-0", {}},
    {"BooleanChoice", "FAUX ?= (1, 2)", "2", {}},
    {"AtLeastReached", "AU_MOINS 1 PARMI (b, VRAI)", "VRAI", {}},
    {"AtLeastZero", "AU_MOINS 0 PARMI (b, d)", "VRAI", {}},
    {"AtLeastOutOfReach", "AU_MOINS 2 PARMI (FAUX, FAUX, d)", "FAUX", {}},
    {"SymbolComparison", "'a' = 'a'", "VRAI", {}},
    {"ObjectComparison", "p1 = p1", "VRAI", {}},
};
// Choices count from 1 and fall back to the last value: 2 picks 2.5 out of (1.5, 2.5, 3.5), while
// 0, 5 and -1 all give the third of three. NINT rounds halves away from zero, 2.5 to 3 and -2.5 to
// -3. In AtLeastOutOfReach only d could still be true, so 2 cannot be reached and the answer is
// FAUX without knowing d.
INSTANTIATE_TEST_SUITE_P(Values, EvaluationTable, testing::ValuesIn(VALUES),
                         [](const auto& info) { return std::string(info.param.name); });

// What stays unknown: the parts known are replaced by their constants.
const CASE RESIDUALS[] = {
    {"SumWithKnownPart", "x + 2 * 3", "x DE p1 + 6", {}},
    {"UnaryMinus", "-(x + k)", "-(x DE p1 + 3)", {}},
    {"ConversionKept", "n + k", "n DE p1 + 3", {}},
    {"NotOfUnknown", "NON (b ET VRAI)", "NON b DE p1", {}},
    {"MaxOfSome", "MAX(x, 2 + 1, 1)", "MAX(x DE p1, 3, 1)", {}},
    {"ChoiceUnknown", "n ?= (1 + 1, 2)", "n DE p1 ?= (2, 2)", {}},
    {"AtLeastOneMore", "AU_MOINS 2 PARMI (VRAI, b, d)", "b DE p1 OU d DE p1", {}},
    {"AtLeastAll", "AU_MOINS 2 PARMI (FAUX, b, d)", "b DE p1 ET d DE p1", {}},
    {"AtLeastSome", "AU_MOINS 2 PARMI (b, d, e)", "(AU_MOINS 2 PARMI (b DE p1, d DE p1, e DE p1))", {}},
    {"AtLeastUnknownCount", "AU_MOINS n PARMI (VRAI, b)", "(AU_MOINS n DE p1 PARMI (VRAI, b DE p1))", {}},
    {"IntegralOfConstant", "INTEGRALE(2 * 3)", "INTEGRALE(6)", {}},
    {"StateTimeOfUnknown", "TEMPS_DE_SEJOUR(b ET VRAI)", "TEMPS_DE_SEJOUR(b DE p1)", {}},
    {"RandStays", "RAND + 1.0", "RAND  + 1", {}},
    {"ComparisonOfUnknown", "x < 1 + 1", "x DE p1 < 2", {}},
    {"ConstantsInALoop", "u * 2", "u DE p1 * 2", {"Boucle dans l'evaluation des variables suivantes : u <- v <- u"}},
};
// A vote first uses up its known conditions. With 2 wanted among (VRAI, b, d), one is already
// counted and one of b, d must follow, hence OU; among (FAUX, b, d) both remaining ones are
// needed, hence ET; 2 among three unknowns has no shorter form and stays a vote. When the count
// itself is unknown, even the known VRAI is kept. A constant caught in a loop is reported and then
// treated as unknown.
INSTANTIATE_TEST_SUITE_P(Residuals, EvaluationTable, testing::ValuesIn(RESIDUALS),
                         [](const auto& info) { return std::string(info.param.name); });

// Every refused computation is reported with the expression (the operand for the
// functions) and leaves it unevaluated.
const CASE REFUSALS[] = {
    {"RealDivisionByZero", "x / 0", "x DE p1 /  0", {"Division par zero dans l'expression x DE p1 /  0"}},
    {"KnownDivisionByZero", "1.0 / 0.0", "1 / 0", {"Division par zero dans l'expression 1 / 0"}},
    {"ModuloByZero", "n % 0", "n DE p1 % 0", {"Division par zero dans l'expression n DE p1 % 0"}},
    {"ModuloOverflow", "(-2147483647 - 1) % -1", "(-(2147483647) - 1) % -(1)",
     {"Dépassement de la capacité des entiers dans l'expression (-(2147483647) - 1) % -(1)"}},
    {"ZeroPowerNegative", "0.0 ** -1.0", "0 ** -(1)", {"Division par zero dans l'expression 0 ** -(1)"}},
    {"NegativeBaseFractionalPower", "(-8.0) ** (1.0 / 3)", "(-(8)) ** (1 /  3)",
     {"Division par zero dans l'expression (-(8)) ** (1 /  3)"}},
    {"NegativeSquareRoot", "SQRT(-1.0)", "SQRT(-(1))", {"Racine d'une valeur négative dans l'expression -(1)"}},
    {"LogarithmOfZero", "LN(0.0)", "LN(0)", {"Logarithme d'une valeur négative dans l'expression 0"}},
    {"DecimalLogarithmOfNegative", "LOG(-2.0)", "LOG(-(2))", {"Logarithme d'une valeur négative dans l'expression -(2)"}},
    {"NegativeFactorial", "FACT(-1)", "FACT(-(1))", {"Factorielle d'une valeur négative dans l'expression -(1)"}},
    {"NintOutOfRange", "NINT(1.0E10)", "NINT(1e+10)",
     {"Dépassement de la capacité des entiers dans l'expression 1e+10"}},
    {"CeilOutOfRange", "CEIL(-3.0E9)", "CEIL(-(3e+09))",
     {"Dépassement de la capacité des entiers dans l'expression -(3e+09)"}},
    {"ExpOverflow", "EXP(1000.0)", "EXP(1000)", {"Dépassement de la capacité des réels dans l'expression 1000"}},
    {"ProductOverflow", "1.0E300 * 1.0E300", "1e+300 * 1e+300",
     {"Dépassement de la capacité des réels dans l'expression 1e+300 * 1e+300"}},
};
// The integer limits are those of 32 bits. -2147483647 - 1 gives the smallest integer, whose
// quotient by -1 would be 2147483648, one too many, so the modulo is refused, whereas an integer
// sum that overflows wraps in the table of values. A zero divisor is refused even when the left
// operand is unknown. The double space, as in "/  0", is part of the printed text where an integer
// divides a real, and the comparison is exact.
INSTANTIATE_TEST_SUITE_P(Refusals, EvaluationTable, testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

// One capture spans the six evaluations, so the labels also check that each refusal reports
// exactly once and in the order of the texts. The returned residuals are ignored here, since the
// French table already checks them.
TEST_F(Evaluation, RefusalsInEnglish) {
  REPORT_CAPTURE capture(2);
  const char* texts[] = {"x / 0", "(-2147483647 - 1) % -1", "SQRT(-1.0)", "LN(0.0)", "FACT(-1)", "EXP(1000.0)"};
  for (const char* text : texts) evaluate(text);
  EXPECT_EQ(capture.labels(), (LINES{"Division by zero in the expression x OF p1 /  0.",
                                     "Integer overflow in the expression (-(2147483647) - 1) % -(1).",
                                     "Square root of a negative value in the expression -(1).",
                                     "Logarithm of a negative value in the expression 0.",
                                     "Factorial of a negative value in the expression -(1).",
                                     "Real overflow in the expression 1000."}));
}

TEST_F(Evaluation, WithoutEvaluateFlagConstantsStayAndNothingIsBuilt) {
  REPORT_CAPTURE capture(1);
  VRL1_OBJECT& p1 = *kb->object("p1");
  // The second argument is the evaluate flag. With false, k is not replaced by its value, although
  // p1 has one.
  VRL0_INST_ENVIRONNEMENT env(kb->model, false);
  env.set_current_object(&p1);
  VRL1_EXPRESSION_TAB& table = kb->model.expressions;
  const NODE_NUMBER k = table.variable_access_index(kb->model.names.find("k"), p1.name);
  const NODE_NUMBER c = table.variable_access_index(kb->model.names.find("c"), p1.name);
  std::int32_t integer = 0;
  double real = 0.0;
  NODE_NUMBER residual = 0;
  EXPECT_FALSE(table.node(k).evaluate_integer(env, integer, residual));  // a constant needs the flag
  EXPECT_TRUE(table.node(c).evaluate_real(env, real, residual));          // a design constant does not
  EXPECT_DOUBLE_EQ(real, 2.5);
  // The sum x + c is built before the nodes are counted, otherwise its own nodes would be taken
  // for a residual.
  const NODE_NUMBER sum = OP_REAL_PLUS.make_node(table, table.variable_access_index(kb->model.names.find("x"), p1.name), c);
  const std::uint32_t before = table.count();
  // Cleared because the two calls above were given the same variable; the check for 0 must concern
  // the sum alone.
  residual = 0;
  EXPECT_FALSE(table.node(sum).evaluate_real(env, real, residual));
  EXPECT_EQ(residual, 0u);
  EXPECT_EQ(table.count(), before);  // no residual is built
}

// An expansion over many objects nests its terms to the left as deep as they are many:
// evaluating them costs no stack per term.
TEST_F(Evaluation, DeepChainsOfExpandedTermsAreEvaluated) {
  REPORT_CAPTURE capture(1);
  VRL1_EXPRESSION_TAB& table = kb->model.expressions;
  VRL0_INST_ENVIRONNEMENT env(kb->model, true);
  env.set_current_object(kb->object("p1"));
  constexpr int TERMS = 50000;
  // Each chain starts with a term of its own, so the TERMS - 1 turns of the loop bring it to
  // exactly TERMS terms.
  NODE_NUMBER sum = CN_INT1, any = CN_FALSE, list = CN_FALSE;
  for (int k = 1; k < TERMS; ++k) {
    sum = OP_INTEGER_PLUS.make_node(table, sum, CN_INT1);
    any = OP_BOOLEAN_OR.make_node(table, any, CN_FALSE);
    // Odd turns add TRUE: 25000 of them between 1 and 49999. The other 25000 terms, the starting
    // one included, are FALSE.
    list = OP_BOOL_SEPARATION.make_node(table, list, k % 2 ? CN_TRUE : CN_FALSE);
  }
  // reduce_to_value overwrites the number it is given, so it works on a copy.
  NODE_NUMBER value = sum;
  ASSERT_TRUE(reduce_to_value(env, value));
  EXPECT_EQ(std::string(expression_text(table, value, kb->model.names, 1)), std::to_string(TERMS));
  // With no TRUE to absorb the rest, the value depends on every term of the chain.
  value = any;
  ASSERT_TRUE(reduce_to_value(env, value));
  EXPECT_EQ(value, NODE_NUMBER(CN_FALSE));
  // The count asked for, 25000, equals the number of TRUE conditions, so losing a single one of
  // them would change the answer.
  value = OP_WITHIN.make_node(table, OP_INTEGER_ACCESS.make_word_node(table, TERMS / 2), list);
  ASSERT_TRUE(reduce_to_value(env, value));
  EXPECT_EQ(value, NODE_NUMBER(CN_TRUE));
  EXPECT_EQ(capture.labels(), LINES{});
}

// The terms of 2 * ?x + 3 * ?y = 10: the constant term first, then one per unknown.
TEST_F(Evaluation, LinearCoefficientsOfAnEquationFormula) {
  REPORT_CAPTURE capture(1);
  VRL1_OBJECT& p1 = *kb->object("p1");
  VRL1_MODEL& model = kb->model;
  NODE_NUMBER formula = model.expressions.parse_text("2 * ?x + 3 * ?y = 10", model.names, 2);
  ASSERT_NE(formula, 0u);
  // The formula goes through verification, then instantiation, then the extraction of
  // coefficients, and each step works on the node the previous one produced. Both verify and
  // instantiate return a number of errors, 0 being success.
  VRL1_VERIF_ENVIRONNEMENT check(model);
  check.set_current_object(&p1);
  check.strictness = 1;
  NODE_NUMBER verified = 0;
  ASSERT_EQ(model.expressions.node(formula).verify(check, verified), 0);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  env.set_current_object(&p1);
  // The empty entry put in first takes the constant term. Instantiation then appends one entry for
  // ?x and one for ?y, which makes the three counted below before any coefficient is computed.
  env.unknowns().append(VRL0_UNKNOWN());
  NODE_NUMBER instantiated = 0;
  ASSERT_EQ(model.expressions.node(verified).instantiate(env, instantiated), 0);
  ASSERT_EQ(env.unknowns().count(), 3u);
  EXPECT_EQ(model.expressions.node(instantiated).linear_coefficients(env, true), 0);
  LINES terms;
  // The list of unknowns is numbered from 1.
  for (unsigned int k = 1; k <= env.unknowns().count(); ++k) {
    NODE_NUMBER coefficient = env.unknowns().at(k)->coefficient;
    ASSERT_NE(coefficient, 0u);
    // The coefficient may still be an unreduced expression; reducing it lets the text show a plain
    // number.
    reduce_to_value(env, coefficient);
    const NODE_NUMBER unknown = env.unknowns().at(k)->unknown;
    // The entry of the constant term has no unknown node, and is shown as a factor 1.
    const std::string unknown_text = unknown ? expression_text(model.expressions, unknown, model.names, 1) : "1";
    terms.push_back(unknown_text + " : " + expression_text(model.expressions, coefficient, model.names, 1));
  }
  // The constant is -10 because the right side is moved to the left: 2 * ?x + 3 * ?y - 10 = 0.
  EXPECT_EQ(terms, (LINES{"1 : -10", "? x DE p1 : 2", "? y DE p1 : 3"}));
  EXPECT_EQ(capture.labels(), LINES{});
}

}  // namespace
