// precompiler_test.cpp: preprocessor runs with the real cpp (and stand-in scripts where a
// failure or the exact argument vector must be seen).
#include "utils/precompiler.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "test_files.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"

namespace {

std::string script(const char* name) { return std::string(VRL_TEST_DATA) + "/utils/runner/" + name; }

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Sets VARLAN_CPP for the life of the guard.
class PREPROCESSOR_SETTING {
 public:
  explicit PREPROCESSOR_SETTING(const std::string& program) { ::setenv("VARLAN_CPP", program.c_str(), 1); }
  ~PREPROCESSOR_SETTING() { ::unsetenv("VARLAN_CPP"); }
};

// A reporter writing English text into a string.
class PrecompilerTest : public ::testing::Test {
 protected:
  PrecompilerTest() { catalogue.language = 2; }

  // Preprocessed form of `text`; `ok` gets the result of the run.
  std::string preprocess(const std::string& text, const PRECOMP_OPTIONS& options, bool* ok = nullptr) {
    std::ostringstream out;
    const bool result = precompile_to_stream(&reporter, text.c_str(), false, out, options);
    if (ok) *ok = result;
    return out.str();
  }

  // What a precompiling error gives after "more details in ": the name of the diagnostics
  // file and their text; empty when no such error was reported.
  std::string reported_diagnostics() const {
    const std::string head = "Error   : Precompiler error ; more details in ";
    const std::string text = console.str();
    const size_t at = text.find(head);
    return at == std::string::npos ? "" : text.substr(at + head.size());
  }

