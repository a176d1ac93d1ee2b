// inherited_verification_test.cpp: types take over their parents' verification of the rules
// they inherit unchanged. Each knowledge base is verified twice, with the verification
// taken over and with every type verifying its own copies: the reports with their
// contexts, the states, the text and XML forms (verified expressions, error counts) and
// the expression table are the same, and the rules taken over are those expected, each
// holding its parent's rule rather than a copy. Inherited variables verified alike in a
// parent hold the parent's variable (those whose verification reads nothing of their type
// take it over without being verified again), and interface declarations verified alike
// hold one declaration.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loaded_model.h"
#include "model/vrl1_rule.h"
#include "report_capture.h"
#include "test_names.h"
#include "utils/xml_node.h"

namespace {

constexpr int FRENCH = 1;

/// What one verification of a knowledge base gives.
struct VERIFIED_KB {
  VERIFIED_KB(const std::string& text, bool share) {
    VRL1_RULE::reset_unique_names();
    REPORT_CAPTURE capture(FRENCH);
    LOADED_MODEL kb(text, [share](VRL1_MODEL& model) { model.share_inherited_verification = share; });
    VRL1_MODEL& model = kb.model;
    verified = kb.verified;
    shared = model.shared_rule_verifications;
    shared_variables = model.shared_variables;
    taken_variables = model.taken_variable_verifications;
    const std::vector<std::string> messages = capture.messages();
    for (unsigned int k = 1; k <= messages.size(); ++k) {
      std::string report;
      for (const std::string& context : capture.contexts(k)) report += context + " / ";
      reports.push_back(report + messages[k - 1]);
    }
    for (unsigned int k = 1; k <= model.types.count(); ++k) {
      const VRL1_TYPE& type = *model.types.at(k);
      states += std::string(model.names.text_or_empty(type.name)) + " " + std::to_string(type.state) + " " +
                std::to_string(type.errors) + "\n";
      held_with_parent += held_with_parents(type, model.types, &VRL1_TYPE::inter_rules) +
                          held_with_parents(type, model.types, &VRL1_TYPE::occur_rules);
      variables_with_parent += held_with_parents(type, model.types, &VRL1_TYPE::variables);
      interfaces_with_parent += held_with_parents(type, model.types, &VRL1_TYPE::interfaces);
      for (unsigned int j = 1; j <= type.interfaces.count(); ++j) interface_bodies.insert(type.interfaces.at(j));
      interfaces += type.interfaces.count();
    }
    nodes = model.expressions.count();
    std::ostringstream written;
    model.write_text(written, true);
    XML_NODE root("ROOT");
    model.write_xml(root, false);
    root.write(written, 0);
    forms = written.str();
  }

  // The rules (variables) of `type` that hold the very rule (variable) of one of its parents.
  template <class TABLE, class HOLDER>
  static unsigned int held_with_parents(const VRL1_TYPE& type, const VRL1_TYPE_TAB& types, TABLE HOLDER::*member) {
    unsigned int count = 0;
    const TABLE& rules = type.*member;
    for (unsigned int k = 1; k <= rules.count(); ++k)
      for (unsigned int p = 1; p <= type.parents.count(); ++p) {
        const VRL1_TYPE* parent = types.find_by_name(*type.parents.at(p));
        const unsigned int j = parent ? (parent->*member).find_number(rules.at(k)->name) : 0;
        if (j && rules.shares(k, parent->*member, j)) {
          ++count;
          break;
        }
      }
    return count;
  }

