// vrl0_instantiation_test.cpp: a knowledge base, a fact base with connected objects and
// the global paragraph, and configurations (base, overload, flag) read into the order-0
// model, checked and instantiated: values, configurations, rules of the selected groups,
// the loop report, the DO-algorithm step and the configurations' XML forms.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_rule.h"
#include "order0/vrl0_configuration.h"
#include "order0/vrl0_model.h"
#include "processor/readers/order1_test_support.h"
#include "processor/reading_model.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "utils/xml_node.h"

namespace {

constexpr int FRENCH = 1;
constexpr int ENGLISH = 2;

std::string preprocessed(const char* file, const std::string& text) {
  return std::string("# 1 \"") + file + "\"\n" + text;
}

// The expected numbers of the tests come from this text: seuil is twice debit, and Pompe has three
// interaction rules, one per declared group and r3 without a group. Changing a default or adding a
// rule changes values and rule counts checked below.
const char* const KNOWLEDGE_BASE =
    "NOMS_DES_GROUPES exploitation ; maintenance ;\n"
    "ORDRE_DES_ETAPES propagation ;\n"
    "GLOBAL\n"
    "  CONSTANTE duree DOMAINE REEL PAR_DEFAUT 10.0 ;\n"
    "TYPE Pompe ;\n"
    "  CONSTANTE\n"
    "    debit DOMAINE REEL PAR_DEFAUT 1.0 ROLE CONCEPTION ;\n"
    "    seuil DOMAINE REEL PAR_DEFAUT debit * 2.0 ;\n"
    "  ATTRIBUT\n"
    "    marche DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
    "    niveau DOMAINE REEL PAR_DEFAUT 0.0 ;\n"
    "  INTERFACE\n"
    "    aval CARDINAL 0 JUSQUA 1 GENRE Pompe ;\n"
    "  INTERACTION\n"
    "    r1 ETAPE propagation GROUPE exploitation SI marche ALORS niveau <-- seuil ;\n"
    "    r2 ETAPE propagation GROUPE maintenance SI NON marche ALORS niveau <-- 0.0 ;\n"
    "    r3 ETAPE propagation SI marche ALORS niveau <-- 1.0 ;\n";

// p1 keeps the default debit of 1.0 while p2 sets 4.0, so their seuil differ. p1 names p2 before
// p2 is declared, so the connection cannot be resolved while its line is being read.
const char* const FACT_BASE =
    "OBJET p1 EST_UNE Pompe ;\n"
    "  INTERFACE aval = p2 ;\n"
    "OBJET p2 EST_UNE Pompe ;\n"
    "  CONSTANTE debit = 4.0 ;\n"
    "GLOBAL\n"
    "  CONSTANTE duree = 30.0 ;\n";

// The order matters: tests reach these by position, with essai as number 3. Both ete and renfort
// set debit of p1, which shows which one wins, and essai is the one that touches p2.
const char* const CONFIGURATIONS =
    "CONFIGURATION ete DESCRIPTION \"Regime d'ete\" ;\n"
    "  VALEURS debit DE p1 = 2.0 ; marche DE p1 = FAUX ;\n"
    "CONFIGURATION renfort\n"
    "  VALEURS debit DE p1 = 3.0 ;\n"
    "CONFIGURATION essai DESCRIPTION \"essai\" ;\n"
    "  VALEURS marche DE p2 = FAUX ;\n";

// Prepares a model holding the verified knowledge base; a test then calls load() for its facts and
// configurations, sets flags or groups, and runs the step it checks. Messages gather in output,
// which the tests read through said() or compare whole.
class Vrl0Instantiation : public ::testing::Test {
 protected:
  // The root type is created before the text is parsed, and the parser goes out of scope before
  // the model is verified. EXPECT is used because the ASSERT macros return from the function,
  // which a constructor does not allow.
  explicit Vrl0Instantiation(int language = FRENCH) : output(language) {
    model.create_root_type("VARLAN");
    {
      VRL1_KB_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("kb.vl", preprocessed("kb.vl", KNOWLEDGE_BASE).c_str())) << output.text();
    }
    EXPECT_TRUE(model.verify()) << output.text();
    // Drops whatever reading the knowledge base printed, so tests that compare the whole output
    // see their own messages.
    output.clear();
  }

