// xmlparser.cpp: the reader of the workbench's XML tree.
#include "utils/xmlparser.h"

#include "utils/logmanager.h"
#include "utils/messagechooser.h"
#include "utils/textbytes.h"

#include <QFile>

#include <istream>
#include <iterator>
#include <string>

namespace {

enum class EXmlMessage {
#define XMLMSG(id, english, french) id,
#include "utils/xmlmessages.def"
#undef XMLMSG
};

struct SXmlMessageText {
  const char* english;
  const char* french;
};

constexpr SXmlMessageText kXmlMessages[] = {
#define XMLMSG(id, english, french) {english, french},
#include "utils/xmlmessages.def"
#undef XMLMSG
};

/// Logs an error of the reader, in the current language, with the file name and line.
void reportXml(EXmlMessage id, const QString& file, int line, const QString& name = QString(),
               const QString& expected = QString()) {
  const SXmlMessageText& m = kXmlMessages[int(id)];
  const QString format = chooseMessage(QString::fromUtf8(m.french), QString::fromUtf8(m.english));
  const QString number = QString::number(line);
  QString text;
  switch (id) {
    case EXmlMessage::OPEN_FAILED: text = format.arg(file); break;
    case EXmlMessage::NO_END_TAG_FOR: text = format.arg(file, number, name); break;
    case EXmlMessage::WRONG_END_TAG: text = format.arg(file, number, name, expected); break;
    default: text = format.arg(file, number);
  }
  CLogManager::instance()->error(text);
}

/// Reads the character reference ("&#" decimal digits ";" or "&#x" hexadecimal digits ";") at
/// `at` of `bytes` into `out` and answers its length; 0, adding nothing, when there is none or
/// it names a character XML cannot hold.
size_t characterReference(const std::string& bytes, size_t at, QString& out) {
  if (bytes.compare(at, 2, "&#") != 0) return 0;
  size_t i = at + 2;
  const bool hex = i < bytes.size() && bytes[i] == 'x';
  if (hex) ++i;
  char32_t value = 0;
  const size_t first = i;
  for (; i < bytes.size() && value <= 0x10FFFF; ++i) {
    const char c = bytes[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (hex && c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else break;
    value = value * (hex ? 16 : 10) + digit;
  }
  if (i == first || i >= bytes.size() || bytes[i] != ';' || !isXmlCharacter(value)) return 0;
  out += QString::fromUcs4(&value, 1);
  return i + 1 - at;
}

/// Decodes file bytes: each well-formed UTF-8 sequence is one character (encoding at least 2),
/// any other byte of 0x80 or more its Latin-1 character (encoding at least 1). With `entities`,
/// &lt; &gt; &amp; &quot; &apos;, &nbsp; (a blank) and character references are replaced;
/// other ampersands stay.
QString decodeBytes(const std::string& bytes, bool entities, int& encoding) {
  static const struct {
    const char* entity;
    char16_t character;
  } kEntities[] = {{"&lt;", u'<'},    {"&gt;", u'>'},    {"&amp;", u'&'},
                   {"&quot;", u'"'},  {"&apos;", u'\''}, {"&nbsp;", u' '}};
  QString out;
  out.reserve(qsizetype(bytes.size()));
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c == '&' && entities) {
      if (const size_t length = characterReference(bytes, i, out)) {
        i += length;
        continue;
      }
      bool replaced = false;
      for (const auto& e : kEntities) {
        if (bytes.compare(i, std::char_traits<char>::length(e.entity), e.entity) == 0) {
          out += QChar(e.character);
          i += std::char_traits<char>::length(e.entity);
          replaced = true;
          break;
        }
      }
      if (!replaced) out += QChar(u'&'), ++i;
    } else if (c < 0x80) {
      out += QChar(char16_t(c));
      ++i;
    } else if (const int length = utf8SequenceLength(p + i, n - i)) {
      out += QString::fromUtf8(bytes.data() + i, length);
      i += size_t(length);
      encoding = std::max(encoding, 2);
    } else {
      out += QChar(char16_t(c));
      ++i;
      encoding = std::max(encoding, 1);
    }
  }
  return out;
}

}  // namespace

const QString kCdataOpen = QStringLiteral("<![CDATA[");
const QString kCdataClose = QStringLiteral("]]>");

/// One read of a document: the cursor over its bytes and the steps of the grammar.
class CXMLReader {
 public:
  CXMLReader(CXMLDocument* document, const std::string& bytes, const QString& fileName, int& line)
      : document_(document), bytes_(bytes), fileName_(fileName), line_(line) {}

  /// Reads the whole document; answers the root element read, or null after an error.
  bool readDocument(CXMLNode*& root);

 private:
  static constexpr int kEnd = -1;

