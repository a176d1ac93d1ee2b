// Tests of the type dialog: what it shows and writes back, own and inherited rows, shape
// switching with the automatic points of links, the report exclusions, the sub-dialogs it
// opens, and an English description written back unchanged.
#include "varlanide/descdialogs/vrlclassdlg.h"

#include "dialogtestenv.h"
#include "kb/cnxpoint.h"
#include "kb/graphvariant.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/xmlparser.h"
#include "varlanide/descdialogs/cnxpointdlg.h"
#include "varlanide/descdialogs/graphvariantdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <sstream>

namespace {

/// The column texts of a view's rows, "origin|name".
QStringList rows(const QTreeView* view) {
  // Reads the model and not the painted view, so column 0 counts even while it is hidden: an own
  // row gives "|DEPART" with an empty origin before the bar.
  QStringList out;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row)
    out << model->index(row, 0).data().toString() + "|" + model->index(row, 1).data().toString();
  return out;
}

/// "column 0|column 1" of each top-level item of a tree widget.
QStringList items(const QTreeWidget* tree) {
  // Child items are not visited, so this suits the flat lists of the type dialog.
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    out << tree->topLevelItem(i)->text(0) + "|" + tree->topLevelItem(i)->text(1);
  return out;
}

// Returns copies, in stored order, so the result stays valid when the dialog later replaces the
// points. Entries must not be null, since they are dereferenced.
std::vector<std::string> names(const std::vector<std::unique_ptr<CCnxPoint>>& points) {
  std::vector<std::string> out;
  for (const auto& p : points) out.push_back(p->name);
  return out;
}

// Own and inherited variants both appear, without a mark; a test that cares about the origin also
// reads inheritedFrom.
std::vector<std::string> names(const std::vector<std::unique_ptr<CGraphVariant>>& variants) {
  std::vector<std::string> out;
  for (const auto& v : variants) out.push_back(v->name);
  return out;
}

/// Chooses index `index` of the shape combo as a user would.
void chooseShape(QDialog* dialog, int index) {
  QComboBox* shape = child<QComboBox>(dialog, "shapeComboBox");
  shape->setCurrentIndex(index);
  // Qt sends activated() for a choice made by the user and not for setCurrentIndex(), so the
  // signal is emitted by hand. Without it a handler of activated() would not run.
  emit shape->activated(index);
}

// Records the inheritance on both sides, so that a walk up from the child and a walk down from the
// parent agree. A dialog that already shows the child has to be given it again with setElt() to
// take the new parent into account, as shapeConflicts() does.
void link(CVrlClass* parent, CVrlClass* child) {
  child->parents.push_back(parent);
  parent->children.push_back(child);
}

// A file that cannot be opened gives an empty string and no error here; the caller's checks after
// parsing are where it would show.
std::string readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

// Drives CVrlClassDlg through its child widgets, found by object name, and compares them with the
// CVrlClass it was given. The usual path is setElt(), edits on the widgets, then accept() or
// reject(), and last a look at the type itself. Prompts are answered and recorded by a
// CTestPrompts object, whose take() hands over what was asked since the previous take().
class VrlClassDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void nodeTypeShownEditedAndWritten();
  void cancelledRunLeavesTheType();
  void shapeSwitching();
  void linkPoints_data();
  void linkPoints();
  void linkPointsOrderedAfterAccept();
  void newConnectionPoints();
  void shapeConflicts();
  void subDialogsEditCopies();
  void englishDescriptionWrittenBack();

 private:
  /// A knowledge base: Organe (node: variant "en_panne", point "commande", attribute "etat")
  /// and its child Vanne (node: variants "fermee", "ouverte", point "entree", members).
  void buildKnowledgeBase();

  // Also receives the picture that subDialogsEditCopies() writes for the icon prompt; the folder
  // is removed with the test object.
  QTemporaryDir dir_;
  // Replaced before each test. The two pointers below refer to types of the current base and are
  // set again with it, so neither may be kept from one test to the next.
  std::unique_ptr<CVrlKB> kb_;
  CVrlClass* organe_ = nullptr;
  CVrlClass* vanne_ = nullptr;
};

