// configuration.cpp: loading, merging and saving the workbench's settings.
#include "utils/configuration.h"

#include "utils/logmanager.h"
#include "utils/messagechooser.h"
#include "utils/processrunner.h"
#include "utils/sysutils.h"
#include "utils/xmldocument.h"
#include "utils/xmlparser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

// Settings live in two records: a machine-wide one, made of defaults and the first system file
// found, and the current one, which starts as its copy and takes the user's file on top. The first
// call of current() or machine() loads both, and the free functions work through one shared store.
// Saving compares the records and writes only the differences, so a setting equal to the machine's
// stays out of the user's file. Setters change memory alone, except the three free functions for
// the recent lists, which also save. Loading parses an XML document, so it must not start while
// another reader holds one.
const QString kFolder = QStringLiteral("CorvaneTools");
const QString kFormerFolder = QStringLiteral("Pellux Ostrel TOOLS");  ///< Read when kFolder is not usable.
const QString kFileName = QStringLiteral("VarlanIDEConfig.xml");
// This control character is not allowed in XML 1.0, so no value of a well-formed file equals it.
// An attribute that is present but empty thus stays distinct from a missing one.
const QString kAbsent = QStringLiteral("\x01");  ///< Default that tells an absent attribute.
// Bounds the knowledge bases and also the fact bases of each. It is applied when an entry is
// added, not when a file is read.
constexpr int kMaxRecent = 10;

// The comparison is exact, so languages are put in lower case before they are stored. Every other
// non-empty value selects French.
bool isEnglish(const QString& language) { return language.isEmpty() || language == u"en"; }

/// The language of the desktop's messages, as the first of LC_ALL, LC_MESSAGES and LANG
/// that is set names it: "fr" for French, "en" for any other.
QString desktopLanguage() {
  // The first variable that is not empty decides, even when it does not name French: LC_ALL=C with
  // LANG=fr_FR.UTF-8 gives "en".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value.startsWith(QLatin1String("fr")) ? QStringLiteral("fr") : QStringLiteral("en");
  }
  return QStringLiteral("en");
}

/// The decimal number at the start of `text` (0 when there is none).
int toNumber(const QString& text) { return std::atoi(text.toLatin1().constData()); }

/// The attributes of one editor section, in the order they are written.
struct EditorKeys {
  const char* section;
  int firstColor;                  ///< Index of the section's first colour.
  std::vector<const char*> colors; ///< Keys of its colours, in index order.
};
// Both sections share one colour array: these five keys fill indices 0 to 4, so the XML section
// starts at 5 and its CL_XVAL is 5 + 1 = 6. A colour added here shifts the XML section's first
// index.
const EditorKeys kVarlanKeys{"VL_EDIT", 0, {"CL_CMT", "CL_STR", "CL_KW", "CL_ENU", "CL_PCP"}};
const EditorKeys kXmlKeys{"XML_EDIT", 5, {"CL_XTAG", "CL_XVAL"}};

/// Reads the attributes present on `node`.
class CAttributeReader {
 public:
  // The node is borrowed and must outlive the reader.
  explicit CAttributeReader(const CXMLNode* node) : node_(node) {}
  // A missing attribute leaves the field as it was, which lets the user's file be laid over the
  // machine's values. An empty attribute does overwrite the field.
  void text(const char* name, QString& field) const {
    const QString v = node_->attribute(QLatin1String(name), kAbsent);
    if (v != kAbsent) field = v;
  }
  // A value that is present but does not start with a number sets the field to 0; "12px" gives 12.
  void number(const char* name, int& field) const {
    const QString v = node_->attribute(QLatin1String(name), kAbsent);
    if (v != kAbsent) field = toNumber(v);
  }
  // Any number but 0 means true; a word such as "true" has no leading number and reads as false.
  void flag(const char* name, bool& field) const {
    const QString v = node_->attribute(QLatin1String(name), kAbsent);
    if (v != kAbsent) field = toNumber(v) != 0;
  }

 private:
  const CXMLNode* node_;
};

