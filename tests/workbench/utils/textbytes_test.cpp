// Tests of text files decoded and encoded back: the encoding found, the bytes that are not
// text, and the bytes written for a text unchanged, edited or given another encoding.
#include "utils/textbytes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

/// Bytes from a literal that may hold NUL bytes.
template <size_t N>
QByteArray raw(const char (&text)[N]) {
  return QByteArray(text, qsizetype(N - 1));
}

/// The text as a text editor holds it: each line ended by U+2029.
QString shownByEditor(const QString& text) {
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n|\u2029|\uFDD0|\uFDD1"));
  return QString(text).replace(lineEnd, QStringLiteral("\u2029"));
}

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

TEST(TextBytesTest, EncodingIsUtf8OnlyWhenTheWholeFileIs) {
  const struct {
    QByteArray bytes;
    int encoding;
  } cases[] = {
      {"", kLatin1Text},
      {"TYPE A ;\n", kLatin1Text},
      {"\xEF\xBB\xBFTYPE A ;", kUtf8MarkedText},
      {"\xEF\xBB\xBF\xE9t\xE9", kUtf8MarkedText},  // a mark decides, whatever follows
      {"(* \xC3\xA9t\xC3\xA9 *)", kUtf8Text},
      {"(* \xE9t\xE9 *)", kLatin1Text},
      {"(* \xC3\xA9t\xC3\xA9 *)\n(* \xE9t\xE9 *)", kLatin1Text},  // UTF-8 first, Latin-1 later
      {"\xC0\xAF", kLatin1Text},                                   // overlong
      {"\xED\xA0\x80", kLatin1Text},                               // a surrogate
      {"\xF4\x90\x80\x80", kLatin1Text},                           // beyond U+10FFFF
      {"fin \xC3", kLatin1Text},                                   // cut short
      {"\xF0\x9F\x98\x80", kUtf8Text},
  };
  for (const auto& c : cases) EXPECT_EQ(textEncodingOf(c.bytes), c.encoding) << hex(c.bytes);
}

TEST(TextBytesTest, UnchangedTextGivesBackItsBytes) {
  const QByteArray cases[] = {
      raw("TYPE A ;\r\n(* nul \0 ici *)\r\nTYPE B ;\r\n"),
      raw("mixed\r\nline\rends\nand \x01\x7F controls, \xA0no-break space\xA0"),
      raw("\r\r\n\n\r"),
      raw("(* \xC3\xA9t\xC3\xA9 \xE2\x80\xA8 line and \xE2\x80\xA9 paragraph separators *)\n"),
      raw("\xEF\xBB\xBF(* marked \xE9 not UTF-8 \xC3\xA9 *)\r\n"),
      raw("\xEF\xBB\xBF\xEF\xBB\xBF twice"),
      raw("no line end at the end"),
  };
  for (const QByteArray& bytes : cases) {
    const CTextBytes file(bytes);
    EXPECT_EQ(hex(file.encode(shownByEditor(file.text()), file.encoding())), hex(bytes));
    // The text as '\n'-ended lines does as well.
    EXPECT_EQ(hex(file.encode(QString(shownByEditor(file.text())).replace(u'\u2029', u'\n'), file.encoding())),
              hex(bytes));
  }
}

TEST(TextBytesTest, TextGivenBackWithItsOwnBlockSeparatorsKeepsItsBytes) {
  // U+FDD1 and U+2029 are line ends to the editor; given back as the characters they are, a
  // text with bytes that are not UTF-8 is still the file's text, not one to write anew.
  const QByteArray bytes = raw("\xEF\xBB\xBF a \xEF\xB7\x91 b \xF4\x8D\xFF c \xEF\xB7\x91 d \xE2\x80\xA9 e\n");
  const CTextBytes file(bytes);
  EXPECT_EQ(hex(file.encode(file.text(), file.encoding())), hex(bytes));
}

TEST(TextBytesTest, EditedTextKeepsTheBytesAroundTheEdit) {
  const CTextBytes file(raw("A \0\r\nB\rC\r\n\xE9\r\nD\n"));
  ASSERT_EQ(file.encoding(), kLatin1Text);
  EXPECT_STREQ(file.lineEnd(), "\r\n");
  QString shown = shownByEditor(file.text());
  // One letter changed: every other byte stays, the odd line ends too.
  shown[shown.indexOf(u'C')] = u'c';
  EXPECT_EQ(hex(file.encode(shown, kLatin1Text)), hex(raw("A \0\r\nB\rc\r\n\xE9\r\nD\n")));
  // A line put in takes the file's usual line end.
  shown.insert(shown.indexOf(u'D'), QStringLiteral("new\u2029"));
  EXPECT_EQ(hex(file.encode(shown, kLatin1Text)), hex(raw("A \0\r\nB\rc\r\n\xE9\r\nnew\r\nD\n")));
  // A character Latin-1 lacks is written '?'; in UTF-8 it is kept.
  const QString wide = shownByEditor(file.text()).replace(u'B', u'\u20AC');
  EXPECT_EQ(hex(file.encode(wide, kLatin1Text)), hex(raw("A \0\r\n?\rC\r\n\xE9\r\nD\n")));
}

