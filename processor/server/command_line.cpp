// command_line.cpp: reading the processor's command line.
#include "server/command_line.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/message_handler.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"

namespace {

// Turns the argument vector into a VRLP_COMMAND_LINE in one pass from left to right. Options with
// a single value are looked up in a table of member pointers, the others are tested in a chain,
// and two helpers decode the compact "-w" and "-W" forms. Whoever takes a value moves the index k
// onto it, so the loop does not read it again as an option. The language, the OEM switch and the
// program folder take effect at once instead of being stored. A refused argument ends the pass and
// leaves its index in stopped_at.
bool is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// Reads the letters after "-w"; false when a file was wanted but another option already
// named one (a missing value).
bool read_print_letters(VRLP_COMMAND_LINE& line, const char* letters, int& k, int argc, char** argv) {
  bool wants_file = false;
  bool had_file = line.print_file != nullptr;
  for (const char* c = letters; *c; ++c) {
    switch (*c) {
      case 'f': line.form_f = true; break;
      case 'h': line.form_h = true; break;
      case 'i': line.form_i = true; break;
      case 's': line.form_s = true; break;
      case 'x': line.form_x = true; break;
      case 'F': case 'H': case 'I': case 'S':
        (*c == 'F' ? line.form_f : *c == 'H' ? line.form_h : *c == 'I' ? line.form_i : line.form_s) = true;
        if (k + 1 >= argc) {
          // As the last argument, a capital letter may go without a file: "-wF" still asks for
          // printing, and is refused only when an earlier option had named a file.
          line.printing = true;
          return !had_file;
        }
        wants_file = true;
        break;
      case 'X':
        line.form_x = true;
        if (k + 1 >= argc) line.usage = true;
        else wants_file = true;
        break;
      case 'e':
        if (c[1] == '\0') return true;
        // Takes the character after e as the level, so it is not read as a form letter. The
        // continue skips the printing flag: "-we3" sets level '3' without asking for a print.
        line.message_level = *++c;
        continue;
      default:
        line.usage = true;
        break;
    }
    line.printing = true;
  }
  // One file serves all the capital letters of the option: "-wFH out" selects both forms and takes
  // just "out".
  if (wants_file) line.print_file = argv[++k];
  return true;
}

// Reads "-W" followed by i or I and a number; false for a missing file after I.
bool read_instantiation(VRLP_COMMAND_LINE& line, const char* rest, int& k, int argc, char** argv) {
  if (*rest != 'i' && *rest != 'I') {
    line.usage = true;
    return true;
  }
  int bits = 0;
  // Stopping once the value passes 15 keeps a long number from overflowing: "99999" gives 9, then
  // 99, and ends there. No digits at all give 0.
  for (const char* c = rest + 1; *c >= '0' && *c <= '9' && bits <= 15; ++c) bits = bits * 10 + (*c - '0');
  if (bits > 15) {
    line.usage = true;
    return true;
  }
  line.instantiate = true;
  line.instantiation_bits = bits;
  if (*rest == 'I') {
    if (k + 1 >= argc) return false;
    line.instantiation_file = argv[++k];
  }
  return true;
}

// "-p": the programs the processor starts are looked for in `folder` first, and the log is
// "process.log" there until the parameter file is read. The folder goes in front of PATH
// rather than in place of it: the C preprocessor is a program of the system.
void use_program_folder(const char* folder, MESSAGE_HANDLER& handler) {
  std::string path;
  if (canonical_path(path, folder)) {
    path = system_spelling(path.c_str());
    const char* search = std::getenv("PATH");
    // The separator is added only when PATH has content, since an empty entry at its end would
    // mean the current directory.
    if (search && *search) (path += ':') += search;
    set_env_var("PATH", path.c_str(), true);
  }
  // Done even when the folder has no canonical path and PATH was left alone.
  handler.set_log_dir(folder);
}

}  // namespace

VRLP_COMMAND_LINE read_command_line(int argc, char** argv, MESSAGE_HANDLER& handler) {
  VRLP_COMMAND_LINE line;
  line.vl_substitution = !environment_has("MMI_Simu");
  // Options followed by one value: where the value goes.
  const struct {
    const char* option;
    const char* VRLP_COMMAND_LINE::*value;
  } VALUED[] = {
      {"-config", &VRLP_COMMAND_LINE::config},        {"-debug", &VRLP_COMMAND_LINE::debug},
      {"-testxml", &VRLP_COMMAND_LINE::request_file}, {"-bdf", &VRLP_COMMAND_LINE::fact_base},
      {"-answer", &VRLP_COMMAND_LINE::answer},        {"-testsxml", &VRLP_COMMAND_LINE::request_list},
      {"-p", &VRLP_COMMAND_LINE::path},               {"-sp", &VRLP_COMMAND_LINE::socket_port},
      {"-sb", &VRLP_COMMAND_LINE::socket_size},
  };
  for (int k = 1; k < argc; ++k) {
    const char* argument = argv[k];
    bool has_value = k + 1 < argc;
    bool ok = true;
    bool matched = false;
    for (const auto& option : VALUED) {
      if (!is(argument, option.option)) continue;
      matched = true;
      if (has_value) line.*option.value = argv[++k];
      ok = has_value;
      break;
    }
    if (matched) {
      // Applied during the pass, so the log folder is already set when later options are read.
      if (ok && is(argument, "-p")) use_program_folder(line.path, handler);
      if (ok && is(argument, "-answer") && is(line.answer, "_")) line.answer = "";
    } else if (is(argument, "-help") || is(argument, "-h") || (argument[0] && argument[1] == '?')) {
      line.usage = true;
    } else if (is(argument, "-wait")) {
      line.wait = true;
    } else if (is(argument, "-rir")) {
      line.vl_substitution = true;
    } else if (is(argument, "-k") || is(argument, "-K")) {
      // The last of the two wins: -K sets the flag and -k clears it.
      line.delete_kb_files = argument[1] == 'K';
    } else if (is(argument, "-D")) {
      ok = has_value;
      if (ok) line.definitions.emplace_back(argv[++k]);
    } else if (is(argument, "-lang")) {
      ok = has_value;
      if (ok) handler.set_language(argv[++k]);
    } else if (std::strncmp(argument, "-oem", 4) == 0) {
      // A bare "-oem" and "-oem0" both pass true; "-oem1" passes false.
      main_reporter().set_no_oem(argument[4] == '\0' || std::atoi(argument + 4) == 0);
    } else if (std::strncmp(argument, "-w", 2) == 0) {
      ok = read_print_letters(line, argument + 2, k, argc, argv);
    } else if (std::strncmp(argument, "-W", 2) == 0) {
      ok = read_instantiation(line, argument + 2, k, argc, argv);
    } else if (is(argument, "-cpu")) {
      line.cpu = true;
    } else if (is(argument, "-vrln")) {
      long count = 0;
      // The int limits given here make the later cast from long lossless.
      ok = has_value && read_whole_number(argv[k + 1], INT_MIN, INT_MAX, count) == WHOLE_NUMBER::FITS;
      if (ok) line.name_checks = static_cast<int>(count);
      // Moves onto the value even when it is refused, so that stopped_at points to the bad number
      // rather than to the option.
      if (has_value) ++k;
    } else if (line.kb_file == nullptr) {
      // The first argument that no option matches is the knowledge base; a second one stops the
      // pass.
      line.kb_file = argument;
    } else {
      ok = false;
    }
    if (!ok) {
      line.stopped_at = k;
      break;
    }
  }
  return line;
}