// The colours belong to the whole record and not to the editor's settings, hence the two output
// parameters.
void readEditor(const CXMLNode* node, const EditorKeys& keys, CEditorSettings& editor,
                CConfiguration& record) {
  const CAttributeReader in(node);
  in.number("TAB_WIDTH", editor.tabWidth);
  in.number("FONT_SIZE", editor.fontSize);
  in.text("FONT", editor.font);
  in.number("WRAP", editor.wrap);
  in.flag("C_SCROLL", editor.centerOnScroll);
  for (size_t i = 0; i < keys.colors.size(); ++i)
    in.text(keys.colors[i], record.colors[keys.firstColor + int(i)]);
}

/// Applies a read document to `record`. Entries of the user's file replace a machine-wide
/// entry of the same knowledge base rather than repeating it.
void applyDocument(const CXMLNode* root, CConfiguration& record, bool userFile) {
  const CAttributeReader in(root);
  in.text("LANG", record.language);
  // Needed because isEnglish compares with lower-case "en": "EN" left as it is would select
  // French.
  record.language = record.language.toLower();
  in.text("GEOM", record.geometry);
  in.text("INT_GEOM", record.windowState);
  in.text("LAST_DIR", record.lastDirectory);
  in.number("FC_TREE", record.treeShape);
  in.number("DOCK", record.dockOptions);
  in.flag("TAB_MDI", record.tabbedDocuments);
  in.flag("EX_COMP", record.extendedCompletion);
  in.flag("CI_COMP", record.caseInsensitiveCompletion);
  in.flag("PAL_ALL", record.allXml);

  // Elements with other names are skipped without an error.
  for (CXMLChildIterator it(root); it.next();) {
    const CXMLNode* child = it.current();
    const QString& name = child->name();
    if (name == u"VL_EDIT") {
      readEditor(child, kVarlanKeys, record.varlanEditor, record);
    } else if (name == u"XML_EDIT") {
      readEditor(child, kXmlKeys, record.xmlEditor, record);
    } else if (name == u"EXT_CODE") {
      // Tools are appended without a search for duplicates, so a tool written in both files would
      // be listed twice; writeListsAndEditors leaves out those the machine's file gives.
      record.externalCodes.push_back({child->attribute(QStringLiteral("NAME")),
                                      child->attribute(QStringLiteral("EXE")),
                                      child->attribute(QStringLiteral("ARGS"))});
    } else if (name == u"IMAGE_EDITOR") {
      const CAttributeReader editor(child);
      editor.text("EXE", record.imageEditor.executable);
      editor.text("ARGS", record.imageEditor.arguments);
    } else if (name == u"SYMBOL_EDITOR") {
      const CAttributeReader editor(child);
      editor.text("EXE", record.symbolEditor.executable);
      editor.text("ARGS", record.symbolEditor.arguments);
      editor.text("EXP_ARGS", record.symbolExportArguments);
    } else if (name == u"KB_FILE") {
      // An entry without NAME has no path to be known by and is dropped.
      const QString path = child->attribute(QStringLiteral("NAME"), kAbsent);
      if (path == kAbsent) continue;
      CRecentKB entry{path, child->attribute(QStringLiteral("TR_FILE")), {}};
      for (CXMLChildIterator fb(child); fb.next();)
        if (fb->name() == u"FB_FILE") entry.factBases << fb->attribute(QStringLiteral("NAME"));
      // For the machine's file this stays at the end, so each entry is appended. A user's entry
      // replaces the one with its path in place: A, B from the machine and B, C from the user give
      // A, the user's B, C.
      auto same = record.recentKBs.end();
      if (userFile)
        same = std::find_if(record.recentKBs.begin(), record.recentKBs.end(),
                            [&](const CRecentKB& kb) { return kb.path == path; });
      if (same != record.recentKBs.end())
        *same = entry;
      else
        record.recentKBs.push_back(entry);
    }
  }
}

bool sameEntry(const CRecentKB& a, const CRecentKB& b) {
  return a.path == b.path && a.factBases == b.factBases;
}

