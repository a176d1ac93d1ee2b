// vrlp_file_names_test.cpp: file names with accents, in a folder "Études/Modèles", reach the file
// system as it spells them (UTF-8) whatever names them: the command line, a parameter file or a
// request document in UTF-8 or in ISO-8859-1, a macro file included, the `#include` lines of a
// knowledge base or a macro file, the generator's files. They are shown as they were written: on
// the console in UTF-8, in answers as texts of their document.
// A name the processor's texts (ISO 8859-1) cannot hold is refused with a message that says so.
//
// The names are written in UTF-8 (u8 literals); `latin1` gives them as an ISO-8859-1 document
// holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "vrlp_run.h"
#include "vrlp_server_folders.h"

namespace {

namespace fs = std::filesystem;

const std::string FAN = std::string(VRL_TEST_DATA) + "/chain/messages/fan";
const std::string SAMPLES = std::string(VRL_TEST_DATA) + "/../../resources/samples/en";
const std::string STANDIN = std::string(VRL_BIN_DIR) + "/tree_generator_standin";

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The ISO-8859-1 bytes of a UTF-8 text of Latin-1 characters.
std::string latin1(const std::string& text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0xC2 && c <= 0xC3 && k + 1 < text.size())
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++k]) & 0x3F));
    else
      out += static_cast<char>(c);
  }
  return out;
}

// The folder of the study, as the file system spells it.
const std::string STUDY = utf8(u8"Études/Modèles");

// Whether every name under `folder` is well-formed UTF-8: a name spelled in ISO-8859-1 is not.
bool names_are_utf8(const std::string& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    for (std::size_t k = 0; k < name.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(name[k]);
      if (c < 0x80) continue;
      if (c < 0xC2 || c > 0xDF || k + 1 >= name.size() || (static_cast<unsigned char>(name[k + 1]) & 0xC0) != 0x80)
        return false;
      ++k;
    }
  }
  return true;
}

