// vrlp_server_folders.h: a private folder where the built processor serves a front end through
// request and result folders: helpers to put requests as a front end does, to write the
// parameter file, and to run servers while the test drives them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "vrlp_run.h"

inline bool exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Waits up to 20 seconds for `done`.
inline bool wait_until(const std::function<bool()>& done) {
  for (int k = 0; k < 400; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/// The names in `folder`.
inline std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

/// The tag a request carries, read back from its answer: an unknown request tag is named there.
inline std::string answered_tag(const std::string& answer) {
  const std::string mark = "The xml start tag is unknown : ";
  const std::size_t at = answer.find(mark);
  if (at == std::string::npos) return std::string();
  const std::size_t from = at + mark.size();
  return answer.substr(from, answer.find('.', from) - from);
}

class VRLP_SERVER_FOLDERS : public ::testing::Test {
 protected:
  static constexpr int SERVER_SECONDS = 120;  ///< A server still running after this is killed.

  std::string file(const std::string& name) const { return folder.file(name); }
  void write(const std::string& name, const std::string& text) const { write_whole(file(name), text); }
  std::string read(const std::string& name) const { return read_whole(file(name)); }
  void copy_session(const char* name) const {
    std::filesystem::copy_file(std::string(VRL_TEST_DATA) + "/session/" + name, file(name));
  }
  /// A request put in place whole, as a front end does.
  void put_request(const std::string& name, const std::string& text) const {
    write(name + ".new", text);
    std::filesystem::rename(file(name + ".new"), file(name));
  }
  /// The parameter file "parameters.xml" of a server with its request, result and log folders
  /// (created), polling every `tempo` milliseconds.
  void parameters(const std::string& requests, const std::string& results, const std::string& log = "",
                  int tempo = 20) const {
    for (const std::string& made : {requests, results, log})
      if (!made.empty()) std::filesystem::create_directories(made);
    write("parameters.xml", "<INIT_PARAMETERS><DIR_REQUEST>" + requests + "</DIR_REQUEST><DIR_RESULT>" + results +
                                "</DIR_RESULT>" + (log.empty() ? "" : "<DIR_LOG>" + log + "</DIR_LOG>") +
                                "<TEMPO>" + std::to_string(tempo) + "</TEMPO><LANGUAGE>en</LANGUAGE></INIT_PARAMETERS>");
  }
  /// Starts vrlp as a server on "parameters.xml", its temporary folder "tmp" of the private
  /// folder: a server killed while it works leaves its work folders there, not in the run's.
  std::unique_ptr<BUILT_PROGRAM_CHILD> start_server() const {
    std::filesystem::create_directories(file("tmp"));
    return std::make_unique<BUILT_PROGRAM_CHILD>("vrlp", folder.path(),
                                                 std::vector<std::string>{"-lang", "en", "-config", "parameters.xml"},
                                                 VRLP_ENVIRONMENT{{"TMPDIR", file("tmp")}});
  }
  /// Runs vrlp as a server on "parameters.xml" while `drive` acts on its folders; `drive`
  /// ends it with a STOP_PROCESS request.
  VRLP_RUN serve(const std::function<void()>& drive) const {
    const std::unique_ptr<BUILT_PROGRAM_CHILD> server = start_server();
    drive();
    return server->finish(SERVER_SECONDS);
  }

  SCRATCH_DIR folder{"vrlp_server"};
};
