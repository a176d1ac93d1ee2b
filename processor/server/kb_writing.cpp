// kb_writing.cpp: writing the loaded knowledge base.
#include "server/kb_writing.h"

#include <iostream>

#include "model/vrl1_model.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"

// Runs the requested forms of the model one after the other into a single stream, a file or
// standard output. Each XML form is built in its own node tree before it is written. An early
// return leaves the file uncommitted, so only the final commit puts the new content in place.
void api_write_knowledge_base(VRL1_MODEL& model, const char* path, bool xml, bool tree, int text_form,
                              bool schema) {
  ATOMIC_FILE file(&main_reporter());
  if (path && !file.open(path, FILE_NAME::GIVEN)) return;
  std::ostream& out = path ? file.stream() : std::cout;
  if (xml) {
    XML_NODE document;
    model.write_xml(document, false);
    document.write_document(out);
  }
  if (tree) model.print_class_tree(out, 0, 0);
  // With no form asked the condition still holds, so plain text is written; with only the tree
  // asked, no text follows it.
  if (text_form != 0 || !(xml || tree || schema)) model.write_text(out, text_form != 0);
  if (schema) {
    XML_NODE document;
    model.write_schema_xml(document);
    document.write_document(out);
  }
  if (!path) {
    // The standard output fails as a named file does.
    if (const int error = flush_standard_output())
      main_reporter().report("ALL_error_in_write_file", "stdout", system_error_text(error));
    return;
  }
  if (!file.commit()) return;
  main_reporter().report("XML_BDC_generated");
}
