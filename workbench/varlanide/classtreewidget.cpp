// classtreewidget.cpp: the type tree of the classes panel and the palette.
#include "varlanide/classtreewidget.h"

#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "kb/vrlkb.h"

namespace {

/// Folders of the member modes, by member kind bit.
constexpr int kMemberFolders = int(std::tuple_size_v<decltype(CMemberTexts::folders)>);

/// The folder of a member kind: interfaces, variables, interactions, occurrences, equations.
int folderOfKind(int kind) {
  switch (kind) {
    case CVrlKB::MEMBER_INTERFACE: return 0;
    case CVrlKB::MEMBER_INTERACTION: return 2;
    case CVrlKB::MEMBER_OCCURRENCE: return 3;
    case CVrlKB::MEMBER_EQUATION: return 4;
    default: return 1;
  }
}

std::uintptr_t idOf(const CVrlClass* cls) { return reinterpret_cast<std::uintptr_t>(cls); }

/// The icon of a type's picture. Pictures are decoded once: a tree shows many types, most of
/// them with the default picture of their shape.
QIcon classIcon(const std::vector<char>& bytes, int shape) {
  static QHash<QPair<QByteArray, int>, QIcon> icons;
  const QPair<QByteArray, int> key(QByteArray(bytes.data(), qsizetype(bytes.size())), shape < 0 ? -1 : shape > 0);
  auto found = icons.constFind(key);
  if (found != icons.constEnd()) return *found;
  if (icons.size() >= 1000) icons.clear();  // pictures edited many times over
  return icons.insert(key, QIcon(pixmapFromImageBytes(bytes, shape))).value();
}

/// Sets the text, icon and tool tip of a type item. What is already shown is left alone: an
/// item in the view that is given data makes the view look for its row.
void showClass(QTreeWidgetItem* item, const CVrlClass* cls) {
  if (!equalsLatin1(item->text(0), cls->name)) item->setText(0, fromLatin1(cls->name));
  const QIcon icon = classIcon(cls->defaultVariant.iconData, cls->kind);
  if (item->icon(0).cacheKey() != icon.cacheKey()) item->setIcon(0, icon);
  const std::string& tip = cls->textDescription.empty() ? cls->description : cls->textDescription;
  if (!equalsLatin1(item->toolTip(0), tip)) item->setToolTip(0, fromLatin1(tip));
}

/// Type items are the only ones of their item type.
CClassTreeWidgetItem* asClassItem(QTreeWidgetItem* item) {
  return item && item->type() == CClassTreeWidgetItem::kType ? static_cast<CClassTreeWidgetItem*>(item) : nullptr;
}

/// The direct child types still declared in the text.
std::vector<CVrlClass*> shownChildren(const CVrlClass* cls) {
  std::vector<CVrlClass*> result;
  for (CVrlClass* child : cls->children)
    if (child && child->textLine >= 0) result.push_back(child);
  return result;
}

/// The place of an item among its siblings that a rebuild keeps: its type, its member line
/// and text, or its row.
QString stepOf(const QTreeWidgetItem* item) {
  if (item->type() == CClassTreeWidgetItem::kType)
    return u'c' + QString::number(qulonglong(static_cast<const CClassTreeWidgetItem*>(item)->classId()), 16);
  if (item->type() == CMemberTreeWidgetItem::kType)
    return u'm' + QString::number(static_cast<const CMemberTreeWidgetItem*>(item)->line()) + u':' +
           static_cast<const CMemberTreeWidgetItem*>(item)->name();
  auto* self = const_cast<QTreeWidgetItem*>(item);  // the lookups below take no const item
  const QTreeWidgetItem* parent = item->parent();
  return u'f' + QString::number(parent ? parent->indexOfChild(self) : item->treeWidget()->indexOfTopLevelItem(self));
}

/// The place of an item in its tree, from the top-level item down; every place on the way into
/// `ancestors` when given.
QString placeOf(const QTreeWidgetItem* item, QSet<QString>* ancestors = nullptr) {
  QStringList steps;
  for (const QTreeWidgetItem* at = item; at; at = at->parent()) steps.prepend(stepOf(at));
  QString place;
  for (const QString& step : steps) {
    if (!place.isEmpty()) {
      if (ancestors) ancestors->insert(place);
      place += u'/';
    }
    place += step;
  }
  return place;
}

}  // namespace

