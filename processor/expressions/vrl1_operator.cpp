// vrl1_operator.cpp: the operator catalogue and the default answers of the operator
// interface.
#include "expressions/vrl1_operator.h"

#include <array>
#include <bit>
#include <vector>

#include "expressions/vrl1_expression.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// Turns a constant node's number into a mask bit: 1 gives 2 and 8 gives 256. CN_NONE gives no bit,
// so it can fill an unused place in a pair.
constexpr std::uint32_t bit(NODE_NUMBER node) { return node == CN_NONE ? 0u : 1u << node; }

// Every instance's row, expanded from the catalogue once at compile time.
constexpr std::array<OPERATOR_TRAITS, OPI_END> build_catalogue() {
  // The catalogue is included in the function body, where each of its entries expands into
  // assignments to the row of its operator. OPERATOR and the other macros set different fields, so
  // the order of an operator's entries does not matter. A field that no entry sets keeps its
  // default.
  std::array<OPERATOR_TRAITS, OPI_END> rows{};
#define OPERATOR(id, cls, kw, ar, dom, code, access, parameter) \
  rows[OPI_##id].name = #id;                                    \
  rows[OPI_##id].class_name = #cls;                             \
  rows[OPI_##id].keyword = #kw;                                 \
  rows[OPI_##id].arity = ar;                                    \
  rows[OPI_##id].domain = D_##dom;                              \
  rows[OPI_##id].opcode = code;                                 \
  rows[OPI_##id].access_kind = access;                          \
  rows[OPI_##id].param = parameter;
#define SECOND_KEYWORD(id, kw) rows[OPI_##id].second_keyword = #kw;
#define REFERS_TO_MODEL(id) rows[OPI_##id].refers_to_model = true;
#define SEPARATION(id, boolean)            \
  rows[OPI_##id].separation = true;        \
  rows[OPI_##id].bool_separation = boolean;
// Both constants go into one mask, which is_constant_in later tests bit by bit.
#define ABSORBING(id, n1, n2) rows[OPI_##id].absorbing = bit(CN_##n1) | bit(CN_##n2);
#define NEUTRAL(id, n1, n2) rows[OPI_##id].neutral = bit(CN_##n1) | bit(CN_##n2);
#define OPERAND_DOMAIN(id, dom) rows[OPI_##id].operand_domain = D_##dom;
// Stores the index of another operator and the number of a constant node, not pointers, so the row
// can be built at compile time.
#define EXPANSION(id, joining, empty)         \
  rows[OPI_##id].expansion = OPI_##joining;   \
  rows[OPI_##id].empty_value = CN_##empty;
#define ONE_SIDED_ABSORBING(id) rows[OPI_##id].absorbs_both_sides = false;
#define CARDINALITY(id, max, min)          \
  rows[OPI_##id].max_cardinality = max;    \
  rows[OPI_##id].min_cardinality = min;
#define ACTION(id) rows[OPI_##id].action = true;
#include "expressions/operator_catalogue.def"
  return rows;
}

// Constant initialisation makes the rows ready before any dynamic initialiser runs, in whichever
// source file that is.
constinit const std::array<OPERATOR_TRAITS, OPI_END> CATALOGUE = build_catalogue();

}  // namespace

// An index of 0, or of OPI_END and above, fails the check and gets the row of OPI_NONE, so the
// reference returned is valid for any argument.
const OPERATOR_TRAITS& operator_traits(std::uint32_t index) {
  return VRL_INVARIANT(index >= 1 && index < OPI_END, "vrl1_operator", "operator_index_known") ? CATALOGUE[index]
                                                                                            : CATALOGUE[OPI_NONE];
}

int VRL1_OPERATOR::domain(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const {
  int d = traits().domain;
  // A domain marked as computed is given as D_NONE here, and VRL1_EXPRESSION::evaluate_list passes
  // over such an element without evaluating it.
  return d == D_COMPUTED ? D_NONE : d;  // The computing classes override.
}

const SYMBOL_ID& VRL1_OPERATOR::keyword() const {
  // Interned on the first call, kept for the whole run.
  static const std::vector<SYMBOL_ID> ids = [] {
    std::vector<SYMBOL_ID> v;
    v.reserve(OPI_END);
    // Fills position 0, so that the keyword of operator i stands at position i and index_ can be
    // used directly.
    v.emplace_back("INST_op_no_name");
    for (std::uint32_t i = 1; i < OPI_END; ++i) v.emplace_back(CATALOGUE[i].keyword);
    return v;
  }();
  return ids[index_];
}

// Copies the words unchanged, which holds only when neither is a sub-node: node numbers have a
// meaning only within their own table. An operator with sub-nodes has to relocate them first,
// through relocate_sub_node, and build its node from the new numbers.
NODE_NUMBER VRL1_OPERATOR::relocate_into(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB&,
                                         VRL1_EXPRESSION_TAB& target) const {
  return target.intern_number(node);  // Payload words only.
}

NODE_NUMBER VRL1_OPERATOR::relocate_sub_node(NODE_NUMBER number, const VRL1_EXPRESSION_TAB& source,
                                             VRL1_EXPRESSION_TAB& target) {
  // 0 stands for an absent sub-node and stays 0 in the target.
  if (!number) return 0;
  const VRL1_EXPRESSION& e = source.node(number);
  // The operator decides how its words are carried over, so a whole tree moves by recursion,
  // sub-nodes before their parent. The result can also be 0 when the target has a depth limit and
  // refuses the node.
  return e.oper()->relocate_into(e, source, target);
}

VRL0_INTERFACE* VRL1_OPERATOR::interface_of(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const {
  return nullptr;
}
std::uint32_t VRL1_OPERATOR::type_of(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const { return 0; }
std::uint32_t VRL1_OPERATOR::object_of(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const { return 0; }
int VRL1_OPERATOR::arity() const { return traits().arity; }
int VRL1_OPERATOR::opcode() const { return traits().opcode; }


bool VRL1_OPERATOR::reduce_list(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, NODE_NUMBER value,
                                NODE_NUMBER& out) const {
  out = value;
  return false;
}

int VRL1_OPERATOR::max_cardinality(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const {
  return traits().max_cardinality;
}
int VRL1_OPERATOR::min_cardinality(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const {
  return traits().min_cardinality;
}
int VRL1_OPERATOR::access_kind() const { return traits().access_kind; }
bool VRL1_OPERATOR::is_bool_separation() const { return traits().bool_separation; }
bool VRL1_OPERATOR::is_separation() const { return traits().separation; }

// Answers from the operator's row alone; the node's own sub-nodes are not looked at.
bool VRL1_OPERATOR::refers_to_model(const VRL1_EXPRESSION&, const VRL1_EXPRESSION_TAB&) const {
  return traits().refers_to_model;
}

// VRL1_OPERATOR::instantiate is defined with the instantiation of every family
// (expression_instantiation.cpp).
int VRL1_OPERATOR::execute(const VRL1_EXPRESSION&, VRL0_INST_ENVIRONNEMENT&) const {
  // An operator that is no action does nothing. An action whose class does not run it yet
  // says so: it never passes for an action that succeeded.
  if (!traits().action) return 0;
  // The failure counts as an error only when report returns true.
  return main_reporter().report("ALL_operation_not_available", "execute", traits().class_name) ? 1 : 0;
}
int VRL1_OPERATOR::declare_aliases(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, NODE_NUMBER& k) const {
  k = 0;
  return 0;
}
// VRL1_OPERATOR::linear_coefficients is defined with the evaluations (expression_evaluation.cpp).

bool VRL1_OPERATOR::is_constant_in(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table,
                                   std::uint32_t mask) {
  // Compares addresses, which works because the table stores equal nodes once; a copy of a
  // constant is not recognised. A mask of 18 has bits 1 and 4, so only nodes 1 and 4 are compared.
  // The test against count() keeps the loop within the table while it holds fewer nodes than the
  // constants need.
  for (NODE_NUMBER k = CN_FALSE; k <= CN_CONV1 && k <= table.count(); ++k)
    if ((mask & bit(k)) && &table.node(k) == &node) return true;
  return false;
}

// An operator with no absorbing constant has an empty mask, and the answer is false for every
// node.
bool VRL1_OPERATOR::is_absorbing_element(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const {
  return is_constant_in(node, table, traits().absorbing);
}
bool VRL1_OPERATOR::is_neutral_element(const VRL1_EXPRESSION& node, const VRL1_EXPRESSION_TAB& table) const {
  return is_constant_in(node, table, traits().neutral);
}

// The default evaluations return false and write neither the value nor the residual, so a caller
// must give the residual a meaningful number beforehand.
bool VRL1_OPERATOR::evaluate_integer(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, std::int32_t&,
                                     NODE_NUMBER&) const {
  return false;
}
bool VRL1_OPERATOR::evaluate_real(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, double&, NODE_NUMBER&) const {
  return false;
}
bool VRL1_OPERATOR::evaluate_boolean(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, bool&, NODE_NUMBER&) const {
  return false;
}
// Appends nothing: the text stays as the caller passed it.
void VRL1_OPERATOR::evaluate_text(DYN_STRING&, const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const {}
bool VRL1_OPERATOR::evaluate_symbol(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&, std::uint32_t&,
                                    NODE_NUMBER&) const {
  return false;
}
int VRL1_OPERATOR::fill_alias_set(const VRL1_EXPRESSION&, VRL1_ENVIRONNEMENT&) const { return 0; }
// VRL1_OPERATOR::print is defined with the printing of every family (expression_printing.cpp).

NODE_NUMBER VRL1_OPERATOR::make_bool_node(VRL1_EXPRESSION_TAB& table, bool value) const {
  // The value is reduced to exactly 1 or 0, so an operator has one node for each truth value.
  return table.intern_number({index_, value ? 1u : 0u, 0});
}
NODE_NUMBER VRL1_OPERATOR::make_word_node(VRL1_EXPRESSION_TAB& table, std::uint32_t word) const {
  return table.intern_number({index_, word, 0});
}
NODE_NUMBER VRL1_OPERATOR::make_real_node(VRL1_EXPRESSION_TAB& table, double value) const {
  // The bit pattern is the identity of the node: 1.0 is 0x3FF0000000000000 and gives the words 0
  // and 0x3FF00000, while 0.0 and -0.0 become two different nodes.
  auto bits = std::bit_cast<std::uint64_t>(value);  // Low word first.
  return table.intern_number({index_, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)});
}
NODE_NUMBER VRL1_OPERATOR::make_node(VRL1_EXPRESSION_TAB& table, std::uint32_t word1, std::uint32_t word2) const {
  // A word that names a sub-node must be a number from this same table. The result is 0 when the
  // table refuses the node for its depth.
  return table.intern_number({index_, word1, word2});
}
