// eltdialogtestenv.h: the environment of the declaration and element dialog tests: a
// private configuration, the shipped keyword dictionary, a knowledge-base text in a Varlan
// editor from which declarations are taken and into which they are written back, and the
// real `vrlp` that verifies the result.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>

#include <memory>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/varlaneditor/criticalmessage.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "../widgettexts.h"

/// Points the configuration at empty folders of `dir` and loads the shipped dictionary;
/// call from initTestCase and keep `dir` alive.
inline void prepareEltDialogTests(const QTemporaryDir& dir) {
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/home").toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (dir.path() + "/etc").toLocal8Bit());
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_BIN_DIR "/MotsClesBdCTravikV3.xml")));
}

/// Records every critical message as "title: text" into `messages` instead of showing it.
inline void recordCriticalMessages(QStringList* messages) {
  setCriticalMessageSink([messages](QWidget*, const QString& title, const QString& text) {
    *messages << title + QStringLiteral(": ") + text;
  });
}

/// Sets the language of the Varlan keyword table (the language of the text being edited).
inline void setKeywordLanguage(bool english) {
  vrlKeywordTable().english = english;
  odKeywordTable().english = english;
}

/// The text of a sample knowledge base of the repository.
inline QString sampleText(bool english) {
  QFile file(QStringLiteral(VRL_SOURCE_DIR) +
             (english ? QStringLiteral("/resources/samples/en/power_supply.vl")
                      : QStringLiteral("/resources/samples/fr/centrale.vl")));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

/// A knowledge base read from the skeleton of `text`: its types, steps and groups.
inline std::unique_ptr<CVrlKB> knowledgeBase(const QString& text) {
  auto kb = std::make_unique<CVrlKB>();
  kb->readText(text.toLatin1().constData(), false);
  return kb;
}

/// Runs `vrlp -we3 -oem0` on a knowledge-base text in a private folder: its standard error
/// (empty for a correct knowledge base), with the exit code appended when it is not 0.
inline QString verifyKbText(const QString& text) {
  QTemporaryDir dir;
  if (!dir.isValid()) return QStringLiteral("no temporary folder");
  QFile file(dir.filePath(QStringLiteral("BdC.vl")));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0) return QStringLiteral("cannot write BdC.vl");
  file.close();
  QProcess vrlp;
  vrlp.setWorkingDirectory(dir.path());
  vrlp.start(QStringLiteral(VRL_BIN_DIR "/vrlp"), {QStringLiteral("-we3"), QStringLiteral("-oem0"), QStringLiteral("BdC.vl")});
  if (!vrlp.waitForFinished(60000)) return QStringLiteral("vrlp did not end");
  QString result = QString::fromLatin1(vrlp.readAllStandardError());
  if (vrlp.exitCode() != 0) result += QStringLiteral("exit code %1").arg(vrlp.exitCode());
  return result;
}

/// The visible dialog, if any.
inline QDialog* shownDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

/// Answers the next dialog shown (a modal run) with `answer`; a dialog still open after it
/// is rejected, so that nothing waits for a person.
inline void answerNextDialog(const std::function<void(QDialog*)>& answer) {
  QTimer::singleShot(0, [answer] {
    QDialog* dialog = shownDialog();
    QVERIFY2(dialog, "no dialog shown");
    answer(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

/// A knowledge-base text in the Varlan editor, edited declaration by declaration as the
/// main window does it.
class CKbText {
 public:
  explicit CKbText(const QString& text, bool english) {
    setKeywordLanguage(english);
    editor.setKeywordLanguage(english);
    editor.setPlainText(text);
    QObject::connect(&editor, qOverload<const QString&, int>(&CVarlanEditor::modify), &editor,
                     [this](const QString& text, int kind) {
                       taken = text;
                       kind_ = kind;
                     });
    QObject::connect(&editor, &CVarlanEditor::create, &editor, [this](int kind) {
      taken.clear();
      kind_ = kind;
    });
  }

  /// Puts the cursor after the first occurrence of `marker` and asks for the declaration
  /// there (kind -1) or for a new element of `kind`; the kind signalled, -1 when refused.
  int request(const QString& marker, int kind = -1) {
    const int at = int(editor.toPlainText().indexOf(marker));
    if (at < 0) return -1;
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(at + int(marker.size()));
    editor.setTextCursor(cursor);
    kind_ = -1;
    taken.clear();
    editor.editElementAtCursor(kind);
    return kind_;
  }

  /// Writes a declaration in place of the one requested.
  void replace(const QString& text, int kind) { editor.replaceElementText(text, kind); }

  /// `verifyKbText` on the editor's text.
  QString verify() const { return verifyKbText(editor.toPlainText()); }

  CVarlanEditor editor;
  QString taken;  ///< The text of the last modify request.

 private:
  int kind_ = -1;
};
