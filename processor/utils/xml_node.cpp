// xml_node.cpp: the processor's XML tree and its text writer.
#include "utils/xml_node.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>
#include <strings.h>

#include "utils/bounded_format.h"

// Builds an XML tree in memory, searches it and writes it as text. Names and values are handles
// into one shared pool, so searches compare integers, and calls given a text turn it into a handle
// first. Live nodes are counted in nodes_alive; when the count falls to zero the pool is cut back
// and the lossy marks go, so a handle kept beyond the last node means nothing. A node owns its
// children and deletes them with itself. Writing enters through write or write_document and
// recurses in write_node, where a negative level carries the one-line mode down the tree.
bool xml_indented = true;

const char* xml_symbol_text(std::uint32_t handle) { return xml_pool().text_or_empty(handle); }

namespace {
// The XML texts marked by mark_xml_text_lossy; few, and given up with the texts. Never
// destroyed: nodes of static objects give the texts back after it would be.
std::set<std::uint32_t>& lossy_texts() {
  static std::set<std::uint32_t>* const texts = new std::set<std::uint32_t>;
  return *texts;
}
}  // namespace

void mark_xml_text_lossy(std::uint32_t handle) {
  if (handle != 0) lossy_texts().insert(handle);
}

bool xml_text_lossy(std::uint32_t handle) { return handle != 0 && lossy_texts().count(handle) != 0; }

namespace {

// XML_NODEs alive, in the program's one thread of XML work (as the pool itself).
std::size_t nodes_alive = 0;

// Writes `text`, escaping markup characters when asked and turning Latin-1
// bytes into UTF-8 when asked.
void write_text(std::ostream& out, const char* text, bool escape, bool utf8) {
  for (const char* p = text; *p; ++p) {
    // Plain char may be signed, and the test against 0x80 needs the byte as 128 to 255. As UTF-8,
    // 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    unsigned char c = static_cast<unsigned char>(*p);
    if (escape && c == '"')
      out << "&quot;";
    else if (escape && c == '&')
      out << "&amp;";
    else if (escape && c == '<')
      out << "&lt;";
    else if (escape && c == '>')
      out << "&gt;";
    else if (utf8 && c >= 0x80)
      out << static_cast<char>(0xC0 | (c >> 6)) << static_cast<char>(0x80 | (c & 0x3F));
    else
      out << *p;
  }
}

void indent(std::ostream& out, int level) {
  // A negative level writes no tab, which the one-line mode relies on.
  for (int i = 0; i < level; ++i) out << '\t';
}

std::uint32_t symbol_of(const char* name) { return name ? xml_pool().find(name) : 0; }

}  // namespace

XML_POOL_HOLD::XML_POOL_HOLD() noexcept { ++nodes_alive; }

// Runs as the node's member hold_ goes, after the node's destructor body has deleted the children.
// For a root with two children the count falls from 3 to 1 in that body, then to 0 here.
XML_POOL_HOLD::~XML_POOL_HOLD() {
  // Back to the empty text alone: cutting a pool to its first text allocates nothing.
  if (--nodes_alive == 0) {
    xml_pool().truncate(1);
    // The next trees get the same handle numbers for other texts, which would inherit stale marks.
    lossy_texts().clear();
  }
}

// An item on its own is not counted in nodes_alive, so its handles last only while some node
// lives.
XML_ITEM::XML_ITEM(const char* name, const char* value)
    : name_symbol(xml_pool().intern(name)), value_symbol(xml_pool().intern(value)) {}

// One text has one handle in the pool, so comparing handles compares texts. An item without a name
// matches nothing, not even a null `text`.
bool XML_ITEM::has_name(const char* text) const {
  return name_symbol != 0 && symbol_of(text) == name_symbol;
}

const char* XML_ITEM::value(bool empty_when_none) const {
  if (value_symbol) return xml_symbol_text(value_symbol);
  return empty_when_none ? "" : nullptr;
}

XML_NODE::XML_NODE(const char* name, const char* value) : XML_ITEM(name, value), children_(10), attributes_(10) {}

XML_NODE::XML_NODE(const XML_NODE& other) : XML_ITEM(), children_(10), attributes_(10) { copy_from(other); }

XML_NODE::~XML_NODE() { delete_children(); }

