// Tests of the SQL request editor: completion model and popup over a schema, completion
// prefixes, highlighting of words, tables, columns, strings, comments and placeholders.
#include "utils/varlaneditor/sqltextedit.h"

#include "editortestenv.h"
#include "utils/varlaneditor/highlighter.h"

#include <QAbstractItemView>
#include <QTextBlock>
#include <QTextLayout>

namespace {

using Schema = QHash<QString, QStringList>;
// ID belongs to both tables and the columns are not in alphabetical order, so the model has to
// merge duplicates and sort.
const Schema kSchema{{"CLIENT", {"NAME", "ID"}}, {"ORDERS", {"ID", "AMOUNT"}}};

/// The rows under `parent` of `model`.
QStringList rows(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex()) {
  QStringList names;
  for (int row = 0; row < model->rowCount(parent); ++row) names << model->index(row, 0, parent).data().toString();
  return names;
}

/// One letter per character of the editor's text: the configured colour of its highlighting.
QString colorLetters(const CSQLTextEdit& editor) {
  const QHash<QString, QChar> letters{{"#00ff00", 'c'}, {"#ff00ff", 's'}, {"#0000ff", 'k'},
                                      {"#009000", 'n'}, {"#000090", 't'}};
  QStringList lines;
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
    QString line(block.text().size(), u'.');
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      for (int i = range.start; i < range.start + range.length; ++i)
        line[i] = letters.value(range.format.foreground().color().name(), u'?');
    lines << line;
  }
  return lines.join('\n');
}

}  // namespace

class SQLTextEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once, before the first test function, so every editor below is created after
  // the environment is prepared.
  void initTestCase() { prepareEditorTests(dir_); }
  void completionModel();
  void completionPrefix_data();
  void completionPrefix();
  void completingColumns();
  void completingKeywordsIgnoresCase();
  void highlighting_data();
  void highlighting();

 private:
  // The directory is deleted with this object, so as a member it outlasts all the test functions.
  QTemporaryDir dir_;
};

void SQLTextEditTest::completionModel() {
  CSQLTextEdit editor;
  editor.setDatabaseSchema(kSchema);
  const QAbstractItemModel* model = editor.completer()->model();
  // These 22 rows are 17 SQL words and the 5 distinct schema names: CLIENT, ORDERS, NAME, ID and
  // AMOUNT. ID appears once at the top level although both tables have it.
  QCOMPARE(rows(model), (QStringList{"AMOUNT", "BY", "CLIENT", "CONCAT", "DATE", "DISTINCT", "FROM", "GROUP",
                                     "HAVING", "ID", "INNER", "JOIN", "LEFT", "NAME", "ORDER", "ORDERS", "PIVOT",
                                     "RIGHT", "SELECT", "TIME", "TRANSFORM", "WHERE"}));
  // Row 2 is CLIENT in the sorted list above, after AMOUNT and BY; a new word sorting before it
  // shifts this index.
  const QModelIndex client = model->index(2, 0);
  QCOMPARE(rows(model, client), (QStringList{"ID", "NAME"}));
  const QModelIndex name = model->index(1, 0, client);
  QCOMPARE(model->parent(name), client);
  QCOMPARE(model->rowCount(name), 0);
  QCOMPARE(model->columnCount(), 1);
  QCOMPARE(editor.completer()->pathFromIndex(name), QString("CLIENT.NAME"));
  QCOMPARE(editor.completer()->pathFromIndex(client), QString("CLIENT"));
  // The empty part between two dots is kept, so each part stays at its own level of the tree.
  QCOMPARE(editor.completer()->splitPath("A..B"), (QStringList{"A", "", "B"}));
  QVERIFY(!model->index(99, 0).isValid());

  editor.setExtraKeywords({"#IdEtude", "#StudyId"});
  // The QPointer turns null when the model is destroyed, which lets the test check below that
  // replacing the schema frees it. It is taken after the extra keywords are set, so it watches the
  // model in use at that moment.
  QPointer<QAbstractItemModel> current = editor.completer()->model();
  QCOMPARE(rows(current).mid(0, 2), (QStringList{"#IdEtude", "#StudyId"}));
  QCOMPARE(rows(current).size(), 24);
  editor.setDatabaseSchema({});  // a new model; the previous one is freed
  QVERIFY(!current);
  // Only the 17 SQL words remain, not 19: setting a schema also drops the extra keywords, so they
  // have to be set after it.
  QCOMPARE(rows(editor.completer()->model()).size(), 17);
}

void SQLTextEditTest::completionPrefix_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("prefix");
  QTest::newRow("name and dot") << "SELECT CLIENT." << "CLIENT.";
  QTest::newRow("name, dot and start") << "x=CLIENT.NA" << "CLIENT.NA";
  QTest::newRow("name at the start") << "sel" << "sel";
  QTest::newRow("name after a blank") << "FROM ORD" << "ORD";
  QTest::newRow("placeholder") << "ID = #Id" << "#Id";
  QTest::newRow("after a blank: nothing") << "FROM " << "";
  // A digit is no part of a name here, so with the cursor after the 2 there is nothing to
  // complete.
  QTest::newRow("digits end names") << "T2" << "";
}

