// vrlkb.cpp: the knowledge-base object: its classes, the start of a text import and its
// collections.
#include "kb/vrlkb.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "kb/vrlkblink.h"
#include "kb/wordparser.h"

namespace {

/// Sort key of a class whose place in the described list is not known yet.
constexpr int kUnplacedOrder = 10000;

int orderKey(const CVrlClass* cls) {
  return cls == nullptr || cls->xmlOrder < 0 ? kUnplacedOrder : cls->xmlOrder;
}

void removeAll(std::vector<CVrlClass*>& list, const CVrlClass* cls) {
  list.erase(std::remove(list.begin(), list.end(), cls), list.end());
}

/// The places of a list of fixed length, all free at first: `take(k)` takes the k-th free
/// place (from 0) and answers its index, in time logarithmic in the length.
class CFreePlaces {
 public:
  explicit CFreePlaces(size_t count) : tree_(count + 1) {
    // A tree of sums over ones: node i sums the lowest set bit of i places.
    for (size_t i = 1; i <= count; ++i) tree_[i] = i & (~i + 1);
    while (top_ * 2 <= count) top_ *= 2;
  }

  /// `k` must be less than the number of free places.
  size_t take(size_t k) {
    size_t before = 0;  // the places up to `before` hold at most k free ones
    for (size_t step = top_; step > 0; step /= 2) {
      if (before + step < tree_.size() && tree_[before + step] <= k) {
        before += step;
        k -= tree_[before];
      }
    }
    for (size_t i = before + 1; i < tree_.size(); i += i & (~i + 1)) --tree_[i];
    return before;
  }

 private:
  std::vector<size_t> tree_;  ///< Free places by node, from index 1.
  size_t top_ = 1;            ///< The highest power of two not above the length (1 at least).
};

}  // namespace

CVrlKB::CVrlKB() : rootClass("VARLAN") { rootClass.owner = this; }

CVrlKB::~CVrlKB() = default;

void CVrlKB::clear() { reset(); }

void CVrlKB::reset() {
  clearXmlData();
  deferPlacing_ = false;
  name.clear();
  fileName.clear();
  description.clear();
  line = 0;
  xmlComments.clear();
  xmlNode = nullptr;
  for (std::string& text : texts) text.clear();
  autoH = true;
  kindsFromText = 0;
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
  const bool placing = deferPlacing_;
  settleXmlClassOrder();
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
  deferPlacing_ = placing;
}

void CVrlKB::beginTextImport() {
  for (auto& [className, cls] : classes) {
    // A class that vanished at an earlier import stays negative.
    cls->textLine = -std::abs(cls->textLine);
    cls->members.clear();
    cls->membersRevision = CVrlClass::newRevision();
    cls->children.clear();
    cls->parents.clear();
    cls->parentNames.clear();
  }
  rootClass.children.clear();
  kindsFromText = 0;
  groupNames.clear();
  stepNames.clear();
  systemNames.clear();
  settleXmlClassOrder();
  xmlClasses.clear();
  systemObjects.clear();
  // Each class placed would renumber those behind it: the places are settled at the end.
  deferPlacing_ = true;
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
  settleXmlClassOrder();
  return CVrlKBLinker(*this).link();
}

void CVrlKB::forgetClass(const CVrlClass* cls) {
  const bool placing = deferPlacing_;
  settleXmlClassOrder();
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
  // Every class holds its index again: the placing can go on.
  deferPlacing_ = placing;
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
  settleXmlClassOrder();
  xmlClasses = order;
  for (size_t i = 0; i < xmlClasses.size(); ++i)
    if (xmlClasses[i]) xmlClasses[i]->xmlOrder = int(i);
}

void CVrlKB::updateXmlClassOrder(CVrlClass* cls) {
  if (!cls) return;
  if (deferPlacing_) {
    // The list holds its index in every class's `xmlOrder`, and the classes placed since go
    // in: the index at which a class goes in is known at once, from its key and the length.
    const bool listed = placed_.count(cls) != 0 ||
                        (cls->xmlOrder >= 0 && size_t(cls->xmlOrder) < xmlClasses.size() &&
                         xmlClasses[size_t(cls->xmlOrder)] == cls);
    if (cls->kind != 0 && !listed) {
      const size_t length = xmlClasses.size() + placements_.size();
      placements_.push_back({cls, std::min(size_t(orderKey(cls)), length)});
      placed_.insert(cls);
    }
    if (cls->kind != 0 || !listed) return;
    settleXmlClassOrder();  // a removal leaves indexes behind: placed one by one from here
  }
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

void CVrlKB::settleXmlClassOrder() {
  if (!deferPlacing_) return;
  deferPlacing_ = false;
  if (placements_.empty()) return;
  const size_t length = xmlClasses.size() + placements_.size();
  std::vector<CVrlClass*> order(length, nullptr);
  // From the last placed: each class takes, of the places the later ones left free, the one
  // it went in at; the classes listed before fill the rest in their order.
  CFreePlaces free(length);
  for (size_t i = placements_.size(); i-- > 0;) order[free.take(placements_[i].at)] = placements_[i].cls;
  size_t next = 0;
  for (CVrlClass* cls : xmlClasses) {
    while (order[next]) ++next;
    order[next] = cls;
  }
  placements_.clear();
  placed_.clear();
  xmlClasses = std::move(order);
  for (size_t i = 0; i < length; ++i) xmlClasses[i]->xmlOrder = int(i);
}

std::vector<std::string> CVrlKB::completionNames() const {
  // Gathered as views, then sorted once and made unique: the names of a large base repeat
  // often, and only the distinct ones are copied.
  std::vector<std::string_view> names;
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
  return {names.begin(), names.end()};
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
