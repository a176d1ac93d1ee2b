// The main window on a 1024x700 screen (a virtual X display of that size): its minimum size
// fits the screen and, with the window filling it, every widget of every dock panel (those
// behind a tab brought forward) lies inside the screen and gets at least the room its text
// needs, in French and in English.
// A picture of each screen stays in the build folder ("VarlanIDE-1024x700-fr.png", "-en").
#include <QAbstractButton>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>

#include "workbenchtest.h"

namespace {

/// Widgets that show a text and need their whole minimum size for it.
bool needsItsMinimum(const QWidget* widget) {
  if (qobject_cast<const QComboBox*>(widget->parentWidget())) return false;  // the box's own edit field
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QLineEdit*>(widget);
}

/// A widget for the messages: its class and name.
QString described(const QWidget* widget) {
  return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

}  // namespace

class SmallScreenTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() { newWindow(); }
  void cleanup() {
    dropWindow();
    setInterfaceLanguage(QStringLiteral("fr"), nullptr);
  }

  void docksFitTheScreen_data();
  void docksFitTheScreen();
};

void SmallScreenTest::docksFitTheScreen_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("French") << "fr";
  QTest::newRow("English") << "en";
}

void SmallScreenTest::docksFitTheScreen() {
  QFETCH(QString, language);
  QScreen* screen = QGuiApplication::primaryScreen();
  QVERIFY(screen);
  const QRect area = screen->geometry();
  QCOMPARE(area.size(), QSize(1024, 700));
  wbtest::useInterfaceLanguage(language, window_.get());
  const QString path = folder_->filePath(QStringLiteral("centrale.vl"));
  QVERIFY(QFile::copy(QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl"), path));
  QVERIFY(window_->kbCommands().openKB(path));

  // Maximised: without a window manager the window is given the screen itself.
  window_->showMaximized();
  window_->setGeometry(screen->availableGeometry());
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QTest::qWait(200);
  const QSize minimum = window_->minimumSizeHint().expandedTo(window_->minimumSize());
  QVERIFY2(minimum.width() <= area.width() && minimum.height() <= area.height(),
           qPrintable(QStringLiteral("minimum size %1x%2").arg(minimum.width()).arg(minimum.height())));
  QVERIFY2(area.contains(window_->frameGeometry()),
           qPrintable(QStringLiteral("window %1x%2").arg(window_->width()).arg(window_->height())));

  int checked = 0;
  for (QDockWidget* dock : window_->findChildren<QDockWidget*>()) {
    // A panel behind another one's tab is brought forward.
    if (!window_->tabifiedDockWidgets(dock).isEmpty()) {
      dock->raise();
      QTest::qWait(300);
    }
    QVERIFY2(dock->isVisible(), qPrintable(dock->objectName()));
    for (QWidget* widget : dock->widget()->findChildren<QWidget*>()) {
      if (!widget->isVisible() || qobject_cast<QTabBar*>(widget)) continue;
      const QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
      QVERIFY2(area.contains(shown), qPrintable(dock->objectName() + QStringLiteral(": ") + described(widget) +
                                                 QStringLiteral(" at %1,%2 %3x%4")
                                                     .arg(shown.x())
                                                     .arg(shown.y())
                                                     .arg(shown.width())
                                                     .arg(shown.height())));
      if (needsItsMinimum(widget)) {
        const QSize needed = widget->minimumSizeHint();
        QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                 qPrintable(dock->objectName() + QStringLiteral(": ") + described(widget) +
                            QStringLiteral(" %1x%2 for %3x%4")
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(needed.width())
                                .arg(needed.height())));
      }
      ++checked;
    }
  }
  QVERIFY(checked > 100);
  const QPixmap shot = screen->grabWindow(0);
  QVERIFY(!shot.isNull());
  QVERIFY(shot.save(QStringLiteral(VRL_BUILD_DIR "/VarlanIDE-1024x700-") + language + QStringLiteral(".png")));
}

QTEST_MAIN(SmallScreenTest)
#include "smallscreen_test.moc"
