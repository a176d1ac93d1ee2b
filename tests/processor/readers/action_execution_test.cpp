// action_execution_test.cpp: the actions of DO algorithm rules, read from text, verified
// and run on the station of the algorithm fixture: lists, FOR_ALL, STOP codes, WRITE and
// FORMAT texts, objects built, named, destroyed and connected, transfers, assignments
// and traces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "do_model.h"
#include "expressions/operators.h"
#include "utils/dyn_string.h"

namespace {

struct ACTION_CASE {
  const char* name;
  int language;
  const char* action;
  int result;
  LINES reports;
};

std::ostream& operator<<(std::ostream& out, const ACTION_CASE& c) { return out << c.name; }

class Actions : public testing::TestWithParam<ACTION_CASE> {};

// Each case on a fresh knowledge base.
TEST_P(Actions, ResultAndReports) {
  const ACTION_CASE& c = GetParam();
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(c.language);
  ASSERT_TRUE(kb->kb->verified);
  EXPECT_EQ(kb->act(c.action), c.result);
  EXPECT_EQ(kb->run, c.reports);
}

const char* const STOP_FR = "Erreur fatale à l'exécution";
const char* const STOP_EN = "Fatal error during execution";

const ACTION_CASE ACTION_CASES[] = {
    // Lists stop at the first action whose result is not 0.
    {"PlainStopEndsAList", FRENCH, "ARRET, ECRIRE \"apres\"()", -1, {}},
    {"ListRunsInOrder", FRENCH, "ECRIRE \"un\"(), ECRIRE \"deux\"()", 0, {"un", "deux"}},
    // FOR_ALL: an empty set runs nothing; a plain STOP ends one body only; a STOP that
    // reports an error ends the loop with the error count.
    {"ForAllOverEmptySet", FRENCH, "POUR_TOUT q UN blocs FAIRE ECRIRE \"jamais\"()", 0, {}},
    {"ForAllGoesOnAfterPlainStop", FRENCH, "POUR_TOUT p UN pompes FAIRE (ECRIRE \"une\"(), ARRET)", -1,
     {"une", "une", "une"}},
    {"ForAllEndsAtErrorStop", FRENCH, "POUR_TOUT p UN pompes FAIRE ARRET(5)", 1, {STOP_FR}},
    {"ForAllFilteredByCondition", FRENCH, "POUR_TOUT p UN pompes VERIFIANT n > 5 FAIRE ECRIRE \"non\"()", 0, {}},
    // STOP codes.
    {"StopFive", FRENCH, "ARRET(5)", -6, {STOP_FR}},
    {"StopFiveEnglish", ENGLISH, "STOP(5)", -6, {STOP_EN}},
    {"StopMinusFour", FRENCH, "ARRET(-4)", -5, {STOP_FR}},
    {"StopTwo", FRENCH, "ARRET(2)", -3, {}},
    {"StopAlgorithm", FRENCH, "ARRET_ALGO", -2, {}},
    {"StopAlgorithms", FRENCH, "ARRET_ALGOS", -3, {}},
    {"StopText", FRENCH, "ARRET('50 % de %s')", -4, {"50 % de %s"}},
    {"StopFormat", FRENCH, "ARRET(\"station %d\"(n))", -4, {"station 3"}},
    // WRITE and FORMAT.
    {"FormatIntegerAndSymbol", FRENCH, "ECRIRE \"Valeur %d de %s\"(3, 'MARCHE')", 0, {"Valeur 3 de MARCHE"}},
    {"FormatIntegerAndSymbolEnglish", ENGLISH, "WRITE \"Value %d of %s\"(3, 'ON')", 0, {"Value 3 of ON"}},
    {"FormatWidthAndPrecision", FRENCH, "ECRIRE \"A %5.2f B\"(3.14159)", 0, {"A  3.14 B"}},
    {"FormatBooleanAsInteger", FRENCH, "ECRIRE \"%d et %d\"(VRAI, FAUX)", 0, {"1 et 0"}},
    {"PercentSignsWrittenAsTheyStand", FRENCH, "ECRIRE \"%s\"('50 % de %s')", 0, {"50 % de %s"}},
    {"DoublePercent", FRENCH, "ECRIRE \"%d %% de %d\"(5, 10)", 0, {"5 % de 10"}},
    {"ArgumentNotKnownGivesNoText", FRENCH, "ECRIRE \"%f\"(RAND)", 1, {}},
    // Objects built, named, destroyed, connected.
    {"BuildAndConnect", FRENCH, "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE AJOUTER b DANS blocs", 0, {}},
    {"ConnectTwice", FRENCH, "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (AJOUTER b DANS blocs, AJOUTER b DANS blocs)", 1,
     {"L'objet 'OD_1' a deja ete defini dans l'interface blocs"}},
    {"ConnectThenRemove", FRENCH,
     "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (AJOUTER b DANS blocs, SUPPRIMER b DANS blocs)", 0, {}},
    {"DestroyTwice", FRENCH, "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (DETRUIRE b, DETRUIRE b)", 1,
     {"Objet OD_1 non defini dans le modele"}},
    {"DestroyTwiceEnglish", ENGLISH, "BUILD b A OBJECT OF_CLASS Bloc DO (DESTROY b, DESTROY b)", 1,
     {"The object OD_1 is not defined in model"}},
    {"NameGenerated", FRENCH, "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (NOMMER b \"PUMP1\"(), ECRIRE \"%s\"('fait'))",
     0, {"fait"}},
    {"NameTwice", FRENCH,
     "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE NOMMER b \"PUMP1\"(), "
     "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE NOMMER b \"PUMP1\"()",
     1, {"Objet PUMP1 deja defini dans le modele"}},
    {"NameNotAVarlanName", FRENCH, "CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE NOMMER b \"a|b\"()", 1,
     {"La chaine de caracteres \"OD_a|b\" n'est pas un identificateur VARLAN"}},
    // Control passes to an object: its entry then exit rules.
    {"TransferToAnObject", FRENCH, "TRANSFERT_VERS S", 0, {"Entree de la station", "x =  0.0, y =  0.0"}},
    {"TransferToAnObjectEnglish", ENGLISH, "TRANSFER_TO S", 0, {"Entry of the station", "x =  0.0, y =  0.0"}},
    // Assignments.
    {"Assignment", FRENCH, "x <-- 2.5, ECRIRE \"%4.2f\"(x)", 0, {"2.50"}},
    {"SystemSolved", FRENCH, "RESOUDRE_SYSTEME(hydraulique), ECRIRE \"%3.1f %3.1f\"(x, y)", 0, {"2.0 1.0"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Actions, testing::ValuesIn(ACTION_CASES),
                         [](const testing::TestParamInfo<ACTION_CASE>& info) { return std::string(info.param.name); });

// A built object named PUMP1 becomes OD_PUMP1, connected where the alias was.
TEST(ActionEffects, NamedObjectKeepsItsConnections) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH);
  EXPECT_EQ(kb->act("CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (AJOUTER b DANS blocs, NOMMER b \"PUMP1\"())"), 0);
  EXPECT_EQ(kb->connections("S", "blocs"), "S.blocs = OD_PUMP1");
  EXPECT_EQ(kb->kb->object("OD_1"), nullptr);
  ASSERT_NE(kb->kb->object("OD_PUMP1"), nullptr);
  EXPECT_EQ(kb->kb->object("OD_PUMP1")->kind, 5);
}

// A destroyed object leaves every interface; the current object is found again.
TEST(ActionEffects, DestroyedObjectLeavesTheInterfaces) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH);
  EXPECT_EQ(kb->act("CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE (AJOUTER b DANS blocs, DETRUIRE b), ECRIRE \"%d\"(n)"), 0);
  EXPECT_EQ(kb->run, LINES{"3"});
  EXPECT_EQ(kb->connections("S", "blocs"), "S.blocs =");
  EXPECT_EQ(kb->kb->object("OD_1"), nullptr);
}

