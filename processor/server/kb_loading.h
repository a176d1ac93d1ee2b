// kb_loading.h: loading a knowledge base into the model of the request layer: precompilation
// constants, the C preprocessor and the order-1 reader.
#pragma once

class VRL1_MODEL;

/// Defines precompilation constant `name` (a Varlan name) with `value` while no knowledge
/// base is loaded; a name already defined keeps its first value. False after a report:
/// the status (XML_free_error, then XML_BDC_already_loaded) or an illegal name.
bool api_set_precomp_constant(const char* name, const char* value);

/// Loads the Varlan text `text_path` (extension ".vl", any case) into the model, which
/// holds no knowledge base yet: the text goes through the preprocessor with the model's
/// constants as definitions, then through the knowledge-base reader; `root_type` (empty:
/// none) becomes the root of every type declared without parents. Last the model is
/// verified. In a request, the answer gets BDC_LANGUAGE and, with `summary`, the summary
/// of the knowledge base; outside one XML_BDC_loaded_verified is reported. A failed read or
/// verification leaves the model failed for good. Errors are reported on the main
/// reporter; false when any was.
bool api_load_knowledge_base(const char* description_path, const char* text_path, const char* root_type,
                             bool summary);

/// The reading part of api_load_knowledge_base, on any model and outside the request layer:
/// the extension check, the preprocessor and the reader, without the verification and the
/// final reports. False after a report.
bool read_knowledge_base(VRL1_MODEL& model, const char* text_path, const char* root_type);
