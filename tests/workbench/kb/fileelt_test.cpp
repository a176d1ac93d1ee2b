// Tests of the element base classes: the three name forms, kept comments, lines, colours.
#include "kb/colorhex.h"
#include "kb/fileelt.h"
#include "kb/savetranslation.h"
#include "kb/wordparser.h"

#include "kbtest.h"

#include <QXmlStreamReader>

namespace {

// These tests drive the base class directly, without a concrete element, so what they fix holds
// for the name, description, comments and line that derived elements share.
class FileEltTest : public ::testing::Test {
 protected:
  void SetUp() override { kbtest::init(); }
  void TearDown() override { kbtest::setXmlEnglish(false); }

  /// Parses `xml` and answers its root (valid until the parser is reset).
  CXMLNode* parse(const std::string& xml) {
    // The parser is reused within a test, and the reset invalidates the nodes of the previous
    // call. Finish with one root before parsing the next text.
    parser.reset();
    std::istringstream in(xml);
    // The check is not fatal, so after a failed parse the function still goes on to return root().
    EXPECT_TRUE(parser.parse(in)) << kbtest::logText();
    return parser.root();
  }

  // It is a member so that the returned nodes outlive parse() and last until the end of the test.
  CXMLParser parser;
};

enum class Form { Elements, Attributes, Comment };

/// Reads the root of `xml` in one form, writes it back into a fresh element of the
/// same name and answers the written document.
std::string roundTrip(CFileEltXML& elt, CXMLNode* root, Form form, const char* nameTag) {
  // The nameTag is given in French or is null, and null stands for the usual NOM. The output of
  // the cases shows it translated, with NOM_ALGO giving ALGO_NAME in English.
  switch (form) {
    case Form::Elements: elt.readNameElements(root, nameTag); break;
    case Form::Attributes: elt.readNameAttributes(root, nameTag); break;
    case Form::Comment: elt.readNameAndCommentDescription(root, nameTag); break;
  }
  CXMLDocument doc;
  // The new root takes the tag that was read, so input and output can be compared as whole
  // documents.
  CXMLNode* out = doc.createRoot(root->name());
  switch (form) {
    case Form::Elements: elt.writeNameElements(out, nameTag, false); break;
    case Form::Attributes: elt.writeNameAttributes(out, nameTag, false); break;
    case Form::Comment: elt.writeNameAndCommentDescription(out, nameTag, false); break;
  }
  // The order matters: the text is written first, then the element takes its line from its node,
  // and both happen while `doc` is alive. The document dies on return, and an element still
  // pointing into it would dangle.
  std::string text = kbtest::write(doc);
  elt.takeLineFromNode();
  return text;
}

struct FormCase {
  // This is also the gtest name of the case, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* what;
  bool english;
  Form form;
  const char* nameTag;
  std::string input;
  std::string name;         ///< Name read.
  std::string description;  ///< Description read.
  // It differs from the input where reading drops something or fills in a name.
  std::string output;       ///< Written back.
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.what; }

class FormTest : public FileEltTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormTest, ReadsAndWritesBack) {
  const FormCase& c = GetParam();
  // The language must be set before the input is read, because the name child is looked up by its
  // translated tag.
  kbtest::setXmlEnglish(c.english);
  CFileEltXML elt;
  const std::string out = roundTrip(elt, parse(c.input), c.form, c.nameTag);
  EXPECT_EQ(elt.name, c.name);
  EXPECT_EQ(elt.description, c.description);
  EXPECT_EQ(out, c.output);
  // The root opens on the first line of the written text.
  EXPECT_EQ(elt.line, 1);
  // A null pointer shows that the element let go of its node once it had taken the line.
  EXPECT_EQ(elt.xmlNode, nullptr);
}

