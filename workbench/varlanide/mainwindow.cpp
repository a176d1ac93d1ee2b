// mainwindow.cpp: construction and destruction of the main window: the form, the documents
// and controllers wired together, the panels' connections and context menus.
#include "varlanide/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/prompts.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classpanels.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/fbcontroller.h"
#include "varlanide/kbcontroller.h"
#include "varlanide/kbdocument.h"
#include "varlanide/mdisubwindow.h"
#include "varlanide/panelcommands.h"
#include "varlanide/panelscontroller.h"
#include "varlanide/processorruns.h"

namespace {

/// Activates every dialog as it shows: a window manager may keep the focus on the window that
/// had it (a user-time stamp older than that window's), and the keys meant for the dialog
/// would go to the documents.
class CDialogActivator : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Installed on the application, this sees the events of every object in its thread, so the cheap
  // type test comes first. Returning false lets the Show event go on to the dialog, which is only
  // activated in addition. Dialogs embedded in another widget, and those that ask not to take the
  // focus, are left as they are.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isWindow() && !dialog->testAttribute(Qt::WA_ShowWithoutActivating) &&
          !dialog->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        dialog->activateWindow();
    }
    return false;
  }
};

}  // namespace

// Builds the window in an order the parts depend on: form, document, editors, controllers,
// connections, then the first refresh. Each controller receives references to objects made before
// it, and the accessors such as `panels()` dereference pointers set here, so nothing may use them
// before their line has run.
CMainWindow::CMainWindow() : QMainWindow(nullptr), ui(std::make_unique<Ui::MainWindow>()) {
  // Registers the pictures explicitly, which Qt needs when resources are linked in from a static
  // library. It precedes `setupUi`, which may already load icons from them.
  Q_INIT_RESOURCE(images);
  qApp->installEventFilter(new CDialogActivator(this));
  setAcceptDrops(true);
  routeCriticalMessages();
  // Comes before `setupUi`, which fetches the form's texts as it creates the widgets; a
  // translation installed afterwards would need the form to be retranslated.
  setInterfaceLanguage(QString(), this);
  // `setupUi` also connects, by name, the window's own slots of the pattern on_object_signal. The
  // controllers' slots follow the same pattern but belong to other objects, so `connectCommands`
  // links them explicitly.
  ui->setupUi(this);
  // Both lists are filled by position: the order here must follow that of the structures' fields,
  // since widgets of the same type could be exchanged without a compile error.
  descPanels = {ui->algoTreeWidget,  ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->filterListWidget,
                ui->layerListWidget, ui->nrgListWidget,   ui->visuListWidget,    ui->familyListWidget};
  infoPanel = {ui->nameLineEdit,          ui->descPlainTextEdit,     ui->authorLineEdit,
               ui->EIComboBox,            ui->RMComboBox,            ui->caractHypotLineEdit,
               ui->caractMissionLineEdit, ui->caractReportLineEdit,  ui->vlEncComboBox,
               ui->XmlEncComboBox,        ui->explicitInheritRadioButton, ui->autoInheritRadioButton,
               ui->frXmlRadioButton,      ui->enXmlRadioButton,      ui->frVlRadioButton,
               ui->enVlRadioButton,       ui->QZMIconLabel};
  setStandardIcons();
  setWindowTitle(applicationName());

  // The knowledge base's two editors show its texts; sub-windows of the document area hold
  // them while a knowledge base is open.
  kbDocument = new CKBDocument(this);
  // The editors are made once and live as long as the window, showing the text documents that
  // `kbDocument` holds; the document must therefore exist first.
  vlEditor = new CVarlanEditor(ui->mdiArea);
  vlEditor->setTextDocument(kbDocument->text());
  vlEditor->setKeywordLanguage(false);
  // Without an explicit `hide` a child of the area would appear together with the window, although
  // no sub-window holds it yet. The same goes for `bdcEditor`.
  vlEditor->hide();
  vlEditor->setLineNumbersVisible(true);
  vlEditor->elementMenu = true;
  applyEditorSettings(vlEditor, {}, -1);
  bdcEditor = new CPlainTextEdit(ui->mdiArea);
  bdcEditor->setTextDocument(kbDocument->xmlText());
  bdcEditor->hide();
  bdcEditor->setReadOnly(true);
  bdcEditor->setLineNumbersVisible(true);
  nameKBEditors();
  applyXmlEditorSettings();
  // The action is the form's own, not a copy, so its text and its enabled or checked state stay
  // the same in the editor and in the form.
  bdcEditor->addAction(ui->actionEditXML);
  kbDocument->xml().setupHighlighter(false);

  // The order follows the constructor arguments: fact bases first, then the panels that refer to
  // them, then the knowledge-base commands that refer to both. Moving a line up would dereference
  // a pointer that is still null.
  fbController = new CFBController(*this, *kbDocument);
  panelsController = new CPanelsController(*this, *kbDocument, *fbController);
  kbController = new CKBController(*this, *kbDocument, *fbController, *panelsController);
  panelCommandsController = new CPanelCommands(*this, *kbDocument, *panelsController);
  classPanelsController = new CClassPanels(*this, *kbDocument, *panelsController);
  processorRuns = new CProcessorRuns(*this, *kbDocument, *kbController, *fbController);
  // Needs all the controllers, since they are the receivers of the connections; a null receiver
  // would leave its command dead.
  connectCommands();
  // Leaving the Varlan editor is what triggers `apply`, so typing alone does not go through the
  // panels controller here. The destructor cuts this link before the widgets go.
  connect(vlEditor, &CVarlanEditor::focusOut, panelsController, &CPanelsController::apply);
  connect(kbDocument, &CKBDocument::textEdited, this, &CMainWindow::showModified);

  // Both class widgets read the one knowledge base of `kbDocument`. The modes given here are
  // provisional: `restoreLayout` replaces them with the configured ones and refreshes again.
  CVrlKB* kb = kbDocument->knowledgeBase();
  ui->paletteListWidget->setKB(kb);
  ui->paletteListWidget->setMode(4);
  ui->paletteListWidget->refresh();
  ui->classesTreeView->setKB(kb);
  ui->classesTreeView->setMode(0);
  ui->classesTreeView->refresh();
  restoreLayout();
  connectPanels();
  addContextMenus();

  // The icons a graphic variant may start from.
  setIconsMenu(buildIconsMenu(moduleDirectory() + QStringLiteral("icons"), this));

  panelsController->refresh();
  // Takes the activation path once with no sub-window, so that the window starts in the state it
  // has when no document is active.
  documentWindowActivated(nullptr);
}

