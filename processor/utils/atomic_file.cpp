// atomic_file.cpp: files written whole or not at all, and files moved whole between folders.
#include "utils/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>
#include <system_error>

#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/system_utils.h"

namespace {

constexpr std::size_t LONGEST_BASE = 200;  // Characters of the target's name kept in the new file's.
constexpr int NAME_TRIES = 100;            // New names tried before giving up.
constexpr const char* PROCESS_MARK = ".vrlp";  // Before the process id in temporary names.
constexpr std::size_t SUFFIX_SIZE = 6;         // Letters or digits after it.

// Writes all `size` bytes at `data` to `fd`; false with errno set when the system refuses.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies what `from` holds from its current position to its end into `to`; false with errno set.
bool copy_all(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!write_all(to, buffer, static_cast<std::size_t>(n))) return false;
  }
}

// The new files whose removal failed, tried again by retry_removals.
std::set<std::string>& pending_removals() {
  static std::set<std::string> paths;
  return paths;
}

// Removes the new file `path`; a failure other than its absence leaves it to retry_removals.
void remove_new_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) pending_removals().insert(path);
}

// Six letters and digits that differ from call to call.
std::string unique_suffix() {
  static std::uint64_t counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t seed = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
                       (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15ull);
  static const char DIGITS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int k = 0; k < 6; ++k) {
    suffix += DIGITS[seed % 36];
    seed /= 36;
  }
  return suffix;
}

// The folder of `path` and its own name.
void split_path(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the new file of ATOMIC_FILE for the target named `base` in `folder`, locked by this
// process (see remove_leftovers) and named with its own inode number: made without a name,
// locked, then named, so that no process ever finds it unlocked. Its descriptor and `path`, or
// -1 with errno set.
int make_marked_file(const std::string& folder, const std::string& base, std::string& path) {
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/" + base + PROCESS_MARK;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    struct stat info {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      for (int k = 0; k < NAME_TRIES; ++k) {
        std::string candidate = prefix + std::to_string(info.st_ino) + "." + unique_suffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          path = std::move(candidate);
          return fd;
        }
        if (errno != EEXIST) break;
      }
    }
    ::close(fd);
  }
  // A file system that makes no file without a name: made under a first name that names the
  // process ("<target>.vrlp.<process id>.<suffix>"), then renamed.
  for (int k = 0; k < NAME_TRIES; ++k) {
    const std::string first = prefix + "." + std::to_string(::getpid()) + "." + unique_suffix();
    fd = ::open(first.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    struct stat info {};
    std::string candidate;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0) {
      candidate = prefix + std::to_string(info.st_ino) + "." + unique_suffix();
      if (::rename(first.c_str(), candidate.c_str()) == 0) {
        path = std::move(candidate);
        return fd;
      }
    }
    const int error = errno;
    remove_new_file(first);
    ::close(fd);
    errno = error;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

// The digits of `name` between `mark` and the dot of its suffix of SUFFIX_SIZE letters or digits
// ("...<mark><digits>.<suffix>"), `longest` of them at most; empty when it has not that shape.
std::string number_before_suffix(const char* name, const std::string& mark, std::size_t longest) {
  const std::size_t length = std::strlen(name);
  if (length < SUFFIX_SIZE + 2 || name[length - SUFFIX_SIZE - 1] != '.') return std::string();
  for (std::size_t k = length - SUFFIX_SIZE; k < length; ++k)
    if (!std::isalnum(static_cast<unsigned char>(name[k]))) return std::string();
  std::size_t digits = length - SUFFIX_SIZE - 1;
  const std::size_t end = digits;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == end || end - digits > longest || digits < mark.size() + 1 ||
      std::strncmp(name + digits - mark.size(), mark.c_str(), mark.size()) != 0)
    return std::string();
  return std::string(name + digits, end - digits);
}

