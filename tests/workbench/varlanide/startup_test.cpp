// Tests of the start of the workbench: the command line, the program folder, the window
// the start-up opens, and the program itself started on a sample knowledge base.
#include <QMdiArea>
#include <QProcess>
#include <memory>
#include <sys/resource.h>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "varlanide/startup.h"
#include "workbenchtest.h"

namespace {

/// The limit on the size of the files the program writes, in the test of it.
constexpr rlim_t kFileSizeLimit = 256 * 1024;

}  // namespace

// Each test that needs a process of its own comes as a pair. The parent starts this same
// executable with the name of the child case as its argument and passes it data in an environment
// variable. The child case skips itself when that variable is empty, as in an ordinary run of the
// whole class. The child's checks come back as its exit code, which Qt Test makes non-zero when a
// check fails.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  // Qt Test calls this before each test function and each data row, so a message recorded in one
  // row is not counted in the next.
  void init() {
    wbtest::user().reset();
    wbtest::resetLanguages();
  }

  void fileArgument_data();
  void fileArgument();
  void startedThroughALink();
  void startedThroughALinkChild();
  void fileSizeLimit();
  void fileSizeLimitChild();
  void firstStartSpeaksTheDesktopsLanguage_data();
  void firstStartSpeaksTheDesktopsLanguage();
  void firstStartChild();
  void startOpensTheNamedBase_data();
  void startOpensTheNamedBase();
  void programStartsOnTheSample();

 private:
  QTemporaryDir dir_;
  QString bases_;  ///< Folder of the knowledge bases a.vl, b.vl and base.vl.
};

void StartupTest::initTestCase() {
  // The child of a first start has no settings and starts as the program does.
  if (qEnvironmentVariableIsSet("VRL_FIRST_START")) return;
  wbtest::initWorkbenchTests(dir_);
  bases_ = dir_.filePath(QStringLiteral("bases"));
  QVERIFY(QDir().mkpath(bases_));
  const QByteArray text = wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/arbre/Arbre.vl"));
  // The three bases hold the same text, so only the file name tells a test which one was opened.
  for (const char* name : {"a.vl", "b.vl", "base.vl"}) QVERIFY(wbtest::writeFile(bases_ + u'/' + name, text));
}

// An option that takes a value swallows the argument after it, whatever that looks like, while an
// unknown option such as -x swallows nothing. The first argument left over is the file.
void StartupTest::fileArgument_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("file");
  QTest::newRow("nothing") << QStringList{"VarlanIDE"} << "";
  QTest::newRow("a file") << QStringList{"VarlanIDE", "base.vl"} << "base.vl";
  QTest::newRow("-lang en base.vl") << QStringList{"VarlanIDE", "-lang", "en", "base.vl"} << "base.vl";
  // Here base.vl is taken as the language, so no file remains.
  QTest::newRow("-lang base.vl") << QStringList{"VarlanIDE", "-lang", "base.vl"} << "";
  QTest::newRow("-x base.vl") << QStringList{"VarlanIDE", "-x", "base.vl"} << "base.vl";
  QTest::newRow("a.vl b.vl") << QStringList{"VarlanIDE", "a.vl", "b.vl"} << "a.vl";
  QTest::newRow("valued options") << QStringList{"VarlanIDE", "-tr", "t.xml", "-ce", "c", "-wd", "d", "kb.vl"}
                                  << "kb.vl";
  // Written in capitals the option is not recognised, so kb.vl is not taken as its value.
  QTest::newRow("options are case-sensitive") << QStringList{"VarlanIDE", "-LANG", "kb.vl"} << "kb.vl";
  QTest::newRow("value at the end") << QStringList{"VarlanIDE", "base.vl", "-wd"} << "base.vl";
  QTest::newRow("option without value") << QStringList{"VarlanIDE", "-wd"} << "";
  // The first argument is the program's own path and is skipped even when it ends in .vl.
  QTest::newRow("the program is no file") << QStringList{"base.vl"} << "";
}

void StartupTest::fileArgument() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, file);
  QCOMPARE(kbFileArgument(arguments), file);
}

void StartupTest::startedThroughALink() {
  // A launcher: a link in another folder to this program, which runs the child case.
  QTemporaryDir launcher;
  // The link keeps the program's file name, so only the folder differs from a direct start.
  const QString link = launcher.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The folder is what the child needs to find base.vl, and its presence is what keeps the child
  // from skipping.
  environment.insert(QStringLiteral("VRL_STARTED_THROUGH_LINK"), bases_);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(link, {QStringLiteral("startedThroughALinkChild")});
  QVERIFY(child.waitForFinished(120000));
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
}

