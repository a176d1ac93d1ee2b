// Tests of the interface dialog: interfaces of a sample knowledge base shown, changed and
// accepted or refused with their messages; the regenerated texts written back into the
// base and verified by vrlp; the type list, the bounds, the role box and the edition.
#include "varlanide/eltdialogs/interfacedlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QValidator>
#include <climits>

#include "eltdialogtestenv.h"

namespace {

// The marker cannot be -1, because the rows use -1 as a real value: an undefined lower bound or an
// infinite upper one.
constexpr int kKeep = INT_MIN;  // a field left as shown

}  // namespace

// Runs the interface dialog on parsed records and checks both outcomes of Ok: the record
// rewritten, or one critical message and the record untouched. The expected column of edited()
// serves both, and its "Erreur: " prefix tells them apart. Critical messages are collected in
// messages_, which is hooked up once in initTestCase() and emptied by init(), so a row sees its
// own messages alone. The remaining tests cover the form, the display of unusual values and the
// three states of the role box.
class InterfaceDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup() { setKeywordLanguage(false); }
  void formAndValidator();
  void edited_data();
  void edited();
  void shownRecord();
  void roleBoxCycles();

 private:
  QTemporaryDir dir_;
  QStringList messages_;  ///< "title: text" of each critical message.
};

void InterfaceDlgTest::initTestCase() {
  prepareEltDialogTests(dir_);
  // The recorder keeps using this address through all the tests, so the list is emptied between
  // them and never replaced.
  recordCriticalMessages(&messages_);
}

void InterfaceDlgTest::init() {
  CLogManager::instance()->clear();
  messages_.clear();
}

void InterfaceDlgTest::formAndValidator() {
  CInterfaceDlg dlg(nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur d'interface"));
  auto* edition = dlg.findChild<QComboBox*>("editionComboBox");
  QCOMPARE(edition->count(), 5);
  // Index 0 is a blank entry that stands for no edition, and the row that removes an edition
  // selects it.
  QCOMPARE(edition->itemText(0), QString());
  QCOMPARE(edition->itemText(4), QStringLiteral("OBLIGATOIRE"));
  QVERIFY(dlg.findChild<QComboBox*>("kindComboBox")->isEditable());
  // The third state is needed for a declaration that gives no role at all, as opposed to one that
  // says STANDARD.
  QVERIFY(dlg.findChild<QCheckBox*>("refCheckBox")->isTristate());
  // A QSpinBox shows this text in place of the number when it stands at its minimum, so the lowest
  // value of the box means an undefined bound, or an infinite one in the upper box.
  QCOMPARE(dlg.findChild<QSpinBox*>("minSpinBox")->specialValueText(), QStringLiteral("Indéfini"));
  QCOMPARE(dlg.findChild<QSpinBox*>("maxSpinBox")->specialValueText(), QStringLiteral("Infini"));
  const QValidator* validator = dlg.findChild<QLineEdit*>("nameLineEdit")->validator();
  // The names are held by value because validate() takes a non-const reference. They cover a
  // leading digit, a space and a hyphen.
  for (QString name : {QStringLiteral("1a"), QStringLiteral("a b"), QStringLiteral("a-b")}) {
    int at = 0;
    QCOMPARE(validator->validate(name, at), QValidator::Invalid);
  }
  QString good = QStringLiteral("_amont2");
  int at = 0;
  QCOMPARE(validator->validate(good, at), QValidator::Acceptable);
}

void InterfaceDlgTest::edited_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QString>("name");  // null: unchanged
  QTest::addColumn<QString>("kind");  // null: unchanged
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("edition");  // combo index
  QTest::addColumn<QString>("expected");  // the text written, or the message shown
  // False for the refused rows, which end before the verification, and for the row whose type the
  // base does not declare.
  QTest::addColumn<bool>("verifies");

  const QString keep;
  QTest::newRow("unchanged") << false << "aval CARD" << keep << keep << kKeep << kKeep << kKeep
                             << "aval CARDINAL 1 JUSQUA INFINI GENRE Pompe LIBELLE \"Pompes alimentees\"" << true;
  // The upper bound -1 is written as INFINI. The lower one goes from 1 to 2 and the rest of the
  // declaration stays.
  QTest::newRow("from 2 to infinity") << false << "aval CARD" << keep << keep << 2 << -1 << kKeep
                                      << "aval CARDINAL 2 JUSQUA INFINI GENRE Pompe LIBELLE \"Pompes alimentees\""
                                      << true;
  // Equal bounds shrink to a single number: CARDINAL 2, with no JUSQUA part.
  QTest::newRow("from 2 to 2") << false << "isolement CARD" << keep << keep << 2 << 2 << kKeep
                               << "isolement CARDINAL 2 GENRE Vanne" << true;
  QTest::newRow("3 to 2 refused") << false << "amont CARD" << keep << keep << 3 << 2 << kKeep
                                  << "Erreur: La cardinalité est incohérente" << false;
  // Without a lower bound the whole CARDINAL part disappears, the upper bound included, and there
  // is nothing left to compare.
  QTest::newRow("undefined lower bound: no check") << false << "isolement CARD" << keep << keep << -1 << kKeep
                                                   << kKeep << "isolement GENRE Vanne" << true;
  QTest::newRow("other type and mandatory edition")
      << false << "isolement CARD" << "isolement_amont" << "Composant" << kKeep << kKeep << 4
      << "isolement_amont CARDINAL 0 JUSQUA 1 GENRE Composant EDITION OBLIGATOIRE" << true;
  // The type box is editable, so a name outside its list is accepted and written. The verification
  // is skipped because Turbine is not a type of the base.
  QTest::newRow("type typed, unknown to the base") << false << "pompes CARD" << keep << "Turbine" << kKeep
                                                   << kKeep << kKeep
                                                   << "pompes CARDINAL 1 JUSQUA INFINI GENRE Turbine" << false;
  // The bounds 3 and 2 are wrong here too, yet one message is expected: the name is checked first
  // and its failure ends the acceptance.
  QTest::newRow("empty name: only the name message") << false << "amont CARD" << "" << keep << 3 << 2 << kKeep
                                                     << "Erreur: Le nom doit être renseigné" << false;
  // A lower bound of 0 is a real value, unlike -1, and must be written.
  QTest::newRow("English, edition not visible") << true << "sources CARD" << keep << keep << 0 << kKeep << 1
                                                << "sources CARDINAL 0 TO INFINITY KIND Equipment "
                                                   "EDITION NOT VISIBLE"
                                                << true;
  // edited() first adds an edition to this declaration, so that the row has one to remove.
  QTest::newRow("English, edition removed") << true << "bus CARD" << keep << keep << kKeep << kKeep << 0
                                            << "bus CARDINAL 1 KIND Bus" << true;
}

