// eval_expr.cpp: layout of the value vector, typed access, initialisation on first use and
// the evaluation of every operation code.
#include "order0/eval_expr.h"

#include <cstring>
#include <sstream>
#include <string>

#include "order0/eval_system.h"
#include "order0/kiss_rng.h"
#include "order0/order0_arithmetic.h"
#include "order0/order0_globals.h"
#include "order0/random_laws.h"
#include "utils/error_manager.h"
#include "utils/symbol_pool.h"

namespace {

// These values index the second dimension of the offset, count and size tables. They do not give
// the order in memory, where reals come before booleans.
enum AREA { AREA_BOOLEAN = 0, AREA_INTEGER = 1, AREA_REAL = 2, AREA_SYMBOL = 3 };

void check(unsigned line, const char* name) { internal_check("eval_expr", line, name); }

// list_count and choose go down through both operands of a node with such a code; an operand that
// leads to no such node counts as one element.
bool is_list_code(int code) {
  return code == OC_BOOLEAN_LIST || code == OC_INTEGER_LIST || code == OC_REAL_LIST || code == OC_SYMBOL_LIST ||
         code == 100;
}

/// The zero value of a domain.
VRL_OPERAND zero_value() { return VRL_OPERAND{OK_CONSTANT, 0, 0}; }

/// Largest vector whose boolean addresses (byte offset × 32 + bit) fit in 32 bits.
constexpr std::uint64_t MAX_VECTOR_BYTES = std::uint64_t{1} << 27;

}  // namespace

// -1 marks a domain without storage: layout gives its attributes no address, and the typed
// accesses report it instead of indexing a table.
int ATTR_VALUES::area_of(int domain) {
  switch (domain) {
    case OD_BOOLEAN: return AREA_BOOLEAN;
    case OD_INTEGER: return AREA_INTEGER;
    case OD_REAL: return AREA_REAL;
    case OD_SYMBOL: return AREA_SYMBOL;
    default: return -1;
  }
}

// The table, objects and equations are shared by pointer, not duplicated, so both vectors then
// work on the same attribute records and their initialisation states.
void ATTR_VALUES::copy_values(const ATTR_VALUES& other) {
  std::memcpy(offsets_, other.offsets_, sizeof offsets_);
  std::memcpy(counts_, other.counts_, sizeof counts_);
  std::memcpy(sizes_, other.sizes_, sizeof sizes_);
  std::memcpy(partition_sizes_, other.partition_sizes_, sizeof partition_sizes_);
  total_ = other.total_;
  own_length_ = other.own_length_;
  start_ = other.start_;
  table_ = other.table_;
  objects_ = other.objects_;
  equations_ = other.equations_;
  changed_ = other.changed_;
  // The flat buffer is dropped without being folded back, because the words it would update are
  // replaced next.
  flat_.reset();
  words_ = other.words();
}

void ATTR_VALUES::assign(const ATTR_VALUES& other) {
  // Equal total and start are taken to mean the same layout, so only the words are copied. The
  // offsets, the model pointers and changed_ keep this vector's values, which means callers must
  // pair vectors of one model here.
  if (total_ == other.total_ && start_ == other.start_ && !words_.empty()) {
    flat_.reset();
    words_ = other.words();
    return;
  }
  copy_values(other);
}

