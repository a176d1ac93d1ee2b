// heap_policy.h: the heap of the processor's programs: its allocator, where it takes its pages,
// what it does between the phases of a knowledge base's load and when memory runs out. Only the
// programs' drivers call it; the model, readers and grammar allocate as usual and know nothing
// of it.
#ifndef VRLP_UTILS_HEAP_POLICY_H
#define VRLP_UTILS_HEAP_POLICY_H

#include <cstddef>

/// What a program's allocator does for the heap's policy; a program chooses its allocator (the
/// libraries take none) and, where it can take the range below, says so with
/// `heap_use_allocator` before `heap_start`.
struct HEAP_ALLOCATOR {
  /// Takes the `bytes` at `range` (readable, writable, not yet touched) for its segments;
  /// false when it refuses them.
  bool (*take_range)(char* range, std::size_t bytes);
  /// Whether the pages it frees go back to the system at once, or are kept for reuse.
  void (*return_freed_pages)(bool at_once);
};
/// Makes `allocator` (which lives as long as the program) the one the range is handed to.
void heap_use_allocator(const HEAP_ALLOCATOR& allocator);

/// Sets the heap up, once, before the program's work thread starts: hands the program's
/// allocator a reserved range of address space for its segments, in which the work thread's
/// heap then starts (under an address-space limit, a sixteenth of it at most, none below
/// 512 MiB). A program without such an allocator (the system's or a sanitizer's) reserves no
/// range, and the calls below that act on the range do nothing.
///
/// It also takes the reserve of memory that lets work which runs out of memory be given up
/// and answered, and installs the program's new-handler: when an allocation, a pool's buffer
/// or a mapped array finds no memory, the reserve is given back and std::bad_alloc thrown
/// (never a retry: the work that ran out stops, the answer saying so has the room).
void heap_start();

/// Work that ran out of memory (std::bad_alloc) was given up: counted, and the reserve given
/// back if it is still held (the memory ran out other than through the new-handler).
void heap_ran_out();
/// After an answer was written: takes the reserve again, where it was given back and there is
/// room for it (else at a later call).
void heap_after_answer();
/// Times work ran out of memory since the program started.
unsigned heap_exhaustions();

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
/// The reserve of address space and memory (never written, so never resident) given back
/// when memory runs out: room for a new segment of the allocator and the pages of an answer
/// (under an address-space limit, a sixteenth of the limit at most).
constexpr std::size_t OUT_OF_MEMORY_RESERVE_BYTES = std::size_t(64) << 20;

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

/// What the heap does now, for the tests: whether a range is reserved (and its size), how much
/// of it is on large pages, whether freed pages go back to the system at once, and whether the
/// reserve for work that runs out of memory is held.
struct HEAP_STATE {
  bool reserved;
  std::size_t advised;
  bool returning;
  std::size_t range_bytes;
  bool reserve_held;
};
HEAP_STATE heap_state();

#endif
