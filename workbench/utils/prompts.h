// prompts.h: the one way the workbench asks its user something: message boxes, file
// dialogs, the warning sound and documents shown by the desktop go through the installed
// prompter, which tests replace.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QStringList>
#include <QString>

class QWidget;

/// What a message box says about itself: its picture.
enum class EPromptKind { Information, Warning, Critical, Question, NoIcon };

/// Answers the questions of the workbench. The default one shows modal Qt boxes and
/// dialogs; a test installs its own, which answers without a person.
class IPrompter {
 public:
  virtual ~IPrompter() = default;
  /// Shows a message with `buttons`; answers the button chosen (`NoButton` when closed).
  virtual QMessageBox::StandardButton message(QWidget* parent, EPromptKind kind, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) = 0;
  /// The file chosen to open, an empty text when cancelled. A name typed without an
  /// extension gets `suffix` (when given) before the dialog looks for the file.
  virtual QString openFileName(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter, const QString& suffix = QString()) = 0;
  /// The file chosen to save into, an empty text when cancelled. A name typed without an
  /// extension gets `suffix` (when given) before the dialog asks about replacing a file.
  virtual QString saveFileName(QWidget* parent, const QString& title, const QString& start,
                               const QString& filter, const QString& suffix = QString()) = 0;
  /// The system's warning sound.
  virtual void beep() = 0;
  /// A colour chosen starting from `initial`; an invalid colour when cancelled. The modal
  /// colour dialog unless overridden.
  virtual QColor color(QWidget* parent, const QColor& initial);
  /// One of `items` (`current` first selected, any text when `editable`); `ok` tells whether
  /// one was chosen. The modal choice box unless overridden.
  virtual QString item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                       int current, bool editable, bool* ok);
  /// Opens `file` with the desktop's program for its type (`shellOpen`) unless overridden;
  /// true when that was accepted.
  virtual bool openDocument(const QString& file);
};

/// The installed prompter (the modal Qt one until another is installed).
IPrompter& prompter();
/// Installs `prompter` (not owned; null restores the modal Qt one).
void setPrompter(IPrompter* prompter);
/// Routes the critical messages of the text widgets through the installed prompter.
void routeCriticalMessages();

/// `prompter().message` with one OK button.
QMessageBox::StandardButton showMessage(QWidget* parent, EPromptKind kind, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
