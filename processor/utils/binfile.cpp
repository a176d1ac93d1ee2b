// binfile.cpp: binary file stream of compiled models and saved string pools.
#include "utils/binfile.h"

#include <fcntl.h>

#include <cerrno>

namespace {

// Lays out `value` least significant byte first, or most significant first
// when swapping.
void to_bytes(std::uint32_t value, bool swap, char out[4]) {
  for (int i = 0; i < 4; ++i) {
    // For 0x01020304 the first byte out is 0x04 (shift 0), or 0x01 when swapping (shift 24).
    // from_bytes uses the same shifts, so both must change together.
    int shift = swap ? 8 * (3 - i) : 8 * i;
    out[i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

std::uint32_t from_bytes(const char in[4], bool swap) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    int shift = swap ? 8 * (3 - i) : 8 * i;
    // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and set all
    // the higher bits of the result.
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << shift;
  }
  return value;
}

}  // namespace

// The duplicate is closed with this buffer while `fd` stays open, but both share one file offset.
// A negative `fd` or a failed duplication leaves the buffer closed.
BINFILE::BINFILE(int fd, std::ios_base::openmode mode)
    : __gnu_cxx::stdio_filebuf<char>(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1, mode) {}

BINFILE::~BINFILE() = default;

BINFILE& BINFILE::write_int(std::uint32_t value) {
  char bytes[4];
  to_bytes(value, swap_bytes, bytes);
  write_bytes(bytes, 4);
  return *this;
}

BINFILE& BINFILE::write_int(std::int32_t value) {
  return write_int(static_cast<std::uint32_t>(value));
}

BINFILE& BINFILE::read_int(std::uint32_t& value) {
  char bytes[4];
  if (read_bytes(bytes, 4) == 4) value = from_bytes(bytes, swap_bytes);
  return *this;
}

BINFILE& BINFILE::read_int(std::int32_t& value) {
  // Starts from the present value, so that a short read hands the same number back.
  std::uint32_t raw = static_cast<std::uint32_t>(value);
  read_int(raw);
  value = static_cast<std::int32_t>(raw);
  return *this;
}

BINFILE& BINFILE::write_char(char value) {
  write_bytes(&value, 1);
  return *this;
}

BINFILE& BINFILE::read_char(char& value) {
  char byte;
  if (read_bytes(&byte, 1) == 1) value = byte;
  return *this;
}

BINFILE& BINFILE::read_char(unsigned char& value) {
  char byte;
  if (read_bytes(&byte, 1) == 1) value = static_cast<unsigned char>(byte);
  return *this;
}

void BINFILE::write_failure(int error) {
  write_failed_ = true;
  if (write_error_ == 0) write_error_ = error != 0 ? error : EIO;
}

int BINFILE::close_written() {
  // Cleared so that an errno left by an earlier call is not taken for the cause. Closing a buffer
  // that is not open also counts as a failure.
  errno = 0;
  if (close() == nullptr) write_failure(errno);
  return write_failed_ ? write_error_ : 0;
}

std::size_t BINFILE::write_bytes(const void* data, std::size_t size) {
  if (size == 0) return 0;
  errno = 0;
  std::streamsize put = sputn(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Success may only mean that the bytes are buffered; a full disk can show up as late as
  // seek_write or close_written.
  if (put < 0 || static_cast<std::size_t>(put) != size) write_failure(errno);
  return put < 0 ? 0 : static_cast<std::size_t>(put);
}

std::size_t BINFILE::read_bytes(void* data, std::size_t size) {
  if (size == 0) return 0;
  std::streamsize got = sgetn(static_cast<char*>(data), static_cast<std::streamsize>(size));
  // The bytes that did arrive are already in `data`, which is why the typed readers go through a
  // local buffer.
  if (got < 0 || static_cast<std::size_t>(got) != size) read_failed_ = true;
  return got < 0 ? 0 : static_cast<std::size_t>(got);
}

std::streampos BINFILE::write_position() {
  return pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

void BINFILE::seek_write(std::streampos position) {
  // A seek writes out what is buffered first: its failure is a failed write.
  errno = 0;
  if (pubseekpos(position, std::ios_base::out) != position) write_failure(errno);
}

bool BINFILE::seek_read(std::streampos position) {
  // The end is looked up because a file seek beyond it would succeed. In a 100-byte file, 100 is
  // accepted and 101 refused; a refusal leaves the position at the end, not where it was.
  std::streampos end = pubseekoff(0, std::ios_base::end, std::ios_base::in);
  if (end == std::streampos(-1) || position < 0 || position > end) return false;
  return pubseekpos(position, std::ios_base::in) == position;
}
