// atomic_file.cpp: files written whole or not at all, and files moved whole between folders.
#include "utils/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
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

// The process that made the temporary `name` ("<lead>.vrlp<id>.<suffix>"), 0 when it is none.
pid_t temporary_name_owner(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length < SUFFIX_SIZE + 2 || name[length - SUFFIX_SIZE - 1] != '.') return 0;
  for (std::size_t k = length - SUFFIX_SIZE; k < length; ++k)
    if (!std::isalnum(static_cast<unsigned char>(name[k]))) return 0;
  // The digits before the suffix's dot, preceded by the mark.
  std::size_t digits = length - SUFFIX_SIZE - 1;
  const std::size_t end = digits;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const std::size_t mark = std::strlen(PROCESS_MARK);
  if (digits == end || end - digits > 9 || digits < mark + 1 ||
      std::strncmp(name + digits - mark, PROCESS_MARK, mark) != 0)
    return 0;
  return static_cast<pid_t>(std::strtol(std::string(name + digits, end - digits).c_str(), nullptr, 10));
}

// True when process `pid` no longer runs.
bool has_ended(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the entry `name` of the folder open as `folder`: a file, or a folder with the files it holds.
void remove_entry(int folder, const char* name, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) {
    ::unlinkat(folder, name, 0);
    return;
  }
  const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (inner < 0) return;
  if (DIR* entries = ::fdopendir(inner)) {
    while (const dirent* entry = ::readdir(entries))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        ::unlinkat(inner, entry->d_name, 0);
    ::closedir(entries);
  } else {
    ::close(inner);
  }
  ::unlinkat(folder, name, AT_REMOVEDIR);
}

}  // namespace

std::string temporary_name_prefix(const std::string& lead) {
  return lead + PROCESS_MARK + std::to_string(::getpid()) + ".";
}

void remove_leftovers(const std::string& folder) {
  static std::set<std::string> done;
  if (!done.insert(folder).second) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t owner = temporary_name_owner(entry->d_name);
    struct stat info {};
    if (owner == 0 || owner == self || !has_ended(owner) ||
        ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid() ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
      continue;
    remove_entry(fd, entry->d_name, info);
  }
  ::closedir(entries);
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
  if (::lstat(path, &info) == 0) {
    if (const int error = refusal(info)) {
      errno = error;
      return -1;
    }
  }
  const int fd =
      ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (truncate ? 0 : O_APPEND), 0666);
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
  struct stat target {};
  bool exists = ::lstat(path_.c_str(), &target) == 0;
  if (exists && S_ISLNK(target.st_mode)) {
    if (name == FILE_NAME::CHOSEN) return fail("ALL_file_is_link", ELOOP);
    // A given link stands for what it leads to: a file replaced in its own folder, a new one
    // made where the link points, or a device written in place.
    exists = ::stat(path_.c_str(), &target) == 0;
    if (!exists || S_ISREG(target.st_mode)) {
      std::error_code error;
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(path_, error);
      if (error) return fail("ALL_error_in_create_file", error.value());
      path_ = resolved.string();
      exists = ::lstat(path_.c_str(), &target) == 0;
      if (exists && !S_ISREG(target.st_mode)) return fail("ALL_error_in_create_file", ELOOP);
    }
  }
  if (exists && S_ISDIR(target.st_mode)) return fail("ALL_error_in_create_file", EISDIR);
  if (exists && !S_ISREG(target.st_mode)) {
    // A device or a pipe cannot be replaced: a given one is written in place.
    if (name == FILE_NAME::CHOSEN) return fail("ALL_error_in_create_file", EINVAL);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (keep ? O_APPEND : 0));
    if (fd_ < 0) return fail("ALL_error_in_create_file", errno);
    in_place_ = true;
    buffer_.attach(fd_);
    return true;
  }
  replaces_ = exists;

  std::string folder, base;
  split_path(path_, folder, base);
  if (base.size() > LONGEST_BASE) base.resize(LONGEST_BASE);
  remove_leftovers(folder);
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/" + temporary_name_prefix(base);
  for (int k = 0; k < NAME_TRIES && fd_ < 0; ++k) {
    std::string candidate = prefix + unique_suffix();
    fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0)
      new_path_ = std::move(candidate);
    else if (errno != EEXIST)
      break;
  }
  if (fd_ < 0) return fail("ALL_error_in_create_file", errno);
  // The file replacing another keeps its permissions.
  if (exists) ::fchmod(fd_, target.st_mode & 07777);
  buffer_.attach(fd_);
  if (keep && exists) {
    const int old = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
  if (error == 0 && !new_path_.empty() && ::rename(new_path_.c_str(), path_.c_str()) != 0) error = errno;
  if (error != 0) return fail("ALL_error_in_write_file", error);
  new_path_.clear();
  return true;
}

void ATOMIC_FILE::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  in_place_ = false;
  buffer_.attach(-1);
  if (!new_path_.empty()) ::unlink(new_path_.c_str());
  new_path_.clear();
}

bool move_file(ERROR_MANAGER* reporter, const char* from, const char* to, FILE_NAME name) {
  ATOMIC_FILE target(reporter);
  if (from == nullptr || !target.open(to, name)) return false;
  struct stat source {};
  const int found = ::lstat(from, &source) != 0 ? errno : S_ISLNK(source.st_mode) ? ELOOP
                                                        : !S_ISREG(source.st_mode) ? EINVAL
                                                                                    : 0;
  if (found != 0) {
    target.discard();
    if (reporter) reporter->report("ALL_error_in_write_file", from, system_error_text(found));
    return false;
  }
  // A rename puts the source's own file at the path: only where nothing is there to change.
  if (!target.replaces()) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, target.path().c_str(), RENAME_NOREPLACE) == 0) {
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
  const int in = ::open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const bool copied = in >= 0 && copy_all(in, target.descriptor());
  const int error = copied ? 0 : errno;
  if (in >= 0) ::close(in);
  if (!target.commit(error)) return false;
  ::unlink(from);
  return true;
}

bool read_file_no_follow(const char* path, std::string& text) {
  text.clear();
  const int fd = path ? ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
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
