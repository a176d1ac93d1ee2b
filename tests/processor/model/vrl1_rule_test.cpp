// vrl1_rule_test.cpp: interaction and occurrence rules: setters and their duplicates,
// generated names, redefinition, the transition-count rules of verification, and the
// text and XML forms.
#include <initializer_list>
#include <sstream>
#include <utility>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "expressions/expression_printing.h"
#include "utils/xml_node.h"
#include "../test_names.h"

namespace {

class RuleTest : public ElementTest {
 public:
  // A null name gives name 0, an unnamed rule, so the test keeps null away from name(), as occur
  // does too.
  VRL1_INTER_RULE inter(const char* rule_name) { return VRL1_INTER_RULE(at(20), rule_name ? name(rule_name) : 0); }
  VRL1_OCCUR_RULE occur(const char* rule_name) { return VRL1_OCCUR_RULE(at(40), rule_name ? name(rule_name) : 0); }
  // Fills the transition directly, without going through a setter, so a test can build invalid
  // ones. Law 0 with parameter 0 makes a transition that has no law.
  VRL1_TRANSITION alternative(const char* transition_name, int law, std::uint32_t parameter, int kind = 0) {
    VRL1_TRANSITION result;
    result.file = name("kb.vl");
    result.line = 41;
    result.name = name(transition_name);
    result.kind = kind;
    result.law = law;
    result.law_parameter = parameter;
    return result;
  }
  // A template because the two kinds of rule have a write_text with the same parameters. The flag
  // is passed on unchanged; InteractionText shows its effect on the step line.
  template <class RULE>
  std::string text_form(const RULE& rule, int flag) {
    std::ostringstream out;
    rule.write_text(out, model.names, model.expressions, flag);
    return out.str();
  }
};

// set_twice is a plain function pointer, so the lambdas stored in it cannot capture anything. That
// is why the rule and the test are handed to them as arguments.
struct SETTER_CASE {
  const char* what;
  void (*set_twice)(VRL1_INTER_RULE&, RuleTest&);
  const char* french;
  const char* english;
};

// A setter called a second time reports the duplicate and counts one error, yet the later value
// replaces the earlier one. Stages differ: they form a list, and a repeated name is left out.
TEST_F(RuleTest, InteractionSettersReportDuplicatesInBothLanguages) {
  const SETTER_CASE cases[] = {
      {"given",
       [](VRL1_INTER_RULE& r, RuleTest& t) {
         r.set_given(t.access("A"), t.model.names);
         r.set_given(t.access("B"), t.model.names);
         EXPECT_EQ(r.given, t.access("B"));
       },
       "Duplication du SOIT dans R1.", "GIVEN duplication in R1."},
      {"then",
       [](VRL1_INTER_RULE& r, RuleTest& t) {
         r.set_then(t.assign("X", CN_TRUE), t.model.names);
         r.set_then(t.assign("X", CN_FALSE), t.model.names);
         EXPECT_EQ(r.then_action, t.assign("X", CN_FALSE));
       },
       "Duplication du ALORS dans R1.", "THEN duplication in R1."},
      {"else",
       [](VRL1_INTER_RULE& r, RuleTest& t) {
         r.set_else(t.assign("X", CN_TRUE), t.model.names);
         r.set_else(t.assign("Y", CN_TRUE), t.model.names);
         EXPECT_EQ(r.else_action, t.assign("Y", CN_TRUE));
       },
       "Duplication du SINON dans R1.", "ELSE duplication in R1."},
      {"stage",
       [](VRL1_INTER_RULE& r, RuleTest& t) {
         r.add_stage(t.name("S1"), t.model.names);
         r.add_stage(t.name("S2"), t.model.names);
         // S2 was added without a report, since several stages are allowed. Only the second S1 is
         // a duplicate, which gives the single error that is expected below.
         r.add_stage(t.name("S1"), t.model.names);
         EXPECT_EQ(r.stages.count(), 2u);  // Not added again.
       },
       "Duplication de l'etape dans R1.", "Step duplication in R1."},
  };
  for (const SETTER_CASE& c : cases) {
    for (int language : {FRENCH, ENGLISH}) {
      REPORT_CAPTURE capture(language);
      // A new rule for each language starts with no errors and no values, so the count of 1 comes
      // from this pass alone.
      VRL1_INTER_RULE rule = inter("R1");
      c.set_twice(rule, *this);
      EXPECT_EQ(rule.errors, 1) << c.what;
      EXPECT_EQ(capture.labels(), LINES{language == FRENCH ? c.french : c.english}) << c.what;
    }
  }
}

// These two setters report a duplicate and return 1 like the others, but do not touch rule.errors.
// A caller that wants to count them has to use the return value.
TEST_F(RuleTest, GroupAndConditionSettersLeaveTheRuleCountAlone) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_INTER_RULE rule = inter("R1");
  EXPECT_EQ(rule.set_condition(access("ON"), model.names), 0);
  EXPECT_EQ(rule.set_condition(access("OFF"), model.names), 1);
  EXPECT_EQ(rule.set_groups(names({"G1"}), model.names), 0);
  EXPECT_EQ(rule.set_groups(names({"G2", "G3"}), model.names), 1);
  EXPECT_EQ(rule.errors, 0);
  EXPECT_EQ(rule.condition, access("OFF"));
  // The second set of groups replaces the first and is not merged with it: G1 is gone, and G2 and
  // G3 remain.
  ASSERT_EQ(rule.groups.count(), 2u);
  EXPECT_EQ(*rule.groups.at(1), name("G2"));
  EXPECT_EQ(capture.labels(), (LINES{"Duplication de la condition dans R1.", "Duplication des groupes dans R1."}));
}

