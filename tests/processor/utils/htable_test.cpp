// htable_test.cpp: chained hash tables with dense node numbers.
#include "utils/htable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A record keyed by its first word, as the tables keyed by interned ids are.
struct ENTRY {
  std::uint32_t key;
  int value;
};

std::uint32_t first_word(const ENTRY* e) { return e->key; }
bool same_first_word(const ENTRY* e, const ENTRY* key) { return e->key == key->key; }

using TABLE = HTABLE<ENTRY>;

TABLE make_table(unsigned buckets = 7) { return TABLE(buckets, 3, &same_first_word, &first_word); }

// Keys in node-number order, checking every number and lookup on the way.
std::vector<std::uint32_t> walk(const TABLE& table) {
  std::vector<std::uint32_t> keys;
  BLOCTAB_ITER<TABLE::NODE> it(table.nodes());
  while (unsigned k = it.next()) {
    EXPECT_EQ(it.current()->number, k);
    EXPECT_EQ(&it.current()->element, table.at(k));
    keys.push_back(it.current()->element.key);
  }
  return keys;
}

}  // namespace

TEST(Htable, FindBeforeInsertAllocatesNothing) {
  TABLE table = make_table();
  ENTRY key{1, 0};
  EXPECT_EQ(table.find(key), nullptr);
  EXPECT_EQ(table.find_number(key), 0u);
  EXPECT_FALSE(table.has_buckets());
  table.remove(nullptr);
}

TEST(Htable, LaterDuplicateShadowsEarlier) {
  TABLE table = make_table();
  EXPECT_EQ(table.insert({5, 1}), 1u);
  EXPECT_EQ(table.insert({12, 2}), 2u);  // same bucket as 5 with 7 buckets
  EXPECT_EQ(table.insert({5, 3}), 3u);
  ENTRY key{5, 0};
  EXPECT_EQ(table.find(key)->value, 3);
  EXPECT_EQ(table.find_number(key), 3u);
  table.remove(table.find(key));
  EXPECT_EQ(table.find(key)->value, 1);  // the earlier one shows again
  EXPECT_EQ(table.find(ENTRY{12, 0})->value, 2);
}

TEST(Htable, RemovalMovesTheLastNodeIntoTheHole) {
  TABLE table = make_table(3);
  for (std::uint32_t key = 1; key <= 9; ++key) table.insert({key, int(key) * 10});
  table.remove(table.find(ENTRY{4, 0}));
  EXPECT_EQ(walk(table), (std::vector<std::uint32_t>{1, 2, 3, 9, 5, 6, 7, 8}));
  EXPECT_EQ(table.find_number(ENTRY{9, 0}), 4u);
  EXPECT_EQ(table.find(ENTRY{4, 0}), nullptr);
  // Every chain still reaches each of its nodes after repeated removals.
  table.remove(table.find(ENTRY{1, 0}));  // a chain tail moves
  table.remove(table.at(table.count()));  // the last node itself
  EXPECT_EQ(walk(table), (std::vector<std::uint32_t>{8, 2, 3, 9, 5, 6}));
  for (std::uint32_t key : {2u, 3u, 5u, 6u, 8u, 9u})
    EXPECT_EQ(table.find(ENTRY{key, 0})->value, int(key) * 10) << key;
  ENTRY outside{2, 20};
  table.remove(&outside);  // not an element of the table: ignored
  EXPECT_EQ(table.count(), 6u);
}

TEST(Htable, CopyKeepsChainOrderAndIsIndependent) {
  TABLE table = make_table(2);
  for (std::uint32_t key : {1u, 3u, 1u, 5u, 2u}) table.insert({key, int(key) + 100 * int(table.count())});
  TABLE copy(table);
  EXPECT_EQ(walk(copy), walk(table));
  EXPECT_EQ(copy.find(ENTRY{1, 0})->value, table.find(ENTRY{1, 0})->value);  // shadowing kept
  copy.remove(copy.find(ENTRY{3, 0}));
  EXPECT_EQ(table.find(ENTRY{3, 0})->value, 103);
  EXPECT_EQ(copy.find(ENTRY{5, 0})->value, table.find(ENTRY{5, 0})->value);
  TABLE assigned = make_table();
  assigned.insert({42, 0});
  assigned = table;
  EXPECT_EQ(assigned.find(ENTRY{42, 0}), nullptr);
  EXPECT_EQ(walk(assigned), walk(table));
  TABLE empty_copy(make_table());
  EXPECT_FALSE(empty_copy.has_buckets());
}

