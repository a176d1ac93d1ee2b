// file_dialogue.h: the request server's dialogue with a front end through files: the request
// and result folders held, request files taken, answers written and published, and what a run
// that ended before its exchange did left finished.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

class MESSAGE_HANDLER;
class XML_NODE;

/// The file dialogue. A front end puts each request document at "request.xml" in the request
/// folder (written elsewhere, then renamed there) and takes each answer, "result.xml" in the
/// result folder, by renaming or removing it. What the dialogue guarantees:
/// - one server at a time serves a folder, through a lock file "vrlp.lock" in it that names the
///   process, and only while no other user may write in it; the folders are taken in one order,
///   whatever their parameters, so that of two servers started together on crossed folders one
///   serves; a batch run refuses to answer into a served folder (`server_of`);
/// - a request file is taken whole, by one rename, once nobody has it open for writing (where the
///   system cannot say, once it has not changed for a polling period), and only when it is a
///   regular file of the process's own user that it may read and write (anything else there is
///   said and passed over); each request document taken is answered once, in the order taken;
/// - no file of another user is ever taken, run, moved, written or removed, whatever its name (a
///   request, a request parked or left taken, an answer waiting, a lock or semaphore file): it is
///   said and left there, and what needs its name waits for it to go;
/// - the answer is written whole as "temp_an.txt", then the request taken is removed, then the
///   answer is published by a rename to the answer's name made only while nothing is there: never
///   over an answer the front end has not taken, which it waits for however long;
/// - an answer that cannot be written or published, whatever the cause (no room, a folder or a
///   link at the answer's name, a file system read-only or failing, no descriptor or memory
///   left), is said once (again when the cause changes) and tried again every polling period
///   until it can be; one that does not fit is replaced by one that says so; only the answer to
///   STOP_PROCESS gives up, after STOP_PERIODS periods, saying so, and the server then stops;
/// - killed at any moment and started again on the same folders, the server publishes the answer
///   it had written, or answers the request it had taken, once.
class FILE_DIALOGUE {
 public:
  static constexpr int STOP_PERIODS = 100;  ///< Periods the answer to STOP_PROCESS waits at most.

  /// A dialogue that says what it meets through `server`'s trace and polls at its tempo.
  explicit FILE_DIALOGUE(MESSAGE_HANDLER& server) : server_(server) {}
  FILE_DIALOGUE(const FILE_DIALOGUE&) = delete;
  FILE_DIALOGUE& operator=(const FILE_DIALOGUE&) = delete;
  /// Gives up the folders held.
  ~FILE_DIALOGUE();

  /// The request file awaited and the semaphore file of the request folder (paths as given), and
  /// the result folder (absolute; empty: the working directory), where the request taken and the
  /// answer waiting to be published live.
  void set_paths(const std::string& request_path, const std::string& sem_in_path, const std::string& result_dir);
  const std::string& request_path() const { return request_path_; }
  /// The request taken, relative to the result folder.
  const std::string& temp_request_path() const { return temp_request_path_; }

  /// Before the first exchange: holds the request and result folders for this process alone.
  /// False after MH_FOLDER_OPEN_TO_OTHERS for a folder another user may write in, MH_FOLDER_SERVED
  /// when another live server holds one (or MH_FOLDER_UNUSABLE when the lock cannot be made): the
  /// server must not start. The first exchange then finishes what an earlier server left.
  bool hold_folders();
  /// Waits for a request file that may be taken (see the class), and takes it: renames it to the
  /// temporary request file in the result folder, which each exchange enters anew by its path (a
  /// folder made again serves); across file systems renamed away in its own folder first, then
  /// moved, tried again every period until it can be. A link there is refused and removed;
  /// anything else that is no regular file is passed over, said once while it is there.
  /// Requests are not taken while a served folder is open to other users. True for a request taken
  /// (a request taken and left unanswered by an earlier server included); false when another
  /// server took over a folder.
  bool wait_for_request();
  /// Reads the request taken whole into `text`: 0, or why it cannot be read (the request is
  /// then answered as unreadable). A failure that may pass (an input-output error, no
  /// descriptor or memory left) is said once (again when the cause changes) and tried again
  /// every period, the request staying taken, killed or not; -1 when another server took over
  /// a folder meanwhile (the request stays taken, for a later start).
  int read_request(std::string& text);
  /// True while the request taken is not answered.
  bool request_taken() const { return request_taken_; }
  /// The answer to the request taken: written whole as the answer waiting to be published (for want
  /// of room, an answer saying so instead; tried again every period until one is written), the
  /// request then removed, and the answer published. `stopping`: it answers STOP_PROCESS. False
  /// when the answer is lost (said).
  bool deliver_answer(const XML_NODE& answers, bool stopping);
  /// Ends an exchange: removes the request taken when it is still there (a request that arrived
  /// meanwhile is answered next) and, with `semaphore`, the semaphore file.
  void end_exchange(bool semaphore);
  /// Another server took over a folder this one held: it stops serving.
  bool folders_lost() const { return folders_lost_; }
  /// The process that serves `folder`, as its lock file names it ("?" when it names none); empty
  /// when no live server holds the folder. Looks without making the lock file, and holds its
  /// lock for a moment at most.
  static std::string server_of(const std::string& folder);
  /// True when something at `path` belongs to another user than the process's: the dialogue never
  /// takes, runs, moves, writes or removes it, whatever its name; said once (MH_FILE_NOT_OWNED)
  /// while it is there.
  bool foreign(const std::string& path);

