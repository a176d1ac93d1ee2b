// memory_guard.h: work that runs out of memory is given up and answered, the program goes on.
#pragma once

#include <functional>

/// What a piece of work does to the model, and so what running out of memory in it leaves.
enum class MODEL_USE {
  /// Changes nothing in the model (checks, evaluations, lists, shows, writes of files): what it
  /// added for its own use goes as it unwinds, and the model is kept.
  READS,
  /// May leave the model half changed (loads, edits, instantiations, simulation steps): the
  /// model is dropped for an empty one, and the answer says so and what to do.
  CHANGES,
};

/// Runs `work` (a request, a step of a batch run) and gives its result. When memory runs out in
/// it (std::bad_alloc), closes the reporters' contexts the work left open, reports
/// XML_out_of_memory (into the answer of a request) and gives false; work that changes the
/// model also drops it for an empty one and reports XML_model_dropped.
bool run_within_memory(MODEL_USE use, const std::function<bool()>& work);
