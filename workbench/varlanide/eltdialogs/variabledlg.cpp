// variabledlg.cpp: the dialog of a variable declaration.
#include "varlanide/eltdialogs/variabledlg.h"

#include "ui_variabledlg.h"

#include <QEvent>
#include <algorithm>

#include "kb/vrlkb.h"
#include "varlanide/eltdialogs/eltdialogutils.h"

namespace {

// Edits one variable record through a form whose fields depend on each other. setElt() loads the
// record, the slots of the kind and domain boxes enable and preset the dependent fields, and
// accept() checks the form before writing it back. The enumerators are both combo box rows and the
// values stored in the record, so the order of the entries in the form must match them. The kind
// slot overwrites other fields, so it has to run before the record's own values are loaded.
enum { kConstant = 0, kAttribute = 1, kFailure = 2, kEffect = 3 };
enum { kBoolean = 1, kEnumerated = 4 };

/// The state of a three-state box for -1, 0 and 1.
Qt::CheckState checkState(int value) {
  return value < 0 ? Qt::PartiallyChecked : value > 0 ? Qt::Checked : Qt::Unchecked;
}

/// -1, 0 or 1 for the state of a three-state box.
int checkValue(Qt::CheckState state) {
  // Reverses checkState() for -1, 0 and 1; another value comes back normalised, as 5 gives Checked
  // and then 1.
  return state == Qt::PartiallyChecked ? -1 : state == Qt::Checked ? 1 : 0;
}

}  // namespace

CVariableDlg::CVariableDlg(CVrlKB* kb, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::VariableDlg>()), kb_(kb) {
  ui_->setupUi(this);
  setNameValidator(ui_->nameLineEdit, this);
  setToolButtonIcons(this);
  ui_->enumListWidget->setEnabled(false);
  ui_->addEnumToolButton->setEnabled(false);
  ui_->delEnumToolButton->setEnabled(false);
  ui_->defaultTextEdit->setEnabled(ui_->reinitCheckBox->checkState() != Qt::PartiallyChecked);
}

CVariableDlg::~CVariableDlg() = default;

// Failures and effects are held to the boolean domain with a fixed box state, an effect also to
// the value VRAI; only an attribute may change the box and only a constant its design role.
void CVariableDlg::on_typeComboBox_currentIndexChanged(int kind) {
  if (kind == kFailure || kind == kEffect) {
    ui_->domainComboBox->setCurrentIndex(kBoolean);
    ui_->domainComboBox->setEnabled(false);
    ui_->reinitCheckBox->setEnabled(false);
    if (kind == kFailure) {
      ui_->reinitCheckBox->setCheckState(Qt::PartiallyChecked);
    } else {
      ui_->defaultTextEdit->setPlainText(vrlWord(VW_VRAI));
      ui_->reinitCheckBox->setCheckState(Qt::Checked);
    }
  } else {
    ui_->domainComboBox->setEnabled(true);
    ui_->reinitCheckBox->setEnabled(kind == kAttribute);
    ui_->designCheckBox->setCheckState(Qt::PartiallyChecked);
  }
  ui_->designCheckBox->setEnabled(kind == kConstant);
  // Stays last: changing the box above can run on_reinitCheckBox_stateChanged(), which closes the
  // value field for a partially checked box. A failure has that state and still needs the field
  // open.
  ui_->defaultTextEdit->setEnabled(kind != kEffect);
}

void CVariableDlg::on_domainComboBox_currentIndexChanged(int domain) {
  // Values already typed stay in the list when another domain is chosen, so coming back to the
  // enumerated one finds them again; accept() reads them for that domain only.
  const bool enumerated = domain == kEnumerated;
  ui_->enumListWidget->setEnabled(enumerated);
  ui_->addEnumToolButton->setEnabled(enumerated);
  ui_->delEnumToolButton->setEnabled(enumerated);
}

