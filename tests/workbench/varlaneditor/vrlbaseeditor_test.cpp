// Tests of the Varlan editors: name quoting and completion entries, choosing names in the
// popup, keyword languages and sets, the fact-base editor, settings pushed into editors,
// and a rendering of an editor with a small knowledge base.
#include "utils/varlaneditor/vrlbaseeditor.h"

#include "editortestenv.h"
#include "utils/varlaneditor/highlighter.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

/// The foreground of the highlighting at `position` of `editor`'s text (invalid: none).
QColor highlightColorAt(const CVrlBaseEditor& editor, int position) {
  const QTextBlock block = editor.document()->findBlock(position);
  const int offset = position - block.position();
  QColor color;
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (offset >= range.start && offset < range.start + range.length) color = range.format.foreground().color();
  return color;
}

/// The display texts of the completion popup's rows.
QStringList popupRows(QCompleter* completer) {
  QStringList rows;
  QAbstractItemModel* model = completer->completionModel();
  for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 0).data().toString();
  return rows;
}

/// Whether some pixel of `area` of `image` is within `tolerance` of `color` on every channel.
bool hasColor(const QImage& image, const QRect& area, const QColor& color, int tolerance = 0) {
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
          std::abs(c.blue() - color.blue()) <= tolerance)
        return true;
    }
  return false;
}

// Latin-1 names: "d\xe9bit" sorts after "debit", its accent being byte 0xE9.
const std::vector<std::string> kNames{"pump", "pump 2", "TYPE", "_x1", "'on'", "2nd", "debit", "d\xe9" "bit"};

}  // namespace

class VrlBaseEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { prepareEditorTests(dir_); }
  void nameQuoting_data();
  void nameQuoting();
  void choosingNames();
  void keywordLanguage();
  void factBaseKeywords();
  void keywordSets();
  void applySettings();
  void renderedEditor();
  void emptyKeywordList();
  void longTextHighlightedWhereShown();

 private:
  QTemporaryDir dir_;
};

void VrlBaseEditorTest::nameQuoting_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("shown");        // the name in its presentable form
  QTest::addColumn<QString>("alternative");  // its alternative completion entry
  QTest::newRow("plain name") << "pump" << "pump" << "|pump#";
  QTest::newRow("blank inside") << "pump 2" << "|pump 2|" << "pump 2#";
  QTest::newRow("keyword") << "TYPE" << "|TYPE|" << "TYPE#";
  QTest::newRow("underscore and digit") << "_x1" << "_x1" << "|_x1#";
  QTest::newRow("enumerated value") << "'on'" << "'on'" << "|'on'#";
  QTest::newRow("leading digit") << "2nd" << "|2nd|" << "2nd#";
  QTest::newRow("accented letter") << "débit" << "|débit|" << "débit#";
}

void VrlBaseEditorTest::nameQuoting() {
  QFETCH(QString, name);
  QFETCH(QString, shown);
  QFETCH(QString, alternative);
  CVrlBaseEditor editor;
  editor.setKeywordLanguage(false);
  editor.setElementNames(kNames);
  QVERIFY(editor.elementNameList().contains(shown));
  const QStringList entries = editor.completionEntries();
  QVERIFY(entries.contains(shown));
  QVERIFY(std::is_sorted(entries.begin(), entries.end()));
  // The alternative entry is shown, and inserted, as the name's presentable form.
  QAbstractItemModel* model = editor.completer()->model();
  const QModelIndex index = model->index(int(entries.indexOf(alternative)), 0);
  QVERIFY(index.isValid());
  QCOMPARE(index.data(Qt::UserRole).toString(), alternative);
  QCOMPARE(index.data(Qt::DisplayRole).toString(), shown);
  QCOMPARE(editor.completer()->pathFromIndex(index), shown);
}

