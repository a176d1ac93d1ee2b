// panelcommands.cpp: the commands of the description panels: new, delete, reorder and edit
// visualisations, type families, filters, layers, processing models, precompilation
// constants, naming-rule groups and algorithms, and the edit of the QZM icon.
// Commands act on the element an item carries, never on the element at the item's row.
#include "varlanide/panelcommands.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "kb/vrlkb.h"
#include "varlanide/descdialogs/algodlg.h"
#include "varlanide/descdialogs/cstprecdlg.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/filterdlg.h"
#include "varlanide/descdialogs/graphvariantdlg.h"
#include "varlanide/descdialogs/layerdlg.h"
#include "varlanide/descdialogs/nrgdlg.h"
#include "varlanide/descdialogs/procmodeldlg.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/panelscontroller.h"

namespace {

// Turns button clicks into changes of the panels' items and, for items that carry an element, of
// the knowledge base's owning lists. A new command makes item and element together, ties them
// through `panels.elements()`, then moves the element into its list. A delete goes the other way:
// identity first, then element, then item. Edits run a dialog on the element of the current item,
// and moves touch panel rows alone. Commands that change something end in `xmlKbModified`, and the
// new commands first need `checkKBOpen` to agree.
constexpr Qt::ItemFlags kEditableFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

/// The name of a new entry.
QString newName() { return CPanelCommands::tr("Nouveau"); }

/// A new list item named as a new entry with `flags`, appended to `list` (no change signal).
QListWidgetItem* appendNewItem(QListWidget* list, Qt::ItemFlags flags) {
  auto* item = new QListWidgetItem(newName());
  // Flags are set while the item is still outside the list; on an item already in a list,
  // `setFlags` makes the list emit its change signal.
  item->setFlags(flags);
  list->addItem(item);
  return item;
}

/// A new element named as a new entry, appended to `elements`, carried by a new current
/// item of `list` with `flags`.
template <class Element>
void appendNewElement(CPanelsController& panels, QListWidget* list, std::vector<std::unique_ptr<Element>>& elements,
                      Qt::ItemFlags flags) {
  QListWidgetItem* item = appendNewItem(list, flags);
  auto element = std::make_unique<Element>();
  element->name = toLatin1(item->text());
  // The address must be taken before the move below empties `element`: attaching null would give
  // the item the number 0, which leads to no element. The element itself stays at this address
  // when the vector grows, since only the pointers move.
  panels.elements().attach(item, element.get());
  elements.push_back(std::move(element));
  // Selecting comes after the push because it emits signals: a slot that resolves the item finds
  // nothing until the knowledge base holds the element.
  list->setCurrentItem(item);
  panels.xmlKbModified();
}

/// The selected items of a list from the last row to the first.
QList<QListWidgetItem*> selectedFromLast(const QListWidget* list) {
  QList<QListWidgetItem*> items = list->selectedItems();
  // `selectedItems` promises no row order, hence the sort: selected rows 1, 4 and 2 come out as 4,
  // 2, 1.
  std::sort(items.begin(), items.end(),
            [list](const QListWidgetItem* a, const QListWidgetItem* b) { return list->row(a) > list->row(b); });
  return items;
}

/// Removes `element` from `list` and destroys it; false when the list does not hold it.
template <class Element>
bool destroyElement(std::vector<std::unique_ptr<Element>>& list, const CFileElt* element) {
  // Compares addresses only, so `element` is not read and a pointer from another list simply isn't
  // found.
  auto found = std::find_if(list.begin(), list.end(), [element](const auto& held) { return held.get() == element; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

/// The selected items of a tree (each carries its element: their order does not matter).
QList<QTreeWidgetItem*> selectedFromLast(const QTreeWidget* tree) { return tree->selectedItems(); }

/// Deletes the selected items of a panel, last row first, with the elements they carry.
template <class Panel, class Element>
void deleteSelectedElements(CPanelsController& panels, Panel* panel, std::vector<std::unique_ptr<Element>>& elements) {
  const auto items = selectedFromLast(panel);
  // With nothing selected the description stays unmarked.
  if (items.isEmpty()) return;
  for (auto* item : items) {
    // An item whose element is already gone resolves to null; the item is then deleted alone.
    if (CFileElt* element = panels.elements().elementOf(item)) {
      // Forgetting must precede the destruction. `resolve` recognises elements by address, so a
      // number left behind could lead to a later element allocated at the same place.
      panels.elements().forget(element);
      destroyElement(elements, element);
    }
    // Deleting an item also takes it out of its widget. `items` holds pointers rather than rows,
    // so the remaining entries stay valid.
    delete item;
  }
  panels.xmlKbModified();
}

}  // namespace

// The window's widget becomes the QObject parent and deletes the commands with itself. The
// knowledge base pointer is read once, so it has to remain the document's for as long as the
// commands live.
CPanelCommands::CPanelCommands(CWindowServices& window, CKBDocument& document, CPanelsController& panels)
    : QObject(window.windowWidget()), window(window), kb(document.knowledgeBase()), panels(panels) {}

// New entries.

void CPanelCommands::on_newVisuToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  // Only an item is made here, with no element attached. Renaming it later therefore marks the
  // description but changes no element's name.
  window.descriptionPanels().visuListWidget->setCurrentItem(appendNewItem(window.descriptionPanels().visuListWidget, kEditableFlags));
  panels.xmlKbModified();
}

void CPanelCommands::on_newFamilyToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  window.descriptionPanels().familyListWidget->setCurrentItem(appendNewItem(window.descriptionPanels().familyListWidget, kEditableFlags));
  panels.xmlKbModified();
}

void CPanelCommands::on_newFilterToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  // Adds editing to the flags a default item has, so dragging stays possible; `kEditableFlags`,
  // used for other panels, replaces the defaults and leaves dragging out.
  appendNewElement(panels, window.descriptionPanels().filterListWidget, kb->filters, QListWidgetItem().flags() | Qt::ItemIsEditable);
}

