// heap_pages.cpp: the allocator's reserved range, its large pages, and the pages it gives back.
#include "server/heap_pages.h"

#include <algorithm>

#include "utils/system_utils.h"

#ifdef VRL_MIMALLOC_HEAP
#include <mimalloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>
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
// Milliseconds a freed page waits before the allocator gives it back: for ever, so that it is
// reused without a page fault, or at once.
constexpr long KEEP_FREED_PAGES = long(1) << 40;
constexpr long RETURN_FREED_PAGES = 0;

char* heap_start = nullptr;
std::size_t heap_advised = 0;
// The thread's heap for short-lived objects, made at its first room.
thread_local mi_heap_t* short_lived_heap = nullptr;

// A hint only: where the system has no large pages for the range, its pages stay small.
void advise_large_pages(std::size_t expected) {
  const HEAP_RANGE range = large_page_range(heap_advised, expected, RESERVED_BYTES);
  if (range.end <= range.start) return;
  ::madvise(heap_start + range.start, range.end - range.start, MADV_HUGEPAGE);
  heap_advised = range.end;
}

// Short-lived objects are kept apart, and freed pages given back, while the heap is on small
// pages only: giving back part of a large page would split it, and a large heap reuses what
// it frees.
bool small_heap() { return heap_advised == 0; }

bool open_short_lived(bool open) {
  if (!open || !small_heap()) return false;
  if (short_lived_heap == nullptr) short_lived_heap = mi_heap_new();
  return short_lived_heap != nullptr;
}

void* new_short_lived(std::size_t bytes) {
  void* room = mi_heap_malloc(short_lived_heap, bytes);
  if (room == nullptr) throw std::bad_alloc();
  return room;
}

// The pages the thread's short-lived heap keeps for reuse once they are empty.
void release_short_lived_pages() {
  if (short_lived_heap != nullptr) mi_heap_collect(short_lived_heap, true);
}

void return_freed_pages(bool returned) {
  mi_option_set(mi_option_decommit_delay, returned && small_heap() ? RETURN_FREED_PAGES : KEEP_FREED_PAGES);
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
  // Readable and writable from the start, so that the allocator's commits change no mapping
  // (a range split into small mappings cannot take large pages), and zero; handed over as
  // not committed, so that it may give freed pages back.
  if (!mi_manage_os_memory(heap, RESERVED_BYTES, false, false, true, -1)) {
    ::munmap(heap, RESERVED_BYTES);
    return;
  }
  mi_option_set(mi_option_decommit_delay, KEEP_FREED_PAGES);
  heap_start = heap;
  HEAP_HANDLERS handlers;
  handlers.expect = &advise_large_pages;
  handlers.open_short_lived = &open_short_lived;
  handlers.short_lived_new = &new_short_lived;
  handlers.short_lived_freed = &release_short_lived_pages;
  handlers.return_freed = &return_freed_pages;
  set_heap_handlers(handlers);
#endif
}