void InterfaceDlgTest::edited() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, edition);
  QFETCH(QString, expected);
  QFETCH(bool, verifies);
  QString base = sampleText(english);
  // The change must come before the text and the knowledge base are built from base. The literal
  // has to match the sample's spacing, since QString::replace leaves the string as it is when it
  // finds nothing.
  if (english && marker.startsWith(QStringLiteral("bus")))
    base.replace(QStringLiteral("bus CARDINAL 1 KIND Bus ;"), QStringLiteral("bus CARDINAL 1 KIND Bus EDITION VISIBLE ;"));
  CKbText text(base, english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(base);
  QCOMPARE(text.request(marker), 5);
  std::unique_ptr<CInterfaceDecl> record(parseInterfaceDecl(text.taken));
  // A copy, because the dialog works on the record itself. A refused row compares the two texts to
  // show that nothing was written.
  const CInterfaceDecl before = *record;

  CInterfaceDlg dlg(kb.get());
  dlg.setElt(record.get());
  if (!name.isNull()) dlg.findChild<QLineEdit*>("nameLineEdit")->setText(name);
  // setEditText puts in free text, whereas choosing by index would limit the rows to the listed
  // types.
  if (!kind.isNull()) dlg.findChild<QComboBox*>("kindComboBox")->setEditText(kind);
  if (min != kKeep) dlg.findChild<QSpinBox*>("minSpinBox")->setValue(min);
  if (max != kKeep) dlg.findChild<QSpinBox*>("maxSpinBox")->setValue(max);
  if (edition != kKeep) dlg.findChild<QComboBox*>("editionComboBox")->setCurrentIndex(edition);
  // An upper bound has no meaning without a lower one, so its box is enabled from 0 upwards and
  // disabled at -1.
  QCOMPARE(dlg.findChild<QSpinBox*>("maxSpinBox")->isEnabled(),
           dlg.findChild<QSpinBox*>("minSpinBox")->value() >= 0);
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);

  if (expected.startsWith(QStringLiteral("Erreur: "))) {
    // Comparing the whole list also proves that no second message followed the first.
    QCOMPARE(messages_, QStringList{expected});
    QVERIFY(dlg.result() != QDialog::Accepted);
    QCOMPARE(interfaceDeclText(*record), interfaceDeclText(before));  // nothing written
    return;
  }
  QVERIFY(messages_.isEmpty());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  const QString written = interfaceDeclText(*record);
  QCOMPARE(written, expected);
  text.replace(written, 5);
  if (verifies) QCOMPARE(text.verify(), QString());
}