void CPanelCommands::on_newLayerToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  appendNewElement(panels, window.descriptionPanels().layerListWidget, kb->layers, QListWidgetItem().flags() | Qt::ItemIsEditable);
}

void CPanelCommands::on_newNrgToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  appendNewElement(panels, window.descriptionPanels().nrgListWidget, kb->namingRuleGroups, kEditableFlags);
}

void CPanelCommands::on_newCstPrecToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  auto* item = new QTreeWidgetItem(QStringList{newName(), QString()});
  item->setFlags(kEditableFlags);
  // The name is read back from column 0 so that item and constant start out equal; column 1 starts
  // empty.
  auto constant = std::make_unique<CCstPrec>(toLatin1(item->text(0)).c_str());
  panels.elements().attach(item, constant.get());
  kb->precompConstants.push_back(std::move(constant));
  window.descriptionPanels().cstPrecTreeWidget->addTopLevelItem(item);
  panels.xmlKbModified();
}

void CPanelCommands::on_newAlgoToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  auto* item = new QTreeWidgetItem(QStringList{newName()});
  item->setFlags(kEditableFlags);
  auto algo = std::make_unique<CAlgo>(toLatin1(item->text(0)).c_str());
  panels.elements().attach(item, algo.get());
  kb->algorithms.push_back(std::move(algo));
  window.descriptionPanels().algoTreeWidget->addTopLevelItem(item);
  // The item must be in the tree before it can become current, and by now its algorithm is in the
  // knowledge base, so slots run by this change can resolve it.
  window.descriptionPanels().algoTreeWidget->setCurrentItem(item);
  panels.xmlKbModified();
}

