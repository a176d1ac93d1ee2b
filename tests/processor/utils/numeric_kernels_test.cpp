// numeric_kernels_test.cpp: values and refusals of the shared arithmetic kernels.
#include "utils/numeric_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Checks the shared arithmetic kernels against two tables, one for kernels yielding 32-bit
// integers and one for kernels yielding doubles. Each row holds a deferred kernel call with the
// value and status it must give. A parameterised test per table runs the call once and compares
// both parts, so a refusal is pinned down as fully as a success: its value must be zero. Rows
// become separately named tests, so a new case needs only a new row.
constexpr std::int32_t IMAX = std::numeric_limits<std::int32_t>::max();
// Its magnitude is one more than IMAX, so its negation does not fit: negating it or taking its
// absolute value wraps back to IMIN itself.
constexpr std::int32_t IMIN = std::numeric_limits<std::int32_t>::min();
using S = NUMERIC_STATUS;

struct IntegerCase {
  const char* name;
  // Holding the call as a function delays the kernel until the test body runs, and lets lambdas of
  // different types share one table.
  std::function<INTEGER_RESULT()> run;
  // Compared even when the status is a refusal; those rows expect 0.
  std::int32_t want;
  NUMERIC_STATUS status;
};

// Adapts kernels that return a bare integer and wrap instead of refusing, so for their rows only
// the value is really tested.
INTEGER_RESULT ok(std::int32_t v) { return {v, S::ok}; }

// Wrapped values are the exact results modulo 2^32: 13! = 6227020800, less 4294967296, gives
// 1932053504, and 34! contains 32 factors of two, which leaves 0. NintJustBelowHalf catches
// rounding done as floor(x + 0.5), because that sum already rounds up to 1.0. IMIN modulo -1 is
// refused although the remainder would be 0, since the matching quotient, 2147483648, does not
// fit.
const IntegerCase INTEGER_CASES[] = {
    {"AddWraps", [] { return ok(integer_add(IMAX, 1)); }, IMIN, S::ok},
    {"SubtractWraps", [] { return ok(integer_subtract(IMIN, 1)); }, IMAX, S::ok},
    {"MultiplyWraps", [] { return ok(integer_multiply(65536, 65536)); }, 0, S::ok},
    {"MultiplyNegative", [] { return ok(integer_multiply(-7, 6)); }, -42, S::ok},
    {"NegateMinWraps", [] { return ok(integer_negate(IMIN)); }, IMIN, S::ok},
    {"AbsMinWraps", [] { return ok(integer_abs(IMIN)); }, IMIN, S::ok},
    {"AbsNegative", [] { return ok(integer_abs(-5)); }, 5, S::ok},
    {"ModuloSignOfLeftPositive", [] { return integer_modulo(7, -2); }, 1, S::ok},
    {"ModuloSignOfLeftNegative", [] { return integer_modulo(-7, 2); }, -1, S::ok},
    {"ModuloByZero", [] { return integer_modulo(7, 0); }, 0, S::division_by_zero},
    {"ModuloMinByMinusOne", [] { return integer_modulo(IMIN, -1); }, 0, S::integer_overflow},
    {"ModuloMinByMinusTwo", [] { return integer_modulo(IMIN, -2); }, 0, S::ok},
    {"Fact0", [] { return integer_fact(0); }, 1, S::ok},
    {"Fact1", [] { return integer_fact(1); }, 1, S::ok},
    {"Fact2", [] { return integer_fact(2); }, 2, S::ok},
    {"Fact5", [] { return integer_fact(5); }, 120, S::ok},
    {"Fact12", [] { return integer_fact(12); }, 479001600, S::ok},
    {"Fact13Wraps", [] { return integer_fact(13); }, 1932053504, S::ok},
    {"Fact34WrapsToZero", [] { return integer_fact(34); }, 0, S::ok},
    {"FactHugeStaysShort", [] { return integer_fact(IMAX); }, 0, S::ok},
    {"FactNegative", [] { return integer_fact(-1); }, 0, S::negative_fact},
    {"NintHalfUp", [] { return real_nint(2.5); }, 3, S::ok},
    {"NintHalfDown", [] { return real_nint(-2.5); }, -3, S::ok},
    {"NintNegative", [] { return real_nint(-1.7); }, -2, S::ok},
    {"NintJustBelowHalf", [] { return real_nint(0.49999999999999994); }, 0, S::ok},
    {"CeilNegativeHalf", [] { return real_ceil(-0.5); }, 0, S::ok},
    {"FloorNegativeHalf", [] { return real_floor(-0.5); }, -1, S::ok},
    {"TruncateNegative", [] { return real_truncate(-2.9); }, -2, S::ok},
    {"FloorOfMinimum", [] { return real_floor(-2147483648.0); }, IMIN, S::ok},
    {"CeilOfMaximum", [] { return real_ceil(2147483647.0); }, IMAX, S::ok},
    {"CeilAboveRange", [] { return real_ceil(2147483647.5); }, 0, S::out_of_range},
    {"FloorBelowRange", [] { return real_floor(-2147483648.5); }, 0, S::out_of_range},
    {"NintAboveRange", [] { return real_nint(1e10); }, 0, S::out_of_range},
    {"TruncateOfNaN", [] { return real_truncate(std::nan("")); }, 0, S::out_of_range},
};

