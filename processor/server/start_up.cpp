// start_up.cpp: the start of every program of the processor.
#include "server/start_up.h"

#include <pthread.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <new>

#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/heap_policy.h"
#include "utils/process_globals.h"

namespace {

// Room for ten thousand levels of the deepest walk, with the larger frames of a build with
// address checks; only the pages used are ever committed.
constexpr std::size_t WORK_STACK_BYTES = std::size_t(512) << 20;

// What the work rests on: the process's settings, the main reporter's layout, then the tables
// of the program's layers.
void set_up_process(void (*tables)()) {
  // A write past the file-size limit fails with its error like any other, rather than ending
  // the process; the programs it starts get the default back.
  std::signal(SIGXFSZ, SIG_IGN);
  keep_standard_output_errors();
  heap_start();  // before the work thread, whose heap then starts in the range
  ERROR_MANAGER& reporter = main_reporter();
  reporter.set_warning_prefix("\t");
  reporter.set_info_prefix("\t");
  reporter.set_context_indent(" ");
  if (tables) tables();
}

struct WORK {
  int argc;
  char** argv;
  int (*work)(int, char**);
  int result;
};

// The exit code of a program that memory ran out for, as for work left undone.
constexpr int EXIT_OUT_OF_MEMORY = 2;

// Runs `step`; when memory runs out where no work can be given up and answered (the program's
// set-up, or outside the requests), says so and gives EXIT_OUT_OF_MEMORY, rather than ending
// the program without a word.
template <class STEP>
int said_out_of_memory(STEP step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    heap_ran_out();
    try {
      main_reporter().report("XML_out_of_memory");
    } catch (const std::bad_alloc&) {
      // Not even the room to say it: the id, written without allocating.
      std::fputs("XML_out_of_memory\n", stderr);
    }
    return EXIT_OUT_OF_MEMORY;
  }
}

void* run(void* data) {
  WORK* work = static_cast<WORK*>(data);
  work->result = said_out_of_memory([work] { return work->work(work->argc, work->argv); });
  return nullptr;
}

}  // namespace

int run_processor_program(int argc, char** argv, void (*tables)(), int (*work)(int argc, char** argv)) {
  if (said_out_of_memory([tables] {
        set_up_process(tables);
        return 0;
      }) != 0)
    return EXIT_OUT_OF_MEMORY;
  WORK running{argc, argv, work, 0};
  pthread_attr_t attributes;
  pthread_t worker;
  const bool started = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, WORK_STACK_BYTES) == 0 &&
                       pthread_create(&worker, &attributes, &run, &running) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return said_out_of_memory([&] { return work(argc, argv); });  // the usual stack, rather than nothing
  // Signals sent to the process (an interrupt, a timer) reach the thread that works.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_join(worker, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return running.result;
}
