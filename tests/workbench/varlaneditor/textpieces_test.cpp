// A long line in a code editor is held in pieces of bounded length, the text staying the file's:
// read back, it is the text put in, as Qt's own document holds it; typed, deleted, pasted, cut,
// copied, found, replaced and undone over the joins between pieces, it changes as the text
// would; lines keep their numbers, and a move or a scroll reaches any part of a line.
#include "utils/varlaneditor/plaintextedit.h"

#include "editortestenv.h"
#include "utils/textbytes.h"
#include "utils/varlaneditor/finddlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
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

/// The editor, shown at a size that wraps a long line into many lines.
struct Editor : CPlainTextEdit {
  Editor() {
    resize(600, 400);
    show();
  }
  CTextDocument* doc() const { return textDocument(); }
  /// Places the cursor at the position `from` of the text, selecting to `to`.
  void select(int from, int to) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(doc()->documentPosition(from));
    cursor.setPosition(doc()->documentPosition(to), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
  }
  void placeAt(int at) { select(at, at); }
  using QPlainTextEdit::blockBoundingGeometry;
  using QPlainTextEdit::contentOffset;
  using QPlainTextEdit::firstVisibleBlock;
};

/// What fails in how `document` holds `text` (lines ended by '\n'), empty when nothing does:
/// its text, its lines, the lengths of its blocks.
QString heldWrongly(const CTextDocument& document, const QString& text) {
  if (document.toPlainText() != text) return QStringLiteral("the text differs");
  const QStringList lines = text.split(u'\n');
  if (document.lineCount() != lines.size())
    return QStringLiteral("%1 lines, %2 in the text").arg(document.lineCount()).arg(lines.size());
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    if (block.length() - 1 > CTextDocument::kLongLine)
      return QStringLiteral("block %1 holds %2 characters").arg(block.blockNumber()).arg(block.length() - 1);
  return QString();
}

}  // namespace

class TextPiecesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { prepareEditorTests(dir_); }
  void heldAsQtHoldsIt_data();
  void heldAsQtHoldsIt();
  void savedBytesAreTheFile();
  void joinsAreNoCharacter_data();
  void joinsAreNoCharacter();
  void randomEditsAsOnTheText();
  void linesKeepTheirNumbers();
  void findAndReplaceOverJoins();
  void linesReadAsInOneBlock();
  void movesReachEveryPart_data();
  void movesReachEveryPart();
  void onlyWhatIsShownIsLaidOut();

 private:
  QTemporaryDir dir_;
};

void TextPiecesTest::heldAsQtHoldsIt_data() {
  QTest::addColumn<QString>("text");
  const QString word = QStringLiteral("m\u00e9canique ");
  const QString pair = QString::fromUcs4(U"\U0001F600");
  QTest::newRow("one long line") << longLine(100000);
  QTest::newRow("long lines among short ones") << "TYPE A ;\n" + longLine(40000, 1) + "\n\nx\n" + longLine(70000, 2);
  QTest::newRow("line ends of every kind") << longLine(30000) + "\r\n" + longLine(20000, 3) + "\r" + longLine(20000) +
                                                 QChar::ParagraphSeparator + "fin\n";
  QTest::newRow("no blank to cut at") << QString(50000, u'x');
  QTest::newRow("pairs of surrogates at the cuts") << pair.repeated(40000);
  QTest::newRow("just long enough") << QString(CTextDocument::kLongLine + 1, u'y') + u'\n' +
                                           QString(CTextDocument::kLongLine, u'z');
  QTest::newRow("accented words") << word.repeated(5000);
}