// An assignment leaves a constant value, state 3 and the flag word 1.
TEST(ActionEffects, AssignmentSetsValueStateAndFlags) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(ENGLISH);
  EXPECT_EQ(kb->act("y <-- 2.0 * 3.0"), 0);
  const VRL1_VARIABLE* y = kb->kb->object("S")->find_variable(kb->model().names.find("y"));
  ASSERT_NE(y, nullptr);
  ASSERT_NE(y->current, 0u);
  const VRL1_EXPRESSION& value = kb->model().expressions.node(y->current);
  ASSERT_EQ(value.op, OPI_REAL_ACCESS);
  double real = 0.0;
  NODE_NUMBER residual = 0;
  VRL0_INST_ENVIRONNEMENT env(kb->model(), true);
  EXPECT_TRUE(value.evaluate_real(env, real, residual));
  EXPECT_EQ(real, 6.0);
  EXPECT_EQ(y->state, 3);
  EXPECT_EQ(y->flags, 1u);
}

// Objects built while a set is iterated do not join the iteration: its values were
// taken when the alias was declared.
TEST(ActionEffects, BuildingWhileIteratingEnds) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH);
  EXPECT_EQ(kb->act("CONSTRUIRE b UN OBJET DE_TYPE Bloc FAIRE POUR_TOUT q UN OBJET DE_TYPE Bloc FAIRE "
                    "(CONSTRUIRE c UN OBJET DE_TYPE Bloc FAIRE AJOUTER c DANS blocs)"),
            0);
  EXPECT_EQ(kb->run, LINES{});
  EXPECT_EQ(kb->connections("S", "blocs"), "S.blocs = OD_2");
}