// Works in two passes: the first counts the attributes per partition and area to place the areas,
// the second gives each attribute its address. A null `objects` gives an empty layout and still
// succeeds.
bool ATTR_VALUES::layout(EVAL_EXPR_TAB* table, EVAL_OBJECTS* objects, EVAL_EQUATIONS* equations) {
  table_ = table;
  objects_ = objects;
  equations_ = equations;
  std::uint64_t counts[4][4] = {};
  if (objects != nullptr)
    for (const EVAL_OBJECT& object : objects->objects)
      for (const EVAL_ATTRIBUTE& attribute : object.attributes)
        if (area_of(attribute.domain) >= 0) ++counts[attribute.partition()][area_of(attribute.domain)];
  // Reals, then booleans in 32-bit words, integers and symbols.
  std::uint64_t offsets[4][4] = {}, sizes[4][4] = {}, partition_sizes[4] = {};
  // Sizes are summed in 64 bits so that the limit is tested before anything is narrowed to 32.
  std::uint64_t at = 0;
  for (int p = 0; p < 4; ++p) {
    const std::uint64_t partition_start = at;
    sizes[p][AREA_REAL] = 8 * counts[p][AREA_REAL];
    // Rounds up to whole words: 33 booleans take (33 + 31) / 32 = 2 words, or 8 bytes, and 0
    // booleans take none.
    sizes[p][AREA_BOOLEAN] = 4 * ((counts[p][AREA_BOOLEAN] + 31) / 32);
    sizes[p][AREA_INTEGER] = 4 * counts[p][AREA_INTEGER];
    sizes[p][AREA_SYMBOL] = 4 * counts[p][AREA_SYMBOL];
    // Partitions follow each other without padding, so reals may lie off an 8-byte boundary: after
    // a partition of one real and three integers (8 + 12 bytes), the next one starts at 20. Hence
    // the copies by memcpy in read_at and write_at.
    for (const int area : {AREA_REAL, AREA_BOOLEAN, AREA_INTEGER, AREA_SYMBOL}) {
      offsets[p][area] = at;
      at += sizes[p][area];
    }
    partition_sizes[p] = at - partition_start;
  }
  if (at >= MAX_VECTOR_BYTES) {
    *this = ATTR_VALUES();
    // The vector is left empty, with its model pointers cleared too, and no attribute address has
    // been changed yet.
    return false;
  }
  for (int p = 0; p < 4; ++p) {
    partition_sizes_[p] = static_cast<std::uint32_t>(partition_sizes[p]);
    for (int area = 0; area < 4; ++area) {
      offsets_[p][area] = static_cast<std::uint32_t>(offsets[p][area]);
      counts_[p][area] = static_cast<std::uint32_t>(counts[p][area]);
      sizes_[p][area] = static_cast<std::uint32_t>(sizes[p][area]);
    }
  }
  total_ = static_cast<std::uint32_t>(at);
  // Partition 0 comes first and is left out of the vector's own part, so equals() compares
  // partitions 1 to 3 only.
  start_ = partition_sizes_[0];
  own_length_ = total_ - start_;
  // All values start as zero or false. The attributes' initialisation states are not touched here.
  words_ = VALUE_WORDS(total_ / 4, [](std::size_t) { return std::uint32_t{0}; });
  changed_ = false;
  std::uint32_t next[4][4] = {};
  if (objects != nullptr)
    for (EVAL_OBJECT& object : objects->objects)
      for (EVAL_ATTRIBUTE& attribute : object.attributes) {
        const int area = area_of(attribute.domain);
        if (area < 0) continue;
        const int p = attribute.partition();
        // n is the attribute's rank in its area, following the order of objects and of attributes
        // within them, so the same model gives the same addresses again.
        const std::uint32_t n = next[p][area]++;
        switch (area) {
          // A boolean address counts bits: with the area at byte 16, boolean 37 lies in the word
          // at 16 + 4 = 20, bit 5, so its address is 20 * 32 + 5 = 645.
          case AREA_BOOLEAN: attribute.address = (offsets_[p][area] + (n / 32) * 4) * 32 + n % 32; break;
          case AREA_REAL: attribute.address = offsets_[p][area] + 8 * n; break;
          default: attribute.address = offsets_[p][area] + 4 * n; break;
        }
      }
  return true;
}

namespace {

/// Whether the words from `from` to `to` (excluded) are the same in both vectors.
bool same_words(const VALUE_WORDS& one, const VALUE_WORDS& other, std::size_t from, std::size_t to) {
  bool same = true;
  one.for_each_difference(other, from, to,
                          [&](std::size_t, const std::uint32_t* mine, const std::uint32_t* theirs, std::size_t count) {
                            // A run handed to the callback may still hold equal words, so its
                            // content is compared. The callback cannot stop the walk, but it skips
                            // the comparison once a difference is known.
                            if (same && std::memcmp(mine, theirs, count * sizeof(std::uint32_t)) != 0) same = false;
                          });
  return same;
}

}  // namespace

bool ATTR_VALUES::equals(const ATTR_VALUES& other) const {
  if (own_length_ != other.own_length_) return false;
  // Two vectors without a part of their own are equal whatever their partition 0 holds.
  if (own_length_ == 0) return true;
  if (total_ != other.total_ || words_.size() != other.words_.size()) return false;
  // The comparison is on bits, not on typed values: reals 0.0 and -0.0 count as different, and two
  // NaNs with the same bits as equal.
  return same_words(words(), other.words(), start_ / 4, total_ / 4);
}

