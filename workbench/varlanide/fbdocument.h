// fbdocument.h: a fact-base document: its text in a fact-base editor, read and written in the
// encoding, byte-order mark and line ends of its file.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "utils/textbytes.h"

class CTextDocument;
class QWidget;

/// One fact base with its text and modified mark; the main window makes it a child of the
/// editor that shows it, so that it goes with its window. A file is read as
/// UTF-8 when it begins with a byte-order mark or is UTF-8 throughout, else as Latin-1; a save
/// writes it back in the same encoding, with the same mark, unless they were changed, and
/// keeps the file's bytes where the user did not edit the text.
class CFBDocument : public QObject {
  Q_OBJECT

 public:
  explicit CFBDocument(QObject* parent = nullptr);

  /// The document of the editor `widget`, or null.
  static CFBDocument* of(const QWidget* widget);
  /// The text; its modified mark says it differs from the file.
  CTextDocument* text() const { return doc; }

  bool isUtf8() const { return utf8; }
  bool hasByteOrderMark() const { return mark; }
  /// Sets the encoding of the next save: UTF-8 (with or without mark) or Latin-1.
  void setEncoding(bool utf8, bool mark);
  bool isModified() const;
  /// The file of the fact base named `path`: `path` itself when it ends with ".vl" (any
  /// case), else the .vl file of its name beside it.
  static QString fileOf(const QString& path);
  /// The file a save under the name `typed` writes: ".vl" added when the name has no extension.
  static QString withExtension(const QString& typed);
  /// Reads the file `path` itself, unmarked; false when unreadable.
  bool load(const QString& path);
  /// The file's bytes as last read or written.
  const CTextBytes& textFile() const { return file; }
  /// The text as a save writes it.
  QByteArray bytes() const;
  /// Writes the file `path` whole or not at all; a real save (`fullSave`) unmarks the text.
  /// False, with the reason in `error` when given, when the file cannot be written.
  bool save(const QString& path, bool fullSave, QString* error = nullptr);

 private:
  /// The encoding of a save (`ETextEncoding`).
  int encoding() const;

  CTextDocument* doc;  ///< The text, a child.
  bool utf8 = false;   ///< UTF-8, else Latin-1.
  bool mark = false;   ///< A byte-order mark begins the file.
  CTextBytes file;     ///< The file as last read or written.
};
