// Tests of the base code editor: margin, current line and brackets, indentation keys,
// completion prefix, popup and insertion, go-to-line, find keys.
#include "utils/varlaneditor/plaintextedit.h"

#include "editortestenv.h"
#include "utils/varlaneditor/finddlg.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QInputDialog>
#include <QStringListModel>
#include <QTextBlock>
#include <QTimer>

namespace {

/// The editor's extra selections as words: "line" for the current line, g or r (green or
/// red, bold) with the selected range for brackets.
QString describeSelections(const CPlainTextEdit& editor) {
  QStringList words;
  for (const QTextEdit::ExtraSelection& s : editor.extraSelections()) {
    // The full-width property tells the current-line highlight from the brackets. A wrong colour
    // yields "line?", so it fails the comparison with a readable text.
    if (s.format.property(QTextFormat::FullWidthSelection).toBool()) {
      words << (s.format.background().color() == QColor(Qt::yellow).lighter(160) ? "line" : "line?");
      continue;
    }
    const QColor color = s.format.background().color();
    const QString letter = color == QColor(Qt::green) ? "g" : color == QColor(Qt::red) ? "r" : "?";
    // A bracket that is not bold gets a "!" after its letter. With the cursor between "()" the
    // whole result is "line g1-2 g0-1", in the order in which the editor lists its selections.
    words << letter + (s.format.fontWeight() == QFont::Bold ? "" : "!") +
                 QString("%1-%2").arg(s.cursor.selectionStart()).arg(s.cursor.selectionEnd());
  }
  return words.join(' ');
}

// Equal ends give a bare cursor without a selection. textCursor() returns a copy, so the change
// takes effect only through setTextCursor.
void setSelection(CPlainTextEdit& editor, int from, int to) {
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

/// Runs `action` on the modal dialog that opens next.
void onNextModal(std::function<void(QInputDialog*)> action) {
  // The dialog blocks its caller in an event loop of its own, and the timer fires inside that
  // loop. So this must be called before the key that opens the dialog, and the action has to close
  // it. The action is captured by copy because this function has returned by then.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    action(dialog);
  });
}

/// The line-number margins among the editor's children.
QList<CPlainTextEdit::CLineNumberArea*> marginsOf(const CPlainTextEdit& editor) {
  // Looks at direct children only, by C++ type, which needs no meta-object for the margin class.
  QList<CPlainTextEdit::CLineNumberArea*> areas;
  for (QObject* child : editor.children())
    if (auto* area = dynamic_cast<CPlainTextEdit::CLineNumberArea*>(child)) areas << area;
  return areas;
}

/// The editor with the geometry its margin depends on made visible.
struct ProbeEdit : CPlainTextEdit {
  using QAbstractScrollArea::viewportMargins;
  using QPlainTextEdit::blockBoundingGeometry;
  using QPlainTextEdit::contentOffset;
};

}  // namespace

class PlainTextEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before all other slots, so the environment is prepared before the first
  // editor is made.
  void initTestCase() { prepareEditorTests(dir_); }
  void marginWidth();
  void marginSelectsLines();
  void textComingInKeepsTheView_data();
  void textComingInKeepsTheView();
  void brackets_data();
  void brackets();
  void farPartnerFoundInSteps();
  void newTextHighlights();
  void indentKeys_data();
  void indentKeys();
  void completionPrefix_data();
  void completionPrefix();
  void completionPopup();
  void completionInsertion_data();
  void completionInsertion();
  void goToLine();
  void findKeys();
  void findDialogOutlivesEditor();
  void textSettings();

 private:
  // Lives as long as the test object, hence through all tests, and removes the directory when
  // destroyed.
  QTemporaryDir dir_;
};