// A copy of a table's first nodes finds what the table finds among them, the latest of equal
// elements first, with its chains spread as the table's (the larger counts) or over fewer heads.
TEST(Htable, PrefixCopiesFindTheLatestOfTheirNodes) {
  TABLE table = make_table(7);
  for (int k = 0; k < 40; ++k) table.insert({static_cast<std::uint32_t>(k % 13), k});
  for (unsigned count : {40u, 36u, 10u, 1u}) {
    TABLE copy = make_table(7);
    copy.copy_prefix_from(table, count);
    EXPECT_EQ(copy.chain_count() == table.chain_count(), count >= 36) << count;
    std::vector<std::uint32_t> keys = walk(table);
    keys.resize(count);
    EXPECT_EQ(walk(copy), keys) << count;
    for (std::uint32_t key = 0; key < 13; ++key) {
      int latest = -1;
      for (unsigned k = 1; k <= count; ++k)
        if (table.at(k)->key == key) latest = table.at(k)->value;
      const ENTRY* found = copy.find(ENTRY{key, 0});
      EXPECT_EQ(found ? found->value : -1, latest) << count << ' ' << key;
    }
  }
}

TEST(Htable, DefaultCallbacksCompareWholeElements) {
  HTABLE<ENTRY> table(11, 1);
  table.insert({1, 2});
  EXPECT_NE(table.find(ENTRY{1, 2}), nullptr);
  EXPECT_EQ(table.find(ENTRY{1, 3}), nullptr);
  EXPECT_EQ(HTABLE<ENTRY>::default_hash(table.at(1)), 3u);  // 1 | 2
  table.clear();
  EXPECT_EQ(table.count(), 0u);
  EXPECT_EQ(table.find(ENTRY{1, 2}), nullptr);
  EXPECT_EQ(table.insert({4, 4}), 1u);
}

TEST(HtableCode, BehavesAsHtable) {
  HTABLE_CODE<ENTRY> table(100, 10, &same_first_word, &first_word);
  table.insert({7, 1});
  EXPECT_EQ(table.find(ENTRY{7, 0})->value, 1);
}

// However many elements a table holds, lookups find each one, the latest of equal elements
// first, and the bucket count stays the one given; removals and copies keep working once the
// chains were spread.
TEST(Htable, LargeTablesSpreadTheirChainsAndKeepShadowing) {
  TABLE table = make_table(7);
  const std::uint32_t n = 20000;
  for (std::uint32_t k = 0; k < n; ++k) table.insert({k * 7, static_cast<int>(k)});  // all in bucket 0 of 7
  for (std::uint32_t k = 0; k < n; k += 2) table.insert({k * 7, -static_cast<int>(k)});
  EXPECT_EQ(table.bucket_count(), 7u);
  EXPECT_GT(table.chain_count(), n / 4);
  for (std::uint32_t k = 0; k < n; ++k)
    ASSERT_EQ(table.find(ENTRY{k * 7, 0})->value, k % 2 ? static_cast<int>(k) : -static_cast<int>(k)) << k;
  table.remove(table.find(ENTRY{0, 0}));  // the shadowing duplicate goes, the first shows
  EXPECT_EQ(table.find(ENTRY{0, 0})->value, 0);
  const TABLE copy(table);
  EXPECT_EQ(walk(copy), walk(table));
  for (std::uint32_t k = 2; k < n; k += 2) ASSERT_EQ(copy.find(ENTRY{k * 7, 0})->value, -static_cast<int>(k)) << k;
  table.clear();
  EXPECT_EQ(table.chain_count(), 2u);
  EXPECT_EQ(table.find(ENTRY{7, 0}), nullptr);
}

