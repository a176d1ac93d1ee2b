// windowshell.cpp: the shell of the main window's documents: sub-windows, the Windows menu,
// tabs, modified marks and file paths, the language switch, drops, closing.
#include "varlanide/mainwindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QComboBox>
#include <QMdiArea>
#include <QTextDocument>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/retranslation.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/fbdocument.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/processorruns.h"
#include "utils/prompts.h"

// The menu does not take ownership of the action, which belongs with the sub-window. With
// `deleteOnClose` closing destroys the sub-window; without it the window is only hidden and can be
// shown again.
QMdiSubWindow* CMainWindow::addSubWindow(QWidget* widget, bool deleteOnClose) {
  auto* window = new CMdiSubWindow(widget, ui->mdiArea);
  window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
  ui->menuWindows->addAction(window->windowAction);
  return window;
}

// Compares the widget each sub-window holds, so a widget nested deeper inside one is not found.
QMdiSubWindow* CMainWindow::subWindowOf(const QWidget* widget) const {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (window->widget() == widget) return window;
  return nullptr;
}

void CMainWindow::on_mdiArea_subWindowActivated(QMdiSubWindow* window) { documentWindowActivated(window); }

void CMainWindow::documentWindowActivated(QMdiSubWindow* window) {
  // A null `window` or one holding another kind of editor gives false, which turns off the fact
  // base menu and its encoding box.
  const bool factBase = window && qobject_cast<CFactsBaseEditor*>(window->widget());
  ui->menuFB->setEnabled(factBase);
  ui->FBEncComboBox->setEnabled(factBase);
  // The list decides, not `window`: null means that no sub-window is active, not that none is
  // left.
  const bool open = !ui->mdiArea->subWindowList().isEmpty();
  ui->actionNewFB->setEnabled(open);
  ui->actionOpenFB->setEnabled(open);
  ui->menuRecentsFB->setEnabled(open);
  // Without a document there is nothing to save or close.
  for (QAction* action : {ui->actionSave, ui->actionSaveAs, ui->actionClose}) action->setEnabled(open);
  if (window) {
    // A widget without a fact base document gives null and shows index 0. Otherwise index 0 is a
    // document not in UTF-8, 1 is UTF-8 without a byte order mark and 2 is UTF-8 with one. With no
    // window the box keeps its last index.
    const CFBDocument* document = CFBDocument::of(window->widget());
    const bool utf8 = document && document->isUtf8();
    const bool mark = document && document->hasByteOrderMark();
    ui->FBEncComboBox->setCurrentIndex(utf8 ? (mark ? 2 : 1) : 0);
  }
}

// The check marks are set just before the menu shows, so they need no upkeep at each change of
// window.
void CMainWindow::on_menuWindows_aboutToShow() {
  QMdiSubWindow* active = ui->mdiArea->activeSubWindow();
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (auto* document = qobject_cast<CMdiSubWindow*>(window)) document->windowAction->setChecked(window == active);
}

// One slot serves all the window entries and tells them apart by sender(), so it works only when
// reached through an action's signal.
void CMainWindow::SelectionFenetre_triggered() {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList()) {
    auto* document = qobject_cast<CMdiSubWindow*>(window);
    if (document && document->windowAction == sender()) ui->mdiArea->setActiveSubWindow(window);
  }
}

