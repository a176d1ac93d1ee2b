// xml_node_test.cpp: building, searching, copying and writing XML trees.
#include "utils/xml_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// A document with attributes, escapes, a value beside children, an unnamed
// container, a bare text node and a Latin-1 byte.
XML_NODE* sample_document() {
  // The caller owns the returned root and deletes it; the nodes added below belong to the tree.
  XML_NODE* root = new XML_NODE("ANSWERS");
  root->add_attribute("file", "a&b \"q\" 'x' <c>");
  XML_NODE* answer = root->add_child("ANSWER");
  answer->add_attribute("id", "1");
  answer->add_attribute("empty", nullptr);
  // The hex escape \xE9 ends at the "t", which is not a hex digit. A following letter from a to f
  // would be read as part of the escape.
  answer->add_child("TEXT", "x < y & \xE9t\xE9");
  answer->add_child_int("COUNT", -12);
  answer->add_child("EMPTY");
  XML_NODE* valued = answer->add_child("VALUED", "v");
  valued->add_child("HIDDEN", "never written");
  XML_NODE* group = root->add_child(nullptr);
  group->add_child("IN_GROUP")->add_real_attribute("p", 0.000123, 2);
  root->add_child(nullptr, "raw <text>");
  return root;
}

std::string document(const XML_NODE& root, bool indented, const char* dtd = nullptr,
                     const char* stylesheet = nullptr, const char* encoding = "ISO-8859-1") {
  // xml_indented is a global that the writer reads, so it is set before writing. It is put back to
  // true, not to its earlier value, so tests that need one-line output must ask for it themselves.
  xml_indented = indented;
  std::ostringstream out;
  // Latin-1 leaves the argument out, which tests the default of write_document itself. A null
  // encoding skips the comparison, which would be undefined for a null pointer, and is passed on
  // to mean no encoding in the declaration.
  if (encoding && std::string(encoding) == "ISO-8859-1")
    root.write_document(out, dtd, stylesheet);  // the default encoding
  else
    root.write_document(out, dtd, stylesheet, encoding);
  xml_indented = true;
  return out.str();
}

std::vector<std::string> child_names(const XML_NODE& node) {
  std::vector<std::string> names;
  // Child positions start at 1, which leaves 0 free to mean "not found" in the index lookups.
  for (std::uint32_t k = 1; k <= node.child_count(); ++k) names.push_back(node.child_at(k)->name());
  return names;
}

}  // namespace

TEST(XmlWriter, DocumentsAreByteExact) {
  XML_NODE* root = sample_document();
  // Both files come from the same tree, so they differ by layout alone and the first writing must
  // leave the tree unchanged.
  expect_golden(document(*root, true), "document_indented.xml");
  expect_golden(document(*root, false), "document_one_line.xml");
  delete root;
}

TEST(XmlWriter, DeclarationStylesheetAndDoctype) {
  XML_NODE root("ROOT");
  EXPECT_EQ(document(root, true), "<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n<ROOT/>\n");
  EXPECT_EQ(document(root, false, "kb.dtd", "/s/view.xsl"),
            "<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?><?xml-stylesheet type=\"text/xsl\" "
            "href=\"file:////s/view.xsl\"?><!DOCTYPE ROOT SYSTEM \"kb.dtd\">\n<ROOT/>");
  // An empty DTD name is treated like none: no DOCTYPE is written.
  EXPECT_EQ(document(root, true, ""), "<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n<ROOT/>\n");
  XML_NODE unnamed;
  // An unnamed root has no name to put in a DOCTYPE, so the DTD is dropped, and an empty container
  // writes nothing of its own.
  EXPECT_EQ(document(unnamed, true, "kb.dtd", nullptr, nullptr), "<?xml version= \"1.0\" ?>\n");
}

TEST(XmlWriter, Utf8EncodingConvertsLatin1Text) {
  // Each Latin-1 byte from 0x80 up becomes two bytes: 0xE9 turns into C3 A9 and 0xFF into C3 BF.
  // Tag names, attribute values and text are all converted, and "<" is still escaped.
  XML_NODE root("R\xC9");
  root.add_attribute("a", "\xE9");
  root.add_child("T", "\xFF<");
  EXPECT_EQ(document(root, false, nullptr, nullptr, "UTF-8"),
            "<?xml version= \"1.0\" encoding=\"UTF-8\" ?><R\xC3\x89 a=\"\xC3\xA9\"><T>\xC3\xBF&lt;</T></R\xC3\x89>");
}

