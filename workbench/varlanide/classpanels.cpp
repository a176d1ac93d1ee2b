// classpanels.cpp: the class panels' commands.
#include "varlanide/classpanels.h"

#include <QToolButton>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/descdialogs/vrlclassdlg.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mainwindow.h"
#include "varlanide/panelscontroller.h"

CClassPanels::CClassPanels(CMainWindow& window, CKBDocument& document, CPanelsController& panels)
    : window(window), document(document), panels(panels) {
  Ui::MainWindow* ui = window.form();
  const std::pair<QToolButton*, void (CClassPanels::*)()> buttons[] = {
      {ui->upClassToolButton, &CClassPanels::on_upClassToolButton_clicked},
      {ui->downClassToolButton, &CClassPanels::on_downClassToolButton_clicked},
      {ui->sortUpToolButton, &CClassPanels::on_sortUpToolButton_clicked},
      {ui->sortDownToolButton, &CClassPanels::on_sortDownToolButton_clicked},
      {ui->redToolButton, &CClassPanels::on_redToolButton_clicked},
      {ui->expToolButton, &CClassPanels::on_expToolButton_clicked},
      {ui->editClassToolButton, &CClassPanels::on_editClassToolButton_clicked},
      {ui->editPalClassToolButton, &CClassPanels::on_editPalClassToolButton_clicked}};
  for (const auto& [button, slot] : buttons) connect(button, &QToolButton::clicked, this, slot);
  connect(ui->shapeComboBox, &QComboBox::activated, this, &CClassPanels::on_shapeComboBox_activated);
  connect(ui->allXmlCheckBox, &QCheckBox::clicked, this, &CClassPanels::on_allXmlCheckBox_clicked);
  connect(ui->classesTreeView, &QTreeWidget::doubleClicked, this, &CClassPanels::on_classesTreeView_doubleClicked);
  connect(ui->paletteListWidget, &QTreeWidget::itemDoubleClicked, this,
          &CClassPanels::on_paletteListWidget_itemDoubleClicked);
}

void CClassPanels::on_upClassToolButton_clicked() {
  if (moveSelectedItemsUp(window.form()->paletteListWidget)) panels.xmlKbModified();
}

void CClassPanels::on_downClassToolButton_clicked() {
  if (moveSelectedItemsDown(window.form()->paletteListWidget)) panels.xmlKbModified();
}

void CClassPanels::on_sortUpToolButton_clicked() { window.form()->classesTreeView->sortItems(0, Qt::AscendingOrder); }

void CClassPanels::on_sortDownToolButton_clicked() {
  window.form()->classesTreeView->sortItems(0, Qt::DescendingOrder);
}

void CClassPanels::on_redToolButton_clicked() { window.form()->classesTreeView->collapseAll(); }

void CClassPanels::on_expToolButton_clicked() { window.form()->classesTreeView->expandAll(); }

void CClassPanels::on_shapeComboBox_activated() {
  Ui::MainWindow* ui = window.form();
  const int mode = ui->shapeComboBox->currentIndex();
  ui->classesTreeView->setMode(mode);
  ui->classesTreeView->refresh();
  configuration().treeShape = mode;
}

void CClassPanels::on_allXmlCheckBox_clicked() {
  Ui::MainWindow* ui = window.form();
  const bool all = ui->allXmlCheckBox->isChecked();
  ui->paletteListWidget->setMode(all ? 4 : 5);
  ui->paletteListWidget->refresh();
  configuration().allXml = all;
}

CClassTreeWidget* CClassPanels::focusedClassPanel() const {
  Ui::MainWindow* ui = window.form();
  return ui->paletteListWidget->hasFocus() ? ui->paletteListWidget : ui->classesTreeView;
}

void CClassPanels::on_classesTreeView_doubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  QTreeWidgetItem* item = panel->currentItem();
  if (!item) return;
  const int line = panel->itemNumber(panel->indexFromItem(item));
  if (line > 0) window.goToLine(document.textEditor(), line);
}

void CClassPanels::on_paletteListWidget_itemDoubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  const CVrlClass* cls = panel->classOfItem(panel->currentItem());
  if (cls && cls->line > 0) window.goToLine(document.xmlEditor(), cls->line);
}

void CClassPanels::editType(CVrlClass* cls) {
  if (!cls) return;
  auto* dialog = window.cachedDialog<CVrlClassDlg>(CMainWindow::DLG_CLASS, [this] { return new CVrlClassDlg(&window); });
  dialog->setElt(cls);
  if (dialog->exec() != QDialog::Accepted) return;
  window.form()->classesTreeView->refresh();
  document.knowledgeBase()->updateXmlClassOrder(cls);
  window.form()->paletteListWidget->refresh();
  panels.xmlKbModified();
}

void CClassPanels::on_editClassToolButton_clicked() {
  editType(window.form()->classesTreeView->classOfItem(window.form()->classesTreeView->currentItem()));
}

void CClassPanels::on_editPalClassToolButton_clicked() {
  editType(window.form()->paletteListWidget->classOfItem(window.form()->paletteListWidget->currentItem()));
}
