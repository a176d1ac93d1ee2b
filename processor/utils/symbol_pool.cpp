// symbol_pool.cpp: interned texts referred to by small integer handles.
#include "utils/symbol_pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "utils/address_checks.h"
#include "utils/binfile.h"
#include "utils/system_utils.h"

namespace {

// The handles' range: the buffer never grows past its last byte.
constexpr std::uint64_t LAST_BYTE = 0xFFFFFFFFu;
constexpr std::size_t HANDLE_RANGE_BYTES = std::size_t(1) << 32;

// Each pool's buffer lies at the start of a region of address space of its own, REGION_BYTES
// apart from the others (the handles' range, then as much again, unmapped, between two
// pools), in an area that the system's own placement does not reach: it places mappings from
// the top of the address space down, the heap's allocator its segments below 32 TiB and the
// program itself above 85 TiB. The buffer maps the region's pages as it grows, so that it
// grows where it is whatever limit the address space has, and an idle pool takes one page of
// address space.
constexpr std::uintptr_t REGIONS_START = std::uintptr_t(64) << 40;
constexpr std::size_t REGION_BYTES = 2 * HANDLE_RANGE_BYTES;
constexpr std::uint32_t REGION_COUNT = 2048;
// Regions tried before a pool takes a range where the system places it.
constexpr int REGION_TRIES = 8;

// The regions. A pool's region keeps its first page mapped (reserved when the pool holds
// nothing), and so does a destroyed pool's, as the pool left it: the page tables that reach it
// stay for the next pool, which takes the region given back last (the system makes page tables
// anew only slowly). With address checks no region is taken again before every other was, and
// a destroyed pool's goes back whole: a text read after its pool was destroyed finds nothing
// mapped there.
class REGIONS {
 public:
  REGIONS() { given_back_.reserve(REGION_COUNT); }

  /// A region, its first page mapped, or null when none could be had.
  char* take() {
    const std::lock_guard<std::mutex> held(lock_);
    if (!given_back_.empty()) {
      char* region = given_back_.back();
      given_back_.pop_back();
      return region;
    }
    for (int k = 0; k < REGION_TRIES; ++k) {
      char* start = reinterpret_cast<char*>(REGIONS_START + (next_++ % REGION_COUNT) * REGION_BYTES);
      if (map_pages_at(start, page_size(), false)) return start;
      // Anything but a region in use is a refusal that another region would meet too.
      if (errno != EEXIST) return nullptr;
    }
    return nullptr;
  }
  /// A destroyed pool's region, nothing but its first page mapped.
  void give_back(char* region) noexcept {
    if (ADDRESS_CHECKS) {
      unmap_pages(region, page_size());
      return;
    }
    const std::lock_guard<std::mutex> held(lock_);
    given_back_.push_back(region);  // never past the room made for every region
  }

 private:
  std::mutex lock_;
  std::vector<char*> given_back_;
  std::uint32_t next_ = 0;  ///< The region tried next when none was given back.
};

REGIONS& regions() {
  static REGIONS* all = new REGIONS;  // never destroyed: pools may outlive the program's objects
  return *all;
}

// Index arrays of MAPPED_ARRAY_BYTES or more are mapped from the system, and the pages written
// at once brought in by one request rather than a fault each.
template <class SLOT>
SLOT* allocate_slots(std::uint32_t count) {
  if (std::size_t{count} * sizeof(SLOT) < MAPPED_ARRAY_BYTES) return new SLOT[count]();
  // Every page of an index is written as it fills: all of them are brought in at once.
  SLOT* slots = static_cast<SLOT*>(map_pages(std::size_t{count} * sizeof(SLOT)));
  populate_pages(slots, std::size_t{count} * sizeof(SLOT));
  std::uninitialized_value_construct_n(slots, count);
  return slots;
}

template <class SLOT>
void free_slots(SLOT* slots, std::uint32_t count) {
  if (std::size_t{count} * sizeof(SLOT) < MAPPED_ARRAY_BYTES)
    delete[] slots;
  else if (slots)
    unmap_pages(slots, std::size_t{count} * sizeof(SLOT));
}

// Doubles `capacity` (from 1) until it holds `needed`, up to the last byte a handle reaches;
// std::bad_alloc past it.
std::uint32_t grown_capacity(std::uint32_t capacity, std::uint64_t needed) {
  if (needed > LAST_BYTE) throw std::bad_alloc();
  std::uint64_t grown = capacity;
  while (grown < needed) grown = grown == 0 ? 1 : grown * 2;
  return static_cast<std::uint32_t>(std::min(grown, LAST_BYTE));
}

std::size_t whole_pages(std::uint64_t bytes) {
  return static_cast<std::size_t>((bytes + page_size() - 1) / page_size() * page_size());
}

}  // namespace

