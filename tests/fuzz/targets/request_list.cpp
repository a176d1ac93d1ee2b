// request_list.cpp: a request-list file (the command line's "-testsxml"), one request file
// named a line, run by the processor's main program in batch mode: each file named answered
// in turn, the answers appended to one answer file. The private folder, the current one,
// holds the request files of a front-end session (loading a base, queries, edits, evaluation,
// simulation, stop) with their bases, and a document that is no request file. A list naming a
// path ('/' or "..") is not run, so that only the private folder is touched, nor one of more
// than 64 names (each exchange may run the preprocessor).
#include <unistd.h>

#include "fuzz_support.h"
#include "order0/vrl_simulation.h"
#include "server/vrlp_main.h"

namespace {

const fuzz::FILE_COPY FILES[] = {
    {"plant.vl", "tests/data/session/plant.vl"},       {"site.vl", "tests/data/session/site.vl"},
    {"01_load.xml", "tests/data/session/01_load.xml"}, {"02_queries.xml", "tests/data/session/02_queries.xml"},
    {"03_edits.xml", "tests/data/session/03_edits.xml"}, {"04_evaluate.xml", "tests/data/session/04_evaluate.xml"},
    {"05_simulate.xml", "tests/data/session/05_simulate.xml"}, {"09_stop.xml", "tests/data/session/09_stop.xml"},
    {"answers.xml", "tests/data/session/01_load.answers.xml"},
};
constexpr int MOST_NAMES = 64;

// True when the list may be run: no line names a path, and not too many lines.
bool runnable(const std::string& list) {
  if (!fuzz::names_no_path(list)) return false;
  int lines = 0;
  for (char c : list) lines += c == '\n';
  return lines <= MOST_NAMES;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init_processor();
  fuzz::enter_private_folder();
  fuzz::bound_preprocessor();
  vrl_simulation().set_load_wait(1, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::INPUT_LIMIT) return -1;
  const std::string list = fuzz::text_of(data, size);
  if (!runnable(list)) return -1;
  fuzz::write_copies(FILES);
  write_bytes("list.txt", list);
  {
    fuzz::QUIET_CONSOLE quiet;
    const char* arguments[] = {"vrlp", "-testsxml", "list.txt", "-answer", "result.xml", nullptr};
    vrlp_main(5, const_cast<char**>(arguments));
    fuzz::end_study();
  }
  fuzz::reset_processor();
  return 0;
}
