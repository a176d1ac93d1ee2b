// vrl1_stage.cpp: stages, group and system declarations, and their registration in
// the model.
#include "model/vrl1_stage.h"

#include <ostream>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "model/text_forms.h"
#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

// Keeps the ordered stages of rule evaluation and the declared groups and systems, from
// registration to output. The model functions look the new names up by handle, report clashes and
// append to the stage, group or system lists. On a stage, control verifies the condition and
// instantiate builds its final form, each recording its step in state. The condition keeps its
// read, verified and instantiated forms side by side, and the writers show the latest one unless
// asked for the text as read. List positions start at 1, which leaves 0 free to mean not found.
VRL1_STAGE* find_stage(VRL1_STAGE_LIST& list, std::uint32_t name) {
  unsigned int k = find_stage_position(list, name);
  return k ? list.at(k) : nullptr;
}

const VRL1_STAGE* find_stage(const VRL1_STAGE_LIST& list, std::uint32_t name) {
  unsigned int k = find_stage_position(list, name);
  return k ? list.at(k) : nullptr;
}

unsigned int find_stage_position(const VRL1_STAGE_LIST& list, std::uint32_t name) {
  // The scan stops at the first match, so when two stages carry the same name the earlier one in
  // the order is found and the later one can't be reached by that name.
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->has_name(name)) return k;
  return 0;
}

VRL1_NAME_DECL* find_name_decl(VRL1_NAME_DECL_LIST& list, std::uint32_t name) {
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return list.at(k);
  return nullptr;
}

int VRL1_STAGE::control(VRL1_VERIF_ENVIRONNEMENT& env) {
  errors = 0;
  // The count is cleared before this test, so a second call in the same run returns 0 and the
  // caller doesn't add the same errors twice.
  if (state == CONTROLLED) return 0;
  if (condition.read) {
    const SYMBOL_POOL& pool = env.pool();
    // The context object has to live until the verification below returns, so that messages raised
    // inside it carry the stage's file, line and first name.
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_stage_control",
                          pool.text_or_empty(first_name()));
    errors += condition.reverify(env, first_name(), *this, SYMBOL_ID("INST_condition_keyword"), D_BOOLEAN, 1);
  }
  state = CONTROLLED;
  return errors;
}

int VRL1_STAGE::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  errors = 0;
  // Either earlier form is enough to start from; a stage without a condition only changes state.
  if (condition.read || condition.verified) {
    const SYMBOL_POOL& pool = env.pool();
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "INST_in_stage_instanciation",
                          pool.text_or_empty(first_name()));
    // Errors of the instantiation reach the caller through the reporter only.
    condition.instantiate(env, first_name(), *this, SYMBOL_ID("INST_condition_keyword"));
  }
  state = INSTANTIATED;
  return errors;
}

namespace {
// The latest form of an expression: instantiated, else verified, else as read.
std::uint32_t latest_form(const VRL1_EXPR_FORMS& forms) {
  // Gives 0 when no form is set, which the writers use as the test for having no condition at all.
  return forms.instantiated ? forms.instantiated : forms.verified ? forms.verified : forms.read;
}
}  // namespace

void VRL1_STAGE::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  if (!node.has_name("BDC")) {
    for (unsigned int k = 1; k <= names.count(); ++k) node.add_child("STAGE", pool.text_or_empty(*names.at(k)));
    return;
  }
  XML_NODE* stage = node.add_child("STAGE");
  for (unsigned int k = 1; k <= names.count(); ++k) stage->add_child("NAME", pool.text_or_empty(*names.at(k)));
  if (std::uint32_t shown = latest_form(condition)) stage->add_child("CONDITION", expression_text(table, shown, pool, 1));
  if (label) stage->add_child("LABEL", pool.text_or_empty(label));
}

void VRL1_STAGE::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                            bool as_read) const {
  stream << '\t';
  for (unsigned int k = 1; k <= names.count(); ++k)
    stream << (k > 1 ? ", " : "") << BINDING_CONTEXT::quote_name(pool.text_or_empty(*names.at(k)));
  if (label) stream << ' ' << keyword_text(SYMBOL_ID("INST_label_keyword")) << ' ' << string_literal(pool.text_or_empty(label));
  // With as_read set there is no fallback: a condition that lacks its read form is left out even
  // if a later form exists.
  if (std::uint32_t shown = as_read ? condition.read : latest_form(condition)) {
    stream << ' ' << keyword_text(SYMBOL_ID("INST_condition_keyword")) << ' ';
    print_expression(stream, pool, table, shown, 1);
  }
  stream << ";\n";
}

// Registration in the model.

