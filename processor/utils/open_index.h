// open_index.h: open-addressed hash indexes that keep each key beside its value.
#ifndef VRLP_UTILS_OPEN_INDEX_H
#define VRLP_UTILS_OPEN_INDEX_H

#include <cstdint>
#include <vector>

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

  OPEN_INDEX() : slots_(32), mask_(31) {}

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

 private:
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

/// Mixes a 64-bit word into a well-spread hash (the finaliser of a common 64-bit hash).
inline std::uint64_t mix_hash_64(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  x ^= x >> 33;
  return x;
}

#endif