  // Reads facts first, then configurations, and skips a text that is empty. The parser call stands
  // to the left of "&& ok", so a failure in the facts does not keep the configurations from being
  // read.
  bool load(const std::string& facts, const std::string& configurations) {
    bool ok = true;
    if (!facts.empty()) {
      VRL0_PARSER parser(model);
      ok = parser.parse_file("bdf.vl", preprocessed("bdf.vl", facts).c_str()) && ok;
    }
    if (!configurations.empty()) {
      VRL0_CONFIG_PARSER parser(model);
      ok = parser.parse_file("conf.vl", preprocessed("conf.vl", configurations).c_str()) && ok;
    }
    // The check runs even after a failed parse, since it is evaluated before ok; its messages then
    // join those of the parsers.
    return model.verify_fact_base() && ok;
  }
  std::uint32_t name(const char* text) { return model.names.find(text); }
  VRL1_OBJECT* object(const char* text) { return model.objects.find_by_name(name(text)); }
  VRL1_VARIABLE* variable(const char* object_name, const char* variable_name) {
    VRL1_OBJECT* holder = object(object_name);
    return holder ? holder->variables.find_by_name(name(variable_name)) : nullptr;
  }
  // Gives the value as printed text. "no variable" and "-" keep a missing object or variable apart
  // from one that exists but has no value yet, so a failed comparison tells which happened.
  std::string value(const char* object_name, const char* variable_name) {
    const VRL1_VARIABLE* found = variable(object_name, variable_name);
    if (found == nullptr) return "no variable";
    return found->value() ? expression_text(model.expressions, found->value(), model.names, 1) : "-";
  }
  // Searches all that was printed since the last clear(), so a test running several cases must
  // clear between them.
  bool said(const std::string& part) { return output.text().find(part) != std::string::npos; }
  // Gives `variable_name` of `object_name` the value expression `text`, verified in its object.
  VRL1_VARIABLE* redeclare(const char* object_name, const char* variable_name, const char* text) {
    VRL1_VARIABLE* found = variable(object_name, variable_name);
    if (found == nullptr) return nullptr;
    found->declared = model.expressions.parse_text(text, model.names, 1);
    // Forgets the results obtained from the former declaration; otherwise the variable could keep
    // its old expression or value.
    found->verified = found->current = 0;
    found->state = 0;
    VRL1_VERIF_ENVIRONNEMENT env(model);
    env.set_current_object(object(object_name));
    // The object is bound under its name before the expression is verified and unbound under the
    // same name afterwards, so the two calls must stay paired.
    env.bind_object(object(object_name)->type, object(object_name)->name);
    found->verify(env);
    env.unbind_object(object(object_name)->name);
    output.clear();
    return found;
  }

  // Declared before the model, so it is constructed first and destroyed last: the capture is in
  // place for the model's whole life.
  MAIN_REPORTER_CAPTURE output;
  READING_MODEL<VRL0_MODEL> model;
};

