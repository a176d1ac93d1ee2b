// processrunner.cpp: child processes started from an argument vector, with poll-drained pipes.
#include "utils/processrunner.h"

#include "utils/logmanager.h"
#include "utils/messagechooser.h"
#include "utils/progress.h"
#include "utils/sysutils.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Binds a child's three standard streams to files, duplicated descriptors or pipes, starts it with
// posix_spawn and collects its status with waitpid. Streams are attached before run, because the
// spawn uses childEnd_ as it stands then; the workbench's own pipe ends sit in parentEnd_. Output
// moves from a pipe into pending_ during run, writeInput and the reads, and readOutput empties
// that buffer. A waiting run reaps its child itself, while a run with time-out 0 leaves the pid in
// child_ for isRunning and terminate. Children still running when their runner lets go of them
// enter a process-wide list, polled by later runs and destructors.
extern char** environ;

namespace {

/// Children whose runner was destroyed while they ran; reaped when they have ended.
std::vector<pid_t>& orphans() {
  static std::vector<pid_t> pids;
  return pids;
}

// Polls without blocking. A pid leaves the list when waitpid has reaped it or fails for it; after
// an erase the index stays, since the next pid has moved into that place.
void reapOrphans() {
  auto& pids = orphans();
  for (size_t i = 0; i < pids.size();) {
    if (waitpid(pids[i], nullptr, WNOHANG) == 0)
      ++i;
    else
      pids.erase(pids.begin() + long(i));
  }
}

// The monotonic clock keeps a deadline in run from shifting when the system time is set. For
// example 2 s and 345678901 ns give 2345.
qint64 monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The regular-file test matters because directories usually carry the execute bit too and would
// pass access alone. stat follows symbolic links, so a link to a program counts.
bool isExecutableFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info{};
  return stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && access(name.constData(), X_OK) == 0;
}

/// Errors that waiting will not cure: no retry.
bool isLasting(int error) {
  switch (error) {
    case ENOENT: case ENOTDIR: case EACCES: case EPERM: case EISDIR: case EROFS:
    case ENAMETOOLONG: case ELOOP: case EINVAL:
      return true;
    default:
      return false;
  }
}

