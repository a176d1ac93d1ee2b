// step_measures.h: what a simulation step costs, measured in the process: the bytes the heap
// holds in live blocks and the processor time the process used.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_STEP_MEASURES_H
#define VRL_TESTS_PROCESSOR_ORDER0_STEP_MEASURES_H

#include <malloc.h>

#include <cstddef>
#include <ctime>

#ifdef VRL_MIMALLOC_HEAP
#include <mimalloc.h>
#endif

/// Bytes the heap holds in live blocks.
inline std::size_t held_bytes() {
#ifdef VRL_MIMALLOC_HEAP
  std::size_t used = 0;
  mi_heap_visit_blocks(
      mi_heap_get_default(), true,
      [](const mi_heap_t*, const mi_heap_area_t*, void* block, std::size_t size, void* sum) {
        if (block != nullptr) *static_cast<std::size_t*>(sum) += size;
        return true;
      },
      &used);
  return used;
#else
  return mallinfo2().uordblks;
#endif
}

/// Processor time of the process: the machine's other work does not count.
inline double cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

#endif
