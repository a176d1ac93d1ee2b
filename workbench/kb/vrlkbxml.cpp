// vrlkbxml.cpp: the .bdc description file of a knowledge base at document level: the root,
// its children in written order, and the reader's dispatch of the root's children.
#include <QDate>
#include <algorithm>
#include <ostream>

#include "kb/bdcxml.h"
#include "kb/savetranslation.h"
#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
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

/// Reports what a read of the description drops, or stops at: a warning, or an error.
void logNotKept(const QString& message, bool error = false) {
  if (error)
    CLogManager::instance()->error(message);
  else
    CLogManager::instance()->warning(message);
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
  bool written = false;
  try {
    int outputLine = 1;
    written = buildXml(document) && document.write(out, &outputLine);
  } catch (const CLogManager::CLMException&) {
    // The log already holds the message of the required value.
    logNotKept(messageText(QString::fromUtf8("L'\u00e9criture de la description s'arr\u00eate : une valeur "
                                             "requise manque"),
                           QStringLiteral("Writing the description stops: a required value is missing")),
               true);
  }
  // Also after a failure: the elements must not keep nodes of the discarded tree.
  takeLinesFromNodes();
  return written;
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
  try {
    return readXmlElements(root);
  } catch (const CLogManager::CLMException&) {
    // The log already holds the message of the required value.
    logNotKept(messageText(QStringLiteral("La lecture de la description s'arr\u00eate : une valeur requise manque"),
                           QStringLiteral("Reading the description stops: a required value is missing")),
               true);
    return false;
  }
}

bool CVrlKB::readXmlElements(CXMLNode* root) {
  const bool english = root->name() != QStringLiteral("BDC");
  xmlTagTable().english = english;
  xmlValueTable().english = english;
  autoH = root->attribute(xmlTag("AUTOH"), QString(), false) == xmlValue("VRAI");
  xmlEncoding = root->document()->readEncoding();
  if (!readNameElements(root, nullptr)) return false;

  // What the description holds and no save writes back is reported.
  int outside = 0;
  for (const CXMLNode* node : root->document()->topLevelNodes())
    if (node != root && !node->value().startsWith(QStringLiteral("<?"))) ++outside;
  if (outside > 0)
    logNotKept(messageText(QStringLiteral("%1 commentaire(s) hors de l'\u00e9l\u00e9ment racine ne sont pas "
                                          "r\u00e9\u00e9crits").arg(outside),
                           QStringLiteral("%1 comment(s) outside the root element are not written back").arg(outside)));
  auto notKept = [&](const CXMLNode* node) {
    const QString line = QString::number(node->line());
    logNotKept(messageText(QString::fromUtf8("Ligne %1 : l'\u00e9l\u00e9ment <%2> ne fait pas partie d'une "
                                             "description, il n'est pas r\u00e9\u00e9crit").arg(line, node->name()),
                           QStringLiteral("Line %1: the element <%2> is not part of a description, it is not "
                                          "written back").arg(line, node->name())));
  };

  const QString modelWord = QStringLiteral("MODEL");
  std::set<const CVrlClass*> described;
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
        if (!isTag(item, "GRN")) {
          notKept(item);
          return true;
        }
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
      return readTypeElement(child, described);
    } else if (tag.contains(xmlTag("LISTE_ALGO"))) {
      return forEachElement(child, [&](CXMLNode* item) {
        auto algo = std::make_unique<CAlgo>();
        if (!algo->readXml(item)) return false;
        algorithms.push_back(std::move(algo));
        return true;
      });
    } else if (!isTag(child, "NOM") && !isTag(child, "DESCRIPTION") && !isTag(child, "DATE_MODIFICATION")) {
      notKept(child);
    }
    return true;
  });
}

bool CVrlKB::readTypeElement(CXMLNode* element, std::set<const CVrlClass*>& described) {
  const CXMLNode* nameNode = element->child(xmlTag("NOM"));
  const std::string className = nameNode ? textOf(nameNode) : std::string();
  const QString line = QString::number(element->line());
  if (className.empty()) {
    logNotKept(messageText(QString::fromUtf8("Ligne %1 : un type sans nom n'est pas r\u00e9\u00e9crit").arg(line),
                           QStringLiteral("Line %1: a type without a name is not written back").arg(line)));
    return true;
  }
  const QString shownName = fromLatin1(className);
  auto found = classes.find(className);
  if (found == classes.end()) {
    // A type the text does not declare (under a precompilation condition, say) keeps its
    // description, as a type the text no longer declares does.
    auto created = std::make_unique<CVrlClass>(className.c_str());
    created->owner = this;
    created->textLine = kUndeclaredLine;
    rootClass.children.push_back(created.get());
    found = classes.emplace(className, std::move(created)).first;
    CLogManager::instance()->warning(messageText(
        QString::fromUtf8("Ligne %1 : le type %2 n'est pas d\u00e9clar\u00e9 par le texte, sa description est "
                          "gard\u00e9e").arg(line, shownName),
        QStringLiteral("Line %1: the type %2 is not declared by the text, its description is kept")
            .arg(line, shownName)));
  }
  CVrlClass* cls = found->second.get();
  if (!described.insert(cls).second)
    logNotKept(messageText(
        QString::fromUtf8("Ligne %1 : le type %2 est d\u00e9crit deux fois, la premi\u00e8re description n'est "
                          "pas r\u00e9\u00e9crite").arg(line, shownName),
        QStringLiteral("Line %1: the type %2 is described twice, the first description is not written back")
            .arg(line, shownName)));
  if (!cls->readXml(element)) return false;
  // A second element for the same class is read over the first, which keeps its place.
  if (std::find(xmlClasses.begin(), xmlClasses.end(), cls) == xmlClasses.end()) {
    cls->xmlOrder = int(xmlClasses.size());
    xmlClasses.push_back(cls);
  }
  return true;
}

