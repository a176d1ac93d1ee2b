// expression_evaluation.cpp: partial evaluation of order-1 expressions (known values and
// residual expressions), the linear coefficients of equation formulas, and the helpers
// the evaluation shares with the instantiation.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "expressions/evaluation_support.h"
#include "expressions/expression_errors.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_variable.h"
#include "model/vrl_typobj.h"

using verification_support::text_of;

namespace evaluation_support {

// Maps a refusal status to a message id and reports it with the text of the refused node. The `ok`
// status returns before anything is reported, so a caller may pass any status without testing it
// first.
void report_refusal(VRL1_ENVIRONNEMENT& env, NUMERIC_STATUS status, NODE_NUMBER number) {
  std::uint32_t id = 0;
  switch (status) {
    case NUMERIC_STATUS::ok: return;
    case NUMERIC_STATUS::division_by_zero:
    // A power outside its domain shares the message of a division by zero, just as an out-of-range
    // conversion below shares the one of an integer overflow. The switch has no default, so a
    // status added to the enumeration needs a case here or it would be reported with id 0.
    case NUMERIC_STATUS::power_domain: id = VER_ID(INST_divison_by_zero); break;
    case NUMERIC_STATUS::integer_overflow:
    case NUMERIC_STATUS::out_of_range: id = VER_ID(INST_integer_overflow); break;
    case NUMERIC_STATUS::real_overflow: id = VER_ID(INST_real_overflow); break;
    case NUMERIC_STATUS::negative_sqrt: id = VER_ID(INST_negative_sqrt); break;
    case NUMERIC_STATUS::negative_log: id = VER_ID(INST_negative_log); break;
    case NUMERIC_STATUS::negative_fact: id = VER_ID(INST_negative_fact); break;
  }
  main_reporter().report(id, text_of(env, number).c_str());
}

// The node may live in the table or be a local copy. The lookup by address answers 0 for a copy,
// and interning its contents then gives the number by which nodes are compared elsewhere.
NODE_NUMBER number_of(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node) {
  NODE_NUMBER number = env.expressions().number_of(&node);
  return number ? number : env.expressions().intern_number(node);
}

void set_residual(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node, NODE_NUMBER& residual,
                  NODE_NUMBER result) {
  // In the three other cases (no evaluation, a result of 0, or the node itself) `residual` keeps
  // what the caller put there. `evaluate_as` sets it to the node's own number first, so an
  // untouched residual means that the node did not change.
  if (env.evaluate && result && result != number_of(env, node)) residual = result;
}

NODE_NUMBER boolean_node(bool value) { return value ? CN_TRUE : CN_FALSE; }
NODE_NUMBER integer_node(VRL1_EXPRESSION_TAB& table, std::int32_t value) {
  NODE_NUMBER number = 0;
  return table.set_integer_value(number, value);
}
NODE_NUMBER real_node(VRL1_EXPRESSION_TAB& table, double value) {
  NODE_NUMBER number = 0;
  return table.set_real_value(number, value);
}
NODE_NUMBER symbol_node(VRL1_EXPRESSION_TAB& table, std::uint32_t symbol) {
  return OP_SYMBOL_ACCESS.make_word_node(table, symbol);
}

// Turns an evaluated entry back into a node, so that a partly known list can be rebuilt. For
// example, an entry of kind D_INTEGER holding 7 becomes the integer node 7, while an entry with no
// known value gives back the node it carries.
NODE_NUMBER entry_node(VRL1_EXPRESSION_TAB& table, const VRL1_LIST_ENTRY& entry) {
  switch (entry.kind) {
    case D_BOOLEAN: return boolean_node(entry.boolean);
    case D_INTEGER: return integer_node(table, entry.integer);
    case D_REAL: return real_node(table, entry.real);
    case D_SYMBOL: return symbol_node(table, entry.symbol);
    default: return entry.node;
  }
}

// A list number of 0 gives an empty vector, so callers must test for emptiness before they take a
// first or last element.
std::vector<NODE_NUMBER> elements_of(const VRL1_EXPRESSION_TAB& table, NODE_NUMBER list) {
  std::vector<NODE_NUMBER> elements;
  if (!list) return elements;
  VRL1_LIST flat;
  table.node(list).flatten_list(table, flat);
  for (std::uint32_t i = 0; i < flat.count(); ++i) elements.push_back(flat[i].node);
  return elements;
}

// Extends the open chain to the left and closes it once it holds MAX_CHAIN_LENGTH operands. With
// 600 nodes, two chains of 256 are closed on the way and 88 operands are left in the open chain
// for `result` to collect.
void BOUNDED_JOIN::add(NODE_NUMBER node) {
  // A `chain_` of 0 means that no chain is open, so the first node stands for itself and no
  // operator is made for it.
  chain_ = chain_ ? op_.make_node(table_, chain_, node) : node;
  if (++length_ < MAX_CHAIN_LENGTH) return;
  chains_.push_back(chain_);
  chain_ = 0;
  length_ = 0;
}

// The open chain is closed first, even when it is short. Otherwise the nodes added before this
// chain would end up behind it, and the order of the operands would be lost.
void BOUNDED_JOIN::add_chain(NODE_NUMBER chain) {
  if (chain_) chains_.push_back(chain_);
  chains_.push_back(chain);
  chain_ = 0;
  length_ = 0;
}

NODE_NUMBER BOUNDED_JOIN::wrapped(NODE_NUMBER node) const { return wrap_ ? wrap_->make_node(table_, node) : node; }

// Finishes the join. When chains were closed, their list is emptied here, so a second call would
// answer 0: the result is to be taken once, after the last `add` or `add_chain`.
NODE_NUMBER BOUNDED_JOIN::result() {
  // No chain was closed, so the open one is the whole answer: 0 for no node, the node itself for
  // one. It is returned as it is, without the wrapping operator.
  if (chains_.empty()) return chain_;
  if (chain_) chains_.push_back(chain_);
  chain_ = 0;
  length_ = 0;
  // Chains wrapped one by one, then pairs of neighbours until one is left.
  std::vector<NODE_NUMBER> level;
  for (NODE_NUMBER chain : chains_) level.push_back(wrapped(chain));
  chains_.clear();
  // Each round joins neighbours and so halves the number of chains while keeping their order. With
  // three chains A, B, C, the first round gives {A B} and C, and the second gives {{A B} C}. An
  // odd last chain moves up without being wrapped again.
  while (level.size() > 1) {
    std::vector<NODE_NUMBER> next;
    for (std::size_t k = 0; k + 1 < level.size(); k += 2)
      next.push_back(wrapped(op_.make_node(table_, level[k], level[k + 1])));
    if (level.size() % 2 != 0) next.push_back(level.back());
    level.swap(next);
  }
  return level.front();
}

NODE_NUMBER join_left(VRL1_EXPRESSION_TAB& table, const VOP_WITH_TWO_EXPRS& op, const std::vector<NODE_NUMBER>& nodes) {
  BOUNDED_JOIN join(table, op);
  for (NODE_NUMBER n : nodes) join.add(n);
  return join.result();
}

// Cuts the nodes into blocks of MAX_CHAIN_LENGTH, builds each block from its last node back to its
// first, and lets BOUNDED_JOIN pair the blocks. With 300 nodes, the blocks are 0 to 255 and 256 to
// 299. No nodes at all gives 0.
NODE_NUMBER join_right(VRL1_EXPRESSION_TAB& table, const VOP_WITH_TWO_EXPRS& op,
                       const std::vector<NODE_NUMBER>& nodes) {
  BOUNDED_JOIN join(table, op);
  for (std::size_t from = 0; from < nodes.size(); from += MAX_CHAIN_LENGTH) {
    const std::size_t to = std::min(nodes.size(), from + MAX_CHAIN_LENGTH);
    NODE_NUMBER chain = 0;
    // The decrement in the condition makes `k` run from `to` - 1 down to `from` without an
    // unsigned index passing below zero. The last node starts the chain, and each earlier one
    // becomes the left operand of a new link.
    for (std::size_t k = to; k-- > from;) chain = chain ? op.make_node(table, nodes[k], chain) : nodes[k];
    // A single block needs no pairing, so its chain is returned directly and the join stays empty.
    if (from == 0 && to == nodes.size()) return chain;
    join.add_chain(chain);
  }
  return join.result();
}

// Turns the exception of an interface that does not hold exactly one object into a counted error.
// A result of 0 therefore has two meanings, which callers tell apart by whether `errors` grew.
std::uint32_t designated_object(VRL1_ENVIRONNEMENT& env, NODE_NUMBER number, int& errors) {
  if (!number) return 0;
  try {
    return env.expressions().node(number).object_of(env);
  } catch (const INTERFACE_OBJECT_COUNT_ERROR& error) {
    errors += error.code();
    return 0;
  }
}

VRL1_OBJECT* model_object(VRL1_ENVIRONNEMENT& env, std::uint32_t name) {
  return name ? env.model().find_object(name) : nullptr;
}

// Picks one holder and searches that one alone. A name missing from the current object is not
// looked up in the current reliability-model type, and a qualifier that names no object of the
// model leads to the report below.
const VRL1_VARIABLE* find_assigned_variable(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& access, int& errors,
                                            std::uint32_t* owner) {
  const VRL_TYPOBJ* holder = nullptr;
  if (access.second) {
    // The count is remembered because a failed qualifier and one that designates nothing both give
    // 0, and the first has already been reported. On the early return that follows, `owner` is
    // left unwritten.
    const int before = errors;
    const VRL1_OBJECT* object = model_object(env, designated_object(env, access.second, errors));
    if (errors != before) return nullptr;  // The qualifier's report stands for the access.
    holder = object;
  } else if (env.current_object()) {
    holder = env.current_object();
  } else if (env.current_fiab_model()) {
    holder = env.current_fiab_model();
  }
  std::uint32_t found_owner = 0;
  const VRL1_VARIABLE* variable = holder ? holder->find_variable(access.first, found_owner) : nullptr;
  if (owner) *owner = found_owner;
  if (!variable) {
    const std::string text = text_of(env, access);
    // The error counts when the reporter answers true, so `errors` follows what the reporter
    // accepted and not merely the number of failed accesses.
    errors += main_reporter().report(VER_ID(VER_access_to_global_vars_no_more_allowed), text.c_str()) ? 1 : 0;
  }
  return variable;
}

}  // namespace evaluation_support

