// Tests of where the keys and clicks of a user go, under a window manager (withwm.sh) on a
// virtual X display, the input sent through the X server as a keyboard and a mouse would
// (xdotool): during a synchronisation with its progress window, on the menu bar after an
// edit of a large text, into the dialogs the user opens, into the file dialogs, to the fact base
// the user works in. Run under openbox as installed (a new window gets the focus) and, for the
// dialogs, under focusonask.xml (only the windows the program activates). And during each kind
// of long step, the keys typed into the window that has the keyboard reach it.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "utils/progress.h"
#include "varlanide/processorrun.h"

#include "kb/precompiler.h"
#include "kb/vrlkb.h"
#include "translatelib/translatedlg.h"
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

/// Lets the window and the window manager speak for `ms` milliseconds, or until `until` holds,
/// user input held back.
void waitHoldingInput(int ms, const std::function<bool()>& until = {}) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !(until && until())) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}

/// Clicks the entry `action` of the open menu `menu`, once it shows.
bool clickMenuEntry(QMenu* menu, QAction* action) {
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
  return clickAt(menu, menu->actionGeometry(action).center());
}

/// Clicks the entry `action` of the menu bar's menu `menu`, as the user does.
bool chooseFromMenuBar(QMenuBar* bar, QMenu* menu, QAction* action) {
  return clickAt(bar, bar->actionGeometry(menu->menuAction()).center()) && clickMenuEntry(menu, action);
}

/// Plays the user's part in the modal windows the program opens in its own loops: types the
/// next of `files` into each file dialog and presses Return, and notes the text of each
/// message box before closing it.
class CModalUser : public QObject {
 public:
  explicit CModalUser(QStringList files) : files(std::move(files)) {
    connect(&timer, &QTimer::timeout, this, &CModalUser::answer);
    timer.start(20);
  }

  QStringList files;     ///< What to type into the next file dialogs.
  QStringList messages;  ///< The message boxes shown.
  QStringList failures;  ///< What could not be done.

 private:
  void answer() {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (busy || !modal) return;
    if (modal == answered) {
      // A dialog that did not take its answer is closed, so that the test goes on.
      if (sinceAnswer.elapsed() < 5000) return;
      failures << QStringLiteral("answer refused");
      modal->close();
      return;
    }
    busy = true;
    if (auto* box = qobject_cast<QMessageBox*>(modal.data())) {
      // A question the file dialog asks is refused: the dialog takes the next name.
      messages << box->text();
      box->reject();
      answered = nullptr;
    } else if (qobject_cast<QFileDialog*>(modal.data()) && !files.isEmpty()) {
      // Once the window manager has given the dialog the keyboard. The keys are for the
      // dialog's loop, which may open a message box: this one waits for nothing after them.
      if (!QTest::qWaitFor([&] { return !modal || modal->isActiveWindow(); }, 5000)) failures << QStringLiteral("not active");
      waitHoldingInput(300);
      const QString file = files.takeFirst();
      if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}) || !xdotool({QStringLiteral("type"), file}) ||
          !xdotool({QStringLiteral("key"), QStringLiteral("Return")}))
        failures << file;
      answered = modal;
      sinceAnswer.start();
    } else {
      failures << QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
    busy = false;
  }

  QTimer timer;
  bool busy = false;           ///< Inside a dialog's answer.
  QPointer<QWidget> answered;  ///< The file dialog last answered, until it goes.
  QElapsedTimer sinceAnswer;   ///< Since that answer.
};

/// A progress window on screen, or null.
QProgressDialog* shownProgress() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible()) return progress;
  return nullptr;
}

/// The long steps of the workbench.
enum EStep { kOpen, kOpenFacts, kSave, kSynchronise, kVerify, kInstantiate, kInherit, kPrecompile, kTranslate };
/// Where the user types during a step: the base's text, the find dialog, a fact base, an
/// element dialog opened before the step.
enum ETarget { kEditor, kFind, kFacts, kDialog };
/// How: the keyboard given to the window before the step, or by a click into it during the
/// step; or the window closing before the step ends (the keys are dropped, the user told).
enum EWay { kBefore, kClicked, kClosed };

/// The stand-in processor: while a file "hold" is in KEYS_STANDIN, it says it started and waits
/// for a file "go" (30 s at most); then it writes the instantiated fact base or the inherited
/// base asked of it.
const char* const kWaitingProcessor = R"(#!/bin/sh
if [ -e "$KEYS_STANDIN/hold" ]; then
  : > "$KEYS_STANDIN/started"
  for _ in $(seq 3000); do [ -e "$KEYS_STANDIN/go" ] && break; sleep 0.01; done
