// vrl1_kb_parser.h: the semantic actions of the order-1 grammar that fill a knowledge-base
// model: each element is created when the grammar starts it, receives its facets through
// its own setters and is added to its owner as a copy when it ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/file_read_elt.h"
#include "readers/vrl1_parser.h"

class VRL1_MODEL;
class VRL1_TYPE;
class VRL1_OBJECT;
class VRL1_VARIABLE;
class VRL1_EQUATION;
class VRL1_INTER_RULE;
class VRL1_OCCUR_RULE;
class VRL1_GROUP_COND;
class VRL1_RULE;
class VRL1_TRANSITION;
class VRL1_FIAB_MODEL_MODEL;
class VRL_FIAB_DATA;
class VRL_INTER;
class VRL_TYPOBJ;
struct VRL_FIAB_MODEL_ENTRY;

/// The model's form of a position in a text.
inline FILE_READ_ELT file_position(const SOURCE_POSITION& pos) {
  FILE_READ_ELT where;
  where.file = pos.file;
  where.line = pos.line;
  return where;
}

/// Registers the order-1 reader's messages beyond the main table (order1_reader_messages.def)
/// into the main reporter; every order-1 reader does when it is made.
void register_order1_reader_messages();

/// Reads a knowledge-base text into a model. One object serves one read. Every element
/// it creates is either added to the model (as a copy) or dropped; none outlives the read.
/// The main reporter's error contexts follow the text: each element pushes one when it
/// starts and takes it (and whatever was pushed above it) off when it ends or is dropped.
class VRL1_KB_PARSER : public VRL1_PARSER {
 public:
  explicit VRL1_KB_PARSER(VRL1_MODEL& model);
  ~VRL1_KB_PARSER() override;

  /// Reads the text `text`, or the file at `path` when `text` is null; `path` names the
  /// text in messages. True when the read met no error. A failed read still leaves every
  /// type under the root type and marks the model failed.
  virtual bool parse_file(const char* path, const char* text);
  /// The same for the `size` bytes of `text`, NUL bytes included, read in place; two NUL
  /// bytes must follow them.
  bool parse_file(const char* path, char* text, std::size_t size);
  /// The same for a preprocessed text, read in place or in pieces as it is held.
  bool parse_file(const char* path, PREPROCESSED_TEXT& text);

