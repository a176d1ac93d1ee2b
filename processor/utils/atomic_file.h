// atomic_file.h: files written whole or not at all, and files moved whole between folders.
// Paths are the processor's texts (Latin-1), spelled for the system at each call (file_names.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

class ERROR_MANAGER;

/// Whose name a file bears.
enum class FILE_NAME {
  CHOSEN,  ///< Chosen by the processor (work and exchange files): only a regular file or nothing may be there; a link is refused.
  GIVEN,   ///< Given by the user or the front end: opened as named, a link standing for the file it leads to.
};

/// An output buffer over a file descriptor that checks every write: the first failure is kept
/// (`error`) and every later write fails.
class CHECKED_FD_BUFFER : public std::streambuf {
 public:
  CHECKED_FD_BUFFER() { setp(buffer_, buffer_ + sizeof buffer_); }
  /// Writes to `fd` from now on (not owned); -1 writes nowhere and fails.
  void attach(int fd);
  /// Writes out what is buffered; false once a write has failed.
  bool flush_out();
  /// The errno of the first failed write, 0 while none failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override { return flush_out() ? 0 : -1; }

 private:
  int fd_ = -1;             ///< Not owned.
  int error_ = 0;           ///< First failure.
  char buffer_[65536];      ///< Output not yet written.
};

/// A file written whole or not at all. `open` makes a new file in the target's folder (created
/// exclusively, never through a link), named after the target and marked as the processor's,
/// held by this process until it is renamed or removed (see `remove_leftovers`); `stream` or
/// `descriptor` write it; `commit` flushes and closes it, every step checked (a file the user
/// named synced to the disk first), and renames it over the target. A new file that replaces
/// one keeps its permissions, and its owner and group where the process may. A failure removes
/// the new file, leaves the target as it was and is reported: ALL_error_in_create_file when
/// the new file cannot be made, ALL_file_is_link for a link at a chosen name,
/// ALL_error_in_write_file with the system's reason when a write, the close or the rename
/// fails. A given target that exists and is neither a regular file nor a folder (a device
/// such as /dev/null, a FIFO) is written in place, every write and the close checked.
class ATOMIC_FILE {
 public:
  /// Reports go to `reporter` (none when null).
  explicit ATOMIC_FILE(ERROR_MANAGER* reporter) : reporter_(reporter), stream_(&buffer_) {}
  /// Drops a new file that was not committed.
  ~ATOMIC_FILE() { discard(); }
  ATOMIC_FILE(const ATOMIC_FILE&) = delete;
  ATOMIC_FILE& operator=(const ATOMIC_FILE&) = delete;

  /// Prepares the writing of `path`. With `keep`, the new file starts with what the target
  /// holds (a file written to its end); a target that does not exist starts empty. False
  /// after a report.
  bool open(const char* path, FILE_NAME name, bool keep = false);
  bool is_open() const { return fd_ >= 0; }
  /// The text output into the new file.
  std::ostream& stream() { return stream_; }
  /// The new file's descriptor for a writer of its own (binary files): to write and seek,
  /// never to close. Text in `stream` is written out first.
  int descriptor();
  /// Completes the file (see the class); false after a report. `failed_by_caller`: the
  /// caller's own writes through `descriptor` failed with that errno; the file is then
  /// dropped and the failure reported.
  bool commit(int failed_by_caller = 0);
  /// Drops the new file without a word; the target stays as it was.
  void discard();
  /// The path being written (for a given link, the file it leads to).
  const std::string& path() const { return path_; }
  /// True when the target is written in place, or the new file replaces one that exists: a
  /// file put at the path by other means would change what the target is.
  bool replaces() const { return in_place_ || replaces_; }
  /// The system's error number of the last failure (ELOOP for a refused link), 0 after none.
  int error() const { return error_; }

 private:
  bool fail(const char* id, int error);

