// program_runner_test.cpp: real child processes (small scripts as stand-ins) through the
// program runner: exit codes, missing programs, time-outs, streams and pipes.
#include "utils/program_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_files.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"

namespace {

// Runs real programs and scripts through the runner and checks what comes back: exit codes,
// captured bytes and the messages written to the fixture's string. Streams are attached before the
// run, as pipes, files or a descriptor of the caller. The last argument of a run is its time limit
// in milliseconds: 0 returns at once and leaves the child running, -1 waits without limit. A
// result of -1 means the program could not be started, and -2 that it was killed at the limit.
std::string script(const char* name) { return std::string(VRL_TEST_DATA) + "/utils/runner/" + name; }

// A reporter writing English text into a string.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() { catalogue.language = 2; }
  // Declared before the reporter, which is given the addresses of both: members are built in this
  // order and destroyed in reverse.
  DISPLAY_CATALOGUE catalogue;
  std::ostringstream console;
  ERROR_MANAGER reporter{&catalogue, nullptr, &console};
};

// True once `pid` is gone or only a zombie waiting for its new parent.
bool process_gone(pid_t pid) {
  // Signal 0 sends nothing and only asks whether the process exists; a failure other than ESRCH,
  // such as a lack of permission, means it is still there.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  // The line starts like "123 (sleep) Z", so the third word is the state. If the process vanishes
  // before the file opens, the state stays empty and the caller's next try sees ESRCH.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  stat >> pid_text >> name >> state;
  return state == "Z";
}

TEST_F(RunnerTest, ExitCodesPassThrough) {
  for (int code : {0, 1, 7, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(run_program(&reporter, script("exit_with.sh").c_str(), PROGRAM_ARGS{std::to_string(code)},
                          nullptr, -1),
              code);
  }
  EXPECT_EQ(console.str(), "");
}

TEST_F(RunnerTest, MissingProgramIsReportedAndGivesMinusOne) {
  EXPECT_EQ(run_program(&reporter, "vrlp_no_such_program", "-x \"a b\"", nullptr, -1), -1);
  EXPECT_EQ(console.str(),
            "While running vrlp_no_such_program\n"
            "Error   : Commande line : \"vrlp_no_such_program\" -x a b\n"
            "System error : No such file or directory\n");
  // The "While running" context must be closed on the failing path too, or later messages would
  // carry it.
  EXPECT_EQ(reporter.context_depth(), 0);
}

TEST_F(RunnerTest, TimeOutKillsTheWholeProcessGroup) {
  const std::string pid_file = test_file_path("pid");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run_program(&reporter, script("linger.sh").c_str(), PROGRAM_ARGS{pid_file}, nullptr, 500), -2);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
  EXPECT_NE(console.str().find("Error   : Waiting too long : process is killed\n"), std::string::npos);

  // The grandchild the script started in the background went with it.
  const pid_t grandchild = std::atoi(read_file(pid_file).c_str());
  // An empty file gives 0, and kill with 0 addresses the caller's own process group, so the loop
  // below would watch the wrong processes.
  ASSERT_GT(grandchild, 0);
  bool gone = false;
  // A killed process stays visible until it has died and been reaped, so this polls for about a
  // second, 100 times 10 ms.
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = process_gone(grandchild);
    if (!gone) ::usleep(10000);
  }
  EXPECT_TRUE(gone);
}

TEST_F(RunnerTest, AttachingAStreamTwiceIsRefused) {
  PROGRAM_RUNNER runner("cat", &reporter);
  EXPECT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  EXPECT_FALSE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  EXPECT_TRUE(runner.attach_stream(test_file_path("err").c_str(), PROGRAM_RUNNER::STREAM_ERROR));
  EXPECT_FALSE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_ERROR));
  EXPECT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_INPUT));
  EXPECT_FALSE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_INPUT));
  // Output and error streams share the "outfile" wording, so the first two lines are the same; the
  // refused input gives the third.
  EXPECT_EQ(console.str(),
            "Error   : outfile already linked\n"
            "Error   : outfile already linked\n"
            "Error   : infile already linked\n");
}

TEST_F(RunnerTest, ArgumentLineReachesTheChildWordByWord) {
  const std::string out = test_file_path("out");
  // No shell reads the line: the $(touch x) text stays two plain words, single quotes are kept as
  // characters, and the empty pair of double quotes becomes an empty argument.
  EXPECT_EQ(run_program(&reporter, script("print_args.sh").c_str(), "a  \"b c\" $(touch x) 'q' \"\"",
                        out.c_str(), -1),
            0);
  EXPECT_EQ(read_file(out), "[a]\n[b c]\n[$(touch]\n[x)]\n['q']\n[]\n");
}

TEST(SplitArgumentLine, Words) {
  struct CASE {
    const char* line;
    PROGRAM_ARGS words;
  };
  // Double quotes group blanks without ending the word, so "a b"c gives the one word a bc. A quote
  // left open runs to the end of the line, and a backslash is an ordinary character.
  const CASE cases[] = {
      {nullptr, {}},
      {"", {}},
      {" \t ", {}},
      {"a b", {"a", "b"}},
      {"\"a b\"c d", {"a bc", "d"}},
      {"-o \"\" x", {"-o", "", "x"}},
      {"\"unclosed quote", {"unclosed quote"}},
      {"back\\slash", {"back\\slash"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "null");
    EXPECT_EQ(split_argument_line(c.line), c.words);
  }
}

TEST_F(RunnerTest, PipesCarryInputAndOutput) {
  PROGRAM_RUNNER runner("cat", &reporter);
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_INPUT));
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  ASSERT_EQ(runner.run(nullptr, PROGRAM_ARGS{}, 0), 0);
  EXPECT_TRUE(runner.is_running());
  EXPECT_TRUE(runner.write_input("hello"));
  // cat ends only at the end of its input, so the pipe must be closed before the unlimited wait,
  // which would otherwise not return.
  EXPECT_TRUE(runner.close_stream(PROGRAM_RUNNER::STREAM_INPUT));
  EXPECT_EQ(runner.wait(-1), 0);
  EXPECT_FALSE(runner.is_running());
  EXPECT_EQ(runner.read_output_text(false), std::string("hello", 6));  // with its NUL byte
  EXPECT_EQ(runner.read_output(true), nullptr);                        // no error pipe
  EXPECT_EQ(console.str(), "");
}