void VrlClassDlgTest::initTestCase() { prepareDialogTests(dir_); }

// Qt Test calls this before each test function and before each data row, so linkPoints() can add
// its type "Tuyau" again and again and still start from a fresh base.
void VrlClassDlgTest::init() { buildKnowledgeBase(); }

void VrlClassDlgTest::buildKnowledgeBase() {
  kb_ = std::make_unique<CVrlKB>();
  // Off by default because linkPoints() shows what it changes: when on, a link gets no automatic
  // points and the origin column of the variants is hidden.
  kb_->autoH = false;
  // The order counts: the dialog lists the families in this order, so item 0 is Hydraulique and
  // item 1 is Organes, the one Vanne starts with.
  kb_->paletteFamilies = {"Hydraulique", "Organes"};
  // The last argument is the shape in these tests: 1 for a node, -1 for a link, 0 for none. The
  // shape combo uses other numbers, index 2 being the link.
  organe_ = addClass(*kb_, "Organe", 1);
  organe_->variants.push_back(std::make_unique<CGraphVariant>("en_panne"));
  organe_->cnxPoints.push_back(std::make_unique<CCnxPoint>("commande"));
  addMember(organe_, CVrlKB::MEMBER_ATTRIBUTE, "etat");
  vanne_ = addClass(*kb_, "Vanne", 1);
  link(organe_, vanne_);
  addMember(vanne_, CVrlKB::MEMBER_ATTRIBUTE, "debit");
  addMember(vanne_, CVrlKB::MEMBER_FAILURE, "fuite");
  addMember(vanne_, CVrlKB::MEMBER_CONSTANT, "masse");
  addMember(vanne_, CVrlKB::MEMBER_INTERFACE, "aval");  // not a characteristic
  vanne_->variants.push_back(std::make_unique<CGraphVariant>("fermee"));
  vanne_->variants.push_back(std::make_unique<CGraphVariant>("en_panne"));
  // A non-empty origin makes this an inherited row: it shows as "Organe|en_panne" and cannot be
  // opened for editing.
  vanne_->variants.back()->inheritedFrom = "Organe";
  vanne_->cnxPoints.push_back(std::make_unique<CCnxPoint>("entree"));
  vanne_->description = "Vanne d'isolement";
  vanne_->paletteFamilies = {"Organes"};
  vanne_->inPalette = true;
  vanne_->graphicInstance = 1;
  // The numbers are choices of the exclusion list: 1 shows as "Du § Drapeaux", 3 as "Aucune".
  // "inconnue" matches no member, so it gets no row and has to be gone after accept().
  vanne_->characteristicReports = {{"debit", 1}, {"fuite", 3}, {"inconnue", 0}};
  vanne_->helpTexts = {{"norme", "iso.pdf"}, {"fiche", "vanne.html"}};
  vanne_->defaultVariant.iconFile = "vanne";
}

