// wb_xml.cpp: a document through the workbench's XML reader, then written back. The writer
// refuses a document it cannot write by the log's exception, which its callers catch.
#include <sstream>

#include "fuzz_support.h"
#include "utils/xmlparser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_workbench(false);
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
  fuzz::reset_workbench();
  return 0;
}
