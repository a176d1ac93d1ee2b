// server_tables.cpp: the tables of the request server.
#include "server/server_tables.h"

#include "readers/reader_tables.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/message_rows.h"
#include "utils/process_globals.h"

namespace {

// server_messages.def is expanded twice, here for its MH rows and below for its XML rows, so one
// list feeds both tables; #id turns each row's name into its id string, and a row of nulls closes
// the table.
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

}  // namespace

void register_server_tables() {
  // A plain flag without a lock: run_processor_program calls the registration it is given before
  // it creates the work thread.
  static bool done = false;
  if (done) return;
  done = true;
  register_reader_tables();
  main_reporter().add_messages(SERVER_MESSAGES);
  main_catalogue().add_messages(SERVER_TEXTS);
}
