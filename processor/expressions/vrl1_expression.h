// vrl1_expression.h: order-1 expression nodes and the hash-consed table that owns them.
#ifndef VRLP_EXPRESSIONS_VRL1_EXPRESSION_H
#define VRLP_EXPRESSIONS_VRL1_EXPRESSION_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "expressions/vrl1_operator.h"
#include "utils/bloctab.h"
#include "utils/dyntab.h"
#include "utils/invariant.h"
#include "utils/open_index.h"

/// One element of a flattened list: the element's node, later its value.
struct VRL1_LIST_ENTRY {
  union {
    NODE_NUMBER node;        ///< Kind 0: the element or its residual.
    bool boolean;            ///< Kind 1.
    std::int32_t integer;    ///< Kind 2.
    double real;             ///< Kind 3.
    std::uint32_t symbol;    ///< Kind 5.
  };
  std::int32_t kind = 0;     ///< 0 node, 1 boolean, 2 integer, 3 real, 5 symbol.
  VRL1_LIST_ENTRY() : real(0.0) {}
  bool operator==(const VRL1_LIST_ENTRY& other) const;
};
using VRL1_LIST = DYNTAB<VRL1_LIST_ENTRY>;

/// An expression node: an operator and two 32-bit words. The operator (an index of the
/// operator catalogue) interprets the words: an inline payload, a name id and a sub-node,
/// or one or two sub-nodes given by their numbers in the same table. Two nodes are the
/// same expression when their operators and words are equal. Beside the operator, a
/// stored node keeps its nesting depth in what would otherwise be padding.
struct VRL1_EXPRESSION {
  VRL1_EXPRESSION() = default;
  /// The node of operator `op` (an operator index) on `first` and `second`.
  constexpr VRL1_EXPRESSION(std::uint32_t op, std::uint32_t first = 0, std::uint32_t second = 0)
      : op(static_cast<std::uint16_t>(op)), first(first), second(second) {}

  std::uint16_t op = OPI_NONE;  ///< Operator index.
  std::uint16_t depth = 0;      ///< Set by the table in the nodes it stores; no part of the value.
  std::uint32_t first = 0;      ///< First argument word.
  std::uint32_t second = 0;     ///< Second argument word.

  bool operator==(const VRL1_EXPRESSION& other) const {
    return op == other.op && first == other.first && second == other.second;
  }
  /// The node's operator, null for none.
  const VRL1_OPERATOR* oper() const { return operator_at(op); }

  // Forwarders to the operator.
  int domain(VRL1_ENVIRONNEMENT& env) const { return oper()->domain(*this, env); }
  std::uint32_t type_of(VRL1_ENVIRONNEMENT& env) const { return oper()->type_of(*this, env); }
  std::uint32_t object_of(VRL1_ENVIRONNEMENT& env) const { return oper()->object_of(*this, env); }
  int declare_aliases(VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const { return oper()->declare_aliases(*this, env, k); }
  int declare_aliases(VRL1_ENVIRONNEMENT& env) const {
    NODE_NUMBER k = 0;
    return oper()->declare_aliases(*this, env, k);
  }
  int fill_alias_set(VRL1_ENVIRONNEMENT& env) const { return oper()->fill_alias_set(*this, env); }
  bool evaluate_integer(VRL1_ENVIRONNEMENT& env, std::int32_t& value, NODE_NUMBER& residual) const {
    return oper()->evaluate_integer(*this, env, value, residual);
  }
  bool evaluate_real(VRL1_ENVIRONNEMENT& env, double& value, NODE_NUMBER& residual) const {
    return oper()->evaluate_real(*this, env, value, residual);
  }
  bool evaluate_boolean(VRL1_ENVIRONNEMENT& env, bool& value, NODE_NUMBER& residual) const {
    return oper()->evaluate_boolean(*this, env, value, residual);
  }
  bool evaluate_symbol(VRL1_ENVIRONNEMENT& env, std::uint32_t& symbol, NODE_NUMBER& residual) const {
    return oper()->evaluate_symbol(*this, env, symbol, residual);
  }
  void evaluate_text(DYN_STRING& text, VRL1_ENVIRONNEMENT& env) const { oper()->evaluate_text(text, *this, env); }
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const { return oper()->verify(*this, env, out); }
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
    return oper()->instantiate(*this, env, out);
  }
  int execute(VRL0_INST_ENVIRONNEMENT& env) const { return oper()->execute(*this, env); }
  void print(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int top) const {
    oper()->print(*this, stream, pool, table, top);
  }
  bool refers_to_model(const VRL1_EXPRESSION_TAB& table) const { return oper()->refers_to_model(*this, table); }
  int max_cardinality(VRL1_ENVIRONNEMENT& env) const { return oper()->max_cardinality(*this, env); }
  int min_cardinality(VRL1_ENVIRONNEMENT& env) const { return oper()->min_cardinality(*this, env); }
  int linear_coefficients(VRL0_INST_ENVIRONNEMENT& env, bool top_level) const {
    return oper()->linear_coefficients(*this, env, top_level);
  }