// The body runs while the form, editors and controllers all stand. The members go next, `ui` among
// them, and only then does the base class delete the child widgets and objects. Signals sent
// during that last stage would reach slots whose `ui` is gone, hence the links cut here.
CMainWindow::~CMainWindow() {
  // The documents' sub-windows go with the area, before the documents and the controllers
  // (children made later): their activation no longer concerns the window.
  ui->mdiArea->disconnect(this);
  // The editor losing the focus as the widgets go must not synchronise into them.
  vlEditor->disconnect(panelsController);
  // Nor lay out a text whose document went before it: the focus goes while everything stands.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
}

// The stored wrap is cast to `QTextOption::WrapMode`, whose values run from 0 to 4, so it is
// checked first. A stored 7 or -1 becomes 4, wrapping at word boundaries or anywhere if need be; a
// stored 0, no wrapping, is kept.
void CMainWindow::applyXmlEditorSettings() {
  const CEditorSettings& settings = configuration().xmlEditor;
  const int wrap = settings.wrap >= 0 && settings.wrap <= 4 ? settings.wrap : 4;
  bdcEditor->applyTextSettings(settings.tabWidth, QTextOption::WrapMode(wrap), settings.font, settings.fontSize,
                               settings.centerOnScroll);
}

// These accessors are defined here because the header only declares `Ui::MainWindow` and cannot
// reach its fields. The form's widgets keep belonging to the window: callers must not delete them
// nor keep the pointers beyond its life.
QMdiArea* CMainWindow::documentArea() const { return ui->mdiArea; }
QPlainTextEdit* CMainWindow::outputPanel() const { return ui->outputPlainTextEdit; }
CClassTreeWidget* CMainWindow::classTree() const { return ui->classesTreeView; }
CClassTreeWidget* CMainWindow::palette() const { return ui->paletteListWidget; }
QComboBox* CMainWindow::classTreeShape() const { return ui->shapeComboBox; }
QCheckBox* CMainWindow::paletteShowsAll() const { return ui->allXmlCheckBox; }
QComboBox* CMainWindow::factBaseEncoding() const { return ui->FBEncComboBox; }
QMenu* CMainWindow::recentKBMenu() const { return ui->menuRecents; }
QMenu* CMainWindow::recentFBMenu() const { return ui->menuRecentsFB; }
QMenu* CMainWindow::externalCodesMenu() const { return ui->menuExtCodes; }
QAction* CMainWindow::editXmlAction() const { return ui->actionEditXML; }
QAction* CMainWindow::synchronizeAction() const { return ui->actionSynchronize; }

