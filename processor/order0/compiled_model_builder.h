// compiled_model_builder.h: the compiled model the instantiation fills, with the name
// lookups that the compilation of expressions, actions and rules needs.
#ifndef VRLP_ORDER0_COMPILED_MODEL_BUILDER_H
#define VRLP_ORDER0_COMPILED_MODEL_BUILDER_H

#include <cstdint>
#include <unordered_map>

#include "expressions/order0_target.h"
#include "order0/compiled_model.h"

class BINFILE;

/// Number of the default stage among the stages of the compiled model being written, 0
/// none; rules that name no stage are filed under it.
extern std::uint32_t order0_default_stage_number;

/// A compiled model under construction, naming things in the knowledge base's pool. Objects,
/// attributes, systems and groups are found by name (the first of a name); records keep
/// their order of addition, which gives their numbers. The target the compilation of the
/// order-1 elements fills.
class COMPILED_MODEL_BUILDER : public COMPILED_MODEL, public ORDER0_TARGET {
 public:
  explicit COMPILED_MODEL_BUILDER(SYMBOL_POOL& names);

  // Objects and their attributes.
  /// Appends an object {name, type name, description} and makes it current; its number.
  std::uint32_t add_object(std::uint32_t name, std::uint32_t type, std::uint32_t description) override;
  /// Number of the first object named `name`, 0 when none.
  std::uint32_t object_number(std::uint32_t name) const override;
  std::uint32_t current_object() const override { return current_object_; }
  /// Makes object `number` current (0 for none); false when there is no such object.
  bool set_current_object(std::uint32_t number) override;
  /// Appends an attribute to object `object`; its index in the object, 0 when there is no
  /// such object.
  std::uint32_t add_attribute(std::uint32_t object, const RIR_ATTRIBUTE& attribute) override;
  /// Index of the first attribute named `name` of object `object`, 0 when none.
  std::uint32_t attribute_index(std::uint32_t object, std::uint32_t name) const override;
  /// The attribute `index` of object `object`, null when there is none.
  RIR_ATTRIBUTE* attribute(std::uint32_t object, std::uint32_t index) override;
  /// Marks the attribute as assigned by an action (it becomes part of the state).
  void mark_assigned(std::uint32_t object, std::uint32_t index) override;

  // Equation systems.
  /// Appends a system {name, label}; its number.
  std::uint32_t add_system(std::uint32_t name, std::uint32_t label);
  /// Number of the first system named `name`, 0 when none.
  std::uint32_t system_number(std::uint32_t name) const override;

  // Groups and group sets.
  /// Empties groups and sets, adds group 1 named `second` and group 2 named `first`, then
  /// the set {1, 2} as set 1.
  void init_groups(std::uint32_t first, std::uint32_t second);
  /// Appends a group {name, label, no set}; its number.
  std::uint32_t add_group(std::uint32_t name, std::uint32_t label);
  /// Number of the first group named `name`, 0 when none.
  std::uint32_t group_number(std::uint32_t name) const;
  /// Inserts the number of the group named `name` into the ascending set `set`; false
  /// when there is no such group or the set holds it already.
  bool add_group_to_set(RIR_LIST& set, std::uint32_t name) const override;
  /// Number of the set equal to `set` (the empty set is set 1); a new set is appended and
  /// its number added to the set list of each of its groups.
  std::uint32_t find_or_add_set(const RIR_LIST& set) override;

  // Stages.
  /// Number of the first stage whose names hold `name`, 0 when none.
  std::uint32_t find_list_containing(std::uint32_t name) const override;

  // What the compilation adds besides.
  std::uint32_t add_node(int code, const VRL_OPERAND& first, const VRL_OPERAND& second) override {
    return expressions.add(VRL_EXPR(code, first, second));
  }
  std::uint32_t add_action(const VRL_ACTION& action) override { return expressions.actions().push_back(action); }
  std::uint32_t add_equation(const RIR_EQUATION& equation) override;
  void file_equation(std::uint32_t system, std::uint32_t equation) override;
  void add_stage(const RIR_STAGE& stage) override { stages.push_back(stage); }
  std::uint32_t default_stage() const override { return order0_default_stage_number; }
  std::uint32_t add_inter_rule(const RIR_INTER_RULE& rule) override;
  void file_inter_rule(std::uint32_t stage, std::uint32_t rule) override;
  void add_occ_rule(const RIR_OCC_RULE& rule) override { occ_rules.push_back(rule); }

  /// Writes the whole file in the instantiation's order (sections 4, 5 and 12 a single 0);
  /// true when no error was reported on the main reporter meanwhile and the stream held.
  bool write(BINFILE& file);

 private:
  static std::uint64_t attribute_key(std::uint32_t object, std::uint32_t name) {
    return (static_cast<std::uint64_t>(object) << 32) | name;
  }

  std::uint32_t current_object_ = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> object_by_name_;     ///< First object of a name.
  std::unordered_map<std::uint64_t, std::uint32_t> attribute_by_name_;  ///< First attribute of a name.
  std::unordered_map<std::uint32_t, std::uint32_t> system_by_name_;     ///< First system of a name.
};

#endif
