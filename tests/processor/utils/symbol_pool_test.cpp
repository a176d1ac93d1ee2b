// symbol_pool_test.cpp: hashing, handles, renaming and the saved form of pools.
#include "utils/symbol_pool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "own_process.h"
#include "utils/address_checks.h"
#include "utils/binfile.h"
#include "test_files.h"

namespace {

std::string saved_bytes(const SYMBOL_POOL& pool) {
  std::string path = test_file_path("pool_save.bin");
  BINFILE file;
  EXPECT_TRUE(file.open(path, std::ios::out | std::ios::binary | std::ios::trunc));
  pool.save(file);
  file.close();
  return read_file(path);
}

bool load_bytes(SYMBOL_POOL& pool, const std::string& bytes) {
  std::string path = test_file_path("pool_load.bin");
  write_file(path, bytes);
  BINFILE file;
  EXPECT_TRUE(file.open(path, std::ios::in | std::ios::binary));
  return pool.load(file);
}

// Loads `bytes` through a file of the temporary folder removed once open: a death test's child,
// which never removes the scratch folder it makes, leaves nothing behind.
bool load_bytes_leaving_nothing(SYMBOL_POOL& pool, const std::string& bytes) {
  const std::string path = testing::TempDir() + "pool_load." + std::to_string(getpid()) + ".bin";
  write_file(path, bytes);
  BINFILE file;
  const bool opened = file.open(path, std::ios::in | std::ios::binary);
  std::remove(path.c_str());
  return opened && pool.load(file);
}

const std::string kBucketCount("\xF5\x03\x00\x00", 4);  // 1013

}  // namespace

TEST(SymbolPool, BucketsTakeBytesAsSigned) {
  struct {
    const char* text;
    std::uint32_t bucket;
  } cases[] = {{"", 0}, {"abc", 174}, {"\xE9", 236}, {"é", 236}};
  SYMBOL_POOL pool;
  for (const auto& c : cases) EXPECT_EQ(pool.bucket_of(c.text), c.bucket) << c.text;
}

TEST(SymbolPool, FreshPoolHoldsTheEmptyText) {
  SYMBOL_POOL pool;
  EXPECT_EQ(pool.intern(""), 1u);
  EXPECT_EQ(pool.intern(nullptr), 0u);
  EXPECT_STREQ(pool.text_or_empty(0), "");
  EXPECT_EQ(pool.length(), 1u);
  EXPECT_EQ(pool.capacity(), 4096u);
  EXPECT_EQ(pool.buffer()[0], '\0');
}

TEST(SymbolPool, InternIsStableAndAddNewShadows) {
  SYMBOL_POOL pool;
  std::uint32_t abc = pool.intern("abc");
  EXPECT_EQ(abc, 2u);
  EXPECT_EQ(pool.intern("abc"), abc);
  EXPECT_EQ(pool.length(), 5u);
  std::uint32_t again = pool.add_new("abc");
  EXPECT_EQ(again, 6u);
  EXPECT_EQ(pool.find("abc"), again);
  EXPECT_EQ(pool.find("abd"), 0u);
  EXPECT_STREQ(pool.text(abc), "abc");
}

// Pools of many texts alike but for their first characters (the chain hash only sees the
// last eight) find every text; a text added again still shadows the first, also once renamed.
TEST(SymbolPool, LargePoolsFindEveryText) {
  SYMBOL_POOL pool;
  std::vector<std::uint32_t> handles;
  for (int k = 0; k < 50000; ++k) handles.push_back(pool.intern((std::to_string(k) + "_same_ending").c_str()));
  for (int k = 0; k < 50000; ++k) ASSERT_EQ(pool.find((std::to_string(k) + "_same_ending").c_str()), handles[k]) << k;
  EXPECT_EQ(pool.find("50000_same_ending"), 0u);
  EXPECT_EQ(pool.intern("7_same_ending"), handles[7]);
  const std::uint32_t again = pool.add_new("7_same_ending", 4);
  EXPECT_EQ(pool.find("7_same_ending"), again);
  ASSERT_TRUE(pool.rename("7_same_ending", "7_other"));  // the newer entry changes
  EXPECT_EQ(pool.find("7_other"), again);
  EXPECT_EQ(pool.find("7_same_ending"), handles[7]);  // the first shows again
  EXPECT_EQ(pool.item_count(), 50002u);
}

