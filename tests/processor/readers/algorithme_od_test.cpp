// algorithme_od_test.cpp: DO algorithms read from their XML form beside a knowledge base
// (French and English), verified with the model, and run: a block-building algorithm
// (a chain, a fork, naming objects, a name collision) and a rules algorithm (a written
// text, an equation system solved, objects built and connected).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "do_model.h"

namespace {

// The parameter is the language. Languages, at the end of the file, instantiates the suite for
// FRENCH and ENGLISH, so both tests below run once in each. SetUp builds a new model for every
// run, so the objects one test builds cannot show up in the other's lists.
class DoAlgorithms : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The two assertions after this are fatal, and googletest does not run a test body whose SetUp
    // failed fatally. The tests can therefore go straight to execute() without checking the load
    // again.
    kb = DO_MODEL::fixture(GetParam());
    ASSERT_EQ(kb->load, LINES{});
    ASSERT_TRUE(kb->kb->verified);
  }
  // Needed only for texts the algorithm writes in the model's language. Object, type and interface
  // names are the same in both, so the tests compare those directly.
  std::string in(const char* french, const char* english) const { return GetParam() == FRENCH ? french : english; }
  std::unique_ptr<DO_MODEL> kb;
};

// A chain a -> b -> c is one block, named after its first component and renamed after the
// naming object that names b; d forks into e and f, each a block linked to d's block, whose
// name collides with an existing object; the naming object T builds g's block.
TEST_P(DoAlgorithms, BlockBuilding) {
  EXPECT_EQ(kb->execute("blocs"), 0);
  EXPECT_EQ(kb->run, LINES{});
  // The order is part of the check. BO_T, the block of the naming object T, comes before the
  // chain's block, and d's block comes before the blocks of its two branches. The plain BO_a, BO_b
  // and BO_c do not appear, because the chain's block ends up with the name taken from the naming
  // object.
  EXPECT_EQ(kb->built("blocs"), "BO_T BO_principal BO_d_ BO_e BO_f");
  // Built objects follow the eight components, labels and station already there. BO_d is in that
  // first part: it existed before the run, which is why d's block had to become BO_d_.
  EXPECT_EQ(kb->objects(), "T a b c d e f g BO_d principal S BO_T BO_principal BO_d_ BO_e BO_f");
  // The two lists are compared as wholes, entry by entry, so a line added to one needs its
  // counterpart at the same position in the other. An interface without connections is written
  // with nothing after the equals sign. The last entry shows that the existing BO_d stays
  // unconnected even though a block wanted its name.
  const LINES expected = {
      "BO_T.composants = g",         "g.bloc = BO_T",
      "BO_principal.composants = a b c", "a.bloc = BO_principal",
      "c.bloc = BO_principal",       "BO_d_.composants = d",
      "BO_d_.aval = BO_e BO_f",      "BO_d_.amont =",
      "BO_e.composants = e",         "BO_e.amont = BO_d_",
      "BO_f.amont = BO_d_",          "BO_f.aval =",
      "BO_d.cible =",
  };
  const LINES actual = {
      kb->connections("BO_T", "composants"),   kb->connections("g", "bloc"),
      kb->connections("BO_principal", "composants"), kb->connections("a", "bloc"),
      kb->connections("c", "bloc"),            kb->connections("BO_d_", "composants"),
      kb->connections("BO_d_", "aval"),        kb->connections("BO_d_", "amont"),
      kb->connections("BO_e", "composants"),   kb->connections("BO_e", "amont"),
      kb->connections("BO_f", "amont"),        kb->connections("BO_f", "aval"),
      kb->connections("BO_d", "cible"),
  };
  EXPECT_EQ(actual, expected);
  // The kind tells an object the algorithm built from one read with the model, which its name
  // alone does not: BO_d has the same prefix and was there before.
  EXPECT_EQ(kb->kb->object("BO_e")->kind, VRL1_OBJECT::OD_BUILT);
}

