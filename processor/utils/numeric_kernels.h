// numeric_kernels.h: the arithmetic of expression values, one meaning for every evaluator.
//
// Order-1 evaluation, order-0 folding and the order-0 engine compute their operations
// here, so that a value never depends on who computes it. Each kernel is a pure function:
// it returns the value and a status, and reports nothing; the caller maps a status other
// than `ok` to its own message id. A failed operation always gives the zero of its
// domain (0 or 0.0), never an infinity, a NaN or undefined behaviour.
//
// Rulings kept here:
// - integer +, -, *, unary minus, ABS and FACT wrap modulo 2^32 (two's complement);
// - a remainder has the sign of its left operand; a remainder by 0 is a division by zero,
//   INT_MIN % -1 an integer overflow;
// - a real division by 0.0 is a division by zero; 0 ** 0 is 1; 0 ** y with y < 0 and
//   x ** y with x < 0 and y not whole are outside the power's domain;
// - FACT n is n! and LNFACT n is ln(n!); a negative n is refused;
// - NINT rounds half away from zero; CEIL, FLOOR, NINT and the truncating conversion
//   refuse a value outside the 32-bit range;
// - a real result that is not finite (overflow) is refused.
#ifndef VRLP_UTILS_NUMERIC_KERNELS_H
#define VRLP_UTILS_NUMERIC_KERNELS_H

#include <cstdint>

/// Outcome of one kernel; every value but `ok` is a refusal with a zero value.
enum class NUMERIC_STATUS {
  ok,
  division_by_zero,  ///< Remainder by 0, real division by 0.0, TAN where cos x = 0.
  integer_overflow,  ///< INT_MIN % -1.
  out_of_range,      ///< Real-to-integer conversion of a value outside the 32-bit range.
  real_overflow,     ///< A real result that is not finite.
  power_domain,      ///< 0 ** y with y < 0, or x ** y with x < 0 and y not whole.
  negative_sqrt,     ///< SQRT of a negative value.
  negative_log,      ///< LN or LOG of a value <= 0.
  negative_fact,     ///< FACT or LNFACT of a negative value.
};

/// Value of a kernel with its status; `value` is 0 unless `status` is ok.
template <typename T>
struct NUMERIC_RESULT {
  T value{};
  NUMERIC_STATUS status = NUMERIC_STATUS::ok;
  bool ok() const { return status == NUMERIC_STATUS::ok; }
};
using INTEGER_RESULT = NUMERIC_RESULT<std::int32_t>;
using REAL_RESULT = NUMERIC_RESULT<double>;

/// Name of a status for traces and test names ("ok", "division_by_zero", ...).
const char* numeric_status_name(NUMERIC_STATUS status);

// Integers: 32-bit two's complement; + - * and negation wrap and never fail.
std::int32_t integer_add(std::int32_t a, std::int32_t b);
std::int32_t integer_subtract(std::int32_t a, std::int32_t b);
std::int32_t integer_multiply(std::int32_t a, std::int32_t b);
std::int32_t integer_negate(std::int32_t a);
std::int32_t integer_abs(std::int32_t a);
/// Remainder of a / b truncated toward zero (sign of a).
INTEGER_RESULT integer_modulo(std::int32_t a, std::int32_t b);
/// n! modulo 2^32 (1 for n < 2); negative n refused.
INTEGER_RESULT integer_fact(std::int32_t n);
/// ln(n!) (0.0 for n < 2); negative n refused.
REAL_RESULT integer_lnfact(std::int32_t n);

// Reals: IEEE doubles; a non-finite result is a real overflow.
REAL_RESULT real_add(double a, double b);
REAL_RESULT real_subtract(double a, double b);
REAL_RESULT real_multiply(double a, double b);
REAL_RESULT real_divide(double a, double b);
REAL_RESULT real_power(double x, double y);
REAL_RESULT real_exp(double x);
REAL_RESULT real_sin(double x);
REAL_RESULT real_cos(double x);
REAL_RESULT real_tan(double x);
REAL_RESULT real_atan(double x);
REAL_RESULT real_sqrt(double x);
REAL_RESULT real_ln(double x);
REAL_RESULT real_log10(double x);

// Real to integer.
/// Smallest whole number >= x.
INTEGER_RESULT real_ceil(double x);
/// Largest whole number <= x.
INTEGER_RESULT real_floor(double x);
/// Nearest whole number, halves away from zero (NINT(-2.5) = -3).
INTEGER_RESULT real_nint(double x);
/// Whole part of x, toward zero.
INTEGER_RESULT real_truncate(double x);

#endif
