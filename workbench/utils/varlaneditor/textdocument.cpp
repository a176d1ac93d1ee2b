// textdocument.cpp: the text of a workbench document.
#include "utils/varlaneditor/textdocument.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "utils/progress.h"

namespace {

/// Characters of a text put in at once; a longer text goes in by pieces.
constexpr qsizetype kTextPiece = 1 << 20;

/// Lines of a long line laid out at least, and past a cursor, whatever the editors show.
constexpr int kFewLines = 64;

/// Where the text laid out in `layout` ends.
int laidOutEnd(const QTextLayout* layout) {
  if (layout->lineCount() == 0) return 0;
  const QTextLine last = layout->lineAt(layout->lineCount() - 1);
  return last.textStart() + last.textLength();
}

}  // namespace

CTextLayout::CTextLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document), blockCount_(document->blockCount()) {}

void CTextLayout::addView(QPlainTextEdit* view) {
  if (!views_.contains(view)) views_.append(view);
}

void CTextLayout::removeView(QPlainTextEdit* view) { views_.removeAll(view); }

QRectF CTextLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid() || !block.isVisible() || block.length() <= kLongLine)
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  QTextLayout* layout = block.layout();
  // Qt drops a block's layout data once it is laid out, and builds it again, for the whole
  // block, each time it paints the block or places a cursor in it: a long line keeps it.
  if (!layout->cacheEnabled()) layout->setCacheEnabled(true);
  if (document()->defaultTextOption().wrapMode() == QTextOption::NoWrap || wrapWidth() <= 0)
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  const_cast<CTextLayout*>(this)->layOutAsNeeded(block);
  const int lines = layout->lineCount();
  if (lines == 0 || laidOutEnd(layout) >= block.length() - 1) return QPlainTextDocumentLayout::blockBoundingRect(block);
  // Laid out in part: the rest in lines as high as those laid out.
  const QRectF part = layout->boundingRect();
  const qreal margin = document()->documentMargin();
  QRectF rect(0, 0, part.right() + margin, part.bottom() / lines * block.lineCount());
  if (!block.next().isValid()) rect.adjust(0, 0, 0, margin);
  return rect;
}