// The rules of the station: a text written, the system x + y = 3, x - y = 1 solved, a
// block built and connected for each of its three pumps, the exit rule's text.
TEST_P(DoAlgorithms, RulesAlgorithm) {
  EXPECT_EQ(kb->execute("regles"), 0);
  // Adding the two equations gives 2x = 4, so x = 2 and y = 1. The list is in parentheses because
  // the preprocessor does not see braces as grouping and would split the macro's argument at the
  // comma.
  EXPECT_EQ(kb->run, (LINES{in("Station de 3 pompes", "Station of 3 pumps"), "x =  2.0, y =  1.0"}));
  EXPECT_EQ(kb->connections("S", "blocs"), "S.blocs = OD_1 OD_2 OD_3");
  EXPECT_EQ(kb->built("regles"), "OD_1 OD_2 OD_3");
  // Variables are looked up by name identifier, so the text goes through the model's name table
  // first. The lookup can give null, hence the fatal assertion before x is dereferenced.
  const VRL1_VARIABLE* x = kb->kb->object("S")->find_variable(kb->model().names.find("x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->state, 3);
  EXPECT_EQ(x->flags, VRL1_VARIABLE::SET_BY_OD);
  EXPECT_EQ(kb->kb->object("OD_2")->kind, VRL1_OBJECT::OD_BUILT);
}

// The rules algorithm "regles" of the station with `equations`, start and exit rules
// given as XML (French tags).
std::string station_rules(const std::string& equations, const std::string& start, const std::string& exit = "") {
  // The pieces are joined without any escaping, so callers must write comparison signs as XML
  // entities, as in "n &lt; 2". The system hydraulique is declared here because an equation or a
  // solving action that names an undeclared system is reported at load. The result already has its
  // LISTE_ALGO root and goes to the fixture as it is, unlike the results of blocks() and
  // rules_of().
  return "<LISTE_ALGO><ALGORITHME_OD><NOM_ALGO>regles</NOM_ALGO><TYPE_OD>Bloc</TYPE_OD>"
         "<NOM_SYSTEME>hydraulique</NOM_SYSTEME><REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE>"
         "<EQUATIONS>" + equations + "</EQUATIONS><DEPART>" + start + "</DEPART><SORTIE>" + exit +
         "</SORTIE></REGLES_TYPE></ALGORITHME_OD></LISTE_ALGO>";
}
// An empty `system` leaves the NOM_SYSTEME element out altogether instead of writing an empty one;
// EquationWithoutSystem depends on this to get an equation attached to no system.
std::string equation(const char* name, const char* formula, const char* system = "hydraulique") {
  std::string text = std::string("<EQUATION><NOM_EQUATION>") + name + "</NOM_EQUATION>";
  if (*system) text += std::string("<NOM_SYSTEME>") + system + "</NOM_SYSTEME>";
  return text + "<FORMULE>" + formula + "</FORMULE></EQUATION>";
}
// A null condition leaves its element out, so the rule applies unconditionally. `precompilation`
// decides whether the rule is kept at all, while `condition` is tested when the rule runs. The
// arguments are inserted as raw XML text.
std::string rule(const char* action, const char* condition = nullptr, const char* precompilation = nullptr) {
  std::string text = "<REGLE><NOM_REGLE>r</NOM_REGLE>";
  if (precompilation) text += std::string("<CONDITION_CPP>") + precompilation + "</CONDITION_CPP>";
  if (condition) text += std::string("<CONDITION>") + condition + "</CONDITION>";
  return text + "<ALORS>" + action + "</ALORS></REGLE>";
}
// This is the French spelling of the operator, so it suits only models loaded in French; the
// English cases further down write SOLVE_SYSTEM.
const char* const SOLVE = "RESOUDRE_SYSTEME(hydraulique)";

/// The text of variable `name` of the station and its flag word.
std::string station_value(DO_MODEL& kb, const char* name) {
  // An absent variable comes back as a text of its own instead of a null dereference, so the case
  // fails with a readable difference.
  const VRL1_VARIABLE* v = kb.kb->object("S")->find_variable(kb.model().names.find(name));
  if (!v) return "no variable";
  // Value and flags are joined so that one comparison checks both. After the 2 by 2 system x reads
  // "2 flags 1". In the cases below, flags 1 goes with a variable the algorithm solved or
  // assigned, and "0 flags 0" with one it left alone.
  return std::string(expression_text(kb.model().expressions, v->value(), kb.model().names, 1)) + " flags " +
         std::to_string(v->flags);
}

// One run of the station's rules: the XML pieces given to station_rules(), then what must be seen
// afterwards. The definitions have to load without a message, since the test stops on any load
// report; cases about load messages belong in CHECK_CASES.
struct SYSTEM_CASE {
  const char* name;
  std::string equations;
  std::string start;
  std::string exit;
  // What execute() returns. In the cases below it is 0 for a normal end, for ARRET and for
  // ARRET_ALGO, 1 when an error was reported, and -3 for ARRET_ALGOS.
  int result;
  LINES reports;
  const char* x;  ///< Value of x afterwards.
  const char* y;
};
// googletest prints a parameter through this operator when a case fails; without it the struct
// would be dumped as raw bytes.
std::ostream& operator<<(std::ostream& out, const SYSTEM_CASE& c) { return out << c.name; }

class StationRules : public testing::TestWithParam<SYSTEM_CASE> {};

// Systems solved or refused, phases, conditions, precompilation conditions.
TEST_P(StationRules, Run) {
  const SYSTEM_CASE& c = GetParam();
  // The generated list takes the place of the fixture's own algorithms, so "regles" below is the
  // one assembled from this case. The language is fixed to French because the actions and the
  // expected reports are written in French.
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH, station_rules(c.equations, c.start, c.exit));
  ASSERT_EQ(kb->load, LINES{});
  ASSERT_TRUE(kb->kb->verified);
  EXPECT_EQ(kb->execute("regles"), c.result);
  EXPECT_EQ(kb->run, c.reports);
  // Checked for failing cases too: a refused system must leave both variables as they were, with
  // no partly stored solution.
  EXPECT_EQ(station_value(*kb, "x"), c.x);
  EXPECT_EQ(station_value(*kb, "y"), c.y);
}

// In Singular the second equation is twice the first, so the determinant is 1*2 - 1*2 = 0. In
// ZeroCoefficientsGiveNoColumn the term 0.0 * ?y adds no unknown, which leaves a 1 by 1 system
// giving x = 2 and y untouched. In ConditionedEquationLeftOut, n > 5 fails and e3 is dropped;
// kept, it would make three lines for two columns and be refused like ThreeByTwoNotSquare. ARRET
// in the start rules also skips the exit rules, so "sortie" is never reported. GivenOverThreePumps
// runs its action once for each pump.
const SYSTEM_CASE SYSTEM_CASES[] = {
    {"TwoByTwoSolved", equation("e1", "?x + ?y = 3.0") + equation("e2", "?x - ?y = 1.0"), rule(SOLVE), "", 0, {},
     "2 flags 1", "1 flags 1"},
    {"ThreeByTwoNotSquare",
     equation("e1", "?x + ?y = 3.0") + equation("e2", "?x - ?y = 1.0") + equation("e3", "2.0 * ?x + ?y = 5.0"),
     rule(SOLVE), "", 1, {"La matrice du systeme hydraulique n'est pas carrée : 3 lignes, 2 colonnes."}, "0 flags 0",
     "0 flags 0"},
    {"Singular", equation("e1", "?x + ?y = 3.0") + equation("e2", "2.0 * ?x + 2.0 * ?y = 6.0"), rule(SOLVE), "", 1,
     {"Erreur lors de l'inversion du système."}, "0 flags 0", "0 flags 0"},
    {"ZeroCoefficientsGiveNoColumn", equation("e1", "0.0 * ?y + ?x = 2.0"), rule(SOLVE), "", 0, {}, "2 flags 1",
     "0 flags 0"},
    {"ConditionedEquationLeftOut",
     equation("e1", "?x + ?y = 3.0") + equation("e2", "?x - ?y = 1.0") +
         "<EQUATION><NOM_EQUATION>e3</NOM_EQUATION><NOM_SYSTEME>hydraulique</NOM_SYSTEME><CONDITION>n &gt; 5"
         "</CONDITION><FORMULE>?x = 7.0</FORMULE></EQUATION>",
     rule(SOLVE), "", 0, {}, "2 flags 1", "1 flags 1"},
    {"PrecompilationConditionSwitchesOff",
     equation("e1", "?x = 4.0") + "<EQUATION><NOM_EQUATION>e2</NOM_EQUATION><CONDITION_CPP>1 = 2</CONDITION_CPP>"
                                  "<NOM_SYSTEME>hydraulique</NOM_SYSTEME><FORMULE>?x = 7.0</FORMULE></EQUATION>",
     rule(SOLVE) + rule("ECRIRE \"jamais\"()", nullptr, "1 = 2"), "", 0, {}, "4 flags 1", "0 flags 0"},
    {"StopInStartSkipsExit", "", rule("ARRET"), rule("ECRIRE \"sortie\"()"), 0, {}, "0 flags 0", "0 flags 0"},
    {"ErrorStopInStart", "", rule("ARRET(5)"), rule("ECRIRE \"sortie\"()"), 1, {"Erreur fatale à l'exécution"},
     "0 flags 0", "0 flags 0"},
    {"StopAlgorithmIsSuccess", "", rule("ARRET_ALGO"), "", 0, {}, "0 flags 0", "0 flags 0"},
    {"StopAlgorithmsIsNot", "", rule("ARRET_ALGOS"), "", -3, {}, "0 flags 0", "0 flags 0"},
    {"ExitRulesAfterStart", "", rule("x &lt;-- 1.5"), rule("ECRIRE \"%3.1f\"(x)"), 0, {"1.5"}, "1.5 flags 1",
     "0 flags 0"},
    {"ElseWhenConditionFails", "",
     "<REGLE><NOM_REGLE>r</NOM_REGLE><CONDITION>n &lt; 2</CONDITION><ALORS>ECRIRE \"alors\"()</ALORS>"
     "<SINON>ECRIRE \"sinon\"()</SINON></REGLE>",
     "", 0, {"sinon"}, "0 flags 0", "0 flags 0"},
    {"ConditionNotEvaluable", "", rule("ECRIRE \"alea\"()", "RAND &gt; 0.5"), rule("ECRIRE \"sortie\"()"), 1,
     {"La condition RAND  > 0.5 ne peut pas etre evaluee."}, "0 flags 0", "0 flags 0"},
    {"GivenOverThreePumps", "",
     "<REGLE><NOM_REGLE>r</NOM_REGLE><SOIT>SOIT p UN pompes</SOIT><ALORS>ECRIRE \"pompe\"()</ALORS></REGLE>", "", 0,
     {"pompe", "pompe", "pompe"}, "0 flags 0", "0 flags 0"},
};
// The case name becomes the last part of the test name. googletest accepts only letters, digits
// and underscores there, and the names must differ within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, StationRules, testing::ValuesIn(SYSTEM_CASES),
                         [](const testing::TestParamInfo<SYSTEM_CASE>& info) { return std::string(info.param.name); });