// Full round trip on one type: setElt() fills the widgets, the middle part edits them, accept()
// writes the type. The checks of the shown state come before the edits because they describe the
// fixture, and the checks on vanne_ come after accept() because nothing is written earlier.
void VrlClassDlgTest::nodeTypeShownEditedAndWritten() {
  CTestPrompts prompts;
  CVrlClassDlg dlg;
  dlg.setElt(vanne_);
  QCOMPARE(dlg.windowTitle(), QString("Vanne"));
  // With an empty abbreviation the field offers the beginning of the name, here the first three
  // letters of Vanne.
  QCOMPARE(child<QLineEdit>(&dlg, "shortNameLineEdit")->text(), QString("Van"));  // no abbreviation yet
  QCOMPARE(child<QComboBox>(&dlg, "shapeComboBox")->currentText(), QString("Noeud"));
  QVERIFY(child<QCheckBox>(&dlg, "paletteCheckBox")->isChecked());
  QCOMPARE(child<QComboBox>(&dlg, "IGComboBox")->currentText(), QString("FACULTATIVE"));
  QVERIFY(child<QComboBox>(&dlg, "IGComboBox")->isEnabled());
  QCOMPARE(child<QPlainTextEdit>(&dlg, "plainTextEdit")->toPlainText(), QString("Vanne d'isolement"));
  QListWidget* families = child<QListWidget>(&dlg, "MIListWidget");
  QCOMPARE(families->count(), 2);
  QCOMPARE(families->item(0)->checkState(), Qt::Unchecked);
  QCOMPARE(families->item(1)->checkState(), Qt::Checked);
  // The fixture sets no reportExclusion, and the box shows this as its third state. Checked is
  // stored as 1 further down.
  QCOMPARE(child<QCheckBox>(&dlg, "excluCheckBox")->checkState(), Qt::PartiallyChecked);
  QTreeWidget* exclusions = child<QTreeWidget>(&dlg, "excluCarTreeWidget");
  // Own and inherited characteristics by name; interfaces are none.
  QCOMPARE(items(exclusions), (QStringList{"debit|Du § Drapeaux", "etat|", "fuite|Aucune", "masse|"}));
  // After the leading number come the texts that the cell offers. The empty one is how a row goes
  // back to having no choice of its own, as done for debit below.
  QCOMPARE(exclusions->topLevelItem(0)->data(1, CItemDelegate::kChoiceListRole).toList(),
           (QVariantList{2, QString(), "Complète", "Du § Drapeaux", "Du § Profils", "Aucune"}));
  // Help texts are kept in a map ordered by title, so fiche comes before norme although the
  // fixture names norme first.
  QCOMPARE(items(child<QTreeWidget>(&dlg, "helpTreeWidget")), (QStringList{"fiche|vanne.html", "norme|iso.pdf"}));
  QTreeView* variants = child<QTreeView>(&dlg, "GVTreeView");
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");
  QCOMPARE(rows(variants), (QStringList{"|fermee", "Organe|en_panne"}));
  QCOMPARE(rows(points), (QStringList{"|entree"}));
  QVERIFY(!variants->isColumnHidden(0));
  QVERIFY(!points->isColumnHidden(0));
  // Organe is offered as an origin because it is a node like Vanne. shapeSwitching() takes its
  // shape away, and the offer then shrinks to the empty text.
  QCOMPARE(variants->model()->index(0, 0).data(CItemDelegate::kChoiceListRole).toList(),
           (QVariantList{1, QString(), "Organe"}));
  // isHidden() is asked instead of isVisible(), because the dialog is not shown in this test and
  // isVisible() would be false whatever the button's own state.
  QVERIFY(!child<QToolButton>(&dlg, "newCnxPtToolButton")->isHidden());

  child<QLineEdit>(&dlg, "shortNameLineEdit")->setText(QString::fromUtf8("VÉ"));
  child<QCheckBox>(&dlg, "paletteCheckBox")->setChecked(false);
  child<QComboBox>(&dlg, "IGComboBox")->setCurrentIndex(2);
  child<QPlainTextEdit>(&dlg, "plainTextEdit")->setPlainText("Vanne");
  families->item(0)->setCheckState(Qt::Checked);
  child<QCheckBox>(&dlg, "excluCheckBox")->setCheckState(Qt::Checked);
  exclusions->topLevelItem(0)->setText(1, "");              // debit: inherited behaviour again
  exclusions->topLevelItem(1)->setText(1, "Complète");      // etat
  exclusions->topLevelItem(3)->setText(1, "Du § Profils");  // masse
  child<QToolButton>(&dlg, "newGVToolButton")->click();
  // The delete button acts on the current row. The new variant was appended, so row 0 is still
  // fermee, and en_panne and Nouveau remain.
  variants->setCurrentIndex(variants->model()->index(0, 0));
  child<QToolButton>(&dlg, "delGVToolButton")->click();
  child<QToolButton>(&dlg, "newCnxPtToolButton")->click();
  QTreeWidget* help = child<QTreeWidget>(&dlg, "helpTreeWidget");
  child<QToolButton>(&dlg, "newHelpToolButton")->click();
  // A new help entry goes to the end, at index 2, and is not sorted in at once; row 0 therefore
  // remains fiche for the deletion below.
  QCOMPARE(help->topLevelItem(2)->text(0), QString("Nouvelle"));
  help->setCurrentItem(help->topLevelItem(2));
  // The answer must be queued before the click, since the prompt is answered while click() is
  // still running.
  prompts.files = {"/aide/schema.pdf"};
  child<QToolButton>(&dlg, "editHelpToolButton")->click();
  help->setCurrentItem(help->topLevelItem(0));
  child<QToolButton>(&dlg, "delHelpToolButton")->click();
  // Comparing the full record also proves that adding and deleting rows asked nothing: the one
  // prompt is the file choice.
  QCOMPARE(prompts.take(), QStringList{"file: Choisissez un fichier d'aide"});
  dlg.accept();

  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // Text is stored as Latin-1: É takes two bytes in the UTF-8 literal above and the single byte C9
  // in the type.
  QCOMPARE(vanne_->abbreviation, std::string("V\xc9"));
  QCOMPARE(vanne_->kind, 1);
  QVERIFY(!vanne_->inPalette);
  QCOMPARE(int(vanne_->graphicInstance), 2);
  QCOMPARE(vanne_->description, std::string("Vanne"));
  // Stored in the order of the list, not of the checking: Hydraulique was checked last and comes
  // first.
  QCOMPARE(vanne_->paletteFamilies, (std::vector<std::string>{"Hydraulique", "Organes"}));
  QCOMPARE(int(vanne_->reportExclusion), 1);
  // Only characteristics with a choice are stored; one no longer listed is dropped.
  const std::map<std::string, int> reports{{"etat", 0}, {"fuite", 3}, {"masse", 2}};
  // A choice is stored as its place among the texts, counted after the empty one: "Complète" 0,
  // "Du § Drapeaux" 1, "Du § Profils" 2, "Aucune" 3. So etat gives 0 and masse 2, fuite keeps 3
  // untouched, and debit, set to the empty text, leaves no entry.
  QVERIFY(vanne_->characteristicReports == reports);
  QCOMPARE(names(vanne_->variants), (std::vector<std::string>{"en_panne", "Nouveau"}));
  QCOMPARE(vanne_->variants[0]->inheritedFrom, std::string("Organe"));
  QCOMPARE(names(vanne_->cnxPoints), (std::vector<std::string>{"entree", "Nouveau"}));
  const std::map<std::string, std::string> helpTexts{{"Nouvelle", "/aide/schema.pdf"}, {"norme", "iso.pdf"}};
  // fiche was deleted, norme was left alone, and the new entry kept its proposed title with the
  // file from the queued answer.
  QVERIFY(vanne_->helpTexts == helpTexts);
  QCOMPARE(vanne_->defaultVariant.iconFile, std::string("vanne"));
}