void CTextLayout::layOutAsNeeded(const QTextBlock& block) {
  QTextLayout* layout = block.layout();
  const int length = block.length() - 1;
  int count = layout->lineCount();
  int laidOut = laidOutEnd(layout);
  const int laidOutBefore = count ? laidOut : -1;
  // What the editors need: lines from the start of the line (through the part they show and
  // a page or two beyond), and the lines past a cursor (for moves down by lines or pages).
  int lines = kFewLines, beyond = kFewLines, position = -1;
  for (qsizetype i = views_.size(); i-- > 0;) {
    const QPlainTextEdit* view = views_[i];
    if (!view) {
      views_.removeAt(i);
      continue;
    }
    if (view->document() != document()) continue;
    const int shown = view->viewport()->height() / std::max(1, view->fontMetrics().lineSpacing()) + 1;
    const int ahead = 2 * shown + 2;
    beyond = std::max(beyond, ahead);
    // The editor's scroll bar counts lines: the first one shown is that of its value.
    const int top = view->verticalScrollBar()->value();
    // (Past the lines told, the scroll bar shows the end of the last line.)
    QTextBlock first = document()->findBlockByLineNumber(top);
    if (!first.isValid() && top > 0) first = document()->lastBlock();
    if (first == block)
      lines = std::max(lines, top - block.firstLineNumber() + shown + ahead);
    else if (first.isValid() && first.blockNumber() < block.blockNumber() &&
             block.blockNumber() <= first.blockNumber() + shown)
      lines = std::max(lines, shown + ahead);
    // The cursor, and the lines an editor highlights (its current line, told by a cursor).
    const QTextCursor cursor = view->textCursor();
    QList<int> places{cursor.position(), cursor.anchor()};
    for (const QTextEdit::ExtraSelection& selection : view->extraSelections())
      if (selection.format.hasProperty(QTextFormat::FullWidthSelection)) places << selection.cursor.position();
    for (const int at : places)
      if (block.contains(at)) position = std::max(position, at - block.position());
  }
  // (Qt finds the line of a position line by line: not asked once the line is laid out whole.)
  int positionLine = position >= 0 && laidOut > position && laidOut < length
                         ? layout->lineForTextPosition(position).lineNumber()
                         : -1;
  auto needsMore = [&] {
    return laidOut < length && (count < lines || (position >= 0 && (positionLine < 0 || count <= positionLine + beyond)));
  };
  if (needsMore()) {
    const QTextOption option = document()->defaultTextOption();
    qreal available = wrapWidth() - 2 * document()->documentMargin();
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
      available -= QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    qreal height = 0;
    if (count == 0) {
      layout->setTextOption(option);
      layout->beginLayout();
    } else {
      // Lines go on where the last one ended. Qt may have dropped the layout's data but not
      // its lines: asking for the data builds it again.
      layout->isValidCursorPosition(0);
      const QTextLine last = layout->lineAt(count - 1);
      height = last.y() + last.height() + (last.leading() < 0 ? std::ceil(last.leading()) : 0);
    }
    while (needsMore()) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      line.setLeadingIncluded(true);
      line.setLineWidth(available);
      line.setPosition(QPointF(document()->documentMargin(), height));
      height += line.height();
      if (line.leading() < 0) height += std::ceil(line.leading());
      ++count;
      const int end = line.textStart() + line.textLength();
      if (end <= laidOut) break;  // no character taken: the line is at its end
      laidOut = end;
      if (positionLine < 0 && position >= 0 && laidOut > position) positionLine = count - 1;
    }
    layout->endLayout();
  }
  // The lines not laid out yet, as full as those that are.
  int total = count;
  if (laidOut < length && laidOut > 0)
    total += int(std::min<double>(length, std::ceil(double(length - laidOut) * count / laidOut)));
  // Laid out to its end, the line also tells the editors how its last screen falls.
  const bool completed = laidOut >= length && laidOutBefore < length;
  if (block.lineCount() != total || completed) {
    const_cast<QTextBlock&>(block).setLineCount(total);
    tellSizeChanged();
  }
}

int CTextLayout::wrapWidth() const {
  // The width the editors give the layout: their viewport's, the widest's when several show
  // the text.
  int width = 0;
  for (const QPlainTextEdit* view : views_)
    if (view && view->document() == document()) width = std::max(width, view->viewport()->width());
  return width;
}

void CTextLayout::tellSizeChanged() {
  // Asked from within an editor adjusting its scroll bar to the size, the size told again
  // adjusts it again: once more at most when that laid out more lines. The adjustment asked
  // for goes on with what it read before, so the size is told once more when it is over.
  if (!sizeChangePosted_) {
    sizeChangePosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          sizeChangePosted_ = false;
          emit documentSizeChanged(documentSize());
        },
        Qt::QueuedConnection);
  }
  if (telling_) {
    toldAgain_ = true;
    return;
  }
  telling_ = true;
  do {
    toldAgain_ = false;
    emit documentSizeChanged(documentSize());
  } while (toldAgain_);
  telling_ = false;
}

void CTextLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  const QTextDocument* doc = document();
  QTextBlock block = doc->findBlock(from);
  // The text put in lies within the block, whose line end stays (the blocks are as many).
  const bool withinLongLine = doc->blockCount() == blockCount_ && block.isValid() &&
                              block.length() > kLongLine && from + charsAdded < block.position() + block.length();
  blockCount_ = doc->blockCount();
  if (!withinLongLine) {
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    return;
  }
  // Laid out here, the whole line would be laid out again as soon as its new formats come
  // (they drop its lines); laid out where next needed, it is laid out once. Its number of
  // lines is told then, when it changes.
  block.clearLayout();
  emit update();
}

CTextDocument::CTextDocument(QObject* parent) : QTextDocument(parent) {
  setDocumentLayout(new CTextLayout(this));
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
    end.insertText(text.sliced(at, next - at));
    at = next;
    reportProgress(at, text.size());
  }
  end.endEditBlock();
  setUndoRedoEnabled(undo);
  setModified(false);
  emit replaced();
}
