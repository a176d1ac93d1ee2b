// fuzz_main.cpp: the main of the processor's fuzz targets in the fuzz build: libFuzzer's driver,
// run as every program of the processor runs its work (server/start_up.h).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "server/server_tables.h"
#include "server/start_up.h"

/// libFuzzer's driver, from its library without a main.
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*test)(const std::uint8_t* data, std::size_t size));

namespace {

int run_fuzzer(int argc, char** argv) { return LLVMFuzzerRunDriver(&argc, &argv, &LLVMFuzzerTestOneInput); }

}  // namespace

int main(int argc, char** argv) { return run_processor_program(argc, argv, &register_server_tables, &run_fuzzer); }
