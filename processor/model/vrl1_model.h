// vrl1_model.h: the knowledge-base model: the tables that own every order-1 element,
// the domain and expression tables and the model's name pool.
#ifndef VRLP_MODEL_VRL1_MODEL_H
#define VRLP_MODEL_VRL1_MODEL_H

#include <cstdint>
#include <iosfwd>

#include "expressions/vrl1_expression.h"
#include "model/algorithme_od.h"
#include "model/domain_tab.h"
#include "model/file_read_elt.h"
#include "model/vrl1_layers.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl_hname_tab.h"
#include "utils/symbol_pool.h"

class XML_NODE;
class VRL1_VERIF_ENVIRONNEMENT;
class SIMULATION_VALUES;

/// A precomputed constant: handed to the preprocessor as a definition and found by
/// name in expressions.
struct VRL1_PRECOMP_CST {
  std::uint32_t name = 0;   ///< Name handle.
  std::uint32_t value = 0;  ///< Value-text handle.
  int type = D_SYMBOL;  ///< 2 integer, 5 any other constant.
};

/// Precomputed constants keyed by name (4093 buckets: a description can declare many).
class VRL1_PRECOMP_CST_TAB : public HTABLE_CODE<VRL1_PRECOMP_CST> {
 public:
  VRL1_PRECOMP_CST_TAB() : HTABLE_CODE<VRL1_PRECOMP_CST>(4093, 10, &BY_NAME<VRL1_PRECOMP_CST>::equal,
                                                         &BY_NAME<VRL1_PRECOMP_CST>::hash) {}
  VRL1_PRECOMP_CST* find_name(std::uint32_t name) const {
    VRL1_PRECOMP_CST key;
    key.name = name;
    return find(key);
  }
};

/// One macro file loaded by a processing request; the record of name 0 holds the
/// knowledge base's own.
struct VRL1_MACRO_FILE {
  VRL1_MACRO_FILE() = default;
  explicit VRL1_MACRO_FILE(std::uint32_t name_handle) : name(name_handle) {}

  std::uint32_t name = 0;                 ///< Name handle, 0 for the knowledge base.
  VRL1_STAGE_LIST stages{10};             ///< Macro stages.
  VRL1_FIAB_MODEL_MODEL_TAB fiab_models;  ///< Reliability-model types.
  /// The same as read: verification and instantiation change the others in place, the
  /// knowledge-base writers print these.
  VRL1_FIAB_MODEL_MODEL_TAB models_as_read;
};
using VRL1_MACRO_FILE_LIST = BLOCTAB<VRL1_MACRO_FILE>;

/// Position (1-based) of the macro file named `name` in `list`, 0 when none.
unsigned int find_macro_file(const VRL1_MACRO_FILE_LIST& list, std::uint32_t name);

/// What a model holds before a reading, so that a reading that fails can be taken back
/// (`VRL1_MODEL::read_mark`, `VRL1_MODEL::restore`).
struct VRL1_READ_MARK {
  std::int32_t state = 0;
  unsigned int stages = 0, groups = 0, systems = 0, types = 0, objects = 0, algorithms = 0;
  std::uint32_t default_stage_name = 0;
  std::uint32_t kb_description = 0;
  std::uint8_t stages_used = 0, groups_used = 0;
  VRL_ANCESTOR_LIST root_children;  ///< The root type's children.
};

/// The model part shared with the order-0 side: position, expression table, name pool
/// and domain table.
class VRL_MODEL1 : public FILE_READ_ELT {
 public:
  VRL_MODEL1();
  VRL_MODEL1(const VRL_MODEL1&) = delete;
  VRL_MODEL1& operator=(const VRL_MODEL1&) = delete;
  virtual ~VRL_MODEL1() = default;
  /// Marks the model changed since its last verification.
  virtual void set_modified() = 0;

  VRL1_EXPRESSION_TAB expressions{VRL1_EXPRESSION_TAB::MODEL_SIZE};  ///< The model's expressions.
  SYMBOL_POOL names;           ///< Every name, label, description and symbol.
  VRL1_STAGE_LIST stages{10};         ///< Stage order, in declaration order.
  VRL1_NAME_DECL_LIST groups{4};      ///< Rule-group declarations.
  VRL1_NAME_DECL_LIST systems{4};     ///< Equation-system declarations.
  std::uint32_t default_stage_name = 0;  ///< Name of the default stage, 0 until made.
  VRL1_DOMAIN_TAB domains{32};  ///< Value domains.
};

/// The knowledge-base model. Owns every element; elements refer to one another by
/// name handle. Registrations report duplicates on the main reporter and leave the
/// first definition in place.
class VRL1_MODEL : public VRL_MODEL1 {
 public:
  /// Model verification states.
  static constexpr int STATE_NEW = 0;
  static constexpr int STATE_MODIFIED = 1;
  static constexpr int STATE_VERIFIED = 2;
  static constexpr int STATE_FAILED = -1;

  VRL1_MODEL() = default;