TEST_F(Vrl0Instantiation, BaseThenOverloadSetValuesAndConstantsAreComputed) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  model.configurations.at(3)->type = CONFIG_PROFIL;  // Not applied by an instantiation.
  // RESOLVE_CONSTANTS accompanies INSTANTIATED here because the test also expects the derived
  // constants: 3 * 2.0 = 6 for p1 and 4 * 2.0 = 8 for p2.
  model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::RESOLVE_CONSTANTS;
  EXPECT_EQ(model.verify_configurations(nullptr), 0) << output.text();
  ASSERT_TRUE(model.instantiate()) << output.text();
  EXPECT_EQ(value("p1", "debit"), "3");  // ete sets 2.0, renfort 3.0 over it.
  EXPECT_EQ(value("p1", "seuil"), "6");  // Computed from the configured design value.
  EXPECT_EQ(value("p2", "seuil"), "8");  // From the fact base's own value.
  EXPECT_EQ(value("p1", "marche"), "FAUX");
  // Keeps its default: essai alone would set it to FAUX, and essai was marked CONFIG_PROFIL above.
  EXPECT_EQ(value("p2", "marche"), "VRAI");
  EXPECT_EQ(value("GLOBAL_TYPE_OBJ", "duree"), "30");
  EXPECT_TRUE(variable("p1", "debit")->flags & VRL1_VARIABLE::SET_BY_CONFIG);
  // "Erreur" is the French prefix of an error, so this check has meaning only in a fixture running
  // in French.
  EXPECT_FALSE(said("Erreur")) << output.text();
}

// A selection is either a special value or the handle of a group name. For the three rules of p1,
// 0 leaves one, which fits r3 as the rule without a group, -1 gives all three and -2 none.
TEST_F(Vrl0Instantiation, SelectedGroupsChooseTheRulesInstantiated) {
  ASSERT_TRUE(load(FACT_BASE, "")) << output.text();
  struct CASE {
    std::int64_t selection;
    unsigned int rules;  ///< Instantiated interaction rules of p1.
  } cases[] = {{0, 1}, {-1, 3}, {-2, 0}};
  for (const CASE& c : cases) {
    // With false the objects survive, as p1 is still looked up at the end of the turn; with true
    // they would be deleted, as the reset test further down shows.
    model.reset_instantiation(false);
    ASSERT_TRUE(model.select_group(c.selection));
    model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::INSTANTIATE_RULES;
    ASSERT_TRUE(model.instantiate()) << output.text();
    EXPECT_EQ(object("p1")->instantiated_inter_rules.count(), c.rules) << c.selection;
  }
  model.reset_instantiation(false);
  EXPECT_TRUE(model.select_group(name("maintenance")));
  EXPECT_FALSE(model.select_group(name("p1")));  // Not a declared group.
  // The refused name left the earlier selection of maintenance untouched.
  EXPECT_EQ(model.selected_groups.count(), 1u);
  model.select_group(-2);
  model.select_group(-1);
  // Three entries are expected although the knowledge base declares two groups, so this count is
  // not simply the number of declared groups.
  EXPECT_EQ(model.selected_groups.count(), 3u);
}

TEST_F(Vrl0Instantiation, ModelWithoutObjectIsRefused) {
  // A second model, separate from the fixture's. Its message still lands in output, because the
  // capture is not tied to one model.
  READING_MODEL<VRL0_MODEL> empty;
  empty.instantiation_flags = VRL0_MODEL::INSTANTIATED;
  EXPECT_FALSE(empty.instantiate());
  EXPECT_TRUE(said("Erreur  : Aucun objet n'est defini dans le modele.")) << output.text();
}

TEST_F(Vrl0Instantiation, FlagsZeroOnlyComputeValuesAndApplyConfigurations) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  // Selecting -1 would allow all three rules of p1, so the count of 0 below comes from the missing
  // INSTANTIATE_RULES flag and not from an empty selection.
  model.select_group(-1);
  ASSERT_TRUE(model.instantiate()) << output.text();
  EXPECT_EQ(value("p1", "debit"), "3");
  EXPECT_EQ(object("p1")->instantiated_inter_rules.count(), 0u);
}

TEST_F(Vrl0Instantiation, ConstantsThatAPassCannotComputeAreReportedAsALoop) {
  ASSERT_TRUE(load(FACT_BASE, "")) << output.text();
  // Each seuil reads its object's debit, whose value is withheld: no pass computes them.
  variable("p1", "debit")->flags |= VRL1_VARIABLE::VALUE_WITHHELD;
  variable("p2", "debit")->flags |= VRL1_VARIABLE::VALUE_WITHHELD;
  EXPECT_FALSE(model.compute_values(true, true, false));
  // The whole output is compared and nothing was cleared after load(), so loading must also have
  // been silent. The two constants are listed in object order.
  EXPECT_EQ(output.text(),
            "Lors du calcul des valeurs initiales des constantes\n"
            " Erreur  : Boucle dans le calcul des valeurs initiales des constantes :\n"
            "[ seuil DE p1,\n  seuil DE p2 ]\n");
}

