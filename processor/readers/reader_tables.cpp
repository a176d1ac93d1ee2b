// reader_tables.cpp: the tables of the language readers.
#include "readers/reader_tables.h"

#include "order0/order0_tables.h"
#include "readers/vrl1_kb_parser.h"

void register_reader_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  register_order0_tables();
  register_order1_reader_messages();
}
