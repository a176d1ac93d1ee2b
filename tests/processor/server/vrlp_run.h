// vrlp_run.h: runs the built processor on a command line and keeps what it wrote.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

/// What one run of vrlp left: its exit code and both output streams.
struct VRLP_RUN {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

/// Environment variables set for one run, as {name, value}.
using VRLP_ENVIRONMENT = std::vector<std::pair<std::string, std::string>>;

/// The built program VRL_BIN_DIR/`name` started with `args` in `directory`, without MMI_SIMU,
/// stdin closed, with the variables of `environment` set; its standard output goes to
/// `output` when one is named (such as /dev/full), else it is kept. With a `wrapper` (a program
/// and its arguments, such as "unshare"), that program is run with the built one's command line
/// after its own. `finish` waits for it.
class BUILT_PROGRAM_CHILD {
 public:
  BUILT_PROGRAM_CHILD(const std::string& name, const std::string& directory, const std::vector<std::string>& args,
                      const VRLP_ENVIRONMENT& environment = {}, const std::string& output = "",
                      const std::vector<std::string>& wrapper = {})
      : out_path_(output.empty() ? folder_.file("out") : output), err_path_(folder_.file("err")),
        keeps_output_(output.empty()) {
#ifdef VRL_CHECKED_VRLP
    // The check build's processor checks every step of its simulations.
    const std::string program = std::string(VRL_BIN_DIR) + "/" + (name == "vrlp" ? "vrlp_checked" : name);
#else
    const std::string program = std::string(VRL_BIN_DIR) + "/" + name;
#endif
    pid_ = fork();
    if (pid_ != 0) return;
    int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Files the test's other threads have open at the fork (a request being written) stay theirs:
    // a server holding one open for writing would wait for it for good.
    close_range(3, ~0U, 0);
    unsetenv("MMI_SIMU");
    unsetenv("MMI_Simu");
    for (const auto& [variable, value] : environment) setenv(variable.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : wrapper) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(const_cast<char*>(wrapper.empty() ? name.c_str() : program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(wrapper.empty() ? program.c_str() : wrapper[0].c_str(), argv.data());
    _exit(127);
  }
  BUILT_PROGRAM_CHILD(const BUILT_PROGRAM_CHILD&) = delete;
  BUILT_PROGRAM_CHILD& operator=(const BUILT_PROGRAM_CHILD&) = delete;
  /// A child never finished is killed.
  ~BUILT_PROGRAM_CHILD() {
    if (pid_ > 0) finish(0);
  }

  pid_t pid() const { return pid_; }
  /// Sends `signal` to the child.
  void signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  /// Waits for the child, at most `seconds` (below 0: without limit), then kills it; what it
  /// left. The exit code is -1 for a child ended by a signal (the time-out's included).
  VRLP_RUN finish(int seconds = -1) {
    VRLP_RUN run;
    int status = 0;
    for (int waited = 0; pid_ > 0; waited += 10) {
      const pid_t done = waitpid(pid_, &status, seconds < 0 ? 0 : WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) break;
      if (done == 0 && waited >= seconds * 1000) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      if (done == 0) usleep(10000);
    }
    if (pid_ > 0 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    pid_ = -1;
    if (keeps_output_) run.out = read_whole(out_path_);
    run.err = read_whole(err_path_);
    return run;
  }

 private:
  const SCRATCH_DIR folder_{"vrlp_run"};
  const std::string out_path_, err_path_;
  const bool keeps_output_;
  pid_t pid_ = -1;
};

/// Runs the built program VRL_BIN_DIR/`name` with `args` in `directory` (see
/// BUILT_PROGRAM_CHILD) and waits for it.
inline VRLP_RUN run_built_program(const std::string& name, const std::string& directory,
                                  const std::vector<std::string>& args, const VRLP_ENVIRONMENT& environment = {}) {
  return BUILT_PROGRAM_CHILD(name, directory, args, environment).finish();
}

/// Runs VRL_BIN_DIR/vrlp with `args` in `directory`, without MMI_SIMU, stdin closed, with the
/// variables of `environment` set.
inline VRLP_RUN run_vrlp(const std::string& directory, const std::vector<std::string>& args,
                         const VRLP_ENVIRONMENT& environment = {}) {
  return run_built_program("vrlp", directory, args, environment);
}
