// persistent_array.h: a fixed-size array whose copies share what they do not change: a tree
// of reference-counted pages, a write copying only the pages on the path to its item.
#ifndef VRLP_ORDER0_PERSISTENT_ARRAY_H
#define VRLP_ORDER0_PERSISTENT_ARRAY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "utils/invariant.h"

/// The summary of an array without one.
struct NO_SUMMARY {
  static NO_SUMMARY of_items(const void*, std::size_t, std::size_t, const void*) { return {}; }
  static NO_SUMMARY combine(const NO_SUMMARY&, const NO_SUMMARY&) { return {}; }
  static NO_SUMMARY empty() { return {}; }
};

/// An array of `size` items of T in pages of LEAF_ITEMS items under inner pages of 16 children.
/// A copy shares every page with the original; a write copies the pages on its path that are
/// shared, and writes nothing when the item already holds the value, so that arrays derived
/// from one another hold in common all the pages neither changed. Each page keeps a SUMMARY of
/// its items: SUMMARY::of_items(items, first index, count, context) for a leaf,
/// SUMMARY::combine for a page over its children's, SUMMARY::empty() for none; the context is
/// the array's, given at construction. Single-threaded.
template <class T, unsigned LEAF_ITEMS, class SUMMARY = NO_SUMMARY>
class PERSISTENT_ARRAY {
  static_assert(std::is_trivially_copyable_v<T>, "items are copied as bytes");

 public:
  static constexpr unsigned FANOUT = 16;

