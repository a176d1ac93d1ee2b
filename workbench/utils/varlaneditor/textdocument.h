// textdocument.h: the text of a workbench document, shown by any number of plain text editors.
#pragma once

#include <QList>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QString>
#include <QTextDocument>

class QPlainTextEdit;

/// The layout of a plain text document, line by line as plain text editors want it.
///
/// A long line is laid out only as far as it is needed: through the part an editor shows, a
/// few screens beyond, and past every editor's cursor; the rest is laid out as the editors
/// scroll or move into it. Its number of lines is told meanwhile from the part laid out, so
/// the scroll bar spans the whole line. (Qt would lay out the whole of it, allocating tens of
/// bytes a character, before showing its first screen.) When the editors wrap no lines, a long
/// line is laid out whole.
///
/// A change within one long line does not lay that line out at once (Qt would lay it out twice
/// when the change also gave it new formats): its layout goes, and the line is laid out where
/// next needed (painted, or under a cursor).
class CTextLayout : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  explicit CTextLayout(QTextDocument* document);

  /// Lines longer than this many characters are laid out where and as far as needed.
  static constexpr int kLongLine = 2000;

  /// The editors showing the document, whose views and cursors tell how far a long line is
  /// needed.
  void addView(QPlainTextEdit* view);
  void removeView(QPlainTextEdit* view);

  QRectF blockBoundingRect(const QTextBlock& block) const override;

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  /// Lays out the long line `block` at least as far as the editors need it.
  void layOutAsNeeded(const QTextBlock& block);
  /// The width lines wrap at: that of the editors' viewports; 0 with no editor.
  int wrapWidth() const;
  /// Tells the editors that the number of lines changed.
  void tellSizeChanged();

  int blockCount_;                         ///< Blocks of the document at the last change told.
  QList<QPointer<QPlainTextEdit>> views_;  ///< Not owned.
  bool telling_ = false;                   ///< The editors are being told a size change.
  bool toldAgain_ = false;                 ///< The size changed again while they were.
  bool sizeChangePosted_ = false;          ///< The size is to be told once back in the event loop.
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
