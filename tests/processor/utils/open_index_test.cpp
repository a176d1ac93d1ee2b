// open_index_test.cpp: lookups, growth and removals of the open-addressed indexes.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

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

// Clearing forgets every key and goes back to the first slot count, however far the index
// grew; the cleared index takes keys again and grows as a new one does.
TEST(OpenIndex, ClearingForgetsEveryKeyAndStartsAgain) {
  INDEX index;
  for (std::uint32_t key = 1; key <= 100; ++key) index.insert(key, key);
  ASSERT_EQ(index.slot_count(), 256u);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_EQ(index.slot_count(), 32u);
  for (std::uint32_t key = 1; key <= 100; ++key) ASSERT_EQ(index.find(key), 0u) << key;
  for (std::uint32_t key = 90; key < 111; ++key) index.insert(key, key + 1000);
  EXPECT_EQ(index.slot_count(), 32u);
  index.insert(7, 7);
  EXPECT_EQ(index.slot_count(), 64u);
  for (std::uint32_t key = 90; key < 111; ++key) EXPECT_EQ(index.find(key), key + 1000) << key;
  EXPECT_EQ(index.find(7), 7u);
  EXPECT_EQ(index.size(), 22u);
}

// A numbered table of elements known by their hashes alone, as the number index sees them:
// element n has hash hashes[n - 1]. Elements of one hash are told apart by their numbers.
struct HASHED_ELEMENTS {
  std::vector<NUMBER_INDEX::KEY> hashes;
  NUMBER_INDEX index;

  NUMBER_INDEX::KEY hash_of(std::uint32_t number) const { return hashes.at(number - 1); }
  std::uint32_t append(NUMBER_INDEX::KEY hash) {
    const std::uint32_t s = index.probe(hash, [](std::uint32_t) { return false; });
    hashes.push_back(hash);
    return index.append_at(s, hash, [this](std::uint32_t n) { return hash_of(n); });
  }
  /// The number found for element `number` through its hash, 0 when it is not indexed.
  std::uint32_t find(std::uint32_t number) const {
    return index.number_at(index.probe(hash_of(number), [number](std::uint32_t n) { return n == number; }));
  }
  void truncate(std::uint32_t count) {
    index.truncate(count, [this](std::uint32_t n) { return hash_of(n); });
    hashes.resize(count);
  }
  /// The slot holding element `number`.
  std::uint32_t slot_of(std::uint32_t number) const {
    return index.probe(hash_of(number), [number](std::uint32_t n) { return n == number; });
  }
};

// The hash of home slot `home` of 32 (its high five bits), with `low` as its other bits.
constexpr std::uint32_t homed(std::uint32_t home, std::uint32_t low) { return home << 27 | low; }

// Hashes that share home slots, and whole hashes shared by several elements: every element
// is found under its own number through growth, which rebuilds the slots from the hashes.
TEST(NumberIndex, ElementsSharingHashesAreFoundThroughGrowth) {
  HASHED_ELEMENTS table;
  for (std::uint32_t k = 0; k < 24; ++k) ASSERT_EQ(table.append(homed(7, k % 3 == 0 ? 0 : k)), k + 1);
  EXPECT_EQ(table.index.slot_count(), 32u);  // 24 of 32: three quarters at most
  table.append(0xFFFFFFFFu);
  EXPECT_EQ(table.index.slot_count(), 64u);
  for (std::uint32_t k = 0; k < 1000; ++k) table.append(k * 0x9E3779B9u);
  EXPECT_EQ(table.index.slot_count(), 2048u);
  EXPECT_EQ(table.index.size(), 1025u);
  for (std::uint32_t n = 1; n <= 1025; ++n) ASSERT_EQ(table.find(n), n);
  // A hash no element has, and one whose home run is full of others' hashes.
  EXPECT_EQ(table.index.number_at(table.index.probe(12345u, [](std::uint32_t) { return true; })), 0u);
  EXPECT_EQ(table.index.number_at(table.index.probe(homed(7, 1u << 20), [](std::uint32_t) { return true; })), 0u);
}

// Slot counts are the fewest powers of two that keep three quarters used at most; beyond
// 2^30 slots the index refuses to grow.
TEST(NumberIndex, SlotCountsFollowTheCount) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 32},           {24, 32},          {25, 64},           {48, 64},
      {49, 128},         {768, 1024},       {769, 2048},        {393216, 524288},
      {393217, 1u << 20}, {402653184, 1u << 29}, {402653185, 1u << 30}, {805306368, 1u << 30}};
  for (auto [count, slots] : cases) EXPECT_EQ(NUMBER_INDEX::slots_for(count), slots) << count;
  EXPECT_THROW(NUMBER_INDEX::slots_for(805306369), std::bad_alloc);
}

