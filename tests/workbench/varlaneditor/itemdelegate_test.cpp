// Tests of the item delegate (choice lists in each mode, multi-line texts, read-only and
// numeric columns, writing only changes) and of moving selected tree items.
#include "utils/varlaneditor/itemdelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>
#include <QValidator>

namespace {

/// A one-cell model whose cell holds `value` and, under the choice-list role, `choices`.
struct Cell {
  // Builds one row of two columns, of which only the first cell is filled. The choices are stored
  // only if the variant is valid. An empty QVariantList still makes a valid variant, so it does
  // reach the choice-list role.
  Cell(const QVariant& value, const QVariant& choices) : model(1, 2) {
    model.setData(model.index(0, 0), value, Qt::EditRole);
    if (choices.isValid()) model.setData(model.index(0, 0), choices, CItemDelegate::kChoiceListRole);
  }
  // The index points into the model held by this struct, so it may be used only while the Cell is
  // alive.
  QModelIndex index() const { return model.index(0, 0); }
  QStandardItemModel model;
};

}  // namespace

class ItemDelegateTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs each slot with the one of the same name ending in _data and runs it once for
  // every row found there.
  void choiceLists_data();
  void choiceLists();
  void oneDelegateSeveralModes();
  void multiLineText();
  void readOnlyAndNumericColumns();
  void standardEditorWritesChanges();
  void moves_data();
  void moves();
};

// Each row must stream its values in the order and with the types of these columns, because the
// test fetches them by name and type.
void ItemDelegateTest::choiceLists_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QVariant>("stored");
  QTest::addColumn<int>("opensOn");      // current entry after setEditorData
  QTest::addColumn<QString>("editText");  // shown text after setEditorData
  QTest::addColumn<int>("choose");        // entry chosen by the user, -1 none
  QTest::addColumn<QString>("typed");     // text typed into an editable combo
  QTest::addColumn<QVariant>("written");  // what the model holds afterwards
  // Number of dataChanged signals seen while setModelData runs. Zero means that closing the editor
  // left the model alone.
  QTest::addColumn<int>("writes");

  const QVariant a("a");
  // Mode 2 stores text: the cell holds "a", the combo opens on entry 0, the user picks entry 1,
  // and "b" is written once.
  QTest::newRow("text mode writes the chosen text") << 2 << a << 0 << "a" << 1 << "" << QVariant("b") << 1;
  QTest::newRow("text mode, same choice: nothing") << 2 << QVariant("b") << 1 << "b" << 1 << "" << QVariant("b") << 0;
  // Modes 0 and 1 store a position. The stored text "a" still finds entry 0, but picking "b"
  // writes the number 1, counted among the entries without the leading mode.
  QTest::newRow("index mode writes the index") << 0 << a << 0 << "a" << 1 << "" << QVariant(1) << 1;
  QTest::newRow("index mode 1 writes the index") << 1 << a << 0 << "a" << 2 << "" << QVariant(2) << 1;
  QTest::newRow("stored index opens on its entry and stays") << 0 << QVariant(2) << 2 << "c" << -1 << "" << QVariant(2) << 0;
  QTest::newRow("stored index changed") << 0 << QVariant(2) << 2 << "c" << 0 << "" << QVariant(0) << 1;
  // Index 7 lies beyond the three entries, so the combo opens on none. Closing it without a choice
  // must keep 7 and not write the combo's -1 over it.
  QTest::newRow("stored index out of range stays") << 0 << QVariant(7) << -1 << "" << -1 << "" << QVariant(7) << 0;
  // Only mode 3 is editable. The current entry stays 0 while the edit field reads "zz", so the
  // index alone does not tell what is shown, and nothing may be written from it.
  QTest::newRow("editable: unknown text in the edit field, kept")
      << 3 << QVariant("zz") << 0 << "zz" << -1 << "" << QVariant("zz") << 0;
  QTest::newRow("editable: typed text written") << 3 << a << 0 << "a" << -1 << "new" << QVariant("new") << 1;
  QTest::newRow("fixed: unknown text kept until a choice") << 2 << QVariant("zz") << -1 << "" << -1 << "" << QVariant("zz") << 0;
  QTest::newRow("fixed: unknown text replaced by a choice") << 2 << QVariant("zz") << -1 << "" << 1 << "" << QVariant("b") << 1;
  // The stored "B" does not match the entry "b", so no entry is current until one is chosen, and
  // then "b" replaces it.
  QTest::newRow("case counts") << 2 << QVariant("B") << -1 << "" << 1 << "" << QVariant("b") << 1;
}