// Edits a variant list, a point list and a plain field, then rejects. The type must be as before,
// since the dialog works on its own copies until accept().
void VrlClassDlgTest::cancelledRunLeavesTheType() {
  CVrlClassDlg dlg;
  dlg.setElt(vanne_);
  child<QToolButton>(&dlg, "newGVToolButton")->click();
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");
  points->setCurrentIndex(points->model()->index(0, 1));
  child<QToolButton>(&dlg, "delCnxPtToolButton")->click();
  QCOMPARE(points->model()->rowCount(), 0);
  child<QLineEdit>(&dlg, "shortNameLineEdit")->setText("X");
  dlg.reject();
  QCOMPARE(names(vanne_->variants), (std::vector<std::string>{"fermee", "en_panne"}));
  QCOMPARE(names(vanne_->cnxPoints), std::vector<std::string>{"entree"});
  // Still empty: neither the typed X nor the abbreviation offered from the name reaches the type.
  QCOMPARE(vanne_->abbreviation, std::string());
  // The next run starts again from the type.
  dlg.setElt(vanne_);
  // The point deleted in the rejected run is back, so setElt() must reload the rows even for the
  // same type and the same dialog object.
  QCOMPARE(points->model()->rowCount(), 1);
}

// Takes one dialog through the combo's three shapes: index 2 "Lien", 1 "Noeud", 0 "Aucune". The
// order matters: going to the link first and then back to the node shows that a switch hides the
// node's rows without losing them.
void VrlClassDlgTest::shapeSwitching() {
  CTestPrompts prompts;
  organe_->kind = 0;  // no shape required by the parents
  CVrlClassDlg dlg;
  dlg.setElt(vanne_);
  QTreeView* variants = child<QTreeView>(&dlg, "GVTreeView");
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");

  chooseShape(&dlg, 2);  // "Lien": no variants, the two points of a link
  QCOMPARE(rows(variants), QStringList());
  // Vanne's own point entree gives way to these two while the shape is a link, and comes back with
  // the node shape below.
  QCOMPARE(rows(points), (QStringList{"|DEPART", "|ARRIVEE"}));
  QVERIFY(points->isColumnHidden(0));
  QVERIFY(child<QToolButton>(&dlg, "newCnxPtToolButton")->isHidden());
  QVERIFY(child<QToolButton>(&dlg, "delCnxPtToolButton")->isHidden());
  // A link fixes this choice at index 2 and locks it, although the type was loaded with 1.
  QCOMPARE(child<QComboBox>(&dlg, "IGComboBox")->currentIndex(), 2);
  QVERIFY(!child<QComboBox>(&dlg, "IGComboBox")->isEnabled());

  chooseShape(&dlg, 1);  // back to "Noeud": the stored rows again
  QCOMPARE(rows(variants), (QStringList{"|fermee", "Organe|en_panne"}));
  QCOMPARE(variants->model()->index(0, 0).data(CItemDelegate::kChoiceListRole).toList(),
           QVariantList({1, QString()}));  // Organe has no shape: no ancestor offered
  QCOMPARE(rows(points), QStringList{"|entree"});
  QVERIFY(!points->isColumnHidden(0));

  chooseShape(&dlg, 0);  // "Aucune": everything below the head row is disabled
  QSplitter* panes = child<QSplitter>(&dlg, "vSplitter");
  for (int i = 0; i < panes->count(); ++i) QVERIFY(!panes->widget(i)->isEnabled());
  QVERIFY(!child<QCheckBox>(&dlg, "paletteCheckBox")->isEnabled());
  // No shape means no picture either, so the icon label has to be emptied along with the disabled
  // panes.
  QVERIFY(child<QLabel>(&dlg, "iconLabel")->pixmap().isNull());
  // The edit buttons open nothing.
  variants->setCurrentIndex(variants->model()->index(0, 0));
  child<QToolButton>(&dlg, "editGVToolButton")->click();
  child<QPushButton>(&dlg, "defGVPushButton")->click();
  QCOMPARE(prompts.take(), QStringList());
  dlg.accept();
  // Index 0 of the combo is accepted and stored as kind 0.
  QCOMPARE(vanne_->kind, 0);
}

