// Tests of the workbench ended by a signal while one of its boxes is open: no scratch folder
// and no program of a run stays, the recent list and the settings are kept; and of a start,
// which removes the scratch folders that ended workbenches left. The workbench is this program
// started again as a child (see main).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

#include "ui_mainwindow.h"
#include "varlanide/mainwindow.h"
#include "varlanide/startup.h"
#include "varlanide/windowservices.h"

namespace {

/// The first argument of the child: the workbench on a knowledge base (second argument), with
/// the processor of the folder given third (empty: the real one), Verify run once it is up.
const char* const kChild = "--workbench";

/// A stand-in processor that writes its process number, then sleeps: a run that lasts.
const char* const kSleepingProcessor = "#!/bin/sh\necho $$ > \"$STANDIN_PID\"\nexec sleep 60\n";

/// The child: the workbench as VarlanIDE starts it; it says on its output each dialog it shows.
int runChild(int argc, char** argv) {
  // As a desktop starts it, whatever ignores the signals here (a background job), or as nohup
  // does when the test asks.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
  if (qEnvironmentVariableIsSet("IGNORE_SIGHUP")) std::signal(SIGHUP, SIG_IGN);
  QApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  std::unique_ptr<CMainWindow> window = startWorkbench({arguments[0], arguments[2]});
  if (!arguments[3].isEmpty()) setProgramDirectory(arguments[3] + u'/');
  QTimer::singleShot(0, window.get(), [&window] { window->form()->actionVerify->trigger(); });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible() || !qobject_cast<QDialog*>(widget) || widget->property("said").toBool()) continue;
      widget->setProperty("said", true);
      std::printf("shown %s\n", widget->metaObject()->className());
      std::fflush(stdout);
    }
  });
  watch.start(20);
  return application.exec();
}

/// The scratch folders of process `process` in `folder`.
QStringList scratchFolders(const QString& folder, qint64 process) {
  return QDir(folder).entryList({QStringLiteral("VarlanIDE-%1-*").arg(process)}, QDir::Dirs | QDir::NoDotAndDotDot);
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  return !executable || QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

/// The number of a process that has ended.
qint64 endedProcess() {
  QProcess process;
  process.start(QStringLiteral("true"), {});
  process.waitForFinished();
  return process.processId() > 0 ? process.processId() : 999999;
}

}  // namespace

class TerminationTest : public QObject {
  Q_OBJECT

 private slots:
  void endedWithABoxOpen_data();
  void endedWithABoxOpen();
  void signalIgnoredAtStartStaysIgnored();
};

void TerminationTest::endedWithABoxOpen_data() {
  QTest::addColumn<bool>("runGoingOn");  // the box of a run that lasts, else Verify's result
  QTest::addColumn<int>("signal");
  QTest::addColumn<QString>("box");
  QTest::newRow("Verify's result, SIGTERM") << false << SIGTERM << "QMessageBox";
  QTest::newRow("a run going on, SIGTERM") << true << SIGTERM << "QProgressDialog";
  QTest::newRow("a run going on, SIGINT") << true << SIGINT << "QProgressDialog";
  QTest::newRow("a run going on, SIGHUP") << true << SIGHUP << "QProgressDialog";
}

