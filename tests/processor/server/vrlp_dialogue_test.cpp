// vrlp_dialogue_test.cpp: the file dialogue of the built processor with a front end that does
// what front ends do: keeps two requests in flight, kills and restarts its server, starts a
// second one on the same folders, removes the folders and makes them again. No request is
// lost, none is answered twice over another's answer, and two servers never share folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "vrlp_run.h"
#include "vrlp_server_folders.h"

namespace {

class VrlpDialogue : public VRLP_SERVER_FOLDERS {
 protected:
  /// The request folder, the result folder.
  std::string requests() const { return file("req"); }
  std::string results() const { return file("res"); }
  /// Puts `text` as the next request once the last one is taken; false when it stays untaken.
  bool send(const std::string& text) const {
    if (!wait_until([&] { return !exists(requests() + "/request.xml"); })) return false;
    put_request("req/request.xml", text);
    return true;
  }
  /// Takes the answer once there (renamed away first, so that nothing replaces it meanwhile);
  /// empty when none comes.
  std::string take_answer() const {
    if (!wait_until([&] { return exists(results() + "/result.xml"); })) return std::string();
    std::filesystem::rename(results() + "/result.xml", results() + "/taken.xml");
    const std::string answer = read_whole(results() + "/taken.xml");
    std::filesystem::remove(results() + "/taken.xml");
    return answer;
  }
  /// Runs a server that is to be refused at once; killed when it serves after all.
  VRLP_RUN refused_server() const { return start_server()->finish(20); }
  /// Ends a server with STOP_PROCESS and takes its answer.
  void stop() const {
    send("<REQUESTS><STOP_PROCESS/></REQUESTS>");
    take_answer();
  }
};

// The tag a request carries, read back from its answer: an unknown request tag is named there.
std::string answered_tag(const std::string& answer) {
  const std::string mark = "The xml start tag is unknown : ";
  const std::size_t at = answer.find(mark);
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + mark.size();
  return answer.substr(from, answer.find('.', from) - from);
}

// A front end keeps two requests in flight: it puts the next request as soon as the server has
// taken the last one, and takes each answer when it comes. Every request is answered, in order,
// each answer read before the next replaces it. 1,000 exchanges of requests answered at once,
// the server polling every millisecond: a few seconds.
TEST_F(VrlpDialogue, APipelinedFrontEndLosesNoRequest) {
  constexpr int EXCHANGES = 1000;
  parameters(requests(), results(), "", 1);
  std::vector<std::string> answered;
  const VRLP_RUN run = serve([&] {
    int sent = 0;
    auto last_progress = std::chrono::steady_clock::now();
    while (static_cast<int>(answered.size()) < EXCHANGES &&
           std::chrono::steady_clock::now() - last_progress < std::chrono::seconds(20)) {
      bool moved = false;
      if (sent < EXCHANGES && sent - static_cast<int>(answered.size()) < 2 && !exists(requests() + "/request.xml")) {
        put_request("req/request.xml", "<REQUESTS><REQUEST_" + std::to_string(sent++) + "/></REQUESTS>");
        moved = true;
      }
      if (exists(results() + "/result.xml")) {
        answered.push_back(answered_tag(take_answer()));
        moved = true;
      }
      if (moved)
        last_progress = std::chrono::steady_clock::now();
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(answered.size(), static_cast<std::size_t>(EXCHANGES));
  for (int k = 0; k < EXCHANGES; ++k) ASSERT_EQ(answered[k], "REQUEST_" + std::to_string(k)) << k;
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// A server killed while it answers leaves the request it took; the next server on the folders
// answers it first, saying so, although the killed one left its lock file behind.
TEST_F(VrlpDialogue, ARestartAnswersTheRequestLeftByAKill) {
  copy_session("plant.vl");
  std::string study;
  // Answered in a second or more: the kill comes while it is.
  for (int k = 0; k < 20000; ++k) study += "OBJECT p" + std::to_string(k) + " IS_A Pump ;\n";
  write("bdf.vl", study);
  parameters(requests(), results());
  const std::string long_request =
      "<REQUESTS><LOAD_BDC_VL><FILE_VL>" + file("plant.vl") + "</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"" +
      file("bdf.vl") + "\"/><RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>" + file("o.vl") +
      "</FILE></RUN_TREATMENT><TAKEN_BEFORE_THE_KILL/></REQUESTS>";
  {
    const std::unique_ptr<BUILT_PROGRAM_CHILD> killed = start_server();
    ASSERT_TRUE(send(long_request));
    for (int k = 0; k < 20000 && exists(requests() + "/request.xml"); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    killed->signal(SIGKILL);
    killed->finish();
  }
  ASSERT_FALSE(exists(results() + "/result.xml"));
  ASSERT_FALSE(exists(file("o.vl")));
  ASSERT_TRUE(exists(results() + "/temp_st.txt"));
  ASSERT_TRUE(exists(requests() + "/vrlp.lock"));

  std::string answer;
  const VRLP_RUN run = serve([&] {
    answer = take_answer();
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(run.err, "The requests file \"" + results() + "/temp_st.txt\", taken by a run that ended "
                                    "before answering it, is answered now\n"))
      << run.err;
  EXPECT_EQ(answered_tag(answer), "TAKEN_BEFORE_THE_KILL") << answer;
  EXPECT_TRUE(contains(answer, "Study successfully instanciated")) << answer;
  EXPECT_TRUE(contains(read("o.vl"), "p19999")) << "the order-0 text of the taken request";
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// A second server on folders a live one serves is refused, naming the folder and the process
// that serves it; the one serving goes on, and gives the folders up when it stops.
struct SECOND_SERVER_CASE {
  const char* name;
  const char* requests;  ///< Folders of the second server, below the test's.
  const char* results;
  const char* named;     ///< The folder the refusal names.
};
void PrintTo(const SECOND_SERVER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpSecondServer : public VrlpDialogue, public ::testing::WithParamInterface<SECOND_SERVER_CASE> {};

TEST_P(VrlpSecondServer, IsRefused) {
  const SECOND_SERVER_CASE& c = GetParam();
  parameters(requests(), results());
  const std::unique_ptr<BUILT_PROGRAM_CHILD> first = start_server();
  ASSERT_TRUE(wait_until([&] { return exists(results() + "/vrlp.lock"); }));

  // A request the first server is to answer, there when the second one starts.
  put_request("req/request.xml", "<REQUESTS><STATUS/></REQUESTS>");
  parameters(file(c.requests), file(c.results));
  const VRLP_RUN second = refused_server();
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_TRUE(contains(second.err, "The folder \"" + file(c.named) + "\" is served by another process (" +
                                       std::to_string(first->pid()) + "): this server stops\n"))
      << second.err;

  EXPECT_TRUE(contains(take_answer(), "BDC_NOT_LOADED"));
  stop();
  const VRLP_RUN run = first->finish(SERVER_SECONDS);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(exists(requests() + "/vrlp.lock"));
  EXPECT_FALSE(exists(results() + "/vrlp.lock"));
}

const SECOND_SERVER_CASE SECOND_SERVER_CASES[] = {
    {"SameFolders", "req", "res", "req"},
    {"SameRequestFolder", "req", "other_res", "req"},
    {"SameResultFolder", "other_req", "res", "res"},
};
INSTANTIATE_TEST_SUITE_P(Folders, VrlpSecondServer, ::testing::ValuesIn(SECOND_SERVER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Folders removed and made again while the server waits: requests put there are answered there,
// and the folders are held again, so that no second server starts on them.
TEST_F(VrlpDialogue, FoldersMadeAgainAreServedAndHeld) {
  parameters(requests(), results());
  std::string first, second;
  VRLP_RUN refused;
  const VRLP_RUN run = serve([&] {
    send("<REQUESTS><FIRST/></REQUESTS>");
    first = take_answer();
    for (const std::string& made : {requests(), results()}) {
      std::filesystem::remove_all(made);
      std::filesystem::create_directory(made);
    }
    EXPECT_TRUE(wait_until([&] { return exists(requests() + "/vrlp.lock") && exists(results() + "/vrlp.lock"); }));
    refused = refused_server();
    send("<REQUESTS><SECOND/></REQUESTS>");
    second = take_answer();
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered_tag(first), "FIRST");
  EXPECT_EQ(answered_tag(second), "SECOND");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(contains(refused.err, "is served by another process")) << refused.err;
}

}  // namespace
