// vrl0_parser.h: the readers of configuration files and fact bases. Both use the
// order-1 grammar; they keep configurations for the study and refuse what would change
// the verified knowledge base (types, reliability-model types, stage, group and system
// declarations, the knowledge-base description).
#pragma once

#include <cstdint>
#include <memory>

#include "readers/vrl1_kb_parser.h"

class VRL0_MODEL;
class VRL0_CONFIGURATION;

/// Reads configuration files: CONFIGURATION paragraphs, with their description and their
/// VALEURS sections, go to the model's configurations. System objects are read as in a
/// knowledge base.
class VRL0_CONFIG_PARSER : public VRL1_KB_PARSER {
 public:
  explicit VRL0_CONFIG_PARSER(VRL0_MODEL& model);
  ~VRL0_CONFIG_PARSER() override;

  bool set_description(std::uint32_t text) override;
  bool assign_value(const SOURCE_POSITION& pos, std::uint32_t object, std::uint32_t name,
                    NODE_NUMBER expression) override;
  bool begin_configuration(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool begin_values(const SOURCE_POSITION& pos) override;
  bool end_configuration() override;
  bool end_values() override;
  bool release_configuration() override;

  // Paragraphs that would change the knowledge base: reported, read and dropped.
  bool begin_type(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool end_type() override;
  bool begin_reliability_model(const SOURCE_POSITION& pos, int code) override;
  bool end_reliability_model() override;
  bool declare_group(std::uint32_t name, std::uint32_t label) override;
  bool declare_system(std::uint32_t name, std::uint32_t label) override;
  bool declare_stages(const SOURCE_POSITION& pos, const NAME_LIST& names, NODE_NUMBER condition,
                      std::uint32_t label) override;
  bool declare_numbered_stage(const SOURCE_POSITION& pos, const NAME_LIST& names, int code) override;

 protected:
  VRL0_MODEL& order0_model() const { return model_; }
  /// Reports ALL_no_type_definition_in_BDF for type `name`, then reads the paragraph into
  /// a type that is dropped at its end; true.
  bool refuse_type(const SOURCE_POSITION& pos, std::uint32_t name);

 private:
  VRL0_MODEL& model_;
  std::unique_ptr<VRL0_CONFIGURATION> configuration_;  ///< Being read, null outside a paragraph.
  int configuration_depth_ = 0;  ///< Context depth before the configuration's context.
  int values_depth_ = 0;         ///< Context depth before the VALEURS section's context.
};

/// Reads fact bases: objects (any kind, without the system-object check), the GLOBAL
/// paragraph giving the values of the global object, and configurations.
class VRL0_PARSER : public VRL0_CONFIG_PARSER {
 public:
  explicit VRL0_PARSER(VRL0_MODEL& model) : VRL0_CONFIG_PARSER(model) {}

  bool begin_object(const SOURCE_POSITION& pos, std::uint32_t name, std::uint32_t type, int code) override;
  bool begin_type(const SOURCE_POSITION& pos, std::uint32_t name) override;
  bool end_type() override;
};

/// Loads the configuration text `path` into `model` (nothing for an empty or null path),
/// reports XML_info_configuration_ok on success and pops the main reporter's contexts;
/// true on success.
bool load_text_configurations(VRL0_MODEL& model, const char* path);