  // Compilation into the order-0 model of the environment.
  /// Number of the compiled record that represents the node (a plain value is wrapped in a
  /// record of its domain); 0 when the node cannot be compiled (reported).
  std::uint32_t compile(VRL0_INST_ENVIRONNEMENT& env) const;
  /// For a variable access, possibly wrapped in unknown accesses: the compiled object's
  /// number and the variable's index in it; 0 and 0 for any other node.
  void attribute_reference(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t& object, std::uint32_t& variable) const;

  // Domain checks of verification.
  /// Verifies node `number` into `out` and converts it to `expected`; the error count.
  static int verify_in_domain(NODE_NUMBER number, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out, int expected);
  /// Wraps node `number` in the conversion from domain `from` to `to`; 1 when refused.
  static int convert_domain(NODE_NUMBER& number, VRL1_VERIF_ENVIRONNEMENT& env, int from, int to);
  /// Checks the elements of list `number` against `expected` (`count` domains, cycled
  /// when `cyclic`), converting them; `counter` counts the elements. The error count.
  static int check_list_domains(NODE_NUMBER& number, VRL1_VERIF_ENVIRONNEMENT& env, const char* owner,
                                const int* expected, int count, int& counter, bool cyclic);
  /// 0 when `qualifier` designates exactly one object, else 1 after a report.
  static int check_single_object(VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER qualifier);
  /// Whether node `number` is an alias, interface or object access of one object.
  static bool check_object_access(NODE_NUMBER number, VRL1_VERIF_ENVIRONNEMENT& env);

  /// Number of elements of a separated list, counted through every separation (1 for
  /// any other node).
  std::uint32_t list_length(const VRL1_EXPRESSION_TAB& table) const;
  /// Appends the elements of a separated list to `list` (kind 0, in order).
  void flatten_list(const VRL1_EXPRESSION_TAB& table, VRL1_LIST& list) const;
  /// Flattens, then evaluates each element by its domain; true when every evaluated
  /// element was known.
  bool evaluate_list(VRL1_LIST& list, VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION_TAB& table) const;
};

/// Reads one expression held as text into an expression table, as
/// `VRL1_EXPRESSION_TAB::parse_text` describes. The language readers, which hold the grammar,
/// implement it; the program gives it to the tables that read texts (`set_text_reader`).
class EXPRESSION_TEXT_READER {
 public:
  virtual ~EXPRESSION_TEXT_READER() = default;
  /// The node of `text` read in `mode` into `table`, names interned in `names`; 0 after any
  /// error.
  virtual NODE_NUMBER read(VRL1_EXPRESSION_TAB& table, const char* text, SYMBOL_POOL& names, int mode) const = 0;
};

/// The hash-consed node table of a model: equal nodes are stored once, numbered from 1
/// in creation order, and never move. Nodes 1 to 8 are the constant nodes.
///
/// The bucket count (the smallest prime not below the requested size) is what the
/// statistics report, from each node's hash. Lookups go through an open-addressed index
/// of the node numbers, grown with the table: one probe sequence of adjacent slots per
/// lookup, whatever the number of nodes.
class VRL1_EXPRESSION_TAB {
 public:
  /// Requested size of a model's table.
  static constexpr std::uint32_t MODEL_SIZE = 5003;

