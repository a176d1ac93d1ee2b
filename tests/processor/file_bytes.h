// file_bytes.h: reads and writes whole files as bytes in the tests.
#ifndef VRL_TESTS_PROCESSOR_FILE_BYTES_H
#define VRL_TESTS_PROCESSOR_FILE_BYTES_H

#include <fstream>
#include <iterator>
#include <string>

/// The bytes of the file at `path`, empty when it cannot be read.
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Replaces the file at `path` by `bytes`.
inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

#endif