void PlainTextEditTest::marginWidth() {
  ProbeEdit editor;
  // Without a visible margin the width is 0, whatever the number of lines.
  QCOMPARE(editor.lineNumberAreaWidth(), 0);
  editor.setLineNumbersVisible(false);  // hidden already: nothing
  editor.setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9");
  editor.setLineNumbersVisible(true);
  // The second call must not add another margin, which the count of one below checks.
  editor.setLineNumbersVisible(true);
  QCOMPARE(marginsOf(editor).size(), 1);
  // Padding on both sides of the widest digit, once a digit.
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, editor.fontMetrics().horizontalAdvance(QLatin1Char(c)));
  // Nine lines need one digit. With a widest digit of 8 pixels the width is 6 + 8 = 14, and the
  // tenth line makes it 6 + 16 = 22.
  QCOMPARE(editor.lineNumberAreaWidth(), 6 + digit);
  // The room kept free beside the viewport has to follow the computed width, or the numbers would
  // cover the text.
  QCOMPARE(editor.viewportMargins().left(), 6 + digit);
  editor.appendPlainText("10");
  QCOMPARE(editor.lineNumberAreaWidth(), 6 + 2 * digit);
  QCOMPARE(editor.viewportMargins().left(), 6 + 2 * digit);
  editor.setLineNumbersVisible(false);
  // No event loop has run since the call above, so hiding takes the margin from the editor's
  // children at once.
  QCOMPARE(marginsOf(editor).size(), 0);
  QCOMPARE(editor.viewportMargins().left(), 0);
  editor.appendPlainText("11");  // no longer connected to the margin
  QCOMPARE(editor.viewportMargins().left(), 0);
}

// All three line ends must give the same number of lines. In particular a carriage return with its
// line feed counts as one break.
void PlainTextEditTest::textComingInKeepsTheView_data() {
  QTest::addColumn<QString>("lineEnd");
  QTest::newRow("line feeds") << QStringLiteral("\n");
  QTest::newRow("paragraph separators, as a file's text is read") << QString(QChar::ParagraphSeparator);
  QTest::newRow("carriage returns and line feeds") << QStringLiteral("\r\n");
}

void PlainTextEditTest::textComingInKeepsTheView() {
  // A text of many lines put into an editor showing another, line numbers shown: the margin
  // takes its width before the text comes in, and the view keeps its size (resized, it would
  // lay out every line again, each given a layout of its own).
  QFETCH(QString, lineEnd);
  ProbeEdit editor;
  editor.setLineNumbersVisible(true);
  editor.resize(400, 300);
  editor.show();
  // The window has to be on screen first, so that its layout and its resizes are real ones.
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setPlainText(QStringLiteral("court\ntexte"));
  // Lets the events left over from the first text run out before resizes are counted.
  QCoreApplication::processEvents();
  // The lines the document holds at each resize of the view.
  QList<int> resized;
  struct CCounter : QObject {
    QList<int>* sizes;
    QTextDocument* document;
    bool eventFilter(QObject*, QEvent* event) override {
      // The number of blocks at that moment tells the old text from the new: the old one has 2
      // blocks and an emptied document has 1, so a larger number means a resize after the new text
      // arrived.
      if (event->type() == QEvent::Resize) *sizes << document->blockCount();
      // Returning false passes the event on, so the viewport still handles its resize.
      return false;
    }
  } counter;
  counter.sizes = &resized;
  counter.document = editor.document();
  // The filter sits on the viewport because a change of margin or scroll bar resizes that, while
  // the editor keeps its own size.
  editor.viewport()->installEventFilter(&counter);
  QStringList lines;
  for (int i = 0; i < 100000; ++i) lines << QStringLiteral("TYPE t%1 ;").arg(i);
  // join puts 99,999 separators between the entries, which makes exactly 100,000 lines.
  editor.setPlainText(lines.join(lineEnd));
  QCoreApplication::processEvents();
  QCOMPARE(editor.textDocument()->lineCount(), 100000);
  QCOMPARE(editor.viewportMargins().left(), editor.lineNumberAreaWidth());
  // Only before the new text came in, for its margin and scroll bar.
  for (const int lines : resized) QVERIFY2(lines <= 2, qPrintable(QString::number(lines)));
}

