// vrlkb.h: the knowledge base held in memory by the workbench: the declarative skeleton
// re-read from the Varlan text and the description read from and written to the .bdc file.
#pragma once

#include <QList>
#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kb/algo.h"
#include "kb/cstprec.h"
#include "kb/fileelt.h"
#include "kb/filter.h"
#include "kb/layer.h"
#include "kb/nrg.h"
#include "kb/precompiler.h"
#include "kb/procmodel.h"
#include "kb/vrlclass.h"

class CWordParser;
class CXMLDocument;
class CXMLNode;

/// A knowledge base. Its inherited name and description are the NOM and DESCRIPTION of the
/// .bdc root. Guarantees: every class of `classes` has this knowledge base as owner; a class
/// is in at most one of `classes` and `newClasses`; `xmlClasses` holds each class of
/// `classes` at most once and only those, each with its index as `xmlOrder` after every
/// reordering; `parents` and `children` of the classes are mirror images without cycles.
class CVrlKB : public CFileEltXML {
 public:
  /// Indexes of `texts`.
  enum TextIndex {
    TEXT_DESCRIPTION = 0,     ///< Description written in the Varlan text.
    TEXT_AUTHOR = 1,          ///< AUTEUR
    TEXT_STEP_EI = 2,         ///< ETAPE_EI
    TEXT_STEP_RM = 3,         ///< ETAPE_RM
    TEXT_FILE_NAME = 4,       ///< Name of the .vl and .bdc files, without extension.
    TEXT_DIRECTORY = 5,       ///< Folder of the knowledge base.
    TEXT_CREATION_DATE = 6,   ///< DATE_CREATION
    TEXT_HYPOTHESIS = 11,     ///< CARACT_HYPOTHESE
    TEXT_MISSION = 12,        ///< CARACT_MISSION
    TEXT_REPORT = 13,         ///< CARACT_RAPPORT
    TEXT_COUNT = 14
  };

  /// Member kinds of a type, as bits.
  enum MemberKind {
    MEMBER_INTERFACE = 1,
    MEMBER_CONSTANT = 2,
    MEMBER_DIST_PARAMETER = 4,
    MEMBER_ATTRIBUTE = 8,
    MEMBER_EFFECT = 16,
    MEMBER_FAILURE = 32,
    MEMBER_INTERACTION = 64,
    MEMBER_OCCURRENCE = 128,
    MEMBER_EQUATION = 256
  };

  using ClassMap = std::map<std::string, std::unique_ptr<CVrlClass>>;

  /// `textLine` of a class that only the description names: no text has declared it. It is
  /// kept and written back like a class the text no longer declares, but never adopted.
  static constexpr int kUndeclaredLine = -2147483647;

  CVrlKB();
  ~CVrlKB() override;
  CVrlKB(const CVrlKB&) = delete;
  CVrlKB& operator=(const CVrlKB&) = delete;

  /// Empties the whole knowledge base: it is then as freshly constructed.
  virtual void reset();
  /// The same as `reset`.
  void clear() override;
  /// Empties what the .bdc fills before it is read again: the elements, names, author,
  /// steps, visualisations, palette families, the description data of every class and
  /// `xmlClasses`. The creation date and the characteristic texts stay.
  void clearXmlData();

  /// Starts a text import: every class not met again stays with a negative `textLine`
  /// (a class already negative stays so), loses its members, parents, children and parent
  /// names; `kindsFromText`, the step, group and system names, the system objects and
  /// `xmlClasses` are emptied. Until the import ends (`linkInheritance`), the places that
  /// `updateXmlClassOrder` gives are settled at once at its end: `xmlClasses` and the
  /// `xmlOrder` of the classes placed are then as if each place had been given at the call.
  void beginTextImport();
  /// Opens a type declaration of the text being imported: the known class of that name,
  /// or a new class in `newClasses` (replacing one created earlier in the same import).
  /// Its children, parents and parent names are emptied, source file and line set.
  CVrlClass* findOrCreateClass(const char* name, const char* sourceFile, int line);
  /// Ends a text import: adopts the vanished classes that a nearby declaration renamed,
  /// links parents and children, rebuilds `xmlClasses` and cuts inheritance loops, one
  /// logged message per cut link. False when a loop was cut.
  bool linkInheritance();

