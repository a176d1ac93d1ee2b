// request.cpp: a request document answered in the process by the request server's
// dispatcher, on a model that starts empty each time: the requests load a knowledge base, its
// description, a fact base and the study's macro files, configurations and tree options from
// the process's private folder, its current folder, which holds those of the studies of the
// tests and samples. A document with a path in a name, a value or an attribute ('/' or "..")
// is not answered, so that no request reads or writes elsewhere.
#include <sstream>

#include "fuzz_support.h"
#include "order0/vrl_simulation.h"
#include "server/api_state.h"
#include "server/message_handler.h"
#include "utils/xml_parser.h"

namespace {

const fuzz::FILE_COPY FILES[] = {
    {"plant.vl", "tests/data/session/plant.vl"},
    {"site.vl", "tests/data/session/site.vl"},
    {"water.vl", "tests/data/study/plant.vl"},
    {"water.xml", "tests/data/study/plant.xml"},
    {"water_facts.vl", "tests/data/study/plant_facts.vl"},
    {"water_configurations.xml", "tests/fuzz/data/water_configurations.xml"},
    {"water_configurations.vl", "tests/fuzz/data/water_configurations.vl"},
    {"water_tree.xml", "tests/fuzz/data/water_tree.xml"},
    {"water_states.xml", "tests/fuzz/data/water_states.xml"},
    {"power_supply.vl", "resources/samples/en/power_supply.vl"},
    {"power_supply_facts.vl", "resources/samples/en/study/power_supply_facts.vl"},
    {"power_supply_models.vl", "resources/samples/en/study/power_supply_models.vl"},
    {"power_supply_tree.xml", "resources/samples/en/study/power_supply_tree.xml"},
    {"centrale.vl", "resources/samples/fr/centrale.vl"},
    {"centrale_faits.vl", "resources/samples/fr/etude/centrale_faits.vl"},
    {"centrale_modeles.vl", "resources/samples/fr/etude/centrale_modeles.vl"},
    {"centrale_arbre.xml", "resources/samples/fr/etude/centrale_arbre.xml"},
    {"graphisme.vl", "tests/data/bdc/graphisme.vl"},
    {"graphisme.bdc", "tests/data/bdc/graphisme.bdc"},
    {"configuration.vl", "tests/data/e2e/configuration.vl"},
    {"macro_glm.vl", "tests/data/chain/macro_files/macro_glm.vl"},
    {"pumps.vl", "tests/data/chain/macro_files/pumps.vl"},
    {"without_models.vl", "tests/data/chain/macro_files/without_models.vl"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The outside fault-tree generator is a program that does nothing.
  setenv("VARLAN_TREE_GENERATOR", "/bin/true", 1);
  setenv("VARLAN_TREE_TIMEOUT", "5", 1);
  fuzz::init_processor();
  fuzz::enter_private_folder();
  fuzz::bound_preprocessor();
  fuzz::request_server().read_parameters(nullptr);
  vrl_simulation().set_load_wait(1, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::write_copies(FILES);
  {
    fuzz::QUIET_CONSOLE quiet;
    api_create_model();
    MESSAGE_HANDLER& server = fuzz::request_server();
    std::istringstream in(fuzz::text_of(data, size));
    XML_PARSER reader(&main_reporter());
    XML_NODE answers("ANSWERS");
    api_set_answer_element(answers.add_child("ANSWER"));
    if (reader.parse_stream(in, true) && reader.root() != nullptr && reader.root()->has_name("REQUESTS") &&
        fuzz::names_no_path(*reader.root())) {
      answers.delete_child(1);
      api_set_answer_element(nullptr);
      XML_NODE* root = reader.root();
      for (std::uint32_t k = 1; k <= root->child_count(); ++k)
        if (server.answer_request(*root->child_at(k), answers) != MESSAGE_HANDLER::AFTER::NEXT) break;
    }
    api_set_answer_element(nullptr);
    // Written as a front end gets it (and seen with VRL_FUZZ_VERBOSE).
    answers.write_document(std::cout);
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
