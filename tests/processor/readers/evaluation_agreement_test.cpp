// evaluation_agreement_test.cpp: one value for every operation whoever computes it: the
// order-0 reader's folding, the order-0 evaluator and the order-1 evaluation agree on the
// values and on which operations are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "loaded_model.h"
#include "processor/order0/order0_text_model.h"
#include "processor/report_capture.h"
#include "processor/test_names.h"

namespace {

// One operation written for the evaluators being compared. There is no expected value: apart from
// refused operations, which must give 0 in order 0, the test proves that the results agree and not
// that they are right.
struct AGREEMENT_CASE {
  const char* name;
  const char* order0;  ///< Order-0 text of the value.
  const char* order1;  ///< The same in order-1 text; null where order 1 has no such function.
  const char* domain;  ///< Order-0 domain of the value.
  bool refused;        ///< The operation is refused (reported, no value).
};

// An operand has to be read according to its domain, which the caller supplies; any domain other
// than the two tested here is read as real.
double number_of(const VRL_OPERAND& value, const std::string& domain) {
  if (domain == "BOOLEEN") return value.boolean() ? 1.0 : 0.0;
  if (domain == "ENTIER") return value.integer();
  return value.real();
}

/// How many errors `reports` (a reporter's console lines, French) holds.
std::size_t error_lines(const std::string& reports) {
  std::size_t count = 0;
  // `at` is always the start of a line. A text ending in a newline leaves the loop by the
  // condition, because the next start equals the size.
  for (std::size_t at = 0; at < reports.size(); at = reports.find('\n', at) + 1) {
    if (reports.compare(at, 8, "Erreur  ") == 0) ++count;
    // Stops on a last line without a newline. Otherwise find() would give npos, adding 1 would
    // wrap to 0, and the scan would start again from the beginning without end.
    if (reports.find('\n', at) == std::string::npos) break;
  }
  return count;
}

/// The order-1 result as a number; false for a residual expression.
bool order1_number(const std::string& text, double& value) {
  if (text == "VRAI" || text == "FAUX") {
    value = text == "VRAI" ? 1.0 : 0.0;
    return true;
  }
  char* end = nullptr;
  // strtod accepts a numeric prefix, so the whole text must have been consumed for it to count as
  // a number. An empty text also leaves `end` at a terminator, hence the separate test. `value` is
  // overwritten even when the result is false.
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

class EvaluationAgreement : public ::testing::TestWithParam<AGREEMENT_CASE> {
 protected:
  // The order-1 model is loaded once for the whole suite, since the cases only evaluate
  // expressions on p1 and add nothing to it.
  static void SetUpTestSuite() { kb = new LOADED_MODEL("TYPE Pompe ;\nOBJET_SYSTEME p1 EST_UN Pompe ;\n"); }
  static void TearDownTestSuite() {
    delete kb;
    kb = nullptr;
  }
  static LOADED_MODEL* kb;
};
LOADED_MODEL* EvaluationAgreement::kb = nullptr;

TEST_P(EvaluationAgreement, FoldingEvaluatorAndOrder1) {
  const AGREEMENT_CASE& c = GetParam();
  const std::string text = std::string("OBJET o ;\nATTRIBUT\n a = (") + c.order0 + ") DOMAINE " + c.domain + " ;\n";

  // Folded by the reader: the value is a constant when the text is read.
  ORDER0_TEXT_MODEL folded(text, 1);
  const std::size_t fold_messages = error_lines(folded.reports);
  ASSERT_TRUE(folded.laid_out) << text;
  const VRL_EXPR& node = folded.table.node(folded.attribute("o", "a").initial_value);
  // Guards the comparison itself: if the reader left an expression here, there would be no folded
  // value to compare with the evaluator's.
  ASSERT_TRUE(node.is_plain_operand() && node.first.kind == OK_CONSTANT) << c.order0 << " not folded";
  const VRL_OPERAND fold_value = node.first;

  // Evaluated by the engine.
  ORDER0_TEXT_MODEL unfolded(text, 0);
  ASSERT_TRUE(unfolded.read && unfolded.laid_out) << text;
  // Created after the text has been read, so only messages of the evaluation are counted and not
  // those of reading.
  ORDER0_REPORT_CAPTURE eval_reports(1);
  const VRL_OPERAND eval_value = unfolded.value("o", "a");
  const std::size_t eval_messages = eval_reports.labels().size();

  EXPECT_EQ(fold_messages, c.refused ? 1u : 0u) << c.order0;
  EXPECT_EQ(eval_messages, c.refused ? 1u : 0u) << c.order0;
  // The stored words are compared, not the numbers, so folding and evaluation must agree to the
  // last bit. The second word is compared only for reals.
  EXPECT_EQ(fold_value.word1, eval_value.word1) << c.order0;
  if (std::string(c.domain) == "REEL") {
    EXPECT_EQ(fold_value.word2, eval_value.word2) << c.order0;
  }
  const double value = number_of(eval_value, c.domain);
  if (c.refused) {
    EXPECT_EQ(value, 0.0) << c.order0;
  }
  if (c.order1 == nullptr) return;

  // Evaluated as an order-1 expression.
  ASSERT_TRUE(kb->verified);
  REPORT_CAPTURE order1_reports(1);
  const std::string order1 = kb->evaluate(c.order1, *kb->object("p1"));
  double order1_value = 0.0;
  const bool order1_known = order1_number(order1, order1_value);

  EXPECT_EQ(order1_reports.labels().size(), c.refused ? 1u : 0u) << c.order1 << " gives " << order1;
  // A refused operation looks different in order 1: it stays an expression that does not read as a
  // number, where order 0 gives 0.
  EXPECT_EQ(order1_known, !c.refused) << c.order1 << " gives " << order1;
  if (!c.refused) {
    // The order-1 value has passed through text and lost digits, so exact equality is not
    // possible. The tolerance is relative above 1 and absolute below: 1e-5 for 0.3, but 1e-3 for
    // 100.
    EXPECT_NEAR(order1_value, value, 1e-5 * std::fmax(1.0, std::fabs(value))) << c.order1 << " gives " << order1;
  }
}

// Overflowing integer sums and products must pass without a report, while a real overflow is
// refused. The smallest integer is written -2147483647 - 1 because 2147483648 does not fit in 32
// bits; its remainder by -1 is refused, as the quotient would not fit either. LNFACT is spelled
// LFACT in order 1, and ATAN has no order-1 text, so that case stops after the first two
// evaluations.
const AGREEMENT_CASE AGREEMENT_CASES[] = {
    {"integer sum", "1 + 2 * 3", "1 + 2 * 3", "ENTIER", false},
    {"integer sum wraps", "2147483647 + 1", "2147483647 + 1", "ENTIER", false},
    {"integer product wraps", "65536 * 65536", "65536 * 65536", "ENTIER", false},
    {"remainder sign of the left", "7 % -2", "7 % -2", "ENTIER", false},
    {"negative remainder", "-7 % 2", "-7 % 2", "ENTIER", false},
    {"remainder by zero", "7 % 0", "7 % 0", "ENTIER", true},
    {"remainder overflow", "(-2147483647 - 1) % -1", "(-2147483647 - 1) % -1", "ENTIER", true},
    {"integer abs", "ABS(-3)", "ABS(-3)", "ENTIER", false},
    {"integer min", "MIN(3, 2)", "MIN(3, 2)", "ENTIER", false},
    {"integer max", "MAX(3, 2)", "MAX(3, 2)", "ENTIER", false},
    {"fact 5", "FACT(5)", "FACT(5)", "ENTIER", false},
    {"fact 0", "FACT(0)", "FACT(0)", "ENTIER", false},
    {"fact negative", "FACT(-1)", "FACT(-1)", "ENTIER", true},
    {"lnfact 3", "LNFACT(3)", "LFACT(3)", "REEL", false},
    {"nint half up", "NINT(2.5)", "NINT(2.5)", "ENTIER", false},
    {"nint half down", "NINT(-2.5)", "NINT(-2.5)", "ENTIER", false},
    {"nint negative", "NINT(-1.7)", "NINT(-1.7)", "ENTIER", false},
    {"nint out of range", "NINT(1.0E10)", "NINT(1.0E10)", "ENTIER", true},
    {"ceil", "CEIL(-0.5)", "CEIL(-0.5)", "ENTIER", false},
    {"ceil out of range", "CEIL(-3.0E9)", "CEIL(-3.0E9)", "ENTIER", true},
    {"floor", "FLOOR(-0.5)", "FLOOR(-0.5)", "ENTIER", false},
    {"real quotient", "7 / 2", "7 / 2", "REEL", false},
    {"real division by zero", "1.0 / 0.0", "1.0 / 0.0", "REEL", true},
    {"real sum", "0.1 + 0.2", "0.1 + 0.2", "REEL", false},
    {"real difference", "0.5 - 2.25", "0.5 - 2.25", "REEL", false},
    {"real product overflow", "1.0E300 * 1.0E300", "1.0E300 * 1.0E300", "REEL", true},
    {"zero power zero", "0.0 ** 0.0", "0.0 ** 0.0", "REEL", false},
    {"negative base whole power", "(-8.0) ** 3.0", "(-8.0) ** 3.0", "REEL", false},
    {"negative base fraction power", "(-8.0) ** (1.0 / 3)", "(-8.0) ** (1.0 / 3)", "REEL", true},
    {"zero power negative", "0.0 ** -1.0", "0.0 ** -1.0", "REEL", true},
    {"real min", "MIN(3.5, 2.5)", "MIN(3.5, 2.5)", "REEL", false},
    {"real max", "MAX(3.5, 2.5)", "MAX(3.5, 2.5)", "REEL", false},
    {"real abs", "ABS(-2.5)", "ABS(-2.5)", "REEL", false},
    {"sine", "SIN(1.0)", "SIN(1.0)", "REEL", false},
    {"cosine", "COS(1.0)", "COS(1.0)", "REEL", false},
    {"tangent", "TAN(1.0)", "TAN(1.0)", "REEL", false},
    {"arc tangent", "ATAN(1.0)", nullptr, "REEL", false},
    {"exponential", "EXP(1.0)", "EXP(1.0)", "REEL", false},
    {"exponential overflow", "EXP(1000.0)", "EXP(1000.0)", "REEL", true},
    {"natural logarithm", "LN(6.0)", "LN(6.0)", "REEL", false},
    {"logarithm of zero", "LN(0.0)", "LN(0.0)", "REEL", true},
    {"decimal logarithm", "LOG(100.0)", "LOG(100.0)", "REEL", false},
    {"decimal logarithm of negative", "LOG(-2.0)", "LOG(-2.0)", "REEL", true},
    {"square root", "SQRT(2.0)", "SQRT(2.0)", "REEL", false},
    {"square root of negative", "SQRT(-1.0)", "SQRT(-1.0)", "REEL", true},
    {"real equality is exact", "1.0 = 0.9999999", "1.0 = 0.9999999", "BOOLEEN", false},
    {"integer comparison", "3 <= 2", "3 <= 2", "BOOLEEN", false},
    {"real comparison", "2.5 > 2.0", "2.5 > 2.0", "BOOLEEN", false},
    {"symbol comparison", "'a' <> 'a'", "'a' <> 'a'", "BOOLEEN", false},
    {"not", "NON VRAI", "NON VRAI", "BOOLEEN", false},
    {"and or", "VRAI ET FAUX OU VRAI", "VRAI ET FAUX OU VRAI", "BOOLEEN", false},
    {"at least", "AU_MOINS 1 PARMI (FAUX, VRAI)", "AU_MOINS 1 PARMI (FAUX, VRAI)", "BOOLEEN", false},
    {"real choice", "2 ?= (1.5, 2.5, 3.5)", "2 ?= (1.5, 2.5, 3.5)", "REEL", false},
    {"choice zero takes last", "0 ?= (1, 2, 3)", "0 ?= (1, 2, 3)", "ENTIER", false},
};
// The names contain spaces, which googletest does not allow in test names, so they are converted
// first.
INSTANTIATE_TEST_SUITE_P(Operations, EvaluationAgreement, ::testing::ValuesIn(AGREEMENT_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

}  // namespace
