// The workbench's first start on a 1024x700 screen (a virtual X display of that size), with no
// settings saved yet: the window opens on the sample knowledge base, not maximised, inside the
// screen, and every dock panel (those behind a tab brought forward) lies whole on the screen.
// A picture of the screen stays in the build folder ("VarlanIDE-first-1024x700.png").
#include <QDockWidget>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "varlanide/mainwindow.h"
#include "varlanide/startup.h"

class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void docksOnScreenWithoutMaximising();
};

void FirstStartTest::docksOnScreenWithoutMaximising() {
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path() + QStringLiteral("/home")));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settings.path() + QStringLiteral("/etc")));
  QScreen* screen = QGuiApplication::primaryScreen();
  QVERIFY(screen);
  QCOMPARE(screen->geometry().size(), QSize(1024, 700));
  const QRect area = screen->availableGeometry();

  const std::unique_ptr<CMainWindow> window = startWorkbench(
      {QStringLiteral(VRL_BIN_DIR "/VarlanIDE"), QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl")});
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QTest::qWait(300);
  QVERIFY(!window->isMaximized());
  const QRect frame = window->frameGeometry();
  QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("window at %1,%2 %3x%4")
                                                .arg(frame.x())
                                                .arg(frame.y())
                                                .arg(frame.width())
                                                .arg(frame.height())));

  int docks = 0;
  for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
    if (!window->tabifiedDockWidgets(dock).isEmpty()) {
      dock->raise();
      QTest::qWait(200);
    }
    QVERIFY2(dock->isVisible(), qPrintable(dock->objectName()));
    const QRect shown(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    QVERIFY2(area.contains(shown), qPrintable(dock->objectName() + QStringLiteral(" at %1,%2 %3x%4")
                                                                   .arg(shown.x())
                                                                   .arg(shown.y())
                                                                   .arg(shown.width())
                                                                   .arg(shown.height())));
    ++docks;
  }
  QVERIFY(docks >= 10);
  const QPixmap shot = screen->grabWindow(0);
  QVERIFY(!shot.isNull());
  QVERIFY(shot.save(QStringLiteral(VRL_BUILD_DIR "/VarlanIDE-first-1024x700.png")));
}

QTEST_MAIN(FirstStartTest)
#include "firststart_test.moc"
