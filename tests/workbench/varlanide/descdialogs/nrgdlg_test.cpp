// Tests of the naming-rule group dialog: the six rule kinds by six parts, the cells that do
// not apply greyed and kept as they were, every other text written back as typed.
#include "varlanide/descdialogs/nrgdlg.h"

#include "dialogtestenv.h"
#include "kb/nrg.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>

// Each test puts a CNRG into a CNrgDlg with setElt(), edits cells of its table and checks what
// accept() or reject() leaves in the group. A cell and its text share their indexes: the row is
// the rule kind and the column the part, so item(r, c) in the table stands for group[r][c]. The
// order of rows and columns is therefore part of what is tested, not just their titles. The group
// belongs to the test and must outlive its use by the dialog.
class NrgDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { prepareDialogTests(dir_); }
  void tableAndApplicability();
  void shownEditedAndWritten();
  void cancelAndNoGroup();

 private:
  QTemporaryDir dir_;
};

void NrgDlgTest::tableAndApplicability() {
  CNrgDlg dlg;
  QTableWidget* table = child<QTableWidget>(&dlg, "tableWidget");
  QCOMPARE(table->rowCount(), 6);
  QCOMPARE(table->columnCount(), 6);
  QStringList rows, columns;
  for (int i = 0; i < 6; ++i) {
    rows << table->verticalHeaderItem(i)->text();
    columns << table->horizontalHeaderItem(i)->text();
  }
  // Comparing whole lists also fixes the order of the titles, on which the indexes into the group
  // rely.
  QCOMPARE(rows, QString::fromUtf8("Porte sommet|Renvoi externe|Evénement de base|DCC|Drapeau|Porte").split('|'));
  QCOMPARE(columns, QString::fromUtf8("Préfixe|Séparateur|Suffixe|Sed|Sed description|Sed type").split('|'));
  QVERIFY(!table->horizontalHeader()->sectionsMovable());
  QVERIFY(!table->verticalHeader()->sectionsMovable());
  // 60 pixels at least, and room for each title.
  for (int column = 0; column < 3; ++column) {
    QVERIFY(table->columnWidth(column) >= 60);
    // A title wider than 60 pixels must widen its column.
    QVERIFY(table->columnWidth(column) >= table->horizontalHeader()->sectionSizeHint(column));
  }

  // Row by row, '-' marks a cell that does not apply.
  const QStringList applicability{"yyyyy-", "yyyyyy", "yyyyyy", "y-yyy-", "y-yyyy", "yyyyy-"};
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 6; ++column) {
      const QTableWidgetItem* cell = table->item(row, column);
      if (applicability[row][column] == 'y') {
        QCOMPARE(cell->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
      } else {
        // Without flags the cell can be neither selected nor edited by the user, though code can
        // still set its text.
        QCOMPARE(cell->flags(), Qt::NoItemFlags);
        QCOMPARE(cell->background().color(), QColor(Qt::lightGray));
      }
    }
  }
}

void NrgDlgTest::shownEditedAndWritten() {
  CNrgDlg dlg;
  CNRG group("Nommage");  // the defaults: "_" as separator where one applies
  group.description = "R\xe8gles";
  group[CNRG::REGLE_DCC][CNRG::SEPARATEUR] = "#";  // stored where it does not apply
  group[CNRG::REGLE_EB][CNRG::PREFIXE] = "EB";
  group[CNRG::REGLE_EB][CNRG::SED_TYPE] = "s/a/b/";
  dlg.setElt(&group);
  QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Groupe de règles de nommage Nommage"));
  QCOMPARE(child<QPlainTextEdit>(&dlg, "plainTextEdit")->toPlainText(), QString::fromUtf8("Règles"));
  QTableWidget* table = child<QTableWidget>(&dlg, "tableWidget");
  QStringList separators;
  for (int row = 0; row < 6; ++row) separators << table->item(row, CNRG::SEPARATEUR)->text();
  // DCC shows the "#" stored above although its cell is greyed. Drapeau, whose separator does not
  // apply either, has no default and stays empty.
  QCOMPARE(separators, (QStringList{"_", "_", "_", "#", "", "_"}));
  QCOMPARE(table->item(CNRG::REGLE_EB, CNRG::PREFIXE)->text(), QString("EB"));
  QCOMPARE(table->item(CNRG::REGLE_EB, CNRG::SED_TYPE)->text(), QString("s/a/b/"));

  table->item(CNRG::REGLE_EB, CNRG::PREFIXE)->setText("");  // an empty prefix is stored
  // é is stored as the single Latin-1 byte e9.
  table->item(CNRG::REGLE_PORTE, CNRG::SUFFIXE)->setText(QString::fromUtf8("_pé"));
  // The euro sign is not in Latin-1; it must survive the way into the group and back through
  // fromLatin1().
  table->item(CNRG::REGLE_SOMMET, CNRG::SED)->setText(QString::fromUtf8("s/\u20ac//"));  // beyond Latin-1
  child<QPlainTextEdit>(&dlg, "plainTextEdit")->setPlainText("Autres");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  // The emptied cell replaces "EB": an empty text is a value to store, not a sign to keep the old
  // one.
  QCOMPARE(group[CNRG::REGLE_EB][CNRG::PREFIXE], std::string());
  QCOMPARE(group[CNRG::REGLE_PORTE][CNRG::SUFFIXE], std::string("_p\xe9"));
  QCOMPARE(fromLatin1(group[CNRG::REGLE_SOMMET][CNRG::SED]), QString::fromUtf8("s/\u20ac//"));
  QCOMPARE(group[CNRG::REGLE_DCC][CNRG::SEPARATEUR], std::string("#"));  // written back unchanged
  QCOMPARE(group[CNRG::REGLE_EB][CNRG::SED_TYPE], std::string("s/a/b/"));
  QCOMPARE(group.description, std::string("Autres"));
  QCOMPARE(group.name, std::string("Nommage"));
}

void NrgDlgTest::cancelAndNoGroup() {
  CNrgDlg dlg;
  CNRG group("G");
  dlg.setElt(&group);
  QTableWidget* table = child<QTableWidget>(&dlg, "tableWidget");
  table->item(0, 0)->setText("changed");
  child<QPlainTextEdit>(&dlg, "plainTextEdit")->setPlainText("changed");
  dlg.reject();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  // The edit of cell (0, 0) must not have reached the group, whose prefix there is still empty.
  QCOMPARE(group[0][0], std::string());
  QVERIFY(group.description.empty());

  // Without a group every cell is empty and OK writes nothing anywhere.
  dlg.setElt(nullptr);
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 6; ++column) QVERIFY(table->item(row, column)->text().isEmpty());
  dlg.accept();
  // The cells were empty at OK, so writing them to the former group would have erased this default
  // "_".
  QCOMPARE(group[CNRG::REGLE_SOMMET][CNRG::SEPARATEUR], std::string("_"));
}

QTEST_MAIN(NrgDlgTest)
#include "nrgdlg_test.moc"
