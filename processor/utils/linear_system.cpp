// linear_system.cpp: LU decomposition (Crout, implicit scaling, last maximum on ties),
// substitution and the trace form of a linear system.
#include "utils/linear_system.h"

#include <cmath>
#include <ostream>

#include "utils/error_manager.h"

// Solves a dense square system by factoring the matrix in place into L and U, then substituting a
// copy of the right-hand side forward and backward. Coefficients have to be set before the first
// solve, because the factors overwrite them. The row exchanges are kept beside the factors, so
// later solves with another right-hand side skip the factoring.
LINEAR_SYSTEM::LINEAR_SYSTEM(std::uint32_t n)
    : n_(n), matrix_(std::size_t{n} * n, 0.0), rhs_(n, 0.0) {}

double& LINEAR_SYSTEM::coefficient(std::uint32_t row, std::uint32_t column) {
  if (row >= n_ || column >= n_) {
    internal_check("linear_system", __LINE__, "index_out_of_system");
    spare_ = 0.0;
    return spare_;
  }
  return at(row, column);
}

double& LINEAR_SYSTEM::rhs(std::uint32_t row) {
  // Only the solution is dropped: the factors and permutation_ stay valid, since they depend on
  // the matrix alone.
  solved_ = false;
  solution_.clear();
  if (row >= n_) {
    internal_check("linear_system", __LINE__, "index_out_of_system");
    spare_ = 0.0;
    return spare_;
  }
  return rhs_[row];
}

int LINEAR_SYSTEM::decompose() {
  permutation_.clear();
  std::vector<double> scale(n_);
  for (std::uint32_t i = 0; i < n_; ++i) {
    double largest = 0.0;
    for (std::uint32_t j = 0; j < n_; ++j) {
      const double magnitude = std::fabs(at(i, j));
      if (magnitude > largest) largest = magnitude;
    }
    // A row of zeros has no scale, and the reciprocal below would divide by zero.
    if (largest == 0.0) return 1;
    scale[i] = 1.0 / largest;
  }
  std::vector<std::uint32_t> permutation(n_);
  for (std::uint32_t j = 0; j < n_; ++j) {
    for (std::uint32_t i = 0; i < j; ++i) {
      double sum = at(i, j);
      for (std::uint32_t k = 0; k < i; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
    }
    double largest = 0.0;
    std::uint32_t pivot = j;
    for (std::uint32_t i = j; i < n_; ++i) {
      double sum = at(i, j);
      for (std::uint32_t k = 0; k < j; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
      const double weight = scale[i] * std::fabs(sum);
      if (weight >= largest) {  // the last row wins a tie
        largest = weight;
        pivot = i;
      }
    }
    if (pivot != j) {
      // Whole rows are exchanged, including the multipliers left of column j, so that L stays in
      // step with U. Row j is finished after this, so its scale is handed to the displaced row and
      // not kept.
      for (std::uint32_t k = 0; k < n_; ++k) std::swap(at(pivot, k), at(j, k));
      scale[pivot] = scale[j];
    }
    permutation[j] = pivot;
    if (at(j, j) == 0.0) return 1;
    const double inverse = 1.0 / at(j, j);
    for (std::uint32_t i = j + 1; i < n_; ++i) at(i, j) *= inverse;
  }
  // Stored only on success, so an empty permutation_ tells solve() that no usable factors exist.
  permutation_ = std::move(permutation);
  return 0;
}

int LINEAR_SYSTEM::solve() {
  if (solved_ || n_ == 0) return 0;
  if (permutation_.empty() && decompose() != 0) return 1;
  std::vector<double> b = rhs_;
  bool nonzero_met = false;
  std::uint32_t first = 0;
  for (std::uint32_t i = 0; i < n_; ++i) {
    // Exchanges are replayed in the order they were made, not read as a final row order. With rows
    // (0, 2) and (4, 2) and b = (2, 8), permutation_ is (1, 1): b becomes (8, 2), and back
    // substitution gives x = (1.5, 1).
    const std::uint32_t p = permutation_[i];
    double sum = b[p];
    b[p] = b[i];
    if (nonzero_met) {
      // Entries of b before the first nonzero one contribute nothing, so the sum starts there.
      for (std::uint32_t k = first; k < i; ++k) sum -= at(i, k) * b[k];
    } else if (sum != 0.0) {
      nonzero_met = true;
      first = i;
    }
    b[i] = sum;
  }
  for (std::uint32_t i = n_; i-- > 0;) {
    double sum = b[i];
    for (std::uint32_t k = i + 1; k < n_; ++k) sum -= at(i, k) * b[k];
    b[i] = sum / at(i, i);
  }
  solution_ = std::move(b);
  solved_ = true;
  return 0;
}

double LINEAR_SYSTEM::solution(std::uint32_t i) const {
  return solved_ && i < n_ ? solution_[i] : 0.0;
}

void LINEAR_SYSTEM::print(std::ostream& out) const {
  const std::ios_base::fmtflags flags = out.flags();
  const std::streamsize precision = out.precision();
  out.setf(std::ios_base::scientific, std::ios_base::floatfield);
  out.precision(10);
  out.width(10);
  if (solved_) {
    for (const double value : solution_) out << value << '\t';
    out << '\n';
  } else {
    for (std::uint32_t i = 0; i < n_; ++i) {
      const bool top = i == 0, bottom = !top && i + 1 == n_;
      out << (top ? '/' : bottom ? '\\' : '|');
      for (std::uint32_t j = 0; j < n_; ++j) out << matrix_[std::size_t{i} * n_ + j] << '\t';
      out << (top ? "\\/" : bottom ? "/\\" : "||") << rhs_[i] << (top ? '\\' : bottom ? '/' : '|') << '\n';
    }
  }
  out.flags(flags);
  out.precision(precision);
}
