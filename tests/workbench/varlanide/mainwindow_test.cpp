// Tests of the main window as built: the objects of its form, menus, toolbar, shortcuts,
// panels and context menus, its state after construction, and the layout it restores.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "workbenchtest.h"

namespace {

/// The size of a window that starts without a stored one: the form's (1252x802) within the
/// screen's free area less room for a frame, at least its least size.
QSize firstSize(const CMainWindow& window) {
  // Leaves 16 pixels of width and 48 of height for the frame, since the size of a window counts
  // its contents only. A free area of 1280x800 gives a room of 1264x752.
  const QSize room = window.screen()->availableGeometry().size() - QSize(16, 48);
  // The order of the two steps decides who wins: the room cuts the form's size first, then the
  // least size is applied, even where it exceeds the room. With a room of 1264x752 and a smaller
  // least size, the result is 1252x752.
  return QSize(1252, 802).boundedTo(room).expandedTo(window.minimumSizeHint());
}

/// The entries of a menu: action names, "-" for a separator, "menu:" and its name for a sub-menu.
QString menuEntries(const QMenu* menu) {
  // An empty menu gives an empty string, which is what the rows for the recent files and the
  // external codes expect.
  QStringList entries;
  for (const QAction* action : menu->actions()) {
    // The entry of a sub-menu is an action that belongs to the menu, so the name worth comparing
    // is that of the menu and not that of the action. Separators are told apart first, as they
    // have no name to compare.
    if (action->isSeparator())
      entries << QStringLiteral("-");
    else if (action->menu())
      entries << QStringLiteral("menu:") + action->menu()->objectName();
    else
      entries << action->objectName();
  }
  return entries.join(u'|');
}

// Icons have no equality of their own, so both are drawn at the same 16x16 size and compared pixel
// by pixel as images.
QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

}  // namespace

// Each test function builds its own window, so nothing done to one window reaches the next test.
// What the tests do share is the configuration, which the window reads while it is built; init()
// therefore sets it back before every function and every data row.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before all the rest. The folder lives as long as the test object, so the
  // configuration file that restoredLayout() looks for is written inside it and goes away with it.
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  // Qt Test calls this before every row of a data-driven function too. The values must be in place
  // before the test builds its window: changing them later would not show what construction does
  // with them.
  void init() {
    wbtest::user().reset();
    wbtest::resetLanguages();
    CConfiguration& config = configuration();
    config.treeShape = 0;
    config.allXml = false;
    config.tabbedDocuments = false;
    // Without a stored layout a new window takes the form's size and places its panels as built,
    // which toolbarAndDocks() relies on. Closing a window stores a layout, so a test that runs
    // after such a close would otherwise start from it.
    config.geometry.clear();
    config.windowState.clear();
  }

  // A function ending in _data fills the table of its partner: Qt Test calls it first, then the
  // partner once for each row. The two names must stay paired.
  void objectNames_data();
  void objectNames();
  void menuOrder_data();
  void menuOrder();
  void actionTexts_data();
  void actionTexts();
  void toolbarAndDocks();
  void panels();
  void toolButtonIcons_data();
  void toolButtonIcons();
  void contextMenus_data();
  void contextMenus();
  void stateAfterConstruction();
  void configuredStart_data();
  void configuredStart();
  void restoredLayout();
  void interfaceLanguage();

 private:
  QTemporaryDir dir_;
};

