// mainwindow.cpp: construction and destruction of the main window, its short commands and
// the identities of the elements its panels show.
#include "varlanide/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/configuration.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/eltdialogs/eltdispatcher.h"
#include "utils/prompts.h"

namespace {

QString& programDirectoryText() {
  static QString directory;
  return directory;
}

}  // namespace

QString programDirectory() { return programDirectoryText(); }
void setProgramDirectory(const QString& directory) { programDirectoryText() = directory; }

CMainWindow::CMainWindow() : QMainWindow(nullptr), ui(new Ui::MainWindow), kb(new CVrlKB) {
  Q_INIT_RESOURCE(images);
  setAcceptDrops(true);
  routeCriticalMessages();
  setInterfaceLanguage(QString(), this);
  ui->setupUi(this);

  // Standard pictures of the tool buttons by their names, and of some actions.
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
  for (int i = 0; i < ui->modelTreeWidget->topLevelItemCount(); ++i)
    ui->modelTreeWidget->topLevelItem(i)->setIcon(0, look->standardIcon(QStyle::SP_DirIcon));
  ui->actionOpen->setIcon(look->standardIcon(QStyle::SP_DialogOpenButton));
  ui->actionSave->setIcon(look->standardIcon(QStyle::SP_DialogSaveButton));
  ui->actionNew->setIcon(look->standardIcon(QStyle::SP_FileDialogNewFolder));

  setWindowTitle(applicationName());

  kbTextEditor = new CVarlanEditor(ui->mdiArea);
  kbTextEditor->setKeywordLanguage(false);
  kbTextEditor->setObjectName(tr("BdC Varlan"));
  kbTextEditor->hide();
  kbTextEditor->setLineNumbersVisible(true);
  kbTextEditor->elementMenu = true;
  applyEditorSettings(kbTextEditor, {}, -1);
  connect(kbTextEditor, qOverload<const QString&, int>(&CVarlanEditor::modify), this, &CMainWindow::modifyVrlElt);
  connect(kbTextEditor, &CVarlanEditor::create, this, &CMainWindow::createVrlElt);
  connect(kbTextEditor, &CVarlanEditor::focusOut, this, &CMainWindow::varlanEditorFocusOut);
  connect(kbTextEditor->document(), &QTextDocument::contentsChanged, this, &CMainWindow::vlKbModified);

  xmlEditor = new CPlainTextEdit(ui->mdiArea);
  xmlEditor->setObjectName(tr("BdC XML"));
  xmlEditor->hide();
  xmlEditor->setReadOnly(true);
  xmlEditor->setLineNumbersVisible(true);
  applyXmlEditorSettings();
  xmlEditor->addAction(ui->actionEditXML);
  setupXmlHighlighter(false);

  ui->outputPlainTextEdit->viewport()->installEventFilter(this);

  ui->paletteListWidget->setKB(kb);
  ui->paletteListWidget->setMode(4);
  ui->paletteListWidget->refresh();
  ui->classesTreeView->setKB(kb);
  ui->classesTreeView->setMode(0);
  ui->classesTreeView->refresh();

  // State kept by the configuration.
  CConfiguration& config = configuration();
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
    tabifyDockWidget(shown, behind);
    shown->raise();
  }
  if (!config.geometry.isEmpty()) restoreGeometry(QByteArray::fromHex(config.geometry.toLatin1()));
  if (!config.windowState.isEmpty()) restoreState(QByteArray::fromHex(config.windowState.toLatin1()), 0);
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::DockOptions(config.dockOptions << 1));
  ui->mdiArea->setViewMode(config.tabbedDocuments ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  ui->mdiArea->setTabsClosable(config.tabbedDocuments);

  // Panels: renaming, showing in the XML text, every edit marking the description changed.
  for (QTreeWidget* tree : {ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->algoTreeWidget})
    connect(tree, &QTreeWidget::itemChanged, this, qOverload<QTreeWidgetItem*, int>(&CMainWindow::itemRenamed));
  for (QListWidget* list : {ui->nrgListWidget, ui->visuListWidget, ui->familyListWidget, ui->filterListWidget,
                            ui->layerListWidget})
    connect(list, &QListWidget::itemChanged, this, qOverload<QListWidgetItem*>(&CMainWindow::itemRenamed));
  for (QTreeWidget* tree : {ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->algoTreeWidget})
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { itemDoubleClicked(item); });
  for (QListWidget* list : {ui->filterListWidget, ui->layerListWidget, ui->visuListWidget, ui->familyListWidget,
                            ui->nrgListWidget})
    connect(list, &QListWidget::itemDoubleClicked, this, qOverload<QListWidgetItem*>(&CMainWindow::itemDoubleClicked));
  for (QLineEdit* edit : {ui->nameLineEdit, ui->authorLineEdit, ui->caractHypotLineEdit, ui->caractMissionLineEdit,
                          ui->caractReportLineEdit})
    connect(edit, &QLineEdit::textEdited, this, &CMainWindow::xmlKbModified);
  connect(ui->descPlainTextEdit, &QPlainTextEdit::textChanged, this, &CMainWindow::xmlKbModified);
  for (QRadioButton* button : {ui->frVlRadioButton, ui->frXmlRadioButton, ui->enVlRadioButton, ui->enXmlRadioButton})
    connect(button, &QRadioButton::clicked, this, &CMainWindow::xmlKbModified);
  for (QRadioButton* button : {ui->explicitInheritRadioButton, ui->autoInheritRadioButton})
    connect(button, &QRadioButton::clicked, this, &CMainWindow::autoInheritModified);
  for (QComboBox* box : {ui->RMComboBox, ui->EIComboBox, ui->vlEncComboBox, ui->XmlEncComboBox})
    connect(box, &QComboBox::activated, this, &CMainWindow::xmlKbModified);
  connect(ui->actionVerifyP, &QAction::triggered, this, &CMainWindow::on_actionVerify_triggered);
  ui->actionVerifyP->setVisible(false);

  // Context menus of the panels.
  const QIcon upIcon = look->standardIcon(QStyle::SP_ArrowUp), downIcon = look->standardIcon(QStyle::SP_ArrowDown),
              discardIcon = look->standardIcon(QStyle::SP_DialogDiscardButton);
  struct SEntry {
    const char* text;
    const QIcon* icon;
    void (CMainWindow::*slot)();
  };
  const auto addEntries = [&](QWidget* widget, std::initializer_list<SEntry> entries) {
    for (const SEntry& entry : entries) {
      auto* action = new QAction(tr(entry.text), widget);
      if (entry.icon) action->setIcon(*entry.icon);
      widget->addAction(registerAction(action, entry.text));
      connect(action, &QAction::triggered, this, entry.slot);
    }
  };
  static const char* const kEdit = QT_TR_NOOP("Editer");
  static const char* const kUp = QT_TR_NOOP("Haut");
  static const char* const kDown = QT_TR_NOOP("Bas");
  static const char* const kSelectVl = QT_TR_NOOP("Sélectionner vl");
  static const char* const kSelectXml = QT_TR_NOOP("Sélectionner xml");
  static const char* const kDelete = QT_TR_NOOP("Supprimer");
  addEntries(ui->classesTreeView, {{kEdit, nullptr, &CMainWindow::on_editClassToolButton_clicked},
                                   {kSelectVl, nullptr, &CMainWindow::on_classesTreeView_doubleClicked},
                                   {kSelectXml, nullptr, &CMainWindow::on_paletteListWidget_itemDoubleClicked}});
  addEntries(ui->paletteListWidget, {{kEdit, nullptr, &CMainWindow::on_editPalClassToolButton_clicked},
                                     {kUp, &upIcon, &CMainWindow::on_upClassToolButton_clicked},
                                     {kDown, &downIcon, &CMainWindow::on_downClassToolButton_clicked},
                                     {kSelectVl, nullptr, &CMainWindow::on_classesTreeView_doubleClicked},
                                     {kSelectXml, nullptr, &CMainWindow::on_paletteListWidget_itemDoubleClicked}});
  addEntries(ui->algoTreeWidget, {{kEdit, nullptr, &CMainWindow::on_editAlgoToolButton_clicked},
                                  {kUp, &upIcon, &CMainWindow::on_upAlgoToolButton_clicked},
                                  {kDown, &downIcon, &CMainWindow::on_downAlgoToolButton_clicked},
                                  {kSelectXml, nullptr, &CMainWindow::selectXML},
                                  {kDelete, &discardIcon, &CMainWindow::on_delAlgoToolButton_clicked}});
  addEntries(ui->modelTreeWidget, {{kEdit, nullptr, &CMainWindow::on_editModelToolButton_clicked},
                                   {kSelectXml, nullptr, &CMainWindow::selectXML},
                                   {kDelete, &discardIcon, &CMainWindow::on_delModelToolButton_clicked}});
  addEntries(ui->cstPrecTreeWidget, {{kEdit, nullptr, &CMainWindow::on_editCstPrecToolButton_clicked},
                                     {kSelectXml, nullptr, &CMainWindow::selectXML},
                                     {kDelete, &discardIcon, &CMainWindow::on_delCstPrecToolButton_clicked}});
  addEntries(ui->nrgListWidget, {{kEdit, nullptr, &CMainWindow::on_editNrgToolButton_clicked},
                                 {kSelectXml, nullptr, &CMainWindow::selectXML},
                                 {kDelete, &discardIcon, &CMainWindow::on_delNrgToolButton_clicked}});
  addEntries(ui->filterListWidget, {{kEdit, nullptr, &CMainWindow::on_editFilterToolButton_clicked},
                                    {kSelectXml, nullptr, &CMainWindow::selectXML},
                                    {kDelete, &discardIcon, &CMainWindow::on_delFilterToolButton_clicked}});
  addEntries(ui->layerListWidget, {{kEdit, nullptr, &CMainWindow::on_editLayerToolButton_clicked},
                                   {kSelectXml, nullptr, &CMainWindow::selectXML},
                                   {kDelete, &discardIcon, &CMainWindow::on_delLayerToolButton_clicked}});
  addEntries(ui->familyListWidget, {{kDelete, &discardIcon, &CMainWindow::on_delFamilyToolButton_clicked}});
  addEntries(ui->visuListWidget, {{kDelete, &discardIcon, &CMainWindow::on_delVisuToolButton_clicked}});

  // The icons a graphic variant may start from.
  setIconsMenu(buildIconsMenu(moduleDirectory() + QStringLiteral("icons"), this));

  synchronize(false);
  on_mdiArea_subWindowActivated(nullptr);
}

