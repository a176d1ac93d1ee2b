// expression_instantiation_test.cpp: instantiation of expressions for one object of a
// small knowledge base: every operator instantiates (none falls back to a silent
// default), interface accesses and their cardinality, the exception of an interface that
// must designate one object, quantifiers over pairs, replaced failures, and FAILURE and
// WORKING of objects without failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "expressions/evaluation_support.h"
#include "expressions/expression_errors.h"
#include "expressions/operators.h"
#include "loaded_model.h"
#include "report_capture.h"

namespace {

using LINES = std::vector<std::string>;

// A station with two pumps and a valve. The pump's leak is replaced by its wear, which
// is replaced by its breakage.
const char* const STATION_KB =
    "TYPE Pompe ;\n"
    "  PANNE\n"
    "    fuite DONNEES_FIABILISTES MODELE_REMPLACE REMPLACE usure ;\n"
    "    usure DONNEES_FIABILISTES MODELE_REMPLACE REMPLACE casse ;\n"
    "    casse ;\n"
    "  ATTRIBUT\n"
    "    debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n"
    "TYPE Vanne ;\n"
    "  ATTRIBUT\n"
    "    ouverte DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
    "TYPE Poste ;\n"
    "  INTERFACE\n"
    "    pompes CARDINAL 0 JUSQUA INFINI GENRE Pompe ;\n"
    "    aucune CARDINAL 0 JUSQUA 1 GENRE Pompe ;\n"
    "    vannes CARDINAL 0 JUSQUA INFINI GENRE Vanne ;\n"
    "OBJET_SYSTEME p1 EST_UNE Pompe ;\n"
    "OBJET_SYSTEME p2 EST_UNE Pompe ;\n"
    "OBJET_SYSTEME v1 EST_UNE Vanne ;\n"
    "OBJET_SYSTEME s1 EST_UN Poste ;\n"
    "  INTERFACE\n"
    "    pompes = p1 p2 ;\n"
    "    vannes = v1 ;\n";

class Instantiation : public testing::Test {
 protected:
  static void SetUpTestSuite() { kb = new LOADED_MODEL(STATION_KB); }
  static void TearDownTestSuite() {
    delete kb;
    kb = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(kb->verified); }

  VRL1_OBJECT& object(const char* name) { return *kb->object(name); }
  std::uint32_t name(const char* text) { return kb->model.names.find(text); }
  VRL1_EXPRESSION_TAB& table() { return kb->model.expressions; }
  std::string text(NODE_NUMBER n) { return n ? expression_text(table(), n, kb->model.names, 1) : "-"; }

  /// Instantiates node `node` for `holder`; the text of the result, the count in `errors`.
  std::string instantiate(NODE_NUMBER node, VRL1_OBJECT& holder, int& errors) {
    VRL0_INST_ENVIRONNEMENT env(kb->model, true);
    env.bind_object(holder.type, holder.name);
    env.set_current_object(&holder);
    NODE_NUMBER out = 0;
    errors = table().node(node).instantiate(env, out);
    return out ? text(out) : "no node";
  }
  NODE_NUMBER interface_access(const char* interface) { return OP_INTERFACE_ACCESS.make_node(table(), name(interface), 0); }

