// expression_printing.cpp: the Varlan text of every operator family, number texts and
// the folding of long clauses.
#include "expressions/expression_printing.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/evaluation_support.h"
#include "expressions/operators.h"
#include "expressions/vrl1_expression.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

const char* keyword_text(std::uint32_t keyword) { return keyword_catalogue().text(keyword); }

void write_keyword(std::ostream& stream, std::uint32_t keyword) { stream << keyword_text(keyword); }

std::string real_display_text(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, error == std::errc() ? end : buffer);
  std::size_t e = text.find('e');
  // "1e+010" -> "1e+10": only a three-digit exponent loses its leading 0.
  if (e != std::string::npos && e + 2 < text.size() && text[e + 2] == '0' && text.size() - (e + 2) == 3)
    text.erase(e + 2, 1);
  return text;
}

std::string real_exact_text(double value) {
  // An overflowing literal reads back as the infinity.
  if (std::isinf(value)) return value > 0 ? "1e+999" : "-1e+999";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // A whole value keeps a decimal point, or it would read back as an integer.
  if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

namespace {
bool exact_reals = false;  // Real constants in the read-back form.
int folding = 1;           // Folding of print_keyword_expression.
}  // namespace

bool exact_real_printing() { return exact_reals; }
void set_exact_real_printing(bool exact) { exact_reals = exact; }
void set_expression_folding(int flag) { folding = flag; }
int expression_folding() { return folding; }

namespace {

// How each operator family writes itself.
enum class FORM {
  NONE,            // Prints nothing.
  INFIX,           // (L word R) as an operand, L word R at top level.
  POWER,           // Infix; the base loses its conversion and is bracketed when negative.
  BARE_INFIX,      // L word R, never bracketed.
  OF_TYPE,         // L or the OBJECT word, then word R when R exists.
  PREFIXED,        // (word L second R).
  K_OUT_OF_N,      // word L second R.
  NOT,             // (word L), bracketed only as an operand.
  IF,              // (L word (R)), the outer brackets only as an operand.
  FUNCTION,        // word(L), or word and a blank without operand.
  STOP,            // word, then (L) when there is an operand.
  WORD_OPERAND,    // word L, L as an operand.
  CONVERSION,      // A blank, then L with the node's own flag.
  LIST,            // (L, R), bracketed only as an operand.
  ACTION_LIST,     // (L,\nR), bracketed only as an operand.
  RESOLVE_SYSTEM,  // word(system).
  BOOLEAN,
  INTEGER,
  REAL,
  SYMBOL,
  OBJECT,
  TYPE,
  ALIAS,
  PARAMETER,
  FORMAT,
  NAMED,           // name, then OF qualifier.
  ALIAS_CREATION,  // name word expression.
};

// The form of a class: overload resolution picks the most derived family.
constexpr FORM form_of(const VRL1_OPERATOR*) { return FORM::NONE; }
constexpr FORM form_of(const VOP_WITH_TWO_EXPRS*) { return FORM::INFIX; }
constexpr FORM form_of(const VOP_REAL_POWER*) { return FORM::POWER; }
constexpr FORM form_of(const VOP_GEN_CARTESIAN_PRODUCT*) { return FORM::BARE_INFIX; }
constexpr FORM form_of(const VOP_VERIFYING*) { return FORM::BARE_INFIX; }
constexpr FORM form_of(const VOP_OF_TYPE*) { return FORM::OF_TYPE; }
constexpr FORM form_of(const VOP_PREFIXED*) { return FORM::PREFIXED; }
constexpr FORM form_of(const VOP_K_OUT_OF_N*) { return FORM::K_OUT_OF_N; }
constexpr FORM form_of(const VOP_GEN_IF*) { return FORM::IF; }
constexpr FORM form_of(const VOP_SEPARATION*) { return FORM::LIST; }
constexpr FORM form_of(const VOP_ACTION_SEPARATION*) { return FORM::ACTION_LIST; }
constexpr FORM form_of(const VOP_WITH_ONE_EXPR*) { return FORM::WORD_OPERAND; }
constexpr FORM form_of(const VOP_BOOL_INTO_REAL*) { return FORM::CONVERSION; }
constexpr FORM form_of(const VOP_INTEGER_INTO_REAL*) { return FORM::CONVERSION; }
constexpr FORM form_of(const VOP_BOOL_INTO_INTEGER*) { return FORM::CONVERSION; }
constexpr FORM form_of(const VOP_STOP*) { return FORM::STOP; }
constexpr FORM form_of(const VOP_UNARY_COMPUTATION*) { return FORM::FUNCTION; }
constexpr FORM form_of(const VOP_BOOLEAN_NOT*) { return FORM::NOT; }
constexpr FORM form_of(const VOP_RESOLVE_SYSTEM*) { return FORM::RESOLVE_SYSTEM; }
constexpr FORM form_of(const VOP_BOOLEAN_ACCESS*) { return FORM::BOOLEAN; }
constexpr FORM form_of(const VOP_INTEGER_ACCESS*) { return FORM::INTEGER; }
constexpr FORM form_of(const VOP_REAL_ACCESS*) { return FORM::REAL; }
constexpr FORM form_of(const VOP_SYMBOL_ACCESS*) { return FORM::SYMBOL; }
constexpr FORM form_of(const VOP_OBJECT_ACCESS*) { return FORM::OBJECT; }
constexpr FORM form_of(const VOP_TYPE_ACCESS*) { return FORM::TYPE; }
constexpr FORM form_of(const VOP_ALIAS_ACCESS*) { return FORM::ALIAS; }
constexpr FORM form_of(const VOP_PARAM_ACCESS*) { return FORM::PARAMETER; }
constexpr FORM form_of(const VOP_FORMAT*) { return FORM::FORMAT; }
constexpr FORM form_of(const VOP_SYMBOL_AND_EXPR_ACCESS*) { return FORM::NAMED; }
constexpr FORM form_of(const VOP_ALIAS_CREATION*) { return FORM::ALIAS_CREATION; }

// Form of every operator index.
constexpr FORM FORMS[] = {
    FORM::NONE,
#define OPERATOR(id, cls, keyword, arity, domain, code, access, param) form_of(static_cast<const cls*>(nullptr)),
#include "expressions/operator_catalogue.def"
};

FORM form_at(std::uint32_t index) { return index < std::size(FORMS) ? FORMS[index] : FORM::NONE; }

// Keyword ids the printers use, interned on first use.
std::uint32_t keyword_id(const char* text) { return SYMBOL_ID(text).id; }

// The real value of a real constant node.
double real_of(const VRL1_EXPRESSION& node) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(node.second) << 32 | node.first);
}

