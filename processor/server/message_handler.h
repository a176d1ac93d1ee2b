// message_handler.h: the processor's request-server object: the settings of the dialogue with
// a front end, the trace output and its log, the parameter file, the socket, the exchange
// itself and the request handlers. The file dialogue is FILE_DIALOGUE's (file_dialogue.h).
#pragma once

#include <sys/types.h>

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "order0/vrl_simulation.h"
#include "server/file_dialogue.h"
#include "utils/atomic_file.h"

class DYN_STRING;
class XML_NODE;
class iosockinet;

/// False after ALL_name_not_held when a child or attribute of `element` that names a file or a
/// folder (its tag begins with "FILE" or "DIR_") held a character ISO 8859-1 lacks: its name,
/// with '?' in that place, would stand for another file.
bool file_names_held(const XML_NODE& element);

/// What a text gives as a whole decimal number, blanks around it allowed.
enum class WHOLE_NUMBER { NONE, FITS, REFUSED };
/// NONE for a text that begins with no number (no digit after an optional sign); FITS, with
/// `value`, for one whole number from `least` to `most`; REFUSED for any other text (a
/// fraction, letters after the digits, a number out of that range however long).
WHOLE_NUMBER read_whole_number(const char* text, long least, long most, long& value);

/// One per process, on the main program's stack. Writes its trace messages (MH_ ids) to the
/// console and to the log file, and answers request documents read from a file, the file dialogue or a socket.
class MESSAGE_HANDLER {
 public:
  static constexpr std::size_t PATH_SIZE = 260;  ///< Longest path or name kept.
  static constexpr int DEFAULT_TEMPO = 100;      ///< Polling period in milliseconds.
  static constexpr int LONGEST_TEMPO = 60000;    ///< A server polls at least once a minute.

  /// The defaults. Its messages are registered at the program's start (server/server_tables.h).
  MESSAGE_HANDLER();
  MESSAGE_HANDLER(const MESSAGE_HANDLER&) = delete;
  MESSAGE_HANDLER& operator=(const MESSAGE_HANDLER&) = delete;
  /// Closes the log and the socket; gives up the folders held.
  virtual ~MESSAGE_HANDLER();

  /// Writes message `id` (a registered MH_ id, else the id itself is the format) with
  /// printf arguments and a line end: to the log as "HH:MM:SS\t" and the text; on the
  /// console level 0 only from debug level 9 (standard output), level 1 on standard
  /// output, 2 and above on standard error. Null `id` only opens the log, truncated.
  void print(int level, const char* id, ...);

  /// Applies the XML parameter file (null: the defaults, chronometers off). A file that
  /// cannot be read or has the wrong root is reported and the defaults are applied. False,
  /// nothing applied, after MH_FOLDER_UNUSABLE for a DIR_REQUEST, DIR_RESULT or DIR_LOG that
  /// is no folder the process may write in, or whose files' paths would be too long. Nothing
  /// is removed: an answer found in the result folder is one its front end has not taken yet.
  bool read_parameters(const char* file);
  /// Batch mode, before anything runs: false after MH_ANSWER_FOLDER_SERVED when the answer file
  /// lies in a folder a live server holds (its front end would take the batch's answers for the
  /// server's): the run must not go on. True for answers on standard output.
  bool answer_folder_unserved();
  /// File dialogue, before the first exchange: holds the request and result folders for this
  /// process alone (FILE_DIALOGUE::hold_folders); false when the server must not start.
  bool hold_folders() { return dialogue_.hold_folders(); }
  /// File dialogue: waits for a request file and takes it (FILE_DIALOGUE::wait_for_request).
  /// True at once with a socket; false when another server took over a folder.
  bool wait_for_request() { return socket_ != nullptr || dialogue_.wait_for_request(); }
  /// Ends an exchange: the request taken goes when its answer did not remove it, and, for a file
  /// exchange that wrote an answer file, the semaphore file. True.
  bool end_exchange();
  /// One exchange: reads one request document from `file`, else from the socket or the
  /// file dialogue, answers its requests in order in one ANSWERS document and writes it
  /// back. Returns the stop flag: true after STOP_PROCESS, a broken socket, or a front end
  /// that closed its side of the socket before another message (nothing answered then).
  bool exchange(const char* file);

