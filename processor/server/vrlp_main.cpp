// vrlp_main.cpp: the processor's start-up, command line, batch mode and server loop.
#include "server/vrlp_main.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "order0/vrl0_model.h"
#include "server/api_state.h"
#include "server/command_line.h"
#include "server/fact_base.h"
#include "server/kb_loading.h"
#include "server/kb_writing.h"
#include "server/memory_guard.h"
#include "server/message_handler.h"
#include "server/treatments.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/heap_policy.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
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
  char text[40];
  std::snprintf(text, sizeof text, format, static_cast<int>((seconds - static_cast<double>(whole)) * 1000));
  std::cout << text << std::flush;
}

// "-vrln": the name checker run `count` times over three names of a pool of their own; the
// processor time is measured from here.
void time_name_checks(int count, std::clock_t& start) {
  std::cout << "Test du nom varlan\n" << std::flush;
  SYMBOL_POOL pool;
  const std::uint32_t names[] = {pool.intern("Simple"), pool.intern("Nom_Un_peu3.long_mais_pas_trop4"),
                                 pool.intern("Nom_à_piper")};
  start = std::clock();
  volatile int plain = 0;  // the checks are the measure: kept
  for (int k = 0; k < count; ++k) plain = plain + BINDING_CONTEXT::is_plain_name(names[k % 3], pool);
  pool.clear(true);
}

// The command line as the processor's texts, made from the arguments as the system spells
// them; it knows the arguments that hold a character the texts cannot.
class COMMAND_LINE_TEXTS {
 public:
  COMMAND_LINE_TEXTS(int argc, char** system_argv) : texts_(static_cast<std::size_t>(argc)) {
    for (int k = 0; k < argc; ++k)
      if (!text_of_system_name(system_argv[k], texts_[static_cast<std::size_t>(k)])) unheld_.insert(k);
    for (std::string& text : texts_) argv_.push_back(text.data());
    argv_.push_back(nullptr);
  }
  char** argv() { return argv_.data(); }
  /// The first file or folder that `line` names through an argument the texts cannot hold;
  /// null when there is none.
  const char* unheld_name(const VRLP_COMMAND_LINE& line) const {
    for (const char* name : {line.kb_file, line.config, line.request_file, line.fact_base, line.answer,
                             line.request_list, line.path, line.print_file, line.instantiation_file})
      for (int k : unheld_)
        if (name == argv_[static_cast<std::size_t>(k)]) return name;
    return nullptr;
  }

 private:
  std::vector<std::string> texts_;  ///< One per argument.
  std::vector<char*> argv_;         ///< Into texts_, ended by null.
  std::set<int> unheld_;            ///< Arguments with a character the texts cannot hold.
};

// "-testsxml": one exchange per request file named in `list`, one name a line, answers
// appended to the answer file.
void run_request_list(MESSAGE_HANDLER& handler, const char* list) {
  std::ifstream names(SYSTEM_NAME(list).c_str(), std::ios::binary);
  if (!names) {
    // Shown, not only logged: the batch would otherwise end having run nothing, silently.
    handler.print(2, "MH_FILE_NOT_OPENED", list);
    handler.request_file_unread = true;
    return;
  }
  handler.list_mode = true;
  std::string name;
  while (std::getline(names, name)) {
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty()) continue;
    // The list names its files as the system spells them.
    std::string text;
    if (!text_of_system_name(name.c_str(), text)) {
      main_reporter().report("ALL_name_not_held", text.c_str());
      handler.request_file_unread = true;
      continue;
    }
    name = text;
    handler.print(0, "MH_READ_REQUEST_FILE", name.c_str());
    handler.exchange(name.c_str());
    heap_after_answer();
  }
}

// Batch mode: the knowledge base, the fact base, the request files and the printing the
// command line names, in that order; the exit code.
int run_batch(MESSAGE_HANDLER& handler, const VRLP_COMMAND_LINE& line) {
  ERROR_MANAGER& reporter = main_reporter();
  const std::uint32_t errors = reporter.error_count();
  int exit_code = 0;
  if (line.kb_file) {
    const std::string name = kb_display_name(line.kb_file);
    handler.print(0, "MH_LOAD_BDC_FILE", name.c_str());
    if (!run_within_memory(MODEL_USE::CHANGES,
                           [&] { return api_load_knowledge_base("", name.c_str(), "VARLAN", false); }))
      exit_code = EXIT_KB_ERRORS;
  }
  if (line.fact_base && !run_within_memory(MODEL_USE::CHANGES, [&] { return api_load_fact_base(line.fact_base); }))
    exit_code = EXIT_KB_ERRORS;
  // Errors answered to requests do not change the exit code.
  const std::uint32_t before_requests = reporter.error_count();
  if (line.request_file) {
    handler.print(0, "MH_READ_REQUEST_FILE", line.request_file);
    handler.exchange(line.request_file);
  }
  if (line.request_list) run_request_list(handler, line.request_list);
  // A request file that cannot be read is a file that cannot be read, not an answer; an
  // answer that cannot be written is a failed write.
  if (handler.request_file_unread || handler.answer_unwritten) exit_code = EXIT_KB_ERRORS;
  const std::uint32_t request_errors = reporter.error_count() - before_requests;
  // The printing follows whatever the load gave.
  if (line.printing)
    run_within_memory(MODEL_USE::READS, [&] {
      api_write_knowledge_base(*api_state().model, line.print_file, line.form_x, line.form_h, line.form_i ? 1 : 0,
                               line.form_s);
      return true;
    });
  if (line.instantiate)
    run_within_memory(MODEL_USE::CHANGES,
                      [&] { return api_instantiate_batch(line.instantiation_file, line.instantiation_bits); });
  // Errors met anywhere else never give success, nor work given up for want of memory.
  if (exit_code == 0 && reporter.error_count() - request_errors != errors) exit_code = EXIT_KB_ERRORS;
  if (heap_exhaustions() != 0) exit_code = EXIT_KB_ERRORS;
  return exit_code;
}

}  // namespace