bool sameRecentLists(const std::vector<CRecentKB>& a, const std::vector<CRecentKB>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameEntry);
}

template <class T, class Same>
bool contains(const std::vector<T>& list, const T& item, Same same) {
  return std::any_of(list.begin(), list.end(), [&](const T& x) { return same(x, item); });
}

/// Adds the attributes of one editor section that differ from the machine-wide ones; the
/// element is left out when none does. Answers whether it was added.
bool writeEditor(CXMLNode* root, const EditorKeys& keys, const CEditorSettings& editor,
                 const CEditorSettings& base, const CConfiguration& c, const CConfiguration& m) {
  // The element is created before anything is known to differ, so that put can fill it; it is
  // deleted again below when nothing was put.
  CXMLNode* node = root->addElement(QLatin1String(keys.section));
  bool any = false;
  auto put = [&](const char* key, const QString& value) {
    node->setAttribute(QLatin1String(key), value);
    any = true;
  };
  if (editor.tabWidth != base.tabWidth) put("TAB_WIDTH", QString::number(editor.tabWidth));
  if (editor.fontSize != base.fontSize) put("FONT_SIZE", QString::number(editor.fontSize));
  if (editor.font != base.font) put("FONT", editor.font);
  if (editor.wrap != base.wrap) put("WRAP", QString::number(editor.wrap));
  if (editor.centerOnScroll != base.centerOnScroll) put("C_SCROLL", editor.centerOnScroll ? "1" : "0");
  for (size_t i = 0; i < keys.colors.size(); ++i) {
    const int index = keys.firstColor + int(i);
    // Compared by index in the shared array, which is why the two whole records are passed beside
    // the editor settings.
    if (c.colors[index] != m.colors[index]) put(keys.colors[i], c.colors[index]);
  }
  if (!any) delete node;
  return any;
}

/// The parser's message language follows the configuration without loading it: loading
/// here would clear the document being read.
QString chooseByConfiguration(const QString& french, const QString& english) {
  return isEnglish(configurationStore().currentWithoutLoading().language) ? english : french;
}

}  // namespace

// ---- CExternalCode

QStringList CExternalCode::argumentList(const QString& file) const { return argumentList(arguments, {file}); }

// Replaces %1 to %9 by the files of that rank. The text is split first, so a path with spaces
// stays within one argument: "%1" with "/tmp/a b" remains a single argument.
QStringList CExternalCode::argumentList(const QString& text, const QStringList& files) {
  QStringList list = splitArguments(text);
  for (QString& argument : list) {
    QString result;
    for (qsizetype i = 0; i < argument.size(); ++i) {
      // The size test keeps a final % from looking past the end; -1 marks it, like any character
      // that is no digit, as plain text.
      const int number = i + 1 < argument.size() ? argument[i + 1].digitValue() : -1;
      // Only one digit is read: "%12" gives the first file followed by "2". With two files, "%0"
      // and "%3" are kept as written.
      if (argument[i] == u'%' && number >= 1 && number <= files.size()) {
        // The path goes to the result, which is not scanned again, so a file name that contains
        // "%2" is kept intact.
        result += files[number - 1];
        // Skips the digit, which the loop would otherwise copy after the path.
        ++i;
      } else {
        result += argument[i];
      }
    }
    argument = result;
  }
  return list;
}

// ---- CConfigurationStore

CConfigurationStore::CConfigurationStore(const QString& userBase, const QStringList& systemBases)
    : userBase_(userBase), systemBases_(systemBases), foldersGiven_(true) {}

// Folders given to the constructor are kept; otherwise they are looked up again at each call.
void CConfigurationStore::resolveFolders() {
  if (foldersGiven_) return;
  userBase_ = specialFolderPath(SF_USER_APPDATA);
  // The user's folder comes first in the search list; the system's folders follow it.
  systemBases_ = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1);
  // Used when the search list holds nothing beyond the user's own folder.
  if (systemBases_.isEmpty()) systemBases_ << QStringLiteral("/etc/xdg");
}

