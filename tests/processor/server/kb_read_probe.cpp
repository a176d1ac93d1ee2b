// kb_read_probe.cpp: reads a knowledge base as vrlp does (preprocessor and reader) without
// verifying it, for scripts/kb_benchmark.sh, which times reading apart from verification.
// Usage: kb_read_probe FILE.vl; exit code 0 when the text was read without error, else 2.
#include "model/vrl1_model.h"
#include "server/kb_loading.h"
#include "server/server_tables.h"
#include "server/start_up.h"
#include "utils/error_manager.h"

namespace {

int probe(int argc, char** argv) {
  if (argc != 2) return 1;
  main_reporter().set_threshold(6);
  // Left to the system at exit, as vrlp leaves its model: freeing it is no part of reading.
  static VRL1_MODEL* model = new VRL1_MODEL;
  return read_knowledge_base(*model, argv[1], "VARLAN") ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) { return run_processor_program(argc, argv, &register_server_tables, probe); }
