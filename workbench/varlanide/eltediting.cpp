// eltediting.cpp: editing declarations of the Varlan text through their dialogs, and the
// class panels' way to the declarations and their display modes.
#include "varlanide/mainwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/eltdialogs/eltdispatcher.h"
#include "utils/prompts.h"

void CMainWindow::modifyVrlElt(const QString& text, int kind) {
  if (!editDeclaration(text, kind))
    showMessage(this, EPromptKind::Critical, QStringLiteral("Erreur"),
                QStringLiteral("Pas d'IHM de modification pour cet élément"));
  CLogManager::instance()->clear();
}

bool CMainWindow::editDeclaration(const QString& text, int kind) {
  if (!eltDispatcher) eltDispatcher = std::make_unique<CEltDispatcher>(kb, this);
  QString written;
  int writtenKind = kind;
  const CEltDispatcher::Result result = eltDispatcher->edit(text, kind, &written, &writtenKind);
  if (result == CEltDispatcher::Accepted) kbTextEditor->replaceElementText(written, writtenKind);
  return result != CEltDispatcher::NoDialog;
}

void CMainWindow::goToLine(CPlainTextEdit* editor, int line) {
  if (QMdiSubWindow* window = subWindowOf(editor)) ui->mdiArea->setActiveSubWindow(window);
  editor->goToLine(line);
}

CClassTreeWidget* CMainWindow::focusedClassPanel() const {
  return ui->paletteListWidget->hasFocus() ? ui->paletteListWidget : ui->classesTreeView;
}

void CMainWindow::on_classesTreeView_doubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  QTreeWidgetItem* item = panel->currentItem();
  if (!item) return;
  const int line = panel->itemNumber(panel->indexFromItem(item));
  if (line > 0) goToLine(kbTextEditor, line);
}

void CMainWindow::on_paletteListWidget_itemDoubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  const CVrlClass* cls = panel->classOfItem(panel->currentItem());
  if (cls && cls->line > 0) goToLine(xmlEditor, cls->line);
}

void CMainWindow::on_shapeComboBox_activated() {
  const int mode = ui->shapeComboBox->currentIndex();
  ui->classesTreeView->setMode(mode);
  ui->classesTreeView->refresh();
  configuration().treeShape = mode;
}

void CMainWindow::on_allXmlCheckBox_clicked() {
  const bool all = ui->allXmlCheckBox->isChecked();
  ui->paletteListWidget->setMode(all ? 4 : 5);
  ui->paletteListWidget->refresh();
  configuration().allXml = all;
}