  /// What a markup item turned out to be.
  struct SItem {
    const QString* name = nullptr;  ///< The pooled name, when one was read.
    bool construct = false;         ///< A comment, declaration or other construct was read.
    bool emptyTag = false;          ///< The name was followed by "/>".
    QString text;                   ///< The construct's text.
  };
  enum class EStart { Fail, Empty, Content };

  /// Reads the next byte as the current character, counting lines.
  int next() {
    if (pos_ >= bytes_.size()) return current_ = kEnd;
    current_ = static_cast<unsigned char>(bytes_[pos_++]);
    if (current_ == '\n') ++line_;
    return current_;
  }
  static bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  /// Reads past blanks; the first other character becomes current.
  void skipBlanks() {
    do next();
    while (isBlank(current_));
  }
  /// Reads bytes up to `stop` (consumed, not kept) or the end.
  std::string readUpTo(int stop) {
    std::string text;
    while (next() != kEnd && current_ != stop) text += char(current_);
    return text;
  }
  QString decode(const std::string& bytes, bool entities) {
    return decodeBytes(bytes, entities, document_->readEncoding_);
  }
  void report(EXmlMessage id, const QString& name = QString(), const QString& expected = QString());

  const QString* readName();
  SItem readItem();
  EStart readAttributes(CXMLNode* element);
  bool readContent(CXMLNode* element, int depth);
  /// Reads an element whose name was just read; on failure it is deleted and null answered.
  CXMLNode* readElement(const SItem& item, int depth);

  CXMLDocument* document_;
  const std::string& bytes_;
  const QString& fileName_;
  int& line_;
  size_t pos_ = 0;
  int current_ = kEnd;
};

void CXMLReader::report(EXmlMessage id, const QString& name, const QString& expected) {
  reportXml(id, fileName_, line_, name, expected);
}

const QString* CXMLReader::readName() {
  std::string name;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
  for (;;) {
    const int c = current_;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':') {
      name += char(c);
    } else if (c >= 0xC0 && c <= 0xFF) {
      // A letter in UTF-8 is kept whole; a lone byte is a Latin-1 letter.
      const int length = utf8SequenceLength(p + pos_ - 1, bytes_.size() - pos_ + 1);
      name.append(bytes_, pos_ - 1, size_t(length ? length : 1));
      if (length) pos_ += size_t(length - 1);
    } else {
      break;
    }
    next();
  }
  if (name.empty()) return nullptr;
  return document_->names_.pool(decode(name, false));
}

CXMLReader::SItem CXMLReader::readItem() {
  SItem item;
  skipBlanks();
  if (current_ == '<') next();
  if (current_ == '!' || current_ == '?') {
    std::string text = current_ == '!' ? "<!" : "<?";
    bool cdata = false, comment = false, first = true;
    for (;;) {
      // A NUL, which no XML file can hold, would end the construct's text and cut off its
      // closing delimiter, so that it is written back unclosed: the construct is read without it.
      std::string piece = readUpTo('>');
      std::erase(piece, '\0');
      if (current_ == '>') piece += '>';
      if (first) {
        cdata = piece.starts_with("[CDATA[");
        comment = piece.starts_with("--");
        first = false;
      }
      if (cdata && piece.find("]]") != std::string::npos) cdata = false;
      if (comment && piece.find("-->") != std::string::npos) comment = false;
      text += piece;
      if (current_ == kEnd || (!cdata && !comment)) break;
    }
    // Constructs are kept as written: their content is not entity-decoded.
    item.text = decode(text, false);
    item.construct = true;
    current_ = '!';
    return item;
  }
  item.name = readName();
  if (item.name && current_ == '/') {
    while (next() != kEnd && current_ != '>') {}
    current_ = '/';
    item.emptyTag = true;
  }
  return item;
}

CXMLReader::EStart CXMLReader::readAttributes(CXMLNode* element) {
  for (;;) {
    const SItem item = readItem();
    if (!item.name) {
      if (current_ == '/') {
        skipBlanks();
        if (current_ != '>') {
          report(EXmlMessage::NO_END_TAG);
          return EStart::Fail;
        }
        return EStart::Empty;
      }
      if (current_ == '>' && !item.construct) return EStart::Content;
      report(EXmlMessage::ATTR_NO_VALUE);
      return EStart::Fail;
    }
    if (current_ != '=' && current_ != '/' && current_ != '>') skipBlanks();
    if (current_ != '=') {
      report(EXmlMessage::ATTR_NO_VALUE);
      return EStart::Fail;
    }
    skipBlanks();
    if (current_ != '"') {
      report(EXmlMessage::ATTR_NO_VALUE);
      return EStart::Fail;
    }
    const std::string value = readUpTo('"');
    element->setPooledAttribute(item.name, document_->values_.pool(decode(value, true)));
  }
}

