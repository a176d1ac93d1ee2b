// Tests of the word translator: cutting texts, rebuilding them translated, the save hooks.
#include "kb/savetranslation.h"
#include "kb/wordparser.h"

#include "kbtest.h"

namespace {

// googletest builds a new fixture object for each test, so records and words found by one test do
// not reach the next. TearDown detaches the save hooks because setSaveTranslation is handed the
// address of the parser member, which dies with the fixture.
class WordParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kbtest::init();
    // "E" and "e" make a misread exponent visible: 1.0E-4 would come out as 1.0X-4. "a.b" has a
    // translation unlike that of "a", so a dotted name cut at its point would show.
    parser.wordTable = {{"a", "b"}, {"a.b", "x.y"}, {"whole text", "texte entier"}, {"E", "X"}, {"e", "x"}};
  }
  void TearDown() override { clearSaveTranslation(); }

  /// Kinds and texts of the pieces recorded for `text`, as "K:SI S:  W:a.b".
  std::string pieces(const char* text) {
    const CWordParser::Record* rec = parser.record(text);
    if (!rec) return "<none>";
    std::string out;
    // The kind indexes the letters: 0 gives K (keyword), 1 gives W (word), 2 gives S (the rest).
    // Reordering the enumeration changes these letters and breaks the expected strings.
    for (const CWordParser::Piece& p : *rec)
      out += std::string(out.empty() ? "" : " ") + "KWS"[p.kind] + ":" + *p.text;
    return out;
  }

  CWordParser parser;
};

struct RebuildCase {
  const char* what;
  const char* text;
  const char* rebuilt;  ///< With the Varlan keyword tables switched to English after the scan.
  int errors;           ///< Errors logged by the scan.
};

// googletest finds this by argument-dependent lookup and shows the case name on a failure, not the
// raw bytes of the struct.
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.what; }

class RebuildTest : public WordParserTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildTest, Rebuilds) {
  const RebuildCase& c = GetParam();
  // The scan has to come before the switch to English: SI is a keyword only under the French
  // tables, and would otherwise be recorded as a plain word.
  EXPECT_EQ(parser.parseText(c.text, false), 0);
  EXPECT_EQ(CLogManager::instance()->errorCount(), c.errors) << kbtest::logText();
  kbtest::setVarlanEnglish(true);
  EXPECT_EQ(*parser.translateText(c.text), c.rebuilt);
}

