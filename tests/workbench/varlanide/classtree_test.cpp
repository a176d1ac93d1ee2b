// Tests of the class tree of the classes panel and the palette: its six display modes on a
// fixture knowledge base, its refresh, its pictures, and the main window's commands on it.
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <string>

#include "cputime.h"
#include "kb/vrlkb.h"
#include "ui_mainwindow.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "varlanide/classtreewidget.h"
#include "workbenchtest.h"

namespace {

const QString kFixture = QStringLiteral(VRL_TEST_DATA "/workbench/varlanide/arbre/Arbre.vl");

/// The visible items under `item`: "text[child|child]".
QString describe(const QTreeWidgetItem* item) {
  QStringList children;
  for (int i = 0; i < item->childCount(); ++i)
    if (!item->child(i)->isHidden()) children << describe(item->child(i));
  return children.isEmpty() ? item->text(0) : item->text(0) + u'[' + children.join(u'|') + u']';
}

/// The visible top-level items of a tree, described.
QString describe(const QTreeWidget* tree) {
  QStringList items;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (!tree->topLevelItem(i)->isHidden()) items << describe(tree->topLevelItem(i));
  return items.join(u" ; ");
}

QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

QImage image(const QString& resource) { return QPixmap(resource).toImage(); }
QImage iconImage(const QTreeWidgetItem* item) {
  const QIcon icon = item->icon(0);
  return icon.isNull() ? QImage() : icon.pixmap(32, 32).toImage();
}

}  // namespace

class ClassTreeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() {
    wbtest::user().reset();
    wbtest::resetLanguages();
    CLogManager::instance()->clear();
    QVERIFY(kb_.load(toLatin1(QFileInfo(kFixture).absolutePath()).c_str(), "Arbre"));
  }
  void cleanup() { kb_.reset(); }

  void modes_data();
  void modes();
  void inheritedMemberBeforeOwn();
  void picturesAndTips();
  void itemNumbers();
  void refreshKeepsItems();
  void refreshKeepsWhatTheUserSees();
  void paletteOfManyTypesGrowsAsTheirNumber();
  void pixmaps();
  void windowCommands();

 private:
  QTemporaryDir dir_;
  CVrlKB kb_;
};

void ClassTreeTest::modes_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("tree");
  QTest::newRow("0 inheritance tree") << 0 << "Base[Lien|Noeud[Feuille]] ; Isole";
  QTest::newRow("1 parents and children")
      << 1 << "Base[Enfants[Lien|Noeud]] ; Feuille[Parents[Noeud]] ; Isole ; Lien[Parents[Base]] ; "
              "Noeud[Parents[Base]|Enfants[Feuille]]";
  QTest::newRow("2 own members")
      << 2 << "Base[Interfaces[voisin]|Variables[etat|hs|repere]|Occurrences[Sans nom|Sans nom]] ; Feuille ; Isole ; "
              "Lien ; Noeud[Variables[etat]|Interactions[propage]|Equations[bilan]]";
  QTest::newRow("3 all members")
      << 3 << "Base[Interfaces[voisin]|Variables[etat|hs|repere]|Occurrences[Sans nom|Sans nom]] ; "
              "Feuille[Interfaces[voisin]|Variables[etat|etat|hs|repere]|Interactions[propage]|"
              "Occurrences[Sans nom|Sans nom]|Equations[bilan]] ; "
              "Isole ; Lien[Interfaces[voisin]|Variables[etat|hs|repere]|Occurrences[Sans nom|Sans nom]] ; "
              "Noeud[Interfaces[voisin]|Variables[etat|etat|hs|repere]|Interactions[propage]|"
              "Occurrences[Sans nom|Sans nom]|Equations[bilan]]";
  QTest::newRow("4 all described types") << 4 << "Lien ; Noeud";
  QTest::newRow("5 types of the palette") << 5 << "Noeud";
  QTest::newRow("-1 no mode") << -1 << "";
}

void ClassTreeTest::modes() {
  QFETCH(int, mode);
  QFETCH(QString, tree);
  CClassTreeWidget widget;
  widget.setKB(&kb_);
  widget.setMode(mode);
  QCOMPARE(widget.refresh(), !tree.isEmpty());
  QCOMPARE(describe(&widget), tree);
  // Each mode also builds correctly over the items another mode left, which keep their places.
  QStringList expected = tree.split(QStringLiteral(" ; "), Qt::SkipEmptyParts);
  expected.sort();
  for (int other : {0, 1, 2, 3, 4, 5}) {
    widget.setMode(other);
    widget.refresh();
    widget.setMode(mode);
    widget.refresh();
    QStringList actual = describe(&widget).split(QStringLiteral(" ; "), Qt::SkipEmptyParts);
    actual.sort();
    QCOMPARE(actual, expected);
  }
  QVERIFY(!widget.refresh());
}