std::string name_text(const SYMBOL_POOL& pool, std::uint32_t name) {
  return BINDING_CONTEXT::quote_name(pool.text_or_empty(name));
}

class PRINTER {
 public:
  PRINTER(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table)
      : out_(stream), pool_(pool), table_(table) {}

  void print(std::uint32_t number, int top) {
    if (number == 0 || !table_.is_valid(number)) return;
    const VRL1_EXPRESSION& node = table_.node(number);
    if (const VRL1_OPERATOR* op = node.oper()) print_node(*op, node, top);
  }

  void print_node(const VRL1_OPERATOR& op, const VRL1_EXPRESSION& node, int top) {
    const char* word = keyword_text(op.keyword());
    switch (form_at(op.index())) {
      case FORM::NONE:
        break;
      case FORM::INFIX:
        open(top);
        print(node.first, 0);
        out_ << ' ' << word << ' ';
        print(node.second, 0);
        close(top);
        break;
      case FORM::POWER:
        open(top);
        print_power_base(node.first);
        out_ << ' ' << word << ' ';
        print(node.second, 0);
        close(top);
        break;
      case FORM::BARE_INFIX:
        print(node.first, 0);
        out_ << ' ' << word << ' ';
        print(node.second, 0);
        break;
      case FORM::OF_TYPE:
        if (node.first)
          print(node.first, 0);
        else
          out_ << keyword_text(keyword_id("INST_of_type_object_keyword"));
        if (node.second) {
          out_ << ' ' << word << ' ';
          print(node.second, 0);
        }
        break;
      case FORM::PREFIXED:
        out_ << '(' << word << ' ';
        print(node.first, 0);
        out_ << ' ' << second_word(op) << ' ';
        if (op.index() == OPI_WITHIN)
          print_conditions(node.second);
        else
          print(node.second, 0);
        out_ << ')';
        break;
      case FORM::K_OUT_OF_N:
        out_ << word << ' ';
        print(node.first, 0);
        out_ << ' ' << second_word(op) << ' ';
        print(node.second, 0);
        break;
      case FORM::NOT:
        open(top);
        out_ << word << ' ';
        print(node.first, 0);
        close(top);
        break;
      case FORM::IF:
        open(top);
        print(node.first, 0);
        out_ << ' ' << word << " (";
        print(node.second, 1);
        out_ << ')';
        close(top);
        break;
      case FORM::FUNCTION:
        if (node.first) {
          out_ << word << '(';
          print(node.first, 1);
          out_ << ')';
        } else {
          out_ << word << ' ';
        }
        break;
      case FORM::STOP:
        out_ << word;
        if (node.first) {
          out_ << '(';
          print(node.first, 1);
          out_ << ')';
        }
        break;
      case FORM::WORD_OPERAND:
        out_ << word << ' ';
        print(node.first, 0);
        break;
      case FORM::CONVERSION:
        out_ << ' ';
        print(node.first, top);
        break;
      case FORM::LIST:
        open(top);
        print(node.first, 1);
        out_ << ", ";
        print(node.second, 1);
        close(top);
        break;
      case FORM::ACTION_LIST:
        open(top);
        print(node.first, 1);
        out_ << ",\n";
        print(node.second, 1);
        close(top);
        break;
      case FORM::RESOLVE_SYSTEM:
        out_ << word << '(' << name_text(pool_, node.first) << ')';
        break;
      case FORM::BOOLEAN:
        out_ << keyword_text(keyword_id(node.first ? "INST_op_true_keyword" : "INST_op_false_keyword"));
        break;
      case FORM::INTEGER:
        out_ << static_cast<std::int32_t>(node.first);
        break;
      case FORM::REAL:
        out_ << (exact_real_printing() ? real_exact_text(real_of(node)) : real_display_text(real_of(node)));
        break;
      case FORM::SYMBOL:
        out_ << '\'' << pool_.text_or_empty(node.first) << '\'';
        break;
      case FORM::OBJECT:
      case FORM::TYPE:
        out_ << name_text(pool_, node.first);
        break;
      case FORM::ALIAS:
        if (node.first)
          out_ << name_text(pool_, node.first);
        else
          out_ << keyword_text(keyword_id("INST_op_name_myself"));
        break;
      case FORM::PARAMETER:
        print_parameter(node, top);
        break;
      case FORM::FORMAT:
        out_ << " \"" << pool_.text_or_empty(node.first) << '"';
        print(node.second, 0);
        break;
      case FORM::NAMED:
        // A reliability model's own variable is written under its name for the failure
        // applying the model, as it is declared and compiled.
        if (op.index() == OPI_VARIABLE_ACCESS)
          out_ << binding_context().instance_name_text(node.first, pool_, true);
        else
          out_ << name_text(pool_, node.first);
        if (node.second) {
          out_ << ' ' << keyword_text(keyword_id("INST_op_of_keyword")) << ' ';
          print(node.second, 0);
        }
        break;
      case FORM::ALIAS_CREATION:
        static_cast<const VOP_SYMBOL_AND_EXPR&>(op).print_with_keyword(node, out_, pool_, table_, top, op.keyword());
        break;
    }
  }

