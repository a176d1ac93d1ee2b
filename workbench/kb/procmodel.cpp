// procmodel.cpp: reading and writing of processing models.
#include "kb/procmodel.h"

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "utils/xmldocument.h"

namespace {

/// Parameters in written order, with the kinds they belong to (bit per kind).
struct CParamRow {
  int param;
  // Bit k stands for kind k: (1u << 0) | (1u << 1) | (1u << 2) is 7, so GROUPES_REGLES_TRAITEMENT
  // is written for kinds 0, 1 and 2.
  unsigned kinds;
};
// The order of the rows is the order of the elements in the saved file. No row has the bit of kind
// 3 or 4, so models of those kinds get no parameter element.
constexpr CParamRow kWriteOrder[] = {
    {CProcModel::SIMPLIFICATION_PORTES, 1u << 0},
    {CProcModel::NB_MAX_FILS_PORTE, 1u << 0},
    {CProcModel::NB_TOURS_REGLES, 1u << 1},
    {CProcModel::SUPPRESSION_BOUCLES, 1u << 0},
    {CProcModel::RESOLUTION_CONSTANTES, 1u << 2},
    {CProcModel::RESOLUTION_ATTRIBUTS, 1u << 2},
    {CProcModel::INSTANCIATION_REGLES, 1u << 2},
    {CProcModel::PRISE_EN_COMPTE_DEFAILLANCES, 1u << 1},
    {CProcModel::SUPPRESSION_NEGATIONS, 1u << 0},
    {CProcModel::ASSURER_COHERENCE_ADD, 1u << 1},
    {CProcModel::GROUPES_REGLES_TRAITEMENT, (1u << 0) | (1u << 1) | (1u << 2)},
    {CProcModel::VISUALISATIONS_AUTORISEES, 1u << 1},
};

// Relies on PROC_PARAM listing its words in the order of the Param enum; the index is not checked,
// so `param` must be a valid Param.
const char* paramTag(int param) { return bdcWords(CBdcTable::PROC_PARAM)[size_t(param)]; }

}  // namespace

CProcModel::CProcModel(const char* name, const char* fileName, int line)
    : CFileEltXML(name, fileName, line) {
  setDefaults();
}

CProcModel::CProcModel(const char* name, int kind) : CFileEltXML(name) {
  setDefaults();
  // Must follow setDefaults, which puts the kind back to -1.
  this->kind = kind;
}

// Shared by the constructors and clear(). It leaves the name, file name and description alone, and
// gives `modifiable` its first values, since that array has no initialiser in the class.
void CProcModel::setDefaults() {
  kind = -1;
  maxGateChildren = 50;
  ruleRounds = 200;
  gateSimplification = 2;
  negationRemoval = 1;
  removeLoops = false;
  accountFailures = true;
  ensureAddCoherence = false;
  resolveConstants = true;
  resolveAttributes = false;
  instantiateRules = true;
  modifiable.fill(true);
  modifiable[NB_TOURS_REGLES] = false;
  classifyBdc = classifyStudy = classifyModel = true;
  generateAdd = generateVrl0 = generateBdf = true;
  ruleGroups.clear();
  visualisations.clear();
  codes.clear();
}

void CProcModel::clear() {
  fileName.clear();
  description.clear();
  // setDefaults would reset this flag to false, so it is saved and put back. A model read from XML
  // therefore keeps the flag it had before when the element gives no value for it.
  const bool coherence = ensureAddCoherence;
  setDefaults();
  ensureAddCoherence = coherence;
  // A new model has this flag false, but a cleared one has it true; since readXml starts with
  // clear(), true is also what an element without MODIFIABLE yields.
  modifiable[NB_TOURS_REGLES] = true;
}

// Ties a parameter to its integer field for both reader and writer. Null means that the parameter
// holds no integer, and callers test for it before dereferencing.
int* CProcModel::intValue(int param) {
  switch (param) {
    case NB_MAX_FILS_PORTE: return &maxGateChildren;
    case NB_TOURS_REGLES: return &ruleRounds;
    default: return nullptr;
  }
}

