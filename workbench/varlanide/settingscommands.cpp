// settingscommands.cpp: the Options command, which applies the settings chosen to the open
// editors and panels.
#include "varlanide/mainwindow.h"

#include "varlanide/kbdocument.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/eltdialogs/optionsdlg.h"
#include "utils/prompts.h"

void CMainWindow::on_actionOptions_triggered() {
  // An empty language is a setting too (English): keep it apart from "no language".
  QString language = interfaceLanguage();
  if (language.isNull()) language = QStringLiteral("");
  COptionsDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) {
    setInterfaceLanguage(language, this);
    return;
  }
  applyEditorSettings(this, {}, -1);
  applyXmlEditorSettings();
  kbDocument->xml().setupHighlighter(xmlTagTable().english);
  const CConfiguration& config = configuration();
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::DockOptions(config.dockOptions << 1));
  ui->actionTabs->setChecked(config.tabbedDocuments);
  saveConfiguration();
}
