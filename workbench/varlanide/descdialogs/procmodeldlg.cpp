// procmodeldlg.cpp: the processing model dialog.
#include "varlanide/descdialogs/procmodeldlg.h"

#include <QRegularExpression>

#include "kb/procmodel.h"
#include "kb/vrlkb.h"
#include "ui_procmodeldlg.h"
#include "utils/varlaneditor/itemdelegate.h"

namespace {

using Ui::ProcModelDlg;

/// An option shown by a combo box: its parameter (for the "Modifiable" flag), widgets, and
/// the model's field, an index or a boolean.
struct CComboOption {
  // Index into the model's `modifiable` flags.
  int param;
  QComboBox* ProcModelDlg::*combo;
  QCheckBox* ProcModelDlg::*modifiable;
  int CProcModel::*index;  ///< Null for a boolean option.
  // Null when `index` is set; the loops test `index` alone to choose between the two.
  bool CProcModel::*flag;
};

// Each row sets exactly one of `index` and `flag`. `setElt` and `accept` walk the same table, so
// an option added here is both shown and written back; it also needs a row in `kRowKinds` if its
// widgets are to depend on the model's kind.
const CComboOption kComboOptions[] = {
    {CProcModel::SIMPLIFICATION_PORTES, &ProcModelDlg::simplifyComboBox, &ProcModelDlg::simplifyCheckBox,
     &CProcModel::gateSimplification, nullptr},
    {CProcModel::SUPPRESSION_BOUCLES, &ProcModelDlg::loopComboBox, &ProcModelDlg::loopCheckBox, nullptr,
     &CProcModel::removeLoops},
    {CProcModel::SUPPRESSION_NEGATIONS, &ProcModelDlg::coherencyComboBox, &ProcModelDlg::coherencyCheckBox,
     &CProcModel::negationRemoval, nullptr},
    {CProcModel::PRISE_EN_COMPTE_DEFAILLANCES, &ProcModelDlg::faultComboBox, &ProcModelDlg::faultCheckBox, nullptr,
     &CProcModel::accountFailures},
    {CProcModel::ASSURER_COHERENCE_ADD, &ProcModelDlg::addComboBox, &ProcModelDlg::addCheckBox, nullptr,
     &CProcModel::ensureAddCoherence},
    {CProcModel::RESOLUTION_CONSTANTES, &ProcModelDlg::cstComboBox, &ProcModelDlg::cstCheckBox, nullptr,
     &CProcModel::resolveConstants},
    {CProcModel::RESOLUTION_ATTRIBUTS, &ProcModelDlg::attrComboBox, &ProcModelDlg::attrCheckBox, nullptr,
     &CProcModel::resolveAttributes},
    {CProcModel::INSTANCIATION_REGLES, &ProcModelDlg::IRComboBox, &ProcModelDlg::IRCheckBox, nullptr,
     &CProcModel::instantiateRules},
};

/// An option shown by a spin box.
struct CSpinOption {
  int param;
  QSpinBox* ProcModelDlg::*spin;
  QCheckBox* ProcModelDlg::*modifiable;
  int CProcModel::*number;
};

const CSpinOption kSpinOptions[] = {
    {CProcModel::NB_MAX_FILS_PORTE, &ProcModelDlg::maxNbSonsSpinBox, &ProcModelDlg::maxNbSonsCheckBox,
     &CProcModel::maxGateChildren},
    {CProcModel::NB_TOURS_REGLES, &ProcModelDlg::nbIRSpinBox, &ProcModelDlg::nbIRCheckBox, &CProcModel::ruleRounds},
};

/// A name set shown by a list of check box items, offered from a list of the knowledge base.
struct CNameSetOption {
  int param;
  QListWidget* ProcModelDlg::*list;
  QCheckBox* ProcModelDlg::*modifiable;
  std::set<std::string> CProcModel::*names;
  // Read at each `setElt`, so the items follow the current content of the knowledge base.
  std::vector<std::string> CVrlKB::*offered;
};

const CNameSetOption kNameSetOptions[] = {
    {CProcModel::GROUPES_REGLES_TRAITEMENT, &ProcModelDlg::groupsListWidget, &ProcModelDlg::groupsCheckBox,
     &CProcModel::ruleGroups, &CVrlKB::groupNames},
    {CProcModel::VISUALISATIONS_AUTORISEES, &ProcModelDlg::visuListWidget, &ProcModelDlg::visuCheckBox,
     &CProcModel::visualisations, &CVrlKB::visualisations},
};

/// The widgets of a prefix of object names and the model kinds (bits) that show them, in the
/// order they are shown or hidden.
struct CRowKinds {
  const char* prefix;
  unsigned kinds;
};

// Bit n stands for model kind n: `groups`, with bits 0, 1 and 2, has the mask 7 and shows for
// those three kinds. No row has bit 3, so a model of kind 3 shows none of these widgets.
const CRowKinds kRowKinds[] = {
    {"simplify", 1u << 0}, {"maxNbSons", 1u << 0}, {"coherency", 1u << 0},
    {"loop", 1u << 0},     {"nbIR", 1u << 1},      {"fault", 1u << 1},
    {"add", 1u << 1},      {"visu", 1u << 1},      {"cst", 1u << 2},
    {"attr", 1u << 2},     {"IR", 1u << 2},        {"groups", (1u << 0) | (1u << 1) | (1u << 2)},
    {"code", 1u << 4}};

// Also the highest kind that `setElt` takes as known.
constexpr int kExternalKind = 4;
constexpr int kFactBaseKind = 3;

}  // namespace