// Unlike a repeated stage, a transition with a name already used is reported and kept, so the rule
// ends with two transitions called T1.
TEST_F(RuleTest, TransitionOfTheSameNameIsReportedAndStillAppended) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL1_OCCUR_RULE rule = occur("R1");
    rule.add_transition(alternative("T1", LAW_INS, real(0.5)), model.names);
    EXPECT_EQ(rule.add_transition(alternative("T1", LAW_INS, real(0.25)), model.names), 1);
    EXPECT_EQ(rule.transitions.count(), 2u);
    EXPECT_EQ(capture.labels(), LINES{language == FRENCH ? "Duplication de la transiton T1 dans R1."
                                                         : "Transition duplication T1 in R1."});
  }
}

// One counter serves both kinds of rule. The suffix is added to the rule's name, or stands alone
// when it has none: R gives R_xx1, the second R gives R_xx2, and the unnamed rule gives xx3.
TEST_F(RuleTest, GeneratedNamesCountAcrossRules) {
  // The counter belongs to the class and outlives a test, so it is reset first; otherwise the
  // numbers would depend on which tests ran before.
  VRL1_RULE::reset_unique_names();
  VRL1_INTER_RULE first = inter("R");
  VRL1_INTER_RULE second = inter("R");
  VRL1_OCCUR_RULE anonymous = occur(nullptr);
  first.make_unique_name(model.names);
  second.make_unique_name(model.names);
  anonymous.make_unique_name(model.names);
  EXPECT_EQ(text(first.name), "R_xx1");
  EXPECT_EQ(text(second.name), "R_xx2");
  EXPECT_EQ(text(anonymous.name), "xx3");
  VRL1_RULE::reset_unique_names();
  VRL1_INTER_RULE again = inter("PUMP_START");
  again.make_unique_name(model.names);
  EXPECT_EQ(text(again.name), "PUMP_START_xx1");
  // A long name is kept whole.
  VRL1_INTER_RULE long_name = inter(std::string(300, 'L').c_str());
  long_name.make_unique_name(model.names);
  EXPECT_EQ(text(long_name.name), std::string(300, 'L') + "_xx2");
}

