// kb_instantiation_test.cpp: a knowledge base with a bus fed by three pumps, read in
// French and in English by the knowledge-base reader and verified, then instantiated for
// each object as the order-0 side drives it: expansions over interfaces, set tests and
// counts, FAILURE, k-out-of-n, GIVEN rules, implicit transition parts, the INS
// complement, law bounds, the normal form of an equation, stages and the parameter
// accesses of a reliability model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/operators.h"
#include "loaded_model.h"
#include "model/vrl1_equation.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_transition.h"
#include "model/vrl_typobj.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

constexpr int FRENCH = 1;
constexpr int ENGLISH = 2;

/// One language's knowledge base, loaded and instantiated for every object as the order-0
/// side does: stages, then per object its constants, then the object itself with the
/// rules that have no group.
struct INSTANTIATED_KB {
  explicit INSTANTIATED_KB(int language_code) : language(language_code) {
    REPORT_CAPTURE capture(language);
    kb = std::make_unique<LOADED_MODEL>(
        test_data_text(language == FRENCH ? "instantiation/reseau.vl" : "instantiation/network.vl"));
    load_messages = capture.labels();
    if (!kb->verified) return;
    VRL1_MODEL& model = kb->model;
    VRL0_INST_ENVIRONNEMENT env(model, true);
    VRL_HNAME_TAB groups;
    groups.add(0);
    for (unsigned int k = 1; k <= model.stages.count(); ++k) model.stages.at(k)->instantiate(env);
    for (const char* name : {"p1", "p2", "p3", "b1"}) {
      VRL1_OBJECT* object = kb->object(name);
      for (unsigned int k = 1; k <= object->variables.count(); ++k) {
        VRL1_VARIABLE& variable = *object->variables.at(k);
        if (variable.kind == VRL1_VARIABLE::CONSTANT) variable.instantiate(env);
      }
      object->instantiate(env, 1, groups);
    }
    const LINES all = capture.labels();
    messages.assign(all.begin() + static_cast<long>(load_messages.size()), all.end());
  }

  /// The text of expression `number` in this language ("-" for none).
  std::string text(NODE_NUMBER number) const {
    REPORT_CAPTURE language_of_texts(language);
    return number ? std::string(expression_text(kb->model.expressions, number, kb->model.names, 1)) : "-";
  }
  /// The instantiated value of variable `variable` of object `object`.
  std::string value(const char* object, const char* variable) const {
    const VRL1_OBJECT* holder = kb->object(object);
    const VRL1_VARIABLE* v = holder ? holder->find_variable(kb->model.names.find(variable)) : nullptr;
    return v ? text(v->current) : "no variable";
  }
  std::string name(std::uint32_t handle) const { return kb->model.names.text_or_empty(handle); }
  const VRL1_OCCUR_RULE* occurrence(const char* object, const char* rule) const {
    return kb->object(object)->instantiated_occur_rules.find_by_name(kb->model.names.find(rule));
  }

  int language;
  std::unique_ptr<LOADED_MODEL> kb;
  LINES load_messages;  ///< Reports while reading and verifying.
  LINES messages;       ///< Reports while instantiating.
};

/// Operators and payloads of a node, for what prints the same in both languages.
std::string shape(const VRL1_EXPRESSION_TAB& table, NODE_NUMBER n) {
  if (!n) return "-";
  const VRL1_EXPRESSION& e = table.node(n);
  const OPERATOR_TRAITS& traits = operator_traits(e.op);
  if (traits.arity == 0) return std::string(traits.name) + "<" + std::to_string(e.first) + ">";
  if (traits.arity == 1) return std::string(traits.name) + "(" + shape(table, e.first) + ")";
  return std::string(traits.name) + "(" + shape(table, e.first) + ", " + shape(table, e.second) + ")";
}

