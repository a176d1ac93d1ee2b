// Tests of the knowledge-base document and its XML description without a window or any other
// widget: what a save writes is read back by another document; refused texts leave the
// knowledge base as it was.
#include <QApplication>
#include <QTextCursor>

#include "kb/vrlkb.h"
#include "utils/varlaneditor/textdocument.h"
#include "varlanide/kbdocument.h"
#include "workbenchtest.h"

namespace {

/// Adds `line` after the last line of `text`, as a user typing it.
void appendLine(QTextDocument* text, const QString& line) {
  QTextCursor end(text);
  end.movePosition(QTextCursor::End);
  end.insertBlock();
  end.insertText(line);
}

}  // namespace

class KBDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() {
    wbtest::resetLanguages();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(wbtest::copyFixture(QStringLiteral("kb/folder_fr"), folder_->filePath(QStringLiteral("circuit"))));
  }
  /// The documents work without a widget.
  void cleanup() { QVERIFY(QApplication::allWidgets().isEmpty()); }

  void scratchCopyAndRealSave();
  void refusedTextsKeepTheKnowledgeBase();
  void handEditsTakenOnlyWhenValid();
  void emptyNameStaysEmpty();
  void charactersLatin1Lacks_data();
  void charactersLatin1Lacks();
  void latin1TextInPieces();

 private:
  /// Loads the circuit fixture into `document`.
  void loadCircuit(CKBDocument& document) {
    const QString path = folder_->filePath(QStringLiteral("circuit/Circuit.vl"));
    QByteArray bytes;
    QVERIFY(CKBDocument::readTextFile(path, &bytes));
    QCOMPARE(document.load(path, bytes), CKBDocument::Loaded);
    QCOMPARE(document.basePath(), folder_->filePath(QStringLiteral("circuit/Circuit")));
    QVERIFY(!document.isModified());
    QVERIFY(!document.isTextModified());
    QCOMPARE(document.knowledgeBase()->name, std::string("Circuit"));
  }

  QTemporaryDir dir_;                      ///< The configuration's folders.
  std::unique_ptr<QTemporaryDir> folder_;  ///< The test function's files.
};

void KBDocumentTest::scratchCopyAndRealSave() {
  CKBDocument document;
  loadCircuit(document);
  const QString base = document.basePath();
  appendLine(document.text(), QStringLiteral("TYPE Bache ; (* 5 \u20AC *)"));
  QVERIFY(document.isModified());
  QVERIFY(document.isTextModified());

  // A scratch copy in Latin-1: the document keeps its name and its mark.
  const QString scratch = folder_->filePath(QStringLiteral("scratch"));
  QVERIFY(QDir().mkpath(scratch));
  QVERIFY(document.save(scratch + QStringLiteral("/BdC"), false, false));
  QCOMPARE(document.basePath(), base);
  QVERIFY(document.isModified());
  const QByteArray copy = wbtest::fileBytes(scratch + QStringLiteral("/BdC.vl"));
  QVERIFY(copy.contains("TYPE Bache ; (* 5 ? *)"));
  QVERIFY(!QFile::exists(scratch + QStringLiteral("/BdC.bdc")));

  // A real save in UTF-8 names the document after its new files and unmarks it; another
  // document reads back the same text and description.
  document.knowledgeBase()->textEncoding = 2;
  const QString saved = folder_->filePath(QStringLiteral("saved"));
  QVERIFY(QDir().mkpath(saved));
  QVERIFY(document.save(saved + QStringLiteral("/Reseau.bdc"), true, true));
  QCOMPARE(document.basePath(), saved + QStringLiteral("/Reseau"));
  QVERIFY(!document.isModified());
  CKBDocument second;
  QByteArray bytes;
  QVERIFY(CKBDocument::readTextFile(saved + QStringLiteral("/Reseau"), &bytes));
  QCOMPARE(second.load(saved + QStringLiteral("/Reseau"), bytes), CKBDocument::Loaded);
  QCOMPARE(second.text()->toPlainText(), document.text()->toPlainText());
  QCOMPARE(second.knowledgeBase()->textEncoding, 2);
  QCOMPARE(second.knowledgeBase()->name, std::string("Circuit"));
  QVERIFY(second.knowledgeBase()->declaredClass("Bache"));
  QVERIFY(second.xmlText()->toPlainText().contains(QStringLiteral("<NOM>Hydraulique</NOM>")));
}

void KBDocumentTest::refusedTextsKeepTheKnowledgeBase() {
  CKBDocument document;
  loadCircuit(document);
  const CVrlKB* kb = document.knowledgeBase();
  QVERIFY(kb->declaredClass("Vanne"));
  // An edit the reader refuses: the text read last gives the knowledge base back its types.
  appendLine(document.text(), QStringLiteral("TYPE Bache SORTE_DE Inconnu ;\nCONSTANTE c (* ouvert"));
  QString report;
  QVERIFY(!document.readEditedText(&report));
  QVERIFY(!report.isEmpty());
  QVERIFY(kb->declaredClass("Vanne"));
  QVERIFY(!kb->declaredClass("Bache"));
  document.text()->setPlainText(document.text()->toPlainText()
                                    .replace(QStringLiteral("CONSTANTE c (* ouvert"), QString())
                                    .replace(QStringLiteral(" SORTE_DE Inconnu"), QString()));
  QVERIFY(document.readEditedText(&report));
  QVERIFY(kb->declaredClass("Bache"));

  // A file whose text is refused leaves the document without a file.
  const QString bad = folder_->filePath(QStringLiteral("Faux.vl"));
  const QByteArray text("TYPE A ;\nTYPE B SORTE_DE A ;\nCONSTANTE c (* ouvert");
  QVERIFY(wbtest::writeFile(bad, text));
  QCOMPARE(document.load(bad, text), CKBDocument::Refused);
  QVERIFY(document.basePath().isEmpty());
  CLogManager::instance()->clear();
}

