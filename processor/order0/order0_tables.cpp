// order0_tables.cpp: the tables of the order-0 models and studies.
#include "order0/order0_tables.h"

#include "model/model_tables.h"
#include "order0/xml_config_parser.h"
#include "utils/process_globals.h"

void register_order0_tables() {
  static bool done = false;
  if (done) return;
  done = true;
  register_model_tables();
  register_xml_study_messages(main_reporter());
}
