// vrlp_dialogue_test.cpp: the file dialogue of the built processor with a front end that does
// what front ends do: keeps two requests in flight, pauses, writes a request in place, kills
// and restarts its server, starts a second one or a batch run on the same folders, removes the
// folders and makes them again, fills the disk. No request is lost, none is answered twice, no
// answer is written over one not taken, and two servers never share folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "file_limits.h"
#include "socket_listener.h"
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
  /// Requests REQUEST_<from> to REQUEST_<to - 1> as a front end with two requests in flight: the
  /// next is put as soon as the server has taken the last one, each answer taken when it comes.
  /// `answered` holds the tags of the answers taken, from REQUEST_0's on: those sent before
  /// this call may still be in flight. Gives up after 20 s without progress.
  void pipeline(int from, int to, std::vector<std::string>& answered) const {
    int sent = from;
    const auto taken = [&] { return static_cast<int>(answered.size()); };
    auto last_progress = std::chrono::steady_clock::now();
    while (taken() < to && std::chrono::steady_clock::now() - last_progress < std::chrono::seconds(20)) {
      bool moved = false;
      if (sent < to && sent - taken() < 2 && !exists(requests() + "/request.xml")) {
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
  }
  /// The tags REQUEST_<from> to REQUEST_<to - 1>.
  static std::vector<std::string> tags(int from, int to) {
    std::vector<std::string> all;
    for (int k = from; k < to; ++k) all.push_back("REQUEST_" + std::to_string(k));
    return all;
  }
};

// A front end keeps two requests in flight: it puts the next request as soon as the server has
// taken the last one, and takes each answer when it comes. Every request is answered, in order,
// each answer read before the next replaces it. 1,000 exchanges of requests answered at once,
// the server polling every millisecond: a few seconds.
TEST_F(VrlpDialogue, APipelinedFrontEndLosesNoRequest) {
  constexpr int EXCHANGES = 1000;
  parameters(requests(), results(), "", 1);
  std::vector<std::string> answered;
  const VRLP_RUN run = serve([&] {
    pipeline(0, EXCHANGES, answered);
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered, tags(0, EXCHANGES));
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// The same front end stopped for longer than any grace (6 s) with both requests in flight,
// before it takes its first answer: it loses none, each answer waiting for the one before it.
TEST_F(VrlpDialogue, AFrontEndPausedBeforeItsFirstAnswerLosesNone) {
  parameters(requests(), results(), "", 10);
  std::vector<std::string> answered;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(send("<REQUESTS><REQUEST_0/></REQUESTS>"));
    ASSERT_TRUE(send("<REQUESTS><REQUEST_1/></REQUESTS>"));
    std::this_thread::sleep_for(std::chrono::seconds(6));
    pipeline(2, 22, answered);
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(answered, tags(0, 22));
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

/// Watches folders for the opening of their lock files "vrlp.lock", in the order they come.
class LOCK_OPENINGS {
 public:
  explicit LOCK_OPENINGS(const std::vector<std::string>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const std::string& folder : folders) watches_.push_back(inotify_add_watch(fd_, folder.c_str(), IN_OPEN));
  }
  ~LOCK_OPENINGS() { close(fd_); }
  LOCK_OPENINGS(const LOCK_OPENINGS&) = delete;
  LOCK_OPENINGS& operator=(const LOCK_OPENINGS&) = delete;
  /// The indexes of the folders whose lock file was opened since the last call, in order.
  std::vector<std::size_t> opened() {
    std::vector<std::size_t> order;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && std::string(event->name) == "vrlp.lock")
          order.push_back(std::find(watches_.begin(), watches_.end(), event->wd) - watches_.begin());
        at += sizeof(inotify_event) + event->len;
      }
    }
    return order;
  }

 private:
  int fd_;
  std::vector<int> watches_;
};

// Of two servers started at once on crossed folders (one's request folder the other's result
// folder), one serves: both take the folders in one order, whatever their parameters, so that
// neither holds a folder the other needs first.
TEST_F(VrlpDialogue, ServersOnCrossedFoldersTakeThemInOneOrder) {
  std::vector<std::vector<std::size_t>> orders;
  for (const bool crossed : {false, true}) {
    parameters(crossed ? results() : requests(), crossed ? requests() : results());
    LOCK_OPENINGS openings({requests(), results()});
    const std::unique_ptr<BUILT_PROGRAM_CHILD> server = start_server();
    // Each lock file is opened once, when it is taken.
    std::vector<std::size_t> order;
    EXPECT_TRUE(wait_until([&] {
      for (const std::size_t opened : openings.opened()) order.push_back(opened);
      return order.size() >= 2;
    }));
    orders.push_back(order);
    server->signal(SIGKILL);
    server->finish();
  }
  EXPECT_EQ(orders[0].size(), 2u);
  EXPECT_EQ(orders[0], orders[1]);
}

