// domain_tab.h: the model's table of value domains and the symbol sets of enumerations.
#ifndef VRLP_MODEL_DOMAIN_TAB_H
#define VRLP_MODEL_DOMAIN_TAB_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "expressions/vrl1_operator.h"
#include "utils/bloctab.h"
#include "utils/open_index.h"

class SYMBOL_POOL;
class XML_NODE;

/// Symbols of one enumerated domain: name handles of the model's pool, in declaration
/// order, none twice.
using SYMBOL_LIST = BLOCTAB<std::uint32_t>;

/// True when some symbol of `y` is in `x`.
bool symbol_sets_intersect(const SYMBOL_LIST& x, const SYMBOL_LIST& y);
/// True when both lists have the same count and every symbol of `y` is in `x`.
bool symbol_sets_equal(const SYMBOL_LIST& x, const SYMBOL_LIST& y);

/// Domain code of an erroneous domain (an incompatible pair, or a sub-expression
/// already reported); the combinations treat it like 0. The other codes are the D_*
/// constants, 5 and above one enumerated domain each.
constexpr int D_ERROR = -1;

/// Numbers the domains of one model. Entry i (from 1) is domain i: entries 1 to 4 are
/// the basic domains (empty lists), each later entry one distinct symbol set. Entries
/// are only appended, so a code stays valid for the life of the table. An index by the
/// set of symbols (whatever their order) finds the first entry holding a set without a
/// walk over the table; entries appended by other means are indexed at the next lookup.
class VRL1_DOMAIN_TAB : public BLOCTAB<SYMBOL_LIST> {
 public:
  /// Four empty entries for the basic domains; `block_size` entries per block.
  explicit VRL1_DOMAIN_TAB(unsigned int block_size = 32);

  /// Code of the first enumerated domain holding exactly `symbols` (in any order), added
  /// as a copy when none does.
  int find_or_add(const SYMBOL_LIST& symbols);
  /// The same for the list of one symbol `symbol`, without building the list when the
  /// domain exists.
  int find_or_add_symbol(std::uint32_t symbol);
  /// Domain of a result built from operands of domains `a` and `b`.
  int common_domain(int a, int b) const;
  /// Domain in which operands of `a` and `b` are compared or assigned; -1 when none.
  int compatible_domain(int a, int b) const;
  /// Symbols of enumerated domain `code`; null for a basic or unknown code.
  const SYMBOL_LIST* symbols(int code) const;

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
  /// The key of a symbol list in the index: the same for the same symbols in any order;
  /// false (no key) for a list that holds a symbol twice.
  static bool index_key(const SYMBOL_LIST& symbols, std::uint64_t& key);
  /// The key of `count` distinct symbols in ascending order.
  static std::uint64_t sorted_key(const std::uint32_t* sorted, std::size_t count);
  /// Indexes the entries appended since the last lookup.
  void catch_up();

  /// Index hash of a key.
  struct KEY_HASH {
    std::uint64_t operator()(std::uint64_t key) const { return mix_hash_64(key); }
  };
  /// The codes of the entries of one key, ascending, from the first one that the index gives.
  int next_of_key(int code) const { return static_cast<std::size_t>(code) < next_of_key_.size() ? next_of_key_[code] : 0; }

  OPEN_INDEX<std::uint64_t, int, KEY_HASH> index_;  ///< Key to the first code holding it.
  std::vector<int> next_of_key_;  ///< By code: the next code of the same key, 0 for none.
  std::vector<int> unindexed_;  ///< Codes of entries that hold a symbol twice, ascending.
  unsigned int indexed_ = 0;    ///< Entries indexed so far.
};

#endif
