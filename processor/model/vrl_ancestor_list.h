// vrl_ancestor_list.h: the ancestors of a type, in the order inheritance found them, with the
// list of a type's first parent shared rather than copied; also its parents and children.
#ifndef VRLP_MODEL_VRL_ANCESTOR_LIST_H
#define VRLP_MODEL_VRL_ANCESTOR_LIST_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "utils/on_demand.h"

/// A list of name handles without repetition, in insertion order. A list can take another
/// list's names as its first names at the cost of one pointer (`share`): every type of a
/// chain of single inheritance then holds one name of its own, and a chain of n types holds
/// n names in all instead of n * n / 2. Membership is tested without copying the shared part;
/// its cost grows with the number of lists shared one upon another (the depth of the chain).
/// Most lists are a type's one or two parents: up to two names of its own a list holds in
/// itself, with nothing allocated.
class VRL_ANCESTOR_LIST {
 public:
  VRL_ANCESTOR_LIST() = default;
  VRL_ANCESTOR_LIST(const VRL_ANCESTOR_LIST& other)
      : prefix_(other.prefix_), own_(other.own_), own_count_(other.own_count_) {
    if (prefix_) ++prefix_->users;
    if (spilled()) own_.spill = new SPILL(*other.own_.spill);
  }
  VRL_ANCESTOR_LIST(VRL_ANCESTOR_LIST&& other) noexcept { swap(other); }
  VRL_ANCESTOR_LIST& operator=(const VRL_ANCESTOR_LIST& other) {
    VRL_ANCESTOR_LIST copy(other);
    swap(copy);
    return *this;
  }
  VRL_ANCESTOR_LIST& operator=(VRL_ANCESTOR_LIST&& other) noexcept {
    VRL_ANCESTOR_LIST taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~VRL_ANCESTOR_LIST() { clear(); }

  /// Number of names.
  unsigned int count() const { return prefix_count() + own_count_; }
  /// Name `k` (1-based, no check). Walks the shared parts: use `for_each` to visit all.
  const std::uint32_t* at(unsigned int k) const {
    const unsigned int shared = prefix_count();
    if (k > shared) return own_names() + (k - shared - 1);
    const SEGMENT* segment = prefix_;
    while (k <= segment->base_count) segment = segment->base;
    return segment->names() + (k - segment->base_count - 1);
  }
  /// Whether `name` is in the list.
  bool contains(std::uint32_t name) const {
    const std::unordered_set<std::uint32_t>* index = spilled() ? own_.spill->index.made() : nullptr;
    const std::uint32_t* own = own_names();
    if (index ? index->count(name) != 0 : std::find(own, own + own_count_, name) != own + own_count_) return true;
    for (const SEGMENT* segment = prefix_; segment; segment = segment->base)
      if (segment->holds(name)) return true;
    return false;
  }
  /// Appends `name` unless present; true when added.
  bool add(std::uint32_t name) {
    if (contains(name)) return false;
    append_new(name);
    return true;
  }
  /// Appends `name`, which the caller knows is not in the list.
  void append_new(std::uint32_t name) {
    if (own_count_ < INLINE) {
      own_.names[own_count_++] = name;
      return;
    }
    if (own_count_ == INLINE) {
      SPILL* spill = new SPILL;
      spill->names.assign(own_.names, own_.names + INLINE);
      own_.spill = spill;
    }
    ++own_count_;
    SPILL& spill = *own_.spill;
    spill.names.push_back(name);
    if (std::unordered_set<std::uint32_t>* index = spill.index.made())
      index->insert(name);
    else if (own_count_ > SMALL)
      spill.index.edit().insert(spill.names.begin(), spill.names.end());
  }
  /// Gives back the room the own names do not use.
  void compact() {
    if (spilled()) own_.spill->names.shrink_to_fit();
  }
  /// Empties the list (shared parts stay with the lists that hold them too).
  void clear() {
    release(prefix_);
    prefix_ = nullptr;
    drop_own();
  }
  /// Makes this empty list hold the names of `source`, in the same order, by sharing them.
  /// `source` keeps its names; its own names become shared in the process. A list that is
  /// not empty takes the names one by one instead.
  void share(VRL_ANCESTOR_LIST& source) {
    if (&source == this) return;
    if (count() != 0) {
      source.for_each([this](std::uint32_t name) { add(name); });
      return;
    }
    if (source.own_count_ != 0) {
      // The source's own names become a part that takes the place of its prefix.
      SEGMENT* segment = SEGMENT::make(source.own_names(), source.own_count_, source.prefix_, source.prefix_count());
      source.drop_own();
      source.prefix_ = segment;
    }
    prefix_ = source.prefix_;
    if (prefix_) ++prefix_->users;
  }
  /// Calls `visit(name)` for every name, in order.
  template <class VISIT>
  void for_each(VISIT visit) const {
    std::vector<const SEGMENT*> segments;
    for (const SEGMENT* segment = prefix_; segment; segment = segment->base) segments.push_back(segment);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
      for (unsigned int k = 0; k < (*it)->size; ++k) visit((*it)->names()[k]);
    for (unsigned int k = 0; k < own_count_; ++k) visit(own_names()[k]);
  }

  /// Exchanges the names of two lists.
  void swap(VRL_ANCESTOR_LIST& other) noexcept {
    std::swap(prefix_, other.prefix_);
    std::swap(own_count_, other.own_count_);
    std::swap(own_, other.own_);
  }

 private:
  static constexpr unsigned int SMALL = 16;  ///< Up to this size a part is searched in order.
  static constexpr unsigned int INLINE = 2;  ///< Own names held in the list itself.

  /// A shared part: the names that follow those of `base`, held by `users` lists and parts,
  /// stored behind it (in order, then sorted when there are more than SMALL).
  struct SEGMENT {
    SEGMENT* base = nullptr;          ///< The names before these; null for none.
    std::uint32_t users = 1;          ///< Lists and parts holding it.
    std::uint32_t base_count = 0;     ///< How many names `base` holds.
    std::uint32_t size = 0;           ///< Names of its own.

    /// A part of `names`, after `base` (whose holding it takes over).
    static SEGMENT* make(const std::uint32_t* names, unsigned int size, SEGMENT* base, unsigned int base_count) {
      const unsigned int words = size > SMALL ? 2 * size : size;
      void* room = ::operator new(sizeof(SEGMENT) + words * sizeof(std::uint32_t));
      SEGMENT* segment = new (room) SEGMENT;
      segment->base = base;
      segment->base_count = base_count;
      segment->size = size;
      std::uint32_t* own = std::uninitialized_copy(names, names + size, segment->names());
      if (size > SMALL) {
        std::uninitialized_copy(names, names + size, own);
        std::sort(own, own + size);
      }
      return segment;
    }
    std::uint32_t* names() { return reinterpret_cast<std::uint32_t*>(this + 1); }
    const std::uint32_t* names() const { return reinterpret_cast<const std::uint32_t*>(this + 1); }
    bool holds(std::uint32_t name) const {
      if (size <= SMALL) return std::find(names(), names() + size, name) != names() + size;
      return std::binary_search(names() + size, names() + 2 * size, name);
    }
  };
  static_assert(sizeof(SEGMENT) % alignof(std::uint32_t) == 0);

  /// The own names past INLINE, with an index once they are not few.
  struct SPILL {
    std::vector<std::uint32_t> names;
    ON_DEMAND<std::unordered_set<std::uint32_t>> index;
  };

  /// Drops one holding of `segment`, then of the parts below that nothing else holds, one
  /// after the other: a chain of any length goes without recursion.
  static void release(SEGMENT* segment) {
    while (segment && --segment->users == 0) {
      SEGMENT* base = segment->base;
      segment->~SEGMENT();
      ::operator delete(segment);
      segment = base;
    }
  }

  bool spilled() const { return own_count_ > INLINE; }
  const std::uint32_t* own_names() const { return spilled() ? own_.spill->names.data() : own_.names; }
  void drop_own() {
    if (spilled()) delete own_.spill;
    own_count_ = 0;
  }
  unsigned int prefix_count() const { return prefix_ ? prefix_->base_count + prefix_->size : 0; }

  SEGMENT* prefix_ = nullptr;  ///< Shared first names; null for none.
  /// The own names: in the list while there are at most INLINE, else spilled.
  union OWN {
    std::uint32_t names[INLINE] = {};
    SPILL* spill;
  } own_;
  std::uint32_t own_count_ = 0;  ///< Names after the shared ones, in order.
};

#endif
