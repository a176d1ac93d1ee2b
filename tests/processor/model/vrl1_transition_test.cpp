// vrl1_transition_test.cpp: transition setters, the checks of verification by kind, the
// law table and the checks of constant law parameters, and the text and XML forms.
#include <initializer_list>
#include <sstream>

#include "element_fixture.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/expression_printing.h"
#include "model/vrl1_object.h"
#include "model/vrl1_transition.h"
#include "utils/xml_node.h"
#include "../test_names.h"

namespace {

// Transitions are built here by hand, without the reader, and tests then fill in just the fields
// they need. What is not set keeps its default, so a law, a parameter or an action is absent until
// a test gives one.
class TransitionTest : public ElementTest {
 public:
  // The kind may be 0, which matches none of the named kinds; some tests use it to see what
  // happens when no kind was given.
  VRL1_TRANSITION transition(const char* transition_name, int kind) {
    VRL1_TRANSITION result;
    result.file = name("kb.vl");
    result.line = 30;
    result.name = name(transition_name);
    result.kind = kind;
    return result;
  }
  /// The law parameter list of `values`, left-nested as the reader builds it.
  std::uint32_t parameters(std::initializer_list<std::uint32_t> values) {
    // Index 0 means an empty list. One value stays as it is, with no separator node around it;
    // three values a, b, c become ((a, b), c).
    std::uint32_t list = 0;
    for (std::uint32_t value : values)
      list = list ? OP_FREE_SEPARATION.make_node(model.expressions, list, value) : value;
    return list;
  }
};

// Each occurrence is compared with those after it, so the count is one of pairs. With A, B, A, A
// the first A meets two later ones and the second A meets one, giving 3 reports of the same name.
// Repeated names are still stored, so the list keeps all 4.
TEST_F(TransitionTest, RepeatedRepairedNameIsReportedOncePerLaterOccurrence) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL1_TRANSITION repair = transition("R1", VRL1_TRANSITION::REPAIR);
    EXPECT_EQ(repair.set_repaired(names({"A", "B", "A", "A"}), model.names), 3);
    const char* line = language == FRENCH ? "Ce nom 'A' a deja ete cite dans l'enumeration."
                                          : "The name 'A' has already been used.";
    EXPECT_EQ(capture.labels(), (LINES{line, line, line}));
    EXPECT_EQ(repair.repaired.count(), 4u);
  }
}

// The setters report through different codes, 1 for a second action and 2 for a second law.
// Neither refuses the new value: the last one given wins, and a law is replaced together with its
// parameter.
TEST_F(TransitionTest, SecondActionOrLawIsReportedAndReplaces) {
  struct CASE {
    int language;
    LINES lines;
  };
  for (const CASE& c : {CASE{FRENCH, {"Duplication du PROVOQUE dans T1.", "Duplication de la facette LOI dans T1."}},
                        CASE{ENGLISH, {"INDUCING duplication in T1", "DIST duplication in T1."}}}) {
    REPORT_CAPTURE capture(c.language);
    VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::TRANSITION);
    element.set_action(assign("X", CN_TRUE), model.names);
    EXPECT_EQ(element.set_action(assign("X", CN_FALSE), model.names), 1);
    element.set_law(LAW_INS, real(0.5), model.names);
    EXPECT_EQ(element.set_law(LAW_EXP, real(0.01), model.names), 2);
    // Expressions are compared by index. This works because building the same assignment or the
    // same real again yields the index already in use.
    EXPECT_EQ(element.action, assign("X", CN_FALSE));
    EXPECT_EQ(element.law, LAW_EXP);
    EXPECT_EQ(element.law_parameter, real(0.01));
    EXPECT_EQ(capture.labels(), c.lines);
  }
}

// One kind and law with its repaired names, and the exact messages expected in both languages;
// empty lists mean that verification stays silent.
struct VERIFY_CASE {
  int kind;
  int law;
  // The initializer_list is a view of an array that lives as long as the case it was written in.
  // Copying a case out of the table would copy the view and not the names, so the loop takes cases
  // by reference.
  std::initializer_list<const char*> repaired;
  LINES french;
  LINES english;
};

