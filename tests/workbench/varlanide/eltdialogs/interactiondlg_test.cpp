// Tests of the interaction rule dialog: a rule of a sample knowledge base shown, edited and
// accepted, its regenerated text written back into the base and verified by vrlp; the
// group and stage lists with their choices; cancel; the name validator.
#include "varlanide/eltdialogs/interactiondlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QValidator>

#include "eltdialogtestenv.h"
#include "utils/varlaneditor/itemdelegate.h"

// Works the interaction rule dialog from outside, through widgets looked up by object name. The
// usual path is to parse a rule into a record, pass it to setElt, change widgets, end the dialog,
// then compare the record or the text interactionDeclText builds from it. Ok and accept() write
// the widgets into the record, while Cancel leaves it as parsed. The data-driven test also puts
// the text back into a whole knowledge base and runs the verifier. The log and the keyword
// language are shared by the whole process, so init() and cleanup() reset them around the tests.
class InteractionDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // The directory is a member, so it lasts as long as the test object and serves all tests after
  // this single setup.
  void initTestCase() { prepareEltDialogTests(dir_); }
  // Qt Test also calls init() before each data row, so the errorCount() check in
  // acceptedRulesVerify counts the errors of its own row.
  void init() { CLogManager::instance()->clear(); }
  // A failed QCOMPARE returns from the test at once. Resetting the language here and not at the
  // end of a test keeps an English row from leaving its keywords to the next one.
  void cleanup() { setKeywordLanguage(false); }
  void formAndValidator();
  void acceptedRulesVerify_data();
  void acceptedRulesVerify();
  void groupsAndStagesFromTheKnowledgeBase();
  void knowledgeBaseWithoutGroups();
  void cellOfAnUnknownGroupOffersTheKnowledgeBaseGroups();
  void cancelLeavesTheRecord();

 private:
  QTemporaryDir dir_;
};

void InteractionDlgTest::formAndValidator() {
  // The form must also build without a knowledge base.
  CInteractionDlg dlg(nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur de règle d'interaction"));
  QCOMPARE(dlg.size(), QSize(543, 481));
  for (const char* name : {"addGroupToolButton", "delGroupToolButton", "addStageToolButton", "delStageToolButton"})
    QVERIFY2(!dlg.findChild<QToolButton*>(name)->icon().isNull(), name);
  for (const char* name : {"givenTextEdit", "conditionTextEdit", "thenTextEdit", "elseTextEdit"})
    QVERIFY2(dlg.findChild<CVarlanEditor*>(name), name);
  auto* name = dlg.findChild<QLineEdit*>("nameLineEdit");
  // keyClicks sends real key presses, which pass through the validator. The 9 is refused as a
  // first character, r is kept, the hyphen is refused, _1 is kept, the space is refused and x2 is
  // kept, which leaves r_1x2.
  QTest::keyClicks(name, QStringLiteral("9r-_1 x2"));
  QCOMPARE(name->text(), QStringLiteral("r_1x2"));
  // validate() takes both arguments by non-const reference, so they need variables. The accented
  // letter is refused although it is a letter: names are limited to plain ones.
  QString accented = QStringLiteral("é");
  int at = 0;
  QCOMPARE(name->validator()->validate(accented, at), QValidator::Invalid);
}

// A null column leaves its field alone, whereas "" is empty but not null and clears the field.
void InteractionDlgTest::acceptedRulesVerify_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QString>("name");  // null: unchanged
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("condition");
  QTest::addColumn<QString>("thenText");
  QTest::addColumn<QString>("elseText");
  QTest::addColumn<QString>("expected");

  // A default-constructed QString is null, which is what the isNull() tests in acceptedRulesVerify
  // look for.
  const QString keep;
  QTest::newRow("unchanged") << false << "assechement ETAPE" << keep << keep << keep << keep << keep
                             << "assechement ETAPE propagation GROUPE exploitation\nSI niveau = 'bas' OU hs\nALORS vide";
  // A quote inside a label is doubled in the rule text. The three quotes at the end are thus the
  // doubled one after nominal and the one that closes the label.
  QTest::newRow("renamed, labelled, with an else part")
      << false << "refoulement ETAPE" << "refoulement2" << "Refoulement \"nominal\"" << keep << keep << keep
      << "refoulement2 ETAPE bilan\nSI alimentee ET demarree ET NON hs\nALORS debit <-- debit_nominal\n"
         "SINON debit <-- 0.0\nLIBELLE \"Refoulement \"\"nominal\"\"\"";
  // The line break typed in the condition must come back at the same place in the text.
  QTest::newRow("condition on two lines") << false << "aspiration ETAPE" << keep << keep
                                          << "NON vide DE amont\nET NON hs" << keep << keep
                                          << "aspiration ETAPE propagation\nSI NON vide DE amont\nET NON hs\n"
                                             "ALORS alimentee";
  // The empty last edit clears the else editor, and the ELSE part must then vanish with its
  // keyword.
  QTest::newRow("English, else part removed") << true << "charge STEP" << keep << keep << keep << keep << ""
                                             << "charge STEP supply GROUP operation\nIF NOT lost\n"
                                                "THEN supplying, output_voltage <-- 125.0";
  // This rule has no name to search for, so the marker runs over the line break and the
  // indentation up to the start of its condition. It has to match the sample's spacing exactly.
  QTest::newRow("English nameless rule named") << true << "STEP supply\n      IF conn" << "backup" << keep << keep
                                               << keep << keep
                                               << "backup STEP supply\nIF connected AND NOT lost AND state <> "
                                                  "'empty' AND NOT supplying OF charger\nTHEN supplying";
}

