// pendingcommands.cpp: commands of the description panels and dialogs that this version
// does not offer yet; each says so instead of doing nothing.
#include "varlanide/mainwindow.h"

#include "varlanide/prompts.h"

void CMainWindow::commandNotAvailable() {
  showMessage(this, EPromptKind::Information, tr("Information"),
              tr("Cette commande n'est pas encore disponible dans cette version."));
}

void CMainWindow::on_newVisuToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delVisuToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newFamilyToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delFamilyToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newFilterToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delFilterToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editFilterToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newLayerToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delLayerToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_upLayerToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_downLayerToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editLayerToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newModelToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delModelToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editModelToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newCstPrecToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delCstPrecToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editCstPrecToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newNrgToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delNrgToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editNrgToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_newAlgoToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_delAlgoToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_upAlgoToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_downAlgoToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editAlgoToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editClassToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editPalClassToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editQZMToolButton_clicked() { commandNotAvailable(); }
