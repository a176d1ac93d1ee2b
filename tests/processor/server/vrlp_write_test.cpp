// vrlp_write_test.cpp: vrlp prints the knowledge base it loaded ("-w" letters): the Varlan
// text, plain and with the origins of inherited elements, in French and English, to the
// standard output or to a file; what it prints reads back and prints the same again, also once
// a fact base is loaded.
//
// The knowledge bases and their golden outputs are in tests/data/writer/: NAME_wf.out and
// NAME_wi.out hold what "vrlp -we3 -wf NAME.vl" and "-wi" wrote on their standard output,
// checked by hand against the knowledge base. To regenerate one:
//   cd tests/data/writer && ../../../build/bin/vrlp -we3 -wf NAME.vl > NAME_wf.out
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <fstream>
#include <string>
#include <vector>

#include "vrlp_run.h"

namespace {

const std::string DATA = VRL_TEST_DATA;
const std::string WRITER = DATA + "/writer";

struct GOLDEN_CASE {
  const char* name;               ///< Test name.
  std::vector<std::string> args;  ///< Command line, run in tests/data/writer/.
  const char* golden;             ///< Expected standard output.
};

class VrlpPrints : public ::testing::TestWithParam<GOLDEN_CASE> {};

TEST_P(VrlpPrints, TheWholeTextOnTheStandardOutput) {
  const GOLDEN_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(WRITER, c.args);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, read_whole(WRITER + "/" + c.golden));
}

const GOLDEN_CASE GOLDEN_CASES[] = {
    {"FrenchPlain", {"-we3", "-wf", "ecriture.vl"}, "ecriture_wf.out"},
    {"FrenchInherited", {"-we3", "-wi", "ecriture.vl"}, "ecriture_wi.out"},
    {"EnglishPlain", {"-we3", "-wf", "writer.vl"}, "writer_wf.out"},
    {"EnglishInherited", {"-we3", "-wi", "writer.vl"}, "writer_wi.out"},
    // "f" only asks for printing; "i" chooses the inherited form.
    {"LettersCombine", {"-we3", "-wfi", "writer.vl"}, "writer_wi.out"},
};
INSTANTIATE_TEST_SUITE_P(Writer, VrlpPrints, ::testing::ValuesIn(GOLDEN_CASES),
                         [](const ::testing::TestParamInfo<GOLDEN_CASE>& info) { return info.param.name; });

TEST(VrlpPrintsToAFile, FileFormsWriteTheTextAndSaySo) {
  struct CASE {
    std::vector<std::string> letters;
    const char* golden;
    const char* message;
  } cases[] = {
      {{"-wF"}, "ecriture_wf.out", "Info    : Succes a la generation du fichier BdC\n"},
      {{"-lang", "en", "-wI"}, "ecriture_wi.out", "Info    : Knowledge file successfully generated\n"},
  };
  for (const CASE& c : cases) {
    SCRATCH_DIR scratch("vrlp_write");
    const std::string out = scratch.file("printed.vl");
    std::vector<std::string> args = c.letters;
    args.push_back(out);
    args.push_back("ecriture.vl");
    VRLP_RUN run = run_vrlp(WRITER, args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_whole(out), read_whole(WRITER + "/" + c.golden));
    // The message closes what the run reported.
    ASSERT_GE(run.err.size(), std::string(c.message).size());
    EXPECT_EQ(run.err.substr(run.err.size() - std::string(c.message).size()), c.message);
  }
}

