// startup_probe.cpp: a child for process_globals_test. Prints the statistics flag read at
// start-up, then again after changing VARLAN_HINFO itself: "<before> <after>".
#include <cstdio>
#include <cstdlib>

#include "utils/process_globals.h"

int main() {
  const bool before = expression_statistics();
  if (before)
    ::unsetenv("VARLAN_HINFO");
  else
    ::setenv("VARLAN_HINFO", "1", 1);
  std::printf("%d %d\n", before ? 1 : 0, expression_statistics() ? 1 : 0);
  return 0;
}