void StartupTest::startedThroughALinkChild() {
  const QString bases = qEnvironmentVariable("VRL_STARTED_THROUGH_LINK");
  if (bases.isEmpty()) QSKIP("run by startedThroughALink");
  // Nothing of the test's own set-up counts: the program finds its folder, dictionary and
  // processor by itself, though its name is the link's.
  setProgramDirectory(QString());
  vrlKeywordTable().clear();
  // The first argument is the path as started, that of the link. On Linux applicationFilePath()
  // gives the link's target, which would leave the link untested.
  const std::unique_ptr<CMainWindow> window =
      startWorkbench({QCoreApplication::arguments().first(), bases + QStringLiteral("/base.vl")});
  // The folder is expected with its links resolved, hence the canonical path, and with a closing
  // slash.
  QCOMPARE(programDirectory(), QFileInfo(QStringLiteral(VRL_BIN_DIR)).canonicalFilePath() + u'/');
  // The table was emptied above, so entries in it now can only come from this start.
  QVERIFY(!vrlKeywordTable().frenchToEnglish.empty());
  QVERIFY(window->document().knowledgeBase()->classes.count("Noeud"));
  QVERIFY(window->runs().runVerification(false) >= 0);
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void StartupTest::fileSizeLimit() {
  // A base larger than the limit on the size of the files the program writes (ulimit -f),
  // which it reads whole; the limit set for the child alone.
  QTemporaryDir folder;
  QByteArray text = wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/arbre/Arbre.vl"));
  // 4000 lines of 80 bytes make 320000 bytes, above the limit of 262144. They sit inside a Varlan
  // comment, so the types of the base stay those of the sample.
  text += "(*\n" + (QByteArray(79, 'x') + '\n').repeated(4000) + "*)\n";
  QVERIFY(wbtest::writeFile(folder.filePath(QStringLiteral("big.vl")), text));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VRL_FILE_SIZE_LIMIT"), folder.path());
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  // Qt calls this in the child between fork and exec. The limit therefore holds for the program
  // started there and leaves this process, which still writes files, as it was.
  child.setChildProcessModifier([] {
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("fileSizeLimitChild")});
  QVERIFY(child.waitForFinished(120000));
  // By default a write past the limit ends the process with SIGXFSZ. The error EFBIG, which the
  // child looks for, comes back only when that signal does not kill it.
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  // The child tried to save over this file and failed, so its bytes must be the ones written
  // above.
  QCOMPARE(wbtest::fileBytes(folder.filePath(QStringLiteral("big.vl"))), text);
}

void StartupTest::fileSizeLimitChild() {
  const QString folder = qEnvironmentVariable("VRL_FILE_SIZE_LIMIT");
  if (folder.isEmpty()) QSKIP("run by fileSizeLimit");
  const QString path = folder + QStringLiteral("/big.vl");
  // With a smaller base the save below would succeed and the test would prove nothing.
  QVERIFY(QFileInfo(path).size() > qint64(kFileSizeLimit));
  const std::unique_ptr<CMainWindow> window = startWorkbench({QCoreApplication::applicationFilePath(), path});
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(window->document().knowledgeBase()->classes.count("Noeud"));
  // Saves past the limit say why and keep the old file.
  const QString tooLarge = systemErrorText(EFBIG);
  window->kbTextEditor()->textCursor().insertText(QStringLiteral("(* edited *)\n"));
  window->form()->mdiArea->setActiveSubWindow(wbtest::windowOf(window->form(), window->kbTextEditor()));
  window->kbCommands().on_actionSave_triggered();
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY2(wbtest::user().messages[0].text.contains(tooLarge), qPrintable(wbtest::user().messages[0].text));
  // A failed save leaves the edit marked as unsaved.
  QVERIFY(window->document().isModified());
  // The messages are emptied so that the count of one below belongs to the save of the facts
  // alone.
  wbtest::user().reset();
  QVERIFY(window->fbCommands().on_actionNewFB_triggered());
  // One character more than the limit, 262145 in all, is enough to go past it at one byte or more
  // per character.
  window->fbCommands().current()->setPlainText(QString(kFileSizeLimit + 1, u'x'));
  QVERIFY(!window->fbCommands().saveFB(folder + QStringLiteral("/faits.vl"), true));
  QCOMPARE(wbtest::user().messages.size(), size_t(1));
  QVERIFY2(wbtest::user().messages[0].text.contains(tooLarge), qPrintable(wbtest::user().messages[0].text));
  // No file stood there before, and the failed save must not leave a truncated one.
  QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/faits.vl")));
  window->fbCommands().current()->document()->setModified(false);
  window->document().text()->setModified(false);
}

void StartupTest::firstStartSpeaksTheDesktopsLanguage_data() {
  QTest::addColumn<QStringList>("variables");  // LC_ALL, LC_MESSAGES, LANG; empty: unset
  QTest::addColumn<QString>("menu");
  QTest::newRow("LANG French") << QStringList{"", "", "fr_FR.UTF-8"} << "Fichier";
  QTest::newRow("LANG English") << QStringList{"", "", "en_GB.UTF-8"} << "File";
  QTest::newRow("LC_MESSAGES before LANG") << QStringList{"", "fr_CA.UTF-8", "en_US.UTF-8"} << "Fichier";
  // LC_ALL wins even when both other variables ask for French, and a language that is not French
  // gives the English menu.
  QTest::newRow("LC_ALL first") << QStringList{"C.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8"} << "File";
  QTest::newRow("nothing set") << QStringList{"", "", ""} << "File";
}

void StartupTest::firstStartSpeaksTheDesktopsLanguage() {
  QFETCH(QStringList, variables);
  QFETCH(QString, menu);
  QTemporaryDir settings;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The order matches that of the strings in the column "variables", as the loop pairs them by
  // index.
  const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    // Removed first, so that a value inherited from the desktop running the tests does not decide
    // the outcome of a row that leaves it unset.
    environment.remove(QLatin1String(names[i]));
    if (!variables[i].isEmpty()) environment.insert(QLatin1String(names[i]), variables[i]);
  }
  // Both configuration folders lie in a new temporary folder and do not exist yet, so the child
  // finds no settings.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), settings.filePath(QStringLiteral("etc")));
  // The variable does two things: it makes initTestCase leave out its set-up in the child, and it
  // carries the menu title the child expects.
  environment.insert(QStringLiteral("VRL_FIRST_START"), menu);
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("firstStartChild")});
  QVERIFY(child.waitForFinished(120000));
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
}