void TextPiecesTest::heldAsQtHoldsIt() {
  QFETCH(QString, text);
  QTextDocument reference;
  reference.setPlainText(text);
  CTextDocument document;
  document.replaceText(text);
  QCOMPARE(document.toRawText(), reference.toRawText());
  QCOMPARE(document.toPlainText(), reference.toPlainText());
  QCOMPARE(document.lineCount(), reference.blockCount());
  QCOMPARE(heldWrongly(document, reference.toPlainText()), QString());
  for (int line = 0; line < reference.blockCount(); ++line) {
    const QTextBlock first = document.findLine(line);
    const QTextBlock last = CTextDocument::lineEnd(first);
    QCOMPARE(document.lineNumber(last), line);
    QCOMPARE(CTextDocument::textBetween(&document, first.position(), last.position() + last.length() - 1),
             reference.findBlockByNumber(line).text());
  }
  // A piece ends after a blank when its last eighth holds one.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString piece = block.text();
    if (!CTextDocument::continuesLine(block.next())) continue;
    QVERIFY(piece.size() <= CTextDocument::kPiece);
    if (piece.right(CTextDocument::kPiece / 8 - 1).contains(u' ')) QVERIFY(piece.endsWith(u' '));
    QVERIFY(!piece.back().isHighSurrogate());
  }
  // Put in at once in the middle of a long line's piece, the text ends up held alike.
  const QString around = longLine(30000, 5);
  CTextDocument inserted;
  inserted.replaceText(around);
  QTextCursor cursor(&inserted);
  cursor.setPosition(inserted.documentPosition(20000));
  CTextDocument::insertText(cursor, text);
  QTextDocument expected;
  expected.setPlainText(around.left(20000) + text + around.mid(20000));
  QCOMPARE(heldWrongly(inserted, expected.toPlainText()), QString());
}

void TextPiecesTest::savedBytesAreTheFile() {
  // What a save writes of a text given back unedited is the file's bytes, whatever its line ends.
  const QByteArray bytes = "(* " + longLine(60000).toUtf8() + " *)\r\nTYPE A ;\r\n" + longLine(30000, 2).toUtf8() +
                           "\rfin";
  const CTextBytes file(bytes);
  CTextDocument document;
  document.replaceText(file.text());
  QCOMPARE(file.encode(document.toRawText(), file.encoding()), bytes);
  // One character typed in the middle of the long line: the file with that character.
  Editor editor;
  editor.setTextDocument(&document);
  editor.placeAt(30000);
  QTest::keyClick(&editor, Qt::Key_Q);
  QByteArray edited = bytes;
  edited.insert(file.text().left(30000).toUtf8().size(), 'q');
  QCOMPARE(file.encode(document.toRawText(), file.encoding()), edited);
}

void TextPiecesTest::joinsAreNoCharacter_data() {
  QTest::addColumn<QString>("action");
  QTest::newRow("Delete at the end of a piece deletes the next character") << "delete";
  QTest::newRow("Backspace at the start of a piece deletes the one before") << "backspace";
  QTest::newRow("Return in a piece ends the line there") << "return";
  QTest::newRow("Enter in a piece ends the line there") << "enter";
  QTest::newRow("a selection over a join typed over") << "type";
  QTest::newRow("a selection over a join cut") << "cut";
  QTest::newRow("a long line pasted into a piece") << "paste";
  QTest::newRow("lines pasted into a piece start lines") << "paste lines";
  QTest::newRow("Tab indents the lines, not the pieces") << "indent";
}

