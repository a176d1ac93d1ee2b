// xmldocument.cpp: nodes, pools and the writer of the workbench's XML tree.
#include "utils/xmldocument.h"

#include "utils/logmanager.h"

#include <algorithm>
#include <ostream>

namespace {

const QString kEmpty = QStringLiteral("");

/// Appends `text` encoded as UTF-8, or as ISO-8859-1 with '?' for a character it cannot hold.
void appendEncoded(std::string& out, const QString& text, bool utf8) {
  if (utf8) {
    out += text.toStdString();
    return;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
      ++i;  // one character, one '?'
    out += c <= 0xFF ? char(c) : '?';
  }
}

/// `text` with the markup characters escaped; in attribute mode line ends become blanks.
QString escaped(const QString& text, bool attribute) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '<': out += u"&lt;"; break;
      case '>': out += u"&gt;"; break;
      case '&': out += u"&amp;"; break;
      case '"': out += u"&quot;"; break;
      case '\'': out += u"&apos;"; break;
      case '\n':
      case '\r': out += attribute ? QChar(u' ') : c; break;
      default: out += c;
    }
  }
  return out;
}

void appendTabs(std::string& out, int depth) { out.append(size_t(depth), '\t'); }

}  // namespace

// ---- CXMLStringPool

const QString* CXMLStringPool::pool(const QString& text) {
  if (text.isEmpty()) return nullptr;
  return &*strings_.insert(text).first;
}

const QString* CXMLStringPool::find(const QString& text) const {
  const auto it = strings_.find(text);
  return it == strings_.end() ? nullptr : &*it;
}

// ---- CXMLNodeTab

CXMLNode* CXMLNodeTab::takeAt(int index) {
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

CXMLNode::CXMLNode(CXMLDocument* document, const QString* name, const QString* value, int line)
    : line_(line), name_(name), value_(value), document_(document) {}

CXMLNode::~CXMLNode() {
  if (parent_)
    parent_->remove(this);
  else if (document_)
    document_->detachTopLevel(this);
  for (CXMLNode* node : children_) {
    node->parent_ = nullptr;
    node->document_ = nullptr;  // already owned here: nothing to leave
    delete node;
  }
}

const QString& CXMLNode::name() const { return name_ ? *name_ : kEmpty; }

QString CXMLNode::value(const QString& defaultValue, bool required) const {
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
  return node->value_ ? *node->value_ : kEmpty;
}

QString CXMLNode::attribute(const QString& name, const QString& defaultValue, bool required) const {
  if (const QString* pooled = document_->names_.find(name)) {
    for (const auto& [key, value] : attributes_)
      if (key == pooled) return value ? *value : kEmpty;
  }
  if (required) {
    QString message;
    formatString(&message, "L'attribut %s n'existe pas dans le noeud %s", name.toUtf8().constData(),
                 this->name().toUtf8().constData());
    CLogManager::instance()->raise(message);
  }
  return defaultValue;
}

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
  index = std::clamp(index, 0, count());
  children_.insert(children_.begin() + index, node);
  return node;
}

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
  for (const CXMLNode* up = this; up; up = up->parent_)
    if (up == node) return nullptr;
  if (node->parent_)
    node->parent_->remove(node);
  else if (node->document_)
    node->document_->detachTopLevel(node);
  node->movePools(document_);
  adopt(node);
  return node;
}

bool CXMLNode::setPooledAttribute(const QString* name, const QString* value) {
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
  if (name.isEmpty()) return false;
  return setPooledAttribute(document_->names_.pool(name), document_->poolValue(value));
}

bool CXMLNode::setIntAttribute(const QString& name, int value) {
  return setAttribute(name, QString::number(value));
}

bool CXMLNode::setInt64Attribute(const QString& name, qint64 value) {
  return setAttribute(name, QString::number(value));
}

void CXMLNode::write(std::string& out, int depth, bool utf8, int* line) {
  if (line) line_ = *line;
  if (!name_) {
    if (!children_.empty()) {
      for (CXMLNode* node : children_) node->write(out, depth, utf8, line);
    } else if (value_) {
      appendTabs(out, depth);
      appendEncoded(out, *value_, utf8);
      out += '\n';
      // A construct may span lines: count them so that later nodes get their true line.
      if (line) *line += 1 + int(value_->count(u'\n'));
    }
    return;
  }
  appendTabs(out, depth);
  out += '<';
  appendEncoded(out, *name_, utf8);
  for (const auto& [key, value] : attributes_) {
    out += ' ';
    appendEncoded(out, *key, utf8);
    out += "=\"";
    if (value) appendEncoded(out, escaped(*value, true), utf8);
    out += '"';
  }
  if (value_) {
    out += '>';
    appendEncoded(out, escaped(*value_, false), utf8);
    if (line) *line += int(value_->count(u'\n'));
    out += "</";
    appendEncoded(out, *name_, utf8);
    out += '>';
  } else if (!children_.empty()) {
    out += ">\n";
    if (line) ++*line;
    for (CXMLNode* node : children_) node->write(out, depth + 1, utf8, line);
    appendTabs(out, depth);
    out += "</";
    appendEncoded(out, *name_, utf8);
    out += '>';
  } else {
    out += "/>";
  }
  out += '\n';
  if (line) ++*line;
}

// ---- CXMLChildIterator

bool CXMLChildIterator::next() {
  if (++position_ < node_->count()) return true;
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
  while (!topLevel_.empty()) delete topLevel_.back();  // each node leaves the list itself
  root_ = nullptr;
  names_.clear();
  values_.clear();
  readEncoding_ = 0;
  writeEncoding_ = 0;
}

CXMLNode* CXMLDocument::createRoot(const QString& name) {
  if (root_) clear();
  root_ = new CXMLNode(this, name.isNull() ? kEmpty : name);
  topLevel_.push_back(root_);
  return root_;
}

const QString* CXMLDocument::poolValue(const QString& text) {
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
  const auto it = std::find(topLevel_.begin(), topLevel_.end(), node);
  if (it != topLevel_.end()) topLevel_.erase(it);
}

void CXMLDocument::write(std::ostream& stream, int* line) {
  CXMLNode* declaration = nullptr;
  for (CXMLNode* node : topLevel_) {
    if (node == root_) continue;
    const QString text = node->value(QString(), true);
    if (text.contains(u"?xml")) declaration = node;
  }
  const bool utf8 = writeEncoding_ >= 2 || (writeEncoding_ == 0 && readEncoding_ >= 2);
  const bool declare = (writeEncoding_ >= 1 && writeEncoding_ <= 3) ||
                       (writeEncoding_ == 0 && declaration && declaration->value_->contains(u"encoding"));
  std::string out;
  if (writeEncoding_ == 3) out += "\xEF\xBB\xBF";
  if (declare) {
    out += utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                : "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    if (line) ++*line;
  }
  for (CXMLNode* node : topLevel_) {
    if (declare && node == declaration) continue;
    node->write(out, 0, utf8, line);
  }
  stream.write(out.data(), std::streamsize(out.size()));
}
