// sysutils.cpp: system services of the workbench on POSIX and Qt.
#include "utils/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VRL_FILE_VERSION
#define VRL_FILE_VERSION ""
#endif
#ifndef VRL_LEGAL_COPYRIGHT
#define VRL_LEGAL_COPYRIGHT ""
#endif

QString systemErrorText(int code) {
  // errno is read only here, so a caller that passes 0 must do so before another call can
  // overwrite it.
  if (code == 0) code = errno;
  char buffer[256];
  // GNU strerror_r answers a pointer that may or may not be the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}

bool moduleVersionInfo(const QString& file, QString* version, QString* legal) {
  if (version) version->clear();
  if (legal) legal->clear();
  // Canonical paths resolve links, so a link to the running program counts as the program itself.
  // A file that does not exist has an empty canonical path and falls into the "unknown" branch.
  const bool self = file.isEmpty() ||
                    QFileInfo(file).canonicalFilePath() == QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  if (!self) {
    if (version) *version = QStringLiteral("unknown");
    if (legal) *legal = QStringLiteral("unknown");
    return false;
  }
  // Only the outputs asked for count: a null pointer is skipped, and an empty text makes the
  // result false though the output has been set.
  bool found = true;
  if (version) {
    *version = QString::fromUtf8(VRL_FILE_VERSION).remove(u' ').replace(u',', u'.');
    found = found && !version->isEmpty();
  }
  if (legal) {
    *legal = QString::fromUtf8(VRL_LEGAL_COPYRIGHT);
    found = found && !legal->isEmpty();
  }
  return found;
}

QString specialFolderPath(int folder) {
  switch (folder) {
    case SF_USER_APPDATA:
      return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case SF_COMMON_APPDATA: {
      // The shared configuration folders follow the user's own in the search list.
      const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
      // A list holding just the user's own folder must not pass for a shared one, hence the fixed
      // fallback.
      return all.size() > 1 ? all.last() : QStringLiteral("/etc/xdg");
    }
    case SF_SYSTEM:
      return QStringLiteral("/usr/bin");
    default:
      return QString();
  }
}

QString moduleDirectory() {
  // The lambda runs once, on the first call, and later calls share its result. The root directory
  // already ends with a slash, hence the test before one is added.
  static const QString directory = [] {
    QString dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
  }();
  return directory;
}

// Each unit is taken from what the earlier ones left: "%H:%M:%S.%Y" with 3723004 gives
// "01:02:03.004", while "%M" alone gives "62", since no hours were removed first.
QString formatDuration(const QString& pattern, qint64 ms) {
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    // A percent sign that ends the pattern has no directive after it and is copied as it stands.
    if (c != u'%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    const QChar directive = pattern[++i];
    qint64 unit = 0;
    switch (directive.unicode()) {
      case 'H': unit = 3600000; break;
      case 'M': unit = 60000; break;
      case 'S': unit = 1000; break;
      // These `continue` statements go on with the loop, not the switch: they skip the division
      // below, where `unit` would still be 0.
      case 'Y': out += QString::asprintf("%03lld", ms); ms = 0; continue;
      case '%': out += u'%'; continue;
      default: out += QString::asprintf("%02d", -1); continue;
    }
    out += QString::asprintf("%02lld", ms / unit);
    ms %= unit;
  }
  return out;
}

quint64 processCpuTime(pid_t process) {
  if (process == 0 || process == getpid()) {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return quint64(usage.ru_utime.tv_sec) * 1000 + quint64(usage.ru_utime.tv_usec) / 1000;
  }
  // Field 14 of /proc/PID/stat is the user time in clock ticks; field 2 may hold blanks.
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The program name in field 2 may itself hold parentheses, so the last one on the line is what
  // ends it.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // The first word after the parenthesis is field 3, so the word left in `field` when the loop
  // ends is field 14.
  for (int i = 3; i <= 14; ++i)
    if (!(fields >> field)) return 0;
  const long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return 0;
  // Multiplying before dividing keeps the fraction of a second: 250 ticks at 100 per second give
  // 2500 ms.
  return quint64(std::strtoull(field.c_str(), nullptr, 10)) * 1000 / quint64(ticks);
}

quint64 wallClockTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const quint64 from1601To1970 = 11644473600000ULL;
  return from1601To1970 + quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
}

