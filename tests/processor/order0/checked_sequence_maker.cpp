// checked_sequence_maker.cpp: in the check build, the sequence the simulation starts is checked
// step by step.
#include "simulation_check.h"

VRL_SEQUENCE_INT* new_interactive_sequence(EVAL_MODEL& model, std::int32_t start_mode) {
  return new CHECKED_SEQUENCE(model, start_mode);
}
