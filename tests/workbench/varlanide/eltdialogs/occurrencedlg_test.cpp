// Tests of the occurrence rule dialog: rules of sample knowledge bases shown with one page
// per alternative, edited (laws, parameters, pages added and deleted) and accepted, their
// regenerated texts written back and verified by vrlp; the law pages and the lock of
// adding and deleting; the accept messages.
#include "varlanide/eltdialogs/occurrencedlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include "eltdialogtestenv.h"

namespace {

/// The alternative pages of the dialog.
QList<QWidget*> pages(const COccurrenceDlg& dlg) {
  // The splitter starts with two fixed widgets, checked in form(), so the alternatives begin at
  // index 2. Hidden pages are counted too. The list is a snapshot and must be fetched again after
  // pages are added or deleted.
  auto* splitter = dlg.findChild<QSplitter*>("VSplitter");
  QList<QWidget*> result;
  for (int i = 2; i < splitter->count(); ++i) result << splitter->widget(i);
  return result;
}

template <class T>
T* field(QWidget* page, const char* name) {
  // The search starts at the page because names such as nameLineEdit exist both in the pages and
  // in the dialog around them.
  return page->findChild<T*>(QString::fromLatin1(name));
}

void clickOk(COccurrenceDlg& dlg) {
  QTest::mouseClick(dlg.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

}  // namespace

// Tests a dialog whose pages come and go with the alternatives of a rule. The law chosen on the
// first page governs the others: an instantaneous law opens adding and deleting, while a timed one
// locks both and hides the further pages without losing them. The tests fill pages through pages()
// and field(), press Ok and compare the text occurrenceDeclText builds from the record. Pages are
// looked up again after setElt, since the dialog may have replaced them. Refusals are read from
// messages_, which init() empties before each test or row.
class OccurrenceDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup() { setKeywordLanguage(false); }
  void form();
  void newRuleLawLocksThePages();
  void edited_data();
  void edited();
  void deleteFollowsTheFocus();
  void acceptMessages();
  void lawsNotOfferedAreKept();
  void pagesFollowTheRecord();

 private:
  QTemporaryDir dir_;
  QStringList messages_;  ///< "title: text" of each critical message.
};

void OccurrenceDlgTest::initTestCase() {
  prepareEltDialogTests(dir_);
  recordCriticalMessages(&messages_);
}

void OccurrenceDlgTest::init() {
  CLogManager::instance()->clear();
  messages_.clear();
}

void OccurrenceDlgTest::form() {
  COccurrenceDlg dlg(nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Editeur de règle d'occurrence"));
  auto* splitter = dlg.findChild<QSplitter*>("VSplitter");
  // Without a record there are no pages, only the two fixed widgets that pages() skips.
  QCOMPARE(splitter->count(), 2);
  QCOMPARE(splitter->widget(0)->objectName(), QStringLiteral("splitter"));
  QCOMPARE(splitter->widget(1)->objectName(), QStringLiteral("layoutWidget_3"));
  for (const char* name : {"addGroupToolButton", "delGroupToolButton", "addToolButton", "delToolButton"})
    QVERIFY2(!dlg.findChild<QToolButton*>(name)->icon().isNull(), name);
  QVERIFY(dlg.findChild<QLineEdit*>("nameLineEdit")->validator());

  COccurrenceDecl record;
  // An empty record still gets one page, so a new rule has somewhere to enter its first
  // alternative.
  dlg.setElt(&record);
  QWidget* page = pages(dlg).first();
  // The name of the rule is restricted by a validator, while that of an alternative is free text.
  QVERIFY(!field<QLineEdit>(page, "nameLineEdit")->validator());
  QStringList types, laws;
  for (int i = 0; i < field<QComboBox>(page, "typeComboBox")->count(); ++i)
    types << field<QComboBox>(page, "typeComboBox")->itemText(i);
  for (int i = 0; i < field<QComboBox>(page, "lawComboBox")->count(); ++i)
    laws << field<QComboBox>(page, "lawComboBox")->itemText(i);
  // The order matters beyond the display: the rows of edited_data() and several tests choose types
  // and laws by these indexes.
  QCOMPARE(types, (QStringList{"Transition", "Défaillance", "Réparation", "Indisponibilité"}));
  QCOMPARE(laws, (QStringList{"Instantanée", "Exponentielle", "Temps constant"}));
  QVERIFY(field<CVarlanEditor>(page, "actionTextEdit"));
}

void OccurrenceDlgTest::newRuleLawLocksThePages() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(sampleText(false));
  COccurrenceDlg dlg(kb.get());
  // A default record stands for a new rule: one page, of type Transition with an exponential law.
  COccurrenceDecl record;
  dlg.setElt(&record);
  auto* add = dlg.findChild<QToolButton*>("addToolButton");
  auto* del = dlg.findChild<QToolButton*>("delToolButton");
  QCOMPARE(pages(dlg).size(), 1);
  QWidget* first = pages(dlg).first();
  auto* law = field<QComboBox>(first, "lawComboBox");
  QCOMPARE(field<QComboBox>(first, "typeComboBox")->currentIndex(), 0);
  QCOMPARE(law->currentText(), QStringLiteral("Exponentielle"));
  // isHidden() is used because the dialog is never shown here. isVisible() would be false for all
  // its widgets, while isHidden() tells which ones were hidden explicitly.
  QVERIFY(!law->isHidden());
  // A timed law leaves no choice between alternatives, so pages can be neither added nor deleted.
  QVERIFY(!add->isEnabled());
  QVERIFY(!del->isEnabled());

  law->setCurrentIndex(0);
  QVERIFY(add->isEnabled());
  QVERIFY(del->isEnabled());
  add->click();
  add->click();
  QCOMPARE(pages(dlg).size(), 3);
  // The law is chosen once, on the first page, so the further pages hide their own box and its
  // label.
  QVERIFY(field<QComboBox>(pages(dlg)[1], "lawComboBox")->isHidden());
  QVERIFY(field<QLabel>(pages(dlg)[1], "lawLabel")->isHidden());
  // Going back to a timed law hides the two added pages but keeps them, and the return to the
  // instantaneous law shows them again.
  law->setCurrentIndex(1);
  QVERIFY(pages(dlg)[1]->isHidden());
  QVERIFY(pages(dlg)[2]->isHidden());
  QVERIFY(!add->isEnabled());
  law->setCurrentIndex(0);
  QVERIFY(!pages(dlg)[1]->isHidden());
  QVERIFY(!pages(dlg)[2]->isHidden());

  dlg.findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("choix"));
  const char* names[] = {"a", "b", "c"};
  // A name, a number and nothing: the third alternative has no parameter and must be written
  // without a LOI part.
  const char* params[] = {"p", "0.25", ""};
  for (int i = 0; i < 3; ++i) {
    field<QLineEdit>(pages(dlg)[i], "nameLineEdit")->setText(QString::fromLatin1(names[i]));
    field<QLineEdit>(pages(dlg)[i], "paramLineEdit")->setText(QString::fromLatin1(params[i]));
  }
  field<QComboBox>(pages(dlg)[1], "typeComboBox")->setCurrentIndex(3);
  // The new row takes the first group of the base, which is why the expected text says GROUPE
  // exploitation.
  dlg.findChild<QToolButton*>("addGroupToolButton")->click();
  law->setCurrentIndex(2);  // hidden pages are written all the same
  clickOk(dlg);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The law of the first page is applied to the others: a gets T_C(p), b gets T_C(0.25), and c has
  // no parameter and so no law.
  QCOMPARE(occurrenceDeclText(record),
           QStringLiteral("choix\nGROUPE exploitation\nIL_PEUT_SE_PRODUIRE TRANSITION a LOI T_C(p)\n"
                          "OU_BIEN INDISPONIBILITE b LOI T_C(0.25)\nOU_BIEN TRANSITION c"));
}

