// parse_expr.cpp: building, typing, converting and printing the expressions of an
// order-0 text. Folding is in parse_fold.cpp.
#include "order0/order0_globals.h"
#include "readers/parse_expr.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "readers/order0_context.h"
#include "readers/scanner.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

// Turns the operands and operators of an order-0 text into numbered nodes, gives each node a typed
// operation code, and copies the result into the order-0 expression table. Nodes start with
// generic codes; checking walks down from a node, finds the domains of its operands, inserts
// conversion nodes where a wider domain is needed, and overwrites the generic code in place.
// Conversion to the order-0 table must come after checking, because it expects typed codes and
// references whose object has been settled. The walk shares two pieces of state, the current
// object for looking up references and the current operation, which decides how a list is typed.
const ERROR_ROW ORDER0_READER_MESSAGES[] = {
#define MSG(id, level, fr, en) {#id, level, fr, en},
#include "readers/order0_reader_messages.def"
#undef MSG
    {nullptr, 0, nullptr, nullptr},
};

void register_order0_reader_messages() { order0_reporter().add_messages(ORDER0_READER_MESSAGES); }

/// Typed codes of a generic operation for operands of each domain; -1 where none.
struct PARSE_EXPR_TAB::TYPED_CODES {
  int symbol = -1;
  int boolean = -1;
  int integer = -1;
  int real = -1;
};

namespace {

using CODES = PARSE_EXPR_TAB;

enum RULE { R_NONE, R_UNARY, R_BINARY };

// One row for each generic code: the typed code to use for each operand domain, with -1 where the
// operation does not accept that domain. Row 85 gives 5 for two booleans, 13 when the wider
// operand is an integer and 35 when it is real. Row 86 has only a real code, so two integers are
// both converted to real and the node gets 36.
struct RESOLUTION {
  int generic;
  RULE rule;
  int symbol, boolean, integer, real;
};

// The resolution table of the generic operations with a unary or binary rule.
constexpr RESOLUTION RESOLUTIONS[] = {
    {85, R_BINARY, -1, 5, 13, 35},   {86, R_BINARY, -1, -1, -1, 36},  {87, R_BINARY, -1, -1, 14, 37},
    {88, R_BINARY, -1, -1, 15, 38},  {89, R_UNARY, -1, -1, 17, 40},   {90, R_BINARY, 61, 3, 18, 41},
    {91, R_BINARY, 62, 4, 19, 42},   {92, R_BINARY, -1, -1, 20, 43},  {93, R_BINARY, -1, -1, 21, 44},
    {94, R_BINARY, -1, -1, 22, 45},  {95, R_BINARY, -1, -1, 23, 46},  {96, R_BINARY, -1, 5, -1, -1},
    {97, R_BINARY, -1, 6, -1, -1},   {98, R_UNARY, -1, 7, -1, -1},    {101, R_BINARY, -1, -1, 16, -1},
    {102, R_BINARY, -1, -1, -1, 39}, {106, R_UNARY, -1, -1, -1, 52},  {107, R_UNARY, -1, -1, -1, 53},
    {108, R_UNARY, -1, -1, -1, 54},  {109, R_UNARY, -1, -1, -1, 55},  {110, R_UNARY, -1, -1, -1, 56},
    {111, R_UNARY, -1, -1, -1, 57},  {112, R_UNARY, -1, -1, -1, 58},  {113, R_UNARY, -1, -1, -1, 59},
    {114, R_UNARY, -1, -1, 28, 51},  {115, R_UNARY, -1, -1, 29, -1},  {116, R_UNARY, -1, -1, 30, -1},
    {122, R_UNARY, -1, -1, -1, 67},  {123, R_UNARY, -1, 68, -1, -1},  {124, R_UNARY, -1, 69, -1, -1},
};

// Returns null for a code without a row, so the caller has to test the result. Codes such as 99,
// 100 or 103 have no row because they are typed by functions of their own.
const RESOLUTION* resolution_of(int code) {
  for (const RESOLUTION& row : RESOLUTIONS)
    if (row.generic == code) return &row;
  return nullptr;
}

// Every domain from 4 up counts as a symbol domain, while PD_UNKNOWN and PD_FAILED fall below it;
// callers therefore test those two separately.
bool is_symbol(int domain) { return domain >= 4; }
// Accepts the untyped list code 100 as well as the typed ones, so a chain can be recognised before
// and after typing has rewritten its nodes.
bool is_list_code(int code) { return code == 100 || code == OC_BOOLEAN_LIST || code == OC_INTEGER_LIST ||
                                     code == OC_REAL_LIST || code == OC_SYMBOL_LIST; }

int list_code(int domain) {
  switch (domain) {
    case OD_BOOLEAN: return OC_BOOLEAN_LIST;
    case OD_INTEGER: return OC_INTEGER_LIST;
    case OD_REAL: return OC_REAL_LIST;
    default: return OC_SYMBOL_LIST;
  }
}

int choice_code(int domain) {
  switch (domain) {
    case OD_BOOLEAN: return OC_BOOLEAN_CHOICE;
    case OD_INTEGER: return OC_INTEGER_CHOICE;
    case OD_REAL: return OC_REAL_CHOICE;
    default: return OC_SYMBOL_CHOICE;
  }
}

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

ERROR_MANAGER& reporter() { return order0_reporter(); }

std::int32_t line_or_current(std::int32_t line) { return line != 0 ? line : scan_line(); }

PARSE_OPERAND constant(std::uint8_t domain, const VRL_OPERAND& value, std::int32_t line) {
  PARSE_OPERAND operand;
  operand.kind = PK_CONSTANT;
  operand.word1 = value.word1;
  operand.word2 = value.word2;
  operand.line = line_or_current(line);
  operand.domain = domain;
  return operand;
}

}  // namespace