// Links the form to the controllers. Slots without arguments go through tables of sender and
// member pointer, and those that need an argument or another signal are connected one by one. A
// new command needs its row here, as the slot's name alone connects nothing; the compiler checks
// that the slot exists.
void CMainWindow::connectCommands() {
  CKBController* kbCommands = kbController;
  const std::pair<QAction*, void (CKBController::*)()> kbActions[] = {
      {ui->actionNew, &CKBController::on_actionNew_triggered},
      {ui->actionOpen, &CKBController::on_actionOpen_triggered},
      {ui->actionClose, &CKBController::on_actionClose_triggered},
      {ui->actionSave, &CKBController::on_actionSave_triggered},
      {ui->actionSaveAs, &CKBController::on_actionSaveAs_triggered},
      {ui->actionCut, &CKBController::on_actionCut_triggered},
      {ui->actionCopy, &CKBController::on_actionCopy_triggered},
      {ui->actionPaste, &CKBController::on_actionPaste_triggered},
      {ui->actionFind, &CKBController::on_actionFind_triggered},
      {ui->actionEditXML, &CKBController::on_actionEditXML_triggered},
      {ui->actionSynchronize, &CKBController::on_actionSynchronize_triggered},
      {ui->actionTranslate, &CKBController::on_actionTranslate_triggered}};
  // `triggered` carries the checked state, which Qt drops because these slots take no argument.
  for (const auto& [action, slot] : kbActions) connect(action, &QAction::triggered, kbCommands, slot);
  connect(ui->menuRecents, &QMenu::aboutToShow, kbCommands, &CKBController::on_menuRecents_aboutToShow);
  // The menu's own `triggered` hands over the chosen action, so one connection serves all its
  // entries, including those added after this point.
  connect(ui->menuRecents, &QMenu::triggered, kbCommands, &CKBController::on_menuRecents_triggered);

  CFBController* fbCommands = fbController;
  connect(ui->actionNewFB, &QAction::triggered, fbCommands, &CFBController::on_actionNewFB_triggered);
  connect(ui->actionOpenFB, &QAction::triggered, fbCommands, &CFBController::on_actionOpenFB_triggered);
  connect(ui->menuRecentsFB, &QMenu::aboutToShow, fbCommands, &CFBController::on_menuRecentsFB_aboutToShow);
  connect(ui->menuRecentsFB, &QMenu::triggered, fbCommands, &CFBController::on_menuRecentsFB_triggered);
  // `activated` is sent for a choice by the user only. Code that sets the encoding with
  // `setCurrentIndex` does not run the command.
  connect(ui->FBEncComboBox, &QComboBox::activated, fbCommands, &CFBController::on_FBEncComboBox_activated);

  CProcessorRuns* runs = processorRuns;
  // The lambdas fix the argument of the shared slot. Connected directly, it would receive the
  // action's checked state in its place. Giving `runs` as the context ends the connection when
  // that object goes.
  connect(ui->actionVerify, &QAction::triggered, runs, [runs] { runs->on_actionVerify_triggered(false); });
  connect(ui->actionVerifyP, &QAction::triggered, runs, [runs] { runs->on_actionVerify_triggered(true); });
  connect(ui->actionInstanciate, &QAction::triggered, runs, &CProcessorRuns::on_actionInstanciate_triggered);
  connect(ui->actionInherit, &QAction::triggered, runs, &CProcessorRuns::on_actionInherit_triggered);
  connect(ui->actionPrecompile, &QAction::triggered, runs, &CProcessorRuns::on_actionPrecompile_triggered);
  connect(ui->menuExtCodes, &QMenu::aboutToShow, runs, &CProcessorRuns::on_menuExtCodes_aboutToShow);
  connect(ui->menuExtCodes, &QMenu::triggered, runs, &CProcessorRuns::on_menuExtCodes_triggered);
  ui->actionVerifyP->setVisible(false);

  CClassPanels* classes = classPanelsController;
  const std::pair<QToolButton*, void (CClassPanels::*)()> classButtons[] = {
      {ui->upClassToolButton, &CClassPanels::on_upClassToolButton_clicked},
      {ui->downClassToolButton, &CClassPanels::on_downClassToolButton_clicked},
      {ui->sortUpToolButton, &CClassPanels::on_sortUpToolButton_clicked},
      {ui->sortDownToolButton, &CClassPanels::on_sortDownToolButton_clicked},
      {ui->redToolButton, &CClassPanels::on_redToolButton_clicked},
      {ui->expToolButton, &CClassPanels::on_expToolButton_clicked},
      {ui->editClassToolButton, &CClassPanels::on_editClassToolButton_clicked},
      {ui->editPalClassToolButton, &CClassPanels::on_editPalClassToolButton_clicked}};
  for (const auto& [button, slot] : classButtons) connect(button, &QToolButton::clicked, classes, slot);
  // These two signals come from the user's action, not from `setCurrentIndex` or `setChecked`.
  // When `restoreLayout` sets both widgets the slots therefore stay silent, which is why it sets
  // the modes and refreshes by itself.
  connect(ui->shapeComboBox, &QComboBox::activated, classes, &CClassPanels::on_shapeComboBox_activated);
  connect(ui->allXmlCheckBox, &QCheckBox::clicked, classes, &CClassPanels::on_allXmlCheckBox_clicked);
  // Neither slot takes the item or index that its signal carries, which lets `addContextMenus`
  // call the same slots from menu entries.
  connect(ui->classesTreeView, &QTreeWidget::doubleClicked, classes, &CClassPanels::on_classesTreeView_doubleClicked);
  connect(ui->paletteListWidget, &QTreeWidget::itemDoubleClicked, classes,
          &CClassPanels::on_paletteListWidget_itemDoubleClicked);

  CPanelCommands* commands = panelCommandsController;
  const std::pair<QToolButton*, void (CPanelCommands::*)()> panelButtons[] = {
      {ui->newVisuToolButton, &CPanelCommands::on_newVisuToolButton_clicked},
      {ui->delVisuToolButton, &CPanelCommands::on_delVisuToolButton_clicked},
      {ui->newFamilyToolButton, &CPanelCommands::on_newFamilyToolButton_clicked},
      {ui->delFamilyToolButton, &CPanelCommands::on_delFamilyToolButton_clicked},
      {ui->newFilterToolButton, &CPanelCommands::on_newFilterToolButton_clicked},
      {ui->delFilterToolButton, &CPanelCommands::on_delFilterToolButton_clicked},
      {ui->editFilterToolButton, &CPanelCommands::on_editFilterToolButton_clicked},
      {ui->newLayerToolButton, &CPanelCommands::on_newLayerToolButton_clicked},
      {ui->delLayerToolButton, &CPanelCommands::on_delLayerToolButton_clicked},
      {ui->upLayerToolButton, &CPanelCommands::on_upLayerToolButton_clicked},
      {ui->downLayerToolButton, &CPanelCommands::on_downLayerToolButton_clicked},
      {ui->editLayerToolButton, &CPanelCommands::on_editLayerToolButton_clicked},
      {ui->newModelToolButton, &CPanelCommands::on_newModelToolButton_clicked},
      {ui->delModelToolButton, &CPanelCommands::on_delModelToolButton_clicked},
      {ui->editModelToolButton, &CPanelCommands::on_editModelToolButton_clicked},
      {ui->newCstPrecToolButton, &CPanelCommands::on_newCstPrecToolButton_clicked},
      {ui->delCstPrecToolButton, &CPanelCommands::on_delCstPrecToolButton_clicked},
      {ui->editCstPrecToolButton, &CPanelCommands::on_editCstPrecToolButton_clicked},
      {ui->newNrgToolButton, &CPanelCommands::on_newNrgToolButton_clicked},
      {ui->delNrgToolButton, &CPanelCommands::on_delNrgToolButton_clicked},
      {ui->editNrgToolButton, &CPanelCommands::on_editNrgToolButton_clicked},
      {ui->newAlgoToolButton, &CPanelCommands::on_newAlgoToolButton_clicked},
      {ui->delAlgoToolButton, &CPanelCommands::on_delAlgoToolButton_clicked},
      {ui->upAlgoToolButton, &CPanelCommands::on_upAlgoToolButton_clicked},
      {ui->downAlgoToolButton, &CPanelCommands::on_downAlgoToolButton_clicked},
      {ui->editAlgoToolButton, &CPanelCommands::on_editAlgoToolButton_clicked},
      {ui->editQZMToolButton, &CPanelCommands::on_editQZMToolButton_clicked}};
  for (const auto& [button, slot] : panelButtons) connect(button, &QToolButton::clicked, commands, slot);
}