void ClassTreeTest::inheritedMemberBeforeOwn() {
  CClassTreeWidget widget;
  widget.setKB(&kb_);
  widget.setMode(3);
  widget.refresh();
  QTreeWidgetItem* noeud = widget.findItems(QStringLiteral("Noeud"), Qt::MatchExactly).first();
  QTreeWidgetItem* variables = noeud->child(1);
  QCOMPARE(variables->text(0), QStringLiteral("Variables"));
  // Base's etat (no label) comes before Noeud's own etat ("Etat propre").
  QCOMPARE(variables->child(0)->toolTip(0), QString());
  QCOMPARE(variables->child(1)->toolTip(0), QStringLiteral("Etat propre"));
  QVERIFY(widget.itemNumber(widget.indexFromItem(variables->child(0))) <
          widget.itemNumber(widget.indexFromItem(variables->child(1))));
  // A class inside a folder gets no folders of its own.
  widget.setMode(1);
  widget.refresh();
  QTreeWidgetItem* parentItem = widget.findItems(QStringLiteral("Noeud"), Qt::MatchExactly).first()->child(0)->child(0);
  QCOMPARE(parentItem->text(0), QStringLiteral("Base"));
  QCOMPARE(parentItem->childCount(), 0);
}

void ClassTreeTest::picturesAndTips() {
  CClassTreeWidget widget;
  widget.setKB(&kb_);
  widget.setMode(0);
  widget.refresh();
  const QImage node = image(QStringLiteral(":/ZV/Images/DefaultNd.png")),
               link = image(QStringLiteral(":/ZV/Images/DefaultLnk.png"));
  QVERIFY(!node.isNull() && !link.isNull());
  QCOMPARE(iconImage(findItem(&widget, QStringLiteral("Noeud"))), node);
  QCOMPARE(iconImage(findItem(&widget, QStringLiteral("Lien"))), link);
  QVERIFY(findItem(&widget, QStringLiteral("Base"))->icon(0).isNull());
  // The text's description first, else the description's.
  QCOMPARE(findItem(&widget, QStringLiteral("Base"))->toolTip(0), QStringLiteral("Tout composant"));
  QCOMPARE(findItem(&widget, QStringLiteral("Noeud"))->toolTip(0), QStringLiteral("Noeud du graphe"));
  QCOMPARE(findItem(&widget, QStringLiteral("Isole"))->toolTip(0), QString());
  widget.setMode(2);
  widget.refresh();
  QTreeWidgetItem* folder = findItem(&widget, QStringLiteral("Interfaces"));
  QCOMPARE(iconImage(folder), image(QStringLiteral(":/ZV/Images/folder.png")));
  QCOMPARE(folder->child(0)->toolTip(0), QStringLiteral("Composant voisin"));
}

void ClassTreeTest::itemNumbers() {
  CClassTreeWidget widget;
  widget.setKB(&kb_);
  widget.setMode(2);
  widget.refresh();
  const auto number = [&](QTreeWidgetItem* item) { return widget.itemNumber(widget.indexFromItem(item)); };
  QCOMPARE(number(findItem(&widget, QStringLiteral("Base"))), kb_.classes.at("Base")->textLine);
  QVERIFY(number(findItem(&widget, QStringLiteral("Base"))) > 0);
  QCOMPARE(number(findItem(&widget, QStringLiteral("voisin"))), kb_.classes.at("Base")->members.at(1).front().line);
  QCOMPARE(number(findItem(&widget, QStringLiteral("Interfaces"))), -1);
  QCOMPARE(widget.itemNumber(QModelIndex()), -1);
}

