// dyntab.h: contiguous arrays that grow by doubling.
#ifndef VRLP_UTILS_DYNTAB_H
#define VRLP_UTILS_DYNTAB_H

#include <algorithm>
#include <utility>

/// A contiguous array of T with a capacity and a count. Elements move when
/// the array grows. Positions given to and returned by the table's lookups
/// are 1-based (0 = none); `operator[]` takes a 0-based index.
template <class T, class I = unsigned int>
class DYNTAB_BASE {
 public:
  DYNTAB_BASE() = default;
  DYNTAB_BASE(const DYNTAB_BASE& other) { copy(other, other.capacity_); }
  DYNTAB_BASE& operator=(const DYNTAB_BASE& other) {
    if (this != &other) copy(other, other.count_);
    return *this;
  }
  ~DYNTAB_BASE() { set_capacity(0); }

  /// Drops the elements and allocates `capacity` zero-filled slots; count 0.
  void reserve(I capacity) {
    set_capacity(0);
    set_capacity(capacity);
  }

  /// Reallocates to `capacity` zero-filled slots keeping the first
  /// min(count, capacity) elements; 0 releases the array.
  void set_capacity(I capacity) {
    if (capacity == 0) {
      delete[] items_;
      items_ = nullptr;
      capacity_ = count_ = 0;
      return;
    }
    T* grown = new T[capacity]();
    I kept = std::min(count_, capacity);
    for (I i = 0; i < kept; ++i) grown[i] = items_[i];
    delete[] items_;
    items_ = grown;
    capacity_ = capacity;
    count_ = kept;
  }

  /// Appends a copy of `value`, doubling the capacity (from 1) when full;
  /// returns the new count, which is the element's position.
  I push_back(const T& value) {
    if (count_ == capacity_) {
      T copy = value;  // `value` may be an element of this table.
      set_capacity(capacity_ == 0 ? 1 : capacity_ * 2);
      items_[count_] = copy;
    } else {
      items_[count_] = value;
    }
    return ++count_;
  }

  /// For a table held in ascending order without duplicates: inserts `value`
  /// at its place and returns true, or returns false when it is present.
  bool insert_sorted(const T& value) {
    I pos = 0;
    while (pos < count_ && items_[pos] < value) ++pos;
    if (pos < count_ && items_[pos] == value) return false;
    push_back(value);
    for (I i = count_ - 1; i > pos; --i) items_[i] = items_[i - 1];
    items_[pos] = value;
    return true;
  }

  /// Position (1-based) of the first element equal to `value`, 0 if none.
  I index_of(const T& value) const {
    for (I i = 0; i < count_; ++i)
      if (items_[i] == value) return i + 1;
    return 0;
  }

  /// True when both hold equal elements in the same order.
  bool equals(const DYNTAB_BASE& other) const {
    if (count_ != other.count_) return false;
    for (I i = 0; i < count_; ++i)
      if (!(items_[i] == other.items_[i])) return false;
    return true;
  }

  /// Drops the elements from position `count` + 1 on, resetting their slots; the
  /// array is released when none is left.
  void truncate(I count) {
    if (count == 0) {
      set_capacity(0);
      return;
    }
    for (I i = count; i < count_; ++i) items_[i] = T();
    count_ = std::min(count_, count);
  }

  /// Exchanges the contents of two arrays; no element is copied.
  void swap(DYNTAB_BASE& other) {
    std::swap(capacity_, other.capacity_);
    std::swap(count_, other.count_);
    std::swap(items_, other.items_);
  }

  I count() const { return count_; }
  I capacity() const { return capacity_; }
  T& operator[](I index) { return items_[index]; }
  const T& operator[](I index) const { return items_[index]; }
  /// Element at 1-based position `k`; no check.
  T& at(I k) { return items_[k - 1]; }
  const T& at(I k) const { return items_[k - 1]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

 private:
  void copy(const DYNTAB_BASE& other, I capacity) {
    set_capacity(0);
    if (capacity == 0) return;
    items_ = new T[capacity]();
    capacity_ = capacity;
    for (I i = 0; i < other.count_; ++i) items_[i] = other.items_[i];
    count_ = other.count_;
  }

  I capacity_ = 0;       ///< Elements allocated.
  I count_ = 0;          ///< Elements used.
  T* items_ = nullptr;   ///< The elements, contiguous.
};

/// The growable array used across the processor.
template <class T, class I = unsigned int>
class DYNTAB : public DYNTAB_BASE<T, I> {};

#endif
