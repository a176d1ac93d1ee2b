// xmldocument.h: the workbench's own XML document tree: string pools, nodes and the writer.
#pragma once

#include <QString>
#include <QtGlobal>
#include <iosfwd>
#include <set>
#include <utility>
#include <vector>

class CXMLDocument;
class CXMLNode;
class CXMLWriter;

/// True for a character XML 1.0 can hold: tab, line feed, carriage return, U+0020 to U+D7FF,
/// U+E000 to U+FFFD and U+10000 to U+10FFFF.
bool isXmlCharacter(char32_t c);

/// An ordered set of texts owned by one document. Pooled copies stay at the same address
/// until the pool is cleared, so pooled names compare by pointer.
class CXMLStringPool {
 public:
  /// The stored copy of `text`, added on first sight; null for a null or empty text. A text
  /// ends at its first NUL character.
  const QString* pool(const QString& text);
  /// The stored copy of `text`, or null when the pool does not hold it.
  const QString* find(const QString& text) const;
  /// Frees every text.
  void clear() { strings_.clear(); }

 private:
  std::set<QString> strings_;  ///< The texts; nodes of a set never move.
};

/// The children of a node, which it owns.
class CXMLNodeTab {
 public:
  /// Number of children.
  int count() const { return int(children_.size()); }
  /// The child at `index` (0 = first).
  CXMLNode* at(int index) const { return children_[size_t(index)]; }
  /// Removes the child at `index` and answers it, detached; null for a bad index.
  CXMLNode* takeAt(int index);
  /// Removes `node` from the children, detached; false when it is not a child.
  bool remove(CXMLNode* node);

 protected:
  std::vector<CXMLNode*> children_;  ///< In document order.
};

/// One node: an element (with a name) or a markup construct such as a comment or a
/// declaration (no name, its whole text as value). Texts are pooled in the node's document.
class CXMLNode : public CXMLNodeTab {
 public:
  /// A detached node; a null or empty name makes a construct node. `text` is kept as given
  /// (an empty text is no text).
  CXMLNode(CXMLDocument* document, const QString& name, const QString& text = QString());
  /// Leaves the parent or the document's top level, then deletes the children.
  virtual ~CXMLNode();
  CXMLNode(const CXMLNode&) = delete;
  CXMLNode& operator=(const CXMLNode&) = delete;

  /// The name, or "" for a construct node.
  const QString& name() const;
  /// The text; without one, `defaultValue`, after raising through the log when `required`.
  QString value(const QString& defaultValue = QString(), bool required = false) const;
  /// The first child element named `name`, or null.
  CXMLNode* child(const QString& name) const;
  /// The text of `child(name)`: "" when it has none, `defaultValue` when there is no such child.
  QString childValue(const QString& name, const QString& defaultValue = QString()) const;
  /// The attribute's value ("" when it has none); when absent, `defaultValue`, after raising
  /// through the log when `required`.
  QString attribute(const QString& name, const QString& defaultValue = QString(),
                    bool required = false) const;

  /// Appends a child element with `text` (null or empty: none) and answers it.
  CXMLNode* addElement(const QString& name, const QString& text = QString());
  /// Appends a child element whose text is `value` in decimal.
  CXMLNode* addIntElement(const QString& name, int value);
  /// Inserts a child element without text at `index` (clamped to the children) and answers it.
  CXMLNode* insertElement(const QString& name, int index);
  /// Appends `node` as last child, moving its texts into this document; answers it, or null
  /// when `node` is this node or one of its ancestors.
  CXMLNode* appendChild(CXMLNode* node);
  /// Sets an attribute (an empty value gives one without value); true when it is new,
  /// false when it replaced a value or the name is empty.
  bool setAttribute(const QString& name, const QString& value = QString());
  bool setIntAttribute(const QString& name, int value);
  bool setInt64Attribute(const QString& name, qint64 value);

  /// Source line of an element read from a file, or output line after a numbered write; else 0.
  int line() const { return line_; }
  CXMLNode* parent() const { return parent_; }
  CXMLDocument* document() const { return document_; }

