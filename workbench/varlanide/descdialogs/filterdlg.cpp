// filterdlg.cpp: the filter dialog.
#include "varlanide/descdialogs/filterdlg.h"

#include "kb/filter.h"
#include "kb/vrlkb.h"
#include "ui_filterdlg.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/prompts.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/studyschema.h"

namespace {

/// Kind codes that are no element kind: the request, and the bits of both check-box pages.
constexpr int kRequestCode = 15;
// Combo positions, not kind codes: positions 0 to 9 equal their code, but position 10 stands for
// code 15, and 11 and 12 stand for sums of bits. These values must follow the order of the entries
// in the form.
constexpr int kRequestIndex = 10;
constexpr int kDataIndex = 11;
constexpr int kProcessingIndex = 12;
// Tells data codes from processing codes in `setElt`: it covers 0xFF0 and 0x3C0000, and leaves out
// 4096 to 131072. A new data bit has to be added here too, or its filter would open on the
// processing page.
constexpr int kDataMask = 0x3C0FF0;

/// A check box of a bit page and the bit it stands for.
struct CBit {
  // A pointer to member, so that one static table serves whatever form instance `ui` holds; it is
  // applied as `ui.get()->*box`.
  QCheckBox* Ui::FilterDlg::*box;
  int bit;
};

// Both tables drive the display in `setElt` and the reading in `kindCode`, so a row added here is
// handled in both directions.
const CBit kDataBits[] = {
    {&Ui::FilterDlg::BECheckBox, 16},          {&Ui::FilterDlg::gateCheckBox, 64},
    {&Ui::FilterDlg::sysReferenceCheckBox, 128}, {&Ui::FilterDlg::extTransfertCheckBox, 256},
    {&Ui::FilterDlg::profileCheckBox, 512},    {&Ui::FilterDlg::variantCheckBox, 1024},
    {&Ui::FilterDlg::CCFCheckBox, 2048},       {&Ui::FilterDlg::UEPageCheckBox, 262144},
    {&Ui::FilterDlg::MRPageCheckBox, 524288},  {&Ui::FilterDlg::intPageCheckBox, 1048576},
    {&Ui::FilterDlg::daughterPageCheckBox, 2097152}};

const CBit kProcessingBits[] = {
    {&Ui::FilterDlg::FTCheckBox, 4096},     {&Ui::FilterDlg::simulationCheckBox, 8192},
    {&Ui::FilterDlg::reportCheckBox, 16384}, {&Ui::FilterDlg::instanciationCheckBox, 32768},
    {&Ui::FilterDlg::FBCheckBox, 65536},     {&Ui::FilterDlg::extCodeCheckBox, 131072}};

}  // namespace

// The form is set up first because the lines below use its widgets. The last call puts the pages
// in the state of entry 0 until `setElt` shows a filter.
CFilterDlg::CFilterDlg(CVrlKB* kb, QWidget* parent) : CDescDialog(parent), ui(std::make_unique<Ui::FilterDlg>()), kb(kb) {
  setupForm(*ui);
  ui->classListWidget->setItemDelegate(new CItemDelegate(this));
  ui->delColorToolButton->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  ui->SQLTextEdit->setDatabaseSchema(studyDatabaseSchema());
  ui->SQLTextEdit->setExtraKeywords(studyPlaceholders());
  on_typeComboBox_currentIndexChanged(0);
}

// Defined here, where `Ui::FilterDlg` is a complete type: the header only declares it, and the
// `unique_ptr` needs the full type to delete it.
CFilterDlg::~CFilterDlg() = default;

QString CFilterDlg::titleText() const {
  return filter ? tr("Filtre %1").arg(fromLatin1(filter->name)) : QString();
}

// `shown` must not be null. The dialog is reused, so every field is set again and the type names
// are read again from the knowledge base, before `addClassItem` hands them to the new items.
void CFilterDlg::setElt(CFilter* shown) {
  filter = shown;
  typeNameChoices = declaredTypeChoices(kb);
  setTitle();

  const int code = filter->elementTypes;
  // Codes 10 to 14 and negative ones are no kind: shown as "Rien".
  int index = code >= 0 && code <= 9 ? code : code == kRequestCode ? kRequestIndex : 0;
  // Any data bit selects the data page. For instance 1088 (1024 + 64) meets the mask and gives
  // entry 11, while 4096 does not and gives entry 12.
  if (code >= 16) index = code & kDataMask ? kDataIndex : kProcessingIndex;
  ui->typeComboBox->setCurrentIndex(index);
  // Called directly because the combo box signals only a change of index: showing two filters of
  // the same kind in a row would otherwise not go through the page choice.
  on_typeComboBox_currentIndexChanged(index);

  ui->nameMaskLineEdit->setText(fromLatin1(filter->nameMask));
  ui->descMaskLineEdit->setText(fromLatin1(filter->descriptionMask));
  ui->descTextEdit->setPlainText(fromLatin1(filter->description));
  ui->SQLTextEdit->setPlainText(fromLatin1(filter->sqlQuery));
  ui->classListWidget->clear();
  for (const std::string& name : filter->classNames) addClassItem(fromLatin1(name));
  for (const CBit& bit : kDataBits) (ui.get()->*bit.box)->setChecked(code & bit.bit);
  for (const CBit& bit : kProcessingBits) (ui.get()->*bit.box)->setChecked(code & bit.bit);
  ui->negCheckBox->setChecked(filter->negation);
  // The stored value starts at -1 and the combo box at 0, hence the shift by one, undone in
  // `accept`.
  ui->negFTEltcomboBox->setCurrentIndex(filter->treeElementNegation + 1);
  ui->addedVarCheckBox->setChecked(filter->addedVariable);
  setWidgetColor(filter->color, ui->colorLabel);
}

