// processrunner.h: starts an outside program as a child process with its standard streams
// bound to files or pipes, waits for it or lets it run, and gives its exit code.
#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>
#include <string>
#include <sys/types.h>

/// Splits an argument line into arguments, never through a shell:
/// - blanks (space, tab, CR, LF) outside double quotes separate arguments;
/// - a double quote opens or closes a quoted stretch, in which blanks belong to the argument;
///   the quote itself is dropped, so "" is an empty argument and a"b c"d one argument "ab cd";
/// - backslashes are plain characters except before a double quote: 2n backslashes and a
///   quote give n backslashes and open or close a stretch, 2n+1 give n backslashes and a
///   plain quote character.
QStringList splitArguments(const QString& line);

/// `argument` in the form `splitArguments` reads back as exactly that one argument.
QString quoteArgument(const QString& argument);

/// One child process at a time. Stream numbers: 0 input, 1 output, 2 error.
/// Problems go to the message log, under the context line of the run.
class CProcessRunner {
 public:
  /// A runner for `executable` (may be empty), waiting without limit, no stream bound.
  explicit CProcessRunner(const QString& executable = QString());
  /// Closes every stream end; a running child is not stopped.
  ~CProcessRunner();
  CProcessRunner(const CProcessRunner&) = delete;
  CProcessRunner& operator=(const CProcessRunner&) = delete;

  /// The child's current directory; empty means the workbench's own.
  void setWorkingDirectory(const QString& directory);
  /// Binds a stream (1 output, 2 error, any other number input) to a file, or for an
  /// empty name to a new pipe; false, logged, when it is bound already or cannot be made.
  bool attachStream(const QString& file, int stream);
  /// Binds a stream to the open file `fd`, which the caller keeps: the child shares its
  /// offset. False, logged, when the stream is bound already or `fd` cannot be shared.
  bool attachFile(int fd, int stream);
  /// Starts the child with the arguments of `arguments` (see splitArguments) and waits at
  /// most `timeout` ms (-1 without limit; 0 does not wait and answers 0; below -1 keeps the
  /// runner's time-out). A non-empty `executable` replaces the stored one. Answers the exit
  /// code (128 + the signal for a child ended by a signal), -1 when it could not start,
  /// -2 after a time-out (the child is killed), -3 when its status could not be read.
  int run(const QString& executable, const QString& arguments, int timeout);
  /// The same with the arguments as a list.
  int run(const QString& executable, const QStringList& arguments, int timeout);
  /// True while the child of the last run that did not wait has not ended.
  bool isRunning();
  /// Kills the child of the last run that did not wait and reaps it; `exitCode` then
  /// answers as for a child ended by a signal. False when no such child runs.
  bool terminate();
  /// The exit code of the child of the last run that did not wait, as `run` answers it,
  /// once `isRunning` has seen it end; -3 before that.
  int exitCode() const { return exitCode_; }
  /// Copies what waits in the output (false) or error (true) pipe to `out`, without waiting;
  /// false, logged, when that stream has no pipe.
  bool readOutput(std::ostream& out, bool errorStream);
  /// The same, appended to `out`.
  bool readOutput(std::string& out, bool errorStream);
  /// Writes every byte into the input pipe, draining the output pipes meanwhile so that the
  /// child never blocks, and reports how much is written (`reportProgress`); false when the
  /// child stopped reading, or, logged, without a pipe.
  bool writeInput(const char* data, unsigned size);
  /// Closes both ends held for a stream (1 output, 2 error, any other input).
  bool closeStream(int stream);

  /// Where a name without a directory is looked for: the program directory, then the
  /// absolute directories of PATH; never the current directory. Answers the last candidate
  /// tried when none holds an executable file.
  static QString findProgram(const QString& executable);

 private:
  static int streamIndex(int stream) { return stream == 1 || stream == 2 ? stream : 0; }
  /// True when stream `i` is bound to nothing yet; else false, logged.
  bool isFree(int i);
  /// Reads what waits in the output pipes into their buffers; with `wait` ms, first waits
  /// that long for something to arrive.
  void drainPipes(int wait);
  /// Reads what waits in one output pipe into its buffer; false when nothing came.
  bool drainPipe(int stream);
  /// Ends the run: the exit status of `status` as a run result.
  int exitResult(int status);

  QString workingDirectory_;   ///< Empty: the workbench's own.
  QString executable_;         ///< As the caller named it.
  int timeout_ = -1;           ///< ms; -1 without limit, 0 no wait.
  pid_t child_ = -1;           ///< The child of a run that did not wait, until it is reaped.
  int exitCode_ = -3;          ///< Exit code of that child once reaped.
  int parentEnd_[3] = {-1, -1, -1};  ///< The workbench's end of each pipe.
  int childEnd_[3] = {-1, -1, -1};   ///< What each stream of the child is bound to.
  std::string pending_[3];           ///< Output already drained from a pipe, not yet read.
  /// What waits in the output (false) or error pipe, drained; null, logged, without a pipe.
  std::string* drainedOutput(bool errorStream);
};
