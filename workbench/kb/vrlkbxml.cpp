// vrlkbxml.cpp: the .bdc description file of a knowledge base at document level: the root,
// its children in written order, and the reader's dispatch of the root's children.
#include "kb/vrlkbxml.h"

#include <QDate>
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

// The system's local date in the ISO form, such as 2024-03-09; buildTexts uses it for both date
// elements.
std::string today() { return QDate::currentDate().toString(u"yyyy-MM-dd").toStdString(); }

/// Appends a child holding a text, only when the text is not empty.
void addTextIfAny(CXMLNode* parent, const char* frenchTag, const std::string& text) {
  if (!text.empty()) addText(parent, frenchTag, text);
}

/// The child elements of a node, comments and other constructs left out.
template <class Visit>
bool forEachElement(CXMLNode* node, Visit visit) {
  // Nodes whose name is empty are passed over without a call. The walk ends at the first element
  // that `visit` refuses and returns false; a node without child elements gives true.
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

/// Reads every child element of `list` as an element of `into`.
template <class Element>
bool readAll(CXMLNode* list, std::vector<std::unique_ptr<Element>>& into) {
  // An element joins `into` only after its own read succeeded, so a failure leaves there the
  // elements read before it and not the broken one.
  return forEachElement(list, [&](CXMLNode* item) {
    auto element = std::make_unique<Element>();
    if (!element->readXml(item)) return false;
    into.push_back(std::move(element));
    return true;
  });
}

/// Reports an element that no save writes back.
void logElementNotKept(const CXMLNode* node) {
  const QString line = QString::number(node->line());
  logNotKept(messageText(QString::fromUtf8("Ligne %1 : l'\u00e9l\u00e9ment <%2> ne fait pas partie d'une "
                                           "description, il n'est pas r\u00e9\u00e9crit").arg(line, node->name()),
                         QStringLiteral("Line %1: the element <%2> is not part of a description, it is not "
                                        "written back").arg(line, node->name())));
}

/// Reports the comments outside the root of `root`'s document, which no save writes back.
void logCommentsOutside(const CXMLNode* root) {
  // The root is itself among the top-level nodes, and so are nodes starting with "<?", such as
  // processing instructions; neither is counted. A document with one instruction, two comments and
  // the root gives 2.
  int outside = 0;
  for (const CXMLNode* node : root->document()->topLevelNodes())
    if (node != root && !node->value().startsWith(QStringLiteral("<?"))) ++outside;
  if (outside > 0)
    logNotKept(messageText(QStringLiteral("%1 commentaire(s) hors de l'\u00e9l\u00e9ment racine ne sont pas "
                                          "r\u00e9\u00e9crits").arg(outside),
                           QStringLiteral("%1 comment(s) outside the root element are not written back").arg(outside)));
}

}  // namespace

// Each of these three calls works on a fresh CVrlKBXml, so no reading state passes from one to the
// next.
bool CVrlKB::buildXml(CXMLDocument& document) { return CVrlKBXml(*this).build(document); }

bool CVrlKB::writeXml(std::ostream& out, bool bare) { return CVrlKBXml(*this).write(out, bare); }

bool CVrlKB::readXml(CXMLNode* root) { return CVrlKBXml(*this).read(root); }