// Pictures follow the object names, so renaming a button in the form can change its icon.
// `upLayerToolButton` gets the up arrow and `newNrgToolButton` the folder. Matching is
// case-sensitive: `sortUpToolButton` fits no pattern and keeps the icon the form gave it.
void CMainWindow::setStandardIcons() {
  QStyle* look = style();
  const QRegularExpression up(QStringLiteral("up.*")), down(QStringLiteral("^down.*")),
      add(QStringLiteral("^new.*")), remove(QStringLiteral("^del.*"));
  for (QToolButton* button : findChildren<QToolButton*>()) {
    const QString name = button->objectName();
    if (up.match(name).hasMatch())
      button->setIcon(look->standardIcon(QStyle::SP_ArrowUp));
    else if (down.match(name).hasMatch())
      button->setIcon(look->standardIcon(QStyle::SP_ArrowDown));
    else if (add.match(name).hasMatch())
      button->setIcon(look->standardIcon(QStyle::SP_FileDialogNewFolder));
    else if (remove.match(name).hasMatch())
      button->setIcon(look->standardIcon(QStyle::SP_DialogDiscardButton));
  }
  // Setting an item's icon emits `itemChanged`. In the constructor this runs before
  // `connectPanels`, so the icons are not taken for renamed items.
  for (int i = 0; i < ui->modelTreeWidget->topLevelItemCount(); ++i)
    ui->modelTreeWidget->topLevelItem(i)->setIcon(0, look->standardIcon(QStyle::SP_DirIcon));
  ui->actionOpen->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
  ui->actionSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
  ui->actionNew->setIcon(look->standardIcon(QStyle::SP_FileDialogNewFolder));
}

