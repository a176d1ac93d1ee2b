// eltdialogutils.h: pieces shared by the element dialogs: tool button icons, the name
// validator, choice lists of item views and the settings of their Varlan editors.
#pragma once

#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

class CVrlKB;
class QDialog;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QObject;
class QWidget;

/// Gives the tool buttons under `dialog` the style's standard icons by the start of their
/// object name: "add" or "new" a new folder, "del" discard, "up" and "down" arrows.
void setToolButtonIcons(QWidget* dialog);
/// Restricts `edit` to element names: a letter or "_", then letters, digits and "_".
void setNameValidator(QLineEdit* edit, QObject* owner);
/// The choice list of a non-editable combo box of the item delegate: 2, then the names.
QVariantList choiceList(const std::vector<std::string>& names);
/// Appends an item of `text`, selectable, editable and enabled, edited with `choices`.
QListWidgetItem* addChoiceItem(QListWidget* list, const QString& text, const QVariantList& choices);
/// Appends a new item: item 1 of `choices` (or "VARLAN" for the parents), editable.
QListWidgetItem* addNewChoiceItem(QListWidget* list, const QString& text, const QVariantList& choices);
/// The texts of the items in row order.
QStringList itemTexts(const QListWidget* list);
/// Deletes the current item, when there is one.
void deleteCurrentItem(QListWidget* list);
/// Applies the configured editor settings to the Varlan editors under `root`, with the
/// keyword language of the Varlan text and the knowledge base's completion names.
void applyKbEditorSettings(QWidget* root, const CVrlKB* kb);
/// Shows a critical message titled "Erreur" (through the replaceable sink of the editors).
void showErrorMessage(QWidget* parent, const QString& text);
/// Whether an element dialog may write its form: without a record it closes rejected, with
/// an empty name it shows "Le nom doit être renseigné" and stays open.
bool acceptable(QDialog* dialog, const void* record, const QLineEdit* name);
