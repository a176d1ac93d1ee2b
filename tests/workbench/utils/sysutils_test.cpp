// Tests of the system utilities: duration formatting, path kinds, clocks and folders.
#include "utils/sysutils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

TEST(FormatDuration, DirectivesTakeTheirPartInOrder) {
  struct {
    const char* pattern;
    qint64 ms;
    const char* text;
  } cases[] = {
      {"Temps cpu %H:%M:%S:%Y", 0, "Temps cpu 00:00:00:000"},
      {"%H:%M:%S:%Y", 3723004, "01:02:03:004"},
      {"%M:%S", 3723004, "62:03"},  // no %H: the hours go into the minutes
      {"%S.%Y s", 61005, "61.005 s"},
      {"%Y", 1500, "1500"},
      {"%Y then %S", 2500, "2500 then 00"},
      {"%H", 100 * 3600000LL, "100"},
      {"a%Qb%S", 5000, "a-1b05"},  // an unknown directive takes nothing
      {"100%% %S", 1000, "100% 01"},
      {"end%", 0, "end%"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDuration(c.pattern, c.ms).toStdString(), c.text) << c.pattern;
}

TEST(PathKind, FileDirectoryOtherMissing) {
  QTemporaryDir dir;
  const QString file = dir.filePath("f.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(pathKind(file), 1);
  EXPECT_EQ(pathKind(dir.path()), 2);
  EXPECT_EQ(pathKind("/dev/null"), 0);
  EXPECT_EQ(pathKind(dir.filePath("missing")), -1);
  EXPECT_EQ(pathKind(QString()), -1);
}

TEST(SystemServices, ClocksFoldersAndErrorTexts) {
  const qint64 expected = QDateTime::currentMSecsSinceEpoch() + 11644473600000LL;
  EXPECT_NEAR(double(wallClockTime()), double(expected), 1000.0);
  EXPECT_EQ(processCpuTime(getpid()) / 100, processCpuTime() / 100);  // /proc agrees with getrusage
  EXPECT_EQ(moduleDirectory(), QDir(VRL_BIN_DIR).canonicalPath() + "/");
  EXPECT_EQ(systemErrorText(ENOENT).toStdString(), std::strerror(ENOENT));
  errno = EACCES;
  EXPECT_EQ(systemErrorText(0).toStdString(), std::strerror(EACCES));
  EXPECT_FALSE(specialFolderPath(SF_USER_APPDATA).isEmpty());
  EXPECT_FALSE(specialFolderPath(SF_COMMON_APPDATA).isEmpty());
  EXPECT_NE(specialFolderPath(SF_USER_APPDATA), specialFolderPath(SF_COMMON_APPDATA));
}

// A file written whole or not at all: a write that fails in its last buffered part (here past
// a file-size limit) is a failure with its reason, and the old file stays as it was.
TEST(WriteWholeFile, FailureLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.vl");
  const auto read = [&path] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  ASSERT_TRUE(writeWholeFile(path, "old"));
  EXPECT_EQ(read(), "old");

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 1024;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  QString error;
  const bool written = writeWholeFile(path, QByteArray(1500, 'x'), &error);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(read(), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.vl"});
}

}  // namespace