void TextPiecesTest::joinsAreNoCharacter() {
  QFETCH(QString, action);
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = QStringLiteral("d\u00e9but\n") + longLine(40000) + QStringLiteral("\nfin");
  editor.setPlainText(text);
  // The join after the first piece of the long line, and where it stands in the text.
  const QTextBlock second = editor.document()->findBlockByNumber(2);
  QVERIFY(CTextDocument::continuesLine(second));
  const int join = editor.doc()->textPosition(second.position());
  QString expected = text;
  QString copied;
  QTextCursor cursor = editor.textCursor();
  if (action == "delete") {
    cursor.setPosition(second.position() - 1);  // the end of the first piece
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Delete);
    expected.remove(join, 1);
  } else if (action == "backspace") {
    cursor.setPosition(second.position());
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    expected.remove(join - 1, 1);
  } else if (action == "return" || action == "enter") {
    editor.placeAt(join + 10);
    QTest::keyClick(&editor, action == "return" ? Qt::Key_Return : Qt::Key_Enter,
                    action == "return" ? Qt::NoModifier : Qt::KeypadModifier);
    expected.insert(join + 10, u'\n');
  } else if (action == "type" || action == "cut") {
    editor.select(join - 5, join + 5);
    copied = expected.mid(join - 5, 10);
    if (action == "type") {
      QTest::keyClicks(&editor, "ab");
      expected.replace(join - 5, 10, "ab");
    } else {
      QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
      QCOMPARE(QApplication::clipboard()->text(), copied);
      expected.remove(join - 5, 10);
    }
  } else if (action == "paste" || action == "paste lines") {
    const QString pasted = action == "paste" ? longLine(50000, 3) : QStringLiteral("un\ndeux\n") + longLine(20000, 4);
    QApplication::clipboard()->setText(pasted);
    editor.placeAt(join + 3);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    expected.insert(join + 3, pasted);
  } else if (action == "indent") {
    editor.select(join + 3, int(text.size()) - 1);
    QTest::keyClick(&editor, Qt::Key_Tab);
    expected.insert(text.lastIndexOf(u'\n') + 1, u'\t');
    expected.insert(text.indexOf(u'\n') + 1, u'\t');
  }
  QCOMPARE(heldWrongly(*editor.doc(), expected), QString());
  // Copied over the joins, a selection is its text.
  editor.select(join - 20, join + 20000);
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), expected.mid(join - 20, 20020));
  QCOMPARE(editor.selectedText(), expected.mid(join - 20, 20020).replace(u'\n', QChar::ParagraphSeparator));
  // Undone, the text is back; done again, the edit.
  editor.undo();
  QCOMPARE(heldWrongly(*editor.doc(), text), QString());
  editor.redo();
  QCOMPARE(heldWrongly(*editor.doc(), expected), QString());
}

void TextPiecesTest::randomEditsAsOnTheText() {
  // Typing, line ends, deletions at and around the joins, selections typed over, cut and copied,
  // pastes: the document holds what the text would after the same edits, and undoing everything
  // gives the text back.
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(50000, 1) + QStringLiteral("\nTYPE Court ;\n\n") + longLine(30000, 2) + u'\n' +
                       longLine(3000, 3) + u'\n' + longLine(60000, 4);
  editor.setPlainText(text);
  QString model = text;
  QRandomGenerator random(20270311);
  const auto somewhere = [&] { return int(random.bounded(int(model.size()) + 1)); };
  // A join, as the end of the piece before it, when there is one.
  const auto pieceEnd = [&]() -> int {
    QTextBlock block = editor.document()->findBlockByNumber(random.bounded(editor.document()->blockCount()));
    while (block.isValid() && !CTextDocument::continuesLine(block)) block = block.next();
    return block.isValid() ? block.position() - 1 : -1;
  };
  for (int step = 0; step < 300; ++step) {
    const int what = random.bounded(9);
    QString done;
    if (what == 0) {
      const int at = somewhere();
      editor.placeAt(at);
      QTest::keyClicks(&editor, QStringLiteral("ab ("));
      model.insert(at, QStringLiteral("ab ("));
      done = QStringLiteral("typed at %1").arg(at);
    } else if (what == 1) {
      const int at = somewhere();
      editor.placeAt(at);
      QTest::keyClick(&editor, Qt::Key_Enter, Qt::KeypadModifier);
      model.insert(at, u'\n');
      done = QStringLiteral("Enter at %1").arg(at);
    } else if (what == 2 || what == 3) {
      // At a piece's end (a join) or anywhere.
      const int end = pieceEnd();
      QTextCursor cursor = editor.textCursor();
      if (end >= 0 && random.bounded(2)) {
        cursor.setPosition(what == 2 ? end : end + 1);
        editor.setTextCursor(cursor);
      } else {
        editor.placeAt(somewhere());
      }
      const int at = editor.doc()->textPosition(editor.textCursor().position());
      QTest::keyClick(&editor, what == 2 ? Qt::Key_Delete : Qt::Key_Backspace);
      if (what == 2 && at < model.size()) model.remove(at, 1);
      if (what == 3 && at > 0) model.remove(at - 1, 1);
      done = QStringLiteral("%1 at %2").arg(what == 2 ? "Delete" : "Backspace").arg(at);
    } else if (what <= 6) {
      const int from = std::min(somewhere(), int(model.size()) - 1);
      const int to = std::min(int(model.size()), from + 1 + int(random.bounded(30000)));
      editor.select(from, to);
      if (what == 4) {
        QTest::keyClicks(&editor, QStringLiteral("xy"));
        model.replace(from, to - from, QStringLiteral("xy"));
      } else if (what == 5) {
        QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), model.mid(from, to - from));
        model.remove(from, to - from);
      } else {
        QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), model.mid(from, to - from));
      }
      done = QStringLiteral("selection %1-%2 (%3)").arg(from).arg(to).arg(what);
    } else if (what == 7) {
      const QString pasted = random.bounded(2) ? longLine(int(random.bounded(40000)), step) : QStringLiteral("p\nq");
      QApplication::clipboard()->setText(pasted);
      const int at = somewhere();
      editor.placeAt(at);
      QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
      model.insert(at, pasted);
      done = QStringLiteral("pasted %1 at %2").arg(pasted.size()).arg(at);
    } else {
      const QString before = editor.toPlainText();
      editor.undo();
      editor.redo();
      QCOMPARE(editor.toPlainText(), before);
      done = QStringLiteral("undone and done again");
    }
    const QString wrong = heldWrongly(*editor.doc(), model);
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("step %1, %2: %3").arg(step).arg(done, wrong)));
  }
  while (editor.document()->isUndoAvailable()) editor.undo();
  QCOMPARE(heldWrongly(*editor.doc(), text), QString());
  while (editor.document()->isRedoAvailable()) editor.redo();
  QCOMPARE(heldWrongly(*editor.doc(), model), QString());
}

