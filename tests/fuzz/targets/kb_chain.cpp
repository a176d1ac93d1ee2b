// kb_chain.cpp: a knowledge base through the whole chain of a study, in the process: its text
// and its description read and verified; the model written in each of its forms, the text
// read back with the description the model writes and verified again; the fact base read,
// verified, written in both forms and the text read back; the simulation mode started (the
// instantiation, the order-0 text written and read back by the order-0 reader, the compiled
// model saved and loaded into the simulation), a few transitions chosen and fired, the mode
// ended. The input is the knowledge-base text, optionally followed by a line "(*BDC*)" and
// the description (.bdc), then by a line "(*FACTS*)" and the fact base.
//
// What the writers make must read back: a written text or description that the readers
// refuse, when what was written from had been accepted, is reported as a fault.
#include <sstream>

#include "fuzz_support.h"
#include "server/api_state.h"
#include "server/fact_base.h"
#include "server/message_handler.h"
#include "utils/xml_node.h"

namespace {

constexpr const char* DESCRIPTION_MARK = "\n(*BDC*)\n";
constexpr const char* FACTS_MARK = "\n(*FACTS*)\n";
constexpr int FIRINGS = 4;

// The parts of an input.
struct PARTS {
  std::string kb, description, facts;
  bool has_description = false, has_facts = false;
};

PARTS split(const std::string& input) {
  PARTS parts;
  std::string rest = input;
  const std::size_t facts = rest.find(FACTS_MARK);
  if (facts != std::string::npos) {
    parts.facts = rest.substr(facts + std::strlen(FACTS_MARK));
    parts.has_facts = true;
    rest.resize(facts);
  }
  const std::size_t description = rest.find(DESCRIPTION_MARK);
  if (description != std::string::npos) {
    parts.description = rest.substr(description + std::strlen(DESCRIPTION_MARK));
    parts.has_description = true;
    rest.resize(description);
  }
  parts.kb = rest;
  return parts;
}

[[noreturn]] void does_not_read_back(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s does not read back:\n%s\n", what, text.c_str());
  std::abort();
}

// Writes `model` in every form; the text and the full description read back and verify.
void write_and_read_back(VRL0_MODEL& model) {
  std::ostringstream text, inherited, tree, schema, xml;
  model.write_text(text, false);
  model.write_text(inherited, true);
  model.print_class_tree(tree, 0, 0);
  {
    XML_NODE document;
    model.write_schema_xml(document);
    document.write_document(schema);
  }
  {
    XML_NODE document;
    model.write_xml(document, false);
    document.write_document(xml);
    XML_NODE summary("ANSWER");
    model.write_xml(*summary.add_child(nullptr), true);
  }
  const std::string description = xml.str();
  VRL0_MODEL copy;
  if (!fuzz::load_knowledge_base(copy, text.str(), "written.vl", &description))
    does_not_read_back("the knowledge base written", text.str() + description);
}

// Writes the fact base in both forms; the text reads back into `model`'s knowledge base.
void write_and_read_back_facts() {
  const std::string text = fuzz::PRIVATE_FOLDER::get().file("facts_written.vl");
  const std::string xml = fuzz::PRIVATE_FOLDER::get().file("facts_written.xml");
  if (!api_write_fact_base(text.c_str(), false)) return;
  api_write_fact_base(xml.c_str(), true);
  const std::string written = read_bytes(text);
  VRL0_MODEL& model = *api_state().model;
  std::ostringstream kb;
  model.write_text(kb, false);
  VRL0_MODEL copy;
  if (fuzz::load_knowledge_base(copy, kb.str(), "written.vl") && !fuzz::load_fact_base(copy, written, "facts.vl"))
    does_not_read_back("the fact base written", written);
}


std::uint32_t hash_of(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t k = 0; k < size; ++k) hash = (hash ^ data[k]) * 16777619u;
  return hash;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  fuzz::enter_private_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  const PARTS parts = split(fuzz::text_of(data, size));
  {
    fuzz::QUIET_CONSOLE quiet;
    api_create_model();
    VRL0_MODEL& model = *api_state().model;
    model.kb_name = model.names.intern("kb");
    if (fuzz::load_knowledge_base(model, parts.kb, "kb.vl", parts.has_description ? &parts.description : nullptr)) {
      write_and_read_back(model);
      if (parts.has_facts && fuzz::load_fact_base(model, parts.facts, "facts.vl")) {
        api_state().fact_base_loaded = true;
        write_and_read_back_facts();
      }
      if (!parts.has_facts || api_state().fact_base_loaded) {
        fuzz::answer_request("START_MODE", {{"MODE", "SIMU"}, {"NB_RULE_TURNS", fuzz::RULE_TURNS_TEXT}});
        fuzz::walk_simulation(FIRINGS, hash_of(data, size));
        fuzz::answer_request("END_MODE", {{"MODE", "SIMU"}});
      }
    } else {
      model.state = VRL1_MODEL::STATE_FAILED;
    }
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