PARSE_OPERAND PARSE_OPERAND::boolean_constant(bool value, std::int32_t line) {
  return constant(OD_BOOLEAN, VRL_OPERAND::boolean_constant(value), line);
}
PARSE_OPERAND PARSE_OPERAND::integer_constant(std::int32_t value, std::int32_t line) {
  return constant(OD_INTEGER, VRL_OPERAND::integer_constant(value), line);
}
PARSE_OPERAND PARSE_OPERAND::real_constant(double value, std::int32_t line) {
  return constant(OD_REAL, VRL_OPERAND::real_constant(value), line);
}
PARSE_OPERAND PARSE_OPERAND::symbol_constant(std::uint32_t handle, std::int32_t line) {
  return constant(OD_SYMBOL, VRL_OPERAND::symbol_constant(handle), line);
}

PARSE_OPERAND PARSE_OPERAND::reference(std::uint32_t object, std::uint32_t attribute, std::int32_t line) {
  PARSE_OPERAND operand;
  operand.kind = PK_REFERENCE;
  operand.word1 = object;
  operand.word2 = attribute;
  operand.line = line_or_current(line);
  return operand;
}

PARSE_OPERAND PARSE_OPERAND::sub_expression(std::uint32_t node, std::int32_t line) {
  PARSE_OPERAND operand;
  operand.kind = PK_SUB_EXPRESSION;
  operand.word1 = node;
  operand.line = line_or_current(line);
  return operand;
}

std::pair<std::uint32_t, std::uint32_t> PARSE_VRL_EXPR_TAB::attribute_names(std::uint32_t object,
                                                                            std::uint32_t attribute) const {
  // Objects and attributes are numbered from 1. An object number out of range gives {0, 0}, while
  // a good object with a bad attribute number still gives the object's name.
  if (objects_ == nullptr || object == 0 || object > objects_->count()) return {0, 0};
  const PARSE_OBJECT& found = objects_->at(object);
  if (attribute == 0 || attribute > found.attributes.count()) return {found.name, 0};
  return {found.name, found.attributes.at(attribute).name};
}

PARSE_EXPR_TAB::PARSE_EXPR_TAB(SYMBOL_POOL* pool, PARSE_OBJECT_TABLE* objects, std::uint32_t block_size, int folding)
    : pool_(pool), nodes_(block_size), folding_(folding), objects_(objects), order0_(pool, objects) {}

std::pair<std::uint32_t, std::uint32_t> PARSE_EXPR_TAB::attribute_names(std::uint32_t object,
                                                                        std::uint32_t attribute) const {
  return order0_.attribute_names(object, attribute);
}

VRL_EXPR PARSE_EXPR_TAB::view(const PARSE_EXPR& node) const {
  auto operand = [](const PARSE_OPERAND& o) -> VRL_OPERAND {
    switch (o.kind) {
      case PK_CONSTANT: return {OK_CONSTANT, o.word1, o.word2};
      case PK_SUB_EXPRESSION: return VRL_OPERAND::sub_expression(o.word1);
      // A parse-time reference holds names, not table numbers, so it is shown as a named
      // attribute; only convert_operand turns it into a numbered one.
      case PK_REFERENCE: return {OK_NAMED_ATTRIBUTE, o.word1, o.word2};
      default: return VRL_OPERAND::none();
    }
  };
  return VRL_EXPR(node.code, operand(node.first), operand(node.second));
}

void PARSE_EXPR_TAB::print_node(std::ostream& stream, const VRL_EXPR& node, bool top) const {
  print_order0_node(stream, node, top, *this, pool_);
}

void PARSE_EXPR_TAB::print_number(std::ostream& stream, std::uint32_t number, bool top) const {
  if (contains(number)) print_node(stream, view(node(number)), top);
}

