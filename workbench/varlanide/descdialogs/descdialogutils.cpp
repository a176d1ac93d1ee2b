// descdialogutils.cpp: helpers shared by the description dialogs.
#include "varlanide/descdialogs/descdialogutils.h"

#include "utils/configuration.h"
#include "varlanide/prompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

void setWidgetColor(int rgb, QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, rgb < 0 ? QColor() : QColor::fromRgb(QRgb(rgb & 0xFFFFFF)));
  widget->setPalette(palette);
}

int widgetColor(const QWidget* widget) {
  const QColor color = widget->palette().color(QPalette::WindowText);
  return color.isValid() ? int(color.rgb() & 0xFFFFFF) : -1;
}

QString lastDirectory() { return configuration().lastDirectory; }

void setLastDirectory(const QString& path) { configuration().lastDirectory = path; }

void chooseWidgetColor(QWidget* parent, QWidget* label) {
  const QColor color = prompter().color(parent, label->palette().color(QPalette::WindowText));
  if (color.isValid()) setWidgetColor(int(color.rgb() & 0xFFFFFF), label);
}

QString chooseFile(QWidget* parent, const QString& caption, const QString& filter) {
  const QString file = prompter().openFileName(parent, caption, lastDirectory(), filter);
  if (!file.isEmpty()) setLastDirectory(file);
  return file;
}

void setStandardIcons(QWidget* root, const std::vector<CIconPattern>& patterns) {
  std::vector<std::pair<QRegularExpression, QStyle::StandardPixmap>> expressions;
  for (const CIconPattern& pattern : patterns) expressions.emplace_back(QRegularExpression(pattern.first), pattern.second);
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    for (const auto& [expression, pixmap] : expressions) {
      if (expression.match(button->objectName()).hasMatch()) {
        button->setIcon(root->style()->standardIcon(pixmap, nullptr, button));
        break;
      }
    }
  }
}

namespace {

QPointer<QMenu>& registeredIconsMenu() {
  static QPointer<QMenu> menu;
  return menu;
}

}  // namespace

QMenu* buildIconsMenu(const QString& folder, QWidget* parent) {
  auto* menu = new QMenu(parent);
  const QDir dir(folder);
  for (const QString& filter : {QStringLiteral("*.ico"), QStringLiteral("*.bmp")}) {
    for (const QFileInfo& file : dir.entryInfoList({filter}, QDir::Files, QDir::Name)) {
      QAction* action = menu->addAction(QIcon(file.filePath()), file.fileName());
      action->setData(file.filePath());
    }
  }
  return menu;
}

void setIconsMenu(QMenu* menu) { registeredIconsMenu() = menu; }

QMenu* iconsMenu() { return registeredIconsMenu(); }

QString scratchFolder() {
  // Fixed names in a shared temporary folder could be planted by another user: the files
  // go into a folder only this process can reach.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder || !folder->isValid())
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/VarlanIDE-XXXXXX"));
  return folder->isValid() ? folder->path() : QString();
}
