// heap_pages.cpp: the allocator's reserved range and its large pages.
#include "server/heap_pages.h"

#include <algorithm>

#include "utils/system_utils.h"

#ifdef VRL_MIMALLOC_HEAP
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#endif

HEAP_RANGE large_page_range(std::size_t advised, std::size_t expected, std::size_t reserved) {
  const std::size_t start = std::max(advised, SMALL_HEAP_BYTES);
  const std::size_t end = std::min(expected, reserved) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
  return {start, std::max(start, end)};
}

#ifdef VRL_MIMALLOC_HEAP
namespace {

// mimalloc's segments are 32 MiB, aligned on their size. The range holds eight of them, the
// heap of a knowledge base of some 80 MB, beyond which the allocator maps its own; only the
// pages written are ever committed.
constexpr std::size_t SEGMENT_BYTES = std::size_t(32) << 20;
constexpr std::size_t RESERVED_BYTES = 8 * SEGMENT_BYTES;

char* heap_start = nullptr;
std::size_t heap_advised = 0;

// A hint only: where the system has no large pages for the range, its pages stay small.
void advise_large_pages(std::size_t expected) {
  const HEAP_RANGE range = large_page_range(heap_advised, expected, RESERVED_BYTES);
  if (range.end <= range.start) return;
  ::madvise(heap_start + range.start, range.end - range.start, MADV_HUGEPAGE);
  heap_advised = range.end;
}

}  // namespace
#endif

void reserve_heap_pages() {
#ifdef VRL_MIMALLOC_HEAP
  if (heap_start != nullptr) return;
  void* map = ::mmap(nullptr, RESERVED_BYTES + SEGMENT_BYTES, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) return;
  // The range keeps the aligned part of what was mapped; the rest goes back.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t start = (first + SEGMENT_BYTES - 1) & ~std::uintptr_t{SEGMENT_BYTES - 1};
  if (start > first) ::munmap(map, start - first);
  ::munmap(reinterpret_cast<void*>(start + RESERVED_BYTES), first + SEGMENT_BYTES - start);
  char* heap = reinterpret_cast<char*>(start);
  // Committed and zero: the allocator neither commits the range piece by piece, which would
  // split it into small mappings that large pages cannot back, nor clears it again.
  if (!mi_manage_os_memory(heap, RESERVED_BYTES, true, false, true, -1)) {
    ::munmap(heap, RESERVED_BYTES);
    return;
  }
  heap_start = heap;
  set_heap_growth_handler(&advise_large_pages);
#endif
}
