// schemavalidator.cpp: XML schema validation with libxml2.
#include "varlanide/schemavalidator.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstring>
#include <QRegularExpression>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include "kb/fileelt.h"
#include "utils/logmanager.h"

namespace {

/// The name a document is reported under while it is parsed and validated, and its text.
struct SDocumentName {
  QString name;
  const QByteArray* text = nullptr;  ///< The document validated, for the columns of its nodes.
};

/// The element that holds `node` (itself for an element), or null.
const xmlNode* elementOf(const xmlNode* node) {
  while (node && node->type != XML_ELEMENT_NODE) node = node->parent;
  return node;
}

/// A node's name as written, with its namespace prefix.
QByteArray writtenName(const xmlNode* node) {
  QByteArray name = reinterpret_cast<const char*>(node->name);
  if (node->ns && node->ns->prefix) name = reinterpret_cast<const char*>(node->ns->prefix) + (':' + name);
  return name;
}

/// The offset in `text` of line `line` (from 1), -1 past the end.
qsizetype lineOffset(const QByteArray& text, int line) {
  qsizetype at = 0;
  for (int i = 1; i < line; ++i) {
    at = text.indexOf('\n', at);
    if (at < 0) return -1;
    ++at;
  }
  return at;
}

/// The column (from 1, in characters) at which `node` is written on line `line` of
/// `text`: its element's start tag, or `attribute` in it when given; 0 when it cannot be found.
int nodeColumn(const QByteArray& text, const xmlNode* node, int line, QByteArray attribute) {
  const xmlNode* element = elementOf(node);
  const qsizetype start = line > 0 && element ? lineOffset(text, line) : -1;
  if (start < 0) return 0;
  qsizetype end = text.indexOf('\n', start);
  if (end < 0) end = text.size();
  // The elements of the same name that start earlier on the same line come first.
  const QByteArray name = writtenName(element);
  int earlier = 0;
  for (const xmlNode* walk = xmlDocGetRootElement(element->doc); walk && walk != element;) {
    if (walk->type == XML_ELEMENT_NODE && int(xmlGetLineNo(walk)) == line && writtenName(walk) == name) ++earlier;
    if (walk->children) {
      walk = walk->children;
      continue;
    }
    while (walk && !walk->next) walk = walk->parent;
    if (walk) walk = walk->next;
  }
  const auto nameEnds = [&](qsizetype at) {
    const char c = at < end ? text[at] : ' ';
    return !(QChar::isLetterOrNumber(uchar(c)) || (c != '\0' && std::strchr("_-.:", c)) || uchar(c) >= 0x80);
  };
  qsizetype at = start - 1;
  do {
    at = text.indexOf('<' + name, at + 1);
    if (at < 0 || at >= end) return 0;
  } while (!nameEnds(at + 1 + name.size()) || earlier-- > 0);
  if (node->type == XML_ATTRIBUTE_NODE) attribute = writtenName(node);
  if (!attribute.isEmpty()) {
    const qsizetype tagEnd = text.indexOf('>', at);
    for (qsizetype found = text.indexOf(attribute, at); found >= 0 && found < end && (tagEnd < 0 || found < tagEnd);
         found = text.indexOf(attribute, found + 1)) {
      if (QChar::isSpace(uchar(text[found - 1])) && nameEnds(found + attribute.size())) {
        at = found;
        break;
      }
    }
  }
  return int(QString::fromUtf8(text.constData() + start, at - start).size()) + 1;
}

/// Receives libxml2's structured errors.
void structuredError(void* context, const xmlError* error) {
  if (!error) return;
  const auto* document = static_cast<SDocumentName*>(context);
  QString file = error->file ? QString::fromUtf8(error->file) : QString();
  if (file.isEmpty() && document) file = document->name;
  const QString text = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
  // Validity errors name their node but no column: the node's place in the text gives it.
  int column = error->int2;
  if (column <= 0 && error->node && document && document->text) {
    // An attribute's error may name the attribute only in its text.
    static const QRegularExpression attribute(QStringLiteral("attribute '([^']+)'"));
    column = nodeColumn(*document->text, static_cast<const xmlNode*>(error->node), error->line,
                        attribute.match(text).captured(1).toUtf8());
  }
  CMessageHandler::handleMessage(error->level == XML_ERR_WARNING, text, file, error->line, column);
}

void structuredErrorCallback(void* context, xmlErrorPtr error) { structuredError(context, error); }

/// Installs the error receiver for the lifetime of the object.
class CErrorScope {
 public:
  explicit CErrorScope(SDocumentName* name) { xmlSetStructuredErrorFunc(name, structuredErrorCallback); }
  ~CErrorScope() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
  CErrorScope(const CErrorScope&) = delete;
  CErrorScope& operator=(const CErrorScope&) = delete;
};

}  // namespace

void CMessageHandler::handleMessage(bool warning, const QString& description, const QString& file, int line,
                                    int column) {
  if (warning) return;
  static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
  QString text = description;
  text.remove(markup);
  text.replace(QLatin1String("&apos;"), QLatin1String("'"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&lt;"), QLatin1String("<"));
  const QString entry = QStringLiteral("%1(%2) col %3 : %4").arg(QFileInfo(file).fileName()).arg(line).arg(column).arg(text);
  CLogManager::instance()->error(fromLatin1(toLatin1(entry)));
}

CSchemaValidator::~CSchemaValidator() {
  if (schema_) xmlSchemaFree(static_cast<xmlSchemaPtr>(schema_));
}

bool CSchemaValidator::load(const QString& path) {
  if (schema_) {
    xmlSchemaFree(static_cast<xmlSchemaPtr>(schema_));
    schema_ = nullptr;
  }
  SDocumentName name{path};
  CErrorScope scope(&name);
  const QByteArray file = QFile::encodeName(path);
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.constData());
  if (!parser) {
    CMessageHandler::handleMessage(false, QStringLiteral("cannot read the schema"), path, 0, 0);
    return false;
  }
  xmlSchemaSetParserStructuredErrors(parser, structuredErrorCallback, &name);
  schema_ = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  return schema_ != nullptr;
}

bool CSchemaValidator::validate(const QByteArray& text, const QString& documentName) {
  if (!schema_) return false;
  if (text.size() > INT_MAX) {
    CMessageHandler::handleMessage(false, QStringLiteral("document too large"), documentName, 0, 0);
    return false;
  }
  SDocumentName name{documentName, &text};
  CErrorScope scope(&name);
  const QByteArray url = QFile::encodeName(documentName);
  // An empty text is refused before it is parsed, without a message of the parser's.
  if (text.trimmed().isEmpty()) {
    CMessageHandler::handleMessage(false, QStringLiteral("Document is empty"), documentName, 1, 1);
    return false;
  }
  xmlDocPtr document = xmlReadMemory(text.constData(), int(text.size()), url.constData(), "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOCDATA);
  if (!document) return false;
  xmlSchemaValidCtxtPtr context = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(schema_));
  bool valid = false;
  if (context) {
    xmlSchemaSetValidStructuredErrors(context, structuredErrorCallback, &name);
    valid = xmlSchemaValidateDoc(context, document) == 0;
    xmlSchemaFreeValidCtxt(context);
  }
  xmlFreeDoc(document);
  return valid;
}