fi
case " $* " in
  *" -WI "*) { cat BdF.vl 2>/dev/null; printf '(* instancie *)\n'; } > Inst.vl ;;
  *" -wi "*) cat BdC.vl ;;
esac
exit 0
)";

/// The stand-in preprocessor: waits as the processor does, then copies its input.
const char* const kWaitingPreprocessor = R"(#!/bin/sh
if [ -e "$KEYS_STANDIN/hold" ]; then
  : > "$KEYS_STANDIN/started"
  for _ in $(seq 3000); do [ -e "$KEYS_STANDIN/go" ] && break; sleep 0.01; done
fi
exec cat
)";

/// Notes the clicks that reach a widget.
class CClicks : public QObject {
 public:
  explicit CClicks(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;  ///< Buttons released over it.

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::MouseButtonRelease;
    return false;
  }
};

/// Where a click into a field or a text editor goes.
QWidget* clickable(QWidget* field) {
  auto* text = qobject_cast<QPlainTextEdit*>(field);
  return text ? text->viewport() : field;
}

/// Clicks into `field`, once its window is on screen, and waits until the click has reached it
/// (the field may have had the keyboard already).
bool clickInto(QWidget* field) {
  if (!QTest::qWaitForWindowExposed(field->window())) return false;
  CClicks clicks(clickable(field));
  return clickAt(clickable(field), QPoint(10, 5)) && QTest::qWaitFor([&] { return clicks.count > 0; });
}

/// The text of an editor or a field, empty for another widget.
QString textOf(const QWidget* widget) {
  if (const auto* field = qobject_cast<const QLineEdit*>(widget)) return field->text();
  if (const auto* editor = qobject_cast<const QPlainTextEdit*>(widget)) return editor->toPlainText();
  return QString();
}

}  // namespace

class FocusTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init();
  void cleanup() {
    dropWindow();
    setPrompter(&wbtest::user());
    setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
    setPrecompilerProgram(QString());
  }

  void keyDuringASynchronisationRunsAfterIt();
  void menuBarAfterAnEditOfALargeText();
  void findDialogTakesTheKeys();
  void keysForFindWhileItOpensStayInFind();
  void keysForFindDuringASaveStayInFind();
  void keysBeforeTheSavesMessageReachTheEditor();
  void keysDuringAShortSaveReachTheEditor();
  void keysForAWindowClosedMeanwhileAreDropped();
  void dialogsTakeTheKeys();
  void keysTypedDuringEachLongStep_data();
  void keysTypedDuringEachLongStep();
  void factBaseSavedWithoutExtensionOpensAgain();
  void findReplaceAndCopyInAFactBase();
  void knowledgeBaseNamedWithoutExtension();

 private:
  /// Opens the water circuit followed by a comment of `size` bytes, and gives the text
  /// editor the keyboard through a click.
  void openLargeCircuit(qsizetype size);
  /// Opens `base_` written with `text`, and types `typed` at the start of the text editor.
  void openAndTypeAtTheStart(const QByteArray& text, const QString& typed);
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

