// colorhex.cpp: hexadecimal form of colours.
#include "kb/colorhex.h"

#include <cstdio>

const char* colorToHex(int colour) {
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(colour));
  return buffer;
}