  /// What answering one request asks of the exchange next.
  enum class AFTER { NEXT, END_DOCUMENT, STOP };
  /// Answers `request`, a request element, into a new ANSWER child of `answers` (a CMT
  /// request or one without tag gets none): its TEMPO, DEBUG or MESSAGE setting, its
  /// handler, XML_request_error when a parameter was missing, and its selections and
  /// edits dropped at the end.
  AFTER answer_request(XML_NODE& request, XML_NODE& answers);

  /// Polling period from a decimal text: 1 to LONGEST_TEMPO set; none, 0 or no number reset;
  /// anything else (negative, longer, letters after the digits) refused, the period kept.
  bool set_tempo(const char* text);
  /// Debug level from a decimal text (negative gives 0), chronometers on; a text that is no
  /// whole number of an int is refused, the level kept; null resets the level to 0,
  /// chronometers off.
  bool set_debug(const char* text);
  /// Message language from a word: f French, a or e English, empty or null the default.
  bool set_language(const char* word);
  /// '0' to '3': the main reporter shows levels from 1, 2, 3 or 6 on. Returns the report's result.
  bool set_error_level(char level);
  /// The message level of a request's MESSAGE: one digit from 0 to 3 (blanks around it
  /// allowed); any other text is refused, the level kept.
  bool set_message_level(const char* text);
  /// Log file "process.log" in `directory` (created owner-only when missing); null: no
  /// log; empty: "process.log" when no log path is set. False when no path can be formed.
  bool set_log_dir(const char* directory);
  /// The program's directory (bounded to 260 characters); null empties it.
  void set_program_dir(const char* directory);
  /// Connects the socket dialogue to the front end listening on `port` (1 to 65535) of the
  /// local host, areas of `size` bytes (at least 256) when given. A size that is no whole
  /// number up to SOCKET_BUFFER_MAX is refused (XML_number_out_of_range), the size kept.
  /// False after XML_number_out_of_range for a port out of its range or XML_init_socket_error:
  /// the file dialogue stays.
  bool init_socket(const char* port, const char* size);
  /// Completes a model file name (bare names go to the program directory) and says
  /// whether it is acceptable: with the ".vl" substitution the ".vl" file must exist,
  /// otherwise the extension must be longer than one letter and not begin with h.
  bool resolve_model_file(DYN_STRING& name) const;

  /// Copy of the text of the first child `name` of the current request: none when the
  /// child is absent; a `required` missing child reports XML_node_not_found. A child
  /// without text gives the empty text when `required` or `or_empty`, else none.
  std::optional<std::string> request_child(const char* name, bool required, bool or_empty = false);
  /// The same for an attribute of the current request (XML_attr_not_found when required).
  std::optional<std::string> request_attribute(const char* name, bool required);
  /// The whole number of at least 0 that the optional child `name` gives, `fallback` when
  /// the child is absent; none after XML_bad_parameter_value for any other text.
  std::optional<int> request_count(const char* name, int fallback);
  /// The texts of the GROUP children of the child LIST_GROUPS, in order (empty for a
  /// GROUP without text); none without LIST_GROUPS.
  std::vector<std::string> request_groups();

  int tempo() const { return tempo_; }
  int debug() const { return debug_; }
  const std::string& program_dir() const { return program_dir_; }
  const std::string& log_path() const { return log_path_; }
  const std::string& request_path() const { return dialogue_.request_path(); }
  const std::string& root_type() const { return root_type_; }
  const std::string& answer_file() const { return answer_file_; }
  /// The answer file ("-answer"; empty: standard output), bounded to 260 characters; a
  /// name given so is written as named, through a link.
  void set_answer_file(const char* name);
  /// The answer file was named on the command line.
  bool answer_given() const { return answer_given_; }
  bool has_socket() const { return socket_ != nullptr; }
  /// Another server took over a folder this one held: it stopped serving.
  bool folders_lost() const { return dialogue_.folders_lost(); }

  bool delete_kb_files = false;  ///< "-K" / "-k": delete the loaded knowledge-base files.
  bool list_mode = false;        ///< "-testsxml": answers in one answer file, one after the other.
  bool vl_substitution = false;  ///< Files of START_MODE and RUN_TREATMENT get ".vl".
  bool request_file_unread = false;  ///< A request file named to `exchange` could not be read.
  bool answer_unwritten = false;     ///< An answer could not be written where it was to go.
  std::string kb_text_file;         ///< FILE_VL of the last LOAD_BDC_VL.
  std::string kb_description_file;  ///< FILE of the last LOAD_BDC_VL, empty when none.

