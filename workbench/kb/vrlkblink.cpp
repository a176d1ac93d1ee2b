// vrlkblink.cpp: the linking after a text import, with the adoption of renamed types and the
// inheritance loop check.
#include "kb/vrlkblink.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"

namespace {

/// Two declarations this many lines apart or more are different types.
constexpr int kAdoptionDistance = 5;

void removeFirst(std::vector<CVrlClass*>& list, const CVrlClass* cls) {
  auto found = std::find(list.begin(), list.end(), cls);
  if (found != list.end()) list.erase(found);
}

/// The vanished classes (not the undeclared ones) by their former line.
std::map<int, std::set<std::string>> vanishedByLine(const CVrlKB::ClassMap& classes) {
  std::map<int, std::set<std::string>> vanished;
  for (const auto& [className, cls] : classes)
    if (cls->textLine < 0 && cls->textLine != CVrlKB::kUndeclaredLine) vanished[-cls->textLine].insert(className);
  return vanished;
}

/// Gives `adopted` what the text now says of it in the declaration `fresh`.
void takeDeclaration(CVrlClass& adopted, CVrlClass& fresh) {
  adopted.name = fresh.name;
  adopted.textLine = fresh.textLine;
  adopted.members = std::move(fresh.members);
  adopted.membersRevision = CVrlClass::newRevision();
  adopted.parentNames = std::move(fresh.parentNames);
  adopted.sourceFile = fresh.sourceFile;
  if (!fresh.textDescription.empty()) adopted.textDescription = fresh.textDescription;
  adopted.children.clear();
}

}  // namespace

bool CVrlKBLinker::link() {
  adoptRenamedClasses();
  linkParents();
  orderDescribed();
  return !cutLoops();
}

void CVrlKBLinker::adoptRenamedClasses() {
  // The class adopted keeps its identity and its description. The vanished classes are
  // found by their former line: the scan costs no more than the classes within the distance.
  std::map<int, std::set<std::string>> vanished = vanishedByLine(kb_.classes);
  std::set<const CVrlClass*> dropped;
  for (auto& [newName, fresh] : kb_.newClasses) {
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
    std::unique_ptr<CVrlClass> placed;
    if (!candidateName) {
      placed = std::move(fresh);
    } else {
      const CVrlKB::ClassMap::iterator candidate = kb_.classes.find(*candidateName);
      std::set<std::string>& names = vanished[candidateLine];
      names.erase(*candidateName);
      if (names.empty()) vanished.erase(candidateLine);
      placed = std::move(candidate->second);
      kb_.classes.erase(candidate);
      takeDeclaration(*placed, *fresh);
      dropped.insert(fresh.get());
    }
    auto& slot = kb_.classes[newName];
    if (slot) kb_.forgetClass(slot.get());
    slot = std::move(placed);
  }
  // Links are rebuilt next, so only the lists that outlive the linking forget the dropped.
  auto isDropped = [&](const CVrlClass* cls) { return dropped.count(cls) != 0; };
  std::erase_if(kb_.xmlClasses, isDropped);
  std::erase_if(kb_.rootClass.children, isDropped);
  kb_.newClasses.clear();
}

void CVrlKBLinker::linkParents() {
  kb_.rootClass.children.clear();
  kb_.rootClass.parents.clear();
  for (auto& [className, cls] : kb_.classes) {
    cls->children.clear();
    cls->parents.clear();
  }
  for (auto& [className, cls] : kb_.classes) {
    bool linked = false;
    for (const std::string& parentName : cls->parentNames) {
      auto parent = kb_.classes.find(parentName);
      if (parent == kb_.classes.end() || parent->second->textLine < 0) continue;
      parent->second->children.push_back(cls.get());
      cls->parents.push_back(parent->second.get());
      linked = true;
    }
    if (!linked) kb_.rootClass.children.push_back(cls.get());
  }
}

void CVrlKBLinker::orderDescribed() {
  std::vector<CVrlClass*> described;
  for (auto& [className, cls] : kb_.classes)
    if (cls->inPalette || cls->kind != 0) described.push_back(cls.get());
  std::stable_sort(described.begin(), described.end(),
                   [](const CVrlClass* a, const CVrlClass* b) { return a->xmlOrder < b->xmlOrder; });
  kb_.setXmlClassOrder(described);
}

bool CVrlKBLinker::cutLoops() {
  std::set<CVrlClass*> unvisited;
  for (auto& [className, cls] : kb_.classes) unvisited.insert(cls.get());
  bool loop = cutLoopsFrom(&kb_.rootClass, unvisited);
  for (auto& [className, cls] : kb_.classes) {
    if (unvisited.count(cls.get()) == 0) continue;
    if (cutLoopsFrom(cls.get(), unvisited)) loop = true;
    if (cls->parents.empty()) kb_.rootClass.children.push_back(cls.get());
  }
  return loop;
}

bool CVrlKBLinker::cutLoopsFrom(CVrlClass* start, std::set<CVrlClass*>& unvisited) {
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
