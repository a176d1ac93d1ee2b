// fileelt.h: base classes of every knowledge-base element of the workbench: name,
// description, source and line, XML comments kept from the .bdc form.
#pragma once

#include <QString>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class CXMLNode;

/// An element with a name, a description and the place it was read from.
class CFileElt {
 public:
  /// A null name or file name is taken as the empty text.
  explicit CFileElt(const char* name = nullptr, const char* fileName = nullptr, int line = 0);
  CFileElt(const CFileElt&) = default;
  CFileElt& operator=(const CFileElt&) = default;
  virtual ~CFileElt();
  /// Empties name, file name and description; the line stays.
  virtual void clear();

  std::string name;         ///< The element's name.
  std::string fileName;     ///< File the element was read from.
  std::string description;  ///< Free text.
  int line = 0;             ///< Line of the element in its source; 0 when unknown.
};

/// An element of the .bdc description: keeps the XML comments of its form and the
/// node written last for it, through which it learns its line in the written file.
class CFileEltXML : public CFileElt {
 public:
  explicit CFileEltXML(const char* name = nullptr, const char* fileName = nullptr, int line = 0);

  /// Child-element form: name and DESCRIPTION children, comments kept.
  bool readNameElements(CXMLNode* node, const char* nameTag);
  /// Attribute form: name and DESCRIPTION attributes, no comments kept.
  bool readNameAttributes(CXMLNode* node, const char* nameTag);
  /// Comment form: name child, the first comment in front of it as description.
  bool readNameAndCommentDescription(CXMLNode* node, const char* nameTag);

  /// The writers give the name child (or attribute) also for an empty name: an element
  /// without one reads back named after its own tag.
  bool writeNameElements(CXMLNode* node, const char* nameTag, bool wordName);
  bool writeNameAttributes(CXMLNode* node, const char* nameTag, bool wordName);
  bool writeNameAndCommentDescription(CXMLNode* node, const char* nameTag, bool wordName);
  /// Appends to `node` the comments kept under `tag` (in either language).
  void writeKeptComments(CXMLNode* node, const QString& tag);
  /// Takes the line of the node written last, then forgets the node.
  void takeLineFromNode();

  /// Kept comments, with their delimiters, by the French form of the tag of the child
  /// that follows them ("" after the last child), in document order.
  std::map<std::string, std::vector<std::string>> xmlComments;
  CXMLNode* xmlNode = nullptr;  ///< Node of the last write, not owned; null once its line is taken.

 private:
  void readPlace(CXMLNode* node);
  /// Keeps the comments of `node` by the tag of the child they stand in front of; those a
  /// writer does not give back (in front of other tags than `writtenTags`, or after the last
  /// child) are reported in the log.
  void keepComments(CXMLNode* node, std::initializer_list<QString> writtenTags);
  const std::string& nameForSave(bool wordName) const;
};

/// A graphic variant or connection point, possibly shown because an ancestor type defines it.
class CInheritElt : public CFileEltXML {
 public:
  explicit CInheritElt(const char* name = nullptr, const char* fileName = nullptr, int line = 0);

  std::string inheritedFrom;  ///< Ancestor type defining the element; empty for an own element.
};

/// A member of a type as the Varlan text declares it.
class CVrlCharact : public CFileElt {
 public:
  explicit CVrlCharact(const char* name = nullptr, const char* fileName = nullptr, int line = 0);
  void clear() override;

  std::vector<std::string> values;  ///< Values listed for the member.
};

/// The XML tag table's form of a French tag, in its current language.
QString xmlTag(const char* frenchTag);
/// The XML value table's form of a French value, in its current language.
QString xmlValue(const char* frenchValue);

/// Element texts are Latin-1 bytes; the XML tree and the dialogs hold QStrings. A character
/// Latin-1 cannot hold (and the C1 control CSI) is held as CSI, its code point in upper-case
/// hexadecimal, and ST (bytes 9B and 9C), so the two conversions give every character back.
std::string toLatin1(const QString& text);
QString fromLatin1(const std::string& text);
/// True when `fromLatin1(latin1)` equals `text`; built only when `latin1` holds an escape.
bool equalsLatin1(const QString& text, const std::string& latin1);

/// A description as carried inside an XML comment: "--" and a final "-" cannot
/// close or break the comment. `commentToDescription` gives the text back.
std::string descriptionToComment(const std::string& description);
std::string commentToDescription(const std::string& text);
