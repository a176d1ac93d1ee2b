// xmldocument.cpp: nodes, pools and the writer of the workbench's XML tree.
#include "utils/xmldocument.h"

#include "utils/logmanager.h"
#include "utils/messagechooser.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace {

// Empty but not null. It has static storage because name() answers a reference to it when a node
// has no name.
const QString kEmpty = QStringLiteral("");

// Appends one code point as one to four UTF-8 bytes, six bits in each byte after the first. U+00E9
// gives C3 A9: 0xE9 >> 6 is 3, added to C0, and the low six bits 0x29 are added to 80. Surrogates
// must not come here; append() drops them first through isXmlCharacter().
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void appendTabs(std::string& out, int depth) { out.append(size_t(depth), '\t'); }

}  // namespace

bool isXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

/// Encodes the texts of one document write: escapes, UTF-8 or ISO-8859-1, and notes for the
/// node being written the first character that ISO-8859-1 cannot hold and the first that XML
/// cannot hold at all.
class CXMLWriter {
 public:
  /// How a text is written.
  enum class EMode {
    Name,       ///< As it is.
    Text,       ///< Escaped.
    Attribute,  ///< Escaped, line ends as blanks.
    Construct   ///< As stored: a comment or declaration cannot hold a reference.
  };

  explicit CXMLWriter(bool utf8) : utf8_(utf8) {}

