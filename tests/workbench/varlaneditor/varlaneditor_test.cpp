// Tests of the knowledge-base text editor: the element chosen under the cursor, the
// signals sent, the messages of refused requests and the declaration written back.
#include "utils/varlaneditor/varlaneditor.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "utils/keywordtable.h"
#include "utils/varlaneditor/criticalmessage.h"
#include "utils/varlaneditor/textdocument.h"

namespace {

/// No request or no replacement in a row.
constexpr int kNone = -2;

// The refusals are compared in their French source wording, which is what appears while no
// translator is installed.
const QString kTypeFirst = QStringLiteral("Cet élément ne peut être créé qu'après une déclaration de type");
const QString kGlobalsFirst = QStringLiteral("Déclarez les éléments globaux de préférence avant les types");

/// Puts `marked` into the editor: "@" is the cursor; "«" and "»" the anchor and the
/// position of a selection.
void setMarkedText(QPlainTextEdit& editor, QString marked) {
  // Each marker is removed before the next one is looked up, so the indexes count in the final
  // text. In "ATTRIBUT\n\t«abc»;" the anchor is 10 and, with "«" gone, the position is 13. This
  // needs "«" to come before "»".
  int anchor = int(marked.indexOf(u'«'));
  if (anchor >= 0) marked.remove(anchor, 1);
  int position = int(marked.indexOf(u'»'));
  if (position >= 0) marked.remove(position, 1);
  const int at = int(marked.indexOf(u'@'));
  // "@" sets both ends to one place, which leaves no selection. A text needs "@" or both quotes,
  // since a missing marker gives -1, no valid cursor position.
  if (at >= 0) {
    marked.remove(at, 1);
    anchor = position = at;
  }
  editor.setPlainText(marked);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(anchor);
  // `KeepAnchor` leaves the anchor where the previous call put it and moves just the position, so
  // a selection results.
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

/// The editor's text with its cursor marked as `setMarkedText` reads it.
QString markedText(const QPlainTextEdit& editor) {
  QString text = editor.toPlainText();
  const QTextCursor cursor = editor.textCursor();
  if (!cursor.hasSelection()) return text.insert(cursor.position(), u'@');
  // The later marker goes in first, so that the earlier offset still holds: for 10 and 13, "»" is
  // inserted at 13 and then "«" at 10. With the anchor after the position the two signs swap
  // places.
  text.insert(std::max(cursor.anchor(), cursor.position()), cursor.anchor() > cursor.position() ? u'«' : u'»');
  return text.insert(std::min(cursor.anchor(), cursor.position()), cursor.anchor() > cursor.position() ? u'»' : u'«');
}

}  // namespace

// Refusals would normally show as dialogs. Here a sink collects them in `messages_` for the whole
// run, and `init` empties the list before each test function and each data row, so a row sees just
// its own messages.
class VarlanEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init() { messages_.clear(); }
  void element_data();
  void element();
  void sectionKeywordsFollowTheLanguage();
  void elementMenu();
  void englishInterface();
  void rightClickKeepsOrMovesTheSelection();
  void elementOverAJoin();

 private:
  QStringList messages_;  ///< "title: text" of each critical message.
};

void VarlanEditorTest::initTestCase() {
  // The sink captures `this`, which is why `cleanupTestCase` replaces it with an empty one.
  setCriticalMessageSink([this](QWidget*, const QString& title, const QString& text) {
    messages_ << title + QStringLiteral(": ") + text;
  });
  // The tests look up French and English section keywords by kind, so the tables are loaded before
  // the first editor is built.
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")));
}

void VarlanEditorTest::cleanupTestCase() { setCriticalMessageSink({}); }