// The names of the two editors at the end of the table are French and depend on the interface
// language: interfaceLanguage() finds "KB Varlan" for the first of them in English. The rows hold
// only while init() puts the languages back.
void MainWindowTest::objectNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("className");
  // The class given is the least the object must be: the check accepts a class derived from it as
  // well.
  const std::pair<const char*, const char*> objects[] = {
      {"mdiArea", "QMdiArea"}, {"menubar", "QMenuBar"}, {"toolBar", "QToolBar"},
      {"menuFichier", "QMenu"}, {"menuRecents", "QMenu"}, {"menuRecentsFB", "QMenu"}, {"menuEdit", "QMenu"},
      {"menuKB", "QMenu"}, {"menuFB", "QMenu"}, {"menuExtCodes", "QMenu"}, {"menuWindows", "QMenu"},
      {"menuAide", "QMenu"},
      {"classDockWidget", "QDockWidget"}, {"sortieDockWidget", "QDockWidget"}, {"algoDockWidget", "QDockWidget"},
      {"infoDockWidget", "QDockWidget"}, {"modelDockWidget", "QDockWidget"}, {"paletteDockWidget", "QDockWidget"},
      {"cstPrecDockWidget", "QDockWidget"}, {"filtreDockWidget", "QDockWidget"},
      {"visualizationDockWidget", "QDockWidget"}, {"nrgDockWidget", "QDockWidget"}, {"dockWidget", "QDockWidget"},
      {"classesTreeView", "CClassTreeWidget"}, {"editClassToolButton", "QToolButton"},
      {"expToolButton", "QToolButton"}, {"redToolButton", "QToolButton"}, {"sortUpToolButton", "QToolButton"},
      {"sortDownToolButton", "QToolButton"}, {"shapeComboBox", "QComboBox"},
      {"outputPlainTextEdit", "QPlainTextEdit"},
      {"algoTreeWidget", "QTreeWidget"}, {"newAlgoToolButton", "QToolButton"}, {"delAlgoToolButton", "QToolButton"},
      {"upAlgoToolButton", "QToolButton"}, {"downAlgoToolButton", "QToolButton"}, {"editAlgoToolButton", "QToolButton"},
      {"label", "QLabel"}, {"nameLineEdit", "QLineEdit"}, {"label_2", "QLabel"}, {"authorLineEdit", "QLineEdit"},
      {"label_3", "QLabel"}, {"descPlainTextEdit", "QPlainTextEdit"}, {"label_11", "QLabel"},
      {"inheritWidget", "QWidget"}, {"explicitInheritRadioButton", "QRadioButton"},
      {"autoInheritRadioButton", "QRadioButton"}, {"label_6", "QLabel"}, {"vlLangWidget", "QWidget"},
      {"frVlRadioButton", "QRadioButton"}, {"enVlRadioButton", "QRadioButton"}, {"label_9", "QLabel"},
      {"vlEncComboBox", "QComboBox"}, {"label_7", "QLabel"}, {"xmlLangWidget", "QWidget"},
      {"frXmlRadioButton", "QRadioButton"}, {"enXmlRadioButton", "QRadioButton"}, {"label_10", "QLabel"},
      {"XmlEncComboBox", "QComboBox"}, {"FBEncLabel", "QLabel"}, {"FBEncLabel2", "QLabel"},
      {"FBEncComboBox", "QComboBox"}, {"label_4", "QLabel"}, {"RMComboBox", "QComboBox"}, {"label_5", "QLabel"},
      {"EIComboBox", "QComboBox"}, {"label_8", "QLabel"}, {"QZMIconLabel", "QLabel"},
      {"editQZMToolButton", "QToolButton"},
      {"modelTreeWidget", "QTreeWidget"}, {"newModelToolButton", "QToolButton"}, {"delModelToolButton", "QToolButton"},
      {"editModelToolButton", "QToolButton"},
      {"splitter", "QSplitter"}, {"layoutWidget", "QWidget"}, {"paletteListWidget", "CClassTreeWidget"},
      {"editPalClassToolButton", "QToolButton"}, {"upClassToolButton", "QToolButton"},
      {"downClassToolButton", "QToolButton"}, {"allXmlCheckBox", "QCheckBox"}, {"groupBox_2", "QGroupBox"},
      {"familyListWidget", "QListWidget"}, {"newFamilyToolButton", "QToolButton"},
      {"delFamilyToolButton", "QToolButton"},
      {"cstPrecTreeWidget", "QTreeWidget"}, {"newCstPrecToolButton", "QToolButton"},
      {"delCstPrecToolButton", "QToolButton"}, {"editCstPrecToolButton", "QToolButton"},
      {"filterListWidget", "QListWidget"}, {"newFilterToolButton", "QToolButton"},
      {"delFilterToolButton", "QToolButton"}, {"editFilterToolButton", "QToolButton"}, {"label_12", "QLabel"},
      {"caractHypotLineEdit", "QLineEdit"}, {"label_13", "QLabel"}, {"caractMissionLineEdit", "QLineEdit"},
      {"label_14", "QLabel"}, {"caractReportLineEdit", "QLineEdit"},
      {"visuListWidget", "QListWidget"}, {"newVisuToolButton", "QToolButton"}, {"delVisuToolButton", "QToolButton"},
      {"nrgListWidget", "QListWidget"}, {"newNrgToolButton", "QToolButton"}, {"delNrgToolButton", "QToolButton"},
      {"editNrgToolButton", "QToolButton"},
      {"layerListWidget", "QListWidget"}, {"newLayerToolButton", "QToolButton"}, {"delLayerToolButton", "QToolButton"},
      {"upLayerToolButton", "QToolButton"}, {"downLayerToolButton", "QToolButton"},
      {"editLayerToolButton", "QToolButton"},
      {"BdC Varlan", "CVarlanEditor"}, {"BdC XML", "CPlainTextEdit"}};
  // The name serves twice, as the label of the row in the test's report and as the value to look
  // up. Plain C strings streamed into a QString column are stored as QString.
  for (const auto& [name, className] : objects) QTest::newRow(name) << name << className;
  // The actions have one class in common, so their names alone are listed.
  for (const char* action :
       {"actionNew", "actionOpen", "actionClose", "actionExit", "actionVerify", "actionSave", "actionSaveAs",
        "actionCut", "actionCopy", "actionPaste", "actionFind", "actionSynchronize", "actionTile", "actionCascade",
        "actionOptions", "actionInherit", "actionPrecompile", "actionManuelUtilisateur", "actionAPropos",
        "actionVerifyP", "actionInstanciate", "actionNewFB", "actionOpenFB", "actionEditXML", "actionTranslate",
        "actionTabs"})
    QTest::newRow(action) << action << "QAction";
}

