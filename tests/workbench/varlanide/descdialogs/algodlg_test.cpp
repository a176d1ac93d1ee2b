// Tests of the algorithm dialog: a rules algorithm and an obstruction-block algorithm shown,
// edited and written back, the editing and idle states, the tree commands, the accept checks
// with their messages, and the kind decided by the page shown at OK.
#include "varlanide/descdialogs/algodlg.h"

#include "dialogtestenv.h"
#include "kb/algo.h"
#include "utils/varlaneditor/itemdelegate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

/// The tree as indented names: classes, then phases, then rules and equations.
QStringList tree(const QTreeWidget* widget) {
  QStringList out;
  // A std::function and not auto, because the lambda calls itself and needs a name with a known
  // type.
  std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
    // Two spaces a level: a class has none, a phase two and a rule four, as in "    init".
    out << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < widget->topLevelItemCount(); ++i) walk(widget->topLevelItem(i), 0);
  return out;
}

// The items in display order. An empty first item counts too, so the expected lists hold "" where
// the combo offers no choice.
QStringList comboTexts(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Builds a rule whose preprocessor condition, else part and description are fixed, so the tests
// vary just the rest. The description holds è as the Latin-1 byte \xe8; the escape ends at the g.
// The name is set afterwards because this constructor call does not take it.
CAlgo::CAlgoRule rule(const char* name, const char* given, const char* condition, const char* thenPart) {
  CAlgo::CAlgoRule r("#ifdef X", given, condition, thenPart, "rien", "une r\xe8gle");
  r.name = name;
  return r;
}

}  // namespace

// Works the dialog through its named child widgets, without showing it, then reads the algorithms
// back after accept() or reject(). The classes of kb_ are built once and only read; init() renews
// the algorithms and the dialog, so no test sees another's edits. An edit passes through two
// stages: Apply keeps it in the dialog, and OK writes it to the algorithm.
class AlgoDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void rulesAlgorithmShownEditedAndWritten();
  void blockAlgorithmShownOnItsPage();
  void editingAndIdleStates();
  void treeCommands();
  void acceptChecks_data();
  void acceptChecks();
  void pageShownDecidesTheKind();

 private:
  /// The dialog's widget of that name.
  template <class T>
  T* w(const char* name) {
    return child<T>(dlg_.get(), name);
  }
  // Finds a tree item by position; -1 stops at the level above. The phases are 0 Départ, 1 Entrée,
  // 2 Sortie and 3 Equations, so item(0, 3, 0) is the first equation of the first class. An index
  // out of range gives null. The position is looked up at each call, so it follows moves and
  // deletions.
  QTreeWidgetItem* item(int cls, int phase = -1, int element = -1) {
    QTreeWidgetItem* found = w<QTreeWidget>("treeWidget")->topLevelItem(cls);
    if (found && phase >= 0) found = found->child(phase);
    if (found && element >= 0) found = found->child(element);
    return found;
  }

  QTemporaryDir dir_;
  CVrlKB kb_;
  // Both point into kb_.algorithms, which owns them, and are set again by init().
  CAlgo* rules_ = nullptr;
  CAlgo* blocks_ = nullptr;
  // Declared after kb_, whose address it is given, so it is destroyed first.
  std::unique_ptr<CAlgoDlg> dlg_;
};

// Builds the classes the combos offer. They are added out of alphabetical order, as are Pompe's
// interfaces, so the sorting of the lists shows in the comparisons.
void AlgoDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  CVrlClass* organe = addClass(kb_, "Organe", 1, 5);
  addMember(organe, CVrlKB::MEMBER_INTERFACE, "commande");
  CVrlClass* pompe = addClass(kb_, "Pompe", 1, 10);
  addMember(pompe, CVrlKB::MEMBER_INTERFACE, "aval");
  addMember(pompe, CVrlKB::MEMBER_INTERFACE, "amont");
  // An attribute, which the interface lists have to leave out.
  addMember(pompe, CVrlKB::MEMBER_ATTRIBUTE, "debit");
  // The link is set by hand on both sides. Through it Pompe also offers "commande", which only
  // Organe declares.
  pompe->parents.push_back(organe);
  organe->children.push_back(pompe);
  CVrlClass* bloc = addClass(kb_, "Bloc", 1, 20);
  addMember(bloc, CVrlKB::MEMBER_INTERFACE, "bo_aval");
  addMember(bloc, CVrlKB::MEMBER_INTERFACE, "composant");
  CVrlClass* nom = addClass(kb_, "Nom", 1, 30);
  addMember(nom, CVrlKB::MEMBER_INTERFACE, "designe");
}