// Unlike equals(), this takes partition 0 into account as well.
bool ATTR_VALUES::same_vector(const ATTR_VALUES& other) const {
  return total_ == other.total_ && words_.size() == other.words_.size() &&
         same_words(words(), other.words(), 0, total_ / 4);
}

// p may go from 0 to 4, where 4 gives the total length; a larger value would read past the table.
std::uint32_t ATTR_VALUES::partition_offset(int p) const {
  std::uint32_t offset = 0;
  for (int k = 0; k < p; ++k) offset += partition_sizes_[k];
  return offset;
}

void ATTR_VALUES::reset_reinitialised(const ATTR_VALUES& other) {
  // Pending flat writes must reach words_ first, since the comparison and the updates below work
  // on words_ directly.
  end_flat();
  // This is the span of partition 2: with partition sizes 8, 12 and 16 it starts at byte 20 and
  // covers words 5 to 8.
  const std::uint32_t from = start_ + partition_sizes_[1], size = partition_sizes_[2];
  if (size == 0) return;
  if (!inside(from, size) || !other.inside(from, size) || words_.size() != other.words_.size()) {
    check(__LINE__, "different_layouts");
    return;
  }
  // Only the words that differ are copied.
  std::vector<std::pair<std::size_t, std::uint32_t>> copies;
  // Differences are gathered first and written afterwards, so words_ does not change while it is
  // being walked.
  words_.for_each_difference(other.words_, from / 4, (from + size) / 4,
                             [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                 std::size_t count) {
                               for (std::size_t k = 0; k < count; ++k)
                                 if (mine[k] != theirs[k]) copies.emplace_back(first + k, theirs[k]);
                             });
  for (const auto& [index, word] : copies) words_.set(index, word);
}

// Only the expression table changes; values and addresses stay. The previous table is returned so
// that the caller can put it back.
EVAL_EXPR_TAB* ATTR_VALUES::set_model(EVAL_EXPR_TAB* table) {
  EVAL_EXPR_TAB* previous = table_;
  table_ = table;
  return previous;
}

// Takes the value from the flat buffer when one is open, as words_ may then be out of date, and
// otherwise from words_. An address outside the vector is reported and gives zero.
template <typename T>
T ATTR_VALUES::read_at(std::uint32_t address) const {
  if (!inside(address, sizeof(T)) || words_.empty()) {
    check(__LINE__, "address_outside_values");
    return T{};
  }
  T value;
  if (flat_ != nullptr) {
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(flat_->data()) + address, sizeof(T));
    return value;
  }
  // Three words are enough for the worst case: 8 bytes at offset 3 need (3 + 8 + 3) / 4 = 3. A
  // real at address 20 needs words 5 and 6 only.
  std::uint32_t parts[3];
  const std::uint32_t first = address / 4, offset = address % 4;
  const std::uint32_t words = (offset + sizeof(T) + 3) / 4;
  for (std::uint32_t k = 0; k < words; ++k) parts[k] = words_[first + k];
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(parts) + offset, sizeof(T));
  return value;
}

// Reads the words around the value, replaces its bytes and stores the words back, so neighbouring
// bytes in the same words are kept.
template <typename T>
void ATTR_VALUES::write_at(std::uint32_t address, T value) {
  if (!inside(address, sizeof(T)) || words_.empty()) return check(__LINE__, "address_outside_values");
  std::uint32_t parts[3];
  const std::uint32_t first = address / 4, offset = address % 4;
  const std::uint32_t words = (offset + sizeof(T) + 3) / 4;
  if (flat_ != nullptr) {
    VALUE_WORDS::FLAT& flat = *flat_;
    for (std::uint32_t k = 0; k < words; ++k) parts[k] = flat[first + k];
    std::memcpy(reinterpret_cast<unsigned char*>(parts) + offset, &value, sizeof(T));
    for (std::uint32_t k = 0; k < words; ++k) flat.set(first + k, parts[k]);
    // words_ is not updated here; the change reaches it when the flat buffer is folded back.
    return;
  }
  for (std::uint32_t k = 0; k < words; ++k) parts[k] = words_[first + k];
  std::memcpy(reinterpret_cast<unsigned char*>(parts) + offset, &value, sizeof(T));
  for (std::uint32_t k = 0; k < words; ++k) words_.set(first + k, parts[k]);
}

