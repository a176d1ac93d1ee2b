// fbdocument.cpp: a fact-base document read and written in the form of its file.
#include "varlanide/fbdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

#include "utils/varlaneditor/vrlbaseeditor.h"
#include "utils/xmlparser.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

/// True when `bytes` is UTF-8 throughout.
bool isUtf8Text(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(bytes);
  return !decoder.hasError();
}

}  // namespace

CFBDocument::CFBDocument(CFactsBaseEditor* editor) : QObject(editor) {}

CFBDocument* CFBDocument::of(const QWidget* widget) {
  return widget ? widget->findChild<CFBDocument*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CFactsBaseEditor* CFBDocument::editor() const { return static_cast<CFactsBaseEditor*>(parent()); }

void CFBDocument::setEncoding(bool inUtf8, bool withMark) {
  utf8 = inUtf8;
  mark = withMark;
}

bool CFBDocument::isModified() const { return editor()->document()->isModified(); }

bool CFBDocument::load(const QString& path) {
  const QFileInfo target(path);
  QFile file(QDir(target.absolutePath()).filePath(target.completeBaseName() + QStringLiteral(".vl")));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  // The encoding, the byte-order mark and the line ends found are written back by a save.
  mark = bytes.startsWith(kByteOrderMark);
  if (mark) bytes.remove(0, kByteOrderMark.size());
  utf8 = mark || (detectEncoding(bytes) == 2 && isUtf8Text(bytes));
  const qsizetype lineFeed = bytes.indexOf('\n');
  lineEnd = lineFeed > 0 && bytes.at(lineFeed - 1) == '\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
  editor()->setPlainText(utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
  editor()->document()->setModified(false);
  return true;
}

QByteArray CFBDocument::bytes() const {
  QByteArray bytes;
  if (mark) bytes = kByteOrderMark;
  QString text = editor()->toPlainText();
  if (lineEnd != QLatin1String("\n")) text.replace(u'\n', lineEnd);
  bytes += utf8 ? text.toUtf8() : text.toLatin1();
  return bytes;
}

bool CFBDocument::save(const QString& path, bool fullSave) {
  const QByteArray content = bytes();
  // Written aside and renamed over the old file, which stays whole when writing fails.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) return false;
  if (fullSave) editor()->document()->setModified(false);
  return true;
}
