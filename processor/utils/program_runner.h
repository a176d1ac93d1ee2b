// program_runner.h: runs one outside program with its standard streams bound to files or
// pipes, from an argument vector (no shell), with a time-out.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

class ERROR_MANAGER;

/// Arguments given to a child after its program name; each entry is passed as one argument,
/// byte for byte: a file name among them is given as the system spells it (`system_spelling`).
/// The program, its working directory and the files its streams are bound to are texts, which
/// the runner spells itself.
using PROGRAM_ARGS = std::vector<std::string>;

/// Splits an argument line into words: blanks and tabs separate words, a double quote starts
/// or ends a quoted part (blanks inside stay) and is removed. Nothing else is interpreted.
PROGRAM_ARGS split_argument_line(const char* line);

/// One child process. Streams are attached before the run; a child-side stream that is not
/// attached is the parent's own (inherit flag set) or the null device. Pipes are drained with
/// poll into buffers whenever the runner waits, so a child never blocks on a full pipe.
class PROGRAM_RUNNER {
 public:
  enum { STREAM_INPUT = 0, STREAM_OUTPUT = 1, STREAM_ERROR = 2 };

  /// Registers the runner's messages into `reporter` when one is given (null: silent runner).
  PROGRAM_RUNNER(const char* program, ERROR_MANAGER* reporter);
  PROGRAM_RUNNER(const PROGRAM_RUNNER&) = delete;
  PROGRAM_RUNNER& operator=(const PROGRAM_RUNNER&) = delete;
  /// Closes every descriptor; a child that has ended is reaped, a running one is left running.
  ~PROGRAM_RUNNER();

  /// Replaces the program; null empties it.
  void set_program(const char* program);
  /// Directory the child starts in; null or empty: the caller's.
  void set_working_directory(const char* directory);
  void set_inherit_standard_handles(bool inherit) { inherit_std_ = inherit; }
  /// Kept for callers that ask for a visible window; console children have none here.
  void set_show_window(bool show) { show_window_ = show; }

  /// Binds a child stream (0 input, 1 output, 2 error) to a file (read for input; otherwise a
  /// name the processor chose, created or truncated as `open_chosen_in_place` allows) or, with
  /// a null name, to a new pipe. False after a report.
  bool attach_stream(const char* file, int stream);
  /// Binds a child stream to a copy of the caller's open descriptor `fd`, which stays the
  /// caller's. False after a report.
  bool attach_descriptor(int fd, int stream);

  /// Starts the program (null keeps the stored one) and waits up to `timeout_ms` (-1 without
  /// limit, 0 not at all; below -1 keeps the stored time-out). Returns the exit code (128 plus
  /// the signal for a child ended by a signal), -1 when not started, -2 after a time-out, in
  /// which case the child's whole process group is killed; 0 when started without waiting.
  int run(const char* program, const PROGRAM_ARGS& args, int timeout_ms);
  /// The same with an argument line split by `split_argument_line`.
  int run(const char* program, const char* argument_line, int timeout_ms);

  /// Waits for a started child as `run` does; the exit code of an ended one.
  int wait(int timeout_ms);
  /// True while the started child has not ended.
  bool is_running();
  /// Exit code of the ended child, -1 while none has ended.
  int exit_code() const { return exit_code_; }

  /// Writes the text and its terminating NUL byte to the child's input pipe.
  bool write_input(const char* text);
  /// Writes `size` bytes to the input pipe, draining the output pipes meanwhile; true when
  /// all were written.
  bool write_input(const char* data, size_t size);

  /// Text waiting in the output pipe (unless `error_only`) then in the error pipe, with what
  /// was drained before; allocated with malloc, released by the caller with free. Null when
  /// the pipe asked for is not open. Never waits for the child.
  char* read_output(bool error_only);
  /// The same bytes as a string (NUL bytes kept); empty when the pipe asked for is not open.
  std::string read_output_text(bool error_only);
  /// Appends what the child writes to the output pipe, after what was drained before, to
  /// `out` (NUL bytes kept), until the pipe ends or the child has ended and nothing more
  /// waits in it. Waits for the child's output without limit.
  void take_output(std::string& out);

  /// Closes both ends of one stream (the child's input pipe ends with it); true when the
  /// closes succeeded.
  bool close_stream(int stream);
  /// Closes the child-side descriptors (the parent's pipe ends stay open).
  void close_handles();

 private:
  bool start_attaching(int stream);
  bool reap(bool block);
  void kill_group();
  void drain(int stream);
  void drain_into(int stream, std::string& into, bool until_empty);
  bool poll_once(int timeout_ms, bool want_input_space);

  std::string directory_;        ///< Working directory; empty = the caller's.
  std::string program_;          ///< Program name or path as given.
  int timeout_ms_ = -1;          ///< -1 no limit, 0 no wait, else milliseconds.
  bool show_window_ = false;     ///< No effect for console children.
  bool inherit_std_ = false;     ///< Unattached streams are the parent's own when set.
  pid_t pid_ = -1;               ///< Started child not yet reaped; -1 none.
  int pidfd_ = -1;               ///< Descriptor that becomes readable when the child ends.
  int exit_code_ = -1;           ///< Exit code of the ended child.
  int parent_fd_[3] = {-1, -1, -1};  ///< Our ends of the pipes.
  int child_fd_[3] = {-1, -1, -1};   ///< Descriptors given to the child.
  bool pipe_ended_[3] = {false, false, false};  ///< End of file seen on output or error.
  std::string drained_[3];       ///< Output and error text read while waiting.
  ERROR_MANAGER* reporter_;      ///< Where failures go; null for a silent runner.
};

/// Runs `program` with its standard output into `output_file` when given, and waits up to
/// `timeout_ms`; the result of `PROGRAM_RUNNER::run`.
int run_program(ERROR_MANAGER* reporter, const char* program, const PROGRAM_ARGS& args,
                const char* output_file, int timeout_ms);
/// The same with an argument line.
int run_program(ERROR_MANAGER* reporter, const char* program, const char* argument_line,
                const char* output_file, int timeout_ms);