// Names the place where save writes. It may differ from the file that load read, which can lie in
// kFormerFolder.
QString CConfigurationStore::userFile() {
  resolveFolders();
  return userBase_ + u'/' + kFolder + u'/' + kFileName;
}

// Reads the files once. The loading_ flag stops a nested call, for instance from a message
// requested during parsing, from starting over; such a call sees the records as far as they are
// filled.
void CConfigurationStore::load() {
  if (loaded_ || loading_) return;
  loading_ = true;
  resolveFolders();
  // Only the shared store installs the chooser, because the chooser reads the language of that
  // store. It is set before the first file is parsed, so that the parser's messages can use it.
  if (this == &configurationStore()) setMessageChooser(&chooseByConfiguration);

  const QFileInfo userFolder(userBase_ + u'/' + kFolder);
  // The state of the user's folder alone decides, and the choice holds for the system folders too.
  // Once save has created kFolder, later loads use it as long as it can be read and written.
  const QString& folder =
      userFolder.isDir() && userFolder.isReadable() && userFolder.isWritable() ? kFolder : kFormerFolder;
  machine_ = CConfiguration();
  // Before any file says otherwise, the interface speaks the desktop's language.
  machine_.language = desktopLanguage();
  // The first base folder that has the file ends the search; files of later folders are not
  // merged, even when this one cannot be parsed.
  for (const QString& base : systemBases_) {
    const QString path = base + u'/' + folder + u'/' + kFileName;
    if (QFileInfo::exists(path)) {
      readFile(path, machine_, false);
      break;
    }
  }
  // Starting from the machine's record gives each setting missing from the user's file the
  // machine's value, and makes the comparison in save meaningful.
  current_ = machine_;
  readFile(userBase_ + u'/' + folder + u'/' + kFileName, current_, true);
  // Set even when a file was missing or unreadable: the values reached so far then stand and no
  // second attempt is made.
  loaded_ = true;
  loading_ = false;
}

void CConfigurationStore::readFile(const QString& path, CConfiguration& record, bool userFile) {
  if (!QFileInfo::exists(path)) return;  // a missing file is no error
  CXMLParser parser;
  parser.reset();
  // A file that cannot be parsed leaves the record untouched. The settings must be copied out
  // before the reset below, since the nodes belong to the parsed document.
  if (parser.parseFile(path) && parser.root()) applyDocument(parser.root(), record, userFile);
  parser.reset();
}

namespace {

/// Writes under `root` the lists and outside editors of `c` that differ from the machine's
/// `m`; true when it wrote any.
bool writeListsAndEditors(CXMLNode* root, const CConfiguration& c, const CConfiguration& m) {
  bool any = false;
  // Lists: only the entries the machine-wide file does not already give, so that they
  // are not read twice at the next start.
  if (!sameRecentLists(c.recentKBs, m.recentKBs)) {
    for (const CRecentKB& kb : c.recentKBs) {
      if (contains(m.recentKBs, kb, sameEntry)) continue;
      CXMLNode* node = root->addElement(QStringLiteral("KB_FILE"));
      node->setAttribute(QStringLiteral("NAME"), kb.path);
      // May be omitted when empty, because reading gives an empty text for a missing TR_FILE.
      if (!kb.translationFile.isEmpty()) node->setAttribute(QStringLiteral("TR_FILE"), kb.translationFile);
      for (const QString& fb : kb.factBases)
        node->addElement(QStringLiteral("FB_FILE"))->setAttribute(QStringLiteral("NAME"), fb);
      any = true;
    }
  }
  // Here a change in any part of a tool counts, and a changed tool is written whole.
  if (c.externalCodes != m.externalCodes) {
    for (const CExternalCode& code : c.externalCodes) {
      if (contains(m.externalCodes, code, std::equal_to<CExternalCode>())) continue;
      CXMLNode* node = root->addElement(QStringLiteral("EXT_CODE"));
      node->setAttribute(QStringLiteral("NAME"), code.name);
      node->setAttribute(QStringLiteral("EXE"), code.executable);
      node->setAttribute(QStringLiteral("ARGS"), code.arguments);
      any = true;
    }
  }

  // Both attributes are written even if only one differs. An emptied one must appear as an empty
  // attribute, otherwise the machine's value would come back on reading.
  if (c.imageEditor != m.imageEditor) {
    CXMLNode* node = root->addElement(QStringLiteral("IMAGE_EDITOR"));
    node->setAttribute(QStringLiteral("EXE"), c.imageEditor.executable);
    node->setAttribute(QStringLiteral("ARGS"), c.imageEditor.arguments);
    any = true;
  }
  if (c.symbolEditor != m.symbolEditor || c.symbolExportArguments != m.symbolExportArguments) {
    CXMLNode* node = root->addElement(QStringLiteral("SYMBOL_EDITOR"));
    node->setAttribute(QStringLiteral("EXE"), c.symbolEditor.executable);
    node->setAttribute(QStringLiteral("ARGS"), c.symbolEditor.arguments);
    node->setAttribute(QStringLiteral("EXP_ARGS"), c.symbolExportArguments);
    any = true;
  }
  return any;
}

}  // namespace

