// panelelements.cpp: the identities of the description panels' elements.
#include "varlanide/panelelements.h"

#include <QListWidgetItem>
#include <QTreeWidgetItem>

#include "kb/vrlkb.h"

namespace {

// Links panel items to elements by number. `attach` stores a fresh number in the item's user data
// and maps it to the element's address; `elementOf` reads the number back, and `resolve` returns
// the address only if a knowledge base list still holds it. The check compares addresses without
// following them, so `forget` has to be called before an element is destroyed.
template <class Element>
bool holds(const std::vector<std::unique_ptr<Element>>& list, const CFileElt* element) {
  for (const auto& held : list)
    if (held.get() == element) return true;
  return false;
}

}  // namespace

CPanelElements::CPanelElements(const CVrlKB* kb) : kb(kb) {}

qulonglong CPanelElements::identityOf(CFileElt* element) {
  if (!element) return 0;
  // Attaching one element twice gives two numbers, say 1 and 2, and both lead to it.
  const qulonglong id = nextId++;
  elements[id] = element;
  return id;
}

void CPanelElements::attach(QTreeWidgetItem* item, CFileElt* element) {
  if (item) item->setData(0, Qt::UserRole, identityOf(element));
}

void CPanelElements::attach(QListWidgetItem* item, CFileElt* element) {
  if (item) item->setData(Qt::UserRole, identityOf(element));
}

CFileElt* CPanelElements::elementOf(const QTreeWidgetItem* item) const {
  return item ? resolve(item->data(0, Qt::UserRole).toULongLong()) : nullptr;
}

CFileElt* CPanelElements::elementOf(const QListWidgetItem* item) const {
  return item ? resolve(item->data(Qt::UserRole).toULongLong()) : nullptr;
}

void CPanelElements::forget(const CFileElt* element) {
  // Goes through the whole map, since an element may have several numbers; `erase` returns the
  // next valid position.
  for (auto it = elements.begin(); it != elements.end();)
    it = it->second == element ? elements.erase(it) : std::next(it);
}

void CPanelElements::forgetAll() { elements.clear(); }

CFileElt* CPanelElements::resolve(qulonglong id) const {
  auto found = elements.find(id);
  // An item that was never attached has no user data, which reads as 0 and gives null.
  if (id == 0 || found == elements.end()) return nullptr;
  const CFileElt* element = found->second;
  bool held = holds(kb->filters, element) || holds(kb->layers, element) || holds(kb->precompConstants, element) ||
              holds(kb->algorithms, element) || holds(kb->namingRuleGroups, element);
  for (const auto& [kind, models] : kb->procModels) held = held || holds(models, element);
  return held ? found->second : nullptr;
}
