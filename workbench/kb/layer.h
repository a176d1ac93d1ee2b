// layer.h: a layer of the description (CALQUE): types shown together over a background image.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

/// A layer of the graphic tools.
class CLayer : public CFileEltXML {
 public:
  CLayer();

  /// Reads a CALQUE element into this fresh layer. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the CALQUE element. Always true.
  bool writeXml(CXMLNode* parent);
  /// Adds the name, description and image file.
  void collectTranslatableTexts(std::set<std::string>& texts) const;

  std::vector<char> imageData;     ///< Background image bytes of the icon folder.
  std::string imageFile;           ///< FICHIER
  std::vector<std::string> types;  ///< TYPE: names of the types shown.
};
