// Tests of the find and replace dialog: the three syntaxes, options, wrap-around,
// replacement escapes, replace all, read-only editors.
#include "utils/varlaneditor/finddlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTranslator>

// Drives a CFindDlg over a QPlainTextEdit and checks what is left in the editor: its text and its
// selection. The search and replace cases are rows of one table: run() sets up the editor, fills
// in the dialog's widgets, clicks its buttons in the row's order and compares. wildcardPatterns()
// checks the translation of wildcards by itself, without a dialog. The remaining methods call the
// dialog's slots directly, which also reaches them when their buttons are disabled. Editors and
// dialogs are local to each method, so no method depends on another having run.
class FindDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void run_data();
  void run();
  void wildcardPatterns_data();
  void wildcardPatterns();
  void readOnlyEditor();
  void wrapAroundIsSaid();
  void englishForm();
};

// Qt Test calls run() once for each row here. The values of a row must follow the columns in order
// and type, which is why the syntax is written as a QChar and not as a bare character.
void FindDlgTest::run_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("from");     // selection before the actions
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("find");
  QTest::addColumn<QChar>("syntax");   // s plain text, j wildcards, r regular expression
  QTest::addColumn<QString>("options");  // c case, w whole words, u upwards
  QTest::addColumn<QString>("with");
  QTest::addColumn<QString>("actions");  // f find, r replace, a replace all
  QTest::addColumn<QString>("after");
  // Rows with the action "a" give 0 and 0 here only to fill the columns: run() skips the selection
  // for them.
  QTest::addColumn<int>("selStart");
  QTest::addColumn<int>("selEnd");

  const QString dots = "axb a.b";
  QTest::newRow("plain text: a point is a point") << dots << 0 << 0 << "a.b" << QChar('s') << "" << "" << "f" << dots << 4 << 7;
  QTest::newRow("regular expression: a point is any character") << dots << 0 << 0 << "a.b" << QChar('r') << "" << "" << "f" << dots << 0 << 3;
  QTest::newRow("wildcards: a star matches an empty run") << "xab" << 0 << 0 << "a*b" << QChar('j') << "" << "" << "f" << "xab" << 1 << 3;
  QTest::newRow("wildcards: a question mark is one character") << "abc adc" << 0 << 0 << "a?c" << QChar('j') << "" << "" << "ff" << "abc adc" << 4 << 7;
  QTest::newRow("wildcards: a point is a point") << dots << 0 << 0 << "a.?" << QChar('j') << "" << "" << "f" << dots << 4 << 7;
  // With [!a] the match cannot start at 0; it starts at the "1" and takes the blank after it, so 1
  // to 3 is selected.
  QTest::newRow("wildcards: sets") << "a1 b2 c3" << 0 << 0 << "[!a]?" << QChar('j') << "c" << "" << "f" << "a1 b2 c3" << 1 << 3;
  QTest::newRow("case ignored by default") << "Abc abc" << 0 << 0 << "abc" << QChar('s') << "" << "" << "f" << "Abc abc" << 0 << 3;
  QTest::newRow("case respected") << "Abc abc" << 0 << 0 << "abc" << QChar('s') << "c" << "" << "f" << "Abc abc" << 4 << 7;
  QTest::newRow("whole words") << "abcd abc" << 0 << 0 << "abc" << QChar('r') << "w" << "" << "f" << "abcd abc" << 5 << 8;
  // The presses select 0 to 1, then 2 to 3, then 0 to 1 again; a fourth, in the next row, must go
  // on to 2 rather than stay on the first match.
  QTest::newRow("past the last match: the first one") << "x x" << 0 << 0 << "x" << QChar('r') << "" << "" << "fff" << "x x" << 0 << 1;
  QTest::newRow("wrap-around goes on round") << "x x" << 0 << 0 << "x" << QChar('r') << "" << "" << "ffff" << "x x" << 2 << 3;
  QTest::newRow("upwards from the end") << "x x" << 3 << 3 << "x" << QChar('r') << "u" << "" << "f" << "x x" << 2 << 3;
  QTest::newRow("upwards past the first match: the last one") << "x x" << 3 << 3 << "x" << QChar('r') << "u" << "" << "fff" << "x x" << 2 << 3;
  // The cursor starts at 2, so ending at 0 shows that a failed search moves it and does not just
  // leave it alone.
  QTest::newRow("no match anywhere: the start, no selection") << "x x" << 2 << 2 << "y" << QChar('r') << "" << "" << "f" << "x x" << 0 << 0;
  QTest::newRow("find matches over lines") << "a\nb a" << 2 << 2 << "a" << QChar('s') << "" << "" << "f" << "a\nb a" << 4 << 5;
  QTest::newRow("empty search text finds nothing") << "abc" << 1 << 1 << "" << QChar('r') << "" << "" << "f" << "abc" << 0 << 0;
  // The pattern matches the empty text at 0, where the cursor already is. Accepting that match
  // would leave each press at the same place, so the one at 1 is expected.
  QTest::newRow("empty match is passed over") << "ab" << 0 << 0 << "x*" << QChar('r') << "" << "" << "f" << "ab" << 1 << 1;
  QTest::newRow("replace a whole match, then the next is selected") << "foo foo" << 0 << 3 << "foo" << QChar('s') << "" << "bar" << "r" << "bar foo" << 4 << 7;
  // Only "fo" is selected, which is not a whole match: the text stays, and the search goes on to
  // the "foo" at 4.
  QTest::newRow("replace a partial selection: nothing, next selected") << "foo foo" << 0 << 2 << "foo" << QChar('s') << "" << "bar" << "r" << "foo foo" << 4 << 7;
  QTest::newRow("replacement \\n is a line break") << "a,b" << 1 << 2 << "," << QChar('r') << "" << "\\n" << "r" << "a\nb" << 0 << 0;
  // Without the C++ escaping the replacement is \t\\\q: a tab, one backslash, then \q, which is no
  // known escape and keeps its backslash. Two backslashes therefore stand before the "q".
  QTest::newRow("replacement escapes") << "a,b" << 0 << 0 << "," << QChar('r') << "" << "\\t\\\\\\q" << "a" << "a\t\\\\qb" << 0 << 0;
  QTest::newRow("replacement back-references") << "x@y" << 0 << 0 << "(\\w)@(\\w)" << QChar('r') << "" << "\\2 at \\1" << "a" << "y at x" << 0 << 0;
  QTest::newRow("plain text keeps the replacement as typed") << "a,b" << 0 << 0 << "," << QChar('s') << "" << "\\n" << "a" << "a\\nb" << 0 << 0;
  QTest::newRow("replace all ignores upwards") << "a a\na" << 0 << 0 << "a" << QChar('s') << "u" << "b" << "a" << "b b\nb" << 0 << 0;
  // Two matches give four letters. Searching the inserted text again would find new matches
  // without end.
  QTest::newRow("replace all does not rescan inserted text") << "aa" << 0 << 0 << "a" << QChar('s') << "" << "aa" << "a" << "aaaa" << 0 << 0;
  QTest::newRow("replace all whole words") << "ab abc ab" << 0 << 0 << "ab" << QChar('s') << "w" << "X" << "a" << "X abc X" << 0 << 0;
  // An empty match counts at each position, line ends included: three in "ab" and two in "c", so
  // five dashes go in and the line break stays.
  QTest::newRow("replace all with empty matches ends") << "ab\nc" << 0 << 0 << "x*" << QChar('r') << "" << "-" << "a" << "-a-b-\n-c-" << 0 << 0;
  QTest::newRow("replace all by nothing") << "a-b-c" << 0 << 0 << "-" << QChar('s') << "" << "" << "a" << "abc" << 0 << 0;
}

