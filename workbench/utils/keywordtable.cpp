// keywordtable.cpp: loading the keyword dictionary and looking words up in both languages.
#include "utils/keywordtable.h"

#include "utils/configuration.h"
#include "utils/xmldocument.h"
#include "utils/xmlparser.h"

#include <cstdlib>

namespace {

// Loads the French-English keyword dictionary and answers lookups in both directions.
// loadKeywordTables empties the five tables and the shared completion map, parses the dictionary
// and gives its sections to loadSection, which also feeds that map; until then lookups miss.
// French words are the keys, and a table's english flag picks the form returned. A miss comes back
// as the caller's own pointer from translate and as null from find, which is how the two-table
// functions know when to try the algorithm table.
std::map<std::string, CCompletionEntry, std::less<>>& completionMap() {
  static std::map<std::string, CCompletionEntry, std::less<>> map;
  return map;
}

std::string latin1(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

// ---- CKeywordTable

void CKeywordTable::clear() {
  frenchToEnglish.clear();
  englishToFrench.clear();
}

void CKeywordTable::loadSection(const CXMLNode* section) {
  clear();
  if (!section) return;
  for (CXMLChildIterator it(section); it.next();) {
    const CXMLNode* entry = it.current();
    if (entry->name().isEmpty()) continue;  // a comment or other markup
    const std::string french = latin1(entry->attribute(QStringLiteral("FRANCAIS")));
    const std::string english = latin1(entry->attribute(QStringLiteral("ANGLAIS"), entry->attribute(QStringLiteral("FRANCAIS"))));
    // emplace leaves an existing key alone, so when two French words share an English one, find
    // gives back the one loaded first.
    frenchToEnglish.emplace(french, english);
    englishToFrench.emplace(english, french);
    // Tells a missing COMP from an empty one: U+0001 cannot occur in XML 1.0 text, and an empty
    // COMP is still stored.
    const QString absent = QStringLiteral("\x01");
    const QString comp = entry->attribute(QStringLiteral("COMP"), absent);
    if (comp == absent) continue;
    const int offset = std::atoi(entry->attribute(QStringLiteral("DECAL")).toLatin1().constData());
    // Only the low 8 bits are kept: 200 is stored as -56 and reads back as 200 through unsigned
    // char, while 300 becomes 44.
    const CCompletionEntry completion{latin1(comp), static_cast<signed char>(static_cast<unsigned char>(offset & 0xFF))};
    // Assignment replaces, unlike emplace above, so a word met again, even in a later section,
    // takes its latest completion.
    completionMap()[english] = completion;
    completionMap()[french] = completion;
  }
}

const char* CKeywordTable::translate(const char* french) const {
  if (!french) return french;
  const auto it = frenchToEnglish.find(std::string_view(french));
  if (it == frenchToEnglish.end()) return french;
  // Both branches return the table's own storage, even when the text equals the argument, so a
  // changed pointer means the word was found.
  return english ? it->second.c_str() : it->first.c_str();
}

const std::string& CKeywordTable::translateString(const std::string& french) const {
  const auto it = frenchToEnglish.find(french);
  // The result may refer to the argument itself, which must then outlive it.
  if (it == frenchToEnglish.end()) return french;
  return english ? it->second : it->first;
}

const char* CKeywordTable::find(const char* word) const {
  if (!word) return nullptr;
  if (english) {
    const auto it = englishToFrench.find(std::string_view(word));
    return it == englishToFrench.end() ? nullptr : it->second.c_str();
  }
  const auto it = frenchToEnglish.find(std::string_view(word));
  return it == frenchToEnglish.end() ? nullptr : it->first.c_str();
}

// ---- The tables of the process

CKeywordTable& vrlKeywordTable() {
  static CKeywordTable table;
  return table;
}

CKeywordTable& vrl0KeywordTable() {
  static CKeywordTable table;
  return table;
}

CKeywordTable& odKeywordTable() {
  static CKeywordTable table;
  return table;
}

CKeywordTable& xmlTagTable() {
  static CKeywordTable table;
  return table;
}

CKeywordTable& xmlValueTable() {
  static CKeywordTable table;
  return table;
}

bool loadKeywordTables(const QString& path) {
  // The configuration picks the language of the reader's messages; it is read first, as
  // reading it later would clear the document held below.
  loadConfiguration();
  CKeywordTable* const tables[] = {&vrlKeywordTable(), &vrl0KeywordTable(), &odKeywordTable(),
                                   &xmlTagTable(), &xmlValueTable()};
  for (CKeywordTable* table : tables) table->clear();
  completionMap().clear();

  CXMLParser parser;
  parser.reset();
  if (!parser.parseFile(path) || !parser.root()) {
    parser.reset();
    return false;
  }
  const CXMLNode* root = parser.root();
  CKeywordTable& vrl = vrlKeywordTable();
  const CKeywordTable& vrl0 = vrl0KeywordTable();
  vrl.loadSection(root->child(QStringLiteral("TRADUCTIONS_VARLAN")));
  vrl0KeywordTable().loadSection(root->child(QStringLiteral("TRADUCTIONS_VARLAN0")));
  // The order-1 language holds the order-0 one; its own words come first.
  vrl.frenchToEnglish.insert(vrl0.frenchToEnglish.begin(), vrl0.frenchToEnglish.end());
  // insert skips keys already present. It must follow both loadSection calls, as loading the
  // order-1 section afterwards would clear the added pairs.
  vrl.englishToFrench.insert(vrl0.englishToFrench.begin(), vrl0.englishToFrench.end());
  odKeywordTable().loadSection(root->child(QStringLiteral("TRADUCTIONS_VARLAN_OD")));
  xmlTagTable().loadSection(root->child(QStringLiteral("TRADUCTIONS_MOTS_CLE_XML")));
  xmlValueTable().loadSection(root->child(QStringLiteral("TRADUCTIONS_VALEURS_XML")));
  // The maps hold their own copies of the texts, so the document can go.
  parser.reset();
  return true;
}

const char* translateVrlKeyword(const char* word) {
  const char* result = vrlKeywordTable().translate(word);
  // Compares addresses, not text: the same pointer back means the order-1 table lacks the word.
  return result == word ? odKeywordTable().translate(word) : result;
}

const char* findVrlKeyword(const char* word) {
  const char* result = vrlKeywordTable().find(word);
  return result ? result : odKeywordTable().find(word);
}

CCompletionEntry completionEntry(const std::string& keyword) {
  const auto it = completionMap().find(keyword);
  return it == completionMap().end() ? CCompletionEntry() : it->second;
}

std::string trimBlanks(const std::string& text) {
  // What replacing "(?:^[ \t]*)|(?:[ \t]$)" by nothing gives: every leading blank, and
  // one trailing blank only.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t end = text.size();
  // A non-blank character exists here, so end stays above first. With two blanks on each side of
  // "ab", first is 2, end drops from 6 to 5, and "ab " remains.
  if (text[end - 1] == ' ' || text[end - 1] == '\t') --end;
  return text.substr(first, end - first);
}
