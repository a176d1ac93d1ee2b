// startup_standin.h: what the request server's start-up (MESSAGE_HANDLER) sets up that the
// output of the readers and of the order-0 library rests on, for the tests of those layers
// that do not link the server: the keyword tables and the main reporter's layout. The rows of
// the server's own message table are not among them: the tests of those texts are the server's.
#ifndef VRL_TESTS_PROCESSOR_STARTUP_STANDIN_H
#define VRL_TESTS_PROCESSOR_STARTUP_STANDIN_H

#include "expressions/keyword_tables.h"
#include "model/vrl1_graphic.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

/// Sets up, when made, the keyword tables and the main reporter's layout as the server does.
struct SERVER_STARTUP_STANDIN {
  SERVER_STARTUP_STANDIN() {
    init_keyword_key_tables();
    init_connection_rule_words();
    ERROR_MANAGER& reporter = main_reporter();
    reporter.set_warning_prefix("\t");
    reporter.set_info_prefix("\t");
    reporter.set_context_indent(" ");
  }
};

#endif