int vrlp_main(int argc, char** system_argv) {
  MESSAGE_HANDLER handler;
  handler.set_program_dir(program_directory());
  ERROR_MANAGER& reporter = main_reporter();
  // An error reported while the command line is applied ("-lang", "-debug", "-we", "-D") is a
  // command-line error: nothing is loaded and the exit code says so.
  const std::uint32_t errors_before_line = reporter.error_count();
  COMMAND_LINE_TEXTS texts(argc, system_argv);
  char** argv = texts.argv();
  VRLP_COMMAND_LINE line = read_command_line(argc, argv, handler);
  const char* unheld = line.stopped_at == 0 && !line.usage ? texts.unheld_name(line) : nullptr;
  if (unheld) {
    reporter.report("ALL_name_not_held", unheld);
    return EXIT_COMMAND_LINE;
  }
  int exit_code = 0;
  std::clock_t start = std::clock();
  // The name checks run after every course but a refused command line.
  bool check_names = false;

  // A parameter file or a socket that fails is reported and left for the defaults: no
  // command-line error. Folders that cannot serve are: nothing is started.
  const std::uint32_t before_set_up = reporter.error_count();
  if (line.stopped_at != 0 || line.usage) {
    if (line.stopped_at != 0) handler.print(2, "MH_PARAMETER_ERROR", line.stopped_at, argv[line.stopped_at]);
    handler.print(1, "MH_SYNTAX", program_version(), argv[0]);
    exit_code = EXIT_COMMAND_LINE;
  } else if (!handler.read_parameters(line.config)) {
    exit_code = EXIT_COMMAND_LINE;
  } else {
    if (line.kb_file || line.request_file) handler.print(0, nullptr);  // A fresh log.
    handler.print(0, "MH_NEW_SESSION", program_version());
    if (line.socket_port) handler.init_socket(line.socket_port, line.socket_size);
    const std::uint32_t set_up_errors = reporter.error_count() - before_set_up;
    handler.vl_substitution = line.vl_substitution;
    handler.delete_kb_files = line.delete_kb_files;
    if (line.debug) handler.set_debug(line.debug);
    if (line.message_level) handler.set_error_level(line.message_level);
    if (line.answer) handler.set_answer_file(line.answer);
    api_create_model();
    for (const std::string& definition : line.definitions) {
      const std::size_t equal = definition.find('=');
      if (equal == std::string::npos) continue;
      api_set_precomp_constant(definition.substr(0, equal).c_str(), definition.c_str() + equal + 1);
    }
    if (reporter.error_count() - set_up_errors != errors_before_line) {
      exit_code = EXIT_COMMAND_LINE;
    } else if (line.kb_file == nullptr && line.request_file == nullptr && line.request_list == nullptr) {
      if (line.printing) {
        handler.print(2, "MH_MIX_BATCH_INTERACTIV");
      } else if (!handler.has_socket() && !handler.hold_folders()) {
        // Another server answers there: this one would take its requests.
        exit_code = EXIT_COMMAND_LINE;
      } else {
        while (!handler.exchange(nullptr)) heap_after_answer();
        if (handler.folders_lost()) exit_code = EXIT_COMMAND_LINE;
      }
      check_names = true;
    } else if ((line.request_file || line.request_list) && !handler.answer_folder_unserved()) {
      // A served folder's answer is its front end's: this run would write over it.
      exit_code = EXIT_COMMAND_LINE;
    } else {
      exit_code = run_batch(handler, line);
      check_names = true;
    }
  }

  if (check_names && line.name_checks > 0) time_name_checks(line.name_checks, start);
  if (line.cpu) print_cpu_time(start);
  if (line.wait) {
    std::cout << "\n*******\nAppuyer sur 'Entree'" << std::endl;
    std::cin.get();
  }
  return exit_code;
}