// A text interned again soon after is answered from the recent texts: the answer stays the
// index's through shadowing additions, renames and reloads.
TEST(SymbolPool, RepeatedInternsAgreeWithTheIndex) {
  SYMBOL_POOL pool;
  std::vector<std::string> names;
  for (int k = 0; k < 3000; ++k) names.push_back("n" + std::to_string(k * 7919 % 3001));
  auto expect_agreement = [&](const std::string& name, const char* step) {
    const std::uint32_t handle = pool.intern(name.c_str());
    EXPECT_EQ(handle, pool.find(name.c_str())) << step << " " << name;
    EXPECT_EQ(pool.intern_sized(name.c_str(), static_cast<std::uint32_t>(name.size())), handle) << step;
    EXPECT_EQ(pool.text(handle), name) << step;
  };
  for (const std::string& name : names) {
    // Added by the sized form half of the time.
    if (name.size() % 2 == 0) pool.intern_sized(name.c_str(), static_cast<std::uint32_t>(name.size()));
    expect_agreement(name, "first");
  }
  for (std::size_t k = 0; k < names.size(); k += 3) {
    const std::uint32_t shadow = pool.add_new(names[k].c_str(), 8);
    EXPECT_EQ(pool.intern(names[k].c_str()), shadow) << names[k];
  }
  for (std::size_t k = 0; k < names.size(); k += 3) {
    // The newer entry changes and the older shows again, each found under its own bytes.
    ASSERT_TRUE(pool.rename(names[k].c_str(), (names[k] + "_r").c_str())) << names[k];
    expect_agreement(names[k], "renamed");
    expect_agreement(names[k] + "_r", "renamed");
  }
  for (const std::string& name : names) expect_agreement(name, "again");
  SYMBOL_POOL loaded;
  loaded.intern(names[0].c_str());
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(pool)));
  for (const std::string& name : names) EXPECT_EQ(loaded.intern(name.c_str()), pool.find(name.c_str())) << name;
}

// Texts of every length up to 24 bytes, each in a buffer of exactly its size (reading past it
// shows under the sanitizers): equal to a copy of itself, different from each copy with one
// byte changed, wherever that byte is, whatever the word sizes the comparison reads.
TEST(SymbolPool, EqualBytesSeesEveryByteAndNoOther) {
  for (std::size_t size = 0; size <= 24; ++size) {
    std::vector<char> text(size), other(size);
    for (std::size_t k = 0; k < size; ++k) text[k] = other[k] = static_cast<char>('a' + k % 26);
    EXPECT_TRUE(equal_bytes(text.data(), other.data(), size)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      other[at] ^= 0x40;
      EXPECT_FALSE(equal_bytes(text.data(), other.data(), size)) << size << " at " << at;
      other[at] ^= 0x40;
    }
  }
}

// Texts added again shadow one another; renaming the one found shows the one it shadowed,
// newest first, in a pool as built and in the same pool saved and loaded back.
TEST(SymbolPool, ShadowedTextsShowAgainNewestFirst) {
  SYMBOL_POOL built;
  const std::uint32_t first = built.intern("x", 2);
  built.intern("y");
  const std::uint32_t second = built.add_new("x", 2);
  const std::uint32_t third = built.add_new("x", 2);
  SYMBOL_POOL loaded;
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(built)));
  for (SYMBOL_POOL* pool : {&built, &loaded}) {
    EXPECT_EQ(pool->item_count(), 5u);
    EXPECT_EQ(pool->find("x"), third);
    ASSERT_TRUE(pool->rename("x", "x3"));
    EXPECT_EQ(pool->find("x"), second);
    EXPECT_EQ(pool->find("x3"), third);
    ASSERT_TRUE(pool->rename("x", "x2"));
    EXPECT_EQ(pool->intern("x"), first);
    ASSERT_TRUE(pool->rename("x", "x1"));
    EXPECT_EQ(pool->find("x"), 0u);
    EXPECT_EQ(pool->find("x1"), first);
    // Renamed back, the text is found once more, under its own handle.
    ASSERT_TRUE(pool->rename("x2", "x"));
    EXPECT_EQ(pool->find("x"), second);
    EXPECT_FALSE(pool->rename("x1", "x"));
  }
}

TEST(SymbolPool, HandlesSurviveGrowth) {
  SYMBOL_POOL pool;
  std::uint32_t first = pool.intern("first");
  std::uint32_t handles[1000];
  for (int i = 0; i < 1000; ++i) handles[i] = pool.intern(("name_" + std::to_string(i)).c_str());
  EXPECT_GT(pool.length(), 8192u);
  EXPECT_EQ(pool.capacity(), 16384u);
  EXPECT_STREQ(pool.text(first), "first");
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(pool.text(handles[i]), "name_" + std::to_string(i));
    ASSERT_EQ(pool.find(("name_" + std::to_string(i)).c_str()), handles[i]);
  }
  // A text taken from the pool itself may be interned again as the buffer grows.
  std::uint32_t copy = pool.add_new(pool.text(first));
  EXPECT_STREQ(pool.text(copy), "first");
}

