// Tests of the processing model dialog: the options each kind shows, every option shown,
// edited and written back (hidden ones keeping their values), the spin box bounds, the rule
// groups and visualisations offered by the knowledge base, the external codes with "Tous",
// and cancel.
#include "varlanide/descdialogs/procmodeldlg.h"

#include "dialogtestenv.h"
#include "kb/procmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

/// "name" of every item of a list, "name*" for a checked one.
QStringList itemStates(const QListWidget* list) {
  // Puts text and check state into one comparison. An item that has no check box counts as
  // unchecked, so the list of external codes gives plain names.
  QStringList states;
  for (int i = 0; i < list->count(); ++i)
    states << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
  return states;
}

}  // namespace

// Each test gives a CProcModel of some kind to a CProcModelDlg with setElt(), works the widgets by
// their object names and checks the model after accept() or reject(). The kind decides which
// option rows are visible, but values of hidden rows must come through OK unchanged. Rule groups
// and visualisations are offered from the shared kb_, filled once in initTestCase, while external
// codes are a free list kept in the model. Both buttons make the dialog forget the model, so
// another setElt() is needed before it can be edited again.
class ProcModelDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void optionsOfEachKind_data();
  void optionsOfEachKind();
  void faultTreeModelShownEditedAndWritten();
  void simulationModelGroupsAndVisualisations();
  void externalCodes();
  void cancel();

 private:
  QTemporaryDir dir_;
  CVrlKB kb_;
};

void ProcModelDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  // Not in alphabetical order on purpose: the dialog must list the groups in the order of the
  // knowledge base, as the fault-tree test checks.
  kb_.groupNames = {"G_PANNES", "G_REPARATIONS", "G_ALARMES"};
  kb_.visualisations = {"Synoptique", "Electrique"};
}

// The shown column names rows of the table in optionsOfEachKind(). It must follow the order of
// that table, because the visible rows are collected in that order and compared as a list.
void ProcModelDlgTest::optionsOfEachKind_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<int>("height");
  const QString fault = "simplify maxNbSons loop coherency groups";
  QTest::newRow("fault-tree generation") << 0 << fault.split(' ') << 300;
  QTest::newRow("simulation") << 1 << QString("nbIR fault add groups visu").split(' ') << 300;
  QTest::newRow("order-0 instantiation") << 2 << QString("cst attr IR groups").split(' ') << 300;
  // With nothing but the description to show, the dialog is half as high: 150 instead of 300.
  QTest::newRow("fact base: description only") << 3 << QStringList() << 150;
  QTest::newRow("external codes") << 4 << QString("code outputs").split(' ') << 300;
  // A kind outside 0 to 4 shows no option at all but keeps the full height.
  QTest::newRow("no kind") << -1 << QStringList() << 300;
}

void ProcModelDlgTest::optionsOfEachKind() {
  QFETCH(int, kind);
  QFETCH(QStringList, shown);
  QFETCH(int, height);
  CProcModelDlg dlg(&kb_);
  CProcModel model("M", kind);
  dlg.setElt(&model);
  QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Modèle de traitement M"));
  // Each row: its label, value widget and "Modifiable" box share the prefix.
  const std::vector<std::pair<QString, QStringList>> rows{
      {"simplify", {"simplifyLabel", "simplifyComboBox", "simplifyCheckBox"}},
      {"maxNbSons", {"maxNbSonsLabel", "maxNbSonsSpinBox", "maxNbSonsCheckBox"}},
      {"loop", {"loopLabel", "loopComboBox", "loopCheckBox"}},
      {"coherency", {"coherencyLabel", "coherencyComboBox", "coherencyCheckBox"}},
      {"nbIR", {"nbIRLabel", "nbIRSpinBox", "nbIRCheckBox"}},
      {"fault", {"faultLabel", "faultComboBox", "faultCheckBox"}},
      {"add", {"addLabel", "addComboBox", "addCheckBox"}},
      {"cst", {"cstLabel", "cstComboBox", "cstCheckBox"}},
      {"attr", {"attrLabel", "attrComboBox", "attrCheckBox"}},
      {"IR", {"IRLabel", "IRComboBox", "IRCheckBox"}},
      {"groups", {"groupsLabel", "groupsListWidget", "groupsCheckBox"}},
      {"visu", {"visuLabel", "visuListWidget", "visuCheckBox"}},
      {"code", {"codeGroupBox", "codeLabel", "codeListWidget", "codeAddToolButton", "codeDelToolButton", "codeCheckBox"}},
      {"outputs", {"vrl0CheckBox", "fbCheckBox", "ftCheckBox"}}};
  QStringList visible;
  for (const auto& [row, widgets] : rows) {
    int count = 0;
    // The dialog is not opened in this test, so isVisible() would be false for all its widgets.
    // isHidden() tells whether a widget was hidden itself, which also means that the widgets of
    // the code row must be hidden one by one and not just through their group box.
    for (const QString& name : widgets) count += child<QWidget>(&dlg, name.toLatin1())->isHidden() ? 0 : 1;
    // A row must be shown or hidden as a whole: a count between 0 and the number of its widgets
    // means that one was forgotten.
    QVERIFY2(count == 0 || count == int(widgets.size()), qPrintable(row));
    if (count) visible << row;
  }
  QCOMPARE(visible, shown);
  QVERIFY(!child<QWidget>(&dlg, "plainTextEdit")->isHidden());
  QCOMPARE(dlg.height(), height);
}