// The inode number that the name of a new file of ATOMIC_FILE carries
// ("<target>.vrlp<inode>.<suffix>"), 0 when the name has not that shape.
ino_t marked_inode(const char* name) {
  const std::string digits = number_before_suffix(name, PROCESS_MARK, 20);
  return digits.empty() ? 0 : static_cast<ino_t>(std::strtoull(digits.c_str(), nullptr, 10));
}

// The process that the first name of a new file names ("<target>.vrlp.<process id>.<suffix>",
// see make_marked_file), 0 when the name has not that shape.
pid_t first_name_process(const char* name) {
  const std::string digits = number_before_suffix(name, std::string(PROCESS_MARK) + ".", 9);
  return digits.empty() ? 0 : static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// True when the process `pid` is gone (this one's own counts as gone: it holds no first name
// between its calls).
bool process_gone(pid_t pid) { return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH); }

// True for the name of a HELD_FOLDER: "vrlp" and lower-case letters or '_', a dot, six letters
// or digits.
bool held_folder_name(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length < SUFFIX_SIZE + 6 || std::strncmp(name, "vrlp", 4) != 0 || name[length - SUFFIX_SIZE - 1] != '.')
    return false;
  for (std::size_t k = 4; k < length - SUFFIX_SIZE - 1; ++k)
    if (!std::islower(static_cast<unsigned char>(name[k])) && name[k] != '_') return false;
  for (std::size_t k = length - SUFFIX_SIZE; k < length; ++k)
    if (!std::isalnum(static_cast<unsigned char>(name[k]))) return false;
  return true;
}