  ERROR_MANAGER* reporter_;  ///< Not owned.
  std::string path_;         ///< The target.
  std::string new_path_;     ///< The new file; empty when the target is written in place.
  int fd_ = -1;              ///< The new file, or the target written in place.
  int lock_ = -1;            ///< Holds the new file's lock until it is renamed or removed.
  int error_ = 0;            ///< Last failure.
  bool durable_ = false;     ///< Synced before it is renamed (a given name).
  bool in_place_ = false;    ///< The target itself is written (a device, a FIFO).
  bool replaces_ = false;    ///< A file is at the path, which the new one replaces.
  CHECKED_FD_BUFFER buffer_;
  std::ostream stream_;
};

/// Puts the file `from` at `to` as ATOMIC_FILE writes it: renamed when nothing is at `to` and
/// both lie on one file system; otherwise copied into place, so that a device or FIFO at `to`
/// is written in place and a replaced file keeps its permissions; then `from` is removed.
/// `from` is never read through a link. False after a report, `from` then left in place.
bool move_file(ERROR_MANAGER* reporter, const char* from, const char* to, FILE_NAME name);

/// Reads the whole regular file `path` into `text` without following a link there nor waiting
/// on a FIFO. False with errno set when it cannot (EINVAL for a file that is not regular).
bool read_file_no_follow(const char* path, std::string& text);

/// Opens `path`, a name the processor chooses, to write it in place (a log, a child's output):
/// made when missing; taken only when it is a regular file with one name, checked before and
/// after the opening, which never follows a link nor waits on a FIFO. Truncated with
/// `truncate`, else written at its end. The descriptor, or -1 with errno set: ELOOP for a
/// symbolic link, EMLINK for a file with another name, EINVAL for what is no regular file.
int open_chosen_in_place(const char* path, bool truncate);

/// A private folder "<lead>.XXXXXX" that this process makes in a parent folder (`lead` begins
/// with "vrlp"; the X are letters or digits) and holds while it works in it, through a lock on
/// the file "vrlp.held" in it. Removed with what it holds when this ends, unless kept for the
/// user; what a run that ended without removing it left is removed by the next
/// `remove_leftovers` of the parent. A forked child never removes it.
class HELD_FOLDER {
 public:
  HELD_FOLDER() = default;
  ~HELD_FOLDER() { remove(); }
  HELD_FOLDER(const HELD_FOLDER&) = delete;
  HELD_FOLDER& operator=(const HELD_FOLDER&) = delete;

  /// Makes the folder in `parent` (which ends with '/'), after the leftovers there are removed;
  /// false with errno set when it cannot be made.
  bool make(const std::string& parent, const char* lead);
  /// The folder, without a final '/'; empty until made.
  const std::string& path() const { return path_; }
  /// Leaves the folder to the user: its lock file goes, so that no later run removes it; this
  /// object holds no folder afterwards.
  void keep();
  /// Removes the folder with what it holds, then holds none.
  void remove();

 private:
  std::string path_;  ///< Empty when none is held.
  int lock_ = -1;     ///< Open on its lock file, locked.
  pid_t owner_ = 0;   ///< The process that made it.
};

/// Removes from `folder`, once per folder and process, what runs of the processor that ended
/// without finishing (killed) left there, and only that: the new files of `ATOMIC_FILE`
/// ("<target>.vrlp<the file's own inode number>.<six letters or digits>", or under their first
/// name "<target>.vrlp.<process id>.<six letters or digits>" when that process is gone) and `HELD_FOLDER`s
/// with what they hold (regular files, links and folders), when no process holds them any
/// more and the process's user owns them; nothing of a live process, wherever it runs.
void remove_leftovers(const std::string& folder);

/// Removes again the new files of ATOMIC_FILE whose removal failed (an input-output error, a
/// file system busy for a moment): what is left goes at a later call. True when none is left.
/// What a run that ended left goes with `remove_leftovers`.
bool retry_removals();

/// From now on the C++ standard output writes to descriptor 1 through a buffer that keeps the
/// cause of its first failure (see CHECKED_FD_BUFFER). Called once, before any output.
void keep_standard_output_errors();
/// Writes out what the C++ standard output holds (and the C one's); 0 when it all went out,
/// else the system's error number (EIO when it gave none, as the C stream does). The stream
/// is usable again afterwards.
int flush_standard_output();