// Reads the action's state, which Qt has already switched when the slot runs. Cascade and tile are
// hidden with tabs, as they arrange free sub-windows only.
void CMainWindow::on_actionTabs_triggered() {
  CConfiguration& config = configuration();
  config.tabbedDocuments = ui->actionTabs->isChecked();
  ui->actionCascade->setVisible(!config.tabbedDocuments);
  ui->actionTile->setVisible(!config.tabbedDocuments);
  ui->mdiArea->setViewMode(config.tabbedDocuments ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  ui->mdiArea->setTabsClosable(config.tabbedDocuments);
  saveConfiguration();
}

void CMainWindow::showModified() {
  // The editor's parent is its sub-window once it has been placed in one; before that there may be
  // none, or the area itself, which must not get the mark.
  if (QWidget* window = vlEditor->parentWidget(); window && window != ui->mdiArea)
    window->setWindowModified(kbDocument->text()->isModified());
  // The XML window is marked for edits of its text and also for panel changes not yet written into
  // that text.
  if (QWidget* window = bdcEditor->parentWidget(); window && window != ui->mdiArea)
    window->setWindowModified(kbDocument->xmlText()->isModified() || kbDocument->isXmlModified());
}

// Any sub-window counts as an open base, so the test stands on the window list and not on the base
// itself.
bool CMainWindow::checkKBOpen() {
  if (!ui->mdiArea->subWindowList().isEmpty()) return true;
  showMessage(this, EPromptKind::Warning, tr("Attention"), tr("Ouvrez une BdC avant d'effectuer une modification"));
  return false;
}

void CMainWindow::setKBFilePath(const QString& base) {
  QMdiSubWindow* textWindow = subWindowOf(kbTextEditor());
  if (!textWindow) return;
  textWindow->setWindowFilePath(base + QStringLiteral(".vl"));
  // Qt derives the title from the file path only while the title is empty, so it is emptied for
  // the path to show. A base "/d/plan" gives "/d/plan.vl" here and "/d/plan.bdc" on the XML
  // window.
  textWindow->setWindowTitle(QString());
  if (QMdiSubWindow* xmlWindow = subWindowOf(xmlEditor())) {
    xmlWindow->setWindowFilePath(base + QStringLiteral(".bdc"));
    xmlWindow->setWindowTitle(QString());
  }
}

void CMainWindow::applyKeywordLanguage(bool english) {
  kbTextEditor()->setKeywordLanguage(english);
  for (CFactsBaseEditor* editor : fbController->editors()) editor->setKeywordLanguage(english);
  (kbKeywordLanguage() ? ui->enVlRadioButton : ui->frVlRadioButton)->setChecked(true);
}

// Keeps the untranslated text beside the action, so that changeEvent() can translate it again when
// the language changes. Returns the action for use in the same expression.
QAction* CMainWindow::registerAction(QAction* action, const char* sourceText) {
  actionRegistry.emplace_back(action, sourceText);
  return action;
}

void CMainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // The form's texts come first, as retranslateUi() may put back the form's own window title;
    // the registered actions, the title and the editors' names are set after it.
    retranslateKeepingChoices(this, [this] { ui->retranslateUi(this); });
    for (auto& [action, source] : actionRegistry) action->setText(tr(source));
    setWindowTitle(applicationName());
    nameKBEditors();
  }
  QMainWindow::changeEvent(event);
}

