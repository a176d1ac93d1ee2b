// shared_tab.h: the element tables of types and objects whose elements holders share. An
// element a holder inherits unchanged is not copied: the holder refers to the element it
// inherits, with its own owner and origin, and takes a copy of its own only when it
// changes the element.
#ifndef VRLP_MODEL_SHARED_TAB_H
#define VRLP_MODEL_SHARED_TAB_H

#include <algorithm>
#include <cstddef>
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
///
/// The entries themselves live in a store that several tables may hold: a table holds the
/// first `count()` entries of its store. A table that inherits another's entries whole
/// (`inherit_whole`) holds the other's store, and the entries it adds after them are
/// appended to that store when no other table has appended there yet: along a chain of
/// single inheritance one store serves every table. When another table has appended there
/// first, the entries the table adds are held in a store of their own over the other's, as
/// are those of a table that joins its parent's entries again once verified alike
/// (`rejoin`): siblings hold their parent's entries once. The inherited entries are read as the
/// holder's: owner the holder, origin their origin, or else their owner. A table changes
/// or removes an entry, or appends behind entries it does not hold when it cannot hold a
/// store over them, only once it holds its entries alone in one store: a store held by other tables is first copied (the table's entries once,
/// not each entry), so that no change shows in another table.
template <class T, unsigned int BUCKETS>
class SHARED_TAB {
  struct ENTRY;

