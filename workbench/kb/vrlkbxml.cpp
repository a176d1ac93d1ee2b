// vrlkbxml.cpp: the .bdc description file of a knowledge base at document level: the root,
// its children in written order, and the reader's dispatch of the root's children.
#include <QDate>
#include <ostream>

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/xmldocument.h"

namespace {

/// Namespace name of the XML Schema instance vocabulary.
const char* const kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

std::string today() { return QDate::currentDate().toString(u"yyyy-MM-dd").toStdString(); }

/// Appends a child holding a text, only when the text is not empty.
void addTextIfAny(CXMLNode* parent, const char* frenchTag, const std::string& text) {
  if (!text.empty()) addText(parent, frenchTag, text);
}

/// The child elements of a node, comments and other constructs left out.
template <class Visit>
bool forEachElement(CXMLNode* node, Visit visit) {
  CXMLChildIterator it(node);
  while (it.next())
    if (!it->name().isEmpty() && !visit(it.current())) return false;
  return true;
}

}  // namespace

bool CVrlKB::buildXml(CXMLDocument& document) {
  CXMLNode* root = document.createRoot(xmlTag("BDC"));
  root->setAttribute(QStringLiteral("xmlns:xsi"), QString::fromLatin1(kSchemaInstance));
  root->setAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"),
                     xmlTagTable().english ? QStringLiteral("bdceng.xsd") : QStringLiteral("bdcfr.xsd"));
  if (autoH) root->setAttribute(xmlTag("AUTOH"), xmlValue("VRAI"));
  if (!writeNameElements(root, nullptr, false)) return false;

  addTextIfAny(root, "AUTEUR", texts[TEXT_AUTHOR]);
  const std::string& created = texts[TEXT_CREATION_DATE];
  addText(root, "DATE_CREATION", created.empty() ? today() : created);
  addText(root, "DATE_MODIFICATION", today());
  addTextIfAny(root, "CARACT_HYPOTHESE", translateValueForSave(texts[TEXT_HYPOTHESIS]));
  addTextIfAny(root, "CARACT_MISSION", translateValueForSave(texts[TEXT_MISSION]));
  addTextIfAny(root, "CARACT_RAPPORT", translateValueForSave(texts[TEXT_REPORT]));

  for (const auto& constant : precompConstants) constant->writeXml(root);
  if (!namingRuleGroups.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_GRN"));
    for (const auto& group : namingRuleGroups) group->writeXml(list);
  }
  for (const auto& [modelKind, models] : procModels)
    for (const auto& model : models) model->writeXml(root);
  if (!filters.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_FILTRES_BDC"));
    for (const auto& filter : filters) filter->writeXml(list);
  }
  addTextIfAny(root, "ETAPE_RM", translateWordForSave(texts[TEXT_STEP_RM]));
  addTextIfAny(root, "ETAPE_EI", translateWordForSave(texts[TEXT_STEP_EI]));
  for (const std::string& v : visualisations) addText(root, "VISUALISATION", translateValueForSave(v));
  for (const auto& layer : layers) layer->writeXml(root);
  for (const std::string& family : paletteFamilies)
    addText(root, "FAMILLE_TYPE_PALETTE", translateValueForSave(family));
  for (CVrlClass* cls : xmlClasses)
    if (cls->kind != 0) cls->writeXml(root, autoH);
  if (!algorithms.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_ALGO"));
    for (const auto& algo : algorithms)
      if (!algo->writeXml(list)) return false;
  }
  return true;
}

bool CVrlKB::writeXml(std::ostream& out, bool bare) {
  CXMLDocument document;
  document.setWriteEncoding(bare ? 0 : xmlEncoding);
  if (!buildXml(document)) {
    // The elements written so far must not keep nodes of the discarded tree.
    takeLinesFromNodes();
    return false;
  }
  int outputLine = 1;
  document.write(out, &outputLine);
  takeLinesFromNodes();
  return true;
}

