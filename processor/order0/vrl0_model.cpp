// vrl0_model.cpp: the model object's status, reset and controls.
#include "order0/vrl0_model.h"

#include <unordered_set>
#include <vector>

#include "expressions/vrl1_environnement.h"
#include "model/vrl1_rule.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// Reports how far the model has come, undoes an instantiation, and checks variables and interfaces
// on demand. The status is derived on each call from the tables and marks, so a reset changes it
// just by clearing them. Configurations live in a table with a name index beside it, and both must
// be filled and cleared together.
constexpr std::uint8_t TEMPORARY_ROLE = 8;  // Role bit of interfaces emptied between runs.

}  // namespace

int VRL0_MODEL::status() const {
  if (types.count() == 0) return STATUS_NOT_LOADED;
  if (state == STATE_FAILED) return STATUS_FATAL;
  if (state < STATE_VERIFIED) return STATUS_LOADED;
  if (objects_unchecked) return STATUS_BDF_FATAL;
  if (instantiation_flags == 0) return STATUS_VERIFIED;
  return mode_loaded ? STATUS_SIMU : STATUS_EVAL;
}

// Names of objects to delete are gathered first, since deleting during the walk would shift the
// table. The marks output_flags and objects_unchecked are not touched here.
void VRL0_MODEL::reset_instantiation(bool all) {
  std::vector<std::uint32_t> deleted;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT* object = objects.at(k);
    if (object->kind == OBJECT_OF_INSTANTIATION || (all && object->kind != VRL1_OBJECT::SYSTEM))
      deleted.push_back(object->name);
    else
      object->reset_instantiation();
  }
  delete_objects(deleted);
  for (unsigned int k = 1; k <= stages.count(); ++k) {
    VRL1_STAGE* stage = stages.at(k);
    // Cleared before the expressions are released, so the stage does not keep the number of a node
    // that is about to go.
    stage->condition.instantiated = 0;
    stage->state = VRL1_STAGE::CONTROLLED;
  }
  // A mark of 0 means none was set; releasing then could empty the whole table.
  if (expressions.mark() != 0) expressions.release_to_mark();
  VRL1_RULE::reset_unique_names();
  selected_groups.clear();
  mode_loaded = 0;
  simulation_values = nullptr;
  instantiation_flags = 0;
  tree_object = 0;
  configurations.clear();
  configuration_positions_.clear();
  set_current_macro_file(0);
}

VRL0_CONFIGURATION* VRL0_MODEL::find_configuration(std::uint32_t name) {
  auto found = configuration_positions_.find(name);
  return found == configuration_positions_.end() ? nullptr : configurations.at(found->second);
}

int VRL0_MODEL::add_configuration(const VRL0_CONFIGURATION& configuration) {
  int result = 0;
  if (configuration.name != 0 && find_configuration(configuration.name) != nullptr)
    result = main_reporter().report("SCAN_configuration_defined_twice", names.text_or_empty(configuration.name));
  const unsigned int position = configurations.append(configuration);
  // emplace keeps an existing entry, so after a duplicate name the lookup still finds the first
  // configuration.
  configuration_positions_.emplace(configuration.name, position);
  VRL0_CONFIGURATION* added = configurations.at(position);
  // The count already includes the appended copy, so 1 means it is the first.
  if (added->type == CONFIG_UNSET) added->type = configurations.count() == 1 ? CONFIG_BASE : CONFIG_SURCHARGE;
  return result;
}

int VRL0_MODEL::verify_variable(VRL1_OBJECT& object, VRL1_VARIABLE& variable) {
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  env.set_current_object(&object);
  env.bind_object(object.type, object.name);
  const int errors = variable.verify(env);
  env.unbind_object(object.name);
  env.set_current_object(nullptr);
  return errors;
}

int VRL0_MODEL::control_objects(VRL1_OBJECT* object, VRL0_INTERFACE* interface, bool reset_temporary, int mode) {
  // A null object recurses once per object, giving each its own environment and error context.
  if (object == nullptr) {
    int errors = 0;
    for (unsigned int k = 1; k <= objects.count(); ++k)
      errors += control_objects(objects.at(k), interface, reset_temporary, mode);
    return errors;
  }
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  ERROR_CONTEXT context(main_reporter(), names.text_or_empty(object->file), object->line, "VER_in_object_control",
                        names.text_or_empty(object->name));
  env.set_current_object(object);
  env.bind_object(object->type, object->name);
  int errors = 0;
  if (interface != nullptr) {
    errors += interface->verify(env, mode);
  } else {
    for (unsigned int k = 1; k <= object->interfaces.count(); ++k) {
      VRL0_INTERFACE* own = object->interfaces.at(k);
      errors += own->verify(env, mode);
      // Emptied only after being verified, so the check sees the connections that the algorithms
      // made.
      if (reset_temporary && (own->role & TEMPORARY_ROLE)) {
        own->copy_connections_from(nullptr);
        own->changed = 0;
      }
    }
  }
  env.unbind_object(object->name);
  env.set_current_object(nullptr);
  return errors;
}