TEST_F(RuleTest, TablesFindRulesByName) {
  VRL1_INTER_RULE_TAB inter_rules;
  inter_rules.insert(inter("R1"));
  inter_rules.insert(inter("R2"));
  ASSERT_NE(inter_rules.find_by_name(name("R2")), nullptr);
  EXPECT_EQ(inter_rules.find_by_name(name("R2"))->line, 20);
  EXPECT_EQ(inter_rules.find_by_name(name("R3")), nullptr);
  VRL1_OCCUR_RULE_TAB occur_rules;
  occur_rules.insert(occur("R1"));
  EXPECT_NE(occur_rules.find_by_name(name("R1")), nullptr);
}

// A rule taken by another holder is shared until one of them changes it: each sees its
// own owner and origin, and a change made through one table never shows in the other.
TEST_F(RuleTest, TablesShareTakenRulesUntilOneHolderChangesThem) {
  VRL1_OCCUR_RULE_TAB parent;
  VRL1_OCCUR_RULE wear = occur("wear");
  wear.add_transition(alternative("leak", LAW_EXP, real(0.1)), model.names);
  // The owner is set before the insertion, because the table stores its own rule and a later
  // change to the local one would not reach it.
  wear.owner = name("BASE");
  parent.insert(wear);
  parent.insert(occur("drift"));
  VRL1_OCCUR_RULE_TAB child;
  // Takes rule 1 of the parent without copying it. The owner PUMP and the origin BASE are kept for
  // this holder only, so the parent still answers BASE and 0 for the same rule.
  child.insert_shared(parent, 1, name("PUMP"), name("BASE"));
  child.insert(occur("own"));
  // Reading goes through a const reference because a non-const lookup hands out a rule that may be
  // changed, and so must first give the table its own copy. The checks on this reference leave the
  // rule shared.
  const VRL1_OCCUR_RULE_TAB& reader = child;
  EXPECT_TRUE(child.shares(1, parent, 1));
  EXPECT_EQ(reader.find_number(name("wear")), 1u);
  EXPECT_EQ(reader.find_by_name(name("wear"))->transitions.count(), 1u);
  EXPECT_EQ(text(child.owner(1)), "PUMP");
  EXPECT_EQ(text(child.origin(1)), "BASE");
  EXPECT_EQ(text(parent.owner(1)), "BASE");
  EXPECT_EQ(parent.origin(1), 0u);

  // A copy of the table shares too, and keeps its rules when the first holder goes.
  VRL1_OCCUR_RULE_TAB copy = child;
  EXPECT_TRUE(copy.shares(1, parent, 1));

  // Changing the child's rule gives it its own, with its owner and origin.
  VRL1_OCCUR_RULE* changed = child.find_by_name(name("wear"));
  ASSERT_NE(changed, nullptr);
  changed->line = 99;
  // The transition is changed as well as the rule, to show that the separated copy has its own
  // list of transitions: the parent still reads 0.1 further down.
  changed->transitions.at(1)->law_parameter = real(0.2);
  EXPECT_FALSE(child.shares(1, parent, 1));
  EXPECT_EQ(text(changed->owner), "PUMP");
  EXPECT_EQ(text(changed->origin), "BASE");
  EXPECT_EQ(reader.at(1)->line, 99);
  // as_const selects the reading form of at, so that checking the parent does not itself give the
  // table a separate copy.
  EXPECT_EQ(std::as_const(parent).at(1)->line, 40);
  EXPECT_EQ(std::as_const(parent).at(1)->transitions.at(1)->law_parameter, real(0.1));
  EXPECT_EQ(std::as_const(copy).at(1)->line, 40);

  // Taking the parent's rule again shares it, the holder's owner and origin kept; so
  // does a change of owner or origin through the table.
  child.take_shared(1, parent, 1);
  child.set_origin(1, name("MIDDLE"));
  EXPECT_TRUE(child.shares(1, parent, 1));
  EXPECT_EQ(text(child.origin(1)), "MIDDLE");
  EXPECT_EQ(text(child.owner(1)), "PUMP");
  EXPECT_EQ(parent.origin(1), 0u);
  // Rule 2 was shared with the copy of the table, whose owner for it must stay 0. The new owner
  // must also show in the rule itself when it is fetched through this table, as the last check
  // here does.
  child.set_owner(2, name("VALVE"));
  EXPECT_EQ(text(child.owner(2)), "VALVE");
  EXPECT_EQ(copy.owner(2), 0u);
  EXPECT_EQ(text(child.at(2)->owner), "VALVE");

  // The last holder keeps the rule alive.
  parent.clear();
  EXPECT_EQ(std::as_const(child).at(1)->transitions.count(), 1u);
  EXPECT_EQ(std::as_const(copy).at(1)->transitions.count(), 1u);
  // Owners and origins must travel with the rules. The child receives BASE from the copy, and the
  // copy receives the MIDDLE set on the child above.
  child.swap(copy);
  EXPECT_EQ(text(child.owner(1)), "PUMP");
  EXPECT_EQ(text(child.origin(1)), "BASE");
  EXPECT_EQ(text(copy.origin(1)), "MIDDLE");
}

