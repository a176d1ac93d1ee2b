// panelitems.cpp: the items of the description panels: names edited in place, and the way
// from an item to its element's place in the XML text.
#include "varlanide/mainwindow.h"

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"

void CMainWindow::itemRenamed(QTreeWidgetItem* item, int column) {
  if (!item) return;
  CFileElt* element = elementOf(item);
  if (column == 0 && element) element->name = toLatin1(item->text(0));
  if (item->treeWidget() == ui->modelTreeWidget && !item->parent()) return;
  xmlModified = true;
  showModified();
}

void CMainWindow::itemRenamed(QListWidgetItem* item) {
  if (!item) return;
  if (CFileElt* element = elementOf(item)) element->name = toLatin1(item->text());
  xmlModified = true;
  showModified();
}

void CMainWindow::itemDoubleClicked(QTreeWidgetItem* item) {
  if (const CFileElt* element = elementOf(item)) goToLine(xmlEditor, element->line);
}

void CMainWindow::itemDoubleClicked(QListWidgetItem* item) {
  if (const CFileElt* element = elementOf(item)) goToLine(xmlEditor, element->line);
}

void CMainWindow::selectXML() {
  const QObject* panel = sender() ? sender()->parent() : nullptr;
  for (QTreeWidget* tree : {ui->algoTreeWidget, ui->modelTreeWidget, ui->cstPrecTreeWidget}) {
    if (tree == panel && tree->currentItem()) {
      itemDoubleClicked(tree->currentItem());
      return;
    }
  }
  for (QListWidget* list : {ui->filterListWidget, ui->layerListWidget, ui->visuListWidget, ui->familyListWidget,
                            ui->nrgListWidget}) {
    if (list == panel && list->currentItem()) {
      itemDoubleClicked(list->currentItem());
      return;
    }
  }
}
