// eval_expr.h: the value vector of an order-0 state and the evaluator of order-0
// expressions over it.
#ifndef VRLP_ORDER0_EVAL_EXPR_H
#define VRLP_ORDER0_EVAL_EXPR_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "order0/eval_object.h"
#include "order0/vrl_expr.h"

class EVAL_EQUATIONS;

/// (object number, attribute number) of an attribute.
using ATTRIBUTE_KEY = std::pair<std::uint32_t, std::uint32_t>;

/// The values of every attribute of a model in one byte vector of four partitions
/// (constants, mutable, reinitialised, plain), each holding reals, packed booleans,
/// integers and symbols in that order. The model's own values allocate the whole vector; a
/// copy shares the constants partition with it and owns the rest. A value written below the
/// start (a configuration applied to one state) first gives the writer a copy of the shared
/// part, so that no write through one vector is seen through another. Evaluation reads operands
/// by kind, initialises attributes on first use and reports its errors through the order-0
/// reporter, the faulty operation giving a stated value.
class ATTR_VALUES {
 public:
  ATTR_VALUES() = default;
  /// Shares `other`'s constants; copies the rest.
  ATTR_VALUES(const ATTR_VALUES& other) { copy_values(other); }
  ATTR_VALUES& operator=(const ATTR_VALUES& other) {
    if (this != &other) copy_values(other);
    return *this;
  }
  virtual ~ATTR_VALUES() = default;

  /// Takes `other`'s layout, model and equations, shares its constants and copies its own part.
  void copy_values(const ATTR_VALUES& other);
  /// Copies `other`'s own part (and shares its constants) when this one has a buffer of the
  /// same length, else `copy_values`.
  void assign(const ATTR_VALUES& other);
  /// Counts the attributes of `objects` per partition and domain, places them, allocates a
  /// zeroed vector and gives every attribute its value address. False (nothing laid out)
  /// when the vector would not be addressable in 32 bits.
  bool layout(EVAL_EXPR_TAB* table, EVAL_OBJECTS* objects, EVAL_EQUATIONS* equations);
  /// Whether the own parts hold the same bytes (constants are shared, not compared).
  bool equals(const ATTR_VALUES& other) const;
  /// Copies the reinitialised partition of `other` into this state.
  void reset_reinitialised(const ATTR_VALUES& other);
  /// Evaluates with `table` from now on; the previous table.
  EVAL_EXPR_TAB* set_model(EVAL_EXPR_TAB* table);
  EVAL_EXPR_TAB* table() const { return table_; }
  EVAL_OBJECTS* objects() const { return objects_; }

  // Typed access by value address: below the start in the shared vector, else in the own
  // part. An address outside the vector is an internal check (reads give 0).
  bool boolean_at(std::uint32_t address) const;
  void set_boolean_at(std::uint32_t address, bool value);
  std::int32_t integer_at(std::uint32_t address) const;
  void set_integer_at(std::uint32_t address, std::int32_t value);
  double real_at(std::uint32_t address) const;
  void set_real_at(std::uint32_t address, double value);
  std::uint32_t symbol_at(std::uint32_t address) const;
  void set_symbol_at(std::uint32_t address, std::uint32_t value);

  /// Stores `value` at the attribute's address (marking the state changed when its change
  /// mark is set and the value differs); the attribute is then initialised.
  void set_value(EVAL_ATTRIBUTE& attribute, const VRL_OPERAND& value);
  /// Copies the attribute's value from `other`.
  void copy_value_from(const EVAL_ATTRIBUTE& attribute, const ATTR_VALUES& other);
  /// The attribute's value, initialised from its initial-value expression on first use.
  VRL_OPERAND attribute_value(EVAL_ATTRIBUTE& attribute);
  /// The same by numbers; an internal check and none for a reference to nothing.
  VRL_OPERAND attribute_value(std::uint32_t object, std::uint32_t attribute);

  /// The value of a node in its result domain.
  VRL_OPERAND evaluate(const VRL_EXPR& node);
  /// The value of node `number`; an internal check and none outside the table.
  VRL_OPERAND evaluate_number(std::uint32_t number);
  /// The value of node `number`, and whether no error was reported meanwhile.
  std::pair<VRL_OPERAND, bool> evaluate_checked(std::uint32_t number);

  bool evaluate_boolean(const VRL_EXPR& node);
  std::int32_t evaluate_integer(const VRL_EXPR& node);
  double evaluate_real(const VRL_EXPR& node);
  std::uint32_t evaluate_symbol(const VRL_EXPR& node);
  bool boolean_of(const VRL_OPERAND& operand) { return value_of(operand, OD_BOOLEAN).boolean(); }
  std::int32_t integer_of(const VRL_OPERAND& operand) { return value_of(operand, OD_INTEGER).integer(); }
  double real_of(const VRL_OPERAND& operand) { return value_of(operand, OD_REAL).real(); }
  std::uint32_t symbol_of(const VRL_OPERAND& operand) { return value_of(operand, OD_SYMBOL).symbol(); }