  /// Re-reads the declarative skeleton of the whole Varlan text (Latin-1, its whole length:
  /// a NUL byte ends nothing): types with their
  /// members, steps, groups, systems, system objects, descriptions; the classes the text no
  /// longer declares keep a negative `textLine`; then links the types (`linkInheritance`).
  /// With `precompile`, the text goes through the preprocessor first, with the constants
  /// that have a value. False after a logged error (precompilation, reading, inheritance
  /// loop); a text that cannot be precompiled changes nothing.
  bool readText(std::string_view text, bool precompile);
  /// `readText` with precompilation, all or nothing: after a false answer the classes (the
  /// same objects, with their members, names, links, kinds and places) and the text's
  /// steps, groups, systems, system objects and description are as they were before.
  bool readTextOrKeep(std::string_view text);
  /// The same on the text that `source` gives, of about `size` bytes.
  bool readTextOrKeep(const CTextSource& source, size_t size);

  /// Loads the knowledge-base folder `directory` (Latin-1) of the files `fileName`.vl and
  /// `fileName`.bdc: precompiles `text` (its whole length), or the .vl file in the overload
  /// without a text, reads its skeleton, then the .bdc when there is one, then the icons and symbols of the icon
  /// folder. A text that cannot be precompiled or read (an inheritance loop, say) does not
  /// stop the load: the description and images are still read, so that a save keeps them;
  /// the answer is then false, with a logged message. A description that cannot be read
  /// ends the load with false; what was read stays.
  bool load(const char* directory, const char* fileName, std::string_view text);
  bool load(const char* directory, const char* fileName);
  bool load(const char* directory, const char* fileName, std::nullptr_t) = delete;
  /// Saves the folder: the .vl from `text` (bytes already in `textEncoding`, written as they
  /// are, byte-order mark excepted), the .bdc when
  /// `withXml`, the icons and symbols when `mode` is not 0 (negative: existing ones kept).
  /// Mode 0 writes no byte-order mark and no XML declaration. Each file replaces the old
  /// one only once written whole. False, with a logged message, when a file cannot be
  /// written or the description cannot be built; then the .vl and .bdc are left untouched.
  bool save(std::string_view text, bool withXml, int mode);
  /// The icon folder: the knowledge base's folder, then "icons" when `oldIconsFolder`,
  /// else its file name.
  std::string iconsDirectory() const;
  /// Reads the variant's image (.bmp, else .ico) and symbol (.sym) from the icon folder;
  /// nothing happens when its icon file name is empty or not a plain file name.
  void loadVariantImages(CGraphVariant* variant);
  /// Reads the layer's .bmp image from the icon folder, when there is one.
  void loadLayerImage(CLayer* layer);

  /// The class of that name declared in the text (`textLine` above 0), or null.
  CVrlClass* declaredClass(const char* name) const;
  /// The classes declared in the text, in name order.
  std::vector<CVrlClass*> declaredClasses() const;
  /// The same classes as `declaredClasses`, as a Qt list.
  QList<CVrlClass*> declaredClassList() const;
  /// Replaces `xmlClasses` and sets each class's `xmlOrder` to its index.
  void setXmlClassOrder(const std::vector<CVrlClass*>& order);
  /// Keeps `xmlClasses` in step with the class's `kind`: kind 0 removes it; otherwise a
  /// class not yet listed is inserted before the first class whose `xmlOrder` is not less
  /// than its own (a negative one counting 10000), and the classes from there on take their
  /// index as `xmlOrder`. During a text import, see `beginTextImport`.
  void updateXmlClassOrder(CVrlClass* cls);

  /// Sorted distinct names for completion: classes, their members and member values,
  /// step and group names, system objects.
  std::vector<std::string> completionNames() const;
  /// Adds every text a translation may change; Varlan texts are scanned by `parser`.
  void collectTranslatableTexts(CWordParser* parser, std::set<std::string>& texts) const;

