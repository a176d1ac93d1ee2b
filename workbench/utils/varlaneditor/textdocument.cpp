// textdocument.cpp: the text of a workbench document, long lines held in pieces.
#include "utils/varlaneditor/textdocument.h"

#include <QPlainTextDocumentLayout>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "utils/progress.h"

namespace {

/// Characters of a text put in at once; a longer text goes in by pieces.
constexpr qsizetype kTextPiece = 1 << 20;

/// The block format property that marks a piece after the first of a long line.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

/// Whether a character of a text put in ends a block, as QTextCursor::insertText takes it.
bool endsBlock(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

/// The length of the line end at `at` of `text` ("\r\n" is one), 0 when none is there.
qsizetype lineEndLength(QStringView text, qsizetype at) {
  if (at >= text.size() || !endsBlock(text[at])) return 0;
  return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

/// `format` marking a block that starts a line, or one that continues it.
QTextBlockFormat lineFormat(QTextBlockFormat format, bool continues) {
  if (continues)
    format.setProperty(kContinuesLine, true);
  else
    format.clearProperty(kContinuesLine);
  return format;
}

/// Where to end a piece that starts at `start` of `text`, `kPiece` characters on at most: just
/// after the last blank of the piece's last eighth when there is one, never inside a surrogate
/// pair.
qsizetype pieceEnd(QStringView text, qsizetype start) {
  const qsizetype target = start + CTextDocument::kPiece;
  for (qsizetype i = target - 1; i >= target - CTextDocument::kPiece / 8; --i)
    if (text[i] == u' ' || text[i] == u'\t') return i + 1;
  return text[target - 1].isHighSurrogate() && text[target].isLowSurrogate() ? target - 1 : target;
}

/// A line of a document, its pieces joined: the text, and where each piece starts in it and
/// in the document.
struct SLineText {
  QString text;
  std::vector<int> textStarts;      ///< Offset in `text` of each piece.
  std::vector<int> documentStarts;  ///< Document position of each piece.

  explicit SLineText(QTextBlock block) {
    for (; block.isValid(); block = block.next()) {
      if (!textStarts.empty() && !CTextDocument::continuesLine(block)) break;
      textStarts.push_back(int(text.size()));
      documentStarts.push_back(block.position());
      text += block.text();
    }
  }
  /// The document position of `offset` in the text; with `end`, at a join, the end of the piece
  /// before it.
  int documentPosition(int offset, bool end) const {
    auto piece = end ? std::lower_bound(textStarts.begin(), textStarts.end(), offset)
                     : std::upper_bound(textStarts.begin(), textStarts.end(), offset);
    const size_t i = size_t(std::max<std::ptrdiff_t>(1, piece - textStarts.begin()) - 1);
    return documentStarts[i] + offset - textStarts[i];
  }
  /// The offset in the text of the document position `position`, which lies in the line.
  int textOffset(int position) const {
    const auto piece = std::upper_bound(documentStarts.begin(), documentStarts.end(), position);
    const size_t i = size_t(std::max<std::ptrdiff_t>(1, piece - documentStarts.begin()) - 1);
    return textStarts[i] + position - documentStarts[i];
  }
};

/// A match of `expression` in `line` from `offset` (backwards: the last one starting at or
/// before it), as QTextDocument::find looks in a block; its start, or -1.
int matchIn(const QString& line, const QRegularExpression& expression, int offset, QTextDocument::FindFlags options,
            QRegularExpressionMatch* match) {
  const bool backward = options & QTextDocument::FindBackward;
  while (offset >= 0 && offset <= line.size()) {
    const int at = int(backward ? line.lastIndexOf(expression, offset, match) : line.indexOf(expression, offset, match));
    if (at < 0) return -1;
    if (options & QTextDocument::FindWholeWords) {
      const int end = at + int(match->capturedLength());
      if ((at != 0 && line.at(at - 1).isLetterOrNumber()) || (end != line.size() && line.at(end).isLetterOrNumber())) {
        offset = backward ? at - 1 : end + 1;
        continue;
      }
    }
    return at;
  }
  return -1;
}

/// `expr` with the case option of `options`, as QTextDocument::find imposes it.
QRegularExpression withCaseOf(const QRegularExpression& expr, QTextDocument::FindFlags options) {
  QRegularExpression expression(expr);
  if (options & QTextDocument::FindCaseSensitively)
    expression.setPatternOptions(expr.patternOptions() & ~QRegularExpression::CaseInsensitiveOption);
  else
    expression.setPatternOptions(expr.patternOptions() | QRegularExpression::CaseInsensitiveOption);
  return expression;
}

/// A line's text as searched: no-break spaces as blanks, as QTextDocument::find sees them.
SLineText searchedLine(const QTextBlock& first) {
  SLineText line(first);
  line.text.replace(QChar::Nbsp, u' ');
  return line;
}

}  // namespace

CTextDocument::CTextDocument(QObject* parent) : QTextDocument(parent) {
  setDocumentLayout(new QPlainTextDocumentLayout(this));
  // First to hear of a change: whoever hears of it next may ask for lines.
  connect(this, &QTextDocument::contentsChange, this, &CTextDocument::noteChange);
}

bool CTextDocument::continuesLine(const QTextBlock& block) {
  return block.isValid() && block.blockFormat().boolProperty(kContinuesLine) && block.previous().isValid();
}

bool CTextDocument::inPieces(const QTextBlock& block) { return continuesLine(block) || continuesLine(block.next()); }

QTextBlock CTextDocument::lineStart(QTextBlock block) {
  while (continuesLine(block)) block = block.previous();
  return block;
}

QTextBlock CTextDocument::lineEnd(QTextBlock block) {
  for (QTextBlock next = block.next(); continuesLine(next); next = next.next()) block = next;
  return block;
}

CTextDocument::SAround CTextDocument::textAround(const QTextBlock& block, int before, int after) {
  SAround around;
  around.text = block.text();
  around.lineStart = !continuesLine(block);
  // The ends of the pieces before it, the nearest last.
  QStringList earlier;
  for (QTextBlock piece = block; before > 0 && continuesLine(piece);) {
    piece = piece.previous();
    const QString text = piece.text();
    earlier.prepend(text.right(before));
    before -= int(earlier.front().size());
    around.lineStart = !continuesLine(piece) && earlier.front().size() == text.size();
  }
  const QString head = earlier.join(QString());
  around.text.prepend(head);
  around.blockStart = int(head.size());
  around.blockEnd = int(around.text.size());
  // The starts of the pieces after it.
  for (QTextBlock piece = block.next(); continuesLine(piece); piece = piece.next()) {
    const QString text = piece.text();
    if (text.size() > after) {
      around.text += QStringView(text).left(after);
      around.lineEnd = false;
      break;
    }
    around.text += text;
    after -= int(text.size());
  }
  return around;
}

QTextBlock CTextDocument::splitIfLong(const QTextBlock& block) {
  const int length = block.length() - 1;
  if (length <= kLongLine) return block;
  const QString text = block.text();
  std::vector<qsizetype> ends;
  for (qsizetype start = 0; length - start > kPiece;) {
    start = pieceEnd(text, start);
    ends.push_back(start);
  }
  // From the last piece on, so that the positions before stay.
  const int position = block.position();
  const QTextBlockFormat piece = lineFormat(block.blockFormat(), true);
  QTextCursor cursor(block);
  cursor.beginEditBlock();
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    cursor.setPosition(position + int(*end));
    cursor.insertBlock(piece);
  }
  cursor.endEditBlock();
  QTextBlock last = block;
  for (size_t i = 0; i < ends.size(); ++i) last = last.next();
  return last;
}

void CTextDocument::insertLines(QTextCursor& cursor, const QString& text) {
  cursor.removeSelectedText();
  // Qt gives the blocks it makes the format of the cursor's block: in a piece after the first,
  // the first line end makes a block that starts a line, and the rest comes after it.
  qsizetype firstEnd = 0;
  while (firstEnd < text.size() && !endsBlock(text[firstEnd])) ++firstEnd;
  if (firstEnd < text.size() && continuesLine(cursor.block())) {
    cursor.insertText(text.first(firstEnd));
    cursor.insertBlock(lineFormat(cursor.blockFormat(), false));
    cursor.insertText(text.sliced(firstEnd + lineEndLength(text, firstEnd)));
  } else {
    cursor.insertText(text);
  }
}

void CTextDocument::insertText(QTextCursor& cursor, const QString& text) {
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const int firstBlock = cursor.blockNumber();
  insertLines(cursor, text);
  // The lines made long: the last (with what followed the cursor), those of the text, the first
  // (with what preceded it), each held in pieces from the last on, so that the numbers of the
  // blocks before stay.
  splitIfLong(cursor.block());
  std::vector<int> longLines;
  int line = 0;
  for (qsizetype at = 0, start = 0; at < text.size(); ++at) {
    const qsizetype end = lineEndLength(text, at);
    if (end == 0) continue;
    if (line > 0 && at - start > kLongLine) longLines.push_back(line);
    ++line;
    at += end - 1;
    start = at + 1;
  }
  const QTextDocument* document = cursor.document();
  for (auto i = longLines.rbegin(); i != longLines.rend(); ++i)
    splitIfLong(document->findBlockByNumber(firstBlock + *i));
  if (line > 0) splitIfLong(document->findBlockByNumber(firstBlock));
  cursor.endEditBlock();
}

void CTextDocument::replaceText(const QString& text) {
  emit replacing(text);
  const bool undo = isUndoRedoEnabled();
  setUndoRedoEnabled(false);
  clear();
  QTextCursor end(this);
  end.beginEditBlock();
  for (qsizetype at = 0; at < text.size();) {
    qsizetype next = std::min(text.size(), at + kTextPiece);
    // A line end "\r\n" or a surrogate pair stays in one piece: the cursor reads each piece
    // on its own.
    if (next < text.size() && (text[next - 1] == u'\r' || text[next - 1].isHighSurrogate())) --next;
    insertText(end, text.sliced(at, next - at));
    at = next;
    reportProgress(at, text.size());
  }
  end.endEditBlock();
  setUndoRedoEnabled(undo);
  setModified(false);
  emit replaced();
}

void CTextDocument::scanJoins(int first, int last) const {
  std::vector<int> found;
  QTextBlock block = findBlockByNumber(first);
  for (int n = first; n <= last && block.isValid(); ++n, block = block.next())
    if (continuesLine(block)) found.push_back(n);
  const auto at = std::lower_bound(joins_.begin(), joins_.end(), first);
  joins_.insert(at, found.begin(), found.end());
}

void CTextDocument::noteChange(int from, int, int added) {
  const int count = blockCount();
  const int delta = count - blockCount_;
  blockCount_ = count;
  QTextBlock first = findBlock(from), last = findBlock(from + added);
  if (!first.isValid()) first = lastBlock();
  if (!last.isValid()) last = lastBlock();
  const int a = first.blockNumber(), b = last.blockNumber();
  // The blocks a to b are those of the change; before the change they were a to b - delta.
  const auto gone = std::lower_bound(joins_.begin(), joins_.end(), a);
  const auto kept = std::upper_bound(gone, joins_.end(), std::max(a - 1, b - delta));
  for (auto j = kept; j != joins_.end(); ++j) *j += delta;
  joins_.erase(gone, kept);
  scanJoins(a, b);
}

void CTextDocument::checkJoins() const {
  if (blockCount() == blockCount_) return;
  joins_.clear();
  blockCount_ = blockCount();
  scanJoins(0, blockCount_ - 1);
}

int CTextDocument::lineCount() const {
  checkJoins();
  return blockCount() - int(joins_.size());
}

int CTextDocument::lineCount(QStringView text) {
  int lines = 1;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const qsizetype end = lineEndLength(text, at);
    if (end == 0) continue;
    ++lines;
    at += end - 1;
  }
  return lines;
}

