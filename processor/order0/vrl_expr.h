// vrl_expr.h: order-0 expression nodes and the tables that hold, print, write and read them.
#ifndef VRLP_ORDER0_VRL_EXPR_H
#define VRLP_ORDER0_VRL_EXPR_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

#include "expressions/order0_target.h"
#include "order0/operation_catalogue.h"
#include "utils/dyntab.h"

class BASE_EXPR_TAB;
class BINFILE;
class SYMBOL_POOL;

/// Prints `operand` in domain `domain`: names of references from `table`, texts from
/// `pool`, sub-expressions through `table`.
void print_operand(std::ostream& stream, const VRL_OPERAND& operand, int domain, const BASE_EXPR_TAB& table,
                   const SYMBOL_POOL* pool);
/// Prints the constant `operand` of domain `domain`; symbols are texts of `pool`.
void print_constant(std::ostream& stream, const VRL_OPERAND& operand, int domain, const SYMBOL_POOL* pool);
/// Whether `one` and `other` differ as values of domain `domain`.
bool values_differ(const VRL_OPERAND& one, const VRL_OPERAND& other, int domain);

/// An order-0 node: an operation code and two operands (kind 7 beyond the code's arity).
struct VRL_EXPR {
  std::int16_t code = 0;
  VRL_OPERAND first;
  VRL_OPERAND second;

  VRL_EXPR() = default;
  VRL_EXPR(int code, const VRL_OPERAND& first = VRL_OPERAND::none(),
           const VRL_OPERAND& second = VRL_OPERAND::none())
      : code(static_cast<std::int16_t>(code)), first(first), second(second) {}
  bool operator==(const VRL_EXPR& other) const = default;

  const char* infix_text() const { return operator_infix_text(code); }
  const char* function_text() const { return operator_function_text(code); }
  int result_domain() const { return operator_result_domain(code); }
  int operand_domain() const { return operator_operand_domain(code); }
  int arity() const { return operator_arity(code); }
  bool parenthesized() const { return !operator_unparenthesized(code); }
  bool is_plain_operand() const { return is_plain_operand_code(code); }
  /// Codes 0 to 64, the ones folding knows.
  bool is_typed() const { return code >= 0 && code <= 64; }

  /// Writes the node: its 2-byte code, then kind and 8 bytes per operand, as many as the
  /// code has operands.
  void write(BINFILE& file) const;
  /// Reads a node written by `write`; operands beyond the code's have kind 7. False on a
  /// short read, a code outside the typed codes (0-83) or an operand kind other than a
  /// constant, an attribute reference or a sub-expression.
  bool read(BINFILE& file);
  /// Bytes `write` produces for a code: 2, 11 or 20.
  static std::uint32_t file_size(int code);
};

/// What every expression table offers: names of attribute references and printing.
class BASE_EXPR_TAB {
 public:
  virtual ~BASE_EXPR_TAB() = default;
  /// (object name id, attribute name id) of a reference; (0, 0) when unknown.
  virtual std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                                  std::uint32_t attribute) const = 0;
  /// Writes node `node` as order-0 text; `top` for an expression standing alone.
  virtual void print_node(std::ostream& stream, const VRL_EXPR& node, bool top) const = 0;
  /// Writes node number `number`; nothing for a number outside the table.
  virtual void print_number(std::ostream& stream, std::uint32_t number, bool top) const = 0;
  /// Node `number` as an order-0 node (what printing shows); false outside the table.
  virtual bool node_view(std::uint32_t number, VRL_EXPR& node) const = 0;
};

/// Writes `node` as order-0 text (operands through `table` and `pool`), then flushes.
void print_order0_node(std::ostream& stream, const VRL_EXPR& node, bool top, const BASE_EXPR_TAB& table,
                       const SYMBOL_POOL* pool);

