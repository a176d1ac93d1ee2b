// Tests of the element dispatcher driven from the Varlan editor: the declaration under the
// cursor opens the dialog of its kind, the accepted dialog's text replaces it in place, new
// elements are inserted, kinds without a dialog open none, refused keywords are shown
// before the dialog; the dialogs answered programmatically.
#include "varlanide/eltdialogs/eltdispatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "eltdialogtestenv.h"
#include "varlanide/eltdialogs/interfacedlg.h"

namespace {

/// A knowledge-base text as the editor writes its declarations back.
const QString kBase = QStringLiteral(
    "NOMS_DES_GROUPES\n"
    "\tg1 LIBELLE \"Groupe\";\n"
    "ORDRE_DES_ETAPES\n"
    "\te1;\n"
    "TYPE Bache;\n"
    "TYPE Pompe SORTE_DE Bache;\n"
    "CONSTANTE\n"
    "\tdebit DOMAINE REEL PAR_DEFAUT 1.0;\n"
    "INTERFACE\n"
    "\tamont CARDINAL 1 GENRE Bache;\n"
    "\taval CARDINAL 0 JUSQUA 1 GENRE Bache;\n"
    "PANNE\n"
    "\ths LIBELLE \"Hors service\";\n"
    "OCCURRENCE\n"
    "\tcasse SI NON hs\n"
    "\t\tIL_PEUT_SE_PRODUIRE DEFAILLANCE rupture LOI EXP(1.0E-5) PROVOQUE hs;\n");

}  // namespace

// Most tests take the same path: CKbText::request fetches a declaration and its kind,
// CEltDispatcher::edit runs the dialog on them, and CKbText::replace writes the result into the
// editor. The dialog is modal, so its answer has to be queued with answerNextDialog before edit is
// called.
class EltDispatcherTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  // The CKbText constructor switches the global keyword tables, so an English data row would
  // otherwise leave them in English for the tests that follow. Qt runs this after a failed test
  // too.
  void cleanup() { setKeywordLanguage(false); }
  void declarationOpensItsDialog_data();
  void declarationOpensItsDialog();
  void acceptedInterfaceReplacedInPlaceOneUndo();
  void refusedKeywordShownBeforeTheDialog();
  void newStepInsertedOrNot();
  void variableWrittenAsItsNewKind();
  void dialogsAreKept();

 private:
  // The configuration variables point into this folder, so it is a member and lives as long as the
  // test object.
  QTemporaryDir dir_;
  // The message sink installed in initTestCase keeps a pointer to this list, so the list must
  // outlive the tests.
  QStringList messages_;  ///< "title: text" of each critical message.
};

void EltDispatcherTest::initTestCase() {
  prepareEltDialogTests(dir_);
  recordCriticalMessages(&messages_);
}

// The log manager is a singleton and the message list is shared, so both are emptied before each
// test and each data row. The checks for zero errors and for an exact message list rely on it.
void EltDispatcherTest::init() {
  CLogManager::instance()->clear();
  messages_.clear();
}

// CKbText::request uses the first occurrence of a marker and puts the cursor at its end. Most
// markers therefore carry the start of the next keyword, as in "aval CARD", so that a plain
// mention of the name elsewhere does not match.
void EltDispatcherTest::declarationOpensItsDialog_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QString>("dialog");  // class name, empty for none
  QTest::addColumn<QString>("title");

  QTest::newRow("step") << false << "propagation LIB" << "CSimpleVrlEltDlg" << "Editeur d'étape";
  QTest::newRow("group") << false << "exploitation LIB" << "CSimpleVrlEltDlg" << "Editeur de groupe";
  QTest::newRow("system") << false << "equilibre LIB" << "CSimpleVrlEltDlg" << "Editeur de système d'équation";
  QTest::newRow("type") << false << "TYPE Bach" << "CSimpleVrlEltDlg" << "Editeur de type";
  // An empty class name marks a kind that the editor recognises but the dispatcher has no dialog
  // for: the request must still give a kind, and edit must return NoDialog.
  QTest::newRow("system object") << false << "OBJET_SYSTEME circ" << "" << "";
  QTest::newRow("interface") << false << "aval CARD" << "CInterfaceDlg" << "Editeur d'interface";
  QTest::newRow("constant") << false << "repere DOM" << "CVariableDlg" << "Editeur de variable";
  QTest::newRow("attribute") << false << "niveau DOM" << "CVariableDlg" << "Editeur de variable";
  QTest::newRow("failure") << false << "hs ROLE" << "CVariableDlg" << "Editeur de variable";
  QTest::newRow("effect") << false << "vide LIB" << "CVariableDlg" << "Editeur de variable";
  QTest::newRow("interaction rule") << false << "assechement ETAPE" << "CInteractionDlg"
                                    << "Editeur de règle d'interaction";
  QTest::newRow("occurrence rule") << false << "casse SI" << "COccurrenceDlg" << "Editeur de règle d'occurrence";
  QTest::newRow("equation") << false << "somme GENRE" << "" << "";
  // The English rows change the sample and the keyword language; the window titles expected stay
  // French.
  QTest::newRow("English interface") << true << "sources CARD" << "CInterfaceDlg" << "Editeur d'interface";
  QTest::newRow("English occurrence rule") << true << "repair IF" << "COccurrenceDlg"
                                           << "Editeur de règle d'occurrence";
}

