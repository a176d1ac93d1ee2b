// algorithme_od.h: DO algorithms, the model transformations run before instantiation.
#ifndef VRLP_MODEL_ALGORITHME_OD_H
#define VRLP_MODEL_ALGORITHME_OD_H

#include "model/file_read_elt.h"
#include "model/vrl_hname_tab.h"

/// A DO algorithm: its name and the types it may build or change (TYPE_OD).
class ALGORITHME_OD : public FILE_READ_ELT {
 public:
  std::uint32_t name = 0;  ///< Name handle.
  VRL_HNAME_TAB types;     ///< TYPE_OD names.
};

/// DO algorithms keyed by name (5 buckets).
class ALGORITHME_OD_TAB : public HTABLE<ALGORITHME_OD> {
 public:
  ALGORITHME_OD_TAB() : HTABLE<ALGORITHME_OD>(5, 10, &same_name, &name_hash) {}
  ALGORITHME_OD* find_name(std::uint32_t name) const {
    ALGORITHME_OD key;
    key.name = name;
    return find(key);
  }

 private:
  static std::uint32_t name_hash(const ALGORITHME_OD* algorithm) { return algorithm->name; }
  static bool same_name(const ALGORITHME_OD* algorithm, const ALGORITHME_OD* key) {
    return algorithm->name == key->name;
  }
};

#endif
