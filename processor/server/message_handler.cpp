// message_handler.cpp: the server object: message tables, trace output and log, parameter
// file, the two ends of the file dialogue, setters, socket set-up and model file names.
#include "server/message_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
#include <filesystem>
#include <iostream>
#include <optional>

#include "server/api_state.h"
#include "server/chrono.h"
#include "server/sockstream.h"
#include "utils/dyn_string.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/system_utils.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

constexpr std::size_t FORMAT_LIMIT = 3000;  // Formats from this length are not printed.
constexpr std::size_t TEXT_SIZE = 4096;     // Formatted text, line end included.
constexpr int READ_WRITE_FILE = 3;          // file_kind of a file its owner may read and write.
constexpr const char* LOCK_FILE = "vrlp.lock";  // Holds a server's folder; names its process.
constexpr int STOP_PERIODS = 100;  // Periods the answer to STOP_PROCESS waits for the one before to be taken.
constexpr int LOCK_TRIES = 10;              // Lock files taken again after their holder removed them.

// `text` cut to the longest path kept.
std::string bounded(const std::string& text) { return text.substr(0, MESSAGE_HANDLER::PATH_SIZE); }

// Creates `directory` and its missing parents, readable, writable and searchable by the
// owner only; directories that exist are left as they are.
void make_private_directory(const std::string& directory) {
  std::string path;
  std::size_t from = 0;
  while (from <= directory.size()) {
    std::size_t slash = directory.find('/', from);
    if (slash == std::string::npos) slash = directory.size();
    path = directory.substr(0, slash);
    if (!path.empty()) ::mkdir(path.c_str(), S_IRWXU);  // EEXIST is fine.
    from = slash + 1;
  }
}

