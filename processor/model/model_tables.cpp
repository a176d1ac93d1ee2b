// model_tables.cpp: the tables of the knowledge-base model and its expressions.
#include "model/model_tables.h"

#include "expressions/keyword_tables.h"
#include "model/vrl1_graphic.h"
#include "model/xml_model_parser.h"
#include "utils/process_globals.h"

void register_model_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  register_xml_model_messages(main_reporter());
  init_keyword_key_tables();
  init_connection_rule_words();
}
