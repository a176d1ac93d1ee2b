// heap_policy.cpp: the heap's reserved range, its large pages and the pages it gives back. The
// decisions are the same in every build; only a build on mimalloc acts on its pages.
#include "utils/heap_policy.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

#ifdef VRL_MIMALLOC_HEAP
#include <mimalloc.h>
#endif

HEAP_RANGE large_page_range(std::size_t advised, std::size_t expected, std::size_t reserved) {
  const std::size_t start = std::max(advised, SMALL_HEAP_BYTES);
  const std::size_t end = std::min(expected, reserved) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
  return {start, std::max(start, end)};
}

namespace {

// mimalloc's segments are 32 MiB, aligned on their size. The range holds eight of them, the
// heap of a knowledge base of some 80 MB, beyond which the allocator maps its own; only the
// pages written are ever committed.
constexpr std::size_t SEGMENT_BYTES = std::size_t(32) << 20;
constexpr std::size_t RESERVED_BYTES = 8 * SEGMENT_BYTES;

char* heap_range = nullptr;
std::size_t heap_advised = 0;
// The `HEAP_FREEING_PHASE`s alive, and whether freed pages now go back at once.
int freeing_phases = 0;
bool returning = false;

// The allocator's side: a build on the system's or a sanitizer's allocator has none.
#ifdef VRL_MIMALLOC_HEAP
// Milliseconds a freed page waits before the allocator gives it back: for ever, so that it is
// reused without a page fault, or at once.
constexpr long KEEP_FREED_PAGES = long(1) << 40;
constexpr long RETURN_FREED_PAGES = 0;

// Readable and writable from the start, so that the allocator's commits change no mapping (a
// range split into small mappings cannot take large pages), and zero; handed over as not
// committed, so that it may give freed pages back.
bool hand_over(char* range) {
  if (!mi_manage_os_memory(range, RESERVED_BYTES, false, false, true, -1)) return false;
  mi_option_set(mi_option_decommit_delay, KEEP_FREED_PAGES);
  return true;
}
void return_freed_pages(bool returned) {
  mi_option_set(mi_option_decommit_delay, returned ? RETURN_FREED_PAGES : KEEP_FREED_PAGES);
}
#else
// The range stays reserved and unused: the decisions and the advice on its pages are made as
// on mimalloc.
bool hand_over(char*) { return true; }
void return_freed_pages(bool) {}
#endif

}  // namespace

void heap_start() {
  if (heap_range != nullptr) return;
  void* map = ::mmap(nullptr, RESERVED_BYTES + SEGMENT_BYTES, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) return;
  // The range keeps the aligned part of what was mapped; the rest goes back.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t start = (first + SEGMENT_BYTES - 1) & ~std::uintptr_t{SEGMENT_BYTES - 1};
  if (start > first) ::munmap(map, start - first);
  ::munmap(reinterpret_cast<void*>(start + RESERVED_BYTES), first + SEGMENT_BYTES - start);
  char* range = reinterpret_cast<char*>(start);
  if (!hand_over(range)) {
    ::munmap(range, RESERVED_BYTES);
    return;
  }
  heap_range = range;
}

void heap_before_read(std::size_t text_bytes) {
  if (heap_range == nullptr) return;
  const HEAP_RANGE range = large_page_range(heap_advised, text_bytes / 2 * 5, RESERVED_BYTES);
  if (range.end <= range.start) return;
  // A hint only: where the system has no large pages for the range, its pages stay small.
  ::madvise(heap_range + range.start, range.end - range.start, MADV_HUGEPAGE);
  heap_advised = range.end;
}

HEAP_FREEING_PHASE::HEAP_FREEING_PHASE() {
  if (freeing_phases++ != 0 || heap_range == nullptr || heap_advised != 0) return;
  returning = true;
  return_freed_pages(true);
}

HEAP_FREEING_PHASE::~HEAP_FREEING_PHASE() {
  if (--freeing_phases != 0 || !returning) return;
  returning = false;
  return_freed_pages(false);
}

HEAP_STATE heap_state() { return {heap_range != nullptr, heap_advised, returning}; }
