// vrl1_expression.cpp: expression nodes and the hash-consed expression table.
#include "expressions/vrl1_expression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iostream>
#include <new>
#include <vector>

#include "expressions/operators.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"
#include "utils/process_globals.h"

namespace {

// Finds the largest r with r * r <= n by counting up from 0. The product is taken in 64 bits so
// that it cannot wrap near the top of the range. For 5003 it stops at 70, since 70 * 70 is 4900
// and 71 * 71 is 5041.
std::uint32_t integer_square_root(std::uint32_t n) {
  std::uint32_t r = 0;
  while (static_cast<std::uint64_t>(r + 1) * (r + 1) <= n) ++r;
  return r;
}

}  // namespace

// The comparison covers the bytes of the widest union member, whatever the kind. Reals therefore
// match by bit pattern: 0.0 and -0.0 differ, and a NaN equals one with the same bits.
bool VRL1_LIST_ENTRY::operator==(const VRL1_LIST_ENTRY& other) const {
  return kind == other.kind && std::memcmp(&real, &other.real, sizeof real) == 0;
}

std::uint32_t VRL1_EXPRESSION::list_length(const VRL1_EXPRESSION_TAB& table) const {
  if (!oper() || !oper()->is_separation()) return 1;
  std::uint32_t n = 0;
  for (NODE_NUMBER sub : {first, second})
    if (sub) n += table.node(sub).list_length(table);
  return n;
}

void VRL1_EXPRESSION::flatten_list(const VRL1_EXPRESSION_TAB& table, VRL1_LIST& list) const {
  // An explicit stack: lists built over many objects nest as deep as they are long.
  std::vector<const VRL1_EXPRESSION*> pending{this};
  while (!pending.empty()) {
    const VRL1_EXPRESSION* e = pending.back();
    pending.pop_back();
    if (e->oper() && e->oper()->is_separation()) {
      // The second operand is pushed before the first, so the first is popped first and the order
      // is kept. For ((a, b), c) the stack holds c and (a, b), then c, b and a, and the list
      // receives a, b, c.
      pending.push_back(&table.node(e->second));
      pending.push_back(&table.node(e->first));
      continue;
    }
    VRL1_LIST_ENTRY entry;
    // number_of compares addresses, so this node must be one stored in the table; the number of a
    // copy would be 0.
    entry.node = table.number_of(e);
    list.push_back(entry);
  }
}

bool VRL1_EXPRESSION::evaluate_list(VRL1_LIST& list, VRL1_ENVIRONNEMENT& env,
                                    const VRL1_EXPRESSION_TAB& table) const {
  // Entries the caller already had in the list are left alone; only those appended here are
  // evaluated.
  std::uint32_t start = list.count();
  flatten_list(table, list);
  bool all_known = true;
  for (std::uint32_t i = start; i < list.count(); ++i) {
    VRL1_LIST_ENTRY& entry = list[i];
    const VRL1_EXPRESSION& element = table.node(entry.node);
    // Starts as the element itself, because an evaluator may return false without writing a
    // residual, as the defaults of VRL1_OPERATOR do.
    NODE_NUMBER residual = entry.node;
    bool known = false;
    int d = element.domain(env);
    // An element without a domain stays a node of kind 0 and does not clear all_known, so a true
    // result says nothing about it.
    if (d == D_NONE) continue;
    if (d == D_BOOLEAN) {
      bool v;
      // The value shares its storage with entry.node, so it goes through a local and is stored
      // only once known.
      if ((known = element.evaluate_boolean(env, v, residual))) entry.boolean = v;
    } else if (d == D_INTEGER) {
      std::int32_t v;
      if ((known = element.evaluate_integer(env, v, residual))) entry.integer = v;
    } else if (d == D_REAL) {
      double v;
      if ((known = element.evaluate_real(env, v, residual))) entry.real = v;
    } else if (d >= D_SYMBOL) {
      std::uint32_t v;
      if ((known = element.evaluate_symbol(env, v, residual))) entry.symbol = v;
    }
    if (known) {
      entry.kind = d >= D_SYMBOL ? D_SYMBOL : d;
    } else {
      entry.kind = 0;
      entry.node = residual;
      all_known = false;
    }
  }
  return all_known;
}

// Tries odd candidates upward, dividing each by the odd numbers from r down to 3. For 24 the root
// 4 becomes 5: 25 falls to 5, 27 falls to 3, and 29 is returned.
std::uint32_t VRL1_EXPRESSION_TAB::bucket_count_for(std::uint32_t size) {
  std::uint32_t candidate = size | 1u;  // An even size is raised by one.
  std::uint32_t r = integer_square_root(size);
  if (r % 2 == 0) ++r;
  for (;; candidate += 2) {
    bool prime = true;
    for (std::uint32_t d = r; d >= 3; d -= 2)
      if (candidate % d == 0) {
        prime = false;
        break;
      }
    if (prime) return candidate;
  }
}

