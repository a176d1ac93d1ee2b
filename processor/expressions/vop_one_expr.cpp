// vop_one_expr.cpp: the answers of the one-expression operators and the resolution of
// generic unary computations to their typed variants.
#include "expressions/vop_one_expr.h"

#include "expressions/operators.h"

// Gives one-operand nodes their structural operations, picks the typed operator for a generic
// computation, and folds evaluated lists into a minimum or maximum. Nodes are interned as
// operator, operand and second word, so relocation moves the operand into the target table before
// the node that refers to it. The typed_operator overrides share one contract: the domain is an
// in-out argument, adjusted on acceptance, and set to -1 with a null result on refusal.
NODE_NUMBER VOP_WITH_ONE_EXPR::relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& source,
                                             VRL1_EXPRESSION_TAB& target) const {
  return target.intern_number({node.op, relocate_sub_node(node.first, source, target), node.second});
}

bool VOP_WITH_ONE_EXPR::refers_to_model(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const {
  // Operand number 0 means no operand, so such a node answers false without a table lookup.
  return node.first && table.node(node.first).refers_to_model(table);
}

NODE_NUMBER VOP_WITH_ONE_EXPR::make_node(VRL1_EXPRESSION_TAB& table, NODE_NUMBER operand) const {
  return table.intern_number({index(), operand, 0});
}

int VOP_UNARY_COMPUTATION::operand_domain() const { return traits().operand_domain; }

const VOP_UNARY_COMPUTATION* VOP_UNARY_COMPUTATION::typed_operator(int& domain) const {
  // Unsigned comparison: -1 (a failed operand) is refused.
  int highest = operand_domain();
  if (static_cast<unsigned>(domain) <= static_cast<unsigned>(highest)) {
    // The caller gets back the accepted domain, not the operand's own: with a highest domain of 2,
    // an operand of domain 1 comes back as 2.
    domain = highest;
    return this;
  }
  domain = -1;
  return nullptr;
}

const VOP_REAL_RND_FCT* VOP_REAL_RND_FCT::of_law(std::uint32_t law) {
  // Relies on the fourteen law operators sitting at consecutive indexes from OPI_RND_EXP, in law
  // order; reordering them would make this cast return the wrong law.
  return law < 14 ? static_cast<const VOP_REAL_RND_FCT*>(operator_at(OPI_RND_EXP + law)) : nullptr;
}

const VOP_UNARY_COMPUTATION* VOP_EXPAND_ON_OBJECT_FAILURE::typed_operator(int& domain) const {
  // Only an exact match is accepted here; lower domains are not promoted as in the base version.
  if (domain == D_OBJECT) return this;
  domain = -1;
  return nullptr;
}

const VRL1_OPERATOR* VOP_EXPAND_ON_OBJECT_FAILURE::expansion_operator() const {
  return operator_at(traits().expansion);
}

namespace {

// Integer variant for booleans (promoted) and integers, real variant for reals.
const VOP_UNARY_COMPUTATION* arithmetic_variant(int& domain, const VOP_UNARY_COMPUTATION& integer,
                                                const VOP_UNARY_COMPUTATION& real, bool accept_none) {
  if (domain == D_BOOLEAN || domain == D_INTEGER || (accept_none && domain == D_NONE)) {
    domain = D_INTEGER;
    return &integer;
  }
  if (domain == D_REAL) return &real;
  domain = -1;
  return nullptr;
}

}  // namespace

const VOP_UNARY_COMPUTATION* VOP_GEN_UNARY_MINUS::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_UNARY_MINUS, OP_REAL_UNARY_MINUS, false);
}
const VOP_UNARY_COMPUTATION* VOP_GEN_ABS::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_ABS, OP_REAL_ABS, false);
}
const VOP_UNARY_COMPUTATION* VOP_GEN_MIN::typed_operator(int& domain) const {
  // The final true lets an operand of domain D_NONE through, resolved as integer.
  return arithmetic_variant(domain, OP_INTEGER_MIN, OP_REAL_MIN, true);
}
const VOP_UNARY_COMPUTATION* VOP_GEN_MAX::typed_operator(int& domain) const {
  return arithmetic_variant(domain, OP_INTEGER_MAX, OP_REAL_MAX, true);
}

int VOP_GEN_MIN_MAX::extreme_of_reals(const VRL1_LIST& list, double& value) const {
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    const VRL1_LIST_ENTRY& e = list[i];
    double v = e.kind == D_INTEGER ? static_cast<double>(e.integer) : e.real;
    // The first element seeds the value, so its incoming content is never compared; an empty list
    // leaves it untouched and still returns 0. Ties keep the earlier element.
    if (i == 0 || replaces(v, value)) value = v;
  }
  return 0;
}

int VOP_GEN_MIN_MAX::extreme_of_integers(const VRL1_LIST& list, std::int32_t& value) const {
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    const VRL1_LIST_ENTRY& e = list[i];
    // Booleans count as 1 or 0: for MAX, TRUE then 3 gives 1, then 3.
    std::int32_t v = e.kind == D_BOOLEAN ? (e.boolean ? 1 : 0) : e.integer;
    if (i == 0 || replaces(v, value)) value = v;
  }
  return 0;
}