void MainWindowTest::objectNames() {
  QFETCH(QString, name);
  QFETCH(QString, className);
  CMainWindow window;
  QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
  // The search goes through all the descendants of the window and matches the whole name: "label"
  // does not find "label_2".
  const QList<QObject*> found = window.findChildren<QObject*>(name);
  // Exactly one match also proves that no two objects share a name. A failed comparison leaves the
  // function, so first() below is not reached with an empty list.
  QCOMPARE(found.size(), 1);
  // On failure the message gives the real class of the object, which the test's own text would not
  // tell.
  QVERIFY2(found.first()->inherits(className.toLatin1().constData()), found.first()->metaObject()->className());
}

// The entries are written in the form menuEntries() produces, so a moved, added or renamed entry
// or separator changes the string and fails its row.
void MainWindowTest::menuOrder_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("entries");
  QTest::newRow("Fichier") << "menuFichier" << "Fichier"
                           << "actionNew|actionOpen|menu:menuRecents|-|actionNewFB|actionOpenFB|menu:menuRecentsFB|-|"
                              "actionSave|actionSaveAs|actionClose|-|actionExit";
  QTest::newRow("Edition") << "menuEdit" << "Edition"
                           << "actionCut|actionCopy|actionPaste|actionFind|actionEditXML|-|actionOptions";
  QTest::newRow("BdC") << "menuKB" << "BdC"
                       << "actionVerify|actionVerifyP|actionSynchronize|actionInherit|actionPrecompile|actionTranslate";
  QTest::newRow("BdF") << "menuFB" << "BdF" << "actionVerify|actionInstanciate|menu:menuExtCodes";
  // Only the three fixed entries are expected here because no document window is open. Once a
  // knowledge base is open its windows follow them, as interfaceLanguage() checks.
  QTest::newRow("Fenêtres") << "menuWindows" << "Fenêtres" << "actionTile|actionCascade|actionTabs";
  QTest::newRow("Aide") << "menuAide" << "Aide" << "actionManuelUtilisateur|actionAPropos";
  // The entries of this menu and of the next two are expected to be empty in a window just built.
  QTest::newRow("Récents") << "menuRecents" << "Récents" << "";
  QTest::newRow("Récentes") << "menuRecentsFB" << "Récentes" << "";
  QTest::newRow("Lancer code externe") << "menuExtCodes" << "Lancer code externe" << "";
}

void MainWindowTest::menuOrder() {
  QFETCH(QString, menu);
  QFETCH(QString, title);
  QFETCH(QString, entries);
  CMainWindow window;
  QStringList bar;
  // Each action of the bar is taken to open a menu: its menu is used without a check for null, so
  // an action without one would crash the test rather than fail it.
  for (const QAction* action : window.form()->menubar->actions()) bar << action->menu()->objectName();
  // The bar is the same whatever the row, so its order is compared again in each of them.
  QCOMPARE(bar.join(u'|'), QStringLiteral("menuFichier|menuEdit|menuKB|menuFB|menuWindows|menuAide"));
  auto* found = window.findChild<QMenu*>(menu);
  QVERIFY(found);
  QCOMPARE(found->title(), title);
  QCOMPARE(menuEntries(found), entries);
}

void MainWindowTest::actionTexts_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shortcut");
  QTest::addColumn<QString>("toolTip");  // empty: the toolkit's own
  QTest::addColumn<bool>("checkable");
  // One row per action. The accented texts are UTF-8 in the source and become QString when they
  // are streamed into the columns.
  const struct {
    const char *name, *text, *shortcut, *toolTip;
    bool checkable;
  } rows[] = {{"actionNew", "Nouveau", "", "", false},
              {"actionOpen", "Ouvrir...", "", "", false},
              {"actionClose", "Fermer", "", "", false},
              {"actionExit", "Quitter", "Ctrl+Q", "", false},
              {"actionVerify", "Vérifier", "", "Vérification limitée aux ereurs", false},
              {"actionSave", "Enregistrer", "Ctrl+S", "", false},
              {"actionSaveAs", "Enregistrer sous...", "", "", false},
              {"actionCut", "Couper", "Ctrl+X", "", false},
              {"actionCopy", "Copier", "Ctrl+C", "", false},
              {"actionPaste", "Coller", "Ctrl+V", "", false},
              {"actionFind", "Rechercher", "Ctrl+F", "", false},
              {"actionSynchronize", "Synchroniser", "", "", false},
              {"actionTile", "Mosaïque", "", "", false},
              {"actionCascade", "Cascade", "", "", false},
              {"actionOptions", "Options...", "", "", false},
              {"actionInherit", "Hériter", "", "", false},
              {"actionPrecompile", "Précompiler", "", "", false},
              {"actionManuelUtilisateur", "Manuel utilisateur", "", "", false},
              {"actionAPropos", "A propos ...", "", "", false},
              {"actionVerifyP", "Vérifier +", "", "Vérification avec affichage des warnings", false},
              {"actionInstanciate", "Instancier", "", "", false},
              {"actionNewFB", "Nouvelle BdF", "", "", false},
              {"actionOpenFB", "Ouvrir BdF", "", "", false},
              {"actionEditXML", "Editer XML", "", "", true},
              {"actionTranslate", "Traduire...", "", "", false},
              {"actionTabs", "Onglets", "", "", true}};
  // The order of the streamed values must be that of the columns added above, as they are matched
  // by position.
  for (const auto& row : rows)
    QTest::newRow(row.name) << row.name << row.text << row.shortcut << row.toolTip << row.checkable;
}