  static LOADED_MODEL* kb;
};
LOADED_MODEL* Instantiation::kb = nullptr;

// Every operator has its instantiation: built on empty operands, none reports that
// instantiation is not available.
TEST_F(Instantiation, EveryOperatorInstantiates) {
  REPORT_CAPTURE capture(2);
  for (std::uint32_t index = 1; index <= OPERATOR_COUNT; ++index) {
    const NODE_NUMBER node = table().intern_number({index, 0, 0});
    int errors = 0;
    instantiate(node, object("s1"), errors);
    for (const std::string& label : capture.labels())
      ASSERT_EQ(label.find("is not available"), std::string::npos) << operator_traits(index).name;
  }
}

TEST_F(Instantiation, InterfaceAccessNeedsExactlyOneObject) {
  struct CASE {
    const char* interface;
    const char* result;
    LINES english;
  };
  const CASE cases[] = {
      {"vannes", "v1", {}},
      {"aucune", "no node", {"The cardinality 0 of the interface aucune is too small. Required cardinality : 1."}},
      {"pompes", "no node", {"The cardinality 2 of the interface pompes is too big. Required cardinality : 1."}},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(2);
    int errors = 0;
    EXPECT_EQ(instantiate(interface_access(c.interface), object("s1"), errors), c.result) << c.interface;
    EXPECT_EQ(errors, c.english.empty() ? 0 : 1);
    EXPECT_EQ(capture.labels(), c.english) << c.interface;
  }
}

// An interface that must designate one object throws once it has reported; the
// instantiation catches it, counts the error and goes on.
TEST_F(Instantiation, ObjectOfAnInterfaceWithTwoObjectsThrowsAndIsCaught) {
  REPORT_CAPTURE capture(1);
  VRL0_INST_ENVIRONNEMENT env(kb->model, true);
  env.set_current_object(&object("s1"));
  const VRL1_EXPRESSION& pumps = table().node(interface_access("pompes"));
  EXPECT_THROW(pumps.object_of(env), INTERFACE_OBJECT_COUNT_ERROR);
  EXPECT_EQ(table().node(interface_access("vannes")).object_of(env), name("v1"));
  EXPECT_EQ(capture.labels(), LINES{"Nombre incorrect d'objets dans l'interface pompes.\n\tRequis : 1.\n\tObtenu : 2"});

  REPORT_CAPTURE english(2);
  const struct {
    NODE_NUMBER node;
    LINES messages;
  } callers[] = {
      {OP_VARIABLE_ACCESS.make_node(table(), name("debit"), interface_access("pompes")),
       {"Unsuitable quantity of objects in the interface pompes.\n\tRequired : 1.\n\tResult : 2",
        "The expression debit OF pompes is not a variable access."}},
      {OP_FAILURE.make_node(table(), interface_access("pompes")),
       {"Unsuitable quantity of objects in the interface pompes.\n\tRequired : 1.\n\tResult : 2"}},
      {OP_CONTEXT.make_node(table(), interface_access("pompes"), OP_BOOLEAN_ACCESS.make_bool_node(table(), true)),
       {"The cardinality 2 of the interface pompes is too big. Required cardinality : 1.",
        "Impossible to valuate the expression : pompes :: TRUE."}},
  };
  std::size_t seen = 0;
  for (const auto& caller : callers) {
    int errors = 0;
    EXPECT_EQ(instantiate(caller.node, object("s1"), errors), "no node") << text(caller.node);
    EXPECT_GE(errors, 1) << text(caller.node);
    const LINES labels = english.labels();
    EXPECT_EQ(LINES(labels.begin() + static_cast<long>(seen), labels.end()), caller.messages) << text(caller.node);
    seen = labels.size();
  }
}

TEST_F(Instantiation, QuantifiersAndSetsOfTheStation) {
  struct CASE {
    const char* text;
    const char* result;
  };
  const CASE cases[] = {
      {"SOMME POUR_TOUT p UN pompes DES_TERMES debit DE p", "debit DE p1 + debit DE p2"},
      // The condition filters the values; a constant one is known.
      {"SOMME POUR_TOUT p UN pompes VERIFIANT p = p2 DES_TERMES debit DE p", "debit DE p2"},
      {"PRODUIT POUR_TOUT p UN aucune DES_TERMES debit DE p", "1"},
      {"MAXIMUM POUR_TOUT p UN aucune DES_TERMES debit DE p", "0"},
      {"SOMME POUR_TOUT p UN aucune DES_TERMES 1", "0"},
      {"IL_EXISTE p UN aucune TEL_QUE debit DE p > 0", "FAUX"},
      {"QQSOIT p UN aucune ON_A debit DE p > 0", "VRAI"},
      {"MINIMUM POUR_TOUT v UN vannes DES_TERMES 2", "2"},
      {"CARDINAL(aucune)", "0"},
      {"v1 INCLUS_DANS vannes", "VRAI"},
      {"p1 INCLUS_DANS Pompe", "VRAI"},
      {"v1 INCLUS_DANS Pompe", "FAUX"},
      {"PANNE(v1)", "FAUX"},
      {"MARCHE(v1)", "VRAI"},
  };
  for (const CASE& c : cases) {
    REPORT_CAPTURE capture(1);
    EXPECT_EQ(kb->evaluate(c.text, object("s1")), c.result) << c.text;
  }
}

// GIVEN p ... AND q ...: the pairs, the inner alias fastest, its condition evaluated for
// each value of the outer one.
TEST_F(Instantiation, CartesianProductRangesOverPairs) {
  REPORT_CAPTURE capture(1);
  VRL1_MODEL& model = kb->model;
  const NODE_NUMBER given = table().parse_text(
      "SOIT p UN OBJET DE_TYPE Pompe ET q UN OBJET DE_TYPE Pompe VERIFIANT q <> p", model.names, 1);
  ASSERT_NE(given, 0u);
  VRL1_VERIF_ENVIRONNEMENT check(model);
  check.set_current_object(&object("s1"));
  check.open_level();
  NODE_NUMBER verified = 0;
  ASSERT_EQ(table().node(given).verify(check, verified), 0);
  VRL0_INST_ENVIRONNEMENT env(model, true);
  env.set_current_object(&object("s1"));
  env.open_level();
  EXPECT_EQ(table().node(verified).declare_aliases(env), 0);
  EXPECT_EQ(table().node(verified).max_cardinality(env), -1);  // a whole type is unbounded
  LINES pairs;
  while (env.next_alias_values())
    pairs.push_back(std::string(model.names.text(env.alias_value(name("p")))) + "," +
                    model.names.text(env.alias_value(name("q"))));
  EXPECT_EQ(pairs, (LINES{"p1,p2", "p2,p1"}));
  EXPECT_EQ(capture.labels(), LINES{});
}

// An access to a replaced failure becomes its replacement; a replacement that reaches
// another replaced failure is reported; an assignment target is never replaced.
TEST_F(Instantiation, ReplacedFailures) {
  REPORT_CAPTURE capture(2);
  int errors = 0;
  const NODE_NUMBER wear = table().variable_access_index(name("usure"), 0);
  EXPECT_EQ(instantiate(wear, object("p1"), errors), "casse OF p1");
  EXPECT_EQ(errors, 0);
  const NODE_NUMBER leak = table().variable_access_index(name("fuite"), 0);
  EXPECT_EQ(instantiate(leak, object("p1"), errors), "no node");
  EXPECT_EQ(errors, 1);
  const NODE_NUMBER assignment = OP_ASSIGNATION.make_node(table(), leak, CN_TRUE);
  EXPECT_EQ(instantiate(assignment, object("p1"), errors), "fuite OF p1 <-- TRUE");
  EXPECT_EQ(capture.labels(), LINES{"Impossible to replace the failure usure(p1) which already replaces fuite(p1)."});
}

TEST_F(Instantiation, UnknownAliasAndVariableAreReported) {
  REPORT_CAPTURE capture(2);
  int errors = 0;
  EXPECT_EQ(instantiate(OP_ALIAS_ACCESS.make_word_node(table(), name("p1")), object("s1"), errors), "no node");
  EXPECT_EQ(instantiate(table().variable_access_index(name("debit"), 0), object("s1"), errors), "no node");
  EXPECT_EQ(capture.labels(), (LINES{"Impossible to valuate the expression : p1.",
                                     "The access to global variables in the expression 'debit' is not allowed.",
                                     "The expression debit is not a variable access."}));
}

// A post fed by more pumps than one chain of operands holds: quantifiers over its interface
// are cut into chains joined pairwise, the terms in interface order.
class WideInterface : public testing::Test {
 protected:
  static constexpr int PUMPS = 700;
  static void SetUpTestSuite() {
    std::string text =
        "TYPE Pompe ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n"
        "TYPE Poste ;\n  INTERFACE\n    pompes CARDINAL 0 JUSQUA INFINI GENRE Pompe ;\n";
    std::string names;
    for (int k = 1; k <= PUMPS; ++k) {
      text += "OBJET_SYSTEME p" + std::to_string(k) + " EST_UNE Pompe ;\n";
      names += " p" + std::to_string(k);
    }
    text += "OBJET_SYSTEME s1 EST_UN Poste ;\n  INTERFACE\n    pompes =" + names + " ;\n";
    kb = new LOADED_MODEL(text.c_str());
  }
  static void TearDownTestSuite() {
    delete kb;
    kb = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(kb->verified); }

