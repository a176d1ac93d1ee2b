// fbdocument.cpp: the fact-base documents: new, open, save, save as, close, their encodings
// and the recent fact bases.
#include "varlanide/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/vrlbaseeditor.h"
#include "utils/xmlparser.h"
#include "varlanide/mdisubwindow.h"
#include "utils/prompts.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");
const char* const kCodec = "Codec";
const char* const kMark = "BOM";
const char* const kLineEnd = "EOL";

/// True when `bytes` is UTF-8 throughout.
bool isUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

bool CMainWindow::on_actionNewFB_triggered() {
  if (!checkKBOpen()) return false;
  auto* editor = new CFactsBaseEditor(this);
  factBaseEditors.push_back(editor);
  connect(editor, &QObject::destroyed, this, [this, editor] {
    factBaseEditors.erase(std::remove(factBaseEditors.begin(), factBaseEditors.end(), editor), factBaseEditors.end());
  });
  editor->setProperty(kCodec, QStringLiteral("Latin-1"));
  editor->setObjectName(tr("BdF : "));
  auto* window = static_cast<CMdiSubWindow*>(addSubWindow(editor, true));
  window->closeGuard = [this, editor] { return confirmDiscardFB(editor); };
  window->showMaximized();
  ui->mdiArea->setActiveSubWindow(window);
  editor->show();
  editor->document()->setModified(false);
  applyEditorSettings(editor, kb->completionNames(), vrlKeywordTable().english ? 1 : 0);
  connect(editor->document(), &QTextDocument::contentsChanged, this, [this, editor] {
    if (QMdiSubWindow* own = subWindowOf(editor)) own->setWindowModified(editor->document()->isModified());
  });
  return true;
}

bool CMainWindow::openFB(const QString& path) {
  if (!on_actionNewFB_triggered()) return false;
  CFactsBaseEditor* editor = factBaseEditors.back();
  const QFileInfo target(path);
  QFile file(QDir(target.absolutePath()).filePath(target.completeBaseName() + QStringLiteral(".vl")));
  if (!file.open(QIODevice::ReadOnly)) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"),
                tr("Le fichier %1 est inaccesible").arg(QFileInfo(file).fileName()));
    return false;
  }
  QByteArray bytes = file.readAll();
  // The encoding, the byte-order mark and the line ends found are written back by a save.
  const bool mark = bytes.startsWith(kByteOrderMark);
  if (mark) bytes.remove(0, kByteOrderMark.size());
  const bool utf8 = mark || (detectEncoding(bytes) == 2 && isUtf8(bytes));
  editor->setProperty(kCodec, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Latin-1"));
  editor->setProperty(kMark, mark);
  const qsizetype lineFeed = bytes.indexOf('\n');
  editor->setProperty(kLineEnd, lineFeed > 0 && bytes.at(lineFeed - 1) == '\r' ? QStringLiteral("\r\n")
                                                                                : QStringLiteral("\n"));
  editor->setPlainText(utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
  if (QMdiSubWindow* window = subWindowOf(editor)) {
    window->setWindowFilePath(path);
    window->setWindowTitle(QString());
  }
  on_mdiArea_subWindowActivated(ui->mdiArea->currentSubWindow());
  addRecentFactBase(path);
  editor->document()->setModified(false);
  showModifiedFB();
  return true;
}

void CMainWindow::on_actionOpenFB_triggered() {
  const QString path =
      prompter().openFileName(this, tr("Ouvrir BdF"), lastKBPath() + QStringLiteral(".vl"), tr("BdF .vl (*.vl)"));
  if (!path.isEmpty()) openFB(path);
}

bool CMainWindow::saveFB(const QString& path, bool fullSave) {
  QMdiSubWindow* window = ui->mdiArea->currentSubWindow();
  CFactsBaseEditor* editor = currentFactBase();
  if (!editor) return true;
  if (fullSave && editor->property(kCodec).toString() != QLatin1String("UTF-8")) {
    // A real save never writes another character in place of one its encoding lacks.
    const int encoding = encodingForSave(editor->toPlainText());
    if (encoding == 0) return false;
    if (encoding == 2) {
      editor->setProperty(kCodec, QStringLiteral("UTF-8"));
      editor->setProperty(kMark, false);
      ui->FBEncComboBox->setCurrentIndex(1);
    }
  }
  QByteArray bytes;
  if (editor->property(kMark).toBool()) bytes = kByteOrderMark;
  QString text = editor->toPlainText();
  const QString lineEnd = editor->property(kLineEnd).toString();
  if (!lineEnd.isEmpty() && lineEnd != QLatin1String("\n")) text.replace(u'\n', lineEnd);
  bytes += editor->property(kCodec).toString() == QLatin1String("UTF-8") ? text.toUtf8() : text.toLatin1();
  // Written aside and renamed over the old file, which stays whole when writing fails.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    showMessage(this, EPromptKind::Critical, tr("Erreur"), tr("Le fichier %1 est inaccessible").arg(path));
    return false;
  }
  if (fullSave) {
    editor->setObjectName(tr("BdF : ") + QFileInfo(path).fileName());
    window->setWindowFilePath(path);
    window->setWindowTitle(QString());
    if (auto* document = qobject_cast<CMdiSubWindow*>(window)) document->windowAction->setText(editor->objectName());
    editor->document()->setModified(false);
    showModifiedFB();
  }
  return true;
}

void CMainWindow::saveCurrentFB(bool saveAs) {
  QMdiSubWindow* window = ui->mdiArea->currentSubWindow();
  if (!window || !currentFactBase()) return;
  QString path = window->windowFilePath();
  if (saveAs || path.isEmpty()) {
    path = prompter().saveFileName(this, tr("Enregistrement BdF"), path.isEmpty() ? lastKBPath() : path,
                                   tr("BdF Varlan (*.vl)"));
    if (path.isEmpty()) return;
  }
  if (saveFB(path, true)) addRecentFactBase(path);
}

bool CMainWindow::confirmDiscardFB(const CFactsBaseEditor* editor) {
  return !editor->document()->isModified() ||
         showMessage(nullptr, EPromptKind::Warning, tr("Attention"),
                     tr("La BdF a été modifiée.\nEtes-vous sûr de vouloir la fermer sans sauvegarder ?"),
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void CMainWindow::closeCurrentFB() {
  QMdiSubWindow* window = ui->mdiArea->currentSubWindow();
  CFactsBaseEditor* editor = currentFactBase();
  if (!editor || !confirmDiscardFB(editor)) return;
  // The sub-window takes its fact-base editor with it.
  delete window;
}

void CMainWindow::on_FBEncComboBox_activated(int index) {
  CFactsBaseEditor* editor = currentFactBase();
  if (!editor) return;
  editor->setProperty(kCodec, index >= 1 ? QStringLiteral("UTF-8") : QStringLiteral("Latin-1"));
  editor->setProperty(kMark, index == 2);
}

void CMainWindow::on_menuRecentsFB_aboutToShow() {
  ui->menuRecentsFB->clear();
  const std::vector<CRecentKB> recent = recentKBList();
  if (recent.empty()) return;
  QStringList shown;
  for (const QString& path : recent.front().factBases) {
    ui->menuRecentsFB->addAction(path);
    shown << path;
  }
  QMenu* others = ui->menuRecentsFB->addMenu(tr("Autres bases de faits"));
  for (size_t i = 1; i < recent.size(); ++i) {
    for (const QString& path : recent[i].factBases) {
      if (shown.contains(path)) continue;
      others->addAction(path);
      shown << path;
    }
  }
}
