// persistent_array_test.cpp: arrays whose copies share their pages, with pages of a power of
// two items and of another number: each copy reads what was written to it alone, and the
// pages two copies do not share hold every item where they differ.
#include "order0/persistent_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "broken_invariants.h"

namespace {

template <unsigned LEAF_ITEMS>
void check_copies(std::size_t size) {
  using ARRAY = PERSISTENT_ARRAY<std::uint32_t, LEAF_ITEMS>;
  std::mt19937 random(static_cast<std::uint32_t>(size));
  ARRAY base(size, [](std::size_t index) { return static_cast<std::uint32_t>(index); });
  std::vector<std::uint32_t> expected(size);
  for (std::size_t k = 0; k < size; ++k) expected[k] = static_cast<std::uint32_t>(k);
  std::vector<ARRAY> arrays{base};
  std::vector<std::vector<std::uint32_t>> values{expected};
  for (int copy = 0; copy < 6; ++copy) {
    // A copy of one of the arrays, written in a few places, a page at a time now and then.
    const std::size_t from = random() % arrays.size();
    ARRAY next = arrays[from];
    std::vector<std::uint32_t> held = values[from];
    for (int write = 0; write < 20; ++write) {
      const std::size_t at = random() % size;
      const std::uint32_t value = random() % 7;
      if (write % 5 == 0) {
        const std::size_t first = at - at % LEAF_ITEMS;
        const std::size_t count = std::min<std::size_t>(LEAF_ITEMS, size - first);
        std::vector<std::uint32_t> items(count, value);
        next.assign(first, items.data(), count);
        for (std::size_t k = 0; k < count; ++k) held[first + k] = value;
      } else {
        next.set(at, value);
        held[at] = value;
      }
    }
    arrays.push_back(next);
    values.push_back(held);
  }
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    std::vector<std::uint32_t> copied(size);
    arrays[a].copy_to(copied.data());
    EXPECT_EQ(copied, values[a]) << "array " << a << ", pages of " << LEAF_ITEMS;
    for (std::size_t k = 0; k < size; k += 3) ASSERT_EQ(arrays[a][k], values[a][k]) << k;
    // Every item that differs from the base lies in a page the two do not share.
    std::vector<bool> seen(size, false);
    arrays[a].for_each_difference(base, 0, size,
                                  [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                      std::size_t count) {
                                    for (std::size_t k = 0; k < count; ++k) {
                                      seen[first + k] = true;
                                      EXPECT_EQ(mine[k], values[a][first + k]);
                                      EXPECT_EQ(theirs[k], values[0][first + k]);
                                    }
                                  });
    for (std::size_t k = 0; k < size; ++k) {
      if (values[a][k] != values[0][k]) {
        EXPECT_TRUE(seen[k]) << "item " << k << " of array " << a;
      }
    }
  }
}

TEST(PersistentArray, CopiesReadTheirOwnWritesAndTellTheirDifferences) {
  for (const std::size_t size : {1u, 13u, 14u, 15u, 16u, 17u, 223u, 224u, 225u, 5000u}) {
    check_copies<16>(size);
    check_copies<14>(size);
  }
}

}  // namespace

// Arrays of different sizes are trees of different depths: the items they both hold are
// compared page by page, each array read through its own tree.
TEST(PersistentArray, ArraysOfDifferentSizesTellTheirCommonItems) {
  using ARRAY = PERSISTENT_ARRAY<std::uint32_t, 14>;
  const ARRAY small(30, [](std::size_t index) { return static_cast<std::uint32_t>(index); });
  const ARRAY large(5000, [](std::size_t index) { return static_cast<std::uint32_t>(index * 2); });
  for (const auto& [one, other] : {std::pair{&small, &large}, std::pair{&large, &small}}) {
    std::vector<std::size_t> seen;
    one->for_each_difference(*other, 3, 4000,
                             [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                 std::size_t count) {
                               for (std::size_t k = 0; k < count; ++k) {
                                 EXPECT_EQ(mine[k], (*one)[first + k]);
                                 EXPECT_EQ(theirs[k], (*other)[first + k]);
                                 seen.push_back(first + k);
                               }
                             });
    ASSERT_EQ(seen.size(), 27u);
    EXPECT_EQ(seen.front(), 3u);
    EXPECT_EQ(seen.back(), 29u);
  }
}

