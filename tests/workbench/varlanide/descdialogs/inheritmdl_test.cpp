// Tests of the model of own and inherited graphic variants and connection points: its shape,
// the choice lists of its cells, the edits it accepts and refuses, and editing through the
// item delegate of the dialogs.
#include "varlanide/descdialogs/inheritmdl.h"

#include "dialogtestenv.h"
#include "kb/cnxpoint.h"
#include "kb/graphvariant.h"
#include "utils/varlaneditor/itemdelegate.h"

#include <QComboBox>
#include <QTreeView>

namespace {

// Builds a variant by hand-over: the caller owns the result and moves it into a class's variants
// or into the model. An empty inheritedFrom, the default, means that the variant has no ancestor.
std::unique_ptr<CGraphVariant> variant(const char* name, const char* inheritedFrom = "") {
  auto v = std::make_unique<CGraphVariant>(name);
  v->inheritedFrom = inheritedFrom;
  return v;
}

// Keeps an expected list inside one pair of parentheses. The preprocessor would otherwise split
// the bare commas of a braced list into extra QCOMPARE arguments.
QVariantList list(std::initializer_list<QVariant> items) { return QVariantList(items); }

}  // namespace

// Qt Test runs initTestCase first, and it fills the knowledge base that the tests share: classes A
// and B with overlapping variant names, and a connection point in A alone. Each test then builds
// its own CInheritMdl, so rows do not leak from one test to the next. What does outlive a test is
// the autoH flag of kb_ and the global XML value table, so a test that changes one puts it back
// before it ends.
class InheritMdlTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void freshModel();
  void inheritedFromChosenByPosition();
  void nameChoices_data();
  void nameChoices();
  void startAndEndPointsKeepTheirNames();
  void rowsAddedAndRemoved();
  void editedThroughTheDelegate();

 private:
  QTemporaryDir dir_;
  CVrlKB kb_;
  // Shortcuts to the two classes, set in initTestCase; they must not be used before it has run.
  CVrlClass* a_ = nullptr;
  CVrlClass* b_ = nullptr;
};

void InheritMdlTest::initTestCase() {
  prepareDialogTests(dir_);
  // The tests that expect one ancestor's own names need automatic inheritance off; nameChoices
  // turns it on row by row.
  kb_.autoH = false;
  a_ = addClass(kb_, "A", 1);
  b_ = addClass(kb_, "B", 1);
  a_->variants.push_back(variant("rouge"));
  a_->variants.push_back(variant("bleu"));
  a_->cnxPoints.push_back(std::make_unique<CCnxPoint>("haut"));
  // "bleu" is in A and in B on purpose: the automatic choice list must show it once.
  b_->variants.push_back(variant("bleu"));
  b_->variants.push_back(variant("azur"));
}

void InheritMdlTest::freshModel() {
  CInheritMdl model;
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.columnCount(), 2);
  QVERIFY(model.hasChildren());
  QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Hérite de"));
  QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Nom"));
  QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
  QVERIFY(!model.headerData(-1, Qt::Horizontal).isValid());
  QVERIFY(!model.index(0, 0).isValid());
  model.appendElt(variant("v"));
  const QModelIndex origin = model.index(0, 0);
  // A choice list opens with a number, followed by the entries. Here the single entry is the empty
  // text, which stands for no ancestor, since no class has been added yet.
  QCOMPARE(origin.data(CItemDelegate::kChoiceListRole).toList(), list({1, QString()}));
  QCOMPARE(origin.data(Qt::SizeHintRole).toSize(), QSize(150, 18));
  QCOMPARE(model.flags(origin), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  QVERIFY(!model.index(0, 0, origin).isValid());  // flat
  QVERIFY(!model.hasChildren(origin));
  QCOMPARE(model.rowCount(origin), 0);
  QVERIFY(!model.parent(origin).isValid());
  QVERIFY(!origin.data(Qt::DecorationRole).isValid());
}

void InheritMdlTest::inheritedFromChosenByPosition() {
  CInheritMdl model;
  model.addClass(a_);
  model.addClass(b_);
  model.appendElt(variant("v"));
  // Positions count the entries after the leading number: 0 is no ancestor, 1 is A, 2 is B.
  // Storing 2 therefore gives "B".
  QCOMPARE(model.index(0, 0).data(CItemDelegate::kChoiceListRole).toList(), list({1, QString(), "A", "B"}));
  QVERIFY(model.setData(model.index(0, 0), 2));
  QCOMPARE(model.elt(0)->inheritedFrom, std::string("B"));
  QCOMPARE(model.index(0, 0).data().toString(), QString("B"));
  QVERIFY(!model.setData(model.index(0, 0), 3));    // no such position
  QVERIFY(!model.setData(model.index(0, 0), "x"));  // no position at all
  // Position 1 exists, so it is the role that gets this edit refused.
  QVERIFY(!model.setData(model.index(0, 0), 1, Qt::DisplayRole));
  // Still "B" after three refused edits: a refusal must leave the element untouched.
  QCOMPARE(model.elt(0)->inheritedFrom, std::string("B"));
  QVERIFY(model.setData(model.index(0, 0), 0));
  QCOMPARE(model.elt(0)->inheritedFrom, std::string());
}

