// vrl1_type.h: types, the classes of components of a knowledge base.
#ifndef VRLP_MODEL_VRL1_TYPE_H
#define VRLP_MODEL_VRL1_TYPE_H

#include "model/vrl_hname_tab.h"
#include "model/vrl_typobj.h"

/// A type: its parents and ancestors and its interface declarations.
class VRL1_TYPE : public VRL_TYPOBJ {
 public:
  const VRL_INTER* find_interface(std::uint32_t name) const override { return interfaces.find_name(name); }

  VRL_HNAME_TAB parents;    ///< Direct parents, in declaration order.
  VRL_HNAME_TAB ancestors;  ///< Declared parents until inheritance is resolved, then all ancestors.
  VRL1_INTERFACE_TAB interfaces;  ///< Interface declarations.
};

/// Types keyed by name (211 buckets).
class VRL1_TYPE_TAB : public HTABLE<VRL1_TYPE> {
 public:
  VRL1_TYPE_TAB() : HTABLE<VRL1_TYPE>(211, 211, &BY_NAME<VRL1_TYPE>::equal, &BY_NAME<VRL1_TYPE>::hash) {}
  VRL1_TYPE* find_name(std::uint32_t name) const;
};

#endif