int CTextDocument::lineNumber(const QTextBlock& block) const {
  checkJoins();
  const int n = block.blockNumber();
  return n - int(std::upper_bound(joins_.begin(), joins_.end(), n) - joins_.begin());
}

QTextBlock CTextDocument::findLine(int line) const {
  if (line < 0 || line >= lineCount()) return QTextBlock();  // (the joins checked)
  // A piece j_i (the i-th) belongs to a line before `line` when j_i - i <= line.
  size_t low = 0, high = joins_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (joins_[middle] - int(middle) <= line)
      low = middle + 1;
    else
      high = middle;
  }
  return findBlockByNumber(line + int(low));
}

int CTextDocument::textPosition(int position) const {
  checkJoins();
  QTextBlock block = findBlock(position);
  if (!block.isValid()) block = lastBlock();
  const int n = block.blockNumber();
  return position - int(std::upper_bound(joins_.begin(), joins_.end(), n) - joins_.begin());
}

int CTextDocument::documentPosition(int position) const {
  checkJoins();
  // The joins before the position: the i-th piece starts at text position p(j_i) - i - 1.
  size_t low = 0, high = joins_.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (findBlockByNumber(joins_[middle]).position() - int(middle) - 1 <= position)
      low = middle + 1;
    else
      high = middle;
  }
  return position + int(low);
}