void TextPiecesTest::linesKeepTheirNumbers() {
  Editor editor;
  editor.setLineNumbersVisible(true);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // Nine lines, two of them long: a margin of one digit, as for nine lines.
  const QStringList lines{"un", "deux", longLine(100000, 1), "quatre", longLine(50000, 2), "six", "sept", "", "neuf"};
  editor.setPlainText(lines.join(u'\n'));
  QVERIFY(editor.document()->blockCount() > 9);
  QCOMPARE(editor.doc()->lineCount(), 9);
  Editor nine;
  nine.setLineNumbersVisible(true);
  nine.setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
  QCOMPARE(editor.lineNumberAreaWidth(), nine.lineNumberAreaWidth());
  // Go to line: the whole line selected, its pieces joined.
  for (int line = 1; line <= 9; ++line) {
    editor.goToLine(line);
    QCOMPARE(editor.selectedText(), lines[line - 1]);
    QCOMPARE(editor.doc()->lineNumber(editor.textCursor().block()), line - 1);
    QVERIFY(editor.viewport()->rect().contains(editor.cursorRect().center()));
  }
  // Each block tells its line, and positions in the text and the document go both ways.
  int line = 0;
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
    if (block != editor.document()->begin() && !CTextDocument::continuesLine(block)) ++line;
    QCOMPARE(editor.doc()->lineNumber(block), line);
  }
  const QString text = lines.join(u'\n');
  for (int at = 0; at <= text.size(); at += 997) {
    const int position = editor.doc()->documentPosition(at);
    QCOMPARE(editor.doc()->textPosition(position), at);
    if (at < text.size()) QCOMPARE(editor.document()->characterAt(position), text[at] == u'\n' ? QChar::ParagraphSeparator : text[at]);
  }
}