void VrlBaseEditorTest::choosingNames() {
  CVrlBaseEditor editor;
  editor.setKeywordLanguage(false);
  editor.setElementNames(kNames);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QCompleter* completer = editor.completer();

  QTest::keyClicks(&editor, "x |pu");
  QVERIFY(completer->popup()->isVisible());
  QCOMPARE(popupRows(completer), (QStringList{"|pump 2|", "pump"}));
  QTest::keyClick(completer->popup(), Qt::Key_Down);
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("x pump"));

  QTest::keyClicks(&editor, " pum");
  QCOMPARE(popupRows(completer), (QStringList{"pump", "|pump 2|"}));
  QTest::keyClick(completer->popup(), Qt::Key_Down);
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("x pump |pump 2|"));

  QTest::keyClicks(&editor, " ATT");  // keywords complete too
  QCOMPARE(popupRows(completer), QStringList{"ATTRIBUT"});
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("x pump |pump 2| ATTRIBUT"));

  QTest::keyClicks(&editor, " d");
  QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
  QTest::keyClicks(&editor, "b");
  QCOMPARE(popupRows(completer), QStringList{"|débit|"});
  QTest::keyClick(completer->popup(), Qt::Key_Return);
  QCOMPARE(editor.toPlainText(), QString("x pump |pump 2| ATTRIBUT |débit|"));

  // Return after a whole word, the popup open on it, breaks the line.
  QTest::keyClick(&editor, Qt::Key_Return);
  for (const char* word : {"ATTRIBUT", "pump"}) {
    QTest::keyClicks(&editor, word);
    QVERIFY2(completer->popup()->isVisible(), word);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QVERIFY2(!completer->popup()->isVisible(), word);
  }
  QTest::keyClicks(&editor, "x");
  QCOMPARE(editor.toPlainText(), QString("x pump |pump 2| ATTRIBUT |débit|\nATTRIBUT\npump\nx"));
}

void VrlBaseEditorTest::keywordLanguage() {
  CVrlBaseEditor editor;
  QVERIFY(editor.keywordList().isEmpty());  // until a language is set
  editor.setKeywordLanguage(true);
  QCOMPARE(editor.keywordList(),
           (QStringList{"ATTRIBUTE", "CLASS", "EXP", "IF", "INTERACTION", "OBJECT", "TRUE"}));
  editor.setElementNames({"pump", "TYPE"});
  const QStringList withNames = editor.completionEntries();
  QVERIFY(withNames.contains("|pump#"));
  editor.setKeywordLanguage(true);  // already English: nothing rebuilt
  QCOMPARE(editor.completionEntries(), withNames);
  editor.setKeywordLanguage(false);
  QCOMPARE(editor.keywordList(),
           (QStringList{"ATTRIBUT", "EXP", "INTERACTION", "OBJET", "SI", "TYPE", "VRAI"}));
  QVERIFY(!editor.isEnglish());
  // The names are quoted anew for the French keywords, with their alternative forms.
  QCOMPARE(editor.elementNameList(), (QStringList{"pump", "|TYPE|"}));
  const QStringList inFrench = editor.completionEntries();
  QVERIFY(inFrench.contains("|pump#") && inFrench.contains("TYPE#") && !inFrench.contains("|TYPE#"));
}

void VrlBaseEditorTest::factBaseKeywords() {
  CFactsBaseEditor editor;
  QVERIFY(!editor.isEnglish());
  QCOMPARE(editor.keywordList(), (QStringList{"OBJET", "VRAI"}));
  for (const QString& keyword : editor.keywordList())
    QVERIFY(vrl0KeywordTable().frenchToEnglish.count(keyword.toStdString()));
  editor.setKeywordLanguage(true);
  QCOMPARE(editor.keywordList(), (QStringList{"OBJECT", "TRUE"}));
}