// Each row gives the point names stored in a link, the value for the base's autoH, and the rows
// expected in the dialog. A missing end is added after the stored ones: from ARRIVEE alone comes
// ARRIVEE, DEPART.
void VrlClassDlgTest::linkPoints_data() {
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<bool>("autoInherit");
  QTest::addColumn<QStringList>("shown");
  QTest::newRow("no point") << QStringList() << false << QStringList{"|DEPART", "|ARRIVEE"};
  QTest::newRow("only the end") << QStringList{"ARRIVEE"} << false << QStringList{"|ARRIVEE", "|DEPART"};
  QTest::newRow("only the start") << QStringList{"DEPART"} << false << QStringList{"|DEPART", "|ARRIVEE"};
  // A single point with another name is left as it is; nothing is completed around it.
  QTest::newRow("one point of another name") << QStringList{"milieu"} << false << QStringList{"|milieu"};
  QTest::newRow("automatic inheritance adds none") << QStringList() << true << QStringList();
}

void VrlClassDlgTest::linkPoints() {
  QFETCH(QStringList, stored);
  QFETCH(bool, autoInherit);
  QFETCH(QStringList, shown);
  CVrlClass* tuyau = addClass(*kb_, "Tuyau", -1);
  for (const QString& name : stored) tuyau->cnxPoints.push_back(std::make_unique<CCnxPoint>(toLatin1(name).c_str()));
  // Must be set before setElt(), which decides then whether to add the automatic points.
  kb_->autoH = autoInherit;
  CVrlClassDlg dlg;
  dlg.setElt(tuyau);
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");
  QCOMPARE(rows(points), shown);
  QVERIFY(points->isColumnHidden(0));
  // The origin column of the variants follows autoH, whereas that of the points is hidden in each
  // of these rows, because the type is a link.
  QVERIFY(child<QTreeView>(&dlg, "GVTreeView")->isColumnHidden(0) == autoInherit);
  // The add button is offered exactly when the base adds no points itself: hidden for the first
  // four rows, present for the last.
  QCOMPARE(!child<QToolButton>(&dlg, "newCnxPtToolButton")->isHidden(), autoInherit);
}

