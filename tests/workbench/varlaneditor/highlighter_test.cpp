// Tests of the rule-driven highlighter: formats per character and block states.
#include "utils/varlaneditor/highlighter.h"
#include "utils/varlaneditor/textdocument.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

/// A rule of a case: a letter names its format; an empty end makes a single-line rule.
struct RuleDef {
  QString name;
  char letter;
  QString start;
  QString end;
};

/// Foreground colour standing for a rule letter.
QColor letterColor(char letter) { return QColor(QRgb(0x100000u + uint(letter))); }

/// The letters of the formats over a block's text ('.' where none).
QString formatLetters(const QTextBlock& block) {
  QString letters(block.text().size(), u'.');
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    const char letter = char(range.format.foreground().color().rgb() - 0xFF100000u);
    for (int i = range.start; i < range.start + range.length && i < letters.size(); ++i) letters[i] = QChar(letter);
  }
  return letters;
}

/// Installs the rules of the Varlan editors, each with its letter's colour.
void installVarlanRules(CHighlighter& highlighter) {
  const auto format = [](char letter) {
    QTextCharFormat f;
    f.setForeground(letterColor(letter));
    return f;
  };
  highlighter.setBlockRule(QStringLiteral("ComVrl"), format('c'), QStringLiteral("\\(\\*"), QStringLiteral("\\*\\)"));
  highlighter.setBlockRule(QStringLiteral("ComCpp"), format('c'), QStringLiteral("/\\*"), QStringLiteral("\\*/"));
  highlighter.setBlockRule(QStringLiteral("String"), format('s'), QStringLiteral("\""), QStringLiteral("\""));
  highlighter.setBlockRule(QStringLiteral("ID"), format('i'), QStringLiteral("\\|"), QStringLiteral("\\|"));
  highlighter.setRule(QStringLiteral("Enum"), format('e'), QStringLiteral("'[^'\n]+'"));
  highlighter.setWordRule(QStringLiteral("KWord"), format('k'), {"ATTRIBUT", "INTERACTION", "TYPE"});
  highlighter.setRule(QStringLiteral("Precomp"), format('p'), QStringLiteral("^\\s*#\\s*\\w*"));
}

/// The letters of the formats over each line of `document`, its pieces joined, and the state
/// each line ends in.
QStringList lineLetters(const QTextDocument& document) {
  QStringList lines;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block != document.begin() && !CTextDocument::continuesLine(block)) lines.last() += u'|' + QString::number(block.previous().userState());
    if (CTextDocument::continuesLine(block))
      lines.last() += formatLetters(block);
    else
      lines << formatLetters(block);
  }
  lines.last() += u'|' + QString::number(document.lastBlock().userState());
  return lines;
}

}  // namespace

using RuleList = QList<RuleDef>;
Q_DECLARE_METATYPE(RuleList)

class HighlighterTest : public QObject {
  Q_OBJECT

 private slots:
  void highlight_data();
  void highlight();
  void modifiedOnlyOnChange();
  void wordRuleMatchesWholeWords_data();
  void wordRuleMatchesWholeWords();
  void lazyFormatsWhatIsShown();
  void shownBlocksLaidOutOnce();
  void longLineCostsItsLength();
  void longLineFormatsBounded();
  void lineInPiecesAsInOneBlock();
};

