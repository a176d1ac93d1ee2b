// request_handlers.cpp: the request handlers of the server. Each reads the parameters of its
// request, checks the model's status, calls the request layer's services and ends the
// selection it made.
#include "server/message_handler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "order0/vrl_simulation.h"
#include "server/api_state.h"
#include "server/fact_base.h"
#include "server/kb_loading.h"
#include "server/kb_writing.h"
#include "server/model_edits.h"
#include "server/model_queries.h"
#include "server/treatments.h"
#include "utils/dyn_string.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

namespace {

// Truth value of a request parameter: "VRAI" or "TRUE".
bool is_true(const std::optional<std::string>& text) { return text && (*text == "VRAI" || *text == "TRUE"); }

// The pointer belongs to the optional, so the optional must outlive the call that receives it.
// Null means that the parameter was not given, which the list services read as no filter.
const char* c_text(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// The texts of the children `name` of `node` (empty for a child without text), in order.
std::vector<std::string> child_texts(const XML_NODE* node, const char* name) {
  // A null node gives an empty list, so callers can pass the result of a child lookup directly.
  std::vector<std::string> texts;
  if (node == nullptr) return texts;
  // Children are numbered from 1, and 0 ends the search, both for no first match and for no
  // further one.
  for (std::uint32_t k = node->child_index(name); k != 0; k = node->next_same_name_child(k))
    texts.emplace_back(node->child_at(k)->value(true));
  return texts;
}

// Model statuses the handlers require.
constexpr int KB_LOADED = 3;
// The modes API_MODE_EVAL and API_MODE_SIMU go through the same api_require_status check, so they
// share one scale with these statuses and must not collide with them.
constexpr int KB_VERIFIED = 5;

// Runs `service` on the type `class_name` when the base is verified, then ends the type request.
template <typename SERVICE>
void on_type(const std::string& class_name, SERVICE service) {
  // The order matters: the type is looked up after the status check has passed, and the function
  // leaves before api_end_type_request when nothing was selected. The result of the service is not
  // passed on.
  if (!api_require_status(KB_VERIFIED, false) || !api_select_type(class_name.c_str())) return;
  service();
  api_end_type_request();
}

// Runs `service` on the object `object_name` once it is selected, then drops the request's edits.
template <typename SERVICE>
void on_object(const std::string& object_name, int status, SERVICE service) {
  // The null class means that the object is looked up and not created, so an unknown name ends
  // here with no selection to close.
  if (!api_require_status(status, false) || !api_select_or_create_object(object_name.c_str(), nullptr)) return;
  service();
  // True drops the edits; the handlers that change the model pass false to keep them.
  api_end_object_request(true);
}

// A list over the whole model, once the base is verified.
bool model_list(bool (*service)()) {
  // The service's own result is ignored: the request counts as handled even when the status is
  // refused.
  if (api_require_status(KB_VERIFIED, false)) service();
  return true;
}

// The compiled model that the simulation mode loads, in the work folder.
const char* const COMPILED_MODEL_FILE = "tmpvrl0.rir";

// MODE of the current request: API_MODE_EVAL for "EVAL", API_MODE_SIMU for "SIMU", 0 for
// another text (reported); none when missing. `text` receives the text.
std::optional<int> read_mode(MESSAGE_HANDLER& handler, std::string* text) {
  // The callers treat the two failures differently: a missing MODE makes them return false, while
  // an unknown text gives 0, already reported here, and they return true.
  const std::optional<std::string> mode = handler.request_child("MODE", true);
  if (!mode) return std::nullopt;
  if (text) *text = *mode;
  if (*mode == "EVAL") return API_MODE_EVAL;
  if (*mode == "SIMU") return API_MODE_SIMU;
  main_reporter().report("XML_unknown_mode", mode->c_str());
  return 0;
}

// The file's own name in `path`.
std::string own_name(const std::string& path) {
  // Both separators are accepted, whatever the platform: "kb/rules.vl" and "kb\rules.vl" both give
  // "rules.vl", and a path without a separator is returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FILE_MACRO of the current request: the name completed and whether it is loaded. The .vl
// macro file beside the file named, read in its place, is named in a warning.
void read_macro(MESSAGE_HANDLER& handler, API_STUDY_FILES& files) {
  const std::optional<std::string> macro = handler.request_child("FILE_MACRO", false);
  DYN_STRING name(macro ? macro->c_str() : nullptr);
  // resolve_model_file completes `name` in place, so it has to run before the name is copied into
  // `files`.
  files.load_macro = handler.resolve_model_file(name);
  files.macro = name.c_str();
  // Only the files' own names are compared, so a completed folder alone gives no warning. Nothing
  // is said either when no macro was named or none is to be loaded.
  if (files.load_macro && macro && own_name(*macro) != own_name(files.macro))
    main_reporter().report("XML_macro_file_replaced", macro->c_str(), files.macro.c_str(), macro->c_str(),
                           files.macro.c_str());
}

// The configuration file named by `text` (none when absent), XML or not.
void set_configuration(API_STUDY_FILES& files, const std::optional<std::string>& text, bool xml) {
  // An absent text gives an empty name and a false XML flag, even when the caller asked for XML.
  files.configuration = text.value_or(std::string());
  files.xml_configuration = text && xml;
}

}  // namespace

// Looks among the children of the current request. A missing child gives none, reported when
// `required`. A child without text gives an empty string when `required` or `or_empty`, and none
// otherwise, so an optional parameter left blank looks like one not given unless the caller asks
// for the difference.
std::optional<std::string> MESSAGE_HANDLER::request_child(const char* name, bool required, bool or_empty) {
  XML_NODE* child = current_request_ ? current_request_->child(name) : nullptr;
  if (child == nullptr) {
    if (required) main_reporter().report("XML_node_not_found", name);
    return std::nullopt;
  }
  print(0, "MH_READ_SECONDARY_TAG", name);
  const char* text = child->value(required || or_empty);
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// A request without LIST_GROUPS gives an empty list, the same as one that holds no GROUP.
std::vector<std::string> MESSAGE_HANDLER::request_groups() {
  return child_texts(current_request_ ? current_request_->child("LIST_GROUPS") : nullptr, "GROUP");
}

// The attribute counterpart of request_child, without the `or_empty` choice: an optional attribute
// without text gives none.
std::optional<std::string> MESSAGE_HANDLER::request_attribute(const char* name, bool required) {
  XML_ITEM* attribute = current_request_ ? current_request_->attribute(name) : nullptr;
  if (attribute == nullptr) {
    if (required) main_reporter().report("XML_attr_not_found", name);
    return std::nullopt;
  }
  print(0, "MH_READ_SECONDARY_TAG", name);
  const char* text = attribute->value(required);
  return text ? std::optional<std::string>(text) : std::nullopt;
}

bool MESSAGE_HANDLER::handle_load_bdc_vl() {
  // The loading service checks the status itself, and says so when a base is loaded.
  const bool as_attributes = current_request_->attribute("FILE_VL") != nullptr;
  auto read = [&](const char* name, bool required) {
    return as_attributes ? request_attribute(name, required) : request_child(name, required);
  };
  const std::optional<std::string> suppression = read("SUPPRESSION", false);
  const std::optional<std::string> report = read("REPORT", false);
  const std::optional<std::string> text_file = read("FILE_VL", true);
  std::optional<std::string> description = read("FILE", false);
  // Set before the load, and to false when SUPPRESSION is absent, so that a value from an earlier
  // request does not linger.
  delete_kb_files = is_true(suppression);
  // A FILE without text: the description beside the text; no FILE: none.
  if (!description && (as_attributes ? current_request_->attribute("FILE") != nullptr
                                     : current_request_->child("FILE") != nullptr))
    description = std::string();
  // The constants are set ahead of api_load_knowledge_base, so they are in place while the text is
  // read.
  for (std::uint32_t k = current_request_->child_index("PRECOMP_CST"); k != 0;
       k = current_request_->next_same_name_child(k)) {
    const XML_NODE* constant = current_request_->child_at(k);
    const std::string name = constant->attribute_text("NAME");
    const std::string value = constant->attribute_text("VALUE");
    // A constant with an empty or missing VALUE is passed over.
    if (!value.empty()) api_set_precomp_constant(name.c_str(), value.c_str());
  }
  if (!text_file) return false;
  api_load_knowledge_base(c_text(description), text_file->c_str(), root_type_.c_str(), is_true(report));
  kb_text_file = *text_file;
  kb_description_file = description.value_or(std::string());
  return true;
}

// One handler serves both formats through `xml`. False means that FILE is missing; a base that is
// not loaded still gives true.
bool MESSAGE_HANDLER::handle_write_bdc(bool xml) {
  const std::optional<std::string> file = request_child("FILE", true);
  if (!file) return false;
  if (api_require_status(KB_LOADED, false))
    api_write_knowledge_base(*api_state().model, file->c_str(), xml, false, 0, false);
  return true;
}

bool MESSAGE_HANDLER::handle_load_bdf_vl() {
  // The attribute is tried first, then the child. A FILE that is absent or blank reaches the
  // loading service as an empty name instead of being refused here.
  std::optional<std::string> file = request_attribute("FILE", false);
  if (!file) file = request_child("FILE", false, true);
  if (api_require_status(KB_VERIFIED, true)) api_load_fact_base(file.value_or(std::string()).c_str());
  return true;
}

// FILE is required here, unlike in the load of a fact base, and its absence is reported before the
// status is looked at.
bool MESSAGE_HANDLER::handle_write_bdf(bool xml) {
  const std::optional<std::string> file = request_child("FILE", true);
  if (!file) return false;
  if (api_require_status(KB_VERIFIED, true)) api_write_fact_base(file->c_str(), xml);
  return true;
}

// These five handlers differ by the service alone: model_list asks for a verified base, which is
// more than the loaded base the services themselves check.
bool MESSAGE_HANDLER::handle_list_bdc() { return model_list(api_list_bdc); }
bool MESSAGE_HANDLER::handle_list_stages() { return model_list(api_list_stages); }
bool MESSAGE_HANDLER::handle_list_groups() { return model_list(api_list_groups); }
bool MESSAGE_HANDLER::handle_list_classes() { return model_list(api_list_classes); }
bool MESSAGE_HANDLER::handle_list_terminal_classes() { return model_list(api_list_terminal_classes); }

bool MESSAGE_HANDLER::handle_list_fathers_classes() {
  const std::optional<std::string> class_name = request_child("CLASS", true);
  if (!class_name) return false;
  // The service takes no argument and works on the type that on_type has just selected.
  on_type(*class_name, api_list_parent_classes);
  return true;
}

bool MESSAGE_HANDLER::handle_list_children_classes() {
  const std::optional<std::string> class_name = request_child("CLASS", true);
  if (!class_name) return false;
  on_type(*class_name, api_list_child_classes);
  return true;
}

bool MESSAGE_HANDLER::handle_list_variables() {
  const std::optional<std::string> class_name = request_child("CLASS", true);
  if (!class_name) return false;
  // The lambda gives the service its arguments: no name filter, and variables of all kinds.
  on_type(*class_name, [] { api_list_class_variables(nullptr, false); });
  return true;
}

bool MESSAGE_HANDLER::handle_list_failures() {
  const std::optional<std::string> class_name = request_child("CLASS", true);
  // FAILURE is optional: without it c_text gives null and the failures of the class are listed
  // without a name filter.
  const std::optional<std::string> failure = request_child("FAILURE", false);
  if (!class_name) return false;
  on_type(*class_name, [&] { api_list_class_variables(c_text(failure), true); });
  return true;
}

bool MESSAGE_HANDLER::handle_list_interfaces() {
  const std::optional<std::string> class_name = request_child("CLASS", true);
  if (!class_name) return false;
  on_type(*class_name, api_list_class_interfaces);
  return true;
}

bool MESSAGE_HANDLER::handle_list_objects() {
  const std::optional<std::string> class_name = request_child("CLASS", false);
  // The mere presence of DEDUCED_OBJECT counts; its text is not read.
  const bool deduced_only = current_request_->child("DEDUCED_OBJECT") != nullptr;
  // No selection is ended here, because api_list_objects closes the one it makes for the class
  // filter.
  if (api_require_status(KB_VERIFIED, false)) api_list_objects(c_text(class_name), deduced_only);
  return true;
}

bool MESSAGE_HANDLER::handle_list_object_variables() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> variable = request_child("VARIABLE", false);
  if (!object) return false;
  // The lambda refers to local variables, which is sound because on_object runs it before
  // returning. The null filter of an absent VARIABLE lists them all.
  on_object(*object, KB_VERIFIED, [&] { api_list_object_variables(c_text(variable), false); });
  return true;
}

bool MESSAGE_HANDLER::handle_list_failures_obj() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> failure = request_child("FAILURE", false);
  if (!object) return false;
  // Same service as for the variables; the true flag restricts it to failures and changes the
  // list's tag.
  on_object(*object, KB_VERIFIED, [&] { api_list_object_variables(c_text(failure), true); });
  return true;
}

bool MESSAGE_HANDLER::handle_list_object_interfaces() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  // Without INTERFACE, or with a blank one, no filter applies.
  const std::optional<std::string> interface = request_child("INTERFACE", false);
  if (!object) return false;
  on_object(*object, KB_VERIFIED, [&] { api_list_object_interfaces(c_text(interface)); });
  return true;
}

