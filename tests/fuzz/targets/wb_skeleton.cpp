// wb_skeleton.cpp: a Varlan text through the workbench's reader of its declarative
// skeleton (types, members, steps, groups, systems), then the linking of the types.
#include "fuzz_support.h"
#include "kb/vrlkb.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_workbench(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  {
    CVrlKB kb;
    kb.readText(fuzz::text_of(data, size), false);
  }
  fuzz::reset_workbench();
  return 0;
}
