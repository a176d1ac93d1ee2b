// vrl_model_test.cpp: the evaluation model on compiled models that the order-0 reader's
// harness writes from small texts: sub-models chosen by groups and their model types,
// initial values, stages saturated in one go and step by step, the used-rule list, the
// turn limits and the model printed back as order-0 text.
#include "order0/vrl_model.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "processor/report_capture.h"

namespace {

// Fixture shared by most tests here. Stage e1 raises a from 0 to 3, then stage e2 brings b up to a
// and, once b < a is false, takes the SINON part and sets c to a + b. The three rules differ in
// group on purpose: up has none, follow is in G and d is in H, so a choice of groups shows in the
// rule counts. No rule writes k or s, which matters to the printed form.
const char* const TWO_STAGES =
    "ORDRE_DES_ETAPES\n  e1 ;\n  e2 LIBELLE \"suivre\" ;\n"
    "NOMS_DES_GROUPES\n  G ;\n  H LIBELLE \"pannes\" ;\n"
    "OBJET o ;\n  DESCRIPTION \"un objet\" ;\nATTRIBUT\n  a = 0 DOMAINE ENTIER ;\n  b = 0 DOMAINE ENTIER ;\n"
    "  c = 0 DOMAINE ENTIER ;\n  k = 2.5 DOMAINE REEL ;\n  s DOMAINE 'on' 'off' = 'on' ;\n"
    "INTERACTION\n  up ETAPE e1 SI a < 3 ALORS a <-- a + 1 ;\n"
    "  follow ETAPE e2 GROUPE G SI b < a ALORS b <-- b + 1 SINON c <-- a + b ;\n"
    "OCCURRENCE\n  d GROUPE H IL_PEUT_SE_PRODUIRE DEFAILLANCE t LOI EXP(0.5) PROVOQUE c <-- 0 ;\n";

/// `state` stabilized from nothing kept: the whole way.
bool stabilized(EVAL_MODEL& model, ATTR_VALUES& state) {
  // A fresh memo for each call means that no earlier stabilization can be reused. A caller that
  // needs the memo afterwards, for the used-rule list, has to call stabilize() itself.
  STABILIZATION_MEMO memo;
  // stabilize() returns a number, not a bool: 1 for a stable state and 0 when the turn limit was
  // reached. The comparison accepts 1 alone as success.
  return model.stabilize(state, memo) == 1;
}

// Traced: in e1, a goes 1, 2, 3 and then a < 3 is false. In e2, b goes 1, 2, 3, then the SINON
// part gives c = 3 + 3 = 6, and a further turn changes nothing. The order of the stages matters:
// run first, e2 would see a = b = 0 and leave b at 0.
TEST(EvalModel, TwoStagesSaturateInOrder) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  ORDER0_REPORT_CAPTURE capture;
  // Stabilization writes into the state it is given, so the test works on a copy and checks at the
  // end that a is still 0 in the model's own values.
  ATTR_VALUES state(compiled.model.values());
  EXPECT_TRUE(stabilized(compiled.model, state));
  EXPECT_EQ(compiled.integer(state, "o", "a"), 3);
  EXPECT_EQ(compiled.integer(state, "o", "b"), 3);
  EXPECT_EQ(compiled.integer(state, "o", "c"), 6);
  EXPECT_TRUE(capture.labels().empty());
  // The model's initial values stay as they were.
  EXPECT_EQ(compiled.integer(compiled.model.values(), "o", "a"), 0);
}

