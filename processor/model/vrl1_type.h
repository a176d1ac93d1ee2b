// vrl1_type.h: types, the classes of components of a knowledge base, with their
// inheritance and verification phases and their text and XML forms.
#ifndef VRLP_MODEL_VRL1_TYPE_H
#define VRLP_MODEL_VRL1_TYPE_H

#include <cstdint>
#include <iosfwd>

#include <vector>

#include "model/vrl1_algo_rules.h"
#include "model/vrl1_graphic.h"
#include "model/vrl_ancestor_list.h"
#include "model/vrl_hname_tab.h"
#include "model/vrl_typobj.h"
#include "utils/on_demand.h"

class VRL1_EXPRESSION_TAB;
class VRL1_INHERITED_VERIFICATION;
class VRL1_TYPE_TAB;

/// A type: its parents and the names its inheritance found, its interface
/// declarations and its graphic kind. `state` records the last phase run.
class VRL1_TYPE : public VRL_TYPOBJ {
 public:
  /// States.
  static constexpr int FAILED = 0;        ///< The last phase found errors.
  static constexpr int READ = 1;          ///< Inheritance not resolved.
  static constexpr int RESOLVED = 2;      ///< Ancestors resolved.
  static constexpr int INHERITED = 3;     ///< Contents inherited.
  static constexpr int INTERFACES_OK = 4; ///< Interface declarations verified.
  static constexpr int RESOLVING = 5;     ///< A parent is being resolved.
  static constexpr int IN_LOOP = 6;       ///< Member of an inheritance loop; final.
  static constexpr int VERIFIED = 7;      ///< Type verified.

  VRL1_TYPE() = default;
  explicit VRL1_TYPE(std::uint32_t name_handle) : VRL_TYPOBJ(name_handle) {}
  VRL1_TYPE(const FILE_READ_ELT& position, std::uint32_t name_handle) : VRL_TYPOBJ(position, name_handle) {}

  const VRL_INTER* find_interface(std::uint32_t interface) const override {
    return interfaces.find_by_name(interface);
  }
  void set_name(std::uint32_t name_handle) override;
  /// True for the type's own name and its ancestors.
  bool is_kind_of(std::uint32_t type_name) const { return type_name == name || ancestors.contains(type_name); }

  /// 1 link, 2 node; a different kind already set is reported. The error count.
  int set_graphic_kind(int kind, const SYMBOL_POOL& pool);
  /// Declares the parents; a name given twice is a warning. The error count.
  int set_parent_types(const VRL1_NAME_LIST& names, const SYMBOL_POOL& pool);
  /// Adds a copy of `interface` unless an interface or a variable has its name; the
  /// errors reported.
  int add_interface(const VRL1_INTERFACE& interface, const SYMBOL_POOL& pool);
  /// Appends a copy owned by this type unless a variant (point) has its name, which is
  /// reported. The type's error count.
  int add_graphic_variant(const VRL1_GR_VARIANT& variant, const SYMBOL_POOL& pool);
  int add_connection_point(const VRL1_CNX_POINT& point, const SYMBOL_POOL& pool);
  /// Reads the graphic description from the type's element of the XML knowledge base:
  /// palette presence, node or link, graphic instance, variants and connection points;
  /// `autoh` refuses explicit inheritance. False when an element failed.
  bool read_graphic_xml(const XML_NODE& element, VRL1_EXPRESSION_TAB& table, SYMBOL_POOL& pool, bool autoh);

