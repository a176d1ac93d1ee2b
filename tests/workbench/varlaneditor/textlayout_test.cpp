// A long line in a code editor is laid out as far as it is shown and the cursor stands: the
// first screen of a text of one long line comes without laying out the rest, the scroll bar
// spans the whole line, and scrolling, moving, typing and undoing reach any part of it, whose
// lines then break exactly as Qt's own layout of the whole line breaks them.
#include "utils/varlaneditor/plaintextedit.h"

#include "editortestenv.h"

#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

/// A line of `characters` characters: words of varied lengths, no line end.
QString longLine(int characters, int seed = 0) {
  static const QStringList words{"TYPE", "Pompe", "SORTE_DE", "debit_12", "(*", "commentaire", "*)", "SI",
                                 "ALORS", "\"libellé\"", ";", "x", "0.5", "INTERACTION"};
  QString text;
  text.reserve(characters + 16);
  for (int i = seed; text.size() < characters; ++i) text += words[i % words.size()] + u' ';
  text.truncate(characters);
  return text;
}

/// Where each line of `layout` starts.
QList<int> lineStarts(const QTextLayout* layout) {
  QList<int> starts;
  for (int i = 0; i < layout->lineCount(); ++i) starts << layout->lineAt(i).textStart();
  return starts;
}

/// The editor, shown at a size that wraps a long line into many lines.
struct Editor : CPlainTextEdit {
  Editor() {
    resize(600, 400);
    show();
  }
  using QPlainTextEdit::firstVisibleBlock;
  /// The first line of the block at the top of the view.
  int topLine() const { return verticalScrollBar()->value() - firstVisibleBlock().firstLineNumber(); }
};

/// The line starts of block `block` of `text` laid out whole by Qt's plain-text layout, in a
/// view as wide as the editor's.
QList<int> qtLineStarts(const Editor& editor, const QString& text, int block = 0) {
  QPlainTextEdit plain;
  plain.setFont(editor.font());
  plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  plain.resize(editor.size());
  plain.show();
  plain.resize(plain.width() + editor.viewport()->width() - plain.viewport()->width(), plain.height());
  plain.setPlainText(text);
  const QTextBlock line = plain.document()->findBlockByNumber(block);
  plain.document()->documentLayout()->blockBoundingRect(line);
  return lineStarts(line.layout());
}

}  // namespace

class TextLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { prepareEditorTests(dir_); }
  void firstScreenOnly();
  void scrollingLaysOutWhatIsShown();
  void movesReachEveryPart_data();
  void movesReachEveryPart();
  void typingAndUndoInTheMiddle();
  void severalLongLines();
  void noWrapLaysOutWhole();
  void randomUse();

 private:
  QTemporaryDir dir_;
};

void TextLayoutTest::firstScreenOnly() {
  Editor editor;
  editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QString text = longLine(400000);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  const QTextBlock line = editor.document()->firstBlock();
  const QList<int> whole = qtLineStarts(editor, text);
  QVERIFY(whole.size() > 3000);
  // A few screens laid out, the lines those hold exactly as Qt breaks them.
  const QList<int> laidOut = lineStarts(line.layout());
  QVERIFY2(laidOut.size() >= editor.shownLines() && laidOut.size() < whole.size() / 10,
           qPrintable(QStringLiteral("%1 of %2 lines laid out").arg(laidOut.size()).arg(whole.size())));
  QCOMPARE(laidOut, whole.mid(0, laidOut.size()));
  // The rest told from them: the scroll bar spans about the whole line.
  QVERIFY2(std::abs(line.lineCount() - whole.size()) < whole.size() / 50,
           qPrintable(QStringLiteral("%1 lines told, %2 in all").arg(line.lineCount()).arg(whole.size())));
  QVERIFY(editor.verticalScrollBar()->maximum() > whole.size() * 9 / 10);
  QCOMPARE(editor.document()->toPlainText(), text);
}

