// scratch_dir.h: a private temporary folder for the files of one test, removed with
// everything in it at the end.
#ifndef VRL_TESTS_PROCESSOR_SCRATCH_DIR_H
#define VRL_TESTS_PROCESSOR_SCRATCH_DIR_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class SCRATCH_DIR {
 public:
  SCRATCH_DIR() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vrl_test_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no scratch folder";
  }
  SCRATCH_DIR(const SCRATCH_DIR&) = delete;
  SCRATCH_DIR& operator=(const SCRATCH_DIR&) = delete;
  ~SCRATCH_DIR() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  /// Path of `name` inside the folder.
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& folder() const { return path_; }

 private:
  std::string path_;
};

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

#endif
