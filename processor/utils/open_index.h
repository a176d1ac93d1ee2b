// open_index.h: open-addressed hash indexes that keep each key beside its value.
#ifndef VRLP_UTILS_OPEN_INDEX_H
#define VRLP_UTILS_OPEN_INDEX_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "utils/system_utils.h"

/// An index from keys to non-zero values, by linear probing in a power of two of slots that
/// doubles when more than two thirds are used. A lookup reads adjacent slots only, never the
/// indexed elements, so that it costs one memory access in indexes of any size. `HASH` is a
/// function object giving a well-mixed 64-bit hash of a key; value 0 marks an empty slot.
/// A key may also be a short tag that several values share (`probe_if`, `erase_at`): the
/// caller then tells the values apart.
template <class K, class V, class HASH>
class OPEN_INDEX {
 public:
  /// One slot: a key and its value, 0 when empty.
  struct SLOT {
    K key{};
    V value{};
  };

  OPEN_INDEX() : slots_(FIRST_SLOTS), mask_(FIRST_SLOTS - 1) {}

  /// The slot holding `key`, or the empty slot that ends its probe sequence.
  std::uint32_t probe(const K& key) const {
    std::uint32_t s = home(key);
    while (slots_[s].value != V{} && !(slots_[s].key == key)) s = (s + 1) & mask_;
    return s;
  }
  /// The slot holding a value of `key` that `accept` (called with the value) takes, or the
  /// empty slot that ends the probe sequence.
  template <class ACCEPT>
  std::uint32_t probe_if(const K& key, ACCEPT&& accept) const {
    std::uint32_t s = home(key);
    while (slots_[s].value != V{} && !(slots_[s].key == key && accept(slots_[s].value))) s = (s + 1) & mask_;
    return s;
  }
  /// The value of `key`, 0 when absent.
  V find(const K& key) const { return slots_[probe(key)].value; }
  /// The slot `s` of `probe`.
  const SLOT& slot(std::uint32_t s) const { return slots_[s]; }

  /// Stores `value` (not 0) for `key` at slot `s`, the empty slot that ends a probe
  /// sequence of `key` (`probe` of an absent key, `probe_if` of a value not stored).
  void insert_at(std::uint32_t s, const K& key, V value) {
    // Past two thirds: twice the slots (at most 2^31).
    if ((std::uint64_t{used_} + 1) * 3 > (std::uint64_t{mask_} + 1) * 2 && mask_ < (1u << 30)) {
      grow();
      s = end_of_run(key);
    }
    slots_[s].key = key;
    slots_[s].value = value;
    ++used_;
  }
  /// Stores `value` (not 0) for `key`, absent.
  void insert(const K& key, V value) { insert_at(probe(key), key, value); }

