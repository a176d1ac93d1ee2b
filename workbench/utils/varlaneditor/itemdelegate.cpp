// itemdelegate.cpp: choice-list, multi-line and validated cell editing; tree item moves.
#include "utils/varlaneditor/itemdelegate.h"

#include <QComboBox>
#include <QIntValidator>
#include <QItemEditorFactory>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <algorithm>

namespace {

/// Property of a combo box holding the mode of its own choice list.
constexpr const char* kModeProperty = "choiceMode";

/// A cell value that is a number (an index stored by the index modes), not a text.
bool isIndexValue(const QVariant& value) {
  // The type decides, not the content: a text such as "2" stays a text here, though toInt() would
  // read it as 2. The callers then look it up among the choices by its wording.
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// Null for any other editor, the standard ones included: those may be combo boxes too, so the
// class alone does not tell, and the object name set in createEditor does.
QComboBox* choiceCombo(QWidget* editor) {
  auto* combo = qobject_cast<QComboBox*>(editor);
  return combo && combo->objectName() == QLatin1String(CItemDelegate::kComboName) ? combo : nullptr;
}

}  // namespace

CItemDelegate::CItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize CItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return QSize(100, 17); }

QWidget* CItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  if (readOnlyColumns.count(index.column())) return nullptr;
  const QVariant choices = index.data(kChoiceListRole);
  // An empty list falls through to the standard editor, since it has not even a mode to read.
  if (choices.typeId() == QMetaType::QVariantList && !choices.toList().isEmpty()) {
    const QVariantList list = choices.toList();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(kComboName));
    // Entry 0 is the mode, so the combo's indexes run one behind the list's: [0, "a", "b"] gives
    // "a" the index 0.
    for (qsizetype i = 1; i < list.size(); ++i) combo->addItem(list[i].toString());
    comboMode = list[0].toInt();
    // Kept on the combo itself, because comboMode is overwritten by the next list opened while
    // this editor may still be in use.
    combo->setProperty(kModeProperty, comboMode);
    combo->setEditable(comboMode == kEditableMode);
    return combo;
  }
  if (choices.typeId() == QMetaType::QString) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setPlainText(choices.toString());
    return edit;
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // A column declared in both sets takes integers. The line edit owns its validator, which goes
    // with it.
    if (intColumns.count(index.column())) {
      line->setValidator(new QIntValidator(line));
    } else if (realColumns.count(index.column())) {
      static const QRegularExpression real(QStringLiteral("^-?\\d*\\.?\\d*(?:e-?\\d*)?$"));
      line->setValidator(new QRegularExpressionValidator(real, line));
    }
  }
  return editor;
}

void CItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  QComboBox* combo = choiceCombo(editor);
  if (!combo) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  const int mode = combo->property(kModeProperty).toInt();
  const QVariant value = index.data(Qt::EditRole);
  int current;
  // In the index modes a cell may still hold a text; it is then looked up by its wording, as in
  // the text modes.
  if (mode < kTextMode && isIndexValue(value)) {
    current = value.toInt() < combo->count() ? value.toInt() : -1;
  } else {
    current = combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  if (current >= 0) {
    combo->setCurrentIndex(current);
  } else if (combo->isEditable()) {
    // The typed text replaces only what the edit field shows, not the current index; setModelData
    // reads the text in this mode.
    combo->setCurrentIndex(0);
    combo->setEditText(value.toString());
  } else {
    combo->setCurrentIndex(-1);  // a stored value that is not offered stays until a choice is made
  }
}

void CItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  const QVariant value = index.data(Qt::EditRole);
  if (QComboBox* combo = choiceCombo(editor)) {
    if (!combo->isEditable() && combo->currentIndex() < 0) return;
    const int mode = combo->property(kModeProperty).toInt();
    if (mode < kTextMode) {
      // Compared in the form the cell holds: with "b" at index 1, both a stored 1 and a stored "b"
      // count as unchanged, so a text is not turned into an index until another choice is made.
      const bool same = isIndexValue(value) ? value.toInt() == combo->currentIndex() : value.toString() == combo->currentText();
      if (!same) model->setData(index, combo->currentIndex(), Qt::EditRole);
    } else if (value.toString() != combo->currentText()) {
      model->setData(index, combo->currentText(), Qt::EditRole);
    }
    return;
  }
  // The editor's user property holds its value; without one, the item editor factory names the
  // property for the cell's type.
  QByteArray property = editor->metaObject()->userProperty().name();
  if (property.isEmpty()) {
    const QItemEditorFactory* factory = itemEditorFactory() ? itemEditorFactory() : QItemEditorFactory::defaultFactory();
    property = factory->valuePropertyName(value.userType());
  }
  if (property.isEmpty()) return;
  const QVariant edited = editor->property(property.constData());
  if (edited != value) model->setData(index, edited, Qt::EditRole);
}

namespace {

/// Moves selected top-level items by `step` (-1 up, +1 down); see the header.
bool moveSelectedItems(QTreeWidget* tree, int step) {
  if (!tree) return false;
  std::vector<int> rows;
  for (QTreeWidgetItem* item : tree->selectedItems()) {
    // Child items give -1 and are left out.
    const int row = tree->indexOfTopLevelItem(item);
    if (row >= 0) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  // Rows are handled from the edge moved towards, so each move leaves the rows still to come where
  // they were: upwards, 2 goes to 1, then 3 to 2.
  if (step > 0) std::reverse(rows.begin(), rows.end());
  int blocked = step < 0 ? -1 : tree->topLevelItemCount();
  bool moved = false;
  for (int row : rows) {
    // Upwards with rows 0, 1 and 3: 0 is at the edge and stays, 1 stays behind it, and 3 moves to
    // 2.
    if (row == blocked - step) {
      blocked = row;
      continue;
    }
    QTreeWidgetItem* item = tree->takeTopLevelItem(row);
    tree->insertTopLevelItem(row + step, item);
    // Taking the item out of the tree dropped its selection.
    if (item->treeWidget()) item->setSelected(true);
    moved = true;
  }
  return moved;
}

}  // namespace

bool moveSelectedItemsUp(QTreeWidget* tree) { return moveSelectedItems(tree, -1); }

bool moveSelectedItemsDown(QTreeWidget* tree) { return moveSelectedItems(tree, +1); }
