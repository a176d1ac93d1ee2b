// program_runner.cpp: child processes through posix_spawn, pipes drained with poll.
#include "utils/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_rows.h"
#include "utils/symbol_pool.h"
#include "utils/system_utils.h"

extern char** environ;

namespace {

const ERROR_ROW RUNNER_MESSAGE_TABLE[] = {
#define MSG(id, level, fr, en) {#id, level, fr, en},
#include "utils/runner_messages.def"
#undef MSG
    {nullptr, 0, nullptr, nullptr}};

template <class... ARGS>
void report(ERROR_MANAGER* reporter, const char* id, ARGS... args) {
  if (reporter) reporter->report(id, args...);
}

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A descriptor that becomes readable when the child ends; -1 where the kernel has none, and
// waiting then looks at the child every few milliseconds.
int process_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

bool close_fd(int& fd) {
  if (fd < 0) return true;
  const bool ok = ::close(fd) == 0;
  fd = -1;
  return ok;
}

// The command line as users read it in messages: the program in double quotes, then the
// arguments separated by blanks.
std::string command_line_text(const std::string& program, const PROGRAM_ARGS& args) {
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) line += " " + arg;
  return line;
}

// Blocks SIGPIPE while writing into a pipe whose reader may be gone, so that the write fails
// with EPIPE instead of ending the processor; a SIGPIPE raised meanwhile is discarded.
class SIGPIPE_GUARD {
 public:
  SIGPIPE_GUARD() {
    sigemptyset(&pipe_set_);
    sigaddset(&pipe_set_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_mask_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SIGPIPE_GUARD() {
    if (!was_pending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec zero{0, 0};
        sigtimedwait(&pipe_set_, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SIGPIPE_GUARD(const SIGPIPE_GUARD&) = delete;
  SIGPIPE_GUARD& operator=(const SIGPIPE_GUARD&) = delete;

 private:
  sigset_t pipe_set_;
  sigset_t old_mask_;
  bool was_pending_ = false;
};

}  // namespace

PROGRAM_ARGS split_argument_line(const char* line) {
  PROGRAM_ARGS words;
  if (!line) return words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char* p = line; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (*p == ' ' || *p == '\t')) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += *p;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

PROGRAM_RUNNER::PROGRAM_RUNNER(const char* program, ERROR_MANAGER* reporter)
    : reporter_(reporter) {
  set_program(program);
  if (reporter_) reporter_->add_messages(RUNNER_MESSAGE_TABLE);
}

PROGRAM_RUNNER::~PROGRAM_RUNNER() {
  for (int s = 0; s < 3; ++s) close_stream(s);
  if (pid_ >= 0) reap(false);
  close_fd(pidfd_);
}

void PROGRAM_RUNNER::set_program(const char* program) { program_ = program ? program : ""; }

void PROGRAM_RUNNER::set_working_directory(const char* directory) {
  directory_ = directory ? directory : "";
}

// A stream not yet bound, made ready for binding: its former pipe closed, its drained text dropped.
bool PROGRAM_RUNNER::start_attaching(int stream) {
  if (stream < STREAM_INPUT || stream > STREAM_ERROR) return false;
  if (child_fd_[stream] >= 0) {
    report(reporter_, "RPG_file_already_linked", stream == STREAM_INPUT ? "in" : "out");
    return false;
  }
  close_fd(parent_fd_[stream]);
  drained_[stream].clear();
  pipe_ended_[stream] = false;
  return true;
}

bool PROGRAM_RUNNER::attach_stream(const char* file, int stream) {
  if (!start_attaching(stream)) return false;
  int error = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) sleep_ms(1000);
    if (file) {
      const int fd = stream == STREAM_INPUT ? ::open(SYSTEM_NAME(file).c_str(), O_RDONLY | O_CLOEXEC)
                                            : open_chosen_in_place(file, true);
      if (fd >= 0) {
        child_fd_[stream] = fd;
        return true;
      }
      // What is at the name stays refused however long one waits.
      if (errno == ELOOP || errno == EMLINK || errno == EINVAL || errno == EISDIR) {
        error = errno;
        break;
      }
    } else {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) == 0) {
        const bool input = stream == STREAM_INPUT;
        child_fd_[stream] = input ? ends[0] : ends[1];
        parent_fd_[stream] = input ? ends[1] : ends[0];
        ::fcntl(parent_fd_[stream], F_SETFL, O_NONBLOCK);
        return true;
      }
    }
    error = errno;
  }
  report(reporter_, "RPG_error_in_create_file", file ? file : "", system_error_text(error));
  return false;
}

