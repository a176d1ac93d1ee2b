// largepages.cpp: the workbench's heap on huge pages, through the system allocator's settings and
// advice on the memory it takes from the system.
#include "utils/largepages.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// A sanitizer brings its own allocator, which these functions would bypass.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VRL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VRL_OWN_ALLOCATOR 1
#endif
#endif

#if defined(__GLIBC__) && !defined(VRL_OWN_ALLOCATOR)
#define VRL_LARGE_PAGES 1
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

std::atomic<bool> used{false};

}  // namespace

bool largePagesUsed() { return used.load(std::memory_order_relaxed); }

#ifndef VRL_LARGE_PAGES

void useLargePages() {}

#else

// The allocator's own functions, which the ones below wrap: this program's allocations go
// through them (the program's definitions come first), the allocator is unchanged.
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;
}

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
/// Blocks from this size on are mapped on their own; smaller ones come from the main heap.
constexpr int kOwnMapping = 32 << 20;
/// The main heap grows by at least this much: the part after what is used stays untouched, and
/// covers whole large pages, until the heap's use reaches it.
constexpr int kGrowth = 32 << 20;
/// Free memory at the top of the main heap kept for reuse.
constexpr int kKeptFree = 64 << 20;

uintptr_t heapStart = 0;                ///< Where the main heap began when set up.
std::atomic<uintptr_t> heapEnd{0};      ///< The end of the main heap last seen.

/// Advises the whole large pages from `start` to `end` for huge pages.
void advise(uintptr_t start, uintptr_t end) {
  start = (start + kLargePage - 1) & ~(kLargePage - 1);
  end &= ~(kLargePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

/// After an allocation of `size` bytes at `block`: a main heap grown is advised whole (a part
/// given back and taken again is new memory), a block mapped on its own too.
void adviseAfter(void* block, size_t size) {
  if (!used.load(std::memory_order_relaxed)) return;
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t seen = heapEnd.exchange(end, std::memory_order_relaxed);
  if (end > seen) advise(heapStart, end);
  if (block && size >= size_t(kOwnMapping))
    advise(reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(block) + size);
}

/// Whether the system gives huge pages at all ("never" in its setting: no).
bool systemGivesLargePages() {
  const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char modes[128] = {};
  const ssize_t n = read(fd, modes, sizeof modes - 1);
  close(fd);
  return n > 0 && std::strstr(modes, "[never]") == nullptr;
}

/// Whether the user set the allocator's settings that this changes.
bool userSetTheHeap() {
  for (const char* name : {"MALLOC_TOP_PAD_", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_"})
    if (std::getenv(name)) return true;
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!tunables) return false;
  for (const char* name : {"glibc.malloc.hugetlb", "glibc.malloc.top_pad", "glibc.malloc.mmap_threshold",
                           "glibc.malloc.trim_threshold"})
    if (std::strstr(tunables, name)) return true;
  return false;
}

}  // namespace

void useLargePages() {
  if (used.load(std::memory_order_relaxed) || userSetTheHeap() || !systemGivesLargePages()) return;
  if (mallopt(M_MMAP_THRESHOLD, kOwnMapping) == 0 || mallopt(M_TOP_PAD, kGrowth) == 0 ||
      mallopt(M_TRIM_THRESHOLD, kKeptFree) == 0)
    return;
  heapStart = reinterpret_cast<uintptr_t>(sbrk(0));
  heapEnd.store(heapStart, std::memory_order_relaxed);
  used.store(true, std::memory_order_relaxed);
}

extern "C" {

void* malloc(size_t size) noexcept {
  void* block = __libc_malloc(size);
  adviseAfter(block, size);
  return block;
}

void* calloc(size_t count, size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  adviseAfter(block, block ? count * size : 0);
  return block;
}

void* realloc(void* old, size_t size) noexcept {
  void* block = __libc_realloc(old, size);
  adviseAfter(block, size);
  return block;
}

}  // extern "C"

#endif