// An invalid QVariant in the choices column means that the cell offers no list.
void InheritMdlTest::nameChoices_data() {
  QTest::addColumn<bool>("autoInherit");
  QTest::addColumn<bool>("point");
  QTest::addColumn<QString>("inheritedFrom");
  QTest::addColumn<QVariant>("choices");
  QTest::newRow("own variant: typed freely") << false << false << "" << QVariant();
  QTest::newRow("variant inherited from A: A's names")
      << false << false << "A" << QVariant(list({2, "rouge", "bleu"}));
  QTest::newRow("point inherited from A: A's points") << false << true << "A" << QVariant(list({2, "haut"}));
  QTest::newRow("point inherited from B, which has none") << false << true << "B" << QVariant();
  QTest::newRow("inherited from a type not offered") << false << false << "Z" << QVariant();
  // A gives rouge and bleu, B gives bleu and azur; merged and sorted they become azur, bleu,
  // rouge, after an empty entry.
  QTest::newRow("automatic inheritance: every name once, sorted")
      << true << false << "" << QVariant(list({3, QString(), "azur", "bleu", "rouge"}));
  // The row names A as ancestor, yet the list has the form of the automatic one: the leading 3 and
  // an empty entry.
  QTest::newRow("automatic inheritance of points") << true << true << "A" << QVariant(list({3, QString(), "haut"}));
}

void InheritMdlTest::nameChoices() {
  QFETCH(bool, autoInherit);
  QFETCH(bool, point);
  QFETCH(QString, inheritedFrom);
  QFETCH(QVariant, choices);
  kb_.autoH = autoInherit;
  CInheritMdl model;
  model.addClass(a_);
  model.addClass(b_);
  // Points and variants go into the model through their common base, and the names offered depend
  // on which of the two the element is.
  std::unique_ptr<CInheritElt> elt;
  if (point)
    elt = std::make_unique<CCnxPoint>("p");
  else
    elt = std::make_unique<CGraphVariant>("v");
  elt->inheritedFrom = toLatin1(inheritedFrom);
  model.appendElt(std::move(elt));
  QCOMPARE(model.index(0, 1).data(CItemDelegate::kChoiceListRole), choices);
  // kb_ is shared, so the row's value must not reach the tests that run later.
  kb_.autoH = false;
}

void InheritMdlTest::startAndEndPointsKeepTheirNames() {
  // The table is global. English is switched on so that the text shown ("STARTING") differs from
  // the name stored ("DEPART"), then switched off again at the end.
  xmlValueTable().english = true;
  CInheritMdl model;
  model.appendElt(std::make_unique<CCnxPoint>("DEPART"));
  model.appendElt(std::make_unique<CCnxPoint>("haut"));
  QCOMPARE(model.index(0, 1).data().toString(), QString("STARTING"));  // shown translated
  QVERIFY(!model.setData(model.index(0, 1), "bas"));
  QCOMPARE(model.elt(0)->name, std::string("DEPART"));
  // An ordinary point can be renamed. The text is stored in Latin-1, one byte per letter: ô
  // becomes f4 and é becomes e9.
  QVERIFY(model.setData(model.index(1, 1), QString::fromUtf8("bas côté")));
  QCOMPARE(model.elt(1)->name, std::string("bas c\xf4t\xe9"));
  // QVariant could convert 5 to "5", so the model has to check the type of the value and not just
  // whether it converts.
  QVERIFY(!model.setData(model.index(1, 1), 5));  // not a text
  QCOMPARE(model.elt(1)->name, std::string("bas c\xf4t\xe9"));
  xmlValueTable().english = false;
}

void InheritMdlTest::rowsAddedAndRemoved() {
  CInheritMdl model;
  model.addClass(a_);
  for (const char* name : {"a", "b", "c"}) model.appendElt(variant(name));
  // With three rows the valid positions are 0 to 2, so 3 and -1 change nothing. Removing 1 then
  // takes out "b" and leaves "a" and "c".
  model.removeElt(3);
  model.removeElt(-1);
  model.removeElt(1);
  QCOMPARE(model.rowCount(), 2);
  QCOMPARE(model.index(1, 1).data().toString(), QString("c"));
  // Ownership of the elements passes to the caller and the rows go, but the classes stay:
  // classNames() still lists A. resetModel() below clears both and keeps just the empty first
  // name.
  std::vector<std::unique_ptr<CInheritElt>> taken = model.takeElts();
  QCOMPARE(taken.size(), size_t(2));
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.classNames(), (QStringList{QString(), "A"}));
  model.appendElt(variant("d"));
  model.resetModel();
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.classNames(), QStringList{QString()});
  QVERIFY(model.classes().empty());
}

void InheritMdlTest::editedThroughTheDelegate() {
  CInheritMdl model;
  model.addClass(a_);
  model.appendElt(variant("v"));
  QTreeView view;
  view.setModel(&model);
  CItemDelegate delegate;
  view.setItemDelegate(&delegate);
  QStyleOptionViewItem option;

  // Column 0: a fixed combo of the ancestors; the position chosen is stored.
  std::unique_ptr<QWidget> editor(delegate.createEditor(&view, option, model.index(0, 0)));
  auto* combo = qobject_cast<QComboBox*>(editor.get());
  QVERIFY(combo && !combo->isEditable());
  delegate.setEditorData(combo, model.index(0, 0));
  combo->setCurrentIndex(1);
  delegate.setModelData(combo, &model, model.index(0, 0));
  QCOMPARE(model.elt(0)->inheritedFrom, std::string("A"));

  // Column 1 of the inherited row: a fixed combo of A's variants, the text stored.
  editor.reset(delegate.createEditor(&view, option, model.index(0, 1)));
  combo = qobject_cast<QComboBox*>(editor.get());
  QVERIFY(combo);
  QCOMPARE(combo->count(), 2);
  // The entries are rouge and bleu, so index 1 stores "bleu".
  combo->setCurrentIndex(1);
  delegate.setModelData(combo, &model, model.index(0, 1));
  QCOMPARE(model.elt(0)->name, std::string("bleu"));
}

QTEST_MAIN(InheritMdlTest)
#include "inheritmdl_test.moc"