QString CTextDocument::toRawText() const {
  const QString raw = QTextDocument::toRawText();
  checkJoins();
  if (joins_.empty()) return raw;
  QString text;
  text.reserve(raw.size() - qsizetype(joins_.size()));
  qsizetype from = 0;
  for (const int join : joins_) {
    const qsizetype at = findBlockByNumber(join).position() - 1;
    text.append(QStringView(raw).sliced(from, at - from));
    from = at + 1;
  }
  text.append(QStringView(raw).sliced(from));
  return text;
}

QString CTextDocument::toPlainText() const { return plainText(toRawText()); }

QString CTextDocument::plainText(QString text) {
  for (QChar& c : text) {
    switch (c.unicode()) {
      case 0xFDD0:
      case 0xFDD1:
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        c = u'\n';
        break;
      case QChar::Nbsp:
        c = u' ';
        break;
      default:
        break;
    }
  }
  return text;
}

QString CTextDocument::textBetween(const QTextDocument* document, int from, int to) {
  if (from > to) std::swap(from, to);
  QTextCursor cursor(const_cast<QTextDocument*>(document));
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  QString text = cursor.selectedText();
  // The joins within the selection go, from the last on.
  QTextBlock block = document->findBlock(to);
  if (!block.isValid()) block = document->lastBlock();
  for (; block.isValid() && block.position() > from; block = block.previous())
    if (continuesLine(block) && block.position() <= to) text.remove(block.position() - 1 - from, 1);
  return text;
}

