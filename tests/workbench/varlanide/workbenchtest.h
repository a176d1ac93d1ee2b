// workbenchtest.h: what the main-window tests share: a private configuration, the shipped
// keyword dictionary, a scripted user answering every question, and fixture folders.
#pragma once

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <deque>
#include <memory>
#include <vector>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "varlanide/classpanels.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mainwindow.h"
#include "varlanide/panelcommands.h"
#include "varlanide/panelscontroller.h"
#include "varlanide/processorruns.h"
#include "utils/prompts.h"
#include "utils/varlaneditor/textdocument.h"
#include "scriptedprompter.h"

namespace wbtest {

/// Call first in initTestCase: the configuration comes from the empty folder `dir`, the
/// program folder is the build's, the shipped dictionary is loaded, the interface is French,
/// and the scripted user answers.
inline void initWorkbenchTests(const QTemporaryDir& dir) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
  qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.path() + QStringLiteral("/etc")));
  QVERIFY(!configurationStore().isLoaded());
  loadConfiguration();
  configuration().language = QStringLiteral("fr");
  setProgramDirectory(QStringLiteral(VRL_BIN_DIR "/"));
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")));
  setPrompter(&user());
}

/// Puts every table back in French and empties the log.
inline void resetLanguages() {
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()})
    table->english = false;
  CLogManager::instance()->clear();
}

/// Switches the interface to `language` ("fr" or "en") as the Options dialog does, the
/// translators parented to `parent`, and lets every widget retranslate.
inline void useInterfaceLanguage(const QString& language, QObject* parent) {
  setInterfaceLanguage(language, parent);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

/// Copies the fixture folder `name` of the tests' data into `to` (created); false on failure.
inline bool copyFixture(const QString& name, const QString& to) {
  const QDir from(QStringLiteral(VRL_TEST_DATA "/workbench/") + name);
  if (!from.exists() || !QDir().mkpath(to)) return false;
  for (const QFileInfo& entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = QDir(to).filePath(entry.fileName());
    if (entry.isDir() ? !copyFixture(name + u'/' + entry.fileName(), target) : !QFile::copy(entry.filePath(), target))
      return false;
  }
  return true;
}

/// The whole content of a file.
inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes `bytes` as the whole content of a file.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Writes `text` as an executable script; false on failure.
inline bool writeScript(const QString& path, const char* text) {
  return writeFile(path, text) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

/// The sub-window of the MDI area that holds `widget`, or null.
inline QMdiSubWindow* windowOf(Ui::MainWindow* ui, const QWidget* widget) {
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList())
    if (window->widget() == widget) return window;
  return nullptr;
}

/// The line of an editor's cursor, from 1.
inline int cursorLine(const QPlainTextEdit* editor) {
  // (A long line is held in pieces: blocks are not lines.)
  if (const auto* text = qobject_cast<const CTextDocument*>(editor->document()))
    return text->lineNumber(editor->textCursor().block()) + 1;
  return editor->textCursor().blockNumber() + 1;
}

/// Base of the test classes whose test functions each get a main window and a folder.
class CWindowTest : public QObject {
 protected:
  /// From init(): the scripted user and the languages start afresh with a new window and folder.
  void newWindow() {
    user().reset();
    resetLanguages();
    folder_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<CMainWindow>();
    ui_ = window_->form();
    kb_ = window_->document().knowledgeBase();
  }
  /// From cleanup().
  void dropWindow() { window_.reset(); }
  /// Opens a copy of the water circuit: its text with the description kb_fr.bdc or kb_en.bdc.
  void openCircuit(bool english = false) {
    const QString base = folder_->filePath(QStringLiteral("Circuit"));
    QVERIFY(QFile::copy(QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/circuit/Circuit.vl"), base + ".vl"));
    QVERIFY(QFile::copy(QStringLiteral(VRL_TEST_DATA "/workbench/kb/kb_%1.bdc").arg(english ? "en" : "fr"),
                        base + ".bdc"));
    QVERIFY(window_->kbCommands().openKB(base + ".vl"));
    QCOMPARE(user().texts(), QStringList());
    QVERIFY(!window_->document().isModified());
  }

  QTemporaryDir dir_;                       ///< The configuration's folders.
  std::unique_ptr<QTemporaryDir> folder_;   ///< The test function's files.
  std::unique_ptr<CMainWindow> window_;     ///< The test function's window.
  Ui::MainWindow* ui_ = nullptr;            ///< Its form.
  CVrlKB* kb_ = nullptr;                    ///< Its knowledge base.
};

}  // namespace wbtest