void OccurrenceDlgTest::edited_data() {
  QTest::addColumn<bool>("english");
  QTest::addColumn<QString>("marker");
  QTest::addColumn<QString>("ruleName");  // null: unchanged
  // Law and parameters go to the first page, name and type to the last. In a rule with a single
  // alternative both are the same page.
  QTest::addColumn<int>("law");           // first page's law index, -1 unchanged
  QTest::addColumn<QString>("params");    // first page's parameters, null unchanged
  QTest::addColumn<QString>("lastName");  // last page's name, null unchanged
  QTest::addColumn<int>("lastType");      // last page's type, -1 unchanged
  QTest::addColumn<QString>("expected");

  const QString keep;
  // The second parameter is an expression, 1.0 - gamma_s, and must come back as written and not as
  // a computed value.
  QTest::newRow("unchanged two alternatives")
      << false << "refus IL_" << keep << -1 << keep << keep << -1
      << "refus IL_PEUT_SE_PRODUIRE DEFAILLANCE refus_sollicitation LOI INS(gamma_s)\n"
         "OU_BIEN TRANSITION succes_sollicitation LOI INS(1.0 - gamma_s)";
  // The REPARE and PROVOQUE parts must both survive a run in which nothing is edited.
  QTest::newRow("unchanged repair") << false << "remise SI" << keep << -1 << keep << keep << -1
                                    << "remise SI hs\nIL_PEUT_SE_PRODUIRE\n"
                                       "REPARATION reparation LOI EXP(mu) REPARE hs PROVOQUE NON hs";
  // Changing the law replaces its keyword alone: lambda stays as the parameter and the label and
  // condition are untouched.
  QTest::newRow("constant time law") << false << "casse SI" << keep << 2 << keep << keep << -1
                                     << "casse SI NON hs LIBELLE \"Casse du materiel\"\nIL_PEUT_SE_PRODUIRE\n"
                                        "DEFAILLANCE rupture LOI T_C(lambda) PROVOQUE hs";
  // The rule has no name to search for, so its condition serves as the marker. The name given here
  // is written in front of SI.
  QTest::newRow("nameless rule named, alternative renamed")
      << false << "SI demarree ET" << "arret" << -1 << keep << "arret_fortuit" << -1
      << "arret SI demarree ET NON hs\nIL_PEUT_SE_PRODUIRE\n"
         "TRANSITION arret_fortuit LOI EXP(1.0E-4) PROVOQUE NON demarree";
  // Type index 3 changes the last alternative alone, and the first stays a DEFAILLANCE.
  QTest::newRow("second alternative an unavailability")
      << false << "refus IL_" << keep << -1 << keep << "indisponible" << 3
      << "refus IL_PEUT_SE_PRODUIRE DEFAILLANCE refus_sollicitation LOI INS(gamma_s)\n"
         "OU_BIEN INDISPONIBILITE indisponible LOI INS(1.0 - gamma_s)";
  QTest::newRow("English parameter") << true << "breakdown IF" << keep << -1 << "3.0E-5" << keep << -1
                                     << "breakdown IF NOT lost LABEL \"Breakdown\"\nMAY_OCCUR\n"
                                        "FAULT failure DIST EXP(3.0E-5) INDUCING lost";
  // In English the same law index is written C_T after DIST, where French has T_C after LOI.
  QTest::newRow("English constant time law") << true << "IF state =" << keep << 2 << "4.0" << keep << -1
                                             << "IF state = 'discharging'\nMAY_OCCUR\n"
                                                "TRANSITION exhausted DIST C_T(4.0) INDUCING state <-- 'empty'";
  // The law is set on the first page, yet both alternatives are expected with INS. The parameter
  // p_refusal is declared by edited(), which patches the English sample.
  QTest::newRow("English laws of both alternatives")
      << true << "on_demand MAY" << keep << 0 << "p_refusal" << keep << -1
      << "on_demand MAY_OCCUR FAULT refusal DIST INS(p_refusal)\nOR_ELSE TRANSITION success DIST INS(0.999)";
}

