// numeric_kernels.cpp: the arithmetic of expression values.
#include "utils/numeric_kernels.h"

#include <cmath>
#include <limits>

namespace {

// Integer kernels that wrap work on unsigned 32-bit patterns, where overflow is defined, and read
// the result back as signed. Real kernels compute in doubles and pass through one finiteness
// check; conversions round first, then pass one range check. Cases with a status of their own are
// tested before the computation, which would otherwise be undefined or end as a plain
// real_overflow. No state is kept between calls.
constexpr std::int32_t INT_MIN32 = std::numeric_limits<std::int32_t>::min();

/// Two's complement reading of a 32-bit pattern, without implementation-defined casts.
std::int32_t from_bits(std::uint32_t bits) {
  // Both steps of the upper half stay in range: 0xFFFFFFFF less 0x80000000 is 2147483647, and
  // adding INT_MIN32 gives -1.
  return bits <= 0x7FFFFFFFu ? static_cast<std::int32_t>(bits)
                             : static_cast<std::int32_t>(bits - 0x80000000u) + INT_MIN32;
}

REAL_RESULT refuse_real(NUMERIC_STATUS status) { return {0.0, status}; }
INTEGER_RESULT refuse_integer(NUMERIC_STATUS status) { return {0, status}; }

/// A computed real, refused when it is not finite.
REAL_RESULT checked_real(double value) {
  // A NaN fails this test as an infinity does, so it too comes out as real_overflow.
  if (!std::isfinite(value)) return refuse_real(NUMERIC_STATUS::real_overflow);
  return {value, NUMERIC_STATUS::ok};
}

/// A whole real as a 32-bit integer, refused outside the range (and for NaN).
INTEGER_RESULT whole_to_integer(double whole) {
  // Must precede the cast, which is undefined outside the range. The negated form also refuses
  // NaN, for which both comparisons are false.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return refuse_integer(NUMERIC_STATUS::out_of_range);
  return {static_cast<std::int32_t>(whole), NUMERIC_STATUS::ok};
}

}  // namespace

const char* numeric_status_name(NUMERIC_STATUS status) {
  switch (status) {
    case NUMERIC_STATUS::ok: return "ok";
    case NUMERIC_STATUS::division_by_zero: return "division_by_zero";
    case NUMERIC_STATUS::integer_overflow: return "integer_overflow";
    case NUMERIC_STATUS::out_of_range: return "out_of_range";
    case NUMERIC_STATUS::real_overflow: return "real_overflow";
    case NUMERIC_STATUS::power_domain: return "power_domain";
    case NUMERIC_STATUS::negative_sqrt: return "negative_sqrt";
    case NUMERIC_STATUS::negative_log: return "negative_log";
    case NUMERIC_STATUS::negative_fact: return "negative_fact";
  }
  return "unknown";
}