void HighlighterTest::highlight_data() {
  QTest::addColumn<RuleList>("rules");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("letters");  // per line
  QTest::addColumn<QList<int>>("states");    // per line

  const RuleDef cpp{"ComCpp", 'c', "/\\*", "\\*/"};
  const RuleDef vrl{"ComVrl", 'v', "\\(\\*", "\\*\\)"};
  const RuleDef str{"String", 's', "\"", "\""};
  const RuleList comments{cpp, vrl, str};

  QTest::newRow("closed comment between words")
      << comments << "ab /* x */ cd" << QStringList{"...ccccccc..."} << QList<int>{-1};
  QTest::newRow("unclosed comment continues on the next line")
      << comments << "a /* b\nc */ d" << QStringList{"..cccc", "cccc.."} << QList<int>{100, -1};
  QTest::newRow("second rule in name order numbers 1")
      << comments << "x (* y\n*) z" << QStringList{"..vvvv", "vv.."} << QList<int>{101, -1};
  QTest::newRow("two starts and an end leave one level open")
      << comments << "/* /* */\n*/ a */" << QStringList{"cccccccc", "cc....."} << QList<int>{100, -1};
  QTest::newRow("two levels open close at the second end of the next line")
      << comments << "/* /*\n*/ a */ b" << QStringList{"ccccc", "ccccccc.."} << QList<int>{200, -1};
  QTest::newRow("three levels over three lines")
      << comments << "/* /* /*\n*/\n*/ */ q" << QStringList{"cccccccc", "cc", "ccccc.."}
      << QList<int>{300, 200, -1};
  QTest::newRow("same start and end pattern: delimiters pair up")
      << comments << "say \"hi\" and \"yo\"" << QStringList{"....ssss.....ssss"} << QList<int>{-1};
  QTest::newRow("string left open")
      << comments << "a \"b\nc\" d" << QStringList{"..ss", "ss.."} << QList<int>{102, -1};
  QTest::newRow("block formats replace single-line ones inside")
      << RuleList{cpp, {"KWord", 'k', "\\bif\\b", ""}} << "if /* if */ if" << QStringList{"kk.cccccccc.kk"}
      << QList<int>{-1};
  QTest::newRow("starts at one position: the name sorting first wins")
      << RuleList{{"Bq", 'b', "<", ">"}, {"Aq", 'a', "<", "!"}} << "<x> y! z" << QStringList{"aaaaaa.."}
      << QList<int>{-1};
  QTest::newRow("overlapping single-line rules: the later name wins")
      << RuleList{{"B", 'b', "b", ""}, {"A", 'a', "ab", ""}} << "abab" << QStringList{"abab"} << QList<int>{-1};
  QTest::newRow("single-line pattern matching the empty text")
      << RuleList{{"Star", 'x', "x*", ""}} << "ab xx" << QStringList{"....."} << QList<int>{-1};
  QTest::newRow("block rules matching the empty text end")
      << RuleList{{"Empty", 'e', "q*", "z*"}} << "abc\nqq\n" << QStringList{"eee", "ee", ""}
      << QList<int>{-1, -1, 100};
  QTest::newRow("block start matching the empty text, no end")
      << RuleList{{"Open", 'o', "q*", "#"}} << "ab\ncd" << QStringList{"oo", "oo"} << QList<int>{300, 600};
  QTest::newRow("escaped punctuation stands for itself, a dot and \\d keep their meaning")
      << RuleList{{"P", 'p', "a\\.b", ""}, {"Q", 'q', "\\d", ""}, {"R", 'r', "x.z", ""}} << "a.b axb 7 xyz"
      << QStringList{"ppp.....q.rrr"} << QList<int>{-1};
  QTest::newRow("patterns with a character every match needs")
      << RuleList{{"E", 'e', "'[^'\\n]+'", ""}, {"P", 'p', "^\\s*#\\s*\\w*", ""}, {"X", 'x', "\\x41b?c+", ""}}
      << "  # define 'a' Ac Acc 'b" << QStringList{"pppppppppp.eee.xx.xxx..."} << QList<int>{-1};
  QTest::newRow("a character made optional or inside a class is not needed")
      << RuleList{{"O", 'o', "q?z", ""}, {"C", 'c', "[#]y|w", ""}, {"N", 'n', "[[:digit:]]]", ""}} << "z #y w 5]"
      << QStringList{"o.cc.c.nn"} << QList<int>{-1};
  QTest::newRow("invalid pattern is ignored")
      << RuleList{{"Bad", 'b', "(", ")"}, {"Word", 'w', "[", ""}} << "a ( b" << QStringList{"....."}
      << QList<int>{-1};
}

void HighlighterTest::highlight() {
  QFETCH(RuleList, rules);
  QFETCH(QString, text);
  QFETCH(QStringList, letters);
  QFETCH(QList<int>, states);
  // Lazy, the highlighter does the work of Qt's itself: the same formats and states.
  for (const bool lazy : {false, true}) {
    QTextDocument doc;
    CHighlighter highlighter(&doc);
    highlighter.setLazy(lazy);
    for (const RuleDef& rule : rules) {
      QTextCharFormat format;
      format.setForeground(letterColor(rule.letter));
      if (rule.end.isEmpty())
        highlighter.setRule(rule.name, format, rule.start);
      else
        highlighter.setBlockRule(rule.name, format, rule.start, rule.end);
    }
    doc.setPlainText(text);
    highlighter.rehighlight();
    QCOMPARE(doc.blockCount(), letters.size());
    QStringList gotLetters;
    QList<int> gotStates;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
      gotLetters << formatLetters(block);
      gotStates << block.userState();
    }
    QCOMPARE(gotLetters, letters);
    QCOMPARE(gotStates, states);
  }
}

