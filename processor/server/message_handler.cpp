// message_handler.cpp: the server's message tables and trace output.
#include "server/message_handler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "expressions/keyword_tables.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/message_rows.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

const DISPLAY_ROW SERVER_TEXTS[] = {
#define MH(id, fr, en) {#id, fr, en},
#include "server/server_messages.def"
    {nullptr, nullptr, nullptr},
};

const ERROR_ROW SERVER_MESSAGES[] = {
#define XML(id, level, fr, en) {#id, level, fr, en},
#include "server/server_messages.def"
    {nullptr, 0, nullptr, nullptr},
};

constexpr std::size_t PATH_SIZE = 260;    // Longest path kept.
constexpr std::size_t FORMAT_LIMIT = 3000;  // Formats from this length are not printed.
constexpr std::size_t TEXT_SIZE = 4096;   // Formatted text, line end included.

}  // namespace

MESSAGE_HANDLER::MESSAGE_HANDLER() {
  ERROR_MANAGER& reporter = main_reporter();
  reporter.add_messages(SERVER_MESSAGES);
  reporter.set_warning_prefix("\t");
  reporter.set_info_prefix("\t");
  reporter.set_context_indent(" ");
  main_catalogue().add_messages(SERVER_TEXTS);
  init_keyword_key_tables();
}

void MESSAGE_HANDLER::print(int level, const char* id, ...) {
  if (id == nullptr) return;
  const char* format = id;
  if (std::uint32_t handle = global_pool().find(id); handle != 0) {
    const DISPLAY_CATALOGUE& catalogue = main_catalogue();
    format = text_in_language(*catalogue.lookup(handle), catalogue.language);
  }
  va_list args;
  va_start(args, id);
  vprint(level, format, args);
  va_end(args);
}

void MESSAGE_HANDLER::vprint(int level, const char* format, va_list args) {
  bool shown = level != 0 || debug_ >= 9;
  std::ostream& console = level >= 2 ? std::cerr : std::cout;
  if (std::strlen(format) >= FORMAT_LIMIT) {
    if (shown) std::cerr << "ATTENTION ! message trop long non imprime\n";
    return;
  }
  if (format[0] != '\0' && format[1] == '\t') return;
  char text[TEXT_SIZE];
  std::vsnprintf(text, sizeof text - 1, format, args);  // Cut when too long.
  if (!shown) return;
  console << main_reporter().console_text(text) << '\n';
  console.flush();
}

bool MESSAGE_HANDLER::set_language(const char* word) {
  ERROR_MANAGER& reporter = main_reporter();
  if (word == nullptr || *word == '\0') {
    main_catalogue().language = 0;
    reporter.report("XML_info_lang_reinit");
    return true;
  }
  if (reporter.set_language(word))
    reporter.report("XML_info_lang_set");
  else
    reporter.report("XML_error_lang");
  return true;
}

bool MESSAGE_HANDLER::set_error_level(char level) {
  static const int THRESHOLDS[] = {1, 2, 3, 6};
  ERROR_MANAGER& reporter = main_reporter();
  if (level < '0' || level > '3') return reporter.report("XML_error_error_level");
  reporter.set_threshold(THRESHOLDS[level - '0']);
  return reporter.report("XML_error_level_set");
}

bool MESSAGE_HANDLER::set_debug(const char* text) {
  ERROR_MANAGER& reporter = main_reporter();
  if (text == nullptr) {
    if (debug_ != 0) {
      debug_ = 0;
      reporter.report("XML_info_debug_reinit");
    }
    return true;
  }
  debug_ = std::atoi(text);
  if (debug_ < 0) {
    debug_ = 0;
    reporter.report("XML_error_debug");
  } else {
    reporter.report("XML_info_debug_set");
  }
  return true;
}

void MESSAGE_HANDLER::set_program_dir(const char* directory) {
  program_dir_ = directory ? std::string(directory).substr(0, PATH_SIZE) : std::string();
}
