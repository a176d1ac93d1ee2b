// heap_policy_test.cpp: the heap's reserved range, the large pages it takes for a read and the
// pages it gives back while a knowledge base's verification frees what it does not keep. The heap
// is set up once a process: each test that sets it up runs in a process of its own.
#include "utils/heap_policy.h"

#include <gtest/gtest.h>

#include "own_process.h"
#include "utils/address_checks.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

TEST(HeapPolicy, LargePagesSpanTheExpectedHeapPastItsSmallStart) {
  struct CASE {
    std::size_t advised, expected, start, end;
  };
  const std::size_t reserved = 256 * MiB;
  const CASE cases[] = {
      {0, 0, 4 * MiB, 4 * MiB},                  // nothing expected
      {0, 5 * MiB, 4 * MiB, 4 * MiB},            // within the small start and its next page
      {0, 11 * MiB + 1, 4 * MiB, 10 * MiB},      // rounded down to whole large pages
      {10 * MiB, 24 * MiB, 10 * MiB, 24 * MiB},  // from where the last advice ended
      {24 * MiB, 20 * MiB, 24 * MiB, 24 * MiB},  // never back
      {0, 1024 * MiB, 4 * MiB, reserved},        // within the range
  };
  for (const CASE& c : cases) {
    const HEAP_RANGE range = large_page_range(c.advised, c.expected, reserved);
    EXPECT_EQ(range.start, c.start) << c.advised << " " << c.expected;
    EXPECT_EQ(range.end, c.end) << c.advised << " " << c.expected;
  }
}

// Whether the program chose an allocator that takes the heap's range.
constexpr bool ALLOCATOR_TAKES_RANGE =
#ifdef VRL_MIMALLOC_HEAP
    true;
#else
    false;
#endif

// The phases of two loads, as the driver marks them: freed pages go back during verification
// while the heap is small, and no longer once a large read has taken large pages. A program on
// the system's or a sanitizer's allocator reserves no range and its phases change nothing.
TEST(HeapPolicy, FreedPagesGoBackDuringVerificationOfASmallHeapOnly) {
  run_in_own_process([] {
    {
      const HEAP_FREEING_PHASE freeing;
      EXPECT_FALSE(heap_state().returning) << "no heap set up";
    }
    heap_start();
    ASSERT_EQ(heap_state().reserved, ALLOCATOR_TAKES_RANGE);
    if (!ALLOCATOR_TAKES_RANGE) {
      const HEAP_FREEING_PHASE freeing;
      heap_before_read(20 * MiB);
      EXPECT_FALSE(heap_state().returning);
      EXPECT_EQ(heap_state().advised, 0u);
      EXPECT_EQ(heap_state().range_bytes, 0u);
      return;
    }
    heap_before_read(1 * MiB);  // 2.5 MiB expected: within the small start
    EXPECT_EQ(heap_state().advised, 0u);
    {
      const HEAP_FREEING_PHASE freeing;
      EXPECT_TRUE(heap_state().returning);
      {
        const HEAP_FREEING_PHASE nested;
        EXPECT_TRUE(heap_state().returning);
      }
      EXPECT_TRUE(heap_state().returning) << "the outer phase goes on";
    }
    EXPECT_FALSE(heap_state().returning);
    heap_before_read(20 * MiB);  // 50 MiB expected
    EXPECT_EQ(heap_state().advised, 50 * MiB / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES);
    {
      const HEAP_FREEING_PHASE freeing;
      EXPECT_FALSE(heap_state().returning);
    }
    heap_before_read(2 * MiB);
    EXPECT_EQ(heap_state().advised, 50 * MiB / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES) << "advice never goes back";
  });
}

