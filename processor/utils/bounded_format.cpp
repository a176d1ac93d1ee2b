// bounded_format.cpp: printf-style formatting into fixed-size buffers.
#include "utils/bounded_format.h"

#include <cstdarg>
#include <cstdio>

namespace {

// vsnprintf returns the length the whole text would need, so a cut result has to be turned into
// the length really stored: with size 10 and a text of 14 characters, 9 are kept and 9 is
// returned.
int format_into(char* dest, std::size_t size, const char* format, va_list args) {
  if (!dest || size == 0) return 0;
  int wanted = std::vsnprintf(dest, size, format, args);
  // A negative result means the formatting failed; the buffer is emptied so that the caller still
  // finds a terminated text.
  if (wanted < 0) {
    dest[0] = '\0';
    return 0;
  }
  return static_cast<std::size_t>(wanted) < size ? wanted : static_cast<int>(size - 1);
}

}  // namespace

// `dest` arrives as a bare pointer, so the caller must provide at least `size` bytes.
#define VRL_BOUNDED_FORMAT(name, size)                        \
  int name(char* dest, const char* format, ...) {             \
    va_list args;                                             \
    va_start(args, format);                                   \
    int length = format_into(dest, size, format, args);       \
    va_end(args);                                             \
    return length;                                            \
  }
VRL_BOUNDED_FORMAT(format_10, 10)
VRL_BOUNDED_FORMAT(format_30, 30)
VRL_BOUNDED_FORMAT(format_50, 50)
VRL_BOUNDED_FORMAT(format_100, 100)
VRL_BOUNDED_FORMAT(format_260, 260)
VRL_BOUNDED_FORMAT(format_400, 400)
VRL_BOUNDED_FORMAT(format_520, 520)
VRL_BOUNDED_FORMAT(sprintf_1024, 1024)
#undef VRL_BOUNDED_FORMAT

int format_unbounded(char* dest, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = format_into(dest, size, format, args);
  va_end(args);
  return length;
}
