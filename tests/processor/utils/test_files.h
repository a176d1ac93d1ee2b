// test_files.h: scratch files of the utility tests.
#ifndef VRLP_TESTS_UTILS_TEST_FILES_H
#define VRLP_TESTS_UTILS_TEST_FILES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_dir.h"

// A scratch file name of the running test, in the process's own scratch folder.
inline std::string test_file_path(const char* name) {
  return process_scratch_dir().file(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                    "_" + name);
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Compares `text` with the golden file tests/data/utils/<name>; run the test
// with VRL_UPDATE_GOLDEN=1 to rewrite the files after checking a change.
inline void expect_golden(const std::string& text, const char* name) {
  std::string path = std::string(VRL_TEST_DATA) + "/utils/" + name;
  if (std::getenv("VRL_UPDATE_GOLDEN")) write_file(path, text);
  EXPECT_EQ(text, read_file(path)) << name;
}

#endif