TEST(VrlpPrintsToAFile, FileThatCannotBeCreatedIsReported) {
  SCRATCH_DIR scratch("vrlp_write");
  const std::string out = scratch.file("missing_folder/printed.vl");
  VRLP_RUN run = run_vrlp(WRITER, {"-we3", "-wF", out, "ecriture.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Erreur  : Creation du fichier " + out + " impossible.\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(VrlpPrintsAfterErrors, AKnowledgeBaseWithErrorsIsStillPrinted) {
  VRLP_RUN run = run_vrlp(DATA + "/e2e", {"-we3", "-wf", "syntax_error.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("TYPE Pompe ;\n"), std::string::npos) << run.out;
}

// The messages of a load, one a line, without the positions they name ("file(line) : ").
std::string messages_without_positions(const std::string& err) {
  static const std::regex position(R"([^\s()]+\(\d+\) : )");
  return std::regex_replace(err, position, "");
}

// Printed (`first`, the print of `kb`), read and printed again, the plain text is the same
// bytes and the reading gives the same warnings.
void expect_same_print(const VRLP_RUN& first, const SCRATCH_DIR& scratch) {
  write_whole(scratch.file("printed.vl"), first.out);
  VRLP_RUN second = run_vrlp(scratch.path(), {"-we2", "-wf", "printed.vl"});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(messages_without_positions(second.err), messages_without_positions(first.err));
  EXPECT_EQ(second.out, first.out);
}

// Every knowledge base of the tests and of the samples (a file declaring a type or a
// reliability model) that verifies as it stands, in both languages.
TEST(VrlpRoundTrip, EveryKnowledgeBaseReadsBackAsItWas) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const std::string& root : {DATA, DATA + "/../../resources/samples"})
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".vl") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  static const std::regex declaration(R"((^|\n)(TYPE|CLASS|MMODELE_FIABILISTE|RELIABILITY_MMODEL) )");
  SCRATCH_DIR scratch("vrlp_write");
  int round_trips = 0;
  for (const fs::path& file : files) {
    if (!std::regex_search(read_whole(file.string()), declaration)) continue;
    const VRLP_RUN first = run_vrlp(file.parent_path().string(), {"-we2", "-wf", file.filename().string()});
    // Bases written with faults, for the tests of their messages, are left out.
    if (first.exit_code != 0) continue;
    SCOPED_TRACE(file.string());
    expect_same_print(first, scratch);
    ++round_trips;
  }
  // Both samples and the writer's fixtures among them, at the least.
  EXPECT_GE(round_trips, 40);
}

// Every knowledge base of the tests and of the samples that has a fact base (a file of its
// folder, or of a folder within it, that declares objects and no type, and that loads with it
// without a message of error): written once the fact base is loaded, the base is the one written
// without it; written, read with the fact base and written again, the same bytes, the same
// warnings and the same order-0 model, in both languages.
TEST(VrlpRoundTrip, EveryKnowledgeBaseWithAFactBaseReadsBackAsItWas) {
  namespace fs = std::filesystem;
  static const std::regex declaration(R"((^|\n)(TYPE|CLASS|MMODELE_FIABILISTE|RELIABILITY_MMODEL) )");
  static const std::regex object(R"((^|\n)(OBJET|OBJECT|OBJET_SYSTEME|SYSTEM_OBJECT) )");
  std::vector<fs::path> bases, fact_bases;
  for (const std::string& root : {DATA, DATA + "/../../resources/samples"})
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".vl") continue;
      const std::string text = read_whole(entry.path().string());
      if (std::regex_search(text, declaration))
        bases.push_back(fs::weakly_canonical(entry.path()));
      else if (std::regex_search(text, object))
        fact_bases.push_back(fs::weakly_canonical(entry.path()));
    }
  std::sort(bases.begin(), bases.end());
  std::sort(fact_bases.begin(), fact_bases.end());
  // A fact base goes with a base that declares every type its objects are of.
  static const std::regex type_of(R"((IS_A|EST_UNE?)\s+([A-Za-z_][A-Za-z0-9_]*))");
  auto declares_types_of = [](const std::string& kb, const std::string& facts) {
    for (std::sregex_iterator at(facts.begin(), facts.end(), type_of), end; at != end; ++at) {
      const std::regex declared("(^|\n)(TYPE|CLASS) " + (*at)[2].str() + "[ ;]");
      if (!std::regex_search(kb, declared)) return false;
    }
    return true;
  };
  SCRATCH_DIR scratch("vrlp_write");
  std::vector<std::string> studied;
  for (const fs::path& kb : bases) {
    const std::string folder = kb.parent_path().string();
    const std::string kb_text = read_whole(kb.string());
    std::vector<fs::path> candidates;
    for (const fs::path& facts : fact_bases) {
      const fs::path beside = facts.parent_path();
      if ((beside == kb.parent_path() || beside.parent_path() == kb.parent_path()) &&
          declares_types_of(kb_text, read_whole(facts.string())))
        candidates.push_back(facts);
    }
    if (candidates.empty()) continue;
    const VRLP_RUN alone = run_vrlp(folder, {"-we2", "-wf", kb.filename().string()});
    if (alone.exit_code != 0) continue;
    // Its description (the DO algorithms among it) goes with the base written.
    for (const char* extension : {".bdc", ".xml"}) {
      fs::remove(scratch.file(std::string("printed") + extension));
      const fs::path description = fs::path(kb).replace_extension(extension);
      if (fs::exists(description)) fs::copy_file(description, scratch.file(std::string("printed") + extension));
    }
    for (const fs::path& facts : candidates) {
      const VRLP_RUN first = run_vrlp(folder, {"-we2", "-wF", scratch.file("printed.vl"), "-WI7", scratch.file("order0.vl"),
                                               kb.filename().string(), "-bdf", facts.string()});
      // Fact bases of other bases, or written with faults for the tests of their messages.
      if (first.exit_code != 0) continue;
      SCOPED_TRACE(kb.string() + " with " + facts.string());
      studied.push_back(fs::relative(kb, DATA + "/../..").string());
      const std::string printed = read_whole(scratch.file("printed.vl"));
      EXPECT_EQ(printed, alone.out);
      const VRLP_RUN again = run_vrlp(scratch.path(), {"-we2", "-wF", "printed_again.vl", "-WI7", "order0_again.vl",
                                                       "printed.vl", "-bdf", facts.string()});
      EXPECT_EQ(again.exit_code, 0) << again.err;
      EXPECT_EQ(messages_without_positions(again.err), messages_without_positions(first.err));
      EXPECT_EQ(read_whole(scratch.file("printed_again.vl")), printed);
      EXPECT_EQ(read_whole(scratch.file("order0_again.vl")), read_whole(scratch.file("order0.vl")));
    }
  }
  // Both samples among them, and the bases of the chain's studies at the least.
  for (const char* sample : {"resources/samples/fr/centrale.vl", "resources/samples/en/power_supply.vl"})
    EXPECT_NE(std::find(studied.begin(), studied.end(), sample), studied.end()) << sample;
  EXPECT_GE(studied.size(), 20u);
}

