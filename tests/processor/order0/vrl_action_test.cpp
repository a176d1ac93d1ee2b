// vrl_action_test.cpp: actions executed and printed, rules linked to the attributes they
// assign, law parameters refreshed and next dates of occurrence rules, on models compiled by
// the order-0 reader's harness.
#include "order0/vrl_action.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "processor/report_capture.h"

namespace {

// Compiles one small model for each test and drives its actions and occurrence rules directly,
// with no simulation sequence around them. The fixture starts the model and copies its initial
// values; tests execute actions on that copy, or change it and ask a rule for its next date. An
// occurrence rule remembers the parameters it last computed, so the order of the calls inside a
// test matters: a later call reacts to what changed since the earlier one.
const char* const TIMING_MODEL =
    "ORDRE_DES_ETAPES\n  e ;\nNOMS_DES_SYSTEMES\n  S ;\n"
    "OBJET o ;\nATTRIBUT\n  delay = 5.0 DOMAINE REEL ;\n  on = VRAI DOMAINE BOOLEEN ;\n"
    "  x = 0.0 DOMAINE REEL ;\n  y = 0.0 DOMAINE REEL ;\n  n = 2 DOMAINE ENTIER ;\n"
    "EQUATION\n  q SYSTEME_EQUATIONS S GENRE LINEAIRE FORMULE ?x + ?y = 3 ;\n"
    "INTERACTION\n  r ETAPE e ALORS delay <-- delay, on <-- on, n <-- n, RESOUDRE_SYSTEME(S), x <-- 5.0 ;\n"
    "  both ETAPE e SI on ALORS y <-- 1.0 SINON y <-- 2.0 ;\n"
    "OCCURRENCE\n  tc IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(delay) ;\n"
    "  tcm IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C_M(delay) ;\n"
    "  ins IL_PEUT_SE_PRODUIRE TRANSITION u LOI INS(0.2) OU_BIEN TRANSITION v LOI INS(0.7)"
    " OU_BIEN TRANSITION w LOI INS(0.7) ;\n"
    "  ex SI on IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI EXP(0.5) ;\n"
    "  wm SI on IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI WEI_M(n, 0.0, delay, 1.0) ;\n";

class ActionsTest : public testing::Test {
 protected:
  // The ASSERT lines stop the set-up before values are copied from a model that did not load or
  // start.
  void SetUp() override {
    ASSERT_TRUE(compiled.loaded);
    ASSERT_TRUE(compiled.start());
    state = compiled.model.values();
  }
  void set_real(const char* name, double value) {
    state.set_value(compiled.attribute("o", name), VRL_OPERAND::real_constant(value));
  }
  COMPILED_TEXT_MODEL compiled{TIMING_MODEL};
  ATTR_VALUES state;  ///< A copy of the initial values.
};

// System S has one equation for the two unknowns x and y, so RESOUDRE_SYSTEME reports it and the
// list returns false. The assignment written after it still runs: x becomes 5, while y keeps its
// initial 0.
TEST_F(ActionsTest, AFailedSolvingStillRunsTheLaterActions) {
  ORDER0_REPORT_CAPTURE capture;
  const EVAL_INTERACTION_RULE& rule = compiled.interaction_rule("r");
  EXPECT_FALSE(compiled.model.actions().execute_list(rule.then_actions, state));
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"The matrix of the system S is not square : 1 lines, 2 columns."});
  EXPECT_EQ(compiled.real(state, "o", "x"), 5.0);
  EXPECT_EQ(compiled.real(state, "o", "y"), 0.0);
}

// The else action is executed directly, so y becomes 2.0 even though `on` is true: choosing the
// branch is left to the caller of execute.
TEST_F(ActionsTest, AssignmentsStoreAndSolvingsSolve) {
  ORDER0_REPORT_CAPTURE capture;
  const EVAL_INTERACTION_RULE& both = compiled.interaction_rule("both");
  EXPECT_TRUE(compiled.model.actions().execute(both.else_actions.front(), state));
  EXPECT_EQ(compiled.real(state, "o", "y"), 2.0);
  EXPECT_TRUE(capture.labels().empty());
}