  /// Appends `text` to `out`.
  void append(std::string& out, const QString& text, EMode mode) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      char32_t c = text[i].unicode();
      // A valid pair becomes one code point and ++i consumes its low half. A lone surrogate stays
      // in c and fails the test below.
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
      if (!isXmlCharacter(c)) {
        // Zero stands for "none yet". That works because pool() cuts texts at a NUL, so U+0000
        // does not arrive here from a pooled text. The loop goes on after a refusal; report() is
        // what stops the write.
        if (!refused_) refused_ = c;
        continue;
      }
      const bool escaped = mode == EMode::Text || mode == EMode::Attribute;
      if (escaped) {
        const char* entity = nullptr;
        switch (c) {
          case '<': entity = "&lt;"; break;
          case '>': entity = "&gt;"; break;
          case '&': entity = "&amp;"; break;
          case '"': entity = "&quot;"; break;
          case '\'': entity = "&apos;"; break;
          case '\n':
          // In an attribute a line end becomes a blank, so write() has no line to count there. In
          // a text it falls through and is written raw, and write() counts it.
          case '\r': if (mode == EMode::Attribute) entity = " "; break;
          default: break;
        }
        if (entity) {
          out += entity;
          continue;
        }
      }
      if (utf8_) {
        appendUtf8(out, c);
      } else if (c <= 0xFF) {
        // ISO-8859-1 codes equal the first 256 Unicode code points, so the value is the byte.
        out += char(c);
      } else {
        if (!foreign_) foreign_ = c;
        if (escaped) {
          // Added after the escaping step, so its own ampersand stays as it is. The euro sign
          // U+20AC is written &#8364; here, but as '?' in a name or comment, where no reference
          // can stand.
          out += "&#" + std::to_string(unsigned(c)) + ';';
          referenced_ = true;
        } else {
          out += '?';
        }
      }
    }
  }

  /// After a node: logs a warning for a character ISO-8859-1 could not hold, answers false
  /// (with an error in the log) for one XML cannot hold, and forgets both.
  bool report(const CXMLNode* node) {
    const QString where = describe(node);
    if (refused_) {
      // Padded to four hexadecimal digits: code point 1 shows as U+0001.
      const QString code = QStringLiteral("U+%1").arg(unsigned(refused_), 4, 16, QLatin1Char('0')).toUpper();
      CLogManager::instance()->error(
          linePrefix(node) +
          chooseMessage(QStringLiteral("%1 contient le caract\u00e8re %2, qu'un fichier XML ne peut pas contenir : "
                                       "rien n'est \u00e9crit").arg(where, code),
                        QStringLiteral("%1 holds the character %2, which an XML file cannot hold: nothing is written")
                            .arg(where, code)));
      refused_ = 0;
      foreign_ = 0;
      return false;
    }
    if (foreign_) {
      const QString character = QString::fromUcs4(&foreign_, 1);
      const QString reference = QStringLiteral("&#%1;").arg(unsigned(foreign_));
      CLogManager::instance()->warning(
          linePrefix(node) +
          (referenced_
               ? chooseMessage(QStringLiteral("le caract\u00e8re '%1' de %2 n'existe pas en ISO-8859-1, il est "
                                              "\u00e9crit %3").arg(character, where, reference),
                               QStringLiteral("the character '%1' of %2 does not exist in ISO-8859-1, it is written %3")
                                   .arg(character, where, reference))
               : chooseMessage(QStringLiteral("le caract\u00e8re '%1' de %2 n'existe pas en ISO-8859-1, il devient "
                                              "'?'").arg(character, where),
                               QStringLiteral("the character '%1' of %2 does not exist in ISO-8859-1, it becomes '?'")
                                   .arg(character, where))));
    }
    foreign_ = 0;
    referenced_ = false;
    return true;
  }

  bool utf8() const { return utf8_; }

 private:
  /// "Line N: " for a node written with a line counter, else nothing.
  static QString linePrefix(const CXMLNode* node) {
    if (node->line() <= 0) return QString();
    return chooseMessage(QStringLiteral("Ligne %1 : "), QStringLiteral("Line %1: ")).arg(node->line());
  }

  /// "the element A/B" (the path from below the root), or "a comment" for a construct.
  static QString describe(const CXMLNode* node) {
    if (node->name().isEmpty()) return chooseMessage(QStringLiteral("un commentaire"), QStringLiteral("a comment"));
    QString path = node->name();
    // Stops before the topmost node, which has no parent. For B in A in the root the path is
    // "A/B"; the root itself is described by its bare name.
    for (const CXMLNode* up = node->parent(); up && up->parent(); up = up->parent()) path = up->name() + u'/' + path;
    return chooseMessage(QStringLiteral("l'\u00e9l\u00e9ment %1"), QStringLiteral("the element %1")).arg(path);
  }

  bool utf8_;                 ///< UTF-8, else ISO-8859-1.
  char32_t foreign_ = 0;      ///< First character of the node beyond ISO-8859-1.
  bool referenced_ = false;   ///< It was written as a character reference.
  char32_t refused_ = 0;      ///< First character of the node that XML cannot hold.
};

// ---- CXMLStringPool

const QString* CXMLStringPool::pool(const QString& text) {
  // A text ends at a NUL character, which no XML file can hold.
  if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) return pool(text.left(nul));
  if (text.isEmpty()) return nullptr;
  // insert() leaves an equal text in place and answers it, so equal texts share one address. The
  // pointer comparisons in child(), attribute() and setPooledAttribute() depend on this.
  return &*strings_.insert(text).first;
}

// Does not add the text, so looking up an unknown name leaves the pool as it was. A null answer
// tells child() and attribute() at once that no node of the document uses the name.
const QString* CXMLStringPool::find(const QString& text) const {
  const auto it = strings_.find(text);
  return it == strings_.end() ? nullptr : &*it;
}

// ---- CXMLNodeTab

CXMLNode* CXMLNodeTab::takeAt(int index) {
  // Ownership passes to the caller. The node keeps its document and pooled texts but does not join
  // the top-level list, so the document's clear() will not delete it.
  if (index < 0 || index >= count()) return nullptr;
  CXMLNode* node = children_[size_t(index)];
  children_.erase(children_.begin() + index);
  if (children_.empty()) children_.shrink_to_fit();
  node->parent_ = nullptr;
  return node;
}

