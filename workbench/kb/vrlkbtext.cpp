// vrlkbtext.cpp: the text import of the knowledge base: precompilation, the skeleton reader,
// then the linking of the types.
#include "kb/vrlkb.h"

#include "kb/kbparser.h"
#include "kb/precompiler.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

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

}  // namespace

bool CVrlKB::readText(const char* text, bool precompile) {
  CLogManager* log = CLogManager::instance();
  // Precompiled first: a text that cannot be precompiled leaves the knowledge base as it was.
  std::string buffer;
  if (precompile) {
    CPrecompDefinitions definitions;
    for (const auto& constant : precompConstants)
      if (!constant->value.empty()) definitions.emplace_back(constant->name, constant->value);
    std::ostringstream out;
    if (!runPrecompiler(text ? text : "", false, definitions, out)) {
      log->error(messageText(QStringLiteral("Erreur à la précompilation"), QStringLiteral("Precompilation error")));
      return false;
    }
    buffer = out.str();
  } else if (text) {
    buffer = text;
  }
  buffer += ';';

  beginTextImport();
  int result, lastLine;
  {
    CKBParser reader(this);
    reader.setFileName(kTextName);
    std::istringstream in(buffer);
    reader.yyrestart(&in);
    result = reader.parse();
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
