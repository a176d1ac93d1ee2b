/* token_probe.y: a small grammar on the shared token declarations, checking that a bison
   parser and the scanner agree on every code and symbol name. */
%define api.prefix {probe_}
%define api.pure full
%define parse.error verbose
%define api.value.type {TOKEN_VALUE}
%parse-param {std::string* trace}

%code requires {
#include <string>
#include "readers/scanner.h"
}

%code {
static int probe_lex(TOKEN_VALUE* value) { return scan_next_token(value); }
static void probe_error(std::string* trace, const char* message) { *trace += std::string("error: ") + message; }
}

%vrl_tokens

%%

statements: %empty
  | statements ID ASSIGN LITERAL_INTEGER FIN { *trace += "assign;"; }
  | statements TYPE ID FIN { *trace += "type;"; }
  | statements DE FIN { *trace += "de;"; }
  ;

%%

int probe_parse_text(const char* text, std::string* trace) {
  scan_start_text(text, nullptr);
  int result = probe_parse(trace);
  scan_start_text(nullptr, nullptr);
  return result;
}
