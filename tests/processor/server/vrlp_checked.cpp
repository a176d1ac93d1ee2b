// vrlp_checked.cpp: the processor vrlp with every step of its simulations checked, stopping at a
// broken invariant (the check build's end-to-end tests run it in place of vrlp).
#include "server/api_state.h"
#include "server/server_tables.h"
#include "server/start_up.h"
#include "server/vrlp_main.h"
#include "simulation_check.h"
#include "utils/invariant.h"

int main(int argc, char** argv) {
  simulation_check().enabled = true;
  set_invariants_stop(true);
  const int exit_code = run_processor_program(argc, argv, &register_server_tables, &vrlp_main);
  api_keep_model_at_exit();
  return exit_code;
}
