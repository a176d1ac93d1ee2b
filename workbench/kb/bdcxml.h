// bdcxml.h: what the element readers and writers of the .bdc description share: the
// enumeration tables, child texts and tags, numbers, icon folder file names.
#pragma once

#include <QString>
#include <string>
#include <vector>

class CXMLNode;

/// The enumeration tables of the description (bdctables.def).
enum class CBdcTable {
#define BDC_TABLE(id, tags) id,
#include "kb/bdctables.def"
};

/// The French words of a table, in index order.
const std::vector<const char*>& bdcWords(CBdcTable table);
/// The word of `index` in the current tag or value language; empty outside the table.
QString bdcWord(CBdcTable table, int index);
/// The first index whose word, in the current language, equals `text`; -1 when none does.
int bdcIndex(CBdcTable table, const QString& text);

/// True when the element is named by the French tag in the current tag language.
bool isTag(const CXMLNode* node, const char* frenchTag);
/// The element's text as Latin-1, the empty text when it has none.
std::string textOf(const CXMLNode* node);
/// The attribute named by a French tag, as Latin-1; the empty text when absent.
std::string attributeOf(const CXMLNode* node, const char* frenchTag);
/// Appends a child named by a French tag, holding a Latin-1 text (none when empty).
CXMLNode* addText(CXMLNode* parent, const char* frenchTag, const std::string& text);
/// Appends a child named by a French tag, holding a French value in the current language.
CXMLNode* addValue(CXMLNode* parent, const char* frenchTag, const char* frenchValue);
/// Appends a child holding "VRAI" or "FAUX" in the current language.
CXMLNode* addBool(CXMLNode* parent, const char* frenchTag, bool value);
/// True when the text is "VRAI" in the current value language.
bool isTrue(const QString& text);

/// A number read from the start of a text: blanks skipped, an optional sign, then digits
/// (hexadecimal ones in either case when `base` is 16) up to the first other character;
/// 0 when no digit comes. Values wrap at 32 bits.
int readNumber(const QString& text, int base = 10);

/// True for a plain file name of the icon folder: no path separator, not "." or "..".
bool isPlainFileName(const std::string& name);
/// A file name of the icon folder read from `node`: the name itself when plain; otherwise
/// the refusal is logged and the empty text answered, so the name is never followed.
std::string iconFolderName(const CXMLNode* node, const std::string& name);