// One choice of groups with what it must give: the number of rules kept in e1, in e2 and among the
// occurrence rules, then the stabilized values of a, b and c.
struct GROUP_CASE {
  const char* name;
  std::vector<std::string> groups;
  std::size_t first_stage_rules, second_stage_rules, occurrence_rules;
  std::int32_t a, b, c;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct. It has to stay in the same namespace as
// GROUP_CASE to be found.
void PrintTo(const GROUP_CASE& test, std::ostream* out) { *out << test.name; }

class GroupSelection : public testing::TestWithParam<GROUP_CASE> {};

TEST_P(GroupSelection, ChoosesTheRulesOfItsGroups) {
  const GROUP_CASE& test = GetParam();
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start(test.groups));
  // An ASSERT, because the next two lines index the stages. Both stages are expected for every
  // choice of groups, even when one of them ends up with no rule, as e1 does when G alone is
  // chosen.
  ASSERT_EQ(compiled.model.stages().size(), 2u);
  EXPECT_EQ(compiled.model.stages()[0].rules.size(), test.first_stage_rules);
  EXPECT_EQ(compiled.model.stages()[1].rules.size(), test.second_stage_rules);
  EXPECT_EQ(compiled.model.selected_occurrence_rules().size(), test.occurrence_rules);
  ATTR_VALUES state(compiled.model.values());
  EXPECT_TRUE(stabilized(compiled.model, state));
  EXPECT_EQ(compiled.integer(state, "o", "a"), test.a);
  EXPECT_EQ(compiled.integer(state, "o", "b"), test.b);
  EXPECT_EQ(compiled.integer(state, "o", "c"), test.c);
}

// The values alone would not tell the cases apart. With G alone, a stays 0, so b < a is false and
// follow sets c to 0 + 0 = 0, the same result as with no rule at all; the rule counts show the
// difference. With SANS_NOM alone, a reaches 3 but nothing moves b or c. With H alone, d is kept,
// but being an occurrence rule it is not applied by stabilization.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupSelection,
    testing::Values(GROUP_CASE{"no_group_selects_every_rule", {}, 1, 1, 1, 3, 3, 6},
                    GROUP_CASE{"all_groups", {"TOUT"}, 1, 1, 1, 3, 3, 6},
                    GROUP_CASE{"rules_without_group", {"SANS_NOM"}, 1, 0, 0, 3, 0, 0},
                    GROUP_CASE{"one_group", {"G"}, 0, 1, 0, 0, 0, 0},
                    GROUP_CASE{"two_groups", {"SANS_NOM", "G"}, 1, 1, 0, 3, 3, 6},
                    GROUP_CASE{"occurrence_group", {"H"}, 0, 0, 1, 0, 0, 0}),
    [](const testing::TestParamInfo<GROUP_CASE>& info) { return std::string(info.param.name); });

TEST(EvalModel, AnUnknownGroupSelectsNothing) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  // A successful selection comes first so that there are stages and rules to lose; otherwise the
  // empty lists expected at the end would prove nothing.
  ASSERT_TRUE(compiled.model.select_submodel({}, true));
  ORDER0_REPORT_CAPTURE capture;
  const std::uint32_t unknown = compiled.model.pool().find("o");  // a name, but no group
  // The valid group G stands before the unknown one: a single bad identifier refuses the whole
  // call, and neither G's rules nor those of the earlier selection remain.
  EXPECT_FALSE(compiled.model.select_submodel({compiled.model.pool().find("G"), unknown}, true));
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Unknown group : o."});
  EXPECT_TRUE(compiled.model.stages().empty());
  EXPECT_TRUE(compiled.model.selected_occurrence_rules().empty());
}

TEST(EvalModel, SelectionWithoutKeepingOnlySetsTheModelType) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  // With false as second argument the selected rules are examined but not stored. The type bits
  // become 2, from the EXP law of rule d, while the stages and the occurrence rules stay empty and
  // the turn limit keeps its default.
  EXPECT_TRUE(compiled.model.select_submodel({}, false));
  EXPECT_EQ(compiled.model.model_type_bits(), 2u);
  EXPECT_TRUE(compiled.model.stages().empty());
  EXPECT_TRUE(compiled.model.selected_occurrence_rules().empty());
  EXPECT_EQ(compiled.model.turn_limit(), 200000);
}

// A set of occurrence rules with the type it must give. The bits add up by law: 1 for INS, 2 for
// EXP, 4 for T_C and 8 for WEI, so a model with INS and T_C has 1 + 4 = 5.
struct TYPE_CASE {
  const char* name;
  const char* laws;  ///< Occurrence rules of object o.
  std::uint32_t bits;
  const char* type;
};

