// textdocument.h: the text of a workbench document, shown by any number of plain text editors.
#pragma once

#include <QString>
#include <QTextDocument>
#include <vector>

class QRegularExpression;
class QTextBlock;
class QTextCursor;

/// A plain text document that holds a long line in pieces of bounded length, so that whatever
/// the editors do (lay out, colour, edit) costs the length of a piece, not of the line: a line
/// longer than `kLongLine` characters is held as blocks of about `kPiece` characters, each
/// piece after the first marked as continuing the line of the block before it.
///
/// The text of the document, as its file holds it, is that of its lines: the pieces of a line
/// joined with nothing between them. `toPlainText`, `toRawText`, `textBetween`, line numbers
/// and positions in the text (`textPosition`) all count that way; the positions of the
/// document (cursors, blocks) count a join between two pieces as one character, as a block end.
/// Texts that come in go through `replaceText` and `insertText`, which split long lines; Qt's own
/// insertions (typing) are split by the editors (`CPlainTextEdit`).
///
/// It also tells the editors showing it when its whole text is replaced, so that they make room
/// for the new text before it comes in.
class CTextDocument : public QTextDocument {
  Q_OBJECT

 public:
  explicit CTextDocument(QObject* parent = nullptr);

  /// Lines longer than this many characters are held in pieces.
  static constexpr int kLongLine = 16384;
  /// The length of a piece: split at a blank within its last eighth when there is one.
  static constexpr int kPiece = 8192;

  /// Replaces the whole text, unmarked; the undo history starts anew. A long text goes in by
  /// pieces, telling how far it is (`reportProgress`), as one change: the layout and the
  /// highlighter hear of it once, at its end.
  void replaceText(const QString& text);
  /// As `replaceText` (QTextDocument's would not split long lines).
  void setPlainText(const QString& text) { replaceText(text); }

  /// Inserts `text` at `cursor` in place of its selection, as one edit, as
  /// QTextCursor::insertText does, its lines ends ("\n", "\r\n", "\r", U+2029) making lines and
  /// its long lines (or the cursor's line made long) held in pieces. Works on any document.
  static void insertText(QTextCursor& cursor, const QString& text);
  /// Holds `block` in pieces when it is longer than `kLongLine`, within the edit under way.
  /// Returns the last piece (`block` itself when it is short).
  static QTextBlock splitIfLong(const QTextBlock& block);

  /// Whether `block` continues the line of the block before it (a piece after the first).
  static bool continuesLine(const QTextBlock& block);
  /// The first and the last piece of the line of `block`.
  static QTextBlock lineStart(QTextBlock block);
  static QTextBlock lineEnd(QTextBlock block);
  /// Whether `block` is a piece of a line held in pieces (not a whole line).
  static bool inPieces(const QTextBlock& block);

  /// The text of the line of a block around it, the pieces joined: what a rule that reads a line
  /// sees of it there. Works on any document.
  struct SAround {
    QString text;        ///< Part of the line's text.
    int blockStart = 0;  ///< Where the block's text starts in `text`.
    int blockEnd = 0;    ///< Where it ends.
    bool lineStart = true;  ///< `text` starts where the line does.
    bool lineEnd = true;    ///< `text` ends where the line does.
  };
  /// The text of `block` with up to `before` characters of its line before it and up to `after`
  /// characters after it (the block's own text alone when it is a whole line).
  static SAround textAround(const QTextBlock& block, int before, int after);

  /// The text, lines ended by '\n' (as QTextDocument::toPlainText, the pieces joined).
  QString toPlainText() const;
  /// `raw` (lines ended by U+2029) as QTextDocument::toPlainText gives a text: lines ended by
  /// '\n', no-break spaces as blanks.
  static QString plainText(QString raw);
  /// The text, lines ended by U+2029 (as QTextDocument::toRawText, the pieces joined).
  QString toRawText() const;
  /// The text from document position `from` to `to`, lines ended by U+2029, the pieces joined:
  /// what QTextCursor::selectedText gives of a selection there. Works on any document.
  static QString textBetween(const QTextDocument* document, int from, int to);
  /// The selection of `cursor`, as `textBetween` gives it.
  static QString selectedText(const QTextCursor& cursor);

  /// Lines of the text (at least 1).
  int lineCount() const;
  /// Lines of `text` as a document holding it counts them (at least 1): its line ends are
  /// "\n", "\r\n", "\r" and U+2029 (and the block separators U+FDD0, U+FDD1).
  static int lineCount(QStringView text);
  /// The line of `block` (its first piece's), from 0.
  int lineNumber(const QTextBlock& block) const;
  /// The first piece of line `line` (from 0); invalid past the last line.
  QTextBlock findLine(int line) const;
  /// Where the document position `position` stands in the text (joins not counted).
  int textPosition(int position) const;
  /// The document position of the text position `position`; at a join, the start of the
  /// piece after it.
  int documentPosition(int position) const;

  /// The match of `re` nearest after (or, with FindBackward, before) the cursor's selection,
  /// as QTextDocument::find finds it, but in lines rather than blocks: a match may span the
  /// pieces of a long line. Works on any document.
  static QTextCursor find(const QTextDocument* document, const QRegularExpression& re, const QTextCursor& from,
                          QTextDocument::FindFlags flags);
  /// Replaces by `with` (`re`'s captures expanded within the match) every match of `re` in the
  /// document, as one edit; returns how many were replaced. Works on any document.
  static int replaceAll(QTextDocument* document, const QRegularExpression& re, const QString& with,
                        QTextDocument::FindFlags flags);

 signals:
  /// The whole text is about to become `text`.
  void replacing(const QString& text);
  /// The whole text was replaced.
  void replaced();

 private:
  /// Inserts `text` at `cursor` in place of its selection, its line ends making lines, without
  /// holding its long lines in pieces.
  static void insertLines(QTextCursor& cursor, const QString& text);
  /// Keeps `joins_` in step with a change of the document.
  void noteChange(int from, int removed, int added);
  /// Lists the continuation blocks of blocks `first` to `last` into `joins_`.
  void scanJoins(int first, int last) const;
  /// `joins_` of the whole document again, when a change went unheard (the blocks differ).
  void checkJoins() const;

  mutable std::vector<int> joins_;  ///< Numbers of the blocks that continue a line, in order.
  mutable int blockCount_ = 1;      ///< Blocks when `joins_` was last brought in step.
};