  DISPLAY_CATALOGUE catalogue;
  std::ostringstream console;
  ERROR_MANAGER reporter{&catalogue, nullptr, &console};
};

TEST_F(PrecompilerTest, DefinitionsDecideConditionalText) {
  const std::string source = "#if X > 1\nATTRIBUT a = X;\n#endif\n";
  bool ok = false;
  EXPECT_NE(preprocess(source, PRECOMP_OPTIONS().define("X", "2"), &ok).find("ATTRIBUT a = 2;"),
            std::string::npos);
  EXPECT_TRUE(ok);
  EXPECT_EQ(preprocess(source, PRECOMP_OPTIONS().define("X", "1")).find("ATTRIBUT"), std::string::npos);
  EXPECT_EQ(console.str(), "");
}

TEST_F(PrecompilerTest, VarlanWordsAreNotPredefinedNames) {
  EXPECT_NE(preprocess("TYPE linux unix i386 __GNUC__ __STDC__;\n", PRECOMP_OPTIONS())
                .find("TYPE linux unix i386 __GNUC__ __STDC__;"),
            std::string::npos);
}

TEST_F(PrecompilerTest, LargeTextThroughTheInputPipeDoesNotBlock) {
  std::string source = "#define X 7\n";
  int lines = 0;
  while (source.size() < (1u << 20)) source += "ATTRIBUT a_" + std::to_string(++lines) + " = X;\n";
  bool ok = false;
  const std::string out = preprocess(source, PRECOMP_OPTIONS(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_GT(out.size(), 1u << 20);
  EXPECT_NE(out.find("ATTRIBUT a_" + std::to_string(lines) + " = 7;"), std::string::npos);
  EXPECT_EQ(out.find('\0'), std::string::npos);
}

TEST_F(PrecompilerTest, RejectedSourceIsReportedWithItsDiagnostics) {
  bool ok = true;
  preprocess("ATTRIBUT a;\n#error no such configuration\n", PRECOMP_OPTIONS(), &ok);
  EXPECT_FALSE(ok);
  const std::string diagnostics = reported_diagnostics();
  EXPECT_EQ(diagnostics.rfind("cpp_out.tmp :\n", 0), 0u) << console.str();
  EXPECT_NE(diagnostics.find("#error no such configuration"), std::string::npos) << console.str();
}

TEST_F(PrecompilerTest, FailedRunIsAFailureWhateverItWrote) {
  PREPROCESSOR_SETTING setting(script("failing_cpp.sh"));
  bool ok = true;
  EXPECT_EQ(preprocess("ATTRIBUT a;\n", PRECOMP_OPTIONS(), &ok), "ATTRIBUT cut\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(reported_diagnostics(), "cpp_out.tmp :\nfatal: stand-in failure\n");
}

TEST_F(PrecompilerTest, HostileValueStaysOneArgumentAndRunsNothing) {
  const std::string value = "a b \"q\" 'x' $(touch vrlp_pwned) `touch vrlp_pwned2`; -o file";
  {
    PREPROCESSOR_SETTING setting(script("print_args.sh"));
    EXPECT_EQ(preprocess("", PRECOMP_OPTIONS().add_flag("-P").define("V", value.c_str())),
              "[-traditional]\n[-undef]\n[-nostdinc]\n[-I]\n[.]\n[-P]\n[-DV=" + value + "]\n");
  }
  bool ok = false;
  EXPECT_NE(preprocess("V\n", PRECOMP_OPTIONS().define("V", value.c_str()), &ok).find(value), std::string::npos);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(exists("vrlp_pwned"));
  EXPECT_FALSE(exists("vrlp_pwned2"));
  EXPECT_FALSE(exists("file"));
}

TEST_F(PrecompilerTest, DefinitionNameMustBeAnIdentifier) {
  for (const char* name : {"1X", "A B", "", "A-B", "A=B", "-o"}) {
    SCOPED_TRACE(name);
    console.str("");
    bool ok = true;
    preprocess("A\n", PRECOMP_OPTIONS().define("GOOD_1", "1").define(name, "2"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(console.str(), "Error   : Error in the 2th parameter : " + std::string(name) + "\n");
  }
}

TEST_F(PrecompilerTest, LongDefinitionListIsNeverCut) {
  PRECOMP_OPTIONS options;
  for (int i = 0; i < 3000; ++i) options.define(("DEFINITION_" + std::to_string(i)).c_str(), std::to_string(i).c_str());
  EXPECT_NE(preprocess("DEFINITION_0 DEFINITION_2999\n", options).find("0 2999"), std::string::npos);
  EXPECT_EQ(console.str(), "");
}

TEST_F(PrecompilerTest, PreprocessorThatCannotStartIsReported) {
  PREPROCESSOR_SETTING setting("/nonexistent/vrlp_cpp");
  bool ok = true;
  preprocess("A\n", PRECOMP_OPTIONS(), &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(console.str().find("System error : No such file or directory\n"), std::string::npos);
  EXPECT_EQ(reported_diagnostics(), "cpp_out.tmp\n");  // nothing was written there
}

TEST_F(PrecompilerTest, FileSourceToStream) {
  const std::string path = test_file_path("kb.vl");
  write_file(path, "#define N 3\nTYPE t; ATTRIBUT a = N;\n");
  for (const std::string& given : {path, "\"" + path + "\""}) {
    std::ostringstream out;
    EXPECT_TRUE(precompile_to_stream(&reporter, given.c_str(), true, out, PRECOMP_OPTIONS()));
    EXPECT_NE(out.str().find("TYPE t; ATTRIBUT a = 3;"), std::string::npos);
    EXPECT_NE(out.str().find("# 1 \"" + path + "\""), std::string::npos);  // line markers name the file
  }
  std::ostringstream out;
  const std::string missing = test_file_path("missing.vl");
  EXPECT_FALSE(precompile_to_stream(&reporter, missing.c_str(), true, out, PRECOMP_OPTIONS()));
  EXPECT_EQ(console.str(), "Error   : The file " + missing + " can't be open.\n");
}

TEST_F(PrecompilerTest, BufferHoldsTheTextFollowedByTwoWritableNulBytes) {
  const std::string path = test_file_path("kb.vl");
  write_file(path, "#define N 3\nTYPE t; ATTRIBUT a = N;\n");
  struct CASE {
    const char* name;
    std::string source;
    bool is_file;
  } cases[] = {{"file", path, true}, {"text", "#define N 4\nTYPE u;\n", false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream expected;
    ASSERT_TRUE(precompile_to_stream(&reporter, c.source.c_str(), c.is_file, expected, PRECOMP_OPTIONS()));
    PREPROCESSED_TEXT text;
    ASSERT_TRUE(precompile_to_buffer(&reporter, c.source.c_str(), c.is_file, text, PRECOMP_OPTIONS()));
    ASSERT_EQ(std::string(text.data(), text.size()), expected.str());
    EXPECT_EQ(text.data()[text.size()], '\0');
    EXPECT_EQ(text.data()[text.size() + 1], '\0');
    text.data()[0] = 'X';  // scanned in place: written to
    // A second run replaces the first text.
    ASSERT_TRUE(precompile_to_buffer(&reporter, c.source.c_str(), c.is_file, text, PRECOMP_OPTIONS()));
    EXPECT_EQ(std::string(text.data(), text.size()), expected.str());
    text.release();
    EXPECT_EQ(text.size(), 0u);
  }
  EXPECT_EQ(console.str(), "");
}

TEST_F(PrecompilerTest, PreprocessedTextTakesAMemoryFileOrAString) {
  const std::string bytes("one\0two", 7);
  // A memory file that allows sealing is mapped and sealed; another one is copied. Either way
  // the text no longer follows the file.
  for (const unsigned int flags : {MFD_CLOEXEC | MFD_ALLOW_SEALING, MFD_CLOEXEC}) {
    SCOPED_TRACE(flags);
    const int memory = ::memfd_create("test", flags);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::write(memory, bytes.data(), bytes.size()), 7);
    PREPROCESSED_TEXT text;
    ASSERT_TRUE(text.take_memory_file(memory));
    const bool written = ::pwrite(memory, "XXXXXXXXX", 9, 0) == 9;
    EXPECT_EQ(written, (flags & MFD_ALLOW_SEALING) == 0);
    EXPECT_EQ(::ftruncate(memory, 1) == 0, written);
    ::close(memory);  // a mapping outlives the descriptor
    EXPECT_EQ(std::string(text.data(), text.size() + 2), bytes + std::string(2, '\0'));
  }
  PREPROCESSED_TEXT text;
  text.take_text(std::string(bytes));
  EXPECT_EQ(std::string(text.data(), text.size() + 2), bytes + std::string(2, '\0'));
  // A descriptor that is no file cannot be taken: the text is then empty.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(text.take_memory_file(ends[0]));
  EXPECT_EQ(text.size(), 0u);
  ::close(ends[0]);
  ::close(ends[1]);
}

// The whole text of a text held in pieces, read in pieces of `piece` bytes.
std::string read_pieces(PREPROCESSED_TEXT& text, std::size_t piece) {
  std::string read;
  std::string buffer(piece, '\0');
  for (long count; (count = text.read(buffer.data(), piece)) > 0;) read.append(buffer.data(), count);
  return read;
}

TEST_F(PrecompilerTest, ProcessLeftBehindCannotChangeTheText) {
  PREPROCESSOR_SETTING setting(script("leaves_writer_cpp.sh"));
  for (const bool in_pieces : {false, true}) {
    SCOPED_TRACE(in_pieces);
    const std::string flag = test_file_path(in_pieces ? "pieces.flag" : "writer.flag");
    ::setenv("VRLP_TEST_FLAG", flag.c_str(), 1);
    PREPROCESSED_TEXT text(in_pieces);
    EXPECT_TRUE(precompile_to_buffer(&reporter, "", false, text, PRECOMP_OPTIONS()));
    EXPECT_EQ(text.held_in_pieces(), in_pieces);
    write_file(flag, "");
    // The writer has tried once FLAG.done exists.
    for (int k = 0; k < 400 && !exists(flag + ".done"); ++k) ::usleep(25000);
    EXPECT_TRUE(exists(flag + ".done"));
    const std::string held = in_pieces ? read_pieces(text, 4) + std::string(2, '\0')
                                       : std::string(text.data(), text.size() + 2);
    EXPECT_EQ(held, std::string("TYPE t ;\n\0\0", 11));
  }
  ::unsetenv("VRLP_TEST_FLAG");
  EXPECT_EQ(console.str(), "");
}

// A text in pieces gives the preprocessor's output, and the memory it holds is what is left
// to read and a bounded window behind it; none once read to the end.
TEST_F(PrecompilerTest, TextInPiecesIsFreedAsItIsRead) {
  std::string source = "#define X 7\n";
  for (int line = 0; source.size() < (1u << 20); ++line) source += "ATTRIBUT a_" + std::to_string(line) + " = X;\n";
  const std::string expected = preprocess(source, PRECOMP_OPTIONS());
  PREPROCESSED_TEXT text(true);
  ASSERT_TRUE(precompile_to_buffer(&reporter, source.c_str(), false, text, PRECOMP_OPTIONS()));
  ASSERT_TRUE(text.held_in_pieces());
  EXPECT_EQ(text.data(), nullptr);
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_GE(text.held_bytes(), expected.size());
  std::string read;
  char piece[5000];  // pieces that straddle the steps of freeing
  for (long count; (count = text.read(piece, sizeof piece)) > 0;) {
    read.append(piece, count);
    ASSERT_LE(text.held_bytes(), expected.size() - read.size() + 128 * 1024) << "after " << read.size();
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(text.held_bytes(), 0u);
  EXPECT_EQ(text.read(piece, sizeof piece), 0);
  EXPECT_EQ(console.str(), "");
}

// A text in pieces is read up to the size it was taken with: sealed, its file can neither grow
// nor be cut; unsealed, what it gains is not read and a cut ends the text.
TEST_F(PrecompilerTest, TextInPiecesReadsNoMoreThanItWasTaken) {
  const std::string bytes("one\0two", 7);
  const struct {
    unsigned int flags;
    int cut_to;  // -1: not cut
    std::string want;
  } cases[] = {{MFD_CLOEXEC | MFD_ALLOW_SEALING, 3, bytes}, {MFD_CLOEXEC, -1, bytes}, {MFD_CLOEXEC, 3, "one"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    SCOPED_TRACE(c.cut_to);
    const int memory = ::memfd_create("test", c.flags);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::write(memory, bytes.data(), bytes.size()), 7);
    PREPROCESSED_TEXT text(true);
    ASSERT_TRUE(text.take_memory_file(memory));
    ASSERT_TRUE(text.held_in_pieces());
    const bool sealed = (c.flags & MFD_ALLOW_SEALING) != 0;
    EXPECT_EQ(::write(memory, "more", 4) == 4, !sealed);
    if (c.cut_to >= 0) {
      EXPECT_EQ(::ftruncate(memory, c.cut_to) == 0, !sealed);
    }
    ::close(memory);  // the text keeps its own descriptor
    EXPECT_EQ(read_pieces(text, 2), c.want);
  }
}

TEST_F(PrecompilerTest, FileToFile) {
  const std::string source = test_file_path("facts.vl");
  const std::string output = test_file_path("facts.out");
  write_file(source, "#if LANGUAGE == 2\nOBJET o;\n#endif\n");
  EXPECT_TRUE(precompile_file(&reporter, source.c_str(), output.c_str(), PRECOMP_OPTIONS().define("LANGUAGE", "2")));
  EXPECT_NE(read_file(output).find("OBJET o;"), std::string::npos);

  // Into the source itself, without line markers.
  EXPECT_TRUE(precompile_file(&reporter, source.c_str(), source.c_str(),
                              PRECOMP_OPTIONS().add_flag("-P").define("LANGUAGE", "2")));
  EXPECT_EQ(read_file(source).find('#'), std::string::npos);
  EXPECT_NE(read_file(source).find("OBJET o;"), std::string::npos);
  EXPECT_EQ(console.str(), "");

  // A missing source fails silently; a rejected one names its diagnostics.
  EXPECT_FALSE(precompile_file(&reporter, test_file_path("none.vl").c_str(), output.c_str(), PRECOMP_OPTIONS()));
  EXPECT_EQ(console.str(), "");
  write_file(source, "#include \"vrlp_missing_include.h\"\n");
  write_file(output, "kept");
  EXPECT_FALSE(precompile_file(&reporter, source.c_str(), output.c_str(), PRECOMP_OPTIONS()));
  EXPECT_EQ(read_file(output), "kept");
  EXPECT_NE(reported_diagnostics().find("vrlp_missing_include.h"), std::string::npos) << console.str();
}

}  // namespace