// Trace level 4: the systems built and solved are written.
TEST(StationTraces, SystemTexts) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(
      FRENCH, station_rules(equation("e1", "?x + ?y = 3.0") + equation("e2", "?x - ?y = 1.0"), rule(SOLVE)));
  ASSERT_TRUE(kb->kb->verified);
  // Set after loading and before the run. The same system at the default level reports nothing, as
  // TwoByTwoSolved expects, so every line below comes from the raised level.
  kb->algorithm("regles")->trace_level = 4;
  EXPECT_EQ(kb->execute("regles"), 0);
  // The nested context lines come first, then the equations, the lists of equations and unknowns,
  // the matrix and the solution. Matrix lines follow the order of EQUATIONS and columns that of
  // INCONNUES: e2, x - y = 1, is the second line, with 1 and -1 and the right-hand side 1. The
  // solution line uses the column order too, so 2 is x and 1 is y. The final line appears although
  // the exit rules are empty, so that phase is entered all the same.
  const LINES expected = {
      "Lors de l'execution de l'algorithme regles,",
      "Lors de l'execution des regles DEBUT de l'objet 'S',",
      "Lors de l'execution de l'action ALORS de la regle 'r' de DEPART,",
      "Lors de l'execution de l'operateur RESOUDRE_SYSTEME,",
      "\nEQU e1(S)\nSI VRAI\n   -(3)=(1)*x(S) + (1)*y(S)\nEQU e2(S)\nSI VRAI\n   -(1)=(1)*x(S) + (-(1))*y(S)",
      "\nEQUATIONS ;e1(S);e2(S)\nINCONNUES ;x(S) ;y(S) ",
      "\n         /1.0000000000e+00\t1.0000000000e+00\t\\/3.0000000000e+00\\\n"
      "\\1.0000000000e+00\t-1.0000000000e+00\t/\\1.0000000000e+00/\n",
      "2.0000000000e+00\t1.0000000000e+00\t\n",
      "Lors de l'execution des regles FIN de l'objet 'S',",
  };
  EXPECT_EQ(kb->run, expected);
}