  PERSISTENT_ARRAY() = default;
  /// `size` items made by `item(index)`; nothing kept when an allocation or `item` throws.
  template <class F>
  PERSISTENT_ARRAY(std::size_t size, F item, const void* context = nullptr)
      : size_(static_cast<std::uint32_t>(size)), context_(context) {
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("persistent array too large");
    std::size_t leaves = (size + LEAF_ITEMS - 1) / LEAF_ITEMS;
    std::size_t span = 1;
    while (span < leaves) {
      span *= FANOUT;
      ++levels_;
    }
    if (size != 0) root_ = build(0, levels_, item);
  }
  PERSISTENT_ARRAY(const PERSISTENT_ARRAY& other)
      : root_(other.root_), size_(other.size_), levels_(other.levels_), context_(other.context_) {
    if (root_ != nullptr) ++root_->refs;
  }
  PERSISTENT_ARRAY(PERSISTENT_ARRAY&& other) noexcept
      : root_(other.root_), size_(other.size_), levels_(other.levels_), context_(other.context_) {
    other.root_ = nullptr;
    other.size_ = 0;
    other.levels_ = 0;
  }
  PERSISTENT_ARRAY& operator=(const PERSISTENT_ARRAY& other) {
    if (other.root_ != nullptr) ++other.root_->refs;
    release(root_, levels_);
    root_ = other.root_;
    size_ = other.size_;
    levels_ = other.levels_;
    context_ = other.context_;
    return *this;
  }
  PERSISTENT_ARRAY& operator=(PERSISTENT_ARRAY&& other) noexcept {
    if (this != &other) {
      release(root_, levels_);
      root_ = other.root_;
      size_ = other.size_;
      levels_ = other.levels_;
      context_ = other.context_;
      other.root_ = nullptr;
      other.size_ = 0;
      other.levels_ = 0;
    }
    return *this;
  }
  ~PERSISTENT_ARRAY() { release(root_, levels_); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Whether both arrays are the very same pages (then they hold the same items).
  bool shares_all(const PERSISTENT_ARRAY& other) const { return root_ == other.root_; }

  /// Item `index` (below the size; checked where HOT_INVARIANTS).
  const T& operator[](std::size_t index) const {
    if (HOT_INVARIANTS && !VRL_INVARIANT(index < size_, "persistent_array", "index_below_size")) return no_items()[0];
    return leaf_of(index)->items[index % LEAF_ITEMS];
  }
  /// Writes item `index` (below the size), copying the shared pages on its path unless it
  /// already holds `value`.
  void set(std::size_t index, const T& value) {
    if (!VRL_INVARIANT(index < size_, "persistent_array", "index_below_size")) return;
    const LEAF* leaf = leaf_of(index);
    if (same_bytes(leaf->items[index % LEAF_ITEMS], value)) return;
    writable_leaf(index)->items[index % LEAF_ITEMS] = value;
    refresh_summaries(index);
  }
  /// Writes `count` items from `first`, all within one page, copying its path once unless the
  /// page already holds them.
  void assign(std::size_t first, const T* items, std::size_t count) {
    if (!VRL_INVARIANT(first < size_ && count <= size_ - first && count <= LEAF_ITEMS - first % LEAF_ITEMS,
                       "persistent_array", "items_within_one_page"))
      return;
    const LEAF* leaf = leaf_of(first);
    const std::size_t at = first % LEAF_ITEMS;
    bool same = true;
    for (std::size_t k = 0; k < count && same; ++k) same = same_bytes(leaf->items[at + k], items[k]);
    if (same) return;
    LEAF* mine = writable_leaf(first);
    for (std::size_t k = 0; k < count; ++k) mine->items[at + k] = items[k];
    refresh_summaries(first);
  }
  /// Copies every item into `out` (room for the size).
  void copy_to(T* out) const {
    descend([](const SUMMARY&, std::size_t, std::size_t) { return true; },
            [&](std::size_t first, const T* items, std::size_t count) {
              for (std::size_t k = 0; k < count; ++k) out[first + k] = items[k];
            });
  }
  /// Items in a page.
  static constexpr unsigned page_items() { return LEAF_ITEMS; }
  /// The items of the page that holds item `index` (below the size), from that item on.
  const T* items_from(std::size_t index) const {
    if (!VRL_INVARIANT(index < size_, "persistent_array", "index_below_size")) return no_items();
    return leaf_of(index)->items + index % LEAF_ITEMS;
  }

  /// The summary of every item, SUMMARY::empty() for an empty array.
  SUMMARY summary() const {
    if (root_ == nullptr) return SUMMARY::empty();
    freshen(root_, levels_, 0);
    return root_->summary;
  }

  /// Calls `visit(first, mine, theirs, count)` for every page of items from `from` to `to`
  /// (excluded) that this array and `other` do not share: `count` items from index `first`;
  /// pages shared are skipped whole. Beyond the smaller size there is nothing to visit; arrays
  /// of different sizes share no page, and every page of their common items is visited. A
  /// visit that answers false stops it.
  template <class F>
  void for_each_difference(const PERSISTENT_ARRAY& other, std::size_t from, std::size_t to, F visit) const {
    const std::size_t common = size_ < other.size_ ? size_ : other.size_;
    if (to > common) to = common;
    if (from >= to || root_ == other.root_) return;
    if (size_ == other.size_) {
      differences(root_, other.root_, levels_, 0, from, to, visit);
      return;
    }
    // Trees of different depths: page by page, each found in its own tree.
    for (std::size_t first = from - from % LEAF_ITEMS; first < to; first += LEAF_ITEMS) {
      const std::size_t begin = from > first ? from : first;
      const std::size_t end = to - first < LEAF_ITEMS ? to : first + LEAF_ITEMS;
      const T* ours = leaf_of(begin)->items + begin % LEAF_ITEMS;
      const T* others = other.leaf_of(begin)->items + begin % LEAF_ITEMS;
      if constexpr (std::is_same_v<decltype(visit(begin, ours, others, end - begin)), bool>) {
        if (!visit(begin, ours, others, end - begin)) return;
      } else {
        visit(begin, ours, others, end - begin);
      }
    }
  }

  /// A plain copy of an array's items, for many reads and writes in a row: it notes the pages
  /// its writes change and gives back to an array those pages only.
  class FLAT {
   public:
    /// Copies every item of `array`; no page written.
    void take(const PERSISTENT_ARRAY& array) {
      items_.resize(array.size());
      array.copy_to(items_.data());
      written_.assign((array.size() + LEAF_ITEMS - 1) / LEAF_ITEMS, 0);
      pages_.clear();
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const T* data() const { return items_.data(); }
    const T& operator[](std::size_t index) const { return items_[index]; }
    /// Writes item `index` (below the size), noting its page when the item changes.
    void set(std::size_t index, const T& value) {
      if (!VRL_INVARIANT(index < items_.size(), "persistent_array", "index_below_size")) return;
      T& item = items_[index];
      if (std::memcmp(&item, &value, sizeof(T)) == 0) return;
      item = value;
      const std::size_t page = index / LEAF_ITEMS;
      if (written_[page] == 0) {
        written_[page] = 1;
        pages_.push_back(static_cast<std::uint32_t>(page));
      }
    }
    /// Writes the pages written since into `array`, the array taken or one of its copies
    /// (of its size: nothing is written into another).
    void give_back(PERSISTENT_ARRAY& array) {
      if (!same_size(array)) return;
      for (const std::uint32_t page : pages_) give_page(array, page);
      pages_.clear();
    }
    /// The same, page after page in index order, calling `visit(first, written, before, count)`
    /// before each page is written: `count` items from `first`, as written and as `array` holds them.
    template <class F>
    void give_back(PERSISTENT_ARRAY& array, F visit) {
      if (!same_size(array)) return;
      if (pages_.size() * 16 < written_.size()) {
        std::sort(pages_.begin(), pages_.end());
      } else {
        pages_.clear();
        for (std::uint32_t page = 0; page < written_.size(); ++page)
          if (written_[page] != 0) pages_.push_back(page);
      }
      for (const std::uint32_t page : pages_) {
        const std::size_t first = std::size_t{page} * LEAF_ITEMS;
        visit(first, items_.data() + first, array.items_from(first), page_count(first));
        give_page(array, page);
      }
      pages_.clear();
    }

   private:
    bool same_size(const PERSISTENT_ARRAY& array) const {
      return VRL_INVARIANT(array.size() == items_.size(), "persistent_array", "flat_of_same_size");
    }
    std::size_t page_count(std::size_t first) const {
      return items_.size() - first < LEAF_ITEMS ? items_.size() - first : LEAF_ITEMS;
    }
    void give_page(PERSISTENT_ARRAY& array, std::uint32_t page) {
      const std::size_t first = std::size_t{page} * LEAF_ITEMS;
      array.assign(first, items_.data() + first, page_count(first));
      written_[page] = 0;
    }

    std::vector<T> items_;
    std::vector<std::uint8_t> written_;  ///< Per page: written since the last give-back.
    std::vector<std::uint32_t> pages_;   ///< The pages written, in the order first written.
  };

  /// Walks the pages from the root, calling `enter(summary, first, count)` for each page (its
  /// items from `first`, `count` of them within the size) and descending only where it answers
  /// true, in index order; `leaf(first, items, count)` is called for each leaf entered.
  template <class ENTER, class LEAF_VISIT>
  void descend(ENTER enter, LEAF_VISIT leaf) const {
    if (root_ != nullptr) walk(root_, levels_, 0, enter, leaf);
  }

 private:
  /// A page's summary is made again when it is asked for after a write below it (`stale`):
  /// many writes in a row cost one summary a page.
  struct NODE {
    std::uint32_t refs = 1;
    bool stale = false;
    SUMMARY summary = SUMMARY::empty();
  };
  struct LEAF : NODE {
    T items[LEAF_ITEMS];
  };
  struct INNER : NODE {
    NODE* children[FANOUT] = {};
  };

  /// A page of items made by T{}: what a read outside the array gives.
  static const T* no_items() {
    static const LEAF none{};
    return none.items;
  }
  static bool same_bytes(const T& one, const T& other) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(&one);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&other);
    for (std::size_t k = 0; k < sizeof(T); ++k)
      if (a[k] != b[k]) return false;
    return true;
  }
  /// log2 of the leaves under one child of a page `level` levels above the leaves.
  static unsigned shift(unsigned level) { return 4 * (level - 1); }
  /// Items under one child of a page `level` levels above the leaves.
  static std::size_t span(unsigned level) { return std::size_t{LEAF_ITEMS} << shift(level); }
  /// The child of a page `level` levels above the leaves that leads to item `index`.
  static std::size_t child_of(std::size_t index, unsigned level) {
    return (index / LEAF_ITEMS >> shift(level)) & (FANOUT - 1);
  }
  std::size_t count_from(std::size_t first, std::size_t items) const {
    return first >= size_ ? 0 : (size_ - first < items ? size_ - first : items);
  }

