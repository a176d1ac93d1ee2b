// prompts.cpp: the modal Qt prompter and the installed one.
#include "utils/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

#include "utils/sysutils.h"
#include "utils/varlaneditor/criticalmessage.h"

namespace {

/// Modal message boxes and file dialogs of Qt.
class CModalPrompter : public IPrompter {
 public:
  QMessageBox::StandardButton message(QWidget* parent, EPromptKind kind, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton) override {
    // Indexed by the value of EPromptKind, so the order here must follow the order of its
    // enumerators.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                   QMessageBox::Critical, QMessageBox::Question,
                                                   QMessageBox::NoIcon};
    QMessageBox box(kIcons[int(kind)], title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec blocks the caller but runs its own event loop, so timers and other events are still
    // handled while the box is open.
    const int answer = box.exec();
    return QMessageBox::StandardButton(answer);
  }
  QString openFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter, const QString& suffix) override {
    return fileName(parent, title, start, filter, suffix, QFileDialog::AcceptOpen);
  }
  QString saveFileName(QWidget* parent, const QString& title, const QString& start,
                       const QString& filter, const QString& suffix) override {
    return fileName(parent, title, start, filter, suffix, QFileDialog::AcceptSave);
  }
  void beep() override { QApplication::beep(); }

 private:
  /// The file dialog of `mode`, as its static functions show it, with a default suffix.
  static QString fileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                          const QString& suffix, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving accepts a new name as well.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // value(0) answers an empty text for an empty list, so callers see the same result as for a
    // cancelled dialog.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  }
};

CModalPrompter& modalPrompter() {
  static CModalPrompter modal;
  return modal;
}

// Returns a reference to the pointer itself, so setPrompter assigns through it and prompter reads
// the same variable. Null stands for the modal Qt prompter.
IPrompter*& installed() {
  static IPrompter* current = nullptr;
  return current;
}

}  // namespace

bool IPrompter::openDocument(const QString& file) { return shellOpen(file); }

// This default and the one for item open Qt dialogs directly, so a prompter that must answer
// without a person has to override both.
QColor IPrompter::color(QWidget* parent, const QColor& initial) { return QColorDialog::getColor(initial, parent); }

QString IPrompter::item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                        int current, bool editable, bool* ok) {
  return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

// Looks the pointer up at each call, so a change takes effect with the next question. An installed
// prompter must outlive its use; install null or another one before destroying it.
IPrompter& prompter() { return installed() ? *installed() : modalPrompter(); }

void setPrompter(IPrompter* p) { installed() = p; }

void routeCriticalMessages() {
  // The lambda asks for the prompter when a message arrives rather than keeping one, so routing
  // once is enough even if setPrompter is called later. The button chosen is ignored, since OK is
  // the only one.
  setCriticalMessageSink([](QWidget* parent, const QString& title, const QString& text) {
    prompter().message(parent, EPromptKind::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
  });
}

// Goes through the installed prompter like a direct call, so a replacement sees these messages
// too.
QMessageBox::StandardButton showMessage(QWidget* parent, EPromptKind kind, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
  return prompter().message(parent, kind, title, text, buttons, defaultButton);
}