// Runs before every test function and every data row. It makes one algorithm of each kind: rules_
// has rules and no block fields, blocks_ the reverse.
void AlgoDlgTest::init() {
  kb_.algorithms.clear();
  kb_.algorithms.push_back(std::make_unique<CAlgo>("Construction"));
  kb_.algorithms.push_back(std::make_unique<CAlgo>("Blocs"));
  rules_ = kb_.algorithms[0].get();
  rules_->loop = "Blocs";
  rules_->description = "Construit les pompes";
  rules_->odTypes = {"Pompe"};
  auto group = std::make_unique<CAlgo::CAlgoTypeRules>();
  group->typeName = "Pompe";
  // The input rules stay empty, so the tree has to show "Entrée" with nothing under it.
  group->startRules = {rule("init", "x = 1", "debit > 0", "CREER Bloc")};
  group->outputRules = {rule("fin", "", "", "")};
  CAlgo::CAlgoEqua equation("", "VRAI", "debit = 2 * x", "hydraulique", "bilan");
  equation.name = "bilan";
  group->equations = {equation};
  // The group moves into the algorithm and is null afterwards, so it has to be complete by now.
  rules_->typeRules.push_back(std::move(group));
  blocks_ = kb_.algorithms[1].get();
  blocks_->odTypes = {"Bloc"};
  blocks_->componentType = "Pompe";
  blocks_->compInterfaceAval = "aval";
  blocks_->compInterfaceAmont = "ancienne";  // no longer offered by Pompe
  blocks_->compInterfaceBo = "commande";     // inherited
  blocks_->boInterfaceAval = "bo_aval";
  blocks_->boInterfaceComp = "composant";
  blocks_->namingType = "Nom";
  blocks_->namingInterface = "designe";
  dlg_ = std::make_unique<CAlgoDlg>(&kb_);
}

