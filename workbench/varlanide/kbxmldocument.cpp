// kbxmldocument.cpp: the knowledge base's XML description as text.
#include "varlanide/kbxmldocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>
#include <sstream>
#include <string>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/highlighter.h"
#include "utils/varlaneditor/textdocument.h"
#include "utils/xmlparser.h"
#include "varlanide/schemavalidator.h"

namespace {

// Moves the XML description between its file, the text document and the knowledge base. load fills
// the text from the file and regenerate from the knowledge base; take goes the other way, passing
// the edited text through the schema and the parser before the knowledge base reads it. While hand
// editing is on, textTaken holds the text last taken, and hasUntakenEdits compares the document
// with it.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

/// The edited document as the Latin-1 bytes the reader takes; a character Latin-1 cannot hold
/// is given as a character reference, which the reader turns back into it.
std::string latin1Document(const QString& text) {
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  // Goes by whole code points, so a surrogate pair gives one reference: U+00E9 stays the single
  // byte E9, while U+20AC becomes "&#8364;".
  for (const char32_t c : text.toUcs4()) {
    if (c <= 0xFF)
      bytes += char(c);
    else
      bytes += "&#" + std::to_string(unsigned(c)) + ';';
  }
  return bytes;
}

}  // namespace

CKBXmlDocument::CKBXmlDocument(CVrlKB* kb, CTextDocument* text) : kb(kb), doc(text) {}

void CKBXmlDocument::setupHighlighter(bool english) {
  // The highlighter is looked up among the document's children, so later calls change its rules
  // instead of stacking a second one.
  auto* highlighter = doc->findChild<CHighlighter*>();
  if (!highlighter) highlighter = new CHighlighter(doc);
  // An empty table gives a rule that matches nothing.
  const auto joined = [english](const CKeywordTable& table) {
    QStringList words;
    for (const auto& [french, englishWord] : table.frenchToEnglish)
      words << QRegularExpression::escape(fromLatin1(english ? englishWord : french));
    return words.isEmpty() ? QStringLiteral("(?!)") : words.join(u'|');
  };
  QTextCharFormat format;
  format.setForeground(QColor(editorColor(6)));
  // A value is coloured only when the next tag or a bar follows it, spaces allowed, so the same
  // word inside a sentence stays plain.
  highlighter->setRule(QStringLiteral("XMLVal"), format,
                       QStringLiteral("\\b(") + joined(xmlValueTable()) + QStringLiteral(")(?=\\s*(<|\\|))"));
  format.setForeground(QColor(editorColor(5)));
  // The name must be followed by a character that cannot belong to a word, so a tag name that
  // merely begins a longer one is not coloured.
  highlighter->setRule(QStringLiteral("XMLTag"), format,
                       QStringLiteral("\\b(") + joined(xmlTagTable()) + QStringLiteral(")(?=[^\\w_])"));
  format.setForeground(QColor(editorColor(7)));
  highlighter->setBlockRule(QStringLiteral("XMLCmt"), format, QStringLiteral("<!--"), QStringLiteral("-->"));
  // Rehighlighting goes over the whole text, so it runs only when the flag is up.
  if (highlighter->modified) {
    highlighter->rehighlight();
    highlighter->modified = false;
  }
}

void CKBXmlDocument::load(const QString& path) {
  QFile description(path);
  // A file that cannot be opened counts as an empty description, not as an error.
  QByteArray xml = description.open(QIODevice::ReadOnly) ? description.readAll() : QByteArray();
  bool utf8 = kb->xmlEncoding == 2 || kb->xmlEncoding == 3 || detectEncoding(xml) == 2;
  // The mark settles for UTF-8 whatever the tests above gave, and is cut off so that the text
  // starts with the XML itself.
  if (xml.startsWith(kByteOrderMark)) {
    xml.remove(0, kByteOrderMark.size());
    utf8 = true;
  }
  doc->replaceText(utf8 ? QString::fromUtf8(xml) : QString::fromLatin1(xml));
}

void CKBXmlDocument::regenerate(bool unsaved) {
  std::ostringstream out;
  kb->writeXml(out, true);
  const std::string bytes = out.str();
  // Changes copied from the panels and those not saved yet keep the description marked.
  unsaved = unsaved || doc->isModified();
  doc->replaceText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
  // Set last, because replaceText leaves the text unmarked.
  doc->setModified(unsaved);
}

void CKBXmlDocument::setEditing(bool on) {
  textTaken = on ? doc->toPlainText() : QString();
  editing = on;
}

bool CKBXmlDocument::hasUntakenEdits() const { return editing && doc->toPlainText() != textTaken; }

// Nothing in the knowledge base changes before dropping runs, so a text refused by the schema or
// the parser leaves its description in place.
CKBXmlDocument::ETake CKBXmlDocument::take(const QString& schemaFile, const std::function<void()>& dropping) {
  CSchemaValidator validator;
  if (!validator.load(schemaFile)) return SchemaUnreadable;
  const QString text = doc->toPlainText();
  if (!validator.validate(text.toUtf8(), QStringLiteral("BdC.bdc"))) return Refused;

  CXMLParser parser;
  std::istringstream in(latin1Document(text));
  const bool parsed = parser.parse(in, QStringLiteral("BdC.bdc"));
  bool read = false;
  if (parsed && parser.root()) {
    dropping();
    kb->clearXmlData();
    read = kb->readXml(parser.root());
  }
  parser.reset();
  if (!parsed || !read) return Refused;
  // Reached only on success: a refused text still counts as untaken.
  textTaken = text;
  setupHighlighter(xmlTagTable().english);
  return Taken;
}