void MainWindowTest::actionTexts() {
  QFETCH(QString, action);
  QFETCH(QString, text);
  QFETCH(QString, shortcut);
  QFETCH(QString, toolTip);
  QFETCH(bool, checkable);
  CMainWindow window;
  auto* found = window.findChild<QAction*>(action);
  QVERIFY(found);
  QCOMPARE(found->text(), text);
  // The portable form writes "Ctrl+S" on every platform and in every language, where the native
  // form may use other words or symbols. An action without a shortcut gives an empty string, as in
  // the table.
  QCOMPARE(found->shortcut().toString(QKeySequence::PortableText), shortcut);
  // An empty tool tip in the row means that there is nothing to compare, not that the tool tip
  // must be empty: the toolkit derives one from the action's text.
  if (!toolTip.isEmpty()) QCOMPARE(found->toolTip(), toolTip);
  QCOMPARE(found->isCheckable(), checkable);
  // Holds for the two checkable actions as well: a new window starts with XML editing and tabs
  // unchecked.
  QVERIFY(!found->isChecked());
}

// Compares the toolbar by the order of its actions, then each panel by title, side and spacing.
// For the tabbed pairs, tabifiedDockWidgets() leaves out the panel it is asked about, so each list
// holds just the other panel of the pair.
void MainWindowTest::toolbarAndDocks() {
  CMainWindow window;
  Ui::MainWindow* ui = window.form();
  QStringList tools;
  for (const QAction* action : ui->toolBar->actions()) tools << action->objectName();
  QCOMPARE(tools.join(u'|'), QStringLiteral("actionNew|actionOpen|actionVerify|actionSave|actionSynchronize"));
  QCOMPARE(window.toolBarArea(ui->toolBar), Qt::TopToolBarArea);
  QCOMPARE(ui->toolBar->windowTitle(), QStringLiteral("toolBar"));

  // The sides are those of a window without a stored layout. A panel added to the form needs a row
  // here, or the count below fails.
  const struct {
    const char* name;
    const char* title;
    Qt::DockWidgetArea area;
  } docks[] = {{"classDockWidget", "Types", Qt::LeftDockWidgetArea},
               {"sortieDockWidget", "Sortie", Qt::BottomDockWidgetArea},
               {"algoDockWidget", "Algorithmes OD", Qt::LeftDockWidgetArea},
               {"infoDockWidget", "Généralités", Qt::RightDockWidgetArea},
               {"modelDockWidget", "Modèles de traitement", Qt::LeftDockWidgetArea},
               {"paletteDockWidget", "Palette", Qt::LeftDockWidgetArea},
               {"cstPrecDockWidget", "Constantes de précompilation", Qt::BottomDockWidgetArea},
               {"filtreDockWidget", "Filtres", Qt::BottomDockWidgetArea},
               {"visualizationDockWidget", "Visualisations", Qt::RightDockWidgetArea},
               {"nrgDockWidget", "Groupes de règles de nommage", Qt::RightDockWidgetArea},
               {"dockWidget", "Calques", Qt::BottomDockWidgetArea}};
  // Counting the direct children catches a panel that is in the window but not in the table; the
  // loop catches the reverse case.
  QCOMPARE(window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly).size(), int(std::size(docks)));
  for (const auto& dock : docks) {
    auto* made = window.findChild<QDockWidget*>(QString::fromLatin1(dock.name), Qt::FindDirectChildrenOnly);
    QVERIFY(made);
    // Titles hold accents and are read as UTF-8; the object names above are plain ASCII, for which
    // Latin-1 is enough.
    QCOMPARE(made->windowTitle(), QString::fromUtf8(dock.title));
    QCOMPARE(window.dockWidgetArea(made), dock.area);
    QCOMPARE(made->widget()->layout()->spacing(), 2);
  }
  // Two by two, panels of one side share its room as tabs, the first one in front.
  for (const auto& [front, behind] : {std::pair{ui->classDockWidget, ui->paletteDockWidget},
                                      {ui->algoDockWidget, ui->modelDockWidget},
                                      {ui->visualizationDockWidget, ui->nrgDockWidget}})
    QCOMPARE(window.tabifiedDockWidgets(front), QList<QDockWidget*>{behind});
  // True only because init() cleared the stored geometry. The expected size is worked out from
  // this window's own screen and least size, so the test does not depend on the screen it runs on.
  QCOMPARE(window.size(), firstSize(window));
  QVERIFY(!window.windowIcon().isNull());
}