  // Request handlers: each reads its parameters from the current request, calls the
  // request layer's services and returns false only for a missing or unusable parameter.
  bool handle_start_mode();
  bool handle_end_mode();
  bool handle_load_bdc_vl();
  bool handle_write_bdc(bool xml);
  bool handle_list_bdc();
  bool handle_list_stages();
  bool handle_list_groups();
  bool handle_list_classes();
  bool handle_list_terminal_classes();
  bool handle_list_fathers_classes();
  bool handle_list_children_classes();
  bool handle_list_variables();
  bool handle_list_interfaces();
  bool handle_list_failures();
  bool handle_load_bdf_vl();
  bool handle_write_bdf(bool xml);
  bool handle_run_treatment();
  bool handle_create_object();
  bool handle_delete_object();
  bool handle_modify_name_object();
  bool handle_modify_name_variable();
  bool handle_delete_variable();
  bool handle_set_variable(bool create, int kind);
  bool handle_object_interface(bool replace, bool remove);
  bool handle_set_failure();
  bool handle_list_objects();
  bool handle_list_object_variables();
  bool handle_list_object_interfaces();
  bool handle_list_inverses_interfaces();
  bool handle_list_failures_obj();
  bool handle_evaluate_expr();
  bool handle_verify_expr();
  bool handle_verify_id();
  bool handle_simulation(SEQUENCE_ACTION action);
  bool handle_print_vrl0_model();

 private:
  void vprint(int level, const char* format, va_list args);
  void write_log_line(const char* text);
  /// Writes `text` to the log, checked; a failure drops the log.
  void write_log_text(const std::string& text);
  /// Runs the request `tag` (the current request); what the exchange does next.
  AFTER dispatch(const char* tag);
  /// The actions of VERSION_PROCESS, STATUS and STOP_PROCESS.
  bool report_version();
  bool report_status();
  bool stop_process();
  /// Socket dialogue: opens the stream's areas for an exchange; false when no message comes: a
  /// receive of no byte where a message would begin (the front end closed its side) or a
  /// connection that failed. A message of no byte, its NUL alone, is one.
  bool message_comes();
  /// Writes the answer document where the exchange's source says, an answer file whole or
  /// not at all (MH_FILE_NOT_WRITTEN); `stopping`: it answers STOP_PROCESS. False when the
  /// socket broke.
  bool write_answer(const XML_NODE& answers, bool stopping);
  /// Writes `answers` into the file `path` (appended with `keep`), whole or not at all; false
  /// after MH_FILE_NOT_WRITTEN when it cannot be.
  bool write_answer_file(const XML_NODE& answers, const std::string& path, bool given, bool keep);
  /// Closes the log after a failed write, said on the console once until a line is written
  /// again; a link or a file that is not the log's own refuses it for good.
  void drop_log(int error);

  XML_NODE* current_request_ = nullptr;  ///< The request being answered; not owned.
  std::unique_ptr<iosockinet> socket_;   ///< Socket dialogue, null for the file dialogue.
  int tempo_ = DEFAULT_TEMPO;            ///< Polling period of the file dialogue, ms.
  int debug_ = 0;                        ///< Debug level.
  std::string program_dir_;              ///< The program's directory, ending with '/'.
  std::string answer_file_ = "result.xml";      ///< Published answer; empty: standard output.
  bool answer_given_ = false;                   ///< The answer file was named on the command line.
  FILE_DIALOGUE dialogue_;                      ///< The file dialogue.
  bool list_begun_ = false;              ///< List mode: the answer file holds this list's answers.
  std::string log_path_;                 ///< Empty: no log file.
  int log_ = -1;                         ///< Open from the first message after a path is set.
  CHECKED_FD_BUFFER log_buffer_;         ///< Writes to the log, each line checked.
  bool log_refused_ = false;             ///< Not the log's own file: no log until another path is set.
  bool log_failing_ = false;             ///< A write failed: said, the log opened again for the next line.
  std::string root_type_;                ///< Root type of knowledge bases loaded by requests.
  bool stop_requested_ = false;          ///< STOP_PROCESS was answered.
  bool through_socket_ = false;          ///< The exchange in progress uses the socket.
  std::string request_tag_;              ///< Tag of the request being answered.
};
