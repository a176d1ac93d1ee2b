// algodlg.cpp: the algorithm dialog.
#include "varlanide/descdialogs/algodlg.h"

#include "kb/algo.h"
#include "kb/vrlkb.h"
#include "ui_algodlg.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "varlanide/descdialogs/descdialogutils.h"

#include <QSet>

namespace {

/// Children of a class item, in this order.
enum Phase { kStart, kEntry, kExit, kEquations, kPhaseCount };

/// 1 for a class item, 2 for a phase item, 3 for a rule or an equation, 0 for none.
int level(const QTreeWidgetItem* item) {
  // The count starts at the item itself and climbs to the top: a rule passes through its phase and
  // its class, so it gives 3. A null item never enters the loop and gives 0, which lets callers
  // pass the tree's current item unchecked.
  int depth = 0;
  for (; item; item = item->parent()) ++depth;
  return depth;
}

/// The phase of a rule or equation item, or of a phase item.
int phaseOf(const QTreeWidgetItem* item) {
  // A class item has no parent and a null item stays null, so both give -1. The index found equals
  // a Phase value because addClassItem creates the four phase items in enum order and
  // on_delPushButton_clicked never deletes one.
  const QTreeWidgetItem* phase = level(item) == 3 ? item->parent() : item;
  return phase && phase->parent() ? phase->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(phase)) : -1;
}

bool isRule(const QTreeWidgetItem* item) { return level(item) == 3 && phaseOf(item) != kEquations; }
bool isEquation(const QTreeWidgetItem* item) { return level(item) == 3 && phaseOf(item) == kEquations; }

/// Makes the item of `combo` whose text is `value` current; without one, item 0 shows the
/// value, so that a value the list does not offer is shown and written back unchanged.
void selectValue(QComboBox* combo, const QString& value) {
  // Callers put a blank entry first in the combo, so an empty value is found there and selects it.
  // For the entries "", "A" and the value "B", nothing matches and item 0 becomes "B". A combo
  // without entries is left as it is.
  const int found = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) {
    combo->setCurrentIndex(found);
  } else if (combo->count() > 0) {
    combo->setItemText(0, value);
    combo->setCurrentIndex(0);
  }
}

// A role that was never set reads as an empty string, so a newly added rule or equation shows
// empty editors.
QString role(const QTreeWidgetItem* item, int r) { return item->data(0, r).toString(); }

std::string text(const QTreeWidgetItem* item, int r) { return toLatin1(role(item, r)); }

}  // namespace

CAlgoDlg::CAlgoDlg(CVrlKB* kb, QWidget* parent) : CDescDialog(parent), ui(std::make_unique<Ui::AlgoDlg>()), kb(kb) {
  setupForm(*ui);
  ui->stackedWidget->setCurrentIndex(0);
  ui->listWidget->setItemDelegate(new CItemDelegate(this));
  ui->treeWidget->setItemDelegate(new CItemDelegate(this));
  ui->thenPlainTextEdit->setKeywordSets(true, true);
  ui->elsePlainTextEdit->setKeywordSets(true, true);
  setStandardIcons(this, {{QStringLiteral("up.*"), QStyle::SP_ArrowUp}, {QStringLiteral("^down.*"), QStyle::SP_ArrowDown}});
  // The casts give the list a single element type, since the editors are of different classes and
  // the loop needs one common pointer type.
  for (QPlainTextEdit* editor : {static_cast<QPlainTextEdit*>(ui->ifCPPPlainTextEdit),
                                 static_cast<QPlainTextEdit*>(ui->ifPlainTextEdit),
                                 static_cast<QPlainTextEdit*>(ui->givenPlainTextEdit),
                                 static_cast<QPlainTextEdit*>(ui->thenPlainTextEdit),
                                 static_cast<QPlainTextEdit*>(ui->elsePlainTextEdit), ui->descPlainTextEdit,
                                 ui->descriptionPlainTextEdit})
    connect(editor, &QPlainTextEdit::textChanged, this, &CAlgoDlg::textChanged);
  // textEdited is emitted for the user's typing but not for setText, so showing another equation
  // does not start an edit. The textChanged of the plain text editors also fires on setPlainText,
  // which is why their signals are blocked while they are filled.
  connect(ui->sysNameLineEdit, &QLineEdit::textEdited, this, &CAlgoDlg::textChanged);
  on_treeWidget_currentItemChanged(nullptr);
  setEditing(false);
}