void EltDispatcherTest::declarationOpensItsDialog() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(QString, dialog);
  QFETCH(QString, title);
  const QString original = sampleText(english);
  CKbText text(original, english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(original);
  CEltDispatcher dispatcher(kb.get(), &text.editor);
  const int kind = text.request(marker);
  // A marker that is not found, or a request the editor refuses, gives -1 and stops the row here,
  // before any dialog is expected.
  QVERIFY(kind >= 0);

  QString shownClass, shownTitle;
  // An answer is queued just for rows that expect a dialog, because answerNextDialog reports a
  // failure when it finds none. The lambda may hold references to locals since it runs while edit
  // is still blocking in this function.
  if (!dialog.isEmpty())
    answerNextDialog([&](QDialog* shown) {
      shownClass = QString::fromLatin1(shown->metaObject()->className());
      shownTitle = shown->windowTitle();
      shown->accept();
    });
  QString written;
  int writtenKind = -1;
  const CEltDispatcher::Result result = dispatcher.edit(text.taken, kind, &written, &writtenKind);
  if (dialog.isEmpty()) {
    QCOMPARE(result, CEltDispatcher::NoDialog);
    QVERIFY(!shownDialog());
    return;
  }
  QCOMPARE(shownClass, dialog);
  QCOMPARE(shownTitle, title);
  QCOMPARE(result, CEltDispatcher::Accepted);
  // Accepting without a change must keep the kind that was requested.
  QCOMPARE(writtenKind, kind);
  QCOMPARE(CLogManager::instance()->errorCount(), 0);  // cleared after the run
  text.replace(written, writtenKind);
  // All white space is removed from both texts, so the rewritten declaration may differ from the
  // sample in line breaks and indentation but in no other character.
  QString before = original, after = text.editor.toPlainText();
  before.remove(QRegularExpression(QStringLiteral("\\s")));
  after.remove(QRegularExpression(QStringLiteral("\\s")));
  QCOMPARE(after, before);
}

