// vrlp_files_test.cpp: the files the built processor writes are whole or not at all. Links
// planted at the names it chooses are never written or read through; every writer and request
// that fails to write (a full device, a size limit) says so, reports no success and leaves the
// earlier file as it was; a request file it may not write is not taken; folder parameters that
// cannot serve are refused at start; request and result folders may lie on two file systems.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

namespace {

const std::string SESSION = std::string(VRL_TEST_DATA) + "/session";

bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Waits up to 20 seconds for `done`.
bool wait_until(const std::function<bool()>& done) {
  for (int k = 0; k < 400; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/// The names in `folder`.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class VrlpFiles : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const { return folder.file(name); }
  void write(const std::string& name, const std::string& text) const { write_whole(file(name), text); }
  std::string read(const std::string& name) const { return read_whole(file(name)); }
  void copy_session(const char* name) const {
    std::filesystem::copy_file(SESSION + "/" + name, file(name));
  }
  /// A request put in place whole, as a front end does.
  void put_request(const std::string& name, const std::string& text) const {
    write(name + ".new", text);
    std::filesystem::rename(file(name + ".new"), file(name));
  }
  /// The parameter file of a server with its request, result and log folders (created).
  void parameters(const std::string& requests, const std::string& results, const std::string& log = "") const {
    for (const std::string& made : {requests, results, log})
      if (!made.empty()) std::filesystem::create_directories(made);
    write("parameters.xml", "<INIT_PARAMETERS><DIR_REQUEST>" + requests + "</DIR_REQUEST><DIR_RESULT>" + results +
                                "</DIR_RESULT>" + (log.empty() ? "" : "<DIR_LOG>" + log + "</DIR_LOG>") +
                                "<TEMPO>20</TEMPO><LANGUAGE>en</LANGUAGE></INIT_PARAMETERS>");
  }
  /// Runs vrlp as a server on "parameters.xml" while `drive` acts on its folders; `drive`
  /// ends it with a STOP_PROCESS request.
  VRLP_RUN serve(const std::function<void()>& drive) {
    VRLP_RUN run;
    std::thread server([&] { run = run_vrlp(folder.path(), {"-lang", "en", "-config", "parameters.xml"}); });
    drive();
    server.join();
    return run;
  }

  SCRATCH_DIR folder{"vrlp_files"};
};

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
                                    "\" can't be written: Too many levels of symbolic links; it is no longer kept\n"))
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
    {"answer file", {"-testxml", "q.xml", "-answer", "/dev/full"}, "<STATUS/>", 0},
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

// An answer that cannot be written is said; the request taken is never published in its place.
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
  EXPECT_EQ(names_in(file("res")), std::set<std::string>{});
  EXPECT_EQ(names_in(file("req")), std::set<std::string>{});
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

}  // namespace