bool MESSAGE_HANDLER::handle_list_inverses_interfaces() {
  const std::optional<std::string> object = request_child("OBJECT", false);
  const std::optional<std::string> class_name = request_child("CLASS", false);
  const std::optional<std::string> interface = request_child("INTERFACE", false);
  // Either one is enough, and both may be given: the class then serves to create the object when
  // it does not exist.
  if (!object && !class_name) return false;
  // An object is selected (created when a class is given too) once the base is
  // verified; otherwise the class is.
  const bool on_object_name = object && api_require_status(KB_VERIFIED, false);
  const bool selected = on_object_name ? api_select_or_create_object(object->c_str(), c_text(class_name))
                                       : api_select_type(c_text(class_name));
  if (!selected) return true;
  api_list_inverse_interfaces(c_text(interface));
  // The selection is closed by the function that matches the way it was made, so the flag from
  // above decides and not the mere presence of OBJECT.
  if (on_object_name)
    api_end_object_request(true);
  else
    api_end_type_request();
  return true;
}

bool MESSAGE_HANDLER::handle_evaluate_expr() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> expression = request_child("EXPR", true);
  if (!object || !expression) return false;
  // The evaluation service needs the object as context, so it runs inside the selection. It
  // changes no variable, and on_object drops the request's edits afterwards. A failed evaluation
  // still gives true here.
  on_object(*object, API_MODE_EVAL, [&] { api_evaluate_expression(expression->c_str()); });
  return true;
}