using namespace evaluation_support;

namespace {

// Typed evaluation of a sub-node, its constant node found (never added) and made.
template <class T>
struct VALUE_KIND;

template <>
struct VALUE_KIND<bool> {
  static bool evaluate(const VRL1_EXPRESSION& n, VRL1_ENVIRONNEMENT& env, bool& v, NODE_NUMBER& r) {
    return n.evaluate_boolean(env, v, r);
  }
  // Both booleans have fixed nodes, so finding and making one are the same thing and nothing is
  // looked up.
  static NODE_NUMBER find(const VRL1_EXPRESSION_TAB&, bool v) { return boolean_node(v); }
  static NODE_NUMBER make(VRL1_EXPRESSION_TAB&, bool v) { return boolean_node(v); }
};

template <>
struct VALUE_KIND<std::int32_t> {
  static bool evaluate(const VRL1_EXPRESSION& n, VRL1_ENVIRONNEMENT& env, std::int32_t& v, NODE_NUMBER& r) {
    return n.evaluate_integer(env, v, r);
  }
  static NODE_NUMBER find(const VRL1_EXPRESSION_TAB& t, std::int32_t v) {
    return t.find_number({OPI_INTEGER_ACCESS, static_cast<std::uint32_t>(v), 0});
  }
  static NODE_NUMBER make(VRL1_EXPRESSION_TAB& t, std::int32_t v) { return integer_node(t, v); }
};

template <>
struct VALUE_KIND<double> {
  static bool evaluate(const VRL1_EXPRESSION& n, VRL1_ENVIRONNEMENT& env, double& v, NODE_NUMBER& r) {
    return n.evaluate_real(env, v, r);
  }
  static NODE_NUMBER find(const VRL1_EXPRESSION_TAB& t, double v) {
    // A real is stored by its bit pattern, the low half in the first word and the high half in the
    // second. The value 1.0 is 0x3FF0000000000000, so the words are 0 and 0x3FF00000. As bits are
    // compared, 0.0 and -0.0 look for different nodes.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return t.find_number({OPI_REAL_ACCESS, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)});
  }
  static NODE_NUMBER make(VRL1_EXPRESSION_TAB& t, double v) { return real_node(t, v); }
};

/// Symbols: name ids.
struct SYMBOL {
  // The id has a type of its own so that the templates select the symbol form of VALUE_KIND; a
  // bare unsigned number has no such form.
  std::uint32_t id = 0;
};
template <>
struct VALUE_KIND<SYMBOL> {
  static bool evaluate(const VRL1_EXPRESSION& n, VRL1_ENVIRONNEMENT& env, SYMBOL& v, NODE_NUMBER& r) {
    return n.evaluate_symbol(env, v.id, r);
  }
  static NODE_NUMBER find(const VRL1_EXPRESSION_TAB& t, SYMBOL v) { return t.find_number({OPI_SYMBOL_ACCESS, v.id, 0}); }
  static NODE_NUMBER make(VRL1_EXPRESSION_TAB& t, SYMBOL v) { return symbol_node(t, v.id); }
};

/// Evaluates node `number` of the table as a T; `residual` starts as the node itself.
template <class T>
bool evaluate_as(VRL1_ENVIRONNEMENT& env, NODE_NUMBER number, T& value, NODE_NUMBER& residual) {
  // The residual is set before anything can return, so that on an unknown value the caller can
  // compare it with the original number to see whether the operand changed. A number of 0 answers
  // unknown with a residual of 0.
  residual = number;
  if (!number) return false;
  return VALUE_KIND<T>::evaluate(env.expressions().node(number), env, value, residual);
}

/// Residual of a node with a known or unknown part: its constant node, else its residual.
template <class T>
NODE_NUMBER part(VRL1_ENVIRONNEMENT& env, bool known, const T& value, NODE_NUMBER residual) {
  return known ? VALUE_KIND<T>::make(env.expressions(), value) : residual;
}

/// The residual step of two-operand operations: {op, left part, right part}, written
/// when something changed.
template <class T>
void binary_residual(const VOP_WITH_TWO_EXPRS& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                     NODE_NUMBER& residual, bool ka, const T& a, NODE_NUMBER ra, bool kb, const T& b,
                     NODE_NUMBER rb) {
  if (!env.evaluate) return;
  // Nothing is known and neither operand changed, so the node can stand as it is. A known operand
  // goes on even if its residual is unchanged, because its constant has to take its place.
  if (!ka && !kb && ra == node.first && rb == node.second) return;
  NODE_NUMBER left = part(env, ka, a, ra);
  NODE_NUMBER right = part(env, kb, b, rb);
  set_residual(env, node, residual, op.make_node(env.expressions(), left, right));
}

/// Both operands of a two-operand node evaluated as T values.
template <class T>
struct OPERANDS {
  T a{}, b{};
  NODE_NUMBER ra = 0, rb = 0;
  bool ka = false, kb = false;
  OPERANDS() = default;
  OPERANDS(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node) {
    // Both operands are evaluated whatever the first one gives. A refused computation on the right
    // is therefore reported even when the left value alone settles the result.
    ka = evaluate_as(env, node.first, a, ra);
    kb = evaluate_as(env, node.second, b, rb);
  }
};

/// Partial evaluation of a two-operand operation on evaluated T operands giving an R.
/// `operation` computes (a, b) into the value, false when refused (it has reported).
/// With `simplify`, one known operand may absorb or be neutral (R is then T).
template <class T, class R, class OPERATION>
bool combine_binary(const VOP_WITH_TWO_EXPRS& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                    const OPERANDS<T>& o, R& value, NODE_NUMBER& residual, bool simplify, OPERATION operation) {
  // Tries the cases from strongest to weakest: both operands known, one known operand that decides
  // the result, one known operand that can be dropped, and finally a rebuilt node. A false answer
  // means that the value is not known and that `residual` says what is left.
  VRL1_EXPRESSION_TAB& table = env.expressions();
  const T& a = o.a;
  const T& b = o.b;
  const NODE_NUMBER ra = o.ra, rb = o.rb;
  const bool ka = o.ka, kb = o.kb;
  if (ka && kb) return operation(a, b, value);
  if constexpr (std::is_same_v<T, R>) {
    if (simplify && ka != kb) {
      const T& known = ka ? a : b;
      // The operator judges nodes, not values, so the known value needs its constant node. It is
      // looked up without being added; when the table has none, the shortcut is skipped and the
      // ordinary residual is built.
      if (const NODE_NUMBER constant = VALUE_KIND<T>::find(table, known)) {
        const VRL1_EXPRESSION& c = table.node(constant);
        // An absorbing left operand decides alone, but a right one does so when the operator
        // absorbs on both sides. Division shows why: 0 / x is 0 for an unknown x, while x / 0 is
        // not.
        if (op.is_absorbing_element(c, table) && (ka || op.absorbs_both_sides())) {
          value = known;
          return true;
        }
        // Dropping a neutral operand leaves an expression and no value, so this is done while the
        // environment evaluates. With the right operand neutral, the left residual remains; with
        // the left one neutral, the operator says what remains, since 0 - x is not x.
        if (env.evaluate && op.is_neutral_element(c, table)) {
          set_residual(env, node, residual, kb ? ra : op.neutral_left_result(table, rb));
          return false;
        }
      }
    }
  }
  binary_residual(op, node, env, residual, ka, a, ra, kb, b, rb);
  return false;
}

/// Evaluates both operands, then `combine_binary`.
template <class T, class R, class OPERATION>
bool evaluate_binary(const VOP_WITH_TWO_EXPRS& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, R& value,
                     NODE_NUMBER& residual, bool simplify, OPERATION operation) {
  // Comparisons pass `simplify` as false. Their operands and their result differ in type, so a
  // known operand could not stand as the result anyway, and one known side leaves a rebuilt
  // comparison.
  return combine_binary(op, node, env, OPERANDS<T>(env, node), value, residual, simplify, operation);
}

/// `evaluate_binary` for an operation whose left operand may be the same operation, as
/// the terms of an expansion over many objects are: the left spine is walked in a loop,
/// from its deepest node up, so that the depth of the chain costs no stack. `operation`
/// receives the link it computes for.
template <class T, class OPERATION>
bool evaluate_chain(const VOP_WITH_TWO_EXPRS& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, T& value,
                    NODE_NUMBER& residual, OPERATION operation) {
  // Takes ((2 + 3) + x) + 4 with x unknown. The deepest link gives 5, the next leaves 5 + x, and
  // the last leaves (5 + x) + 4. Constants on either side of an unknown are not brought together,
  // since each link is combined in its original place.
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  std::vector<const VRL1_EXPRESSION*> spine{&node};
  // The descent follows left operands for as long as they hold the same operation. The left
  // operand of the last link is of another kind, or absent, and is evaluated in the ordinary way
  // below.
  while (spine.back()->first && table.node(spine.back()->first).op == node.op)
    spine.push_back(&table.node(spine.back()->first));
  OPERANDS<T> o;
  o.ka = evaluate_as(env, spine.back()->first, o.a, o.ra);
  bool known = false;
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    const VRL1_EXPRESSION& link = **it;
    o.kb = evaluate_as(env, link.second, o.b, o.rb);
    T result{};
    // The residual starts as the link itself. If nothing changes, or if the operation is refused,
    // the next link up then sees its own left operand again and finds no reason to rebuild.
    NODE_NUMBER result_residual = number_of(env, link);
    known = combine_binary(op, link, env, o, result, result_residual, true,
                           [&](T a, T b, T& v) { return operation(link, a, b, v); });
    // The outcome of this link becomes the left operand of the next one. Value, known flag and
    // residual must move together: a stale flag would make the next link compute with a default
    // value.
    o.a = result;
    o.ka = known;
    o.ra = result_residual;
  }
  if (known) {
    value = o.a;
    return true;
  }
  // At the top, `o.ra` describes the whole chain. When it is still the node's own number,
  // `set_residual` leaves the caller's residual alone.
  set_residual(env, node, residual, o.ra);
  return false;
}

