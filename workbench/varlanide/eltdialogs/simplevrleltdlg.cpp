// simplevrleltdlg.cpp: the dialog of a step, group, type or system of equations declaration.
#include "varlanide/eltdialogs/simplevrleltdlg.h"

#include "ui_simplevrleltdlg.h"

#include <QEvent>

#include "kb/vrlkb.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/eltdialogs/eltdialogutils.h"

namespace {

/// Record kinds.
enum { kStep = 0, kGroup = 1, kType = 2, kSystem = 3 };

}  // namespace

// setupUi comes first: it creates the widgets the next lines work on and connects the
// on_..._clicked slots by object name, so a slot and its button must be renamed together. The list
// view does not own its delegate, hence the dialog as parent.
CSimpleVrlEltDlg::CSimpleVrlEltDlg(CVrlKB* kb, QWidget* parent)
    : QDialog(parent), kb_(kb), ui_(std::make_unique<Ui::simpleVrlEltDlg>()) {
  ui_->setupUi(this);
  setToolButtonIcons(this);
  ui_->parentsListWidget->setItemDelegate(new CItemDelegate(this));
}

// Defined here and not in the header, where the form class is only declared: unique_ptr needs the
// full type to delete it.
CSimpleVrlEltDlg::~CSimpleVrlEltDlg() = default;

void CSimpleVrlEltDlg::setKindTitle() {
  if (!record_) return;
  switch (record_->kind) {
    case kStep:
      setWindowTitle(tr("Editeur d'étape"));
      break;
    case kGroup:
      setWindowTitle(tr("Editeur de groupe"));
      break;
    case kType:
      setWindowTitle(tr("Editeur de type"));
      break;
    case kSystem:
      setWindowTitle(tr("Editeur de système d'équation"));
      break;
    default:
      break;
  }
}

// Fills only the fields of the record's kind. The page of another kind may keep what an earlier
// record left there, which stays harmless because accept() reads back by kind too.
void CSimpleVrlEltDlg::setElt(CSimpleEltDecl* record) {
  record_ = record;
  parentChoices_.clear();
  if (!record) return;
  ui_->nameLineEdit->setText(record->name);
  ui_->descPlainTextEdit->setPlainText(record->label);
  // A type has no label to edit; accept() leaves its label as it was.
  ui_->descPlainTextEdit->setVisible(record->kind != kType);
  ui_->descLabel->setVisible(record->kind != kType);
  setKindTitle();
  switch (record->kind) {
    case kType: {
      ui_->parentsListWidget->clear();
      std::vector<std::string> names;
      // Without a knowledge base the names stay empty and the list still shows the record's own
      // parents.
      if (kb_)
        for (const CVrlClass* type : kb_->declaredClasses()) names.push_back(type->name);
      parentChoices_ = choiceList(names);
      for (const QString& parent : record->list) addChoiceItem(ui_->parentsListWidget, parent, parentChoices_);
      ui_->stackedWidget->setCurrentWidget(ui_->parentsPage);
      ui_->stackedWidget->show();
      break;
    }
    case kStep:
      applyKbEditorSettings(ui_->conditionTextEdit, kb_);
      ui_->conditionTextEdit->setPlainText(record->text);
      ui_->stackedWidget->setCurrentWidget(ui_->conditionPage);
      ui_->stackedWidget->show();
      break;
    default:
      // A group or a system of equations has neither parents nor condition. The other cases call
      // show() because an earlier record may have hidden the pages.
      ui_->stackedWidget->hide();
      break;
  }
  ui_->nameLineEdit->setFocus();
}

void CSimpleVrlEltDlg::on_addToolButton_clicked() {
  addNewChoiceItem(ui_->parentsListWidget, QStringLiteral("VARLAN"), parentChoices_);
}

void CSimpleVrlEltDlg::on_delToolButton_clicked() { deleteCurrentItem(ui_->parentsListWidget); }

void CSimpleVrlEltDlg::on_upToolButton_clicked() {
  QListWidget* list = ui_->parentsListWidget;
  const int row = list->currentRow();
  // Covers both the first row and -1, the row when nothing is selected.
  if (row <= 0) return;
  list->insertItem(row - 1, list->takeItem(row));
  list->setCurrentRow(row - 1);
}

void CSimpleVrlEltDlg::on_downToolButton_clicked() {
  QListWidget* list = ui_->parentsListWidget;
  const int row = list->currentRow();
  if (row < 0 || row >= list->count() - 1) return;
  // takeItem moves the later rows up by one before the insertion: with A, B, C and row 0, the list
  // becomes B, C, and inserting at 1 gives B, A, C.
  list->insertItem(row + 1, list->takeItem(row));
  list->setCurrentRow(row + 1);
}

void CSimpleVrlEltDlg::accept() {
  // Must stay ahead of the writes below, which use record_ without testing it.
  if (!acceptable(this, record_, ui_->nameLineEdit)) return;
  record_->name = ui_->nameLineEdit->text();
  if (record_->kind != kType) record_->label = ui_->descPlainTextEdit->toPlainText();
  if (record_->kind == kType) record_->list = itemTexts(ui_->parentsListWidget);
  if (record_->kind == kStep) record_->text = ui_->conditionTextEdit->toPlainText();
  QDialog::accept();
}

void CSimpleVrlEltDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    ui_->retranslateUi(this);
    // retranslateUi puts the form's own title back, so the title of the kind is set again after
    // it.
    setKindTitle();
  }
  QDialog::changeEvent(event);
}
