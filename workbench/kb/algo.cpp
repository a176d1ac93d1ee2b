// algo.cpp: reading and writing of ALGORITHME_OD elements with their blocks,
// equations and rules.
#include "kb/algo.h"

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "kb/wordparser.h"
#include "utils/xmldocument.h"

namespace {

// Empty texts never reach the parser. The set of texts is not passed on either, so what the scan
// finds is left to `words`, not added by this function.
void scanIfNotEmpty(CWordParser* words, const std::string& text) {
  if (!text.empty()) words->parseText(text.c_str(), false);
}

}  // namespace

// ---- equations -------------------------------------------------------------

CAlgo::CAlgoEqua::CAlgoEqua() = default;

// Each null pointer becomes an empty string, because building a std::string from a null pointer is
// undefined. The name is not a parameter and has to be set separately.
CAlgo::CAlgoEqua::CAlgoEqua(const char* cppCondition, const char* condition, const char* formula,
                            const char* system, const char* description)
    : cppCondition(cppCondition ? cppCondition : ""),
      condition(condition ? condition : ""),
      formula(formula ? formula : ""),
      system(system ? system : "") {
  // The description is inherited, so it cannot appear in the initializer list. The `this->` is
  // needed because the parameter hides the member.
  this->description = description ? description : "";
}

// Fails only when the name and description cannot be read. Children with other tags are skipped,
// and an absent child leaves its field as it was. If a tag is repeated, the last one wins.
bool CAlgo::CAlgoEqua::readXml(CXMLNode* element) {
  if (!readNameAndCommentDescription(element, "NOM_EQUATION")) return false;
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "SI_CPP")) cppCondition = textOf(child);
    else if (isTag(child, "NOM_SYSTEME")) system = textOf(child);
    else if (isTag(child, "SI")) condition = textOf(child);
    else if (isTag(child, "FORMULE")) formula = textOf(child);
  }
  return true;
}

// Only SI_CPP is left out when empty; the system, condition and formula are passed to addText even
// when they are empty. The precompiler condition goes out as it stands, while the other three pass
// through the translation for saving.
bool CAlgo::CAlgoEqua::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("EQUATION"));
  writeNameAndCommentDescription(element, "NOM_EQUATION", false);
  if (!cppCondition.empty()) addText(element, "SI_CPP", cppCondition);
  addText(element, "NOM_SYSTEME", translateValueForSave(system));
  addText(element, "SI", translateTextForSave(condition));
  addText(element, "FORMULE", translateTextForSave(formula));
  return true;
}

// Name, description and system enter the set as whole strings, while the condition and formula are
// scanned by the parser. This mirrors writeXml, where the system is translated as a value and the
// other two as texts. The precompiler condition is in neither group since it is written
// untranslated.
void CAlgo::CAlgoEqua::collectTranslatableTexts(CWordParser* words,
                                                std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  texts.insert(system);
  scanIfNotEmpty(words, condition);
  scanIfNotEmpty(words, formula);
}

// ---- rules -----------------------------------------------------------------

CAlgo::CAlgoRule::CAlgoRule() = default;

CAlgo::CAlgoRule::CAlgoRule(const char* cppCondition, const char* given, const char* condition,
                            const char* thenPart, const char* elsePart, const char* description)
    : cppCondition(cppCondition ? cppCondition : ""),
      given(given ? given : ""),
      condition(condition ? condition : ""),
      thenPart(thenPart ? thenPart : ""),
      elsePart(elsePart ? elsePart : "") {
  this->description = description ? description : "";
}

// Works as for an equation: only the name and description can make it fail, and the four parts are
// optional. A rule without SINON simply keeps an empty elsePart.
bool CAlgo::CAlgoRule::readXml(CXMLNode* element) {
  if (!readNameAndCommentDescription(element, "NOM_REGLE")) return false;
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "SI_CPP")) cppCondition = textOf(child);
    else if (isTag(child, "SOIT")) given = textOf(child);
    else if (isTag(child, "SI")) condition = textOf(child);
    else if (isTag(child, "ALORS")) thenPart = textOf(child);
    else if (isTag(child, "SINON")) elsePart = textOf(child);
  }
  return true;
}