// Each row drives `element` through up to two stages: a request made at the cursor, then a
// replacement text written back. `kNone` skips a stage. It is -2 because -1 is already the request
// to modify.
void VarlanEditorTest::element_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("before");   // marked text
  QTest::addColumn<int>("request");      // editElementAtCursor, or kNone
  QTest::addColumn<QString>("signal");   // "modify kind text" or "create kind"; empty: none
  QTest::addColumn<QString>("message");  // the critical message's text, if any
  QTest::addColumn<int>("kind");         // replaceElementText, or kNone
  QTest::addColumn<QString>("replacement");
  QTest::addColumn<QString>("after");  // marked when nothing was replaced

  // The literals hold accents and the "«»" markers, so they are decoded as UTF-8 explicitly.
  auto row = [](const char* name, const char* before, int request, const char* signal, const QString& message, int kind,
                const char* replacement, const char* after, bool english = false) {
    QTest::newRow(name) << english << QString::fromUtf8(before) << request << QString::fromUtf8(signal) << message
                        << kind << QString::fromUtf8(replacement) << QString::fromUtf8(after);
  };
  const QString none;

  // Modify: the declaration under the cursor, without its section keyword.
  row("declaration after its keyword", "ATTRIBUT x@y;", -1, "modify 7 xy;", none, kNone, "", "ATTRIBUT «xy;»");
  // The selection starts at the line's tab here, whereas a declaration sharing the line of its
  // keyword starts after the keyword and the blank.
  row("declaration from the start of its line", "ATTRIBUT\n\ta;\n\tb@;\n", -1, "modify 7 \tb;", none, kNone, "",
      "ATTRIBUT\n\ta;\n«\tb;»\n");
  row("first declaration of a later section", "TYPE\tp;\nEFFET\n\te1@;\n", -1, "modify 9 \te1;", none, kNone, "",
      "TYPE\tp;\nEFFET\n«\te1;»\n");
  row("a selection grows to its declaration", "ATTRIBUT\n\ta;\n\t«b»c;\n", -1, "modify 7 \tbc;", none, kNone, "",
      "ATTRIBUT\n\ta;\n«\tbc;»\n");
  // The end of the text closes a declaration too, and no semicolon is added to what is sent.
  row("last declaration without its semicolon", "ATTRIBUT\n\ta;\n\tb@", -1, "modify 7 \tb", none, kNone, "",
      "ATTRIBUT\n\ta;\n«\tb»");
  // The signal carries U+2029 for the line break, as `QTextCursor::selectedText` does, while
  // `toPlainText` gives "\n" for the same place.
  row("declaration over two lines", "ATTRIBUT\n\ta;\n\tb\n\t\tc@;\n", -1, "modify 7 \tb\u2029\t\tc;", none, kNone, "",
      "ATTRIBUT\n\ta;\n«\tb\n\t\tc;»\n");
  // Neither the ";" in "u;v" nor the one in the comment ends the declaration, which runs on to the
  // one after c.
  row("semicolons in a string and a comment", "EFFET\n\tp;\n\ta \"u;v\" b@ (* w; *) c;\n", -1,
      "modify 9 \ta \"u;v\" b (* w; *) c;", none, kNone, "", "EFFET\n\tp;\n«\ta \"u;v\" b (* w; *) c;»\n");
  // PANNE is itself a section keyword, so matching it as a mere prefix would cut this attribute
  // off from its section.
  row("a keyword inside a longer name", "ATTRIBUT\n\ta;\n\tPANNE_POMPE@;\n", -1, "modify 7 \tPANNE_POMPE;", none, kNone,
      "", "ATTRIBUT\n\ta;\n«\tPANNE_POMPE;»\n");
  row("keywords inside enumerated values", "ATTRIBUT\n\ta;\n\tmode@ = 'PANNE' OU 'EN_PANNE';\n", -1,
      "modify 7 \tmode = 'PANNE' OU 'EN_PANNE';", none, kNone, "",
      "ATTRIBUT\n\ta;\n«\tmode = 'PANNE' OU 'EN_PANNE';»\n");
  // The nearest section above the cursor gives the kind: ATTRIBUT, hence 7, although a TYPE comes
  // earlier.
  row("blank line: create in the enclosing section", "TYPE\tp;\nATTRIBUT\n\ta;\n@\n", -1, "create 7", none, kNone, "",
      "TYPE\tp;\nATTRIBUT\n\ta;\n@\n");
  // With no section above, the kind sent is -1. The return value is then the same as for a
  // refusal, and the signal is what tells them apart.
  row("blank line before any section", "x;\n@", -1, "create -1", none, kNone, "", "x;\n@");

  // Modify, then the dialog's text written back.
  row("same kind", "TYPE\tp;\nATTRIBUT\n\ta;\n\tb@;\n", -1, "modify 7 \tb;", none, 7, "b2",
      "TYPE\tp;\nATTRIBUT\n\ta;\n\tb2;\n");
  // A declaration on its keyword's line is replaced in place: the blank after TYPE stays and no
  // tab is put in.
  row("type right after its keyword", "TYPE p@;\nATTRIBUT\n\ta;\n", -1, "modify 3 p;", none, 3, "q",
      "TYPE q;\nATTRIBUT\n\ta;\n");
  // The dialog's text comes without layout. The first line gets one tab, later lines get two, and
  // the closing semicolon is added.
  row("continuation lines", "TYPE\tp;\nATTRIBUT\n\tx@;\n", -1, "modify 7 \tx;", none, 7, "a\nb",
      "TYPE\tp;\nATTRIBUT\n\ta\n\t\tb;\n");
  // e1 opens its section, so ATTRIBUT takes the place of EFFET above it, and EFFET is written
  // again before e2. Without that second keyword, e2 and e3 would turn into attributes.
  row("kind change rewrites the section keyword", "TYPE\tp;\nEFFET\n\te1@;\n\te2;\n\te3;\nOCCURRENCE\n\to;\n", -1,
      "modify 9 \te1;", none, 7, "a1", "TYPE\tp;\nATTRIBUT\n\ta1;\nEFFET\n\te2;\n\te3;\nOCCURRENCE\n\to;\n");
  row("kind change in the last section", "TYPE\tp;\nEFFET\n\te1@;\n\te2;\n", -1, "modify 9 \te1;", none, 7, "a1",
      "TYPE\tp;\nATTRIBUT\n\ta1;\nEFFET\n\te2;\n");
  // Nothing is left in the old section, so EFFET is not written again.
  row("kind change of a section's only declaration", "TYPE\tp;\nEFFET\n\te1@;\n", -1, "modify 9 \te1;", none, 7, "a1",
      "TYPE\tp;\nATTRIBUT\n\ta1;\n");
  // Just a comment stands between e1 and OCCURRENCE, so there is no effect left that would need
  // its keyword back.
  row("kind change before a comment and the next section", "TYPE\tp;\nEFFET\n\te1@;\n(* fin; *)\nOCCURRENCE\n\to;\n",
      -1, "modify 9 \te1;", none, 7, "a1", "TYPE\tp;\nATTRIBUT\n\ta1;\n(* fin; *)\nOCCURRENCE\n\to;\n");
  // The word in the comment does not end the section: e2 still belongs to it, so EFFET is
  // restored, ahead of the comment.
  row("kind change before a keyword in a comment", "TYPE\tp;\nEFFET\n\te1@;\n(* voir OCCURRENCE *)\n\te2;\n", -1,
      "modify 9 \te1;", none, 7, "a1", "TYPE\tp;\nATTRIBUT\n\ta1;\nEFFET\n(* voir OCCURRENCE *)\n\te2;\n");
  // e1 keeps the original EFFET. The new section opens after it, and a blank line and a second
  // EFFET follow for e3.
  row("kind change inside a section", "TYPE\tp;\nEFFET\n\te1;\n\te2@;\n\te3;\n", -1, "modify 9 \te2;", none, 7, "a2",
      "TYPE\tp;\nEFFET\n\te1;\nATTRIBUT\n\ta2;\n\nEFFET\n\te3;\n");

  // Create each kind, then the dialog's text written at the insertion point.
  row("create stage order", "@", 0, "create 0", none, 0, "E1 E2", "ORDRE_DES_ETAPES\n\tE1 E2;\n");
  row("create group in its section", "NOMS_DES_GROUPES\n\tG1;\n@", 1, "create 1", none, 1, "G2",
      "NOMS_DES_GROUPES\n\tG1;\n\tG2;\n");
  // The kind differs from the enclosing section's, so its keyword is written first. In the row
  // above the kinds agree and the declaration is simply appended.
  row("create system names", "NOMS_DES_GROUPES\n\tG1;\n@", 2, "create 2", none, 2, "S1",
      "NOMS_DES_GROUPES\n\tG1;\nNOMS_DES_SYSTEMES\n\tS1;\n");
  row("create first type", "@", 3, "create 3", none, 3, "pompe", "TYPE\tpompe;\n");
  row("create type after a type", "TYPE\tp;\n@", 3, "create 3", none, 3, "q", "TYPE\tp;\nTYPE\tq;\n");
  // After a member section TYPE stands alone on its line with the name below. At the start of the
  // text, or straight after another type, the name follows the keyword on one line.
  row("create type after a member section", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 3, "create 3", none, 3, "q",
      "TYPE\tp;\nATTRIBUT\n\ta;\nTYPE\n\tq;\n");
  row("create system object", "TYPE\tp;\n@", 4, "create 4", none, 4, "o", "TYPE\tp;\nOBJET_SYSTEME\n\to;\n");
  row("create interface", "TYPE\tp;\n@", 5, "create 5", none, 5, "i", "TYPE\tp;\nINTERFACE\n\ti;\n");
  row("create constant", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 6, "create 6", none, 6, "c",
      "TYPE\tp;\nATTRIBUT\n\ta;\nCONSTANTE\n\tc;\n");
  row("create attribute in its section", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 7, "create 7", none, 7, "b",
      "TYPE\tp;\nATTRIBUT\n\ta;\n\tb;\n");
  row("create attribute over two lines", "TYPE\tp;\nATTRIBUT\n@", 7, "create 7", none, 7, "a\nb",
      "TYPE\tp;\nATTRIBUT\n\ta\n\t\tb;\n");
  row("create failure", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 8, "create 8", none, 8, "f",
      "TYPE\tp;\nATTRIBUT\n\ta;\nPANNE\n\tf;\n");
  row("create effect", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 9, "create 9", none, 9, "e",
      "TYPE\tp;\nATTRIBUT\n\ta;\nEFFET\n\te;\n");
  row("create interaction", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 10, "create 10", none, 10, "r",
      "TYPE\tp;\nATTRIBUT\n\ta;\nINTERACTION\n\tr;\n");
  row("create occurrence", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 11, "create 11", none, 11, "o",
      "TYPE\tp;\nATTRIBUT\n\ta;\nOCCURRENCE\n\to;\n");
  row("create equation", "TYPE\tp;\nATTRIBUT\n\ta;\n@", 12, "create 12", none, 12, "q",
      "TYPE\tp;\nATTRIBUT\n\ta;\nEQUATION\n\tq;\n");
  // The cursor is between EFFET and its first declaration, so the new section goes above the
  // keyword and no empty EFFET is left behind.
  row("create before a section's declarations", "TYPE\tp;\nEFFET\n@\te1;\n", 7, "create 7", none, 7, "a",
      "TYPE\tp;\nATTRIBUT\n\ta;\nEFFET\n\te1;\n");
  // EFFET is restored right at the cursor, in front of the tab of e2, so the two share a line.
  row("create inside another section", "TYPE\tp;\nEFFET\n\te1;\n@\te2;\n", 7, "create 7", none, 7, "a",
      "TYPE\tp;\nEFFET\n\te1;\nATTRIBUT\n\ta;\n\nEFFET\te2;\n");
  // A create request drops the selection and leaves the cursor at the start of its line, the
  // insertion point for the text to come.
  row("create from a selection: its line start", "TYPE\tp;\nATTRIBUT\n\ta;\n\t«b»;\n", 7, "create 7", none, kNone, "",
      "TYPE\tp;\nATTRIBUT\n\ta;\n@\tb;\n");
  // Created elements never split a declaration: before the one under the cursor, or after
  // a type's own declaration for its members; a type goes before the type whose members follow.
  row("create attribute on a rule's continuation line",
      "TYPE\tp;\nINTERACTION\n\tr SI a\n\t@ALORS b;\n\tr2 SI c ALORS d;\n", 7, "create 7", none, 7, "x",
      "TYPE\tp;\nATTRIBUT\n\tx;\nINTERACTION\n\tr SI a\n\tALORS b;\n\tr2 SI c ALORS d;\n");
  // The cursor is within r2, so the new rule goes between r1 and r2. The section is already
  // INTERACTION and needs no keyword.
  row("create rule on the continuation line of the second",
      "TYPE\tp;\nINTERACTION\n\tr1 SI a ALORS b;\n\tr2 SI c\n\tALORS@ d;\n", 10, "create 10", none, 10, "x",
      "TYPE\tp;\nINTERACTION\n\tr1 SI a ALORS b;\n\tx;\n\tr2 SI c\n\tALORS d;\n");
  // The comment behind r1 stays on the line of r1; the new rule starts on the next line.
  row("create rule on a continuation line after a comment",
      "TYPE\tp;\nINTERACTION\n\tr1 SI a ALORS b; (* c; *)\n\tr2 SI c\n@\tALORS d;\n", 10, "create 10", none, 10,
      "x", "TYPE\tp;\nINTERACTION\n\tr1 SI a ALORS b; (* c; *)\n\tx;\n\tr2 SI c\n\tALORS d;\n");
  // Members of p lie on both sides of the cursor, so the new type goes above p as a whole.
  row("create type on an equation's formula line",
      "TYPE\tp;\nEQUATION\n\tq GENRE LINEAIRE\n\t\tFORMULE@ a = b;\n\tq2 FORMULE c = d;\n", 3, "create 3", none, 3,
      "x", "TYPE\tx;\nTYPE\tp;\nEQUATION\n\tq GENRE LINEAIRE\n\t\tFORMULE a = b;\n\tq2 FORMULE c = d;\n");
  // Written at the cursor, TYPE x would take b away from p. Placed before p, it leaves both a and
  // b where they belong.
  row("create type among another type's members", "TYPE\tp;\nATTRIBUT\n\ta;\n@\tb;\nTYPE\tq;\n", 3, "create 3", none,
      3, "x", "TYPE\tx;\nTYPE\tp;\nATTRIBUT\n\ta;\n\tb;\nTYPE\tq;\n");
  // No member of p follows the cursor, so the new type can go right there, ahead of q.
  row("create type between two types", "TYPE\tp;\nATTRIBUT\n\ta;\n@TYPE\tq;\n", 3, "create 3", none, 3, "x",
      "TYPE\tp;\nATTRIBUT\n\ta;\nTYPE\n\tx;\nTYPE\tq;\n");
  // The member goes after the complete declaration of p and gets its own ATTRIBUT, even though a
  // section of that kind comes next.
  row("create member on a type's continuation line", "TYPE\tp\n\tSORTE_DE@ q;\nATTRIBUT\n\ta;\n", 7, "create 7",
      none, 7, "x", "TYPE\tp\n\tSORTE_DE q;\nATTRIBUT\n\tx;\nATTRIBUT\n\ta;\n");
  // The effect lands between p and q, so that it belongs to p, the type under the cursor.
  row("create member on a type's line", "TYPE\tp@;\nTYPE\tq;\n", 9, "create 9", none, 9, "x",
      "TYPE\tp;\nEFFET\n\tx;\nTYPE\tq;\n");
  row("create group on a continuation line", "NOMS_DES_GROUPES\n\tg1 LIBELLE\n\t@\"g;\";\n", 1, "create 1", none, 1,
      "x", "NOMS_DES_GROUPES\n\tx;\n\tg1 LIBELLE\n\t\"g;\";\n");
  // Calls the replacement without a request before it: with no type in the text, an attribute is
  // not written and the text stays empty.
  row("a member needs a section", "@", kNone, "", none, 7, "a", "");
  // Had TYPE_A counted as a type, this group would be refused with `kGlobalsFirst`.
  row("a longer name is no type", "NOMS_DES_GROUPES\n\tTYPE_A;\n@", 1, "create 1", none, kNone, "",
      "NOMS_DES_GROUPES\n\tTYPE_A;\n@");
  row("a keyword in a comment is no type", "(* TYPE de base *)\n@", 2, "create 2", none, kNone, "",
      "(* TYPE de base *)\n@");

  // Refused requests: a critical message, nothing sent, the cursor unchanged.
  row("member in an empty text", "@", 7, "", kTypeFirst, kNone, "", "@");
  row("member after group names", "NOMS_DES_GROUPES\n\tG1;\n@", 10, "", kTypeFirst, kNone, "",
      "NOMS_DES_GROUPES\n\tG1;\n@");
  // TYPE between bars is a name, so no type precedes the cursor and the interface is refused.
  row("a barred name is no type", "ORDRE_DES_ETAPES\n\t|TYPE|;\n@", 5, "", kTypeFirst, kNone, "",
      "ORDRE_DES_ETAPES\n\t|TYPE|;\n@");
  row("group after a type", "TYPE\tp;\n@", 1, "", kGlobalsFirst, kNone, "", "TYPE\tp;\n@");
  // Global elements are refused from the first type onwards, member sections included, and the
  // refusal leaves the selection of e as it was.
  row("stage order after a member keeps the selection", "TYPE\tp;\nEFFET\n\t«e»;\n", 0, "", kGlobalsFirst, kNone, "",
      "TYPE\tp;\nEFFET\n\t«e»;\n");

  // English keywords.
  row("English kind change", "CLASS\tp;\nEFFECT\n\te1@;\n\te2;\n", -1, "modify 9 \te1;", none, 7, "a1",
      "CLASS\tp;\nATTRIBUTE\n\ta1;\nEFFECT\n\te2;\n", true);
  row("English type", "@", 3, "create 3", none, 3, "p", "CLASS\tp;\n", true);
}