void TextLayoutTest::scrollingLaysOutWhatIsShown() {
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QString text = longLine(300000);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  const QTextBlock line = editor.document()->firstBlock();
  QScrollBar* bar = editor.verticalScrollBar();
  for (const double part : {0.5, 0.25, 0.9, 1.0}) {
    bar->setValue(int(bar->maximum() * part));
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    QCoreApplication::processEvents();
    // The lines shown are laid out, and the top left corner of the view is the first of them.
    const QTextLayout* layout = line.layout();
    QVERIFY2(layout->lineCount() >= editor.topLine() + editor.shownLines() ||
                 layout->lineAt(layout->lineCount() - 1).textStart() + layout->lineAt(layout->lineCount() - 1).textLength() ==
                     text.size(),
             qPrintable(QStringLiteral("at %1: %2 lines laid out, top line %3").arg(part).arg(layout->lineCount()).arg(editor.topLine())));
    QVERIFY2(editor.topLine() < layout->lineCount(),
             qPrintable(QStringLiteral("at %1: top line %2 of %3, bar %4 of %5").arg(part).arg(editor.topLine()).arg(layout->lineCount()).arg(bar->value()).arg(bar->maximum())));
    const int top = editor.cursorForPosition(QPoint(1, 1)).position();
    QCOMPARE(top, layout->lineAt(editor.topLine()).textStart());
  }
  // Shown to its end, the line is laid out whole, as Qt lays it out, and tells its lines.
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  const QList<int> whole = qtLineStarts(editor, text);
  QCOMPARE(lineStarts(line.layout()), whole);
  QCOMPARE(line.lineCount(), int(whole.size()));
}

void TextLayoutTest::movesReachEveryPart_data() {
  QTest::addColumn<QString>("move");
  QTest::newRow("Ctrl+End") << "end";
  QTest::newRow("page down") << "pages";
  QTest::newRow("down past the lines laid out") << "down";
  QTest::newRow("cursor placed in the middle") << "middle";
  QTest::newRow("selection to the end") << "select";
}

void TextLayoutTest::movesReachEveryPart() {
  QFETCH(QString, move);
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(250000);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  const QTextBlock line = editor.document()->firstBlock();
  const QTextLayout* layout = line.layout();
  int expected = -1;
  if (move == "end") {
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    expected = int(text.size());
  } else if (move == "pages") {
    int before = 0;
    for (int i = 0; i < 30; ++i) {
      QTest::keyClick(&editor, Qt::Key_PageDown);
      const int now = editor.textCursor().position();
      QVERIFY2(now > before, qPrintable(QStringLiteral("page %1: %2 after %3").arg(i).arg(now).arg(before)));
      before = now;
    }
  } else if (move == "down") {
    // From the last line laid out, down by lines: each to the next line, same column.
    const int last = layout->lineCount() - 1;
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(layout->lineAt(last).textStart() + 2);
    editor.setTextCursor(cursor);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&editor, Qt::Key_Down);
    const QList<int> whole = qtLineStarts(editor, text);
    QVERIFY(layout->lineCount() > last + 5);
    QCOMPARE(lineStarts(layout), whole.mid(0, layout->lineCount()));
    const int column = editor.textCursor().position() - whole[last + 5];
    QVERIFY2(column >= 0 && column <= 4, qPrintable(QStringLiteral("column %1").arg(column)));
  } else if (move == "middle") {
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(int(text.size() / 2));
    editor.setTextCursor(cursor);
    expected = int(text.size() / 2);
  } else {
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    expected = int(text.size());
    QCOMPARE(editor.textCursor().selectedText().size(), text.size());
  }
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  if (expected >= 0) QCOMPARE(editor.textCursor().position(), expected);
  // The cursor is laid out and shown, highlighted on its line.
  const int at = editor.textCursor().position();
  QVERIFY(layout->lineForTextPosition(at).isValid());
  QVERIFY2(editor.viewport()->rect().contains(editor.cursorRect().center()),
           qPrintable(QStringLiteral("cursor at %1, %2").arg(editor.cursorRect().x()).arg(editor.cursorRect().y())));
  QCOMPARE(editor.document()->toPlainText(), text);
}

void TextLayoutTest::typingAndUndoInTheMiddle() {
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(250000);
  editor.setPlainText(text);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(150000);
  editor.setTextCursor(cursor);
  QTest::keyClicks(&editor, "abc");
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  QCOMPARE(editor.textCursor().position(), 150003);
  QVERIFY(editor.viewport()->rect().contains(editor.cursorRect().center()));
  editor.undo();
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  QCOMPARE(editor.document()->toPlainText(), text);
  QVERIFY(editor.viewport()->rect().contains(editor.cursorRect().center()));
  // Laid out up to the cursor and the screens after it, not to the end.
  const QTextLayout* layout = editor.document()->firstBlock().layout();
  QVERIFY(layout->lineForTextPosition(editor.textCursor().position()).isValid());
  QVERIFY(layout->lineAt(layout->lineCount() - 1).textStart() < text.size() * 9 / 10);
}