bool PARSE_EXPR_TAB::node_view(std::uint32_t number, VRL_EXPR& out) const {
  if (!contains(number)) return false;
  out = view(node(number));
  return true;
}

// A number outside the table prints nothing, so the result is then an empty string.
std::string PARSE_EXPR_TAB::text(std::uint32_t number) const {
  std::ostringstream stream;
  print_number(stream, number, true);
  return stream.str();
}

PARSE_OPERAND PARSE_EXPR_TAB::duplicate_operand(const PARSE_OPERAND& source) {
  internal_check("parse_expr", 1244, "cannot_duplicate_operand");
  return source;
}

PARSE_OPERAND PARSE_EXPR_TAB::make_node(int code, const PARSE_OPERAND& first, const PARSE_OPERAND& second,
                                        std::int32_t line) {
  // Constants, references and absent operands count as depth 0, so a node over plain operands has
  // depth 1. With a first operand of depth 2 and a constant as the second, the new node has depth
  // 1 + max(2, 0) = 3.
  auto depth_of = [this](const PARSE_OPERAND& operand) -> std::uint32_t {
    return operand.kind == PK_SUB_EXPRESSION && contains(operand.node()) ? node(operand.node()).depth : 0;
  };
  PARSE_EXPR built;
  built.code = static_cast<std::int16_t>(code);
  built.domain = operator_result_domain(code);
  built.first = first;
  built.second = second;
  built.line = line_or_current(line);
  built.depth = 1 + std::max(depth_of(first), depth_of(second));
  std::uint32_t number = nodes_.append(built);
  // The test is for equality so that only the node crossing the limit reports: depth 10001 does,
  // and its parent at 10002 stays silent. The node is appended all the same and its number stays
  // usable; type_node later fails it from its depth.
  if (built.depth == MAX_EXPRESSION_DEPTH + 1) {
    const int limit = static_cast<int>(MAX_EXPRESSION_DEPTH);
    if (scan_file() != 0)
      reporter().report_plain("SCAN_expression_too_deep", pool_->text_or_empty(scan_file()), built.line, limit);
    else
      reporter().report_plain("SCAN_expression_too_deep_expr", limit);
  }
  return PARSE_OPERAND::sub_expression(number, built.line);
}

std::uint32_t PARSE_EXPR_TAB::expression_number(const PARSE_OPERAND& operand) {
  if (operand.kind == PK_SUB_EXPRESSION) return operand.node();
  // A bare constant or reference has no node of its own, so it is wrapped in one. type_node later
  // replaces this generic code by the plain operand code of the operand's domain.
  return make_node(OC_FIRST_GENERIC, operand, operand.line).node();
}

bool PARSE_EXPR_TAB::set_global_object(std::uint32_t name) {
  // The result is stored even when it is 0, so an unknown name also clears a global object set
  // earlier.
  global_object_ = objects_->find(name);
  return global_object_ != 0;
}

bool PARSE_EXPR_TAB::check(std::uint32_t number, PARSE_OBJECT* object) {
  if (!contains(number)) return false;
  // The current object is set only while this typing runs. It is what lookup uses for a reference
  // written without an object name; outside this call, lookup needs the object as an argument.
  current_object_ = object;
  int domain = type_node(number);
  current_object_ = nullptr;
  return domain > 0;
}

int PARSE_EXPR_TAB::type_node(std::uint32_t number) {
  // This reference stays in use while typing the operands appends conversion nodes to the same
  // table. That relies on nodes never moving once they are appended.
  PARSE_EXPR& e = node(number);
  // Only a positive domain ends the work early, so typing a finished node again costs nothing and
  // inserts no second conversion. A node marked PD_FAILED is examined again if it is asked for
  // again.
  if (e.domain > 0) return e.domain;
  // Deeper nodes were refused where they were built; a walk would not fit the stack.
  if (e.depth > MAX_EXPRESSION_DEPTH) return e.domain = PD_FAILED;
  int domain = PD_FAILED;
  if (e.code >= OC_FIRST_GENERIC && e.code != 120 && e.code != 121 && e.first.kind == PK_ABSENT) {
    // A function name written without its operand.
    const char* text = operator_function_text(e.code);
    reporter().report("VER_error_nb_operands", e.line, or_empty(text ? text : operator_text(e.code)), 1);
    return e.domain = PD_FAILED;
  }
  switch (e.code) {
    case OC_FIRST_GENERIC:
      domain = operand_domain(e.first);
      // The code is changed only on success; a failed operand leaves the node generic.
      if (domain > 0) e.code = static_cast<std::int16_t>(plain_operand_code(domain));
      break;
    case 99: domain = type_at_least(e); break;
    case 100: domain = type_list(e); break;
    case 103: domain = type_choice(e); break;
    case 104: case 105: domain = type_min_max(e); break;
    case 117: case 118: case 119: domain = type_rounding(e); break;
    case 120: case 121: domain = type_without_operand(e); break;
    default:
      // Random laws are recognised by their code range and the other operations by their table
      // row. A code found in neither place keeps the PD_FAILED set above.
      if (e.code >= OC_FIRST_GENERIC_RANDOM_LAW && e.code <= OC_LAST) {
        domain = type_random_law(e);
      } else if (const RESOLUTION* row = resolution_of(e.code)) {
        TYPED_CODES codes{row->symbol, row->boolean, row->integer, row->real};
        domain = row->rule == R_UNARY ? type_unary(e, codes) : type_binary(e, codes);
      }
      break;
  }
  e.domain = domain;
  return domain;
}