  bool verified = false;
  unsigned int shared = 0;
  unsigned int held_with_parent = 0;  ///< Rules holding their parent's rule, not a copy.
  unsigned int shared_variables = 0;
  unsigned int taken_variables = 0;
  unsigned int variables_with_parent = 0;  ///< Variables holding their parent's variable.
  unsigned int interfaces_with_parent = 0;  ///< Declarations holding their parent's declaration.
  std::set<const VRL1_INTERFACE*> interface_bodies;  ///< The declarations the types hold.
  unsigned int interfaces = 0;
  std::vector<std::string> reports;
  std::string states;
  unsigned int nodes = 0;
  std::string forms;
};

// A chain of types whose rules read only what every type of the chain holds alike.
const char* const CHAIN = R"(NOMS_DES_GROUPES exploitation ;
TYPE Source ;
  ATTRIBUT niveau DOMAINE ENTIER PAR_DEFAUT 0 ;
  EFFET alimente ;
  INTERFACE aval CARDINAL 0 JUSQUA INFINI GENRE Source ;
  INTERACTION
    remplit GROUPE exploitation SI niveau < 3 ALORS niveau <-- niveau + 1 ;
    transmet GROUPE exploitation SI QQSOIT y UN aval ON_A niveau DE y > 0 ALORS alimente ;
  OCCURRENCE
    vide GROUPE exploitation SI niveau > 0 IL_PEUT_SE_PRODUIRE TRANSITION fuite LOI EXP(0.5) PROVOQUE niveau <-- 0 ;
TYPE Reservoir SORTE_DE Source ;
  ATTRIBUT volume DOMAINE REEL PAR_DEFAUT 1.0 ;
TYPE Citerne SORTE_DE Reservoir ;
TYPE Cuve SORTE_DE Citerne ;
)";

// Interface declarations with reports: Tuyau's "amont" names an undefined type, which only
// Tuyau reports (its subtypes' interfaces stay sound); "cote" is sound, redefined in
// TuyauCourt; "aval" has the design role, reported in Vanne and again in VanneLente.
const char* const INTERFACE_REPORTS = R"(TYPE Tuyau ;
  INTERFACE amont GENRE Inconnu ;
  INTERFACE cote GENRE Tuyau ;
TYPE TuyauLong SORTE_DE Tuyau ;
TYPE TuyauCourt SORTE_DE Tuyau ;
  INTERFACE cote GENRE TuyauLong ;
TYPE Vanne ;
  INTERFACE aval GENRE Vanne ROLE CONCEPTION ;
TYPE VanneLente SORTE_DE Vanne ;
)";

// The same types, each declared before its parent.
const char* const REVERSED = R"(NOMS_DES_GROUPES exploitation ;
TYPE Cuve SORTE_DE Citerne ;
TYPE Citerne SORTE_DE Source ;
TYPE Source ;
  ATTRIBUT niveau DOMAINE ENTIER PAR_DEFAUT 0 ;
  INTERACTION
    remplit GROUPE exploitation SI niveau < 3 ALORS niveau <-- niveau + 1 ;
)";

// A rule reads a name its type lacks and a subtype declares: verified in each type.
const char* const DECLARED_BELOW = R"(TYPE Base ;
  ATTRIBUT niveau DOMAINE ENTIER PAR_DEFAUT 0 ;
  INTERACTION
    lit SI niveau < seuil ALORS niveau <-- 1 ;
TYPE Fils SORTE_DE Base ;
  CONSTANTE seuil DOMAINE ENTIER PAR_DEFAUT 2 ;
TYPE PetitFils SORTE_DE Fils ;
)";

// Variables whose verification reads nothing of their type (no value, or a constant one)
// and others, redefined along the way and inherited from two parents.
const char* const VALUES = R"(TYPE Base ;
  ATTRIBUT
    entier DOMAINE ENTIER PAR_DEFAUT 3 ;
    reel DOMAINE REEL PAR_DEFAUT 2 ;
    mode DOMAINE 'repos' 'service' PAR_DEFAUT 'service' ;
    actif DOMAINE BOOLEEN PAR_DEFAUT VRAI ;
    suivant DOMAINE ENTIER PAR_DEFAUT entier + 1 ;
    libre DOMAINE REEL ;
  CONSTANTE seuil DOMAINE REEL PAR_DEFAUT 1.5 ROLE CONCEPTION ;
  PANNE hs ;
  EFFET alerte ;
TYPE Milieu SORTE_DE Base ;
  ATTRIBUT entier DOMAINE ENTIER PAR_DEFAUT 4 ;