SYMBOL_POOL::SYMBOL_POOL() { initialise(); }

SYMBOL_POOL::~SYMBOL_POOL() {
  give_slots_back();
  // The shadow of what goes is left clean: whatever maps it next starts unmarked.
  ASAN_UNPOISON_MEMORY_REGION(range_, committed_);
  if (own_region_) {
    // The region's first page goes back as it is, usable, for the next pool to write its texts
    // over: parked, it would cost the next pool a fault, and this one a flush of every
    // processor's view of the pages (with address checks nothing of it stays mapped).
    if (reserved_ > page_size()) unmap_pages(range_ + page_size(), reserved_ - page_size());
    regions().give_back(range_);
  } else if (range_) {
    unmap_pages(range_, reserved_);
  }
}

std::uint32_t SYMBOL_POOL::hash(const char* text) {
  std::uint32_t h = 0;
  for (const char* p = text; *p; ++p) {
    // The byte counts as a signed value widened to 32 bits.
    std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    h = h * 16 + ((h & 15) ^ c);
  }
  return h;
}

std::uint32_t SYMBOL_POOL::mixed_hash(const char* text, std::uint32_t size) {
  // Eight bytes at a time, the last eight (or a shorter text) read whole as in equal_bytes,
  // reading nothing outside the text; the size seeds the mix.
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ size;
  std::uint64_t last;
  if (size >= 8) {
    for (std::uint32_t k = 0; k + 8 < size; k += 8) {
      h = (h ^ load_word<std::uint64_t>(text + k)) * 0xFF51AFD7ED558CCDu;
      h ^= h >> 29;
    }
    last = load_word<std::uint64_t>(text + size - 8);
  } else if (size >= 4) {
    last = load_word<std::uint32_t>(text) | std::uint64_t{load_word<std::uint32_t>(text + size - 4)} << 32;
  } else if (size >= 2) {
    last = load_word<std::uint16_t>(text) | std::uint64_t{load_word<std::uint16_t>(text + size - 2)} << 16;
  } else {
    last = size != 0 ? static_cast<unsigned char>(*text) : 0;
  }
  h = (h ^ last) * 0xC4CEB9FE1A85EC53u;
  h ^= h >> 32;
  h *= 0xFF51AFD7ED558CCDu;
  return static_cast<std::uint32_t>(h >> 32);
}

void SYMBOL_POOL::release() {
  give_slots_back();
  given_up_ = std::max<std::size_t>(given_up_, length_);
  give_pages_back(0);
  buffer_ = nullptr;
  capacity_ = length_ = item_count_ = 0;
  shadowed_.clear();
  drop_holes_from(0);
  watched_.clear();
  std::fill(std::begin(recent_), std::end(recent_), SLOT{});
}

void SYMBOL_POOL::give_slots_back() {
  if (slots_ != inline_slots_) free_slots(slots_, slot_mask_ + 1);
  slots_ = nullptr;
  slot_mask_ = slot_used_ = 0;
}