// One definition checked in both languages at load only; nothing is executed. The element texts
// come without a LISTE_ALGO root, which the test adds.
struct CHECK_CASE {
  const char* name;
  std::string algorithms;  ///< ALGORITHME_OD elements (fixed tags, French actions).
  LINES reports;           ///< In French.
  LINES english;           ///< The reports in English.
  // The default lets a table entry stop after its English reports. Empty means that the French
  // text is loaded in English as well, which works as long as no rule contains an action.
  std::string english_algorithms = "";  ///< The elements with English actions, when they differ.
};
std::ostream& operator<<(std::ostream& out, const CHECK_CASE& c) { return out << c.name; }

class AlgorithmChecks : public testing::TestWithParam<CHECK_CASE> {};

// Messages of reading and verifying algorithms with the model, in both languages (fixed
// tags are read in either).
TEST_P(AlgorithmChecks, Messages) {
  const CHECK_CASE& c = GetParam();
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH, "<LISTE_ALGO>" + c.algorithms + "</LISTE_ALGO>");
  EXPECT_EQ(kb->load, c.reports);
  // Tags are fixed, but action keywords belong to the language: ECRIRE is read in French and WRITE
  // in English. Cases with an action therefore bring a second text.
  const std::string english = c.english_algorithms.empty() ? c.algorithms : c.english_algorithms;
  // The English model is built before the assignment destroys the French one, so the two exist
  // together for a moment.
  kb = DO_MODEL::fixture(ENGLISH, "<LISTE_ALGO>" + english + "</LISTE_ALGO>");
  EXPECT_EQ(kb->load, c.english);
}

