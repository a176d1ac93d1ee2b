// vrlp_command_line_test.cpp: the built processor's command line: the usage text in both
// languages, the end of a run ("-vrln", "-cpu", "-wait") after each course, "-p", the printing
// options at the end of the line and a knowledge base named by its full path.
//
// The usage texts are in tests/data/main as the console shows them (UTF-8).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../test_names.h"
#include "scratch_dir.h"
#include "vrlp_run.h"

namespace {

const std::string DATA = VRL_TEST_DATA;
const std::string E2E = DATA + "/e2e";
const std::string USAGE_FR = read_whole(DATA + "/main/usage.fr.txt");
const std::string USAGE_EN = read_whole(DATA + "/main/usage.en.txt");
const char* const LANGUAGE_SET = "\tInfo    : Current language successfully set\n";

// `text` with its two-byte UTF-8 letters of Latin-1 turned back into single bytes.
std::string latin1(const std::string& text) {
  std::string bytes;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if ((c == 0xC2 || c == 0xC3) && k + 1 < text.size()) {
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++k]) & 0x3F));
    } else {
      bytes += text[k];
    }
  }
  return bytes;
}

// Whether `text` is `pattern`, where each '#' of the pattern stands for one digit.
bool matches(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (pattern[k] == '#' ? text[k] < '0' || text[k] > '9' : text[k] != pattern[k]) return false;
  return true;
}

struct OUTPUT_CASE {
  const char* what;
  std::vector<std::string> args;
  int exit_code;
  std::string out;   ///< What standard output starts with.
  std::string tail;  ///< The rest of standard output, '#' standing for any digit.
  std::string err;   ///< The whole standard error stream.
  bool measured = false;  ///< The processor time printed is not zero.
};

class VrlpOutputs : public ::testing::TestWithParam<OUTPUT_CASE> {};

TEST_P(VrlpOutputs, ExactOutputAndExitCode) {
  const OUTPUT_CASE& c = GetParam();
  const VRLP_RUN run = run_vrlp(E2E, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
  const std::string rest = run.out.size() > c.out.size() ? run.out.substr(c.out.size()) : std::string();
  EXPECT_TRUE(matches(rest, c.tail)) << rest;
  if (c.measured) {
    EXPECT_EQ(rest.find("00:00:00:000"), std::string::npos) << rest;
  }
}

const std::string CPU = "Temps cpu 00:00:##:###\n";
const std::string MIXED = "Le parametre -w est incompatible avec une utilisation interactive.\n";
const std::string LOADED = "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'precompiled.vl'\n";

const OUTPUT_CASE OUTPUT_CASES[] = {
    {"usage in French", {"-help"}, 1, USAGE_FR, "", ""},
    {"usage in English", {"-lang", "en", "-h"}, 1, USAGE_EN, "", LANGUAGE_SET},
    {"usage in Latin-1 with -oem0", {"-oem0", "-?"}, 1, latin1(USAGE_FR), "", ""},
    {"a value missing, in English", {"-lang", "en", "-debug"}, 1, USAGE_EN, "",
     std::string(LANGUAGE_SET) + "Error while reading the 3th parameter : -debug\n"},
    {"-X as the last argument asks for the usage", {"precompiled.vl", "-wX"}, 1, USAGE_FR, "", ""},
    {"-H as the last argument prints the hierarchy on the console", {"precompiled.vl", "-wH"}, 0,
     "(    0)-VARLAN\n(   2)\t|-Pompe\n", "", LOADED},
    {"-cpu after the usage", {"-cpu", "-help"}, 1, USAGE_FR, CPU, ""},
    {"-vrln and -cpu after -w without a knowledge base", {"-vrln", "3", "-cpu", "-wx"}, 0,
     "Test du nom varlan\n", CPU, MIXED},
    {"-cpu measures the name checks", {"-cpu", "-wx", "-vrln", "1000000"}, 0, "Test du nom varlan\n",
     CPU, MIXED, true},
    {"-vrln after a batch", {"-vrln", "2", "precompiled.vl"}, 0, "Test du nom varlan\n", "", LOADED},
    {"no name checks after a command-line error", {"-vrln", "2", "-wq"}, 1, USAGE_FR, "", ""},
    {"no name checks for a count below 1", {"-vrln", "-4", "-wx"}, 0, "", "", MIXED},
    {"a count of name checks beyond an int is refused", {"-vrln", "99999999999", "-wx"}, 1, USAGE_FR, "",
     "Erreur sur le 2eme parametre : 99999999999.\n"},
    {"a debug level beyond an int is refused", {"-debug", "99999999999", "-wx"}, 1, "", "",
     "Erreur  : Parametre de niveau de debogage errone\n\tInfo    : DEBUG '99999999999' : un nombre entier de 0 a "
     "2147483647 est attendu ; la valeur 0 est gardee\n"},
    {"-wait prompts at the very end", {"-wx", "-wait", "-cpu"}, 0, "", CPU + "\n*******\nAppuyer sur 'Entree'\n", MIXED},
};

INSTANTIATE_TEST_SUITE_P(Cases, VrlpOutputs, ::testing::ValuesIn(OUTPUT_CASES), NAMED_BY_WHAT());

// The front end's variable keeps the console text in Latin-1, whatever the case of its letters.
TEST(VrlpEnvironment, FrontEndVariableKeepsLatin1) {
  for (const char* name : {"MMI_SIMU", "Mmi_Simu"}) {
    const VRLP_RUN run = run_vrlp(E2E, {"-h"}, {{name, "1"}});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, latin1(USAGE_FR)) << name;
  }
}

