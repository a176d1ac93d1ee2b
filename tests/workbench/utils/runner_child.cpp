// runner_child.cpp: a small program the process runner tests start.
//   exit N       ends with code N          sleep MS   sleeps, then ends with 0
//   stderr N     writes N bytes to standard error and ends at once
//   args A...    writes each argument to standard output, each followed by a NUL byte
//   cat          copies standard input to standard output
//   cwd          writes its current directory to standard output
//   signal       ends by SIGTERM
//   env          writes each variable of its environment to standard output, each followed by a
//                NUL byte
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) std::_Exit(10);
    data += n;
    size -= size_t(n);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 20;
  const std::string mode = argv[1];
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "sleep" && argc > 2) {
    usleep(useconds_t(std::atoi(argv[2])) * 1000);
    return 0;
  }
  if (mode == "stderr" && argc > 2) {
    std::string data(size_t(std::atol(argv[2])), '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char('a' + i % 26);
    data.back() = '!';
    writeAll(2, data.data(), data.size());
    std::_Exit(0);
  }
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) writeAll(1, argv[i], std::strlen(argv[i]) + 1);
    return 0;
  }
  if (mode == "cat") {
    char buffer[4096];
    ssize_t n;
    while ((n = read(0, buffer, sizeof buffer)) > 0) writeAll(1, buffer, size_t(n));
    return 0;
  }
  if (mode == "cwd") {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return 21;
    writeAll(1, buffer, std::strlen(buffer));
    return 0;
  }
  if (mode == "env") {
    for (char** variable = environ; *variable; ++variable) writeAll(1, *variable, std::strlen(*variable) + 1);
    return 0;
  }
  if (mode == "signal") {
    std::signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
  }
  return 22;
}
