// kbxmldocument.cpp: the knowledge base's XML description as text.
#include "varlanide/kbxmldocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <sstream>
#include <string>

#include "kb/vrlkb.h"
#include "utils/configuration.h"
#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/sysutils.h"
#include "utils/varlaneditor/highlighter.h"
#include "utils/varlaneditor/plaintextedit.h"
#include "utils/xmlparser.h"
#include "varlanide/schemavalidator.h"

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

/// The edited document as the Latin-1 bytes the reader takes; a character Latin-1 cannot hold
/// is given as a character reference, which the reader turns back into it.
std::string latin1Document(const QString& text) {
  std::string bytes;
  bytes.reserve(size_t(text.size()));
  for (const char32_t c : text.toUcs4()) {
    if (c <= 0xFF)
      bytes += char(c);
    else
      bytes += "&#" + std::to_string(unsigned(c)) + ';';
  }
  return bytes;
}

}  // namespace

CKBXmlDocument::CKBXmlDocument(CVrlKB* kb, CPlainTextEdit* editor) : kb(kb), edit(editor) {}

void CKBXmlDocument::setupHighlighter(bool english) {
  QTextDocument* document = edit->document();
  auto* highlighter = document->findChild<CHighlighter*>();
  if (!highlighter) highlighter = new CHighlighter(document);
  // An empty table gives a rule that matches nothing.
  const auto joined = [english](const CKeywordTable& table) {
    QStringList words;
    for (const auto& [french, englishWord] : table.frenchToEnglish)
      words << QRegularExpression::escape(fromLatin1(english ? englishWord : french));
    return words.isEmpty() ? QStringLiteral("(?!)") : words.join(u'|');
  };
  QTextCharFormat format;
  format.setForeground(QColor(editorColor(6)));
  highlighter->setRule(QStringLiteral("XMLVal"), format,
                       QStringLiteral("\\b(") + joined(xmlValueTable()) + QStringLiteral(")(?=\\s*(<|\\|))"));
  format.setForeground(QColor(editorColor(5)));
  highlighter->setRule(QStringLiteral("XMLTag"), format,
                       QStringLiteral("\\b(") + joined(xmlTagTable()) + QStringLiteral(")(?=[^\\w_])"));
  format.setForeground(QColor(editorColor(7)));
  highlighter->setBlockRule(QStringLiteral("XMLCmt"), format, QStringLiteral("<!--"), QStringLiteral("-->"));
  if (highlighter->modified) {
    highlighter->rehighlight();
    highlighter->modified = false;
  }
}

void CKBXmlDocument::applySettings() {
  const CEditorSettings& settings = configuration().xmlEditor;
  const int wrap = settings.wrap >= 0 && settings.wrap <= 4 ? settings.wrap : 4;
  edit->applyTextSettings(settings.tabWidth, QTextOption::WrapMode(wrap), settings.font, settings.fontSize,
                          settings.centerOnScroll);
}

void CKBXmlDocument::load(const QString& path) {
  QFile description(path);
  QByteArray xml = description.open(QIODevice::ReadOnly) ? description.readAll() : QByteArray();
  bool utf8 = kb->xmlEncoding == 2 || kb->xmlEncoding == 3 || detectEncoding(xml) == 2;
  if (xml.startsWith(kByteOrderMark)) {
    xml.remove(0, kByteOrderMark.size());
    utf8 = true;
  }
  edit->setPlainText(utf8 ? QString::fromUtf8(xml) : QString::fromLatin1(xml));
  edit->document()->setModified(false);
}

void CKBXmlDocument::regenerate(bool unsaved) {
  std::ostringstream out;
  kb->writeXml(out, true);
  const std::string bytes = out.str();
  const int scroll = edit->verticalScrollBar()->value();
  // Changes copied from the panels and those not saved yet keep the description marked.
  unsaved = unsaved || edit->document()->isModified();
  edit->setPlainText(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
  edit->document()->setModified(unsaved);
  edit->verticalScrollBar()->setValue(scroll);
}

bool CKBXmlDocument::isEditing() const { return !edit->isReadOnly(); }

void CKBXmlDocument::setEditing(bool on) {
  textTaken = on ? edit->toPlainText() : QString();
  edit->setReadOnly(!on);
}

bool CKBXmlDocument::hasUntakenEdits() const { return isEditing() && edit->toPlainText() != textTaken; }

CKBXmlDocument::ETake CKBXmlDocument::take(const QString& schemaFile, const std::function<void()>& dropping) {
  CSchemaValidator validator;
  if (!validator.load(schemaFile)) return SchemaUnreadable;
  const QString text = edit->toPlainText();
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
  textTaken = text;
  setupHighlighter(xmlTagTable().english);
  return Taken;
}
