// Texts of one line of 1, 2 and 4 MB (one comment, as a user found them, and a knowledge base
// written on one line) through the main window: opening, a typed character and Synchronise
// grow with the text's length, the window idle uses no processor, and a save with no edit
// writes the file's bytes again. A long line put in is held in pieces of bounded length, the
// editor painting nothing until it is in and laying out only the pieces it shows.
#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "cputime.h"
#include "utils/progress.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "workbenchtest.h"

namespace {

/// A text of about `bytes` bytes on one line: one comment, or declarations of types.
QByteArray oneLine(qsizetype bytes, bool declarations) {
  if (!declarations) {
    const QByteArray words("ligne unique sans fin ");
    return "(* " + words.repeated(bytes / words.size()) + " *) TYPE Seul ;";
  }
  QByteArray text;
  for (int t = 0; text.size() < bytes; ++t) {
    const QByteArray n = QByteArray::number(t);
    text += "(* Mat\xE9riel " + n + " *) TYPE T" + n + (t ? " SORTE_DE T" + QByteArray::number(t / 2) : "") +
            " ; ATTRIBUT debit_" + n + " DOMAINE REEL PAR_DEFAUT 0.0 LIBELLE \"D\xE9" "bit\" ; EFFET sature_" + n +
            " ; INTERACTION r_" + n + " SI debit_" + n + " > 1.5 ALORS sature_" + n + " ; ";
  }
  return text;
}

}  // namespace

class LongLinesTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() { newWindow(); }
  void cleanup() { dropWindow(); }

  void growsWithTheLength_data();
  void growsWithTheLength();
  void longLineInPieces();

 private:
  /// Processor seconds to open the text of `bytes` bytes, type a character in it and
  /// synchronise; checks on the way that the idle window works nothing and that a save with
  /// no edit writes the same bytes.
  double openTypeAndSynchronise(qsizetype bytes, bool declarations);
};

double LongLinesTest::openTypeAndSynchronise(qsizetype bytes, bool declarations) {
  newWindow();
  window_->resize(1000, 650);
  window_->show();
  const QString path = folder_->filePath(QStringLiteral("Ligne.vl"));
  const QByteArray text = oneLine(bytes, declarations);
  if (!wbtest::writeFile(path, text)) return -1;
  const double start = wbtest::cpuSeconds();
  window_->kbCommands().openKB(path);
  QCoreApplication::processEvents();
  CVarlanEditor* editor = window_->kbTextEditor();
  editor->setFocus();
  QTextCursor cursor(editor->document());
  cursor.movePosition(QTextCursor::End);
  cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, 10);
  editor->setTextCursor(cursor);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QCoreApplication::sendEvent(editor, &key);
  ui_->actionSynchronize->trigger();
  QCoreApplication::processEvents();
  const double spent = wbtest::cpuSeconds() - start;
  if (declarations && !kb_->declaredClass("T1")) return -1;

  // Idle, the cursor blinking: next to nothing.
  const double idle = wbtest::cpuSeconds();
  QTest::qWait(1200);
  const double idleSpent = wbtest::cpuSeconds() - idle;
  if (idleSpent > 0.3) {
    qWarning("idle window: %.2f s of processor in 1.2 s", idleSpent);
    return -1;
  }
  // The typed character taken back: Save writes the file's bytes.
  editor->undo();
  ui_->mdiArea->setActiveSubWindow(wbtest::windowOf(ui_, editor));
  window_->kbCommands().on_actionSave_triggered();
  if (wbtest::fileBytes(path) != text) {
    qWarning("the save with no edit changed the file");
    return -1;
  }
  return spent;
}

void LongLinesTest::growsWithTheLength_data() {
  QTest::addColumn<bool>("declarations");
  QTest::newRow("one comment") << false;
  QTest::newRow("declarations") << true;
}

void LongLinesTest::growsWithTheLength() {
  QFETCH(bool, declarations);
  std::vector<double> seconds;
  for (const qsizetype megabytes : {1, 2, 4}) {
    seconds.push_back(openTypeAndSynchronise(megabytes << 20, declarations));
    QVERIFY(seconds.back() >= 0);
  }
  qInfo("1 MB: %.2f s, 2 MB: %.2f s, 4 MB: %.2f s", seconds[0], seconds[1], seconds[2]);
  // Four times the text within six times the time (a cost that grew with its square would
  // take sixteen).
  QVERIFY2(seconds[2] < 6 * seconds[0], qPrintable(QStringLiteral("%1 s, then %2 s").arg(seconds[0]).arg(seconds[2])));
}

namespace {

/// Counts the paint events of a widget.
class CPaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

void LongLinesTest::longLineInPieces() {
  window_->resize(1000, 650);
  window_->show();
  const QString path = folder_->filePath(QStringLiteral("Petite.vl"));
  QVERIFY(wbtest::writeFile(path, "TYPE Seul ;"));
  QVERIFY(window_->kbCommands().openKB(path));
  CVarlanEditor* editor = window_->kbTextEditor();
  editor->setFocus();
  QVERIFY(QTest::qWaitForWindowExposed(editor));
  CTextDocument* document = editor->textDocument();
  const QString text = QString::fromLatin1(oneLine(3 << 20, true));
  // The window paints at each step told, as it does while a long work runs.
  CPaintCounter counter;
  editor->viewport()->installEventFilter(&counter);
  int paintsWhileComing = 0;
  const CProgressSink outer = setProgressSink([&](double) {
    editor->viewport()->update();
    QCoreApplication::processEvents();
    paintsWhileComing = counter.paints;
  });
  document->replaceText(text);
  QCoreApplication::processEvents();
  setProgressSink(outer);
  QCOMPARE(paintsWhileComing, 0);
  QVERIFY(counter.paints > 0);
  QCOMPARE(document->toRawText(), text);
  QCOMPARE(document->lineCount(), 1);
  int laidOut = 0;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    QVERIFY(block.length() - 1 <= CTextDocument::kLongLine);
    if (block.layout()->lineCount() > 0) ++laidOut;
  }
  // (Those shown, and a few about the cursor while the text came in: whatever the length.)
  QVERIFY2(laidOut <= 8, qPrintable(QString::number(laidOut)));
  // The base's text back, and the window hidden while it lives: the editor losing the focus
  // synchronises the text.
  document->replaceText(QStringLiteral("TYPE Seul ;"));
  window_->hide();
}

QTEST_MAIN(LongLinesTest)
#include "longlines_test.moc"