bool MESSAGE_HANDLER::handle_verify_id() {
  const std::optional<std::string> name = request_child("NAME", true);
  if (!name) return false;
  // No status is asked for, because the check uses its own symbol pool and does not touch the
  // model.
  api_verify_name(name->c_str());
  return true;
}

bool MESSAGE_HANDLER::handle_verify_expr() {
  const std::optional<std::string> object = request_child("OBJECT", false);
  const std::optional<std::string> class_name = request_child("CLASS", false);
  const std::optional<std::string> expression = request_child("EXPR", true);
  const std::optional<std::string> domain = request_child("DOMAIN", false);
  // 0 stays when DOMAIN is absent or holds another text, which means no domain is imposed. The
  // comparisons are false for an absent optional.
  int domain_code = 0;
  if (domain == "BOOLEAN") domain_code = 1;
  if (domain == "INTEGER") domain_code = 2;
  if (domain == "REAL") domain_code = 3;
  // An object and a class together are refused, so at most one selection is made below and the
  // early returns leave none open.
  if (!expression || (object && class_name)) return false;
  // A loaded base is enough here, where the handlers that list or edit ask for a verified one.
  if (!api_require_status(KB_LOADED, false)) return true;
  if (object && !api_select_or_create_object(object->c_str(), nullptr)) return true;
  if (class_name && !api_select_type(class_name->c_str())) return true;
  // Read after the selection, since the variable is edited within the selected object or class.
  const std::optional<std::string> variable = request_child("VARIABLE", false);
  // With a variable named, the edit begun here becomes the pending one, whose own domain
  // api_verify_expression uses in place of `domain_code`. If the edit cannot begin, the check is
  // skipped but the selection is still closed below.
  if (!variable || variable->empty() || api_begin_variable_edit(variable->c_str(), false, 0))
    api_verify_expression(expression->c_str(), domain_code);
  // Ended with true, so that the edit opened for the check leaves no trace in the object.
  if (object) api_end_object_request(true);
  if (class_name) api_end_type_request();
  return true;
}