VRL1_EXPRESSION_TAB::VRL1_EXPRESSION_TAB(std::uint32_t size, std::uint32_t)
    : nodes_(size < 10 ? 10 : size), bucket_count_(bucket_count_for(size)) {
  NODE_NUMBER n;
  // The order of these calls fixes the numbers of the constants: false is 1, integer 0 is 2, real
  // 0.0 is 3, true is 4, integer 1 is 5 and real 1.0 is 6. The CN_ constants and the masks built
  // from them rely on it.
  OP_BOOLEAN_ACCESS.make_bool_node(*this, false);
  set_integer_value(n, 0);
  set_real_value(n, 0.0);
  OP_BOOLEAN_ACCESS.make_bool_node(*this, true);
  set_integer_value(n, 1);
  set_real_value(n, 1.0);
  // These two take the numbers of the integer constants, which must therefore exist already.
  OP_INTEGER_INTO_REAL.make_node(*this, CN_INT0);
  OP_INTEGER_INTO_REAL.make_node(*this, CN_INT1);
  VRL_INVARIANT(count() == CN_CONV1, "vrl1_expression", "constant_nodes_first");
}

VRL1_EXPRESSION_TAB::~VRL1_EXPRESSION_TAB() {
  if (expression_statistics()) write_statistics(std::cerr);
}

// The rotation keeps small values of the two words apart; without it, a node whose words are equal
// would hash to its operator alone.
std::uint32_t VRL1_EXPRESSION_TAB::hash_node(const VRL1_EXPRESSION& node) {
  return std::rotl(node.first, 16) ^ node.second ^ node.op;
}

NUMBER_INDEX::KEY VRL1_EXPRESSION_TAB::index_hash(const VRL1_EXPRESSION& node) {
  // Which words of a node of each operator are sub-nodes, read once from the operators.
  static const std::array<std::uint8_t, OPI_END> SUB_NODE_WORDS = [] {
    std::array<std::uint8_t, OPI_END> words{};
    for (std::uint32_t op = 0; op < OPI_END; ++op)
      if (const VRL1_OPERATOR* oper = operator_at(op)) words[op] = static_cast<std::uint8_t>(oper->sub_node_words());
    return words;
  }();
  const unsigned int words = node.op < OPI_END ? SUB_NODE_WORDS[node.op] : 0;
  // A payload word counts as 0 here, so only sub-node numbers set the place: sub-nodes 12 and 40
  // give 40.
  const std::uint32_t place = std::max((words & 1) ? node.first : 0, (words & 2) ? node.second : 0);
  return NUMBER_INDEX::key(
      static_cast<std::uint32_t>(mix_hash_64((std::uint64_t{node.first} << 32 | node.second) ^
                                             (std::uint64_t{node.op} * 0x9E3779B97F4A7C15u))),
      place);
}

// A full comparison settles equal hashes. Neither the hash nor the comparison reads depth, so a
// fresh value finds its stored twin.
std::uint32_t VRL1_EXPRESSION_TAB::index_slot(const VRL1_EXPRESSION& value, NUMBER_INDEX::KEY hash) const {
  return index_.probe(hash, [&](NODE_NUMBER number) { return *at(number) == value; });
}

const VRL1_EXPRESSION* VRL1_EXPRESSION_TAB::intern(const VRL1_EXPRESSION& value) {
  const NODE_NUMBER number = intern_number(value);
  return number ? &node(number) : nullptr;
}

NODE_NUMBER VRL1_EXPRESSION_TAB::intern_number(const VRL1_EXPRESSION& value) {
  const NUMBER_INDEX::KEY hash = index_hash(value);
  const std::uint32_t s = index_slot(value, hash);
  // An existing node is returned before the depth check, so a limit set later never hides it. The
  // slot s is used again by append_at, so the index must not change in between.
  if (const NODE_NUMBER found = index_.number_at(s)) return found;
  std::uint32_t below = 0;
  if (const VRL1_OPERATOR* op = value.oper()) {
    const unsigned int words = op->sub_node_words();
    if ((words & 1) && value.first) below = depth(value.first);
    if ((words & 2) && value.second) below = std::max(below, depth(value.second));
  }
  // With a limit of 10000, a new node over a sub-node of depth 9999 is accepted and one over depth
  // 10000 is refused.
  if (depth_limit_ != 0 && below + 1 > depth_limit_) {
    ++depth_refusals_;
    return 0;
  }
  VRL_INVARIANT(index_.size() == count(), "vrl1_expression", "every_node_indexed");
  VRL1_EXPRESSION* stored = nodes_.new_slot();
  *stored = value;  // nodes never move: `value` may be one of them
  // Depth is held in 16 bits; without the cap, 65536 would wrap to 0.
  stored->depth = static_cast<std::uint16_t>(std::min(below + 1, DEEPEST_KEPT));
  try {
    return index_.append_at(s, hash, NODE_HASHES(nodes_));
  } catch (const std::bad_alloc&) {
    // The index found no room to grow: the node goes too, and the table stays as it was.
    nodes_.remove_at(count());
    throw;
  }
}

