// model_edits.cpp: objects selected, created, renamed and deleted; variables, reliability
// data and interfaces edited on working copies, and the commit or drop of those edits.
#include "server/model_edits.h"

#include <cstring>
#include <vector>

#include "expressions/evaluation_support.h"
#include "expressions/function_names.h"
#include "expressions/keyword_tables.h"
#include "model/domain_tab.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// Dereferences the pointer without a test, so a model must be set in the API state before any
// request that reaches it.
VRL0_MODEL& model() { return *api_state().model; }
const char* text_of(std::uint32_t handle) { return model().names.text_or_empty(handle); }
bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// Position of the elements that requests create.
FILE_READ_ELT request_position() { return FILE_READ_ELT{api_state().api_source_text, 0}; }

// Name of the object (else the type) that holds the variables being edited.
const char* holder_name() {
  // The current object wins over the current type, the same choice api_begin_variable_edit makes
  // for its holder, so a message names the holder that was searched. With neither set, the name is
  // an empty string.
  const API_STATE& state = api_state();
  if (state.current_object) return text_of(state.current_object->name);
  return state.current_type ? text_of(state.current_type->name) : "";
}

// The expression `text` parsed into the model's table; 0 after the parser's report.
std::uint32_t parse_expression(const char* text) { return model().expressions.parse_text(text, model().names, 1); }

// `text`, which an element of an object no longer holds: given up when it was new to the model
// for that element and nothing took it since (the interfaces that named an object name it no
// more; a text that anything else spells was taken by the lookup that found it).
void give_up_text(std::uint32_t text) {
  // Handle 0 and a text that is not watched, or no longer so, fall through without effect, so
  // callers may pass an absent label or a name that was in the model before the edit.
  SYMBOL_POOL& names = model().names;
  if (text != 0 && names.unwatch(text)) names.give_up(text);
}

// Interns `text` through `intern` (0: refused); a text new to the model is watched, so that the
// element's deletion or change can tell whether anything else took it since. A text that
// `keeps` says the element already holds is found without taking it.
template <class INTERN, class KEEPS>
std::uint32_t intern_watched(const char* text, INTERN intern, KEEPS keeps) {
  // The pool's item count tells a new text from a known one: if it goes from 120 to 121 across
  // `intern`, the text was added and is watched; if it stays at 120, the text was there already
  // and gets no watch. No other text may be interned between the two counts.
  SYMBOL_POOL& names = model().names;
  const std::uint32_t held = text ? names.peek(text) : 0;
  if (held != 0 && keeps(held)) return held;
  const std::uint32_t texts = names.item_count();
  const std::uint32_t handle = intern(text);
  if (handle != 0 && names.item_count() != texts) names.watch(handle);
  return handle;
}

// Interns the legal object name `text`, watched when new. The name of an object found stays
// watched: it is that object's, which the caller keeps no second time (a renaming to the same
// name, or refused).
std::uint32_t intern_object_name(const char* text) {
  return intern_watched(
      text, [](const char* name) { return intern_valid_name(name, model().names); },
      [](std::uint32_t held) { return model().find_object(held) != nullptr; });
}

// Gives up the texts of `variable` that nothing else took: its name and label. The texts of its
// domain stay with the model's domains, those of its expressions with the model's expressions.
void give_up_variable_texts(const VRL1_VARIABLE& variable) {
  give_up_text(variable.name);
  if (variable.label != variable.name) give_up_text(variable.label);
}

// The names and labels of the variables that `object` holds of its own (those it inherits are
// its type's).
std::vector<std::uint32_t> own_variable_texts(const VRL1_OBJECT& object) {
  // Handles are collected rather than pointers to the variables, because the caller uses them
  // after the object is removed.
  std::vector<std::uint32_t> texts;
  for (unsigned int k = 1; k <= object.variables.count(); ++k) {
    if (object.variables.origin(k) != 0) continue;
    const VRL1_VARIABLE& variable = *object.variables.at(k);
    texts.push_back(variable.name);
    if (variable.label != variable.name) texts.push_back(variable.label);
  }
  return texts;
}

}  // namespace

// Must run while the pending variable still exists, since that is where the data goes;
// api_commit_variable_edit therefore calls it first. With no pending data it only clears the state
// and returns true.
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
  // Points at data that belongs to the current variable, so it is cleared here, not freed.
  state.previous_fiab_data = nullptr;
  return ok;
}