/// A block-building algorithm "v" with the fixture's settings, `changes` appended (a later
/// setting replaces an earlier one).
std::string blocks(const std::string& changes, const char* name = "<NOM_ALGO>v</NOM_ALGO>") {
  // The settings form a complete block-building definition, and `changes` comes after them because
  // the later setting wins: with BO_INTERFACE_AVAL set to "aval" and then to "rien", the algorithm
  // is verified with "rien". Passing an empty `name` drops the whole name element, which NoName
  // uses.
  return std::string("<ALGORITHME_OD>") + name +
         "<TYPE_OD>Bloc</TYPE_OD><BO_INTERFACE_COMP>composants</BO_INTERFACE_COMP>"
         "<BO_INTERFACE_AVAL>aval</BO_INTERFACE_AVAL><BO_INTERFACE_AMONT>amont</BO_INTERFACE_AMONT>"
         "<COMP_INTERFACE_AVAL>aval</COMP_INTERFACE_AVAL><COMP_INTERFACE_AMONT>amont</COMP_INTERFACE_AMONT>"
         "<COMP_INTERFACE_BO>bloc</COMP_INTERFACE_BO>" +
         changes + "</ALGORITHME_OD>";
}
std::string rules_of(const char* type, const std::string& block, const char* extra = "") {
  // `extra` goes in front of the system declaration, so a second declaration given there makes the
  // fixed one the duplicate. `block` must hold whole elements such as EQUATIONS or DEPART, since
  // it is placed directly after the type's name.
  return std::string("<ALGORITHME_OD><NOM_ALGO>regles</NOM_ALGO><TYPE_OD>Bloc</TYPE_OD>") + extra +
         "<NOM_SYSTEME>hydraulique</NOM_SYSTEME><REGLES_TYPE><NOM_TYPE>" + type + "</NOM_TYPE>" + block +
         "</REGLES_TYPE></ALGORITHME_OD>";
}