// Runs one row: place the cursor, make the request, compare signal, return value and messages,
// then either check the cursor or write the replacement and undo it.
void VarlanEditorTest::element() {
  QFETCH(bool, english);
  QFETCH(QString, before);
  QFETCH(int, request);
  QFETCH(QString, signal);
  QFETCH(QString, message);
  QFETCH(int, kind);
  QFETCH(QString, replacement);

  CVarlanEditor editor;
  editor.setKeywordLanguage(english);
  setMarkedText(editor, before);
  QStringList sent;
  // `qOverload` picks the `modify` signal that carries both text and kind. Signals are written to
  // `sent` in the notation of the data column.
  connect(&editor, qOverload<const QString&, int>(&CVarlanEditor::modify), this,
          [&](const QString& text, int k) { sent << QStringLiteral("modify %1 %2").arg(k).arg(text); });
  connect(&editor, &CVarlanEditor::create, this, [&](int k) { sent << QStringLiteral("create %1").arg(k); });

  if (request != kNone) {
    const int result = editor.editElementAtCursor(request);
    QCOMPARE(sent.join(u" | "), signal);
    // The return value has to equal the kind in the signal: for "modify 7 xy;" the second word
    // gives 7. When nothing is sent, -1 is expected.
    QCOMPARE(result, signal.isEmpty() ? -1 : signal.section(u' ', 1, 1).toInt());
  }
  // Stands outside the request block, so rows without a request also have to be free of messages
  // at this point.
  QCOMPARE(messages_, message.isEmpty() ? QStringList() : QStringList{QStringLiteral("Erreur de syntaxe: ") + message});
  if (kind == kNone) {
    QTEST(markedText(editor), "after");
  } else {
    // Works on the selection or cursor that the request left behind, so nothing may move the
    // cursor in between.
    editor.replaceElementText(replacement, kind);
    QTEST(editor.toPlainText(), "after");
    // One undo has to bring the whole text back, even where the replacement also moved or repeated
    // section keywords.
    editor.undo();
    QCOMPARE(editor.toPlainText(), QString(before).remove(QRegularExpression(QStringLiteral("[@«»]"))));
  }
}

