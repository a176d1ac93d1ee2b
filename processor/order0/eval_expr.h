// eval_expr.h: the value vector of an order-0 state and the evaluator of order-0
// expressions over it.
#ifndef VRLP_ORDER0_EVAL_EXPR_H
#define VRLP_ORDER0_EVAL_EXPR_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "order0/eval_object.h"
#include "order0/persistent_array.h"
#include "order0/vrl_expr.h"
#include "utils/invariant.h"

class EVAL_EQUATIONS;

/// (object number, attribute number) of an attribute.
using ATTRIBUTE_KEY = std::pair<std::uint32_t, std::uint32_t>;

/// The 32-bit words of a value vector, shared by the vectors copied from one another; 14 a
/// page, so that a page with its count of references (60 bytes) fills a block of mimalloc's
/// 64-byte size class (vrlp's heap in a normal build); glibc's allocator gives it a chunk of 80.
using VALUE_WORDS = PERSISTENT_ARRAY<std::uint32_t, 14>;

/// The values of every attribute of a model in one byte vector of four partitions
/// (constants, mutable, reinitialised, plain), each holding reals, packed booleans,
/// integers and symbols in that order. A copy shares the whole vector with the original and
/// the two share, page by page, what neither changes: no write through one vector is seen
/// through another, and a copy costs what it later changes. Evaluation reads operands by kind,
/// initialises attributes on first use and reports its errors through the order-0 reporter,
/// the faulty operation giving a stated value.
class ATTR_VALUES {
 public:
  ATTR_VALUES() = default;
  /// Shares `other`'s whole vector, page by page (see the class).
  ATTR_VALUES(const ATTR_VALUES& other) { copy_values(other); }
  ATTR_VALUES& operator=(const ATTR_VALUES& other) {
    if (this != &other) copy_values(other);
    return *this;
  }
  virtual ~ATTR_VALUES() = default;

  /// Takes `other`'s layout, model, equations and values.
  void copy_values(const ATTR_VALUES& other);
  /// Takes `other`'s values (keeping this one's model) when both have the same layout, else
  /// `copy_values`.
  void assign(const ATTR_VALUES& other);
  /// Counts the attributes of `objects` per partition and domain, places them, allocates a
  /// zeroed vector and gives every attribute its value address. False (nothing laid out)
  /// when the vector would not be addressable in 32 bits.
  bool layout(EVAL_EXPR_TAB* table, EVAL_OBJECTS* objects, EVAL_EQUATIONS* equations);
  /// Whether the own parts hold the same bytes (constants are not compared).
  bool equals(const ATTR_VALUES& other) const;
  /// Whether the whole vectors, constants included, hold the same bytes.
  bool same_vector(const ATTR_VALUES& other) const;
  /// Copies the reinitialised partition of `other` into this state.
  void reset_reinitialised(const ATTR_VALUES& other);
  /// Evaluates with `table` from now on; the previous table.
  EVAL_EXPR_TAB* set_model(EVAL_EXPR_TAB* table);
  EVAL_EXPR_TAB* table() const { return table_; }
  EVAL_OBJECTS* objects() const { return objects_; }

  // Typed access by value address. An address outside the vector is an internal check
  // (reads give 0).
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
  /// The vector's words (byte address / 4).
  const VALUE_WORDS& words() const {
    if (flat_ != nullptr) fold();
    return words_;
  }
  /// The same, to write; `set_words` takes another vector's words, of the same layout.
  VALUE_WORDS& words_to_write() {
    end_flat();
    return words_;
  }
  void set_words(const VALUE_WORDS& words) {
    end_flat();
    if (VRL_INVARIANT(words.size() == words_.size(), "eval_expr", "words_of_same_layout")) words_ = words;
  }
  /// Flat: reads and writes go to a plain copy of the words, which `words` and `end_flat`
  /// take back into the shared pages, only those written since. For many reads and writes
  /// in a row.
  void begin_flat();
  void end_flat();
  /// In flat mode: takes the words written since back into the shared pages as `words` does,
  /// calling `visit(first, written, before, count)` for each page, in order, before it is
  /// written back (the words written and those it held). False outside flat mode.
  template <class F>
  bool take_flat(F visit);
  /// Byte offset and size of partition `p` (0 constants, 1 mutable, 2 reinitialised, 3 plain).
  std::uint32_t partition_offset(int p) const;
  std::uint32_t partition_size(int p) const { return partition_sizes_[p]; }
  /// Byte offset of the area of `domain` in partition `p`, its count of values and its size.
  std::uint32_t area_offset(int p, int domain) const { return area_of(domain) < 0 ? 0 : offsets_[p][area_of(domain)]; }
  std::uint32_t area_count(int p, int domain) const { return area_of(domain) < 0 ? 0 : counts_[p][area_of(domain)]; }
  std::uint32_t area_size(int p, int domain) const { return area_of(domain) < 0 ? 0 : sizes_[p][area_of(domain)]; }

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
  /// Whether `size` bytes from `address` lie within the vector.
  bool inside(std::uint32_t address, std::uint32_t size) const {
    return std::uint64_t{address} + size <= total_;
  }
  const char* text(std::uint32_t handle) const;

  /// Per partition and domain area (boolean, integer, real, symbol): offsets, counts, sizes.
  std::uint32_t offsets_[4][4] = {};
  std::uint32_t counts_[4][4] = {};
  std::uint32_t sizes_[4][4] = {};
  std::uint32_t total_ = 0;       ///< Bytes of the whole vector.
  std::uint32_t own_length_ = 0;  ///< Bytes from the start on.
  std::uint32_t start_ = 0;       ///< Size of the constants partition.
  std::uint32_t partition_sizes_[4] = {};
  /// Takes the flat words written since back into the shared pages.
  void fold() const;

  mutable VALUE_WORDS words_;      ///< The whole vector, shared with the vectors copied from it.
  /// In flat mode: every word, noting the pages written since the last fold.
  mutable std::unique_ptr<VALUE_WORDS::FLAT> flat_;
  static std::unique_ptr<VALUE_WORDS::FLAT> spare_flat_;  ///< The last flat copy ended, kept for the next.
  EVAL_EXPR_TAB* table_ = nullptr;
  EVAL_OBJECTS* objects_ = nullptr;
  EVAL_EQUATIONS* equations_ = nullptr;
  bool changed_ = false;           ///< A marked attribute changed value.
};

template <class F>
bool ATTR_VALUES::take_flat(F visit) {
  if (flat_ == nullptr) return false;
  flat_->give_back(words_, visit);
  return true;
}

#endif