// Applies the stored settings to the widgets and writes the values really in effect back to the
// configuration, so that a later save does not keep an unusable one.
void CMainWindow::restoreLayout() {
  CConfiguration& config = configuration();
  // Only shapes 0 to 3 are accepted. A stored 7 selects no entry: the index becomes -1, the tree
  // gets mode -1, and -1 replaces the 7 in the configuration.
  ui->shapeComboBox->setCurrentIndex(config.treeShape >= 0 && config.treeShape <= 3 ? config.treeShape : -1);
  ui->classesTreeView->setMode(ui->shapeComboBox->currentIndex());
  ui->classesTreeView->refresh();
  config.treeShape = ui->shapeComboBox->currentIndex();
  ui->allXmlCheckBox->setChecked(config.allXml);
  ui->paletteListWidget->setMode(ui->allXmlCheckBox->isChecked() ? 4 : 5);
  ui->paletteListWidget->refresh();
  config.allXml = ui->allXmlCheckBox->isChecked();
  // Panels of one side share its room two by two, as tabs, so that the window fits a small
  // screen; a stored arrangement replaces this one.
  for (const auto& [shown, behind] : {std::pair{ui->classDockWidget, ui->paletteDockWidget},
                                      {ui->algoDockWidget, ui->modelDockWidget},
                                      {ui->visualizationDockWidget, ui->nrgDockWidget}}) {
    // `tabifyDockWidget` puts the second panel over the first, so the first must be raised to be
    // the visible tab.
    tabifyDockWidget(shown, behind);
    shown->raise();
  }
  // The geometry is stored as hexadecimal text. An empty value, or bytes that `restoreGeometry`
  // refuses, leads to the size computed from the screen.
  if (config.geometry.isEmpty() || !restoreGeometry(QByteArray::fromHex(config.geometry.toLatin1())))
    fitToScreen();
  // Comes after the tabs above, which stay as the arrangement if the stored state is refused. The
  // 0 is a version number that must equal the one given when the state was saved. Qt finds the
  // docks by object name, so renaming one loses its stored place.
  if (!config.windowState.isEmpty()) restoreState(QByteArray::fromHex(config.windowState.toLatin1()), 0);
  // The configuration keeps the options without their lowest bit, `AnimatedDocks`, which is always
  // set here. A stored 2 shifted by one gives 4, `AllowTabbedDocks`; a stored 3 gives 6, which
  // adds `AllowNestedDocks`.
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::DockOptions(config.dockOptions << 1));
  ui->mdiArea->setViewMode(config.tabbedDocuments ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  ui->mdiArea->setTabsClosable(config.tabbedDocuments);
}