void TextPiecesTest::findAndReplaceOverJoins() {
  // No blank to cut at: the pieces break a word.
  const int cut = CTextDocument::kPiece;
  const QString text = QString(cut - 3, u'-') + QStringLiteral("AIGUILLE") + QString(2 * cut, u'-') + QStringLiteral("\nfin");
  Editor editor;
  editor.setPlainText(text);
  QVERIFY(CTextDocument::continuesLine(editor.document()->findBlockByNumber(1)));
  const QRegularExpression needle(QStringLiteral("aiguille"), QRegularExpression::CaseInsensitiveOption);
  for (const auto flags : {QTextDocument::FindFlags(), QTextDocument::FindFlags(QTextDocument::FindWholeWords)}) {
    const QTextCursor found = CTextDocument::find(editor.document(), needle, QTextCursor(editor.document()), flags);
    QVERIFY(!found.isNull());
    QCOMPARE(CTextDocument::selectedText(found), QStringLiteral("AIGUILLE"));
  }
  QTextCursor end(editor.document());
  end.movePosition(QTextCursor::End);
  const QTextCursor back = CTextDocument::find(editor.document(), needle, end, QTextDocument::FindBackward);
  QCOMPARE(CTextDocument::selectedText(back), QStringLiteral("AIGUILLE"));
  QVERIFY(CTextDocument::find(editor.document(), QRegularExpression(QStringLiteral("E-+f")), end,
                              QTextDocument::FindBackward).isNull());

  // Replace all through the dialog: a match over a join, then every dash doubled.
  CFindDlg dialog(&editor);
  auto child = [&dialog](const char* name) { return dialog.findChild<QWidget*>(QString::fromLatin1(name)); };
  static_cast<QRadioButton*>(child("simpleRadioButton"))->setChecked(true);
  QString expected = text;
  for (const auto& [find, with] : {std::pair{QStringLiteral("aiguille"), QStringLiteral("pointe")},
                                   std::pair{QStringLiteral("-"), QStringLiteral("--")}}) {
    static_cast<QLineEdit*>(child("findLineEdit"))->setText(find);
    static_cast<QLineEdit*>(child("replaceLineEdit"))->setText(with);
    QTest::mouseClick(child("replaceAllPushButton"), Qt::LeftButton);
    expected.replace(find, with, Qt::CaseInsensitive);
    QCOMPARE(heldWrongly(*editor.doc(), expected), QString());
  }
  editor.undo();
  editor.undo();
  QCOMPARE(heldWrongly(*editor.doc(), text), QString());
}

void TextPiecesTest::linesReadAsInOneBlock() {
  // An indented long line whose second piece starts with "#define": Return's indent, the
  // matches of a search anchored at a line's start or end, and go-to-line give what Qt's own
  // document, the line in one block, gives.
  constexpr int kPiece = CTextDocument::kPiece;
  const QString indent = QStringLiteral("\t  ");
  const QString line = indent + longLine(kPiece - 1 - int(indent.size())) + QStringLiteral(" #define DEBUT ") +
                       longLine(40000, 3) + QStringLiteral("FIN");
  const QString text = QStringLiteral("  # define COURT\n") + line + QStringLiteral("\nTYPE fin ;");
  QTextDocument whole;
  whole.setPlainText(text);
  Editor editor;
  editor.applyTextSettings(4, QTextOption::NoWrap, QString(), 0, false);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  editor.setPlainText(text);
  QVERIFY(editor.document()->findBlockByNumber(2).text().startsWith(QStringLiteral("#define")));

  // Go to line: each line whole.
  for (int n = 1; n <= whole.blockCount(); ++n) {
    editor.goToLine(n);
    QCOMPARE(editor.selectedText(), whole.findBlockByNumber(n - 1).text());
  }
  // Searches anchored at a line's start or end, forwards and backwards: the same matches.
  QTextCursor end(&whole);
  end.movePosition(QTextCursor::End);
  for (const QString& pattern : {QStringLiteral("^\\s*#\\s*\\w+"), QStringLiteral("^\\S"), QStringLiteral("\\w+$")}) {
    const QRegularExpression re(pattern);
    for (const auto flags : {QTextDocument::FindFlags(), QTextDocument::FindFlags(QTextDocument::FindBackward)}) {
      const bool back = flags & QTextDocument::FindBackward;
      QStringList found, expected;
      QTextCursor at = back ? end : QTextCursor(&whole);
      while (!(at = whole.find(re, at, flags)).isNull())
        expected << QStringLiteral("%1 %2").arg(at.selectionStart()).arg(at.selectedText());
      QTextCursor piece(editor.document());
      if (back) piece.movePosition(QTextCursor::End);
      while (!(piece = CTextDocument::find(editor.document(), re, piece, flags)).isNull())
        found << QStringLiteral("%1 %2").arg(editor.doc()->textPosition(piece.selectionStart())).arg(CTextDocument::selectedText(piece));
      QCOMPARE(found, expected);
    }
  }
  // Return in the line's later pieces indents as the line is indented.
  for (const int at : {30000, kPiece + 20}) {
    const int position = int(text.indexOf(u'\n')) + 1 + at;
    editor.placeAt(position);
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.toPlainText(), QString(text).insert(position, u'\n' + indent));
    editor.undo();
  }
}

