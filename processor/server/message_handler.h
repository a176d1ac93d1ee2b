// message_handler.h: the processor's request-server object: the server's message tables,
// its trace output and the settings that the command line gives.
#pragma once

#include <cstdarg>
#include <string>

/// One per process, on the main program's stack. Registers the server's messages on
/// construction and writes its trace messages (MH_ ids) to the console.
class MESSAGE_HANDLER {
 public:
  MESSAGE_HANDLER();
  MESSAGE_HANDLER(const MESSAGE_HANDLER&) = delete;
  MESSAGE_HANDLER& operator=(const MESSAGE_HANDLER&) = delete;
  virtual ~MESSAGE_HANDLER() = default;

  /// Writes message `id` (a registered MH_ id, else the id itself is the format) with
  /// printf arguments and a line end: level 0 only from debug level 9, on standard
  /// output; level 1 on standard output; level 2 and above on the standard error stream.
  /// Null `id`: nothing is written.
  void print(int level, const char* id, ...);

  /// Message language from a word: f French, a or e English, empty or null the default.
  bool set_language(const char* word);
  /// '0' to '3': the main reporter shows levels from 1, 2, 3 or 6 on. Returns the report's result.
  bool set_error_level(char level);
  /// Debug level from a decimal text (negative gives 0); null resets it to 0.
  bool set_debug(const char* text);
  int debug() const { return debug_; }
  /// The program's directory (bounded to 260 characters); null empties it.
  void set_program_dir(const char* directory);
  const std::string& program_dir() const { return program_dir_; }

  bool delete_kb_files = false;  ///< "-K" / "-k".
  bool vl_substitution = false;  ///< Files of START_MODE and RUN_TREATMENT get ".vl".

 private:
  void vprint(int level, const char* format, va_list args);

  int debug_ = 0;
  std::string program_dir_;
};
