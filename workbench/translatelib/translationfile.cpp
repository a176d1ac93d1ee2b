// translationfile.cpp: reading and writing translations files through the workbench's XML tree.
#include "translatelib/translationfile.h"

#include <QCoreApplication>
#include <sstream>

#include "kb/fileelt.h"
#include "utils/configuration.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/xmldocument.h"
#include "utils/xmlparser.h"

namespace {

/// The names of one layout of the file.
struct SLayout {
  const char* varlanSection;
  const char* xmlSection;
  const char* entry;
  const char* source;
  const char* translation;
};
const SLayout kCurrent{"VRL_TRANS", "XML_TRANS", "TRANS", "LG1", "LG2"};
const SLayout kOlder{"TRADUCTIONS_VARLAN", "TRADUCTIONS_VALEURS_XML", "TRADUCTION", "FRANCAIS", "ANGLAIS"};

void logUnknownTag(const QString& tag) {
  CLogManager::instance()->error(QCoreApplication::translate("CTranslationFile", "Balise inconnue : %1").arg(tag));
}

/// Adds the entries of a section to `table`, a source text already there keeping its
/// translation; entries without source text are left out. False at the first child that is
/// no entry.
bool readSection(const CXMLNode* section, const QString& entry, const QString& source, const QString& translation,
                 CTranslationTable& table) {
  for (CXMLChildIterator it(section); it.next();) {
    const CXMLNode* child = it.current();
    if (child->name().isEmpty()) continue;  // comments and other constructs
    if (child->name() != entry) {
      logUnknownTag(child->name());
      return false;
    }
    const std::string key = toLatin1(child->attribute(source));
    if (!key.empty()) table.emplace(key, toLatin1(child->attribute(translation)));
  }
  return true;
}

void writeSection(CXMLNode* root, const char* name, const CTranslationTable& table) {
  CXMLNode* section = root->addElement(QLatin1String(name));
  for (const auto& [source, translation] : table) {
    CXMLNode* entry = section->addElement(QLatin1String(kCurrent.entry));
    entry->setAttribute(QLatin1String(kCurrent.source), fromLatin1(source));
    entry->setAttribute(QLatin1String(kCurrent.translation), fromLatin1(translation));
  }
}

}  // namespace

bool readTranslationFile(const QString& path, CTranslationTables& tables) {
  CLogManager::instance()->clear();
  CXMLParser parser;
  parser.reset();
  if (!parser.parseFile(path) || !parser.root()) {
    parser.reset();
    return false;
  }
  // The layout of the sections and that of the entries are told apart independently, by the
  // names the document uses anywhere.
  CXMLStringPool& names = CXMLDocument::global()->names();
  const SLayout& sections = names.find(QLatin1String(kOlder.varlanSection)) ? kOlder : kCurrent;
  const SLayout& entries = names.find(QLatin1String(kOlder.entry)) ? kOlder : kCurrent;
  const QString varlanSection = QLatin1String(sections.varlanSection), xmlSection = QLatin1String(sections.xmlSection);
  const QString entry = QLatin1String(entries.entry), source = QLatin1String(entries.source),
                translation = QLatin1String(entries.translation);

  CTranslationTables read;
  bool ok = true;
  for (CXMLChildIterator it(parser.root()); it.next();) {
    const CXMLNode* child = it.current();
    const QString& tag = child->name();
    if (tag.isEmpty()) continue;
    if (tag == varlanSection) {
      if (!readSection(child, entry, source, translation, read.varlan)) {
        ok = false;
        break;
      }
    } else if (tag == xmlSection) {
      if (!readSection(child, entry, source, translation, read.xml)) {
        ok = false;
        break;
      }
    } else {
      // The other children are still read: every unknown tag is reported.
      logUnknownTag(tag);
      ok = false;
    }
  }
  parser.reset();
  if (ok) tables = std::move(read);
  return ok;
}

bool writeTranslationFile(const QString& path, const CTranslationTables& tables, QString* error) {
  CXMLDocument document;
  document.setWriteEncoding(2);
  CXMLNode* root = document.createRoot(QStringLiteral("TRANSLATIONS"));
  writeSection(root, kCurrent.varlanSection, tables.varlan);
  writeSection(root, kCurrent.xmlSection, tables.xml);
  std::ostringstream text;
  document.write(text);
  const std::string bytes = text.str();
  return writeWholeFile(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())), error);
}

QString currentTranslationFile() {
  const std::vector<CRecentKB> recent = recentKBList();
  return recent.empty() ? QString() : recent.front().translationFile;
}