TEST(XmlWriter, WriteIndentsByLevel) {
  XML_NODE node("P");
  node.add_child("A");
  node.add_child("B", "&");
  std::ostringstream indented, one_line;
  // The level is the number of tabs before the node's own tag, with children one deeper. A level
  // of -1 drops both tabs and line breaks.
  node.write(indented, 1);
  node.write(one_line, -1);
  EXPECT_EQ(indented.str(), "\t<P>\n\t\t<A/>\n\t\t<B>&amp;</B>\n\t</P>\n");
  EXPECT_EQ(one_line.str(), "<P><A/><B>&amp;</B></P>");
  std::ostringstream escaped;
  // Double quotes are escaped even outside attributes, while the apostrophe stays as it is.
  xml_escape(escaped, "<a href=\"x\">&'</a>");
  EXPECT_EQ(escaped.str(), "&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;");
}

TEST(XmlNode, RealText) {
  // The digits are significant digits, not decimals: 3.14159 with 3 gives 3.14 and 0.000123 with 2
  // gives 0.00012, without an exponent. Whole digits are not rounded away, as 1234 with 3 stays
  // 1234, and trailing zeros are dropped.
  struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {2.5, 3, "2.5"},          {1234.0, 3, "1234"},     {0.000123, 2, "0.00012"},
      {0.0, 3, "0"},            {-1.5, 4, "-1.5"},       {100.0, 2, "100"},
      {10.0, 3, "10"},          {3.14159, 3, "3.14"},    {std::numeric_limits<double>::infinity(), 3, "+INF"},
      {-std::numeric_limits<double>::infinity(), 3, "-INF"}, {std::nan(""), 3, "NaN"},
  };
  for (const auto& c : cases) EXPECT_STREQ(xml_symbol_text(real_text(c.value, c.digits)), c.text) << c.value;
  // With a printf format the trailing zeros stay, but infinity is still spelled -INF where printf
  // would give -inf.
  EXPECT_STREQ(xml_symbol_text(real_text(2.5, "%.3f")), "2.500");
  EXPECT_STREQ(xml_symbol_text(real_text(-std::numeric_limits<double>::infinity(), "%g")), "-INF");
}

TEST(XmlNode, ChildLookups) {
  XML_NODE node("N");
  node.add_child("P", "1");
  node.add_child("Q");
  node.add_child("P", "3");
  EXPECT_EQ(node.child_index("P"), 1u);
  // The search goes on after the given position, so from 1 it passes Q and finds the second P at
  // 3. From the last child, or from a position past the end such as 9, it gives 0.
  EXPECT_EQ(node.next_same_name_child(1), 3u);
  EXPECT_EQ(node.next_same_name_child(3), 0u);
  EXPECT_EQ(node.next_same_name_child(9), 0u);
  EXPECT_STREQ(node.child_text("P"), "1");
  // child_text gives an empty text both for a child without a value and for a missing child. Code
  // that must tell them apart needs child, which returns null for a missing one.
  EXPECT_STREQ(node.child_text("Q"), "");
  EXPECT_STREQ(node.child_text("never_interned_name"), "");
  EXPECT_EQ(node.child("never_interned_name"), nullptr);
  EXPECT_EQ(node.child_either("R", "Q"), node.child_at(2));
  // Equal texts share one handle in the pool, so a value can be compared by symbol without reading
  // its characters.
  EXPECT_EQ(node.child_value_symbol("P"), xml_pool().find("1"));
  EXPECT_EQ(node.child_by_symbol(xml_pool().find("Q")), node.child_at(2));
  EXPECT_EQ(node.child_at(2)->parent(), &node);
  EXPECT_TRUE(node.has_name("N"));
  EXPECT_FALSE(node.has_name("P"));
  // A missing value is null by default; passing true asks for an empty text instead.
  EXPECT_EQ(node.child_at(2)->value(), nullptr);
  EXPECT_STREQ(node.child_at(2)->value(true), "");
}