int PARSE_EXPR_TAB::operand_domain_under(int operation, PARSE_OPERAND& operand) {
  // The enclosing operation is saved and put back because operations nest. For a choice inside a
  // minimum, the value goes from 104 to 103 and back to 104, so a list met later under the minimum
  // is still typed as a minimum.
  int saved = current_operation_;
  current_operation_ = operation;
  int domain = operand_domain(operand);
  current_operation_ = saved;
  return domain;
}

int PARSE_EXPR_TAB::operand_domain(PARSE_OPERAND& operand) {
  // The domain is kept in the operand itself, so a reference is looked up once after it succeeds.
  // Constants carry their domain from construction and return here.
  if (operand.domain > 0) return operand.domain;
  switch (operand.kind) {
    case PK_SUB_EXPRESSION:
      operand.domain = contains(operand.node()) ? type_node(operand.node()) : PD_FAILED;
      break;
    case PK_REFERENCE: {
      PARSE_ATTRIBUTE* attribute = lookup(operand, nullptr, true, operand.line);
      operand.domain = attribute != nullptr ? attribute->domain : PD_FAILED;
      break;
    }
    default:
      operand.domain = PD_FAILED;
      break;
  }
  return operand.domain;
}

// Wraps the operand in a new conversion node and makes the operand designate that node; equal or
// unknown domains change nothing. Any source that is not boolean gets OC_INTEGER_INTO_REAL, so the
// function relies on its caller to ask only for a widening among boolean, integer and real. A
// boolean goes to real in one step, through OC_BOOL_INTO_REAL.
void PARSE_EXPR_TAB::convert_operand_to(PARSE_OPERAND& operand, int target) {
  if (operand.domain <= 0 || target <= 0 || operand.domain == target) return;
  int code = operand.domain == OD_BOOLEAN ? (target == OD_INTEGER ? OC_BOOL_INTO_INTEGER : OC_BOOL_INTO_REAL)
                                          : OC_INTEGER_INTO_REAL;
  PARSE_EXPR conversion;
  conversion.code = static_cast<std::int16_t>(code);
  conversion.domain = target;
  conversion.first = operand;
  conversion.line = operand.line;
  // Conversions are not counted: the depth bound is on what the text wrote.
  conversion.depth = operand.kind == PK_SUB_EXPRESSION && contains(operand.node()) ? node(operand.node()).depth : 0;
  std::uint32_t number = nodes_.append(conversion);
  PARSE_OPERAND converted = PARSE_OPERAND::sub_expression(number, operand.line);
  converted.domain = target;
  operand = converted;
}

// Tries the codes from the narrowest domain to the widest and converts the operand to the first
// one that fits. For code 114, with 28 for integers and 51 for reals, a boolean operand is
// converted to integer and gets 28, and a real operand gets 51. For code 106, which has only a
// real code, an integer operand is converted to real and gets 52.
int PARSE_EXPR_TAB::type_unary(PARSE_EXPR& e, const TYPED_CODES& codes) {
  int domain = operand_domain_under(e.code, e.first);
  if (domain == PD_FAILED) return PD_FAILED;
  if (domain == PD_UNKNOWN) {
    internal_check("parse_expr", 502, "incorrect_domain");
    return PD_UNKNOWN;
  }
  const char* function = or_empty(operator_function_text(e.code));
  int code = -1;
  if (is_symbol(domain)) {
    if (codes.symbol < 0) {
      // The message names the widest kind of operand that the operation accepts, judged from which
      // typed codes it has.
      const char* id = codes.real >= 0      ? "VER_not_numeric_operand"
                       : codes.integer >= 0 ? "VER_not_integer_operand"
                                            : "VER_not_boolean_operand";
      reporter().report(id, e.line, function);
      return PD_FAILED;
    }
    code = codes.symbol;
  } else if (domain == OD_BOOLEAN && codes.boolean >= 0) {
    code = codes.boolean;
  } else if (domain <= OD_INTEGER && codes.integer >= 0) {
    code = codes.integer;
    convert_operand_to(e.first, OD_INTEGER);
  } else if (codes.real >= 0) {
    code = codes.real;
    convert_operand_to(e.first, OD_REAL);
  } else {
    reporter().report(codes.integer >= 0 ? "VER_not_integer_operand" : "VER_not_boolean_operand", e.line, function);
    return PD_FAILED;
  }
  e.code = static_cast<std::int16_t>(code);
  return operator_result_domain(code);
}

