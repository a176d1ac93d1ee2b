// Tests of element editing from the knowledge-base text in the main window: the declaration
// under the cursor opens its dialog, the accepted declaration replaces it in place in one
// undo step, new elements are inserted where the editor decides, kinds without a dialog
// and refused keywords are said; the dialogs are answered programmatically.
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "eltdialogs/eltdialogtestenv.h"
#include "varlanide/eltdialogs/interfacedlg.h"
#include "workbenchtest.h"

namespace {

/// Puts the editor's cursor just after the first `marker`; false when the text lacks it.
bool placeCursorAfter(CVarlanEditor* editor, const QString& marker) {
  // The search is case-sensitive and finds the first occurrence only, so a marker has to be long
  // enough not to match earlier in the text. When it is absent, indexOf gives -1 and the editor's
  // cursor stays where it was.
  const int at = int(editor->toPlainText().indexOf(marker));
  if (at < 0) return false;
  QTextCursor cursor = editor->textCursor();
  // The cursor may land inside a word: "INTERFACE am" is 12 characters long, so a match at 100
  // puts it at 112, between "am" and "ont" of "amont".
  cursor.setPosition(at + int(marker.size()));
  editor->setTextCursor(cursor);
  return true;
}

}  // namespace

// Each test function follows one pattern: place the cursor, register the dialog's answer with
// answerNextDialog, call editElementAtCursor, then compare the whole text or parts of it. The
// answer has to be registered before the call, because the dialog is opened and answered within
// it.
class EltEditingTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  // Qt Test runs this before every test function, so the edits of one function never reach the
  // next.
  void init() {
    newWindow();
    openCircuit();
  }
  void cleanup() { dropWindow(); }

  void interfacesEditedInPlaceUntilTheBaseVerifies();
  void kindWithoutDialog();
  void refusedKeywordShownThenKept();
  void newStepOkAndCancel();
  void creationsKeepDeclarationsWhole();
  void actionTypedWithItsKeyword();
};

