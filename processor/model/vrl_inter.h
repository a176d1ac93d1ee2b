// vrl_inter.h: interfaces: the declarations of types (accepted type and cardinality)
// and the order-0 interfaces of objects (the connected objects).
#ifndef VRLP_MODEL_VRL_INTER_H
#define VRLP_MODEL_VRL_INTER_H

#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <utility>

#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/shared_tab.h"
#include "model/vrl1_variable.h"
#include "model/vrl_hname_tab.h"
#include "utils/bloctab.h"
#include "utils/htable.h"

class SYMBOL_POOL;
class VRL1_ENVIRONNEMENT;
class VRL1_TYPE_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// What declarations and order-0 interfaces share: position and characteristic.
class VRL_INTER : public FILE_READ_ELT, public VRL1_ED_CHARACTERISTIC {
 public:
  virtual ~VRL_INTER() = default;
  /// Sets the accepted type; the error count. Nothing here.
  virtual int set_kind(std::uint32_t, const SYMBOL_POOL&) { return 0; }
  /// Sets the cardinality; the error count. Nothing here.
  virtual int set_cardinality(int, int, const SYMBOL_POOL&) { return 0; }
  /// NAME, then LABEL (flag 0x20) and ROLE in French (0x10) under `node`.
  void write_xml_common(XML_NODE& node, const SYMBOL_POOL& pool, std::uint32_t flags) const;
};

/// An interface declaration of a type.
class VRL1_INTERFACE : public VRL_INTER {
 public:
  VRL1_INTERFACE() = default;
  VRL1_INTERFACE(const FILE_READ_ELT& position, std::uint32_t name_handle);

  int set_kind(std::uint32_t type_name, const SYMBOL_POOL& pool) override;
  int set_cardinality(int min, int max, const SYMBOL_POOL& pool) override;
  /// Takes a redefinition: characteristic, cardinality and kind where given.
  void overload_with(const VRL1_INTERFACE& source);
  /// Reports what is wrong with the declaration held with origin `held_origin` (its
  /// accepted type is checked only where its holder defines it, origin 0): the number
  /// of errors reported. Changes nothing.
  int check(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t held_origin) const;
  /// `check`, then the errors counted and the defaults completed; the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);

  std::ostream& write_text(std::ostream& stream, const SYMBOL_POOL& pool) const;
  /// Adds INTERFACE under `node`; returns it.
  XML_NODE* write_xml(XML_NODE& node, const SYMBOL_POOL& pool, std::uint32_t flags) const;

  std::int32_t card_min = -1;  ///< Minimum connected objects, -1 no cardinality.
  std::int32_t card_max = -1;  ///< Maximum, -1 unbounded.
  std::uint32_t kind = 0;      ///< Accepted type name, 0 not given.
};

/// The interface of an object: the objects it is connected to.
class VRL0_INTERFACE : public VRL_INTER {
 public:
  VRL0_INTERFACE() = default;
  VRL0_INTERFACE(const FILE_READ_ELT& position, std::uint32_t name_handle);

  /// Always refused: the accepted type belongs to the declaration.
  int set_kind(std::uint32_t type_name, const SYMBOL_POOL& pool) override;

  /// Appends `object` unless connected already (reported); 0 when added.
  int add_object(std::uint32_t object, const SYMBOL_POOL& pool);
  int add_objects(const VRL1_NAME_LIST& objects, const SYMBOL_POOL& pool);
  /// Disconnects every name of `objects`; 0.
  int remove_objects(const VRL1_NAME_LIST& objects);
  /// Replaces `old_name` by `new_name`, or removes it when `new_name` is 0 or
  /// connected already (the last name takes its place).
  void replace_object(std::uint32_t old_name, std::uint32_t new_name);
  /// Takes the connections of `other` when they differ as a set; null or an empty
  /// list empties this one.
  void copy_connections_from(const VRL0_INTERFACE* other);
  /// The declaration of this name in the type named by the origin, null when none.
  const VRL1_INTERFACE* find_declaration(const VRL1_TYPE_TAB& types) const;
  /// Checks the connections against the declaration; `mode` 0 waives the minimum.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env, int mode);

  /// The interface line of an object's text.
  std::ostream& write_text(std::ostream& stream, const SYMBOL_POOL& pool) const;
  void write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags) const;

  VRL1_HELD_NAMES objects;  ///< Connected object names, no repetition.
  std::uint8_t changed = 0; ///< 1 once the list changed after creation.
};

class VRL1_INTERFACE_TAB;

/// The declarations one verification of a model's interfaces has completed, by the body
/// they were completed from, each with the table and number of the declaration holding
/// the completed body: the holders of one shared declaration whose verification reports
/// nothing all take that body. A key is a body held by a declaration not verified yet.
using VRL1_VERIFIED_INTERFACES =
    std::unordered_map<const VRL1_INTERFACE*, std::pair<const VRL1_INTERFACE_TAB*, unsigned int>>;

/// Interface declarations of a type keyed by name (19 buckets); the types that inherit a
/// declaration share it (see `SHARED_TAB`).
class VRL1_INTERFACE_TAB : public SHARED_TAB<VRL1_INTERFACE, 19> {
 public:
  /// Verifies declaration `k`; the error count, as `VRL1_INTERFACE::verify` gives it.
  /// With `completed`, a shared declaration that reports nothing takes the completed body
  /// of the declaration it shares, or becomes it.
  int verify_at(unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env, VRL1_VERIFIED_INTERFACES* completed);
  /// Marks declaration `k`, the declarations of that name in the child types of its
  /// owner and the interfaces of the owner's objects as changed by DO algorithms; 1 on an
  /// element with errors.
  int mark_modified_by_od(unsigned int k, VRL0_INST_ENVIRONNEMENT& env);
};

/// Order-0 interfaces of an object keyed by name (19 buckets).
class VRL0_INTERFACE_TAB : public HTABLE<VRL0_INTERFACE> {
 public:
  VRL0_INTERFACE_TAB()
      : HTABLE<VRL0_INTERFACE>(19, 19, &BY_NAME<VRL0_INTERFACE>::equal, &BY_NAME<VRL0_INTERFACE>::hash) {}
  VRL0_INTERFACE* find_by_name(std::uint32_t name) const;
  const VRL0_INTERFACE* find_name(std::uint32_t name) const { return find_by_name(name); }
};

#endif