// Room reserved for a count takes the slots growth gives that count, a power of two, with
// the elements held before found in it; appending up to the count then grows nothing. Room
// the index has already changes nothing.
TEST(NumberIndex, ReservedRoomTakesTheSlotsGrowthGives) {
  const struct {
    std::uint32_t held, reserved, slots;
  } cases[] = {{0, 1000, 2048}, {24, 25, 64}, {100, 768, 1024}, {100, 10, 256}, {0, 0, 32}, {30000, 60000, 131072}};
  for (const auto& c : cases) {
    HASHED_ELEMENTS table;
    for (std::uint32_t k = 0; k < c.held; ++k) table.append(k * 0x9E3779B9u);
    table.index.reserve(c.reserved, [&table](std::uint32_t n) { return table.hash_of(n); });
    EXPECT_EQ(table.index.slot_count(), c.slots) << c.held << " then " << c.reserved;
    for (std::uint32_t n = 1; n <= c.held; ++n) ASSERT_EQ(table.find(n), n) << c.held << " then " << c.reserved;
    for (std::uint32_t k = c.held; k < c.reserved; ++k) table.append(k % 5 ? k * 0x9E3779B9u : homed(31, 1));
    EXPECT_EQ(table.index.slot_count(), c.slots) << c.held << " then " << c.reserved;
    for (std::uint32_t n = 1; n <= c.reserved; ++n) ASSERT_EQ(table.find(n), n) << c.held << " then " << c.reserved;
  }
}

// A planned growth makes room for the planned count at once in whole cache lines of slots,
// not a power of two; the elements are found in such slots, and growth past the plan, or
// a plan below the count that grows, takes powers of two again.
TEST(NumberIndex, PlannedGrowthTakesTheSlotsThePlanNeeds) {
  const std::pair<std::uint32_t, std::uint32_t> holding[] = {
      {0, 32}, {24, 32}, {25, 48}, {1000, 1344}, {393216, 524288}, {393217, 524304}, {499158, 665552}};
  for (auto [count, slots] : holding) EXPECT_EQ(NUMBER_INDEX::slots_holding(count), slots) << count;
  const struct {
    std::uint32_t planned, slots_at_25;
  } cases[] = {{1000, 1344}, {10, 64}, {0, 64}};
  for (const auto& c : cases) {
    HASHED_ELEMENTS table;
    for (std::uint32_t k = 0; k < 24; ++k) table.append(k * 0x9E3779B9u);
    table.index.plan_growth(c.planned);
    table.append(homed(31, 5));  // the 25th: growth
    EXPECT_EQ(table.index.slot_count(), c.slots_at_25) << c.planned;
    for (std::uint32_t k = 25; k < 1008; ++k) table.append(k % 7 ? k * 0x9E3779B9u : 0xFFFFFFFFu);
    EXPECT_EQ(table.index.slot_count(), c.planned == 1000 ? 1344u : 2048u) << c.planned;
    for (std::uint32_t n = 1; n <= 1008; ++n) ASSERT_EQ(table.find(n), n) << c.planned;
    table.append(7u);
    EXPECT_EQ(table.index.slot_count(), 2048u) << c.planned;
    for (std::uint32_t n = 1; n <= 1009; ++n) ASSERT_EQ(table.find(n), n) << c.planned;
  }
}

// Truncations of a few elements empty their slots, also in runs that wrap past the last
// slot; larger ones rebuild in the slots the rest needs, in arrays of any size. Either way
// the kept elements are found, the removed ones not, and the next element takes the number
// after the kept ones.
TEST(NumberIndex, TruncationKeepsTheRestFound) {
  const struct {
    std::uint32_t count, kept;
    std::uint32_t slots_after;
  } cases[] = {{20, 19, 32}, {20, 17, 32}, {20, 16, 32}, {20, 3, 32}, {40, 37, 64},
               {40, 20, 32}, {600, 550, 1024}, {600, 20, 32}, {600, 0, 32},
               // Slot arrays mapped from the system, replaced by mapped and allocated ones.
               {100000, 90000, 262144}, {100000, 60000, 131072}, {100000, 20, 32}};
  for (const auto& c : cases) {
    HASHED_ELEMENTS table;
    // Homes 30 and 31 of 32 slots (60 and 62 of 64) for the first and last elements, so that
    // runs wrap to the start, and six whole hashes among them, so that elements of one hash
    // are told apart.
    auto hash = [&c](std::uint32_t k) {
      return k + 12 >= c.count || k < 4 ? homed(30 + k % 2, k % 3) : k * 0x9E3779B9u;
    };
    for (std::uint32_t k = 0; k < c.count; ++k) table.append(hash(k));
    table.truncate(c.kept);
    EXPECT_EQ(table.index.size(), c.kept) << c.count << " to " << c.kept;
    EXPECT_EQ(table.index.slot_count(), c.slots_after) << c.count << " to " << c.kept;
    for (std::uint32_t n = 1; n <= c.kept; ++n) ASSERT_EQ(table.find(n), n) << c.count << " to " << c.kept;
    table.hashes.resize(c.count, 0);  // the removed elements' hashes again, to look for them
    for (std::uint32_t k = c.kept; k < c.count; ++k) table.hashes[k] = hash(k);
    for (std::uint32_t n = c.kept + 1; n <= c.count; ++n) ASSERT_EQ(table.find(n), 0u) << c.count << " to " << c.kept;
    table.hashes.resize(c.kept);
    EXPECT_EQ(table.append(30u), c.kept + 1);
    EXPECT_EQ(table.find(c.kept + 1), c.kept + 1);
  }
}

