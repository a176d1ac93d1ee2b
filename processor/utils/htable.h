// htable.h: chained hash tables whose nodes live in a block table.
#ifndef VRLP_UTILS_HTABLE_H
#define VRLP_UTILS_HTABLE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "utils/bloctab.h"

/// One node of an `HTABLE`: the element with its number, its hash and the link to the next
/// node of its chain (chains are singly linked: a removal walks its chain, which is short).
/// The two words come first, so that an element of 8-byte alignment needs no padding.
template <class T>
struct HTABLE_NODE {
  std::uint32_t number = 0;     ///< 1-based position in the node table.
  std::uint32_t hash = 0;       ///< Full hash of the element.
  T element{};                  ///< The stored element.
  HTABLE_NODE* next = nullptr;  ///< Next node of the bucket chain.
};

/// A chained hash table with a bucket count given at construction and caller-given
/// hash and equality callbacks. Nodes are numbered densely from 1 in insertion order;
/// a removal moves the last node into the freed number. Equal elements may be
/// inserted: the latest shadows the earlier ones. Keys are passed as element-shaped
/// records with their key fields filled.
///
/// The chains are spread over as many heads as the table needs: two while it is small (at
/// most the given bucket count), and four times as many whenever the table holds more than
/// twice as many nodes as heads, so that lookups stay short however large the table grows;
/// a small table holds its two heads in itself and allocates none. Nothing observable
/// depends on that spread: iteration is in node order, and equal elements (which share a
/// hash) keep their order in their chain.
template <class T, class I = unsigned int>
class HTABLE {
 public:
  using NODE = HTABLE_NODE<T>;
  using HASH_FN = std::uint32_t (*)(const T* element);
  using EQUAL_FN = bool (*)(const T* element, const T* key);

