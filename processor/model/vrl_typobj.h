// vrl_typobj.h: the common base of types, objects and reliability-model types: name,
// description and variables, their adders and the merge that inheritance uses.
#ifndef VRLP_MODEL_VRL_TYPOBJ_H
#define VRLP_MODEL_VRL_TYPOBJ_H

#include <cstdint>
#include <iosfwd>

#include "model/file_read_elt.h"
#include "model/vrl1_equation.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_variable.h"
#include "model/vrl_inter.h"
#include "utils/htable.h"

class SYMBOL_POOL;
class VRL1_DOMAIN_TAB;
class VRL1_TYPE_TAB;
class VRL1_ENVIRONNEMENT;
class VRL1_EXPRESSION_TAB;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// A named container of variables, rules and equations. Adders store copies and report
/// duplicates on the main reporter; every report of an error adds 1 to the error count.
class VRL_TYPOBJ : public FILE_READ_ELT {
 public:
  VRL_TYPOBJ() = default;
  explicit VRL_TYPOBJ(std::uint32_t name_handle) : name(name_handle) {}
  VRL_TYPOBJ(const FILE_READ_ELT& position, std::uint32_t name_handle) : FILE_READ_ELT(position), name(name_handle) {}
  VRL_TYPOBJ(const VRL_TYPOBJ&) = default;
  VRL_TYPOBJ(VRL_TYPOBJ&&) = default;
  VRL_TYPOBJ& operator=(const VRL_TYPOBJ&) = default;
  VRL_TYPOBJ& operator=(VRL_TYPOBJ&&) = default;
  virtual ~VRL_TYPOBJ() = default;

  /// The interface named `name`, null when none.
  virtual const VRL_INTER* find_interface(std::uint32_t name) const = 0;
  /// Makes `name` the owner of every element, then the name.
  virtual void set_name(std::uint32_t name_handle);
  /// -1 for types and reliability-model types; objects answer their kind.
  virtual int object_kind() const { return -1; }

  /// The variable named `name`, null when none.
  const VRL1_VARIABLE* find_variable(std::uint32_t variable) const { return variables.find_by_name(variable); }
  /// The same, with its owner in `owner` (0 when none).
  const VRL1_VARIABLE* find_variable(std::uint32_t variable, std::uint32_t& owner) const;
  /// Stores the description; a second one is reported and replaces the first. The
  /// error count.
  int set_label(std::uint32_t text, const SYMBOL_POOL& pool);
  /// Adds a copy of `variable`, or merges a redefinition of the same kind and domain
  /// into the variable of that name; the errors reported.
  int add_variable(const VRL1_VARIABLE& variable, const SYMBOL_POOL& pool);
  /// Renames a variable in place (no duplicate check); 0.
  int rename_variable(std::uint32_t old_name, std::uint32_t new_name);
  /// Removes `variable` (an element of this table); the last variable takes its place.
  void remove_variable(const VRL1_VARIABLE* variable);
  /// The equation named `equation`, null when none.
  VRL1_EQUATION* find_equation(std::uint32_t equation);
  /// Appends a copy of `equation` unless one has its name; the error count.
  int add_equation(const VRL1_EQUATION& equation, const SYMBOL_POOL& pool);
  /// Stores a copy of a non-empty rule after checking its name (a rule of the same kind
  /// and name stays; a lookup finds the later one). The error count.
  int add_inter_rule(const VRL1_INTER_RULE& rule, const SYMBOL_POOL& pool);
  int add_occur_rule(const VRL1_OCCUR_RULE& rule, const SYMBOL_POOL& pool);
  /// Merges equations and rules as `merge_variables` merges variables; with
  /// `transition_check`, transitions named alike in two rules are warned about. The
  /// errors reported.
  int merge_equations(const VRL1_EQUATION_LIST& source, const SYMBOL_POOL& pool, bool own, bool object);
  int merge_rules(const VRL1_INTER_RULE_TAB& source_inter, const VRL1_OCCUR_RULE_TAB& source_occur,
                  const SYMBOL_POOL& pool, bool own, bool object, bool transition_check);
  /// Reports the interface or else the variable that already has `interface_name`
  /// (SCAN_interface_name_used_twice, VER_same_name_for_interface_and_variable); true
  /// when one has it. `reported` receives the report's count, also added to `errors`.
  bool interface_name_taken(std::uint32_t interface_name, const SYMBOL_POOL& pool, int& reported);
  /// Merges `source` into the variables: see the inheritance rules. `own` marks the
  /// holder's own definitions, `object` an object over its type. The errors reported.
  int merge_variables(const VRL1_VARIABLE_TAB& source, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains,
                      bool own, bool object);
  /// Inserts NAME (and DESCRIPTION before it) into `node` and adds the variables
  /// `flags` selects, written with `variable_flags`.
  void write_contents_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags,
                          std::uint32_t variable_flags) const;
  /// Varlan text of the variables by kind, then equations, interaction and occurrence
  /// rules, each group under its keyword: elements inherited from a type of `types` are
  /// written after their name and origin, those from other types are left out.
  void write_contents_text(std::ostream& stream, const VRL1_TYPE_TAB& types, const VRL1_DOMAIN_TAB& domains,
                           const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions) const;
  /// The DESCRIPTION line, nothing without a description.
  void write_description_text(std::ostream& stream, const SYMBOL_POOL& pool) const;

  VRL1_VARIABLE_TAB variables;    ///< Owned variables, 53 buckets.
  VRL1_OCCUR_RULE_TAB occur_rules;  ///< Occurrence rules, 37 buckets.
  VRL1_INTER_RULE_TAB inter_rules;  ///< Interaction rules, 37 buckets.
  VRL1_EQUATION_LIST equations{10}; ///< Equations in order of addition.
  std::int32_t errors = 0;        ///< Errors reported while reading and merging.
  std::uint32_t name = 0;         ///< Name handle.
  std::uint32_t description = 0;  ///< Description handle, 0 none.

 private:
  /// The name check of a new rule against `table`, then its storage; see add_inter_rule.
  template <class RULE, class TABLE>
  int add_rule(const RULE& rule, TABLE& table, bool empty, const SYMBOL_POOL& pool);
};

