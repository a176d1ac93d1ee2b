// parse_fold.cpp: folding of the constant sub-expressions of an order-0 text, with the
// arithmetic of the shared numeric kernels.
#include "order0/order0_arithmetic.h"
#include "order0/order0_globals.h"
#include "readers/parse_expr.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// Replaces an expression node by a plain constant node in place, so numbers that refer to the node
// stay valid. The work goes depth first: fold hands each operand it needs to fold_operand, which
// calls fold again for a sub-expression or resolve_constant for a reference and copies the
// constant found into the operand. Once the operands are constants, compute evaluates the operator
// and become_constant rewrites the node. A failure passes upward as PD_FAILED or false, and
// operands folded before it stay folded.
bool is_list_code(int code) {
  return code == 100 || code == OC_BOOLEAN_LIST || code == OC_INTEGER_LIST || code == OC_REAL_LIST ||
         code == OC_SYMBOL_LIST;
}

}  // namespace

int PARSE_EXPR_TAB::fold(std::uint32_t number) {
  if (folding_ != 1 || !contains(number)) return PD_FAILED;
  PARSE_EXPR& e = node(number);
  if (e.domain <= 0) return PD_FAILED;
  // A plain operand node is already in its final form, so it counts as folded only when it holds a
  // constant; one that holds a reference is left as it is.
  if (is_plain_operand_code(e.code)) return e.first.kind == PK_CONSTANT ? e.domain : PD_FAILED;
  if (e.code < 1 || e.code > 64) return PD_FAILED;
  int result = operator_result_domain(e.code);
  if (operator_arity(e.code) == 3) {
    // A choice folds to the selected value when the index and that value fold.
    if (!fold_operand(e.first)) return PD_FAILED;
    std::int32_t index = e.first.integer();
    // List nodes form a chain, with an element in first and the rest in second. For the chain a,
    // (b, c), index 2 stops on the second node and takes b, while index 3 walks past both nodes
    // and takes the tail c.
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
    // The node still becomes a constant, zero in the result domain, so the callers above see a
    // folded operand.
    internal_check("parse_expr", 1173, "cannot_resolve_code");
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
      // The constant takes the operand's place but not its line, so later reports still point to
      // where the operand is used.
      std::int32_t line = operand.line;
      operand = folded.first;
      operand.line = line;
      return true;
    }
    case PK_REFERENCE:
      return resolve_constant(operand);
    default:
      internal_check("parse_expr", 858, "nature_cannot_be_solved");
      return false;
  }
}

// A reference to a constant or law parameter whose value is a plain constant folds to it.
bool PARSE_EXPR_TAB::resolve_constant(PARSE_OPERAND& operand) {
  auto numbers = resolve(operand.object_name(), operand.attribute_name());
  if (numbers.first == 0 || numbers.second == 0) return false;
  const PARSE_ATTRIBUTE& attribute = objects_->at(numbers.first).attributes.at(numbers.second);
  if ((attribute.kind != 1 && attribute.kind != 2) || !contains(attribute.source_value)) return false;
  // The constant's value is not folded from here: if its node is not yet a plain constant, the
  // reference simply stays.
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
  const char* message = nullptr;
  // An operation can succeed and still set a message; the message is reported and the value is
  // kept.
  if (!compute_order0_operation(e.code, e.first.value(), e.second.value(), out, message)) return false;
  if (message != nullptr) order0_reporter().report(message);
  return true;
}