void InteractionDlgTest::acceptedRulesVerify() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(QString, name);
  QFETCH(QString, label);
  QFETCH(QString, condition);
  QFETCH(QString, thenText);
  QFETCH(QString, elseText);
  CKbText text(sampleText(english), english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(text.editor.toPlainText());
  // request() finds the rule by its marker and leaves its text in text.taken, which is parsed
  // next. The number it returns is given back to replace() below.
  QCOMPARE(text.request(marker), 10);
  std::unique_ptr<CInteractionDecl> record(parseInteractionDecl(text.taken));
  // Checked before the dialog is used, so that a parse error is not mistaken for a fault in the
  // dialog.
  QCOMPARE(CLogManager::instance()->errorCount(), 0);

  // Declared after kb and record, the dialog is destroyed before them, so the pointers it was
  // given stay valid for its whole life.
  CInteractionDlg dlg(kb.get());
  dlg.setElt(record.get());
  // The editors must follow the language of the rule, or they would treat its keywords as those of
  // the other language.
  QCOMPARE(dlg.findChild<CVarlanEditor*>("conditionTextEdit")->isEnglish(), english);
  if (!name.isNull()) dlg.findChild<QLineEdit*>("nameLineEdit")->setText(name);
  if (!label.isNull()) dlg.findChild<QPlainTextEdit*>("descPlainTextEdit")->setPlainText(label);
  if (!condition.isNull()) dlg.findChild<CVarlanEditor*>("conditionTextEdit")->setPlainText(condition);
  if (!thenText.isNull()) dlg.findChild<CVarlanEditor*>("thenTextEdit")->setPlainText(thenText);
  if (!elseText.isNull()) dlg.findChild<CVarlanEditor*>("elseTextEdit")->setPlainText(elseText);
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));

  const QString written = interactionDeclText(*record);
  QTEST(written, "expected");
  // The right text alone is not enough: it must also hold in its context, next to the names the
  // base declares. An empty string from verify() means success.
  text.replace(written, 10);
  QCOMPARE(text.verify(), QString());
}

void InteractionDlgTest::groupsAndStagesFromTheKnowledgeBase() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(sampleText(false));
  CInteractionDlg dlg(kb.get());
  // The group is named twice on purpose: the list must show both, neither merging nor refusing
  // duplicates.
  std::unique_ptr<CInteractionDecl> first(parseInteractionDecl(QStringLiteral("r ETAPE propagation GROUPE exploitation exploitation SI x ALORS y;")));
  dlg.setElt(first.get());
  auto* groups = dlg.findChild<QListWidget*>("groupsListWidget");
  auto* stages = dlg.findChild<QListWidget*>("stagesListWidget");
  QCOMPARE(texts(groups), (QStringList{"exploitation", "exploitation"}));
  QCOMPARE(texts(stages), QStringList{"propagation"});
  // The choices travel with the item itself, for the delegate to build its combo box from. They
  // come from the base and not from the rule, which names one group only.
  QCOMPARE(groups->item(0)->data(CItemDelegate::kChoiceListRole).toList(),
           (QVariantList{2, QStringLiteral("exploitation"), QStringLiteral("maintenance")}));
  QCOMPARE(stages->item(0)->data(CItemDelegate::kChoiceListRole).toList(),
           (QVariantList{2, QStringLiteral("propagation"), QStringLiteral("bilan")}));
  QVERIFY(groups->item(0)->flags() & Qt::ItemIsEditable);

  // A new row starts with the first stage of the base, here propagation, even though the list
  // already holds it.
  dlg.findChild<QToolButton*>("addStageToolButton")->click();
  QCOMPARE(texts(stages), (QStringList{"propagation", "propagation"}));
  stages->setCurrentRow(0);
  dlg.findChild<QToolButton*>("delStageToolButton")->click();
  // Deleting acts on the current row. The groups go from two rows to one, and the addition that
  // follows brings them back to two.
  groups->setCurrentRow(1);
  dlg.findChild<QToolButton*>("delGroupToolButton")->click();
  dlg.findChild<QToolButton*>("addGroupToolButton")->click();
  dlg.accept();
  QCOMPARE(first->list, (QStringList{"exploitation", "exploitation"}));
  QCOMPARE(first->stages, QStringList{"propagation"});

  // A second run shows only the second rule's lists.
  std::unique_ptr<CInteractionDecl> second(parseInteractionDecl(QStringLiteral("s GROUPE maintenance;")));
  // The same dialog is reused, so setElt must empty the lists and editors first. The second rule
  // has no condition, and the x of the first must not remain.
  dlg.setElt(second.get());
  QCOMPARE(texts(groups), QStringList{"maintenance"});
  QCOMPARE(stages->count(), 0);
  QCOMPARE(dlg.findChild<QLineEdit*>("nameLineEdit")->text(), QStringLiteral("s"));
  QVERIFY(dlg.findChild<CVarlanEditor*>("conditionTextEdit")->toPlainText().isEmpty());
}

