// vrlp_exchange_faults_test.cpp: the file dialogue of the built processor while the calls on its
// exchange files (open, read, write, rename, link, unlink) fail for a moment, as a failing disk or
// a process out of descriptors makes them: every request is answered once with its own answer,
// none is taken for a malformed one, and no copy of an answer is left behind; a polling period
// out of its range is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "vrlp_run.h"
#include "vrlp_server_folders.h"

namespace {

// How many times `part` is in `text`.
int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class VrlpExchangeFaults : public VRLP_SERVER_FOLDERS {
 protected:
  /// The served folder: requests and answers.
  std::string served() const { return file("R"); }
  /// While this file exists, the calls chosen fail.
  std::string flag() const { return file("FAIL"); }
  /// The server, its exchange files' calls `ops` failing with `error` at `rate` while the flag
  /// is up, on the files whose names hold one of `names` (empty: those of the exchange).
  std::unique_ptr<BUILT_PROGRAM_CHILD> start_failing_server(const char* error, const char* ops, double rate,
                                                            const std::string& names = "") const {
    VRLP_ENVIRONMENT environment{{"LD_PRELOAD", std::string(VRL_BIN_DIR) + "/exchange_fault_shim.so"},
                                 {"FAULT_FLAG", flag()},
                                 {"FAULT_ERRNO", error},
                                 {"FAULT_OPS", ops},
                                 {"FAULT_RATE", std::to_string(rate)}};
    if (!names.empty()) environment.emplace_back("FAULT_NAMES", names);
    // A sanitized vrlp takes the stand-ins before its own run-time.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment.emplace_back("ASAN_OPTIONS",
                             std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
    return std::make_unique<BUILT_PROGRAM_CHILD>(
        "vrlp", folder.path(), std::vector<std::string>{"-lang", "en", "-config", "parameters.xml"}, environment);
  }
  void raise_flag() const { write_whole(flag(), ""); }
  void lower_flag() const { std::filesystem::remove(flag()); }
  /// Puts `text` as the next request once the last one is taken.
  bool send(const std::string& text) const {
    if (!wait_until([&] { return !exists(served() + "/request.xml"); })) return false;
    put_request("R/request.xml", text);
    return true;
  }
  /// The answer, taken once there; empty when none comes within `seconds`.
  std::string take_answer(int seconds = 20) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!exists(served() + "/result.xml")) {
      if (std::chrono::steady_clock::now() > end) return std::string();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::filesystem::rename(served() + "/result.xml", file("taken.xml"));
    const std::string answer = read("taken.xml");
    std::filesystem::remove(file("taken.xml"));
    return answer;
  }
  /// Ends the server with STOP_PROCESS, the calls no longer failing.
  VRLP_RUN stop(BUILT_PROGRAM_CHILD& server) const {
    lower_flag();
    send("<REQUESTS><STOP_PROCESS/></REQUESTS>");
    take_answer();
    return server.finish(SERVER_SECONDS);
  }
  /// What is left in the served folder but the server's lock.
  std::set<std::string> left() const {
    std::set<std::string> names = names_in(served());
    names.erase("vrlp.lock");
    return names;
  }
};

// A read or an open of the request just taken that fails for a cause that may pass leaves the
// request taken, read again every period and said once: answered with its own answer once the
// cause has passed, never as a malformed document.
struct READ_FAULT_CASE {
  const char* name;
  const char* error;
  const char* ops;
  const char* said;  ///< The cause the console names.
};
void PrintTo(const READ_FAULT_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpReadFault : public VrlpExchangeFaults, public ::testing::WithParamInterface<READ_FAULT_CASE> {};

TEST_P(VrlpReadFault, LeavesTheRequestTakenUntilItCanBeRead) {
  const READ_FAULT_CASE& c = GetParam();
  parameters(served(), served(), "", 10);
  const auto server = start_failing_server(c.error, c.ops, 1, "temp_st.txt");
  raise_flag();
  ASSERT_TRUE(send("<REQUESTS><REQ_ONE/></REQUESTS>"));
  // Taken, not answered, while it cannot be read.
  EXPECT_EQ(take_answer(1), "");
  EXPECT_TRUE(exists(served() + "/temp_st.txt"));
  lower_flag();
  const std::string first = take_answer();
  ASSERT_TRUE(send("<REQUESTS><REQ_TWO/></REQUESTS>"));
  const std::string second = take_answer();
  const VRLP_RUN run = stop(*server);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered_tag(first), "REQ_ONE") << first;
  EXPECT_FALSE(contains(first, "Error during the loading")) << first;
  EXPECT_EQ(answered_tag(second), "REQ_TWO") << second;
  EXPECT_EQ(count_of(run.err, "The requests file \"" + served() + "/request.xml\" taken can't be read (" + c.said +
                                  "): it is read again every 10 ms\n"),
            1)
      << run.err;
  EXPECT_EQ(left(), std::set<std::string>{});
}