class KbInstantiation : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    french = new INSTANTIATED_KB(FRENCH);
    english = new INSTANTIATED_KB(ENGLISH);
  }
  static void TearDownTestSuite() {
    delete french;
    delete english;
  }
  void SetUp() override {
    ASSERT_TRUE(kb().kb->verified);
    ASSERT_EQ(kb().load_messages, LINES{});
  }
  const INSTANTIATED_KB& kb() const { return GetParam() == FRENCH ? *french : *english; }
  /// The French or the English text, by the test's language.
  std::string in(const char* french_text, const char* english_text) const {
    return GetParam() == FRENCH ? french_text : english_text;
  }

  static INSTANTIATED_KB* french;
  static INSTANTIATED_KB* english;
};
INSTANTIATED_KB* KbInstantiation::french = nullptr;
INSTANTIATED_KB* KbInstantiation::english = nullptr;

// Values of the bus: quantifiers expanded over its interfaces, sets and counts made
// constants, FAILURE of the master pump expanded over its failures (the last first).
TEST_P(KbInstantiation, ValuesOfTheBus) {
  struct CASE {
    const char* variable;
    const char* french;
    const char* english;
  };
  const CASE cases[] = {
      {"total", "(debit DE p1 + debit DE p2) + debit DE p3", "(debit OF p1 + debit OF p2) + debit OF p3"},
      {"vide", "0", "0"},
      {"pic", "MAX(debit DE p1, debit DE p2, debit DE p3)", "MAX(debit OF p1, debit OF p2, debit OF p3)"},
      {"seul", "debit DE p2", "debit OF p2"},
      {"compte", "3", "3"},
      {"inclus", "VRAI", "TRUE"},
      {"hors", "FAUX", "FALSE"},
      {"deux",
       "(AU_MOINS 2 PARMI ((blocage DE p1 = VRAI) OU (fuite DE p1 = VRAI), (blocage DE p2 = VRAI) OU (fuite DE p2 = "
       "VRAI), (blocage DE p3 = VRAI) OU (fuite DE p3 = VRAI)))",
       "(AT_LEAST 2 WITHIN ((blocage OF p1 = TRUE) OR (fuite OF p1 = TRUE), (blocage OF p2 = TRUE) OR (fuite OF p2 = "
       "TRUE), (blocage OF p3 = TRUE) OR (fuite OF p3 = TRUE)))"},
      {"arret", "(blocage DE p2 = VRAI) OU (fuite DE p2 = VRAI)", "(blocage OF p2 = TRUE) OR (fuite OF p2 = TRUE)"},
  };
  for (const CASE& c : cases) EXPECT_EQ(kb().value("b1", c.variable), in(c.french, c.english)) << c.variable;
}

// GIVEN p A pompes: one rule per pump, named after the rule with consecutive numbers.
TEST_P(KbInstantiation, GivenRuleExpandedOncePerPump) {
  const VRL1_INTER_RULE_TAB& rules = kb().kb->object("b1")->instantiated_inter_rules;
  ASSERT_EQ(rules.count(), 3u);
  LINES seen;
  int first = 0;
  for (unsigned int k = 1; k <= rules.count(); ++k) {
    const VRL1_INTER_RULE& rule = *rules.at(k);
    const std::string name = kb().name(rule.name);
    ASSERT_EQ(name.rfind("alarme_xx", 0), 0u) << name;
    const int number = std::stoi(name.substr(9));
    if (k == 1) first = number;
    EXPECT_EQ(number, first + static_cast<int>(k) - 1);
    EXPECT_EQ(rule.given, 0u);
    seen.push_back(kb().text(rule.condition) + " : " + kb().text(rule.then_action));
  }
  EXPECT_EQ(seen, (LINES{in("(blocage DE p1 = VRAI) OU (fuite DE p1 = VRAI) : x DE b1 <-- debit DE p1",
                            "(blocage OF p1 = TRUE) OR (fuite OF p1 = TRUE) : x OF b1 <-- debit OF p1"),
                         in("(blocage DE p2 = VRAI) OU (fuite DE p2 = VRAI) : x DE b1 <-- debit DE p2",
                            "(blocage OF p2 = TRUE) OR (fuite OF p2 = TRUE) : x OF b1 <-- debit OF p2"),
                         in("(blocage DE p3 = VRAI) OU (fuite DE p3 = VRAI) : x DE b1 <-- debit DE p3",
                            "(blocage OF p3 = TRUE) OR (fuite OF p3 = TRUE) : x OF b1 <-- debit OF p3")}));
}