// One spare buffer serves the whole class: end_flat leaves its buffer here and the next begin_flat
// takes it. When two vectors are flat at once, the second allocates its own, and the last one to
// close replaces the spare.
std::unique_ptr<VALUE_WORDS::FLAT> ATTR_VALUES::spare_flat_;

// Does nothing when the vector is already flat or empty, so repeated calls do not nest and a
// single end_flat closes them.
void ATTR_VALUES::begin_flat() {
  if (flat_ != nullptr || words_.empty()) return;
  flat_ = spare_flat_ != nullptr ? std::move(spare_flat_) : std::make_unique<VALUE_WORDS::FLAT>();
  flat_->take(words_);
}

// Needs an open flat buffer, which it does not test for.
void ATTR_VALUES::fold() const { flat_->give_back(words_); }

void ATTR_VALUES::end_flat() {
  if (flat_ == nullptr) return;
  // Folding must come before the buffer is given away, or the values written since begin_flat
  // would be lost.
  fold();
  spare_flat_ = std::move(flat_);
}

bool ATTR_VALUES::boolean_at(std::uint32_t address) const {
  // Undoes the bit addressing of layout: address 645 reads the word at byte 20 and tests bit 5.
  return (read_at<std::uint32_t>(address / 32) >> (address % 32)) & 1u;
}

void ATTR_VALUES::set_boolean_at(std::uint32_t address, bool value) {
  // Tested here so that a bad address is reported once, not by both the read and the write below.
  if (!inside(address / 32, 4)) return check(__LINE__, "address_outside_values");
  const std::uint32_t mask = 1u << (address % 32);
  const std::uint32_t bits = read_at<std::uint32_t>(address / 32);
  write_at(address / 32, value ? bits | mask : bits & ~mask);
}

// Integer, real and symbol addresses are byte offsets, unlike boolean ones, so an address means
// nothing without the domain of its attribute.
std::int32_t ATTR_VALUES::integer_at(std::uint32_t address) const { return read_at<std::int32_t>(address); }
void ATTR_VALUES::set_integer_at(std::uint32_t address, std::int32_t value) { write_at(address, value); }
double ATTR_VALUES::real_at(std::uint32_t address) const { return read_at<double>(address); }
void ATTR_VALUES::set_real_at(std::uint32_t address, double value) { write_at(address, value); }
std::uint32_t ATTR_VALUES::symbol_at(std::uint32_t address) const { return read_at<std::uint32_t>(address); }
void ATTR_VALUES::set_symbol_at(std::uint32_t address, std::uint32_t value) { write_at(address, value); }

// Reads what the vector holds whatever the initialisation state; attribute_value is the access
// that computes an initial value first.
VRL_OPERAND ATTR_VALUES::stored_value(const EVAL_ATTRIBUTE& attribute) const {
  switch (area_of(attribute.domain)) {
    case AREA_BOOLEAN: return VRL_OPERAND::boolean_constant(boolean_at(attribute.address));
    case AREA_INTEGER: return VRL_OPERAND::integer_constant(integer_at(attribute.address));
    case AREA_REAL: return VRL_OPERAND::real_constant(real_at(attribute.address));
    case AREA_SYMBOL: return VRL_OPERAND::symbol_constant(symbol_at(attribute.address));
    default:
      check(__LINE__, "incorrect_domain");
      return zero_value();
  }
}

void ATTR_VALUES::set_value(EVAL_ATTRIBUTE& attribute, const VRL_OPERAND& value) {
  const int area = area_of(attribute.domain);
  if (area < 0) {
    check(__LINE__, "incorrect_domain");
    // Marked as initialised even though nothing is stored, so later reads do not evaluate the
    // initial expression again.
    attribute.init_state = AI_INITIALISED;
    return;
  }
  // The comparison must come before the write, while the old value is still there. changed_ stays
  // true once set, so further comparisons are skipped; layout() clears it.
  if (attribute.change_mark && !changed_) changed_ = values_differ(stored_value(attribute), value, attribute.domain);
  switch (area) {
    case AREA_BOOLEAN: set_boolean_at(attribute.address, value.boolean()); break;
    case AREA_INTEGER: set_integer_at(attribute.address, value.integer()); break;
    case AREA_REAL: set_real_at(attribute.address, value.real()); break;
    default: set_symbol_at(attribute.address, value.symbol()); break;
  }
  // An assignment made before the first read also ends here, so the initial expression is then not
  // evaluated at all.
  if (attribute.init_state != AI_INITIALISED) attribute.init_state = AI_INITIALISED;
}