void ItemDelegateTest::choiceLists() {
  QFETCH(int, mode);
  QFETCH(QVariant, stored);
  QFETCH(int, opensOn);
  QFETCH(QString, editText);
  QFETCH(int, choose);
  QFETCH(QString, typed);
  QFETCH(QVariant, written);
  QFETCH(int, writes);

  // The first element of the list is the mode and the rest are the entries, which is why four
  // elements give a combo of three.
  Cell cell(stored, QVariantList{mode, "a", "b", "c"});
  CItemDelegate delegate;
  // Owns the editor. Declared after the cell and the delegate, it is destroyed first, so the
  // editor is gone before either of them.
  QWidget parent;
  QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), cell.index());
  auto* combo = qobject_cast<QComboBox*>(editor);
  QVERIFY(combo);
  QCOMPARE(combo->objectName(), QString("TravikCB"));
  QCOMPARE(combo->count(), 3);
  QCOMPARE(combo->isEditable(), mode == 3);
  QCOMPARE(delegate.comboMode, mode);

  delegate.setEditorData(combo, cell.index());
  QCOMPARE(combo->currentIndex(), opensOn);
  QCOMPARE(combo->currentText(), editText);
  // These two lines stand in for the user. A choice of -1 and an empty typed text leave the editor
  // as setEditorData filled it.
  if (choose >= 0) combo->setCurrentIndex(choose);
  if (!typed.isEmpty()) combo->setEditText(typed);

  // The spy starts only here, because filling the cell also emits dataChanged. It therefore counts
  // nothing but what setModelData writes.
  QSignalSpy changes(&cell.model, &QAbstractItemModel::dataChanged);
  delegate.setModelData(combo, &cell.model, cell.index());
  QCOMPARE(changes.size(), writes);
  QCOMPARE(cell.model.data(cell.index(), Qt::EditRole), written);
}

void ItemDelegateTest::oneDelegateSeveralModes() {
  // Two editors of one delegate open at once: each keeps the mode of its own cell.
  Cell byIndex(QVariant("a"), QVariantList{0, "a", "b"});
  Cell byText(QVariant("a"), QVariantList{2, "a", "b"});
  CItemDelegate delegate;
  QWidget parent;
  auto* first = qobject_cast<QComboBox*>(delegate.createEditor(&parent, {}, byIndex.index()));
  auto* second = qobject_cast<QComboBox*>(delegate.createEditor(&parent, {}, byText.index()));
  // The field holds the mode of the editor created last, here 2. Were it used for the first
  // editor, the write below would store the text "b" instead of the index 1.
  QCOMPARE(delegate.comboMode, 2);
  delegate.setEditorData(first, byIndex.index());
  first->setCurrentIndex(1);
  delegate.setModelData(first, &byIndex.model, byIndex.index());
  // Read with the default display role: QStandardItemModel keeps display and edit data as one
  // value, so this sees what was written for editing.
  QCOMPARE(byIndex.model.data(byIndex.index()), QVariant(1));
  delete second;

  Cell empty(QVariant("x"), QVariantList{});  // no mode: the standard editor
  QVERIFY(qobject_cast<QLineEdit*>(delegate.createEditor(&parent, {}, empty.index())));
}

void ItemDelegateTest::multiLineText() {
  // The choice-list role holds a plain string here, not a list, and the delegate answers with a
  // multi-line editor.
  Cell cell(QVariant("one\ntwo"), QVariant("one\ntwo"));
  CItemDelegate delegate;
  QWidget parent;
  auto* edit = qobject_cast<QPlainTextEdit*>(delegate.createEditor(&parent, {}, cell.index()));
  QVERIFY(edit);
  // The text is there before setEditorData has been called, so createEditor itself puts it in.
  QCOMPARE(edit->toPlainText(), QString("one\ntwo"));
  delegate.setEditorData(edit, cell.index());
  QSignalSpy changes(&cell.model, &QAbstractItemModel::dataChanged);
  delegate.setModelData(edit, &cell.model, cell.index());
  QCOMPARE(changes.size(), 0);
  edit->setPlainText("three");
  delegate.setModelData(edit, &cell.model, cell.index());
  QCOMPARE(cell.model.data(cell.index()), QVariant("three"));
}

