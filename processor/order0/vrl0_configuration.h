// vrl0_configuration.h: configurations of a study: named sets of value assignments,
// reliability-data overrides and manual rules, checked, instantiated and applied to the
// objects of the model, and written as XML.
#ifndef VRLP_ORDER0_VRL0_CONFIGURATION_H
#define VRLP_ORDER0_VRL0_CONFIGURATION_H

#include <cstdint>
#include <vector>

#include "expressions/vrl1_operator.h"
#include "model/characteristic.h"
#include "model/file_read_elt.h"
#include "model/vrl_fiab_data.h"
#include "utils/bloctab.h"

class SYMBOL_POOL;
class VRL1_ENVIRONNEMENT;
class VRL1_EXPRESSION_TAB;
class VRL1_OBJECT;
class VRL1_VARIABLE;
class VRL1_VERIF_ENVIRONNEMENT;
class VRL0_INST_ENVIRONNEMENT;
class XML_NODE;

/// The nodes `items` joined by `op` two by two, level after level, so that the depth of
/// the result grows with the logarithm of their number; 0 for none. Up to three items
/// this is the chain from left to right.
template <class OPERATOR>
NODE_NUMBER join_balanced(VRL1_EXPRESSION_TAB& table, const OPERATOR& op, std::vector<NODE_NUMBER> items) {
  while (items.size() > 1) {
    std::vector<NODE_NUMBER> joined;
    joined.reserve(items.size() / 2 + 1);
    for (std::size_t k = 0; k + 1 < items.size(); k += 2) joined.push_back(op.make_node(table, items[k], items[k + 1]));
    if (items.size() % 2) joined.push_back(items.back());
    items.swap(joined);
  }
  return items.empty() ? 0 : items.front();
}

/// One variable of one object, by name: the object 0 stands for the global object.
struct VRL0_CONFIG_ASSOCIATION {
  void set_names(std::uint32_t object_name, std::uint32_t variable_name) {
    object = object_name;
    variable = variable_name;
  }
  /// Finds the object in the environment's model and the variable in it; true when both
  /// exist. A variable of an object that DO algorithms generated (kind 2, generated name)
  /// counts as missing. With `report`, a missing object, a missing variable and such a
  /// generated object are reported. The global object's name is interned on first use.
  bool resolve(VRL1_ENVIRONNEMENT& env, bool report, VRL1_OBJECT*& found_object, VRL1_VARIABLE*& found_variable);

  std::uint32_t object = 0;    ///< Object name, 0 for the global object.
  std::uint32_t variable = 0;  ///< Variable (or failure) name.
};

/// One value assignment: the variable, where it was written and its value forms.
struct VRL0_CONFIG_AFFECTATION : VRL0_CONFIG_ASSOCIATION {
  /// The value in use: instantiated (evaluated) form, else verified, else as read.
  std::uint32_t value_in_use() const;

  FILE_READ_ELT position;  ///< Where the assignment was written.
  VRL1_EXPR_FORMS value;   ///< As read, verified, instantiated (then evaluated in place).
};

/// One override of the reliability data of a failure of an object.
class VRL0_CONFIG_FIAB : public VRL_FIAB_DATA, public VRL0_CONFIG_ASSOCIATION {
 public:
  VRL0_CONFIG_FIAB() = default;
  explicit VRL0_CONFIG_FIAB(const FILE_READ_ELT& position) : VRL_FIAB_DATA(position) {}
};

/// Configuration types.
enum CONFIGURATION_TYPE : std::uint8_t {
  CONFIG_UNSET = 0,
  CONFIG_PROFIL = 1,
  CONFIG_BASE = 2,
  CONFIG_SURCHARGE = 3,
  CONFIG_VARIANTE = 4,
  CONFIG_DRAPEAU = 5,  ///< A flag: applied under the value of its flag variable.
};

/// A named set of changes to the objects of a study.
class VRL0_CONFIGURATION : public FILE_READ_ELT {
 public:
  VRL0_CONFIGURATION() = default;
  VRL0_CONFIGURATION(const FILE_READ_ELT& position, std::uint32_t name_handle);

  // Building.
  /// The first call stores the description (0); a later one reports
  /// CONFIG_description_defined_twice with both texts, keeps the first and returns the
  /// report's result.
  int set_description(std::uint32_t text, const SYMBOL_POOL& pool);
  /// Appends a manual rule; one already listed reports CONFIG_manual_rule_defined_twice
  /// instead. The report's result, else 0.
  int add_manual_rule(std::uint32_t rule, const SYMBOL_POOL& pool);
  bool contains_manual_rule(std::uint32_t rule) const { return manual_rules.index_of(rule) != 0; }
  /// Appends a copy of `override`, after a warning for each override already listed on
  /// the same failure of the same object. The sum of the reports' results.
  int add_config_fiab(const VRL0_CONFIG_FIAB& override, const SYMBOL_POOL& pool);
  /// Appends an assignment of `expression` to `variable` of `object` (0: the global object).
  void add_assignment(const FILE_READ_ELT& where, std::uint32_t object, std::uint32_t variable,
                      std::uint32_t expression);

  // Checks, instantiation and application; each returns its error count.
  /// Resolves and verifies every assignment and override (flags may not change design
  /// constants).
  int verify(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Computes the value forms (only the design variables' with `design_only`), then the
  /// overrides' data.
  int instantiate(VRL0_INST_ENVIRONNEMENT& env, bool design_only);
  /// Changes the model: values and reliability data, under the flag for a flag
  /// configuration (a rule of stage `stage` when one is given).
  int apply(VRL0_INST_ENVIRONNEMENT& env, bool design_only, std::uint32_t stage);

  /// Writes the configuration under `parent`: the fact-base form, or, when the low three
  /// bits of `flags` are 1, the tree form (flag configurations only, as FLAG).
  void write_xml(XML_NODE& parent, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions,
                 std::uint32_t flags) const;

  std::uint32_t description = 0;  ///< DESCRIPTION (LABEL in XML), 0 unset.
  std::uint32_t name = 0;         ///< Name handle.
  std::uint32_t flag_object = 0;  ///< Object holding the flag variable, 0 unset.
  std::uint8_t type = CONFIG_UNSET;
  BLOCTAB<std::uint32_t> manual_rules{4};          ///< Manual rules switched on.
  BLOCTAB<VRL0_CONFIG_AFFECTATION> assignments{10};
  BLOCTAB<VRL0_CONFIG_FIAB> overrides{10};         ///< Reliability-data overrides.

 private:
  /// Sets one assignment's value, conditioned by `flag` when not 0.
  int set_value(VRL0_INST_ENVIRONNEMENT& env, VRL0_CONFIG_AFFECTATION& assignment, bool design_only,
                std::uint32_t flag);
  /// Applies one override, conditioned by `flag` when not 0.
  void apply_override(VRL0_INST_ENVIRONNEMENT& env, VRL0_CONFIG_FIAB& override, std::uint32_t flag);
  /// The rule of stage `stage` that performs the assignments under `flag`; the errors.
  int add_flag_rule(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t flag, std::uint32_t stage);
};

#endif
