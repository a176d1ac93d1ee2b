// mimalloc_heap.cpp: a program's choice of mimalloc as its allocator. Compiled into each program
// that chooses it (never into a library): its allocation functions then stand for the
// program's, and it takes the heap's range (utils/heap_policy.h).
#include <mimalloc.h>

#include <new>

#include "utils/heap_policy.h"

namespace {

// Milliseconds a freed page waits before the allocator gives it back: for ever, so that it is
// reused without a page fault, or at once.
constexpr long KEEP_FREED_PAGES = long(1) << 40;
constexpr long RETURN_FREED_PAGES = 0;

// Readable and writable from the start, so that the allocator's commits change no mapping (a
// range split into small mappings cannot take large pages), and zero; handed over as not
// committed, so that it may give freed pages back.
bool take_range(char* range, std::size_t bytes) {
  if (!mi_manage_os_memory(range, bytes, false, false, true, -1)) return false;
  mi_option_set(mi_option_decommit_delay, KEEP_FREED_PAGES);
  return true;
}

void return_freed_pages(bool at_once) {
  mi_option_set(mi_option_decommit_delay, at_once ? RETURN_FREED_PAGES : KEEP_FREED_PAGES);
}

const HEAP_ALLOCATOR MIMALLOC{&take_range, &return_freed_pages};
// Before main, and so before the program sets its heap up.
[[maybe_unused]] const bool chosen = (heap_use_allocator(MIMALLOC), true);

// mimalloc's own operator new ends the program when memory runs out, without calling the
// program's new-handler: the program's replace it, so that running out throws, as the language
// has it, whoever allocates.
void* allocate(std::size_t size, std::size_t alignment) {
  for (;;) {
    void* block = alignment == 0 ? mi_malloc(size) : mi_malloc_aligned(size, alignment);
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return allocate_or_null(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block) noexcept { mi_free(block); }
void operator delete[](void* block) noexcept { mi_free(block); }
void operator delete(void* block, std::size_t) noexcept { mi_free(block); }
void operator delete[](void* block, std::size_t) noexcept { mi_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { mi_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { mi_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { mi_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { mi_free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { mi_free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { mi_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { mi_free(block); }
