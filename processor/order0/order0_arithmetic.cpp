// order0_arithmetic.cpp: the operations of the order-0 catalogue over values, through the
// shared numeric kernels.
#include "order0/order0_arithmetic.h"

#include <cmath>

// Evaluates one operation on operands that are already values: the code selects the accessors that
// read them, the kernel that computes and the domain of the result. Kernels that can refuse return
// a status with their value, and this function turns that status into a message id. A caller
// therefore has two answers to test: the returned flag, which says whether the code is handled
// here, and the message, which says whether the computation was refused.
const char* order0_status_message(NUMERIC_STATUS status) {
  switch (status) {
    case NUMERIC_STATUS::ok: return nullptr;
    case NUMERIC_STATUS::division_by_zero: return "VRL_zero_divide";
    case NUMERIC_STATUS::power_domain: return "VRL_pow_error";
    case NUMERIC_STATUS::negative_sqrt: return "VRL_sqrt_error";
    case NUMERIC_STATUS::negative_log: return "VRL_log_error";
    case NUMERIC_STATUS::negative_fact: return "VRL_fact_error";
    case NUMERIC_STATUS::integer_overflow:
    case NUMERIC_STATUS::out_of_range:
    case NUMERIC_STATUS::real_overflow: return "VRL_overflow_error";
  }
  // A status value outside those listed is reported as an overflow.
  return "VRL_overflow_error";
}

bool compute_order0_operation(int code, const VRL_OPERAND& a, const VRL_OPERAND& b, VRL_OPERAND& out,
                              const char*& message) {
  message = nullptr;
  // These three helpers fix the result's domain, which can differ from the operands': code 18
  // reads integers and stores a boolean. The value is computed before out is assigned.
  auto boolean = [&](bool value) { out = VRL_OPERAND::boolean_constant(value); };
  auto integer = [&](std::int32_t value) { out = VRL_OPERAND::integer_constant(value); };
  auto real = [&](double value) { out = VRL_OPERAND::real_constant(value); };
  // Records the refusal but still passes the kernel's value on, so out is written and the function
  // returns true even when message is set.
  auto checked = [&](const auto& result) {
    message = order0_status_message(result.status);
    return result.value;
  };
  switch (code) {
    case 1: integer(a.boolean() ? 1 : 0); break;
    case 2: real(a.boolean() ? 1.0 : 0.0); break;
    case 12: real(static_cast<double>(a.integer())); break;
    case 3: boolean(a.boolean() == b.boolean()); break;
    case 18: boolean(a.integer() == b.integer()); break;
    // Exact comparison without tolerance: 0.1 + 0.2 against 0.3 gives false, and a NaN differs
    // even from itself.
    case 41: boolean(a.real() == b.real()); break;
    case 61: boolean(a.symbol() == b.symbol()); break;
    case 4: boolean(a.boolean() != b.boolean()); break;
    case 19: boolean(a.integer() != b.integer()); break;
    case 42: boolean(a.real() != b.real()); break;
    case 62: boolean(a.symbol() != b.symbol()); break;
    case 5: boolean(a.boolean() && b.boolean()); break;
    case 6: boolean(a.boolean() || b.boolean()); break;
    case 7: boolean(!a.boolean()); break;
    // The threshold is the first operand and the summed count the second: a = 2 and b = 3 gives
    // true.
    case 8: boolean(b.integer() >= a.integer()); break;
    // Integer product, sum, difference, negation and absolute value come back without a status, so
    // these codes leave message null.
    case 13: integer(integer_multiply(a.integer(), b.integer())); break;
    case 35: real(checked(real_multiply(a.real(), b.real()))); break;
    // One step of a list sum is a plain addition: 2, 3 and 4 take two calls, giving 5, then 9.
    case 14: case 25: integer(integer_add(a.integer(), b.integer())); break;
    case 37: real(checked(real_add(a.real(), b.real()))); break;
    case 15: integer(integer_subtract(a.integer(), b.integer())); break;
    case 38: real(checked(real_subtract(a.real(), b.real()))); break;
    case 16: integer(checked(integer_modulo(a.integer(), b.integer()))); break;
    case 17: integer(integer_negate(a.integer())); break;
    case 40: real(-a.real()); break;
    case 20: boolean(a.integer() < b.integer()); break;
    case 21: boolean(a.integer() <= b.integer()); break;
    case 22: boolean(a.integer() > b.integer()); break;
    case 23: boolean(a.integer() >= b.integer()); break;
    case 43: boolean(a.real() < b.real()); break;
    case 44: boolean(a.real() <= b.real()); break;
    case 45: boolean(a.real() > b.real()); break;
    case 46: boolean(a.real() >= b.real()); break;
    // In the minimum and maximum codes b wins only when strictly better, so a tie keeps a. For
    // reals, a NaN on either side also makes the test false and keeps a.
    case 26: integer(b.integer() < a.integer() ? b.integer() : a.integer()); break;
    case 49: real(b.real() < a.real() ? b.real() : a.real()); break;
    case 27: integer(b.integer() > a.integer() ? b.integer() : a.integer()); break;
    case 50: real(b.real() > a.real() ? b.real() : a.real()); break;
    case 28: integer(integer_abs(a.integer())); break;
    case 51: real(std::fabs(a.real())); break;
    case 29: integer(checked(integer_fact(a.integer()))); break;
    case 30: real(checked(integer_lnfact(a.integer()))); break;
    case 32: integer(checked(real_ceil(a.real()))); break;
    case 33: integer(checked(real_floor(a.real()))); break;
    case 34: integer(checked(real_nint(a.real()))); break;
    case 36: real(checked(real_divide(a.real(), b.real()))); break;
    case 39: real(checked(real_power(a.real(), b.real()))); break;
    case 52: real(checked(real_sin(a.real()))); break;
    case 53: real(checked(real_cos(a.real()))); break;
    case 54: real(checked(real_tan(a.real()))); break;
    case 55: real(checked(real_atan(a.real()))); break;
    case 56: real(checked(real_exp(a.real()))); break;
    case 57: real(checked(real_ln(a.real()))); break;
    case 58: real(checked(real_log10(a.real()))); break;
    case 59: real(checked(real_sqrt(a.real()))); break;
    // Leaves out untouched and message null, so the returned flag must be tested before out is
    // read.
    default: return false;
  }
  return true;
}