QString CTextDocument::selectedText(const QTextCursor& cursor) {
  return cursor.hasSelection() ? textBetween(cursor.document(), cursor.selectionStart(), cursor.selectionEnd())
                               : QString();
}

QTextCursor CTextDocument::find(const QTextDocument* document, const QRegularExpression& expr, const QTextCursor& from,
                                QTextDocument::FindFlags options) {
  if (!expr.isValid()) return QTextCursor();
  const bool backward = options & QTextDocument::FindBackward;
  int position = from.isNull() ? 0 : backward ? from.selectionStart() : from.selectionEnd();
  // The cursor stands between characters: backwards, the character before it is the first seen.
  if (backward && --position < 0) return QTextCursor();
  const QRegularExpression expression = withCaseOf(expr, options);
  QTextBlock block = document->findBlock(position);
  if (!block.isValid()) return QTextCursor();
  block = lineStart(block);
  SLineText line = searchedLine(block);
  int offset = line.textOffset(position);
  for (;;) {
    QRegularExpressionMatch match;
    const int at = matchIn(line.text, expression, offset, options, &match);
    if (at >= 0) {
      QTextCursor found(const_cast<QTextDocument*>(document));
      found.setPosition(line.documentPosition(at, false));
      found.setPosition(line.documentPosition(at + int(match.capturedLength()), match.capturedLength() > 0),
                        QTextCursor::KeepAnchor);
      return found;
    }
    block = backward ? lineStart(block.previous()) : lineEnd(block).next();
    if (!block.isValid()) return QTextCursor();
    line = searchedLine(block);
    offset = backward ? int(line.text.size()) : 0;
  }
}

int CTextDocument::replaceAll(QTextDocument* document, const QRegularExpression& re, const QString& with,
                              QTextDocument::FindFlags flags) {
  const QRegularExpression expression = withCaseOf(re, flags & ~QTextDocument::FindBackward);
  int replaced = 0;
  QTextCursor edit(document);
  edit.beginEditBlock();
  for (QTextBlock block = document->begin(); block.isValid();) {
    const QTextBlock next = lineEnd(block).next();
    const SLineText line = searchedLine(block);
    // The matches of the line, one after the other (after an empty one, a character further on).
    std::vector<std::pair<int, int>> matches;
    for (int offset = 0;;) {
      QRegularExpressionMatch match;
      const int at = matchIn(line.text, expression, offset, flags & ~QTextDocument::FindBackward, &match);
      if (at < 0) break;
      const int length = int(match.capturedLength());
      matches.emplace_back(at, length);
      offset = at + std::max(1, length);
    }
    // Replaced from the last on, the positions of those before staying; the blocks made long
    // are held in pieces once the line is done.
    const SLineText original(block);
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
      QTextCursor cursor(document);
      cursor.setPosition(line.documentPosition(m->first, false));
      cursor.setPosition(line.documentPosition(m->first + m->second, m->second > 0), QTextCursor::KeepAnchor);
      QString text = original.text.mid(m->first, m->second);
      insertLines(cursor, text.replace(re, with));
      ++replaced;
    }
    while (block.isValid() && block != next) block = splitIfLong(block).next();
  }
  edit.endEditBlock();
  return replaced;
}
