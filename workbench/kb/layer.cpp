// layer.cpp: reading and writing of layers.
#include "kb/layer.h"

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

// Moves a layer between its CALQUE element and its fields: an image file and a list of type names.
// Reading and writing use the same tags.
CLayer::CLayer() = default;

bool CLayer::readXml(CXMLNode* element) {
  readNameElements(element, nullptr);
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    // A later FICHIER replaces the earlier one, while TYPE elements add up in document order.
    if (isTag(child, "FICHIER")) imageFile = iconFolderName(child, textOf(child));
    else if (isTag(child, "TYPE")) types.push_back(textOf(child));
  }
  return true;
}

bool CLayer::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("CALQUE"));
  writeNameElements(element, nullptr, false);
  if (!imageFile.empty()) addText(element, "FICHIER", translateValueForSave(imageFile));
  for (const std::string& type : types) addText(element, "TYPE", translateWordForSave(type));
  return true;
}

void CLayer::collectTranslatableTexts(std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  // An empty image name is inserted too.
  texts.insert(imageFile);
}
