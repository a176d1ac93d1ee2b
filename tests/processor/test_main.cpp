// test_main.cpp: the main of the processor's test programs: they start as vrlp starts
// (server/start_up.h), then run their cases on its work thread.
#include <gtest/gtest.h>

#include "server/start_up.h"

namespace {

int run_tests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace

int main(int argc, char** argv) { return run_processor_program(argc, argv, &run_tests); }
