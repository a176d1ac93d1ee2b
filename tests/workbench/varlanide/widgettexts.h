// widgettexts.h: the texts the workbench tests read back from item widgets.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <QTreeWidget>

#include "kb/fileelt.h"

/// The texts of a list's items in row order.
inline QStringList texts(const QListWidget* list) {
  QStringList result;
  for (int row = 0; row < list->count(); ++row) result << list->item(row)->text();
  return result;
}

/// The texts in `column` of a tree's top-level items, or of the children of `parent`.
inline QStringList texts(const QTreeWidget* tree, const QTreeWidgetItem* parent = nullptr, int column = 0) {
  QStringList result;
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  for (int i = 0; i < count; ++i) result << (parent ? parent->child(i) : tree->topLevelItem(i))->text(column);
  return result;
}

/// The names of a list of knowledge-base elements, in order.
template <class List>
QStringList names(const List& list) {
  QStringList result;
  for (const auto& element : list) result << fromLatin1(element->name);
  return result;
}
