// vrl1_object.h: objects, the components of the studied system: inheritance from their
// type, control, connections, renaming and removal, and their text and XML forms.
#ifndef VRLP_MODEL_VRL1_OBJECT_H
#define VRLP_MODEL_VRL1_OBJECT_H

#include <cstdint>
#include <iosfwd>

#include "model/vrl_hname_tab.h"
#include "model/vrl_typobj.h"

class VRL1_EXPRESSION_TAB;
class VRL1_TYPE;
class VRL1_TYPE_TAB;
class VRL0_INST_ENVIRONNEMENT;

/// Keeps in `groups` only the names of `selected`; true when names remain, or when the
/// list was empty and the empty name (0) is selected.
bool filter_groups(VRL1_HELD_NAMES& groups, const VRL_HNAME_TAB& selected);

/// An object: its type, kind and state, its connections and the values it gives.
class VRL1_OBJECT : public VRL_TYPOBJ {
 public:
  /// Kinds.
  static constexpr int ORDINARY = 0;  ///< Declared by a fact base.
  static constexpr int SYSTEM = 1;    ///< A system object of the knowledge base.
  static constexpr int OD_BUILT = 2;  ///< Of a type that DO algorithms build.
  static constexpr int OD_MATCHED = 3;  ///< Deduced, matched again by a DO run.
  /// States.
  static constexpr int FAILED = 0;        ///< The last step found errors.
  static constexpr int FATAL = 1;         ///< A fatal error in its own rules or equations; final.
  static constexpr int READ = 2;          ///< As read.
  static constexpr int INHERITED = 3;     ///< Its type's contents inherited.
  static constexpr int CONTROLLED = 4;    ///< Controlled without error.
  static constexpr int INSTANTIATED_VARIABLES = 5;  ///< Instantiated without selected groups.
  static constexpr int INSTANTIATED = 6;  ///< Instantiated with its equations and rules.

  VRL1_OBJECT() = default;
  VRL1_OBJECT(std::uint32_t name_handle, std::uint32_t type_name, bool system);
  VRL1_OBJECT(const FILE_READ_ELT& position, std::uint32_t name_handle, std::uint32_t type_name, bool system);

  const VRL_INTER* find_interface(std::uint32_t interface) const override {
    return interfaces.find_by_name(interface);
  }
  void set_name(std::uint32_t name_handle) override;
  int object_kind() const override { return kind; }

  /// True when the object's type is `type_name` or descends from it.
  bool is_of_type(const VRL1_TYPE_TAB& types, std::uint32_t type_name) const;
  /// Adds a copy of `interface` unless an interface or a variable has its name; the
  /// errors reported.
  int add_interface(const VRL0_INTERFACE& interface, const SYMBOL_POOL& pool);
  /// Connects `object` through interface `interface`: true when added without report.
  bool connect(VRL1_ENVIRONNEMENT& env, std::uint32_t interface, std::uint32_t object);
  /// Takes the variables and interfaces of a later definition of this system object.
  int merge_from(const VRL1_OBJECT& other, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains);
  /// Takes the connections (and roles) of `source`'s interfaces; adds missing ones. 0.
  int merge_interfaces(const VRL0_INTERFACE_TAB& source, const SYMBOL_POOL& pool);
  /// Same type and same connections, position by position, in the interfaces of
  /// `other` whose role shares a bit with `role_mask` (at least one compared).
  bool same_connections(const VRL1_OBJECT& other, std::uint8_t role_mask) const;
  /// Each interface of `other` gives its connections to this object's interface of
  /// the same name.
  void copy_connections_from(const VRL1_OBJECT& other);

  /// Merges its type's contents under its own (state 2 to 3); the errors.
  int inherit_type_contents(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains);
  /// Creates the interfaces that `type` declares and completes them from the declarations.
  void add_type_interfaces(const VRL1_TYPE& type);
  /// Control at load (state 3 to 4, 1 or 0); the error count.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates the variables; the groups select the equations and rules. The errors.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t variable_flags, VRL_HNAME_TAB selected_groups);
  /// Runs the rule block its type declares for the environment's current DO algorithm:
  /// the start (`start`) or entry rules, then the exit rules. The block's result, -1
  /// (a plain STOP) given as 0. The rules may rename or remove this object.
  int execute_algorithm_rules(VRL0_INST_ENVIRONNEMENT& env, bool start);
  /// Into the compiled model being filled: the object and its attributes (`declaration`),
  /// else their values, the instantiated equations and rules.
  void instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env, bool declaration);
  /// Back to the controlled state.
  void reset_instantiation();

  /// Varlan text: `order1` the object as read (own facets), else after instantiation;
  /// failures' reliability data as the rules of their model when `fiab_models` is given.
  std::ostream& write_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                           const VRL1_EXPRESSION_TAB& expressions, const VRL1_APPLIED_FIAB_MODELS* fiab_models,
                           bool constants_as_attributes, bool order1) const;
  /// `write_text` without its header line.
  std::ostream& write_contents_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                                    const VRL1_EXPRESSION_TAB& expressions,
                                    const VRL1_APPLIED_FIAB_MODELS* fiab_models, bool constants_as_attributes,
                                    bool order1) const;
  /// Adds the OBJECT element; removed again when it holds only its name while the
  /// variable or interface flags are not 0.
  void write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags, std::uint32_t variable_flags,
                 std::uint32_t interface_flags) const;
  /// Adds OBJECT under the CLASS child of `node` named after the object's type.
  void write_xml_in_class(XML_NODE& node, const SYMBOL_POOL& pool) const;

  VRL0_INTERFACE_TAB interfaces;  ///< Connections, 19 buckets.
  VRL1_EQUATION_LIST instantiated_equations{10};  ///< Equations as instantiated.
  VRL1_OCCUR_RULE_TAB instantiated_occur_rules;   ///< Occurrence rules kept by the instantiation.
  VRL1_INTER_RULE_TAB instantiated_inter_rules;   ///< Interaction rules the instantiation produced.
  std::uint32_t type = 0;         ///< Name of the object's type.
  std::int32_t state = READ;      ///< Step reached.
  std::int32_t kind = ORDINARY;   ///< ORDINARY, SYSTEM, OD_BUILT; 3 to 5 from the DO and order-0 runs.
  std::int32_t link = 0;          ///< Set by the DO algorithms.
};

/// Objects keyed by name (211 buckets).
class VRL1_OBJECT_TAB : public HTABLE<VRL1_OBJECT> {
 public:
  VRL1_OBJECT_TAB() : HTABLE<VRL1_OBJECT>(211, 211, &BY_NAME<VRL1_OBJECT>::equal, &BY_NAME<VRL1_OBJECT>::hash) {}
  VRL1_OBJECT* find_by_name(std::uint32_t name) const;
  VRL1_OBJECT* find_name(std::uint32_t name) const { return find_by_name(name); }
  /// Replaces `old_name` by `new_name` (0 removes it) in every interface of every
  /// object, or only in those changed by DO algorithms.
  void replace_in_interfaces(std::uint32_t old_name, std::uint32_t new_name, bool only_changed);
  /// Renames object `old_name` in place and in every interface list (no check that
  /// `new_name` is free).
  void rename_object(std::uint32_t old_name, std::uint32_t new_name);
  /// Removes `object`; the last object takes its place. Interfaces are not touched.
  void remove_object(const VRL1_OBJECT* object) { remove(object); }
};

#endif
