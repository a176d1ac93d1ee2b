// start_up.cpp: the start of every program of the processor.
#include "server/start_up.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <new>

#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/heap_policy.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"

namespace {

// Room for ten thousand levels of the deepest walk, with the larger frames of a build with
// address checks. Mapped without reserve, only the pages the work goes down to are ever
// committed and counted against the system's commit limit. An address-space limit counts it
// whole: under one it takes an eighth of the limit, but no less than LEAST_WORK_STACK_BYTES,
// eight times the most that the deepest walks of the tests take in a build without address
// checks (some 4 MB).
constexpr std::size_t WORK_STACK_BYTES = std::size_t(512) << 20;
constexpr std::size_t LEAST_WORK_STACK_BYTES = std::size_t(32) << 20;
constexpr std::size_t LIMITED_STACK_SHARE = 8;

// The work thread's stack: its pages, below them one without access that a walk past the
// stack's end faults on.
class WORK_STACK {
 public:
  WORK_STACK() {
    std::size_t bytes = WORK_STACK_BYTES;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      bytes = std::clamp<std::size_t>(limit.rlim_cur / LIMITED_STACK_SHARE / page_size() * page_size(),
                                      LEAST_WORK_STACK_BYTES, WORK_STACK_BYTES);
    void* map = ::mmap(nullptr, bytes + page_size(), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (map == MAP_FAILED) return;
    ::mprotect(map, page_size(), PROT_NONE);
    map_ = static_cast<char*>(map);
    bytes_ = bytes;
  }
  WORK_STACK(const WORK_STACK&) = delete;
  WORK_STACK& operator=(const WORK_STACK&) = delete;
  ~WORK_STACK() {
    if (map_ != nullptr) ::munmap(map_, bytes_ + page_size());
  }
  /// Gives the stack to threads made with `attributes`; false when there is none.
  bool set(pthread_attr_t& attributes) const {
    return map_ != nullptr && pthread_attr_setstack(&attributes, map_ + page_size(), bytes_) == 0;
  }

 private:
  char* map_ = nullptr;
  std::size_t bytes_ = 0;
};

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
  const WORK_STACK stack;
  pthread_attr_t attributes;
  pthread_t worker;
  const bool started = pthread_attr_init(&attributes) == 0 && stack.set(attributes) &&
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
