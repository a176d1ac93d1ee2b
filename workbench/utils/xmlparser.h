// xmlparser.h: the reader of the workbench's XML tree, and the encoding guess for text files.
#pragma once

#include "utils/xmldocument.h"

#include <QByteArray>
#include <QString>
#include <iosfwd>

/// Reads one document into the global CXMLDocument (shared by every parser). Errors go to
/// the message log, the first one ending the read.
class CXMLParser {
 public:
  /// Elements nested deeper than this are refused.
  static constexpr int kMaxDepth = 256;

  CXMLParser() = default;
  /// Resets: the global document is cleared.
  ~CXMLParser();
  CXMLParser(const CXMLParser&) = delete;
  CXMLParser& operator=(const CXMLParser&) = delete;

  /// Clears the global document and forgets the root.
  void reset();
  /// Reads a document from `in`; false on the first error, or at once while a root is held.
  bool parse(std::istream& in, const QString& fileName = QString());
  /// Reads the file at `path` in text mode (CR LF as LF); false when it cannot be opened or read.
  bool parseFile(const QString& path);
  /// The root element read, or null.
  CXMLNode* root() const { return root_; }

 private:
  /// Parses the bytes of a whole document.
  bool parseBytes(const std::string& bytes, const QString& fileName);

  CXMLDocument* document_ = CXMLDocument::global();  ///< Always the global document.
  CXMLNode* root_ = nullptr;                         ///< Set by a successful read.
  int line_ = 0;                                     ///< Current line while reading.
  QString fileName_;                                 ///< Name used in messages.
};

/// 0 for a null text or one made of tab, LF, CR and ASCII 32-126; otherwise, at the first
/// other byte, 2 when a well-formed UTF-8 multi-byte sequence starts there, else 1.
int detectEncoding(const QByteArray& text);
