// token_declarations.cpp: prints the grammars' token declarations ("%token NAME CODE") from
// tokens.def, so that every bison grammar numbers its terminals as the scanner does.
#include <cstdio>

int main() {
  std::puts("/* Generated from processor/readers/tokens.def: do not edit. */");
#define TOKEN(name, code) std::printf("%%token %s %d\n", #name, code);
#include "readers/tokens.def"
#undef TOKEN
  return 0;
}