bool MESSAGE_HANDLER::handle_start_mode() {
  const std::optional<int> mode = read_mode(*this, nullptr);
  if (!mode) return false;
  // The unknown text has already been reported by read_mode.
  if (*mode == 0) return true;
  const bool compiled_rules = is_true(request_child("USE_COMPILED_RULES", false));
  const std::optional<int> rule_turns = request_count("NB_RULE_TURNS", 0);
  API_STUDY_FILES files;
  // FILE_CONFIG_VL takes precedence: when it has a text, FILE_CONFIG is not read and the
  // configuration is marked as not being XML.
  const std::optional<std::string> text_configuration = request_child("FILE_CONFIG_VL", false);
  if (text_configuration)
    set_configuration(files, text_configuration, false);
  else
    set_configuration(files, request_child("FILE_CONFIG", false), true);
  files.eirm = request_child("FILE_EIRM", false).value_or(std::string());
  read_macro(*this, files);
  files.groups = request_groups();
  // Tested after the other parameters have been read but before the status check, so no mode is
  // started on a count that was refused.
  if (!rule_turns) return false;
  if (!api_require_status(KB_VERIFIED, true)) return true;
  // The evaluation mode has nothing more to do, and a start that did not reach the simulation mode
  // must not go on to load the compiled model.
  if (api_start_mode(*mode, files) != API_MODE_SIMU) return true;
  // The compiled model runs in the simulation, and the model's variables read its values.
  const std::string compiled = api_work_file(COMPILED_MODEL_FILE);
  // Each step runs if the ones before it succeeded: the model is loaded before its groups and
  // parameters are set, the simulation starts after them, and the attributes are mapped last. The
  // first failure skips the rest and leads to the cleanup below.
  const bool started = !compiled.empty() && simulation_load_model(compiled.c_str()) &&
                       simulation_set_groups(files.groups, compiled_rules ? 1 : 0) &&
                       simulation_set_parameter(1, *rule_turns) && simulation_set_parameter(7, 1) &&
                       simulation_start(0) && api_map_simulation_attributes();
  if (started) {
    main_reporter().report("XML_vrlseq_mapping_completed");
  } else {
    // The mode itself had already started, so a failure has to undo it: the simulation is
    // unloaded, api_keep_work_files is called, and the mode is ended.
    main_reporter().report("XML_start_mode_failed");
    simulation_unload();
    api_keep_work_files();
    api_end_mode();
  }
  return true;
}