bool PROGRAM_RUNNER::attach_descriptor(int fd, int stream) {
  if (!start_attaching(stream)) return false;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    report(reporter_, "RPG_error_in_create_file", "", system_error_text(errno));
    return false;
  }
  child_fd_[stream] = copy;
  return true;
}

int PROGRAM_RUNNER::run(const char* program, const char* argument_line, int timeout_ms) {
  return run(program, split_argument_line(argument_line), timeout_ms);
}

int PROGRAM_RUNNER::run(const char* program, const PROGRAM_ARGS& args, int timeout_ms) {
  if (program) program_ = program;
  if (timeout_ms >= -1) timeout_ms_ = timeout_ms;
  if (reporter_) reporter_->push_context_no_position("RPG_in_running_prog", program_.c_str());

  // The program, its folder and its files are texts until here: the system is given its own
  // spelling of them. The arguments go as their callers made them.
  const SYSTEM_NAME found(find_program(program_.c_str()));
  const SYSTEM_NAME spelled_program(program_);
  const SYSTEM_NAME directory(directory_);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(spelled_program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int s = 0; s < 3; ++s) {
    if (child_fd_[s] >= 0)
      posix_spawn_file_actions_adddup2(&actions, child_fd_[s], s);
    else if (!inherit_std_)
      posix_spawn_file_actions_addopen(&actions, s, "/dev/null",
                                       s == STREAM_INPUT ? O_RDONLY : O_WRONLY, 0);
  }
  if (!directory_.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  // The child leads a process group of its own, so that a time-out ends it with everything it
  // started; it gets default signal handling and an empty signal mask.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &signals);

  pid_t pid = -1;
  const int error =
      found.str().empty() ? ENOENT
                    : posix_spawn(&pid, found.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);

  int result = 0;
  if (error != 0) {
    report(reporter_, "RPG_system_error", command_line_text(program_, args).c_str(),
           system_error_text(error));
    result = -1;
  } else {
    // The child holds its own copies now; ours must go for the pipes to report their end.
    close_handles();
    pid_ = pid;
    exit_code_ = -1;
    pidfd_ = process_descriptor(pid);
    if (timeout_ms_ != 0) result = wait(timeout_ms_);
  }
  if (reporter_) reporter_->pop_context();
  return result;
}

int PROGRAM_RUNNER::wait(int timeout_ms) {
  if (pid_ < 0) return exit_code_;
  const long long deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  while (!reap(false)) {
    int left = -1;
    if (deadline >= 0) {
      const long long rest = deadline - now_ms();
      if (rest <= 0) {
        report(reporter_, "RPG_error_waiting_too_long");
        kill_group();
        reap(true);
        return -2;
      }
      left = static_cast<int>(rest);
    }
    poll_once(left, false);
  }
  return exit_code_;
}

bool PROGRAM_RUNNER::is_running() { return pid_ >= 0 && !reap(false); }

bool PROGRAM_RUNNER::reap(bool block) {
  if (pid_ < 0) return true;
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return false;
  if (done == pid_) {
    if (WIFEXITED(status))
      exit_code_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      exit_code_ = 128 + WTERMSIG(status);
  }
  pid_ = -1;
  close_fd(pidfd_);
  return true;
}

void PROGRAM_RUNNER::kill_group() {
  if (pid_ < 0) return;
  if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
}

void PROGRAM_RUNNER::drain(int stream) { drain_into(stream, drained_[stream], true); }

// Reads the pipe of `stream` and appends to `into`; stops when the pipe is empty (a short read
// when `until_empty` is off: a pipe hands over all it holds) or has ended.
void PROGRAM_RUNNER::drain_into(int stream, std::string& into, bool until_empty) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(parent_fd_[stream], buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<size_t>(n));
      if (!until_empty && static_cast<size_t>(n) < sizeof buffer) return;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) pipe_ended_[stream] = true;
      return;
    }
  }
}

// One poll over the child's end and its open pipes; drains what became readable. Returns true
// when the input pipe can take more bytes.
bool PROGRAM_RUNNER::poll_once(int timeout_ms, bool want_input_space) {
  pollfd fds[4];
  int streams[4];
  nfds_t count = 0;
  if (want_input_space && parent_fd_[STREAM_INPUT] >= 0) {
    fds[count] = {parent_fd_[STREAM_INPUT], POLLOUT, 0};
    streams[count++] = STREAM_INPUT;
  }
  for (int s = STREAM_OUTPUT; s <= STREAM_ERROR; ++s) {
    if (parent_fd_[s] >= 0 && !pipe_ended_[s]) {
      fds[count] = {parent_fd_[s], POLLIN, 0};
      streams[count++] = s;
    }
  }
  if (!want_input_space && pid_ >= 0) {
    if (pidfd_ >= 0) {
      fds[count] = {pidfd_, POLLIN, 0};
      streams[count++] = -1;
    } else if (timeout_ms < 0 || timeout_ms > 10) {
      timeout_ms = 10;  // no descriptor for the child's end: look again shortly
    }
  }
  if (count == 0 && timeout_ms < 0) return false;
  if (::poll(fds, count, timeout_ms) <= 0) return false;
  bool input_ready = false;
  for (nfds_t i = 0; i < count; ++i) {
    if (!fds[i].revents) continue;
    if (streams[i] == STREAM_INPUT)
      input_ready = true;
    else if (streams[i] > 0)
      drain(streams[i]);
  }
  return input_ready;
}