const READ_FAULT_CASE READ_FAULT_CASES[] = {
    {"InputOutputErrorOnRead", "EIO", "r", "Input/output error"},
    {"NoDescriptorLeftOnOpen", "EMFILE", "o", "Too many open files"},
};
INSTANTIATE_TEST_SUITE_P(Causes, VrlpReadFault, ::testing::ValuesIn(READ_FAULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A request document read whole that does not parse is answered as such, and the answer says why.
TEST_F(VrlpExchangeFaults, AMalformedRequestIsAnsweredWithItsCause) {
  parameters(served(), served(), "", 10);
  const auto server = start_server();
  ASSERT_TRUE(send("<REQUESTS><STATUS></REQUESTS>"));
  const std::string answer = take_answer();
  const VRLP_RUN run = stop(*server);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(answer, "Error during the loading of the file '" + served() + "/request.xml'.")) << answer;
  EXPECT_TRUE(contains(answer, "Tags &lt;/STATUS&gt; and &lt;/REQUESTS&gt; doesn't match.")) << answer;
}

// Every call on the exchange's files failing half the time in bursts (as a disk that fails for a
// moment, or a process out of descriptors): 100 requests, each answered exactly once with its own
// answer, and nothing left in the folder but what the front end put there.
class VrlpFaultBursts : public VrlpExchangeFaults, public ::testing::WithParamInterface<const char*> {};

TEST_P(VrlpFaultBursts, AnswerEveryRequestOnceWithItsOwnAnswer) {
  constexpr int REQUESTS = 100;
  parameters(served(), served(), "", 2);
  const auto server = start_failing_server(GetParam(), "orwnu", 0.5);
  std::atomic<bool> done{false};
  std::thread bursts([&] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(5, 40);
    for (bool up = true; !done; up = !up) {
      if (up)
        raise_flag();
      else
        lower_flag();
      std::this_thread::sleep_for(std::chrono::milliseconds(length(random)));
    }
    lower_flag();
  });
  std::vector<std::string> answered, expected;
  for (int k = 0; k < REQUESTS; ++k) {
    const std::string tag = "REQUEST_" + std::to_string(k);
    expected.push_back(tag);
    if (!send("<REQUESTS><" + tag + "/></REQUESTS>")) break;
    answered.push_back(answered_tag(take_answer()));
  }
  done = true;
  bursts.join();
  const VRLP_RUN run = stop(*server);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered, expected);
  EXPECT_FALSE(exists(served() + "/result.xml")) << "no answer given twice";
  EXPECT_EQ(left(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Errors, VrlpFaultBursts, ::testing::Values("EIO", "EMFILE"),
                         [](const auto& info) { return std::string(info.param); });

// Renames and removals of the answer's copies failing for a moment leave no copy behind once
// they pass; copies left by servers whose process is gone are removed when a server starts,
// those of a live process and the user's own files are not.
TEST_F(VrlpExchangeFaults, NoCopyOfAnAnswerIsLeftBehind) {
  parameters(served(), served(), "", 5);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string of_gone = "temp_an.txt.vrlp." + std::to_string(gone) + ".a1b2c3";
  const std::string of_live = "temp_an.txt.vrlp." + std::to_string(getpid()) + ".d4e5f6";
  write("R/" + of_gone, "");
  write("R/" + of_live, "");
  write("R/notes.vrlp.abcdef", "the user's");
  const auto server = start_failing_server("EIO", "nu", 0.5);
  ASSERT_TRUE(wait_until([&] { return !exists(served() + "/" + of_gone); }));
  std::vector<std::string> answered, expected;
  for (int k = 0; k < 20; ++k) {
    // Every other request while the calls fail.
    if (k % 2 == 0)
      raise_flag();
    else
      lower_flag();
    expected.push_back("REQ_" + std::to_string(k));
    ASSERT_TRUE(send("<REQUESTS><" + expected.back() + "/></REQUESTS>"));
    answered.push_back(answered_tag(take_answer()));
  }
  const VRLP_RUN run = stop(*server);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered, expected);
  EXPECT_EQ(left(), (std::set<std::string>{of_live, "notes.vrlp.abcdef"}));
}

// A polling period out of its range (here 5,000 nines) is refused and the period in force kept:
// the server goes on answering, STOP_PROCESS included.
TEST_F(VrlpExchangeFaults, APeriodOutOfRangeIsRefusedAndTheServerGoesOn) {
  parameters(served(), served(), "", 10);
  const auto server = start_server();
  ASSERT_TRUE(send("<REQUESTS><STATUS TEMPO=\"" + std::string(5000, '9') + "\"/></REQUESTS>"));
  const std::string refused = take_answer();
  ASSERT_TRUE(send("<REQUESTS><STATUS/></REQUESTS>"));
  const std::string next = take_answer(2);
  const VRLP_RUN run = stop(*server);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(refused, "Error in Tempo parameter")) << refused;
  EXPECT_TRUE(contains(refused, "TEMPO '" + std::string(40, '9') +
                                    "...': a whole number from 1 to 60000 is expected; the value 10 is kept"))
      << refused;
  EXPECT_TRUE(contains(next, "Mode Status")) << "answered within the period kept";
}

}  // namespace
