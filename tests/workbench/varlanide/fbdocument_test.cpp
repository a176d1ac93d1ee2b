// Tests of the fact-base document without a window or any other widget: a file is written back
// in the form it was read in, or in the encoding chosen; a save that fails leaves the old file
// whole.
#include <QApplication>
#include <QTextCursor>

#include "utils/varlaneditor/textdocument.h"
#include "varlanide/fbdocument.h"
#include "workbenchtest.h"

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

/// Adds `line` after the last line of `text`, as a user typing it.
void appendLine(QTextDocument* text, const QString& line) {
  QTextCursor end(text);
  end.movePosition(QTextCursor::End);
  end.insertBlock();
  end.insertText(line);
}

}  // namespace

class FBDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { wbtest::initWorkbenchTests(dir_); }
  void init() { folder_ = std::make_unique<QTemporaryDir>(); }
  /// The documents work without a widget.
  void cleanup() { QVERIFY(QApplication::allWidgets().isEmpty()); }
  void savedAsRead_data();
  void savedAsRead();
  void chosenEncodingAndFailedSave();

 private:
  QTemporaryDir dir_;                      ///< The configuration's folders.
  std::unique_ptr<QTemporaryDir> folder_;  ///< The test function's files.
};

void FBDocumentTest::savedAsRead_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("utf8");
  QTest::addColumn<bool>("mark");
  QTest::addColumn<QString>("shown");
  QTest::newRow("Latin-1") << QByteArray("OBJET v LIBELLE \"r\xE9seau\" ;\n") << false << false
                           << QStringLiteral("OBJET v LIBELLE \"r\u00E9seau\" ;\n");
  QTest::newRow("UTF-8") << QByteArray("OBJET v LIBELLE \"r\xC3\xA9seau\" ;\n") << true << false
                         << QStringLiteral("OBJET v LIBELLE \"r\u00E9seau\" ;\n");
  QTest::newRow("UTF-8 with mark") << kBom + QByteArray("OBJET v ;\n") << true << true << QStringLiteral("OBJET v ;\n");
  QTest::newRow("CR LF") << QByteArray("OBJET v ;\r\nOBJET w ;\r\n") << false << false
                         << QStringLiteral("OBJET v ;\nOBJET w ;\n");
}

void FBDocumentTest::savedAsRead() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, utf8);
  QFETCH(bool, mark);
  QFETCH(QString, shown);
  const QString path = folder_->filePath(QStringLiteral("faits.vl"));
  QVERIFY(wbtest::writeFile(path, bytes));
  auto document = std::make_unique<CFBDocument>();
  QVERIFY(document->load(path));
  QCOMPARE(document->text()->toPlainText(), shown);
  QCOMPARE(document->isUtf8(), utf8);
  QCOMPARE(document->hasByteOrderMark(), mark);
  QVERIFY(!document->isModified());
  appendLine(document->text(), QStringLiteral("OBJET x ;"));
  QVERIFY(document->isModified());
  // A scratch copy leaves the text marked, a real save unmarks it; both write the file's own form.
  const QString copy = folder_->filePath(QStringLiteral("copie.vl"));
  QVERIFY(document->save(copy, false));
  QVERIFY(document->isModified());
  QVERIFY(document->save(path, true));
  QVERIFY(!document->isModified());
  const QByteArray lineEnd = bytes.contains("\r\n") ? "\r\n" : "\n";
  QCOMPARE(wbtest::fileBytes(path), bytes + lineEnd + QByteArray("OBJET x ;"));
  QCOMPARE(wbtest::fileBytes(copy), wbtest::fileBytes(path));
}

void FBDocumentTest::chosenEncodingAndFailedSave() {
  const QString path = folder_->filePath(QStringLiteral("faits.vl"));
  const QByteArray bytes("OBJET v LIBELLE \"\xE9t\xE9\" ;\n");
  QVERIFY(wbtest::writeFile(path, bytes));
  auto document = std::make_unique<CFBDocument>();
  QVERIFY(!document->load(folder_->filePath(QStringLiteral("absent.vl"))));
  QVERIFY(document->load(path));
  // The encoding chosen for the next save.
  document->setEncoding(true, true);
  QCOMPARE(document->bytes(), kBom + QByteArray("OBJET v LIBELLE \"\xC3\xA9t\xC3\xA9\" ;\n"));
  // A save that cannot replace its file leaves it as it was and the text marked.
  appendLine(document->text(), QStringLiteral("OBJET w ;"));
  QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("dossier.vl"))));
  QVERIFY(!document->save(folder_->filePath(QStringLiteral("dossier.vl")), true));
  QVERIFY(!document->save(folder_->filePath(QStringLiteral("absent/faits.vl")), true));
  QVERIFY(document->isModified());
  QCOMPARE(wbtest::fileBytes(path), bytes);
  QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("absent"))));
}

QTEST_MAIN(FBDocumentTest)
#include "fbdocument_test.moc"
