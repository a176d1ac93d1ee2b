// vrlp_session_test.cpp: the built processor driven the way a front end drives it, through one
// session that loads a knowledge base and a fact base, queries the model, edits it, writes the fact
// base back, instantiates, evaluates, simulates (fires a transition, backtracks) and stops the
// process: as a request file and a list of request files in batch, through the file dialogue of
// the server and through the socket. Every answer document is compared whole.
//
// The session lives in tests/data/session: session.txt names its steps in order; a step
// NN_name.xml is one REQUESTS document and NN_name.answers.xml the ANSWERS document it gets;
// site.written.xml and plant0.written.vl are the fact base and the order-0 model the session
// writes. The answers were written by a run of vrlp and checked by hand. With VRL_UPDATE_SESSION
// set in the environment, RequestListInBatch writes the answers and files of its run back beside
// the steps instead of comparing them: check them before keeping them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "socket_listener.h"
#include "vrlp_run.h"

namespace {

const std::string SESSION = std::string(VRL_TEST_DATA) + "/session";
const std::string HEADER = "<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n";
// Files the session writes; each is compared with its golden, NAME.written.EXT.
const char* const WRITTEN[] = {"site.xml", "plant0.vl"};
std::string written_golden(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  return file.substr(0, dot) + ".written" + file.substr(dot);
}

// The part of a document between the line that opens `root` and the line that closes it.
std::string inside(const std::string& document, const std::string& root) {
  const std::string open = "<" + root + ">\n", close = "</" + root + ">\n";
  const std::size_t begin = document.find(open), end = document.rfind(close);
  if (begin == std::string::npos || end == std::string::npos || end < begin + open.size()) {
    ADD_FAILURE() << "no " << root << " in\n" << document;
    return std::string();
  }
  return document.substr(begin + open.size(), end - begin - open.size());
}

// `document` as the socket sends it: without the line breaks and tabs of its layout, which come
// before a tag; those inside texts stay.
std::string without_layout(const std::string& document) {
  std::string text;
  for (std::size_t k = 0; k < document.size(); ++k) {
    if (document[k] == '\n') {
      const std::size_t next = document.find_first_not_of('\t', k + 1);
      if (next == std::string::npos) break;
      if (document[next] == '<') {
        k = next - 1;
        continue;
      }
    }
    text += document[k];
  }
  return text;
}

class VrlpSession : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& entry : std::filesystem::directory_iterator(SESSION))
      std::filesystem::copy_file(entry.path(), folder.file(entry.path().filename().string()));
    std::ifstream list(SESSION + "/session.txt");
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) steps.push_back(line);
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(steps.back(), "09_stop.xml") << "the session ends with STOP_PROCESS";
  }

  std::string file(const std::string& name) const { return folder.file(name); }
  std::string read(const std::string& name) const { return read_whole(file(name)); }
  bool exists(const std::string& name) const { return access(file(name).c_str(), F_OK) == 0; }
  static std::string answers_of(const std::string& step) {
    return read_whole(SESSION + "/" + step.substr(0, step.size() - 4) + ".answers.xml");
  }
  // What every run leaves: the fact base and the order-0 model written by the session, no work file.
  void expect_session_files() const {
    for (const char* written : WRITTEN)
      EXPECT_EQ(read(written), read_whole(SESSION + "/" + written_golden(written))) << written;
    for (const char* left : {"temp_st.txt", "request.xml", "tmpgcc.txt", "errors.txt", "tmpvrl0.vl", "tmpvrl0.rir"})
      EXPECT_FALSE(exists(left)) << left;
  }

  SCRATCH_DIR folder{"vrlp_session"};
  std::vector<std::string> steps;  ///< Request files of the session, in order.
};

// One request file holding the whole session: one ANSWERS document with every answer in order.
TEST_F(VrlpSession, RequestFileInBatch) {
  std::string requests, answers;
  for (const std::string& step : steps) {
    requests += inside(read(step), "REQUESTS");
    answers += inside(answers_of(step), "ANSWERS");
  }
  write_whole(file("session.xml"), "<REQUESTS>\n" + requests + "</REQUESTS>\n");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-testxml", "session.xml"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read("result.xml"), HEADER + "<ANSWERS>\n" + answers + "</ANSWERS>\n");
  expect_session_files();
}