// The position in `sectionKeywords` is the kind number used by requests and signals, 0 to 12.
// Switching the language has to change this list and `keywordList()` together, and switching back
// has to restore both.
void VarlanEditorTest::sectionKeywordsFollowTheLanguage() {
  CVarlanEditor editor;
  QCOMPARE(editor.sectionKeywords.size(), 13);
  QCOMPARE(editor.sectionKeywords.value(0), QStringLiteral("ORDRE_DES_ETAPES"));
  editor.setKeywordLanguage(true);
  QCOMPARE(editor.sectionKeywords.value(3), QStringLiteral("CLASS"));
  QCOMPARE(editor.sectionKeywords.value(7), QStringLiteral("ATTRIBUTE"));
  QVERIFY(editor.keywordList().contains(QStringLiteral("ATTRIBUTE")));
  editor.setKeywordLanguage(false);
  QCOMPARE(editor.sectionKeywords.value(12), QStringLiteral("EQUATION"));
  QVERIFY(editor.keywordList().contains(QStringLiteral("ATTRIBUT")));
}

void VarlanEditorTest::elementMenu() {
  CVarlanEditor editor;
  // `elementMenu` has not been set yet, so the menu has no submenu. The caller owns the returned
  // menu, hence the `unique_ptr`.
  std::unique_ptr<QMenu> plain(editor.createContextMenu());
  QVERIFY(plain->findChildren<QMenu*>().isEmpty());

  // The flag is set before the next menu is created, and the submenu then comes first in it.
  editor.elementMenu = true;
  setMarkedText(editor, QStringLiteral("TYPE\tp;\n@"));
  std::unique_ptr<QMenu> menu(editor.createContextMenu());
  QMenu* varlan = menu->actions().value(0)->menu();
  QVERIFY(varlan);
  QCOMPARE(varlan->title(), QStringLiteral("Varlan"));
  QStringList entries;
  // Each action carries its request number as data, -1 for modify, so text and number are checked
  // as a pair.
  for (QAction* action : varlan->actions()) entries << action->text() + u' ' + action->data().toString();
  // The entries do not follow the order of the kinds and cover just part of them; constants (6)
  // and failures (8), for instance, have no entry.
  QCOMPARE(entries, (QStringList{"Modifier l'élément -1", "Créer type 3", "Créer interface 5", "Créer variable 7",
                                 "Créer interaction 10", "Créer occurrence 11", "Créer groupe 1", "Créer etape 0",
                                 "Créer système d'équations 2"}));

  int created = kNone;
  connect(&editor, &CVarlanEditor::create, this, [&](int k) { created = k; });
  // Index 3 is "Créer variable", whose data is 7. The text declares a type before the cursor, so
  // the request is accepted and `create` is sent.
  varlan->actions().value(3)->trigger();
  QCOMPARE(created, 7);
}

