// study_xml.cpp: an XML configuration file, or a fault-tree description, read into one of the
// studies of the tests and samples, then instantiated: configurations applied, the tree's
// gates made rules, the order-0 text written, read back and compiled, the reports made into an
// answer. The first byte chooses: bit 0 even a configuration file, odd a fault-tree description;
// bits 1 and 2 the study; bit 3 whether the attributes are resolved too.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::request_server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::INPUT_LIMIT) return -1;
  const bool tree = data[0] & 1;
  const fuzz::STUDY& study = fuzz::STUDIES[(data[0] >> 1 & 3) % fuzz::STUDY_COUNT];
  const std::string path = fuzz::PRIVATE_FOLDER::get().file(tree ? "tree.xml" : "configuration.xml");
  {
    fuzz::QUIET_CONSOLE quiet;
    const fuzz::ANSWERING answering;
    write_bytes(path, fuzz::text_of(data + 1, size - 1));
    API_STUDY_FILES files;
    files.xml_configuration = true;
    (tree ? files.eirm : files.configuration) = path;
    if (fuzz::load_study(study)) fuzz::instantiate_study(files, data[0] & 8);
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