bool MESSAGE_HANDLER::handle_end_mode() {
  // Keeps the text of MODE as it was sent, for the final report.
  std::string text;
  const std::optional<int> mode = read_mode(*this, &text);
  if (!mode) return false;
  // The mode asked must be the one running.
  if (*mode == 0 || !api_require_status(*mode, true)) return true;
  api_end_mode();
  // The evaluation mode loaded no compiled model, so there is nothing to unload for it.
  if (*mode == API_MODE_SIMU) simulation_unload();
  main_reporter().report("XML_mode_stopped", text.c_str());
  return true;
}

bool MESSAGE_HANDLER::handle_run_treatment() {
  // The status comes first here, so with a base that is not verified the missing parameters go
  // unreported and the result is true.
  if (!api_require_status(KB_VERIFIED, true)) return true;
  const std::optional<std::string> treatment = request_child("TREATMENT", true);
  const std::optional<std::string> file = request_child("FILE", true);
  API_STUDY_FILES files;
  read_macro(*this, files);
  const std::optional<std::string> text_configuration = request_child("FILE_CONFIG_VL", false);
  files.eirm = request_child("FILE_EIRM", false).value_or(std::string());
  API_INSTANTIATION run;
  // An absent flag counts as false, so a request without these three tags asks for no resolving
  // and no rules.
  run.resolve_constants = is_true(request_child("RESOLVE_CONST", false));
  run.resolve_attributes = is_true(request_child("RESOLVE_ATTR", false));
  run.instantiate_rules = is_true(request_child("INST_RULE", false));
  if (text_configuration)
    set_configuration(files, text_configuration, false);
  else
    set_configuration(files, request_child("FILE_CONFIG", false), true);
  files.groups = request_groups();
  // The refusal waits until the other parameters have been read, so the messages for TREATMENT,
  // FILE and the macro file may all appear for one request.
  if (!treatment || !file) return false;
  switch (api_treatment_named(*treatment)) {
    case API_TREATMENT::ORDER0_TEXT:
      // The order-0 text into FILE (an empty FILE: the standard output), the instantiation
      // undone afterwards.
      run.text_path = file->empty() ? nullptr : file->c_str();
      run.reset_at_end = true;
      // The file is announced as generated even without rules; the second message then adds that
      // they were left out.
      if (api_instantiate(run, files)) {
        main_reporter().report("XML_VRL0_generated");
        if (!run.instantiate_rules) main_reporter().report("XML_VRL0_without_rules");
      }
      return true;
    case API_TREATMENT::MODIFIED_FACT_BASE:
      // An empty FILE is passed on as it is, without the standard output rule of the order-0 text.
      if (api_write_modified_fact_base(file->c_str(), files)) main_reporter().report("XML_VRL0_generated");
      return true;
    case API_TREATMENT::FAULT_TREE: {
      // Read in this case alone, so that the other treatments do not report it as missing.
      const std::optional<std::string> tree_options = request_child("FILE_TREE_OPTIONS", true);
      if (!tree_options) return false;
      api_run_treatment(file->c_str(), tree_options->c_str(), files);
      return true;
    }
    case API_TREATMENT::NONE:
      break;
  }
  // Reached when the text of TREATMENT matches no treatment; the message lists the known ones.
  main_reporter().report("XML_unknown_treatment", treatment->c_str(), api_known_treatments().c_str());
  return false;
}

