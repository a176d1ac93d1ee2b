// kb_loading.cpp: loading a knowledge base into the model of the request layer.
#include "server/kb_loading.h"

#include <string>

#include "expressions/function_names.h"
#include "model/vrl1_model.h"
#include "server/api_state.h"
#include "readers/vrl1_kb_parser.h"
#include "utils/error_manager.h"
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
  // The preprocessed text is held once, read in place, and freed before verification.
  std::string text;
  if (ok) {
    PRECOMP_OPTIONS options;
    for (unsigned int k = 1; k <= model.constants.count(); ++k) {
      const VRL1_PRECOMP_CST* constant = model.constants.at(k);
      options.define(model.names.text_or_empty(constant->name), model.names.text_or_empty(constant->value));
    }
    ok = precompile_to_text(&reporter, path.c_str(), true, text, options);
  }
  if (ok) {
    VRL1_KB_PARSER parser(model);
    // Positions in the file itself carry the parse name, whatever path the markers give.
    parser.set_source_path(preprocessor_source_name(path.c_str()).c_str());
    ok = parser.parse_file(parse_name.c_str(), text);
  }
  return ok;
}

}  // namespace

bool read_knowledge_base(VRL1_MODEL& model, const char* text_path, const char* root_type) {
  const std::string path = text_path ? text_path : "";
  if (!api_require_vl_extension(path.c_str())) return false;
  const std::uint32_t errors = main_reporter().error_count();
  return read_text(model, path, root_type) && main_reporter().error_count() == errors;
}

bool api_load_knowledge_base(const char* /*description_path*/, const char* text_path, const char* root_type,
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
  if (!ok) {
    reporter.report("XML_BDC_loading_error", path.c_str());
  } else if (!model.verify()) {
    reporter.report("XML_BDC_verification_error");
    ok = false;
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
    // The summary is the XML knowledge-base writer's, which is not built yet.
    if (summary) reporter.report("XML_service_not_available", "knowledge_base_summary");
  } else {
    reporter.report("XML_BDC_loaded_verified", path.c_str());
  }
  return true;
}