void CPanelCommands::on_newModelToolButton_clicked() {
  if (!window.checkKBOpen()) return;
  QTreeWidget* tree = window.descriptionPanels().modelTreeWidget;
  QTreeWidgetItem* current = tree->currentItem();
  // The current item decides the kind of the new model, so without one nothing is made.
  if (!current) return;
  // The new model joins the current item's kind, whether the kind itself or one of its models is
  // current.
  QTreeWidgetItem* kindItem = current->parent() ? current->parent() : current;
  // The row of the kind is also its key in `procModels`, so the top-level items must stay in key
  // order. With a model under the third top-level item current, `kind` is 2 and the new model goes
  // to `procModels[2]`.
  const int kind = tree->indexOfTopLevelItem(kindItem);
  // The index is -1 when `kindItem` is not at the top level, as for a current item nested two
  // levels deep; stopping here keeps -1 from being used as a key.
  if (kind < 0) return;
  auto model = std::make_unique<CProcModel>(toLatin1(newName()).c_str(), kind);
  auto* item = new QTreeWidgetItem(QStringList{newName()});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  panels.elements().attach(item, model.get());
  kb->procModels[kind].push_back(std::move(model));
  kindItem->addChild(item);
  tree->setCurrentItem(item);
  tree->scrollToItem(item);
  panels.xmlKbModified();
}

// Deleting entries.

void CPanelCommands::on_delVisuToolButton_clicked() {
  const QList<QListWidgetItem*> items = window.descriptionPanels().visuListWidget->selectedItems();
  if (items.isEmpty()) return;
  // No identity needs forgetting: `CPanelElements` resolves no visualisations or families. Each
  // item leaves the list as it is destroyed.
  qDeleteAll(items);
  panels.xmlKbModified();
}

void CPanelCommands::on_delFamilyToolButton_clicked() {
  const QList<QListWidgetItem*> items = window.descriptionPanels().familyListWidget->selectedItems();
  if (items.isEmpty()) return;
  qDeleteAll(items);
  panels.xmlKbModified();
}

void CPanelCommands::on_delFilterToolButton_clicked() { deleteSelectedElements(panels, window.descriptionPanels().filterListWidget, kb->filters); }

void CPanelCommands::on_delLayerToolButton_clicked() { deleteSelectedElements(panels, window.descriptionPanels().layerListWidget, kb->layers); }

void CPanelCommands::on_delNrgToolButton_clicked() { deleteSelectedElements(panels, window.descriptionPanels().nrgListWidget, kb->namingRuleGroups); }

void CPanelCommands::on_delCstPrecToolButton_clicked() {
  deleteSelectedElements(panels, window.descriptionPanels().cstPrecTreeWidget, kb->precompConstants);
}

void CPanelCommands::on_delAlgoToolButton_clicked() { deleteSelectedElements(panels, window.descriptionPanels().algoTreeWidget, kb->algorithms); }

void CPanelCommands::on_delModelToolButton_clicked() {
  // Stays false when only kinds are selected, so such a click does not mark the description.
  bool deleted = false;
  for (QTreeWidgetItem* item : window.descriptionPanels().modelTreeWidget->selectedItems()) {
    // Deleting a kind would destroy its child items too, and those may come later in this same
    // selection. With a kind and one of its models selected, only the model goes.
    if (!item->parent()) continue;  // a kind
    if (CFileElt* element = panels.elements().elementOf(item)) {
      panels.elements().forget(element);
      // The element is looked for in the list of one kind after another, until the list that owns
      // it has destroyed it.
      for (auto& [kind, models] : kb->procModels)
        if (destroyElement(models, element)) break;
    }
    delete item;
    deleted = true;
  }
  if (deleted) panels.xmlKbModified();
}

// Reordering: the knowledge base follows at the next synchronisation.

void CPanelCommands::on_upLayerToolButton_clicked() {
  // The row offset is -1 for up and 1 for down; the description is marked only when
  // `moveCurrentRow` returns true.
  if (moveCurrentRow(window.descriptionPanels().layerListWidget, -1)) panels.xmlKbModified();
}

void CPanelCommands::on_downLayerToolButton_clicked() {
  if (moveCurrentRow(window.descriptionPanels().layerListWidget, 1)) panels.xmlKbModified();
}

void CPanelCommands::on_upAlgoToolButton_clicked() {
  if (moveCurrentRow(window.descriptionPanels().algoTreeWidget, -1)) panels.xmlKbModified();
}