void PrintTo(const TYPE_CASE& test, std::ostream* out) { *out << test.name; }

class ModelType : public testing::TestWithParam<TYPE_CASE> {};

TEST_P(ModelType, FollowsTheLawsOfTheSelectedRules) {
  // The rules are appended to an open OCCURRENCE section. The case without any law leaves that
  // section empty, and such a text still has to compile and load.
  COMPILED_TEXT_MODEL compiled(std::string("OBJET o ;\nOCCURRENCE\n") + GetParam().laws);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.model.select_submodel({}, true));
  EXPECT_EQ(compiled.model.model_type_bits(), GetParam().bits);
  EXPECT_STREQ(compiled.model.model_type_name(), GetParam().type);
}

// Macros rather than constants, so that the compiler joins adjacent literals: INS_RULE EXP_RULE is
// one string. The rule names i, x, c and w differ so that the rules can stand together in the same
// object.
#define INS_RULE "  i IL_PEUT_SE_PRODUIRE TRANSITION u LOI INS(0.4) OU_BIEN TRANSITION v LOI INS(0.6) ;\n"
#define EXP_RULE "  x IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI EXP(0.001) ;\n"
#define TC_RULE "  c IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(10.0) ;\n"
#define WEI_RULE "  w IL_PEUT_SE_PRODUIRE DEFAILLANCE f LOI WEI(1, 0.0, 2.0, 1.0) ;\n"

// The name does not list the laws present. Without T_C or WEI it is INS_EXP, even for a model with
// no law; T_C turns it into INS_TC, also beside EXP alone (bits 6). INS, EXP and T_C together
// (bits 7), or a WEI law in these cases, give COMPLET.
INSTANTIATE_TEST_SUITE_P(
    Laws, ModelType,
    testing::Values(TYPE_CASE{"none", "", 0, "INS_EXP"}, TYPE_CASE{"instantaneous", INS_RULE, 1, "INS_EXP"},
                    TYPE_CASE{"instantaneous_and_exponential", INS_RULE EXP_RULE, 3, "INS_EXP"},
                    TYPE_CASE{"instantaneous_and_constant_time", INS_RULE TC_RULE, 5, "INS_TC"},
                    TYPE_CASE{"exponential_and_constant_time", EXP_RULE TC_RULE, 6, "INS_TC"},
                    TYPE_CASE{"the_three", INS_RULE EXP_RULE TC_RULE, 7, "COMPLET"},
                    TYPE_CASE{"weibull", WEI_RULE, 8, "COMPLET"},
                    TYPE_CASE{"weibull_and_instantaneous", INS_RULE WEI_RULE, 9, "COMPLET"}),
    [](const testing::TestParamInfo<TYPE_CASE>& info) { return std::string(info.param.name); });

// Two kinds of failure in one model. second divides by zero, and first fails with it because it
// reads second, without a message of its own. u and v read each other, which is reported as one
// loop, yet both appear in the final list.
TEST(EvalModel, AttributesThatCannotBeInitialisedAreListed) {
  COMPILED_TEXT_MODEL compiled(
      "OBJET o ;\nATTRIBUT\n  zero = 0.0 DOMAINE REEL ;\n  first = second + 1.0 DOMAINE REEL ;\n"
      "  second = 1.0 / zero DOMAINE REEL ;\n  fine = 2.0 DOMAINE REEL ;\n  none DOMAINE ENTIER ;\n"
      "OBJET p ;\nATTRIBUT\n  u = v DOMAINE ENTIER ;\n  v = u DOMAINE ENTIER ;\n");
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.model.select_submodel({}, true));
  // The preparation is done step by step instead of through start(), so that the capture opened
  // next holds the reports of complete() and nothing earlier.
  ASSERT_TRUE(compiled.model.layout_values());
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_FALSE(compiled.model.complete(true));
  EXPECT_FALSE(compiled.model.completed());
  EXPECT_EQ(capture.labels(), (std::vector<std::string>{
                                  "Zero divide.", "Loop on the attribute u during initialisation.",
                                  "Following 4 attributes cannot be initialized :\n"
                                  "\tfirst OF o\n\tsecond OF o\n\tu OF p\n\tv OF p\n."}));
  EXPECT_EQ(compiled.attribute("o", "fine").init_state, AI_INITIALISED);
  // none has no initial value in the text. With no expression to evaluate it counts as
  // initialised, and it is absent from the list of failures.
  EXPECT_EQ(compiled.attribute("o", "none").init_state, AI_INITIALISED);
  EXPECT_EQ(compiled.attribute("o", "first").init_state, AI_FAILED);
}