// On a free area of 1366 by 728 the room inside the frame is 1350 by 680. A form of 1400 by 900
// shrinks to that, while one of 1000 by 600 keeps its size and moves to 175, 40 from the area's
// corner.
void CMainWindow::fitToScreen() {
  // Room for the frame and title bar the system draws around the window.
  static constexpr QSize kFrame(16, 48);
  const QScreen* shown = screen();
  // With no screen to measure, the window keeps the form's size and position.
  if (!shown) return;
  const QRect area = shown->availableGeometry();
  // The minimum is applied last and so wins over the screen: on a very small one the window may
  // exceed the free area. The `max` calls below then keep its top left corner inside.
  resize(size().boundedTo(area.size() - kFrame).expandedTo(minimumSizeHint()));
  move(area.left() + std::max(0, (area.width() - width() - kFrame.width()) / 2),
       area.top() + std::max(0, (area.height() - height() - kFrame.height()) / 2));
}

// May be called again to take new translations, and does nothing until both editors exist.
void CMainWindow::nameKBEditors() {
  // The names are the entries of the Windows menu, in the interface's language.
  if (!vlEditor || !bdcEditor) return;
  const std::pair<QWidget*, QString> names[] = {{vlEditor, tr("BdC Varlan")}, {bdcEditor, tr("BdC XML")}};
  for (const auto& [editor, name] : names) {
    editor->setObjectName(name);
    // An editor that no sub-window holds has no menu entry to rename; it gives its name later,
    // when `attachWidget` reads it.
    if (auto* shown = qobject_cast<CMdiSubWindow*>(subWindowOf(editor))) shown->windowAction->setText(name);
  }
}

