// vrl0_model.h: the one model object of the processor: the knowledge base with what an
// instantiation adds to it (its flags and the state of the loaded mode).
#ifndef VRLP_ORDER0_VRL0_MODEL_H
#define VRLP_ORDER0_VRL0_MODEL_H

#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "model/vrl1_model.h"
#include "model/vrl_hname_tab.h"
#include "order0/vrl0_configuration.h"
#include "utils/bloctab.h"

class BINFILE;
class VRL0_INTERFACE;
class VRL1_GROUP_COND;
class VRL1_OBJECT;
class VRL1_TYPE;
class VRL1_VARIABLE;
class XML_NODE;

/// The knowledge base of the process and its instantiation state. The main program
/// creates it once, empty; requests load, edit and instantiate it.
///
/// This object holds so far what the request layer reads and resets: the instantiation
/// and output flags, the fact-base mark and the mode mark. Configurations, the group
/// selection and the instantiation driver join it with the instantiation.
class VRL0_MODEL : public VRL1_MODEL {
 public:
  /// Bits of `instantiation_flags`.
  static constexpr std::uint32_t INSTANTIATED = 1;       ///< Set by every instantiation run.
  static constexpr std::uint32_t INSTANTIATE_RULES = 2;  ///< Rules are instantiated.
  static constexpr std::uint32_t EVALUATION = 4;         ///< Evaluation mode.
  static constexpr std::uint32_t RESOLVE_CONSTANTS = 8;  ///< Constants computed while instantiating.
  static constexpr std::uint32_t RESOLVE_ATTRIBUTES = 16;  ///< Every variable's value computed.
  static constexpr std::uint32_t KEEP_INSTANTIATION = 32;  ///< The instantiation stays after the run.

  /// Bits of `output_flags`.
  static constexpr std::uint32_t OUTPUT_INSTANTIATED = 1;       ///< The instantiated form, else the objects as read.
  static constexpr std::uint32_t OUTPUT_MACRO_STAGE_ORDER = 2;  ///< The stage order is a macro file's.
  static constexpr std::uint32_t OUTPUT_OBJECTS_ONLY = 4;       ///< No stage order, groups or model rules.

  /// Object kinds the instantiation adds to those of VRL1_OBJECT.
  static constexpr int OBJECT_MATCHED_AGAIN = VRL1_OBJECT::OD_MATCHED;  ///< Deduced, matched again by a DO run.
  static constexpr int OBJECT_OF_INSTANTIATION = 4;  ///< Set aside by a DO run or made by an instantiation.

  /// Status numbers of `status`.
  static constexpr int STATUS_FATAL = 1;        ///< Verification failed.
  static constexpr int STATUS_NOT_LOADED = 2;   ///< No type.
  static constexpr int STATUS_LOADED = 3;       ///< Read, not verified.
  static constexpr int STATUS_BDF_FATAL = 4;    ///< A fact-base load failed.
  static constexpr int STATUS_VERIFIED = 5;     ///< Verified, not instantiated.
  static constexpr int STATUS_EVAL = 6;         ///< An instantiation stays in the model.
  static constexpr int STATUS_SIMU = 7;         ///< Bound to the loaded simulation.

  /// An empty model: no type, no object, every flag 0.
  VRL0_MODEL() = default;

  /// The status, the first of these that applies: 2 no type, 1 verification failed,
  /// 3 not verified, 4 a fact base failed, 5 not instantiated, 6 instantiated, 7 bound
  /// to the simulation.
  int status() const;

  /// Marks the expression table: the reset releases every node created afterwards.
  void mark_expressions() { expressions.set_mark(expressions.count()); }

  /// Undoes the instantiation: objects created by it (kind 4) are deleted, and with
  /// `all` every object but the system objects; the others are reset. Stages lose their
  /// instantiated condition, the expressions after the mark are released, the generated
  /// rule names start again, the selection and every flag are cleared.
  void reset_instantiation(bool all);

  /// Verifies `variable` as a variable of `object`; the errors.
  int verify_variable(VRL1_OBJECT& object, VRL1_VARIABLE& variable);

  /// Controls the interfaces of `object` (every object when null) under the context of
  /// the object: only `interface` when given, else every interface, emptying the
  /// temporary ones when `reset_temporary` is set. `mode` 0 waives the minimum
  /// cardinality. The errors.
  int control_objects(VRL1_OBJECT* object, VRL0_INTERFACE* interface, bool reset_temporary, int mode);