void FocusTest::openAndTypeAtTheStart(const QByteArray& text, const QString& typed) {
  QVERIFY(wbtest::writeFile(base_ + ".vl", text));
  QVERIFY(window_->kbCommands().openKB(base_ + ".vl"));
  CVarlanEditor* editor = window_->kbTextEditor();
  QVERIFY(clickAt(editor->viewport(), QPoint(60, 10)));
  QTRY_VERIFY(editor->hasFocus());
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")}));
  QVERIFY(xdotool({QStringLiteral("type"), typed}));
  QTRY_VERIFY(window_->document().isModified());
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

void FocusTest::keysForFindWhileItOpensStayInFind() {
  // A base of 20 MB, a letter typed, Ctrl+F, then at once Ctrl+A and a word for the search,
  // and a click back into the text, as a user does without waiting: the word is in the search
  // field, the text has the letter only, and saved it is the base with the letter.
  base_ = folder_->filePath(QStringLiteral("Base"));
  QByteArray text = "(* base de test *)\n";
  for (int i = 0; text.size() < 20'000'000; ++i)
    text += "TYPE Composant_" + QByteArray::number(i) +
            " ;\n  ATTRIBUT\n    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n    etat DOMAINE BOOLEEN PAR_DEFAUT VRAI ;\n";
  openAndTypeAtTheStart(text, QStringLiteral("x"));
  CVarlanEditor* editor = window_->kbTextEditor();
  // The user's part runs on its own while the window works.
  const QPoint back = editor->viewport()->mapToGlobal(QPoint(200, 100));
  QProcess user;
  user.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                    QStringLiteral("xdotool key ctrl+f; sleep 0.8; xdotool key ctrl+a; "
                                                   "xdotool type --delay 40 MILIEU; sleep 0.3; "
                                                   "xdotool mousemove --sync %1 %2 click 1")
                                        .arg(back.x())
                                        .arg(back.y())});
  QTRY_VERIFY_WITH_TIMEOUT(user.state() == QProcess::NotRunning, 60000);
  QCOMPARE(user.exitCode(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(!shownProgress() && editor->hasFocus(), 60000);
  QTest::qWait(1000);
  auto* field = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
  QCOMPARE(field->text(), QStringLiteral("MILIEU"));
  QCOMPARE(editor->document()->characterCount() - 1, text.size() + 1);
  CPlainTextEdit::findDialog()->close();
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  QTRY_VERIFY_WITH_TIMEOUT(!window_->document().isModified(), 60000);
  QCOMPARE(QFileInfo(base_ + ".vl").size(), text.size() + 1);
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void FocusTest::keysForFindDuringASaveStayInFind() {
  // The find dialog open beside the text; Ctrl+S synchronises first, the progress showing.
  // Meanwhile the user clicks into the search field and, at once, selects its text and types
  // a word: the word is the search, the text keeps every character, and the user is told
  // nothing.
  openLargeCircuit(CLongWork::kLongWorkSize + 1000);
  CVarlanEditor* editor = window_->kbTextEditor();
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
  QTRY_VERIFY(CPlainTextEdit::findDialog() && CPlainTextEdit::findDialog()->isActiveWindow());
  auto* field = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
  field->setText(QStringLiteral("avant"));
  QVERIFY(clickAt(editor->viewport(), QPoint(40, 25)));
  QTRY_VERIFY(editor->hasFocus());
  QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
  QTRY_VERIFY(window_->document().isModified());
  const QString text = editor->toPlainText();
  bool typed = false;
  QTimer during;
  connect(&during, &QTimer::timeout, this, [&] {
    if (typed || !shownProgress()) return;
    typed = true;
    QVERIFY(clickAt(field, QPoint(10, field->height() / 2)));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("MILIEU")}));
    waitHoldingInput(500);
  });
  during.start(10);
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  QTRY_VERIFY_WITH_TIMEOUT(typed, 20000);
  QTRY_VERIFY_WITH_TIMEOUT(!window_->document().isModified(), 10000);
  QTRY_COMPARE(field->text(), QStringLiteral("MILIEU"));
  QCOMPARE(editor->toPlainText(), text);
  QCOMPARE(QString::fromLatin1(wbtest::fileBytes(base_ + ".vl")), text);
  QTest::qWait(500);
  QVERIFY2(wbtest::user().texts().isEmpty(), qPrintable(wbtest::user().texts().join(u'|')));
  CPlainTextEdit::findDialog()->close();
}

void FocusTest::keysDuringAShortSaveReachTheEditor() {
  // A save too short to show its progress holds nothing: the keys typed right after Ctrl+S,
  // a Return among them, wait for the program, which reads them once it waits for the user
  // again (its message shows): they reach the text, not the message.
  base_ = folder_->filePath(QStringLiteral("Base"));
  const QByteArray line = QByteArray(99, 'x') + '\n';
  const QByteArray text = "TYPE Materiel ;\nTYPE Pompe GR_NOEUD SORTE_DE Materiel ;\n  ATTRIBUT\n"
                          "    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n(*\n" +
                          line.repeated(CLongWork::kLongWorkSize / line.size() - 100) + "*)\n";
  openAndTypeAtTheStart(text, QStringLiteral("K1"));
  QVERIFY(window_->kbTextEditor()->document()->characterCount() < CLongWork::kLongWorkSize);
  setPrompter(nullptr);
  CModalUser user({});
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s"), QStringLiteral("Q"), QStringLiteral("W"),
                   QStringLiteral("Return")}));
  QTRY_VERIFY2_WITH_TIMEOUT(user.messages.size() == 1 && !QApplication::activeModalWidget(),
                            qPrintable(user.messages.join(u'|') + user.failures.join(u'|')), 20000);
  QTRY_VERIFY(window_->kbTextEditor()->toPlainText().startsWith(QStringLiteral("K1QW\nTYPE Materiel")));
  // Read before the base was written or after, they are in the file or the base is marked.
  const QString saved = QString::fromLatin1(wbtest::fileBytes(base_ + ".vl"));
  QVERIFY(saved.startsWith(QStringLiteral("K1")));
  QCOMPARE(window_->document().isModified(), saved != window_->kbTextEditor()->toPlainText());
  QCOMPARE(user.failures, QStringList());
}