// The presence of a current variable decides the outcome: null means the pending one is new and
// gets added to the object, otherwise its contents are applied to the current one. Each failure
// only clears `ok`, so control still reaches the clean-up at the end, which gives back unused
// texts and drops the working copy.
bool api_commit_variable_edit(bool discard) {
  API_STATE& state = api_state();
  bool ok = true;
  // The reliability data has to be in the pending variable before that variable is verified and
  // applied. A refusal here makes `ok` false and the variable itself is then not applied either.
  if (state.pending_fiab_data) ok = api_commit_fiab_data(discard);
  VRL1_VARIABLE* pending = state.pending_variable.get();
  VRL1_VARIABLE* current = state.current_variable;
  VRL1_OBJECT* object = state.current_object;
  if (!discard && pending != nullptr) {
    VRL0_MODEL& model = *state.model;
    if (ok && object == nullptr) ok = false;  // A variable edit belongs to an object.
    if (ok) {
      // The working copy starts without a domain, so 0 means the request gave none and the present
      // domain is kept. A new variable has nothing to fall back on and goes to verification as it
      // is.
      if (pending->domain() == 0 && current != nullptr) pending->domain_code = current->domain_code;
      // The verification completes the edition and role: only what the request gave is applied.
      const std::uint8_t edition = pending->edition;
      const std::uint8_t role = pending->role;
      ok = model.verify_variable(*object, *pending) == 0;
      pending->reset_instantiation();
      // The values saved before verify_variable are put back even when verification failed.
      pending->edition = edition;
      pending->role = role;
    }
    if (ok && current == nullptr) {
      ok = object->add_variable(*pending, model.names) == 0;
      if (ok) main_reporter().report("XML_variable_created_ok", model.names.text_or_empty(pending->name));
    } else if (ok) {
      // The old label must be given up before it is overwritten below. It is kept when the label
      // does not change, or when it shares its handle with the variable's name, which is still in
      // use.
      if (current->label != pending->label && current->label != current->name) give_up_text(current->label);
      if (current->fiab_data() && pending->fiab_data()) current->fiab_data()->merge(*pending->fiab_data(), true);
      // Assigned directly so that a cleared default also gets through: after api_set_default with
      // an empty text, `declared` is 0 here and the variable loses its default. The verified and
      // current values go back to 0 because they belonged to the former default.
      current->declared = pending->declared;
      current->verified = 0;
      current->current = 0;
      current->overload_with(*pending);
      current->label = pending->label;  // The working copy began with the label: empty clears it.
      main_reporter().report("XML_variable_modified_ok", model.names.text_or_empty(current->name));
    }
  }
  // What the edit added and the model did not keep.
  if (pending != nullptr && (discard || !ok)) {
    // A new variable may have brought both a name and a label. An edit of an existing one shares
    // its name with the current variable, so only a label that differs can be left over.
    if (current == nullptr) {
      give_up_variable_texts(*pending);
    } else if (pending->label != current->label && pending->label != pending->name) {
      give_up_text(pending->label);
    }
  }
  state.pending_variable.reset();
  state.current_variable = nullptr;
  return ok;
}

// Checks the working copy first and copies its connections over only when the control finds no
// error, so a refused edit leaves the object's interface as it was. The target is looked up again
// by name in the current object; without an object it is null and the control is not called.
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

// A null `class_name` means select, anything else means create. The selection is replaced as soon
// as the name is looked up, so a failure past the empty-name test leaves no current object, not
// the former one.
bool api_select_or_create_object(const char* name, const char* class_name) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  VRL0_MODEL& model = *state.model;
  if (name == nullptr || *name == '\0') {
    reporter.report("XML_no_object_name_specified");
    return false;
  }
  // Peeking does not take the text, so a watched name can still be given up after a mere
  // selection.
  const std::uint32_t known = model.names.peek(name);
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
    object_name = intern_object_name(name);
    error = object_name == 0;
  }
  // A handle other than 0 shows only that the pool knows the text, not that it names a type. The
  // lookup is made even after an earlier error, but its own message is then held back.
  const std::uint32_t type_name = model.names.find(class_name);
  if (type_name == 0 && !error) error = reporter.report("XML_type_unknown", class_name);
  if (error) {
    if (object_name != 0) give_up_text(object_name);
    return false;
  }
  VRL1_OBJECT object(FILE_READ_ELT{state.api_source_text, 0}, object_name, type_name, false);
  // The outcome of add_object is judged from outside: if the count was 3 before and is 4 after,
  // creation failed even if the object can be found.
  const std::uint32_t errors = reporter.error_count();
  model.add_object(object);
  // The local object ends with this call, so inheritance and selection work on the one the model
  // holds.
  VRL1_OBJECT* added = model.find_object(object_name);
  if (reporter.error_count() != errors || added == nullptr) {
    reporter.report("XML_unable_to_create_object", name);
    // The name may be given up only when no object in the model carries it.
    if (added == nullptr) give_up_text(object_name);
    return false;
  }
  if (added->inherit_type_contents(model.types, model.names, model.domains) != 0) {
    reporter.report("XML_error_during_object_inheritance", name, class_name);
    // Undone in this order: the interfaces stop naming the object, the object goes, and its name
    // is given up last, when neither uses the handle any more.
    model.objects.replace_in_interfaces(object_name, 0, false);
    model.objects.remove_object(added);
    give_up_text(object_name);
    return false;
  }
  state.current_object = added;
  reporter.report("XML_info_object_created", name);
  return true;
}