void OccurrenceDlgTest::edited() {
  QFETCH(bool, english);
  QFETCH(QString, marker);
  QFETCH(QString, ruleName);
  QFETCH(int, law);
  QFETCH(QString, params);
  QFETCH(QString, lastName);
  QFETCH(int, lastType);
  QString base = sampleText(english);
  // Without this declaration the verifier would meet an unknown name in the row that uses
  // p_refusal. Its default of 0.001 and the 0.999 of the other alternative add up to 1.
  if (english)
    base.replace(QStringLiteral("DIST_PARAMETER\n    test_interval"),
                 QStringLiteral("DIST_PARAMETER\n    p_refusal DEFAULT 0.001 ;\n    test_interval"));
  CKbText text(base, english);
  std::unique_ptr<CVrlKB> kb = knowledgeBase(base);
  QCOMPARE(text.request(marker), 11);
  std::unique_ptr<COccurrenceDecl> record(parseOccurrenceDecl(text.taken));
  QCOMPARE(CLogManager::instance()->errorCount(), 0);

  COccurrenceDlg dlg(kb.get());
  dlg.setElt(record.get());
  // The page count must match before pages are edited by position, or first() and last() could
  // reach the wrong alternatives.
  QCOMPARE(pages(dlg).size(), record->alternatives.size());
  if (!ruleName.isNull()) dlg.findChild<QLineEdit*>("nameLineEdit")->setText(ruleName);
  if (law >= 0) field<QComboBox>(pages(dlg).first(), "lawComboBox")->setCurrentIndex(law);
  if (!params.isNull()) field<QLineEdit>(pages(dlg).first(), "paramLineEdit")->setText(params);
  if (!lastName.isNull()) field<QLineEdit>(pages(dlg).last(), "nameLineEdit")->setText(lastName);
  if (lastType >= 0) field<QComboBox>(pages(dlg).last(), "typeComboBox")->setCurrentIndex(lastType);
  clickOk(dlg);
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // Detaching the record removes the pages at once. The text is generated after that, which shows
  // that the record holds its own data and does not rely on the widgets.
  dlg.setElt(nullptr);
  QVERIFY(pages(dlg).isEmpty());

  const QString written = occurrenceDeclText(*record);
  QTEST(written, "expected");
  // The number is the one request() returned, so the new text takes the place of the rule that was
  // read.
  text.replace(written, 11);
  QCOMPARE(text.verify(), QString());
}

