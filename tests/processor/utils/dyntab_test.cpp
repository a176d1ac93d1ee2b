// dyntab_test.cpp: growable arrays.
#include "utils/dyntab.h"

#include <gtest/gtest.h>

#include <vector>

// Checks the growable array, whose at() counts from 1 and whose [] counts from 0, for growth,
// resizing, sorted insertion and copying. A push into a full table doubles the capacity, so five
// pushes show 1, 2, 4, 4, 8.
TEST(Dyntab, PushBackDoublesFromOne) {
  DYNTAB<int> table;
  std::vector<unsigned> capacities;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(table.push_back(i * 10), unsigned(i));
    capacities.push_back(table.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<unsigned>{1, 2, 4, 4, 8}));
  EXPECT_EQ(table.at(1), 10);
  EXPECT_EQ(table[4], 50);
  table.push_back(table.at(1));  // an element of the table itself
  EXPECT_EQ(table.at(6), 10);
}

TEST(Dyntab, SetCapacityKeepsThePrefix) {
  DYNTAB<int> table;
  for (int i = 1; i <= 5; ++i) table.push_back(i);
  // Shrinking below the count drops the elements past the new capacity, and growing again does not
  // bring them back; reserve(), by contrast, empties the table.
  table.set_capacity(3);
  EXPECT_EQ(table.count(), 3u);
  EXPECT_EQ(table.at(3), 3);
  table.set_capacity(6);
  EXPECT_EQ(table.count(), 3u);
  EXPECT_EQ(table[4], 0);  // zero-filled
  table.reserve(2);
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.capacity(), 2u);
  table.set_capacity(0);
  EXPECT_EQ(table.capacity(), 0u);
  EXPECT_EQ(table.begin(), table.end());
}

TEST(Dyntab, InsertSortedAndLookups) {
  DYNTAB<unsigned> table;
  for (unsigned v : {5u, 1u, 9u, 5u, 3u}) table.insert_sorted(v);
  // A value already present is refused with false, which is also why the second 5 above leaves no
  // duplicate.
  EXPECT_FALSE(table.insert_sorted(9));
  EXPECT_EQ(std::vector<unsigned>(table.begin(), table.end()), (std::vector<unsigned>{1, 3, 5, 9}));
  EXPECT_EQ(table.index_of(5), 3u);
  EXPECT_EQ(table.index_of(4), 0u);
}

TEST(Dyntab, CopiesAreIndependentAndEqual) {
  DYNTAB<int> table;
  for (int i = 1; i <= 3; ++i) table.push_back(i);
  DYNTAB<int> copy(table);
  EXPECT_EQ(copy.capacity(), table.capacity());
  EXPECT_TRUE(copy.equals(table));
  DYNTAB<int> assigned;
  assigned = table;
  // Three pushes left the source with capacity 4, which the copy constructor keeps and assignment
  // does not.
  EXPECT_EQ(assigned.capacity(), 3u);  // sized to the count
  EXPECT_TRUE(assigned.equals(table));
  assigned.at(2) = 7;
  EXPECT_FALSE(assigned.equals(table));
  EXPECT_EQ(table.at(2), 2);
  assigned = assigned;
  EXPECT_EQ(assigned.at(2), 7);
}