// An item that throws while an array is built leaves no page behind (the sanitized build's
// leak check fails otherwise).
TEST(PersistentArray, ABuildThatThrowsKeepsNothing) {
  for (const std::size_t failing : {0u, 13u, 14u, 300u, 4095u}) {
    EXPECT_THROW(
        (PERSISTENT_ARRAY<std::uint32_t, 14>(5000,
                                             [&](std::size_t index) {
                                               if (index == failing) throw std::runtime_error("no item");
                                               return static_cast<std::uint32_t>(index);
                                             })),
        std::runtime_error);
  }
}

// A flat copy gives back only the pages its writes changed, in index order when asked with a
// visit that sees them as written and as the array held them; copies of the array keep theirs.
TEST(PersistentArray, AFlatCopyGivesBackThePagesItWrote) {
  using ARRAY = PERSISTENT_ARRAY<std::uint32_t, 14>;
  ARRAY array(300, [](std::size_t index) { return static_cast<std::uint32_t>(index); });
  const ARRAY before = array;
  ARRAY::FLAT flat;
  flat.take(array);
  ASSERT_EQ(flat.size(), 300u);
  flat.set(299, 1);
  flat.set(20, 7);
  flat.set(21, 21);  // the value it holds: no page written
  flat.set(50, 8);
  flat.set(20, 9);
  EXPECT_EQ(flat[20], 9u);
  EXPECT_EQ(array[20], 20u);  // nothing given back yet
  std::vector<std::size_t> firsts;
  flat.give_back(array, [&](std::size_t first, const std::uint32_t* written, const std::uint32_t* held,
                            std::size_t count) {
    firsts.push_back(first);
    for (std::size_t k = 0; k < count; ++k) {
      EXPECT_EQ(written[k], flat[first + k]);
      EXPECT_EQ(held[k], before[first + k]);
    }
  });
  EXPECT_EQ(firsts, (std::vector<std::size_t>{14, 42, 294}));
  std::vector<std::uint32_t> expected(300);
  for (std::size_t k = 0; k < 300; ++k) expected[k] = static_cast<std::uint32_t>(k);
  expected[20] = 9;
  expected[50] = 8;
  expected[299] = 1;
  std::vector<std::uint32_t> items(300);
  array.copy_to(items.data());
  EXPECT_EQ(items, expected);
  EXPECT_EQ(before[20], 20u);
  std::size_t differing = 0;
  array.for_each_difference(before, 0, 300, [&](std::size_t, const std::uint32_t*, const std::uint32_t*,
                                                std::size_t count) { differing += count; });
  EXPECT_EQ(differing, 14u + 14u + 6u);
  // Written again, given back without a visit: the same page once.
  flat.set(21, 3);
  flat.set(22, 4);
  flat.give_back(array);
  EXPECT_EQ(array[21], 3u);
  EXPECT_EQ(array[22], 4u);
  EXPECT_EQ(array[50], 8u);
}

// Reads and writes outside an array, and a flat copy given back to an array of another size,
// break its invariants: reported, reading zeros and writing nothing; or a stop where asked. A
// read of one item is the hot path: checked where HOT_INVARIANTS.
TEST(PersistentArrayDeathTest, ItemsOutsideTheArrayAreBrokenInvariants) {
  using ARRAY = PERSISTENT_ARRAY<std::uint32_t, 14>;
  ARRAY array(30, [](std::size_t index) { return static_cast<std::uint32_t>(index + 1); });
  {
    INVARIANTS_REPORTED reported;
    testing::internal::CaptureStderr();
    if (HOT_INVARIANTS) {
      EXPECT_EQ(array[30], 0u);
    }
    EXPECT_EQ(array.items_from(40)[0], 0u);
    array.set(30, 5);
    const std::uint32_t items[14] = {};
    array.assign(20, items, 14);  // across two pages
    ARRAY::FLAT flat;
    flat.take(ARRAY(10, [](std::size_t) { return std::uint32_t{0}; }));
    flat.set(3, 9);
    flat.give_back(array);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Assertion <index_below_size> failed"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Assertion <items_within_one_page> failed"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Assertion <flat_of_same_size> failed"), std::string::npos) << printed;
  }
  std::vector<std::uint32_t> items(30);
  array.copy_to(items.data());
  for (std::size_t k = 0; k < 30; ++k) EXPECT_EQ(items[k], k + 1) << k;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        set_invariants_stop(true);
        array.set(31, 1);
        std::fprintf(stderr, "went on\n");
      },
      "Assertion <index_below_size> failed");
}