// Takes the user's edits to the panels controller. Some of these signals also fire when code
// changes a widget, others only for the user; keep that difference in mind when replacing one.
void CMainWindow::connectPanels() {
  CPanelsController* panels = panelsController;
  // Panels: renaming, showing in the XML text, every edit marking the description changed.
  for (QTreeWidget* tree : {ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->algoTreeWidget})
    connect(tree, &QTreeWidget::itemChanged, panels, qOverload<QTreeWidgetItem*, int>(&CPanelsController::itemRenamed));
  for (QListWidget* list : {ui->nrgListWidget, ui->visuListWidget, ui->familyListWidget, ui->filterListWidget,
                            ui->layerListWidget})
    connect(list, &QListWidget::itemChanged, panels, qOverload<QListWidgetItem*>(&CPanelsController::itemRenamed));
  // The lambda takes the item alone, leaving out the column that the signal also carries.
  for (QTreeWidget* tree : {ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->algoTreeWidget})
    connect(tree, &QTreeWidget::itemDoubleClicked, panels,
            [panels](QTreeWidgetItem* item) { panels->itemDoubleClicked(item); });
  for (QListWidget* list : {ui->filterListWidget, ui->layerListWidget, ui->visuListWidget, ui->familyListWidget,
                            ui->nrgListWidget})
    connect(list, &QListWidget::itemDoubleClicked, panels,
            qOverload<QListWidgetItem*>(&CPanelsController::itemDoubleClicked));
  for (QLineEdit* edit : {ui->nameLineEdit, ui->authorLineEdit, ui->caractHypotLineEdit, ui->caractMissionLineEdit,
                          ui->caractReportLineEdit})
    connect(edit, &QLineEdit::textEdited, panels, &CPanelsController::xmlKbModified);
  // `QPlainTextEdit` has no `textEdited` signal as the line edits have. `textChanged` also fires
  // when code fills the field, so such code reaches `xmlKbModified` too unless it blocks the
  // signals.
  connect(ui->descPlainTextEdit, &QPlainTextEdit::textChanged, panels, &CPanelsController::xmlKbModified);
  for (QRadioButton* button : {ui->frVlRadioButton, ui->frXmlRadioButton, ui->enVlRadioButton, ui->enXmlRadioButton})
    connect(button, &QRadioButton::clicked, panels, &CPanelsController::xmlKbModified);
  // The inheritance choice goes to a slot of its own instead of `xmlKbModified`. `clicked` is sent
  // even when the button was already chosen.
  for (QRadioButton* button : {ui->explicitInheritRadioButton, ui->autoInheritRadioButton})
    connect(button, &QRadioButton::clicked, panels, &CPanelsController::autoInheritModified);
  for (QComboBox* box : {ui->RMComboBox, ui->EIComboBox, ui->vlEncComboBox, ui->XmlEncComboBox})
    connect(box, &QComboBox::activated, panels, &CPanelsController::xmlKbModified);
}