  /// A table of prime(`size`) buckets and node blocks of max(`size`, 10); the second
  /// size is accepted and ignored.
  explicit VRL1_EXPRESSION_TAB(std::uint32_t size = MODEL_SIZE, std::uint32_t ignored = 0);
  /// Prints the statistics first when `VARLAN_HINFO` was set at start-up
  /// (`expression_statistics`).
  virtual ~VRL1_EXPRESSION_TAB();
  VRL1_EXPRESSION_TAB(const VRL1_EXPRESSION_TAB&) = delete;
  VRL1_EXPRESSION_TAB& operator=(const VRL1_EXPRESSION_TAB&) = delete;

  /// Deepest nesting a text may give an expression: deeper ones are refused while a
  /// depth limit is set (see set_depth_limit).
  static constexpr std::uint32_t MAX_READ_DEPTH = 10000;
  /// Deepest depth kept exactly: a deeper node counts as that deep.
  static constexpr std::uint32_t DEEPEST_KEPT = 0xFFFF;
  static_assert(MAX_READ_DEPTH < DEEPEST_KEPT);
  static_assert(OPI_END <= 0xFFFF + 1u && sizeof(VRL1_EXPRESSION) == 12);

  /// The stored node equal to `value`, inserted when absent; null when refused for its depth.
  const VRL1_EXPRESSION* intern(const VRL1_EXPRESSION& value);
  /// The number of the stored node equal to `value`, inserted when absent; 0 when a depth
  /// limit is set and the node would be nested deeper (the refusal is counted).
  NODE_NUMBER intern_number(const VRL1_EXPRESSION& value);
  /// The same, answered without a lookup when `value` is node `hint` itself (an access
  /// verified to itself is given its own number as the hint).
  NODE_NUMBER intern_number(const VRL1_EXPRESSION& value, NODE_NUMBER hint) {
    return is_valid(hint) && at(hint) == &value ? hint : intern_number(value);
  }
  /// Nesting depth of node `number`: 1 for a node without sub-nodes.
  std::uint32_t depth(NODE_NUMBER number) const { return is_valid(number) ? at(number)->depth : 0; }
  /// Refuses new nodes deeper than `limit` (0: no limit; below DEEPEST_KEPT), as readers do
  /// with MAX_READ_DEPTH.
  void set_depth_limit(std::uint32_t limit) {
    depth_limit_ = VRL_INVARIANT(limit < DEEPEST_KEPT, "vrl1_expression", "depth_limit_kept") ? limit : DEEPEST_KEPT - 1;
  }
  std::uint32_t depth_limit() const { return depth_limit_; }
  /// Number of nodes refused for their depth so far.
  std::uint32_t depth_refusals() const { return depth_refusals_; }
  /// The number of the stored node equal to `value`, 0 when absent.
  NODE_NUMBER find_number(const VRL1_EXPRESSION& value) const;
  /// The number of `node` when it is a node of this table, else 0.
  NODE_NUMBER number_of(const VRL1_EXPRESSION* node) const;
  /// The node with number `number` (1..count); an internal check and a node of no operator
  /// for another number.
  const VRL1_EXPRESSION& node(NODE_NUMBER number) const {
    static constexpr VRL1_EXPRESSION NO_NODE{};
    return VRL_INVARIANT(is_valid(number), "vrl1_expression", "node_number_valid") ? *at(number) : NO_NODE;
  }
  /// The node with number `number` (1..count); no check.
  const VRL1_EXPRESSION* at(NODE_NUMBER number) const { return nodes_.at(number); }
  /// Number of nodes.
  std::uint32_t count() const { return nodes_.count(); }
  /// Whether `number` designates a node; for numbers that come from outside.
  bool is_valid(NODE_NUMBER number) const { return number >= 1 && number <= count(); }

  /// Interns the integer constant `value`, stores its number in `number`, returns it.
  NODE_NUMBER set_integer_value(NODE_NUMBER& number, std::int32_t value);
  /// Interns the real constant `value`, stores its number in `number`, returns it.
  NODE_NUMBER set_real_value(NODE_NUMBER& number, double value);
  /// Number of {variable access of `variable`, object access of `object` or none}.
  NODE_NUMBER variable_access_index(std::uint32_t variable, std::uint32_t object);