// CorrectBlockBuilding loads without a message, which shows that the messages of the other
// blocks() cases come from their one change. A single change can report several times: Station as
// component type breaks four interface checks, and an unknown second TYPE_OD replaces the valid
// first one, so the built type is then reported as undefined too. Equation names must be unique
// only when given, hence no message for two unnamed equations. Reports are compared in order, so
// changing the order of the checks breaks these cases.
const CHECK_CASE CHECK_CASES[] = {
    {"CorrectBlockBuilding", blocks("<TYPE_NOMMAGE>Etiquette</TYPE_NOMMAGE>"), {},
     {}},
    {"RulesAlgorithmNeedsNoBuiltType", "<ALGORITHME_OD><NOM_ALGO>r</NOM_ALGO><REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE>"
                                       "<DEPART><REGLE><ALORS>ECRIRE \"a\"()</ALORS></REGLE></DEPART></REGLES_TYPE>"
                                       "</ALGORITHME_OD>", {},
     {},
     "<ALGORITHME_OD><NOM_ALGO>r</NOM_ALGO><REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE>"
     "<DEPART><REGLE><ALORS>WRITE \"a\"()</ALORS></REGLE></DEPART></REGLES_TYPE></ALGORITHME_OD>"},
    {"NoName", blocks("", ""), {"Aucun nom d'algorithme n'a ete precise !"},
     {"Algorithm name is not defined."}},
    {"ComponentTypeWithoutBuiltType", "<ALGORITHME_OD><NOM_ALGO>v</NOM_ALGO><TYPE_COMPOSANT>Composant</TYPE_COMPOSANT>"
                                      "</ALGORITHME_OD>", {"Aucun type construit n'est defini."},
     {"Built object class is not defined."}},
    {"BuiltTypeUnknown", "<ALGORITHME_OD><NOM_ALGO>v</NOM_ALGO><TYPE_OD>Bloc</TYPE_OD><TYPE_OD>Inconnu</TYPE_OD>"
                         "<COMP_INTERFACE_AVAL>aval</COMP_INTERFACE_AVAL></ALGORITHME_OD>",
     {"Le type 'Inconnu' des objets a construire n'existe pas.", "Aucun type construit n'est defini."},
     {"Object classe 'Inconnu' which must be built is not defined.", "Built object class is not defined."}},
    {"LoopUnknown", blocks("<BOUCLE>autre</BOUCLE>"), {"L'algorithme de bouclage 'autre' n'existe pas."},
     {"The loop algorithme 'autre' is not defined."}},
    {"BlockComponentInterfaceAbsent", blocks("<BO_INTERFACE_COMP>rien</BO_INTERFACE_COMP>"),
     {"L'interface composant dans les blocs obstruction n'existe pas."},
     {"The component interface  in  obstruction blocks is not defined."}},
    {"BlockDownstreamAbsent", blocks("<BO_INTERFACE_AVAL>rien</BO_INTERFACE_AVAL>"),
     {"L'interface aval des blocs obstruction n'existe pas."},
     {"The down interface of obstruction blocks is not defined."}},
    {"BlockDownstreamKind", blocks("<BO_INTERFACE_AVAL>composants</BO_INTERFACE_AVAL>"),
     {"L'interface aval doit etre du type bloc obstruction."},
     {"The down interface must match the obstruction block class."}},
    {"BlockUpstreamAbsent", blocks("<BO_INTERFACE_AMONT>rien</BO_INTERFACE_AMONT>"),
     {"L'interface amont des blocs obstruction n'existe pas."},
     {"The up interface of obstruction blocks doesn't exist."}},
    {"ComponentTypeNotTheInterfaceKind", blocks("<TYPE_COMPOSANT>Station</TYPE_COMPOSANT>"),
     {"L'interface composant des blocs obstruction doit posseder un GENRE compatible avec tous les types des "
      "composants contenus dans les blocs obstruction.",
      "L'interface aval des composants n'existe pas.", "L'interface amont doit exister dans tous les composants.",
      "L'interface bloc obstruction des composants doit etre definie dans tous les composants."},
     {"The component interface KIND of obstruction blocks must match component classes included in "
      "obstruction blocks.",
      "The down interface of obstruction blocks is not defined.", "The up interface must be defined in all components.",
      "The obstruction block interface in components must be defined in all components."}},
    {"ComponentDownstreamKind", blocks("<COMP_INTERFACE_AVAL>bloc</COMP_INTERFACE_AVAL>"),
     {"L'interface aval doit inclure des objets des sous-types des composants."},
     {"The down interface must include only component sub-classes of the component class."}},
    {"ComponentBlockInterfaceKind", blocks("<COMP_INTERFACE_BO>aval</COMP_INTERFACE_BO>"),
     {"L'interface bloc obstruction des composants doit pouvoir inclure des blocs obstructions."},
     {"The obstruction block interface in components must be able to include obstruction blocks."}},
    {"NamingTypeUnknown", blocks("<TYPE_NOMMAGE>Inconnu</TYPE_NOMMAGE>"),
     {"Le type des objets de nommage est defini mais n'existe pas dans la BDC."},
     {"The naming object class is defined but doesn't exist in the knowledge base."}},
    {"NamingInterfaceToBeExplicit", blocks("<TYPE_NOMMAGE>Station</TYPE_NOMMAGE>"),
     {"L'interface de nommage doit être définie explicitement lorsque les objets de nommage comportent plusieurs "
      "interfaces."},
     {"The naming interface must be explicitly defined when naming components contain more than one interface."}},
    {"NamingInterfaceAbsent", blocks("<TYPE_NOMMAGE>Etiquette</TYPE_NOMMAGE><INTERFACE_NOMMAGE>rien</INTERFACE_NOMMAGE>"),
     {"L'interface de nommage doit exister dans les objets de nommage."},
     {"The naming interface must be defined in naming components."}},
    {"NamingInterfaceCardinalityAndKind",
     blocks("<TYPE_NOMMAGE>Station</TYPE_NOMMAGE><INTERFACE_NOMMAGE>blocs</INTERFACE_NOMMAGE>"),
     {"L'interface de nommage doit etre de cardinalite 1.", "L'interface de nommage doit inclure des composants."},
     {"The naming interface cardinality must be equal to 1.", "The naming interface must include components."}},
    {"SystemDeclaredTwice", rules_of("Station", "", "<NOM_SYSTEME>hydraulique</NOM_SYSTEME>"),
     {"Ce nom 'hydraulique' a deja ete cite dans l'enumeration."},
     {"The name 'hydraulique' has already been used."}},
    {"RulesOfAnUnknownType", rules_of("Inconnu", ""), {"Le type Inconnu n'existe pas dans le modele."},
     {"The class Inconnu is not defined in the model."}},
    {"RulesInABuiltType", rules_of("Bloc", "<DEPART><REGLE><ALORS>ECRIRE \"a\"()</ALORS></REGLE></DEPART>"),
     {"Il est déconseillé de placer des règles de construction dans le type Bloc, car ce type peut être construit "
      "par l'algorithme."},
     {"It is not advisable to describe building rules in the class Bloc because this class may be built by "
      "the algorithm."},
     rules_of("Bloc", "<DEPART><REGLE><ALORS>WRITE \"a\"()</ALORS></REGLE></DEPART>")},
    {"RulesTwiceForAType",
     "<ALGORITHME_OD><NOM_ALGO>regles</NOM_ALGO><REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE></REGLES_TYPE>"
     "<REGLES_TYPE><NOM_TYPE>Station</NOM_TYPE></REGLES_TYPE></ALGORITHME_OD>",
     {"Les règles de construction des l'algorithme regles sont définies deux fois.",
      "L'algorithme 'regles' n'existe pas."},
     {"The construction rules of the algorithm regles have already been defined.",
      "The algorithme 'regles' is not defined."}},
    {"EquationWithoutSystem", rules_of("Station", "<EQUATIONS>" + equation("e1", "?x = 1.0", "") + "</EQUATIONS>"),
     {"L'equation e1 n'est pas rattachee a un systeme d'equation"},
     {"The equation e1 doesn't belong to any equations system."}},
    {"EquationOfAnUndeclaredSystem",
     rules_of("Station", "<EQUATIONS>" + equation("e1", "?x = 1.0", "autre") + "</EQUATIONS>"),
     {"Le systeme autre n'est pas defini dans l'algorithme regles"},
     {"The system autre is not defined in the algorithme regles."}},
    {"EquationWithoutUnknown", rules_of("Station", "<EQUATIONS>" + equation("e1", "x = 1.0") + "</EQUATIONS>"),
     {"La formule de e1 n'a pas d'inconnue"},
     {"The e1 formula doesn't include any unknown."}},
    {"EquationNamedTwice",
     rules_of("Station", "<EQUATIONS>" + equation("e1", "?x = 1.0") + equation("e1", "?y = 1.0") + "</EQUATIONS>"),
     {"Le nom de cette equation 'e1' est deja defini en (1)"},
     {"The equation 'e1' name has already been defined in (1)."}},
    {"UnnamedEquationsTwice",
     rules_of("Station", "<EQUATIONS><EQUATION><NOM_SYSTEME>hydraulique</NOM_SYSTEME><FORMULE>?x = 1.0</FORMULE>"
                         "</EQUATION><EQUATION><NOM_SYSTEME>hydraulique</NOM_SYSTEME><FORMULE>?y = 1.0</FORMULE>"
                         "</EQUATION></EQUATIONS>"),
     {},
     {}},
    {"SolvingAnUndeclaredSystem", rules_of("Station", "<DEPART>" + rule("RESOUDRE_SYSTEME(autre)") + "</DEPART>"),
     {"Le systeme autre n'est pas defini dans l'algorithme regles"},
     {"The system autre is not defined in the algorithme regles."},
     rules_of("Station", "<DEPART>" + rule("SOLVE_SYSTEM(autre)") + "</DEPART>")},
    {"ActionThatDoesNotRead", rules_of("Station", "<DEPART>" + rule("ECRIRE ECRIRE") + "</DEPART>"),
     {"Erreur sur 'ECRIRE'. parse error, expecting `LITERAL_STRING'."},
     {"Error on 'WRITE'. parse error, expecting `LITERAL_STRING'."},
     rules_of("Station", "<DEPART>" + rule("WRITE WRITE") + "</DEPART>")},
};
// The prefix Cases can be used again here because googletest only needs it to be unique within one
// test suite.
INSTANTIATE_TEST_SUITE_P(Cases, AlgorithmChecks, testing::ValuesIn(CHECK_CASES),
                         [](const testing::TestParamInfo<CHECK_CASE>& info) { return std::string(info.param.name); });

