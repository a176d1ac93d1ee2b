// expression_printing.h: writing order-1 expressions back as Varlan text, the keyword
// and number texts they use, and the folding of long clauses.
#ifndef VRLP_EXPRESSIONS_EXPRESSION_PRINTING_H
#define VRLP_EXPRESSIONS_EXPRESSION_PRINTING_H

#include <cstdint>
#include <iosfwd>
#include <string>

class SYMBOL_POOL;
class VRL1_EXPRESSION_TAB;

/// Text of a keyword id in the keyword catalogue's language ("Undefined message" for an
/// id without row).
const char* keyword_text(std::uint32_t keyword);
/// Writes `keyword_text`.
void write_keyword(std::ostream& stream, std::uint32_t keyword);

/// A real for display texts: 7 significant digits in general notation, C locale; a
/// three-digit exponent starting with 0 loses that 0.
std::string real_display_text(double value);
/// A real for texts read back: the shortest general form that reads back to the same
/// value as a real (a whole value keeps ".0", an infinity is an overflowing literal),
/// C locale.
std::string real_exact_text(double value);
/// Real constants print in the exact form while set (writers of texts read back),
/// in the display form otherwise.
bool exact_real_printing();
void set_exact_real_printing(bool exact);

/// Prints reals in the exact form for its lifetime.
class EXACT_REAL_PRINTING {
 public:
  EXACT_REAL_PRINTING() : saved_(exact_real_printing()) { set_exact_real_printing(true); }
  EXACT_REAL_PRINTING(const EXACT_REAL_PRINTING&) = delete;
  EXACT_REAL_PRINTING& operator=(const EXACT_REAL_PRINTING&) = delete;
  ~EXACT_REAL_PRINTING() { set_exact_real_printing(saved_); }

 private:
  bool saved_;  ///< Setting to restore.
};

/// Writes node `number` of `table` (`top` 1 when it stands alone, 0 as an operand);
/// nothing for 0.
void print_expression(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                      std::uint32_t number, int top);
/// Node `number` printed with `top` into one process-wide text that the next call
/// overwrites (quoting expressions in messages, XML writers).
const char* expression_text(const VRL1_EXPRESSION_TAB& table, std::uint32_t number, const SYMBOL_POOL& pool,
                            int top);

/// Writes `prefix`, the keyword's text, `separator` and the expression at top level;
/// folded at `width` columns while folding is on.
void print_keyword_expression(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                              std::uint32_t number, int width, const char* prefix, std::uint32_t keyword,
                              const char* separator);
/// Folding of `print_keyword_expression`: on (1, the initial state) or off (0).
void set_expression_folding(int flag);
int expression_folding();

/// Writes `text` cut into lines of at most `right_margin - first_column` columns (a
/// tab counts 4). Breaks go after a blank or newline (the blank is dropped) or after a
/// parenthesis, never inside a name between "|", a symbol between "'" or a string
/// between '"' (a longer line is left long); continuation lines start with a newline and
/// the indentation in tabs and blanks.
void write_folded(std::ostream& stream, const char* text, int first_column, int indentation, int right_margin);

/// Text of a cardinality bound in messages: the infinite keyword for -1, else decimal.
void cardinality_text(std::string& out, int bound);

#endif
