// sim_config.cpp: a configuration file loaded into a running simulation (the request
// LOAD_CONFIG): the configuration chosen by name, its assignments checked against the
// attributes of the compiled model and applied to the current state, which is stabilised and
// whose candidates are computed again; then a few transitions fired. The compiled models are
// those of the studies of the tests and samples, made once by the chain at start-up. The first
// byte of the input chooses the study; the rest of the first line is the configuration's name
// (empty: the first configuration), the lines after it the file.
#include "fuzz_support.h"
#include "order0/vrl_simulation.h"
#include "server/api_state.h"

namespace {

constexpr int FIRINGS = 2;
std::vector<std::string> models;  ///< The compiled models made at start-up.

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  vrl_simulation().set_load_wait(1, 0);
  fuzz::QUIET_CONSOLE quiet;
  for (std::size_t k = 0; k < fuzz::STUDY_COUNT; ++k) {
    if (fuzz::load_study(fuzz::STUDIES[k]) && api_start_mode(API_MODE_SIMU, API_STUDY_FILES()) == API_MODE_SIMU) {
      models.push_back(fuzz::PRIVATE_FOLDER::get().fixed_file("study" + std::to_string(k) + ".rir"));
      write_bytes(models.back(), read_bytes(api_work_file("tmpvrl0.rir")));
    }
    fuzz::end_study();
    fuzz::reset_processor();
  }
  if (models.empty()) {
    std::fprintf(stderr, "no study of the fuzz target starts a simulation\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  const std::string& model = models[data[0] % models.size()];
  const std::string rest = fuzz::text_of(data + 1, size - 1);
  const std::size_t line_end = rest.find('\n');
  const std::string name = rest.substr(0, line_end);
  const std::string path = fuzz::PRIVATE_FOLDER::get().file("configurations.xml");
  write_bytes(path, line_end == std::string::npos ? std::string() : rest.substr(line_end + 1));
  {
    fuzz::QUIET_CONSOLE quiet;
    XML_NODE answers("ANSWERS");
    api_set_answer_element(answers.add_child("ANSWER"));
    if (simulation_load_model(model.c_str()) && simulation_set_groups({}, 0) &&
        simulation_set_parameter(1, fuzz::RULE_TURNS) && simulation_set_parameter(7, 1) && simulation_start(0)) {
      simulation_action(SEQUENCE_ACTION::LOAD_CONFIG, path.c_str(), name.c_str());
      simulation_action(SEQUENCE_ACTION::SHOW_OBJECTS);
      fuzz::walk_simulation(FIRINGS, static_cast<std::uint32_t>(size));
    }
    api_set_answer_element(nullptr);
    simulation_unload();
  }
  fuzz::PRIVATE_FOLDER::get().clean();
  fuzz::reset_processor();
  return 0;
}
