// linear_system_test.cpp: the dense LU solver: solutions, pivoting, singular matrices and
// the trace form.
#include "utils/linear_system.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "processor/test_names.h"
#include "broken_invariants.h"

namespace {

// Runs the dense LU solver on small systems whose answers can be checked by hand. The table cases
// go through make_system and solve, and compare either the solution or the singular result. The
// hand-written tests call decompose alone, to see L and U stored in place of the matrix, or write
// right-hand sides before and after a solve to see when a stored solution is dropped. The last
// tests cover indices outside the system and the printed form.
struct SOLVE_CASE {
  const char* name;
  std::vector<std::vector<double>> matrix;
  std::vector<double> rhs;
  std::vector<double> solution;  ///< Empty: singular.
};

// The size comes from the right-hand side, so the matrix needs at least as many rows and columns
// as c.rhs has entries. Name and solution are not read here, which is why tests can leave them
// empty.
LINEAR_SYSTEM make_system(const SOLVE_CASE& c) {
  LINEAR_SYSTEM system(static_cast<std::uint32_t>(c.rhs.size()));
  for (std::uint32_t i = 0; i < c.rhs.size(); ++i) {
    for (std::uint32_t j = 0; j < c.rhs.size(); ++j) system.coefficient(i, j) = c.matrix[i][j];
    system.rhs(i) = c.rhs[i];
  }
  return system;
}

class LinearSystemSolve : public ::testing::TestWithParam<SOLVE_CASE> {};

TEST_P(LinearSystemSolve, GivesTheSolutionOrSingular) {
  const SOLVE_CASE& c = GetParam();
  LINEAR_SYSTEM system = make_system(c);
  // No expected solution means the matrix is singular: solve returns 1 and the solution then reads
  // as 0.0, not as a half-computed value.
  if (c.solution.empty()) {
    EXPECT_EQ(system.solve(), 1);
    EXPECT_FALSE(system.solved());
    EXPECT_EQ(system.solution(0), 0.0);
    return;
  }
  ASSERT_EQ(system.solve(), 0);
  for (std::uint32_t i = 0; i < c.solution.size(); ++i) EXPECT_DOUBLE_EQ(system.solution(i), c.solution[i]) << i;
}

// "rows exchanged" has a zero in the first pivot place, so it needs an exchange: y = 4 and x = 7
// give {7, 4}. Singular covers both systems without a solution (0 = 1 in "row of zeros") and
// systems with many ("proportional equations"). In the last case row 2 is the sum of rows 0 and 1.
const SOLVE_CASE SOLVE_CASES[] = {
    {"one equation 2x = 6", {{2}}, {6}, {3}},
    {"x + y = 3 and x - y = 1", {{1, 1}, {1, -1}}, {3, 1}, {2, 1}},
    {"rows exchanged", {{0, 1}, {1, 0}}, {4, 7}, {7, 4}},
    {"three unknowns", {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}}, {8, -11, -3}, {2, 3, -1}},
    {"leading zero right-hand side", {{1, 0, 0}, {0, 2, 0}, {1, 1, 1}}, {0, 4, 5}, {0, 2, 3}},
    {"row of zeros", {{1, 2}, {0, 0}}, {1, 1}, {}},
    {"zero column", {{1, 0}, {2, 0}}, {1, 1}, {}},
    {"proportional equations", {{1, 2}, {2, 4}}, {3, 6}, {}},
    {"proportional third row", {{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}, {1, 2, 3}, {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, LinearSystemSolve, ::testing::ValuesIn(SOLVE_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

TEST(LinearSystem, TwoByTwoSolvedExactly) {
  LINEAR_SYSTEM system = make_system({"", {{1, 1}, {1, -1}}, {3, 1}, {}});
  ASSERT_EQ(system.solve(), 0);
  EXPECT_EQ(system.solution(0), 2.0);
  EXPECT_EQ(system.solution(1), 1.0);
}

TEST(LinearSystem, LastRowWinsAPivotTie) {
  // Both rows weigh 1 in the first column: the second becomes the pivot row.
  LINEAR_SYSTEM system = make_system({"", {{1, 1}, {-1, 1}}, {0, 0}, {}});
  // Only the matrix matters here, so the right-hand side is zero. With (-1, 1) as pivot row the
  // multiplier is 1 / -1 = -1, and the last entry becomes 1 - (-1) * 1 = 2.
  ASSERT_EQ(system.decompose(), 0);
  EXPECT_EQ(system.coefficient(0, 0), -1.0);
  EXPECT_EQ(system.coefficient(0, 1), 1.0);
  EXPECT_EQ(system.coefficient(1, 0), -1.0);  // L below the diagonal
  EXPECT_EQ(system.coefficient(1, 1), 2.0);
}

TEST(LinearSystem, ScaledPivotChoice) {
  // Unscaled, row 0 would pivot (2 > 1); scaled by its largest entry (100) it weighs 0.02.
  LINEAR_SYSTEM system = make_system({"", {{2, 100}, {1, 1}}, {102, 2}, {}});
  ASSERT_EQ(system.decompose(), 0);
  EXPECT_EQ(system.coefficient(0, 0), 1.0);
  EXPECT_EQ(system.coefficient(1, 0), 2.0);
  // The right-hand side was given in the original row order, so solve must apply the exchange that
  // decompose made: 102 - 2 * 2 = 98 over 100 - 2 * 1 = 98 gives y = 1, then x = 2 - 1 = 1.
  ASSERT_EQ(system.solve(), 0);
  EXPECT_DOUBLE_EQ(system.solution(0), 1.0);
  EXPECT_DOUBLE_EQ(system.solution(1), 1.0);
}

TEST(LinearSystem, NewRightHandSideReusesTheDecomposition) {
  LINEAR_SYSTEM system = make_system({"", {{1, 1}, {1, -1}}, {3, 1}, {}});
  // The reference is taken before the solve because calling rhs() afterwards drops the solution,
  // as the later lines show.
  double& first = system.rhs(0);
  ASSERT_EQ(system.solve(), 0);
  first = 100;  // written behind the system's back: the solution stays
  EXPECT_EQ(system.solve(), 0);
  EXPECT_EQ(system.solution(0), 2.0);
  system.rhs(0) = 5;  // drops the solution; the matrix now holds L and U
  system.rhs(1) = -1;
  EXPECT_FALSE(system.solved());
  EXPECT_EQ(system.solution(0), 0.0);
  // Solves x + y = 5 and x - y = -1 from the stored factors. Decomposing again would treat L and U
  // as a fresh matrix.
  ASSERT_EQ(system.solve(), 0);
  EXPECT_EQ(system.solution(0), 2.0);
  EXPECT_EQ(system.solution(1), 3.0);
}

TEST(LinearSystem, EmptySystemAndAccessOutside) {
  LINEAR_SYSTEM empty(0);
  EXPECT_EQ(empty.solve(), 0);
  LINEAR_SYSTEM system(1);
  system.coefficient(0, 0) = 4;
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  // Each of these three writes is reported once and must not land in a valid entry: the
  // coefficient stays 4, so 8 / 4 = 2 below.
  system.coefficient(1, 0) = 9;
  system.coefficient(0, 7) = 9;
  system.rhs(3) = 9;
  const std::string checks = testing::internal::GetCapturedStderr();
  std::size_t count = 0;
  for (std::size_t at = checks.find("Assertion <index_out_of_system> failed\n"); at != std::string::npos;
       at = checks.find("Assertion <index_out_of_system> failed\n", at + 1))
    ++count;
  EXPECT_EQ(count, 3u) << checks;
  system.rhs(0) = 8;
  ASSERT_EQ(system.solve(), 0);
  EXPECT_EQ(system.solution(0), 2.0);
  EXPECT_EQ(system.solution(1), 0.0);
}

TEST(LinearSystem, PrintsTheRowsBetweenBracketsThenTheSolution) {
  LINEAR_SYSTEM system = make_system({"", {{1, 0, 0}, {0, 2, 0}, {0, 0, 4}}, {1, 2, -4}, {}});
  std::ostringstream out;
  // A precision other than the ten digits print uses, so that the 0.5 written later shows whether
  // print restored the stream's format.
  out.precision(3);
  system.print(out);
  EXPECT_EQ(out.str(),
            "         /1.0000000000e+00\t0.0000000000e+00\t0.0000000000e+00\t\\/1.0000000000e+00\\\n"
            "|0.0000000000e+00\t2.0000000000e+00\t0.0000000000e+00\t||2.0000000000e+00|\n"
            "\\0.0000000000e+00\t0.0000000000e+00\t4.0000000000e+00\t/\\-4.0000000000e+00/\n");
  ASSERT_EQ(system.solve(), 0);
  out.str("");
  system.print(out);
  EXPECT_EQ(out.str(), "1.0000000000e+00\t1.0000000000e+00\t-1.0000000000e+00\t\n");
  out.str("");
  out << 0.5;  // the stream's own format is back
  EXPECT_EQ(out.str(), "0.5");

  // A single row is printed with the first row's brackets and indentation, without the closing
  // row's form.
  LINEAR_SYSTEM single = make_system({"", {{2}}, {6}, {}});
  out.str("");
  single.print(out);
  EXPECT_EQ(out.str(), "         /2.0000000000e+00\t\\/6.0000000000e+00\\\n");
}

}  // namespace