// A text handed out stays where it is while the pool grows, whatever adds to it: a million
// texts added every way, from 4 KB to tens of megabytes.
TEST(SymbolPool, TextsHandedOutStayWhereTheyAreThroughAMillionAdditions) {
  SYMBOL_POOL pool;
  struct KEPT {
    std::uint32_t handle;
    const char* text;   ///< As handed out.
    std::string bytes;  ///< What it held then.
  };
  std::vector<KEPT> kept;
  auto keep = [&](std::uint32_t handle) { kept.push_back({handle, pool.text(handle), pool.text(handle)}); };
  keep(pool.intern(""));
  keep(pool.intern("first"));
  keep(pool.add_new("first"));
  keep(pool.intern("spare", 7));
  keep(pool.intern_sized("sized text", 5));
  const char* const buffer = pool.buffer();
  for (int k = 0; k < 1000000; ++k) {
    const std::string name = "name_" + std::to_string(k);
    std::uint32_t handle = 0;
    switch (k % 5) {
      case 0: handle = pool.intern(name.c_str()); break;
      case 1: handle = pool.add_new(name.c_str()); break;
      case 2: handle = pool.intern(name.c_str(), 3); break;
      case 3: handle = pool.intern_sized(name.c_str(), static_cast<std::uint32_t>(name.size())); break;
      default: handle = pool.add_new(kept[k % kept.size()].text); break;  // a text of the pool itself
    }
    if (k % 99991 == 0) keep(handle);
  }
  EXPECT_EQ(pool.buffer(), buffer);
  EXPECT_GE(pool.capacity(), 16u << 20);
  for (const KEPT& k : kept) {
    ASSERT_EQ(pool.text(k.handle), k.text);
    ASSERT_EQ(k.text, k.bytes);
  }
}

// Large buffers grow other than small ones: the same texts and handles,
// whether a text comes from outside or from the buffer that grows, and after a reload.
TEST(SymbolPool, LargeBuffersKeepEveryText) {
  SYMBOL_POOL pool;
  const std::uint32_t first = pool.intern("first_text_of_the_pool");
  std::vector<std::uint32_t> handles;
  std::vector<std::uint32_t> copies;
  while (pool.capacity() < (2u << 20)) {
    const std::string name = "name_" + std::to_string(handles.size());
    // Each growth is met by a text of the pool itself.
    if (pool.length() + name.size() + 1 > pool.capacity()) copies.push_back(pool.add_new(pool.text(first)));
    handles.push_back(pool.intern(name.c_str()));
  }
  ASSERT_EQ(copies.size(), 9u);
  for (std::uint32_t copy : copies) ASSERT_STREQ(pool.text(copy), "first_text_of_the_pool");
  SYMBOL_POOL loaded;
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(pool)));
  for (const SYMBOL_POOL* each : {&pool, &loaded}) {
    for (std::size_t i = 0; i < handles.size(); ++i) {
      const std::string name = "name_" + std::to_string(i);
      ASSERT_EQ(each->text(handles[i]), name);
      ASSERT_EQ(each->find(name.c_str()), handles[i]);
    }
  }
  // The loaded buffer, exactly as long as its texts, grows from there.
  const std::uint32_t length = loaded.length();
  const std::uint32_t copy = loaded.add_new(loaded.text(first));
  EXPECT_EQ(copy, length + 1);
  EXPECT_STREQ(loaded.text(copy), "first_text_of_the_pool");
  EXPECT_EQ(loaded.find("name_0"), handles[0]);
}

TEST(SymbolPool, SavedFormIsExactAndRoundTrips) {
  SYMBOL_POOL pool;
  std::uint32_t ab = pool.intern("ab");
  std::uint32_t c = pool.intern("c");
  std::uint32_t e9 = pool.intern("\xE9t\xE9");
  EXPECT_EQ(saved_bytes(pool),
            std::string("\x0A\x00\x00\x00", 4) + std::string("\0ab\0c\0\xE9t\xE9\0", 10) + kBucketCount);

  SYMBOL_POOL loaded;
  loaded.intern("stale");
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(pool)));
  EXPECT_EQ(loaded.item_count(), 4u);
  EXPECT_EQ(loaded.buffer()[0], '\0');
  EXPECT_EQ(loaded.find(""), 1u);
  EXPECT_EQ(loaded.find("ab"), ab);
  EXPECT_EQ(loaded.find("c"), c);
  EXPECT_EQ(loaded.find("\xE9t\xE9"), e9);
  EXPECT_EQ(loaded.find("stale"), 0u);
  EXPECT_STREQ(loaded.text(e9), "\xE9t\xE9");
  EXPECT_EQ(loaded.intern("new"), 11u);  // appends after the loaded text
}

