// xml_config_parser.h: the reader of XML configuration files and their loading into the
// model of a study.
#ifndef VRLP_ORDER0_XML_CONFIG_PARSER_H
#define VRLP_ORDER0_XML_CONFIG_PARSER_H

#include <string>

#include "model/xml_model_parser.h"

class VRL0_CONFIG_FIAB;
class VRL0_CONFIGURATION;
class VRL0_MODEL;
class XML_NODE;

/// Registers the messages of the readers of XML configuration files and fault-tree descriptions
/// (xml_study_messages.def) into `reporter`; each of those readers does when it is made.
void register_xml_study_messages(ERROR_MANAGER& reporter);

/// Reads an XML configuration file: each CONFIGURATION child of the root, in order, with
/// its name, type, label, assignments, manual rules and reliability overrides, into the
/// model's configurations. Reading stops at the first configuration refused.
class XML_CONFIG_PARSER : public XML_V0MODEL_PARSER {
 public:
  XML_CONFIG_PARSER(ERROR_MANAGER* reporter, VRL0_MODEL& model);

  /// True when the file was read and every configuration read was accepted.
  bool load_file(const char* path);

 private:
  /// One CONFIGURATION; true when accepted (added to the model without error).
  bool read_configuration(const XML_NODE& element);
  /// One AFFECTATION into `configuration`; the errors.
  int read_assignment(const XML_NODE& element, VRL0_CONFIGURATION& configuration);
  /// One AFFECT_FIAB into `configuration`; the errors.
  int read_override(const XML_NODE& element, VRL0_CONFIGURATION& configuration);
  /// The entries of FIAB_MODELS into `override`; the errors.
  int read_fiab_models(const XML_NODE& element, VRL0_CONFIG_FIAB& override);
  /// The replaced failure of `override` from `text`; the errors.
  /// `text` is a copy of the element's: a report adds to the XML pool, which may move it.
  int read_replaced_failure(const XML_NODE& element, const std::string& text, VRL0_CONFIG_FIAB& override);

  VRL0_MODEL& study_;  ///< The model, with its configurations.
};

/// Loads the XML configuration file `path` into `model` (nothing for an empty or null
/// path); true on success.
bool load_xml_configurations(VRL0_MODEL& model, const char* path);
#endif
