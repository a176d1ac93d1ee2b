// descdialogutils.cpp: helpers shared by the description dialogs.
#include "varlanide/descdialogs/descdialogutils.h"

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/prompts.h"
#include "utils/sysutils.h"

#include <QAbstractButton>
#include <QDir>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

// A negative `rgb` stands for no colour and sets an invalid one. Otherwise only the low 24 bits
// count.
void setWidgetColor(int rgb, QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, rgb < 0 ? QColor() : QColor::fromRgb(QRgb(rgb & 0xFFFFFF)));
  widget->setPalette(palette);
}

int widgetColor(const QWidget* widget) {
  const QColor color = widget->palette().color(QPalette::WindowText);
  // The mask drops the opaque alpha byte: 0xFF336699 becomes 0x336699. With the alpha kept, the
  // int would be negative and look like the -1 that means no colour.
  return color.isValid() ? int(color.rgb() & 0xFFFFFF) : -1;
}

QString lastDirectory() { return configuration().lastDirectory; }

void setLastDirectory(const QString& path) {
  // An unchanged path returns early, which spares a save of the configuration.
  if (configuration().lastDirectory == path) return;
  configuration().lastDirectory = path;
  saveConfiguration();
}

void chooseWidgetColor(QWidget* parent, QWidget* label) {
  const QColor color = prompter().color(parent, label->palette().color(QPalette::WindowText));
  // An invalid colour from the prompt leaves the label as it is.
  if (color.isValid()) setWidgetColor(int(color.rgb() & 0xFFFFFF), label);
}

QString chooseFile(QWidget* parent, const QString& caption, const QString& filter) {
  const QString file = prompter().openFileName(parent, caption, lastDirectory(), filter);
  if (!file.isEmpty()) setLastDirectory(file);
  return file;
}

// The expressions are built once, then tried in order on each button under `root`. The first match
// wins, so a more specific pattern must stand before a general one. Buttons that match none keep
// their icon.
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

const std::vector<CIconPattern>& listButtonIcons() {
  // The anchors tie each pattern to the start of the object name: `upToolButton` gets the up
  // arrow, while a name such as `groupButton` does not.
  static const std::vector<CIconPattern> patterns{{QStringLiteral("^new"), QStyle::SP_FileDialogNewFolder},
                                                  {QStringLiteral("^del"), QStyle::SP_DialogDiscardButton},
                                                  {QStringLiteral("^up"), QStyle::SP_ArrowUp},
                                                  {QStringLiteral("^down"), QStyle::SP_ArrowDown}};
  return patterns;
}

QVariantList declaredTypeChoices(const CVrlKB* kb) {
  // The mode must stay the first entry; the type names start at index 1. `kb` is dereferenced at
  // once and must not be null.
  QVariantList choices{int(CItemDelegate::kEditableMode)};
  for (const CVrlClass* cls : kb->declaredClasses()) choices << fromLatin1(cls->name);
  return choices;
}

void appendChoiceItem(QListWidget* list, const QString& name, const QVariantList& choices) {
  auto* item = new QListWidgetItem(name, list);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(CItemDelegate::kChoiceListRole, choices);
  list->setCurrentItem(item);
  list->scrollToItem(item);
}

bool moveCurrentRow(QListWidget* list, int step) {
  const int row = list->currentRow();
  if (row < 0 || row + step < 0 || row + step >= list->count()) return false;
  // `takeItem` shortens the list before the insertion, yet the target index still holds. With rows
  // A, B, C, moving A by 1 leaves B, C and inserts A at index 1, giving B, A, C.
  list->insertItem(row + step, list->takeItem(row));
  list->setCurrentRow(row + step);
  return true;
}

bool moveCurrentRow(QTreeWidget* tree, int step) {
  // Only top-level items move: a child item, or no current item, gives -1 and the call returns
  // false.
  const int row = tree->indexOfTopLevelItem(tree->currentItem());
  if (row < 0 || row + step < 0 || row + step >= tree->topLevelItemCount()) return false;
  QTreeWidgetItem* item = tree->takeTopLevelItem(row);
  tree->insertTopLevelItem(row + step, item);
  tree->setCurrentItem(item);
  return true;
}

namespace {

QPointer<QMenu>& registeredIconsMenu() {
  // The pointer does not own the menu and turns null by itself when the menu is destroyed, so
  // `iconsMenu` cannot return a dangling one.
  static QPointer<QMenu> menu;
  return menu;
}

}  // namespace

QMenu* buildIconsMenu(const QString& folder, QWidget* parent) {
  auto* menu = new QMenu(parent);
  const QDir dir(folder);
  // One pass per filter puts all .ico files before the .bmp files, each group sorted by name.
  for (const QString& filter : {QStringLiteral("*.ico"), QStringLiteral("*.bmp")}) {
    for (const QFileInfo& file : dir.entryInfoList({filter}, QDir::Files, QDir::Name)) {
      QAction* action = menu->addAction(QIcon(file.filePath()), file.fileName());
      // The action shows only the file name; the path with its folder travels in its data for
      // whoever handles the choice.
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
  // The folder is made on the first call and then reused. If creation failed, the next call tries
  // again, and the caller gets a null string meanwhile. The static object removes the folder and
  // its contents when the program ends normally.
  if (!folder || !folder->isValid())
    folder = std::make_unique<QTemporaryDir>(scratchFolderPattern());
  return folder->isValid() ? folder->path() : QString();
}