class VrlpFileNames : public VRLP_SERVER_FOLDERS {
 protected:
  void SetUp() override {
    fs::create_directories(file(STUDY));
    for (const char* name : {"kb.vl", "facts.vl", "config.xml", "model_g.vl"})
      fs::copy_file(FAN + "/" + name, file(STUDY + "/" + name));
    write(STUDY + "/" + utf8(u8"macros é.h"), "(* included in the order-0 text *)\n");
    write(STUDY + "/" + utf8(u8"options é.xml"), "<OPTIONS><STANDIN_MODE>ok</STANDIN_MODE></OPTIONS>\n");
    fs::create_directories(file("tmp"));
  }
  VRLP_RUN run(const std::vector<std::string>& args) const {
    return run_vrlp(folder.path(), args, {{"TMPDIR", file("tmp")}, {"VARLAN_TREE_GENERATOR", STANDIN}});
  }
  // The requests that name a file, every name in the study's folder, as `spell` writes a UTF-8
  // text into the document.
  static std::string study_requests(std::string (*spell)(const std::string&)) {
    const std::string at = spell(STUDY + "/");
    return "<LOAD_BDC_VL><FILE_VL>" + at + "kb.vl</FILE_VL></LOAD_BDC_VL>\n"
           "<WRITE_BDC_VL><FILE>" + at + spell(utf8(u8"écrite.vl")) + "</FILE></WRITE_BDC_VL>\n"
           "<WRITE_BDC><FILE>" + at + spell(utf8(u8"écrite.xml")) + "</FILE></WRITE_BDC>\n"
           "<LOAD_BDF_VL FILE=\"" + at + "facts.vl\"/>\n"
           "<WRITE_BDF_VL><FILE>" + at + spell(utf8(u8"faits écrits.vl")) + "</FILE></WRITE_BDF_VL>\n"
           "<WRITE_BDF><FILE>" + at + spell(utf8(u8"faits écrits.xml")) + "</FILE></WRITE_BDF>\n"
           "<RUN_TREATMENT><TREATMENT>GENERATE_VRL0</TREATMENT><FILE>" + at + spell(utf8(u8"ordre zéro.vl")) +
           "</FILE><FILE_MACRO>./" + at + spell(utf8(u8"macros é.h")) + "</FILE_MACRO></RUN_TREATMENT>\n"
           "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>" + at + spell(utf8(u8"déduits.vl")) +
           "</FILE></RUN_TREATMENT>\n"
           "<RUN_TREATMENT><TREATMENT>GENERATE_TREE</TREATMENT><FILE>" + at + spell(utf8(u8"arbre é.txt")) +
           "</FILE><FILE_TREE_OPTIONS>" + at + spell(utf8(u8"options é.xml")) + "</FILE_TREE_OPTIONS>"
           "<FILE_MACRO>./" + at + "model_g.h</FILE_MACRO></RUN_TREATMENT>\n"
           "<START_MODE><MODE>SIMU</MODE><FILE_MACRO>./" + at + "model_g.vl</FILE_MACRO></START_MODE>\n"
           "<LOAD_CONFIG><FILE_CONFIG>" + at + "config.xml</FILE_CONFIG><NAME>idle</NAME></LOAD_CONFIG>\n"
           "<LOAD_CONFIG><FILE_CONFIG>" + at + spell(utf8(u8"état absent.xml")) + "</FILE_CONFIG></LOAD_CONFIG>\n"
           "<END_MODE><MODE>SIMU</MODE></END_MODE>\n";
  }
  // What the study's requests wrote reads back: the knowledge base through vrlp, the order-0
  // text through the order-0 reader, the tree drawn from a compiled model.
  void expect_written_files_read_back() const {
    for (const char8_t* name : {u8"écrite.vl", u8"écrite.xml", u8"faits écrits.vl", u8"faits écrits.xml",
                                u8"ordre zéro.vl", u8"déduits.vl", u8"arbre é.txt"})
      EXPECT_TRUE(fs::is_regular_file(file(STUDY + "/" + utf8(name)))) << utf8(name);
    EXPECT_TRUE(names_are_utf8(folder.path()));
    const VRLP_RUN written = run({"-lang", "en", STUDY + "/" + utf8(u8"écrite.vl")});
    EXPECT_EQ(written.exit_code, 0) << written.err << written.out;
    const std::string order0 = read(STUDY + "/" + utf8(u8"ordre zéro.vl"));
    EXPECT_TRUE(contains(order0, "(* included in the order-0 text *)")) << order0;
    const VRLP_RUN compiled = run_built_program("vrl0_compile", folder.path(),
                                                {"-lang", "en", STUDY + "/" + utf8(u8"ordre zéro.vl"), "zero.rir"});
    EXPECT_EQ(compiled.exit_code, 0) << compiled.err;
    EXPECT_TRUE(contains(read(STUDY + "/" + utf8(u8"arbre é.txt")), "\nmodel bytes ")) << read(STUDY + "/" + utf8(u8"arbre é.txt"));
  }
};

// Every request that names a file, in a document in UTF-8 and in one in ISO-8859-1; the
// request file and the answer file named on the command line. Each file is found or written
// under its own name, and the answer names the file missing as the request wrote it.
class VrlpRequestNames : public VrlpFileNames, public ::testing::WithParamInterface<bool> {};

TEST_P(VrlpRequestNames, EveryRequestReachesItsFile) {
  const bool in_utf8 = GetParam();
  const std::string document =
      std::string("<?xml version=\"1.0\" encoding=\"") + (in_utf8 ? "UTF-8" : "ISO-8859-1") + "\"?>\n<REQUESTS>\n" +
      study_requests(in_utf8 ? [](const std::string& text) { return text; } : latin1) + "</REQUESTS>\n";
  const std::string requests = STUDY + "/" + utf8(u8"requêtes.xml");
  const std::string answers = STUDY + "/" + utf8(u8"réponses.xml");
  write(requests, document);
  const VRLP_RUN batch = run({"-lang", "en", "-testxml", requests, "-answer", answers});
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  const std::string said = read(answers);
  ASSERT_FALSE(said.empty()) << batch.err;
  for (const char* done : {"Knowledge file successfully generated", "Study successfully loaded and verified",
                           "Study file successfully generated", "VARLAN0 file successfully generated",
                           "Fault tree successfully generated", "SIMU mode successfully started",
                           "Action load_config completed"})
    EXPECT_TRUE(contains(said, done)) << done << '\n' << said;
  // The answer is in ISO-8859-1: the missing file as the request named it, and only it missing.
  EXPECT_TRUE(contains(said, "'" + latin1(STUDY + "/" + utf8(u8"état absent.xml")) + "'")) << said;
  std::size_t errors = 0;
  for (std::size_t at = said.find("<CRITICITY>FATAL"); at != std::string::npos; at = said.find("<CRITICITY>FATAL", at + 1))
    ++errors;
  EXPECT_EQ(errors, 1u) << said;
  expect_written_files_read_back();
}

