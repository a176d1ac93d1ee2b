// vop_access.cpp: the answers of the access and symbol-and-expression operators.
#include "expressions/vop_access.h"

#include <bit>

#include "expressions/vrl1_expression.h"

bool VOP_BOOLEAN_ACCESS::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&, bool& value,
                                          NODE_NUMBER&) const {
  // Any nonzero first word reads as true, not just 1.
  value = node.first != 0;
  return true;
}

bool VOP_INTEGER_ACCESS::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&, std::int32_t& value,
                                          NODE_NUMBER&) const {
  // The word is reinterpreted as signed, so 0xFFFFFFFF gives -1.
  value = static_cast<std::int32_t>(node.first);
  return true;
}

bool VOP_REAL_ACCESS::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&, double& value,
                                    NODE_NUMBER&) const {
  // The double is split over the two operand words, the high half in `second`. Widening before the
  // shift keeps those bits: 1.0 is second 0x3FF00000, first 0.
  value = std::bit_cast<double>(static_cast<std::uint64_t>(node.second) << 32 | node.first);
  return true;
}

bool VOP_GEN_SYMBOL_ACCESS::evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&,
                                            std::uint32_t& symbol, NODE_NUMBER&) const {
  symbol = node.first;
  return true;
}

std::uint32_t VOP_OBJECT_ACCESS::object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&) const {
  // Returned as stored, with no lookup or check, so a 0 reaches the caller as 0.
  return node.first;
}

std::uint32_t VOP_TYPE_ACCESS::type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT&) const {
  return node.first;
}

NODE_NUMBER VOP_SYMBOL_AND_EXPR::relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                                               VRL1_EXPRESSION_TAB& target) const {
  // Only `second` is a node number, meaningful within one table, so it is relocated before the new
  // node is interned. `first` is copied unchanged, so the symbol must mean the same in both
  // tables.
  return target.intern_number({node.op, node.first, relocate_sub_node(node.second, source, target)});
}

// VOP_SYMBOL_AND_EXPR::print_with_keyword is defined in expression_printing.cpp.