void CVrlKB::takeLinesFromNodes() {
  takeLineFromNode();
  for (const auto& constant : precompConstants) constant->takeLineFromNode();
  for (const auto& group : namingRuleGroups) group->takeLineFromNode();
  for (const auto& [modelKind, models] : procModels)
    for (const auto& model : models) model->takeLineFromNode();
  for (const auto& filter : filters) filter->takeLineFromNode();
  for (const auto& layer : layers) layer->takeLineFromNode();
  for (CVrlClass* cls : xmlClasses) {
    if (cls->kind == 0) continue;
    cls->takeLineFromNode();
    cls->defaultVariant.takeLineFromNode();
    for (const auto& variant : cls->variants) variant->takeLineFromNode();
    for (const auto& point : cls->cnxPoints) point->takeLineFromNode();
  }
  for (const auto& algo : algorithms) algo->takeLinesFromNodes();
}

bool CVrlKB::readXml(CXMLNode* root) {
  const bool english = root->name() != QStringLiteral("BDC");
  xmlTagTable().english = english;
  xmlValueTable().english = english;
  autoH = root->attribute(xmlTag("AUTOH"), QString(), false) == xmlValue("VRAI");
  xmlEncoding = root->document()->readEncoding();
  if (!readNameElements(root, nullptr)) return false;

  const QString modelWord = QStringLiteral("MODEL");
  return forEachElement(root, [&](CXMLNode* child) {
    const QString& tag = child->name();
    if (isTag(child, "CARACT_HYPOTHESE")) {
      texts[TEXT_HYPOTHESIS] = textOf(child);
    } else if (isTag(child, "CARACT_MISSION")) {
      texts[TEXT_MISSION] = textOf(child);
    } else if (isTag(child, "CARACT_RAPPORT")) {
      texts[TEXT_REPORT] = textOf(child);
    } else if (isTag(child, "AUTEUR")) {
      texts[TEXT_AUTHOR] = textOf(child);
    } else if (isTag(child, "DATE_CREATION")) {
      texts[TEXT_CREATION_DATE] = textOf(child);
    } else if (isTag(child, "ETAPE_RM")) {
      texts[TEXT_STEP_RM] = textOf(child);
    } else if (isTag(child, "ETAPE_EI")) {
      texts[TEXT_STEP_EI] = textOf(child);
    } else if (isTag(child, "CST_PRECOMP")) {
      precompConstants.push_back(std::make_unique<CCstPrec>());
      if (!precompConstants.back()->readXml(child)) return false;
    } else if (isTag(child, "LISTE_GRN")) {
      return forEachElement(child, [&](CXMLNode* item) {
        if (!isTag(item, "GRN")) return true;
        auto group = std::make_unique<CNRG>();
        if (!group->readXml(item)) return false;
        namingRuleGroups.push_back(std::move(group));
        return true;
      });
    } else if (tag.contains(modelWord)) {
      auto model = std::make_unique<CProcModel>();
      if (!model->readXml(child)) return false;
      const int modelKind = model->kind;
      procModels[modelKind].push_back(std::move(model));
    } else if (isTag(child, "LISTE_FILTRES_BDC")) {
      return forEachElement(child, [&](CXMLNode* item) {
        auto filter = std::make_unique<CFilter>();
        if (!filter->readXml(item)) return false;
        filters.push_back(std::move(filter));
        return true;
      });
    } else if (tag.contains(xmlTag("VISUALISATION"))) {
      visualisations.push_back(textOf(child));
    } else if (tag.contains(xmlTag("CALQUE"))) {
      layers.push_back(std::make_unique<CLayer>());
      layers.back()->readXml(child);
    } else if (tag.contains(xmlTag("FAMILLE_TYPE_PALETTE"))) {
      paletteFamilies.push_back(textOf(child));
    } else if (tag.contains(xmlTag("TYPE"))) {
      const CXMLNode* nameNode = child->child(xmlTag("NOM"));
      auto found = nameNode ? classes.find(textOf(nameNode)) : classes.end();
      if (found == classes.end()) return true;
      CVrlClass* cls = found->second.get();
      if (!cls->readXml(child)) return false;
      // A second element for the same class is read over the first, which keeps its place.
      if (std::find(xmlClasses.begin(), xmlClasses.end(), cls) == xmlClasses.end()) {
        cls->xmlOrder = int(xmlClasses.size());
        xmlClasses.push_back(cls);
      }
    } else if (tag.contains(xmlTag("LISTE_ALGO"))) {
      return forEachElement(child, [&](CXMLNode* item) {
        auto algo = std::make_unique<CAlgo>();
        if (!algo->readXml(item)) return false;
        algorithms.push_back(std::move(algo));
        return true;
      });
    }
    return true;
  });
}
