// vrl1_parser.h: the action object of the order-1 grammar. The grammar calls its virtual
// operations in the order of the text; a knowledge-base reader, the configuration reader and
// the fact-base reader override them. The base class reads a text and does nothing with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "expressions/vrl1_operator.h"
#include "utils/dyntab.h"

class PREPROCESSED_TEXT;
class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;

/// Where an element of a text starts: file-name handle in the name pool (0 none) and line.
struct SOURCE_POSITION {
  std::uint32_t file = 0;
  std::int32_t line = 0;
};

/// A list of name handles built by the grammar (one shared list, valid until the next one starts).
using NAME_LIST = DYNTAB<std::uint32_t>;

// Parameter lists of the action signatures of vrl1_parser_actions.def, and the matching
// argument lists for forwarding.
#define PARSER_PARAMS_NONE ()
#define PARSER_ARGS_NONE ()
#define PARSER_PARAMS_POS ([[maybe_unused]] const SOURCE_POSITION& pos)
#define PARSER_ARGS_POS (pos)
#define PARSER_PARAMS_NAME ([[maybe_unused]] std::uint32_t name)
#define PARSER_ARGS_NAME (name)
#define PARSER_PARAMS_NAMES ([[maybe_unused]] const NAME_LIST& names)
#define PARSER_ARGS_NAMES (names)
#define PARSER_PARAMS_EXPR ([[maybe_unused]] NODE_NUMBER expression)
#define PARSER_ARGS_EXPR (expression)
#define PARSER_PARAMS_INT ([[maybe_unused]] int code)
#define PARSER_ARGS_INT (code)
#define PARSER_PARAMS_INT_INT ([[maybe_unused]] int first, [[maybe_unused]] int second)
#define PARSER_ARGS_INT_INT (first, second)
#define PARSER_PARAMS_POS_EXPR ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] NODE_NUMBER expression)
#define PARSER_ARGS_POS_EXPR (pos, expression)
#define PARSER_PARAMS_POS_NAME ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] std::uint32_t name)
#define PARSER_ARGS_POS_NAME (pos, name)
#define PARSER_PARAMS_POS_INT ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] int code)
#define PARSER_ARGS_POS_INT (pos, code)
#define PARSER_PARAMS_NAME_NAME ([[maybe_unused]] std::uint32_t name, [[maybe_unused]] std::uint32_t label)
#define PARSER_ARGS_NAME_NAME (name, label)
#define PARSER_PARAMS_NAME_EXPR ([[maybe_unused]] std::uint32_t name, [[maybe_unused]] NODE_NUMBER expression)
#define PARSER_ARGS_NAME_EXPR (name, expression)
#define PARSER_PARAMS_POS_NAMES_EXPR_NAME                                                          \
  ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] const NAME_LIST& names,         \
   [[maybe_unused]] NODE_NUMBER condition, [[maybe_unused]] std::uint32_t label)
#define PARSER_ARGS_POS_NAMES_EXPR_NAME (pos, names, condition, label)
#define PARSER_PARAMS_POS_NAMES_INT \
  ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] const NAME_LIST& names, [[maybe_unused]] int code)
#define PARSER_ARGS_POS_NAMES_INT (pos, names, code)
#define PARSER_PARAMS_POS_NAME_NAME_INT                                                            \
  ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] std::uint32_t name,             \
   [[maybe_unused]] std::uint32_t type, [[maybe_unused]] int code)
#define PARSER_ARGS_POS_NAME_NAME_INT (pos, name, type, code)
#define PARSER_PARAMS_POS_NAME_NAME_EXPR                                                           \
  ([[maybe_unused]] const SOURCE_POSITION& pos, [[maybe_unused]] std::uint32_t object,           \
   [[maybe_unused]] std::uint32_t name, [[maybe_unused]] NODE_NUMBER expression)
#define PARSER_ARGS_POS_NAME_NAME_EXPR (pos, object, name, expression)

/// Reads an order-1 text (knowledge base, configuration, fact base) and receives the grammar's
/// calls. Names are handles in the object's name pool; expressions are node numbers in its
/// expression table. The grammar is process-wide: one read runs at a time.
class VRL1_PARSER {
 public:
  /// An action object whose texts are interned in `names` and whose expressions go to `table`.
  VRL1_PARSER(SYMBOL_POOL& names, VRL1_EXPRESSION_TAB& table) : names_(names), table_(table) {}
  VRL1_PARSER(const VRL1_PARSER&) = delete;
  VRL1_PARSER& operator=(const VRL1_PARSER&) = delete;
  virtual ~VRL1_PARSER() = default;

  /// Parses `text` as a knowledge-base text with this object; `file` names it in messages.
  /// True when the parse ended normally, no error was flagged and the success flag is set.
  virtual bool parse_text(const char* text, const char* file);
  /// The same for an open text file.
  virtual bool parse_stream(std::FILE* stream, const char* file);
  /// The same for the `size` bytes of `text`, NUL bytes included, scanned in place; two NUL
  /// bytes must follow them.
  bool parse_buffer(char* text, std::size_t size, const char* file);
  /// The same for a preprocessed text, read in place or in pieces as it is held.
  bool parse_preprocessed(PREPROCESSED_TEXT& text, const char* file);
  /// The source as the preprocessor was given it: its line markers name the text by `file`
  /// (empty: markers keep their names). Applies to the next reads.
  void set_source_path(const char* path) { source_path_ = path ? path : ""; }

  // The grammar's calls; each returns true when it reported an error. The base does nothing.
#define PARSER_ACTION(name, signature) \
  virtual bool name PARSER_PARAMS_##signature { return false; }
#include "readers/vrl1_parser_actions.def"
#undef PARSER_ACTION

  /// Clears the success flag: the read fails.
  void set_failed() { success_ = false; }
  bool succeeded() const { return success_; }
  /// Number of `node` in this object's expression table (0 for none).
  NODE_NUMBER expression_number(NODE_NUMBER node) const;

  SYMBOL_POOL& names() const { return names_; }
  VRL1_EXPRESSION_TAB& table() const { return table_; }

 private:
  /// Shared steps of the reads around `start_scan`, which starts the scan of the text.
  bool parse(const std::function<void()>& start_scan);

  SYMBOL_POOL& names_;          ///< Pool of every name, label and text read.
  VRL1_EXPRESSION_TAB& table_;  ///< Table of every expression read.
  bool success_ = false;        ///< Set at the start of a read, cleared by set_failed.
  std::string source_path_;     ///< Source named by the preprocessor's markers; empty none.
};