CMainWindow::~CMainWindow() {
  ui->mdiArea->blockSignals(true);
  // The fact-base and result editors go with their sub-windows; the knowledge base's two
  // editors are handed back by theirs and destroyed here, before the form.
  for (QMdiSubWindow* window : ui->mdiArea->subWindowList()) delete window;
  while (!factBaseEditors.empty()) delete factBaseEditors.back();  // each leaves the list as it goes
  delete kbTextEditor;
  delete xmlEditor;
  forgetAllElements();
  if (!externalRunFolder.isEmpty()) QDir(externalRunFolder).removeRecursively();
  delete ui;
  delete kb;
}

void CMainWindow::createVrlElt(int kind) { modifyVrlElt(QString(), kind); }

void CMainWindow::on_actionSynchronize_triggered() {
  if (kbTextEditor->isEnabled())
    synchronize(true);
  else if (applyXmlEdits())
    synchronize(false);
}

void CMainWindow::on_upClassToolButton_clicked() {
  if (!moveSelectedItemsUp(ui->paletteListWidget)) return;
  xmlModified = true;
  showModified();
}

void CMainWindow::on_downClassToolButton_clicked() {
  if (!moveSelectedItemsDown(ui->paletteListWidget)) return;
  xmlModified = true;
  showModified();
}

