// xml_parser_test.cpp: the XML reader's trees, positions and error reports.
//
// Golden files: tests/data/utils/xml_reader_errors_{fr,en}.txt. To regenerate them after a
// deliberate change, run
//   VRL_UPDATE_GOLDEN=1 build/bin/xml_parser_test
// and review the difference before committing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "test_files.h"
#include "utils/error_manager.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// A reporter writing to a string, and a reader on it.
struct Reader {
  explicit Reader(int language = 2) : manager(&catalogue, nullptr, &out), parser(&manager) {
    catalogue.language = language;
  }
  bool parse(const std::string& text) {
    std::istringstream in(text);
    return parser.parse_stream(in, true);
  }
  DISPLAY_CATALOGUE catalogue;
  std::ostringstream out;
  ERROR_MANAGER manager;
  XML_PARSER parser;
};

// Runs the tests of a suite in a scratch directory, so that file names in
// messages are short and stable.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  std::filesystem::path old_;
  const SCRATCH_DIR dir_{"vrl_xml"};
};

struct ErrorCase {
  const char* name;
  const char* text;
};

// Each error of the reader, with the line where reading stopped.
const ErrorCase ERROR_CASES[] = {
    {"unknown_char", "junk\n<A>a</A>"},
    {"attribute_in_single_quotes", "<A>\n<B x='1'/>\n</A>"},
    {"attribute_without_equals", "<A x >t</A>"},
    {"text_after_child", "<A>\n<B/>\ntext\n</A>"},
    {"slash_without_end_of_tag", "<A>\n<B x=\"1\" /x>t</B></A>"},
    {"slash_then_blanks_closes", "<A x=\"1\" / >"},
    {"empty_document", "\n\n"},
    {"only_a_comment", "<!-- nothing -->\n"},
    {"missing_end_tag", "<A>\n<B>t</B>\n"},
    {"wrong_end_tag", "<A>\n\n<B>t</C>\n</A>"},
    {"end_tag_with_blanks", "<A>t</A  >"},
    {"nested_too_deep", nullptr},
    {"second_root", "<A/>\n<B>t</B>\n"},
    {"end_tag_after_root", "<A/>\n</A>"},
    {"text_after_root", "<A/>\ntext\n"},
    {"comment_after_root", "<A/>\n<!-- end -->\n<?pi x?>\n"},
};

std::string deep_document() {
  std::string text;
  for (int i = 0; i < XML_PARSER::MAX_DEPTH + 1; ++i) text += "<E>\n";
  return text;
}

class XmlReaderErrors : public InScratchDir {};

TEST_F(XmlReaderErrors, GoldenBothLanguages) {
  for (int language : {1, 2}) {
    Reader r(language);
    std::string log;
    for (const ErrorCase& c : ERROR_CASES) {
      write_file("req.xml", c.text ? c.text : deep_document());
      bool result = r.parser.parse_file("req.xml");
      r.parser.free_tree();
      log += std::string("== ") + c.name + ": " + (result ? "true" : "false") + "\n" + r.out.str();
      r.out.str("");
    }
    auto note = [&](const char* name, bool result) {
      log += std::string("== ") + name + ": " + (result ? "true" : "false") + "\n" + r.out.str();
      r.out.str("");
    };
    note("missing file", r.parser.parse_file("missing.xml"));
    note("check missing file", r.parser.check_file("missing.xml"));
    write_file("twice.xml", "<A/>");
    note("parse once", r.parser.parse_file("twice.xml"));
    note("parse twice", r.parser.parse_file("twice.xml"));
    expect_golden(log, language == 1 ? "xml_reader_errors_fr.txt" : "xml_reader_errors_en.txt");
  }
}

TEST_F(XmlReaderErrors, CheckFile) {
  Reader r;
  write_file("here.xml", "<A/>");
  EXPECT_TRUE(r.parser.check_file("here.xml"));
  EXPECT_FALSE(r.parser.check_file(nullptr));
  EXPECT_EQ(r.out.str(), "");
  EXPECT_FALSE(r.parser.check_file("."));  // a directory is not a file
  EXPECT_EQ(r.out.str(), "Error   : The file '.' doesn't exist.\n");
}

TEST_F(XmlReaderErrors, PositionsOfElementsAndAttributes) {
  Reader r;
  write_file("pos.xml", "\n\n  <ROOT a=\"1\">\n<CHILD b=\"2\">v</CHILD>\n<LAST\n c=\"3\"/>\n</ROOT>\n");
  ASSERT_TRUE(r.parser.parse_file("pos.xml"));
  XML_NODE* root = r.parser.root();
  EXPECT_STREQ(root->source_file_text(), "pos.xml");
  EXPECT_EQ(root->line, 1);  // blank lines before the first '<' are not counted
  EXPECT_EQ(root->attribute("a")->line, 1);
  XML_NODE* child = root->child("CHILD");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->line, 2);
  EXPECT_EQ(child->attribute("b")->line, 2);
  EXPECT_STREQ(child->attribute("b")->source_file_text(), "pos.xml");
  // A name is read with the character that ends it: a line break there counts.
  EXPECT_EQ(root->child("LAST")->line, 4);
  EXPECT_EQ(root->child("LAST")->attribute("c")->line, 4);
}

TEST(XmlReader, TextBeforeChildren) {
  Reader r;
  ASSERT_TRUE(r.parse("<A>  text &amp; more  <B/></A>"));
  XML_NODE* a = r.parser.root();
  EXPECT_STREQ(a->value(), "text & more");
  ASSERT_EQ(a->child_count(), 1u);
  EXPECT_STREQ(a->child_at(1)->name(), "B");
}