  // The conditions of AT_LEAST k AMONG: their list, or, when it is longer than a chain, their
  // sum (a true condition counting 1) in bracketed chains, halves bracketed in turn: the same
  // count, in a text of bounded depth, where no list can be nested in another.
  void print_conditions(std::uint32_t number) {
    const std::vector<NODE_NUMBER> conditions =
        number != 0 && table_.is_valid(number) && table_.node(number).op == OPI_BOOL_SEPARATION
            ? evaluation_support::elements_of(table_, number)
            : std::vector<NODE_NUMBER>{};
    if (conditions.size() <= evaluation_support::MAX_CHAIN_LENGTH) return print(number, 0);
    const std::size_t chains = (conditions.size() + evaluation_support::MAX_CHAIN_LENGTH - 1) /
                               evaluation_support::MAX_CHAIN_LENGTH;
    print_sum(conditions, 0, chains);
  }
  void print_sum(const std::vector<NODE_NUMBER>& conditions, std::size_t first, std::size_t chains) {
    const char* plus = keyword_text(OP_INTEGER_PLUS.keyword());
    out_ << '(';
    if (chains == 1) {
      const std::size_t from = first * evaluation_support::MAX_CHAIN_LENGTH;
      const std::size_t to = std::min(conditions.size(), from + evaluation_support::MAX_CHAIN_LENGTH);
      for (std::size_t k = from; k < to; ++k) {
        if (k != from) out_ << ' ' << plus << ' ';
        print(conditions[k], 0);
      }
    } else {
      print_sum(conditions, first, chains / 2);
      out_ << ' ' << plus << ' ';
      print_sum(conditions, first + chains / 2, chains - chains / 2);
    }
    out_ << ')';
  }

