// Tests of the simple element dialog: the title, label and page of each kind on one dialog
// reused across kinds; steps, groups, systems and types of sample knowledge bases edited,
// accepted, written back and verified by vrlp; parents chosen among the declared types and
// moved; the empty name refused.
#include "varlanide/eltdialogs/simplevrleltdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QLabel>

#include "eltdialogtestenv.h"
#include "utils/varlaneditor/itemdelegate.h"

// Most tests follow one path: a declaration is parsed into a record, setElt() shows it, the
// widgets are changed, OK writes them into the record, and simpleEltDeclText() turns the record
// back into text. The caller owns the record and the dialog works on it through a pointer.
class SimpleVrlEltDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  // The keyword language is global and some rows switch it to English, so French is restored after
  // each test, failed ones included.
  void cleanup() { setKeywordLanguage(false); }
  void fieldsOfEachKind();
  void edited_data();
  void edited();
  void newParentOffersTheDeclaredTypes();
  void parentsMoveUpAndDown();
  void emptyNameRefusedBlanksAccepted();
  void languageChangeKeepsTheKindTitle();

 private:
  QTemporaryDir dir_;
  QStringList messages_;  ///< "title: text" of each critical message.
};

void SimpleVrlEltDlgTest::initTestCase() {
  prepareEltDialogTests(dir_);
  // The messages are collected in a member because the recorder is set once and keeps being used
  // by the later tests.
  recordCriticalMessages(&messages_);
}

// Clears what the test before has logged or reported, so a test can compare the whole list of
// messages.
void SimpleVrlEltDlgTest::init() {
  CLogManager::instance()->clear();
  messages_.clear();
}

void SimpleVrlEltDlgTest::fieldsOfEachKind() {
  CSimpleVrlEltDlg dlg(nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur"));
  // A child of a hidden window reports itself as not visible whatever its own state, so the
  // visibility checks below need the dialog shown.
  dlg.show();
  struct Expected {
    // In a record, 0 is a step, 1 a group, 2 a type and 3 an equation system.
    int kind;
    const char* title;
    bool label;
    const char* page;  // null: no page area
  };
  // A type after a group and a group after a type, on the same dialog.
  const Expected rows[] = {{1, "Editeur de groupe", true, nullptr},
                           {2, "Editeur de type", false, "parentsPage"},
                           {1, "Editeur de groupe", true, nullptr},
                           {0, "Editeur d'étape", true, "conditionPage"},
                           {3, "Editeur de système d'équation", true, nullptr},
                           {2, "Editeur de type", false, "parentsPage"}};
  // The dialog is reused for each row, so fields hidden for one kind must come back for the next.
  // The type, for instance, hides the label that the group after it needs.
  for (const Expected& row : rows) {
    CSimpleEltDecl record;
    record.kind = row.kind;
    record.name = QStringLiteral("x");
    dlg.setElt(&record);
    QCOMPARE(dlg.windowTitle(), QString::fromUtf8(row.title));
    QCOMPARE(dlg.findChild<QPlainTextEdit*>("descPlainTextEdit")->isVisible(), row.label);
    QCOMPARE(dlg.findChild<QWidget*>("descLabel")->isVisible(), row.label);
    auto* pages = dlg.findChild<QStackedWidget*>("stackedWidget");
    QCOMPARE(pages->isVisible(), row.page != nullptr);
    // Without a page area the current page has no meaning, so it is compared for steps and types
    // alone.
    if (row.page) QCOMPARE(pages->currentWidget()->objectName(), QString::fromLatin1(row.page));
  }
  for (const char* name : {"addToolButton", "delToolButton", "upToolButton", "downToolButton"})
    QVERIFY2(!dlg.findChild<QToolButton*>(name)->icon().isNull(), name);
}

// The kind column uses the numbers that request() returns, where 2 is a system and 3 a type, the
// reverse of the record's numbers.
void SimpleVrlEltDlgTest::edited_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("name");  // null: unchanged
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("condition");
  QTest::addColumn<QString>("expected");

  // A null string leaves the field as shown, while "" empties it. The row that removes a system's
  // label depends on this difference.
  const QString keep;
  QTest::newRow("group unchanged") << false << "exploitation LIB" << 1 << keep << keep << keep
                                   << "exploitation LIBELLE \"Regles d'exploitation\"";
  // A quote inside a label is written doubled. The label Regles "preventives" thus ends with three
  // quotes in a row: two for the inner one and one that closes the string.
  QTest::newRow("group relabelled") << false << "maintenance LIB" << 1 << keep << "Regles \"preventives\"" << keep
                                    << "maintenance LIBELLE \"Regles \"\"preventives\"\"\"";
  // The label is left alone, so the condition has to be added after the one already declared.
  QTest::newRow("step given a condition") << false << "bilan LIB" << 0 << keep << keep << "duree_mission > 0.0"
                                          << "bilan LIBELLE \"Bilan des debits\" CONDITION duree_mission > 0.0";
  QTest::newRow("system label removed") << false << "equilibre LIB" << 2 << keep << "" << keep << "equilibre";
  QTest::newRow("type unchanged") << false << "TYPE Pomp" << 3 << keep << keep << keep
                                  << "Pompe GR_NOEUD SORTE_DE Composant";
  QTest::newRow("English step labelled") << true << "  consumption" << 0 << keep << "Use of the bus" << keep
                                         << "consumption LABEL \"Use of the bus\"";
  QTest::newRow("English type unchanged") << true << "CLASS Charg" << 3 << keep << keep << keep
                                          << "Charger GR_NODE EXTENDS Equipment";
}