void SYMBOL_POOL::give_pages_back(std::size_t kept) {
  kept = whole_pages(kept);
  if (kept >= committed_) return;
  // The shadow of pages that go is left clean: whatever maps them next starts unmarked.
  ASAN_UNPOISON_MEMORY_REGION(range_ + kept, committed_ - kept);
  if (own_region_) {
    // Unmapped, but for the region's first page: nothing but this buffer is placed in the
    // region, so a text read there faults.
    const std::size_t mapped = std::max(kept, page_size());
    if (reserved_ > mapped) unmap_pages(range_ + mapped, reserved_ - mapped);
    reserved_ = mapped;
    if (kept < mapped) park_pages(range_ + kept, mapped - kept);
  } else {
    // The range stays reserved, so that nothing else is ever mapped where texts were handed
    // out: a text read there faults.
    decommit_pages(range_ + kept, committed_ - kept);
  }
  committed_ = kept;
}

bool SYMBOL_POOL::holds(std::uint32_t handle, const char* text, std::uint32_t size) const {
  // Within the used bytes, a shorter text differs at its terminator.
  const std::uint32_t start = handle - 1;
  return std::uint64_t(start) + size < length_ && equal_bytes(buffer_ + start, text, size) &&
         buffer_[start + size] == '\0';
}

std::uint32_t SYMBOL_POOL::probe(const char* text, std::uint32_t size, std::uint32_t mixed) const {
  for (std::uint32_t s = mixed & slot_mask_;; s = (s + 1) & slot_mask_) {
    const SLOT& slot = slots_[s];
    if (slot.handle == 0 || (slot.mixed == mixed && holds(slot.handle, text, size))) return s;
  }
}

void SYMBOL_POOL::index_text(std::uint32_t handle, std::uint32_t size, std::uint32_t mixed) {
  if (std::uint64_t(slot_used_ + 1) * 4 > std::uint64_t(slot_mask_ + 1) * 3 || !slots_) {
    // Four slots per three texts at most: grow by doubling and place every text again.
    const std::uint32_t count = slots_ ? (slot_mask_ + 1) * 2 : INLINE_SLOTS;
    SLOT* old = slots_;
    const std::uint32_t old_count = slots_ ? slot_mask_ + 1 : 0;
    if (count == INLINE_SLOTS) {
      std::fill(std::begin(inline_slots_), std::end(inline_slots_), SLOT{});
      slots_ = inline_slots_;
    } else {
      slots_ = allocate_slots<SLOT>(count);
    }
    slot_mask_ = count - 1;
    for (std::uint32_t s = 0; s < old_count; ++s) {
      if (old[s].handle == 0) continue;
      std::uint32_t t = old[s].mixed & slot_mask_;
      while (slots_[t].handle != 0) t = (t + 1) & slot_mask_;
      slots_[t] = old[s];
    }
    if (old && old != inline_slots_) free_slots(old, old_count);
  }
  SLOT& slot = slots_[probe(buffer_ + handle - 1, size, mixed)];
  if (slot.handle == 0)
    ++slot_used_;
  else if (slot.handle != handle)
    shadowed_[handle] = slot.handle;
  slot = SLOT{mixed, handle};
  // The text now found for these bytes is this one.
  recent_[mixed % RECENT_COUNT] = slot;
}

void SYMBOL_POOL::unindex(const char* text, std::uint32_t size) {
  std::uint32_t s = probe(text, size, mixed_hash(text, size));
  if (slots_[s].handle == 0) return;
  // Backward-shift deletion keeps every probe sequence unbroken.
  slots_[s] = SLOT{};
  --slot_used_;
  for (std::uint32_t t = (s + 1) & slot_mask_; slots_[t].handle != 0; t = (t + 1) & slot_mask_) {
    const std::uint32_t home = slots_[t].mixed & slot_mask_;
    const bool stays = s <= t ? (home > s && home <= t) : (home > s || home <= t);
    if (stays) continue;
    slots_[s] = slots_[t];
    slots_[t] = SLOT{};
    s = t;
  }
}