  /// The pages of items from `first` under a page `level` levels above the leaves; those made
  /// so far are freed when an allocation or `item` throws.
  template <class F>
  NODE* build(std::size_t first, unsigned level, F& item) {
    if (level == 0) {
      LEAF* leaf = new LEAF();
      try {
        for (std::size_t k = 0; k < LEAF_ITEMS; ++k) leaf->items[k] = first + k < size_ ? item(first + k) : T{};
      } catch (...) {
        delete leaf;
        throw;
      }
      leaf->summary = SUMMARY::of_items(leaf->items, first, count_from(first, LEAF_ITEMS), context());
      return leaf;
    }
    INNER* inner = new INNER();
    const std::size_t child = span(level);
    SUMMARY summary = SUMMARY::empty();
    try {
      for (unsigned k = 0; k < FANOUT && first + k * child < size_; ++k) {
        inner->children[k] = build(first + k * child, level - 1, item);
        summary = SUMMARY::combine(summary, inner->children[k]->summary);
      }
    } catch (...) {
      release(inner, level);
      throw;
    }
    inner->summary = summary;
    return inner;
  }

  static void release(NODE* node, unsigned level) {
    if (node == nullptr || --node->refs != 0) return;
    if (level == 0) {
      delete static_cast<LEAF*>(node);
      return;
    }
    INNER* inner = static_cast<INNER*>(node);
    for (NODE* child : inner->children) release(child, level - 1);
    delete inner;
  }

  const LEAF* leaf_of(std::size_t index) const {
    const NODE* node = root_;
    for (unsigned level = levels_; level > 0; --level)
      node = static_cast<const INNER*>(node)->children[child_of(index, level)];
    return static_cast<const LEAF*>(node);
  }