bool* CProcModel::boolValue(int param) {
  switch (param) {
    case SUPPRESSION_BOUCLES: return &removeLoops;
    case PRISE_EN_COMPTE_DEFAILLANCES: return &accountFailures;
    case ASSURER_COHERENCE_ADD: return &ensureAddCoherence;
    case RESOLUTION_CONSTANTES: return &resolveConstants;
    case RESOLUTION_ATTRIBUTS: return &resolveAttributes;
    case INSTANCIATION_REGLES: return &instantiateRules;
    default: return nullptr;
  }
}

bool CProcModel::readXml(CXMLNode* element) {
  clear();
  // The defaults are true, but an absent element must read as false: writeXml leaves out
  // CLASSEMENT when its three flags are false. These six flags thus stay false for any model whose
  // element doesn't set them.
  classifyBdc = classifyStudy = classifyModel = false;
  generateAdd = generateVrl0 = generateBdf = false;
  readNameElements(element, nullptr);
  kind = bdcIndex(CBdcTable::MODEL_KIND, element->name());
  if (kind < 0) return true;

  CXMLChildIterator it(element);
  while (it.next()) {
    CXMLNode* child = it.current();
    if (child->name().isEmpty()) continue;
    const int param = bdcIndex(CBdcTable::PROC_PARAM, child->name());
    if (param >= 0) {
      // A missing MODIFIABLE or value child leaves the current value.
      if (const CXMLNode* m = child->child(xmlTag("MODIFIABLE"))) modifiable[size_t(param)] = isTrue(m->value());
      // The two list parameters have no single value: their items go into sets, so duplicates
      // merge and the file's order is lost. The `continue` skips the value children handled below.
      if (param == GROUPES_REGLES_TRAITEMENT || param == VISUALISATIONS_AUTORISEES) {
        const bool groups = param == GROUPES_REGLES_TRAITEMENT;
        CXMLChildIterator item(child);
        while (item.next())
          if (isTag(item.current(), groups ? "GROUPE_REGLES" : "VISUALISATION"))
            (groups ? ruleGroups : visualisations).insert(textOf(item.current()));
        continue;
      }
      // The value counts only if the parameter is an integer one; a VAL_ENT under a boolean
      // parameter is ignored. VAL_BOOL below follows the same rule.
      if (const CXMLNode* v = child->child(xmlTag("VAL_ENT")); v && intValue(param))
        *intValue(param) = readNumber(v->value());
      if (const CXMLNode* v = child->child(xmlTag("VAL_BOOL")); v && boolValue(param))
        *boolValue(param) = isTrue(v->value());
      if (const CXMLNode* v = child->child(xmlTag("VAL_SIMPLIFICATION_PORTES"))) {
        const int index = bdcIndex(CBdcTable::GATE_SIMPLIFICATION, v->value());
        // An unknown word gives a negative index and leaves the default set by clear(), 2 here and
        // 1 for the removal of negations.
        if (index >= 0) gateSimplification = index;
      }
      if (const CXMLNode* v = child->child(xmlTag("VAL_SUPPRESSION_NEGATIONS"))) {
        const int index = bdcIndex(CBdcTable::NEGATION_REMOVAL, v->value());
        if (index >= 0) negationRemoval = index;
      }
    } else if (isTag(child, "CLASSEMENT")) {
      classifyBdc = isTrue(child->attribute(xmlTag("BDC"), xmlValue("FAUX"), false));
      classifyStudy = isTrue(child->attribute(xmlTag("Etude"), xmlValue("FAUX"), false));
      classifyModel = isTrue(child->attribute(xmlTag("Modele"), xmlValue("FAUX"), false));
    } else if (isTag(child, "CODES")) {
      CXMLChildIterator code(child);
      while (code.next()) {
        if (code->name().isEmpty()) continue;
        // Any other named child with a true value, such as the TOUS that writeXml produces, is
        // stored as the empty text, which stands for all codes.
        if (isTag(code.current(), "NOM_CODE")) codes.insert(textOf(code.current()));
        else if (isTrue(code->value())) codes.insert(std::string());
      }
    } else if (isTag(child, "ADD")) {
      generateAdd = isTrue(child->value());
    } else if (isTag(child, "VRL0")) {
      generateVrl0 = isTrue(child->value());
    } else if (isTag(child, "BDF")) {
      generateBdf = isTrue(child->value());
    }
  }
  return true;
}