  HTABLE(I bucket_count, I node_block_size, EQUAL_FN equal = nullptr, HASH_FN hash = nullptr)
      : nodes_(node_block_size < 10 ? 10 : node_block_size),
        bucket_count_(bucket_count ? bucket_count : 1),
        slots_(first_slots(bucket_count_)),
        hash_(hash ? hash : &default_hash),
        equal_(equal ? equal : &default_equal) {}
  HTABLE(const HTABLE& other) : nodes_(10) { copy_from(other); }
  HTABLE& operator=(const HTABLE& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  /// Takes `other`'s nodes, which keep their addresses; `other` is left empty, with its
  /// bucket count and callbacks.
  HTABLE(HTABLE&& other) noexcept
      : nodes_(other.nodes_.block_size()),
        bucket_count_(other.bucket_count_),
        slots_(first_slots(bucket_count_)),
        hash_(other.hash_),
        equal_(other.equal_) {
    swap(other);
  }
  HTABLE& operator=(HTABLE&& other) noexcept {
    if (this != &other) {
      clear();
      swap(other);
    }
    return *this;
  }
  ~HTABLE() { free_heads(); }

  /// Copies `element` into a new node; returns the node's number. `element` may be an
  /// element of this table: nodes never move.
  I insert(const T& element) {
    NODE* node = nodes_.new_slot();
    node->element = element;
    return link_new(node, hash_(&node->element));
  }
  /// The same, moving `element` into the node.
  I insert(T&& element) {
    NODE* node = nodes_.new_slot();
    node->element = std::move(element);
    return link_new(node, hash_(&node->element));
  }
  /// Moves `element` into a new node filed under `hash`, for a table whose hash is the whole
  /// key (its elements then need not hold the key: see `find_hashed`); the node's number.
  I insert_hashed(T&& element, std::uint32_t hash) {
    NODE* node = nodes_.new_slot();
    node->element = std::move(element);
    return link_new(node, hash);
  }

 private:
  // Numbers a node just filled and links it at the head of its chain.
  I link_new(NODE* node, std::uint32_t hash) {
    node->number = nodes_.count();
    node->hash = hash;
    if (!buckets_) buckets_ = make_heads(slots_);
    NODE*& head = buckets_[head_of(node->hash)];
    node->next = head;
    head = node;
    if (nodes_.count() / 2 > slots_ && slots_ < (1u << 28)) spread(slots_ * 4);
    return node->number;
  }

 public:

  /// Node of the latest element equal to `key`, or null.
  NODE* find_node(const T& key) const {
    if (!buckets_) return nullptr;
    std::uint32_t h = hash_(&key);
    for (NODE* node = buckets_[head_of(h)]; node; node = node->next)
      if (node->hash == h && equal_(&node->element, &key)) return node;
    return nullptr;
  }
  /// The latest stored element equal to `key`, or null.
  T* find(const T& key) const {
    NODE* node = find_node(key);
    return node ? &node->element : nullptr;
  }
  /// Number of that element's node, 0 if none.
  I find_number(const T& key) const {
    NODE* node = find_node(key);
    return node ? node->number : 0;
  }

  /// The latest element filed under `hash` that `match` accepts, or null: `find` for a
  /// caller that knows its key's hash and tells equal elements itself, without the callbacks.
  template <class MATCH>
  T* find_with_hash(std::uint32_t hash, MATCH match) const {
    if (!buckets_) return nullptr;
    for (NODE* node = buckets_[head_of(hash)]; node; node = node->next)
      if (node->hash == hash && match(node->element)) return &node->element;
    return nullptr;
  }

  /// The number of the latest node filed under `hash`, 0 when none: the lookup of a table
  /// filled by `insert_hashed`. Nodes numbered above `limit` are passed over.
  I find_hashed(std::uint32_t hash, I limit = static_cast<I>(-1)) const {
    if (!buckets_) return 0;
    for (const NODE* node = buckets_[head_of(hash)]; node; node = node->next)
      if (node->hash == hash && node->number <= limit) return node->number;
    return 0;
  }
  /// The hash node `k` is filed under.
  std::uint32_t hash_at(I k) const { return nodes_.at(k)->hash; }

  /// Element of node `k` (1-based); no check.
  T* at(I k) { return &nodes_.at(k)->element; }
  const T* at(I k) const { return &nodes_.at(k)->element; }

  /// Removes the node holding `element` (an address returned by this table);
  /// null and foreign addresses are ignored. The last node takes its number.
  void remove(const T* element) {
    if (!element || !buckets_) return;
    if (NODE* node = node_of(element)) remove_node(node);
  }
  /// Removes node `k` (1-based, no check), as `remove`.
  void remove_at(I k) { remove_node(nodes_.at(k)); }

 private:
  void remove_node(NODE* node) {
    const I k = node->number;
    unlink(node);
    if (k == nodes_.count()) {
      nodes_.remove_at(k);
      return;
    }
    // The last node moves into the freed place: the link that pointed to it is found
    // first, while the node is still where it was, and pointed to its new place after.
    NODE** link = link_to(nodes_.at(nodes_.count()));
    nodes_.remove_at(k);
    node->number = k;
    if (link) *link = node;
  }

 public:
  /// Re-hashes the node holding `element` after its key changed; its number stays.
  /// In the same bucket only the stored hash changes, else it is relinked at the head
  /// of its new bucket.
  void rehash(const T* element) {
    if (!element || !buckets_) return;
    if (NODE* node = node_of(element)) refile(node, hash_(&node->element));
  }
  /// Files node `k` (1-based, no check) under `hash`, as `rehash`.
  void rehash_at(I k, std::uint32_t hash) { refile(nodes_.at(k), hash); }

 private:
  void refile(NODE* node, std::uint32_t h) {
    if (head_of(h) == head_of(node->hash)) {
      node->hash = h;
      return;
    }
    unlink(node);
    node->hash = h;
    NODE*& head = buckets_[head_of(h)];
    node->next = head;
    head = node;
  }

 public:
  /// Releases the buckets and every node.
  void clear() {
    free_heads();
    buckets_ = nullptr;
    slots_ = first_slots(bucket_count_);
    nodes_.clear();
  }

  /// Exchanges the contents of two tables (nodes, chains, bucket counts and callbacks);
  /// no node moves.
  void swap(HTABLE& other) {
    // Heads held in a table stay in it: their contents are exchanged.
    const bool mine = buckets_ == local_heads_;
    const bool theirs = other.buckets_ == other.local_heads_;
    std::swap(local_heads_, other.local_heads_);
    std::swap(buckets_, other.buckets_);
    if (theirs) buckets_ = local_heads_;
    if (mine) other.buckets_ = other.local_heads_;
    nodes_.swap(other.nodes_);
    std::swap(bucket_count_, other.bucket_count_);
    std::swap(slots_, other.slots_);
    std::swap(hash_, other.hash_);
    std::swap(equal_, other.equal_);
  }

  /// Makes the table a copy of `other`, with the same chain order.
  void copy_from(const HTABLE& other) {
    if (this == &other) return;
    bucket_count_ = other.bucket_count_;
    slots_ = other.slots_;
    hash_ = other.hash_;
    equal_ = other.equal_;
    nodes_.copy_from(other.nodes_);
    free_heads();
    buckets_ = nullptr;
    if (!other.buckets_) return;
    buckets_ = make_heads(slots_);
    for (I b = 0; b < slots_; ++b) {
      NODE** link = &buckets_[b];
      for (const NODE* source = other.buckets_[b]; source; source = source->next) {
        *link = nodes_.at(source->number);
        link = &(*link)->next;
      }
      *link = nullptr;
    }
  }

  /// Makes an empty table a copy of the first `count` nodes of `other` (at most its count),
  /// in one block, with the heads that many nodes spread over. Nodes of one chain of `other`
  /// keep their order: equal elements are found as in `other`.
  void copy_prefix_from(const HTABLE& other, I count) {
    if (this == &other || nodes_.count()) return;
    bucket_count_ = other.bucket_count_;
    hash_ = other.hash_;
    equal_ = other.equal_;
    slots_ = first_slots(bucket_count_);
    if (count > other.count()) count = other.count();
    if (count == 0 || !other.buckets_) return;
    reserve(count);
    for (I k = 1; k <= count; ++k) {
      NODE* node = nodes_.new_slot();
      const NODE* source = other.nodes_.at(k);
      node->number = k;
      node->hash = source->hash;
      node->element = source->element;
    }
    free_heads();
    buckets_ = make_heads(slots_);
    if (slots_ == other.slots_) {
      // Spread alike: each chain is copied as it is, but for the nodes past `count`.
      for (I b = 0; b < slots_; ++b) {
        NODE** link = &buckets_[b];
        for (const NODE* source = other.buckets_[b]; source; source = source->next)
          if (source->number <= count) {
            *link = nodes_.at(source->number);
            link = &(*link)->next;
          }
        *link = nullptr;
      }
      return;
    }
    std::vector<I> chain;
    for (I b = 0; b < other.slots_; ++b) {
      chain.clear();
      for (const NODE* source = other.buckets_[b]; source; source = source->next)
        if (source->number <= count) chain.push_back(source->number);
      for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        NODE* node = nodes_.at(*k);
        NODE*& head = buckets_[head_of(node->hash)];
        node->next = head;
        head = node;
      }
    }
  }