bool api_rename_object(const char* new_name) {
  ERROR_MANAGER& reporter = main_reporter();
  VRL1_OBJECT* object = api_state().current_object;
  if (object == nullptr) return false;
  // The scope operator is needed because the local reference hides the function of the same name
  // from its own initializer on.
  VRL0_MODEL& model = ::model();
  const std::uint32_t name = intern_object_name(new_name);
  if (name == 0) return false;
  const std::uint32_t old_name = object->name;
  if (name == old_name) return true;
  if (model.find_object(name) != nullptr) return reporter.report("XML_object_already_exists", new_name), false;
  // The new name is already interned at this point, so this refusal has to give it back. The
  // refusal above does not, because there the name belongs to another object.
  if (object->kind == VRL1_OBJECT::SYSTEM) {
    reporter.report("XML_modify_system_object_name", text_of(old_name));
    give_up_text(name);
    return false;
  }
  model.objects.rename_object(old_name, name);
  // Looked up again under the new name instead of reusing the pointer from before the renaming.
  api_state().current_object = model.find_object(name);
  reporter.report("XML_info_object_name_modified", text_of(old_name));
  // Comes after the report, which still reads the old name's text.
  give_up_text(old_name);
  return true;
}

// The name and the variables' texts are noted before the removal, since the object can't be read
// afterwards. They are given up only once the interfaces have dropped the name and the message has
// been issued.
bool api_delete_object() {
  API_STATE& state = api_state();
  VRL1_OBJECT* object = state.current_object;
  state.current_object = nullptr;
  if (object == nullptr) return false;
  const std::uint32_t name = object->name;
  if (object->kind == VRL1_OBJECT::SYSTEM) {
    main_reporter().report("XML_delete_system_object", text_of(name));
    return false;
  }
  const std::vector<std::uint32_t> texts = own_variable_texts(*object);
  model().objects.replace_in_interfaces(name, 0, false);
  model().objects.remove_object(object);
  main_reporter().report("XML_info_object_deleted", text_of(name));
  give_up_text(name);
  for (const std::uint32_t text : texts) give_up_text(text);
  return true;
}

