// Tests of where the keys and clicks of a user go, under a window manager (withwm.sh) on a
// virtual X display, the input sent through the X server as a keyboard and a mouse would
// (xdotool): during a synchronisation with its progress window, on the menu bar after an
// edit of a large text, into the find dialog.
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "workbenchtest.h"

namespace {

/// Runs xdotool with `arguments`; true when it did.
bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

/// A click of the first button at the point `at` of `widget`.
bool clickAt(const QWidget* widget, QPoint at) {
  const QPoint global = widget->mapToGlobal(at);
  return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                  QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

/// Lets the window and the window manager speak for `ms` milliseconds, user input held back.
void waitHoldingInput(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}

/// A progress window on screen, or null.
QProgressDialog* shownProgress() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible()) return progress;
  return nullptr;
}

}  // namespace

class FocusTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  void cleanup() { dropWindow(); }

  void keyDuringASynchronisationRunsAfterIt();
  void menuBarAfterAnEditOfALargeText();
  void findDialogTakesTheKeys();

 private:
  /// Opens the water circuit followed by a comment of `size` bytes, and gives the text
  /// editor the keyboard through a click.
  void openLargeCircuit(qsizetype size);
  QString base_;  ///< The knowledge base's path, without extension.
};

void FocusTest::init() {
  newWindow();
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FocusTest::openLargeCircuit(qsizetype size) {
  base_ = folder_->filePath(QStringLiteral("Circuit"));
  QByteArray text = wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/circuit/Circuit.vl"));
  const QByteArray line = QByteArray(99, 'x') + '\n';
  text += "(*\n" + line.repeated(size / line.size()) + "*)\n";
  QVERIFY(wbtest::writeFile(base_ + ".vl", text));
  QVERIFY(window_->kbCommands().openKB(base_ + ".vl"));
  CVarlanEditor* editor = window_->kbTextEditor();
  QVERIFY(clickAt(editor->viewport(), QPoint(20, 5)));
  QTRY_VERIFY(editor->hasFocus());
}

void FocusTest::keyDuringASynchronisationRunsAfterIt() {
  openLargeCircuit(CLongWork::kLongWorkSize + 1000);
  QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
  QTRY_VERIFY(window_->document().isModified());
  // Leaving the editor synchronises, the progress showing; the user saves meanwhile, once
  // the window manager has had the time to give the progress window the focus.
  bool pressed = false;
  QTimer during;
  connect(&during, &QTimer::timeout, this, [&] {
    if (pressed || !shownProgress()) return;
    pressed = true;
    waitHoldingInput(500);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  });
  during.start(10);
  QVERIFY(clickAt(ui_->classesTreeView->viewport(), QPoint(10, 10)));
  QTRY_VERIFY_WITH_TIMEOUT(pressed, 20000);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->document().isModified(), 10000);
  QVERIFY(wbtest::fileBytes(base_ + ".vl").split('\n').first().contains("ab"));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void FocusTest::menuBarAfterAnEditOfALargeText() {
  openLargeCircuit(CLongWork::kLongWorkSize + 1000);
  QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
  QTRY_VERIFY(window_->document().isModified());
  // One click on the menu's title opens it.
  QVERIFY(clickAt(ui_->menubar, ui_->menubar->actionGeometry(ui_->menuFichier->menuAction()).center()));
  QTRY_VERIFY_WITH_TIMEOUT(ui_->menuFichier->isVisible(), 10000);
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  QTRY_VERIFY(!ui_->menuFichier->isVisible());
}

void FocusTest::findDialogTakesTheKeys() {
  openLargeCircuit(64 * 1024);
  const QString text = window_->kbTextEditor()->toPlainText();
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
  QTRY_VERIFY(CPlainTextEdit::findDialog() && CPlainTextEdit::findDialog()->isVisible());
  // What the user types next is the search, however long the window manager took.
  waitHoldingInput(500);
  QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("etat")}));
  auto* field = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
  QVERIFY(field);
  QTRY_COMPARE(field->text(), QStringLiteral("etat"));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), text);
  CPlainTextEdit::findDialog()->close();
}

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
