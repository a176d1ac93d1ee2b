// vrlkbtext.cpp: the text import of the knowledge base: precompilation, the skeleton reader,
// then the linking of the types.
#include "kb/vrlkb.h"

#include "kb/kbparser.h"
#include "kb/precompiler.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/progress.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

/// The name the reader gives the imported text.
constexpr char kTextName[] = "Fichier courant";

bool isWordByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

/// Gives back its line to every class of `classes` that `text` still names after the type
/// keyword `keyword` (a whole word, then blanks, then a word), whether the reader met its
/// declaration or not.
void markNamedClasses(CVrlKB::ClassMap& classes, const std::string& text, const std::string& keyword) {
  if (keyword.empty()) return;
  for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
    if (at > 0 && isWordByte(text[at - 1])) continue;
    size_t start = at + keyword.size();
    while (start < text.size() && isBlank(text[start])) ++start;
    size_t end = start;
    while (end < text.size() && isWordByte(text[end])) ++end;
    if (end == start) continue;
    const auto found = classes.find(text.substr(start, end - start));
    if (found != classes.end()) found->second->textLine = std::abs(found->second->textLine);
    at = start;  // the next search starts one character after the name's first
  }
}

/// True when two member tables hold the same members, field by field.
bool sameMembers(const std::map<int, std::vector<CVrlCharact>>& a, const std::map<int, std::vector<CVrlCharact>>& b) {
  const auto same = [](const CVrlCharact& x, const CVrlCharact& y) {
    return x.line == y.line && x.name == y.name && x.description == y.description && x.fileName == y.fileName &&
           x.values == y.values;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const auto& x, const auto& y) {
    return x.first == y.first && std::equal(x.second.begin(), x.second.end(), y.second.begin(), y.second.end(), same);
  });
}

}  // namespace

bool CVrlKB::readText(std::string_view text, bool precompile) {
  if (precompile) return readPrecompiled(wholeText(text), text.size());
  std::string buffer(text);
  return readBuffer(buffer);
}

bool CVrlKB::readPrecompiled(const CTextSource& source, size_t size) {
  // Precompiled first: a text that cannot be precompiled leaves the knowledge base as it was.
  std::string buffer;
  CPrecompDefinitions definitions;
  for (const auto& constant : precompConstants)
    if (!constant->value.empty()) definitions.emplace_back(constant->name, constant->value);
  {
    const CProgressPart precompiling(0, 0.5);
    if (!runPrecompiler(source, size, definitions, buffer)) {
      CLogManager::instance()->error(
          messageText(QStringLiteral("Erreur à la précompilation"), QStringLiteral("Precompilation error")));
      return false;
    }
  }
  const CProgressPart reading(0.5, 1);
  return readBuffer(buffer);
}

bool CVrlKB::readBuffer(std::string& buffer) {
  CLogManager* log = CLogManager::instance();
  buffer += ';';

  beginTextImport();
  int result, lastLine;
  {
    CKBParser reader(this);
    reader.setFileName(kTextName);
    if (reader.setText(buffer)) {
      result = reader.parse();
    } else {
      log->error(messageText(QStringLiteral("Texte trop long"), QStringLiteral("Text too long")));
      result = 1;
    }
    lastLine = reader.lineNumber();
  }
  if (result != 0)
    log->error(messageText(QStringLiteral("Erreur à l'interprétation du Varlan en ligne %1"),
                           QStringLiteral("Error in the interpretation of Varlan in line %1"))
                   .arg(lastLine));
  if (!newClasses.empty() && !classes.empty())
    markNamedClasses(classes, buffer, vrlKeywordTable().translate("TYPE"));
  // Linked even after a failed reading, so that the types keep their links and their place
  // in the description.
  const bool linked = linkInheritance();
  return result == 0 && linked;
}

bool CVrlKB::readTextOrKeep(std::string_view text) { return readTextOrKeep(wholeText(text), text.size()); }

bool CVrlKB::readTextOrKeep(const CTextSource& source, size_t size) {
  // What an import changes, taken aside. What it rebuilds whole is moved rather than copied
  // (the members above all), so that keeping the old state costs no memory.
  struct SClassState {
    CVrlClass* cls;
    std::string key, name, sourceFile, textDescription;
    std::map<int, std::vector<CVrlCharact>> members;
    std::vector<std::string> parentNames;
    std::vector<CVrlClass*> children, parents;
    int kind, textLine, xmlOrder;
    std::uint64_t membersRevision;
  };
  std::vector<SClassState> saved;
  saved.reserve(classes.size());
  for (auto& [key, cls] : classes)
    saved.push_back({cls.get(), key, cls->name, cls->sourceFile, cls->textDescription, std::move(cls->members),
                     std::move(cls->parentNames), std::move(cls->children), std::move(cls->parents), cls->kind,
                     cls->textLine, cls->xmlOrder, cls->membersRevision});
  std::vector<CVrlClass*> rootChildren = std::move(rootClass.children), rootParents = std::move(rootClass.parents),
                          described = std::move(xmlClasses);
  const int kinds = kindsFromText;
  std::vector<std::string> steps = std::move(stepNames), groups = std::move(groupNames),
                           systems = std::move(systemNames);
  const std::string description = texts[TEXT_DESCRIPTION];
  std::vector<std::pair<std::string, CFileElt>> objects = std::move(systemObjects);

  if (readPrecompiled(source, size)) {
    // A type given the same members again keeps its revision: what shows them stays valid.
    for (const SClassState& state : saved) {
      const auto found = classes.find(state.key);
      if (found != classes.end() && found->second.get() == state.cls && sameMembers(state.cls->members, state.members))
        state.cls->membersRevision = state.membersRevision;
    }
    return true;
  }

  // An import never deletes a class it found: every saved one is among those now held.
  std::map<const CVrlClass*, std::unique_ptr<CVrlClass>> held;
  for (ClassMap* map : {&classes, &newClasses}) {
    for (auto& [key, cls] : *map)
      if (cls) held[cls.get()] = std::move(cls);
    map->clear();
  }
  for (SClassState& state : saved) {
    auto found = held.find(state.cls);
    if (found == held.end() || !found->second) continue;
    CVrlClass& cls = *found->second;
    cls.name = std::move(state.name);
    cls.sourceFile = std::move(state.sourceFile);
    cls.textDescription = std::move(state.textDescription);
    cls.members = std::move(state.members);
    cls.parentNames = std::move(state.parentNames);
    cls.children = std::move(state.children);
    cls.parents = std::move(state.parents);
    cls.kind = state.kind;
    cls.textLine = state.textLine;
    cls.xmlOrder = state.xmlOrder;
    cls.membersRevision = state.membersRevision;
    classes[state.key] = std::move(found->second);
  }
  // What remains in `held` are the classes of the refused text: they go.
  rootClass.children = std::move(rootChildren);
  rootClass.parents = std::move(rootParents);
  xmlClasses = std::move(described);
  kindsFromText = kinds;
  stepNames = std::move(steps);
  groupNames = std::move(groups);
  systemNames = std::move(systems);
  texts[TEXT_DESCRIPTION] = description;
  systemObjects = std::move(objects);
  return false;
}