/// Partial evaluation of a one-operand operation on a T giving an R.
template <class T, class R, class OPERATION>
bool evaluate_unary(const VOP_WITH_ONE_EXPR& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, R& value,
                    NODE_NUMBER& residual, OPERATION operation) {
  T a{};
  NODE_NUMBER ra = 0;
  // A known operand ends the evaluation here, even when the operation refuses it. In that case the
  // answer is unknown, no residual is written, and the node stays in its original form.
  if (evaluate_as(env, node.first, a, ra)) return operation(a, value);
  if (ra != node.first) set_residual(env, node, residual, op.make_node(env.expressions(), ra));
  return false;
}

/// Stores an arithmetic result, or reports its refusal with the text of node `number`.
template <class V, class R>
bool take(VRL1_ENVIRONNEMENT& env, const NUMERIC_RESULT<V>& result, R& value, NODE_NUMBER number) {
  // A refusal leaves `value` untouched and reads as an unknown value, so that callers need no
  // separate error path.
  if (!result.ok()) {
    report_refusal(env, result.status, number);
    return false;
  }
  value = result.value;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Conversions and unary computations.

bool VOP_BOOL_INTO_REAL::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                       NODE_NUMBER& residual) const {
  return evaluate_unary<bool>(*this, node, env, value, residual, [](bool a, double& v) {
    v = a ? 1.0 : 0.0;
    return true;
  });
}

