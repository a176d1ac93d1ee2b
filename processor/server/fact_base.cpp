// fact_base.cpp: loading a fact base and writing it back.
#include "server/fact_base.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include "readers/vrl0_parser.h"
#include "server/api_state.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/precompiler.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

namespace {

// Masks of the XML form of a fact base: objects (with the root tag BDF), their
// variables, their interfaces.
constexpr std::uint32_t BDF_OBJECT_MASK = 4056;
constexpr std::uint32_t BDF_VARIABLE_MASK = 6904;
constexpr std::uint32_t BDF_INTERFACE_MASK = 256;

VRL0_MODEL& model() { return *api_state().model; }

}  // namespace

bool api_load_fact_base(const char* path) {
  ERROR_MANAGER& reporter = main_reporter();
  API_STATE& state = api_state();
  if (state.fact_base_loaded) {
    reporter.report("XML_BDF_already_loaded");
    return false;
  }
  if (!api_require_kb_loaded() || !api_require_vl_extension(path)) return false;
  if (access(SYSTEM_NAME(path).c_str(), R_OK | W_OK) != 0) {
    reporter.report("XML_file_does_not_exist", path);
    return false;
  }
  const std::uint32_t errors = reporter.error_count();
  // The preprocessed text stays in memory: no work file beside the user's files.
  PREPROCESSED_TEXT text;
  bool ok = precompile_to_buffer(&reporter, path, true, text, PRECOMP_OPTIONS());
  if (ok) {
    VRL0_PARSER parser(model());
    // Positions in the file itself carry its name, whatever path the markers give.
    parser.set_source_path(preprocessor_source_name(path).c_str());
    const std::string name = std::filesystem::path(path).filename().string();
    ok = parser.parse_file(name.c_str(), text.data(), text.size());
    if (!ok) {
      model().mark_fact_base_failure();
      reporter.report("XML_BDF_loading_error");
    }
  }
  text.release();
  if (ok && !model().verify_fact_base()) {
    model().mark_fact_base_failure();
    reporter.report("XML_BDF_verification_error");
    ok = false;
  }
  model().reset_instantiation(false);
  reporter.pop_contexts_to(0);
  ok = ok && reporter.error_count() == errors;
  if (ok) {
    reporter.report("XML_BDF_loaded_verified", path);
    state.fact_base_loaded = true;
  }
  return ok;
}

bool api_write_fact_base(const char* path, bool xml) {
  ERROR_MANAGER& reporter = main_reporter();
  ATOMIC_FILE file(&reporter);
  if (!file.open(path, FILE_NAME::GIVEN)) return false;
  if (xml) {
    XML_NODE document;
    model().write_fact_base_xml(document, BDF_OBJECT_MASK, BDF_VARIABLE_MASK, BDF_INTERFACE_MASK);
    document.write_document(file.stream());
  } else {
    // The objects as read.
    model().output_flags = 0;
    model().write_vrl0_text(file.stream());
  }
  if (!file.commit()) return false;
  reporter.report("XML_BDF_generated");
  return true;
}
