// cstprec.h: a precompilation constant (CST_PRECOMP): a C-preprocessor symbol the Varlan
// text may test, with its allowed values and the value chosen in the workbench.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

/// A precompilation constant. `value` is not part of the .bdc form.
class CCstPrec : public CFileEltXML {
 public:
  explicit CCstPrec(const char* name = nullptr);

  /// Reads a CST_PRECOMP element into this fresh constant. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the CST_PRECOMP element. Always true.
  bool writeXml(CXMLNode* parent);
  /// Adds the name, description and every allowed value.
  void collectTranslatableTexts(std::set<std::string>& texts) const;

  bool isInteger = false;           ///< TYPE_CST "int"
  bool forced = false;              ///< FORCER_CST: a value must be given.
  std::vector<std::string> values;  ///< VALEUR: allowed values, in order.
  std::string value;                ///< Value chosen; defines the constant when not empty.
};