TEST(EvalModel, CompletionIsDoneOnce) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  EXPECT_EQ(compiled.real(compiled.model.values(), "o", "k"), 2.5);
  EXPECT_STREQ(compiled.model.pool().text_or_empty(compiled.value(compiled.model.values(), "o", "s").symbol()), "on");
  // Resolved references read the values directly.
  const VRL_EXPR& condition = compiled.model.working_table().node(compiled.interaction_rule("up").condition);
  EXPECT_EQ(condition.first.kind, OK_RESOLVED_ATTRIBUTE);
  // 7 is written over the initial value 0. A second complete() succeeds without evaluating the
  // initial expressions again; if it did, a would return to 0.
  compiled.model.values().set_value(compiled.attribute("o", "a"), VRL_OPERAND::integer_constant(7));
  EXPECT_TRUE(compiled.model.complete(true));
  EXPECT_EQ(compiled.integer(compiled.model.values(), "o", "a"), 7);
  // Resolving references rewrites nodes of the working table in place: it still holds as many
  // expressions as the loaded file.
  EXPECT_EQ(compiled.model.working_table().count(), compiled.model.file().expressions.count());
}

TEST(EvalModel, WithoutInitialValuesAttributesInitialiseOnFirstUse) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  // The third argument, false, leaves the initial values uncomputed. That is why a is not
  // initialised yet and why the condition of up still holds a plain attribute reference instead of
  // a resolved one.
  ASSERT_TRUE(compiled.start({}, false, false));
  EXPECT_EQ(compiled.attribute("o", "a").init_state, AI_NOT_INITIALISED);
  const VRL_EXPR& condition = compiled.model.working_table().node(compiled.interaction_rule("up").condition);
  EXPECT_EQ(condition.first.kind, OK_ATTRIBUTE);
  ATTR_VALUES state(compiled.model.values());
  EXPECT_TRUE(stabilized(compiled.model, state));
  // 6 is reached only if a and b are given their initial 0 when the rules first read them, since
  // the copied state held no computed value for them.
  EXPECT_EQ(compiled.integer(state, "o", "c"), 6);
}

/// A stage e declared by `stage` whose rule adds 1 to a each turn.
std::string growing(const std::string& stage = "e") {
  // The stage text goes before the semicolon, so it can carry a limit or a condition, as in "e 1"
  // or "e CONDITION FAUX". It has to start with the name e, because the rule refers to that stage.
  return "ORDRE_DES_ETAPES\n  " + stage + " ;\nOBJET o ;\nATTRIBUT\n  a = 0 DOMAINE ENTIER ;\n"
         "INTERACTION\n  grow ETAPE e ALORS a <-- a + 1 ;\n";
}

TEST(EvalModel, AStageThatNeverStabilizesStopsAtTheTurnLimit) {
  COMPILED_TEXT_MODEL compiled(growing());
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  ORDER0_REPORT_CAPTURE capture;
  ATTR_VALUES state(compiled.model.values());
  EXPECT_FALSE(stabilized(compiled.model, state));
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Stage e is not stable after 200000 turns."});
  // A stage that hits the limit is not rolled back: the state keeps what the last turn left, here
  // 200000 additions of 1.
  EXPECT_EQ(compiled.integer(state, "o", "a"), 200000);
  // In a simulated state too, with a limit set by the simulation.
  compiled.model.set_turn_limit(10);
  ATTR_VALUES simulated(compiled.model.values());
  STABILIZATION_MEMO memo;
  // The new limit applies to the next stabilization with no new start(). The copy begins at a = 0
  // again, so ten turns give 10.
  EXPECT_EQ(compiled.model.stabilize(simulated, memo), 0);
  EXPECT_EQ(capture.labels().back(), "Stage e is not stable after 10 turns.");
  EXPECT_EQ(compiled.integer(simulated, "o", "a"), 10);
}