void OccurrenceDlgTest::deleteFollowsTheFocus() {
  COccurrenceDlg dlg(nullptr);
  // All the laws are instantaneous, so the delete button is enabled and the outcome depends on the
  // focus alone.
  std::unique_ptr<COccurrenceDecl> record(parseOccurrenceDecl(
      QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI INS(0.5) OU_BIEN TRANSITION b LOI INS(0.3) "
                     "OU_BIEN TRANSITION c;")));
  dlg.setElt(record.get());
  // Focus is given to visible widgets, so the dialog has to be shown for the setFocus() calls to
  // count.
  dlg.show();
  auto* del = dlg.findChild<QToolButton*>("delToolButton");
  QVERIFY(del->isEnabled());
  // With the focus outside the pages there is no alternative to delete. click() does not move the
  // focus to the button, so the field keeps it.
  dlg.findChild<QLineEdit*>("nameLineEdit")->setFocus();
  del->click();
  // The first page holds the law for all the others and cannot be deleted, so there are still
  // three pages after both clicks.
  field<QLineEdit>(pages(dlg)[0], "paramLineEdit")->setFocus();
  del->click();
  QCOMPARE(pages(dlg).size(), 3);
  // The focus may be in any field of the page, here its action editor. The page of b goes and c
  // moves up to index 1.
  field<CVarlanEditor>(pages(dlg)[1], "actionTextEdit")->setFocus();
  del->click();
  QCOMPARE(pages(dlg).size(), 2);
  QCOMPARE(field<QLineEdit>(pages(dlg)[1], "nameLineEdit")->text(), QStringLiteral("c"));
  clickOk(dlg);
  // The alternative c had no law and must not gain one from the first page.
  QCOMPARE(occurrenceDeclText(*record),
           QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI INS(0.5) OU_BIEN TRANSITION c"));
}

