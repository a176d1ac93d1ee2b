// itemdelegate.h: the item delegate of the dialogs' views (choice lists, multi-line texts,
// read-only and numeric columns) and the moves of selected tree items.
#pragma once

#include <QStyledItemDelegate>
#include <set>

class QTreeWidget;

/// Opens per cell: a combo box when the cell's choice-list role holds a list, a plain-text
/// editor when it holds a text, nothing for read-only columns, the standard editor
/// otherwise (with an integer or real validator for the columns declared so); writes a
/// value back only when it changed.
class CItemDelegate : public QStyledItemDelegate {
 public:
  /// Role of a cell's choice list [mode, text...] or initial multi-line text.
  static constexpr int kChoiceListRole = 42;
  /// Object name of the combo boxes the delegate creates.
  static constexpr const char* kComboName = "TravikCB";
  /// Choice-list modes: the index is stored (0, 1), the text (2), the text of an editable combo (3).
  enum ComboMode { kIndexMode = 0, kIndexMode1 = 1, kTextMode = 2, kEditableMode = 3 };

  explicit CItemDelegate(QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  /// Mode of the last choice list an editor was created for.
  mutable int comboMode = 0;
  std::set<int> readOnlyColumns;  ///< Columns that get no editor.
  std::set<int> intColumns;       ///< Columns whose line edit takes integers only.
  std::set<int> realColumns;      ///< Columns whose line edit takes real numbers only.
};

/// Moves every selected top-level item one place up (a block at the top stays), keeping
/// the selection; true when anything moved.
bool moveSelectedItemsUp(QTreeWidget* tree);
/// The same downwards (a block at the bottom stays).
bool moveSelectedItemsDown(QTreeWidget* tree);