TEST(SymbolPool, SpareBytesMakeRoomForRename) {
  SYMBOL_POOL pool;
  std::uint32_t ab = pool.intern("ab", 3);
  std::uint32_t next = pool.intern("x");
  EXPECT_EQ(next, ab + 6);
  EXPECT_EQ(pool.intern("ab", 3), ab);  // no spare added for a known text
  ASSERT_TRUE(pool.rename("ab", "abcde"));
  EXPECT_EQ(pool.find("abcde"), ab);
  EXPECT_FALSE(pool.rename("abcde", "abcdef"));

  // Runs of NUL bytes count once when the index is rebuilt.
  SYMBOL_POOL padded;
  padded.intern("p", 4);
  padded.intern("q");
  SYMBOL_POOL loaded;
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(padded)));
  EXPECT_EQ(loaded.item_count(), 3u);
  EXPECT_EQ(loaded.find("q"), padded.find("q"));
}

TEST(SymbolPool, RenameRefusalsLeavePoolUnchanged) {
  SYMBOL_POOL pool;
  std::uint32_t longer = pool.intern("longer");
  std::uint32_t other = pool.intern("other");
  std::string before(pool.buffer(), pool.length());
  EXPECT_FALSE(pool.rename("longer", "other"));    // already interned
  EXPECT_FALSE(pool.rename("other", "otherwise"));  // does not fit
  EXPECT_FALSE(pool.rename("absent", "x"));
  EXPECT_EQ(std::string(pool.buffer(), pool.length()), before);

  ASSERT_TRUE(pool.rename("longer", "lo"));
  EXPECT_EQ(pool.find("lo"), longer);
  EXPECT_EQ(pool.find("longer"), 0u);
  EXPECT_STREQ(pool.text(longer), "lo");
  EXPECT_EQ(pool.find("other"), other);
  // The freed bytes widen the slot: it may grow back to its old size.
  EXPECT_TRUE(pool.rename("lo", "longer"));
  EXPECT_EQ(pool.find("longer"), longer);
  // Texts taken from the pool itself.
  ASSERT_TRUE(pool.rename(pool.text(longer), pool.text(longer) + 2));
  EXPECT_EQ(pool.find("nger"), longer);
  EXPECT_EQ(pool.find("longer"), 0u);
}

TEST(SymbolPool, LoadRejectsCorruptFiles) {
  std::string good = std::string("\x03\x00\x00\x00\0a\0", 7) + kBucketCount;
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"short length", std::string("\x03\x00", 2)},
      {"short text", std::string("\x09\x00\x00\x00\0a\0", 7)},
      {"no bucket count", good.substr(0, 7)},
      {"short bucket count", good.substr(0, 9)},
      {"zero buckets", good.substr(0, 7) + std::string(4, '\0')},
      {"huge length", std::string("\xFF\xFF\xFF\x7F\0a\0", 7) + kBucketCount},
      {"unterminated last text", std::string("\x03\x00\x00\x00\0ab", 7) + kBucketCount},
      {"no leading empty text", std::string("\x03\x00\x00\x00z\0\0", 7) + kBucketCount},
  };
  for (const auto& c : cases) {
    SYMBOL_POOL pool;
    pool.intern("stale");
    EXPECT_FALSE(load_bytes(pool, c.bytes)) << c.what;
    EXPECT_EQ(pool.length(), 1u) << c.what;
    EXPECT_EQ(pool.find("stale"), 0u) << c.what;
    EXPECT_EQ(pool.intern("fresh"), 2u) << c.what;
  }
  SYMBOL_POOL pool;
  EXPECT_TRUE(load_bytes(pool, good));
  EXPECT_EQ(pool.find("a"), 2u);
}

TEST(SymbolPool, EmptySavedFormReinitialises) {
  SYMBOL_POOL pool;
  pool.intern("stale");
  ASSERT_TRUE(load_bytes(pool, std::string(4, '\0') + kBucketCount));
  EXPECT_EQ(pool.length(), 1u);
  EXPECT_EQ(pool.intern(""), 1u);
  EXPECT_EQ(pool.find("stale"), 0u);
}

