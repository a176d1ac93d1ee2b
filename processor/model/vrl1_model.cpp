// vrl1_model.cpp: registration of elements in the knowledge-base model.
#include "model/vrl1_model.h"

#include <utility>

#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

// The first match wins. Positions start at 1, which leaves 0 free for "none"; searching for name 0
// finds the knowledge base's own record.
unsigned int find_macro_file(const VRL1_MACRO_FILE_LIST& list, std::uint32_t name) {
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return k;
  return 0;
}

VRL_MODEL1::VRL_MODEL1() = default;

int VRL1_MODEL::add_type(const VRL1_TYPE& type) {
  // The temporary copy selects the moving overload, so the caller's type is left untouched.
  return add_type(VRL1_TYPE(type));
}

int VRL1_MODEL::add_type(VRL1_TYPE&& type) {
  // The duplicate test comes before the move: a refused type is still whole in the caller's hands,
  // and the first definition stays in the table.
  if (const VRL1_TYPE* first = types.find_name(type.name))
    return main_reporter().report("SCAN_type_name_defined_twice", names.text_or_empty(type.name),
                                  names.text_or_empty(first->file), first->line);
  // From here `type` has been moved from, so the rest works on the stored record through `added`.
  VRL1_TYPE* added = types.at(types.insert(std::move(type)));
  // The tables grew while the type was read: each is packed into one block of its size.
  added->variables.compact();
  added->interfaces.compact();
  added->inter_rules.compact();
  added->occur_rules.compact();
  added->equations.compact();
  added->parents.compact();
  if (added->has_rare_tables()) {
    added->edit_algo_rule_blocks().compact();
    added->edit_graphic_variants().compact();
    added->edit_connection_points().compact();
  }
  // A type declared without parents descends from the root type (when there is one).
  if (added->ancestors.count() == 0 && added->name != root_type && root_type != 0) added->parents.add(root_type);
  set_modified();
  return 0;
}

int VRL1_MODEL::add_object(const VRL1_OBJECT& object) {
  VRL1_OBJECT* first = objects.find_name(object.name);
  if (!first) {
    VRL1_OBJECT* added = objects.at(objects.insert(object));
    // Applied to the stored copy before the test below: an object given as SYSTEM whose type DO
    // algorithms build becomes OD_BUILT and does not mark the model modified.
    if (od_built_types.contains(added->type)) added->kind = VRL1_OBJECT::OD_BUILT;
    if (added->kind == VRL1_OBJECT::SYSTEM) set_modified();
    return 0;
  }
  const char* name = names.text_or_empty(object.name);
  // Only a system object can be overloaded; for another kind, the second object of the name is
  // reported and dropped.
  if (first->kind != VRL1_OBJECT::SYSTEM)
    return main_reporter().report("SCAN_object_name_used_twice", name, names.text_or_empty(first->file),
                                  first->line);
  if (object.kind == VRL1_OBJECT::SYSTEM) {
    // The merge changes the first object in place, so no second record of the name enters the
    // table.
    first->merge_from(object, names, domains);
    set_modified();
    return 0;
  }
  return main_reporter().report("VER_object_overload_system_object", name, names.text_or_empty(first->file),
                                first->line);
}

int VRL1_MODEL::create_root_type(const char* name) {
  if (!name || !*name) return 0;
  // Set before add_type, which compares the added name with `root_type`; this keeps the root from
  // becoming its own parent.
  root_type = names.intern(name);
  VRL1_TYPE root;
  root.name = root_type;
  int result = add_type(std::move(root));
  // Runs even when add_type reported a duplicate; the result returned is still that of add_type.
  default_stage(nullptr);
  return result;
}

int VRL1_MODEL::add_fiab_model(const VRL1_FIAB_MODEL_MODEL& model) {
  VRL1_MACRO_FILE* macro = current_macro_file();
  if (!macro) {
    // An existing record of name 0 is reused, so a second one is not appended. Otherwise
    // add_macro_file appends it and makes it current itself.
    const unsigned int own = find_macro_file(macro_files, 0);
    if (own)
      set_current_macro_file(own);
    else
      add_macro_file(0);
    macro = current_macro_file();
  }
  int result = 0;
  // Looked up before the insertion, since afterwards the search could find the new model itself.
  if (const VRL1_FIAB_MODEL_MODEL* first = macro->fiab_models.find_name(model.name))
    result = main_reporter().report("SCAN_type_name_defined_twice", names.text_or_empty(model.name),
                                    names.text_or_empty(first->file), first->line);
  macro->fiab_models.insert(model);
  macro->models_as_read.insert(model);
  return result;
}

const VRL1_FIAB_MODEL_MODEL_TAB& VRL1_MODEL::fiab_model_table() const {
  // Static, so that the reference returned stays valid after the call.
  static const VRL1_FIAB_MODEL_MODEL_TAB empty;
  if (current_macro_ == 0 || current_macro_ > macro_files.count()) return empty;
  return macro_files.at(current_macro_)->fiab_models;
}

