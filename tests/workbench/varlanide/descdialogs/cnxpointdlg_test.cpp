// Tests of the connection point dialog: the partners and names it offers, the lines it shows
// and writes back, the interfaces offered per connection rule, the position set by a click
// and drawn, the line commands, and the English forms of start and end points.
#include "varlanide/descdialogs/cnxpointdlg.h"

#include "dialogtestenv.h"
#include "kb/cnxpoint.h"
#include "utils/varlaneditor/itemdelegate.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

/// "column 0 = column 1" of each line, children indented by two blanks.
QStringList lines(const QTreeWidget* tree) {
  // Goes one level deep, which covers the dialog's tree: a connection at the top, then its
  // accepted-point line and its rule lines as children.
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* top = tree->topLevelItem(i);
    out << top->text(0) + " = " + top->text(1);
    for (int j = 0; j < top->childCount(); ++j) out << "  " + top->child(j)->text(0) + " = " + top->child(j)->text(1);
  }
  return out;
}

/// The texts offered by a cell (its choice list after the mode), or "plain" without one.
QStringList offered(const QTreeWidgetItem* line, int column) {
  // The role holds a list whose element 0 is the edit mode and whose other elements are the texts
  // to offer. In the expectations below, mode 2 goes with fixed words (rule names, DEPART and
  // ARRIVEE) and mode 3 with names taken from the knowledge base.
  const QVariant choices = line->data(column, CItemDelegate::kChoiceListRole);
  if (!choices.isValid()) return {"plain"};
  QStringList texts;
  const QVariantList list = choices.toList();
  // value(0) gives a default variant on an empty list, so such a cell would read "mode 0" instead
  // of failing on an index.
  texts << QString("mode %1").arg(list.value(0).toInt());
  for (qsizetype i = 1; i < list.size(); ++i) texts << list[i].toString();
  return texts;
}

// Builds one accepted connection; `interfaces` maps a rule number to its interface names. The map
// sorts by number, so rule lines come out in ascending rule order whatever order the literal uses.
// The two texts must not be null, as they are assigned to std::string.
CAcceptedCnx accepted(const char* type, const char* point, std::map<int, std::vector<std::string>> interfaces) {
  CAcceptedCnx cnx;
  cnx.type = type;
  cnx.point = point;
  cnx.interfaces = std::move(interfaces);
  return cnx;
}

// Sends a lone left-button release, without a press before it, so the position has to be set by
// the release itself. sendEvent delivers synchronously, and the result can be checked on the next
// line. `at` is in the widget's own coordinates.
void release(QWidget* widget, QPoint at) {
  QMouseEvent event(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace

// The knowledge base is built once and shared by the tests, while points and dialogs are local to
// a test. A test that changes kb_ must therefore undo it, as choicesFollowTheEdits does with its
// extra class.
class CnxPointDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();
  void ordinaryPointShownAndWritten();
  void startPointOffersNodesAndHidesPosition();
  void interfacesOfferedByRule_data();
  void interfacesOfferedByRule();
  void choicesFollowTheEdits();
  void lineCommands();
  void clickSetsThePosition_data();
  void clickSetsThePosition();
  void positionDrawing();
  void englishStartAndEndWords_data();
  void englishStartAndEndWords();
  void cancelLeavesThePoint();

 private:
  // Has to live as long as the tests: the configuration and temporary folder variables point into
  // it.
  QTemporaryDir dir_;
  CVrlKB kb_;
  // Borrowed pointers; kb_.classes owns the classes.
  CVrlClass* vanne_ = nullptr;
  CVrlClass* tuyau_ = nullptr;
};

// Two nodes (Organe and its child Vanne), two links (Tuyau, Cable) and Capteur of kind 0. A node's
// partners are the links and a link's partners are the nodes; Capteur is expected among the
// partners of both.
void CnxPointDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  CVrlClass* organe = addClass(kb_, "Organe", 1);
  addMember(organe, CVrlKB::MEMBER_INTERFACE, "commande_if");
  vanne_ = addClass(kb_, "Vanne", 1);
  addMember(vanne_, CVrlKB::MEMBER_INTERFACE, "aval");
  addMember(vanne_, CVrlKB::MEMBER_INTERFACE, "amont");
  addMember(vanne_, CVrlKB::MEMBER_ATTRIBUTE, "debit");  // no interface
  // The inheritance is recorded on both sides. Through it commande_if, declared on Organe, is
  // offered for Vanne as well.
  vanne_->parents.push_back(organe);
  organe->children.push_back(vanne_);
  vanne_->cnxPoints.push_back(std::make_unique<CCnxPoint>("entree"));
  tuyau_ = addClass(kb_, "Tuyau", -1);
  addMember(tuyau_, CVrlKB::MEMBER_INTERFACE, "entree_t");
  tuyau_->cnxPoints.push_back(std::make_unique<CCnxPoint>("DEPART"));
  tuyau_->cnxPoints.push_back(std::make_unique<CCnxPoint>("ARRIVEE"));
  CVrlClass* capteur = addClass(kb_, "Capteur", 0);
  addMember(capteur, CVrlKB::MEMBER_INTERFACE, "mesure");
  capteur->cnxPoints.push_back(std::make_unique<CCnxPoint>("sonde"));
  CVrlClass* cable = addClass(kb_, "Cable", -1);
  addMember(cable, CVrlKB::MEMBER_INTERFACE, "cable_if");
}

