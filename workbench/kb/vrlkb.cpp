// vrlkb.cpp: the knowledge-base object: its classes, the linking after a text import with
// the adoption of renamed types and the inheritance loop check, and its collections.
#include "kb/vrlkb.h"

#include <algorithm>
#include <cstdlib>

#include "kb/wordparser.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"

namespace {

/// Two declarations this many lines apart or more are different types.
constexpr int kAdoptionDistance = 5;

/// Sort key of a class whose place in the described list is not known yet.
constexpr int kUnplacedOrder = 10000;

int orderKey(const CVrlClass* cls) {
  return cls == nullptr || cls->xmlOrder < 0 ? kUnplacedOrder : cls->xmlOrder;
}

void removeFirst(std::vector<CVrlClass*>& list, const CVrlClass* cls) {
  auto found = std::find(list.begin(), list.end(), cls);
  if (found != list.end()) list.erase(found);
}

void removeAll(std::vector<CVrlClass*>& list, const CVrlClass* cls) {
  list.erase(std::remove(list.begin(), list.end(), cls), list.end());
}

}  // namespace

CVrlKB::CVrlKB() : rootClass("VARLAN") { rootClass.owner = this; }

CVrlKB::~CVrlKB() = default;

void CVrlKB::clear() { reset(); }

void CVrlKB::reset() {
  clearXmlData();
  name.clear();
  fileName.clear();
  description.clear();
  line = 0;
  xmlComments.clear();
  xmlNode = nullptr;
  for (std::string& text : texts) text.clear();
  autoH = true;
  kindsFromText = false;
  xmlClasses.clear();
  rootClass.children.clear();
  newClasses.clear();
  classes.clear();
  systemObjects.clear();
  groupNames.clear();
  stepNames.clear();
  systemNames.clear();
  qzmImage.clear();
  qzmSymbol.clear();
  oldIconsFolder = false;
  xmlEncoding = 2;
  textEncoding = 2;
  rootClass.clear();
  rootClass.name = "VARLAN";
  rootClass.textLine = 0;
  rootClass.xmlOrder = -1;
}

void CVrlKB::clearXmlData() {
  autoH = true;
  procModels.clear();
  precompConstants.clear();
  namingRuleGroups.clear();
  algorithms.clear();
  filters.clear();
  layers.clear();
  // The classes stay, but what their TYPE elements gave them goes with the description,
  // so that a type whose element was removed is no longer described at the next import.
  for (auto& [className, cls] : classes) {
    cls->clearXmlData();
    cls->xmlOrder = -1;
  }
  xmlClasses.clear();
  name.clear();
  description.clear();
  texts[TEXT_AUTHOR].clear();
  texts[TEXT_STEP_EI].clear();
  texts[TEXT_STEP_RM].clear();
  visualisations.clear();
  paletteFamilies.clear();
}

void CVrlKB::beginTextImport() {
  for (auto& [className, cls] : classes) {
    // A class that vanished at an earlier import stays negative.
    cls->textLine = -std::abs(cls->textLine);
    cls->members.clear();
    cls->children.clear();
    cls->parents.clear();
    cls->parentNames.clear();
  }
  rootClass.children.clear();
  kindsFromText = false;
  groupNames.clear();
  stepNames.clear();
  systemNames.clear();
  xmlClasses.clear();
  systemObjects.clear();
}

CVrlClass* CVrlKB::findOrCreateClass(const char* name, const char* sourceFile, int line) {
  const std::string key = name ? name : "";
  CVrlClass* cls;
  if (auto known = classes.find(key); known != classes.end()) {
    cls = known->second.get();
    updateXmlClassOrder(cls);
  } else {
    std::unique_ptr<CVrlClass>& slot = newClasses[key];
    if (slot) forgetClass(slot.get());
    slot = std::make_unique<CVrlClass>(key.c_str());
    slot->owner = this;
    cls = slot.get();
  }
  cls->children.clear();
  cls->sourceFile = sourceFile ? sourceFile : "";
  cls->textLine = line;
  cls->parentNames.clear();
  cls->parents.clear();
  return cls;
}

