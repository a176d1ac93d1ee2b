// cnxpoint.cpp: reading and writing of connection points.
#include "kb/cnxpoint.h"

#include <cstring>

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/keywordtable.h"
#include "utils/xmldocument.h"

// Converts connection points to and from their XML elements. `kind` links the two directions:
// reading a link's end sets it from the tag, and writing picks the tag from it. Link ends carry
// the fixed names DEPART and ARRIVEE, while an inherited node point is written only as its name
// and ancestor type. Reading appends to the accepted connections, so a reused point needs clear()
// first.
CCnxPoint::CCnxPoint(const char* name) : CInheritElt(name) {
  if (name && std::strcmp(name, "DEPART") == 0) kind = -1;
  else if (name && std::strcmp(name, "ARRIVEE") == 0) kind = 1;
}

void CCnxPoint::clear() {
  CFileElt::clear();
  acceptedCnx.clear();
  inheritedFrom.clear();
}

std::string CCnxPoint::displayName() const {
  return kind == 0 ? name : xmlValueTable().translateString(name);
}

bool CCnxPoint::readXml(CXMLNode* element) {
  readNameElements(element, nullptr);
  if (!isTag(element, "POINT_CONNEXION")) {
    // Start and end points carry no name: their tag tells which they are.
    const bool start = isTag(element, "POINT_DEPART");
    kind = start ? -1 : 1;
    // Replaces the tag name that readNameElements fell back to. The French word is kept whatever
    // the file's language; displayName translates it.
    name = start ? "DEPART" : "ARRIVEE";
  }
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "HERITE_DU_TYPE")) {
      inheritedFrom = textOf(child);
      // Children after this one are not read.
      return true;
    }
    if (isTag(child, "POSITION")) {
      // A missing coordinate keeps its value.
      if (const CXMLNode* c = child->child(xmlTag("X"))) x = readNumber(c->value());
      if (const CXMLNode* c = child->child(xmlTag("Y"))) y = readNumber(c->value());
    } else if (isTag(child, "CONNEXION_ACCEPTEE")) {
      CAcceptedCnx& cnx = acceptedCnx.emplace_back();
      CXMLChildIterator part(child);
      while (part.next()) {
        CXMLNode* c = part.current();
        if (isTag(c, "NOM")) {
          cnx.point = textOf(c);
        } else if (isTag(c, "TYPE_POINT_CONNEXION")) {
          cnx.type = textOf(c);
        } else if (const int rule = bdcIndex(CBdcTable::CNX_RULE, c->name());
                   rule >= 0 && !c->name().isEmpty()) {
          // A repeated rule element extends the same list. The entry is created even when no
          // interface follows; writeXml skips such empty lists.
          std::vector<std::string>& names = cnx.interfaces[rule];
          CXMLChildIterator item(c);
          while (item.next())
            if (!item->name().isEmpty()) names.push_back(textOf(item.current()));
        }
      }
    }
  }
  return true;
}

bool CCnxPoint::writeXml(CXMLNode* parent, bool omitInherited) {
  if (omitInherited && !inheritedFrom.empty()) return true;
  CXMLNode* element;
  if (kind != 0) {
    element = parent->addElement(xmlTag(kind < 0 ? "POINT_DEPART" : "POINT_ARRIVEE"));
  } else {
    element = parent->addElement(xmlTag("POINT_CONNEXION"));
    writeKeptComments(element, xmlTag("NOM"));
    addText(element, "NOM", translateValueForSave(name));
    // Returns before `xmlNode` is set, so takeLineFromNode gets no node from this write.
    if (!inheritedFrom.empty()) {
      addText(element, "HERITE_DU_TYPE", translateWordForSave(inheritedFrom));
      return true;
    }
    CXMLNode* position = element->addElement(xmlTag("POSITION"));
    position->addIntElement(xmlTag("X"), x);
    position->addIntElement(xmlTag("Y"), y);
  }
  xmlNode = element;
  for (const CAcceptedCnx& cnx : acceptedCnx) {
    CXMLNode* c = element->addElement(xmlTag("CONNEXION_ACCEPTEE"));
    // A link end names a node type's point, saved like other names; a node point usually names
    // DEPART or ARRIVEE, words of the value table. A blank name gives no NOM child.
    if (!trimBlanks(cnx.point).empty())
      addText(c, "NOM", kind != 0 ? translateValueForSave(cnx.point)
                                  : xmlValueTable().translateString(cnx.point));
    addText(c, "TYPE_POINT_CONNEXION", translateWordForSave(cnx.type));
    for (const auto& [rule, names] : cnx.interfaces) {
      const QString tag = bdcWord(CBdcTable::CNX_RULE, rule);
      // An index outside CNX_RULE has no word, hence no tag to write under.
      if (names.empty() || tag.isEmpty()) continue;
      CXMLNode* r = c->addElement(tag);
      for (const std::string& n : names) addText(r, "INTERFACE", translateWordForSave(n));
    }
  }
  return true;
}