// No current object is set here, so no name can be recognised as a failure. An unavailability
// needs both an action and the INS law, and misses both with EXP. A repair lacking an action is
// reported for that when it repairs nothing, but once it names PUMP_FAILED the message concerns
// that name instead. Kind 0 is not checked.
TEST_F(TransitionTest, VerificationChecksWhatTheKindNeeds) {
  const VERIFY_CASE cases[] = {
      {VRL1_TRANSITION::TRANSITION, LAW_EXP, {},
       {"Facette PROVOQUE absente pour transition T1"},
       {"The slot INDUCING is not defined for the transition T1."}},
      {VRL1_TRANSITION::UNAVAILABILITY, LAW_EXP, {},
       {"Facette PROVOQUE absente pour transition T1",
        "Le type de loi de la transition INDISPONIBILITE T1 n'est pas instantane"},
       {"The slot INDUCING is not defined for the transition T1.",
        "The distribution type of the transition UNAVAILIBILITY T1 is not INS."}},
      {VRL1_TRANSITION::UNAVAILABILITY, LAW_INS, {},
       {"Facette PROVOQUE absente pour transition T1"},
       {"The slot INDUCING is not defined for the transition T1."}},
      {VRL1_TRANSITION::REPAIR, LAW_EXP, {},
       {"Facette PROVOQUE absente pour transition T1"},
       {"The slot INDUCING is not defined for the transition T1."}},
      {VRL1_TRANSITION::REPAIR, LAW_EXP, {"PUMP_FAILED"},
       {"PUMP_FAILED n'est pas une panne pour la transition T1"},
       {"PUMP_FAILED is not a failure for the transition T1."}},
      {0, LAW_EXP, {}, {}, {}},
  };
  for (const VERIFY_CASE& c : cases) {
    for (int language : {FRENCH, ENGLISH}) {
      REPORT_CAPTURE capture(language);
      VRL1_VERIF_ENVIRONNEMENT env(model);
      VRL1_TRANSITION element = transition("T1", c.kind);
      // The law is stored directly because set_law would also want a parameter, which these checks
      // do not look at.
      element.law = c.law;
      element.set_repaired(names(c.repaired), model.names);
      element.verify(env);
      EXPECT_EQ(capture.labels(), language == FRENCH ? c.french : c.english) << "kind " << c.kind;
      // Context 1 belongs to the first message, so it can be examined only when a message is
      // expected.
      if (!c.english.empty()) {
        EXPECT_EQ(capture.contexts(1), LINES{language == FRENCH ? "Lors de la verification de la transition T1,"
                                                                : "During the control of the transition T1,"});
      }
    }
  }
}

// The function fills the array from the start and returns how many entries it wrote: law 4 gives
// 4, an integer followed by three reals. Codes without an entry, such as 0 and 40, give a count of
// 0 and are not repeatable, so a caller must rely on the count before reading a domain.
TEST_F(TransitionTest, LawTableGivesParameterDomains) {
  struct CASE {
    int law;
    std::vector<int> domains;
    bool repeatable;
  };
  for (const CASE& c : {CASE{LAW_INS, {D_REAL}, false}, CASE{4, {D_INTEGER, D_REAL, D_REAL, D_REAL}, false},
                        CASE{6, {D_REAL, D_REAL}, true}, CASE{13, {D_REAL, D_INTEGER}, true},
                        CASE{32, {D_INTEGER, D_REAL, D_REAL, D_REAL, D_REAL}, false},
                        CASE{39, {D_REAL, D_REAL, D_REAL, D_REAL, D_REAL}, false}, CASE{0, {}, false},
                        CASE{40, {}, false}}) {
    // Both outputs are reset for each law, so that values left by the previous one cannot make a
    // case pass.
    int domains[8] = {};
    bool repeatable = false;
    int count = law_parameter_domains(c.law, domains, &repeatable);
    EXPECT_EQ(std::vector<int>(domains, domains + count), c.domains) << "law " << c.law;
    EXPECT_EQ(repeatable, c.repeatable) << "law " << c.law;
  }
}