// overload_with replaces only the parts that the redefinition gives. Its line, THEN, condition and
// origin are taken over, while ELSE, the stage and the group, which it leaves unset, keep their
// inherited values.
TEST_F(RuleTest, RedefinitionReplacesWhatItGives) {
  VRL1_INTER_RULE inherited = inter("R1");
  inherited.then_action = assign("X", CN_TRUE);
  inherited.else_action = assign("X", CN_FALSE);
  inherited.stages.push_back(name("S1"));
  inherited.groups.append(name("G1"));
  VRL1_INTER_RULE redefinition(at(90), name("R1"));
  redefinition.then_action = assign("Y", CN_TRUE);
  redefinition.condition = access("ON");
  redefinition.origin = name("PARENT");
  EXPECT_EQ(inherited.overload_with(redefinition), 0);
  EXPECT_EQ(inherited.line, 90);
  EXPECT_EQ(inherited.then_action, assign("Y", CN_TRUE));
  EXPECT_EQ(inherited.else_action, assign("X", CN_FALSE));
  EXPECT_EQ(inherited.condition, access("ON"));
  EXPECT_EQ(inherited.stages.count(), 1u);
  EXPECT_EQ(inherited.groups.count(), 1u);
  EXPECT_EQ(inherited.origin, name("PARENT"));

  VRL1_OCCUR_RULE occurrence = occur("O1");
  occurrence.add_transition(alternative("T1", LAW_EXP, real(0.1)), model.names);
  // A redefinition without transitions leaves T1 in place, so an empty list means not given,
  // rather than none.
  VRL1_OCCUR_RULE empty = occur("O1");
  occurrence.overload_with(empty);
  EXPECT_EQ(occurrence.transitions.count(), 1u);
  VRL1_OCCUR_RULE other = occur("O1");
  other.add_transition(alternative("T2", LAW_INS, real(0.5)), model.names);
  other.add_transition(alternative("T3", LAW_INS, 0), model.names);
  // A list that is given replaces the old one whole. The result is T2 and T3, and T1 is not merged
  // in, although no new transition has its name.
  occurrence.overload_with(other);
  ASSERT_EQ(occurrence.transitions.count(), 2u);
  EXPECT_EQ(occurrence.transitions.at(1)->name, name("T2"));
}

// Both languages must list the same number of reports, since the size of the English list is also
// the return value expected from verify. complement is the value that verify must leave in the
// rule.
struct COUNT_CASE {
  const char* what;
  std::vector<VRL1_TRANSITION> transitions;
  std::uint8_t complement;
  LINES french;
  LINES english;
};