TEST(SymbolPool, ClearKeepsOrReinitialises) {
  SYMBOL_POOL pool;
  pool.intern("a");
  pool.clear(false);
  EXPECT_EQ(pool.length(), 1u);
  EXPECT_EQ(pool.find("a"), 0u);
  pool.clear(true);
  EXPECT_EQ(pool.length(), 0u);
  EXPECT_EQ(pool.find("a"), 0u);
  EXPECT_STREQ(pool.text_or_empty(1), "");
  EXPECT_EQ(pool.add_new("a"), 2u);  // re-initialised first
  EXPECT_EQ(pool.find(""), 1u);
}

// Cut after a few texts, and after many (the texts cut then leave the index one by one).
TEST(SymbolPool, TruncateForgetsLaterTextsAndKeepsEarlierOnes) {
  for (const int kept : {0, 3000}) {
    SCOPED_TRACE(kept);
    SYMBOL_POOL pool;
    for (int k = 0; k < kept; ++k) pool.intern(("kept" + std::to_string(k)).c_str());
    const std::uint32_t a = pool.intern("a");
    const std::uint32_t shadow = pool.add_new("a");  // shadows the first "a"
    const std::uint32_t mark = pool.length();
    pool.intern("later");
    pool.add_new("a");  // shadows the second "a", then goes
    pool.add_new("");   // shadows the empty text, then goes
    pool.intern("spare", 7);
    for (int k = 0; k < 200; ++k) pool.intern(("t" + std::to_string(k)).c_str());
    pool.add_new("t7");
    pool.truncate(mark);
    EXPECT_EQ(pool.length(), mark);
    EXPECT_EQ(pool.find("later"), 0u);
    EXPECT_EQ(pool.find("t7"), 0u);
    EXPECT_EQ(pool.find("spare"), 0u);
    EXPECT_EQ(pool.find(""), 1u);
    EXPECT_EQ(pool.find("a"), shadow);
    for (int k = 0; k < kept; k += 97) EXPECT_NE(pool.find(("kept" + std::to_string(k)).c_str()), 0u) << k;
    EXPECT_TRUE(pool.rename("a", "b"));  // the shadowed text shows again
    EXPECT_EQ(pool.find("a"), a);
    // Texts added after the cut take the freed bytes.
    EXPECT_EQ(pool.intern("new"), mark + 1);
    EXPECT_EQ(pool.find("new"), mark + 1);
    EXPECT_EQ(pool.intern("t7"), mark + 5);
    pool.truncate(pool.length() + 10);  // nothing beyond the end
    EXPECT_EQ(pool.find("new"), mark + 1);
  }
}

// Texts given up leave holes: later texts fill the smallest hole that takes them, holes side by
// side merge, a hole at the end shortens the pool, and no live text moves or is overwritten
// (a rename stops at a hole, an equal text shadowed shows again).
TEST(SymbolPool, GivenUpTextsLeaveHolesThatLaterTextsFill) {
  SYMBOL_POOL pool;
  const std::uint32_t alpha = pool.intern("alpha"), beta = pool.intern("beta"), gamma = pool.intern("gamma");
  const std::uint32_t delta = pool.intern("delta"), three = pool.intern("abc"), omega = pool.intern("omega");
  const std::uint32_t length = pool.length();
  pool.give_up(beta);
  pool.give_up(gamma);
  EXPECT_EQ(pool.hole_bytes(), 11u);  // merged: "beta" and "gamma" with their NULs
  EXPECT_EQ(pool.find("beta"), 0u);
  EXPECT_EQ(pool.find("gamma"), 0u);
  pool.give_up(three);
  EXPECT_EQ(pool.hole_bytes(), 15u);
  EXPECT_EQ(pool.length(), length);
  // The smallest hole that takes a text: "xyz" the 4 bytes of "abc", "xy" the larger one.
  EXPECT_EQ(pool.intern("xyz"), three);
  EXPECT_EQ(pool.intern("xy"), beta);
  EXPECT_EQ(pool.intern("abcdefg"), beta + 3);
  EXPECT_EQ(pool.hole_bytes(), 0u);
  EXPECT_EQ(pool.length(), length);
  EXPECT_FALSE(pool.rename("xy", "xyzw")) << "the slot of a text that filled a hole is its own bytes";
  for (const auto& [handle, text] : {std::pair{alpha, "alpha"}, {delta, "delta"}, {omega, "omega"}}) {
    EXPECT_STREQ(pool.text(handle), text);
    EXPECT_EQ(pool.find(text), handle);
  }
  // A hole after a text is not its slot: a rename that would run into it is refused.
  pool.give_up(pool.find("abcdefg"));
  EXPECT_FALSE(pool.rename("xy", "xylophone"));
  EXPECT_STREQ(pool.text(delta), "delta");
  // Given up at the end, the texts shorten the pool; a hole before them goes too.
  pool.give_up(delta);
  pool.give_up(omega);
  EXPECT_EQ(pool.length(), omega - 1);
  pool.give_up(pool.find("xyz"));
  EXPECT_EQ(pool.length(), beta + 2);  // "xy" and its NUL end the pool
  // A name given up and interned again gets a sound handle of its own.
  const std::uint32_t again = pool.intern("omega");
  EXPECT_STREQ(pool.text(again), "omega");
  EXPECT_EQ(pool.find("omega"), again);
  // Shadowed texts: giving up either of two equal texts leaves the other found.
  const std::uint32_t older = pool.intern("dup"), newer = pool.add_new("dup");
  pool.give_up(newer);
  EXPECT_EQ(pool.find("dup"), older);
  const std::uint32_t newest = pool.add_new("dup");
  pool.give_up(older);
  EXPECT_EQ(pool.find("dup"), newest);
  EXPECT_TRUE(pool.rename("dup", "dip"));
  EXPECT_EQ(pool.find("dup"), 0u) << "the text given up does not show again";
  // The empty text, and handles that are not a text's first byte, are never given up.
  pool.give_up(1);
  pool.give_up(alpha + 1);
  EXPECT_EQ(pool.find(""), 1u);
  EXPECT_STREQ(pool.text(alpha), "alpha");
}

