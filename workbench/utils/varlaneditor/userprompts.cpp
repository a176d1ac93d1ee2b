// userprompts.cpp: the standard dialogs behind the prompts seam.
#include "utils/varlaneditor/userprompts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace {

// Every prompt goes through one replaceable object, so callers get either the toolkit's modal
// dialogs or whatever a subclass answers. A single process-wide pointer, null at first, holds the
// replacement; the setter writes it through the reference returned here, and the accessor reads it
// on each call.
CUserPrompts*& installedPrompts() {
  static CUserPrompts* prompts = nullptr;
  return prompts;
}

}  // namespace

CUserPrompts::~CUserPrompts() = default;

QMessageBox::StandardButton CUserPrompts::message(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                  const QString& text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  box.setDefaultButton(defaultButton);
  // `exec` blocks until the box closes and returns an int; the cast holds because only standard
  // buttons were added.
  return QMessageBox::StandardButton(box.exec());
}

QString CUserPrompts::openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString CUserPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter) {
  return QFileDialog::getSaveFileName(parent, caption, directory, filter);
}

QColor CUserPrompts::color(QWidget* parent, const QColor& initial) { return QColorDialog::getColor(initial, parent); }

QString CUserPrompts::item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                           int current, bool editable, bool* ok) {
  // Test `ok` to detect a cancel, since the text returned then may be the preselected item rather
  // than empty.
  return QInputDialog::getItem(parent, title, label, items, current, editable, ok);
}

CUserPrompts& userPrompts() {
  static CUserPrompts standard;
  // Chosen afresh at each call, so a reference kept across `setUserPrompts` may be outdated.
  return installedPrompts() ? *installedPrompts() : standard;
}

// An installed object must outlive its use here: install null or another one before destroying it.
void setUserPrompts(CUserPrompts* prompts) { installedPrompts() = prompts; }

void showCritical(QWidget* parent, const QString& title, const QString& text) {
  // The answer is dropped because Ok is the only button.
  userPrompts().message(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarning(QWidget* parent, const QString& title, const QString& text) {
  userPrompts().message(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showInformation(QWidget* parent, const QString& title, const QString& text) {
  userPrompts().message(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