// Asked for every value, a pass uses the attributes computed before: an attribute read from
// another object's attribute is computed, not reported as a loop.
TEST_F(Vrl0Instantiation, AllValuesUseTheAttributesOfOtherObjects) {
  ASSERT_TRUE(load(FACT_BASE, "")) << output.text();
  // niveau of p2 keeps its default 0.0, so p1 must get 0.0 + 1.5 = 1.5.
  ASSERT_NE(redeclare("p1", "niveau", "niveau DE p2 + 1.5"), nullptr);
  EXPECT_TRUE(model.compute_values(true, true, true)) << output.text();
  EXPECT_EQ(value("p1", "niveau"), "1.5");
  EXPECT_EQ(output.text(), "");
}

TEST_F(Vrl0Instantiation, ConstantsDefinedFromEachOtherFailTheComputation) {
  ASSERT_TRUE(load(FACT_BASE, "")) << output.text();
  // debit := seuil / 2.0 while seuil = debit * 2.0.
  ASSERT_NE(redeclare("p1", "debit", "seuil / 2.0"), nullptr);
  // Here the definitions really refer to each other, and the message gives the chain, which ends
  // on the name it started from. The test of withheld values gets the other report, a plain list
  // of constants that could not be computed.
  EXPECT_FALSE(model.compute_values(true, true, false));
  EXPECT_TRUE(said("Boucle dans l'evaluation des variables suivantes : seuil <- debit <- seuil")) << output.text();
}

TEST_F(Vrl0Instantiation, DoAlgorithmWithoutRulesRunsAndLeavesTheObjects) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  // The algorithm names itself as its successor, so the run ends only if a turn that builds no
  // object stops the loop. The object count is taken before and after to show that nothing was
  // built.
  ALGORITHME_OD algorithm(model.names.intern("deduction"));
  algorithm.loop = algorithm.name;  // Loops back only when it builds objects.
  model.add_algorithm(algorithm);
  const unsigned int objects = model.objects.count();
  EXPECT_EQ(model.run_od_algorithms(), 0) << output.text();
  EXPECT_EQ(model.objects.count(), objects);
  EXPECT_FALSE(said("Erreur")) << output.text();
  EXPECT_TRUE(variable("p1", "debit")->flags & VRL1_VARIABLE::SET_BY_CONFIG);  // Design values applied first.
}

TEST_F(Vrl0Instantiation, WithoutDoAlgorithmsOnlyDesignValuesAreApplied) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  EXPECT_EQ(model.run_od_algorithms(), 0) << output.text();
  // ete sets both variables of p1, but debit is declared with ROLE CONCEPTION and marche is an
  // ordinary attribute, so the flag is expected on the first alone.
  EXPECT_TRUE(variable("p1", "debit")->flags & VRL1_VARIABLE::SET_BY_CONFIG);  // A design constant.
  EXPECT_FALSE(variable("p1", "marche")->flags & VRL1_VARIABLE::SET_BY_CONFIG);
}

