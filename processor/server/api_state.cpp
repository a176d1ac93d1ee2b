// api_state.cpp: the request layer's state, the model status and the end of requests.
#include "server/api_state.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "readers/expression_text.h"
#include "server/model_edits.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"

namespace {

// Texts of the status numbers: the knowledge base's, then the mode's.
struct STATUS_TEXTS {
  const char* kb;
  const char* mode;
};
const STATUS_TEXTS STATUS_TABLE[] = {
    {"BDC_NOT_LOADED", "NO_MODE"},  // Any number outside 1 to 7.
    {"BDC_FATAL", "NO_MODE"},       {"BDC_NOT_LOADED", "NO_MODE"}, {"BDC_LOADED", "NO_MODE"},
    {"BDF_FATAL", "NO_MODE"},       {"BDC_VERIFIED", "NO_MODE"},   {"BDC_VERIFIED", "EVAL"},
    {"BDC_VERIFIED", "SIMU"},
};
constexpr int LAST_STATUS = 7;
constexpr int MODE_LEVEL = 5;       // Statuses and levels above it concern a mode.
constexpr std::size_t CHECK_SIZE = 1024;  // Text of a failed status check.

// Work files of a mode, removed by its end, in this order.
const char* const MODE_FILES[] = {"tmpvrl0.rir", "tmpvrl0.vl"};
constexpr int READ_WRITE_FILE = 3;  // file_kind of a file its owner may read and write.
constexpr int VISIBLE_EDITION = 2;  // Editions from this one on are watched by the simulation.

}  // namespace

namespace {

// The private work folders of the process, made on first use: the current one, removed at
// the end of the process that made it, and by a later run when it was killed; a failed run
// keeps it, with everything in it, for the user to read what its messages name (no run
// removes it then), and the next run takes a fresh one. Folders kept and emptied since are
// removed at the end too.
class WORK_FOLDER {
 public:
  WORK_FOLDER() = default;
  WORK_FOLDER(const WORK_FOLDER&) = delete;
  WORK_FOLDER& operator=(const WORK_FOLDER&) = delete;
  ~WORK_FOLDER() {
    if (getpid() != owner_) return;
    if (kept_) left_.push_back(folder_.path());
    if (kept_) folder_.keep();
    folder_.remove();
    for (const std::string& folder : left_) rmdir(folder.c_str());  // Fails, keeping the folder, unless empty.
  }

  bool made() const { return !folder_.path().empty(); }
  bool kept() const { return kept_; }
  // The folder, ending with '/'; empty when it cannot be made.
  std::string path() {
    if (folder_.path().empty() && folder_.make(temp_directory(), "vrlp_work")) owner_ = getpid();
    return folder_.path().empty() ? std::string() : folder_.path() + "/";
  }
  // Keeps the folder when a file in it holds anything (a run that failed before writing
  // leaves at most empty files); true when it does.
  bool keep() {
    if (folder_.path().empty() || kept_) return kept_;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(SYSTEM_NAME(folder_.path()).str(), error), end; !error && entry != end && !kept_;
         entry.increment(error)) {
      std::error_code size_error;
      kept_ = entry->is_regular_file(size_error) && entry->file_size(size_error) > 0 && !size_error;
    }
    return kept_;
  }
  // A kept folder is left as it is, for the user; the next work file is made in a fresh one.
  void leave_kept() {
    if (!kept_) return;
    left_.push_back(folder_.path());
    folder_.keep();
    kept_ = false;
  }

 private:
  HELD_FOLDER folder_;             ///< The current folder; none until made.
  bool kept_ = false;              ///< A failed run left its files in it.
  std::vector<std::string> left_;  ///< Kept folders of earlier runs.
  pid_t owner_ = 0;                ///< The process that made the folders.
};

WORK_FOLDER& work_folder() {
  static WORK_FOLDER folder;
  return folder;
}

}  // namespace

std::string api_work_file(const char* name) {
  const std::string& path = work_folder().path();
  if (path.empty()) {
    main_reporter().report("ALL_error_in_create_file", (std::string(temp_directory()) + "vrlp_work").c_str());
    return path;
  }
  return path + (name ? name : "");
}

void api_begin_work() { work_folder().leave_kept(); }

void api_keep_work_files() {
  WORK_FOLDER& folder = work_folder();
  if (folder.kept() || !folder.keep()) return;
  std::string path = folder.path();
  path.pop_back();
  main_reporter().report("XML_work_files_kept", path.c_str());
}

API_STATE& api_state() {
  static API_STATE state;
  return state;
}

void api_set_answer_element(XML_NODE* answer) {
  api_state().answer_element = answer;
  main_reporter().set_answer_element(answer);
  order0_reporter().set_answer_element(answer);
}

namespace {

// The model of the process once it ends: never destroyed. Volatile, so that the store stays.
VRL0_MODEL* volatile model_kept_at_exit = nullptr;

}  // namespace

void api_keep_model_at_exit() {
  if (expression_statistics() || model_kept_at_exit != nullptr) return;
  model_kept_at_exit = api_state().model.release();
}

void api_note_model_change(const char* tag) {
  static const char* const OBJECT_EDITS[] = {
      "CREATE_OBJECT",   "DELETE_OBJECT",   "MODIFY_NAME_OBJECT",      "MODIFY_NAME_VARIABLE",
      "DELETE_VARIABLE", "CREATE_ATTRIBUT", "CREATE_CONSTANT",         "CREATE_EFFECT",
      "CREATE_FAILURE",  "SET_VARIABLE",    "SET_FAILURE",             "DELETE_OBJECT_INTERFACE",
      "ADD_OBJECT_INTERFACE", "REPLACE_OBJECT_INTERFACE"};
  for (const char* edit : OBJECT_EDITS)
    if (std::strcmp(edit, tag) == 0) return;
  if (api_state().model) api_state().model->names.forget_watches();
}