void CVariableDlg::on_addEnumToolButton_clicked() {
  // Building the item with the list as parent appends it and gives the list its ownership. The
  // flags are set because a list item is not editable by default.
  auto* item = new QListWidgetItem(tr("valeur"), ui_->enumListWidget);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

void CVariableDlg::on_delEnumToolButton_clicked() { deleteCurrentItem(ui_->enumListWidget); }

void CVariableDlg::on_reinitCheckBox_stateChanged() {
  ui_->defaultTextEdit->setEnabled(ui_->reinitCheckBox->checkState() != Qt::PartiallyChecked);
}

void CVariableDlg::setElt(CVariableDecl* record) {
  record_ = record;
  if (!record) return;
  ui_->nameLineEdit->setText(record->name);
  ui_->descPlainTextEdit->setPlainText(record->label);
  // The kind and domain states follow the record, whatever the previous run left.
  const int kind = std::clamp(record->varKind, 0, 3);
  ui_->typeComboBox->setCurrentIndex(kind);
  // Called by hand because setCurrentIndex emits nothing when the row does not change, as with two
  // attributes edited in a row. A second run after a real change gives the same result.
  on_typeComboBox_currentIndexChanged(kind);
  // Follows the kind slot, which may have moved the domain to boolean. The clamp keeps an
  // out-of-range value on an existing row.
  ui_->domainComboBox->setCurrentIndex(std::clamp(record->domain, 0, 4));
  on_domainComboBox_currentIndexChanged(ui_->domainComboBox->currentIndex());
  ui_->enumListWidget->clear();
  // Editions run from -1 to 3 and rows from 0 to 4: -1 shows row 0 and 3 shows row 4. accept()
  // takes the 1 off again.
  ui_->editionComboBox->setCurrentIndex(std::clamp(record->edition, -1, 3) + 1);
  if (record->domain == kEnumerated) {
    for (const QString& value : record->list) {
      auto* item = new QListWidgetItem(value, ui_->enumListWidget);
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    }
  }
  // Only an attribute takes its box from the record; a failure or an effect keeps the state its
  // kind has just preset.
  if (kind == kAttribute) ui_->reinitCheckBox->setCheckState(checkState(record->valueKind));
  if (kind == kConstant) {
    ui_->reinitCheckBox->setCheckState(Qt::Unchecked);  // a constant's value is a default one
    ui_->designCheckBox->setCheckState(checkState(record->design));
  }
  applyKbEditorSettings(ui_->defaultTextEdit, kb_);
  // Replaces the VRAI which the kind slot writes for an effect, so the field shows the record's
  // text even when that is empty.
  ui_->defaultTextEdit->setPlainText(record->text);
  ui_->nameLineEdit->setFocus();
}

// Every check comes before the first write, so a refused form leaves the record untouched.
void CVariableDlg::accept() {
  if (!acceptable(this, record_, ui_->nameLineEdit)) return;
  // A combo box without a selection gives -1, which is brought to 0.
  const int domain = std::clamp(ui_->domainComboBox->currentIndex(), 0, 4);
  QStringList values;
  if (domain == kEnumerated) {
    for (int row = 0; row < ui_->enumListWidget->count(); ++row) {
      values << ui_->enumListWidget->item(row)->text();
      if (values.back().contains(u'\'')) {
        showErrorMessage(this, tr("Les valeurs énumérées ne doivent pas contenir de caractère '"));
        return;
      }
    }
    if (values.isEmpty()) {
      showErrorMessage(this, tr("Pour un domaine énuméré, il faut définir au moins une valeur"));
      return;
    }
  }
  record_->name = ui_->nameLineEdit->text();
  record_->label = ui_->descPlainTextEdit->toPlainText();
  record_->varKind = ui_->typeComboBox->currentIndex();
  record_->domain = domain;
  record_->edition = ui_->editionComboBox->currentIndex() - 1;
  // For another domain the record keeps the list it had.
  if (domain == kEnumerated) record_->list = values;
  record_->text = ui_->defaultTextEdit->toPlainText();
  // An attribute's value clause follows its box; a constant's or failure's value, shown in
  // the open value field, is a default value whenever one is given.
  if (record_->varKind == kConstant || record_->varKind == kFailure)
    record_->valueKind = record_->text.trimmed().isEmpty() ? -1 : 0;
  else
    record_->valueKind = checkValue(ui_->reinitCheckBox->checkState());
  record_->design = checkValue(ui_->designCheckBox->checkState());
  QDialog::accept();
}

void CVariableDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // The three choices are noted before the form's texts are set again and put back after, so a
    // language change does not lose what the user selected.
    const int kind = ui_->typeComboBox->currentIndex();
    const int domain = ui_->domainComboBox->currentIndex();
    const int edition = ui_->editionComboBox->currentIndex();
    ui_->retranslateUi(this);
    ui_->typeComboBox->setCurrentIndex(kind);
    ui_->domainComboBox->setCurrentIndex(domain);
    ui_->editionComboBox->setCurrentIndex(edition);
  }
  QDialog::changeEvent(event);
}
