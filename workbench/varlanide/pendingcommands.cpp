// pendingcommands.cpp: commands of the dialogs that this version does not offer yet; each
// says so instead of doing nothing.
#include "varlanide/mainwindow.h"

#include "varlanide/prompts.h"

void CMainWindow::commandNotAvailable() {
  showMessage(this, EPromptKind::Information, tr("Information"),
              tr("Cette commande n'est pas encore disponible dans cette version."));
}

void CMainWindow::on_editClassToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editPalClassToolButton_clicked() { commandNotAvailable(); }
void CMainWindow::on_editQZMToolButton_clicked() { commandNotAvailable(); }