void ProcModelDlgTest::faultTreeModelShownEditedAndWritten() {
  CProcModelDlg dlg(&kb_);
  CProcModel model("Arbres", 0);
  model.description = "G\xe9n\xe9ration";
  // The number is the position in the combo box: 1 shows PARTIELLE, and choosing position 0
  // further down stores 0.
  model.gateSimplification = 1;
  model.maxGateChildren = 150;  // above the spin box's 99
  model.removeLoops = true;
  model.modifiable[CProcModel::SUPPRESSION_BOUCLES] = false;
  model.ruleRounds = 12345;           // a simulation option, hidden here
  model.resolveAttributes = true;     // an instantiation option, hidden here
  model.ruleGroups = {"G_PANNES", "G_ANCIEN"};  // G_ANCIEN is no longer a group of the knowledge base
  dlg.setElt(&model);
  QCOMPARE(child<QPlainTextEdit>(&dlg, "plainTextEdit")->toPlainText(), QString::fromUtf8("Génération"));
  QCOMPARE(child<QComboBox>(&dlg, "simplifyComboBox")->currentText(), QString("PARTIELLE"));
  // negationRemoval was not set above, so this is the default of the model.
  QCOMPARE(child<QComboBox>(&dlg, "coherencyComboBox")->currentText(), QString("SAUF-FEUILLES"));
  // QSpinBox brings a value beyond its maximum back to it, so 150 shows as 99. OK then stores 99
  // although the user did not touch the field.
  QCOMPARE(child<QSpinBox>(&dlg, "maxNbSonsSpinBox")->value(), 99);
  // The yes/no options use a combo box with FAUX at position 0 and VRAI at position 1.
  QCOMPARE(child<QComboBox>(&dlg, "loopComboBox")->currentText(), QString("VRAI"));
  QVERIFY(!child<QCheckBox>(&dlg, "loopCheckBox")->isChecked());
  QVERIFY(child<QCheckBox>(&dlg, "simplifyCheckBox")->isChecked());
  // The row is hidden for this kind, yet its spin box is filled with the model's value.
  QCOMPARE(child<QSpinBox>(&dlg, "nbIRSpinBox")->value(), 12345);
  // A group that the model names but the knowledge base lacks gets no item, which is why it is
  // gone after OK.
  QCOMPARE(itemStates(child<QListWidget>(&dlg, "groupsListWidget")),
           (QStringList{"G_PANNES*", "G_REPARATIONS", "G_ALARMES"}));
  QVERIFY(child<QListWidget>(&dlg, "groupsListWidget")->item(0)->flags() & Qt::ItemIsUserCheckable);

  child<QComboBox>(&dlg, "coherencyComboBox")->setCurrentIndex(2);
  child<QComboBox>(&dlg, "simplifyComboBox")->setCurrentIndex(0);
  child<QCheckBox>(&dlg, "simplifyCheckBox")->setChecked(false);
  child<QComboBox>(&dlg, "loopComboBox")->setCurrentIndex(0);
  child<QListWidget>(&dlg, "groupsListWidget")->item(2)->setCheckState(Qt::Checked);
  child<QPlainTextEdit>(&dlg, "plainTextEdit")->setPlainText("Arbres complets");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(model.negationRemoval, 2);
  QCOMPARE(model.gateSimplification, 0);
  QVERIFY(!model.modifiable[CProcModel::SIMPLIFICATION_PORTES]);
  // The loop value was changed to FAUX but its "Modifiable" box was left alone, so this flag keeps
  // the false it was given: the two are stored separately.
  QVERIFY(!model.modifiable[CProcModel::SUPPRESSION_BOUCLES]);
  QVERIFY(!model.removeLoops);
  QCOMPARE(model.maxGateChildren, 99);  // written back within the bounds
  // Item 2, G_ALARMES, was ticked and G_PANNES was ticked already. The std::set puts them in
  // alphabetical order, unlike the list in the dialog.
  QCOMPARE(model.ruleGroups, (std::set<std::string>{"G_ALARMES", "G_PANNES"}));  // G_ANCIEN dropped
  QCOMPARE(model.description, std::string("Arbres complets"));
  // Hidden options kept their values.
  QCOMPARE(model.ruleRounds, 12345);
  QVERIFY(model.resolveAttributes);
  QVERIFY(model.accountFailures);
  QVERIFY(model.generateAdd && model.generateVrl0 && model.generateBdf);
  QCOMPARE(model.kind, 0);
  QCOMPARE(model.name, std::string("Arbres"));

  // OK forgot the model: a second OK writes nothing.
  model.description = "x";
  dlg.accept();
  QCOMPARE(model.description, std::string("x"));
}