// Two symbols are handled first, since no conversion applies to them; otherwise both operands are
// brought to the wider of their two domains, or further up when the operation has no code there.
// For code 90, two symbols give 61, and an integer with a real gives 41 after the integer is
// converted.
int PARSE_EXPR_TAB::type_binary(PARSE_EXPR& e, const TYPED_CODES& codes) {
  int first = operand_domain(e.first);
  int second = operand_domain(e.second);
  if (first == PD_FAILED || second == PD_FAILED) return PD_FAILED;
  const char* infix = or_empty(operator_infix_text(e.code));
  int code = -1;
  if (is_symbol(first) && is_symbol(second) && codes.symbol >= 0) {
    code = codes.symbol;
  } else {
    if (first == PD_UNKNOWN || second == PD_UNKNOWN) internal_check("parse_expr", 569, "incorrect_domain");
    // A common domain of 0 means that no numeric domain covers both operands. It arises for a
    // symbol against a number, and also for two symbols when the operation has no symbol code.
    int common = first == PD_UNKNOWN || second == PD_UNKNOWN || is_symbol(first) || is_symbol(second)
                     ? 0
                     : std::max(first, second);
    if (common == 0) {
      reporter().report("VER_uncompatible_operands", e.line, infix);
      return PD_FAILED;
    }
    if (common == OD_BOOLEAN && codes.boolean >= 0) {
      code = codes.boolean;
    } else if (common <= OD_INTEGER && codes.integer >= 0) {
      code = codes.integer;
      convert_operand_to(e.first, OD_INTEGER);
      convert_operand_to(e.second, OD_INTEGER);
    } else if (codes.real >= 0) {
      code = codes.real;
      convert_operand_to(e.first, OD_REAL);
      convert_operand_to(e.second, OD_REAL);
    } else {
      reporter().report(codes.integer >= 0 ? "VER_not_integer_operands" : "VER_not_boolean_operands", e.line, infix);
      return PD_FAILED;
    }
  }
  e.code = static_cast<std::int16_t>(code);
  return operator_result_domain(code);
}

// A list is typed by the operation whose operand it is.
int PARSE_EXPR_TAB::type_list(PARSE_EXPR& e) {
  int operation = current_operation_;
  switch (operation) {
    case 99: {
      int first = operand_domain(e.first);
      int second = operand_domain(e.second);
      if (first == PD_FAILED || second == PD_FAILED) return PD_FAILED;
      // The chain is right-nested, so the second operand is either the last value or the rest of
      // the list, already retyped as integers. For booleans a, b, c the inner node becomes
      // OC_INTEGER_LIST, and this test lets the outer node accept its integer domain. A plain
      // integer value in that place is refused.
      bool rest_is_list = e.second.kind == PK_SUB_EXPRESSION && node(e.second.node()).code == OC_INTEGER_LIST;
      if (first != OD_BOOLEAN || !(second == OD_BOOLEAN || (second == OD_INTEGER && rest_is_list))) {
        reporter().report("VER_not_boolean_operands", e.line, or_empty(operator_text(99)));
        return PD_FAILED;
      }
      convert_operand_to(e.first, OD_INTEGER);
      convert_operand_to(e.second, OD_INTEGER);
      e.code = OC_INTEGER_LIST;
      return OD_INTEGER;
    }
    case 103: {
      int first = operand_domain(e.first);
      int second = operand_domain(e.second);
      if (first == PD_FAILED || second == PD_FAILED || is_symbol(first) != is_symbol(second)) return PD_FAILED;
      // The node keeps code 100 here because the target domain is known only once the whole chain
      // is typed. For 1, 2, 3.5 the inner pair gives real, and so does the outer one; type_choice
      // then has convert_list_to rewrite the chain.
      return first == second ? first : std::max(first, second);
    }
    case 104:
      // Each list node becomes a two-operand minimum, so a list of a, b, c ends as a nest: 26(a,
      // 26(b, c)) for integers, with 49 in place of 26 for reals.
      return type_binary(e, TYPED_CODES{-1, -1, 26, 49});
    case 105:
      return type_binary(e, TYPED_CODES{-1, -1, 27, 50});
    default:
      if (operation >= OC_FIRST_GENERIC_RANDOM_LAW && operation <= OC_LAST) {
        int first = operand_domain(e.first);
        int second = operand_domain(e.second);
        if (first == PD_FAILED || second == PD_FAILED) return PD_FAILED;
        if (is_symbol(first) || is_symbol(second)) {
          reporter().report("VER_rdn_fct_operands", e.line);
          return PD_FAILED;
        }
        // Law parameters are real whatever was written. The inner list has already been typed as
        // real, so converting it again changes nothing and only a last plain value may need a
        // conversion.
        convert_operand_to(e.first, OD_REAL);
        convert_operand_to(e.second, OD_REAL);
        e.code = OC_REAL_LIST;
        return OD_REAL;
      }
      reporter().report("VER_error_nb_operands", e.line, or_empty(operator_text(operation)), 1);
      return PD_FAILED;
  }
}

