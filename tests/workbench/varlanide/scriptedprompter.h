// scriptedprompter.h: a scripted user for the tests of the workbench's windows and dialogs:
// it answers every message box and file dialog from queues and records what was asked.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "utils/prompts.h"

namespace wbtest {

/// Answers the workbench's questions from queues and records them. A question without a
/// queued answer gets OK when OK is its only button, else Cancel: nothing waits for a person.
class CScriptedPrompter : public IPrompter {
 public:
  struct SMessage {
    EPromptKind kind;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
  };

  QMessageBox::StandardButton message(QWidget*, EPromptKind kind, const QString& title, const QString& text,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override {
    messages.push_back({kind, title, text, buttons});
    if (!answers.empty()) {
      const QMessageBox::StandardButton answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return buttons == QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
  }
  QString openFileName(QWidget*, const QString& title, const QString& start, const QString&,
                      const QString&) override {
    return nextFile(title, start);
  }
  QString saveFileName(QWidget*, const QString& title, const QString& start, const QString&,
                      const QString&) override {
    return nextFile(title, start);
  }
  void beep() override { ++beeps; }
  bool openDocument(const QString& file) override {
    openedDocuments << file;
    return true;
  }

  /// Forgets what was asked and the answers left.
  void reset() {
    messages.clear();
    answers.clear();
    files.clear();
    fileDialogs.clear();
    startPaths.clear();
    openedDocuments.clear();
    beeps = 0;
  }
  /// "title: text" of every message, in order.
  QStringList texts() const {
    QStringList list;
    for (const SMessage& m : messages) list << m.title + QStringLiteral(": ") + m.text;
    return list;
  }

  std::vector<SMessage> messages;                   ///< Every message shown.
  std::deque<QMessageBox::StandardButton> answers;  ///< Answers to the next messages.
  std::deque<QString> files;                        ///< Answers to the next file dialogs.
  QStringList fileDialogs;                          ///< Titles of the file dialogs shown.
  QStringList startPaths;                           ///< Where each file dialog started.
  QStringList openedDocuments;                      ///< Documents handed to the desktop.
  int beeps = 0;                                    ///< Warning sounds.

 private:
  QString nextFile(const QString& title, const QString& start) {
    fileDialogs << title;
    startPaths << start;
    if (files.empty()) return QString();
    const QString file = files.front();
    files.pop_front();
    return file;
  }
};

/// The scripted user of the test program.
inline CScriptedPrompter& user() {
  static CScriptedPrompter prompter;
  return prompter;
}

}  // namespace wbtest