bool MESSAGE_HANDLER::handle_create_object() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> class_name = request_child("CLASS", true);
  if (!object || !class_name) return false;
  // The class given lets the service create the object, and ending the request with false keeps
  // it. When nothing could be selected there is no request to end.
  if (api_require_status(KB_VERIFIED, true) && api_select_or_create_object(object->c_str(), class_name->c_str()))
    api_end_object_request(false);
  return true;
}

bool MESSAGE_HANDLER::handle_modify_name_object() {
  const std::optional<std::string> old_name = request_child("OLD_NAME", true);
  const std::optional<std::string> new_name = request_child("NEW_NAME", true);
  if (!old_name || !new_name) return false;
  // The null class prevents the old name from creating an object when it is unknown.
  if (!api_require_status(KB_VERIFIED, true) || !api_select_or_create_object(old_name->c_str(), nullptr)) return true;
  // The new name is applied while the object is still selected under its old one.
  api_rename_object(new_name->c_str());
  api_end_object_request(false);
  return true;
}

bool MESSAGE_HANDLER::handle_delete_object() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  if (!object) return false;
  if (api_require_status(KB_VERIFIED, true) && api_select_or_create_object(object->c_str(), nullptr))
    api_delete_object();
  return true;
}

bool MESSAGE_HANDLER::handle_modify_name_variable() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> old_name = request_child("OLD_NAME", true);
  const std::optional<std::string> new_name = request_child("NEW_NAME", true);
  // The three names are read before this test, so one request reports each of those missing.
  if (!object || !old_name || !new_name) return false;
  if (!api_require_status(KB_VERIFIED, true) || !api_select_or_create_object(object->c_str(), nullptr)) return true;
  if (api_begin_variable_edit(old_name->c_str(), false, 0)) api_rename_variable(new_name->c_str());
  api_end_object_request(false);
  return true;
}

bool MESSAGE_HANDLER::handle_delete_variable() {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> variable = request_child("VARIABLE", true);
  if (!object || !variable) return false;
  if (!api_require_status(KB_VERIFIED, true) || !api_select_or_create_object(object->c_str(), nullptr)) return true;
  if (api_begin_variable_edit(variable->c_str(), true, 0)) api_delete_variable();
  api_end_object_request(true);
  return true;
}