// Sets the soft address-space limit to `bytes` (0: none); the hard one stays.
void limit_address_space(std::size_t bytes) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  limit.rlim_cur = bytes == 0 ? limit.rlim_max : bytes;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// Under an address-space limit the heap's range and the reserve take a share of it; when
// memory runs out, an allocation throws std::bad_alloc (through whatever allocator the build
// has) and the reserve goes back, to be taken again once there is room.
TEST(HeapPolicy, MemoryRunningOutThrowsAndTheReserveIsTakenAgain) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "the sanitizer's allocator ends the program when memory runs out";
  run_in_own_process([] {
    limit_address_space(std::size_t(1) << 30);
    heap_start();
    EXPECT_EQ(heap_state().range_bytes, ALLOCATOR_TAKES_RANGE ? 64 * MiB : 0);
    EXPECT_TRUE(heap_state().reserve_held);
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    limit_address_space(pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + 16 * MiB);
    std::thread work([] {
      EXPECT_THROW(std::vector<char>(512 * MiB, 1), std::bad_alloc);
      EXPECT_FALSE(heap_state().reserve_held);
      heap_ran_out();
      limit_address_space(0);
      heap_after_answer();
    });
    work.join();
    EXPECT_TRUE(heap_state().reserve_held);
    EXPECT_EQ(heap_exhaustions(), 1u);
  });
}

// Kilobytes of the process's resident memory.
long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = -1;
  statm >> size >> resident;
  return resident < 0 ? -1 : resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

TEST(HeapPolicy, SmallHeapGivesBackWhatVerificationFrees) {
#ifndef VRL_MIMALLOC_HEAP
  GTEST_SKIP() << "the build keeps the system's or a sanitizer's allocator";
#endif
  run_in_own_process([] {
    heap_start();
    heap_before_read(1 * MiB);
    // A read's objects, half of which its verification frees: those freed during verification
    // go back at once; after it, what is freed is kept for reuse. The work runs on a thread of
    // its own, as vrlp's does: its heap starts in the reserved range.
    long returned = 0, given_back_later = 0;
    std::thread work([&] {
      constexpr std::size_t BLOCK = 112;
      std::vector<std::unique_ptr<char[]>> freed, kept;
      for (std::size_t made = 0; made < 16 * MiB; made += 2 * BLOCK) {
        freed.emplace_back(new char[BLOCK]);
        std::memset(freed.back().get(), 1, BLOCK);
      }
      for (std::size_t made = 0; made < 16 * MiB; made += 2 * BLOCK) {
        kept.emplace_back(new char[BLOCK]);
        std::memset(kept.back().get(), 1, BLOCK);
      }
      const long before = resident_kb();
      {
        const HEAP_FREEING_PHASE freeing;
        freed.clear();
      }
      returned = before - resident_kb();
      const long after = resident_kb();
      kept.clear();
      given_back_later = after - resident_kb();
  });
  work.join();
  EXPECT_GE(returned, 6 * 1024);
  EXPECT_LT(given_back_later, 1024);
  });
}

// Kilobytes of the process's anonymous memory on large pages.
long large_page_kb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string key;
  long kb = 0;
  while (rollup >> key) {
    if (key == "AnonHugePages:" && rollup >> kb) return kb;
    rollup.ignore(1 << 10, '\n');
  }
  return -1;
}

bool large_pages_on_advice() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

TEST(HeapPolicy, LargeReadComesOnLargePages) {
#ifndef VRL_MIMALLOC_HEAP
  GTEST_SKIP() << "the build keeps the system's or a sanitizer's allocator";
#endif
  if (!large_pages_on_advice() || large_page_kb() < 0) GTEST_SKIP() << "no large pages here";
  run_in_own_process([] {
    heap_start();
    const long before = large_page_kb();
    heap_before_read(20 * MiB);  // 50 MiB expected
    // Small blocks, as a knowledge base's model allocates them, written as they come.
    long taken = 0, kept = 0;
    std::thread work([&] {
      std::vector<std::unique_ptr<char[]>> blocks;
      for (std::size_t made = 0; made < 32 * MiB; made += 96) {
        blocks.emplace_back(new char[96]);
        blocks.back()[0] = 1;
      }
      taken = large_page_kb() - before;
      // A heap on large pages keeps what it frees: giving it back would split them.
      const HEAP_FREEING_PHASE freeing;
      blocks.clear();
      kept = large_page_kb() - before;
  });
  work.join();
  EXPECT_GE(taken, 16 * 1024);
  EXPECT_GE(kept, taken - 2 * 1024);
  });
}

}  // namespace