void EltEditingTest::interfacesEditedInPlaceUntilTheBaseVerifies() {
  CVarlanEditor* editor = window_->kbTextEditor();
  const QString original = editor->toPlainText();
  // The starting text must fail verification for the missing GENRE; otherwise the empty result
  // expected at the end would prove nothing about the edits.
  QVERIFY(verifyKbText(original).contains(QStringLiteral("Definition du GENRE obligatoire pour l'interface amont")));

  QVERIFY(placeCursorAfter(editor, QStringLiteral("INTERFACE am")));
  answerNextDialog([](QDialog* shown) {
    // A check that fails inside the lambda returns from the lambda only: accept() is then not
    // reached, while the test function goes on to its own comparisons.
    QCOMPARE(QString::fromLatin1(shown->metaObject()->className()), QStringLiteral("CInterfaceDlg"));
    QCOMPARE(shown->findChild<QLineEdit*>("nameLineEdit")->text(), QStringLiteral("amont"));
    auto* kinds = shown->findChild<QComboBox*>("kindComboBox");
    // findText gives -1 for a missing entry, and setCurrentIndex(-1) would silently clear the
    // choice.
    QVERIFY(kinds->findText(QStringLiteral("Vanne")) >= 0);
    kinds->setCurrentIndex(kinds->findText(QStringLiteral("Vanne")));
    // Equal bounds are written as a single number: 1 and 1 give "CARDINAL 1" in the expected
    // declaration.
    shown->findChild<QSpinBox*>("minSpinBox")->setValue(1);
    shown->findChild<QSpinBox*>("maxSpinBox")->setValue(1);
    shown->accept();
  });
  // The argument -1 edits the declaration under the cursor, whatever its kind, and the result
  // tells which kind was found; a kind passed instead asks for a new element.
  QCOMPARE(editor->editElementAtCursor(-1), 5);
  // The expected text is the original with one replacement, so the comparison also shows that
  // nothing around the declaration moved.
  QString expected = original;
  expected.replace(QStringLiteral("INTERFACE amont ;"), QStringLiteral("INTERFACE \tamont GENRE Vanne CARDINAL 1;"));
  QCOMPARE(editor->toPlainText(), expected);
  QVERIFY(window_->document().isModified());
  QCOMPARE(wbtest::user().texts(), QStringList());

  // One undo step gives the text back, to the character.
  editor->undo();
  QCOMPARE(editor->toPlainText(), original);
  editor->redo();
  QCOMPARE(editor->toPlainText(), expected);

  // The second interface through the same, kept dialog; then vrlp finds nothing to say.
  QVERIFY(placeCursorAfter(editor, QStringLiteral("INTERFACE av")));
  answerNextDialog([](QDialog* shown) {
    // The kind is typed here, not picked from the list, and the bounds are left alone, so no
    // CARDINAL appears in the result.
    shown->findChild<QComboBox*>("kindComboBox")->setEditText(QStringLiteral("Clapet"));
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(-1), 5);
  expected.replace(QStringLiteral("INTERFACE aval ;"), QStringLiteral("INTERFACE \taval GENRE Clapet;"));
  QCOMPARE(editor->toPlainText(), expected);
  QCOMPARE(window_->findChildren<CInterfaceDlg*>().size(), 1);
  QCOMPARE(verifyKbText(editor->toPlainText()), QString());
}

void EltEditingTest::kindWithoutDialog() {
  const QString original = window_->kbTextEditor()->toPlainText();
  // Asked by the text editor, as its element menu does.
  emit window_->kbTextEditor()->modify(QStringLiteral("e FORMULE x = 1;"), 12);
  emit window_->kbTextEditor()->modify(QStringLiteral("o EST_UN t;"), 4);
  // One message for each of the two requests; the unchanged text and the absent dialog below
  // complete the refusal.
  QCOMPARE(wbtest::user().texts(), (QStringList{"Erreur: Pas d'IHM de modification pour cet élément",
                                                "Erreur: Pas d'IHM de modification pour cet élément"}));
  QCOMPARE(window_->kbTextEditor()->toPlainText(), original);
  QVERIFY(!shownDialog());
}

void EltEditingTest::refusedKeywordShownThenKept() {
  CVarlanEditor* editor = window_->kbTextEditor();
  // The marker stops right after REEL, so the inserted clause falls before the semicolon and
  // belongs to the declaration.
  QVERIFY(placeCursorAfter(editor, QStringLiteral("CONSTANTE diametre DOMAINE REEL")));
  editor->insertPlainText(QStringLiteral(" REINITIALISATION 1.0"));
  QStringList seenBeforeTheDialog;
  answerNextDialog([&seenBeforeTheDialog](QDialog* shown) {
    // The messages are copied while the dialog is open, which proves that the user was told before
    // it appeared and not after it closed.
    seenBeforeTheDialog = wbtest::user().texts();
    shown->findChild<CVarlanEditor*>("defaultTextEdit")->setPlainText(QStringLiteral("0.5"));
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(-1), 6);
  QCOMPARE(seenBeforeTheDialog,
           QStringList{"Erreur: Mot clé REINITIALISATION interdit dans une variable de ce type\n"});
  // The refused clause survives the edit, and the new default value is written after it.
  QVERIFY2(editor->toPlainText().contains(
               QStringLiteral("CONSTANTE \tdiametre DOMAINE REEL REINITIALISATION 1.0 PAR_DEFAUT 0.5;")),
           qPrintable(editor->toPlainText()));
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

void EltEditingTest::newStepOkAndCancel() {
  CVarlanEditor* editor = window_->kbTextEditor();
  const QString original = editor->toPlainText();
  QVERIFY(placeCursorAfter(editor, QStringLiteral("defaillances ;\n")));
  answerNextDialog([](QDialog* shown) {
    QCOMPARE(shown->windowTitle(), QStringLiteral("Editeur d'étape"));
    // A name is filled in before the rejection, so that cancelling has something to discard.
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("reparations"));
    shown->reject();
  });
  // The result is 0 for a cancelled step and for an accepted one alike, so only the text tells the
  // two apart.
  QCOMPARE(editor->editElementAtCursor(0), 0);
  QCOMPARE(editor->toPlainText(), original);

  // The cursor has not been placed again: the second attempt relies on the cancelled one having
  // left it there.
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("reparations"));
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(0), 0);
  QString expected = original;
  expected.replace(QStringLiteral("defaillances ;\n"), QStringLiteral("defaillances ;\n\treparations;\n"));
  QCOMPARE(editor->toPlainText(), expected);
}