void TextPiecesTest::movesReachEveryPart_data() {
  QTest::addColumn<QString>("move");
  QTest::newRow("Ctrl+End") << "end";
  QTest::newRow("page down") << "pages";
  QTest::newRow("down from a piece's last line") << "down";
  QTest::newRow("scroll bar to the end") << "scroll";
  QTest::newRow("selection to the end") << "select";
  QTest::newRow("no wrap, Ctrl+End") << "nowrap";
}

void TextPiecesTest::movesReachEveryPart() {
  QFETCH(QString, move);
  Editor editor;
  if (move == "nowrap") editor.applyTextSettings(4, QTextOption::NoWrap, QString(), 0, false);
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(250000);
  editor.setPlainText(text);
  QCoreApplication::processEvents();
  int expected = -1;
  if (move == "end" || move == "nowrap") {
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    expected = int(text.size());
  } else if (move == "pages") {
    int before = 0;
    for (int i = 0; i < 30; ++i) {
      QTest::keyClick(&editor, Qt::Key_PageDown);
      const int now = editor.doc()->textPosition(editor.textCursor().position());
      QVERIFY2(now > before, qPrintable(QStringLiteral("page %1: %2 after %3").arg(i).arg(now).arg(before)));
      before = now;
    }
  } else if (move == "down") {
    // From the last line of the first piece, down: into the next piece, to its first line.
    editor.viewport()->grab();
    const QTextBlock first = editor.document()->firstBlock();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(first.position() + first.layout()->lineAt(first.layout()->lineCount() - 1).textStart());
    editor.setTextCursor(cursor);
    QTest::keyClick(&editor, Qt::Key_Down);
    QCOMPARE(editor.textCursor().block(), first.next());
    QVERIFY(editor.textCursor().positionInBlock() < first.next().layout()->lineAt(0).textLength());
  } else if (move == "scroll") {
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    QCoreApplication::processEvents();
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    // The end of the text is shown.
    const QTextBlock last = editor.document()->lastBlock();
    const QRectF shown = editor.blockBoundingGeometry(last).translated(editor.contentOffset());
    QVERIFY2(shown.bottom() <= editor.viewport()->height() + 1 && shown.bottom() > 0,
             qPrintable(QStringLiteral("%1 of %2").arg(shown.bottom()).arg(editor.viewport()->height())));
  } else {
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    expected = int(text.size());
    QCOMPARE(editor.selectedText(), text);
  }
  QCoreApplication::processEvents();
  editor.viewport()->grab();
  if (expected >= 0) QCOMPARE(editor.doc()->textPosition(editor.textCursor().position()), expected);
  if (move != "scroll")
    QVERIFY2(editor.viewport()->rect().contains(editor.cursorRect().center()),
             qPrintable(QStringLiteral("cursor at %1, %2").arg(editor.cursorRect().x()).arg(editor.cursorRect().y())));
  QCOMPARE(editor.toPlainText(), text);
}

void TextPiecesTest::onlyWhatIsShownIsLaidOut() {
  // Opened, typed in at its middle and its end: a line of two million characters has only the
  // pieces shown laid out, each of a bounded length.
  Editor editor;
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.setFocus();
  const QString text = longLine(2000000);
  editor.setPlainText(text);
  const auto laidOut = [&] {
    QCoreApplication::processEvents();
    editor.viewport()->grab();
    int blocks = 0;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
      if (block.layout()->lineCount() > 0) ++blocks;
    return blocks;
  };
  QVERIFY2(laidOut() <= 8, qPrintable(QString::number(laidOut())));
  for (const int at : {1000000, int(text.size())}) {
    editor.placeAt(at);
    QTest::keyClicks(&editor, QStringLiteral("abc"));
    QVERIFY2(laidOut() <= 16, qPrintable(QString::number(laidOut())));
  }
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
    QVERIFY(block.length() - 1 <= CTextDocument::kLongLine);
}

QTEST_MAIN(TextPiecesTest)
#include "textpieces_test.moc"