void AlgoDlgTest::rulesAlgorithmShownEditedAndWritten() {
  dlg_->setElt(rules_);
  QCOMPARE(dlg_->windowTitle(), QString("Algorithme Construction"));
  QCOMPARE(w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QString("rulesPage"));
  QVERIFY(w<QRadioButton>("rulesAlgoRadioButton")->isChecked());
  QCOMPARE(tree(w<QTreeWidget>("treeWidget")),
           (QStringList{"Pompe", "  Départ", "    init", "  Entrée", "  Sortie", "    fin", "  Equations", "    bilan"}));
  // The class names come sorted, although they were created as Organe, Pompe, Bloc, Nom.
  QCOMPARE(item(0)->data(0, CItemDelegate::kChoiceListRole).toList(), (QVariantList{3, "Bloc", "Nom", "Organe", "Pompe"}));
  // The algorithms keep their stored order after an empty item, and the one being edited is
  // offered too.
  QCOMPARE(comboTexts(w<QComboBox>("nextAlgoComboBox")), (QStringList{"", "Construction", "Blocs"}));
  QCOMPARE(w<QComboBox>("nextAlgoComboBox")->currentText(), QString("Blocs"));
  QCOMPARE(w<QListWidget>("listWidget")->item(0)->text(), QString("Pompe"));
  QCOMPARE(w<QPlainTextEdit>("descriptionPlainTextEdit")->toPlainText(), QString("Construit les pompes"));
  QVERIFY(w<QPushButton>("addClassPushButton")->isEnabled());
  QVERIFY(!w<QPushButton>("applyPushButton")->isEnabled());
  QVERIFY(!w<QPlainTextEdit>("ifPlainTextEdit")->isEnabled());  // nothing current

  // A rule: the six editors.
  w<QTreeWidget>("treeWidget")->setCurrentItem(item(0, 0, 0));
  // isHidden() tells whether the widget itself was hidden. isVisible() would be false for all of
  // them here, as the test does not show the dialog.
  QVERIFY(w<QLabel>("sysNameLabel")->isHidden());
  QVERIFY(!w<QWidget>("givenWidget")->isHidden());
  QCOMPARE(w<QLabel>("thenFormulaLabel")->text(), QString("Alors"));
  QCOMPARE(w<QPlainTextEdit>("ifCPPPlainTextEdit")->toPlainText(), QString("#ifdef X"));
  QCOMPARE(w<QPlainTextEdit>("givenPlainTextEdit")->toPlainText(), QString("x = 1"));
  QCOMPARE(w<QPlainTextEdit>("ifPlainTextEdit")->toPlainText(), QString("debit > 0"));
  QCOMPARE(w<QPlainTextEdit>("thenPlainTextEdit")->toPlainText(), QString("CREER Bloc"));
  QCOMPARE(w<QPlainTextEdit>("elsePlainTextEdit")->toPlainText(), QString("rien"));
  QCOMPARE(w<QPlainTextEdit>("descPlainTextEdit")->toPlainText(), QString::fromUtf8("une règle"));
  QVERIFY(!w<QPushButton>("applyPushButton")->isEnabled());  // filling is no typing
  w<QPlainTextEdit>("thenPlainTextEdit")->setPlainText("CREER Bloc(2)");
  // Stores the text in the dialog only; the algorithm still holds "CREER Bloc" until OK, as
  // checked further down.
  w<QPushButton>("applyPushButton")->click();

  // An equation: the system name, no given nor else part, "Formule".
  w<QTreeWidget>("treeWidget")->setCurrentItem(item(0, 3, 0));
  QVERIFY(!w<QLabel>("sysNameLabel")->isHidden());
  QCOMPARE(w<QLineEdit>("sysNameLineEdit")->text(), QString("hydraulique"));
  QVERIFY(w<QWidget>("givenWidget")->isHidden());
  QVERIFY(w<QWidget>("elseWidget")->isHidden());
  QCOMPARE(w<QLabel>("thenFormulaLabel")->text(), QString("Formule"));
  QCOMPARE(w<QPlainTextEdit>("thenPlainTextEdit")->toPlainText(), QString("debit = 2 * x"));
  // Sent as a key event, so the line edit reports it as typing, which setText() would not. The 2
  // lands at the end and gives "hydraulique2".
  QTest::keyClicks(w<QLineEdit>("sysNameLineEdit"), "2");
  QVERIFY(w<QPushButton>("applyPushButton")->isEnabled());
  w<QPushButton>("applyPushButton")->click();

  item(0, 0, 0)->setText(0, QString::fromUtf8("départ_\u0153"));
  // Index 0 is the empty item, so the algorithm must end with an empty loop.
  w<QComboBox>("nextAlgoComboBox")->setCurrentIndex(0);
  QCOMPARE(rules_->typeRules[0]->startRules[0].thenPart, std::string("CREER Bloc"));  // not before OK
  dlg_->accept();
  QCOMPARE(dlg_->result(), int(QDialog::Accepted));
  QCOMPARE(rules_->typeRules.size(), size_t(1));
  const CAlgo::CAlgoTypeRules& group = *rules_->typeRules[0];
  QCOMPARE(group.typeName, std::string("Pompe"));
  QCOMPARE(group.startRules.size(), size_t(1));
  QCOMPARE(fromLatin1(group.startRules[0].name), QString::fromUtf8("départ_\u0153"));  // kept whole
  QCOMPARE(group.startRules[0].thenPart, std::string("CREER Bloc(2)"));
  QCOMPARE(group.startRules[0].given, std::string("x = 1"));
  QCOMPARE(group.startRules[0].description, std::string("une r\xe8gle"));
  QVERIFY(group.inputRules.empty());
  QCOMPARE(group.outputRules[0].name, std::string("fin"));
  QCOMPARE(group.equations[0].system, std::string("hydraulique2"));
  QCOMPARE(group.equations[0].formula, std::string("debit = 2 * x"));
  QCOMPARE(rules_->loop, std::string());
  QCOMPARE(rules_->odTypes, std::vector<std::string>{"Pompe"});
  // OK on the rules page must not fill the block fields.
  QVERIFY(rules_->compInterfaceAval.empty());
}

