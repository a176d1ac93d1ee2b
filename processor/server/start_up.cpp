// start_up.cpp: the start of every program of the processor, and the server's message tables.
#include "server/start_up.h"

#include <pthread.h>

#include <csignal>
#include <cstddef>

#include "expressions/keyword_tables.h"
#include "model/vrl1_graphic.h"
#include "model/xml_model_parser.h"
#include "order0/xml_config_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "utils/atomic_file.h"
#include "utils/error_manager.h"
#include "utils/heap_policy.h"
#include "utils/message_catalogue.h"
#include "utils/message_rows.h"
#include "utils/process_globals.h"

namespace {

const DISPLAY_ROW SERVER_TEXTS[] = {
#define MH(id, fr, en) {#id, fr, en},
#include "server/server_messages.def"
    {nullptr, nullptr, nullptr},
};

const ERROR_ROW SERVER_MESSAGES[] = {
#define XML(id, level, fr, en) {#id, level, fr, en},
#include "server/server_messages.def"
    {nullptr, 0, nullptr, nullptr},
};

// Room for ten thousand levels of the deepest walk, with the larger frames of a build with
// address checks; only the pages used are ever committed.
constexpr std::size_t WORK_STACK_BYTES = std::size_t(512) << 20;

// What the work rests on: the process's settings, then the messages every layer reports and
// the tables the readers and writers print from.
void set_up_process() {
  // A write past the file-size limit fails with its error like any other, rather than ending
  // the process; the programs it starts get the default back.
  std::signal(SIGXFSZ, SIG_IGN);
  keep_standard_output_errors();
  heap_start();  // before the work thread, whose heap then starts in the range
  ERROR_MANAGER& reporter = main_reporter();
  register_xml_model_messages(reporter);
  register_xml_study_messages(reporter);
  register_order1_reader_messages();
  reporter.add_messages(SERVER_MESSAGES);
  main_catalogue().add_messages(SERVER_TEXTS);
  reporter.set_warning_prefix("\t");
  reporter.set_info_prefix("\t");
  reporter.set_context_indent(" ");
  init_keyword_key_tables();
  init_connection_rule_words();
}

struct WORK {
  int argc;
  char** argv;
  int (*work)(int, char**);
  int result;
};

void* run(void* data) {
  WORK* work = static_cast<WORK*>(data);
  work->result = work->work(work->argc, work->argv);
  return nullptr;
}

}  // namespace

int run_processor_program(int argc, char** argv, int (*work)(int argc, char** argv)) {
  set_up_process();
  WORK running{argc, argv, work, 0};
  pthread_attr_t attributes;
  pthread_t worker;
  const bool started = pthread_attr_init(&attributes) == 0 &&
                       pthread_attr_setstacksize(&attributes, WORK_STACK_BYTES) == 0 &&
                       pthread_create(&worker, &attributes, &run, &running) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return work(argc, argv);  // the usual stack, rather than nothing
  // Signals sent to the process (an interrupt, a timer) reach the thread that works.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pthread_join(worker, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return running.result;
}