  /// Sets the creation mark (0: none).
  void set_mark(NODE_NUMBER mark) { mark_ = mark; }
  NODE_NUMBER mark() const { return mark_; }
  /// Removes every node numbered above the mark, clears the mark; how many went.
  std::uint32_t release_to_mark();

  /// Parses the expression `text` in `mode` (an `ORDER1_MODE` from 1, see
  /// expressions/order1_mode.h) into this table, names interned in `names`; the node, or 0
  /// after any error (the nodes the failed parse added are removed). In mode 1 the node may
  /// also be a GIVEN binding, an action or a formula: a caller that evaluates it checks its
  /// operator first. Runs the table's text reader: without one, the internal check
  /// "no_expression_text_reader" is printed and nothing is read.
  NODE_NUMBER parse_text(const char* text, SYMBOL_POOL& names, int mode);
  /// Makes `reader` (not owned, outliving the table; null for none) the one parse_text runs.
  void set_text_reader(const EXPRESSION_TEXT_READER* reader) { text_reader_ = reader; }

  /// Writes the statistics block (node and chain counts) to `stream`.
  void write_statistics(std::ostream& stream) const;

  /// The bucket count the statistics report.
  std::uint32_t bucket_count() const { return bucket_count_; }
  /// Slots of the lookup index now.
  std::uint32_t slot_count() const { return index_.slot_count(); }
  /// Makes the index room for `count` nodes in all before they come, in the slots its growth
  /// would give them; nothing when it has the room.
  void reserve(std::uint32_t count) { index_.reserve(count, NODE_HASHES(nodes_)); }
  /// Makes the index's next growth room for `count` nodes at once, in no more slots than
  /// they need (see NUMBER_INDEX::plan_growth); 0 plans nothing.
  void plan_growth(std::uint32_t count) { index_.plan_growth(count); }

  /// Smallest prime bucket count not below `size`, by the table's own search.
  static std::uint32_t bucket_count_for(std::uint32_t size);

 private:
  /// Index key of a node: its three words mixed into 32 bits, placed by its newest sub-node.
  static NUMBER_INDEX::KEY index_hash(const VRL1_EXPRESSION& node);
  /// The index hashes of the nodes, by number, for the index: read along each block when asked
  /// for in number order, as the index's rebuilds ask, rather than located one by one.
  class NODE_HASHES {
   public:
    explicit NODE_HASHES(const BLOCTAB<VRL1_EXPRESSION>& nodes) : nodes_(nodes) {}
    NUMBER_INDEX::KEY operator()(NODE_NUMBER number) {
      if (number != next_ || left_ == 0) {
        node_ = nodes_.at(number);
        left_ = nodes_.run_from(number);
      }
      next_ = number + 1;
      --left_;
      return index_hash(*node_++);
    }

   private:
    const BLOCTAB<VRL1_EXPRESSION>& nodes_;
    const VRL1_EXPRESSION* node_ = nullptr;  ///< Node next_ while left_ is not 0.
    NODE_NUMBER next_ = 0;                   ///< The number after the last one asked for.
    std::uint32_t left_ = 0;                 ///< Nodes from node_ on that lie one after another.
  };
  /// The slot of node `value`, of hash `hash`, in the index, or the empty slot where it would go.
  std::uint32_t index_slot(const VRL1_EXPRESSION& value, NUMBER_INDEX::KEY hash) const;

  /// The statistics' hash of a node: its first word rotated by 16 bits, XOR the others.
  static std::uint32_t hash_node(const VRL1_EXPRESSION& node);

  BLOCTAB<VRL1_EXPRESSION> nodes_;        ///< The nodes, numbered from 1.
  NUMBER_INDEX index_;                    ///< Node to its number.
  std::uint32_t bucket_count_ = 1;        ///< Reported by the statistics.
  NODE_NUMBER mark_ = 0;  ///< Creation mark, a node number (0 none).
  std::uint32_t depth_limit_ = 0;         ///< Deepest node accepted, 0 for any.
  std::uint32_t depth_refusals_ = 0;      ///< Nodes refused for their depth.
  const EXPRESSION_TEXT_READER* text_reader_ = nullptr;  ///< Reads texts for parse_text; not owned.
};

#endif
