// cstprecdlg.cpp: the precompilation constant dialog.
#include "varlanide/descdialogs/cstprecdlg.h"

#include "kb/cstprec.h"
#include "ui_cstprecdlg.h"
#include "varlanide/descdialogs/descdialogutils.h"

CCstPrecDlg::CCstPrecDlg(QWidget* parent) : CDescDialog(parent), ui(std::make_unique<Ui::CstPrecDlg>()) {
  setupForm(*ui);
  // Icons are matched on the buttons' object names, so this has to follow `setupForm`, which
  // creates the buttons.
  setStandardIcons(this, listButtonIcons());
}

CCstPrecDlg::~CCstPrecDlg() = default;

QString CCstPrecDlg::titleText() const {
  return constant ? tr("Constante de précompilation %1").arg(fromLatin1(constant->name)) : QString();
}

// The constant is kept by pointer until `reject` or the next call, so it must outlive the run.
// Null empties the form, but the title stays, because `titleText` then gives a null text.
void CCstPrecDlg::setElt(CCstPrec* shown) {
  constant = shown;
  setTitle();
  ui->descPlainTextEdit->setPlainText(constant ? fromLatin1(constant->description) : QString());
  ui->intValCheckBox->setChecked(constant && constant->isInteger);
  ui->mandatoryCheckBox->setChecked(constant && constant->forced);
  ui->valuesListWidget->clear();
  if (!constant) return;
  for (const std::string& value : constant->values) {
    auto* item = new QListWidgetItem(fromLatin1(value), ui->valuesListWidget);
    // List items are not editable by default; without this flag a value could not be changed in
    // place.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
}

void CCstPrecDlg::accept() {
  // With no constant there is nothing to write to, and the dialog stays open.
  if (!constant) return;
  constant->description = toLatin1(ui->descPlainTextEdit->toPlainText());
  constant->isInteger = ui->intValCheckBox->isChecked();
  constant->forced = ui->mandatoryCheckBox->isChecked();
  // The values are replaced as a whole, which carries over additions, deletions and the order of
  // the rows.
  constant->values.clear();
  for (int row = 0; row < ui->valuesListWidget->count(); ++row)
    constant->values.push_back(toLatin1(ui->valuesListWidget->item(row)->text()));
  QDialog::accept();
}

void CCstPrecDlg::reject() {
  constant = nullptr;
  QDialog::reject();
}

void CCstPrecDlg::on_newToolButton_clicked() {
  auto* item = new QListWidgetItem(tr("Nouvelle"), ui->valuesListWidget);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  ui->valuesListWidget->setCurrentItem(item);
}

// Deleting the item also takes its row out of the list; with no current item this deletes null and
// does nothing.
void CCstPrecDlg::on_delToolButton_clicked() { delete ui->valuesListWidget->currentItem(); }

void CCstPrecDlg::on_upToolButton_clicked() { moveCurrentRow(ui->valuesListWidget, -1); }

void CCstPrecDlg::on_downToolButton_clicked() { moveCurrentRow(ui->valuesListWidget, 1); }
