// kbdocument.cpp: the knowledge-base document: new, open, save, save as, close, the recent
// list, drops, cut and paste.
#include "varlanide/mainwindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/xmlparser.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/mdisubwindow.h"
#include "utils/prompts.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

/// `path` with ".vl" appended unless it ends with ".vl" or ".bdc" (any case).
QString withKBExtension(const QString& path) {
  if (path.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".bdc"), Qt::CaseInsensitive))
    return path;
  return path + QStringLiteral(".vl");
}

/// The local file of a drag that may be opened as a knowledge base, or an empty text.
QString droppedKBFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return QString();
  const QString file = data->urls().first().toLocalFile();
  return file.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive) ||
                 file.endsWith(QLatin1String(".bdc"), Qt::CaseInsensitive)
             ? file
             : QString();
}

}  // namespace

bool CMainWindow::confirmDiscard() {
  if (isFBModified(nullptr) &&
      showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                  tr("Certaines bases de faits ont été modifiées.\nEtes-vous sûr de vouloir les fermer sans sauvegarder ?"),
                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return false;
  return !isKBModified() ||
         showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                     tr("La BdC a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"),
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void CMainWindow::clearKBEditors() {
  kbTextEditor->clear();
  textModified = false;
  kbTextEditor->document()->setModified(false);
  xmlEditor->clear();
  xmlModified = false;
  xmlEditor->document()->setModified(false);
}

void CMainWindow::newKB() {
  kb->reset();
  kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
  lastReadText.clear();
  clearKBEditors();
  ui->outputPlainTextEdit->clear();
  ui->classesTreeView->refresh();
  ui->paletteListWidget->refresh();
  closeOtherWindows();
  if (!subWindowOf(kbTextEditor)) {
    for (QWidget* editor : {static_cast<QWidget*>(kbTextEditor), static_cast<QWidget*>(xmlEditor)}) {
      auto* window = static_cast<CMdiSubWindow*>(addSubWindow(editor, false));
      window->keepsWidget = true;
      window->showMaximized();
      editor->show();
    }
    ui->mdiArea->setActiveSubWindow(ui->mdiArea->subWindowList().first());
  }
  setKBFilePath(tr("Nouveau"));
  synchronize(false);
}

void CMainWindow::on_actionNew_triggered() {
  if (confirmDiscard()) newKB();
}

bool CMainWindow::openKB(const QString& path) {
  if (!confirmDiscard()) return false;
  const QFileInfo target(withKBExtension(path));
  const QString folder = target.absolutePath(), name = target.completeBaseName();
  QFile file(QDir(folder).filePath(name + QStringLiteral(".vl")));
  if (!file.open(QIODevice::ReadOnly)) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"),
                tr("Le fichier %1 est inaccesible").arg(QFileInfo(file).fileName()));
    return false;
  }
  QByteArray bytes = file.readAll();
  file.close();
  newKB();

  // The text is decoded once; the reader and the editor get the same text.
  int encoding = 1;
  if (bytes.startsWith(kByteOrderMark)) {
    encoding = 3;
    bytes.remove(0, kByteOrderMark.size());
  } else if (detectEncoding(bytes) == 2) {
    encoding = 2;
  }
  const QString text = encoding == 1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
  const std::string latin1 = toLatin1(text);
  CLogManager* log = CLogManager::instance();
  if (!kb->load(toLatin1(folder).c_str(), toLatin1(name).c_str(), latin1.c_str())) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"), log->text());
    kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
  } else {
    kb->textEncoding = encoding;
    lastReadText = latin1;
    applyKeywordLanguage(vrlKeywordTable().english);
    kbTextEditor->setPlainText(text);
    textModified = false;
    kbTextEditor->document()->setModified(false);
    setupXmlHighlighter(xmlTagTable().english);

    QFile description(QDir(folder).filePath(name + QStringLiteral(".bdc")));
    QByteArray xml = description.open(QIODevice::ReadOnly) ? description.readAll() : QByteArray();
    bool utf8 = kb->xmlEncoding == 2 || kb->xmlEncoding == 3 || detectEncoding(xml) == 2;
    if (xml.startsWith(kByteOrderMark)) {
      xml.remove(0, kByteOrderMark.size());
      utf8 = true;
    }
    xmlEditor->setPlainText(utf8 ? QString::fromUtf8(xml) : QString::fromLatin1(xml));
    xmlModified = false;
    xmlEditor->document()->setModified(false);

    const QString base = folder + u'/' + name;
    addRecentKB(base);
    setKBFilePath(base);
    synchronize(false);
  }
  log->clear();
  return true;
}

void CMainWindow::on_actionOpen_triggered() {
  const QString path = prompter().openFileName(this, tr("Ouvrir BdC"), lastKBPath() + QStringLiteral(".vl"),
                                               tr("BdC .vl (*.vl);;BdC .xml (*.bdc)"));
  if (!path.isEmpty()) openKB(path);
}

void CMainWindow::on_menuRecents_aboutToShow() {
  ui->menuRecents->clear();
  for (const CRecentKB& entry : recentKBList()) ui->menuRecents->addAction(entry.path);
}

void CMainWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CMainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (droppedKBFile(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CMainWindow::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }

void CMainWindow::dropEvent(QDropEvent* event) {
  const QString file = droppedKBFile(event->mimeData());
  if (file.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  if (openKB(file))
    event->accept();
  else
    event->ignore();
}

int CMainWindow::encodingForSave(const QString& text) {
  QString lost;
  for (const char32_t c : text.toUcs4())
    if (c > 0xFF && !lost.contains(QString::fromUcs4(&c, 1)) && lost.size() < 16) lost += QString::fromUcs4(&c, 1);
  if (lost.isEmpty()) return 1;
  return showMessage(this, EPromptKind::Warning, tr("Attention"),
                     tr("Le texte contient des caractères que l'encodage ISO 8859-1 ne peut pas représenter : "
                        "%1\nEnregistrer le fichier en UTF-8 ?")
                         .arg(lost),
                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) == QMessageBox::Yes
             ? 2
             : 0;
}

bool CMainWindow::saveKB(const QString& path, bool withDescription, bool fullSave) {
  synchronize(true);
  if (fullSave && kb->textEncoding != 2 && kb->textEncoding != 3) {
    // A real save never writes another character in place of one its encoding lacks.
    const int encoding = encodingForSave(kbTextEditor->toPlainText());
    if (encoding == 0) return false;
    if (encoding == 2) {
      kb->textEncoding = 2;
      ui->vlEncComboBox->setCurrentIndex(1);
    }
  }
  if (withDescription && fullSave &&
      (ui->paletteListWidget->topLevelItemCount() > 0 || ui->algoTreeWidget->topLevelItemCount() > 0) &&
      kb->name.empty())
    showMessage(this, EPromptKind::Warning, tr("Enregistrement partiel"),
                tr("Le nom de la BdC n'est pas renseigné : la description est enregistrée sans nom"));
  const QFileInfo target(withKBExtension(path));
  const std::string oldName = kb->texts[CVrlKB::TEXT_FILE_NAME], oldFolder = kb->texts[CVrlKB::TEXT_DIRECTORY];
  kb->texts[CVrlKB::TEXT_DIRECTORY] = toLatin1(target.absolutePath());
  kb->texts[CVrlKB::TEXT_FILE_NAME] = toLatin1(target.completeBaseName());
  const QString text = kbTextEditor->toPlainText();
  // The processor's copy holds Latin-1 bytes only (a character it cannot hold becomes '?').
  const std::string bytes = fullSave && (kb->textEncoding == 2 || kb->textEncoding == 3)
                                ? text.toUtf8().toStdString()
                                : text.toLatin1().toStdString();
  CLogManager* log = CLogManager::instance();
  const bool saved = kb->save(bytes.c_str(), withDescription, fullSave ? 1 : 0);
  if (!saved) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"),
                tr("Erreur à l'enregistrement de la BdC") + u'\n' + log->text());
    log->clear();
  }
  if (fullSave && saved) {
    setKBFilePath(target.absolutePath() + u'/' + target.completeBaseName());
    kbTextEditor->document()->setModified(false);
    xmlEditor->document()->setModified(false);
    showModified();
  } else {
    // A scratch copy, or a save that failed: the document keeps its own files and marks.
    kb->texts[CVrlKB::TEXT_FILE_NAME] = oldName;
    kb->texts[CVrlKB::TEXT_DIRECTORY] = oldFolder;
  }
  return saved;
}

void CMainWindow::on_actionSave_triggered() {
  if (!ui->mdiArea->currentSubWindow()) return;
  if (currentFactBase()) {
    saveCurrentFB(false);
    return;
  }
  if (kb->texts[CVrlKB::TEXT_FILE_NAME].empty()) {
    on_actionSaveAs_triggered();
    return;
  }
  const QString base =
      fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]) + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]);
  if (saveKB(base, true, true)) addRecentKB(base);
}

void CMainWindow::on_actionSaveAs_triggered() {
  if (currentFactBase()) {
    saveCurrentFB(true);
    return;
  }
  const QString folder = fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]);
  const QString start = folder.isEmpty()
                            ? lastKBPath() + QStringLiteral(".vl")
                            : folder + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]) + QStringLiteral(".vl");
  const QString path =
      prompter().saveFileName(this, tr("Enregistrement BdC"), start, tr("BdC Varlan (*.vl);;BdC XML (*.bdc)"));
  if (path.isEmpty() || !saveKB(path, true, true)) return;
  addRecentKB(fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]) + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]));
}

void CMainWindow::closeOtherWindows() {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (window->widget() != kbTextEditor && window->widget() != xmlEditor) delete window;
  factBaseEditors.clear();
}

void CMainWindow::on_actionClose_triggered() {
  QMdiSubWindow* current = ui->mdiArea->currentSubWindow();
  if (!current) return;
  if (currentFactBase()) {
    closeCurrentFB();
    return;
  }
  if (!confirmDiscard()) return;
  closeOtherWindows();
  for (QWidget* editor : {static_cast<QWidget*>(kbTextEditor), static_cast<QWidget*>(xmlEditor)}) {
    delete subWindowOf(editor);
    editor->setParent(ui->mdiArea);
    editor->hide();
  }
  on_mdiArea_subWindowActivated(nullptr);
  clearKBEditors();
  kb->reset();
  lastReadText.clear();
  synchronize(false);
}

void CMainWindow::on_actionCut_triggered() {
  CPlainTextEdit* target = currentKBEditor();
  if (!target->isReadOnly()) target->cut();
}

void CMainWindow::on_actionPaste_triggered() {
  CPlainTextEdit* target = currentKBEditor();
  if (!target->isReadOnly()) target->paste();
}
