// vrl_hname_tab.h: sets and lists of interned names.
#ifndef VRLP_MODEL_VRL_HNAME_TAB_H
#define VRLP_MODEL_VRL_HNAME_TAB_H

#include <cstdint>

#include "utils/bloctab.h"
#include "utils/compact_tab.h"
#include "utils/htable.h"

/// A list of name handles as the readers hand it over.
using VRL1_NAME_LIST = BLOCTAB<std::uint32_t>;
/// A list of name handles an element holds (and every copy of the element with it).
using VRL1_HELD_NAMES = COMPACT_TAB<std::uint32_t>;

/// A set of name handles in insertion order, hashed and compared by the handle.
class VRL_HNAME_TAB : public HTABLE<std::uint32_t> {
 public:
  VRL_HNAME_TAB(unsigned int buckets = 19, unsigned int node_block = 19)
      : HTABLE<std::uint32_t>(buckets, node_block, &same, &hash) {}
  /// Whether `name` is in the set.
  bool contains(std::uint32_t name) const { return find(name) != nullptr; }
  /// Adds `name` unless present; true when added.
  bool add(std::uint32_t name) {
    if (contains(name)) return false;
    insert(name);
    return true;
  }

 private:
  static std::uint32_t hash(const std::uint32_t* name) { return *name; }
  static bool same(const std::uint32_t* name, const std::uint32_t* key) { return *name == *key; }
};

#endif
