// nrg.h: a naming-rule group (GRN in LISTE_GRN): prefixes, separators, suffixes and
// descriptions used to name generated elements, by rule kind.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

/// A naming-rule group: 6 rows (rule kinds, NRG_RULE_KIND of bdctables.def) of 6 texts
/// (rule parts, NRG_RULE_PART). Cells that do not exist for a kind are never written.
class CNRG : public CFileEltXML, public std::vector<std::vector<std::string>> {
 public:
  enum RuleKind { REGLE_SOMMET, REGLE_EXT, REGLE_EB, REGLE_DCC, REGLE_DRAPEAU, REGLE_PORTE };
  enum RulePart { PREFIXE, SEPARATEUR, SUFFIXE, SED, SED_DESC, SED_TYPE };

  /// Empty texts, "_" as separator of every kind that has one.
  explicit CNRG(const char* name = nullptr);

  /// False for SED_TYPE of REGLE_SOMMET, REGLE_PORTE and REGLE_DCC, and for SEPARATEUR of
  /// REGLE_DRAPEAU and REGLE_DCC.
  static bool cellExists(int kind, int part);

  /// Reads a GRN element into this fresh group. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the GRN element. Always true.
  bool writeXml(CXMLNode* parent);
  /// Adds the name, description and every existing cell that is not empty.
  void collectTranslatableTexts(std::set<std::string>& texts) const;
};
