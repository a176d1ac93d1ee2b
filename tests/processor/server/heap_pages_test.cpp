// heap_pages_test.cpp: the allocator's reserved range, the large pages it takes and the pages it
// gives back.
#include "server/heap_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "utils/system_utils.h"

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

TEST(HeapPages, LargePagesSpanTheExpectedHeapPastItsSmallStart) {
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

// Kilobytes of the process's resident memory.
long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = -1;
  statm >> size >> resident;
  return resident < 0 ? -1 : resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs before any test advises large pages: a process's heap stays small until then.
TEST(HeapPages, SmallHeapGivesBackThePagesOfFreedTablesAsRead) {
#ifndef VRL_MIMALLOC_HEAP
  GTEST_SKIP() << "the build keeps the system's or a sanitizer's allocator";
#endif
  reserve_heap_pages();
  expect_heap_bytes(2 * MiB);
  // Tables as read, each beside a block that stays, as a read interleaves them; then their
  // inheritance frees them. Only pages of their own can empty and go back.
  long returned = 0, given_back_later = 0;
  std::thread work([&] {
    constexpr std::size_t BLOCK = 112;
    std::vector<void*> as_read;
    std::vector<std::unique_ptr<char[]>> kept;
    {
      SHORT_LIVED_ROOM room;
      for (std::size_t made = 0; made < 16 * MiB; made += 2 * BLOCK) {
        as_read.push_back(short_lived_new(BLOCK));
        std::memset(as_read.back(), 1, BLOCK);
        kept.emplace_back(new char[BLOCK]);
        std::memset(kept.back().get(), 1, BLOCK);
      }
    }
    const long before = resident_kb();
    {
      const FREED_PAGES_RETURNED freeing;
      for (void* table : as_read) ::operator delete(table);
    }
    returned = before - resident_kb();
    // Once the freeing is over, freed pages are kept for reuse.
    const long after = resident_kb();
    kept.clear();
    given_back_later = after - resident_kb();
  });
  work.join();
  EXPECT_GE(returned, 6 * 1024);
  EXPECT_LT(given_back_later, 1024);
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

TEST(HeapPages, ExpectedHeapComesOnLargePages) {
#ifndef VRL_MIMALLOC_HEAP
  GTEST_SKIP() << "the build keeps the system's or a sanitizer's allocator";
#endif
  if (!large_pages_on_advice() || large_page_kb() < 0) GTEST_SKIP() << "no large pages here";
  reserve_heap_pages();
  const long before = large_page_kb();
  expect_heap_bytes(48 * MiB);
  // Small blocks, as a knowledge base's model allocates them, written as they come, on a
  // thread of their own as vrlp's work is: its heap starts in the reserved range.
  long taken = 0, kept = 0;
  std::thread work([&] {
    std::vector<std::unique_ptr<char[]>> blocks;
    for (std::size_t made = 0; made < 32 * MiB; made += 96) {
      blocks.emplace_back(new char[96]);
      blocks.back()[0] = 1;
    }
    taken = large_page_kb() - before;
    // A heap on large pages keeps what it frees: giving it back would split them.
    const FREED_PAGES_RETURNED freeing;
    blocks.clear();
    kept = large_page_kb() - before;
  });
  work.join();
  EXPECT_GE(taken, 16 * 1024);
  EXPECT_GE(kept, taken - 2 * 1024);
}

}  // namespace
