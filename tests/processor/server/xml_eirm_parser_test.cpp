// xml_eirm_parser_test.cpp: fault-tree description files: gates to condition texts (each
// kind of gate and daughter, the naming prefixes, refused names and texts), a tree read
// into its objects, variables and rules and checked with the fact base, manual rules of
// "RM" pages, and every refusal with its message.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_variable.h"
#include "order0/xml_config_parser.h"
#include "order0/xml_eirm_parser.h"
#include "study_fixture.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

using LINES = std::vector<std::string>;

// The trees below lean on these names: STAGE accepts propagation because it is declared here and
// refuses x because it is not. Arbre is empty, so a tree object of that class gets its variables
// and rules from the description and the configuration. Changing marche, debit or their domains
// changes which expressions the tests can check.
const char* const KNOWLEDGE_BASE =
    "ORDRE_DES_ETAPES propagation ;\n"
    "TYPE Arbre ;\n"
    "TYPE Pompe ;\n"
    "  ATTRIBUT\n"
    "    marche DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n"
    "    debit DOMAINE REEL PAR_DEFAUT 1.0 ;\n"
    "  INTERACTION\n"
    "    r1 ETAPE propagation SI marche ALORS debit <-- 2.0 ;\n";

// The single pump that expressions such as "marche DE p1" and the ASSIGN elements refer to; the
// tree objects are not declared here, the loader creates them.
const char* const FACT_BASE = "OBJET p1 EST_UNE Pompe ;\n";

// Each test starts from a model loaded with the two texts above. Loads within one test add up in
// that model, which the test on a tree object of another class relies on.
class Eirm : public STUDY_FIXTURE {
 protected:
  // Language 1 gives French messages, which nearly every expected text is written in;
  // EirmInEnglish passes 2.
  explicit Eirm(int language = 1) : STUDY_FIXTURE(KNOWLEDGE_BASE, FACT_BASE, language) {}

  // Hands back the loader's own result and leaves the messages to be collected with reports(), so
  // a test can expect a refusal and then compare what was said.
  bool load(const std::string& text) { return load_eirm_file(model, write("tree.xml", text).c_str()); }
  // Gives nullptr when the holder is missing as well as when the variable is, so a single
  // ASSERT_NE on the result covers both.
  VRL1_VARIABLE* variable(const char* holder, const char* text) {
    VRL1_OBJECT* found = object(holder);
    return found ? found->variables.find_by_name(name(text)) : nullptr;
  }
  // Gives nullptr for a missing holder or a missing rule, as variable() does.
  VRL1_INTER_RULE* rule(const char* holder, const char* text) {
    VRL1_OBJECT* found = object(holder);
    return found ? found->inter_rules.find_by_name(name(text)) : nullptr;
  }
};