class IntegerKernels : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerKernels, ValueAndStatus) {
  const INTEGER_RESULT r = GetParam().run();
  EXPECT_EQ(r.value, GetParam().want);
  // Comparing names rather than enumerators makes a failure print readable statuses.
  EXPECT_STREQ(numeric_status_name(r.status), numeric_status_name(GetParam().status));
}

// The row name ends the test name, as in Table/IntegerKernels.ValueAndStatus/AddWraps, so it must
// be unique within the table and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, IntegerKernels, ::testing::ValuesIn(INTEGER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct RealCase {
  const char* name;
  std::function<REAL_RESULT()> run;
  double want;
  NUMERIC_STATUS status;
};

// M_PI / 2 is only near the true half pi, so its tangent is huge but finite and the status stays
// ok. A third is no whole exponent, so -8 to that power is refused even though a real cube root
// exists. 1000! exceeds the range of a double, so its logarithm cannot come from the factorial
// itself.
const RealCase REAL_CASES[] = {
    {"Add", [] { return real_add(0.1, 0.2); }, 0.1 + 0.2, S::ok},
    {"AddOverflows", [] { return real_add(1.7e308, 1.7e308); }, 0.0, S::real_overflow},
    {"MultiplyOverflows", [] { return real_multiply(1e200, -1e200); }, 0.0, S::real_overflow},
    {"Subtract", [] { return real_subtract(1.0, 3.0); }, -2.0, S::ok},
    {"Divide", [] { return real_divide(1.0, 4.0); }, 0.25, S::ok},
    {"DivideByZero", [] { return real_divide(1.0, 0.0); }, 0.0, S::division_by_zero},
    {"DivideByNegativeZero", [] { return real_divide(0.0, -0.0); }, 0.0, S::division_by_zero},
    {"DivideOverflows", [] { return real_divide(1e300, 1e-300); }, 0.0, S::real_overflow},
    {"PowerZeroZeroIsOne", [] { return real_power(0.0, 0.0); }, 1.0, S::ok},
    {"PowerZeroNegative", [] { return real_power(0.0, -1.0); }, 0.0, S::power_domain},
    {"PowerNegativeWhole", [] { return real_power(-8.0, 3.0); }, -512.0, S::ok},
    {"PowerNegativeFraction", [] { return real_power(-8.0, 1.0 / 3); }, 0.0, S::power_domain},
    {"PowerOverflows", [] { return real_power(10.0, 400.0); }, 0.0, S::real_overflow},
    {"ExpOverflows", [] { return real_exp(1000.0); }, 0.0, S::real_overflow},
    {"ExpZero", [] { return real_exp(0.0); }, 1.0, S::ok},
    {"Sin", [] { return real_sin(0.0); }, 0.0, S::ok},
    {"Cos", [] { return real_cos(0.0); }, 1.0, S::ok},
    {"TanNearHalfPi", [] { return real_tan(M_PI / 2); }, std::tan(M_PI / 2), S::ok},
    {"Atan", [] { return real_atan(1.0); }, M_PI / 4, S::ok},
    {"Sqrt", [] { return real_sqrt(2.25); }, 1.5, S::ok},
    {"SqrtOfZero", [] { return real_sqrt(0.0); }, 0.0, S::ok},
    {"SqrtNegative", [] { return real_sqrt(-1.0); }, 0.0, S::negative_sqrt},
    {"Ln", [] { return real_ln(1.0); }, 0.0, S::ok},
    {"LnOfZero", [] { return real_ln(0.0); }, 0.0, S::negative_log},
    {"LogNegative", [] { return real_log10(-3.0); }, 0.0, S::negative_log},
    {"Log", [] { return real_log10(1000.0); }, 3.0, S::ok},
    {"LnFact0", [] { return integer_lnfact(0); }, 0.0, S::ok},
    {"LnFact1", [] { return integer_lnfact(1); }, 0.0, S::ok},
    {"LnFact3", [] { return integer_lnfact(3); }, std::log(6.0), S::ok},
    {"LnFact5", [] { return integer_lnfact(5); }, std::log(120.0), S::ok},
    {"LnFact1000", [] { return integer_lnfact(1000); }, std::lgamma(1001.0), S::ok},
    {"LnFactNegative", [] { return integer_lnfact(-2); }, 0.0, S::negative_fact},
};

class RealKernels : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealKernels, ValueAndStatus) {
  const REAL_RESULT r = GetParam().run();
  // Allows four units in the last place, which absorbs rounding in logarithms; a NaN matches
  // nothing and fails.
  EXPECT_DOUBLE_EQ(r.value, GetParam().want);
  EXPECT_STREQ(numeric_status_name(r.status), numeric_status_name(GetParam().status));
}

// The prefix Table can be reused because the fixture name keeps the two sets apart.
INSTANTIATE_TEST_SUITE_P(Table, RealKernels, ::testing::ValuesIn(REAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