VRL1_APPLIED_FIAB_MODELS VRL1_MODEL::applied_fiab_models() const {
  const unsigned int own = find_macro_file(macro_files, 0);
  const VRL1_FIAB_MODEL_MODEL_TAB* own_models = own ? &macro_files.at(own)->fiab_models : nullptr;
  // The own record is left out here so that its table is not given twice. With the own record at
  // 1, current 1 gives {null, own} and current 3 gives {third, own}.
  const bool macro = current_macro_ != 0 && current_macro_ <= macro_files.count() && current_macro_ != own;
  return {macro ? &macro_files.at(current_macro_)->fiab_models : nullptr, own_models};
}

int VRL1_MODEL::add_algorithm(const ALGORITHME_OD& algorithm) {
  if (algorithms.find_name(algorithm.name))
    return main_reporter().report("SCAN_algo_name_defined_twice", names.text_or_empty(algorithm.name));
  algorithms.insert(algorithm);
  set_modified();
  return 0;
}

void VRL1_MODEL::set_precomp_constant(const char* name, const char* value, int type) {
  std::uint32_t handle = names.intern(name ? name : "");
  // An existing constant keeps its value: ("N", "3", 2) followed by ("N", "4", 5) leaves value "3"
  // with type 5.
  if (VRL1_PRECOMP_CST* existing = constants.find_name(handle)) {
    if (type != 0) existing->type = type;
    return;
  }
  VRL1_PRECOMP_CST constant;
  constant.name = handle;
  constant.value = names.intern(value ? value : "");
  constant.type = type != 0 ? type : D_SYMBOL;
  constants.insert(constant);
}

int VRL1_MODEL::set_description(std::uint32_t text) {
  int result = 0;
  // Handle 0 counts as no description, so setting a text over it reports nothing.
  if (kb_description != 0) result = main_reporter().report("SCAN_label_defined_twice", names.text_or_empty(kb_name));
  kb_description = text;
  return result;
}

// Counts are enough for the tables because `restore` cuts them back from the end; this relies on a
// reading only appending to them.
VRL1_READ_MARK VRL1_MODEL::read_mark() const {
  VRL1_READ_MARK mark;
  mark.state = state;
  mark.stages = stages.count();
  mark.groups = groups.count();
  mark.systems = systems.count();
  mark.types = types.count();
  mark.objects = objects.count();
  mark.algorithms = algorithms.count();
  mark.default_stage_name = default_stage_name;
  mark.kb_description = kb_description;
  mark.stages_used = stages_used;
  mark.groups_used = groups_used;
  // The children are copied in full: the root was there before the reading, so dropping the added
  // types would not undo changes to its list.
  if (const VRL1_TYPE* root = types.find_by_name(root_type)) mark.root_children = root->children;
  return mark;
}

void VRL1_MODEL::restore(const VRL1_READ_MARK& mark) {
  while (stages.count() > mark.stages) stages.remove_at(stages.count());
  while (groups.count() > mark.groups) groups.remove_at(groups.count());
  while (systems.count() > mark.systems) systems.remove_at(systems.count());
  while (types.count() > mark.types) types.remove_at(types.count());
  while (objects.count() > mark.objects) objects.remove_at(objects.count());
  while (algorithms.count() > mark.algorithms) algorithms.remove_at(algorithms.count());
  // Looked up again after the cuts; a root type that was itself added since the mark is gone by
  // now and is skipped.
  if (VRL1_TYPE* root = types.find_by_name(root_type)) root->children = mark.root_children;
  default_stage_name = mark.default_stage_name;
  kb_description = mark.kb_description;
  stages_used = mark.stages_used;
  groups_used = mark.groups_used;
  // Undoes the STATE_MODIFIED that the add methods set during the reading.
  state = mark.state;
}

unsigned int VRL1_MODEL::add_macro_file(std::uint32_t name) {
  current_macro_ = macro_files.append(VRL1_MACRO_FILE(name));
  return current_macro_;
}

VRL1_MACRO_FILE* VRL1_MODEL::current_macro_file() {
  // A position beyond the end counts as no current record.
  if (current_macro_ == 0 || current_macro_ > macro_files.count()) return nullptr;
  return macro_files.at(current_macro_);
}

unsigned int VRL1_MODEL::remove_macro_file(unsigned int position) {
  if (position == 0 || position > macro_files.count()) return 0;
  unsigned int moved = macro_files.remove_at(position);
  // With five records and the fifth current, removing position 2 moves the fifth there and returns
  // 5, so the current position becomes 2. Removing the current record itself gives 0, even when
  // another moves into its place.
  if (current_macro_ == position)
    current_macro_ = 0;
  else if (moved != 0 && current_macro_ == moved)
    current_macro_ = position;
  return moved;
}

void VRL1_MODEL::write_language_xml(XML_NODE& node) const {
  // Language 2 is written "en"; every other value is written "fr".
  node.add_child("BDC_LANGUAGE", main_catalogue().language == 2 ? "en" : "fr");
}