// A failure transition sets its failure under the guard that it has not happened; a
// repair clears the failures it repairs when one of them has happened.
TEST_P(KbInstantiation, ImplicitPartsOfFailureAndRepairTransitions) {
  const VRL1_OCCUR_RULE* wear = kb().occurrence("p1", "usure");
  ASSERT_NE(wear, nullptr);
  EXPECT_EQ(kb().text(wear->condition), in("(fuite DE p1 = FAUX) ET marche DE p1", "(fuite OF p1 = FALSE) AND marche OF p1"));
  EXPECT_EQ(kb().text(wear->transitions.at(1)->action), in("fuite DE p1 <-- VRAI", "fuite OF p1 <-- TRUE"));
  const VRL1_OCCUR_RULE* upkeep = kb().occurrence("p1", "entretien");
  ASSERT_NE(upkeep, nullptr);
  EXPECT_EQ(kb().text(upkeep->condition),
            in("(blocage DE p1 = VRAI) OU (fuite DE p1 = VRAI)", "(blocage OF p1 = TRUE) OR (fuite OF p1 = TRUE)"));
  EXPECT_EQ(kb().text(upkeep->transitions.at(1)->action),
            in("blocage DE p1 <-- FAUX,\nfuite DE p1 <-- FAUX", "blocage OF p1 <-- FALSE,\nfuite OF p1 <-- FALSE"));
  EXPECT_EQ(upkeep->transitions.at(1)->kind, VRL1_TRANSITION::REPAIR);
}

// The last alternative of an INS rule takes 1.0 minus the others' probabilities.
TEST_P(KbInstantiation, InsComplement) {
  const VRL1_OCCUR_RULE* choice = kb().occurrence("b1", "choix");
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->transitions.count(), 3u);
  LINES laws;
  for (unsigned int k = 1; k <= 3; ++k)
    laws.push_back(std::to_string(choice->transitions.at(k)->law) + " " + kb().text(choice->transitions.at(k)->law_parameter));
  EXPECT_EQ(laws, (LINES{"1 0.2", "1 0.3", "1 0.5"}));
  // An alternative whose law was refused is left out of the sum.
  const VRL1_OCCUR_RULE* bounds = kb().occurrence("b1", "bornes");
  ASSERT_NE(bounds, nullptr);
  EXPECT_EQ(kb().text(bounds->transitions.at(2)->law_parameter), "1");
}

// Constant law parameters outside their bounds are reported at instantiation.
TEST_P(KbInstantiation, LawBoundsReported) {
  EXPECT_EQ(kb().messages,
            GetParam() == FRENCH
                ? (LINES{"Le parametre de loi n°1 est hors de l'intervalle [0 ; 1] : 1.5",
                         "La valeur de loi est negative : -0.1",
                         "Le parametre de loi n°1 est hors de l'intervalle [1 ; 3] : 4",
                         "Le parametre de loi n°2 est negatif : -2"})
                : (LINES{"The distribution parameter n°1 must be within [0,1]. Resulted value : 1.5",
                         "The distribution parameter value is negative : -0.1.",
                         "The distribution parameter n°1 must be within [1,3]. Resulted value : 4",
                         "The distribution parameter n°2 is negative : -2."}));
  EXPECT_EQ(kb().kb->object("b1")->state, VRL1_OBJECT::FAILED);
  EXPECT_EQ(kb().kb->object("p1")->state, VRL1_OBJECT::INSTANTIATED);
}

