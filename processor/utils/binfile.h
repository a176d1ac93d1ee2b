// binfile.h: binary file stream of compiled models and saved string pools.
#ifndef VRLP_UTILS_BINFILE_H
#define VRLP_UTILS_BINFILE_H

#include <cstddef>
#include <cstdint>
#include <ext/stdio_filebuf.h>
#include <fstream>

/// A binary file buffer: 4-byte integers go little-endian (byte-swapped when
/// `swap_bytes` is set), single bytes and raw blocks as they are. Open and
/// close it with the base's operations, in binary mode, or make it on a file
/// already open (a file written whole, see utils/atomic_file.h).
///
/// Every read checks what it got: a short read leaves the destination
/// unchanged and sets `read_failed`, so that loaders can tell a truncated
/// file from a good one. Short writes set `write_failed`.
class BINFILE : public __gnu_cxx::stdio_filebuf<char> {
 public:
  BINFILE() = default;
  /// On a copy of the open descriptor `fd` (which stays the caller's), in `mode`.
  BINFILE(int fd, std::ios_base::openmode mode);
  ~BINFILE() override;

  BINFILE& write_int(std::int32_t value);
  BINFILE& write_int(std::uint32_t value);
  BINFILE& read_int(std::int32_t& value);
  BINFILE& read_int(std::uint32_t& value);
  BINFILE& write_char(char value);
  BINFILE& read_char(char& value);
  BINFILE& read_char(unsigned char& value);

  /// Writes `size` bytes as they are; returns the count written.
  std::size_t write_bytes(const void* data, std::size_t size);
  /// Reads up to `size` bytes as they are; returns the count read.
  std::size_t read_bytes(void* data, std::size_t size);

  /// Current write position.
  std::streampos write_position();
  /// Moves the write position to an absolute position.
  void seek_write(std::streampos position);
  /// Moves the read position; true when exactly that position (within the
  /// file) was reached.
  bool seek_read(std::streampos position);

  /// True once a read came short since the last `clear_failures`.
  bool read_failed() const { return read_failed_; }
  /// True once a write came short since the last `clear_failures`.
  bool write_failed() const { return write_failed_; }
  void clear_failures() {
    read_failed_ = write_failed_ = false;
    write_error_ = 0;
  }
  /// Writes out what is buffered and closes the file: 0 when every write, seek and the close
  /// succeeded, else the system's error number of the first failure (EIO when it gave none).
  int close_written();

  bool swap_bytes = false;  ///< Byte-swap 4-byte integers (off: little-endian).

 private:
  bool read_failed_ = false;   ///< A read came short.
  bool write_failed_ = false;  ///< A write came short.
  int write_error_ = 0;        ///< Error number of the first failed write.

  /// Notes a failed write and the reason the system gave for it.
  void write_failure(int error);
};

#endif
