// graphvariant.cpp: reading and writing of graphic variants.
#include "kb/graphvariant.h"

#include "kb/bdcxml.h"
#include "kb/colorhex.h"
#include "kb/savetranslation.h"
#include "kb/wordparser.h"
#include "utils/xmldocument.h"

// Moves a graphic variant between its XML element and a set of plain fields, for both named
// variants and the default representation of a type. The node or link shape is not stored here:
// the caller passes it to readXml and writeXml, which use it to choose between the icon part and
// the link part. A variant that inherits is reduced to a name and a type name in both directions.
// Style numbers use -1 for unset because 0 is a usable colour or table index.
CGraphVariant::CGraphVariant(const char* name) : CInheritElt(name) {}

void CGraphVariant::resetStyles() {
  for (int* n : {&foregroundColor, &linkColor, &backgroundColor, &textColor, &textPosition,
                 &lineWidth, &linkWidth, &linkStyle, &arrowStyle, &blinkPeriod})
    *n = -1;
}

void CGraphVariant::clear() {
  // Reading appends to parameters and visualisations, so they must be emptied here before the
  // object is read into again.
  parameters.clear();
  visualisations.clear();
  iconData.clear();
  iconFile.clear();
  format.clear();
  condition.clear();
  inheritedFrom.clear();
  resetStyles();
}

bool CGraphVariant::readXml(CXMLNode* element, bool nodeShape, bool isDefault) {
  if (isDefault) {
    // The empty name also matters further down: it makes the loop pass over HERITE_DU_TYPE.
    name.clear();
    fileName = toLatin1(element->document()->fileName());
    line = element->line();
  } else {
    readNameElements(element, nullptr);
  }
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "HERITE_DU_TYPE")) {
      if (name.empty()) continue;
      inheritedFrom = textOf(child);
      // Inheritance ends the reading at once. Children before this one have already been stored,
      // those after it are ignored.
      return true;
    }
    if (isTag(child, "VISUALISATION")) {
      if (!isDefault) visualisations.push_back(textOf(child));
    } else if (isTag(child, "CONDITION")) {
      condition = textOf(child);
    } else if (isTag(child, "ICONE")) {
      // Named variants of a link take nothing from ICONE, but the default representation reads it
      // for either shape.
      if (!nodeShape && !isDefault) continue;
      CXMLChildIterator icon(child);
      while (icon.next()) {
        CXMLNode* c = icon.current();
        if (isTag(c, "COULEUR_PPLAN")) foregroundColor = readNumber(c->value(), 16);
        else if (isTag(c, "EPAISSEUR_TRAIT")) lineWidth = readNumber(c->value());
        else if (isTag(c, "COULEUR_FOND")) backgroundColor = readNumber(c->value(), 16);
        else if (isTag(c, "FICHIER")) iconFile = iconFolderName(c, textOf(c));
      }
    } else if (isTag(child, "TEXTE")) {
      CXMLChildIterator text(child);
      while (text.next()) {
        CXMLNode* c = text.current();
        if (isTag(c, "COULEUR_TEXTE")) {
          textColor = readNumber(c->value(), 16);
        } else if (isTag(c, "EXPRESSION")) {
          CXMLChildIterator expr(c);
          while (expr.next()) {
            if (expr->name().isEmpty()) continue;  // comments are no parameters
            // FORMAT is the one tag recognised here; the text of any other named child becomes a
            // parameter, in document order.
            if (isTag(expr.current(), "FORMAT")) format = textOf(expr.current());
            else parameters.push_back(textOf(expr.current()));
          }
        } else if (isTag(c, "POSITION_TEXTE")) {
          const int index = bdcIndex(CBdcTable::TEXT_POSITION, c->value());
          // An unknown word leaves the earlier value in place, since the index is negative.
          if (index >= 0) textPosition = index;
        }
      }
    } else if (isTag(child, "LIEN_VG")) {
      if (nodeShape) continue;
      CXMLChildIterator link(child);
      while (link.next()) {
        CXMLNode* c = link.current();
        if (isTag(c, "COULEUR_PPLAN")) {
          // The tag is the same as in ICONE, but inside LIEN_VG it sets the link colour and not
          // the foreground.
          linkColor = readNumber(c->value(), 16);
        } else if (isTag(c, "EPAISSEUR_LIEN")) {
          linkWidth = readNumber(c->value());
        } else if (isTag(c, "STYLE_LIEN")) {
          const int index = bdcIndex(CBdcTable::LINK_STYLE, c->value());
          if (index >= 0) linkStyle = index;
        } else if (isTag(c, "STYLE_FLECHE")) {
          const int index = bdcIndex(CBdcTable::ARROW_STYLE, c->value());
          if (index >= 0) arrowStyle = index;
        }
      }
    } else if (isTag(child, "PERIODE_CLIGN")) {
      blinkPeriod = readNumber(child->value());
    }
  }
  return true;
}

