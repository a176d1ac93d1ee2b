// vop_two_exprs.cpp: the answers of the two-expression operators and the resolution of
// generic binary operators to their typed variants.
#include "expressions/vop_two_exprs.h"

#include <vector>

#include "expressions/operators.h"
#include "utils/symbol_pool.h"

// Answers questions about operators whose nodes hold two operands, and picks the typed operator
// that replaces a generic one. Each typed_operator override takes the operands' common domain by
// reference and usually hands it to one of the small selection helpers, which return the operator
// to use and update the domain where the result differs. A refusal is a null operator together
// with domain -1, so both outputs belong together. The remaining methods copy nodes between
// tables, look for model references and build the node that replaces an expression with a neutral
// left operand.
NODE_NUMBER VOP_WITH_TWO_EXPRS::relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                                              VRL1_EXPRESSION_TAB& target) const {
  // Operands go first because the parent stores their numbers in the target table, and source
  // numbers mean nothing there. The operator number is copied as is, so a typed node stays typed.
  NODE_NUMBER left = relocate_sub_node(node.first, source, target);
  return target.intern_number({node.op, left, relocate_sub_node(node.second, source, target)});
}

// Operand number 0 means no operand, so it is skipped and never looked up. The search recurses and
// stops at the first reference found.
bool VOP_WITH_TWO_EXPRS::refers_to_model(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const {
  return (node.first && table.node(node.first).refers_to_model(table)) ||
         (node.second && table.node(node.second).refers_to_model(table));
}

bool VOP_WITH_TWO_EXPRS::absorbs_both_sides() const { return traits().absorbs_both_sides; }

// Default for operators where the neutral constant on the left leaves the other side unchanged, as
// in 0 + x giving x. Minus, division, power and modulo override it.
NODE_NUMBER VOP_WITH_TWO_EXPRS::neutral_left_result(VRL1_EXPRESSION_TAB&, NODE_NUMBER right) const {
  return right;
}

// The node takes the number of the operator it is called on, so calling it on a typed variant
// gives a typed node.
NODE_NUMBER VOP_WITH_TWO_EXPRS::make_node(VRL1_EXPRESSION_TAB& table, NODE_NUMBER left, NODE_NUMBER right) const {
  return table.intern_number({index(), left, right});
}

const VOP_GEN_IF* VOP_GEN_IF::typed_operator(int result_domain) {
  switch (result_domain) {
    case D_BOOLEAN: return &OP_BOOLEAN_IF;
    case D_INTEGER: return &OP_INTEGER_IF;
    case D_REAL: return &OP_REAL_IF;
    // Unlike the binary operators, this selection never refuses: any other domain, even -1, gets
    // the symbol variant.
    default: return &OP_SYMBOL_IF;
  }
}

namespace {

const VOP_WITH_TWO_EXPRS* refuse(int& domain) {
  // Overwrites the caller's domain, so a caller that still needs the original value must save it
  // beforehand.
  domain = -1;
  return nullptr;
}

// Integer variant for booleans (promoted to integers) and integers, real for reals.
const VOP_WITH_TWO_EXPRS* arithmetic_variant(int& domain, const VOP_WITH_TWO_EXPRS& integer,
                                             const VOP_WITH_TWO_EXPRS& real) {
  // Boolean operands raise the domain to integer: 1 comes in, 2 goes out.
  if (domain == D_BOOLEAN || domain == D_INTEGER) {
    domain = D_INTEGER;
    return &integer;
  }
  return domain == D_REAL ? &real : refuse(domain);
}

// `op` itself for booleans, integers and reals, the domain becoming `result`.
const VOP_WITH_TWO_EXPRS* numeric_self(int& domain, const VOP_WITH_TWO_EXPRS& op, int highest, int result) {
  // The range test relies on the numbering boolean 1, integer 2, real 3. With `highest` at
  // D_INTEGER, a real domain is refused and becomes -1.
  if (domain >= D_BOOLEAN && domain <= highest) {
    domain = result;
    return &op;
  }
  return refuse(domain);
}

// `op` itself for booleans only.
const VOP_WITH_TWO_EXPRS* boolean_only(int& domain, const VOP_WITH_TWO_EXPRS& op) {
  return domain == D_BOOLEAN ? &op : refuse(domain);
}

// Integer and real variants only.
const VOP_WITH_TWO_EXPRS* order_variant(int& domain, const VOP_WITH_TWO_EXPRS& integer,
                                        const VOP_WITH_TWO_EXPRS& real) {
  // Booleans are refused here, not promoted as in arithmetic.
  if (domain == D_INTEGER) return &integer;
  return domain == D_REAL ? &real : refuse(domain);
}

// A variant for each domain class 1 to 5.
const VOP_WITH_TWO_EXPRS* equality_variant(int& domain, const VOP_WITH_TWO_EXPRS& boolean,
                                           const VOP_WITH_TWO_EXPRS& integer, const VOP_WITH_TWO_EXPRS& real,
                                           const VOP_WITH_TWO_EXPRS& object, const VOP_WITH_TWO_EXPRS& symbol) {
  // The domain keeps describing the operands, even though the comparison itself gives a boolean.
  switch (domain) {
    case D_BOOLEAN: return &boolean;
    case D_INTEGER: return &integer;
    case D_REAL: return &real;
    case D_OBJECT: return &object;
    case D_SYMBOL: return &symbol;
    default: return refuse(domain);
  }
}

}  // namespace

// A computation class that does not override this refuses every domain.
const VOP_WITH_TWO_EXPRS* VOP_BINARY_COMPUTATION::typed_operator(int& domain) const { return refuse(domain); }

// There is no integer power: integer operands (2) are accepted but the domain becomes real (3).
const VOP_WITH_TWO_EXPRS* VOP_REAL_POWER::typed_operator(int& domain) const {
  return numeric_self(domain, *this, D_REAL, D_REAL);
}
NODE_NUMBER VOP_REAL_POWER::neutral_left_result(VRL1_EXPRESSION_TAB&, NODE_NUMBER) const { return CN_REAL1; }

const VOP_WITH_TWO_EXPRS* VOP_INTEGER_MODULO::typed_operator(int& domain) const {
  return numeric_self(domain, *this, D_INTEGER, D_INTEGER);
}
NODE_NUMBER VOP_INTEGER_MODULO::neutral_left_result(VRL1_EXPRESSION_TAB&, NODE_NUMBER) const { return CN_REAL1; }

const VOP_WITH_TWO_EXPRS* VOP_GEN_MINUS::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_MINUS, OP_REAL_MINUS);
}
NODE_NUMBER VOP_GEN_MINUS::neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const {
  // The unary minus must match this operator's type, so 0 - x on integers becomes an integer -x.
  // The cast gives the branches a common base class.
  const VOP_WITH_ONE_EXPR& minus = index() == OPI_INTEGER_MINUS ? static_cast<const VOP_WITH_ONE_EXPR&>(OP_INTEGER_UNARY_MINUS)
                                   : index() == OPI_REAL_MINUS  ? OP_REAL_UNARY_MINUS
                                                                : OP_GEN_UNARY_MINUS;
  return minus.make_node(table, right);
}

