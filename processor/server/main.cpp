// main.cpp: the processor vrlp. The work runs on a thread of its own with a large stack:
// expressions may be nested up to ten thousand levels deep, and every walk over one (reading,
// verification, printing) goes one call deeper per level. The main thread only waits.
#include <pthread.h>

#include <csignal>
#include <cstddef>

#include "server/api_state.h"
#include "server/vrlp_main.h"
#include "utils/atomic_file.h"
#include "utils/heap_policy.h"

namespace {

// Room for ten thousand levels of the deepest walk, with the larger frames of a build with
// address checks; only the pages used are ever committed.
constexpr std::size_t WORK_STACK_BYTES = std::size_t(512) << 20;

struct WORK {
  int argc;
  char** argv;
  int exit_code;
};

void* run(void* data) {
  WORK* work = static_cast<WORK*>(data);
  work->exit_code = vrlp_main(work->argc, work->argv);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with its error like any other, rather than ending
  // the processor; the programs it starts get the default back.
  std::signal(SIGXFSZ, SIG_IGN);
  // A failed write on the standard output is said with its cause.
  keep_standard_output_errors();
  heap_start();  // before the work thread, whose heap then starts in the range
  WORK work{argc, argv, 0};
  pthread_attr_t attributes;
  pthread_t worker;
  const bool started = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, WORK_STACK_BYTES) == 0 &&
                       pthread_create(&worker, &attributes, &run, &work) == 0;
  pthread_attr_destroy(&attributes);
  if (started) {
    pthread_join(worker, nullptr);
  } else {
    work.exit_code = vrlp_main(argc, argv);  // the usual stack, rather than nothing
  }
  // The exit leaves the model to the system rather than freeing it.
  api_keep_model_at_exit();
  return work.exit_code;
}