bool SYMBOL_POOL::set_capacity(std::uint64_t capacity) {
  if (capacity > committed_ && !take_pages(whole_pages(capacity))) return false;
  buffer_ = range_;
  capacity_ = static_cast<std::uint32_t>(std::min(capacity, LAST_BYTE));
  return true;
}

bool SYMBOL_POOL::take_pages(std::size_t bytes) {
  if (!range_) {
    range_ = regions().take();
    own_region_ = range_ != nullptr;
    if (own_region_) {
      reserved_ = page_size();
    } else {
      // No region to be had: a range where the system places it, the handles' whole range
      // where the address space is not limited.
      reserved_ = HANDLE_RANGE_BYTES;
      try {
        range_ = static_cast<char*>(reserve_pages(reserved_, bytes));
      } catch (const std::bad_alloc&) {
        reserved_ = 0;
        return false;
      }
    }
  }
  // The reserved pages are made usable where they lie; in a region of the pool's own, its next
  // pages are mapped after them, where nothing but this buffer is ever placed.
  const std::size_t within = std::min(bytes, reserved_);
  if (committed_ < within && !commit_pages(range_ + committed_, within - committed_)) return false;
  const std::size_t from = std::max<std::size_t>(committed_, length_);
  committed_ = std::max(committed_, within);
  bool taken = true;
  if (bytes > reserved_) {
    taken = own_region_ && bytes <= HANDLE_RANGE_BYTES && map_pages_at(range_ + reserved_, bytes - reserved_);
    if (taken) reserved_ = committed_ = bytes;
  }
  // Bytes that texts given up held stay marked, on pages taken anew too, until a text is
  // written there again.
  poison_given_up(static_cast<std::uint32_t>(std::min<std::size_t>(from, LAST_BYTE)));
  return taken;
}

void SYMBOL_POOL::grow(std::uint64_t needed) {
  // Doubling, where there is room for it; else what the text needs. When the system has not
  // even that, the program's new-handler makes room or throws, as for any allocation.
  const std::uint32_t doubled = grown_capacity(capacity_, needed);
  while (!set_capacity(doubled) && !set_capacity(needed)) after_pages_refused();
}

void SYMBOL_POOL::poison_given_up(std::uint32_t from) {
  const std::size_t end = std::min(given_up_, committed_);
  if (end > from) ASAN_POISON_MEMORY_REGION(range_ + from, end - from);
}

void SYMBOL_POOL::initialise() {
  release();
  if (bucket_count_ == 0) bucket_count_ = BUCKET_COUNT;
  grow(INITIAL_CAPACITY);
  add_new("");
  poison_given_up(length_);
}

void SYMBOL_POOL::clear(bool keep_empty) {
  if (keep_empty)
    release();
  else
    initialise();
}

void SYMBOL_POOL::truncate(std::uint32_t length) {
  if (length == 0 || length >= length_) return;
  given_up_ = std::max<std::size_t>(given_up_, length_);
  std::fill(std::begin(recent_), std::end(recent_), SLOT{});
  drop_holes_from(length);
  std::erase_if(watched_, [length](std::uint32_t handle) { return handle > length; });
  if (length_ - length < length) {
    // Fewer bytes go than stay: the texts that go leave the index one by one, so that cutting
    // a few texts off a large pool costs what they take, not what the pool holds.
    unindex_from(length);
    length_ = length;
  } else {
    give_slots_back();
    item_count_ = 0;
    shadowed_.clear();
    length_ = length;
  }
  // The pages past the texts kept go back to the system, but for the first ones.
  const std::size_t kept = std::max<std::size_t>(length, INITIAL_CAPACITY);
  give_pages_back(kept);
  capacity_ = static_cast<std::uint32_t>(std::min<std::size_t>(committed_, LAST_BYTE));
  poison_given_up(length);
  if (slots_ == nullptr) rebuild_index();
}