void AlgoDlgTest::blockAlgorithmShownOnItsPage() {
  dlg_->setElt(blocks_);
  QCOMPARE(w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QString("BOPage"));
  QVERIFY(w<QRadioButton>("BOAlgoRadioButton")->isChecked());
  // The second block interface is expected empty because init() gives it no name. "ancienne" has
  // to show although Pompe no longer offers it, so that opening the dialog does not lose it
  // silently.
  const std::pair<const char*, const char*> shown[] = {
      {"compClassComboBox", "Pompe"},      {"compDownInterfComboBox", "aval"}, {"compUpInterfComboBox", "ancienne"},
      {"compBOInterfComboBox", "commande"}, {"BODownInterfComboBox", "bo_aval"}, {"BOUpInterfComboBox", ""},
      {"BOCompInterfComboBox", "composant"}, {"namingClassComboBox", "Nom"},     {"namingInterfComboBox", "designe"}};
  for (const auto& [name, text] : shown) QCOMPARE(w<QComboBox>(name)->currentText(), QString(text));
  // Own and inherited interfaces of the component type, by name; a stored name not offered
  // takes the place of the empty first item.
  QCOMPARE(comboTexts(w<QComboBox>("compUpInterfComboBox")), (QStringList{"ancienne", "amont", "aval", "commande"}));
  // The stored "bo_aval" is among the offered names here, so the empty first item stays.
  QCOMPARE(comboTexts(w<QComboBox>("BODownInterfComboBox")), (QStringList{"", "bo_aval", "composant"}));
  // The block interfaces follow the first built type.
  w<QListWidget>("listWidget")->item(0)->setText("Nom");
  QCOMPARE(comboTexts(w<QComboBox>("BODownInterfComboBox")), (QStringList{"", "designe"}));
  // Going back to Bloc fills the block lists anew and drops what was selected in them. That is why
  // boInterfaceComp is expected empty after OK, although it was "composant" at the start.
  w<QListWidget>("listWidget")->item(0)->setText("Bloc");
  // Index 2 of "", "bo_aval", "composant" is "composant".
  w<QComboBox>("BODownInterfComboBox")->setCurrentIndex(2);
  // A new component type refills its interface lists in the same way: "ancienne" disappears, and
  // compInterfaceAmont ends empty.
  w<QComboBox>("compClassComboBox")->setCurrentIndex(w<QComboBox>("compClassComboBox")->findText("Bloc"));
  QCOMPARE(comboTexts(w<QComboBox>("compDownInterfComboBox")), (QStringList{"", "bo_aval", "composant"}));
  // The downstream interface has to be chosen again after the refill, since OK refuses a block
  // algorithm without one. Index 1 is "bo_aval".
  w<QComboBox>("compDownInterfComboBox")->setCurrentIndex(1);
  dlg_->accept();
  QCOMPARE(dlg_->result(), int(QDialog::Accepted));
  QCOMPARE(blocks_->componentType, std::string("Bloc"));
  QCOMPARE(blocks_->compInterfaceAval, std::string("bo_aval"));
  QCOMPARE(blocks_->compInterfaceAmont, std::string());
  QCOMPARE(blocks_->boInterfaceAval, std::string("composant"));
  QCOMPARE(blocks_->boInterfaceComp, std::string());  // refilled with the first built type
  QCOMPARE(blocks_->namingType, std::string("Nom"));
  QCOMPARE(blocks_->namingInterface, std::string("designe"));
  QVERIFY(blocks_->typeRules.empty());
}

