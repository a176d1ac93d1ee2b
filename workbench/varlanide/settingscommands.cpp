// settingscommands.cpp: the Options command, which applies the settings chosen to the open
// editors and panels, and the Translate command, which writes a translated copy of the
// knowledge base.
#include "varlanide/mainwindow.h"

#include "kb/vrlkb.h"
#include "translatelib/translatedlg.h"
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
  setupXmlHighlighter(xmlTagTable().english);
  const CConfiguration& config = configuration();
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::DockOptions(config.dockOptions << 1));
  ui->actionTabs->setChecked(config.tabbedDocuments);
}

void CMainWindow::on_actionTranslate_triggered() {
  if (!checkKBOpen()) return;
  if (runVerification(false) == 0 &&
      showMessage(this, EPromptKind::Question, tr("Traduction"),
                  tr("La BdC comporte des erreurs.\nLa traduction risque d'être incomplète.\nSouhaitez-vous continuer ?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  auto* dialog = cachedDialog<CTranslateDlg>(DLG_TRANSLATE, [this] { return new CTranslateDlg(this); });
  dialog->execOnKB(kbTextEditor->toPlainText(), kb);
}
