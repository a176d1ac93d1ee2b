// study_xml.cpp: an XML configuration file, or a fault-tree description, read into a fixed
// knowledge base and fact base. The first byte chooses: even a configuration file, odd a
// fault-tree description.
#include "fuzz_support.h"
#include "order0/xml_config_parser.h"
#include "order0/xml_eirm_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  const bool tree = data[0] & 1;
  const std::string path = fuzz::PRIVATE_FOLDER::get().file(tree ? "tree.xml" : "configuration.xml");
  write_bytes(path, fuzz::text_of(data + 1, size - 1));
  {
    fuzz::QUIET_CONSOLE quiet;
    VRL0_MODEL model;
    if (fuzz::load_knowledge_base(model, fuzz::data_text("session/plant.vl"), "plant.vl") &&
        fuzz::load_fact_base(model, fuzz::data_text("session/site.vl"), "site.vl")) {
      if (tree)
        load_eirm_file(model, path.c_str());
      else
        load_xml_configurations(model, path.c_str());
    }
  }
  fuzz::PRIVATE_FOLDER::get().clean();
  fuzz::reset_processor();
  return 0;
}