// 0 when the process may make, rename and remove files in `directory`; otherwise why not.
int usable_folder(const std::string& directory) {
  struct stat info {};
  if (::stat(directory.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

// True when the process may read and write the regular file `path` (a link is not one).
bool takeable_file(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0;
}

// True when users other than the process's own may write in the folder at `info`: its owner
// is another user (root aside), or its group or others may write.
bool open_to_others(const struct stat& info) {
  return (info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// True for the failures of a write that more room on the disk would mend.
bool lack_of_room(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// True when `one` and `other` name the same file or folder.
bool same_file(const std::string& one, const std::string& other) {
  struct stat first {}, second {};
  return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The absolute path of `name` in `directory`; empty when it cannot be formed or is too long.
std::string full_path_in(const std::string& directory, const char* name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(directory) / name, error);
  if (error) return std::string();
  std::string text = path.lexically_normal().string();
  return text.size() > MESSAGE_HANDLER::PATH_SIZE ? std::string() : text;
}

// A decimal number of a text: its value, or nothing for a text without digits.
std::optional<long> decimal(const char* text) {
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text) return std::nullopt;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return value;
}

}  // namespace

MESSAGE_HANDLER::MESSAGE_HANDLER() = default;

MESSAGE_HANDLER::~MESSAGE_HANDLER() {
  if (log_ >= 0) ::close(log_);
  socket_.reset();
  // A lock file is removed while still held, and only when it is the one held: a server that
  // opened it meanwhile finds it gone once it holds it, and makes a new one.
  for (const FOLDER_LOCK& lock : locks_) {
    struct stat named {};
    if (::lstat(lock.path.c_str(), &named) == 0 && named.st_dev == lock.device && named.st_ino == lock.inode)
      ::unlink(lock.path.c_str());
    ::close(lock.fd);
  }
}

// Trace output.

void MESSAGE_HANDLER::print(int level, const char* id, ...) {
  if (log_ < 0 && !log_path_.empty() && !log_refused_) {
    // The log's name is the processor's: only a regular file of its own is written.
    log_ = open_chosen_in_place(log_path_.c_str(), id == nullptr);
    if (log_ < 0) drop_log(errno);
    log_buffer_.attach(log_);
  }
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

void MESSAGE_HANDLER::drop_log(int error) {
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  log_buffer_.attach(-1);
  if (error == ELOOP || error == EMLINK || error == EINVAL || error == EISDIR) {
    log_refused_ = true;
    print(2, "MH_LOG_REFUSED", log_path_.c_str());
  } else if (!log_failing_) {
    // Said once; the next message opens the log again (a full disk gets room back).
    log_failing_ = true;
    print(2, "MH_LOG_NOT_WRITTEN", log_path_.c_str(), system_error_text(error));
  }
}

// Parameter file and file dialogue.

bool MESSAGE_HANDLER::read_parameters(const char* file) {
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
  struct FOLDER {
    const char* parameter;
    const std::optional<std::string>& directory;
    std::vector<std::pair<const char*, std::string*>> files;  ///< Paths formed in it.
  };
  const FOLDER folders[] = {{"DIR_REQUEST", dir_request, {{"request.xml", &request}, {"sem_in.txt", &sem_in}}},
                            {"DIR_RESULT", dir_result, {}},
                            {"DIR_LOG", dir_log, {{"process.log", &log}}}};
  for (const FOLDER& folder : folders) {
    if (!folder.directory || folder.directory->empty()) continue;
    int error = usable_folder(*folder.directory);
    for (const auto& [name, path] : folder.files) {
      *path = full_path_in(*folder.directory, name);
      if (error == 0 && path->empty()) error = ENAMETOOLONG;
    }
    if (error != 0) {
      print(2, "MH_FOLDER_UNUSABLE", folder.parameter, folder.directory->c_str(), system_error_text(error));
      return false;
    }
  }
  if (defaults) CHRONO::switch_on(false);

  set_tempo(tempo ? tempo->c_str() : nullptr);
  set_debug(debug ? debug->c_str() : nullptr);
  if (language) set_language(language->c_str());

  request_path_ = request.empty() ? "request.xml" : request;
  sem_in_path_ = sem_in.empty() ? "sem_in.txt" : sem_in;
  set_log_dir(dir_log ? dir_log->c_str() : nullptr);
  result_dir_.clear();
  if (dir_result && !dir_result->empty()) {
    // Kept by its path: each exchange enters it anew.
    std::error_code error;
    result_dir_ = std::filesystem::absolute(*dir_result, error).lexically_normal().string();
    if (error || ::chdir(result_dir_.c_str()) != 0) {
      print(2, "MH_FOLDER_UNUSABLE", "DIR_RESULT", dir_result->c_str(), system_error_text(error ? error.value() : errno));
      return false;
    }
  }
  sem_out_path_ = "sem_out.txt";
  answer_file_ = "result.xml";
  temp_request_path_ = "temp_st.txt";
  root_type_ = defaults ? "VARLAN" : bounded(varlan.value_or(""));

  return true;
}

bool MESSAGE_HANDLER::remove_file(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  if (!S_ISLNK(info.st_mode) && file_kind(path.c_str()) != READ_WRITE_FILE) return false;
  if (std::remove(path.c_str()) == 0) return true;
  print(2, "MH_FILE_NOT_DELETED", path.c_str());
  return false;
}

// Folders held and requests taken.

bool MESSAGE_HANDLER::lock_folder(const char* parameter, const std::string& folder) {
  const std::string path = folder + "/" + LOCK_FILE;
  for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
    const int fd = open_chosen_in_place(path.c_str(), false);
    int error = fd < 0 ? errno : ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
    if (error == EWOULDBLOCK) {
      ::close(fd);
      std::string holder;
      read_file_no_follow(path.c_str(), holder);
      holder = holder.substr(0, holder.find_first_of("\r\n"));
      print(2, "MH_FOLDER_SERVED", folder.c_str(), holder.empty() ? "?" : holder.c_str());
      return false;
    }
    struct stat held {}, named {};
    if (error == 0 && (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 ||
                       held.st_dev != named.st_dev || held.st_ino != named.st_ino)) {
      // Removed by the server that held it while this one waited: the next one is taken.
      ::close(fd);
      continue;
    }
    const std::string holder = std::to_string(::getpid()) + "\n";
    if (error == 0 && (::ftruncate(fd, 0) != 0 ||
                       ::write(fd, holder.data(), holder.size()) != static_cast<ssize_t>(holder.size())))
      error = errno != 0 ? errno : EIO;
    if (error != 0) {
      if (fd >= 0) ::close(fd);
      print(2, "MH_FOLDER_UNUSABLE", parameter, folder.c_str(), system_error_text(error));
      return false;
    }
    locks_.push_back({parameter, folder, path, fd, held.st_dev, held.st_ino});
    return true;
  }
  print(2, "MH_FOLDER_UNUSABLE", parameter, folder.c_str(), system_error_text(EAGAIN));
  return false;
}

bool MESSAGE_HANDLER::hold_folders() {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  const std::string results = result_dir_.empty() ? here : result_dir_;
  const std::size_t slash = request_path_.find_last_of('/');
  const std::string requests = slash == std::string::npos ? results : request_path_.substr(0, slash);
  // Requests are run as this process's user: only that user may put them there.
  for (const auto& [parameter, folder] : {std::pair{"DIR_REQUEST", requests}, std::pair{"DIR_RESULT", results}}) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && open_to_others(info)) {
      print(2, "MH_FOLDER_OPEN_TO_OTHERS", parameter, folder.c_str(), static_cast<unsigned>(info.st_mode & 07777),
            static_cast<unsigned>(info.st_uid));
      return false;
    }
  }
  if (!lock_folder("DIR_REQUEST", requests)) return false;
  if (!same_file(requests, results) && !lock_folder("DIR_RESULT", results)) return false;
  recovery_due_ = true;
  return true;
}

bool MESSAGE_HANDLER::folders_private() {
  for (const FOLDER_LOCK& lock : locks_) {
    struct stat info {};
    if (::stat(lock.folder.c_str(), &info) != 0 || !open_to_others(info)) continue;
    if (!said_open_)
      print(2, "MH_FOLDER_OPEN_TO_OTHERS", lock.parameter.c_str(), lock.folder.c_str(),
            static_cast<unsigned>(info.st_mode & 07777), static_cast<unsigned>(info.st_uid));
    said_open_ = true;
    return false;
  }
  said_open_ = false;
  return true;
}

bool MESSAGE_HANDLER::keep_folders() {
  for (FOLDER_LOCK& lock : locks_) {
    struct stat named {}, folder {};
    if (::lstat(lock.path.c_str(), &named) == 0 && named.st_dev == lock.device && named.st_ino == lock.inode)
      continue;
    // A folder removed holds nothing to serve; one made again is held anew.
    if (::stat(lock.folder.c_str(), &folder) != 0) continue;
    const FOLDER_LOCK lost = lock;
    ::close(lost.fd);
    locks_.erase(locks_.begin() + (&lock - locks_.data()));
    if (!lock_folder(lost.parameter.c_str(), lost.folder)) {
      folders_lost_ = true;
      return false;
    }
    return keep_folders();
  }
  return true;
}

bool MESSAGE_HANDLER::enter_result_folder() {
  if (result_dir_.empty()) return true;
  if (::chdir(result_dir_.c_str()) == 0) {
    result_dir_said_ = false;
    return true;
  }
  if (!result_dir_said_) print(2, "MH_RESULT_FOLDER_WAITING", result_dir_.c_str(), system_error_text(errno));
  result_dir_said_ = true;
  return false;
}

namespace {

// Where a request taken across file systems waits in its own folder: the temporary request
// file's name beside `request`; empty when both are in the working directory.
std::string taken_away_path(const std::string& request, const std::string& temporary) {
  const std::size_t slash = request.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return request.substr(0, slash + 1) + temporary.substr(temporary.find_last_of('/') + 1);
}

// Lease-break notices come as SIGIO, whose default ends the process: caught, and nothing done
// (a lease is given back within moments). A handler rather than SIG_IGN, so that the programs
// the processor starts get the default back.
void on_lease_break(int) {}

void catch_lease_breaks() {
  static const bool caught = [] {
    struct sigaction action {};
    action.sa_handler = on_lease_break;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGIO, &action, nullptr) == 0;
  }();
  static_cast<void>(caught);
}

}  // namespace

MESSAGE_HANDLER::TAKE MESSAGE_HANDLER::judge_request(int fd, const struct stat& info) {
  if (info.st_uid != ::geteuid()) {
    // Requests are run as this process's user: another user's are not.
    if (!said_not_owned_) print(2, "MH_REQUEST_FILE_NOT_OWNED", request_path_.c_str());
    said_not_owned_ = true;
    return TAKE::NONE;
  }
  said_not_owned_ = false;
  if (::faccessat(AT_FDCWD, request_path_.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    if (!said_not_writable_) print(2, "MH_REQUEST_FILE_NOT_WRITABLE", request_path_.c_str());
    said_not_writable_ = true;
    return TAKE::NONE;
  }
  said_not_writable_ = false;
  // A read lease is granted only while nobody has the file open for writing.
  catch_lease_breaks();
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    last_look_ = LOOK();
    return TAKE::READY;
  }
  if (errno == EAGAIN) return TAKE::NOT_YET;
  // No lease on this file system: a file that has not changed for a period is whole.
  const LOOK now{info.st_ino, info.st_size, info.st_mtim};
  const bool still = now.inode == last_look_.inode && now.size == last_look_.size &&
                     now.modified.tv_sec == last_look_.modified.tv_sec &&
                     now.modified.tv_nsec == last_look_.modified.tv_nsec;
  last_look_ = now;
  return still ? TAKE::READY : TAKE::NOT_YET;
}

MESSAGE_HANDLER::TAKE MESSAGE_HANDLER::take_request() {
  const std::string away = taken_away_path(request_path_, temp_request_path_);
  struct stat info {};
  if (!away.empty() && !same_file(away, temp_request_path_) && ::lstat(away.c_str(), &info) == 0) {
    // Parked on its way across file systems, for want of room or by a kill: moved on.
    return move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN) ? TAKE::TAKEN
                                                                                            : TAKE::FAILED;
  }
  if (::lstat(request_path_.c_str(), &info) != 0) {
    said_not_owned_ = said_not_writable_ = false;
    return TAKE::NONE;
  }
  if (S_ISLNK(info.st_mode)) {
    // Never read or written through: refused and removed.
    print(2, "MH_REQUEST_FILE_IS_LINK", request_path_.c_str());
    remove_file(request_path_);
    return TAKE::NONE;
  }
  if (!S_ISREG(info.st_mode)) return TAKE::NONE;
  const int fd = ::open(request_path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_ino != info.st_ino || opened.st_dev != info.st_dev) {
    // Replaced or removed meanwhile, or not readable: looked at again next period.
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EACCES ? judge_request(-1, info) : TAKE::NOT_YET;
  }
  TAKE taken = judge_request(fd, opened);
  if (taken == TAKE::READY) {
    // One rename takes it whole: whatever the front end puts at its name afterwards is its next request.
    if (::rename(request_path_.c_str(), temp_request_path_.c_str()) == 0)
      taken = TAKE::TAKEN;
    else if (errno == ENOENT)
      taken = TAKE::NONE;
    else if (errno != EXDEV || away.empty() || ::rename(request_path_.c_str(), away.c_str()) != 0)
      taken = TAKE::FAILED;
    else
      taken = move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN) ? TAKE::TAKEN
                                                                                               : TAKE::FAILED;
  }
  const int error = errno;
  ::close(fd);  // gives the lease back
  errno = error;
  return taken;
}