namespace {
// Reports, in order, every name of `stage_names` that a stage of `list` or of `more`
// (when given) carries; the error count.
int report_stage_names(const VRL1_STAGE_LIST& list, const VRL1_STAGE_LIST* more, const VRL1_NAME_LIST& stage_names,
                       const SYMBOL_POOL& pool) {
  int errors = 0;
  for (unsigned int k = 1; k <= stage_names.count(); ++k) {
    const std::uint32_t name = *stage_names.at(k);
    // A name found in both lists is reported once, because the two lookups are joined by a logical
    // or.
    if (find_stage(list, name) || (more && find_stage(*more, name)))
      errors += main_reporter().report("SCAN_stage_name_defined_twice", pool.text_or_empty(name));
  }
  return errors;
}

VRL1_STAGE make_stage(const FILE_READ_ELT& position, const VRL1_NAME_LIST& stage_names, int number) {
  VRL1_STAGE stage;
  stage.file = position.file;
  stage.line = position.line;
  stage.names = stage_names;
  stage.number = number;
  return stage;
}
}  // namespace

int VRL1_MODEL::add_stage(const FILE_READ_ELT& position, const VRL1_NAME_LIST& stage_names, std::uint32_t condition,
                          std::uint32_t label) {
  // The names are checked before the append; afterwards the stage would find its own names and
  // report every one.
  int errors = report_stage_names(stages, nullptr, stage_names, names);
  // A duplicate name is an error, but the stage still takes its place in the order.
  VRL1_STAGE stage = make_stage(position, stage_names, static_cast<int>(stages.count()) + 1);
  stage.condition.read = condition;
  stage.label = label;
  stages.append(stage);
  set_modified();
  return errors;
}

int VRL1_MODEL::add_macro_stage(const FILE_READ_ELT& position, const VRL1_NAME_LIST& stage_names, int number) {
  VRL1_MACRO_FILE* macro = current_macro_file();
  int errors = report_stage_names(stages, macro ? &macro->stages : nullptr, stage_names, names);
  // Without a current macro file the names are still checked against the model's stages, but
  // nothing is stored.
  if (!macro) return errors;
  VRL1_STAGE stage = make_stage(position, stage_names, number);
  stage.used = 1;
  macro->stages.append(stage);
  return errors;
}

// Returns the handle of the default stage, creating the stage on first need. Starting with no
// stages, a call with "A" creates A, a later call with "B" returns 0 because the default is
// already fixed, and a call with null returns A again.
std::uint32_t VRL1_MODEL::default_stage(const char* name) {
  std::uint32_t handle;
  if (name) {
    handle = names.intern(name);
    if (default_stage_name != 0 && default_stage_name != handle) return 0;
  } else {
    handle = default_stage_name ? default_stage_name : names.intern("__ARBRE__");
  }
  // A stage already declared under this name is used as it is: it isn't flagged as default, and
  // default_stage_name keeps its value.
  if (!find_stage(stages, handle)) {
    VRL1_STAGE stage;
    stage.names.append(handle);
    stage.number = 1;
    stage.is_default = 1;
    stages.append(stage);
    default_stage_name = handle;
  }
  return handle;
}

namespace {
int add_name_decl(VRL1_NAME_DECL_LIST& list, std::uint32_t name, std::uint32_t label, const SYMBOL_POOL& pool,
                  VRL1_MODEL& model) {
  // The first declaration wins: a repeated name leaves the list, the stored label and the model's
  // modified mark untouched.
  if (find_name_decl(list, name)) return main_reporter().report("SCAN_name_used_twice_warning", pool.text_or_empty(name));
  VRL1_NAME_DECL declaration;
  declaration.name = name;
  declaration.label = label;
  list.append(declaration);
  model.set_modified();
  return 0;
}

void write_name_decls(XML_NODE& node, const VRL1_NAME_DECL_LIST& list, const char* tag, bool detailed,
                      const SYMBOL_POOL& pool) {
  for (unsigned int k = 1; k <= list.count(); ++k) {
    const VRL1_NAME_DECL* declaration = list.at(k);
    // The short form puts the name directly in the tag, so a label appears only in the detailed
    // form.
    if (!detailed) {
      node.add_child(tag, pool.text_or_empty(declaration->name));
      continue;
    }
    XML_NODE* element = node.add_child(tag);
    element->add_child("NAME", pool.text_or_empty(declaration->name));
    if (declaration->label) element->add_child("LABEL", pool.text_or_empty(declaration->label));
  }
}
}  // namespace

int VRL1_MODEL::add_group(std::uint32_t name, std::uint32_t label) {
  return add_name_decl(groups, name, label, names, *this);
}

int VRL1_MODEL::add_system(std::uint32_t name, std::uint32_t label) {
  return add_name_decl(systems, name, label, names, *this);
}

void VRL1_MODEL::write_stages_xml(XML_NODE& node) const {
  for (unsigned int k = 1; k <= stages.count(); ++k) stages.at(k)->write_xml(node, names, expressions);
}

void VRL1_MODEL::write_groups_xml(XML_NODE& node, bool detailed) const {
  write_name_decls(node, groups, "GROUP", detailed, names);
}

void VRL1_MODEL::write_systems_xml(XML_NODE& node) const { write_name_decls(node, systems, "SYSTEM", true, names); }