// Runs after each test and each data row, even when a check fails and returns early. Resetting the
// language here keeps the English test from changing the words that later tests expect.
void CnxPointDlgTest::cleanup() {
  xmlValueTable().english = false;
  xmlTagTable().english = false;
}

// Follows a node's point through a full round: shown, edited in the tree and spin box, then
// written back by accept().
void CnxPointDlgTest::ordinaryPointShownAndWritten() {
  CCnxPoint point("entree");
  point.x = -100;
  point.y = 40;
  // Rule 1 has two interfaces and so gets two lines; rule 4 belongs to link ends and gets none.
  point.acceptedCnx = {accepted("Tuyau", "ARRIVEE", {{0, {"aval"}}, {1, {"entree_t", "x"}}, {4, {"dropped"}}}),
                       accepted("Capteur", "", {})};
  CCnxPointDlg dlg(vanne_, &point);
  QCOMPARE(dlg.windowTitle(), QString("Point de connexion entree"));
  // isHidden() is used because the dialog is not shown: isVisible() would be false here whether or
  // not the widget had been hidden explicitly.
  QVERIFY(!child<QWidget>(&dlg, "posWidget")->isHidden());
  QCOMPARE(child<QSpinBox>(&dlg, "xSpinBox")->value(), -100);
  QCOMPARE(child<QSpinBox>(&dlg, "ySpinBox")->value(), 40);
  QTreeWidget* tree = child<QTreeWidget>(&dlg, "treeWidget");
  QCOMPARE(tree->columnWidth(0), 220);
  // Interfaces of a rule that does not apply to an ordinary point are not shown.
  QCOMPARE(lines(tree), (QStringList{"Type accepté = Tuyau", "  Nom point connexion accepté = ARRIVEE",
                                     "  REGLE_NOEUD_LIEN = aval", "  REGLE_LIEN_NOEUD = entree_t",
                                     "  REGLE_LIEN_NOEUD = x", "Type accepté = Capteur",
                                     "  Nom point connexion accepté = "}));
  const QTreeWidgetItem* first = tree->topLevelItem(0);
  // Partners of a node: the two links and the kind 0 class, sorted by name. Organe and Vanne,
  // being nodes, are absent.
  QCOMPARE(offered(first, 1), (QStringList{"mode 3", "Cable", "Capteur", "Tuyau"}));
  QCOMPARE(offered(first->child(0), 1), (QStringList{"mode 2", "DEPART", "ARRIVEE"}));
  QCOMPARE(offered(first->child(1), 0), (QStringList{"mode 2", "REGLE_NOEUD_LIEN", "REGLE_LIEN_NOEUD"}));
  QVERIFY(first->flags() & Qt::ItemIsEditable);
  QVERIFY(first->child(2)->flags() & Qt::ItemIsEditable);

  first->child(0)->setText(1, "DEPART");
  // Child 0 is the accepted point and child 1 the rule 0 line, so this is the first rule 1 line,
  // "entree_t". Rule 1 would offer Tuyau's interfaces, yet "amont" is stored as typed: the offers
  // are no restriction.
  first->child(2)->setText(1, "amont");
  child<QSpinBox>(&dlg, "xSpinBox")->setValue(10);
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(point.x, 10);
  QCOMPARE(point.y, 40);
  QCOMPARE(point.acceptedCnx.size(), size_t(2));
  QCOMPARE(point.acceptedCnx[0].type, std::string("Tuyau"));
  QCOMPARE(point.acceptedCnx[0].point, std::string("DEPART"));
  // The interfaces are regrouped by rule from the tree's lines, in line order. A rule without a
  // line, here 4, is thus lost on accept even though the user did not touch it.
  const std::map<int, std::vector<std::string>> expected{{0, {"aval"}}, {1, {"amont", "x"}}};
  QVERIFY(point.acceptedCnx[0].interfaces == expected);  // rule 4 dropped
  QCOMPARE(point.acceptedCnx[1].type, std::string("Capteur"));
  QCOMPARE(point.acceptedCnx[1].point, std::string());
  QVERIFY(point.acceptedCnx[1].interfaces.empty());
}