CAlgoDlg::~CAlgoDlg() = default;

QString CAlgoDlg::titleText() const {
  return algo ? tr("Algorithme %1").arg(fromLatin1(algo->name)) : QString();
}

// Locks the dialog around one pending edit: while it lasts, the tree, the buttons that change it
// and the button box are disabled, so the current item can't change under the editors and the user
// has to apply or cancel first.
void CAlgoDlg::setEditing(bool editing) {
  for (QWidget* widget : {static_cast<QWidget*>(ui->treeWidget), static_cast<QWidget*>(ui->addClassPushButton),
                          static_cast<QWidget*>(ui->addRulePushButton), static_cast<QWidget*>(ui->addEquationPushButton),
                          static_cast<QWidget*>(ui->delPushButton), static_cast<QWidget*>(ui->upToolButton),
                          static_cast<QWidget*>(ui->downToolButton), static_cast<QWidget*>(ui->buttonBox)})
    widget->setEnabled(!editing);
  ui->applyPushButton->setEnabled(editing);
  ui->cancelPushButton->setEnabled(editing);
}

void CAlgoDlg::textChanged() { setEditing(true); }

// Shows an algorithm, or empties the list and the tree for null. The widgets are filled in
// dependency order: the class choices, then the combos that offer them, then the interface combos
// that depend on the class chosen, and last the stored values.
void CAlgoDlg::setElt(CAlgo* shown) {
  // Ends any pending edit while the tree still holds the items of the previous algorithm.
  on_cancelPushButton_clicked();
  algo = shown;
  // Must precede the filling below: the combos, the built types and addClassItem all take their
  // choices from this list.
  classChoices = declaredTypeChoices(kb);
  ui->listWidget->clear();
  ui->treeWidget->clear();
  if (!algo) return;

  applyEditorSettings(this, kb->completionNames(), kbKeywordLanguage() ? 1 : 0);
  setTitle();
  ui->nextAlgoComboBox->clear();
  ui->nextAlgoComboBox->addItem(QString());
  for (const auto& other : kb->algorithms) ui->nextAlgoComboBox->addItem(fromLatin1(other->name));
  selectValue(ui->nextAlgoComboBox, fromLatin1(algo->loop));
  for (QComboBox* combo : {ui->compClassComboBox, ui->namingClassComboBox}) {
    // Without the blocker, clearing and filling would emit index changes and refill the interface
    // combos along the way. They are reset once by the explicit calls after the loop.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(QString());
    // Starts at 1 because the blank entry just added takes the place of choice 0. Each choice is
    // also stored as the entry's data, from which the index handlers read the class name.
    for (qsizetype i = 1; i < classChoices.size(); ++i) combo->addItem(classChoices[i].toString(), classChoices[i]);
  }
  on_compClassComboBox_currentIndexChanged(0);
  on_namingClassComboBox_currentIndexChanged(0);
  // Leaves just the blank entry, which is what remains when the algorithm has no built type.
  fillInterfaces({ui->BODownInterfComboBox, ui->BOUpInterfComboBox, ui->BOCompInterfComboBox}, QString());
  {
    // Setting flags and data on an item already in the list emits itemChanged, so the signals are
    // held back and the handler is called once for the first item afterwards.
    const QSignalBlocker blocker(ui->listWidget);
    for (const std::string& type : algo->odTypes) {
      auto* item = new QListWidgetItem(fromLatin1(type), ui->listWidget);
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setData(CItemDelegate::kChoiceListRole, classChoices);
    }
  }
  if (ui->listWidget->count() > 0) on_listWidget_itemChanged(ui->listWidget->item(0));

  // This field tells the two kinds of algorithm apart. accept() keeps to the same rule: it refuses
  // an empty downstream interface on the component page and clears the field when it saves rules.
  if (!algo->compInterfaceAval.empty()) {
    ui->BOAlgoRadioButton->setChecked(true);
    selectValue(ui->compClassComboBox, fromLatin1(algo->componentType));
    // The interface combos must be refilled before their values are selected, because refilling
    // clears them. The call is explicit since the index may not change: a type missing from the
    // list is written into item 0, which is already current, and no signal follows.
    on_compClassComboBox_currentIndexChanged(ui->compClassComboBox->currentIndex());
    selectValue(ui->compDownInterfComboBox, fromLatin1(algo->compInterfaceAval));
    selectValue(ui->compUpInterfComboBox, fromLatin1(algo->compInterfaceAmont));
    selectValue(ui->compBOInterfComboBox, fromLatin1(algo->compInterfaceBo));
    selectValue(ui->BODownInterfComboBox, fromLatin1(algo->boInterfaceAval));
    selectValue(ui->BOUpInterfComboBox, fromLatin1(algo->boInterfaceAmont));
    selectValue(ui->BOCompInterfComboBox, fromLatin1(algo->boInterfaceComp));
    selectValue(ui->namingClassComboBox, fromLatin1(algo->namingType));
    // Same order as for the component class: the list of interfaces first, then the stored one.
    on_namingClassComboBox_currentIndexChanged(ui->namingClassComboBox->currentIndex());
    selectValue(ui->namingInterfComboBox, fromLatin1(algo->namingInterface));
  } else {
    ui->rulesAlgoRadioButton->setChecked(true);
    showTypeRules();
    // No item is current at first, so the call to on_treeWidget_currentItemChanged below clears
    // and disables the editors.
    ui->treeWidget->setCurrentItem(nullptr);
  }
  {
    // Filling this editor would otherwise reach textChanged() and lock the dialog as if the user
    // had typed.
    const QSignalBlocker blocker(ui->descriptionPlainTextEdit);
    ui->descriptionPlainTextEdit->setPlainText(fromLatin1(algo->description));
  }
  on_treeWidget_currentItemChanged(ui->treeWidget->currentItem());
  setEditing(false);
}

