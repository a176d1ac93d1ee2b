// Tests of the variable dialog: the states the kind and domain give the fields, the
// enumerated values, the value clause chosen by the re-initialisation box, the accept
// messages, and variables of sample knowledge bases edited, written back and verified by
// vrlp.
#include "varlanide/eltdialogs/variabledlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "eltdialogtestenv.h"

namespace {

// Lies outside the combo indices and also differs from -1, which the records use for an absent
// clause.
constexpr int kKeep = -9;  // a field left as shown

// Goes through the button, so the checks made on accept run as they do for a user, and a refused
// dialog simply stays unaccepted.
void clickOk(CVariableDlg& dlg) {
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

/// A three-state box as -1, 0 or 1.
int state(const QCheckBox* box) {
  // The values match those of the record, where -1 means that the clause is absent, so a box can
  // be compared with a field such as design or valueKind.
  return box->checkState() == Qt::PartiallyChecked ? -1 : box->checkState() == Qt::Checked ? 1 : 0;
}

}  // namespace

// The record belongs to the test; the dialog shows it on setElt() and writes it on OK. The kinds
// are 0 for a constant, 1 for an attribute, 2 for a failure and 3 for an effect.
class VariableDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  // Some rows switch the global keyword language to English; French must be back before the next
  // test parses its text.
  void cleanup() { setKeywordLanguage(false); }
  void form();
  void kindStates_data();
  void kindStates();
  void enumeratedValues();
  void reinitialisationBoxChoosesTheClause();
  void acceptMessages();
  void edited_data();
  void edited();

 private:
  QTemporaryDir dir_;
  QStringList messages_;  ///< "title: text" of each critical message.
};

void VariableDlgTest::initTestCase() {
  prepareEltDialogTests(dir_);
  // Set once for the run, with init() emptying the list between tests.
  recordCriticalMessages(&messages_);
}

void VariableDlgTest::init() {
  CLogManager::instance()->clear();
  messages_.clear();
}

// Checks the dialog before any record is shown. The enumerated values and their button start
// disabled because the domain, whose index 4 is the enumerated one, is not at that index yet.
void VariableDlgTest::form() {
  CVariableDlg dlg(nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur de variable"));
  QCOMPARE(dlg.findChild<QComboBox*>("typeComboBox")->count(), 4);
  QCOMPARE(dlg.findChild<QComboBox*>("domainComboBox")->itemText(4), QStringLiteral("Enuméré"));
  QCOMPARE(dlg.findChild<QComboBox*>("editionComboBox")->count(), 5);
  QVERIFY(!dlg.findChild<QListWidget*>("enumListWidget")->isEnabled());
  QVERIFY(!dlg.findChild<QToolButton*>("addEnumToolButton")->isEnabled());
  QVERIFY(!dlg.findChild<QToolButton*>("addEnumToolButton")->icon().isNull());
  QVERIFY(dlg.findChild<CVarlanEditor*>("defaultTextEdit")->isEnabled());
  QVERIFY(dlg.findChild<QLineEdit*>("nameLineEdit")->validator());
}

// Each row shows a record of one kind, then chooses another kind in the box. The box columns hold
// the result of state(), and a disabled box is still compared because its value must be right too.
void VariableDlgTest::kindStates_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<int>("from");  // kind of the record shown
  QTest::addColumn<int>("kind");  // kind chosen in the dialog
  QTest::addColumn<int>("domain");
  QTest::addColumn<bool>("domainEnabled");
  QTest::addColumn<int>("reinit");
  QTest::addColumn<bool>("reinitEnabled");
  QTest::addColumn<int>("design");
  QTest::addColumn<bool>("designEnabled");
  QTest::addColumn<bool>("valueEnabled");
  QTest::addColumn<QString>("value");

  // The constant keeps the attribute's box checked but can no longer change it, while the design
  // box opens with no choice made.
  QTest::newRow("attribute to constant") << false << 1 << 0 << 2 << true << 1 << false << -1 << true << true << "3";
  // The default clause of the constant gives an unchecked re-initialisation box, which the
  // attribute may now change; the design choice is dropped and disabled.
  QTest::newRow("constant to attribute") << false << 0 << 1 << 2 << true << 0 << true << -1 << false << true << "3";
  // A failure has its domain fixed, so the integer domain, index 2, is replaced by index 1 and
  // locked. The value 3 stays as it was.
  QTest::newRow("constant to failure") << false << 0 << 2 << 1 << false << -1 << false << 1 << false << true << "3";
  // An effect has both its domain and its value fixed: the 3 of the attribute gives way to the
  // keyword for true, which depends on the keyword language, as the next row shows.
  QTest::newRow("attribute to effect") << false << 1 << 3 << 1 << false << 1 << false << -1 << false << false
                                       << "VRAI";
  QTest::newRow("English: constant to effect") << true << 0 << 3 << 1 << false << 1 << false << 1 << false << false
                                               << "TRUE";
}