// The condition text of one gate.
struct CONDITION_CASE {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* gate;       ///< The GATE element.
  const char* condition;  ///< The text written.
  // Expected result of write_condition. The text is compared whatever this says, so a refused gate
  // must also leave exactly the partial text given in condition.
  bool ok;
  LINES messages;         ///< Reported, in order.
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the structure.
void PrintTo(const CONDITION_CASE& c, std::ostream* out) { *out << c.name; }

// Eirm is already a GoogleTest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EirmCondition : public Eirm, public ::testing::WithParamInterface<CONDITION_CASE> {};

// Calls write_condition directly on the root of a small document, without loading a tree. No
// object, variable or rule is created, so the names in a gate need not exist in the model: a, b
// and secours are plain text here.
TEST_P(EirmCondition, Text) {
  const CONDITION_CASE& c = GetParam();
  XML_PARSER document(&main_reporter());
  std::istringstream in(c.gate);
  ASSERT_TRUE(document.parse_stream(in, true));
  XML_EIRM_PARSER reader(&main_reporter(), model);
  std::string text;
  EXPECT_EQ(reader.write_condition(*document.root(), text), c.ok);
  EXPECT_EQ(text, c.condition);
  LINES said = reports();
  EXPECT_EQ(said, c.messages);
}

// Names starting with a letter or with 9 are written as they are, while 8a, -a and éa get the
// prefix __ARBRE__. A refused daughter writes nothing but its separator stays, so two of them
// leave " OU "; an unknown tag gets no separator, hence "|a|". The text "b) OU (c" would become
// "(b) OU (c)", which reads well as a whole, so an expression has to be checked by itself before
// it is put in parentheses.
const CONDITION_CASE CONDITIONS[] = {
    {"OrWithANegatedGateAndAnExpression",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS><GATE><NAME>1g</NAME><NEGATED>VRAI</NEGATED></GATE>"
     "<TEST><EXPR>marche DE p1</EXPR></TEST></DAUGHTERS></GATE>",
     "NON(|__ARBRE__1g|) OU (marche DE p1)", true, {}},
    {"AndOfGatesAndAFlag",
     "<GATE><TYPE>ET</TYPE><DAUGHTERS><GATE><NAME>a</NAME></GATE><GATE><NAME>b</NAME><NEGATED>FAUX</NEGATED></GATE>"
     "<FLAG><NAME>secours</NAME><NEGATED>TRUE</NEGATED></FLAG></DAUGHTERS></GATE>",
     "|a| ET |b| ET NON(|secours|)", true, {}},
    {"KOutOfN",
     "<GATE><TYPE>K_SUR_N</TYPE><K>2</K><DAUGHTERS><GATE><NAME>a</NAME></GATE><GATE><NAME>b</NAME></GATE>"
     "<GATE><NAME>c</NAME></GATE></DAUGHTERS></GATE>",
     "AU_MOINS 2 PARMI(|a|, |b|, |c|)", true, {}},
    {"TestWithAnOperator",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS><TEST><VARIABLE>debit</VARIABLE><OBJECT>p1</OBJECT><OPERATOR>&gt;=</OPERATOR>"
     "<VALUE>1.5</VALUE></TEST></DAUGHTERS></GATE>",
     "(|debit|(|p1|)>=1.5)", true, {}},
    {"DaughterInAnotherTree",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS><GATE><NAME>ext</NAME><TREE>T2</TREE></GATE></DAUGHTERS></GATE>",
     "|ext|(|__ARBRE__T2|)", true, {}},
    {"NamePrefixes",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS><GATE><NAME>9a</NAME></GATE><GATE><NAME>8a</NAME></GATE>"
     "<GATE><NAME>-a</NAME></GATE><GATE><NAME>éa</NAME></GATE><GATE><NAME>za</NAME></GATE></DAUGHTERS></GATE>",
     "|9a| OU |__ARBRE__8a| OU |__ARBRE__-a| OU |__ARBRE__éa| OU |za|", true, {}},
    {"RefusedName",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS><GATE><NAME>a|) OU (b</NAME></GATE><FLAG><NAME></NAME></FLAG>"
     "</DAUGHTERS></GATE>",
     " OU ", false,
     {"La chaine de caracteres \"a|) OU (b\" n'est pas un identificateur VARLAN",
      "La chaine de caracteres \"\" n'est pas un identificateur VARLAN"}},
    {"ExpressionThatWouldLeaveItsPlace",
     "<GATE><TYPE>ET</TYPE><DAUGHTERS><GATE><NAME>a</NAME></GATE><TEST><EXPR>b) OU (c</EXPR></TEST></DAUGHTERS></GATE>",
     "|a| ET (b) OU (c)", false, {"Erreur sur ')'. parse error, expecting `$'."}},
    {"ExpressionKeptWhole",
     "<GATE><TYPE>ET</TYPE><DAUGHTERS><GATE><NAME>a</NAME></GATE><TEST><EXPR>b OU c</EXPR></TEST></DAUGHTERS></GATE>",
     "|a| ET (b OU c)", true, {}},
    {"KThatIsAnExpression",
     "<GATE><TYPE>K_SUR_N</TYPE><K>1 + 1</K><DAUGHTERS><GATE><NAME>a</NAME></GATE></DAUGHTERS></GATE>",
     "AU_MOINS (1 + 1) PARMI(|a|)", true, {}},
    {"UnknownGateType", "<GATE><TYPE>XOR</TYPE><DAUGHTERS><GATE><NAME>a</NAME></GATE></DAUGHTERS></GATE>", "", false,
     {"Ligne 1 : Le type de la porte est inconnu : XOR"}},
    {"UnknownDaughter",
     "<GATE><TYPE>OU</TYPE><DAUGHTERS>\n<PORTE/><GATE><NAME>a</NAME></GATE></DAUGHTERS></GATE>", "|a|", false,
     {"Ligne 2 : Le tag 'PORTE' n'est pas autorisé !"}},
};

INSTANTIATE_TEST_SUITE_P(Gates, EirmCondition, ::testing::ValuesIn(CONDITIONS),
                         [](const ::testing::TestParamInfo<CONDITION_CASE>& info) { return info.param.name; });

// A tree T1 of class Arbre over the pump p1, a flag configuration, a gate of another tree.
const char* const TREE =
    "<TREE>\n"
    "  <NAME>T1</NAME><CLASS>Arbre</CLASS><FLAG_STAGE>__ARBRE__</FLAG_STAGE>\n"
    "  <GATE><NAME>top</NAME><TYPE>OU</TYPE><LABEL>Perte</LABEL><PAGE>STANDARD</PAGE><STAGE>propagation</STAGE>\n"
    "    <DAUGHTERS><GATE><NAME>1g</NAME><NEGATED>VRAI</NEGATED></GATE><TEST><EXPR>marche DE p1</EXPR></TEST>"
    "</DAUGHTERS></GATE>\n"
    "  <GATE><NAME>1g</NAME><TYPE>K_SUR_N</TYPE><K>2</K>\n"
    "    <DAUGHTERS><TEST><VARIABLE>debit</VARIABLE><OBJECT>p1</OBJECT><OPERATOR>&gt;</OPERATOR><VALUE>1.5</VALUE>"
    "</TEST><GATE><NAME>ext</NAME><TREE>T2</TREE></GATE><FLAG><NAME>secours</NAME></FLAG></DAUGHTERS></GATE>\n"
    "  <GATE><NAME>ext</NAME><TREE>T2</TREE><TYPE>VRAI</TYPE></GATE>\n"
    "  <GATE><NAME>autre</NAME><TREE>T2</TREE><LABEL>amont</LABEL></GATE>\n"
    "  <GATE><NAME>toujours</NAME><TYPE>VRAI</TYPE></GATE>\n"
    "  <GATE><NAME>9k</NAME><TYPE>FAUX</TYPE></GATE>\n"
    "</TREE>\n";

// MANUAL_RULE ties the flag secours to the gate named arret. That link is what gives the manual
// rule of arret its condition "arret ET secours".
const char* const FLAG_CONFIGURATION =
    "<CONFIGURATIONS><CONFIGURATION><NAME>secours</NAME><TYPE>DRAPEAU</TYPE><LABEL>de secours</LABEL>"
    "<MANUAL_RULE>arret</MANUAL_RULE></CONFIGURATION></CONFIGURATIONS>";

// Follows one tree through the whole load: its object, one variable per gate, one rule per gate of
// its own tree, then the check of the complete fact base.
TEST_F(Eirm, ATreeBecomesObjectsVariablesAndRulesThatCheck) {
  // The configuration goes in before the tree, since the tree's object is created by the next load
  // and must receive the variable secours that a FLAG daughter names.
  ASSERT_TRUE(load_xml_configurations(model, write("conf.xml", FLAG_CONFIGURATION).c_str()));
  ASSERT_TRUE(load(TREE)) << ::testing::PrintToString(reports());
  EXPECT_EQ(reports(), LINES{});

  // The object's name is the prefix __ARBRE__ followed by the NAME of the tree, so T1 gives
  // __ARBRE__T1.
  const VRL1_OBJECT* tree = object("__ARBRE__T1");
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(name_text(tree->type), "Arbre");
  EXPECT_EQ(tree->kind, VRL0_MODEL::OBJECT_OF_INSTANTIATION);
  EXPECT_EQ(model.tree_object, tree->name);
  ASSERT_NE(variable("__ARBRE__T1", "secours"), nullptr);  // The configuration's flag.

  // Gates of T1 become EFFECT variables and gates that name the tree T2 become FAILURE variables
  // held by __ARBRE__T2. The label carries a marker before the text: a STANDARD page turns Perte
  // into PAGEPerte, and a labelled gate of another tree turns amont into EXTRamont. The constant
  // type VRAI becomes a default value for ext, whereas for toujours, in its own tree, it becomes
  // the condition of a rule.
  struct GATE_VARIABLE {
    const char* holder;
    const char* name;
    int kind;
    const char* label;
    const char* value;  ///< Default value, "-" none.
  } variables[] = {
      {"__ARBRE__T1", "top", VRL1_VARIABLE::EFFECT, "PAGEPerte", "-"},
      {"__ARBRE__T1", "__ARBRE__1g", VRL1_VARIABLE::EFFECT, "", "-"},
      {"__ARBRE__T1", "toujours", VRL1_VARIABLE::EFFECT, "", "-"},
      {"__ARBRE__T1", "9k", VRL1_VARIABLE::EFFECT, "", "-"},
      {"__ARBRE__T2", "ext", VRL1_VARIABLE::FAILURE, "", "VRAI"},
      {"__ARBRE__T2", "autre", VRL1_VARIABLE::FAILURE, "EXTRamont", "-"},
  };
  for (const GATE_VARIABLE& v : variables) {
    const VRL1_VARIABLE* found = variable(v.holder, v.name);
    ASSERT_NE(found, nullptr) << v.name;
    EXPECT_EQ(found->kind, v.kind) << v.name;
    EXPECT_EQ(found->domain(), D_BOOLEAN) << v.name;
    EXPECT_STREQ(name_text(found->label), v.label) << v.name;
    EXPECT_EQ(text(found->value()), v.value) << v.name;
    // Only the variables that a gate rule computes are reinitialised; a FAILURE variable keeps 0.
    EXPECT_EQ(found->reinit, v.kind == VRL1_VARIABLE::EFFECT ? 1 : 0) << v.name;
  }
  EXPECT_EQ(object("__ARBRE__T2")->kind, VRL0_MODEL::OBJECT_OF_INSTANTIATION);

  // Conditions are compared as the model prints them after parsing, not as write_condition wrote
  // them: "NON(|__ARBRE__1g|) OU (marche DE p1)" comes back as "(NON __ARBRE__1g) OU marche DE
  // p1". The bars remain around 9k, which starts with a digit.
  struct GATE_RULE {
    const char* name;
    const char* condition;  ///< As printed.
    const char* action;
    // nullptr when the gate has no STAGE; its rule then has no stage at all, even though the tree
    // gives a FLAG_STAGE.
    const char* stage;
  } rules[] = {
      {"top", "(NON __ARBRE__1g) OU marche DE p1", "top <-- VRAI", "propagation"},
      {"__ARBRE__1g", "(AU_MOINS 2 PARMI (debit DE p1 > 1.5, ext DE __ARBRE__T2, secours))", "__ARBRE__1g <-- VRAI",
       nullptr},
      {"toujours", "VRAI", "toujours <-- VRAI", nullptr},
      {"9k", "FAUX", "|9k| <-- VRAI", nullptr},
  };
  for (const GATE_RULE& r : rules) {
    const VRL1_INTER_RULE* found = rule("__ARBRE__T1", r.name);
    ASSERT_NE(found, nullptr) << r.name;
    EXPECT_EQ(text(found->condition), r.condition) << r.name;
    EXPECT_EQ(text(found->then_action), r.action) << r.name;
    // This must stop the test on a mismatch, because at(1) is read next; these lists count from 1.
    ASSERT_EQ(found->stages.count(), r.stage ? 1u : 0u) << r.name;
    if (r.stage) {
      EXPECT_STREQ(name_text(found->stages.at(1)), r.stage);
    }
  }
  EXPECT_EQ(object("__ARBRE__T2")->inter_rules.count(), 0u);  // Gates of another tree get no rule.
  // Runs last, once the tree is complete, because the rules name variables of p1, of __ARBRE__T2
  // and the flag secours, which must all resolve.
  EXPECT_TRUE(model.verify_fact_base()) << ::testing::PrintToString(reports());
}

// A gate on an RM page yields two rules: one that computes the gate's variable, and a manual one,
// built from ASSIGN, that takes the gate's own name.
TEST_F(Eirm, AnRmPageAddsTheGateRuleUnderAUniqueNameAndAManualRule) {
  ASSERT_TRUE(load_xml_configurations(model, write("conf.xml", FLAG_CONFIGURATION).c_str()));
  ASSERT_TRUE(load("<TREE><NAME>T1</NAME><CLASS>Arbre</CLASS>\n"
                   "<GATE><NAME>arret</NAME><TYPE>OU</TYPE><PAGE>RM</PAGE><STAGE>propagation</STAGE>\n"
                   "<DAUGHTERS><TEST><EXPR>NON marche DE p1</EXPR></TEST></DAUGHTERS>\n"
                   "<ASSIGN><OBJECT>p1</OBJECT><VARIABLE>debit</VARIABLE><EXPR>debit DE p1 * 2.0</EXPR></ASSIGN></GATE>\n"
                   "<GATE><NAME>relance</NAME><TYPE>VRAI</TYPE><PAGE>RM</PAGE>\n"
                   "<ASSIGN><OBJECT>p1</OBJECT><VARIABLE>marche</VARIABLE><EXPR>TRUE</EXPR></ASSIGN></GATE>\n"
                   "</TREE>"))
      << ::testing::PrintToString(reports());
  const VRL1_OBJECT& tree = *object("__ARBRE__T1");
  // Two gates with two rules each.
  ASSERT_EQ(tree.inter_rules.count(), 4u);
  const VRL1_INTER_RULE* manual = rule("__ARBRE__T1", "arret");
  ASSERT_NE(manual, nullptr);
  // The manual rule applies when its gate is true and the flag whose configuration lists it is
  // set.
  EXPECT_EQ(text(manual->condition), "arret ET secours");
  EXPECT_EQ(text(manual->then_action), "debit DE p1 <-- (debit DE p1 * 2)");
  ASSERT_EQ(manual->stages.count(), 1u);
  // The gate rule keeps its condition and action under a generated name.
  bool gate_rule_found = false;
  // The generated name is known only by its start, so the rules are searched one by one, from 1 to
  // count() included.
  for (unsigned int k = 1; k <= tree.inter_rules.count(); ++k) {
    const VRL1_INTER_RULE& r = *tree.inter_rules.at(k);
    const std::string rule_name = name_text(r.name);
    // With position 0, rfind tests a prefix. The manual rule arret is shorter than "arret_xx" and
    // is skipped.
    if (rule_name.rfind("arret_xx", 0) != 0) continue;
    gate_rule_found = true;
    EXPECT_EQ(text(r.condition), "NON marche DE p1");
    EXPECT_EQ(text(r.then_action), "arret <-- VRAI");
  }
  // Without this the loop would pass unnoticed when no rule has the generated name.
  EXPECT_TRUE(gate_rule_found);
  // No configuration lists relance: its manual rule never applies. A keyword is written
  // in the keyword language.
  EXPECT_EQ(text(rule("__ARBRE__T1", "relance")->condition), "FAUX");
  EXPECT_EQ(text(rule("__ARBRE__T1", "relance")->then_action), "marche DE p1 <-- VRAI");
}

struct REFUSAL_CASE {
  const char* name;
  const char* tree;   ///< The file.
  LINES messages;     ///< Reported, in order (contexts aside).
};
void PrintTo(const REFUSAL_CASE& c, std::ostream* out) { *out << c.name; }

class EirmRefused : public Eirm, public ::testing::WithParamInterface<REFUSAL_CASE> {};

TEST_P(EirmRefused, Reports) {
  const REFUSAL_CASE& c = GetParam();
  EXPECT_FALSE(load(c.tree));
  EXPECT_EQ(reports(), c.messages);
  // The load opens a context for its messages, and every refusal has to close it on its way out;
  // one left open would stay attached to later reports.
  EXPECT_EQ(main_reporter().context_depth(), 0);
}

const REFUSAL_CASE REFUSALS[] = {
    {"RootIsNotATree", "<ARBRE><NAME>T1</NAME></ARBRE>", {"Le noeud 'TREE' n'est pas défini."}},
    {"TreeWithoutName", "<TREE>\n<CLASS>Arbre</CLASS></TREE>", {"Ligne 1 : L'arbre EI/RM n'a pas de nom défini !"}},
    {"TreeNameThatIsNoName", "<TREE><NAME>T|1</NAME></TREE>",
     {"La chaine de caracteres \"__ARBRE__T|1\" n'est pas un identificateur VARLAN"}},
    {"UnknownPage", "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><PAGE>EXT</PAGE></GATE></TREE>",
     {"Ligne 2 : Le type du saut de page est inconnu : EXT"}},
    {"RmPageWithoutAssign", "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><PAGE>RM</PAGE></GATE></TREE>",
     {"Ligne 2 : Il n'est pas possible de définir une règle manuelle sans assignation !"}},
    {"GateWithoutName", "<TREE><NAME>T1</NAME>\n<GATE><TYPE>VRAI</TYPE></GATE></TREE>",
     {"Ligne 2 : Les portes doivent toutes avoir un nom !"}},
    {"GateWithoutType", "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME></GATE></TREE>",
     {"Ligne 2 : Les portes doivent toujours avoir un type !"}},
    {"UnknownStage", "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><STAGE>x</STAGE></GATE></TREE>",
     {"Ligne 2 : L'étape 'x' n'est pas définie dans la BDC !"}},
    {"GateWithoutDaughters", "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>OU</TYPE></GATE></TREE>",
     {"Ligne 2 : La porte g n'a aucune fille !"}},
    {"ConditionWithARefusedName",
     "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>OU</TYPE><DAUGHTERS><FLAG><NAME>a|b</NAME></FLAG></DAUGHTERS>"
     "</GATE></TREE>",
     {"La chaine de caracteres \"a|b\" n'est pas un identificateur VARLAN",
      "Ligne 2 : Impossible de générer la condition suivante en VARLAN 1 : ''"}},
    {"ManualRuleWithARefusedName",
     "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><PAGE>RM</PAGE>"
     "<ASSIGN><OBJECT>p1) &lt;-- VRAI ; x(|y</OBJECT><VARIABLE>marche</VARIABLE><EXPR>VRAI</EXPR></ASSIGN></GATE></TREE>",
     {"La chaine de caracteres \"p1) <-- VRAI ; x(|y\" n'est pas un identificateur VARLAN",
      "Ligne 2 : Impossible de générer la conclusion de la règle manuelle g : |marche|() <-- VRAI"}},
    {"FlagStageThatIsNotTheDefault", "<TREE><NAME>T1</NAME>\n<FLAG_STAGE>propagation</FLAG_STAGE></TREE>",
     {"Ligne 2 : L'étape 'propagation' n'est pas définie dans la BDC !"}},
};

INSTANTIATE_TEST_SUITE_P(Trees, EirmRefused, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<REFUSAL_CASE>& info) { return info.param.name; });