void FindDlgTest::run() {
  QFETCH(QString, text);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, find);
  QFETCH(QChar, syntax);
  QFETCH(QString, options);
  QFETCH(QString, with);
  QFETCH(QString, actions);
  QFETCH(QString, after);
  QFETCH(int, selStart);
  QFETCH(int, selEnd);

  // Declared before the dialog, so that it outlives the dialog working on it.
  QPlainTextEdit editor;
  editor.setPlainText(text);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);

  CFindDlg dialog(&editor);
  // Finds widgets by object name. An unknown name gives null, so a widget renamed in the dialog
  // must be renamed here too.
  auto child = [&dialog](const char* name) { return dialog.findChild<QWidget*>(QString::fromLatin1(name)); };
  static_cast<QRadioButton*>(child(syntax == 's' ? "simpleRadioButton" : syntax == 'j' ? "jokerRadioButton"
                                                                                     : "regularExprRadioButton"))
      ->setChecked(true);
  static_cast<QCheckBox*>(child("caseSensitiveCheckBox"))->setChecked(options.contains('c'));
  static_cast<QCheckBox*>(child("wholeWordCheckBox"))->setChecked(options.contains('w'));
  static_cast<QCheckBox*>(child("upCheckBox"))->setChecked(options.contains('u'));
  // The wildcard radio button is not connected: typing the text last updates the expression.
  static_cast<QLineEdit*>(child("findLineEdit"))->setText(find);
  static_cast<QLineEdit*>(child("replaceLineEdit"))->setText(with);

  // Real clicks, so the connections from buttons to slots are tested along with the slots.
  for (QChar action : actions) {
    const char* button = action == 'f' ? "findPushButton" : action == 'r' ? "replacePushButton" : "replaceAllPushButton";
    QTest::mouseClick(child(button), Qt::LeftButton);
  }
  QCOMPARE(editor.toPlainText(), after);
  if (!actions.contains('a')) {
    QCOMPARE(editor.textCursor().selectionStart(), selStart);
    QCOMPARE(editor.textCursor().selectionEnd(), selEnd);
  }
}

