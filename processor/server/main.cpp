// main.cpp: the processor vrlp, started as every program of the processor starts.
#include "server/api_state.h"
#include "server/server_tables.h"
#include "server/start_up.h"
#include "server/vrlp_main.h"

int main(int argc, char** argv) {
  const int exit_code = run_processor_program(argc, argv, &register_server_tables, &vrlp_main);
  // The exit leaves the model to the system rather than freeing it.
  api_keep_model_at_exit();
  return exit_code;
}