void CMainWindow::on_menuRecents_triggered(QAction* action) {
  if (action) openKB(action->text());
}

void CMainWindow::on_menuRecentsFB_triggered(QAction* action) {
  // The sub-menu entry itself carries no path.
  if (action && !action->menu()) openFB(action->text());
}

CPlainTextEdit* CMainWindow::currentKBEditor() const {
  QMdiSubWindow* current = ui->mdiArea->currentSubWindow();
  return current && current->widget() == kbTextEditor ? static_cast<CPlainTextEdit*>(kbTextEditor) : xmlEditor;
}

void CMainWindow::on_actionCopy_triggered() { currentKBEditor()->copy(); }

void CMainWindow::on_actionFind_triggered() { currentKBEditor()->showFindDialog(); }

void CMainWindow::on_sortUpToolButton_clicked() { ui->classesTreeView->sortItems(0, Qt::AscendingOrder); }

void CMainWindow::on_sortDownToolButton_clicked() { ui->classesTreeView->sortItems(0, Qt::DescendingOrder); }

void CMainWindow::on_redToolButton_clicked() { ui->classesTreeView->collapseAll(); }

void CMainWindow::on_expToolButton_clicked() { ui->classesTreeView->expandAll(); }

void CMainWindow::varlanEditorFocusOut() { synchronize(true); }

