// own_process.h: a test body run in a process of its own, for the state a process sets up once
// (the heap, the generators a program starts with).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace own_process_detail {
/// Prints the current test's failures on the standard error stream and ends the process,
/// with status 1 after any.
[[noreturn]] inline void exit_with_the_result() {
  const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int k = 0; k < result->total_part_count(); ++k) {
    const ::testing::TestPartResult& part = result->GetTestPartResult(k);
    if (part.failed())
      std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                   part.message());
  }
  std::exit(result->Failed() ? 1 : 0);
}
}  // namespace own_process_detail

/// Runs `body` in a new process of this program that runs only the current test (it starts as
/// the program does, nothing run before it), and fails unless the body passes there; the
/// failures it had there are shown with the test's.
template <class BODY>
void run_in_own_process(BODY body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT({ body(); own_process_detail::exit_with_the_result(); }, ::testing::ExitedWithCode(0), "")
      << "the failures above are those of the test's body in its own process";
}