void FocusTest::keysBeforeTheSavesMessageReachTheEditor() {
  // The first save of a base without a name whose palette has types ends with a message.
  // The keys typed into the text while the save synchronises, a Return among them, reach the
  // text once the message is answered; the file holds the text as it was saved.
  base_ = folder_->filePath(QStringLiteral("Base"));
  const QByteArray line = QByteArray(99, 'x') + '\n';
  const QByteArray text = "TYPE Materiel ;\nTYPE Pompe GR_NOEUD SORTE_DE Materiel ;\n  ATTRIBUT\n"
                          "    debit DOMAINE REEL PAR_DEFAUT 0.0 ;\n(*\n" +
                          line.repeated(CLongWork::kLongWorkSize / line.size() + 10) + "*)\n";
  openAndTypeAtTheStart(text, QStringLiteral("K1"));
  CVarlanEditor* editor = window_->kbTextEditor();
  setPrompter(nullptr);
  CModalUser user({});
  bool typed = false;
  QTimer during;
  connect(&during, &QTimer::timeout, this, [&] {
    if (typed || !shownProgress()) return;
    typed = true;
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("QWERTY")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    waitHoldingInput(300);
  });
  during.start(10);
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  QTRY_VERIFY_WITH_TIMEOUT(typed, 20000);
  QTRY_VERIFY2_WITH_TIMEOUT(user.messages.size() == 1 && !QApplication::activeModalWidget(),
                            qPrintable(user.messages.join(u'|') + user.failures.join(u'|')), 20000);
  QVERIFY2(user.messages.first().contains(QStringLiteral("nom de la BdC")), qPrintable(user.messages.first()));
  QTRY_VERIFY(editor->toPlainText().startsWith(QStringLiteral("K1QWERTY\nTYPE Materiel")));
  QVERIFY(window_->document().isModified());
  QVERIFY(wbtest::fileBytes(base_ + ".vl").startsWith("K1TYPE Materiel"));
  QTest::qWait(500);
  QCOMPARE(user.messages.size(), 1);
  QCOMPARE(user.failures, QStringList());
}

void FocusTest::keysForAWindowClosedMeanwhileAreDropped() {
  // The user types into the find dialog while a base opens, and the dialog closes meanwhile:
  // the keys reach nothing else, and the user is told once.
  openLargeCircuit(CLongWork::kLongWorkSize + 1000);
  CVarlanEditor* editor = window_->kbTextEditor();
  editor->showFindDialog();
  QTRY_VERIFY(CPlainTextEdit::findDialog() && CPlainTextEdit::findDialog()->isActiveWindow());
  auto* field = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
  waitHoldingInput(300);
  const QString text = editor->toPlainText();
  // Typed as the base opens again (the window takes the keys once the step runs).
  QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("zz")}));
  QTimer::singleShot(0, CPlainTextEdit::findDialog(), &QWidget::close);
  QVERIFY(window_->kbCommands().openKB(base_ + ".vl"));
  QTRY_COMPARE(wbtest::user().texts().size(), 1);
  QVERIFY(wbtest::user().texts().first().startsWith(QStringLiteral("Information: Des touches")));
  QCOMPARE(field->text(), QString());
  QCOMPARE(editor->toPlainText(), text);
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

void FocusTest::keysTypedDuringEachLongStep_data() {
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("target");
  QTest::addColumn<int>("way");
  static const char* const steps[] = {"open",    "open facts",  "save",       "synchronise", "verify",
                                      "instantiate", "inherit", "precompile", "translate"};
  static const char* const targets[] = {"editor", "find", "facts", "dialog"};
  for (int step = kOpen; step <= kTranslate; ++step) {
    for (int target = kEditor; target <= kDialog; ++target) {
      // (Opening a base closes the fact bases first; opening a fact base gives its new window
      // the keyboard, asking the window manager to activate the main window.)
      if ((step == kOpen && target == kFacts) || (step == kOpenFacts && (target == kFind || target == kDialog)))
        continue;
      QTest::addRow("%s, %s", steps[step], targets[target]) << step << target << int(kBefore);
      // The user clicks into the window from another during the step (a dialog waits alone).
      if (step != kOpenFacts && target != kDialog)
        QTest::addRow("%s, %s clicked", steps[step], targets[target]) << step << target << int(kClicked);
    }
  }
  QTest::addRow("verify, find closed") << int(kVerify) << int(kFind) << int(kClosed);
  QTest::addRow("precompile, dialog closed") << int(kPrecompile) << int(kDialog) << int(kClosed);
}

