// vrl0_parser.cpp: the actions of the configuration-file and fact-base readers.
#include "readers/vrl0_parser.h"

#include "expressions/keyword_tables.h"
#include "model/vrl1_object.h"
#include "order0/vrl0_configuration.h"
#include "order0/vrl0_model.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

// The text of keyword `id` in the keyword catalogue's language.
const char* keyword_text(const char* id) { return keyword_catalogue().text(SYMBOL_ID(id)); }

}  // namespace

VRL0_CONFIG_PARSER::VRL0_CONFIG_PARSER(VRL0_MODEL& model) : VRL1_KB_PARSER(model), model_(model) {}

VRL0_CONFIG_PARSER::~VRL0_CONFIG_PARSER() = default;

// Configurations.

bool VRL0_CONFIG_PARSER::begin_configuration(const SOURCE_POSITION& pos, std::uint32_t name) {
  // Any configuration still open goes first, so the depth noted below is the one under this
  // paragraph's context and not one that counts a leftover context.
  release_configuration();
  ERROR_MANAGER& reporter = main_reporter();
  configuration_depth_ = reporter.context_depth();
  reporter.push_context(names().text_or_empty(pos.file), pos.line, "ALL_in_the_configuration",
                        names().text_or_empty(name));
  configuration_ = std::make_unique<VRL0_CONFIGURATION>(file_position(pos), name);
  return false;
}

bool VRL0_CONFIG_PARSER::set_description(std::uint32_t text) {
  // An open configuration takes the text first, then the object, type or reliability model being
  // read, through the base class. With neither, the text would describe the knowledge base itself,
  // which is refused.
  if (configuration_) return failed_if(configuration_->set_description(text, names()));
  if (has_owner()) return VRL1_KB_PARSER::set_description(text);
  return report_not_allowed("INST_kb_description_keyword");
}

bool VRL0_CONFIG_PARSER::begin_values(const SOURCE_POSITION& pos) {
  ERROR_MANAGER& reporter = main_reporter();
  values_depth_ = reporter.context_depth();
  reporter.push_context(names().text_or_empty(pos.file), pos.line, "ALL_in_the_definitions_of_values");
  return false;
}

bool VRL0_CONFIG_PARSER::assign_value(const SOURCE_POSITION& pos, std::uint32_t object, std::uint32_t name,
                                      NODE_NUMBER expression) {
  // Without an open configuration the assignment is dropped with no report, and the call still
  // returns false, meaning no error.
  if (configuration_) configuration_->add_assignment(file_position(pos), object, name, expression);
  return false;
}

bool VRL0_CONFIG_PARSER::end_values() {
  main_reporter().pop_contexts_to(values_depth_);
  return false;
}

bool VRL0_CONFIG_PARSER::end_configuration() {
  // The model is handed the configuration before the release below destroys it. An end with no
  // open configuration is not an error.
  bool error = configuration_ && failed_if(model_.add_configuration(*configuration_));
  release_configuration();
  return error;
}

bool VRL0_CONFIG_PARSER::release_configuration() {
  // The early return matters: with no configuration open, configuration_depth_ may be left over
  // from an earlier one, and popping to it could remove contexts still in use.
  if (!configuration_) return false;
  configuration_.reset();
  main_reporter().pop_contexts_to(configuration_depth_);
  return false;
}

// What would change the knowledge base.

bool VRL0_CONFIG_PARSER::refuse_type(const SOURCE_POSITION& pos, std::uint32_t name) {
  main_reporter().report("ALL_no_type_definition_in_BDF", names().text_or_empty(name));
  // The type is started even though it is refused, so that the attributes and rules inside the
  // paragraph have an owner to go to. The end_type below releases it without calling add_type, so
  // the model never receives it.
  start_type(pos, name);
  set_failed();
  return true;
}

bool VRL0_CONFIG_PARSER::begin_type(const SOURCE_POSITION& pos, std::uint32_t name) {
  // The global paragraph of a knowledge base declares the global type.
  if (name == 0) name = names().intern(keyword_text("INST_GLOBAL_keyword"));
  return refuse_type(pos, name);
}

bool VRL0_CONFIG_PARSER::end_type() { return release_type(); }

bool VRL0_CONFIG_PARSER::begin_reliability_model(const SOURCE_POSITION& pos, int code) {
  // The base class opens the paragraph first, so the report carries its context and its contents
  // are read normally; end_reliability_model then drops the element without adding it.
  VRL1_KB_PARSER::begin_reliability_model(pos, code);
  const char* keyword = failure_mode_keyword(code);
  main_reporter().report("ALL_no_type_definition_in_BDF", keyword ? keyword : "");
  set_failed();
  return true;
}

bool VRL0_CONFIG_PARSER::end_reliability_model() { return release_reliability_model(); }

bool VRL0_CONFIG_PARSER::declare_group(std::uint32_t, std::uint32_t) {
  return report_not_allowed("INST_groups_name_keyword");
}

bool VRL0_CONFIG_PARSER::declare_system(std::uint32_t, std::uint32_t) {
  return report_not_allowed("INST_system_name_keyword");
}

bool VRL0_CONFIG_PARSER::declare_stages(const SOURCE_POSITION&, const NAME_LIST&, NODE_NUMBER, std::uint32_t) {
  return report_not_allowed("INST_order_stage_keyword");
}

bool VRL0_CONFIG_PARSER::declare_numbered_stage(const SOURCE_POSITION&, const NAME_LIST&, int) {
  return report_not_allowed("INST_order_stage_keyword");
}

// Fact bases.

bool VRL0_PARSER::begin_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, int code) {
  // Unlike the knowledge-base reader, a code of 0 is accepted here without a report; the code just
  // decides the object's system flag.
  start_object(pos, name, type, code != 0);
  return false;
}

bool VRL0_PARSER::begin_type(const SOURCE_POSITION& pos, std::uint32_t name) {
  // Name 0 marks the global paragraph; a named type is refused as in a configuration file.
  if (name != 0) return refuse_type(pos, name);
  // The global paragraph gives the values of the global object.
  const std::uint32_t object = names().intern(keyword_text("INST_GLOBAL_OBJ_keyword"));
  const std::uint32_t type = names().intern(keyword_text("INST_GLOBAL_keyword"));
  start_object(pos, object, type, true);
  return false;
}

bool VRL0_PARSER::end_type() {
  // Three endings: a refused type is dropped, the global object is added to the model while the
  // read has succeeded so far, and after a failure the object is dropped instead.
  if (!reading_object()) return release_type();
  if (succeeded()) return end_object();
  return release_object();
}

// Configuration files.

bool load_text_configurations(VRL0_MODEL& model, const char* path) {
  // No path means no configuration to load, which counts as success and leaves the reporter's
  // contexts untouched.
  if (path == nullptr || *path == '\0') return true;
  ERROR_MANAGER& reporter = main_reporter();
  bool ok;
  {
    VRL0_CONFIG_PARSER parser(model);
    // The null text makes parse_file open and read the file itself.
    ok = parser.parse_file(path, static_cast<const char*>(nullptr));
  }
  if (ok) reporter.report("XML_info_configuration_ok", path);
  // Popping to 0 removes the caller's contexts too, whether or not the load succeeded.
  reporter.pop_contexts_to(0);
  return ok;
}