/// The model's algorithms written as an algorithm list.
std::string written_algorithms(DO_MODEL& kb) {
  XML_NODE list("LISTE_ALGO");
  VRL1_MODEL& model = kb.model();
  // The model's lists count from 1, so the loop includes count() itself; starting at 0 or stopping
  // one earlier would miss the proper range.
  for (unsigned int k = 1; k <= model.algorithms.count(); ++k)
    model.algorithms.at(k)->write_xml(list, model.names, model.types, model.expressions);
  std::ostringstream out;
  // Writing starts at indentation 0, which puts an algorithm's own settings two tabs deep. The
  // layout searched for in WrittenFormReadsBack depends on it.
  list.write(out, 0);
  return out.str();
}

// Written, read back and written again, the algorithms keep their settings, systems and
// rule blocks; the block-building algorithm has the settings its verification completed
// and no rule block.
TEST(AlgorithmXml, WrittenFormReadsBack) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(FRENCH);
  ASSERT_TRUE(kb->kb->verified);
  // Taken after verification, so the text holds the settings that verification filled in as well
  // as those that were read.
  const std::string written = written_algorithms(*kb);
  EXPECT_NE(written.find("<TYPE_COMPOSANT>Composant</TYPE_COMPOSANT>"), std::string::npos) << written;
  EXPECT_NE(written.find("<INTERFACE_NOMMAGE>cible</INTERFACE_NOMMAGE>"), std::string::npos) << written;
  // Besides the system, this proves that a rule block is present. The next check needs that: find
  // and rfind would also agree if the tag did not occur at all. Together they show exactly one
  // rule block in the whole list.
  EXPECT_NE(written.find("<NOM_SYSTEME>hydraulique</NOM_SYSTEME>\n\t\t<REGLES_TYPE>"), std::string::npos) << written;
  EXPECT_EQ(written.find("<REGLES_TYPE>"), written.rfind("<REGLES_TYPE>")) << written;
  // The written text already has its list root, so it can be loaded in place of the fixture's
  // algorithms without any wrapping.
  std::unique_ptr<DO_MODEL> again = DO_MODEL::fixture(FRENCH, written);
  EXPECT_EQ(again->load, LINES{});
  ASSERT_TRUE(again->kb->verified);
  // Compared before the run, so that only reading and verifying lie between the two texts. Equal
  // texts show that the written form is stable; the run after it shows that the rules still work.
  EXPECT_EQ(written_algorithms(*again), written);
  EXPECT_EQ(again->execute("regles"), 0);
  EXPECT_EQ(again->run, (LINES{"Station de 3 pompes", "x =  2.0, y =  1.0"}));
}

