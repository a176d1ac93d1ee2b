// vrlp_files_test.cpp: the files the built processor writes are whole or not at all. Links
// planted at the names it chooses are never written or read through, nor are other names of a
// file or FIFOs; every writer and request that fails to write (a full device, a size limit, a
// full standard output) says so, reports no success and leaves the earlier file as it was; what
// the user names is written as what it is (a device, a FIFO, a private file); what a killed run
// left is removed, and only that; a request file it may not write is not taken; folder parameters that cannot
// serve are refused at start; request and result folders may lie on two file systems.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../test_names.h"
#include "file_limits.h"
#include "scratch_dir.h"
#include "vrlp_run.h"
#include "vrlp_server_folders.h"

namespace {

const std::string SESSION = std::string(VRL_TEST_DATA) + "/session";
const std::string SAMPLES = std::string(VRL_TEST_DATA) + "/../../resources/samples/en";
const std::string STANDIN = std::string(VRL_BIN_DIR) + "/tree_generator_standin";

class VrlpFiles : public VRLP_SERVER_FOLDERS {
 protected:
  /// The sample study, its knowledge base and fact base, with its fault-tree parameters and
  /// macro file, in the folder; the requests that draw its fault tree into `output`.
  void copy_sample_study() const {
    for (const std::string& from : {SAMPLES + "/power_supply.vl", SAMPLES + "/study/power_supply_facts.vl",
                                    SAMPLES + "/study/power_supply_tree.xml", SAMPLES + "/study/power_supply_models.vl"})
      std::filesystem::copy_file(from, file(std::filesystem::path(from).filename()));
  }
  static std::string tree_requests(const std::string& output) {
    return "<RUN_TREATMENT><TREATMENT>GENERATE_TREE</TREATMENT><FILE>" + output +
           "</FILE><FILE_TREE_OPTIONS>power_supply_tree.xml</FILE_TREE_OPTIONS>"
           "<FILE_MACRO>./power_supply_models.vl</FILE_MACRO></RUN_TREATMENT>";
  }
  /// Answers `requests` after the sample study's loading, in batch, the work folder under the
  /// test's folder (one file system with the outputs), the fault trees drawn by the stand-in.
  VRLP_RUN run_on_sample(const std::string& requests) const {
    write("q.xml", "<REQUESTS><LOAD_BDC_VL><FILE_VL>power_supply.vl</FILE_VL></LOAD_BDC_VL>"
                   "<LOAD_BDF_VL FILE=\"power_supply_facts.vl\"/>" + requests + "</REQUESTS>");
    std::filesystem::create_directories(file("tmp"));
    return run_vrlp(folder.path(), {"-lang", "en", "-testxml", "q.xml"},
                    {{"TMPDIR", file("tmp")}, {"VARLAN_TREE_GENERATOR", STANDIN}});
  }
  static mode_t mode_of(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
  }
};

/// A file holding `text` in `folder`, named as the processor names the new file of a write to
/// `target` that a killed run left unfinished ("<target>.vrlp<its own inode number>.x1y2z3").
std::string unfinished_write(const std::string& folder, const std::string& target, const std::string& text) {
  write_whole(folder + "/unfinished", text);
  struct stat info {};
  stat((folder + "/unfinished").c_str(), &info);
  const std::string name = target + ".vrlp" + std::to_string(info.st_ino) + ".x1y2z3";
  std::filesystem::rename(folder + "/unfinished", folder + "/" + name);
  return name;
}

// Links planted at the names the processor chooses: request, taken request, answer, debug copy
// and log. None is written or read through; the file they lead to stays as it was.
TEST_F(VrlpFiles, LinksAtTheNamesTheProcessorChoosesAreNeverFollowed) {
  write("precious.txt", "PRECIOUS");
  const std::string precious = file("precious.txt");
  parameters(file("req"), file("res"), file("log"));
  ASSERT_EQ(symlink(precious.c_str(), file("req/request.xml").c_str()), 0);
  ASSERT_EQ(symlink(precious.c_str(), file("res/temp_st.txt").c_str()), 0);
  ASSERT_EQ(symlink(precious.c_str(), file("log/process.log").c_str()), 0);
  VRLP_RUN run = serve([&] {
    EXPECT_TRUE(wait_until([&] { return !exists(file("req/request.xml")); }));
    put_request("req/request.xml", "<REQUESTS><STATUS/></REQUESTS>");
    EXPECT_TRUE(wait_until([&] { return exists(file("res/result.xml")); }));
    std::filesystem::remove(file("res/result.xml"));
    symlink(precious.c_str(), file("res/result.xml").c_str());
    put_request("req/request.xml", "<REQUESTS><STATUS/><STOP_PROCESS/></REQUESTS>");
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read("precious.txt"), "PRECIOUS");
  EXPECT_TRUE(contains(run.err, "The requests file \"" + file("req/request.xml") +
                                    "\" is a symbolic link: it is refused and removed\n"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "The log \"" + file("log/process.log") +
                                    "\" is a link or no regular file with a single name: it is not kept\n"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "The file \"result.xml\" can't be written: Too many levels of symbolic links\n"))
      << run.err;
  EXPECT_EQ(names_in(file("res")), std::set<std::string>{"result.xml"});
  EXPECT_EQ(names_in(file("req")), std::set<std::string>{});

  // Batch: the taken-request name is not used at all, a debug-copy link is refused.
  const std::string batch = file("batch");
  std::filesystem::create_directory(batch);
  write("batch/q.xml", "<REQUESTS><STATUS DEBUG=\"5\"/></REQUESTS>");
  for (const char* name : {"temp_st.txt", "result0.xml"})
    ASSERT_EQ(symlink(precious.c_str(), (batch + "/" + name).c_str()), 0);
  run = run_vrlp(batch, {"-lang", "en", "-testxml", "q.xml"});
  EXPECT_EQ(read("precious.txt"), "PRECIOUS");
  EXPECT_TRUE(contains(run.err, "The file \"result0.xml\" can't be written: Too many levels of symbolic links\n"))
      << run.err;
  EXPECT_TRUE(contains(read("batch/result.xml"), "<ANSWERS>"));
  EXPECT_EQ(names_in(batch), (std::set<std::string>{"q.xml", "result.xml", "result0.xml", "temp_st.txt"}));
}

// Every writer and request that writes a file, to a full device: the failure is said, no
// success is, and the batch's exit code says so.
struct FULL_CASE {
  const char* name;
  std::vector<std::string> args;  ///< After "-lang en"; "q.xml" holds `requests` when given.
  const char* requests;           ///< Requests after loading plant.vl and site.vl, or null.
  int exit_code;
};
void PrintTo(const FULL_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpFullDevice : public VrlpFiles, public ::testing::WithParamInterface<FULL_CASE> {};

TEST_P(VrlpFullDevice, WriteFailureSaidAndNoSuccess) {
  const FULL_CASE& c = GetParam();
  copy_session("plant.vl");
  copy_session("site.vl");
  if (c.requests)
    write("q.xml", std::string("<REQUESTS><LOAD_BDC_VL><FILE_VL>plant.vl</FILE_VL></LOAD_BDC_VL>"
                               "<LOAD_BDF_VL FILE=\"site.vl\"/>") +
                       c.requests + "</REQUESTS>");
  std::vector<std::string> args{"-lang", "en"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const VRLP_RUN run = run_vrlp(folder.path(), args);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  // The answer of the writing request, the last one; all that was said for the options.
  std::string said = run.out + run.err;
  if (c.requests && said.rfind("<ANSWER>") != std::string::npos) said = said.substr(said.rfind("<ANSWER>"));
  EXPECT_TRUE(contains(said, "/dev/full") && contains(said, "can't be written: No space left on device")) << said;
  EXPECT_FALSE(contains(said, "successfully generated")) << said;
  EXPECT_FALSE(contains(said, "successfully instanciated")) << said;
  EXPECT_FALSE(contains(said, "Succes")) << said;
}

const FULL_CASE FULL_CASES[] = {
    {"WRITE_BDC", {"-testxml", "q.xml", "-answer", "_"}, "<WRITE_BDC><FILE>/dev/full</FILE></WRITE_BDC>", 0},
    {"WRITE_BDC_VL", {"-testxml", "q.xml", "-answer", "_"}, "<WRITE_BDC_VL><FILE>/dev/full</FILE></WRITE_BDC_VL>", 0},
    {"WRITE_BDF", {"-testxml", "q.xml", "-answer", "_"}, "<WRITE_BDF><FILE>/dev/full</FILE></WRITE_BDF>", 0},
    {"WRITE_BDF_VL", {"-testxml", "q.xml", "-answer", "_"}, "<WRITE_BDF_VL><FILE>/dev/full</FILE></WRITE_BDF_VL>", 0},
    {"GENERER_VRL0",
     {"-testxml", "q.xml", "-answer", "_"},
     "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>/dev/full</FILE></RUN_TREATMENT>",
     0},
    {"GENERER_BDF",
     {"-testxml", "q.xml", "-answer", "_"},
     "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>/dev/full</FILE></RUN_TREATMENT>",
     0},
    {"PRINT_VRL0_MODEL",
     {"-testxml", "q.xml", "-answer", "_"},
     "<START_MODE><MODE>SIMU</MODE></START_MODE><PRINT_VRL0_MODEL><OBJECT>/dev/full</OBJECT></PRINT_VRL0_MODEL>",
     0},
    {"answer file", {"-testxml", "q.xml", "-answer", "/dev/full"}, "<STATUS/>", 2},
    {"printing", {"-wX", "/dev/full", "plant.vl"}, nullptr, 2},
    {"instantiation", {"plant.vl", "-bdf", "site.vl", "-WI", "/dev/full"}, nullptr, 2},
};
INSTANTIATE_TEST_SUITE_P(Writers, VrlpFullDevice, ::testing::ValuesIn(FULL_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

// A write that fails on a regular file (past a size limit) leaves the earlier file as it was,
// and no other file beside it.
TEST_F(VrlpFiles, FailedWritesLeaveTheEarlierFiles) {
  // A knowledge base and a study large enough that what is written of them passes the limit,
  // while the answers stay below it.
  std::string kb = read_whole(SESSION + "/plant.vl");
  for (int k = 0; k < 400; ++k)
    kb += "CLASS Extra" + std::to_string(k) + " ;\n  ATTRIBUTE\n    a DOMAIN REAL DEFAULT 1.0 ;\n";
  write("kb.vl", kb);
  std::string study;
  for (int k = 0; k < 1000; ++k) study += "OBJECT p" + std::to_string(k) + " IS_A Pump ;\n";
  write("bdf.vl", study);
  // The preprocessor writes what it reads in full: the limit is for the processor's own files.
  // Only the soft limit is lowered, so any user may raise it back up to the hard one.
  write("cpp.sh", "#!/bin/sh\nulimit -S -f \"$(ulimit -H -f)\" || exit 1\nexec cpp \"$@\"\n");
  ASSERT_EQ(chmod(file("cpp.sh").c_str(), 0700), 0);
  const VRLP_ENVIRONMENT unlimited_preprocessor{{"VARLAN_CPP", file("cpp.sh")}};
  const char* const OUTPUTS[] = {"written_kb.xml", "kb_out.vl", "bdf.xml", "bdf_out.vl", "o0.vl", "modified.vl", "inst.vl"};
  for (const char* output : OUTPUTS) write(output, "OLD");
  write("q.xml",
        "<REQUESTS><LOAD_BDC_VL><FILE_VL>kb.vl</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"bdf.vl\"/>"
        "<WRITE_BDC><FILE>written_kb.xml</FILE></WRITE_BDC><WRITE_BDC_VL><FILE>kb_out.vl</FILE></WRITE_BDC_VL>"
        "<WRITE_BDF><FILE>bdf.xml</FILE></WRITE_BDF><WRITE_BDF_VL><FILE>bdf_out.vl</FILE></WRITE_BDF_VL>"
        "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>o0.vl</FILE></RUN_TREATMENT>"
        "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>modified.vl</FILE></RUN_TREATMENT></REQUESTS>");
  const std::set<std::string> before = names_in(folder.path());
  VRLP_RUN answers, batch;
  {
    FILE_SIZE_LIMIT limit(16000);
    answers = run_vrlp(folder.path(), {"-lang", "en", "-testxml", "q.xml", "-answer", "_"}, unlimited_preprocessor);
    batch = run_vrlp(folder.path(), {"-lang", "en", "-we3", "kb.vl", "-bdf", "bdf.vl", "-WI", "inst.vl"},
                     unlimited_preprocessor);
  }
  for (const char* output : OUTPUTS) EXPECT_EQ(read(output), "OLD") << output;
  EXPECT_EQ(names_in(folder.path()), before);
  for (const char* output : {"written_kb.xml", "kb_out.vl", "bdf.xml", "bdf_out.vl", "o0.vl", "modified.vl"})
    EXPECT_TRUE(contains(answers.out, "The file " + std::string(output) + " can't be written: File too large."))
        << output << "\n" << answers.out;
  EXPECT_FALSE(contains(answers.out, "successfully generated")) << answers.out;
  EXPECT_FALSE(contains(answers.out, "successfully instanciated")) << answers.out;
  EXPECT_EQ(batch.exit_code, 2);
  EXPECT_TRUE(contains(batch.err, "The file inst.vl can't be written: File too large.")) << batch.err;
}

// A failed instantiation ("-WI") makes no output file and keeps an earlier one.
TEST_F(VrlpFiles, FailedInstantiationMakesNoFile) {
  copy_session("plant.vl");
  write("bdf.vl", "OBJECT p1 IS_A NoSuchClass ;\n");
  VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "plant.vl", "-bdf", "bdf.vl", "-WI", "new.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(exists(file("new.vl")));
  write("old.vl", "OLD");
  run = run_vrlp(folder.path(), {"-lang", "en", "plant.vl", "-bdf", "bdf.vl", "-WI", "old.vl"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(read("old.vl"), "OLD");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"bdf.vl", "old.vl", "plant.vl"}));
}

// An answer too big to be written is said, and the front end gets an answer that says so in
// its place; the request taken is never published as its answer, and nothing else is left.
TEST_F(VrlpFiles, AnUnwrittenAnswerIsNeverTheRequest) {
  parameters(file("req"), file("res"));
  std::string requests = "<REQUESTS>";
  for (int k = 0; k < 200; ++k) requests += "<STATUS/>";
  requests += "<STOP_PROCESS/></REQUESTS>";
  VRLP_RUN run;
  {
    FILE_SIZE_LIMIT limit(8000);
    run = serve([&] { put_request("req/request.xml", requests); });
  }
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, "The file \"result.xml\" can't be written: File too large\n")) << run.err;
  EXPECT_TRUE(contains(read("res/result.xml"), "The answer could not be written: File too large; the requests were "
                                               "run, their answers are lost"))
      << read("res/result.xml");
  EXPECT_FALSE(contains(read("res/result.xml"), "STOP_PROCESS"));
  EXPECT_EQ(names_in(file("res")), std::set<std::string>{"result.xml"});
  EXPECT_EQ(names_in(file("req")), std::set<std::string>{});
}

// A named answer file is replaced whole, never removed first: under a file-size limit the
// earlier answer stays.
TEST_F(VrlpFiles, ANamedAnswerFileIsReplacedNeverRemovedFirst) {
  std::string requests = "<REQUESTS>";
  for (int k = 0; k < 60; ++k) requests += "<STATUS/>";
  write("q.xml", requests + "</REQUESTS>");
  write("answer.xml", "previous answer");
  VRLP_RUN run;
  {
    FILE_SIZE_LIMIT limit(4096);
    run = run_vrlp(folder.path(), {"-lang", "en", "-testxml", "q.xml", "-answer", "answer.xml"});
  }
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.err, "The file \"answer.xml\" can't be written: File too large\n")) << run.err;
  EXPECT_FALSE(contains(run.out + run.err, "deleted")) << run.out;
  EXPECT_EQ(read("answer.xml"), "previous answer");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"answer.xml", "q.xml"}));
}