std::int32_t integer_add(std::int32_t a, std::int32_t b) {
  return from_bits(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t integer_subtract(std::int32_t a, std::int32_t b) {
  return from_bits(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The low 32 bits of a product are the same signed or unsigned: 2147483647 * 2 gives 0xFFFFFFFE,
// read as -2.
std::int32_t integer_multiply(std::int32_t a, std::int32_t b) {
  return from_bits(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t integer_negate(std::int32_t a) { return from_bits(0u - static_cast<std::uint32_t>(a)); }

// The most negative value is its own negation modulo 2^32, so its result stays negative.
std::int32_t integer_abs(std::int32_t a) { return a < 0 ? integer_negate(a) : a; }

INTEGER_RESULT integer_modulo(std::int32_t a, std::int32_t b) {
  if (b == 0) return refuse_integer(NUMERIC_STATUS::division_by_zero);
  // The quotient 2147483648 does not fit, which makes even the remainder undefined in C++.
  if (a == INT_MIN32 && b == -1) return refuse_integer(NUMERIC_STATUS::integer_overflow);
  return {a % b, NUMERIC_STATUS::ok};
}

INTEGER_RESULT integer_fact(std::int32_t n) {
  if (n < 0) return refuse_integer(NUMERIC_STATUS::negative_fact);
  // From 34! on the product holds 2^32 and wraps to 0: the loop stays short.
  if (n >= 34) return {0, NUMERIC_STATUS::ok};
  // Unsigned, so that wrapping is defined: 13! = 6227020800 leaves 1932053504.
  std::uint32_t product = 1;
  for (std::uint32_t i = 2; i <= static_cast<std::uint32_t>(n); ++i) product *= i;
  return {from_bits(product), NUMERIC_STATUS::ok};
}

REAL_RESULT integer_lnfact(std::int32_t n) {
  if (n < 0) return refuse_real(NUMERIC_STATUS::negative_fact);
  if (n < 2) return {0.0, NUMERIC_STATUS::ok};
  if (n <= 170) {  // n! is a finite double: one logarithm of the product
    double product = 1.0;
    for (int i = 2; i <= n; ++i) product *= i;
    return {std::log(product), NUMERIC_STATUS::ok};
  }
  // 171! exceeds the largest double, so the logarithm comes from lgamma(n + 1) without forming the
  // product. Adding 1.0 as a double cannot overflow the integer.
  return checked_real(std::lgamma(static_cast<double>(n) + 1.0));
}

REAL_RESULT real_add(double a, double b) { return checked_real(a + b); }
REAL_RESULT real_subtract(double a, double b) { return checked_real(a - b); }
REAL_RESULT real_multiply(double a, double b) { return checked_real(a * b); }

REAL_RESULT real_divide(double a, double b) {
  // Also true for -0.0, and for 0.0 / 0.0, which would give a NaN.
  if (b == 0.0) return refuse_real(NUMERIC_STATUS::division_by_zero);
  return checked_real(a / b);
}

REAL_RESULT real_power(double x, double y) {
  if (x == 0.0 && y < 0.0) return refuse_real(NUMERIC_STATUS::power_domain);
  // fmod leaves the fractional part of y, with its sign: -2 ** 3 goes on to give -8, -8 ** 0.5 is
  // refused.
  if (x < 0.0 && std::fmod(y, 1.0) != 0.0) return refuse_real(NUMERIC_STATUS::power_domain);
  return checked_real(std::pow(x, y));  // pow(0, 0) is 1
}

REAL_RESULT real_exp(double x) { return checked_real(std::exp(x)); }
REAL_RESULT real_sin(double x) { return checked_real(std::sin(x)); }
REAL_RESULT real_cos(double x) { return checked_real(std::cos(x)); }

REAL_RESULT real_tan(double x) {
  if (std::cos(x) == 0.0) return refuse_real(NUMERIC_STATUS::division_by_zero);
  return checked_real(std::tan(x));
}

REAL_RESULT real_atan(double x) { return checked_real(std::atan(x)); }

REAL_RESULT real_sqrt(double x) {
  if (x < 0.0) return refuse_real(NUMERIC_STATUS::negative_sqrt);
  return checked_real(std::sqrt(x));
}

REAL_RESULT real_ln(double x) {
  // Written as a negation so that NaN is refused here too, as negative_log; real_sqrt lets it
  // through to checked_real.
  if (!(x > 0.0)) return refuse_real(NUMERIC_STATUS::negative_log);
  return checked_real(std::log(x));
}

REAL_RESULT real_log10(double x) {
  if (!(x > 0.0)) return refuse_real(NUMERIC_STATUS::negative_log);
  return checked_real(std::log10(x));
}

// In these four the range applies to the rounded value: 2147483647.5 is refused by NINT, which
// makes it 2147483648, but accepted by FLOOR.
INTEGER_RESULT real_ceil(double x) { return whole_to_integer(std::ceil(x)); }
INTEGER_RESULT real_floor(double x) { return whole_to_integer(std::floor(x)); }
INTEGER_RESULT real_nint(double x) { return whole_to_integer(std::round(x)); }
INTEGER_RESULT real_truncate(double x) { return whole_to_integer(std::trunc(x)); }
