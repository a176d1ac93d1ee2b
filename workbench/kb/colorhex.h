// colorhex.h: colours as the description file writes them.
#pragma once

/// The colour as six upper-case hexadecimal digits ("0000FF" for 255), more for a
/// value above 24 bits. The text lives in one buffer that the next call reuses.
const char* colorToHex(int colour);
