// kb_text.cpp: a knowledge-base text through the scanner, the order-1 grammar and the
// verification of the model, as a loading does after the preprocessor, its reports made into an
// answer.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  {
    fuzz::QUIET_CONSOLE quiet;
    const fuzz::ANSWERING answering;
    VRL0_MODEL model;
    fuzz::load_knowledge_base(model, fuzz::text_of(data, size), "kb.vl");
  }
  fuzz::reset_processor();
  return 0;
}