bool api_create_model() {
  API_STATE& state = api_state();
  api_drop_request_state();
  state.model.reset();
  state.model = std::make_unique<VRL0_MODEL>();
  state.model->expressions.set_text_reader(&expression_text_reader());
  state.fact_base_loaded = false;
  // The text is a keyword of the language, shown in the language of the messages.
  const DISPLAY_MESSAGE* source = keyword_catalogue().lookup(SYMBOL_ID("INST_API_defined_element").id);
  state.api_source_text = state.model->names.intern(text_in_language(*source, main_catalogue().language));
  return state.model != nullptr;
}

int api_status_text(std::string* text) {
  const VRL0_MODEL* model = api_state().model.get();
  if (model == nullptr) {
    if (text) *text = "\n\t\t\tNo model created";
    return 0;
  }
  const int status = model->status();
  if (text) {
    const STATUS_TEXTS& texts = STATUS_TABLE[status >= 1 && status <= LAST_STATUS ? status : 0];
    *text = std::string("\n\t\t\t Mode Status : ") + texts.mode + ", \n\t\t\t BDC status : " + texts.kb;
  }
  return status;
}

bool api_require_status(int level, bool exact) {
  std::string status_text;
  const int status = api_status_text(&status_text);
  if (exact ? status == level : status >= level) return true;
  char text[CHECK_SIZE];
  std::snprintf(text, sizeof text, "%s%s", status > MODE_LEVEL || level > MODE_LEVEL ? " STATUS MODE ERROR : " : " STATUS ERROR : ",
                status_text.c_str());
  main_reporter().report("XML_free_error", text);
  return false;
}

bool api_require_kb_loaded() {
  if (api_status_text(nullptr) > VRL0_MODEL::STATUS_NOT_LOADED) return true;
  main_reporter().report("XML_no_bdc_loaded");
  return false;
}

bool api_require_vl_extension(const char* path) {
  const std::string text = path ? path : "";
  const std::size_t name = text.find_last_of('/') == std::string::npos ? 0 : text.find_last_of('/') + 1;
  const std::size_t dot = text.find_last_of('.');
  if (dot != std::string::npos && dot >= name && text.size() - dot == 3 &&
      std::tolower(static_cast<unsigned char>(text[dot + 1])) == 'v' &&
      std::tolower(static_cast<unsigned char>(text[dot + 2])) == 'l')
    return true;
  main_reporter().report("XML_waiting_for_vl_extension", text.c_str());
  return false;
}

bool api_status() {
  std::string text;
  api_status_text(&text);
  if (XML_NODE* answer = api_state().answer_element)
    answer->add_child("STATUS")->add_child("LABEL", text.c_str());
  else
    main_reporter().report_plain("XML_free_message", text.c_str());
  return true;
}

namespace {

// Commits the pending variable and interface edits, or drops them with `discard`; false
// when one of them failed.
bool end_pending_edits(bool discard) {
  API_STATE& state = api_state();
  bool ok = true;
  if (state.pending_variable || state.current_variable || state.pending_fiab_data)
    ok = api_commit_variable_edit(discard) && ok;
  if (state.pending_interface || state.current_interface) ok = api_commit_interface_edit(discard) && ok;
  return ok;
}

}  // namespace

bool api_end_object_request(bool discard) {
  const bool ok = end_pending_edits(discard);
  api_state().current_object = nullptr;
  return ok;
}

bool api_end_type_request() {
  const bool ok = end_pending_edits(true);
  api_state().current_type = nullptr;
  return ok;
}

void api_drop_request_state() {
  api_end_object_request(true);
  api_end_type_request();
}

bool api_map_simulation_attributes() {
  VRL0_MODEL* model = api_state().model.get();
  if (model == nullptr) return false;
  const SYMBOL_POOL& names = model->names;
  model->simulation_values = &simulation_state_values();
  for (unsigned int k = 1; k <= model->objects.count(); ++k) {
    VRL1_OBJECT* object = model->objects.at(k);
    const char* object_name = names.text_or_empty(object->name);
    for (unsigned int v = 1; v <= object->variables.count(); ++v) {
      VRL1_VARIABLE* variable = object->variables.at(v);
      const char* variable_name = names.text_or_empty(variable->name);
      const bool watched = variable->edition >= VISIBLE_EDITION;
      const std::int64_t slot = simulation_attribute_slot(object_name, variable_name, watched);
      // A variable the simulation does not hold stops the binding; the start fails.
      if (slot < 0 || slot > INT32_MAX) {
        main_reporter().report("XML_attribute_undefined", object_name, variable_name);
        return false;
      }
      variable->sim_index = static_cast<std::int32_t>(slot);
    }
  }
  model->mode_loaded = 1;
  return true;
}

void api_end_mode() {
  // A folder never made holds no work file; a kept one keeps them.
  for (const char* file : MODE_FILES) {
    if (!work_folder().made() || work_folder().kept()) break;
    const std::string path = api_work_file(file);
    if (!path.empty() && file_kind(path.c_str()) == READ_WRITE_FILE) std::remove(SYSTEM_NAME(path).c_str());
  }
  if (VRL0_MODEL* model = api_state().model.get()) model->reset_instantiation(false);
}
