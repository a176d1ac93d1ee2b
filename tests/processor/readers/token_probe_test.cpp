// token_probe_test.cpp: a bison parser built on the generated token declarations reads the
// scanner's tokens, and its messages use the same symbol names.
#include <gtest/gtest.h>

#include <string>

#include "readers/scanner.h"
#include "utils/symbol_pool.h"

int probe_parse_text(const char* text, std::string* trace);

namespace {

struct PROBE_CASE {
  const char* text;
  int result;
  const char* trace;
};

TEST(TokenProbe, ParserAndScannerAgree) {
  SYMBOL_POOL names;
  scan_set_name_pool(&names);
  scan_set_reporter(nullptr);
  scan_set_catalogue(nullptr);
  scan_set_language(1);
  const PROBE_CASE cases[] = {
      {"x <-- 1 ; TYPE t ; DE ;", 0, "assign;type;de;"},
      {"x <-- 1.5 ;", 1, "error: syntax error, unexpected LITERAL_REAL, expecting LITERAL_INTEGER"},
      {"x <-- 1 DE", 1, "error: syntax error, unexpected DE, expecting FIN"},
      {"TYPE ;", 1, "error: syntax error, unexpected FIN, expecting ID"},
  };
  for (const PROBE_CASE& c : cases) {
    std::string trace;
    EXPECT_EQ(probe_parse_text(c.text, &trace), c.result) << c.text;
    EXPECT_EQ(trace, c.trace) << c.text;
  }
}

}  // namespace
