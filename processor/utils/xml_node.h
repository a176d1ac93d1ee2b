// xml_node.h: the processor's XML tree and its text writer.
#ifndef VRLP_UTILS_XML_NODE_H
#define VRLP_UTILS_XML_NODE_H

#include <cstdint>
#include <ostream>

#include "utils/bloctab.h"
#include "utils/symbol_pool.h"

/// The pool of every tag name, attribute name and value of XML trees; a
/// process-wide object of the start-up unit (process_globals.cpp).
///
/// Its texts belong to the trees alive together: they stay valid, and where they are, while any
/// XML_NODE exists, and when the last one is deleted the pool gives them all back and holds the
/// empty text only. A process's XML texts thus take the room of its largest set of trees at a
/// time (a request document with its answer, and the documents read or written meanwhile),
/// however many documents it reads and writes, and the texts of each set get the handles they
/// would get in a fresh process. A handle or text of the pool is not kept past the trees it was
/// read from or written into.
SYMBOL_POOL& xml_pool();

/// Text of an XML-pool handle, the empty text for 0.
const char* xml_symbol_text(std::uint32_t handle);

/// Marks the XML-pool text `handle` as read from a document where it held a character that
/// ISO 8859-1 lacks (and that became '?'); the marks go with the pool's texts. The same text read
/// elsewhere, with a '?' written as such, is the same handle and is taken as marked.
void mark_xml_text_lossy(std::uint32_t handle);
/// True when the XML-pool text `handle` is so marked.
bool xml_text_lossy(std::uint32_t handle);

/// Writer setting: documents one element per line with tab indentation
/// (true, the default) or the whole tree on one line (false).
extern bool xml_indented;

/// A position in a source file: file-name handle and line.
struct XML_POSITION {
  std::uint32_t file = 0;  ///< Handle of the file name, 0 when none.
  std::int32_t line = 0;   ///< Line in that file, 0 when none.
};

/// An attribute, and the header of every node: name and value as XML-pool
/// handles with the position the item was read from.
struct XML_ITEM {
  XML_ITEM() = default;
  /// Interns `name` and `value` in the XML pool (null gives 0).
  XML_ITEM(const char* name, const char* value);

  /// Name text, the empty text when none.
  const char* name() const { return xml_symbol_text(name_symbol); }
  /// True when the name equals `text`.
  bool has_name(const char* text) const;
  /// Value text; when there is none, the empty text if `empty_when_none`
  /// is set, else null.
  const char* value(bool empty_when_none = false) const;
  /// File name the item was read from, the empty text when built in memory.
  const char* source_file_text() const { return xml_symbol_text(source_file); }

  std::uint32_t source_file = 0;   ///< XML-pool handle of the source file name.
  std::int32_t line = 0;           ///< Line in that file; 0 when built in memory.
  std::uint32_t name_symbol = 0;   ///< XML-pool handle of the name; 0 = none.
  std::uint32_t value_symbol = 0;  ///< XML-pool handle of the value; 0 = none.
};

/// One XML_NODE alive: the XML pool keeps its texts while any is (see xml_pool).
class XML_POOL_HOLD {
 public:
  XML_POOL_HOLD() noexcept;
  XML_POOL_HOLD(const XML_POOL_HOLD&) noexcept : XML_POOL_HOLD() {}
  XML_POOL_HOLD& operator=(const XML_POOL_HOLD&) noexcept { return *this; }
  /// The last one gives the pool's texts back.
  ~XML_POOL_HOLD();
};

/// An element: header, parent, owned children and attributes in the order
/// they were added. A node with a value writes the value and ignores its
/// children; a node without a name writes its content without tags.
/// Positions of children and attributes are 1-based; 0 means none.
class XML_NODE : public XML_ITEM {
 public:
  explicit XML_NODE(const char* name = nullptr, const char* value = nullptr);
  /// Deep copy; the copy has no parent.
  XML_NODE(const XML_NODE& other);
  XML_NODE& operator=(const XML_NODE&) = delete;
  /// Deletes the whole subtree.
  ~XML_NODE();