QVariant CMemberTreeWidgetItem::data(int column, int role) const {
  if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) return name_;
  if (column == 0 && role == Qt::ToolTipRole) return tip_.isEmpty() ? QVariant() : QVariant(tip_);
  return QTreeWidgetItem::data(column, role);
}

CVrlClass* CClassTreeWidgetItem::vrlClass(const CVrlKB* kb) const {
  if (!kb || classId_ == 0) return nullptr;
  auto found = kb->classes.find(className_);
  return found != kb->classes.end() && idOf(found->second.get()) == classId_ ? found->second.get() : nullptr;
}

void CClassTreeWidgetItem::show(const CVrlClass* cls) {
  classId_ = idOf(cls);
  className_ = cls->name;
  showClass(this, cls);
}

void CClassTreeWidgetItem::fill(CVrlClass* cls, int mode, const CMemberTexts& texts) {
  show(cls);
  if (mode != 2 && mode != 3) shownMembers_.reset();
  if (mode == 0) {
    fillDescendants(cls);
    return;
  }
  for (int i = childCount() - 1; i >= 0; --i)
    if (asClassItem(child(i))) delete takeChild(i);
  if (parent()) return;

  if (mode == 1) {
    fillRelatives(cls, texts);
  } else if (mode == 2 || mode == 3) {
    fillMembers(cls, mode == 3, texts);
  } else {
    setFolderCount(0);
  }
  hideEmptyFolders();
}

void CClassTreeWidgetItem::fillDescendants(CVrlClass* cls) {
  // Walked without recursion.
  std::vector<std::pair<CClassTreeWidgetItem*, CVrlClass*>> pending{{this, cls}};
  while (!pending.empty()) {
    auto [item, type] = pending.back();
    pending.pop_back();
    std::map<std::uintptr_t, CClassTreeWidgetItem*> kept;
    for (int i = item->childCount() - 1; i >= 0; --i) {
      CClassTreeWidgetItem* child = asClassItem(item->child(i));
      if (child && !kept.count(child->classId_))
        kept[child->classId_] = child;
      else
        delete item->takeChild(i);
    }
    for (CVrlClass* childType : shownChildren(type)) {
      CClassTreeWidgetItem* childItem = nullptr;
      auto found = kept.find(idOf(childType));
      if (found != kept.end()) {
        childItem = found->second;
        kept.erase(found);
      } else {
        childItem = new CClassTreeWidgetItem;
        item->addChild(childItem);
      }
      childItem->show(childType);
      pending.emplace_back(childItem, childType);
    }
    for (auto& [id, stale] : kept) delete stale;
  }
}

void CClassTreeWidgetItem::setFolderCount(int count) {
  while (childCount() > count) delete takeChild(0);
  while (childCount() < count) {
    auto* folder = new QTreeWidgetItem(this);
    static const QIcon folderIcon(QStringLiteral(":/ZV/Images/folder.png"));
    folder->setIcon(0, folderIcon);
  }
}

void CClassTreeWidgetItem::fillRelatives(CVrlClass* cls, const CMemberTexts& texts) {
  setFolderCount(2);
  for (int f = 0; f < 2; ++f) qDeleteAll(child(f)->takeChildren());
  child(0)->setText(0, CClassTreeWidget::tr("Parents"));
  child(1)->setText(0, CClassTreeWidget::tr("Enfants"));
  for (int f = 0; f < 2; ++f) {
    for (CVrlClass* other : f == 0 ? cls->parents : cls->children) {
      if (!other) continue;
      auto* item = new CClassTreeWidgetItem;
      child(f)->addChild(item);
      item->fill(other, 1, texts);
    }
  }
}