// Gate b is the faulty one, between two correct gates. All three get their variable, b included,
// but only a, which comes before the fault, gets its rule.
TEST_F(Eirm, AfterAnErrorTheGatesGetTheirVariablesButNoRules) {
  EXPECT_FALSE(load("<TREE><NAME>T1</NAME><CLASS>Arbre</CLASS>\n"
                    "<GATE><NAME>a</NAME><TYPE>VRAI</TYPE></GATE>\n"
                    "<GATE><NAME>b</NAME></GATE>\n"
                    "<GATE><NAME>c</NAME><TYPE>VRAI</TYPE></GATE>\n"
                    "</TREE>"));
  // A single message: c is skipped without a report of its own.
  EXPECT_EQ(reports(), LINES{"Ligne 3 : Les portes doivent toujours avoir un type !"});
  for (const char* gate : {"a", "b", "c"}) EXPECT_NE(variable("__ARBRE__T1", gate), nullptr) << gate;
  EXPECT_NE(rule("__ARBRE__T1", "a"), nullptr);
  EXPECT_EQ(rule("__ARBRE__T1", "c"), nullptr);
}

TEST_F(Eirm, ATreeObjectOfAnotherClassIsRefused) {
  ASSERT_TRUE(load("<TREE><NAME>T1</NAME><CLASS>Arbre</CLASS></TREE>"));
  // The first load left __ARBRE__T1 in the model with the type Arbre, so the same tree name cannot
  // be taken again with Pompe.
  EXPECT_FALSE(load("<TREE><NAME>T1</NAME><CLASS>Pompe</CLASS></TREE>"));
  EXPECT_EQ(reports(),
            LINES{"Ligne 1 : Impossible de creer l'objet '__ARBRE__T1' du type 'Pompe' pour l'arbre EI/RM !"});
  // Without a class the tree takes the knowledge base's root type.
  ASSERT_TRUE(load("<TREE><NAME>T4</NAME></TREE>"));
  EXPECT_STREQ(name_text(object("__ARBRE__T4")->type), "VARLAN");
  // A null path and an empty one both mean that there is no file to load, which counts as success.
  EXPECT_TRUE(load_eirm_file(model, nullptr));
  EXPECT_TRUE(load_eirm_file(model, ""));
  // The refusal reported above is no longer in the list: reports() gives only what came since its
  // previous call.
  EXPECT_EQ(reports(), LINES{});
}