// The last argument turns each case name into a test name, so names must be unique and hold only
// letters, digits and underscores. The byte order mark is a literal of its own because "\xBFa"
// would be read as one longer hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, RebuildTest,
    ::testing::Values(
        RebuildCase{"keyword_and_word", "SI a.b", "IF x.y", 0},
        RebuildCase{"single_word", "a", "b", 0},
        RebuildCase{"algorithm_keyword", "CREER(a) ET a", "CREATE(b) AND b", 0},
        RebuildCase{"comments_of_both_kinds_kept", "a (* SI a *) /* a (* a *) */ a",
                    "b (* SI a *) /* a (* a *) */ b", 0},
        RebuildCase{"comment_marks_close_each_other", "(* a */ a", "(* a */ b", 0},
        RebuildCase{"debug_marker_removed", "(*DEBUG_PARSER*)SI a", "IF b", 0},
        RebuildCase{"byte_order_mark_removed", "\xEF\xBB\xBF" "a", "b", 0},
        RebuildCase{"quoted_texts_are_words", "'a b' |a| \"a\" a", "'a b' |a| \"a\" b", 0},
        RebuildCase{"unclosed_quotes_are_kept", "a 'a\n|a| a", "b 'a\n|a| a", 0},
        RebuildCase{"unclosed_double_quote_is_kept", "a \"a SI a", "b \"a SI a", 0},
        RebuildCase{"identifier_with_points_and_digits", "a.b1 a_2 2a", "a.b1 a_2 2b", 0},
        // A number is read whole, its exponent letter with it; a letter that makes no exponent
        // (no digit after it) starts a word, as the language reads it.
        RebuildCase{"numbers_are_not_words", "(1.0E-4)*1e5+2.5e+3-1.E2+7 E 3E 1e+ a1.0E-4",
                    "(1.0E-4)*1e5+2.5e+3-1.E2+7 X 3X 1x+ a1.0E-4", 0},
        RebuildCase{"line_ends_kept", "a\r\nSI\ra\n", "b\r\nIF\rb\n", 0},
        RebuildCase{"too_many_closing_parentheses", "(a))", "(b))", 1},
        RebuildCase{"unclosed_parenthesis_keeps_the_tail", "(a + 1", "(b + 1", 0},
        RebuildCase{"unclosed_comment_is_kept", "a (* b\nSI a", "b (* b\nSI a", 0},
        RebuildCase{"bytes_above_127_are_kept", "a \xE9 a \xC3\xA9t\xC3\xA9 SI a", "b \xE9 b \xC3\xA9t\xC3\xA9 IF b", 0},
        RebuildCase{"latin1_inside_quotes_and_comments", "'\xE9' (* \xE9 *) a", "'\xE9' (* \xE9 *) b", 0},
        RebuildCase{"empty_text", "", "", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WordParserTest, PiecesOfAKeywordABlankAndAWord) {
  parser.parseText("SI a.b", false);
  // Two spaces follow "S:": the blank that is the piece itself, then the separator added by
  // pieces().
  EXPECT_EQ(pieces("SI a.b"), "K:SI S:  W:a.b");
  EXPECT_EQ(parser.words, (std::set<std::string>{"a.b"}));
}

TEST_F(WordParserTest, KeywordsAreFoundInTheCurrentLanguage) {
  kbtest::setVarlanEnglish(true);
  parser.parseText("IF SI", false);
  // A keyword piece gives its French spelling whatever language it was scanned in, hence SI for
  // the IF of the text. The second SI is a word here, since the English tables do not know it.
  EXPECT_EQ(pieces("IF SI"), "K:SI S:  W:SI");
  kbtest::setVarlanEnglish(false);
  EXPECT_EQ(*parser.translateText("IF SI"), "SI SI");
}

TEST_F(WordParserTest, TooManyClosingParenthesesIsReportedOnce) {
  parser.parseText("(a))", false);
  EXPECT_EQ(kbtest::logText(), "Too many closing parentheses (1)\n");
  // The surplus parenthesis is reported but stays in the text, joined with the one before it in a
  // single piece.
  EXPECT_EQ(pieces("(a))"), "S:( W:a S:))");
}

TEST_F(WordParserTest, TextNeverScannedIsTranslatedWhole) {
  EXPECT_EQ(*parser.translateText("whole text"), "texte entier");
  // "a" has a translation, but an unscanned text is looked up only as a whole, and "a b" is not in
  // the table.
  EXPECT_EQ(*parser.translateText("a b"), "a b");
  EXPECT_EQ(parser.translateWord("a.b"), "x.y");
  EXPECT_EQ(parser.translateWord("c"), "c");
}

// Texts are found by content: the copy an element holds after a dialog edited it, or
// an equal text of another element, finds the scan.
TEST_F(WordParserTest, RecordsAreFoundByContent) {
  std::string condition = "SI a";
  parser.parseText(condition.c_str(), false);
  const std::string copy = condition;
  // Overwriting the scanned string shows that the record depends neither on its address nor on its
  // later content.
  condition = "changed";
  EXPECT_EQ(*parser.translateText(copy.c_str()), "SI b");
  parser.parseText(copy.c_str(), false);  // an equal text scanned again
  EXPECT_EQ(*parser.translateText("SI a"), "SI b");
}

TEST_F(WordParserTest, ScratchRecordHoldsTheAnonymousScans) {
  // The scratch record is asked for with a null pointer; before any anonymous scan it yields an
  // empty text.
  EXPECT_EQ(*parser.translateText(nullptr), "");
  parser.parseText("SI a\n", true);
  // Anonymous scans add up in the one scratch record, so the two texts come back joined in scan
  // order.
  parser.parseText("ALORS a", true);
  EXPECT_EQ(parser.record("SI a\n"), nullptr);
  kbtest::setVarlanEnglish(true);
  EXPECT_EQ(*parser.translateText(nullptr), "IF b\nTHEN b");
}

TEST_F(WordParserTest, ClearRecordsKeepsTheWordTable) {
  parser.parseText("a", false);
  parser.parseText("a", true);
  parser.clearRecords();
  EXPECT_TRUE(parser.words.empty());
  EXPECT_EQ(parser.record("a"), nullptr);
  EXPECT_EQ(parser.record(nullptr), nullptr);
  EXPECT_EQ(*parser.translateText("a"), "b");  // whole-text lookup in the kept table
}

// If the open comment of the first scan carried over, the second "a" would be taken as comment
// text and not as a word.
TEST_F(WordParserTest, ATextEndingInACommentDoesNotLeakIntoTheNext) {
  parser.parseText("a (* open", false);
  parser.parseText("a", false);
  EXPECT_EQ(pieces("a"), "W:a");
}

TEST_F(WordParserTest, SaveHooksAnswerTheirInputOutsideATranslatedSave) {
  // The text is scanned first, so the unchanged answers below come from the absence of a
  // translated save and not from a missing record.
  parser.parseText("SI a", false);
  EXPECT_FALSE(isTranslatedSave());
  EXPECT_EQ(translateWordForSave("a"), "a");
  EXPECT_STREQ(translateTextForSave("SI a"), "SI a");
  EXPECT_EQ(translateValueForSave("val"), "val");

  setSaveTranslation(&parser, {{"val", "value"}});
  kbtest::setVarlanEnglish(true);
  EXPECT_EQ(translateWordForSave("a"), "b");
  EXPECT_STREQ(translateTextForSave(std::string("SI a")), "IF b");
  EXPECT_EQ(translateValueForSave("val"), "value");
  // Values have their own table: "a" is translated as a word but not as a value.
  EXPECT_EQ(translateValueForSave("a"), "a");

  clearSaveTranslation();
  EXPECT_EQ(translateWordForSave("a"), "a");
  // The English tables are still on, yet SI stays: without an attached parser the text is not
  // rebuilt at all.
  EXPECT_STREQ(translateTextForSave("SI a"), "SI a");
  EXPECT_EQ(translateValueForSave("val"), "val");
}

}  // namespace