  /// Moves the nodes into one block of their number (see `BLOCTAB::compact`); numbers and
  /// chain order are kept.
  void compact() {
    if (nodes_.blocks_in_use() <= 1) return;
    std::vector<I> heads(slots_), nexts(nodes_.count() + 1);
    for (I b = 0; b < slots_; ++b) heads[b] = buckets_[b] ? buckets_[b]->number : 0;
    for (I k = 1; k <= nodes_.count(); ++k)
      nexts[k] = nodes_.at(k)->next ? nodes_.at(k)->next->number : 0;
    nodes_.compact();
    for (I b = 0; b < slots_; ++b) buckets_[b] = heads[b] ? nodes_.at(heads[b]) : nullptr;
    for (I k = 1; k <= nodes_.count(); ++k) nodes_.at(k)->next = nexts[k] ? nodes_.at(nexts[k]) : nullptr;
  }

  I count() const { return nodes_.count(); }
  /// Room for `count` nodes in the first block of an empty table (see `BLOCTAB::reserve`),
  /// and the heads that many nodes spread over, made at the first insertion.
  void reserve(I count) {
    nodes_.reserve(count);
    if (buckets_) return;
    while (count / 2 > slots_ && slots_ < (1u << 28)) slots_ *= 4;
  }
  /// The bucket count given at construction.
  I bucket_count() const { return bucket_count_; }
  /// The number of chains the nodes are spread over now.
  I chain_count() const { return slots_; }
  bool has_buckets() const { return buckets_ != nullptr; }
  /// The node table, walked with a `BLOCTAB_ITER` in number order.
  const BLOCTAB<NODE, I>& nodes() const { return nodes_; }

