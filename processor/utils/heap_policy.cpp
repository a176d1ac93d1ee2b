// heap_policy.cpp: the heap's reserved range, its large pages, the pages it gives back and what
// it does when memory runs out. The range and its pages exist only where the program's allocator
// takes them; the reserve for running out of memory is every program's.
#include "utils/heap_policy.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>

HEAP_RANGE large_page_range(std::size_t advised, std::size_t expected, std::size_t reserved) {
  const std::size_t start = std::max(advised, SMALL_HEAP_BYTES);
  const std::size_t end = std::min(expected, reserved) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
  return {start, std::max(start, end)};
}

namespace {

// mimalloc's segments are 32 MiB, aligned on their size. The range holds eight of them, the
// heap of a knowledge base of some 80 MB, beyond which the allocator maps its own; only the
// pages written are ever committed. Under an address-space limit, which counts the range
// whole, used or not, it takes a sixteenth of the limit at most.
constexpr std::size_t SEGMENT_BYTES = std::size_t(32) << 20;
constexpr std::size_t RESERVED_BYTES = 8 * SEGMENT_BYTES;
constexpr std::size_t LIMITED_SHARE = 16;

char* heap_range = nullptr;
std::size_t heap_range_bytes = 0;
std::size_t heap_advised = 0;
// The reserve for work that runs out of memory, null once given back; the times work ran out.
void* reserve = nullptr;
std::size_t reserved_bytes = 0;
unsigned exhaustions = 0;
// The `HEAP_FREEING_PHASE`s alive, and whether freed pages now go back at once.
int freeing_phases = 0;
bool returning = false;

// The program's allocator, when it takes the range; null: the program keeps the system's.
const HEAP_ALLOCATOR* allocator = nullptr;

// The process's address-space limit, 0 when there is none.
std::size_t address_space_limit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// Bytes of the heap's range: all of it, or a share of the address-space limit in whole segments.
std::size_t range_bytes() {
  const std::size_t limit = address_space_limit();
  if (limit == 0) return RESERVED_BYTES;
  return std::min(RESERVED_BYTES, limit / LIMITED_SHARE / SEGMENT_BYTES * SEGMENT_BYTES);
}

// Bytes of the reserve: all of it, or the same share of the address-space limit.
std::size_t reserve_bytes() {
  const std::size_t limit = address_space_limit();
  return limit == 0 ? OUT_OF_MEMORY_RESERVE_BYTES : std::min(OUT_OF_MEMORY_RESERVE_BYTES, limit / LIMITED_SHARE);
}

void take_reserve() {
  // Readable and writable, so that it counts against the commit limit as the memory it stands
  // for would; never written, so that none of it is ever resident.
  const std::size_t bytes = reserve_bytes();
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return;
  reserve = map;
  reserved_bytes = bytes;
}

void give_reserve_back() {
  if (reserve == nullptr) return;
  ::munmap(reserve, reserved_bytes);
  reserve = nullptr;
}

void out_of_memory() {
  give_reserve_back();
  throw std::bad_alloc();
}

void set_up_range() {
  const std::size_t bytes = range_bytes();
  if (allocator == nullptr || bytes == 0) return;
  void* map = ::mmap(nullptr, bytes + SEGMENT_BYTES, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) return;
  // The range keeps the aligned part of what was mapped; the rest goes back.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(map);
  const std::uintptr_t start = (first + SEGMENT_BYTES - 1) & ~std::uintptr_t{SEGMENT_BYTES - 1};
  if (start > first) ::munmap(map, start - first);
  ::munmap(reinterpret_cast<void*>(start + bytes), first + SEGMENT_BYTES - start);
  char* range = reinterpret_cast<char*>(start);
  if (!allocator->take_range(range, bytes)) {
    ::munmap(range, bytes);
    return;
  }
  heap_range = range;
  heap_range_bytes = bytes;
}

}  // namespace

void heap_use_allocator(const HEAP_ALLOCATOR& chosen) { allocator = &chosen; }

void heap_start() {
  if (heap_range != nullptr || std::get_new_handler() == &out_of_memory) return;
  take_reserve();
  std::set_new_handler(&out_of_memory);
  set_up_range();
}

void heap_ran_out() {
  ++exhaustions;
  give_reserve_back();
}

void heap_after_answer() {
  if (reserve == nullptr && std::get_new_handler() == &out_of_memory) take_reserve();
}

unsigned heap_exhaustions() { return exhaustions; }

void heap_before_read(std::size_t text_bytes) {
  if (heap_range == nullptr) return;
  const HEAP_RANGE range = large_page_range(heap_advised, text_bytes / 2 * 5, heap_range_bytes);
  if (range.end <= range.start) return;
  // A hint only: where the system has no large pages for the range, its pages stay small.
  ::madvise(heap_range + range.start, range.end - range.start, MADV_HUGEPAGE);
  heap_advised = range.end;
}

HEAP_FREEING_PHASE::HEAP_FREEING_PHASE() {
  if (freeing_phases++ != 0 || heap_range == nullptr || heap_advised != 0) return;
  returning = true;
  allocator->return_freed_pages(true);
}

HEAP_FREEING_PHASE::~HEAP_FREEING_PHASE() {
  if (--freeing_phases != 0 || !returning) return;
  returning = false;
  allocator->return_freed_pages(false);
}

HEAP_STATE heap_state() {
  return {heap_range != nullptr, heap_advised, returning, heap_range_bytes, reserve != nullptr};
}