void AlgoDlgTest::editingAndIdleStates() {
  dlg_->setElt(rules_);
  w<QTreeWidget>("treeWidget")->setCurrentItem(item(0, 0, 0));
  // Nothing waits to be applied: the tree and OK are usable, Apply and Cancel are not.
  auto idle = [this] {
    return w<QTreeWidget>("treeWidget")->isEnabled() && w<QDialogButtonBox>("buttonBox")->isEnabled() &&
           w<QToolButton>("upToolButton")->isEnabled() && !w<QPushButton>("applyPushButton")->isEnabled() &&
           !w<QPushButton>("cancelPushButton")->isEnabled();
  };
  // The reverse state. With the tree disabled, the current item cannot change under texts not yet
  // applied, and with the buttons disabled OK cannot pass them by.
  auto editing = [this] {
    return !w<QTreeWidget>("treeWidget")->isEnabled() && !w<QDialogButtonBox>("buttonBox")->isEnabled() &&
           !w<QPushButton>("delPushButton")->isEnabled() && w<QPushButton>("applyPushButton")->isEnabled() &&
           w<QPushButton>("cancelPushButton")->isEnabled();
  };
  // Selecting a rule fills the editors, which must not count as an edit.
  QVERIFY(idle());
  w<QPlainTextEdit>("ifPlainTextEdit")->setPlainText("typed");
  QVERIFY(editing());
  w<QPushButton>("cancelPushButton")->click();  // the stored texts again
  QVERIFY(idle());
  QCOMPARE(w<QPlainTextEdit>("ifPlainTextEdit")->toPlainText(), QString("debit > 0"));

  // Typing the algorithm's description also holds OK; cancel keeps what was typed there.
  w<QPlainTextEdit>("descriptionPlainTextEdit")->setPlainText("Nouvelle description");
  QVERIFY(editing());
  w<QPushButton>("cancelPushButton")->click();
  QVERIFY(idle());
  QCOMPARE(w<QPlainTextEdit>("descriptionPlainTextEdit")->toPlainText(), QString("Nouvelle description"));

  // Apply with no rule current stores nothing and only ends the edit.
  w<QTreeWidget>("treeWidget")->setCurrentItem(item(0));
  w<QPlainTextEdit>("descriptionPlainTextEdit")->setPlainText("Autre");
  w<QPushButton>("applyPushButton")->click();
  QVERIFY(idle());
  dlg_->accept();
  QCOMPARE(rules_->description, std::string("Autre"));
  // The rule shown before the selection moved keeps its condition: Apply on the class item wrote
  // no editor text to it.
  QCOMPARE(rules_->typeRules[0]->startRules[0].condition, std::string("debit > 0"));
}

void AlgoDlgTest::treeCommands() {
  dlg_->setElt(rules_);
  QTreeWidget* widget = w<QTreeWidget>("treeWidget");
  // QAbstractButton is the common base of the push buttons and the tool buttons, so one helper
  // clicks both.
  auto click = [this](const char* name) { w<QAbstractButton>(name)->click(); };

  // Each command has to bear having no current item.
  widget->setCurrentItem(nullptr);
  click("addRulePushButton");
  click("addEquationPushButton");
  click("delPushButton");
  widget->setCurrentItem(item(0));
  click("addRulePushButton");  // a class item: nothing
  widget->setCurrentItem(item(0, 3));
  click("addRulePushButton");  // "Equations": nothing
  widget->setCurrentItem(item(0, 3, 0));
  click("addRulePushButton");  // an equation: nothing
  // Still the eight lines of the start: one class, four phases, two rules and one equation.
  QCOMPARE(tree(widget).size(), 8);

  widget->setCurrentItem(item(0, 1));  // "Entrée"
  // The new rule becomes the current item, which the next click relies on to add a second one to
  // the same phase.
  click("addRulePushButton");
  QCOMPARE(widget->currentItem()->text(0), QString("Nouvelle"));
  QVERIFY(widget->currentItem()->flags() & Qt::ItemIsEditable);
  click("addRulePushButton");  // from a rule: into its phase
  widget->setCurrentItem(item(0, 0, 0));
  click("addEquationPushButton");  // from a rule: into the class's equations
  // "bilan" and the new equation.
  QCOMPARE(item(0, 3)->childCount(), 2);
  widget->setCurrentItem(item(0, 2));
  click("delPushButton");  // "Sortie" stays
  QCOMPARE(item(0)->childCount(), 4);

  // Both new rules are called "Nouvelle"; different names make the moves visible.
  item(0, 1, 0)->setText(0, "premiere");
  item(0, 1, 1)->setText(0, "seconde");
  widget->setCurrentItem(item(0, 1, 0));
  click("upToolButton");  // the first does not move up
  // The first rule is still the current item here, so this swaps the two.
  click("downToolButton");
  QCOMPARE(item(0, 1, 0)->text(0), QString("seconde"));
  QCOMPARE(item(0, 1, 1)->text(0), QString("premiere"));
  widget->setCurrentItem(item(0, 1, 1));
  click("downToolButton");  // the last does not move down
  QCOMPARE(item(0, 1, 1)->text(0), QString("premiere"));
  widget->setCurrentItem(item(0, 1));
  // The phases are told apart by their position, in this test's item() too, so their order has to
  // stay fixed.
  click("upToolButton");  // phases do not move
  QCOMPARE(item(0, 1)->text(0), QString("Entrée"));

  click("addClassPushButton");
  QCOMPARE(widget->currentItem(), item(1));
  // The last five lines are the new class: an item without a name and its four empty phases.
  QCOMPARE(tree(widget).mid(tree(widget).size() - 5),
           (QStringList{"", "  Départ", "  Entrée", "  Sortie", "  Equations"}));
  // Named because OK refuses a class of rules without a name.
  item(1)->setText(0, "Bloc");
  widget->setCurrentItem(item(0));
  // Pompe goes, so Bloc moves up and is item(0) from here on.
  click("delPushButton");  // a class with its rules
  QCOMPARE(widget->topLevelItemCount(), 1);

  w<QListWidget>("listWidget")->setCurrentRow(0);
  click("delBuiltClassPushButton");
  click("addBuiltClassPushButton");
  QListWidget* built = w<QListWidget>("listWidget");
  QCOMPARE(built->count(), 1);
  // Unlike a new class in the tree, a new built type does not become current, so it has to be
  // reached by its position.
  QCOMPARE(built->currentRow(), -1);
  QCOMPARE(built->item(0)->data(CItemDelegate::kChoiceListRole).toList().value(0).toInt(), 3);
  built->item(0)->setText("Bloc");
  widget->setCurrentItem(item(0, 0));
  click("addRulePushButton");
  dlg_->accept();
  QCOMPARE(dlg_->result(), int(QDialog::Accepted));
  QCOMPARE(rules_->typeRules.size(), size_t(1));
  QCOMPARE(rules_->typeRules[0]->typeName, std::string("Bloc"));
  // at() throws if the rule is not there, where [] would read past the end.
  const CAlgo::CAlgoRule& added = rules_->typeRules[0]->startRules.at(0);
  QCOMPARE(added.name, std::string("Nouvelle"));
  // A new rule has a name and six empty texts, which may all stay empty at OK.
  QVERIFY(added.cppCondition.empty() && added.given.empty() && added.condition.empty() && added.thenPart.empty() &&
          added.elsePart.empty() && added.description.empty());
  QCOMPARE(rules_->odTypes, std::vector<std::string>{"Bloc"});
}

