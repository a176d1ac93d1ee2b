// bdcxml.cpp: enumeration tables, texts, numbers and file names of the .bdc forms.
#include "kb/bdcxml.h"

#include "kb/fileelt.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/xmldocument.h"

namespace {

// Translates between the French words used in the code and the current language of the XML tree,
// and converts booleans, numbers and icon file names. The word lists are built once from
// bdctables.def and hold French only; each lookup translates afresh, so a change of language needs
// no rebuild. Index to word and word to index both go through the same table entry, whose flag
// picks tag or value translation.
struct CTableData {
  bool tags = false;                ///< Words go through the tag table.
  std::vector<const char*> words;   ///< French words in index order.
};

const std::vector<CTableData>& tables() {
  static const std::vector<CTableData> all = [] {
    // The header's enum expands the same BDC_TABLE lines, so one entry for each keeps a table's
    // position equal to its enumerator. Every entry must exist before the second pass, which
    // indexes into them.
    std::vector<CTableData> t;
#define BDC_TABLE(id, tags) t.push_back(CTableData{tags, {}});
#include "kb/bdctables.def"
#define BDC_WORD(id, word) t[size_t(CBdcTable::id)].words.push_back(word);
// A parameter has no separate word: its identifier, turned into a string, is the word.
#define BDC_PARAM(id) t[size_t(CBdcTable::PROC_PARAM)].words.push_back(#id);
#include "kb/bdctables.def"
    return t;
  }();
  return all;
}

QString translated(const CTableData& table, const char* word) {
  return table.tags ? xmlTag(word) : xmlValue(word);
}

}  // namespace

const std::vector<const char*>& bdcWords(CBdcTable table) { return tables()[size_t(table)].words; }

QString bdcWord(CBdcTable table, int index) {
  const CTableData& t = tables()[size_t(table)];
  if (index < 0 || size_t(index) >= t.words.size()) return QString();
  return translated(t, t.words[size_t(index)]);
}

int bdcIndex(CBdcTable table, const QString& text) {
  const CTableData& t = tables()[size_t(table)];
  // Compares translated forms, so a French text is not found while another language is current,
  // unless both forms agree.
  for (size_t i = 0; i < t.words.size(); ++i)
    if (translated(t, t.words[i]) == text) return int(i);
  return -1;
}

bool isTag(const CXMLNode* node, const char* frenchTag) { return node->name() == xmlTag(frenchTag); }

std::string textOf(const CXMLNode* node) { return toLatin1(node->value(QString(), false)); }

std::string attributeOf(const CXMLNode* node, const char* frenchTag) {
  return toLatin1(node->attribute(xmlTag(frenchTag), QString(), false));
}

CXMLNode* addText(CXMLNode* parent, const char* frenchTag, const std::string& text) {
  return parent->addElement(xmlTag(frenchTag), fromLatin1(text));
}

CXMLNode* addValue(CXMLNode* parent, const char* frenchTag, const char* frenchValue) {
  return parent->addElement(xmlTag(frenchTag), xmlValue(frenchValue));
}

CXMLNode* addBool(CXMLNode* parent, const char* frenchTag, bool value) {
  return addValue(parent, frenchTag, value ? "VRAI" : "FAUX");
}

bool isTrue(const QString& text) { return text == xmlValue("VRAI"); }

int readNumber(const QString& text, int base) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' ||
                             text[i] == u'\r' || text[i] == u'\v' || text[i] == u'\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Unsigned, so that overflow wraps instead of being undefined: "4294967295" gives -1. "-12px"
  // stops at 'p' and gives -12; "0x1F" stops at 'x' and gives 0 even in base 16.
  unsigned value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else break;
    value = value * unsigned(base) + digit;
  }
  return int(negative ? 0u - value : value);
}

bool isPlainFileName(const std::string& name) {
  // Both separators are refused on every platform. An empty name passes, so iconFolderName returns
  // it without logging.
  return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

std::string iconFolderName(const CXMLNode* node, const std::string& name) {
  if (isPlainFileName(name)) return name;
  const QString line = QString::number(node->line());
  const QString file = fromLatin1(name);
  // Both values go into one arg() call, so a "%1" inside the file name is not itself replaced.
  CLogManager::instance()->error(messageText(
      QString::fromUtf8("Ligne %1 : nom de fichier refus\u00e9 '%2', un nom simple du dossier des "
                        "ic\u00f4nes est attendu").arg(line, file),
      QString("Line %1: file name '%2' refused, a plain name of the icon folder is expected")
          .arg(line, file)));
  return std::string();
}
