// message_catalogue.h: bilingual catalogues of display texts and message formats.
#pragma once

#include <cstdint>

#include "utils/htable.h"
#include "utils/message_rows.h"

/// Text of a catalogue record whose id was never registered.
inline constexpr const char UNDEFINED_MESSAGE[] = "Undefined message";

/// A display text in both languages; the texts are static and not owned.
struct DISPLAY_MESSAGE {
  const char* french = nullptr;
  const char* english = nullptr;
  static const DISPLAY_MESSAGE UNDEFINED;  ///< Returned for an unknown id.
};

/// A message format in both languages with its level; formats are static.
struct ERROR_MESSAGE {
  std::int32_t level = 0;  ///< 1 plain, 2 information, 3 to 5 warning, 6 error.
  const char* french = nullptr;
  const char* english = nullptr;
  static const ERROR_MESSAGE UNDEFINED;  ///< Level 6, returned for an unknown id.
};

/// A record keyed by an interned id of the global pool.
template <class T, class I = unsigned int>
struct CORRESP {
  std::uint32_t key = 0;  ///< Interned id.
  T value{};
};

/// Hash table of records keyed by interned id (1009 buckets, node blocks of
/// 1000). Inserting an existing id shadows the earlier record.
template <class T, class I = unsigned int>
class CORRESP_TAB : public HTABLE<CORRESP<T, I>, I> {
 public:
  using ENTRY = CORRESP<T, I>;
  static constexpr I BUCKETS = 1009;     ///< Bucket count of every catalogue.
  static constexpr I NODE_BLOCK = 1000;  ///< Node block size of every catalogue.

  CORRESP_TAB() : HTABLE<ENTRY, I>(BUCKETS, NODE_BLOCK, &same_key, &key_hash) {}

  /// The stored record of `id`, or the default record `T::UNDEFINED`.
  const T* lookup(std::uint32_t id) const {
    const T* found = find_value(id);
    return found ? found : &T::UNDEFINED;
  }
  /// The stored record of `id`, null when absent.
  T* find_value(std::uint32_t id) const {
    ENTRY key;
    key.key = id;
    ENTRY* entry = this->find(key);
    return entry ? &entry->value : nullptr;
  }
  /// Adds a record for `id` (shadowing an earlier one).
  void add(std::uint32_t id, const T& value) {
    ENTRY entry;
    entry.key = id;
    entry.value = value;
    this->insert(entry);
  }

 private:
  static std::uint32_t key_hash(const ENTRY* entry) { return entry->key; }
  static bool same_key(const ENTRY* entry, const ENTRY* key) { return entry->key == key->key; }
};

/// A display catalogue: texts by id in French and English, and the language
/// in which they are shown.
class DISPLAY_CATALOGUE {
 public:
  /// An empty catalogue (language 0) filled with `rows` when given.
  explicit DISPLAY_CATALOGUE(const DISPLAY_ROW* rows = nullptr);

  /// Adds each row of a null-id-ended array as a new record, so the latest
  /// row of an id wins. A null French text is "Undefined message"; a null
  /// English text is the French one.
  void add_messages(const DISPLAY_ROW* rows);

  /// Record of `id`, the "Undefined message" record when absent.
  const DISPLAY_MESSAGE* lookup(std::uint32_t id) const { return table.lookup(id); }
  /// Text of `id` in the catalogue's language (French unless it is 2).
  const char* text(std::uint32_t id) const;

  /// 3 when `word` is the id's own text, 1 when it is its French text, 2 when
  /// its English text (with `current_only`, only the text of the catalogue's
  /// language is tried), 0 otherwise and for a null word.
  int match_word(std::uint32_t id, const char* word, bool current_only) const;

  int language = 0;  ///< 0 not set, 1 French, 2 English; 0 shows French.
  CORRESP_TAB<DISPLAY_MESSAGE> table;  ///< The records by id.
};

/// The text of a message record in a language index (French unless it is 2).
template <class T>
const char* text_in_language(const T& record, int language) {
  return language == 2 ? record.english : record.french;
}
