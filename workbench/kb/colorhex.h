// colorhex.h: colours as the description file writes them.
#pragma once

#include <string>

/// The colour as six upper-case hexadecimal digits ("0000FF" for 255), more for a
/// value above 24 bits. Each call answers its own text.
std::string colorToHex(int colour);