void HighlighterTest::modifiedOnlyOnChange() {
  QTextDocument doc;
  CHighlighter highlighter(&doc);
  QTextCharFormat blue;
  blue.setForeground(Qt::blue);
  highlighter.setRule("R", QTextCharFormat(), "");
  QVERIFY(!highlighter.modified);  // a new empty rule with the default format
  highlighter.setRule("R", blue, "a+");
  QVERIFY(highlighter.modified);
  highlighter.modified = false;
  highlighter.setRule("R", blue, "a+");
  highlighter.setBlockRule("B", blue, "<", ">");
  QVERIFY(highlighter.modified);
  highlighter.modified = false;
  highlighter.setBlockRule("B", blue, "<", ">");
  highlighter.setRuleFormat("R", blue);
  highlighter.setRuleFormat("Missing", QTextCharFormat());
  QVERIFY(!highlighter.modified);
  QTextCharFormat red;
  red.setForeground(Qt::red);
  highlighter.setRuleFormat("R", red);
  QVERIFY(highlighter.modified);
}

void HighlighterTest::wordRuleMatchesWholeWords_data() {
  QTest::addColumn<QStringList>("words");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("letters");

  const QStringList keywords{"ET", "ETAPE", "SI", "_X1"};
  QTest::newRow("whole words only, prefixes apart")
      << keywords << "ETAPE ET ETA xET ET_ SI" << "kkkkk.kk.............kk";
  QTest::newRow("digits and underscores are word characters")
      << keywords << "_X1 _X12 1SI SI1 (SI)" << "kkk...............kk.";
  QTest::newRow("letters beyond ASCII end a word")
      << keywords << QString::fromUtf8("éET SIé ÉTAPE") << ".kk.kk.......";
  QTest::newRow("at both ends of the line") << keywords << "SI ET" << "kk.kk";
  QTest::newRow("no words colours nothing") << QStringList() << "ET SI" << ".....";
  QTest::newRow("words with other characters: boundaries as the pattern's")
      << QStringList{"<--", "ET", "a.b"} << "x <-- ET a.b axb" << "......kk.kkk....";
}

// The rule colours what the pattern of the same words would, and only that.
void HighlighterTest::wordRuleMatchesWholeWords() {
  QFETCH(QStringList, words);
  QFETCH(QString, text);
  QFETCH(QString, letters);
  QTextCharFormat format;
  format.setForeground(letterColor('k'));
  QStringList escaped;
  for (const QString& word : words) escaped << QRegularExpression::escape(word);
  const QString pattern = "\\b" + escaped.join("\\b|\\b") + "\\b";
  for (const bool byWords : {true, false}) {
    QTextDocument doc;
    CHighlighter highlighter(&doc);
    highlighter.setBlockRule("ComVrl", QTextCharFormat(), "\\(\\*", "\\*\\)");
    if (byWords)
      highlighter.setWordRule("KWord", format, words);
    else
      highlighter.setRule("KWord", format, pattern);
    doc.setPlainText(text);
    highlighter.rehighlight();
    QCOMPARE(formatLetters(doc.begin()), letters);
  }
}