bool CXMLNodeTab::remove(CXMLNode* node) {
  const auto it = std::find(children_.begin(), children_.end(), node);
  if (it == children_.end()) return false;
  return takeAt(int(it - children_.begin())) != nullptr;
}

// ---- CXMLNode

CXMLNode::CXMLNode(CXMLDocument* document, const QString& name, const QString& text)
    : name_(document->names_.pool(name)),
      value_(document->poolValue(text)),
      document_(document) {}

// Stores the pointers as they are, so both must come from the pools of this document. It bypasses
// poolValue() and therefore leaves readEncoding_ alone.
CXMLNode::CXMLNode(CXMLDocument* document, const QString* name, const QString* value, int line)
    : line_(line), name_(name), value_(value), document_(document) {}

CXMLNode::~CXMLNode() {
  if (parent_)
    parent_->remove(this);
  else if (document_)
    document_->detachTopLevel(this);
  for (CXMLNode* node : children_) {
    // With both links cleared, the child's destructor skips its search in the parent or document,
    // and children_ is not changed while this loop walks it.
    node->parent_ = nullptr;
    node->document_ = nullptr;  // already owned here: nothing to leave
    delete node;
  }
}

const QString& CXMLNode::name() const { return name_ ? *name_ : kEmpty; }

QString CXMLNode::value(const QString& defaultValue, bool required) const {
  // An empty text is pooled as null, so a node given "" counts as having no value and takes the
  // default.
  if (value_) return *value_;
  if (required) CLogManager::instance()->raise(QStringLiteral("La valeur du noeud n'est pas définie"));
  return defaultValue;
}

CXMLNode* CXMLNode::child(const QString& name) const {
  const QString* pooled = document_->names_.find(name);
  if (!pooled) return nullptr;
  for (CXMLNode* node : children_)
    if (node->name_ == pooled) return node;
  return nullptr;
}

QString CXMLNode::childValue(const QString& name, const QString& defaultValue) const {
  const CXMLNode* node = child(name);
  if (!node) return defaultValue;
  // Tells an empty child from a missing one: with <a/> present the answer is "", without it
  // defaultValue.
  return node->value_ ? *node->value_ : kEmpty;
}

QString CXMLNode::attribute(const QString& name, const QString& defaultValue, bool required) const {
  if (const QString* pooled = document_->names_.find(name)) {
    for (const auto& [key, value] : attributes_)
      if (key == pooled) return value ? *value : kEmpty;
  }
  if (required) {
    CLogManager::instance()->raise(QStringLiteral("L'attribut %1 n'existe pas dans le noeud %2").arg(name, this->name()));
  }
  return defaultValue;
}

// Does not detach the node from a former parent or top level; the caller must have done so, or two
// owners would delete it.
void CXMLNode::adopt(CXMLNode* node) {
  node->parent_ = this;
  children_.push_back(node);
}

CXMLNode* CXMLNode::addElement(const QString& name, const QString& text) {
  CXMLNode* node = new CXMLNode(document_, name.isNull() ? kEmpty : name, text);
  adopt(node);
  return node;
}

CXMLNode* CXMLNode::addIntElement(const QString& name, int value) {
  return addElement(name, QString::number(value));
}

CXMLNode* CXMLNode::insertElement(const QString& name, int index) {
  CXMLNode* node = new CXMLNode(document_, name.isNull() ? kEmpty : name);
  node->parent_ = this;
  // With three children, index 9 becomes 3 and appends, and -1 becomes 0 and inserts in front.
  index = std::clamp(index, 0, count());
  children_.insert(children_.begin() + index, node);
  return node;
}

// Pools the texts again because pointers into another document's pools would not match in
// comparisons and would dangle once that document is cleared. The old copies stay in the old
// pools.
void CXMLNode::movePools(CXMLDocument* document) {
  if (document_ != document) {
    if (name_) name_ = document->names_.pool(*name_);
    if (value_) value_ = document->values_.pool(*value_);
    for (auto& [key, value] : attributes_) {
      key = document->names_.pool(*key);
      if (value) value = document->values_.pool(*value);
    }
    document_ = document;
  }
  for (CXMLNode* node : children_) node->movePools(document);
}