bool PROGRAM_RUNNER::write_input(const char* text) {
  return write_input(text, text ? std::strlen(text) + 1 : 0);
}

bool PROGRAM_RUNNER::write_input(const char* data, size_t size) {
  if (parent_fd_[STREAM_INPUT] < 0) {
    report(reporter_, "RPG_pipe_not_open");
    return false;
  }
  SIGPIPE_GUARD guard;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(parent_fd_[STREAM_INPUT], data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      poll_once(-1, true);
    } else if (!(n < 0 && errno == EINTR)) {
      return false;  // the child no longer reads
    }
  }
  return true;
}

std::string PROGRAM_RUNNER::read_output_text(bool error_only) {
  std::string text;
  for (int s = error_only ? STREAM_ERROR : STREAM_OUTPUT; s <= STREAM_ERROR; ++s) {
    if (parent_fd_[s] >= 0 && !pipe_ended_[s]) drain(s);
    text += drained_[s];
    drained_[s].clear();
  }
  return text;
}

void PROGRAM_RUNNER::take_output(std::string& out) {
  out += drained_[STREAM_OUTPUT];
  drained_[STREAM_OUTPUT].clear();
  // Sleeps in poll until the output pipe has data or ends, or the child ends; each wake reads
  // what came straight into `out`. Once the child has ended, what is left waiting is read and
  // the taking stops, even if a process the child left behind still holds the pipe.
  bool child_ended = pid_ < 0;
  while (parent_fd_[STREAM_OUTPUT] >= 0 && !pipe_ended_[STREAM_OUTPUT]) {
    pollfd fds[3];
    nfds_t count = 0;
    fds[count++] = {parent_fd_[STREAM_OUTPUT], POLLIN, 0};
    const bool error_pipe = parent_fd_[STREAM_ERROR] >= 0 && !pipe_ended_[STREAM_ERROR];
    if (error_pipe) fds[count++] = {parent_fd_[STREAM_ERROR], POLLIN, 0};
    const bool child_descriptor = !child_ended && pidfd_ >= 0;
    if (child_descriptor) fds[count++] = {pidfd_, POLLIN, 0};
    // Without a descriptor for the child's end, look at the child every few milliseconds.
    const int timeout_ms = child_ended ? 0 : child_descriptor ? -1 : 10;
    const int ready = ::poll(fds, count, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (fds[0].revents) {
      drain_into(STREAM_OUTPUT, out, false);
      continue;
    }
    if (error_pipe && fds[1].revents) drain(STREAM_ERROR);
    if (child_ended) break;  // nothing waits after the child's end
    if (ready == 0 || (child_descriptor && fds[count - 1].revents)) child_ended = !is_running();
  }
}

char* PROGRAM_RUNNER::read_output(bool error_only) {
  const int first = error_only ? STREAM_ERROR : STREAM_OUTPUT;
  if (parent_fd_[first] < 0 && drained_[first].empty()) return nullptr;
  const std::string text = read_output_text(error_only);
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

bool PROGRAM_RUNNER::close_stream(int stream) {
  if (stream < STREAM_INPUT || stream > STREAM_ERROR) return false;
  const bool child_closed = close_fd(child_fd_[stream]);
  const bool parent_closed = close_fd(parent_fd_[stream]);
  return child_closed && parent_closed;
}

void PROGRAM_RUNNER::close_handles() {
  for (int s = 0; s < 3; ++s) close_fd(child_fd_[s]);
}

int run_program(ERROR_MANAGER* reporter, const char* program, const PROGRAM_ARGS& args,
                const char* output_file, int timeout_ms) {
  PROGRAM_RUNNER runner(program, reporter);
  if (output_file && !runner.attach_stream(output_file, PROGRAM_RUNNER::STREAM_OUTPUT)) return -1;
  const int result = runner.run(nullptr, args, timeout_ms);
  runner.close_handles();
  return result;
}

int run_program(ERROR_MANAGER* reporter, const char* program, const char* argument_line,
                const char* output_file, int timeout_ms) {
  return run_program(reporter, program, split_argument_line(argument_line), output_file,
                     timeout_ms);
}