// Covers what the form and the construction put in the panels before any knowledge base is opened:
// lists, headers, edit modes, context menus, tool tips and the order of the Tab key.
void MainWindowTest::panels() {
  CMainWindow window;
  Ui::MainWindow* ui = window.form();
  QStringList shapes, encodings, kinds;
  for (int i = 0; i < ui->shapeComboBox->count(); ++i) shapes << ui->shapeComboBox->itemText(i);
  // The extra parentheses keep the macro from taking the commas of the list for separators of its
  // own arguments. The position in this list is the shape number used by configuredStart():
  // "Membres" is 2.
  QCOMPARE(shapes, (QStringList{"Arbre", "Parents/Enfants", "Membres", "Membres (tous)"}));
  // The three boxes must offer the same encodings in the same order, so that one index stands for
  // the same encoding in each.
  for (QComboBox* box : {ui->vlEncComboBox, ui->XmlEncComboBox, ui->FBEncComboBox}) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    QCOMPARE(items, (QStringList{"ISO 8859-1", "UTF-8", "UTF-8+BOM"}));
  }
  for (int i = 0; i < ui->modelTreeWidget->topLevelItemCount(); ++i)
    kinds << ui->modelTreeWidget->topLevelItem(i)->text(0);
  QCOMPARE(kinds, (QStringList{"Génération d'arbres", "Simulation", "Instanciation Varlan0", "Base de faits",
                               "Codes externes"}));
  QCOMPARE(ui->cstPrecTreeWidget->headerItem()->text(0), QStringLiteral("Nom"));
  QCOMPARE(ui->cstPrecTreeWidget->headerItem()->text(1), QStringLiteral("Valeur"));
  QCOMPARE(ui->cstPrecTreeWidget->header()->defaultSectionSize(), 100);
  // The user may type a value of their own, and with NoInsert the typed text is not added to the
  // list.
  for (QComboBox* steps : {ui->RMComboBox, ui->EIComboBox}) {
    QVERIFY(steps->isEditable());
    QCOMPARE(steps->insertPolicy(), QComboBox::NoInsert);
  }
  QVERIFY(!ui->frVlRadioButton->isEnabled());
  QVERIFY(!ui->enVlRadioButton->isEnabled());
  QVERIFY(ui->classesTreeView->isHeaderHidden());
  QVERIFY(!ui->classesTreeView->expandsOnDoubleClick());
  QCOMPARE(ui->paletteListWidget->selectionMode(), QAbstractItemView::ExtendedSelection);
  for (QToolButton* edit : {ui->editAlgoToolButton, ui->editModelToolButton, ui->editPalClassToolButton,
                            ui->editCstPrecToolButton, ui->editFilterToolButton, ui->editNrgToolButton,
                            ui->editLayerToolButton})
    QVERIFY(edit->maximumWidth() >= edit->minimumSizeHint().width());  // room for "Edit"
  const QList<QAbstractItemView*> views = {ui->classesTreeView, ui->paletteListWidget, ui->algoTreeWidget,
                                           ui->modelTreeWidget, ui->cstPrecTreeWidget, ui->familyListWidget,
                                           ui->filterListWidget, ui->visuListWidget, ui->nrgListWidget,
                                           ui->layerListWidget};
  // With this policy the toolkit builds the context menu from the actions added to the view, the
  // ones contextMenus() reads. Under another policy those actions would be there but no menu would
  // show them.
  for (QAbstractItemView* view : views) {
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The class tree is left out of this check. In the other views an item is edited in place by a
    // click on it once selected or by the platform's edit key, so a double click does not start an
    // edit.
    if (view != ui->classesTreeView)
      QCOMPARE(view->editTriggers(), QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  }
  for (QWidget* tipped : std::initializer_list<QWidget*>{ui->label_12, ui->caractHypotLineEdit, ui->label_13,
                                                         ui->caractMissionLineEdit, ui->label_14,
                                                         ui->caractReportLineEdit})
    QCOMPARE(tipped->toolTip(), QStringLiteral("Types séparés par des ;"));
  // Keyboard focus goes round the panels in the form's order.
  const QStringList order = {"classesTreeView", "editClassToolButton", "expToolButton", "redToolButton",
                             "sortUpToolButton", "sortDownToolButton", "shapeComboBox", "outputPlainTextEdit",
                             "nameLineEdit", "authorLineEdit", "descPlainTextEdit", "frVlRadioButton",
                             "enVlRadioButton", "vlEncComboBox", "frXmlRadioButton", "enXmlRadioButton",
                             "XmlEncComboBox", "RMComboBox", "EIComboBox", "modelTreeWidget", "newModelToolButton",
                             "delModelToolButton", "editModelToolButton", "paletteListWidget",
                             "editPalClassToolButton", "upClassToolButton", "downClassToolButton", "allXmlCheckBox",
                             "familyListWidget", "newFamilyToolButton", "delFamilyToolButton", "visuListWidget",
                             "newVisuToolButton", "delVisuToolButton", "filterListWidget", "newFilterToolButton",
                             "delFilterToolButton", "editFilterToolButton", "nrgListWidget", "newNrgToolButton",
                             "delNrgToolButton", "editNrgToolButton", "algoTreeWidget", "newAlgoToolButton",
                             "delAlgoToolButton", "upAlgoToolButton", "downAlgoToolButton", "editAlgoToolButton",
                             "cstPrecTreeWidget", "newCstPrecToolButton", "delCstPrecToolButton",
                             "editCstPrecToolButton"};
  // Checks each neighbouring pair, stopping one short of the end because the last name has no
  // successor to compare.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) {
    auto* from = window.findChild<QWidget*>(order[i]);
    // The chain also holds widgets the user does not reach as separate stops: inner parts such as
    // the line edit of an editable combo box, and widgets that refuse the Tab key. The loop passes
    // over both. Disabled widgets such as frVlRadioButton keep their focus policy, so they still
    // count in the order.
    QWidget* next = from->nextInFocusChain();
    while (from->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    QCOMPARE(next->objectName(), order[i + 1]);
  }
}