void XML_NODE::copy_from(const XML_NODE& source) {
  if (&source == this) return;
  // Copy first: `source` may lie in this node's own subtree.
  std::vector<std::unique_ptr<XML_NODE>> copies;
  copies.reserve(source.child_count());
  for (std::uint32_t k = 1; k <= source.child_count(); ++k)
    copies.push_back(std::make_unique<XML_NODE>(*source.child_at(k)));
  BLOCTAB<XML_ITEM> attributes(source.attributes_);
  XML_ITEM header = source;
  // Up to here this node is unchanged, so a failed allocation leaves it whole. From here `source`
  // may be deleted, so only the local copies are read.
  delete_children();
  // Assigns the header part alone: parent_ and the pool hold stay this node's own.
  static_cast<XML_ITEM&>(*this) = header;
  attributes_ = attributes;
  for (std::unique_ptr<XML_NODE>& copy : copies) append_child(copy.release());
}

XML_NODE* XML_NODE::add_child(const char* name, const char* value) {
  return append_child(new XML_NODE(name, value));
}

XML_NODE* XML_NODE::add_child_int(const char* name, int value) {
  char digits[50];
  format_50(digits, "%d", value);
  return add_child(name, digits);
}

// `name` must already be a handle of the XML pool; it is stored unchecked, and 0 makes a node
// without a name.
XML_NODE* XML_NODE::add_child_symbol(std::uint32_t name) {
  XML_NODE* child = new XML_NODE;
  child->name_symbol = name;
  return append_child(child);
}

// `node` must be heap-allocated and in no other node's table: a former parent is not told and
// would delete it too.
XML_NODE* XML_NODE::append_child(XML_NODE* node) {
  if (!node) return nullptr;
  // Owned from here, also when the table cannot grow.
  std::unique_ptr<XML_NODE> owned(node);
  children_.append(node);
  owned.release();
  node->parent_ = this;
  return node;
}

XML_NODE* XML_NODE::insert_child(XML_NODE* node, std::uint32_t k) {
  if (!node) return nullptr;
  std::uint32_t count = children_.count();
  std::unique_ptr<XML_NODE> owned(node);
  children_.append(node);
  owned.release();
  if (k < 1) k = 1;
  if (k <= count) {
    // Appending made room at the end; the later children now move up one, last first. Inserting X
    // at 2 into A B C goes A B C X, A B C C, A B B C, then A X B C. A `k` past the old count
    // leaves X last.
    for (std::uint32_t i = count + 1; i > k; --i) *children_.at(i) = *children_.at(i - 1);
    *children_.at(k) = node;
  }
  node->parent_ = this;
  return node;
}

// The copy is complete before it is appended, so `node` may be this node or one of its ancestors.
XML_NODE* XML_NODE::add_copy(const XML_NODE& node) { return append_child(new XML_NODE(node)); }

XML_NODE* XML_NODE::insert_copy(const XML_NODE& node, std::uint32_t k) {
  return insert_child(new XML_NODE(node), k);
}

XML_ITEM* XML_NODE::add_attribute(const char* name, const char* value) {
  return add_attribute_item(XML_ITEM(name, value));
}

// Searches by name return the first match, so a second attribute of the same name is written out
// but not found by name.
XML_ITEM* XML_NODE::add_attribute_item(const XML_ITEM& item) {
  return attributes_.at(attributes_.append(item));
}

XML_ITEM* XML_NODE::add_real_attribute(const char* name, double value, int digits) {
  XML_ITEM item(name, nullptr);
  item.value_symbol = real_text(value, digits);
  return add_attribute_item(item);
}

XML_ITEM* XML_NODE::add_real_attribute(const char* name, double value, const char* format) {
  XML_ITEM item(name, nullptr);
  item.value_symbol = real_text(value, format);
  return add_attribute_item(item);
}

void XML_NODE::set_name(const char* name) { name_symbol = xml_pool().intern(name); }

XML_NODE* XML_NODE::child(const char* name) const { return child_by_symbol(symbol_of(name)); }

XML_NODE* XML_NODE::child_by_symbol(std::uint32_t name) const {
  std::uint32_t k = child_index_by_symbol(name);
  return k ? child_at(k) : nullptr;
}

