// kbdocument.h: the knowledge-base document: the knowledge base with its Varlan text and its
// XML description, read from and written to its folder.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "kb/precompiler.h"
#include "utils/textbytes.h"
#include "varlanide/kbxmldocument.h"

class CTextDocument;
class CVrlKB;

/// Owns the one knowledge base with its Varlan text and its XML description, as text documents
/// that editors show, and their modified marks. Knows what changed since the panels or a save
/// took it; asks nothing of the user.
class CKBDocument : public QObject {
  Q_OBJECT

 public:
  /// What `load` did.
  enum ELoad { Loaded, Refused };

  explicit CKBDocument(QObject* parent = nullptr);
  ~CKBDocument() override;

  CVrlKB* knowledgeBase() const { return kb.get(); }
  /// The Varlan text; its modified mark says it differs from the file.
  CTextDocument* text() const { return vlText; }
  /// The XML description text; its modified mark says it differs from the file.
  CTextDocument* xmlText() const { return description.text(); }
  CKBXmlDocument& xml() { return description; }

  /// The Varlan text changed since the knowledge base last read it.
  bool isTextModified() const { return textModified; }
  void setTextModified(bool modified) { textModified = modified; }
  /// The description changed through the panels since the XML text was last written.
  bool isXmlModified() const { return xmlModified; }
  void setXmlModified(bool modified) { xmlModified = modified; }
  /// Either text is unsaved or the panels hold a change.
  bool isModified() const;
  /// Folder and name of the knowledge base's files, without extension; empty without files.
  QString basePath() const;

  /// Empties the knowledge base (its file name too with `forgetName`) and both texts, unmarked.
  void clear(bool forgetName);
  /// The .vl file a knowledge-base path names: ".vl" in place of ".bdc", added when missing.
  static QString textFilePath(const QString& path);
  /// Reads the .vl file of `path` whole into `bytes`; false when it cannot be read.
  static bool readTextFile(const QString& path, QByteArray* bytes);
  /// Takes `bytes` of the .vl file of `path` (UTF-8 after a byte-order mark or when UTF-8
  /// throughout, else Latin-1) and the .bdc beside it; `Refused` when the knowledge base
  /// refused the text (the log says why; the document has no file then). `progress` is called
  /// after each of its two long steps.
  ELoad load(const QString& path, QByteArray bytes, const std::function<void()>& progress = {});
  /// The file's bytes as last read or written.
  const CTextBytes& textFile() const { return file; }
  /// Gives `write` the Varlan text as the reader takes it, piece by piece: Latin-1 ('?' for
  /// what it lacks), lines ended by '\n'. False when `write` stopped it.
  bool latin1Text(const CTextWriter& write) const;
  /// Reads the edited text into the knowledge base; when the reader refuses it, the knowledge
  /// base keeps its state and `report` says why.
  bool readEditedText(QString* report);
  /// Writes the folder of `path`: a real save (`fullSave`) in the document's encoding, which
  /// names the document after it and unmarks its texts; else a copy in Latin-1 that leaves
  /// names and marks as they were. The text the user did not edit keeps the file's bytes.
  /// False, the log saying why, when it could not be written.
  bool save(const QString& path, bool withDescription, bool fullSave);

 signals:
  /// The Varlan text was edited.
  void textEdited();

 private:
  std::unique_ptr<CVrlKB> kb;  ///< The knowledge base, owned.
  CTextDocument* vlText;       ///< The Varlan text, a child.
  CTextBytes file;             ///< The .vl file as last read or written.
  CKBXmlDocument description;  ///< The XML description, its text a child.
  bool textModified = false;   ///< The Varlan text changed.
  bool xmlModified = false;    ///< The description changed through the panels.
};

/// Up to 16 different characters of `text` that ISO 8859-1 cannot represent, in order.
QString charactersLatin1Lacks(const QString& text);

/// What the user is told on opening the file `fileName` when it holds bytes that do not
/// show (NUL, control bytes, bytes that are not UTF-8): what and where; empty when none.
QString unshownBytesReport(const QString& fileName, const CTextBytes& file);