// One row for each case. An empty message means that OK is accepted; "downstream" is the text
// chosen in the component's downstream combo.
void AlgoDlgTest::acceptChecks_data() {
  QTest::addColumn<bool>("blocks");
  QTest::addColumn<QStringList>("classes");
  QTest::addColumn<QStringList>("built");
  QTest::addColumn<QString>("downstream");
  QTest::addColumn<QString>("message");
  QTest::newRow("a class twice") << false << QStringList{"Pompe", "Bloc", "Pompe"} << QStringList{"Pompe"} << ""
                                 << "Erreur: La classe Pompe est utilisée 2 fois pour définir des règles";
  QTest::newRow("an unnamed class") << false << QStringList{"Pompe", ""} << QStringList{} << ""
                                    << "Erreur: L'une des classe de règles n'est pas définie";
  QTest::newRow("a built type twice") << false << QStringList{"Pompe"} << QStringList{"Bloc", "Bloc"} << ""
                                      << "Erreur: La classe Bloc est définie 2 fois comme construite";
  // No class of rules here, so just the built types can be refused.
  QTest::newRow("an unnamed built type") << false << QStringList{} << QStringList{"Bloc", ""} << ""
                                         << "Erreur: L'une des classe construite n'est pas définie";
  QTest::newRow("rules passing") << false << QStringList{"Pompe", "Bloc"} << QStringList{"Bloc"} << "" << "";
  // This row breaks two rules at once, a missing interface and two built types. The single message
  // expected fixes which check comes first.
  QTest::newRow("blocks without downstream interface (checked first)")
      << true << QStringList{} << QStringList{"Bloc", "Nom"} << ""
      << "Erreur: L'interface entre composants vers l'aval doit être définie";
  QTest::newRow("blocks with two built types") << true << QStringList{} << QStringList{"Bloc", "Nom"} << "aval"
                                               << "Erreur: Il doit y avoir un et un seul type construit";
  // A block algorithm is refused for the number of its built types and not for a missing name,
  // whereas the rules kind refuses "" in the row above.
  QTest::newRow("blocks with one unnamed built type") << true << QStringList{} << QStringList{""} << "aval" << "";
}