const VOP_WITH_TWO_EXPRS* VOP_GEN_PLUS::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_PLUS, OP_REAL_PLUS);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_MUL::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_MUL, OP_REAL_MUL);
}

// Division has a real variant only, so two integers divide as reals and the domain goes from 2 to
// 3.
const VOP_WITH_TWO_EXPRS* VOP_GEN_DIV::typed_operator(int& domain) const {
  return numeric_self(domain, OP_REAL_DIV, D_REAL, D_REAL);
}
NODE_NUMBER VOP_GEN_DIV::neutral_left_result(VRL1_EXPRESSION_TAB& table, NODE_NUMBER right) const {
  // The reciprocal remains a division by this same operator, since 1 / x cannot be reduced to x.
  return make_node(table, CN_REAL1, right);
}

// Fallbacks for operand kinds an operator does not support. AND and OR override only the boolean
// one, the order comparisons only the integer and real ones, matching the domains their
// typed_operator accepts.
bool VOP_BINARY_BOOLEAN_COMPUTATION::boolean_operation(bool, bool) const { return false; }
bool VOP_BINARY_BOOLEAN_COMPUTATION::integer_operation(std::int32_t, std::int32_t) const { return false; }
bool VOP_BINARY_BOOLEAN_COMPUTATION::real_operation(double, double) const { return false; }
bool VOP_BINARY_BOOLEAN_COMPUTATION::symbol_operation(std::uint32_t, std::uint32_t) const { return false; }
bool VOP_BINARY_BOOLEAN_COMPUTATION::object_operation(std::uint32_t, std::uint32_t) const { return false; }

const VOP_WITH_TWO_EXPRS* VOP_BOOLEAN_AND::typed_operator(int& domain) const { return boolean_only(domain, *this); }
const VOP_WITH_TWO_EXPRS* VOP_BOOLEAN_OR::typed_operator(int& domain) const { return boolean_only(domain, *this); }

