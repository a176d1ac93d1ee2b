// configuration.h: the workbench's settings and their file "VarlanIDEConfig.xml", of which
// the machine-wide copy gives the defaults and the user's copy what the user changed.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QObject;

/// An entry of the list of recently opened knowledge bases.
struct CRecentKB {
  QString path;             ///< The knowledge base (folder and name, no extension), normalised.
  QString translationFile;  ///< Its translation file, normalised; may be empty.
  QStringList factBases;    ///< Its fact bases, normalised, most recent first.
};

/// An outside program offered to the user.
struct CExternalCode {
  QString name;        ///< NAME: the name shown.
  QString executable;  ///< EXE: the program.
  QString arguments;   ///< ARGS: its arguments, %1 standing for the instantiated file.

  /// The arguments of a run on `file`: ARGS split as the process runner splits an argument
  /// line (no shell), then %1 replaced by `file` in each, so that the file stays one argument.
  QStringList argumentList(const QString& file) const;
  /// The same with %1 to %9 standing for the files in order (`text` instead of ARGS); a
  /// number without a file is left as it is, and a replacement is never read again.
  static QStringList argumentList(const QString& text, const QStringList& files);
  bool operator==(const CExternalCode&) const = default;
};

/// Text settings of one kind of editor (section VL_EDIT or XML_EDIT).
struct CEditorSettings {
  int tabWidth = 4;             ///< TAB_WIDTH, in blanks.
  int fontSize = 8;             ///< FONT_SIZE, in points.
  QString font;                 ///< FONT: the family; empty keeps the editor's own.
  int wrap = 4;                 ///< WRAP: Qt text wrap mode number.
  bool centerOnScroll = false;  ///< C_SCROLL: the scroll option handed to the editor.
};

/// One complete set of settings. Copying copies every field.
class CConfiguration {
 public:
  /// Number of configurable colours (see `editorColor`).
  static constexpr int kColorCount = 8;

  std::vector<CRecentKB> recentKBs;          ///< KB_FILE: most recent first.
  std::vector<CExternalCode> externalCodes;  ///< EXT_CODE.
  QString language;                          ///< LANG, lower-case; empty or "en" is English.
  QString geometry;                          ///< GEOM: the main window's geometry.
  QString windowState;                       ///< INT_GEOM: the main window's state.
  QString lastDirectory;                     ///< LAST_DIR: last place of the file dialogs.
  CEditorSettings varlanEditor;              ///< VL_EDIT.
  CEditorSettings xmlEditor;                 ///< XML_EDIT.
  /// Colours "#rrggbb": 0 comments, 1 strings, 2 keywords, 3 enumerated values,
  /// 4 precompiler lines (VL_EDIT); 5 XML tags, 6 XML values (XML_EDIT); 7 XML comments (not stored).
  QString colors[kColorCount] = {"#00ff00", "#ff00ff", "#0000ff", "#009000",
                                 "#000090", "#0000ff", "#909000", "#00ff00"};
  /// IMAGE_EDITOR: the picture editor of the graphic variants, run on one picture (%1)
  /// that it changes in place; none until configured.
  CExternalCode imageEditor{QString(), QString(), QStringLiteral("%1")};
  /// SYMBOL_EDITOR: the symbol editor, run on one symbol file (%1) that it changes in place;
  /// none until configured.
  CExternalCode symbolEditor{QString(), QString(), QStringLiteral("%1")};
  /// EXP_ARGS of SYMBOL_EDITOR: the arguments with which the symbol editor writes a bitmap
  /// picture (%2) of a symbol file (%1).
  QString symbolExportArguments = QStringLiteral("%1 -exp %2");
  int dockOptions = 2;                     ///< DOCK: Qt main-window dock option flags.
  int treeShape = 0;                       ///< FC_TREE: shape of the classes panel.
  bool tabbedDocuments = false;            ///< TAB_MDI: documents shown as tabs.
  bool extendedCompletion = false;         ///< EX_COMP: completion adds the dictionary's text.
  bool caseInsensitiveCompletion = false;  ///< CI_COMP.
  bool allXml = false;                     ///< PAL_ALL: the main window's all-XML check box.

  /// Puts the knowledge base first in the recent list; the last entry of the same path
  /// moves up with its translation file and fact bases; at most 10 entries.
  void addRecentKB(const QString& path);
  /// Puts the fact base first in the first recent entry's fact bases, without duplicates;
  /// at most 10. Nothing when the recent list is empty.
  void addRecentFactBase(const QString& path);
  /// Records the translation file of the first recent entry; nothing when the list is empty.
  void setRecentTranslationFile(const QString& path);
};

