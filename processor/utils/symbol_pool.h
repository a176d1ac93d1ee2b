// symbol_pool.h: interned texts referred to by small integer handles.
#ifndef VRLP_UTILS_SYMBOL_POOL_H
#define VRLP_UTILS_SYMBOL_POOL_H

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>

class BINFILE;

/// An append-only pool of NUL-terminated texts kept end to end in one byte
/// buffer. A handle is 1 + the offset of a text in the buffer (0 = no text,
/// 1 = the empty text), so it stays valid when the buffer grows and when the
/// pool is saved and loaded back.
///
/// The buffer never moves: it lies at the start of a region of address space of its own, kept
/// for the whole range of handles, and grows by mapping more of the region's pages, as far as
/// the system's limits allow and no further than the text needs where they do not allow
/// doubling. A text handed out (`text`, `text_or_empty`, `buffer`) therefore stays where it is
/// while texts are added, for as long as its handle is valid: until the pool is emptied
/// (`clear`), cut below the text (`truncate`), replaced (`load`) or destroyed. Those are the only
/// operations that invalidate texts; the pages they give up go back to the system and are no
/// longer mapped, and in a build with address checks the bytes they give up on pages kept, or
/// taken again, stay poisoned until a text is written there, so that a text read after them is
/// reported; in such a build a destroyed pool's region is taken again only after every other,
/// so that a text kept past its pool faults rather than reading the next pool's.
///
/// A text that nothing holds any more may be given up (`give_up`): its bytes become a hole,
/// which later texts fill (the smallest hole that takes them, holes side by side merged into
/// one, a hole at the end of the used bytes given back). No other text moves: every handle
/// still held keeps its text. A holder that cannot tell whether others took its handle has the
/// pool watch it (`watch`): a lookup that finds a watched text (`intern`, `find`) takes it, and
/// `unwatch` then says it was taken; `peek` looks up without taking. While a passing scope is
/// open (`PASSING`), for work that keeps none of the handles it meets, lookups take nothing and
/// texts are added at the end, so that `truncate` to the length read at its start takes back
/// all it added.
///
/// Lookups go through an open-addressed index, grown with the pool, of each
/// text's handle and a well-mixed hash, so that interning stays fast in pools of
/// any size. A text added again shadows the earlier one until it is renamed. The
/// bucket count of the chained hash (`hash`, `bucket_of`) is part of the saved form.
class SYMBOL_POOL {
 public:
  static constexpr std::uint32_t BUCKET_COUNT = 1013;  ///< Buckets of every pool.
  static constexpr std::uint32_t INITIAL_CAPACITY = 4096;  ///< First text buffer size.

  SYMBOL_POOL();
  ~SYMBOL_POOL();
  SYMBOL_POOL(const SYMBOL_POOL&) = delete;
  SYMBOL_POOL& operator=(const SYMBOL_POOL&) = delete;

  /// Handle of `text`, adding it (followed by `spare` extra NUL bytes, room
  /// for a later longer `rename`) when absent; 0 for a null text.
  std::uint32_t intern(const char* text, std::uint32_t spare = 0);
  /// The same for the `size` bytes at `text`, which hold no NUL byte (what follows them is
  /// not read).
  std::uint32_t intern_sized(const char* text, std::uint32_t size);
  /// Adds `text` as a new entry without looking for an equal one; 0 for null.
  std::uint32_t add_new(const char* text, std::uint32_t spare = 0);
  /// Handle of `text`, or 0 when it is not in the pool; never adds. A watched text found
  /// is taken (outside a passing scope).
  std::uint32_t find(const char* text) const;
  /// `find` for a caller that keeps no handle: a watched text found stays watched.
  std::uint32_t peek(const char* text) const;
  /// Text of a handle (not 0); it stays where it is while the handle is valid.
  const char* text(std::uint32_t handle) const { return buffer_ + handle - 1; }
  /// Text of a handle, the empty text for 0 and for a handle outside the pool.
  const char* text_or_empty(std::uint32_t handle) const;
  /// True when `handle` designates a byte of the used buffer.
  bool contains(std::uint32_t handle) const { return handle >= 1 && handle <= length_; }

  /// Changes the existing entry `old_text` to `new_text` in place, keeping its
  /// handle; false (pool unchanged) when `new_text` is already interned, when
  /// `old_text` is absent or when `new_text` does not fit in its slot.
  bool rename(const char* old_text, const char* new_text);

  /// Gives up the text of `handle` (not the empty text of handle 1), which nothing holds any
  /// more: the handle is no longer valid, the text is no longer found (an earlier equal text
  /// it shadowed is found again), and its bytes, the NULs after them that no other text needs
  /// included, are a hole that later texts fill. Texts of other handles stay where they are.
  void give_up(std::uint32_t handle);
  /// Bytes in holes, which texts added later fill before the buffer grows.
  std::uint32_t hole_bytes() const { return hole_bytes_; }