void InteractionDlgTest::knowledgeBaseWithoutGroups() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(QStringLiteral("TYPE t;\n"));
  CInteractionDlg dlg(kb.get());
  std::unique_ptr<CInteractionDecl> record(parseInteractionDecl(QStringLiteral("r GROUPE g1 g2 ETAPE e;")));
  dlg.setElt(record.get());
  // Adding needs a name from the base to start with, and this base declares none. Deleting stays
  // possible, because it concerns the names already in the rule.
  QVERIFY(!dlg.findChild<QToolButton*>("addGroupToolButton")->isEnabled());
  QVERIFY(!dlg.findChild<QToolButton*>("addStageToolButton")->isEnabled());
  QVERIFY(dlg.findChild<QToolButton*>("delGroupToolButton")->isEnabled());
  auto* groups = dlg.findChild<QListWidget*>("groupsListWidget");
  QCOMPARE(texts(groups), (QStringList{"g1", "g2"}));
  groups->setCurrentRow(0);
  dlg.findChild<QToolButton*>("delGroupToolButton")->click();
  dlg.findChild<QToolButton*>("addGroupToolButton")->click();  // disabled: nothing added
  dlg.accept();
  // Names unknown to the base survive: g2 and e are written back, and only the deleted g1 is gone.
  QCOMPARE(interactionDeclText(*record), QStringLiteral("r GROUPE g2 ETAPE e"));
}

void InteractionDlgTest::cellOfAnUnknownGroupOffersTheKnowledgeBaseGroups() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(sampleText(false));
  CInteractionDlg dlg(kb.get());
  std::unique_ptr<CInteractionDecl> record(parseInteractionDecl(QStringLiteral("r GROUPE autre;")));
  dlg.setElt(record.get());
  dlg.show();
  auto* groups = dlg.findChild<QListWidget*>("groupsListWidget");
  // Opening the editor makes the delegate create its combo box inside the list, where findChild
  // can then reach it.
  groups->editItem(groups->item(0));
  auto* combo = groups->findChild<QComboBox*>(CItemDelegate::kComboName);
  QVERIFY(combo);
  QVERIFY(!combo->isEditable());
  // The unknown name is not added to the choices: the two entries are the groups of the base.
  QCOMPARE(combo->count(), 2);
  QCOMPARE(combo->itemText(0), QStringLiteral("exploitation"));
  combo->setCurrentIndex(1);
  // Commits the choice directly, as the view would do on closing the editor, so the test does not
  // depend on focus changes.
  groups->itemDelegate()->setModelData(combo, groups->model(), groups->model()->index(0, 0));
  QCOMPARE(groups->item(0)->text(), QStringLiteral("maintenance"));
}

void InteractionDlgTest::cancelLeavesTheRecord() {
  CInteractionDlg dlg(nullptr);
  std::unique_ptr<CInteractionDecl> record(parseInteractionDecl(QStringLiteral("r GROUPE g SI x ALORS y;")));
  dlg.setElt(record.get());
  dlg.findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("autre"));
  dlg.findChild<CVarlanEditor*>("conditionTextEdit")->setPlainText(QStringLiteral("z"));
  // Name, condition and groups are all changed, so a partial write on Cancel would show in the
  // text compared below.
  dlg.findChild<QListWidget*>("groupsListWidget")->clear();
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(interactionDeclText(*record), QStringLiteral("r GROUPE g SI x ALORS y"));
  dlg.setElt(nullptr);
  dlg.accept();  // without a record nothing is written and the run ends rejected
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output must be included after the
// definition.
QTEST_MAIN(InteractionDlgTest)
#include "interactiondlg_test.moc"