class VrlpInFolder : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return folder.file(name); }
  bool exists(const std::string& name) const { return access(file(name).c_str(), F_OK) == 0; }

  SCRATCH_DIR folder{"vrlp_command_line"};
};

// Without a knowledge base or a request file the processor serves requests, whatever "-bdf"
// names; the name checks come after STOP_PROCESS.
TEST_F(VrlpInFolder, ServerModeIgnoresTheFactBaseAndChecksNamesAtTheEnd) {
  write_whole(file("request.xml"), "<REQUESTS><STATUS/><STOP_PROCESS/></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-bdf", "absent.vl", "-vrln", "2"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "Test du nom varlan\n");
  EXPECT_EQ(run.err, "");
  const std::string answer = read_whole(file("result.xml"));
  EXPECT_NE(answer.find("BDC status : BDC_NOT_LOADED"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Fin du process.exe"), std::string::npos) << answer;
}

// "-p": the programs the processor starts are looked for in the folder first, and the system's
// still after it; the folder holds the log until the parameters are read.
TEST_F(VrlpInFolder, ProgramFolderComesFirstAndHoldsTheEarlyLog) {
  ASSERT_EQ(mkdir(file("bin").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(file("empty").c_str(), 0700), 0);
  std::filesystem::copy_file(DATA + "/utils/runner/failing_cpp.sh", file("bin/cpp"));
  ASSERT_EQ(chmod(file("bin/cpp").c_str(), 0700), 0);
  std::filesystem::copy_file(E2E + "/precompiled.vl", file("kb.vl"));

  VRLP_RUN run = run_vrlp(folder.path(), {"-p", "bin", "kb.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("\nfatal: stand-in failure\n"), std::string::npos) << run.err;

  run = run_vrlp(folder.path(), {"-p", "empty", "kb.vl"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "\tInfo    : La BDC a ete chargee et verifiee avec succes : 'kb.vl'\n");

  run = run_vrlp(folder.path(), {"-p", "logs", "-debug"});
  EXPECT_EQ(run.exit_code, 1);
  const std::string log = read_whole(file("logs/process.log"));
  const std::string first_lines = "##:##:##\tErreur sur le 3eme parametre : -debug.\n##:##:##\tVersion 1.0.0.0\n";
  EXPECT_TRUE(matches(log.substr(0, first_lines.size()), first_lines)) << log;
  EXPECT_NE(log.find("\nSyntaxe : vrlp [FichierBdC.vl]"), std::string::npos) << log;

  // The parameters read (none here), the log ends: nothing of the batch goes to it.
  run = run_vrlp(folder.path(), {"-p", "later", "kb.vl"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(exists("later/process.log"));
}

// A knowledge base named by its full path inside the current folder (or below it) is named
// relative to it; outside, by its full path.
TEST(VrlpKnowledgeBaseName, RelativeInsideTheCurrentFolder) {
  const std::string full = std::filesystem::canonical(E2E).string();
  const VRLP_RUN inside = run_vrlp(E2E, {full + "/object.vl"});
  const VRLP_RUN relative = run_vrlp(E2E, {"object.vl"});
  EXPECT_EQ(inside.exit_code, 2);
  EXPECT_EQ(inside.err, relative.err);
  const VRLP_RUN below = run_vrlp(DATA, {full + "/object.vl"});
  EXPECT_NE(below.err.find("Erreur  : Erreur a la lecture de la BDC e2e/object.vl.\n"), std::string::npos) << below.err;
  const SCRATCH_DIR elsewhere("vrlp_elsewhere");
  const VRLP_RUN outside = run_vrlp(elsewhere.path(), {full + "/object.vl"});
  EXPECT_NE(outside.err.find("Erreur  : Erreur a la lecture de la BDC " + full + "/object.vl.\n"), std::string::npos)
      << outside.err;
}

}  // namespace