bool MESSAGE_HANDLER::recover() {
  std::error_code error;
  struct stat info {};
  if (::lstat(pending_answer_path_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      remove_file(pending_answer_path_);
    } else {
      // Its request was answered; only the publishing was left.
      print(2, "MH_ANSWER_LEFT_PUBLISHED",
            std::filesystem::absolute(pending_answer_path_, error).string().c_str());
      remove_file(temp_request_path_);
      publish_pending(false);
      return false;
    }
  }
  // Left between its two moves across file systems: moved on first.
  const std::string away = taken_away_path(request_path_, temp_request_path_);
  if (!away.empty() && !same_file(away, temp_request_path_) && takeable_file(away))
    move_file(nullptr, away.c_str(), temp_request_path_.c_str(), FILE_NAME::CHOSEN);
  if (::lstat(temp_request_path_.c_str(), &info) != 0) return false;
  const std::string named = std::filesystem::absolute(temp_request_path_, error).string();
  if (S_ISLNK(info.st_mode)) {
    print(2, "MH_REQUEST_FILE_IS_LINK", named.c_str());
    remove_file(temp_request_path_);
    return false;
  }
  if (!takeable_file(temp_request_path_) || info.st_uid != ::geteuid()) return false;
  print(2, "MH_TAKEN_REQUEST_ANSWERED", named.c_str());
  request_taken_ = true;
  return true;
}