// The reader keeps texts of the description (an ASSIGN's EXPR, a TEST's OBJECT) across the
// report of a refused name, which adds to the XML pool: with the pool made to grow just then,
// the kept text is still the one written in the description.
TEST_F(Eirm, TextsKeptAcrossTheReportOfARefusedNameWhenItGrowsThePool) {
  // Each case parses its description twice to measure how much it adds to the pool, fills the pool
  // until just that much and one byte remain, then loads the description for real. The last
  // message must show the kept text intact.
  struct CASE {
    const char* what;
    const char* gate;    ///< '@' stands for a word new to the pool.
    const char* message; ///< Of the last report, with the word in place of '@'.
  };
  const CASE cases[] = {
      {"assignment",
       "<GATE><NAME>g</NAME><TYPE>VRAI</TYPE><PAGE>RM</PAGE><ASSIGN><OBJECT>p1</OBJECT>"
       "<VARIABLE>bad|name</VARIABLE><EXPR>debit DE p1 * @</EXPR></ASSIGN></GATE>",
       "Ligne 1 : Impossible de générer la conclusion de la règle manuelle g : (|p1|) <-- (debit DE p1 * @)"},
      {"test",
       "<GATE><NAME>g</NAME><TYPE>OU</TYPE><DAUGHTERS><TEST><VARIABLE>bad|name</VARIABLE><OBJECT>@</OBJECT>"
       "<OPERATOR>&gt;</OPERATOR><VALUE>1.5</VALUE></TEST></DAUGHTERS></GATE>",
       "Ligne 1 : Impossible de générer la condition suivante en VARLAN 1 : '((|@|)>1.5)'"},
  };
  // Numbering from 100000 keeps every word at seven characters, w100000, w100001 and so on, so
  // each description adds as many bytes as the one measured before it.
  int made = 0;
  std::string word;
  // Each call makes a fresh word, used in the tree's name and in place of '@', and leaves it in
  // word for with_word.
  auto tree = [&](const char* gate) {
    word = "w" + std::to_string(100000 + made++);
    std::string text = gate;
    text.replace(text.find('@'), 1, word);
    return "<TREE><NAME>T" + word + "</NAME><CLASS>Arbre</CLASS>" + text + "</TREE>";
  };
  // Uses the word of the latest tree(), so the expected message has to be built before tree() is
  // called again.
  auto with_word = [&](std::string text) { return text.replace(text.find('@'), 1, word); };
  SYMBOL_POOL& pool = xml_pool();
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // What reading such a description adds to the pool: its new words' texts.
    ASSERT_TRUE(XML_PARSER(&main_reporter()).parse_file(write("probe.xml", tree(c.gate)).c_str()));
    // Taken after a first reading, which has already put the tags and fixed texts in the pool; the
    // second reading then adds only what is new in each description.
    const std::uint32_t before = pool.length();
    ASSERT_TRUE(XML_PARSER(&main_reporter()).parse_file(write("probe.xml", tree(c.gate)).c_str()));
    const std::uint32_t read = pool.length() - before;
    // Room for that and one byte more: the first report grows the pool.
    for (int k = 0; k < 8 && pool.capacity() - pool.length() != read + 1; ++k) {
      // A text takes its length plus one byte. With 100 bytes free and read at 30, 68 characters
      // take 69 bytes and leave 31, which is read + 1. When too little is free, a text as long as
      // the free room does not fit, so the pool grows and the next pass fills the new room.
      const std::uint32_t room = pool.capacity() - pool.length();
      pool.add_new(std::string(room > read + 1 ? room - read - 2 : room, 'x').c_str());
    }
    // The loop also ends after eight passes, so the exact room is confirmed before it is relied
    // on.
    ASSERT_EQ(pool.capacity() - pool.length(), read + 1);
    const std::uint32_t capacity = pool.capacity();
    EXPECT_FALSE(load(tree(c.gate)));
    // Proves that the pool did grow during this load; otherwise the comparison of the messages
    // would show nothing.
    EXPECT_GT(pool.capacity(), capacity);
    // Kept in a variable because a second call to reports() would no longer return these messages.
    const LINES said = reports();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "La chaine de caracteres \"bad|name\" n'est pas un identificateur VARLAN");
    EXPECT_EQ(said.back(), with_word(c.message));
  }
}