// The attribute's one address is used in both vectors, so they must share a layout. Neither the
// initialisation state nor changed_ is updated.
void ATTR_VALUES::copy_value_from(const EVAL_ATTRIBUTE& attribute, const ATTR_VALUES& other) {
  switch (area_of(attribute.domain)) {
    case AREA_BOOLEAN: set_boolean_at(attribute.address, other.boolean_at(attribute.address)); break;
    case AREA_INTEGER: set_integer_at(attribute.address, other.integer_at(attribute.address)); break;
    case AREA_REAL: set_real_at(attribute.address, other.real_at(attribute.address)); break;
    case AREA_SYMBOL: set_symbol_at(attribute.address, other.symbol_at(attribute.address)); break;
    default: check(__LINE__, "faulty_domain"); break;
  }
}

const char* ATTR_VALUES::text(std::uint32_t handle) const {
  const SYMBOL_POOL* pool = table_ != nullptr ? table_->pool() : nullptr;
  return pool != nullptr ? pool->text_or_empty(handle) : "";
}

// Computes the initial value on first use. The state goes from not initialised to initialising,
// then to initialised or failed, and each path ends by returning what the vector holds.
VRL_OPERAND ATTR_VALUES::attribute_value(EVAL_ATTRIBUTE& attribute) {
  switch (attribute.init_state) {
    case AI_INITIALISED:
      return stored_value(attribute);
    // Reached when an initial expression needs its own attribute, directly or through others: if A
    // starts as B + 1 and B as A, reading A evaluates B, which reads A again and gets its stored
    // value.
    case AI_INITIALISING:
      order0_reporter().report("VRL_init_loop", text(attribute.name));
      return stored_value(attribute);
    case AI_NOT_INITIALISED: {
      // The state is left as it is, so each further read is reported again until something assigns
      // the attribute.
      if (attribute.initial_value == 0) {
        order0_reporter().report("VRL_attr_used_before_init", text(attribute.name));
        return stored_value(attribute);
      }
      // Must be set before evaluating: without it an expression that refers back to its attribute
      // would recurse without end.
      attribute.init_state = AI_INITIALISING;
      const auto [value, ok] = evaluate_checked(attribute.initial_value);
      if (!ok) {
        // The failed state stops later reads from evaluating the expression and reporting its
        // errors again.
        attribute.init_state = AI_FAILED;
        return stored_value(attribute);
      }
      set_value(attribute, value);
      return stored_value(attribute);
    }
    default:  // failed before: no value, no report
      return stored_value(attribute);
  }
}

VRL_OPERAND ATTR_VALUES::attribute_value(std::uint32_t object, std::uint32_t attribute) {
  EVAL_ATTRIBUTE* a = objects_ != nullptr ? objects_->attribute(object, attribute) : nullptr;
  if (a == nullptr) {
    check(__LINE__, "attribute_not_found");
    return VRL_OPERAND::none();
  }
  return attribute_value(*a);
}

// Null means the operand is not a node or its number is not in the table; the list walks then
// treat it as a single element.
const VRL_EXPR* ATTR_VALUES::node_of(const VRL_OPERAND& operand) const {
  if (operand.kind != OK_SUB_EXPRESSION && operand.kind != OK_RESOLVED_NODE) return nullptr;
  if (table_ == nullptr || !table_->contains(operand.word1)) return nullptr;
  return &table_->node(operand.word1);
}