// Converts a list (a right-nested chain of list nodes) or a single value to `target`.
void PARSE_EXPR_TAB::convert_list_to(PARSE_OPERAND& operand, int target) {
  // Walks the chain with a pointer into the nodes, so that the operands are replaced where they
  // are stored. Converting the list true, 2, 3.5 to real wraps true in a boolean conversion, wraps
  // 2 in an integer conversion, and leaves the last value as it is.
  PARSE_OPERAND* rest = &operand;
  while (rest->kind == PK_SUB_EXPRESSION && node(rest->node()).code == 100) {
    PARSE_EXPR& list = node(rest->node());
    list.code = static_cast<std::int16_t>(list_code(target));
    list.domain = target;
    convert_operand_to(list.first, target);
    rest = &list.second;
  }
  convert_operand_to(*rest, target);
}

int PARSE_EXPR_TAB::type_choice(PARSE_EXPR& e) {
  ORDER0_CONTEXT context("SCAN_in_verifying_operator", or_empty(operator_infix_text(103)));
  // The error count is taken before the operands are typed, so that the general message is added
  // only when no more precise one was reported for them.
  std::uint32_t errors = reporter().error_count();
  int test = operand_domain_under(103, e.first);
  int list = operand_domain_under(103, e.second);
  if ((test != OD_BOOLEAN && test != OD_INTEGER) || list <= 0) {
    if (reporter().error_count() == errors) reporter().report("VER_if_operands", e.line);
    return PD_FAILED;
  }
  convert_operand_to(e.first, OD_INTEGER);
  convert_list_to(e.second, list);
  e.code = static_cast<std::int16_t>(choice_code(list));
  return operator_result_domain(e.code);
}

int PARSE_EXPR_TAB::type_at_least(PARSE_EXPR& e) {
  ORDER0_CONTEXT context("SCAN_in_verifying_operator", or_empty(operator_infix_text(99)));
  std::uint32_t errors = reporter().error_count();
  int count = operand_domain_under(99, e.first);
  int list = operand_domain_under(99, e.second);
  // The count has to be an integer already; a boolean there is not widened. A typed list arrives
  // as OD_INTEGER and a single boolean as OD_BOOLEAN, which is converted just below.
  if (count != OD_INTEGER || (list != OD_BOOLEAN && list != OD_INTEGER)) {
    if (reporter().error_count() == errors) reporter().report("VER_at_least_operands", e.line);
    return PD_FAILED;
  }
  convert_operand_to(e.second, OD_INTEGER);
  e.code = OC_AT_LEAST;
  return OD_BOOLEAN;
}

int PARSE_EXPR_TAB::type_min_max(PARSE_EXPR& e) {
  ORDER0_CONTEXT context("SCAN_in_verifying_operator", or_empty(operator_function_text(e.code)));
  // This must be read before the operand is typed, because typing rewrites code 100 into a minimum
  // or maximum code and the list could no longer be recognised.
  bool listed = e.first.kind == PK_SUB_EXPRESSION && contains(e.first.node()) && node(e.first.node()).code == 100;
  int domain = operand_domain_under(e.code, e.first);
  if (domain <= 0) return PD_FAILED;
  if (listed) {
    // The list became a nest of typed minimum or maximum nodes: this node is its top.
    const PARSE_EXPR& list = node(e.first.node());
    e.code = list.code;
    e.first = list.first;
    e.second = list.second;
    return list.domain;
  }
  // A single value is the value itself.
  e.code = static_cast<std::int16_t>(plain_operand_code(domain));
  return domain;
}

int PARSE_EXPR_TAB::operand_value_count(const PARSE_OPERAND& operand) const {
  // Counting starts at 1 for the last value of the chain, which has no list node of its own. A
  // list of a, b, c has two list nodes and gives 3; a single value gives 1.
  int count = 1;
  const PARSE_OPERAND* rest = &operand;
  while (rest->kind == PK_SUB_EXPRESSION && contains(rest->node()) && is_list_code(node(rest->node()).code)) {
    ++count;
    rest = &node(rest->node()).second;
  }
  return count;
}