void SYMBOL_POOL::forget_text(std::uint32_t handle, std::uint32_t size) {
  const char* text = buffer_ + handle - 1;
  SLOT& slot = slots_[probe(text, size, mixed_hash(text, size))];
  const auto shadowed = shadowed_.find(handle);
  if (shadowed != shadowed_.end()) {
    if (slot.handle == handle) slot.handle = shadowed->second;
    shadowed_.erase(shadowed);
  } else if (slot.handle == handle) {
    unindex(text, size);
  }
  --item_count_;
}

void SYMBOL_POOL::unindex_from(std::uint32_t length) {
  // From the last text back, so that a text that shadows an earlier one goes before it and
  // gives the earlier one its slot back.
  auto forget = [this](std::uint32_t handle, std::uint32_t size) { forget_text(handle, size); };
  for (std::uint32_t end = length_;;) {
    while (end > length && buffer_[end - 1] == '\0') --end;
    if (end == length) break;
    std::uint32_t start = end;
    while (start > length && buffer_[start - 1] != '\0') --start;
    forget(start + 1, end - start);
    end = start;
  }
  // Empty texts added again lie among the NULs: each shadows the empty text before it.
  while (!shadowed_.empty() && std::prev(shadowed_.end())->first > length)
    forget(std::prev(shadowed_.end())->first, 0);
}

std::uint32_t SYMBOL_POOL::append(const char* text, std::uint32_t size, std::uint32_t spare) {
  std::uint64_t needed = std::uint64_t(length_) + size + 1 + spare;
  // Growing takes more pages after the buffer: nothing moves, a text of the pool included.
  if (needed > capacity_) grow(needed);
  if (given_up_ > length_) {
    ASAN_UNPOISON_MEMORY_REGION(buffer_ + length_, needed - length_);
    if (needed >= given_up_) given_up_ = 0;
  }
  std::memmove(buffer_ + length_, text, size);
  std::uint32_t handle = length_ + 1;
  std::memset(buffer_ + length_ + size, 0, 1 + spare);
  length_ = static_cast<std::uint32_t>(needed);
  return handle;
}

std::uint32_t SYMBOL_POOL::add_text(const char* text, std::uint32_t size, std::uint32_t mixed,
                                     std::uint32_t spare) {
  std::uint32_t handle = fill_hole(size + 1 + spare);
  if (handle != 0)
    std::memmove(buffer_ + handle - 1, text, size);  // the hole's bytes are NULs
  else
    handle = append(text, size, spare);
  ++item_count_;
  index_text(handle, size, mixed);
  return handle;
}

std::uint32_t SYMBOL_POOL::add_new(const char* text, std::uint32_t spare) {
  if (!text) return 0;
  if (!buffer_) initialise();
  const std::uint32_t size = static_cast<std::uint32_t>(std::strlen(text));
  return add_text(text, size, mixed_hash(text, size), spare);
}

std::uint32_t SYMBOL_POOL::lookup(const char* text, std::uint32_t size) const {
  if (!buffer_ || !slots_) return 0;
  return slots_[probe(text, size, mixed_hash(text, size))].handle;
}

std::uint32_t SYMBOL_POOL::find(const char* text) const {
  if (!text) return 0;
  return take(lookup(text, static_cast<std::uint32_t>(std::strlen(text))));
}

std::uint32_t SYMBOL_POOL::peek(const char* text) const {
  if (!text) return 0;
  return lookup(text, static_cast<std::uint32_t>(std::strlen(text)));
}

std::uint32_t SYMBOL_POOL::take(std::uint32_t handle) const {
  if (handle != 0 && passing_ == 0 && !watched_.empty()) watched_.erase(handle);
  return handle;
}

void SYMBOL_POOL::watch(std::uint32_t handle) {
  if (contains(handle) && handle != 1) watched_.insert(handle);
}

bool SYMBOL_POOL::unwatch(std::uint32_t handle) { return watched_.erase(handle) != 0; }