// A limit written in the stage's own declaration is a normal end: one turn is done, the result is
// a success and nothing is reported. The model-wide limit, by contrast, makes the stabilization
// fail.
TEST(EvalModel, AStageWithItsOwnLimitOfOneAppliesItsRulesOnce) {
  COMPILED_TEXT_MODEL compiled(growing("e 1"));
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  ORDER0_REPORT_CAPTURE capture;
  ATTR_VALUES state(compiled.model.values());
  EXPECT_TRUE(stabilized(compiled.model, state));
  EXPECT_EQ(compiled.integer(state, "o", "a"), 1);
  EXPECT_TRUE(capture.labels().empty());
}

TEST(EvalModel, AStageWhoseConditionIsFalseIsSkipped) {
  // The rule of this stage has no condition and would never settle, so a still at 0, with success
  // and no message, shows that the stage was not run at all.
  COMPILED_TEXT_MODEL compiled(growing("e CONDITION FAUX"));
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  ORDER0_REPORT_CAPTURE capture;
  ATTR_VALUES state(compiled.model.values());
  EXPECT_TRUE(stabilized(compiled.model, state));
  EXPECT_EQ(compiled.integer(state, "o", "a"), 0);
  EXPECT_TRUE(capture.messages().empty());
}

// Both rules write x in the same stage, and their order counts: adding before doubling gives 2
// from 0, doubling before adding would give 1.
const char* const TWO_RULES_ONE_ATTRIBUTE = "ORDRE_DES_ETAPES\n  e ;\nOBJET o ;\nATTRIBUT\n  x = 0 DOMAINE ENTIER ;\n"
                                            "INTERACTION\n  plus ETAPE e ALORS x <-- x + 1 ;\n"
                                            "  twice ETAPE e ALORS x <-- x * 2 ;\n";

TEST(EvalModel, LinkedRulesRecomputeAnAttributeFromItsStageStartValue) {
  COMPILED_TEXT_MODEL linked(TWO_RULES_ONE_ATTRIBUTE);
  ASSERT_TRUE(linked.loaded);
  // The second argument turns on the linking of rules that write the same attribute. Each turn
  // then starts again from x = 0, so the second turn gives 2 once more and the stage is stable.
  ASSERT_TRUE(linked.start({}, true));
  ATTR_VALUES state(linked.model.values());
  EXPECT_TRUE(stabilized(linked.model, state));
  EXPECT_EQ(linked.integer(state, "o", "x"), 2);  // (0 + 1) * 2, every turn
  // Rule by rule, each turn goes on from the last: it never stabilizes.
  COMPILED_TEXT_MODEL plain(TWO_RULES_ONE_ATTRIBUTE);
  ASSERT_TRUE(plain.loaded);
  ASSERT_TRUE(plain.start());
  // After n turns x is 2^(n+1) - 2, which is 14 for n = 3. The small limit keeps the value exact;
  // at the default limit it would go far beyond the range of an integer.
  plain.model.set_turn_limit(3);
  ORDER0_REPORT_CAPTURE capture;
  ATTR_VALUES again(plain.model.values());
  EXPECT_FALSE(stabilized(plain.model, again));
  EXPECT_EQ(plain.integer(again, "o", "x"), 14);  // 2, 6, 14
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Stage e is not stable after 3 turns."});
}

