// command_line.h: the processor's command line, read into the values the main program uses.
#pragma once

#include <string>
#include <vector>

class MESSAGE_HANDLER;

/// What the command line asks for. Texts point into the argument vector.
struct VRLP_COMMAND_LINE {
  bool usage = false;             ///< "-help", "-h", "-?", a bad "-w" or "-W" letter.
  int stopped_at = 0;             ///< Index of the argument where reading stopped early, 0 none.
  bool wait = false;              ///< "-wait".
  bool vl_substitution = true;    ///< "-rir"; false by default when MMI_Simu is set.
  bool delete_kb_files = false;   ///< "-K" true, "-k" false.
  const char* config = nullptr;   ///< "-config".
  const char* debug = nullptr;    ///< "-debug".
  const char* request_file = nullptr;  ///< "-testxml".
  const char* fact_base = nullptr;     ///< "-bdf".
  const char* answer = nullptr;        ///< "-answer" ("_" becomes the empty text).
  const char* request_list = nullptr;  ///< "-testsxml".
  std::vector<std::string> definitions;  ///< Each "-D" text, in order.
  bool form_f = false, form_h = false, form_i = false, form_s = false, form_x = false;
  bool printing = false;                ///< A "-w" letter other than e.
  const char* print_file = nullptr;     ///< Output file of the printing.
  char message_level = '\0';            ///< The character after e in "-w".
  bool instantiate = false;             ///< "-Wi" or "-WI".
  const char* instantiation_file = nullptr;  ///< After "-WI".
  int instantiation_bits = 0;           ///< The number after "-Wi" / "-WI".
  const char* socket_port = nullptr;    ///< "-sp".
  const char* socket_size = nullptr;    ///< "-sb".
  const char* path = nullptr;           ///< "-p".
  bool cpu = false;                     ///< "-cpu".
  int name_checks = 0;                  ///< "-vrln".
  const char* kb_file = nullptr;        ///< The argument that is no option.
};

/// Reads arguments 1 to argc - 1. "-lang" acts on `handler` while it is read; "-oem" sets
/// the main reporter's console conversion.
VRLP_COMMAND_LINE read_command_line(int argc, char** argv, MESSAGE_HANDLER& handler);
