// request.cpp: a request document answered in the process by the request server's
// dispatcher, on a fixed knowledge base and fact base loaded anew for each input. The files
// the requests name are those of the process's private folder, its current folder: a document
// with a '/' in a name, a value or an attribute is not answered, so that no request reads or
// writes elsewhere.
#include <unistd.h>

#include <cstring>
#include <sstream>

#include "fuzz_support.h"
#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "server/api_state.h"
#include "server/message_handler.h"
#include "utils/xml_parser.h"

namespace {

// True when `node`, its attributes and its descendants name no path: no '/' in their texts.
bool names_no_path(const XML_NODE& node) {
  auto plain = [](const XML_ITEM& item) {
    return std::strchr(item.name(), '/') == nullptr && std::strchr(item.value(true), '/') == nullptr;
  };
  if (!plain(node)) return false;
  for (std::uint32_t k = 1; k <= node.attribute_count(); ++k)
    if (!plain(*node.attribute_at(k))) return false;
  for (std::uint32_t k = 1; k <= node.child_count(); ++k)
    if (!names_no_path(*node.child_at(k))) return false;
  return true;
}

MESSAGE_HANDLER& handler() {
  static MESSAGE_HANDLER server;
  return server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fuzz::PRIVATE_FOLDER& folder = fuzz::PRIVATE_FOLDER::get();
  // The outside fault-tree generator is a program that does nothing.
  setenv("VARLAN_TREE_GENERATOR", "/bin/true", 1);
  setenv("VARLAN_TREE_TIMEOUT", "5", 1);
  if (chdir(folder.path().c_str()) != 0) {
    std::perror("cannot enter the fuzz folder");
    std::abort();
  }
  handler();
  fuzz::init_processor();
  vrl_simulation().set_load_wait(1, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  const fuzz::PRIVATE_FOLDER& folder = fuzz::PRIVATE_FOLDER::get();
  // The bases as files too, for the requests that load them.
  const std::string& knowledge_base = fuzz::data_text("session/plant.vl");
  const std::string& fact_base = fuzz::data_text("session/site.vl");
  write_bytes("plant.vl", knowledge_base);
  write_bytes("site.vl", fact_base);
  {
    fuzz::QUIET_CONSOLE quiet;
    random_generator().seed(-1);
    api_create_model();
    VRL0_MODEL& model = *api_state().model;
    model.kb_name = model.names.intern("plant");
    if (fuzz::load_knowledge_base(model, knowledge_base, "plant.vl") &&
        fuzz::load_fact_base(model, fact_base, "site.vl"))
      api_state().fact_base_loaded = true;
    MESSAGE_HANDLER& server = handler();
    std::istringstream in(fuzz::text_of(data, size));
    XML_PARSER reader(&main_reporter());
    XML_NODE answers("ANSWERS");
    api_set_answer_element(answers.add_child("ANSWER"));
    if (reader.parse_stream(in, true) && reader.root() != nullptr && reader.root()->has_name("REQUESTS") &&
        names_no_path(*reader.root())) {
      answers.delete_child(1);
      api_set_answer_element(nullptr);
      XML_NODE* root = reader.root();
      for (std::uint32_t k = 1; k <= root->child_count(); ++k)
        if (server.answer_request(*root->child_at(k), answers) != MESSAGE_HANDLER::AFTER::NEXT) break;
    }
    api_set_answer_element(nullptr);
    std::ostringstream out;
    answers.write_document(out);
    // What a request may have left: a mode, a simulation, settings of the dialogue.
    simulation_unload();
    api_end_mode();
    api_drop_request_state();
    api_state().model.reset();
    server.set_tempo("0");
    server.set_debug(nullptr);
  }
  folder.clean("", "vrlp_work.");
  fuzz::reset_processor();
  return 0;
}
