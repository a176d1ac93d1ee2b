// Tests of the workbench XML tree: reading edge cases, writing encodings, line numbers.
#include "utils/logmanager.h"
#include "utils/xmlparser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "processor/test_names.h"

#include <fstream>
#include <sstream>

namespace {

// Gives UTF-8 bytes, so accented literals in this file can be compared directly and a failed
// comparison prints as readable text.
std::string str(const QString& s) { return s.toStdString(); }

/// A tree as one line: name@line[attr=value;...]'text'{child,child}; a construct is #text.
std::string dump(const CXMLNode* node) {
  // A construct such as a comment has an empty name. It returns here, so a dump shows its text but
  // not its line; line numbers of constructs need a check of their own, as in
  // LineCounterNumbersWrittenNodes.
  if (node->name().isEmpty()) return "#" + str(node->value());
  std::string out = str(node->name()) + "@" + std::to_string(node->line());
  // Only these two attributes are dumped, and in this order whatever their order in the input. A
  // case that uses another attribute name would not see it in the dump.
  const QString attrs[] = {"v", "w"};
  std::string a;
  for (const QString& name : attrs) {
    const QString value = node->attribute(name, "<none>");
    if (value != "<none>") a += (a.empty() ? "" : ";") + str(name) + "=" + str(value);
  }
  if (!a.empty()) out += "[" + a + "]";
  // The same marker serves for texts, so <a/> dumps as a@1 without quotes. The case where b holds
  // a NUL byte first expects b@1 too: a text cut down to nothing counts as no text.
  const QString text = node->value("<none>");
  if (text != "<none>") out += "'" + str(text) + "'";
  if (node->count()) {
    out += "{";
    // Children follow in document order, separated by commas, so the dump also pins the order and
    // nesting of the nodes.
    for (int i = 0; i < node->count(); ++i) out += (i ? "," : "") + dump(node->at(i));
    out += "}";
  }
  return out;
}

// The log manager is one instance shared by the whole program. It is emptied before and after each
// test, because the tests compare the entire log text and a message left by another test would
// make them fail.
class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override { CLogManager::instance()->clear(); }
  void TearDown() override { CLogManager::instance()->clear(); }
  std::string logText() { return str(CLogManager::instance()->text()); }
};