// The mirror case: a link's end accepts nodes, has no position of its own, and uses rules 2 to 7
// instead of 0 and 1.
void CnxPointDlgTest::startPointOffersNodesAndHidesPosition() {
  CCnxPoint point("DEPART");
  point.x = 7;  // not shown, and written back as 0
  point.acceptedCnx = {accepted("Vanne", "entree", {{0, {"dropped"}}, {2, {"amont"}}, {7, {"aval"}}})};
  CCnxPointDlg dlg(tuyau_, &point);
  QVERIFY(child<QWidget>(&dlg, "posWidget")->isHidden());
  QTreeWidget* tree = child<QTreeWidget>(&dlg, "treeWidget");
  const QTreeWidgetItem* line = tree->topLevelItem(0);
  QCOMPARE(offered(line, 1), (QStringList{"mode 3", "Capteur", "Organe", "Vanne"}));
  // The names come from the partners' own connection points: "entree" from Vanne and "sonde" from
  // Capteur. The list is not narrowed to the accepted type, which is Vanne here.
  QCOMPARE(offered(line->child(0), 1), (QStringList{"mode 3", "entree", "sonde"}));
  QCOMPARE(offered(line->child(1), 0),
           (QStringList{"mode 2", "REGLE_DEPART_LIEN", "REGLE_LIEN_DEPART", "REGLE_ARRIVEE_LIEN", "REGLE_LIEN_ARRIVEE",
                        "REGLE_ARRIVEE_DEPART", "REGLE_DEPART_ARRIVEE"}));
  QCOMPARE(lines(tree), (QStringList{"Type accepté = Vanne", "  Nom point connexion accepté = entree",
                                     "  REGLE_DEPART_LIEN = amont", "  REGLE_DEPART_ARRIVEE = aval"}));
  dlg.accept();
  QCOMPARE(point.x, 0);
  QCOMPARE(point.y, 0);
  const std::map<int, std::vector<std::string>> expected{{2, {"amont"}}, {7, {"aval"}}};
  QVERIFY(point.acceptedCnx.at(0).interfaces == expected);
  QCOMPARE(point.acceptedCnx.at(0).point, std::string("entree"));
}