// Rebuilds the lists through the dialog's own buttons, presses OK and compares the message, the
// result and the algorithm.
void AlgoDlgTest::acceptChecks() {
  QFETCH(bool, blocks);
  QFETCH(QStringList, classes);
  QFETCH(QStringList, built);
  QFETCH(QString, downstream);
  QFETCH(QString, message);
  // Has to exist before accept(), since it collects the messages compared below.
  CTestPrompts prompts;
  CAlgo* algo = blocks ? blocks_ : rules_;
  dlg_->setElt(algo);
  QTreeWidget* widget = w<QTreeWidget>("treeWidget");
  widget->clear();
  for (const QString& name : classes) {
    w<QPushButton>("addClassPushButton")->click();
    // The added class is the current item, so the name goes to it.
    widget->currentItem()->setText(0, name);
  }
  w<QListWidget>("listWidget")->clear();
  for (const QString& name : built) {
    w<QPushButton>("addBuiltClassPushButton")->click();
    // The added type is not made current, so it is taken as the last row.
    w<QListWidget>("listWidget")->item(w<QListWidget>("listWidget")->count() - 1)->setText(name);
  }
  // blocks_ starts with "aval", so the row without a downstream interface depends on this line to
  // empty it.
  w<QComboBox>("compDownInterfComboBox")->setCurrentText(downstream);
  // Taken before OK, to show that a refused OK leaves the algorithm as it was.
  const size_t groups = algo->typeRules.size();
  const std::vector<std::string> odTypes = algo->odTypes;
  dlg_->accept();
  QCOMPARE(prompts.take(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(dlg_->result() == QDialog::Accepted, message.isEmpty());
  if (!message.isEmpty()) {
    QCOMPARE(algo->typeRules.size(), groups);
    QCOMPARE(algo->odTypes, odTypes);
  } else {
    // On success just the numbers are compared: two classes and one built type for "rules
    // passing".
    QCOMPARE(int(algo->odTypes.size()), built.size());
    QCOMPARE(int(algo->typeRules.size()), classes.size());
  }
}

void AlgoDlgTest::pageShownDecidesTheKind() {
  // A rules algorithm shown on the block page at OK leaves as a block algorithm.
  dlg_->setElt(rules_);
  w<QRadioButton>("BOAlgoRadioButton")->setChecked(true);
  QCOMPARE(w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QString("BOPage"));
  // Needed for OK to pass on the block page. The other condition, exactly one built type, is met
  // by the "Pompe" of init().
  w<QComboBox>("compDownInterfComboBox")->setCurrentText("aval");
  dlg_->accept();
  QCOMPARE(dlg_->result(), int(QDialog::Accepted));
  // The rules do not survive the change of kind.
  QVERIFY(rules_->typeRules.empty());
  QCOMPARE(rules_->compInterfaceAval, std::string("aval"));

  // A block algorithm switched back to the rules page leaves with empty block fields.
  dlg_->setElt(blocks_);
  // The same dialog takes a second algorithm after OK, and the radio button alone changes the page
  // that decides.
  w<QRadioButton>("rulesAlgoRadioButton")->setChecked(true);
  dlg_->accept();
  QVERIFY(blocks_->compInterfaceAval.empty() && blocks_->componentType.empty() && blocks_->namingType.empty() &&
          blocks_->boInterfaceComp.empty());
  // The built types belong to both kinds, so they outlast the switch.
  QCOMPARE(blocks_->odTypes, std::vector<std::string>{"Bloc"});

  // Cancel clears the dialog and leaves the algorithm.
  dlg_->setElt(rules_);
  // Changes the widget only. "Pompe" must still be in the algorithm after reject().
  w<QListWidget>("listWidget")->clear();
  dlg_->reject();
  QCOMPARE(w<QListWidget>("listWidget")->count(), 0);
  QCOMPARE(rules_->odTypes, std::vector<std::string>{"Pompe"});
}

QTEST_MAIN(AlgoDlgTest)
#include "algodlg_test.moc"