// The 12000 flags are joined by OU into one condition. The load must end with an ordinary message
// and no rule for g.
TEST_F(Eirm, AGateWithMoreDaughtersThanAConditionMayNestIsRefused) {
  std::string tree = "<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>OU</TYPE><DAUGHTERS>";
  for (int k = 0; k < 12000; ++k) tree += "<FLAG><NAME>f" + std::to_string(k) + "</NAME></FLAG>";
  tree += "</DAUGHTERS></GATE></TREE>";
  EXPECT_FALSE(load(tree));
  const LINES said = reports();
  ASSERT_FALSE(said.empty());
  // Only the beginning is compared, as the message goes on with the text of the condition,
  // thousands of names long.
  EXPECT_EQ(said.back().rfind("Ligne 2 : Impossible de générer la condition suivante en VARLAN 1 : '|f0| OU |f1|", 0),
            0u);
  EXPECT_EQ(rule("__ARBRE__T1", "g"), nullptr);
}

class EirmInEnglish : public Eirm {
 protected:
  EirmInEnglish() : Eirm(2) {}
};

TEST_F(EirmInEnglish, MessagesAndContextAreEnglish) {
  EXPECT_FALSE(load("<TREE><NAME>T1</NAME>\n<GATE><NAME>g</NAME><TYPE>OU</TYPE></GATE></TREE>"));
  EXPECT_EQ(reports(), LINES{"Line 2 : the gate g has no daughter"});
  // Contexts are captured apart from the messages, so this one can still be read after the load
  // has closed it.
  const LINES contexts = capture.contexts(1);
  ASSERT_EQ(contexts.size(), 1u);
  EXPECT_NE(contexts[0].find("While loading UE/MR file"), std::string::npos) << contexts[0];
}

}  // namespace