/// The nodes of one order-0 model, numbered from 1 in order of addition, with the model's
/// action records. Names are handles of the pool the table was given.
class VRL_EXPR_TAB : public BASE_EXPR_TAB {
 public:
  /// An empty table naming things in `pool` (may be null: symbols then print as ''),
  /// with room for `capacity` nodes.
  explicit VRL_EXPR_TAB(const SYMBOL_POOL* pool = nullptr, std::uint32_t capacity = 0);

  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;
  void print_node(std::ostream& stream, const VRL_EXPR& node, bool top) const override;
  void print_number(std::ostream& stream, std::uint32_t number, bool top) const override;
  bool node_view(std::uint32_t number, VRL_EXPR& node) const override;

  /// Appends a node; its number.
  std::uint32_t add(const VRL_EXPR& node) { return nodes_.push_back(node); }
  /// Removes every node and action.
  void clear() {
    nodes_.set_capacity(0);
    actions_.set_capacity(0);
  }
  std::uint32_t count() const { return nodes_.count(); }
  bool contains(std::uint32_t number) const { return number >= 1 && number <= nodes_.count(); }
  /// Node `number` (1-based, within the table).
  const VRL_EXPR& node(std::uint32_t number) const { return nodes_.at(number); }
  VRL_EXPR& node(std::uint32_t number) { return nodes_.at(number); }
  const SYMBOL_POOL* pool() const { return pool_; }
  void set_pool(const SYMBOL_POOL* pool) { pool_ = pool; }

  /// The model's action records (section 3 of the compiled model).
  DYNTAB<VRL_ACTION>& actions() { return actions_; }
  const DYNTAB<VRL_ACTION>& actions() const { return actions_; }

  /// Writes the node count, then every node.
  void write(BINFILE& file) const;
  /// Replaces the nodes by `count` nodes read from `file`, given at most `size` bytes to
  /// read them from; false (table emptied) when they do not fit or a node is bad.
  bool read(BINFILE& file, std::uint32_t count, std::uint64_t size);

  /// The text of node `number` as `print_number` writes it at top level.
  std::string text(std::uint32_t number) const;

 protected:
  DYNTAB<VRL_EXPR>& nodes() { return nodes_; }

 private:
  const SYMBOL_POOL* pool_;      ///< Names and symbols; not owned.
  DYNTAB<VRL_EXPR> nodes_;       ///< Node k at position k.
  DYNTAB<VRL_ACTION> actions_;   ///< Action records of the model.
};

/// The expression table of an evaluation model: names come from the model's objects, and
/// operand references are resolved once into checked forms.
class EVAL_EXPR_TAB : public VRL_EXPR_TAB {
 public:
  /// What the evaluation model tells its table about its attributes.
  class ATTRIBUTE_SOURCE {
   public:
    virtual ~ATTRIBUTE_SOURCE() = default;
    /// (object name id, attribute name id) of attribute `attribute` of object `object`.
    virtual std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                                    std::uint32_t attribute) const = 0;
    /// Slot of that attribute's value in the value vector; false when there is none.
    virtual bool value_slot(std::uint32_t object, std::uint32_t attribute, std::uint32_t& slot) const = 0;
  };

  explicit EVAL_EXPR_TAB(const SYMBOL_POOL* pool = nullptr, const ATTRIBUTE_SOURCE* source = nullptr)
      : VRL_EXPR_TAB(pool), source_(source) {}
  void set_source(const ATTRIBUTE_SOURCE* source) { source_ = source; }

  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;

  /// Resolves every operand, first then second: a sub-expression (kind 3) naming a node of
  /// the table becomes kind 4; with `attributes`, a reference (kind 2) whose slot the
  /// source gives becomes kind 5, whatever the object's number (an attribute numbered beyond
  /// `VRL_OPERAND::MAX_RESOLVED_ATTRIBUTE` stays a sound kind 2). Returns the number of
  /// references left unresolved (node numbers outside the table, attributes without slot);
  /// those keep their kind.
  std::uint32_t resolve(bool attributes);

 private:
  const ATTRIBUTE_SOURCE* source_;  ///< Not owned; null gives no names and no slots.
};

#endif