// Takes a declaration out of a sample knowledge base, passes it through the dialog, puts the
// result back in its place and lets vrlp check the whole text, so a declaration that looks right
// but does not fit its surroundings fails too.
void SimpleVrlEltDlgTest::edited() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(int, kind);
  QFETCH(QString, name);
  QFETCH(QString, label);
  QFETCH(QString, condition);
  CKbText text(sampleText(english), english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(text.editor.toPlainText());
  QCOMPARE(text.request(marker), kind);
  // Swaps 2 and 3 to go from the numbers of request() to those of the record: a system, 2, is
  // parsed as 3 and a type, 3, as 2, while steps and groups keep 0 and 1.
  std::unique_ptr<CSimpleEltDecl> record(parseSimpleEltDecl(text.taken, kind == 2 ? 3 : kind == 3 ? 2 : kind));

  CSimpleVrlEltDlg dlg(kb.get());
  dlg.setElt(record.get());
  // Tests for null and not for empty, so that an empty text in a row is really entered.
  if (!name.isNull()) dlg.findChild<QLineEdit*>("nameLineEdit")->setText(name);
  if (!label.isNull()) dlg.findChild<QPlainTextEdit*>("descPlainTextEdit")->setPlainText(label);
  if (!condition.isNull()) dlg.findChild<CVarlanEditor*>("conditionTextEdit")->setPlainText(condition);
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));

  const QString written = simpleEltDeclText(*record);
  QTEST(written, "expected");
  // The place in the text is described by the number request() gave, not by the record's kind.
  text.replace(written, kind);
  QCOMPARE(text.verify(), QString());
}

// Adds a parent to a type and picks it in the combo box that the list opens for editing. The
// knowledge base given to the dialog supplies the types offered.
void SimpleVrlEltDlgTest::newParentOffersTheDeclaredTypes() {
  CKbText text(sampleText(false), false);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(text.editor.toPlainText());
  QCOMPARE(text.request(QStringLiteral("TYPE Vann")), 3);
  std::unique_ptr<CSimpleEltDecl> record(parseSimpleEltDecl(text.taken, 2));
  CSimpleVrlEltDlg dlg(kb.get());
  dlg.setElt(record.get());
  dlg.show();
  auto* parents = dlg.findChild<QListWidget*>("parentsListWidget");
  QCOMPARE(texts(parents), QStringList{"Composant"});
  dlg.findChild<QToolButton*>("addToolButton")->click();
  // A new parent starts with the text "VARLAN", to be replaced through the editor of its row.
  QCOMPARE(texts(parents), (QStringList{"Composant", "VARLAN"}));
  parents->editItem(parents->item(1));
  // The delegate creates the combo box when the edit starts and gives it a known object name,
  // which is how it can be found under the list.
  auto* combo = parents->findChild<QComboBox*>(CItemDelegate::kComboName);
  QVERIFY(combo);
  QStringList offered;
  for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
  // The types come sorted, and neither the type being edited nor the parent it already has is left
  // out.
  QCOMPARE(offered, (QStringList{"Bache", "Circuit", "Composant", "Pompe", "Vanne"}));
  combo->setCurrentIndex(combo->findText(QStringLiteral("Bache")));
  // Commits the choice by hand, as the delegate would when the editor closes, so the test needs no
  // focus change or key press.
  parents->itemDelegate()->setModelData(combo, parents->model(), parents->model()->index(1, 0));
  QCOMPARE(parents->item(1)->text(), QStringLiteral("Bache"));
  dlg.accept();
  const QString written = simpleEltDeclText(*record);
  QCOMPARE(written, QStringLiteral("Vanne GR_LIEN SORTE_DE Composant Bache"));
  text.replace(written, 3);
  QCOMPARE(text.verify(), QString());
}