TEST_F(Vrl0Instantiation, FlagConfigurationGivesConditionalValuesOrARule) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  model.configurations.at(3)->type = CONFIG_DRAPEAU;
  // Adds to p1 a variable named after each configuration looked up below; these variables are what
  // the conditional values test.
  ASSERT_EQ(model.declare_configuration_flags(name("p1")), 0) << output.text();
  const VRL1_VARIABLE* flag = variable("p1", "essai");
  ASSERT_NE(flag, nullptr);
  // The description of essai repeats its name, and the label expected is FLAG followed by that
  // name. The description of ete says something else and is kept as it is.
  EXPECT_STREQ(model.names.text_or_empty(flag->label), "FLAGessai");
  EXPECT_STREQ(model.names.text_or_empty(variable("p1", "ete")->label), "Regime d'ete");
  EXPECT_EQ(value("p1", "ete"), "VRAI");
  EXPECT_TRUE(model.apply_configurations(false)) << output.text();
  // The flag's own value FAUX comes first and the default VRAI second, so marche of p2 changes
  // only when essai holds on p1. The leading space belongs to the printed text.
  EXPECT_EQ(value("p2", "marche"), " essai DE p1 ?= (FAUX, VRAI)") << output.text();
  // Kept in the model: the flag becomes a rule of the default stage on the flag object.
  model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::KEEP_INSTANTIATION;
  // The same configurations are applied again, now with KEEP_INSTANTIATION, and the outcome looked
  // for is a rule named after the flag instead of a conditional value.
  EXPECT_TRUE(model.apply_configurations(false)) << output.text();
  const VRL1_INTER_RULE* rule = object("p1")->inter_rules.find_by_name(name("essai"));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->stages.count(), 1u);
}

// Guards against expressions nested one level per item, which would make recursive walks as deep
// as the list is long. A balanced tree needs 16 levels for 40,000 actions and 15 for 30,001
// conditions, so the bound of 20 leaves a small margin.
TEST_F(Vrl0Instantiation, LongFlagListsAndManualRuleConditionsStayShallow) {
  std::string configurations = "CONFIGURATION essai VALEURS\n";
  // k % 2 + 1 alternates between p1 and p2, giving 20,000 assignments to niveau on each object.
  for (int k = 0; k < 40000; ++k) configurations += "  niveau DE p" + std::to_string(k % 2 + 1) + " = 1.0 ;\n";
  for (int k = 0; k < 30000; ++k) configurations += "CONFIGURATION c" + std::to_string(k) + "\n";
  ASSERT_TRUE(load(FACT_BASE, configurations)) << output.text().substr(0, 2000);
  // essai is number 1 here, being the first configuration of the generated text.
  model.configurations.at(1)->type = CONFIG_DRAPEAU;
  for (unsigned int k = 1; k <= model.configurations.count(); ++k)
    model.configurations.at(k)->add_manual_rule(name("p1"), model.names);
  ASSERT_EQ(model.declare_configuration_flags(name("p1")), 0);
  model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::KEEP_INSTANTIATION;
  EXPECT_TRUE(model.apply_configurations(false)) << output.text().substr(0, 2000);
  const VRL1_INTER_RULE* rule = object("p1")->inter_rules.find_by_name(name("essai"));
  ASSERT_NE(rule, nullptr);
  EXPECT_LE(model.expressions.depth(rule->then_action), 20u);
  // A rule built by hand, outside the model, to receive the condition made from all configurations
  // that list p1 as a manual rule.
  VRL1_INTER_RULE manual(FILE_READ_ELT(), name("p1"));
  model.set_configuration_condition(manual, name("p1"));
  EXPECT_LE(model.expressions.depth(manual.condition), 20u);
  // Printing has to cope with the long condition too, not just building it.
  EXPECT_FALSE(std::string(expression_text(model.expressions, manual.condition, model.names, 1)).empty());
}

