// memory_guard.h: work that runs out of memory is given up and answered, the program goes on.
#pragma once

#include <functional>

/// Runs `work` (a request, a step of a batch run) and gives its result. When memory runs out in
/// it (std::bad_alloc), reports XML_out_of_memory (into the answer of a request) and gives
/// false; the model, which the work may have left half changed, is then replaced by an empty
/// one, and the reporters' contexts the work left open are closed.
bool run_within_memory(const std::function<bool()>& work);