void VariableDlgTest::kindStates() {
  QFETCH(bool, english);
  QFETCH(int, from);
  QFETCH(int, kind);
  // Comes before the parsing and the dialog, as both depend on the keywords in force.
  setKeywordLanguage(english);
  CVariableDlg dlg(nullptr);
  std::unique_ptr<CVariableDecl> record(
      parseVariableDecl(from == 0 ? QStringLiteral("v DOMAINE ENTIER PAR_DEFAUT 3 ROLE CONCEPTION;")
                                  : QStringLiteral("v DOMAINE ENTIER REINITIALISATION 3;"),
                        from));
  // The record must be replaced before setElt(), since the dialog keeps working on the one it was
  // given.
  if (english)
    record.reset(parseVariableDecl(from == 0 ? QStringLiteral("v DOMAIN INTEGER DEFAULT 3 ROLE DESIGN;")
                                             : QStringLiteral("v DOMAIN INTEGER REINITIALISATION 3;"),
                                   from));
  dlg.setElt(record.get());
  // Done after setElt(), so that the fields change as a reaction to the user's choice and not
  // while a record is being loaded.
  dlg.findChild<QComboBox*>("typeComboBox")->setCurrentIndex(kind);
  auto* domain = dlg.findChild<QComboBox*>("domainComboBox");
  auto* reinit = dlg.findChild<QCheckBox*>("reinitCheckBox");
  auto* design = dlg.findChild<QCheckBox*>("designCheckBox");
  auto* value = dlg.findChild<CVarlanEditor*>("defaultTextEdit");
  QTEST(domain->currentIndex(), "domain");
  QTEST(domain->isEnabled(), "domainEnabled");
  QTEST(state(reinit), "reinit");
  QTEST(reinit->isEnabled(), "reinitEnabled");
  QTEST(state(design), "design");
  QTEST(design->isEnabled(), "designEnabled");
  QTEST(value->isEnabled(), "valueEnabled");
  QTEST(value->toPlainText(), "value");
}

// Edits the values of an enumerated attribute, then changes its domain. The second part reuses the
// record written by the first.
void VariableDlgTest::enumeratedValues() {
  CVariableDlg dlg(nullptr);
  std::unique_ptr<CVariableDecl> record(parseVariableDecl(QStringLiteral("niveau DOMAINE 'bas' 'haut';"), 1));
  dlg.setElt(record.get());
  auto* domain = dlg.findChild<QComboBox*>("domainComboBox");
  auto* values = dlg.findChild<QListWidget*>("enumListWidget");
  QCOMPARE(domain->currentIndex(), 4);
  QVERIFY(values->isEnabled());
  QCOMPARE(texts(values), (QStringList{"bas", "haut"}));
  dlg.findChild<QToolButton*>("addEnumToolButton")->click();
  // A new value is appended with the text "valeur", ready to be edited in place.
  QCOMPARE(values->item(2)->text(), QStringLiteral("valeur"));
  QVERIFY(values->item(2)->flags() & Qt::ItemIsEditable);
  values->item(2)->setText(QStringLiteral("moyen"));
  // Row 0 is "bas". Deleting it from bas, haut, moyen leaves haut and moyen, in that order.
  values->setCurrentRow(0);
  dlg.findChild<QToolButton*>("delEnumToolButton")->click();
  clickOk(dlg);
  QCOMPARE(variableDeclText(*record), QStringLiteral("niveau DOMAINE 'haut' 'moyen'"));

  // Leaving the enumerated domain disables the values and keeps the record's ones.
  dlg.setElt(record.get());
  // Index 3 is the real domain. The record keeps its two values on OK, but the text no longer
  // mentions them, since the values are written for an enumerated domain alone.
  domain->setCurrentIndex(3);
  QVERIFY(!values->isEnabled());
  QVERIFY(!dlg.findChild<QToolButton*>("addEnumToolButton")->isEnabled());
  clickOk(dlg);
  QCOMPARE(record->list, (QStringList{"haut", "moyen"}));
  QCOMPARE(variableDeclText(*record), QStringLiteral("niveau DOMAINE REEL"));
}

