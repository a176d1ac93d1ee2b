// bloctab_test.cpp: block tables and their iterator.
#include "utils/bloctab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "utils/dyn_string.h"

namespace {

BLOCTAB<int> table_of(int count, unsigned block_size = 10) {
  BLOCTAB<int> table(block_size);
  for (int i = 1; i <= count; ++i) table.append(i * 100);
  return table;
}

std::vector<int> contents(const BLOCTAB<int>& table) {
  std::vector<int> out;
  BLOCTAB_ITER<int> it(table);
  while (it.next()) out.push_back(*it.current());
  return out;
}

}  // namespace

// Blocks double from one element up to the block size: 25 elements with block size 10 lie in
// blocks of 1, 2, 4, 8 and 10.
TEST(Bloctab, IteratesAcrossBlocks) {
  BLOCTAB<int> empty(10);
  BLOCTAB_ITER<int> none(empty);
  EXPECT_EQ(none.next(), 0u);
  EXPECT_EQ(none.current(), nullptr);

  BLOCTAB<int> blocks(10);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(blocks.append(i * 100), unsigned(i));
  EXPECT_EQ(blocks.blocks_in_use(), 5u);
  for (unsigned b = 0; b < 7; ++b) EXPECT_EQ(blocks.length_of(b), std::min(1u << b, 10u)) << b;
  BLOCTAB_ITER<int> it(blocks);
  for (unsigned k = 1; k <= 25; ++k) {
    ASSERT_EQ(it.next(), k);
    ASSERT_EQ(*it.current(), int(k) * 100);
    ASSERT_EQ(it.current(), blocks.at(k));
  }
  EXPECT_EQ(it.next(), 0u);
  EXPECT_EQ(it.next(), 0u);  // stays at the end
  EXPECT_EQ(it.current(), nullptr);
}

TEST(Bloctab, IteratorSeeksStepsBackAndCycles) {
  BLOCTAB<int> table(10);
  for (int i = 1; i <= 25; ++i) table.append(i);
  BLOCTAB_ITER<int> it(table);
  EXPECT_EQ(it.seek(11), 11u);
  EXPECT_EQ(*it.current(), 11);
  EXPECT_EQ(it.previous(), 10u);  // back across a block boundary
  EXPECT_EQ(*it.current(), 10);
  EXPECT_EQ(it.next(), 11u);
  EXPECT_EQ(*it.current(), 11);
  EXPECT_EQ(it.seek(24), 24u);
  EXPECT_EQ(it.next_cyclic(), 25u);
  EXPECT_EQ(it.next_cyclic(), 0u);  // past the end once, then round again
  EXPECT_EQ(it.next_cyclic(), 1u);
  EXPECT_EQ(it.next_cyclic(), 2u);
  it.seek(1);
  EXPECT_EQ(it.previous(), 0u);  // before the first: rewound
  EXPECT_EQ(it.next(), 1u);
  while (it.next()) {
  }
  EXPECT_EQ(it.previous(), 25u);  // back from past the end
  EXPECT_EQ(it.seek(26), 0u);
}

TEST(Bloctab, RemoveAtMovesTheLastElement) {
  BLOCTAB<int> table(10);
  for (int i = 1; i <= 5; ++i) table.append(i);
  EXPECT_EQ(table.remove_at(3), 5u);
  EXPECT_EQ(contents(table), (std::vector<int>{1, 2, 5, 4}));
  EXPECT_EQ(table.remove_at(4), 0u);
  EXPECT_EQ(contents(table), (std::vector<int>{1, 2, 5}));
}