bool VOP_INTEGER_INTO_REAL::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                          NODE_NUMBER& residual) const {
  return evaluate_unary<std::int32_t>(*this, node, env, value, residual, [](std::int32_t a, double& v) {
    // A double holds each 32-bit integer exactly, so this conversion can neither round nor be
    // refused.
    v = a;
    return true;
  });
}

bool VOP_BOOL_INTO_INTEGER::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                             std::int32_t& value, NODE_NUMBER& residual) const {
  return evaluate_unary<bool>(*this, node, env, value, residual, [](bool a, std::int32_t& v) {
    v = a ? 1 : 0;
    return true;
  });
}

bool VOP_BOOLEAN_NOT::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                       NODE_NUMBER& residual) const {
  return evaluate_unary<bool>(*this, node, env, value, residual, [](bool a, bool& v) {
    v = !a;
    return true;
  });
}

bool VOP_GEN_UNARY_MINUS::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                           std::int32_t& value, NODE_NUMBER& residual) const {
  return evaluate_unary<std::int32_t>(*this, node, env, value, residual, [](std::int32_t a, std::int32_t& v) {
    v = integer_negate(a);
    return true;
  });
}
bool VOP_GEN_UNARY_MINUS::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                        NODE_NUMBER& residual) const {
  return evaluate_unary<double>(*this, node, env, value, residual, [](double a, double& v) {
    v = -a;
    return true;
  });
}

bool VOP_GEN_ABS::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                   NODE_NUMBER& residual) const {
  return evaluate_unary<std::int32_t>(*this, node, env, value, residual, [](std::int32_t a, std::int32_t& v) {
    v = integer_abs(a);
    return true;
  });
}
bool VOP_GEN_ABS::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                NODE_NUMBER& residual) const {
  return evaluate_unary<double>(*this, node, env, value, residual, [](double a, double& v) {
    v = std::fabs(a);
    return true;
  });
}

bool VOP_INTEGER_FACT::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                        NODE_NUMBER& residual) const {
  return evaluate_unary<std::int32_t>(*this, node, env, value, residual, [&](std::int32_t n, std::int32_t& v) {
    // The refusal names the operand, `node.first`, and not the whole operation; the other
    // one-operand computations that can be refused do the same. Operations on two operands name
    // the whole link instead.
    return take(env, integer_fact(n), v, node.first);
  });
}

bool VOP_INTEGER_LFACT::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                      NODE_NUMBER& residual) const {
  return evaluate_unary<std::int32_t>(*this, node, env, value, residual, [&](std::int32_t n, double& v) {
    return take(env, integer_lnfact(n), v, node.first);
  });
}

// Chooses the rounding from the operator's index. Any index without a case falls to the
// nearest-integer rounding, so an operation added to this class needs its own case.
INTEGER_RESULT VOP_REAL_INTO_INTEGER::kernel(double x) const {
  switch (index()) {
    case OPI_REAL_CEIL: return real_ceil(x);
    case OPI_REAL_FLOOR: return real_floor(x);
    default: return real_nint(x);
  }
}

bool VOP_REAL_INTO_INTEGER::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                             std::int32_t& value, NODE_NUMBER& residual) const {
  return evaluate_unary<double>(*this, node, env, value, residual, [&](double x, std::int32_t& v) {
    return take(env, kernel(x), v, node.first);
  });
}

// The same scheme for the real functions: the exponential is the default, so an operator without a
// case here would silently compute it.
REAL_RESULT VOP_UNARY_REAL_COMPUTATION::kernel(double x) const {
  switch (index()) {
    case OPI_REAL_SINUS: return real_sin(x);
    case OPI_REAL_COSINUS: return real_cos(x);
    case OPI_REAL_TANGENT: return real_tan(x);
    case OPI_REAL_SQRT: return real_sqrt(x);
    case OPI_REAL_LN: return real_ln(x);
    case OPI_REAL_LOG: return real_log10(x);
    default: return real_exp(x);
  }
}

bool VOP_UNARY_REAL_COMPUTATION::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                               NODE_NUMBER& residual) const {
  return evaluate_unary<double>(*this, node, env, value, residual, [&](double x, double& v) {
    return take(env, kernel(x), v, node.first);
  });
}

namespace {
// The time-dependent operations: the operand without the all-values flag, known parts
// replaced by their constant, never known.
template <class T>
bool time_dependent(const VOP_WITH_ONE_EXPR& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                    NODE_NUMBER& residual) {
  // With the all-values flag, `evaluate_variable` may use the value of any variable. Under an
  // integral or another operation over time, that would freeze a changing operand into a constant,
  // so the flag is cleared for the operand and then put back for the rest of the expression.
  const bool all_values = env.all_values;
  env.all_values = false;
  T a{};
  NODE_NUMBER ra = 0;
  const bool known = evaluate_as(env, node.first, a, ra);
  env.all_values = all_values;
  // A known operand is replaced by its constant, but the operation around it remains, because its
  // result depends on time even when its operand does not.
  const NODE_NUMBER operand = part(env, known, a, ra);
  if (operand != node.first) set_residual(env, node, residual, op.make_node(env.expressions(), operand));
  return false;
}
}  // namespace

bool VOP_REAL_INTEGRAL::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double&,
                                      NODE_NUMBER& residual) const {
  return time_dependent<double>(*this, node, env, residual);
}
bool VOP_BOOLEAN_ST_TIME::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double&,
                                        NODE_NUMBER& residual) const {
  return time_dependent<bool>(*this, node, env, residual);
}
bool VOP_BOOLEAN_REALIZED::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool&,
                                            NODE_NUMBER& residual) const {
  return time_dependent<bool>(*this, node, env, residual);
}

// MIN and MAX: every element known gives the extreme, else the list of parts.
namespace {
template <class T>
bool evaluate_min_max(const VOP_GEN_MIN_MAX& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, T& value,
                      NODE_NUMBER& residual) {
  if (!node.first) return false;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL1_LIST list;
  // `list` is filled in both outcomes. When the answer is true its entries hold values to compare;
  // otherwise it mixes values and nodes, from which the residual is built below. An empty list has
  // no extreme and stays unknown.
  if (table.node(node.first).evaluate_list(list, env, table)) {
    if (list.count() == 0) return false;
    if constexpr (std::is_same_v<T, double>)
      op.extreme_of_reals(list, value);
    else
      op.extreme_of_integers(list, value);
    return true;
  }
  if (env.evaluate) {
    std::vector<NODE_NUMBER> parts;
    for (std::uint32_t i = 0; i < list.count(); ++i) parts.push_back(entry_node(table, list[i]));
    // The list is rebuilt to the right from constants and residuals, and a new node is made when
    // its number differs from the original list's. For MIN(2 + 3, x) with x unknown, the parts are
    // 5 and x, and the residual is MIN(5, x).
    const NODE_NUMBER rebuilt = join_right(table, OP_FREE_SEPARATION, parts);
    if (rebuilt != node.first) set_residual(env, node, residual, op.make_node(table, rebuilt));
  }
  return false;
}
}  // namespace