int PARSE_EXPR_TAB::type_random_law(PARSE_EXPR& e) {
  ORDER0_CONTEXT context("SCAN_in_verifying_operator", or_empty(operator_function_text(e.code)));
  int domain = operand_domain_under(e.code, e.first);
  if (domain == PD_FAILED) return PD_FAILED;
  if (is_symbol(domain) || domain == PD_UNKNOWN) {
    reporter().report("VER_rdn_fct_operands", e.line);
    return PD_FAILED;
  }
  int given = operand_value_count(e.first);
  // Laws are numbered from 1 in the order of their generic codes, so the first generic law code
  // gives 1.
  int expected = rng_law_parameter_count(e.code - (OC_FIRST_GENERIC_RANDOM_LAW - 1));
  bool right = expected == VARIABLE_COUNT ? given % 2 == 0 : given == expected;
  if (!right) {
    // A law with a variable count takes its parameters in pairs, so the expected number reported
    // is the given one rounded down to even: for 5 parameters, 2 * (5 / 2) = 4.
    reporter().report("SCAN_error_nb_law_parameters", e.line, expected == VARIABLE_COUNT ? 2 * (given / 2) : expected,
                      given);
    return PD_FAILED;
  }
  convert_operand_to(e.first, OD_REAL);
  // The typed laws follow the same order as the generic ones, so one fixed shift changes any of
  // them. It must come after the parameter count above, which is derived from the generic code.
  e.code = static_cast<std::int16_t>(e.code - (OC_FIRST_GENERIC_RANDOM_LAW - OC_FIRST_RANDOM_LAW));
  return OD_REAL;
}

int PARSE_EXPR_TAB::type_rounding(PARSE_EXPR& e) {
  int domain = operand_domain_under(e.code, e.first);
  if (domain == PD_FAILED) return PD_FAILED;
  if (domain != OD_INTEGER && domain != OD_REAL) {
    reporter().report("VER_not_numeric_operand", e.line, or_empty(operator_function_text(e.code)));
    return PD_FAILED;
  }
  // An integer operand also goes through real, because the same typed code serves both domains;
  // the result is an integer in either case. Booleans and symbols have been refused above.
  convert_operand_to(e.first, OD_REAL);
  e.code = e.code == 117 ? 34 : e.code == 118 ? 32 : 33;
  return OD_INTEGER;
}

int PARSE_EXPR_TAB::type_without_operand(PARSE_EXPR& e) {
  if (e.first.kind != PK_ABSENT) {
    reporter().report("VER_error_nb_operands", e.line, or_empty(operator_function_text(e.code)), 0);
    return PD_FAILED;
  }
  e.code = e.code == 120 ? OC_RAND : 66;
  return OD_REAL;
}

// Works from the result domain of the node's code, so the node must have been typed first. Integer
// and real targets accept a narrower value and convert it, but never a wider one: a real asked for
// as an integer fails. A boolean target accepts only a boolean.
bool PARSE_EXPR_TAB::to_domain(std::uint32_t number, int target) {
  if (!contains(number)) return false;
  PARSE_EXPR& e = node(number);
  int result = operator_result_domain(e.code);
  switch (target) {
    case OD_BOOLEAN:
      return result == OD_BOOLEAN;
    case OD_INTEGER:
    case OD_REAL: {
      if (result == OD_NONE || result > target) return false;
      if (result == target) return true;
      // The node moves to a new number; its old number holds the conversion on it.
      PARSE_EXPR moved = e;
      // Keeping the old number for the converted value means that whoever holds it needs no
      // update. If node 7 is an integer and the table holds 12 nodes, the copy becomes node 13 and
      // node 7 becomes OC_INTEGER_INTO_REAL applied to 13.
      std::uint32_t moved_number = nodes_.append(moved);
      PARSE_OPERAND operand = PARSE_OPERAND::sub_expression(moved_number, moved.line);
      operand.domain = result;
      PARSE_EXPR& old = node(number);
      old.code = static_cast<std::int16_t>(result == OD_BOOLEAN ? (target == OD_INTEGER ? OC_BOOL_INTO_INTEGER
                                                                                         : OC_BOOL_INTO_REAL)
                                                                : OC_INTEGER_INTO_REAL);
      old.domain = target;
      old.first = operand;
      old.second = PARSE_OPERAND();
      old.depth = moved.depth;
      return true;
    }
    case OD_SYMBOL:
      return is_symbol(result);
    default:
      internal_check("parse_expr", 1201, "incorrect_domain");
      return false;
  }
}

