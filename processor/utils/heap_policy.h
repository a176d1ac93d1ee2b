// heap_policy.h: the heap of the processor's programs: its allocator, where it takes its pages
// and what it does between the phases of a knowledge base's load. Only the programs' drivers
// call it; the model, readers and grammar allocate as usual and know nothing of it.
#ifndef VRLP_UTILS_HEAP_POLICY_H
#define VRLP_UTILS_HEAP_POLICY_H

#include <cstddef>

/// Sets the heap up, once, before the program's work thread starts: hands the allocator a
/// reserved range of address space for its segments, in which the work thread's heap then
/// starts. Without it the calls below do nothing. A build on the system's or a sanitizer's
/// allocator reserves the range too and decides alike, but its allocator takes no page there.
void heap_start();

/// Before a knowledge base's preprocessed text of `text_bytes` bytes is read: its model fills
/// some three times the text's size of heap, and the heap backs the part of its range it is
/// sure to fill (2.5 bytes per byte of text) with large pages where the system offers them; a
/// large knowledge base then takes one page fault per 2 MiB of heap rather than one per 4 KiB.
void heap_before_read(std::size_t text_bytes);

/// While one lives (a knowledge base's verification, whose inheritance frees the tables as
/// read and which replaces bodies), a heap still on small pages gives the pages it frees back
/// to the system at once, so that the holes left do not stay resident; a heap on large pages
/// keeps them, since giving part of a large page back would split it. Otherwise freed pages
/// are kept for reuse.
class HEAP_FREEING_PHASE {
 public:
  HEAP_FREEING_PHASE();
  ~HEAP_FREEING_PHASE();
  HEAP_FREEING_PHASE(const HEAP_FREEING_PHASE&) = delete;
  HEAP_FREEING_PHASE& operator=(const HEAP_FREEING_PHASE&) = delete;
};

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

/// What the heap does now, for the tests: whether a range is reserved, how much of it is on
/// large pages, and whether freed pages go back to the system at once.
struct HEAP_STATE {
  bool reserved;
  std::size_t advised;
  bool returning;
};
HEAP_STATE heap_state();

#endif
