// kb_loading.cpp: loading a knowledge base into the model.
#include "server/kb_loading.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "expressions/function_names.h"
#include "model/vrl1_model.h"
#include "readers/vrl1_kb_parser.h"
#include "utils/error_manager.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"
#include "utils/xml_parser.h"

bool api_set_precomp_constant(VRL1_MODEL& model, const char* name, const char* value) {
  if (intern_valid_name(name, model.names) == 0) return false;
  model.set_precomp_constant(name, value ? value : "", 0);
  return true;
}

bool api_load_knowledge_base(VRL1_MODEL& model, const char* text_path, const char* root_type) {
  ERROR_MANAGER& reporter = main_reporter();
  const std::string path = text_path ? text_path : "";
  const std::size_t slash = path.find_last_of('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".vl") {
    reporter.report("XML_waiting_for_vl_extension", path.c_str());
    return false;
  }
  const std::string name = file.substr(0, dot);
  const std::string parse_name = name + ".vl";
  model.kb_name = model.names.intern(name.c_str());
  model.create_root_type(root_type);

  const std::uint32_t errors = reporter.error_count();
  XML_PARSER checker(&reporter);
  bool ok = checker.check_file(path.c_str());
  // The preprocessed text is held once, and read in place.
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
  std::string().swap(text);
  if (!ok) {
    reporter.report("XML_BDC_loading_error", path.c_str());
  } else if (!model.verify()) {
    reporter.report("XML_BDC_verification_error");
    ok = false;
  }
  reporter.pop_contexts_to(0);
  ok = ok && reporter.error_count() == errors;
  // Batch mode has no answer element: the success is reported on the console.
  if (ok) reporter.report("XML_BDC_loaded_verified", path.c_str());
  return ok;
}
