// tokens.h: codes of the terminal symbols the scanner returns to both grammars.
#pragma once

// The codes live in their own namespace: the grammars declare the same names with the same
// numbers for their parsers (from tokens.def, see CMakeLists.txt), and both must coexist.
namespace VRL_TOKEN {
enum CODE : int {
  END_OF_INPUT = 0,  ///< Returned at the end of the text or after an error that ends the scan.
#define TOKEN(name, code) name = code,
#include "readers/tokens.def"
#undef TOKEN
};
}  // namespace VRL_TOKEN

/// Symbol name of a token code ("ID", "FIN", ...), "$end" for 0, null for any other code.
const char* token_name(int code);