void PlainTextEditTest::marginSelectsLines() {
  ProbeEdit editor;
  editor.setPlainText("one\ntwo\nthree\nfour");
  editor.setLineNumbersVisible(true);
  editor.resize(300, 200);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QCOMPARE(marginsOf(editor).size(), 1);
  CPlainTextEdit::CLineNumberArea* area = marginsOf(editor).front();
  // Gives the middle of a line, counted from 0, as a height in the viewport. Block geometry is
  // relative to the content, so contentOffset is added. The same height is then used in the
  // margin, which lies beside the viewport.
  auto lineY = [&editor](int line) {
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    return int(editor.blockBoundingGeometry(block).translated(editor.contentOffset()).center().y());
  };
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2, lineY(1)));
  // The selection takes in the line's break, which selectedText returns as a paragraph separator
  // and not as "\n".
  QCOMPARE(editor.textCursor().selectedText(), QString("two") + QChar::ParagraphSeparator);
  // A move has no button of its own, so the button argument is NoButton and the held left button
  // goes into the state. That is what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, lineY(2)), area->mapToGlobal(QPointF(2, lineY(2))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &move);
  // Dragging from the second to the third line extends the selection over both whole lines, each
  // with its break.
  QCOMPARE(editor.textCursor().selectedText(),
           QString("two") + QChar::ParagraphSeparator + "three" + QChar::ParagraphSeparator);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(2, lineY(2)));
}

// In the expected text the bracket at the cursor comes first and its partner second. Ranges are
// document positions, so 0-1 is the first character.
void PlainTextEditTest::brackets_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<QString>("selections");
  // At position 1 the character after the cursor is ")", so 1-2 is listed before its partner 0-1.
  QTest::newRow("between empty parentheses") << "()" << 1 << false << "line g1-2 g0-1";
  QTest::newRow("letter after an opening one: none") << "(a" << 2 << false << "line";
  QTest::newRow("unmatched opening bracket is red") << "(a" << 0 << false << "line r0-1";
  QTest::newRow("nested, outer pair") << "{[()]}" << 0 << false << "line g0-1 g5-6";
  // For the "[" at 0 only square brackets are counted, so the "(" in between is passed over and
  // the "]" at 2 matches.
  QTest::newRow("other kinds inside do not count") << "[(])" << 0 << false << "line g0-1 g2-3";
  // The character after position 4 is "c", no bracket, so the one before the cursor is taken: ")"
  // at 3, with its partner at 1.
  QTest::newRow("closing bracket before the cursor") << "a(b)c" << 4 << false << "line g3-4 g1-2";
  QTest::newRow("bracket after the cursor comes first") << "()()" << 2 << false << "line g2-3 g3-4";
  QTest::newRow("over lines") << "(\n)" << 0 << false << "line g0-1 g2-3";
  // The first two brackets bring the depth to 2 and the closing one back to 1. It never reaches 0,
  // so the first bracket has no partner and is red.
  QTest::newRow("same kind nested") << "(()" << 0 << false << "line r0-1";
  QTest::newRow("read-only: brackets, no line") << "()" << 1 << true << "g1-2 g0-1";
}

void PlainTextEditTest::brackets() {
  QFETCH(QString, text);
  QFETCH(int, position);
  QFETCH(bool, readOnly);
  QFETCH(QString, selections);
  CPlainTextEdit editor;
  editor.setPlainText(text);
  editor.setReadOnly(readOnly);
  setSelection(editor, position, position);
  // Called directly because in rows with position 0 the cursor does not move, and without a move
  // nothing would announce a new position after the read-only state was set.
  editor.highlightCurrentLine();
  QCOMPARE(describeSelections(editor), selections);
}

