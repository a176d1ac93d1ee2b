// interactive_sequence.cpp: the sequence the simulation starts.
#include "order0/vrl_state.h"

VRL_SEQUENCE_INT* new_interactive_sequence(EVAL_MODEL& model, std::int32_t start_mode) {
  return new VRL_SEQUENCE_INT(model, start_mode);
}