void TerminationTest::endedWithABoxOpen() {
  QFETCH(bool, runGoingOn);
  QFETCH(int, signal);
  QFETCH(QString, box);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString temporary = dir.filePath(QStringLiteral("tmp")), standIn = dir.filePath(QStringLiteral("standin"));
  for (const QString& folder : {temporary, standIn, dir.filePath(QStringLiteral("home")), dir.filePath(QStringLiteral("etc"))})
    QVERIFY(QDir().mkpath(folder));
  const QString base = dir.filePath(QStringLiteral("base.vl")), processorPid = dir.filePath(QStringLiteral("processor.pid"));
  QVERIFY(writeFile(base, "TYPE Pompe ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n"));
  QVERIFY(writeFile(standIn + QStringLiteral("/vrlp"), kSleepingProcessor, true));
  // Left by a workbench that has ended, and by one that runs (this test).
  const QString stale = temporary + QStringLiteral("/VarlanIDE-%1-abcdef").arg(endedProcess());
  const QString live = temporary + QStringLiteral("/VarlanIDE-%1-abcdef").arg(QCoreApplication::applicationPid());
  for (const QString& folder : {stale, live}) QVERIFY(QDir().mkpath(folder) && writeFile(folder + "/BdC.vl", "x"));

  QProcess workbench;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("etc")));
  environment.insert(QStringLiteral("STANDIN_PID"), processorPid);
  workbench.setProcessEnvironment(environment);
  workbench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  workbench.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kChild), base, runGoingOn ? standIn : QString()});
  QVERIFY(workbench.waitForStarted());
  const qint64 process = workbench.processId();
  QByteArray said;
  QTRY_VERIFY_WITH_TIMEOUT((said += workbench.readAllStandardOutput()).contains("shown " + box.toLatin1()), 30000);

  // The start removed the folder of the ended workbench only.
  QVERIFY(!QFileInfo::exists(stale));
  QVERIFY(QFileInfo::exists(live + "/BdC.vl"));
  // The recent list is written already.
  const QString settings = dir.filePath(QStringLiteral("home/CorvaneTools/VarlanIDEConfig.xml"));
  QFile file(settings);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains(QFile::encodeName(dir.filePath(QStringLiteral("base")))));
  file.close();
  qint64 processor = 0;
  if (runGoingOn) {
    QCOMPARE(scratchFolders(temporary, process).size(), 1);
    QVERIFY(QFileInfo::exists(temporary + u'/' + scratchFolders(temporary, process)[0] + "/BdC.vl"));
    QFile pid(processorPid);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    processor = pid.readAll().trimmed().toLongLong();
    QVERIFY(processor > 0);
  }

  QCOMPARE(::kill(pid_t(process), signal), 0);
  QVERIFY(workbench.waitForFinished(20000));
  QCOMPARE(workbench.exitStatus(), QProcess::CrashExit);
  QCOMPARE(workbench.exitCode(), signal);
  QCOMPARE(scratchFolders(temporary, process), QStringList());
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  QVERIFY2(kept.contains("KB_FILE") && kept.contains(QFile::encodeName(dir.filePath(QStringLiteral("base")))),
           kept.constData());
  // The processor of the run was stopped with the workbench.
  if (processor > 0) QVERIFY(::kill(pid_t(processor), 0) != 0);
}

// Started under nohup, the workbench keeps SIGHUP ignored; SIGTERM still ends it.
void TerminationTest::signalIgnoredAtStartStaysIgnored() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString temporary = dir.filePath(QStringLiteral("tmp")), base = dir.filePath(QStringLiteral("base.vl"));
  QVERIFY(QDir().mkpath(temporary) && QDir().mkpath(dir.filePath(QStringLiteral("home"))));
  QVERIFY(writeFile(base, "TYPE Pompe ;\n"));
  QProcess workbench;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("IGNORE_SIGHUP"), QStringLiteral("1"));
  workbench.setProcessEnvironment(environment);
  workbench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  workbench.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChild), base, QString()});
  QVERIFY(workbench.waitForStarted());
  QByteArray said;
  QTRY_VERIFY_WITH_TIMEOUT((said += workbench.readAllStandardOutput()).contains("shown QMessageBox"), 30000);
  QCOMPARE(::kill(pid_t(workbench.processId()), SIGHUP), 0);
  QVERIFY(!workbench.waitForFinished(1000));
  QCOMPARE(::kill(pid_t(workbench.processId()), SIGTERM), 0);
  QVERIFY(workbench.waitForFinished(20000));
  QCOMPARE(workbench.exitCode(), SIGTERM);
}

int main(int argc, char** argv) {
  if (argc > 3 && std::strcmp(argv[1], kChild) == 0) return runChild(argc, argv);
  QApplication application(argc, argv);
  TerminationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "termination_test.moc"