namespace {

/// A member shown in a folder, with the name it is sorted by.
using MemberEntry = std::pair<const std::string*, const CVrlCharact*>;

/// True when `folder` already shows the members of `list`, in that order.
bool showsMembers(const QTreeWidgetItem* folder, const std::vector<MemberEntry>& list, const QString& unnamed) {
  if (folder->childCount() != int(list.size())) return false;
  for (int i = 0; i < int(list.size()); ++i) {
    const QTreeWidgetItem* shown = folder->child(i);
    const CVrlCharact* member = list[size_t(i)].second;
    if (shown->type() != CMemberTreeWidgetItem::kType) return false;
    const auto* item = static_cast<const CMemberTreeWidgetItem*>(shown);
    if (item->line() != member->line ||
        (member->name.empty() ? item->name() != unnamed : !equalsLatin1(item->name(), member->name)) ||
        !equalsLatin1(item->tip(), member->description))
      return false;
  }
  return true;
}

/// Replaces the children of `folder` by items of the members of `list`.
void showMembers(QTreeWidgetItem* folder, const std::vector<MemberEntry>& list, const QString& unnamed) {
  qDeleteAll(folder->takeChildren());
  QList<QTreeWidgetItem*> items;
  items.reserve(qsizetype(list.size()));
  for (const auto& [memberName, member] : list)
    items.append(new CMemberTreeWidgetItem(member->line, memberName->empty() ? unnamed : fromLatin1(*memberName),
                                           fromLatin1(member->description)));
  folder->addChildren(items);
}

}  // namespace

CMemberTexts CMemberTexts::translated() {
  static const char* const kFolderNames[kMemberFolders] = {
      QT_TRANSLATE_NOOP("CClassTreeWidget", "Interfaces"), QT_TRANSLATE_NOOP("CClassTreeWidget", "Variables"),
      QT_TRANSLATE_NOOP("CClassTreeWidget", "Interactions"), QT_TRANSLATE_NOOP("CClassTreeWidget", "Occurrences"),
      QT_TRANSLATE_NOOP("CClassTreeWidget", "Equations")};
  CMemberTexts texts;
  for (int f = 0; f < kMemberFolders; ++f) texts.folders[size_t(f)] = CClassTreeWidget::tr(kFolderNames[f]);
  texts.unnamed = CClassTreeWidget::tr("Sans nom");
  return texts;
}

void CClassTreeWidgetItem::fillMembers(CVrlClass* cls, bool withAncestors, const CMemberTexts& texts) {
  std::vector<CVrlClass*> types;
  if (withAncestors) types = cls->ancestors();
  types.push_back(cls);
  // The folders stay as they are when the same types, with the same members, are shown with
  // the same texts; a synchronisation that left a type alone costs nothing more.
  std::vector<std::pair<std::uintptr_t, std::uint64_t>> shown;
  shown.reserve(types.size());
  for (const CVrlClass* type : types) shown.emplace_back(idOf(type), type->membersRevision);
  if (shownMembers_ && shownMembers_->withAncestors == withAncestors && shownMembers_->types == shown &&
      shownMembers_->texts == texts && childCount() == kMemberFolders)
    return;

  // The member folders are compared below and refilled only when they changed.
  setFolderCount(kMemberFolders);
  // Per folder, the members by name; equal names keep the order they came in.
  std::vector<MemberEntry> lists[kMemberFolders];
  for (const CVrlClass* type : types) {
    for (int kind = 1; kind <= CVrlKB::MEMBER_EQUATION; kind <<= 1) {
      auto members = type->members.find(kind);
      if (members == type->members.end()) continue;
      for (const CVrlCharact& member : members->second) lists[folderOfKind(kind)].emplace_back(&member.name, &member);
    }
  }
  for (int f = 0; f < kMemberFolders; ++f) {
    std::vector<MemberEntry>& list = lists[f];
    std::stable_sort(list.begin(), list.end(),
                     [](const MemberEntry& a, const MemberEntry& b) { return *a.first < *b.first; });
    QTreeWidgetItem* folder = child(f);
    folder->setText(0, texts.folders[size_t(f)]);
    // A folder that shows these members already stays as it is.
    if (!showsMembers(folder, list, texts.unnamed)) showMembers(folder, list, texts.unnamed);
  }
  if (!shownMembers_) shownMembers_ = std::make_unique<SShownMembers>();
  shownMembers_->withAncestors = withAncestors;
  shownMembers_->types = std::move(shown);
  shownMembers_->texts = texts;
}

