// linear_system.h: the dense LU solver of the linear equation systems (order-0 engine and
// the knowledge base's algorithms).
#ifndef VRLP_UTILS_LINEAR_SYSTEM_H
#define VRLP_UTILS_LINEAR_SYSTEM_H

#include <cstdint>
#include <iosfwd>
#include <vector>

/// A square system A x = b of n equations: Crout LU decomposition with implicit row scaling
/// and partial pivoting, then forward and back substitution. No tolerance: only a row of
/// zeros or an exactly zero pivot makes the matrix singular.
class LINEAR_SYSTEM {
 public:
  /// n rows and n unknowns; the caller sets every coefficient and right-hand-side entry
  /// (they start at 0). Neither decomposed nor solved.
  explicit LINEAR_SYSTEM(std::uint32_t n);

  std::uint32_t size() const { return n_; }
  /// The coefficient at (row, column), both 0-based. Outside the matrix: an internal check
  /// and a spare cell that belongs to no row.
  double& coefficient(std::uint32_t row, std::uint32_t column);
  /// The right-hand-side entry of a row (0-based); drops any previous solution.
  double& rhs(std::uint32_t row);
  /// Decomposes the matrix in place (it then holds L and U). 0, or 1 when singular (the
  /// row permutation is then dropped).
  int decompose();
  /// Decomposes when not yet done, then solves for the right-hand side. 0 on success (also
  /// when a solution is already present, or for n = 0), 1 when the matrix is singular.
  int solve();
  bool solved() const { return solved_; }
  /// Unknown i of the last solution; 0.0 without a solution or outside the system.
  double solution(std::uint32_t i) const;
  /// Trace form: the rows between bracket marks with the right-hand side, or once solved
  /// the values tab separated; scientific notation, precision 10; the stream's format is
  /// restored afterwards.
  void print(std::ostream& out) const;

 private:
  double& at(std::uint32_t row, std::uint32_t column) { return matrix_[std::size_t{row} * n_ + column]; }

  std::uint32_t n_;                     ///< Unknowns and equations.
  std::vector<double> matrix_;          ///< n × n, row by row; L and U once decomposed.
  std::vector<std::uint32_t> permutation_;  ///< Pivot row of each column; empty until decomposed.
  std::vector<double> rhs_;             ///< Right-hand side b.
  std::vector<double> solution_;        ///< x, valid when `solved_`.
  bool solved_ = false;                 ///< A solution is present.
  double spare_ = 0.0;                  ///< Target of an access outside the system.
};

#endif
