// sysutils.h: what the workbench needs of the system: error texts, version, folders, times, paths,
// files written whole.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <sys/types.h>

class QFileDevice;

/// The system's message for an error number (0: the current errno), in the user's language.
QString systemErrorText(int code);

/// The version and copyright texts of a program file (null: the running program), which the
/// build defines. Both outputs are cleared first; for any other file, which carries none, both
/// become "unknown" and the result is false.
bool moduleVersionInfo(const QString& file, QString* version, QString* legal);

/// Special folders the workbench asks for.
enum ESpecialFolder {
  SF_USER_APPDATA,    ///< The user's application data (configuration) folder.
  SF_COMMON_APPDATA,  ///< Application data shared by all users.
  SF_SYSTEM,          ///< Where the system's programs live.
};

/// The path of a special folder, without creating it.
QString specialFolderPath(int folder);

/// The running program's directory with a trailing '/', computed once.
QString moduleDirectory();

/// `pattern` with its directives replaced by parts of `ms`, in order of appearance:
/// %H hours, %M minutes, %S seconds (each "%02d" and taken from the remainder),
/// %Y the remaining milliseconds ("%03d"); "%%" is a percent sign; any other directive
/// writes -1 and takes nothing.
QString formatDuration(const QString& pattern, qint64 ms);

/// User-mode CPU time of a process in ms (0: the running one); 0 when it cannot be told.
quint64 processCpuTime(pid_t process = 0);

/// System time in ms since 1 January 1601 (UTC).
quint64 wallClockTime();

/// Opens `file` with the desktop's associated program; true when that was accepted.
bool shellOpen(const QString& file);

/// 1 regular file, 2 directory, 0 anything else that exists, -1 missing or not examinable.
int pathKind(const QString& path);

/// Console code-page conversion: the identity here.
void toOem(QString& text);

/// Writes `bytes` into the open `file` at its end, past its buffer; false, with the system's
/// reason in `error` when given, when not all of them could be written.
bool writeToFile(QFileDevice& file, QByteArrayView bytes, QString* error = nullptr);

/// Writes `bytes` as the whole content of the file at `path` through a temporary file of the
/// same folder, flushed (a commit does not see an error of the last buffered write) and renamed
/// over the old file, which stays whole when writing fails. False, with the reason in `error`
/// when given, when the file cannot be written.
bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

/// Suspends the calling thread for `ms` milliseconds.
void sleepMs(int ms);

/// Gives the system back the free pages of the heap: large work (a text read or laid out)
/// leaves freed blocks that the allocator would otherwise keep. With `keepReserve`, only
/// when more is free than in use: work that is done again and again (a synchronisation)
/// finds what it freed the last time, its pages already there.
void releaseFreedMemory(bool keepReserve = false);

/// The pattern (for QTemporaryDir) of a scratch folder of this process in the temporary
/// folder: "VarlanIDE-", the process id, "-" and six letters to be chosen.
QString scratchFolderPattern();
/// Removes the scratch folders of this process (of `scratchFolderPattern`), with their files.
void removeOwnScratchFolders();
/// Removes the user's scratch folders whose process is no longer running, with their files;
/// folders of other users, links and folders of running processes stay.
void removeStaleScratchFolders();