void EltDispatcherTest::acceptedInterfaceReplacedInPlaceOneUndo() {
  CKbText text(kBase, false);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(kBase);
  CEltDispatcher dispatcher(kb.get(), &text.editor);
  // The untouched text must pass vrlp first, so that an error found after an edit comes from that
  // edit.
  QCOMPARE(text.verify(), QString());

  // Accepted as shown: the same text, to the character.
  QCOMPARE(text.request(QStringLiteral("amont CARD")), 5);
  // The zero-delay timer fires once an event loop runs, which is the dialog's own loop inside
  // edit.
  answerNextDialog([](QDialog* shown) { shown->accept(); });
  QString written;
  int writtenKind = -1;
  QCOMPARE(dispatcher.edit(text.taken, 5, &written, &writtenKind), CEltDispatcher::Accepted);
  text.replace(written, writtenKind);
  QCOMPARE(text.editor.toPlainText(), kBase);

  // Changed: only that declaration changes, and one undo step restores it.
  QCOMPARE(text.request(QStringLiteral("amont CARD")), 5);
  answerNextDialog([](QDialog* shown) {
    // The maximum -1 stands for no upper limit: "CARDINAL 1" becomes "CARDINAL 1 JUSQUA INFINI".
    // Index 3 of the edition list adds "EDITION MODIFIABLE" at the end of the declaration.
    shown->findChild<QSpinBox*>("maxSpinBox")->setValue(-1);
    shown->findChild<QComboBox*>("editionComboBox")->setCurrentIndex(3);
    shown->accept();
  });
  QCOMPARE(dispatcher.edit(text.taken, 5, &written, &writtenKind), CEltDispatcher::Accepted);
  text.replace(written, writtenKind);
  QString expected = kBase;
  expected.replace(QStringLiteral("\tamont CARDINAL 1 GENRE Bache;"),
                   QStringLiteral("\tamont CARDINAL 1 JUSQUA INFINI GENRE Bache EDITION MODIFIABLE;"));
  QCOMPARE(text.editor.toPlainText(), expected);
  QCOMPARE(text.verify(), QString());
  // A replacement recorded as a separate removal and insertion would leave the text half restored
  // after this single undo.
  text.editor.undo();
  QCOMPARE(text.editor.toPlainText(), kBase);

  // Cancelled: nothing changes.
  QCOMPARE(text.request(QStringLiteral("aval CARD")), 5);
  // The name is changed before the rejection, to show that edit itself leaves the editor alone;
  // the text changes through replace, which is not called here.
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("autre"));
    shown->reject();
  });
  QCOMPARE(dispatcher.edit(text.taken, 5, &written, &writtenKind), CEltDispatcher::Cancelled);
  QCOMPARE(text.editor.toPlainText(), kBase);
}

void EltDispatcherTest::refusedKeywordShownBeforeTheDialog() {
  QString base = kBase;
  base.replace(QStringLiteral("\ths LIBELLE \"Hors service\";"),
               QStringLiteral("\ths LIBELLE \"Hors service\" DOMAINE BOOLEEN;"));
  CKbText text(base, false);
  // There is no knowledge base here: the dispatcher must also edit a declaration with a null one.
  CEltDispatcher dispatcher(nullptr, &text.editor);
  QCOMPARE(text.request(QStringLiteral("hs LIB")), 8);
  QStringList seenBeforeTheDialog;
  answerNextDialog([&](QDialog* shown) {
    // The list is copied as soon as the dialog is visible and before it is answered, so whatever
    // it holds was reported before the user could act.
    seenBeforeTheDialog = messages_;
    shown->findChild<QComboBox*>("editionComboBox")->setCurrentIndex(2);
    shown->accept();
  });
  QString written;
  int writtenKind = -1;
  QCOMPARE(dispatcher.edit(text.taken, 8, &written, &writtenKind), CEltDispatcher::Accepted);
  QCOMPARE(seenBeforeTheDialog,
           QStringList{"Erreur: Mot clé DOMAINE interdit dans une variable de ce type\n"});
  // The refused DOMAINE clause is reported but stays in the text, and index 2 of the edition list
  // adds "EDITION NON MODIFIABLE". The result has no leading tab and no final semicolon.
  QCOMPARE(written, QStringLiteral("hs LIBELLE \"Hors service\" DOMAINE BOOLEEN EDITION NON MODIFIABLE"));
  QCOMPARE(CLogManager::instance()->errorCount(), 0);
}

void EltDispatcherTest::newStepInsertedOrNot() {
  CKbText text(kBase, false);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(kBase);
  CEltDispatcher dispatcher(kb.get(), &text.editor);
  QString written;
  int writtenKind = -1;

  // Kind 0 asks for a new step, with the cursor at the start of the line after e1. There is no
  // declaration to take, so edit receives an empty text below.
  QCOMPARE(text.request(QStringLiteral("\te1;\n"), 0), 0);
  // A comparison that fails in this lambda leaves the lambda alone; answerNextDialog then rejects
  // the dialog still open, so edit returns instead of waiting.
  answerNextDialog([](QDialog* shown) {
    QCOMPARE(shown->windowTitle(), QStringLiteral("Editeur d'étape"));
    QVERIFY(shown->findChild<QLineEdit*>("nameLineEdit")->text().isEmpty());
    shown->reject();
  });
  QCOMPARE(dispatcher.edit(QString(), 0, &written, &writtenKind), CEltDispatcher::Cancelled);
  QCOMPARE(text.editor.toPlainText(), kBase);

  // No second request is made: the cancelled run left the text as it was, and the insertion point
  // asked for above still serves.
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("e2"));
    shown->findChild<CVarlanEditor*>("conditionTextEdit")->setPlainText(QStringLiteral("VRAI"));
    shown->accept();
  });
  QCOMPARE(dispatcher.edit(QString(), 0, &written, &writtenKind), CEltDispatcher::Accepted);
  text.replace(written, writtenKind);
  QString expected = kBase;
  // The new step falls inside the existing ORDRE_DES_ETAPES section, so just one line is added,
  // with its tab and semicolon.
  expected.replace(QStringLiteral("\te1;\n"), QStringLiteral("\te1;\n\te2 CONDITION VRAI;\n"));
  QCOMPARE(text.editor.toPlainText(), expected);
  QCOMPARE(text.verify(), QString());
}

