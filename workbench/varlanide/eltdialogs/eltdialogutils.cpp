// eltdialogutils.cpp: pieces shared by the element dialogs.
#include "varlanide/eltdialogs/eltdialogutils.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

#include "kb/fileelt.h"
#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/varlaneditor/criticalmessage.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/varlaneditor/vrlbaseeditor.h"

// Searches all descendants of the dialog, not just its direct children. Matching is
// case-sensitive, and a button whose name fits no pattern keeps the icon it has.
void setToolButtonIcons(QWidget* dialog) {
  struct Pattern {
    const char* start;
    QStyle::StandardPixmap icon;
  };
  static const Pattern kPatterns[] = {{"add", QStyle::SP_FileDialogNewFolder},
                                      {"new", QStyle::SP_FileDialogNewFolder},
                                      {"del", QStyle::SP_DialogDiscardButton},
                                      {"up", QStyle::SP_ArrowUp},
                                      {"down", QStyle::SP_ArrowDown}};
  for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
    for (const Pattern& pattern : kPatterns) {
      if (!button->objectName().startsWith(QLatin1String(pattern.start))) continue;
      button->setIcon(dialog->style()->standardIcon(pattern.icon));
      // The first matching pattern wins.
      break;
    }
  }
}

void setNameValidator(QLineEdit* edit, QObject* owner) {
  // The validator matches the whole text, so the expression needs no anchors. An empty field can
  // still be left as it is, which is why acceptable() tests for it. `owner` deletes the validator;
  // the line edit doesn't.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z_][A-Za-z_0-9]*")), owner));
}

QVariantList choiceList(const std::vector<std::string>& names) {
  // The mode comes first, so the names start at index 1: A and B give the mode, "A", "B".
  QVariantList choices{int(CItemDelegate::kTextMode)};
  for (const std::string& name : names) choices << fromLatin1(name);
  return choices;
}

QListWidgetItem* addChoiceItem(QListWidget* list, const QString& text, const QVariantList& choices) {
  // Constructing the item with `list` appends it and makes the list its owner.
  auto* item = new QListWidgetItem(text, list);
  // Replaces the default flags, so these items can't be dragged; addNewChoiceItem keeps the
  // defaults and only adds editing.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  item->setData(CItemDelegate::kChoiceListRole, choices);
  return item;
}

QListWidgetItem* addNewChoiceItem(QListWidget* list, const QString& text, const QVariantList& choices) {
  auto* item = new QListWidgetItem(text, list);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(CItemDelegate::kChoiceListRole, choices);
  return item;
}

QStringList itemTexts(const QListWidget* list) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
  return texts;
}

// The item's destructor takes it out of the list, and deleting null does nothing when no item is
// current.
void deleteCurrentItem(QListWidget* list) { delete list->currentItem(); }

void applyKbEditorSettings(QWidget* root, const CVrlKB* kb) {
  // Without a knowledge base the editors get an empty list of completion names.
  applyEditorSettings(root, kb ? kb->completionNames() : std::vector<std::string>(),
                      kbKeywordLanguage() ? 1 : 0);
}

void showErrorMessage(QWidget* parent, const QString& text) {
  showCriticalMessage(parent, QCoreApplication::translate("CEltDialog", "Erreur"), text);
}

bool acceptable(QDialog* dialog, const void* record, const QLineEdit* name) {
  // Tested before the name, since without a record there is nothing to write to. Both failures
  // return false, and the caller must then leave the record alone.
  if (!record) {
    dialog->reject();
    return false;
  }
  if (name->text().isEmpty()) {
    showErrorMessage(dialog, QCoreApplication::translate("CEltDialog", "Le nom doit être renseigné"));
    return false;
  }
  return true;
}