// Adds actions to the panels, in the order in which a widget with the `Qt::ActionsContextMenu`
// policy lists them. The entries call the same slots as the tool buttons, so a change to a command
// shows in both places.
void CMainWindow::addContextMenus() {
  QStyle* look = style();
  const QIcon upIcon = look->standardIcon(QStyle::SP_ArrowUp), downIcon = look->standardIcon(QStyle::SP_ArrowDown),
              discardIcon = look->standardIcon(QStyle::SP_DialogDiscardButton);
  // `text` must be a string that lasts as long as the window, because `registerAction` records the
  // source text for the language switch. `icon` is only read while the action is made and may
  // point to a local; null means no picture.
  struct SEntry {
    const char* text;
    const QIcon* icon;
    std::function<void()> command;
  };
  const auto addEntries = [&](QWidget* widget, std::initializer_list<SEntry> entries) {
    for (const SEntry& entry : entries) {
      // The panel owns the action, which goes with it. The text is translated for now, and the
      // untranslated source is registered beside it so that it can be translated again.
      auto* action = new QAction(tr(entry.text), widget);
      if (entry.icon) action->setIcon(*entry.icon);
      widget->addAction(registerAction(action, entry.text));
      connect(action, &QAction::triggered, this, entry.command);
    }
  };
  // `QT_TR_NOOP` leaves the string as it is but marks it for the translation tools, which could
  // not find it in the call `tr(entry.text)`.
  static const char* const kEdit = QT_TR_NOOP("Editer");
  static const char* const kUp = QT_TR_NOOP("Haut");
  static const char* const kDown = QT_TR_NOOP("Bas");
  static const char* const kSelectVl = QT_TR_NOOP("Sélectionner vl");
  static const char* const kSelectXml = QT_TR_NOOP("Sélectionner xml");
  static const char* const kDelete = QT_TR_NOOP("Supprimer");
  CClassPanels* classes = classPanelsController;
  CPanelCommands* commands = panelCommandsController;
  // These helpers return commands that run long after this function has ended, so they capture the
  // pointers by value; a reference to a local would dangle.
  const auto selectXml = [this](QWidget* panel) { return [this, panel] { panelsController->selectXML(panel); }; };
  const auto classCommand = [classes](void (CClassPanels::*slot)()) { return [classes, slot] { (classes->*slot)(); }; };
  const auto panelCommand = [commands](void (CPanelCommands::*slot)()) {
    return [commands, slot] { (commands->*slot)(); };
  };
  // The slots of the two double clicks serve here as the selection commands, and both class panels
  // offer both of them.
  addEntries(ui->classesTreeView, {{kEdit, nullptr, classCommand(&CClassPanels::on_editClassToolButton_clicked)},
                                   {kSelectVl, nullptr, classCommand(&CClassPanels::on_classesTreeView_doubleClicked)},
                                   {kSelectXml, nullptr, classCommand(&CClassPanels::on_paletteListWidget_itemDoubleClicked)}});
  addEntries(ui->paletteListWidget, {{kEdit, nullptr, classCommand(&CClassPanels::on_editPalClassToolButton_clicked)},
                                     {kUp, &upIcon, classCommand(&CClassPanels::on_upClassToolButton_clicked)},
                                     {kDown, &downIcon, classCommand(&CClassPanels::on_downClassToolButton_clicked)},
                                     {kSelectVl, nullptr, classCommand(&CClassPanels::on_classesTreeView_doubleClicked)},
                                     {kSelectXml, nullptr, classCommand(&CClassPanels::on_paletteListWidget_itemDoubleClicked)}});
  addEntries(ui->algoTreeWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editAlgoToolButton_clicked)},
                                  {kUp, &upIcon, panelCommand(&CPanelCommands::on_upAlgoToolButton_clicked)},
                                  {kDown, &downIcon, panelCommand(&CPanelCommands::on_downAlgoToolButton_clicked)},
                                  {kSelectXml, nullptr, selectXml(ui->algoTreeWidget)},
                                  {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delAlgoToolButton_clicked)}});
  addEntries(ui->modelTreeWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editModelToolButton_clicked)},
                                   {kSelectXml, nullptr, selectXml(ui->modelTreeWidget)},
                                   {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delModelToolButton_clicked)}});
  addEntries(ui->cstPrecTreeWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editCstPrecToolButton_clicked)},
                                     {kSelectXml, nullptr, selectXml(ui->cstPrecTreeWidget)},
                                     {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delCstPrecToolButton_clicked)}});
  addEntries(ui->nrgListWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editNrgToolButton_clicked)},
                                 {kSelectXml, nullptr, selectXml(ui->nrgListWidget)},
                                 {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delNrgToolButton_clicked)}});
  addEntries(ui->filterListWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editFilterToolButton_clicked)},
                                    {kSelectXml, nullptr, selectXml(ui->filterListWidget)},
                                    {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delFilterToolButton_clicked)}});
  addEntries(ui->layerListWidget, {{kEdit, nullptr, panelCommand(&CPanelCommands::on_editLayerToolButton_clicked)},
                                   {kSelectXml, nullptr, selectXml(ui->layerListWidget)},
                                   {kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delLayerToolButton_clicked)}});
  // Families and visualisations have no editing slot among the panel commands, so their menus
  // offer removal only.
  addEntries(ui->familyListWidget, {{kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delFamilyToolButton_clicked)}});
  addEntries(ui->visuListWidget, {{kDelete, &discardIcon, panelCommand(&CPanelCommands::on_delVisuToolButton_clicked)}});
}