// A server refused at a folder another has just taken waits for that one to name itself in the
// lock file: the refusal names it, never "?".
TEST_F(VrlpDialogue, ARefusalNamesTheServerThatHasJustTakenTheFolder) {
  parameters(requests(), results());
  // Taken, not yet named.
  const int lock = open((requests() + "/vrlp.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  LOCK_OPENINGS openings({requests()});
  const std::unique_ptr<BUILT_PROGRAM_CHILD> refused = start_server();
  ASSERT_TRUE(wait_until([&] { return !openings.opened().empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string holder = "4242\n";
  EXPECT_EQ(::write(lock, holder.data(), holder.size()), static_cast<ssize_t>(holder.size()));
  const VRLP_RUN run = refused->finish(20);
  close(lock);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(contains(run.err, "The folder \"" + requests() + "\" is served by another process (4242): this server "
                                    "stops\n"))
      << run.err;
}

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

// A server killed after it published an answer its front end has not taken: the next server on
// the folders leaves that answer where it is, and publishes its own once it is taken.
TEST_F(VrlpDialogue, ARestartKeepsTheAnswerNotTaken) {
  parameters(requests(), results(), "", 10);
  {
    const std::unique_ptr<BUILT_PROGRAM_CHILD> killed = start_server();
    ASSERT_TRUE(send("<REQUESTS><REQ_42/></REQUESTS>"));
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/result.xml") && !exists(results() + "/temp_st.txt"); }));
    killed->signal(SIGKILL);
    killed->finish();
  }
  std::string kept, first, second;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(send("<REQUESTS><REQ_43/></REQUESTS>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kept = answered_tag(read("res/result.xml"));
    first = answered_tag(take_answer());
    second = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(kept, "REQ_42") << "an answer not taken is never replaced";
  EXPECT_EQ(first, "REQ_42");
  EXPECT_EQ(second, "REQ_43");
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// Other runs of vrlp in a served result folder leave the answer its front end has not taken: a
// batch verification and a socket server there touch no answer file.
TEST_F(VrlpDialogue, OtherRunsLeaveTheServedAnswer) {
  copy_session("plant.vl");
  parameters(requests(), results(), "", 10);
  std::string published, after;
  VRLP_RUN batch, socket_server;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(send("<REQUESTS><REQ_7/></REQUESTS>"));
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/result.xml"); }));
    published = read("res/result.xml");
    batch = run_vrlp(results(), {"-lang", "en", "-oem0", "-we3", file("plant.vl")});
    SOCKET_LISTENER front_end;
    BUILT_PROGRAM_CHILD other("vrlp", results(), {"-lang", "en", "-sp", front_end.port_text()});
    if (front_end.accept()) {
      front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>"));
      front_end.receive_message();
    }
    socket_server = other.finish(20);
    after = read("res/result.xml");
    take_answer();
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(batch.exit_code, 0) << batch.err;
  EXPECT_EQ(socket_server.exit_code, 0) << socket_server.err;
  EXPECT_EQ(answered_tag(published), "REQ_7");
  EXPECT_EQ(after, published);
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// A batch run that would write its answers into a served folder (its default answer file in the
// result folder, or one named there from elsewhere) is refused before it runs anything, naming
// the server, as a second server is: the answer the front end has not taken stays the server's.
TEST_F(VrlpDialogue, ABatchRunAnsweringInAServedFolderIsRefused) {
  parameters(requests(), results(), "", 10);
  write("res_mine.xml", "<REQUESTS><LOAD_BDC_VL><SUPPRESSION>VRAI</SUPPRESSION><FILE_VL>" + file("precious.vl") +
                            "</FILE_VL></LOAD_BDC_VL><REQ_BATCH/></REQUESTS>");
  write("precious.vl", "PRECIOUS");
  std::string published, after;
  std::vector<VRLP_RUN> batches;
  const std::unique_ptr<BUILT_PROGRAM_CHILD> server = start_server();
  const std::string serving = std::to_string(server->pid());
  ASSERT_TRUE(send("<REQUESTS><REQ_FRONT_END/></REQUESTS>"));
  ASSERT_TRUE(wait_until([&] { return exists(results() + "/result.xml"); }));
  published = read("res/result.xml");
  std::filesystem::copy_file(file("res_mine.xml"), results() + "/mine.xml");
  batches.push_back(run_vrlp(results(), {"-lang", "en", "-testxml", "mine.xml"}));
  batches.push_back(run_vrlp(folder.path(), {"-lang", "en", "-testxml", "res_mine.xml", "-answer", results() + "/other.xml"}));
  after = read("res/result.xml");
  std::filesystem::remove(results() + "/mine.xml");
  take_answer();
  stop();
  const VRLP_RUN run = server->finish(SERVER_SECONDS);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (const VRLP_RUN& batch : batches) {
    EXPECT_EQ(batch.exit_code, 1) << batch.err;
    EXPECT_TRUE(contains(batch.err, "\" lies in the folder \"" + results() + "\", served by another process (" +
                                        serving + "): this run stops\n"))
        << batch.err;
  }
  EXPECT_EQ(answered_tag(published), "REQ_FRONT_END");
  EXPECT_EQ(after, published);
  EXPECT_EQ(read("precious.vl"), "PRECIOUS");
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// A server killed after it wrote an answer and before it removed the request answered: the next
// server publishes that answer once and does not answer the request again.
TEST_F(VrlpDialogue, AnAnswerLeftByAKillIsPublishedOnceAndItsRequestNotAnsweredAgain) {
  parameters(requests(), results(), "", 10);
  const std::string left = "<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n<ANSWERS><ANSWER>LEFT</ANSWER></ANSWERS>\n";
  write("res/temp_st.txt", "<REQUESTS><REQ_42/></REQUESTS>");
  write("res/temp_an.txt", left);
  std::string first, next;
  const VRLP_RUN run = serve([&] {
    first = take_answer();
    ASSERT_TRUE(send("<REQUESTS><REQ_43/></REQUESTS>"));
    next = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(first, left);
  EXPECT_EQ(next, "REQ_43") << "the request answered before the kill is not answered again";
  EXPECT_TRUE(contains(run.err, "The answer \"" + results() + "/temp_an.txt\", written by a run that ended before "
                                    "publishing it, is published now\n"))
      << run.err;
  EXPECT_EQ(names_in(results()), std::set<std::string>{});

}

// A front end that has gone leaves its last answer untaken: a STOP_PROCESS put by hand still
// stops the server, which leaves that answer and says that its own is not published.
TEST_F(VrlpDialogue, StopProcessStopsAServerWhoseFrontEndHasGone) {
  parameters(requests(), results(), "", 10);
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
    take_answer();
    ASSERT_TRUE(send("<REQUESTS><REQ_2/></REQUESTS>"));
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/result.xml"); }));
    send("<REQUESTS><STOP_PROCESS/></REQUESTS>");
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(contains(run.err, "The answer to STOP_PROCESS is not published: the answer before it, \"result.xml\", "
                                    "has not been taken\n"))
      << run.err;
  EXPECT_EQ(answered_tag(read("res/result.xml")), "REQ_2");
  EXPECT_EQ(names_in(results()), std::set<std::string>{"result.xml"});
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
}

// A front end that writes the request file in place, in two pieces a while apart: the server
// takes it only once it is whole.
TEST_F(VrlpDialogue, ARequestWrittenInPlaceIsTakenWhole) {
  parameters(requests(), results(), "", 10);
  std::string answer;
  bool taken_half = false;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(requests() + "/vrlp.lock"); }));
    const int fd = open((requests() + "/request.xml").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string first = "<REQUESTS><STATUS/>", second = "<REQ_1/></REQUESTS>";
    EXPECT_EQ(::write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    taken_half = !exists(requests() + "/request.xml");
    EXPECT_EQ(::write(fd, second.data(), second.size()), static_cast<ssize_t>(second.size()));
    close(fd);
    answer = take_answer();
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(taken_half);
  EXPECT_TRUE(contains(answer, "BDC_NOT_LOADED")) << answer;
  EXPECT_EQ(answered_tag(answer), "REQ_1") << answer;
}

// Requests run as the server's user: request and result folders that other users may write in
// are not served, at start nor while they are so.
struct OPEN_FOLDER_CASE {
  const char* name;
  const char* folder;  ///< "req" or "res".
  mode_t mode;
};
void PrintTo(const OPEN_FOLDER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpOpenFolder : public VrlpDialogue, public ::testing::WithParamInterface<OPEN_FOLDER_CASE> {};

TEST_P(VrlpOpenFolder, IsNotServed) {
  const OPEN_FOLDER_CASE& c = GetParam();
  parameters(requests(), results(), "", 10);
  const std::string open = file(c.folder);
  const std::string said = "The folder " + std::string(c.folder[2] == 'q' ? "DIR_REQUEST" : "DIR_RESULT") + " \"" +
                           open + "\" may be written by other users";
  ASSERT_EQ(chmod(open.c_str(), c.mode), 0);
  const VRLP_RUN refused = refused_server();
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(contains(refused.err, said)) << refused.err;
  EXPECT_FALSE(exists(results() + "/vrlp.lock"));

  ASSERT_EQ(chmod(open.c_str(), 0700), 0);
  bool taken_while_open = true;
  std::string answer;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
    take_answer();
    chmod(open.c_str(), c.mode);
    put_request("req/request.xml", "<REQUESTS><REQ_2/></REQUESTS>");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    taken_while_open = !exists(requests() + "/request.xml");
    chmod(open.c_str(), 0700);
    answer = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(taken_while_open);
  EXPECT_EQ(answer, "REQ_2");
  EXPECT_TRUE(contains(run.err, said)) << run.err;
}

const OPEN_FOLDER_CASE OPEN_FOLDER_CASES[] = {
    {"RequestsOpenToAll", "req", 01777},
    {"ResultsOpenToTheGroup", "res", 0770},
};
INSTANTIATE_TEST_SUITE_P(Modes, VrlpOpenFolder, ::testing::ValuesIn(OPEN_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A request file another user put (here given to "nobody") is not taken: it is said, and the
// server goes on with its own user's requests.
TEST_F(VrlpDialogue, ARequestOfAnotherUserIsNotTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  parameters(requests(), results(), "", 10);
  bool taken = true;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(requests() + "/vrlp.lock"); }));
    write("req/request.new", "<REQUESTS><LOAD_BDC_VL><SUPPRESSION>VRAI</SUPPRESSION><FILE_VL>" + file("precious.vl") +
                                 "</FILE_VL></LOAD_BDC_VL></REQUESTS>");
    ASSERT_EQ(chown(file("req/request.new").c_str(), 65534, 65534), 0);
    std::filesystem::rename(file("req/request.new"), file("req/request.xml"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    taken = !exists(requests() + "/request.xml");
    std::filesystem::remove(file("req/request.xml"));
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(taken);
  EXPECT_TRUE(contains(run.err, "The requests file \"" + requests() + "/request.xml\" belongs to another user: it is "
                                    "not taken\n"))
      << run.err;
}

// Another user's file at a name of the dialogue (here given to "nobody"; a request left there while
// the folder was open to others, or put by root in a user's folder) is never taken, run, moved or
// removed, whatever its name: it is said and left there. What needs its name (a request taken
// across file systems, the request taken, the answer waiting) waits for it to go; the rest of the
// dialogue goes on.
struct FOREIGN_FILE_CASE {
  const char* name;
  const char* at;     ///< Below the test's folder.
  bool link;          ///< A symbolic link to the file the request would remove, else a request file.
  bool before_start;  ///< Put before the server starts, else while it serves.
  bool other_file_system;  ///< The result folder on a file system of its own.
  bool blocks;        ///< A request put meanwhile waits for it to go.
  const char* said;   ///< What the server says, after the file's path.
};
void PrintTo(const FOREIGN_FILE_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpForeignFile : public VrlpDialogue, public ::testing::WithParamInterface<FOREIGN_FILE_CASE> {};

TEST_P(VrlpForeignFile, IsNeverTakenMovedOrRemoved) {
  const FOREIGN_FILE_CASE& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  std::optional<SMALL_TMPFS> disk;
  if (c.other_file_system) {
    disk.emplace(results(), 256);
    if (!disk->mounted()) GTEST_SKIP() << "mounting a tmpfs failed";
  }
  parameters(requests(), results(), "", 10);
  write("precious.vl", "PRECIOUS");
  const std::string at = file(c.at);
  const auto put = [&] {
    if (c.link)
      std::filesystem::create_symlink(file("precious.vl"), at + ".new");
    else
      write(std::string(c.at) + ".new", "<REQUESTS><LOAD_BDC_VL><SUPPRESSION>VRAI</SUPPRESSION><FILE_VL>" +
                                            file("precious.vl") + "</FILE_VL></LOAD_BDC_VL><REQ_RUN/></REQUESTS>");
    ASSERT_EQ(lchown((at + ".new").c_str(), 65534, 65534), 0);
    std::filesystem::rename(at + ".new", at);
  };
  if (c.before_start) put();
  bool left = false, answered_while_there = true;
  std::string answer;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/vrlp.lock"); }));
    if (!c.before_start) put();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bool request_name = std::string(c.at) == "req/request.xml";
    if (!request_name) {
      ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      answered_while_there = exists(results() + "/result.xml");
    }
    struct stat info {};
    left = lstat(at.c_str(), &info) == 0 && info.st_uid == 65534;
    std::filesystem::remove(at);
    if (request_name) {
      ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
    }
    answer = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(left);
  EXPECT_EQ(read("precious.vl"), "PRECIOUS");
  EXPECT_EQ(answer, "REQ_1");
  if (std::string(c.at) != "req/request.xml") {
    EXPECT_EQ(answered_while_there, !c.blocks);
  }
  EXPECT_TRUE(contains(run.err, "\"" + at + "\" " + c.said + "\n")) << run.err;
  EXPECT_FALSE(contains(run.err, "REQ_RUN")) << run.err;
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

constexpr const char* LEFT = "belongs to another user: it is left as it is";
const FOREIGN_FILE_CASE FOREIGN_FILE_CASES[] = {
    {"ParkedRequestPutWhileServing", "req/temp_st.txt", false, false, false, false, LEFT},
    {"ParkedRequestLeftBeforeStart", "req/temp_st.txt", false, true, false, false, LEFT},
    {"ParkedRequestAcrossFileSystemsPutWhileServing", "req/temp_st.txt", false, false, true, true, LEFT},
    {"ParkedRequestAcrossFileSystemsLeftBeforeStart", "req/temp_st.txt", false, true, true, true, LEFT},
    {"TakenRequestLeftBeforeStart", "res/temp_st.txt", false, true, false, true, LEFT},
    {"AnswerWaitingLeftBeforeStart", "res/temp_an.txt", false, true, false, true, LEFT},
    {"SemaphoreFile", "req/sem_in.txt", false, false, false, false, LEFT},
    {"LinkAtTheRequest", "req/request.xml", true, false, false, true, "belongs to another user: it is not taken"},
};
INSTANTIATE_TEST_SUITE_P(Names, VrlpForeignFile, ::testing::ValuesIn(FOREIGN_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The served folder on a small file system (a 128 KiB tmpfs) that the log fills: the answer that
// does not fit is replaced by one that says so, written once its user makes room; the request
// is never lost, and the log, which lost lines meanwhile, goes on with whole lines.
TEST_F(VrlpDialogue, AFullDiskAnswersOnceThereIsRoomAndTheLogGoesOn) {
  const SMALL_TMPFS disk(file("disk"), 128);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs the right to (root)";
  const std::string served = file("disk");
  parameters(served, served, served, 10);
  write("disk/filler", std::string(40 << 10, 'f'));
  std::string big = "<REQUESTS>";
  for (int k = 0; k < 2000; ++k) big += "<STATUS/>";
  big += "<REQ_BIG/></REQUESTS>";
  std::string failure, small;
  bool answered_without_room = true;
  const VRLP_RUN run = serve([&] {
    put_request("disk/request.xml", big);
    ASSERT_TRUE(wait_until([&] { return !exists(served + "/request.xml"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    answered_without_room = exists(served + "/result.xml");
    std::filesystem::remove(file("disk/filler"));
    ASSERT_TRUE(wait_until([&] { return exists(served + "/result.xml"); }));
    failure = read("disk/result.xml");
    std::filesystem::remove(file("disk/result.xml"));
    put_request("disk/request.xml", "<REQUESTS><REQ_SMALL/></REQUESTS>");
    ASSERT_TRUE(wait_until([&] { return exists(served + "/result.xml"); }));
    small = read("disk/result.xml");
    std::filesystem::remove(file("disk/result.xml"));
    put_request("disk/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
    ASSERT_TRUE(wait_until([&] { return exists(served + "/result.xml"); }));
    std::filesystem::remove(file("disk/result.xml"));
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(answered_without_room);
  EXPECT_TRUE(contains(failure, "The answer could not be written: No space left on device; the requests were run, "
                                "their answers are lost"))
      << failure;
  EXPECT_EQ(answered_tag(small), "REQ_SMALL");
  EXPECT_TRUE(contains(run.err, "The log \"" + served + "/process.log\" can't be written: No space left on device; its "
                                    "lines are lost until it can\n"))
      << run.err;
  EXPECT_TRUE(contains(run.err, "The answer \"result.xml\" waits for room to be written")) << run.err;
  const std::string log = read("disk/process.log");
  EXPECT_TRUE(contains(log, "\tBeginning of the request REQ_SMALL\n")) << "the log goes on";
  // Whole lines only: each begins with its time and a tab.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  for (std::size_t line = 0; line < log.size(); line = log.find('\n', line) + 1)
    ASSERT_EQ(log.compare(line + 8, 1, "\t"), 0) << log.substr(line, 60);
  EXPECT_EQ(names_in(served), (std::set<std::string>{"process.log"}));
}

// Something at the names of the answer (a folder or a link at the answer's name, a folder at
// the answer waiting to be published) stops neither the request nor its answer: the answer
// waits, said once, never written through a link, and is published once the name is free.
struct BLOCKED_ANSWER_CASE {
  const char* name;
  const char* at;  ///< In the result folder.
  std::function<void(const std::string& path, const std::string& elsewhere)> block;
};
void PrintTo(const BLOCKED_ANSWER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpBlockedAnswer : public VrlpDialogue, public ::testing::WithParamInterface<BLOCKED_ANSWER_CASE> {};

TEST_P(VrlpBlockedAnswer, WaitsAndIsPublishedOnce) {
  const BLOCKED_ANSWER_CASE& c = GetParam();
  parameters(requests(), results(), "", 10);
  write("elsewhere.xml", "ELSEWHERE");
  const std::string blocked = results() + "/" + c.at;
  std::string answer;
  bool answered_while_blocked = true;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/vrlp.lock"); }));
    c.block(blocked, file("elsewhere.xml"));
    ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    answered_while_blocked = !std::filesystem::is_directory(std::filesystem::symlink_status(results() + "/result.xml")) &&
                             !std::filesystem::is_symlink(results() + "/result.xml") && exists(results() + "/result.xml");
    std::filesystem::remove(blocked);
    answer = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(answered_while_blocked);
  EXPECT_EQ(answer, "REQ_1");
  EXPECT_EQ(read("elsewhere.xml"), "ELSEWHERE");
  std::size_t said = 0;
  for (std::size_t at = run.err.find("can't be written"); at != std::string::npos; at = run.err.find("can't be written", at + 1))
    ++said;
  EXPECT_EQ(said, 1u) << run.err;
  EXPECT_TRUE(contains(run.err, "The answer \"result.xml\" waits until it can be written, tried again every 10 ms\n"))
      << run.err;
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

const BLOCKED_ANSWER_CASE BLOCKED_ANSWER_CASES[] = {
    {"FolderAtTheAnswer", "result.xml", [](const std::string& path, const std::string&) {
       std::filesystem::create_directory(path);
     }},
    {"LinkAtTheAnswer", "result.xml", [](const std::string& path, const std::string& elsewhere) {
       std::filesystem::create_symlink(elsewhere, path);
     }},
    {"DanglingLinkAtTheAnswer", "result.xml", [](const std::string& path, const std::string& elsewhere) {
       std::filesystem::create_symlink(elsewhere + ".none", path);
     }},
    {"FolderAtTheAnswerWaiting", "temp_an.txt", [](const std::string& path, const std::string&) {
       std::filesystem::create_directory(path);
     }},
};
INSTANTIATE_TEST_SUITE_P(Names, VrlpBlockedAnswer, ::testing::ValuesIn(BLOCKED_ANSWER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// An answer file named on the command line ("-answer") on another file system that cannot take
// it when the answer comes (full, read-only): the answer waits, said once, and is written once the
// file system can take it.
struct NAMED_ANSWER_CASE {
  const char* name;
  std::function<void(const std::string& disk)> refuse, accept;  ///< Make `disk` refuse the answer, then take it.
  const char* said;  ///< The cause said.
  const char* waits;  ///< What the server says the answer waits for.
};
void PrintTo(const NAMED_ANSWER_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpNamedAnswer : public VrlpDialogue, public ::testing::WithParamInterface<NAMED_ANSWER_CASE> {};

TEST_P(VrlpNamedAnswer, WaitsUntilItsFileSystemTakesIt) {
  const NAMED_ANSWER_CASE& c = GetParam();
  const SMALL_TMPFS disk(file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs the right to (root)";
  parameters(requests(), requests(), "", 10);
  const std::string named = file("disk/answer.xml");
  const std::unique_ptr<BUILT_PROGRAM_CHILD> server = std::make_unique<BUILT_PROGRAM_CHILD>(
      "vrlp", folder.path(), std::vector<std::string>{"-lang", "en", "-config", "parameters.xml", "-answer", named});
  ASSERT_TRUE(wait_until([&] { return exists(requests() + "/vrlp.lock"); }));
  c.refuse(file("disk"));
  ASSERT_TRUE(send("<REQUESTS><REQ_7/></REQUESTS>"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool answered_while_refused = exists(named);
  c.accept(file("disk"));
  EXPECT_TRUE(wait_until([&] { return exists(named); }));
  const std::string answer = answered_tag(read("disk/answer.xml"));
  std::filesystem::remove(named);
  send("<REQUESTS><STOP_PROCESS/></REQUESTS>");
  EXPECT_TRUE(wait_until([&] { return exists(named); }));
  const VRLP_RUN run = server->finish(SERVER_SECONDS);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(answered_while_refused);
  EXPECT_EQ(answer, "REQ_7");
  EXPECT_TRUE(contains(run.err, "The file \"" + named + "\" can't be written: " + c.said + "\n")) << run.err;
  EXPECT_TRUE(contains(run.err, "The answer \"" + named + "\" " + c.waits + ", tried again every 10 ms\n")) << run.err;
}

const NAMED_ANSWER_CASE NAMED_ANSWER_CASES[] = {
    {"Full", [](const std::string& disk) { write_whole(disk + "/filler", std::string(1 << 20, 'f')); },
     [](const std::string& disk) { std::filesystem::remove(disk + "/filler"); }, "No space left on device",
     "waits for room to be written"},
    {"ReadOnly",
     [](const std::string& disk) { ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0); },
     [](const std::string& disk) { ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0); },
     "Read-only file system", "waits until it can be written"},
};
INSTANTIATE_TEST_SUITE_P(FileSystems, VrlpNamedAnswer, ::testing::ValuesIn(NAMED_ANSWER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A STOP_PROCESS whose answer finds no room at all stops the server all the same, a while later,
// saying last that it gave up: the request it took goes with it, so that the next server serves,
// not stops.
TEST_F(VrlpDialogue, AStopWithNoRoomForItsAnswerStopsAndIsNotTakenAgain) {
  const SMALL_TMPFS disk(file("disk"), 64);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs the right to (root)";
  const std::string served = file("disk");
  parameters(served, served, "", 1);
  const VRLP_RUN stopped = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(served + "/vrlp.lock"); }));
    // Room for the request alone.
    write("disk/room", std::string(4096, 'r'));
    const int filler = open(file("disk/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
    std::filesystem::remove(file("disk/room"));
    put_request("disk/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  });
  EXPECT_EQ(stopped.exit_code, 0) << stopped.err;
  EXPECT_TRUE(contains(stopped.err, "The file \"result.xml\" can't be written: No space left on device\n"))
      << stopped.err;
  const std::string gave_up = "The answer to STOP_PROCESS could not be written in 100 periods (No space left on "
                              "device): the server stops without it\n";
  EXPECT_TRUE(stopped.err.size() >= gave_up.size() && stopped.err.compare(stopped.err.size() - gave_up.size(),
                                                                          gave_up.size(), gave_up) == 0)
      << "the last message says that the server gave up:\n" << stopped.err;
  EXPECT_EQ(names_in(served), std::set<std::string>{"filler"});

  std::filesystem::remove(file("disk/filler"));
  std::string answer;
  const VRLP_RUN next = serve([&] {
    put_request("disk/request.xml", "<REQUESTS><REQ_1/></REQUESTS>");
    ASSERT_TRUE(wait_until([&] { return exists(served + "/result.xml"); }));
    answer = answered_tag(read("disk/result.xml"));
    std::filesystem::remove(file("disk/result.xml"));
    put_request("disk/request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
    ASSERT_TRUE(wait_until([&] { return exists(served + "/result.xml"); }));
    std::filesystem::remove(file("disk/result.xml"));
  });
  EXPECT_EQ(next.exit_code, 0) << next.err;
  EXPECT_EQ(answer, "REQ_1");
  EXPECT_EQ(names_in(served), std::set<std::string>{});
}

// The result folder on another file system that is full when a request arrives: the request,
// moved away in its own folder, waits there and is answered once there is room, without
// another request to wake the server.
TEST_F(VrlpDialogue, ARequestParkedForWantOfRoomIsAnsweredOnceThereIsRoom) {
  const SMALL_TMPFS disk(results(), 64);
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs the right to (root)";
  parameters(requests(), results(), "", 10);
  bool answered_without_room = true;
  std::string answer;
  const VRLP_RUN run = serve([&] {
    ASSERT_TRUE(wait_until([&] { return exists(results() + "/vrlp.lock"); }));
    write("res/filler", std::string(1 << 20, 'f'));
    ASSERT_TRUE(send("<REQUESTS><REQ_1/></REQUESTS>"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    answered_without_room = exists(results() + "/result.xml");
    std::filesystem::remove(file("res/filler"));
    answer = answered_tag(take_answer());
    stop();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(answered_without_room);
  EXPECT_EQ(answer, "REQ_1");
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
}

// A front end with two requests in flight, which takes each answer some time after it comes,
// while its server is killed (SIGKILL) at random moments once it serves, at every point of the
// exchange, and started again, a number of times: every request is answered once, in order,
// each answer whole; after a clean stop nothing is left in the folders nor in the temporary
// folder. The long run is slow: a tenth of it runs with the quick tests.
struct KILL_CASE {
  const char* name;
  int restarts;
};
void PrintTo(const KILL_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpRandomKills : public VrlpDialogue, public ::testing::WithParamInterface<KILL_CASE> {};

TEST_P(VrlpRandomKills, LoseNoRequestAndAnswerNoneTwice) {
  const int kills = GetParam().restarts;
  parameters(requests(), results(), "", 1);
  std::unique_ptr<BUILT_PROGRAM_CHILD> server = start_server();
  std::atomic<int> restarts{0};
  const unsigned seed = std::random_device()();
  std::thread killer([&] {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 4000);  // microseconds: an exchange or two
    while (restarts < kills) {
      // Once it serves (its lock file names it), killed within its next exchanges.
      const std::string serving = std::to_string(server->pid()) + "\n";
      for (int k = 0; k < 200000 && read("req/vrlp.lock") != serving; ++k)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      server->signal(SIGKILL);
      server->finish();
      server = start_server();
      ++restarts;
    }
  });

  // One answer in four is taken up to 40 ms after it comes: kills find it there, not taken.
  std::mt19937 random(seed + 1);
  std::uniform_int_distribution<int> lag(-120000, 40000);  // microseconds; below 0: at once
  std::vector<std::string> answered;
  std::vector<std::string> torn;
  int sent = 0;
  std::optional<std::chrono::steady_clock::time_point> take_at;
  auto last_progress = std::chrono::steady_clock::now();
  while ((restarts < kills || static_cast<int>(answered.size()) < sent) &&
         std::chrono::steady_clock::now() - last_progress < std::chrono::seconds(20)) {
    bool moved = false;
    if (restarts < kills && sent - static_cast<int>(answered.size()) < 2 && !exists(requests() + "/request.xml")) {
      put_request("req/request.xml", "<REQUESTS><REQUEST_" + std::to_string(sent++) + "/></REQUESTS>");
      moved = true;
    }
    if (!take_at && exists(results() + "/result.xml"))
      take_at = std::chrono::steady_clock::now() + std::chrono::microseconds(std::max(0, lag(random)));
    if (take_at && std::chrono::steady_clock::now() >= *take_at) {
      take_at.reset();
      const std::string answer = take_answer();
      const std::size_t end = answer.find("</ANSWERS>\n");
      if (end == std::string::npos || end + 11 != answer.size() || answer.find("<ANSWER>") != answer.rfind("<ANSWER>"))
        torn.push_back(answer);
      answered.push_back(answered_tag(answer));
      moved = true;
    }
    if (moved)
      last_progress = std::chrono::steady_clock::now();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  killer.join();
  stop();
  const VRLP_RUN run = server->finish(SERVER_SECONDS);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(restarts, kills);
  EXPECT_EQ(answered, tags(0, sent)) << "random seed " << seed;
  EXPECT_EQ(torn, std::vector<std::string>{});
  EXPECT_EQ(names_in(requests()), std::set<std::string>{});
  EXPECT_EQ(names_in(results()), std::set<std::string>{});
  EXPECT_EQ(names_in(file("tmp")), std::set<std::string>{});
  RecordProperty("requests", sent);
}

const KILL_CASE KILL_CASES[] = {{"TwentyRestarts", 20}, {"TwoHundredRestarts", 200}};
INSTANTIATE_TEST_SUITE_P(Runs, VrlpRandomKills, ::testing::ValuesIn(KILL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