void ClassTreeTest::refreshKeepsItems() {
  CClassTreeWidget widget;
  widget.setKB(&kb_);
  widget.setMode(1);
  widget.refresh();
  QTreeWidgetItem* isole = widget.topLevelItem(2);
  QCOMPARE(isole->text(0), QStringLiteral("Isole"));
  QString text = QString::fromLatin1(wbtest::fileBytes(kFixture));
  // Renamed in place, a type keeps its item and place.
  text.replace(QStringLiteral("TYPE Isole ;"), QStringLiteral("TYPE Seul ;"));
  QVERIFY(kb_.readText(toLatin1(text).c_str(), true));
  QVERIFY(widget.refresh());
  QCOMPARE(widget.topLevelItem(2), isole);
  QCOMPARE(isole->text(0), QStringLiteral("Seul"));
  QVERIFY(!widget.refresh());
  // A new type comes last; a removed one goes.
  text.replace(QStringLiteral("TYPE Seul ;"), QStringLiteral("TYPE Seul ;\n\nTYPE Ajout ;"));
  text.replace(QStringLiteral("TYPE Lien SORTE_DE Base ;"), QString());
  QVERIFY(kb_.readText(toLatin1(text).c_str(), true));
  QVERIFY(widget.refresh());
  QCOMPARE(describe(&widget), QStringLiteral("Base[Enfants[Noeud]] ; Feuille[Parents[Noeud]] ; Seul ; "
                                             "Noeud[Parents[Base]|Enfants[Feuille]] ; Ajout"));
  QVERIFY(!widget.refresh());
  // The types in an order of their own (the new one last): a reading that changes no type
  // fills the items where they stand, taking no row out of the tree.
  int removed = 0;
  connect(widget.model(), &QAbstractItemModel::rowsRemoved, &widget, [&](const QModelIndex& parent) {
    if (!parent.isValid()) ++removed;
  });
  text += QStringLiteral("\n(* unchanged types *)\n");
  QVERIFY(kb_.readTextOrKeep(toLatin1(text).c_str()));
  QVERIFY(!widget.refresh());
  QCOMPARE(removed, 0);
  QCOMPARE(widget.topLevelItem(2), isole);
  QCOMPARE(describe(&widget), QStringLiteral("Base[Enfants[Noeud]] ; Feuille[Parents[Noeud]] ; Seul ; "
                                             "Noeud[Parents[Base]|Enfants[Feuille]] ; Ajout"));
  // Without a knowledge base the tree empties.
  widget.setKB(nullptr);
  QVERIFY(widget.refresh());
  QCOMPARE(widget.topLevelItemCount(), 0);
}

// A refresh rebuilds the rows; the items that stay stay expanded, selected, current and hidden.
void ClassTreeTest::refreshKeepsWhatTheUserSees() {
  CClassTreeWidget widget;
  widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
  widget.setKB(&kb_);
  widget.show();
  QString text = QString::fromLatin1(wbtest::fileBytes(kFixture));
  auto edit = [&](const QString& from, const QString& to) {
    text.replace(from, to);
    QVERIFY(kb_.readText(toLatin1(text).c_str(), true));
    QVERIFY2(widget.refresh(), qPrintable(to));
  };
  auto find = [&](const QString& name) { return findItem(&widget, name); };

  widget.setMode(0);
  widget.refresh();
  find("Base")->setExpanded(true);
  find("Noeud")->setExpanded(true);
  widget.setCurrentItem(find("Lien"));
  find("Feuille")->setSelected(true);
  edit(QStringLiteral("TYPE Isole ;"), QStringLiteral("TYPE Seul ;\n\nTYPE Ajout ;"));
  QVERIFY(find("Base")->isExpanded());
  QVERIFY(find("Noeud")->isExpanded());
  QVERIFY(!find("Ajout")->isExpanded());
  QCOMPARE(widget.currentItem(), find("Lien"));
  QCOMPARE(widget.selectedItems(), (QList<QTreeWidgetItem*>{find("Lien"), find("Feuille")}));

  // Folders and members: the empty folders stay hidden, the member stays selected.
  widget.setMode(3);
  widget.refresh();
  QTreeWidgetItem* noeud = widget.findItems(QStringLiteral("Noeud"), Qt::MatchExactly).first();
  noeud->setExpanded(true);
  noeud->child(1)->setExpanded(true);
  widget.setCurrentItem(noeud->child(1)->child(1));
  edit(QStringLiteral("TYPE Ajout ;"), QStringLiteral("TYPE Ajout2 ;"));
  QCOMPARE(widget.findItems(QStringLiteral("Noeud"), Qt::MatchExactly).first(), noeud);
  QVERIFY(noeud->isExpanded());
  QVERIFY(noeud->child(1)->isExpanded());
  QCOMPARE(widget.currentItem(), noeud->child(1)->child(1));
  QCOMPARE(widget.currentItem()->toolTip(0), QStringLiteral("Etat propre"));
  QCOMPARE(widget.selectedItems(), QList<QTreeWidgetItem*>{noeud->child(1)->child(1)});
  // A member added in front of the selected one, the types unchanged: the folder is refilled
  // in place and the selected member stays current and selected.
  text.replace(QStringLiteral("    etat DOMAINE 'haut'"), QStringLiteral("    alpha DOMAINE REEL ; etat DOMAINE 'haut'"));
  QVERIFY(kb_.readText(toLatin1(text).c_str(), true));
  QVERIFY(!widget.refresh());
  QCOMPARE(widget.findItems(QStringLiteral("Noeud"), Qt::MatchExactly).first(), noeud);
  QCOMPARE(noeud->child(1)->child(0)->text(0), QStringLiteral("alpha"));
  QVERIFY(noeud->child(1)->isExpanded());
  QCOMPARE(widget.currentItem(), noeud->child(1)->child(2));
  QCOMPARE(widget.selectedItems(), QList<QTreeWidgetItem*>{noeud->child(1)->child(2)});
  // An edit of the text (as the window reads it) that changes only an ancestor's members: the
  // inheriting type shows them too.
  text.replace(QStringLiteral("    etat DOMAINE 'marche'"), QStringLiteral("    beta DOMAINE REEL ; etat DOMAINE 'marche'"));
  QVERIFY(kb_.readTextOrKeep(toLatin1(text).c_str()));
  QVERIFY(!widget.refresh());
  QCOMPARE(noeud->child(1)->child(1)->text(0), QStringLiteral("beta"));
  QCOMPARE(widget.currentItem(), noeud->child(1)->child(3));
  QTreeWidgetItem* base = widget.findItems(QStringLiteral("Base"), Qt::MatchExactly).first();
  QCOMPARE(base->child(4)->text(0), QStringLiteral("Equations"));
  QVERIFY(base->child(4)->isHidden());
  QVERIFY(!noeud->child(4)->isHidden());

  // The palette's hidden types stay hidden.
  widget.setMode(5);
  widget.refresh();
  QCOMPARE(describe(&widget), QStringLiteral("Noeud"));
  text.replace(QStringLiteral("TYPE Lien SORTE_DE Base ;"), QStringLiteral("TYPE Lien SORTE_DE Noeud ;"));
  QVERIFY(kb_.readText(toLatin1(text).c_str(), true));
  QVERIFY(!widget.refresh());
  QCOMPARE(describe(&widget), QStringLiteral("Noeud"));
  QCOMPARE(widget.topLevelItemCount(), 2);
}

