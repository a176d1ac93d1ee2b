// fbcontroller.cpp: the fact-base documents' commands: new, open, save, save as, close, their
// encodings and the recent fact bases.
#include "varlanide/fbcontroller.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextDocument>
#include <algorithm>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "varlanide/fbdocument.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/panelscontroller.h"

// Runs the commands on fact bases, each an editor in its own sub-window. Opening goes through the
// new command, which builds the editor, its document and the window, and then loads the file into
// the editor added last. Saving settles the path in saveCurrent() and writes in saveFB(); the
// sub-window's file path remembers where the next save goes. encodingForSave() tells saveFB() how
// to write the text: 1 for ISO 8859-1, 2 for UTF-8 once the user agrees, 0 to give up.
int encodingForSave(QWidget* parent, const QString& text) {
  const QString lost = charactersLatin1Lacks(text);
  if (lost.isEmpty()) return 1;
  return showMessage(parent, EPromptKind::Warning, CFBController::tr("Attention"),
                     CFBController::tr("Le texte contient des caractères que l'encodage ISO 8859-1 ne peut pas représenter : "
                                       "%1\nEnregistrer le fichier en UTF-8 ?")
                         .arg(lost),
                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) == QMessageBox::Yes
             ? 2
             : 0;
}

// Both references are kept, so the window services and the knowledge base document must outlive
// the controller.
CFBController::CFBController(CWindowServices& window, CKBDocument& document)
    : QObject(window.windowWidget()), window(window), kbDocument(document) {}

// Null when no sub-window is current or when the current one holds something other than a fact
// base; the commands below rely on this to do nothing there.
CFactsBaseEditor* CFBController::current() const {
  QMdiSubWindow* currentWindow = window.documentArea()->currentSubWindow();
  return currentWindow ? qobject_cast<CFactsBaseEditor*>(currentWindow->widget()) : nullptr;
}

// A null sub-window asks about all open fact bases; one that holds another kind of editor counts
// as unmodified.
bool CFBController::isFBModified(QMdiSubWindow* subWindow) const {
  if (!subWindow) {
    for (const CFactsBaseEditor* editor : factBaseEditors)
      if (editor->document()->isModified()) return true;
    return false;
  }
  const auto* editor = qobject_cast<const CFactsBaseEditor*>(subWindow->widget());
  return editor && editor->document()->isModified();
}

void CFBController::showModifiedFB() {
  QMdiSubWindow* currentWindow = window.documentArea()->currentSubWindow();
  if (CFactsBaseEditor* editor = current()) currentWindow->setWindowModified(editor->document()->isModified());
}

// False means that checkKBOpen() refused and nothing was created. On success the new editor is the
// last of factBaseEditors, which openFile() depends on.
bool CFBController::on_actionNewFB_triggered() {
  if (!window.checkKBOpen()) return false;
  auto* editor = new CFactsBaseEditor(window.windowWidget());
  editor->setTextDocument((new CFBDocument(editor))->text());
  factBaseEditors.push_back(editor);
  // Keeps dangling pointers out of factBaseEditors, which isFBModified() walks through. The editor
  // is already being destroyed when this runs, so its pointer may only be compared, not used.
  connect(editor, &QObject::destroyed, this, [this, editor] {
    factBaseEditors.erase(std::remove(factBaseEditors.begin(), factBaseEditors.end(), editor), factBaseEditors.end());
  });
  editor->setObjectName(tr("BdF : "));
  // The unchecked cast holds only as long as addSubWindow() returns a CMdiSubWindow for an editor.
  auto* subWindow = static_cast<CMdiSubWindow*>(window.addSubWindow(editor, true));
  subWindow->closeGuard = [this, editor] { return confirmDiscard(editor); };
  subWindow->showMaximized();
  window.documentArea()->setActiveSubWindow(subWindow);
  editor->show();
  editor->document()->setModified(false);
  applyEditorSettings(editor, kbDocument.knowledgeBase()->completionNames(), kbKeywordLanguage() ? 1 : 0);
  connect(editor->document(), &QTextDocument::contentsChanged, this, [this, editor] {
    // The sub-window is looked up at each change and may be missing, hence the test.
    if (QMdiSubWindow* own = window.subWindowOf(editor)) own->setWindowModified(editor->document()->isModified());
  });
  return true;
}

bool CFBController::openFB(const QString& path) { return openFile(CFBDocument::fileOf(path)); }

bool CFBController::openFile(const QString& file) {
  if (!on_actionNewFB_triggered()) return false;
  // The editor which the call above has just appended.
  CFactsBaseEditor* editor = factBaseEditors.back();
  const QString name = QFileInfo(file).fileName();
  CLongWork work(window.windowWidget(), tr("Ouverture de la BdF..."), QFileInfo(file).size(), 1);
  if (!CFBDocument::of(editor)->load(file)) {
    // The long work is ended before a message box waits for the user, here and ahead of the report
    // below.
    work.done();
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"), tr("Le fichier %1 est inaccesible").arg(name));
    return false;
  }
  // The window and the recent list hold the file read, which Save writes back.
  nameFactBase(editor, file);
  // The sub-window became active before the file was loaded, so the main window is told again now
  // that the document has its content and name.
  window.documentWindowActivated(window.documentArea()->currentSubWindow());
  addRecentFactBase(file);
  showModifiedFB();
  work.done();
  // Bytes that cannot be shown only bring a warning: the file is open and the result stays true.
  const QString report = unshownBytesReport(name, CFBDocument::of(editor)->textFile());
  if (!report.isEmpty()) showMessage(window.windowWidget(), EPromptKind::Warning, tr("Attention"), report);
  return true;
}