// Three uses share one lookup. A `kind` other than 0 creates and requires that the name is absent;
// kind 0 requires that it is present, and then either selects or prepares a copy. After a creation
// the current variable stays null, which is how api_commit_variable_edit knows to add instead of
// modify.
bool api_begin_variable_edit(const char* name, bool change, int kind) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  VRL0_MODEL& model = ::model();
  VRL_TYPOBJ* holder = state.current_object ? static_cast<VRL_TYPOBJ*>(state.current_object) : state.current_type;
  // Every refusal leaves nothing pending and nothing selected.
  auto refuse = [&state] {
    state.pending_variable.reset();
    state.current_variable = nullptr;
    return false;
  };
  if (empty(name)) {
    reporter.report("XML_no_var_name_specified");
    return refuse();
  }
  const std::uint32_t known = model.names.peek(name);
  // Variable numbers start at 1, so 0 stands for not found, and also covers an unknown text or a
  // missing holder.
  const unsigned int found_at = known && holder ? holder->variables.find_number(known) : 0;
  state.current_variable = found_at ? holder->variables.at(found_at) : nullptr;
  const VRL1_VARIABLE* current = state.current_variable;
  if (kind != 0) {
    if (current != nullptr) {
      reporter.report("XML_attribute_already_exists", holder_name(), name);
      return refuse();
    }
    // The holder has no variable of this name, as just checked, so there is no held text to spare
    // and the `keeps` test is always false.
    const std::uint32_t handle = intern_watched(
        name, [&model](const char* text) { return intern_valid_name(text, model.names); },
        [](std::uint32_t) { return false; });
    if (handle == 0) return refuse();
    state.pending_variable = std::make_unique<VRL1_VARIABLE>(request_position(), handle, kind);
    state.pending_variable->owner = holder ? holder->name : 0;
    return true;
  }
  if (current == nullptr) {
    reporter.report("XML_attribute_undefined", holder_name(), name);
    return refuse();
  }
  if (!change) return true;
  // A variable with an origin other than 0 comes from the type and can be selected but not changed
  // through the object.
  if (holder->variables.origin(found_at) != 0) {
    const char* type = state.current_object ? text_of(state.current_object->type) : holder_name();
    reporter.report("XML_var_modif_not_allowed", name, type, holder_name());
    return refuse();
  }
  // The working copy: name, kind, default value, label and reliability data.
  auto pending = std::make_unique<VRL1_VARIABLE>(request_position(), current->name, current->kind);
  pending->owner = holder->variables.owner(found_at);
  // The commit assigns the default and the label without conditions, so both must start from the
  // present values or a request that does not mention them would clear them. The domain is left
  // out because the commit fills it in.
  pending->declared = current->declared;
  pending->value_position = current->value_position;
  pending->label = current->label;
  if (current->fiab_data()) pending->set_fiab_data(*current->fiab_data(), model.names);
  state.pending_variable = std::move(pending);
  return true;
}

bool api_rename_variable(const char* new_name) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  VRL1_OBJECT* object = state.current_object;
  VRL1_VARIABLE* variable = state.current_variable;
  if (object == nullptr || variable == nullptr) return false;
  VRL0_MODEL& model = ::model();
  // A name of the object's own variables (this one's included) is found without taking it.
  const std::uint32_t name = intern_watched(
      new_name, [&model](const char* text) { return intern_valid_name(text, model.names); },
      [object](std::uint32_t held) { return object->variables.find_by_name(held) != nullptr; });
  if (name == 0) return false;
  const std::uint32_t old_name = variable->name;
  if (name == old_name) return true;
  // Fetched before the renaming for the messages; the old name is therefore given up only after
  // the last of them.
  const char* old_text = text_of(old_name);
  if (object->variables.find_by_name(name) != nullptr)
    return reporter.report("XML_attribute_already_exists", text_of(object->name), new_name), false;
  const unsigned int at = object->variables.find_number(old_name);
  if (at && object->variables.origin(at) != 0) {
    reporter.report("XML_var_modif_not_allowed", old_text, text_of(object->type), text_of(object->name));
    give_up_text(name);
    return false;
  }
  // Variables and interfaces of an object share one set of names, so an interface already using
  // the new name blocks the renaming.
  if (const VRL0_INTERFACE* interface = object->interfaces.find_by_name(name)) {
    reporter.report("VER_same_name_for_variable_and_interface", new_name, text_of(interface->file), interface->line);
    give_up_text(name);
    return false;
  }
  object->rename_variable(old_name, name);
  reporter.report("XML_variable_renamed_ok", old_text, new_name);
  // A working copy opened before the renaming must follow it, since the commit verifies and
  // reports under the copy's name.
  if (state.pending_variable) state.pending_variable->name = name;
  // A label with the same handle as the old name still needs that text, so it is kept in that
  // case.
  if (variable->label != old_name) give_up_text(old_name);
  return true;
}

// The working copy and the selection are dropped before the checks, so they are gone even when
// there is nothing to delete. Both handles are read before remove_variable, after which the
// variable must not be used.
bool api_delete_variable() {
  API_STATE& state = api_state();
  VRL1_OBJECT* object = state.current_object;
  VRL1_VARIABLE* variable = state.current_variable;
  state.pending_variable.reset();
  state.current_variable = nullptr;
  if (object == nullptr || variable == nullptr) return false;
  const std::uint32_t name = variable->name;
  const std::uint32_t label = variable->label;
  object->remove_variable(variable);
  main_reporter().report("XML_variable_deleted_ok", text_of(name));
  give_up_text(name);
  if (label != name) give_up_text(label);
  return true;
}