void PlainTextEditTest::farPartnerFoundInSteps() {
  // A partner far from the bracket is looked for back in the event loop: the cursor's move
  // shows its line at once, the brackets once the search is over.
  const QString far(600000, u'x');
  // One text with a partner at its far end and one with none, since a search that finds nothing
  // must also come to its end and show red.
  for (const QString& text : {u'(' + far + u')', u'(' + far}) {
    CPlainTextEdit editor;
    editor.setPlainText(text);
    // (The document holds the line in pieces: its positions count the joins.)
    const int partner = editor.textDocument()->documentPosition(int(far.size()) + 1);
    // The bracket is at 0 and the 600,000 letters follow, so the partner is at text position
    // 600,001, which documentPosition turned into a position in the document.
    const QString selections = text.endsWith(u')') ? QStringLiteral("line g0-1 g%1-%2").arg(partner).arg(partner + 1)
                                                   : QStringLiteral("line r0-1");
    // The new text leaves the cursor at 0, and setting it there again would be no move. Going to 1
    // first makes the second call a real one.
    setSelection(editor, 1, 1);
    setSelection(editor, 0, 0);
    QCOMPARE(describeSelections(editor), QStringLiteral("line"));
    // The limit of 100 turns lets a search that never ends fail in the comparison below instead of
    // hanging the test.
    for (int i = 0; i < 100 && describeSelections(editor) == QStringLiteral("line"); ++i)
      QCoreApplication::processEvents();
    QCOMPARE(describeSelections(editor), selections);
  }
  // Searches taken over by others, moving between two brackets each far from its partner: the
  // last one alone goes on, a step at a turn of the event loop, not one for each taken over.
  CPlainTextEdit editor;
  // Two pairs, each with 1,200,000 letters between its brackets, so that a search takes several
  // steps.
  editor.setPlainText(u'(' + far + far + u')' + u'(' + far + far + u')');
  // The first pair takes text positions 0 to 1,200,001, so the second opening bracket is at
  // 1,200,002.
  const int second = editor.textDocument()->documentPosition(2 * int(far.size()) + 2);
  // Eight moves to and fro, each followed by one turn of the event loop, so each search is taken
  // over while still under way.
  for (int i = 0; i < 8; ++i) {
    setSelection(editor, i % 2 ? second : 0, i % 2 ? second : 0);
    QCoreApplication::processEvents();
  }
  int turns = 0;
  for (; turns < 100 && describeSelections(editor) == QStringLiteral("line"); ++turns) QCoreApplication::processEvents();
  // Green means that the last search did find its partner and was not dropped with the earlier
  // ones.
  QVERIFY(describeSelections(editor).startsWith(QStringLiteral("line g")));
  // If the searches taken over still drove steps of their own, several would run in one turn and
  // the result would come too early. Hence a lower limit on the turns.
  QVERIFY2(turns >= 3, qPrintable(QString::number(turns)));
}

void PlainTextEditTest::newTextHighlights() {
  // A text put in, short or on one long line, shows the cursor's line and bracket at once.
  for (const QString& text : {QStringLiteral("(a)\nb"), QStringLiteral("(a) ") + QString(5000, u'x')}) {
    CPlainTextEdit editor;
    // A first text without brackets makes sure that the highlights checked below come from
    // replacing it.
    editor.setPlainText(QStringLiteral("b"));
    editor.setPlainText(text);
    // Both texts begin with "(a)", so one expectation serves for both. No events are processed
    // before it, which is what "at once" means here.
    QCOMPARE(describeSelections(editor), QStringLiteral("line g0-1 g2-3"));
    QVERIFY(!editor.isReadOnly());
  }
}

// The selection is given as document positions before and after the key. Equal numbers mean a bare
// cursor.
void PlainTextEditTest::indentKeys_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("tabStop");  // pixels
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selEnd");
  QTest::newRow("Tab in one line replaces the selection") << "abc" << 0 << 2 << int(Qt::Key_Tab) << 32 << "\tc" << 1 << 1;
  // The line holding only a blank gets no tab. Two tabs are added, so the selection's end goes
  // from 5 to 7.
  QTest::newRow("Tab on three lines, one blank") << "a\n \nb" << 0 << 5 << int(Qt::Key_Tab) << 32 << "\ta\n \n\tb" << 0 << 7;
  // The selection begins inside "xa" but is drawn back to the start of that line, so it runs from
  // 0 to 4 + 2 = 6.
  QTest::newRow("Tab widens to the first line's start") << "xa\nb" << 1 << 4 << int(Qt::Key_Tab) << 32 << "\txa\n\tb" << 0 << 6;
  // 32 / 8 gives up to 4 blanks a line: six blanks become two, the tab of the second line goes as
  // a whole, and the third line loses the single blank it has.
  QTest::newRow("Backtab removes tab-stop/8 blanks or a tab")
      << "      a\n\tb\n c" << 0 << 13 << int(Qt::Key_Backtab) << 32 << "  a\nb\nc" << 0 << 7;
  // Two blanks are fewer than the four allowed, so the tab behind them is removed as well, and six
  // characters become three.
  QTest::newRow("Backtab: a tab after too few blanks") << "  \ta\nx" << 0 << 6 << int(Qt::Key_Backtab) << 32 << "a\nx" << 0 << 3;
  // 7 / 8 is 0 in whole numbers, so neither blanks nor the tab are removed and the text stays as
  // it is.
  QTest::newRow("Backtab with a tab stop under 8 pixels") << "  a\n\tb" << 0 << 6 << int(Qt::Key_Backtab) << 7 << "  a\n\tb" << 0 << 6;
  // The indentation is copied character by character, the tab staying a tab. The cursor goes from
  // 4 over the break and three copied characters to 8.
  QTest::newRow("Return keeps a tab and two blanks") << "\t  x" << 4 << 4 << int(Qt::Key_Return) << 32 << "\t  x\n\t  " << 8 << 8;
  QTest::newRow("Return replaces the selection") << "  ab" << 3 << 4 << int(Qt::Key_Return) << 32 << "  a\n  " << 6 << 6;
  QTest::newRow("Return on a line without indentation") << "ab" << 1 << 1 << int(Qt::Key_Return) << 32 << "a\nb" << 2 << 2;
}

