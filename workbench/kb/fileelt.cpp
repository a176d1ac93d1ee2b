// fileelt.cpp: the three .bdc forms of an element's name and description, and the
// keeping of the comments in front of its children.
#include "kb/fileelt.h"

#include "kb/savetranslation.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/xmldocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

QString nameTagOf(const char* nameTag) { return xmlTag(nameTag ? nameTag : "NOM"); }

/// Comments are kept under the French form of the tag that follows them, so that a save
/// in the other language writes them back in front of the same child.
std::string commentKey(const QString& tag) {
  const std::string text = toLatin1(tag);
  const char* french = xmlTagTable().find(text.c_str());
  return french ? std::string(french) : text;
}

}  // namespace

QString xmlTag(const char* frenchTag) { return xmlTagTable().translate(frenchTag); }
QString xmlValue(const char* frenchValue) { return xmlValueTable().translate(frenchValue); }

namespace {

/// Opens and closes the form of a character that Latin-1 cannot hold: two C1 control bytes
/// (CSI and ST), which no Latin-1 text holds, around the code point in hexadecimal.
constexpr char kWideOpen = '\x9B';
constexpr char kWideClose = '\x9C';

/// The value of an upper-case hexadecimal digit, or -1.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string toLatin1(const QString& text) {
  const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype length = text.size();
  // Qt's conversion is vectorised and gives one byte a character, '?' for one that Latin-1
  // cannot hold. When no '?' stands for such a character and no CSI needs its form, its bytes
  // are the answer; otherwise the conversion below, run by run.
  const QByteArray quick = text.toLatin1();
  const char* bytes = quick.constData();
  bool same = quick.size() == length && std::memchr(bytes, kWideOpen, size_t(length)) == nullptr;
  for (const char* at = bytes; same && (at = static_cast<const char*>(std::memchr(at, '?', size_t(bytes + length - at))));
       ++at)
    same = chars[at - bytes] == u'?';
  if (same) return std::string(bytes, size_t(length));

  const auto plain = [](char16_t c) { return c <= 0xFF && c != static_cast<unsigned char>(kWideOpen); };
  std::string out;
  out.reserve(size_t(length));
  for (qsizetype i = 0; i < length;) {
    // A run of characters that stand for themselves, copied at once.
    qsizetype end = i;
    while (end < length && plain(chars[end])) ++end;
    if (end > i) {
      const size_t at = out.size();
      out.resize(at + size_t(end - i));
      std::transform(chars + i, chars + end, out.begin() + std::ptrdiff_t(at), [](char16_t c) { return char(c); });
      i = end;
      continue;
    }
    char32_t c = chars[i++];
    if (QChar::isHighSurrogate(c) && i < length && QChar::isLowSurrogate(chars[i]))
      c = QChar::surrogateToUcs4(char16_t(c), chars[i++]);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", unsigned(c));
    out += kWideOpen;
    out += digits;
    out += kWideClose;
  }
  return out;
}

QString fromLatin1(const std::string& text) {
  QString out;
  out.reserve(qsizetype(text.size()));
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kWideOpen) {
      // At most six digits: the code point of a character is below 0x110000.
      char32_t c = 0;
      size_t end = i + 1;
      for (int digit; end < text.size() && end - i <= 6 && (digit = hexDigit(text[end])) >= 0; ++end)
        c = c * 16 + char32_t(digit);
      if (end > i + 1 && end < text.size() && text[end] == kWideClose && c <= 0x10FFFF) {
        out += c <= 0xFFFF ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);
        i = end;
        continue;
      }
    }
    out += QChar(char16_t(static_cast<unsigned char>(text[i])));
  }
  return out;
}

bool equalsLatin1(const QString& text, const std::string& latin1) {
  if (latin1.find(kWideOpen) != std::string::npos) return text == fromLatin1(latin1);
  return text == QLatin1StringView(latin1.data(), qsizetype(latin1.size()));
}

// A '-' followed by '-', '~' or the end of the text gets a '~' after it, so that the
// comment holds no "--" and does not end with '-'; reading drops the '~' after a '-'.
std::string descriptionToComment(const std::string& description) {
  std::string out;
  out.reserve(description.size() + 4);
  for (size_t i = 0; i < description.size(); ++i) {
    out += description[i];
    if (description[i] == '-' &&
        (i + 1 == description.size() || description[i + 1] == '-' || description[i + 1] == '~'))
      out += '~';
  }
  return out;
}

std::string commentToDescription(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '-' && i + 1 < text.size() && text[i + 1] == '~') ++i;
  }
  return out;
}

CFileElt::CFileElt(const char* name, const char* fileName, int line)
    : name(name ? name : ""), fileName(fileName ? fileName : ""), line(line) {}

CFileElt::~CFileElt() = default;

void CFileElt::clear() {
  name.clear();
  fileName.clear();
  description.clear();
}

CFileEltXML::CFileEltXML(const char* name, const char* fileName, int line)
    : CFileElt(name, fileName, line) {}

void CFileEltXML::readPlace(CXMLNode* node) {
  line = node->line();
  fileName = toLatin1(node->document()->fileName());
}