TYPE Feuille SORTE_DE Milieu ;
TYPE Autre SORTE_DE Base ;
  ATTRIBUT mode DOMAINE 'repos' 'service' PAR_DEFAUT 'repos' ;
TYPE Mixte SORTE_DE Autre Milieu ;
TYPE Dernier SORTE_DE Feuille ;
)";

// A constant value of the wrong domain: reported under every type.
const char* const WRONG_VALUE = R"(TYPE Base ;
  ATTRIBUT
    faux DOMAINE ENTIER PAR_DEFAUT 'repos' ;
    entier DOMAINE ENTIER PAR_DEFAUT 1 ;
TYPE Fille SORTE_DE Base ;
TYPE PetiteFille SORTE_DE Fille ;
)";

// Two rules of many nodes: "repete" tests one comparison 1024 times through ten levels of
// conjunctions of a conjunction with itself, a few distinct nodes walked over and over;
// "etendue" tests 200 distinct comparisons, more distinct nodes than a rule taken over holds.
std::string large_rules() {
  std::string repeated = "niveau > 1";
  for (int level = 0; level < 10; ++level) repeated = "(" + repeated + " ET\n " + repeated + ")";
  std::string distinct = "niveau > 1";
  for (int k = 2; k <= 200; ++k) distinct += " ET niveau > " + std::to_string(k);
  return std::string("TYPE Base ;\n  ATTRIBUT niveau DOMAINE ENTIER PAR_DEFAUT 0 ;\n") +
         "  ATTRIBUT autre DOMAINE ENTIER ;\n  INTERACTION\n    repete SI " + repeated + " ALORS niveau <-- 1 ;\n    etendue SI " + distinct +
         " ALORS autre <-- 2 ;\nTYPE Fils SORTE_DE Base ;\n";
}

struct SHARING_CASE {
  const char* name;
  std::string text;
  bool verified;        ///< The verification's result.
  unsigned int shared;  ///< Rules whose verification was taken over.
  unsigned int shared_variables;  ///< Inherited variables holding their parent's.
  unsigned int interfaces_with_parent;  ///< Declarations holding their parent's.
  unsigned int interface_bodies;  ///< Distinct declarations held by the types.
  unsigned int taken_variables;   ///< Inherited variables holding their parent's, not verified again.
};

class InheritedVerification : public ::testing::TestWithParam<SHARING_CASE> {};

TEST_P(InheritedVerification, SameResultsAsVerifyingEveryCopy) {
  const SHARING_CASE& c = GetParam();
  const VERIFIED_KB shared(c.text, true);
  const VERIFIED_KB own(c.text, false);
  EXPECT_EQ(shared.verified, c.verified);
  EXPECT_EQ(own.verified, c.verified);
  EXPECT_EQ(shared.reports, own.reports);
  EXPECT_EQ(shared.states, own.states);
  EXPECT_EQ(shared.nodes, own.nodes);
  EXPECT_EQ(shared.forms, own.forms);
  EXPECT_EQ(own.shared, 0u);
  EXPECT_EQ(shared.shared, c.shared);
  // A rule taken over holds its parent's verified rule; every other rule, verified in its
  // type, holds its own.
  EXPECT_EQ(shared.held_with_parent, c.shared);
  EXPECT_EQ(own.held_with_parent, 0u);
  // So does an inherited variable verified as its parent's was.
  EXPECT_EQ(shared.shared_variables, c.shared_variables);
  EXPECT_EQ(shared.variables_with_parent, c.shared_variables);
  EXPECT_EQ(own.shared_variables, 0u);
  EXPECT_EQ(own.variables_with_parent, 0u);
  // Declarations whose verifications agree stay one; verified apart, each is a copy.
  EXPECT_EQ(shared.interfaces_with_parent, c.interfaces_with_parent);
  EXPECT_EQ(shared.interface_bodies.size(), c.interface_bodies);
  EXPECT_EQ(own.interfaces_with_parent, 0u);
  EXPECT_EQ(own.interface_bodies.size(), own.interfaces);
  EXPECT_EQ(shared.taken_variables, c.taken_variables);
  EXPECT_EQ(own.taken_variables, 0u);
}

