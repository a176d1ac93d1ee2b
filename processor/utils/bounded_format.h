// bounded_format.h: printf-style formatting into fixed-size buffers.
#ifndef VRLP_UTILS_BOUNDED_FORMAT_H
#define VRLP_UTILS_BOUNDED_FORMAT_H

#include <cstddef>

// Each formatter writes into a caller buffer of exactly the size in its
// name, cutting the result to size - 1 characters; it returns the length of
// the text written.
#define VRL_FORMAT_ATTR __attribute__((format(printf, 2, 3)))
int format_10(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_30(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_50(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_100(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_260(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_400(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int format_520(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
int sprintf_1024(char* dest, const char* format, ...) VRL_FORMAT_ATTR;
#undef VRL_FORMAT_ATTR

/// Formats into `dest` of `size` bytes, cut to size - 1 characters.
int format_unbounded(char* dest, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#endif