// A table starts with few heads whatever its bucket count; swapping two tables moves no node;
// an element of the table itself can be inserted again.
TEST(Htable, SmallHeadsSwapAndSelfInsertion) {
  TABLE large = make_table(211);
  EXPECT_EQ(large.chain_count(), 2u);
  EXPECT_EQ(make_table(1).chain_count(), 1u);
  EXPECT_EQ(large.bucket_count(), 211u);
  for (std::uint32_t k = 1; k <= 3; ++k) large.insert({k, static_cast<int>(k)});
  const ENTRY* kept = large.at(2);
  TABLE other = make_table(7);
  other.insert({50, 50});
  large.swap(other);
  EXPECT_EQ(walk(other), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(walk(large), std::vector<std::uint32_t>{50});
  EXPECT_EQ(other.at(2), kept);
  EXPECT_EQ(other.bucket_count(), 211u);
  EXPECT_EQ(other.find(ENTRY{3, 0})->value, 3);
  EXPECT_EQ(other.insert(*other.at(1)), 4u);  // the latest of equal elements shows
  EXPECT_EQ(other.find_number(ENTRY{1, 0}), 4u);
  EXPECT_EQ(large.find(ENTRY{50, 0})->value, 50);
}

// A table given room for its elements takes the heads they would have spread over, at once:
// filled, it holds them in as many heads as a table grown one element at a time, and finds
// every element, the latest of equal elements first.
TEST(Htable, ReservedTablesTakeTheirHeadsAtOnce) {
  for (std::uint32_t n : {0u, 1u, 4u, 5u, 6u, 17u, 18u, 40u, 300u}) {
    SCOPED_TRACE(n);
    TABLE grown = make_table(37), reserved = make_table(37);
    reserved.reserve(n);
    const std::uint32_t heads = reserved.chain_count();
    for (std::uint32_t k = 0; k < n; ++k) {
      grown.insert({k % 7 == 6 ? k - 1 : k, static_cast<int>(k)});
      reserved.insert({k % 7 == 6 ? k - 1 : k, static_cast<int>(k)});
    }
    EXPECT_EQ(reserved.chain_count(), heads);  // no spreading while filled
    EXPECT_EQ(reserved.chain_count(), grown.chain_count());
    EXPECT_EQ(walk(reserved), walk(grown));
    for (std::uint32_t k = 0; k < n; ++k)
      ASSERT_EQ(reserved.find_number(ENTRY{k, 0}), grown.find_number(ENTRY{k, 0})) << k;
  }
  TABLE filled = make_table(37);
  filled.insert({1, 1});
  filled.reserve(100);  // too late: nothing changes
  EXPECT_EQ(filled.chain_count(), 2u);
}

// A table whose hash is the whole key files its elements under a hash given with them and
// finds them by it alone, the latest of a hash first; renaming and removing by number keep
// that true while the chains spread, as with a plain list of (hash, value).
TEST(Htable, ElementsFiledUnderAGivenHash) {
  HTABLE<int> table(37, 37);
  std::vector<std::pair<std::uint32_t, int>> list;  // by node number
  auto expect_agree = [&](int step) {
    ASSERT_EQ(table.count(), list.size()) << step;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(*table.at(static_cast<unsigned>(i + 1)), list[i].second) << step;
      ASSERT_EQ(table.hash_at(static_cast<unsigned>(i + 1)), list[i].first) << step;
      int latest = -1;
      unsigned number = 0;
      for (std::size_t j = 0; j < list.size(); ++j)
        if (list[j].first == list[i].first && list[j].second > latest) latest = list[j].second, number = j + 1;
      ASSERT_EQ(table.find_hashed(list[i].first), number) << "step " << step;
    }
  };
  EXPECT_EQ(table.find_hashed(5), 0u);
  for (int step = 0; step < 300; ++step) {
    const std::uint32_t hash = static_cast<std::uint32_t>(step * 7919 % 61);
    if (step % 5 == 3) {  // a rename of some element to a hash of its own
      const unsigned k = static_cast<unsigned>(step % list.size()) + 1;
      table.rehash_at(k, 1000u + static_cast<std::uint32_t>(step));
      list[k - 1].first = 1000u + static_cast<std::uint32_t>(step);
    } else if (step % 7 == 6) {  // a removal: the last element takes the number
      const unsigned k = static_cast<unsigned>(step * 13 % list.size()) + 1;
      table.remove_at(k);
      list[k - 1] = list.back();
      list.pop_back();
    } else {
      EXPECT_EQ(table.insert_hashed(int{step}, hash), list.size() + 1);
      list.emplace_back(hash, step);
    }
    expect_agree(step);
  }
  const HTABLE<int> copy(table);
  for (std::size_t i = 0; i < list.size(); ++i) ASSERT_EQ(copy.find_hashed(list[i].first), table.find_hashed(list[i].first));
  EXPECT_EQ(table.find_hashed(999999), 0u);
}

