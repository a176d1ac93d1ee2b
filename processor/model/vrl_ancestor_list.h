// vrl_ancestor_list.h: the ancestors of a type, in the order inheritance found them, with the
// list of a type's first parent shared rather than copied; also its parents and children.
#ifndef VRLP_MODEL_VRL_ANCESTOR_LIST_H
#define VRLP_MODEL_VRL_ANCESTOR_LIST_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "utils/on_demand.h"

/// A list of name handles without repetition, in insertion order. A list can take another
/// list's names as its first names at the cost of one pointer (`share`): every type of a
/// chain of single inheritance then holds one name of its own, and a chain of n types holds
/// n names in all instead of n * n / 2. Membership is tested without copying the shared part;
/// its cost grows with the number of lists shared one upon another (the depth of the chain).
class VRL_ANCESTOR_LIST {
 public:
  /// Number of names.
  unsigned int count() const { return prefix_count() + static_cast<unsigned int>(own_.size()); }
  /// Name `k` (1-based, no check). Walks the shared parts: use `for_each` to visit all.
  const std::uint32_t* at(unsigned int k) const {
    const unsigned int shared = prefix_count();
    if (k > shared) return &own_[k - shared - 1];
    const SEGMENT* segment = prefix_.get();
    while (k <= segment->base_count) segment = segment->base.get();
    return &segment->names[k - segment->base_count - 1];
  }
  /// Whether `name` is in the list.
  bool contains(std::uint32_t name) const {
    const std::unordered_set<std::uint32_t>* index = own_index_.made();
    if (index ? index->count(name) != 0 : std::find(own_.begin(), own_.end(), name) != own_.end())
      return true;
    for (const SEGMENT* segment = prefix_.get(); segment; segment = segment->base.get())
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
    own_.push_back(name);
    if (std::unordered_set<std::uint32_t>* index = own_index_.made())
      index->insert(name);
    else if (own_.size() > SMALL)
      own_index_.edit().insert(own_.begin(), own_.end());
  }
  /// Gives back the room the own names do not use.
  void compact() { own_.shrink_to_fit(); }
  /// Empties the list (shared parts stay with the lists that hold them too).
  void clear() {
    prefix_.reset();
    own_.clear();
    own_index_.reset();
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
    if (!source.own_.empty()) {
      auto segment = std::make_shared<SEGMENT>();
      segment->base = source.prefix_;
      segment->base_count = source.prefix_count();
      segment->names.swap(source.own_);
      if (segment->names.size() > SMALL) {
        segment->sorted = segment->names;
        std::sort(segment->sorted.begin(), segment->sorted.end());
      }
      source.prefix_ = std::move(segment);
      source.own_index_.reset();
    }
    prefix_ = source.prefix_;
  }
  /// Calls `visit(name)` for every name, in order.
  template <class VISIT>
  void for_each(VISIT visit) const {
    std::vector<const SEGMENT*> segments;
    for (const SEGMENT* segment = prefix_.get(); segment; segment = segment->base.get()) segments.push_back(segment);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
      for (std::uint32_t name : (*it)->names) visit(name);
    for (std::uint32_t name : own_) visit(name);
  }

 private:
  static constexpr std::size_t SMALL = 16;  ///< Up to this size a part is searched in order.

  /// A shared part: the names that follow those of `base`.
  struct SEGMENT {
    SEGMENT() = default;
    SEGMENT(const SEGMENT&) = delete;
    SEGMENT& operator=(const SEGMENT&) = delete;
    /// Releases the parts below that nothing else holds one after the other: a chain of
    /// any length goes without recursion.
    ~SEGMENT() {
      std::shared_ptr<const SEGMENT> next = std::move(base);
      while (next && next.use_count() == 1) {
        std::shared_ptr<const SEGMENT> after = std::move(next->base);
        next = std::move(after);
      }
    }
    mutable std::shared_ptr<const SEGMENT> base;  ///< The names before these; null for none.
    unsigned int base_count = 0;          ///< How many names `base` holds.
    std::vector<std::uint32_t> names;     ///< In order.
    std::vector<std::uint32_t> sorted;    ///< The same sorted, when there are more than SMALL.
    bool holds(std::uint32_t name) const {
      if (sorted.empty()) return std::find(names.begin(), names.end(), name) != names.end();
      return std::binary_search(sorted.begin(), sorted.end(), name);
    }
  };

  unsigned int prefix_count() const {
    return prefix_ ? prefix_->base_count + static_cast<unsigned int>(prefix_->names.size()) : 0;
  }

  std::shared_ptr<const SEGMENT> prefix_;        ///< Shared first names; null for none.
  std::vector<std::uint32_t> own_;               ///< The names after them, in order.
  ON_DEMAND<std::unordered_set<std::uint32_t>> own_index_;  ///< `own_` as a set once it is not small.
};

#endif