void StartupTest::firstStartChild() {
  const QString menu = qEnvironmentVariable("VRL_FIRST_START");
  if (menu.isEmpty()) QSKIP("run by firstStartSpeaksTheDesktopsLanguage");
  const std::unique_ptr<CMainWindow> window = startWorkbench({QCoreApplication::applicationFilePath()});
  QCOMPARE(window->form()->menuFichier->title(), menu);
  // The option chosen then wins over the desktop's language, from the next start on.
  const QString other = menu == QLatin1String("File") ? QStringLiteral("fr") : QStringLiteral("en");
  setInterfaceLanguage(other, window.get());
  QVERIFY(saveConfiguration());
  // A second store reads the same two folders from disk, which shows what was saved and not what
  // is still in memory.
  CConfigurationStore next(qEnvironmentVariable("XDG_CONFIG_HOME"), {qEnvironmentVariable("XDG_CONFIG_DIRS")});
  next.load();
  QCOMPARE(next.current().language, other);
}

void StartupTest::startOpensTheNamedBase_data() {
  // The expected value is the file name without its extension; empty means that no base is opened.
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("opened");
  QTest::newRow("-lang en base.vl") << QStringList{"-lang", "en", "base.vl"} << "base";
  QTest::newRow("-lang base.vl") << QStringList{"-lang", "base.vl"} << "";
  QTest::newRow("-x base.vl") << QStringList{"-x", "base.vl"} << "base";
  QTest::newRow("a.vl b.vl") << QStringList{"a.vl", "b.vl"} << "a";
  QTest::newRow("nothing") << QStringList{} << "";
}

void StartupTest::startOpensTheNamedBase() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, opened);
  // The rows hold bare names because the folder is known only at run time. Options and their
  // values are left as they are.
  for (QString& argument : arguments)
    if (argument.endsWith(QLatin1String(".vl"))) argument = bases_ + u'/' + argument;
  const std::unique_ptr<CMainWindow> window =
      startWorkbench(QStringList{QStringLiteral(VRL_BIN_DIR "/VarlanIDE")} + arguments);
  QCOMPARE(programDirectory(), QStringLiteral(VRL_BIN_DIR "/"));
  QVERIFY(window->isVisible());
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(fromLatin1(window->document().knowledgeBase()->texts[CVrlKB::TEXT_FILE_NAME]), opened);
  // An open base has two sub-windows, its text and its XML description.
  QCOMPARE(window->form()->mdiArea->subWindowList().size(), opened.isEmpty() ? 0 : 2);
  if (!opened.isEmpty()) QVERIFY(window->document().knowledgeBase()->classes.count("Noeud"));
}

void StartupTest::programStartsOnTheSample() {
  // The program itself, on the sample: it starts, reads it and stays up until stopped.
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the program open its window without a display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A folder of the test's own, so that the user's settings are neither read nor changed.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("program")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir_.filePath(QStringLiteral("program")));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VRL_BIN_DIR "/VarlanIDE"),
                {QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl")});
  QVERIFY(program.waitForStarted());
  // The wait returns false when its three seconds run out. A program that crashed or quit early
  // would make it return true.
  QVERIFY(!program.waitForFinished(3000));
  QCOMPARE(program.state(), QProcess::Running);
  program.kill();
  // The process is waited for, so that it has ended before the QProcess is destroyed.
  QVERIFY(program.waitForFinished());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
