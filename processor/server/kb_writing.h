// kb_writing.h: writing the loaded knowledge base in the forms the model offers.
#pragma once

class VRL1_MODEL;

/// Writes `model` to the file `path` (created or truncated), or to the standard output
/// when `path` is null, in this order: the XML document (`xml`), the class hierarchy
/// (`tree`), the Varlan text with references to inherited elements (`text_form` not 0,
/// or the plain text when no other form is asked), the XML skeleton (`schema`). With a
/// path, reports XML_BDC_generated, or ALL_error_in_create_file and writes nothing when
/// the file cannot be created.
void api_write_knowledge_base(VRL1_MODEL& model, const char* path, bool xml, bool tree, int text_form,
                              bool schema);
