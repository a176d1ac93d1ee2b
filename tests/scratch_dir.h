// scratch_dir.h: private scratch folders of the tests, made under the temporary folder and removed with
// everything in them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

/// A folder of its own under the temporary folder ($TMPDIR, else /tmp), removed with its content when
/// destroyed, even where a test left read-only folders in it, or when the process that made it ends
/// by exit() before (a test body run in a process of its own, its fixture never torn down); a forked
/// child never removes it.
class SCRATCH_DIR {
 public:
  explicit SCRATCH_DIR(const char* prefix = "vrl_test") : owner_(getpid()) {
    std::string pattern = testing::TempDir() + prefix + ".XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror(("cannot make the scratch folder " + pattern).c_str());
      std::abort();
    }
    path_ = pattern;
    std::lock_guard<std::mutex> lock(live().mutex);
    live().folders.insert(this);
  }
  ~SCRATCH_DIR() {
    {
      std::lock_guard<std::mutex> lock(live().mutex);
      live().folders.erase(this);
    }
    remove();
  }
  SCRATCH_DIR(const SCRATCH_DIR&) = delete;
  SCRATCH_DIR& operator=(const SCRATCH_DIR&) = delete;

  /// The folder's path, without a final slash.
  const std::string& path() const { return path_; }
  /// The path of `name` in the folder.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  /// The folders made and not yet removed; those of this process go with it when it ends.
  struct LIVE {
    std::mutex mutex;
    std::set<const SCRATCH_DIR*> folders;
    ~LIVE() {
      for (const SCRATCH_DIR* folder : folders) folder->remove();
    }
  };
  static LIVE& live() {
    static LIVE folders;
    return folders;
  }

  void remove() const {
    if (getpid() != owner_) return;
    unlock(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  /// Gives the owner every right on each folder under `folder`, so that its entries can be removed.
  static void unlock(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) return;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
      unlock(entry->path());
  }

  pid_t owner_;       ///< The process that made the folder.
  std::string path_;  ///< The folder.
};

/// The scratch folder of this test process, made on first use and removed when the process ends.
inline const SCRATCH_DIR& process_scratch_dir() {
  static const SCRATCH_DIR dir;
  return dir;
}