bool CVrlKB::linkInheritance() {
  // 1. A new declaration close to where a vanished class was declared renames it: the
  // class keeps its identity and its description, and takes what the text now says. The
  // vanished classes are found by their former line: the scan costs no more than the
  // classes within the distance.
  std::map<int, std::set<std::string>> vanished;  // former line -> names
  for (const auto& [className, cls] : classes)
    if (cls->textLine < 0 && cls->textLine != kUndeclaredLine) vanished[-cls->textLine].insert(className);
  std::set<const CVrlClass*> dropped;
  for (auto& [newName, fresh] : newClasses) {
    const int freshLine = fresh->textLine;
    // The last candidate in name order among the vanished classes within the distance.
    const std::string* candidateName = nullptr;
    int candidateLine = 0;
    for (auto at = vanished.upper_bound(freshLine - kAdoptionDistance);
         at != vanished.end() && at->first < freshLine + kAdoptionDistance; ++at) {
      if (!candidateName || *at->second.rbegin() > *candidateName) {
        candidateName = &*at->second.rbegin();
        candidateLine = at->first;
      }
    }
    if (!candidateName) {
      auto& slot = classes[newName];
      if (slot) forgetClass(slot.get());
      slot = std::move(fresh);
      continue;
    }
    const ClassMap::iterator candidate = classes.find(*candidateName);
    std::set<std::string>& names = vanished[candidateLine];
    names.erase(*candidateName);
    if (names.empty()) vanished.erase(candidateLine);
    std::unique_ptr<CVrlClass> adopted = std::move(candidate->second);
    classes.erase(candidate);
    adopted->name = fresh->name;
    adopted->textLine = fresh->textLine;
    adopted->members = std::move(fresh->members);
    adopted->parentNames = std::move(fresh->parentNames);
    adopted->sourceFile = fresh->sourceFile;
    if (!fresh->textDescription.empty()) adopted->textDescription = fresh->textDescription;
    adopted->children.clear();
    dropped.insert(fresh.get());
    auto& slot = classes[newName];
    if (slot) forgetClass(slot.get());
    slot = std::move(adopted);
  }

  // 2. The declarations that adopted a class are dropped; links are rebuilt below, so only
  // the lists that outlive the linking forget them.
  auto isDropped = [&](const CVrlClass* cls) { return dropped.count(cls) != 0; };
  std::erase_if(xmlClasses, isDropped);
  std::erase_if(rootClass.children, isDropped);
  newClasses.clear();

  // 3-4. Links from the parent names; a class without a declared parent hangs under the root.
  rootClass.children.clear();
  rootClass.parents.clear();
  for (auto& [className, cls] : classes) {
    cls->children.clear();
    cls->parents.clear();
  }
  for (auto& [className, cls] : classes) {
    bool linked = false;
    for (const std::string& parentName : cls->parentNames) {
      auto parent = classes.find(parentName);
      if (parent == classes.end() || parent->second->textLine < 0) continue;
      parent->second->children.push_back(cls.get());
      cls->parents.push_back(parent->second.get());
      linked = true;
    }
    if (!linked) rootClass.children.push_back(cls.get());
  }

  // 5. The described classes, in their former order (unplaced ones first), then by name.
  std::vector<CVrlClass*> described;
  for (auto& [className, cls] : classes)
    if (cls->inPalette || cls->kind != 0) described.push_back(cls.get());
  std::stable_sort(described.begin(), described.end(),
                   [](const CVrlClass* a, const CVrlClass* b) { return a->xmlOrder < b->xmlOrder; });
  setXmlClassOrder(described);

  // 6. Loops: from the root, then from every class out of its reach, in name order.
  std::set<CVrlClass*> unvisited;
  for (auto& [className, cls] : classes) unvisited.insert(cls.get());
  bool loop = checkInheritanceLoops(&rootClass, unvisited);
  for (auto& [className, cls] : classes) {
    if (unvisited.count(cls.get()) == 0) continue;
    if (checkInheritanceLoops(cls.get(), unvisited)) loop = true;
    if (cls->parents.empty()) rootClass.children.push_back(cls.get());
  }
  return !loop;
}

bool CVrlKB::checkInheritanceLoops(CVrlClass* start, std::set<CVrlClass*>& unvisited) {
  // Depth first with a stack of its own: an inheritance thousands of levels deep is walked
  // like a shallow one. A class is walked once; a link back to a class on the path is cut.
  struct Frame {
    CVrlClass* cls;
    size_t next;  ///< The next child to look at.
  };
  std::set<CVrlClass*> path{start};
  std::vector<Frame> stack{{start, 0}};
  unvisited.erase(start);
  bool loop = false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    CVrlClass* cls = top.cls;
    if (top.next >= cls->children.size()) {
      path.erase(cls);
      stack.pop_back();
      continue;
    }
    CVrlClass* child = cls->children[top.next];
    if (path.count(child) != 0) {
      const QString childName = fromLatin1(child->name);
      const QString parentName = fromLatin1(cls->name);
      CLogManager::instance()->error(messageText(
          QString::fromUtf8("Boucle d'h\u00e9ritage : la classe '%1' est fille et parente de la "
                            "classe '%2'").arg(childName, parentName),
          QString("Inheritance loop: class '%1' is a child and parent of class '%2'")
              .arg(childName, parentName)));
      removeFirst(child->parents, cls);
      cls->children.erase(cls->children.begin() + std::ptrdiff_t(top.next));
      loop = true;
      continue;  // the child that moved into its place comes next
    }
    ++top.next;
    if (unvisited.erase(child) != 0) {
      path.insert(child);
      stack.push_back({child, 0});
    }
  }
  return loop;
}