 private:
  friend class CXMLNodeTab;
  friend class CXMLDocument;
  friend class CXMLReader;
  /// Answers the pooled name and value directly (the reader's constructor).
  CXMLNode(CXMLDocument* document, const QString* name, const QString* value, int line);
  /// Attaches `node` as last child.
  void adopt(CXMLNode* node);
  /// Pools every text of this subtree in `document`.
  void movePools(CXMLDocument* document);
  /// Sets an attribute from pooled texts.
  bool setPooledAttribute(const QString* name, const QString* value);
  /// Writes this node and its subtree at indentation `depth`; false when a character was refused.
  bool write(std::string& out, int depth, CXMLWriter& writer, int* line);

  int line_ = 0;                      ///< See `line`.
  const QString* name_ = nullptr;     ///< Pooled name; null for a construct.
  const QString* value_ = nullptr;    ///< Pooled text; null for none.
  CXMLDocument* document_ = nullptr;  ///< Whose pools hold the texts.
  CXMLNode* parent_ = nullptr;        ///< Null at top level or when detached.
  std::vector<std::pair<const QString*, const QString*>> attributes_;  ///< Name, value (may be null).
};

/// Walks the children of a node: `next` moves to the first, then the following one.
class CXMLChildIterator {
 public:
  explicit CXMLChildIterator(const CXMLNode* node) : node_(node) {}
  /// Moves on; false (and no current child) past the last one.
  bool next();
  /// The current child, or null.
  CXMLNode* current() const { return position_ < 0 ? nullptr : node_->at(position_); }
  CXMLNode* operator->() const { return current(); }

 private:
  const CXMLNode* node_;  ///< Whose children are walked.
  int position_ = -1;     ///< Current child, -1 for none.
};

/// A document: its top-level nodes, its root element and the pools of its texts.
/// One global document receives every parsed file; writers build their own.
class CXMLDocument {
 public:
  CXMLDocument() = default;
  ~CXMLDocument();
  CXMLDocument(const CXMLDocument&) = delete;
  CXMLDocument& operator=(const CXMLDocument&) = delete;

  /// The document every CXMLParser reads into.
  static CXMLDocument* global();

  /// Deletes every node, empties the pools and resets both encodings.
  void clear();
  /// Clears a document that has a root, then creates the root element.
  CXMLNode* createRoot(const QString& name);
  /// The root element, or null.
  CXMLNode* root() const { return root_; }
  /// The top-level nodes: the root and the constructs read around it, in reading order.
  const std::vector<CXMLNode*>& topLevelNodes() const { return topLevel_; }
  /// Writes the document; a non-null `line` holds the next output line and is advanced,
  /// and every node written takes its output line. In ISO-8859-1 a character beyond it is
  /// written as a character reference (in a comment or name as '?'), with a warning in the log
  /// naming the element. A character XML cannot hold (a control character other than tab and
  /// line ends, a lone surrogate, U+FFFE, U+FFFF) is refused with an error naming the element:
  /// then nothing is written and the answer is false.
  bool write(std::ostream& out, int* line = nullptr);
  /// The source name, which nothing fills: always empty.
  QString fileName() const { return QString(); }

  /// What the texts were found to hold: 0 ASCII, 1 8-bit, 2 UTF-8, 3 UTF-8 with a byte-order mark.
  int readEncoding() const { return readEncoding_; }
  /// The encoding to write: 0 as read, 1 ISO-8859-1, 2 UTF-8, 3 UTF-8 with a byte-order mark.
  int writeEncoding() const { return writeEncoding_; }
  void setWriteEncoding(int encoding) { writeEncoding_ = encoding; }

  /// Element and attribute names.
  CXMLStringPool& names() { return names_; }
  /// Texts, attribute values and construct texts.
  CXMLStringPool& values() { return values_; }

 private:
  friend class CXMLNode;
  friend class CXMLReader;
  /// Pools a text given by a builder call, noting 8-bit characters.
  const QString* poolValue(const QString& text);
  /// Removes `node` from the top level (and from the root).
  void detachTopLevel(CXMLNode* node);

  CXMLNode* root_ = nullptr;          ///< One of the top-level nodes, or null.
  std::vector<CXMLNode*> topLevel_;   ///< Owned, in reading order.
  int readEncoding_ = 0;              ///< See `readEncoding`.
  int writeEncoding_ = 0;             ///< See `writeEncoding`.
  CXMLStringPool names_;              ///< Names only.
  CXMLStringPool values_;             ///< Every other text.
};