// The steps depend on their order: the domain test reads typed codes, and folding works on the
// node after any conversion to the target has been added. On success with `convert`, `number`
// changes meaning from a parse-time node to a node of the order-0 table, so it must not be passed
// back to this table. On failure it is left as it was.
bool PARSE_EXPR_TAB::check_and_convert(std::uint32_t& number, PARSE_OBJECT* object, int target, bool convert) {
  if (!check(number, object)) return false;
  if (!to_domain(number, target)) {
    reporter().report("VER_bad_expr_domain", node(number).line, domain_text(target));
    return false;
  }
  if (convert) {
    // The result of folding is not needed, since a node that could not be folded is converted as
    // it stands.
    if (folding_ == 1) fold(number);
    number = this->convert(number);
  }
  return true;
}

PARSE_ATTRIBUTE* PARSE_EXPR_TAB::lookup(PARSE_OPERAND& reference, PARSE_OBJECT* object, bool accept_constants,
                                        std::int32_t line) {
  PARSE_OBJECT* current = object != nullptr ? object : current_object_;
  std::uint32_t object_name = reference.object_name();
  PARSE_OBJECT* searched = nullptr;
  // A reference naming the current object goes straight to it and not through a search by name,
  // which would give the first object of that name.
  if (object_name == 0 || (current != nullptr && current->name == object_name)) {
    if (current == nullptr) {
      reporter().report("VER_unknown_object", line, "");
      return nullptr;
    }
    searched = current;
  } else {
    std::uint32_t number = objects_->find(object_name);
    if (number == 0) {
      reporter().report("VER_unknown_object", line, pool_->text_or_empty(object_name));
      return nullptr;
    }
    searched = &objects_->at(number);
  }
  auto acceptable = [accept_constants](const PARSE_ATTRIBUTE& attribute) {
    return accept_constants || (attribute.kind != 1 && attribute.kind != 2);
  };
  std::uint32_t name = reference.attribute_name();
  std::uint32_t found = searched->attribute_number(name);
  // The global object is tried only when the name is absent from the first object searched. An
  // attribute that is present but refused for its kind does not lead to a second search.
  if (found == 0 && global_object_ != 0) {
    searched = &objects_->at(global_object_);
    found = searched->attribute_number(name);
  }
  if (found == 0 || !acceptable(searched->attributes.at(found))) {
    reporter().report("VER_unknown_variable", line, pool_->text_or_empty(name), pool_->text_or_empty(searched->name));
    return nullptr;
  }
  // Writing the object's name back settles the reference for good. resolve later works from names
  // alone, without the current or global object, so a reference written with no object name could
  // not be converted without this step.
  reference.word1 = searched->name;
  return &searched->attributes.at(found);
}

std::pair<std::uint32_t, std::uint32_t> PARSE_EXPR_TAB::resolve(std::uint32_t object, std::uint32_t attribute) const {
  std::uint32_t number = objects_->find(object);
  if (number == 0) return {0, 0};
  return {number, objects_->at(number).attribute_number(attribute)};
}

VRL_OPERAND PARSE_EXPR_TAB::convert_operand(PARSE_VRL_EXPR_TAB& table, const PARSE_OPERAND& operand) {
  switch (operand.kind) {
    case PK_CONSTANT:
      return operand.value();
    case PK_SUB_EXPRESSION:
      return VRL_OPERAND::sub_expression(convert(operand.node()));
    case PK_REFERENCE: {
      auto numbers = resolve(operand.object_name(), operand.attribute_name());
      (void)table;
      return VRL_OPERAND::attribute(numbers.first, numbers.second);
    }
    default:
      return VRL_OPERAND::none();
  }
}

// Converts the operands before the node, because the new order-0 node has to hold their new
// numbers. Only as many operands as the code takes are converted. Nothing records what was
// converted, so a node reached by two paths is added twice; an unknown number gives 0.
std::uint32_t PARSE_EXPR_TAB::convert(std::uint32_t number) {
  if (!contains(number)) return 0;
  const PARSE_EXPR& e = node(number);
  int operands = operator_operand_count(e.code);
  VRL_OPERAND first = operands >= 1 ? convert_operand(order0_, e.first) : VRL_OPERAND::none();
  VRL_OPERAND second = operands >= 2 ? convert_operand(order0_, node(number).second) : VRL_OPERAND::none();
  const PARSE_EXPR& converted = node(number);
  // A code beyond the typed range means that the node was never typed successfully, so check must
  // have succeeded on it before this call.
  if (converted.code < 0 || converted.code > OC_LAST_TYPED) internal_check("parse_expr", 1173, "cannot_resolve_code");
  return order0_.add(VRL_EXPR(converted.code, first, second));
}
