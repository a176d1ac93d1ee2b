// inheritmdl.h: the item model behind the type dialog's lists of graphic variants and of
// connection points: the rows are working copies, each own or inherited from an ancestor.
#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <memory>
#include <vector>

class CInheritElt;
class CVrlClass;

/// A flat table of two columns: "Hérite de" (the ancestor a row is inherited from, empty
/// for an own row) and "Nom". Cells are edited through CItemDelegate: the choice lists of
/// role 42 offer the ancestors and, for an inherited row, that ancestor's names.
class CInheritMdl : public QAbstractItemModel {
 public:
  explicit CInheritMdl(QObject* parent = nullptr);
  ~CInheritMdl() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  /// Edit role only: column 0 takes a position in `classNames`, column 1 a name; the name of
  /// a link's start or end point cannot change.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  /// Takes `elt` (a CGraphVariant or a CCnxPoint) as the last row.
  void appendElt(std::unique_ptr<CInheritElt> elt);
  /// Removes and frees the row; nothing for a row outside the table.
  void removeElt(int row);
  /// Frees every row and forgets the ancestors.
  void resetModel();
  /// Offers `cls` (not owned) as an ancestor to inherit from.
  void addClass(CVrlClass* cls);
  /// The element of a row, still owned by the model; null outside the table.
  CInheritElt* elt(int row) const;
  /// Hands every row over, leaving the model empty (ancestors kept).
  std::vector<std::unique_ptr<CInheritElt>> takeElts();

  const QStringList& classNames() const { return classNames_; }
  const std::vector<CVrlClass*>& classes() const { return classes_; }

 private:
  /// The choice list of a row's name: see the description of `data`.
  QVariant nameChoices(const CInheritElt* elt) const;

  QStringList classNames_{QString()};  ///< An empty name (own row), then the ancestors' names.
  std::vector<CVrlClass*> classes_;    ///< Ancestor i is named at position i + 1 of `classNames_`.
  std::vector<std::unique_ptr<CInheritElt>> elts_;  ///< The rows.
};