// One row of the reading table. An empty tree means that the parse must fail; the encoding is then
// not compared, so the 0 in those rows carries no expectation.
struct ReadCase {
  const char* what;
  // A std::string rather than a char pointer, so that a row can hold NUL bytes. Such a row passes
  // its length explicitly, since a string built from the bare literal would stop at the first NUL;
  // a length must be counted anew when its literal changes.
  std::string input;
  std::string tree;      ///< Dump of the root; empty when the read fails.
  std::string log;       ///< The log after the read.
  // As the rows show: 0 for plain ASCII with no declared encoding, 1 for ISO-8859-1, 2 for UTF-8,
  // 3 for UTF-8 after a byte-order mark. The input bytes count, not the resulting characters:
  // &#233; gives é and still leaves 0.
  int encoding;          ///< readEncoding after a successful read.
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

// Deriving from XmlTest gives each row the same emptied log as the plain tests.
class XmlReadTest : public XmlTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(XmlReadTest, Reads) {
  const ReadCase& c = GetParam();
  CXMLParser parser;
  std::istringstream in(c.input);
  // The name passed here is only a label for messages: errors in the table start with
  // "f.xml(line)".
  const bool ok = parser.parse(in, "f.xml");
  // Compared before the branch below, so rows that fail are checked for their exact message and
  // successful rows for an empty log, or for the one they state.
  EXPECT_EQ(logText(), c.log) << c.what;
  if (c.tree.empty()) {
    EXPECT_FALSE(ok) << c.what;
    return;
  }
  // Must stop the test on failure, as the lines below use the root of the tree.
  ASSERT_TRUE(ok) << c.what;
  ASSERT_NE(parser.root(), nullptr);
  EXPECT_EQ(dump(parser.root()), c.tree) << c.what;
  // The parser fills the global document, which is why the encoding is asked there and not of the
  // parser.
  EXPECT_EQ(CXMLDocument::global()->readEncoding(), c.encoding) << c.what;
}

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Xml, XmlReadTest,
    ::testing::Values(
        ReadCase{"empty-element tag", "<a/>", "a@1", "", 0},
        ReadCase{"start and end tag", "<a></a>", "a@1", "", 0},
        ReadCase{"one blank is a text", "<a> </a>", "a@1' '", "", 0},
        ReadCase{"entities in an attribute", "<a v=\"x &amp; y\" w=\"&lt;&gt;&quot;&apos;&nbsp;&x;\"/>",
                 "a@1[v=x & y;w=<>\"' &x;]", "", 0},
        ReadCase{"a repeated attribute replaces", "<a v=\"1\" v = \"2\"></a>", "a@1[v=2]", "", 0},
        ReadCase{"attribute in single quotes", "<a v='1'/>", "", "f.xml(1) Attribute without value\n", 0},
        ReadCase{"attribute without value", "<a v/>", "", "f.xml(1) Attribute without value\n", 0},
        ReadCase{"comment holding '>'", "<a><!-- x > y --></a>", "a@1{#<!-- x > y -->}", "", 0},
        ReadCase{"CDATA is text as it stands", "<a><![CDATA[x > &lt;]]></a>", "a@1'x > &lt;'", "", 0},
        ReadCase{"text around CDATA sections", "<a>1<![CDATA[<2>]]>3&amp;<![CDATA[]]]]>\n</a>", "a@1'1<2>3&]]\n'", "",
                 0},
        ReadCase{"CDATA left open", "<a><![CDATA[x</a>", "", "f.xml(1) No end tag for a\n", 0},
        ReadCase{"CDATA at top level stays a construct", "<![CDATA[x]]><a/>", "a@1", "", 0},
        ReadCase{"character references", "<a v=\"&#60;&#x3c;&#X3C;\">&#233;&#x20AC;&#128512;&#10;</a>",
                 "a@1[v=<<&#X3C;]'é€😀\n'", "", 0},
        ReadCase{"references XML cannot hold stay as written", "<a>&#0;&#1;&#xD800;&#x110000;&#;&#x;&#12 &#-1;</a>",
                 "a@1'&#0;&#1;&#xD800;&#x110000;&#;&#x;&#12 &#-1;'", "", 0},
        ReadCase{"hyphen in a name", "<a-b/>", "", "f.xml(1) Attribute without value\n", 0},
        ReadCase{"blanks before the first tag", " \t\r\n<a/>", "a@2", "", 0},
        ReadCase{"a letter before the first tag", "x<a/>", "", "f.xml(1) Unknown character\n", 0},
        ReadCase{"byte-order mark", "\xEF\xBB\xBF<a/>", "a@1", "", 3},
        ReadCase{"byte-order mark and a blank", "\xEF\xBB\xBF <a/>", "", "f.xml(1) Unknown character\n", 0},
        ReadCase{"wrong end tag", "<a>\n</b>", "", "f.xml(2) Wrong end tag : b, expected a\n", 0},
        ReadCase{"no element", " <!-- c --> ", "", "f.xml(1) No end tag\n", 0},
        ReadCase{"missing end tag", "<a><b>x</b>", "", "f.xml(1) No end tag for a\n", 0},
        ReadCase{"text after a child", "<a><b/>x</a>", "", "f.xml(1) No end tag\n", 0},
        ReadCase{"lines of elements", "<a>\n<b\n/>\n<c v=\"1\">t</c>\n</a>", "a@1'\n'{b@3,c@4[v=1]'t'}", "", 0},
        ReadCase{"declaration and comment at top level", "<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>", "a@3", "", 0},
        ReadCase{"UTF-8 two bytes", "<a>\xC3\xA9</a>", "a@1'é'", "", 2},
        ReadCase{"UTF-8 above Latin-1 stays whole", "<a v=\"\xE2\x82\xAC\">\xF0\x9F\x98\x80</a>", "a@1[v=€]'😀'", "", 2},
        ReadCase{"8-bit byte", "<a>\xE9t\xE9</a>", "a@1'été'", "", 1},
        ReadCase{"overlong form is two Latin-1 bytes", "<a>\xC0\xA9</a>", "a@1'À©'", "", 1},
        ReadCase{"UTF-8 and Latin-1 names", "<\xC3\x89l\xE9ment/>", "Élément@1", "", 2},
        ReadCase{"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "a@1", "", 1},
        ReadCase{"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "a@1", "", 2},
        // Texts end at a NUL byte, which XML cannot hold.
        ReadCase{"a NUL byte ends a text", std::string("<a v=\"x\0y\">t\0u<b>\0v</b></a>", 27), "a@1[v=x]'t'{b@1}", "",
                 0},
        // A construct is read without its NUL bytes: cut at one, it would lose its closing delimiter.
        ReadCase{"a NUL byte in a comment is left out", std::string("<a><!-- x\0y --></a>", 19), "a@1{#<!-- xy -->}",
                 "", 0},
        ReadCase{"a NUL byte in a comment's opening is left out", std::string("<a><!-\0- x > y --></a>", 22),
                 "a@1{#<!-- x > y -->}", "", 0},
        ReadCase{"CR LF kept by a stream", "<a v=\"1\r\n2\">x\r\ny</a>", "a@1[v=1\r\n2]'x\r\ny'", "", 0},
        ReadCase{"nesting past the limit", nested(CXMLParser::kMaxDepth + 1), "",
                 "f.xml(1) Elements nested too deeply\n", 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return readable_test_name(info.param.what); });

// Together with the row for kMaxDepth + 1, which must fail, this fixes the limit exactly.
TEST_F(XmlTest, NestingAtTheLimitIsRead) {
  CXMLParser parser;
  std::istringstream in(nested(CXMLParser::kMaxDepth));
  ASSERT_TRUE(parser.parse(in, "f.xml"));
  int depth = 0;
  // Each level holds a single child, so following the first child down to the leaf counts the
  // levels.
  for (const CXMLNode* n = parser.root(); n; n = n->count() ? n->at(0) : nullptr) ++depth;
  EXPECT_EQ(depth, CXMLParser::kMaxDepth);
}

TEST_F(XmlTest, ParserHoldsOneDocumentUntilReset) {
  CXMLParser parser;
  std::istringstream first("<a/>"), second("<b/>");
  ASSERT_TRUE(parser.parse(first, "f.xml"));
  // A parser that already holds a document refuses another one, and the refusal leaves the first
  // tree intact.
  EXPECT_FALSE(parser.parse(second, "g.xml"));
  EXPECT_EQ(str(parser.root()->name()), "a");
  parser.reset();
  // The parser has no separate tree of its own: resetting it empties the global document.
  EXPECT_EQ(CXMLDocument::global()->root(), nullptr);
  std::istringstream third("<b/>");
  ASSERT_TRUE(parser.parse(third, "g.xml"));
  EXPECT_EQ(str(parser.root()->name()), "b");
  EXPECT_EQ(parser.root()->document()->names().find("a"), nullptr);  // pools were emptied
}

TEST_F(XmlTest, ParseFileDropsTheCrOfCrLfAndReportsMissingFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crlf.xml");
  {
    // The inner block destroys the QFile, which flushes and closes it before the parser opens the
    // same path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opened without the Text flag, so these exact bytes reach the disk: CR LF pairs, one of them
    // inside an attribute, and a lone CR between y and z.
    f.write("<?xml version=\"1.0\"?>\r\n<a v=\"1\r\n2\">\r\n\t<b>x\r\ny\rz</b>\r\n</a>\r\n");
  }
  CXMLParser parser;
  ASSERT_TRUE(parser.parseFile(path));
  EXPECT_EQ(dump(parser.root()), "a@2[v=1\n2]'\n\t'{b@4'x\ny\rz'}");
  // Frees the parser first, so that the next failure comes from the missing file and not from a
  // document still held.
  parser.reset();
  EXPECT_FALSE(parser.parseFile(dir.filePath("missing.xml")));
  EXPECT_EQ(logText(), "Error while opening " + str(dir.filePath("missing.xml")) + "\n");
}

TEST_F(XmlTest, LookupsAndDefaults) {
  CXMLDocument doc;
  CXMLNode* root = doc.createRoot("R");
  root->addElement("A", "text");
  root->addElement("E");
  root->setAttribute("v", "1");
  root->setAttribute("n", "");
  EXPECT_EQ(str(root->childValue("A", "d")), "text");
  // E exists without text and gives an empty string. The default is only for a child that is not
  // there, like Z in the next line; attributes follow the same rule below.
  EXPECT_EQ(str(root->childValue("E", "d")), "");
  EXPECT_EQ(str(root->childValue("Z", "d")), "d");
  EXPECT_EQ(str(root->attribute("v")), "1");
  EXPECT_EQ(str(root->attribute("n", "d")), "");
  EXPECT_EQ(str(root->attribute("missing", "d")), "d");
  EXPECT_EQ(root->child("never-pooled"), nullptr);
  EXPECT_EQ(doc.names().find("A"), &root->child("A")->name());  // names compare by pointer
  // Falling back to a default is not an error. This check has to come before the two calls below,
  // which do write to the log.
  EXPECT_EQ(CLogManager::instance()->errorCount(), 0);

  // With the last argument true, a missing value is no longer replaced by the default: the call
  // logs a message and throws.
  EXPECT_THROW(root->child("E")->value(QString(), true), CLogManager::CLMException);
  EXPECT_THROW(root->attribute("w", QString(), true), CLogManager::CLMException);
  EXPECT_EQ(logText(), "La valeur du noeud n'est pas définie\nL'attribut w n'existe pas dans le noeud R\n");

  // The iterator starts before the first child, so next() must be called before current node data
  // is used. Once next() has returned false, current() is null.
  CXMLChildIterator it(root);
  std::string names;
  while (it.next()) names += str(it->name());
  EXPECT_EQ(names, "AE");
  EXPECT_EQ(it.current(), nullptr);
}

TEST_F(XmlTest, BuildingAndMovingNodes) {
  CXMLDocument doc;
  CXMLNode* root = doc.createRoot("R");
  CXMLNode* leaf = root->addElement("leaf");
  // Position 0 is valid even in an element that has no children yet.
  EXPECT_NE(leaf->insertElement("first", 0), nullptr);
  EXPECT_EQ(leaf->count(), 1);
  root->insertElement("zero", 0);
  root->addIntElement("n", -12);
  // The result tells whether the attribute was new, not whether the call succeeded: the second
  // call returns false and still replaces 7. Its value is beyond 2147483647, so a passage through
  // a 32-bit integer would show.
  EXPECT_TRUE(root->setIntAttribute("i", 7));
  EXPECT_FALSE(root->setInt64Attribute("i", 123456789012LL));
  EXPECT_EQ(dump(root).substr(0, 3), "R@0");
  EXPECT_EQ(str(root->attribute("i")), "123456789012");
  EXPECT_EQ(str(root->childValue("n")), "-12");
  EXPECT_EQ(str(root->at(0)->name()), "zero");

  // A subtree taken from another document brings its texts along.
  CXMLDocument other;
  // The subtree is built with names and texts that belong to the other document, so that the move
  // below has something to carry over.
  CXMLNode* moved = other.createRoot("M");
  moved->setAttribute("v", "x");
  moved->addElement("C", "deep");
  EXPECT_EQ(root->appendChild(moved), moved);
  EXPECT_EQ(other.root(), nullptr);
  // Emptying the source after the move shows that the moved nodes no longer depend on it: their
  // attribute and text are read afterwards.
  other.clear();
  EXPECT_EQ(moved->document(), &doc);
  EXPECT_EQ(str(root->child("M")->attribute("v")), "x");
  EXPECT_EQ(str(root->child("M")->childValue("C")), "deep");
  // A node cannot become its own child; the call returns null and changes nothing that the later
  // checks rely on.
  EXPECT_EQ(root->appendChild(root), nullptr);

  // Deleting a node takes it out of its parent; takeAt detaches.
  delete root->child("leaf");
  EXPECT_EQ(root->child("leaf"), nullptr);
  // This is "zero", inserted at the front. Once taken it belongs to the caller: remove() no longer
  // finds it among the children, and the test has to delete it.
  CXMLNode* taken = root->takeAt(0);
  EXPECT_EQ(taken->parent(), nullptr);
  EXPECT_FALSE(root->remove(taken));
  delete taken;
  // Deleting the root also clears the document's pointer to it, so the document does not keep a
  // dangling root.
  delete doc.root();
  EXPECT_EQ(doc.root(), nullptr);
}

/// The document the golden files hold, written in each encoding.
void buildSample(CXMLDocument& doc) {
  CXMLNode* root = doc.createRoot("BDC");
  // Holds the characters that need care in an attribute: both quotes, &, < and >, a line feed and
  // a carriage return.
  root->setAttribute("NOM", "a \"q\" & 'b' <c>\nd\re");
  root->setAttribute("VIDE", "");
  // An empty name makes the node a construct, whose value is the complete markup with its
  // delimiters. The tree takes over the node.
  root->appendChild(new CXMLNode(&doc, QString(), "<!-- été -->"));
  root->addElement("TEXTE", "é € ü\n<&>\"'");
  // The text is the five characters &amp; themselves, not an ampersand. The writer must escape its
  // & again, or reading back would give a single &.
  root->addElement("LITTERAL", "&amp;");
  CXMLNode* type = root->addElement("TYPE");
  type->addElement("VIDE");
  type->addIntElement("NOMBRE", 42);
  CXMLNode* both = root->addElement("MIXTE", "texte");
  both->addElement("CACHE", "jamais écrit");
}

// A file that cannot be opened gives a text with its path, so the comparison fails and names the
// file instead of showing an empty string.
std::string readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing " + str(path) + ">");
}

// Golden files: tests/data/workbench/xml_write_encN.xml. To regenerate them after a deliberate
// change, run this test with VRL_REGENERATE=1 and review the diff.
TEST_F(XmlTest, WritesEachEncodingByteForByte) {
  for (int encoding = 0; encoding <= 3; ++encoding) {
    CXMLDocument doc;
    doc.setWriteEncoding(encoding);
    buildSample(doc);
    std::ostringstream out;
    doc.write(out);
    const QString golden = QString(VRL_TEST_DATA "/workbench/xml_write_enc%1.xml").arg(encoding);
    // The golden file is rewritten before it is compared, so a regenerating run passes whatever
    // was written. Only the diff then shows a wrong result.
    if (qEnvironmentVariableIsSet("VRL_REGENERATE")) {
      QFile f(golden);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(out.str().data(), qint64(out.str().size()));
    }
    EXPECT_EQ(out.str(), readBytes(golden)) << "encoding " << encoding;
  }
}

TEST_F(XmlTest, WrittenFilesReadBack) {
  // The euro sign is U+20AC, 8364 in decimal. ISO-8859-1 lacks it and it goes out as &#8364;,
  // which the parser turns back into the character; so the same text is expected after reading for
  // all three encodings.
  struct {
    int encoding;
    const char* text;
    int readEncoding;
    const char* warning;  ///< The log after the write.
  } cases[] = {{1, "é € ü\n<&>\"'", 1,
                "the character '€' of the element TEXTE does not exist in ISO-8859-1, it is written &#8364;\n"},
               {2, "é € ü\n<&>\"'", 2, ""},
               {3, "é € ü\n<&>\"'", 3, ""}};
  for (const auto& c : cases) {
    std::ostringstream out;
    {
      CXMLDocument doc;
      doc.setWriteEncoding(c.encoding);
      buildSample(doc);
      ASSERT_TRUE(doc.write(out));
      EXPECT_EQ(logText(), c.warning);
      // The warning has been checked; emptying the log leaves only messages of the parse for the
      // output of the assertion below.
      CLogManager::instance()->clear();
    }
    CXMLParser parser;
    std::istringstream in(out.str());
    ASSERT_TRUE(parser.parse(in, "w.xml")) << logText();
    EXPECT_EQ(str(parser.root()->childValue("TEXTE")), c.text);
    EXPECT_EQ(str(parser.root()->childValue("LITTERAL")), "&amp;");
    // Line feed and carriage return do not survive in an attribute: "<c>\nd\re" comes back as "<c>
    // d e". The quotes and the other markup characters do.
    EXPECT_EQ(str(parser.root()->attribute("NOM")), "a \"q\" & 'b' <c> d e");
    EXPECT_EQ(CXMLDocument::global()->readEncoding(), c.readEncoding);
  }
}

// In ISO-8859-1 a character beyond it is written as a reference where XML allows one, as '?'
// in a comment or name; each is reported naming the element and its line.
TEST_F(XmlTest, CharactersBeyondLatin1InLatin1AreReportedByElement) {
  CXMLDocument doc;
  doc.setWriteEncoding(1);
  CXMLNode* root = doc.createRoot("BDC");
  CXMLNode* type = root->addElement("TYPE");
  // U+2014 is 8212 in decimal and U+1D70B is 120587. The second takes two QChar units, yet must
  // become one reference and not one for each half.
  type->addElement("DESCRIPTION", "a \u2014 b \U0001D70B");
  type->setAttribute("NOM", "\u03a4");
  root->appendChild(new CXMLNode(&doc, QString(), "<!-- \u2264 -->"));
  std::ostringstream out;
  int line = 1;
  ASSERT_TRUE(doc.write(out, &line));
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<BDC>\n\t<TYPE NOM=\"&#932;\">\n"
            "\t\t<DESCRIPTION>a &#8212; b &#120587;</DESCRIPTION>\n\t</TYPE>\n\t<!-- ? -->\n</BDC>\n");
  // Messages come in the order of the output, not in the order the nodes were built. The path of
  // an element leaves out the root: TYPE/DESCRIPTION, without BDC.
  EXPECT_EQ(logText(),
            "Line 3: the character 'Τ' of the element TYPE does not exist in ISO-8859-1, it is written &#932;\n"
            "Line 4: the character '—' of the element TYPE/DESCRIPTION does not exist in ISO-8859-1, it is "
            "written &#8212;\n"
            "Line 6: the character '≤' of a comment does not exist in ISO-8859-1, it becomes '?'\n");
  // Read back, the references are the characters again.
  CXMLParser parser;
  std::istringstream in(out.str());
  ASSERT_TRUE(parser.parse(in, "w.xml"));
  EXPECT_EQ(str(parser.root()->child("TYPE")->childValue("DESCRIPTION")), "a \u2014 b \U0001D70B");
  EXPECT_EQ(str(parser.root()->child("TYPE")->attribute("NOM")), "\u03a4");
}

// A character XML cannot hold is never written: the write is refused, the stream and the line
// counter stay as they were, and the log names the element.
TEST_F(XmlTest, CharactersXmlCannotHoldAreRefused) {
  // The literal "a\x01" "b" is split on purpose: written in one piece, \x01b would be read as the
  // single character 0x1B. The lone surrogate and U+FFFF are built from QChar units, as they are
  // not characters a text can normally hold.
  const struct {
    const char* what;
    QString text;        ///< Put in a DESCRIPTION element, an attribute or a comment.
    const char* where;   ///< "text", "attribute" or "comment".
    const char* log;
  } cases[] = {
      {"control character in a text", QString("a\x01" "b"), "text",
       "Line 4: the element TYPE/DESCRIPTION holds the character U+0001, which an XML file cannot hold: nothing is "
       "written\n"},
      {"form feed in an attribute", QString("a\fb"), "attribute",
       "Line 3: the element TYPE holds the character U+000C, which an XML file cannot hold: nothing is written\n"},
      {"lone surrogate", QString(QChar(0xD800)), "text",
       "Line 4: the element TYPE/DESCRIPTION holds the character U+D800, which an XML file cannot hold: nothing is "
       "written\n"},
      {"U+FFFF in a comment", QString("<!-- ") + QChar(0xFFFF) + " -->", "comment",
       "Line 4: a comment holds the character U+FFFF, which an XML file cannot hold: nothing is written\n"},
  };
  for (const auto& c : cases) {
    // The refusal does not depend on the encoding: UTF-8 could encode U+0001, but XML does not
    // allow it, not even as a reference.
    for (int encoding : {1, 2}) {
      CLogManager::instance()->clear();
      CXMLDocument doc;
      doc.setWriteEncoding(encoding);
      CXMLNode* type = doc.createRoot("BDC")->addElement("TYPE");
      if (std::string(c.where) == "text") type->addElement("DESCRIPTION", c.text);
      if (std::string(c.where) == "attribute") type->setAttribute("NOM", c.text);
      if (std::string(c.where) == "comment") type->appendChild(new CXMLNode(&doc, QString(), c.text));
      // The stream starts at position 0 with this text in it, so even one written byte would
      // overwrite the "u" and be noticed.
      std::ostringstream out("untouched");
      int line = 1;
      EXPECT_FALSE(doc.write(out, &line)) << c.what;
      EXPECT_EQ(out.str(), "untouched") << c.what;
      EXPECT_EQ(line, 1) << c.what;
      EXPECT_EQ(logText(), c.log) << c.what << " " << encoding;
    }
  }
}

TEST_F(XmlTest, ParsedDocumentWrittenAsRead) {
  struct {
    std::string input;
    std::string output;
    // With 0 the output follows the document that was read: its declared encoding is kept, and a
    // document without a declaration is written without one. The first two rows ask for 1 and 2
    // and get a declaration that the input lacked.
    int writeEncoding = 0;
  } cases[] = {
      // é read from UTF-8 is one character, written back in the encoding asked for.
      {"<a>\xC3\xA9</a>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>\n", 1},
      {"<a>\xC3\xA9</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9</a>\n", 2},
      // The declaration is rewritten; UTF-8 text stays UTF-8 whole.
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>\xC3\xA9\xE2\x82\xAC</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9\xE2\x82\xAC</a>\n"},
      // 8-bit text stays 8-bit, under the Latin-1 declaration.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>\n"},
      // A declaration without encoding is written unchanged, comments too.
      {"<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>", "<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>\n"},
      // A comment holding a NUL byte is written back closed, without it.
      {std::string("<a><!-- c\0d --><b/></a>", 23), "<a>\n\t<!-- cd -->\n\t<b/>\n</a>\n"},
  };
  for (const auto& c : cases) {
    CXMLParser parser;
    std::istringstream in(c.input);
    ASSERT_TRUE(parser.parse(in, "f.xml"));
    std::ostringstream out;
    // Set after the parse, on the global document that the parser has just filled.
    CXMLDocument::global()->setWriteEncoding(c.writeEncoding);
    CXMLDocument::global()->write(out);
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(XmlTest, LineCounterNumbersWrittenNodes) {
  CXMLDocument doc;
  doc.setWriteEncoding(1);
  CXMLNode* root = doc.createRoot("R");
  CXMLNode* first = root->addElement("A", "x\ny");
  root->appendChild(new CXMLNode(&doc, QString(), "<!-- two\nlines -->"));
  CXMLNode* after = root->addElement("B");
  int line = 1;
  std::ostringstream out;
  doc.write(out, &line);
  // Writing with a counter stores in each node the line where it starts, constructs included.
  EXPECT_EQ(root->line(), 2);
  EXPECT_EQ(first->line(), 3);
  EXPECT_EQ(root->at(1)->line(), 5);
  EXPECT_EQ(after->line(), 7);
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R>\n\t<A>x\ny</A>\n\t<!-- two\nlines -->\n\t<B/>\n</R>\n");
  EXPECT_EQ(line, 9);
}

// Tabs and line ends count as plain text, but another control character or 0x7F gives 1, just like
// a byte that starts no valid UTF-8 sequence. Unlike textEncodingOf, which wants the whole file to
// be valid UTF-8, the search stops at the first such place: é in UTF-8 followed by a lone E9 gives
// 2 here.
TEST(DetectEncoding, FirstNonAsciiByteDecides) {
  struct {
    QByteArray text;
    int encoding;
  } cases[] = {
      {QByteArray(), 0},
      {"plain\ttext\r\n ~", 0},
      {"caf\xC3\xA9", 2},
      {"\xE2\x82\xAC", 2},
      {"\xF0\x9F\x98\x80", 2},
      {"caf\xE9", 1},
      {"\xC3\xA9 then \xE9", 2},  // the first such byte decides
      {"\xE9 then \xC3\xA9", 1},
      {"\xC0\xAF", 1},            // overlong
      {"\xED\xA0\x80", 1},        // surrogate
      {"\xF4\x90\x80\x80", 1},    // above U+10FFFF
      {"\xE2\x82", 1},            // cut short
      {"a\x01", 1},
      {"a\x7F", 1},
      {QByteArray("a\0b", 3), 1},
  };
  // A failure prints the input in hexadecimal, since several cases are not valid text.
  for (const auto& c : cases) EXPECT_EQ(detectEncoding(c.text), c.encoding) << c.text.toHex().toStdString();
}

}  // namespace