// A lone INS transition is valid only with parameter 1, and EXP allows a single transition. With
// several INS transitions only the last may lack its law; it then takes the remainder and
// complement becomes 1. With 0.2 and 0.3 given, that remainder would be 0.5.
TEST_F(RuleTest, TransitionCountsAndLawsOfOccurrenceRules) {
  const COUNT_CASE cases[] = {
      {"INS alone with 1", {alternative("T1", LAW_INS, CN_INT1)}, 0, {}, {}},
      {"INS alone with 1.0", {alternative("T1", LAW_INS, CN_REAL1)}, 0, {}, {}},
      {"INS alone with 0.5",
       {alternative("T1", LAW_INS, real(0.5))},
       0,
       {"La regle R1 doit definir deux transitions (au moins)."},
       {"The rule R1 must define two transitions at least."}},
      {"two EXP",
       {alternative("T1", LAW_EXP, real(0.001)), alternative("T2", LAW_EXP, real(0.002))},
       0,
       {"La regle R1 ne peut definir qu'une seule transition."},
       {"The rule R1 can't define more than one transition."}},
      {"INS, last without law",
       {alternative("T1", LAW_INS, real(0.2)), alternative("T2", LAW_INS, real(0.3)), alternative("T3", 0, 0)},
       1,
       {},
       {}},
      {"INS, middle without law",
       {alternative("T1", LAW_INS, real(0.2)), alternative("T2", 0, 0), alternative("T3", LAW_INS, real(0.3))},
       0,
       {"La transition T2 de la regle R1 n'a pas de facette LOI definie."},
       {"The transition T2 of the rule R1 hasn't defined a slot DIST."}},
      {"EXP among INS",
       {alternative("T1", LAW_INS, real(0.2)), alternative("T2", LAW_EXP, real(0.3))},
       0,
       {"La transition T2 n'a pas le meme type de loi que la regle R1 : 'EXP' au lieu de 'INS'."},
       {"the distribution type of the transition T2 is not identical to the rule R1 one : 'EXP' for 'INS'."}},
      {"no transition",
       {},
       0,
       {"La regle d'occurrence R1 n'a pas defini de transition."},
       {"No transition defined in the occurrence rule R1."}},
  };
  for (const COUNT_CASE& c : cases) {
    for (int language : {FRENCH, ENGLISH}) {
      REPORT_CAPTURE capture(language);
      VRL1_VERIF_ENVIRONNEMENT env(model);
      VRL1_OCCUR_RULE rule = occur("R1");
      for (const VRL1_TRANSITION& transition : c.transitions) rule.add_transition(transition, model.names);
      // Starts from the opposite of the expected value, so the check fails if verify leaves
      // complement untouched: an expected 1 starts as 0, and an expected 0 starts as 1.
      rule.complement = 1 - c.complement;
      EXPECT_EQ(rule.verify(env), static_cast<int>(c.english.size())) << c.what;
      EXPECT_EQ(rule.complement, c.complement) << c.what;
      // verify must clear the current occurrence rule in the environment when it ends, on the
      // error paths as well.
      EXPECT_EQ(env.occurrence_rule, 0) << c.what;
      EXPECT_EQ(capture.labels(), language == FRENCH ? c.french : c.english) << c.what;
      // Without a report there is no first context to ask for, so the context is checked only in
      // the failing cases.
      if (!c.english.empty()) {
        EXPECT_EQ(capture.contexts(1), LINES{language == FRENCH ? "Lors de la verification de la regle d'occurrence R1,"
                                                                : "During the control of the occurrence rule R1,"})
            << c.what;
      }
    }
  }
}

