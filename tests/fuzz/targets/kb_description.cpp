// kb_description.cpp: a knowledge-base description (.bdc) read into the model of a fixed
// knowledge-base text, which is then verified, as a loading with a description does, its reports
// made into an answer. The
// first byte chooses the text among those of the tests, whose types have members, graphic
// descriptions, layers, filters, algorithms and processing models to match.
#include <sstream>

#include "fuzz_support.h"
#include "model/xml_model_parser.h"

namespace {

const char* const TEXTS[] = {
    "tests/data/bdc/graphisme.vl",  "tests/data/bdc/graphics.vl",     "tests/data/bdc/Circuit.vl",
    "tests/data/bdc/regles.vl",     "tests/data/bdc/coherence.vl",    "tests/data/bdc/heritage_auto.vl",
    "tests/data/bdc/calques.vl",    "tests/data/bdc/variants.vl",     "tests/data/bdc/algorithmes.vl",
    "tests/data/bdc/balises.vl",    "tests/data/bdc/types.vl",        "tests/data/study/plant.vl",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  const std::string description = fuzz::text_of(data + 1, size - 1);
  {
    fuzz::QUIET_CONSOLE quiet;
    const fuzz::ANSWERING answering;
    VRL0_MODEL model;
    fuzz::load_knowledge_base(model, fuzz::source_text(TEXTS[data[0] % std::size(TEXTS)]), "kb.vl", &description);
  }
  fuzz::reset_processor();
  return 0;
}
