// precompiler.h: runs the C preprocessor over Varlan sources, into a file or a stream.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "utils/program_runner.h"

class ERROR_MANAGER;

/// Options of one preprocessor run: option words chosen by the code (such as "-P") and
/// definitions NAME=VALUE, each definition passed as one "-DNAME=VALUE" argument.
class PRECOMP_OPTIONS {
 public:
  /// Adds an option word of the preprocessor; never outside text.
  PRECOMP_OPTIONS& add_flag(const char* flag);
  /// Adds a definition; the name must be an identifier (checked when the run starts), the
  /// value may hold anything.
  PRECOMP_OPTIONS& define(const char* name, const char* value);

  const std::vector<std::string>& flags() const { return flags_; }
  const std::vector<std::pair<std::string, std::string>>& definitions() const {
    return definitions_;
  }

 private:
  std::vector<std::string> flags_;                                 ///< In the order given.
  std::vector<std::pair<std::string, std::string>> definitions_;  ///< Name, value.
};

/// The preprocessor program: the environment variable VARLAN_CPP when it is set and not
/// empty, otherwise "cpp"; looked up in the program directory, then on the PATH.
std::string preprocessor_program();

/// The preprocessor's arguments before the source: traditional mode without predefined
/// names or system include directories, the current directory for includes, the flags, then
/// one "-DNAME=VALUE" per definition. False after `ALL_parameter_error` (the definition's
/// number and name) when a name is not an identifier.
bool preprocessor_arguments(ERROR_MANAGER* reporter, const PRECOMP_OPTIONS& options,
                            PROGRAM_ARGS& args);

/// Preprocesses the file `source` into `output` (which may be the source itself). False
/// without a report when the source does not exist; false after `RPG_error_in_precompiling`
/// (with the preprocessor's diagnostics) when the preprocessor fails, or after
/// `RPG_error_in_renaming_file` when the result cannot be put at `output`.
bool precompile_file(ERROR_MANAGER* reporter, const char* source, const char* output,
                     const PRECOMP_OPTIONS& options);

/// Preprocesses a file (`source_is_file`) or the text `source` into `out` (replaced; NUL
/// bytes kept; on a failure, what the preprocessor wrote before it failed). False after `ALL_error_in_open_file` for a source file that is not a regular
/// file or is empty, after `RPG_error_in_precompiling` (the preprocessor's diagnostics after
/// the name of their file) when the preprocessor cannot start or fails. The run's private
/// folder is removed in every case.
bool precompile_to_text(ERROR_MANAGER* reporter, const char* source, bool source_is_file, std::string& out,
                        const PRECOMP_OPTIONS& options);
/// The same, the result copied to `out`.
bool precompile_to_stream(ERROR_MANAGER* reporter, const char* source, bool source_is_file,
                          std::ostream& out, const PRECOMP_OPTIONS& options);
/// The source path as the preprocessor is given it (and names it in its line markers).
std::string preprocessor_source_name(const char* source);