INSTANTIATE_TEST_SUITE_P(Documents, VrlpRequestNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "Latin1"; });

// The command line names the knowledge base, the fact base, the printing and the order-0 text in
// the study's folder: each is read or written, and the console names them in UTF-8.
TEST_F(VrlpFileNames, CommandLineNamesReachTheirFilesAndShowAsWritten) {
  const VRLP_RUN batch = run({"-lang", "en", STUDY + "/kb.vl", "-bdf", STUDY + "/facts.vl", "-wF",
                              STUDY + "/" + utf8(u8"imprimée.vl"), "-WI", STUDY + "/" + utf8(u8"ordre zéro.vl")});
  EXPECT_EQ(batch.exit_code, 0) << batch.err << batch.out;
  EXPECT_TRUE(contains(batch.out + batch.err, "'" + STUDY + "/kb.vl'")) << batch.out << batch.err;
  EXPECT_TRUE(names_are_utf8(folder.path()));
  const VRLP_RUN printed = run({"-lang", "en", STUDY + "/" + utf8(u8"imprimée.vl")});
  EXPECT_EQ(printed.exit_code, 0) << printed.err << printed.out;
  const VRLP_RUN compiled = run_built_program("vrl0_compile", folder.path(),
                                              {"-lang", "en", STUDY + "/" + utf8(u8"ordre zéro.vl"), "zero.rir"});
  EXPECT_EQ(compiled.exit_code, 0) << compiled.err;

  // A list of request files names them as the system spells them.
  write(STUDY + "/" + utf8(u8"requête.xml"), "<REQUESTS><LOAD_BDC_VL><FILE_VL>" + STUDY +
                                                 "/kb.vl</FILE_VL></LOAD_BDC_VL></REQUESTS>\n");
  write(STUDY + "/liste", STUDY + "/" + utf8(u8"requête.xml") + "\n");
  const VRLP_RUN listed = run({"-lang", "en", "-testsxml", STUDY + "/liste", "-answer", STUDY + "/" + utf8(u8"réponse.xml")});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_TRUE(contains(read(STUDY + "/" + utf8(u8"réponse.xml")), "<ANSWER>")) << listed.err;
}