// The palette of a base of many graphic types, most of them out of the palette (hidden rows):
// sixteen times the types, some twenty times the time to show them, built or refilled (up to
// twice that on a busy machine). When each row's hidden state was taken from its item, which
// looks for its row along the whole list, it took some 120 times.
void ClassTreeTest::paletteOfManyTypesGrowsAsTheirNumber() {
  const int sizes[] = {5000, 80000};
  double best[2] = {0, 0};
  for (int run = 0; run < 3; ++run) {
    for (int i = 0; i < 2; ++i) {
      std::string text;
      for (int n = 0; n < sizes[i]; ++n) text += "TYPE C_" + std::to_string(n) + " GR_NOEUD ;\n";
      CVrlKB kb;
      QVERIFY(kb.readText(text, false));
      for (int n = 0; n < sizes[i]; n += 1000) kb.classes.at("C_" + std::to_string(n))->inPalette = true;
      CClassTreeWidget widget;
      widget.setKB(&kb);
      widget.setMode(5);
      const double start = wbtest::cpuSeconds();
      widget.refresh();
      widget.refresh();
      const double t = wbtest::cpuSeconds() - start;
      if (run == 0 || t < best[i]) best[i] = t;
      QCOMPARE(widget.topLevelItemCount(), sizes[i]);
      int shown = 0;
      for (int row = 0; row < sizes[i]; ++row) shown += widget.isRowHidden(row, QModelIndex()) ? 0 : 1;
      QCOMPARE(shown, sizes[i] / 1000);
    }
  }
  QVERIFY2(best[1] < 75 * best[0], qPrintable(QStringLiteral("%1 types: %2 s, %3 types: %4 s")
                                                   .arg(sizes[0]).arg(best[0]).arg(sizes[1]).arg(best[1])));
}

void ClassTreeTest::pixmaps() {
  const QImage node = image(QStringLiteral(":ZV/Images/DefaultNd.png"));
  QVERIFY(!node.isNull());
  const QByteArray icon = wbtest::fileBytes(QStringLiteral(VRL_BIN_DIR "/icons/QZM.ico"));
  QVERIFY(!icon.isEmpty());
  QVERIFY(pixmapFromImage(icon, 0).isNull());
  QVERIFY(pixmapFromImage(QByteArray(), 0).isNull());
  QCOMPARE(pixmapFromImage(QByteArray(), 1).toImage(), node);
  QCOMPARE(pixmapFromImage(QByteArray(), -1).toImage(), image(QStringLiteral(":ZV/Images/DefaultLnk.png")));
  QPixmap decoded;
  QVERIFY(decoded.loadFromData(icon));
  QCOMPARE(pixmapFromImage(icon, 1).toImage(), decoded.toImage());
  QCOMPARE(pixmapFromImageBytes(std::vector<char>(icon.begin(), icon.end()), -1).toImage(), decoded.toImage());
  // Bytes that hold no picture show the default picture of the shape.
  QCOMPARE(pixmapFromImage(QByteArrayLiteral("not a picture"), 1).toImage(), node);
}

