// xmlediting.cpp: editing the XML description by hand, validated against its schema
// before it is read into the knowledge base.
#include "varlanide/kbcontroller.h"

#include <QAction>
#include <QMdiArea>
#include <QPlainTextEdit>

#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/panelelements.h"
#include "varlanide/panelscontroller.h"

// Acts as a toggle on the document's editing flag rather than on the action's check mark. Leaving
// with untaken edits needs an answer first, and Cancel or a refused description keeps the editing
// mode on.
void CKBController::on_actionEditXML_triggered() {
  CKBXmlDocument& xml = document.xml();
  if (!xml.isEditing()) {
    // A base without a description file gets the one a save would write, made from its text.
    if (window.xmlEditor()->document()->isEmpty()) document.setXmlModified(true);
    // Pending panel or text changes must be applied now, because setXmlEditing(true) disables
    // those editors.
    if (document.isXmlModified() || document.isTextModified()) panels.apply();
    if (QMdiSubWindow* subWindow = window.subWindowOf(window.xmlEditor())) window.documentArea()->setActiveSubWindow(subWindow);
    setXmlEditing(true);
    return;
  }
  if (xml.hasUntakenEdits()) {
    const QMessageBox::StandardButton answer =
        showMessage(window.windowWidget(), EPromptKind::Question, tr("Quitter l'édition XML"),
                    tr("Le fichier XML a été modifié.\nSouhaitez-vous enregistrer les modifications ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
      if (!applyXmlEdits()) {
        // The click has already flipped the check mark, so it is put back to match the mode that
        // stays on. setChecked does not emit triggered, so this slot is not re-entered.
        window.editXmlAction()->setChecked(true);
        return;
      }
      panels.refresh();
    } else if (answer == QMessageBox::No) {
      // Same flag as for an empty description above: it is set before apply so that the hand edits
      // give way to what the panels hold.
      document.setXmlModified(true);
      panels.apply();
    } else {
      window.editXmlAction()->setChecked(true);
      return;
    }
  }
  setXmlEditing(false);
}

void CKBController::on_actionSynchronize_triggered() {
  // setXmlEditing disables the text editor while the XML is edited, so its enabled state tells
  // which side is the source.
  if (window.kbTextEditor()->isEnabled())
    panels.apply();
  else if (applyXmlEdits())
    panels.refresh();
}

// Keeps the two sides exclusive: the XML editor is writable exactly when the panels, text and fact
// base editors are disabled.
void CKBController::setXmlEditing(bool on) {
  CPlainTextEdit* xmlEditor = window.xmlEditor();
  document.xml().setEditing(on);
  xmlEditor->setReadOnly(!on);
  window.setPanelsEnabled(!on);
  window.kbTextEditor()->setEnabled(!on);
  for (CFactsBaseEditor* editor : factBases.editors()) editor->setEnabled(!on);
  xmlEditor->removeAction(on ? window.editXmlAction() : window.synchronizeAction());
  xmlEditor->addAction(on ? window.synchronizeAction() : window.editXmlAction());
  window.editXmlAction()->setChecked(on);
}

// Returns true only when the edits were taken; callers refresh the panels only then.
bool CKBController::applyXmlEdits() {
  CLogManager* log = CLogManager::instance();
  log->clear();
  // The log was emptied at the start, so the output panel shows this attempt alone; it must be
  // copied before being cleared again.
  const auto refuse = [&](const QString& text) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"), text);
    window.outputPanel()->setPlainText(log->text());
    log->clear();
    return false;
  };
  const bool english = xmlTagTable().english;
  const QString schema = programDirectory() + (english ? QStringLiteral("bdceng.xsd") : QStringLiteral("bdcfr.xsd"));
  switch (document.xml().take(schema, [this] { panels.elements().forgetAll(); })) {
    case CKBXmlDocument::SchemaUnreadable:
      return refuse(tr("Il y a des erreurs dans le fichier de schéma.\nConsultez le panneau de sortie."));
    case CKBXmlDocument::Refused:
      return refuse(tr("Il y a des erreurs dans le fichier XML.\nConsultez le panneau de sortie."));
    case CKBXmlDocument::Taken:
      break;
  }
  showMessage(window.windowWidget(), EPromptKind::Information, tr("Information"),
              tr("Les modifications ont été prises en compte avec succès"));
  return true;
}