// The dialog shows the start first, but accept() stores the end first, so the second setElt()
// shows the stored order and not the one of the first display. Code that reads cnxPoints by index
// depends on this order.
void VrlClassDlgTest::linkPointsOrderedAfterAccept() {
  CVrlClass* tuyau = addClass(*kb_, "Tuyau", -1);
  CVrlClassDlg dlg;
  dlg.setElt(tuyau);
  QCOMPARE(rows(child<QTreeView>(&dlg, "CPTreeView")), (QStringList{"|DEPART", "|ARRIVEE"}));
  dlg.accept();
  QCOMPARE(names(tuyau->cnxPoints), (std::vector<std::string>{"ARRIVEE", "DEPART"}));
  // The end point, now at index 0, has kind 1, though the test never set it: the dialog gives it
  // along with the name.
  QCOMPARE(int(tuyau->cnxPoints[0]->kind), 1);
  dlg.setElt(tuyau);
  QCOMPARE(rows(child<QTreeView>(&dlg, "CPTreeView")), (QStringList{"|ARRIVEE", "|DEPART"}));
}

void VrlClassDlgTest::newConnectionPoints() {
  CTestPrompts prompts;
  CVrlClass* tuyau = addClass(*kb_, "Tuyau", -1);
  kb_->autoH = true;  // no automatic points: the buttons stay
  CVrlClassDlg dlg;
  dlg.setElt(tuyau);
  QToolButton* add = child<QToolButton>(&dlg, "newCnxPtToolButton");
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");
  // No answer is queued, which counts as a cancelled choice: the question is recorded and no row
  // appears.
  add->click();  // cancelled choice
  QCOMPARE(prompts.take(), QStringList{"item: Ajout d'un point de connexion"});
  QCOMPARE(rows(points), QStringList());
  // One answer serves three clicks. The first uses it for ARRIVEE, the second adds DEPART because
  // no other name is left, and the third meets the limit of two points.
  prompts.items = {"ARRIVEE"};
  add->click();
  add->click();  // the other one without asking
  add->click();  // a third is refused
  // Two records for three clicks: the question of the first and the refusal of the third. The
  // second left none.
  QCOMPARE(prompts.take(), (QStringList{"item: Ajout d'un point de connexion",
                                        "Ajout d'un point de connexion: Un lien ne peut avoir que 2 points de "
                                        "connexion : DEPART et ARRIVEE"}));
  QCOMPARE(rows(points), (QStringList{"|ARRIVEE", "|DEPART"}));
  // Start and end points cannot be renamed.
  QVERIFY(!points->model()->setData(points->model()->index(0, 1), "x"));
}

