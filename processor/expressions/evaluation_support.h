// evaluation_support.h: helpers shared by the evaluation and the instantiation of
// expressions: constant nodes, lists, the objects and variables accesses designate, and
// the reports of refused arithmetic.
#ifndef VRLP_EXPRESSIONS_EVALUATION_SUPPORT_H
#define VRLP_EXPRESSIONS_EVALUATION_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "utils/numeric_kernels.h"

class VRL1_OBJECT;
class VRL1_VARIABLE;
class VOP_WITH_ONE_EXPR;
class VOP_WITH_TWO_EXPRS;

namespace evaluation_support {

/// Reports a refused computation (`status` not ok) with the text of node `number`; the
/// status picks the message: INST_divison_by_zero, INST_integer_overflow,
/// INST_real_overflow, INST_negative_sqrt, INST_negative_log or INST_negative_fact.
void report_refusal(VRL1_ENVIRONNEMENT& env, NUMERIC_STATUS status, NODE_NUMBER number);

/// Number of `node` in the environment's table (interned when it is a copy).
NODE_NUMBER number_of(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node);

/// Writes `result` as the residual of `node` when the environment evaluates and it
/// differs from the node.
void set_residual(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node, NODE_NUMBER& residual,
                  NODE_NUMBER result);

/// The constant node of a value, interned.
NODE_NUMBER boolean_node(bool value);
NODE_NUMBER integer_node(VRL1_EXPRESSION_TAB& table, std::int32_t value);
NODE_NUMBER real_node(VRL1_EXPRESSION_TAB& table, double value);
NODE_NUMBER symbol_node(VRL1_EXPRESSION_TAB& table, std::uint32_t symbol);
/// The constant node of an evaluated list entry (kind 0: its node).
NODE_NUMBER entry_node(VRL1_EXPRESSION_TAB& table, const VRL1_LIST_ENTRY& entry);

/// The elements of a separated list, in order.
std::vector<NODE_NUMBER> elements_of(const VRL1_EXPRESSION_TAB& table, NODE_NUMBER list);

/// Most operands one chain of a joining operator holds. Longer runs (a quantifier over a wide
/// interface) are cut into chains of this length, joined pairwise in order, so that an
/// expression of n operands is at most this plus log2(n) levels deep and every reader of
/// expressions takes it. The operands keep their order, so that lists, conjunctions,
/// disjunctions, integer sums and extremes keep their values; a real sum or product of more
/// operands is rounded chain by chain.
constexpr std::size_t MAX_CHAIN_LENGTH = 256;

/// Joins nodes with a two-operand operator as they come: {op, {op, e1, e2}, e3}... up to
/// MAX_CHAIN_LENGTH nodes, then the chains pairwise. With `wrap` (MIN or MAX over a list),
/// each chain and each pair of chains is wrapped, so that the text of the result holds no
/// list longer than a chain.
class BOUNDED_JOIN {
 public:
  BOUNDED_JOIN(VRL1_EXPRESSION_TAB& table, const VOP_WITH_TWO_EXPRS& op, const VOP_WITH_ONE_EXPR* wrap = nullptr)
      : table_(table), op_(op), wrap_(wrap) {}
  void add(NODE_NUMBER node);
  /// A chain that is already made (joined to the right by `join_right`).
  void add_chain(NODE_NUMBER chain);
  /// The joined nodes: a single node alone, 0 for none.
  NODE_NUMBER result();

 private:
  NODE_NUMBER wrapped(NODE_NUMBER node) const;

  VRL1_EXPRESSION_TAB& table_;
  const VOP_WITH_TWO_EXPRS& op_;
  const VOP_WITH_ONE_EXPR* wrap_;
  NODE_NUMBER chain_ = 0;           ///< The chain being made.
  std::size_t length_ = 0;          ///< Its number of operands.
  std::vector<NODE_NUMBER> chains_; ///< The chains made, in order.
};

/// {op, {op, e1, e2}, e3}...: the nodes joined to the left (in bounded chains); a single node
/// alone, 0 for none.
NODE_NUMBER join_left(VRL1_EXPRESSION_TAB& table, const VOP_WITH_TWO_EXPRS& op, const std::vector<NODE_NUMBER>& nodes);
/// {op, e1, {op, e2, e3}}...: the nodes joined to the right (in bounded chains); a single node
/// alone, 0 for none.
NODE_NUMBER join_right(VRL1_EXPRESSION_TAB& table, const VOP_WITH_TWO_EXPRS& op,
                       const std::vector<NODE_NUMBER>& nodes);

/// Name of the single object node `number` designates (`object_of`), 0 when none. An
/// interface access that does not hold exactly one object has reported it: `errors`
/// counts one more.
std::uint32_t designated_object(VRL1_ENVIRONNEMENT& env, NODE_NUMBER number, int& errors);
/// The object of the model named `name`, null when none.
VRL1_OBJECT* model_object(VRL1_ENVIRONNEMENT& env, std::uint32_t name);

/// The variable a variable access designates: in the object its qualifier designates,
/// else, without qualifier, in the current object, else in the current reliability-model
/// type. None: VER_access_to_global_vars_no_more_allowed is reported (unless the
/// qualifier's own report was made) and `errors` counts it. `owner`, when given, receives
/// the variable's owner in the table that holds it.
const VRL1_VARIABLE* find_assigned_variable(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& access,
                                            int& errors, std::uint32_t* owner = nullptr);

}  // namespace evaluation_support

#endif