  // Phases run by the model over its types; each returns its error count.
  /// Builds the ancestors from the parent chains (state 1 to 2, 6 in a loop, 0).
  int resolve_inheritance(VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool);
  /// Merges the parents' contents under the type's own (state 2 to 3, or 0).
  int inherit_contents(VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains);
  /// Verifies the interface declarations (state 3 to 4, or 0). With `completed` (one for
  /// all the types of a verification), declarations shared with other types stay shared
  /// where their verifications agree (see `VRL1_INTERFACE_TAB::verify_at`).
  int verify_interfaces(VRL1_VERIF_ENVIRONNEMENT& env, VRL1_VERIFIED_INTERFACES* completed = nullptr);
  /// Verifies the variables (state 4 to 7, or 0).
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);

  // Merges into this type (the target of inheritance).
  int merge_interfaces(const VRL1_INTERFACE_TAB& source, const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool,
                       bool own);
  int merge_parent_contents(const VRL1_TYPE& parent, const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool,
                            const VRL1_DOMAIN_TAB& domains);
  /// A block of an algorithm this type has takes the source's contents; another is
  /// appended, inherited (origin set) unless `own`.
  void merge_algorithm_rule_blocks(const VRL1_ALGO_RULE_BLOCK_LIST& source, bool own);

  /// Lists the type (selector 0), its parents (1), ancestors (2+), children (-1) or
  /// descendants (-2-, found in `types`) as CLASS elements under `node`.
  void write_related_classes_xml(XML_NODE& node, const SYMBOL_POOL& pool, int selector,
                                 const VRL1_TYPE_TAB& types) const;
  /// The CLASS element of the XML knowledge base.
  void write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env) const;
  /// The default graphic description of the skeleton of an XML knowledge base, in the
  /// tags of the current language; nothing without a graphic kind.
  void write_default_graphic_xml(XML_NODE& node, const SYMBOL_POOL& pool) const;
  /// Varlan text; `types` is the model's table (inherited elements with their origin)
  /// or an empty table (own elements only).
  std::ostream& write_text(std::ostream& stream, const VRL1_TYPE_TAB& types, const VRL1_DOMAIN_TAB& domains,
                           const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions) const;

  /// A parent whose ancestors the type took while its inheritance was resolved, and when.
  struct TAKEN_PARENT {
    std::uint32_t name = 0;    ///< The parent.
    std::uint32_t serial = 0;  ///< Order of the taking among all types of the table.
  };

  VRL_ANCESTOR_LIST parents;    ///< Direct parents, in declaration order.
  VRL_ANCESTOR_LIST ancestors;  ///< Declared parents until resolution, then all ancestors.
  VRL_ANCESTOR_LIST children;   ///< Direct children.
  /// The parents taken by the last resolution; the descendants of a type follow from them
  /// (`VRL1_TYPE_TAB::descendants_of`).
  std::vector<TAKEN_PARENT> taken_parents;
  VRL1_INTERFACE_TAB interfaces;  ///< Interface declarations, 19 buckets.
  std::int32_t state = READ;      ///< Phase reached.
  std::int32_t graphic_kind = 0;  ///< 0 none, 1 link, 2 node.
  std::int32_t graphic_instance = 0;  ///< 1 when the graphic instance is required or prohibited.
  std::int32_t palette = 0;       ///< 1 when shown in the palette.

  /// The tables few types fill, held apart (see `RARE_TABLES`): read through the const
  /// accessors, which make nothing, changed through the `edit_` ones, which make them.
  const VRL1_ALGO_RULE_BLOCK_LIST& algo_rule_blocks() const { return rare_.get().algo_rule_blocks; }
  const BLOCTAB<VRL1_GR_VARIANT>& graphic_variants() const { return rare_.get().graphic_variants; }
  const BLOCTAB<VRL1_CNX_POINT>& connection_points() const { return rare_.get().connection_points; }
  VRL1_ALGO_RULE_BLOCK_LIST& edit_algo_rule_blocks() { return rare_.edit().algo_rule_blocks; }
  BLOCTAB<VRL1_GR_VARIANT>& edit_graphic_variants() { return rare_.edit().graphic_variants; }
  BLOCTAB<VRL1_CNX_POINT>& edit_connection_points() { return rare_.edit().connection_points; }
  /// Whether the type holds any of those tables (none filled when not).
  bool has_rare_tables() const { return rare_.made() != nullptr; }

 private:
  /// What only types with DO algorithms or a graphic description fill.
  struct RARE_TABLES {
    VRL1_ALGO_RULE_BLOCK_LIST algo_rule_blocks;     ///< One rule block per DO algorithm.
    BLOCTAB<VRL1_GR_VARIANT> graphic_variants{10};  ///< Graphic variants.
    BLOCTAB<VRL1_CNX_POINT> connection_points{10};  ///< Connection points.
  };
  ON_DEMAND<RARE_TABLES> rare_;  ///< Made on the first change.
};

/// Types keyed by name (211 buckets).
class VRL1_TYPE_TAB : public HTABLE<VRL1_TYPE> {
 public:
  VRL1_TYPE_TAB() : HTABLE<VRL1_TYPE>(211, 211, &BY_NAME<VRL1_TYPE>::equal, &BY_NAME<VRL1_TYPE>::hash) {}
  VRL1_TYPE* find_by_name(std::uint32_t name) const;
  VRL1_TYPE* find_name(std::uint32_t name) const { return find_by_name(name); }
  /// The descendants of `type`: every type that took it, or one of its descendants, as a
  /// parent, in the order in which each of them first came to descend from it.
  std::vector<std::uint32_t> descendants_of(const VRL1_TYPE& type) const;
  /// The next number of the order in which types take their parents.
  std::uint32_t next_take_serial() { return ++take_serial_; }

  /// While a verification run of the model lasts: the verification of inherited rules
  /// that types share; null otherwise, when every type verifies its own rules.
  VRL1_INHERITED_VERIFICATION* inherited_verification() const { return inherited_verification_; }
  void set_inherited_verification(VRL1_INHERITED_VERIFICATION* sharing) { inherited_verification_ = sharing; }

 private:
  std::uint32_t take_serial_ = 0;  ///< Last number given by next_take_serial.
  VRL1_INHERITED_VERIFICATION* inherited_verification_ = nullptr;  ///< Not owned.
};

#endif