void SYMBOL_POOL::give_up(std::uint32_t handle) {
  if (!buffer_ || !contains(handle) || handle == 1 || buffer_[handle - 1] == '\0' || buffer_[handle - 2] != '\0')
    return;
  const std::uint32_t start = handle - 1;
  const auto size = static_cast<std::uint32_t>(std::strlen(buffer_ + start));
  const std::uint32_t mixed = mixed_hash(buffer_ + start, size);
  if (recent_[mixed % RECENT_COUNT].handle == handle) recent_[mixed % RECENT_COUNT] = SLOT{};
  forget_text(handle, size);
  // A later equal text that shadowed this one now shadows what this one did.
  for (auto entry = shadowed_.begin(); entry != shadowed_.end();) {
    if (entry->second != handle) {
      ++entry;
    } else if (const auto earlier = shadowed_.find(handle); earlier != shadowed_.end()) {
      (entry++)->second = earlier->second;
    } else {
      entry = shadowed_.erase(entry);
    }
  }
  watched_.erase(handle);
  // The NULs after the text go with it, up to the next text, hole or empty text added again.
  std::uint32_t end = start + size + 1;
  while (end < length_ && buffer_[end] == '\0' && holes_.count(end) == 0 && shadowed_.count(end + 1) == 0) ++end;
  std::memset(buffer_ + start, 0, size);
  add_hole(start, end - start);
}

std::uint32_t SYMBOL_POOL::fill_hole(std::uint32_t needed) {
  if (passing_ != 0 || holes_by_size_.empty()) return 0;
  const auto fit = holes_by_size_.lower_bound({needed, 0});
  if (fit == holes_by_size_.end()) return 0;
  const auto [size, offset] = *fit;
  holes_by_size_.erase(fit);
  holes_.erase(offset);
  hole_bytes_ -= size;
  if (size > needed) {
    // What is left lies between this text and the next one: no hole is next to it.
    holes_.emplace(offset + needed, size - needed);
    holes_by_size_.emplace(size - needed, offset + needed);
    hole_bytes_ += size - needed;
  }
  return offset + 1;
}

void SYMBOL_POOL::add_hole(std::uint32_t offset, std::uint32_t size) {
  auto forget = [this](std::map<std::uint32_t, std::uint32_t>::iterator hole) {
    holes_by_size_.erase({hole->second, hole->first});
    hole_bytes_ -= hole->second;
    return holes_.erase(hole);
  };
  if (const auto next = holes_.find(offset + size); next != holes_.end()) {
    size += next->second;
    forget(next);
  }
  if (auto before = holes_.lower_bound(offset); before != holes_.begin()) {
    --before;
    if (before->first + before->second == offset) {
      offset = before->first;
      size += before->second;
      forget(before);
    }
  }
  if (offset + size < length_) {
    holes_.emplace(offset, size);
    holes_by_size_.emplace(size, offset);
    hole_bytes_ += size;
    return;
  }
  // The hole ends the used bytes: they end before it, and once they take less than half the
  // pages held, the pages past them go back to the system.
  given_up_ = std::max<std::size_t>(given_up_, length_);
  length_ = offset;
  const std::size_t kept = std::max<std::size_t>(length_, INITIAL_CAPACITY);
  if (committed_ > 2 * whole_pages(kept)) {
    give_pages_back(kept);
    capacity_ = static_cast<std::uint32_t>(std::min<std::size_t>(committed_, LAST_BYTE));
  }
  poison_given_up(length_);
}

void SYMBOL_POOL::drop_holes_from(std::uint32_t length) {
  for (auto hole = holes_.lower_bound(length); hole != holes_.end();) {
    holes_by_size_.erase({hole->second, hole->first});
    hole_bytes_ -= hole->second;
    hole = holes_.erase(hole);
  }
  if (auto before = holes_.lower_bound(length); before != holes_.begin()) {
    --before;
    if (before->first + before->second > length) {
      holes_by_size_.erase({before->second, before->first});
      hole_bytes_ -= before->second - (length - before->first);
      before->second = length - before->first;
      holes_by_size_.emplace(before->second, before->first);
    }
  }
}

