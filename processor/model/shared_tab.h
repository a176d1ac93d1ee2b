// shared_tab.h: the element tables of types and objects whose elements holders share. An
// element a holder inherits unchanged is not copied: the holder refers to the element it
// inherits, with its own owner and origin, and takes a copy of its own only when it
// changes the element.
#ifndef VRLP_MODEL_SHARED_TAB_H
#define VRLP_MODEL_SHARED_TAB_H

#include <cstdint>
#include <utility>

#include "utils/htable.h"

/// Elements keyed by name, in insertion order, as `HTABLE` keeps them (`BUCKETS` buckets;
/// the latest of equal names is found). Each entry holds its element's body, which entries
/// of other tables may share, and the entry's own owner and origin.
///
/// A const access reads the body, shared or not: its owner and origin are those of the
/// table that made it, so they are read from the table (`owner`, `origin`). A non-const
/// access first gives the entry a body of its own (a copy when it is shared) with the
/// entry's owner and origin, so nothing a holder changes shows in another holder. The
/// owner and origin are changed through the table. A body never moves while an entry holds
/// it: an address a const access gave stays valid as long as some table holds that body.
template <class T, unsigned int BUCKETS>
class SHARED_TAB {
 public:
  SHARED_TAB() : entries_(BUCKETS, BUCKETS, &no_equal, &no_hash) {}

  unsigned int count() const { return entries_.count(); }

  /// Element `k` (1-based), read only: owner and origin are not this holder's when shared.
  const T* at(unsigned int k) const { return &entries_.at(k)->body->element; }
  /// Element `k`, made this holder's own first.
  T* at(unsigned int k) { return own(*entries_.at(k)); }
  /// The latest element named `name`, null when none; as `at`.
  const T* find_by_name(std::uint32_t name) const {
    const unsigned int k = find_number(name);
    return k ? at(k) : nullptr;
  }
  T* find_by_name(std::uint32_t name) {
    const unsigned int k = find_number(name);
    return k ? at(k) : nullptr;
  }
  const T* find_name(std::uint32_t name) const { return find_by_name(name); }
  /// The number of the latest element named `name`, 0 when none.
  unsigned int find_number(std::uint32_t name) const { return entries_.find_hashed(name); }
  /// The number of the entry holding `element` (a body of this table), 0 when none.
  unsigned int number_of(const T* element) const {
    for (unsigned int k = 1; k <= count(); ++k)
      if (&entries_.at(k)->body->element == element) return k;
    return 0;
  }

  /// Moves the entries into one block of their number (see `HTABLE::compact`).
  void compact() { entries_.compact(); }
  /// The entries' nodes, for their blocks.
  const auto& nodes() const { return entries_.nodes(); }

  std::uint32_t owner(unsigned int k) const { return entries_.at(k)->owner; }
  std::uint32_t origin(unsigned int k) const { return entries_.at(k)->origin; }
  void set_owner(unsigned int k, std::uint32_t value) { set_holder(*entries_.at(k), value, entries_.at(k)->origin); }
  void set_origin(unsigned int k, std::uint32_t value) { set_holder(*entries_.at(k), entries_.at(k)->owner, value); }
  /// Whether element `k` holds the very body of element `j` of `other`.
  bool shares(unsigned int k, const SHARED_TAB& other, unsigned int j) const {
    return entries_.at(k)->body == other.entries_.at(j)->body;
  }
  /// Whether element `k` shares its body with another entry.
  bool shared(unsigned int k) const { return entries_.at(k)->body->users > 1; }

