// Tests of the scanner of section keywords and declaration ends: what hides a keyword or
// a ";" (comments, literals, longer words) and what does not.
#include "utils/varlaneditor/sectionscanner.h"

#include <QTest>

namespace {

// A keyword's place in this list is the kind the scanner reports: TYPE 0, ATTRIBUT 1, PANNE 2,
// EFFET 3. The rows below spell these numbers out, so reordering the list breaks them; -1 means
// nothing found.
const QStringList kKeywords{"TYPE", "ATTRIBUT", "PANNE", "EFFET"};

}  // namespace

class SectionScannerTest : public QObject {
  Q_OBJECT

 private slots:
  void search_data();
  void search();
  void withoutComments();
};

void SectionScannerTest::search_data() {
  QTest::addColumn<QString>("text");    // "@" marks the search position
  QTest::addColumn<int>("before");      // kind of keywordBefore
  QTest::addColumn<int>("from");        // kind of keywordFrom
  QTest::addColumn<int>("semiBefore");  // semicolonBefore, in the text without the "@"
  QTest::addColumn<int>("semiFrom");

  // Without the "@" the position is 8, where ATTRIBUT starts: a keyword starting right at the
  // position counts as from it, not before it.
  QTest::newRow("plain") << "TYPE a; @ATTRIBUT b;" << 0 << 1 << 6 << 18;
  QTest::newRow("cursor inside a keyword") << "ATTR@IBUT b;" << 1 << -1 << -1 << 10;
  QTest::newRow("longer words") << "PANNE_POMPE; X.TYPE; @EFFET2; TYPE_" << -1 << -1 << 19 << 27;
  // The last apostrophe has no partner on its line, so it hides nothing: the ";" at 29 and the
  // TYPE after it are found.
  QTest::newRow("enumerated values and barred names") << "'EN_PANNE'; 'PANNE' |TYPE|;@ '; TYPE" << -1 << 0 << 26 << 29;
  QTest::newRow("an apostrophe without its pair on the line") << "a 'b;\nTYPE @c';" << 0 << -1 << 4 << 13;
  QTest::newRow("a name between bars stays on its line") << "|| TYPE;@ |\nEFFET|" << -1 << 3 << -1 << -1;
  QTest::newRow("strings span lines") << "\"a;\nTYPE\" @EFFET \"\" ;" << -1 << 3 << -1 << 19;
  QTest::newRow("nested comments") << "(* a (* TYPE; *) EFFET; *) @PANNE;" << -1 << 2 << -1 << 32;
  QTest::newRow("C comments do not nest") << "/* (* TYPE; */ EFFET; @*)" << 3 << -1 << 20 << -1;
  QTest::newRow("unclosed comment runs to the end") << "TYPE; (* EFFET; @" << 0 << -1 << 4 << -1;
  QTest::newRow("keyword right after a comment") << "(*x*)TYPE;@" << 0 << -1 << 9 << -1;
}

void SectionScannerTest::search() {
  QFETCH(QString, text);
  const int pos = int(text.indexOf(u'@'));
  // Once the mark is gone, pos is the index of the character that followed it, and the expected
  // offsets hold.
  text.remove(pos, 1);
  const CSectionScanner scanner(text, kKeywords);
  QTEST(scanner.keywordBefore(pos).kind, "before");
  QTEST(scanner.keywordFrom(pos).kind, "from");
  QTEST(scanner.semicolonBefore(pos), "semiBefore");
  QTEST(scanner.semicolonFrom(pos), "semiFrom");
}

void SectionScannerTest::withoutComments() {
  const QString text = QStringLiteral("a (* b (* c *) d *) e /* f */ \"(* g *)\" h");
  const CSectionScanner scanner(text, kKeywords);
  QCOMPARE(scanner.withoutComments(0, int(text.size())), QStringLiteral("a  e  \"(* g *)\" h"));
  // The range starts inside the outer comment, opened at 2, so the text up to its end at 18 is
  // still left out.
  QCOMPARE(scanner.withoutComments(4, 25), QStringLiteral(" e "));
}

QTEST_GUILESS_MAIN(SectionScannerTest)
#include "sectionscanner_test.moc"