// The three states of the box select the clause that introduces the value: checked for
// re-initialisation, unchecked for a default, partly checked for no clause at all.
void VariableDlgTest::reinitialisationBoxChoosesTheClause() {
  CVariableDlg dlg(nullptr);
  const struct {
    Qt::CheckState box;
    int valueKind;
    const char* written;
  } rows[] = {{Qt::Checked, 1, "a DOMAINE ENTIER REINITIALISATION 3"},
              {Qt::Unchecked, 0, "a DOMAINE ENTIER PAR_DEFAUT 3"},
              {Qt::PartiallyChecked, -1, "a DOMAINE ENTIER"}};
  for (const auto& row : rows) {
    // Each pass starts again from the default clause, hence the unchecked box expected before the
    // change.
    std::unique_ptr<CVariableDecl> record(parseVariableDecl(QStringLiteral("a DOMAINE ENTIER PAR_DEFAUT 3;"), 1));
    dlg.setElt(record.get());
    auto* box = dlg.findChild<QCheckBox*>("reinitCheckBox");
    QCOMPARE(box->checkState(), Qt::Unchecked);
    box->setCheckState(row.box);
    // Without a clause there is nowhere to write a value, so its editor is disabled and the 3
    // disappears from the text.
    QCOMPARE(dlg.findChild<CVarlanEditor*>("defaultTextEdit")->isEnabled(), row.box != Qt::PartiallyChecked);
    clickOk(dlg);
    QCOMPARE(record->valueKind, row.valueKind);
    QCOMPARE(variableDeclText(*record), QString::fromLatin1(row.written));
  }

  // A constant without ROLE keeps none; its default value and a failure's are kept.
  std::unique_ptr<CVariableDecl> constant(parseVariableDecl(QStringLiteral("c DOMAINE REEL PAR_DEFAUT 2.0;"), 0));
  dlg.setElt(constant.get());
  // The partly checked box stands for a missing ROLE. OK must write it back as -1 and not as a
  // choice the user never made.
  QCOMPARE(dlg.findChild<QCheckBox*>("designCheckBox")->checkState(), Qt::PartiallyChecked);
  clickOk(dlg);
  QCOMPARE(constant->design, -1);
  QCOMPARE(variableDeclText(*constant), QStringLiteral("c DOMAINE REEL PAR_DEFAUT 2.0"));
  std::unique_ptr<CVariableDecl> failure(parseVariableDecl(QStringLiteral("p PAR_DEFAUT FAUX;"), 2));
  dlg.setElt(failure.get());
  clickOk(dlg);
  QCOMPARE(variableDeclText(*failure), QStringLiteral("p PAR_DEFAUT FAUX"));
}

// Three refused accepts on one dialog, each for another reason. The list of messages shows both
// their order and that each click gives a single one.
void VariableDlgTest::acceptMessages() {
  CVariableDlg dlg(nullptr);
  std::unique_ptr<CVariableDecl> record(parseVariableDecl(QStringLiteral("e DOMAINE 'a';"), 1));
  dlg.setElt(record.get());
  auto* values = dlg.findChild<QListWidget*>("enumListWidget");
  // Put straight into the list to skip the editing of a row. Values are written between single
  // quotes, so a quote inside one would end it too early.
  values->addItem(QStringLiteral("b'c"));
  clickOk(dlg);
  values->clear();
  clickOk(dlg);
  // The list of values is still empty at this point, and yet the name is the one reported: the
  // name is checked first and the first error ends the accept.
  dlg.findChild<QLineEdit*>("nameLineEdit")->clear();
  clickOk(dlg);
  QCOMPARE(messages_, (QStringList{"Erreur: Les valeurs énumérées ne doivent pas contenir de caractère '",
                                   "Erreur: Pour un domaine énuméré, il faut définir au moins une valeur",
                                   "Erreur: Le nom doit être renseigné"}));
  QVERIFY(dlg.result() != QDialog::Accepted);
  // The refusals left the record with its single value a, though the list in the dialog was
  // changed twice.
  QCOMPARE(record->list, QStringList{"a"});
}

