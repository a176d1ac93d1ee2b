// Tests of the description panel commands on the water-circuit fixture: new entries (and the
// guard without an open knowledge base), deleting, reordering, renaming in place, the kept
// editing dialogs, the way to an element's XML line, a new constant's value reaching the
// precompiler, and the edits of a type and of the QZM icon. Commands act on the element an item carries, never on the one at its row.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "descdialogs/dialogtestenv.h"
#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "workbenchtest.h"
#include "widgettexts.h"

namespace {

/// The text of line `line` (from 1) of an editor.
QString lineText(const QPlainTextEdit* editor, int line) {
  return editor->document()->findBlockByNumber(line - 1).text();
}

/// The context-menu action of `panel` with that text.
QAction* panelAction(QWidget* panel, const QString& text) {
  for (QAction* action : panel->actions())
    if (action->text() == text) return action;
  // qFatal() aborts the whole test program, so there is no return after the loop and callers may
  // use the result without testing for null.
  qFatal("no action %s", qPrintable(text));
}

}  // namespace

// Runs the panel commands by calling their slots directly and compares three states: the items in
// the panels, the elements in kb_ and the text of the XML editor. Many edits reach the first two
// at different times, so the tests often look once before panels().apply() and once after it.
class PanelCommandsTest : public wbtest::CWindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  // Qt Test calls init() and cleanup() around each test function and around each data row, so the
  // five rows of editingDialogs() each start from a new window. The knowledge base is opened by
  // the test itself through openCircuit().
  void init() { newWindow(); }
  void cleanup() { dropWindow(); }

  void newEntriesNeedAnOpenBase();
  void newEntries();
  void newFiltersRenamedApart();
  void deletedFiltersAndLayers();
  void deletedTreeEntries();
  void reorderedLayersAndAlgorithms();
  void processingModels();
  void editingDialogs_data();
  void editingDialogs();
  void xmlLineOfAnElement();
  void newConstantValueReachesThePrecompiler();
  void typeAndQzmEdits();

 private:
  /// Runs `command`; a modal dialog it opens is handed to `action`, which closes it (else it
  /// is cancelled). True when a dialog was shown.
  static bool withDialog(const std::function<void()>& command, const std::function<void(QDialog*)>& action) {
    // A modal dialog keeps command() from returning, so the dialog can only be reached from inside
    // its own event loop. The timer fires there, looks for the active modal widget and works on
    // it.
    QTimer poll;
    bool shown = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        // Stopped before `action` runs: if the action spins an event loop itself, a further tick
        // would hand the same dialog over a second time.
        poll.stop();
        shown = true;
        action(dialog);
        // A failing QCOMPARE or QVERIFY returns from the lambda only. The dialog would then stay
        // open and command() would never come back, so it is cancelled here.
        if (dialog->isVisible()) dialog->reject();  // a failed check inside `action`
      }
    });
    poll.start(10);
    // Returns once the dialog is closed. When the command opens none it returns without running an
    // event loop, so the timer never fires, `shown` stays false and the timer ends with this
    // function.
    command();
    return shown;
  }
};

void PanelCommandsTest::newEntriesNeedAnOpenBase() {
  using Slot = void (CPanelCommands::*)();
  // The slots share one signature, so pointers to them fit in a table and one loop can make the
  // same checks for each command.
  const Slot commands[] = {&CPanelCommands::on_newVisuToolButton_clicked,    &CPanelCommands::on_newFamilyToolButton_clicked,
                           &CPanelCommands::on_newFilterToolButton_clicked,  &CPanelCommands::on_newLayerToolButton_clicked,
                           &CPanelCommands::on_newModelToolButton_clicked,   &CPanelCommands::on_newCstPrecToolButton_clicked,
                           &CPanelCommands::on_newNrgToolButton_clicked,     &CPanelCommands::on_newAlgoToolButton_clicked};
  // The new-model command does nothing without a current item, as processingModels() shows. With a
  // kind current, the closed knowledge base is the one reason left for it to refuse.
  ui_->modelTreeWidget->setCurrentItem(ui_->modelTreeWidget->topLevelItem(0));
  for (Slot command : commands) {
    (window_->panelCommands().*command)();
    QCOMPARE(wbtest::user().texts(),
             QStringList{QString::fromUtf8("Attention: Ouvrez une BdC avant d'effectuer une modification")});
    // The recorded messages add up. Without the reset the second command would be compared with a
    // list of two messages instead of one.
    wbtest::user().reset();
  }
  for (QListWidget* list : {ui_->visuListWidget, ui_->familyListWidget, ui_->filterListWidget, ui_->layerListWidget,
                            ui_->nrgListWidget})
    QCOMPARE(list->count(), 0);
  QCOMPARE(ui_->cstPrecTreeWidget->topLevelItemCount(), 0);
  QCOMPARE(ui_->algoTreeWidget->topLevelItemCount(), 0);
  // The kind items are there even without an open base, so the check counts the children of the
  // first kind and not the top-level items.
  QCOMPARE(ui_->modelTreeWidget->topLevelItem(0)->childCount(), 0);
  QVERIFY(kb_->filters.empty() && kb_->layers.empty() && kb_->namingRuleGroups.empty() && kb_->algorithms.empty());
  QVERIFY(!window_->document().isXmlModified());
}

