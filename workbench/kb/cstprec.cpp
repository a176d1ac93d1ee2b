// cstprec.cpp: reading and writing of precompilation constants.
#include "kb/cstprec.h"

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

// Converts a precompilation constant to and from an element that holds its data in attributes,
// with one child for each allowed value. Reading appends to `values`, so it expects a fresh
// object.
CCstPrec::CCstPrec(const char* name) : CFileEltXML(name) {}

bool CCstPrec::readXml(CXMLNode* element) {
  readNameAttributes(element, nullptr);
  isInteger = attributeOf(element, "TYPE_CST") == "int";
  forced = isTrue(element->attribute(xmlTag("FORCER_CST"), QString(), false));
  // Any named child counts as a value, whatever its tag; nodes without a name, such as comments,
  // are skipped.
  CXMLChildIterator it(element);
  while (it.next())
    if (!it->name().isEmpty()) values.push_back(attributeOf(it.current(), "TEXTE"));
  return true;
}

bool CCstPrec::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("CST_PRECOMP"));
  writeNameAttributes(element, nullptr, false);
  // Both flags are written only when set, since a missing attribute reads back as false.
  if (isInteger) element->setAttribute(xmlTag("TYPE_CST"), QStringLiteral("int"));
  if (forced) element->setAttribute(xmlTag("FORCER_CST"), xmlValue("VRAI"));
  for (const std::string& v : values)
    element->addElement(xmlTag("VALEUR"))
        ->setAttribute(xmlTag("TEXTE"), fromLatin1(translateValueForSave(v)));
  return true;
}

void CCstPrec::collectTranslatableTexts(std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  texts.insert(values.begin(), values.end());
}