bool CVrlKBXml::build(CXMLDocument& document) {
  // Tag names come from the tag table's current language, which the caller must have set before.
  // The root's name then carries that language: readElements decides on it alone.
  CXMLNode* root = document.createRoot(xmlTag("BDC"));
  root->setAttribute(QStringLiteral("xmlns:xsi"), QString::fromLatin1(kSchemaInstance));
  root->setAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"),
                     xmlTagTable().english ? QStringLiteral("bdceng.xsd") : QStringLiteral("bdcfr.xsd"));
  // Written only when true; the reader takes a description without the attribute as false.
  if (kb_.autoH) root->setAttribute(xmlTag("AUTOH"), xmlValue("VRAI"));
  if (!kb_.writeNameElements(root, nullptr, false)) return false;
  buildTexts(root);

  // From here on the order of the statements is the order of the elements in the file. An element
  // kind added here also needs its place in takeLinesFromNodes and a branch in readChild.
  for (const auto& constant : kb_.precompConstants) constant->writeXml(root);
  // An empty collection gets no list element at all, here and for the filters and algorithms
  // below.
  if (!kb_.namingRuleGroups.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_GRN"));
    for (const auto& group : kb_.namingRuleGroups) group->writeXml(list);
  }
  // Models are written kind by kind, so models of different kinds that were mixed in a file that
  // was read come out grouped.
  for (const auto& [modelKind, models] : kb_.procModels)
    for (const auto& model : models) model->writeXml(root);
  if (!kb_.filters.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_FILTRES_BDC"));
    for (const auto& filter : kb_.filters) filter->writeXml(list);
  }
  // The two step texts go through translateWordForSave, whereas the other translated texts of the
  // root go through translateValueForSave.
  addTextIfAny(root, "ETAPE_RM", translateWordForSave(kb_.texts[CVrlKB::TEXT_STEP_RM]));
  addTextIfAny(root, "ETAPE_EI", translateWordForSave(kb_.texts[CVrlKB::TEXT_STEP_EI]));
  for (const std::string& v : kb_.visualisations) addText(root, "VISUALISATION", translateValueForSave(v));
  for (const auto& layer : kb_.layers) layer->writeXml(root);
  for (const std::string& family : kb_.paletteFamilies)
    addText(root, "FAMILLE_TYPE_PALETTE", translateValueForSave(family));
  // Classes follow the order of `xmlClasses`, which readTypeElement fills in the order of the
  // elements. A class of kind 0 stays in that list but gets no element.
  for (CVrlClass* cls : kb_.xmlClasses)
    if (cls->kind != 0) cls->writeXml(root, kb_.autoH);
  if (!kb_.algorithms.empty()) {
    CXMLNode* list = root->addElement(xmlTag("LISTE_ALGO"));
    // One algorithm that cannot be written ends the build, and write then sends nothing to the
    // stream.
    for (const auto& algo : kb_.algorithms)
      if (!algo->writeXml(list)) return false;
  }
  return true;
}

void CVrlKBXml::buildTexts(CXMLNode* root) {
  const auto& texts = kb_.texts;
  addTextIfAny(root, "AUTEUR", texts[CVrlKB::TEXT_AUTHOR]);
  const std::string& created = texts[CVrlKB::TEXT_CREATION_DATE];
  // Today's date stands in for a missing creation date in the tree only; the knowledge base's own
  // text stays empty.
  addText(root, "DATE_CREATION", created.empty() ? today() : created);
  // Taken from the clock at each build, which is why the reader does not store the date it finds
  // in a file.
  addText(root, "DATE_MODIFICATION", today());
  addTextIfAny(root, "CARACT_HYPOTHESE", translateValueForSave(texts[CVrlKB::TEXT_HYPOTHESIS]));
  addTextIfAny(root, "CARACT_MISSION", translateValueForSave(texts[CVrlKB::TEXT_MISSION]));
  addTextIfAny(root, "CARACT_RAPPORT", translateValueForSave(texts[CVrlKB::TEXT_REPORT]));
}