// One law with the values of its parameters in order, and the messages expected in that same
// order.
struct VALUE_CASE {
  int law;
  std::vector<double> values;  ///< Integers where the law expects one.
  LINES english;
};

TEST_F(TransitionTest, ConstantLawParametersAreCheckedAgainstTheirBounds) {
  // Bounds depend on the law and on the position. INS accepts 0 and 1 themselves but not 1.5. For
  // law 4, the values 4, -2, 1, 0 break two rules: 4 is outside [1,3] and -2 is negative. With 3,
  // 2, -1, -1 the third value may be negative and the fourth may not, so there is one report. Law
  // 12 accepts negative values in both places. Messages for laws with a single real parameter,
  // such as EXP, carry no position number.
  const VALUE_CASE cases[] = {
      {LAW_INS, {1.5}, {"The distribution parameter n°1 must be within [0,1]. Resulted value : 1.5"}},
      {LAW_INS, {0.0}, {}},
      {LAW_INS, {1.0}, {}},
      {LAW_EXP, {-0.1}, {"The distribution parameter value is negative : -0.1."}},
      {3, {-2.0}, {"The distribution parameter value is negative : -2."}},
      {4, {4, -2.0, 1.0, 0.0},
       {"The distribution parameter n°1 must be within [1,3]. Resulted value : 4",
        "The distribution parameter n°2 is negative : -2."}},
      {4, {3, 2.0, -1.0, -1.0}, {"The distribution parameter n°4 is negative : -1."}},
      {9, {-1.0, -1.0}, {"The distribution parameter n°1 is negative : -1.", "The distribution parameter n°2 is negative : -1."}},
      {15, {3, 1.0, 1.0, 1.0}, {"The distribution parameter n°1 must be within [1,2]. Resulted value : 3"}},
      {15, {1, 1.0, 1.0, 1.0}, {}},
      {15, {2, 1.0, 1.0, 1.0}, {}},
      {14, {0, 1.0, 1.0}, {"The distribution parameter n°1 must be within [1,3]. Resulted value : 0"}},
      {12, {-5.0, -5.0}, {}},
  };
  for (const VALUE_CASE& c : cases) {
    REPORT_CAPTURE capture(ENGLISH);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    int domains[8] = {};
    // The domains are needed to build each constant with the right type, since the table stores
    // all values as doubles. The repeatable output isn't wanted here, and a null pointer is
    // accepted for it.
    law_parameter_domains(c.law, domains, nullptr);
    VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::TRANSITION);
    element.law = c.law;
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      std::uint32_t value = domains[k] == D_INTEGER ? integer(static_cast<int>(c.values[k])) : real(c.values[k]);
      // Nests to the left as parameters() does, but grows step by step because the type of each
      // value is picked by its position. The first value is stored alone, with no separator node.
      element.law_parameter = element.law_parameter ? OP_FREE_SEPARATION.make_node(model.expressions, element.law_parameter, value) : value;
    }
    // The return value is the number of messages, so it must match the length of the expected
    // list, 0 included.
    EXPECT_EQ(element.check_law_values(env), static_cast<int>(c.english.size())) << "law " << c.law;
    EXPECT_EQ(capture.labels(), c.english) << "law " << c.law;
  }
}

// Both checks report into one capture, so the labels add up: two from law 4, where 0 is below 1
// and -1.5 is negative, then one from EXP.
TEST_F(TransitionTest, ValueCheckMessagesInFrench) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_VERIF_ENVIRONNEMENT env(model);
  VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::TRANSITION);
  element.law = 4;
  element.law_parameter = parameters({integer(0), real(-1.5), real(1.0), real(1.0)});
  element.check_law_values(env);
  // Law and parameter have to change together, because the four-value list left from law 4 does
  // not fit EXP, which is checked here with one real.
  element.law = LAW_EXP;
  element.law_parameter = real(-0.25);
  element.check_law_values(env);
  EXPECT_EQ(capture.labels(), (LINES{"Le parametre de loi n°1 est hors de l'intervalle [1 ; 3] : 0",
                                     "Le parametre de loi n°2 est negatif : -1.5",
                                     "La valeur de loi est negative : -0.25"}));
}