bool CAlgo::CAlgoRule::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("REGLE"));
  writeNameAndCommentDescription(element, "NOM_REGLE", false);
  if (!cppCondition.empty()) addText(element, "SI_CPP", translateValueForSave(cppCondition));
  // The two arrays run in parallel, so entry i of one must match entry i of the other, and their
  // order is the order in the file. An empty part gets no element: a rule with only a condition
  // and a thenPart writes SI, then ALORS.
  const std::string* parts[] = {&given, &condition, &thenPart, &elsePart};
  const char* tags[] = {"SOIT", "SI", "ALORS", "SINON"};
  for (int i = 0; i < 4; ++i)
    if (!parts[i]->empty()) addText(element, tags[i], translateTextForSave(*parts[i]));
  return true;
}

// Unlike an equation's, a rule's precompiler condition is collected, as a whole string, and
// writeXml passes it through translateValueForSave.
void CAlgo::CAlgoRule::collectTranslatableTexts(CWordParser* words,
                                                std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  texts.insert(cppCondition);
  scanIfNotEmpty(words, given);
  scanIfNotEmpty(words, condition);
  scanIfNotEmpty(words, thenPart);
  scanIfNotEmpty(words, elsePart);
}

// ---- blocks ----------------------------------------------------------------

bool CAlgo::CAlgoTypeRules::readXml(CXMLNode* element) {
  // Pairs each phase tag with the vector it fills, by position. writeXml holds the same pairs, so
  // a new phase has to be added in both places.
  std::vector<CAlgoRule>* const phases[] = {&startRules, &inputRules, &outputRules};
  const char* phaseTags[] = {"DEPART", "ENTREE", "SORTIE"};
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (isTag(child, "NOM_TYPE")) {
      typeName = textOf(child);
    } else if (isTag(child, "EQUATIONS")) {
      CXMLChildIterator eq(child);
      while (eq.next()) {
        // Every child is an equation, whatever its name.
        equations.emplace_back();
        // The entry is appended first and then read in place, so a failed read leaves it in the
        // vector. The false return reaches CAlgo::readXml, which stops there too.
        if (!equations.back().readXml(eq.current())) return false;
      }
    } else {
      // A child matching none of the three tags falls through this loop and is ignored. As with
      // equations, each child of a phase element is read as a rule without checking its tag.
      for (int p = 0; p < 3; ++p) {
        if (!isTag(child, phaseTags[p])) continue;
        CXMLChildIterator rule(child);
        while (rule.next()) {
          phases[p]->emplace_back();
          if (!phases[p]->back().readXml(rule.current())) return false;
        }
      }
    }
  }
  return true;
}

// The type name is written even when empty, but an empty list gets no element: a block holding
// only output rules writes NOM_TYPE and SORTIE. Reading that back leaves the other lists empty.
bool CAlgo::CAlgoTypeRules::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("REGLES_TYPE"));
  addText(element, "NOM_TYPE", translateWordForSave(typeName));
  if (!equations.empty()) {
    CXMLNode* list = element->addElement(xmlTag("EQUATIONS"));
    for (CAlgoEqua& equation : equations)
      if (!equation.writeXml(list)) return false;
  }
  std::vector<CAlgoRule>* const phases[] = {&startRules, &inputRules, &outputRules};
  const char* phaseTags[] = {"DEPART", "ENTREE", "SORTIE"};
  for (int p = 0; p < 3; ++p) {
    if (phases[p]->empty()) continue;
    CXMLNode* list = element->addElement(xmlTag(phaseTags[p]));
    for (CAlgoRule& rule : *phases[p])
      if (!rule.writeXml(list)) return false;
  }
  return true;
}

void CAlgo::CAlgoTypeRules::collectTranslatableTexts(CWordParser* words,
                                                     std::set<std::string>& texts) const {
  for (const CAlgoEqua& equation : equations) equation.collectTranslatableTexts(words, texts);
  for (const auto* phase : {&startRules, &inputRules, &outputRules})
    for (const CAlgoRule& rule : *phase) rule.collectTranslatableTexts(words, texts);
}

// ---- algorithm -------------------------------------------------------------

CAlgo::CAlgo(const char* name) : CFileEltXML(name) {}

CAlgo::~CAlgo() = default;

