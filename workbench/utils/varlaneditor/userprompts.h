// userprompts.h: the one seam through which the workbench's widgets ask the user with the
// toolkit's standard dialogs (message boxes, file, colour and choice dialogs); tests
// install their own answers instead of waiting for a person.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

/// Asks through the toolkit's standard dialogs. A subclass answers otherwise.
class CUserPrompts {
 public:
  virtual ~CUserPrompts();
  /// A message box with `buttons`; answers the button pressed.
  virtual QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                              const QString& text, QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton);
  /// A file to open; an empty text when cancelled.
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter);
  /// A file to save; an empty text when cancelled.
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter);
  /// A colour, starting from `initial`; an invalid colour when cancelled.
  virtual QColor color(QWidget* parent, const QColor& initial);
  /// One of `items` (`current` preselected, typed freely when `editable`); `ok` tells
  /// whether it was chosen.
  virtual QString item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                       int current, bool editable, bool* ok);
};

/// The prompts installed, the standard dialogs when none is.
CUserPrompts& userPrompts();
/// Installs `prompts` (not owned); null restores the standard dialogs.
void setUserPrompts(CUserPrompts* prompts);

/// Shorthands of `userPrompts().message` with one Ok button.
void showCritical(QWidget* parent, const QString& title, const QString& text);
void showWarning(QWidget* parent, const QString& title, const QString& text);
void showInformation(QWidget* parent, const QString& title, const QString& text);