void EltEditingTest::creationsKeepDeclarationsWhole() {
  // The sample base, with the cursor on the continuation lines of a rule and an equation.
  const QString path = folder_->filePath(QStringLiteral("centrale.vl"));
  // The test edits a copy in its own folder, so the sample in the source tree stays untouched.
  QVERIFY(QFile::copy(QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl"), path));
  QVERIFY(window_->kbCommands().openKB(path));
  CVarlanEditor* editor = window_->kbTextEditor();
  // Both excerpts span a line break and are searched for again after the creations: a declaration
  // inserted between their lines, or inside a word, would make the search fail.
  const QString rule = QStringLiteral("      ALORS debit <-- debit_nominal\n      SINON debit <-- 0.0 ;");
  const QString equation = QStringLiteral(
      "    somme GENRE LINEAIRE SYSTEME_EQUATIONS equilibre\n      FORMULE debit_total = SOMME POUR_TOUT p UN pompes");
  QVERIFY(editor->toPlainText().contains(rule) && editor->toPlainText().contains(equation));
  QCOMPARE(verifyKbText(editor->toPlainText()), QString());

  // The cursor sits in the middle of "debit_nominal", where inserting at the cursor itself would
  // cut the rule in two.
  QVERIFY(placeCursorAfter(editor, QStringLiteral("ALORS debit <-- debit_")));
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("pression"));
    shown->findChild<QComboBox*>("domainComboBox")->setCurrentIndex(1);  // boolean
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(CVarlanEditor::Attribute), int(CVarlanEditor::Attribute));
  QVERIFY(placeCursorAfter(editor, QStringLiteral("FORMULE debit_total")));
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("Capteur"));
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(CVarlanEditor::Type), int(CVarlanEditor::Type));
  const QString text = editor->toPlainText();
  QVERIFY2(text.contains(rule) && text.contains(equation) && text.contains(QStringLiteral("pression")) &&
               text.contains(QStringLiteral("Capteur")),
           qPrintable(text));
  QCOMPARE(verifyKbText(text), QString());
  // The next check asks the knowledge base and not the text, so the edited text has to be applied
  // first.
  window_->panels().apply();
  QVERIFY(kb_->declaredClass("Capteur"));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void EltEditingTest::actionTypedWithItsKeyword() {
  // The action field holds what follows PROVOQUE; a user who types the keyword too gets it once.
  const QString path = folder_->filePath(QStringLiteral("centrale.vl"));
  QVERIFY(QFile::copy(QStringLiteral(VRL_SOURCE_DIR "/resources/samples/fr/centrale.vl"), path));
  QVERIFY(window_->kbCommands().openKB(path));
  CVarlanEditor* editor = window_->kbTextEditor();
  QVERIFY(placeCursorAfter(editor, QStringLiteral("DEFAILLANCE rupture LOI")));
  answerNextDialog([](QDialog* shown) {
    auto* action = shown->findChild<CVarlanEditor*>(QStringLiteral("actionTextEdit"));
    QVERIFY(action);
    QCOMPARE(action->toPlainText(), QStringLiteral("hs"));
    action->setPlainText(QStringLiteral("PROVOQUE hs"));
    shown->accept();
  });
  QCOMPARE(editor->editElementAtCursor(-1), int(CVarlanEditor::Occurrence));
  QVERIFY(editor->toPlainText().contains(QStringLiteral("PROVOQUE hs")));
  // The previous check would also pass on "PROVOQUE PROVOQUE hs", so the doubled keyword has to be
  // ruled out separately.
  QVERIFY(!editor->toPlainText().contains(QStringLiteral("PROVOQUE PROVOQUE")));
  QCOMPARE(verifyKbText(editor->toPlainText()), QString());
}

QTEST_MAIN(EltEditingTest)
#include "eltediting_test.moc"