// The steps as a list of request files: their ANSWERS documents one after the other.
TEST_F(VrlpSession, RequestListInBatch) {
  const VRLP_RUN run = run_vrlp(folder.path(), {"-testsxml", "session.txt"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string result = read("result.xml");
  if (std::getenv("VRL_UPDATE_SESSION")) {
    std::size_t from = 0;
    for (const std::string& step : steps) {
      const std::size_t end = result.find(HEADER, from + 1);
      write_whole(SESSION + "/" + step.substr(0, step.size() - 4) + ".answers.xml", result.substr(from, end - from));
      from = end;
    }
    for (const char* written : WRITTEN) write_whole(SESSION + "/" + written_golden(written), read(written));
    GTEST_SKIP() << "answers written to " << SESSION;
  }
  std::string answers;
  for (const std::string& step : steps) answers += answers_of(step);
  EXPECT_EQ(result, answers);
  expect_session_files();
}

// A server in the session's folder on its own thread; `done` is set when it has ended.
class SERVER_RUN {
 public:
  explicit SERVER_RUN(const std::string& folder, std::vector<std::string> args)
      : thread_([this, folder, args] {
          run_ = run_vrlp(folder, args);
          done_ = true;
        }) {}
  SERVER_RUN(const SERVER_RUN&) = delete;
  SERVER_RUN& operator=(const SERVER_RUN&) = delete;
  ~SERVER_RUN() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_; }
  /// Waits for the end of the server and gives what it left.
  const VRLP_RUN& ended() {
    if (thread_.joinable()) thread_.join();
    return run_;
  }

 private:
  VRLP_RUN run_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// The file dialogue: each step is laid down as "request.xml" (written aside and renamed, as a
// front end does), its answer awaited as "result.xml" and taken away; STOP_PROCESS ends the server.
TEST_F(VrlpSession, FileDialogueInServerMode) {
  SERVER_RUN server(folder.path(), {});
  for (const std::string& step : steps) {
    write_whole(file("request.tmp"), read(step));
    ASSERT_EQ(std::rename(file("request.tmp").c_str(), file("request.xml").c_str()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!exists("result.xml") && !server.done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(exists("result.xml")) << "no answer to " << step;
    EXPECT_EQ(read("result.xml"), answers_of(step)) << step;
    std::remove(file("result.xml").c_str());
  }
  const VRLP_RUN& run = server.ended();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  expect_session_files();
}

// The socket: the server connects to a front end listening on the loopback, each step is one
// message ended by a NUL byte, each answer one document ended by a NUL byte, without layout.
TEST_F(VrlpSession, SocketDialogueInServerMode) {
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  SERVER_RUN server(folder.path(), {"-sp", front_end.port_text()});
  if (!front_end.accept()) {
    write_whole(file("request.xml"), "<REQUESTS><STOP_PROCESS/></REQUESTS>");  // let a server on files end
    FAIL() << "the server did not connect: " << server.ended().err;
  }
  for (const std::string& step : steps) {
    ASSERT_TRUE(front_end.send(message(read(step)))) << step;
    const std::string answer = front_end.receive_message();
    ASSERT_FALSE(answer.empty()) << "no answer to " << step;
    EXPECT_EQ(answer, without_layout(answers_of(step)) + std::string(1, '\0')) << step;
  }
  const VRLP_RUN& run = server.ended();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(exists("result.xml"));
  expect_session_files();
}

// An answer longer than the socket buffer leaves in several sends, each at once: answers of some
// kilobytes take about what their bytes and requests say, not a pause each (a front end may
// acknowledge the first send tens of milliseconds late).
TEST_F(VrlpSession, LongAnswersOverTheSocketComeWithoutAPause) {
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  SERVER_RUN server(folder.path(), {"-sp", front_end.port_text()});
  if (!front_end.accept()) {
    write_whole(file("request.xml"), "<REQUESTS><STOP_PROCESS/></REQUESTS>");
    FAIL() << "the server did not connect: " << server.ended().err;
  }
  // Each name refused is echoed in the answer: `names` of them, `length` characters long.
  const auto exchanges = [&](int names, std::size_t length, std::size_t& size) {
    std::string request = "<REQUESTS>";
    for (int k = 0; k < names; ++k)
      request += "<VERIFY_ID_VRL1><NAME>bad|" + std::string(length, 'x') + "</NAME></VERIFY_ID_VRL1>";
    request += "</REQUESTS>";
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 20; ++k) {
      EXPECT_TRUE(front_end.send(message(request)));
      size = front_end.receive_message().size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::size_t short_size = 0, long_size = 0;
  double short_time = 1e9, long_time = 1e9;
  for (int round = 0; round < 3; ++round) {
    short_time = std::min(short_time, exchanges(1, 20, short_size));
    long_time = std::min(long_time, exchanges(8, 900, long_size));
  }
  EXPECT_LT(short_size, 2048u);
  EXPECT_GT(long_size, 3 * 2048u);
  EXPECT_LT(long_time, 10 * short_time + 0.2)
      << "20 answers of " << short_size << " bytes: " << short_time << " s, of " << long_size << " bytes: " << long_time << " s";
  ASSERT_TRUE(front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>")));
  front_end.receive_message();
  EXPECT_EQ(server.ended().exit_code, 0);
}

}  // namespace
