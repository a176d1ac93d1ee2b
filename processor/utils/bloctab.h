// bloctab.h: tables of blocks whose elements never move.
#ifndef VRLP_UTILS_BLOCTAB_H
#define VRLP_UTILS_BLOCTAB_H

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "utils/system_utils.h"

/// A list of blocks of elements. Elements keep their address while they are in the table
/// and are numbered from 1.
///
/// Blocks grow with the table: the first block holds one element (or, in a copy, all the
/// elements copied), each next block twice as many as the one before, up to the block size
/// given at construction, which every later block then holds. A table thus never holds
/// more than about twice the room its elements need, whatever its block size, and a table
/// of one element holds one.
template <class T, class I = unsigned int>
class BLOCTAB {
 public:
  explicit BLOCTAB(I block_size = 10) : block_size_(block_size ? block_size : 1) { set_first(1); }
  BLOCTAB(const BLOCTAB& other) : block_size_(other.block_size_) {
    set_first(1);
    copy_from(other);
  }
  BLOCTAB& operator=(const BLOCTAB& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  /// Takes `other`'s elements and blocks, which keep their addresses; `other` is left empty.
  BLOCTAB(BLOCTAB&& other) noexcept : block_size_(other.block_size_) {
    set_first(1);
    swap(other);
  }
  BLOCTAB& operator=(BLOCTAB&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~BLOCTAB() { clear(); }

  /// Address of a fresh element at the end; count + 1.
  T* new_slot() {
    if (blocks_in_use_ == 0 || used_in_last_ == length_of(blocks_in_use_ - 1)) start_block();
    ++count_;
    return &blocks_[blocks_in_use_ - 1][used_in_last_++];
  }

  /// Appends a copy of `value` (which may be an element of this table: elements never
  /// move); returns its number (the new count).
  I append(const T& value) {
    *new_slot() = value;
    return count_;
  }

  /// Address of element `k` (1-based); no check.
  T* at(I k) {
    const SLOT place = locate(k);
    return &blocks_[place.block][place.offset];
  }
  const T* at(I k) const {
    const SLOT place = locate(k);
    return &blocks_[place.block][place.offset];
  }

  /// Number of elements from element `k` (1..count) on that lie one after another from at(k):
  /// to the end of its block or to the last element.
  I run_from(I k) const {
    const SLOT place = locate(k);
    return std::min<I>(length_of(place.block) - place.offset, count_ - k + 1);
  }

  /// Removes element `k` by moving the last element into its place; returns
  /// the former number of the moved element, 0 when `k` was the last.
  I remove_at(I k) {
    I last = count_;
    if (k != last) *at(k) = *at(last);
    drop_last();
    return k != last ? last : 0;
  }

  /// Removes element `k` by shifting the later elements down (order kept).
  void erase(I k) {
    for (I i = k; i < count_; ++i) *at(i) = *at(i + 1);
    drop_last();
  }

  /// Number (1-based) of the first element equal to `value`, 0 if none.
  I index_of(const T& value) const {
    for (I k = 1; k <= count_; ++k)
      if (*at(k) == value) return k;
    return 0;
  }
  /// First element equal to `value`, null if none.
  T* find(const T& value) {
    I k = index_of(value);
    return k ? at(k) : nullptr;
  }

  /// True when both have the same count and every element of this table
  /// occurs in the other.
  bool same_elements(const BLOCTAB& other) const {
    if (count_ != other.count_) return false;
    for (I k = 1; k <= count_; ++k)
      if (!other.index_of(*at(k))) return false;
    return true;
  }

  /// Makes the table a copy of `other`: its elements in number order in one block that
  /// holds exactly them, or no block when `other` has none. The block size is `other`'s.
  void copy_from(const BLOCTAB& other) {
    if (this == &other) return;
    clear();
    block_size_ = other.block_size_;
    if (!other.blocks_ || other.count_ == 0) return;
    set_first(other.count_);
    blocks_ = &single_block_;
    blocks_[0] = make_block(other.count_);
    for (I k = 1; k <= other.count_; ++k) blocks_[0][k - 1] = *other.at(k);
    count_ = used_in_last_ = other.count_;
    blocks_in_use_ = block_capacity_ = 1;
  }

  /// Moves the elements, in number order, into one block that holds exactly them, when
  /// they fill several blocks.
  void compact() {
    if (blocks_in_use_ <= 1) return;
    const I count = count_;
    T* block = make_block(count);
    for (I k = 1; k <= count; ++k) block[k - 1] = std::move(*at(k));
    clear();
    set_first(count);
    single_block_ = block;
    blocks_ = &single_block_;
    count_ = used_in_last_ = count;
    blocks_in_use_ = block_capacity_ = 1;
  }

  /// Makes the first block of an empty table hold `count` elements (one at least), so that
  /// a table filled with about that many takes one block; nothing once it holds a block.
  void reserve(I count) {
    if (!blocks_) set_first(count);
  }

  /// Destroys every element and block; the block size stays.
  void clear() {
    for (I i = 0; i < block_capacity_; ++i) free_block(blocks_[i], length_of(i));
    release_pointers();
    blocks_ = nullptr;
    single_block_ = nullptr;
    count_ = used_in_last_ = blocks_in_use_ = block_capacity_ = 0;
    set_first(1);
  }

  /// Exchanges the contents of two tables; no element moves.
  void swap(BLOCTAB& other) {
    // A table of one block slot keeps its block's address in itself.
    const bool mine = blocks_ == &single_block_;
    const bool theirs = other.blocks_ == &other.single_block_;
    std::swap(single_block_, other.single_block_);
    std::swap(blocks_, other.blocks_);
    if (theirs) blocks_ = &single_block_;
    if (mine) other.blocks_ = &other.single_block_;
    std::swap(count_, other.count_);
    std::swap(used_in_last_, other.used_in_last_);
    std::swap(blocks_in_use_, other.blocks_in_use_);
    std::swap(block_capacity_, other.block_capacity_);
    std::swap(block_size_, other.block_size_);
    std::swap(first_, other.first_);
    std::swap(doubling_, other.doubling_);
    std::swap(doubled_, other.doubled_);
  }

  I count() const { return count_; }
  /// The block size given at construction: the room of the largest blocks.
  I block_size() const { return block_size_; }
  I blocks_in_use() const { return blocks_in_use_; }
  /// The number of elements block `b` (0-based) holds when full.
  I length_of(I b) const {
    if (b < doubling_) return first_ << b;
    return std::max(first_, block_size_);
  }

 private:
  struct SLOT {
    I block;   ///< 0-based block.
    I offset;  ///< 0-based position in it.
  };

  // Makes the next block the last one in use, empty: the last one is full (or there is none).
  // Out of line, so that new_slot is cheap where it is inlined.
  [[gnu::noinline]] void start_block() {
    if (blocks_in_use_ == block_capacity_) {
      I capacity = block_capacity_ == 0 ? 1 : block_capacity_ * 2;
      T** grown = capacity == 1 ? &single_block_ : new T*[capacity]();
      for (I i = 0; i < blocks_in_use_; ++i) grown[i] = blocks_[i];
      for (I i = blocks_in_use_; i < capacity; ++i) grown[i] = nullptr;
      release_pointers();
      blocks_ = grown;
      block_capacity_ = capacity;
    }
    if (!blocks_[blocks_in_use_]) blocks_[blocks_in_use_] = make_block(length_of(blocks_in_use_));
    ++blocks_in_use_;
    used_in_last_ = 0;
  }

  // The blocks double from `first` elements up to the block size.
  void set_first(I first) {
    first_ = first ? first : 1;
    const std::uint64_t largest = std::max(first_, block_size_);
    doubling_ = 0;
    while ((std::uint64_t(first_) << doubling_) < largest) ++doubling_;
    doubled_ = static_cast<I>(std::uint64_t(first_) * ((std::uint64_t(1) << doubling_) - 1));
  }

  SLOT locate(I k) const {
    const I index = k - 1;
    // The first block holds `first_` elements at least; most tables hold one block.
    if (index < first_) return {0, index};
    if (index < doubled_) {
      const I b = static_cast<I>(std::bit_width(std::uint64_t(first_ == 1 ? index : index / first_) + 1) - 1);
      return {b, index - first_ * ((I(1) << b) - 1)};
    }
    const I largest = std::max(first_, block_size_);
    return {doubling_ + (index - doubled_) / largest, (index - doubled_) % largest};
  }

  // A block of `count` value-initialised elements. Taken as raw room, not as an array:
  // an array of elements with a destructor carries a count in front of it, which pushes a
  // block of a round size into the allocator's next size class.
  static constexpr std::size_t POPULATED_BLOCK_BYTES = 32768;
  static T* make_block(I count) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "elements aligned as the allocator aligns");
    const std::size_t bytes = sizeof(T) * count;
    T* block = static_cast<T*>(::operator new(bytes));
    // A large block is written whole at once: its pages are brought in by one request.
    if (bytes >= POPULATED_BLOCK_BYTES) populate_pages(block, bytes);
    try {
      std::uninitialized_value_construct_n(block, count);
    } catch (...) {
      ::operator delete(static_cast<void*>(block));
      throw;
    }
    return block;
  }
  // Destroys the `count` elements of a block made by `make_block` and frees it; null is ignored.
  static void free_block(T* block, I count) {
    if (!block) return;
    std::destroy_n(block, count);
    ::operator delete(static_cast<void*>(block));
  }