void FindDlgTest::wildcardPatterns_data() {
  QTest::addColumn<QString>("wildcard");
  QTest::addColumn<QString>("pattern");
  QTest::newRow("star and question mark") << "a*b?" << "a.*b.";
  // The pattern's text is compared, not what it matches, so even the backslash before "=" counts,
  // though the expression would match the same without it.
  QTest::newRow("regular-expression characters are literal") << "1+1=(2)." << "1\\+1\\=\\(2\\)\\.";
  QTest::newRow("set and negated set") << "[ab][!c]" << "[ab][^c]";
  // A closing bracket directly after the opening one belongs to the set, hence its escape; the
  // second one closes the set.
  QTest::newRow("closing bracket first in a set") << "[]x]" << "[\\]x]";
  QTest::newRow("unclosed bracket is literal") << "a[b" << "a\\[b";
}

void FindDlgTest::wildcardPatterns() {
  QFETCH(QString, wildcard);
  QFETCH(QString, pattern);
  QCOMPARE(CFindDlg::wildcardToPattern(wildcard), pattern);
}

void FindDlgTest::readOnlyEditor() {
  QPlainTextEdit writable;
  QPlainTextEdit readOnly;
  readOnly.setReadOnly(true);
  readOnly.setPlainText("abc abc");
  // setEditor() makes the editor the dialog's parent, and a Qt parent deletes its children. The
  // dialog is on the stack, so it must be declared after both editors and be destroyed first.
  CFindDlg dialog(&writable);
  auto* replace = dialog.findChild<QPushButton*>("replacePushButton");
  auto* replaceAll = dialog.findChild<QPushButton*>("replaceAllPushButton");
  QVERIFY(replace->isEnabled() && replaceAll->isEnabled());

  dialog.setEditor(&readOnly);
  QCOMPARE(dialog.parentWidget(), &readOnly);
  QVERIFY(dialog.isWindow());
  QVERIFY(!replace->isEnabled() && !replaceAll->isEnabled());
  dialog.setFindText("abc");
  dialog.findChild<QLineEdit*>("replaceLineEdit")->setText("x");
  // Called directly because a disabled button ignores clicks: the slot itself must leave a
  // read-only text alone.
  dialog.on_replaceAllPushButton_clicked();
  QTextCursor all = readOnly.textCursor();
  all.setPosition(0);
  // Selects the first "abc", a whole match, which Replace would change in a writable editor.
  all.setPosition(3, QTextCursor::KeepAnchor);
  readOnly.setTextCursor(all);
  dialog.on_replacePushButton_clicked();
  QCOMPARE(readOnly.toPlainText(), QString("abc abc"));
  dialog.on_findPushButton_clicked();  // finding still works
  // Reaching 4 also shows that the refused replacement did not move on: from the second match,
  // this search would have wrapped round to 0.
  QCOMPARE(readOnly.textCursor().selectionStart(), 4);

  dialog.setEditor(nullptr);
  QVERIFY(!dialog.parentWidget());
  dialog.on_findPushButton_clicked();  // no editor: nothing
  dialog.setEditor(&writable);
  QVERIFY(replace->isEnabled());
}

// The dialog says when the search went round the text, and when nothing matches.
void FindDlgTest::wrapAroundIsSaid() {
  QPlainTextEdit editor;
  editor.setPlainText("x y\ny");
  CFindDlg dialog(&editor);
  const auto* status = dialog.findChild<QLabel*>("statusLabel");
  QVERIFY(status);
  dialog.setFindText("y");
  // The "y"s are at 2 and 4. The third press wraps to the first; the fourth, now upwards from
  // there, wraps to the last; the fifth finds 2 without wrapping, so the message must be cleared
  // again.
  const struct {
    bool up;
    int start;
    QString said;
  } presses[] = {{false, 2, ""},
                 {false, 4, ""},
                 {false, 2, "Recherche reprise au début du texte"},
                 {true, 4, "Recherche reprise à la fin du texte"},
                 {true, 2, ""}};
  for (const auto& press : presses) {
    dialog.setUpwards(press.up);
    dialog.on_findPushButton_clicked();
    QCOMPARE(editor.textCursor().selectionStart(), press.start);
    QCOMPARE(status->text(), press.said);
  }
  dialog.setFindText("z");
  dialog.on_findPushButton_clicked();
  QCOMPARE(status->text(), QString("Texte introuvable"));
  QVERIFY(!editor.textCursor().hasSelection());
}

void FindDlgTest::englishForm() {
  QTranslator english;
  QVERIFY(english.load("vlide_en", VRL_BIN_DIR));
  // Installed before the dialog is built, since the texts checked are those it takes on at
  // construction.
  QCoreApplication::installTranslator(&english);
  CFindDlg dialog(nullptr);
  // Removed before the comparisons, because a failing QCOMPARE returns from the method at once.
  QCoreApplication::removeTranslator(&english);
  QCOMPARE(dialog.windowTitle(), QString("Find"));
  QCOMPARE(dialog.findChild<QPushButton*>("replaceAllPushButton")->text(), QString("Replace all"));
  QCOMPARE(dialog.findChild<QRadioButton*>("regularExprRadioButton")->text(), QString("Regular expression"));
  // No button was chosen here, so this fixes the regular expression as the syntax a new dialog
  // starts with.
  QVERIFY(dialog.findChild<QRadioButton*>("regularExprRadioButton")->isChecked());
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FindDlgTest)
#include "finddlg_test.moc"