// `domain` only matters for resolved operands and the fallback. Constants, attributes and
// sub-expressions come back in their own domain.
VRL_OPERAND ATTR_VALUES::value_of(const VRL_OPERAND& operand, int domain) {
  switch (operand.kind) {
    case OK_CONSTANT:
      return operand;
    case OK_ATTRIBUTE:
      return attribute_value(operand.word1, operand.word2);
    case OK_SUB_EXPRESSION:
      return evaluate_number(operand.word1);
    case OK_RESOLVED_NODE:
      if (const VRL_EXPR* node = node_of(operand)) {
        switch (domain) {
          case OD_BOOLEAN: return VRL_OPERAND::boolean_constant(evaluate_boolean(*node));
          case OD_INTEGER: return VRL_OPERAND::integer_constant(evaluate_integer(*node));
          case OD_REAL: return VRL_OPERAND::real_constant(evaluate_real(*node));
          default: return VRL_OPERAND::symbol_constant(evaluate_symbol(*node));
        }
      }
      // A resolved node that is not in the table ends in the same fallback as an unknown kind.
      break;
    // word1 is here an address in the vector, read directly: no initial value is computed on this
    // path, so the attribute must have its value already.
    case OK_RESOLVED_ATTRIBUTE:
      switch (domain) {
        case OD_BOOLEAN: return VRL_OPERAND::boolean_constant(boolean_at(operand.word1));
        case OD_INTEGER: return VRL_OPERAND::integer_constant(integer_at(operand.word1));
        case OD_REAL: return VRL_OPERAND::real_constant(real_at(operand.word1));
        default: return VRL_OPERAND::symbol_constant(symbol_at(operand.word1));
      }
    default:
      break;
  }
  // The fallback reports the operand and still gives a constant of the expected domain.
  switch (domain) {
    case OD_BOOLEAN: return VRL_OPERAND::boolean_constant(unknown_boolean_operand(operand));
    case OD_INTEGER: return VRL_OPERAND::integer_constant(unknown_integer_operand(operand));
    case OD_REAL: return VRL_OPERAND::real_constant(unknown_real_operand(operand));
    default: return VRL_OPERAND::symbol_constant(unknown_symbol_operand(operand));
  }
}

VRL_OPERAND ATTR_VALUES::evaluate(const VRL_EXPR& node) {
  switch (node.result_domain()) {
    case OD_BOOLEAN: return VRL_OPERAND::boolean_constant(evaluate_boolean(node));
    case OD_INTEGER: return VRL_OPERAND::integer_constant(evaluate_integer(node));
    case OD_REAL: return VRL_OPERAND::real_constant(evaluate_real(node));
    // After the report the node goes through the symbol path, where its domain does not match
    // either, so the result comes from foreign_symbol.
    case OD_NONE: check(__LINE__, "incorrect_domain"); [[fallthrough]];
    default: return VRL_OPERAND::symbol_constant(evaluate_symbol(node));
  }
}

VRL_OPERAND ATTR_VALUES::evaluate_number(std::uint32_t number) {
  if (table_ == nullptr || !table_->contains(number)) {
    check(__LINE__, "node_not_found");
    return VRL_OPERAND::none();
  }
  return evaluate(table_->node(number));
}

// Success means that the error count did not move, so an error met while initialising an attribute
// the expression reads counts as well. The value is returned in both cases.
std::pair<VRL_OPERAND, bool> ATTR_VALUES::evaluate_checked(std::uint32_t number) {
  const std::uint32_t errors = order0_reporter().error_count();
  VRL_OPERAND value = evaluate_number(number);
  return {value, order0_reporter().error_count() == errors};
}

bool ATTR_VALUES::evaluate_boolean(const VRL_EXPR& node) {
  VRL_OPERAND value;
  // The domain is tested first, so a node of another domain is refused before any operand is
  // evaluated and no random number is drawn for it.
  if (node.result_domain() == OD_BOOLEAN && compute(node, value)) return value.boolean();
  return foreign_boolean(node);
}

std::int32_t ATTR_VALUES::evaluate_integer(const VRL_EXPR& node) {
  VRL_OPERAND value;
  if (node.result_domain() == OD_INTEGER && compute(node, value)) return value.integer();
  return foreign_integer(node);
}

double ATTR_VALUES::evaluate_real(const VRL_EXPR& node) {
  VRL_OPERAND value;
  if (node.result_domain() == OD_REAL && compute(node, value)) return value.real();
  return foreign_real(node);
}

std::uint32_t ATTR_VALUES::evaluate_symbol(const VRL_EXPR& node) {
  VRL_OPERAND value;
  if (node.result_domain() == OD_SYMBOL && compute(node, value)) return value.symbol();
  return foreign_symbol(node);
}

