// heap_pages.h: where the allocator of the processor's programs takes its pages.
#pragma once

#include <cstddef>

/// Hands the allocator a reserved range of address space for its segments, before the first
/// large allocation, and has `expect_heap_bytes` (utils/system_utils.h) back the part of that
/// range the heap is about to fill with large pages where the system offers them: a large
/// knowledge base then takes one page fault per 2 MiB of heap rather than one per 4 KiB.
/// Pages the heap frees are kept for reuse, except in a heap still on small pages only: there
/// a read's short-lived objects (`short_lived_new`) take pages of their own, and while a
/// `FREED_PAGES_RETURNED` lives, freed pages go back to the system at once, so that the holes
/// inheritance and verification leave do not stay resident. Does nothing in a build that
/// keeps the system's or a sanitizer's allocator, or when the range cannot be reserved (the
/// allocator then maps its own pages).
void reserve_heap_pages();

/// The bytes of the reserved range, from its start, that stay on small pages: its first
/// segment's header and the program's first, sparse allocations, which large pages would
/// only make resident whole.
constexpr std::size_t SMALL_HEAP_BYTES = std::size_t(4) << 20;
/// The size and alignment of a large page.
constexpr std::size_t LARGE_PAGE_BYTES = std::size_t(2) << 20;

/// Bytes `start` to `end` of the reserved range, from its start.
struct HEAP_RANGE {
  std::size_t start;
  std::size_t end;
};
/// The part of a reserved range of `reserved` bytes to back with large pages when the heap is
/// expected to reach `expected` bytes and the part before `advised` already is: from `advised`
/// (at least `SMALL_HEAP_BYTES`) to `expected` rounded down to a large page, within the range.
/// Empty (`end <= start`) when there is nothing more to advise.
HEAP_RANGE large_page_range(std::size_t advised, std::size_t expected, std::size_t reserved);