// The kind column uses the numbers of request(), which are those of the record plus 6: 6 for a
// constant, 7 for an attribute, 8 for a failure and 9 for an effect.
void VariableDlgTest::edited_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("newKind");  // kKeep: unchanged
  QTest::addColumn<int>("edition");  // combo index, kKeep: unchanged
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("expected");

  // A null string leaves the label or the value as shown.
  const QString keep;
  QTest::newRow("constant unchanged") << false << "repere DOM" << 6 << kKeep << kKeep << keep << keep
                                      << "repere DOMAINE ENTIER PAR_DEFAUT 0 EDITION VISIBLE LIBELLE \"Repere\"";
  // The reliability data that follow the label must come through the edit unchanged.
  QTest::newRow("failure with reliability data relabelled")
      << false << "hs ROLE" << 8 << kKeep << kKeep << "Hors d'usage" << keep
      << "hs ROLE STANDARD LIBELLE \"Hors d'usage\"\nDONNEES_FIABILISTES\nGROUPE exploitation\n"
         "MODELE_GLM GAMMA 0.0 LAMBDA lambda MU mu\nMODELE_PAR_DEFAUT MODELE_GLM";
  // Index 3 of the edition box writes MODIFIABLE; index 4, used for the effect, writes
  // OBLIGATOIRE, and index 2, used in the last row, writes NOT MODIFIABLE.
  QTest::newRow("attribute edition and value") << false << "niveau DOM" << 7 << kKeep << 3 << keep << "'haut'"
                                               << "niveau DOMAINE 'bas' 'normal' 'haut' PAR_DEFAUT 'haut' "
                                                  "EDITION MODIFIABLE";
  QTest::newRow("effect labelled") << false << "vide LIB" << 9 << kKeep << 4 << "Bache a sec" << keep
                                   << "vide LIBELLE \"Bache a sec\" EDITION OBLIGATOIRE";
  QTest::newRow("constant value changed") << false << "debit_nominal" << 6 << kKeep << kKeep << keep << "110.0"
                                             << "debit_nominal DOMAINE REEL PAR_DEFAUT 110.0";
  QTest::newRow("English attribute unchanged")
      << true << "connected DOM" << 7 << kKeep << kKeep << keep << keep
      << "connected DOMAIN BOOLEAN REINITIALISATION TRUE EDITION VISIBLE, MODIFIABLE";
  // The written text does not name the kind, so the change from constant to attribute shows in the
  // place where edited() puts the declaration back.
  QTest::newRow("English constant becomes an attribute") << true << "capacity DOM" << 6 << 1 << 2 << keep << keep
                                                         << "capacity DOMAIN REAL DEFAULT 200.0 LABEL "
                                                            "\"Capacity (Ah)\" EDITION NOT MODIFIABLE";
}

void VariableDlgTest::edited() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(int, kind);
  QFETCH(int, newKind);
  QFETCH(int, edition);
  QFETCH(QString, label);
  QFETCH(QString, value);
  CKbText text(sampleText(english), english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(text.editor.toPlainText());
  QCOMPARE(text.request(marker), kind);
  // From the numbers of request() to those of the record: an attribute, 7, is parsed as 7 - 6 = 1.
  std::unique_ptr<CVariableDecl> record(parseVariableDecl(text.taken, kind - 6));

  CVariableDlg dlg(kb.get());
  dlg.setElt(record.get());
  // The kind is changed before the other fields, because choosing a kind may reset or disable
  // them.
  if (newKind != kKeep) dlg.findChild<QComboBox*>("typeComboBox")->setCurrentIndex(newKind);
  if (edition != kKeep) dlg.findChild<QComboBox*>("editionComboBox")->setCurrentIndex(edition);
  if (!label.isNull()) dlg.findChild<QPlainTextEdit*>("descPlainTextEdit")->setPlainText(label);
  if (!value.isNull()) dlg.findChild<CVarlanEditor*>("defaultTextEdit")->setPlainText(value);
  clickOk(dlg);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  const QString written = variableDeclText(*record);
  QTEST(written, "expected");
  // Uses the kind after the edit. The constant turned into an attribute goes back as 1 + 6 = 7 and
  // not as the 6 it was taken as, so vrlp checks it as an attribute.
  text.replace(written, record->varKind + 6);
  QCOMPARE(text.verify(), QString());
}

QTEST_MAIN(VariableDlgTest)
#include "variabledlg_test.moc"