void SQLTextEditTest::completionPrefix() {
  QFETCH(QString, text);
  QFETCH(QString, prefix);
  CSQLTextEdit editor;
  editor.setPlainText(text);
  // setPlainText leaves the cursor at the start, where no word precedes it.
  editor.moveCursor(QTextCursor::End);
  QCOMPARE(editor.wordUnderCursor(), prefix);
}

void SQLTextEditTest::completingColumns() {
  CSQLTextEdit editor;
  editor.setDatabaseSchema(kSchema);
  editor.show();
  // The popup's visibility is checked below, so the editor's window must be on screen before the
  // keys are sent.
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QCompleter* completer = editor.completer();
  QTest::keyClicks(&editor, "FROM CLIENT.");
  QVERIFY(completer->popup()->isVisible());
  QCOMPARE(rows(completer->completionModel()), (QStringList{"ID", "NAME"}));
  // The key goes to the editor, not the popup: the prefix grows from "CLIENT." to "CLIENT.N", and
  // the open list narrows from ID and NAME to NAME.
  QTest::keyClick(&editor, Qt::Key_N, Qt::ShiftModifier, 'N');
  QCOMPARE(rows(completer->completionModel()), QStringList{"NAME"});
  // Return goes to the popup and accepts its entry. Only the part after the dot is completed;
  // "CLIENT." stays as typed.
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("FROM CLIENT.NAME"));
}

void SQLTextEditTest::completingKeywordsIgnoresCase() {
  CSQLTextEdit editor;
  editor.setDatabaseSchema(kSchema);
  editor.setExtraKeywords({"#IdEtude"});
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QCompleter* completer = editor.completer();
  QTest::keyClicks(&editor, "sel");
  QVERIFY(completer->popup()->isVisible());
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  // The typed "sel" is replaced as a whole, so the result takes the keyword's capitals rather than
  // becoming "selECT".
  QCOMPARE(editor.toPlainText(), QString("SELECT"));
  QTest::keyClicks(&editor, " #");
  // Ctrl+Space asks for the list explicitly; the prefix is then "#", which matches the placeholder
  // alone.
  QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
  QCOMPARE(rows(completer->completionModel()), QStringList{"#IdEtude"});
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("SELECT #IdEtude"));
}

void SQLTextEditTest::highlighting_data() {
  QTest::addColumn<Schema>("schema");
  QTest::addColumn<QStringList>("extra");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("letters");
  // Lower-case "select" stays plain, and so does FROMAGE, though it begins with FROM: a keyword
  // must be a whole word.
  QTest::newRow("upper-case words only")
      << kSchema << QStringList{} << "select SELECT FROMAGE" << ".......kkkkkk........";
  QTest::newRow("tables and columns as whole words")
      << kSchema << QStringList{} << "CLIENT.NAME CLIENTS AMOUNT" << "tttttt.nnnn.........nnnnnn";
  QTest::newRow("strings on one line") << kSchema << QStringList{} << "x='a b' y" << "..sssss..";
  // The second line has no opening mark of its own, so the highlighter must carry the open comment
  // over from the block before.
  QTest::newRow("comment over lines") << kSchema << QStringList{} << "a /* SELECT\nx */ b" << "..ccccccccc\ncccc..";
  // The placeholder gets the colour of strings. "#IdEtudes" stays plain because the known name is
  // only the start of it.
  QTest::newRow("placeholders after a blank or an operator")
      << kSchema << QStringList{"#IdEtude"} << "ID=#IdEtude #IdEtudes" << "nn.ssssssss..........";
  // With no names to look for, nothing may match; ORDERS is not coloured as the keyword ORDER
  // either.
  QTest::newRow("empty schema highlights no name") << Schema{} << QStringList{} << "ORDERS" << "......";
  // The dot in a name must not act as a regular expression's wildcard, or AxB and CxD would be
  // coloured too.
  QTest::newRow("names are taken literally") << Schema{{"A.B", {"C.D"}}} << QStringList{}
                                             << "AxB A.B CxD C.D" << "....ttt.....nnn";
}

void SQLTextEditTest::highlighting() {
  QFETCH(Schema, schema);
  QFETCH(QStringList, extra);
  QFETCH(QString, text);
  QFETCH(QString, letters);
  CSQLTextEdit editor;
  editor.setDatabaseSchema(schema);
  // This comes after the schema, since setting a schema drops the extra keywords.
  if (!extra.isEmpty()) editor.setExtraKeywords(extra);
  editor.setPlainText(text);
  // QSyntaxHighlighter may put its first pass off to the event loop, which does not run here; this
  // call highlights at once, before the formats are read.
  editor.highlighter()->rehighlight();
  QCOMPARE(colorLetters(editor), letters);
}

// Widgets need a QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(SQLTextEditTest)
#include "sqltextedit_test.moc"
