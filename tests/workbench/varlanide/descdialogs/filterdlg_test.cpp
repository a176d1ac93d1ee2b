// Tests of the filter dialog: the kind codes and the page and widgets each shows, what it
// writes back (and what a kind leaves as it was), the colour, the type items, and the SQL
// request editor completing the study database's tables, columns and placeholders.
#include "varlanide/descdialogs/filterdlg.h"

#include "dialogtestenv.h"
#include "kb/filter.h"
#include "utils/varlaneditor/itemdelegate.h"
#include "utils/varlaneditor/sqltextedit.h"
#include "varlanide/descdialogs/descdialogutils.h"
#include "varlanide/descdialogs/studyschema.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Collects the display text of column 0 from top to bottom, so comparing the result also checks
// the order of the entries.
QStringList rows(const QAbstractItemModel* model) {
  QStringList names;
  for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
  return names;
}

}  // namespace

// kb_ is filled once in initTestCase() and shared by the test functions, which build their own
// dialog and filter and so can run in any order after it.
class FilterDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void kindCodes_data();
  void kindCodes();
  void shownEditedAndWritten();
  void whatAKindDoesNotUseStays();
  void colourAndCancel();
  void requestCompletedFromTheSchema();

 private:
  QTemporaryDir dir_;
  CVrlKB kb_;
};

void FilterDlgTest::initTestCase() {
  prepareDialogTests(dir_);
  // "Vanne" is added before "Pompe", yet the choice list is expected as Pompe, Vanne, which shows
  // that it follows neither insertion order nor the last argument.
  addClass(kb_, "Vanne", 1, 10);
  addClass(kb_, "Pompe", 1, 20);
  addClass(kb_, "Ancienne", 1, -5);  // no longer declared in the text
}

// `code` is what the filter holds on opening and `written` what the dialog stores on accept; they
// differ where the dialog cannot represent the whole code.
void FilterDlgTest::kindCodes_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("shown");  // m mask, n negation, c colour, a added variables
  QTest::addColumn<int>("written");
  QTest::newRow("nothing") << 0 << "Rien" << "pageVide" << "" << 0;
  QTest::newRow("objects") << 1 << "Objet" << "pageStd" << "mn" << 1;
  QTest::newRow("attributes") << 3 << "Attribut" << "pageStd" << "mna" << 3;
  QTest::newRow("failures") << 5 << "Panne" << "pageStd" << "mna" << 5;
  QTest::newRow("interfaces") << 6 << "Interface" << "pageStd" << "mn" << 6;
  QTest::newRow("objects in reverse interface") << 7 << "Objets en interface inverse" << "pageStd" << "mnc" << 7;
  QTest::newRow("diagrams") << 8 << "Diagrammes" << "pageVide" << "mn" << 8;
  QTest::newRow("objects in interface") << 9 << "Objets en interface" << "pageStd" << "mnc" << 9;
  QTest::newRow("SQL request") << 15 << "Requête SQL" << "pageSQL" << "" << 15;
  // From 16 up the codes are sums of bits rather than one kind: 16 + 64 + 2097152 = 2097232 must
  // come back whole.
  QTest::newRow("data bits") << (16 | 64 | 2097152) << "Onglet données" << "pageData" << "mn" << (16 | 64 | 2097152);
  QTest::newRow("PAGE has no box: dropped") << (32 | 512) << "Onglet données" << "pageData" << "mn" << 512;
  QTest::newRow("processing bits") << (4096 | 131072) << "Onglet traitements" << "pageProc" << "mn" << (4096 | 131072);
  // One filter cannot keep both groups: 256 + 8192 = 8448 opens the data page, and the processing
  // bit is lost on accept, leaving 256.
  QTest::newRow("data and processing bits: the data") << (256 | 8192) << "Onglet données" << "pageData" << "mn" << 256;
  // The bit 32 is enough to choose the data page, but no box carries it, so 0 is written and the
  // filter counts as "Rien" from then on.
  QTest::newRow("data page with no bit") << 32 << "Onglet données" << "pageData" << "mn" << 0;
  QTest::newRow("no kind of that code") << 12 << "Rien" << "pageVide" << "" << 0;
}