const VOP_WITH_TWO_EXPRS* VOP_GEN_EQUAL::typed_operator(int& domain) const {
  return equality_variant(domain, OP_BOOLEAN_EQUAL, OP_INTEGER_EQUAL, OP_REAL_EQUAL, OP_OBJECT_EQUAL,
                          OP_SYMBOL_EQUAL);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_NOT_EQUAL::typed_operator(int& domain) const {
  return equality_variant(domain, OP_BOOLEAN_NOT_EQUAL, OP_INTEGER_NOT_EQUAL, OP_REAL_NOT_EQUAL,
                          OP_OBJECT_NOT_EQUAL, OP_SYMBOL_NOT_EQUAL);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_GREATER::typed_operator(int& domain) const {
  return order_variant(domain, OP_INTEGER_GREATER, OP_REAL_GREATER);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_GREATER_OR_EQ::typed_operator(int& domain) const {
  return order_variant(domain, OP_INTEGER_GREATER_OR_EQ, OP_REAL_GREATER_OR_EQ);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_LESS::typed_operator(int& domain) const {
  return order_variant(domain, OP_INTEGER_LESS, OP_REAL_LESS);
}
const VOP_WITH_TWO_EXPRS* VOP_GEN_LESS_OR_EQ::typed_operator(int& domain) const {
  return order_variant(domain, OP_INTEGER_LESS_OR_EQ, OP_REAL_LESS_OR_EQ);
}

// A list accepts any domain and leaves it untouched, -1 included; the boolean list below narrows
// this to booleans.
const VOP_WITH_TWO_EXPRS* VOP_SEPARATION::typed_operator(int&) const { return this; }
const VOP_WITH_TWO_EXPRS* VOP_BOOL_SEPARATION::typed_operator(int& domain) const {
  return boolean_only(domain, *this);
}

const SYMBOL_ID& VOP_PREFIXED::second_keyword() const {
  // Interned on the first call, kept for the whole run.
  static const std::vector<SYMBOL_ID> ids = [] {
    std::vector<SYMBOL_ID> v;
    v.reserve(OPI_END);
    // Slot 0 gets a placeholder and the loop starts at 1, so each position equals its operator
    // number and index() can be used directly.
    v.emplace_back("INST_op_no_name");
    for (std::uint32_t i = 1; i < OPI_END; ++i) v.emplace_back(operator_traits(i).second_keyword);
    return v;
  }();
  // The access is unchecked, so index() must be below OPI_END. The reference stays valid because
  // the vector is static and not changed after it is built.
  return ids[index()];
}

const VOP_WITH_TWO_EXPRS* VOP_ALIAS_AND_EXPR::typed_operator(int&) const { return this; }
const VOP_WITH_TWO_EXPRS* VOP_ALIAS_AND_EXPR::expansion_operator() const {
  const VRL1_OPERATOR* op = operator_at(traits().expansion);
  // Null when the traits name no operator, so callers must test the result before joining terms
  // with it.
  return op ? op->as_two_exprs() : nullptr;
}
NODE_NUMBER VOP_ALIAS_AND_EXPR::empty_value(const VRL1_EXPRESSION_TAB&) const { return traits().empty_value; }

const VOP_WITH_TWO_EXPRS* VOP_IT_EXISTS::typed_operator(int& domain) const { return boolean_only(domain, *this); }

// The pasted names tie each class to its operators: GEN_SUM defines VOP_GEN_SUM::typed_operator,
// choosing OP_INTEGER_SUM or OP_REAL_SUM. A sum over a boolean body therefore becomes an integer
// sum.
#define VRL_ARITHMETIC_QUANTIFIER(GEN, INTEGER, REAL)                                   \
  const VOP_WITH_TWO_EXPRS* VOP_##GEN::typed_operator(int& domain) const {              \
    return arithmetic_variant(domain, OP_##INTEGER, OP_##REAL);                          \
  }
VRL_ARITHMETIC_QUANTIFIER(GEN_PRODUCT, INTEGER_PRODUCT, REAL_PRODUCT)
VRL_ARITHMETIC_QUANTIFIER(GEN_SUM, INTEGER_SUM, REAL_SUM)
VRL_ARITHMETIC_QUANTIFIER(GEN_MAXIMUM, INTEGER_MAXIMUM, REAL_MAXIMUM)
VRL_ARITHMETIC_QUANTIFIER(GEN_MINIMUM, INTEGER_MINIMUM, REAL_MINIMUM)
#undef VRL_ARITHMETIC_QUANTIFIER