bool api_set_domain(const char* text, const std::vector<std::string>& symbols) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  if (empty(text)) return true;
  VRL0_MODEL& model = ::model();
  // The order of this table defines the domain codes: index 0 is code 1, so "ENTIER" at index 1
  // gives code 2. Reordering it would change the domains that requests set.
  static const char* const DOMAINS[] = {"BOOLEEN", "ENTIER", "REEL"};
  for (int code = 1; code <= 3; ++code)
    if (std::strcmp(text, DOMAINS[code - 1]) == 0) return variable->set_domain(code, model.names) == 0;
  // An enumeration needs symbols, none of them empty.
  bool symbols_given = !symbols.empty();
  for (const std::string& symbol : symbols) symbols_given = symbols_given && !symbol.empty();
  // Only the first four characters count, so any text beginning with "ENUM" is accepted. Without
  // symbols, or with an empty one among them, it ends as an unknown domain type.
  if (std::strncmp(text, "ENUM", 4) == 0 && symbols_given) {
    SYMBOL_LIST list;
    for (const std::string& symbol : symbols) list.append(model.names.intern(symbol.c_str()));
    return variable->set_enum_domain(model.domains.find_or_add(list), model.names, model.domains) == 0;
  }
  main_reporter().report("XML_domain_type_unknown", text);
  return false;
}

bool api_set_reinit(const char* text) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  if (empty(text)) return true;
  // The comparison is exact and case matters: "VRAI" is accepted, "vrai" is refused.
  if (std::strcmp(text, "VRAI") == 0 || std::strcmp(text, "TRUE") == 0) {
    variable->set_reinit(true);
  } else if (std::strcmp(text, "FAUX") == 0 || std::strcmp(text, "FALSE") == 0) {
    variable->set_reinit(false);
  } else {
    main_reporter().report("XML_reinit_type_unknown", text);
    return false;
  }
  return true;
}

bool api_set_edition(const char* text) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  // Bits accumulate over calls: with 1 already set, a keyword worth 4 gives 5. No call here takes
  // a bit away. The cast brings the int result of the OR back to 8 bits.
  if (!empty(text)) variable->edition = static_cast<std::uint8_t>(variable->edition | edition_from_keyword(text));
  return true;
}

bool api_set_role(const char* text) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  if (empty(text)) return true;
  const int role = role_from_keyword(text);
  if (role == 0) {
    main_reporter().report("XML_role_type_unknown", text);
    return false;
  }
  // Replaces the former role, unlike api_set_edition, which adds to what is there.
  variable->set_role(static_cast<std::uint8_t>(role));
  return true;
}

bool api_set_label(const char* text) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  // The label the variable holds already is found without taking it.
  const std::uint32_t held = variable->label;
  // A label of 0 differs from the current variable's label at commit, which makes the commit give
  // up the old text and clear the label.
  variable->label = empty(text) ? 0
                                : intern_watched(
                                      text, [](const char* label) { return model().names.intern(label); },
                                      [held](std::uint32_t found) { return found == held; });
  return true;
}

bool api_set_default(const char* text) {
  VRL1_VARIABLE* variable = api_state().pending_variable.get();
  if (variable == nullptr) return false;
  std::uint32_t value = 0;
  if (!empty(text)) {
    const int truth = boolean_from_keyword(text);
    // A negative result means the text is no boolean keyword and is parsed as an expression; 1 and
    // 0 become the true and false nodes. A text that does not parse returns below, before the
    // variable is touched.
    value = truth >= 0 ? evaluation_support::boolean_node(truth == 1) : parse_expression(text);
    if (value == 0) return false;
  }
  variable->declared = value;
  variable->verified = 0;
  variable->current = 0;
  variable->value_position = request_position();
  return true;
}

bool api_begin_fiab_data(bool create) {
  API_STATE& state = api_state();
  // Taken from the variable in the model, not from the working copy, and held only until
  // api_commit_fiab_data clears it.
  state.previous_fiab_data = state.current_variable ? state.current_variable->fiab_data() : nullptr;
  if (create) {
    state.pending_fiab_data = std::make_unique<VRL_FIAB_DATA>(request_position());
    // Carried over so that a request that says nothing about the replaced failure keeps it.
    if (state.previous_fiab_data) state.pending_fiab_data->replaced_failure = state.previous_fiab_data->replaced_failure;
  }
  return true;
}

