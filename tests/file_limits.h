// file_limits.h: ways for the tests to make file writes fail and to reach another file system,
// without special rights.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

/// While alive, files this process and the children it starts write may not grow past
/// `bytes`: writes beyond fail (EFBIG) rather than ending the writer; with `signal_kills`, the
/// signal keeps its default, which ends a writer that does not ignore it.
class FILE_SIZE_LIMIT {
 public:
  explicit FILE_SIZE_LIMIT(rlim_t bytes, bool signal_kills = false)
      : saved_signal_(std::signal(SIGXFSZ, signal_kills ? SIG_DFL : SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FILE_SIZE_LIMIT() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_signal_);
  }
  FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
  FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;

 private:
  rlimit saved_{};
  void (*saved_signal_)(int);
};

/// A folder this process may write in on another file system than `here` (the shared-memory
/// one, a mounted tmpfs), or the empty text when there is none.
inline std::string other_file_system(const std::string& here) {
  struct stat mine {}, theirs {};
  const char* const SHARED = "/dev/shm";
  if (stat(here.c_str(), &mine) != 0 || stat(SHARED, &theirs) != 0 || mine.st_dev == theirs.st_dev ||
      access(SHARED, W_OK | X_OK) != 0)
    return std::string();
  return SHARED;
}