TEST_F(Vrl0Instantiation, ConfigurationChecks) {
  ASSERT_TRUE(load(FACT_BASE, "CONFIGURATION c VALEURS debit DE p9 = 1.0 ; vitesse DE p1 = 2 ;\n"
                              "  marche DE p1 = 3.5 ;\n"
                              "CONFIGURATION d VALEURS debit DE p2 = 5.0 ;\n"))
      << output.text();
  model.configurations.at(2)->type = CONFIG_DRAPEAU;
  output.clear();
  // Four assignments are wrong: an unknown object, an unknown variable, the real 3.5 for a
  // boolean, and a flag configuration that sets debit. Messages are checked for all but the third.
  EXPECT_EQ(model.verify_configurations(nullptr), 4);
  EXPECT_TRUE(said("Erreur  : L'objet p9 n'existe pas.")) << output.text();
  EXPECT_TRUE(said("Erreur  : La variable vitesse de l'objet p1 n'existe pas.")) << output.text();
  // The literal is cut after \xA9 because a hexadecimal escape takes in every hexadecimal digit
  // that follows; the "e" would otherwise become part of the escape.
  EXPECT_TRUE(said("debit(p2) ne peut \xC3\xAAtre modifi\xC3\xA9" "e par le drapeau d.")) << output.text();
  EXPECT_TRUE(said("Lors de la verification de la configuration c,")) << output.text();
  // Unknown objects are skipped silently once checked.
  output.clear();
  VRL0_INST_ENVIRONNEMENT env(model, false);
  EXPECT_EQ(model.configurations.at(1)->instantiate(env, false), 0);
  EXPECT_FALSE(said("p9")) << output.text();
}

// Duplicates are treated in two ways: a manual rule given twice is an error with a nonzero result,
// while a second override for the same failure and object is stored as well, with a warning, hence
// the count of 2.
TEST_F(Vrl0Instantiation, ConfigurationBuildingMessages) {
  VRL0_CONFIGURATION configuration(FILE_READ_ELT(), model.names.intern("c"));
  EXPECT_EQ(configuration.add_manual_rule(model.names.intern("r"), model.names), 0);
  EXPECT_NE(configuration.add_manual_rule(model.names.intern("r"), model.names), 0);
  VRL0_CONFIG_FIAB override;
  override.set_names(model.names.intern("p1"), model.names.intern("fuite"));
  EXPECT_EQ(configuration.add_config_fiab(override, model.names), 0);
  configuration.add_config_fiab(override, model.names);
  EXPECT_EQ(configuration.overrides.count(), 2u);
  EXPECT_TRUE(said("Erreur  : La r\xC3\xA8gle manuelle r est d\xC3\xA9j\xC3\xA0 pr\xC3\xA9sente dans la configuration.")) << output.text();
  EXPECT_TRUE(said("\tWarning : Plusieurs donn\xC3\xA9" "es de fiabilit\xC3\xA9 sont d\xC3\xA9" "finies pour la panne fuite de l'objet p1"))
      << output.text();
}

TEST_F(Vrl0Instantiation, FactBaseAndTreeFormsOfTheConfigurations) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  model.configurations.at(3)->type = CONFIG_DRAPEAU;
  // Writes all the configurations under one node X and returns the text, so that two flag values
  // can be compared on the same model. The -1 given to write() goes with the expected form, which
  // has no line breaks or indentation.
  auto written = [&](std::uint32_t flags) {
    XML_NODE node("X");
    for (unsigned int k = 1; k <= model.configurations.count(); ++k)
      model.configurations.at(k)->write_xml(node, model.names, model.expressions, flags);
    std::ostringstream out;
    node.write(out, -1);
    return out.str();
  };
  // renfort has no description and so gets no LABEL element, and 2.0 is written as 2.
  EXPECT_EQ(written(8),
            "<X><CONFIGURATION><NAME>ete</NAME><TYPE>BASE</TYPE><AFFECTATION><OBJECT>p1</OBJECT>"
            "<VARIABLE>debit</VARIABLE><VALUE>2</VALUE></AFFECTATION><AFFECTATION><OBJECT>p1</OBJECT>"
            "<VARIABLE>marche</VARIABLE><VALUE>FAUX</VALUE></AFFECTATION><LABEL>Regime d'ete</LABEL>"
            "</CONFIGURATION><CONFIGURATION><NAME>renfort</NAME><TYPE>SURCHARGE</TYPE><AFFECTATION>"
            "<OBJECT>p1</OBJECT><VARIABLE>debit</VARIABLE><VALUE>3</VALUE></AFFECTATION></CONFIGURATION>"
            "<CONFIGURATION><NAME>essai</NAME><TYPE>DRAPEAU</TYPE><AFFECTATION><OBJECT>p2</OBJECT>"
            "<VARIABLE>marche</VARIABLE><VALUE>FAUX</VALUE></AFFECTATION><LABEL>essai</LABEL></CONFIGURATION></X>");
  // With 9 the first two configurations write nothing; essai alone appears, because its type was
  // set to CONFIG_DRAPEAU above.
  EXPECT_EQ(written(9), "<X><FLAG><NAME>essai</NAME><LABEL>essai</LABEL></FLAG></X>");
  XML_NODE tree("X");
  // The call renames the node it is given: X becomes TREE with 9, then the same node becomes BDF
  // with 8.
  model.write_fact_base_xml(tree, 9, 0, 0);
  EXPECT_STREQ(tree.name(), "TREE");
  model.write_fact_base_xml(tree, 8, 0, 0);
  EXPECT_STREQ(tree.name(), "BDF");
}

