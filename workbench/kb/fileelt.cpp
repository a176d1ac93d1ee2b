// fileelt.cpp: the three .bdc forms of an element's name and description, and the
// keeping of the comments in front of its children.
#include "kb/fileelt.h"

#include "kb/savetranslation.h"
#include "utils/keywordtable.h"
#include "utils/xmldocument.h"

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

std::string toLatin1(const QString& text) { return text.toLatin1().toStdString(); }
QString fromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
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

void CFileEltXML::keepComments(CXMLNode* node) {
  std::vector<std::string> run;
  CXMLChildIterator it(node);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (child->name().isEmpty()) {
      run.push_back(toLatin1(child->value(QString(), false)));
      continue;
    }
    if (!run.empty()) {
      auto& kept = xmlComments[commentKey(child->name())];
      kept.insert(kept.end(), run.begin(), run.end());
      run.clear();
    }
  }
  if (!run.empty()) {
    auto& kept = xmlComments[""];
    kept.insert(kept.end(), run.begin(), run.end());
  }
}

bool CFileEltXML::readNameElements(CXMLNode* node, const char* nameTag) {
  readPlace(node);
  name = toLatin1(node->childValue(nameTagOf(nameTag), node->name()));
  description = toLatin1(node->childValue(xmlTag("DESCRIPTION"), QString()));
  keepComments(node);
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
  keepComments(node);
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
  if (!name.empty()) node->addElement(tag, fromLatin1(nameForSave(wordName)));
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
  if (!name.empty()) node->addElement(tag, fromLatin1(nameForSave(wordName)));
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