void ClassTreeTest::windowCommands() {
  CMainWindow window;
  Ui::MainWindow* ui = window.form();
  QVERIFY(window.kbCommands().openKB(kFixture));
  QCOMPARE(wbtest::user().texts(), QStringList());
  // The palette shows the described types present in the palette; the tree all of them.
  QCOMPARE(describe(ui->paletteListWidget), QStringLiteral("Noeud"));
  QCOMPARE(describe(ui->classesTreeView), QStringLiteral("Base[Lien|Noeud[Feuille]] ; Isole"));
  ui->allXmlCheckBox->click();
  QCOMPARE(ui->paletteListWidget->mode(), 4);
  QCOMPARE(describe(ui->paletteListWidget), QStringLiteral("Lien ; Noeud"));
  QVERIFY(configuration().allXml);
  ui->allXmlCheckBox->click();
  QVERIFY(!configuration().allXml);

  ui->shapeComboBox->setCurrentIndex(2);
  QMetaObject::invokeMethod(ui->shapeComboBox, "activated", Q_ARG(int, 2));
  QCOMPARE(ui->classesTreeView->mode(), 2);
  QCOMPARE(configuration().treeShape, 2);

  // A member leads to its line of the text, a class of the palette to its place in the XML.
  ui->classesTreeView->setCurrentItem(findItem(ui->classesTreeView, QStringLiteral("propage")));
  window.classPanels().on_classesTreeView_doubleClicked();
  QCOMPARE(ui->mdiArea->activeSubWindow()->widget(), window.kbTextEditor());
  QVERIFY(window.kbTextEditor()->textCursor().selectedText().contains(QStringLiteral("propage")));
  const int propage = wbtest::cursorLine(window.kbTextEditor());
  ui->classesTreeView->setCurrentItem(findItem(ui->classesTreeView, QStringLiteral("Variables")));
  window.classPanels().on_classesTreeView_doubleClicked();
  QCOMPARE(wbtest::cursorLine(window.kbTextEditor()), propage);
  ui->paletteListWidget->setCurrentItem(findItem(ui->paletteListWidget, QStringLiteral("Noeud")));
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  ui->paletteListWidget->setFocus();
  QTRY_VERIFY(ui->paletteListWidget->hasFocus());
  window.classPanels().on_paletteListWidget_itemDoubleClicked();
  QCOMPARE(ui->mdiArea->activeSubWindow()->widget(), window.xmlEditor());
  QVERIFY(window.xmlEditor()->textCursor().block().text().contains(QStringLiteral("<TYPE>")));
  // Sorting, collapsing and expanding act on the tree as it is.
  ui->shapeComboBox->setCurrentIndex(0);
  QMetaObject::invokeMethod(ui->shapeComboBox, "activated", Q_ARG(int, 0));
  window.classPanels().on_sortDownToolButton_clicked();
  QCOMPARE(ui->classesTreeView->topLevelItem(0)->text(0), QStringLiteral("Isole"));
  window.classPanels().on_sortUpToolButton_clicked();
  QCOMPARE(ui->classesTreeView->topLevelItem(0)->text(0), QStringLiteral("Base"));
  window.classPanels().on_expToolButton_clicked();
  QVERIFY(findItem(ui->classesTreeView, QStringLiteral("Noeud"))->isExpanded());
  window.classPanels().on_redToolButton_clicked();
  QVERIFY(!findItem(ui->classesTreeView, QStringLiteral("Noeud"))->isExpanded());
  // Moving palette entries marks the description changed, only when something moved.
  QVERIFY(!window.document().isXmlModified());
  ui->paletteListWidget->clearSelection();
  window.classPanels().on_upClassToolButton_clicked();
  QVERIFY(!window.document().isXmlModified());
  ui->allXmlCheckBox->click();
  findItem(ui->paletteListWidget, QStringLiteral("Noeud"))->setSelected(true);
  window.classPanels().on_upClassToolButton_clicked();
  QVERIFY(window.document().isXmlModified());
  QCOMPARE(describe(ui->paletteListWidget), QStringLiteral("Noeud ; Lien"));
}

QTEST_MAIN(ClassTreeTest)
#include "classtree_test.moc"
