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

QString CFBDocument::fileOf(const QString& path) {
  if (path.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive)) return path;
  const QFileInfo named(path);
  return QDir(named.absolutePath()).filePath(named.completeBaseName() + QStringLiteral(".vl"));
}

QString CFBDocument::withExtension(const QString& typed) {
  // As a file dialog adds its default suffix: to a name without a dot.
  return QFileInfo(typed).fileName().contains(u'.') ? typed : typed + QStringLiteral(".vl");
}

bool CFBDocument::load(const QString& path) {
  QFile in(path);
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