bool api_set_default_model(const char* code) {
  VRL_FIAB_DATA* data = api_state().pending_fiab_data.get();
  if (data == nullptr) return false;
  const int model_code = empty(code) ? 0 : failure_mode_from_code(code);
  // Code 0 has two origins: an empty text asks for no model and goes through, while a text that
  // yields 0 is unknown and refused.
  if (!empty(code) && model_code == 0) {
    main_reporter().report("XML_fiab_model_unknown", code);
    return false;
  }
  return data->set_default_model(model_code, true) == 0;
}

bool api_set_replaced_failure(const char* text) {
  VRL_FIAB_DATA* data = api_state().pending_fiab_data.get();
  if (data == nullptr) return false;
  const std::uint32_t failure = empty(text) ? 0 : parse_expression(text);
  // As with the default model, 0 is accepted only when the text was empty; otherwise it is a parse
  // failure and the data stays unchanged.
  if (!empty(text) && failure == 0) return false;
  return data->set_replace_failure(failure, true) == 0;
}

bool api_set_fiab_groups(const std::vector<std::string>& groups) {
  VRL_FIAB_DATA* data = api_state().pending_fiab_data.get();
  if (data == nullptr) return false;
  VRL1_NAME_LIST list;
  // Groups are looked up, not interned, so a request adds no group name to the model. An unknown
  // one gives handle 0 without a message.
  for (const std::string& group : groups) list.append(model().names.find(group.c_str()));
  return data->set_groups(list, model().names) == 0;
}

bool api_set_fiab_model_parameter(const char* code, const char* parameter, const char* value) {
  ERROR_MANAGER& reporter = main_reporter();
  VRL_FIAB_DATA* data = api_state().pending_fiab_data.get();
  if (data == nullptr) return false;
  const int model_code = empty(code) ? 0 : failure_mode_from_code(code);
  if (model_code == 0) return reporter.report("XML_fiab_model_unknown", code ? code : ""), false;
  // The entry is made before the value and parameter are examined, so an empty value still leaves
  // the model listed, and so does a parameter refused further down.
  VRL_FIAB_MODEL_ENTRY* entry = data->model_entry(request_position(), model_code);
  if (empty(value)) return true;
  const int parameter_code = empty(parameter) ? 0 : law_parameter_from_name(parameter);
  if (parameter_code == 0) return reporter.report("XML_fiab_param_unknown", parameter ? parameter : ""), false;
  const std::uint32_t expression = parse_expression(value);
  if (expression == 0) return false;
  return entry->set_parameter(parameter_code, expression, true) == 0;
}

bool api_select_interface(const char* name, bool copy) {
  API_STATE& state = api_state();
  VRL1_OBJECT* object = state.current_object;
  if (object == nullptr) return false;
  const std::uint32_t known = empty(name) ? 0 : model().names.peek(name);
  state.current_interface = known ? object->interfaces.find_by_name(known) : nullptr;
  if (state.current_interface == nullptr) {
    main_reporter().report("XML_object_has_no_interface", text_of(object->name), name ? name : "");
    return false;
  }
  // Later changes go to this copy, and the object's own interface changes only at
  // api_commit_interface_edit.
  if (copy) state.pending_interface = std::make_unique<VRL0_INTERFACE>(*state.current_interface);
  return true;
}

bool api_change_interface_objects(const std::vector<std::string>& names, bool replace, bool remove) {
  VRL0_INTERFACE* pending = api_state().pending_interface.get();
  if (pending == nullptr) return false;
  // Clearing happens before the names are checked, so an unknown name returns false with the
  // working copy already emptied. The model's interface is not affected until the commit.
  if (replace) pending->copy_connections_from(nullptr);
  VRL0_MODEL& model = ::model();
  VRL1_NAME_LIST list;
  for (const std::string& name : names) {
    // A deletion or renaming of the object names it no more in any interface: the lookup
    // takes no watched name.
    const std::uint32_t known = model.names.peek(name.c_str());
    // Only objects connect: a name of something else is as unknown.
    if (known == 0 || model.find_object(known) == nullptr) {
      main_reporter().report("XML_object_unknown", name.c_str());
      return false;
    }
    // The full list is built before the interface is touched: if the third of three names is
    // unknown, the first two are not added or removed either.
    list.append(known);
  }
  const int errors = remove ? pending->remove_objects(list) : pending->add_objects(list, model.names);
  return errors == 0;
}