  // `print_with_keyword`: name word expression.
  void print_alias_creation(const VRL1_EXPRESSION& node, std::uint32_t keyword) {
    if (node.first)
      out_ << binding_context().instance_name_text(node.first, pool_, true);
    else
      out_ << keyword_text(keyword_id("INST_op_name_myself"));
    out_ << separator(keyword);
    print(node.second, 0);
  }

 private:
  void open(int top) {
    if (!top) out_ << '(';
  }
  void close(int top) {
    if (!top) out_ << ')';
  }

  static const char* second_word(const VRL1_OPERATOR& op) { return keyword_text(keyword_id(op.traits().second_keyword)); }

  // The separator " word ", cached for the last keyword asked.
  static const std::string& separator(std::uint32_t keyword) {
    static std::uint32_t cached_keyword = 0;
    static std::uint32_t cached_language = 0;
    static std::string cached;
    std::uint32_t language = static_cast<std::uint32_t>(keyword_catalogue().language);
    if (keyword != cached_keyword || language != cached_language) {
      cached = std::string(" ") + keyword_text(keyword) + " ";
      cached_keyword = keyword;
      cached_language = language;
    }
    return cached;
  }

  // The base of a power: its conversion to real is not written, and a negative base
  // is bracketed.
  void print_power_base(std::uint32_t number) {
    if (number == 0 || !table_.is_valid(number)) return;
    const VRL1_EXPRESSION* base = &table_.node(number);
    if (base->op == OPI_INTEGER_INTO_REAL) {
      number = base->first;
      if (number == 0 || !table_.is_valid(number)) return;
      base = &table_.node(number);
    }
    bool negative = base->op == OPI_INTEGER_UNARY_MINUS || base->op == OPI_REAL_UNARY_MINUS ||
                    (base->op == OPI_REAL_ACCESS && real_of(*base) < 0);
    if (negative) out_ << '(';
    print(number, negative ? 1 : 0);
    if (negative) out_ << ')';
  }