// A language and a writing flag, with the complete text expected for them, line breaks and tabs
// included.
struct TEXT_CASE {
  int language;
  int flag;
  const char* text;
};

class TransitionText : public TransitionTest, public testing::WithParamInterface<TEXT_CASE> {};

// Clauses come in a fixed order: kind and name, repaired failures, label, law, action. Flag 1
// drops the line of repaired failures and leaves the rest unchanged. Repaired names are separated
// by spaces, so the bars around "F 2" are what keeps it from reading as two names.
TEST_P(TransitionText, RepairWithLawAndAction) {
  REPORT_CAPTURE capture(GetParam().language);
  VRL1_TRANSITION element = transition("R1", VRL1_TRANSITION::REPAIR);
  element.set_repaired(names({"F1", "F 2"}), model.names);
  element.label = name("Fix");
  element.law = LAW_EXP;
  element.law_parameter = real(0.25);
  element.action = assign("X", CN_TRUE);
  std::ostringstream out;
  element.write_text(out, model.names, model.expressions, GetParam().flag);
  EXPECT_EQ(out.str(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TransitionText,
    testing::Values(TEXT_CASE{ENGLISH, 0,
                              "\n\t\t  REPAIR R1\n\t\t  REPAIRS F1 |F 2|\n\t\t  LABEL \"Fix\"\n\t\t  DIST EXP (0.25)\n"
                              "\t\t  INDUCING X <-- TRUE"},
                    TEXT_CASE{FRENCH, 0,
                              "\n\t\t  REPARATION R1\n\t\t  REPARE F1 |F 2|\n\t\t  LIBELLE \"Fix\"\n\t\t  LOI EXP (0.25)\n"
                              "\t\t  PROVOQUE X <-- VRAI"},
                    TEXT_CASE{ENGLISH, 1,
                              "\n\t\t  REPAIR R1\n\t\t  LABEL \"Fix\"\n\t\t  DIST EXP (0.25)\n\t\t  INDUCING X <-- TRUE"}),
                         [](const auto& info) {
                           // English appears with two flags, so the flag goes into the name to
                           // keep both cases distinct.
                           return language_test_name(info.param.language) + "Flags" + std::to_string(info.param.flag);
                         });

// Name, law, parameter and type come first, then one child for each repaired failure: 4 + 2 = 6.
// The label and the action are not set and leave no child, which is why the repaired names can be
// read at positions 5 and 6.
TEST_F(TransitionTest, XmlForm) {
  REPORT_CAPTURE capture(FRENCH);
  VRL1_TRANSITION element = transition("R1", VRL1_TRANSITION::REPAIR);
  element.set_repaired(names({"F1", "F2"}), model.names);
  element.law = LAW_INS;
  element.law_parameter = real(0.5);
  XML_NODE node("OCCURRENCE");
  element.write_xml(node, model.names, model.expressions);
  const XML_NODE* written = node.child("ALTERNATIVE");
  ASSERT_NE(written, nullptr);
  ASSERT_EQ(written->child_count(), 6u);
  EXPECT_STREQ(written->child_text("NAME"), "R1");
  EXPECT_STREQ(written->child_text("DIST"), "INS");
  EXPECT_STREQ(written->child_text("PARAMETER"), "0.5");
  EXPECT_STREQ(written->child_text("TYPE"), "REPARATION");
  EXPECT_STREQ(written->child_at(5)->value(), "F1");
  EXPECT_STREQ(written->child_at(6)->value(), "F2");

  XML_NODE bare("OCCURRENCE");
  // Kind 0 still produces a TYPE child, holding the word for an unknown kind, so readers of the
  // XML find one even then.
  transition("T0", 0).write_xml(bare, model.names, model.expressions);
  EXPECT_STREQ(bare.child("ALTERNATIVE")->child_text("TYPE"), "INCONNU");
}

// Instantiation without expressions to instantiate: the kind changes, the implicit
// conditions and the missing action.

TEST_F(TransitionTest, TransitionWithoutActionIsReportedAtBothSteps) {
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL1_VERIF_ENVIRONNEMENT verification(model);
    VRL0_INST_ENVIRONNEMENT instantiation(model, true);
    VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::TRANSITION);
    element.verify(verification);
    // The condition is passed by reference, and instantiate may add to it. 0 stands for no
    // condition, and a plain transition leaves it so.
    std::uint32_t condition = 0;
    EXPECT_EQ(element.instantiate(instantiation, condition), 0);  // A warning.
    EXPECT_EQ(condition, 0u);
    if (language == FRENCH)
      EXPECT_EQ(capture.labels(), (LINES{"Facette PROVOQUE absente pour transition T1",
                                         "Facette PROVOQUE vide après instantiation pour la transition T1"}));
    else
      EXPECT_EQ(capture.labels(), (LINES{"The slot INDUCING is not defined for the transition T1.",
                                         "The slot INDUCING is empty after instantiation for the transition T1."}));
    EXPECT_EQ(capture.contexts(2), LINES{language == FRENCH ? "Lors de l'instanciation de la transition T1,"
                                                            : "During the instanciation of the transition T1,"});
  }
}

