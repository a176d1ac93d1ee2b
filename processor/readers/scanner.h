// scanner.h: the one scanner of Varlan text, shared by the order-1 and order-0 grammars.
//
// The scanner's state is process-wide: one text is scanned at a time, from a start
// (scan_start_file or scan_start_text) to the code 0, and a start with no input ends it.
// Callers set the name pool, the reporter and the catalogue language slot before a start;
// the order-0 reader and expression parsing set their flags between those and the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "readers/tokens.h"

class SYMBOL_POOL;
class ERROR_MANAGER;
class DISPLAY_CATALOGUE;

/// The value of one token, filled for every token returned (the grammars extend it).
struct TOKEN_VALUE {
  std::uint32_t file = 0;  ///< Handle of the file name in the name pool; 0 without a name.
  std::int32_t line = 0;   ///< Line of the token's first character.
  union {
    std::int32_t integer;  ///< LITERAL_INTEGER.
    double real;           ///< LITERAL_REAL.
    std::uint32_t handle;  ///< ID, QUOTID, LITERAL_STRING: the text in the name pool.
  } value{};
  std::uint8_t quoted = 0;  ///< ID: 1 when the name was written between vertical bars.
};

/// Pool into which names, quoted symbols, strings and file names are interned.
void scan_set_name_pool(SYMBOL_POOL* pool);
/// Reporter that receives the lexical errors.
void scan_set_reporter(ERROR_MANAGER* reporter);
/// Catalogue whose language follows the language of the text while it is still unset.
void scan_set_catalogue(DISPLAY_CATALOGUE* catalogue);
/// Selects the order-0 conditions; cleared only by a start with no input.
void scan_set_order0(bool on);
/// Makes ALORS / THEN open the action conditions; cleared only by a start with no input.
void scan_set_action_mode(bool on);

/// Line markers that name `path`, the source as the preprocessor was given it, name the text by
/// the name it was started with (null: markers keep the names they give). Kept until the next
/// call or a start with no input.
void scan_set_source_path(const char* path);

/// Sets the language (0, 1 French, 2 English). For 1 or 2, the reporter's catalogue and the
/// catalogue language slot take it while they are 0, and the reserved-word pool
/// (`reserved_word_pool`) is refilled in it when it holds another language.
void scan_set_language(int language);
int scan_language();
/// The current line.
int scan_line();
/// Handle of the current file name in the name pool (0 = none).
std::uint32_t scan_file();

/// The error flag: set by a lexical error and by the grammars' error routines; cleared at each start.
bool scan_error();
void scan_set_error();

/// Starts scanning `file` (null ends the current scan). `name` (may be null) becomes the
/// current file name and the line starts at 1; without a name the line starts at 0.
void scan_start_file(std::FILE* file, const char* name);
/// Starts scanning a private copy of `text` (null ends the current scan); the line starts at 0.
void scan_start_text(const char* text, const char* name);
/// Starts scanning `size` bytes of `buffer` in place, NUL bytes included; `buffer[size]` and
/// `buffer[size + 1]` must be NUL bytes, and the buffer must stay alive and untouched by
/// others until the scan ends. The line starts at 0.
void scan_start_buffer(char* buffer, std::size_t size, const char* name);
/// Gives the next bytes of a text read in pieces: copies at most `size` of them into `buffer`
/// and returns their count, 0 at the end of the text, a negative count when it cannot be read.
using SCAN_READER = std::function<long(char* buffer, std::size_t size)>;
/// Starts scanning the text `reader` gives, in pieces of any length (an empty reader ends the
/// current scan); nothing is read again once scanned. The line starts at 0.
void scan_start_reader(SCAN_READER reader, const char* name);
/// Lets go of the caller's buffer or reader: the scan ends (no further token), its file name
/// and line stay readable.
void scan_release_buffer();
/// The code of the next token (0 at the end of the input or after an error that ends the scan).
int scan_next_token(TOKEN_VALUE* value);
/// Text of the token last read (the empty text before the first and at the end of the input).
const char* scan_token_text();
