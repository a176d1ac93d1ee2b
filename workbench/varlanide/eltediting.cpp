// eltediting.cpp: editing declarations of the Varlan text through their dialogs, and the
// translation of the knowledge base.
#include "varlanide/kbcontroller.h"

#include "translatelib/translatedlg.h"
#include "utils/logmanager.h"
#include "utils/prompts.h"
#include "utils/textbytes.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/eltdialogs/eltdispatcher.h"
#include "varlanide/heldinput.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/processorruns.h"

void CKBController::modifyVrlElt(const QString& text, int kind) {
  if (!editDeclaration(text, kind))
    showMessage(window.windowWidget(), EPromptKind::Critical, QStringLiteral("Erreur"),
                QStringLiteral("Pas d'IHM de modification pour cet élément"));
  CLogManager::instance()->clear();
}

void CKBController::createVrlElt(int kind) { modifyVrlElt(QString(), kind); }

bool CKBController::editDeclaration(const QString& text, int kind) {
  if (!eltDispatcher) eltDispatcher = std::make_unique<CEltDispatcher>(document.knowledgeBase(), window.windowWidget());
  QString written;
  int writtenKind = kind;
  const CEltDispatcher::Result result = eltDispatcher->edit(text, kind, &written, &writtenKind);
  if (result == CEltDispatcher::Accepted) window.kbTextEditor()->replaceElementText(written, writtenKind);
  return result != CEltDispatcher::NoDialog;
}

void CKBController::on_actionTranslate_triggered() {
  if (!window.checkKBOpen()) return;
  if (window.verifyKB() == 0 &&
      showMessage(window.windowWidget(), EPromptKind::Question, tr("Traduction"),
                  tr("La BdC comporte des erreurs.\nLa traduction risque d'être incomplète.\nSouhaitez-vous continuer ?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  auto* dialog = window.cachedDialog<CTranslateDlg>(CWindowServices::DLG_TRANSLATE, [this] { return new CTranslateDlg(window.windowWidget()); });
  // The text as its file holds it but for what was edited (line ends, the last one, blank
  // lines at the end): the translated copy keeps every byte it does not translate.
  const QByteArray text = document.textFile().encode(document.text()->toRawText(), kLatin1Text);
  {
    // The scan of a large base takes a while: what the user types meanwhile goes where typed.
    heldinput::CStep step(window.windowWidget());
    dialog->prepare(QString::fromLatin1(text), document.knowledgeBase());
  }
  dialog->exec();
}
