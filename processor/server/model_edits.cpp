// model_edits.cpp: the selection and creation of objects, and the commit or drop of the
// edits that a request left pending.
#include "server/model_edits.h"

#include "expressions/function_names.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

bool api_commit_fiab_data(bool discard) {
  API_STATE& state = api_state();
  bool ok = true;
  if (!discard && state.pending_fiab_data) {
    VRL1_VARIABLE* variable = state.pending_variable.get();
    if (variable == nullptr) {
      ok = false;  // Nothing to attach the data to.
    } else if (VRL_FIAB_DATA* data = variable->fiab_data()) {
      ok = data->merge(*state.pending_fiab_data, true) == 0;
    } else {
      ok = variable->set_fiab_data(*state.pending_fiab_data, state.model->names) == 0;
    }
  }
  state.pending_fiab_data.reset();
  state.previous_fiab_data = nullptr;
  return ok;
}

bool api_commit_variable_edit(bool discard) {
  API_STATE& state = api_state();
  bool ok = true;
  if (state.pending_fiab_data) ok = api_commit_fiab_data(discard);
  VRL1_VARIABLE* pending = state.pending_variable.get();
  VRL1_VARIABLE* current = state.current_variable;
  VRL1_OBJECT* object = state.current_object;
  if (!discard && pending != nullptr) {
    VRL0_MODEL& model = *state.model;
    if (ok && object == nullptr) ok = false;  // A variable edit belongs to an object.
    if (ok) {
      if (pending->domain() == 0 && current != nullptr) pending->domain_code = current->domain_code;
      ok = model.verify_variable(*object, *pending) == 0;
      pending->reset_instantiation();
    }
    if (ok && current == nullptr) {
      ok = object->add_variable(*pending, model.names) == 0;
      if (ok) main_reporter().report("XML_variable_created_ok", model.names.text_or_empty(pending->name));
    } else if (ok) {
      if (current->fiab_data() && pending->fiab_data()) current->fiab_data()->merge(*pending->fiab_data(), true);
      current->declared = pending->declared;
      current->verified = 0;
      current->current = 0;
      current->overload_with(*pending);
      main_reporter().report("XML_variable_modified_ok", model.names.text_or_empty(current->name));
    }
  }
  state.pending_variable.reset();
  state.current_variable = nullptr;
  return ok;
}

bool api_commit_interface_edit(bool discard) {
  API_STATE& state = api_state();
  bool ok = true;
  VRL0_INTERFACE* pending = state.pending_interface.get();
  if (!discard && pending != nullptr) {
    VRL0_MODEL& model = *state.model;
    VRL1_OBJECT* object = state.current_object;
    VRL0_INTERFACE* own = object ? object->interfaces.find_by_name(pending->name) : nullptr;
    ok = own != nullptr && model.control_objects(object, pending, false, 0) == 0;
    if (ok) {
      own->copy_connections_from(pending);
      main_reporter().report("XML_objects_interface_modified", model.names.text_or_empty(pending->name));
    }
  }
  state.pending_interface.reset();
  state.current_interface = nullptr;
  return ok;
}

bool api_select_or_create_object(const char* name, const char* class_name) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  VRL0_MODEL& model = *state.model;
  if (name == nullptr || *name == '\0') {
    reporter.report("XML_no_object_name_specified");
    return false;
  }
  const std::uint32_t known = model.names.find(name);
  state.current_object = known ? model.find_object(known) : nullptr;
  if (class_name == nullptr) {
    if (state.current_object) return true;
    reporter.report("XML_object_unknown", name);
    return false;
  }
  // Creation.
  bool error = false;
  std::uint32_t object_name = 0;
  if (state.current_object) {
    error = reporter.report("XML_object_already_exists", name);
    state.current_object = nullptr;
  } else {
    object_name = intern_valid_name(name, model.names);
    error = object_name == 0;
  }
  const std::uint32_t type_name = model.names.find(class_name);
  if (type_name == 0 && !error) error = reporter.report("XML_type_unknown", class_name);
  if (error) return false;
  VRL1_OBJECT object(FILE_READ_ELT{state.api_source_text, 0}, object_name, type_name, false);
  const std::uint32_t errors = reporter.error_count();
  model.add_object(object);
  VRL1_OBJECT* added = model.find_object(object_name);
  if (reporter.error_count() != errors || added == nullptr) {
    reporter.report("XML_unable_to_create_object", name);
    return false;
  }
  if (added->inherit_type_contents(model.types, model.names, model.domains) != 0) {
    reporter.report("XML_error_during_object_inheritance", name, class_name);
    model.objects.replace_in_interfaces(object_name, 0, false);
    model.objects.remove_object(added);
    return false;
  }
  state.current_object = added;
  reporter.report("XML_info_object_created", name);
  return true;
}

bool api_begin_variable_edit(const char* name, bool change, int kind) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  VRL0_MODEL& model = *state.model;
  bool ok = false;
  if (name == nullptr || *name == '\0') {
    reporter.report("XML_no_var_name_specified");
  } else {
    const std::uint32_t known = model.names.find(name);
    const VRL_TYPOBJ* holder = state.current_object ? static_cast<const VRL_TYPOBJ*>(state.current_object)
                                                    : state.current_type;
    state.current_variable = known && holder ? holder->variables.find_by_name(known) : nullptr;
    if (kind != 0 || change) {
      // Creating and changing variables come with the variable edits.
      reporter.report("XML_service_not_available", "variable_edit");
    } else if (state.current_variable == nullptr) {
      reporter.report("XML_attribute_undefined", holder ? model.names.text_or_empty(holder->name) : "", name);
    } else {
      ok = true;
    }
  }
  if (!ok) {
    state.pending_variable.reset();
    state.current_variable = nullptr;
  }
  return ok;
}
