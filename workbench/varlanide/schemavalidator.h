// schemavalidator.h: validation of a knowledge-base description against its XML schema,
// each problem reported to the message log with its file, line and column.
#pragma once

#include <QByteArray>
#include <QString>

/// Turns a validation message into the log's form "file(line) col column : text".
class CMessageHandler {
 public:
  /// Logs an error or fatal message (warnings are ignored): markup is removed from the
  /// description and the file is named without its folder.
  static void handleMessage(bool warning, const QString& description, const QString& file, int line, int column);
};

/// An XML schema loaded from a local file, and the validation of documents against it.
class CSchemaValidator {
 public:
  CSchemaValidator() = default;
  ~CSchemaValidator();
  CSchemaValidator(const CSchemaValidator&) = delete;
  CSchemaValidator& operator=(const CSchemaValidator&) = delete;

  /// Loads the schema at `path`; false, with the problems logged, when it does not load.
  bool load(const QString& path);
  /// Validates the UTF-8 document `text`, named `documentName` in the messages; false,
  /// with every problem logged, when it is not well formed or not valid. The document may
  /// name no outside file: entities are not loaded and nothing is fetched.
  bool validate(const QByteArray& text, const QString& documentName);

 private:
  void* schema_ = nullptr;  ///< The parsed schema (libxml2), owned.
};