TEST(XmlNode, AttributeLookups) {
  XML_NODE node("N");
  node.add_attribute("a", "1");
  node.add_attribute("b", "2");
  node.add_attribute("a", "3");  // kept; the first wins lookups
  EXPECT_EQ(node.attribute_index("b"), 2u);
  EXPECT_STREQ(node.attribute_text("a"), "1");
  EXPECT_STREQ(node.attribute_text("zz_never_interned"), "");
  EXPECT_EQ(node.attribute("zz_never_interned"), nullptr);
  EXPECT_STREQ(node.attribute("b")->value(), "2");
  EXPECT_EQ(node.attribute_value_symbol("b"), xml_pool().find("2"));
  // The repeated name counts as an attribute of its own although lookups by name reach the first
  // one only.
  EXPECT_EQ(node.attribute_count(), 3u);
}

TEST(XmlNode, DeleteInsertAndCopy) {
  XML_NODE node("N");
  for (const char* name : {"P", "Q", "R"}) node.add_child(name);
  node.delete_child(2);
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"P", "R"}));
  node.add_child("Q");
  // Deleting does not keep the order: the last child moves into the gap. Here P, R, Q becomes Q,
  // R, so code that walks the children while deleting must not rely on positions staying as they
  // were.
  node.delete_child(1);
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"Q", "R"}));
  // The node takes over the inserted children, so they are not deleted here. Later children move
  // up by one, and a position past the end, such as 99, appends.
  node.insert_child(new XML_NODE("A"), 1);
  node.insert_child(new XML_NODE("B"), 3);
  node.insert_child(new XML_NODE("Z"), 99);
  EXPECT_EQ(child_names(node), (std::vector<std::string>{"A", "Q", "B", "R", "Z"}));

  node.child_at(2)->add_child("DEEP", "d")->add_attribute("k", "v");
  node.child_at(2)->line = 7;
  // The copy goes in front, so the original moves from position 2 to 3, which is where it is
  // emptied below to show that the copy has descendants of its own.
  XML_NODE* copy = node.insert_copy(*node.child_at(2), 1);
  EXPECT_EQ(copy->parent(), &node);
  EXPECT_EQ(copy->line, 7);
  EXPECT_STREQ(copy->child("DEEP")->attribute_text("k"), "v");
  EXPECT_EQ(copy->child("DEEP")->parent(), copy);
  node.child_at(3)->delete_children();  // the original
  EXPECT_STREQ(copy->child_text("DEEP"), "d");

  // Copying a node's own ancestor into it is safe.
  XML_NODE* leaf = copy->child("DEEP");
  // The leaf lies inside the tree it copies. It must receive the six children as they stood before
  // the copy began, and it keeps its own place: the name changes to N, the parent does not.
  leaf->copy_from(node);
  EXPECT_EQ(leaf->parent(), copy);
  EXPECT_TRUE(leaf->has_name("N"));
  EXPECT_EQ(leaf->child_count(), 6u);
  // This also deletes copy and leaf, so neither pointer may be used afterwards.
  node.delete_children();
  EXPECT_EQ(node.child_count(), 0u);
}

TEST(XmlNode, SourcePosition) {
  XML_NODE node("N");
  EXPECT_STREQ(node.source_file_text(), "");
  node.source_file = xml_pool().intern("kb.xml");
  node.line = 12;
  SYMBOL_POOL names;
  // The node holds its file name as a handle of the XML pool. The position carries a handle of the
  // pool passed in, so it must be read through names.
  XML_POSITION position = node.source_position(names);
  EXPECT_STREQ(names.text(position.file), "kb.xml");
  EXPECT_EQ(position.line, 12);
  // A node without a source file gives handle 0, which differs from the handle 1 that the XML pool
  // uses for the empty text.
  EXPECT_EQ(XML_NODE("M").source_position(names).file, 0u);
}

