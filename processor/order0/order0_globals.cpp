// order0_globals.cpp: the order-0 library's start-up unit. Its objects are members of one
// object built after the foundation's start-up unit (a higher init_priority) and destroyed
// before it, so that the order-0 reporter finds the string pool and the catalogue rows ready.
#include "order0/order0_globals.h"

#include <iostream>

#include "order0/kiss_rng.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_simulation.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/message_tables.h"

namespace {

struct ORDER0_GLOBALS {
  VRL_SIMULATION simulation;
  DYNTAB<SIMULATION_TARGET> simulation_targets;
  KISS_RNG random_generator{-1};
  // The order-0 reader's tables take their place here.
  DISPLAY_CATALOGUE order0_keyword_catalogue{ORDER0_KEYWORD_TABLE};
  DISPLAY_CATALOGUE order0_catalogue{ORDER0_KEYWORD_TABLE};
  ERROR_MANAGER order0_reporter{&order0_catalogue, VRL0_MESSAGE_TABLE, &std::cerr};
};

ORDER0_GLOBALS globals __attribute__((init_priority(201)));

}  // namespace

VRL_SIMULATION& vrl_simulation() { return globals.simulation; }
DYNTAB<SIMULATION_TARGET>& simulation_targets() { return globals.simulation_targets; }
KISS_RNG& random_generator() { return globals.random_generator; }
DISPLAY_CATALOGUE& order0_keyword_catalogue() { return globals.order0_keyword_catalogue; }
DISPLAY_CATALOGUE& order0_catalogue() { return globals.order0_catalogue; }
ERROR_MANAGER& order0_reporter() { return globals.order0_reporter; }