// False means that the code is not handled here, and the evaluate_ methods then turn to their
// foreign_ fallback. An operation that only reports a message still returns true.
bool ATTR_VALUES::compute(const VRL_EXPR& node, VRL_OPERAND& value) {
  const int code = node.code;
  switch (code) {
    case OC_BOOLEAN_OPERAND:
    case OC_INTEGER_OPERAND:
    case OC_REAL_OPERAND:
    case OC_SYMBOL_OPERAND:
      value = value_of(node.first, node.result_domain());
      return true;
    case 5:  // AND: the second operand only when the first holds
      // A skipped operand also has no side effects: it initialises no attribute and draws no
      // random number, so evaluating both sides would change the results.
      value = VRL_OPERAND::boolean_constant(boolean_of(node.first) && boolean_of(node.second));
      return true;
    case 6:  // OR: the second operand only when the first fails
      value = VRL_OPERAND::boolean_constant(boolean_of(node.first) || boolean_of(node.second));
      return true;
    case OC_BOOLEAN_CHOICE:
    case OC_INTEGER_CHOICE:
    case OC_REAL_CHOICE:
    case OC_SYMBOL_CHOICE: {
      const std::int32_t index = integer_of(node.first);
      // Only the chosen element is evaluated; the others are passed over as operands.
      value = value_of(choose(node.second, index), node.result_domain());
      return true;
    }
    case OC_RAND:
      value = VRL_OPERAND::real_constant(random_generator().uniform());
      return true;
    default:
      break;
  }
  if (code >= OC_FIRST_RANDOM_LAW && code <= OC_LAST_TYPED) {
    // Laws are numbered from 1, so the code OC_FIRST_RANDOM_LAW gives function 1.
    value = VRL_OPERAND::real_constant(draw_law(code - (OC_FIRST_RANDOM_LAW - 1), node.first));
    return true;
  }
  if (code < 0 || code > OC_SYMBOL_LIST || code == OC_BOOLEAN_LIST || code == OC_REAL_LIST) return false;
  const int domain = node.operand_domain();
  // The first operand is evaluated before the second, which matters when both draw random numbers.
  // The second is left alone for a unary operation.
  const VRL_OPERAND a = value_of(node.first, domain);
  const VRL_OPERAND b = node.arity() >= 2 ? value_of(node.second, domain) : VRL_OPERAND::none();
  const char* message = nullptr;
  if (!compute_order0_operation(code, a, b, value, message)) return false;
  if (message != nullptr) order0_reporter().report(message);
  return true;
}

double ATTR_VALUES::draw_law(int function, const VRL_OPERAND& operand) {
  // The operand is a list with one element per parameter, or a single expression for a law with
  // one parameter. All parameters are evaluated, in list order, before the draw.
  const std::uint32_t count = list_count(operand);
  std::vector<double> parameters(count);
  for (std::uint32_t i = 0; i < count; ++i)
    parameters[i] = real_of(choose(operand, static_cast<std::int32_t>(i + 1)));
  double result = 0.0;
  if (const char* message = law_draw(function, parameters.data(), count, false, result)) {
    order0_reporter().report(message);
    return 0.0;
  }
  return result;
}

// Counts the leaves of nested list nodes: a list of A and a list of B and C gives 3, and an
// operand that is no list gives 1.
std::uint32_t ATTR_VALUES::list_count(const VRL_OPERAND& operand) const {
  std::uint32_t count = 0;
  // An explicit stack replaces recursion, so a long chain of list nodes does not deepen the call
  // stack.
  std::vector<const VRL_OPERAND*> pending{&operand};
  while (!pending.empty()) {
    const VRL_OPERAND* next = pending.back();
    pending.pop_back();
    const VRL_EXPR* node = node_of(*next);
    if (node != nullptr && is_list_code(node->code)) {
      pending.push_back(&node->second);
      pending.push_back(&node->first);
    } else {
      ++count;
    }
  }
  return count;
}

// Returns the operand itself, unevaluated, counting from 1. In a list of A, B and C, index 2 gives
// B; an index of 0, below 0 or above 3 runs through to the end and gives C.
VRL_OPERAND ATTR_VALUES::choose(const VRL_OPERAND& operand, std::int32_t index) const {
  const VRL_OPERAND* leaf = nullptr;
  // Held in 64 bits so that counting down from the smallest 32-bit index cannot overflow.
  std::int64_t remaining = index;
  std::vector<const VRL_OPERAND*> pending{&operand};
  while (!pending.empty()) {
    const VRL_OPERAND* next = pending.back();
    pending.pop_back();
    const VRL_EXPR* node = node_of(*next);
    if (node != nullptr && is_list_code(node->code)) {
      // The second operand is pushed first so that the first is popped first, which keeps the
      // elements in left-to-right order.
      pending.push_back(&node->second);
      pending.push_back(&node->first);
      continue;
    }
    leaf = next;
    if (--remaining == 0) break;
  }
  if (leaf == nullptr || leaf->kind < OK_CONSTANT || leaf->kind > OK_RESOLVED_ATTRIBUTE) {
    check(__LINE__, "nature_cannot_be_solved");
    return VRL_OPERAND::none();
  }
  return *leaf;
}

