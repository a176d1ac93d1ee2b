// panelcommands.cpp: the commands of the description panels: new, delete, reorder and edit
// visualisations, type families, filters, layers, processing models, precompilation
// constants, naming-rule groups and algorithms, and the edits of a type and of the QZM icon.
// Commands act on the element an item carries, never on the element at the item's row.
#include "varlanide/mainwindow.h"

#include <QMdiSubWindow>
#include <algorithm>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "varlanide/descdialogs/algodlg.h"
#include "varlanide/descdialogs/cstprecdlg.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/descdialogs/filterdlg.h"
#include "varlanide/descdialogs/graphvariantdlg.h"
#include "varlanide/descdialogs/layerdlg.h"
#include "varlanide/descdialogs/nrgdlg.h"
#include "varlanide/descdialogs/procmodeldlg.h"
#include "varlanide/descdialogs/vrlclassdlg.h"

namespace {

constexpr Qt::ItemFlags kEditableFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

/// The name of a new entry.
QString newName() { return CMainWindow::tr("Nouveau"); }

/// A new list item named as a new entry with `flags`, appended to `list` (no change signal).
QListWidgetItem* appendNewItem(QListWidget* list, Qt::ItemFlags flags) {
  auto* item = new QListWidgetItem(newName());
  item->setFlags(flags);
  list->addItem(item);
  return item;
}

/// A new element named as a new entry, appended to `elements`, carried by a new current
/// item of `list` with `flags`.
template <class Element>
void appendNewElement(CMainWindow& window, QListWidget* list, std::vector<std::unique_ptr<Element>>& elements,
                      Qt::ItemFlags flags) {
  QListWidgetItem* item = appendNewItem(list, flags);
  auto element = std::make_unique<Element>();
  element->name = toLatin1(item->text());
  window.attachElement(item, element.get());
  elements.push_back(std::move(element));
  list->setCurrentItem(item);
  window.xmlKbModified();
}

/// The selected items of a list from the last row to the first.
QList<QListWidgetItem*> selectedFromLast(const QListWidget* list) {
  QList<QListWidgetItem*> items = list->selectedItems();
  std::sort(items.begin(), items.end(),
            [list](const QListWidgetItem* a, const QListWidgetItem* b) { return list->row(a) > list->row(b); });
  return items;
}

/// Removes `element` from `list` and destroys it; false when the list does not hold it.
template <class Element>
bool destroyElement(std::vector<std::unique_ptr<Element>>& list, const CFileElt* element) {
  auto found = std::find_if(list.begin(), list.end(), [element](const auto& held) { return held.get() == element; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

/// The selected items of a tree (each carries its element: their order does not matter).
QList<QTreeWidgetItem*> selectedFromLast(const QTreeWidget* tree) { return tree->selectedItems(); }

/// Deletes the selected items of a panel, last row first, with the elements they carry.
template <class Panel, class Element>
void deleteSelectedElements(CMainWindow& window, Panel* panel, std::vector<std::unique_ptr<Element>>& elements) {
  const auto items = selectedFromLast(panel);
  if (items.isEmpty()) return;
  for (auto* item : items) {
    if (CFileElt* element = window.elementOf(item)) {
      window.forgetElement(element);
      destroyElement(elements, element);
    }
    delete item;
  }
  window.xmlKbModified();
}

/// Runs the kept type dialog on `cls`; once accepted, the class panels show the type again
/// and the description lists it as its shape says.
void editType(CMainWindow& window, CVrlClass* cls) {
  if (!cls) return;
  auto* dialog = window.cachedDialog<CVrlClassDlg>(CMainWindow::DLG_CLASS, [&window] { return new CVrlClassDlg(&window); });
  dialog->setElt(cls);
  if (dialog->exec() != QDialog::Accepted) return;
  window.form()->classesTreeView->refresh();
  window.knowledgeBase()->updateXmlClassOrder(cls);
  window.form()->paletteListWidget->refresh();
  window.xmlKbModified();
}

}  // namespace

// New entries.

void CMainWindow::on_newVisuToolButton_clicked() {
  if (!checkKBOpen()) return;
  ui->visuListWidget->setCurrentItem(appendNewItem(ui->visuListWidget, kEditableFlags));
  xmlKbModified();
}

void CMainWindow::on_newFamilyToolButton_clicked() {
  if (!checkKBOpen()) return;
  ui->familyListWidget->setCurrentItem(appendNewItem(ui->familyListWidget, kEditableFlags));
  xmlKbModified();
}

void CMainWindow::on_newFilterToolButton_clicked() {
  if (!checkKBOpen()) return;
  appendNewElement(*this, ui->filterListWidget, kb->filters, QListWidgetItem().flags() | Qt::ItemIsEditable);
}

void CMainWindow::on_newLayerToolButton_clicked() {
  if (!checkKBOpen()) return;
  appendNewElement(*this, ui->layerListWidget, kb->layers, QListWidgetItem().flags() | Qt::ItemIsEditable);
}

void CMainWindow::on_newNrgToolButton_clicked() {
  if (!checkKBOpen()) return;
  appendNewElement(*this, ui->nrgListWidget, kb->namingRuleGroups, kEditableFlags);
}

void CMainWindow::on_newCstPrecToolButton_clicked() {
  if (!checkKBOpen()) return;
  auto* item = new QTreeWidgetItem(QStringList{newName(), QString()});
  item->setFlags(kEditableFlags);
  auto constant = std::make_unique<CCstPrec>(toLatin1(item->text(0)).c_str());
  attachElement(item, constant.get());
  kb->precompConstants.push_back(std::move(constant));
  ui->cstPrecTreeWidget->addTopLevelItem(item);
  xmlKbModified();
}

void CMainWindow::on_newAlgoToolButton_clicked() {
  if (!checkKBOpen()) return;
  auto* item = new QTreeWidgetItem(QStringList{newName()});
  item->setFlags(kEditableFlags);
  auto algo = std::make_unique<CAlgo>(toLatin1(item->text(0)).c_str());
  attachElement(item, algo.get());
  kb->algorithms.push_back(std::move(algo));
  ui->algoTreeWidget->addTopLevelItem(item);
  ui->algoTreeWidget->setCurrentItem(item);
  xmlKbModified();
}

void CMainWindow::on_newModelToolButton_clicked() {
  if (!checkKBOpen()) return;
  QTreeWidget* tree = ui->modelTreeWidget;
  QTreeWidgetItem* current = tree->currentItem();
  if (!current) return;
  QTreeWidgetItem* kindItem = current->parent() ? current->parent() : current;
  const int kind = tree->indexOfTopLevelItem(kindItem);
  if (kind < 0) return;
  auto model = std::make_unique<CProcModel>(toLatin1(newName()).c_str(), kind);
  auto* item = new QTreeWidgetItem(QStringList{newName()});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  attachElement(item, model.get());
  kb->procModels[kind].push_back(std::move(model));
  kindItem->addChild(item);
  tree->setCurrentItem(item);
  tree->scrollToItem(item);
  xmlKbModified();
}

// Deleting entries.

void CMainWindow::on_delVisuToolButton_clicked() {
  const QList<QListWidgetItem*> items = ui->visuListWidget->selectedItems();
  if (items.isEmpty()) return;
  qDeleteAll(items);
  xmlKbModified();
}

void CMainWindow::on_delFamilyToolButton_clicked() {
  const QList<QListWidgetItem*> items = ui->familyListWidget->selectedItems();
  if (items.isEmpty()) return;
  qDeleteAll(items);
  xmlKbModified();
}

void CMainWindow::on_delFilterToolButton_clicked() { deleteSelectedElements(*this, ui->filterListWidget, kb->filters); }

void CMainWindow::on_delLayerToolButton_clicked() { deleteSelectedElements(*this, ui->layerListWidget, kb->layers); }

void CMainWindow::on_delNrgToolButton_clicked() { deleteSelectedElements(*this, ui->nrgListWidget, kb->namingRuleGroups); }

void CMainWindow::on_delCstPrecToolButton_clicked() {
  deleteSelectedElements(*this, ui->cstPrecTreeWidget, kb->precompConstants);
}

void CMainWindow::on_delAlgoToolButton_clicked() { deleteSelectedElements(*this, ui->algoTreeWidget, kb->algorithms); }

void CMainWindow::on_delModelToolButton_clicked() {
  bool deleted = false;
  for (QTreeWidgetItem* item : ui->modelTreeWidget->selectedItems()) {
    if (!item->parent()) continue;  // a kind
    if (CFileElt* element = elementOf(item)) {
      forgetElement(element);
      for (auto& [kind, models] : kb->procModels)
        if (destroyElement(models, element)) break;
    }
    delete item;
    deleted = true;
  }
  if (deleted) xmlKbModified();
}

// Reordering: the knowledge base follows at the next synchronisation.

void CMainWindow::on_upLayerToolButton_clicked() {
  if (moveCurrentRow(ui->layerListWidget, -1)) xmlKbModified();
}

void CMainWindow::on_downLayerToolButton_clicked() {
  if (moveCurrentRow(ui->layerListWidget, 1)) xmlKbModified();
}

void CMainWindow::on_upAlgoToolButton_clicked() {
  if (moveCurrentRow(ui->algoTreeWidget, -1)) xmlKbModified();
}

void CMainWindow::on_downAlgoToolButton_clicked() {
  if (moveCurrentRow(ui->algoTreeWidget, 1)) xmlKbModified();
}

// Editing in the kept dialogs.

void CMainWindow::on_editFilterToolButton_clicked() {
  auto* filter = dynamic_cast<CFilter*>(elementOf(ui->filterListWidget->currentItem()));
  if (!filter) return;
  auto* dialog = cachedDialog<CFilterDlg>(DLG_FILTER, [this] { return new CFilterDlg(kb, this); });
  dialog->setElt(filter);
  if (dialog->exec() == QDialog::Accepted) xmlKbModified();
}

void CMainWindow::on_editLayerToolButton_clicked() {
  auto* layer = dynamic_cast<CLayer*>(elementOf(ui->layerListWidget->currentItem()));
  if (!layer) return;
  auto* dialog = cachedDialog<CLayerDlg>(DLG_LAYER, [this] { return new CLayerDlg(kb, this); });
  dialog->setElt(layer);
  if (dialog->exec() == QDialog::Accepted) xmlKbModified();
}

void CMainWindow::on_editModelToolButton_clicked() {
  QTreeWidgetItem* item = ui->modelTreeWidget->currentItem();
  auto* model = dynamic_cast<CProcModel*>(elementOf(item));
  if (!model) return;
  auto* dialog = cachedDialog<CProcModelDlg>(DLG_PROC_MODEL, [this] { return new CProcModelDlg(kb, this); });
  dialog->setElt(model);
  if (dialog->exec() != QDialog::Accepted) return;
  item->setToolTip(0, fromLatin1(model->description));
  xmlKbModified();
}

void CMainWindow::on_editCstPrecToolButton_clicked() {
  auto* constant = dynamic_cast<CCstPrec*>(elementOf(ui->cstPrecTreeWidget->currentItem()));
  if (!constant) return;
  auto* dialog = cachedDialog<CCstPrecDlg>(DLG_CST_PREC, [this] { return new CCstPrecDlg(this); });
  dialog->setElt(constant);
  if (dialog->exec() == QDialog::Accepted) xmlKbModified();
}

void CMainWindow::on_editNrgToolButton_clicked() {
  auto* group = dynamic_cast<CNRG*>(elementOf(ui->nrgListWidget->currentItem()));
  if (!group) return;
  auto* dialog = cachedDialog<CNrgDlg>(DLG_NRG, [this] { return new CNrgDlg(this); });
  dialog->setElt(group);
  if (dialog->exec() == QDialog::Accepted) xmlKbModified();
}

void CMainWindow::on_editAlgoToolButton_clicked() {
  auto* algo = dynamic_cast<CAlgo*>(elementOf(ui->algoTreeWidget->currentItem()));
  if (!algo) return;
  auto* dialog = cachedDialog<CAlgoDlg>(DLG_ALGO, [this] { return new CAlgoDlg(kb, this); });
  dialog->setElt(algo);
  if (dialog->exec() == QDialog::Accepted) xmlKbModified();
}

// Types and the knowledge base's QZM icon.

void CMainWindow::on_editClassToolButton_clicked() {
  editType(*this, ui->classesTreeView->classOfItem(ui->classesTreeView->currentItem()));
}

void CMainWindow::on_editPalClassToolButton_clicked() {
  editType(*this, ui->paletteListWidget->classOfItem(ui->paletteListWidget->currentItem()));
}

void CMainWindow::on_editQZMToolButton_clicked() {
  // The default variant of a nameless type of this knowledge base, named "QZM".
  CGraphVariant variant;
  variant.iconData = qzmIconBytes;
  variant.symbolData = qzmSymbolBytes;
  variant.iconFile = "QZM";
  CVrlClass owner;
  owner.owner = kb;
  CGraphVariantDlg dialog(&owner, &variant, true, true, this);
  if (dialog.exec() != QDialog::Accepted) return;
  qzmIconBytes = variant.iconData;
  qzmSymbolBytes = variant.symbolData;
  xmlKbModified();
  showQzmIcon();
}