// A comment is kept when it stands before a child that the base class reads, so those before
// FICHIER and at the end vanish. An absent name becomes the tag and is then written out
// explicitly, whereas an empty one stays empty. In comment form the first comment is the
// description and later ones are kept as comments. An empty comment gives no description and is
// not written back, while a processing instruction is kept but never taken as the description.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormTest,
    ::testing::Values(
        FormCase{"two_comments_before_name_kept_others_dropped", false, Form::Elements, nullptr,
                 "<CALQUE>\n\t<!--a-->\n\t<!--b-->\n\t<NOM>C1</NOM>\n\t<!--c-->\n"
                 "\t<DESCRIPTION>d</DESCRIPTION>\n\t<!--e-->\n\t<FICHIER>f</FICHIER>\n\t<!--g-->\n</CALQUE>\n",
                 "C1", "d",
                 "<CALQUE>\n\t<!--a-->\n\t<!--b-->\n\t<NOM>C1</NOM>\n\t<!--c-->\n"
                 "\t<DESCRIPTION>d</DESCRIPTION>\n</CALQUE>\n"},
        FormCase{"english_comments_kept_under_english_tag", true, Form::Elements, nullptr,
                 "<LAYER>\n\t<!--a-->\n\t<!--b-->\n\t<NAME>C1</NAME>\n</LAYER>\n", "C1", "",
                 "<LAYER>\n\t<!--a-->\n\t<!--b-->\n\t<NAME>C1</NAME>\n</LAYER>\n"},
        FormCase{"element_without_name_child_takes_its_tag", false, Form::Elements, "NOM_FILTRE",
                 "<FILTRE>\n\t<DESCRIPTION>d</DESCRIPTION>\n</FILTRE>\n", "FILTRE", "d",
                 "<FILTRE>\n\t<NOM_FILTRE>FILTRE</NOM_FILTRE>\n\t<DESCRIPTION>d</DESCRIPTION>\n</FILTRE>\n"},
        FormCase{"empty_name_child_stays_empty", false, Form::Elements, "NOM_FILTRE",
                 "<FILTRE>\n\t<NOM_FILTRE></NOM_FILTRE>\n\t<DESCRIPTION>d</DESCRIPTION>\n</FILTRE>\n", "", "d",
                 "<FILTRE>\n\t<NOM_FILTRE/>\n\t<DESCRIPTION>d</DESCRIPTION>\n</FILTRE>\n"},
        FormCase{"attribute_form", false, Form::Attributes, nullptr,
                 "<GRN NOM=\"g1\" DESCRIPTION=\"a &amp; b\"/>\n", "g1", "a & b",
                 "<GRN NOM=\"g1\" DESCRIPTION=\"a &amp; b\"/>\n"},
        FormCase{"element_without_name_attribute_takes_its_tag", true, Form::Attributes, nullptr,
                 "<NRG/>\n", "NRG", "", "<NRG NAME=\"NRG\"/>\n"},
        FormCase{"comment_before_name_is_the_description", false, Form::Comment, "NOM_ALGO",
                 "<ALGORITHME_OD>\n\t<!--Construit les blocs-->\n\t<!--kept-->\n"
                 "\t<NOM_ALGO>A</NOM_ALGO>\n</ALGORITHME_OD>\n",
                 "A", "Construit les blocs",
                 "<ALGORITHME_OD>\n\t<!--Construit les blocs-->\n\t<!--kept-->\n"
                 "\t<NOM_ALGO>A</NOM_ALGO>\n</ALGORITHME_OD>\n"},
        FormCase{"english_comment_form", true, Form::Comment, "NOM_ALGO",
                 "<OD_ALGORITHM>\n\t<!--Builds-->\n\t<ALGO_NAME>A</ALGO_NAME>\n</OD_ALGORITHM>\n",
                 "A", "Builds",
                 "<OD_ALGORITHM>\n\t<!--Builds-->\n\t<ALGO_NAME>A</ALGO_NAME>\n</OD_ALGORITHM>\n"},
        FormCase{"comment_form_without_name_takes_its_tag", false, Form::Comment, "NOM_ALGO",
                 "<ALGORITHME_OD/>\n", "ALGORITHME_OD", "",
                 "<ALGORITHME_OD>\n\t<NOM_ALGO>ALGORITHME_OD</NOM_ALGO>\n</ALGORITHME_OD>\n"},
        FormCase{"comment_form_with_empty_name_stays_empty", true, Form::Comment, "NOM_REGLE",
                 "<RULE>\n\t<!--d-->\n\t<RULE_NAME></RULE_NAME>\n</RULE>\n", "", "d",
                 "<RULE>\n\t<!--d-->\n\t<RULE_NAME/>\n</RULE>\n"},
        FormCase{"short_comment_gives_empty_description", false, Form::Comment, "NOM_REGLE",
                 "<REGLE>\n\t<!---->\n\t<NOM_REGLE>r</NOM_REGLE>\n</REGLE>\n", "r", "",
                 "<REGLE>\n\t<NOM_REGLE>r</NOM_REGLE>\n</REGLE>\n"},
        FormCase{"other_construct_is_not_a_description", false, Form::Comment, "NOM_REGLE",
                 "<REGLE>\n\t<?pi x?>\n\t<NOM_REGLE>r</NOM_REGLE>\n</REGLE>\n", "r", "",
                 "<REGLE>\n\t<?pi x?>\n\t<NOM_REGLE>r</NOM_REGLE>\n</REGLE>\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// A translated save writes the kept comments in front of the same children, now
// spelled in the other language.
TEST_F(FileEltTest, CommentsFollowTheirChildIntoTheOtherLanguage) {
  CFileEltXML elt;
  elt.readNameElements(parse("<CALQUE>\n\t<!--a-->\n\t<NOM>C1</NOM>\n\t<!--b-->\n"
                             "\t<DESCRIPTION>d</DESCRIPTION>\n</CALQUE>\n"),
                       nullptr);
  // The switch comes after reading, so the comments were stored while the tags were French and
  // have to be found again for the English ones.
  kbtest::setXmlEnglish(true);
  CXMLDocument doc;
  elt.writeNameElements(doc.createRoot(xmlTag("CALQUE")), nullptr, false);
  EXPECT_EQ(kbtest::write(doc),
            "<LAYER>\n\t<!--a-->\n\t<NAME>C1</NAME>\n\t<!--b-->\n"
            "\t<DESCRIPTION>d</DESCRIPTION>\n</LAYER>\n");
}

// An empty name is written as an empty child (or attribute): without it the element would
// read back named after its tag.
TEST_F(FileEltTest, EmptyNameWritesAnEmptyChildOrAttribute) {
  // The element has neither name nor description. The empty description leaves nothing behind in
  // any of the three forms.
  CFileEltXML elt;
  CXMLDocument doc;
  elt.writeNameElements(doc.createRoot("CALQUE"), nullptr, false);
  EXPECT_EQ(kbtest::write(doc), "<CALQUE>\n\t<NOM/>\n</CALQUE>\n");
  // Calling createRoot again replaces the former root, so one document serves all three checks.
  elt.writeNameAttributes(doc.createRoot("GRN"), nullptr, false);
  EXPECT_EQ(kbtest::write(doc), "<GRN NOM=\"\"/>\n");
  elt.writeNameAndCommentDescription(doc.createRoot("REGLE"), "NOM_REGLE", false);
  EXPECT_EQ(kbtest::write(doc), "<REGLE>\n\t<NOM_REGLE/>\n</REGLE>\n");
}

// A description holding "--" or ending with '-' would end or break the comment that
// carries it: it is written neutralised and read back as it was.
TEST_F(FileEltTest, DescriptionInCommentFormSurvivesDashes) {
  // The values put dashes at the start, in the middle and at the end, in even and odd runs, and
  // include the comment delimiters themselves.
  for (const std::string description : {"a--b", "a-", "--> x <!--", "-~ - -- ~-~", "-", "x---y"}) {
    CFileEltXML elt("A");
    elt.description = description;
    CXMLDocument doc;
    elt.writeNameAndCommentDescription(doc.createRoot("ALGORITHME_OD"), "NOM_ALGO", false);
    const std::string xml = kbtest::write(doc);

    // A second, independent parser checks that the text is well formed, since XML forbids two
    // dashes inside a comment. Errors surface while reading, so the loop has to reach the end
    // before hasError() means anything.
    QXmlStreamReader check(QByteArray::fromStdString(xml));
    while (!check.atEnd()) check.readNext();
    EXPECT_FALSE(check.hasError()) << xml << check.errorString().toStdString();

    CFileEltXML back;
    back.readNameAndCommentDescription(parse(xml), "NOM_ALGO");
    EXPECT_EQ(back.description, description) << xml;
    EXPECT_EQ(back.name, "A");
    // The comment was used up as the description. Were it also kept here, the next save would
    // write it twice.
    EXPECT_TRUE(back.xmlComments.empty());
  }
}

TEST_F(FileEltTest, DescriptionIsAValueOfTheTranslatedSave) {
  CFileEltXML elt("A");
  elt.description = "Construit";
  CWordParser words;
  // The translation is shared state that refers to `words` by pointer, so `words` must live until
  // the clear below. Values are replaced while the tags stay French: the two mechanisms are
  // independent.
  setSaveTranslation(&words, {{"Construit", "Builds"}, {"A", "B"}});
  CXMLDocument doc;
  elt.writeNameAndCommentDescription(doc.createRoot("ALGORITHME_OD"), "NOM_ALGO", false);
  // Clearing before the check keeps the translation out of later tests. The text is already
  // translated, because the replacement happened when the nodes were built.
  clearSaveTranslation();
  EXPECT_EQ(kbtest::write(doc),
            "<ALGORITHME_OD>\n\t<!--Builds-->\n\t<NOM_ALGO>B</NOM_ALGO>\n</ALGORITHME_OD>\n");
}

TEST_F(FileEltTest, ClearKeepsCommentsAndLine) {
  CFileEltXML elt;
  elt.readNameElements(parse("<FILTRE>\n\t<!--a-->\n\t<NOM>f</NOM>\n</FILTRE>\n"), nullptr);
  // The name goes, but the comments and the line stay. Derived classes differ: CProcModel and
  // CGraphVariant keep their name when cleared.
  elt.clear();
  EXPECT_EQ(elt.name, "");
  EXPECT_EQ(elt.line, 1);
  EXPECT_EQ(elt.xmlComments.at("NOM"), std::vector<std::string>{"<!--a-->"});
}

TEST_F(FileEltTest, ColorToHex) {
  // The result has six upper-case digits padded with zeros, so 0x10 gives 000010 and not 10.
  const std::pair<int, const char*> cases[] = {
      {255, "0000FF"}, {0, "000000"}, {0xABCDEF, "ABCDEF"}, {0x10, "000010"}, {0xFFFFFF, "FFFFFF"}};
  for (const auto& [colour, hex] : cases) EXPECT_EQ(colorToHex(colour), hex) << colour;
}

}  // namespace

// Texts go to the processor's Latin-1 copy and back: characters beyond Latin-1, and the
// character that opens their escape, come back as they were.
TEST(Latin1Copy, EveryCharacterComesBack) {
  // The emoji lies beyond 16 bits and takes two QChar, so an escape has to survive a pair. The
  // long runs place an escaped character far from both ends. Question marks are there because
  // lossy conversions commonly put one in place of a character they cannot hold, and a real one
  // must not be mistaken for that.
  const QString cases[] = {
      QString(),
      QStringLiteral("TYPE Pompe ;\n"),
      QString::fromUtf8("Cœur 5 € et é"),
      QString::fromUtf8("a 😀 b") + QChar(0x9B) + QChar(0x9C) + u'z',
      QString(3000, u'x') + QString::fromUtf8("€") + QString(3000, u'y'),
      QStringLiteral("quoi ? oui ?"),
      QString::fromUtf8("? € ? 😀?"),
      QString(u'?') + QChar(0x9B),
  };
  for (const QString& text : cases) {
    const std::string copy = toLatin1(text);
    EXPECT_EQ(fromLatin1(copy), text) << text.toStdString();
  }
  // A letter that Latin-1 has stays one unescaped byte, so the text keeps its length for the
  // processor.
  EXPECT_EQ(toLatin1(QString::fromUtf8("é;x")), std::string("\xE9;x"));
  // A plain question mark passes through unchanged.
  EXPECT_EQ(toLatin1(QStringLiteral("a?b")), std::string("a?b"));
}
