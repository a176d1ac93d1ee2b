// kbdocument.cpp: the knowledge-base document: its folder read and written.
#include "varlanide/kbdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "kb/vrlkb.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/progress.h"
#include "utils/sysutils.h"
#include "utils/textbytes.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/xmlparser.h"

namespace {

/// `path` with ".vl" appended unless it ends with ".vl" or ".bdc" (any case).
QString withKBExtension(const QString& path) {
  if (path.endsWith(QLatin1String(".vl"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".bdc"), Qt::CaseInsensitive))
    return path;
  return path + QStringLiteral(".vl");
}

}  // namespace

CKBDocument::CKBDocument(QObject* parent)
    : QObject(parent),
      kb(std::make_unique<CVrlKB>()),
      vlText(new CTextDocument(this)),
      description(kb.get(), new CTextDocument(this)) {
  connect(vlText, &QTextDocument::contentsChanged, this, [this] {
    textModified = true;
    emit textEdited();
  });
}

CKBDocument::~CKBDocument() = default;

bool CKBDocument::isModified() const { return vlText->isModified() || xmlText()->isModified() || xmlModified; }

QString CKBDocument::basePath() const {
  if (kb->texts[CVrlKB::TEXT_FILE_NAME].empty()) return QString();
  return fromLatin1(kb->texts[CVrlKB::TEXT_DIRECTORY]) + u'/' + fromLatin1(kb->texts[CVrlKB::TEXT_FILE_NAME]);
}

void CKBDocument::clear(bool forgetName) {
  kb->reset();
  file = CTextBytes();
  if (forgetName) kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
  vlText->replaceText(QString());
  textModified = false;
  xmlText()->replaceText(QString());
  xmlModified = false;
}

namespace {

// The base keeps its folder and name as Latin-1 texts, as its description and the processor
// read them: a path with a character that Latin-1 lacks would name another file. Said in the
// log.
bool heldInLatin1(const QFileInfo& target) {
  const QString lost = charactersLatin1Lacks(target.absoluteFilePath());
  if (lost.isEmpty()) return true;
  CLogManager::instance()->error(
      QCoreApplication::translate("CMainWindow",
                                  "Le chemin %1 contient des caractères que la BdC (ISO 8859-1) ne peut pas "
                                  "représenter : %2\nChoisissez un autre dossier ou un autre nom.")
          .arg(QDir::toNativeSeparators(target.absoluteFilePath()), lost));
  return false;
}

}  // namespace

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
  if (!heldInLatin1(target)) return Refused;
  const QString folder = target.absolutePath(), name = target.completeBaseName();
  // The text is decoded once; the reader and the editor get the same text, the file's bytes
  // stay for the save.
  file = CTextBytes(std::move(bytes));
  const QString decoded = file.text();
  const QByteArray latin1 = file.encoding() == kLatin1Text ? file.bytes() : latin1Bytes(decoded);
  if (!kb->load(toLatin1(folder).c_str(), toLatin1(name).c_str(),
                std::string_view(latin1.constData(), size_t(latin1.size())))) {
    kb->texts[CVrlKB::TEXT_FILE_NAME].clear();
    return Refused;
  }
  if (progress) progress();
  kb->textEncoding = file.encoding();
  vlText->replaceText(decoded);
  if (progress) progress();
  textModified = false;
  description.setupHighlighter(xmlTagTable().english);
  description.load(QDir(folder).filePath(name + QStringLiteral(".bdc")));
  xmlModified = false;
  return Loaded;
}

bool CKBDocument::latin1Text(const CTextWriter& write) const {
  // In pieces of a few tens of kilobytes, a long line in several: no copy of the whole text
  // is made.
  constexpr qsizetype kPiece = 1 << 16;
  const QTextDocument* shown = vlText;
  const qint64 total = shown->characterCount();
  qint64 given = 0;
  QByteArray piece;
  piece.reserve(2 * kPiece);
  const auto give = [&] {
    given += piece.size();
    reportProgress(given, total);
    const bool taken = write(std::string_view(piece.constData(), size_t(piece.size())));
    piece.resize(0);
    return taken;
  };
  for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
    // The pieces of a long line are one line.
    if (block != shown->begin() && !CTextDocument::continuesLine(block)) piece += '\n';
    const QString line = block.text();
    for (qsizetype at = 0; at < line.size();) {
      // A surrogate pair stays in one slice: it is one character.
      qsizetype end = std::min(line.size(), at + kPiece);
      if (end < line.size() && line[end - 1].isHighSurrogate()) ++end;
      appendLatin1(piece, QStringView(line).sliced(at, end - at));
      at = end;
      if (piece.size() >= kPiece && !give()) return false;
    }
  }
  return give();
}

