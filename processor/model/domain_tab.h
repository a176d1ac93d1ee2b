// domain_tab.h: the model's table of value domains and the symbol sets of enumerations.
#ifndef VRLP_MODEL_DOMAIN_TAB_H
#define VRLP_MODEL_DOMAIN_TAB_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "expressions/vrl1_operator.h"
#include "utils/bloctab.h"
#include "utils/open_index.h"

class SYMBOL_POOL;
class XML_NODE;

/// Symbols of one enumerated domain as read: name handles of the model's pool, in
/// declaration order.
using SYMBOL_LIST = BLOCTAB<std::uint32_t>;

/// The symbols of one domain of a `VRL1_DOMAIN_TAB`, in declaration order: a list of one
/// symbol is held in place, a longer one in the table's store. Valid while the table lives.
class DOMAIN_SYMBOLS {
 public:
  std::uint32_t count() const { return count_; }
  /// Address of symbol `k` (1-based); no check.
  const std::uint32_t* at(std::uint32_t k) const { return begin() + (k - 1); }
  /// Number (1-based) of the first symbol equal to `symbol`, 0 if none.
  std::uint32_t index_of(std::uint32_t symbol) const;

 private:
  friend class VRL1_DOMAIN_TAB;
  const std::uint32_t* begin() const { return count_ > 1 ? many_ : &one_; }

  const std::uint32_t* many_ = nullptr;  ///< The symbols when there are two or more.
  std::uint32_t count_ = 0;
  std::uint32_t one_ = 0;  ///< The symbol when there is one.
};

/// True when some symbol of `y` is in `x`.
bool symbol_sets_intersect(const DOMAIN_SYMBOLS& x, const DOMAIN_SYMBOLS& y);

/// Domain code of an erroneous domain (an incompatible pair, or a sub-expression
/// already reported); the combinations treat it like 0. The other codes are the D_*
/// constants, 5 and above one enumerated domain each.
constexpr int D_ERROR = -1;

/// Numbers the domains of one model. Entry i (from 1) is domain i: entries 1 to 4 are
/// the basic domains (empty lists), each later entry one distinct symbol set. Entries
/// are only appended, so a code stays valid for the life of the table. An index by the
/// set of symbols (whatever their order) finds the first entry holding a set without a
/// walk over the table.
class VRL1_DOMAIN_TAB {
 public:
  /// Four empty entries for the basic domains; `block_size` entries per block.
  explicit VRL1_DOMAIN_TAB(unsigned int block_size = 32);
  VRL1_DOMAIN_TAB(const VRL1_DOMAIN_TAB&) = delete;
  VRL1_DOMAIN_TAB& operator=(const VRL1_DOMAIN_TAB&) = delete;

  /// Number of entries, the basic domains included.
  unsigned int count() const { return entries_.count(); }
  /// Appends an entry of `symbols` as they are, without looking for an equal one; its code.
  unsigned int append(const SYMBOL_LIST& symbols);

  /// Code of the first enumerated domain holding exactly `symbols` (in any order), added
  /// as a copy when none does.
  int find_or_add(const SYMBOL_LIST& symbols);
  /// The same for the list of one symbol `symbol`, without building the list.
  int find_or_add_symbol(std::uint32_t symbol);
  /// Domain of a result built from operands of domains `a` and `b`.
  int common_domain(int a, int b) const;
  /// Domain in which operands of `a` and `b` are compared or assigned; -1 when none.
  int compatible_domain(int a, int b) const;
  /// Symbols of enumerated domain `code`; null for a basic or unknown code.
  const DOMAIN_SYMBOLS* symbols(int code) const;

  /// Text of a domain: the keyword of a basic one in the keyword language; for an
  /// enumerated one "ENUMERE" without `pool`, else its quoted symbols separated by
  /// blanks. Kept in one process-wide text that the next call overwrites; code -1
  /// leaves the previous text.
  const char* domain_text(int code, const SYMBOL_POOL* pool) const;
  /// Writes `domain_text` to `stream`.
  std::ostream& print(std::ostream& stream, int code, const SYMBOL_POOL* pool) const;
  /// Adds the DOMAIN element of `code` under `node` (nothing for code 0).
  void write_xml(int code, XML_NODE& node, const SYMBOL_POOL* pool) const;

 private:
  /// Index hash of `count` symbols sorted in ascending order.
  static std::uint32_t sorted_hash(const std::uint32_t* sorted, std::size_t count);
  /// Index hash of a list: the same for the same symbols in any order.
  static std::uint32_t list_hash(const std::uint32_t* symbols, std::size_t count);
  /// The index hash of entry `code`.
  std::uint32_t hash_of(unsigned int code) const;
  /// Appends an entry of `count` symbols, of index hash `hash`, at slot `s` of the index; its code.
  int add(const std::uint32_t* symbols, std::uint32_t count, std::uint32_t hash, std::uint32_t s);
  /// The code of the first enumerated entry of hash `hash` holding exactly the `count`
  /// distinct symbols at `symbols`, or 0 with the index slot where such an entry goes in `s`.
  int find(const std::uint32_t* symbols, std::uint32_t count, std::uint32_t hash, std::uint32_t& s) const;

  BLOCTAB<DOMAIN_SYMBOLS> entries_;  ///< By code.
  /// Blocks holding the symbols of lists of two or more.
  std::vector<std::unique_ptr<std::uint32_t[]>> store_;
  std::uint32_t* free_ = nullptr;  ///< The unused end of the last shared store block.
  std::uint32_t room_ = 0;         ///< Symbols that fit there.
  NUMBER_INDEX index_;             ///< Every entry by its symbols' hash.
};

#endif
