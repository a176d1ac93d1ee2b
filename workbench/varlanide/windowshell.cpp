// windowshell.cpp: the shell of the main window's documents: sub-windows, the Windows menu,
// tabs, modified marks and file paths, the language switch, the XML highlighting, closing.
#include "varlanide/mainwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QTextDocument>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/highlighter.h"
#include "utils/varlaneditor/retranslation.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/mdisubwindow.h"
#include "utils/prompts.h"

QMdiSubWindow* CMainWindow::addSubWindow(QWidget* widget, bool deleteOnClose) {
  auto* window = new CMdiSubWindow(widget, ui->mdiArea);
  window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
  ui->menuWindows->addAction(window->windowAction);
  return window;
}

QMdiSubWindow* CMainWindow::subWindowOf(const QWidget* widget) const {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (window->widget() == widget) return window;
  return nullptr;
}

CFactsBaseEditor* CMainWindow::currentFactBase() const {
  QMdiSubWindow* current = ui->mdiArea->currentSubWindow();
  return current ? qobject_cast<CFactsBaseEditor*>(current->widget()) : nullptr;
}

void CMainWindow::on_mdiArea_subWindowActivated(QMdiSubWindow* window) {
  const bool factBase = window && qobject_cast<CFactsBaseEditor*>(window->widget());
  ui->menuFB->setEnabled(factBase);
  ui->FBEncComboBox->setEnabled(factBase);
  const bool open = !ui->mdiArea->subWindowList().isEmpty();
  ui->actionNewFB->setEnabled(open);
  ui->actionOpenFB->setEnabled(open);
  ui->menuRecentsFB->setEnabled(open);
  if (window) {
    QWidget* widget = window->widget();
    const bool utf8 = widget && widget->property("Codec").toString() == QLatin1String("UTF-8");
    const bool mark = widget && widget->property("BOM").toBool();
    ui->FBEncComboBox->setCurrentIndex(utf8 ? (mark ? 2 : 1) : 0);
  }
}

void CMainWindow::on_menuWindows_aboutToShow() {
  QMdiSubWindow* active = ui->mdiArea->activeSubWindow();
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (auto* document = qobject_cast<CMdiSubWindow*>(window)) document->windowAction->setChecked(window == active);
}

void CMainWindow::SelectionFenetre_triggered() {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList()) {
    auto* document = qobject_cast<CMdiSubWindow*>(window);
    if (document && document->windowAction == sender()) ui->mdiArea->setActiveSubWindow(window);
  }
}