TEST(Bloctab, EmptiedLastBlockIsReleased) {
  BLOCTAB<int> table(10);
  for (int i = 1; i <= 16; ++i) table.append(i);  // the 16th alone in the fifth block
  EXPECT_EQ(table.blocks_in_use(), 5u);
  int* kept = table.at(2);
  EXPECT_EQ(table.remove_at(16), 0u);
  EXPECT_EQ(table.blocks_in_use(), 4u);
  EXPECT_EQ(table.append(17), 16u);
  EXPECT_EQ(table.blocks_in_use(), 5u);
  EXPECT_EQ(table.at(2), kept);  // elements never move
  EXPECT_EQ(*table.at(16), 17);
  while (table.count() > 0) table.remove_at(table.count());
  EXPECT_EQ(table.blocks_in_use(), 0u);
  EXPECT_EQ(table.append(1), 1u);
}

// However large the block size, a table holds at most about twice the room its elements need.
TEST(Bloctab, RoomFollowsTheElements) {
  for (unsigned count : {1u, 2u, 3u, 7u, 53u, 200u}) {
    BLOCTAB<int> table(5003);
    for (unsigned i = 1; i <= count; ++i) table.append(static_cast<int>(i));
    unsigned room = 0;
    for (unsigned b = 0; b < table.blocks_in_use(); ++b) room += table.length_of(b);
    EXPECT_LT(room, 2 * count) << count;
    for (unsigned i = 1; i <= count; ++i) ASSERT_EQ(*table.at(i), static_cast<int>(i));
  }
}

// Room reserved in an empty table makes its first block: as many elements take one block,
// more go on in further blocks, and a table that holds a block already is left as it is.
TEST(Bloctab, ReservedRoomMakesTheFirstBlock) {
  struct {
    unsigned reserved, block_size, count, blocks;
  } cases[] = {{5, 10, 5, 1}, {30, 10, 30, 1}, {30, 53, 31, 2}, {7, 4, 40, 6}, {0, 10, 1, 1}, {3, 10, 2, 1}};
  for (const auto& c : cases) {
    BLOCTAB<int> table(c.block_size);
    table.reserve(c.reserved);
    for (unsigned i = 1; i <= c.count; ++i) table.append(static_cast<int>(i));
    EXPECT_EQ(table.blocks_in_use(), c.blocks) << c.reserved << " " << c.count;
    for (unsigned i = 1; i <= c.count; ++i) ASSERT_EQ(*table.at(i), static_cast<int>(i)) << c.reserved;
    table.reserve(1000);
    table.append(-1);
    EXPECT_EQ(*table.at(c.count + 1), -1);
    EXPECT_LT(table.length_of(0), 1000u);
  }
  BLOCTAB<int> emptied(10);
  emptied.reserve(8);
  emptied.append(1);
  emptied.remove_at(1);
  emptied.clear();
  emptied.reserve(2);
  for (int i = 1; i <= 3; ++i) emptied.append(i);
  EXPECT_EQ(emptied.length_of(0), 2u);
  EXPECT_EQ(contents(emptied), (std::vector<int>{1, 2, 3}));
}

// The elements from each one on that lie one after another end with its block or with the
// last element: in doubling blocks, in a first block made by reserve and in a copy's single one.
TEST(Bloctab, RunsEndWithTheBlockOrTheLastElement) {
  struct {
    unsigned reserved, block_size, count;
  } cases[] = {{0, 10, 1}, {0, 10, 25}, {0, 10, 30}, {0, 1, 4}, {7, 4, 40}, {30, 53, 31}};
  for (const auto& c : cases) {
    BLOCTAB<int> table(c.block_size);
    table.reserve(c.reserved);
    for (unsigned i = 1; i <= c.count; ++i) table.append(static_cast<int>(i));
    const BLOCTAB<int> copy(table);
    for (const BLOCTAB<int>* t : {&std::as_const(table), &copy}) {
      unsigned block_end = 0;  // number of the last element of k's block when full
      for (unsigned k = 1, b = 0; k <= c.count; ++k) {
        if (k > block_end) block_end += t->length_of(b++);
        const unsigned run = t->run_from(k);
        ASSERT_EQ(run, std::min(block_end, c.count) - k + 1) << c.count << " " << k;
        for (unsigned i = 1; i < run; ++i) ASSERT_EQ(t->at(k + i), t->at(k) + i) << c.count << " " << k;
      }
    }
    EXPECT_EQ(copy.run_from(1), c.count);
  }
}

