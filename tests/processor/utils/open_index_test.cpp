// open_index_test.cpp: lookups, growth and removals of the open-addressed index.
#include <gtest/gtest.h>

#include <cstdint>

#include "utils/open_index.h"

namespace {

// The key itself as its hash: keys that agree modulo the slot count share a home slot.
struct IDENTITY_HASH {
  std::uint64_t operator()(std::uint32_t key) const { return key; }
};
using INDEX = OPEN_INDEX<std::uint32_t, std::uint32_t, IDENTITY_HASH>;

// A run that wraps past the last slot: removing its first keys leaves the later ones, placed
// at the start of the table, found through the slots that moved back.
TEST(OpenIndex, RemovalsInARunThatWrapsKeepTheOthersFound) {
  const std::uint32_t keys[] = {30, 31, 62, 63, 94, 95, 1, 33};  // homes 30, 31 and 1 of 32 slots
  INDEX index;
  ASSERT_EQ(index.slot_count(), 32u);
  for (std::uint32_t k = 0; k < 8; ++k) index.insert(keys[k], 100 + k);
  ASSERT_EQ(index.slot_count(), 32u);
  EXPECT_EQ(index.probe(63), 1u);  // wrapped to the start, after 62 in slot 0
  for (std::uint32_t removed : {31u, 30u, 1u}) {
    index.erase(removed);
    EXPECT_EQ(index.find(removed), 0u) << removed;
    for (std::uint32_t k = 0; k < 8; ++k) {
      if (keys[k] == 31 || keys[k] == 30 || keys[k] == 1) continue;  // removed now or later
      EXPECT_EQ(index.find(keys[k]), 100 + k) << keys[k] << " after removing " << removed;
    }
  }
  index.erase(12345);  // absent: nothing changes
  EXPECT_EQ(index.size(), 5u);
}

// Growth keeps every value: twice the slots once more than two thirds are used.
TEST(OpenIndex, GrowsPastTwoThirdsAndKeepsEveryValue) {
  INDEX index;
  for (std::uint32_t key = 0; key < 21; ++key) index.insert(key * 32, key + 1);  // one home: a long run
  EXPECT_EQ(index.slot_count(), 32u);
  index.insert(7, 99);
  EXPECT_EQ(index.slot_count(), 64u);
  for (std::uint32_t key = 0; key < 21; ++key) ASSERT_EQ(index.find(key * 32), key + 1) << key;
  EXPECT_EQ(index.find(7), 99u);
  EXPECT_EQ(index.find(8), 0u);
  EXPECT_EQ(index.size(), 22u);
}

// Keys that several values share (tags): each value is found by its own test, removing one
// keeps the others found, and growth moves every value without losing one to its key-mate.
TEST(OpenIndex, ValuesSharingAKeyStayApartThroughRemovalsAndGrowth) {
  INDEX index;
  auto slot_of = [&index](std::uint32_t key, std::uint32_t value) {
    return index.probe_if(key, [value](std::uint32_t v) { return v == value; });
  };
  // Keys 5 and 37 share home 5 of 32 slots; key 5 holds the values 1..12, key 37 the values 101..103.
  for (std::uint32_t value = 1; value <= 12; ++value) index.insert_at(slot_of(5, value), 5, value);
  for (std::uint32_t value = 101; value <= 103; ++value) index.insert_at(slot_of(37, value), 37, value);
  ASSERT_EQ(index.size(), 15u);
  index.erase_at(slot_of(5, 4));
  index.erase_at(slot_of(37, 101));
  index.erase_at(slot_of(5, 999));  // not stored: nothing changes
  EXPECT_EQ(index.size(), 13u);
  for (std::uint32_t value = 13; value <= 30; ++value) index.insert_at(slot_of(5, value), 5, value);  // grows
  EXPECT_EQ(index.slot_count(), 64u);
  for (std::uint32_t value = 1; value <= 30; ++value)
    EXPECT_EQ(index.slot(slot_of(5, value)).value, value == 4 ? 0u : value) << value;
  EXPECT_EQ(index.slot(slot_of(37, 101)).value, 0u);
  EXPECT_EQ(index.slot(slot_of(37, 102)).value, 102u);
  EXPECT_EQ(index.slot(slot_of(37, 103)).value, 103u);
  EXPECT_EQ(index.slot(slot_of(37, 1)).value, 0u);  // a value of another key
}

}  // namespace