void ATTR_VALUES::modified_attributes(std::vector<ATTRIBUTE_KEY>& list, bool watched_only, ATTR_VALUES& other) {
  if (objects_ == nullptr) return;
  for (std::uint32_t o = 1; o <= objects_->count(); ++o) {
    EVAL_OBJECT& object = *objects_->object(o);
    for (std::uint32_t a = 1; a <= object.attributes.size(); ++a) {
      EVAL_ATTRIBUTE& attribute = object.attributes[a - 1];
      if (watched_only && !attribute.watch) continue;
      // This read may initialise the attribute. The state belongs to the attribute, not to the
      // vector, so the read from `other` then finds it settled and takes the stored value.
      const VRL_OPERAND mine = attribute_value(attribute);
      const VRL_OPERAND theirs = other.attribute_value(attribute);
      // Keys are pairs of numbers counted from 1, as objects_->attribute expects. They are
      // appended, so the caller must pass an empty list to get these changes alone.
      if (values_differ(mine, theirs, attribute.domain)) list.push_back({o, a});
    }
  }
}

// `other` is the earlier state and this vector the later one: each line prints the value in
// `other`, an arrow, then the value here.
void ATTR_VALUES::report_changes(ATTR_VALUES& other) {
  std::vector<ATTRIBUTE_KEY> changes;
  modified_attributes(changes, false, other);
  const SYMBOL_POOL* pool = table_ != nullptr ? table_->pool() : nullptr;
  for (const ATTRIBUTE_KEY& key : changes) {
    // objects_ needs no test: without objects the list of changes is empty and the loop is not
    // entered.
    EVAL_ATTRIBUTE& attribute = *objects_->attribute(key.first, key.second);
    std::ostringstream line;
    line << '\t' << text(attribute.name) << '(' << text(objects_->object(key.first)->name) << ")\t";
    print_constant(line, other.attribute_value(attribute), attribute.domain, pool);
    line << " -> ";
    print_constant(line, attribute_value(attribute), attribute.domain, pool);
    order0_reporter().report_plain("VRL_free_info", line.str().c_str());
  }
  if (changes.empty()) order0_reporter().report_plain("VRL_no_modified_attr");
}

// The system gets this vector itself to work on, so solving acts on these values and not on a
// copy. False stands for both an unknown system and a solve that failed.
bool ATTR_VALUES::solve_system(std::uint32_t number) {
  EVAL_SYSTEM* system = equations_ != nullptr ? equations_->system(number) : nullptr;
  if (system == nullptr) {
    check(__LINE__, "system_not_found");
    return false;
  }
  return system->solve(*this, *equations_);
}

// This and the next three end value_of when an operand cannot be read: they report it and give the
// zero of their domain, so evaluation can go on.
bool ATTR_VALUES::unknown_boolean_operand(const VRL_OPERAND&) {
  check(__LINE__, "unknown_nature");
  return false;
}

std::int32_t ATTR_VALUES::unknown_integer_operand(const VRL_OPERAND&) {
  check(__LINE__, "unknown_nature");
  return 0;
}

double ATTR_VALUES::unknown_real_operand(const VRL_OPERAND&) {
  check(__LINE__, "unknown_nature");
  return 0.0;
}

std::uint32_t ATTR_VALUES::unknown_symbol_operand(const VRL_OPERAND&) {
  check(__LINE__, "unknown_nature");
  return 0;
}

// The foreign_ methods answer for a node whose domain differs from the one asked for, or whose
// code compute does not handle.
bool ATTR_VALUES::foreign_boolean(const VRL_EXPR&) {
  check(__LINE__, "not_boolean_operator");
  return false;
}

std::int32_t ATTR_VALUES::foreign_integer(const VRL_EXPR&) {
  check(__LINE__, "not_integer_operator");
  return 0;
}

double ATTR_VALUES::foreign_real(const VRL_EXPR&) {
  check(__LINE__, "not_real_operator");
  return 0.0;
}

std::uint32_t ATTR_VALUES::foreign_symbol(const VRL_EXPR&) {
  check(__LINE__, "not_symbolic_operator");
  return 0;
}