void CMainWindow::xmlKbModified() {
  xmlModified = true;
  showModified();
}

void CMainWindow::vlKbModified() {
  textModified = true;
  showModified();
}

void CMainWindow::autoInheritModified() {
  kb->autoH = ui->autoInheritRadioButton->isChecked();
  xmlModified = true;
  showModified();
}

// Identities of the panels' elements: an item carries a number, never an address, so an
// element destroyed or moved behind a panel's back is never reached through a stale item.

qulonglong CMainWindow::identityOf(CFileElt* element) {
  if (!element) return 0;
  const qulonglong id = nextElementId++;
  elements[id] = element;
  return id;
}

void CMainWindow::attachElement(QTreeWidgetItem* item, CFileElt* element) {
  if (item) item->setData(0, Qt::UserRole, identityOf(element));
}

void CMainWindow::attachElement(QListWidgetItem* item, CFileElt* element) {
  if (item) item->setData(Qt::UserRole, identityOf(element));
}

CFileElt* CMainWindow::elementOf(const QTreeWidgetItem* item) const {
  return item ? resolveElement(item->data(0, Qt::UserRole).toULongLong()) : nullptr;
}

CFileElt* CMainWindow::elementOf(const QListWidgetItem* item) const {
  return item ? resolveElement(item->data(Qt::UserRole).toULongLong()) : nullptr;
}

void CMainWindow::forgetElement(const CFileElt* element) {
  for (auto it = elements.begin(); it != elements.end();)
    it = it->second == element ? elements.erase(it) : std::next(it);
}

void CMainWindow::forgetAllElements() { elements.clear(); }

namespace {

template <class Element>
bool holds(const std::vector<std::unique_ptr<Element>>& list, const CFileElt* element) {
  for (const auto& held : list)
    if (held.get() == element) return true;
  return false;
}

}  // namespace

CFileElt* CMainWindow::resolveElement(qulonglong id) const {
  auto found = elements.find(id);
  if (id == 0 || found == elements.end()) return nullptr;
  const CFileElt* element = found->second;
  bool held = holds(kb->filters, element) || holds(kb->layers, element) || holds(kb->precompConstants, element) ||
              holds(kb->algorithms, element) || holds(kb->namingRuleGroups, element);
  for (const auto& [kind, models] : kb->procModels) held = held || holds(models, element);
  return held ? found->second : nullptr;
}