void HighlighterTest::lazyFormatsWhatIsShown() {
  // A long text in two documents: one highlighted whole, one lazily; where the lazy one is
  // shown, and its block states down to there, must be those of the whole one.
  QString text;
  for (int i = 0; i < 3 * CHighlighter::kLazyBlocks; ++i) {
    if (i == 2500) text += QStringLiteral("TYPE a (* comment opened\n");
    else if (i == 4200) text += QStringLiteral("closed *) TYPE b\n");
    else text += QStringLiteral("TYPE t%1 ; 'x'\n").arg(i);
  }
  QTextDocument wholeDoc, lazyDoc;
  // Documents with the layout of an editor's: only documents with a layout tell their changes.
  for (QTextDocument* doc : {&wholeDoc, &lazyDoc}) doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
  CHighlighter whole(&wholeDoc), lazy(&lazyDoc);
  lazy.setLazy(true);
  for (CHighlighter* h : {&whole, &lazy}) {
    QTextCharFormat format;
    format.setForeground(letterColor('c'));
    h->setBlockRule(QStringLiteral("ComVrl"), format, QStringLiteral("\\(\\*"), QStringLiteral("\\*\\)"));
    format.setForeground(letterColor('k'));
    h->setWordRule(QStringLiteral("KWord"), format, {QStringLiteral("TYPE")});
    format.setForeground(letterColor('e'));
    h->setRule(QStringLiteral("Enum"), format, QStringLiteral("'[^']+'"));
  }
  wholeDoc.setPlainText(text);
  lazyDoc.setPlainText(text);
  whole.rehighlight();
  lazy.rehighlight();

  // `first` to `last` shown; below them (and their margin) nothing shown yet, when `unseenBelow`.
  const auto check = [&](int first, int last, bool unseenBelow = true) {
    for (QTextBlock w = wholeDoc.begin(), l = lazyDoc.begin(); w.isValid(); w = w.next(), l = l.next()) {
      const int n = l.blockNumber();
      if (n <= last + CHighlighter::kLazyMargin) QCOMPARE(l.userState(), w.userState());
      if (n >= first && n <= last) {
        QVERIFY(lazy.isFormatted(l));
        QCOMPARE(formatLetters(l), formatLetters(w));
      } else if (unseenBelow && n > last + CHighlighter::kLazyMargin) {
        QVERIFY(!lazy.isFormatted(l));
        QVERIFY(l.layout()->formats().isEmpty());
      }
    }
  };
  // Shown at the top when read, then scrolled inside the comment and over its end.
  check(0, 40);
  lazy.showBlocks(4180, 4220);
  check(4180, 4220);
  QCOMPARE(formatLetters(lazyDoc.findBlockByNumber(4190)), QString(formatLetters(lazyDoc.findBlockByNumber(4190)).size(), u'c'));

  // An edit far above the shown blocks opens a comment down to the one already there.
  for (QTextDocument* doc : {&wholeDoc, &lazyDoc}) {
    QTextCursor cursor(doc->findBlockByNumber(100));
    cursor.insertText(QStringLiteral("(* "));
  }
  check(4180, 4220);
  QVERIFY(formatLetters(lazyDoc.findBlockByNumber(4180)).startsWith(u'c'));
  // The edit closed again, the blocks shown are formatted as before.
  for (QTextDocument* doc : {&wholeDoc, &lazyDoc}) {
    QTextCursor cursor(doc->findBlockByNumber(100));
    cursor.deleteChar();
  }
  check(4180, 4220);
  // Rule changes re-highlight what is shown.
  QTextCharFormat format;
  format.setForeground(letterColor('z'));
  for (CHighlighter* h : {&whole, &lazy}) {
    h->setRuleFormat(QStringLiteral("Enum"), format);
    h->rehighlight();
  }
  check(4180, 4220);
  QVERIFY(formatLetters(lazyDoc.findBlockByNumber(4210)).contains(u'z'));
  // Scrolled to the end, every state is worked out on the way.
  const int end = lazyDoc.blockCount() - 1;
  lazy.showBlocks(end - 40, end);
  check(end - 40, end);
  // A long text put in at the top is worked out where it is shown, the same as the whole one.
  for (QTextDocument* doc : {&wholeDoc, &lazyDoc}) {
    QTextCursor cursor(doc);
    cursor.insertText(text);
  }
  check(end - 40, end, false);
  lazy.showBlocks(2490, 2510);
  check(2490, 2510, false);
}

void HighlighterTest::shownBlocksLaidOutOnce() {
  // Each block given formats is laid out again, and an editor's view then asks for the blocks
  // shown from within that layout (as QPlainTextEdit's updateRequest does): the formats go on
  // being given by the pass under way, each block laid out once, not once per block after it.
  struct CCountingLayout : QPlainTextDocumentLayout {
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    void documentChanged(int from, int removed, int added) override {
      laidOut += added;
      QPlainTextDocumentLayout::documentChanged(from, removed, added);
    }
    qint64 laidOut = 0;
  };
  QString text;
  for (int i = 0; i < 3 * CHighlighter::kLazyBlocks; ++i) text += QStringLiteral("TYPE t%1 ; 'x'\n").arg(i);
  QTextDocument doc;
  auto* layout = new CCountingLayout(&doc);
  doc.setDocumentLayout(layout);
  CHighlighter lazy(&doc);
  lazy.setLazy(true);
  QTextCharFormat format;
  format.setForeground(letterColor('k'));
  lazy.setWordRule(QStringLiteral("KWord"), format, {QStringLiteral("TYPE")});
  doc.setPlainText(text);
  lazy.rehighlight();
  constexpr int kFirst = 4000, kLast = 4040;
  int asked = 0;
  const auto ask = [&] {
    ++asked;
    lazy.showBlocks(kFirst, kLast);
  };
  connect(layout, &QAbstractTextDocumentLayout::update, &lazy, ask);
  connect(layout, &QAbstractTextDocumentLayout::updateBlock, &lazy, ask);
  layout->laidOut = 0;
  lazy.showBlocks(kFirst, kLast);
  QVERIFY(asked > 0);
  const QTextBlock first = doc.findBlockByNumber(kFirst - CHighlighter::kLazyMargin);
  const QTextBlock last = doc.findBlockByNumber(kLast + CHighlighter::kLazyMargin);
  QVERIFY(lazy.isFormatted(first) && lazy.isFormatted(last));
  QVERIFY(!lazy.isFormatted(last.next()));
  QCOMPARE(layout->laidOut, qint64(last.position() + last.length() - first.position()));
}