// The missing step and group are reported but not counted, so three reports come with a return
// value of 1.
TEST_F(RuleTest, InteractionRuleVerification) {
  struct CASE {
    int language;
    LINES lines;
  };
  for (const CASE& c : {CASE{FRENCH,
                             {"La regle R1 n'appartient pas a une etape.", "La regle R1 n'appartient pas a un groupe : ecrivez GROUPE et l'un des NOMS_DES_GROUPES apres son nom.",
                              "La regle d'interaction R1 n'a pas defini de facette ALORS."}},
                        CASE{ENGLISH,
                             {"The rule R1 is not in a step scope.", "The rule R1 is not in a group scope: write GROUP and one of the GROUP_NAMES after its name.",
                              "THEN is not defined in the interaction rule R1."}}}) {
    REPORT_CAPTURE capture(c.language);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    // The model is marked as using steps and groups. The rule belongs to neither, which is what
    // brings the first two reports.
    env.stages_used = 1;
    env.groups_used = 1;
    VRL1_INTER_RULE rule = inter("R1");
    const int level = env.level();
    EXPECT_EQ(rule.verify(env), 1);  // Only the missing THEN is an error.
    EXPECT_EQ(env.level(), level);
    EXPECT_EQ(capture.labels(), c.lines);
  }
  // Unnamed occurrence rules are named "" in the context.
  REPORT_CAPTURE capture(ENGLISH);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  // The rule has no transition either, so verify is sure to report something and there is a
  // context to look at.
  VRL1_OCCUR_RULE rule = occur(nullptr);
  rule.verify(env);
  EXPECT_EQ(capture.contexts(1), LINES{"During the control of the occurrence rule \"\","});
}

// One expected text for an interaction rule. The flag and with_stage together decide what becomes
// of the STEP line.
struct INTER_TEXT_CASE {
  int language;
  int flag;
  bool with_stage;
  const char* text;
};

class InteractionText : public RuleTest, public testing::WithParamInterface<INTER_TEXT_CASE> {};

// The same rule is printed in each case and only the language, the flag and the stage vary, so a
// difference between two expected texts comes from one of these.
TEST_P(InteractionText, Forms) {
  REPORT_CAPTURE capture(GetParam().language);
  VRL1_INTER_RULE rule = inter("START");
  rule.label = name("Start");
  rule.groups.append(name("G1"));
  // The space in the name is deliberate: such a name has to be written between bars, as |S 1|,
  // while G1 and START need none.
  if (GetParam().with_stage) rule.stages.push_back(name("S 1"));
  rule.condition = access("ON");
  rule.then_action = assign("X", CN_TRUE);
  rule.else_action = assign("X", CN_FALSE);
  EXPECT_EQ(text_form(rule, GetParam().flag), GetParam().text);
}

// With flag 0 a rule without a stage gets the name of the default step, in the language of the
// text. With flag 1 the line is left out, and a stage that the rule really has is still printed.
INSTANTIATE_TEST_SUITE_P(
    Forms, InteractionText,
    testing::Values(
        INTER_TEXT_CASE{ENGLISH, 0, false,
                        "\t  START\n\t\tLABEL \"Start\"\n\t\tGROUP G1\n\t\tSTEP default_step\n\t\tIF ON\n"
                        "\t\tTHEN X <-- TRUE\n\t\tELSE X <-- FALSE;\n"},
        INTER_TEXT_CASE{FRENCH, 0, false,
                        "\t  START\n\t\tLIBELLE \"Start\"\n\t\tGROUPE G1\n\t\tETAPE etape_par_defaut\n\t\tSI ON\n"
                        "\t\tALORS X <-- VRAI\n\t\tSINON X <-- FAUX;\n"},
        INTER_TEXT_CASE{ENGLISH, 1, false,
                        "\t  START\n\t\tLABEL \"Start\"\n\t\tGROUP G1\n\t\tIF ON\n\t\tTHEN X <-- TRUE\n"
                        "\t\tELSE X <-- FALSE;\n"},
        INTER_TEXT_CASE{ENGLISH, 1, true,
                        "\t  START\n\t\tLABEL \"Start\"\n\t\tGROUP G1\n\t\tSTEP |S 1|\n\t\tIF ON\n"
                        "\t\tTHEN X <-- TRUE\n\t\tELSE X <-- FALSE;\n"}),
                         [](const auto& info) {
                           // Two English cases have flag 1 and differ only by the stage. The
                           // WithStage suffix keeps their names apart, since GoogleTest requires
                           // unique names within a suite.
                           return language_test_name(info.param.language) + "Flags" + std::to_string(info.param.flag) +
                                  (info.param.with_stage ? "WithStage" : "");
                         });