void OccurrenceDlgTest::acceptMessages() {
  COccurrenceDlg dlg(nullptr);
  std::unique_ptr<COccurrenceDecl> record(
      parseOccurrenceDecl(QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI INS(0.5) OU_BIEN TRANSITION b;")));
  dlg.setElt(record.get());
  // An alternative without a name stops the acceptance, although the rule itself has just been
  // given a valid new name.
  field<QLineEdit>(pages(dlg)[1], "nameLineEdit")->clear();
  dlg.findChild<QLineEdit*>("nameLineEdit")->setText(QStringLiteral("autre"));
  clickOk(dlg);
  QCOMPARE(messages_, QStringList{"Erreur: Toutes les alternatives doivent être nommées"});
  QCOMPARE(record->name, QStringLiteral("r"));  // nothing written before a successful check

  // Emptied between the steps so that each comparison sees one message and not those before it.
  messages_.clear();
  field<QLineEdit>(pages(dlg)[1], "nameLineEdit")->setText(QStringLiteral("b"));
  // Index -1 selects nothing, which is how a box with a fixed list can be left without a type.
  field<QComboBox>(pages(dlg)[1], "typeComboBox")->setCurrentIndex(-1);
  clickOk(dlg);
  QCOMPARE(messages_, QStringList{"Erreur: Toutes les alternatives doivent avoir un type"});

  messages_.clear();
  // A destroyed widget leaves its splitter, so the dialog finds no alternative left when Ok is
  // clicked.
  qDeleteAll(pages(dlg));
  clickOk(dlg);
  QCOMPARE(messages_, QStringList{"Erreur: La règle doit disposer d'au moins une alternative"});
  QVERIFY(dlg.result() != QDialog::Accepted);
}

void OccurrenceDlgTest::lawsNotOfferedAreKept() {
  COccurrenceDlg dlg(nullptr);
  // A law the dialog does not offer: shown as written, kept, and timed.
  std::unique_ptr<COccurrenceDecl> weibull(
      parseOccurrenceDecl(QStringLiteral("r IL_PEUT_SE_PRODUIRE DEFAILLANCE d LOI WEI(2, 1.0E-4, 0.0, 1.0);")));
  dlg.setElt(weibull.get());
  auto* law = field<QComboBox>(pages(dlg).first(), "lawComboBox");
  QCOMPARE(law->currentText(), QStringLiteral("WEI"));
  // An unknown law counts as timed, so it locks the pages as the exponential one does.
  QVERIFY(!dlg.findChild<QToolButton*>("addToolButton")->isEnabled());
  field<QLineEdit>(pages(dlg).first(), "nameLineEdit")->setText(QStringLiteral("usure"));
  clickOk(dlg);
  // The keyword and its four parameters come back unchanged beside the renamed alternative.
  QCOMPARE(occurrenceDeclText(*weibull),
           QStringLiteral("r IL_PEUT_SE_PRODUIRE DEFAILLANCE usure LOI WEI(2, 1.0E-4, 0.0, 1.0)"));

  // The long form of the instantaneous law stays as written and unlocks the pages.
  std::unique_ptr<COccurrenceDecl> instantaneous(parseOccurrenceDecl(
      QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI INSTANTANEE(0.5) OU_BIEN TRANSITION b;")));
  // The dialog itself would write INS, but the long keyword of the rule is recognised as the same
  // law and kept.
  dlg.setElt(instantaneous.get());
  QVERIFY(dlg.findChild<QToolButton*>("addToolButton")->isEnabled());
  clickOk(dlg);
  QCOMPARE(occurrenceDeclText(*instantaneous),
           QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI INSTANTANEE(0.5) OU_BIEN TRANSITION b"));

  // A law that did not read: its text is kept with its parameters until another law is chosen.
  std::unique_ptr<COccurrenceDecl> unread(
      parseOccurrenceDecl(QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI exp(1) PROVOQUE x;")));
  dlg.setElt(unread.get());
  law = field<QComboBox>(pages(dlg).first(), "lawComboBox");
  auto* params = field<QLineEdit>(pages(dlg).first(), "paramLineEdit");
  QCOMPARE(law->currentText(), QStringLiteral("exp(1)"));
  // The parameters are part of the unread text exp(1), so there is nothing separate to edit and
  // the field is disabled.
  QVERIFY(!params->isEnabled());
  clickOk(dlg);
  QCOMPARE(occurrenceDeclText(*unread), QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI exp(1) PROVOQUE x"));
  // Starts a second run on the same record. The two pointers are fetched again because setElt may
  // have replaced the page they belong to.
  dlg.setElt(unread.get());
  law = field<QComboBox>(pages(dlg).first(), "lawComboBox");
  params = field<QLineEdit>(pages(dlg).first(), "paramLineEdit");
  // Choosing a law from the list drops the unread text and opens the parameter field.
  law->setCurrentIndex(1);
  QVERIFY(params->isEnabled());
  // The text is split at the commas and the empty piece between them is dropped, which leaves
  // EXP(1.0,2.0).
  params->setText(QStringLiteral("1.0,,2.0"));
  clickOk(dlg);
  QCOMPARE(occurrenceDeclText(*unread),
           QStringLiteral("r IL_PEUT_SE_PRODUIRE TRANSITION a LOI EXP(1.0,2.0) PROVOQUE x"));
}

void OccurrenceDlgTest::pagesFollowTheRecord() {
  std::unique_ptr<CVrlKB> kb = knowledgeBase(QStringLiteral("TYPE t;\n"));
  COccurrenceDlg dlg(kb.get());
  // Builds a rule with the given number of alternatives. For 2 it has t0 after IL_PEUT_SE_PRODUIRE
  // and t1 after OU_BIEN, both with INS(0.1). The caller owns the returned pointer.
  auto rule = [](int alternatives) {
    QString text = QStringLiteral("r GROUPE g");
    for (int i = 0; i < alternatives; ++i)
      text += (i == 0 ? QStringLiteral(" IL_PEUT_SE_PRODUIRE") : QStringLiteral(" OU_BIEN")) +
              QStringLiteral(" TRANSITION t%1 LOI INS(0.1)").arg(i);
    return parseOccurrenceDecl(text + u';');
  };
  std::unique_ptr<COccurrenceDecl> five(rule(5)), four(rule(4));
  dlg.setElt(five.get());
  QCOMPARE(pages(dlg).size(), 5);
  // Going from five alternatives to four must leave no page of the earlier rule behind.
  dlg.setElt(four.get());
  QCOMPARE(pages(dlg).size(), 4);
  // The base declares no groups, so none can be added, yet the group g of the rule is still
  // listed.
  QVERIFY(!dlg.findChild<QToolButton*>("addGroupToolButton")->isEnabled());
  QCOMPARE(texts(dlg.findChild<QListWidget*>("groupsListWidget")), QStringList{"g"});
  QVERIFY(field<QComboBox>(pages(dlg)[1], "lawComboBox")->isHidden());
  // The last page is checked to show that the pages are filled with their values and not merely
  // created.
  QCOMPARE(field<QLineEdit>(pages(dlg)[3], "paramLineEdit")->text(), QStringLiteral("0.1"));
}

QTEST_MAIN(OccurrenceDlgTest)
#include "occurrencedlg_test.moc"
