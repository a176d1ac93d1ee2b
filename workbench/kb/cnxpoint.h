// cnxpoint.h: connection points of a type (POINT_CONNEXION of a node, POINT_DEPART and
// POINT_ARRIVEE of a link) and the connections they accept.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kb/fileelt.h"

/// A connection accepted at a point: which type's point may connect, and the interfaces
/// the connection fills, by connection rule (index of CNX_RULE in bdctables.def).
struct CAcceptedCnx {
  std::string type;   ///< TYPE_POINT_CONNEXION
  std::string point;  ///< NOM: that type's point, for a node's point usually DEPART or ARRIVEE.
  std::map<int, std::vector<std::string>> interfaces;  ///< INTERFACE names by rule.
};

/// A connection point. A link type has exactly a start and an end point. Readers never fail.
class CCnxPoint : public CInheritElt {
 public:
  /// `kind` is -1 for the name "DEPART", 1 for "ARRIVEE", 0 otherwise.
  explicit CCnxPoint(const char* name = nullptr);

  /// Empties the file name, description, name, accepted connections and `inheritedFrom`;
  /// the position and kind are kept.
  void clear() override;
  /// The name; a start or end point's in the current XML value language.
  std::string displayName() const;

  /// Reads a POINT_CONNEXION, POINT_DEPART or POINT_ARRIVEE element. Always true.
  bool readXml(CXMLNode* element);
  /// Appends the point's element to `parent`, unless it is inherited and `omitInherited`.
  /// Always true.
  bool writeXml(CXMLNode* parent, bool omitInherited);

  int x = 0;  ///< Position on the type's icon.
  int y = 0;
  signed char kind = 0;                   ///< -1 start of a link, 1 end of a link, 0 node point.
  std::vector<CAcceptedCnx> acceptedCnx;  ///< CONNEXION_ACCEPTEE, in order.
};
