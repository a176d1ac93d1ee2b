// macro_file.cpp: a macro file named by a request that starts the simulation mode, as the
// request server takes it: its path completed, the file read into the model (a ".vl" file) or
// included in the order-0 text by the preprocessor (another extension); then the study
// instantiated with its reliability models, the order-0 text read back and compiled, the
// simulation started and a few transitions fired. The input is the macro file; its first byte
// chooses: bit 0 even a file read, odd a file included; bits 1 to 3 the study (its knowledge
// base and fact base), among those of the tests and samples.
#include "fuzz_support.h"
#include "order0/vrl_simulation.h"
#include "server/message_handler.h"

namespace {

constexpr int FIRINGS = 3;


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  fuzz::enter_private_folder();
  fuzz::bound_preprocessor();
  vrl_simulation().set_load_wait(1, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  const char* macro = data[0] & 1 ? "models.h" : "models.vl";
  const fuzz::STUDY& study = fuzz::STUDIES[(data[0] >> 1 & 7) % fuzz::STUDY_COUNT];
  write_bytes(macro, fuzz::text_of(data + 1, size - 1));
  {
    fuzz::QUIET_CONSOLE quiet;
    if (fuzz::load_study(study, nullptr, false)) {
      fuzz::answer_request(
          "START_MODE", {{"MODE", "SIMU"}, {"FILE_MACRO", macro}, {"NB_RULE_TURNS", fuzz::RULE_TURNS_TEXT}});
      fuzz::walk_simulation(FIRINGS, size);
      fuzz::answer_request("END_MODE", {{"MODE", "SIMU"}});
    }
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
