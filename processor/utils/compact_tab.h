// compact_tab.h: short lists held by elements that are copied many times.
#ifndef VRLP_UTILS_COMPACT_TAB_H
#define VRLP_UTILS_COMPACT_TAB_H

#include "utils/dyntab.h"

/// A list of elements numbered from 1, in one array: the table's own size is that of a
/// `DYNTAB` (an address and two counts) and a copy holds exactly the elements copied.
/// It offers the operations of a `BLOCTAB`, but elements move when the list grows or
/// is copied: keep it for lists whose element addresses nobody holds across an append.
template <class T, class I = unsigned int>
class COMPACT_TAB {
 public:
  COMPACT_TAB() = default;
  COMPACT_TAB(const COMPACT_TAB& other) { items_ = other.items_; }
  COMPACT_TAB& operator=(const COMPACT_TAB& other) {
    if (this != &other) items_ = other.items_;
    return *this;
  }

  /// Address of a fresh element at the end; count + 1. Valid until the next append.
  T* new_slot() {
    items_.push_back(T());
    return &items_.at(items_.count());
  }
  /// Appends a copy of `value` (which may be an element of this list); returns its number.
  I append(const T& value) { return items_.push_back(value); }

  /// Address of element `k` (1-based); no check.
  T* at(I k) { return &items_.at(k); }
  const T* at(I k) const { return &items_.at(k); }

  /// Removes element `k` by moving the last element into its place; returns the former
  /// number of the moved element, 0 when `k` was the last.
  I remove_at(I k) {
    const I last = items_.count();
    if (k != last) items_.at(k) = items_.at(last);
    items_.truncate(last - 1);
    return k != last ? last : 0;
  }
  /// Removes element `k` by shifting the later elements down (order kept).
  void erase(I k) {
    const I last = items_.count();
    for (I i = k; i < last; ++i) items_.at(i) = items_.at(i + 1);
    items_.truncate(last - 1);
  }

  /// Number (1-based) of the first element equal to `value`, 0 if none.
  I index_of(const T& value) const { return items_.index_of(value); }
  /// First element equal to `value`, null if none.
  T* find(const T& value) {
    const I k = index_of(value);
    return k ? at(k) : nullptr;
  }
  /// True when both hold equal elements in the same order.
  bool equals(const COMPACT_TAB& other) const { return items_.equals(other.items_); }
  /// True when both have the same count and every element of this list occurs in the
  /// other.
  bool same_elements(const COMPACT_TAB& other) const {
    if (count() != other.count()) return false;
    for (I k = 1; k <= count(); ++k)
      if (!other.index_of(*at(k))) return false;
    return true;
  }

  /// Makes the list a copy of `list`, any table with `count()` and a 1-based `at(k)`
  /// giving an element's address, in number order.
  template <class LIST>
  void assign(const LIST& list) {
    if (static_cast<const void*>(&list) == static_cast<const void*>(this)) return;
    items_.reserve(list.count());
    for (I k = 1; k <= list.count(); ++k) items_.push_back(*list.at(k));
  }

  /// Destroys every element and releases the array.
  void clear() { items_.set_capacity(0); }
  /// Exchanges the contents of two lists.
  void swap(COMPACT_TAB& other) { items_.swap(other.items_); }

  I count() const { return items_.count(); }

 private:
  DYNTAB_BASE<T, I> items_;  ///< The elements; a copy is sized to the count.
};

#endif
