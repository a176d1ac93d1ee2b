// message_catalogue.cpp: display catalogues and the default records.
#include "utils/message_catalogue.h"

#include <cstring>

#include "utils/symbol_pool.h"

// Keeps bilingual display texts in a hash table keyed by interned id and picks the one for the
// catalogue's language. Missing texts are filled in when rows are added, so lookups never meet a
// null text from a row, and an unknown id yields the shared default record.
const DISPLAY_MESSAGE DISPLAY_MESSAGE::UNDEFINED = {UNDEFINED_MESSAGE, UNDEFINED_MESSAGE};
const ERROR_MESSAGE ERROR_MESSAGE::UNDEFINED = {6, UNDEFINED_MESSAGE, UNDEFINED_MESSAGE};

DISPLAY_CATALOGUE::DISPLAY_CATALOGUE(const DISPLAY_ROW* rows) {
  if (rows) add_messages(rows);
}

void DISPLAY_CATALOGUE::add_messages(const DISPLAY_ROW* rows) {
  for (const DISPLAY_ROW* row = rows; row && row->id; ++row) {
    DISPLAY_MESSAGE message;
    message.french = row->french ? row->french : UNDEFINED_MESSAGE;
    // Falls back on the French text already resolved above, so a row with neither text gets the
    // undefined message twice.
    message.english = row->english ? row->english : message.french;
    table.add(SYMBOL_ID(row->id), message);
  }
}

const char* DISPLAY_CATALOGUE::text(std::uint32_t id) const {
  return text_in_language(*lookup(id), language);
}

int DISPLAY_CATALOGUE::match_word(std::uint32_t id, const char* word, bool current_only) const {
  if (!word) return 0;
  if (std::strcmp(word, global_pool().text_or_empty(id)) == 0) return 3;
  const DISPLAY_MESSAGE* message = lookup(id);
  // French is tried first, so a word spelled alike in both languages gives 1 when both are
  // allowed.
  if ((!current_only || language == 1) && std::strcmp(word, message->french) == 0) return 1;
  if ((!current_only || language == 2) && std::strcmp(word, message->english) == 0) return 2;
  return 0;
}