void FocusTest::keysTypedDuringEachLongStep() {
  // The user gives a window the keyboard (the text, the find dialog, a fact base, an element
  // dialog) before a long step, or clicks into it from another one during the step, and types
  // a word meanwhile: once the step is over the word is in that window's field, and nowhere
  // else; or, the window closed meanwhile, it is nowhere and the user is told once.
  QFETCH(int, step);
  QFETCH(int, target);
  QFETCH(int, way);
  const bool closes = way == kClosed;
  const QString word = QStringLiteral("motTape");
  // (The find dialog serves every window, and keeps its search.)
  if (CFindDlg* find = CPlainTextEdit::findDialog())
    find->findChild<QLineEdit*>(QStringLiteral("findLineEdit"))->clear();
  // The base, large where the step works on its text; and what the opening steps open, large
  // enough to show their progress.
  const QByteArray line = QByteArray(99, 'x') + '\n';
  const QByteArray large = "(*\n" + line.repeated(CLongWork::kLongWorkSize / line.size() + 10) + "*)\n";
  const QByteArray circuit =
      wbtest::fileBytes(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/circuit/Circuit.vl"));
  base_ = folder_->filePath(QStringLiteral("Circuit"));
  QVERIFY(wbtest::writeFile(base_ + ".vl", step == kSave || step == kSynchronise ? circuit + large : circuit));
  QVERIFY(window_->kbCommands().openKB(base_ + ".vl"));
  CVarlanEditor* editor = window_->kbTextEditor();
  const QString opened = folder_->filePath(QStringLiteral("Autre.vl"));
  if (step == kOpen) QVERIFY(wbtest::writeFile(opened, circuit + large));
  const QString openedFacts = folder_->filePath(QStringLiteral("grande.vl"));
  if (step == kOpenFacts) {
    QByteArray facts;
    for (int i = 0; facts.size() <= CLongWork::kLongWorkSize; ++i)
      facts += "OBJET pompe_" + QByteArray::number(i) + " EST_UN Pompe ;\n";
    QVERIFY(wbtest::writeFile(openedFacts, facts));
  }
  // The processor and the preprocessor wait, once started, until the user has typed.
  const QString standIn = folder_->filePath(QStringLiteral("standin"));
  QVERIFY(QDir().mkpath(standIn));
  QVERIFY(wbtest::writeScript(standIn + QStringLiteral("/vrlp"), kWaitingProcessor));
  QVERIFY(wbtest::writeScript(standIn + QStringLiteral("/cpp"), kWaitingPreprocessor));
  qputenv("KEYS_STANDIN", QFile::encodeName(standIn));
  setProgramDirectory(standIn + u'/');
  setPrecompilerProgram(standIn + QStringLiteral("/cpp"));
  CFactsBaseEditor* facts = nullptr;
  if (target == kFacts) {
    const QString file = folder_->filePath(QStringLiteral("faits.vl"));
    QVERIFY(wbtest::writeFile(file, "OBJET pompe_a EST_UN Pompe ;\n"));
    QVERIFY(window_->fbCommands().openFB(file));
    facts = window_->fbCommands().editors().back();
  }
  // Translation reads the text with its dialog's lists filled: the step is under way then.
  QTreeWidget* translatedWords = nullptr;
  if (step == kTranslate) {
    auto* translate = static_cast<CTranslateDlg*>(window_->keptDialog(
        CWindowServices::DLG_TRANSLATE, [this]() -> QDialog* { return new CTranslateDlg(window_.get()); }));
    translatedWords = translate->findChild<QTreeWidget*>(QStringLiteral("VarlanTreeWidget"));
    QVERIFY(translatedWords);
  }

  QPointer<QWidget> receiver;  // the field the user types into
  QPointer<QWidget> start;     // the one with the keyboard when the step starts
  bool typed = false;
  QStringList failures;
  // Types the word once the step is under way (`during` says when), then closes the window
  // typed into where the row asks, and lets a waiting stand-in go on.
  const auto type = [&] {
    if (typed) return;
    typed = true;
    // (Opening a fact base gives its new window the keyboard first.)
    if (step == kOpenFacts && receiver && receiver->window() == window_.get())
      start = receiver = window_->fbCommands().editors().back();
    if (!start || QApplication::focusWidget() != start || !start->isActiveWindow())
      failures << QStringLiteral("the keyboard left the field");
    else if (way == kClicked && !clickAt(clickable(receiver), QPoint(10, 5)))
      failures << QStringLiteral("not clicked");
    else if (!xdotool({QStringLiteral("type"), word}))
      failures << QStringLiteral("not typed");
    else if (closes)
      receiver->window()->close();
    if (!wbtest::writeFile(standIn + QStringLiteral("/go"), {})) failures << QStringLiteral("the stand-in waits");
  };
  QTimer during;
  connect(&during, &QTimer::timeout, this, [&] {
    if (QFile::exists(standIn + QStringLiteral("/started")) ||
        (shownProgress() && shownProgress()->objectName() != QLatin1String(CProcessorRun::kDialogName)))
      type();
  });
  // Translation's dialog, once the step is over.
  QTimer answer;
  connect(&answer, &QTimer::timeout, this, [] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->inherits("CTranslateDlg"))
      static_cast<QDialog*>(modal)->reject();
  });
  answer.start(20);

  // Gives the target the keyboard, runs the step and waits for the word.
  QPointer<QWidget> dialog;
  bool ran = false;
  const auto run = [&] {
    ran = true;
    switch (target) {
      case kEditor:
        receiver = editor;
        break;
      case kFind:
        editor->showFindDialog();
        receiver = CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
        break;
      case kFacts:
        receiver = facts;
        break;
      case kDialog:
        receiver = dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"));
        break;
    }
    QVERIFY(receiver);
    start = receiver;
    if (way == kClicked) {
      // From the text into the find dialog beside it, or from that dialog into a document (the
      // dialog searches the document, as Ctrl+F there opens it).
      (target == kFacts ? static_cast<CPlainTextEdit*>(facts) : editor)->showFindDialog();
      QVERIFY(QTest::qWaitFor([] { return CPlainTextEdit::findDialog()->isActiveWindow(); }));
      start = target == kFind ? static_cast<QWidget*>(editor)
                              : CPlainTextEdit::findDialog()->findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
    }
    for (QWidget* field : {receiver.data(), start.data()})
      if (auto* line = qobject_cast<QLineEdit*>(field)) line->clear();
    QVERIFY(clickInto(start));
    QVERIFY(QTest::qWaitFor([&] { return start->hasFocus() && start->isActiveWindow(); }));
    QVERIFY(receiver->isVisible());
    if (step == kSave || step == kSynchronise) {
      // An edit for the step to synchronise.
      QTextCursor end(editor->document());
      end.movePosition(QTextCursor::End);
      end.insertText(QStringLiteral("(* fin *)\n"));
    }
    const QString textBefore = editor->toPlainText();
    if (step >= kVerify && step <= kPrecompile) QVERIFY(wbtest::writeFile(standIn + QStringLiteral("/hold"), {}));
    // The preprocessor's run processes no events: the user types from its progress.
    const CProgressSink outer = setProgressSink([&](double) {
      if (QFile::exists(standIn + QStringLiteral("/started"))) type();
    });
    const auto restore = qScopeGuard([&] { setProgressSink(outer); });
    const QMetaObject::Connection filled =
        translatedWords ? connect(translatedWords->model(), &QAbstractItemModel::rowsInserted, this, [&] { type(); })
                        : QMetaObject::Connection();
    const auto disconnectFilled = qScopeGuard([&] { disconnect(filled); });
    during.start(10);
    switch (step) {
      case kOpen:
        QVERIFY(window_->kbCommands().openKB(opened));
        break;
      case kOpenFacts:
        QVERIFY(window_->fbCommands().openFB(openedFacts));
        break;
      case kSave:
        QVERIFY(window_->kbCommands().saveKB(base_, true, true));
        break;
      case kSynchronise:
        ui_->actionSynchronize->trigger();
        break;
      case kVerify:
        QCOMPARE(window_->runs().runVerification(true), 1);
        break;
      case kInstantiate:
        ui_->actionInstanciate->trigger();
        break;
      case kInherit:
        ui_->actionInherit->trigger();
        break;
      case kPrecompile:
        ui_->actionPrecompile->trigger();
        break;
      case kTranslate:
        ui_->actionTranslate->trigger();
        break;
    }
    during.stop();
    QVERIFY2(typed, "the step ended before the user could type");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'|')));
    if (closes) {
      QVERIFY(QTest::qWaitFor(
          [] { return wbtest::user().texts().join(u'|').contains(QStringLiteral("Des touches")); }));
    } else {
      QVERIFY(QTest::qWaitFor([&] { return textOf(receiver).contains(word); }));
      QCOMPARE(textOf(receiver).count(word), 1);
    }
    // Nothing typed elsewhere; the base's text as the step left it (the base opened replaces it).
    QList<QPointer<QWidget>> fields{editor, window_->xmlEditor()};
    for (CFactsBaseEditor* factBase : window_->fbCommands().editors()) fields << factBase;
    for (const QWidget* window : {static_cast<QWidget*>(CPlainTextEdit::findDialog()), dialog.data()})
      if (window)
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) fields << field;
    int holding = 0;
    for (const QWidget* field : fields) holding += textOf(field).contains(word);
    QCOMPARE(holding, closes ? 0 : 1);
    if (receiver != editor && step != kOpen) QVERIFY(editor->toPlainText() == textBefore);
    if (step == kSave) QVERIFY(!wbtest::fileBytes(base_ + ".vl").contains(word.toLatin1()));
  };
  if (target == kDialog) {
    // The element dialog runs its own loop: the rest is played from within it.
    QTimer shown;
    connect(&shown, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (ran || !modal || !modal->isActiveWindow()) return;
      dialog = modal;
      run();
      if (dialog) dialog->close();
    });
    shown.start(20);
    QTimer::singleShot(0, window_.get(), [this] { window_->kbCommands().createVrlElt(7); });
    QTRY_VERIFY_WITH_TIMEOUT(ran && !QApplication::activeModalWidget(), 30000);
  } else {
    run();
  }
  if (QTest::currentTestFailed()) return;
  // Told once, and only of what was dropped.
  QTest::qWait(20);
  QCOMPARE(wbtest::user().texts().join(u'|').count(QStringLiteral("Des touches")), closes ? 1 : 0);
}