void CFileEltXML::keepComments(CXMLNode* node, std::initializer_list<QString> writtenTags) {
  // Comments in front of any other child, or after the last one, are kept here but no writer
  // gives them back: the log says so, once a place.
  auto keep = [&](const std::string& key, const QString& tag, std::vector<std::string>& run) {
    auto& kept = xmlComments[key];
    kept.insert(kept.end(), run.begin(), run.end());
    run.clear();
    for (const QString& written : writtenTags)
      if (!tag.isEmpty() && commentKey(written) == key) return;
    const QString where = tag.isEmpty() ? QStringLiteral("</%1>").arg(node->name()) : QStringLiteral("<%1>").arg(tag);
    CLogManager::instance()->warning(messageText(
        QString::fromUtf8("Ligne %1 : un commentaire devant %2 dans <%3> n'est pas r\u00e9\u00e9crit")
            .arg(QString::number(node->line()), where, node->name()),
        QStringLiteral("Line %1: a comment in front of %2 in <%3> is not written back")
            .arg(QString::number(node->line()), where, node->name())));
  };
  std::vector<std::string> run;
  CXMLChildIterator it(node);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (child->name().isEmpty())
      run.push_back(toLatin1(child->value(QString(), false)));
    else if (!run.empty())
      keep(commentKey(child->name()), child->name(), run);
  }
  if (!run.empty()) keep("", QString(), run);
}

bool CFileEltXML::readNameElements(CXMLNode* node, const char* nameTag) {
  readPlace(node);
  name = toLatin1(node->childValue(nameTagOf(nameTag), node->name()));
  description = toLatin1(node->childValue(xmlTag("DESCRIPTION"), QString()));
  keepComments(node, {nameTagOf(nameTag), xmlTag("DESCRIPTION")});
  return true;
}

bool CFileEltXML::readNameAttributes(CXMLNode* node, const char* nameTag) {
  readPlace(node);
  name = toLatin1(node->attribute(nameTagOf(nameTag), node->name(), false));
  description = toLatin1(node->attribute(xmlTag("DESCRIPTION"), QString(), false));
  return true;
}

bool CFileEltXML::readNameAndCommentDescription(CXMLNode* node, const char* nameTag) {
  readPlace(node);
  const QString tag = nameTagOf(nameTag);
  name = toLatin1(node->childValue(tag, node->name()));
  keepComments(node, {tag});
  auto entry = xmlComments.find(commentKey(tag));
  if (description.empty() && entry != xmlComments.end()) {
    std::vector<std::string>& kept = entry->second;
    const std::string& first = kept.front();
    // Only a real comment carries the description; other constructs stay kept.
    if (first.size() >= 7 && first.compare(0, 4, "<!--") == 0 &&
        first.compare(first.size() - 3, 3, "-->") == 0) {
      description = commentToDescription(first.substr(4, first.size() - 7));
      kept.erase(kept.begin());
      if (kept.empty()) xmlComments.erase(entry);
    }
  }
  return true;
}

const std::string& CFileEltXML::nameForSave(bool wordName) const {
  return wordName ? translateWordForSave(name) : translateValueForSave(name);
}

void CFileEltXML::writeKeptComments(CXMLNode* node, const QString& tag) {
  auto entry = xmlComments.find(commentKey(tag));
  if (entry == xmlComments.end()) return;
  for (const std::string& comment : entry->second) node->addElement(QString(), fromLatin1(comment));
}

bool CFileEltXML::writeNameElements(CXMLNode* node, const char* nameTag, bool wordName) {
  xmlNode = node;
  const QString tag = nameTagOf(nameTag);
  writeKeptComments(node, tag);
  node->addElement(tag, fromLatin1(nameForSave(wordName)));
  const QString descTag = xmlTag("DESCRIPTION");
  writeKeptComments(node, descTag);
  if (!description.empty()) node->addElement(descTag, fromLatin1(translateValueForSave(description)));
  return true;
}

bool CFileEltXML::writeNameAttributes(CXMLNode* node, const char* nameTag, bool wordName) {
  xmlNode = node;
  const QString tag = nameTagOf(nameTag);
  writeKeptComments(node, tag);
  node->setAttribute(tag, fromLatin1(nameForSave(wordName)));
  if (!description.empty())
    node->setAttribute(xmlTag("DESCRIPTION"), fromLatin1(translateValueForSave(description)));
  return true;
}

bool CFileEltXML::writeNameAndCommentDescription(CXMLNode* node, const char* nameTag,
                                                 bool wordName) {
  xmlNode = node;
  if (!description.empty()) {
    const std::string text = descriptionToComment(translateValueForSave(description));
    node->addElement(QString(), fromLatin1("<!--" + text + "-->"));
  }
  const QString tag = nameTagOf(nameTag);
  writeKeptComments(node, tag);
  node->addElement(tag, fromLatin1(nameForSave(wordName)));
  return true;
}

void CFileEltXML::takeLineFromNode() {
  if (!xmlNode) return;
  line = xmlNode->line();
  xmlNode = nullptr;
}

CInheritElt::CInheritElt(const char* name, const char* fileName, int line)
    : CFileEltXML(name, fileName, line) {}

CVrlCharact::CVrlCharact(const char* name, const char* fileName, int line)
    : CFileElt(name, fileName, line) {}

void CVrlCharact::clear() {
  values.clear();
  CFileElt::clear();
}