// Gaine has no shape of its own, so its parents decide which one it may take. The first half gives
// it one link as parent, the second adds a node as another parent.
void VrlClassDlgTest::shapeConflicts() {
  CTestPrompts prompts;
  CVrlClass* cable = addClass(*kb_, "Cable", -1);
  CVrlClass* gaine = addClass(*kb_, "Gaine", 0);
  link(cable, gaine);
  CVrlClassDlg dlg;
  dlg.setElt(gaine);
  chooseShape(&dlg, 1);  // a node under a link: refused, back to "Lien"
  QCOMPARE(prompts.take(), QStringList{"Warning: La forme n'est pas cohérente avec celle des parents"});
  // After the refusal the combo stands at the parent's shape, index 2, and not at the index 0 the
  // type came with.
  QCOMPARE(child<QComboBox>(&dlg, "shapeComboBox")->currentIndex(), 2);

  // Ancestors of both shapes: reported when the type is shown.
  link(vanne_, gaine);
  // The dialog has to be given the type again, because the second parent was added after the first
  // setElt().
  dlg.setElt(gaine);
  QCOMPARE(prompts.take(), QStringList{"Warning: Les formes des parents ne sont pas cohérentes\n"});
  chooseShape(&dlg, 2);
  // Even the link shape is refused now, since Vanne is a node. The disagreement between the
  // parents is then reported a second time, after the refusal.
  QCOMPARE(prompts.take(), (QStringList{"Warning: La forme n'est pas cohérente avec celle des parents",
                                        "Warning: Les formes des parents ne sont pas cohérentes\n"}));
}