  /// Watches the text of `handle`: a lookup that finds it from now on takes it.
  void watch(std::uint32_t handle);
  /// Stops watching `handle`; true when it was watched and no lookup took it since.
  bool unwatch(std::uint32_t handle);
  /// Stops watching every text (as if each had been taken).
  void forget_watches() { watched_.clear(); }

  /// While one lives, lookups in `pool` take no watched text and added texts go at the end of
  /// the used bytes; scopes nest.
  class PASSING {
   public:
    explicit PASSING(SYMBOL_POOL& pool) : pool_(pool) { ++pool_.passing_; }
    ~PASSING() { --pool_.passing_; }
    PASSING(const PASSING&) = delete;
    PASSING& operator=(const PASSING&) = delete;

   private:
    SYMBOL_POOL& pool_;
  };

  /// Releases every text (their handles and texts are no longer valid); with `keep_empty`
  /// false the pool is re-initialised at once (holding only the empty text).
  void clear(bool keep_empty);
  /// Forgets every text added since the pool was `length` bytes long (a `length()` read
  /// then, texts added in a passing scope opened since): their handles and texts are no longer valid, the earlier ones are kept, and the
  /// pages past them go back to the system. Cut to its first texts (the lookup index of a few
  /// dozen texts lies in the pool itself), the pool allocates nothing.
  void truncate(std::uint32_t length);

  /// Writes the saved form: text length, the text buffer, bucket count.
  void save(BINFILE& file) const;
  /// Replaces the pool by a saved form (every earlier text and handle is no longer valid). On a
  /// short file, a bucket count of 0
  /// or a buffer that does not start and end with NUL the pool is
  /// re-initialised empty and the result is false. A saved length of 0 gives
  /// an empty pool.
  bool load(BINFILE& file);

  /// Hash of a text; bytes count as signed values.
  static std::uint32_t hash(const char* text);
  /// Bucket of `text` in this pool.
  std::uint32_t bucket_of(const char* text) const { return hash(text) % bucket_count_; }

  std::uint32_t length() const { return length_; }          ///< Bytes used.
  std::uint32_t capacity() const { return capacity_; }      ///< Bytes the buffer holds before it grows.
  std::uint32_t item_count() const { return item_count_; } ///< Texts indexed.
  std::uint32_t bucket_count() const { return bucket_count_; }
  const char* buffer() const { return buffer_; }  ///< The texts end to end.

 private:
  /// One slot of the lookup index; handle 0 marks an empty slot.
  struct SLOT {
    std::uint32_t mixed = 0;   ///< `mixed_hash` of the text.
    std::uint32_t handle = 0;  ///< Handle of the text found for its bytes.
  };

  void initialise();
  /// Gives every text up: the pages go back to the system, the region stays the pool's.
  void release();
  /// Frees the lookup index.
  void give_slots_back();
  /// Gives the pages past the first `kept` bytes back to the system.
  void give_pages_back(std::size_t kept);
  /// Makes the buffer `capacity` bytes long, taking pages of the region as needed; false,
  /// nothing changed, when the system refuses them.
  bool set_capacity(std::uint64_t capacity);
  /// Makes the first `bytes` bytes of the region (whole pages) usable; false when refused.
  bool take_pages(std::size_t bytes);
  /// Makes the buffer hold at least `needed` bytes; std::bad_alloc when it cannot.
  void grow(std::uint64_t needed);
  /// Marks the bytes from `from` that texts given up held as not to be read (address checks).
  void poison_given_up(std::uint32_t from);
  std::uint32_t append(const char* text, std::uint32_t size, std::uint32_t spare);
  /// Appends and indexes a text whose `size` and `mixed` hash the caller knows.
  std::uint32_t add_text(const char* text, std::uint32_t size, std::uint32_t mixed, std::uint32_t spare);
  std::uint32_t lookup(const char* text, std::uint32_t size) const;
  /// Indexes every text of a loaded buffer in order.
  void rebuild_index();
  /// True when the text at `handle` is the `size` bytes of `text`.
  bool holds(std::uint32_t handle, const char* text, std::uint32_t size) const;
  /// Hash of `size` bytes of `text` for the lookup index.
  static std::uint32_t mixed_hash(const char* text, std::uint32_t size);
  /// Slot of the text of `size` bytes with `mixed` hash, or of the empty slot that ends
  /// its probe sequence.
  std::uint32_t probe(const char* text, std::uint32_t size, std::uint32_t mixed) const;
  /// `intern` of a text of `size` bytes (not null).
  std::uint32_t intern_text(const char* text, std::uint32_t size, std::uint32_t spare);
  /// Makes the text at `handle` (of `size` bytes and `mixed` hash) the one found for its bytes
  /// (a later equal text shadows an earlier).
  void index_text(std::uint32_t handle, std::uint32_t size, std::uint32_t mixed);
  /// Forgets the slot of the text of `size` bytes.
  void unindex(const char* text, std::uint32_t size);
  /// Takes the texts from byte `length` on out of the index (a text they shadow shows again).
  void unindex_from(std::uint32_t length);
  /// Takes the text of `handle`, of `size` bytes, out of the index (a text it shadows shows
  /// again) and out of the texts counted.
  void forget_text(std::uint32_t handle, std::uint32_t size);
  /// `lookup` that takes a watched text found, outside a passing scope.
  std::uint32_t take(std::uint32_t handle) const;
  /// Handle of a hole of `needed` bytes at least, filled by those bytes (what is left stays a
  /// hole); 0 when none is that large or while a passing scope is open.
  std::uint32_t fill_hole(std::uint32_t needed);
  /// Makes the `size` bytes at `offset` a hole, merged with holes next to it; a hole that
  /// ends the used bytes shortens them instead.
  void add_hole(std::uint32_t offset, std::uint32_t size);
  /// Forgets the holes from byte `length` on.
  void drop_holes_from(std::uint32_t length);