// What a request names is the front end's: a request file that is a FIFO or a folder is passed
// over, said once while it is there, and serving goes on; SUPPRESSION removes the files a load
// named, never a folder.
TEST_F(VrlpFiles, OddRequestFilesArePassedOverAndSuppressionRemovesFilesOnly) {
  parameters(file("req"), file("res"));
  write("named.txt", "named");
  std::filesystem::create_directory(file("description"));
  std::string answer;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(file("req/vrlp.lock")); }));
    ASSERT_EQ(mkfifo(file("req/request.xml").c_str(), 0600), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::filesystem::remove(file("req/request.xml"));
    std::filesystem::create_directory(file("req/request.xml"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::filesystem::remove(file("req/request.xml"));
    put_request("req/request.xml", "<REQUESTS><LOAD_BDC_VL><SUPPRESSION>VRAI</SUPPRESSION><FILE_VL>" +
                                       file("named.txt") + "</FILE_VL><FILE>" + file("description") +
                                       "</FILE></LOAD_BDC_VL></REQUESTS>");
    EXPECT_TRUE(wait_until([&] { return exists(file("res/result.xml")); }));
    answer = read("res/result.xml");
    std::filesystem::remove(file("res/result.xml"));
    put_request("req/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string passed_over = "The requests file \"" + file("req/request.xml") + "\" is no regular file: it is not taken\n";
  std::size_t said = 0;
  for (std::size_t at = run.err.find(passed_over); at != std::string::npos; at = run.err.find(passed_over, at + 1)) ++said;
  EXPECT_EQ(said, 2u) << run.err;
  EXPECT_TRUE(contains(answer, "named.txt' has not a .vl extension")) << answer;
  EXPECT_FALSE(exists(file("named.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(file("description")));
  EXPECT_TRUE(contains(read("res/result.xml"), "End of process.exe"));
}

// A request file the process may not write is left where it is until it may.
TEST_F(VrlpFiles, ARequestFileThatCannotBeWrittenIsNotTaken) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root, which may write any file: run the tests as a user to see this";
  parameters(file("req"), file("res"));
  put_request("req/request.xml", "<REQUESTS><STATUS/><STOP_PROCESS/></REQUESTS>");
  ASSERT_EQ(chmod(file("req/request.xml").c_str(), 0444), 0);
  const VRLP_RUN run = serve([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(exists(file("req/request.xml")));
    EXPECT_FALSE(exists(file("res/result.xml")));
    chmod(file("req/request.xml").c_str(), 0644);
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, "The requests file \"" + file("req/request.xml") +
                                    "\" can't be read and written: it is not taken\n"))
      << run.err;
  EXPECT_TRUE(contains(read("res/result.xml"), "End of process.exe"));
}

// Folder parameters that cannot serve: refused at start, nothing served.
struct FOLDER_CASE {
  const char* name;
  const char* parameter;
  std::function<std::string(const SCRATCH_DIR&)> make;  ///< Makes the folder's path.
  const char* reason;
  bool as_user_only;  ///< Root may write anywhere.
};
void PrintTo(const FOLDER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpFolders : public VrlpFiles, public ::testing::WithParamInterface<FOLDER_CASE> {};

TEST_P(VrlpFolders, RefusedAtStart) {
  const FOLDER_CASE& c = GetParam();
  if (c.as_user_only && geteuid() == 0) GTEST_SKIP() << "run as root, which may write in any folder";
  const std::string path = c.make(folder);
  write("parameters.xml", std::string("<INIT_PARAMETERS><") + c.parameter + ">" + path + "</" + c.parameter +
                              "></INIT_PARAMETERS>");
  write("request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "-config", "parameters.xml"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(contains(run.err, std::string("The folder ") + c.parameter + " \"" + path + "\" can't be used: " +
                                    c.reason + "\n"))
      << run.err;
  EXPECT_TRUE(exists(file("request.xml")));
  EXPECT_FALSE(exists(file("result.xml")));
}

const FOLDER_CASE FOLDER_CASES[] = {
    {"missing request folder", "DIR_REQUEST", [](const SCRATCH_DIR& d) { return d.file("missing"); },
     "No such file or directory", false},
    {"result folder that is a file", "DIR_RESULT",
     [](const SCRATCH_DIR& d) {
       write_whole(d.file("plain"), "");
       return d.file("plain");
     },
     "Not a directory", false},
    {"request folder too long", "DIR_REQUEST",
     [](const SCRATCH_DIR& d) {
       std::string path = d.path();
       while (path.size() < 300) path += "/" + std::string(50, 'd');
       std::filesystem::create_directories(path);
       return path;
     },
     "File name too long", false},
    {"log folder not writable", "DIR_LOG",
     [](const SCRATCH_DIR& d) {
       std::filesystem::create_directory(d.file("locked"));
       chmod(d.file("locked").c_str(), 0500);
       return d.file("locked");
     },
     "Permission denied", true},
};
INSTANTIATE_TEST_SUITE_P(Parameters, VrlpFolders, ::testing::ValuesIn(FOLDER_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

// Request and result folders on two file systems: the request is moved by a copy.
TEST_F(VrlpFiles, RequestAndResultFoldersOnTwoFileSystems) {
  const std::string elsewhere = other_file_system(folder.path());
  if (elsewhere.empty()) GTEST_SKIP() << "no second file system beside the temporary folder";
  std::string requests = elsewhere + "/vrlp_files.XXXXXX";
  ASSERT_NE(mkdtemp(requests.data()), nullptr);
  parameters(requests, file("res"));
  const VRLP_RUN run = serve([&] {
    write_whole(requests + "/request.new", "<REQUESTS><STATUS/><STOP_PROCESS/></REQUESTS>");
    std::filesystem::rename(requests + "/request.new", requests + "/request.xml");
  });
  const std::set<std::string> left = names_in(requests);
  std::filesystem::remove_all(requests);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(left, std::set<std::string>{});
  EXPECT_TRUE(contains(read("res/result.xml"), "End of process.exe"));
  EXPECT_EQ(names_in(file("res")), std::set<std::string>{"result.xml"});
}

// What the user names is written as what it is: a fault tree drawn into a FIFO reaches its
// reader and the FIFO stays one; a private output stays private, however the work folder lies.
TEST_F(VrlpFiles, TheFaultTreeIsWrittenIntoWhatTheUserNamed) {
  copy_sample_study();
  write("tree.txt", "old");
  write("o.vl", "old");
  ASSERT_EQ(chmod(file("tree.txt").c_str(), 0600), 0);
  ASSERT_EQ(chmod(file("o.vl").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(file("tree.fifo").c_str(), 0644), 0);
  std::string through_fifo;
  std::thread reader([&] { through_fifo = read("tree.fifo"); });
  const VRLP_RUN run = run_on_sample(tree_requests("tree.txt") + tree_requests("tree.fifo") +
                                     "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>o.vl</FILE></RUN_TREATMENT>");
  reader.join();
  const std::string answers = read("result.xml");
  std::size_t generated = 0;
  for (std::size_t at = answers.find("Fault tree successfully generated"); at != std::string::npos;
       at = answers.find("Fault tree successfully generated", at + 1))
    ++generated;
  EXPECT_EQ(generated, 2u) << answers;
  EXPECT_TRUE(contains(read("tree.txt"), "model bytes")) << read("tree.txt");
  EXPECT_TRUE(contains(through_fifo, "model bytes")) << through_fifo;
  EXPECT_TRUE(S_ISFIFO(mode_of(file("tree.fifo"))));
  EXPECT_EQ(mode_of(file("tree.txt")) & 0777, 0600u);
  EXPECT_EQ(mode_of(file("o.vl")) & 0777, 0600u);
  EXPECT_EQ(names_in(file("tmp")), std::set<std::string>{});
}

// A device given as the fault tree's output is written in place and stays a device. Making a
// device node takes root's rights.
TEST_F(VrlpFiles, AFaultTreeDrawnIntoADeviceLeavesTheDevice) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  copy_sample_study();
  ASSERT_EQ(mknod(file("nulldev").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);  // what /dev/null is
  const VRLP_RUN run = run_on_sample(tree_requests("nulldev"));
  EXPECT_TRUE(contains(read("result.xml"), "Fault tree successfully generated")) << read("result.xml");
  EXPECT_TRUE(S_ISCHR(mode_of(file("nulldev"))));
}

// The log, a name the processor chooses, is written only when it is a regular file with that
// one name: another name of a file is never truncated (batch) nor appended to (server), and a
// FIFO there never holds the processor up. Each is said, and the requests are answered.
TEST_F(VrlpFiles, TheLogIsOnlyARegularFileOfItsOwn) {
  parameters(file("req"), file("res"), file("log"));
  write("q.xml", "<REQUESTS><STATUS/></REQUESTS>");
  const std::string refused = "The log \"" + file("log/process.log") +
                              "\" is a link or no regular file with a single name: it is not kept\n";
  write("precious.txt", "PRECIOUS LINE 1\nPRECIOUS LINE 2\n");
  ASSERT_EQ(link(file("precious.txt").c_str(), file("log/process.log").c_str()), 0);
  VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "-config", "parameters.xml", "-testxml", file("q.xml")});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, refused)) << run.err;
  EXPECT_TRUE(contains(read("res/result.xml"), "BDC_NOT_LOADED"));
  run = serve([&] { put_request("req/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>"); });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, refused)) << run.err;
  EXPECT_EQ(read("precious.txt"), "PRECIOUS LINE 1\nPRECIOUS LINE 2\n");

  std::filesystem::remove(file("log/process.log"));
  ASSERT_EQ(mkfifo(file("log/process.log").c_str(), 0644), 0);
  run = BUILT_PROGRAM_CHILD("vrlp", folder.path(),
                            {"-lang", "en", "-config", "parameters.xml", "-testxml", file("q.xml")})
            .finish(20);
  EXPECT_EQ(run.exit_code, 0) << "ended after 20 s";
  EXPECT_TRUE(contains(run.err, refused)) << run.err;
  // Nor does it hold a server up before it serves (whose front end took the last answer).
  std::filesystem::remove(file("res/result.xml"));
  const std::unique_ptr<BUILT_PROGRAM_CHILD> server = start_server();
  put_request("req/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  run = server->finish(20);
  EXPECT_EQ(run.exit_code, 0) << "ended after 20 s";
  EXPECT_TRUE(contains(run.err, refused)) << run.err;
  EXPECT_TRUE(contains(read("res/result.xml"), "End of process.exe"));
  EXPECT_TRUE(S_ISFIFO(mode_of(file("log/process.log"))));
}

// A file-size limit that the processor meets does not end it: the write fails with its cause,
// the request says so, the earlier file stays and no other file is left; the requests after
// it are answered.
TEST_F(VrlpFiles, AFileSizeLimitFailsTheWriteNotTheProcessor) {
  copy_session("plant.vl");
  std::string study;
  for (int k = 0; k < 1000; ++k) study += "OBJECT p" + std::to_string(k) + " IS_A Pump ;\n";
  write("bdf.vl", study);
  write("macro.vl", "(* no stage order, no model of its own *)\n");
  write("o.vl", "OLD WHOLE FILE\n");
  std::filesystem::create_directories(file("tmp"));
  // The preprocessor may write what it reads in full; the limit is for the processor's own files.
  write("cpp.sh", "#!/bin/sh\nulimit -S -f \"$(ulimit -H -f)\" || exit 1\nexec cpp \"$@\"\n");
  ASSERT_EQ(chmod(file("cpp.sh").c_str(), 0700), 0);
  write("q.xml",
        "<REQUESTS><LOAD_BDC_VL><FILE_VL>plant.vl</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"bdf.vl\"/>"
        "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>o.vl</FILE></RUN_TREATMENT>"
        "<START_MODE><MODE>SIMU</MODE><FILE_MACRO>./macro.vl</FILE_MACRO></START_MODE><STATUS/></REQUESTS>");
  const std::set<std::string> before = names_in(folder.path());
  VRLP_RUN run;
  {
    FILE_SIZE_LIMIT limit(16000, true);
    run = run_vrlp(folder.path(), {"-lang", "en", "-testxml", "q.xml"},
                   {{"VARLAN_CPP", file("cpp.sh")}, {"TMPDIR", file("tmp")}});
  }
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string answers = read("result.xml");
  EXPECT_TRUE(contains(answers, "The file o.vl can't be written: File too large.")) << answers;
  // The compiled model says the cause too.
  EXPECT_TRUE(contains(answers, "/tmpvrl0.rir can't be written: File too large.")) << answers;
  EXPECT_TRUE(contains(answers, "BDC status : BDC_VERIFIED")) << answers;
  EXPECT_EQ(read("o.vl"), "OLD WHOLE FILE\n");
  std::set<std::string> after = names_in(folder.path());
  after.erase("result.xml");
  EXPECT_EQ(after, before);
  EXPECT_EQ(names_in(file("tmp")), std::set<std::string>{});
}

// Printing and answers to a full standard output are failed writes, said and given the exit code
// of one, as they are to a named file.
struct STANDARD_OUTPUT_CASE {
  const char* name;
  std::vector<std::string> args;  ///< After "-lang en".
};
void PrintTo(const STANDARD_OUTPUT_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpFullStandardOutput : public VrlpFiles, public ::testing::WithParamInterface<STANDARD_OUTPUT_CASE> {};

TEST_P(VrlpFullStandardOutput, IsAFailedWrite) {
  copy_session("plant.vl");
  write("q.xml", "<REQUESTS><STATUS/></REQUESTS>");
  std::vector<std::string> args{"-lang", "en"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const VRLP_RUN run = BUILT_PROGRAM_CHILD("vrlp", folder.path(), args, {}, "/dev/full").finish();
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(contains(run.err, "stdout") && contains(run.err, "can't be written: No space left on device"))
      << run.err;
}

const STANDARD_OUTPUT_CASE STANDARD_OUTPUT_CASES[] = {
    {"XmlKnowledgeBase", {"plant.vl", "-wx"}},
    {"TextKnowledgeBase", {"plant.vl", "-wf"}},
    {"TypeHierarchy", {"plant.vl", "-wh"}},
    {"Answers", {"-testxml", "q.xml", "-answer", "_"}},
};
INSTANTIATE_TEST_SUITE_P(Writers, VrlpFullStandardOutput, ::testing::ValuesIn(STANDARD_OUTPUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// What killed runs left beside an output and in the temporary folder (an unfinished write, a
// work folder they held) is removed by the next run that writes there; what a live process
// holds, wherever it runs, a work folder kept for the user, and the user's files and folders
// named like the processor's stay. The same for a run in a PID namespace of its own.
struct LEFTOVER_CASE {
  const char* name;
  std::vector<std::string> wrapper;  ///< What runs vrlp.
};
void PrintTo(const LEFTOVER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpLeftovers : public VrlpFiles, public ::testing::WithParamInterface<LEFTOVER_CASE> {};

TEST_P(VrlpLeftovers, OnlyWhatAnEndedRunLeftIsRemoved) {
  const LEFTOVER_CASE& c = GetParam();
  if (!c.wrapper.empty() && (geteuid() != 0 || access(c.wrapper[0].c_str(), X_OK) != 0))
    GTEST_SKIP() << "a PID namespace of its own needs root and " << c.wrapper[0];
  copy_session("plant.vl");
  copy_session("site.vl");
  std::filesystem::create_directories(file("tmp"));
  unfinished_write(folder.path(), "o.vl", "half written");
  // Being written by this process, which holds it.
  const std::string live = unfinished_write(folder.path(), "p.vl", "being written");
  const int held = open(file(live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  write("thesis.vrlp31999.draft1", "the user's");
  std::filesystem::create_directories(file("photos.vrlp31999.backup"));
  write("photos.vrlp31999.backup/img1.jpg", "the user's");
  std::filesystem::create_directories(file("tmp/vrlpcpp.AbC123"));
  write("tmp/vrlpcpp.AbC123/vrlp.held", "");
  write("tmp/vrlpcpp.AbC123/cpp.tmp", "half preprocessed");
  std::filesystem::create_directories(file("tmp/vrlp_work.Kept01"));
  write("tmp/vrlp_work.Kept01/tmpvrl0.vl", "kept for the user");
  write("tmp/unrelated.vrlp", "kept");
  const VRLP_RUN run = BUILT_PROGRAM_CHILD("vrlp", folder.path(), {"-lang", "en", "plant.vl", "-bdf", "site.vl", "-WI", "o.vl"},
                                           {{"TMPDIR", file("tmp")}}, "", c.wrapper)
                           .finish();
  close(held);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(read("o.vl"), "p1")) << read("o.vl");
  EXPECT_EQ(names_in(folder.path()), (std::set<std::string>{"o.vl", live, "photos.vrlp31999.backup", "plant.vl",
                                                            "site.vl", "thesis.vrlp31999.draft1", "tmp"}));
  EXPECT_EQ(names_in(file("tmp")), (std::set<std::string>{"unrelated.vrlp", "vrlp_work.Kept01"}));
}

const LEFTOVER_CASE LEFTOVER_CASES[] = {
    {"Here", {}},
    {"InAPidNamespaceOfItsOwn", {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc"}},
};
INSTANTIATE_TEST_SUITE_P(Runs, VrlpLeftovers, ::testing::ValuesIn(LEFTOVER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The work folders of servers ended in a simulation (by SIGTERM, by SIGKILL) are removed by the
// next run that works in the same temporary folder.
TEST_F(VrlpFiles, WorkFoldersOfEndedServersAreRemovedByTheNextRun) {
  copy_sample_study();
  std::filesystem::create_directories(file("tmp"));
  const std::string study = "<REQUESTS><LOAD_BDC_VL><FILE_VL>power_supply.vl</FILE_VL></LOAD_BDC_VL>"
                            "<LOAD_BDF_VL FILE=\"power_supply_facts.vl\"/><START_MODE><MODE>SIMU</MODE>"
                            "<FILE_MACRO>./power_supply_models.vl</FILE_MACRO></START_MODE>";
  std::set<std::string> left;
  for (const int signal : {SIGTERM, SIGKILL}) {
    BUILT_PROGRAM_CHILD server("vrlp", folder.path(), {"-lang", "en"}, {{"TMPDIR", file("tmp")}});
    put_request("request.xml", study + "</REQUESTS>");
    ASSERT_TRUE(wait_until([&] { return exists(file("result.xml")); }));
    EXPECT_TRUE(contains(read("result.xml"), "SIMU mode successfully started")) << read("result.xml");
    std::filesystem::remove(file("result.xml"));
    server.signal(signal);
    server.finish();
    // The one left by the server before went when this one made its own.
    const std::set<std::string> now = names_in(file("tmp"));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(left.count(*now.begin()), 0u);
    left = now;
  }
  write("q.xml", study + "<END_MODE><MODE>SIMU</MODE></END_MODE></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "-testxml", "q.xml"}, {{"TMPDIR", file("tmp")}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(read("result.xml"), "SIMU mode successfully started")) << read("result.xml");
  EXPECT_EQ(names_in(file("tmp")), std::set<std::string>{});
}

}  // namespace
