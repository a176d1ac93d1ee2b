// xml_model_readers.h: the XML readers that fill the model (the XML description of a
// knowledge base, XML configuration files) and the loading of configuration files, XML or
// text, into the model of a study.
#ifndef VRLP_ORDER0_XML_MODEL_READERS_H
#define VRLP_ORDER0_XML_MODEL_READERS_H

#include <cstdint>

#include "model/file_read_elt.h"
#include "utils/xml_parser.h"

class SYMBOL_POOL;
class VRL0_CONFIG_FIAB;
class VRL0_CONFIGURATION;
class VRL0_MODEL;
class VRL1_MODEL;
class XML_NODE;

/// Base of the readers that fill a model from an XML file: the model, its default stage
/// (made "__ARBRE__" when the model has none) and the file name given to the elements the
/// readers create. One reader, on the stack, serves one file.
class XML_V0MODEL_PARSER : public XML_PARSER {
 public:
  XML_V0MODEL_PARSER(ERROR_MANAGER* reporter, VRL1_MODEL& model);

 protected:
  /// The position {file of the document, interned in the model's pool, line of `node`}.
  FILE_READ_ELT position_of(const XML_NODE& node);
  /// The value text of the child `tag` of `node`, null when there is no such child.
  static const char* child_value(const XML_NODE& node, const char* tag);

  std::uint32_t default_stage_;  ///< Default stage name (model pool).
  SYMBOL_POOL& names_;           ///< The model's name pool.
  std::uint32_t source_text_;    ///< File name of the positions of created elements.
  VRL1_MODEL& model_;            ///< The model being filled.
};

/// Reads the XML description of a knowledge base (root BDC or KB) into the model.
class XML_V1MODEL_PARSER : public XML_V0MODEL_PARSER {
 public:
  using XML_V0MODEL_PARSER::XML_V0MODEL_PARSER;

  /// Parses `path` (null: the tree already held) and reads it into the model. When
  /// reading fails, an unverified model is marked failed and the current macro-file
  /// record is removed. True on success.
  bool load_file(const char* path);
};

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
  int read_replaced_failure(const XML_NODE& element, const char* text, VRL0_CONFIG_FIAB& override);

  VRL0_MODEL& study_;  ///< The model, with its configurations.
};

/// Loads the XML configuration file `path` into `model` (nothing for an empty or null
/// path); true on success.
bool load_xml_configurations(VRL0_MODEL& model, const char* path);
/// Loads the configuration text `path` into `model` (nothing for an empty or null path),
/// reports XML_info_configuration_ok on success and pops the main reporter's contexts;
/// true on success.
bool load_text_configurations(VRL0_MODEL& model, const char* path);

#endif
