// textdocument.cpp: the text of a workbench document.
#include "utils/varlaneditor/textdocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "utils/progress.h"

namespace {

/// Characters of a text put in at once; a longer text goes in by pieces.
constexpr qsizetype kTextPiece = 1 << 20;

}  // namespace

CTextLayout::CTextLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document), blockCount_(document->blockCount()) {}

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