TEST(EvalModel, TheUsedRuleListTellsStageTurnRuleAndPart) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_TRUE(compiled.start());
  ATTR_VALUES state(compiled.model.values());
  STABILIZATION_MEMO memo;
  // The memo is kept here because used_rules_of() takes the list of applied rules from it, not
  // from the state.
  EXPECT_EQ(compiled.model.stabilize(state, memo), 1);
  USED_RULE_LIST used;
  compiled.model.used_rules_of(memo, 2000, used);
  // The fields are stage, turn, rule and part, counted from 1; true is the ALORS part and false
  // the SINON part. Rules are numbered over the whole model, so follow is 2 although it is the
  // first of its stage. Turn 4 of e1 is absent because up applies nothing once a is 3. Turn 5 of
  // e2 is present: it sets c to 6 again, which shows that the stage is stable.
  const std::vector<USED_RULE> expected{{1, 1, 1, true},  {1, 2, 1, true},  {1, 3, 1, true},  {2, 1, 2, true},
                                        {2, 2, 2, true},  {2, 3, 2, true},  {2, 4, 2, false}, {2, 5, 2, false}};
  EXPECT_EQ(used.rules, expected);
  EXPECT_FALSE(used.cut_short);
  // A list that cannot hold every rule applied keeps the first ones and says it was cut short.
  USED_RULE_LIST small;
  compiled.model.used_rules_of(memo, 3, small);
  EXPECT_EQ(small.rules, std::vector<USED_RULE>(expected.begin(), expected.begin() + 3));
  EXPECT_TRUE(small.cut_short);
  USED_RULE_LIST exact;
  // The limit equals the eight rules applied. A list that is just full is not cut short; the flag
  // is raised when a rule had to be left out.
  compiled.model.used_rules_of(memo, 8, exact);
  EXPECT_EQ(exact.rules, expected);
  EXPECT_FALSE(exact.cut_short);
}

TEST(EvalModel, PrintsItselfAsOrder0Text) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  std::ostringstream text;
  // Printing needs no start(): it works on the model as loaded. The text is not a copy of the
  // source. References gain their object, as in a(o), a rule with a group gets TOUT before it, and
  // k and s are marked const because no rule assigns them, while c is assigned by follow and by d.
  compiled.model.print(text);
  EXPECT_EQ(text.str(),
            "ORDRE_DES_ETAPES\n\te1\n\te2 LIBELLE \"suivre\"\n"
            "NOM_DES_GROUPES\n\tG;\n\tH LIBELLE \"pannes\";\n"
            "\nOBJET o;\n\tDESCRIPTION \"un objet\";\n"
            "ATTRIBUT a DOMAINE ENTIER =0;\nATTRIBUT b DOMAINE ENTIER =0;\nATTRIBUT c DOMAINE ENTIER =0;\n"
            "ATTRIBUT (*const*)k DOMAINE REEL =2.5;\nATTRIBUT (*const*)s DOMAINE  'on' 'off' ='on';\n"
            "INTERACTION\n"
            "\tup\n\tETAPE e1\n\tSI a(o) < 3\n\tALORS a(o)<--a(o) + 1;\n"
            "\tfollow\n\tETAPE e2\n\tGROUPE TOUT G\n\tSI b(o) < a(o)\n\tALORS b(o)<--b(o) + 1\n"
            "\tSINON c(o)<--a(o) + b(o);\n"
            "OCCURRENCE\n"
            "\td\n\tGROUPE TOUT H\n\tIL_PEUT_SE_PRODUIRE\n\tDEFAILLANCE t LOI EXP(0.5)\n\t\tPROVOQUE c(o)<--0;\n");
}