  // Frees the array of block addresses unless it is the one slot inside the table.
  void release_pointers() {
    if (blocks_ != &single_block_) delete[] blocks_;
  }

  // Forgets the last element, releasing its block when it was alone there.
  void drop_last() {
    --count_;
    if (used_in_last_ == 1) {
      free_block(blocks_[blocks_in_use_ - 1], length_of(blocks_in_use_ - 1));
      blocks_[blocks_in_use_ - 1] = nullptr;
      --blocks_in_use_;
      used_in_last_ = blocks_in_use_ ? length_of(blocks_in_use_ - 1) : 0;
    } else {
      // Reset the vacated slot so it holds no stale value.
      blocks_[blocks_in_use_ - 1][--used_in_last_] = T();
    }
  }

  T** blocks_ = nullptr;  ///< Block pointers; null slots hold no block.
  T* single_block_ = nullptr;  ///< The block pointer while there is room for one only.
  I count_ = 0;           ///< Elements in the table.
  I used_in_last_ = 0;    ///< Elements used in the last block in use.
  I blocks_in_use_ = 0;   ///< Blocks holding elements.
  I block_capacity_ = 0;  ///< Slots of the block-pointer array.
  I block_size_;          ///< Elements of the largest blocks.
  I first_ = 1;           ///< Elements of the first block.
  I doubling_ = 0;        ///< Blocks smaller than the largest.
  I doubled_ = 0;         ///< Elements those blocks hold together.
};

