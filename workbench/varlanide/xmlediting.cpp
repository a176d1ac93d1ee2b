// xmlediting.cpp: editing the XML description by hand, validated against its schema
// before it is read into the knowledge base.
#include "varlanide/mainwindow.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QTextDocument>
#include <sstream>
#include <string>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/xmlparser.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "utils/prompts.h"
#include "varlanide/schemavalidator.h"

namespace {

/// The edited document as the Latin-1 bytes the reader takes; a character Latin-1 cannot hold
/// is given as a character reference, which the reader turns back into it.
std::string latin1Document(const QString& text) {
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  for (const char32_t c : text.toUcs4()) {
    if (c <= 0xFF)
      bytes += char(c);
    else
      bytes += "&#" + std::to_string(unsigned(c)) + ';';
  }
  return bytes;
}

}  // namespace

void CMainWindow::on_actionEditXML_triggered() {
  if (xmlEditor->isReadOnly()) {
    if (xmlModified) synchronize(true);
    if (QMdiSubWindow* window = subWindowOf(xmlEditor)) ui->mdiArea->setActiveSubWindow(window);
    setXmlEditing(true);
    return;
  }
  if (hasUntakenXmlEdits()) {
    const QMessageBox::StandardButton answer =
        showMessage(this, EPromptKind::Question, tr("Quitter l'édition XML"),
                    tr("Le fichier XML a été modifié.\nSouhaitez-vous enregistrer les modifications ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
      if (!applyXmlEdits()) {
        ui->actionEditXML->setChecked(true);
        return;
      }
      synchronize(false);
    } else if (answer == QMessageBox::No) {
      xmlModified = true;
      synchronize(true);
    } else {
      ui->actionEditXML->setChecked(true);
      return;
    }
  }
  setXmlEditing(false);
}

bool CMainWindow::hasUntakenXmlEdits() const { return !xmlEditor->isReadOnly() && xmlEditor->toPlainText() != xmlTextTaken; }

void CMainWindow::setXmlEditing(bool on) {
  xmlTextTaken = on ? xmlEditor->toPlainText() : QString();
  for (QDockWidget* dock : findChildren<QDockWidget*>())
    if (dock != ui->sortieDockWidget) dock->setEnabled(!on);
  kbTextEditor->setEnabled(!on);
  for (CFactsBaseEditor* editor : factBaseEditors) editor->setEnabled(!on);
  xmlEditor->setReadOnly(!on);
  xmlEditor->removeAction(on ? ui->actionEditXML : ui->actionSynchronize);
  xmlEditor->addAction(on ? ui->actionSynchronize : ui->actionEditXML);
  ui->actionEditXML->setChecked(on);
}

bool CMainWindow::applyXmlEdits() {
  CLogManager* log = CLogManager::instance();
  log->clear();
  const auto refuse = [&](const QString& text) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"), text);
    ui->outputPlainTextEdit->setPlainText(log->text());
    log->clear();
    return false;
  };
  CSchemaValidator validator;
  const bool english = xmlTagTable().english;
  if (!validator.load(programDirectory() + (english ? QStringLiteral("bdceng.xsd") : QStringLiteral("bdcfr.xsd"))))
    return refuse(tr("Il y a des erreurs dans le fichier de schéma.\nConsultez le panneau de sortie."));
  const QString xmlRefused = tr("Il y a des erreurs dans le fichier XML.\nConsultez le panneau de sortie.");
  const QString text = xmlEditor->toPlainText();
  if (!validator.validate(text.toUtf8(), QStringLiteral("BdC.bdc"))) return refuse(xmlRefused);

  CXMLParser parser;
  std::istringstream in(latin1Document(text));
  const bool parsed = parser.parse(in, QStringLiteral("BdC.bdc"));
  bool read = false;
  if (parsed && parser.root()) {
    forgetAllElements();
    kb->clearXmlData();
    read = kb->readXml(parser.root());
  }
  parser.reset();
  if (!parsed || !read) return refuse(xmlRefused);
  xmlTextTaken = text;
  setupXmlHighlighter(xmlTagTable().english);
  showMessage(this, EPromptKind::Information, tr("Information"),
              tr("Les modifications ont été prises en compte avec succès"));
  return true;
}