// Covers a choice of buttons, among them some that must have no picture. The rows marked -1 check
// that none was given to them.
void MainWindowTest::toolButtonIcons_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("picture");  // a QStyle standard pixmap, -1 none
  const std::pair<const char*, int> rows[] = {
      {"upClassToolButton", QStyle::SP_ArrowUp}, {"upAlgoToolButton", QStyle::SP_ArrowUp},
      {"upLayerToolButton", QStyle::SP_ArrowUp}, {"downClassToolButton", QStyle::SP_ArrowDown},
      {"downLayerToolButton", QStyle::SP_ArrowDown}, {"newFilterToolButton", QStyle::SP_FileDialogNewFolder},
      {"newModelToolButton", QStyle::SP_FileDialogNewFolder}, {"delNrgToolButton", QStyle::SP_DialogDiscardButton},
      {"delVisuToolButton", QStyle::SP_DialogDiscardButton}, {"sortUpToolButton", -1}, {"sortDownToolButton", -1},
      {"editClassToolButton", -1}};
  for (const auto& [name, picture] : rows) QTest::newRow(name) << name << picture;
}

void MainWindowTest::toolButtonIcons() {
  QFETCH(QString, button);
  QFETCH(int, picture);
  CMainWindow window;
  auto* found = window.findChild<QToolButton*>(button);
  QVERIFY(found);
  // The test must end here for these rows, as -1 is not a valid standard picture to ask the style
  // for below.
  if (picture < 0) {
    QVERIFY(found->icon().isNull());
    return;
  }
  // The expected picture comes from the style of the window itself, so the test holds under
  // whichever style the platform picks.
  QCOMPARE(iconImage(found->icon()), iconImage(window.style()->standardIcon(QStyle::StandardPixmap(picture))));
}

// The order of the texts counts: the lists are compared as they stand, and the menu shows the
// actions in that order.
void MainWindowTest::contextMenus_data() {
  QTest::addColumn<QString>("widget");
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("classes") << "classesTreeView" << QStringList{"Editer", "Sélectionner vl", "Sélectionner xml"};
  QTest::newRow("palette") << "paletteListWidget"
                           << QStringList{"Editer", "Haut", "Bas", "Sélectionner vl", "Sélectionner xml"};
  QTest::newRow("algorithms") << "algoTreeWidget"
                              << QStringList{"Editer", "Haut", "Bas", "Sélectionner xml", "Supprimer"};
  // These panels share one menu, so the name of the panel serves as both the row's label and the
  // widget to find.
  for (const char* panel :
       {"modelTreeWidget", "cstPrecTreeWidget", "nrgListWidget", "filterListWidget", "layerListWidget"})
    QTest::newRow(panel) << panel << QStringList{"Editer", "Sélectionner xml", "Supprimer"};
  QTest::newRow("families") << "familyListWidget" << QStringList{"Supprimer"};
  QTest::newRow("visualisations") << "visuListWidget" << QStringList{"Supprimer"};
}

void MainWindowTest::contextMenus() {
  QFETCH(QString, widget);
  QFETCH(QStringList, texts);
  CMainWindow window;
  auto* found = window.findChild<QWidget*>(widget);
  QVERIFY(found);
  QStringList actual;
  // Reads the actions of the widget itself. No menu has to be opened, which would wait for the
  // user.
  for (const QAction* action : found->actions()) actual << action->text();
  QCOMPARE(actual, texts);
}

// The window is never shown here, so the checks read states that do not depend on it being on the
// screen.
void MainWindowTest::stateAfterConstruction() {
  CMainWindow window;
  Ui::MainWindow* ui = window.form();
  QCOMPARE(window.windowTitle(), QStringLiteral("VarlanIDE"));
  QVERIFY(ui->mdiArea->subWindowList().isEmpty());
  // The list mixes menus, a combo box and actions, whose isEnabled() comes from unrelated classes.
  // Their common ground is the "enabled" property of QObject, read by name.
  for (QObject* off : std::initializer_list<QObject*>{ui->menuFB, ui->FBEncComboBox, ui->actionNewFB,
                                                      ui->actionOpenFB, ui->menuRecentsFB})
    QVERIFY2(!off->property("enabled").toBool(), qPrintable(off->objectName()));
  // A single action stands in both menus and in the toolbar, so its state is the same in all
  // three. It must stay enabled although the menu of the fact base is not.
  QVERIFY(ui->actionVerify->isEnabled());
  QVERIFY(ui->menuKB->actions().contains(ui->actionVerify));
  QVERIFY(ui->menuFB->actions().contains(ui->actionVerify));
  QVERIFY(ui->toolBar->actions().contains(ui->actionVerify));
  // The action is hidden, not removed: menuOrder() still finds it among the entries of its menu.
  QVERIFY(!ui->actionVerifyP->isVisible());
  // isHidden() tells that the editor itself is not shown. isVisible() would be false for every
  // widget of a window not yet shown and so would prove nothing.
  QVERIFY(window.kbTextEditor()->isHidden());
  QVERIFY(window.kbTextEditor()->elementMenu);
  QVERIFY(window.xmlEditor()->isReadOnly());
  // With the action on the editor as well as in the Edit menu, both places work on the same
  // checked state.
  QVERIFY(window.xmlEditor()->actions().contains(ui->actionEditXML));
  QVERIFY(window.kbTextEditor()->lineNumbersVisible());
  QVERIFY(!window.document().isModified());
  QVERIFY(window.acceptDrops());
  // The empty knowledge base gets the program's QZM icon.
  QVERIFY(!ui->QZMIconLabel->pixmap().isNull());
  // The menu is reached through a free function rather than through the window, and is expected to
  // be filled once the window is built.
  QVERIFY(iconsMenu());
  QStringList icons;
  for (const QAction* action : iconsMenu()->actions()) icons << action->text();
  QVERIFY2(icons.contains(QStringLiteral("QZM.ico")), qPrintable(icons.join(u',')));
}

