// kbcontroller.cpp: the knowledge-base document's commands: new, open, save, save as, close,
// the recent list and the editing commands.
#include "varlanide/kbcontroller.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/eltdialogs/eltdispatcher.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/panelscontroller.h"

// Carries out the window's commands by driving the document, the fact bases and the panels in a
// fixed order. Opening asks through confirmDiscard, reads the file, empties everything with newKB
// and only then lets the document load the bytes. Saving applies the panels, settles the encoding,
// then writes. Save, Save as and Close go to the fact-base controller when it has a current base,
// and reach the knowledge base only otherwise. The constructor also ties the text editor's modify
// and create signals to the element dialogs.
CKBController::CKBController(CWindowServices& window, CKBDocument& document, CFBController& factBases,
                             CPanelsController& panels)
    : QObject(window.windowWidget()), window(window), document(document), factBases(factBases), panels(panels) {
  CVarlanEditor* text = window.kbTextEditor();
  connect(text, qOverload<const QString&, int>(&CVarlanEditor::modify), this, &CKBController::modifyVrlElt);
  connect(text, &CVarlanEditor::create, this, &CKBController::createVrlElt);
}

// Defined here because the header only forward-declares CEltDispatcher, and the unique_ptr needs
// the complete type to delete it.
CKBController::~CKBController() = default;

// Asks up to two questions, fact bases first; a refusal of the first skips the second. It discards
// nothing itself, so the caller must act on true.
bool CKBController::confirmDiscard() {
  if (factBases.isFBModified(nullptr) &&
      showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                  tr("Certaines bases de faits ont été modifiées.\nEtes-vous sûr de vouloir les fermer sans sauvegarder ?"),
                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return false;
  // An unmodified base passes without a question; any answer other than OK, such as closing the
  // box, counts as a refusal.
  return !document.isModified() ||
         showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                     tr("La BdC a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"),
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Asks nothing, so callers go through confirmDiscard first.
void CKBController::newKB() {
  // Forgetting the file name leaves basePath empty, which makes the next Save turn into Save as.
  document.clear(true);
  partialSaveWarned = false;
  window.outputPanel()->clear();
  window.classTree()->refresh();
  window.palette()->refresh();
  closeOtherWindows();
  // The text editor has no sub-window after on_actionClose_triggered, which hides both editors;
  // otherwise the existing two windows are reused.
  if (!window.subWindowOf(window.kbTextEditor())) {
    for (QWidget* editor : {static_cast<QWidget*>(window.kbTextEditor()), static_cast<QWidget*>(window.xmlEditor())}) {
      auto* subWindow = static_cast<CMdiSubWindow*>(window.addSubWindow(editor, false));
      subWindow->keepsWidget = true;
      subWindow->showMaximized();
      editor->show();
    }
    // The list is in creation order and the text editor was added first, so its window comes to
    // the front rather than the XML one shown last.
    window.documentArea()->setActiveSubWindow(window.documentArea()->subWindowList().first());
  }
  window.setKBFilePath(tr("Nouveau"));
  panels.refresh();
}

void CKBController::on_actionNew_triggered() {
  if (confirmDiscard()) newKB();
}

// True means that the file was read and the former base replaced; a text that load refuses is
// reported to the user but still returns true.
bool CKBController::openKB(const QString& path) {
  if (!confirmDiscard()) return false;
  QByteArray bytes;
  // Read before newKB, so that an unreadable file leaves the current base as it was.
  if (!CKBDocument::readTextFile(path, &bytes)) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                tr("Le fichier %1 est inaccesible").arg(QFileInfo(CKBDocument::textFilePath(path)).fileName()));
    return false;
  }
  CLongWork work(window.windowWidget(), tr("Ouverture de la BdC..."), bytes.size(), 3);
  newKB();
  CLogManager* log = CLogManager::instance();
  const QString textFile = CKBDocument::textFilePath(path);
  const QString fileName = QFileInfo(textFile).fileName();
  // While it opens, the windows name the base being opened, not a new one.
  window.setKBFilePath(textFile.chopped(3));
  // The former base is already gone here, so a refusal leaves an empty unnamed one, and the title
  // goes back to that of a new base.
  if (document.load(path, bytes, [&work] { work.step(); }) == CKBDocument::Refused) {
    window.setKBFilePath(tr("Nouveau"));
    work.done();
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"), log->text());
  } else {
    window.applyKeywordLanguage(kbKeywordLanguage());
    // Folder and name without extension, the form the recent list keeps; textFilePath puts ".vl"
    // back when an entry is opened.
    const QString base = document.basePath();
    addRecentKB(base);
    window.setKBFilePath(base);
    panels.refresh();
    work.done();
    const QString report = unshownBytesReport(fileName, document.textFile());
    if (!report.isEmpty()) showMessage(window.windowWidget(), EPromptKind::Warning, tr("Attention"), report);
  }
  // Emptied on both outcomes, so that these messages do not turn up in the error box of a later
  // command.
  log->clear();
  return true;
}