void HighlighterTest::longLineCostsItsLength() {
  // One line of many comments, strings, enumerated values and words, highlighted whole: eight
  // times longer takes about eight times the processor's time (a rule searched from each
  // construct to the end of the line would take sixty-four).
  const auto seconds = [](int pieces) {
    QTextDocument doc;
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    CHighlighter highlighter(&doc);
    QTextCharFormat format;
    format.setForeground(letterColor('c'));
    highlighter.setBlockRule(QStringLiteral("ComVrl"), format, QStringLiteral("\\(\\*"), QStringLiteral("\\*\\)"));
    highlighter.setBlockRule(QStringLiteral("ComCpp"), format, QStringLiteral("/\\*"), QStringLiteral("\\*/"));
    format.setForeground(letterColor('s'));
    highlighter.setBlockRule(QStringLiteral("String"), format, QStringLiteral("\""), QStringLiteral("\""));
    format.setForeground(letterColor('e'));
    highlighter.setRule(QStringLiteral("Enum"), format, QStringLiteral("'[^'\n]+'"));
    format.setForeground(letterColor('k'));
    highlighter.setWordRule(QStringLiteral("KWord"), format, {QStringLiteral("TYPE")});
    highlighter.setLazy(true);
    const QString line = QStringLiteral("TYPE t (* c *) \"s\" 'e' ").repeated(pieces);
    const std::clock_t start = std::clock();
    doc.setPlainText(line);
    const double spent = double(std::clock() - start) / CLOCKS_PER_SEC;
    const QString letters = formatLetters(doc.begin());
    return std::pair{spent, letters.left(26)};
  };
  const auto [shorter, letters] = seconds(4000);
  QCOMPARE(letters, QStringLiteral("kkkk...ccccccc.sss.eee.kkk"));
  const double longer = seconds(32000).first;
  QVERIFY2(longer < 24 * std::max(shorter, 0.005), qPrintable(QStringLiteral("%1 s, then %2 s").arg(shorter).arg(longer)));
}

void HighlighterTest::longLineFormatsBounded() {
  // A line with more coloured pieces than a block takes: its start coloured, up to the bound.
  QTextDocument doc;
  doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
  CHighlighter highlighter(&doc);
  QTextCharFormat format;
  format.setForeground(letterColor('k'));
  highlighter.setWordRule(QStringLiteral("KWord"), format, {QStringLiteral("TYPE")});
  highlighter.setLazy(true);
  doc.setPlainText(QStringLiteral("TYPE t ").repeated(CHighlighter::kMaxBlockFormats + 100));
  const QList<QTextLayout::FormatRange> ranges = doc.begin().layout()->formats();
  QCOMPARE(ranges.size(), CHighlighter::kMaxBlockFormats);
  QCOMPARE(ranges.first().start, 0);
  QCOMPARE(ranges.last().start, 7 * (CHighlighter::kMaxBlockFormats - 1));
  QCOMPARE(formatLetters(doc.begin()).left(14), QStringLiteral("kkkk...kkkk..."));
}