  /// Bitwise OR of the element's 32-bit words.
  static std::uint32_t default_hash(const T* element) {
    std::uint32_t h = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(static_cast<const void*>(element));
    for (std::size_t i = 0; i + 4 <= sizeof(T); i += 4) {
      std::uint32_t word;
      std::memcpy(&word, bytes + i, 4);
      h |= word;
    }
    return h;
  }
  /// Byte-for-byte equality over the element's size.
  static bool default_equal(const T* element, const T* key) {
    return std::memcmp(static_cast<const void*>(element), static_cast<const void*>(key), sizeof(T)) == 0;
  }

 private:
  // Node holding `element`: looked up through its chain, so that a foreign
  // address is never taken for a node.
  NODE* node_of(const T* element) const {
    for (NODE* node = buckets_[head_of(hash_(element))]; node; node = node->next)
      if (&node->element == element) return node;
    for (I k = 1; k <= nodes_.count(); ++k)
      if (&nodes_.at(k)->element == element) return const_cast<NODE*>(nodes_.at(k));
    return nullptr;
  }

  // Chain of a hash among `count` heads. The hash is mixed first: the callbacks' hashes
  // (name handles, words of a node) keep their variety in a few bits. The mixed hash, read
  // as a fraction of 2^32, is scaled to the head count: no division on a lookup.
  static I head_of(std::uint32_t hash, I count) {
    hash ^= hash >> 16;
    hash *= 0x7FEB352Du;
    hash ^= hash >> 15;
    hash *= 0x846CA68Bu;
    hash ^= hash >> 16;
    return static_cast<I>((std::uint64_t(hash) * count) >> 32);
  }
  I head_of(std::uint32_t hash) const { return head_of(hash, slots_); }

  // Heads of a table that holds nothing yet: most of the tables stay small (the elements
  // of one type).
  static I first_slots(I bucket_count) { return bucket_count < 2 ? bucket_count : 2; }

  // Spreads the chains over `count` chains. Each old chain is reversed, then its nodes
  // are pushed at the head of their new chains from its tail on, so that nodes that were
  // in one chain (all equal elements are) keep their order.
  void spread(I count) {
    NODE** spread_buckets = new NODE*[count]();
    for (I b = 0; b < slots_; ++b) {
      NODE* reversed = nullptr;
      for (NODE* node = buckets_[b]; node;) {
        NODE* next = node->next;
        node->next = reversed;
        reversed = node;
        node = next;
      }
      for (NODE* node = reversed; node;) {
        NODE* next = node->next;
        NODE*& head = spread_buckets[head_of(node->hash, count)];
        node->next = head;
        head = node;
        node = next;
      }
    }
    free_heads();
    buckets_ = spread_buckets;
    slots_ = count;
  }

  // The link that points to `node`: its chain's head or its predecessor's next; null when
  // the node is in no chain.
  NODE** link_to(const NODE* node) const {
    for (NODE** link = &buckets_[head_of(node->hash)]; *link; link = &(*link)->next)
      if (*link == node) return link;
    return nullptr;
  }

  void unlink(NODE* node) {
    if (NODE** link = link_to(node)) *link = node->next;
    node->next = nullptr;
  }

  // Cleared heads for `count` chains: those held in the table for a small table, which
  // most are, else an array of their own.
  NODE** make_heads(I count) {
    if (count <= LOCAL_HEADS) {
      std::fill(local_heads_, local_heads_ + LOCAL_HEADS, nullptr);
      return local_heads_;
    }
    return new NODE*[count]();
  }
  // Frees the heads unless they are held in the table.
  void free_heads() {
    if (buckets_ != local_heads_) delete[] buckets_;
  }

  static constexpr I LOCAL_HEADS = 2;  ///< Heads a small table holds in itself (see `first_slots`).

  NODE** buckets_ = nullptr;  ///< Chain heads; null until the first insert.
  NODE* local_heads_[LOCAL_HEADS] = {};  ///< The heads of a table of at most two chains.
  BLOCTAB<NODE, I> nodes_;    ///< The nodes, numbered from 1.
  I bucket_count_ = 1;        ///< Given at construction.
  I slots_ = 1;               ///< Chains in `buckets_`, grown with the nodes.
  HASH_FN hash_ = nullptr;    ///< Element to hash.
  EQUAL_FN equal_ = nullptr;  ///< (element, key) to equality.
};

/// A hash table keyed by a code; behaves as `HTABLE`.
template <class T, class I = unsigned int, class C = unsigned int>
class HTABLE_CODE : public HTABLE<T, I> {
 public:
  using HTABLE<T, I>::HTABLE;
};

#endif