void FilterDlgTest::kindCodes() {
  QFETCH(int, code);
  QFETCH(QString, entry);
  QFETCH(QString, page);
  QFETCH(QString, shown);
  QFETCH(int, written);
  CFilterDlg dlg(&kb_);
  CFilter filter;
  filter.name = "F";
  filter.elementTypes = code;
  dlg.setElt(&filter);
  QCOMPARE(child<QComboBox>(&dlg, "typeComboBox")->currentText(), entry);
  QCOMPARE(child<QStackedWidget>(&dlg, "stackedWidget")->currentWidget()->objectName(), page);
  QString visible;
  // The dialog is not shown in this test, so isVisible() would be false for every widget;
  // isHidden() tells whether the widget itself was hidden. The letters are appended in the order
  // m, n, c, a, which the `shown` column has to follow.
  if (!child<QWidget>(&dlg, "maskWidget")->isHidden()) visible += 'm';
  if (!child<QWidget>(&dlg, "negCheckBox")->isHidden()) visible += 'n';
  if (!child<QWidget>(&dlg, "colorLabel")->isHidden() && !child<QWidget>(&dlg, "colorToolButton")->isHidden() &&
      !child<QWidget>(&dlg, "delColorToolButton")->isHidden())
    visible += 'c';
  if (!child<QWidget>(&dlg, "addedVarCheckBox")->isHidden()) visible += 'a';
  QCOMPARE(visible, shown);
  // Read before accept(), kindCode() gives the value that is about to be stored, so this and the
  // comparison after accept() must agree.
  QCOMPARE(dlg.kindCode(), written);
  dlg.accept();
  QCOMPARE(filter.elementTypes, written);
  // The code written is shown the same way the next time.
  dlg.setElt(&filter);
  QCOMPARE(dlg.kindCode(), written);
}

void FilterDlgTest::shownEditedAndWritten() {
  CFilterDlg dlg(&kb_);
  CFilter filter;
  filter.name = "Vannes";
  filter.elementTypes = 3;
  filter.nameMask = "V*";
  filter.descriptionMask = "*ouverte*";
  // The filter holds Latin-1 bytes, and \xe0 is "à". The space after it ends the hex escape; a
  // following hex digit would be taken into it.
  filter.description = "Vannes \xe0 surveiller";
  // "Inconnue" is no type of kb_: a name that cannot be resolved is still listed rather than
  // dropped.
  filter.classNames = {"Vanne", "Inconnue"};
  filter.negation = true;
  filter.addedVariable = true;
  filter.color = 0x00ff00;
  dlg.setElt(&filter);
  QCOMPARE(dlg.windowTitle(), QString("Filtre Vannes"));
  QCOMPARE(child<QLineEdit>(&dlg, "nameMaskLineEdit")->text(), QString("V*"));
  QCOMPARE(child<QLineEdit>(&dlg, "descMaskLineEdit")->text(), QString("*ouverte*"));
  QCOMPARE(child<QTextEdit>(&dlg, "descTextEdit")->toPlainText(), QString::fromUtf8("Vannes à surveiller"));
  QListWidget* types = child<QListWidget>(&dlg, "classListWidget");
  QCOMPARE(texts(types), (QStringList{"Vanne", "Inconnue"}));
  // The types offered are those declared in the text, by name; any name may be typed.
  QCOMPARE(types->item(0)->data(CItemDelegate::kChoiceListRole).toList(), (QVariantList{3, "Pompe", "Vanne"}));
  QVERIFY(types->item(0)->flags() & Qt::ItemIsEditable);
  QVERIFY(child<QCheckBox>(&dlg, "negCheckBox")->isChecked());
  QVERIFY(child<QCheckBox>(&dlg, "addedVarCheckBox")->isChecked());
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "colorLabel")), 0x00ff00);

  child<QPushButton>(&dlg, "addPushButton")->click();  // an empty item, current
  QCOMPARE(types->currentRow(), 2);
  // The list goes from {Vanne, Inconnue} to {Vanne, Inconnue, "", ""}; row 3 becomes "Pompe" and
  // row 1 is deleted, which leaves {Vanne, "", Pompe} for accept() to write.
  child<QPushButton>(&dlg, "addPushButton")->click();
  types->item(3)->setText("Pompe");
  // The delete button works on the current row, which would otherwise still be the item just
  // added.
  types->setCurrentRow(1);
  child<QPushButton>(&dlg, "delPushButton")->click();
  child<QLineEdit>(&dlg, "nameMaskLineEdit")->setText(QString::fromUtf8("P\u0153*"));  // beyond Latin-1: kept
  child<QCheckBox>(&dlg, "negCheckBox")->setChecked(false);
  // Entry 4 gives the code 4, but position and code part further down: entry 10 gives 15 and entry
  // 11 is the data kind, whose code comes from its boxes.
  child<QComboBox>(&dlg, "typeComboBox")->setCurrentIndex(4);
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(filter.elementTypes, 4);
  QCOMPARE(filter.classNames, (std::vector<std::string>{"Vanne", "Pompe"}));  // the empty item dropped
  // Comparing after fromLatin1() checks the round trip of the mask, not the bytes it is stored as.
  QCOMPARE(fromLatin1(filter.nameMask), QString::fromUtf8("P\u0153*"));
  QVERIFY(!filter.negation);
  QVERIFY(filter.addedVariable);
  QCOMPARE(filter.description, std::string("Vannes \xe0 surveiller"));

  // A cancelled run forgets the filter: nothing more can reach it.
  dlg.setElt(&filter);
  child<QLineEdit>(&dlg, "nameMaskLineEdit")->setText("changed");
  dlg.reject();
  // The line edit still holds "changed" here, so an accept() that kept its pointer to the filter
  // would overwrite the mask.
  dlg.accept();
  QCOMPARE(fromLatin1(filter.nameMask), QString::fromUtf8("P\u0153*"));
}