// Edits one processing model by way of the option tables above: `setElt` walks them to copy the
// model's fields into the widgets, and `accept` walks them again to copy the widgets back. Only
// the external codes and the single check boxes are handled by hand, so a change to one of those
// needs a matching line in both methods.
CProcModelDlg::CProcModelDlg(CVrlKB* kb, QWidget* parent)
    : CDescDialog(parent), ui(std::make_unique<Ui::ProcModelDlg>()), kb(kb) {
  setupForm(*ui);
  auto* delegate = new CItemDelegate(this);
  ui->groupsListWidget->setItemDelegate(delegate);
  ui->visuListWidget->setItemDelegate(delegate);
  ui->codeAddToolButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  ui->codeDelToolButton->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
}

CProcModelDlg::~CProcModelDlg() = default;

QString CProcModelDlg::titleText() const {
  return model ? tr("Modèle de traitement %1").arg(fromLatin1(model->name)) : QString();
}

void CProcModelDlg::setElt(CProcModel* shown) {
  model = shown;
  if (!model) return;
  setTitle();
  const int kind = model->kind;
  // Tested before the shift below, which is undefined for a negative count or one not smaller than
  // the width of the type. With an unknown kind, every row of the table is hidden.
  const bool kindKnown = kind >= 0 && kind <= kExternalKind;
  for (const CRowKinds& row : kRowKinds) {
    const bool visible = kindKnown && (row.kinds & (1u << kind));
    // The anchor matters because `findChildren` accepts a match anywhere in the name. Without it,
    // `IR` would also match `nbIRSpinBox`, and for kind 1 its row would hide what the `nbIR` row
    // had just shown.
    const QRegularExpression pattern(QStringLiteral("^%1.*").arg(QLatin1String(row.prefix)));
    for (QWidget* widget : findChildren<QWidget*>(pattern)) widget->setVisible(visible);
  }
  // These names start with none of the prefixes in `kRowKinds`, so their visibility is set
  // separately.
  for (QWidget* output : {ui->vrl0CheckBox, ui->ftCheckBox, ui->fbCheckBox}) output->setVisible(kind == kExternalKind);
  // A fact base model has no option rows to show, so half the height is enough; the width the user
  // chose is kept.
  resize(width(), kind == kFactBaseKind ? 150 : 300);

  ui->plainTextEdit->setPlainText(fromLatin1(model->description));
  const auto& modifiable = model->modifiable;
  // A boolean option selects item 0 for false and item 1 for true, so the combo boxes must list
  // their items in that order. An index option selects the item of that number.
  for (const CComboOption& option : kComboOptions) {
    (ui.get()->*option.modifiable)->setChecked(modifiable[size_t(option.param)]);
    (ui.get()->*option.combo)->setCurrentIndex(option.index ? model->*option.index : int(model->*option.flag));
  }
  for (const CSpinOption& option : kSpinOptions) {
    (ui.get()->*option.modifiable)->setChecked(modifiable[size_t(option.param)]);
    (ui.get()->*option.spin)->setValue(model->*option.number);
  }
  for (const CNameSetOption& option : kNameSetOptions) {
    (ui.get()->*option.modifiable)->setChecked(modifiable[size_t(option.param)]);
    QListWidget* list = ui.get()->*option.list;
    list->clear();
    const std::set<std::string>& names = model->*option.names;
    // One item per offered name, checked when the model holds it. A name held by the model but not
    // offered gets no item.
    for (const std::string& name : kb->*option.offered) {
      auto* item = new QListWidgetItem(fromLatin1(name), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(names.count(name) ? Qt::Checked : Qt::Unchecked);
    }
  }

  // The empty string among the codes is not a code to list: it is the state of this check box. The
  // loop below therefore skips it.
  ui->codeCheckBox->setChecked(model->codes.count(std::string()));
  ui->codeListWidget->clear();
  for (const std::string& code : model->codes) {
    if (code.empty()) continue;
    auto* item = new QListWidgetItem(fromLatin1(code), ui->codeListWidget);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  }
  ui->KBCheckBox->setChecked(model->classifyBdc);
  ui->studyCheckBox->setChecked(model->classifyStudy);
  ui->modelCheckBox->setChecked(model->classifyModel);
  ui->vrl0CheckBox->setChecked(model->generateVrl0);
  ui->ftCheckBox->setChecked(model->generateAdd);
  ui->fbCheckBox->setChecked(model->generateBdf);
}

// Without a model this returns and leaves the dialog open. Hidden widgets are read like the
// others; they still hold what `setElt` put there, which is how the options of other kinds
// survive.
void CProcModelDlg::accept() {
  if (!model) return;
  model->description = toLatin1(ui->plainTextEdit->toPlainText());
  auto& modifiable = model->modifiable;
  for (const CComboOption& option : kComboOptions) {
    modifiable[size_t(option.param)] = (ui.get()->*option.modifiable)->isChecked();
    // For a boolean option, any index other than 0 is stored as true.
    const int index = (ui.get()->*option.combo)->currentIndex();
    if (option.index)
      model->*option.index = index;
    else
      model->*option.flag = index != 0;
  }
  for (const CSpinOption& option : kSpinOptions) {
    modifiable[size_t(option.param)] = (ui.get()->*option.modifiable)->isChecked();
    model->*option.number = (ui.get()->*option.spin)->value();
  }
  for (const CNameSetOption& option : kNameSetOptions) {
    modifiable[size_t(option.param)] = (ui.get()->*option.modifiable)->isChecked();
    std::set<std::string>& names = model->*option.names;
    // Rebuilt from the checked items alone, so a stored name that the knowledge base no longer
    // offers drops out.
    names.clear();
    const QListWidget* list = ui.get()->*option.list;
    for (int row = 0; row < list->count(); ++row)
      if (list->item(row)->checkState() == Qt::Checked) names.insert(toLatin1(list->item(row)->text()));
  }
  // The reverse of `setElt`: the check box becomes the empty string again and the rows become the
  // other codes.
  model->codes.clear();
  if (ui->codeCheckBox->isChecked()) model->codes.insert(std::string());
  for (int row = 0; row < ui->codeListWidget->count(); ++row)
    model->codes.insert(toLatin1(ui->codeListWidget->item(row)->text()));
  model->classifyBdc = ui->KBCheckBox->isChecked();
  model->classifyStudy = ui->studyCheckBox->isChecked();
  model->classifyModel = ui->modelCheckBox->isChecked();
  model->generateVrl0 = ui->vrl0CheckBox->isChecked();
  model->generateAdd = ui->ftCheckBox->isChecked();
  model->generateBdf = ui->fbCheckBox->isChecked();
  // Cleared before closing, so another `accept` without a new `setElt` returns at once and writes
  // nothing.
  model = nullptr;
  QDialog::accept();
}

void CProcModelDlg::reject() {
  model = nullptr;
  QDialog::reject();
}

// Passing the list to the item's constructor appends the item. The flags let the user replace the
// placeholder name in place.
void CProcModelDlg::on_codeAddToolButton_clicked() {
  auto* item = new QListWidgetItem(tr("Nouveau"), ui->codeListWidget);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

// Deleting an item also takes it out of its list; with no current item, this deletes a null
// pointer, which does nothing.
void CProcModelDlg::on_codeDelToolButton_clicked() { delete ui->codeListWidget->currentItem(); }