void ItemDelegateTest::readOnlyAndNumericColumns() {
  QStandardItemModel model(1, 3);
  for (int column = 0; column < 3; ++column) model.setData(model.index(0, column), QString("1"));
  CItemDelegate delegate;
  // The three sets hold column numbers and are filled before an editor is asked for.
  delegate.readOnlyColumns.insert(0);
  delegate.intColumns.insert(1);
  delegate.realColumns.insert(2);
  QCOMPARE(delegate.sizeHint({}, model.index(0, 1)), QSize(100, 17));

  QTreeView view;
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  // Goes through a real view, since a view asks its delegate for the editor and indexWidget then
  // shows whether it got one.
  view.openPersistentEditor(model.index(0, 0));
  QVERIFY(!view.indexWidget(model.index(0, 0)));  // no editor for a read-only column

  QWidget parent;
  auto* integer = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, {}, model.index(0, 1)));
  auto* real = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, {}, model.index(0, 2)));
  QVERIFY(integer && real && integer->validator() && real->validator());
  // validate takes the text and the position by reference and may change them, so the lambda works
  // on its own copy of the text.
  auto state = [](QLineEdit* edit, QString text) {
    int pos = 0;
    return edit->validator()->validate(text, pos);
  };
  QCOMPARE(state(integer, "-12"), QValidator::Acceptable);
  // A line edit refuses typed input that is Invalid, while Intermediate input could still be
  // entered. The test therefore asks for Invalid, not merely for something other than Acceptable.
  QCOMPARE(state(integer, "1.5"), QValidator::Invalid);
  QCOMPARE(state(real, "-1.5e-3"), QValidator::Acceptable);
  QCOMPARE(state(real, "1x2"), QValidator::Invalid);
  QCOMPARE(state(real, "1,5"), QValidator::Invalid);
}

void ItemDelegateTest::standardEditorWritesChanges() {
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QString("text"));
  CItemDelegate delegate;
  QWidget parent;
  auto* line = qobject_cast<QLineEdit*>(delegate.createEditor(&parent, {}, model.index(0, 0)));
  QVERIFY(line);
  delegate.setEditorData(line, model.index(0, 0));
  QCOMPARE(line->text(), QString("text"));
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  delegate.setModelData(line, &model, model.index(0, 0));
  QCOMPARE(changes.size(), 0);
  line->setText("other");
  delegate.setModelData(line, &model, model.index(0, 0));
  // The spy has counted since before the first, unchanged write, so a total of one means that only
  // the second call wrote.
  QCOMPARE(changes.size(), 1);
  QCOMPARE(model.data(model.index(0, 0)), QVariant("other"));
}

void ItemDelegateTest::moves_data() {
  QTest::addColumn<bool>("up");
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<QString>("order");
  QTest::addColumn<bool>("moved");
  QTest::addColumn<QList<int>>("selectedAfter");
  QTest::newRow("top block stays") << true << QList<int>{0, 1} << "ABCDE" << false << QList<int>{0, 1};
  // A is at the top already and stays, while C changes places with B: ABCDE becomes ACBDE, and the
  // selected rows 0 and 2 become 0 and 1.
  QTest::newRow("up past a gap") << true << QList<int>{0, 2} << "ACBDE" << true << QList<int>{0, 1};
  QTest::newRow("two apart move up") << true << QList<int>{1, 3} << "BADCE" << true << QList<int>{0, 2};
  QTest::newRow("bottom block stays") << false << QList<int>{3, 4} << "ABCDE" << false << QList<int>{3, 4};
  // The mirror case: E is last and stays, C changes places with D, and the selection ends on rows
  // 3 and 4.
  QTest::newRow("down past a gap") << false << QList<int>{2, 4} << "ABDCE" << true << QList<int>{3, 4};
  QTest::newRow("two apart move down") << false << QList<int>{0, 2} << "BADCE" << true << QList<int>{1, 3};
  QTest::newRow("nothing selected") << true << QList<int>{} << "ABCDE" << false << QList<int>{};
}

void ItemDelegateTest::moves() {
  QFETCH(bool, up);
  QFETCH(QList<int>, selected);
  QFETCH(QString, order);
  QFETCH(bool, moved);
  QFETCH(QList<int>, selectedAfter);
  QTreeWidget tree;
  tree.setSelectionMode(QAbstractItemView::MultiSelection);
  for (QChar name : QString("ABCDE")) {
    auto* item = new QTreeWidgetItem(&tree, QStringList{name});
    new QTreeWidgetItem(item, QStringList{name.toLower()});  // a child, never moved on its own
  }
  for (int row : selected) tree.topLevelItem(row)->setSelected(true);
  // The child of E is selected in every row of the table. It must not count as an item to move: in
  // the "nothing selected" row it is the only selection, and the result is still false.
  tree.topLevelItem(4)->child(0)->setSelected(true);
  QCOMPARE(up ? moveSelectedItemsUp(&tree) : moveSelectedItemsDown(&tree), moved);
  QString names;
  QList<int> selection;
  for (int row = 0; row < tree.topLevelItemCount(); ++row) {
    names += tree.topLevelItem(row)->text(0);
    // Each child carries its parent's letter in lower case, so this shows that an item moves
    // together with its subtree.
    QCOMPARE(tree.topLevelItem(row)->child(0)->text(0), tree.topLevelItem(row)->text(0).toLower());
    if (tree.topLevelItem(row)->isSelected()) selection << row;
  }
  QCOMPARE(names, order);
  QCOMPARE(selection, selectedAfter);
  QVERIFY(!moveSelectedItemsUp(nullptr));
}

QTEST_MAIN(ItemDelegateTest)
#include "itemdelegate_test.moc"