bool VOP_GEN_MIN_MAX::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                       NODE_NUMBER& residual) const {
  return evaluate_min_max(*this, node, env, value, residual);
}
bool VOP_GEN_MIN_MAX::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                    NODE_NUMBER& residual) const {
  return evaluate_min_max(*this, node, env, value, residual);
}

// ---------------------------------------------------------------------------------------
// Arithmetic of two operands.

bool VOP_BINARY_ARITHMETIC::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                             std::int32_t& value, NODE_NUMBER& residual) const {
  // The public forms hand over to the kernels, which are the part that modulo, division and power
  // replace with their own treatment of special operands.
  return evaluate_integer_kernel(node, env, value, residual);
}
bool VOP_BINARY_ARITHMETIC::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                          NODE_NUMBER& residual) const {
  return evaluate_real_kernel(node, env, value, residual);
}

bool VOP_BINARY_ARITHMETIC::evaluate_integer_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                    std::int32_t& value, NODE_NUMBER& residual) const {
  return evaluate_chain<std::int32_t>(
      *this, node, env, value, residual, [&](const VRL1_EXPRESSION&, std::int32_t a, std::int32_t b, std::int32_t& v) {
        // Integer operations return a plain number without a status, so this path has nothing to
        // refuse. Real operations return a status and go through `take`.
        v = integer_operation(a, b);
        return true;
      });
}

bool VOP_BINARY_ARITHMETIC::evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                                 NODE_NUMBER& residual) const {
  return evaluate_chain<double>(*this, node, env, value, residual,
                                [&](const VRL1_EXPRESSION& link, double a, double b, double& v) {
                                  // The report names the link that failed and not the whole chain,
                                  // so that a long sum points to the term at which it overflowed.
                                  return take(env, real_operation(a, b), v, number_of(env, link));
                                });
}

// Default for the classes that have no operation in one of the two domains: division and power,
// for instance, define the real one alone. A new operator must override each form that its
// expressions can reach.
std::int32_t VOP_BINARY_ARITHMETIC::integer_operation(std::int32_t, std::int32_t) const { return 0; }
REAL_RESULT VOP_BINARY_ARITHMETIC::real_operation(double, double) const { return {}; }
std::int32_t VOP_GEN_MINUS::integer_operation(std::int32_t a, std::int32_t b) const { return integer_subtract(a, b); }
REAL_RESULT VOP_GEN_MINUS::real_operation(double a, double b) const { return real_subtract(a, b); }
std::int32_t VOP_GEN_PLUS::integer_operation(std::int32_t a, std::int32_t b) const { return integer_add(a, b); }
REAL_RESULT VOP_GEN_PLUS::real_operation(double a, double b) const { return real_add(a, b); }
std::int32_t VOP_GEN_MUL::integer_operation(std::int32_t a, std::int32_t b) const { return integer_multiply(a, b); }
REAL_RESULT VOP_GEN_MUL::real_operation(double a, double b) const { return real_multiply(a, b); }
REAL_RESULT VOP_GEN_DIV::real_operation(double a, double b) const { return real_divide(a, b); }
REAL_RESULT VOP_REAL_POWER::real_operation(double a, double b) const { return real_power(a, b); }

bool VOP_INTEGER_MODULO::evaluate_integer_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                 std::int32_t& value, NODE_NUMBER& residual) const {
  const OPERANDS<std::int32_t> o(env, node);
  // A known zero divisor is refused before anything else is considered, even if the left operand
  // is unknown. The order matters for 0 modulo 0, which would otherwise reach the shortcut for a
  // zero left operand.
  if (o.kb && o.b == 0) {
    report_refusal(env, NUMERIC_STATUS::division_by_zero, number_of(env, node));
    return false;
  }
  if (o.ka && o.kb) return take(env, integer_modulo(o.a, o.b), value, number_of(env, node));
  if (o.ka && o.a == 0) {
    value = 0;
    return true;
  }
  // Reached with at least one operand unknown: a known side becomes its constant, so (2 + 3)
  // modulo x becomes 5 modulo x.
  binary_residual(*this, node, env, residual, o.ka, o.a, o.ra, o.kb, o.b, o.rb);
  return false;
}

bool VOP_GEN_DIV::evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                       NODE_NUMBER& residual) const {
  const OPERANDS<double> o(env, node);
  // With x unknown, x / 0 would otherwise remain as a residual without any report. The comparison
  // also holds for -0.0.
  if (o.kb && o.b == 0.0) {
    report_refusal(env, NUMERIC_STATUS::division_by_zero, number_of(env, node));
    return false;
  }
  // The operands are already evaluated and are passed on as they are; evaluating the node again
  // would repeat the reports of its operands.
  return combine_binary(*this, node, env, o, value, residual, true, [&](double a, double b, double& v) {
    return take(env, real_operation(a, b), v, number_of(env, node));
  });
}

bool VOP_REAL_POWER::evaluate_real_kernel(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                          NODE_NUMBER& residual) const {
  const OPERANDS<double> o(env, node);
  // Two known operands go to the kernel first, which settles or refuses cases such as 0 ** 0. The
  // shortcuts that follow therefore meet expressions with at least one unknown side.
  if (o.ka && o.kb) return take(env, real_operation(o.a, o.b), value, number_of(env, node));
  // 1 ** y is 1 for every y; 0 ** y depends on y (1, 0 or refused), so it stays.
  if ((o.ka && o.a == 1.0) || (o.kb && o.b == 0.0)) {
    value = 1.0;
    return true;
  }
  // An exponent of 1 leaves the base alone. The base is unknown at this point, so the answer is
  // its residual and not a value.
  if (o.kb && o.b == 1.0) {
    set_residual(env, node, residual, o.ra);
    return false;
  }
  binary_residual(*this, node, env, residual, o.ka, o.a, o.ra, o.kb, o.b, o.rb);
  return false;
}

// ---------------------------------------------------------------------------------------
// Connectives and comparisons.