TEST_F(RunnerTest, WaitingDrainsAFullOutputPipe) {
  // A child writing far more than a pipe holds ends while the runner waits for it.
  PROGRAM_RUNNER runner("head", &reporter);
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  // The child blocks once the pipe is full, so a wait that did not read meanwhile would run into
  // the 10 second limit.
  EXPECT_EQ(runner.run(nullptr, PROGRAM_ARGS{"-c", "1000000", "/dev/zero"}, 10000), 0);
  EXPECT_EQ(runner.read_output_text(false).size(), 1000000u);
  EXPECT_EQ(console.str(), "");
}

TEST_F(RunnerTest, TakingOutputGathersAllTheChildWrites) {
  // Started without waiting: the text comes through the pipe in many pieces.
  PROGRAM_RUNNER runner("sh", &reporter);
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  ASSERT_EQ(runner.run(nullptr, PROGRAM_ARGS{"-c", "printf begin; head -c 1000000 /dev/zero; printf end"}, 0),
            0);
  std::string out = "kept:";
  runner.take_output(out);
  // The text is appended to what the string held: "kept:" and "begin" are 5 bytes each, then come
  // the zero bytes and the 3 of "end".
  EXPECT_EQ(out.size(), 5u + 5u + 1000000u + 3u);
  EXPECT_EQ(out.substr(0, 10), "kept:begin");
  EXPECT_EQ(out.substr(out.size() - 4), std::string("\0end", 4));
  EXPECT_EQ(runner.wait(-1), 0);
  EXPECT_EQ(console.str(), "");
}

TEST_F(RunnerTest, TakingOutputStopsOnceTheChildEndsThoughAGrandchildHoldsThePipe) {
  const std::string pid_file = testing::TempDir() + "runner_grandchild.pid";
  PROGRAM_RUNNER runner("sh", &reporter);
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  const auto start = std::chrono::steady_clock::now();
  // The background sleep inherits the output pipe, so end of file would come only after 30
  // seconds. The argument after the script text is its $0, here the file that receives the pid of
  // the sleep.
  ASSERT_EQ(runner.run(nullptr, PROGRAM_ARGS{"-c", "printf said; sleep 30 & echo $! > \"$0\"", pid_file}, 0), 0);
  std::string out;
  runner.take_output(out);
  EXPECT_EQ(out, "said");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(runner.wait(-1), 0);
  std::ifstream pid_text(pid_file);
  pid_t grandchild = 0;
  // The sleep would outlive the test; the check for a positive pid keeps the signal from reaching
  // the test's own process group.
  if (pid_text >> grandchild && grandchild > 0) ::kill(grandchild, SIGKILL);
  std::remove(pid_file.c_str());
}

TEST_F(RunnerTest, ChildWritesIntoTheCallersDescriptorWhichStaysTheCallers) {
  const std::string path = test_file_path("written.txt");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  {
    // The inner block destroys the runner before the descriptor is used again, which shows that
    // the runner does not close it.
    PROGRAM_RUNNER runner("sh", &reporter);
    ASSERT_TRUE(runner.attach_descriptor(fd, PROGRAM_RUNNER::STREAM_OUTPUT));
    EXPECT_FALSE(runner.attach_descriptor(fd, PROGRAM_RUNNER::STREAM_OUTPUT));
    EXPECT_FALSE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
    EXPECT_EQ(runner.run(nullptr, PROGRAM_ARGS{"-c", "printf 'one\\0two'"}, -1), 0);
    EXPECT_EQ(runner.read_output(false), nullptr);  // no output pipe
  }
  char bytes[16] = {};
  // Reads from offset 0 whatever position the child's writes left; 7 is 3 + 1 + 3 bytes, the NUL
  // included.
  EXPECT_EQ(::pread(fd, bytes, sizeof bytes, 0), 7);  // still open after the runner
  EXPECT_EQ(std::string(bytes, 7), std::string("one\0two", 7));
  ::close(fd);
  EXPECT_EQ(console.str(), "Error   : outfile already linked\nError   : outfile already linked\n");
}

TEST_F(RunnerTest, PipeThatIsNotOpenIsReported) {
  PROGRAM_RUNNER runner("cat", &reporter);
  EXPECT_FALSE(runner.write_input("x"));
  EXPECT_EQ(runner.read_output(false), nullptr);
  // Only the write reports: reading a stream that has no pipe gives null without a message.
  EXPECT_EQ(console.str(), "Error   : Pipe is not open\n");
}

TEST_F(RunnerTest, ChildStartsInTheWorkingDirectory) {
  const std::string directory = testing::TempDir();
  PROGRAM_RUNNER runner("pwd", &reporter);
  runner.set_working_directory(directory.c_str());
  ASSERT_TRUE(runner.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
  EXPECT_EQ(runner.run(nullptr, PROGRAM_ARGS{"-P"}, -1), 0);
  char resolved[4096];
  // pwd -P prints the path with symbolic links resolved, so the expected folder is resolved the
  // same way.
  ASSERT_NE(::realpath(directory.c_str(), resolved), nullptr);
  EXPECT_EQ(runner.read_output_text(false), std::string(resolved) + "\n");
}

}  // namespace