// An ELSE alone can never run, as nothing decides when it would, so the rule prints as an empty
// string. Adding the condition is enough to bring the text back.
TEST_F(RuleTest, InteractionRuleWithNothingToDoIsNotPrinted) {
  VRL1_INTER_RULE rule = inter("R1");
  rule.else_action = assign("X", CN_FALSE);
  EXPECT_EQ(text_form(rule, 0), "");
  rule.condition = access("ON");
  EXPECT_NE(text_form(rule, 0), "");
}

// The first transition is introduced by IL_PEUT_SE_PRODUIRE and the second by OU_BIEN. The second
// has no action, so its PROVOQUE line is left out, and the closing semicolon stands on a line of
// its own.
TEST_F(RuleTest, OccurrenceRuleText) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_OCCUR_RULE rule = occur("LEAK");
  rule.condition = access("ON");
  VRL1_TRANSITION first = alternative("SMALL", LAW_INS, real(0.25), VRL1_TRANSITION::TRANSITION);
  first.action = assign("X", CN_TRUE);
  rule.add_transition(first, model.names);
  rule.add_transition(alternative("NONE", LAW_INS, real(0.75), VRL1_TRANSITION::TRANSITION), model.names);
  EXPECT_EQ(text_form(rule, 0),
            "\t  LEAK\n\t\tSI ON\n\t\tIL_PEUT_SE_PRODUIRE\n\t\t  TRANSITION SMALL\n\t\t  LOI INS (0.25)\n"
            "\t\t  PROVOQUE X <-- VRAI\n\t\tOU_BIEN\n\t\t  TRANSITION NONE\n\t\t  LOI INS (0.75)\n;\n");
}

// The order of the children is part of the format, so it is checked tag by tag and not by
// searching for names.
TEST_F(RuleTest, XmlForms) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL1_INTER_RULE rule = inter("R1");
  rule.label = name("Rule one");
  rule.groups.append(name("G1"));
  rule.condition = access("ON");
  rule.stages.push_back(name("S1"));
  rule.stages.push_back(name("S2"));
  rule.then_action = assign("X", CN_TRUE);
  XML_NODE node("TYPE");
  rule.write_xml(node, model.names, model.expressions);
  const XML_NODE* written = node.child("INTERACTION");
  ASSERT_NE(written, nullptr);
  // A rule in two stages gives two STAGE elements, not one with a list, which makes seven children
  // in all.
  const char* tags[] = {"NAME", "LABEL", "GROUP", "CONDITION", "STAGE", "STAGE", "THEN"};
  ASSERT_EQ(written->child_count(), 7u);
  // Children are numbered from 1 and the array from 0, hence the k - 1.
  for (unsigned int k = 1; k <= 7; ++k) EXPECT_STREQ(written->child_at(k)->name(), tags[k - 1]);
  // The group's name lies in a NAME element inside GROUP, whereas a stage's name is the direct
  // value of STAGE.
  EXPECT_STREQ(written->child("GROUP")->child_text("NAME"), "G1");
  EXPECT_STREQ(written->child_at(6)->value(), "S2");
  EXPECT_STREQ(written->child_text("THEN"), "X <-- TRUE");

  VRL1_OCCUR_RULE occurrence = occur("O1");
  occurrence.add_transition(alternative("T1", LAW_EXP, real(0.5)), model.names);
  // Written into the same parent as the interaction rule. The two are told apart by their tags,
  // INTERACTION and OCCURRENCE.
  occurrence.write_xml(node, model.names, model.expressions);
  const XML_NODE* alternatives = node.child("OCCURRENCE");
  ASSERT_NE(alternatives, nullptr);
  ASSERT_EQ(alternatives->child_count(), 2u);
  EXPECT_STREQ(alternatives->child_at(2)->name(), "ALTERNATIVE");
}