// Serves both creation and change: `create` decides whether `kind` is passed on and whether the
// optional properties are read.
bool MESSAGE_HANDLER::handle_set_variable(bool create, int kind) {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> variable = request_child("VARIABLE", true);
  // The domain: the last TYPE of the DOMAIN children, and every ENUM_VALUE.
  std::string domain;
  std::vector<std::string> symbols;
  // An effect or a failure takes no domain from the request, so `domain` and `symbols` stay empty
  // for them.
  if (kind != VRL1_VARIABLE::EFFECT && kind != VRL1_VARIABLE::FAILURE) {
    for (std::uint32_t k = current_request_->child_index("DOMAIN"); k != 0;
         k = current_request_->next_same_name_child(k)) {
      // Several DOMAIN children are merged: their symbols add up in order, while a later TYPE
      // replaces an earlier one.
      const XML_NODE* node = current_request_->child_at(k);
      for (std::uint32_t j = 1; j <= node->child_count(); ++j) {
        const XML_NODE* item = node->child_at(j);
        if (item->has_name("TYPE")) domain = item->value(true);
        if (item->has_name("ENUM_VALUE")) symbols.emplace_back(item->value(true));
      }
    }
  }
  if (!object || !variable) return false;
  if (!api_require_status(KB_VERIFIED, true) || !api_select_or_create_object(object->c_str(), nullptr)) return true;
  // On a change, 0 is passed in place of the kind.
  bool ok = api_begin_variable_edit(variable->c_str(), true, create ? kind : 0);
  // The setter stands before `&& ok`, so it runs whatever happened earlier and an earlier failure
  // is still remembered. The setters below follow the same pattern.
  ok = api_set_domain(domain.c_str(), symbols) && ok;
  if (!create) {
    // Each setter only for a parameter given; an empty DEFAULT or LABEL clears.
    const std::optional<std::string> value = request_child("DEFAULT", false, true);
    const std::optional<std::string> role = request_child("ROLE", false);
    const std::optional<std::string> reinit = request_child("REINIT", false);
    const std::optional<std::string> label = request_child("LABEL", false, true);
    const std::optional<std::string> edition = request_child("EDITION", false);
    if (value) ok = api_set_default(value->c_str()) && ok;
    if (role) ok = api_set_role(role->c_str()) && ok;
    if (reinit) ok = api_set_reinit(reinit->c_str()) && ok;
    if (label) ok = api_set_label(label->c_str()) && ok;
    if (edition) ok = api_set_edition(edition->c_str()) && ok;
  }
  // One failure drops the whole edit: if DEFAULT is refused and LABEL accepted, `ok` stays false
  // and true is passed here, so the label is not kept either.
  api_end_object_request(!ok);
  return true;
}

bool MESSAGE_HANDLER::handle_set_failure() {
  const std::optional<std::string> object = request_child("OBJECT", false);
  const std::optional<std::string> failure = request_child("FAILURE", false);
  if (!api_require_status(KB_VERIFIED, true)) return true;
  // The names are first read as optional and asked for again as required here for the report
  // alone, so that a refused status is not accompanied by messages about missing tags.
  if (!object) request_child("OBJECT", true);
  if (!failure) request_child("FAILURE", true);
  if (!object || !failure) return false;
  if (!api_select_or_create_object(object->c_str(), nullptr)) return true;
  // The reliability data are opened on the variable edit, so the second call depends on the first.
  if (!api_begin_variable_edit(failure->c_str(), true, 0) || !api_begin_fiab_data(true)) {
    api_end_object_request(false);
    return true;
  }
  // The steps below build on each other: once one fails, the default model, the replaced failure
  // and the groups that follow are not applied.
  bool ok = true;
  if (const std::optional<std::string> model = request_child("DEFAULT_MODEL", false))
    ok = api_set_default_model(model->c_str());
  // The tag is read even after a failure; `ok` guards the setter and not the reading.
  if (const std::optional<std::string> replaced = request_child("REPLACE_FAILURE", false); replaced && ok)
    ok = api_set_replaced_failure(replaced->c_str());
  const std::vector<std::string> groups = request_groups();
  // An absent or empty list leaves the groups untouched instead of clearing them.
  if (!groups.empty() && ok) ok = api_set_fiab_groups(groups);
  if (const XML_NODE* models = current_request_->child("FIAB_MODELS")) {
    for (std::uint32_t k = 1; k <= models->child_count(); ++k) {
      const XML_NODE* entry = models->child_at(k);
      // The tag of the entry is the model's name. It is passed first without a parameter, so an
      // entry that has no children is still handed to the service.
      if (ok) ok = api_set_fiab_model_parameter(entry->name(), nullptr, nullptr);
      for (std::uint32_t j = 1; j <= entry->child_count(); ++j) {
        const XML_NODE* parameter = entry->child_at(j);
        // Unlike the call above, this one runs even after a failure, and `&& ok` keeps the failure
        // from being forgotten. The child's tag is the parameter's name and its text the value.
        ok = api_set_fiab_model_parameter(entry->name(), parameter->name(), parameter->value(true)) && ok;
      }
    }
  }
  api_end_object_request(!ok);
  return true;
}