bool MESSAGE_HANDLER::wait_for_request() {
  if (socket_) return true;
  bool said_not_moved = false;
  for (;; sleep_ms(static_cast<unsigned>(tempo_))) {
    if (!keep_folders()) return false;
    if (!enter_result_folder()) continue;
    if (recovery_due_) {
      recovery_due_ = false;
      if (recover()) return true;
    }
    if (!folders_private()) continue;
    const TAKE taken = take_request();
    if (taken == TAKE::TAKEN) break;
    // Tried again every period: a result folder full for now, a name held by something else.
    if (taken == TAKE::FAILED && !said_not_moved)
      print(2, "MH_FILE_NOT_MOVED", request_path_.c_str(), temp_request_path_.c_str());
    said_not_moved = said_not_moved || taken == TAKE::FAILED;
  }
  request_taken_ = true;
  print(0, "MH_REQUEST_FILE_DETECTED");
  print(0, "MH_REQUEST_FILE_MOVED", 0);
  return true;
}

// Answers of the file dialogue.

void MESSAGE_HANDLER::deliver_answer(const XML_NODE& answers, bool stopping) {
  for (int periods = 0;; ++periods) {
    const int error = write_pending(answers);
    if (error == 0) break;
    if (periods == 0) print(2, "MH_FILE_NOT_WRITTEN", answer_file_.c_str(), system_error_text(error));
    if (!lack_of_room(error)) {
      // Nothing at the name would change that: the answer is lost, said.
      answer_unwritten = true;
      return;
    }
    // The requests ran: the front end learns that their answer is lost, in one short answer.
    XML_NODE failure("ANSWERS");
    api_set_answer_element(failure.add_child("ANSWER"));
    main_reporter().report("XML_answer_not_written", system_error_text(error));
    api_set_answer_element(nullptr);
    if (write_pending(failure) == 0) break;
    if (periods == 0) print(2, "MH_ANSWER_WAITS_FOR_ROOM", answer_file_.c_str(), tempo_);
    if (stopping && periods >= STOP_PERIODS) {
      // The server stops all the same: its answer is lost (said above), its request goes.
      answer_unwritten = true;
      return;
    }
    if (!keep_folders()) {
      // Another server took the folders over: the request stays taken, for a later start.
      request_taken_ = false;
      return;
    }
    sleep_ms(static_cast<unsigned>(tempo_));
  }
  // Answered: the request goes, then its answer is published.
  remove_file(temp_request_path_);
  request_taken_ = false;
  publish_pending(stopping);
}

