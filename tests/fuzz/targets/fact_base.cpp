// fact_base.cpp: a fact base, or a configuration text, read against a fixed knowledge base
// and verified. The first byte chooses: even a fact base (objects, the GLOBAL paragraph,
// configurations), odd a configuration text as a study loads it.
#include "fuzz_support.h"
#include "readers/vrl0_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  const bool configuration = data[0] & 1;
  const std::string text = fuzz::text_of(data + 1, size - 1);
  const std::string path = fuzz::PRIVATE_FOLDER::get().file("configuration.vl");
  {
    fuzz::QUIET_CONSOLE quiet;
    VRL0_MODEL model;
    if (fuzz::load_knowledge_base(model, fuzz::data_text("session/plant.vl"), "plant.vl")) {
      if (configuration) {
        write_bytes(path, text);
        load_text_configurations(model, path.c_str());
      } else {
        fuzz::load_fact_base(model, text, "facts.vl");
      }
    }
  }
  fuzz::PRIVATE_FOLDER::get().clean();
  fuzz::reset_processor();
  return 0;
}
