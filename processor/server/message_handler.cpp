// message_handler.cpp: the server object: trace output and log, parameter file, setters,
// socket set-up and model file names.
#include "server/message_handler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>

#include "server/api_state.h"
#include "server/chrono.h"
#include "server/sockstream.h"
#include "utils/dyn_string.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// Tested on the format before its arguments are expanded: 2999 characters are still formatted,
// 3000 are not. The expanded text is bounded separately by TEXT_SIZE.
constexpr std::size_t FORMAT_LIMIT = 3000;  // Formats from this length are not printed.
constexpr std::size_t TEXT_SIZE = 4096;     // Formatted text, line end included.

// `text` cut to the longest path kept.
std::string bounded(const std::string& text) { return text.substr(0, MESSAGE_HANDLER::PATH_SIZE); }

// Creates `directory` and its missing parents, readable, writable and searchable by the
// owner only; directories that exist are left as they are.
void make_private_directory(const std::string& directory) {
  // Each round makes the prefix that ends before the next slash. For "/a/b" the prefixes are ""
  // (skipped), "/a" and "/a/b", so a parent exists before its child. Failures are not reported
  // here; they show when the folder is used.
  std::string path;
  std::size_t from = 0;
  while (from <= directory.size()) {
    std::size_t slash = directory.find('/', from);
    if (slash == std::string::npos) slash = directory.size();
    path = directory.substr(0, slash);
    if (!path.empty()) ::mkdir(SYSTEM_NAME(path).c_str(), S_IRWXU);  // EEXIST is fine.
    from = slash + 1;
  }
}

