// wb_bdc.cpp: a knowledge-base description (.bdc) read by the workbench into its knowledge
// base, after the skeleton of the base's Varlan text, as the loading of a knowledge-base
// folder does; then written back. The first byte chooses the text among those of the tests.
//
// What the writer makes must read back the same: the description written, read into the
// knowledge base of the same text and written again, gives the same bytes, but for the XML
// declaration (a description read without a declared encoding is written without one, in
// Latin-1, and read back as Latin-1); a difference is reported as a fault.
#include <sstream>

#include "fuzz_support.h"
#include "kb/vrlkb.h"
#include "utils/xmlparser.h"

namespace {

const char* const TEXTS[] = {
    "tests/data/bdc/graphisme.vl",
    "tests/data/bdc/graphics.vl",
    "tests/data/bdc/regles.vl",
    "tests/data/bdc/coherence.vl",
    "tests/data/bdc/heritage_auto.vl",
    "tests/data/bdc/calques.vl",
    "tests/data/bdc/variants.vl",
    "tests/data/bdc/algorithmes.vl",
    "tests/data/bdc/balises.vl",
    "tests/data/bdc/types.vl",
    "tests/data/workbench/kb/folder_fr/Circuit.vl",
    "tests/data/workbench/kb/keep/comments/Notes.vl",
    "tests/data/workbench/kb/keep/foreign/Autre.vl",
    "tests/data/workbench/kb/keep/translated/Reseau.vl",
    "tests/data/workbench/kb/keep/undeclared/Secours.vl",
    "tests/data/workbench/kb/keep/utf8/Unicode.vl",
};

// Reads `description` into the knowledge base of `text` and writes it into `written`; false
// when it is not read or not written.
bool read_and_write(const std::string& text, const std::string& description, std::string& written) {
  CVrlKB kb;
  kb.readText(text.c_str(), false);
  {
    CXMLParser reader;
    std::istringstream in(description);
    if (!reader.parse(in, QStringLiteral("kb.bdc")) || reader.root() == nullptr || !kb.readXml(reader.root()))
      return false;
  }
  std::ostringstream out;
  if (!kb.writeXml(out, false)) return false;
  written = out.str();
  return true;
}

// `document` without its XML declaration line.
std::string without_declaration(const std::string& document) {
  return document.rfind("<?xml ", 0) == 0 ? document.substr(document.find('\n') + 1) : document;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_workbench(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  const std::string& text = fuzz::source_text(TEXTS[data[0] % std::size(TEXTS)]);
  std::string first, second;
  if (read_and_write(text, fuzz::text_of(data + 1, size - 1), first)) {
    fuzz::reset_workbench();
    if (!read_and_write(text, first, second) || without_declaration(second) != without_declaration(first)) {
      std::fprintf(stderr, "the description written does not read back the same:\n%s\n---\n%s\n", first.c_str(),
                   second.c_str());
      std::abort();
    }
  }
  fuzz::reset_workbench();
  return 0;
}