TEST(XmlReader, EntitiesAndTrailingBlanks) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"<A>&lt;x&gt; &amp; y&nbsp;</A>", "<x> & y"},
      {"<A> \"q\" &quot;x&quot; &apos;s&apos;</A>", "q\" \"x\" 's'"},  // leading quotes are skipped
      {"<A>a &unknown; &#65; &amp</A>", "a &unknown; &#65; &amp"},
      {"<A>\n\t  </A>", nullptr},
      {"<A>x\n  </A>", "x\n"},  // only blanks are trimmed at the end
      {"<A><![CDATA[a > b]] dropped]]></A>", "a > b"},
      {"<A>before<![CDATA[<raw>&amp;]]></A>", "<raw>&amp;"},
      {"<A><![CDATA[x]>]]></A>", "x]>"},
      {"<A><![CDATA[>]>]]]></A>", ">]>"},  // the first "]]" ends it
  };
  for (const Case& c : cases) {
    Reader r;
    ASSERT_TRUE(r.parse(c.text)) << c.text << r.out.str();
    if (c.value)
      EXPECT_STREQ(r.parser.root()->value(), c.value) << c.text;
    else
      EXPECT_EQ(r.parser.root()->value(), nullptr) << c.text;
  }
}

TEST(XmlReader, Utf8IsFoldedToLatin1OrQuestionMark) {
  // A text that lost a character is marked so (a '?' written as such is not).
  struct Case {
    const char* text;
    const char* value;
    bool lossy;
  };
  const Case cases[] = {
      {"<A>d\xC3\xA9" "bit</A>", "d\xE9" "bit", false},      // é
      {"<A>n\xC5\x93ud</A>", "n?ud", true},                  // œ is outside Latin-1
      {"<A>\xE2\x82\xAC 5?</A>", "? 5?", true},               // €, three bytes
      {"<A>\xF0\x9F\x98\x80!</A>", "?!", true},              // four bytes
      {"<A>x\xC0\x80y</A>", "x?y", true},                    // overlong NUL
      {"<A>d\xE9" "bit?</A>", "d\xE9" "bit?", false},         // Latin-1 input stays
      {"<A B=\"\xC3\xA0 \xC3\xBF\"/>", nullptr, false},
  };
  for (const Case& c : cases) {
    Reader r;
    ASSERT_TRUE(r.parse(c.text)) << c.text;
    if (c.value) {
      EXPECT_STREQ(r.parser.root()->value(), c.value) << c.text;
      EXPECT_EQ(xml_text_lossy(r.parser.root()->value_symbol), c.lossy) << c.text;
    }
  }
  Reader r;
  ASSERT_TRUE(r.parse("<A B=\"\xC3\xA0 \xC3\xBF\"/>"));
  EXPECT_STREQ(r.parser.root()->attribute_text("B"), "\xE0 \xFF");
}

TEST(XmlReader, ElementForms) {
  Reader r;
  ASSERT_TRUE(r.parse("<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n<!-- c -->\n"
                      "<R><A/><B /><C x=\"1\"/><D x = \"2\" y=\"3\" ></D><!-- c --><?pi x?><E>e</E></R>"));
  XML_NODE* root = r.parser.root();
  ASSERT_EQ(root->child_count(), 5u);
  EXPECT_STREQ(root->child_at(3)->attribute_text("x"), "1");
  EXPECT_STREQ(root->child_at(4)->attribute_text("y"), "3");
  EXPECT_EQ(root->child_at(4)->attribute_count(), 2u);
  EXPECT_STREQ(root->child_text("E"), "e");
  EXPECT_EQ(r.out.str(), "");
}

TEST(XmlReader, DeclarationsLoadNothing) {
  Reader r;
  ASSERT_TRUE(r.parse("<!DOCTYPE R SYSTEM \"file:///etc/passwd\">\n"
                      "<!DOCTYPE R [ <!ENTITY x SYSTEM \"file:///etc/passwd\"> ]>\n<R>&x;</R>"));
  EXPECT_STREQ(r.parser.root()->value(), "&x;");
}

// Text of many '>' in a CDATA section is read in one pass, not once per '>'.
TEST(XmlReader, LongCdataIsReadInLinearTime) {
  const std::string content(4'000'000, '>');
  Reader r;
  ASSERT_TRUE(r.parse("<A><![CDATA[" + content + "]]></A>"));
  EXPECT_TRUE(r.parser.root()->value() == content);
}

TEST(XmlReader, DepthAtTheLimitIsRead) {
  std::string text;
  for (int i = 0; i < XML_PARSER::MAX_DEPTH; ++i) text += "<E>";
  for (int i = 0; i < XML_PARSER::MAX_DEPTH; ++i) text += "</E>";
  Reader r;
  EXPECT_TRUE(r.parse(text)) << r.out.str();
}

TEST(XmlReader, StreamWithoutPathNamesNoFile) {
  Reader r;
  EXPECT_FALSE(r.parse("<A>\n<B>"));
  EXPECT_EQ(r.out.str(), "(2) : \nError   : The tag </B> is lacking in the XML file.\n");
  EXPECT_NE(r.parser.root(), nullptr);  // kept until released
  r.parser.free_tree();
  EXPECT_TRUE(r.parse("<A/>"));
}

}  // namespace
