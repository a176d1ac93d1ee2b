// vrlp_run.h: runs the built processor on a command line and keeps what it wrote.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

/// Runs the built program VRL_BIN_DIR/`name` with `args` in `directory`, without MMI_SIMU,
/// stdin closed, with the variables of `environment` set.
inline VRLP_RUN run_built_program(const std::string& name, const std::string& directory,
                                  const std::vector<std::string>& args, const VRLP_ENVIRONMENT& environment = {}) {
  const SCRATCH_DIR folder("vrlp_run");
  VRLP_RUN run;
  const std::string out_path = folder.file("out"), err_path = folder.file("err");
  const std::string program = std::string(VRL_BIN_DIR) + "/" + name;
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("MMI_SIMU");
    unsetenv("MMI_Simu");
    for (const auto& [variable, value] : environment) setenv(variable.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = read_whole(out_path);
  run.err = read_whole(err_path);
  return run;
}

/// Runs VRL_BIN_DIR/vrlp with `args` in `directory`, without MMI_SIMU, stdin closed, with the
/// variables of `environment` set.
inline VRLP_RUN run_vrlp(const std::string& directory, const std::vector<std::string>& args,
                         const VRLP_ENVIRONMENT& environment = {}) {
  return run_built_program("vrlp", directory, args, environment);
}
