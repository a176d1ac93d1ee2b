// kb_loading.h: loading a knowledge base into the model: precompilation constants, the
// C preprocessor and the order-1 reader.
#pragma once

class VRL1_MODEL;

/// Defines precompilation constant `name` (a Varlan name) with `value`; a name already
/// defined keeps its first value. False after a report when the name is not legal.
bool api_set_precomp_constant(VRL1_MODEL& model, const char* name, const char* value);

/// Loads the Varlan text `text_path` (extension ".vl") into `model`, which holds no
/// knowledge base yet: the text goes through the preprocessor with the model's constants
/// as definitions, then through the knowledge-base reader; `root_type` (empty: none)
/// becomes the root of every type declared without parents. Errors are reported on the
/// main reporter; false when any was.
bool api_load_knowledge_base(VRL1_MODEL& model, const char* text_path, const char* root_type);
