// vrlclass.cpp: inheritance queries and the TYPE element of a type.
#include "kb/vrlclass.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

CVrlClass::CVrlClass(const char* name) : CFileEltXML(name) {}

CVrlClass::~CVrlClass() = default;

std::uint64_t CVrlClass::newRevision() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void CVrlClass::clear() {
  fileName.clear();
  description.clear();
  name.clear();
  clearXmlData();
  parentNames.clear();
  parents.clear();
  children.clear();
  members.clear();
  membersRevision = newRevision();
}

void CVrlClass::clearXmlData() {
  description.clear();
  abbreviation.clear();
  paletteFamilies.clear();
  variants.clear();
  cnxPoints.clear();
  characteristicReports.clear();
  kind = 0;
  inPalette = false;
}

// Each ancestor once, a class reached again through a later path moving to the end: that is
// the last occurrence of each class in the list of the parents followed by the ancestors of
// each parent in order. Read backwards, that list keeps the first occurrences, which a walk
// over the parents from the last one finds once each: every class is walked once, however
// many paths reach it, and the walk keeps its own stack, however deep the inheritance.
std::vector<CVrlClass*> CVrlClass::ancestors() const {
  struct Frame {
    const CVrlClass* cls;
    size_t parentsLeft;  ///< Parents still to walk, from the last one.
  };
  std::vector<CVrlClass*> reversed;
  std::set<const CVrlClass*> walked{this}, listed;
  std::vector<Frame> stack{{this, parents.size()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.parentsLeft > 0) {
      const CVrlClass* parent = top.cls->parents[--top.parentsLeft];
      if (walked.insert(parent).second) stack.push_back({parent, parent->parents.size()});
      continue;
    }
    const CVrlClass* done = top.cls;
    stack.pop_back();
    for (size_t i = done->parents.size(); i-- > 0;)
      if (listed.insert(done->parents[i]).second) reversed.push_back(done->parents[i]);
  }
  return std::vector<CVrlClass*>(reversed.rbegin(), reversed.rend());
}

// The members of later parents replace those of earlier ones, the type's own replace all:
// the types are applied in the order of their last visit by a walk that goes through the
// parents in order and then the type itself, which is the reverse of a walk that visits the
// type first and its parents from the last one, each type once.
std::map<std::string, CVrlCharact*> CVrlClass::allMembers(int kindMask) {
  struct Frame {
    CVrlClass* cls;
    size_t parentsLeft;  ///< Parents still to visit, from the last one.
  };
  std::vector<CVrlClass*> visited{this};
  std::set<const CVrlClass*> seen{this};
  std::vector<Frame> stack{{this, parents.size()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.parentsLeft == 0) {
      stack.pop_back();
      continue;
    }
    CVrlClass* parent = top.cls->parents[--top.parentsLeft];
    if (!seen.insert(parent).second) continue;
    visited.push_back(parent);
    stack.push_back({parent, parent->parents.size()});
  }
  std::map<std::string, CVrlCharact*> result;
  for (auto cls = visited.rbegin(); cls != visited.rend(); ++cls) {
    for (auto& [memberKind, list] : (*cls)->members) {
      if (kindMask != 0 && (memberKind & kindMask) == 0) continue;
      for (CVrlCharact& member : list) result[member.name] = &member;
    }
  }
  return result;
}

void CVrlClass::collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const {
  texts.insert(description);
  texts.insert(abbreviation);
  defaultVariant.collectTranslatableTexts(words, texts);
  for (const auto& variant : variants) variant->collectTranslatableTexts(words, texts);
  for (const auto& [helpName, helpText] : helpTexts) {
    texts.insert(helpName);
    texts.insert(helpText);
  }
  if (kind > 0) {
    for (const auto& point : cnxPoints) {
      texts.insert(point->name);
      texts.insert(point->description);
    }
  }
}

