// vrlp_e2e_test.cpp: the built processor run on small knowledge bases in both languages and
// on command lines; its exact output and exit code are compared.
//
// The fixtures are in tests/data/e2e/. An expected text was written from a run of vrlp in that
// folder (`vrlp ARGS 2>err`) and checked by hand against the messages of the reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrlp_run.h"

namespace {

const std::string E2E = std::string(VRL_TEST_DATA) + "/e2e";
const std::string SAMPLES = std::string(VRL_TEST_DATA) + "/../../resources/samples";

struct E2E_CASE {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
  const char* err;  ///< The whole standard error stream.
};

class VrlpOnKnowledgeBases : public ::testing::TestWithParam<E2E_CASE> {};

TEST_P(VrlpOnKnowledgeBases, ExactOutputAndExitCode) {
  const E2E_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(E2E, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(run.err, c.err) << c.what;
  EXPECT_EQ(run.out, "") << c.what;
}

const E2E_CASE KB_CASES[] = {
    {"syntax error: the terminals expected and the line",
     {"syntax_error.vl"}, 2,
     "syntax_error.vl(1) : Lors de la verification de la syntaxe,\n"
     " syntax_error.vl(5) : Dans le type Vanne,\n"
     "  syntax_error.vl(7) : Dans l'interface amont,\n"
     "   syntax_error.vl(7) : Erreur sur ';'. parse error, expecting `LITERAL_INTEGER' or `INFINI'.\n"
     "Erreur  : Erreur a la lecture de la BDC syntax_error.vl.\n"},
    {"unknown law",
     {"unknown_law.vl"}, 2,
     "unknown_law.vl(1) : Lors de la verification de la syntaxe,\n"
     " unknown_law.vl(1) : Dans le type Pompe,\n"
     "  unknown_law.vl(5) : Dans la regle d'occurrence casse,\n"
     "   unknown_law.vl(7) : Dans la defaillance rupture,\n"
     "    Erreur  : La loi FOO est inconnue\n"
     "Erreur  : Erreur a la lecture de la BDC unknown_law.vl.\n"},
    {"cardinality 5 up to 3 refused, 5 up to infinity accepted",
     {"cardinal.vl"}, 2,
     "cardinal.vl(1) : Lors de la verification de la syntaxe,\n"
     " cardinal.vl(1) : In the class Bus,\n"
     "  cardinal.vl(3) : In the interface feeders,\n"
     "   Error   : The minimal value 5 is over the maximal value 3\n"
     "Error   : Error during the loading of the knowledge base cardinal.vl.\n"},
    {"'=' on an attribute of a type, accepted on a system object",
     {"type_value.vl"}, 2,
     "type_value.vl(1) : Lors de la verification de la syntaxe,\n"
     " type_value.vl(1) : In the class Battery,\n"
     "  type_value.vl(4) : In the attribute voltage,\n"
     "   Error   : The slot '=' is prohibited in class defintion.\n"
     "Error   : Error during the loading of the knowledge base type_value.vl.\n"},
    {"OBJET in a knowledge base, OBJET_SYSTEME accepted",
     {"object.vl"}, 2,
     "object.vl(1) : Lors de la verification de la syntaxe,\n"
     " object.vl(4) : Dans l'objet p1,\n"
     "  Erreur  : L'objet 'p1' de type Pompe ne peut être defini dans la BDC (uniquement des objets système).\n"
     "Erreur  : Erreur a la lecture de la BDC object.vl.\n"},
    {"messages in English by -lang",
     {"-lang", "en", "object.vl"}, 2,
     "\tInfo    : Current language successfully set\n"
     "object.vl(1) : During the control of syntax,\n"
     " object.vl(4) : In the object p1,\n"
     "  Error   : The object 'p1' of the class Pompe can't be defined in the knowledge base which contains only "
     "system objects.\n"
     "Error   : Error during the loading of the knowledge base object.vl.\n"},
    {"section guard: CONFIGURATION, VALUES, '=' and the ends of both sections",
     {"configuration.vl"}, 2,
     "configuration.vl(1) : Lors de la verification de la syntaxe,\n"
     " Error   : CONFIGURATION is prohibited in the model configuration.vl(4)\n"
     "configuration.vl(1) : Lors de la verification de la syntaxe,\n"
     " Error   : VALUES is prohibited in the model configuration.vl(5)\n"
     "configuration.vl(1) : Lors de la verification de la syntaxe,\n"
     " Error   : = is prohibited in the model configuration.vl(6)\n"
     "configuration.vl(1) : Lors de la verification de la syntaxe,\n"
     " Error   :  is prohibited in the model configuration.vl(7)\n"
     "configuration.vl(1) : Lors de la verification de la syntaxe,\n"
     " Error   :  is prohibited in the model configuration.vl(7)\n"
     "Error   : Error during the loading of the knowledge base configuration.vl.\n"},
    {"nameless rules get generated names",
     {"nameless_rule.vl"}, 2,
     "nameless_rule.vl(1) : Lors de la verification de la syntaxe,\n"
     " nameless_rule.vl(3) : In the class Pump,\n"
     "  nameless_rule.vl(8) : In the interaction rule xx2,\n"
     "   Error   : The step balance is not defined in STEPS_ORDER.\n"
     "Error   : Error during the loading of the knowledge base nameless_rule.vl.\n"},
    {"an interface in a reliability model is refused",
     {"reliability_interface.vl"}, 2,
     "reliability_interface.vl(1) : Lors de la verification de la syntaxe,\n"
     " reliability_interface.vl(2) : Dans le type G,\n"
     "  reliability_interface.vl(3) : Dans l'interface i,\n"
     "   Erreur  : L'instruction INTERFACE n'est pas autorisee dans le modele reliability_interface.vl(3)\n"
     "Erreur  : Erreur a la lecture de la BDC reliability_interface.vl.\n"},
    {"no constant: the #if part is left out", {"precompiled.vl"}, 0,
     "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'precompiled.vl'\n"},
    {"-D constants: one under #if, one as a value",
     {"-D", "AVEC_SECOURS=1", "-D", "NB_SECOURS=3", "precompiled.vl"}, 2,
     "precompiled.vl(1) : Lors de la verification de la syntaxe,\n"
     " precompiled.vl(2) : Dans le type Pompe,\n"
     "  precompiled.vl(5) : Dans l'interface secours,\n"
     "   Erreur  : La borne minimale 3 est superieure a la borne maximale 2\n"
     "Erreur  : Erreur a la lecture de la BDC precompiled.vl.\n"},
    {"-D: the first value of a name holds, a text without '=' is ignored",
     {"-D", "AVEC_SECOURS=1", "-D", "NB_SECOURS=1", "-D", "NB_SECOURS=3", "-D", "SEUL", "precompiled.vl"}, 0,
     "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'precompiled.vl'\n"},
    {"-D: a name that is no identifier stops the load",
     {"-D", "1X=2", "precompiled.vl"}, 2,
     "Erreur  : Erreur sur le 1ème paramètre : 1X\n"
     "Erreur  : Erreur a la lecture de la BDC precompiled.vl.\n"},
    {"messages of level 6 only, console text kept in Latin-1",
     {"-we3", "-oem0", "object.vl"}, 2,
     "object.vl(1) : Lors de la verification de la syntaxe,\n"
     " object.vl(4) : Dans l'objet p1,\n"
     "  Erreur  : L'objet 'p1' de type Pompe ne peut \xEAtre defini dans la BDC (uniquement des objets syst\xE8me).\n"
     "Erreur  : Erreur a la lecture de la BDC object.vl.\n"},
    {"absent file", {"absent.vl"}, 2,
     "Erreur  : Le fichier 'absent.vl' n'existe pas.\n"
     "Erreur  : Erreur a la lecture de la BDC absent.vl.\n"},
    {"not a .vl file", {"notes.txt"}, 2, "Erreur  : Le fichier 'notes.txt' n'a pas une extension .vl.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VrlpOnKnowledgeBases, ::testing::ValuesIn(KB_CASES));

// The samples read and verify without error ("-we3" shows errors only).
TEST(VrlpSamples, ReadWithoutError) {
  for (const char* sample : {"fr/centrale.vl", "en/power_supply.vl"}) {
    const std::string path(sample);
    const std::string folder = SAMPLES + "/" + path.substr(0, path.find('/'));
    VRLP_RUN run = run_vrlp(folder, {"-we3", path.substr(path.find('/') + 1)});
    EXPECT_EQ(run.exit_code, 0) << sample;
    EXPECT_EQ(run.err, "") << sample;
    EXPECT_EQ(run.out, "") << sample;
  }
}

struct COMMAND_LINE_CASE {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
  bool usage;       ///< The usage text on standard output.
  const char* err;  ///< The whole standard error stream.
};

class VrlpCommandLine : public ::testing::TestWithParam<COMMAND_LINE_CASE> {};

TEST_P(VrlpCommandLine, ExitCodeUsageAndMessages) {
  const COMMAND_LINE_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(E2E, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(run.err, c.err) << c.what;
  if (c.usage) {
    EXPECT_EQ(run.out.rfind("Version 1.0.0.0\nSyntaxe : vrlp [FichierBdC.vl] [-w[i][h][s][ex]]", 0), 0u) << c.what;
    EXPECT_NE(run.out.find("\n    -help : affiche cette aide.\n"), std::string::npos) << c.what;
  } else {
    EXPECT_EQ(run.out, "") << c.what;
  }
}

const COMMAND_LINE_CASE COMMAND_LINE_CASES[] = {
    {"-help", {"-help"}, 1, true, ""},
    {"-h with a knowledge base: nothing is read", {"object.vl", "-h"}, 1, true, ""},
    {"-?", {"-?"}, 1, true, ""},
    {"an option without its value", {"-debug"}, 1, true, "Erreur sur le 1eme parametre : -debug.\n"},
    {"a second knowledge base", {"object.vl", "cardinal.vl"}, 1, true, "Erreur sur le 2eme parametre : cardinal.vl.\n"},
    {"a bad -w letter", {"-wq", "object.vl"}, 1, true, ""},
    {"-W with a number above 15", {"-Wi16", "object.vl"}, 1, true, ""},
    {"-WI without its file", {"object.vl", "-WI"}, 1, true, "Erreur sur le 2eme parametre : -WI.\n"},
    {"options not available yet", {"-config", "p.xml", "-wx", "object.vl"}, 1, false,
     "L'option -config n'est pas encore disponible dans ce processeur.\n"
     "L'option -w n'est pas encore disponible dans ce processeur.\n"},
    {"no knowledge base: the server mode is not available yet", {}, 1, false,
     "Le mode serveur n'est pas encore disponible : donner un fichier BdC.\n"},
    {"an unknown language changes nothing", {"-lang", "de", "precompiled.vl"}, 0, false,
     "Erreur  : Parametre de langue errone\n"
     "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'precompiled.vl'\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VrlpCommandLine, ::testing::ValuesIn(COMMAND_LINE_CASES));

}  // namespace
