// compact_tab_test.cpp: short lists in one array.
#include "utils/compact_tab.h"

#include <gtest/gtest.h>

#include <vector>

#include "utils/bloctab.h"

namespace {

using LIST = COMPACT_TAB<int>;

LIST list_of(std::vector<int> values) {
  LIST list;
  for (int v : values) list.append(v);
  return list;
}

std::vector<int> values_of(const LIST& list) {
  std::vector<int> values;
  for (unsigned k = 1; k <= list.count(); ++k) values.push_back(*list.at(k));
  return values;
}

}  // namespace

// Removal by moving the last element, removal keeping the order, and the number each gives.
TEST(CompactTab, RemovalsMoveOrShiftTheLaterElements) {
  struct CASE {
    std::vector<int> values;
    unsigned k;
    std::vector<int> after_remove_at;
    unsigned moved;
    std::vector<int> after_erase;
  };
  const CASE cases[] = {
      {{1, 2, 3, 4}, 2, {1, 4, 3}, 4, {1, 3, 4}},
      {{1, 2, 3, 4}, 4, {1, 2, 3}, 0, {1, 2, 3}},
      {{1, 2, 3, 4}, 1, {4, 2, 3}, 4, {2, 3, 4}},
      {{7}, 1, {}, 0, {}},
  };
  for (const CASE& c : cases) {
    LIST moved = list_of(c.values);
    EXPECT_EQ(moved.remove_at(c.k), c.moved);
    EXPECT_EQ(values_of(moved), c.after_remove_at);
    LIST shifted = list_of(c.values);
    shifted.erase(c.k);
    EXPECT_EQ(values_of(shifted), c.after_erase);
    moved.append(9);  // a list emptied by removals takes new elements
    EXPECT_EQ(*moved.at(moved.count()), 9);
  }
}

// Copies are independent; an element of the list itself can be appended while the list grows;
// a list takes the elements of a block table; two lists swap their contents.
TEST(CompactTab, CopiesAppendsOfItsOwnElementsAndSwaps) {
  LIST list = list_of({1, 2, 3, 4});
  LIST copy(list);
  *copy.at(2) = 20;
  EXPECT_EQ(values_of(list), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FALSE(copy.equals(list));
  copy = list;
  EXPECT_TRUE(copy.equals(list));
  copy = copy;  // self-assignment keeps the list
  EXPECT_EQ(values_of(copy), values_of(list));
  EXPECT_EQ(list.append(*list.at(1)), 5u);  // the array grows from 4 to 8 meanwhile
  EXPECT_EQ(values_of(list), (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_EQ(list.index_of(1), 1u);
  EXPECT_TRUE(list_of({4, 1, 2, 3, 1}).same_elements(list));  // in any order
  EXPECT_FALSE(list_of({1, 2, 3, 4}).same_elements(list));    // not the same count
  EXPECT_FALSE(list_of({1, 2, 3, 4, 5}).same_elements(list));
  EXPECT_EQ(list.find(4), list.at(4));
  EXPECT_EQ(list.find(5), nullptr);
  *list.new_slot() = 6;
  EXPECT_EQ(list.count(), 6u);

  BLOCTAB<int> blocks(2);
  for (int v : {5, 6, 7}) blocks.append(v);
  LIST taken;
  taken.assign(blocks);
  EXPECT_EQ(values_of(taken), (std::vector<int>{5, 6, 7}));
  taken.assign(taken);  // itself: unchanged
  EXPECT_EQ(values_of(taken), (std::vector<int>{5, 6, 7}));
  taken.swap(list);
  EXPECT_EQ(values_of(taken), (std::vector<int>{1, 2, 3, 4, 1, 6}));
  EXPECT_EQ(values_of(list), (std::vector<int>{5, 6, 7}));
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.index_of(5), 0u);
}
