// textdocument.h: the text of a workbench document, shown by any number of plain text editors.
#pragma once

#include <QPlainTextDocumentLayout>
#include <QString>
#include <QTextDocument>

/// The layout of a plain text document, line by line as plain text editors want it. A change
/// within one long line does not lay that line out at once (Qt would lay it out twice when the
/// change also gave it new formats): its layout goes, and the line is laid out once, where it
/// is next needed (painted, or under a cursor).
class CTextLayout : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  explicit CTextLayout(QTextDocument* document);

  /// Lines longer than this many characters are laid out where next needed.
  static constexpr int kLongLine = 2000;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  int blockCount_;  ///< Blocks of the document at the last change told.
};

/// A plain text document (laid out by a `CTextLayout`) that tells the editors showing it when
/// its whole text is replaced, so that they make room for the new text before it comes in.
class CTextDocument : public QTextDocument {
  Q_OBJECT

 public:
  explicit CTextDocument(QObject* parent = nullptr);

  /// Replaces the whole text, unmarked; the undo history starts anew. A long text goes in by
  /// pieces, telling how far it is (`reportProgress`), as one change: the layout and the
  /// highlighter hear of it once, at its end.
  void replaceText(const QString& text);

 signals:
  /// The whole text is about to become `text`.
  void replacing(const QString& text);
  /// The whole text was replaced.
  void replaced();
};
