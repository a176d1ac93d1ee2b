// kb_loading.cpp: loading a knowledge base into the model of the request layer.
#include "server/kb_loading.h"

#include <string>

#include <unistd.h>

#include "expressions/function_names.h"
#include "model/vrl1_model.h"
#include "model/xml_model_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/heap_policy.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

bool api_set_precomp_constant(const char* name, const char* value) {
  if (!api_require_status(VRL0_MODEL::STATUS_NOT_LOADED, true)) {
    main_reporter().report("XML_BDC_already_loaded");
    return false;
  }
  VRL1_MODEL& model = *api_state().model;
  if (intern_valid_name(name, model.names) == 0) return false;
  model.set_precomp_constant(name, value ? value : "", 0);
  return true;
}

namespace {

// Reads the text `path` (its extension checked) into `model`: the preprocessor with the
// model's constants as definitions, then the knowledge-base reader. False after a report.
bool read_text(VRL1_MODEL& model, const std::string& path, const char* root_type) {
  ERROR_MANAGER& reporter = main_reporter();
  const std::size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  const std::string name = file.substr(0, dot);
  const std::string parse_name = name + ".vl";
  model.kb_name = model.names.intern(name.c_str());
  model.create_root_type(root_type);

  XML_PARSER checker(&reporter);
  bool ok = checker.check_file(path.c_str());
  // The preprocessed text is held once and read in pieces, its memory freed as it is read.
  PREPROCESSED_TEXT text(true);
  if (ok) {
    PRECOMP_OPTIONS options;
    for (unsigned int k = 1; k <= model.constants.count(); ++k) {
      const VRL1_PRECOMP_CST* constant = model.constants.at(k);
      options.define(model.names.text_or_empty(constant->name), model.names.text_or_empty(constant->value));
    }
    ok = precompile_to_buffer(&reporter, path.c_str(), true, text, options);
  }
  if (ok) {
    VRL1_KB_PARSER parser(model);
    // Positions in the file itself carry the parse name, whatever path the markers give.
    parser.set_source_path(preprocessor_source_name(path.c_str()).c_str());
    heap_before_read(text.size());
    ok = parser.parse_file(parse_name.c_str(), text);
  }
  return ok;
}

// The description beside `stem` (the text's path without extension): ".bdc", else
// ".xml", when readable and writable; empty when neither is.
std::string description_beside(const std::string& stem) {
  for (const char* extension : {".bdc", ".xml"}) {
    const std::string path = stem + extension;
    if (access(SYSTEM_NAME(path).c_str(), R_OK | W_OK) == 0) return path;
  }
  return std::string();
}

}  // namespace

bool read_knowledge_base(VRL1_MODEL& model, const char* text_path, const char* root_type) {
  const std::string path = text_path ? text_path : "";
  if (!api_require_vl_extension(path.c_str())) return false;
  const std::uint32_t errors = main_reporter().error_count();
  return read_text(model, path, root_type) && main_reporter().error_count() == errors;
}

bool api_load_knowledge_base(const char* description_path, const char* text_path, const char* root_type,
                             bool summary) {
  ERROR_MANAGER& reporter = main_reporter();
  const std::string path = text_path ? text_path : "";
  if (!api_require_vl_extension(path.c_str())) return false;
  if (!api_require_status(VRL0_MODEL::STATUS_NOT_LOADED, true)) {
    reporter.report("XML_BDC_already_loaded");
    return false;
  }
  VRL0_MODEL& model = *api_state().model;
  const std::uint32_t errors = reporter.error_count();
  bool ok = read_text(model, path, root_type);
  if (ok && description_path) {
    const std::string chosen =
        *description_path ? std::string(description_path) : description_beside(path.substr(0, path.size() - 3));
    XML_V1MODEL_PARSER description(&reporter, model);
    if (!chosen.empty()) ok = description.load_file(chosen.c_str());
  }
  if (!ok) {
    reporter.report("XML_BDC_loading_error", path.c_str());
  } else {
    // Inheritance frees the types' tables as read, verification the bodies it replaces.
    const HEAP_FREEING_PHASE freeing;
    if (!model.verify()) {
      reporter.report("XML_BDC_verification_error");
      ok = false;
    }
  }
  reporter.pop_contexts_to(0);
  ok = ok && reporter.error_count() == errors;
  // Whatever failed, the model takes no other knowledge base.
  if (!ok) {
    model.state = VRL1_MODEL::STATE_FAILED;
    return false;
  }
  if (XML_NODE* answer = api_state().answer_element) {
    model.write_language_xml(*answer);
    if (summary) model.write_xml(*answer->add_child(nullptr), true);
  } else {
    reporter.report("XML_BDC_loaded_verified", path.c_str());
  }
  return true;
}
