// textdocument.cpp: the text of a workbench document.
#include "utils/varlaneditor/textdocument.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <algorithm>

#include "utils/progress.h"

namespace {

/// Characters of a text put in at once; a longer text goes in by pieces.
constexpr qsizetype kTextPiece = 1 << 20;

}  // namespace

CTextDocument::CTextDocument(QObject* parent) : QTextDocument(parent) {
  setDocumentLayout(new QPlainTextDocumentLayout(this));
}

void CTextDocument::replaceText(const QString& text) {
  emit replacing(text);
  const bool undo = isUndoRedoEnabled();
  setUndoRedoEnabled(false);
  if (text.size() <= kTextPiece) {
    setPlainText(text);
  } else {
    // A long text goes in by pieces of whole lines, telling how far it is, so that the window
    // can paint meanwhile.
    clear();
    QTextCursor end(this);
    for (qsizetype at = 0; at < text.size();) {
      qsizetype next = std::min(text.size(), at + kTextPiece);
      if (next < text.size()) {
        const qsizetype lineEnd = text.lastIndexOf(u'\n', next - 1);
        if (lineEnd >= at) {
          next = lineEnd + 1;
        } else {
          const qsizetype after = text.indexOf(u'\n', next);
          next = after < 0 ? text.size() : after + 1;
        }
      }
      end.movePosition(QTextCursor::End);
      end.insertText(text.sliced(at, next - at));
      at = next;
      reportProgress(at, text.size());
    }
  }
  setUndoRedoEnabled(undo);
  setModified(false);
  emit replaced();
}