// The kind is changed in the element itself and not in a copy. Code that must still tell an
// unavailability from a failure has to look before instantiation.
TEST_F(TransitionTest, UnavailabilityIsInstantiatedAsAFailure) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::UNAVAILABILITY);
  std::uint32_t condition = 0;
  element.instantiate(env, condition);
  EXPECT_EQ(element.kind, VRL1_TRANSITION::FAILURE);
}

// The failures are joined by OR, each new one placed on the left, so F1, F2 come out as F2 then
// F1. The group is then put in front of the existing condition with AND: the repair can take place
// when at least one of the failures is present and ON still holds.
TEST_F(TransitionTest, RepairJoinsTheRepairedFailuresToTheRuleCondition) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  VRL1_TRANSITION element = transition("FIX", VRL1_TRANSITION::REPAIR);
  element.set_repaired(names({"F1", "F2"}), model.names);
  std::uint32_t condition = access("ON");
  element.instantiate(env, condition);
  EXPECT_STREQ(expression_text(model.expressions, condition, model.names, 1),
               "((F2 = TRUE) OR (F1 = TRUE)) AND ON");
}

// A failure of the current object may occur only while it is not already present, so LEAK OF P1 =
// FALSE is added to the rule's condition. As the condition was 0, this guard becomes the whole of
// it, with no AND around it.
TEST_F(TransitionTest, FailureOfTheObjectGuardsTheRuleCondition) {
  REPORT_CAPTURE capture(ENGLISH);
  VRL1_OBJECT pump;
  pump.name = name("P1");
  VRL1_VARIABLE failure;
  failure.name = name("LEAK");
  failure.kind = VRL1_VARIABLE::FAILURE;
  pump.variables.insert(failure);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  // The object must be set before instantiate, because the transition's name is looked up among
  // its variables. It is given by address, so pump has to stay alive while env is in use.
  env.set_current_object(&pump);
  std::uint32_t condition = 0;
  VRL1_TRANSITION leak = transition("LEAK", VRL1_TRANSITION::FAILURE);
  leak.instantiate(env, condition);
  const std::uint32_t first = condition;
  EXPECT_EQ(first, OP_BOOLEAN_EQUAL.make_node(model.expressions, model.expressions.variable_access_index(name("LEAK"), name("P1")), CN_FALSE));
  // A transition named after no failure of the object adds nothing.
  VRL1_TRANSITION other = transition("OTHER", VRL1_TRANSITION::FAILURE);
  other.instantiate(env, condition);
  EXPECT_EQ(condition, first);
}

// The failures of the current object.

class ObjectTransitionTest : public TransitionTest {
 public:
  // The object has one failure, LEAK, and one attribute, FLOW. The pair lets tests tell a name
  // that is a failure from one that merely exists in the object.
  void SetUp() override {
    TransitionTest::SetUp();
    pump = VRL1_OBJECT(at(1), name("P1"), name("PUMP"), false);
    pump.variables.insert(VRL1_VARIABLE(at(2), name("LEAK"), VRL1_VARIABLE::FAILURE));
    pump.variables.insert(VRL1_VARIABLE(at(3), name("FLOW"), VRL1_VARIABLE::ATTRIBUT));
  }
  VRL1_OBJECT pump;
};

