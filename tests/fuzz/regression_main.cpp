// regression_main.cpp: runs a fuzz target's entry on kept inputs, without libFuzzer: every file
// of the folders (or the files) named on the command line, in name order. A fault shows as the
// crash or the sanitizer's report of the run; the exit code is 0 otherwise.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#ifdef VRL_FUZZ_PROCESSOR
#include "server/server_tables.h"
#include "server/start_up.h"
#endif

namespace {

int run_inputs(int argc, char** argv) {
  std::vector<std::string> files;
  for (int k = 1; k < argc; ++k) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[k], error)) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[k], error))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    } else if (std::filesystem::exists(argv[k], error)) {
      files.push_back(argv[k]);
    }
  }
  std::sort(files.begin(), files.end());
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::string& file : files) {
    const std::string input = read_bytes(file);
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::printf("%zu inputs run\n", files.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef VRL_FUZZ_PROCESSOR
  // The processor's targets run as the processor's programs do.
  return run_processor_program(argc, argv, &register_server_tables, &run_inputs);
#else
  return run_inputs(argc, argv);
#endif
}