// Removals anywhere in the chains (heads, middles, tails, the chain of the last node itself),
// while the chains are spread, agree with a plain list: the last node takes the freed number,
// every element is still found, the latest inserted of equal elements first, in the table and
// in copies of it.
TEST(Htable, RemovalsAgreeWithAPlainList) {
  TABLE table = make_table(3);
  std::vector<ENTRY> list;  // by node number; the value is the insertion serial
  int serial = 0;
  auto expect_agree = [&list](const TABLE& t, int step) {
    ASSERT_EQ(t.count(), list.size()) << step;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(t.at(static_cast<unsigned>(i + 1))->value, list[i].value) << step;
      int latest = -1;
      for (const ENTRY& e : list)
        if (e.key == list[i].key) latest = std::max(latest, e.value);
      ASSERT_EQ(t.find(list[i])->value, latest) << "step " << step << " key " << list[i].key;
    }
  };
  for (int step = 0; step < 900; ++step) {
    if (step % 5 < 3 || list.empty()) {
      const std::uint32_t key = static_cast<std::uint32_t>(step * 7919) % 41;
      table.insert({key, serial});
      list.push_back({key, serial++});
    } else {
      const unsigned k = static_cast<unsigned>(step * 31) % static_cast<unsigned>(list.size()) + 1;
      table.remove(table.at(k));
      list[k - 1] = list.back();
      list.pop_back();
    }
    expect_agree(table, step);
    if (step % 100 == 99) expect_agree(TABLE(table), step);
  }
  while (table.count() > 0) {
    table.remove(table.at(1));
    list[0] = list.back();
    list.pop_back();
    expect_agree(table, -1);
  }
}

// After removals chain order is not node order; compaction and moves keep numbers,
// chains and shadowing, and a moved-from table is empty and usable.
TEST(Htable, CompactionAndMovesKeepNumbersAndShadowing) {
  TABLE table = make_table(3);
  for (std::uint32_t key : {1u, 4u, 7u, 1u, 2u, 4u, 5u, 8u, 1u, 3u, 6u, 1u})
    table.insert({key, int(table.count()) + 1});
  table.remove(table.find(ENTRY{4, 0}));
  table.remove(table.at(2));
  auto finds = [](const TABLE& t) {
    std::vector<int> values;
    for (std::uint32_t key = 0; key <= 10; ++key) {
      const ENTRY* found = t.find(ENTRY{key, 0});
      values.push_back(found ? found->value : -1);
    }
    return values;
  };
  const std::vector<std::uint32_t> order = walk(table);
  const std::vector<int> found = finds(table);
  ASSERT_EQ(found[1], 12);  // the latest 1, moved to number 6
  ASSERT_GT(table.nodes().blocks_in_use(), 1u);
  table.compact();
  EXPECT_EQ(table.nodes().blocks_in_use(), 1u);
  EXPECT_EQ(walk(table), order);
  EXPECT_EQ(finds(table), found);
  const ENTRY* first = table.at(1);
  TABLE moved(std::move(table));
  EXPECT_EQ(moved.at(1), first);
  EXPECT_EQ(finds(moved), found);
  EXPECT_EQ(table.count(), 0u);  // left empty
  EXPECT_EQ(table.find(ENTRY{1, 0}), nullptr);
  table.insert({1, 50});
  EXPECT_EQ(table.find(ENTRY{1, 0})->value, 50);
  TABLE assigned = make_table();
  assigned.insert({42, 0});
  assigned = std::move(moved);
  EXPECT_EQ(assigned.find(ENTRY{42, 0}), nullptr);
  EXPECT_EQ(walk(assigned), order);
  assigned.insert({1, 99});
  EXPECT_EQ(assigned.find(ENTRY{1, 0})->value, 99);
  assigned.remove(assigned.find(ENTRY{1, 0}));
  EXPECT_EQ(finds(assigned), found);
}

