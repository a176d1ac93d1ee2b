// fbdocument.cpp: a fact-base document read and written in the form of its file.
#include "varlanide/fbdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QWidget>

#include "utils/sysutils.h"
#include "utils/varlaneditor/textdocument.h"

CFBDocument::CFBDocument(QObject* parent) : QObject(parent), doc(new CTextDocument(this)) {}

CFBDocument* CFBDocument::of(const QWidget* widget) {
  return widget ? widget->findChild<CFBDocument*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CFBDocument::setEncoding(bool inUtf8, bool withMark) {
  utf8 = inUtf8;
  mark = withMark;
}

bool CFBDocument::isModified() const { return doc->isModified(); }

bool CFBDocument::load(const QString& path) {
  const QFileInfo target(path);
  QFile in(QDir(target.absolutePath()).filePath(target.completeBaseName() + QStringLiteral(".vl")));
  if (!in.open(QIODevice::ReadOnly)) return false;
  // The encoding and byte-order mark found are those of a save; the bytes stay for it.
  file = CTextBytes(in.readAll());
  utf8 = file.encoding() != kLatin1Text;
  mark = file.encoding() == kUtf8MarkedText;
  doc->replaceText(file.text());
  return true;
}

int CFBDocument::encoding() const { return utf8 ? (mark ? kUtf8MarkedText : kUtf8Text) : kLatin1Text; }

QByteArray CFBDocument::bytes() const { return file.encode(doc->toRawText(), encoding()); }

bool CFBDocument::save(const QString& path, bool fullSave, QString* error) {
  const QByteArray content = bytes();
  // Written aside and renamed over the old file, which stays whole when writing fails.
  if (!writeWholeFile(path, content, error)) return false;
  if (fullSave) {
    file = CTextBytes(content, encoding());
    doc->setModified(false);
  }
  return true;
}