// The first word of a rule's name decides whose interfaces are offered, taking the start point's
// rule list as numbers 2 to 7. LIEN means the link: the owner for a link's end, the accepted type
// for a node. The end the point stands for means the accepted type, and the opposite end means all
// partners. For DEPART, rule 2 (DEPART_LIEN) offers Vanne's, rule 3 (LIEN_DEPART) Tuyau's, and
// rule 4 (ARRIVEE_LIEN) those of all partners.
void CnxPointDlgTest::interfacesOfferedByRule_data() {
  QTest::addColumn<QString>("pointName");
  QTest::addColumn<QString>("acceptedType");
  QTest::addColumn<int>("rule");
  QTest::addColumn<QStringList>("offers");
  const QStringList owner{"mode 3", "amont", "aval", "commande_if"};  // Vanne and its ancestor
  const QStringList tuyau{"mode 3", "entree_t"};
  const QStringList vanne = owner;
  const QStringList allForNode{"mode 3", "cable_if", "entree_t", "mesure"};
  // commande_if is listed once although both Organe and Vanne, which inherits it, are partners of
  // a link.
  const QStringList allForLink{"mode 3", "amont", "aval", "commande_if", "mesure"};
  QTest::newRow("node point, rule 0: the owner's") << "p" << "Tuyau" << 0 << owner;
  QTest::newRow("node point, rule 1: the accepted type's") << "p" << "Tuyau" << 1 << tuyau;
  // No class is called Zzz, so there is no accepted type to look into and the offer widens to the
  // partners as a whole.
  QTest::newRow("node point, rule 1, unknown type: all partners'") << "p" << "Zzz" << 1 << allForNode;
  QTest::newRow("node point, rule 1, type without interface") << "p" << "Cable" << 1 << QStringList{"mode 3", "cable_if"};
  QTest::newRow("start point, rule 2: the accepted type's") << "DEPART" << "Vanne" << 2 << vanne;
  QTest::newRow("start point, rule 7: the accepted type's") << "DEPART" << "Vanne" << 7 << vanne;
  QTest::newRow("start point, rule 3: the owner's") << "DEPART" << "Vanne" << 3 << tuyau;
  QTest::newRow("start point, rule 4: all partners'") << "DEPART" << "Vanne" << 4 << allForLink;
  QTest::newRow("end point, rule 6: the accepted type's") << "ARRIVEE" << "Vanne" << 6 << vanne;
  QTest::newRow("end point, rule 2: all partners'") << "ARRIVEE" << "Vanne" << 2 << allForLink;
  QTest::newRow("end point, rule 5: the owner's") << "ARRIVEE" << "Capteur" << 5 << tuyau;
}

void CnxPointDlgTest::interfacesOfferedByRule() {
  QFETCH(QString, pointName);
  QFETCH(QString, acceptedType);
  QFETCH(int, rule);
  QFETCH(QStringList, offers);
  CCnxPoint point(toLatin1(pointName).c_str());
  point.acceptedCnx = {accepted(toLatin1(acceptedType).c_str(), "", {{rule, {"i"}}})};
  // The point's kind follows from its name: "p" gives 0, an ordinary point, which needs a node as
  // owner; DEPART and ARRIVEE need the link.
  CCnxPointDlg dlg(point.kind == 0 ? vanne_ : tuyau_, &point);
  // Child 0 is the accepted-point line, so the single rule line is child 1. It exists although its
  // interface "i" is not among the offers.
  const QTreeWidgetItem* ruleLine = child<QTreeWidget>(&dlg, "treeWidget")->topLevelItem(0)->child(1);
  QVERIFY(ruleLine);
  QCOMPARE(offered(ruleLine, 1), offers);
}

// Checks that choice lists are recomputed while the tree is edited, and for the right lines: a new
// accepted type reaches the rule lines below it, a new rule only its own line.
void CnxPointDlgTest::choicesFollowTheEdits() {
  CCnxPoint point("p");
  point.acceptedCnx = {accepted("Tuyau", "DEPART", {{1, {"entree_t"}}, {0, {"aval"}}})};
  CCnxPointDlg dlg(vanne_, &point);
  QTreeWidgetItem* line = child<QTreeWidget>(&dlg, "treeWidget")->topLevelItem(0);
  // Rule 0 comes first although the literal above names rule 1 first, because the map is sorted.
  QTreeWidgetItem* rule0 = line->child(1);
  QTreeWidgetItem* rule1 = line->child(2);
  QCOMPARE(offered(rule1, 1), (QStringList{"mode 3", "entree_t"}));
  line->setText(1, "Capteur");  // another accepted type: every rule line follows
  QCOMPARE(offered(rule1, 1), (QStringList{"mode 3", "mesure"}));
  // Rule 0 offers the owner's interfaces, so a change of accepted type leaves its list as it was.
  QCOMPARE(offered(rule0, 1), (QStringList{"mode 3", "amont", "aval", "commande_if"}));
  rule0->setText(0, "REGLE_LIEN_NOEUD");  // another rule: that line follows
  QCOMPARE(offered(rule0, 1), (QStringList{"mode 3", "mesure"}));
  line->setText(1, "Cable");
  rule1->setText(1, "typed");  // editing an interface rebuilds nothing
  QCOMPARE(offered(rule1, 1), (QStringList{"mode 3", "cable_if"}));
  // A type of the partners without interfaces: a plain text.
  CVrlClass* bare = addClass(kb_, "Nu", -1);
  // Nu exists but has no interface, which differs from an unknown type: there is nothing to offer,
  // and no fallback to the partners' interfaces. The class was added after the dialog opened, so
  // the lookup reads the knowledge base at the time of the edit.
  line->setText(1, "Nu");
  QCOMPARE(offered(rule1, 1), QStringList{"plain"});
  // kb_ is shared: left in place, Nu would turn up among the types offered in later tests. Erasing
  // also destroys the class, so `bare` must not be used afterwards.
  kb_.classes.erase("Nu");
  (void)bare;
}

