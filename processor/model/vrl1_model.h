// vrl1_model.h: the knowledge-base model: the tables that own every order-1 element,
// the domain and expression tables and the model's name pool.
#ifndef VRLP_MODEL_VRL1_MODEL_H
#define VRLP_MODEL_VRL1_MODEL_H

#include <cstdint>

#include "expressions/vrl1_expression.h"
#include "model/algorithme_od.h"
#include "model/domain_tab.h"
#include "model/file_read_elt.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl_hname_tab.h"
#include "utils/symbol_pool.h"

class XML_NODE;

/// A precomputed constant: handed to the preprocessor as a definition and found by
/// name in expressions.
struct VRL1_PRECOMP_CST {
  std::uint32_t name = 0;   ///< Name handle.
  std::uint32_t value = 0;  ///< Value-text handle.
  int type = D_SYMBOL;  ///< 2 integer, 5 any other constant.
};

/// Precomputed constants keyed by name (100 buckets).
class VRL1_PRECOMP_CST_TAB : public HTABLE_CODE<VRL1_PRECOMP_CST> {
 public:
  VRL1_PRECOMP_CST_TAB() : HTABLE_CODE<VRL1_PRECOMP_CST>(100, 10, &BY_NAME<VRL1_PRECOMP_CST>::equal,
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
  VRL1_FIAB_MODEL_MODEL_TAB fiab_models;  ///< Reliability-model types.
};
using VRL1_MACRO_FILE_LIST = BLOCTAB<VRL1_MACRO_FILE>;

/// Position (1-based) of the macro file named `name` in `list`, 0 when none.
unsigned int find_macro_file(const VRL1_MACRO_FILE_LIST& list, std::uint32_t name);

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
  std::uint32_t default_stage = 0;  ///< Name of the default stage, 0 until made.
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

  /// Adds a copy of `type`; a type given no parents gets the root type. A duplicate
  /// name reports SCAN_type_name_defined_twice. Returns the report's result, else 0.
  int add_type(const VRL1_TYPE& type);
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
  /// Adds a copy of `algorithm`; a duplicate name reports SCAN_algo_name_defined_twice.
  int add_algorithm(const ALGORITHME_OD& algorithm);
  /// Adds the constant (type 0 means 5) or, when it exists and `type` is not 0,
  /// changes only its type. Never reports.
  void set_precomp_constant(const char* name, const char* value, int type);
  /// Sets the knowledge-base description; a second one reports SCAN_label_defined_twice
  /// and replaces the first. Returns the report's result, else 0.
  int set_description(std::uint32_t text);

  /// Appends a macro-file record; its position.
  unsigned int add_macro_file(std::uint32_t name);
  /// The current macro file, null when none.
  VRL1_MACRO_FILE* current_macro_file();
  /// Makes record `position` current (0: none).
  void set_current_macro_file(unsigned int position) { current_macro_ = position; }
  /// Removes record `position` by moving the last into its place: 0 when it was the
  /// last, else the former position of the moved record. The current record follows
  /// the move; a removed current record leaves none current.
  unsigned int remove_macro_file(unsigned int position);

  /// Adds BDC_LANGUAGE "fr" or "en" after the processor's language.
  void write_language_xml(XML_NODE& node) const;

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
  VRL_HNAME_TAB display_modes;          ///< VISUALISATION names.

 private:
  unsigned int current_macro_ = 0;  ///< Position of the current macro file, 0 none.
};

#endif
