// domain_tab.cpp: the model's table of value domains.
#include "model/domain_tab.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "expressions/keyword_tables.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

std::uint32_t DOMAIN_SYMBOLS::index_of(std::uint32_t symbol) const {
  const std::uint32_t* symbols = begin();
  for (std::uint32_t k = 0; k < count_; ++k)
    if (symbols[k] == symbol) return k + 1;
  return 0;
}

bool symbol_sets_intersect(const DOMAIN_SYMBOLS& x, const DOMAIN_SYMBOLS& y) {
  // One common symbol is enough; an empty set on either side gives false.
  for (unsigned int k = 1; k <= y.count(); ++k)
    if (x.index_of(*y.at(k))) return true;
  return false;
}

namespace {

/// Symbols in one array, on the stack when they are few.
class SYMBOL_ARRAY {
 public:
  explicit SYMBOL_ARRAY(std::size_t count) : count_(count) {
    // The same test as in data(): 16 symbols stay in the local array, 17 go to the heap. The local
    // array is not initialised, so callers fill it before reading.
    if (count > SHORT) heap_.resize(count);
  }
  std::uint32_t* data() { return count_ > SHORT ? heap_.data() : local_; }
  std::size_t count() const { return count_; }

 private:
  static constexpr std::size_t SHORT = 16;  // the usual lists
  std::size_t count_;
  std::uint32_t local_[SHORT];
  std::vector<std::uint32_t> heap_;
};

/// Whether the entry `x` holds as many symbols as the `count` at `y`, and each of them.
bool same_symbols(const DOMAIN_SYMBOLS& x, const std::uint32_t* y, std::size_t count) {
  // When the symbols at y are distinct, equal counts and inclusion one way already mean equal
  // sets, so the symbols of x are not looked up in y.
  if (x.count() != count) return false;
  for (std::size_t k = 0; k < count; ++k)
    if (!x.index_of(y[k])) return false;
  return true;
}

}  // namespace

VRL1_DOMAIN_TAB::VRL1_DOMAIN_TAB(unsigned int block_size) : entries_(block_size) {
  // These entries take codes 1 to 4, so that the first enumerated domain gets D_SYMBOL. All four
  // are filed under the hash of the empty list, which is why find has to pass over codes below
  // D_SYMBOL.
  for (int code = D_BOOLEAN; code <= D_OBJECT; ++code) append(SYMBOL_LIST(4));
}

std::uint32_t VRL1_DOMAIN_TAB::sorted_hash(const std::uint32_t* sorted, std::size_t count) {
  std::uint64_t key = 0xCBF29CE484222325ull;
  // Each step depends on the ones before it, so the same symbols in another order would give
  // another hash; callers must sort first.
  for (std::size_t k = 0; k < count; ++k) key = (key ^ sorted[k]) * 0x100000001B3ull;
  return static_cast<std::uint32_t>(mix_hash_64(key ^ count));
}

std::uint32_t VRL1_DOMAIN_TAB::list_hash(const std::uint32_t* symbols, std::size_t count) {
  // A list of at most one symbol is already sorted and needs no copy. Longer lists are sorted in a
  // copy, since the caller's array keeps the declaration order.
  if (count <= 1) return sorted_hash(symbols, count);
  SYMBOL_ARRAY sorted(count);
  std::copy(symbols, symbols + count, sorted.data());
  std::sort(sorted.data(), sorted.data() + count);
  return sorted_hash(sorted.data(), count);
}

// Entries do not store their hash, so the index gets it back through this method; it must give the
// very value the entry was filed under.
std::uint32_t VRL1_DOMAIN_TAB::hash_of(unsigned int code) const {
  const DOMAIN_SYMBOLS& entry = *entries_.at(code);
  return list_hash(entry.begin(), entry.count_);
}

int VRL1_DOMAIN_TAB::find(const std::uint32_t* symbols, std::uint32_t count, std::uint32_t hash,
                          std::uint32_t& s) const {
  // Entries of one symbol set share a hash, so the probe meets them in code order.
  s = index_.probe(hash, [&](std::uint32_t code) {
    // Different sets may share a hash, so the symbols themselves are compared as well.
    return code >= D_SYMBOL && same_symbols(*entries_.at(code), symbols, count);
  });
  return static_cast<int>(index_.number_at(s));
}

