// text_forms.cpp: pieces shared by the writers of Varlan text.
#include "model/text_forms.h"

#include <cstring>
#include <ostream>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {
// The reader's own table of words, for the few the keyword table does not hold.
struct WORD_ROW {
  const char* token;
  const char* french;
  const char* english;
};
// Each `WORD` entry of the included list becomes one row: the token is stored as its own spelling,
// and `group` and `fixes` are dropped.
constexpr WORD_ROW WORDS[] = {
#define WORD(token, french, english, group, fixes) {#token, french, english},
#include "utils/scanner_words.def"
#undef WORD
};

// Compares the exact spelling row by row. An unknown token yields the first row, so the reference
// is valid but the word is not the one asked for.
const WORD_ROW& word_row(const char* token) {
  for (const WORD_ROW& row : WORDS)
    if (std::strcmp(row.token, token) == 0) return row;
  return WORDS[0];
}
}  // namespace

const char* variable_heading(int heading) {
  return heading == LAW_PARAMETER_HEADING ? keyword_text(SYMBOL_ID("INST_law_parameter_keyword"))
                                          : variable_kind_keyword(heading);
}

std::string quoted_name(const SYMBOL_POOL& pool, std::uint32_t name) {
  return BINDING_CONTEXT::quote_name(pool.text_or_empty(name));
}

// The heading waits for the first declaration that passes `shown`, so a list with none writes no
// text at all. An empty `shown` lets every declaration through.
void write_name_declarations(std::ostream& stream, const VRL1_NAME_DECL_LIST& list, const char* keyword,
                             const SYMBOL_POOL& pool, const std::function<bool(std::uint32_t)>& shown) {
  bool heading = false;
  for (unsigned int k = 1; k <= list.count(); ++k) {
    const VRL1_NAME_DECL& declaration = *list.at(k);
    if (shown && !shown(declaration.name)) continue;
    if (!heading) stream << keyword_text(SYMBOL_ID(keyword)) << '\n';
    heading = true;
    stream << '\t' << quoted_name(pool, declaration.name);
    // A label of 0 means the declaration has none.
    if (declaration.label)
      stream << ' ' << keyword_text(SYMBOL_ID("INST_label_keyword")) << ' '
             << string_literal(pool.text_or_empty(declaration.label));
    stream << ";\n";
  }
  if (heading) stream << '\n';
  stream.flush();
}

// Doubles each inner quote, so `a"b` becomes `"a""b"`. Null gives `""`, as empty text does.
std::string string_literal(const char* text) {
  std::string literal = "\"";
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '"') literal += '"';
    literal += *c;
  }
  return literal + '"';
}

// The origin is passed apart from the element because a body shared through `SHARED_TAB` may carry
// another holder's origin. No line end is written.
void write_origin_comment(std::ostream& stream, const FILE_READ_ELT& element, std::uint32_t origin,
                          const SYMBOL_POOL& pool) {
  stream << "(*" << pool.text_or_empty(element.file) << '(' << element.line << ") "
         << keyword_text(SYMBOL_ID("INST_inherited_from_keyword")) << pool.text_or_empty(origin) << "*)";
}

std::string edition_text(int edition) {
  std::string text = edition_keyword(edition, 0);
  // Reading starts from visible and changeable: the bits below the highest one that are
  // clear are negated after it (only-not-visible is completed by verification).
  const std::string negation = std::string(", ") + keyword_text(SYMBOL_ID("INST_op_not_keyword")) + ' ';
  // For example, 4 has bit 2 clear and adds only the visible negation, 2 has bit 4 clear and adds
  // only the changeable one, 6 adds neither, and 8 adds both in this order.
  if (edition >= 4 && !(edition & 2)) text += negation + keyword_text(SYMBOL_ID("INST_ed_visible_keyword"));
  if (edition >= 2 && !(edition & 4)) text += negation + keyword_text(SYMBOL_ID("INST_ed_changeable_keyword"));
  return text;
}

// The rows are looked up once, on the first call, but the language is read at each call, so a
// change of language takes effect. Any language other than 2 gives French.
const char* reader_word(READER_WORD word) {
  static const WORD_ROW& link = word_row("LIEN");
  static const WORD_ROW& node = word_row("NOEUD");
  static const WORD_ROW& model = word_row("MMODELE_FIABILISTE");
  const WORD_ROW& row = word == READER_WORD::GRAPHIC_LINK   ? link
                        : word == READER_WORD::GRAPHIC_NODE ? node
                                                            : model;
  return keyword_catalogue().language == 2 ? row.english : row.french;
}