// True when `name` in the folder open as `folder` is still the file open as `fd`.
bool still_named(int folder, const char* name, int fd) {
  struct stat named {}, held {};
  return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Locks the file open as `fd` for this process alone; true when no process held it.
bool lock_alone(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Removes the folder `name` of the folder open as `folder` with what it holds: regular files,
// links and folders, `depth` levels deep at most. False, leaving the rest, at anything else.
bool remove_tree(int folder, const char* name, int depth) {
  const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return false;
  DIR* entries = ::fdopendir(inner);
  if (entries == nullptr) {
    ::close(inner);
    return false;
  }
  bool whole = true;
  while (const dirent* entry = ::readdir(entries)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info {};
    if (::fstatat(inner, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
      whole = ::unlinkat(inner, entry->d_name, 0) == 0 && whole;
    else if (S_ISDIR(info.st_mode) && depth > 0)
      whole = remove_tree(inner, entry->d_name, depth - 1) && whole;
    else
      whole = false;
  }
  ::closedir(entries);
  return whole && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// The lock file of a HELD_FOLDER: a name of its own, never that of a served folder's lock.
constexpr const char* HELD_LOCK = "vrlp.held";
constexpr int HELD_DEPTH = 16;                   // Folder levels removed with a HELD_FOLDER.

// Removes the HELD_FOLDER `name` of the folder open as `folder`, with what it holds, when its
// lock file is there and no process holds it. A folder without one is left: kept for the user,
// or not the processor's.
void remove_abandoned_folder(int folder, const char* name) {
  const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return;
  const int lock = ::openat(inner, HELD_LOCK, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (lock >= 0 && ::fstat(lock, &info) == 0 && S_ISREG(info.st_mode) && lock_alone(lock) &&
      still_named(inner, HELD_LOCK, lock))
    remove_tree(folder, name, HELD_DEPTH);
  if (lock >= 0) ::close(lock);
  ::close(inner);
}

}  // namespace

void remove_leftovers(const std::string& folder) {
  static std::set<std::string> done;
  if (!done.insert(folder).second) return;
  const int fd = ::open(SYSTEM_NAME(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) continue;
    if (S_ISDIR(info.st_mode) && held_folder_name(entry->d_name)) {
      remove_abandoned_folder(fd, entry->d_name);
      continue;
    }
    // A new file carries its own inode number, or under its first name the process that made
    // it, gone: no other file is taken for one.
    if (!S_ISREG(info.st_mode)) continue;
    const pid_t maker = first_name_process(entry->d_name);
    if (marked_inode(entry->d_name) != info.st_ino && (maker <= 0 || !process_gone(maker))) continue;
    const int file = ::openat(fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    if (lock_alone(file) && still_named(fd, entry->d_name, file)) ::unlinkat(fd, entry->d_name, 0);
    ::close(file);
  }
  ::closedir(entries);
}

bool retry_removals() {
  std::set<std::string>& paths = pending_removals();
  for (auto path = paths.begin(); path != paths.end();)
    path = ::unlink(path->c_str()) == 0 || errno == ENOENT ? paths.erase(path) : std::next(path);
  return paths.empty();
}

// HELD_FOLDER

bool HELD_FOLDER::make(const std::string& parent, const char* lead) {
  remove();
  remove_leftovers(parent);
  for (int k = 0; k < NAME_TRIES; ++k) {
    // Made under the system's spelling; the letters it adds are the same in the text.
    std::string name = system_spelling(parent.c_str()) + lead + ".XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return false;
    const std::string lock_path = name + "/" + HELD_LOCK;
    const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Another run's clean-up may remove the folder before it is held: then one is made anew.
    struct stat held {}, named {};
    if (lock >= 0 && ::flock(lock, LOCK_EX) == 0 && ::fstat(lock, &held) == 0 &&
        ::lstat(lock_path.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      path_ = parent + name.substr(name.size() - std::strlen(lead) - 7);
      lock_ = lock;
      owner_ = ::getpid();
      return true;
    }
    const int error = errno;
    if (lock >= 0) ::close(lock);
    if (lock < 0 && error != ENOENT) {
      ::rmdir(name.c_str());
      errno = error;
      return false;
    }
  }
  errno = EAGAIN;
  return false;
}

void HELD_FOLDER::keep() {
  if (path_.empty() || ::getpid() != owner_) return;
  ::unlink(SYSTEM_NAME(path_ + "/" + HELD_LOCK).c_str());
  ::close(lock_);
  lock_ = -1;
  path_.clear();
}

void HELD_FOLDER::remove() {
  if (path_.empty()) return;
  if (::getpid() == owner_) {
    const std::size_t slash = path_.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    const int fd = ::open(SYSTEM_NAME(parent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      remove_tree(fd, SYSTEM_NAME(path_.c_str() + (slash == std::string::npos ? 0 : slash + 1)).c_str(), HELD_DEPTH);
      ::close(fd);
    }
    ::close(lock_);
  }
  lock_ = -1;
  path_.clear();
}

int open_chosen_in_place(const char* path, bool truncate) {
  // What is wrong at the name refuses it: a link, another name of the file, something that is
  // not a file; then the same on what was opened, which was not there a moment ago.
  auto refusal = [](const struct stat& info) {
    return S_ISLNK(info.st_mode) ? ELOOP : S_ISDIR(info.st_mode) ? EISDIR : !S_ISREG(info.st_mode) ? EINVAL
                                                                 : info.st_nlink > 1                ? EMLINK
                                                                                                    : 0;
  };
  struct stat info {};
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  const SYSTEM_NAME spelled(path);
  if (::lstat(spelled.c_str(), &info) == 0) {
    if (const int error = refusal(info)) {
      errno = error;
      return -1;
    }
  }
  const int fd =
      ::open(spelled.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (truncate ? 0 : O_APPEND), 0666);
  if (fd < 0) return -1;
  int error = ::fstat(fd, &info) != 0 ? errno : refusal(info);
  if (error == 0 && truncate && ::ftruncate(fd, 0) != 0) error = errno;
  if (error == 0 && ::fcntl(fd, F_SETFL, truncate ? 0 : O_APPEND) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

namespace {

CHECKED_FD_BUFFER* standard_output = nullptr;  // Set once; lives as long as the C++ streams.

}  // namespace

void keep_standard_output_errors() {
  if (standard_output != nullptr) return;
  std::cout.flush();
  std::fflush(stdout);
  standard_output = new CHECKED_FD_BUFFER;
  standard_output->attach(STDOUT_FILENO);
  std::cout.rdbuf(standard_output);
}

int flush_standard_output() {
  errno = 0;
  std::cout.flush();
  int error = 0;
  if (standard_output != nullptr && std::cout.rdbuf() == standard_output) {
    standard_output->flush_out();
    error = standard_output->error();
    if (error != 0) standard_output->attach(STDOUT_FILENO);
  } else {
    error = !std::cout ? errno : 0;
    if (std::fflush(stdout) != 0) error = errno;
  }
  if ((!std::cout || std::ferror(stdout)) && error == 0) error = EIO;
  std::cout.clear();
  std::clearerr(stdout);
  return error;
}

// CHECKED_FD_BUFFER

void CHECKED_FD_BUFFER::attach(int fd) {
  fd_ = fd;
  error_ = 0;
  setp(buffer_, buffer_ + sizeof buffer_);
}

bool CHECKED_FD_BUFFER::flush_out() {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_, buffer_ + sizeof buffer_);
  if (error_ != 0) return false;
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (size > 0 && !write_all(fd_, buffer_, size)) {
    error_ = errno;
    return false;
  }
  return true;
}

CHECKED_FD_BUFFER::int_type CHECKED_FD_BUFFER::overflow(int_type c) {
  if (!flush_out()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

// ATOMIC_FILE

bool ATOMIC_FILE::fail(const char* id, int error) {
  const std::string path = path_;
  discard();
  error_ = error != 0 ? error : EIO;
  if (reporter_ == nullptr) return false;
  if (std::strcmp(id, "ALL_error_in_write_file") == 0)
    reporter_->report(id, path.c_str(), system_error_text(error_));
  else
    reporter_->report(id, path.c_str());
  return false;
}

bool ATOMIC_FILE::open(const char* path, FILE_NAME name, bool keep) {
  discard();
  path_ = path ? path : "";
  durable_ = name == FILE_NAME::GIVEN;
  in_place_ = replaces_ = false;
  error_ = 0;
  stream_.clear();
  if (path_.empty()) return fail("ALL_error_in_create_file", ENOENT);
  std::string spelled = system_spelling(path_.c_str());
  struct stat target {};
  bool exists = ::lstat(spelled.c_str(), &target) == 0;
  if (exists && S_ISLNK(target.st_mode)) {
    if (name == FILE_NAME::CHOSEN) return fail("ALL_file_is_link", ELOOP);
    // A given link stands for what it leads to: a file replaced in its own folder, a new one
    // made where the link points, or a device written in place.
    exists = ::stat(spelled.c_str(), &target) == 0;
    if (!exists || S_ISREG(target.st_mode)) {
      std::error_code error;
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(spelled, error);
      if (error) return fail("ALL_error_in_create_file", error.value());
      spelled = resolved.string();
      if (!text_of_system_name(spelled.c_str(), path_)) return fail("ALL_error_in_create_file", EILSEQ);
      exists = ::lstat(spelled.c_str(), &target) == 0;
      if (exists && !S_ISREG(target.st_mode)) return fail("ALL_error_in_create_file", ELOOP);
    }
  }
  if (exists && S_ISDIR(target.st_mode)) return fail("ALL_error_in_create_file", EISDIR);
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a pipe cannot be replaced: a given one is written in place.
    if (name == FILE_NAME::CHOSEN) return fail("ALL_error_in_create_file", EINVAL);
    fd_ = ::open(spelled.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (keep ? O_APPEND : 0));
    if (fd_ < 0) return fail("ALL_error_in_create_file", errno);
    in_place_ = true;
    buffer_.attach(fd_);
    return true;
  }
  replaces_ = exists;

  std::string folder, base;
  split_path(path_, folder, base);
  remove_leftovers(folder);
  split_path(spelled, folder, base);
  if (base.size() > LONGEST_BASE) base.resize(LONGEST_BASE);
  fd_ = make_marked_file(folder, base, new_path_);
  if (fd_ < 0) return fail("ALL_error_in_create_file", errno);
  // The lock goes with the last descriptor: this one keeps it until the file is renamed.
  lock_ = ::dup(fd_);
  if (lock_ < 0) return fail("ALL_error_in_create_file", errno);
  if (exists) {
    // The file replacing another keeps its owner and group where the process may, and its
    // permissions (set last: a change of owner clears some).
    if (::fchown(fd_, target.st_uid, target.st_gid) != 0)
      static_cast<void>(::fchown(fd_, static_cast<uid_t>(-1), target.st_gid));
    ::fchmod(fd_, target.st_mode & 07777);
  }
  buffer_.attach(fd_);
  if (keep && exists) {
    const int old = ::open(spelled.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (old >= 0 && (::fstat(old, &opened) != 0 || !S_ISREG(opened.st_mode))) errno = EINVAL;
    const bool copied = old >= 0 && S_ISREG(opened.st_mode) && copy_all(old, fd_);
    const int copy_error = errno;
    if (old >= 0) ::close(old);
    if (!copied) return fail("ALL_error_in_write_file", copy_error);
  }
  return true;
}

int ATOMIC_FILE::descriptor() {
  stream_.flush();
  return fd_;
}

bool ATOMIC_FILE::commit(int failed_by_caller) {
  // A file that could not be made was said then.
  if (fd_ < 0) return error_ != 0 ? false : fail("ALL_error_in_create_file", EBADF);
  stream_.flush();
  int error = failed_by_caller != 0 ? failed_by_caller : buffer_.error();
  if (error == 0 && !buffer_.flush_out()) error = buffer_.error();
  // A user's file reaches the disk before its name does: after a crash it is whole. The
  // processor's own files serve only while it runs.
  if (error == 0 && !new_path_.empty() && durable_ && ::fsync(fd_) != 0) error = errno;
  const int fd = fd_;
  fd_ = -1;
  buffer_.attach(-1);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !new_path_.empty() && ::rename(new_path_.c_str(), SYSTEM_NAME(path_).c_str()) != 0) error = errno;
  if (error != 0) return fail("ALL_error_in_write_file", error);
  new_path_.clear();
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
  return true;
}

void ATOMIC_FILE::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_place_ = false;
  buffer_.attach(-1);
  if (!new_path_.empty()) remove_new_file(new_path_);
  new_path_.clear();
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

bool move_file(ERROR_MANAGER* reporter, const char* from, const char* to, FILE_NAME name) {
  ATOMIC_FILE target(reporter);
  if (from == nullptr || !target.open(to, name)) return false;
  const SYSTEM_NAME source_name(from);
  struct stat source {};
  const int found = ::lstat(source_name.c_str(), &source) != 0 ? errno : S_ISLNK(source.st_mode) ? ELOOP
                                                        : !S_ISREG(source.st_mode) ? EINVAL
                                                                                    : 0;
  if (found != 0) {
    target.discard();
    if (reporter) reporter->report("ALL_error_in_write_file", from, system_error_text(found));
    return false;
  }
  // A rename puts the source's own file at the path: only where nothing is there to change.
  if (!target.replaces()) {
    if (::renameat2(AT_FDCWD, source_name.c_str(), AT_FDCWD, SYSTEM_NAME(target.path()).c_str(), RENAME_NOREPLACE) == 0) {
      target.discard();
      return true;
    }
    if (errno != EXDEV && errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
      const int error = errno;
      target.discard();
      if (reporter) reporter->report("ALL_error_in_write_file", to, system_error_text(error));
      return false;
    }
  }
  const int in = ::open(source_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const bool copied = in >= 0 && copy_all(in, target.descriptor());
  const int error = copied ? 0 : errno;
  if (in >= 0) ::close(in);
  if (!target.commit(error)) return false;
  ::unlink(source_name.c_str());
  return true;
}

bool read_file_no_follow(const char* path, std::string& text) {
  text.clear();
  const int fd = path ? ::open(SYSTEM_NAME(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    ok = false;
    errno = EINVAL;
  }
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}
