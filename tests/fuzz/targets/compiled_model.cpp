// compiled_model.cpp: a compiled order-0 model (.rir) through the loader of the simulation,
// then a simulation on it: started, a few transitions chosen and fired (which ones the input's
// last bytes say), shown and walked back.
#include "fuzz_support.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"

namespace {

constexpr int FIRINGS = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  vrl_simulation().set_load_wait(1, 0);
  const std::string path = fuzz::PRIVATE_FOLDER::get().file("model.rir");
  write_bytes(path, fuzz::text_of(data, size));
  {
    fuzz::QUIET_CONSOLE quiet;
    if (simulation_load_model(path.c_str()) && simulation_set_groups({}, 0) &&
        simulation_set_parameter(1, fuzz::RULE_TURNS) && simulation_start(0)) {
      std::uint32_t choice = 0;
      for (std::size_t k = size >= 4 ? size - 4 : 0; k < size; ++k) choice = choice << 8 | data[k];
      fuzz::walk_simulation(FIRINGS, choice);
    }
    simulation_unload();
  }
  fuzz::PRIVATE_FOLDER::get().clean();
  fuzz::reset_processor();
  return 0;
}