void FilterDlgTest::whatAKindDoesNotUseStays() {
  CFilterDlg dlg(&kb_);
  CFilter filter;
  filter.elementTypes = 15;
  filter.sqlQuery = "SELECT NOM FROM FILTRE";
  filter.treeElementNegation = 1;
  filter.classNames = {"Vanne"};
  dlg.setElt(&filter);
  QCOMPARE(child<CSQLTextEdit>(&dlg, "SQLTextEdit")->toPlainText(), QString("SELECT NOM FROM FILTRE"));
  // The combo box index is the stored negation plus one: 1 shows as index 2, and index 0 is
  // written as -1 at the end of this test.
  QCOMPARE(child<QComboBox>(&dlg, "negFTEltcomboBox")->currentIndex(), 2);
  child<QComboBox>(&dlg, "typeComboBox")->setCurrentIndex(1);  // "Objet"
  // The editor is changed after the kind has left the SQL request, so the text has to be ignored
  // on accept although the widget holds it.
  child<CSQLTextEdit>(&dlg, "SQLTextEdit")->setPlainText("not written");
  dlg.accept();
  QCOMPARE(filter.elementTypes, 1);
  QCOMPARE(filter.sqlQuery, std::string("SELECT NOM FROM FILTRE"));  // only the code 15 writes it
  QCOMPARE(int(filter.treeElementNegation), 1);                     // only codes of 16 and more write it

  // Back to the request: the request kept in the filter is shown again.
  dlg.setElt(&filter);
  // The filter's code is now 1, so setElt() must have reloaded the request even for a kind that
  // does not show it; otherwise "not written" would appear here.
  child<QComboBox>(&dlg, "typeComboBox")->setCurrentIndex(10);
  QCOMPARE(child<CSQLTextEdit>(&dlg, "SQLTextEdit")->toPlainText(), QString("SELECT NOM FROM FILTRE"));
  dlg.accept();
  QCOMPARE(filter.elementTypes, 15);
  QVERIFY(filter.classNames.empty());  // emptied for every kind, refilled below 15 only

  // Diagrams (no type page) still rebuild the types; a data kind writes the tree negation.
  filter.classNames = {"Vanne"};
  dlg.setElt(&filter);
  child<QComboBox>(&dlg, "typeComboBox")->setCurrentIndex(8);
  // Emptying the widget while its page is not shown proves that the names are rebuilt from the
  // list and not left as they were in the filter.
  child<QListWidget>(&dlg, "classListWidget")->clear();
  dlg.accept();
  QVERIFY(filter.classNames.empty());
  dlg.setElt(&filter);
  child<QComboBox>(&dlg, "typeComboBox")->setCurrentIndex(11);
  // The filter arrives with the code 8, so no data bit is set and this single box gives exactly
  // 16.
  child<QCheckBox>(&dlg, "BECheckBox")->setChecked(true);
  child<QComboBox>(&dlg, "negFTEltcomboBox")->setCurrentIndex(0);
  dlg.accept();
  QCOMPARE(filter.elementTypes, 16);
  QCOMPARE(int(filter.treeElementNegation), -1);
}

