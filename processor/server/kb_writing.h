// kb_writing.h: writing the loaded knowledge base in the forms the model offers.
#pragma once

class VRL1_MODEL;

/// Writes `model` to the file `path` (created or truncated), or to the standard output
/// when `path` is null: the Varlan text with references to inherited elements when
/// `text_form` is not 0, else the plain Varlan text. With a path, reports
/// XML_BDC_generated, or ALL_error_in_create_file and writes nothing when the file
/// cannot be created.
void api_write_knowledge_base(VRL1_MODEL& model, const char* path, int text_form);