// 2 * ?x + 3 * ?y = 10 becomes the sum of coefficient times unknown plus the constant,
// equal to 0.
TEST_P(KbInstantiation, EquationInNormalForm) {
  const VRL1_EQUATION_LIST& equations = kb().kb->object("b1")->instantiated_equations;
  ASSERT_EQ(equations.count(), 1u);
  const VRL1_EQUATION& balance = *equations.at(1);
  EXPECT_EQ(kb().text(balance.formula), in("(((2 * ? x DE b1) + (3 * ? y DE b1)) + -10) = 0",
                                           "(((2 * ? x OF b1) + (3 * ? y OF b1)) + -10) = 0"));
  ASSERT_EQ(balance.linear.count(), 3u);
  EXPECT_EQ(balance.linear.at(1)->unknown, 0u);
  EXPECT_EQ(kb().text(balance.linear.at(1)->coefficient), "-10");
  EXPECT_EQ(kb().text(balance.linear.at(2)->coefficient), "2");
  EXPECT_EQ(kb().text(balance.linear.at(3)->unknown), in("? y DE b1", "? y OF b1"));
}

// The parameters of a failure's reliability data (the order-0 copy verification made)
// are instantiated and folded.
TEST_P(KbInstantiation, ReliabilityDataParametersFolded) {
  const VRL1_VARIABLE* leak = kb().kb->object("p1")->find_variable(kb().kb->model.names.find("fuite"));
  ASSERT_NE(leak, nullptr);
  ASSERT_NE(leak->order0_fiab_data(), nullptr);
  const VRL_FIAB_MODEL_ENTRY* glm = leak->order0_fiab_data()->find_model_entry(2);
  ASSERT_NE(glm, nullptr);
  EXPECT_EQ(kb().text(glm->parameters[1]), "0");      // GAMMA
  EXPECT_EQ(kb().text(glm->parameters[2]), "0.002");  // LAMBDA, 2 * 1.0E-3
  EXPECT_EQ(kb().text(glm->parameters[3]), "0.1");    // MU
  EXPECT_EQ(leak->state, 3);
}

TEST_P(KbInstantiation, StageConditionFolded) {
  const VRL1_MODEL& model = kb().kb->model;
  const VRL1_STAGE* start = nullptr;
  for (unsigned int k = 1; k <= model.stages.count(); ++k)
    if (model.stages.at(k)->first_name() == model.names.find("demarrage")) start = model.stages.at(k);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->state, VRL1_STAGE::INSTANTIATED);
  EXPECT_EQ(start->condition.instantiated, NODE_NUMBER(CN_TRUE));  // 1 + 1 = 2
}

// In a reliability model, "condition" is entry 0, "NM" entry 17 when read and 16 when
// assigned, and a law parameter its own entry (LAMBDA 2).
TEST_P(KbInstantiation, ReliabilityModelParametersBecomeBindingEntries) {
  const VRL1_FIAB_MODEL_MODEL& glm = *kb().kb->model.fiab_model_table().at(1);
  EXPECT_EQ(glm.state, 3);
  const VRL1_OCCUR_RULE& rule = *glm.occur_rules.at(1);
  const VRL1_EXPRESSION_TAB& table = kb().kb->model.expressions;
  EXPECT_EQ(shape(table, rule.condition), "BOOLEAN_AND(PARAM_ACCESS<0>, BOOLEAN_NOT(PARAM_ACCESS<17>))");
  EXPECT_EQ(shape(table, rule.transitions.at(1)->law_parameter), "PARAM_ACCESS<2>");
  EXPECT_EQ(shape(table, rule.transitions.at(1)->action), "ASSIGNATION(PARAM_ACCESS<16>, BOOLEAN_ACCESS<1>)");
}

INSTANTIATE_TEST_SUITE_P(Languages, KbInstantiation, testing::Values(FRENCH, ENGLISH),
                         [](const auto& info) { return std::string(info.param == FRENCH ? "French" : "English"); });

}  // namespace