void EltDispatcherTest::variableWrittenAsItsNewKind() {
  CKbText text(kBase, false);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(kBase);
  CEltDispatcher dispatcher(kb.get(), &text.editor);
  QString written;
  int writtenKind = -1;

  // "Créer variable" asks for an attribute; the kind chosen in the dialog decides.
  QCOMPARE(text.request(QStringLiteral("PAR_DEFAUT 1.0;\n"), 7), 7);
  answerNextDialog([](QDialog* shown) {
    // Index 1 of the type list is the attribute, matching the requested kind 7. Index 1 of the
    // domain list, chosen below, is written as BOOLEEN.
    QCOMPARE(shown->findChild<QComboBox*>("typeComboBox")->currentIndex(), 1);
    shown->findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("marche"));
    shown->findChild<QComboBox*>("domainComboBox")->setCurrentIndex(1);
    shown->accept();
  });
  QCOMPARE(dispatcher.edit(QString(), 7, &written, &writtenKind), CEltDispatcher::Accepted);
  QCOMPARE(writtenKind, 7);
  text.replace(written, writtenKind);
  // The cursor was in the CONSTANTE section, so the new attribute needs its own ATTRIBUT heading
  // in front of it.
  QVERIFY2(text.editor.toPlainText().contains(QStringLiteral("ATTRIBUT\n\tmarche DOMAINE BOOLEEN;\n")),
           qPrintable(text.editor.toPlainText()));

  // A constant turned into an attribute is given back as an attribute.
  QCOMPARE(text.request(QStringLiteral("debit DOM")), 6);
  answerNextDialog([](QDialog* shown) {
    shown->findChild<QComboBox*>("typeComboBox")->setCurrentIndex(1);
    shown->accept();
  });
  QCOMPARE(dispatcher.edit(text.taken, 6, &written, &writtenKind), CEltDispatcher::Accepted);
  // Kind 6 went in and 7 comes out. The caller must hand this returned kind to replace, not the
  // requested one, for the declaration to get the ATTRIBUT heading; its domain and default value
  // are kept.
  QCOMPARE(writtenKind, 7);
  text.replace(written, writtenKind);
  QVERIFY2(text.editor.toPlainText().contains(QStringLiteral("ATTRIBUT\n\tdebit DOMAINE REEL PAR_DEFAUT 1.0;")),
           qPrintable(text.editor.toPlainText()));
  // One run of vrlp covers both edits, including the sections that follow the inserted headings.
  QCOMPARE(text.verify(), QString());
}

// Two interfaces are edited in turn with one dispatcher. The second result must be "b GENRE t",
// which shows that the kept dialog is loaded afresh, and the parent must own a single
// CInterfaceDlg, where a new dialog for each run would leave two.
void EltDispatcherTest::dialogsAreKept() {
  QWidget parent;
  CEltDispatcher dispatcher(nullptr, &parent);
  QString written;
  int writtenKind = -1;
  for (const char* declaration : {"a GENRE t;", "b GENRE t;"}) {
    // Each queued answer serves one dialog, so it is queued again on every pass.
    answerNextDialog([](QDialog* shown) { shown->accept(); });
    QCOMPARE(dispatcher.edit(QString::fromLatin1(declaration), 5, &written, &writtenKind), CEltDispatcher::Accepted);
  }
  QCOMPARE(written, QStringLiteral("b GENRE t"));
  QCOMPARE(parent.findChildren<CInterfaceDlg*>().size(), 1);
}

QTEST_MAIN(EltDispatcherTest)
#include "eltdispatcher_test.moc"