void TextLayoutTest::severalLongLines() {
  Editor editor;
  editor.setLineNumbersVisible(true);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QString text = longLine(120000, 1) + u'\n' + QStringLiteral("TYPE Court ;\n") + longLine(120000, 2) + u'\n' +
                       longLine(120000, 3);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  QScrollBar* bar = editor.verticalScrollBar();
  // Down the whole text and back, a screen at a time: every part shown, every line laid out
  // where shown as Qt lays it out.
  for (int value = 0; value <= bar->maximum(); value += editor.shownLines() * 7) {
    bar->setValue(value);
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    QVERIFY(editor.firstVisibleBlock().isValid());
  }
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  for (const int block : {0, 2, 3}) {
    const QTextBlock line = editor.document()->findBlockByNumber(block);
    const QList<int> whole = qtLineStarts(editor, text, block);
    const QList<int> laidOut = lineStarts(line.layout());
    QCOMPARE(laidOut, whole.mid(0, laidOut.size()));
  }
  QCOMPARE(editor.document()->lastBlock().lineCount(),
           int(qtLineStarts(editor, text, 3).size()));
  editor.goToLine(3);
  QCOMPARE(editor.textCursor().selectionStart(), editor.document()->findBlockByNumber(2).position());
  QVERIFY(editor.viewport()->rect().contains(editor.cursorRect().center()));
}

void TextLayoutTest::noWrapLaysOutWhole() {
  Editor editor;
  editor.applyTextSettings(4, QTextOption::NoWrap, QString(), 0, false);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QString text = longLine(100000);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  const QTextLayout* layout = editor.document()->firstBlock().layout();
  QCOMPARE(layout->lineCount(), 1);
  QCOMPARE(layout->lineAt(0).textLength(), text.size());
  QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(editor.textCursor().position(), text.size());
}

void TextLayoutTest::randomUse() {
  // Keys, scrolling, typing, placing the cursor and resizing at random over long and short
  // lines: the line under the cursor is laid out wherever the line is, and undoing everything
  // gives the text back.
  Editor editor;
  editor.setLineNumbersVisible(true);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(90000, 1) + QStringLiteral("\nTYPE Court ;\n\n") + longLine(60000, 2) + u'\n' +
                       longLine(3000, 3) + u'\n' + longLine(120000, 4);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  QRandomGenerator random(20261217);
  const QList<std::pair<int, Qt::KeyboardModifiers>> keys{
      {Qt::Key_Down, {}},        {Qt::Key_Up, {}},          {Qt::Key_PageDown, {}},
      {Qt::Key_PageUp, {}},      {Qt::Key_End, {}},         {Qt::Key_Home, {}},
      {Qt::Key_Right, {}},       {Qt::Key_Left, {}},        {Qt::Key_End, Qt::ControlModifier},
      {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier},
      {Qt::Key_Down, Qt::ShiftModifier},   {Qt::Key_PageDown, Qt::ShiftModifier},
      {Qt::Key_Backspace, {}},   {Qt::Key_Delete, {}},      {Qt::Key_Return, {}}};
  QScrollBar* bar = editor.verticalScrollBar();
  for (int step = 0; step < 400; ++step) {
    const int what = random.bounded(10);
    if (what < 6) {
      const auto& [key, modifiers] = keys[random.bounded(int(keys.size()))];
      QTest::keyClick(&editor, Qt::Key(key), modifiers);
    } else if (what == 6) {
      QTest::keyClicks(&editor, QStringLiteral("ab ("));
    } else if (what == 7) {
      bar->setValue(random.bounded(bar->maximum() + 1));
    } else if (what == 8) {
      QTextCursor cursor = editor.textCursor();
      cursor.setPosition(random.bounded(editor.document()->characterCount()));
      editor.setTextCursor(cursor);
    } else {
      editor.resize(400 + random.bounded(400), 250 + random.bounded(300));
    }
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    const QTextCursor cursor = editor.textCursor();
    const QTextLayout* layout = cursor.block().layout();
    // (A line not laid out at all is laid out where next needed, as Qt does.)
    QVERIFY2(layout->lineCount() == 0 || layout->lineForTextPosition(cursor.positionInBlock()).isValid(),
             qPrintable(QStringLiteral("step %1 (%2): at %3 of line %4 (%5 characters), %6 lines laid out, to %7, block lineCount %8")
                            .arg(step).arg(what).arg(cursor.positionInBlock()).arg(cursor.blockNumber())
                            .arg(cursor.block().length()).arg(layout->lineCount())
                            .arg(layout->lineCount() ? layout->lineAt(layout->lineCount() - 1).textStart() + layout->lineAt(layout->lineCount() - 1).textLength() : -1)
                            .arg(cursor.block().lineCount())));
  }
  editor.ensureCursorVisible();
  QVERIFY(editor.viewport()->rect().contains(editor.cursorRect().center()));
  while (editor.document()->isUndoAvailable()) editor.undo();
  QCOMPARE(editor.document()->toPlainText(), text);
}

QTEST_MAIN(TextLayoutTest)
#include "textlayout_test.moc"