XML_NODE* XML_NODE::child_either(const char* name, const char* alternative) const {
  XML_NODE* found = child(name);
  return found ? found : child(alternative);
}

std::uint32_t XML_NODE::child_index(const char* name) const { return child_index_by_symbol(symbol_of(name)); }

std::uint32_t XML_NODE::child_index_by_symbol(std::uint32_t name) const {
  // Nameless children carry 0 as their name, so without this test an unknown name would match one
  // of them.
  if (!name) return 0;
  for (std::uint32_t k = 1; k <= child_count(); ++k)
    if (child_at(k)->name_symbol == name) return k;
  return 0;
}

// With children a b a, position 1 gives 3 and position 3 gives 0. Starting from child_index and
// repeating until 0 visits the children of one name in order.
std::uint32_t XML_NODE::next_same_name_child(std::uint32_t k) const {
  if (k < 1 || k > child_count()) return 0;
  std::uint32_t name = child_at(k)->name_symbol;
  for (std::uint32_t i = k + 1; i <= child_count(); ++i)
    if (child_at(i)->name_symbol == name) return i;
  return 0;
}

std::uint32_t XML_NODE::child_value_symbol(const char* name) const {
  return child_value_by_symbol(symbol_of(name));
}

// 0 means either no such child or a child without a value; callers that must tell them apart use
// child_by_symbol.
std::uint32_t XML_NODE::child_value_by_symbol(std::uint32_t name) const {
  XML_NODE* found = child_by_symbol(name);
  return found ? found->value_symbol : 0;
}

const char* XML_NODE::child_text(const char* name) const { return xml_symbol_text(child_value_symbol(name)); }

XML_ITEM* XML_NODE::attribute(const char* name) const { return attribute_by_symbol(symbol_of(name)); }

XML_ITEM* XML_NODE::attribute_by_symbol(std::uint32_t name) const {
  std::uint32_t k = attribute_index_by_symbol(name);
  return k ? attribute_at(k) : nullptr;
}

std::uint32_t XML_NODE::attribute_index(const char* name) const {
  return attribute_index_by_symbol(symbol_of(name));
}

std::uint32_t XML_NODE::attribute_index_by_symbol(std::uint32_t name) const {
  if (!name) return 0;
  for (std::uint32_t k = 1; k <= attribute_count(); ++k)
    if (attribute_at(k)->name_symbol == name) return k;
  return 0;
}

std::uint32_t XML_NODE::attribute_value_symbol(const char* name) const {
  return attribute_value_by_symbol(symbol_of(name));
}

std::uint32_t XML_NODE::attribute_value_by_symbol(std::uint32_t name) const {
  XML_ITEM* found = attribute_by_symbol(name);
  return found ? found->value_symbol : 0;
}

const char* XML_NODE::attribute_text(const char* name) const {
  return xml_symbol_text(attribute_value_symbol(name));
}

XML_POSITION XML_NODE::source_position(SYMBOL_POOL& pool) const {
  XML_POSITION position;
  // A handle has meaning only in its own pool, so the file name passes over as text.
  position.file = source_file ? pool.intern(source_file_text()) : 0;
  position.line = line;
  return position;
}

// Positions shift: deleting 2 from A B C D leaves A D C, so a loop that deletes as it goes must
// look at `k` again before moving on. A position out of range is ignored.
void XML_NODE::delete_child(std::uint32_t k) {
  if (k < 1 || k > child_count()) return;
  XML_NODE* doomed = child_at(k);
  children_.remove_at(k);
  delete doomed;
}

void XML_NODE::delete_children() {
  for (std::uint32_t k = 1; k <= child_count(); ++k) delete child_at(k);
  // copy_from calls this on a node that lives on; entries left in the table would be deleted a
  // second time.
  children_.clear();
}

void XML_NODE::write(std::ostream& out, int level) const { write_node(out, level, false); }