TEST_F(Vrl0Instantiation, FactBaseCheckedAgainstTheKnowledgeBase) {
  struct CASE {
    const char* facts;
    const char* message;
  } cases[] = {
      {"OBJET v EST_UNE Vanne ;\n", "Erreur  : Le type 'Vanne' est inconnu"},
      {"OBJET p1 EST_UNE Pompe ;\n  ATTRIBUT marche = 2.5 ;\n", "Domaine attendu : BOOLEEN."},
      {"OBJET p1 EST_UNE Pompe ;\n  INTERFACE aval = absent ;\n", "absent"},
  };
  for (const CASE& c : cases) {
    // Deletes the objects of the previous case; p1 is declared in both the second and the third,
    // and would otherwise be defined twice. The knowledge base stays, since it is not read again.
    model.reset_instantiation(true);
    output.clear();
    EXPECT_FALSE(load(c.facts, "")) << c.facts;
    EXPECT_TRUE(said(c.message)) << c.facts << output.text();
  }
}

// The full reset, with true, removes objects, configurations and flags, where the form with false
// used by the group test keeps the objects.
TEST_F(Vrl0Instantiation, ResetDeletesObjectsOfTheStudyAndConfigurations) {
  ASSERT_TRUE(load(FACT_BASE, CONFIGURATIONS)) << output.text();
  model.instantiation_flags = VRL0_MODEL::INSTANTIATED;
  ASSERT_TRUE(model.instantiate()) << output.text();
  model.reset_instantiation(true);
  EXPECT_EQ(model.objects.count(), 1u);  // The global object only.
  EXPECT_EQ(model.configurations.count(), 0u);
  EXPECT_EQ(model.find_configuration(name("ete")), nullptr);
  EXPECT_EQ(model.instantiation_flags, 0u);
}

// Runs the same texts, with their French keywords, under English messages; the language passed to
// the base constructor is the only difference.
class Vrl0InstantiationEnglish : public Vrl0Instantiation {
 protected:
  Vrl0InstantiationEnglish() : Vrl0Instantiation(ENGLISH) {}
};

TEST_F(Vrl0InstantiationEnglish, MessagesInEnglish) {
  READING_MODEL<VRL0_MODEL> empty;
  EXPECT_FALSE(empty.instantiate());
  ASSERT_TRUE(load(FACT_BASE, "CONFIGURATION c VALEURS debit DE p9 = 1.0 ;\n")) << output.text();
  model.verify_configurations(nullptr);
  EXPECT_TRUE(said("Error   : No object in the model. You must define one object at least.")) << output.text();
  EXPECT_TRUE(said("During the control of the configuration c,")) << output.text();
  EXPECT_TRUE(said("Error   : The object p9 is not defined.")) << output.text();
  output.clear();
  // Only p1 loses its debit, so the list names its seuil alone; that of p2 can still be computed.
  variable("p1", "debit")->flags |= VRL1_VARIABLE::VALUE_WITHHELD;
  EXPECT_FALSE(model.compute_values(true, true, false));
  EXPECT_EQ(output.text(),
            "During the computation of constants initial values\n"
            " Error   : Loop within the computation of constants initial values :\n[ seuil DE p1 ]\n");
}


