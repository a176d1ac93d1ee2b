// vrl_typobj.h: the common base of types, objects and reliability-model types, the
// variables and interfaces they hold, and reliability-model types.
#ifndef VRLP_MODEL_VRL_TYPOBJ_H
#define VRLP_MODEL_VRL_TYPOBJ_H

#include <cstdint>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "utils/htable.h"

/// A variable of a type, object or reliability-model type.
class VRL1_VARIABLE : public FILE_READ_ELT, public VRL1_ED_CHARACTERISTIC {
 public:
  static constexpr int FAILURE = 5;
  virtual ~VRL1_VARIABLE() = default;
  std::uint32_t replacing_failure() const { return 0; }
  std::int32_t kind = 0;
};

/// The interface family: declarations of types (`VRL1_INTERFACE`) and the connections
/// of objects (`VRL0_INTERFACE`).
class VRL_INTER : public FILE_READ_ELT, public VRL1_ED_CHARACTERISTIC {
 public:
  virtual ~VRL_INTER() = default;
};
class VRL1_INTERFACE : public VRL_INTER {};
class VRL0_INTERFACE : public VRL_INTER {};

/// Hash callbacks of tables keyed by an element's name handle.
template <class T>
struct BY_NAME {
  static std::uint32_t hash(const T* element) { return element->name; }
  static bool equal(const T* element, const T* key) { return element->name == key->name; }
};

/// Variables keyed by name (53 buckets).
class VRL1_VARIABLE_TAB : public HTABLE<VRL1_VARIABLE> {
 public:
  VRL1_VARIABLE_TAB() : HTABLE<VRL1_VARIABLE>(53, 53, &BY_NAME<VRL1_VARIABLE>::equal, &BY_NAME<VRL1_VARIABLE>::hash) {}
  /// The variable named `name`, null when none.
  const VRL1_VARIABLE* find_name(std::uint32_t name) const;
};

/// Type interface declarations keyed by name (19 buckets).
class VRL1_INTERFACE_TAB : public HTABLE<VRL1_INTERFACE> {
 public:
  VRL1_INTERFACE_TAB() : HTABLE<VRL1_INTERFACE>(19, 19, &BY_NAME<VRL1_INTERFACE>::equal, &BY_NAME<VRL1_INTERFACE>::hash) {}
  const VRL1_INTERFACE* find_name(std::uint32_t name) const;
};

/// Name, description and variables shared by types, objects and reliability-model
/// types; the name lookups the environments use.
class VRL_TYPOBJ : public FILE_READ_ELT {
 public:
  virtual ~VRL_TYPOBJ() = default;
  /// The interface named `name`, null when none.
  virtual const VRL_INTER* find_interface(std::uint32_t name) const = 0;
  /// -1 for types and reliability-model types; objects answer their kind.
  virtual int object_kind() const { return -1; }
  /// The variable named `name`, null when none.
  const VRL1_VARIABLE* find_variable(std::uint32_t name) const { return variables.find_name(name); }

  VRL1_VARIABLE_TAB variables;  ///< Owned variables.
  std::int32_t errors = 0;      ///< Errors reported while reading and merging.
  std::uint32_t name = 0;       ///< Name handle.
  std::uint32_t description = 0;  ///< Description handle, 0 none.
};

/// A reliability-model type: variables only, no interface.
class VRL1_FIAB_MODEL_MODEL : public VRL_TYPOBJ {
 public:
  const VRL_INTER* find_interface(std::uint32_t) const override { return nullptr; }
};

/// Reliability-model types keyed by name (15 buckets).
class VRL1_FIAB_MODEL_MODEL_TAB : public HTABLE<VRL1_FIAB_MODEL_MODEL> {
 public:
  VRL1_FIAB_MODEL_MODEL_TAB()
      : HTABLE<VRL1_FIAB_MODEL_MODEL>(15, 15, &BY_NAME<VRL1_FIAB_MODEL_MODEL>::equal,
                                      &BY_NAME<VRL1_FIAB_MODEL_MODEL>::hash) {}
  const VRL1_FIAB_MODEL_MODEL* find_name(std::uint32_t name) const;
};

#endif