bool shellOpen(const QString& file) {
  // The result tells whether xdg-open could be started, not whether it managed to open the file.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {file});
}

int pathKind(const QString& path) {
  struct stat info{};
  // `stat` follows links: a link to a directory answers 2, and a link whose target is gone answers
  // -1.
  if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  if (S_ISREG(info.st_mode)) return 1;
  if (S_ISDIR(info.st_mode)) return 2;
  return 0;
}

void toOem(QString&) {}

void releaseFreedMemory(bool keepReserve) {
#if defined(__GLIBC__)
  if (keepReserve) {
    // `fordblks` counts the free bytes and `uordblks` those in use: 30 MB free beside 50 MB in use
    // are left alone.
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks <= heap.uordblks) return;
  }
  malloc_trim(0);
#else
  Q_UNUSED(keepReserve);
#endif
}

void sleepMs(int ms) {
  if (ms <= 0) return;
  // The nanoseconds must stay below one second, hence the split: 1500 ms become 1 s and 500000000
  // ns.
  timespec delay{ms / 1000, long(ms % 1000) * 1000000L};
  // When a signal interrupts the sleep, `nanosleep` stores the time left in `delay`, so the next
  // round sleeps just the remainder.
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {}
}

bool writeToFile(QFileDevice& file, QByteArrayView bytes, QString* error) {
  // Written past the device's buffer, each write checked: a short write (a disk that fills,
  // a file-size limit reached) is followed by the one that says why.
  const int fd = file.handle();
  // A device without a descriptor (-1) skips the loop and fails at the end; empty `bytes` with a
  // valid one succeed without a write. Data still waiting in the device's own buffer would land
  // after these bytes, so none should be pending.
  for (qsizetype done = 0; fd >= 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
    // An interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so a full disk is given as the reason.
      if (error) *error = systemErrorText(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += n;
  }
  if (fd < 0 && error) *error = file.errorString();
  return fd >= 0;
}

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (!writeToFile(file, bytes, error)) {
    // `error` already holds the reason from `writeToFile`. Without a commit the temporary file is
    // dropped and the old one is not touched.
    file.cancelWriting();
    return false;
  }
  if (file.commit()) return true;
  if (error) *error = file.errorString();
  return false;
}

namespace {

// Shared by the pattern and the removal below, which must agree on the form of a name: prefix,
// process id, dash, letters.
const QString kScratchPrefix = QStringLiteral("VarlanIDE-");

/// Removes the scratch folders of the temporary folder whose process `remove` accepts (by id):
/// only real folders of the user, never a link.
template <typename Accept>
void removeScratchFolders(Accept remove) {
  const QDir temporary(QDir::tempPath());
  for (const QString& name : temporary.entryList({kScratchPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
    const qsizetype dash = name.indexOf(u'-', kScratchPrefix.size());
    if (dash < 0) continue;
    bool number = false;
    // The digits between the prefix and the next dash are the process id; a name with anything
    // else there is left alone.
    const qint64 process = QStringView(name).sliced(kScratchPrefix.size(), dash - kScratchPrefix.size()).toLongLong(&number);
    // Ids of zero or less are refused before `remove` sees them, because `kill` takes such values
    // for groups of processes.
    if (!number || process <= 0 || !remove(pid_t(process))) continue;
    const QString path = temporary.filePath(name);
    struct stat status;
    // The listing also returns links to directories; `lstat` examines the link itself, so a link
    // fails the directory test and its target keeps its files.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid())
      continue;
    QDir(path).removeRecursively();
  }
}

}  // namespace

QString scratchFolderPattern() {
  return QDir::tempPath() + u'/' + kScratchPrefix + QString::number(::getpid()) + QStringLiteral("-XXXXXX");
}

void removeOwnScratchFolders() {
  const pid_t own = ::getpid();
  removeScratchFolders([own](pid_t process) { return process == own; });
}

void removeStaleScratchFolders() {
  const pid_t own = ::getpid();
  // Signal 0 is not delivered, it just tests that the process exists. ESRCH alone means it is
  // gone; a refusal such as EPERM means that it runs under another user, and the folder stays.
  removeScratchFolders(
      [own](pid_t process) { return process != own && ::kill(process, 0) != 0 && errno == ESRCH; });
}
