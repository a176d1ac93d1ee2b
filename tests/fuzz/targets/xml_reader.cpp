// xml_reader.cpp: a document through the processor's XML reader, then written back.
#include <sstream>

#include "fuzz_support.h"
#include "utils/xml_parser.h"

// Parses the input as one XML document and serializes the resulting tree into a string nobody
// inspects, so a run passes simply by finishing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  {
    fuzz::QUIET_CONSOLE quiet;
    std::istringstream in(fuzz::text_of(data, size));
    XML_PARSER reader(&main_reporter());
    if (reader.parse_stream(in, true) && reader.root() != nullptr) {
      std::ostringstream out;
      reader.root()->write_document(out);
    }
  }
  // The block above has closed, so `reader` is destroyed before the processor's state is reset.
  fuzz::reset_processor();
  return 0;
}