  // Building.
  XML_NODE* add_child(const char* name, const char* value = nullptr);
  /// New child whose value is the decimal text of `value`.
  XML_NODE* add_child_int(const char* name, int value);
  XML_NODE* add_child_symbol(std::uint32_t name);
  /// Appends `node` (which this node then owns) as last child.
  XML_NODE* append_child(XML_NODE* node);
  /// Inserts `node` before the child at `k` (after the last one when `k` is
  /// past the end).
  XML_NODE* insert_child(XML_NODE* node, std::uint32_t k);
  XML_NODE* add_copy(const XML_NODE& node);
  XML_NODE* insert_copy(const XML_NODE& node, std::uint32_t k);
  /// Makes this node a deep copy of `source` (position, name, value,
  /// attributes, children); its own parent stays.
  void copy_from(const XML_NODE& source);
  /// Appends an attribute (an existing one of the same name stays).
  XML_ITEM* add_attribute(const char* name, const char* value);
  XML_ITEM* add_attribute_item(const XML_ITEM& item);
  /// Appends an attribute valued `real_text(value, digits)`.
  XML_ITEM* add_real_attribute(const char* name, double value, int digits);
  XML_ITEM* add_real_attribute(const char* name, double value, const char* format);
  void set_name(const char* name);
  void set_name_symbol(std::uint32_t name) { name_symbol = name; }

  // Reading.
  XML_NODE* parent() const { return parent_; }
  std::uint32_t child_count() const { return children_.count(); }
  /// Child at `k`; no check.
  XML_NODE* child_at(std::uint32_t k) const { return *children_.at(k); }
  std::uint32_t attribute_count() const { return attributes_.count(); }
  /// Attribute at `k`; no check.
  XML_ITEM* attribute_at(std::uint32_t k) const { return const_cast<XML_ITEM*>(attributes_.at(k)); }
  const BLOCTAB<XML_NODE*>& children() const { return children_; }
  const BLOCTAB<XML_ITEM>& attributes() const { return attributes_; }

  XML_NODE* child(const char* name) const;
  XML_NODE* child_by_symbol(std::uint32_t name) const;
  /// First child named `name`, else the first named `alternative`.
  XML_NODE* child_either(const char* name, const char* alternative) const;
  std::uint32_t child_index(const char* name) const;
  std::uint32_t child_index_by_symbol(std::uint32_t name) const;
  /// Position of the next child after `k` named as child `k`, 0 if none.
  std::uint32_t next_same_name_child(std::uint32_t k) const;
  std::uint32_t child_value_symbol(const char* name) const;
  std::uint32_t child_value_by_symbol(std::uint32_t name) const;
  /// Value text of the first child named `name`, the empty text if none.
  const char* child_text(const char* name) const;

  XML_ITEM* attribute(const char* name) const;
  XML_ITEM* attribute_by_symbol(std::uint32_t name) const;
  std::uint32_t attribute_index(const char* name) const;
  std::uint32_t attribute_index_by_symbol(std::uint32_t name) const;
  std::uint32_t attribute_value_symbol(const char* name) const;
  std::uint32_t attribute_value_by_symbol(std::uint32_t name) const;
  /// Value text of the attribute `name`, the empty text if none.
  const char* attribute_text(const char* name) const;

  /// Source position with the file name re-interned in `pool`.
  XML_POSITION source_position(SYMBOL_POOL& pool) const;

  // Removing.
  /// Deletes child `k` with its subtree; the last child takes its place.
  void delete_child(std::uint32_t k);
  void delete_children();

  // Writing.
  /// Writes the subtree at indentation `level`; a negative level writes it
  /// on one line.
  void write(std::ostream& out, int level) const;
  /// Writes the declaration naming `encoding` (none when null), the
  /// stylesheet line and the document-type line when given, then the tree,
  /// indented or on one line as `xml_indented` says. With "UTF-8" the
  /// Latin-1 texts are written as UTF-8.
  void write_document(std::ostream& out, const char* dtd = nullptr, const char* stylesheet = nullptr,
                      const char* encoding = "ISO-8859-1") const;

 private:
  void write_node(std::ostream& out, int level, bool utf8) const;

  XML_POOL_HOLD hold_;              ///< The texts of the pool stay while the node lives.
  XML_NODE* parent_ = nullptr;      ///< Null for a root.
  BLOCTAB<XML_NODE*> children_;     ///< Owned children.
  BLOCTAB<XML_ITEM> attributes_;    ///< Attributes in the order added.
};

/// Writes `text` with '"', '&', '<' and '>' escaped.
void xml_escape(std::ostream& out, const char* text);

/// XML-pool handle of the text of `value` with `digits` significant digits
/// (fixed point, trailing zeros and point removed); "+INF", "-INF" or "NaN"
/// for values that are not finite.
std::uint32_t real_text(double value, int digits);
/// XML-pool handle of `value` formatted with a printf `format` for one double.
std::uint32_t real_text(double value, const char* format);

#endif
