// precompiler.h: runs the C preprocessor over Varlan sources, into a file or a stream.
#pragma once

#include <cstddef>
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

/// A preprocessed text, held where the preprocessor wrote it: a memory file mapped in place,
/// or a string where the system gives no memory file. The text is writable and two NUL bytes
/// follow it, so that a scanner reads it in place. A text taken in pieces keeps its memory
/// file unmapped instead, to be read once from the start by `read`, which frees the file's
/// memory behind what it has read.
class PREPROCESSED_TEXT {
 public:
  /// `in_pieces`: a memory file is kept for `read` rather than mapped.
  explicit PREPROCESSED_TEXT(bool in_pieces = false) : in_pieces_(in_pieces) {}
  ~PREPROCESSED_TEXT() { release(); }
  PREPROCESSED_TEXT(const PREPROCESSED_TEXT&) = delete;
  PREPROCESSED_TEXT& operator=(const PREPROCESSED_TEXT&) = delete;

  /// The text in place; null while it is held in pieces.
  char* data() { return mapped_ ? mapped_ : file_ >= 0 ? nullptr : text_.data(); }
  std::size_t size() const { return size_; }
  /// True while the text is a memory file read by `read`.
  bool held_in_pieces() const { return file_ >= 0; }
  /// Copies the next bytes of a text held in pieces into `buffer` (at most `size`) and frees
  /// the memory file's pages behind them: their count, 0 at the end of the text (or of what
  /// the file still holds), -1 when the file cannot be read. Bytes past the size the text
  /// was taken with are never read.
  long read(char* buffer, std::size_t size);
  /// Bytes of memory the memory file of a text held in pieces still occupies.
  std::size_t held_bytes() const;
  /// Takes the whole content of the open memory file `fd` (which stays the caller's): mapped
  /// in place and sealed against changes when the file allows sealing, else copied; in
  /// pieces, kept open and sealed against changes of size. False when it cannot be read,
  /// the text then empty.
  bool take_memory_file(int fd);
  /// Takes `text`.
  void take_text(std::string&& text);
  /// Frees the text; it is then empty.
  void release();

 private:
  const bool in_pieces_;         ///< Memory files are kept for `read`.
  char* mapped_ = nullptr;       ///< The mapped memory file, null when the text is elsewhere.
  std::size_t mapped_size_ = 0;  ///< Bytes mapped: the text and its two NUL bytes.
  std::size_t size_ = 0;         ///< Bytes of the text.
  std::string text_;             ///< The text and its two NUL bytes when in a string.
  int file_ = -1;                ///< The memory file of a text held in pieces, else -1.
  std::size_t read_ = 0;         ///< Bytes of it `read` has given.
  std::size_t freed_ = 0;        ///< Bytes at its start whose memory is freed.
};

/// Preprocesses a file (`source_is_file`) or the text `source` into `out` (replaced; NUL
/// bytes kept; on a failure, what the preprocessor wrote before it failed), with the
/// reports of `precompile_to_text`. The preprocessor writes into a memory file (a pipe where
/// the system has none), taken as it stands once the preprocessor has ended. Where the system
/// spells names in UTF-8, a source file that includes files and is not all UTF-8 is read as
/// Latin-1: its included files are looked up as the system spells their names, and the text
/// comes out in UTF-8.
bool precompile_to_buffer(ERROR_MANAGER* reporter, const char* source, bool source_is_file,
                          PREPROCESSED_TEXT& out, const PRECOMP_OPTIONS& options);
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