void FocusTest::factBaseSavedWithoutExtensionOpensAgain() {
  openLargeCircuit(0);
  // The program's own file dialogs and message boxes.
  setPrompter(nullptr);
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuFichier, ui_->actionNewFB));
  QTRY_COMPARE(window_->fbCommands().editors().size(), size_t(1));
  CFactsBaseEditor* editor = window_->fbCommands().editors().back();
  QVERIFY(clickAt(editor->viewport(), QPoint(20, 5)));
  QTRY_VERIFY(editor->hasFocus());
  const QString text = QStringLiteral("OBJET p1 EST_UN Vanne ;");
  QVERIFY(xdotool({QStringLiteral("type"), text}));
  QTRY_COMPARE(editor->toPlainText(), text);
  // Saved under a name typed without an extension, then opened by that name and from the
  // recent menu.
  const QDir studies(folder_->filePath(QStringLiteral("etudes")));
  QVERIFY(studies.mkpath(QStringLiteral(".")));
  const QString study = studies.filePath(QStringLiteral("etude"));
  CModalUser user({study, study});
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  QTRY_VERIFY_WITH_TIMEOUT(!editor->document()->isModified(), 10000);
  QCOMPARE(studies.entryList(QDir::Files), QStringList{"etude.vl"});
  QCOMPARE(wbtest::fileBytes(study + ".vl"), text.toLatin1());
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuFichier, ui_->actionOpenFB));
  QTRY_VERIFY_WITH_TIMEOUT(window_->fbCommands().editors().size() == 2 && user.files.isEmpty() &&
                               !QApplication::activeModalWidget(), 10000);
  QCOMPARE(user.messages, QStringList());
  QCOMPARE(window_->fbCommands().editors().back()->toPlainText(), text);
  QCOMPARE(ui_->mdiArea->currentSubWindow()->windowFilePath(), study + ".vl");
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuFichier, ui_->menuRecentsFB->menuAction()));
  QTRY_VERIFY(ui_->menuRecentsFB->isVisible());
  QAction* recent = ui_->menuRecentsFB->actions().value(0);
  QVERIFY(recent);
  QCOMPARE(recent->text(), study + ".vl");
  QVERIFY(clickMenuEntry(ui_->menuRecentsFB, recent));
  QTRY_COMPARE(window_->fbCommands().editors().size(), size_t(3));
  QCOMPARE(window_->fbCommands().editors().back()->toPlainText(), text);
  QCOMPARE(user.messages, QStringList());
  QCOMPARE(user.failures, QStringList());
}