// Appends one class item for each rule group to a tree that setElt has already cleared. The texts
// are copied into item data, so the user works on the items and the algorithm stays untouched
// until accept().
void CAlgoDlg::showTypeRules() {
  for (const auto& group : algo->typeRules) {
    QTreeWidgetItem* cls = addClassItem(fromLatin1(group->typeName));
    auto addRules = [&](Phase phase, const std::vector<CAlgo::CAlgoRule>& rules) {
      for (const CAlgo::CAlgoRule& rule : rules) {
        auto* item = new QTreeWidgetItem(cls->child(phase), QStringList{fromLatin1(rule.name)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(0, kCppConditionRole, fromLatin1(rule.cppCondition));
        item->setData(0, kGivenRole, fromLatin1(rule.given));
        item->setData(0, kConditionRole, fromLatin1(rule.condition));
        item->setData(0, kThenRole, fromLatin1(rule.thenPart));
        item->setData(0, kElseRole, fromLatin1(rule.elsePart));
        item->setData(0, kDescriptionRole, fromLatin1(rule.description));
      }
    };
    addRules(kStart, group->startRules);
    addRules(kEntry, group->inputRules);
    addRules(kExit, group->outputRules);
    for (const CAlgo::CAlgoEqua& equation : group->equations) {
      auto* item = new QTreeWidgetItem(cls->child(kEquations), QStringList{fromLatin1(equation.name)});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setData(0, kCppConditionRole, fromLatin1(equation.cppCondition));
      // Equations share the roles of rules: the system goes under the "given" role and the formula
      // under the "then" role. The "else" role stays unset. on_applyPushButton_clicked and
      // accept() rely on the same mapping.
      item->setData(0, kGivenRole, fromLatin1(equation.system));
      item->setData(0, kConditionRole, fromLatin1(equation.condition));
      item->setData(0, kThenRole, fromLatin1(equation.formula));
      item->setData(0, kDescriptionRole, fromLatin1(equation.description));
    }
  }
}

// Loads the editors from the data of the current item and adapts the form to its kind. It is also
// how a cancelled edit is undone, since the item still holds the last applied texts.
void CAlgoDlg::on_treeWidget_currentItemChanged(QTreeWidgetItem* current) {
  QPlainTextEdit* editors[] = {ui->ifCPPPlainTextEdit, ui->givenPlainTextEdit, ui->ifPlainTextEdit,
                               ui->thenPlainTextEdit,  ui->elsePlainTextEdit,  ui->descPlainTextEdit};
  // Parallel to the editors array: entry i of one belongs to entry i of the other.
  const int roles[] = {kCppConditionRole, kGivenRole, kConditionRole, kThenRole, kElseRole, kDescriptionRole};
  // Filling an editor emits textChanged, which would switch the dialog to editing mode on a mere
  // change of selection.
  for (QPlainTextEdit* editor : editors) editor->blockSignals(true);
  if (isEquation(current)) {
    ui->sysNameLabel->show();
    ui->sysNameLineEdit->show();
    ui->sysNameLineEdit->setText(role(current, kGivenRole));
    ui->givenWidget->hide();
    ui->elseWidget->hide();
    // Skips 1 (given) and 4 (else), whose widgets are hidden for an equation; the system name has
    // its own line edit.
    for (int i : {0, 2, 3, 5}) {
      editors[i]->setPlainText(role(current, roles[i]));
      editors[i]->setEnabled(true);
    }
    ui->thenFormulaLabel->setText(tr("Formule"));
  } else if (isRule(current)) {
    ui->sysNameLabel->hide();
    ui->sysNameLineEdit->hide();
    ui->givenWidget->show();
    ui->elseWidget->show();
    for (int i = 0; i < 6; ++i) {
      editors[i]->setPlainText(role(current, roles[i]));
      editors[i]->setEnabled(true);
    }
    ui->thenFormulaLabel->setText(tr("Alors"));
  } else {
    // A class item, a phase item or no item has no texts to edit.
    ui->sysNameLabel->hide();
    ui->sysNameLineEdit->hide();
    for (QPlainTextEdit* editor : editors) {
      editor->clear();
      editor->setEnabled(false);
    }
  }
  for (QPlainTextEdit* editor : editors) editor->blockSignals(false);
}

// Stores the editors' texts in the current item, not in the algorithm. With a class, a phase or
// nothing current there is nothing to store, and the call just ends the editing mode, as after a
// change to the algorithm's description.
void CAlgoDlg::on_applyPushButton_clicked() {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  if (isEquation(current) || isRule(current)) {
    current->setData(0, kCppConditionRole, ui->ifCPPPlainTextEdit->toPlainText());
    current->setData(0, kConditionRole, ui->ifPlainTextEdit->toPlainText());
    current->setData(0, kThenRole, ui->thenPlainTextEdit->toPlainText());
    current->setData(0, kDescriptionRole, ui->descPlainTextEdit->toPlainText());
    if (isEquation(current)) {
      current->setData(0, kGivenRole, ui->sysNameLineEdit->text());
    } else {
      current->setData(0, kGivenRole, ui->givenPlainTextEdit->toPlainText());
      current->setData(0, kElseRole, ui->elsePlainTextEdit->toPlainText());
    }
  }
  setEditing(false);
}

// Reloads the editors from the item, which discards the texts typed since the last apply.
void CAlgoDlg::on_cancelPushButton_clicked() {
  on_treeWidget_currentItemChanged(ui->treeWidget->currentItem());
  setEditing(false);
}

QTreeWidgetItem* CAlgoDlg::addClassItem(const QString& name) {
  auto* cls = new QTreeWidgetItem(ui->treeWidget, QStringList{name});
  cls->setFlags(cls->flags() | Qt::ItemIsEditable);
  cls->setData(0, CItemDelegate::kChoiceListRole, classChoices);
  // The order must match the Phase enum, because the children are later reached by index. These
  // items keep the default flags, which do not include editing, so their titles can't be changed
  // by the user.
  for (const QString& phase : {tr("Départ"), tr("Entrée"), tr("Sortie"), tr("Equations")})
    new QTreeWidgetItem(cls, QStringList{phase});
  cls->setExpanded(true);
  return cls;
}

// The new class has no name yet; accept() refuses the rules until one is chosen.
void CAlgoDlg::on_addClassPushButton_clicked() {
  QTreeWidgetItem* cls = addClassItem(QString());
  ui->treeWidget->setCurrentItem(cls);
  ui->treeWidget->scrollToItem(cls);
}

void CAlgoDlg::on_addRulePushButton_clicked() {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  const int depth = level(current);
  // A class item or no selection does not say which phase the rule belongs to.
  if (depth < 2) return;
  // With a phase current the rule goes into it; with a rule current it goes into the same phase,
  // at the end.
  QTreeWidgetItem* target = depth == 2 ? current : current->parent();
  if (phaseOf(target) == kEquations) return;
  auto* rule = new QTreeWidgetItem(target, QStringList{tr("Nouvelle")});
  rule->setFlags(target->flags() | Qt::ItemIsEditable);
  ui->treeWidget->setCurrentItem(rule);
}

// Unlike a rule, an equation has a single possible place in its class, so any item of the class
// will do as the selection: the loop climbs to the class item and the equation goes under its
// equations phase.
void CAlgoDlg::on_addEquationPushButton_clicked() {
  QTreeWidgetItem* cls = ui->treeWidget->currentItem();
  if (!cls) return;
  while (cls->parent()) cls = cls->parent();
  auto* equation = new QTreeWidgetItem(cls->child(kEquations), QStringList{tr("Nouvelle")});
  equation->setFlags(cls->flags() | Qt::ItemIsEditable);
  ui->treeWidget->setCurrentItem(equation);
}

void CAlgoDlg::on_delPushButton_clicked() {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  // Deleting an item removes it from the tree along with its children, so a class goes with all
  // its rules. Phase items are kept because their positions stand for the Phase values, and a null
  // current item has level 0.
  if (level(current) == 1 || level(current) == 3) delete current;
}

// Moves a rule or equation by one place among its siblings; it never leaves its phase. The order
// matters, as accept() saves the items in tree order.
void CAlgoDlg::moveCurrent(int step) {
  QTreeWidgetItem* current = ui->treeWidget->currentItem();
  if (level(current) != 3) return;
  QTreeWidgetItem* phase = current->parent();
  const int index = phase->indexOfChild(current);
  // With 3 children, moving index 2 down gives 3 and moving index 0 up gives -1; both are ignored.
  if (index + step < 0 || index + step >= phase->childCount()) return;
  // The target index holds after the removal too: in A, B, C, moving B down takes it out, leaving
  // A, C, and inserts it at 2, giving A, C, B.
  phase->insertChild(index + step, phase->takeChild(index));
}

void CAlgoDlg::on_upToolButton_clicked() { moveCurrent(-1); }

void CAlgoDlg::on_downToolButton_clicked() { moveCurrent(1); }

void CAlgoDlg::on_addBuiltClassPushButton_clicked() {
  auto* item = new QListWidgetItem(QString(), ui->listWidget);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(CItemDelegate::kChoiceListRole, classChoices);
}

// Deleting the item takes it out of the list; with no current item this deletes null, which does
// nothing.
void CAlgoDlg::on_delBuiltClassPushButton_clicked() { delete ui->listWidget->currentItem(); }

// The page shown is more than display: accept() reads it to decide which kind of algorithm to
// save.
void CAlgoDlg::on_rulesAlgoRadioButton_toggled(bool checked) {
  ui->stackedWidget->setCurrentWidget(checked ? ui->rulesPage : ui->BOPage);
}

// Refills each combo with a blank entry followed by the names of the class's interface members. An
// empty or unknown class name leaves the blank entry alone. The previous selection is lost, so
// stored values have to be selected after this call.
void CAlgoDlg::fillInterfaces(std::initializer_list<QComboBox*> combos, const QString& className) {
  CVrlClass* cls = className.isEmpty() ? nullptr : kb->declaredClass(toLatin1(className).c_str());
  for (QComboBox* combo : combos) {
    combo->clear();
    combo->addItem(QString());
    if (!cls) continue;
    for (const auto& member : cls->allMembers(CVrlKB::MEMBER_INTERFACE)) combo->addItem(fromLatin1(member.first));
  }
}

void CAlgoDlg::on_compClassComboBox_currentIndexChanged(int index) {
  // Index 0 is the blank entry, or a stored name the list does not offer, and -1 means an empty
  // combo; none of them has a class to look up.
  fillInterfaces({ui->compDownInterfComboBox, ui->compUpInterfComboBox, ui->compBOInterfComboBox},
                 index > 0 ? ui->compClassComboBox->itemData(index).toString() : QString());
}

void CAlgoDlg::on_namingClassComboBox_currentIndexChanged(int index) {
  fillInterfaces({ui->namingInterfComboBox}, index > 0 ? ui->namingClassComboBox->itemData(index).toString() : QString());
}

void CAlgoDlg::on_listWidget_itemChanged(QListWidgetItem* item) {
  // The block's interfaces come from the first built type, so changes to other rows do not touch
  // the combos.
  if (item != ui->listWidget->item(0)) return;
  fillInterfaces({ui->BODownInterfComboBox, ui->BOUpInterfComboBox, ui->BOCompInterfComboBox}, item->text());
}

// Checks everything before writing anything: a refused dialog stays open with the algorithm
// unchanged. Once the checks pass, the algorithm is emptied and rebuilt from the widgets.
void CAlgoDlg::accept() {
  if (!algo) return;
  const bool rulesPage = ui->stackedWidget->currentWidget() == ui->rulesPage;
  auto refuse = [this](const QString& message) { showMessage(this, EPromptKind::Critical, tr("Erreur"), message); };
  if (rulesPage) {
    QSet<QString> seen;
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
      const QString name = ui->treeWidget->topLevelItem(i)->text(0);
      // A repeated name would give two rule groups for one class. Empty names can't reach this
      // test twice, since the first one is refused just below.
      if (seen.contains(name)) return refuse(tr("La classe %1 est utilisée 2 fois pour définir des règles").arg(name));
      if (name.isEmpty()) return refuse(tr("L'une des classe de règles n'est pas définie"));
      seen.insert(name);
    }
    // The set starts afresh because a class may both have rules and be built.
    seen.clear();
    for (int i = 0; i < ui->listWidget->count(); ++i) {
      const QString name = ui->listWidget->item(i)->text();
      if (seen.contains(name)) return refuse(tr("La classe %1 est définie 2 fois comme construite").arg(name));
      if (name.isEmpty()) return refuse(tr("L'une des classe construite n'est pas définie"));
      seen.insert(name);
    }
  } else {
    if (ui->compDownInterfComboBox->currentText().isEmpty())
      return refuse(tr("L'interface entre composants vers l'aval doit être définie"));
    if (ui->listWidget->count() != 1) return refuse(tr("Il doit y avoir un et un seul type construit"));
  }

  // Read straight from its editor, since applying an edit stores only the texts of the current
  // tree item.
  algo->description = toLatin1(ui->descriptionPlainTextEdit->toPlainText());
  algo->typeRules.clear();
  algo->odTypes.clear();
  // Listed in the same order as the combos array below, which fills these fields by index: entry
  // 1, for instance, pairs compInterfaceAval with compDownInterfComboBox.
  std::string* blockFields[] = {&algo->componentType,   &algo->compInterfaceAval, &algo->compInterfaceAmont,
                                &algo->compInterfaceBo, &algo->boInterfaceAval,   &algo->boInterfaceAmont,
                                &algo->boInterfaceComp, &algo->namingType,        &algo->namingInterface};
  // Cleared for both kinds, so an algorithm turned from components to rules keeps no component
  // field, and setElt will show it as rules next time.
  for (std::string* field : blockFields) field->clear();
  if (rulesPage) {
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* cls = ui->treeWidget->topLevelItem(i);
      auto group = std::make_unique<CAlgo::CAlgoTypeRules>();
      group->typeName = toLatin1(cls->text(0));
      // Indexed by Phase from kStart to kExit; equations are of another type and have their own
      // loop.
      std::vector<CAlgo::CAlgoRule>* phases[] = {&group->startRules, &group->inputRules, &group->outputRules};
      for (int phase = kStart; phase < kEquations; ++phase) {
        const QTreeWidgetItem* rules = cls->child(phase);
        for (int j = 0; rules && j < rules->childCount(); ++j) {
          const QTreeWidgetItem* item = rules->child(j);
          // The strings returned by text() are temporaries that live until the end of this
          // declaration, long enough for the constructor to read the pointers. The name is not
          // among the arguments and is set separately.
          CAlgo::CAlgoRule rule(text(item, kCppConditionRole).c_str(), text(item, kGivenRole).c_str(),
                                text(item, kConditionRole).c_str(), text(item, kThenRole).c_str(),
                                text(item, kElseRole).c_str(), text(item, kDescriptionRole).c_str());
          rule.name = toLatin1(item->text(0));
          phases[phase]->push_back(std::move(rule));
        }
      }
      const QTreeWidgetItem* equations = cls->child(kEquations);
      for (int j = 0; equations && j < equations->childCount(); ++j) {
        const QTreeWidgetItem* item = equations->child(j);
        // The argument order differs from that of a rule: condition and formula come before the
        // system, which is read from the "given" role.
        CAlgo::CAlgoEqua equation(text(item, kCppConditionRole).c_str(), text(item, kConditionRole).c_str(),
                                  text(item, kThenRole).c_str(), text(item, kGivenRole).c_str(),
                                  text(item, kDescriptionRole).c_str());
        equation.name = toLatin1(item->text(0));
        group->equations.push_back(std::move(equation));
      }
      algo->typeRules.push_back(std::move(group));
    }
  } else {
    QComboBox* combos[] = {ui->compClassComboBox,     ui->compDownInterfComboBox, ui->compUpInterfComboBox,
                           ui->compBOInterfComboBox,  ui->BODownInterfComboBox,   ui->BOUpInterfComboBox,
                           ui->BOCompInterfComboBox,  ui->namingClassComboBox,    ui->namingInterfComboBox};
    // The displayed text is saved rather than the index, so a stored name that selectValue placed
    // in item 0 is written back as it was.
    for (size_t i = 0; i < std::size(combos); ++i) *blockFields[i] = toLatin1(combos[i]->currentText());
  }
  // Built types are saved for both kinds of algorithm; the component kind has exactly one, as
  // checked above.
  for (int i = 0; i < ui->listWidget->count(); ++i) algo->odTypes.push_back(toLatin1(ui->listWidget->item(i)->text()));
  algo->loop = toLatin1(ui->nextAlgoComboBox->currentText());
  QDialog::accept();
}

// The changes made so far live in the widgets alone, so emptying them abandons the edit and leaves
// the algorithm as it was. With no algorithm set, accept() does nothing until setElt is given
// another.
void CAlgoDlg::reject() {
  setElt(nullptr);
  QDialog::reject();
}