// Many texts added and given up in random order: every live handle keeps its text and is found,
// the bytes given up serve the texts added later, and the saved form reads back with the same
// handles.
TEST(SymbolPool, RandomAdditionsAndGivingUpKeepEveryLiveText) {
  SYMBOL_POOL pool;
  std::map<std::string, std::uint32_t> live;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  std::uint32_t most = 0;
  for (int k = 0; k < 20000; ++k) {
    if (live.size() < 200 || next() % 2 == 0) {
      const std::string text = "n" + std::to_string(next() % 5000) + std::string(next() % 40, 'x');
      const std::uint32_t handle = pool.intern(text.c_str());
      if (const auto held = live.find(text); held != live.end()) {
        ASSERT_EQ(handle, held->second);
      }
      live[text] = handle;
    } else {
      auto victim = live.begin();
      std::advance(victim, next() % live.size());
      pool.give_up(victim->second);
      live.erase(victim);
    }
    most = std::max(most, pool.length());
    if (k % 1000 == 0 || k == 19999) {
      for (const auto& [text, handle] : live) {
        ASSERT_EQ(pool.text(handle), text) << k;
        ASSERT_EQ(pool.find(text.c_str()), handle) << k;
      }
    }
  }
  // About 400 texts live at the end: the pool holds them and little more.
  std::uint32_t bytes = 1;
  for (const auto& [text, handle] : live) bytes += static_cast<std::uint32_t>(text.size()) + 1;
  EXPECT_LE(pool.length() - pool.hole_bytes(), bytes + 64);
  EXPECT_LT(pool.length(), most * 2);
  SYMBOL_POOL loaded;
  ASSERT_TRUE(load_bytes(loaded, saved_bytes(pool)));
  for (const auto& [text, handle] : live) ASSERT_EQ(loaded.find(text.c_str()), handle) << text;
}

// A watched text is taken by a lookup that may keep its handle, not by `peek` nor inside a
// passing scope, where texts added go at the end so that a cut takes them back.
TEST(SymbolPool, WatchedTextsAreTakenByLookupsOutsidePassingScopes) {
  SYMBOL_POOL pool;
  const std::uint32_t name = pool.intern("object_name");
  pool.watch(name);
  EXPECT_EQ(pool.peek("object_name"), name);
  {
    const SYMBOL_POOL::PASSING passing(pool);
    EXPECT_EQ(pool.find("object_name"), name);
    EXPECT_EQ(pool.intern("object_name"), name);
  }
  EXPECT_TRUE(pool.unwatch(name));
  EXPECT_FALSE(pool.unwatch(name)) << "watched no more";
  for (const bool by_intern : {false, true}) {
    pool.watch(name);
    EXPECT_EQ(by_intern ? pool.intern("object_name") : pool.find("object_name"), name);
    EXPECT_FALSE(pool.unwatch(name)) << by_intern;
  }
  pool.watch(name);
  pool.forget_watches();
  EXPECT_FALSE(pool.unwatch(name));
  // Inside a passing scope a hole is not filled: the cut takes back what the scope added.
  const std::uint32_t gone = pool.intern("gone");
  pool.intern("last");
  pool.give_up(gone);
  const std::uint32_t length = pool.length();
  {
    const SYMBOL_POOL::PASSING passing(pool);
    EXPECT_EQ(pool.intern("tmp"), length + 1);
    pool.truncate(length);
  }
  EXPECT_EQ(pool.find("tmp"), 0u);
  EXPECT_EQ(pool.hole_bytes(), 5u);
  EXPECT_EQ(pool.intern("tmp"), gone);
}

