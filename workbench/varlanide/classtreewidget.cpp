// classtreewidget.cpp: the type tree of the classes panel and the palette.
#include "varlanide/classtreewidget.h"

#include <QHeaderView>
#include <map>
#include <utility>

#include "kb/vrlkb.h"

namespace {

/// Folders of the member modes, by member kind bit.
constexpr int kMemberFolders = 5;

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

/// Sets the text, icon and tool tip of a type item.
void showClass(QTreeWidgetItem* item, const CVrlClass* cls) {
  item->setText(0, fromLatin1(cls->name));
  item->setIcon(0, QIcon(pixmapFromImageBytes(cls->defaultVariant.iconData, cls->kind)));
  const std::string& tip = cls->textDescription.empty() ? cls->description : cls->textDescription;
  item->setToolTip(0, fromLatin1(tip));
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

}  // namespace

CVrlClass* CClassTreeWidgetItem::vrlClass(const CVrlKB* kb) const {
  if (!kb || classId_ == 0) return nullptr;
  auto found = kb->classes.find(className_);
  return found != kb->classes.end() && idOf(found->second.get()) == classId_ ? found->second.get() : nullptr;
}

void CClassTreeWidgetItem::fill(CVrlClass* cls, int mode) {
  classId_ = idOf(cls);
  className_ = cls->name;
  showClass(this, cls);

  if (mode == 0) {
    // The whole inheritance tree below this type, walked without recursion.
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
        childItem->classId_ = idOf(childType);
        childItem->className_ = childType->name;
        showClass(childItem, childType);
        pending.emplace_back(childItem, childType);
      }
      for (auto& [id, stale] : kept) delete stale;
    }
    return;
  }

  for (int i = childCount() - 1; i >= 0; --i)
    if (asClassItem(child(i))) delete takeChild(i);
  if (parent()) return;

  const int folders = mode == 1 ? 2 : mode == 2 || mode == 3 ? kMemberFolders : 0;
  while (childCount() > folders) delete takeChild(0);
  for (int i = 0; i < childCount(); ++i) qDeleteAll(child(i)->takeChildren());
  while (childCount() < folders) {
    auto* folder = new QTreeWidgetItem(this);
    folder->setIcon(0, QIcon(QStringLiteral(":/ZV/Images/folder.png")));
  }

  if (mode == 1) {
    child(0)->setText(0, CClassTreeWidget::tr("Parents"));
    child(1)->setText(0, CClassTreeWidget::tr("Enfants"));
    for (int f = 0; f < 2; ++f) {
      for (CVrlClass* other : f == 0 ? cls->parents : cls->children) {
        if (!other) continue;
        auto* item = new CClassTreeWidgetItem;
        child(f)->addChild(item);
        item->fill(other, mode);
      }
    }
  } else if (mode == 2 || mode == 3) {
    static const char* const kFolderNames[kMemberFolders] = {
        QT_TRANSLATE_NOOP("CClassTreeWidget", "Interfaces"), QT_TRANSLATE_NOOP("CClassTreeWidget", "Variables"),
        QT_TRANSLATE_NOOP("CClassTreeWidget", "Interactions"), QT_TRANSLATE_NOOP("CClassTreeWidget", "Occurrences"),
        QT_TRANSLATE_NOOP("CClassTreeWidget", "Equations")};
    std::vector<CVrlClass*> types;
    if (mode == 3) types = cls->ancestors();
    types.push_back(cls);
    // Per folder, the members by name; equal names keep the order they came in.
    std::multimap<std::string, const CVrlCharact*> lists[kMemberFolders];
    for (const CVrlClass* type : types) {
      for (int kind = 1; kind <= CVrlKB::MEMBER_EQUATION; kind <<= 1) {
        auto members = type->members.find(kind);
        if (members == type->members.end()) continue;
        for (const CVrlCharact& member : members->second)
          lists[folderOfKind(kind)].emplace(member.name, &member);
      }
    }
    const QString unnamed = CClassTreeWidget::tr("Sans nom");
    for (int f = 0; f < kMemberFolders; ++f) {
      child(f)->setText(0, CClassTreeWidget::tr(kFolderNames[f]));
      for (const auto& [memberName, member] : lists[f]) {
        auto* item = new CMemberTreeWidgetItem(member->line);
        item->setText(0, memberName.empty() ? unnamed : fromLatin1(memberName));
        item->setToolTip(0, fromLatin1(member->description));
        child(f)->addChild(item);
      }
    }
  }
  for (int i = 0; i < childCount(); ++i) child(i)->setHidden(child(i)->childCount() == 0);
}

CClassTreeWidget::CClassTreeWidget(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  header()->hide();
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool CClassTreeWidget::refresh() {
  std::map<std::uintptr_t, CClassTreeWidgetItem*> index;
  std::vector<QTreeWidgetItem*> others;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    CClassTreeWidgetItem* item = asClassItem(topLevelItem(i));
    if (item && !index.count(item->classId()))
      index[item->classId()] = item;
    else
      others.push_back(topLevelItem(i));
  }
  bool changed = false;
  if (kb_) {
    std::vector<CVrlClass*> shown;
    if (mode_ == 0)
      shown = kb_->rootClass.children;
    else if (mode_ >= 1 && mode_ <= 3)
      shown = kb_->declaredClasses();
    else if (mode_ == 4 || mode_ == 5)
      shown = kb_->xmlClasses;
    for (CVrlClass* cls : shown) {
      if (!cls || cls->textLine < 0) continue;
      CClassTreeWidgetItem* item = nullptr;
      auto found = index.find(idOf(cls));
      if (found != index.end()) {
        item = found->second;
        index.erase(found);
        if (item->text(0) != fromLatin1(cls->name)) changed = true;
      } else {
        item = new CClassTreeWidgetItem;
        addTopLevelItem(item);
        changed = true;
      }
      item->fill(cls, mode_);
      item->setHidden(mode_ == 5 && !cls->inPalette);
    }
  }
  for (auto& [id, item] : index) others.push_back(item);
  if (!others.empty()) changed = true;
  qDeleteAll(others);
  return changed;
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
