// order0_arithmetic.h: the value of one order-0 operation over operand values already
// computed, shared by the folding of the order-0 reader and the evaluation engine.
#ifndef VRLP_ORDER0_ORDER0_ARITHMETIC_H
#define VRLP_ORDER0_ORDER0_ARITHMETIC_H

#include "order0/vrl_expr.h"
#include "utils/numeric_kernels.h"

/// The order-0 message id of a refused kernel (VRL_zero_divide, VRL_pow_error,
/// VRL_sqrt_error, VRL_log_error, VRL_fact_error, VRL_overflow_error); null for ok.
const char* order0_status_message(NUMERIC_STATUS status);

/// Computes operation `code` from the values `a` and `b` (constants of the code's operand
/// domain; `b` unused by one-operand codes): conversions, comparisons, logic, arithmetic,
/// MIN/MAX, the functions, AT_LEAST over an already summed list and the integer list sum.
/// `message` receives the id of a refused operation (the result is then its zero) or null.
/// False for a code that is not computed from two values (plain operands, choices, the
/// other lists, RAND, the state's codes, the random laws, generic codes).
bool compute_order0_operation(int code, const VRL_OPERAND& a, const VRL_OPERAND& b, VRL_OPERAND& result,
                              const char*& message);

#endif