void ProcModelDlgTest::simulationModelGroupsAndVisualisations() {
  CProcModelDlg dlg(&kb_);
  CProcModel model("Simu", 1);
  model.visualisations = {"Electrique", "Ancienne"};
  model.accountFailures = false;
  dlg.setElt(&model);
  // "Ancienne" is not offered by the knowledge base and gets no item; like an unknown rule group
  // it is lost on OK.
  QCOMPARE(itemStates(child<QListWidget>(&dlg, "visuListWidget")), (QStringList{"Synoptique", "Electrique*"}));
  QCOMPARE(child<QComboBox>(&dlg, "faultComboBox")->currentText(), QString("FAUX"));
  QCOMPARE(child<QComboBox>(&dlg, "addComboBox")->currentText(), QString("FAUX"));
  QCOMPARE(child<QSpinBox>(&dlg, "nbIRSpinBox")->value(), 200);
  // The largest value offered still fits a 32-bit int, whose limit is 2147483647.
  QCOMPARE(child<QSpinBox>(&dlg, "nbIRSpinBox")->maximum(), 999999999);
  QCOMPARE(child<QSpinBox>(&dlg, "maxNbSonsSpinBox")->maximum(), 99);
  child<QSpinBox>(&dlg, "nbIRSpinBox")->setValue(999999999);
  child<QComboBox>(&dlg, "faultComboBox")->setCurrentIndex(1);
  child<QComboBox>(&dlg, "addComboBox")->setCurrentIndex(1);
  child<QListWidget>(&dlg, "visuListWidget")->item(0)->setCheckState(Qt::Checked);
  // Item 0 was ticked and item 1 is unticked here, so the set written back holds Synoptique alone.
  child<QListWidget>(&dlg, "visuListWidget")->item(1)->setCheckState(Qt::Unchecked);
  child<QCheckBox>(&dlg, "visuCheckBox")->setChecked(false);
  child<QCheckBox>(&dlg, "nbIRCheckBox")->setChecked(true);
  dlg.accept();
  QCOMPARE(model.ruleRounds, 999999999);
  QVERIFY(model.accountFailures);
  QVERIFY(model.ensureAddCoherence);
  QCOMPARE(model.visualisations, std::set<std::string>{"Synoptique"});
  // Each "Modifiable" box goes to its own entry of modifiable: the box of the visualisations was
  // cleared, the one of the rule rounds is set.
  QVERIFY(!model.modifiable[CProcModel::VISUALISATIONS_AUTORISEES]);
  QVERIFY(model.modifiable[CProcModel::NB_TOURS_REGLES]);
}

