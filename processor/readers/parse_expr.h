// parse_expr.h: the expressions of an order-0 text: parse-time nodes built by the grammar,
// typed into the order-0 operation codes, converted between domains, folded and converted
// into the order-0 expression table.
#ifndef VRLP_READERS_PARSE_EXPR_H
#define VRLP_READERS_PARSE_EXPR_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

#include "order0/vrl_expr.h"
#include "readers/order0_records.h"
#include "utils/bloctab.h"
#include "utils/message_rows.h"

class SYMBOL_POOL;

/// Domains while typing: 0 not yet known, -1 a failed typing.
constexpr int PD_UNKNOWN = 0;
constexpr int PD_FAILED = -1;

/// Deepest expression the reader accepts: deeper nodes are refused where they are built,
/// so that every walk over an expression (at most twice as deep with the conversions that
/// typing inserts) stays within the program's stack.
constexpr std::uint32_t MAX_EXPRESSION_DEPTH = 10000;

/// Operand kinds of parse-time nodes (0: an absent operand).
enum PARSE_OPERAND_KIND : std::uint8_t {
  PK_ABSENT = 0,
  PK_CONSTANT = 1,
  PK_SUB_EXPRESSION = 3,
  PK_REFERENCE = 6,
  PK_NONE = 7,
};

/// An operand of a parse-time node, or the value of an expression of the grammar. The value
/// words are laid out as those of `VRL_OPERAND`; a reference holds the object name (0 for
/// none) then the attribute name.
struct PARSE_OPERAND {
  std::uint8_t kind = PK_ABSENT;
  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;
  std::int32_t line = 0;
  std::int32_t domain = PD_UNKNOWN;  ///< Constants: from construction; others once typed.

  /// Operand constructors; a line of 0 takes the scanner's current line.
  static PARSE_OPERAND boolean_constant(bool value, std::int32_t line = 0);
  static PARSE_OPERAND integer_constant(std::int32_t value, std::int32_t line = 0);
  static PARSE_OPERAND real_constant(double value, std::int32_t line = 0);
  static PARSE_OPERAND symbol_constant(std::uint32_t handle, std::int32_t line = 0);
  static PARSE_OPERAND reference(std::uint32_t object, std::uint32_t attribute, std::int32_t line = 0);
  static PARSE_OPERAND sub_expression(std::uint32_t node, std::int32_t line = 0);

  /// The constant as an order-0 operand (same 8 bytes).
  VRL_OPERAND value() const { return {OK_CONSTANT, word1, word2}; }
  bool boolean() const { return value().boolean(); }
  std::int32_t integer() const { return value().integer(); }
  double real() const { return value().real(); }
  std::uint32_t node() const { return word1; }
  std::uint32_t object_name() const { return word1; }
  std::uint32_t attribute_name() const { return word2; }
};

/// A parse-time node.
struct PARSE_EXPR {
  std::int16_t code = 0;
  std::int32_t domain = PD_UNKNOWN;  ///< 0 until typed, -1 after a failed typing.
  PARSE_OPERAND first;
  PARSE_OPERAND second;
  std::int32_t line = 0;
  std::uint32_t depth = 1;           ///< Levels of nodes down to its deepest leaf, conversions not counted.
};

/// The order-0 table of a reader: attribute names come from the reader's objects.
class PARSE_VRL_EXPR_TAB : public VRL_EXPR_TAB {
 public:
  PARSE_VRL_EXPR_TAB(const SYMBOL_POOL* pool, const PARSE_OBJECT_TABLE* objects)
      : VRL_EXPR_TAB(pool, 1000), objects_(objects) {}
  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;

 private:
  const PARSE_OBJECT_TABLE* objects_;
};

/// The parse-time nodes of one reading, numbered from 1 in blocks of 1,000 (nodes never
/// move), with their typing, folding and conversion. Reports go to the order-0 reporter.
class PARSE_EXPR_TAB : public BASE_EXPR_TAB {
 public:
  /// An empty table naming things in `pool` and looking references up in `objects`;
  /// `folding` 1 folds constant sub-expressions.
  PARSE_EXPR_TAB(SYMBOL_POOL* pool, PARSE_OBJECT_TABLE* objects, std::uint32_t block_size, int folding);

  std::pair<std::uint32_t, std::uint32_t> attribute_names(std::uint32_t object,
                                                          std::uint32_t attribute) const override;
  void print_node(std::ostream& stream, const VRL_EXPR& node, bool top) const override;
  /// Writes parse-time node `number` as order-0 text.
  void print_number(std::ostream& stream, std::uint32_t number, bool top) const override;
  bool node_view(std::uint32_t number, VRL_EXPR& node) const override;
  /// The order-0 operand of a parse-time operand.
  virtual VRL_OPERAND convert_operand(PARSE_VRL_EXPR_TAB& table, const PARSE_OPERAND& operand);
  /// Not supported: prints the internal check "cannot_duplicate_operand", returns a copy.
  virtual PARSE_OPERAND duplicate_operand(const PARSE_OPERAND& source);