const SHARING_CASE CASES[] = {
    // Reservoir, Citerne and Cuve take the three rules over from their parents.
    // Their variables too: 2 in Reservoir, 3 in Citerne and in Cuve, none verified again.
    // The three subtypes hold Source's declaration of "aval".
    {"chain", CHAIN, true, 9, 8, 3, 1, 8},
    // Reports (a group missing, an assignment to a constant) are made again under each
    // type: Pompe takes 4 rules over, PompeHP 1, Vanne 2, VanneLente 3, Relais 5 (from
    // Disjoncteur, its last parent) and Sonde 4. Not taken over: a rule reading a
    // redefined constant, enumeration or interface, the rules of a type with a failure
    // from one without, the rule whose reports name the type, and the rules of Capteur,
    // verified before its parent. 29 inherited variables hold their parent's; redefined
    // ones and failures with reliability data hold their own. Of the 29, the 4 that Relais
    // inherits from both its parents (copies of its own) are verified again.
    // Every type but VanneLente holds Materiel's "amont", Relais through both parents.
    {"redefinitions_and_reports", test_data_text("verify/regles_heritees.vl"), false, 19, 29, 7, 2, 25},
    {"child_before_parent", REVERSED, true, 0, 0, 0, 0, 0},
    // The reported declarations are held apart. TuyauLong holds Tuyau's "cote"; the two
    // subtypes of Tuyau hold one "amont".
    {"interface_reports", INTERFACE_REPORTS, false, 0, 0, 1, 6, 0},
    // Base reports the unknown name, which Fils declares: Fils does not take the rule
    // over. Fils and PetitFils hold niveau of Base, PetitFils seuil of Fils, none verified again.
    {"name_declared_below", DECLARED_BELOW, false, 0, 3, 0, 0, 3},
    // Every inherited variable holds its parent's: 8 in Milieu, 9 in Feuille, 8 in Autre, 9
    // in Mixte and in Dernier. Verified again: suivant, which reads entier, and the variables
    // of Mixte, which its second parent redefines (copies of their own); 30 are not.
    {"constant_values", VALUES, true, 0, 43, 0, 0, 30},
    // faux, reported in Base, is verified (and reported) again in both children.
    {"wrong_constant_value", WRONG_VALUE, false, 0, 4, 0, 0, 2},
    // Fils takes "repete" over, counted by its distinct nodes, and verifies "etendue" again.
    {"large_rules", large_rules(), true, 1, 2, 0, 0, 2},
};
INSTANTIATE_TEST_SUITE_P(KnowledgeBases, InheritedVerification, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

// Verified alike, the variables, rules and interface declarations of a chain stay in one
// store per kind: each type's tables hold its parent's, its own appended. Verifying every
// copy leaves each type its own.
TEST(InheritedVerificationStores, ChainVerifiedAlikeKeepsOneStorePerKind) {
  for (const bool share : {true, false}) {
    SCOPED_TRACE(share);
    REPORT_CAPTURE capture(FRENCH);
    LOADED_MODEL kb(CHAIN, [share](VRL1_MODEL& model) { model.share_inherited_verification = share; });
    ASSERT_TRUE(kb.verified);
    const VRL1_TYPE_TAB& types = kb.model.types;
    unsigned int held = 0;
    for (const char* child : {"Reservoir", "Citerne", "Cuve"}) {
      const VRL1_TYPE* type = types.find_by_name(kb.model.names.find(child));
      ASSERT_NE(type, nullptr);
      const VRL1_TYPE* parent = types.find_by_name(*type->parents.at(1));
      ASSERT_NE(parent, nullptr);
      held += &type->variables.nodes() == &parent->variables.nodes();
      held += &type->inter_rules.nodes() == &parent->inter_rules.nodes();
      held += &type->occur_rules.nodes() == &parent->occur_rules.nodes();
      held += &type->interfaces.nodes() == &parent->interfaces.nodes();
    }
    EXPECT_EQ(held, share ? 12u : 0u);
  }
}

}  // namespace
