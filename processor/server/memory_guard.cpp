// memory_guard.cpp: work that runs out of memory is given up and answered, the program goes on.
#include "server/memory_guard.h"

#include <new>

#include "order0/order0_globals.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/heap_policy.h"
#include "utils/process_globals.h"

bool run_within_memory(MODEL_USE use, const std::function<bool()>& work) {
  ERROR_MANAGER& reporter = main_reporter();
  const int depth = reporter.context_depth();
  const int order0_depth = order0_reporter().context_depth();
  try {
    return work();
  } catch (const std::bad_alloc&) {
    heap_ran_out();
  }
  reporter.pop_contexts_to(depth);
  order0_reporter().pop_contexts_to(order0_depth);
  // Freed first: the room for what follows.
  if (use == MODEL_USE::CHANGES) api_create_model();
  reporter.report("XML_out_of_memory");
  if (use == MODEL_USE::CHANGES) reporter.report("XML_model_dropped");
  return false;
}