CXMLNode* CXMLNode::appendChild(CXMLNode* node) {
  // Refusing this node and its ancestors keeps the tree free of cycles, which would make write()
  // and the destructor recurse without end.
  for (const CXMLNode* up = this; up; up = up->parent_)
    if (up == node) return nullptr;
  if (node->parent_)
    node->parent_->remove(node);
  else if (node->document_)
    node->document_->detachTopLevel(node);
  // Must follow the detaching: movePools() overwrites document_, which is needed above to reach
  // the old top-level list. A node that is already a child here simply moves to the end.
  node->movePools(document_);
  adopt(node);
  return node;
}

bool CXMLNode::setPooledAttribute(const QString* name, const QString* value) {
  // Compares addresses, so name must come from this document's name pool. A replaced value keeps
  // the attribute's place in the output.
  for (auto& [key, old] : attributes_) {
    if (key == name) {
      old = value;
      return false;
    }
  }
  attributes_.emplace_back(name, value);
  return true;
}

bool CXMLNode::setAttribute(const QString& name, const QString& value) {
  // An empty name would be pooled as null, and write() dereferences every attribute key.
  if (name.isEmpty()) return false;
  return setPooledAttribute(document_->names_.pool(name), document_->poolValue(value));
}

bool CXMLNode::setIntAttribute(const QString& name, int value) {
  return setAttribute(name, QString::number(value));
}

bool CXMLNode::setInt64Attribute(const QString& name, qint64 value) {
  return setAttribute(name, QString::number(value));
}

// Recursive, and appends only to out. On a refusal it returns at once and leaves a partial text,
// which CXMLDocument::write() discards. When line is given, *line is the output line on which this
// node starts.
bool CXMLNode::write(std::string& out, int depth, CXMLWriter& writer, int* line) {
  using EMode = CXMLWriter::EMode;
  if (line) line_ = *line;
  if (!name_) {
    // A nameless node with children adds no markup or indentation: its children are written at the
    // same depth.
    if (!children_.empty()) {
      for (CXMLNode* node : children_)
        if (!node->write(out, depth, writer, line)) return false;
    } else if (value_) {
      appendTabs(out, depth);
      writer.append(out, *value_, EMode::Construct);
      out += '\n';
      // A construct may span lines: count them so that later nodes get their true line.
      if (line) *line += 1 + int(value_->count(u'\n'));
      return writer.report(this);
    }
    return true;
  }
  appendTabs(out, depth);
  out += '<';
  writer.append(out, *name_, EMode::Name);
  for (const auto& [key, value] : attributes_) {
    out += ' ';
    writer.append(out, *key, EMode::Name);
    out += "=\"";
    if (value) writer.append(out, *value, EMode::Attribute);
    out += '"';
  }
  // Text is tested before children, so a node with text is written on its own without them. No
  // indentation is put around the text, since blanks there would become part of it.
  if (value_) {
    out += '>';
    writer.append(out, *value_, EMode::Text);
    if (line) *line += int(value_->count(u'\n'));
    out += "</";
    writer.append(out, *name_, EMode::Name);
    out += '>';
    if (!writer.report(this)) return false;
  } else if (!children_.empty()) {
    out += ">\n";
    // Reported before the children are written, so that a character noted in this start tag is not
    // blamed on a child.
    if (!writer.report(this)) return false;
    if (line) ++*line;
    for (CXMLNode* node : children_)
      if (!node->write(out, depth + 1, writer, line)) return false;
    appendTabs(out, depth);
    out += "</";
    writer.append(out, *name_, EMode::Name);
    out += '>';
  } else {
    out += "/>";
    if (!writer.report(this)) return false;
  }
  out += '\n';
  if (line) ++*line;
  return true;
}