void CClassTreeWidgetItem::hideEmptyFolders() {
  for (int i = 0; i < childCount(); ++i) {
    QTreeWidgetItem* folder = child(i);
    if (asClassItem(folder)) continue;
    const bool empty = folder->childCount() == 0;
    if (folder->isHidden() != empty) folder->setHidden(empty);
  }
}

CClassTreeWidget::CClassTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  header()->hide();
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool CClassTreeWidget::refresh() {
  std::vector<CVrlClass*> shown;
  if (kb_) {
    if (mode_ == 0)
      shown = kb_->rootClass.children;
    else if (mode_ >= 1 && mode_ <= 3)
      shown = kb_->declaredClasses();
    else if (mode_ == 4 || mode_ == 5)
      shown = kb_->xmlClasses;
    std::erase_if(shown, [](const CVrlClass* cls) { return !cls || cls->textLine < 0; });
  }
  // What the user sees of the items (expanded, selected, current, scrolled) is put back after.
  const CTreeViewState state = saveViewState();
  const QSignalBlocker blocker(this);
  const CMemberTexts texts = CMemberTexts::translated();
  const auto inPlace = shownInItemOrder(shown);
  const bool changed = inPlace ? refill(*inPlace, texts) : rebuild(shown, texts);
  restoreViewState(state);
  return changed;
}

std::optional<std::vector<CVrlClass*>> CClassTreeWidget::shownInItemOrder(
    const std::vector<CVrlClass*>& shown) const {
  if (topLevelItemCount() != int(shown.size())) return std::nullopt;
  std::unordered_map<std::uintptr_t, CVrlClass*> byId;
  for (CVrlClass* cls : shown) byId.emplace(idOf(cls), cls);
  std::vector<CVrlClass*> ordered;
  ordered.reserve(shown.size());
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const CClassTreeWidgetItem* item = asClassItem(topLevelItem(i));
    const auto found = item ? byId.find(item->classId()) : byId.end();
    // Each type once: one shown twice, or an item of a type shown twice, is rebuilt.
    if (found == byId.end() || !found->second) return std::nullopt;
    ordered.push_back(found->second);
    found->second = nullptr;
  }
  return ordered;
}

bool CClassTreeWidget::refill(const std::vector<CVrlClass*>& shown, const CMemberTexts& texts) {
  // The same types (a synchronisation that changed no type): the items are filled where they
  // stand, and only what changed below them moves.
  bool changed = false;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    auto* item = static_cast<CClassTreeWidgetItem*>(topLevelItem(i));
    CVrlClass* cls = shown[size_t(i)];
    if (!equalsLatin1(item->text(0), cls->name)) changed = true;
    item->fill(cls, mode_, texts);
    // By row: an item's own hidden state looks for its row along the whole list.
    const bool hidden = mode_ == 5 && !cls->inPalette;
    if (isRowHidden(i, QModelIndex()) != hidden) setRowHidden(i, QModelIndex(), hidden);
    item->hideEmptyFolders();
  }
  return changed;
}

bool CClassTreeWidget::rebuild(const std::vector<CVrlClass*>& shown, const CMemberTexts& texts) {
  // The items are rebuilt out of the tree and put back at once: a tree of many thousand rows
  // changed row by row costs the view time in proportion to its size at every row.
  QList<QTreeWidgetItem*> taken = invisibleRootItem()->takeChildren();
  std::map<std::uintptr_t, CClassTreeWidgetItem*> index;
  std::vector<QTreeWidgetItem*> others;
  for (QTreeWidgetItem* taken_item : taken) {
    CClassTreeWidgetItem* item = asClassItem(taken_item);
    if (item && !index.count(item->classId()))
      index[item->classId()] = item;
    else
      others.push_back(taken_item);
  }
  bool changed = false;
  QList<QTreeWidgetItem*> kept;
  std::vector<bool> hidden;
  // Items of the types still shown keep their places; new ones come at the end.
  std::map<QTreeWidgetItem*, CVrlClass*> refilled;
  std::vector<std::pair<CClassTreeWidgetItem*, CVrlClass*>> added;
  for (CVrlClass* cls : shown) {
    auto found = index.find(idOf(cls));
    if (found != index.end()) {
      if (!equalsLatin1(found->second->text(0), cls->name)) changed = true;
      refilled[found->second] = cls;
      index.erase(found);
    } else {
      added.emplace_back(new CClassTreeWidgetItem, cls);
      changed = true;
    }
  }
  for (QTreeWidgetItem* item : taken) {
    auto found = refilled.find(item);
    if (found == refilled.end()) continue;
    auto* classItem = static_cast<CClassTreeWidgetItem*>(item);  // the index holds type items only
    classItem->fill(found->second, mode_, texts);
    kept.append(classItem);
    hidden.push_back(mode_ == 5 && !found->second->inPalette);
  }
  for (auto& [item, cls] : added) {
    item->fill(cls, mode_, texts);
    kept.append(item);
    hidden.push_back(mode_ == 5 && !cls->inPalette);
  }
  for (auto& [id, item] : index) others.push_back(item);
  if (!others.empty()) changed = true;
  qDeleteAll(others);

  addTopLevelItems(kept);
  // Hidden rows are the view's: they are set once the items are back in it, by row (an item's
  // own hidden state looks for its row along the whole list).
  for (int i = 0; i < kept.size(); ++i) {
    if (isRowHidden(i, QModelIndex()) != hidden[size_t(i)]) setRowHidden(i, QModelIndex(), hidden[size_t(i)]);
    static_cast<CClassTreeWidgetItem*>(kept[i])->hideEmptyFolders();
  }
  return changed;
}

