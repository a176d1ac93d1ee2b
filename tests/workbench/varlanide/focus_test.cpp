// Tests of where the keys and clicks of a user go, under a window manager (withwm.sh) on a
// virtual X display, the input sent through the X server as a keyboard and a mouse would
// (xdotool): during a synchronisation with its progress window, on the menu bar after an
// edit of a large text, into the dialogs the user opens. Run under openbox as installed (a new
// window gets the focus) and, for the dialogs, under focusonask.xml (only the windows the program
// activates).
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <functional>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/finddlg.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "workbenchtest.h"

namespace {

/// Runs xdotool with `arguments`; true when it did.
bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

/// A click of `button` (1 the first) at the point `at` of `widget`.
bool clickAt(const QWidget* widget, QPoint at, int button = 1) {
  const QPoint global = widget->mapToGlobal(at);
  return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                  QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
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

/// Clicks the entry `action` of the open menu `menu`, once it shows.
bool clickMenuEntry(QMenu* menu, QAction* action) {
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
  return clickAt(menu, menu->actionGeometry(action).center());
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
  void dialogsTakeTheKeys();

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
  CVarlanEditor* editor = window_->kbTextEditor();
  const QString text = editor->toPlainText();
  // A first search, then a second one after a click back in the text, the dialog left open.
  for (const QString& word : {QStringLiteral("etat"), QStringLiteral("vanne")}) {
    if (CPlainTextEdit::findDialog()) {
      // (Not where the pointer is: xdotool would wait for it to move.)
      QVERIFY(clickAt(editor->viewport(), QPoint(40, 25)));
      QTRY_VERIFY(editor->hasFocus());
    }
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
    // Shown with the selection (none) as the search.
    QTRY_VERIFY(CPlainTextEdit::findDialog() && CPlainTextEdit::findDialog()->isVisible());
    auto* field = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
    QVERIFY(field);
    QTRY_COMPARE(field->text(), QString());
    // What the user types next is the search, however long the window manager took.
    waitHoldingInput(500);
    QVERIFY(xdotool({QStringLiteral("type"), word}));
    QTRY_COMPARE(field->text(), word);
    QCOMPARE(editor->toPlainText(), text);
  }
  CPlainTextEdit::findDialog()->close();
}

void FocusTest::dialogsTakeTheKeys() {
  openLargeCircuit(0);
  CVarlanEditor* editor = window_->kbTextEditor();
  // Each way opens a modal dialog through the menus, as the user does.
  struct SWay {
    const char* dialog;           ///< The class of the dialog it opens.
    std::function<bool()> open;  ///< Opens it; false when the way could not be taken.
  };
  const SWay ways[] = {
      {"COptionsDlg", [this] {
         return clickAt(ui_->menubar, ui_->menubar->actionGeometry(ui_->menuEdit->menuAction()).center()) &&
                clickMenuEntry(ui_->menuEdit, ui_->actionOptions);
       }},
      {"CVariableDlg", [editor] {
         // The editor's menu on the declaration of the attribute etat, then Varlan (its first
         // entry) > Modify the element (the first of Varlan), from the keyboard.
         QTextCursor cursor = editor->document()->find(QStringLiteral("ATTRIBUT etat"));
         if (cursor.isNull()) return false;
         cursor.setPosition(cursor.selectionStart() + 2);
         return clickAt(editor->viewport(), editor->cursorRect(cursor).center(), 3) &&
                xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
       }},
  };
  for (const SWay& way : ways) {
    // The dialog runs its own loop: the user's part is played from within it. However long the
    // window manager took, the keys go to the dialog: Escape closes it. (Closed here when the
    // key was lost, so that the test goes on.)
    QByteArray shown;
    bool closedByKey = false;
    QTimer during;
    connect(&during, &QTimer::timeout, this, [&] {
      QPointer<QWidget> dialog = QApplication::activeModalWidget();
      if (!shown.isEmpty() || !dialog) return;
      shown = dialog->metaObject()->className();
      waitHoldingInput(500);
      QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
      closedByKey = QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000);
      if (dialog) dialog->close();
    });
    during.start(10);
    QVERIFY2(way.open(), way.dialog);
    QVERIFY2(QTest::qWaitFor([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 10000), way.dialog);
    QCOMPARE(shown, QByteArray(way.dialog));
    QVERIFY2(closedByKey, way.dialog);
  }
  QVERIFY(!window_->document().isModified());
}

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
