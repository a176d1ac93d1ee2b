// file_dialogue.cpp: the file dialogue: folders held, requests taken, answers written and
// published, and what an earlier run left finished.
#include "server/file_dialogue.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "server/api_state.h"
#include "server/message_handler.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"

namespace {

constexpr int READ_WRITE_FILE = 3;              // file_kind of a file its owner may read and write.
constexpr const char* LOCK_FILE = "vrlp.lock";  // Holds a server's folder; names its process.
constexpr int LOCK_TRIES = 10;                  // Lock files taken again after their holder removed them.
constexpr int BUSY_TRIES = 40;                  // A lock held elsewhere is tried again as many times,
constexpr unsigned BUSY_WAIT_MS = 5;            // this many milliseconds apart.

// True when the process may read and write the regular file `path` (a link is not one).
bool takeable_file(const std::string& path) {
  struct stat info {};
  return ::lstat(SYSTEM_NAME(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::faccessat(AT_FDCWD, SYSTEM_NAME(path).c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// True when users other than the process's own may write in the folder at `info`: its owner
// is another user (root aside), or its group or others may write.
bool open_to_others(const struct stat& info) {
  return (info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// True for the failures of a write that more room on the disk would mend.
bool lack_of_room(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Locks the lock file open as `fd` for this process alone: 0, or why not (EWOULDBLOCK while
// another process holds it). A process that looks whether the folder is served holds it a
// moment: a lock held elsewhere is tried again for a while.
int lock_when_free(int fd) {
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK || attempt == BUSY_TRIES) return errno;
    sleep_ms(BUSY_WAIT_MS);
  }
}

// The process that the lock file `path` names: its first line. A server writes it just after it
// takes the lock: an empty file is read again for a while; "?" when it names none.
std::string holder_of(const std::string& path) {
  std::string holder;
  for (int attempt = 0; attempt <= BUSY_TRIES; ++attempt) {
    read_file_no_follow(path.c_str(), holder);
    holder = holder.substr(0, holder.find_first_of("\r\n"));
    if (!holder.empty()) return holder;
    sleep_ms(BUSY_WAIT_MS);
  }
  return "?";
}

// True when `one` and `other` name the same file or folder.
bool same_file(const std::string& one, const std::string& other) {
  struct stat first {}, second {};
  return ::stat(SYSTEM_NAME(one).c_str(), &first) == 0 && ::stat(SYSTEM_NAME(other).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Where a request taken across file systems waits in its own folder: the temporary request
// file's name beside `request`; empty when both are in the working directory.
std::string taken_away_path(const std::string& request, const std::string& temporary) {
  const std::size_t slash = request.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return request.substr(0, slash + 1) + temporary.substr(temporary.find_last_of('/') + 1);
}

// Lease-break notices come as SIGIO, whose default ends the process: caught, and nothing done
// (a lease is given back within moments). A handler rather than SIG_IGN, so that the programs
// the processor starts get the default back.
void on_lease_break(int) {}

void catch_lease_breaks() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_handler = on_lease_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGIO, &action, nullptr) == 0;
  }();
  static_cast<void>(caught);
}

}  // namespace

FILE_DIALOGUE::~FILE_DIALOGUE() {
  // A lock file is removed while still held, and only when it is the one held: a server that
  // opened it meanwhile finds it gone once it holds it, and makes a new one.
  for (const FOLDER_LOCK& lock : locks_) {
    struct stat named {};
    if (::lstat(SYSTEM_NAME(lock.path).c_str(), &named) == 0 && named.st_dev == lock.device && named.st_ino == lock.inode)
      ::unlink(SYSTEM_NAME(lock.path).c_str());
    ::close(lock.fd);
  }
}

void FILE_DIALOGUE::set_paths(const std::string& request_path, const std::string& sem_in_path,
                              const std::string& result_dir) {
  request_path_ = request_path;
  sem_in_path_ = sem_in_path;
  result_dir_ = result_dir;
}

void FILE_DIALOGUE::wait_period() const {
  sleep_ms(static_cast<unsigned>(server_.tempo()));
  // Copies of answers whose removal failed go once they can, as answers are written once they can.
  retry_removals();
}

bool FILE_DIALOGUE::foreign(const std::string& path) {
  struct stat info {};
  if (::lstat(SYSTEM_NAME(path).c_str(), &info) != 0 || info.st_uid == ::geteuid()) {
    foreign_said_.erase(path);
    return false;
  }
  if (foreign_said_.insert(path).second) {
    server_.print(2, "MH_FILE_NOT_OWNED", absolute_path(path.c_str()).c_str());
  }
  return true;
}

bool FILE_DIALOGUE::remove_file(const std::string& path) {
  struct stat info {};
  if (::lstat(SYSTEM_NAME(path).c_str(), &info) != 0) return true;
  if (foreign(path)) return false;
  if (!S_ISLNK(info.st_mode) && file_kind(path.c_str()) != READ_WRITE_FILE) return false;
  if (std::remove(SYSTEM_NAME(path).c_str()) == 0) return true;
  server_.print(2, "MH_FILE_NOT_DELETED", path.c_str());
  return false;
}

// Folders held and requests taken.

bool FILE_DIALOGUE::lock_folder(const char* parameter, const std::string& folder) {
  const std::string path = folder + "/" + LOCK_FILE;
  for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
    // Another user's file there is not taken for this server's lock: the folder is not served.
    if (foreign(path)) {
      server_.print(2, "MH_FOLDER_UNUSABLE", parameter, folder.c_str(), system_error_text(EPERM));
      return false;
    }
    const int fd = open_chosen_in_place(path.c_str(), false);
    int error = fd < 0 ? errno : lock_when_free(fd);
    if (error == EWOULDBLOCK) {
      ::close(fd);
      server_.print(2, "MH_FOLDER_SERVED", folder.c_str(), holder_of(path).c_str());
      return false;
    }
    struct stat held {}, named {};
    if (error == 0 && (::fstat(fd, &held) != 0 || ::lstat(SYSTEM_NAME(path).c_str(), &named) != 0 ||
                       held.st_dev != named.st_dev || held.st_ino != named.st_ino)) {
      // Removed by the server that held it while this one waited: the next one is taken.
      ::close(fd);
      continue;
    }
    const std::string holder = std::to_string(::getpid()) + "\n";
    if (error == 0 && (::ftruncate(fd, 0) != 0 ||
                       ::write(fd, holder.data(), holder.size()) != static_cast<ssize_t>(holder.size())))
      error = errno != 0 ? errno : EIO;
    if (error != 0) {
      if (fd >= 0) ::close(fd);
      server_.print(2, "MH_FOLDER_UNUSABLE", parameter, folder.c_str(), system_error_text(error));
      return false;
    }
    locks_.push_back({parameter, folder, path, fd, held.st_dev, held.st_ino});
    return true;
  }
  server_.print(2, "MH_FOLDER_UNUSABLE", parameter, folder.c_str(), system_error_text(EAGAIN));
  return false;
}

std::string FILE_DIALOGUE::server_of(const std::string& folder) {
  const std::string path = folder + "/" + LOCK_FILE;
  const int fd = ::open(SYSTEM_NAME(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string();
  struct stat info {};
  const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 &&
                    errno == EWOULDBLOCK;
  ::close(fd);  // gives a lock taken back
  return held ? holder_of(path) : std::string();
}

bool FILE_DIALOGUE::hold_folders() {
  const std::string here = current_directory();
  const std::string results = result_dir_.empty() ? here : result_dir_;
  const std::size_t slash = request_path_.find_last_of('/');
  const std::string requests = slash == std::string::npos ? results : request_path_.substr(0, slash);
  // Requests are run as this process's user: only that user may put them there.
  for (const auto& [parameter, folder] : {std::pair{"DIR_REQUEST", requests}, std::pair{"DIR_RESULT", results}}) {
    struct stat info {};
    if (::stat(SYSTEM_NAME(folder).c_str(), &info) == 0 && open_to_others(info)) {
      server_.print(2, "MH_FOLDER_OPEN_TO_OTHERS", parameter, folder.c_str(), static_cast<unsigned>(info.st_mode & 07777),
            static_cast<unsigned>(info.st_uid));
      return false;
    }
  }
  // Taken in the order of the folders' identities, whatever their parameters: of two servers
  // started together on crossed folders (one's requests the other's results), one serves.
  std::vector<std::pair<const char*, std::string>> folders{{"DIR_REQUEST", requests}};
  if (!same_file(requests, results)) folders.emplace_back("DIR_RESULT", results);
  auto identity = [](const std::string& folder) {
    struct stat info {};
    ::stat(SYSTEM_NAME(folder).c_str(), &info);
    return std::pair{info.st_dev, info.st_ino};
  };
  std::sort(folders.begin(), folders.end(),
            [&](const auto& one, const auto& other) { return identity(one.second) < identity(other.second); });
  for (const auto& [parameter, folder] : folders)
    if (!lock_folder(parameter, folder)) return false;
  // What servers that ended before finishing a file left there goes now.
  for (const auto& [parameter, folder] : folders) remove_leftovers(folder);
  recovery_due_ = true;
  return true;
}

bool FILE_DIALOGUE::folders_private() {
  for (const FOLDER_LOCK& lock : locks_) {
    struct stat info {};
    if (::stat(SYSTEM_NAME(lock.folder).c_str(), &info) != 0 || !open_to_others(info)) continue;
    if (!said_open_)
      server_.print(2, "MH_FOLDER_OPEN_TO_OTHERS", lock.parameter.c_str(), lock.folder.c_str(),
            static_cast<unsigned>(info.st_mode & 07777), static_cast<unsigned>(info.st_uid));
    said_open_ = true;
    return false;
  }
  said_open_ = false;
  return true;
}

bool FILE_DIALOGUE::keep_folders() {
  for (FOLDER_LOCK& lock : locks_) {
    struct stat named {}, folder {};
    if (::lstat(SYSTEM_NAME(lock.path).c_str(), &named) == 0 && named.st_dev == lock.device && named.st_ino == lock.inode)
      continue;
    // A folder removed holds nothing to serve; one made again is held anew.
    if (::stat(SYSTEM_NAME(lock.folder).c_str(), &folder) != 0) continue;
    const FOLDER_LOCK lost = lock;
    ::close(lost.fd);
    locks_.erase(locks_.begin() + (&lock - locks_.data()));
    if (!lock_folder(lost.parameter.c_str(), lost.folder)) {
      folders_lost_ = true;
      return false;
    }
    return keep_folders();
  }
  return true;
}

bool FILE_DIALOGUE::enter_result_folder() {
  if (result_dir_.empty()) return true;
  if (::chdir(SYSTEM_NAME(result_dir_).c_str()) == 0) {
    result_dir_said_ = false;
    return true;
  }
  if (!result_dir_said_) server_.print(2, "MH_RESULT_FOLDER_WAITING", result_dir_.c_str(), system_error_text(errno));
  result_dir_said_ = true;
  return false;
}


FILE_DIALOGUE::TAKE FILE_DIALOGUE::judge_request(int fd, const struct stat& info) {
  if (::faccessat(AT_FDCWD, SYSTEM_NAME(request_path_).c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    if (!said_not_writable_) server_.print(2, "MH_REQUEST_FILE_NOT_WRITABLE", request_path_.c_str());
    said_not_writable_ = true;
    return TAKE::NONE;
  }
  said_not_writable_ = false;
  // A read lease is granted only while nobody has the file open for writing.
  catch_lease_breaks();
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    last_look_ = LOOK();
    return TAKE::READY;
  }
  if (errno == EAGAIN) return TAKE::NOT_YET;
  // No lease on this file system: a file that has not changed for a period is whole.
  const LOOK now{info.st_ino, info.st_size, info.st_mtim};
  const bool still = now.inode == last_look_.inode && now.size == last_look_.size &&
                     now.modified.tv_sec == last_look_.modified.tv_sec &&
                     now.modified.tv_nsec == last_look_.modified.tv_nsec;
  last_look_ = now;
  return still ? TAKE::READY : TAKE::NOT_YET;
}

FILE_DIALOGUE::TAKE FILE_DIALOGUE::take_request() {
  const std::string away = taken_away_path(request_path_, temp_request_path_);
  struct stat info {};
  if (!away.empty() && !same_file(away, temp_request_path_) && ::lstat(SYSTEM_NAME(away).c_str(), &info) == 0 &&
      !foreign(away)) {
    // Parked on its way across file systems, for want of room or by a kill: moved on.
    return move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN) ? TAKE::TAKEN
                                                                                            : TAKE::FAILED;
  }
  if (::lstat(SYSTEM_NAME(request_path_).c_str(), &info) != 0) {
    said_not_owned_ = said_not_writable_ = false;
    not_regular_said_ = {};
    return TAKE::NONE;
  }
  if (info.st_uid != ::geteuid()) {
    // Requests are run as this process's user: another user's, whatever it is, are left there.
    if (!said_not_owned_) server_.print(2, "MH_REQUEST_FILE_NOT_OWNED", request_path_.c_str());
    said_not_owned_ = true;
    return TAKE::NONE;
  }
  said_not_owned_ = false;
  if (S_ISLNK(info.st_mode)) {
    // Never read or written through: refused and removed.
    server_.print(2, "MH_REQUEST_FILE_IS_LINK", request_path_.c_str());
    remove_file(request_path_);
    return TAKE::NONE;
  }
  if (!S_ISREG(info.st_mode)) {
    // A FIFO, a folder, a device: passed over while it is there.
    const std::pair<ino_t, mode_t> there{info.st_ino, info.st_mode & S_IFMT};
    if (not_regular_said_ != there) server_.print(2, "MH_REQUEST_FILE_NOT_REGULAR", request_path_.c_str());
    not_regular_said_ = there;
    return TAKE::NONE;
  }
  not_regular_said_ = {};
  const int fd = ::open(SYSTEM_NAME(request_path_).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) {
    // Replaced or removed meanwhile, or not readable: looked at again next period.
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EACCES ? judge_request(-1, info) : TAKE::NOT_YET;
  }
  TAKE taken = judge_request(fd, opened);
  if (taken == TAKE::READY && foreign(temp_request_path_)) {
    // Another user's file at the name the request is taken to: left there, and nothing taken.
    errno = EEXIST;
    taken = TAKE::FAILED;
  } else if (taken == TAKE::READY) {
    // One rename takes it whole: whatever the front end puts at its name afterwards is its next request.
    if (::rename(SYSTEM_NAME(request_path_).c_str(), SYSTEM_NAME(temp_request_path_).c_str()) == 0)
      taken = TAKE::TAKEN;
    else if (errno == ENOENT)
      taken = TAKE::NONE;
    else if (errno != EXDEV || away.empty() || foreign(away) || ::rename(SYSTEM_NAME(request_path_).c_str(), SYSTEM_NAME(away).c_str()) != 0)
      taken = TAKE::FAILED;
    else
      taken = move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN) ? TAKE::TAKEN
                                                                                               : TAKE::FAILED;
  }
  const int error = errno;
  ::close(fd);  // gives the lease back
  errno = error;
  return taken;
}

bool FILE_DIALOGUE::recover() {
  struct stat info {};
  if (::lstat(SYSTEM_NAME(pending_answer_path_).c_str(), &info) == 0 && !foreign(pending_answer_path_)) {
    if (!S_ISREG(info.st_mode)) {
      remove_file(pending_answer_path_);
    } else {
      // Its request was answered; only the publishing was left.
      server_.print(2, "MH_ANSWER_LEFT_PUBLISHED",
            absolute_path(pending_answer_path_.c_str()).c_str());
      remove_file(temp_request_path_);
      publish_pending(false);
      return false;
    }
  }
  // Left between its two moves across file systems: moved on first.
  const std::string away = taken_away_path(request_path_, temp_request_path_);
  if (!away.empty() && !same_file(away, temp_request_path_) && takeable_file(away) && !foreign(away))
    move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN);
  if (::lstat(SYSTEM_NAME(temp_request_path_).c_str(), &info) != 0 || foreign(temp_request_path_)) return false;
  const std::string named = absolute_path(temp_request_path_.c_str());
  if (S_ISLNK(info.st_mode)) {
    server_.print(2, "MH_REQUEST_FILE_IS_LINK", named.c_str());
    remove_file(temp_request_path_);
    return false;
  }
  if (!takeable_file(temp_request_path_)) return false;
  server_.print(2, "MH_TAKEN_REQUEST_ANSWERED", named.c_str());
  request_taken_ = true;
  return true;
}

bool FILE_DIALOGUE::wait_for_request() {
  bool said_not_moved = false;
  for (;; wait_period()) {
    if (!keep_folders()) return false;
    if (!enter_result_folder()) continue;
    if (recovery_due_) {
      recovery_due_ = false;
      if (recover()) return true;
    }
    if (!folders_private()) continue;
    const TAKE taken = take_request();
    if (taken == TAKE::TAKEN) break;
    // Tried again every period: a result folder full for now, a name held by something else.
    if (taken == TAKE::FAILED && !said_not_moved)
      server_.print(2, "MH_FILE_NOT_MOVED", request_path_.c_str(), temp_request_path_.c_str());
    said_not_moved = said_not_moved || taken == TAKE::FAILED;
  }
  request_taken_ = true;
  server_.print(0, "MH_REQUEST_FILE_DETECTED");
  server_.print(0, "MH_REQUEST_FILE_MOVED", 0);
  return true;
}

int FILE_DIALOGUE::read_request(std::string& text) {
  not_read_said_ = 0;
  for (;;) {
    if (read_file_no_follow(temp_request_path_.c_str(), text)) return 0;
    const int error = errno != 0 ? errno : EIO;
    text.clear();
    if (!error_may_pass(error)) return error;
    if (error != not_read_said_)
      server_.print(2, "MH_REQUEST_NOT_READ", request_path_.c_str(), system_error_text(error), server_.tempo());
    not_read_said_ = error;
    wait_period();
    if (!keep_folders()) {
      request_taken_ = false;
      return -1;
    }
  }
}

// Answers of the file dialogue.

bool FILE_DIALOGUE::deliver_answer(const XML_NODE& answers, bool stopping) {
  not_written_said_ = waits_said_ = 0;
  for (int periods = 0;; ++periods) {
    // Another user's file at the answer waiting is never replaced: the answer waits for it to go.
    int error = foreign(pending_answer_path_) ? EPERM : write_pending(answers);
    if (error == 0) break;
    say_not_written(error);
    if (lack_of_room(error)) {
      // The requests ran: the front end learns that their answer is lost, in one short answer.
      XML_NODE failure("ANSWERS");
      api_set_answer_element(failure.add_child("ANSWER"));
      main_reporter().report("XML_answer_not_written", system_error_text(error));
      api_set_answer_element(nullptr);
      error = foreign(pending_answer_path_) ? EPERM : write_pending(failure);
      if (error == 0) break;
    }
    // Whatever the cause (no room, a folder made read-only, a failing disk, no descriptor or
    // memory left), it may pass: tried again every period.
    say_waits(error);
    if (stopping && periods >= STOP_PERIODS) {
      // The server stops all the same, its answer lost; its request goes with it.
      server_.print(2, "MH_STOP_ANSWER_LOST", periods, system_error_text(error));
      return false;
    }
    if (!keep_folders()) {
      // Another server took the folders over: the request stays taken, for a later start.
      request_taken_ = false;
      return true;
    }
    wait_period();
  }
  // Answered: the request goes, then its answer is published.
  remove_file(temp_request_path_);
  request_taken_ = false;
  return publish_pending(stopping);
}

void FILE_DIALOGUE::say_not_written(int error) {
  if (error == not_written_said_) return;
  server_.print(2, "MH_FILE_NOT_WRITTEN", server_.answer_file().c_str(), system_error_text(error));
  not_written_said_ = error;
}

void FILE_DIALOGUE::say_waits(int error) {
  if (error == waits_said_) return;
  server_.print(2, lack_of_room(error) ? "MH_ANSWER_WAITS_FOR_ROOM" : "MH_ANSWER_WAITS", server_.answer_file().c_str(),
                server_.tempo());
  waits_said_ = error;
}

int FILE_DIALOGUE::write_pending(const XML_NODE& answers) {
  ATOMIC_FILE out(nullptr);
  if (out.open(pending_answer_path_.c_str(), FILE_NAME::CHOSEN)) {
    answers.write_document(out.stream());
    if (out.commit()) return 0;
  }
  return out.error() != 0 ? out.error() : EIO;
}

bool FILE_DIALOGUE::publish_pending(bool stopping) {
  for (int periods = 0;; ++periods) {
    const int error = publish_once();
    if (error == 0) return true;
    // The front end has not taken the answer before: this one waits, however long. Something
    // else at the answer's name (a folder, a link) or a publishing that fails is said, and tried
    // again every period until it can be published.
    if (error != EEXIST) {
      say_not_written(error);
      say_waits(error);
    }
    // Only the answer to STOP_PROCESS gives up, so that the server stops once its front end has gone.
    if (stopping && periods >= STOP_PERIODS) {
      if (error == EEXIST)
        server_.print(2, "MH_STOP_ANSWER_NOT_PUBLISHED", server_.answer_file().c_str());
      else
        server_.print(2, "MH_STOP_ANSWER_LOST", periods, system_error_text(error));
      break;
    }
    // Another server took the folders over: the answer stays, for a later start.
    if (!keep_folders()) return true;
    wait_period();
  }
  remove_file(pending_answer_path_);
  return false;
}

int FILE_DIALOGUE::publish_once() {
  struct stat info {};
  if (server_.answer_given()) {
    // A name given on the command line stands for what it leads to (a device is written).
    if (::stat(SYSTEM_NAME(server_.answer_file()).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return EEXIST;
    return move_file(nullptr, pending_answer_path_.c_str(), server_.answer_file().c_str(), FILE_NAME::GIVEN)
               ? 0
               : errno != 0 ? errno : EIO;
  }
  const SYSTEM_NAME pending_name(pending_answer_path_);
  const SYSTEM_NAME answer_name(server_.answer_file());
  const char* pending = pending_name.c_str();
  const char* answer = answer_name.c_str();
  // Put at the answer's name only while nothing is there. Only the server puts a file there (the
  // front end takes them), so that where the system has no such rename, one after a look will do.
  for (;;) {
    if (::renameat2(AT_FDCWD, pending, AT_FDCWD, answer, RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    const bool unsupported = error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
    if (::lstat(answer, &info) == 0) {
      if (!unsupported && error != EEXIST) return error;
      break;
    }
    if (errno != ENOENT) return errno;
    if (unsupported) return ::rename(pending, answer) == 0 ? 0 : errno;
    if (error != EEXIST) return error;
    // Taken meanwhile: tried again.
  }
  if (S_ISLNK(info.st_mode)) return ELOOP;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  return EEXIST;
}

void FILE_DIALOGUE::end_exchange(bool semaphore) {
  // Only the request taken goes, when its answer did not remove it: the request file's name
  // may already hold the next request.
  if (request_taken_) remove_file(temp_request_path_);
  request_taken_ = false;
  if (semaphore) remove_file(sem_in_path_);
  retry_removals();
}
