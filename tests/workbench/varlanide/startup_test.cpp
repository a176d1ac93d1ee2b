// Tests of the start of the workbench: the command line, the program folder, the window
// the start-up opens, and the program itself started on a sample knowledge base.
#include <QMdiArea>
#include <QProcess>
#include <memory>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/sysutils.h"
#include "varlanide/startup.h"
#include "workbenchtest.h"

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() {
    wbtest::user().reset();
    wbtest::resetLanguages();
  }

  void fileArgument_data();
  void fileArgument();
  void startedThroughALink();
  void startedThroughALinkChild();
  void startOpensTheNamedBase_data();
  void startOpensTheNamedBase();
  void programStartsOnTheSample();

 private:
  QTemporaryDir dir_;
  QString bases_;  ///< Folder of the knowledge bases a.vl, b.vl and base.vl.
};

void StartupTest::initTestCase() {
  wbtest::initWorkbenchTests(dir_);
  bases_ = dir_.filePath(QStringLiteral("bases"));
  QVERIFY(QDir().mkpath(bases_));
  const QByteArray text = wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/arbre/Arbre.vl"));
  for (const char* name : {"a.vl", "b.vl", "base.vl"}) QVERIFY(wbtest::writeFile(bases_ + u'/' + name, text));
}

void StartupTest::fileArgument_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("file");
  QTest::newRow("nothing") << QStringList{"VarlanIDE"} << "";
  QTest::newRow("a file") << QStringList{"VarlanIDE", "base.vl"} << "base.vl";
  QTest::newRow("-lang en base.vl") << QStringList{"VarlanIDE", "-lang", "en", "base.vl"} << "base.vl";
  QTest::newRow("-lang base.vl") << QStringList{"VarlanIDE", "-lang", "base.vl"} << "";
  QTest::newRow("-x base.vl") << QStringList{"VarlanIDE", "-x", "base.vl"} << "base.vl";
  QTest::newRow("a.vl b.vl") << QStringList{"VarlanIDE", "a.vl", "b.vl"} << "a.vl";
  QTest::newRow("valued options") << QStringList{"VarlanIDE", "-tr", "t.xml", "-ce", "c", "-wd", "d", "kb.vl"}
                                  << "kb.vl";
  QTest::newRow("options are case-sensitive") << QStringList{"VarlanIDE", "-LANG", "kb.vl"} << "kb.vl";
  QTest::newRow("value at the end") << QStringList{"VarlanIDE", "base.vl", "-wd"} << "base.vl";
  QTest::newRow("option without value") << QStringList{"VarlanIDE", "-wd"} << "";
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
  const QString link = launcher.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("VRL_STARTED_THROUGH_LINK"), bases_);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(link, {QStringLiteral("startedThroughALinkChild")});
  QVERIFY(child.waitForFinished(120000));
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
  const std::unique_ptr<CMainWindow> window =
      startWorkbench({QCoreApplication::arguments().first(), bases + QStringLiteral("/base.vl")});
  QCOMPARE(programDirectory(), QFileInfo(QStringLiteral(VRL_BIN_DIR)).canonicalFilePath() + u'/');
  QVERIFY(!vrlKeywordTable().frenchToEnglish.empty());
  QVERIFY(window->document().knowledgeBase()->classes.count("Noeud"));
  QVERIFY(window->runs().runVerification(false) >= 0);
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void StartupTest::startOpensTheNamedBase_data() {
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
  for (QString& argument : arguments)
    if (argument.endsWith(QLatin1String(".vl"))) argument = bases_ + u'/' + argument;
  const std::unique_ptr<CMainWindow> window =
      startWorkbench(QStringList{QStringLiteral(VRL_BIN_DIR "/VarlanIDE")} + arguments);
  QCOMPARE(programDirectory(), QStringLiteral(VRL_BIN_DIR "/"));
  QVERIFY(window->isVisible());
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(fromLatin1(window->document().knowledgeBase()->texts[CVrlKB::TEXT_FILE_NAME]), opened);
  QCOMPARE(window->form()->mdiArea->subWindowList().size(), opened.isEmpty() ? 0 : 2);
  if (!opened.isEmpty()) QVERIFY(window->document().knowledgeBase()->classes.count("Noeud"));
}

void StartupTest::programStartsOnTheSample() {
  // The program itself, on the sample: it starts, reads it and stays up until stopped.
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("program")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir_.filePath(QStringLiteral("program")));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(VRL_BIN_DIR "/VarlanIDE"),
                {QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl")});
  QVERIFY(program.waitForStarted());
  QVERIFY(!program.waitForFinished(3000));
  QCOMPARE(program.state(), QProcess::Running);
  program.kill();
  QVERIFY(program.waitForFinished());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