void VrlBaseEditorTest::keywordSets() {
  CVrlBaseEditor editor;
  editor.setKeywordSets(true, true);  // before any language: only remembered
  QVERIFY(editor.keywordList().isEmpty());
  editor.setKeywordLanguage(false);
  QVERIFY(editor.keywordList().contains("POUR_TOUT"));
  editor.setKeywordSets(false, false);  // rebuilt at once, same language
  QCOMPARE(editor.keywordList(), (QStringList{"OBJET", "VRAI"}));
  QVERIFY(!editor.isEnglish());
}

void VrlBaseEditorTest::applySettings() {
  CConfiguration& config = configuration();
  const CConfiguration saved = config;
  config.varlanEditor.tabWidth = 8;
  config.varlanEditor.fontSize = 14;
  config.varlanEditor.font = "DejaVu Sans Mono";
  config.varlanEditor.wrap = 99;  // not a wrap mode: the default one
  config.caseInsensitiveCompletion = true;

  QWidget root;
  auto* layout = new QVBoxLayout(&root);
  auto* text = new CVrlBaseEditor;
  auto* facts = new CFactsBaseEditor;
  auto* plain = new CPlainTextEdit;
  layout->addWidget(text);
  layout->addWidget(facts);
  layout->addWidget(plain);
  const QFont plainFont = plain->font();
  applyEditorSettings(&root, {"pump 2"}, 1);
  for (CVrlBaseEditor* editor : std::initializer_list<CVrlBaseEditor*>{text, facts}) {
    QVERIFY(editor->isEnglish());
    QCOMPARE(editor->elementNameList(), QStringList{"|pump 2|"});
    QCOMPARE(editor->font().family(), QString("DejaVu Sans Mono"));
    QCOMPARE(editor->font().pointSize(), 14);
    QCOMPARE(editor->tabStopDistance(), 8 * QFontMetricsF(editor->font()).horizontalAdvance(' '));
    QCOMPARE(editor->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QCOMPARE(editor->completer()->caseSensitivity(), Qt::CaseInsensitive);
  }
  QCOMPARE(plain->font(), plainFont);

  // Colours only: keywords and names stay.
  text->setPlainText("CLASS x");
  text->highlighter()->rehighlight();
  QCOMPARE(highlightColorAt(*text, 0), QColor("#0000ff"));
  config.colors[2] = "#123456";
  config.caseInsensitiveCompletion = false;
  applyEditorSettings(&root, {}, -1);
  QCOMPARE(highlightColorAt(*text, 0), QColor("#123456"));
  QVERIFY(text->isEnglish());
  QCOMPARE(text->elementNameList(), QStringList{"|pump 2|"});
  QCOMPARE(text->completer()->caseSensitivity(), Qt::CaseSensitive);

  applyEditorSettings(facts, {"a b"}, 0);  // the root itself is an editor
  QVERIFY(!facts->isEnglish());
  QCOMPARE(facts->elementNameList(), QStringList{"|a b|"});
  QVERIFY(text->isEnglish());
  config = saved;
}

void VrlBaseEditorTest::renderedEditor() {
  CConfiguration& config = configuration();
  const CConfiguration saved = config;
  config.varlanEditor.fontSize = 20;
  config.varlanEditor.font = "DejaVu Sans Mono";

  CVrlBaseEditor editor;
  editor.setLineNumbersVisible(true);
  applyEditorSettings(&editor, {"pompe", "debit"}, 0);
  editor.setPlainText(
      "TYPE pompe (* une pompe *)\n"
      "ATTRIBUT debit;\n"
      "\n");
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(editor.document()->findBlockByNumber(2).position());  // the empty third line
  editor.setTextCursor(cursor);
  editor.resize(600, 200);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QTest::qWait(20);  // the highlighter runs from the event loop
  const QImage image = editor.grab().toImage();
  // VRL_SAVE_RENDER=file.png keeps the rendering for a look.
  if (qEnvironmentVariableIsSet("VRL_SAVE_RENDER")) image.save(qEnvironmentVariable("VRL_SAVE_RENDER"));

  auto textRect = [&editor](int from, int to) {
    QTextCursor c = editor.textCursor();
    c.setPosition(from);
    QRect r = editor.cursorRect(c);
    c.setPosition(to);
    r = r.united(editor.cursorRect(c));
    return QRect(editor.viewport()->mapTo(&editor, r.topLeft()), r.size());
  };
  const QRect keyword = textRect(0, 4);
  const QRect comment = textRect(11, 26);
  QVERIFY(hasColor(image, keyword, QColor("#0000ff")));
  QVERIFY(!hasColor(image, keyword, QColor("#00ff00")));
  QVERIFY(hasColor(image, comment, QColor("#00ff00")));
  QVERIFY(!hasColor(image, comment, QColor("#0000ff")));
  const QRect name = textRect(5, 10);  // a name: plain text
  QVERIFY(!hasColor(image, name, QColor("#0000ff"), 60));

  // The current (third) line is highlighted over the width; the first is not.
  const QRect third = textRect(cursor.position(), cursor.position());
  const QColor lineColor = QColor(Qt::yellow).lighter(160);
  QCOMPARE(image.pixelColor(image.width() - 30, third.center().y()), lineColor);
  QCOMPARE(image.pixelColor(image.width() - 30, keyword.center().y()), QColor(Qt::white));

  // The margin: light grey with black numbers, as wide as the editor says.
  const QPoint margin = editor.viewport()->mapTo(&editor, QPoint(0, 0));
  const int width = editor.lineNumberAreaWidth();
  QVERIFY(width >= 6 + editor.fontMetrics().horizontalAdvance('9'));
  QCOMPARE(image.pixelColor(margin.x() - width + 1, keyword.bottom()), QColor(Qt::lightGray));
  QVERIFY(hasColor(image, QRect(margin.x() - width, keyword.top(), width, keyword.height()), QColor(Qt::black)));
  config = saved;
}

void VrlBaseEditorTest::emptyKeywordList() {
  CFactsBaseEditor editor;
  vrl0KeywordTable().clear();
  editor.setKeywordSets(false, true);  // rebuilt from the now empty order-0 table
  QCOMPARE(editor.keywordList(), (QStringList{"POUR_TOUT"}));
  editor.setKeywordSets(false, false);
  QVERIFY(editor.keywordList().isEmpty());
  editor.setPlainText("OBJET x");
  editor.highlighter()->rehighlight();
  QVERIFY(!highlightColorAt(editor, 0).isValid());
  QVERIFY(loadKeywordTables(QStringLiteral(VRL_TEST_DATA "/workbench/varlaneditor/keywords.xml")));
}

void VrlBaseEditorTest::longTextHighlightedWhereShown() {
  CVrlBaseEditor editor;
  editor.setKeywordLanguage(false);
  QString text;
  for (int i = 0; i < 2 * CHighlighter::kLazyBlocks; ++i) text += QStringLiteral("TYPE t%1 ;\n").arg(i);
  editor.setPlainText(text);
  editor.resize(400, 200);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const auto keywordShown = [&editor](int blockNumber) {
    return highlightColorAt(editor, editor.document()->findBlockByNumber(blockNumber).position()).isValid();
  };
  QTRY_VERIFY(keywordShown(0));
  const int last = editor.document()->blockCount() - 2;
  QVERIFY(!keywordShown(last));
  // Scrolled to the end, the lines shown get their colours; those at the top keep theirs.
  editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum());
  QTRY_VERIFY(keywordShown(last));
  QVERIFY(keywordShown(0));
  // A line typed where the text is shown is coloured too.
  QTextCursor cursor(editor.document()->findBlockByNumber(last));
  cursor.insertText(QStringLiteral("TYPE u ;\n"));
  QTRY_VERIFY(keywordShown(last));
}

QTEST_MAIN(VrlBaseEditorTest)
#include "vrlbaseeditor_test.moc"
