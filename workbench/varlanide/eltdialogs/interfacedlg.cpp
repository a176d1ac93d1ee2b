// interfacedlg.cpp: the dialog of an interface declaration.
#include "varlanide/eltdialogs/interfacedlg.h"

#include "ui_interfacedlg.h"

#include <QEvent>
#include <algorithm>

#include "kb/vrlkb.h"
#include "varlanide/eltdialogs/eltdialogutils.h"

namespace {

/// The upper limit the form gives the cardinality boxes.
constexpr int kCardinalLimit = 99;

/// The state of a three-state box for -1, 0 and 1.
Qt::CheckState checkState(int value) {
  // The sign alone counts: a stored 5 shows as checked, and accept then writes it back as 1.
  return value < 0 ? Qt::PartiallyChecked : value > 0 ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

CInterfaceDlg::CInterfaceDlg(CVrlKB* kb, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::InterfaceDlg>()), kb_(kb) {
  ui_->setupUi(this);
  setNameValidator(ui_->nameLineEdit, this);
}

CInterfaceDlg::~CInterfaceDlg() = default;

void CInterfaceDlg::setElt(CInterfaceDecl* record) {
  record_ = record;
  if (!record) return;
  ui_->nameLineEdit->setText(record->name);
  ui_->descPlainTextEdit->setPlainText(record->label);
  ui_->kindComboBox->clear();
  if (kb_)
    for (const auto& entry : kb_->classes) ui_->kindComboBox->addItem(fromLatin1(entry.first));
  // Set after the items, since filling an empty combo box selects its first entry. A kind that is
  // not among the classes is still shown this way.
  ui_->kindComboBox->setEditText(record->kind);
  ui_->refCheckBox->setCheckState(checkState(record->reference));
  // A bound written above the form's limit is shown as written, not cut to the limit.
  const int limit = std::max({kCardinalLimit, record->cardMin, record->cardMax});
  // The limits come before the values because a spin box cuts a value to its maximum: a cardMax of
  // 150 needs a limit of 150, or it would show as 99.
  ui_->minSpinBox->setMaximum(limit);
  ui_->maxSpinBox->setMaximum(limit);
  ui_->minSpinBox->setValue(record->cardMin);
  ui_->maxSpinBox->setValue(record->cardMax);
  // setValue signals only a change, so this direct call sets the state of the upper box even when
  // the lower one already held the value.
  on_minSpinBox_valueChanged(ui_->minSpinBox->value());
  // Editions -1 to 3 sit at indexes 0 to 4, and accept subtracts the 1 again. A stored 7 is
  // clamped to 3 and shows at index 4.
  ui_->editionComboBox->setCurrentIndex(std::clamp(record->edition, -1, 3) + 1);
  ui_->nameLineEdit->setFocus();
}

void CInterfaceDlg::on_minSpinBox_valueChanged(int value) { ui_->maxSpinBox->setEnabled(value >= 0); }

void CInterfaceDlg::accept() {
  if (!acceptable(this, record_, ui_->nameLineEdit)) return;
  const int min = ui_->minSpinBox->value();
  const int max = ui_->maxSpinBox->value();
  // A negative bound is left out of the comparison: 3 and 2 are refused, -1 and 2 pass. The test
  // precedes the first write, so a refusal leaves the record unchanged.
  if (min >= 0 && max >= 0 && min > max) {
    showErrorMessage(this, tr("La cardinalité est incohérente"));
    return;
  }
  record_->name = ui_->nameLineEdit->text();
  record_->label = ui_->descPlainTextEdit->toPlainText();
  record_->kind = ui_->kindComboBox->currentText();
  const Qt::CheckState reference = ui_->refCheckBox->checkState();
  record_->reference = reference == Qt::Unchecked ? 0 : reference == Qt::PartiallyChecked ? -1 : 1;
  record_->cardMin = min;
  record_->cardMax = max;
  record_->edition = ui_->editionComboBox->currentIndex() - 1;
  QDialog::accept();
}

void CInterfaceDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // accept derives the edition from this index, so a shift during retranslation would change the
    // stored value.
    const int edition = ui_->editionComboBox->currentIndex();
    ui_->retranslateUi(this);
    ui_->editionComboBox->setCurrentIndex(edition);
  }
  QDialog::changeEvent(event);
}
