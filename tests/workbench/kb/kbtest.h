// kbtest.h: what the knowledge-base document tests share: the test keyword dictionary,
// the language switches, reading .bdc fragments and writing documents.
#pragma once

#include "utils/keywordtable.h"
#include "utils/logmanager.h"
#include "utils/xmlparser.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kbtest {

/// The keyword dictionary the workbench ships, written by the build beside the tests.
inline const char* kShippedDictionary = VRL_BIN_DIR "/MotsClesBdCTravikV3.xml";

/// Loads a dictionary (by default the test dictionary) unless it is the one loaded last, with
/// the configuration taken from an empty folder so that messages come in English; every table
/// starts in French.
inline void init(const char* dictionary = VRL_TEST_DATA "/workbench/kb/keywords.xml") {
  static std::string loaded;
  if (loaded != dictionary) {
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", config.path().toUtf8());
    loaded.clear();
    ASSERT_TRUE(loadKeywordTables(dictionary));
    loaded = dictionary;
  }
  for (CKeywordTable* table : {&vrlKeywordTable(), &odKeywordTable(), &xmlTagTable(), &xmlValueTable()})
    table->english = false;
  CLogManager::instance()->clear();
}

/// Switches the .bdc tag and value tables.
inline void setXmlEnglish(bool english) {
  xmlTagTable().english = english;
  xmlValueTable().english = english;
}

/// Switches the Varlan keyword tables.
inline void setVarlanEnglish(bool english) {
  vrlKeywordTable().english = english;
  odKeywordTable().english = english;
}

inline std::string logText() { return CLogManager::instance()->text().toStdString(); }

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes `doc` with line numbering from 1 and answers the bytes.
inline std::string write(CXMLDocument& doc) {
  std::ostringstream out;
  int line = 1;
  doc.write(out, &line);
  return out.str();
}

/// Parses `xml` into the global document and answers its root (null, with a failure, on error).
inline CXMLNode* parse(CXMLParser& parser, const std::string& xml) {
  std::istringstream in(xml);
  EXPECT_TRUE(parser.parse(in)) << logText();
  return parser.root();
}

/// Builds a UTF-8 document whose root is named `root`, filled by `fill(root node)`, and
/// answers its bytes, written with line numbering; `afterWrite` runs while the written
/// document still exists (to take the elements' lines).
template <class Fill, class AfterWrite = void (*)()>
std::string writeUnder(const QString& root, Fill fill, AfterWrite afterWrite = [] {}) {
  CXMLDocument doc;
  doc.setWriteEncoding(2);
  fill(doc.createRoot(root));
  const std::string text = write(doc);
  afterWrite();
  return text;
}

}  // namespace kbtest