// The printed form differs from the source text: attributes gain their object, the solving
// shortens to RESOUDRE S, and 5.0 prints as 5.
TEST_F(ActionsTest, PrintedAsTheyAreWritten) {
  const EVAL_INTERACTION_RULE& rule = compiled.interaction_rule("r");
  std::ostringstream text;
  compiled.model.actions().print_list(text, rule.then_actions, compiled.model.file().expressions,
                                      compiled.model.equations());
  EXPECT_EQ(text.str(), "delay(o)<--delay(o),on(o)<--on(o),n(o)<--n(o),RESOUDRE S,x(o)<--5");
}

TEST_F(ActionsTest, ThenAndElseOfOneRuleMakeOneLink) {
  COMPILED_TEXT_MODEL linked{TIMING_MODEL};
  ASSERT_TRUE(linked.loaded);
  // The links are examined on a model started with other arguments than the fixture's, hence a
  // second compilation.
  ASSERT_TRUE(linked.start({}, true));
  const EVAL_INTERACTION_RULE& both = linked.interaction_rule("both");
  const EVAL_ATTRIBUTE& y = linked.attribute("o", "y");
  ASSERT_EQ(y.stage_rules.size(), 1u);
  // stage_rules is indexed by stage, then by link. The model has one stage, and the single link
  // carries the actions of both branches of y.
  ASSERT_EQ(y.stage_rules[0].size(), 1u);
  EXPECT_EQ(y.stage_rules[0][0].rule, both.number);
  EXPECT_EQ(y.stage_rules[0][0].then_action, both.then_actions.front());
  EXPECT_EQ(y.stage_rules[0][0].else_action, both.else_actions.front());
  // Rule r assigns delay, on, n and x; the solving is no link.
  const std::vector<EVAL_ATTRIBUTE*>& influenced = linked.model.stages()[0].influenced;
  std::vector<std::string> names;
  for (const EVAL_ATTRIBUTE* attribute : influenced) names.push_back(linked.model.pool().text_or_empty(attribute->name));
  // The order is that of the assignments, rule r's first and then y from `both`; the declaration
  // order would have put n last.
  EXPECT_EQ(names, (std::vector<std::string>{"delay", "on", "n", "x", "y"}));
}

// The first calls meet empty caches, so both rules are dated 10 + 5 = 15 and the starting values
// -1.0 and 9 are overwritten.
TEST_F(ActionsTest, ConstantTimeDatesFollowTheirDelay) {
  EVAL_OCCURRENCE_RULE& tc = compiled.occurrence_rule("tc");
  EVAL_OCCURRENCE_RULE& tcm = compiled.occurrence_rule("tcm");
  double date = -1.0, date_m = -1.0;
  std::uint32_t alternative = 9, alternative_m = 9;
  EXPECT_TRUE(tc.next_date(state, 10.0, date, alternative, nullptr));
  EXPECT_TRUE(tcm.next_date(state, 10.0, date_m, alternative_m, nullptr));
  EXPECT_EQ(date, 15.0);
  EXPECT_EQ(alternative, 1u);
  EXPECT_EQ(date_m, 15.0);
  // The delay of 4 now differs from the remembered 5. The T_C rule starts again from the current
  // date, 12 + 4 = 16, while the T_C_M rule keeps the 15 it already had.
  set_real("delay", 4.0);
  tc.next_date(state, 12.0, date, alternative, nullptr);
  tcm.next_date(state, 12.0, date_m, alternative_m, nullptr);
  EXPECT_EQ(date, 16.0);
  EXPECT_EQ(date_m, 15.0);
  EXPECT_EQ(alternative_m, 1u);
  // Unchanged parameters keep the date.
  tc.next_date(state, 13.0, date, alternative, nullptr);
  EXPECT_EQ(date, 16.0);
}