bool CVrlClass::readXml(CXMLNode* typeElement) {
  clearXmlData();
  // A type read again must not keep help entries or default-variant settings that its new
  // element no longer holds; the icon and symbol bytes come from the folder and stay.
  helpTexts.clear();
  CGraphVariant fresh;
  fresh.iconData = std::move(defaultVariant.iconData);
  fresh.symbolData = std::move(defaultVariant.symbolData);
  defaultVariant = std::move(fresh);
  if (!readNameElements(typeElement, nullptr)) return false;
  kind = typeElement->child(xmlTag("NOEUD")) ? 1 : -1;
  const QString report = typeElement->attribute(xmlTag("RAPPORT"), QString(), false);
  reportExclusion = report == xmlValue("FAUX") ? 1 : report == xmlValue("VRAI") ? 0 : 255;

  CXMLChildIterator it(typeElement);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "PRESENCE_PALETTE")) {
      inPalette = isTrue(child->value());
    } else if (isTag(child, "ABREVIATION")) {
      abbreviation = textOf(child);
    } else if (isTag(child, "FAMILLE_TYPE_PALETTE")) {
      paletteFamilies.push_back(textOf(child));
    } else if (isTag(child, "VARIANTE_GRAPHIQUE_DEFAUT")) {
      if (!defaultVariant.readXml(child, kind > 0, true)) return false;
    } else if (isTag(child, "AIDE")) {
      helpTexts[attributeOf(child, "NOM")] = textOf(child);
    } else if (isTag(child, "INFO_CARACTERISTIQUE")) {
      const QString mode = child->attribute(xmlTag("RAPPORT"), QString(), false);
      if (mode.isEmpty()) continue;
      characteristicReports[attributeOf(child, "NOM")] = mode == xmlValue("FAUX")      ? 0
                                                         : mode == xmlValue("DRAPEAU") ? 2
                                                         : mode == xmlValue("PROFIL")  ? 1
                                                                                       : 3;
    } else if (isTag(child, "NOEUD") || isTag(child, "LIEN")) {
      // EXCLU_RAP, which no writer produces, is ignored with the other unknown children.
      const bool node = isTag(child, "NOEUD");
      CXMLChildIterator shape(child);
      while (shape.next()) {
        CXMLNode* c = shape.current();
        if (isTag(c, "VARIANTE_GRAPHIQUE")) {
          variants.push_back(std::make_unique<CGraphVariant>());
          if (!variants.back()->readXml(c, kind > 0, false)) return false;
        } else if (node && isTag(c, "INSTANCE_GRAPHIQUE")) {
          const QString text = c->value();
          graphicInstance = text == xmlValue("OBLIGATOIRE") ? 2 : text == xmlValue("INTERDITE") ? 0 : 1;
        } else if (node ? isTag(c, "POINT_CONNEXION")
                        : isTag(c, "POINT_DEPART") || isTag(c, "POINT_ARRIVEE")) {
          cnxPoints.push_back(std::make_unique<CCnxPoint>());
          if (!cnxPoints.back()->readXml(c)) return false;
        }
      }
    }
  }
  return true;
}

bool CVrlClass::writeXml(CXMLNode* parent, bool omitInherited) {
  if (kind == 0) {
    line = 0;
    return true;
  }
  CXMLNode* element = parent->addElement(xmlTag("TYPE"));
  writeNameElements(element, "NOM", true);
  if (reportExclusion != 255)
    element->setAttribute(xmlTag("RAPPORT"), xmlValue(reportExclusion != 0 ? "FAUX" : "VRAI"));
  // With a name and a description and no kept comment, the description goes behind the
  // abbreviation; a comment kept in front of the name stays there.
  CXMLNode* moved =
      element->count() == 2 && element->at(1)->name() == xmlTag("DESCRIPTION") ? element->takeAt(1) : nullptr;
  for (const auto& [characteristic, mode] : characteristicReports) {
    CXMLNode* info = element->addElement(xmlTag("INFO_CARACTERISTIQUE"));
    info->setAttribute(xmlTag("NOM"), fromLatin1(translateWordForSave(characteristic)));
    info->setAttribute(xmlTag("RAPPORT"), bdcWord(CBdcTable::REPORT_MODE, mode >= 0 && mode <= 2 ? mode : 3));
  }
  if (inPalette) addValue(element, "PRESENCE_PALETTE", "VRAI");
  if (!abbreviation.empty()) addText(element, "ABREVIATION", translateValueForSave(abbreviation));
  if (moved) element->appendChild(moved);
  for (const auto& [helpName, helpText] : helpTexts) {
    CXMLNode* help = addText(element, "AIDE", translateValueForSave(helpText));
    help->setAttribute(xmlTag("NOM"), fromLatin1(translateValueForSave(helpName)));
  }
  for (const std::string& family : paletteFamilies)
    addText(element, "FAMILLE_TYPE_PALETTE", translateValueForSave(family));
  defaultVariant.writeXml(element, false, kind >= 0, true);

  CXMLNode* shape;
  if (kind < 0) {
    shape = element->addElement(xmlTag("LIEN"));
    if (cnxPoints.size() == 2 && cnxPoints[0]->kind == 1) std::swap(cnxPoints[0], cnxPoints[1]);
  } else {
    shape = element->addElement(xmlTag("NOEUD"));
    addValue(shape, "INSTANCE_GRAPHIQUE",
             graphicInstance == 0 ? "INTERDITE" : graphicInstance < 2 ? "FACULTATIVE" : "OBLIGATOIRE");
  }
  for (const auto& variant : variants) variant->writeXml(shape, omitInherited, kind >= 0, false);
  for (const auto& point : cnxPoints) point->writeXml(shape, omitInherited);
  return true;
}
