// parse_param.h: one reading of an order-0 text: the records collected by the grammar, the
// checks that resolve and type them, and the save as a compiled model.
#ifndef VRLP_READERS_PARSE_PARAM_H
#define VRLP_READERS_PARSE_PARAM_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "readers/order0_records.h"
#include "readers/parse_expr.h"
#include "utils/atomic_file.h"
#include "utils/symbol_pool.h"

class COMPILED_MODEL;
class RIR_SECTION_TABLE;

/// A reading context: constructed with its folding level, filled and checked by
/// `parse_file`, saved by `write_compiled_model`. Reports go to the order-0 reporter.
class PARSE_PARAM {
 public:
  /// An empty context; `folding` 1 folds constant sub-expressions. Registers the reader's
  /// messages in the order-0 reporter.
  explicit PARSE_PARAM(int folding);
  virtual ~PARSE_PARAM() = default;
  PARSE_PARAM(const PARSE_PARAM&) = delete;
  PARSE_PARAM& operator=(const PARSE_PARAM&) = delete;

  /// Writes the sections of the compiled model, in the reader's order, into `table`'s stream.
  virtual void write_sections(RIR_SECTION_TABLE& table);

  /// Reads and checks the order-0 text file at `path`; true when nothing reported an error.
  bool parse_file(const char* path);
  /// Runs the grammar on the open `file` (its name `path`).
  void parse_stream(std::FILE* file, const char* path);
  /// The checks after reading; true when all passed.
  bool check_model();
  /// Saves the context as a compiled model file at `path`, written whole or not at all
  /// (utils/atomic_file.h): on a reported error the file at the path stays as it was. True
  /// on success.
  bool write_compiled_model(const char* path, FILE_NAME name = FILE_NAME::GIVEN);
  /// The compiled model the context saves (the pool is the context's).
  void fill_compiled_model(COMPILED_MODEL& model) const;

  // Table operations of the grammar.
  /// Appends a step {names, line, condition, number, label, no rules}.
  void add_step(const PARSE_LIST& names, std::int32_t line, std::uint32_t condition, std::int32_t number,
                std::uint32_t label);
  /// Appends a system; false (nothing added) when one of that name exists.
  bool add_system(std::uint32_t name, std::uint32_t label);
  /// Appends a group and returns its number; 0 after SCAN_subset_defined_twice.
  std::uint32_t add_group(std::uint32_t name, std::uint32_t label, std::int32_t line);
  /// Inserts the group named `name` into the ascending `list` (reporting an unknown group
  /// or one already in the list).
  void insert_group(PARSE_LIST& list, std::uint32_t name, std::int32_t line);
  /// Number of the set equal to `list`, appended (and noted by its groups) when new.
  std::uint32_t find_or_add_group_set(const PARSE_LIST& list);
  /// Adds the attribute to `object` unless its name is taken or it has no domain (reported).
  bool add_attribute(PARSE_OBJECT& object, const PARSE_ATTRIBUTE& attribute);
  /// Number of the first step whose names hold `name`, 0 when none.
  std::uint32_t step_number(std::uint32_t name) const;
  /// Number of the first system, group or type of a name; 0 when none.
  std::uint32_t system_number(std::uint32_t name) const;
  std::uint32_t group_number(std::uint32_t name) const;
  std::uint32_t type_number(std::uint32_t name) const;
  /// Number of the default group set (the two built-in groups).
  std::uint32_t default_group_set() const { return default_group_set_; }
  /// Name handle of the built-in group of every rule.
  std::uint32_t group_all() const { return group_all_; }

  SYMBOL_POOL names;                      ///< Every name, text and file name read.
  PARSE_OBJECT_TABLE objects;
  PARSE_EXPR_TAB expressions;             ///< Built on `names` and `objects`.
  DYNTAB<PARSE_EQUATION> equations;
  DYNTAB<PARSE_SYSTEM> systems;
  DYNTAB<PARSE_GROUP> groups;
  DYNTAB<PARSE_LIST> group_sets;
  DYNTAB<PARSE_TYPE> types;
  DYNTAB<PARSE_OCC_RULE> occurrence_rules;
  DYNTAB<PARSE_INTER_RULE> interaction_rules;
  DYNTAB<PARSE_STEP> steps;
  DYNTAB<PARSE_ACTION> actions;

 private:
  void init_group_sets();
  void rename_built_in_groups();
  bool check_objects();
  bool check_constants();
  bool check_steps();
  bool check_equations();
  bool check_interaction_rules();
  bool check_occurrence_rules();
  bool check_transition(PARSE_TRANSITION& transition, PARSE_OBJECT* object);
  bool make_action(PARSE_CONSEQUENT& consequent, PARSE_OBJECT* object);
  PARSE_OBJECT* first_object(std::uint32_t name);
  const char* text(std::uint32_t handle) const { return names.text_or_empty(handle); }

  std::string path_;                      ///< The text read, naming the checks' contexts.
  std::uint32_t group_without_name_ = 0;  ///< Name of built-in group 1.
  std::uint32_t group_all_ = 0;           ///< Name of built-in group 2.
  std::uint32_t default_group_set_ = 0;
  bool groups_ready_ = false;
};

#endif