TEST_F(ActionsTest, TheCallersCacheStandsForTheRules) {
  EVAL_OCCURRENCE_RULE& tc = compiled.occurrence_rule("tc");
  // A non-null cache is compared and refreshed in place of the rule's own: it ends holding 5, and
  // the date moves from 15 to 12 + 5 = 17.
  std::vector<double> cache{4.0};
  double date = 15.0;
  std::uint32_t alternative = 0;
  // The caller's cache held 4: the delay of 5 is a change.
  tc.next_date(state, 12.0, date, alternative, &cache);
  EXPECT_EQ(date, 17.0);
  EXPECT_EQ(cache, std::vector<double>{5.0});
}

// The weights are 0.2, 0.7 and 0.7. The tie goes to the earlier alternative, number 2 counting
// from 1, and the date is the current one, 3.0, with no delay added.
TEST_F(ActionsTest, TheInstantaneousLawChoosesTheFirstLargestWeight) {
  EVAL_OCCURRENCE_RULE& ins = compiled.occurrence_rule("ins");
  double date = -1.0;
  std::uint32_t alternative = 0;
  ins.next_date(state, 3.0, date, alternative, nullptr);
  EXPECT_EQ(date, 3.0);
  EXPECT_EQ(alternative, 2u);
  EXPECT_EQ(ins.parameter_cache, (std::vector<double>{0.2, 0.7, 0.7}));
}

// With `on` false, the EXP rule loses its date (-1.0) and its alternative (0). The WEI_M rule
// keeps the date 8.0 and loses only the alternative, so a date alone does not tell that a rule's
// condition holds.
TEST_F(ActionsTest, AFalseConditionUnschedulesOnlyTheLawsBelowSeventeen) {
  state.set_value(compiled.attribute("o", "on"), VRL_OPERAND::boolean_constant(false));
  double date = 8.0, date_m = 8.0;
  std::uint32_t alternative = 1, alternative_m = 1;
  compiled.occurrence_rule("ex").next_date(state, 9.0, date, alternative, nullptr);
  compiled.occurrence_rule("wm").next_date(state, 9.0, date_m, alternative_m, nullptr);
  EXPECT_EQ(date, -1.0);
  EXPECT_EQ(alternative, 0u);
  EXPECT_EQ(date_m, 8.0);
  EXPECT_EQ(alternative_m, 0u);
}

// next_date draws no delay for an EXP law: it returns the current date, 2.5, with alternative 1.
TEST_F(ActionsTest, StochasticLawsAreDatedNowWithTheirFirstAlternative) {
  double date = -1.0;
  std::uint32_t alternative = 0;
  compiled.occurrence_rule("ex").next_date(state, 2.5, date, alternative, nullptr);
  EXPECT_EQ(date, 2.5);
  EXPECT_EQ(alternative, 1u);
}

TEST_F(ActionsTest, ParametersAreRefreshedByTheirLawsKinds) {
  EVAL_OCCURRENCE_RULE& wm = compiled.occurrence_rule("wm");
  // The result is true when nothing changed, so filling an empty cache gives false, a second call
  // on the same values gives true, and changing n from 2 to 3 gives false again.
  EXPECT_FALSE(wm.refresh_parameters(state));  // the cache was empty
  EXPECT_EQ(wm.parameter_cache, (std::vector<double>{2.0, 0.0, 5.0, 1.0}));
  EXPECT_TRUE(wm.refresh_parameters(state));
  state.set_value(compiled.attribute("o", "n"), VRL_OPERAND::integer_constant(3));
  EXPECT_FALSE(wm.refresh_parameters(state));
  EXPECT_EQ(wm.parameter_cache.front(), 3.0);
  // Parameters are numbered from 1: number 3 is `delay`, readable as 5.0 or as the integer 5.
  // Number 5 lies past the four of WEI_M and yields 0.0 instead of failing.
  const EVAL_ALTERNATIVE& f = wm.alternatives.front();
  EXPECT_EQ(f.integer_parameter(state, 1), 3);
  EXPECT_EQ(f.real_parameter(state, 3), 5.0);
  EXPECT_EQ(f.integer_parameter(state, 3), 5);
  EXPECT_EQ(f.real_parameter(state, 5), 0.0);  // beyond its parameters
  EXPECT_EQ(f.rule, wm.number);
}

}  // namespace
