// textdocument.h: the text of a workbench document, shown by any number of plain text editors.
#pragma once

#include <QString>
#include <QTextDocument>

/// A plain text document (laid out line by line, as plain text editors want it) that tells
/// the editors showing it when its whole text is replaced, so that they make room for the new
/// text before it comes in.
class CTextDocument : public QTextDocument {
  Q_OBJECT

 public:
  explicit CTextDocument(QObject* parent = nullptr);

  /// Replaces the whole text, unmarked; the undo history starts anew. A long text goes in by
  /// pieces, telling how far it is (`reportProgress`).
  void replaceText(const QString& text);

 signals:
  /// The whole text is about to become `text`.
  void replacing(const QString& text);
  /// The whole text was replaced.
  void replaced();
};