CClassTreeWidget::CTreeViewState CClassTreeWidget::saveViewState() const {
  CTreeViewState state;
  state.vertical = verticalScrollBar()->value();
  state.horizontal = horizontalScrollBar()->value();
  // Only items with children can be expanded: the many leaves (members) are not visited.
  std::vector<const QTreeWidgetItem*> pending{invisibleRootItem()};
  while (!pending.empty()) {
    const QTreeWidgetItem* item = pending.back();
    pending.pop_back();
    for (int i = item->childCount() - 1; i >= 0; --i) {
      const QTreeWidgetItem* child = item->child(i);
      if (child->childCount() == 0) continue;
      if (child->isExpanded()) state.expanded.insert(placeOf(child, &state.ancestors));
      pending.push_back(child);
    }
  }
  for (const QTreeWidgetItem* item : selectedItems()) state.selected.insert(placeOf(item, &state.ancestors));
  if (const QTreeWidgetItem* item = currentItem()) state.current = placeOf(item, &state.ancestors);
  return state;
}

void CClassTreeWidget::restoreViewState(const CTreeViewState& state) {
  QTreeWidgetItem* current = nullptr;
  QItemSelection selection;
  // Only the ways down to a remembered place are walked.
  std::vector<std::pair<QTreeWidgetItem*, QString>> pending;
  for (int i = topLevelItemCount() - 1; i >= 0; --i) pending.emplace_back(topLevelItem(i), QString());
  const bool any = !state.expanded.isEmpty() || !state.selected.isEmpty() || !state.current.isEmpty();
  while (any && !pending.empty()) {
    auto [item, above] = pending.back();
    pending.pop_back();
    const QString place = above.isEmpty() ? stepOf(item) : above + u'/' + stepOf(item);
    if (state.expanded.contains(place)) item->setExpanded(true);
    if (state.selected.contains(place)) {
      const QModelIndex index = indexFromItem(item);
      selection.select(index, index);
    }
    if (place == state.current) current = item;
    if (state.ancestors.contains(place))
      for (int i = item->childCount() - 1; i >= 0; --i) pending.emplace_back(item->child(i), place);
  }
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(state.vertical);
  horizontalScrollBar()->setValue(state.horizontal);
}

CVrlClass* CClassTreeWidget::classOfItem(const QTreeWidgetItem* item) const {
  return item && item->type() == CClassTreeWidgetItem::kType
             ? static_cast<const CClassTreeWidgetItem*>(item)->vrlClass(kb_)
             : nullptr;
}

int CClassTreeWidget::itemNumber(const QModelIndex& index) const {
  const QTreeWidgetItem* item = itemFromIndex(index);
  if (!item) return -1;
  if (item->type() == CMemberTreeWidgetItem::kType) return static_cast<const CMemberTreeWidgetItem*>(item)->line();
  const CVrlClass* cls = classOfItem(item);
  return cls ? cls->textLine : -1;
}
