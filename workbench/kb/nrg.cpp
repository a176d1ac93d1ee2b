// nrg.cpp: reading and writing of naming-rule groups.
#include "kb/nrg.h"

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

namespace {
// Rows are indexed by RuleKind and cells by RulePart, so these sizes must match the counts of
// those enums, here six and six.
constexpr int kRows = 6;
constexpr int kParts = 6;
}  // namespace

CNRG::CNRG(const char* name)
    : CFileEltXML(name), std::vector<std::vector<std::string>>(kRows, std::vector<std::string>(kParts)) {
  for (int row = 0; row < kRows; ++row)
    if (cellExists(row, SEPARATEUR)) (*this)[size_t(row)][SEPARATEUR].assign(1, '_');
}

bool CNRG::cellExists(int kind, int part) {
  if (part == SED_TYPE) return kind != REGLE_SOMMET && kind != REGLE_PORTE && kind != REGLE_DCC;
  if (part == SEPARATEUR) return kind != REGLE_DRAPEAU && kind != REGLE_DCC;
  return true;
}

bool CNRG::readXml(CXMLNode* element) {
  readNameAttributes(element, nullptr);
  const std::vector<const char*>& parts = bdcWords(CBdcTable::NRG_RULE_PART);
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (child->name().isEmpty()) continue;
    const QString ruleKind = child->attribute(xmlTag("TYPE_REGLE"), QString(), false);
    if (ruleKind.isNull()) continue;
    const int row = bdcIndex(CBdcTable::NRG_RULE_KIND, ruleKind);
    // An unknown rule kind gives a negative row and is skipped, as is a row beyond the current
    // size; the other rules are still read.
    if (row < 0 || size_t(row) >= size()) continue;
    std::vector<std::string>& cells = (*this)[size_t(row)];
    cells.resize(parts.size());
    // Every cell of the row is assigned, so the "_" set by the constructor survives only in rows
    // for which the element holds no rule.
    for (size_t part = 0; part < parts.size(); ++part) cells[part] = attributeOf(child, parts[part]);
  }
  return true;
}

bool CNRG::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("GRN"));
  writeNameAttributes(element, nullptr, false);
  const std::vector<const char*>& parts = bdcWords(CBdcTable::NRG_RULE_PART);
  // The base vector is public and may have been resized, hence both bounds. A rule element is
  // written for each row, even one whose cells are all empty.
  for (size_t row = 0; row < size() && row < size_t(kRows); ++row) {
    CXMLNode* rule = element->addElement(xmlTag("REGLE_GRN"));
    rule->setAttribute(xmlTag("TYPE_REGLE"), bdcWord(CBdcTable::NRG_RULE_KIND, int(row)));
    const std::vector<std::string>& cells = (*this)[row];
    for (size_t part = 0; part < parts.size() && part < cells.size(); ++part)
      if (cellExists(int(row), int(part)) && !cells[part].empty())
        rule->setAttribute(xmlTag(parts[part]), fromLatin1(translateValueForSave(cells[part])));
  }
  return true;
}

void CNRG::collectTranslatableTexts(std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  // Applies the same cell filter as writeXml, so the set holds the cell texts that a translated
  // save will look up.
  for (size_t row = 0; row < size(); ++row)
    for (size_t part = 0; part < (*this)[row].size(); ++part)
      if (cellExists(int(row), int(part)) && !(*this)[row][part].empty())
        texts.insert((*this)[row][part]);
}
