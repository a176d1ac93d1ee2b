// translationfile.h: the translations file of the knowledge-base translation: two tables of
// source texts with their translations, one for the words of the Varlan text, one for the
// texts of the description.
#pragma once

#include <QString>
#include <map>
#include <string>

/// Source text to translation, both Latin-1 bytes, in ascending byte order.
using CTranslationTable = std::map<std::string, std::string>;

/// The two tables of a translations file. A source text is never empty.
struct CTranslationTables {
  CTranslationTable varlan;  ///< Words of the Varlan text.
  CTranslationTable xml;     ///< Texts of the description.

  bool operator==(const CTranslationTables&) const = default;
};

/// Reads the translations file at `path`, in the current layout (VRL_TRANS, XML_TRANS, TRANS
/// with LG1 and LG2) or the older one (TRADUCTIONS_VARLAN, TRADUCTIONS_VALEURS_XML,
/// TRADUCTION with FRANCAIS and ANGLAIS). The log is cleared first. On success `tables` hold
/// exactly the file's entries, the first of a repeated source text winning; on failure the
/// reasons are in the log and `tables` are unchanged.
bool readTranslationFile(const QString& path, CTranslationTables& tables);

/// Writes `tables` to `path` in the current layout, UTF-8, in one piece; false, with the
/// reason in `error` when given, when the file cannot be written.
bool writeTranslationFile(const QString& path, const CTranslationTables& tables, QString* error = nullptr);

/// The translations file recorded for the most recent knowledge base, or an empty text.
QString currentTranslationFile();