// Asks before ending: a plain confirmation when nothing has changed, else whether to save. Each
// refusal ignores the event, which keeps the window open, and the settings are written only once
// the close is certain.
void CMainWindow::closeEvent(QCloseEvent* event) {
  const bool kbChanged = kbDocument->isModified(), fbChanged = fbController->isFBModified(nullptr);
  if (!kbChanged && !fbChanged) {
    if (showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                    tr("Etes-vous sûr de vouloir quitter %1 ?").arg(applicationName()),
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
      event->ignore();
      return;
    }
  } else {
    QStringList lines;
    if (kbChanged) lines << tr("La BdC a été modifiée.");
    if (fbChanged) lines << tr("Certaines bases de faits ont été modifiées.");
    lines << tr("Voulez-vous enregistrer les modifications avant de quitter %1 ?").arg(applicationName());
    const QMessageBox::StandardButton answer =
        showMessage(nullptr, EPromptKind::Warning, tr("Attention"), lines.join(u'\n'),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Only Save and Discard go on; any other answer counts as a cancel.
    if (answer != QMessageBox::Save && answer != QMessageBox::Discard) {
      event->ignore();
      return;
    }
    // A save that failed or was given up also stops the close, so no change is lost unasked.
    if (answer == QMessageBox::Save && !saveModifiedDocuments()) {
      event->ignore();
      return;
    }
  }
  saveSettings();
  event->accept();
}

void CMainWindow::saveSettings() {
  CConfiguration& config = configuration();
  // Geometry and state are binary; as hexadecimal digits they fit a text setting. The 0 given to
  // saveState() is a version number that restoring must repeat, or Qt refuses the state.
  config.geometry = QString::fromLatin1(saveGeometry().toHex());
  config.windowState = QString::fromLatin1(saveState(0).toHex());
  saveConfiguration();
}

// The save command takes no document, so each modified one is made the active window first. It
// returns nothing either: success is judged by the modified state afterwards, and the first
// document still modified ends the loop with false.
bool CMainWindow::saveModifiedDocuments() {
  if (kbDocument->isModified()) {
    ui->mdiArea->setActiveSubWindow(subWindowOf(kbTextEditor()));
    kbController->on_actionSave_triggered();
    if (kbDocument->isModified()) return false;
  }
  // Goes through a copy of the list, so the loop stays valid if a save changes the controller's
  // own.
  for (CFactsBaseEditor* editor : std::vector<CFactsBaseEditor*>(fbController->editors())) {
    if (!editor->document()->isModified()) continue;
    ui->mdiArea->setActiveSubWindow(subWindowOf(editor));
    kbController->on_actionSave_triggered();
    if (editor->document()->isModified()) return false;
  }
  return true;
}

void CMainWindow::on_actionManuelUtilisateur_triggered() {
  // Part of the file name is translated, so each language can have its own manual beside the
  // program.
  const QString path = programDirectory() + tr("ManuelUtilisateur") + applicationName() + QStringLiteral(".pdf");
  // Opening is handed to the desktop, which reports nothing back: a missing file is told here.
  if (pathKind(path) == 1 && prompter().openDocument(path)) return;
  showMessage(nullptr, EPromptKind::Critical, tr("Erreur"), tr("Erreur à l'ouverture du fichier") + u'\n' + path);
}

void CMainWindow::on_actionAPropos_triggered() {
  QString version, legal;
  moduleVersionInfo(QString(), &version, &legal);
  showMessage(this, EPromptKind::Information, tr("A propos de %1").arg(applicationName()),
              tr("%1\nVersion %2\n%3").arg(applicationName(), version, legal));
}

// The output panel stays enabled so that its messages can still be read and scrolled while the
// others are off.
void CMainWindow::setPanelsEnabled(bool enabled) {
  for (QDockWidget* dock : findChildren<QDockWidget*>())
    if (dock != ui->sortieDockWidget) dock->setEnabled(enabled);
}

int CMainWindow::verifyKB() { return processorRuns->runVerification(false); }

// `make` is called only while the slot is empty. cachedDialog() casts the result without a check,
// so one `which` must always go with the same dialog class.
QDialog* CMainWindow::keptDialog(EDialog which, const std::function<QDialog*()>& make) {
  if (!dialogs[which]) dialogs[which] = make();
  return dialogs[which].data();
}

void CMainWindow::goToLine(CPlainTextEdit* editor, int line) {
  // The window is activated first; an editor in no sub-window is still moved to the line.
  if (QMdiSubWindow* window = subWindowOf(editor)) ui->mdiArea->setActiveSubWindow(window);
  editor->goToLine(line);
}

namespace {

/// The local file of a drag that may be opened as a knowledge base, or an empty text.
QString droppedKBFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return QString();
  // Only the first address of the drag counts. One that is not a local file gives an empty path,
  // which fails both endings below. Case is ignored: "plan.VL" is taken, "plan.txt" is not.
  const QString file = data->urls().first().toLocalFile();
  return file.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive) ||
                 file.endsWith(QLatin1String(".bdc"), Qt::CaseInsensitive)
             ? file
             : QString();
}

}  // namespace

// An enter event is also a move event in Qt, so both go through the same test.
void CMainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (droppedKBFile(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  // A copy is asked for whatever the source proposes, since after a move the source might remove
  // its file.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CMainWindow::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void CMainWindow::dropEvent(QDropEvent* event) {
  // Tested again at the drop, as the event carries its own data. The drop is accepted only if the
  // base really opened, so the source learns of a refusal.
  const QString file = droppedKBFile(event->mimeData());
  if (file.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  if (kbController->openKB(file))
    event->accept();
  else
    event->ignore();
}
