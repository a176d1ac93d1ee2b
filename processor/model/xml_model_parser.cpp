// xml_model_parser.cpp: the readers' common base, and the XML description of a knowledge
// base read into the model.
#include "model/xml_model_parser.h"

#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/message_rows.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

// Readers' base.

namespace {

// Reads a knowledge base from XML into a model, with helpers for source positions and child
// values. The constructor registers the message table, built by expanding the included rows
// through XML_MSG and closed by a null row, before any parsing can report. Loading parses the
// file, checks the root tag, then hands the tree to the model.
const ERROR_ROW XML_MODEL_MESSAGES[] = {
#define XML_MSG(id, level, fr, en) {#id, level, fr, en},
#include "model/xml_model_messages.def"
    {nullptr, 0, nullptr, nullptr},
};

}  // namespace

void register_xml_model_messages(ERROR_MANAGER& reporter) { reporter.add_messages(XML_MODEL_MESSAGES); }

XML_V0MODEL_PARSER::XML_V0MODEL_PARSER(ERROR_MANAGER* reporter, VRL1_MODEL& model)
    : XML_PARSER(reporter),
      default_stage_(model.default_stage(nullptr)),
      names_(model.names),
      source_text_(model.names.intern("Elément ajouté par un parser XML")),
      model_(model) {
  register_xml_model_messages(*reporter_);
}

FILE_READ_ELT XML_V0MODEL_PARSER::position_of(const XML_NODE& node) {
  FILE_READ_ELT where;
  where.file = names_.intern(path_.c_str());
  where.line = node.line;
  return where;
}

const char* XML_V0MODEL_PARSER::child_value(const XML_NODE& node, const char* tag) {
  const XML_NODE* child = node.child(tag);
  return child ? child->value(true) : nullptr;
}

// Knowledge-base descriptions.

bool XML_V1MODEL_PARSER::load_file(const char* path) {
  if (path && !parse_file(path)) return false;
  // The model refuses another root without a word: say which tag it was.
  if (root_ && !root_->has_name("BDC") && !root_->has_name("KB"))
    reporter_->report_at(path_.c_str(), root_->line, "XML_TAG_NOT_ALLOWED", root_->line, root_->name());
  else if (root_ && model_.read_xml(*root_))
    return true;
  // A model already verified keeps its state when a later read fails.
  if (model_.state != VRL1_MODEL::STATE_VERIFIED) model_.state = VRL1_MODEL::STATE_FAILED;
  if (model_.current_macro_file()) {
    // The last macro file is dropped and none stays current.
    model_.remove_macro_file(model_.macro_files.count());
    model_.set_current_macro_file(0);
  }
  return false;
}
