// test_main.cpp: the main of the processor's test programs: they start as vrlp starts
// (server/start_up.h), with the tables of their layer and of those below it (VRL_TEST_TABLES,
// declared in VRL_TEST_TABLES_HEADER; none for the foundation's), then run their cases on its
// work thread. In the check build (VRL_SIMULATION_CHECK) every simulation they run is checked,
// and a broken invariant stops them.
#include <gtest/gtest.h>

#include "server/start_up.h"
#include "utils/invariant.h"
#ifdef VRL_TEST_TABLES_HEADER
#include VRL_TEST_TABLES_HEADER
#endif
#ifdef VRL_SIMULATION_CHECK
#include "simulation_check.h"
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

int main(int argc, char** argv) {
#ifdef VRL_SIMULATION_CHECK
  // The check build checks every simulation, and stops at a broken invariant.
  simulation_check().enabled = true;
  set_invariants_stop(true);
#endif
  return run_processor_program(argc, argv, TABLES, &run_tests);
}
