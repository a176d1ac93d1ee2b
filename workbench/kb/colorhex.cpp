// colorhex.cpp: hexadecimal form of colours.
#include "kb/colorhex.h"

#include <cstdio>

std::string colorToHex(int colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%06X", static_cast<unsigned>(colour));
  return buffer;
}