// Elements made from the element before them, as expressions are built, interleaved with
// elements without a place: each placed element lies a few slots after a third more than its
// place, so that a run of them fills neighbouring slots, through growth and truncation; and
// every element is found.
TEST(NumberIndex, ElementsWithPlacesLieInOrderOfTheirPlaces) {
  HASHED_ELEMENTS table;
  auto key_of = [](std::uint32_t k) {
    const std::uint32_t hash = k * 0x9E3779B9u;
    return k % 4 == 3 ? NUMBER_INDEX::key(hash, 0) : NUMBER_INDEX::key(hash, k);  // place: element k
  };
  for (std::uint32_t k = 0; k < 100000; ++k) ASSERT_EQ(table.append(key_of(k)), k + 1);
  EXPECT_TRUE(table.index.placing());
  EXPECT_EQ(table.index.slot_count(), 262144u);
  auto check = [&table](std::uint32_t count) {
    for (std::uint32_t n = 1; n <= count; ++n) {
      ASSERT_EQ(table.find(n), n);
      const std::uint32_t place = static_cast<std::uint32_t>(table.hash_of(n) >> 32);
      if (place == 0) continue;
      // Home: place + place / 3 and up to 31 more; a short run beyond.
      const std::uint32_t home = place + place / 3;
      const std::uint32_t past = (table.slot_of(n) + table.index.slot_count() - home) % table.index.slot_count();
      ASSERT_LT(past, 32u + 16u) << n;
    }
  };
  check(100000);
  table.truncate(99990);  // a few: emptied in place
  check(99990);
  table.truncate(30000);  // many: rebuilt in fewer slots
  EXPECT_EQ(table.index.slot_count(), 65536u);
  check(30000);
  EXPECT_EQ(table.append(key_of(30000)), 30001u);
  EXPECT_EQ(table.find(30001), 30001u);
}

// Many elements made from one crowd its place: the index gives places up, and every element,
// with a place or not, is found through the rebuild that follows, further growth and
// truncation, lying near its hash's home.
TEST(NumberIndex, CrowdedPlacesAreGivenUpForTheHashes) {
  HASHED_ELEMENTS table;
  table.index.reserve(5000, [&table](std::uint32_t n) { return table.hash_of(n); });
  for (std::uint32_t k = 0; k < 200; ++k) table.append(NUMBER_INDEX::key(k * 0x9E3779B9u, k));
  for (std::uint32_t k = 200; k < 2000; ++k) table.append(NUMBER_INDEX::key(k * 0x9E3779B9u, 100));
  EXPECT_FALSE(table.index.placing());
  EXPECT_EQ(table.index.slot_count(), 8192u);  // given up on the way, not at a growth
  for (std::uint32_t k = 2000; k < 5000; ++k) table.append(NUMBER_INDEX::key(k * 0x9E3779B9u, k % 2 ? k : 0));
  EXPECT_FALSE(table.index.placing());
  for (std::uint32_t n = 1; n <= 5000; ++n) {
    ASSERT_EQ(table.find(n), n);
    const std::uint32_t home = table.index.home(table.hash_of(n));
    ASSERT_LT((table.slot_of(n) + table.index.slot_count() - home) % table.index.slot_count(), 64u) << n;
  }
  table.truncate(1000);
  for (std::uint32_t n = 1; n <= 1000; ++n) ASSERT_EQ(table.find(n), n);
}

// Places far apart in many slots can meet in few: a truncation that rebuilds 400 elements
// homed 1024 slots apart into 1024 slots finds them crowding there, gives places up and
// places them by their hashes.
TEST(NumberIndex, PlacesCrowdingOnlyInFewerSlotsAreGivenUpInTheRebuild) {
  HASHED_ELEMENTS table;
  table.index.reserve(600000, [&table](std::uint32_t n) { return table.hash_of(n); });
  for (std::uint32_t m = 1; m <= 400; ++m) table.append(NUMBER_INDEX::key(m * 0x9E3779B9u, 768 * m));  // home 1024 m
  for (std::uint32_t k = 0; k < 200; ++k) table.append(k * 0x7F4A7C15u);
  EXPECT_TRUE(table.index.placing());
  table.truncate(400);
  EXPECT_EQ(table.index.slot_count(), 1024u);
  EXPECT_FALSE(table.index.placing());
  for (std::uint32_t n = 1; n <= 400; ++n) ASSERT_EQ(table.find(n), n);
}

}  // namespace