// A lookup given the key's hash and its own test of equal elements finds what `find` finds:
// keys that share a hash, shadowing duplicates, removals, spread chains and absent keys.
TEST(Htable, LookupByAGivenHashAgreesWithFind) {
  const auto half = [](const ENTRY* e) { return e->key / 2; };  // keys 2m and 2m + 1 share hash m
  TABLE table(7, 3, &same_first_word, half);
  EXPECT_EQ(table.find_with_hash(0, [](const ENTRY&) { return true; }), nullptr);
  for (std::uint32_t k = 0; k < 300; ++k) table.insert({k, static_cast<int>(k)});
  for (std::uint32_t k = 0; k < 300; k += 3) table.insert({k, -static_cast<int>(k)});
  for (std::uint32_t k = 0; k < 300; k += 5) table.remove(table.find(ENTRY{k, 0}));
  for (std::uint32_t k = 0; k < 310; ++k) {
    const ENTRY* found = table.find_with_hash(k / 2, [k](const ENTRY& e) { return e.key == k; });
    ASSERT_EQ(found, table.find(ENTRY{k, 0})) << k;
  }
  // The latest element under a hash that the test accepts.
  table.insert({43, 7});
  EXPECT_EQ(table.find_with_hash(21, [](const ENTRY& e) { return e.value > 0; })->value, 7);
  EXPECT_EQ(table.find_with_hash(21, [](const ENTRY& e) { return e.key == 42; })->value, -42);
  EXPECT_EQ(table.find_with_hash(21, [](const ENTRY& e) { return e.key == 44; }), nullptr);
}

// Tables whose heads are held in themselves (two chains at most) or spread over an array
// of their own, swapped, moved and copied every way round, keep finding their elements,
// take new ones and leave the other table as it was.
TEST(Htable, HeadsHeldInTheTableFollowSwapsMovesAndCopies) {
  const std::vector<std::uint32_t> sizes{0, 1, 3, 4, 5, 40};
  const auto filled = [](std::uint32_t n, std::uint32_t base) {
    TABLE table = make_table(37);
    for (std::uint32_t k = 0; k < n; ++k) table.insert({base + k % 9, int(base + k)});
    return table;
  };
  const auto expect_holds = [](const TABLE& table, std::uint32_t n, std::uint32_t base) {
    ASSERT_EQ(table.count(), n);
    for (std::uint32_t k = 0; k < n; ++k) {
      // The latest element of a key shows.
      const std::uint32_t latest = k + 9 * ((n - 1 - k) / 9);
      ASSERT_EQ(table.find(ENTRY{base + k % 9, 0})->value, int(base + latest)) << k;
    }
    EXPECT_EQ(table.find(ENTRY{base + 100, 0}), nullptr);
  };
  for (std::uint32_t m : sizes)
    for (std::uint32_t n : sizes) {
      SCOPED_TRACE(testing::Message() << m << " " << n);
      TABLE a = filled(m, 1000), b = filled(n, 2000);
      a.swap(b);
      expect_holds(a, n, 2000);
      expect_holds(b, m, 1000);
      TABLE moved(std::move(a));
      expect_holds(moved, n, 2000);
      TABLE assigned = filled(m, 3000);
      assigned = std::move(moved);
      expect_holds(assigned, n, 2000);
      TABLE copied = filled(n, 4000);
      copied = b;
      expect_holds(copied, m, 1000);
      b.clear();
      expect_holds(copied, m, 1000);
      for (std::uint32_t k = 0; k < 12; ++k) {
        assigned.insert({5000 + k, int(k)});
        copied.insert({5000 + k, -int(k)});
      }
      expect_holds(b, 0, 1000);
      for (std::uint32_t k = 0; k < 12; ++k) {
        ASSERT_EQ(assigned.find(ENTRY{5000 + k, 0})->value, int(k));
        ASSERT_EQ(copied.find(ENTRY{5000 + k, 0})->value, -int(k));
      }
    }
}
