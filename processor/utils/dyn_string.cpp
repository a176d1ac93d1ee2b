// dyn_string.cpp: owned, growable C strings.
#include "utils/dyn_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The copy comes from malloc because `append` resizes it with realloc and the destructor releases
// it with free.
char* duplicate(const char* text) {
  if (!text) return nullptr;
  std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

DYN_STRING::DYN_STRING(const char* text) : text_(duplicate(text)) {}

DYN_STRING::DYN_STRING(const DYN_STRING& other) : text_(duplicate(other.text_)) {}

DYN_STRING::DYN_STRING(int value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%d", value);
  text_ = duplicate(digits);
}

DYN_STRING::~DYN_STRING() { std::free(text_); }

DYN_STRING& DYN_STRING::assign(const char* text) {
  // Covers a holder assigned to itself and null assigned to a null holder.
  if (text == text_) return *this;
  char* copy = duplicate(text);  // `text` may lie inside the old text.
  std::free(text_);
  text_ = copy;
  return *this;
}

DYN_STRING& DYN_STRING::assign(const DYN_STRING& other) { return assign(other.text_); }

DYN_STRING& DYN_STRING::append(const char* text) {
  if (!text) return *this;
  if (!text_) return assign(text);
  std::size_t old_size = std::strlen(text_);
  std::size_t added = std::strlen(text);
  // `text` may be this holder's own text, which realloc can move.
  std::ptrdiff_t inside = (text >= text_ && text <= text_ + old_size) ? text - text_ : -1;
  char* grown = static_cast<char*>(std::realloc(text_, old_size + added + 1));
  if (!grown) throw std::bad_alloc();
  text_ = grown;
  // The source is found again from its offset, since realloc may have freed the old block.
  // Appending "ab" to itself has old_size 2 and added 2: the first two characters are copied over
  // the old terminator, and the new one goes to index 4.
  std::memmove(text_ + old_size, inside >= 0 ? text_ + inside : text, added);
  text_[old_size + added] = '\0';
  return *this;
}

DYN_STRING& DYN_STRING::append_char(char c) {
  char one[2] = {c, '\0'};
  return append(one);
}

DYN_STRING& DYN_STRING::append_int(long long value) {
  // The longest value, the lowest 64-bit one, takes 20 characters with its sign, plus the
  // terminator.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", value);
  return append(digits);
}

bool DYN_STRING::operator==(const DYN_STRING& other) const {
  // A null holder differs from one that holds the empty text.
  if (!text_ || !other.text_) return text_ == other.text_;
  return std::strcmp(text_, other.text_) == 0;
}