bool CGraphVariant::writeXml(CXMLNode* parent, bool omitInherited, bool nodeShape,
                             bool isDefault) {
  if (omitInherited && !inheritedFrom.empty()) return true;
  if (isDefault && inheritedFrom.empty() && iconFile.empty() && format.empty() &&
      arrowStyle < 0 && linkStyle < 0 && linkColor < 0 && linkWidth < 0)
    return true;
  CXMLNode* element =
      parent->addElement(xmlTag(isDefault ? "VARIANTE_GRAPHIQUE_DEFAUT" : "VARIANTE_GRAPHIQUE"));
  if (!isDefault && !writeNameElements(element, "NOM", false)) return false;
  // An inheriting variant gets just its name elements and this one, which matches readXml, where
  // the reading stops at the same tag.
  if (!inheritedFrom.empty()) {
    addText(element, "HERITE_DU_TYPE", translateWordForSave(inheritedFrom));
    return true;
  }
  for (const std::string& v : visualisations)
    addText(element, "VISUALISATION", translateValueForSave(v));
  if (!condition.empty()) addText(element, "CONDITION", translateTextForSave(condition));

  // Smallest value written for the numbers inside ICONE. With t = 1 the default representation
  // leaves out a colour or width of 0, while a named variant, with t = 0, writes a foreground of 0
  // as black.
  const int t = isDefault ? 1 : 0;
  if (!iconFile.empty() ||
      (nodeShape && (foregroundColor >= 0 || lineWidth >= 0 || backgroundColor >= 0))) {
    CXMLNode* icon = element->addElement(xmlTag("ICONE"));
    if (nodeShape) {
      if (foregroundColor >= t) addText(icon, "COULEUR_PPLAN", colorToHex(foregroundColor));
      if (lineWidth >= t) icon->addIntElement(xmlTag("EPAISSEUR_TRAIT"), lineWidth);
      if (backgroundColor >= t) addText(icon, "COULEUR_FOND", colorToHex(backgroundColor));
    }
    // The icon file is written for links as well, whereas the two colours and the line width above
    // need a node.
    if (!iconFile.empty()) addText(icon, "FICHIER", translateValueForSave(iconFile));
  }
  if (!format.empty() || textColor >= 0 || textPosition >= 0) {
    CXMLNode* text = element->addElement(xmlTag("TEXTE"));
    if (!format.empty()) {
      CXMLNode* expr = text->addElement(xmlTag("EXPRESSION"));
      addText(expr, "FORMAT", translateValueForSave(format));
      // The order must be kept, because readXml rebuilds the list from the order of the elements.
      for (const std::string& p : parameters) addText(expr, "PARAMETRES", translateTextForSave(p));
    }
    if (textColor >= 0) addText(text, "COULEUR_TEXTE", colorToHex(textColor));
    if (textPosition >= 0)
      text->addElement(xmlTag("POSITION_TEXTE"), bdcWord(CBdcTable::TEXT_POSITION, textPosition));
  }
  // LIEN_VG is written for links alone; readXml skips it for nodes.
  if (!nodeShape && (arrowStyle >= 0 || linkStyle >= 0 || linkColor >= 0 || linkWidth >= 0)) {
    CXMLNode* link = element->addElement(xmlTag("LIEN_VG"));
    if (linkStyle >= 0)
      link->addElement(xmlTag("STYLE_LIEN"), bdcWord(CBdcTable::LINK_STYLE, linkStyle));
    if (linkWidth >= 0) link->addIntElement(xmlTag("EPAISSEUR_LIEN"), linkWidth);
    if (linkColor >= 0) addText(link, "COULEUR_PPLAN", colorToHex(linkColor));
    if (arrowStyle >= 0)
      link->addElement(xmlTag("STYLE_FLECHE"), bdcWord(CBdcTable::ARROW_STYLE, arrowStyle));
  }
  // A period of 0 counts as set and is written.
  if (blinkPeriod >= 0) element->addIntElement(xmlTag("PERIODE_CLIGN"), blinkPeriod);
  return true;
}

void CGraphVariant::collectTranslatableTexts(CWordParser* words,
                                             std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  texts.insert(iconFile);
  texts.insert(format);
  // Parameters and the condition go through the word parser and not whole into the set. This
  // follows writeXml, which saves them with translateTextForSave, while the icon file and format
  // use translateValueForSave.
  for (const std::string& p : parameters) words->parseText(p.c_str(), false);
  if (!condition.empty()) words->parseText(condition.c_str(), false);
}