  /// The leaf of `index`, every page on its path made this array's own.
  LEAF* writable_leaf(std::size_t index) {
    NODE** slot = &root_;
    for (unsigned level = levels_;; --level) {
      if ((*slot)->refs > 1) {
        NODE* copy;
        if (level == 0) {
          copy = new LEAF(*static_cast<LEAF*>(*slot));
        } else {
          INNER* inner = new INNER(*static_cast<INNER*>(*slot));
          for (NODE* child : inner->children)
            if (child != nullptr) ++child->refs;
          copy = inner;
        }
        copy->refs = 1;
        --(*slot)->refs;
        *slot = copy;
      }
      if (level == 0) return static_cast<LEAF*>(*slot);
      slot = &static_cast<INNER*>(*slot)->children[child_of(index, level)];
    }
  }

  /// Marks the summaries on the path of `index` stale (its pages are this array's own).
  void refresh_summaries(std::size_t index) {
    if constexpr (SUMMARISED) {
      NODE* node = root_;
      for (unsigned level = levels_;; --level) {
        node->stale = true;
        if (level == 0) break;
        node = static_cast<INNER*>(node)->children[child_of(index, level)];
      }
    }
  }
  /// Makes the stale summaries of a page `level` levels above the leaves, holding the items
  /// from `first`, and of the pages below it, again. A page shared since is the same pages:
  /// its summary is the same for every array that holds it.
  void freshen(NODE* node, unsigned level, std::size_t first) const {
    if constexpr (SUMMARISED) {
      if (!node->stale) return;
      if (level == 0) {
        node->summary = SUMMARY::of_items(static_cast<LEAF*>(node)->items, first, count_from(first, LEAF_ITEMS), context());
      } else {
        const std::size_t child = span(level);
        SUMMARY summary = SUMMARY::empty();
        for (unsigned k = 0; k < FANOUT; ++k) {
          NODE* next = static_cast<INNER*>(node)->children[k];
          if (next == nullptr) break;
          freshen(next, level - 1, first + k * child);
          summary = SUMMARY::combine(summary, next->summary);
        }
        node->summary = summary;
      }
      node->stale = false;
    }
  }

  /// False when a visit stopped it.
  template <class F>
  bool differences(const NODE* mine, const NODE* theirs, unsigned level, std::size_t first, std::size_t from,
                   std::size_t to, F& visit) const {
    if (mine == theirs) return true;
    if (level == 0) {
      const std::size_t begin = from > first ? from - first : 0;
      const std::size_t end = to - first < LEAF_ITEMS ? to - first : LEAF_ITEMS;
      if (begin >= end) return true;
      const T* ours = static_cast<const LEAF*>(mine)->items + begin;
      const T* others = static_cast<const LEAF*>(theirs)->items + begin;
      if constexpr (std::is_same_v<decltype(visit(first, ours, others, end)), bool>) {
        return visit(first + begin, ours, others, end - begin);
      } else {
        visit(first + begin, ours, others, end - begin);
        return true;
      }
    }
    const std::size_t child = span(level);
    for (unsigned k = 0; k < FANOUT; ++k) {
      const std::size_t at = first + k * child;
      if (at >= to) break;
      if (at + child <= from) continue;
      if (!differences(static_cast<const INNER*>(mine)->children[k], static_cast<const INNER*>(theirs)->children[k],
                       level - 1, at, from, to, visit))
        return false;
    }
    return true;
  }

  template <class ENTER, class LEAF_VISIT>
  void walk(const NODE* node, unsigned level, std::size_t first, ENTER& enter, LEAF_VISIT& leaf) const {
    const std::size_t items = level == 0 ? LEAF_ITEMS : span(level) * FANOUT;
    freshen(const_cast<NODE*>(node), level, first);
    if (!enter(node->summary, first, count_from(first, items))) return;
    if (level == 0) {
      leaf(first, static_cast<const LEAF*>(node)->items, count_from(first, LEAF_ITEMS));
      return;
    }
    const std::size_t child = span(level);
    for (unsigned k = 0; k < FANOUT; ++k) {
      const NODE* next = static_cast<const INNER*>(node)->children[k];
      if (next == nullptr) break;
      walk(next, level - 1, first + k * child, enter, leaf);
    }
  }

  static constexpr bool SUMMARISED = !std::is_same_v<SUMMARY, NO_SUMMARY>;
  /// No room for a context in an array without summaries: arrays are kept by the thousand.
  struct NO_CONTEXT {
    NO_CONTEXT() = default;
    NO_CONTEXT(const void*) {}
  };
  const void* context() const {
    if constexpr (SUMMARISED) {
      return context_;
    } else {
      return nullptr;
    }
  }

  NODE* root_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t levels_ = 0;  ///< Inner levels above the leaves.
  /// Given to SUMMARY::of_items.
  [[no_unique_address]] std::conditional_t<SUMMARISED, const void*, NO_CONTEXT> context_{};
};

#endif
