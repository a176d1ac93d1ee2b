// panelitems.cpp: the items of the description panels: names edited in place, and the way
// from an item to its element's place in the XML text.
#include "varlanide/panelscontroller.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include "kb/vrlkb.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"

// Carries names edited in the panels to their elements and leads from items to the XML text. A
// rename writes the element's name at once, then marks the document modified and has the window
// show it; the XML text is not rewritten here. Double clicks and `selectXML` resolve the item and
// go to the element's `line`, and do nothing when the item leads to no element.
void CPanelsController::xmlKbModified() {
  document.setXmlModified(true);
  window.showModified();
}

void CPanelsController::autoInheritModified() {
  kb->autoH = info.autoInheritRadioButton->isChecked();
  xmlKbModified();
}

void CPanelsController::itemRenamed(QTreeWidgetItem* item, int column) {
  if (!item) return;
  CFileElt* element = panelElements.elementOf(item);
  // Only column 0 holds the name; an edit in another column marks the description without touching
  // the element.
  if (column == 0 && element) element->name = toLatin1(item->text(0));
  // Top-level items of the model tree are kinds, not elements, so a change to one does not mark
  // the description.
  if (item->treeWidget() == lists.modelTreeWidget && !item->parent()) return;
  xmlKbModified();
}

void CPanelsController::itemRenamed(QListWidgetItem* item) {
  if (!item) return;
  if (CFileElt* element = panelElements.elementOf(item)) element->name = toLatin1(item->text());
  xmlKbModified();
}

void CPanelsController::itemDoubleClicked(QTreeWidgetItem* item) {
  if (const CFileElt* element = panelElements.elementOf(item)) window.goToLine(window.xmlEditor(), element->line);
}

void CPanelsController::itemDoubleClicked(QListWidgetItem* item) {
  if (const CFileElt* element = panelElements.elementOf(item)) window.goToLine(window.xmlEditor(), element->line);
}

void CPanelsController::selectXML(const QWidget* panel) {
  for (QTreeWidget* tree : {lists.algoTreeWidget, lists.modelTreeWidget, lists.cstPrecTreeWidget}) {
    // A panel without a current item matches in neither loop, so the call ends without moving the
    // editor.
    if (tree == panel && tree->currentItem()) {
      itemDoubleClicked(tree->currentItem());
      return;
    }
  }
  for (QListWidget* list : {lists.filterListWidget, lists.layerListWidget, lists.visuListWidget, lists.familyListWidget,
                            lists.nrgListWidget}) {
    if (list == panel && list->currentItem()) {
      itemDoubleClicked(list->currentItem());
      return;
    }
  }
}