/// The type-like container of one reliability model: variables, no interface.
class VRL1_FIAB_MODEL_MODEL : public VRL_TYPOBJ {
 public:
  using VRL_TYPOBJ::VRL_TYPOBJ;
  const VRL_INTER* find_interface(std::uint32_t) const override { return nullptr; }

  /// Adds the built-in variables ("NM", "condition" and the model's parameters), then
  /// verifies variables, equations and rules (only in state 1 or 0). The errors.
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Instantiates variables and rules (only up to state 2). The errors.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env);
  /// Into the compiled model's current object, for the failure the binding context holds:
  /// the per-failure attributes, the values, and the rules with `groups` as their groups.
  void instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env, const VRL1_HELD_NAMES& groups) const;
  /// The model's variables and rules as written for one failure while the binding
  /// context holds that failure's data: each rule takes `groups` as its groups.
  void write_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                  const VRL1_EXPRESSION_TAB& expressions, const VRL1_HELD_NAMES& groups) const;
  /// The reliability-model paragraph of the knowledge-base text, as the reader takes it
  /// back: its heading, description, variables and rules.
  void write_paragraph_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                            const VRL1_EXPRESSION_TAB& expressions) const;

  std::int32_t state = 1;   ///< 1 read, 2 verified, 3 instantiated, 0 after a failed step.
  std::uint8_t code = 0;    ///< Failure-mode code.
};

/// Reliability-model types keyed by name (15 buckets).
class VRL1_FIAB_MODEL_MODEL_TAB : public HTABLE<VRL1_FIAB_MODEL_MODEL> {
 public:
  VRL1_FIAB_MODEL_MODEL_TAB()
      : HTABLE<VRL1_FIAB_MODEL_MODEL>(15, 15, &BY_NAME<VRL1_FIAB_MODEL_MODEL>::equal,
                                      &BY_NAME<VRL1_FIAB_MODEL_MODEL>::hash) {}
  VRL1_FIAB_MODEL_MODEL* find_by_name(std::uint32_t name) const;
  const VRL1_FIAB_MODEL_MODEL* find_name(std::uint32_t name) const { return find_by_name(name); }
  /// The first model type, in table order, of failure-mode `code`; null when none.
  const VRL1_FIAB_MODEL_MODEL* find_by_code(int code) const;
};

/// The reliability-model types an instantiation applies: those of a macro file, then, for
/// the models it does not define, the knowledge base's own. Either table may be absent.
class VRL1_APPLIED_FIAB_MODELS {
 public:
  VRL1_APPLIED_FIAB_MODELS(const VRL1_FIAB_MODEL_MODEL_TAB* first, const VRL1_FIAB_MODEL_MODEL_TAB* then)
      : tables_{first, then} {}
  /// The models of one table alone (a table converts).
  VRL1_APPLIED_FIAB_MODELS(const VRL1_FIAB_MODEL_MODEL_TAB& only) : tables_{&only, nullptr} {}
  /// The model type named `name`; null when neither table has one.
  const VRL1_FIAB_MODEL_MODEL* find_name(std::uint32_t name) const;
  /// The model type of failure-mode `code`; null when neither table has one.
  const VRL1_FIAB_MODEL_MODEL* find_by_code(int code) const;

 private:
  const VRL1_FIAB_MODEL_MODEL_TAB* tables_[2];  ///< In the order they are searched.
};

#endif