// Slot s must come from a probe for the same hash with nothing appended since. Entries and index
// grow together by one, so the number the index returns is also the entry's code. The entry is
// filled before it is filed, because the callback given to the index reads entries back to hash
// them.
int VRL1_DOMAIN_TAB::add(const std::uint32_t* symbols, std::uint32_t count, std::uint32_t hash, std::uint32_t s) {
  DOMAIN_SYMBOLS& entry = *entries_.new_slot();
  entry.count_ = count;
  if (count == 1) {
    entry.one_ = symbols[0];
  } else if (count > 1) {
    // Lists share blocks of the store; a long one takes a block of its own.
    constexpr std::uint32_t BLOCK = 1024;
    std::uint32_t* place;
    // A list of 128 symbols still goes into a shared block, one of 129 gets its own array. The own
    // array leaves free_ and room_ alone, so later short lists go on filling the current shared
    // block.
    if (count > BLOCK / 8) {
      store_.push_back(std::make_unique<std::uint32_t[]>(count));
      place = store_.back().get();
    } else {
      // What is left of the old block stays unused: with room for 20, a list of 30 opens a new
      // block. Earlier blocks never move, as the store only holds pointers to them, so the
      // addresses kept in entries stay valid.
      if (count > room_) {
        store_.push_back(std::make_unique<std::uint32_t[]>(BLOCK));
        free_ = store_.back().get();
        room_ = BLOCK;
      }
      place = free_;
      free_ += count;
      room_ -= count;
    }
    std::copy(symbols, symbols + count, place);
    entry.many_ = place;
  }
  return static_cast<int>(index_.append_at(s, hash, [this](std::uint32_t code) { return hash_of(code); }));
}

unsigned int VRL1_DOMAIN_TAB::append(const SYMBOL_LIST& list) {
  SYMBOL_ARRAY symbols(list.count());
  for (unsigned int k = 1; k <= list.count(); ++k) symbols.data()[k - 1] = *list.at(k);
  const std::uint32_t hash = list_hash(symbols.data(), symbols.count());
  // Refusing every candidate makes the probe run on to a free slot, so an equal set already filed
  // keeps its place ahead of the new entry.
  const std::uint32_t s = index_.probe(hash, [](std::uint32_t) { return false; });
  return static_cast<unsigned int>(add(symbols.data(), list.count(), hash, s));
}

int VRL1_DOMAIN_TAB::find_or_add(const SYMBOL_LIST& list) {
  // The first entry, from code 5 up, whose symbols are those asked for. A list asked for
  // with a repeated symbol is compared with the entries one by one; an entry that repeats
  // a symbol never holds as many distinct symbols as it counts, so no other list matches it.
  const std::uint32_t count = list.count();
  // Two copies are needed: the entry keeps the declaration order, while the hash and the search
  // for repeated symbols need the sorted one.
  SYMBOL_ARRAY symbols(count);
  SYMBOL_ARRAY sorted(count);
  for (unsigned int k = 1; k <= count; ++k) symbols.data()[k - 1] = sorted.data()[k - 1] = *list.at(k);
  std::uint32_t* end = sorted.data() + count;
  std::sort(sorted.data(), end);
  if (std::adjacent_find(sorted.data(), end) != end) {
    for (unsigned int code = D_SYMBOL; code <= entries_.count(); ++code)
      if (same_symbols(*entries_.at(code), symbols.data(), count)) return static_cast<int>(code);
    return static_cast<int>(append(list));
  }
  const std::uint32_t hash = sorted_hash(sorted.data(), count);
  std::uint32_t s = 0;
  // When nothing is found, s is the slot for the new entry, and add uses it at once.
  if (const int found = find(symbols.data(), count, hash, s)) return found;
  return add(symbols.data(), count, hash, s);
}

