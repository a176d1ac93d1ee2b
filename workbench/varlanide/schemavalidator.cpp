// schemavalidator.cpp: XML schema validation with libxml2.
#include "varlanide/schemavalidator.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <QRegularExpression>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include "kb/fileelt.h"
#include "utils/logmanager.h"

namespace {

/// The name a document is reported under while it is parsed and validated.
struct SDocumentName {
  QString name;
};

/// Receives libxml2's structured errors.
void structuredError(void* context, const xmlError* error) {
  if (!error) return;
  QString file = error->file ? QString::fromUtf8(error->file) : QString();
  if (file.isEmpty() && context) file = static_cast<SDocumentName*>(context)->name;
  const QString text = error->message ? QString::fromUtf8(error->message).trimmed() : QString();
  CMessageHandler::handleMessage(error->level == XML_ERR_WARNING, text, file, error->line, error->int2);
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
  SDocumentName name{documentName};
  CErrorScope scope(&name);
  const QByteArray url = QFile::encodeName(documentName);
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