// 0 when the process may make, rename and remove files in `directory`; otherwise why not.
int usable_folder(const std::string& directory) {
  const SYSTEM_NAME spelled(directory);
  struct stat info {};
  if (::stat(spelled.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  // Creating, renaming and removing entries needs write and search permission on the folder
  // itself. AT_EACCESS asks for the effective user, the one file operations run under.
  if (::faccessat(AT_FDCWD, spelled.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// The absolute path of `name` in `directory`; empty when it cannot be formed or is too long.
std::string full_path_in(const std::string& directory, const char* name) {
  std::string text = absolute_path((directory + "/" + name).c_str());
  // An overlong path is given up rather than cut as in bounded(), since a cut path would name
  // another file. 260 characters pass, 261 give the empty string, which callers take as failure.
  return text.size() > MESSAGE_HANDLER::PATH_SIZE ? std::string() : text;
}

bool names_a_file(const char* tag) { return std::strncmp(tag, "FILE", 4) == 0 || std::strncmp(tag, "DIR_", 4) == 0; }

}  // namespace

bool file_names_held(const XML_NODE& element) {
  const XML_ITEM* lossy = nullptr;
  // Attributes and children are numbered from 1, hence the inclusive bound. The search ends at the
  // first lossy name, attributes before children, so one call reports at most one name.
  for (std::uint32_t k = 1; k <= element.attribute_count() && !lossy; ++k)
    if (names_a_file(element.attribute_at(k)->name()) && xml_text_lossy(element.attribute_at(k)->value_symbol))
      lossy = element.attribute_at(k);
  for (std::uint32_t k = 1; k <= element.child_count() && !lossy; ++k)
    if (names_a_file(element.child_at(k)->name()) && xml_text_lossy(element.child_at(k)->value_symbol))
      lossy = element.child_at(k);
  if (lossy) main_reporter().report("ALL_name_not_held", lossy->value());
  return lossy == nullptr;
}

namespace {

constexpr std::size_t VALUE_SHOWN = 40;  // Characters of a refused value its message shows.

// `text` as a message shows a value: cut after VALUE_SHOWN characters.
std::string shown_value(const char* text) {
  const std::string value = text ? text : "";
  // A value of 40 characters is shown whole; one of 41 becomes its first 40 and "...".
  return value.size() <= VALUE_SHOWN ? value : value.substr(0, VALUE_SHOWN) + "...";
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

WHOLE_NUMBER read_whole_number(const char* text, long least, long most, long& value) {
  if (text == nullptr) return WHOLE_NUMBER::NONE;
  while (is_blank(*text)) ++text;
  // Checking for a digit first separates NONE from REFUSED: "-" and "abc" give NONE, while "12a"
  // and "1.5" start with a number and are refused at the end test. It also guarantees that strtol
  // consumes something.
  const char* digits = text + (*text == '+' || *text == '-' ? 1 : 0);
  if (*digits < '0' || *digits > '9') return WHOLE_NUMBER::NONE;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  const bool overflow = errno == ERANGE;
  while (is_blank(*end)) ++end;
  if (overflow || *end != '\0' || number < least || number > most) return WHOLE_NUMBER::REFUSED;
  // The only assignment to value: on NONE and REFUSED the caller's variable keeps what it held.
  value = number;
  return WHOLE_NUMBER::FITS;
}

MESSAGE_HANDLER::MESSAGE_HANDLER() : dialogue_(*this) {}

MESSAGE_HANDLER::~MESSAGE_HANDLER() {
  if (log_ >= 0) ::close(log_);
  socket_.reset();
}

// Trace output.

void MESSAGE_HANDLER::print(int level, const char* id, ...) {
  // The log is opened lazily, on the first message after a path is set and again after a failed
  // write dropped it. A refused log is not tried again until set_log_dir clears the flag.
  if (log_ < 0 && !log_path_.empty() && !log_refused_) {
    // The log's name is the processor's: only a regular file of its own is written.
    log_ = open_chosen_in_place(log_path_.c_str(), id == nullptr);
    if (log_ < 0) drop_log(errno);
    log_buffer_.attach(log_);
  }
  if (id == nullptr) return;
  const char* format = id;
  // An id absent from the symbol pool is used directly as the printf format; a registered one is
  // replaced by its text in the catalogue's current language.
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
  // This governs the console only. The log receives messages of every level, including level 0
  // below debug level 9.
  const bool shown = level != 0 || debug_ >= 9;
  std::ostream& console = level >= 2 ? std::cerr : std::cout;
  if (std::strlen(format) >= FORMAT_LIMIT) {
    if (log_ >= 0) write_log_text("ATTENTION ! message trop long non imprimé\n");
    if (shown) std::cerr << "ATTENTION ! message trop long non imprime\n" << std::flush;
    return;
  }
  if (format[0] != '\0' && format[1] == '\t') return;
  char text[TEXT_SIZE];
  // A text that would not fit is cut, its line end kept.
  std::vsnprintf(text, sizeof text - 1, format, args);
  if (log_ >= 0) write_log_line(text);
  if (!shown) return;
  console << main_reporter().console_text(text) << '\n';
  console.flush();
}

void MESSAGE_HANDLER::write_log_line(const char* text) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char time_text[16];
  // "HH:MM:SS" takes 9 bytes with its terminator, well within the 16 reserved.
  std::strftime(time_text, sizeof time_text, "%H:%M:%S", &parts);
  write_log_text(std::string(time_text) + '\t' + text + '\n');
}

void MESSAGE_HANDLER::write_log_text(const std::string& text) {
  // A line that does not go out whole is taken back: the log holds whole lines only.
  const off_t before = ::lseek(log_, 0, SEEK_END);
  log_buffer_.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  if (log_buffer_.flush_out()) {
    log_failing_ = false;
    return;
  }
  if (before >= 0) static_cast<void>(::ftruncate(log_, before));
  drop_log(log_buffer_.error());
}

// Closes the log, then says why on the console through print(), which may itself try to open the
// log and come back here. The error is passed in because closing the file could change errno.
void MESSAGE_HANDLER::drop_log(int error) {
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  log_buffer_.attach(-1);
  if (error == ELOOP || error == EMLINK || error == EINVAL || error == EISDIR) {
    // Set before print() is called, so that the message about the refusal does not open the same
    // path again.
    log_refused_ = true;
    print(2, "MH_LOG_REFUSED", log_path_.c_str());
  } else if (!log_failing_) {
    // Said once; the next message opens the log again (a full disk gets room back).
    log_failing_ = true;
    // print() reopens the log for this very message. Because log_failing_ is already set, a second
    // failure returns silently instead of recursing without end; a successful write clears the
    // flag.
    print(2, "MH_LOG_NOT_WRITTEN", log_path_.c_str(), system_error_text(error));
  }
}

// Parameter file and file dialogue.

bool MESSAGE_HANDLER::read_parameters(const char* file) {
  // Optionals keep an absent parameter apart from a given one. All values are gathered first, then
  // the folders are checked, and only after that do the setters run.
  std::optional<std::string> dir_request, dir_result, dir_log, varlan, debug, tempo, language;
  bool defaults = file == nullptr;
  if (file) {
    XML_PARSER parser(&main_reporter());
    XML_NODE* parameters = nullptr;
    if (parser.parse_file(file) && parser.root()) {
      XML_NODE* root = parser.root();
      if (root->has_name("INIT_PARAMETERS"))
        parameters = root;
      else if (root->has_name("REQUESTS"))
        parameters = root->child("INIT_PARAMETERS");
      if (parameters == nullptr) main_reporter().report("XML_wrong_start_tag", root->name());
    }
    if (parameters == nullptr) {
      print(2, "MH_PARAMETERS_DEFAULTED", file);
      defaults = true;
    } else {
      // Texts are copied at once: they live in a pool that later texts may move.
      if (!file_names_held(*parameters)) return false;
      // request_child() reads from the current request, so the parameter element stands in for one
      // here. The pointer is cleared again before the parser goes out of scope.
      current_request_ = parameters;
      dir_request = request_child("DIR_REQUEST", false);
      dir_result = request_child("DIR_RESULT", false);
      dir_log = request_child("DIR_LOG", false);
      varlan = request_child("VARLAN", false);
      auto child_text = [parameters](const char* name) {
        const XML_NODE* child = parameters->child(name);
        const char* text = child ? child->value() : nullptr;
        return text ? std::optional<std::string>(text) : std::nullopt;
      };
      debug = child_text("DEBUG");
      tempo = child_text("TEMPO");
      language = child_text("LANGUAGE");
      current_request_ = nullptr;
    }
  }
  // Folders that cannot serve are refused before anything is applied.
  std::string request, sem_in, log;
  // One row for each folder parameter, with the files whose paths are formed in it. DIR_RESULT has
  // no such file, so only the folder itself is checked.
  struct FOLDER {
    const char* parameter;
    const std::optional<std::string>& directory;
    std::vector<std::pair<const char*, std::string*>> files;  ///< Paths formed in it.
  };
  const FOLDER folders[] = {{"DIR_REQUEST", dir_request, {{"request.xml", &request}, {"sem_in.txt", &sem_in}}},
                            {"DIR_RESULT", dir_result, {}},
                            {"DIR_LOG", dir_log, {{"process.log", &log}}}};
  for (const FOLDER& folder : folders) {
    // A folder absent or empty is skipped and its paths stay empty, which later selects the
    // default names.
    if (!folder.directory || folder.directory->empty()) continue;
    int error = usable_folder(*folder.directory);
    for (const auto& [name, path] : folder.files) {
      *path = full_path_in(*folder.directory, name);
      // An error of the folder itself takes precedence over a path that is too long.
      if (error == 0 && path->empty()) error = ENAMETOOLONG;
    }
    if (error != 0) {
      print(2, "MH_FOLDER_UNUSABLE", folder.parameter, folder.directory->c_str(), system_error_text(error));
      return false;
    }
  }
  // Needed besides set_debug(nullptr), which switches the chronometers off only when the level was
  // not 0. They can be running at level 0, since a DEBUG of "0" switches them on.
  if (defaults) CHRONO::switch_on(false);

  set_tempo(tempo ? tempo->c_str() : nullptr);
  set_debug(debug ? debug->c_str() : nullptr);
  // Unlike the period and the debug level, which are reset when absent, the language in force is
  // kept when the file gives none.
  if (language) set_language(language->c_str());

  // Must come before the chdir below: a relative DIR_LOG is made absolute against the directory
  // the process is in now.
  set_log_dir(dir_log ? dir_log->c_str() : nullptr);
  std::string results;
  if (dir_result && !dir_result->empty()) {
    // Kept by its path: each exchange enters it anew.
    results = absolute_path(dir_result->c_str());
    if (::chdir(SYSTEM_NAME(results).c_str()) != 0) {
      print(2, "MH_FOLDER_UNUSABLE", "DIR_RESULT", dir_result->c_str(), system_error_text(errno));
      return false;
    }
  }
  dialogue_.set_paths(request.empty() ? "request.xml" : request, sem_in.empty() ? "sem_in.txt" : sem_in, results);
  // Replaces any name set earlier by set_answer_file(), so a name from the command line has to be
  // set after this call.
  answer_file_ = "result.xml";
  root_type_ = defaults ? "VARLAN" : bounded(varlan.value_or(""));

  return true;
}


bool MESSAGE_HANDLER::answer_folder_unserved() {
  if (answer_file_.empty()) return true;
  // A name given stands for what it leads to.
  std::string answer;
  // A name given explicitly is written through a link, so the folder to check is the one the link
  // leads to. When that path cannot be formed, the run is not held back.
  if (answer_given_) {
    if (!canonical_path(answer, answer_file_.c_str())) return true;
  } else {
    answer = absolute_path(answer_file_.c_str());
  }
  // Keeps at least one character, so that "/result.xml" gives the folder "/" and not an empty
  // text; "/a/result.xml" gives "/a".
  const std::string folder = answer.substr(0, std::max<std::size_t>(answer.find_last_of('/'), 1));
  const std::string server = FILE_DIALOGUE::server_of(folder);
  if (server.empty()) return true;
  print(2, "MH_ANSWER_FOLDER_SERVED", answer_file_.c_str(), folder.c_str(), server.c_str());
  return false;
}

// Setters.

std::optional<int> MESSAGE_HANDLER::request_count(const char* name, int fallback) {
  const std::optional<std::string> text = request_child(name, false);
  if (!text) return fallback;
  // Digits alone, blanks around them allowed; a sign, a fraction or a number beyond an int is refused.
  long value = 0;
  const std::size_t first = text->find_first_not_of(" \t\r\n");
  // read_whole_number() would accept "+5" or "-0"; requiring a digit as the first character that
  // is not blank refuses both.
  if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>((*text)[first])) ||
      read_whole_number(text->c_str(), 0, INT_MAX, value) != WHOLE_NUMBER::FITS) {
    main_reporter().report("XML_bad_parameter_value", name, text->c_str());
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool MESSAGE_HANDLER::set_tempo(const char* text) {
  ERROR_MANAGER& reporter = main_reporter();
  long value = 0;
  const WHOLE_NUMBER number = read_whole_number(text, 0, LONGEST_TEMPO, value);
  // Three outcomes: "250" sets the period; "-5", "60001" and "12a" are refused and keep it; "0", a
  // null or a text without a number restore the default, reported only when that changes
  // something.
  if (number == WHOLE_NUMBER::FITS && value > 0) {
    tempo_ = static_cast<int>(value);
    reporter.report("XML_info_tempo_set");
  } else if (number == WHOLE_NUMBER::REFUSED) {
    // A period beyond the range would leave the server deaf for as long.
    reporter.report("XML_error_tempo");
    reporter.report("XML_value_kept", "TEMPO", shown_value(text).c_str(), 1, LONGEST_TEMPO, tempo_);
  } else if (tempo_ != DEFAULT_TEMPO) {
    tempo_ = DEFAULT_TEMPO;
    reporter.report("XML_info_tempo_reinit");
  }
  return true;
}

bool MESSAGE_HANDLER::set_debug(const char* text) {
  ERROR_MANAGER& reporter = main_reporter();
  if (text == nullptr) {
    if (debug_ != 0) {
      debug_ = 0;
      CHRONO::switch_on(false);
      reporter.report("XML_info_debug_reinit");
    }
    return true;
  }
  long value = 0;
  if (read_whole_number(text, INT_MIN, INT_MAX, value) != WHOLE_NUMBER::FITS) {
    reporter.report("XML_error_debug");
    reporter.report("XML_value_kept", "DEBUG", shown_value(text).c_str(), 0, INT_MAX, debug_);
    return true;
  }
  // Any whole number switches the chronometers on, even 0 or a negative one that ends as level 0.
  // Only a null text switches them off in this method.
  CHRONO::switch_on(true);
  if (value < 0) {
    debug_ = 0;
    reporter.report("XML_error_debug");
  } else {
    debug_ = static_cast<int>(value);
    reporter.report("XML_info_debug_set");
  }
  return true;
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
  // Maps the digit to the reporter's threshold: '2' gives 3, '3' gives 6. set_message_level()
  // searches the same values backwards, so both tables must change together.
  static const int THRESHOLDS[] = {1, 2, 3, 6};
  ERROR_MANAGER& reporter = main_reporter();
  if (level < '0' || level > '3') return reporter.report("XML_error_error_level");
  // The threshold is changed before the confirmation is reported, so the confirmation is already
  // subject to the new level.
  reporter.set_threshold(THRESHOLDS[level - '0']);
  return reporter.report("XML_error_level_set");
}

bool MESSAGE_HANDLER::set_message_level(const char* text) {
  long value = 0;
  const std::string digit = text ? text : "";
  const std::size_t first = digit.find_first_not_of(" \t\r\n");
  // First and last non-blank positions being equal means exactly one character. This refuses "03"
  // and "+3", which read_whole_number() alone would take as 3.
  if (first != std::string::npos && digit.find_last_not_of(" \t\r\n") == first &&
      read_whole_number(text, 0, 3, value) == WHOLE_NUMBER::FITS)
    return set_error_level(static_cast<char>('0' + value));
  // The level in force is the one whose threshold the reporter holds.
  static const int THRESHOLDS[] = {1, 2, 3, 6};
  ERROR_MANAGER& reporter = main_reporter();
  // Turns the threshold back into a digit for the message: 6 is found at index 3. A threshold
  // outside the table is shown as 0.
  const int* kept = std::find(std::begin(THRESHOLDS), std::end(THRESHOLDS), reporter.threshold());
  const bool result = reporter.report("XML_error_error_level");
  reporter.report("XML_value_kept", "MESSAGE", shown_value(text).c_str(), 0, 3,
                  kept == std::end(THRESHOLDS) ? 0 : static_cast<int>(kept - THRESHOLDS));
  return result;
}

bool MESSAGE_HANDLER::set_log_dir(const char* directory) {
  bool ok = true;
  if (directory == nullptr) {
    log_path_.clear();
  } else if (*directory != '\0') {
    make_private_directory(directory);
    std::string path = full_path_in(directory, "process.log");
    if (path.empty())
      ok = false;
    else
      log_path_ = path;
  } else if (log_path_.empty()) {
    log_path_ = "process.log";
  }
  // Closing the file makes the next message open the log at the path now set, and clearing both
  // flags gives it a fresh try. This also runs when no path could be formed; the former path then
  // stays in use.
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  log_buffer_.attach(-1);
  log_refused_ = false;
  log_failing_ = false;
  return ok;
}

void MESSAGE_HANDLER::set_program_dir(const char* directory) {
  // resolve_model_file() puts this text directly before a bare file name, so it must end with '/'.
  program_dir_ = directory ? bounded(directory) : std::string();
}

void MESSAGE_HANDLER::set_answer_file(const char* name) {
  answer_file_ = name ? bounded(name) : std::string();
  answer_given_ = true;
}

// Socket.

bool MESSAGE_HANDLER::init_socket(const char* port, const char* size) {
  try {
    long number = 0;
    if (read_whole_number(port, 1, 65535, number) != WHOLE_NUMBER::FITS) {
      main_reporter().report("XML_number_out_of_range", "-sp", shown_value(port).c_str(), 1, 65535);
      socket_.reset();
      return false;
    }
    // An existing connection is closed before the new one is attempted, so a failed attempt does
    // not bring it back.
    if (socket_)
      socket_.reset();
    else
      sockbuf::init_sockets();
    // The lower bound is LONG_MIN so that small and negative sizes pass the reading and are then
    // raised to the minimum, while sizes above the maximum are refused.
    long value = 0;
    // A size below the least gives the least.
    if (size && read_whole_number(size, LONG_MIN, SOCKET_BUFFER_MAX, value) == WHOLE_NUMBER::FITS)
      socket_buffer_size() = static_cast<int>(std::max<long>(value, SOCKET_BUFFER_MIN));
    else if (size)
      main_reporter().report("XML_number_out_of_range", "-sb", shown_value(size).c_str(), SOCKET_BUFFER_MIN,
                             SOCKET_BUFFER_MAX);
    auto stream = std::make_unique<iosockinet>(SOCK_STREAM, 0);
    stream->rdbuf()->connect("127.0.0.1", static_cast<int>(number));
    // The stream is stored only once connected. Other methods take a non-null socket_ as the sign
    // that the socket dialogue is in use.
    socket_ = std::move(stream);
    print(0, "MH_INIT_SOCKET", static_cast<int>(number));
    return true;
  } catch (const sockerr& error) {
    main_reporter().report("XML_init_socket_error", error.operation(), error.text());
  } catch (...) {
    main_reporter().report("XML_init_socket_error", "unknown", "unknown");
  }
  socket_.reset();
  return false;
}

// Model file names.

bool MESSAGE_HANDLER::resolve_model_file(DYN_STRING& name) const {
  if (name.is_null() || *name.text() == '\0') return false;
  std::string prefixed = name.text();
  if (prefixed.find_first_of("/\\") == std::string::npos) {
    prefixed = program_dir_ + prefixed;
    // The name is left bare when the process already stands in the program's directory. The
    // caller's name may thus be changed even if the method then returns false.
    if (current_directory() + "/" != program_dir_) name = prefixed.c_str();
  }
  // The extension starts at the last '.' of the file's own name.
  auto extension_at = [](const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot inside a directory name does not count: "/a.b/model" has no extension, "/a.b/model.vl"
    // has one.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
  };
  if (vl_substitution) {
    // "/a/kb.txt" becomes "/a/kb.vl", and a name without extension simply gets ".vl" added. The
    // caller receives the new name only if file_kind() accepts it.
    std::string vl = prefixed.substr(0, extension_at(prefixed)) + ".vl";
    if (file_kind(vl.c_str()) <= 0) return false;
    name = vl.c_str();
    return true;
  }
  const std::string current = name.text();
  const std::size_t dot = extension_at(current);
  if (dot == std::string::npos) return false;
  const std::string extension = current.substr(dot + 1);
  // "kb.vl" passes; "kb.c" fails for its single letter, "kb.hpp" and "kb.H1" for their first one.
  return extension.size() > 1 && std::tolower(static_cast<unsigned char>(extension[0])) != 'h';
}