  /// Removes `object` from the object table and its name from every interface.
  void delete_object(VRL1_OBJECT* object);
  /// The same for the objects named in `deleted`, removed in that order.
  void delete_objects(const std::vector<std::uint32_t>& deleted);
  /// Replaces in every interface each name of `renamed` by the name it maps to.
  void rename_in_interfaces(const std::unordered_map<std::uint32_t, std::uint32_t>& renamed);
  /// Removes the names `names_gone` from every interface (only from those DO algorithms
  /// changed when `only_changed`).
  void disconnect(const std::vector<std::uint32_t>& names_gone, bool only_changed);

  /// After a failed fact-base load: marks the objects unchecked when one of them has not
  /// passed its control.
  void mark_fact_base_failure();
  /// Checks the objects of a fact base: the knowledge base first (only the objects'
  /// inheritance and the macro files when it is verified), then every object. True when
  /// no error was found.
  bool verify_fact_base();
  /// Whether `expression` verifies for `type` (else `object`): as the value of `variable`
  /// when given, else against `expected_domain` (0 any).
  bool verify_expression(NODE_NUMBER expression, VRL1_OBJECT* object, VRL1_TYPE* type, VRL1_VARIABLE* variable,
                         int expected_domain);
  /// The value of `expression` evaluated for `object`, as text (a buffer the next call
  /// overwrites); null after any error.
  const char* evaluate_expression(NODE_NUMBER expression, VRL1_OBJECT* object);
  /// Writes every object, then every configuration, under `node`, named TREE when the low
  /// three bits of `flags` are 1, else BDF.
  void write_fact_base_xml(XML_NODE& node, std::uint32_t flags, std::uint32_t variable_flags,
                           std::uint32_t interface_flags);
  /// Selects rule group `id` (a declared group's name): 0 the rules without group, -1
  /// those and every declared group, below -1 none. False, changing nothing, for an
  /// undeclared name.
  bool select_group(std::int64_t id);

  // Configurations of the study.
  /// The configuration named `name`, null when none.
  VRL0_CONFIGURATION* find_configuration(std::uint32_t name);
  /// Appends a copy of `configuration`; one without type becomes BASE when it is the only
  /// configuration, else SURCHARGE. A name already used reports
  /// SCAN_configuration_defined_twice (both are kept): the report's result, else 0.
  int add_configuration(const VRL0_CONFIGURATION& configuration);

  /// Gives object `object_name` one boolean constant per configuration, named after it
  /// (a flag configuration's without value); the errors.
  int declare_configuration_flags(std::uint32_t object_name);
  /// Sets the condition of the manual rule `element_name`: the rule's name AND the OR of
  /// the configurations that switch it on, false when none does.
  void set_configuration_condition(VRL1_GROUP_COND& element, std::uint32_t element_name);
  /// Verifies `configuration`, or every configuration when null; the errors.
  int verify_configurations(VRL0_CONFIGURATION* configuration);

  // Instantiation.
  /// The driver: values computed, configurations applied, then, with flags set, values
  /// again, the stages and the objects instantiated. True on success.
  bool instantiate();
  /// Applies the base configuration, the overloads, then (outside the design-values pass)
  /// the flags. True when no error.
  bool apply_configurations(bool design_only);
  /// Instantiates the value expressions of the variables concerned (design and temporary
  /// ones with a value, constants with `constant_kind`, every variable with `all`) and,
  /// with `resolve_constants`, computes their values in dependency order; a loop is
  /// reported with the variables left. True when no error.
  bool compute_values(bool resolve_constants, bool constant_kind, bool all);
  /// Runs the DO algorithms that deduce objects; the error count (0 success).
  int run_od_algorithms();

  // Writers of the instantiated model.
  /// Order-0 text by `output_flags`: the objects as read (plain form), or the stage
  /// order, systems, selected groups and instantiated objects; the objects made by the
  /// instantiation come last.
  void write_vrl0_text(std::ostream& stream);
  /// Fills a compiled model from the instantiated stages, systems, groups and objects and
  /// writes it to `file`; errors go to the main reporter.
  void write_compiled_model(BINFILE& file);

  BLOCTAB<VRL0_CONFIGURATION> configurations{10};  ///< In the order they were added.
  VRL_HNAME_TAB selected_groups;       ///< Rule groups to instantiate; 0 stands for no group.
  std::uint32_t instantiation_flags = 0;  ///< 0 when not instantiated; see the bits above.
  std::uint32_t output_flags = 0;      ///< 1 instantiated form, 2 macro stage order, 4 objects only.
  std::uint8_t objects_unchecked = 0;  ///< A fact-base load failed with an object not controlled.
  std::uint8_t mode_loaded = 0;        ///< Every variable is bound to the loaded simulation.
  std::uint32_t tree_object = 0;       ///< Object given the configuration flags, 0 none.

 private:
  std::unordered_map<std::uint32_t, unsigned int> configuration_positions_;  ///< First of each name.
};

#endif
