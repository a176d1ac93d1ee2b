// kbxmldocument.h: the knowledge base's XML description as text: shown, highlighted,
// regenerated from the knowledge base, edited by hand and read back after validation.
#pragma once

#include <QString>
#include <functional>

class CTextDocument;
class CVrlKB;

/// The description text of one knowledge base, in a text document it does not own (the
/// knowledge-base document does). Edits made while hand editing is on reach the knowledge base
/// only through `take`, which validates them against the schema first.
class CKBXmlDocument {
 public:
  /// What `take` did with the edited text.
  enum ETake { Taken, SchemaUnreadable, Refused };

  CKBXmlDocument(CVrlKB* kb, CTextDocument* text);

  CTextDocument* text() const { return doc; }
  /// Highlights the tags and values of the description in English or French.
  void setupHighlighter(bool english);
  /// Shows the description file `path`: UTF-8 when the knowledge base says so, when it begins
  /// with a byte-order mark or when its bytes look so; Latin-1 otherwise. Unmarked.
  void load(const QString& path);
  /// Writes the text anew from the knowledge base; the text stays marked modified when
  /// `unsaved` or when it was.
  void regenerate(bool unsaved);

  /// True while the text is open to hand editing.
  bool isEditing() const { return editing; }
  /// Opens (on) or closes hand editing; the text shown on opening counts as taken.
  void setEditing(bool on);
  /// True while hand editing holds a text other than the one the knowledge base took last.
  bool hasUntakenEdits() const;
  /// Validates the edited text against `schemaFile` and reads it into the knowledge base;
  /// `dropping` runs just before the knowledge base's description is cleared. The log tells
  /// why a text was refused.
  ETake take(const QString& schemaFile, const std::function<void()>& dropping);

 private:
  CVrlKB* kb;          ///< Knowledge base described, not owned.
  CTextDocument* doc;  ///< The text, not owned.
  bool editing = false;  ///< Hand editing is on.
  QString textTaken;   ///< Text the knowledge base holds, while hand editing.
};
