// keywordtable.h: the French-English keyword tables of the workbench, loaded from the
// keyword dictionary "MotsClesBdCTravikV3.xml", and the completion map of the editors.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>

class CXMLNode;

/// Pairs of words {French, English} keyed both ways, with the table's current language.
/// French words are the keys the program uses; texts are Latin-1 bytes. The texts it
/// answers belong to the table and stay valid while the table is not reloaded.
class CKeywordTable {
 public:
  /// Fills the table from the entries of a dictionary section (null: empties it).
  void loadSection(const CXMLNode* section);
  /// Empties both maps; the language is kept.
  void clear();

  /// The French word in the current language; `french` itself when the table lacks it.
  const char* translate(const char* french) const;
  /// The same for a string; `french` itself when the table lacks it.
  const std::string& translateString(const std::string& french) const;
  /// The French form of a word written in the current language, or null.
  const char* find(const char* word) const;

  std::map<std::string, std::string, std::less<>> frenchToEnglish;  ///< A key keeps its first word.
  std::map<std::string, std::string, std::less<>> englishToFrench;  ///< A key keeps its first word.
  bool english = false;                                ///< Current language: English.
};

/// Completion of a keyword in the editors: text inserted after it, then the cursor moved
/// left by `offset` (its 8 bits read as a count from 0 to 255).
struct CCompletionEntry {
  std::string text;        ///< COMP.
  signed char offset = 0;  ///< DECAL, low 8 bits.
};

/// The tables of the process, each filled from one section of the dictionary.
CKeywordTable& vrlKeywordTable();   ///< TRADUCTIONS_VARLAN, with the order-0 pairs added.
CKeywordTable& vrl0KeywordTable();  ///< TRADUCTIONS_VARLAN0.
CKeywordTable& odKeywordTable();    ///< TRADUCTIONS_VARLAN_OD: algorithm actions.
CKeywordTable& xmlTagTable();       ///< TRADUCTIONS_MOTS_CLE_XML: .bdc tags.
CKeywordTable& xmlValueTable();     ///< TRADUCTIONS_VALEURS_XML: .bdc fixed values.
/// The language of the Varlan keywords of the knowledge-base text (true English), that of the
/// Varlan keyword table: set by the text reader, switched by the translation.
inline bool& kbKeywordLanguage() { return vrlKeywordTable().english; }

/// Reads the dictionary at `path` into the five tables and the completion map; false,
/// with the tables empty and the reason in the log, when it cannot be read.
bool loadKeywordTables(const QString& path);

/// `translate` on the order-1 table, else on the algorithm table.
const char* translateVrlKeyword(const char* word);
/// `find` on the order-1 table, else on the algorithm table.
const char* findVrlKeyword(const char* word);

/// The completion stored for a keyword of either language; an empty text and 0 otherwise.
CCompletionEntry completionEntry(const std::string& keyword);

/// `text` without its leading blanks and tabs and without one trailing blank or tab.
std::string trimBlanks(const std::string& text);