  void print_parameter(const VRL1_EXPRESSION& node, int top) {
    int parameter = static_cast<int>(node.first & 0xFF);
    if (std::uint32_t bound = binding_context().bound(parameter)) {
      NM_SUSPENSION suspended;
      print(bound, top);
    } else if (parameter == BINDING_CONTEXT::CONDITION) {
      out_ << keyword_text(keyword_id("INST_op_true_keyword"));
    } else if (parameter < BINDING_CONTEXT::FAILURE) {
      out_ << '0';
    }
  }

  std::ostream& out_;
  const SYMBOL_POOL& pool_;
  const VRL1_EXPRESSION_TAB& table_;
};

}  // namespace

void VRL1_OPERATOR::print(const VRL1_EXPRESSION& node, std::ostream& stream, const SYMBOL_POOL& pool,
                          const VRL1_EXPRESSION_TAB& table, int top) const {
  PRINTER(stream, pool, table).print_node(*this, node, top);
}

void VOP_SYMBOL_AND_EXPR::print_with_keyword(const VRL1_EXPRESSION& node, std::ostream& stream,
                                             const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table, int,
                                             const SYMBOL_ID& keyword) const {
  PRINTER(stream, pool, table).print_alias_creation(node, keyword.id);
}

void print_expression(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                      std::uint32_t number, int top) {
  PRINTER(stream, pool, table).print(number, top);
}

const char* expression_text(const VRL1_EXPRESSION_TAB& table, std::uint32_t number, const SYMBOL_POOL& pool,
                            int top) {
  static std::string text;
  std::ostringstream stream;
  print_expression(stream, pool, table, number, top);
  text = stream.str();
  return text.c_str();
}

namespace {
int columns_of(const char* text) {
  int columns = 0;
  for (; *text; ++text) columns += *text == '\t' ? 4 : 1;
  return columns;
}
}  // namespace

void print_keyword_expression(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                              std::uint32_t number, int width, const char* prefix, std::uint32_t keyword,
                              const char* separator) {
  if (!prefix) prefix = "";
  std::ostringstream line;
  line << prefix << keyword_text(keyword) << (separator ? separator : "");
  print_expression(line, pool, table, number, 1);
  if (folding)
    write_folded(stream, line.str().c_str(), 0, 2 + columns_of(prefix), width);
  else
    stream << line.str();
}

void write_folded(std::ostream& stream, const char* text, int first_column, int indentation, int right_margin) {
  if (!text) return;
  const int limit = right_margin - first_column;
  auto new_line = [&] {
    stream << '\n';
    for (int k = 0; k < indentation / 4; ++k) stream << '\t';
    for (int k = 0; k < indentation % 4; ++k) stream << ' ';
  };
  const char* start = text;     // First character not written yet.
  const char* cut = nullptr;    // Last break opportunity of the current line.
  bool drop = false;            // Whether the character at `cut` is dropped.
  int column = 0;
  char quote = 0;               // Closing mark of the quoted name, symbol or string being written.
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' && quote) {
      column = 0;  // Part of a string: kept as it is.
      continue;
    }
    if (*p == '\n') {
      stream.write(start, p - start);
      new_line();
      start = p + 1;
      cut = nullptr;
      column = indentation;
      continue;
    }
    column += *p == '\t' ? 4 : 1;
    if (column > limit && cut) {
      stream.write(start, (drop ? cut : cut + 1) - start);
      new_line();
      start = cut + 1;
      cut = nullptr;
      column = indentation;
      for (const char* q = start; q <= p; ++q) column += *q == '\t' ? 4 : 1;
    }
    // A quoted name, symbol or string is never cut: the readers take none over two lines.
    if (quote) {
      if (*p == quote) quote = 0;
    } else if (*p == '|' || *p == '\'' || *p == '"') {
      quote = *p;
    } else if (*p == ' ' || *p == '(' || *p == ')') {
      cut = p;
      drop = *p == ' ';
    }
  }
  stream << start;
}

void cardinality_text(std::string& out, int bound) {
  out = bound == -1 ? keyword_text(SYMBOL_ID("INST_infinite_keyword").id) : std::to_string(bound);
}
