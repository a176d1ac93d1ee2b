// classpanels.cpp: the class panels' commands.
#include "varlanide/classpanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "varlanide/descdialogs/vrlclassdlg.h"
#include "varlanide/kbdocument.h"
#include "varlanide/windowservices.h"
#include "varlanide/panelscontroller.h"

// Turns commands on the type tree and the palette into changes of display, jumps to a source line
// and type edits. A display choice is set on the tree, shown by a refresh, then saved in the
// configuration. Jumps start from the current item of the focused panel, while reordering the
// palette and accepted edits end by reporting the XML description as modified.
CClassPanels::CClassPanels(CWindowServices& window, CKBDocument& document, CPanelsController& panels)
    : QObject(window.windowWidget()), window(window), document(document), panels(panels) {}

void CClassPanels::on_upClassToolButton_clicked() {
  if (moveSelectedItemsUp(window.palette())) panels.xmlKbModified();
}

void CClassPanels::on_downClassToolButton_clicked() {
  if (moveSelectedItemsDown(window.palette())) panels.xmlKbModified();
}

void CClassPanels::on_sortUpToolButton_clicked() { window.classTree()->sortItems(0, Qt::AscendingOrder); }

void CClassPanels::on_sortDownToolButton_clicked() {
  window.classTree()->sortItems(0, Qt::DescendingOrder);
}

void CClassPanels::on_redToolButton_clicked() { window.classTree()->collapseAll(); }

void CClassPanels::on_expToolButton_clicked() { window.classTree()->expandAll(); }

void CClassPanels::on_shapeComboBox_activated() {
  // The combo box index is used unchanged as the tree mode, so its entries must follow the mode
  // numbers: 0 nests descendants, 1 shows parents and children, 2 a type's members, 3 those of its
  // ancestors too.
  const int mode = window.classTreeShape()->currentIndex();
  window.classTree()->setMode(mode);
  window.classTree()->refresh();
  configuration().treeShape = mode;
  saveConfiguration();
}

void CClassPanels::on_allXmlCheckBox_clicked() {
  const bool all = window.paletteShowsAll()->isChecked();
  // Both modes list the XML types; mode 5 also hides the rows of types whose inPalette is false.
  window.palette()->setMode(all ? 4 : 5);
  window.palette()->refresh();
  configuration().allXml = all;
  saveConfiguration();
}

CClassTreeWidget* CClassPanels::focusedClassPanel() const {
  return window.palette()->hasFocus() ? window.palette() : window.classTree();
}

void CClassPanels::on_classesTreeView_doubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  QTreeWidgetItem* item = panel->currentItem();
  if (!item) return;
  const int line = panel->itemNumber(panel->indexFromItem(item));
  // A member item gives its own line and a type item its textLine; a folder gives -1 and goes
  // nowhere.
  if (line > 0) window.goToLine(window.kbTextEditor(), line);
}

void CClassPanels::on_paletteListWidget_itemDoubleClicked() {
  CClassTreeWidget* panel = focusedClassPanel();
  const CVrlClass* cls = panel->classOfItem(panel->currentItem());
  // Folders and members have no class here, so double-clicking them does nothing.
  if (cls && cls->line > 0) window.goToLine(window.xmlEditor(), cls->line);
}

void CClassPanels::editType(CVrlClass* cls) {
  if (!cls) return;
  auto* dialog = window.cachedDialog<CVrlClassDlg>(CWindowServices::DLG_CLASS, [this] { return new CVrlClassDlg(window.windowWidget()); });
  dialog->setElt(cls);
  if (dialog->exec() != QDialog::Accepted) return;
  window.classTree()->refresh();
  // Runs before the palette refresh, which fills the palette from the knowledge base's xmlClasses.
  document.knowledgeBase()->updateXmlClassOrder(cls);
  window.palette()->refresh();
  panels.xmlKbModified();
}

void CClassPanels::on_editClassToolButton_clicked() {
  editType(window.classTree()->classOfItem(window.classTree()->currentItem()));
}

void CClassPanels::on_editPalClassToolButton_clicked() {
  editType(window.palette()->classOfItem(window.palette()->currentItem()));
}