// A text read after its pool gave it up fails: in every build where its page went back to the
// system (the pool emptied or cut below it), with address checks wherever it lay, on a page kept
// or taken again but not yet written over, also where its pool was destroyed and another made.
TEST(SymbolPoolDeathTest, TextsGivenUpFailWhenRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Grows `pool` until the page of the text at `handle` is its again, without reaching the text.
  static const auto grow_below = [](SYMBOL_POOL& pool, std::uint32_t handle) {
    for (int k = 0; pool.capacity() < handle; ++k) pool.intern(("again_" + std::to_string(k)).c_str());
    ASSERT_LT(pool.length(), handle - 1);
  };
  struct CASE {
    const char* what;
    bool far;  ///< The text read lies past the pool's first page.
    void (*give_up)(SYMBOL_POOL*& pool, std::uint32_t mark, std::uint32_t given);
    bool in_every_build;
  };
  const CASE cases[] = {
      {"emptied", false, [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t) { pool->clear(true); }, true},
      {"emptied and made anew", true, [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t) { pool->clear(false); },
       true},
      {"emptied and made anew, on its first page", false,
       [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t) { pool->clear(false); }, false},
      {"emptied and grown again", true,
       [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t given) {
         pool->clear(false);
         grow_below(*pool, given);
       },
       false},
      {"cut off", true, [](SYMBOL_POOL*& pool, std::uint32_t mark, std::uint32_t) { pool->truncate(mark); }, true},
      {"cut off, on its first page", false,
       [](SYMBOL_POOL*& pool, std::uint32_t mark, std::uint32_t) { pool->truncate(mark); }, false},
      {"cut off and grown again", true,
       [](SYMBOL_POOL*& pool, std::uint32_t mark, std::uint32_t given) {
         pool->truncate(mark);
         grow_below(*pool, given);
       },
       false},
      {"replaced by a load", false,
       [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t) {
         load_bytes_leaving_nothing(*pool, std::string("\x03\x00\x00\x00\0a\0", 7) + kBucketCount);
       },
       false},
      // As a knowledge base's pool replaced by the next base's, which holds as many names.
      {"destroyed, another made", true,
       [](SYMBOL_POOL*& pool, std::uint32_t, std::uint32_t given) {
         delete pool;
         pool = new SYMBOL_POOL;
         for (int k = 0; pool->length() <= given; ++k) pool->intern(("next_" + std::to_string(k)).c_str());
       },
       false},
  };
  for (const CASE& c : cases) {
    if (!c.in_every_build && !ADDRESS_CHECKS) continue;
    EXPECT_DEATH(
        {
          SYMBOL_POOL* pool = new SYMBOL_POOL;
          pool->intern("kept before");
          const std::uint32_t mark = pool->length();
          if (c.far)
            for (int k = 0; k < 2000; ++k) pool->intern(("name_" + std::to_string(k)).c_str());
          const std::uint32_t given = pool->intern("given up");
          const char* text = pool->text(given);
          c.give_up(pool, mark, given);
          std::fprintf(stderr, "read: %d\n", static_cast<int>(*static_cast<const volatile char*>(text)));
          delete pool;
        },
        ADDRESS_CHECKS ? "AddressSanitizer" : "")
        << c.what;
  }
  // What the pool keeps is read as before.
  SYMBOL_POOL pool;
  const char* kept = pool.text(pool.intern("kept"));
  const std::uint32_t mark = pool.length();
  pool.intern("given up");
  pool.truncate(mark);
  EXPECT_STREQ(kept, "kept");
  EXPECT_STREQ(pool.text(pool.intern("new")), "new");
}

