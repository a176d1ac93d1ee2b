// fact_base.h: loading a fact base into the model and writing it back.
#pragma once

/// Loads the fact base `path` (extension ".vl") against the loaded knowledge base: the
/// text goes through the preprocessor in memory, then through the fact-base reader, and is
/// verified. One fact base per process. Outcome in the messages and the model's status;
/// true on success.
bool api_load_fact_base(const char* path);

/// Writes the fact base of the model to `path`, whole or not at all (utils/atomic_file.h):
/// as XML (root BDF) when `xml`, else as text. XML_BDF_generated on success; after a
/// failure (reported) the file keeps what it held.
bool api_write_fact_base(const char* path, bool xml);
