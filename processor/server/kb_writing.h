// kb_writing.h: writing the loaded knowledge base in the forms the model offers.
#pragma once

class VRL1_MODEL;

/// Writes `model` to the file `path` (whole or not at all), or to the standard output
/// when `path` is null, in this order: the XML document (`xml`), the class hierarchy
/// (`tree`), the Varlan text with references to inherited elements (`text_form` not 0,
/// or the plain text when no other form is asked), the XML skeleton (`schema`). With a
/// path, reports XML_BDC_generated, or the failure (utils/atomic_file.h), the file then
/// keeping what it held.
void api_write_knowledge_base(VRL1_MODEL& model, const char* path, bool xml, bool tree, int text_form,
                              bool schema);