// Single fields are overwritten by a repeated tag, whereas types, systems and blocks are appended
// in document order. Nothing is cleared first, so reading twice into one object would add to its
// lists. On false, whatever was read so far stays in the object.
bool CAlgo::readXml(CXMLNode* element) {
  if (!readNameAndCommentDescription(element, "NOM_ALGO")) return false;
  struct Field {
    const char* tag;
    std::string* text;
  };
  // Maps each single-text tag to the member it fills. The order has no effect here, since a child
  // is looked up by its tag.
  const Field fields[] = {
      {"BOUCLE", &loop},
      {"TYPE_COMPOSANT", &componentType},
      {"BO_INTERFACE_COMP", &boInterfaceComp},
      {"BO_INTERFACE_AMONT", &boInterfaceAmont},
      {"BO_INTERFACE_AVAL", &boInterfaceAval},
      {"COMP_INTERFACE_BO", &compInterfaceBo},
      {"COMP_INTERFACE_AMONT", &compInterfaceAmont},
      {"COMP_INTERFACE_AVAL", &compInterfaceAval},
      {"TYPE_NOMMAGE", &namingType},
      {"INTERFACE_NOMMAGE", &namingInterface},
  };
  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    bool done = false;
    for (const Field& field : fields) {
      if (isTag(child, field.tag)) {
        *field.text = textOf(child);
        done = true;
        break;
      }
    }
    // The break above leaves only the table loop; this flag keeps a child already stored from
    // being tested against the repeatable tags.
    if (done) continue;
    if (isTag(child, "TYPE_OD")) {
      odTypes.push_back(textOf(child));
    } else if (isTag(child, "NOM_SYSTEME")) {
      systemNames.push_back(textOf(child));
    } else if (isTag(child, "REGLES_TYPE")) {
      typeRules.push_back(std::make_unique<CAlgoTypeRules>());
      if (!typeRules.back()->readXml(child)) return false;
    }
  }
  return true;
}

// The order of the calls fixes the order of the elements: loop, built types, the single words,
// systems, then blocks. Empty single fields are omitted. The element is attached to the parent at
// the start, so a false return would leave it there partly filled.
bool CAlgo::writeXml(CXMLNode* parent) {
  CXMLNode* element = parent->addElement(xmlTag("ALGORITHME_OD"));
  writeNameAndCommentDescription(element, "NOM_ALGO", false);
  if (!loop.empty()) addText(element, "BOUCLE", translateValueForSave(loop));
  for (const std::string& type : odTypes) addText(element, "TYPE_OD", translateWordForSave(type));
  struct Field {
    const char* tag;
    const std::string* text;
  };
  // Written order differs from the order of the fields.
  const Field words[] = {
      {"TYPE_COMPOSANT", &componentType},
      {"BO_INTERFACE_COMP", &boInterfaceComp},
      {"BO_INTERFACE_AVAL", &boInterfaceAval},
      {"BO_INTERFACE_AMONT", &boInterfaceAmont},
      {"COMP_INTERFACE_AVAL", &compInterfaceAval},
      {"COMP_INTERFACE_AMONT", &compInterfaceAmont},
      {"COMP_INTERFACE_BO", &compInterfaceBo},
      {"TYPE_NOMMAGE", &namingType},
      {"INTERFACE_NOMMAGE", &namingInterface},
  };
  for (const Field& field : words)
    if (!field.text->empty()) addText(element, field.tag, translateWordForSave(*field.text));
  for (const std::string& system : systemNames)
    addText(element, "NOM_SYSTEME", translateValueForSave(system));
  for (auto& block : typeRules)
    if (!block->writeXml(element)) return false;
  return true;
}

// Covers the algorithm itself and each equation and rule. The blocks are plain structs without the
// CFileEltXML base, so they have no line to take. A new list of elements in a block must be added
// here as well.
void CAlgo::takeLinesFromNodes() {
  takeLineFromNode();
  for (auto& block : typeRules) {
    for (CAlgoEqua& equation : block->equations) equation.takeLineFromNode();
    for (auto* phase : {&block->startRules, &block->inputRules, &block->outputRules})
      for (CAlgoRule& rule : *phase) rule.takeLineFromNode();
  }
}

// System names are inserted whole, like the name and description, and the set merges duplicates,
// so a system named by both the algorithm and an equation appears once. The blocks pass the same
// parser and set down to their equations and rules.
void CAlgo::collectTranslatableTexts(CWordParser* words, std::set<std::string>& texts) const {
  texts.insert(name);
  texts.insert(description);
  for (const auto& block : typeRules) block->collectTranslatableTexts(words, texts);
  texts.insert(systemNames.begin(), systemNames.end());
}
