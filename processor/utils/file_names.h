// file_names.h: file names between the processor's texts (Latin-1) and the file system's spelling.
//
// Inside the processor a file name is a text like any other, in Latin-1, whatever the encoding
// of the document, command line or parameter file that named it: that is what messages and
// answers show. The file system spells names in the locale's encoding (UTF-8 but in a Latin-1
// locale). A name crosses between the two only here: `SYSTEM_NAME` spells a text for a system
// call, and `text_of_system_name` turns a name the system gives (the command line, the
// current or temporary folder, a resolved path) into a text.
#pragma once

#include <string>

/// True when the system spells names (and reads console text) in UTF-8: in every locale but
/// one whose encoding is ISO 8859-1.
bool system_spells_utf8();

/// The system's spelling of `text`, a processor text (Latin-1).
std::string system_spelling(const char* text);

/// Puts in `text` the processor text of `spelled`, a name as the system spells it. False when
/// a character has no Latin-1 form, or the bytes are not in the system's encoding: each such
/// character then becomes '?' and the name cannot stand for the file.
bool text_of_system_name(const char* spelled, std::string& text);

/// A file name as the system spells it, made from a processor text: what a system call is
/// given. A null text gives a null name.
class SYSTEM_NAME {
 public:
  explicit SYSTEM_NAME(const char* text);
  explicit SYSTEM_NAME(const std::string& text) : SYSTEM_NAME(text.c_str()) {}
  /// The spelling, or null for a null text.
  const char* c_str() const { return null_ ? nullptr : spelled_.c_str(); }
  const std::string& str() const { return spelled_; }

 private:
  std::string spelled_;  ///< The name as the system spells it.
  bool null_;            ///< Made from a null text.
};
