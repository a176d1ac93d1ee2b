// kb_description.cpp: a knowledge-base description (.bdc) read into the model of a fixed
// knowledge-base text, which is then verified, as a loading with a description does.
#include <sstream>

#include "fuzz_support.h"
#include "model/xml_model_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  {
    fuzz::QUIET_CONSOLE quiet;
    VRL0_MODEL model;
    model.expressions.set_text_reader(&expression_text_reader());
    model.create_root_type("VARLAN");
    bool read;
    {
      VRL1_KB_PARSER parser(model);
      read = parser.parse_file("types.vl", ("# 1 \"types.vl\"\n" + fuzz::data_text("bdc/types.vl")).c_str());
    }
    if (read) {
      XML_V1MODEL_PARSER description(&main_reporter(), model);
      std::istringstream in(fuzz::text_of(data, size));
      if (description.parse_stream(in, false) && description.load_file(nullptr)) model.verify();
    }
  }
  fuzz::reset_processor();
  return 0;
}
