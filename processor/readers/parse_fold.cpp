// parse_fold.cpp: folding of the constant sub-expressions of an order-0 text, with the
// arithmetic of the shared numeric kernels.
#include <cmath>

#include "order0/order0_globals.h"
#include "readers/parse_expr.h"
#include "utils/error_manager.h"
#include "utils/numeric_kernels.h"
#include "utils/process_globals.h"

namespace {

bool is_list_code(int code) {
  return code == 100 || code == OC_BOOLEAN_LIST || code == OC_INTEGER_LIST || code == OC_REAL_LIST ||
         code == OC_SYMBOL_LIST;
}

/// The order-0 message of a refused operation; null for success.
const char* status_message(NUMERIC_STATUS status) {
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
  return "VRL_overflow_error";
}

/// The value of a kernel, its refusal reported (the value is then 0).
template <typename T>
T checked(const NUMERIC_RESULT<T>& result) {
  if (const char* id = status_message(result.status)) order0_reporter().report(id);
  return result.value;
}

}  // namespace

int PARSE_EXPR_TAB::fold(std::uint32_t number) {
  if (folding_ != 1 || !contains(number)) return PD_FAILED;
  PARSE_EXPR& e = node(number);
  if (e.domain <= 0) return PD_FAILED;
  if (is_plain_operand_code(e.code)) return e.first.kind == PK_CONSTANT ? e.domain : PD_FAILED;
  if (e.code < 1 || e.code > 64) return PD_FAILED;
  int result = operator_result_domain(e.code);
  if (operator_arity(e.code) == 3) {
    // A choice folds to the selected value when the index and that value fold.
    if (!fold_operand(e.first)) return PD_FAILED;
    std::int32_t index = e.first.integer();
    std::int32_t position = 1;
    PARSE_OPERAND* value = &e.second;
    while (value->kind == PK_SUB_EXPRESSION && contains(value->node()) && is_list_code(node(value->node()).code)) {
      PARSE_EXPR& list = node(value->node());
      if (position == index) {
        value = &list.first;
        break;
      }
      ++position;
      value = &list.second;
    }
    if (!fold_operand(*value)) return PD_FAILED;
    become_constant(e, result, value->value());
    return result;
  }
  if (!fold_operand(e.first)) return PD_FAILED;
  if (operator_arity(e.code) == 2 && !fold_operand(e.second)) return PD_FAILED;
  VRL_OPERAND value;
  if (!compute(e, value)) {
    order0_internal_check("parse_expr", 1173, "cannot_resolve_code");
    value = result == OD_REAL ? VRL_OPERAND::real_constant(0.0) : VRL_OPERAND::integer_constant(0);
  }
  become_constant(e, result, value);
  return result;
}

bool PARSE_EXPR_TAB::fold_operand(PARSE_OPERAND& operand) {
  switch (operand.kind) {
    case PK_CONSTANT:
      return true;
    case PK_SUB_EXPRESSION: {
      if (fold(operand.node()) <= 0) return false;
      const PARSE_EXPR& folded = node(operand.node());
      if (!is_plain_operand_code(folded.code) || folded.first.kind != PK_CONSTANT) return false;
      std::int32_t line = operand.line;
      operand = folded.first;
      operand.line = line;
      return true;
    }
    case PK_REFERENCE:
      return resolve_constant(operand);
    default:
      order0_internal_check("parse_expr", 858, "nature_cannot_be_solved");
      return false;
  }
}

// A reference to a constant or law parameter whose value is a plain constant folds to it.
bool PARSE_EXPR_TAB::resolve_constant(PARSE_OPERAND& operand) {
  auto numbers = resolve(operand.object_name(), operand.attribute_name());
  if (numbers.first == 0 || numbers.second == 0) return false;
  const PARSE_ATTRIBUTE& attribute = objects_->at(numbers.first).attributes.at(numbers.second);
  if ((attribute.kind != 1 && attribute.kind != 2) || !contains(attribute.source_value)) return false;
  const PARSE_EXPR& value = node(attribute.source_value);
  if (!is_plain_operand_code(value.code) || value.first.kind != PK_CONSTANT) return false;
  // A constant given in its own domain only: a conversion would have wrapped the node.
  if (operand.domain > 0 && value.first.domain != operand.domain) return false;
  std::int32_t line = operand.line;
  operand = value.first;
  operand.line = line;
  return true;
}

void PARSE_EXPR_TAB::become_constant(PARSE_EXPR& e, int domain, const VRL_OPERAND& value) {
  PARSE_OPERAND constant;
  constant.kind = PK_CONSTANT;
  constant.word1 = value.word1;
  constant.word2 = value.word2;
  constant.line = e.line;
  constant.domain = domain;
  e.code = static_cast<std::int16_t>(plain_operand_code(domain));
  e.domain = domain;
  e.first = constant;
  e.second = PARSE_OPERAND();
}

bool PARSE_EXPR_TAB::compute(PARSE_EXPR& e, VRL_OPERAND& out) {
  const PARSE_OPERAND& a = e.first;
  const PARSE_OPERAND& b = e.second;
  auto boolean = [&](bool value) { out = VRL_OPERAND::boolean_constant(value); };
  auto integer = [&](std::int32_t value) { out = VRL_OPERAND::integer_constant(value); };
  auto real = [&](double value) { out = VRL_OPERAND::real_constant(value); };
  switch (e.code) {
    case 1: integer(a.boolean() ? 1 : 0); break;
    case 2: real(a.boolean() ? 1.0 : 0.0); break;
    case 12: real(static_cast<double>(a.integer())); break;
    case 3: boolean(a.boolean() == b.boolean()); break;
    case 18: boolean(a.integer() == b.integer()); break;
    case 41: boolean(a.real() == b.real()); break;
    case 61: boolean(a.word1 == b.word1); break;
    case 4: boolean(a.boolean() != b.boolean()); break;
    case 19: boolean(a.integer() != b.integer()); break;
    case 42: boolean(a.real() != b.real()); break;
    case 62: boolean(a.word1 != b.word1); break;
    case 5: boolean(a.boolean() && b.boolean()); break;
    case 6: boolean(a.boolean() || b.boolean()); break;
    case 7: boolean(!a.boolean()); break;
    case 8: boolean(b.integer() >= a.integer()); break;
    case 13: integer(integer_multiply(a.integer(), b.integer())); break;
    case 35: real(checked(real_multiply(a.real(), b.real()))); break;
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
    default: return false;
  }
  return true;
}
