// xml_model_parser.h: the readers that fill a model from an XML file, and the reader of
// the XML description of a knowledge base.
#ifndef VRLP_MODEL_XML_MODEL_PARSER_H
#define VRLP_MODEL_XML_MODEL_PARSER_H

#include <cstdint>

#include "model/file_read_elt.h"
#include "utils/xml_parser.h"

class SYMBOL_POOL;
class VRL1_MODEL;
class XML_NODE;

class ERROR_MANAGER;

/// Registers the messages of the readers that fill a model from an XML file
/// (xml_model_messages.def) into `reporter`; every such reader does when it is made.
void register_xml_model_messages(ERROR_MANAGER& reporter);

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

#endif