int VRL1_DOMAIN_TAB::find_or_add_symbol(std::uint32_t symbol) {
  // A single symbol counts as sorted, so this hash equals the one find_or_add computes and both
  // methods find each other's entries.
  const std::uint32_t hash = sorted_hash(&symbol, 1);
  std::uint32_t s = 0;
  if (const int found = find(&symbol, 1, hash, s)) return found;
  return add(&symbol, 1, hash, s);
}

static bool is_unset(int code) { return code == D_NONE || code == D_ERROR; }

int VRL1_DOMAIN_TAB::common_domain(int a, int b) const {
  if (is_unset(a) || is_unset(b)) return D_NONE;
  // The result is D_SYMBOL itself and not the code of an operand: 3 with 7 gives 5, and so does 7
  // with 7. Of two basic domains the lower code wins, so 2 with 4 gives 2.
  if (a >= D_SYMBOL || b >= D_SYMBOL) return D_SYMBOL;
  return a < b ? a : b;
}

int VRL1_DOMAIN_TAB::compatible_domain(int a, int b) const {
  if (is_unset(a) || is_unset(b)) return D_NONE;
  // Here the higher code wins, the reverse of common_domain: 2 with 4 gives 4.
  if (a < D_SYMBOL && b < D_SYMBOL) return a > b ? a : b;
  // A code past the table's end holds no symbol, like a basic domain.
  const DOMAIN_SYMBOLS* x = symbols(a);
  const DOMAIN_SYMBOLS* y = symbols(b);
  // A basic domain against an enumerated one has no symbols to share and gives D_ERROR. Two
  // enumerations need only overlap: {a, b} and {b, c} give D_SYMBOL.
  return x && y && symbol_sets_intersect(*x, *y) ? D_SYMBOL : D_ERROR;
}

const DOMAIN_SYMBOLS* VRL1_DOMAIN_TAB::symbols(int code) const {
  // The signed test comes first, so a negative code is never converted to a large unsigned one.
  if (code < D_SYMBOL || static_cast<unsigned int>(code) > count()) return nullptr;
  return entries_.at(static_cast<unsigned int>(code));
}

namespace {
std::string& domain_text_buffer() {
  // One text serves all tables, so a caller that needs two domain texts at once must copy the
  // first before asking for the second.
  static std::string text;
  return text;
}
}  // namespace

const char* VRL1_DOMAIN_TAB::domain_text(int code, const SYMBOL_POOL* pool) const {
  std::string& text = domain_text_buffer();
  if (code == D_ERROR) return text.c_str();
  if (code >= D_NONE && code < D_SYMBOL) {
    text = domain_keyword(code, 0);
  } else if (!pool) {
    text = "ENUMERE";
  } else {
    // Cleared first because the symbols are appended; a code past the table's end therefore gives
    // an empty text.
    text.clear();
    if (const DOMAIN_SYMBOLS* list = symbols(code)) {
      for (unsigned int k = 1; k <= list->count(); ++k) {
        if (k > 1) text += ' ';
        text += '\'';
        text += pool->text_or_empty(*list->at(k));
        text += '\'';
      }
    }
  }
  return text.c_str();
}

std::ostream& VRL1_DOMAIN_TAB::print(std::ostream& stream, int code, const SYMBOL_POOL* pool) const {
  return stream << domain_text(code, pool);
}

void VRL1_DOMAIN_TAB::write_xml(int code, XML_NODE& node, const SYMBOL_POOL* pool) const {
  if (code == D_NONE) return;
  XML_NODE* domain = node.add_child("DOMAIN");
  // Every enumerated code is written with the keyword of D_SYMBOL; the code itself is not stored,
  // and the symbols below tell the domains apart.
  domain->add_child("TYPE", domain_keyword(code >= D_SYMBOL ? D_SYMBOL : code, 1));
  const DOMAIN_SYMBOLS* list = symbols(code);
  // A basic domain ends here with its TYPE alone. For an enumeration without a pool, each symbol
  // still gets an ENUM_VALUE, with empty text, so their number is kept.
  if (!list) return;
  for (unsigned int k = 1; k <= list->count(); ++k)
    domain->add_child("ENUM_VALUE", pool ? pool->text_or_empty(*list->at(k)) : "");
}
