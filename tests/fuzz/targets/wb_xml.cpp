// wb_xml.cpp: a document through the workbench's XML reader, then written back. The writer
// refuses a document it cannot write by the log's exception, which its callers catch.
#include <QByteArray>
#include <sstream>

#include "fuzz_support.h"
#include "utils/logmanager.h"
#include "utils/xmlparser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const QByteArray folder = QByteArray::fromStdString(fuzz::PRIVATE_FOLDER::get().path());
  qputenv("XDG_CONFIG_HOME", folder);
  qputenv("XDG_CONFIG_DIRS", folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  {
    CXMLParser reader;
    std::istringstream in(fuzz::text_of(data, size));
    if (reader.parse(in, QStringLiteral("fuzz.xml")) && reader.root() != nullptr) {
      std::ostringstream out;
      try {
        CXMLDocument::global()->write(out);
      } catch (const CLogManager::CLMException&) {
      }
    }
  }
  CLogManager::instance()->clear();
  return 0;
}