void KBDocumentTest::handEditsTakenOnlyWhenValid() {
  CKBDocument document;
  loadCircuit(document);
  CKBXmlDocument& xml = document.xml();
  QTextDocument* text = document.xmlText();
  const CVrlKB* kb = document.knowledgeBase();
  const QString schema = programDirectory() + QStringLiteral("bdcfr.xsd");
  int dropped = 0;
  const auto dropping = [&dropped] { ++dropped; };
  xml.setEditing(true);
  QVERIFY(xml.isEditing());
  QVERIFY(!xml.hasUntakenEdits());
  const QString original = text->toPlainText();

  // Refused by the schema, or by a schema that cannot be read: the knowledge base keeps its description.
  text->setPlainText(QString(original).replace(QStringLiteral("<NOM>Circuit</NOM>"), QStringLiteral("<NOM>Reseau")));
  QVERIFY(xml.hasUntakenEdits());
  QCOMPARE(xml.take(schema, dropping), CKBXmlDocument::Refused);
  QCOMPARE(xml.take(folder_->filePath(QStringLiteral("absent.xsd")), dropping), CKBXmlDocument::SchemaUnreadable);
  QCOMPARE(dropped, 0);
  QCOMPARE(kb->name, std::string("Circuit"));
  QVERIFY(xml.hasUntakenEdits());
  CLogManager::instance()->clear();

  // A valid edit replaces the description once, and counts as taken.
  text->setPlainText(QString(original).replace(QStringLiteral("<NOM>Circuit</NOM>"), QStringLiteral("<NOM>Reseau</NOM>")));
  QCOMPARE(xml.take(schema, dropping), CKBXmlDocument::Taken);
  QCOMPARE(dropped, 1);
  QCOMPARE(kb->name, std::string("Reseau"));
  QVERIFY(!kb->layers.empty());
  QVERIFY(!xml.hasUntakenEdits());
  xml.setEditing(false);
  QVERIFY(!xml.isEditing());
  QVERIFY(!xml.hasUntakenEdits());
}

void KBDocumentTest::emptyNameStaysEmpty() {
  // Saved without a name, the description reopens without one, and is saved again so.
  CKBDocument first;
  loadCircuit(first);
  first.knowledgeBase()->name.clear();
  const QString base = folder_->filePath(QStringLiteral("circuit/Circuit"));
  QVERIFY(first.save(base, true, true));
  for (int round = 0; round < 2; ++round) {
    const QByteArray description = wbtest::fileBytes(base + QStringLiteral(".bdc"));
    QVERIFY(!description.contains("<NOM>Circuit</NOM>") && !description.contains("<NOM>BDC</NOM>"));
    CKBDocument again;
    QByteArray bytes;
    QVERIFY(CKBDocument::readTextFile(base, &bytes));
    QCOMPARE(again.load(base, bytes), CKBDocument::Loaded);
    QCOMPARE(again.knowledgeBase()->name, std::string());
    QVERIFY(again.save(base, true, true));
  }
}

void KBDocumentTest::charactersLatin1Lacks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("lacking");
  QTest::newRow("Latin-1 only") << QStringLiteral("r\u00E9seau \u00FF") << QString();
  QTest::newRow("each once, in order") << QStringLiteral("\u20AC a \u0153 \u20AC") << QStringLiteral("\u20AC\u0153");
  QTest::newRow("outside the basic plane") << QString::fromUcs4(U"x\U0001F600") << QString::fromUcs4(U"\U0001F600");
  QString many;
  for (char16_t c = 0x4E00; c < 0x4E00 + 20; ++c) many += QChar(c);
  QTest::newRow("sixteen at most") << many << many.left(16);
}

void KBDocumentTest::charactersLatin1Lacks() {
  QFETCH(QString, text);
  QFETCH(QString, lacking);
  QCOMPARE(::charactersLatin1Lacks(text), lacking);
}

void KBDocumentTest::latin1TextInPieces() {
  // Lines long and short, a character outside the basic plane where a piece would end: the
  // pieces make the text as the reader takes it, none of them the size of the text.
  const QString longLine = QString(65535, u'x') + QString::fromUcs4(U"\U0001F600\u00E9") + QString(200000, u'y');
  CKBDocument document;
  document.text()->replaceText(QStringLiteral("TYPE A ;\n") + longLine + QStringLiteral("\n\u20AC\n"));
  const QByteArray expected =
      "TYPE A ;\n" + QByteArray(65535, 'x') + "?\xE9" + QByteArray(200000, 'y') + "\n?\n";
  QByteArray taken;
  int pieces = 0;
  qsizetype largest = 0;
  QVERIFY(document.latin1Text([&](std::string_view piece) {
    taken.append(piece.data(), qsizetype(piece.size()));
    largest = std::max(largest, qsizetype(piece.size()));
    ++pieces;
    return true;
  }));
  QCOMPARE(taken, expected);
  QVERIFY(pieces > 3);
  QVERIFY(largest < expected.size() / 2);
  // A writer that stops the text stops it.
  pieces = 0;
  QVERIFY(!document.latin1Text([&](std::string_view) { return ++pieces < 2; }));
  QCOMPARE(pieces, 2);
}

QTEST_MAIN(KBDocumentTest)
#include "kbdocument_test.moc"
