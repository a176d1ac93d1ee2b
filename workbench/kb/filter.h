// filter.h: a filter of the description (FILTRE in LISTE_FILTRES_BDC): selects elements of
// a studied model for the graphic and reporting tools.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

/// A filter. `elementTypes` holds in bits 0 to 3 the kind of element searched (index 1 to
/// 15 of ELEMENT_TYPE in bdctables.def, 0 none) and in bits 4 to 21 the flags (entry i of
/// the table is bit i - 12).
class CFilter : public CFileEltXML {
 public:
  CFilter();

  /// Reads a FILTRE element into this fresh filter. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the FILTRE element. Always true.
  bool writeXml(CXMLNode* parent);
  /// Adds the name, description, masks and SQL request.
  void collectTranslatableTexts(std::set<std::string>& texts) const;

  /// The TYPE_ELEMENT_RECHERCHE text of an element-type word: the kind's word, then the
  /// flags' words, joined by "|", in the current value language.
  static QString elementTypesText(int elementTypes);
  /// The element-type word of a TYPE_ELEMENT_RECHERCHE text.
  static int parseElementTypes(const QString& text);

  int elementTypes = 0;             ///< Kind and flags, see above.
  int color = -1;                   ///< COULEUR, 0xRRGGBB; -1 none.
  std::string nameMask;             ///< MASQUE_NOM
  std::string descriptionMask;      ///< MASQUE_DESCRIPTION
  std::string sqlQuery;             ///< REQUETE_SQL
  bool negation = false;            ///< NEGATION
  signed char treeElementNegation = 0;  ///< NEGATION_ELT_ARBRE: 1 PRESENTE, -1 ABSENTE, 0 not set.
  bool addedVariable = false;       ///< VAR_AJOUTEE
  std::vector<std::string> classNames;  ///< NOM_TYPE_FILTRE: the types concerned.
};
