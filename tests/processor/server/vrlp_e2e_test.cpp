// vrlp_e2e_test.cpp: the built processor run on small knowledge bases in both languages and
// on command lines; its exact output and exit code are compared.
//
// The fixtures are in tests/data/e2e/. An expected text was written from a run of vrlp in that
// folder (`vrlp ARGS 2>err`) and checked by hand against the messages of the reader.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../test_names.h"
#include "vrlp_run.h"

namespace {

// Every test passes a folder and an argument list to run_vrlp, then checks the exit code and error
// text of the VRLP_RUN it returns. Two tables, KB_CASES and COMMAND_LINE_CASES, feed parameterized
// tests, so a new scenario there is a new row. Scenarios that need a watched temporary folder, or
// input too large to keep as a fixture, have their own tests working in a SCRATCH_DIR. Expected
// texts are mostly compared whole, so a change of wording, indentation or message order in vrlp
// shows up here.
const std::string E2E = std::string(VRL_TEST_DATA) + "/e2e";
// The path climbs two levels out of the test data, so the samples checked are the ones in
// resources/samples and not copies kept for the tests.
const std::string SAMPLES = std::string(VRL_TEST_DATA) + "/../../resources/samples";

// Rows are filled by position, so a field added or moved here must be matched in every row of
// KB_CASES. The two pointers refer to string literals, which stay valid when GoogleTest copies the
// rows.
struct E2E_CASE {
  // Printed beside a failed comparison, because all rows share one test body and the line of the
  // failure alone would not tell which row it was.
  const char* what;
  // The order counts. With NB_SECOURS=1 given before NB_SECOURS=3 the load succeeds, because 1 is
  // kept; with 3 alone the minimum 3 exceeds the maximum 2 and the exit code is 2.
  std::vector<std::string> args;
  // In KB_CASES this is 0 for a base that was loaded and verified and 2 for one that was refused.
  int exit_code;
  // Compared as a C string, so the expected text ends at its first NUL and must not be null; a run
  // expected to be silent has "" here.
  const char* err;  ///< The whole standard error stream.
};

// Adds no state of its own; it gives TEST_P a suite name and the parameter type that GetParam
// returns.
class VrlpOnKnowledgeBases : public ::testing::TestWithParam<E2E_CASE> {};

// The checks are EXPECT and not ASSERT, so a failing row shows its exit code, its messages and any
// stray output in a single run.
TEST_P(VrlpOnKnowledgeBases, ExactOutputAndExitCode) {
  const E2E_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(E2E, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(run.err, c.err) << c.what;
  // Holds for successful loads too: the "Info" line that announces success is expected on standard
  // error, which leaves standard output empty.
  EXPECT_EQ(run.out, "") << c.what;
}

// Context lines run from the outermost to the innermost, one more space at each level: in
// syntax_error.vl the file has none, the type one, the interface two and the error itself three.
// The language follows the row's input even without -lang: cardinal.vl expects English,
// syntax_error.vl French. Bytes matter as well: the plain object.vl row holds its accented letters
// as they are saved in this source, while the -oem0 row spells them as the single bytes \xEA and
// \xE8, so re-encoding this source would break the former.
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
     "cardinal.vl(1) : During the control of syntax,\n"
     " cardinal.vl(1) : In the class Bus,\n"
     "  cardinal.vl(3) : In the interface feeders,\n"
     "   Error   : The minimal value 5 is over the maximal value 3\n"
     "Error   : Error during the loading of the knowledge base cardinal.vl.\n"},
    {"'=' on an attribute of a type, accepted on a system object",
     {"type_value.vl"}, 2,
     "type_value.vl(1) : During the control of syntax,\n"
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
     "configuration.vl(1) : During the control of syntax,\n"
     " Error   : CONFIGURATION is prohibited in the model configuration.vl(4)\n"
     "configuration.vl(1) : During the control of syntax,\n"
     " Error   : VALUES is prohibited in the model configuration.vl(5)\n"
     "configuration.vl(1) : During the control of syntax,\n"
     " Error   : = is prohibited in the model configuration.vl(6)\n"
     "configuration.vl(1) : During the control of syntax,\n"
     " Error   :  is prohibited in the model configuration.vl(7)\n"
     "configuration.vl(1) : During the control of syntax,\n"
     " Error   :  is prohibited in the model configuration.vl(7)\n"
     "Error   : Error during the loading of the knowledge base configuration.vl.\n"},
    {"nameless rules get generated names",
     {"nameless_rule.vl"}, 2,
     "nameless_rule.vl(1) : During the control of syntax,\n"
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
    // One name per file: the file name without its directory, with the extension ".vl".
    {"file in a folder: named without the folder",
     {"sub/nested.vl"}, 2,
     "nested.vl(1) : Lors de la verification de la syntaxe,\n"
     " nested.vl(4) : Dans le type Pompe,\n"
     "  nested.vl(5) : Dans l'attribut debit,\n"
     "   nested.vl(5) : Erreur sur ';'. parse error.\n"
     "nested.vl(1) : Lors de la verification de la syntaxe,\n"
     " nested.vl(4) : Dans le type Pompe,\n"
     "  nested.vl(5) : Dans l'attribut debit,\n"
     "   nested.vl(5) : Fin de fichier dans une parenthese.\n"
     "Erreur  : Erreur a la lecture de la BDC sub/nested.vl.\n"},
    {"file in a folder with a capital extension, English",
     {"sub/NESTED_EN.VL"}, 2,
     "NESTED_EN.vl(1) : During the control of syntax,\n"
     " NESTED_EN.vl(4) : In the class Pump,\n"
     "  NESTED_EN.vl(5) : In the attribute flow,\n"
     "   NESTED_EN.vl(5) : Error on ';'. parse error.\n"
     "NESTED_EN.vl(1) : During the control of syntax,\n"
     " NESTED_EN.vl(4) : In the class Pump,\n"
     "  NESTED_EN.vl(5) : In the attribute flow,\n"
     "   NESTED_EN.vl(5) : end of file during parenthesis.\n"
     "Error   : Error during the loading of the knowledge base sub/NESTED_EN.VL.\n"},
    {"capital extension: one name in every line",
     {"CAPITALS.VL"}, 2,
     "CAPITALS.vl(1) : Lors de la verification de la syntaxe,\n"
     " CAPITALS.vl(1) : Dans le type Moteur,\n"
     "  CAPITALS.vl(2) : Dans l'attribut vitesse,\n"
     "   CAPITALS.vl(2) : Erreur sur ';'. parse error.\n"
     "Erreur  : Erreur a la lecture de la BDC CAPITALS.VL.\n"},
    // The domain named in a domain message is the operand's own, not the first of the base.
    {"enumerated operand of a comparison names its own domain",
     {"domain.vl"}, 2,
     "domain.vl(3) : Lors de la verification du type Interrupteur,\n"
     " domain.vl(6) : Lors de la verification de la regle d'interaction test,\n"
     "  domain.vl(6) : L'expression SI de test est incorrecte,\n"
     "   Erreur  : Domaine 'ouvert' 'ferme' incompatible avec l'operateur dans l'expression position < 'ferme'.\n"
     "Erreur  : Erreur pendant la verification de la BDC.\n"},
    {"enumerated operand of a comparison names its own domain, English",
     {"domain_en.vl"}, 2,
     "domain_en.vl(3) : During the control of the class Switch,\n"
     " domain_en.vl(6) : During the control of the interaction rule check,\n"
     "  domain_en.vl(6) : The expression IF of check is unsuitable\n"
     "   Error   : The domain 'open' 'closed' is unsuitable with the operator in the expression position < "
     "'closed'.\n"
     "Error   : Error during the control of the knowledge base.\n"},
    {"empty file", {"empty.vl"}, 2,
     "Erreur  : Ouverture du fichier empty.vl impossible.\n"
     "Erreur  : Erreur a la lecture de la BDC empty.vl.\n"},
    {"empty file, English", {"-lang", "en", "empty.vl"}, 2,
     "\tInfo    : Current language successfully set\n"
     "Error   : Can't open file empty.vl\n"
     "Error   : Error during the loading of the knowledge base empty.vl.\n"},
    // nul.vl holds a NUL byte inside a string (line 2) and one alone (line 4).
    {"NUL bytes reported at their lines",
     {"nul.vl"}, 2,
     "nul.vl(1) : Lors de la verification de la syntaxe,\n"
     " nul.vl(1) : Dans le type Pompe,\n"
     "  nul.vl(2) : Erreur de syntaxe. Octet nul dans le texte.\n"
     "nul.vl(1) : Lors de la verification de la syntaxe,\n"
     " nul.vl(1) : Dans le type Pompe,\n"
     "  nul.vl(4) : Erreur de syntaxe. Octet nul dans le texte.\n"
     "Erreur  : Erreur a la lecture de la BDC nul.vl.\n"},
    {"NUL bytes reported at their lines, English",
     {"nul_en.vl"}, 2,
     "nul_en.vl(1) : During the control of syntax,\n"
     " nul_en.vl(1) : In the class Pump,\n"
     "  nul_en.vl(2) : Syntax error. A NUL byte is in the text.\n"
     "nul_en.vl(1) : During the control of syntax,\n"
     " nul_en.vl(1) : In the class Pump,\n"
     "  nul_en.vl(4) : Syntax error. A NUL byte is in the text.\n"
     "Error   : Error during the loading of the knowledge base nul_en.vl.\n"},
    // A line marker just below the largest line: the count stops there.
    {"line numbers stop at the largest line",
     {"last_line.vl"}, 2,
     "last_line.vl(1) : Lors de la verification de la syntaxe,\n"
     " lignes.vl(2147483646) : Dans le type Vanne,\n"
     "  lignes.vl(2147483647) : Dans l'attribut a,\n"
     "   Erreur  : Le nom de cette variable 'a' est deja defini en lignes.vl(2147483647)\n"
     "Erreur  : Erreur a la lecture de la BDC last_line.vl.\n"},
    {"line numbers stop at the largest line, English",
     {"last_line_en.vl"}, 2,
     "last_line_en.vl(1) : During the control of syntax,\n"
     " lines.vl(2147483646) : In the class Valve,\n"
     "  lines.vl(2147483647) : In the attribute a,\n"
     "   Error   : The variable 'a' name has already been defined in lines.vl(2147483647).\n"
     "Error   : Error during the loading of the knowledge base last_line_en.vl.\n"},
};

// Makes one test from each row, so a row added to KB_CASES runs without further registration. The
// prefix "Cases" can be used again below because the full test name also holds the suite name.
INSTANTIATE_TEST_SUITE_P(Cases, VrlpOnKnowledgeBases, ::testing::ValuesIn(KB_CASES), NAMED_BY_WHAT());

// Names in `folder`, "." and ".." left out.
std::vector<std::string> folder_entries(const std::string& folder) {
  // Left in the order readdir gives, which is unspecified; the callers compare with an empty list,
  // so no sorting is needed.
  std::vector<std::string> names;
  // opendir returns null for a folder it can't open; the body is then skipped and the result is an
  // empty list, the same as for an empty folder.
  if (DIR* dir = opendir(folder.c_str())) {
    // readdir returns null at the end of the folder, which stops the loop. Each name is copied
    // into a std::string, since the entry belongs to the directory stream.
    while (const dirent* entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    // Inside the if, so it runs just for a stream that was opened, and after the last use of an
    // entry.
    closedir(dir);
  }
  return names;
}

// A failed preprocessing reports the preprocessor's diagnostics and leaves no work folder
// behind (a stand-in preprocessor writes a fixed diagnostic and fails).
TEST(VrlpPreprocessing, FailureShowsTheDiagnosticsAndLeavesNoFolder) {
  // Kept as a local of the whole test because its folder serves the three runs below and is
  // inspected after each of them.
  const SCRATCH_DIR scratch("vrlp_tmpdir");
  const std::string& folder = scratch.path();
  // A script with fixed output lets the error text be compared exactly, whatever preprocessor is
  // installed on the machine.
  const std::string stand_in = std::string(VRL_TEST_DATA) + "/utils/runner/failing_cpp.sh";
  // The French literal is split after \xA9 because a hexadecimal escape takes every hex digit that
  // follows: the "c" of "cision" would otherwise be read as part of the escape. The two bytes
  // \xC3\xA9 are one accented letter in UTF-8.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"cpp_error.vl"},
       "Erreur  : Erreur lors de la precompilation ; pour plus de pr\xC3\xA9" "cision cf. cpp_out.tmp :\n"
       "fatal: stand-in failure\n"
       "Erreur  : Erreur a la lecture de la BDC cpp_error.vl.\n"},
      {{"-lang", "en", "cpp_error_en.vl"},
       "\tInfo    : Current language successfully set\n"
       "Error   : Precompiler error ; more details in cpp_out.tmp :\n"
       "fatal: stand-in failure\n"
       "Error   : Error during the loading of the knowledge base cpp_error_en.vl.\n"},
  };
  for (const auto& c : cases) {
    // TMPDIR points at the scratch folder so that anything left behind lands where folder_entries
    // can see it; VARLAN_CPP puts the failing script in place of the preprocessor.
    VRLP_RUN run = run_vrlp(E2E, c.args, {{"TMPDIR", folder}, {"VARLAN_CPP", stand_in}});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, c.err);
    // Checked after each case, so a leftover is tied to the run that made it. Comparing lists and
    // not counts makes GoogleTest print the names of what was left.
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{});
  }
  // The real preprocessor on an #error line: its diagnostic is shown, no folder stays.
  VRLP_RUN run = run_vrlp(E2E, {"cpp_error.vl"}, {{"TMPDIR", folder}});
  EXPECT_EQ(run.exit_code, 2);
  // A fragment is searched for and not the whole text, since a real preprocessor may add lines of
  // its own. Starting the fragment at "cpp_out.tmp :" still requires the diagnostic to come
  // directly after the heading. In 2:2 the numbers are the line and the column.
  EXPECT_NE(run.err.find("cpp_out.tmp :\ncpp_error.vl:2:2: error: #error configuration inconnue\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{});
}

// The samples read and verify without error ("-we3" shows errors only).
TEST(VrlpSamples, ReadWithoutError) {
  for (const char* sample : {"fr/centrale.vl", "en/power_supply.vl"}) {
    const std::string path(sample);
    // Splits at the first slash: for "fr/centrale.vl" find gives 2, so the folder ends in "fr" and
    // the file passed below starts at position 3, "centrale.vl". Each entry of the list therefore
    // needs its language folder in front.
    const std::string folder = SAMPLES + "/" + path.substr(0, path.find('/'));
    VRLP_RUN run = run_vrlp(folder, {"-we3", path.substr(path.find('/') + 1)});
    EXPECT_EQ(run.exit_code, 0) << sample;
    // Can be empty on success because of -we3; without it the "Info" line about the verified base
    // would appear here.
    EXPECT_EQ(run.err, "") << sample;
    EXPECT_EQ(run.out, "") << sample;
  }
}

// Like E2E_CASE, with a flag for the usage text. Exit code 1 marks a run ended by its command
// line, 2 a base or fact base that was refused, and 0 a successful load.
struct COMMAND_LINE_CASE {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
  // When false, standard output must be empty. Some rows with exit code 1 have it false: a refused
  // value such as "-lang de" gives a message without the usage text.
  bool usage;       ///< The usage text on standard output.
  const char* err;  ///< The whole standard error stream.
};

// Separate from VrlpOnKnowledgeBases because the parameter type differs and standard output is not
// always expected to be empty.
class VrlpCommandLine : public ::testing::TestWithParam<COMMAND_LINE_CASE> {};

// The exit code and messages are compared exactly for every row; standard output is matched in
// part when the usage text is expected, and must otherwise be empty.
TEST_P(VrlpCommandLine, ExitCodeUsageAndMessages) {
  const COMMAND_LINE_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(E2E, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  EXPECT_EQ(run.err, c.err) << c.what;
  if (c.usage) {
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The rest of the usage text may change without touching this test.
    EXPECT_EQ(run.out.rfind("Version 1.0.0.0\nSyntaxe : vrlp [FichierBdC.vl] [-w[i][h][s][ex]]", 0), 0u) << c.what;
    // The line breaks at both ends make this match one complete line of the help, beyond the
    // opening already checked.
    EXPECT_NE(run.out.find("\n    -help : affiche cette aide.\n"), std::string::npos) << c.what;
  } else {
    EXPECT_EQ(run.out, "") << c.what;
  }
}

// The input files are chosen so that a wrongly continued run would show. precompiled.vl loads with
// exit code 0 when given alone, so 1 without a success line proves that the option stopped the
// run. object.vl is refused with exit code 2, so 1 without its messages proves that it was not
// read. Parameters are counted from 1: in "object.vl -WI" the option is number 2. Rows with "-lang
// en" put it first, so its "Info" line comes before the error, which is then in English.
const COMMAND_LINE_CASE COMMAND_LINE_CASES[] = {
    {"-help", {"-help"}, 1, true, ""},
    {"-h with a knowledge base: nothing is read", {"object.vl", "-h"}, 1, true, ""},
    {"-?", {"-?"}, 1, true, ""},
    {"an option without its value", {"-debug"}, 1, true, "Erreur sur le 1eme parametre : -debug.\n"},
    {"a second knowledge base", {"object.vl", "cardinal.vl"}, 1, true, "Erreur sur le 2eme parametre : cardinal.vl.\n"},
    {"a bad -w letter", {"-wq", "object.vl"}, 1, true, ""},
    {"-W with a number above 15", {"-Wi16", "object.vl"}, 1, true, ""},
    {"-WI without its file", {"object.vl", "-WI"}, 1, true, "Erreur sur le 2eme parametre : -WI.\n"},
    {"-bdf loads a fact base", {"-we3", "station.vl", "-bdf", "facts.vl"}, 0, false, ""},
    {"-bdf: a fact base may not define a type", {"-we3", "station.vl", "-bdf", "facts_type.vl"}, 2, false,
     "facts_type.vl(1) : Lors de la verification de la syntaxe,\n"
     " Erreur  : Definition du type 'Vanne' non autorisee dans l'etude\n"
     "Erreur  : Erreur a la lecture de l'etude.\n"},
    // A value refused while the command line is applied is a command-line error: nothing is
    // loaded, no success is printed, the exit code is 1.
    {"an unknown language: nothing is loaded", {"-lang", "de", "precompiled.vl"}, 1, false,
     "Erreur  : Parametre de langue errone\n"},
    {"an unknown language word", {"-lang", "English", "precompiled.vl"}, 1, false,
     "Erreur  : Parametre de langue errone\n"},
    {"a message level out of range", {"-we4", "precompiled.vl"}, 1, false,
     "Erreur  : Parametre de niveau d'affichage des message errone\n"},
    {"a message level out of range, English", {"-lang", "en", "-we4", "precompiled.vl"}, 1, false,
     "\tInfo    : Current language successfully set\n"
     "Error   : Error in message printing level parameter\n"},
    {"a negative debug level", {"-debug", "-3", "precompiled.vl"}, 1, false,
     "Erreur  : Parametre de niveau de debogage errone\n"},
    {"a negative debug level, English", {"-lang", "en", "-debug", "-3", "precompiled.vl"}, 1, false,
     "\tInfo    : Current language successfully set\n"
     "Error   : Error in debug parameter\n"},
    {"a definition without a name", {"-D", "=3", "precompiled.vl"}, 1, false,
     "Erreur  : La chaine de caracteres \"\" n'est pas un identificateur VARLAN\n"},
    {"a definition without a name, English", {"-lang", "en", "-D", "=3", "precompiled.vl"}, 1, false,
     "\tInfo    : Current language successfully set\n"
     "Error   : The string \"\" isn't a VARLAN ID\n"},
};

// Registers the rows under this suite in the same way as KB_CASES, one test for each.
INSTANTIATE_TEST_SUITE_P(Cases, VrlpCommandLine, ::testing::ValuesIn(COMMAND_LINE_CASES), NAMED_BY_WHAT());

// A private folder holding generated knowledge bases, removed at the end.
class GeneratedKnowledgeBases : public ::testing::Test {
 protected:
  // Binary mode keeps each "\n" as one byte. The temporary stream is destroyed at the end of the
  // statement, which flushes and closes the file, so it is complete before vrlp is started on it.
  void write(const std::string& file, const std::string& text) {
    std::ofstream(scratch.file(file), std::ios::binary) << text;
  }
  // Must stay declared before folder, because members are initialized in the order of declaration
  // and folder is taken from it. GoogleTest builds a new fixture for each test, so every test has
  // its own SCRATCH_DIR object.
  const SCRATCH_DIR scratch{"vrlp_generated"};
  const std::string& folder = scratch.path();
};

// Chains of 20,000 types, each extending the one before, load and verify in both languages
// and in a time that grows about linearly with the chain.
TEST_F(GeneratedKnowledgeBases, LongInheritanceChainsVerify) {
  // The keywords and the success message of one language; the two generated files differ in
  // nothing but these and the text of the root type.
  const struct {
    const char* file;
    const char* type;
    const char* extends;
    const char* success;
  } languages[] = {
      {"chain.vl", "TYPE", "SORTE_DE", "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'chain.vl'\n"},
      {"chain_en.vl", "CLASS", "EXTENDS", "\tInfo    : Knowledge base successfully loaded and verified : 'chain_en.vl'\n"},
  };
  for (const auto& language : languages) {
    // The root's attribute is inherited all the way down.
    std::string text = language.type[0] == 'C' ? "CLASS T0 ;\n  ATTRIBUTE a DOMAIN INTEGER ;\n"
                                               : "TYPE T0 ;\n  ATTRIBUT a DOMAINE ENTIER ;\n";
    // Writes T1 to T20000 below the root T0, so the file holds 20,001 types. For k = 1 the line is
    // "TYPE T1 SORTE_DE T0 ;": each parent stands before its child.
    for (int k = 1; k <= 20000; ++k)
      text += std::string(language.type) + " T" + std::to_string(k) + " " + language.extends + " T" +
              std::to_string(k - 1) + " ;\n";
    write(language.file, text);
    // Taken after the file is written, so generating the text is not measured. steady_clock can't
    // jump when the system time is adjusted.
    const auto start = std::chrono::steady_clock::now();
    VRLP_RUN run = run_vrlp(folder, {language.file});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exit_code, 0) << language.file;
    // The exact success line also proves that no warning or other message was printed during the
    // load.
    EXPECT_EQ(run.err, language.success);
    // The limit is wide so that a slow machine passes; it is there to catch a change in the order
    // of growth. Walking from every type up to the root would already take 20000 * 20001 / 2,
    // about 200 million, steps.
    EXPECT_LT(seconds, 60.0) << language.file;  // a quadratic resolution takes hours
  }
}

// `terms` terms joined by `separator`.
std::string joined(const char* term, const char* separator, int terms) {
  // Starts from one term, so the loop adds terms - 1 more: joined("1", ", ", 3) gives "1, 1, 1". A
  // count of 0 or less still gives one term.
  std::string text = term;
  // The parentheses are needed because += groups from the right. Appending in place avoids
  // building a temporary string for each of up to 200,000 terms.
  for (int k = 1; k < terms; ++k) (text += separator) += term;
  return text;
}

// An expression nested deeper than ten thousand levels is refused where it stands, in both
// languages; the reading goes on with the next statement.
TEST_F(GeneratedKnowledgeBases, DeepExpressionsAreRefusedWithAMessage) {
  write("deep.vl", "TYPE Pompe ;\n  CONSTANTE c DOMAINE ENTIER PAR_DEFAUT " + joined("1", " + ", 200000) +
                       " ;\n  ATTRIBUT a DOMAINE ENTIER PAR_DEFAUT 1 + ;\n");
  // Has no second mistake, so a single report is expected before the closing line.
  write("deep_en.vl", "CLASS Pump ;\n  CONSTANT c DOMAIN INTEGER DEFAULT " + joined("1", " + ", 200000) + " ;\n");
  VRLP_RUN run = run_vrlp(folder, {"deep.vl"});
  EXPECT_EQ(run.exit_code, 2);
  // The exact text also shows that the bound is reported once, although most of the sum lies
  // beyond it, and that the huge expression is not printed.
  EXPECT_EQ(run.err,
            "deep.vl(1) : Lors de la verification de la syntaxe,\n"
            " deep.vl(1) : Dans le type Pompe,\n"
            "  deep.vl(2) : Dans la constante c,\n"
            "   deep.vl(2) : Expression trop profonde : plus de 10000 niveaux d'imbrication.\n"
            "deep.vl(1) : Lors de la verification de la syntaxe,\n"
            " deep.vl(1) : Dans le type Pompe,\n"
            "  deep.vl(3) : Dans l'attribut a,\n"
            "   deep.vl(3) : Erreur sur ';'. parse error.\n"
            "Erreur  : Erreur a la lecture de la BDC deep.vl.\n");
  run = run_vrlp(folder, {"deep_en.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err,
            "deep_en.vl(1) : During the control of syntax,\n"
            " deep_en.vl(1) : In the class Pump,\n"
            "  deep_en.vl(2) : In the constant c,\n"
            "   deep_en.vl(2) : Expression nested too deeply: more than 10000 levels.\n"
            "Error   : Error during the loading of the knowledge base deep_en.vl.\n");
}

// Just below the bound every walk copes: sums, lists of alternatives and of function
// arguments are verified, and an erroneous one is printed in its message.
TEST_F(GeneratedKnowledgeBases, ExpressionsJustBelowTheBoundAreVerified) {
  // Ten below the bound of 10000, which leaves room for what surrounds the terms: the MAX call,
  // the "2 ?=" choice and the extra argument in wrong.vl.
  const int terms = 9990;
  write("sum.vl", "TYPE Pompe ;\n  CONSTANTE c DOMAINE ENTIER PAR_DEFAUT " + joined("1", " + ", terms) + " ;\n");
  // The terms are alternatives separated by commas and not operands of "+", so a long list is
  // tested apart from a long sum.
  write("choice.vl", "TYPE Pompe ;\n  CONSTANTE c DOMAINE ENTIER PAR_DEFAUT 2 ?= (" + joined("1", ", ", terms) + ") ;\n");
  write("arguments.vl", "TYPE Pompe ;\n  CONSTANTE c DOMAINE ENTIER PAR_DEFAUT MAX(" + joined("1", ", ", terms) + ") ;\n");
  // The wrong argument comes last, after 9990 valid integers, so the error sits at the far end of
  // the list. The keywords are English, and so are the messages expected below.
  write("wrong.vl", "CLASS Pump ;\n  CONSTANT c DOMAIN INTEGER DEFAULT MAX(" + joined("1", ", ", terms) + ", 'z') ;\n");
  for (const char* file : {"sum.vl", "choice.vl", "arguments.vl"}) {
    VRLP_RUN run = run_vrlp(folder, {file});
    // The error text is cut to 500 characters because a message may print the whole expression,
    // here about 30,000 characters long.
    EXPECT_EQ(run.exit_code, 0) << file << run.err.substr(0, 500);
  }
  VRLP_RUN run = run_vrlp(folder, {"wrong.vl"});
  EXPECT_EQ(run.exit_code, 2);
  // Checks that the message names the domain of the wrong argument and starts to print the
  // expression; the first three arguments are enough to recognise it.
  EXPECT_NE(run.err.find("The domain 'z' is unsuitable with the operator in the expression MAX(1, 1, 1"), std::string::npos) << run.err.substr(0, 500);
  // This line speaks of the control of the base and not of its loading, as the one for deep.vl
  // does, so it shows that the long expression was read and then refused during verification.
  const std::string last = "Error   : Error during the control of the knowledge base.\n";
  // Compares the end of the text alone, because the long printed expression comes before it.
  EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last);
}

}  // namespace