struct ROUND_TRIP_CASE {
  const char* name;    ///< Test name.
  const char* source;  ///< Knowledge base, relative to tests/data, or empty for the benchmark's.
};

class VrlpInheritedRoundTrip : public ::testing::TestWithParam<ROUND_TRIP_CASE> {};

// The benchmark's base prints and reads back as it was; printed with the origins of its
// inherited elements, a base reads back without any message.
TEST_P(VrlpInheritedRoundTrip, PrintReadPrintIsStable) {
  const ROUND_TRIP_CASE& c = GetParam();
  SCRATCH_DIR scratch("vrlp_write");
  const std::string kb = scratch.file("kb.vl");
  if (*c.source) {
    write_whole(kb, read_whole(DATA + "/" + c.source));
  } else {
    const std::string script = DATA + "/../../scripts/kb_benchmark.sh";
    ASSERT_EQ(std::system(("bash " + script + " --generate " + kb + " 200").c_str()), 0);
    const VRLP_RUN first = run_vrlp(scratch.path(), {"-we2", "-wf", "kb.vl"});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    expect_same_print(first, scratch);
  }
  VRLP_RUN inherited = run_vrlp(scratch.path(), {"-we3", "-wi", "kb.vl"});
  ASSERT_EQ(inherited.exit_code, 0);
  write_whole(scratch.file("inherited.vl"), inherited.out);
  VRLP_RUN again = run_vrlp(scratch.path(), {"-we3", "inherited.vl"});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.err, "");
}

const ROUND_TRIP_CASE ROUND_TRIP_CASES[] = {
    {"FrenchSample", "../../resources/samples/fr/centrale.vl"},
    {"EnglishSample", "../../resources/samples/en/power_supply.vl"},
    {"FrenchFixture", "writer/ecriture.vl"},
    {"EnglishFixture", "writer/writer.vl"},
    {"PrecompiledFixture", "e2e/precompiled.vl"},
    {"UnusedGroupFixture", "verify/unused_group.vl"},
    {"Benchmark", ""},
};
INSTANTIATE_TEST_SUITE_P(Writer, VrlpInheritedRoundTrip, ::testing::ValuesIn(ROUND_TRIP_CASES),
                         [](const ::testing::TestParamInfo<ROUND_TRIP_CASE>& info) { return info.param.name; });

}  // namespace
