// interactiondlg.cpp: the dialog of an interaction rule declaration.
#include "varlanide/eltdialogs/interactiondlg.h"

#include "ui_interactiondlg.h"

#include <QEvent>

#include "kb/vrlkb.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/eltdialogs/eltdialogutils.h"

// Carries an interaction rule from its record to a form and back. setElt keeps the record pointer
// and fills the widgets, edits then live in the widgets alone, and accept copies them into the
// record in one go. The record therefore has to stay alive until the dialog closes or setElt is
// given another pointer. The group and stage choices are rebuilt on each setElt with a record, and
// the add slots read them later.
CInteractionDlg::CInteractionDlg(CVrlKB* kb, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::InteractionDlg>()), kb_(kb) {
  ui_->setupUi(this);
  auto* delegate = new CItemDelegate(this);
  ui_->groupsListWidget->setItemDelegate(delegate);
  ui_->stagesListWidget->setItemDelegate(delegate);
  setNameValidator(ui_->nameLineEdit, this);
  setToolButtonIcons(this);
}

CInteractionDlg::~CInteractionDlg() = default;

void CInteractionDlg::setElt(CInteractionDecl* record) {
  record_ = record;
  if (!record) return;
  // Built before the lists are filled, because addChoiceItem takes the choices for each row.
  // Without a knowledge base the name list is empty, which leaves the add buttons disabled.
  groupChoices_ = choiceList(kb_ ? kb_->groupNames : std::vector<std::string>());
  stageChoices_ = choiceList(kb_ ? kb_->stepNames : std::vector<std::string>());
  // Entry 0 is not a name of the knowledge base, so adding needs at least two entries.
  ui_->addGroupToolButton->setEnabled(groupChoices_.size() > 1);
  ui_->addStageToolButton->setEnabled(stageChoices_.size() > 1);
  ui_->groupsListWidget->clear();
  for (const QString& group : record->list) addChoiceItem(ui_->groupsListWidget, group, groupChoices_);
  ui_->stagesListWidget->clear();
  for (const QString& stage : record->stages) addChoiceItem(ui_->stagesListWidget, stage, stageChoices_);
  ui_->nameLineEdit->setText(record->name);
  ui_->descPlainTextEdit->setPlainText(record->label);
  applyKbEditorSettings(this, kb_);
  ui_->givenTextEdit->setPlainText(record->given);
  ui_->conditionTextEdit->setPlainText(record->text);
  ui_->thenTextEdit->setPlainText(record->thenText);
  ui_->elseTextEdit->setPlainText(record->elseText);
  ui_->nameLineEdit->setFocus();
}

void CInteractionDlg::on_addGroupToolButton_clicked() {
  // Index 1 is the first real group. The test keeps it in range even when no record has been shown
  // yet and the choices are still empty.
  if (groupChoices_.size() > 1)
    addNewChoiceItem(ui_->groupsListWidget, groupChoices_[1].toString(), groupChoices_);
}

void CInteractionDlg::on_delGroupToolButton_clicked() { deleteCurrentItem(ui_->groupsListWidget); }

void CInteractionDlg::on_addStageToolButton_clicked() {
  if (stageChoices_.size() > 1)
    addNewChoiceItem(ui_->stagesListWidget, stageChoices_[1].toString(), stageChoices_);
}

void CInteractionDlg::on_delStageToolButton_clicked() { deleteCurrentItem(ui_->stagesListWidget); }

void CInteractionDlg::accept() {
  if (!record_) {
    reject();
    return;
  }
  record_->name = ui_->nameLineEdit->text();
  record_->label = ui_->descPlainTextEdit->toPlainText();
  record_->list = itemTexts(ui_->groupsListWidget);
  record_->stages = itemTexts(ui_->stagesListWidget);
  record_->given = ui_->givenTextEdit->toPlainText();
  record_->text = ui_->conditionTextEdit->toPlainText();
  record_->thenText = ui_->thenTextEdit->toPlainText();
  record_->elseText = ui_->elseTextEdit->toPlainText();
  QDialog::accept();
}

void CInteractionDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) ui_->retranslateUi(this);
  QDialog::changeEvent(event);
}