// Covers the constructs that TWO_STAGES lacks. Linear formulas are printed from their
// coefficients: 2.0 * ?x + ?y becomes 2*?x(o)+1*?y(o), and ?x - ?y gets the coefficient -1. The
// equations come after the occurrence rules, whatever their place in the source, and reals lose a
// useless decimal part.
TEST(EvalModel, PrintsSystemsEquationsAndTransitions) {
  COMPILED_TEXT_MODEL compiled(
      "ORDRE_DES_ETAPES\n  e CONDITION VRAI ;\nNOMS_DES_SYSTEMES\n  S LIBELLE \"sys\" ;\n"
      "OBJET o ;\nATTRIBUT\n  x = 0.0 DOMAINE REEL ;\n  y = 0.0 DOMAINE REEL ;\n"
      "EQUATION\n  q LIBELLE \"eq\" SYSTEME_EQUATIONS S SI x >= 0.0 GENRE LINEAIRE FORMULE 2.0 * ?x + ?y = 3 ;\n"
      "  p SYSTEME_EQUATIONS S GENRE LINEAIRE FORMULE ?x - ?y = 0 ;\n"
      "INTERACTION\n  r ETAPE e LIBELLE \"r\" ALORS RESOUDRE_SYSTEME(S) ;\n"
      "OCCURRENCE\n  i SI x > 1.0 IL_PEUT_SE_PRODUIRE TRANSITION u LOI INS(0.4) OU_BIEN REPARATION v LOI INS(0.6)"
      " PROVOQUE x <-- 0.0, y <-- 1.0 ;\n");
  ASSERT_TRUE(compiled.loaded);
  std::ostringstream text;
  compiled.model.print(text);
  EXPECT_EQ(text.str(),
            "ORDRE_DES_ETAPES\n\te CONDITION VRAI\nNOMS_DES_SYSTEMES\n\tS LIBELLE \"sys\";\n"
            "\nOBJET o;\nATTRIBUT x DOMAINE REEL =0;\nATTRIBUT y DOMAINE REEL =0;\n"
            "INTERACTION\n\tr\n\tLIBELLE \"r\"\n\tETAPE e\n\tALORS RESOUDRE S;\n"
            "OCCURRENCE\n\ti\n\tSI x(o) > 1\n\tIL_PEUT_SE_PRODUIRE\n\tTRANSITION u LOI INS(0.4)\n"
            "\tOU_BIEN REPARATION v LOI INS(0.6)\n\t\tPROVOQUE x(o)<--0,y(o)<--1;\n"
            "EQUATION\n\tq\n\tLIBELLE \"eq\"\n\tSYSTEME_EQUATIONS S\n\tSI x(o) >= 0\n"
            "\tFORMULE  2*?x(o)+1*?y(o) = 3;\n"
            "\tp\n\tSYSTEME_EQUATIONS S\n\tFORMULE  1*?x(o)+-1*?y(o) = 0;\n");
}

TEST(EvalModel, FindsObjectsAndAttributesByName) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  ASSERT_NE(compiled.model.find_object("o"), nullptr);
  EXPECT_EQ(compiled.model.find_object("nobody"), nullptr);
  // Object and attribute numbers start at 1, so 0 means not found. c is the third attribute of o.
  // With an unknown attribute the object number is still returned, and with an unknown object both
  // are 0.
  EXPECT_EQ(compiled.model.find_attribute("o", "c"), std::make_pair(1u, 3u));
  EXPECT_EQ(compiled.model.find_attribute("o", "nothing"), std::make_pair(1u, 0u));
  // "a" is a name of the model, but the name of an attribute; it must not be taken for an object.
  EXPECT_EQ(compiled.model.find_attribute("a", "a"), std::make_pair(0u, 0u));
}

TEST(EvalModel, ARefusedFileLeavesTheModelEmpty) {
  COMPILED_TEXT_MODEL compiled(TWO_STAGES);
  ASSERT_TRUE(compiled.loaded);
  // The length is passed explicitly because the bytes contain zeros: built from the literal alone,
  // the string would stop at the first one.
  write_bytes(compiled.dir.file("bad.rir"), std::string("\3\0\0\0\2\0\0\0", 8));
  // The load is tried on a model that is already filled. A refusal has to drop the previous
  // content too, which the empty lists below check, and leave its reason in refusal().
  EXPECT_FALSE(compiled.model.load(compiled.dir.file("bad.rir").c_str()));
  EXPECT_FALSE(compiled.model.refusal().empty());
  EXPECT_TRUE(compiled.model.objects().objects.empty());
  EXPECT_TRUE(compiled.model.interaction_rules().empty());
  EXPECT_EQ(compiled.model.find_object("o"), nullptr);
  EXPECT_FALSE(compiled.model.load(compiled.dir.file("missing.rir").c_str()));
}

}  // namespace
