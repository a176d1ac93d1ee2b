// vrlp_main.cpp: the processor's start-up, command line and batch mode on a knowledge base.
#include "server/vrlp_main.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>

#include "model/vrl1_model.h"
#include "server/command_line.h"
#include "server/kb_loading.h"
#include "server/kb_writing.h"
#include "server/message_handler.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"

namespace {

constexpr int EXIT_COMMAND_LINE = 1;
constexpr int EXIT_KB_ERRORS = 2;

// The knowledge-base file as the messages name it: relative to the current directory
// when it lies inside it.
std::string kb_display_name(const char* file) {
  std::string full;
  std::string current;
  if (!canonical_path(full, file) || !canonical_path(current, ".")) return file;
  if (full.size() > current.size() + 1 && full.compare(0, current.size(), current) == 0 &&
      full[current.size()] == '/')
    return full.substr(current.size() + 1);
  return full;
}

// "-cpu": the processor time since `start` as a time of day with milliseconds.
void print_cpu_time(std::clock_t start) {
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&whole, &parts);
  char format[26];
  std::strftime(format, sizeof format, "Temps cpu %H:%M:%S:%%0.3d\n", &parts);
  std::printf(format, static_cast<int>((seconds - static_cast<double>(whole)) * 1000));
  std::fflush(stdout);
}

}  // namespace

int vrlp_main(int argc, char** argv) {
  MESSAGE_HANDLER handler;
  handler.set_program_dir(program_directory());
  ERROR_MANAGER& reporter = main_reporter();
  // An error reported while the command line is applied ("-lang", "-debug", "-we", "-D") is a
  // command-line error: nothing is loaded and the exit code says so.
  const std::uint32_t errors_before_line = reporter.error_count();
  VRLP_COMMAND_LINE line = read_command_line(argc, argv, handler);
  int exit_code = 0;
  const std::clock_t start = std::clock();

  if (line.stopped_at != 0 || line.usage) {
    if (line.stopped_at != 0) handler.print(2, "MH_PARAMETER_ERROR", line.stopped_at, argv[line.stopped_at]);
    handler.print(1, "MH_SYNTAX", program_version(), argv[0]);
    exit_code = EXIT_COMMAND_LINE;
  } else if (!line.not_available.empty()) {
    for (const std::string& option : line.not_available)
      handler.print(2, "MH_OPTION_NOT_AVAILABLE", option.c_str());
    exit_code = EXIT_COMMAND_LINE;
  } else {
    handler.print(0, "MH_NEW_SESSION", program_version());
    handler.vl_substitution = line.vl_substitution;
    handler.delete_kb_files = line.delete_kb_files;
    if (line.debug) handler.set_debug(line.debug);
    if (line.message_level) handler.set_error_level(line.message_level);
    auto model = std::make_unique<VRL1_MODEL>();
    const std::uint32_t errors = reporter.error_count();
    for (const std::string& definition : line.definitions) {
      const std::size_t equal = definition.find('=');
      if (equal == std::string::npos) continue;
      api_set_precomp_constant(*model, definition.substr(0, equal).c_str(), definition.c_str() + equal + 1);
    }
    if (reporter.error_count() != errors_before_line) {
      exit_code = EXIT_COMMAND_LINE;
    } else if (line.kb_file == nullptr) {
      if (line.printing) {
        handler.print(2, "MH_MIX_BATCH_INTERACTIV");
      } else {
        handler.print(2, "MH_SERVER_NOT_AVAILABLE");
        exit_code = EXIT_COMMAND_LINE;
      }
    } else {
      const std::string name = kb_display_name(line.kb_file);
      handler.print(0, "MH_LOAD_BDC_FILE", name.c_str());
      if (!api_load_knowledge_base(*model, name.c_str(), "VARLAN")) exit_code = EXIT_KB_ERRORS;
      // The printing follows whatever the load gave.
      if (line.printing) api_write_knowledge_base(*model, line.print_file, line.form_i ? 1 : 0);
    }
    // Errors met anywhere (a bad -D name included) never give success.
    if (exit_code == 0 && reporter.error_count() != errors) exit_code = EXIT_KB_ERRORS;
  }

  if (line.cpu) print_cpu_time(start);
  if (line.wait) {
    std::cout << "\n*******\nAppuyer sur 'Entree'" << std::endl;
    std::cin.get();
  }
  return exit_code;
}