// Rules that transfer control to their own object forever stop at the bound, reported once.
TEST(ActionEffects, EndlessTransfersStop) {
  const std::string xml =
      "<LISTE_ALGO><ALGORITHME_OD><NOM_ALGO>regles</NOM_ALGO><TYPE_OD>Bloc</TYPE_OD><REGLES_TYPE>"
      "<NOM_TYPE>Station</NOM_TYPE><ENTREE><REGLE><NOM_REGLE>boucle</NOM_REGLE><ALORS>TRANSFERT_VERS S</ALORS>"
      "</REGLE></ENTREE></REGLES_TYPE></ALGORITHME_OD></LISTE_ALGO>";
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH, xml);
  ASSERT_TRUE(kb->kb->verified);
  EXPECT_EQ(kb->act("TRANSFERT_VERS S"), 1);
  EXPECT_EQ(kb->run, LINES{"Trop de boucles effectuées avant stabilisation des objets déduits."});
}

// Trace level 4 reports each action but WRITE before it runs.
TEST(ActionEffects, TraceOfOperators) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH);
  kb->algorithm("regles")->trace_level = 4;
  EXPECT_EQ(kb->act("ECRIRE \"a\"(), ARRET"), -1);
  EXPECT_EQ(kb->run, (LINES{"Lors de l'execution de l'operateur ,,", "a", "Lors de l'execution de l'operateur ARRET,"}));
}

// A format evaluated outside verification: a conversion that does not fit its argument,
// or without argument, is written as it stands.
TEST(FormatText, ConversionsThatDoNotFit) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(ENGLISH);
  VRL1_MODEL& model = kb->model();
  VRL0_INST_ENVIRONNEMENT env(model, true);
  VRL1_EXPRESSION_TAB& table = model.expressions;
  const NODE_NUMBER pi = OP_REAL_ACCESS.make_real_node(table, 3.5);
  struct CASE {
    const char* format;
    NODE_NUMBER argument;
    const char* text;
  } cases[] = {
      {"Value %d", pi, "Value %d"},
      {"Value %f and %d", pi, "Value 3.500000 and %d"},
      {"100%", 0, "100%"},
      {"%-5d|", pi, "%-5d|"},
      {"%999999999.999999999f|", pi, nullptr},
  };
  for (const CASE& c : cases) {
    const NODE_NUMBER format = table.intern_number({OPI_FORMAT, model.names.intern(c.format), c.argument});
    DYN_STRING text;
    table.node(format).evaluate_text(text, env);
    if (c.text) {
      EXPECT_STREQ(text.c_str(), c.text) << c.format;
    } else {
      // Widths are bounded: the text stays small.
      EXPECT_LT(std::string(text.c_str()).size(), 3000u) << c.format;
    }
  }
}

}  // namespace