  /// Builds the .bdc tree in `document`; false when an element cannot be written.
  bool buildXml(CXMLDocument& document);
  /// Writes the .bdc (no XML declaration when `bare`), then lets every written element
  /// take its output line. False, writing nothing, when the tree cannot be built or holds a
  /// character XML cannot hold (reported in the log).
  bool writeXml(std::ostream& out, bool bare);
  /// Reads a parsed .bdc into the knowledge base and sets the language of the XML tag and
  /// value tables to that of the document. False at the first element that cannot be read
  /// (or that lacks a required value, reported in the log). A TYPE element for a type the
  /// text does not declare creates the class (`kUndeclaredLine`) so that its description is
  /// written back; the log names it. What no save writes back (unknown elements, comments
  /// outside the root or in front of other children than names and descriptions, a type
  /// without a name or described twice) is reported in the log.
  bool readXml(CXMLNode* root);

  static constexpr int kNodeKeyword = 1, kLinkKeyword = 2;  ///< Bits of `kindsFromText`.

  std::array<std::string, TEXT_COUNT> texts;  ///< Texts by TextIndex.
  bool autoH = true;           ///< AUTOH: inherited variants and points are matched by name.
  /// The kind keywords the last import met: kNodeKeyword (GR_NOEUD), kLinkKeyword (GR_LIEN).
  int kindsFromText = 0;
  ClassMap classes;            ///< The classes by name.
  ClassMap newClasses;         ///< Classes created by the running import; empty otherwise.
  std::vector<std::pair<std::string, CFileElt>> systemObjects;  ///< {type, object}, text order.
  std::map<int, std::vector<std::unique_ptr<CProcModel>>> procModels;  ///< By kind.
  std::vector<CVrlClass*> xmlClasses;  ///< Classes described as TYPE elements, in order.
  std::vector<std::string> visualisations;   ///< VISUALISATION
  std::vector<std::string> paletteFamilies;  ///< FAMILLE_TYPE_PALETTE
  std::vector<std::string> groupNames;       ///< Group names of the text.
  std::vector<std::string> stepNames;        ///< Step order of the text.
  std::vector<std::string> systemNames;      ///< System names of the text.
  std::vector<std::unique_ptr<CCstPrec>> precompConstants;  ///< CST_PRECOMP
  std::vector<std::unique_ptr<CNRG>> namingRuleGroups;      ///< GRN
  std::vector<std::unique_ptr<CFilter>> filters;            ///< FILTRE
  std::vector<std::unique_ptr<CAlgo>> algorithms;           ///< ALGORITHME_OD
  std::vector<std::unique_ptr<CLayer>> layers;              ///< CALQUE
  std::vector<char> qzmImage;   ///< QZM icon (.bmp or .ico file bytes).
  std::vector<char> qzmSymbol;  ///< QZM symbol (.sym file bytes).
  bool oldIconsFolder = false;  ///< Icons live in the older folder "icons".
  int xmlEncoding = 2;   ///< .bdc encoding: 0 as read, 1 ISO-8859-1, 2 UTF-8, 3 UTF-8 with BOM.
  int textEncoding = 2;  ///< .vl encoding: 1 Latin-1, 2 UTF-8, 3 UTF-8 with BOM.
  CVrlClass rootClass;   ///< "VARLAN": its children are the classes without a linked parent.

 private:
  friend class CVrlKBLinker;

  /// `readText` without precompilation of a text it may change (it gains a ';').
  bool readBuffer(std::string& buffer);
  /// `readText` with precompilation on the text of `source`, of about `size` bytes.
  bool readPrecompiled(const CTextSource& source, size_t size);
  /// `load`, of `text` or, when null, of the .vl file.
  bool loadFolder(const char* directory, const char* fileName, const std::string_view* text);

  /// Removes every pointer to `cls` held by the knowledge base and its classes.
  void forgetClass(const CVrlClass* cls);
  /// Ends the deferred placing of a text import: `xmlClasses` and the `xmlOrder` of its
  /// classes become what the places given since would have made of them one by one.
  void settleXmlClassOrder();

  /// A place given during a text import: `cls` went before the class at index `at`.
  struct SPlacement {
    CVrlClass* cls;
    size_t at;
  };
  bool deferPlacing_ = false;            ///< A text import is placing classes.
  std::vector<SPlacement> placements_;   ///< The places given since, in order.
  std::unordered_set<const CVrlClass*> placed_;  ///< The classes of `placements_`.
};