void CPanelCommands::on_downAlgoToolButton_clicked() {
  if (moveCurrentRow(window.descriptionPanels().algoTreeWidget, 1)) panels.xmlKbModified();
}

// Editing in the kept dialogs.

template <class Dialog, class Element, class Item, class Make>
Element* CPanelCommands::editElement(int which, const Item* item, Make make) {
  // Null covers three cases: no current item, an item whose element is gone, and an element of
  // another type.
  auto* element = dynamic_cast<Element*>(panels.elements().elementOf(item));
  if (!element) return nullptr;
  auto* dialog = window.cachedDialog<Dialog>(CWindowServices::EDialog(which), make);
  // The dialog is kept from one edit to the next, so it must be given its element before each run.
  dialog->setElt(element);
  if (dialog->exec() != QDialog::Accepted) return nullptr;
  panels.xmlKbModified();
  return element;
}

void CPanelCommands::on_editFilterToolButton_clicked() {
  editElement<CFilterDlg, CFilter>(CWindowServices::DLG_FILTER, window.descriptionPanels().filterListWidget->currentItem(),
                                   [this] { return new CFilterDlg(kb, window.windowWidget()); });
}

void CPanelCommands::on_editLayerToolButton_clicked() {
  editElement<CLayerDlg, CLayer>(CWindowServices::DLG_LAYER, window.descriptionPanels().layerListWidget->currentItem(),
                                 [this] { return new CLayerDlg(kb, window.windowWidget()); });
}

void CPanelCommands::on_editModelToolButton_clicked() {
  // `item` may be null here: `editElement` then returns null and the tooltip line is not reached.
  // After an accepted edit the tooltip follows the model's description.
  QTreeWidgetItem* item = window.descriptionPanels().modelTreeWidget->currentItem();
  if (const CProcModel* model = editElement<CProcModelDlg, CProcModel>(
          CWindowServices::DLG_PROC_MODEL, item, [this] { return new CProcModelDlg(kb, window.windowWidget()); }))
    item->setToolTip(0, fromLatin1(model->description));
}

void CPanelCommands::on_editCstPrecToolButton_clicked() {
  editElement<CCstPrecDlg, CCstPrec>(CWindowServices::DLG_CST_PREC, window.descriptionPanels().cstPrecTreeWidget->currentItem(),
                                     [this] { return new CCstPrecDlg(window.windowWidget()); });
}

void CPanelCommands::on_editNrgToolButton_clicked() {
  editElement<CNrgDlg, CNRG>(CWindowServices::DLG_NRG, window.descriptionPanels().nrgListWidget->currentItem(),
                             [this] { return new CNrgDlg(window.windowWidget()); });
}

void CPanelCommands::on_editAlgoToolButton_clicked() {
  editElement<CAlgoDlg, CAlgo>(CWindowServices::DLG_ALGO, window.descriptionPanels().algoTreeWidget->currentItem(),
                               [this] { return new CAlgoDlg(kb, window.windowWidget()); });
}

// The knowledge base's QZM icon.

void CPanelCommands::on_editQZMToolButton_clicked() {
  // The default variant of a nameless type of this knowledge base, named "QZM".
  CGraphVariant variant;
  // The dialog works on a local variant, so a cancel leaves the panel's icon and symbol as they
  // were.
  variant.iconData = panels.qzmIcon();
  variant.symbolData = panels.qzmSymbol();
  variant.iconFile = "QZM";
  CVrlClass owner;
  owner.owner = kb;
  // Declared after `owner` and `variant`, the dialog is destroyed before the two objects it was
  // given pointers to.
  CGraphVariantDlg dialog(&owner, &variant, true, true, window.windowWidget());
  if (dialog.exec() != QDialog::Accepted) return;
  // `qzmIcon` and `qzmSymbol` return references, so these assignments replace the controller's own
  // bytes; the icon is shown again only after both are in place.
  panels.qzmIcon() = variant.iconData;
  panels.qzmSymbol() = variant.symbolData;
  panels.xmlKbModified();
  panels.showQzmIcon();
}