void FocusTest::knowledgeBaseNamedWithoutExtension() {
  openLargeCircuit(0);
  setPrompter(nullptr);
  // Save As to a name typed without extension asks before replacing the .vl file it writes.
  const QString copy = folder_->filePath(QStringLiteral("copie"));
  const QString other = folder_->filePath(QStringLiteral("autre"));
  QVERIFY(wbtest::writeFile(copy + ".vl", "(* kept *)\n"));
  CModalUser user({copy, other, copy});
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuFichier, ui_->actionSaveAs));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(other + ".vl") && !QApplication::activeModalWidget(), 10000);
  QCOMPARE(user.messages.size(), 1);
  QVERIFY2(user.messages.value(0).contains(QStringLiteral("copie.vl")), qPrintable(user.messages.value(0)));
  QCOMPARE(wbtest::fileBytes(copy + ".vl"), QByteArray("(* kept *)\n"));
  // Open takes a name typed without extension (a base saved here has a folder of that name).
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuFichier, ui_->actionOpen));
  QTRY_VERIFY_WITH_TIMEOUT(user.files.isEmpty() && !QApplication::activeModalWidget(), 10000);
  QVERIFY2(user.failures.isEmpty(), qPrintable(user.failures.join(u',')));
  QCOMPARE(window_->document().knowledgeBase()->texts[CVrlKB::TEXT_FILE_NAME], std::string("copie"));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), QStringLiteral("(* kept *)\n"));
}