void FilterDlgTest::colourAndCancel() {
  CTestPrompts prompts;
  CFilterDlg dlg(&kb_);
  CFilter filter;
  filter.elementTypes = 7;
  filter.color = 0x123456;
  dlg.setElt(&filter);
  // One colour is queued for two clicks on the colour button; the second click finds the queue
  // empty, which counts as a cancelled choice.
  prompts.colors = {QColor(0xff, 0, 0)};
  child<QToolButton>(&dlg, "colorToolButton")->click();
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "colorLabel")), 0xff0000);
  // The chosen colour lives in the dialog until accept(), so rejecting leaves 0x123456 in the
  // filter.
  dlg.reject();
  QCOMPARE(filter.color, 0x123456);
  dlg.setElt(&filter);
  child<QToolButton>(&dlg, "colorToolButton")->click();  // cancelled: no change
  QCOMPARE(widgetColor(child<QLabel>(&dlg, "colorLabel")), 0x123456);
  child<QToolButton>(&dlg, "delColorToolButton")->click();
  dlg.accept();
  // -1 is the value for no colour, which keeps it apart from black, 0x000000.
  QCOMPARE(filter.color, -1);
  QVERIFY(!child<QToolButton>(&dlg, "delColorToolButton")->icon().isNull());
}

void FilterDlgTest::requestCompletedFromTheSchema() {
  CFilterDlg dlg(&kb_);
  CFilter filter;
  filter.elementTypes = 15;
  dlg.setElt(&filter);
  CSQLTextEdit* editor = child<CSQLTextEdit>(&dlg, "SQLTextEdit");
  QCOMPARE(editor->databaseSchema(), studyDatabaseSchema());
  QCOMPARE(editor->extraKeywords(), studyPlaceholders());
  dlg.show();
  // The completion popup and the key events need a window that is really on screen, so typing must
  // wait for this.
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  editor->setFocus();
  QCompleter* completer = editor->completer();
  QTest::keyClicks(editor, "SELECT FILTRE.");
  QVERIFY(completer->popup()->isVisible());
  QStringList columns = studyDatabaseSchema()["FILTRE"];
  // The completer lists its entries by name, while the schema may give the columns in another
  // order.
  columns.sort();
  QCOMPARE(rows(completer->completionModel()), columns);
  // The fixed count keeps the comparison above from passing on two empty lists, and it has to be
  // updated when the columns of FILTRE change.
  QCOMPARE(completer->completionModel()->rowCount(), 16);
  // Closes the popup so that the next keys reach the editor as plain text and complete nothing.
  QTest::keyClick(completer->popup(), Qt::Key_Escape);
  QTest::keyClicks(editor, " WHERE ETU_OBJECT_ID = #");
  QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
  QCOMPARE(rows(completer->completionModel()), (QStringList{"#IdEtude", "#NomEtude", "#StudyId", "#StudyName"}));
  // Return takes the first entry, "#IdEtude", which replaces the "#" already typed instead of
  // being added after it.
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QVERIFY(editor->toPlainText().startsWith("SELECT FILTRE. WHERE ETU_OBJECT_ID = #IdEtude"));
  dlg.accept();
  // rfind() with position 0 can match at the start only, so this is a prefix test like
  // startsWith() above.
  QVERIFY(filter.sqlQuery.rfind("SELECT FILTRE. WHERE ETU_OBJECT_ID = #IdEtude", 0) == 0);
}

QTEST_MAIN(FilterDlgTest)
#include "filterdlg_test.moc"
