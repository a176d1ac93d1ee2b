// Tests of the precompilation constant dialog: a constant shown, its values edited, added,
// moved and removed, written back without checks; cancel leaves it as it was.
#include "varlanide/descdialogs/cstprecdlg.h"

#include "dialogtestenv.h"
#include "kb/cstprec.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

// The tests share only the private configuration folder; constants and dialogs are local. Where
// accept() writes depends on the constant last given to setElt().
class CstPrecDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { prepareDialogTests(dir_); }
  void shownEditedAndWritten();
  void valueCommands_data();
  void valueCommands();
  void noValuesAndCancel();

 private:
  QTemporaryDir dir_;
};

// Goes once through the dialog's cycle: setElt() fills the widgets, the test edits them, accept()
// copies them back into the constant.
void CstPrecDlgTest::shownEditedAndWritten() {
  CCstPrecDlg dlg;
  CCstPrec constant("NB_POMPES");
  // \xe0 is "à" in Latin-1, the encoding of the stored texts; the blank after it ends the escape.
  // The widget is compared with the UTF-8 literal, which checks the conversion.
  constant.description = "Nombre de pompes \xe0 installer";
  constant.isInteger = true;
  constant.values = {"1", "2", "3"};
  constant.value = "2";
  dlg.setElt(&constant);
  QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Constante de précompilation NB_POMPES"));
  QCOMPARE(child<QPlainTextEdit>(&dlg, "descPlainTextEdit")->toPlainText(),
           QString::fromUtf8("Nombre de pompes à installer"));
  QVERIFY(child<QCheckBox>(&dlg, "intValCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(&dlg, "mandatoryCheckBox")->isChecked());
  QListWidget* values = child<QListWidget>(&dlg, "valuesListWidget");
  QCOMPARE(texts(values), (QStringList{"1", "2", "3"}));
  // Values are edited in place in the list, so each item needs the editable flag, which list items
  // lack by default.
  for (int row = 0; row < values->count(); ++row) QVERIFY(values->item(row)->flags() & Qt::ItemIsEditable);
  for (const char* button : {"newToolButton", "delToolButton", "upToolButton", "downToolButton"})
    QVERIFY(!child<QToolButton>(&dlg, button)->icon().isNull());

  // No check: a value that is no integer is kept under an integer constant.
  values->item(2)->setText("beaucoup");
  values->item(0)->setText(QString::fromUtf8("deux\u2013trois"));  // beyond Latin-1: kept
  child<QCheckBox>(&dlg, "mandatoryCheckBox")->setChecked(true);
  child<QPlainTextEdit>(&dlg, "descPlainTextEdit")->setPlainText("Pompes");
  dlg.accept();
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
  QCOMPARE(constant.values.size(), size_t(3));
  // The en dash has no Latin-1 code, so this checks that writing and fromLatin1() undo each other
  // even for such a character.
  QCOMPARE(fromLatin1(constant.values[0]), QString::fromUtf8("deux\u2013trois"));
  QCOMPARE(constant.values[1], std::string("2"));
  QCOMPARE(constant.values[2], std::string("beaucoup"));
  QVERIFY(constant.isInteger);
  QVERIFY(constant.forced);
  QCOMPARE(constant.description, std::string("Pompes"));
  QCOMPARE(constant.value, std::string("2"));  // the chosen value is the panel's, not the dialog's
}

// Each row starts from A, B, C with `current` selected (-1 for none), clicks the buttons in order,
// and gives the list and current row expected afterwards.
void CstPrecDlgTest::valueCommands_data() {
  QTest::addColumn<int>("current");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QStringList>("values");
  QTest::addColumn<int>("currentAfter");
  const QStringList none;
  QTest::newRow("up from the middle") << 1 << QStringList{"up"} << QStringList{"B", "A", "C"} << 0;
  QTest::newRow("up on the first does nothing") << 0 << QStringList{"up"} << QStringList{"A", "B", "C"} << 0;
  QTest::newRow("down from the middle") << 1 << QStringList{"down"} << QStringList{"A", "C", "B"} << 2;
  QTest::newRow("down on the last does nothing") << 2 << QStringList{"down"} << QStringList{"A", "B", "C"} << 2;
  QTest::newRow("up without a current value") << -1 << QStringList{"up", "down"} << QStringList{"A", "B", "C"} << -1;
  // Removing B at row 1 moves C up into that row, and C becomes current.
  QTest::newRow("delete the current value") << 1 << QStringList{"del"} << QStringList{"A", "C"} << 1;
  QTest::newRow("delete without a current value") << -1 << QStringList{"del"} << QStringList{"A", "B", "C"} << -1;
  // A new value is appended and becomes current, hence row 4 after two of them. Equal texts are
  // not merged.
  QTest::newRow("two new values, both stored")
      << 0 << QStringList{"new", "new"} << QStringList{"A", "B", "C", "Nouvelle", "Nouvelle"} << 4;
  // The new value enters at row 3, and two moves up bring it to row 1. This works only because
  // "new" makes it current.
  QTest::newRow("a new value moved up") << 0 << QStringList{"new", "up", "up"}
                                        << QStringList{"A", "Nouvelle", "B", "C"} << 1;
}

void CstPrecDlgTest::valueCommands() {
  QFETCH(int, current);
  QFETCH(QStringList, buttons);
  QFETCH(QStringList, values);
  QFETCH(int, currentAfter);
  CCstPrecDlg dlg;
  CCstPrec constant("C");
  constant.values = {"A", "B", "C"};
  dlg.setElt(&constant);
  QListWidget* list = child<QListWidget>(&dlg, "valuesListWidget");
  list->setCurrentRow(current);
  // "up" becomes "upToolButton", the widget's name. child() aborts the run if a name matches no
  // button.
  for (const QString& button : buttons) child<QToolButton>(&dlg, (button + "ToolButton").toLatin1())->click();
  QCOMPARE(texts(list), values);
  QCOMPARE(list->currentRow(), currentAfter);
  // Moved and newly added items must remain editable like those filled in by setElt().
  if (list->currentItem()) QVERIFY(list->currentItem()->flags() & Qt::ItemIsEditable);
  dlg.accept();
  // The written values must equal the list shown, in the same order and with duplicates.
  std::vector<std::string> stored;
  for (const QString& value : values) stored.push_back(value.toStdString());
  QCOMPARE(constant.values, stored);
}

// Uses one dialog for two constants in turn, as setElt() allows, to check that nothing carries
// over from the first to the second.
void CstPrecDlgTest::noValuesAndCancel() {
  CCstPrecDlg dlg;
  CCstPrec empty("VIDE");
  empty.forced = true;
  dlg.setElt(&empty);
  QCOMPARE(child<QListWidget>(&dlg, "valuesListWidget")->count(), 0);
  dlg.accept();
  QVERIFY(empty.values.empty());
  QVERIFY(empty.forced);  // a mandatory constant may have no value

  // The list is replaced by the next constant; a cancelled run forgets it.
  CCstPrec constant("C");
  constant.values = {"1"};
  constant.description = "d";
  dlg.setElt(&constant);
  // Still 1 if the list is replaced; values added to an earlier content would count more.
  QCOMPARE(child<QListWidget>(&dlg, "valuesListWidget")->count(), 1);
  child<QToolButton>(&dlg, "newToolButton")->click();
  child<QCheckBox>(&dlg, "intValCheckBox")->setChecked(true);
  child<QPlainTextEdit>(&dlg, "descPlainTextEdit")->setPlainText("changed");
  // Drops the link to the constant as well as the edits. The accept() below would otherwise write
  // "Nouvelle", the integer flag and "changed" into it.
  dlg.reject();
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  dlg.accept();  // no constant any more: nothing is written
  QCOMPARE(constant.values, std::vector<std::string>{"1"});
  QVERIFY(!constant.isInteger);
  QCOMPARE(constant.description, std::string("d"));
}

QTEST_MAIN(CstPrecDlgTest)
#include "cstprecdlg_test.moc"