// With a current object, names can be recognised as failures. A failure transition called LEAK
// needs no action because the object has a failure of that name; OTHER has none and is reported.
// Repairing LEAK alone is accepted, and in the list LEAK, FLOW just FLOW is reported, so each
// repaired name is judged separately.
TEST_F(ObjectTransitionTest, FailuresOfTheObjectNeedNoAction) {
  struct CASE {
    VRL1_TRANSITION transition;
    LINES english;
  };
  VRL1_TRANSITION repair_leak = transition("FIX", VRL1_TRANSITION::REPAIR);
  repair_leak.set_repaired(names({"LEAK"}), model.names);
  VRL1_TRANSITION repair_flow = transition("FIX", VRL1_TRANSITION::REPAIR);
  repair_flow.set_repaired(names({"LEAK", "FLOW"}), model.names);
  const CASE cases[] = {
      {transition("LEAK", VRL1_TRANSITION::FAILURE), {}},
      {transition("OTHER", VRL1_TRANSITION::FAILURE), {"The slot INDUCING is not defined for the transition OTHER."}},
      {repair_leak, {}},
      {repair_flow, {"FLOW is not a failure for the transition FIX."}},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(ENGLISH);
    VRL1_VERIF_ENVIRONNEMENT env(model);
    env.set_current_object(&pump);
    // The table is const, so the check runs on a copy.
    VRL1_TRANSITION element = c.transition;
    element.verify(env);
    EXPECT_EQ(capture.labels(), c.english) << text(element.name);
  }
}

// A negative constant for EXP is reported, but this product has no value until FLOW has one. The
// check passes over it and returns 0, so a result of 0 does not mean that the parameter lies
// within its bounds.
TEST_F(ObjectTransitionTest, ParameterDependingOnAVariableIsNotChecked) {
  REPORT_CAPTURE capture(ENGLISH);
  // The object goes into the model itself, where the access to FLOW OF P1 names it; no current
  // object is set for this check.
  model.objects.insert(pump);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  VRL1_TRANSITION element = transition("T1", VRL1_TRANSITION::TRANSITION);
  element.law = LAW_EXP;
  // -1.0 * FLOW OF P1: FLOW is an attribute, never known before the simulation.
  element.law_parameter = OP_REAL_MUL.make_node(model.expressions, real(-1.0),
                                                model.expressions.variable_access_index(name("FLOW"), name("P1")));
  EXPECT_EQ(element.check_law_values(env), 0);
  EXPECT_EQ(capture.labels(), LINES{});
}

// Replacing a failure that is itself the failure of an occurrence rule can't be done properly, so
// instantiate reports it, naming the failure with its object as LEAK(P1).
TEST_F(ObjectTransitionTest, ReplacedFailureOfAnOccurrenceRuleIsReported) {
  VRL_FIAB_DATA data(at(2));
  data.replaced_failure = access("OLD");
  // The data is attached to the variable held by pump, the same object the environment receives
  // below, and stays there for both languages. LEAK was inserted during set-up, so the search
  // result can be used directly.
  pump.variables.find_by_name(name("LEAK"))->set_fiab_data(data, model.names);
  for (int language : {FRENCH, ENGLISH}) {
    REPORT_CAPTURE capture(language);
    VRL0_INST_ENVIRONNEMENT env(model, true);
    env.set_current_object(&pump);
    std::uint32_t condition = 0;
    VRL1_TRANSITION leak = transition("LEAK", VRL1_TRANSITION::FAILURE);
    leak.instantiate(env, condition);
    // Stops the test before the first label is read from an empty list. Just that first label is
    // compared, since the transition has no action and other messages may follow.
    ASSERT_FALSE(capture.labels().empty());
    EXPECT_EQ(capture.labels()[0],
              language == FRENCH
                  ? "La panne LEAK(P1) ne peut être remplacée correctement car elle constitue la panne d'une règle d'occurrence."
                  : "Impossible to correctly replace the failure LEAK(P1) which is the failure of on occurrence rule.");
  }
}

}  // namespace