// Runs the three buttons in one sequence on one tree; the steps depend on each other, as the
// counts and rows build on what came before.
void CnxPointDlgTest::lineCommands() {
  CCnxPoint point("p");
  point.acceptedCnx = {accepted("Tuyau", "DEPART", {{0, {"aval"}}})};
  CCnxPointDlg dlg(vanne_, &point);
  QTreeWidget* tree = child<QTreeWidget>(&dlg, "treeWidget");
  QPushButton* add = child<QPushButton>(&dlg, "addCnxPushButton");
  QPushButton* addInterface = child<QPushButton>(&dlg, "addInterfPushButton");
  QPushButton* del = child<QPushButton>(&dlg, "delPushButton");

  tree->setCurrentItem(nullptr);
  addInterface->click();  // no current line: nothing
  del->click();
  QCOMPARE(tree->topLevelItemCount(), 1);
  add->click();
  QTreeWidgetItem* added = tree->topLevelItem(1);
  QVERIFY(added->isExpanded());
  QCOMPARE(offered(added, 1), (QStringList{"mode 3", "Cable", "Capteur", "Tuyau"}));
  tree->setCurrentItem(added->child(0));  // from the accepted-point line: its connection
  addInterface->click();
  QCOMPARE(added->childCount(), 2);
  // A new interface line starts with the first rule that applies to the point, and its choices are
  // filled in at once.
  QCOMPARE(added->child(1)->text(0), QString("REGLE_NOEUD_LIEN"));
  QCOMPARE(offered(added->child(1), 1), (QStringList{"mode 3", "amont", "aval", "commande_if"}));
  tree->setCurrentItem(added->child(0));
  del->click();  // an accepted-point line stays
  QCOMPARE(added->childCount(), 2);
  tree->setCurrentItem(added->child(1));
  del->click();  // a rule line goes alone
  QCOMPARE(added->childCount(), 1);
  tree->setCurrentItem(tree->topLevelItem(0));
  del->click();  // a connection goes with its lines
  // What remains is the connection added above, still without type or point. Accepting stores it
  // as it is, with an empty type.
  QCOMPARE(lines(tree), (QStringList{"Type accepté = ", "  Nom point connexion accepté = "}));
  dlg.accept();
  QCOMPARE(point.acceptedCnx.size(), size_t(1));
  QCOMPARE(point.acceptedCnx[0].type, std::string());
}

// The label is 50 pixels wide for a range of 200, so a pixel is worth 4 units from the centre at
// 25: x = 4 * (px - 25) and y = 4 * (25 - py), as y grows upwards. Pixel 49 gives 96 and -96, so a
// click on the last pixel does not reach 100.
void CnxPointDlgTest::clickSetsThePosition_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("centre") << QPoint(25, 25) << 0 << 0;
  QTest::newRow("left edge") << QPoint(0, 25) << -100 << 0;
  QTest::newRow("top edge") << QPoint(25, 0) << 0 << 100;
  QTest::newRow("bottom right") << QPoint(49, 49) << 96 << -96;
  QTest::newRow("truncated towards zero") << QPoint(26, 24) << 4 << 4;
  QTest::newRow("left of the centre") << QPoint(24, 26) << -4 << -4;
}