 public:
  SHARED_TAB() = default;
  SHARED_TAB(const SHARED_TAB& other)
      : store_(other.store_), count_(other.count_), inherited_(other.inherited_), holder_(other.holder_) {
    if (store_) ++store_->users;
  }
  SHARED_TAB(SHARED_TAB&& other) noexcept { swap(other); }
  SHARED_TAB& operator=(const SHARED_TAB& other) {
    SHARED_TAB copy(other);
    swap(copy);
    return *this;
  }
  SHARED_TAB& operator=(SHARED_TAB&& other) noexcept {
    SHARED_TAB taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~SHARED_TAB() { release(store_); }

  unsigned int count() const { return count_; }

  /// Element `k` (1-based), read only: owner and origin are not this holder's when shared.
  const T* at(unsigned int k) const { return &entry(k).body->element; }
  /// Element `k`, made this holder's own first.
  T* at(unsigned int k) { return own(*alone().entries.at(k)); }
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
  unsigned int find_number(std::uint32_t name) const {
    return store_ ? store_->find(name, count_) : 0;
  }
  /// The number of the entry holding `element` (a body of this table), 0 when none.
  unsigned int number_of(const T* element) const {
    for (unsigned int k = 1; k <= count(); ++k)
      if (&entry(k).body->element == element) return k;
    return 0;
  }

  /// Moves the entries into one block of their number (see `HTABLE::compact`), when the
  /// table holds its store alone.
  void compact() {
    if (store_ && store_->users == 1 && behind_own()) store_->entries.compact();
  }
  /// The nodes of the entries' store, for their blocks (not those of a store below it).
  const auto& nodes() const {
    static const HTABLE<ENTRY> none(BUCKETS, BUCKETS);
    return (store_ ? store_->entries : none).nodes();
  }

  std::uint32_t owner(unsigned int k) const { return k <= inherited_ ? holder_ : entry(k).owner; }
  std::uint32_t origin(unsigned int k) const {
    return k <= inherited_ ? inherited_origin(entry(k)) : entry(k).origin;
  }
  void set_owner(unsigned int k, std::uint32_t value) {
    ENTRY& changed = *alone().entries.at(k);
    set_holder(changed, value, changed.origin);
  }
  void set_origin(unsigned int k, std::uint32_t value) {
    ENTRY& changed = *alone().entries.at(k);
    set_holder(changed, changed.owner, value);
  }
  /// Whether element `k` holds the very body of element `j` of `other`.
  bool shares(unsigned int k, const SHARED_TAB& other, unsigned int j) const {
    return entry(k).body == other.entry(j).body;
  }
  /// Whether element `k` is held by another table too.
  bool shared(unsigned int k) const {
    return k <= store_->under() || entry(k).body->users > 1 || store_->users > 1;
  }
  /// Whether the elements are filed under keys none of them shares (see `WALK::key`).
  bool filed_apart() const { return !store_ || store_->distinct >= count_; }
  /// Whether the table holds the very entries `other` holds: every lookup finds the same.
  bool holds_as(const SHARED_TAB& other) const { return store_ == other.store_ && count_ == other.count_; }
  /// Whether elements appended to the table would follow its own in its store: it holds
  /// none, or no other table has appended behind them; or else would be held in a store
  /// of their own over it (see `append`).
  bool extendable() const { return !store_ || behind_own() || layerable(); }

  /// Appends a copy of `element`, with its owner and origin; the new element's number.
  unsigned int insert(const T& element) {
    ENTRY added;
    added.body = new BODY{element, 1};
    added.owner = element.owner;
    added.origin = element.origin;
    return append(std::move(added), key_of(element));
  }
  /// Appends element `j` of `source` shared, with `owner` and `origin`; the new number.
  unsigned int insert_shared(const SHARED_TAB& source, unsigned int j, std::uint32_t owner, std::uint32_t origin) {
    ENTRY added = source.entry(j);
    added.owner = owner;
    added.origin = origin;
    return append(std::move(added), source.hash_at(j));
  }
  /// Makes an empty table hold every element of `source`, as appending each with
  /// `insert_shared` (owner `holder`, origin the source's origin or else its owner) would,
  /// without copying an entry: the table holds the source's store. False, the table left
  /// as it was, when that would not give what appending gives (the table or the source
  /// not as it should be; two elements of the source filed alike, or one filed under
  /// another name than its own, but for unnamed elements where `unnamed_apart`, which no
  /// merge takes for one another). A table given room (`reserve`) is filled entry by entry.
  bool inherit_whole(const SHARED_TAB& source, std::uint32_t holder, bool unnamed_apart) {
    if (store_ || this == &source || !source.count_) return false;
    const bool distinct = source.store_->distinct >= source.count_;
    for (WALK walk(source); const NODE* node = walk.next_node();) {
      const std::uint32_t key = node->hash;
      const std::uint32_t name = node->element.body->element.name;
      if (unnamed_apart && key == 0 && name == 0) continue;
      const std::uint32_t origin = walk.origin() ? walk.origin() : walk.owner();
      if (key != name || (!distinct && source.find_number(key) != walk.number()) ||
          origin != inherited_origin(node->element))
        return false;
    }
    store_ = source.store_;
    ++store_->users;
    count_ = inherited_ = source.count_;
    holder_ = holder;
    return true;
  }
  /// Makes the table hold its first elements in `source`'s store when they are `source`'s
  /// elements, each with owner `holder` and origin the source's origin or else its owner, as
  /// `inherit_whole` gives them; its other elements are appended to that store, or, when
  /// another table has appended there, held in a store of their own over it. Nothing is
  /// read otherwise than before: the same bodies, owners, origins, numbers and lookups
  /// (every element is filed under a name of its own). False, nothing changed, when that
  /// does not hold.
  bool rejoin(const SHARED_TAB& source, std::uint32_t holder) {
    const unsigned int leading = source.count_;
    if (!store_ || !leading || store_ == source.store_ || count_ < leading ||
        (store_->below == source.store_ && store_->under() == leading))
      return false;
    STORE* joined = source.store_;
    if (joined->distinct < leading) return false;
    WALK walk(*this);
    for (WALK theirs(source); const NODE* their = theirs.next_node();) {
      const NODE* mine = walk.next_node();
      if (mine->element.body != their->element.body || mine->hash != their->hash || walk.owner() != holder ||
          walk.origin() != inherited_origin(their->element))
        return false;
    }
    // The leading names are distinct; so must the others be, among them and from those.
    while (const NODE* mine = walk.next_node())
      if (find_number(mine->hash) != walk.number() || source.find_number(mine->hash)) return false;
    const bool behind = count_ == leading || source.behind_own();
    if (!behind && !source.layerable()) return false;
    STORE* held = joined;
    if (!behind) {
      ++joined->users;
      held = over(joined, leading, count_ - leading);
      held->distinct = count_;
    }
    for (WALK own(*this, leading + 1); const NODE* node = own.next_node();) {
      ENTRY added = node->element;
      added.owner = own.owner();
      added.origin = own.origin();
      if (behind)
        held->append(std::move(added), node->hash);
      else
        held->entries.insert_hashed(std::move(added), node->hash);
    }
    if (behind) ++joined->users;
    release(store_);
    store_ = held;
    inherited_ = leading;
    holder_ = holder;
    return true;
  }
  /// Element `k` takes the body of element `j` of `source` (equal to what element `k`
  /// would be, but for owner and origin), keeping its owner and origin.
  void take_shared(unsigned int k, const SHARED_TAB& source, unsigned int j) {
    BODY* body = source.entry(j).body;
    if (entry(k).body == body) return;
    ++body->users;
    ENTRY& changed = *alone().entries.at(k);
    release(changed.body);
    changed.body = body;
  }
  /// Gives element `k` the name `name` (its own first) and files it under that name.
  void rename_at(unsigned int k, std::uint32_t name) {
    STORE& store = alone();
    own(*store.entries.at(k))->name = name;
    store.entries.rehash_at(k, name);
    store.distinct = 0;
  }
  /// Removes element `k`; the last element takes its number (see `HTABLE::remove`).
  void remove_at(unsigned int k) {
    STORE& store = alone();
    store.entries.remove_at(k);
    store.distinct = 0;
    --count_;
  }

  /// Room for `count` elements in an empty table (see `HTABLE::reserve`).
  void reserve(unsigned int count) {
    if (count_) return;
    alone().entries.reserve(count);
  }
  /// Room for `count` elements appended to a table whose store holds other tables' entries
  /// behind its own, in a store of their own over it (see `extendable`), when it can be.
  void reserve_over(unsigned int count) {
    if (!count || !store_ || behind_own() || !layerable()) return;
    // The table's hold on its store passes to the store over it.
    store_ = over(store_, count_, count);
    store_->distinct = count_;
  }
  void clear() {
    release(store_);
    store_ = nullptr;
    count_ = inherited_ = holder_ = 0;
  }
  /// Exchanges the contents of two tables; no element moves.
  void swap(SHARED_TAB& other) noexcept {
    std::swap(store_, other.store_);
    std::swap(count_, other.count_);
    std::swap(inherited_, other.inherited_);
    std::swap(holder_, other.holder_);
  }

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
  /// The entries of one or more tables, each holding a number of them from the first. A
  /// store over another (`below`, an `OVER`) holds the entries that follow the first
  /// `under()` of that one, numbered after them; stores lie at most `MAX_LAYERS` deep.
  struct STORE {
    HTABLE<ENTRY> entries{BUCKETS, BUCKETS, &no_equal, &no_hash};
    std::uint32_t users = 1;        ///< Tables holding it.
    std::uint32_t distinct = 0;     ///< The first entries, those below too, filed under names none of them shares.
    STORE* below = nullptr;         ///< The store under this one, held; null when none.

    STORE() = default;
    STORE(const STORE&) = delete;
    STORE& operator=(const STORE&) = delete;
    ~STORE() { release(below); }

    // The entries of `below` before these.
    unsigned int under() const { return below ? static_cast<const OVER*>(this)->below_count : 0; }
    // The number of the latest of the first `count` entries filed under `key`, 0 when none:
    // the entries held here follow those below.
    unsigned int find(std::uint32_t key, unsigned int count) const {
      const STORE* store = this;
      for (;; store = store->below) {
        const unsigned int under = store->under();
        if (count > under)
          if (const unsigned int k = store->entries.find_hashed(key, count - under)) return under + k;
        if (!store->below) return 0;
        count = std::min(count, under);
      }
    }
    // Appends `added`, filed under `key`, behind all the entries.
    void append(ENTRY&& added, std::uint32_t key) {
      const unsigned int count = under() + entries.count();
      if (distinct == count && !find(key, count)) ++distinct;
      entries.insert_hashed(std::move(added), key);
    }
    // The store holding entry `k` and the entry's number in it.
    const STORE& holding(unsigned int& k) const {
      const STORE* store = this;
      while (k <= store->under()) store = store->below;
      k -= store->under();
      return *store;
    }
    unsigned int depth() const { return below ? 1 + below->depth() : 1; }
  };
  /// A store over another; only these need the count below.
  struct OVER : STORE {
    std::uint32_t below_count = 0;  ///< Entries of `below` before these.
  };
  // A store over the first `count` entries of `below`, whose hold it takes, with room for
  // `room` entries of its own.
  static STORE* over(STORE* below, unsigned int count, unsigned int room) {
    OVER* made = new OVER;
    made->below = below;
    made->below_count = count;
    if (room) made->entries.reserve(room);
    return made;
  }
  static constexpr unsigned int MAX_LAYERS = 3;
  using NODE = typename HTABLE<ENTRY>::NODE;

  const ENTRY& entry(unsigned int k) const {
    const STORE& store = store_->holding(k);
    return *store.entries.at(k);
  }
  // The name entry `k` is filed under.
  std::uint32_t hash_at(unsigned int k) const {
    const STORE& store = store_->holding(k);
    return store.entries.hash_at(k);
  }
  // Whether the table's entries are the last of its store.
  bool behind_own() const { return store_->under() + store_->entries.count() == count_; }
  // Whether entries appended to the table could be held in a store over its own: its
  // entries are filed under distinct names, and the stores are not already as deep as allowed.
  bool layerable() const {
    return store_->distinct >= count_ && count_ > store_->under() && store_->depth() < MAX_LAYERS;
  }

  // The store, held by this table alone and holding its entries only, each read as it is
  // stored: a shared store is copied, entries past the table's are dropped.
  STORE& alone() {
    if (!store_) {
      store_ = new STORE;
    } else if (store_->below) {
      // The stores' entries in one. Those below the first store are filed under distinct
      // names and the others were appended in turn: filing them in number order finds what
      // they found. Each is stored as the table reads it.
      STORE* copy = new STORE;
      copy->entries.reserve(count_);
      for (WALK walk(*this); const NODE* node = walk.next_node();) {
        ENTRY copied = node->element;
        copied.owner = walk.owner();
        copied.origin = walk.origin();
        copy->entries.insert_hashed(std::move(copied), node->hash);
      }
      inherited_ = 0;
      copy->distinct = std::min(store_->distinct, count_);
      release(store_);
      store_ = copy;
    } else if (store_->users > 1) {
      STORE* copy = new STORE;
      copy->entries.copy_prefix_from(store_->entries, count_);
      copy->distinct = std::min(store_->distinct, count_);
      release(store_);
      store_ = copy;
    } else if (store_->entries.count() > count_) {
      HTABLE<ENTRY>& entries = store_->entries;
      while (entries.count() > count_) entries.remove_at(entries.count());
      store_->distinct = std::min(store_->distinct, count_);
    }
    if (inherited_) {
      for (unsigned int k = 1; k <= inherited_; ++k) {
        ENTRY& inherited = *store_->entries.at(k);
        inherited.origin = inherited_origin(inherited);
        inherited.owner = holder_;
      }
      inherited_ = 0;
    }
    return *store_;
  }
  // Appends `added`, filed under `key`: behind the table's entries in its store when no
  // other table holds entries there yet.
  unsigned int append(ENTRY&& added, std::uint32_t key) {
    reserve_over(1);
    (store_ && behind_own() ? *store_ : alone()).append(std::move(added), key);
    return ++count_;
  }

  // The origin an inherited entry is read with.
  static std::uint32_t inherited_origin(const ENTRY& inherited) {
    return inherited.origin ? inherited.origin : inherited.owner;
  }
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
  static void release(STORE* store) {
    if (!store || --store->users) return;
    if (store->below)
      delete static_cast<OVER*>(store);
    else
      delete store;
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

  STORE* store_ = nullptr;      ///< The entries; null while the table holds none.
  std::uint32_t count_ = 0;     ///< Entries of the store the table holds, from the first.
  std::uint32_t inherited_ = 0; ///< The first entries, read as inherited by `holder_`.
  std::uint32_t holder_ = 0;    ///< The owner the inherited entries are read with.

 public:
  /// Reads a table's elements in number order, from a given one on, each store's entries
  /// in turn: the walk of the elements without finding each one's store, as `at` does.
  class WALK {
   public:
    explicit WALK(const SHARED_TAB& table, unsigned int first = 1) : table_(&table) {
      if (!table.store_ || !first || first > table.count_) return;
      // The stores from the top down, each with the numbers the table holds there, down to
      // the one holding `first`.
      unsigned int count = table.count_, layers = 0;
      for (const STORE* store = table.store_;; store = store->below) {
        const unsigned int under = store->under();
        if (count > under) layers_[layers++] = {&store->entries.nodes(), under, count};
        if (first > under) break;
        count = std::min(count, under);
      }
      layer_ = layers - 1;
      layer_last_ = layers_[layer_].last;
      number_ = first - 1;
    }
    /// The next element, null past the last.
    const T* next() {
      const NODE* node = next_node();
      return node ? &node->element.body->element : nullptr;
    }
    /// The number of the element last read.
    unsigned int number() const { return number_; }
    /// The key the element last read is filed under: its name when it was added.
    std::uint32_t key() const { return node_->hash; }
    /// The owner and origin of the element last read, as the table's `owner` and `origin`.
    std::uint32_t owner() const { return number_ <= table_->inherited_ ? table_->holder_ : node_->element.owner; }
    std::uint32_t origin() const {
      return number_ <= table_->inherited_ ? inherited_origin(node_->element) : node_->element.origin;
    }

   private:
    friend class SHARED_TAB;
    // The numbers above `under` up to `last` are held by `nodes`, from its first on.
    struct LAYER {
      const BLOCTAB<NODE>* nodes = nullptr;
      unsigned int under = 0;
      unsigned int last = 0;
    };
    const NODE* next_node() {
      if (number_ == layer_last_) {
        if (layer_ == 0) return nullptr;
        layer_last_ = layers_[--layer_].last;
      }
      node_ = layers_[layer_].nodes->at(++number_ - layers_[layer_].under);
      return node_;
    }

    const SHARED_TAB* table_;
    LAYER layers_[MAX_LAYERS];     ///< From the top store down.
    unsigned int layer_ = 0;       ///< The layer read now.
    unsigned int layer_last_ = 0;  ///< Its last number.
    unsigned int number_ = 0;      ///< The number last read.
    const NODE* node_ = nullptr;   ///< The node last read.
  };

  /// A counted reference to the body an entry holds (`hold`): while it lasts the body is
  /// neither freed nor its address reused, so `holds` tells whether an entry holds that
  /// very body. It counts as one more holder: an entry then shares the body.
  class HELD {
   public:
    HELD() = default;
    HELD(const HELD& other) : body_(other.body_) {
      if (body_) ++body_->users;
    }
    HELD(HELD&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}
    HELD& operator=(HELD other) noexcept {
      std::swap(body_, other.body_);
      return *this;
    }
    ~HELD() { release(body_); }

   private:
    friend class SHARED_TAB;
    explicit HELD(BODY* body) : body_(body) { ++body_->users; }
    BODY* body_ = nullptr;
  };
  /// A reference to the body element `k` holds now.
  HELD hold(unsigned int k) const { return HELD(entry(k).body); }
  /// Whether element `k` holds the body `held` refers to.
  bool holds(unsigned int k, const HELD& held) const { return held.body_ && entry(k).body == held.body_; }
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