  std::uint32_t capacity_ = 0;      ///< Bytes the buffer holds before it grows.
  std::uint32_t length_ = 0;        ///< Bytes used in the buffer.
  char* buffer_ = nullptr;          ///< The texts with their terminators; null once released.
  char* range_ = nullptr;           ///< Where the buffer starts: its region, null until the first.
  /// Whether `range_` starts a region of the pool's own, which it maps as it grows, rather
  /// than a range the system placed and the pool reserved whole.
  bool own_region_ = false;
  std::size_t reserved_ = 0;        ///< Bytes mapped from `range_`, usable or not.
  std::size_t committed_ = 0;       ///< Bytes of its pages usable, from its start.
  /// End of the bytes that texts given up held (0: none), which stay poisoned until a text is
  /// written there again.
  std::size_t given_up_ = 0;
  std::uint32_t bucket_count_ = BUCKET_COUNT;
  std::uint32_t item_count_ = 0;    ///< Texts added, shadowed ones included.
  SLOT* slots_ = nullptr;           ///< Lookup index, a power of two of slots.
  static constexpr std::uint32_t INLINE_SLOTS = 64;  ///< Slots of the smallest index.
  SLOT inline_slots_[INLINE_SLOTS];  ///< The smallest index, which takes no allocation.
  /// Handle of a text added again → handle of the equal text it shadows.
  std::map<std::uint32_t, std::uint32_t> shadowed_;
  /// Holes: offset → size, and (size, offset) for the smallest that fits.
  std::map<std::uint32_t, std::uint32_t> holes_;
  std::set<std::pair<std::uint32_t, std::uint32_t>> holes_by_size_;
  std::uint32_t hole_bytes_ = 0;
  /// Watched handles that no lookup took yet (lookups through `find` are const).
  mutable std::unordered_set<std::uint32_t> watched_;
  int passing_ = 0;  ///< Passing scopes open.
  std::uint32_t slot_mask_ = 0;     ///< Slot count - 1.
  std::uint32_t slot_used_ = 0;     ///< Slots holding an item.
  /// The texts interned last, by their mixed hash: a name read again soon after is found here
  /// without a miss in the index. An added text replaces the entry its bytes map to; a rename
  /// and a release empty them all.
  static constexpr std::uint32_t RECENT_COUNT = 512;
  SLOT recent_[RECENT_COUNT];
};

/// The process-wide pool of message ids, keyword ids and other interned ids;
/// created on first use and never destroyed.
SYMBOL_POOL& global_pool();

/// A handle of the process-wide pool, built from a text.
struct SYMBOL_ID {
  /// Interns `text` in the global pool, or adds it as a new entry when
  /// `add_without_lookup` is set.
  explicit SYMBOL_ID(const char* text, bool add_without_lookup = false);
  operator std::uint32_t() const { return id; }
  const char* text() const { return global_pool().text_or_empty(id); }

  std::uint32_t id;  ///< Handle in the global pool.
};

/// The `sizeof(WORD)` bytes at `p`, at any alignment, as one word.
template <class WORD>
inline WORD load_word(const char* p) {
  WORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

/// Whether the `size` bytes at `a` and at `b` are the same: the short texts of names are
/// compared a word at a time, without a call (and without reading past `size`).
inline bool equal_bytes(const char* a, const char* b, std::size_t size) {
  if (size >= 8) {
    for (std::size_t k = 0; k + 8 < size; k += 8)
      if (load_word<std::uint64_t>(a + k) != load_word<std::uint64_t>(b + k)) return false;
    return load_word<std::uint64_t>(a + size - 8) == load_word<std::uint64_t>(b + size - 8);
  }
  if (size >= 4)
    return load_word<std::uint32_t>(a) == load_word<std::uint32_t>(b) &&
           load_word<std::uint32_t>(a + size - 4) == load_word<std::uint32_t>(b + size - 4);
  if (size >= 2)
    return load_word<std::uint16_t>(a) == load_word<std::uint16_t>(b) &&
           load_word<std::uint16_t>(a + size - 2) == load_word<std::uint16_t>(b + size - 2);
  return size == 0 || *a == *b;
}

/// Folds the UTF-8 sequences of `text` in place: those of Latin-1
/// characters into their single byte, any other one into '?'; other bytes
/// stay. True when the text got shorter.
bool utf8_to_latin1_in_place(char* text);

#endif
