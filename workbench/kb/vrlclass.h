// vrlclass.h: the workbench's view of one type of the knowledge base: its members from the
// Varlan text, its graphic and editorial description from the .bdc (TYPE element).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kb/cnxpoint.h"
#include "kb/fileelt.h"
#include "kb/graphvariant.h"

class CVrlKB;
class CWordParser;

/// A type. The knowledge base links `parents` and `children` as mirror images, without
/// cycles; the type owns its variants and connection points.
class CVrlClass : public CFileEltXML {
 public:
  explicit CVrlClass(const char* name = nullptr);
  /// A value of `membersRevision` never given before.
  static std::uint64_t newRevision();
  ~CVrlClass() override;
  CVrlClass(const CVrlClass&) = delete;
  CVrlClass& operator=(const CVrlClass&) = delete;

  /// Empties name, file name and description, the .bdc data (`clearXmlData`), parents,
  /// children and members; help, report settings, text data, lines and owner stay.
  void clear() override;
  /// Empties what the TYPE element fills, before it is read again.
  void clearXmlData();

  /// Every ancestor once: parents first, then theirs; one met again moves to the end.
  std::vector<CVrlClass*> ancestors() const;
  /// Members of the type and its ancestors by name, of the kinds sharing a bit with
  /// `kindMask` (0: every kind); own members replace inherited ones.
  std::map<std::string, CVrlCharact*> allMembers(int kindMask);
  /// Adds the texts a translation may change; scans the variants' Varlan texts.
  void collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const;

  /// Reads a TYPE element. False when its name or a variant cannot be read.
  bool readXml(CXMLNode* typeElement);
  /// Appends the TYPE element (nothing for `kind` 0); `omitInherited` leaves out inherited
  /// variants and points. A link's end point stored first is moved behind its start point.
  bool writeXml(CXMLNode* parent, bool omitInherited);

  CVrlKB* owner = nullptr;  ///< Knowledge base holding the type, not owned.
  std::map<int, std::vector<CVrlCharact>> members;  ///< Members of the text by member kind.
  std::map<std::string, std::string> helpTexts;     ///< AIDE: help name to help text.
  std::vector<std::string> parentNames;             ///< Direct parents as the text names them.
  std::vector<std::string> paletteFamilies;         ///< FAMILLE_TYPE_PALETTE
  std::vector<CVrlClass*> children;  ///< Direct child types, not owned.
  std::vector<CVrlClass*> parents;   ///< Direct parent types, not owned.
  std::string abbreviation;          ///< ABREVIATION
  std::string textDescription;       ///< Description given in the Varlan text.
  std::string sourceFile;            ///< Varlan file declaring the type.
  int kind = 0;                      ///< 1 node, -1 link, 0 not described in the .bdc.
  int textLine = 0;                  ///< Declaration line in the text; above 0 when declared.
  int xmlOrder = -1;                 ///< Index in the knowledge base's described types, or -1.
  /// Takes a value no type held before whenever `members` may have changed; kept while an
  /// import gives the type the same members again.
  std::uint64_t membersRevision = newRevision();
  bool inPalette = false;            ///< PRESENCE_PALETTE
  unsigned char reportExclusion = 255;  ///< RAPPORT: 0 "VRAI", 1 "FAUX", 255 not set.
  char graphicInstance = 2;          ///< INSTANCE_GRAPHIQUE: 0 forbidden, 1 optional, 2 mandatory.
  std::map<std::string, int> characteristicReports;  ///< INFO_CARACTERISTIQUE: 0 FAUX, 1 PROFIL,
                                                     ///< 2 DRAPEAU, 3 VRAI.
  CGraphVariant defaultVariant;      ///< VARIANTE_GRAPHIQUE_DEFAUT
  std::vector<std::unique_ptr<CGraphVariant>> variants;  ///< Own and inherited variants.
  std::vector<std::unique_ptr<CCnxPoint>> cnxPoints;     ///< Own and inherited points.
};
