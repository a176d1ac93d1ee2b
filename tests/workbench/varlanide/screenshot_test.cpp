// The workbench program on the sample knowledge base under a virtual X display: the test
// takes a picture of the screen once the window is drawn, keeps it in the build folder
// ("VarlanIDE-centrale.png") and checks that it is not blank. The program runs as started, in
// the environment it was given (which the programs it starts inherit); where the system gives
// huge pages on request, its heap asks for them.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// The number of distinct colours of a picture, counted on a grid.
int colourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void mainWindowWithTheSample();
};

void ScreenshotTest::mainWindowWithTheSample() {
  QTemporaryDir config;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.path());
  environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.arena_max=4"));
  program.setProcessEnvironment(environment);
  // Started as a launcher may start it, its standard input closed.
  program.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" <&-"),
                                            QStringLiteral(VRL_BIN_DIR "/VarlanIDE"),
                                            QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl")});
  QVERIFY(program.waitForStarted());

  // The window is drawn when the screen stops changing and shows many colours.
  QScreen* screen = QGuiApplication::primaryScreen();
  QVERIFY(screen);
  QImage shot, previous;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60000) {
    QTest::qWait(500);
    QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
    shot = screen->grabWindow(0).toImage();
    if (colourCount(shot) > 32 && shot == previous) break;
    previous = shot;
  }
  const QString path = QStringLiteral(VRL_BUILD_DIR "/VarlanIDE-centrale.png");
  QVERIFY(shot.save(path));
  const auto procFile = [&program](const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(program.processId()).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QCOMPARE(procFile("comm").trimmed(), QByteArray("VarlanIDE"));
  QStringList given = environment.toStringList(), seen;
  for (const QByteArray& variable : procFile("environ").split('\0'))
    if (!variable.isEmpty()) seen << QString::fromLocal8Bit(variable);
  given.sort();
  seen.sort();
  QCOMPARE(seen, given);
#ifdef VRL_JEMALLOC_HEAP
  QFile pages(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
  if (pages.open(QIODevice::ReadOnly) && pages.readLine().contains("[madvise]"))
    QVERIFY(procFile("smaps").contains(" hg"));
#endif
  program.kill();
  program.waitForFinished();

  const QImage saved(path);
  QCOMPARE(saved.size(), shot.size());
  QVERIFY2(colourCount(saved) > 32, qPrintable(QString::number(colourCount(saved))));
  // The main window fills most of the screen's top left: not one flat colour.
  const QImage corner = saved.copy(0, 0, std::min(saved.width(), 1000), std::min(saved.height(), 700));
  QVERIFY(colourCount(corner) > 32);
}

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
