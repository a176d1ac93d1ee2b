// text_forms.h: pieces shared by the writers of Varlan text: quoted names, origin
// comments of inherited elements and the reader words the keyword table lacks.
#ifndef VRLP_MODEL_TEXT_FORMS_H
#define VRLP_MODEL_TEXT_FORMS_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "model/file_read_elt.h"
#include "model/vrl1_stage.h"

class SYMBOL_POOL;

/// Name `name` of `pool` as the reader takes it back: plain, or between "|".
std::string quoted_name(const SYMBOL_POOL& pool, std::uint32_t name);
/// `text` as a string literal the reader takes back: between double quotation marks,
/// each one inside doubled.
std::string string_literal(const char* text);
/// "(*file(line) inherited from : ORIGIN*)" for an element defined at `element` in type
/// `origin`, in the keyword catalogue's language.
void write_origin_comment(std::ostream& stream, const FILE_READ_ELT& element, std::uint32_t origin,
                          const SYMBOL_POOL& pool);

/// The declarations of `list` that `shown` accepts (all when none is given), one line
/// each with its label, under the heading `keyword`, then an empty line; nothing when
/// none is shown.
void write_name_declarations(std::ostream& stream, const VRL1_NAME_DECL_LIST& list, const char* keyword,
                             const SYMBOL_POOL& pool, const std::function<bool(std::uint32_t)>& shown = nullptr);

/// The edition facet's value as the reader takes it back to the same bit set: the
/// keyword of its highest bit, then the negated words of the clear bits below it that
/// reading starts from ("VISIBLE, NON MODIFIABLE" for visible and not changeable).
std::string edition_text(int edition);

/// The headings of variable paragraphs: the variable kinds, and the law parameters'.
constexpr int LAW_PARAMETER_HEADING = 100;
/// The keyword of heading `heading` in the keyword catalogue's language.
const char* variable_heading(int heading);

/// Reader words written by the text writers that have no row in the keyword table.
enum class READER_WORD { GRAPHIC_LINK, GRAPHIC_NODE, RELIABILITY_MODEL };
/// The word in the keyword catalogue's language ("GR_NOEUD" / "GR_NODE" ...).
const char* reader_word(READER_WORD word);

#endif