// What a reader keeps of a document (tag names, values, attribute values, the labels of the
// reports it made) stays where it is while XML items, reports into an answer and names add a
// million texts to the XML pool, as a request's answer adds to it while the request is read.
TEST(XmlPool, TextsHandedOutStayWhereTheyAreThroughAMillionAdditions) {
  XML_NODE document("DOCUMENT");
  XML_NODE* gate = document.add_child("GATE", "first value");
  gate->add_attribute("KIND", "first attribute");
  XML_NODE answer("ANSWER");
  ERROR_MANAGER& reporter = main_reporter();
  reporter.set_answer_element(&answer);
  reporter.report("XML_free_error", "first report");
  struct KEPT {
    const char* text;
    std::string bytes;
  };
  std::vector<KEPT> kept;
  // Both the pointer and a copy of its bytes are stored, so the final comparison notices a text
  // that was overwritten or moved away.
  auto keep = [&](const char* text) { kept.push_back({text, text}); };
  keep(document.name());
  keep(gate->name());
  keep(gate->value());
  keep(gate->attribute_text("KIND"));
  keep(answer.child_at(1)->child_text("LABEL"));
  const char* const buffer = xml_pool().buffer();
  XML_NODE items("ITEMS");
  // The five cases take turns, 200000 rounds each, so every way of adding a text is mixed with the
  // others.
  for (int k = 0; k < 1000000; ++k) {
    const std::string text = std::to_string(k);
    switch (k % 5) {
      case 0: items.add_child(("ITEM_" + text).c_str(), ("value " + text).c_str()); break;
      case 1: items.add_child("ITEM")->add_attribute(("A" + text).c_str(), ("attribute " + text).c_str()); break;
      case 2: reporter.report("XML_free_error", ("report " + text).c_str()); break;
      case 3: reporter.report("XML_free_info", ("information " + text).c_str()); break;
      default: xml_pool().intern(("name " + text).c_str()); break;
    }
    // The trees are trimmed every 10000 rounds to limit their memory. The first report stays in
    // the answer because its label is among the kept texts. The pool keeps its texts throughout,
    // since the trees themselves live on.
    if (k % 10000 == 0) {
      items.delete_children();
      while (answer.child_count() > 1) answer.delete_child(answer.child_count());
    }
  }
  // The reporter is not the test's own, so it must let go of the answer before that node is
  // destroyed at the end of the test.
  reporter.set_answer_element(nullptr);
  EXPECT_EQ(xml_pool().buffer(), buffer);
  for (const KEPT& k : kept) ASSERT_EQ(k.text, k.bytes);
  // The label was kept last, so kept.back() is the text of the first report.
  EXPECT_STREQ(answer.child_at(1)->child_text("LABEL"), kept.back().text);
}


// The XML pool's texts belong to the trees alive together: a request deleted while its answer
// lives leaves the texts the answer took from it; once the last tree is deleted the pool holds
// the empty text only, and the next document's texts get the handles of a fresh process.
TEST(XmlPool, TextsGoBackWhenTheLastTreeIsDeleted) {
  // Texts interned while no tree lived (a test before this one's) go with the first tree deleted.
  { const XML_NODE first("FIRST"); }
  ASSERT_EQ(xml_pool().length(), 1u) << "a tree made elsewhere is still alive";
  std::uint32_t handle = 0;
  // Both rounds intern their texts in the same order, so the second name must get the handle that
  // the first one had, provided the pool was emptied in between.
  for (const char* name : {"a name never seen", "another name"}) {
    XML_NODE answers("ANSWERS");
    {
      XML_NODE request("REQUESTS");
      request.add_child("NAME", name)->add_attribute("SEEN", "never");
      // The text passed on belongs to the pool, not to the request, and must still be readable
      // when the inner block deletes the request.
      answers.add_child("ANSWER", request.child_text("NAME"));
    }
    EXPECT_STREQ(answers.child_text("ANSWER"), name);
    // Only the request used SEEN, yet it is still found: texts are given back together with the
    // last tree, not one by one as nodes go.
    EXPECT_NE(xml_pool().find("SEEN"), 0u);
    if (handle == 0) handle = answers.child_value_symbol("ANSWER");
    EXPECT_EQ(answers.child_value_symbol("ANSWER"), handle);
  }
  EXPECT_EQ(xml_pool().length(), 1u);
  // An unknown text is reported as 0, while the empty text keeps handle 1 even in an emptied pool.
  EXPECT_EQ(xml_pool().find("a name never seen"), 0u);
  EXPECT_EQ(xml_pool().find(""), 1u);
}
