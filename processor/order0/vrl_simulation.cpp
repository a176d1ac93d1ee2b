// vrl_simulation.cpp: life of the simulation object.
#include "order0/vrl_simulation.h"

// Loading a model is the only way to own a sequence or a model; until the loader exists
// both stay null and there is nothing to release.
VRL_SIMULATION::~VRL_SIMULATION() = default;