// Writes the user's file, or removes it when nothing differs from the machine's record. Before
// loading there is nothing to compare: two untouched records would look equal and lead to that
// removal, so the call ends at once with success.
bool CConfigurationStore::save() {
  if (!loaded_) return true;
  const CConfiguration& c = current_;
  const CConfiguration& m = machine_;
  CXMLDocument document;
  document.setWriteEncoding(0);
  CXMLNode* root = document.createRoot(QStringLiteral("VVRL_CONFIG"));
  bool any = writeListsAndEditors(root, c, m);

  // Any attribute put here also marks the file as needed.
  auto put = [&](const char* key, const QString& value) {
    root->setAttribute(QLatin1String(key), value);
    any = true;
  };
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  // Without a LANG in the machine's file the base is the desktop's language. On a French desktop,
  // choosing "en" writes LANG, and going back to "fr" leaves it out.
  if (c.language != m.language) put("LANG", c.language);
  if (c.geometry != m.geometry) put("GEOM", c.geometry);
  if (c.windowState != m.windowState) put("INT_GEOM", c.windowState);
  if (c.dockOptions != m.dockOptions) put("DOCK", QString::number(c.dockOptions));
  if (c.tabbedDocuments != m.tabbedDocuments) put("TAB_MDI", flag(c.tabbedDocuments));
  if (c.caseInsensitiveCompletion != m.caseInsensitiveCompletion) put("CI_COMP", flag(c.caseInsensitiveCompletion));
  if (c.allXml != m.allXml) put("PAL_ALL", flag(c.allXml));
  if (c.extendedCompletion != m.extendedCompletion) put("EX_COMP", flag(c.extendedCompletion));
  if (c.lastDirectory != m.lastDirectory) put("LAST_DIR", c.lastDirectory);
  if (c.treeShape != m.treeShape) put("FC_TREE", QString::number(c.treeShape));
  // The calls stand to the right of |= so that both run: with || a difference found earlier would
  // skip them and lose the editor sections.
  any |= writeEditor(root, kVarlanKeys, c.varlanEditor, m.varlanEditor, c, m);
  any |= writeEditor(root, kXmlKeys, c.xmlEditor, m.xmlEditor, c, m);

  // The user's folder is private to the user.
  const QString folder = userBase_ + u'/' + kFolder;
  // mkdir creates a single level, so the base folder is made first. The owner-only rights are
  // given at creation; a folder that exists keeps its own.
  if (!QFileInfo(folder).isDir()) {
    QDir().mkpath(userBase_);
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString path = folder + u'/' + kFileName;
  // An old file left here would bring back settings that have since returned to the machine's
  // values. Its absence counts as success, a failed removal goes on to the error below.
  if (!any) {
    if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
  } else {
    // The document is composed in memory first, so a failure while composing it leaves the file on
    // disk as it was.
    std::ostringstream text;
    bool written = false;
    try {
      written = document.write(text);
    } catch (const CLogManager::CLMException&) {
      // The log holds the message; the configuration is not written.
    }
    if (written) {
      const std::string bytes = text.str();
      if (writeWholeFile(path, QByteArrayView(bytes.data(), qsizetype(bytes.size())))) return true;
    }
  }
  // Reached when the removal, the composing or the writing failed.
  CLogManager::instance()->error(messageText(
      QStringLiteral("Impossible d'écrire le fichier de configuration %1").arg(path),
      QStringLiteral("Cannot write the configuration file %1").arg(path)));
  return false;
}

// Gives the live record: changes made through the reference are seen at once everywhere but reach
// the disk only with save.
CConfiguration& CConfigurationStore::current() {
  load();
  return current_;
}

const CConfiguration& CConfigurationStore::machine() {
  load();
  return machine_;
}

// ---- Free functions

CConfigurationStore& configurationStore() {
  static CConfigurationStore store;
  return store;
}

CConfiguration& configuration() { return configurationStore().current(); }

void loadConfiguration() { configurationStore().load(); }

bool saveConfiguration() { return configurationStore().save(); }

// Gives one spelling to paths that are compared as text in the recent lists: "kb\old\..\demo"
// becomes "kb/demo". The disk is not consulted, so symbolic links are not resolved.
QString normalizedPath(const QString& path) {
  if (path.isEmpty()) return path;
  QString slashed = path;
  slashed.replace(u'\\', u'/');
  return QDir::cleanPath(slashed);
}

// The front entry is the latest, since addRecentKB inserts there.
QString lastKBPath() {
  const CConfiguration& c = configuration();
  return c.recentKBs.empty() ? QString() : c.recentKBs.front().path;
}

// The result ends with exactly one added slash at most, so that a file name can be appended:
// "/data/demo" gives "/data/", and a root folder "/" is not doubled. Without a recent entry it is
// the home folder.
QString lastKBFolder() {
  const QString path = lastKBPath();
  const QString folder = path.isEmpty() ? QDir::homePath() : QFileInfo(path).absolutePath();
  return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Recent paths are held without extension: "/data/demo" gives "/data/demo.vl". With no recent
// entry the answer is a folder, not a file.
QString lastKBTextFile() {
  const QString path = lastKBPath();
  return path.isEmpty() ? lastKBFolder() : path + QStringLiteral(".vl");
}

std::vector<CRecentKB> recentKBList() { return configuration().recentKBs; }

std::vector<CExternalCode> externalCodeList() { return configuration().externalCodes; }

// Changes memory only; the caller has to call saveConfiguration to keep the list.
void setExternalCodeList(const std::vector<CExternalCode>& codes) { configuration().externalCodes = codes; }

QString interfaceLanguage() { return configuration().language; }

bool isEnglishInterface() { return isEnglish(configuration().language); }

QString mainWindowGeometry() { return configuration().geometry; }

QString mainWindowState() { return configuration().windowState; }

QString xmlEditorFont() { return configuration().xmlEditor.font; }

// An index outside the array answers an empty text instead of reading beyond it.
QString editorColor(int index) {
  const CConfiguration& c = configuration();
  return index >= 0 && index < CConfiguration::kColorCount ? c.colors[index] : QString();
}

// Moves a known path to the front with its fact bases and translations file, or adds a new entry:
// A, B, C with B added becomes B, A, C.
void CConfiguration::addRecentKB(const QString& path) {
  const QString normal = normalizedPath(path);
  CRecentKB entry{normal, {}, {}};
  for (auto it = recentKBs.rbegin(); it != recentKBs.rend(); ++it) {
    if (it->path == normal) {
      entry = *it;
      // The base of a reverse iterator lies one element further on, so the next one's base is the
      // element itself. Erasing invalidates the iterator, hence the copy before and the break
      // after.
      recentKBs.erase(std::next(it).base());
      break;
    }
  }
  recentKBs.insert(recentKBs.begin(), entry);
  // Drops the oldest entry when an eleventh comes in. At most one goes per call, so a longer list
  // read from a file does not shrink to the limit at once.
  if (recentKBs.size() > size_t(kMaxRecent)) recentKBs.pop_back();
}

// The fact base is filed under the front entry, so its knowledge base must have been added first;
// without any entry the call does nothing.
void CConfiguration::addRecentFactBase(const QString& path) {
  if (recentKBs.empty()) return;
  QStringList& factBases = recentKBs.front().factBases;
  const QString normal = normalizedPath(path);
  // Taking the path out first makes a repeated fact base move to the front instead of appearing
  // twice.
  factBases.removeOne(normal);
  factBases.prepend(normal);
  if (factBases.size() > kMaxRecent) factBases.removeLast();
}

// Also applies to the front entry. An empty path clears the recorded file.
void CConfiguration::setRecentTranslationFile(const QString& path) {
  if (!recentKBs.empty()) recentKBs.front().translationFile = normalizedPath(path);
}

// The lists are written as they change: a program ended by a signal keeps them.
void addRecentKB(const QString& path) {
  configuration().addRecentKB(path);
  saveConfiguration();
}

void addRecentFactBase(const QString& path) {
  configuration().addRecentFactBase(path);
  saveConfiguration();
}

void setRecentTranslationFile(const QString& path) {
  configuration().setRecentTranslationFile(path);
  saveConfiguration();
}

// A null language applies the configured one again, as needed when no translator is installed yet;
// any other value is stored first. False means that the language was already set and nothing was
// done. The choice is not saved here.
bool setInterfaceLanguage(const QString& language, QObject* parent) {
  CConfiguration& c = configuration();
  if (!language.isNull()) {
    if (language == c.language) return false;
    c.language = language.toLower();
  }
  // Created on first use; a translator whose parent went away is made again.
  static QPointer<QTranslator> english, french, toolkitFrench;
  const bool wantEnglish = isEnglish(c.language);
  // A reference, so that a translator created below is kept in the static pointer for the next
  // switch.
  QPointer<QTranslator>& wanted = wantEnglish ? english : french;
  if (QTranslator* other = wantEnglish ? french : english) QCoreApplication::removeTranslator(other);
  if (!wanted) {
    // The parent owns the translator, and the pointer turns null when the parent deletes it. A
    // failed load is ignored, and the source texts are then shown.
    wanted = new QTranslator(parent);
    (void)wanted->load(wantEnglish ? QStringLiteral("vlide_en") : QStringLiteral("vlide_fr"), moduleDirectory());
  }
  // The toolkit's own texts (standard buttons, file and colour dialogs) are English; in French
  // they come from the toolkit's translation, shipped beside the program or installed with it.
  if (wantEnglish) {
    if (toolkitFrench) QCoreApplication::removeTranslator(toolkitFrench);
  } else {
    if (!toolkitFrench) {
      toolkitFrench = new QTranslator(parent);
      if (!toolkitFrench->load(QStringLiteral("qtbase_fr"), moduleDirectory()))
        (void)toolkitFrench->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    QCoreApplication::installTranslator(toolkitFrench);
  }
  // Qt asks the translator installed last first, so the program's own must follow the toolkit's to
  // take precedence.
  QCoreApplication::installTranslator(wanted);
  return true;
}

// Picks one of two ready texts, so it works without any translator. Called from within load, it
// does not start a second one, as load returns at once when nested.
QString messageText(const QString& french, const QString& english) {
  CConfigurationStore& store = configurationStore();
  // A document held by a reader would be cleared by loading: answer from the defaults then.
  if (!store.isLoaded() && !CXMLDocument::global()->root()) store.load();
  return isEnglish(store.currentWithoutLoading().language) ? english : french;
}

QString applicationName() { return QStringLiteral("VarlanIDE"); }

QString varlanEditorFontFamily() { return configuration().varlanEditor.font; }