// Generated names: "OD_" with a suffix or a counter, "BO_" with underscores until free.
TEST(GeneratedNames, OdAndBlockNames) {
  std::unique_ptr<DO_MODEL> kb = DO_MODEL::fixture(ENGLISH);
  VRL1_MODEL& model = kb->model();
  auto text = [&](std::uint32_t name) { return std::string(model.names.text_or_empty(name)); };
  // The counter is not part of the model, so names made by earlier tests in the same process would
  // otherwise shift the numbers expected below.
  reset_od_object_counter();
  // OD_1 occupies the first number the counter would give, and OD_x occupies the suffix "x"
  // requested further down.
  model.add_object(VRL1_OBJECT(model.names.intern("OD_1"), model.names.find("Bloc"), false));
  model.add_object(VRL1_OBJECT(model.names.intern("OD_x"), model.names.find("Bloc"), false));
  EXPECT_EQ(text(make_od_object_name(model.objects, model.names, nullptr)), "OD_2");
  // The previous call only returned a name and no object OD_2 was added, yet the next name is
  // OD_3: the counter moves on with every name it hands out.
  EXPECT_EQ(text(make_od_object_name(model.objects, model.names, nullptr)), "OD_3");
  // A requested suffix is taken literally. When the name is in use the result is the null
  // identifier 0, with no attempt at another name, so callers have to test for it.
  EXPECT_EQ(make_od_object_name(model.objects, model.names, "x"), 0u);
  EXPECT_EQ(text(make_od_object_name(model.objects, model.names, "y")), "OD_y");
  model.add_object(VRL1_OBJECT(model.names.intern("BO_a"), model.names.find("Bloc"), false));
  model.add_object(VRL1_OBJECT(model.names.intern("BO_a_"), model.names.find("Bloc"), false));
  // BO_a and BO_a_ are both taken, so two underscores are needed. Unlike the suffix form above,
  // this function goes on until a name is free. Note that it takes the name table first and the
  // objects second, the reverse of make_od_object_name().
  EXPECT_EQ(text(make_block_name(model.names, model.objects, model.names.find("a"))), "BO_a__");
  EXPECT_EQ(text(make_block_name(model.names, model.objects, model.names.find("b"))), "BO_b");
  // Only the name table and the name are passed, so the decision rests on the text: BO_a and OD_x
  // count as generated although they were added by hand here.
  EXPECT_TRUE(is_od_generated_name(model.names, model.names.find("BO_a")));
  EXPECT_TRUE(is_od_generated_name(model.names, model.names.find("OD_x")));
  EXPECT_FALSE(is_od_generated_name(model.names, model.names.find("principal")));
}

std::string language_name(const testing::TestParamInfo<int>& info) { return info.param == FRENCH ? "French" : "English"; }
// Without this the DoAlgorithms tests would have no parameter to run with. language_name calls
// anything other than FRENCH "English", so a third language would need a name of its own to avoid
// a duplicate.
INSTANTIATE_TEST_SUITE_P(Languages, DoAlgorithms, testing::Values(FRENCH, ENGLISH), language_name);

}  // namespace
