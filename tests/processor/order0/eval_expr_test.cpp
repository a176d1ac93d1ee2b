// eval_expr_test.cpp: the value vector and the evaluator of order-0 expressions, on models
// read from order-0 text: every operation code with typical and refused operands, lists and
// choices, initialisation on first use, the layout, copies of states and their changes.
#include "order0/eval_expr.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <string>
#include <vector>

#include "order0/kiss_rng.h"
#include "order0_text_model.h"
#include "order0/order0_globals.h"
#include "processor/report_capture.h"
#include "processor/test_names.h"
#include "broken_invariants.h"

namespace {

using LINES = std::vector<std::string>;

// One row of the evaluator table. The row runs with references unresolved and resolved, and both
// runs must give the same value and messages. The name becomes part of the test's name, so it must
// differ from those of the other rows.
struct VALUE_CASE {
  const char* name;
  const char* expression;  ///< Order-0 text (French keywords).
  const char* domain;      ///< BOOLEEN, ENTIER, REEL or a symbol list.
  double value;            ///< Expected value (booleans 1 or 0, symbols unused).
  LINES messages;          ///< French messages of the order-0 reporter meanwhile.
};

/// Evaluates attribute a of a one-object model holding `expression` (not folded).
struct EVALUATED {
  VRL_OPERAND value;
  LINES messages;
  // Gathered so that TheTableCoversEveryTypedCode can tell which codes the rows reach.
  std::set<int> codes;  ///< Operation codes of the model's nodes.
};

// Makes the expression the initial value of attribute a, next to b = true, n = 3 and x = 2.5, and
// then reads a. Reading it for the first time evaluates the expression. The parentheses keep it
// together in front of DOMAINE.
EVALUATED evaluate_text(const VALUE_CASE& c, bool resolved) {
  const std::string text = std::string("OBJET o ;\nATTRIBUT\n b = VRAI DOMAINE BOOLEEN ;\n n = 3 DOMAINE ENTIER ;\n"
                                       " x = 2.5 DOMAINE REEL ;\n a = (") +
                           c.expression + ") DOMAINE " + c.domain + " ;\n";
  ORDER0_TEXT_MODEL model(text);
  EXPECT_TRUE(model.read && model.laid_out) << text;
  EVALUATED result;
  // A text that was not read has no attributes to ask for; the failure is already recorded, and an
  // empty result goes back.
  if (!model.read) return result;
  // Attribute a is left out of the values computed here, so its first evaluation, with its
  // messages, falls under the capture below.
  if (resolved) {
    // As a completed model: the other values computed first, then the references resolved.
    for (const char* name : {"b", "n", "x"}) model.value("o", name);
    model.table.resolve(true);
  }
  // Starts after reading and layout, so the messages collected come from evaluating a and not from
  // building the model.
  ORDER0_REPORT_CAPTURE capture(1);
  result.value = model.value("o", "a");
  result.messages = capture.labels();
  // Nodes are numbered from 1. This takes in the nodes of b, n and x as well as those of a.
  for (std::uint32_t k = 1; k <= model.table.count(); ++k) result.codes.insert(model.table.node(k).code);
  return result;
}

// Brings a result to the one type the table holds: true becomes 1.0, an integer is widened, and a
// value of a domain other than BOOLEEN or ENTIER is read as a real.
double as_number(const VRL_OPERAND& value, const char* domain) {
  const std::string d = domain;
  if (d == "BOOLEEN") return value.boolean() ? 1.0 : 0.0;
  if (d == "ENTIER") return value.integer();
  return value.real();
}

class EvaluatorTable : public ::testing::TestWithParam<VALUE_CASE> {};

TEST_P(EvaluatorTable, ValueAndMessagesResolvedOrNot) {
  const VALUE_CASE& c = GetParam();
  for (const bool resolved : {false, true}) {
    const EVALUATED result = evaluate_text(c, resolved);
    // The comparison is exact, without a tolerance, so an expected value must be the very double
    // the evaluator yields, as 1.791759469228055 for ln 6.
    EXPECT_EQ(as_number(result.value, c.domain), c.value) << c.expression << (resolved ? " resolved" : "");
    EXPECT_EQ(result.messages, c.messages) << c.expression;
  }
}

// These lists are defined above the table because it copies them during static initialisation,
// which runs from top to bottom within a file.
const LINES NONE;
// Accented letters are written as single Latin-1 bytes, \xe9 being e acute. A hexadecimal escape
// takes in every hexadecimal digit behind it, so a text with such a letter next, as f after \xe9,
// has to be split into two literals.
const LINES ZERO_DIVIDE = {"Division par z\xe9ro."};
const LINES POW_ERROR = {"Erreur sur les param\xe8tres de **."};
const LINES FACT_ERROR = {"Le param\xe8tre de fact doit \xeatre positif."};
const LINES LOG_ERROR = {"Le param\xe8tre de log doit \xeatre strictement positif."};
const LINES SQRT_ERROR = {"Le param\xe8tre de sqrt doit \xeatre positif."};
const LINES OVERFLOW = {"D\xe9passement de capacit\xe9 num\xe9rique."};

// In every row with a message the value is 0. Integer sums wrap: 2147483647 + 3 gives -2147483646,
// and taking off 2 gives -2147483648. A choice counts from 1 and takes the last entry outside its
// range, so 3, 0 and 7 all pick 30 from (10, 20, 30). Remainders take the sign of the left
// operand, so -7 % 3 is -1.
const VALUE_CASE VALUE_CASES[] = {
    // Booleans and their comparisons.
    {"boolean operand", "b", "BOOLEEN", 1, NONE},
    {"boolean to integer", "b + 1", "ENTIER", 2, NONE},
    {"boolean to real", "b + 0.5", "REEL", 1.5, NONE},
    {"boolean equal", "b = FAUX", "BOOLEEN", 0, NONE},
    {"boolean different", "b <> FAUX", "BOOLEEN", 1, NONE},
    {"and", "b ET FAUX", "BOOLEEN", 0, NONE},
    {"or", "FAUX OU b", "BOOLEEN", 1, NONE},
    {"not", "NON b", "BOOLEEN", 0, NONE},
    {"at least reached", "AU_MOINS 2 PARMI (b, VRAI, FAUX)", "BOOLEEN", 1, NONE},
    {"at least missed", "AU_MOINS 3 PARMI (b, VRAI, FAUX)", "BOOLEEN", 0, NONE},
    {"boolean choice", "2 ?= (VRAI, FAUX, VRAI)", "BOOLEEN", 0, NONE},
    // Integers.
    {"integer product", "n * 4", "ENTIER", 12, NONE},
    {"integer sum wraps", "2147483647 + n - 2", "ENTIER", -2147483648.0, NONE},
    {"integer difference", "n - 5", "ENTIER", -2, NONE},
    {"remainder sign of the left", "-7 % n", "ENTIER", -1, NONE},
    {"remainder by zero", "n % 0", "ENTIER", 0, ZERO_DIVIDE},
    {"remainder overflow", "(-2147483647 - 1) % -1", "ENTIER", 0, OVERFLOW},
    {"integer negation", "-n", "ENTIER", -3, NONE},
    {"integer comparisons", "(n = 3) ET (n <> 4) ET (n < 4) ET (n <= 3) ET (n > 2) ET (n >= 3)", "BOOLEEN", 1, NONE},
    {"integer comparison fails", "n > 3", "BOOLEEN", 0, NONE},
    {"integer choice", "n ?= (10, 20, 30)", "ENTIER", 30, NONE},
    {"integer choice zero takes last", "0 ?= (10, 20, 30)", "ENTIER", 30, NONE},
    {"integer choice beyond takes last", "7 ?= (10, 20, 30)", "ENTIER", 30, NONE},
    {"integer min", "MIN(n, 2)", "ENTIER", 2, NONE},
    {"integer max", "MAX(n, 2)", "ENTIER", 3, NONE},
    {"integer abs", "ABS(-n)", "ENTIER", 3, NONE},
    {"fact 0", "FACT(n - 3)", "ENTIER", 1, NONE},
    {"fact 1", "FACT(n - 2)", "ENTIER", 1, NONE},
    {"fact 2", "FACT(n - 1)", "ENTIER", 2, NONE},
    {"fact 5", "FACT(n + 2)", "ENTIER", 120, NONE},
    {"fact negative", "FACT(n - 4)", "ENTIER", 0, FACT_ERROR},
    {"lnfact 3 is ln 6", "LNFACT(n)", "REEL", 1.791759469228055, NONE},
    {"lnfact negative", "LNFACT(-n)", "REEL", 0, FACT_ERROR},
    // Reals to integers.
    {"ceil", "CEIL(x)", "ENTIER", 3, NONE},
    {"floor", "FLOOR(-x)", "ENTIER", -3, NONE},
    {"nint half up", "NINT(x)", "ENTIER", 3, NONE},
    {"nint negative", "NINT(-1.7 + x - 2.5)", "ENTIER", -2, NONE},
    {"nint out of range", "NINT(x * 1.0E10)", "ENTIER", 0, OVERFLOW},
    // Reals.
    {"real product", "x * 2", "REEL", 5, NONE},
    {"real quotient", "x / 2", "REEL", 1.25, NONE},
    {"real division by zero", "x / 0", "REEL", 0, ZERO_DIVIDE},
    {"real sum", "x + 1.25", "REEL", 3.75, NONE},
    {"real difference", "x - 3", "REEL", -0.5, NONE},
    {"power", "x ** 2", "REEL", 6.25, NONE},
    {"negative base whole power", "(-8.0 + x - x) ** 3", "REEL", -512, NONE},
    {"negative base fraction power", "(x - 10.5) ** (1.0 / 3)", "REEL", 0, POW_ERROR},
    {"zero power zero", "(x - x) ** (x - x)", "REEL", 1, NONE},
    {"zero power negative", "(x - x) ** -1", "REEL", 0, POW_ERROR},
    {"real negation", "-x", "REEL", -2.5, NONE},
    {"real comparisons", "(x = 2.5) ET (x <> 2) ET (x < 3) ET (x <= 2.5) ET (x > 2) ET (x >= 2.5)", "BOOLEEN", 1, NONE},
    {"real equality is exact", "x = 2.5000001", "BOOLEEN", 0, NONE},
    {"real choice", "2 ?= (x, 1.5, 0.5)", "REEL", 1.5, NONE},
    {"real min", "MIN(x, 1)", "REEL", 1, NONE},
    {"real max", "MAX(x, 1)", "REEL", 2.5, NONE},
    {"real abs", "ABS(-x)", "REEL", 2.5, NONE},
    {"sine", "SIN(x - x)", "REEL", 0, NONE},
    {"cosine", "COS(x - x)", "REEL", 1, NONE},
    {"tangent", "TAN(x - x)", "REEL", 0, NONE},
    {"arc tangent", "ATAN(x - x + 1) * 4", "REEL", 3.141592653589793, NONE},
    {"exponential", "EXP(x - x)", "REEL", 1, NONE},
    {"exponential overflow", "EXP(x * 1000)", "REEL", 0, OVERFLOW},
    {"natural logarithm", "LN(x - x + 1)", "REEL", 0, NONE},
    {"logarithm of zero", "LN(x - x)", "REEL", 0, LOG_ERROR},
    {"decimal logarithm", "LOG(x * 40)", "REEL", 2, NONE},
    {"decimal logarithm of negative", "LOG(-x)", "REEL", 0, LOG_ERROR},
    {"square root", "SQRT(x * 2.5)", "REEL", 2.5, NONE},
    {"square root of negative", "SQRT(-x)", "REEL", 0, SQRT_ERROR},
    // Symbols.
    {"symbol equal", "'u' = 'u'", "BOOLEEN", 1, NONE},
    {"symbol different", "'u' <> 'u'", "BOOLEEN", 0, NONE},
    // Random functions with refused parameters give 0 with their message.
    {"random exponential refused", "RAND_EXP(x - x)", "REEL", 0,
     {"Erreur sur le taux de d\xe9" "faillance de la loi exponentielle : lambda<=0."}},
    {"random weibull refused", "RAND_WEI(4, 0, 5, 1)", "REEL", 0, {"Erreur sur le param\xe8tre S de la loi de Weibull."}},
    {"random cycle", "RAND_CYCLE(10, x)", "REEL", 2.5, NONE},
    {"random cycle refused", "RAND_CYCLE(-1, x)", "REEL", 0, {"Erreur sur le param\xe8tre T de la loi cycle : T<=0."}},
    {"random point certain", "RAND_POINT(x, 1.0)", "REEL", 2.5, NONE},
    {"random uniform of one point", "RAND_UNI(x, x)", "REEL", 2.5, NONE},
    {"random uniform refused", "RAND_UNI(x, 1)", "REEL", 0,
     {"Erreur sur les param\xe8tres A et B de la loi uniforme : A>B."}},
    {"random triangle of one point", "RAND_TRIANG(x, x, x)", "REEL", 2.5, NONE},
    {"random gumbel refused", "RAND_GUMBEL(1, 0)", "REEL", 0, {"Erreur sur un param\xe8tre de la loi de Gumbel."}},
    {"random frechet refused", "RAND_FRECHET(1, 0, 1)", "REEL", 0,
     {"Erreur sur un des param\xe8tres de la loi de Frechet."}},
    {"random pareto refused", "RAND_PARETO(1, 1, 0, 1)", "REEL", 0,
     {"Erreur sur un des param\xe8tres de la loi de Pareto."}},
    {"random normal refused", "RAND_NORMAL(1, 0)", "REEL", 0, {"Erreur sur un param\xe8tre de la loi normale."}},
    {"random erlang refused", "RAND_ERL(1, 0)", "REEL", 0,
     {"Erreur sur un des param\xe8tres k de la loi d'Erlang : k<1."}},
    {"random log-normal refused", "RAND_LGN(0, 1, 1)", "REEL", 0,
     {"Erreur sur le param\xe8tre S de la loi log-normale."}},
    {"random gamma refused", "RAND_GAMMA(1, 5, 5, 1)", "REEL", 0,
     {"Erreur sur les param\xe8tres A et T de la loi gamma : A<=T."}},
    {"random beta of one point", "RAND_BETA(2, 2, x, x)", "REEL", 2.5, NONE},
};
INSTANTIATE_TEST_SUITE_P(Codes, EvaluatorTable, ::testing::ValuesIn(VALUE_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

// Evaluates every row again and joins the codes of their nodes. Raising OC_LAST_TYPED for a new
// operation makes this test fail until a row uses it or the exceptions below name it.
TEST(Evaluator, TheTableCoversEveryTypedCode) {
  std::set<int> codes;
  for (const VALUE_CASE& c : VALUE_CASES) {
    const EVALUATED result = evaluate_text(c, false);
    codes.insert(result.codes.begin(), result.codes.end());
  }
  // RAND and the state's own codes are tested apart; list separators are read as lists.
  for (int code = 0; code <= OC_LAST_TYPED; ++code) {
    // Codes 66 to 69 are answered by a state rather than by the plain evaluator; ANSWERING_VALUES
    // below shows this for 66.
    if (code == OC_RAND || (code >= 66 && code <= 69) || code == OC_BOOLEAN_LIST || code == OC_REAL_LIST ||
        code == OC_SYMBOL_LIST || code == OC_SYMBOL_CHOICE || code == OC_SYMBOL_OPERAND)
      continue;
    EXPECT_TRUE(codes.count(code)) << "code " << code << " is not in the table";
  }
}

// A model with one attribute in each partition: k constant, m mutable, r reinitialised, v plain.
const char* const PARTITIONS =
    "ORDRE_DES_ETAPES\n e ;\nOBJET o ;\nCONSTANTE\n k = 2 DOMAINE ENTIER ;\nATTRIBUT\n"
    " v = 0.5 DOMAINE REEL ;\n r REINITIALISATION 5 DOMAINE ENTIER ;\n m = 1 DOMAINE ENTIER MUTABLE ;\n"
    "INTERACTION\n w ETAPE e ALORS m <-- 2, r <-- 3, v <-- 1.5 ;\n";

// The partitions lie in the order constant, mutable, reinitialised, plain, whatever the order of
// declaration. Integers take 4 bytes and the real 8, so k, m, r and v start at 0, 4, 8 and 12 and
// the total is 20. The real starts at 12, so addresses are multiples of 4 but not necessarily of
// 8.
TEST(Values, PartitionsFollowEachOtherByDomain) {
  ORDER0_TEXT_MODEL model(PARTITIONS);
  ASSERT_TRUE(model.read && model.laid_out);
  EXPECT_EQ(model.attribute("o", "k").address, 0u);
  EXPECT_EQ(model.attribute("o", "m").address, 4u);
  EXPECT_EQ(model.attribute("o", "r").address, 8u);
  EXPECT_EQ(model.attribute("o", "v").address, 12u);
  // The part a state owns begins behind the constants: 20 bytes in all less the 4 of k leave 16.
  EXPECT_EQ(model.values.start(), 4u);
  EXPECT_EQ(model.values.total_length(), 20u);
  EXPECT_EQ(model.values.own_length(), 16u);
}

TEST(Values, ThirtyThreeBooleansTakeTwoWords) {
  std::string text = "OBJET o ;\nATTRIBUT\n x = 1.0 DOMAINE REEL ;\n";
  for (int k = 1; k <= 33; ++k) text += " b" + std::to_string(k) + " = " + (k % 2 ? "VRAI" : "FAUX") + " DOMAINE BOOLEEN ;\n";
  text += " n = 7 DOMAINE ENTIER ;\n";
  ORDER0_TEXT_MODEL model(text);
  ASSERT_TRUE(model.read && model.laid_out);
  // The address of a boolean is the byte offset of its word times 32 plus the bit number. The real
  // fills bytes 0 to 7, so b1 is bit 0 of the word at byte 8, and b32 is bit 31 of the same word.
  EXPECT_EQ(model.attribute("o", "b1").address, 8u * 32);
  EXPECT_EQ(model.attribute("o", "b32").address, 8u * 32 + 31);
  EXPECT_EQ(model.attribute("o", "b33").address, 12u * 32);  // bit 0 of the second word
  // The two boolean words fill bytes 8 to 15, so the integer follows at 16 and ends the vector at
  // 20.
  EXPECT_EQ(model.attribute("o", "n").address, 16u);
  EXPECT_EQ(model.values.total_length(), 20u);
  for (int k = 1; k <= 33; ++k) {
    const std::string name = "b" + std::to_string(k);
    // True and false alternate, so reading or writing a neighbouring bit would show up as a wrong
    // value.
    EXPECT_EQ(model.value("o", name.c_str()).boolean(), k % 2 == 1) << name;
  }
  EXPECT_EQ(model.value("o", "n").integer(), 7);
  EXPECT_EQ(model.value("o", "x").real(), 1.0);
}

TEST(Values, CopiesShareTheConstantsAndOwnTheRest) {
  ORDER0_TEXT_MODEL model(PARTITIONS);
  ASSERT_TRUE(model.read && model.laid_out);
  // Values are computed on first use; reading all four here gives the copies below finished values
  // to start from.
  for (const char* name : {"k", "m", "r", "v"}) model.value("o", name);
  ATTR_VALUES state(model.values);
  EXPECT_TRUE(state.equals(model.values));
  // A constant written in a copy (a configuration) is that copy's alone, and its copies'.
  const std::uint32_t k = model.attribute("o", "k").address;
  // Taken before the constant is written, so it must go on seeing 2 while state sees 9.
  ATTR_VALUES before(state);
  state.set_integer_at(k, 9);
  EXPECT_EQ(state.integer_at(k), 9);
  EXPECT_EQ(model.value("o", "k").integer(), 2);
  EXPECT_EQ(before.integer_at(k), 2);
  EXPECT_TRUE(state.equals(model.values));  // constants are not compared
  ATTR_VALUES after(state);
  EXPECT_EQ(after.integer_at(k), 9);
  // The copy received 9 together with state, and writing to it must not reach back: from here on
  // the model has 2, state 9 and after 4.
  after.set_integer_at(k, 4);
  EXPECT_EQ(state.integer_at(k), 9);
  // Assignment takes over the constants of the source too, so k is back at 2 in state, while after
  // keeps its 4.
  state.assign(before);
  EXPECT_EQ(state.integer_at(k), 2);
  EXPECT_EQ(after.integer_at(k), 4);
  // The model's own values change in place while nothing shares them.
  ORDER0_TEXT_MODEL alone(PARTITIONS);
  alone.value("o", "k");
  // The address k was taken from the other model; it fits here because the same text gives the
  // same layout.
  alone.values.set_integer_at(k, 6);
  EXPECT_EQ(alone.value("o", "k").integer(), 6);
  state.set_value(model.attribute("o", "m"), VRL_OPERAND::integer_constant(2));
  state.set_value(model.attribute("o", "r"), VRL_OPERAND::integer_constant(3));
  EXPECT_FALSE(state.equals(model.values));
  EXPECT_EQ(model.value("o", "m").integer(), 1);
  EXPECT_EQ(model.value("o", "m", &state).integer(), 2);
  // Takes back the reinitialised partition alone: r returns from 3 to the model's 5, while the
  // mutable m keeps its 2.
  state.reset_reinitialised(model.values);
  EXPECT_EQ(model.value("o", "r", &state).integer(), 5);
  EXPECT_EQ(model.value("o", "m", &state).integer(), 2);
  ATTR_VALUES other(state);
  other.assign(model.values);
  EXPECT_TRUE(other.equals(model.values));
  // Copies a single attribute, so other gets m = 2 from state and otherwise keeps the model's
  // values.
  other.copy_value_from(model.attribute("o", "m"), state);
  EXPECT_EQ(model.value("o", "m", &other).integer(), 2);
  // A vector that never had a layout takes everything it needs from the source of the assignment.
  ATTR_VALUES empty;
  empty.assign(state);
  EXPECT_TRUE(empty.equals(state));
}

TEST(Values, ChangeMarkNoticesADifferentValue) {
  ORDER0_TEXT_MODEL model(PARTITIONS);
  ASSERT_TRUE(model.read && model.laid_out);
  EVAL_ATTRIBUTE& m = model.attribute("o", "m");
  model.value("o", "m");
  // Only writes to marked attributes can raise the changed flag. The value must differ as well:
  // writing 1 over 1 leaves the flag down, writing 4 raises it.
  m.change_mark = true;
  model.values.set_value(m, VRL_OPERAND::integer_constant(1));
  EXPECT_FALSE(model.values.changed());
  model.values.set_value(m, VRL_OPERAND::integer_constant(4));
  EXPECT_TRUE(model.values.changed());
  // The flag is lowered by hand, so the last check sees the effect of the unmarked write alone.
  model.values.set_changed(false);
  m.change_mark = false;
  model.values.set_value(m, VRL_OPERAND::integer_constant(5));
  EXPECT_FALSE(model.values.changed());
}

TEST(Values, ModifiedAttributesAndTheirReport) {
  ORDER0_TEXT_MODEL model(PARTITIONS);
  ASSERT_TRUE(model.read && model.laid_out);
  for (const char* name : {"k", "m", "r", "v"}) model.value("o", name);
  ATTR_VALUES state(model.values);
  state.set_value(model.attribute("o", "m"), VRL_OPERAND::integer_constant(2));
  state.set_value(model.attribute("o", "v"), VRL_OPERAND::real_constant(1.5));
  std::vector<ATTRIBUTE_KEY> all, watched;
  state.modified_attributes(all, false, model.values);
  // The keys come in the order of declaration, v before m, although m has the lower address. The
  // untouched k and r are absent.
  EXPECT_EQ(all, (std::vector<ATTRIBUTE_KEY>{model.key("o", "v"), model.key("o", "m")}));
  // With the second argument true, changed attributes without a watch are left out, so v
  // disappears from the list.
  model.attribute("o", "m").watch = true;
  state.modified_attributes(watched, true, model.values);
  EXPECT_EQ(watched, (std::vector<ATTRIBUTE_KEY>{model.key("o", "m")}));
  ORDER0_REPORT_CAPTURE capture(1);
  // The argument is the earlier state: each line gives its value first and the value of this state
  // after the arrow. Two equal states give a single line saying that nothing changed.
  state.report_changes(model.values);
  ATTR_VALUES same(model.values);
  same.report_changes(model.values);
  EXPECT_EQ(capture.labels(), (LINES{"\tv(o)\t0.5 -> 1.5", "\tm(o)\t1 -> 2", "Aucune valeur modifiee"}));
}

TEST(Values, InitialisationOnFirstUse) {
  ORDER0_TEXT_MODEL model("OBJET o ;\nATTRIBUT\n s = s + 1 DOMAINE ENTIER ;\n u DOMAINE ENTIER ;\n"
                          " a = u + 1 DOMAINE ENTIER ;\n c = 2 * d DOMAINE ENTIER ;\n d = 4 DOMAINE ENTIER ;\n");
  ASSERT_TRUE(model.read && model.laid_out);
  ORDER0_REPORT_CAPTURE capture(1);
  model.value("o", "s");
  model.value("o", "s");  // failed: no value, no second report
  // Evaluating s asks for s again, which is detected as a loop. The failure is remembered, so the
  // second read neither evaluates nor reports again.
  EXPECT_EQ(model.attribute("o", "s").init_state, AI_FAILED);
  model.value("o", "a");
  // A failure spreads to the attribute that needed the value: a fails, while u, which has no
  // expression to evaluate, stays not initialised.
  EXPECT_EQ(model.attribute("o", "a").init_state, AI_FAILED);
  EXPECT_EQ(model.attribute("o", "u").init_state, AI_NOT_INITIALISED);
  EXPECT_EQ(capture.labels(), (LINES{"Boucle sur l'attribut s pendant l'initialisation",
                                     "L'attribut u est utilis\xe9 avant d'\xeatre initialis\xe9"}));
  // Reading c needs d, declared after it and not yet computed, so d is evaluated first: 2 * 4 = 8.
  EXPECT_EQ(model.value("o", "c").integer(), 8);  // d initialised on the way
  EXPECT_EQ(model.attribute("o", "d").init_state, AI_INITIALISED);
}

TEST(Values, RandomDrawsComeFromTheProcessGenerator) {
  ORDER0_TEXT_MODEL model("OBJET o ;\nATTRIBUT\n u = RAND DOMAINE REEL ;\n e = RAND_EXP(2.0) DOMAINE REEL ;\n");
  ASSERT_TRUE(model.read && model.laid_out);
  // The state is saved before the first read, because each attribute draws its number on first
  // use. After the restore, the same draws in the same order, uniform and then exponential, must
  // give the same numbers.
  random_generator().save_state();
  const double u = model.value("o", "u").real();
  const double e = model.value("o", "e").real();
  random_generator().restore_state();
  EXPECT_EQ(random_generator().uniform(), u);
  EXPECT_DOUBLE_EQ(random_generator().exponential(2.0), e);
  EXPECT_GE(u, 0.0);
  EXPECT_LE(u, 1.0);
}

/// Values that answer the state's codes and unknown operand kinds, as a simulation state does.
class ANSWERING_VALUES : public ATTR_VALUES {
 protected:
  // Answers code 66 with a fixed 42 and hands every other code to the base class.
  double foreign_real(const VRL_EXPR& node) override { return node.code == 66 ? 42.0 : ATTR_VALUES::foreign_real(node); }
  // Gives 7 for an operand naming an attribute and 0 for other kinds, so that a test can tell this
  // answer from the base class's 0.
  std::int32_t unknown_integer_operand(const VRL_OPERAND& operand) override { return operand.kind == OK_NAMED_ATTRIBUTE ? 7 : 0; }
};

TEST(Values, ForeignCodesAndUnknownOperandsGoToTheirFallbacks) {
  EVAL_OBJECTS objects;
  EVAL_EXPR_TAB table;
  const std::uint32_t date = table.add(VRL_EXPR(66));
  const std::uint32_t named = table.add(VRL_EXPR(OC_INTEGER_OPERAND, VRL_OPERAND{OK_NAMED_ATTRIBUTE, 1, 2}));
  const std::uint32_t list = table.add(VRL_EXPR(OC_REAL_LIST, VRL_OPERAND::real_constant(1.0), VRL_OPERAND::real_constant(2.0)));
  // Refers to a node that does not exist; the table accepts it here, and evaluation has to cope
  // with it.
  const std::uint32_t bad = table.add(VRL_EXPR(OC_REAL_OPERAND, VRL_OPERAND::sub_expression(99)));
  ATTR_VALUES plain;
  ANSWERING_VALUES answering;
  // Both vectors work on the same table and an empty set of objects, so differing answers come
  // from the overridden methods.
  plain.layout(&table, &objects, nullptr);
  answering.layout(&table, &objects, nullptr);
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  EXPECT_EQ(plain.evaluate_number(date).real(), 0.0);
  EXPECT_EQ(plain.evaluate_number(named).integer(), 0);
  EXPECT_EQ(plain.evaluate_number(list).real(), 0.0);  // a list is read, not evaluated
  EXPECT_EQ(plain.evaluate_number(bad).real(), 0.0);
  // Expression number 0 means no expression and gives an operand without a kind, as does an
  // attribute that cannot be found.
  EXPECT_EQ(plain.evaluate_number(0).kind, OK_NONE);
  EXPECT_EQ(plain.attribute_value(1, 1).kind, OK_NONE);
  EXPECT_FALSE(plain.solve_system(1));
  // Ends the capture before the answering vector is used, so the checks searched for below come
  // from the plain one.
  const std::string checks = testing::internal::GetCapturedStderr();
  for (const char* check : {"<not_real_operator>", "<unknown_nature>", "<node_not_found>", "<attribute_not_found>",
                            "<system_not_found>"})
    EXPECT_NE(checks.find(check), std::string::npos) << check << " in " << checks;
  EXPECT_EQ(answering.evaluate_number(date).real(), 42.0);
  EXPECT_EQ(answering.evaluate_number(named).integer(), 7);
}

TEST(Values, ListsCountTheirLeavesAndChooseTheLastOutsideThem) {
  EVAL_EXPR_TAB table;
  const std::uint32_t inner = table.add(VRL_EXPR(OC_INTEGER_LIST, VRL_OPERAND::integer_constant(2), VRL_OPERAND::integer_constant(3)));
  // The second entry is itself a list, so the whole reads as (1, (2, 3)). Counting and choosing go
  // through the leaves, 1, 2 and 3, as if the list were flat.
  const std::uint32_t outer = table.add(VRL_EXPR(OC_INTEGER_LIST, VRL_OPERAND::integer_constant(1), VRL_OPERAND::sub_expression(inner)));
  EVAL_OBJECTS objects;
  ATTR_VALUES values;
  values.layout(&table, &objects, nullptr);
  const VRL_OPERAND list = VRL_OPERAND::sub_expression(outer);
  EXPECT_EQ(values.list_count(list), 3u);
  // An operand that is no list counts as a list of one.
  EXPECT_EQ(values.list_count(VRL_OPERAND::integer_constant(5)), 1u);
  EXPECT_EQ(values.choose(list, 1).integer(), 1);
  EXPECT_EQ(values.choose(list, 2).integer(), 2);
  EXPECT_EQ(values.choose(list, 3).integer(), 3);
  // Includes the extreme integers, where arithmetic on the index could overflow; like 0 and 4,
  // they must give the last leaf, 3.
  for (const std::int32_t outside : {0, 4, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(values.choose(list, outside).integer(), 3);
  EXPECT_EQ(values.evaluate_number(outer).integer(), 6);  // an integer list evaluates to its sum
}

/// Runs `work` on a thread with the processor's large stack, as the processor runs its work.
void on_large_stack(void (*work)()) {
  pthread_attr_t attributes;
  pthread_t thread;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // 512 shifted left by 20 is 536870912 bytes, or 512 MiB. Evaluation goes down one level per
  // nested node, so a chain of the greatest depth needs far more stack than a short expression.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t(512) << 20), 0);
  // The function pointer travels through the thread's void* argument and is cast back inside the
  // lambda, which captures nothing and so converts to the plain function that pthread_create
  // expects.
  ASSERT_EQ(pthread_create(&thread, &attributes, [](void* data) -> void* {
    reinterpret_cast<void (*)()>(data)();
    return nullptr;
  }, reinterpret_cast<void*>(work)), 0);
  pthread_attr_destroy(&attributes);
  // Waits for the thread, so the checks in work are done before the test that called this ends.
  pthread_join(thread, nullptr);
}

void evaluate_deep_expression() {
  // As deep as a compiled model may hold: one negation per level over a real constant.
  EVAL_EXPR_TAB table;
  std::uint32_t node = table.add(VRL_EXPR(OC_REAL_OPERAND, VRL_OPERAND::real_constant(1.5)));
  // Adds one node fewer than the limit, since the constant already counts as a level. The expected
  // 1.5 needs an even number of negations, so MAX_COMPILED_DEPTH has to be odd.
  for (std::uint32_t level = 1; level < MAX_COMPILED_DEPTH; ++level)
    node = table.add(VRL_EXPR(40, VRL_OPERAND::sub_expression(node)));
  EVAL_OBJECTS objects;
  ATTR_VALUES values;
  values.layout(&table, &objects, nullptr);
  EXPECT_EQ(values.evaluate_number(node).real(), 1.5);  // an even number of negations
  // The same chain is evaluated once more after resolving, since both forms must stand the full
  // depth.
  table.resolve(false);
  EXPECT_EQ(values.evaluate_number(node).real(), 1.5);
}

TEST(Values, DeepExpressionsEvaluate) { on_large_stack(&evaluate_deep_expression); }

}  // namespace