void InterfaceDlgTest::shownRecord() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(sampleText(false));
  CInterfaceDlg dlg(kb.get());
  // Both bounds lie above the usual limit of 99 and the type is not in the base, so the dialog has
  // to adapt in order to show them.
  std::unique_ptr<CInterfaceDecl> record(parseInterfaceDecl(QStringLiteral("p CARDINAL 150 JUSQUA 300 GENRE Autre;")));
  dlg.setElt(record.get());
  auto* kind = dlg.findChild<QComboBox*>("kindComboBox");
  QStringList kinds;
  for (int i = 0; i < kind->count(); ++i) kinds << kind->itemText(i);
  // The entries are the types of the base in alphabetical order. Autre is shown as text without
  // becoming one of them.
  QCOMPARE(kinds, (QStringList{"Bache", "Circuit", "Composant", "Pompe", "Vanne"}));
  QCOMPARE(kind->currentText(), QStringLiteral("Autre"));
  // A QSpinBox clamps to its maximum, so without a raised limit 150 would show as 99 and be
  // written back that way.
  QCOMPARE(dlg.findChild<QSpinBox*>("minSpinBox")->value(), 150);
  QCOMPARE(dlg.findChild<QSpinBox*>("maxSpinBox")->value(), 300);
  QCOMPARE(dlg.findChild<QComboBox*>("editionComboBox")->currentIndex(), 0);
  QCOMPARE(dlg.findChild<QCheckBox*>("refCheckBox")->checkState(), Qt::PartiallyChecked);
  // Accepting without an edit must change nothing: the missing edition and role stay -1, and no
  // clause is written for them.
  dlg.accept();
  QCOMPARE(record->edition, -1);
  QCOMPARE(record->reference, -1);
  QCOMPARE(interfaceDeclText(*record), QStringLiteral("p CARDINAL 150 JUSQUA 300 GENRE Autre"));

  // A later record with small bounds gets the form's limit back.
  std::unique_ptr<CInterfaceDecl> small(parseInterfaceDecl(QStringLiteral("q CARDINAL 1;")));
  dlg.setElt(small.get());
  QCOMPARE(dlg.findChild<QSpinBox*>("minSpinBox")->maximum(), 99);
}

void InterfaceDlgTest::roleBoxCycles() {
  CInterfaceDlg dlg(nullptr);
  // A box with three states goes from partially checked to checked, then unchecked, then back. One
  // click thus gives REFERENCE, two give STANDARD and three remove the role again.
  const QStringList expected{"i GENRE t ROLE REFERENCE", "i GENRE t ROLE STANDARD", "i GENRE t"};
  for (int clicks = 1; clicks <= 3; ++clicks) {
    // A fresh record without a role puts the box back in its middle state, so the clicks of one
    // pass do not add to those of the pass before.
    std::unique_ptr<CInterfaceDecl> record(parseInterfaceDecl(QStringLiteral("i GENRE t;")));
    dlg.setElt(record.get());
    // accept() hides the dialog, so it is shown again before the clicks of the next pass.
    dlg.show();
    for (int i = 0; i < clicks; ++i) QTest::mouseClick(dlg.findChild<QCheckBox*>("refCheckBox"), Qt::LeftButton);
    dlg.accept();
    QCOMPARE(interfaceDeclText(*record), expected[clicks - 1]);
  }
}

QTEST_MAIN(InterfaceDlgTest)
#include "interfacedlg_test.moc"