TEST(Bloctab, EraseKeepsOrder) {
  BLOCTAB<int> table(2);
  for (int i = 1; i <= 5; ++i) table.append(i);
  table.erase(2);
  EXPECT_EQ(contents(table), (std::vector<int>{1, 3, 4, 5}));
  table.erase(4);
  EXPECT_EQ(contents(table), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(table.blocks_in_use(), 2u);
}

TEST(Bloctab, CopyMakesOneBlock) {
  struct {
    int count;
  } cases[] = {{3}, {25}, {0}};
  // One block holding exactly the elements copied; the block size is the source's.
  for (const auto& c : cases) {
    BLOCTAB<int> source(4);
    for (int i = 1; i <= c.count; ++i) source.append(i);
    BLOCTAB<int> copy(source);
    EXPECT_EQ(copy.block_size(), 4u) << c.count;
    EXPECT_EQ(copy.blocks_in_use(), c.count ? 1u : 0u) << c.count;
    if (c.count) {
      EXPECT_EQ(copy.length_of(0), unsigned(c.count));
    }
    EXPECT_EQ(contents(copy), contents(source));
    copy.append(99);  // the copy grows on its own
    EXPECT_EQ(*copy.at(unsigned(c.count) + 1), 99);
    EXPECT_EQ(source.count(), unsigned(c.count));
  }
  BLOCTAB<int> table = table_of(3);
  table = table;  // self-assignment keeps the elements
  EXPECT_EQ(contents(table), (std::vector<int>{100, 200, 300}));
}

// A table with room for one block keeps that block's address in itself: swaps between
// tables of one block, of several blocks and empty ones move no element, and each table
// goes on growing and shrinking on its own.
TEST(Bloctab, SwapKeepsElementsInPlace) {
  const int sizes[] = {0, 1, 3, 25};
  for (int a : sizes)
    for (int b : sizes) {
      BLOCTAB<int> first(4);
      for (int i = 1; i <= a; ++i) first.append(i);
      BLOCTAB<int> second = table_of(b, 4);  // a copy: one block slot
      const int* first_element = a ? first.at(1) : nullptr;
      const int* second_element = b ? second.at(1) : nullptr;
      const std::vector<int> first_contents = contents(first);
      const std::vector<int> second_contents = contents(second);
      first.swap(second);
      EXPECT_EQ(contents(first), second_contents) << a << " " << b;
      EXPECT_EQ(contents(second), first_contents) << a << " " << b;
      if (b) {
        EXPECT_EQ(first.at(1), second_element);
      }
      if (a) {
        EXPECT_EQ(second.at(1), first_element);
      }
      for (int i = 0; i < 20; ++i) first.append(-i);
      while (second.count() > 0) second.remove_at(second.count());
      second.append(7);
      EXPECT_EQ(first.count(), unsigned(b + 20));
      EXPECT_EQ(*first.at(unsigned(b) + 20), -19);
      EXPECT_EQ(contents(second), std::vector<int>{7});
      BLOCTAB<int> copy(first);
      EXPECT_EQ(contents(copy), contents(first));
    }
}

TEST(Bloctab, LookupsAndSameElements) {
  BLOCTAB<int> a = table_of(4);
  BLOCTAB<int> b(3);
  for (int v : {400, 100, 300, 200}) b.append(v);
  EXPECT_EQ(a.index_of(300), 3u);
  EXPECT_EQ(a.index_of(7), 0u);
  EXPECT_EQ(a.find(200), a.at(2));
  EXPECT_EQ(a.find(7), nullptr);
  EXPECT_TRUE(a.same_elements(b));
  b.append(500);
  EXPECT_FALSE(a.same_elements(b));
}

TEST(Bloctab, HoldsOwnedTexts) {
  BLOCTAB<DYN_STRING> texts(10);
  texts.append("alpha");
  texts.append(DYN_STRING("beta"));
  texts.append(*texts.at(1));  // an element of the table itself
  EXPECT_STREQ(texts.at(3)->text(), "alpha");
  texts.remove_at(1);
  EXPECT_STREQ(texts.at(1)->text(), "alpha");
  EXPECT_STREQ(texts.at(2)->text(), "beta");
  BLOCTAB<DYN_STRING> copy(texts);
  texts.clear();
  EXPECT_STREQ(copy.at(2)->text(), "beta");
}

// A moved table hands over its blocks (no element moves) and is left empty and usable;
// compaction puts the elements, in order, into one block of exactly their number.
TEST(Bloctab, MoveAndCompactKeepTheElements) {
  for (int count : {0, 1, 3, 25}) {
    BLOCTAB<int> source(4);
    for (int i = 1; i <= count; ++i) source.append(i);
    const std::vector<int> expected = contents(source);
    const int* first = count ? source.at(1) : nullptr;
    BLOCTAB<int> moved(std::move(source));
    EXPECT_EQ(contents(moved), expected) << count;
    if (count) {
      EXPECT_EQ(moved.at(1), first) << count;
    }
    EXPECT_EQ(source.count(), 0u) << count;  // left empty
    source.append(7);
    EXPECT_EQ(contents(source), std::vector<int>{7});
    BLOCTAB<int> assigned = table_of(2);
    assigned = std::move(moved);
    EXPECT_EQ(contents(assigned), expected) << count;
    assigned.compact();
    EXPECT_EQ(assigned.blocks_in_use(), count ? 1u : 0u) << count;
    if (count) {
      EXPECT_EQ(assigned.length_of(0), unsigned(count)) << count;
    }
    EXPECT_EQ(contents(assigned), expected) << count;
    for (int i = 1; i <= 10; ++i) assigned.append(-i);
    EXPECT_EQ(*assigned.at(unsigned(count) + 10), -10) << count;
    while (assigned.count() > 0) assigned.remove_at(assigned.count());
    EXPECT_EQ(assigned.blocks_in_use(), 0u) << count;
  }
  BLOCTAB<DYN_STRING> texts(2);
  for (const char* text : {"alpha", "beta", "gamma", "delta"}) texts.append(text);
  texts.compact();
  EXPECT_EQ(texts.blocks_in_use(), 1u);
  EXPECT_STREQ(texts.at(1)->text(), "alpha");
  EXPECT_STREQ(texts.at(4)->text(), "delta");
}

namespace {

// An element that counts the live elements.
struct COUNTED {
  static int live;
  int value;
  COUNTED() : value(0) { ++live; }
  COUNTED(const COUNTED& other) : value(other.value) { ++live; }
  COUNTED& operator=(const COUNTED&) = default;
  ~COUNTED() { --live; }
};
int COUNTED::live = 0;

}  // namespace

// Every element of a block, used or not, is made value-initialised once and destroyed once,
// through growth, release of an emptied block, copy, compaction, swap and clearing.
TEST(Bloctab, BlocksMakeAndDestroyEachElementOnce) {
  for (unsigned count : {0u, 1u, 3u, 9u, 40u}) {
    SCOPED_TRACE(count);
    {
      BLOCTAB<COUNTED> table(8);
      for (unsigned k = 1; k <= count; ++k) {
        COUNTED* slot = table.new_slot();
        EXPECT_EQ(slot->value, 0);
        slot->value = int(k);
      }
      BLOCTAB<COUNTED> copy(table);
      if (count) table.remove_at(1);  // the last element moves; an emptied block goes
      table.compact();
      BLOCTAB<COUNTED> other(3);
      other.new_slot()->value = -1;
      other.swap(copy);
      for (unsigned k = 1; k <= count; ++k) ASSERT_EQ(other.at(k)->value, int(k));
      EXPECT_EQ(copy.at(1)->value, -1);
      copy.clear();
      EXPECT_GE(COUNTED::live, int(2 * count) - 1);
    }
    EXPECT_EQ(COUNTED::live, 0);
  }
}
