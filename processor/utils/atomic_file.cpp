// atomic_file.cpp: files written whole or not at all, and files moved whole between folders.
#include "utils/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "utils/error_manager.h"
#include "utils/system_utils.h"

namespace {

constexpr std::size_t LONGEST_BASE = 200;  // Characters of the target's name kept in the new file's.
constexpr int NAME_TRIES = 100;            // New names tried before giving up.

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

}  // namespace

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
    buffer_.attach(fd_);
    return true;
  }

  std::string folder, base;
  split_path(path_, folder, base);
  if (base.size() > LONGEST_BASE) base.resize(LONGEST_BASE);
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/" + base + ".";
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
    const int old = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool copied = old >= 0 && copy_all(old, fd_);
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
  if (::rename(from, target.path().c_str()) == 0) {
    target.discard();
    return true;
  }
  if (errno != EXDEV) {
    const int error = errno;
    target.discard();
    if (reporter) reporter->report("ALL_error_in_write_file", to, system_error_text(error));
    return false;
  }
  const int in = ::open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool copied = in >= 0 && copy_all(in, target.descriptor());
  const int error = copied ? 0 : errno;
  if (in >= 0) ::close(in);
  if (!target.commit(error)) return false;
  ::unlink(from);
  return true;
}

bool read_file_no_follow(const char* path, std::string& text) {
  text.clear();
  const int fd = path ? ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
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
