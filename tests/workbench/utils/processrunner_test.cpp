// Tests of the process runner against a small child program (runner_child.cpp).
#include "utils/logmanager.h"
#include "utils/messagechooser.h"
#include "utils/processrunner.h"
#include "utils/sysutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <unistd.h>

namespace {

const QString kChild = QStringLiteral(VRL_BIN_DIR "/vide_test_child");

std::string str(const QString& s) { return s.toStdString(); }

class RunnerTest : public ::testing::Test {
 protected:
  /// The runner's messages in French, as a French interface chooses them.
  static QString french(const QString& text, const QString&) { return text; }
  // The runner offers each message in two languages, and `french` picks the first. The chooser
  // holds for the whole process, so `TearDown` takes it away again.
  void SetUp() override {
    CLogManager::instance()->clear();
    setMessageChooser(&french);
  }
  void TearDown() override {
    CLogManager::instance()->clear();
    setMessageChooser(nullptr);
  }
  std::string logText() { return str(CLogManager::instance()->text()); }

  /// The callers' drain loop: read until a pass in which the child had ended and nothing came.
  static std::string drain(CProcessRunner& runner, bool errorStream) {
    std::ostringstream out;
    for (;;) {
      const auto before = out.tellp();
      // The state is read before the output, and the order matters. If the child had already
      // ended, all it wrote is waiting, so an empty read means the end. Asked afterwards, a child
      // ending between the two calls could leave its last output unread.
      const bool running = runner.isRunning();
      EXPECT_TRUE(runner.readOutput(out, errorStream));
      if (!running && out.tellp() == before) break;
      // Sleeps only when nothing came, so a busy child is drained at full speed and a quiet one
      // does not keep a processor spinning.
      if (running && out.tellp() == before) sleepMs(1);
    }
    return out.str();
  }
};

// A backslash is plain unless it stands before a double quote: there `\"` gives a quote, and two
// backslashes give one and leave the quote its role. So `x\\"y z"` becomes `x\y z`. A quote left
// open runs to the end of the line.
TEST(SplitArguments, DoubleQuoteRules) {
  struct {
    const char* line;
    QStringList arguments;
  } cases[] = {
      {"", {}},
      {"  a \t b\n", {"a", "b"}},
      {"-D \"N=a b\" file", {"-D", "N=a b", "file"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
      {"C:\\dir\\ x\\\\\"y z\"", {"C:\\dir\\", "x\\y z"}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"\"open", {"open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitArguments(c.line), c.arguments) << c.line;
  // `quoteArgument` must be undone exactly by `splitArguments`. The hard cases are the empty
  // argument, which must not vanish, and a closing backslash, which must not swallow the quote
  // after it.
  for (const QString& argument : {QString(), QString("plain"), QString("a \"q\" b"), QString("end\\"),
                                   QString("\\\"x\\\\\""), QString("tab\there")})
    EXPECT_EQ(splitArguments(quoteArgument(argument)), QStringList{argument}) << str(argument);
}

// A child ended by a signal reports 128 plus the signal's number, as shells do: 15 gives 143. None
// of these codes, not even a nonzero one, writes to the log.
TEST_F(RunnerTest, ExitCodesPassThrough) {
  struct {
    const char* arguments;
    int result;
  } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"signal", 128 + 15}};
  for (const auto& c : cases) {
    CProcessRunner runner(kChild);
    EXPECT_EQ(runner.run(QString(), c.arguments, -1), c.result) << c.arguments;
  }
  EXPECT_EQ(logText(), "");
}

TEST_F(RunnerTest, TimeOutEndsTheChild) {
  CProcessRunner runner(kChild);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runner.run(QString(), "sleep 20000", 500), -2);
  // The child would sleep for 20 seconds. Returning in under 5 shows that the run stopped at its
  // 500 ms limit and did not wait for the child.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(logText(), "Exécution de " + str(kChild) + "\n\tAttente trop longue\n");
  EXPECT_EQ(CLogManager::instance()->errorCount(), 1);
  // The time-out is kept for the next run; below -1 keeps it too.
  EXPECT_EQ(runner.run(QString(), "sleep 20000", -5), -2);
  EXPECT_EQ(runner.run(QString(), "exit 6", -1), 6);
}

TEST_F(RunnerTest, NoWaitRunsInTheBackground) {
  CProcessRunner runner(kChild);
  EXPECT_FALSE(runner.isRunning());
  // A time-out of 0 returns at once, and the 0 it gives means only that the child was started. Its
  // exit code is -3 for as long as it runs.
  EXPECT_EQ(runner.run(QString(), "sleep 300", 0), 0);
  EXPECT_TRUE(runner.isRunning());
  EXPECT_EQ(runner.exitCode(), -3);
  // At most 500 waits of 10 ms, about 5 seconds, so a child that never ends fails the next check
  // and does not block the test.
  for (int i = 0; i < 500 && runner.isRunning(); ++i) sleepMs(10);
  EXPECT_FALSE(runner.isRunning());
  EXPECT_EQ(runner.exitCode(), 0);
  // The exit code of a child that did not wait is known once it has been seen to end.
  for (const auto& [arguments, code] : {std::pair{"exit 7", 7}, std::pair{"signal", 128 + 15}}) {
    EXPECT_EQ(runner.run(QString(), arguments, 0), 0);
    while (runner.isRunning()) sleepMs(1);
    EXPECT_EQ(runner.exitCode(), code) << arguments;
  }
}

TEST_F(RunnerTest, TerminateStopsAChildThatRunsInTheBackground) {
  CProcessRunner runner(kChild);
  // With no child running there is nothing to stop, so the answer is false. The same holds at the
  // end, once the child is gone.
  EXPECT_FALSE(runner.terminate());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runner.run(QString(), "sleep 30000", 0), 0);
  EXPECT_TRUE(runner.terminate());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(runner.isRunning());
  // 128 plus 9, the number of SIGKILL, which a child cannot catch or ignore.
  EXPECT_EQ(runner.exitCode(), 128 + 9);
  EXPECT_FALSE(runner.terminate());
}

TEST_F(RunnerTest, BindingAStreamTwiceIsRefused) {
  // Streams 1 and 2 are named "out" in the message. Any other number tried here, 7 as well as 0,
  // is named "in".
  struct {
    int stream;
    const char* text;
  } cases[] = {{2, "Le fichier est déjà attaché : out\n"}, {1, "Le fichier est déjà attaché : out\n"},
               {0, "Le fichier est déjà attaché : in\n"}, {7, "Le fichier est déjà attaché : in\n"}};
  for (const auto& c : cases) {
    CLogManager::instance()->clear();
    CProcessRunner runner(kChild);
    EXPECT_TRUE(runner.attachStream(QString(), c.stream));
    EXPECT_FALSE(runner.attachStream(QString(), c.stream));
    EXPECT_EQ(logText(), c.text);
  }
}

TEST_F(RunnerTest, LargeErrorOutputJustBeforeExitArrivesWhole) {
  // 204800 bytes are more than a Linux pipe holds by default (64 KiB). With a waiting run the
  // runner must therefore read while it waits, or the child would block on its write and never
  // exit.
  const int size = 200 * 1024;
  for (const int timeout : {-1, 0}) {
    CProcessRunner runner(kChild);
    ASSERT_TRUE(runner.attachStream(QString(), 2));
    ASSERT_EQ(runner.run(QString(), QString("stderr %1").arg(size), timeout), 0);
    std::string text;
    if (timeout == 0) {
      text = drain(runner, true);
    } else {
      std::ostringstream out;
      ASSERT_TRUE(runner.readOutput(out, true));
      text = out.str();
    }
    // An assertion, so the test stops before `back()` is called on a text that might be empty.
    ASSERT_EQ(text.size(), size_t(size)) << "time-out " << timeout;
    EXPECT_EQ(text.substr(0, 3), "abc");
    EXPECT_EQ(text.back(), '!');
  }
}

TEST_F(RunnerTest, QuotesAndBlanksStayInsideOneArgument) {
  CProcessRunner runner(kChild);
  ASSERT_TRUE(runner.attachStream(QString(), 1));
  const QString tricky = "say \"hi there\" to C:\\dir\\";
  // Only double quotes group words. The pair of single quotes is an ordinary argument and reaches
  // the child as two characters.
  ASSERT_EQ(runner.run(QString(), "args " + quoteArgument(tricky) + " plain \"a b\" ''", -1), 0);
  std::ostringstream out;
  ASSERT_TRUE(runner.readOutput(out, false));
  // The child ends each argument with a NUL byte, so blanks inside an argument cannot be confused
  // with the limits between two.
  EXPECT_EQ(out.str(), str(tricky) + '\0' + "plain" + '\0' + "a b" + '\0' + "''" + '\0');
  // The list form passes each element as it is.
  CProcessRunner list(kChild);
  ASSERT_TRUE(list.attachStream(QString(), 1));
  ASSERT_EQ(list.run(QString(), QStringList{"args", "a \"b", "", "$HOME;*"}, -1), 0);
  std::ostringstream listOut;
  ASSERT_TRUE(list.readOutput(listOut, false));
  // The length is given because the text holds NUL bytes, at which a plain literal would be cut: 5
  // bytes for the first argument, 1 for the empty one and 8 for the last. `$HOME;*` arrives
  // unchanged, so no shell expands it.
  EXPECT_EQ(listOut.str(), std::string("a \"b\0\0$HOME;*\0", 14));
}

TEST_F(RunnerTest, InputAndOutputPipesDoNotDeadlock) {
  std::string input(1 << 20, 'x');
  // A digit at every 97th place breaks up the run of equal letters, so pieces lost or put in the
  // wrong order are more likely to show.
  for (size_t i = 0; i < input.size(); i += 97) input[i] = char('0' + i % 10);
  CProcessRunner runner(kChild);
  ASSERT_TRUE(runner.attachStream(QString(), 0));
  ASSERT_TRUE(runner.attachStream(QString(), 1));
  ASSERT_EQ(runner.run(QString(), "cat", 0), 0);
  // 1 MB does not fit in a pipe: the runner keeps the output flowing while it writes.
  ASSERT_TRUE(runner.writeInput(input.data(), unsigned(input.size())));
  // Closing the input gives the child its end of file. Without it, `cat` would keep waiting and
  // the drain loop would never finish.
  ASSERT_TRUE(runner.closeStream(0));
  EXPECT_EQ(drain(runner, false), input);
}

TEST_F(RunnerTest, FilesAndWorkingDirectory) {
  QTemporaryDir dir;
  const QString in = dir.filePath("in.txt"), out = dir.filePath("out.txt");
  {
    // The block closes the file at its end, so its content is on disk before the child opens it.
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("line 1\nligne é\n");
  }
  CProcessRunner runner(kChild);
  ASSERT_TRUE(runner.attachStream(in, 0));
  ASSERT_TRUE(runner.attachStream(out, 1));
  ASSERT_EQ(runner.run(QString(), "cat", -1), 0);
  QFile result(out);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray("line 1\nligne é\n"));

  CProcessRunner cwd(kChild);
  cwd.setWorkingDirectory(dir.path());
  ASSERT_TRUE(cwd.attachStream(QString(), 1));
  ASSERT_EQ(cwd.run(QString(), "cwd", -1), 0);
  std::ostringstream where;
  cwd.readOutput(where, false);
  // The temporary folder may be reached through a symbolic link, while the child reports the
  // resolved path; the canonical form makes the two comparable.
  EXPECT_EQ(where.str(), str(QDir(dir.path()).canonicalPath()));

  CProcessRunner missing(kChild);
  // The file is created when it is attached, not when the program is run, so the failure shows
  // here already.
  EXPECT_FALSE(missing.attachStream(dir.filePath("no/such/dir/f.txt"), 1));
  EXPECT_EQ(logText(), "Erreur à la création du fichier " + str(dir.filePath("no/such/dir/f.txt")) + " : " +
                           std::strerror(ENOENT) + "\n");
}

TEST_F(RunnerTest, PipesThatAreNotOpen) {
  CProcessRunner runner(kChild);
  std::ostringstream out;
  // No stream was attached, so both calls fail at once with a message each, and no child has to be
  // started.
  EXPECT_FALSE(runner.readOutput(out, true));
  EXPECT_FALSE(runner.writeInput("x", 1));
  EXPECT_EQ(logText(), "Le pipe d'echange n'est pas ouvert\nAucun pipe d'echange n'est ouvert\n");
  // In the language of the interface, whichever it is.
  setMessageChooser(nullptr);
  CLogManager::instance()->clear();
  EXPECT_FALSE(runner.readOutput(out, true));
  EXPECT_EQ(logText(), "The exchange pipe is not open\n");
  setMessageChooser(&french);
  CLogManager::instance()->clear();
  // With a pipe and nothing waiting, reading answers at once without writing.
  ASSERT_TRUE(runner.attachStream(QString(), 1));
  ASSERT_EQ(runner.run(QString(), "sleep 200", 0), 0);
  EXPECT_TRUE(runner.readOutput(out, false));
  EXPECT_EQ(out.str(), "");
  // A child that ended without reading makes a long write fail instead of hanging.
  CProcessRunner deaf(kChild);
  ASSERT_TRUE(deaf.attachStream(QString(), 0));
  ASSERT_EQ(deaf.run(QString(), "exit 0", 0), 0);
  const std::string big(1 << 20, 'y');
  EXPECT_FALSE(deaf.writeInput(big.data(), unsigned(big.size())));
}

TEST_F(RunnerTest, ProgramLookupSkipsTheCurrentDirectory) {
  QTemporaryDir dir;
  const QString pathDir = dir.filePath("bin"), cwdDir = dir.filePath("cwd");
  ASSERT_TRUE(QDir().mkpath(pathDir) && QDir().mkpath(cwdDir));
  // The same name in the current directory and in PATH: only the PATH one may run.
  ASSERT_TRUE(QFile::link(kChild, pathDir + "/vide_path_child"));
  {
    // The decoy exits with 9 whatever its arguments, while the real child is told to exit with 4,
    // so the code tells which of the two ran. It needs the execute permission to be a real
    // candidate.
    QFile decoy(cwdDir + "/vide_path_child");
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("#!/bin/sh\nexit 9\n");
    decoy.setPermissions(decoy.permissions() | QFileDevice::ExeOwner);
  }
  // PATH and the current directory belong to the whole process. The results are gathered first and
  // checked only after both are restored, so a failed check cannot leave them changed for later
  // tests.
  const QByteArray oldPath = qgetenv("PATH");
  const QString oldCwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(cwdDir));
  // Two empty entries, "." and two relative ones come first: an empty entry traditionally means
  // the current directory. Only the last, absolute entry may be used, and its closing slash must
  // not be doubled in the path found.
  qputenv("PATH", "::.:cwd:relative/bin:" + QFile::encodeName(pathDir) + "/");
  CProcessRunner fromPath;
  const int viaPath = fromPath.run("vide_path_child", "exit 4", -1);
  const QString found = CProcessRunner::findProgram("vide_path_child");
  CProcessRunner explicitLocal;
  const int viaDot = explicitLocal.run("./vide_path_child", "", -1);
  CProcessRunner nowhere;
  const int notFound = nowhere.run("vide_no_such_program", "a b", -1);
  qputenv("PATH", oldPath);
  QDir::setCurrent(oldCwd);

  EXPECT_EQ(viaPath, 4);
  EXPECT_EQ(found, pathDir + "/vide_path_child");
  EXPECT_EQ(viaDot, 9);  // named with ./ on purpose: taken as given
  EXPECT_EQ(notFound, -1);
  // Only the start of the message is compared, since what follows the colon is the reason for the
  // failure.
  EXPECT_NE(logText().find("Exécution de vide_no_such_program\n\tErreur lors de l'exécution de "
                           "\"vide_no_such_program\" a b : "),
            std::string::npos)
      << logText();
  // A name beside the program (the test's own directory) is found there first.
  CProcessRunner beside("vide_test_child");
  EXPECT_EQ(beside.run(QString(), "exit 5", -1), 5);
  EXPECT_EQ(CProcessRunner::findProgram("/abs/prog"), "/abs/prog");
}

}  // namespace