CXMLNode* CXMLReader::readElement(const SItem& item, int depth) {
  auto* element = new CXMLNode(document_, item.name, nullptr, line_);
  if (item.emptyTag) return element;
  if (depth > CXMLParser::kMaxDepth) {
    report(EXmlMessage::TOO_DEEP);
    delete element;
    return nullptr;
  }
  const EStart start = current_ == '>' ? EStart::Content : readAttributes(element);
  if (start == EStart::Fail || (start == EStart::Content && !readContent(element, depth))) {
    delete element;
    return nullptr;
  }
  return element;
}

bool CXMLReader::readContent(CXMLNode* element, int depth) {
  QString text = decode(readUpTo('<'), true);
  for (;;) {
    SItem item = readItem();
    if (item.construct && item.text.startsWith(kCdataOpen)) {
      // A CDATA section is text as it stands, and the text after it goes on.
      text += item.text.mid(kCdataOpen.size(), item.text.endsWith(kCdataClose)
                                                   ? item.text.size() - kCdataOpen.size() - kCdataClose.size()
                                                   : -1);
      text += decode(readUpTo('<'), true);
    } else if (item.construct) {
      element->adopt(new CXMLNode(document_, nullptr, document_->values_.pool(item.text), 0));
    } else if (!item.name) {
      if (current_ == '/') break;
      if (current_ == '>') continue;
      report(EXmlMessage::NO_END_TAG_FOR, element->name());
      return false;
    } else {
      CXMLNode* child = readElement(item, depth + 1);
      if (!child) return false;
      element->adopt(child);
    }
  }
  element->value_ = document_->values_.pool(text);
  next();
  const QString* name = readName();
  if (current_ != '>') skipBlanks();
  if (name != element->name_ || current_ != '>') {
    report(EXmlMessage::WRONG_END_TAG, name ? *name : QStringLiteral(""), element->name());
    return false;
  }
  return true;
}

bool CXMLReader::readDocument(CXMLNode*& root) {
  const std::string prolog = readUpTo('<');
  if (prolog == "\xEF\xBB\xBF") {
    document_->readEncoding_ = 3;
  } else if (prolog.find_first_not_of(" \t\n\r") != std::string::npos) {
    report(EXmlMessage::UNKNOWN_CHAR);
    return false;
  }
  for (;;) {
    const SItem item = readItem();
    if (item.construct) {
      auto* node = new CXMLNode(document_, nullptr, document_->values_.pool(item.text), 0);
      document_->topLevel_.push_back(node);
      if (item.text.size() > 1 && item.text[1] == u'?' && item.text.contains(u"encoding=")) {
        if (item.text.contains(u"UTF-8", Qt::CaseInsensitive))
          document_->readEncoding_ = std::max(document_->readEncoding_, 2);
        else if (item.text.contains(u"ISO-8859-1", Qt::CaseInsensitive) ||
                 item.text.contains(u"LATIN-1", Qt::CaseInsensitive))
          document_->readEncoding_ = 1;
      }
    } else if (item.name) {
      CXMLNode* element = readElement(item, 1);
      if (!element) return false;
      root = element;
      document_->root_ = element;
      document_->topLevel_.push_back(element);
    } else if (current_ == kEnd) {
      break;
    }
  }
  if (!root) {
    report(EXmlMessage::NO_END_TAG);
    return false;
  }
  return true;
}

// ---- CXMLParser

CXMLParser::~CXMLParser() { reset(); }

void CXMLParser::reset() {
  document_->clear();
  root_ = nullptr;
  line_ = 0;
  fileName_.clear();
}

bool CXMLParser::parse(std::istream& in, const QString& fileName) {
  return parseBytes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), fileName);
}

bool CXMLParser::parseBytes(const std::string& bytes, const QString& fileName) {
  fileName_ = fileName;
  if (root_) return false;
  line_ = 1;
  CXMLReader reader(document_, bytes, fileName_, line_);
  return reader.readDocument(root_);
}

bool CXMLParser::parseFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fileName_ = path;
    reportXml(EXmlMessage::OPEN_FAILED, path, 0);
    return false;
  }
  // Text mode: the CR of each CR LF is dropped.
  const QByteArray raw = file.readAll();
  std::string bytes;
  bytes.reserve(size_t(raw.size()));
  for (qsizetype i = 0; i < raw.size(); ++i)
    if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n') bytes += raw[i];
  return parseBytes(bytes, path);
}

int detectEncoding(const QByteArray& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
  const size_t n = size_t(text.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned c = p[i];
    if (c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 126)) continue;
    return utf8SequenceLength(p + i, n - i) ? 2 : 1;
  }
  return 0;
}