namespace {
// Operand kind of a typed comparison or connective.
int compared_domain(std::uint32_t index) {
  // Gives the domain of the operands and not of the result, which is boolean in each case. AND and
  // OR count as operations on booleans, and an index that is not listed gives D_NONE.
  switch (index) {
    case OPI_BOOLEAN_AND:
    case OPI_BOOLEAN_OR:
    case OPI_BOOLEAN_EQUAL:
    case OPI_BOOLEAN_NOT_EQUAL: return D_BOOLEAN;
    case OPI_INTEGER_EQUAL:
    case OPI_INTEGER_NOT_EQUAL:
    case OPI_INTEGER_GREATER:
    case OPI_INTEGER_GREATER_OR_EQ:
    case OPI_INTEGER_LESS:
    case OPI_INTEGER_LESS_OR_EQ: return D_INTEGER;
    case OPI_REAL_EQUAL:
    case OPI_REAL_NOT_EQUAL:
    case OPI_REAL_GREATER:
    case OPI_REAL_GREATER_OR_EQ:
    case OPI_REAL_LESS:
    case OPI_REAL_LESS_OR_EQ: return D_REAL;
    case OPI_OBJECT_EQUAL:
    case OPI_OBJECT_NOT_EQUAL: return D_OBJECT;
    case OPI_SYMBOL_EQUAL:
    case OPI_SYMBOL_NOT_EQUAL: return D_SYMBOL;
    default: return D_NONE;
  }
}
}  // namespace

bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                      bool& value, NODE_NUMBER& residual) const {
  switch (compared_domain(index())) {
    case D_BOOLEAN: return evaluate_on_booleans(node, env, value, residual);
    case D_INTEGER: return evaluate_on_integers(node, env, value, residual);
    case D_REAL: return evaluate_on_reals(node, env, value, residual);
    case D_OBJECT: return evaluate_on_objects(node, env, value, residual);
    case D_SYMBOL: return evaluate_on_symbols(node, env, value, residual);
    default: return false;  // A generic comparison is never evaluated.
  }
}

bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_on_booleans(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                          bool& value, NODE_NUMBER& residual) const {
  // Connectives are walked as chains with simplification. With TRUE neutral for AND, (x AND TRUE)
  // AND y first leaves x and then x AND y; a known FALSE on the left settles its link whatever the
  // right side is.
  return evaluate_chain<bool>(*this, node, env, value, residual, [&](const VRL1_EXPRESSION&, bool a, bool b, bool& v) {
    v = boolean_operation(a, b);
    return true;
  });
}
bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_on_integers(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                          bool& value, NODE_NUMBER& residual) const {
  return evaluate_binary<std::int32_t>(*this, node, env, value, residual, false,
                                       [&](std::int32_t a, std::int32_t b, bool& v) {
                                         v = integer_operation(a, b);
                                         return true;
                                       });
}
bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_on_reals(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                       bool& value, NODE_NUMBER& residual) const {
  return evaluate_binary<double>(*this, node, env, value, residual, false, [&](double a, double b, bool& v) {
    v = real_operation(a, b);
    return true;
  });
}
bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_on_symbols(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                         bool& value, NODE_NUMBER& residual) const {
  return evaluate_binary<SYMBOL>(*this, node, env, value, residual, false, [&](SYMBOL a, SYMBOL b, bool& v) {
    v = symbol_operation(a.id, b.id);
    return true;
  });
}
// Objects are compared by name; a side that designates no single object leaves it unknown.
bool VOP_BINARY_BOOLEAN_COMPUTATION::evaluate_on_objects(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                                         bool& value, NODE_NUMBER&) const {
  // Both sides are looked up before the test, so two faulty interface accesses give two reports.
  // The count serves this comparison alone and is not passed on. No residual is written, so an
  // undecided comparison stays as it was.
  int errors = 0;
  const std::uint32_t a = designated_object(env, node.first, errors);
  const std::uint32_t b = designated_object(env, node.second, errors);
  if (errors || !a || !b) return false;
  value = object_operation(a, b);
  return true;
}

// ---------------------------------------------------------------------------------------
// Choice, at least k among, assignments and variables.

namespace {
// IF: a known choice selects its alternative, evaluated in the IF's domain.
template <class T>
bool evaluate_choice(const VOP_GEN_IF& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, T& value,
                     NODE_NUMBER& residual) {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  std::int32_t choice = 0;
  NODE_NUMBER ignored = 0;
  // The residual of the choice is not used: when the choice is unknown, the rebuilt IF below keeps
  // the original choice expression and takes the reduced alternatives.
  if (evaluate_as(env, node.first, choice, ignored)) {
    const std::vector<NODE_NUMBER> alternatives = elements_of(table, node.second);
    if (alternatives.empty()) return false;
    const std::size_t k = alternatives.size();
    // Choices count from 1, and any choice outside the range takes the last alternative. With
    // three alternatives, 1 and 2 select the first and the second, while 3, 0, -1 and 7 all select
    // the third.
    const NODE_NUMBER selected =
        choice > 0 && static_cast<std::size_t>(choice) < k ? alternatives[static_cast<std::size_t>(choice) - 1]
                                                          : alternatives.back();
    NODE_NUMBER rs = 0;
    if (evaluate_as(env, selected, value, rs)) return true;
    // The choice is settled but its alternative is not, so the alternative's residual replaces the
    // whole IF.
    set_residual(env, node, residual, rs);
    return false;
  }
  if (env.evaluate && node.second) {
    NODE_NUMBER list = node.second;
    reduce_to_value(env, list);
    if (list != node.second) set_residual(env, node, residual, op.make_node(table, node.first, list));
  }
  return false;
}
}  // namespace

bool VOP_GEN_IF::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                  NODE_NUMBER& residual) const {
  return evaluate_choice(*this, node, env, value, residual);
}
bool VOP_GEN_IF::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t& value,
                                  NODE_NUMBER& residual) const {
  return evaluate_choice(*this, node, env, value, residual);
}
bool VOP_GEN_IF::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                               NODE_NUMBER& residual) const {
  return evaluate_choice(*this, node, env, value, residual);
}
bool VOP_GEN_IF::evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t& value,
                                 NODE_NUMBER& residual) const {
  // The wrapper selects the symbol form of the templates, and `value` is written after success
  // alone, so an unknown choice leaves the caller's id as it was.
  SYMBOL symbol;
  if (!evaluate_choice(*this, node, env, symbol, residual)) return false;
  value = symbol.id;
  return true;
}