void HighlighterTest::lineInPiecesAsInOneBlock() {
  // A long line whose pieces (of CTextDocument::kPiece characters, cut after a blank in their
  // last eighth, else anywhere) start or cut what the rules read: a precompiler word at a
  // piece's start, a keyword, a comment's opening and closing and an enumerated value over
  // joins. Coloured as the same line in one block, lazily or not, and after edits that change
  // what the pieces before and after read.
  constexpr int kPiece = CTextDocument::kPiece;
  static const QStringList words{"TYPE", "t1", "ATTRIBUT", "x", "'a'", "\"s\"", "(*", "c", "*)", "|n m|", ";"};
  QString line;
  int next = 0;
  const auto fill = [&](int upTo) {
    while (line.size() < upTo) line += words[next++ % words.size()] + u' ';
    line.truncate(upTo);
  };
  // No blank in a piece's last eighth: it is cut at its length.
  const auto solid = [&](int upTo) { line += QString(upTo - line.size(), u'-'); };
  fill(kPiece - 1);
  line += QStringLiteral(" #define DEBUT ");  // the second piece starts with "#define"
  fill(2 * kPiece - kPiece / 8);
  solid(2 * kPiece - 5);
  line += QStringLiteral("INTERACTION ");  // cut after "INTER"
  fill(3 * kPiece - kPiece / 8);
  solid(3 * kPiece - 1);
  line += QStringLiteral("(* ouvert ");  // cut after "("
  fill(4 * kPiece - kPiece / 8);
  solid(4 * kPiece - 1);
  line += QStringLiteral("*) ferme ");  // cut after the "*" that closes
  fill(5 * kPiece - kPiece / 8);
  solid(5 * kPiece - 2);
  line += QStringLiteral("'abc' ");  // cut after "'a"
  fill(6 * kPiece + 300);
  const QString text = QStringLiteral("  # define COURT\n") + line + QStringLiteral("\nTYPE fin ;");

  for (const bool lazy : {false, true}) {
    CTextDocument pieces;
    QTextDocument whole;
    whole.setDocumentLayout(new QPlainTextDocumentLayout(&whole));
    CHighlighter inPieces(&pieces), inOneBlock(&whole);
    for (CHighlighter* highlighter : {&inPieces, &inOneBlock}) {
      installVarlanRules(*highlighter);
      highlighter->setLazy(lazy);
    }
    pieces.replaceText(text);
    whole.setPlainText(text);
    if (!lazy) {
      inPieces.rehighlight();
      inOneBlock.rehighlight();
    }
    QCOMPARE(whole.blockCount(), 3);
    QCOMPARE(pieces.blockCount(), 9);
    const QTextBlock second = pieces.findBlockByNumber(2);
    QVERIFY(second.text().startsWith(QStringLiteral("#define")));
    QVERIFY(second.next().text().startsWith(QStringLiteral("ACTION")));
    QVERIFY(second.next().next().text().startsWith(QStringLiteral("* ouvert")));
    QVERIFY(second.next().next().next().text().startsWith(QStringLiteral(") ferme")));
    QVERIFY(second.next().next().next().next().text().startsWith(QStringLiteral("bc'")));
    QCOMPARE(lineLetters(pieces), lineLetters(whole));
    // Edits as typed, at the same places of both: each changes what a piece before or after
    // the one edited reads.
    const struct {
      QString before;  ///< The edit is just before this text,
      int skip;        ///< this many characters into it,
      int removed;     ///< removes this many,
      QString added;   ///< and puts this in.
    } edits[] = {
        {QStringLiteral("INTERACTION"), 0, 0, QStringLiteral("x")},  // no longer a word
        {QStringLiteral("abc' "), 3, 1, QString()},                  // the value's end gone (the piece after)
        {QStringLiteral("'abc"), 0, 1, QString()},                   // its start gone (the piece before)
        {QStringLiteral("*) ferme"), 0, 0, QStringLiteral("(* ")},    // nested: the comment goes on
    };
    for (const auto& edit : edits) {
      const int at = int(whole.toPlainText().indexOf(edit.before)) + edit.skip;
      QVERIFY(at >= edit.skip);
      QTextCursor inWhole(&whole);
      inWhole.setPosition(at);
      inWhole.setPosition(at + edit.removed, QTextCursor::KeepAnchor);
      inWhole.insertText(edit.added);
      QTextCursor inPieced(&pieces);
      inPieced.setPosition(pieces.documentPosition(at));
      inPieced.setPosition(pieces.documentPosition(at + edit.removed), QTextCursor::KeepAnchor);
      CTextDocument::insertText(inPieced, edit.added);
      QCOMPARE(pieces.toPlainText(), whole.toPlainText());
      QCOMPARE(lineLetters(pieces), lineLetters(whole));
    }
  }
}

QTEST_MAIN(HighlighterTest)
#include "highlighter_test.moc"
