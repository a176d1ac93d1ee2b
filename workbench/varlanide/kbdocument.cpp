// kbdocument.cpp: the knowledge-base document: its folder read and written.
#include "varlanide/kbdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/varlaneditor.h"
#include "utils/xmlparser.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

/// `path` with ".vl" appended unless it ends with ".vl" or ".bdc" (any case).
QString withKBExtension(const QString& path) {
  if (path.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".bdc"), Qt::CaseInsensitive))
    return path;
  return path + QStringLiteral(".vl");
}

}  // namespace

CKBDocument::CKBDocument(CVarlanEditor* textEditor, CPlainTextEdit* xmlEditor)
    : kb(std::make_unique<CVrlKB>()), text(textEditor), description(kb.get(), xmlEditor) {}

CKBDocument::~CKBDocument() = default;

bool CKBDocument::isModified() const {
  return text->document()->isModified() || xmlEditor()->document()->isModified() || xmlModified;
}

QString CKBDocument::basePath() const {
  if (kb->texts[CVrlKB::TEXT_FILE_NAME].empty()) return QString();
  return fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]) + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]);
}

void CKBDocument::clear(bool forgetName) {
  kb->reset();
  if (forgetName) kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
  text->clear();
  textModified = false;
  text->document()->setModified(false);
  xmlEditor()->clear();
  xmlModified = false;
  xmlEditor()->document()->setModified(false);
}

QString CKBDocument::textFilePath(const QString& path) {
  const QFileInfo target(withKBExtension(path));
  return QDir(target.absolutePath()).filePath(target.completeBaseName() + QStringLiteral(".vl"));
}

bool CKBDocument::readTextFile(const QString& path, QByteArray* bytes) {
  QFile file(textFilePath(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  *bytes = file.readAll();
  return true;
}

CKBDocument::ELoad CKBDocument::load(const QString& path, QByteArray bytes, const std::function<void()>& progress) {
  const QFileInfo target(withKBExtension(path));
  const QString folder = target.absolutePath(), name = target.completeBaseName();
  // The text is decoded once; the reader and the editor get the same text.
  int encoding = 1;
  if (bytes.startsWith(kByteOrderMark)) {
    encoding = 3;
    bytes.remove(0, kByteOrderMark.size());
  } else if (detectEncoding(bytes) == 2) {
    encoding = 2;
  }
  const QString decoded = encoding == 1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
  const std::string latin1 = toLatin1(decoded);
  if (!kb->load(toLatin1(folder).c_str(), toLatin1(name).c_str(), latin1)) {
    kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
    return Refused;
  }
  if (progress) progress();
  kb->textEncoding = encoding;
  text->setKeywordLanguage(vrlKeywordTable().english);
  text->setPlainText(decoded);
  if (progress) progress();
  textModified = false;
  text->document()->setModified(false);
  description.setupHighlighter(xmlTagTable().english);
  description.load(QDir(folder).filePath(name + QStringLiteral(".bdc")));
  xmlModified = false;
  return Loaded;
}

bool CKBDocument::readEditedText(QString* report) {
  const std::string edited = toLatin1(text->toPlainText());
  CLogManager* log = CLogManager::instance();
  // A refused text leaves the types as they were, so that the description and the panels stay.
  if (kb->readTextOrKeep(edited)) return true;
  *report = log->text();
  log->clear();
  return false;
}

bool CKBDocument::save(const QString& path, bool withDescription, bool fullSave) {
  const QFileInfo target(withKBExtension(path));
  const std::string oldName = kb->texts[CVrlKB::TEXT_FILE_NAME], oldFolder = kb->texts[CVrlKB::TEXT_DIRECTORY];
  kb->texts[CVrlKB::TEXT_DIRECTORY] = toLatin1(target.absolutePath());
  kb->texts[CVrlKB::TEXT_FILE_NAME] = toLatin1(target.completeBaseName());
  const QString shown = text->toPlainText();
  // The processor's copy holds Latin-1 bytes only (a character it cannot hold becomes '?').
  const std::string bytes = fullSave && (kb->textEncoding == 2 || kb->textEncoding == 3)
                                ? shown.toUtf8().toStdString()
                                : shown.toLatin1().toStdString();
  const bool saved = kb->save(bytes, withDescription, fullSave ? 1 : 0);
  if (fullSave && saved) {
    text->document()->setModified(false);
    xmlEditor()->document()->setModified(false);
  } else {
    // A scratch copy, or a save that failed: the document keeps its own files and marks.
    kb->texts[CVrlKB::TEXT_FILE_NAME] = oldName;
    kb->texts[CVrlKB::TEXT_DIRECTORY] = oldFolder;
  }
  return saved;
}

QString charactersLatin1Lacks(const QString& text) {
  QString lost;
  for (const char32_t c : text.toUcs4())
    if (c > 0xFF && !lost.contains(QString::fromUcs4(&c, 1)) && lost.size() < 16) lost += QString::fromUcs4(&c, 1);
  return lost;
}