void CKBController::on_actionOpen_triggered() {
  const QString path = prompter().openFileName(window.windowWidget(), tr("Ouvrir BdC"), lastKBTextFile(),
                                               tr("BdC .vl (*.vl);;BdC .xml (*.bdc)"), QStringLiteral("vl"));
  // Choosing the .bdc or the .vl opens the same base, since openKB derives both file names from
  // the path.
  if (!path.isEmpty()) openKB(path);
}

void CKBController::on_menuRecents_aboutToShow() {
  QMenu* menu = window.recentKBMenu();
  menu->clear();
  // The action's text is the path itself, which on_menuRecents_triggered reads back to open the
  // base.
  for (const CRecentKB& entry : recentKBList()) menu->addAction(entry.path);
}

void CKBController::on_menuRecents_triggered(QAction* action) {
  if (action) openKB(action->text());
}

bool CKBController::saveKB(const QString& path, bool withDescription, bool fullSave) {
  CVrlKB* kb = document.knowledgeBase();
  // Comes first, so that the encoding question and the files written below take account of what
  // the panels hold.
  panels.apply();
  // Encodings 2 and 3 are the UTF-8 ones and can hold every character, while a scratch copy is
  // written in Latin-1 whatever this field says; neither needs the question.
  if (fullSave && kb->textEncoding != 2 && kb->textEncoding != 3) {
    // A real save never writes another character in place of one its encoding lacks.
    const int encoding = encodingForSave(window.windowWidget(), window.kbTextEditor()->toPlainText());
    // Stops before anything is written and without a message; the caller sees the same false as
    // for a failed write.
    if (encoding == 0) return false;
    if (encoding == 2) {
      kb->textEncoding = 2;
      // Keeps the encoding shown in the panel in step with the one just given to the base.
      window.informationPanel().vlEncComboBox->setCurrentIndex(1);
    }
  }
  // Said once a base: every save of a base without a name would say it again.
  if (withDescription && fullSave && !partialSaveWarned &&
      (window.palette()->topLevelItemCount() > 0 || window.descriptionPanels().algoTreeWidget->topLevelItemCount() > 0) &&
      kb->name.empty()) {
    // Lowered again by newKB, so each new or opened base can warn once; the save goes on after the
    // message.
    partialSaveWarned = true;
    showMessage(window.windowWidget(), EPromptKind::Warning, tr("Enregistrement partiel"),
                tr("Le nom de la BdC n'est pas renseigné : la description est enregistrée sans nom"));
  }
  CLogManager* log = CLogManager::instance();
  const bool saved = document.save(path, withDescription, fullSave);
  if (!saved) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                tr("Erreur à l'enregistrement de la BdC") + u'\n' + log->text());
    log->clear();
  }
  // A scratch copy leaves the document its own name and marks, so only a real save that succeeded
  // changes the title.
  if (fullSave && saved) {
    window.setKBFilePath(document.basePath());
    window.showModified();
  }
  return saved;
}