// AT_LEAST k WITHIN (conditions): counts the known conditions, leaves the rest.
bool VOP_WITHIN::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                  NODE_NUMBER& residual) const {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  std::int32_t k = 0;
  NODE_NUMBER rk = 0;
  const bool known_k = evaluate_as(env, node.first, k, rk);
  // At least zero conditions hold in any list, so the answer is true before a single condition is
  // evaluated, and none of their refusals is reported.
  if (known_k && k <= 0) {
    value = true;
    return true;
  }
  // `n` counts all conditions, `t` those known to be true and `f` those known to be false.
  // `unknown` collects the undecided ones, while `parts` keeps one entry per condition in the
  // original order for the case where k itself is unknown.
  std::int32_t n = 0, t = 0, f = 0;
  std::vector<NODE_NUMBER> unknown, parts;
  for (NODE_NUMBER condition : elements_of(table, node.second)) {
    bool v = false;
    NODE_NUMBER rc = 0;
    ++n;
    if (evaluate_as(env, condition, v, rc)) {
      ++(v ? t : f);
      parts.push_back(boolean_node(v));
    } else {
      unknown.push_back(rc);
      parts.push_back(rc);
    }
  }
  if (!known_k) {
    // The known conditions stay as constants: k is not known, so none can be dropped.
    if (env.evaluate) {
      const NODE_NUMBER list = join_left(table, OP_BOOL_SEPARATION, parts);
      if (rk != node.first || list != node.second) set_residual(env, node, residual, make_node(table, rk, list));
    }
    return false;
  }
  // This test comes before the subtraction so that `m` below is at least 1. Together with the test
  // of `u` against `m`, it ensures that at least one undecided condition is left to join.
  if (t >= k) {
    value = true;
    return true;
  }
  const std::int32_t u = n - t - f;
  // `m` is how many of the `u` undecided conditions must still hold. For k = 3 among five
  // conditions with one true and one false, u is 3 and m is 2, and the residual asks for at least
  // 2 of the three.
  const std::int32_t m = k - t;
  if (u < m) {
    // Too few conditions are left: with k = 4, one true and two false among five, u is 2 but m is
    // 3.
    value = false;
    return true;
  }
  if (!env.evaluate) return false;
  NODE_NUMBER result;
  // One missing condition makes a disjunction, and needing all of the undecided ones makes a
  // conjunction. For k = 3 with two true and two undecided, the residual is c1 OR c2; with one
  // true and two undecided, it is c1 AND c2. A single undecided condition stands alone.
  if (m == 1)
    result = join_left(table, OP_BOOLEAN_OR, unknown);
  else if (m == u)
    result = join_left(table, OP_BOOLEAN_AND, unknown);
  else
    result = make_node(table, integer_node(table, m), join_left(table, OP_BOOL_SEPARATION, unknown));
  set_residual(env, node, residual, result);
  return false;
}

namespace {
// An assignment is never known: its value is reduced, its target kept.
template <class T>
bool evaluate_assignment(const VOP_ASSIGNATION& op, const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                         NODE_NUMBER& residual) {
  T target{}, v{};
  NODE_NUMBER rt = 0, rv = 0;
  // The target is evaluated for its residual, and its value is dropped on purpose: a constant put
  // in its place would leave nothing to assign to.
  evaluate_as(env, node.first, target, rt);
  const bool known = evaluate_as(env, node.second, v, rv);
  NODE_NUMBER value = rv;
  // Known booleans, integers and reals are replaced by their constant nodes. A symbol keeps the
  // residual of its evaluation instead.
  if constexpr (!std::is_same_v<T, SYMBOL>) value = part(env, known, v, rv);
  if (rt != node.first || value != node.second)
    set_residual(env, node, residual, op.make_node(env.expressions(), rt, value));
  return false;
}
}  // namespace

bool VOP_ASSIGNATION::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool&,
                                       NODE_NUMBER& residual) const {
  return evaluate_assignment<bool>(*this, node, env, residual);
}
bool VOP_ASSIGNATION::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::int32_t&,
                                       NODE_NUMBER& residual) const {
  return evaluate_assignment<std::int32_t>(*this, node, env, residual);
}
bool VOP_ASSIGNATION::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double&,
                                    NODE_NUMBER& residual) const {
  return evaluate_assignment<double>(*this, node, env, residual);
}
bool VOP_ASSIGNATION::evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, std::uint32_t&,
                                      NODE_NUMBER& residual) const {
  return evaluate_assignment<SYMBOL>(*this, node, env, residual);
}

namespace {
// A variable's value is used for design constants, temporaries, constants while
// evaluating, variables bound to the running simulation, and every variable with the
// all-values flag; loops are reported.
template <class T>
bool evaluate_variable(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, T& value) {
  int errors = 0;
  const VRL1_VARIABLE* variable = find_assigned_variable(env, node, errors);
  // The variable is marked as being evaluated before its value is asked for, because that value
  // may itself depend on other variables. A refused push ends here without a pop; after an
  // accepted one, the pop below has to run on each path.
  if (!variable || !env.push_evaluation(variable)) return false;
  // An unusable variable is not an error: it answers unknown, and its access stays in the
  // expression. Note that whether a value is usable depends on the environment's flags as well as
  // on the variable, so the same access can be known in one evaluation and unknown in another.
  const int constant = variable->constant_kind();
  const bool usable = constant == 2 || variable->role == 8 || (constant == 1 && env.evaluate) ||
                      variable->sim_index >= 0 || env.all_values;
  bool known = false;
  if (usable) {
    if constexpr (std::is_same_v<T, bool>)
      known = variable->get_boolean_value(env, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
      known = variable->get_integer_value(env, value);
    else if constexpr (std::is_same_v<T, double>)
      known = variable->get_real_value(env, value);
    else
      known = variable->get_symbol_value(env, value);
  }
  env.pop_evaluation();
  return known;
}
}  // namespace

bool VOP_VARIABLE_ACCESS::evaluate_boolean(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, bool& value,
                                           NODE_NUMBER&) const {
  return evaluate_variable(node, env, value);
}
bool VOP_VARIABLE_ACCESS::evaluate_integer(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                           std::int32_t& value, NODE_NUMBER&) const {
  return evaluate_variable(node, env, value);
}
bool VOP_VARIABLE_ACCESS::evaluate_real(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, double& value,
                                        NODE_NUMBER&) const {
  return evaluate_variable(node, env, value);
}
bool VOP_VARIABLE_ACCESS::evaluate_symbol(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                          std::uint32_t& value, NODE_NUMBER&) const {
  return evaluate_variable(node, env, value);
}

// Lists: each element reduced to its value, the list rebuilt to the right.
bool VOP_SEPARATION::reduce_list(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER value,
                                 NODE_NUMBER& out) const {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  // The elements are taken by their numbers, and the loop below rewrites them in place through a
  // reference. One unknown element makes the answer false, but the others are still reduced.
  std::vector<NODE_NUMBER> elements = elements_of(table, number_of(env, node));
  bool all_known = true;
  for (NODE_NUMBER& element : elements)
    if (!reduce_to_value(env, element)) all_known = false;
  // The list is rebuilt with this same separator, so a list keeps its kind. `value` serves solely
  // as the answer for a list without elements.
  out = elements.empty() ? value : join_right(table, *this, elements);
  return all_known;
}

// ---------------------------------------------------------------------------------------
// Linear coefficients: one coefficient (or none) per term of the environment's list.

namespace {
using COEFFICIENTS = std::vector<NODE_NUMBER>;

// Takes a copy of the coefficients. The list of unknowns in the environment is shared working
// storage that each nested call overwrites, so an operand's coefficients must be copied out before
// the next operand is treated.
COEFFICIENTS read_terms(VRL0_INST_ENVIRONNEMENT& env) {
  COEFFICIENTS c;
  // The list is numbered from 1 and the vector from 0: the term at position k is found at index k
  // - 1, and the constant term at index 0.
  for (unsigned int k = 1; k <= env.unknowns().count(); ++k) c.push_back(env.unknowns().at(k)->coefficient);
  return c;
}
// Overwrites the coefficient of each term. Terms beyond the end of the vector get 0, meaning no
// coefficient, so that nothing is left over from an earlier operand.
void write_terms(VRL0_INST_ENVIRONNEMENT& env, const COEFFICIENTS& c) {
  for (unsigned int k = 1; k <= env.unknowns().count(); ++k)
    env.unknowns().at(k)->coefficient = k - 1 < c.size() ? c[k - 1] : 0;
}
// The coefficients of sub-node `number` (none at all without a node); unknowns
// registered meanwhile are appended.
int coefficients_of(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number, COEFFICIENTS& c) {
  // The first position belongs to the constant term, so it has to exist before any unknown can be
  // registered. Otherwise an unknown would take its place.
  if (env.unknowns().count() == 0) env.unknowns().append(VRL0_UNKNOWN());
  if (!number) {
    c.assign(env.unknowns().count(), 0);
    return 0;
  }
  // Passing false marks the sub-node as inside an expression, so an equality nested in it is not
  // taken for a formula.
  const int errors = env.expressions().node(number).linear_coefficients(env, false);
  c = read_terms(env);
  return errors;
}

bool absorbing(const VRL1_OPERATOR& op, VRL1_EXPRESSION_TAB& table, NODE_NUMBER n) {
  return n && op.is_absorbing_element(table.node(n), table);
}
bool neutral(const VRL1_OPERATOR& op, VRL1_EXPRESSION_TAB& table, NODE_NUMBER n) {
  return n && op.is_neutral_element(table.node(n), table);
}

// Term-by-term combination of two operands by `op` (+, - and the others).
int combine_terms(const VOP_WITH_TWO_EXPRS& op, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER left_node,
                  NODE_NUMBER right_node) {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  COEFFICIENTS left, right;
  int errors = coefficients_of(env, left_node, left);
  errors += coefficients_of(env, right_node, right);
  // The right operand may have registered unknowns that the left one had not met. For x + 2 * y,
  // the left gives [0, 1] and the right [0, 0, 2]; after padding the left is [0, 1, 0], and the
  // sum is [0, 1, 2].
  left.resize(right.size(), 0);
  COEFFICIENTS result(right.size(), 0);
  for (std::size_t k = 0; k < right.size(); ++k) {
    // A coefficient of 0 is a missing node, treated like a neutral one. When the left is missing,
    // the operator decides what becomes of the right one: in 3 - x, the coefficient of x must
    // change its sign and cannot simply be copied.
    const NODE_NUMBER l = left[k], r = right[k];
    if (absorbing(op, table, l))
      result[k] = l;
    else if (absorbing(op, table, r) && op.absorbs_both_sides())
      result[k] = r;
    else if (!r || neutral(op, table, r))
      result[k] = l;
    else if (!l || neutral(op, table, l))
      result[k] = op.neutral_left_result(table, r);
    else
      result[k] = op.make_node(table, l, r);
  }
  write_terms(env, result);
  return errors;
}
}  // namespace

int VRL1_OPERATOR::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool) const {
  if (env.unknowns().count() == 0) env.unknowns().append(VRL0_UNKNOWN());
  COEFFICIENTS c(env.unknowns().count(), 0);
  // Without a rule of its own, a node counts as one constant term: the whole expression goes to
  // index 0, and each registered unknown gets no coefficient.
  c[0] = number_of(env, node);
  write_terms(env, c);
  return 0;
}

