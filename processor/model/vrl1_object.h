// vrl1_object.h: objects, the components of the studied system.
#ifndef VRLP_MODEL_VRL1_OBJECT_H
#define VRLP_MODEL_VRL1_OBJECT_H

#include "model/vrl_typobj.h"

class SYMBOL_POOL;
class VRL1_DOMAIN_TAB;

/// Order-0 interfaces of an object keyed by name (19 buckets).
class VRL0_INTERFACE_TAB : public HTABLE<VRL0_INTERFACE> {
 public:
  VRL0_INTERFACE_TAB() : HTABLE<VRL0_INTERFACE>(19, 19, &BY_NAME<VRL0_INTERFACE>::equal, &BY_NAME<VRL0_INTERFACE>::hash) {}
  const VRL0_INTERFACE* find_name(std::uint32_t name) const;
};

/// An object: its type and kind, and its connections.
class VRL1_OBJECT : public VRL_TYPOBJ {
 public:
  static constexpr int ORDINARY = 0;  ///< Declared by a fact base.
  static constexpr int SYSTEM = 1;    ///< A system object of the knowledge base.
  static constexpr int OD_BUILT = 2;  ///< Of a type that DO algorithms build.

  const VRL_INTER* find_interface(std::uint32_t name) const override { return interfaces.find_name(name); }
  int object_kind() const override { return kind; }
  /// Merges the variables and interfaces of `other`, a later definition of this
  /// system object, into this one; the number of errors.
  int merge_from(const VRL1_OBJECT& other, SYMBOL_POOL& pool, VRL1_DOMAIN_TAB& domains);

  std::uint32_t type = 0;  ///< Name handle of the object's type.
  int kind = ORDINARY;     ///< ORDINARY, SYSTEM or OD_BUILT.
  VRL0_INTERFACE_TAB interfaces;  ///< Connections.
};

/// Objects keyed by name (211 buckets).
class VRL1_OBJECT_TAB : public HTABLE<VRL1_OBJECT> {
 public:
  VRL1_OBJECT_TAB() : HTABLE<VRL1_OBJECT>(211, 211, &BY_NAME<VRL1_OBJECT>::equal, &BY_NAME<VRL1_OBJECT>::hash) {}
  VRL1_OBJECT* find_name(std::uint32_t name) const;
};

#endif