// Opens the sub-dialogs of an own variant, the default representation and an own point, and
// changes one value in each. The values must stay in the outer dialog's copies until its accept().
void VrlClassDlgTest::subDialogsEditCopies() {
  CTestPrompts prompts;
  CVrlClassDlg dlg;
  dlg.setElt(vanne_);
  QTreeView* variants = child<QTreeView>(&dlg, "GVTreeView");
  QTreeView* points = child<QTreeView>(&dlg, "CPTreeView");

  // An inherited row is not opened.
  variants->setCurrentIndex(variants->model()->index(1, 0));
  child<QToolButton>(&dlg, "editGVToolButton")->click();
  QCOMPARE(prompts.take(), QStringList{"Edition: Un élément hérité ne peut être modifié"});

  // An own variant is edited in its copy.
  variants->setCurrentIndex(variants->model()->index(0, 0));
  // Must be set before the click: click() does not return until the modal sub-dialog is closed, so
  // its contents can be handled only by a function prepared beforehand. The result tells
  // afterwards whether that function ran.
  auto ran = onNextModal([](QDialog* sub) {
    QVERIFY(qobject_cast<CGraphVariantDlg*>(sub));
    QCOMPARE(sub->windowTitle(), QString("Variante graphique fermee"));
    child<QSpinBox>(sub, "lineWidthSpinBox")->setValue(6);
    sub->accept();
  });
  child<QToolButton>(&dlg, "editGVToolButton")->click();
  QVERIFY(*ran);

  // The default representation too; its icon shows in the dialog.
  ran = onNextModal([this](QDialog* sub) {
    QCOMPARE(sub->windowTitle(), QString("Variante graphique par défaut"));
    // The browse button reads a real file, so a small picture is written first. Its size of 6 by 6
    // is checked again on the outer dialog's label.
    QImage picture(6, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = dir_.path() + "/vanne.bmp";
    picture.save(file, "BMP");
    // The cast relies on the current prompter being the CTestPrompts object made at the top of
    // this test.
    CTestPrompts* answers = static_cast<CTestPrompts*>(&prompter());
    answers->files = {file};
    child<QToolButton>(sub, "browseIconToolButton")->click();
    sub->accept();
  });
  child<QPushButton>(&dlg, "defGVPushButton")->click();
  QVERIFY(*ran);
  // The label changes as soon as the sub-dialog is accepted, before the outer dialog is.
  QCOMPARE(child<QLabel>(&dlg, "iconLabel")->pixmap().size(), QSize(6, 6));

  // An own point is edited in its copy.
  points->setCurrentIndex(points->model()->index(0, 0));
  ran = onNextModal([](QDialog* sub) {
    QVERIFY(qobject_cast<CCnxPointDlg*>(sub));
    child<QSpinBox>(sub, "xSpinBox")->setValue(-30);
    sub->accept();
  });
  child<QToolButton>(&dlg, "editCnxPtToolButton")->click();
  QVERIFY(*ran);

  // The width is 6 in the copy and still -1 in the type; likewise x is -30 in the copy and 0 here.
  QCOMPARE(vanne_->variants[0]->lineWidth, -1);  // nothing reaches the type before OK
  QCOMPARE(vanne_->cnxPoints[0]->x, 0);
  dlg.accept();
  QCOMPARE(vanne_->variants[0]->lineWidth, 6);
  QCOMPARE(vanne_->cnxPoints[0]->x, -30);
  QCOMPARE(vanne_->defaultVariant.iconData.size() > 2, true);
  // The icon's name is kept without folder or extension, while the picture's bytes travel in
  // iconData.
  QCOMPARE(vanne_->defaultVariant.iconFile, std::string("vanne"));
  prompts.take();
}

// Compares two outputs of writeXml(), one made before and one after the dialogs, instead of
// comparing with the fixture's text. Differences in layout between the file and the writer
// therefore do not matter, and whatever remains was changed by a dialog.
void VrlClassDlgTest::englishDescriptionWrittenBack() {
  // The English description of the knowledge-base tests, read, passed through the dialogs
  // unchanged, and written again.
  CVrlKB kb;
  kb.beginTextImport();
  CVrlClass* tuyau = kb.findOrCreateClass("Tuyau", "BdC.vl", 11);
  CVrlClass* vanne = kb.findOrCreateClass("Vanne", "BdC.vl", 21);
  // Types, inheritance and members are set up first, since the description read below refers to
  // them by name.
  QVERIFY(kb.linkInheritance());
  for (const char* member : {"debit", "etat", "fuite", "masse"}) addMember(vanne, CVrlKB::MEMBER_ATTRIBUTE, member);
  addMember(tuyau, CVrlKB::MEMBER_ATTRIBUTE, "longueur");
  const std::string fixture = readFile(VRL_TEST_DATA "/workbench/kb/kb_en.bdc");
  CXMLParser parser;
  parser.reset();
  std::istringstream in(fixture);
  QVERIFY(parser.parse(in, "kb_en.bdc"));
  QVERIFY(kb.readXml(parser.root()));
  // Shows that reading this description switched the value table to English, which the later
  // writes depend on.
  QVERIFY(xmlValueTable().english);
  std::ostringstream before;
  QVERIFY(kb.writeXml(before, false));

  CVrlClassDlg dlg;
  // accept() writes the fields back even when nothing was edited, so this loop exercises the whole
  // conversion in both directions.
  for (CVrlClass* type : {vanne, tuyau}) {
    dlg.setElt(type);
    dlg.accept();
  }
  CCnxPointDlg pointDlg(vanne, vanne->cnxPoints[0].get());
  const QTreeWidgetItem* pointLine = child<QTreeWidget>(&pointDlg, "treeWidget")->topLevelItem(0)->child(0);
  // Shown in the language of the description, TARGET, while the type holds ARRIVEE, as checked
  // after accept(). The translation takes place between the two.
  QCOMPARE(pointLine->text(1), QString("TARGET"));
  pointDlg.accept();
  QCOMPARE(vanne->cnxPoints[0]->acceptedCnx[0].point, std::string("ARRIVEE"));
  std::ostringstream after;
  QVERIFY(kb.writeXml(after, false));
  QCOMPARE(after.str(), before.str());
  // Equality alone would also hold if both outputs were in French; this makes sure that the
  // English value was really written.
  QVERIFY(after.str().find("<NAME>TARGET</NAME>") != std::string::npos);
  // The two tables are shared by the whole process, so they go back to French for whatever runs
  // next.
  xmlTagTable().english = false;
  xmlValueTable().english = false;
}

QTEST_MAIN(VrlClassDlgTest)
#include "vrlclassdlg_test.moc"
