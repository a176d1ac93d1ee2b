// fact_base.cpp: a fact base, or a configuration text, read against one of the studies of the
// tests and samples and verified, then instantiated: configurations applied, the order-0 text
// written, read back and compiled, the reports made into an answer. The first byte chooses: bit
// 0 even a fact base (objects, the GLOBAL paragraph, configurations) in place of the study's,
// odd a configuration text on the study's own fact base, as a run loads it; bits 1 and 2 the
// study; bit 3 whether the attributes are resolved too.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  const bool configuration = data[0] & 1;
  const fuzz::STUDY& study = fuzz::STUDIES[(data[0] >> 1 & 3) % fuzz::STUDY_COUNT];
  const std::string text = fuzz::text_of(data + 1, size - 1);
  {
    fuzz::QUIET_CONSOLE quiet;
    const fuzz::ANSWERING answering;
    API_STUDY_FILES files;
    if (configuration) {
      files.configuration = fuzz::PRIVATE_FOLDER::get().file("configuration.vl");
      write_bytes(files.configuration, text);
    }
    if (fuzz::load_study(study, configuration ? nullptr : &text)) fuzz::instantiate_study(files, data[0] & 8);
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
