// test_main.cpp: the main of the processor's test programs: they start as vrlp starts
// (server/start_up.h), with the tables of their layer and of those below it (VRL_TEST_TABLES,
// declared in VRL_TEST_TABLES_HEADER; none for the foundation's), then run their cases on its
// work thread.
#include <gtest/gtest.h>

#include "server/start_up.h"
#ifdef VRL_TEST_TABLES_HEADER
#include VRL_TEST_TABLES_HEADER
#endif

namespace {

int run_tests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#ifdef VRL_TEST_TABLES
void (*const TABLES)() = &VRL_TEST_TABLES;
#else
void (*const TABLES)() = nullptr;
#endif

}  // namespace

int main(int argc, char** argv) { return run_processor_program(argc, argv, TABLES, &run_tests); }