bool CKBDocument::readEditedText(QString* report) {
  CLogManager* log = CLogManager::instance();
  // The text goes to the reader as it is taken from the document. A refused text leaves the
  // types as they were, so that the description and the panels stay.
  const CTextSource text = [this](const CTextWriter& write) { return latin1Text(write); };
  if (kb->readTextOrKeep(text, size_t(vlText->characterCount()))) return true;
  *report = log->text();
  log->clear();
  return false;
}

bool CKBDocument::save(const QString& path, bool withDescription, bool fullSave) {
  const QFileInfo target(withKBExtension(path));
  if (!heldInLatin1(target)) return false;
  const std::string oldName = kb->texts[CVrlKB::TEXT_FILE_NAME], oldFolder = kb->texts[CVrlKB::TEXT_DIRECTORY];
  kb->texts[CVrlKB::TEXT_DIRECTORY] = toLatin1(target.absolutePath());
  kb->texts[CVrlKB::TEXT_FILE_NAME] = toLatin1(target.completeBaseName());
  // What the user did not edit keeps the bytes of the file; the knowledge base writes the
  // byte-order mark. The processor's copy holds Latin-1 bytes only (a character it cannot
  // hold becomes '?').
  const int encoding = fullSave ? kb->textEncoding : kLatin1Text;
  const QByteArray bytes =
      file.encode(vlText->toRawText(), encoding == kUtf8MarkedText ? kUtf8Text : encoding);
  const bool saved =
      kb->save(std::string_view(bytes.constData(), size_t(bytes.size())), withDescription, fullSave ? 1 : 0);
  if (fullSave && saved) {
    // The file now holds these bytes: the next save keeps them where the text stays.
    file = CTextBytes(encoding == kUtf8MarkedText ? "\xEF\xBB\xBF" + bytes : bytes, encoding);
    vlText->setModified(false);
    xmlText()->setModified(false);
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

QString unshownBytesReport(const QString& fileName, const CTextBytes& file) {
  const STextFlaws flaws = file.flaws();
  if (flaws.none()) return QString();
  const auto tr = [](const char* text) { return QCoreApplication::translate("CMainWindow", text); };
  QStringList lines;
  if (flaws.nul.count + flaws.control.count + flaws.invalid.count > 0)
    lines << (flaws.binary(file.bytes().size())
                  ? tr("Le fichier %1 n'est pas un texte : une partie de ses octets ne s'affiche pas.").arg(fileName)
                  : tr("Le fichier %1 contient des octets qui ne s'affichent pas.").arg(fileName));
  const auto where = [&](const STextFlaw& flaw, const char* what) {
    if (flaw.count > 0)
      lines << tr(what).arg(flaw.count).arg(flaw.line).arg(flaw.column);
  };
  where(flaws.nul, QT_TRANSLATE_NOOP("CMainWindow", "- octets nuls : %1, le premier en ligne %2, colonne %3"));
  where(flaws.control,
        QT_TRANSLATE_NOOP("CMainWindow", "- autres octets de contrôle : %1, le premier en ligne %2, colonne %3"));
  where(flaws.invalid, QT_TRANSLATE_NOOP("CMainWindow",
                                         "- octets qui ne sont pas de l'UTF-8, montrés � : %1, le premier en "
                                         "ligne %2, colonne %3"));
  if (flaws.utf8.count > 0) {
    lines << tr("Le fichier %1 contient de l'UTF-8 mais n'en est pas tout entier : il est lu en ISO 8859-1, où "
                "chaque caractère écrit en UTF-8 s'affiche comme plusieurs.")
                 .arg(fileName);
    where(flaws.utf8,
          QT_TRANSLATE_NOOP("CMainWindow", "- caractères en UTF-8 : %1, le premier en ligne %2, colonne %3"));
    where(flaws.notUtf8,
          QT_TRANSLATE_NOOP("CMainWindow", "- octets qui ne sont pas de l'UTF-8 : %1, le premier en ligne %2, colonne %3"));
  }
  lines << tr("Les octets que vous ne modifiez pas sont enregistrés tels quels.");
  return lines.join(u'\n');
}