void ProcModelDlgTest::externalCodes() {
  CProcModelDlg dlg(&kb_);
  CProcModel model("Codes", 4);
  // The empty code stands for all codes. It is shown by the "Tous" box and not as an item of the
  // list.
  model.codes = {"", "RAPPORT", "CALCUL"};
  model.classifyStudy = false;
  model.generateBdf = false;
  dlg.setElt(&model);
  QCheckBox* all = child<QCheckBox>(&dlg, "codeCheckBox");
  QListWidget* codes = child<QListWidget>(&dlg, "codeListWidget");
  QVERIFY(all->isChecked());
  QCOMPARE(itemStates(codes), (QStringList{"CALCUL", "RAPPORT"}));  // by name, no item for "Tous"
  QVERIFY(codes->item(0)->flags() & Qt::ItemIsEditable);
  QVERIFY(child<QCheckBox>(&dlg, "KBCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(&dlg, "studyCheckBox")->isChecked());
  QVERIFY(child<QCheckBox>(&dlg, "modelCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(&dlg, "fbCheckBox")->isChecked());
  QVERIFY(child<QCheckBox>(&dlg, "ftCheckBox")->isChecked());
  QVERIFY(!child<QToolButton>(&dlg, "codeAddToolButton")->icon().isNull());

  // A new code is not made current; the one deleted is the current one.
  child<QToolButton>(&dlg, "codeAddToolButton")->click();
  QCOMPARE(codes->count(), 3);
  QCOMPARE(codes->item(2)->text(), QString("Nouveau"));
  // Row 1 is RAPPORT; deleting it leaves CALCUL and the new code.
  codes->setCurrentRow(1);
  child<QToolButton>(&dlg, "codeDelToolButton")->click();
  QCOMPARE(itemStates(codes), (QStringList{"CALCUL", "Nouveau"}));
  all->setChecked(false);
  // The "Tous" box has just been cleared, but the emptied CALCUL item is stored as the empty code.
  // The set becomes "" and "Nouveau", so on the next setElt() the box is ticked again and the list
  // holds Nouveau alone.
  codes->item(0)->setText("");  // an emptied code stands for all codes
  child<QCheckBox>(&dlg, "studyCheckBox")->setChecked(true);
  child<QCheckBox>(&dlg, "vrl0CheckBox")->setChecked(false);
  dlg.accept();
  QCOMPARE(model.codes, (std::set<std::string>{"", "Nouveau"}));
  QVERIFY(model.classifyStudy);
  QVERIFY(!model.generateVrl0);
  // Its box was not touched, so the false set at the start must come back.
  QVERIFY(!model.generateBdf);
  QVERIFY(model.generateAdd);

  // OK made the dialog forget the model, so it has to be given again; this also checks that the
  // list is refilled and not added to.
  dlg.setElt(&model);
  QVERIFY(all->isChecked());
  QCOMPARE(itemStates(codes), QStringList{"Nouveau"});
  // Row -1 leaves the list without a current item.
  codes->setCurrentRow(-1);
  child<QToolButton>(&dlg, "codeDelToolButton")->click();  // nothing current: nothing deleted
  QCOMPARE(codes->count(), 1);
}

// Uses an instantiation model, whose defaults are VRAI, FAUX and VRAI for the three options
// checked first. After reject() the dialog no longer holds the model, so the accept() that follows
// must leave the constants option, the description and the rule groups at their defaults.
void ProcModelDlgTest::cancel() {
  CProcModelDlg dlg(&kb_);
  CProcModel model("M", 2);
  dlg.setElt(&model);
  QCOMPARE(child<QComboBox>(&dlg, "cstComboBox")->currentText(), QString("VRAI"));
  QCOMPARE(child<QComboBox>(&dlg, "attrComboBox")->currentText(), QString("FAUX"));
  QCOMPARE(child<QComboBox>(&dlg, "IRComboBox")->currentText(), QString("VRAI"));
  // Position 0 is FAUX, the opposite of the default, so a write by mistake would show in
  // resolveConstants.
  child<QComboBox>(&dlg, "cstComboBox")->setCurrentIndex(0);
  child<QPlainTextEdit>(&dlg, "plainTextEdit")->setPlainText("changed");
  child<QListWidget>(&dlg, "groupsListWidget")->item(0)->setCheckState(Qt::Checked);
  dlg.reject();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  dlg.accept();
  QVERIFY(model.resolveConstants);
  QVERIFY(model.description.empty());
  QVERIFY(model.ruleGroups.empty());
}

QTEST_MAIN(ProcModelDlgTest)
#include "procmodeldlg_test.moc"