// Bytes of the process's address space in use.
std::size_t mapped_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Under an address-space limit a pool grows to what its texts need within what the limit
// leaves (by doubling where there is room, else to what the text needs), idle pools take next
// to nothing of it, and past it adding throws std::bad_alloc and the pool keeps its texts.
TEST(SymbolPool, GrowsWithinAnAddressSpaceLimit) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "a build with address checks maps far more than any limit";
  run_in_own_process([] {
    constexpr std::size_t MiB = std::size_t(1) << 20;
    SYMBOL_POOL pool;
    const char* first = pool.text(pool.intern("first"));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
    const rlimit unlimited = limit;
    limit.rlim_cur = mapped_bytes() + 56 * MiB;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    {
      std::vector<std::unique_ptr<SYMBOL_POOL>> idle;
      for (int k = 0; k < 200; ++k) idle.push_back(std::make_unique<SYMBOL_POOL>());
      for (int k = 0; k < 200; ++k) EXPECT_EQ(idle[k]->intern(std::to_string(k).c_str()), 2u);
    }
    // 40 MiB of texts, where doubling would take 64 MiB.
    std::string text(MiB - 16, 'x');
    std::vector<std::uint32_t> handles;
    for (int k = 0; k < 40; ++k) {
      text.replace(0, 8, std::to_string(10000000 + k));
      handles.push_back(pool.intern(text.c_str()));
    }
    EXPECT_GE(pool.capacity(), 39 * MiB);
    EXPECT_LT(pool.capacity(), 56 * MiB);
    EXPECT_THROW(
        for (int k = 0; k < 60; ++k) {
          text.replace(0, 8, std::to_string(20000000 + k));
          pool.intern(text.c_str());
        },
        std::bad_alloc);
    for (int k = 0; k < 40; ++k) {
      text.replace(0, 8, std::to_string(10000000 + k));
      ASSERT_EQ(pool.find(text.c_str()), handles[k]);
    }
    EXPECT_EQ(pool.text(pool.intern("first")), first);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &unlimited), 0);
  });
}

TEST(SymbolPool, TextOrEmptyGuardsForeignHandles) {
  SYMBOL_POOL pool;
  std::uint32_t a = pool.intern("a");
  EXPECT_STREQ(pool.text_or_empty(a), "a");
  EXPECT_FALSE(pool.contains(pool.length() + 1));
  EXPECT_STREQ(pool.text_or_empty(pool.length() + 1), "");
}

TEST(SymbolId, InternsInTheGlobalPool) {
  SYMBOL_ID first("ALL_error_in_open_file");
  SYMBOL_ID second("ALL_error_in_open_file");
  EXPECT_EQ(first.id, second.id);
  EXPECT_EQ(global_pool().find("ALL_error_in_open_file"), first.id);
  EXPECT_STREQ(first.text(), "ALL_error_in_open_file");
  SYMBOL_ID added("ALL_error_in_open_file", true);
  EXPECT_NE(added.id, first.id);
  EXPECT_EQ(global_pool().find("ALL_error_in_open_file"), added.id);
  // Looked up again, the text gives the handle that shadows the first one.
  EXPECT_EQ(SYMBOL_ID("ALL_error_in_open_file").id, added.id);
}

// A text looked up again at the same address gives the handle of what it holds now.
TEST(SymbolId, TextChangedAtTheSameAddressGivesItsOwnHandle) {
  char text[32] = "symbol_id_first_text";
  const std::uint32_t first = SYMBOL_ID(text).id;
  EXPECT_EQ(SYMBOL_ID(text).id, first);
  std::strcpy(text, "symbol_id_second_text");
  const std::uint32_t second = SYMBOL_ID(text).id;
  EXPECT_NE(second, first);
  EXPECT_EQ(second, global_pool().find("symbol_id_second_text"));
  std::strcpy(text, "symbol_id_first_text");
  EXPECT_EQ(SYMBOL_ID(text).id, first);
}

TEST(Utf8ToLatin1, FoldsTwoBytePairs) {
  struct {
    const char* in;
    const char* out;
    bool folded;
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", true},
      {"\xC2\xB0", "\xB0", true},
      {"plain", "plain", false},
      {"\xE9t\xE9", "\xE9t\xE9", false},  // already Latin-1
      {"\xC3", "\xC3", false},            // lone lead byte at the end
      {"\xC3z", "\xC3z", false},
      {"", "", false},
      {"a\xC4\x80" "b", "a?b", true},        // U+0100 is outside Latin-1: not a NUL
      {"\xC0\x80", "?", true},              // overlong NUL
      {"\xE2\x82\xAC" "1", "?1", true},      // the euro sign
      {"\xF0\x9F\x98\x80!", "?!", true},    // outside the basic plane
      {"\xE2\x82", "\xE2\x82", false},      // cut sequence left as it is
      {"n\xC5\x93ud", "n?ud", true},        // never another letter
      {"\xC1\xA1", "?", true},              // overlong 'a'
      {"\xE9\xA9", "\xE9\xA9", false},      // Latin-1 bytes, not a whole sequence
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(utf8_to_latin1_in_place(text.data()), c.folded) << c.in;
    EXPECT_STREQ(text.c_str(), c.out) << c.in;
  }
}