bool CVrlKBXml::write(std::ostream& out, bool bare) {
  CXMLDocument document;
  // A bare write passes 0 instead of the knowledge base's own encoding, which itself is left
  // unchanged.
  document.setWriteEncoding(bare ? 0 : kb_.xmlEncoding);
  bool written = false;
  try {
    int outputLine = 1;
    // The tree is complete before the first byte goes out: when build returns false or throws,
    // document.write is not reached and `out` receives nothing from here.
    written = build(document) && document.write(out, &outputLine);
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

// Walks the same collections as build, since each element written there may refer to a node of the
// tree. It must run while write's local document still exists, because the nodes go with it.
void CVrlKBXml::takeLinesFromNodes() {
  kb_.takeLineFromNode();
  for (const auto& constant : kb_.precompConstants) constant->takeLineFromNode();
  for (const auto& group : kb_.namingRuleGroups) group->takeLineFromNode();
  for (const auto& [modelKind, models] : kb_.procModels)
    for (const auto& model : models) model->takeLineFromNode();
  for (const auto& filter : kb_.filters) filter->takeLineFromNode();
  for (const auto& layer : kb_.layers) layer->takeLineFromNode();
  for (CVrlClass* cls : kb_.xmlClasses) {
    // The same test as in build: a class of kind 0 got no element in this tree, so there is no
    // line to take.
    if (cls->kind == 0) continue;
    cls->takeLineFromNode();
    // A class also wrote nodes for its parts, so the default variant, the other variants and the
    // connection points are visited one by one.
    cls->defaultVariant.takeLineFromNode();
    for (const auto& variant : cls->variants) variant->takeLineFromNode();
    for (const auto& point : cls->cnxPoints) point->takeLineFromNode();
  }
  for (const auto& algo : kb_.algorithms) algo->takeLinesFromNodes();
}

bool CVrlKBXml::read(CXMLNode* root) {
  try {
    return readElements(root);
  } catch (const CLogManager::CLMException&) {
    // The log already holds the message of the required value.
    logNotKept(messageText(QStringLiteral("La lecture de la description s'arr\u00eate : une valeur requise manque"),
                           QStringLiteral("Reading the description stops: a required value is missing")),
               true);
    return false;
  }
}

bool CVrlKBXml::readElements(CXMLNode* root) {
  // Only the exact root name BDC means French; any other name is read as English. The tables must
  // be set before the first xmlTag, xmlValue or isTag below, which look names up in the current
  // language. They keep that language after the read.
  const bool english = root->name() != QStringLiteral("BDC");
  xmlTagTable().english = english;
  xmlValueTable().english = english;
  kb_.autoH = root->attribute(xmlTag("AUTOH"), QString(), false) == xmlValue("VRAI");
  // Kept so that a later write that is not bare uses the encoding the description was read in.
  kb_.xmlEncoding = root->document()->readEncoding();
  if (!kb_.readNameElements(root, nullptr)) return false;
  // A description without NOM (so were knowledge bases without a name saved) has no name,
  // not the root's tag.
  if (!root->child(xmlTag("NOM"))) kb_.name.clear();
  // What the description holds and no save writes back is reported.
  logCommentsOutside(root);
  described_.clear();
  // Starts from the classes already listed, so that a class present before this read is not
  // appended a second time.
  listed_ = std::unordered_set<const CVrlClass*>(kb_.xmlClasses.begin(), kb_.xmlClasses.end());
  // The first child that cannot be read ends the whole read with false; what the earlier children
  // put into the knowledge base stays there.
  return forEachElement(root, [&](CXMLNode* child) { return readChild(child); });
}

bool CVrlKBXml::readText(const CXMLNode* child) {
  // The tags are the French keys, and isTag matches them in the language set by readElements.
  // DATE_MODIFICATION is left out because it is not kept.
  static const std::pair<const char*, CVrlKB::TextIndex> kTexts[] = {
      {"CARACT_HYPOTHESE", CVrlKB::TEXT_HYPOTHESIS}, {"CARACT_MISSION", CVrlKB::TEXT_MISSION},
      {"CARACT_RAPPORT", CVrlKB::TEXT_REPORT},       {"AUTEUR", CVrlKB::TEXT_AUTHOR},
      {"DATE_CREATION", CVrlKB::TEXT_CREATION_DATE}, {"ETAPE_RM", CVrlKB::TEXT_STEP_RM},
      {"ETAPE_EI", CVrlKB::TEXT_STEP_EI}};
  for (const auto& [tag, index] : kTexts) {
    if (!isTag(child, tag)) continue;
    // Replaces the text, so of two elements with the same tag the later one counts.
    kb_.texts[index] = textOf(child);
    return true;
  }
  return false;
}

bool CVrlKBXml::readNamingRuleGroups(CXMLNode* list) {
  return forEachElement(list, [&](CXMLNode* item) {
    // A foreign element inside the list is reported and skipped; only a group that fails to read
    // stops the description.
    if (!isTag(item, "GRN")) {
      logElementNotKept(item);
      return true;
    }
    auto group = std::make_unique<CNRG>();
    if (!group->readXml(item)) return false;
    kb_.namingRuleGroups.push_back(std::move(group));
    return true;
  });
}

// The order of the tests matters, because several look for a part of the tag. FAMILLE_TYPE_PALETTE
// also contains TYPE, so it must be tested before the TYPE branch, or a palette family would be
// read as a class.
bool CVrlKBXml::readChild(CXMLNode* child) {
  const QString& tag = child->name();
  if (readText(child)) return true;
  if (isTag(child, "CST_PRECOMP")) {
    kb_.precompConstants.push_back(std::make_unique<CCstPrec>());
    return kb_.precompConstants.back()->readXml(child);
  }
  if (isTag(child, "LISTE_GRN")) return readNamingRuleGroups(child);
  // MODEL is searched for literally and not through the tag table, so one test serves whichever
  // language is set.
  if (tag.contains(QStringLiteral("MODEL"))) {
    auto model = std::make_unique<CProcModel>();
    if (!model->readXml(child)) return false;
    // The kind is known only after the model was read, and it selects the list that takes the
    // model.
    const int modelKind = model->kind;
    kb_.procModels[modelKind].push_back(std::move(model));
  } else if (isTag(child, "LISTE_FILTRES_BDC")) {
    return readAll(child, kb_.filters);
  } else if (tag.contains(xmlTag("VISUALISATION"))) {
    kb_.visualisations.push_back(textOf(child));
  } else if (tag.contains(xmlTag("CALQUE"))) {
    kb_.layers.push_back(std::make_unique<CLayer>());
    kb_.layers.back()->readXml(child);
  } else if (tag.contains(xmlTag("FAMILLE_TYPE_PALETTE"))) {
    kb_.paletteFamilies.push_back(textOf(child));
  } else if (tag.contains(xmlTag("TYPE"))) {
    return readTypeElement(child);
  } else if (tag.contains(xmlTag("LISTE_ALGO"))) {
    return readAll(child, kb_.algorithms);
  } else if (!isTag(child, "NOM") && !isTag(child, "DESCRIPTION") && !isTag(child, "DATE_MODIFICATION")) {
    // The three tags excluded by the test pass without a warning. Anything else that reached this
    // point is reported, and the read goes on.
    logElementNotKept(child);
  }
  return true;
}

bool CVrlKBXml::readTypeElement(CXMLNode* element) {
  const CXMLNode* nameNode = element->child(xmlTag("NOM"));
  // A missing NOM and an empty one both give an empty name. Without a name there is no class to
  // read into, so the element is reported and skipped without stopping the read.
  const std::string className = nameNode ? textOf(nameNode) : std::string();
  const QString line = QString::number(element->line());
  if (className.empty()) {
    logNotKept(messageText(QString::fromUtf8("Ligne %1 : un type sans nom n'est pas r\u00e9\u00e9crit").arg(line),
                           QStringLiteral("Line %1: a type without a name is not written back").arg(line)));
    return true;
  }
  const QString shownName = fromLatin1(className);
  auto found = kb_.classes.find(className);
  if (found == kb_.classes.end()) {
    // A type the text does not declare (under a precompilation condition, say) keeps its
    // description, as a type the text no longer declares does.
    auto created = std::make_unique<CVrlClass>(className.c_str());
    created->owner = &kb_;
    created->textLine = CVrlKB::kUndeclaredLine;
    // The root class holds a plain pointer while `classes` owns the object, so the pointer is
    // taken before the ownership moves on the next line.
    kb_.rootClass.children.push_back(created.get());
    found = kb_.classes.emplace(className, std::move(created)).first;
    CLogManager::instance()->warning(messageText(
        QString::fromUtf8("Ligne %1 : le type %2 n'est pas d\u00e9clar\u00e9 par le texte, sa description est "
                          "gard\u00e9e").arg(line, shownName),
        QStringLiteral("Line %1: the type %2 is not declared by the text, its description is kept")
            .arg(line, shownName)));
  }
  CVrlClass* cls = found->second.get();
  // insert gives false when this read already met the class. With two elements for type A, the
  // first is read and listed, the second is reported, read over it and not listed again.
  if (!described_.insert(cls).second)
    logNotKept(messageText(
        QString::fromUtf8("Ligne %1 : le type %2 est d\u00e9crit deux fois, la premi\u00e8re description n'est "
                          "pas r\u00e9\u00e9crite").arg(line, shownName),
        QStringLiteral("Line %1: the type %2 is described twice, the first description is not written back")
            .arg(line, shownName)));
  if (!cls->readXml(element)) return false;
  // A second element for the same class is read over the first, which keeps its place.
  if (listed_.insert(cls).second) {
    // The order is the class's index in `xmlClasses`, taken before the push: with three classes
    // listed, the new one gets 3.
    cls->xmlOrder = int(kb_.xmlClasses.size());
    kb_.xmlClasses.push_back(cls);
  }
  return true;
}