void PlainTextEditTest::indentKeys() {
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, key);
  QFETCH(int, tabStop);
  QFETCH(QString, after);
  QFETCH(int, selStart);
  QFETCH(int, selEnd);
  CPlainTextEdit editor;
  editor.setPlainText(text);
  editor.setTabStopDistance(tabStop);
  setSelection(editor, from, to);
  // Backtab is sent with Shift, as a keyboard delivers it.
  QTest::keyClick(&editor, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(editor.toPlainText(), after);
  QCOMPARE(editor.textCursor().selectionStart(), selStart);
  QCOMPARE(editor.textCursor().selectionEnd(), selEnd);
}

// The prefix is the part of the word before the cursor that the completer is asked to complete. A
// leading quote or bar can belong to it.
void PlainTextEditTest::completionPrefix_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("prefix");
  QTest::newRow("quote after a blank") << "x 'ab" << 5 << "'ab";
  QTest::newRow("quote at the line start") << "y\n'ab" << 5 << "'ab";
  QTest::newRow("bar") << "(|pu" << 4 << "|pu";
  QTest::newRow("bar at the start") << "|pump 2" << 5 << "|pump";
  QTest::newRow("word") << "a pum" << 5 << "pum";
  QTest::newRow("word with underscore and digit") << "_x1" << 3 << "_x1";
  // Position 3 is followed by another letter, so the cursor is inside the word and there is no
  // prefix.
  QTest::newRow("inside a word: nothing") << "pump" << 3 << "";
  QTest::newRow("after a blank: nothing") << "pump " << 5 << "";
  QTest::newRow("after a dot: nothing") << "abc." << 4 << "";
  QTest::newRow("word after a dot") << "a.bc" << 4 << "bc";
  // A quote counts only at the start of a line or after a blank. Here it follows a letter, so the
  // prefix starts behind it.
  QTest::newRow("quote inside a word is no quote") << "a'b" << 3 << "b";
  // Letters outside ASCII have to count as word characters, or the prefix would begin after the
  // accent as "bit".
  QTest::newRow("accented letters") << "débit" << 5 << "débit";
}

void PlainTextEditTest::completionPrefix() {
  QFETCH(QString, text);
  QFETCH(int, position);
  QFETCH(QString, prefix);
  CPlainTextEdit editor;
  editor.setPlainText(text);
  setSelection(editor, position, position);
  QCOMPARE(editor.wordUnderCursor(), prefix);
}