// A chain of attributes, each defined from the next: "v0 = v1 + 1", ..., ending with
// `last` as the value of the last one.
std::string attribute_chain(int length, const std::string& last) {
  // Makes length + 1 attributes: attribute_chain(2, "0") gives v0 = v1 + 1, v1 = v2 + 1 and v2 =
  // 0, so v0 evaluates to 2.
  std::string text = "TYPE Chaine ;\n  ATTRIBUT\n";
  for (int k = 0; k < length; ++k)
    text += "    v" + std::to_string(k) + " DOMAINE ENTIER PAR_DEFAUT v" + std::to_string(k + 1) + " + 1 ;\n";
  text += "    v" + std::to_string(length) + " DOMAINE ENTIER PAR_DEFAUT " + last + " ;\n";
  return text;
}

// Separate from the fixture above because each test brings its own knowledge base, with a single
// object c of type Chaine.
class Vrl0AttributeChain : public ::testing::Test {
 protected:
  Vrl0AttributeChain() : output(FRENCH) {}
  // Goes from the text to computed values in one call and returns the result of the computation.
  // It creates the root type in the fixture's model, so call it once per test. Output is cleared
  // just before computing, which leaves only the messages of that step.
  bool compute(const std::string& knowledge_base) {
    model.create_root_type("VARLAN");
    {
      VRL1_KB_PARSER parser(model);
      EXPECT_TRUE(parser.parse_file("kb.vl", preprocessed("kb.vl", knowledge_base).c_str())) << output.text();
    }
    EXPECT_TRUE(model.verify()) << output.text();
    VRL0_PARSER parser(model);
    EXPECT_TRUE(parser.parse_file("bdf.vl", preprocessed("bdf.vl", "OBJET c EST_UN Chaine ;\n").c_str()));
    EXPECT_TRUE(model.verify_fact_base()) << output.text();
    output.clear();
    return model.compute_values(true, true, true);
  }
  std::string value(const char* variable_name) {
    const VRL1_OBJECT* holder = model.objects.find_by_name(model.names.find("c"));
    const VRL1_VARIABLE* found = holder ? holder->variables.find_by_name(model.names.find(variable_name)) : nullptr;
    if (found == nullptr) return "no variable";
    return found->value() ? expression_text(model.expressions, found->value(), model.names, 1) : "-";
  }

  MAIN_REPORTER_CAPTURE output;
  READING_MODEL<VRL0_MODEL> model;
};

// Each variable is computed through the whole rest of the chain: the membership test of
// the evaluation stack must not grow with its depth (a chain of 3,000 took seconds).
TEST_F(Vrl0AttributeChain, LongChainIsComputed) {
  EXPECT_TRUE(compute(attribute_chain(3000, "0"))) << output.text();
  // v3000 is 0 and each step back adds 1, so v2999 is 1 and v0 is 3000.
  EXPECT_EQ(value("v0"), "3000");
  EXPECT_EQ(value("v2999"), "1");
  EXPECT_EQ(output.text(), "");
}

// A loop deeper than the stack's linear search is reported with its whole chain.
TEST_F(Vrl0AttributeChain, DeepLoopIsReportedWithItsChain) {
  // Giving v40 the value v0 + 1 closes the chain on itself, so none of the 41 attributes can be
  // computed.
  EXPECT_FALSE(compute(attribute_chain(40, "v0 + 1")));
  std::string chain = "v0";
  for (int k = 1; k <= 40; ++k) chain += " <- v" + std::to_string(k);
  chain += " <- v0";
  // The line break after the last v0 is part of the search, so the report must end there with the
  // full chain, neither shortened nor continued.
  EXPECT_NE(output.text().find("Boucle dans l'evaluation des variables suivantes : " + chain + "\n"), std::string::npos)
      << output.text();
}

}  // namespace
