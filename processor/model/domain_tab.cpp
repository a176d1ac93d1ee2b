// domain_tab.cpp: the model's table of value domains.
#include "model/domain_tab.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "expressions/keyword_tables.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

bool symbol_sets_intersect(const SYMBOL_LIST& x, const SYMBOL_LIST& y) {
  for (unsigned int k = 1; k <= y.count(); ++k)
    if (x.index_of(*y.at(k))) return true;
  return false;
}

bool symbol_sets_equal(const SYMBOL_LIST& x, const SYMBOL_LIST& y) {
  if (x.count() != y.count()) return false;
  for (unsigned int k = 1; k <= y.count(); ++k)
    if (!x.index_of(*y.at(k))) return false;
  return true;
}

VRL1_DOMAIN_TAB::VRL1_DOMAIN_TAB(unsigned int block_size) : BLOCTAB<SYMBOL_LIST>(block_size) {
  for (int code = D_BOOLEAN; code <= D_OBJECT; ++code) *new_slot() = SYMBOL_LIST(4);
}

std::uint64_t VRL1_DOMAIN_TAB::sorted_key(const std::uint32_t* sorted, std::size_t count) {
  std::uint64_t key = 0xCBF29CE484222325ull;
  for (std::size_t k = 0; k < count; ++k) key = (key ^ sorted[k]) * 0x100000001B3ull;
  return key ^ count;
}

bool VRL1_DOMAIN_TAB::index_key(const SYMBOL_LIST& symbols, std::uint64_t& key) {
  // Short lists, the usual ones, are sorted on the stack.
  constexpr unsigned int SHORT = 16;
  std::uint32_t local[SHORT];
  std::vector<std::uint32_t> heap;
  std::uint32_t* sorted = local;
  if (symbols.count() > SHORT) {
    heap.resize(symbols.count());
    sorted = heap.data();
  }
  for (unsigned int k = 1; k <= symbols.count(); ++k) sorted[k - 1] = *symbols.at(k);
  std::uint32_t* end = sorted + symbols.count();
  std::sort(sorted, end);
  if (std::adjacent_find(sorted, end) != end) return false;
  key = sorted_key(sorted, symbols.count());
  return true;
}

void VRL1_DOMAIN_TAB::catch_up() {
  if (indexed_ < D_OBJECT) indexed_ = D_OBJECT;
  for (; indexed_ < count(); ++indexed_) {
    const int code = static_cast<int>(indexed_ + 1);
    std::uint64_t key = 0;
    if (!index_key(*at(indexed_ + 1), key)) {
      unindexed_.push_back(code);
      continue;
    }
    if (next_of_key_.size() <= static_cast<std::size_t>(code)) next_of_key_.resize(code + 1, 0);
    const std::uint32_t s = index_.probe(key);
    int last = index_.slot(s).value;
    if (!last) {
      index_.insert_at(s, key, code);
      continue;
    }
    while (next_of_key(last)) last = next_of_key(last);
    next_of_key_[last] = code;
  }
}

int VRL1_DOMAIN_TAB::find_or_add(const SYMBOL_LIST& symbols) {
  // The first entry, from code 5 up, whose symbols are those asked for. Entries with a
  // repeated symbol, and lists asked for with one, are compared one by one as they come.
  catch_up();
  std::uint64_t key = 0;
  if (!index_key(symbols, key)) {
    for (unsigned int code = D_SYMBOL; code <= count(); ++code)
      if (symbol_sets_equal(*at(code), symbols)) return static_cast<int>(code);
    return static_cast<int>(append(symbols));
  }
  int found = 0;
  for (int code = index_.find(key); code; code = next_of_key(code))
    if (symbol_sets_equal(*at(static_cast<unsigned int>(code)), symbols)) {
      found = code;
      break;
    }
  for (int code : unindexed_) {
    if (found && code > found) break;
    if (symbol_sets_equal(*at(static_cast<unsigned int>(code)), symbols)) {
      found = code;
      break;
    }
  }
  if (found) return found;
  const int code = static_cast<int>(append(symbols));
  catch_up();
  return code;
}

int VRL1_DOMAIN_TAB::find_or_add_symbol(std::uint32_t symbol) {
  // The index alone answers when every entry is indexed and one holds the symbol; else
  // the general search decides, with the same result.
  catch_up();
  if (!unindexed_.empty()) {
    SYMBOL_LIST symbols;
    symbols.append(symbol);
    return find_or_add(symbols);
  }
  for (int code = index_.find(sorted_key(&symbol, 1)); code; code = next_of_key(code)) {
    const SYMBOL_LIST& entry = *at(static_cast<unsigned int>(code));
    if (entry.count() == 1 && *entry.at(1) == symbol) return code;
  }
  // No entry holds the symbol alone: the list is added as find_or_add would add it.
  SYMBOL_LIST& added = *new_slot();
  added.clear();
  added.append(symbol);
  catch_up();
  return static_cast<int>(count());
}

static bool is_unset(int code) { return code == D_NONE || code == D_ERROR; }

int VRL1_DOMAIN_TAB::common_domain(int a, int b) const {
  if (is_unset(a) || is_unset(b)) return D_NONE;
  if (a >= D_SYMBOL || b >= D_SYMBOL) return D_SYMBOL;
  return a < b ? a : b;
}

int VRL1_DOMAIN_TAB::compatible_domain(int a, int b) const {
  if (is_unset(a) || is_unset(b)) return D_NONE;
  if (a < D_SYMBOL && b < D_SYMBOL) return a > b ? a : b;
  // A code past the table's end holds no symbol, like a basic domain.
  const SYMBOL_LIST* x = symbols(a);
  const SYMBOL_LIST* y = symbols(b);
  return x && y && symbol_sets_intersect(*x, *y) ? D_SYMBOL : D_ERROR;
}

const SYMBOL_LIST* VRL1_DOMAIN_TAB::symbols(int code) const {
  if (code < D_SYMBOL || static_cast<unsigned int>(code) > count()) return nullptr;
  return at(static_cast<unsigned int>(code));
}

namespace {
std::string& domain_text_buffer() {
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
    text.clear();
    if (const SYMBOL_LIST* list = symbols(code)) {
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
  domain->add_child("TYPE", domain_keyword(code >= D_SYMBOL ? D_SYMBOL : code, 1));
  const SYMBOL_LIST* list = symbols(code);
  if (!list) return;
  for (unsigned int k = 1; k <= list->count(); ++k)
    domain->add_child("ENUM_VALUE", pool ? pool->text_or_empty(*list->at(k)) : "");
}