// The shape may be 0 to 3, the positions in shapeComboBox; any other number ends as -1, no shape
// chosen. The palette's mode is 4 when all classes are shown and 5 otherwise, whatever the shape.
void MainWindowTest::configuredStart_data() {
  QTest::addColumn<int>("treeShape");
  QTest::addColumn<bool>("allXml");
  QTest::addColumn<bool>("tabs");
  QTest::addColumn<int>("shapeIndex");
  QTest::addColumn<int>("paletteMode");
  QTest::newRow("defaults") << 0 << false << false << 0 << 5;
  QTest::newRow("members, all classes") << 2 << true << false << 2 << 4;
  QTest::newRow("all members, tabs") << 3 << false << true << 3 << 5;
  QTest::newRow("shape out of range") << 7 << false << false << -1 << 5;
  QTest::newRow("negative shape") << -3 << true << true << -1 << 4;
}

void MainWindowTest::configuredStart() {
  QFETCH(int, treeShape);
  QFETCH(bool, allXml);
  QFETCH(bool, tabs);
  QFETCH(int, shapeIndex);
  QFETCH(int, paletteMode);
  // The reference is to the shared configuration, so what the constructor writes back can be read
  // through it below.
  CConfiguration& config = configuration();
  config.treeShape = treeShape;
  config.allXml = allXml;
  config.tabbedDocuments = tabs;
  CMainWindow window;
  Ui::MainWindow* ui = window.form();
  QCOMPARE(ui->shapeComboBox->currentIndex(), shapeIndex);
  QCOMPARE(ui->classesTreeView->mode(), shapeIndex);
  // Construction corrects the stored value too: the 7 of "shape out of range" reads -1 afterwards,
  // not 7.
  QCOMPARE(config.treeShape, shapeIndex);
  QCOMPARE(ui->allXmlCheckBox->isChecked(), allXml);
  QCOMPARE(ui->paletteListWidget->mode(), paletteMode);
  QCOMPARE(config.allXml, allXml);
  QCOMPARE(ui->mdiArea->viewMode(), tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  QCOMPARE(ui->mdiArea->tabsClosable(), tabs);
  // The stored choice of tabs reaches the area but not the action, which is unchecked in every
  // row, those with tabs included.
  QVERIFY(!ui->actionTabs->isChecked());
  // Tiling and cascading stay on offer at this point even in the rows that start with tabs.
  QVERIFY(ui->actionTile->isVisible());
  QVERIFY(ui->actionCascade->isVisible());
  QCOMPARE(window.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
}

// Changes a first window, closes it, and expects a second one to come up the same; a third then
// gets a stored layout it cannot use. The value set here makes the panels nest instead of sharing
// tabs, which the second window must show.
void MainWindowTest::restoredLayout() {
  configuration().dockOptions = 1;
  QSize saved;
  {
    // The block destroys this window before the second is built, so the layout can pass between
    // them only through the configuration.
    CMainWindow first;
    Ui::MainWindow* ui = first.form();
    first.show();
    // Waits until the window is really on the screen, so that the resize below applies to a window
    // the platform has already placed.
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.resize(900, 640);
    first.addDockWidget(Qt::LeftDockWidgetArea, ui->nrgDockWidget);
    ui->filtreDockWidget->hide();
    QCoreApplication::processEvents();
    // Keeps the size the window really got, for the second window to be compared with. Only the
    // width is held to the 900 asked for.
    saved = first.size();
    QCOMPARE(saved.width(), 900);
    ui->shapeComboBox->setCurrentIndex(2);
    // Setting the index from code does not emit activated(), which the combo box keeps for a
    // choice made by the user. It is invoked by hand so that the choice is handled as one and
    // reaches treeShape, checked below.
    QMetaObject::invokeMethod(ui->shapeComboBox, "activated", Q_ARG(int, 2));
    // The answer must be queued before close(), which asks the question and does not return until
    // it is answered.
    wbtest::user().answers.push_back(QMessageBox::Ok);
    QVERIFY(first.close());
    // Comparing the whole list also proves that closing asked nothing else, such as whether to
    // save an unmodified document.
    QCOMPARE(wbtest::user().texts(), QStringList{"Attention: Etes-vous sûr de vouloir quitter VarlanIDE ?"});
  }
  // The configuration file carries the layout to the next window.
  QVERIFY(QFile::exists(dir_.path() + QStringLiteral("/home/CorvaneTools/VarlanIDEConfig.xml")));
  CConfiguration& config = configuration();
  QVERIFY(!config.geometry.isEmpty());
  QVERIFY(!config.windowState.isEmpty());
  QCOMPARE(config.treeShape, 2);
  CMainWindow second;
  Ui::MainWindow* ui = second.form();
  QCOMPARE(second.size(), saved);
  QCOMPARE(second.dockWidgetArea(ui->nrgDockWidget), Qt::LeftDockWidgetArea);
  QVERIFY(ui->filtreDockWidget->isHidden());
  QCOMPARE(ui->shapeComboBox->currentText(), QStringLiteral("Membres"));
  QCOMPARE(ui->classesTreeView->mode(), 2);
  // The value 1 stored at the start allows nested docks and leaves out tabbed ones;
  // configuredStart() sees the opposite.
  QCOMPARE(second.dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  // A stored state the toolkit refuses is ignored: the form's size applies, within the screen.
  config.geometry = QStringLiteral("00ff");
  config.windowState = QStringLiteral("zz");
  CMainWindow third;
  QCOMPARE(third.size(), firstSize(third));
  // Only the top left corner is held to be on the screen, which keeps the window within the user's
  // reach.
  QVERIFY(third.screen()->availableGeometry().contains(third.geometry().topLeft()));
  // init() does not reset this setting, so it is changed here; the 1 set at the start would
  // otherwise reach the tests that run later.
  config.dockOptions = 2;
}

void MainWindowTest::interfaceLanguage() {
  // Set before the window is built, as the first checks expect English texts without any switch.
  configuration().language = QStringLiteral("en");
  {
    CMainWindow window;
    Ui::MainWindow* ui = window.form();
    QCOMPARE(ui->menuFichier->title(), QStringLiteral("File"));
    QCOMPARE(ui->actionVerify->toolTip(), QStringLiteral("Verification limited to errors"));
    QCOMPARE(ui->classesTreeView->actions().first()->text(), QStringLiteral("Edit"));
    QCOMPARE(window.kbTextEditor()->objectName(), QStringLiteral("KB Varlan"));
    // Both indexes differ from the 0 of a new box. A translation that refilled the lists and lost
    // the choice would show at once.
    ui->shapeComboBox->setCurrentIndex(3);
    ui->XmlEncComboBox->setCurrentIndex(2);
    // A switch of language retranslates the window, keeping the choices of its combo boxes.
    QVERIFY(setInterfaceLanguage(QStringLiteral("fr"), &window));
    // Widgets learn of a new language through posted events. This delivers those events alone, to
    // every receiver, so the texts are up to date without running the whole event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(ui->menuFichier->title(), QStringLiteral("Fichier"));
    // The text has changed language but the position, 3, has not: it reads "Members (all)" in
    // English and again after the switch back below.
    QCOMPARE(ui->shapeComboBox->currentText(), QStringLiteral("Membres (tous)"));
    QCOMPARE(ui->XmlEncComboBox->currentIndex(), 2);
    QCOMPARE(ui->paletteListWidget->actions().at(1)->text(), QStringLiteral("Haut"));
    QCOMPARE(ui->modelTreeWidget->topLevelItem(0)->text(0), QStringLiteral("Génération d'arbres"));
    QCOMPARE(window.windowTitle(), QStringLiteral("VarlanIDE"));
    // The Windows menu names the knowledge base's windows in the language of the moment.
    window.kbCommands().on_actionNew_triggered();
    // Reads the menu anew at each call, since its entries are expected to differ after each switch
    // of language.
    const auto windowEntries = [ui] {
      QStringList entries;
      const QList<QAction*> actions = ui->menuWindows->actions();
      for (qsizetype i = 3; i < actions.size(); ++i) entries << actions[i]->text();  // after Cascade, Tile, Tabs
      return entries;
    };
    QCOMPARE(windowEntries(), (QStringList{"BdC Varlan", "BdC XML"}));
    // The switch back is made with the knowledge base's windows open, so the entries already in
    // the menu must change their names too.
    QVERIFY(setInterfaceLanguage(QStringLiteral("en"), &window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(ui->menuWindows->title(), QStringLiteral("Windows"));
    QCOMPARE(windowEntries(), (QStringList{"KB Varlan", "KB XML"}));
    QCOMPARE(ui->paletteListWidget->actions().at(1)->text(), QStringLiteral("Up"));
    QCOMPARE(ui->shapeComboBox->currentText(), QStringLiteral("Members (all)"));
  }
  // Comes after the block, when the window is gone, so there is none to pass for translation.
  setInterfaceLanguage(QStringLiteral("fr"), nullptr);
}

// The macro writes a main() that creates the application object the widgets need. The included moc
// file must follow the class, as a class with Q_OBJECT declared in a source file gets its
// generated code from there.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
