// fakewindow.h: a main window for the controllers' tests: bare widgets for its parts and a
// record of the services asked, with no form.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/panelscontroller.h"
#include "varlanide/windowservices.h"

namespace wbtest {

/// The window services over plain widgets; every service asked is recorded in `calls`, and
/// the knowledge base counts as open while the document area holds a sub-window.
class CFakeWindow : public QWidget, public CWindowServices {
 public:
  // Widgets come first, then the controllers, which receive this window and may ask for its parts.
  CFakeWindow() {
    auto* layout = new QVBoxLayout(this);
    area = new QMdiArea(this);
    layout->addWidget(area);
    // The editors are hidden children of the area, not sub-windows, so checkKBOpen answers false
    // until one is added through addSubWindow.
    text = new CVarlanEditor(area);
    text->hide();
    xml = new CPlainTextEdit(area);
    xml->hide();
    // Made after the editors, the document goes after them.
    document = new CKBDocument(this);
    text->setTextDocument(document->text());
    xml->setTextDocument(document->xmlText());
    // These names identify the editors in `calls`, as in "goToLine BdC Varlan 12".
    text->setObjectName(QStringLiteral("BdC Varlan"));
    xml->setObjectName(QStringLiteral("BdC XML"));
    output = new QPlainTextEdit(this);
    classes = new CClassTreeWidget(this);
    classesPalette = new CClassTreeWidget(this);
    // Both trees show the document's one knowledge base.
    for (CClassTreeWidget* tree : {classes, classesPalette}) tree->setKB(document->knowledgeBase());
    shape = new QComboBox(this);
    shape->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    showsAll = new QCheckBox(this);
    // The values fill the structure by position: three trees, then five lists. Swapping two of the
    // same type would still compile, so a change to the structure's field order has to be followed
    // here.
    lists = {new QTreeWidget(this), new QTreeWidget(this), new QTreeWidget(this), new QListWidget(this),
             new QListWidget(this), new QListWidget(this), new QListWidget(this), new QListWidget(this)};
    // Five rows labelled "0" to "4", so a row's label equals its index.
    for (int kind = 0; kind < 5; ++kind) lists.modelTreeWidget->addTopLevelItem(new QTreeWidgetItem({QString::number(kind)}));
    // Each call makes a new box, since every field needs its own widget. The indexes are 0 for ISO
    // 8859-1, 1 for UTF-8 and 2 for UTF-8 with its mark.
    const auto encodings = [this] {
      auto* box = new QComboBox(this);
      box->addItems({QStringLiteral("ISO 8859-1"), QStringLiteral("UTF-8"), QStringLiteral("UTF-8+BOM")});
      return box;
    };
    const auto steps = [this] {
      auto* box = new QComboBox(this);
      box->setEditable(true);
      return box;
    };
    // Filled by position too; neighbours of the same type, such as the six radio buttons, are told
    // apart by their order alone.
    info = {new QLineEdit(this), new QPlainTextEdit(this), new QLineEdit(this), steps(), steps(),
            new QLineEdit(this), new QLineEdit(this), new QLineEdit(this), encodings(), encodings(),
            new QRadioButton(this), new QRadioButton(this), new QRadioButton(this), new QRadioButton(this),
            new QRadioButton(this), new QRadioButton(this), new QLabel(this)};
    fbEncoding = encodings();
    // The loop variable is a reference to the pointer, so the array itself is filled; a plain copy
    // would leave its entries unset.
    for (QMenu*& menu : menus) menu = new QMenu(this);
    editXml = new QAction(this);
    // Without this, setChecked would have no effect on the action.
    editXml->setCheckable(true);
    synchronize = new QAction(this);
    // The order is fixed by the arguments: the panels' controller needs the fact bases, and the
    // knowledge-base controller needs both.
    factBases = new CFBController(*this, *document);
    panels = new CPanelsController(*this, *document, *factBases);
    kbCommands = new CKBController(*this, *document, *factBases, *panels);
  }