// ---- CXMLChildIterator

bool CXMLChildIterator::next() {
  if (++position_ < node_->count()) return true;
  // Back before the first child, so a further call starts the walk again.
  position_ = -1;
  return false;
}

// ---- CXMLDocument

CXMLDocument::~CXMLDocument() { clear(); }

CXMLDocument* CXMLDocument::global() {
  static CXMLDocument document;
  return &document;
}

void CXMLDocument::clear() {
  // Detached first, the nodes do not look for themselves in the list as they go.
  std::vector<CXMLNode*> nodes;
  nodes.swap(topLevel_);
  root_ = nullptr;
  for (CXMLNode* node : nodes) {
    node->document_ = nullptr;
    delete node;
  }
  // Only after the nodes are gone, as they point into these pools. A node taken out of the tree
  // earlier must not be used after this.
  names_.clear();
  values_.clear();
  readEncoding_ = 0;
  writeEncoding_ = 0;
}

CXMLNode* CXMLDocument::createRoot(const QString& name) {
  // This also drops the top-level constructs and the write encoding, so setWriteEncoding() belongs
  // after this call. Without a root, constructs already present are kept and precede the new root.
  if (root_) clear();
  root_ = new CXMLNode(this, name.isNull() ? kEmpty : name);
  topLevel_.push_back(root_);
  return root_;
}

const QString* CXMLDocument::poolValue(const QString& text) {
  // Only raises 0 to 1; an encoding already noted stays, and the scan is then skipped.
  if (readEncoding_ < 1)
    for (const QChar c : text)
      if (c.unicode() >= 0x80) {
        readEncoding_ = 1;
        break;
      }
  return values_.pool(text);
}

void CXMLDocument::detachTopLevel(CXMLNode* node) {
  if (root_ == node) root_ = nullptr;
  // The last node is the likeliest to go.
  const auto it = std::find(topLevel_.rbegin(), topLevel_.rend(), node);
  // A reverse iterator's base() is one element further on, hence the step: for the last of three
  // nodes, base() is the end and std::next(it).base() is index 2.
  if (it != topLevel_.rend()) topLevel_.erase(std::next(it).base());
}

bool CXMLDocument::write(std::ostream& stream, int* line) {
  CXMLNode* declaration = nullptr;
  for (CXMLNode* node : topLevel_) {
    if (node == root_) continue;
    const QString text = node->value(QString(), true);
    if (text.contains(u"?xml")) declaration = node;
  }
  // An explicit write encoding wins; at 0 the read encoding decides. Write 0 with read 2 gives
  // UTF-8, write 1 with read 2 gives ISO-8859-1.
  const bool utf8 = writeEncoding_ >= 2 || (writeEncoding_ == 0 && readEncoding_ >= 2);
  // A generated declaration replaces the stored one, so that it names the encoding really used. At
  // 0 this happens only when the stored one names an encoding; otherwise it is written like any
  // other construct.
  const bool declare = (writeEncoding_ >= 1 && writeEncoding_ <= 3) ||
                       (writeEncoding_ == 0 && declaration && declaration->value_->contains(u"encoding"));
  // A refused write leaves the line counter as it found it.
  const int firstLine = line ? *line : 0;
  CXMLWriter writer(utf8);
  std::string out;
  if (writeEncoding_ == 3) out += "\xEF\xBB\xBF";
  if (declare) {
    out += utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    if (line) ++*line;
  }
  for (CXMLNode* node : topLevel_) {
    if (declare && node == declaration) continue;
    if (!node->write(out, 0, writer, line)) {
      if (line) *line = firstLine;
      return false;
    }
  }
  // The stream is touched only here, once the whole tree has been accepted.
  stream.write(out.data(), std::streamsize(out.size()));
  return true;
}