void FocusTest::findReplaceAndCopyInAFactBase() {
  openLargeCircuit(0);
  const QString facts = folder_->filePath(QStringLiteral("faits.vl"));
  QVERIFY(wbtest::writeFile(facts, "OBJET pompe_a EST_UN Pompe ;\nOBJET pompe_b EST_UN Pompe ;\n"));
  QVERIFY(window_->fbCommands().openFB(facts));
  CFactsBaseEditor* editor = window_->fbCommands().editors().back();
  const QString description = window_->xmlEditor()->toPlainText();
  QVERIFY(clickAt(editor->viewport(), QPoint(20, 5)));
  QTRY_VERIFY(editor->hasFocus());
  // Find, from the keyboard, searches the fact base and may replace in it.
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
  QTRY_VERIFY(CPlainTextEdit::findDialog() && CPlainTextEdit::findDialog()->isVisible());
  CFindDlg* find = CPlainTextEdit::findDialog();
  QCOMPARE(find->editor(), editor);
  auto* replaceAll = find->findChild<QPushButton*>(QStringLiteral("replaceAllPushButton"));
  QVERIFY(replaceAll && replaceAll->isEnabled());
  for (const auto& [field, word] : {std::pair{"findLineEdit", "pompe_b"}, std::pair{"replaceLineEdit", "POMPE_B"}}) {
    auto* edit = find->findChild<QLineEdit*>(QString::fromLatin1(field));
    QVERIFY(clickAt(edit, edit->rect().center()));
    QTRY_VERIFY(edit->hasFocus());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    QVERIFY(xdotool({QStringLiteral("type"), QString::fromLatin1(word)}));
    QTRY_COMPARE(edit->text(), QString::fromLatin1(word));
  }
  QVERIFY(clickAt(replaceAll, replaceAll->rect().center()));
  QTRY_COMPARE(editor->toPlainText(), QStringLiteral("OBJET pompe_a EST_UN Pompe ;\nOBJET POMPE_B EST_UN Pompe ;\n"));
  find->close();
  QVERIFY(clickAt(editor->viewport(), QPoint(20, 5)));
  QTRY_VERIFY(editor->hasFocus());
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
  QTRY_COMPARE(wbtest::fileBytes(facts), QByteArray("OBJET pompe_a EST_UN Pompe ;\nOBJET POMPE_B EST_UN Pompe ;\n"));
  // Edit > Copy copies the fact base's selection.
  QApplication::clipboard()->setText(QStringLiteral("avant"));
  QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("shift+End")}));
  QTRY_VERIFY(editor->textCursor().hasSelection());
  QVERIFY(chooseFromMenuBar(ui_->menubar, ui_->menuEdit, ui_->actionCopy));
  QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("OBJET pompe_a EST_UN Pompe ;"));
  QCOMPARE(window_->xmlEditor()->toPlainText(), description);
}

QTEST_MAIN(FocusTest)
#include "focus_test.moc"