  // Parts.
  QMdiArea* documentArea() const override { return area; }
  CVarlanEditor* kbTextEditor() const override { return text; }
  CPlainTextEdit* xmlEditor() const override { return xml; }
  QPlainTextEdit* outputPanel() const override { return output; }
  CClassTreeWidget* classTree() const override { return classes; }
  CClassTreeWidget* palette() const override { return classesPalette; }
  QComboBox* classTreeShape() const override { return shape; }
  QCheckBox* paletteShowsAll() const override { return showsAll; }
  const SDescriptionPanels& descriptionPanels() const override { return lists; }
  const SInformationPanel& informationPanel() const override { return info; }
  QComboBox* factBaseEncoding() const override { return fbEncoding; }
  QMenu* recentKBMenu() const override { return menus[0]; }
  QMenu* recentFBMenu() const override { return menus[1]; }
  QMenu* externalCodesMenu() const override { return menus[2]; }
  QAction* editXmlAction() const override { return editXml; }
  QAction* synchronizeAction() const override { return synchronize; }

  // Services.
  QWidget* windowWidget() override { return this; }
  QMdiSubWindow* addSubWindow(QWidget* widget, bool deleteOnClose) override {
    // A bool is recorded as 1 or 0, for example "addSubWindow BdC XML 0".
    calls << QStringLiteral("addSubWindow %1 %2").arg(widget->objectName()).arg(deleteOnClose);
    auto* window = new CMdiSubWindow(widget, area);
    window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    return window;
  }
  // Widgets are compared by address; one that is in no sub-window gives null.
  QMdiSubWindow* subWindowOf(const QWidget* widget) const override {
    for (QMdiSubWindow* window : area->subWindowList())
      if (window->widget() == widget) return window;
    return nullptr;
  }
  void documentWindowActivated(QMdiSubWindow* current) override {
    // With no current window the name is empty, and the record still ends with the space after the
    // service's name.
    calls << QStringLiteral("documentWindowActivated %1").arg(current ? current->widget()->objectName() : QString());
  }
  bool checkKBOpen() override {
    // The question itself is recorded, so a test comparing the whole list has to expect this entry
    // as well.
    calls << QStringLiteral("checkKBOpen");
    return !area->subWindowList().isEmpty();
  }
  void setKBFilePath(const QString& base) override { calls << QStringLiteral("setKBFilePath ") + base; }
  void applyKeywordLanguage(bool english) override { calls << QStringLiteral("applyKeywordLanguage %1").arg(english); }
  // Counted apart from `calls`, so that the number of refreshes does not disturb comparisons of
  // the list.
  void showModified() override { ++modifiedMarksShown; }
  void goToLine(CPlainTextEdit* editor, int line) override {
    calls << QStringLiteral("goToLine %1 %2").arg(editor->objectName()).arg(line);
  }
  // Only the request is recorded; no widget is enabled or disabled.
  void setPanelsEnabled(bool enabled) override { calls << QStringLiteral("setPanelsEnabled %1").arg(enabled); }
  int verifyKB() override {
    calls << QStringLiteral("verifyKB");
    // Nothing is verified: a test sets `verification` beforehand to choose the outcome its
    // controller sees.
    return verification;
  }
  QDialog* keptDialog(EDialog which, const std::function<QDialog*()>& make) override {
    calls << QStringLiteral("keptDialog %1").arg(int(which));
    // `make` runs only while the slot is empty. A second request for the same dialog returns the
    // first one, but once that dialog is deleted its QPointer reads null and the next request
    // makes another. The request is recorded in either case.
    if (!dialogs[which]) dialogs[which] = make();
    return dialogs[which].data();
  }

  /// The services asked, other than the modified marks, in order; emptied by the caller.
  QStringList calls;
  int modifiedMarksShown = 0;  ///< `showModified` calls.
  int verification = 1;        ///< What `verifyKB` answers.
  CKBDocument* document;       ///< Children of the window: the knowledge base and the controllers.
  CFBController* factBases;
  CPanelsController* panels;
  CKBController* kbCommands;

 private:
  QMdiArea* area;
  CVarlanEditor* text;
  CPlainTextEdit* xml;
  QPlainTextEdit* output;
  CClassTreeWidget* classes;
  CClassTreeWidget* classesPalette;
  QComboBox* shape;
  QCheckBox* showsAll;
  SDescriptionPanels lists;
  SInformationPanel info;
  QComboBox* fbEncoding;
  // By index: 0 recent knowledge bases, 1 recent fact bases, 2 external codes.
  QMenu* menus[3];
  QAction* editXml;
  QAction* synchronize;
  // One slot per EDialog value, used directly as the index. The slots do not own the dialogs; they
  // only notice their deletion.
  QPointer<QDialog> dialogs[DLG_COUNT];
};

}  // namespace wbtest