std::uint32_t SYMBOL_POOL::intern(const char* text, std::uint32_t spare) {
  if (!text) return 0;
  return intern_text(text, static_cast<std::uint32_t>(std::strlen(text)), spare);
}

std::uint32_t SYMBOL_POOL::intern_sized(const char* text, std::uint32_t size) {
  return text ? intern_text(text, size, 0) : 0;
}

std::uint32_t SYMBOL_POOL::intern_text(const char* text, std::uint32_t size, std::uint32_t spare) {
  if (!buffer_) initialise();
  // One length and one hash serve both the lookup and the addition.
  const std::uint32_t mixed = mixed_hash(text, size);
  SLOT& recent = recent_[mixed % RECENT_COUNT];
  if (recent.handle != 0 && recent.mixed == mixed && holds(recent.handle, text, size)) return take(recent.handle);
  std::uint32_t handle = slots_[probe(text, size, mixed)].handle;
  if (handle != 0)
    recent = SLOT{mixed, take(handle)};
  else
    handle = add_text(text, size, mixed, spare);
  return handle;
}

const char* SYMBOL_POOL::text_or_empty(std::uint32_t handle) const {
  return contains(handle) ? buffer_ + handle - 1 : "";
}

bool SYMBOL_POOL::rename(const char* old_text, const char* new_text) {
  if (!old_text || !new_text || !buffer_) return false;
  if (find(new_text)) return false;
  // Either text may lie in the buffer that is about to change.
  std::string replacement = new_text;
  std::uint32_t old_size = static_cast<std::uint32_t>(std::strlen(old_text));
  std::uint32_t handle = lookup(old_text, old_size);
  if (!handle) return false;

  // The slot runs up to the next non-zero byte after the terminator, or the next hole.
  std::uint32_t start = handle - 1;
  std::uint32_t end = start + old_size + 1;
  const auto hole = holes_.lower_bound(end);
  const std::uint32_t limit = hole == holes_.end() ? length_ : hole->first;
  while (end < limit && buffer_[end] == '\0') ++end;
  if (replacement.size() + 1 > end - start) return false;
  const std::string previous(buffer_ + start, old_size);
  std::fill(std::begin(recent_), std::end(recent_), SLOT{});
  unindex(previous.c_str(), old_size);
  std::memcpy(buffer_ + start, replacement.data(), replacement.size());
  std::memset(buffer_ + start + replacement.size(), 0, end - start - replacement.size());
  const std::uint32_t new_size = static_cast<std::uint32_t>(replacement.size());
  index_text(handle, new_size, mixed_hash(replacement.data(), new_size));
  // The earlier equal text that the renamed one shadowed is found again.
  const auto shadowed = shadowed_.find(handle);
  if (shadowed != shadowed_.end()) {
    const std::uint32_t earlier = shadowed->second;
    shadowed_.erase(shadowed);
    index_text(earlier, old_size, mixed_hash(previous.data(), old_size));
  }
  return true;
}

void SYMBOL_POOL::save(BINFILE& file) const {
  file.write_int(length_);
  file.write_bytes(buffer_, length_);
  file.write_int(bucket_count_);
}