int MESSAGE_HANDLER::write_pending(const XML_NODE& answers) {
  ATOMIC_FILE out(nullptr);
  if (out.open(pending_answer_path_.c_str(), FILE_NAME::CHOSEN)) {
    answers.write_document(out.stream());
    if (out.commit()) return 0;
  }
  return out.error() != 0 ? out.error() : EIO;
}

bool MESSAGE_HANDLER::publish_pending(bool stopping) {
  for (int periods = 0;; ++periods) {
    const int error = publish_once();
    if (error == 0) return true;
    if (error != EEXIST) {
      print(2, "MH_FILE_NOT_WRITTEN", answer_file_.c_str(), system_error_text(error));
      answer_unwritten = true;
      break;
    }
    // The front end has not taken the answer before: this one waits, however long; only the
    // answer to STOP_PROCESS gives up, so that the server stops once its front end has gone.
    if (stopping && periods >= STOP_PERIODS) {
      print(2, "MH_STOP_ANSWER_NOT_PUBLISHED", answer_file_.c_str());
      break;
    }
    if (!keep_folders()) return false;
    sleep_ms(static_cast<unsigned>(tempo_));
  }
  remove_file(pending_answer_path_);
  return false;
}

int MESSAGE_HANDLER::publish_once() {
  const char* pending = pending_answer_path_.c_str();
  const char* answer = answer_file_.c_str();
  struct stat info {};
  if (answer_given_) {
    // A name given on the command line stands for what it leads to (a device is written).
    if (::stat(answer, &info) == 0 && S_ISREG(info.st_mode)) return EEXIST;
    return move_file(nullptr, pending, answer, FILE_NAME::GIVEN) ? 0 : errno != 0 ? errno : EIO;
  }
  // Put at the answer's name only while nothing is there. Only the server puts a file there (the
  // front end takes them), so that where the system has no such rename, one after a look will do.
  for (;;) {
    if (::renameat2(AT_FDCWD, pending, AT_FDCWD, answer, RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    const bool unsupported = error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
    if (::lstat(answer, &info) == 0) {
      if (!unsupported && error != EEXIST) return error;
      break;
    }
    if (errno != ENOENT) return errno;
    if (unsupported) return ::rename(pending, answer) == 0 ? 0 : errno;
    if (error != EEXIST) return error;
    // Taken meanwhile: tried again.
  }
  if (S_ISLNK(info.st_mode)) return ELOOP;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  return EEXIST;
}

bool MESSAGE_HANDLER::end_exchange() {
  // Only the request taken goes, when its answer did not remove it: the request file's name
  // may already hold the next request.
  if (request_taken_) remove_file(temp_request_path_);
  request_taken_ = false;
  if (through_socket_ || answer_file_.empty()) return true;
  remove_file(sem_in_path_);
  return true;
}

// Setters.

std::optional<int> MESSAGE_HANDLER::request_count(const char* name, int fallback) {
  const std::optional<std::string> text = request_child(name, false);
  if (!text) return fallback;
  // Digits alone, blanks around them allowed; a sign, a fraction or a number beyond an int is refused.
  const std::size_t first = text->find_first_not_of(" \t\r\n");
  const std::size_t last = text->find_last_not_of(" \t\r\n");
  const std::string digits = first == std::string::npos ? std::string() : text->substr(first, last - first + 1);
  errno = 0;
  char* end = nullptr;
  const long value = digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos
                         ? -1
                         : std::strtol(digits.c_str(), &end, 10);
  if (value < 0 || errno == ERANGE || value > INT_MAX) {
    main_reporter().report("XML_bad_parameter_value", name, text->c_str());
    return std::nullopt;
  }
  return static_cast<int>(value);
}

bool MESSAGE_HANDLER::set_tempo(const char* text) {
  ERROR_MANAGER& reporter = main_reporter();
  const std::optional<long> value = decimal(text);
  if (value && *value > 0) {
    tempo_ = static_cast<int>(*value);
    reporter.report("XML_info_tempo_set");
  } else if (value && *value < 0) {
    reporter.report("XML_error_tempo");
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
  CHRONO::switch_on(true);
  debug_ = static_cast<int>(decimal(text).value_or(0));
  if (debug_ < 0) {
    debug_ = 0;
    reporter.report("XML_error_debug");
  } else {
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
  static const int THRESHOLDS[] = {1, 2, 3, 6};
  ERROR_MANAGER& reporter = main_reporter();
  if (level < '0' || level > '3') return reporter.report("XML_error_error_level");
  reporter.set_threshold(THRESHOLDS[level - '0']);
  return reporter.report("XML_error_level_set");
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
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  log_buffer_.attach(-1);
  log_refused_ = false;
  log_failing_ = false;
  return ok;
}

void MESSAGE_HANDLER::set_program_dir(const char* directory) {
  program_dir_ = directory ? bounded(directory) : std::string();
}

void MESSAGE_HANDLER::set_answer_file(const char* name) {
  answer_file_ = name ? bounded(name) : std::string();
  answer_given_ = true;
}

// Socket.

bool MESSAGE_HANDLER::init_socket(const char* port, const char* size) {
  try {
    if (socket_)
      socket_.reset();
    else
      sockbuf::init_sockets();
    if (size) {
      const long value = decimal(size).value_or(0);
      socket_buffer_size() = static_cast<int>(std::clamp<long>(value, SOCKET_BUFFER_MIN, SOCKET_BUFFER_MAX));
    }
    auto stream = std::make_unique<iosockinet>(SOCK_STREAM, 0);
    const std::optional<long> number = decimal(port);
    if (!number || *number < 1 || *number > 65535) throw sockerr(EINVAL, "sockinetaddr::setaddr");
    stream->rdbuf()->connect("127.0.0.1", static_cast<int>(*number));
    socket_ = std::move(stream);
    print(0, "MH_INIT_SOCKET", static_cast<int>(*number));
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
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string() + "/";
    if (error || current != program_dir_) name = prefixed.c_str();
  }
  // The extension starts at the last '.' of the file's own name.
  auto extension_at = [](const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : std::string::npos;
  };
  if (vl_substitution) {
    std::string vl = prefixed.substr(0, extension_at(prefixed)) + ".vl";
    if (file_kind(vl.c_str()) <= 0) return false;
    name = vl.c_str();
    return true;
  }
  const std::string current = name.text();
  const std::size_t dot = extension_at(current);
  if (dot == std::string::npos) return false;
  const std::string extension = current.substr(dot + 1);
  return extension.size() > 1 && std::tolower(static_cast<unsigned char>(extension[0])) != 'h';
}