void PanelCommandsTest::newEntries() {
  openCircuit();
  // Compared as a whole set below, not bit by bit: an item left with Qt's default flags would
  // fail, as those lack ItemIsEditable and also allow dragging.
  const Qt::ItemFlags editable = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

  // Visualisations and type families: a name only, taken over at the synchronisation.
  for (auto [list, command] : {std::pair{ui_->visuListWidget, &CPanelCommands::on_newVisuToolButton_clicked},
                               std::pair{ui_->familyListWidget, &CPanelCommands::on_newFamilyToolButton_clicked}}) {
    // Taken before the command, because a new entry goes to the end: with the two visualisations
    // of the circuit the new one is expected at row 2.
    const int count = list->count();
    (window_->panelCommands().*command)();
    QCOMPARE(list->count(), count + 1);
    QCOMPARE(list->currentItem(), list->item(count));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Nouveau"));
    QCOMPARE(list->currentItem()->flags(), editable);
    // Visualisations and families are plain strings in the knowledge base, not CFileElt objects,
    // so their items carry no element.
    QVERIFY(!window_->panels().elements().elementOf(list->currentItem()));
  }
  QVERIFY(window_->document().isXmlModified());

  window_->panelCommands().on_newFilterToolButton_clicked();
  window_->panelCommands().on_newLayerToolButton_clicked();
  window_->panelCommands().on_newNrgToolButton_clicked();
  window_->panelCommands().on_newAlgoToolButton_clicked();
  // Unlike the two name lists above, these commands add an element to the knowledge base at once,
  // so the names are complete before apply() is called.
  QCOMPARE(names(kb_->filters), (QStringList{"Vannes ouvertes", "Pages", "Tout", "Nouveau"}));
  QCOMPARE(names(kb_->layers), (QStringList{"Hydraulique", "Vide", "Nouveau"}));
  QCOMPARE(names(kb_->namingRuleGroups), (QStringList{"Standard", "Nouveau"}));
  QCOMPARE(names(kb_->algorithms), (QStringList{"BlocsObstruction", "Nommage", "Nouveau"}));
  // The addresses are compared, not the names: the item must carry the very object held at the end
  // of the vector, or a later rename or deletion would hit another element.
  QCOMPARE(window_->panels().elements().elementOf(ui_->filterListWidget->currentItem()), kb_->filters.back().get());
  QCOMPARE(window_->panels().elements().elementOf(ui_->layerListWidget->currentItem()), kb_->layers.back().get());
  QCOMPARE(window_->panels().elements().elementOf(ui_->nrgListWidget->currentItem()), kb_->namingRuleGroups.back().get());
  QCOMPARE(window_->panels().elements().elementOf(ui_->algoTreeWidget->currentItem()), kb_->algorithms.back().get());
  QVERIFY(ui_->filterListWidget->currentItem()->flags() & Qt::ItemIsEditable);
  QCOMPARE(ui_->nrgListWidget->currentItem()->flags(), editable);
  QCOMPARE(ui_->algoTreeWidget->currentItem()->flags(), editable);
  // A new naming-rule group has the defaults.
  QCOMPARE((*kb_->namingRuleGroups.back())[CNRG::REGLE_EB][CNRG::SEPARATEUR], std::string("_"));

  // A new constant is not made current and has no value.
  QTreeWidgetItem* current = ui_->cstPrecTreeWidget->topLevelItem(0);
  // An item is made current first so that the check below can tell that the command left it alone.
  // The other commands of this test make their new entry current.
  ui_->cstPrecTreeWidget->setCurrentItem(current);
  window_->panelCommands().on_newCstPrecToolButton_clicked();
  QCOMPARE(texts(ui_->cstPrecTreeWidget), (QStringList{"VERSION", "DETAIL", "VIDE", "Nouveau"}));
  QCOMPARE(ui_->cstPrecTreeWidget->currentItem(), current);
  // The circuit has three constants, so the new one stands at row 3. Column 0 holds the name and
  // column 1 the value.
  QTreeWidgetItem* constantItem = ui_->cstPrecTreeWidget->topLevelItem(3);
  QCOMPARE(constantItem->text(1), QString());
  QCOMPARE(constantItem->flags(), editable);
  QCOMPARE(window_->panels().elements().elementOf(constantItem), kb_->precompConstants.back().get());
  QVERIFY(kb_->precompConstants.back()->value.empty());

  // The synchronisation writes them all into the description.
  window_->panels().apply();
  QCOMPARE(names(kb_->filters).last(), QStringLiteral("Nouveau"));
  QCOMPARE(fromLatin1(kb_->visualisations.back()), QStringLiteral("Nouveau"));
  QCOMPARE(fromLatin1(kb_->paletteFamilies.back()), QStringLiteral("Nouveau"));
  const QString xml = window_->xmlEditor()->toPlainText();
  QVERIFY(xml.contains(QStringLiteral("<NOM_FILTRE>Nouveau</NOM_FILTRE>")));
  // The tag closes right after the name, which shows that a constant with an empty value is
  // written without any value. The group's tag below is matched without its end, so attributes
  // that follow do not matter.
  QVERIFY(xml.contains(QStringLiteral("<CST_PRECOMP NOM=\"Nouveau\"/>")));
  QVERIFY(xml.contains(QStringLiteral("<GRN NOM=\"Nouveau\"")));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void PanelCommandsTest::newFiltersRenamedApart() {
  openCircuit();
  window_->panelCommands().on_newFilterToolButton_clicked();
  // Both new filters are called "Nouveau" and stand at rows 3 and 4, after the three of the
  // circuit. With equal names, a rename that searched by name could not tell them apart.
  window_->panelCommands().on_newFilterToolButton_clicked();
  CFileElt* first = window_->panels().elements().elementOf(ui_->filterListWidget->item(3));
  CFileElt* second = window_->panels().elements().elementOf(ui_->filterListWidget->item(4));
  QVERIFY(first && second && first != second);
  // setText() stands for an edit in place. The new name must be in the element right away, without
  // apply(), and only in the one this item carries.
  ui_->filterListWidget->item(4)->setText(QString::fromUtf8("Débits"));
  QCOMPARE(first->name, std::string("Nouveau"));
  // Names are held in Latin-1, where é is the byte E9. The literal is split because a hex escape
  // takes every hex digit that follows, and the "b" of "bits" is one.
  QCOMPARE(second->name, std::string("D\xe9" "bits"));
  // The same for a tree: a model item renamed renames its model, a kind item nothing.
  QTreeWidgetItem* kind = ui_->modelTreeWidget->topLevelItem(0);
  const QString kindText = kind->text(0);
  kind->child(0)->setText(0, QStringLiteral("Arbre complet"));
  QCOMPARE(kb_->procModels[0][0]->name, std::string("Arbre complet"));
  // A kind item carries no model, so its new text must not land in the first model below it. The
  // old label is put back afterwards.
  kind->setText(0, QStringLiteral("autre"));
  QCOMPARE(kb_->procModels[0][0]->name, std::string("Arbre complet"));
  kind->setText(0, kindText);
}

void PanelCommandsTest::deletedFiltersAndLayers() {
  openCircuit();
  window_->panelCommands().on_newFilterToolButton_clicked();
  QCOMPARE(kb_->filters.size(), size_t(4));
  // The addresses stay valid while the vector shrinks, because it holds smart pointers and erasing
  // moves those, not the filters themselves.
  const CFileElt* kept[] = {kb_->filters[0].get(), kb_->filters[2].get()};
  QListWidget* filters = ui_->filterListWidget;
  window_->panels().refresh();  // the panels again from the knowledge base, unmodified
  // In this mode each setSelected() adds to the selection. In single selection mode, selecting row
  // 3 would drop row 1.
  filters->setSelectionMode(QAbstractItemView::MultiSelection);
  filters->clearSelection();
  // Rows 1 and 3 are chosen with a gap on purpose to the check: once row 1 is gone, "Nouveau"
  // slides from row 3 to row 2, so a deletion by remembered rows would miss it.
  filters->item(1)->setSelected(true);
  filters->item(3)->setSelected(true);
  // The description is unmodified at this point, so the mark found after the command comes from
  // the deletion.
  QVERIFY(!window_->document().isXmlModified());
  window_->panelCommands().on_delFilterToolButton_clicked();
  QCOMPARE(texts(filters), (QStringList{"Vannes ouvertes", "Tout"}));
  QCOMPARE(kb_->filters.size(), size_t(2));
  QCOMPARE(kb_->filters[0].get(), kept[0]);
  QCOMPARE(kb_->filters[1].get(), kept[1]);
  QVERIFY(window_->document().isXmlModified());
  // Nothing selected: nothing happens.
  filters->clearSelection();
  window_->panelCommands().on_delFilterToolButton_clicked();
  QCOMPARE(kb_->filters.size(), size_t(2));

  // A layer moved up and deleted is that layer, not the one now at its old row.
  QListWidget* layers = ui_->layerListWidget;
  const CFileElt* vide = kb_->layers[1].get();
  layers->setCurrentRow(1);
  // The move changes the panel only; the knowledge base keeps its order until apply(). Row 0 is
  // now "Vide" in the list but still "Hydraulique" in kb_->layers, so a deletion by row would
  // remove the wrong layer.
  window_->panelCommands().on_upLayerToolButton_clicked();
  QCOMPARE(texts(layers), (QStringList{"Vide", "Hydraulique"}));
  layers->clearSelection();
  layers->item(0)->setSelected(true);
  window_->panelCommands().on_delLayerToolButton_clicked();
  QCOMPARE(texts(layers), QStringList{"Hydraulique"});
  QCOMPARE(names(kb_->layers), QStringList{"Hydraulique"});
  // The layer behind `vide` is gone by now. Its address may be compared but must not be
  // dereferenced.
  QVERIFY(kb_->layers[0].get() != vide);

  // Visualisations and families: the selected names go.
  ui_->visuListWidget->setCurrentRow(0);
  window_->panelCommands().on_delVisuToolButton_clicked();
  ui_->familyListWidget->setCurrentRow(1);
  window_->panelCommands().on_delFamilyToolButton_clicked();
  // The deleted names leave the knowledge base only here, since the two name lists are taken over
  // from the panels at the synchronisation.
  window_->panels().apply();
  QCOMPARE(kb_->visualisations, std::vector<std::string>{"Maintenance"});
  QCOMPARE(kb_->paletteFamilies, std::vector<std::string>{"Hydraulique"});
  QVERIFY(!window_->xmlEditor()->toPlainText().contains(QStringLiteral("<NOM_FILTRE>Pages")));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void PanelCommandsTest::deletedTreeEntries() {
  openCircuit();
  // Constants, groups and algorithms: the element each selected item carries.
  ui_->cstPrecTreeWidget->setCurrentItem(ui_->cstPrecTreeWidget->topLevelItem(1));
  window_->panelCommands().on_delCstPrecToolButton_clicked();
  QCOMPARE(texts(ui_->cstPrecTreeWidget), (QStringList{"VERSION", "VIDE"}));
  QCOMPARE(names(kb_->precompConstants), (QStringList{"VERSION", "VIDE"}));
  ui_->nrgListWidget->setCurrentRow(0);
  window_->panelCommands().on_delNrgToolButton_clicked();
  QVERIFY(kb_->namingRuleGroups.empty());
  QCOMPARE(ui_->nrgListWidget->count(), 0);
  ui_->algoTreeWidget->setCurrentItem(ui_->algoTreeWidget->topLevelItem(1));
  // "Nommage" goes to row 0 in the tree while the knowledge base still has "BlocsObstruction"
  // there. The moved item stays current, so the deletion that follows must take "Nommage".
  window_->panelCommands().on_upAlgoToolButton_clicked();
  window_->panelCommands().on_delAlgoToolButton_clicked();
  QCOMPARE(texts(ui_->algoTreeWidget), QStringList{"BlocsObstruction"});
  QCOMPARE(names(kb_->algorithms), QStringList{"BlocsObstruction"});
  // The deleted elements are no longer reached: the panels' items are gone with them.
  window_->panels().apply();
  const QString xml = window_->xmlEditor()->toPlainText();
  QVERIFY(!xml.contains(QStringLiteral("NOM=\"DETAIL\"")));
  QVERIFY(!xml.contains(QStringLiteral("<GRN NOM=\"Standard\"")));
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void PanelCommandsTest::reorderedLayersAndAlgorithms() {
  openCircuit();
  // At the ends nothing moves and nothing is marked.
  ui_->layerListWidget->setCurrentRow(0);
  // The four cases are up from the first row, down from the last row, up from the first algorithm
  // and down without a current item.
  window_->panelCommands().on_upLayerToolButton_clicked();
  ui_->layerListWidget->setCurrentRow(1);
  window_->panelCommands().on_downLayerToolButton_clicked();
  ui_->algoTreeWidget->setCurrentItem(ui_->algoTreeWidget->topLevelItem(0));
  window_->panelCommands().on_upAlgoToolButton_clicked();
  ui_->algoTreeWidget->setCurrentItem(nullptr);
  window_->panelCommands().on_downAlgoToolButton_clicked();
  QCOMPARE(texts(ui_->layerListWidget), (QStringList{"Hydraulique", "Vide"}));
  QCOMPARE(texts(ui_->algoTreeWidget), (QStringList{"BlocsObstruction", "Nommage"}));
  QVERIFY(!window_->document().isXmlModified());

  ui_->layerListWidget->setCurrentRow(0);
  window_->panelCommands().on_downLayerToolButton_clicked();
  QCOMPARE(texts(ui_->layerListWidget), (QStringList{"Vide", "Hydraulique"}));
  // The current row follows the moved layer from 0 to 1, so that pressing the button again moves
  // the same layer on.
  QCOMPARE(ui_->layerListWidget->currentRow(), 1);
  QVERIFY(window_->document().isXmlModified());
  ui_->algoTreeWidget->setCurrentItem(ui_->algoTreeWidget->topLevelItem(0));
  window_->panelCommands().on_downAlgoToolButton_clicked();
  QCOMPARE(texts(ui_->algoTreeWidget), (QStringList{"Nommage", "BlocsObstruction"}));
  QCOMPARE(ui_->algoTreeWidget->currentItem()->text(0), QStringLiteral("BlocsObstruction"));
  // Up and down again cancel out, which works only if the moved item stays current each time:
  // Nommage, BlocsObstruction becomes BlocsObstruction, Nommage and then the first order again.
  window_->panelCommands().on_upAlgoToolButton_clicked();
  window_->panelCommands().on_downAlgoToolButton_clicked();
  // The knowledge base follows at the synchronisation.
  QCOMPARE(names(kb_->layers), (QStringList{"Hydraulique", "Vide"}));
  // apply() brings the order of the panels into the knowledge base and writes the XML text from
  // it, so both are checked after this call and neither before.
  window_->panels().apply();
  QCOMPARE(names(kb_->layers), (QStringList{"Vide", "Hydraulique"}));
  QCOMPARE(names(kb_->algorithms), (QStringList{"Nommage", "BlocsObstruction"}));
  const QString xml = window_->xmlEditor()->toPlainText();
  QVERIFY(xml.indexOf(QStringLiteral("<NOM>Vide</NOM>")) < xml.indexOf(QStringLiteral("<NOM>Hydraulique</NOM>")));
}

void PanelCommandsTest::processingModels() {
  openCircuit();
  QTreeWidget* tree = ui_->modelTreeWidget;
  // Nothing current: nothing happens.
  tree->setCurrentItem(nullptr);
  window_->panelCommands().on_newModelToolButton_clicked();
  QVERIFY(!window_->document().isXmlModified());

  // Row n of the tree's top level belongs to kb_->procModels[n]. The names are kept as the base
  // for the counts below, so the test does not depend on how many simulation models the circuit
  // has.
  const QStringList simulation = names(kb_->procModels[1]);
  tree->setCurrentItem(tree->topLevelItem(1));
  window_->panelCommands().on_newModelToolButton_clicked();
  QCOMPARE(texts(tree, tree->topLevelItem(1)), simulation + QStringList{"Nouveau"});
  QTreeWidgetItem* added = tree->currentItem();
  QCOMPARE(added->parent(), tree->topLevelItem(1));
  QVERIFY(added->flags() & Qt::ItemIsEditable);
  // elementOf() gives the base type CFileElt. The cast yields null both for an item without an
  // element and for an element that is no processing model, and the next check catches either.
  auto* model = dynamic_cast<CProcModel*>(window_->panels().elements().elementOf(added));
  QVERIFY(model);
  // The kind stored in the model must equal the index of the vector that holds it, here 1. The 200
  // rounds are the value a new model starts with.
  QCOMPARE(model->kind, 1);
  QCOMPARE(model->ruleRounds, 200);
  QCOMPARE(kb_->procModels[1].back().get(), model);
  // With a model current, the new one goes under the same kind.
  window_->panelCommands().on_newModelToolButton_clicked();
  // The current item was the model just added, not a kind, so the command has to go up to its
  // parent. Two models have been added in all, hence the 2.
  QCOMPARE(kb_->procModels[1].size(), size_t(simulation.size() + 2));
  QCOMPARE(tree->currentItem()->parent(), tree->topLevelItem(1));

  // Editing a model: the item's tool tip becomes its description; the name stays.
  tree->setCurrentItem(added);
  // The second new model had become current, so `added` is made current again before this edit.
  // The dialog's title confirms the name, and accept() is what carries the text over to the model
  // and the tool tip.
  QVERIFY(withDialog([this] { window_->panelCommands().on_editModelToolButton_clicked(); },
                     [](QDialog* dialog) {
                       QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Modèle de traitement Nouveau"));
                       child<QPlainTextEdit>(dialog, "plainTextEdit")->setPlainText("Simulation longue");
                       dialog->accept();
                     }));
  QCOMPARE(model->description, std::string("Simulation longue"));
  QCOMPARE(added->toolTip(0), QStringLiteral("Simulation longue"));
  QCOMPARE(added->text(0), QStringLiteral("Nouveau"));
  // A kind item is no model: nothing to edit.
  tree->setCurrentItem(tree->topLevelItem(0));
  QVERIFY(!withDialog([this] { window_->panelCommands().on_editModelToolButton_clicked(); }, [](QDialog* d) { d->reject(); }));

  // Deleting a kind and a model together deletes the model only.
  tree->setSelectionMode(QAbstractItemView::MultiSelection);
  // Earlier calls to setCurrentItem() have left items selected. They are cleared so that exactly
  // the kind and `added` are deleted.
  tree->clearSelection();
  tree->topLevelItem(1)->setSelected(true);
  added->setSelected(true);
  window_->panelCommands().on_delModelToolButton_clicked();
  QCOMPARE(tree->topLevelItemCount(), 5);
  // Two models were added and one is deleted, so one more than at the start remains. The kind
  // items are still five.
  QCOMPARE(kb_->procModels[1].size(), size_t(simulation.size() + 1));
  // `model` points to a deleted object from here on, so it is only compared as an address. The two
  // new models share a name, and only the address shows that the right one went.
  for (const auto& held : kb_->procModels[1]) QVERIFY(held.get() != model);
  window_->panels().apply();
  QCOMPARE(names(kb_->procModels[1]), simulation + QStringList{"Nouveau"});
  QCOMPARE(wbtest::user().texts(), QStringList());
}

void PanelCommandsTest::editingDialogs_data() {
  // `panel` selects the widget and the command, `title` is the expected window title,
  // `descriptionEdit` is the object name of the text field in that dialog, and `row` is the item
  // to edit. Two of the rows use row 1, so a command that took the first entry regardless would
  // fail.
  QTest::addColumn<QString>("panel");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("descriptionEdit");
  QTest::addColumn<int>("row");
  QTest::newRow("filter") << "filter" << "Filtre Vannes ouvertes" << "descTextEdit" << 0;
  QTest::newRow("layer") << "layer" << "Calque Vide" << "descTextEdit" << 1;
  QTest::newRow("precompilation constant") << "cstPrec" << QString::fromUtf8("Constante de précompilation VERSION")
                                           << "descPlainTextEdit" << 0;
  QTest::newRow("naming-rule group") << "nrg" << QString::fromUtf8("Groupe de règles de nommage Standard")
                                     << "plainTextEdit" << 0;
  QTest::newRow("algorithm") << "algo" << "Algorithme Nommage" << "descriptionPlainTextEdit" << 1;
}

void PanelCommandsTest::editingDialogs() {
  QFETCH(QString, panel);
  QFETCH(QString, title);
  QFETCH(QString, descriptionEdit);
  QFETCH(int, row);
  openCircuit();
  // The item of the panel at `row`, the element it carries and its edit command.
  CFileElt* element = nullptr;
  std::function<void()> edit;
  std::function<void()> selectNone;
  if (panel == "filter" || panel == "layer" || panel == "nrg") {
    QListWidget* list = panel == "filter" ? ui_->filterListWidget : panel == "layer" ? ui_->layerListWidget : ui_->nrgListWidget;
    list->setCurrentRow(row);
    element = window_->panels().elements().elementOf(list->item(row));
    // The list is captured by value because the local variable is gone by the time selectNone()
    // runs, after this branch has ended.
    selectNone = [list] { list->setCurrentItem(nullptr); };
  } else {
    QTreeWidget* tree = panel == "cstPrec" ? ui_->cstPrecTreeWidget : ui_->algoTreeWidget;
    tree->setCurrentItem(tree->topLevelItem(row));
    element = window_->panels().elements().elementOf(tree->topLevelItem(row));
    selectNone = [tree] { tree->setCurrentItem(nullptr); };
  }
  QVERIFY(element);
  CMainWindow* window = window_.get();
  edit = panel == "filter"    ? std::function<void()>([window] { window->panelCommands().on_editFilterToolButton_clicked(); })
         : panel == "layer"   ? std::function<void()>([window] { window->panelCommands().on_editLayerToolButton_clicked(); })
         : panel == "nrg"     ? std::function<void()>([window] { window->panelCommands().on_editNrgToolButton_clicked(); })
         : panel == "cstPrec" ? std::function<void()>([window] { window->panelCommands().on_editCstPrecToolButton_clicked(); })
                              : std::function<void()>([window] { window->panelCommands().on_editAlgoToolButton_clicked(); });
  // A copy, as the element's own text is overwritten by the accepted edit further down.
  const std::string before = element->description;

  // Cancel changes nothing.
  QDialog* shown = nullptr;
  QVERIFY(withDialog(edit, [&](QDialog* dialog) {
    shown = dialog;
    QCOMPARE(dialog->windowTitle(), title);
    // Set through the property system because the description field need not have the same widget
    // class in each dialog. If the field had no such property, the element would keep its text and
    // the check after OK would fail.
    dialog->findChild<QWidget*>(descriptionEdit)->setProperty("plainText", "annulé");
    dialog->reject();
  }));
  QCOMPARE(element->description, before);
  QVERIFY(!window_->document().isXmlModified());

  // OK writes the element and marks the description; the same dialog serves again.
  QVERIFY(withDialog(edit, [&](QDialog* dialog) {
    // The address noted in the cancelled run must come back: closing the dialog does not destroy
    // it, and a second command reuses it.
    QCOMPARE(dialog, shown);
    dialog->findChild<QWidget*>(descriptionEdit)->setProperty("plainText", QString::fromUtf8("Décrit"));
    dialog->accept();
  }));
  QVERIFY2(wbtest::user().texts().isEmpty(), qPrintable(wbtest::user().texts().join('|')));
  // The element holds Latin-1 bytes while the editor holds Unicode, so the same word is checked in
  // two forms: with the byte E9 here and as "Décrit" in the XML text below.
  QCOMPARE(element->description, std::string("D\xe9" "crit"));
  QVERIFY(window_->document().isXmlModified());
  QCOMPARE(wbtest::user().texts(), QStringList());
  window_->panels().apply();
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QString::fromUtf8("Décrit")));

  // Without a current item nothing opens.
  selectNone();
  QVERIFY(!withDialog(edit, [](QDialog* dialog) { dialog->reject(); }));
}

void PanelCommandsTest::xmlLineOfAnElement() {
  openCircuit();
  QMdiSubWindow* textWindow = wbtest::windowOf(ui_, window_->kbTextEditor());
  QMdiSubWindow* xmlWindow = wbtest::windowOf(ui_, window_->xmlEditor());
  // The text window is put in front first, so that a switch to the XML window, or the lack of one,
  // can be seen.
  ui_->mdiArea->setActiveSubWindow(textWindow);
  // A visualisation carries nothing: nothing happens.
  window_->panels().itemDoubleClicked(ui_->visuListWidget->item(0));
  QCOMPARE(ui_->mdiArea->activeSubWindow(), textWindow);

  const CFileElt* filter = kb_->filters[1].get();
  // Lines count from 1, so a value above 0 means that the filter has a place in the XML text.
  QVERIFY(filter->line > 0);
  window_->panels().itemDoubleClicked(ui_->filterListWidget->item(1));
  QCOMPARE(ui_->mdiArea->activeSubWindow(), xmlWindow);
  QCOMPARE(wbtest::cursorLine(window_->xmlEditor()), filter->line);
  QVERIFY(lineText(window_->xmlEditor(), filter->line).contains(QStringLiteral("FILTRE")));

  // "Sélectionner xml" of a panel leads to its current item's element.
  ui_->mdiArea->setActiveSubWindow(textWindow);
  QTreeWidgetItem* model = ui_->modelTreeWidget->topLevelItem(1)->child(0);
  ui_->modelTreeWidget->setCurrentItem(model);
  // The action is found by its label and triggered as the context menu would do it. It has no item
  // of its own to go by, hence the current item set just before.
  panelAction(ui_->modelTreeWidget, QString::fromUtf8("Sélectionner xml"))->trigger();
  QCOMPARE(ui_->mdiArea->activeSubWindow(), xmlWindow);
  QCOMPARE(wbtest::cursorLine(window_->xmlEditor()), kb_->procModels[1][0]->line);
  QVERIFY(lineText(window_->xmlEditor(), kb_->procModels[1][0]->line).contains(QStringLiteral("MODELE_SIMULATION")));

  // A new algorithm gets its line once the description is written again.
  window_->panelCommands().on_newAlgoToolButton_clicked();
  // The new algorithm was not read from the XML text, so it has no line there until apply() writes
  // the description. Its line is therefore read after this call.
  window_->panels().apply();
  QTreeWidgetItem* algo = ui_->algoTreeWidget->topLevelItem(2);
  ui_->algoTreeWidget->setCurrentItem(algo);
  panelAction(ui_->algoTreeWidget, QString::fromUtf8("Sélectionner xml"))->trigger();
  const int line = kb_->algorithms.back()->line;
  QVERIFY(line > 0);
  QCOMPARE(wbtest::cursorLine(window_->xmlEditor()), line);
  // The name may stand on the element's own line or on the one after it; either layout is
  // accepted.
  QVERIFY(lineText(window_->xmlEditor(), line + 1).contains(QStringLiteral("Nouveau")) ||
          lineText(window_->xmlEditor(), line).contains(QStringLiteral("Nouveau")));
}

void PanelCommandsTest::newConstantValueReachesThePrecompiler() {
  openCircuit();
  window_->panelCommands().on_newCstPrecToolButton_clicked();
  // Row 3 follows the three constants of the circuit. The rename reaches the element at once,
  // before the value is given.
  QTreeWidgetItem* item = ui_->cstPrecTreeWidget->topLevelItem(3);
  item->setText(0, QStringLiteral("NB_POMPES"));
  QCOMPARE(kb_->precompConstants.back()->name, std::string("NB_POMPES"));
  // Kept so that the circuit's own text can be put back before apply(); the two-line sample serves
  // the precompiler runs only.
  const QString original = window_->kbTextEditor()->toPlainText();
  window_->kbTextEditor()->setPlainText(QStringLiteral("// pompes\nNOMBRE = NB_POMPES ;\n"));
  // Runs the precompiler and reads the editor in the window that is active afterwards, where the
  // result is shown. If that window holds no plain text editor, an empty string comes back and the
  // check on its text fails.
  const auto precompiled = [this] {
    window_->runs().on_actionPrecompile_triggered();
    auto* result = qobject_cast<QPlainTextEdit*>(ui_->mdiArea->activeSubWindow()->widget());
    return result ? result->toPlainText() : QString();
  };
  // Without a value the constant defines nothing.
  QVERIFY(precompiled().contains(QStringLiteral("NOMBRE = NB_POMPES ;")));
  // Column 1 is the value. No apply() follows, so this also shows that the precompiler takes the
  // value straight after the edit: NB_POMPES turns into 3.
  item->setText(1, QStringLiteral("3"));
  const QString text = precompiled();
  QVERIFY2(text.contains(QStringLiteral("NOMBRE = 3 ;")), qPrintable(text));
  QCOMPARE(wbtest::user().texts(), QStringList());
  // The synchronisation gives the constant its value for the processor runs.
  window_->kbTextEditor()->setPlainText(original);
  window_->panels().apply();
  QCOMPARE(wbtest::user().texts(), QStringList());
  QCOMPARE(kb_->precompConstants.back()->value, std::string("3"));
}

void PanelCommandsTest::typeAndQzmEdits() {
  openCircuit();
  CVrlClass* vanne = kb_->classes.at("Vanne").get();
  // Walks the whole tree, as a type may stand at any depth. The loop does not stop at a match, so
  // if a type appears more than once its last item becomes current.
  const auto select = [](CClassTreeWidget* tree, const CVrlClass* cls) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (tree->classOfItem(*it) == cls) tree->setCurrentItem(*it);
    return tree->currentItem() != nullptr;
  };
  QVERIFY(select(ui_->classesTreeView, vanne));
  const std::string abbreviation = vanne->abbreviation;
  QVERIFY(withDialog([this] { window_->classPanels().on_editClassToolButton_clicked(); }, [](QDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Vanne"));
    // The same text is entered twice, first cancelled and then accepted, so the only difference
    // between the two runs is how the dialog is closed.
    child<QLineEdit>(dialog, "shortNameLineEdit")->setText("VX");
    dialog->reject();
  }));
  QCOMPARE(vanne->abbreviation, abbreviation);
  QVERIFY(!window_->document().isXmlModified());
  QVERIFY(withDialog([this] { window_->classPanels().on_editClassToolButton_clicked(); }, [](QDialog* dialog) {
    child<QLineEdit>(dialog, "shortNameLineEdit")->setText("VX");
    dialog->accept();
  }));
  QCOMPARE(vanne->abbreviation, std::string("VX"));
  QVERIFY(window_->document().isXmlModified());
  // Besides writing the XML text, this leaves the description unmodified, which the icon checks
  // below start from.
  window_->panels().apply();
  QVERIFY(window_->xmlEditor()->toPlainText().contains(QStringLiteral("VX")));

  // The palette edits the type it shows; an item that is no type opens nothing.
  QVERIFY(select(ui_->paletteListWidget, vanne));
  QVERIFY(withDialog([this] { window_->classPanels().on_editPalClassToolButton_clicked(); }, [](QDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Vanne"));
    dialog->reject();
  }));
  ui_->classesTreeView->setCurrentItem(nullptr);
  QVERIFY(!withDialog([this] { window_->classPanels().on_editClassToolButton_clicked(); }, [](QDialog* dialog) { dialog->reject(); }));

  // The QZM icon: the default variant "QZM" of a nameless type, kept by the panel until the
  // synchronisation.
  QVERIFY(!window_->document().isXmlModified());
  QVERIFY(withDialog([this] { window_->panelCommands().on_editQZMToolButton_clicked(); }, [](QDialog* dialog) {
    QCOMPARE(child<QLineEdit>(dialog, "fileNameLineEdit")->text(), QStringLiteral("QZM"));
    QVERIFY(!child<QLineEdit>(dialog, "fileNameLineEdit")->isEnabled());
    dialog->reject();
  }));
  QVERIFY(!window_->document().isXmlModified());
  // This knowledge base has no QZM icon: "QZM" needs one before OK is taken.
  QVERIFY(withDialog([this] { window_->panelCommands().on_editQZMToolButton_clicked(); }, [](QDialog* dialog) { dialog->accept(); }));
  // The refused OK leaves the dialog open, and withDialog() then cancels it; otherwise the command
  // would not return. The message is recorded and the description stays unmarked.
  QCOMPARE(wbtest::user().texts(), QStringList{QString::fromUtf8("Nom icone: Le nom de fichier doit être vide")});
  QVERIFY(!window_->document().isXmlModified());
  wbtest::user().reset();
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString bitmap = folder_->filePath(QStringLiteral("qzm.bmp"));
  QVERIFY(picture.save(bitmap, "BMP"));
  // Queued before the dialog opens, because the browse button asks for a file and the test user
  // answers with this path.
  wbtest::user().files.push_back(bitmap);
  QVERIFY(withDialog([this] { window_->panelCommands().on_editQZMToolButton_clicked(); }, [](QDialog* dialog) {
    // click() runs the button's slot before it returns, so the icon is loaded by the time accept()
    // checks for it.
    child<QToolButton>(dialog, "browseIconToolButton")->click();
    dialog->accept();
  }));
  QCOMPARE(wbtest::user().texts(), QStringList());
  QVERIFY(window_->document().isXmlModified());
  // The panel shows the new icon as soon as OK is taken, while the knowledge base gets it only
  // from the apply() that follows.
  QCOMPARE(ui_->QZMIconLabel->pixmap().size(), QSize(16, 16));
  window_->panels().apply();
  // The knowledge base must hold the file's bytes as they are, not a re-encoded picture. The size
  // is passed along because the image data may contain zero bytes, at which a plain C string would
  // end.
  QCOMPARE(QByteArray(kb_->qzmImage.data(), qsizetype(kb_->qzmImage.size())), wbtest::fileBytes(bitmap));
}

// QTEST_MAIN supplies main() with the application object the widgets need. The moc include after
// it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(PanelCommandsTest)
#include "panelcommands_test.moc"
