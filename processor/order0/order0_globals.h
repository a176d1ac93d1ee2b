// order0_globals.h: the order-0 library's process-wide objects: the simulation, its targets,
// the random generator and the order-0 reporter with its catalogues. They are created before
// main runs, after the foundation's (process_globals.h), and destroyed before them.
#pragma once

#include "utils/dyntab.h"

class DISPLAY_CATALOGUE;
class ERROR_MANAGER;
class KISS_RNG;
class VRL_SIMULATION;
struct SIMULATION_TARGET;

VRL_SIMULATION& vrl_simulation();  ///< The step-by-step simulation.
/// Target table of the loaded simulation model; empty until a model is loaded.
DYNTAB<SIMULATION_TARGET>& simulation_targets();
KISS_RNG& random_generator();      ///< The order-0 random generator (seed -1).
DISPLAY_CATALOGUE& order0_keyword_catalogue();  ///< Keywords of the order-0 language.
DISPLAY_CATALOGUE& order0_catalogue();          ///< Texts of the order-0 reporter.
ERROR_MANAGER& order0_reporter();  ///< Reports of the order-0 reader, engine and simulation.