void CKBController::on_actionSave_triggered() {
  // Without a sub-window the base has been closed and there is nothing to save.
  if (!window.documentArea()->currentSubWindow()) return;
  if (factBases.current()) {
    factBases.saveCurrent(false);
    return;
  }
  const QString base = document.basePath();
  if (base.isEmpty()) {
    on_actionSaveAs_triggered();
    return;
  }
  // The base path has no extension; document.save adds ".vl" before splitting it into folder and
  // name.
  if (saveKB(base, true, true)) addRecentKB(base);
}

void CKBController::on_actionSaveAs_triggered() {
  if (factBases.current()) {
    factBases.saveCurrent(true);
    return;
  }
  const CVrlKB* kb = document.knowledgeBase();
  const QString folder = fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]);
  // A new base is proposed as "Nouveau.vl" in the folder of the last base.
  const QString start = folder.isEmpty()
                            ? lastKBFolder() + tr("Nouveau") + QStringLiteral(".vl")
                            : folder + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]) + QStringLiteral(".vl");
  const QString path =
      prompter().saveFileName(window.windowWidget(), tr("Enregistrement BdC"), start, tr("BdC Varlan (*.vl);;BdC XML (*.bdc)"),
                              QStringLiteral("vl"));
  if (path.isEmpty() || !saveKB(path, true, true)) return;
  // Read after the save, which has stored the new folder and name in the knowledge base: choosing
  // "/bases/zoo.bdc" lists "/bases/zoo".
  addRecentKB(fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]) + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]));
}

void CKBController::closeOtherWindows() {
  // subWindowList returns a copy of the list, so deleting windows inside the loop does not disturb
  // it.
  for (QMdiSubWindow* subWindow : window.documentArea()->subWindowList())
    if (subWindow->widget() != window.kbTextEditor() && subWindow->widget() != window.xmlEditor()) delete subWindow;
}

void CKBController::on_actionClose_triggered() {
  if (!window.documentArea()->currentSubWindow()) return;
  if (factBases.current()) {
    factBases.closeCurrent();
    return;
  }
  if (!confirmDiscard()) return;
  closeOtherWindows();
  for (QWidget* editor : {static_cast<QWidget*>(window.kbTextEditor()), static_cast<QWidget*>(window.xmlEditor())}) {
    // The editor is used again just below and by the next newKB, so it must outlive its
    // sub-window; newKB sets keepsWidget on these two for that.
    delete window.subWindowOf(editor);
    // With the document area as parent the hidden editor keeps an owner until newKB gives it a
    // sub-window again.
    editor->setParent(window.documentArea());
    editor->hide();
  }
  window.documentWindowActivated(nullptr);
  document.clear(false);
  panels.refresh();
}

CPlainTextEdit* CKBController::currentEditor() const {
  // The editor the user is in: the knowledge base's text or description, a fact base or a
  // result; one that XML editing locks gives way to the XML editor.
  QMdiSubWindow* current = window.documentArea()->currentSubWindow();
  // The cast gives null for a sub-window whose widget is not a text editor, which then falls back
  // to the XML editor like having no window at all.
  auto* editor = current ? qobject_cast<CPlainTextEdit*>(current->widget()) : nullptr;
  return editor && editor->isEnabled() ? editor : window.xmlEditor();
}

void CKBController::on_actionCut_triggered() {
  CPlainTextEdit* target = currentEditor();
  // Cut and Paste change the text, so they do nothing in a read-only editor; Copy needs no such
  // test.
  if (!target->isReadOnly()) target->cut();
}

void CKBController::on_actionCopy_triggered() { currentEditor()->copy(); }

void CKBController::on_actionPaste_triggered() {
  CPlainTextEdit* target = currentEditor();
  if (!target->isReadOnly()) target->paste();
}

void CKBController::on_actionFind_triggered() { currentEditor()->showFindDialog(); }