// Only the boxes of the selected page count, so ticks left on the other page have no effect.
// Ticking 4096 and 16384 on the processing page gives 20480; no tick at all gives 0, the code of
// the first entry.
int CFilterDlg::kindCode() const {
  const int index = ui->typeComboBox->currentIndex();
  if (index >= 0 && index <= 9) return index;
  if (index == kRequestIndex) return kRequestCode;
  int code = 0;
  if (index == kDataIndex)
    for (const CBit& bit : kDataBits) code |= (ui.get()->*bit.box)->isChecked() ? bit.bit : 0;
  if (index == kProcessingIndex)
    for (const CBit& bit : kProcessingBits) code |= (ui.get()->*bit.box)->isChecked() ? bit.bit : 0;
  return code;
}

// Without a filter, as after `reject`, nothing is written and the dialog is not closed.
void CFilterDlg::accept() {
  if (!filter) return;
  // Emptied for every kind and refilled only for codes below 15, so a request or a bit kind ends
  // up with no type names. In contrast, the request text and the tree negation keep their old
  // value when the kind does not use them.
  filter->classNames.clear();
  filter->nameMask = toLatin1(ui->nameMaskLineEdit->text());
  filter->descriptionMask = toLatin1(ui->descMaskLineEdit->text());
  filter->description = toLatin1(ui->descTextEdit->toPlainText());
  const int code = kindCode();
  filter->elementTypes = code;
  filter->negation = ui->negCheckBox->isChecked();
  filter->color = widgetColor(ui->colorLabel);
  filter->addedVariable = ui->addedVarCheckBox->isChecked();
  if (code == kRequestCode) {
    filter->sqlQuery = toLatin1(ui->SQLTextEdit->toPlainText());
  } else if (code < kRequestCode) {
    for (int i = 0; i < ui->classListWidget->count(); ++i) {
      const QString name = ui->classListWidget->item(i)->text();
      // Items added with the button start without a name; those left blank are dropped.
      if (!name.isEmpty()) filter->classNames.push_back(toLatin1(name));
    }
  } else {
    filter->treeElementNegation = static_cast<signed char>(ui->negFTEltcomboBox->currentIndex() - 1);
  }
  QDialog::accept();
}

void CFilterDlg::reject() {
  filter = nullptr;
  QDialog::reject();
}

// Chooses the page and the visible options for a combo position. Hiding changes no value: `accept`
// still reads the masks, negation and colour from hidden widgets.
void CFilterDlg::on_typeComboBox_currentIndexChanged(int index) {
  struct CPage {
    QWidget* page;
    bool mask, negation, colour, addedVariables;
  };
  const CPage std{ui->pageStd, true, true, false, false};
  // Positions with no case below, such as 1 and 6, keep this standard page with masks and
  // negation.
  CPage shown = std;
  if (index == 0) shown = {ui->pageVide, false, false, false, false};
  else if (index >= 2 && index <= 5) shown = {ui->pageStd, true, true, false, true};
  else if (index == 7 || index == 9) shown = {ui->pageStd, true, true, true, false};
  else if (index == 8) shown = {ui->pageVide, true, true, false, false};
  else if (index == kRequestIndex) shown = {ui->pageSQL, false, false, false, false};
  else if (index == kDataIndex) shown = {ui->pageData, true, true, false, false};
  else if (index == kProcessingIndex) shown = {ui->pageProc, true, true, false, false};
  ui->stackedWidget->setCurrentWidget(shown.page);
  ui->maskWidget->setVisible(shown.mask);
  ui->negCheckBox->setVisible(shown.negation);
  for (QWidget* colour : {static_cast<QWidget*>(ui->colorLabel), static_cast<QWidget*>(ui->colorToolButton),
                          static_cast<QWidget*>(ui->delColorToolButton)})
    colour->setVisible(shown.colour);
  ui->addedVarCheckBox->setVisible(shown.addedVariables);
}

void CFilterDlg::on_addPushButton_clicked() { addClassItem(QString()); }

// Deleting an item also takes it out of its list, and with no current item this deletes null,
// which does nothing.
void CFilterDlg::on_delPushButton_clicked() { delete ui->classListWidget->currentItem(); }

void CFilterDlg::on_colorToolButton_clicked() { chooseWidgetColor(this, ui->colorLabel); }

void CFilterDlg::on_delColorToolButton_clicked() { setWidgetColor(-1, ui->colorLabel); }

void CFilterDlg::addClassItem(const QString& name) { appendChoiceItem(ui->classListWidget, name, typeNameChoices); }