void PlainTextEditTest::completionPopup() {
  CPlainTextEdit editor;
  QCompleter completer(QStringList{"alpha", "alphabet", "beta"});
  editor.setCompleter(&completer);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QAbstractItemView* popup = completer.popup();

  QTest::keyClicks(&editor, "al");
  QVERIFY(!popup->isVisible());  // two characters
  // The third character opens the popup without a shortcut. "alp" fits "alpha" and "alphabet" but
  // not "beta", hence the two completions.
  QTest::keyClick(&editor, Qt::Key_P);
  QVERIFY(popup->isVisible());
  QCOMPARE(completer.completionPrefix(), QString("alp"));
  QCOMPARE(completer.completionCount(), 2);

  // Return, Enter, Tab, Backtab and Escape belong to the popup.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab})
    QTest::keyClick(&editor, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  // The keys went to the editor while the popup was open, and none of them may have changed the
  // text.
  QCOMPARE(editor.toPlainText(), QString("alp"));

  QTest::keyClick(&editor, Qt::Key_Period, Qt::NoModifier);  // ends the word
  QVERIFY(!popup->isVisible());
  // One character is too short for the popup to open by itself, which sets up the shortcut tried
  // next.
  QTest::keyClicks(&editor, " b");
  QVERIFY(!popup->isVisible());
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);  // the shortcut, whatever the length
  QVERIFY(popup->isVisible());
  QCOMPARE(completer.completionPrefix(), QString("b"));
  // Sent to the popup, which has the choice to make. "beta" then replaces the typed "b" instead of
  // being added after it.
  QTest::keyClick(popup, Qt::Key_Return);  // the popup chooses
  QCOMPARE(editor.toPlainText(), QString("alp. beta"));
  QVERIFY(!popup->isVisible());

  // After a blank the prefix is empty, which typing alone must not answer with a popup.
  QTest::keyClick(&editor, Qt::Key_Space);
  QVERIFY(!popup->isVisible());
  QTest::keyClick(&editor, Qt::Key_E, Qt::ControlModifier);  // empty prefix: every entry
  QVERIFY(popup->isVisible());
  QCOMPARE(completer.completionCount(), 3);
  QTest::keyClick(popup, Qt::Key_Escape);
  QVERIFY(!popup->isVisible());
}

void PlainTextEditTest::completionInsertion_data() {
  QTest::addColumn<bool>("extended");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursor");
  // Accepting "EXP" also adds "()", and the cursor goes back between the two: "x EXP(" is 6
  // characters long.
  QTest::newRow("extended completion adds the text and moves back") << true << "x EXP()" << 6;
  QTest::newRow("plain completion inserts the word") << false << "x EXP" << 5;
}

void PlainTextEditTest::completionInsertion() {
  QFETCH(bool, extended);
  QFETCH(QString, after);
  QFETCH(int, cursor);
  // Set before the editor is created. The setting lives outside the editor, so it is put back at
  // the end for the tests that follow.
  configuration().extendedCompletion = extended;
  CPlainTextEdit editor;
  QCompleter completer(QStringList{"EXP", "EXPO"});
  editor.setCompleter(&completer);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QTest::keyClicks(&editor, "x EX");
  // "EX" has only two characters, too few for the popup to open while typing, so the shortcut is
  // needed.
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
  QVERIFY(completer.popup()->isVisible());
  QTest::keyClick(completer.popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), after);
  QCOMPARE(editor.textCursor().position(), cursor);
  // Moving back over the added text must move the anchor too, or the next key typed would replace
  // what was selected.
  QVERIFY(!editor.textCursor().hasSelection());
  configuration().extendedCompletion = false;
}