  // Building, for the grammar.
  /// Appends a node {code, domain of the code, operands, line}; a sub-expression operand on it.
  /// A node nested deeper than MAX_EXPRESSION_DEPTH reports SCAN_expression_too_deep once (with
  /// the scanner's file and the node's line while a text is read).
  PARSE_OPERAND make_node(int code, const PARSE_OPERAND& first, const PARSE_OPERAND& second, std::int32_t line);
  PARSE_OPERAND make_node(int code, const PARSE_OPERAND& first, std::int32_t line) {
    return make_node(code, first, PARSE_OPERAND(), line);
  }
  /// The node number of a sub-expression, else the number of a new node 84 holding `operand`.
  std::uint32_t expression_number(const PARSE_OPERAND& operand);
  /// The global object := the first object named `name`; true when there is one.
  bool set_global_object(std::uint32_t name);

  // Checking and converting, for the reader's checks.
  /// Types node `number` with `object` as current object; true when its domain is known.
  bool check(std::uint32_t number, PARSE_OBJECT* object);
  /// Makes node `number` designate a value of `target` (inserting a conversion); true on success.
  bool to_domain(std::uint32_t number, int target);
  /// `check`, then `to_domain` (reporting VER_bad_expr_domain when it fails); with `convert`,
  /// folds the node and replaces `number` by the number of its order-0 conversion.
  bool check_and_convert(std::uint32_t& number, PARSE_OBJECT* object, int target, bool convert);
  /// The attribute a reference designates (the reference's object name is set to the object
  /// where it was found), or null after a report. `object` replaces the current object when given.
  PARSE_ATTRIBUTE* lookup(PARSE_OPERAND& reference, PARSE_OBJECT* object, bool accept_constants,
                          std::int32_t line);
  /// (object number, attribute number) of the first object and attribute of those names.
  std::pair<std::uint32_t, std::uint32_t> resolve(std::uint32_t object, std::uint32_t attribute) const;
  /// Folds node `number` when possible; its domain, or -1 when it could not be folded.
  int fold(std::uint32_t number);
  /// Converts node `number` and its sub-expressions into new order-0 nodes; the top one's number.
  std::uint32_t convert(std::uint32_t number);

  std::uint32_t count() const { return nodes_.count(); }
  bool contains(std::uint32_t number) const { return number >= 1 && number <= nodes_.count(); }
  PARSE_EXPR& node(std::uint32_t number) { return *nodes_.at(number); }
  const PARSE_EXPR& node(std::uint32_t number) const { return *nodes_.at(number); }
  PARSE_VRL_EXPR_TAB& order0_table() { return order0_; }
  const PARSE_VRL_EXPR_TAB& order0_table() const { return order0_; }
  SYMBOL_POOL& pool() const { return *pool_; }
  int folding() const { return folding_; }
  std::uint32_t global_object() const { return global_object_; }
  /// The text of node `number` as order-0 text at top level.
  std::string text(std::uint32_t number) const;

 private:
  struct TYPED_CODES;
  int type_node(std::uint32_t number);
  int operand_domain(PARSE_OPERAND& operand);
  /// `operand_domain` with `operation` as the current operation.
  int operand_domain_under(int operation, PARSE_OPERAND& operand);
  int type_unary(PARSE_EXPR& node, const TYPED_CODES& codes);
  int type_binary(PARSE_EXPR& node, const TYPED_CODES& codes);
  int type_list(PARSE_EXPR& node);
  int type_choice(PARSE_EXPR& node);
  int type_at_least(PARSE_EXPR& node);
  int type_min_max(PARSE_EXPR& node);
  int type_random_law(PARSE_EXPR& node);
  int type_rounding(PARSE_EXPR& node);
  int type_without_operand(PARSE_EXPR& node);
  void convert_operand_to(PARSE_OPERAND& operand, int target);
  void convert_list_to(PARSE_OPERAND& operand, int target);
  int operand_value_count(const PARSE_OPERAND& operand) const;
  bool fold_operand(PARSE_OPERAND& operand);
  bool resolve_constant(PARSE_OPERAND& operand);
  bool compute(PARSE_EXPR& node, VRL_OPERAND& value);
  void become_constant(PARSE_EXPR& node, int domain, const VRL_OPERAND& value);
  VRL_EXPR view(const PARSE_EXPR& node) const;

  SYMBOL_POOL* pool_;
  BLOCTAB<PARSE_EXPR> nodes_;
  int folding_;
  PARSE_OBJECT_TABLE* objects_;
  PARSE_OBJECT* current_object_ = nullptr;
  std::uint32_t global_object_ = 0;
  int current_operation_ = -1;
  PARSE_VRL_EXPR_TAB order0_;
};

/// The order-0 reader's messages (74 rows, then three of the reader's own), null-id-ended.
extern const ERROR_ROW ORDER0_READER_MESSAGES[];
/// Adds the reader's messages to the order-0 reporter (a second time changes nothing).
void register_order0_reader_messages();

#endif