  /// Appends a copy of `element`, with its owner and origin; the new element's number.
  unsigned int insert(const T& element) {
    ENTRY entry;
    entry.body = new BODY{element, 1};
    entry.owner = element.owner;
    entry.origin = element.origin;
    return entries_.insert_hashed(std::move(entry), key_of(element));
  }
  /// Appends element `j` of `source` shared, with `owner` and `origin`; the new number.
  unsigned int insert_shared(const SHARED_TAB& source, unsigned int j, std::uint32_t owner, std::uint32_t origin) {
    ENTRY entry = *source.entries_.at(j);
    entry.owner = owner;
    entry.origin = origin;
    return entries_.insert_hashed(std::move(entry), source.entries_.hash_at(j));
  }
  /// Element `k` takes the body of element `j` of `source` (equal to what element `k`
  /// would be, but for owner and origin), keeping its owner and origin.
  void take_shared(unsigned int k, const SHARED_TAB& source, unsigned int j) {
    ENTRY& entry = *entries_.at(k);
    BODY* body = source.entries_.at(j)->body;
    if (entry.body == body) return;
    ++body->users;
    release(entry.body);
    entry.body = body;
  }
  /// Gives element `k` the name `name` (its own first) and files it under that name.
  void rename_at(unsigned int k, std::uint32_t name) {
    own(*entries_.at(k))->name = name;
    entries_.rehash_at(k, name);
  }
  /// Removes element `k`; the last element takes its number (see `HTABLE::remove`).
  void remove_at(unsigned int k) { entries_.remove_at(k); }

  /// Room for `count` elements in an empty table (see `HTABLE::reserve`).
  void reserve(unsigned int count) { entries_.reserve(count); }
  void clear() { entries_.clear(); }
  /// Exchanges the contents of two tables; no element moves.
  void swap(SHARED_TAB& other) { entries_.swap(other.entries_); }

 private:
  struct BODY {
    T element;
    std::uint32_t users = 1;  ///< Entries holding it.
  };
  /// One element of the table. Copies share the body. Its key (the element's name when it
  /// was added) is the hash its node is filed under.
  struct ENTRY {
    BODY* body = nullptr;
    std::uint32_t owner = 0;
    std::uint32_t origin = 0;

    ENTRY() = default;
    ENTRY(const ENTRY& other) : body(other.body), owner(other.owner), origin(other.origin) {
      if (body) ++body->users;
    }
    ENTRY(ENTRY&& other) noexcept
        : body(std::exchange(other.body, nullptr)), owner(other.owner), origin(other.origin) {}
    ENTRY& operator=(const ENTRY& other) {
      if (other.body) ++other.body->users;
      release(body);
      body = other.body;
      owner = other.owner;
      origin = other.origin;
      return *this;
    }
    ENTRY& operator=(ENTRY&& other) noexcept {
      if (this != &other) {
        release(body);
        body = std::exchange(other.body, nullptr);
        owner = other.owner;
        origin = other.origin;
      }
      return *this;
    }
    ~ENTRY() { release(body); }
  };

  // Rules are keyed by their element name, other elements by their name.
  static std::uint32_t key_of(const T& element) {
    if constexpr (requires { element.element_name(); })
      return element.element_name();
    else
      return element.name;
  }
  static void release(BODY* body) {
    if (body && --body->users == 0) delete body;
  }
  // The entries are filed and found by their key alone (`insert_hashed`, `find_hashed`):
  // nothing hashes or compares an entry.
  static std::uint32_t no_hash(const ENTRY*) { return 0; }
  static bool no_equal(const ENTRY*, const ENTRY*) { return false; }

  // The entry's body made its own, with the entry's owner and origin.
  static T* own(ENTRY& entry) {
    if (entry.body->users > 1) {
      BODY* copy = new BODY{entry.body->element, 1};
      --entry.body->users;
      entry.body = copy;
    }
    entry.body->element.owner = entry.owner;
    entry.body->element.origin = entry.origin;
    return &entry.body->element;
  }
  static void set_holder(ENTRY& entry, std::uint32_t owner, std::uint32_t origin) {
    entry.owner = owner;
    entry.origin = origin;
    if (entry.body->users == 1) {
      entry.body->element.owner = owner;
      entry.body->element.origin = origin;
    }
  }

  HTABLE<ENTRY> entries_;
};

/// Rule tables (37 buckets).
template <class RULE>
using SHARED_RULE_TAB = SHARED_TAB<RULE, 37>;

/// The origin of element `k` of a list of elements (which hold it) or of a shared table.
template <class T>
std::uint32_t origin_at(const BLOCTAB<T>& list, unsigned int k) {
  return list.at(k)->origin;
}
template <class T>
std::uint32_t origin_at(const HTABLE<T>& list, unsigned int k) {
  return list.at(k)->origin;
}
template <class T, unsigned int BUCKETS>
std::uint32_t origin_at(const SHARED_TAB<T, BUCKETS>& table, unsigned int k) {
  return table.origin(k);
}

#endif