NODE_NUMBER VRL1_EXPRESSION_TAB::find_number(const VRL1_EXPRESSION& value) const {
  return index_.number_at(index_slot(value, index_hash(value)));
}

// An equal node at another address gives 0, so this tells a stored node from a copy of it.
NODE_NUMBER VRL1_EXPRESSION_TAB::number_of(const VRL1_EXPRESSION* node) const {
  if (!node) return 0;
  const NODE_NUMBER number = find_number(*node);
  return number && at(number) == node ? number : 0;
}

NODE_NUMBER VRL1_EXPRESSION_TAB::set_integer_value(NODE_NUMBER& number, std::int32_t value) {
  return number = OP_INTEGER_ACCESS.make_word_node(*this, static_cast<std::uint32_t>(value));
}

NODE_NUMBER VRL1_EXPRESSION_TAB::set_real_value(NODE_NUMBER& number, double value) {
  return number = OP_REAL_ACCESS.make_real_node(*this, value);
}

NODE_NUMBER VRL1_EXPRESSION_TAB::variable_access_index(std::uint32_t variable, std::uint32_t object) {
  NODE_NUMBER qualifier = object ? OP_OBJECT_ACCESS.make_word_node(*this, object) : 0;
  return OP_VARIABLE_ACCESS.make_node(*this, variable, qualifier);
}

std::uint32_t VRL1_EXPRESSION_TAB::release_to_mark() {
  std::uint32_t removed = 0;
  // With 12 nodes and a mark of 8, nodes 12 down to 9 go and 4 is returned. When nothing lies
  // above the mark, it is only cleared.
  if (count() > mark_) {
    // The index forgets the nodes while it can still read them.
    index_.truncate(mark_, NODE_HASHES(nodes_));
    // From the top down, so that no removal moves another node.
    for (; count() > mark_; ++removed) {
      nodes_.remove_at(count());
    }
  }
  mark_ = 0;
  return removed;
}

void VRL1_EXPRESSION_TAB::write_statistics(std::ostream& stream) const {
  static const char* const RULE = "----------------------------------------------------------";
  std::uint32_t buckets = bucket_count();
  std::vector<std::uint32_t> lengths(buckets, 0);
  const std::uint32_t linked = count();
  // The lookup index has no chains, so the lengths are computed here as if each node hung in its
  // hash's bucket.
  for (NODE_NUMBER k = 1; k <= count(); ++k) ++lengths[hash_node(*at(k)) % buckets];
  std::uint32_t non_empty = 0, longest = 0, highest = 0, collisions = 0;
  for (std::uint32_t b = 0; b < buckets; ++b) {
    if (!lengths[b]) continue;
    ++non_empty;
    if (lengths[b] > longest) longest = lengths[b];
    highest = b;
    // Every node after the first in a bucket is one collision: lengths 3 and 1 give 2.
    collisions += lengths[b] - 1;
  }
  stream << RULE << '\n' << std::flush;
  stream << count() << " expressions\n" << std::flush;
  stream << "Nb objects                       = " << linked << '\n' << std::flush;
  stream << "Size of Hash-table               = " << buckets << '\n' << std::flush;
  stream << "Nb chained list not null         = " << non_empty << '\n' << std::flush;
  stream << "Size of max chained list         = " << longest << '\n' << std::flush;
  stream << "Higher indice for non empty list = " << highest << '\n' << std::flush;
  stream << "Nb collisions                    = " << collisions << '\n' << std::flush;
  stream << RULE << '\n' << std::flush;
}

NODE_NUMBER VRL1_EXPRESSION_TAB::parse_text(const char* text, SYMBOL_POOL& names, int mode) {
  // A program that reads expression texts gives its tables the reader; one that did not
  // is faulty, and says so rather than read nothing quietly.
  if (text_reader_ == nullptr) {
    internal_check("vrl1_expression", __LINE__, "no_expression_text_reader");
    return 0;
  }
  return text_reader_->read(*this, text, names, mode);
}
