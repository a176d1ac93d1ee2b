// vrl_ancestor_list_test.cpp: ancestor lists that share their first names with another list.
#include "model/vrl_ancestor_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<std::uint32_t> names_of(const VRL_ANCESTOR_LIST& list) {
  std::vector<std::uint32_t> names;
  list.for_each([&](std::uint32_t name) { names.push_back(name); });
  for (unsigned int k = 1; k <= list.count(); ++k) EXPECT_EQ(*list.at(k), names.at(k - 1)) << k;
  return names;
}

}  // namespace

// A shared list reads as a copy: the same names in the same order; each list grows on its own.
TEST(AncestorList, SharedNamesReadAsACopy) {
  VRL_ANCESTOR_LIST root, middle, low, other;
  EXPECT_TRUE(root.add(1));
  EXPECT_FALSE(root.add(1));
  middle.share(root);
  middle.append_new(10);
  low.share(middle);
  EXPECT_TRUE(low.add(20));
  EXPECT_FALSE(low.add(10));
  other.share(middle);
  other.add(30);
  root.add(2);  // after the sharing: the sharers keep what they took
  EXPECT_EQ(names_of(root), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(names_of(middle), (std::vector<std::uint32_t>{1, 10}));
  EXPECT_EQ(names_of(low), (std::vector<std::uint32_t>{1, 10, 20}));
  EXPECT_EQ(names_of(other), (std::vector<std::uint32_t>{1, 10, 30}));
  EXPECT_TRUE(low.contains(1));
  EXPECT_FALSE(low.contains(2));
  EXPECT_FALSE(low.contains(30));
  // A list that is not empty takes the names one by one, without repeating any.
  VRL_ANCESTOR_LIST mixed;
  mixed.add(10);
  mixed.share(low);
  EXPECT_EQ(names_of(mixed), (std::vector<std::uint32_t>{10, 1, 20}));
  // A copy shares as well and stays apart.
  VRL_ANCESTOR_LIST copy = low;
  copy.add(40);
  EXPECT_EQ(low.count(), 3u);
  EXPECT_EQ(names_of(copy), (std::vector<std::uint32_t>{1, 10, 20, 40}));
  low.clear();
  EXPECT_EQ(low.count(), 0u);
  EXPECT_EQ(names_of(copy), (std::vector<std::uint32_t>{1, 10, 20, 40}));
}

// Large parts are searched through their index.
TEST(AncestorList, LargePartsAreFound) {
  VRL_ANCESTOR_LIST many, below;
  for (std::uint32_t name = 1000; name > 0; --name) many.add(name * 3);
  below.share(many);
  below.add(1);
  for (std::uint32_t name = 1; name <= 1000; ++name) {
    ASSERT_TRUE(below.contains(name * 3)) << name;
    ASSERT_FALSE(below.contains(name * 3 + 1)) << name;
  }
  EXPECT_EQ(*below.at(1), 3000u);
  EXPECT_EQ(*below.at(1001), 1u);
}

// A list of many names of its own (a type's children) indexes them; a copy holds its own
// index, and a list emptied and filled again finds only its new names.
TEST(AncestorList, OwnIndexIsCopiedAndCleared) {
  VRL_ANCESTOR_LIST children;
  for (std::uint32_t name = 1; name <= 100; ++name) EXPECT_TRUE(children.add(name));
  EXPECT_FALSE(children.add(50));
  VRL_ANCESTOR_LIST copy = children;
  EXPECT_TRUE(copy.add(200));
  EXPECT_FALSE(children.contains(200));
  EXPECT_TRUE(copy.contains(50));
  children.clear();
  EXPECT_FALSE(children.contains(50));
  for (std::uint32_t name = 300; name < 320; ++name) children.add(name);
  children.compact();
  EXPECT_TRUE(children.contains(319));
  EXPECT_FALSE(children.contains(1));
  EXPECT_EQ(names_of(children).front(), 300u);
  EXPECT_EQ(names_of(copy).size(), 101u);
}

// A chain of lists, each sharing the one above, holds one name per list and goes away
// without recursion however long it is.
TEST(AncestorList, LongChainsShareAndGoAway) {
  const std::uint32_t depth = 200000;
  auto chain = std::make_unique<std::vector<VRL_ANCESTOR_LIST>>(depth);
  for (std::uint32_t k = 1; k < depth; ++k) {
    (*chain)[k].share((*chain)[k - 1]);
    (*chain)[k].append_new(k);
  }
  EXPECT_EQ((*chain)[depth - 1].count(), depth - 1);
  EXPECT_TRUE((*chain)[depth - 1].contains(1));
  EXPECT_EQ(*(*chain)[depth - 1].at(depth - 1), depth - 1);
  // Released from the top down: the last list holds the whole chain alone at the end.
  for (std::uint32_t k = 0; k + 1 < depth; ++k) (*chain)[k].clear();
  chain.reset();
}

// Lists of every size (names held in the list, spilled, indexed), with and without a shared
// part, read the same after a copy, a move and an assignment, and the copies stay apart.
TEST(AncestorList, CopiedMovedAndAssignedWhole) {
  for (std::uint32_t size : {0u, 1u, 2u, 3u, 17u, 40u}) {
    for (bool shared : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << " names" << (shared ? " after a shared part" : ""));
      VRL_ANCESTOR_LIST above, list;
      above.add(1000);
      if (shared) list.share(above);
      for (std::uint32_t name = 1; name <= size; ++name) ASSERT_TRUE(list.add(name));
      const std::vector<std::uint32_t> names = names_of(list);
      ASSERT_EQ(names.size(), size + (shared ? 1 : 0));
      VRL_ANCESTOR_LIST copy = list;
      VRL_ANCESTOR_LIST assigned;
      assigned.add(5000);
      assigned = copy;
      copy.add(2000);
      EXPECT_FALSE(list.contains(2000));
      EXPECT_FALSE(assigned.contains(2000));
      VRL_ANCESTOR_LIST moved = std::move(list);
      EXPECT_EQ(list.count(), 0u);
      EXPECT_EQ(names_of(moved), names);
      EXPECT_EQ(names_of(assigned), names);
      VRL_ANCESTOR_LIST taken;
      taken.add(6000);
      taken = std::move(assigned);
      EXPECT_EQ(names_of(taken), names);
      for (std::uint32_t name = 1; name <= size; ++name) EXPECT_TRUE(taken.contains(name)) << name;
      EXPECT_EQ(taken.contains(1000), shared);
      EXPECT_FALSE(taken.contains(5000));
      EXPECT_FALSE(taken.contains(6000));
      std::vector<std::uint32_t> grown = names;
      grown.push_back(2000);
      EXPECT_EQ(names_of(copy), grown);
    }
  }
}