bool SYMBOL_POOL::load(BINFILE& file) {
  release();
  std::uint32_t length = 0;
  file.read_int(length);
  if (file.read_failed()) {
    initialise();
    return false;
  }
  // Read by chunks so that a corrupt length cannot make us allocate more
  // than the file holds.
  std::vector<char> text;
  while (text.size() < length) {
    std::size_t chunk = std::min<std::size_t>(length - text.size(), 1 << 16);
    std::size_t old_size = text.size();
    text.resize(old_size + chunk);
    if (file.read_bytes(text.data() + old_size, chunk) != chunk) break;
  }
  std::uint32_t buckets = 0;
  if (!file.read_failed()) file.read_int(buckets);
  bool sound = !file.read_failed() && buckets != 0 &&
               (length == 0 || (text.front() == '\0' && text.back() == '\0'));
  if (!sound || length == 0) {
    if (sound) bucket_count_ = buckets;
    initialise();
    return sound;
  }
  bucket_count_ = buckets;
  while (!set_capacity(length)) after_pages_refused();
  populate_pages(buffer_, length);
  std::memcpy(buffer_, text.data(), length);
  length_ = length;
  poison_given_up(length_);
  rebuild_index();
  return true;
}

void SYMBOL_POOL::rebuild_index() {
  // One text for the leading empty text, one per run of NULs ending a text; a later equal
  // text shadows an earlier.
  std::uint32_t p = 0;
  while (p < length_) {
    const char* text = buffer_ + p;
    const std::uint32_t size = static_cast<std::uint32_t>(std::strlen(text));
    ++item_count_;
    index_text(p + 1, size, mixed_hash(text, size));
    p += size + 1;
    while (p < length_ && buffer_[p] == '\0') ++p;
  }
}

SYMBOL_POOL& global_pool() {
  static SYMBOL_POOL* pool = new SYMBOL_POOL;
  return *pool;
}

namespace {

// Recent lookups of SYMBOL_ID by the address of their text. Message and keyword ids are
// mostly literals looked up again and again (once per element verified): the address finds
// the handle without hashing the text, and the text is compared before the handle is
// taken. Emptied whenever a text is added without lookup, which may shadow a handle.
struct RECENT_ID {
  const char* text = nullptr;
  std::uint32_t id = 0;
};
constexpr std::size_t RECENT_ID_COUNT = 512;
RECENT_ID recent_ids[RECENT_ID_COUNT];

RECENT_ID& recent_id_slot(const char* text) {
  return recent_ids[(reinterpret_cast<std::uintptr_t>(text) >> 3) % RECENT_ID_COUNT];
}

}  // namespace

SYMBOL_ID::SYMBOL_ID(const char* text, bool add_without_lookup) {
  SYMBOL_POOL& pool = global_pool();
  if (add_without_lookup) {
    for (RECENT_ID& recent : recent_ids) recent = RECENT_ID();
    id = pool.add_new(text);
    return;
  }
  if (!text) {
    id = pool.intern(text);
    return;
  }
  RECENT_ID& recent = recent_id_slot(text);
  if (recent.text == text && recent.id != 0 && std::strcmp(pool.text_or_empty(recent.id), text) == 0) {
    id = recent.id;
    return;
  }
  id = pool.intern(text);
  recent = RECENT_ID{text, id};
}

namespace {

// Length of a well-formed UTF-8 sequence of 2 to 4 bytes at `p`, else 0.
int utf8_sequence_length(const unsigned char* p) {
  int length = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
  for (int i = 1; i < length; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

bool utf8_to_latin1_in_place(char* text) {
  if (!text) return false;
  bool folded = false;
  unsigned char* out = reinterpret_cast<unsigned char*>(text);
  // The leading ASCII bytes stay where they are.
  while (*out != 0 && *out < 0x80) ++out;
  const unsigned char* in = out;
  while (*in) {
    int length = utf8_sequence_length(in);
    if (length == 0) {
      *out++ = *in++;
      continue;
    }
    // C2 xx and C3 xx are the Latin-1 characters; any other character
    // (or an overlong form) becomes '?', never another letter or a NUL.
    if (length == 2 && (in[0] == 0xC2 || in[0] == 0xC3))
      *out++ = static_cast<unsigned char>(((in[0] << 6) ^ (in[1] & 0x3F)) & 0xFF);
    else
      *out++ = '?';
    in += length;
    folded = true;
  }
  *out = '\0';
  return folded;
}