void XML_NODE::write_node(std::ostream& out, int level, bool utf8) const {
  bool one_line = level < 0;
  // Adding 1 to -1 would give 0 and switch indentation back on for the children.
  int child_level = one_line ? level : level + 1;
  if (name_symbol) {
    indent(out, level);
    out << '<';
    write_text(out, name(), false, utf8);
    for (std::uint32_t k = 1; k <= attribute_count(); ++k) {
      const XML_ITEM* item = attribute_at(k);
      out << ' ';
      write_text(out, item->name(), false, utf8);
      out << "=\"";
      write_text(out, item->value(true), true, utf8);
      out << '"';
    }
    if (value_symbol || child_count()) {
      out << '>';
      // The value stays on the line of its tags, since added line breaks or tabs would become part
      // of it.
      if (value_symbol) {
        write_text(out, value(), true, utf8);
      } else {
        if (!one_line) out << '\n';
        for (std::uint32_t k = 1; k <= child_count(); ++k) child_at(k)->write_node(out, child_level, utf8);
        indent(out, level);
      }
      out << "</";
      write_text(out, name(), false, utf8);
      out << '>';
    } else {
      out << "/>";
    }
    if (!one_line) out << '\n';
  } else if (child_count()) {
    // A nameless node has no line of its own, so its children take its level. Here children win
    // over a value, the reverse of a named node.
    for (std::uint32_t k = 1; k <= child_count(); ++k) child_at(k)->write_node(out, level, utf8);
  } else if (value_symbol) {
    indent(out, level);
    // Written without escaping, so this value must already be valid markup; it can carry a
    // ready-made fragment.
    write_text(out, value(), false, utf8);
    if (!one_line) out << '\n';
  }
}

void XML_NODE::write_document(std::ostream& out, const char* dtd, const char* stylesheet,
                              const char* encoding) const {
  bool utf8 = encoding && strcasecmp(encoding, "UTF-8") == 0;
  out << "<?xml version= \"1.0\" ";
  if (encoding && *encoding) out << "encoding=\"" << encoding << "\" ";
  out << "?>";
  if (stylesheet) {
    out << "<?xml-stylesheet type=\"text/xsl\" href=\"file:///";
    write_text(out, stylesheet, false, utf8);
    out << "\"?>";
  }
  if (xml_indented) out << '\n';
  // The document type names the root element, so a root without a name gets no such line.
  if (dtd && *dtd && name_symbol) {
    out << "<!DOCTYPE ";
    write_text(out, name(), false, utf8);
    out << " SYSTEM \"";
    write_text(out, dtd, false, utf8);
    out << "\">\n";
  }
  write_node(out, xml_indented ? 0 : -1, utf8);
}

void xml_escape(std::ostream& out, const char* text) {
  if (text) write_text(out, text, true, false);
}

std::uint32_t real_text(double value, int digits) {
  // Infinity divided by 10 stays infinite, so the scaling loop below would never end.
  if (!std::isfinite(value)) return real_text(value, "%g");
  int exponent = 0;
  // Zero times 10 stays below 1 and would loop forever; it keeps exponent 0.
  if (value != 0) {
    double magnitude = std::fabs(value);
    while (magnitude < 1) {
      magnitude *= 10;
      --exponent;
    }
    while (magnitude > 10) {
      magnitude /= 10;
      ++exponent;
    }
  }
  // For 123.456 and 4 digits the exponent is 2, leaving 1 decimal: "123.5". For 0.00123 and 2
  // digits it is -3, leaving 4: "0.0012". Digits before the point are never rounded away: 12345
  // with 2 digits gives -3, taken as 0, and stays "12345".
  int decimals = digits - exponent - 1;
  char format[10];
  format_10(format, "%%.%df", decimals > 0 ? decimals : 0);
  // The largest double takes 309 digits in fixed point, plus a sign.
  char text[400];
  format_400(text, format, value);
  // Zeros go only after a point, otherwise "100" would shrink to "1". "2.500" becomes "2.5", and
  // "3.000" loses its point as well.
  if (std::strchr(text, '.')) {
    std::size_t length = std::strlen(text);
    while (length && text[length - 1] == '0') text[--length] = '\0';
    if (length && text[length - 1] == '.') text[--length] = '\0';
  }
  return xml_pool().intern(text);
}

std::uint32_t real_text(double value, const char* format) {
  // NaN fails both comparisons and so falls through to the last text. `format` plays no part for
  // values that are not finite.
  if (!std::isfinite(value)) return xml_pool().intern(value > 0 ? "+INF" : value < 0 ? "-INF" : "NaN");
  char text[400];
  format_400(text, format ? format : "%g", value);
  return xml_pool().intern(text);
}