void CVrlKB::forgetClass(const CVrlClass* cls) {
  removeAll(xmlClasses, cls);
  removeAll(rootClass.children, cls);
  removeAll(rootClass.parents, cls);
  for (ClassMap* map : {&classes, &newClasses}) {
    for (auto& [className, other] : *map) {
      if (!other) continue;
      removeAll(other->children, cls);
      removeAll(other->parents, cls);
    }
  }
  for (size_t i = 0; i < xmlClasses.size(); ++i) xmlClasses[i]->xmlOrder = int(i);
}

CVrlClass* CVrlKB::declaredClass(const char* name) const {
  auto found = classes.find(name ? name : "");
  return found != classes.end() && found->second->textLine > 0 ? found->second.get() : nullptr;
}

std::vector<CVrlClass*> CVrlKB::declaredClasses() const {
  std::vector<CVrlClass*> result;
  for (const auto& [className, cls] : classes)
    if (cls->textLine > 0) result.push_back(cls.get());
  return result;
}

QList<CVrlClass*> CVrlKB::declaredClassList() const {
  const std::vector<CVrlClass*> declared = declaredClasses();
  return QList<CVrlClass*>(declared.begin(), declared.end());
}

void CVrlKB::setXmlClassOrder(const std::vector<CVrlClass*>& order) {
  xmlClasses = order;
  for (size_t i = 0; i < xmlClasses.size(); ++i)
    if (xmlClasses[i]) xmlClasses[i]->xmlOrder = int(i);
}

void CVrlKB::updateXmlClassOrder(CVrlClass* cls) {
  if (!cls) return;
  // A listed class holds its index, unless the list was emptied since (a text import).
  const bool atItsPlace = cls->xmlOrder >= 0 && size_t(cls->xmlOrder) < xmlClasses.size() &&
                          xmlClasses[size_t(cls->xmlOrder)] == cls;
  auto found = atItsPlace ? xmlClasses.begin() + cls->xmlOrder : std::find(xmlClasses.begin(), xmlClasses.end(), cls);
  if (cls->kind == 0) {
    if (found == xmlClasses.end()) return;
    // The classes behind keep their `xmlOrder`: the list is no longer in step until the next
    // reordering, as the knowledge base's callers expect.
    xmlClasses.erase(found);
    return;
  }
  if (found != xmlClasses.end()) return;
  const int key = orderKey(cls);
  auto place = std::lower_bound(xmlClasses.begin(), xmlClasses.end(), key,
                                [](const CVrlClass* c, int k) { return orderKey(c) < k; });
  const size_t from = size_t(place - xmlClasses.begin());
  xmlClasses.insert(place, cls);
  for (size_t i = from; i < xmlClasses.size(); ++i)
    if (xmlClasses[i]) xmlClasses[i]->xmlOrder = int(i);
}

std::vector<std::string> CVrlKB::completionNames() const {
  // Gathered, then sorted once and made unique: the names of a large base repeat often.
  std::vector<std::string> names;
  bool anyClass = false;
  for (const auto& [className, cls] : classes) {
    if (cls->line < 0) continue;
    anyClass = true;
    names.push_back(className);
    for (const auto& [memberKind, list] : cls->members) {
      for (const CVrlCharact& member : list) {
        names.push_back(member.name);
        names.insert(names.end(), member.values.begin(), member.values.end());
      }
    }
  }
  if (anyClass) {
    names.insert(names.end(), stepNames.begin(), stepNames.end());
    names.insert(names.end(), groupNames.begin(), groupNames.end());
  }
  for (const auto& [typeName, object] : systemObjects) names.push_back(object.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (!names.empty() && names.front().empty()) names.erase(names.begin());
  return names;
}

void CVrlKB::collectTranslatableTexts(CWordParser* parser, std::set<std::string>& out) const {
  out.insert(name);
  out.insert(description);
  for (int i : {TEXT_HYPOTHESIS, TEXT_MISSION, TEXT_REPORT}) out.insert(texts[size_t(i)]);
  for (const auto& constant : precompConstants) constant->collectTranslatableTexts(out);
  for (const auto& group : namingRuleGroups) group->collectTranslatableTexts(out);
  for (const auto& [modelKind, models] : procModels) {
    for (const auto& model : models) {
      out.insert(model->name);
      out.insert(model->description);
      out.insert(model->codes.begin(), model->codes.end());
    }
  }
  for (const auto& filter : filters) filter->collectTranslatableTexts(out);
  out.insert(visualisations.begin(), visualisations.end());
  for (const auto& layer : layers) layer->collectTranslatableTexts(out);
  out.insert(paletteFamilies.begin(), paletteFamilies.end());
  for (const CVrlClass* cls : xmlClasses)
    if (cls->kind != 0) cls->collectTranslatableTexts(parser, out);
  for (const auto& algo : algorithms) algo->collectTranslatableTexts(parser, out);
  out.erase(std::string());
}
