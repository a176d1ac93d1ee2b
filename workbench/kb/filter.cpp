// filter.cpp: reading and writing of filters and of their element-type words.
#include "kb/filter.h"

#include "kb/bdcxml.h"
#include "kb/colorhex.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

namespace {
// A filter's element types are packed into one integer, which readXml fills through
// parseElementTypes and writeXml turns back into words through elementTypesText. Both walk the
// same word table, so the order of its entries fixes the meaning of the bits. Entry 16 is the
// first flag and lands on bit 4, just above the four bits of the kind.
constexpr int kFirstFlag = 16;  ///< Entries from here on are flags.
constexpr int kFlagShift = 12;  ///< Entry i is bit i - kFlagShift.

bool isSeparator(QChar c) { return c == u'|' || c == u' ' || c == u'\t'; }
}  // namespace

CFilter::CFilter() = default;

QString CFilter::elementTypesText(int elementTypes) {
  QString text;
  if ((elementTypes & 0xF) != 0) text = bdcWord(CBdcTable::ELEMENT_TYPE, elementTypes & 0xF);
  const int count = int(bdcWords(CBdcTable::ELEMENT_TYPE).size());
  for (int entry = kFirstFlag; entry < count; ++entry) {
    // Entry 18, for example, is tested as 1 << 6, which is 0x40.
    if ((elementTypes & (1 << (entry - kFlagShift))) == 0) continue;
    if (!text.isEmpty()) text += u'|';
    text += bdcWord(CBdcTable::ELEMENT_TYPE, entry);
  }
  return text;
}

int CFilter::parseElementTypes(const QString& text) {
  int result = 0;
  const std::vector<const char*>& words = bdcWords(CBdcTable::ELEMENT_TYPE);
  for (int entry = 0; entry < int(words.size()); ++entry) {
    // Entries holding # are passed over but still count in the numbering, so the flags after them
    // keep their bits.
    if (std::string(words[size_t(entry)]) == "#") continue;
    // Only the first occurrence of the word counts, and only when it stands alone.
    const QString word = bdcWord(CBdcTable::ELEMENT_TYPE, entry);
    const qsizetype at = text.indexOf(word);
    if (at < 0) continue;
    const qsizetype end = at + word.size();
    if ((at > 0 && !isSeparator(text[at - 1])) || (end < text.size() && !isSeparator(text[end])))
      continue;
    // Kinds exclude one another, so the low four bits are cleared first. If the text holds the
    // words of entries 3 and 5, the result keeps 5, whatever their order in the text.
    if (entry < kFirstFlag) result = (result & ~0xF) | entry;
    else result |= 1 << (entry - kFlagShift);
  }
  return result;
}

bool CFilter::readXml(CXMLNode* element) {
  readNameElements(element, "NOM_FILTRE");
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "TYPE_ELEMENT_RECHERCHE")) {
      // A kind replaces the whole word; flags add to it.
      const int types = parseElementTypes(child->value());
      // Starting from 0x13, a child that gives 0x20 leads to 0x33, while one that gives 0x25
      // replaces the word by 0x25.
      elementTypes = (types & 0xF) != 0 ? types : elementTypes | types;
    } else if (isTag(child, "MASQUE_NOM")) {
      nameMask = textOf(child);
    } else if (isTag(child, "MASQUE_DESCRIPTION")) {
      descriptionMask = textOf(child);
    } else if (isTag(child, "REQUETE_SQL")) {
      sqlQuery = textOf(child);
    } else if (isTag(child, "NOM_TYPE_FILTRE")) {
      classNames.push_back(textOf(child));
    } else if (isTag(child, "NEGATION")) {
      negation = isTrue(child->value());
    } else if (isTag(child, "VAR_AJOUTEE")) {
      addedVariable = isTrue(child->value());
    } else if (isTag(child, "NEGATION_ELT_ARBRE")) {
      const QString text = child->value();
      // A text with neither word sets 0, even if an earlier element had set a value.
      treeElementNegation = text.contains(xmlValue("PRESENTE")) ? 1
                            : text.contains(xmlValue("ABSENTE")) ? -1
                                                                 : 0;
    } else if (isTag(child, "COULEUR")) {
      color = readNumber(child->value(), 16);
    }
  }
  return true;
}

bool CFilter::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("FILTRE"));
  writeNameElements(element, "NOM_FILTRE", false);
  // This element is written even when its text is empty; the optional ones below depend on their
  // field.
  element->addElement(xmlTag("TYPE_ELEMENT_RECHERCHE"), elementTypesText(elementTypes));
  if (!nameMask.empty()) addText(element, "MASQUE_NOM", translateValueForSave(nameMask));
  if (!descriptionMask.empty())
    addText(element, "MASQUE_DESCRIPTION", translateValueForSave(descriptionMask));
  if (!sqlQuery.empty()) addText(element, "REQUETE_SQL", translateValueForSave(sqlQuery));
  for (const std::string& c : classNames) addText(element, "NOM_TYPE_FILTRE", translateWordForSave(c));
  if (negation) addValue(element, "NEGATION", "VRAI");
  if (treeElementNegation != 0)
    addValue(element, "NEGATION_ELT_ARBRE", treeElementNegation > 0 ? "PRESENTE" : "ABSENTE");
  if (addedVariable) addValue(element, "VAR_AJOUTEE", "VRAI");
  // 0 is black and gets written; a negative number means no colour.
  if (color >= 0) addText(element, "COULEUR", colorToHex(color));
  return true;
}

// Empty texts go in too, and the set merges equal ones.
void CFilter::collectTranslatableTexts(std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  texts.insert(nameMask);
  texts.insert(descriptionMask);
  texts.insert(sqlQuery);
}