void VarlanEditorTest::englishInterface() {
  QTranslator translator;
  // A failed load ends the test before the translator is installed.
  QVERIFY(translator.load(QStringLiteral(VRL_BIN_DIR "/vlide_en.qm")));
  QCoreApplication::installTranslator(&translator);
  CVarlanEditor editor;
  editor.elementMenu = true;
  std::unique_ptr<QMenu> menu(editor.createContextMenu());
  QStringList entries;
  for (QAction* action : menu->actions().value(0)->menu()->actions()) entries << action->text();
  setMarkedText(editor, QStringLiteral("@"));
  // An attribute in an empty text is refused, which yields a translated message to compare.
  editor.editElementAtCursor(CVarlanEditor::Attribute);
  // Removed before the comparisons, because a failing `QCOMPARE` returns at once and would leave
  // the later tests in English.
  QCoreApplication::removeTranslator(&translator);
  QCOMPARE(entries, (QStringList{"Modify element", "Create type", "Create interface", "Create variable",
                                 "Create interaction", "Create occurrence", "Create group", "Create step",
                                 "Create equation system"}));
  QCOMPARE(messages_, QStringList{"Syntax error: This element can only be created after a type declaration"});
}

void VarlanEditorTest::rightClickKeepsOrMovesTheSelection() {
  CVarlanEditor editor;
  editor.elementMenu = true;
  editor.resize(400, 200);
  editor.show();
  // The click points come from `cursorRect`, so the editor has to be shown and laid out first.
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  auto rightClickAt = [&editor](int position) {
    QTextCursor at = editor.textCursor();
    at.setPosition(position);
    // One pixel to the right of the caret's centre, the point falls on the character that follows
    // `position`.
    const QPoint point = editor.cursorRect(at).center() + QPoint(1, 0);
    // Queued before the event is sent, so that it can fire inside the event loop of an open menu
    // and close it. Otherwise the test would wait there for a user.
    QTimer::singleShot(0, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    // The event goes to the viewport, in whose coordinates `cursorRect` is given.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor.viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(editor.viewport(), &event);
    return markedText(editor);
  };
  setMarkedText(editor, QStringLiteral("ATTRIBUT\n\t«abc»;\n\tdef;\n"));
  // The selection covers 10 to 13, and 11 lies inside it, so it survives the click.
  QCOMPARE(rightClickAt(11), QStringLiteral("ATTRIBUT\n\t«abc»;\n\tdef;\n"));
  // 17 lies outside the selection still standing from the first click: the cursor moves between d
  // and e and the selection goes.
  QCOMPARE(rightClickAt(17), QStringLiteral("ATTRIBUT\n\tabc;\n\td@ef;\n"));
}

void VarlanEditorTest::elementOverAJoin() {
  // A line of declarations without blanks: its pieces break one of them, which is edited whole.
  QString text = QStringLiteral("TYPE p ; ATTRIBUT ");
  // Each declaration is about 1000 characters without a blank, and the text grows to three times
  // `kLongLine`, enough for the document to split it into pieces.
  for (int i = 0; text.size() < 3 * CTextDocument::kLongLine; ++i)
    text += QStringLiteral("a%1").arg(i) + QString(1000, u'z') + u';';
  CVarlanEditor editor;
  editor.setPlainText(text);
  CTextDocument* document = editor.textDocument();
  // Checks the premise of the test: block 1 is the continuation of a line and not a line of its
  // own.
  QVERIFY(CTextDocument::continuesLine(document->findBlockByNumber(1)));
  // A join takes up a position in the document but no character in the text, so offsets have to be
  // converted each way: here to search in `text`, below to place the cursor.
  const int join = document->textPosition(document->findBlockByNumber(1).position());
  // The declaration across the join runs from just behind the last semicolon before it to the next
  // one, included.
  const int start = int(text.lastIndexOf(u';', join)) + 1, end = int(text.indexOf(u';', join)) + 1;
  QTextCursor cursor = editor.textCursor();
  // Five characters past the join, the cursor is in the second piece, and the start of the
  // declaration has to be found back across the join.
  cursor.setPosition(document->documentPosition(join + 5));
  editor.setTextCursor(cursor);
  QStringList sent;
  connect(&editor, qOverload<const QString&, int>(&CVarlanEditor::modify), this,
          [&](const QString& declaration, int k) { sent << QStringLiteral("%1 %2").arg(k).arg(declaration); });
  QCOMPARE(editor.editElementAtCursor(-1), 7);
  // Unlike a real line break, the join leaves no U+2029 in the text sent.
  QCOMPARE(sent, QStringList{QStringLiteral("7 ") + text.mid(start, end - start)});
  editor.replaceElementText(QStringLiteral("nouveau"), 7);
  // The new declaration gets its tab and semicolon but no line break, so its neighbours stay on
  // the same line.
  QCOMPARE(editor.toPlainText(), QString(text).replace(start, end - start, QStringLiteral("\tnouveau;")));
  editor.undo();
  QCOMPARE(editor.toPlainText(), text);
}

QTEST_MAIN(VarlanEditorTest)
#include "varlaneditor_test.moc"