int VOP_UNKNOWN_ACCESS::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool) const {
  if (env.unknowns().count() == 0) env.unknowns().append(VRL0_UNKNOWN());
  // Registration comes before the vector is sized, because it can lengthen the list. An unknown at
  // position 2 then gives [0, 1.0]: no constant term, and a coefficient of one for itself.
  const unsigned int own = env.register_unknown(number_of(env, node));
  COEFFICIENTS c(env.unknowns().count(), 0);
  c[own - 1] = CN_REAL1;
  write_terms(env, c);
  return 0;
}

int VOP_WITH_ONE_EXPR::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool) const {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  COEFFICIENTS c;
  // Applies the operator to each coefficient separately. For -(x + 3), the terms [3, 1] become
  // [-3, -1] as nodes of this operator. Missing, neutral and absorbing coefficients are left as
  // they are.
  const int errors = coefficients_of(env, node.first, c);
  for (NODE_NUMBER& coefficient : c)
    if (coefficient && !neutral(*this, table, coefficient) && !absorbing(*this, table, coefficient))
      coefficient = make_node(table, coefficient);
  write_terms(env, c);
  return errors;
}

int VOP_WITH_TWO_EXPRS::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, bool) const {
  return combine_terms(*this, env, node.first, node.second);
}

// * and /: the side with unknowns keeps them, multiplied (divided) by the other's constant.
int VOP_BINARY_PRIORITARY_OP::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                                  bool) const {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  COEFFICIENTS left, right;
  int errors = coefficients_of(env, node.first, left);
  errors += coefficients_of(env, node.second, right);
  left.resize(right.size(), 0);
  bool left_unknown = false;
  // The search starts at index 1, since index 0 holds the constant term, which both sides may
  // have.
  for (std::size_t k = 1; k < left.size(); ++k) left_unknown = left_unknown || left[k] != 0;
  COEFFICIENTS result(right.size(), 0);
  if (left_unknown) {
    const NODE_NUMBER c = right[0];
    // For (x + 3) * 2, the left is [3, 1] and the constant on the right is 2. Index 0 becomes the
    // node 3 * 2, and index 1, a neutral 1, becomes what the operator leaves of 2. The operands
    // keep their order, which division depends on.
    for (std::size_t k = 0; k < left.size(); ++k) {
      const NODE_NUMBER e = left[k];
      if (!e || !c)
        result[k] = 0;
      else if (absorbing(*this, table, e))
        result[k] = e;
      else if (neutral(*this, table, e))
        result[k] = neutral_left_result(table, c);
      else
        result[k] = make_node(table, e, c);
    }
  } else {
    // The left side is a constant here and is applied to each term on the right. For 2 * (x + 3),
    // the terms [3, 1] give the node 2 * 3 at index 0 and plain 2 at index 1, as 1 is neutral.
    const NODE_NUMBER c = left[0];
    for (std::size_t k = 0; k < right.size(); ++k) {
      const NODE_NUMBER d = right[k];
      if (!d || !c)
        result[k] = 0;
      else if (absorbing(*this, table, d) && absorbs_both_sides())
        result[k] = d;
      else if (neutral(*this, table, d))
        result[k] = c;
      else
        result[k] = make_node(table, c, d);
    }
  }
  write_terms(env, result);
  return errors;
}

// A real equality is a formula a = b at the top: the terms of a - b. Inside an
// expression it is a constant term.
int VOP_GEN_EQUAL::linear_coefficients(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                       bool top_level) const {
  // The equality's two sides are combined by the real minus and not by the equality itself. For x
  // = 5, the terms are those of x - 5: a coefficient of 1 for x, and a constant term made from 5
  // by the minus operator.
  if (top_level && index() == OPI_REAL_EQUAL) return combine_terms(OP_REAL_MINUS, env, node.first, node.second);
  return VRL1_OPERATOR::linear_coefficients(node, env, top_level);
}