TEST(TextBytesTest, OtherEncodingTranscodesTheKeptBytes) {
  const CTextBytes latin1(raw("\xE9t\xE9\r\nfin\n"));
  const QString shown = shownByEditor(latin1.text());
  EXPECT_EQ(hex(latin1.encode(shown, kUtf8Text)), hex(raw("\xC3\xA9t\xC3\xA9\r\nfin\n")));
  EXPECT_EQ(hex(latin1.encode(shown, kUtf8MarkedText)), hex(raw("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\nfin\n")));
  const CTextBytes marked(raw("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\n"));
  EXPECT_EQ(marked.text(), QStringLiteral("\u00E9t\u00E9 \U0001F600\n"));
  EXPECT_EQ(hex(marked.encode(shownByEditor(marked.text()), kUtf8Text)), hex(raw("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80\n")));
  EXPECT_EQ(hex(marked.encode(shownByEditor(marked.text()), kLatin1Text)), hex(raw("\xE9t\xE9 ?\n")));
  // A character outside the first plane changed: its pair of units is written whole.
  QString edited = shownByEditor(marked.text()).replace(QStringLiteral("\U0001F600"), QStringLiteral("\U0001F601"));
  EXPECT_EQ(hex(marked.encode(edited, kUtf8MarkedText)),
            hex(raw("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x81\n")));
}

TEST(TextBytesTest, FlawsSayWhatAndWhere) {
  const CTextBytes file(raw("TYPE A ;\r\n(* \0 *)\n\x01\x02 x\x7F\n"));
  const STextFlaws flaws = file.flaws();
  EXPECT_EQ(flaws.nul.count, 1);
  EXPECT_EQ(flaws.nul.line, 2);
  EXPECT_EQ(flaws.nul.column, 4);
  EXPECT_EQ(flaws.control.count, 3);
  EXPECT_EQ(flaws.control.line, 3);
  EXPECT_EQ(flaws.control.column, 1);
  EXPECT_EQ(flaws.invalid.count, 0);
  EXPECT_FALSE(flaws.binary(file.bytes().size()));

  // Columns count characters; in a marked file a byte that is not UTF-8 is one character.
  const CTextBytes marked(raw("\xEF\xBB\xBF\xC3\xA9\xC3\xA9 \xE9\n\xFF"));
  const STextFlaws invalid = marked.flaws();
  EXPECT_EQ(invalid.invalid.count, 2);
  EXPECT_EQ(invalid.invalid.line, 1);
  EXPECT_EQ(invalid.invalid.column, 4);
  EXPECT_EQ(marked.text(), QStringLiteral("\u00E9\u00E9 \uFFFD\n\uFFFD"));
  EXPECT_TRUE(CTextBytes(raw("plain text\n")).flaws().none());

  // UTF-8 that a Latin-1 byte spoilt is read as Latin-1: its sequences are said, and the
  // bytes that made it Latin-1; plain Latin-1 says nothing.
  const CTextBytes mixed(raw("a\xC3\xA9t\xC3\xA9\r\nb\xE9\xE8\n"));
  ASSERT_EQ(mixed.encoding(), kLatin1Text);
  const STextFlaws spoilt = mixed.flaws();
  EXPECT_EQ(spoilt.utf8.count, 2);
  EXPECT_EQ(spoilt.utf8.line, 1);
  EXPECT_EQ(spoilt.utf8.column, 2);
  EXPECT_EQ(spoilt.notUtf8.count, 2);
  EXPECT_EQ(spoilt.notUtf8.line, 2);
  EXPECT_EQ(spoilt.notUtf8.column, 2);
  EXPECT_FALSE(spoilt.none());
  EXPECT_TRUE(CTextBytes(raw("\xE9t\xE9\n")).flaws().none());

  QByteArray program(4000, '\0');
  program.replace(0, 4, "\x7F" "ELF");
  EXPECT_TRUE(CTextBytes(program).flaws().binary(program.size()));
}

}  // namespace