bool MESSAGE_HANDLER::handle_object_interface(bool replace, bool remove) {
  const std::optional<std::string> object = request_child("OBJECT", true);
  const std::optional<std::string> interface = request_child("INTERFACE", true);
  if (!object || !interface) return false;
  // The INT_OBJECT elements stand directly under the request, not in a list element. Without them
  // the service receives an empty list.
  const std::vector<std::string> names = child_texts(current_request_, "INT_OBJECT");
  if (!api_require_status(KB_VERIFIED, true) || !api_select_or_create_object(object->c_str(), nullptr)) return true;
  // The change applies to the interface just selected, so it is skipped when the selection fails.
  // In both cases of failure the edits are dropped below.
  const bool ok = api_select_interface(interface->c_str(), true) && api_change_interface_objects(names, replace, remove);
  api_end_object_request(!ok);
  return true;
}

bool MESSAGE_HANDLER::handle_simulation(SEQUENCE_ACTION action) {
  // Both are optional for the handler: an absent one reaches the simulation as null.
  const std::optional<std::string> object = request_child("OBJECT", false);
  const std::optional<std::string> transition = request_child("TRANSITION", false);
  if (!api_require_status(API_MODE_SIMU, false)) return true;
  switch (action) {
    case SEQUENCE_ACTION::SHOW_OBJECTS:
      simulation_action(action, c_text(object));
      break;
    case SEQUENCE_ACTION::CHOOSE_TRANSITION:
      // The third argument is left null because the transition is the fourth one.
      simulation_action(action, c_text(object), nullptr, c_text(transition));
      break;
    case SEQUENCE_ACTION::FIRE_TRANSITIONS:
      // Nothing is fired when the choice fails.
      if (simulation_action(SEQUENCE_ACTION::CHOOSE_TRANSITION, c_text(object), nullptr, c_text(transition)))
        simulation_action(action);
      break;
    case SEQUENCE_ACTION::LOAD_CONFIG: {
      // These two tags are read in this case alone. The file takes the place that the object has
      // in the other actions.
      const std::optional<std::string> file = request_child("FILE_CONFIG", false);
      const std::optional<std::string> name = request_child("NAME", false);
      simulation_action(action, c_text(file), c_text(name));
      break;
    }
    case SEQUENCE_ACTION::BACKTRACK:
    case SEQUENCE_ACTION::BACKTRACK_ALL:
    case SEQUENCE_ACTION::SHOW_MODIFIED_ATTRS:
    case SEQUENCE_ACTION::SHOW_USED_RULES:
    case SEQUENCE_ACTION::LIST_TRANSITIONS:
      // These actions take no parameter, so an OBJECT or TRANSITION sent with them is ignored.
      simulation_action(action);
      break;
  }
  return true;
}

bool MESSAGE_HANDLER::handle_print_vrl0_model() {
  // The model's text into the file OBJECT names.
  const std::optional<std::string> object = request_child("OBJECT", false);
  // The simulation mode is required, since the text printed comes from the compiled model that
  // handle_start_mode loads.
  if (!api_require_status(API_MODE_SIMU, false)) return true;
  simulation_print_model(c_text(object));
  return true;
}
