// order0_text.cpp: an order-0 text through the order-0 reader: its grammar, its checks and
// the making of the compiled model, in memory. The first byte's parity chooses the folding of
// constant sub-expressions (even: folded, as the processor reads).
#include <cstdio>

#include "fuzz_support.h"
#include "order0/compiled_model.h"
#include "order0/order0_globals.h"
#include "readers/parse_param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  fuzz::init_processor();
  std::string text = fuzz::text_of(data, size);
  {
    fuzz::QUIET_CONSOLE quiet;
    PARSE_PARAM reading(size > 0 && (data[0] & 1) ? 0 : 1);
    // The text as given: a NUL byte is one only when the input holds it.
    std::FILE* file = fmemopen(text.data(), text.size(), "r");
    if (file == nullptr) return -1;
    const std::uint32_t errors = order0_reporter().error_count();
    reading.parse_stream(file, "model.vl");
    std::fclose(file);
    if (order0_reporter().error_count() == errors && reading.check_model()) {
      COMPILED_MODEL model;
      reading.fill_compiled_model(model);
    }
  }
  fuzz::reset_processor();
  return 0;
}
