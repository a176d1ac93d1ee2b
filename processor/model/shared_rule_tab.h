// shared_rule_tab.h: the rule tables of types and objects. A rule a holder inherits
// unchanged is not copied: the holder refers to the rule it inherits, with its own owner
// and origin, and takes a copy of its own only when it changes the rule.
#ifndef VRLP_MODEL_SHARED_RULE_TAB_H
#define VRLP_MODEL_SHARED_RULE_TAB_H

#include <cstdint>
#include <utility>

#include "utils/htable.h"

/// Rules keyed by name, in insertion order, as `HTABLE` keeps them (37 buckets; the
/// latest of equal names is found). Each entry holds its rule's body, which entries of
/// other tables may share, and the entry's own owner and origin.
///
/// A const access reads the body, shared or not: its owner and origin are those of the
/// table that made it, so they are read from the table (`owner`, `origin`). A non-const
/// access first gives the entry a body of its own (a copy when it is shared) with the
/// entry's owner and origin, so nothing a holder changes shows in another holder. The
/// owner and origin are changed through the table.
template <class RULE>
class SHARED_RULE_TAB {
 public:
  SHARED_RULE_TAB() : entries_(37, 37, &entry_equal, &entry_hash) {}

  unsigned int count() const { return entries_.count(); }

  /// Rule `k` (1-based), read only: owner and origin are not this holder's when shared.
  const RULE* at(unsigned int k) const { return &entries_.at(k)->body->rule; }
  /// Rule `k`, made this holder's own first.
  RULE* at(unsigned int k) { return own(*entries_.at(k)); }
  /// The latest rule named `name`, null when none; as `at`.
  const RULE* find_by_name(std::uint32_t name) const {
    const unsigned int k = find_number(name);
    return k ? at(k) : nullptr;
  }
  RULE* find_by_name(std::uint32_t name) {
    const unsigned int k = find_number(name);
    return k ? at(k) : nullptr;
  }
  /// The number of the latest rule named `name`, 0 when none.
  unsigned int find_number(std::uint32_t name) const {
    ENTRY key;
    key.name = name;
    return entries_.find_number(key);
  }

  /// Moves the entries into one block of their number (see `HTABLE::compact`).
  void compact() { entries_.compact(); }

  std::uint32_t owner(unsigned int k) const { return entries_.at(k)->owner; }
  std::uint32_t origin(unsigned int k) const { return entries_.at(k)->origin; }
  void set_owner(unsigned int k, std::uint32_t value) { set_holder(*entries_.at(k), value, entries_.at(k)->origin); }
  void set_origin(unsigned int k, std::uint32_t value) { set_holder(*entries_.at(k), entries_.at(k)->owner, value); }
  /// Whether rule `k` holds the very body of rule `j` of `other`.
  bool shares(unsigned int k, const SHARED_RULE_TAB& other, unsigned int j) const {
    return entries_.at(k)->body == other.entries_.at(j)->body;
  }

  /// Appends a copy of `rule`, with its owner and origin; the new rule's number.
  unsigned int insert(const RULE& rule) {
    ENTRY entry;
    entry.body = new BODY{rule, 1};
    entry.name = rule.element_name();
    entry.owner = rule.owner;
    entry.origin = rule.origin;
    return entries_.insert(std::move(entry));
  }
  /// Appends rule `j` of `source` shared, with `owner` and `origin`; the new number.
  unsigned int insert_shared(const SHARED_RULE_TAB& source, unsigned int j, std::uint32_t owner,
                             std::uint32_t origin) {
    ENTRY entry = *source.entries_.at(j);
    entry.owner = owner;
    entry.origin = origin;
    return entries_.insert(std::move(entry));
  }
  /// Rule `k` takes the body of rule `j` of `source` (equal to what rule `k` would be,
  /// but for owner and origin), keeping its owner and origin.
  void take_shared(unsigned int k, const SHARED_RULE_TAB& source, unsigned int j) {
    ENTRY& entry = *entries_.at(k);
    BODY* body = source.entries_.at(j)->body;
    if (entry.body == body) return;
    ++body->users;
    release(entry.body);
    entry.body = body;
  }

  /// Room for `count` rules in an empty table (see `HTABLE::reserve`).
  void reserve(unsigned int count) { entries_.reserve(count); }
  void clear() { entries_.clear(); }
  /// Exchanges the contents of two tables; no rule moves.
  void swap(SHARED_RULE_TAB& other) { entries_.swap(other.entries_); }

 private:
  struct BODY {
    RULE rule;
    std::uint32_t users = 1;  ///< Entries holding it.
  };
  /// One rule of the table. Copies share the body.
  struct ENTRY {
    BODY* body = nullptr;
    std::uint32_t name = 0;    ///< The rule's name when it was added: the key.
    std::uint32_t owner = 0;
    std::uint32_t origin = 0;

    ENTRY() = default;
    ENTRY(const ENTRY& other) : body(other.body), name(other.name), owner(other.owner), origin(other.origin) {
      if (body) ++body->users;
    }
    ENTRY(ENTRY&& other) noexcept
        : body(std::exchange(other.body, nullptr)), name(other.name), owner(other.owner), origin(other.origin) {}
    ENTRY& operator=(const ENTRY& other) {
      if (other.body) ++other.body->users;
      release(body);
      body = other.body;
      name = other.name;
      owner = other.owner;
      origin = other.origin;
      return *this;
    }
    ENTRY& operator=(ENTRY&& other) noexcept {
      if (this != &other) {
        release(body);
        body = std::exchange(other.body, nullptr);
        name = other.name;
        owner = other.owner;
        origin = other.origin;
      }
      return *this;
    }
    ~ENTRY() { release(body); }
  };

  static void release(BODY* body) {
    if (body && --body->users == 0) delete body;
  }
  static std::uint32_t entry_hash(const ENTRY* entry) { return entry->name; }
  static bool entry_equal(const ENTRY* entry, const ENTRY* key) { return entry->name == key->name; }

  // The entry's body made its own, with the entry's owner and origin.
  static RULE* own(ENTRY& entry) {
    if (entry.body->users > 1) {
      BODY* copy = new BODY{entry.body->rule, 1};
      --entry.body->users;
      entry.body = copy;
    }
    entry.body->rule.owner = entry.owner;
    entry.body->rule.origin = entry.origin;
    return &entry.body->rule;
  }
  static void set_holder(ENTRY& entry, std::uint32_t owner, std::uint32_t origin) {
    entry.owner = owner;
    entry.origin = origin;
    if (entry.body->users == 1) {
      entry.body->rule.owner = owner;
      entry.body->rule.origin = origin;
    }
  }

  HTABLE<ENTRY> entries_;
};

/// The origin of element `k` of a list of elements (which hold it) or of a rule table.
template <class T>
std::uint32_t origin_at(const BLOCTAB<T>& list, unsigned int k) {
  return list.at(k)->origin;
}
template <class T>
std::uint32_t origin_at(const HTABLE<T>& list, unsigned int k) {
  return list.at(k)->origin;
}
template <class RULE>
std::uint32_t origin_at(const SHARED_RULE_TAB<RULE>& table, unsigned int k) {
  return table.origin(k);
}

#endif