void CnxPointDlgTest::clickSetsThePosition() {
  QFETCH(QPoint, at);
  QFETCH(int, x);
  QFETCH(int, y);
  CCnxPoint point("p");
  CCnxPointDlg dlg(vanne_, &point);
  QLabel* label = child<QLabel>(&dlg, "iconLabel");
  // The expected values hold for this size only.
  QCOMPARE(label->size(), QSize(50, 50));
  release(label, at);
  QCOMPARE(child<QSpinBox>(&dlg, "xSpinBox")->value(), x);
  QCOMPARE(child<QSpinBox>(&dlg, "ySpinBox")->value(), y);
  dlg.accept();
  QCOMPARE(point.x, x);
  QCOMPARE(point.y, y);
}

void CnxPointDlgTest::positionDrawing() {
  CCnxPoint point("p");
  point.x = -99;
  point.y = 99;
  CCnxPointDlg dlg(vanne_, &point);
  QLabel* label = child<QLabel>(&dlg, "iconLabel");
  // Fetches the pixmap anew on each call, so it sees the drawing made after the spin boxes change.
  auto redAt = [&](int px, int py) { return label->pixmap().toImage().pixelColor(px, py) == QColor(Qt::red); };
  // The marker's box starts at (48 * (X + 99) / 200, 48 * (99 - Y) / 200).
  QVERIFY(redAt(2, 0) || redAt(0, 2) || redAt(2, 4));
  QVERIFY(!redAt(30, 30));
  // 48 * (51 + 99) / 200 = 36, and likewise 48 * (99 + 51) / 200 = 36 for the top.
  child<QSpinBox>(&dlg, "xSpinBox")->setValue(51);  // left 36
  child<QSpinBox>(&dlg, "ySpinBox")->setValue(-51);  // top 36
  QVERIFY(redAt(38, 36) || redAt(36, 38));
  // The old marker must be gone: the icon is redrawn, not painted over.
  QVERIFY(!redAt(2, 0) && !redAt(0, 2));
  QCOMPARE(label->pixmap().toImage().pixelColor(1, 1), QColor(Qt::black));  // the frame
}

// STARTING is turned back into DEPART, other non-empty text into ARRIVEE, and an empty text stays
// empty.
void CnxPointDlgTest::englishStartAndEndWords_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("stored");
  QTest::newRow("STARTING") << "STARTING" << "DEPART";
  QTest::newRow("TARGET") << "TARGET" << "ARRIVEE";
  QTest::newRow("any other text") << "x" << "ARRIVEE";
  QTest::newRow("no text stays none") << "" << "";
}

void CnxPointDlgTest::englishStartAndEndWords() {
  QFETCH(QString, chosen);
  QFETCH(QString, stored);
  // Must be set before the dialog is built, since the lines are filled with the displayed words
  // then. cleanup() resets it.
  xmlValueTable().english = true;
  CCnxPoint point("p");
  point.acceptedCnx = {accepted("Tuyau", "DEPART", {})};
  CCnxPointDlg dlg(vanne_, &point);
  QTreeWidgetItem* pointLine = child<QTreeWidget>(&dlg, "treeWidget")->topLevelItem(0)->child(0);
  QCOMPARE(pointLine->text(1), QString("STARTING"));
  QCOMPARE(offered(pointLine, 1), (QStringList{"mode 2", "STARTING", "TARGET"}));
  pointLine->setText(1, chosen);
  dlg.accept();
  // The stored word stays the French one whatever language is displayed.
  QCOMPARE(fromLatin1(point.acceptedCnx.at(0).point), stored);

  // A link's start point is named as the table shows it.
  CCnxPoint start("DEPART");
  CCnxPointDlg startDlg(tuyau_, &start);
  QCOMPARE(startDlg.windowTitle(), QString("Point de connexion STARTING"));
}

void CnxPointDlgTest::cancelLeavesThePoint() {
  CCnxPoint point("p");
  point.x = 5;
  point.acceptedCnx = {accepted("Tuyau", "DEPART", {{0, {"aval"}}})};
  CCnxPointDlg dlg(vanne_, &point);
  child<QSpinBox>(&dlg, "xSpinBox")->setValue(-5);
  // Emptying the tree makes a wrong write visible: it would leave no connection in the point.
  child<QTreeWidget>(&dlg, "treeWidget")->clear();
  dlg.reject();
  QCOMPARE(point.x, 5);
  QCOMPARE(point.acceptedCnx.size(), size_t(1));
}

QTEST_MAIN(CnxPointDlgTest)
#include "cnxpointdlg_test.moc"