void CFBController::on_actionOpenFB_triggered() {
  const QString path = prompter().openFileName(window.windowWidget(), tr("Ouvrir BdF"), lastKBTextFile(),
                                               tr("BdF .vl (*.vl)"), QStringLiteral("vl"));
  if (!path.isEmpty()) openFB(path);
}

// Entries of the sub-menu of other fact bases arrive here too, since a QMenu also emits triggered
// for the actions of its sub-menus.
void CFBController::on_menuRecentsFB_triggered(QAction* action) {
  // An entry is the file as it was saved or read; the sub-menu entry itself carries no path.
  if (action && !action->menu()) openFile(action->text());
}

// With fullSave false the text is written to `path` without the encoding question, and the window
// keeps its name and modified mark. Having no current fact base counts as success, as there is
// nothing to save.
bool CFBController::saveFB(const QString& path, bool fullSave) {
  CFactsBaseEditor* editor = current();
  if (!editor) return true;
  CFBDocument* document = CFBDocument::of(editor);
  if (fullSave && !document->isUtf8()) {
    // A real save never writes another character in place of one its encoding lacks.
    const int encoding = encodingForSave(window.windowWidget(), editor->toPlainText());
    if (encoding == 0) return false;
    if (encoding == 2) {
      // The document is switched explicitly because setCurrentIndex does not emit activated, so
      // on_FBEncComboBox_activated() will not run. Row 1 stands for the same pair of values there.
      document->setEncoding(true, false);
      window.factBaseEncoding()->setCurrentIndex(1);
    }
  }
  QString error;
  if (!document->save(path, fullSave, &error)) {
    showMessage(window.windowWidget(), EPromptKind::Critical, tr("Erreur"),
                tr("Le fichier %1 est inaccessible").arg(path) + u'\n' + error);
    return false;
  }
  if (fullSave) {
    // Only after a successful write, so a failed save leaves the window on its former path.
    nameFactBase(editor, path);
    showModifiedFB();
  }
  return true;
}

void CFBController::nameFactBase(CFactsBaseEditor* editor, const QString& path) {
  editor->setObjectName(tr("BdF : ") + QFileInfo(path).fileName());
  QMdiSubWindow* subWindow = window.subWindowOf(editor);
  if (!subWindow) return;
  subWindow->setWindowFilePath(path);
  // With an empty title Qt builds the displayed one from the window's file path, so the path set
  // above shows.
  subWindow->setWindowTitle(QString());
  if (auto* shown = qobject_cast<CMdiSubWindow*>(subWindow)) shown->windowAction->setText(editor->objectName());
}

void CFBController::saveCurrent(bool saveAs) {
  QMdiSubWindow* subWindow = window.documentArea()->currentSubWindow();
  // current() is tested as well because the active sub-window may hold no fact base.
  if (!subWindow || !current()) return;
  QString path = subWindow->windowFilePath();
  // A fact base neither opened nor saved yet has no path, so a plain save asks for one just as a
  // save under another name does.
  if (saveAs || path.isEmpty()) {
    // A new fact base starts in the knowledge base's folder (the last base's path names its
    // icon folder).
    path = prompter().saveFileName(window.windowWidget(), tr("Enregistrement BdF"), path.isEmpty() ? lastKBFolder() : path,
                                   tr("BdF Varlan (*.vl)"), QStringLiteral("vl"));
    if (path.isEmpty()) return;
    // A name typed without an extension is a .vl file, which Open lists and reads.
    path = CFBDocument::withExtension(path);
  }
  // A path enters the recent list only once the file has been written.
  if (saveFB(path, true)) addRecentFactBase(path);
}

// True means the window may close: at once when nothing changed, otherwise after Ok, which drops
// the changes without saving them.
bool CFBController::confirmDiscard(const CFactsBaseEditor* editor) {
  return !editor->document()->isModified() ||
         showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                     tr("La BdF a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"),
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void CFBController::closeCurrent() {
  QMdiSubWindow* subWindow = window.documentArea()->currentSubWindow();
  CFactsBaseEditor* editor = current();
  // Asked here because deleting the sub-window sends no close event that could lead to the
  // question.
  if (!editor || !confirmDiscard(editor)) return;
  // The sub-window takes its fact-base editor with it.
  delete subWindow;
}

void CFBController::on_FBEncComboBox_activated(int index) {
  CFactsBaseEditor* editor = current();
  if (!editor) return;
  // Row 0 gives false, false; row 1 true, false; row 2 true, true.
  CFBDocument::of(editor)->setEncoding(index >= 1, index == 2);
}

void CFBController::on_menuRecentsFB_aboutToShow() {
  QMenu* menu = window.recentFBMenu();
  // The menu is rebuilt each time it opens, so it follows the current recent list.
  menu->clear();
  const std::vector<CRecentKB> recent = recentKBList();
  if (recent.empty()) return;
  QStringList shown;
  // The fact bases of the first knowledge base in the list go directly into the menu; those of the
  // others go into the sub-menu.
  for (const QString& path : recent.front().factBases) {
    menu->addAction(path);
    shown << path;
  }
  QMenu* others = menu->addMenu(tr("Autres bases de faits"));
  for (size_t i = 1; i < recent.size(); ++i) {
    for (const QString& path : recent[i].factBases) {
      // A path is offered once: a fact base listed under both the first and the third knowledge
      // base appears in the main menu only.
      if (shown.contains(path)) continue;
      others->addAction(path);
      shown << path;
    }
  }
}