bool CProcModel::writeXml(CXMLNode* parent) {
  // Besides skipping models without a kind, this keeps the shift by `kind` below from being
  // negative.
  if (kind < 0 || size_t(kind) >= bdcWords(CBdcTable::MODEL_KIND).size()) return true;
  CXMLNode* element = parent->addElement(bdcWord(CBdcTable::MODEL_KIND, kind));
  writeNameElements(element, nullptr, false);

  for (const CParamRow& row : kWriteOrder) {
    // For kind 2 the mask is 4, which keeps the two RESOLUTION rows, INSTANCIATION_REGLES and
    // GROUPES_REGLES_TRAITEMENT; for kind 4 it is 16, which matches no row.
    if ((row.kinds & (1u << kind)) == 0) continue;
    const int p = row.param;
    // A value out of range drops the whole parameter, its MODIFIABLE flag included, so reading the
    // file back gives the defaults for both. The same goes for a negative integer: a
    // `maxGateChildren` of -1 comes back as 50.
    if (p == SIMPLIFICATION_PORTES && (gateSimplification < 0 || gateSimplification > 2)) continue;
    if (p == SUPPRESSION_NEGATIONS && (negationRemoval < 0 || negationRemoval > 2)) continue;
    if (intValue(p) && *intValue(p) < 0) continue;
    CXMLNode* param = element->addElement(xmlTag(paramTag(p)));
    addBool(param, "MODIFIABLE", modifiable[size_t(p)]);
    if (intValue(p)) {
      param->addIntElement(xmlTag("VAL_ENT"), *intValue(p));
    } else if (boolValue(p)) {
      addBool(param, "VAL_BOOL", *boolValue(p));
    } else if (p == SIMPLIFICATION_PORTES) {
      param->addElement(xmlTag("VAL_SIMPLIFICATION_PORTES"),
                        bdcWord(CBdcTable::GATE_SIMPLIFICATION, gateSimplification));
    } else if (p == SUPPRESSION_NEGATIONS) {
      param->addElement(xmlTag("VAL_SUPPRESSION_NEGATIONS"),
                        bdcWord(CBdcTable::NEGATION_REMOVAL, negationRemoval));
    } else if (p == GROUPES_REGLES_TRAITEMENT) {
      // Group names are Varlan words and go through the word translator, while the visualisations
      // below are looked up in the table of values.
      for (const std::string& group : ruleGroups)
        addText(param, "GROUPE_REGLES", translateWordForSave(group));
    } else {
      for (const std::string& v : visualisations)
        addText(param, "VISUALISATION", translateValueForSave(v));
    }
  }

  // Only this kind saves the classification, codes and generation flags; for other kinds they are
  // lost on saving and read back as false or empty.
  if (kind == 4) {
    if (classifyBdc || classifyStudy || classifyModel) {
      // Inserted at position 1 rather than appended, since the name elements have already been
      // written.
      CXMLNode* classify = element->insertElement(xmlTag("CLASSEMENT"), 1);
      if (classifyBdc) classify->setAttribute(xmlTag("BDC"), xmlValue("VRAI"));
      if (classifyStudy) classify->setAttribute(xmlTag("Etude"), xmlValue("VRAI"));
      if (classifyModel) classify->setAttribute(xmlTag("Modele"), xmlValue("VRAI"));
    }
    CXMLNode* list = element->addElement(xmlTag("CODES"));
    // The set is sorted, so the empty text comes first and TOUS precedes the named codes. With no
    // codes, an empty CODES element is still written.
    for (const std::string& code : codes) {
      if (code.empty()) addValue(list, "TOUS", "VRAI");
      else addText(list, "NOM_CODE", translateValueForSave(code));
    }
    addBool(element, "ADD", generateAdd);
    addBool(element, "VRL0", generateVrl0);
    addBool(element, "BDF", generateBdf);
  }
  return true;
}