// A rule of object P1, whose attribute X its actions assign.
class ObjectRuleTest : public RuleTest {
 public:
  // The object is finished before it is inserted, and p1 is then looked up again so that it points
  // to the object in the model and not to the local one. X is boolean because the rules assign
  // TRUE and FALSE to it.
  void SetUp() override {
    RuleTest::SetUp();
    VRL1_OBJECT object(at(1), name("P1"), name("PUMP"), false);
    VRL1_VARIABLE x(at(2), name("X"), VRL1_VARIABLE::ATTRIBUT);
    x.domain_code = D_BOOLEAN;
    object.add_variable(x, model.names);
    model.objects.insert(object);
    p1 = model.objects.find_by_name(name("P1"));
  }
  // Turns an expression back into text, so that a test can compare what an instantiated action
  // says and not its node number.
  std::string text_of(std::uint32_t node) { return expression_text(model.expressions, node, model.names, 1); }
  VRL1_OBJECT* p1 = nullptr;
};

// Without a condition THEN applies unconditionally and ELSE could never run, so instantiation
// drops it silently: no error is counted and nothing is reported.
TEST_F(ObjectRuleTest, ElseWithoutConditionIsDroppedAtInstantiation) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  // The current object is what a bare X refers to. With P1 set, the action on X becomes one on X
  // OF P1.
  env.set_current_object(p1);
  VRL1_INTER_RULE rule = inter("R1");
  rule.then_action = assign("X", CN_TRUE);
  rule.else_action = assign("X", CN_FALSE);
  EXPECT_EQ(rule.instantiate(env, false), 0);
  EXPECT_EQ(text_of(rule.then_action), "X OF P1 <-- TRUE");
  EXPECT_EQ(rule.else_action, 0u);
  EXPECT_EQ(rule.condition, 0u);
  EXPECT_EQ(capture.labels(), LINES{});
}

// Instantiation simplifies a rule whose condition is a constant. A true condition keeps THEN and
// drops both ELSE and the condition; a condition that depends on X keeps all three.
TEST_F(ObjectRuleTest, ConditionDecidesWhichActionsStay) {
  struct CASE {
    std::uint32_t condition;
    const char* then_text;  // "" when dropped
    const char* else_text;
    const char* condition_text;
  };
  VRL0_INST_ENVIRONNEMENT env(model, true);
  env.set_current_object(p1);
  const std::uint32_t x = access("X");
  const CASE cases[] = {
      {CN_TRUE, "X OF P1 <-- TRUE", "", ""},
      {CN_FALSE, "X OF P1 <-- FALSE", "", "NOT FALSE"},  // ELSE becomes THEN under the negation
      {x, "X OF P1 <-- TRUE", "X OF P1 <-- FALSE", "X OF P1"},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(ENGLISH);
    // instantiate rewrites the rule it is called on, so each case needs a fresh one, while the
    // environment can serve them all.
    VRL1_INTER_RULE rule = inter("R1");
    rule.condition = c.condition;
    rule.then_action = assign("X", CN_TRUE);
    rule.else_action = assign("X", CN_FALSE);
    EXPECT_EQ(rule.instantiate(env, false), 0);
    // Node 0 means that there is no expression, so it is turned into an empty string here and not
    // passed to text_of.
    EXPECT_EQ(rule.then_action ? text_of(rule.then_action) : "", c.then_text) << c.condition_text;
    EXPECT_EQ(rule.else_action ? text_of(rule.else_action) : "", c.else_text) << c.condition_text;
    EXPECT_EQ(rule.condition ? text_of(rule.condition) : "", c.condition_text);
    EXPECT_EQ(capture.labels(), LINES{});
  }
}

}  // namespace