  void set_modified() override { state = STATE_MODIFIED; }
  /// The object named `name`, null when none.
  virtual VRL1_OBJECT* find_object(std::uint32_t name) const { return objects.find_name(name); }

  // Verification (model_verification.cpp).
  /// Runs the passes below unless the model is verified, then the macro files and the
  /// system objects; true when the model is verified. A failure leaves state -1.
  bool verify();
  /// When set (the default), a type takes over its parent's verification of the rules it
  /// inherits unchanged where that gives the same result (see VRL1_INHERITED_VERIFICATION);
  /// when clear, every type verifies each of its rules.
  bool share_inherited_verification = true;
  /// Rules whose verification was taken over in the passes of the last run.
  unsigned int shared_rule_verifications = 0;
  /// Inherited variables that became their parent's in the passes of the last run.
  unsigned int shared_variables = 0;
  /// Of those, the variables whose verification was taken over.
  unsigned int taken_variable_verifications = 0;
  /// Unused systems, groups and stages (warnings) and a model without type; true
  /// when no error was counted.
  bool coherence_control(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Types in state 1 resolve their ancestors, types in state 2 inherit, then the objects.
  bool resolve_type_inheritance(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Objects in state 2 take their type's contents.
  bool inherit_objects(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Types in state 3 verify their interface declarations.
  bool verify_type_interfaces(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Every stage's control, then types in state 4 are verified.
  bool verify_stages_and_types(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Records the types DO algorithms build.
  bool verify_algorithms(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Reliability models of the loaded macro files; true when none had errors.
  bool check_macro_files(VRL1_VERIF_ENVIRONNEMENT& env);
  /// Verifies the objects (the system objects only, the unverified only when asked).
  bool verify_objects(VRL1_VERIF_ENVIRONNEMENT& env, bool only_system, bool only_unverified);

  /// Adds a copy of `type`; a type given no parents gets the root type. A duplicate
  /// name reports SCAN_type_name_defined_twice. Returns the report's result, else 0.
  int add_type(const VRL1_TYPE& type);
  /// The same, moving `type` into the table (left empty when added).
  int add_type(VRL1_TYPE&& type);
  /// Adds a copy of `object`; a second system object overloads the first. Returns
  /// the report's result, else 0.
  int add_object(const VRL1_OBJECT& object);
  /// Records `name` as the root type name and adds that type (nothing for an empty
  /// or null name). Returns add_type's result.
  int create_root_type(const char* name);
  /// Adds a reliability-model type to the current macro file (the knowledge base's own
  /// record, made current, when none is). A duplicate is reported and added too.
  int add_fiab_model(const VRL1_FIAB_MODEL_MODEL& model);
  /// The current macro file's reliability-model types; an empty table when none.
  const VRL1_FIAB_MODEL_MODEL_TAB& fiab_model_table() const;
  /// The reliability-model types an instantiation applies: the current macro file's, then
  /// the knowledge base's own for the models that one does not define.
  VRL1_APPLIED_FIAB_MODELS applied_fiab_models() const;
  /// Adds a copy of `algorithm`; a duplicate name reports SCAN_algo_name_defined_twice.
  int add_algorithm(const ALGORITHME_OD& algorithm);
  /// Adds the constant (type 0 means 5) or, when it exists and `type` is not 0,
  /// changes only its type. Never reports.
  void set_precomp_constant(const char* name, const char* value, int type);
  /// Sets the knowledge-base description; a second one reports SCAN_label_defined_twice
  /// and replaces the first. Returns the report's result, else 0.
  int set_description(std::uint32_t text);

  /// What the model holds now, for `restore`.
  VRL1_READ_MARK read_mark() const;
  /// Takes back what a reading added since `mark`: the stages, group and system declarations,
  /// types, objects and DO algorithms it appended, the description, default stage and flags
  /// it set, and the verification state it changed. Changes it made to elements that were
  /// there before (a system object overloaded) stay.
  void restore(const VRL1_READ_MARK& mark);

  /// Appends a macro-file record and makes it current; its position.
  unsigned int add_macro_file(std::uint32_t name);
  /// The current macro file, null when none.
  VRL1_MACRO_FILE* current_macro_file();
  /// Makes record `position` current (0: none).
  void set_current_macro_file(unsigned int position) { current_macro_ = position; }
  /// Removes record `position` by moving the last into its place: 0 when it was the
  /// last, else the former position of the moved record. The current record follows
  /// the move; a removed current record leaves none current.
  unsigned int remove_macro_file(unsigned int position);

  // Stages, groups and systems.
  /// Appends a stage numbered after the last one; each name some stage already carries
  /// reports SCAN_stage_name_defined_twice. The error count.
  int add_stage(const FILE_READ_ELT& position, const VRL1_NAME_LIST& stage_names, std::uint32_t condition,
                std::uint32_t label);
  /// Appends a used stage of number `number` to the current macro file (nothing to
  /// append to when none is current), after the same checks against the model's and
  /// the macro file's stages. The error count.
  int add_macro_stage(const FILE_READ_ELT& position, const VRL1_NAME_LIST& stage_names, int number);
  /// Name handle of the default stage, made when no stage carries the name: `name`
  /// (null takes the recorded default, else "__ARBRE__"). 0 when `name` differs from
  /// a recorded default.
  std::uint32_t default_stage(const char* name);
  /// Declares a rule group; a second one of the name reports SCAN_name_used_twice_warning
  /// and is dropped. The report's result, else 0.
  int add_group(std::uint32_t name, std::uint32_t label);
  /// Declares an equation system, as `add_group`.
  int add_system(std::uint32_t name, std::uint32_t label);
  /// Every stage through `VRL1_STAGE::write_xml`.
  void write_stages_xml(XML_NODE& node) const;
  /// Per group a GROUP holding NAME and LABEL (`detailed`), else valued by the name.
  void write_groups_xml(XML_NODE& node, bool detailed) const;
  /// Per system a SYSTEM holding NAME and LABEL.
  void write_systems_xml(XML_NODE& node) const;

  /// Adds BDC_LANGUAGE "fr" or "en" after the processor's language.
  void write_language_xml(XML_NODE& node) const;

  // XML forms (vrl1_model_xml.cpp).
  /// Appends the layer (filter) unless one of its name is there, which is reported
  /// (SCAN_gr_filter_name_used_twice). The report's result, else 0.
  int add_layer(const VRL1_LAYER& layer);
  int add_filter(const VRL1_FILTER& filter);
  /// Fills `node` with the full XML document (root BDC), or with the summary of
  /// description, groups, stages, systems, types and system objects.
  void write_xml(XML_NODE& node, bool summary);
  /// Fills `node` with the skeleton of a new XML knowledge base in the tags of the
  /// current language; the last element added.
  XML_NODE* write_schema_xml(XML_NODE& node);
  /// Reads the description parts of an XML knowledge base (root BDC, or KB, which
  /// switches to English); marks the model modified. False after a refused root or
  /// when a part failed.
  bool read_xml(const XML_NODE& root);
  /// Prints the hierarchy below type `type_name` (the root type when 0) from `depth`.
  void print_class_tree(std::ostream& stream, std::uint32_t type_name, int depth) const;

  // Text form (vrl1_model_text.cpp).
  /// Writes the knowledge base as Varlan text in the keyword catalogue's language: types
  /// with their inherited elements and origins (`inherited`) or their own elements only.
  /// Makes the default stage when there is none.
  void write_text(std::ostream& stream, bool inherited);

  /// The system objects as the knowledge base declares them: a copy kept when the model
  /// is first verified, which neither a fact base (its connections and values of a system
  /// object) nor an instantiation changes; the live objects until then. The writers of the
  /// knowledge base write these.
  const VRL1_OBJECT_TAB& declared_system_objects() const {
    return system_objects_kept_ ? declared_system_objects_ : objects;
  }

  VRL1_TYPE_TAB types;                  ///< Types by name.
  VRL1_OBJECT_TAB objects;              ///< Objects by name.
  VRL1_PRECOMP_CST_TAB constants;       ///< Precomputed constants.
  VRL1_MACRO_FILE_LIST macro_files{10};  ///< Macro-file records.
  std::uint32_t root_type = 0;          ///< Root type name, 0 until created.
  std::uint8_t groups_used = 0;         ///< Set when a rule names a declared group.
  std::uint8_t stages_used = 0;         ///< Set when stages are declared or named.
  std::uint8_t autoh = 0;               ///< The AUTOH flag of the XML form.
  std::int32_t state = STATE_NEW;       ///< Verification state.
  ALGORITHME_OD_TAB algorithms;         ///< DO algorithms.
  VRL_HNAME_TAB od_built_types;         ///< Types that DO algorithms build.
  std::uint32_t kb_name = 0;            ///< Knowledge-base name.
  std::uint32_t kb_description = 0;     ///< Its description, 0 none.
  VRL_HNAME_TAB display_modes{16381, 64};  ///< VISUALISATION names (many buckets: the XML can list many).
  BLOCTAB<VRL1_LAYER> layers{10};       ///< Layers, in reading order.
  BLOCTAB<VRL1_FILTER> filters{10};     ///< Filters, in reading order.
  BLOCTAB<VRL1_PROCESSING_MODEL> processing_models{10};  ///< Processing models, in reading order.
  /// What the variables bound to a running simulation (`VRL1_VARIABLE::sim_index`) read;
  /// not owned. Given by whoever binds them, null while none is bound.
  const SIMULATION_VALUES* simulation_values = nullptr;

 private:
  unsigned int current_macro_ = 0;  ///< Position of the current macro file, 0 none.
  VRL1_OBJECT_TAB declared_system_objects_;  ///< See `declared_system_objects`.
  bool system_objects_kept_ = false;         ///< Set once the copy is kept.
};

#endif