void SimpleVrlEltDlgTest::parentsMoveUpAndDown() {
  CSimpleVrlEltDlg dlg(nullptr);
  std::unique_ptr<CSimpleEltDecl> record(parseSimpleEltDecl(QStringLiteral("t SORTE_DE a b c;"), 2));
  dlg.setElt(record.get());
  auto* parents = dlg.findChild<QListWidget*>("parentsListWidget");
  auto* up = dlg.findChild<QToolButton*>("upToolButton");
  auto* down = dlg.findChild<QToolButton*>("downToolButton");
  // No current row, so both buttons must leave the order alone.
  parents->setCurrentRow(-1);
  up->click();
  down->click();
  QCOMPARE(texts(parents), (QStringList{"a", "b", "c"}));
  // The first row cannot go up. Going down swaps a with b, and the selection follows a to row 1.
  parents->setCurrentRow(0);
  up->click();
  QCOMPARE(texts(parents), (QStringList{"a", "b", "c"}));
  down->click();
  QCOMPARE(texts(parents), (QStringList{"b", "a", "c"}));
  QCOMPARE(parents->currentRow(), 1);
  // The last row, c, cannot go down. Going up gives b c a with c still current at row 1, so the
  // delete button then removes c and b a remains.
  parents->setCurrentRow(2);
  down->click();
  up->click();
  QCOMPARE(texts(parents), (QStringList{"b", "c", "a"}));
  dlg.findChild<QToolButton*>("delToolButton")->click();
  dlg.accept();
  QCOMPARE(simpleEltDeclText(*record), QStringLiteral("t SORTE_DE b a"));
}

void SimpleVrlEltDlgTest::emptyNameRefusedBlanksAccepted() {
  CSimpleVrlEltDlg dlg(nullptr);
  std::unique_ptr<CSimpleEltDecl> record(parseSimpleEltDecl(QStringLiteral("t DESCRIPTION \"Un type\";"), 2));
  dlg.setElt(record.get());
  auto* name = dlg.findChild<QLineEdit*>("nameLineEdit");
  name->clear();
  // The refused accept reports the error, leaves the dialog open and does not touch the record,
  // whose name is still "t".
  dlg.accept();
  QCOMPARE(messages_, QStringList{"Erreur: Le nom doit être renseigné"});
  QVERIFY(dlg.result() != QDialog::Accepted);
  QCOMPARE(record->name, QStringLiteral("t"));
  // A name with a blank passes: the check made on accept concerns the empty name.
  name->setText(QStringLiteral("mon type"));
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(record->name, QStringLiteral("mon type"));
  QCOMPARE(record->label, QStringLiteral("Un type"));  // a type's label is neither shown nor changed
}

// The dialog has a general title and one for each kind. After a translation it has to rebuild the
// one for the kind shown, here a type, and not fall back to the general one.
void SimpleVrlEltDlgTest::languageChangeKeepsTheKindTitle() {
  CSimpleVrlEltDlg dlg(nullptr);
  CSimpleEltDecl record;
  record.kind = 2;
  dlg.setElt(&record);
  QTranslator english;
  // The translation is loaded from the directory named by VRL_BIN_DIR, so it must have been built
  // there before the test runs. A translator that is destroyed removes itself, so a check failing
  // further down does not leave English installed.
  QVERIFY(english.load(QStringLiteral("vlide_en"), QStringLiteral(VRL_BIN_DIR)));
  QVERIFY(QCoreApplication::installTranslator(&english));
  // The language change reaches the window as a posted event, so the events must be processed
  // before the title is read. The same goes for the removal below.
  QCoreApplication::processEvents();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Type editor"));
  QCOMPARE(dlg.findChild<QLabel*>("label_4")->text(), QStringLiteral("Kind of"));
  QCoreApplication::removeTranslator(&english);
  QCoreApplication::processEvents();
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur de type"));
}

QTEST_MAIN(SimpleVrlEltDlgTest)
#include "simplevrleltdlg_test.moc"