void PlainTextEditTest::goToLine() {
  CPlainTextEdit editor;
  editor.setPlainText("l1\nl2\nl3\nl4\nline 5\nl6");
  editor.goToLine(5);
  // Lines are counted from 1, and the selection leaves out the line's break, unlike one made in
  // the margin.
  QCOMPARE(editor.textCursor().selectedText(), QString("line 5"));
  editor.goToLine(99);  // no such line: nothing
  QCOMPARE(editor.textCursor().selectedText(), QString("line 5"));
  QVERIFY(!editor.centerOnScroll());

  // Takes the selection away and puts the cursor at a known place, so that a cancelled dialog can
  // be seen to leave it there.
  setSelection(editor, 1, 1);
  // Has to come before the key, because keyClick does not return until the dialog is closed.
  onNextModal([](QInputDialog* dialog) {
    QCOMPARE(dialog->intMaximum(), 6);
    dialog->reject();
  });
  QTest::keyClick(&editor, Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(editor.textCursor().position(), 1);
  // Sixteen characters and five breaks make 21, so the shortcut has not typed anything into the
  // text.
  QCOMPARE(editor.toPlainText().size(), 21);

  onNextModal([](QInputDialog* dialog) {
    dialog->setIntValue(5);
    dialog->accept();
  });
  QTest::keyClick(&editor, Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(editor.textCursor().selectedText(), QString("line 5"));
}

void PlainTextEditTest::findKeys() {
  CPlainTextEdit editor;
  // "x" stands at 0, 4 and 8 and "y" at 2 and 6. The selection starts checked below follow from
  // these.
  editor.setPlainText("x y x y x");
  editor.show();
  setSelection(editor, 0, 1);
  QTest::keyClick(&editor, Qt::Key_F3, Qt::ControlModifier);  // searches the selected text
  QVERIFY(CPlainTextEdit::findDialog());
  // The dialog is reached without an editor, through the class, so the test checks which editor it
  // is working on.
  QCOMPARE(CPlainTextEdit::findDialog()->editor(), &editor);
  QCOMPARE(editor.textCursor().selectionStart(), 4);
  // Plain F3 repeats the last search from the current match, going from 4 to 8. With Shift it goes
  // back to 4 and then 0.
  QTest::keyClick(&editor, Qt::Key_F3);
  QCOMPARE(editor.textCursor().selectionStart(), 8);
  QTest::keyClick(&editor, Qt::Key_F3, Qt::ShiftModifier);  // upwards
  QCOMPARE(editor.textCursor().selectionStart(), 4);
  QTest::keyClick(&editor, Qt::Key_F3, Qt::ShiftModifier);
  QCOMPARE(editor.textCursor().selectionStart(), 0);

  setSelection(editor, 2, 3);
  QTest::keyClick(&editor, Qt::Key_H, Qt::ControlModifier);
  CFindDlg* dialog = CPlainTextEdit::findDialog();
  QVERIFY(dialog->isVisible());
  // The selected "y" replaces the "x" searched before as the text offered in the dialog.
  QCOMPARE(dialog->findChild<QLineEdit*>("findLineEdit")->text(), QString("y"));
  // The dialog is not a local of this test, so it is hidden here rather than left open for the
  // next one.
  dialog->hide();
}

void PlainTextEditTest::findDialogOutlivesEditor() {
  // Created on the heap so that it can be deleted while the dialog is on another editor.
  auto* first = new CPlainTextEdit;
  first->showFindDialog();
  CFindDlg* dialog = CPlainTextEdit::findDialog();
  CPlainTextEdit second;
  second.showFindDialog();  // the same dialog, now on the second editor
  QCOMPARE(CPlainTextEdit::findDialog(), dialog);
  // The dialog has become a child of the second editor, so from here on its lifetime hangs on that
  // one.
  QCOMPARE(dialog->parentWidget(), &second);
  delete first;  // not its editor: the dialog stays attached
  QCOMPARE(dialog->editor(), &second);
  QTest::keyClick(&second, Qt::Key_Escape);
  auto* third = new CPlainTextEdit;
  third->showFindDialog();
  // Qt deletes children with their parent. The dialog, now a child of the third editor, must be
  // detached before that happens, so the same pointer has to come back with neither editor nor
  // parent.
  delete third;
  QCOMPARE(CPlainTextEdit::findDialog(), dialog);
  QVERIFY(!dialog->editor());
  QVERIFY(!dialog->parentWidget());
}

void PlainTextEditTest::textSettings() {
  CPlainTextEdit editor;
  editor.applyTextSettings(4, QTextOption::NoWrap, "DejaVu Sans Mono", 12, true);
  QCOMPARE(editor.font().family(), QString("DejaVu Sans Mono"));
  QCOMPARE(editor.font().pointSize(), 12);
  // The first argument counts blanks, while the editor stores pixels. The width depends on the
  // font, so it has to be worked out with the new font and not the one before.
  QCOMPARE(editor.tabStopDistance(), 4 * QFontMetricsF(editor.font()).horizontalAdvance(' '));
  QCOMPARE(editor.wordWrapMode(), QTextOption::NoWrap);
  QVERIFY(editor.centerOnScroll());
  editor.applyTextSettings(2, QTextOption::WordWrap, "", 9, false);  // keeps the family
  QCOMPARE(editor.font().family(), QString("DejaVu Sans Mono"));
  QCOMPARE(editor.font().pointSize(), 9);
}

QTEST_MAIN(PlainTextEditTest)
#include "plaintextedit_test.moc"