/// The machine-wide and the current settings with the files they come from. The process
/// has one (`configurationStore`); tests make their own over temporary folders.
class CConfigurationStore {
 public:
  /// Folders from the environment: the user's configuration folder ($XDG_CONFIG_HOME,
  /// else ~/.config) and the system's ($XDG_CONFIG_DIRS, else /etc/xdg), looked up at loading.
  CConfigurationStore() = default;
  /// Given folders, in which the "CorvaneTools" folders are looked for.
  CConfigurationStore(const QString& userBase, const QStringList& systemBases);

  /// Reads the machine-wide file, then the user's over it; later calls return at once.
  void load();
  /// Writes into the user's file what differs from the machine-wide settings, deleting the
  /// file when nothing does; false (with the reason in the log) when it could not be written.
  /// Does nothing before `load`.
  bool save();
  bool isLoaded() const { return loaded_; }

  /// The current settings, which the workbench reads and changes directly (loads first).
  CConfiguration& current();
  /// The current settings as they stand, loaded or not.
  const CConfiguration& currentWithoutLoading() const { return current_; }
  /// The machine-wide settings (loads first).
  const CConfiguration& machine();

  /// The user's file, in the user's "CorvaneTools" folder.
  QString userFile();

 private:
  /// Resolves the folders from the environment when none were given.
  void resolveFolders();
  /// Reads `path` into `record` when the file exists and is well formed.
  void readFile(const QString& path, CConfiguration& record, bool userFile);

  QString userBase_;          ///< Holds the user's "CorvaneTools" folder.
  QStringList systemBases_;   ///< Hold the machine-wide one, first found wins.
  bool foldersGiven_ = false; ///< Folders came from the constructor.
  bool loading_ = false;      ///< Inside `load`: nothing may load again.
  bool loaded_ = false;       ///< `load` has run.
  CConfiguration machine_;    ///< Defaults and the machine-wide file.
  CConfiguration current_;    ///< The machine-wide settings with the user's file over them.
};

/// The configuration of the process.
CConfigurationStore& configurationStore();

/// The current settings of the process (loads first).
CConfiguration& configuration();

/// Loads the configuration of the process once.
void loadConfiguration();
/// Writes the user's configuration file; nothing before loading.
bool saveConfiguration();

/// A path with every '\' turned into '/' and cleaned; letters keep their case.
QString normalizedPath(const QString& path);

/// Path of the first recent knowledge base, or an empty text.
QString lastKBPath();
/// The folder of that knowledge base with a trailing '/', or the user's home folder.
QString lastKBFolder();
/// Where the open dialogs start: that knowledge base's text file (".vl"), or without one the
/// user's home folder, with no file name proposed.
QString lastKBTextFile();
/// A copy of the recent knowledge bases, most recent first.
std::vector<CRecentKB> recentKBList();
/// A copy of the external codes.
std::vector<CExternalCode> externalCodeList();
/// Replaces the external codes.
void setExternalCodeList(const std::vector<CExternalCode>& codes);
/// LANG: empty or "en" means English, anything else French.
QString interfaceLanguage();
/// Whether the interface language is English.
bool isEnglishInterface();
/// GEOM and INT_GEOM.
QString mainWindowGeometry();
QString mainWindowState();
/// FONT of XML_EDIT.
QString xmlEditorFont();
/// Colour `index` (0 to 7) as "#rrggbb"; an empty text for another index.
QString editorColor(int index);

/// Puts the knowledge base first in the recent list, an entry of the same path keeping its
/// translation file and fact bases; at most 10 entries. These three write the user's file.
void addRecentKB(const QString& path);
/// Puts the fact base first in the first recent entry's fact bases, without duplicates;
/// at most 10. Nothing when the recent list is empty.
void addRecentFactBase(const QString& path);
/// Records the translation file of the first recent entry; nothing when the list is empty.
void setRecentTranslationFile(const QString& path);

/// Sets the interface language (a null text re-applies the stored one) and installs the
/// matching interface translator ("vlide_en" or "vlide_fr" beside the program), created
/// with `parent` on first use. False, changing nothing, when `language` equals LANG.
bool setInterfaceLanguage(const QString& language, QObject* parent);

/// The English text when LANG is empty or "en", else the French one: every message of
/// the workbench that exists in both languages is chosen here.
QString messageText(const QString& french, const QString& english);

/// "VarlanIDE": window titles and message boxes.
QString applicationName();

/// FONT of VL_EDIT: the font family of the Varlan editors; empty keeps their own.
QString varlanEditorFontFamily();