 private:
  /// What an attempt to take a request found: taken; nothing to take; a request not to be
  /// taken yet; one that may be taken now (`judge_request`); one that could not be moved.
  enum class TAKE { TAKEN, NONE, NOT_YET, READY, FAILED };
  /// A folder held for this server alone.
  struct FOLDER_LOCK {
    std::string parameter;  ///< DIR_REQUEST or DIR_RESULT.
    std::string folder;     ///< Absolute.
    std::string path;       ///< Of the lock file.
    int fd = -1;            ///< Holds the lock.
    dev_t device = 0;       ///< The lock file held.
    ino_t inode = 0;
  };
  /// The request file as seen a period ago, where no lease tells whether it is being written.
  struct LOOK {
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
  };

  /// Sleeps one polling period.
  void wait_period() const;
  /// Writes `answers` as the answer waiting to be published; 0, or the system's error number.
  int write_pending(const XML_NODE& answers);
  /// Publishes the answer waiting: renamed to the answer file once no answer the front end has
  /// not taken is there, however long that takes; something else at the answer's name (a link, a
  /// folder) is never replaced: the answer waits for it to go. A failure is said and tried again
  /// every period. Only the answer to STOP_PROCESS gives up, after STOP_PERIODS, saying so.
  /// False when the answer is lost.
  bool publish_pending(bool stopping);
  /// MH_FILE_NOT_WRITTEN for the answer with `error`, unless said last for the same cause.
  void say_not_written(int error);
  /// MH_ANSWER_WAITS_FOR_ROOM or MH_ANSWER_WAITS for `error`, unless said last for the same cause.
  void say_waits(int error);
  /// One attempt of `publish_pending`: 0 when published, EEXIST while an answer not yet taken is
  /// there, else why it cannot be.
  int publish_once();
  /// Removes `path` when it exists and is the process's user's own (readable and writable; a link
  /// is removed, not what it leads to); MH_FILE_NOT_DELETED when it cannot be; true when it is gone.
  bool remove_file(const std::string& path);
  /// Makes the result folder the working directory again, by its path; false while it cannot
  /// be (said once until it can).
  bool enter_result_folder();
  /// Takes the request file, or one parked on its way across file systems (see
  /// `wait_for_request`); a failure leaves errno set.
  TAKE take_request();
  /// Whether the request file of the user's own open as `fd` (for reading), at `info`, may be
  /// taken now: READY; NOT_YET while it is being written (someone has it open for writing; where
  /// the system cannot say, it changed within the last period); NONE for a file that the process
  /// may not read and write, said once. A READY file holds a read lease until `fd` is closed:
  /// nobody opens it for writing meanwhile.
  TAKE judge_request(int fd, const struct stat& info);
  /// Finishes what an earlier server left in the result folder: publishes its answer, or
  /// answers the request it took; true when a request is to be answered.
  bool recover();
  /// True when the request and result folders held may only be written by this process's
  /// user; otherwise MH_FOLDER_OPEN_TO_OTHERS, said once until they are again.
  bool folders_private();
  /// Holds `folder` (of the parameter `parameter`) through its lock file; false after a report.
  bool lock_folder(const char* parameter, const std::string& folder);
  /// Checks that the lock files are still those held (a folder made again has lost its own) and
  /// takes a lost one again; false after MH_FOLDER_SERVED when another server has it.
  bool keep_folders();

  MESSAGE_HANDLER& server_;                          ///< Its trace, tempo and answer file's name.
  std::string request_path_ = "request.xml";         ///< Request file awaited.
  std::string sem_in_path_ = "sem_in.txt";           ///< Removed after each file exchange.
  std::string temp_request_path_ = "temp_st.txt";    ///< The request file taken, read from there.
  std::string pending_answer_path_ = "temp_an.txt";  ///< Its answer, the request gone, until published.
  std::string result_dir_;                ///< DIR_RESULT, absolute; empty: the working directory stays.
  bool result_dir_said_ = false;          ///< The result folder's absence was said.
  std::vector<FOLDER_LOCK> locks_;        ///< Folders held by `hold_folders`.
  bool recovery_due_ = false;             ///< The first exchange looks for a request left taken.
  bool folders_lost_ = false;             ///< Another server took over a folder: stop.
  bool request_taken_ = false;            ///< A request file was taken and is not answered.
  LOOK last_look_;                        ///< The request file a period ago.
  bool said_not_owned_ = false;           ///< MH_REQUEST_FILE_NOT_OWNED said for the file there.
  bool said_not_writable_ = false;        ///< MH_REQUEST_FILE_NOT_WRITABLE said for the file there.
  std::pair<ino_t, mode_t> not_regular_said_;  ///< What MH_REQUEST_FILE_NOT_REGULAR was said for: inode, kind.
  bool said_open_ = false;                ///< MH_FOLDER_OPEN_TO_OTHERS said while a folder is.
  int not_written_said_ = 0;              ///< The cause said last by `say_not_written`.
  int waits_said_ = 0;                    ///< The cause said last by `say_waits`.
  int not_read_said_ = 0;                 ///< The cause said last by `read_request`.
  std::set<std::string> foreign_said_;    ///< Other users' files said by `foreign`, while there.
};