  // The deepest nesting of brackets of a text, and the longest list inside one bracket.
  static std::pair<int, int> depth_and_list(const std::string& text) {
    int depth = 0, deepest = 0, longest = 0;
    std::vector<int> commas{0};
    for (char c : text) {
      if (c == '(') {
        deepest = std::max(deepest, ++depth);
        commas.push_back(0);
      } else if (c == ')') {
        --depth;
        commas.pop_back();
      } else if (c == ',') {
        longest = std::max(longest, ++commas.back() + 1);
      }
    }
    return {deepest, longest};
  }
  // Whether the pumps named in the text are p1 to pN, in that order.
  static bool in_order(const std::string& text) {
    int next = 1;
    for (std::size_t at = text.find("DE p"); at != std::string::npos; at = text.find("DE p", at + 1)) {
      std::size_t end = at + 4;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (text.substr(at + 4, end - at - 4) != std::to_string(next++)) return false;
    }
    return next == PUMPS + 1;
  }

  static LOADED_MODEL* kb;
};
LOADED_MODEL* WideInterface::kb = nullptr;

TEST_F(WideInterface, QuantifiersAreChainsJoinedPairwise) {
  using evaluation_support::MAX_CHAIN_LENGTH;
  VRL1_OBJECT& post = *kb->object("s1");
  // Three chains, joined in two levels.
  const int bound = static_cast<int>(MAX_CHAIN_LENGTH) + 2;
  for (const char* text : {"SOMME POUR_TOUT p UN pompes DES_TERMES debit DE p",
                           "IL_EXISTE p UN pompes TEL_QUE debit DE p > 0.0",
                           "QQSOIT p UN pompes ON_A debit DE p > 0.0"}) {
    const std::string result = kb->evaluate(text, post);
    EXPECT_TRUE(in_order(result)) << text;
    EXPECT_LE(depth_and_list(result).first, bound + 1) << text;
    EXPECT_GT(depth_and_list(result).first, static_cast<int>(MAX_CHAIN_LENGTH) / 2) << text;
  }
  // Extremes: a function over each chain, and over each pair; no list is longer than a chain.
  const std::string maximum = kb->evaluate("MAXIMUM POUR_TOUT p UN pompes DES_TERMES debit DE p", post);
  EXPECT_TRUE(in_order(maximum));
  EXPECT_EQ(depth_and_list(maximum).second, static_cast<int>(MAX_CHAIN_LENGTH));
  EXPECT_EQ(maximum.rfind("MAX(MAX(MAX(debit DE p1, debit DE p2, ", 0), 0u) << maximum.substr(0, 80);
  // At least k among more conditions than a chain: their count as a sum of chains, for the
  // order-0 text has no nested lists.
  const std::string vote =
      kb->evaluate("IL_EXISTE AU_MOINS 2 p INCLUS_DANS pompes TEL_QUE debit DE p > 0.0", post);
  EXPECT_TRUE(in_order(vote));
  EXPECT_EQ(vote.rfind("(AU_MOINS 2 PARMI (((debit DE p1 > 0) + (debit DE p2 > 0) + ", 0), 0u)
      << vote.substr(0, 80);
  EXPECT_EQ(vote.find(','), std::string::npos);
  EXPECT_LE(depth_and_list(vote).first, 5);
  // The values of what is known keep theirs.
  EXPECT_EQ(kb->evaluate("SOMME POUR_TOUT p UN pompes DES_TERMES 1", post), std::to_string(PUMPS));
  EXPECT_EQ(kb->evaluate("MINIMUM POUR_TOUT p UN pompes DES_TERMES 2", post), "2");
  EXPECT_EQ(kb->evaluate("IL_EXISTE p UN pompes TEL_QUE p = p700", post), "VRAI");
  EXPECT_EQ(kb->evaluate("QQSOIT p UN pompes ON_A p <> p513", post), "FAUX");
}

}  // namespace