/// Walks a `BLOCTAB` in number order; `next` gives 1, 2, ... then 0.
template <class T, class I = unsigned int>
class BLOCTAB_ITER {
 public:
  explicit BLOCTAB_ITER(const BLOCTAB<T, I>& table) : table_(&table) { reset(); }

  /// Rewinds before the first element.
  void reset() {
    element_ = -1;
    current_ = nullptr;
  }

  /// Advances; the number of the new current element, 0 past the end.
  I next() {
    long count = static_cast<long>(table_->count());
    if (element_ == -1 || element_ < count) ++element_;
    return settle();
  }

  /// Steps back one element; its number, or 0 (rewound) before the first.
  I previous() {
    if (element_ <= 0) {
      reset();
      return 0;
    }
    return seek(static_cast<I>(std::min<long>(element_, static_cast<long>(table_->count()))));
  }

  /// Positions the iterator on element `k` (1-based); returns `k`, or 0
  /// when there is no such element.
  I seek(I k) {
    if (k == 0) {
      reset();
      return 0;
    }
    element_ = static_cast<long>(k) - 1;
    return settle();
  }

  /// `next`, starting again at 1 after the last element.
  I next_cyclic() {
    if (element_ >= static_cast<long>(table_->count())) reset();
    return next();
  }

  /// The current element, null when none. The iterator does not enforce the
  /// table's constness.
  T* current() const { return current_; }
  /// Number of the current element, 0 when none.
  I number() const { return current_ ? static_cast<I>(element_ + 1) : 0; }

 private:
  I settle() {
    if (element_ >= 0 && element_ < static_cast<long>(table_->count())) {
      current_ = const_cast<T*>(table_->at(static_cast<I>(element_ + 1)));
      return static_cast<I>(element_ + 1);
    }
    current_ = nullptr;
    return 0;
  }

  long element_ = -1;    ///< 0-based index of the current element, -1 before.
  T* current_ = nullptr; ///< Current element, null when none.
  const BLOCTAB<T, I>* table_;
};

#endif