  /// Number of elements of a list operand (1 for anything that is not a list).
  std::uint32_t list_count(const VRL_OPERAND& operand) const;
  /// Element `index` (1-based) of a list operand; the last one for an index below 1 or
  /// beyond the list.
  VRL_OPERAND choose(const VRL_OPERAND& operand, std::int32_t index) const;

  /// Appends every attribute whose value differs between this state and `other` (only
  /// those with the watch mark when `watched_only`).
  void modified_attributes(std::vector<ATTRIBUTE_KEY>& list, bool watched_only, ATTR_VALUES& other);
  /// Reports each attribute whose value differs from `other`'s (VRL_free_info), or
  /// VRL_no_modified_attr when none does.
  void report_changes(ATTR_VALUES& other);
  /// Solves equation system `number` (1-based) into this state.
  bool solve_system(std::uint32_t number);

  bool changed() const { return changed_; }
  void set_changed(bool changed) { changed_ = changed; }
  std::uint32_t total_length() const { return total_; }
  std::uint32_t own_length() const { return own_length_; }
  std::uint32_t start() const { return start_; }

 protected:
  // Operands of a kind this class does not know.
  virtual bool unknown_boolean_operand(const VRL_OPERAND& operand);
  virtual std::int32_t unknown_integer_operand(const VRL_OPERAND& operand);
  virtual double unknown_real_operand(const VRL_OPERAND& operand);
  virtual std::uint32_t unknown_symbol_operand(const VRL_OPERAND& operand);
  // Operation codes this class does not evaluate (the state's own codes among them).
  virtual bool foreign_boolean(const VRL_EXPR& node);
  virtual std::int32_t foreign_integer(const VRL_EXPR& node);
  virtual double foreign_real(const VRL_EXPR& node);
  virtual std::uint32_t foreign_symbol(const VRL_EXPR& node);

 private:
  /// Area index of a domain in a partition (0 boolean, 1 integer, 2 real, 3 symbol), -1 none.
  static int area_of(int domain);
  /// The value of an operand read in `domain`.
  VRL_OPERAND value_of(const VRL_OPERAND& operand, int domain);
  /// The value of a node whose code this class computes; false for another code.
  bool compute(const VRL_EXPR& node, VRL_OPERAND& value);
  /// A random law's draw over the parameter list `operand`.
  double draw_law(int function, const VRL_OPERAND& operand);
  /// The value stored at an attribute's address, in its domain.
  VRL_OPERAND stored_value(const EVAL_ATTRIBUTE& attribute) const;
  /// The node an operand of kind 3 or 4 designates; null otherwise or outside the table.
  const VRL_EXPR* node_of(const VRL_OPERAND& operand) const;
  /// A value of type T at a byte address; an internal check and 0 outside the vector.
  template <typename T>
  T read_at(std::uint32_t address) const;
  template <typename T>
  void write_at(std::uint32_t address, T value);
  const std::uint8_t* bytes(std::uint32_t address, std::uint32_t size) const;
  std::uint8_t* bytes(std::uint32_t address, std::uint32_t size);
  std::uint8_t* own_data();
  const std::uint8_t* own_data() const;
  const char* text(std::uint32_t handle) const;

  /// Per partition and domain area (boolean, integer, real, symbol): offsets, counts, sizes.
  std::uint32_t offsets_[4][4] = {};
  std::uint32_t counts_[4][4] = {};
  std::uint32_t sizes_[4][4] = {};
  std::uint32_t total_ = 0;       ///< Bytes of the whole vector.
  std::uint32_t own_length_ = 0;  ///< Bytes from the start on.
  std::uint32_t start_ = 0;       ///< Size of the constants partition.
  std::uint32_t partition_sizes_[4] = {};
  /// The model's whole vector, or this state's copy of its constants.
  std::shared_ptr<std::vector<std::uint8_t>> base_;
  std::vector<std::uint8_t> own_;  ///< A copy's own part (the model's is in the base).
  bool owns_base_ = false;         ///< The model's own values: the own part is in the base.
  EVAL_EXPR_TAB* table_ = nullptr;
  EVAL_OBJECTS* objects_ = nullptr;
  EVAL_EQUATIONS* equations_ = nullptr;
  bool changed_ = false;           ///< A marked attribute changed value.
};

#endif