/// write() that turns a closed reader into EPIPE instead of a SIGPIPE for the workbench.
ssize_t writeNoSignal(int fd, const char* data, size_t size) {
  sigset_t pipeSignal, old;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was already pending belongs to someone else and must stay pending, so it is
  // noted before the write can raise another.
  const bool wasPending = sigismember(&pending, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
  const ssize_t written = write(fd, data, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !wasPending) {
    const timespec zero{0, 0};
    // Takes the SIGPIPE this write raised out of the pending set; left there, it would be
    // delivered as soon as the old mask returns. The zero time-out keeps the call from blocking.
    while (sigtimedwait(&pipeSignal, nullptr, &zero) < 0 && errno == EINTR) {}
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // The signal calls above may have changed errno, and writeInput decides by it whether to go on.
  errno = error;
  return written;
}

constexpr size_t kDrainPass = 1 << 20;  ///< Most bytes read from one pipe in one pass.

}  // namespace

// Scans once, with inArgument recording that an argument has begun even if it is still empty,
// which is how "" survives as an argument. A quote left open runs to the end of the line, and the
// text gathered so far is still appended.
QStringList splitArguments(const QString& line) {
  QStringList arguments;
  QString current;
  bool inArgument = false, quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'\\') {
      qsizetype n = 0;
      while (i < line.size() && line[i] == u'\\') ++n, ++i;
      if (i < line.size() && line[i] == u'"') {
        // Three backslashes and a quote: n is 3, so one backslash is added and the odd remainder
        // makes the quote literal. With two, one backslash is added and the quote toggles the
        // stretch. The loop's own ++i then steps over the quote.
        current += QString(n / 2, u'\\');
        if (n % 2)
          current += u'"';
        else
          quoted = !quoted;
      } else {
        current += QString(n, u'\\');
        // The counting loop stopped on the first character after the backslashes; stepping back
        // lets the loop's ++i land on it again, so it is not skipped.
        --i;
      }
      inArgument = true;
    } else if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')) {
      if (inArgument) arguments.append(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.append(current);
  return arguments;
}

// Holds backslashes back until the next character shows whether they need doubling. One backslash
// before a quote becomes 1 * 2 + 1 = 3 and then the quote, which splitArguments reads as one
// backslash and a plain quote.
QString quoteArgument(const QString& argument) {
  QString out(u'"');
  qsizetype backslashes = 0;
  for (const QChar c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') backslashes = backslashes * 2 + 1;
    out += QString(backslashes, u'\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes stand before the closing quote, so they are doubled; otherwise an odd
  // number would turn that quote into text.
  out += QString(backslashes * 2, u'\\');
  out += u'"';
  return out;
}

CProcessRunner::CProcessRunner(const QString& executable) : executable_(executable) {}

CProcessRunner::~CProcessRunner() {
  for (int stream = 0; stream < 3; ++stream) closeStream(stream);
  // A result of 0 means the child still runs, so its pid is handed to the list to be reaped later.
  // If it has ended, this very call reaps it.
  if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) orphans().push_back(child_);
  reapOrphans();
}

void CProcessRunner::setWorkingDirectory(const QString& directory) { workingDirectory_ = directory; }

bool CProcessRunner::isFree(int i) {
  if (childEnd_[i] == -1) return true;
  CLogManager::instance()->error(chooseMessage(QStringLiteral("Le fichier est déjà attaché : "), QStringLiteral("File already attached: ")) +
                                 QString::fromLatin1(i == 0 ? "in" : "out"));
  return false;
}

// Makes up to five attempts, sleeping a second after each passing failure, so a call can block for
// about five seconds. An output file is created or emptied here, not when the child starts.
bool CProcessRunner::attachStream(const QString& file, int stream) {
  CLogManager* log = CLogManager::instance();
  const int i = streamIndex(stream);
  if (!isFree(i)) return false;
  const QByteArray path = QFile::encodeName(file);
  int error = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (!file.isEmpty()) {
      const int flags = i == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
      // Close-on-exec keeps these descriptors out of other children; spawnChild's dup2 gives the
      // intended child its copy. A stray copy of a pipe's writing end would keep its reader from
      // seeing end of data.
      const int fd = open(path.constData(), flags | O_CLOEXEC, 0666);
      if (fd >= 0) {
        childEnd_[i] = fd;
        return true;
      }
    } else {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) == 0) {
        childEnd_[i] = i == 0 ? ends[0] : ends[1];
        parentEnd_[i] = i == 0 ? ends[1] : ends[0];
        // Only the workbench's end becomes non-blocking, so drainPipe can read until nothing waits
        // and writeInput can write in parts. The child's end keeps ordinary blocking behaviour.
        fcntl(parentEnd_[i], F_SETFL, fcntl(parentEnd_[i], F_GETFL) | O_NONBLOCK);
        return true;
      }
    }
    error = errno;
    if (isLasting(error)) break;
    log->info(chooseMessage(QStringLiteral("Attente de %1 (%2)"), QStringLiteral("Waiting for %1 (%2)")).arg(file, systemErrorText(error)));
    sleepMs(1000);
  }
  log->error(chooseMessage(QStringLiteral("Erreur à la création du fichier %1 : "), QStringLiteral("Error creating the file %1: ")).arg(file) + systemErrorText(error));
  return false;
}

bool CProcessRunner::attachFile(int fd, int stream) {
  const int i = streamIndex(stream);
  if (!isFree(i)) return false;
  // The duplicate is owned by the runner, so closeStream closes it without touching the caller's
  // descriptor.
  childEnd_[i] = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (childEnd_[i] >= 0) return true;
  CLogManager::instance()->error(chooseMessage(QStringLiteral("Erreur à la création du fichier : "), QStringLiteral("Error creating a file: ")) + systemErrorText(errno));
  return false;
}

int CProcessRunner::run(const QString& executable, const QString& arguments, int timeout) {
  return run(executable, splitArguments(arguments), timeout);
}