  bool make_solve_system(std::uint32_t name) override;
  bool set_caused_action(NODE_NUMBER expression) override;
  bool set_condition(NODE_NUMBER expression) override;
  bool set_default(const SOURCE_POSITION& pos, NODE_NUMBER expression) override;
  bool set_description(std::uint32_t name) override;
  bool set_enum_domain(const NAME_LIST& names) override;
  bool set_edition_flag(int code) override;
  bool begin_edition() override;
  bool clear_edition_flag(int code) override;
  bool set_role(int code) override;
  bool set_form(int code) override;
  bool set_equation_kind(int code) override;
  bool set_else(NODE_NUMBER expression) override;
  bool set_formula(NODE_NUMBER expression) override;
  bool set_given(NODE_NUMBER expression) override;
  bool declare_group(std::uint32_t name, std::uint32_t label) override;
  bool set_groups(const NAME_LIST& names) override;
  bool set_value(const SOURCE_POSITION& pos, NODE_NUMBER expression) override;
  bool set_label(std::uint32_t name) override;
  bool set_law(std::uint32_t name, NODE_NUMBER expression) override;
  bool set_cardinal(int first, int second) override;
  bool set_interface_objects(const NAME_LIST& names) override;
  bool set_reinit(const SOURCE_POSITION& pos, NODE_NUMBER expression) override;
  bool set_repaired(const NAME_LIST& names) override;
  bool set_stage(std::uint32_t name) override;
  bool declare_stages(const SOURCE_POSITION& pos, const NAME_LIST& names, NODE_NUMBER condition,
                      std::uint32_t label) override;
  bool declare_numbered_stage(const SOURCE_POSITION& pos, const NAME_LIST& names, int code) override;
  bool set_parent_types(const NAME_LIST& names) override;
  bool set_equation_system(std::uint32_t name) override;
  bool declare_system(std::uint32_t name, std::uint32_t label) override;
  bool set_then(NODE_NUMBER expression) override;
  bool set_interface_kind(std::uint32_t name) override;
  bool assign_value(const SOURCE_POSITION& pos, std::uint32_t object, std::uint32_t name,
                    NODE_NUMBER expression) override;
  bool begin_attribute(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_configuration(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_constant(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_effect(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_equation(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_failure(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_failure_transition(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_unavailability_transition(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_interaction_rule(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_interface(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_law_parameter(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, int code) override;
  bool begin_occurrence_rule(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_repair_transition(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_transition(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_type(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_reliability_model(const SOURCE_POSITION& pos, int code) override;
  bool begin_values(const SOURCE_POSITION& pos) override;
  bool reject_instruction() override;
  bool end_attribute() override;
  bool end_configuration() override;
  bool end_constant() override;
  bool end_effect() override;
  bool end_equation() override;
  bool end_failure() override;
  bool end_interaction_rule() override;
  bool end_interface() override;
  bool end_law_parameter() override;
  bool end_object() override;
  bool end_occurrence_rule() override;
  bool end_transition() override;
  bool end_type() override;
  bool end_reliability_model() override;
  bool end_values() override;
  bool set_domain(int code) override;
  bool discard_attribute() override;
  bool release_configuration() override;
  bool discard_constant() override;
  bool discard_effect() override;
  bool discard_equation() override;
  bool discard_failure() override;
  bool discard_interaction_rule() override;
  bool discard_interface() override;
  bool discard_law_parameter() override;
  bool release_object() override;
  bool discard_occurrence_rule() override;
  bool release_transition() override;
  bool release_reliability_model() override;
  bool release_type() override;
  bool discard_values() override;
  bool begin_reliability_data(const SOURCE_POSITION& pos) override;
  bool end_reliability_data() override;
  bool set_default_model(int code) override;
  bool set_replaced_failure(NODE_NUMBER expression) override;
  bool begin_data_model(const SOURCE_POSITION& pos, int code) override;
  bool end_data_model() override;
  bool set_model_parameter(std::uint32_t name, NODE_NUMBER expression) override;

 protected:
  /// The section guard: a knowledge base holds no configuration and no value assignment.
  /// Reports SCAN_instruction_not_allowed with the keyword `keyword_id`; true.
  bool report_not_allowed(const char* keyword_id);
  /// Clears the success flag when `errors` is above 0; returns whether it was.
  bool failed_if(int errors);
  VRL1_MODEL& model() const { return model_; }
  /// Starts object `name` of type `type` (a system object when `system`) under its context,
  /// as current object and owner, without any check.
  void start_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, bool system);
  /// Starts a new type `name` under the context ALL_in_the_type, as current type and owner,
  /// without looking at the model's types.
  void start_type(const SOURCE_POSITION& pos, std::uint32_t name);
  bool reading_object() const { return object_.get() != nullptr; }
  bool reading_type() const { return type_.get() != nullptr; }
  /// True while a type, an object or a reliability-model type receives elements.
  bool has_owner() const { return owner_ != nullptr; }

 private:
  /// Runs `parse` inside the read's context and handles a failed read (see parse_file).
  bool read(const char* path, const std::function<bool()>& parse);
  // An element being read, with the context depth to go back to when it is dropped.
  template <class T>
  struct CURRENT {
    std::unique_ptr<T> element;
    int depth = 0;
    T* get() const { return element.get(); }
    explicit operator bool() const { return element != nullptr; }
  };

  /// Pushes the context `id` with the name's text at `pos`; returns the depth before it.
  int push_named(const SOURCE_POSITION& pos, std::uint32_t id, std::uint32_t name);
  /// Drops `current` and its contexts.
  template <class T>
  void drop(CURRENT<T>& current);
  /// Drops whatever element of a type, object or reliability model is still open.
  void drop_elements();
  /// Drops everything still open, types and objects included.
  void drop_all();
  /// Starts a variable of `kind` and `domain` (0 none) after the context `id`.
  bool begin_variable(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t id, int kind, int domain);
  /// Adds the current variable to its owner and drops it.
  bool end_variable();
  /// Starts a rule named `name`, or a generated name when it is 0, after the context `id`.
  template <class RULE>
  void begin_rule(CURRENT<RULE>& current, const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t id);
  /// Starts a transition of `kind` after the context `id`.
  bool begin_any_transition(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t id, int kind);
  /// The rule being read as its naming block, null when none.
  VRL1_RULE* current_rule() const;
  /// True when the elements being read belong to a type (the global type included).
  bool in_type() const { return type_.get() != nullptr; }

  VRL1_MODEL& model_;
  VRL_TYPOBJ* owner_ = nullptr;  ///< Type, object or reliability-model type being read.
  CURRENT<VRL1_FIAB_MODEL_MODEL> fiab_model_;
  CURRENT<VRL1_TYPE> type_;
  CURRENT<VRL1_OBJECT> object_;
  CURRENT<VRL1_VARIABLE> variable_;
  CURRENT<VRL1_EQUATION> equation_;
  CURRENT<VRL1_INTER_RULE> inter_rule_;
  CURRENT<VRL1_OCCUR_RULE> occur_rule_;
  CURRENT<VRL_INTER> interface_;
  CURRENT<VRL1_TRANSITION> transition_;
  CURRENT<VRL_FIAB_DATA> fiab_data_;
  VRL_FIAB_MODEL_ENTRY* model_entry_ = nullptr;  ///< Owned by the reliability data.
  int model_entry_depth_ = 0;
  std::uint32_t last_law_name_ = 0;  ///< The law name met last (0 none), most laws being one,
  int last_law_ = 0;                 ///< and its law code.
};
