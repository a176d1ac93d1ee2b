// vrlkbxml.h: the .bdc description of a knowledge base at document level.
#pragma once

#include <iosfwd>
#include <set>
#include <unordered_set>

class CVrlClass;
class CVrlKB;
class CXMLDocument;
class CXMLNode;

/// Builds, writes and reads the .bdc tree of a knowledge base: the root, its children in
/// written order, and the reader's dispatch of the root's children.
class CVrlKBXml {
 public:
  explicit CVrlKBXml(CVrlKB& kb) : kb_(kb) {}

  /// See `CVrlKB::buildXml`.
  bool build(CXMLDocument& document);
  /// See `CVrlKB::writeXml`.
  bool write(std::ostream& out, bool bare);
  /// See `CVrlKB::readXml`.
  bool read(CXMLNode* root);

 private:
  /// Writes the root's text children: author, dates and characteristic texts.
  void buildTexts(CXMLNode* root);
  /// Lets the elements written last take the lines of their nodes.
  void takeLinesFromNodes();
  /// `read` without the catching of a missing required value.
  bool readElements(CXMLNode* root);
  /// Reads one child of the root; false when it cannot be read.
  bool readChild(CXMLNode* child);
  /// Reads a child of the root that holds one of the knowledge base's texts; false when
  /// `child` is no such element.
  bool readText(const CXMLNode* child);
  /// Reads the LISTE_GRN element.
  bool readNamingRuleGroups(CXMLNode* list);
  /// Reads a TYPE element into its class, created when the text does not declare it.
  bool readTypeElement(CXMLNode* element);

  CVrlKB& kb_;
  std::set<const CVrlClass*> described_;  ///< The classes whose TYPE element was read.
  std::unordered_set<const CVrlClass*> listed_;  ///< The classes of the knowledge base's `xmlClasses`.
};