namespace {

/// Starts `programPath` with `argv` in `workingDirectory` (the current one when empty), its
/// standard streams on `childEnd` (/dev/null where negative), SIGPIPE at its default; 0 and
/// `pid` set, or the error number.
int spawnChild(const QByteArray& programPath, char* const* argv, const int* childEnd, const QString& workingDirectory,
               pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  static const char kNull[] = "/dev/null";
  for (int i = 0; i < 3; ++i) {
    if (childEnd[i] >= 0)
      posix_spawn_file_actions_adddup2(&actions, childEnd[i], i);
    else  // an unbound stream reads nothing and writes nowhere
      posix_spawn_file_actions_addopen(&actions, i, kNull, i == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  const QByteArray directory = QFile::encodeName(workingDirectory);
  // The directory changes in the child only. The program path must be absolute by then, which run
  // sees to.
  if (!workingDirectory.isEmpty()) posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // Blocked and ignored signals both survive an exec, so the child gets an empty mask and the
  // default SIGPIPE whatever the workbench has set.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // posix_spawn returns the error number itself rather than setting errno, so the result is passed
  // on as it is.
  const int failure = posix_spawn(pid, programPath.constData(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failure;
}

}  // namespace

int CProcessRunner::run(const QString& executable, const QStringList& arguments, int timeout) {
  if (!executable.isEmpty()) executable_ = executable;
  if (timeout >= -1) timeout_ = timeout;
  CLogManager* log = CLogManager::instance();
  log->pushContext(chooseMessage(QStringLiteral("Exécution de "), QStringLiteral("Running ")) + executable_);
  // Pops the log context on every return path, after the messages of that path are written.
  struct SContextGuard {
    ~SContextGuard() { popLogContext(); }
  } contextGuard;

  reapOrphans();
  // A child left from an earlier run without waiting is either reaped here or moved to the list,
  // so its pid is not lost when child_ is reset.
  if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) orphans().push_back(child_);
  child_ = -1;
  exitCode_ = -3;

  // This line is built only for the error message; the child receives the arguments separately
  // through argv.
  QString commandLine = u'"' + executable_ + u'"';
  for (const QString& argument : arguments) {
    const bool plain = !argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') &&
                       !argument.contains(u'"') && !argument.contains(u'\n') && !argument.contains(u'\r');
    commandLine += u' ' + (plain ? argument : quoteArgument(argument));
  }

  // Made absolute before the spawn, so a relative name such as ./tool refers to the workbench's
  // directory and not to workingDirectory_.
  const QString program = QFileInfo(findProgram(executable_)).absoluteFilePath();
  const QByteArray programPath = QFile::encodeName(program);
  std::vector<QByteArray> argumentBytes{QFile::encodeName(executable_)};
  for (const QString& argument : arguments) argumentBytes.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  // The pointers lead into argumentBytes, so that vector must be complete before this loop and
  // unchanged until the spawn returns.
  for (QByteArray& bytes : argumentBytes) argv.push_back(bytes.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int failure = spawnChild(programPath, argv.data(), childEnd_, workingDirectory_, &pid);
  if (failure != 0) {
    log->error(chooseMessage(QStringLiteral("Erreur lors de l'exécution de "), QStringLiteral("Error running ")) + commandLine +
               QStringLiteral(" : ") + systemErrorText(failure));
    return -1;
  }
  if (timeout_ == 0) {
    child_ = pid;
    return 0;
  }

  // A deadline of -1 marks a run without limit; the loop below then always takes 10 ms as the time
  // left.
  const qint64 deadline = timeout_ < 0 ? -1 : monotonicMs() + timeout_;
  for (;;) {
    int status = 0;
    // Polls instead of blocking, because a child that fills an output pipe waits for it to be
    // drained and would never end.
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      drainPipes(0);  // the tail the child wrote just before it ended
      return exitResult(status);
    }
    if (ended < 0 && errno != EINTR) {
      log->error(chooseMessage(QStringLiteral("Code de retour indisponible : "), QStringLiteral("Exit code unavailable: ")) +
                 systemErrorText(errno));
      return -3;
    }
    const qint64 left = deadline < 0 ? 10 : deadline - monotonicMs();
    if (left <= 0) {
      log->error(chooseMessage(QStringLiteral("Attente trop longue"), QStringLiteral("Waited too long")));
      kill(pid, SIGKILL);
      // After SIGKILL the blocking wait is short, and it reaps the child so that no zombie
      // remains.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
      drainPipes(0);
      return -2;
    }
    // Waits at most 10 ms, or less near the deadline: with 4 ms left it waits 4. This also sets
    // the pace at which the child's end is noticed.
    drainPipes(int(qMin<qint64>(left, 10)));
  }
}

// Exit code 3 gives 3; a child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
int CProcessRunner::exitResult(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -3;
}

// A name starting with a dot or slash is returned untested. When the search fails, the last
// candidate still goes to the spawn, which then reports the error.
QString CProcessRunner::findProgram(const QString& executable) {
  if (executable.startsWith(u'.') || executable.startsWith(u'/')) return executable;
  QString candidate = moduleDirectory() + executable;
  if (isExecutableFile(candidate)) return candidate;
  // Only absolute PATH entries: an empty or relative one would mean the current directory.
  const QStringList entries = qEnvironmentVariable("PATH").split(u':');
  for (const QString& entry : entries) {
    if (!entry.startsWith(u'/')) continue;
    candidate = entry + (entry.endsWith(u'/') ? QString() : QStringLiteral("/")) + executable;
    if (isExecutableFile(candidate)) return candidate;
  }
  return candidate;
}

// Also reaps: the call that sees the child end stores its exit code and clears child_, so later
// calls answer false without asking the system.
bool CProcessRunner::isRunning() {
  if (child_ <= 0) return false;
  pid_t ended;
  int status = 0;
  while ((ended = waitpid(child_, &status, WNOHANG)) < 0 && errno == EINTR) {}
  if (ended == 0) return true;
  exitCode_ = ended == child_ ? exitResult(status) : -3;
  child_ = -1;
  return false;
}

bool CProcessRunner::terminate() {
  if (!isRunning()) return false;
  // isRunning has just seen the child unreaped, so its pid cannot have passed to another process.
  // Should it end by itself before the signal, exitCode_ holds its own status.
  kill(child_, SIGKILL);
  int status = 0;
  pid_t ended;
  while ((ended = waitpid(child_, &status, 0)) < 0 && errno == EINTR) {}
  exitCode_ = ended == child_ ? exitResult(status) : -3;
  child_ = -1;
  return true;
}

bool CProcessRunner::drainPipe(int stream) {
  const int fd = parentEnd_[stream];
  if (fd < 0) return false;
  char buffer[65536];
  size_t total = 0;
  // The bound returns control to the caller even when the child writes as fast as the pipe is
  // read; what is left waits for the next pass.
  while (total < kDrainPass) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      pending_[stream].append(buffer, size_t(n));
      total += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // nothing waits, end of data, or an error
    }
  }
  return total > 0;
}

void CProcessRunner::drainPipes(int wait) {
  pollfd fds[2];
  nfds_t count = 0;
  for (int stream = 1; stream <= 2; ++stream)
    if (parentEnd_[stream] >= 0) fds[count++] = {parentEnd_[stream], POLLIN, 0};
  // With no pipe attached, poll on zero descriptors is a plain sleep, which keeps the loop in run
  // from spinning. A wait of 0 skips poll and goes straight to the reads.
  if (wait > 0 && poll(count ? fds : nullptr, count, wait) <= 0) return;
  drainPipe(1);
  drainPipe(2);
}

// The pointer leads into pending_, so the caller takes the text and clears it; text kept from
// earlier drains comes first, in order.
std::string* CProcessRunner::drainedOutput(bool errorStream) {
  const int stream = errorStream ? 2 : 1;
  if (parentEnd_[stream] < 0) {
    CLogManager::instance()->error(chooseMessage(QStringLiteral("Le pipe d'echange n'est pas ouvert"), QStringLiteral("The exchange pipe is not open")));
    return nullptr;
  }
  drainPipe(stream);
  return &pending_[stream];
}

bool CProcessRunner::readOutput(std::ostream& out, bool errorStream) {
  std::string* pending = drainedOutput(errorStream);
  if (!pending) return false;
  if (!pending->empty()) {
    out.write(pending->data(), std::streamsize(pending->size()));
    pending->clear();
  }
  return true;
}

bool CProcessRunner::readOutput(std::string& out, bool errorStream) {
  std::string* pending = drainedOutput(errorStream);
  if (!pending) return false;
  out.append(*pending);
  pending->clear();
  return true;
}

// Watches the input pipe and the output pipes together: a child blocked on full output would stop
// reading its input, and both sides would wait for each other.
bool CProcessRunner::writeInput(const char* data, unsigned size) {
  const int fd = parentEnd_[0];
  if (fd < 0) {
    CLogManager::instance()->error(chooseMessage(QStringLiteral("Aucun pipe d'echange n'est ouvert"), QStringLiteral("No exchange pipe is open")));
    return false;
  }
  size_t done = 0;
  while (done < size) {
    pollfd fds[3] = {{fd, POLLOUT, 0}};
    nfds_t count = 1;
    for (int stream = 1; stream <= 2; ++stream)
      if (parentEnd_[stream] >= 0) fds[count++] = {parentEnd_[stream], POLLIN, 0};
    const int ready = poll(fds, count, 50);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) {
      // The workbench holds the reading end too: a child that ended never reads the rest.
      if (!isRunning()) return false;
      continue;
    }
    for (nfds_t k = 1; k < count; ++k)
      if (fds[k].revents) drainPipe(fds[k].fd == parentEnd_[1] ? 1 : 2);
    // Errors and hang-ups also lead to the write, whose errno then ends the loop.
    if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t written = writeNoSignal(fd, data + done, size - done);
      if (written > 0) {
        done += size_t(written);
        reportProgress(qint64(done), qint64(size));
      }
      else if (written < 0 && errno != EAGAIN && errno != EINTR)
        return false;
    }
  }
  return true;
}

// Closing the input ends lets the child see end of data. Output not yet read is dropped, so
// readOutput must come first.
bool CProcessRunner::closeStream(int stream) {
  const int i = streamIndex(stream);
  bool closed = true;
  for (int* end : {&parentEnd_[i], &childEnd_[i]}) {
    if (*end >= 0 && close(*end) != 0) closed = false;
    *end = -1;
  }
  pending_[i].clear();
  return closed;
}