  /// Forgets `key`; later slots of its run move back so that every probe sequence stays
  /// unbroken.
  void erase(const K& key) { erase_at(probe(key)); }
  /// Empties slot `s` (nothing when it is empty) the same way.
  void erase_at(std::uint32_t s) {
    std::uint32_t hole = s & mask_;
    if (slots_[hole].value == V{}) return;
    for (std::uint32_t next = (hole + 1) & mask_; slots_[next].value != V{}; next = (next + 1) & mask_) {
      // The slot moves into the hole unless its home lies cyclically in (hole, next].
      if (((next - home(slots_[next].key)) & mask_) >= ((next - hole) & mask_)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = SLOT();
    --used_;
  }

  std::uint32_t slot_count() const { return mask_ + 1; }
  std::uint32_t size() const { return used_; }

  /// Forgets every key, back to the first slot count.
  void clear() {
    slots_.assign(FIRST_SLOTS, SLOT());
    mask_ = FIRST_SLOTS - 1;
    used_ = 0;
  }

 private:
  static constexpr std::uint32_t FIRST_SLOTS = 32;

  std::uint32_t home(const K& key) const { return static_cast<std::uint32_t>(HASH()(key)) & mask_; }
  /// The first empty slot from the home of `key`.
  std::uint32_t end_of_run(const K& key) const {
    std::uint32_t s = home(key);
    while (slots_[s].value != V{}) s = (s + 1) & mask_;
    return s;
  }

  void grow() {
    std::vector<SLOT> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = static_cast<std::uint32_t>(slots_.size() - 1);
    for (const SLOT& slot : old)
      if (slot.value != V{}) slots_[end_of_run(slot.key)] = slot;
  }

  std::vector<SLOT> slots_;  ///< A power of two of slots.
  std::uint32_t mask_;       ///< Slot count - 1.
  std::uint32_t used_ = 0;   ///< Slots holding a value.
};

/// An index of the elements of a numbered table by a well-mixed 32-bit hash of each. The
/// elements are numbered from 1, every one is indexed, and they come and go at the end only.
/// Linear probing in a power of two of 4-byte slots, twice as many once more than three
/// quarters would be used, unless a growth was planned for a known count. The hash's high
/// bits choose the home slot (its product with the slot count); a slot holds an element's
/// number in its low bits (a number is always below the slot count) and the hash's low bits
/// above those, so that a lookup reads an element only when these bits agree. Growth, and the
/// removal of many elements, rebuild the slots from the elements' hashes (`hash_of(number)`,
/// read in number order) in place of the old ones: the index never holds two slot arrays at
/// once, large ones are resized where they lie (the pages they keep are not brought in again)
/// and go back to the system at once.
///
/// A key (`KEY`) is the hash in its low 32 bits and, above them, a place: 0 for none, or the
/// number of an element the keyed one is made from (its newest part). An element with a
/// place is homed in order of its place, where the elements of that number fall when every
/// number has one (a third more slots than numbers), give or take a few slots that its hash
/// chooses. Elements made from new elements, in a table that grows at the end, are then
/// homed among the slots used last, which are in the cache, rather than anywhere. Where
/// places crowd (many elements made from one), an element is set further and further from
/// its home; once one would lie more than CROWDED_RUN slots past it, the index gives places
/// up for good and is rebuilt from the hashes alone.
class NUMBER_INDEX {
 public:
  NUMBER_INDEX() { allocate(MIN_SLOTS); }
  ~NUMBER_INDEX() { release(slots_, slot_count_); }
  NUMBER_INDEX(const NUMBER_INDEX&) = delete;
  NUMBER_INDEX& operator=(const NUMBER_INDEX&) = delete;

  /// A hash in the low 32 bits, a place above them (0: none).
  using KEY = std::uint64_t;
  /// The key of hash `hash` and place `place`.
  static KEY key(std::uint32_t hash, std::uint32_t place) { return KEY{place} << 32 | hash; }

  /// The slot holding a number of key `hash` that `same` (called with the number) takes,
  /// or the empty slot that ends the probe sequence.
  template <class SAME>
  std::uint32_t probe(KEY hash, SAME&& same) const {
    const std::uint32_t tag = tag_of(hash);
    for (std::uint32_t s = home(hash);; s = next(s)) {
      const std::uint32_t slot = slots_[s];
      if (slot == 0 || (((slot ^ tag) & ~number_mask_) == 0 && same(slot & number_mask_))) return s;
    }
  }
  /// The number at slot `s` of `probe`, 0 when the slot is empty.
  std::uint32_t number_at(std::uint32_t s) const { return slots_[s] & number_mask_; }

  /// Indexes the next element (number size() + 1), of key `hash`, at slot `s`: the empty
  /// slot that `probe` gave for it. Returns its number.
  template <class HASH_OF>
  std::uint32_t append_at(std::uint32_t s, KEY hash, HASH_OF&& hash_of) {
    const std::uint32_t number = used_ + 1;
    if (!fits(number, slot_count_)) {
      const std::uint32_t planned = planned_;
      planned_ = 0;
      rebuild(planned > number ? slots_holding(planned) : slots_for(number), hash_of);
      s = end_of_run(hash);
    }
    if (placing_ && run_length(home(hash), s) > CROWDED_RUN) {
      placing_ = false;
      rebuild(slot_count_, hash_of);
      s = end_of_run(hash);
    }
    slots_[s] = tag_of(hash) | number;
    used_ = number;
    return number;
  }

  /// Makes room for `count` elements in all, in the slots growth would give them (a power of
  /// two), so that appending up to them rebuilds nothing; nothing when they fit already.
  template <class HASH_OF>
  void reserve(std::uint32_t count, HASH_OF&& hash_of) {
    if (!fits(count, slot_count_)) rebuild(slots_for(count), hash_of);
  }

  /// Makes the next growth room for `count` elements at once, in the fewest slots that hold
  /// them rather than a power of two; a growth past them then takes a power of two again.
  /// 0 plans nothing.
  void plan_growth(std::uint32_t count) { planned_ = count; }

  /// Forgets the elements numbered above `count` (their hashes are still asked for).
  template <class HASH_OF>
  void truncate(std::uint32_t count, HASH_OF&& hash_of) {
    if (count >= used_) return;
    // Many removals: a rebuild in the slots the rest needs reads each element once.
    if (used_ - count > count / 4) {
      used_ = count;
      rebuild(slots_for(count), hash_of);
      return;
    }
    // The slots are those that appending 1..used_ in turn gives (a rebuild places them in
    // that order too). The last element took the first empty slot from its home; no later
    // element probed past it, so emptying it gives back the slots of 1..used_ - 1.
    for (; used_ > count; --used_) {
      const std::uint32_t last = used_;
      slots_[probe(hash_of(last), [last](std::uint32_t n) { return n == last; })] = 0;
    }
  }

  /// Number of elements indexed.
  std::uint32_t size() const { return used_; }
  std::uint32_t slot_count() const { return slot_count_; }
  /// Whether elements are homed by their places (until places crowd).
  bool placing() const { return placing_; }
  /// The home slot of key `hash` now.
  std::uint32_t home(KEY hash) const {
    const auto place = static_cast<std::uint32_t>(hash >> 32);
    const auto mixed = static_cast<std::uint32_t>(hash);
    if (place == 0 || !placing_) return static_cast<std::uint32_t>((std::uint64_t{mixed} * slot_count_) >> 32);
    const std::uint64_t slot = std::uint64_t{place} + place / 3 + (mixed & (PLACE_SPREAD - 1));
    return static_cast<std::uint32_t>(slot < slot_count_ ? slot : slot % slot_count_);
  }

  /// The fewest slots that `count` elements fit: a power of two, MIN_SLOTS at least.
  static std::uint32_t slots_for(std::uint32_t count) {
    for (std::uint64_t power = MIN_SLOTS;; power *= 2) {
      if (power > MAX_SLOTS) throw std::bad_alloc();
      if (fits(count, power)) return static_cast<std::uint32_t>(power);
    }
  }
  /// The fewest slots that `count` elements fit, in whole cache lines: MIN_SLOTS at least,
  /// slots_for(count) at most.
  static std::uint32_t slots_holding(std::uint32_t count) {
    const std::uint64_t lines = (std::uint64_t{count} * 4 + 3 * LINE_SLOTS - 1) / (3 * LINE_SLOTS);
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(lines * LINE_SLOTS, MIN_SLOTS, slots_for(count)));
  }

 private:
  static constexpr std::uint32_t MIN_SLOTS = 32;
  static constexpr std::uint32_t LINE_SLOTS = 16;  ///< 64 bytes.
  static constexpr std::uint32_t MAPPED_SLOTS = MAPPED_ARRAY_BYTES / sizeof(std::uint32_t);
  static constexpr std::uint32_t MAX_SLOTS = std::uint32_t{1} << 30;  ///< A slot keeps one hash bit at least.
  /// Slots after its place's own among which an element with a place is homed.
  static constexpr std::uint32_t PLACE_SPREAD = 32;
  /// Slots past its home beyond which an element shows places crowding.
  static constexpr std::uint32_t CROWDED_RUN = 256;

  /// Whether `count` elements fit `slots` slots (three quarters used at most: runs of 4-byte
  /// slots stay within a cache line or two).
  static bool fits(std::uint64_t count, std::uint64_t slots) { return count * 4 <= slots * 3; }
  /// Whether arrays of `slots` slots are mapped from the system rather than allocated:
  /// unmapped when replaced, they do not stay resident in the allocator once growth is done.
  static bool mapped(std::uint32_t slots) { return slots >= MAPPED_SLOTS; }
  static void release(std::uint32_t* slots, std::uint32_t count) {
    if (!slots) return;
    if (mapped(count))
      unmap_pages(slots, std::size_t{count} * sizeof(std::uint32_t));
    else
      std::free(slots);
  }
  /// Zeroed slots, `slots` of them. Every page of mapped slots is written as the index fills:
  /// all of them are brought in by one request rather than a fault each.
  void allocate(std::uint32_t slots) {
    if (mapped(slots)) {
      slots_ = static_cast<std::uint32_t*>(map_pages(std::size_t{slots} * sizeof(std::uint32_t)));
      populate_pages(slots_, std::size_t{slots} * sizeof(std::uint32_t));
    } else {
      slots_ = static_cast<std::uint32_t*>(std::calloc(slots, sizeof(std::uint32_t)));
      if (!slots_) throw std::bad_alloc();
    }
    set_slot_count(slots);
  }
  /// Zeroed slots, `slots` of them, in place of the present ones. Mapped slots are resized
  /// where they lie: the pages they keep are emptied rather than brought in anew, the pages
  /// they gain are brought in by one request, and the old slots stay when the system refuses.
  void reallocate(std::uint32_t slots) {
    if (mapped(slot_count_) && mapped(slots)) {
      slots_ = static_cast<std::uint32_t*>(remap_pages(slots_, std::size_t{slot_count_} * sizeof(std::uint32_t),
                                                       std::size_t{slots} * sizeof(std::uint32_t)));
      std::memset(slots_, 0, std::size_t{std::min(slot_count_, slots)} * sizeof(std::uint32_t));
      if (slots > slot_count_)
        populate_pages(slots_ + slot_count_, std::size_t{slots - slot_count_} * sizeof(std::uint32_t));
      set_slot_count(slots);
      return;
    }
    release(slots_, slot_count_);
    slots_ = nullptr;
    allocate(slots);
  }
  void set_slot_count(std::uint32_t slots) {
    slot_count_ = slots;
    number_bits_ = static_cast<unsigned>(std::bit_width(slots - 1));
    number_mask_ = (std::uint32_t{1} << number_bits_) - 1;
  }
  /// The hash's bits a slot keeps beside a number.
  std::uint32_t tag_of(KEY hash) const { return static_cast<std::uint32_t>(hash) << number_bits_; }
  std::uint32_t next(std::uint32_t s) const { return s + 1 == slot_count_ ? 0 : s + 1; }
  /// The first empty slot from slot `s`.
  std::uint32_t first_empty_from(std::uint32_t s) const {
    while (slots_[s] != 0) s = next(s);
    return s;
  }
  /// The first empty slot from the home of `hash`.
  std::uint32_t end_of_run(KEY hash) const { return first_empty_from(home(hash)); }
  /// Slots from slot `h` (a home) to slot `s`.
  std::uint32_t run_length(std::uint32_t h, std::uint32_t s) const { return s >= h ? s - h : s + slot_count_ - h; }
  /// Places elements 1..size() anew in `slots` slots; from the hashes alone when places
  /// crowd on the way.
  template <class HASH_OF>
  void rebuild(std::uint32_t slots, HASH_OF&& hash_of) {
    reallocate(slots);
    if (place_all(hash_of)) return;
    placing_ = false;
    std::memset(slots_, 0, std::size_t{slot_count_} * sizeof(std::uint32_t));
    place_all(hash_of);
  }
  /// Places elements 1..size() in the empty slots; false as soon as one lies more than
  /// CROWDED_RUN slots past its home while placing.
  template <class HASH_OF>
  bool place_all(HASH_OF&& hash_of) {
    // Each element's home slot is fetched while the elements before it are placed: the
    // placements then wait on several memory reads at once, not on one after the other.
    constexpr std::uint32_t AHEAD = 16;
    KEY hashes[AHEAD] = {};
    for (std::uint32_t number = 1; number <= used_ + AHEAD; ++number) {
      KEY& hash = hashes[number % AHEAD];
      if (number > AHEAD) {
        const std::uint32_t h = home(hash);
        const std::uint32_t s = first_empty_from(h);
        if (placing_ && run_length(h, s) > CROWDED_RUN) return false;
        slots_[s] = tag_of(hash) | (number - AHEAD);
      }
      if (number <= used_) {
        hash = hash_of(number);
        __builtin_prefetch(&slots_[home(hash)], 1);
      }
    }
    return true;
  }

  std::uint32_t* slots_ = nullptr;    ///< The slots, 0 when empty.
  std::uint32_t slot_count_ = 0;      ///< A power of two, or as planned.
  unsigned number_bits_ = 0;          ///< Bits of the numbers below slot_count_.
  std::uint32_t number_mask_ = 0;     ///< Those bits.
  std::uint32_t used_ = 0;            ///< Elements indexed: numbers 1..used_.
  std::uint32_t planned_ = 0;         ///< Elements the next growth makes room for, 0 for none.
  bool placing_ = true;               ///< Elements are homed by their places.
};

/// Mixes a 64-bit word into a well-spread hash (the finaliser of a common 64-bit hash).
inline std::uint64_t mix_hash_64(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  x ^= x >> 33;
  return x;
}

/// The hash of 32-bit numbers for OPEN_INDEX: mixed, as numbers in a row are not.
struct MIXED_NUMBER_HASH {
  std::uint64_t operator()(std::uint32_t number) const { return mix_hash_64(number); }
};

#endif