// A name with a character outside ISO 8859-1, on the command line, in a request (element or
// attribute) or in a parameter file: refused before anything is done, and said; no file is
// read or written under the name with '?' in its place.
TEST_F(VrlpFileNames, ANameTheTextsCannotHoldIsRefused) {
  const std::string greek = STUDY + "/" + utf8(u8"Ωmega.vl");
  const std::string said = "The name '" + STUDY + "/?mega.vl' holds a character that the processor's texts "
                           "(ISO 8859-1) cannot hold: rename the file or folder.";
  fs::copy_file(file(STUDY + "/kb.vl"), file(greek));
  write(STUDY + "/?mega.vl", "precious");
  const VRLP_RUN batch = run({"-lang", "en", greek});
  EXPECT_EQ(batch.exit_code, 1) << batch.err << batch.out;
  EXPECT_TRUE(contains(batch.err, said)) << batch.err;

  write("r.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQUESTS><LOAD_BDC_VL><FILE_VL>" + STUDY +
                     "/kb.vl</FILE_VL></LOAD_BDC_VL><WRITE_BDC_VL><FILE>" + greek + "</FILE></WRITE_BDC_VL>"
                     "<LOAD_BDF_VL FILE=\"" + greek + "\"/><STATUS/></REQUESTS>\n");
  const VRLP_RUN request = run({"-lang", "en", "-testxml", "r.xml"});
  EXPECT_EQ(request.exit_code, 0) << request.err;
  const std::string answer = read("result.xml");
  std::size_t refusals = 0;
  const std::string said_in_answer = latin1(said);
  for (std::size_t at = answer.find(said_in_answer); at != std::string::npos; at = answer.find(said_in_answer, at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 2u) << answer;
  EXPECT_FALSE(contains(answer, "Study successfully loaded")) << answer;
  EXPECT_EQ(read(STUDY + "/?mega.vl"), "precious");

  write("parameters.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><INIT_PARAMETERS><DIR_REQUEST>" +
                              file(utf8(u8"Ω")) + "</DIR_REQUEST></INIT_PARAMETERS>");
  const VRLP_RUN server = run({"-lang", "en", "-config", "parameters.xml"});
  EXPECT_EQ(server.exit_code, 1) << server.err;
  EXPECT_TRUE(contains(server.err, "The name '" + file("?") + "' holds a character")) << server.err;
}

// A server whose parameter file, in UTF-8 or in ISO-8859-1, names its request, result and log
// folders in the study's folder: it serves there.
class VrlpParameterNames : public VrlpFileNames, public ::testing::WithParamInterface<bool> {};

TEST_P(VrlpParameterNames, TheServerServesItsFolders) {
  const bool in_utf8 = GetParam();
  const std::string requests = file(STUDY + "/" + utf8(u8"requêtes"));
  const std::string results = file(STUDY + "/" + utf8(u8"résultats"));
  const std::string log = file(STUDY + "/" + utf8(u8"journal é"));
  for (const std::string& made : {requests, results, log}) fs::create_directories(made);
  auto spell = [in_utf8](const std::string& text) { return in_utf8 ? text : latin1(text); };
  write("parameters.xml", std::string("<?xml version=\"1.0\" encoding=\"") + (in_utf8 ? "UTF-8" : "ISO-8859-1") +
                              "\"?>\n<INIT_PARAMETERS><DIR_REQUEST>" + spell(requests) + "</DIR_REQUEST><DIR_RESULT>" +
                              spell(results) + "</DIR_RESULT><DIR_LOG>" + spell(log) +
                              "</DIR_LOG><TEMPO>20</TEMPO><LANGUAGE>en</LANGUAGE></INIT_PARAMETERS>");
  const VRLP_RUN served = serve([&] {
    put_request(STUDY + "/" + utf8(u8"requêtes") + "/request.xml",
                "<REQUESTS><LOAD_BDC_VL><FILE_VL>" + file(STUDY) + "/kb.vl</FILE_VL></LOAD_BDC_VL>"
                "<STOP_PROCESS/></REQUESTS>");
  });
  EXPECT_EQ(served.exit_code, 0) << served.err;
  const std::string answer = read_whole(results + "/result.xml");
  EXPECT_TRUE(contains(answer, "End of process.exe")) << served.err << answer;
  EXPECT_EQ(answer.find("<CRITICITY>FATAL"), std::string::npos) << answer;
  EXPECT_TRUE(fs::is_regular_file(log + "/process.log")) << served.err;
  EXPECT_TRUE(names_are_utf8(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Documents, VrlpParameterNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "Latin1"; });

// A parameter file in UTF-8 naming a folder "R é": the server serves it rather than stopping on
// a folder named by its ISO-8859-1 byte.
TEST_F(VrlpFileNames, ParameterFileFolderWithAnAccentServes) {
  const std::string served_folder = file(utf8(u8"R é"));
  fs::create_directories(served_folder);
  write("parameters.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><INIT_PARAMETERS><DIR_REQUEST>" + served_folder +
                              "</DIR_REQUEST><DIR_RESULT>" + served_folder + "</DIR_RESULT><TEMPO>10</TEMPO>"
                              "</INIT_PARAMETERS>");
  const VRLP_RUN served = serve([&] { put_request(utf8(u8"R é") + "/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>"); });
  EXPECT_EQ(served.exit_code, 0) << served.err;
  EXPECT_TRUE(contains(read_whole(served_folder + "/result.xml"), "End of process.exe")) << served.err;
}

// A knowledge base, a fact base and a macro file, in UTF-8 or in ISO-8859-1, whose `#include`
// lines name a file in a folder with accents, in their own encoding: the preprocessor finds each
// under the name the system spells, and all three load cleanly.
class VrlpIncludeNames : public VrlpFileNames, public ::testing::WithParamInterface<bool> {};

TEST_P(VrlpIncludeNames, IncludedFilesAreFound) {
  const bool in_utf8 = GetParam();
  auto spell = [in_utf8](const std::string& text) { return in_utf8 ? text : latin1(text); };
  const std::string kb = read(STUDY + "/kb.vl");
  const std::size_t from = kb.find("RELIABILITY_MMODEL");
  const std::size_t to = kb.find("CLASS Fan");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
  const std::string included = utf8(u8"Pièces é/modèle g.h");
  fs::create_directories(file(STUDY + "/" + utf8(u8"Pièces é")));
  write(STUDY + "/" + included, spell(utf8(u8"(* Le modèle G, inclus. *)\n")) + kb.substr(from, to - from));
  const std::string include_line = "#include \"" + spell(included) + "\"\n";
  write(STUDY + "/" + utf8(u8"base incluse.vl"),
        spell(utf8(u8"(* Une base à inclusion. *)\n")) + kb.substr(0, from) + include_line + kb.substr(to));
  write(STUDY + "/" + utf8(u8"macro incluse.vl"), spell(utf8(u8"(* Macros réunies. *)\n")) + include_line);
  const std::string facts = utf8(u8"Pièces é/faits é.h");
  write(STUDY + "/" + facts, read(STUDY + "/facts.vl"));
  write(STUDY + "/" + utf8(u8"faits inclus.vl"),
        spell(utf8(u8"(* Les faits, inclus. *)\n#include \"") + facts) + "\"\n");
  write("r.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQUESTS><LOAD_BDC_VL><FILE_VL>" + STUDY + "/" +
                     utf8(u8"base incluse.vl") + "</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"" + STUDY + "/" +
                     utf8(u8"faits inclus.vl") + "\"/><START_MODE><MODE>SIMU</MODE><FILE_MACRO>./" +
                     STUDY + "/" + utf8(u8"macro incluse.vl") + "</FILE_MACRO></START_MODE><STATUS/>"
                     "<END_MODE><MODE>SIMU</MODE></END_MODE></REQUESTS>\n");
  const VRLP_RUN request = run({"-lang", "en", "-testxml", "r.xml"});
  EXPECT_EQ(request.exit_code, 0) << request.err;
  const std::string answer = read("result.xml");
  EXPECT_TRUE(contains(answer, "SIMU mode successfully started")) << answer;
  EXPECT_EQ(answer.find("<CRITICITY>FATAL"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("<CRITICITY>ERROR"), std::string::npos) << answer;

  // An included file that is missing is named in the answer as the line wrote it.
  const std::string missing = utf8(u8"Pièces é/absente.h");
  write(STUDY + "/" + utf8(u8"base manquante.vl"), "#include \"" + spell(missing) + "\"\n");
  write("r.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQUESTS><LOAD_BDC_VL><FILE_VL>" + STUDY + "/" +
                     utf8(u8"base manquante.vl") + "</FILE_VL></LOAD_BDC_VL></REQUESTS>\n");
  EXPECT_EQ(run({"-lang", "en", "-testxml", "r.xml"}).exit_code, 0);
  EXPECT_TRUE(contains(read("result.xml"), latin1(missing) + ": No such file")) << read("result.xml");
}

INSTANTIATE_TEST_SUITE_P(Documents, VrlpIncludeNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "Latin1"; });

// LOAD_BDC_VL of "études/power_supply.vl" in a UTF-8 request loads the base, and leaves the
// process able to go on; the command line loads it too and names it in UTF-8.
TEST_F(VrlpFileNames, RequestAndCommandLineLoadABaseInAnAccentedFolder) {
  fs::create_directories(file(utf8(u8"études")));
  fs::copy(SAMPLES, file(utf8(u8"études")), fs::copy_options::recursive);
  write("r.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<REQUESTS><LOAD_BDC_VL><FILE_VL>" +
                     utf8(u8"études/power_supply.vl") + "</FILE_VL></LOAD_BDC_VL><STATUS/></REQUESTS>\n");
  const VRLP_RUN request = run({"-lang", "english", "-testxml", "r.xml"});
  EXPECT_EQ(request.exit_code, 0) << request.err;
  const std::string answer = read("result.xml");
  EXPECT_TRUE(contains(answer, "BDC_VERIFIED")) << answer;
  EXPECT_EQ(answer.find("doesn't exist"), std::string::npos) << answer;
  const VRLP_RUN line = run({"-lang", "english", utf8(u8"études/power_supply.vl")});
  EXPECT_EQ(line.exit_code, 0) << line.err;
  EXPECT_TRUE(contains(line.out + line.err, "Knowledge base successfully loaded and verified : '" +
                                               utf8(u8"études/power_supply.vl") + "'"))
      << line.out << line.err;
}

}  // namespace
