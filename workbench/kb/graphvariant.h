// graphvariant.h: a graphic variant of a type (VARIANTE_GRAPHIQUE, or the type's default
// representation VARIANTE_GRAPHIQUE_DEFAUT): how a node or link is drawn, and when.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "kb/fileelt.h"

class CWordParser;

/// A graphic variant. Style numbers are -1 when not set; colours are 0xRRGGBB; the
/// positions and styles are indexes of the tables of bdctables.def. Readers never fail.
class CGraphVariant : public CInheritElt {
 public:
  explicit CGraphVariant(const char* name = nullptr);

  /// Empties the texts, lists, icon bytes and `inheritedFrom`, and unsets the style numbers;
  /// name, file name, description and symbol bytes are kept.
  void clear() override;

  /// Reads a variant element (`isDefault`: VARIANTE_GRAPHIQUE_DEFAUT, which has no name);
  /// `nodeShape` is true for a node type. Always true.
  bool readXml(CXMLNode* element, bool nodeShape, bool isDefault);
  /// Appends the variant's element to `parent`; an inherited variant is left out when
  /// `omitInherited`, the default variant when it holds nothing worth writing. Always true.
  bool writeXml(CXMLNode* parent, bool omitInherited, bool nodeShape, bool isDefault);
  /// Adds the name, description, icon file and format; scans the parameters and condition.
  void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

  std::vector<char> iconData;    ///< Icon image bytes (.bmp or .ico) of the icon folder.
  std::vector<char> symbolData;  ///< Symbol file bytes (.sym) of the icon folder.
  std::string iconFile;          ///< FICHIER: base name of the icon and symbol files.
  std::string format;            ///< FORMAT of the text shown beside the element.
  std::string condition;         ///< CONDITION under which the variant applies.
  std::vector<std::string> parameters;      ///< PARAMETRES of the format.
  std::vector<std::string> visualisations;  ///< VISUALISATION names.
  int foregroundColor = -1;  ///< ICONE/COULEUR_PPLAN
  int linkColor = -1;        ///< LIEN_VG/COULEUR_PPLAN
  int backgroundColor = -1;  ///< COULEUR_FOND
  int textColor = -1;        ///< COULEUR_TEXTE
  int textPosition = -1;     ///< POSITION_TEXTE, index of TEXT_POSITION
  int lineWidth = -1;        ///< EPAISSEUR_TRAIT
  int linkWidth = -1;        ///< EPAISSEUR_LIEN
  int linkStyle = -1;        ///< STYLE_LIEN, index of LINK_STYLE
  int arrowStyle = -1;       ///< STYLE_FLECHE, index of ARROW_STYLE
  int blinkPeriod = -1;      ///< PERIODE_CLIGN

 private:
  void resetStyles();
};
