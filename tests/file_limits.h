// file_limits.h: ways for the tests to make file writes fail and to reach another file system:
// without special rights, and a small file system of their own where they may mount one.
#pragma once

#include <sys/mount.h>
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

/// A tmpfs of `kib` KiB that only its owner may write in, mounted on the new folder `path`
/// while this lives (detached when it ends, so that no mount is left behind). Mounting needs
/// the right to: `mounted()` says whether it was made; a test skips without it.
class SMALL_TMPFS {
 public:
  SMALL_TMPFS(const std::string& path, unsigned kib) : path_(path) {
    const std::string options = "size=" + std::to_string(kib) + "k,mode=700";
    mounted_ = mkdir(path.c_str(), 0700) == 0 && mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                                        options.c_str()) == 0;
  }
  ~SMALL_TMPFS() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SMALL_TMPFS(const SMALL_TMPFS&) = delete;
  SMALL_TMPFS& operator=(const SMALL_TMPFS&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};
