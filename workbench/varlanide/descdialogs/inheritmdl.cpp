// inheritmdl.cpp: the model of own and inherited graphic variants and connection points.
#include "varlanide/descdialogs/inheritmdl.h"

#include "kb/cnxpoint.h"
#include "kb/graphvariant.h"
#include "kb/vrlclass.h"
#include "kb/vrlkb.h"
#include "utils/varlaneditor/itemdelegate.h"

#include <QCoreApplication>
#include <QSize>
#include <set>

CInheritMdl::CInheritMdl(QObject* parent) : QAbstractItemModel(parent) {}

CInheritMdl::~CInheritMdl() = default;

// The model is a flat table of two columns, so any valid parent has no cells. An index carries
// only its row and column; the element is looked up again through `elt`.
QModelIndex CInheritMdl::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= 2) return QModelIndex();
  return createIndex(row, column);
}

QModelIndex CInheritMdl::parent(const QModelIndex&) const { return QModelIndex(); }

int CInheritMdl::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(elts_.size()); }

int CInheritMdl::columnCount(const QModelIndex&) const { return 2; }

// Only the root has children, and it answers true even with no rows.
bool CInheritMdl::hasChildren(const QModelIndex& parent) const { return !parent.isValid(); }

// Gives null outside the rows, which `data` and `setData` rely on. The model keeps ownership.
CInheritElt* CInheritMdl::elt(int row) const {
  return row >= 0 && row < int(elts_.size()) ? elts_[size_t(row)].get() : nullptr;
}

QVariant CInheritMdl::data(const QModelIndex& index, int role) const {
  const CInheritElt* r = index.isValid() ? elt(index.row()) : nullptr;
  if (!r) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (index.column() == 0) return fromLatin1(r->inheritedFrom);
      // A connection point supplies its own display text, which may differ from the stored `name`
      // that `setData` writes.
      if (const auto* point = dynamic_cast<const CCnxPoint*>(r)) return fromLatin1(point->displayName());
      return fromLatin1(r->name);
    case Qt::SizeHintRole:
      return QSize(150, 18);
    case CItemDelegate::kChoiceListRole:
      if (index.column() == 0) {
        QVariantList choices{CItemDelegate::kIndexMode1};
        // The order matters: `setData` takes an integer and uses it as a position in
        // `classNames_`.
        for (const QString& name : classNames_) choices << name;
        return choices;
      }
      return nameChoices(r);
    default:
      return QVariant();
  }
}

// Offers names of the same sort as the row: variants for a variant, connection points otherwise.
// No choice list is returned when there is nothing to offer.
QVariant CInheritMdl::nameChoices(const CInheritElt* r) const {
  const bool variant = dynamic_cast<const CGraphVariant*>(r) != nullptr;
  auto namesOf = [variant](const CVrlClass* cls) {
    std::vector<std::string> names;
    if (variant)
      for (const auto& v : cls->variants) names.push_back(v->name);
    else
      for (const auto& p : cls->cnxPoints) names.push_back(p->name);
    return names;
  };
  // In this mode, or with no class at all, names of all classes are merged; the set sorts them and
  // removes duplicates. The flag is read from the first class only.
  if (classes_.empty() || (classes_.front()->owner && classes_.front()->owner->autoH)) {
    std::set<std::string> names;
    for (const CVrlClass* cls : classes_)
      for (std::string& name : namesOf(cls)) names.insert(std::move(name));
    if (names.empty()) return QVariant();
    QVariantList choices{CItemDelegate::kEditableMode, QString()};
    for (const std::string& name : names) choices << fromLatin1(name);
    return choices;
  }
  // `classNames_` has an empty entry in front, so it is one ahead of `classes_`: with classes A
  // and B, "B" is at position 2 and is `classes_[1]`. Position 0 (no parent) and -1 (unknown name)
  // give no choices.
  const qsizetype position = classNames_.indexOf(fromLatin1(r->inheritedFrom));
  if (position <= 0 || position > qsizetype(classes_.size())) return QVariant();
  QVariantList choices{CItemDelegate::kTextMode};
  for (const std::string& name : namesOf(classes_[size_t(position - 1)])) choices << fromLatin1(name);
  return choices.size() > 1 ? QVariant(choices) : QVariant();
}

// Column 1 takes a text, column 0 a position. With names "", "A", "B", the value 2 stores "B" and
// 0 stores an empty parent. A point whose `kind` is not 0 refuses a new name.
bool CInheritMdl::setData(const QModelIndex& index, const QVariant& value, int role) {
  CInheritElt* r = index.isValid() ? elt(index.row()) : nullptr;
  if (!r || role != Qt::EditRole) return false;
  if (index.column() == 1) {
    const auto* point = dynamic_cast<const CCnxPoint*>(r);
    if (point && point->kind != 0) return false;
    if (value.typeId() != QMetaType::QString) return false;
    r->name = toLatin1(value.toString());
  } else {
    bool ok = false;
    const int position = value.toInt(&ok);
    if (!ok || position < 0 || position >= classNames_.size()) return false;
    r->inheritedFrom = toLatin1(classNames_[position]);
  }
  // Extends to column 1 because a new parent can change the names offered there.
  emit dataChanged(index, this->index(index.row(), 1));
  return true;
}

QVariant CInheritMdl::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || role != Qt::DisplayRole) return QVariant();
  return section == 0 ? QCoreApplication::translate("CInheritMdl", "Hérite de")
                      : QCoreApplication::translate("CInheritMdl", "Nom");
}

// The same for every cell; edits that are not allowed are refused in `setData`.
Qt::ItemFlags CInheritMdl::flags(const QModelIndex&) const {
  return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void CInheritMdl::appendElt(std::unique_ptr<CInheritElt> elt) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  elts_.push_back(std::move(elt));
  endInsertRows();
}

// A row outside the list, such as -1, is ignored. The element is destroyed, so pointers obtained
// from `elt` for it must no longer be used.
void CInheritMdl::removeElt(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  elts_.erase(elts_.begin() + row);
  endRemoveRows();
}

// Call this before `addClass`: it puts in the empty first name that stands for "no parent" and
// that the position arithmetic depends on.
void CInheritMdl::resetModel() {
  beginResetModel();
  elts_.clear();
  classes_.clear();
  classNames_ = QStringList{QString()};
  endResetModel();
}

// Both lists grow together to keep their offset of one. The class is not owned and must outlive
// its use here. No signal is sent, as the choices are read on demand.
void CInheritMdl::addClass(CVrlClass* cls) {
  classes_.push_back(cls);
  classNames_ << fromLatin1(cls->name);
}

// Hands the elements over to the caller and leaves the model without rows; the classes stay until
// `resetModel`. The explicit `clear` is needed because a moved-from vector has no guaranteed
// content.
std::vector<std::unique_ptr<CInheritElt>> CInheritMdl::takeElts() {
  beginResetModel();
  std::vector<std::unique_ptr<CInheritElt>> taken = std::move(elts_);
  elts_.clear();
  endResetModel();
  return taken;
}