void CMainWindow::on_actionTabs_triggered() {
  CConfiguration& config = configuration();
  config.tabbedDocuments = ui->actionTabs->isChecked();
  ui->actionCascade->setVisible(!config.tabbedDocuments);
  ui->actionTile->setVisible(!config.tabbedDocuments);
  ui->mdiArea->setViewMode(config.tabbedDocuments ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  ui->mdiArea->setTabsClosable(config.tabbedDocuments);
}

void CMainWindow::showModified() {
  if (QWidget* window = kbTextEditor->parentWidget(); window && window != ui->mdiArea)
    window->setWindowModified(kbTextEditor->document()->isModified());
  if (QWidget* window = xmlEditor->parentWidget(); window && window != ui->mdiArea)
    window->setWindowModified(xmlEditor->document()->isModified() || xmlModified);
}

void CMainWindow::showModifiedFB() {
  QMdiSubWindow* current = ui->mdiArea->currentSubWindow();
  if (CFactsBaseEditor* editor = currentFactBase()) current->setWindowModified(editor->document()->isModified());
}

bool CMainWindow::isKBModified() const {
  return kbTextEditor->document()->isModified() || xmlEditor->document()->isModified() || xmlModified;
}

bool CMainWindow::isFBModified(QMdiSubWindow* window) const {
  if (!window) {
    for (const CFactsBaseEditor* editor : factBaseEditors)
      if (editor->document()->isModified()) return true;
    return false;
  }
  const auto* editor = qobject_cast<const CFactsBaseEditor*>(window->widget());
  return editor && editor->document()->isModified();
}

bool CMainWindow::checkKBOpen() {
  if (!ui->mdiArea->subWindowList().isEmpty()) return true;
  showMessage(this, EPromptKind::Warning, tr("Attention"), tr("Ouvrez une BdC avant d'effectuer une modification"));
  return false;
}

void CMainWindow::setKBFilePath(const QString& base) {
  QMdiSubWindow* textWindow = subWindowOf(kbTextEditor);
  if (!textWindow) return;
  textWindow->setWindowFilePath(base + QStringLiteral(".vl"));
  textWindow->setWindowTitle(QString());
  if (QMdiSubWindow* xmlWindow = subWindowOf(xmlEditor)) {
    xmlWindow->setWindowFilePath(base + QStringLiteral(".bdc"));
    xmlWindow->setWindowTitle(QString());
  }
}

void CMainWindow::applyKeywordLanguage(bool english) {
  kbTextEditor->setKeywordLanguage(english);
  for (CFactsBaseEditor* editor : factBaseEditors) editor->setKeywordLanguage(english);
  (vrlKeywordTable().english ? ui->enVlRadioButton : ui->frVlRadioButton)->setChecked(true);
}

void CMainWindow::setupXmlHighlighter(bool english) {
  QTextDocument* document = xmlEditor->document();
  auto* highlighter = document->findChild<CHighlighter*>();
  if (!highlighter) highlighter = new CHighlighter(document);
  // An empty table gives a rule that matches nothing.
  const auto joined = [english](const CKeywordTable& table) {
    QStringList words;
    for (const auto& [french, englishWord] : table.frenchToEnglish)
      words << QRegularExpression::escape(fromLatin1(english ? englishWord : french));
    return words.isEmpty() ? QStringLiteral("(?!)") : words.join(u'|');
  };
  QTextCharFormat format;
  format.setForeground(QColor(editorColor(6)));
  highlighter->setRule(QStringLiteral("XMLVal"), format,
                       QStringLiteral("\\b(") + joined(xmlValueTable()) + QStringLiteral(")(?=\\s*(<|\\|))"));
  format.setForeground(QColor(editorColor(5)));
  highlighter->setRule(QStringLiteral("XMLTag"), format,
                       QStringLiteral("\\b(") + joined(xmlTagTable()) + QStringLiteral(")(?=[^\\w_])"));
  format.setForeground(QColor(editorColor(7)));
  highlighter->setBlockRule(QStringLiteral("XMLCmt"), format, QStringLiteral("<!--"), QStringLiteral("-->"));
  if (highlighter->modified) {
    highlighter->rehighlight();
    highlighter->modified = false;
  }
}

void CMainWindow::applyXmlEditorSettings() {
  const CEditorSettings& settings = configuration().xmlEditor;
  const int wrap = settings.wrap >= 0 && settings.wrap <= 4 ? settings.wrap : 4;
  xmlEditor->applyTextSettings(settings.tabWidth, QTextOption::WrapMode(wrap), settings.font, settings.fontSize,
                               settings.centerOnScroll);
}

QAction* CMainWindow::registerAction(QAction* action, const char* sourceText) {
  actionRegistry.emplace_back(action, sourceText);
  return action;
}

void CMainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    retranslateKeepingChoices(this, [this] { ui->retranslateUi(this); });
    for (auto& [action, source] : actionRegistry) action->setText(tr(source));
    setWindowTitle(applicationName());
  }
  QMainWindow::changeEvent(event);
}

void CMainWindow::closeEvent(QCloseEvent* event) {
  const bool kbChanged = isKBModified(), fbChanged = isFBModified(nullptr);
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
    if (answer != QMessageBox::Save && answer != QMessageBox::Discard) {
      event->ignore();
      return;
    }
    if (answer == QMessageBox::Save && !saveModifiedDocuments()) {
      event->ignore();
      return;
    }
  }
  CConfiguration& config = configuration();
  config.geometry = QString::fromLatin1(saveGeometry().toHex());
  config.windowState = QString::fromLatin1(saveState(0).toHex());
  saveConfiguration();
  event->accept();
}

bool CMainWindow::saveModifiedDocuments() {
  if (isKBModified()) {
    ui->mdiArea->setActiveSubWindow(subWindowOf(kbTextEditor));
    on_actionSave_triggered();
    if (isKBModified()) return false;
  }
  for (CFactsBaseEditor* editor : std::vector<CFactsBaseEditor*>(factBaseEditors)) {
    if (!editor->document()->isModified()) continue;
    ui->mdiArea->setActiveSubWindow(subWindowOf(editor));
    on_actionSave_triggered();
    if (editor->document()->isModified()) return false;
  }
  return true;
}

void CMainWindow::on_actionManuelUtilisateur_triggered() {
  const QString path = moduleDirectory() + tr("ManuelUtilisateur") + applicationName() + QStringLiteral(".pdf");
  // Opening is handed to the desktop, which reports nothing back: a missing file is told here.
  if (pathKind(path) == 1 && shellOpen(path)) return;
  showMessage(nullptr, EPromptKind::Critical, tr("Erreur"), tr("Erreur à l'ouverture du fichier") + u'\n' + path);
}

void CMainWindow::on_actionAPropos_triggered() {
  QString version, legal;
  moduleVersionInfo(QString(), &version, &legal);
  showMessage(this, EPromptKind::Information, tr("A propos de %1").arg(applicationName()),
              tr("%1\nVersion %2\n%3").arg(applicationName(), version, legal));
}
