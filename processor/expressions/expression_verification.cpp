// expression_verification.cpp: typing and verification of order-1 expressions: the
// operators' `verify` and the domain, constancy and linearity steps of the one- and
// two-expression families, with the domain checks elements use.
#include <algorithm>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/function_names.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/domain_tab.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

using namespace verification_support;

// ---------------------------------------------------------------------------------------
// Domain checks used by operators and elements.

int VRL1_EXPRESSION::convert_domain(NODE_NUMBER& number, VRL1_VERIF_ENVIRONNEMENT& env, int from, int to) {
  // `number` is rewritten in place: a conversion wraps the node in a new conversion node and hands
  // back that node's number, so the caller must store it in the enclosing node. Conversions exist
  // from boolean to integer and from boolean or integer to real, and none narrows.
  if (from == to) return 0;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  if (to == D_INTEGER && from == D_BOOLEAN) {
    number = OP_BOOL_INTO_INTEGER.make_node(table, number);
    return 0;
  }
  if (to == D_REAL && (from == D_BOOLEAN || from == D_INTEGER)) {
    number = from == D_BOOLEAN ? OP_BOOL_INTO_REAL.make_node(table, number)
                               : OP_INTEGER_INTO_REAL.make_node(table, number);
    return 0;
  }
  // For a target other than integer and real, an object, an enumerated operand or an erroneous one
  // passes with no new node and no message. What remains is reported, for example a real asked to
  // become an integer.
  if (to != D_INTEGER && to != D_REAL && (from >= D_OBJECT || from == D_ERROR)) return 0;
  std::string source = domain_name(env, from);
  return report(VER_ID(VER_conversion_not_allowed), source.c_str(), domain_name(env, to).c_str(),
                text_of(env, number).c_str());
}

// Verifies a node and then forces its result into `expected`. On success `out` may be a conversion
// node around the verified one, and `env.domain` is `expected`; on a refusal `env.domain` keeps
// what the verification left.
int VRL1_EXPRESSION::verify_in_domain(NODE_NUMBER number, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out,
                                      int expected) {
  out = number;
  int errors = verified(env, number, out);
  if (errors) return errors;
  const int e = expected;
  const int d = env.domain;
  // Three refusals: a numeric or boolean target lower than the found domain, such as integer
  // expected and real found; an enumerated target with a non-enumerated expression; an object
  // target with anything but an object. What gets through may still need a conversion node, added
  // below.
  if ((e <= D_REAL && e < d) || (e > D_OBJECT && d < D_SYMBOL) || (e == D_OBJECT && d != D_OBJECT)) {
    std::string wanted = domain_name(env, e);
    return report(VER_ID(VER_incorrect_expr_domain), text_of(env, out).c_str(), wanted.c_str(),
                  domain_name(env, d).c_str());
  }
  errors = convert_domain(out, env, d, e);
  if (!errors) env.domain = e;
  return errors;
}

// Walks a list built of nested OPI_FREE_SEPARATION nodes, left before right, and types each
// operand against `expected`. `counter` runs through the whole recursion, so the caller sets it to
// 0 and afterwards reads the number of operands from it. `number` is renewed when conversions
// change the list.
int VRL1_EXPRESSION::check_list_domains(NODE_NUMBER& number, VRL1_VERIF_ENVIRONNEMENT& env, const char* owner,
                                        const int* expected, int count, int& counter, bool cyclic) {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  // A copy, not a reference: the recursion and the conversions below create nodes in the same
  // table.
  const VRL1_EXPRESSION node = table.node(number);
  if (node.op == OPI_FREE_SEPARATION) {
    NODE_NUMBER left = node.first, right = node.second;
    int errors = check_list_domains(left, env, owner, expected, count, counter, cyclic);
    errors += check_list_domains(right, env, owner, expected, count, counter, cyclic);
    // The separator is built again because either side may now have another number; without this
    // the conversion nodes would be lost from the list.
    number = OP_FREE_SEPARATION.make_node(table, left, right);
    return errors;
  }
  ++counter;
  // Operands beyond `count` are counted but not typed unless the list is cyclic, which lets
  // VOP_FORMAT::verify notice the surplus itself.
  if (count <= 0 || (counter > count && !cyclic)) return 0;
  // `counter` starts at 1 for the first operand, hence the minus one. With two expected domains
  // and a cyclic list, operand 3 gives (3 - 1) % 2 = 0 and is typed like operand 1.
  const int f = expected[(counter - 1) % count];
  const int c = node.domain(env);
  // An expected domain at or above the operand's own, below the enumerated ones, is left to
  // convert_domain: an integer operand where a real is expected gets wrapped.
  if (f < D_SYMBOL && f >= c) return convert_domain(number, env, c, f);
  if (c >= D_OBJECT && f >= D_SYMBOL) return 0;
  // The message names the operand with its French ordinal: "1er operande" for the first, "2eme
  // operande" for the second.
  std::string element = text_of(env, number) + ", " + std::to_string(counter) + (counter == 1 ? "er" : "eme") +
                        " operande";
  if (f == D_BOOLEAN)
    return report(VER_ID(VER_non_boolean_expression), element.c_str(), owner, domain_name(env, c).c_str());
  std::string wanted = domain_name(env, f);
  return report(VER_ID(VER_incorrect_domains), element.c_str(), owner, wanted.c_str(), domain_name(env, c).c_str());
}

// Requires that the qualifier designate exactly one object, both bounds being 1. Returns 0 when it
// does, otherwise the result of the report.
int VRL1_EXPRESSION::check_single_object(VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER qualifier) {
  const VRL1_EXPRESSION& node = env.expressions().node(qualifier);
  const int a = node.max_cardinality(env);
  const int b = node.min_cardinality(env);
  if (a == 1 && b == 1) return 0;
  std::string text;
  // The upper bound is tested first and -1 counts as infinite, so bounds 0 to infinity are
  // reported as too high. An upper bound of 1 with a lower bound of 0 falls through to the "too
  // small" message, which quotes 0.
  if (a > 1 || a == -1) {
    cardinality_text(text, a);
    return report(VER_ID(VER_cardinality_too_high), text.c_str(), text_of(env, qualifier).c_str(), 1);
  }
  cardinality_text(text, b);
  return report(VER_ID(VER_cardinality_too_small), text.c_str(), text_of(env, qualifier).c_str(), 1);
}

// Returns true when the node is an acceptable access to one single object. Every failure has
// already been reported by the time false comes back, so callers only add one to their error
// count.
bool VRL1_EXPRESSION::check_object_access(NODE_NUMBER number, VRL1_VERIF_ENVIRONNEMENT& env) {
  const int kind = env.expressions().node(number).oper()->access_kind();
  if (kind == 5 || kind == 7 || kind == 9) return check_single_object(env, number) == 0;
  report(VER_ID(VER_not_an_object_access_expression), text_of(env, number).c_str());
  return false;
}

// ---------------------------------------------------------------------------------------
// Accesses and constants: they verify to themselves.

int VRL1_OPERATOR::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = env.expressions().intern_number(node, out);
  env.domain = domain(node, env);
  // Operators with two operands keep the lower constancy of the two sides by default, so a 2 from
  // here survives only if the other side also has 2.
  env.constancy = 2;
  env.element_count = 1;
  return 0;
}

namespace {
// Domain of the one-symbol enumeration holding `name`.
int single_symbol_domain(VRL1_ENVIRONNEMENT& env, std::uint32_t name) {
  return env.domains().find_or_add_symbol(name);
}
}  // namespace

int VOP_OBJECT_ACCESS::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return single_symbol_domain(env, node.first);
}
int VOP_TYPE_ACCESS::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return single_symbol_domain(env, node.first);
}
int VOP_SYMBOL_ACCESS::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return single_symbol_domain(env, node.first);
}

int VOP_OBJECT_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = env.expressions().intern_number(node, out);
  // Verification leaves D_OBJECT here, whereas `domain` of the same operator answers the
  // one-symbol enumeration of the name. The two are not interchangeable.
  env.domain = D_OBJECT;
  env.constancy = 2;
  env.element_count = 1;
  // The designated object and type are results passed through the environment next to the domain;
  // VOP_DESTROY::verify reads the type after its operand has been verified.
  env.designated_object = node.first;
  const VRL1_OBJECT* object = env.model().find_object(node.first);
  // An object the model does not find gives type 0, which makes VOP_DESTROY::verify skip its check
  // on the type.
  env.designated_type = object ? object->type : 0;
  return 0;
}

int VOP_ALIAS_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = env.expressions().intern_number(node, out);
  env.domain = D_OBJECT;
  env.constancy = 2;
  env.element_count = 1;
  const VRL1_ALIAS_ENTRY* entry = env.find_alias(node.first);
  env.designated_type = entry ? entry->type : 0;
  // An alias designates a type but no particular object, so the value left by an earlier access
  // must be cleared.
  env.designated_object = 0;
  return 0;
}

int VOP_TYPE_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = env.expressions().intern_number(node, out);
  env.domain = D_NONE;
  env.constancy = 2;
  env.element_count = 1;
  env.designated_type = node.first;
  env.designated_object = 0;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Two-expression family.

int VOP_WITH_TWO_EXPRS::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;  // The table may grow while the operands are verified.
  VRL1_EXPRESSION_TAB& table = env.expressions();
  // Verification results travel in `env`, so the state is reset before each operand and copied out
  // after it. The hooks then combine both copies, and their order matters: linearity and constancy
  // see the node before it is typed, and check_domains may replace the operator and the operands.
  env.reset_state();
  NODE_NUMBER left = node.first;
  int errors = verified(env, node.first, left);
  // Leaving at once also means that the right operand, which may use the alias that was not
  // declared, is not verified and adds no follow-up messages.
  if (errors && node.first && is_alias_declaration(table.node(node.first))) {
    // The declaration failed: the node stays as given, erroneous for its encloser.
    out = table.intern_number(node);
    env.domain = D_ERROR;
    return errors;
  }
  // The left results have to be saved now, as the right operand overwrites the same fields of
  // `env`.
  const VERIF_STATE l = VERIF_STATE::of(env);
  env.reset_state();
  // Hook for operators whose right operand is verified under other conditions; VOP_GEN_DIV flips
  // the strictness here.
  before_right_operand(node, env);
  NODE_NUMBER right = node.second;
  errors += verified(env, node.second, right);
  // Undoes what before_right_operand or the right operand did to the strictness. It must precede
  // combine_linearity, because VOP_GEN_DIV chooses there by strictness which side to test.
  env.strictness = l.strictness;
  const VERIF_STATE r = VERIF_STATE::of(env);

  VRL1_EXPRESSION built{node.op, left, right};
  errors += combine_linearity(built, env, l.nonlinear, r.nonlinear);
  errors += combine_constancy(built, env, l.constancy, r.constancy);
  errors += check_domains(built, env, l.domain, r.domain);
  errors += combine_count(built, env, l.count, r.count);
  // Interned only now, since check_domains may still have changed `built`. This happens even with
  // errors, so `out` denotes a node in either case.
  out = table.intern_number(built);
  return errors;
}

int VOP_WITH_TWO_EXPRS::check_domains(VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int, int) const {
  env.domain = D_NONE;
  return 0;
}
int VOP_WITH_TWO_EXPRS::combine_constancy(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                          int right) const {
  // The weaker side decides: a constant of level 2 combined with a random draw of level 0 gives 0.
  env.constancy = static_cast<std::uint8_t>(std::min(left, right));
  return 0;
}
int VOP_WITH_TWO_EXPRS::combine_linearity(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                          int right) const {
  env.nonlinear = (left || right) ? 1 : 0;
  return 0;
}
int VOP_WITH_TWO_EXPRS::combine_count(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int, int) const {
  env.element_count = 1;
  return 0;
}
void VOP_WITH_TWO_EXPRS::before_right_operand(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT&) const {}

namespace {
// The domain a message names for operands of domains `l` and `r` combined into `combined`:
// an enumerated combination is named by the enumerated operand's own symbols.
int named_domain(int l, int r, int combined) {
  // Below D_SYMBOL the combined domain can be named directly. Otherwise the left operand's domain
  // is named if it is enumerated, else the right one's.
  if (combined < D_SYMBOL) return combined;
  return l >= D_SYMBOL ? l : r;
}
}  // namespace

int VOP_BINARY_COMPUTATION::check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int l,
                                          int r) const {
  const VRL1_DOMAIN_TAB& domains = env.domains();
  // `own` is the result domain the operator has by itself. D_NONE means that the result follows
  // the operands, so the last assignment of this method then takes `g`.
  const int own = domain(node, env);
  int c = domains.common_domain(l, r);
  int g = D_ERROR;
  int errors = 0;
  if (c == D_NONE) {
    // An operand already in error has been reported, so it is not blamed again. Otherwise the
    // message quotes the operand that lacks a domain: the right one when the left has a domain,
    // else the left.
    if (l != D_ERROR && r != D_ERROR) {
      NODE_NUMBER empty = l != D_NONE ? node.second : node.first;
      std::string none = domain_name(env, D_NONE);
      errors += report(VER_ID(VER_domain_incompatible_with_operator), none.c_str(), text_of(env, empty).c_str());
    }
  } else if (!typed_operator(c)) {
    // The common domain is computed again for the message because typed_operator may have
    // rewritten `c`.
    std::string common = domain_name(env, named_domain(l, r, domains.common_domain(l, r)));
    errors += report(VER_ID(VER_domain_incompatible_with_operator), common.c_str(), text_of(env, node).c_str());
  } else {
    g = domains.compatible_domain(l, r);
    int check = D_SYMBOL;
    // The symbol variant is looked up only to recognise an equality or inequality test, the one
    // case below where incompatible domains are tolerated.
    const VOP_WITH_TWO_EXPRS* symbolic = g == D_ERROR ? typed_operator(check) : nullptr;
    if (g == D_ERROR) {
      std::string left_text = domain_name(env, l);
      std::string right_text = domain_name(env, r);
      if (l >= D_SYMBOL && r >= D_SYMBOL && (symbolic == &OP_SYMBOL_EQUAL || symbolic == &OP_SYMBOL_NOT_EQUAL)) {
        // A warning: the result of report is not added to `errors`, and setting `g` to D_SYMBOL
        // lets the typing go on as for an ordinary symbol comparison.
        report(VER_ID(VER_warning_incompatible_domains), left_text.c_str(), right_text.c_str(),
               text_of(env, node).c_str());
        g = D_SYMBOL;
      } else {
        errors += report(VER_ID(VER_incompatible_domains), left_text.c_str(), right_text.c_str(),
                         text_of(env, node).c_str());
        // This exit leaves D_ERROR even for a comparison, bypassing the rule at the end of the
        // method that keeps comparisons boolean.
        env.domain = D_ERROR;
        return errors;
      }
    }
    // Kept because typed_operator may change `g`, while the message of the refusal must name the
    // domain that was asked for.
    const int wanted = g;
    if (const VOP_WITH_TWO_EXPRS* typed = typed_operator(g)) {
      // The generic operator becomes the one for domain `g`, and both operands are brought to it.
      // With a boolean left, a real right and `g` real, the left is wrapped in OP_BOOL_INTO_REAL
      // and the right stays as it is.
      node.op = typed->index();
      errors += VRL1_EXPRESSION::convert_domain(node.first, env, l, g);
      errors += VRL1_EXPRESSION::convert_domain(node.second, env, r, g);
    } else {
      errors += report(VER_ID(VER_domain_incompatible_with_operator),
                       domain_name(env, named_domain(l, r, wanted)).c_str(), text_of(env, node).c_str());
    }
  }
  // Comparisons and connectives stay boolean; a refused computation is erroneous.
  env.domain = own != D_NONE && (g != D_ERROR || own == D_BOOLEAN) ? own : g;
  return errors;
}

int VOP_FREE_SEPARATION::check_domains(VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int l, int r) const {
  // A list takes the greatest domain of its two sides, so through nesting the greatest of all its
  // elements. The comparison is unsigned, which ranks a negative id above every non-negative one.
  env.domain = static_cast<int>(std::max(static_cast<unsigned>(l), static_cast<unsigned>(r)));
  return 0;
}
int VOP_ACTION_SEPARATION::check_domains(VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int, int) const {
  env.domain = D_NONE;
  return 0;
}
int VOP_SEPARATION::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                      int right) const {
  // Cleared even when an unknown is refused, so that the enclosing operators do not report the
  // same unknown again.
  env.nonlinear = 0;
  if (left || right) return report(VER_ID(VER_no_unknown_allowed), text_of(env, node).c_str());
  return 0;
}
int VOP_SEPARATION::combine_count(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) const {
  // Counts add up through the nesting: the elements of "a, b, c" give 2 + 1 = 3, where other
  // operators with two operands leave 1.
  env.element_count = left + right;
  return 0;
}

// Linearity of products, divisions, powers and modulos.
int VOP_GEN_MUL::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                   int right) const {
  // A product stays linear with an unknown on one side only; the flag then passes upwards so that
  // an enclosing product can detect a second one.
  env.nonlinear = (left || right) ? 1 : 0;
  if (left && right) return report(VER_ID(VER_expression_not_linear), text_of(env, node).c_str());
  return 0;
}
void VOP_GEN_DIV::before_right_operand(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env) const {
  // Toggled, not set, so a division inside a divisor sees the opposite of its encloser: starting
  // from 1, the outer divisor is verified with 0 and a divisor inside it with 1.
  env.strictness = env.strictness ? 0 : 1;
}
int VOP_GEN_DIV::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                   int right) const {
  // A non-zero strictness tests the divisor and passes on the dividend's flag; zero does the
  // reverse. With strictness 1, an unknown on the left and none on the right, `tested` is 0 and
  // the result is flagged as holding an unknown.
  const int tested = env.strictness ? right : left;
  env.nonlinear = static_cast<std::uint8_t>(env.strictness ? left : right);
  if (tested) return report(VER_ID(VER_expression_not_linear), text_of(env, node).c_str());
  return 0;
}
namespace {
int no_unknown_either_side(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left, int right) {
  // Neither side of a power or modulo may hold an unknown. The flag is dropped after the report,
  // so one unknown gives one message.
  env.nonlinear = 0;
  if (left || right) return report(VER_ID(VER_expression_not_linear), text_of(env, node).c_str());
  return 0;
}
}  // namespace
int VOP_REAL_POWER::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                      int right) const {
  return no_unknown_either_side(node, env, left, right);
}
int VOP_INTEGER_MODULO::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                          int right) const {
  return no_unknown_either_side(node, env, left, right);
}

// IF: a choice expression and a list of alternatives.
int VOP_GEN_IF::check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int l, int r) const {
  int errors = 0;
  // Taken from the generic operator, so messages show the same keyword whichever typed variant is
  // being verified.
  const char* keyword = keyword_text(OP_GEN_IF.keyword().id);
  if (r != D_NONE && r != D_ERROR) {
    const VOP_GEN_IF* typed = typed_operator(r);
    int counter = 0;
    // One expected domain with a cyclic list means that each alternative is brought to `r`. With
    // `r` integer, a boolean alternative is wrapped while integer ones stay unchanged.
    errors += VRL1_EXPRESSION::check_list_domains(node.second, env, keyword, &r, 1, counter, true);
    node.op = typed->index();
  }
  if (l == D_BOOLEAN) {
    // A boolean choice is accepted by converting it to an integer, the domain the choice must
    // have.
    errors += VRL1_EXPRESSION::convert_domain(node.first, env, D_BOOLEAN, D_INTEGER);
  } else if (l != D_INTEGER && l != D_ERROR) {
    std::string choice = text_of(env, node.first) + ", expression de choix";
    std::string wanted = domain_name(env, D_INTEGER);
    errors += report(VER_ID(VER_incorrect_domains), choice.c_str(), keyword, wanted.c_str(),
                     domain_name(env, l).c_str());
  }
  // The alternatives alone give the result domain; a refused choice adds errors but does not make
  // it erroneous.
  env.domain = r;
  return errors;
}
int VOP_GEN_IF::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                  int right) const {
  env.nonlinear = static_cast<std::uint8_t>(right);
  if (left || right) return report(VER_ID(VER_expression_not_linear), text_of(env, node).c_str());
  return 0;
}

// k AMONG a list, and AT_LEAST k WITHIN a condition.
int VOP_K_OUT_OF_N::check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int l, int) const {
  // Only the count is typed here, not the list. The result stays boolean even when the count is
  // refused, unlike in VOP_WITHIN::check_domains.
  env.domain = D_BOOLEAN;
  if (l == D_INTEGER || l == D_ERROR) return 0;
  std::string text = text_of(env, node);
  return report(VER_ID(VER_k_is_not_an_integer_value), text.c_str(), domain_name(env, l).c_str());
}
int VOP_WITHIN::check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int l, int r) const {
  int errors = 0;
  env.domain = D_BOOLEAN;
  if (l != D_INTEGER && l != D_ERROR) {
    std::string text = text_of(env, node.first);
    errors += report(VER_ID(VER_k_is_not_an_integer_value), text.c_str(), domain_name(env, l).c_str());
    // Both operands are examined even if the first fails, so one pass can report two errors, and
    // either one makes the result erroneous.
    env.domain = D_ERROR;
  }
  if (r != D_BOOLEAN && r != D_ERROR) {
    std::string text = text_of(env, node.second);
    errors += report(VER_ID(VER_expression_not_boolean), text.c_str(), domain_name(env, r).c_str());
    env.domain = D_ERROR;
  }
  return errors;
}

// Quantifiers: the alias lives while the body is verified.
int VOP_ALIAS_AND_EXPR::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // The level is remembered and returned to, so the alias declared by the first operand disappears
  // afterwards, also when the verification fails.
  const int level = env.level();
  env.open_level();
  int errors = VOP_WITH_TWO_EXPRS::verify(node, env, out);
  env.return_to_level(level);
  return errors;
}
int VOP_ALIAS_AND_EXPR::check_domains(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int, int b) const {
  // A body without domain or already in error passes its domain upwards without a further message.
  if (b == D_NONE || b == D_ERROR) {
    env.domain = b;
    return 0;
  }
  // A copy, because typed_operator may replace it by the domain its variant works in. The
  // conversion then goes from `b`, the body's real domain, to that one.
  int typed_domain = b;
  const VOP_WITH_TWO_EXPRS* typed = typed_operator(typed_domain);
  if (!typed) {
    env.domain = D_ERROR;
    std::string body = domain_name(env, b);
    return report(VER_ID(VER_domain_incompatible_with_operator), body.c_str(), text_of(env, node).c_str());
  }
  node.op = typed->index();
  env.domain = typed_domain;
  return VRL1_EXPRESSION::convert_domain(node.second, env, b, typed_domain);
}
int VOP_ALIAS_AND_EXPR::combine_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int left,
                                          int right) const {
  // Products, maxima and minima of every domain.
  switch (index()) {
    // Both the generic and the typed variants are listed, as an already typed node can be verified
    // again. Other quantifiers take the default rule, which just passes the unknown on.
    case OPI_GEN_PRODUCT: case OPI_INTEGER_PRODUCT: case OPI_REAL_PRODUCT:
    case OPI_GEN_MAXIMUM: case OPI_INTEGER_MAXIMUM: case OPI_REAL_MAXIMUM:
    case OPI_GEN_MINIMUM: case OPI_INTEGER_MINIMUM: case OPI_REAL_MINIMUM:
      break;
    default:
      return VOP_WITH_TWO_EXPRS::combine_linearity(node, env, left, right);
  }
  env.nonlinear = static_cast<std::uint8_t>(right);
  if (!right || !node.first) return 0;
  // Repeating a body that holds an unknown stays linear only if it occurs at most once. A bound of
  // 1 is accepted; 3 is refused, and so is -1, the infinite bound, which fails the first half of
  // the test.
  const int cardinality = env.expressions().node(node.first).max_cardinality(env);
  if (cardinality >= 0 && cardinality <= 1) return 0;
  std::string text;
  cardinality_text(text, cardinality);
  return report(VER_ID(VER_cardinality_too_high_for_linearity), text.c_str(), text_of(env, node.first).c_str(), 1);
}

int VOP_CREATE::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  int errors = VOP_ALIAS_AND_EXPR::verify(node, env, out);
  // The structure of the declaration is examined only after a verification without errors.
  if (errors) return errors;
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  const VRL1_EXPRESSION& created = table.node(out);
  const NODE_NUMBER declaration = created.first;
  const NODE_NUMBER set = declaration ? table.node(declaration).second : 0;
  // The set must be a bare type: an OPI_OF_TYPE node with an empty first operand and a type as
  // second. Any other set, or no declaration at all, is refused.
  if (!set || table.node(set).op != OPI_OF_TYPE || table.node(set).first || !table.node(set).second) {
    report(VER_ID(VER_only_type_must_be_defined));
    return 1;
  }
  // Path to the type name: the set's second operand is the type node, whose `first` holds the
  // name.
  const std::uint32_t type = table.node(table.node(set).second).first;
  return env.check_od_type(VER_ID(VER_create_object), type, true);
}

// ---------------------------------------------------------------------------------------
// One-expression family.

int VOP_WITH_ONE_EXPR::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // Copied because verifying the operand may grow the table that `given` can refer to.
  const VRL1_EXPRESSION node = given;
  env.reset_state();
  NODE_NUMBER operand = node.first;
  int errors = verified(env, node.first, operand);
  const VERIF_STATE o = VERIF_STATE::of(env);
  VRL1_EXPRESSION built{node.op, operand, node.second};
  // The domain comes first here, so the constancy and linearity steps already see the typed
  // operator and the converted operand, the opposite of the two-expression order.
  errors += check_domain(built, env, o.domain);
  errors += set_constancy(built, env, o.constancy);
  errors += check_linearity(built, env, o.nonlinear);
  out = env.expressions().intern_number(built);
  return errors;
}

int VOP_WITH_ONE_EXPR::check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int operand_domain) const {
  // A conversion gives its target domain, so that a verified node verifies to itself.
  const bool conversion = node.op == OPI_BOOL_INTO_REAL || node.op == OPI_INTEGER_INTO_REAL ||
                          node.op == OPI_BOOL_INTO_INTEGER;
  // For example, OPI_INTEGER_INTO_REAL over an integer gives real, not integer. An erroneous
  // operand stays erroneous through a conversion.
  env.domain = conversion && operand_domain != D_ERROR ? domain(node, env) : operand_domain;
  return 0;
}
int VOP_WITH_ONE_EXPR::set_constancy(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int level) const {
  env.constancy = static_cast<std::uint8_t>(level);
  return 0;
}
int VOP_WITH_ONE_EXPR::check_linearity(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int flag) const {
  env.nonlinear = static_cast<std::uint8_t>(flag);
  return 0;
}

namespace {
// The typed operator of a unary computation for an operand of domain `d`, `wanted`
// becoming its operand domain. Null, with the result domain set, for an operand without
// domain or erroneous, and after reporting a refused domain.
const VOP_UNARY_COMPUTATION* typed_unary(const VOP_UNARY_COMPUTATION& op, VRL1_EXPRESSION& node,
                                         VRL1_VERIF_ENVIRONNEMENT& env, int d, int& wanted, int& errors) {
  if (d == D_NONE || d == D_ERROR) {
    env.domain = d == D_NONE ? op.domain(node, env) : D_ERROR;
    return nullptr;
  }
  wanted = d;
  const VOP_UNARY_COMPUTATION* typed = op.typed_operator(wanted);
  if (typed) return typed;
  env.domain = D_ERROR;
  // Names `d`, the domain found, since typed_operator may have changed `wanted`.
  std::string text = domain_name(env, d);
  errors += report(VER_ID(VER_domain_incompatible_with_operator), text.c_str(), text_of(env, node).c_str());
  return nullptr;
}
}  // namespace

int VOP_UNARY_COMPUTATION::check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int d) const {
  int errors = 0;
  int wanted = d;
  const VOP_UNARY_COMPUTATION* typed = typed_unary(*this, node, env, d, wanted, errors);
  if (!typed) return errors;
  // The typed operator must be in the node before its result domain is asked for, and the operand
  // is converted as a single expression.
  node.op = typed->index();
  errors += VRL1_EXPRESSION::convert_domain(node.first, env, d, wanted);
  env.domain = typed->domain(node, env);
  return errors;
}
int VOP_UNARY_COMPUTATION::check_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env,
                                           int flag) const {
  // An unknown inside such a computation is refused and then forgotten, so enclosing operators do
  // not report it again.
  env.nonlinear = 0;
  if (flag) return report(VER_ID(VER_expression_not_linear), text_of(env, node).c_str());
  return 0;
}
int VOP_ZEROARY_COMPUTATION::set_constancy(const VRL1_EXPRESSION&, VRL1_VERIF_ENVIRONNEMENT& env, int) const {
  env.constancy = 0;  // A random draw or the current date is never constant.
  return 0;
}

int VOP_GEN_MIN_MAX::check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int d) const {
  int errors = 0;
  int wanted = d;
  const VOP_UNARY_COMPUTATION* typed = typed_unary(*this, node, env, d, wanted, errors);
  if (!typed) return errors;
  node.op = typed->index();
  int counter = 0;
  // The operand is a list, so each element is converted separately; convert_domain on the whole
  // would wrap the separator node. With `wanted` real, the list "2, 3.5" gets a conversion around
  // 2 only.
  errors += VRL1_EXPRESSION::check_list_domains(node.first, env, keyword_text(keyword().id), &wanted, 1, counter, true);
  env.domain = typed->domain(node, env);
  return errors;
}

int VOP_STOP::check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int d) const {
  env.domain = D_NONE;
  // A boolean or integer argument ends up as an integer; a real or an object is refused. The
  // remaining domains, D_NONE and D_ERROR among them, return 0 without a message.
  if (d == D_BOOLEAN || d == D_INTEGER) return VRL1_EXPRESSION::convert_domain(node.first, env, d, D_INTEGER);
  if (d == D_REAL || d == D_OBJECT) {
    std::string text = domain_name(env, d);
    return report(VER_ID(VER_domain_incompatible_with_operator), text.c_str(), text_of(env, node).c_str());
  }
  return 0;
}

int VOP_WRITE::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  int errors = VOP_WITH_ONE_EXPR::verify(node, env, out);
  VRL1_EXPRESSION_TAB& table = env.expressions();
  NODE_NUMBER operand = table.node(out).first;
  if (!operand) return errors;
  const int d = table.node(operand).domain(env);
  if (d != D_SYMBOL) {
    // With D_SYMBOL as target, convert_domain creates no node: objects and enumerated operands
    // pass as they are, while a boolean, integer or real is reported.
    errors += VRL1_EXPRESSION::convert_domain(operand, env, d, D_SYMBOL);
    out = make_node(table, operand);
  }
  return errors;
}

int VOP_TRANSFERT_TO::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  int errors = VOP_WITH_ONE_EXPR::verify(node, env, out);
  const NODE_NUMBER operand = env.expressions().node(out).first;
  // The check writes its own message, so only the count is raised here.
  if (operand && !VRL1_EXPRESSION::check_object_access(operand, env)) ++errors;
  return errors;
}

int VOP_DESTROY::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  int errors = VOP_WITH_ONE_EXPR::verify(node, env, out);
  // Read straight after the operand's verification, which is what leaves the designated type in
  // `env`.
  const std::uint32_t type = env.designated_type;
  const NODE_NUMBER operand = env.expressions().node(out).first;
  if (!operand) return errors;
  if (!VRL1_EXPRESSION::check_object_access(operand, env)) return errors + 1;
  // Type 0 means that the operand's type is not known, and then there is nothing to check.
  if (type) errors += env.check_od_type(VER_ID(VER_destroy_object), type, true);
  return errors;
}

int VOP_UNKNOWN_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  ERROR_MANAGER& reporter = main_reporter();
  // The depth is recorded before the push so that the pop removes this context together with any
  // left above it. Messages about the operand appear inside this context.
  const int depth = reporter.context_depth();
  reporter.push_context_no_position(VER_ID(VER_in_unknown_access), text_of(env, node).c_str());
  const bool target = env.target;
  env.target = true;
  int errors = VOP_WITH_ONE_EXPR::verify(node, env, out);
  // The former value is restored, not false, so an access nested in another one leaves the outer
  // setting intact.
  env.target = target;
  reporter.pop_contexts_to(depth);
  return errors;
}
int VOP_UNKNOWN_ACCESS::check_domain(VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int d) const {
  env.domain = d;
  // Only a real will do. An integer operand is refused and not converted, since a conversion node
  // around it would no longer be a variable access.
  if (d == D_REAL || d == D_ERROR) return 0;
  std::string text = text_of(env, node.first);
  return report(VER_ID(VER_not_a_real_unknown_variable), text.c_str(), domain_name(env, d).c_str());
}
int VOP_UNKNOWN_ACCESS::set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int level) const {
  env.constancy = static_cast<std::uint8_t>(level);
  if (!node.first) return 0;
  // Tested before the kind of access, so an operand that fails both tests gets one message. A
  // constant operand is tolerated while an algorithm is current.
  if (level > 0 && !env.current_algorithm())
    return report(VER_ID(VER_non_variable_expression), text_of(env, node.first).c_str());
  if (env.expressions().node(node.first).oper()->access_kind() != 8)
    return report(VER_ID(VER_not_a_variable_access), text_of(env, node.first).c_str());
  return 0;
}
int VOP_UNKNOWN_ACCESS::check_linearity(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, int flag) const {
  // This is where the unknown's flag starts: products, divisions and the other linearity steps
  // combine the 1 set here.
  env.nonlinear = 1;
  // An unknown inside an unknown is reported but not counted as an error, as the method still
  // returns 0.
  if (flag && node.first) report(VER_ID(VER_two_unknowns), text_of(env, node.first).c_str());
  return 0;
}

int VOP_CARDINAL::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION copy = node;
  env.reset_state();
  NODE_NUMBER operand = copy.first;
  int errors = verified(env, copy.first, operand);
  // The kind is looked at only if the operand verified without errors, which avoids a second
  // message for the same operand.
  if (!errors && operand && env.expressions().node(operand).oper()->access_kind() != 7) {
    std::string text = text_of(env, operand);
    errors += report(VER_ID(VER_not_an_interface_access), text.c_str(), keyword_text(keyword().id));
  }
  out = make_node(env.expressions(), operand);
  // Drops what the operand's verification left in `env`, so that only the integer domain set next
  // describes the result.
  env.reset_state();
  env.domain = D_INTEGER;
  return errors;
}

int VOP_REAL_RND_FCT::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  static const SYMBOL_ID role("INST_op_name_law");
  const LAW_PARAMETER_DOMAINS law_domains = law_parameter_domains(law());
  NODE_NUMBER list = node.first;
  // The strictness of the surrounding expression is saved, because verifying the law's arguments
  // goes through the same environment.
  const std::uint8_t strictness = env.strictness;
  int errors = env.verify_expression_domains(keyword_text(keyword().id), list, role.id, law_domains.domains,
                                             law_domains.count, law_domains.repeated, 0);
  env.strictness = strictness;
  // If no list comes back, the node is built again with its original arguments.
  out = make_node(env.expressions(), list ? list : node.first);
  env.domain = D_REAL;
  // A draw is not constant even when each of its parameters is, so their constancy is not used.
  env.constancy = 0;
  env.nonlinear = 0;
  env.element_count = 1;
  return errors;
}

// ---------------------------------------------------------------------------------------
// FORMAT: conversions of the format text against the list of expressions.

int VOP_FORMAT::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION copy = node;
  env.reset_state();
  NODE_NUMBER list = copy.second;
  int errors = verified(env, copy.second, list);
  // Saved before the state is reset at the end: the formatted text is as constant as the
  // expressions it shows.
  const std::uint8_t constancy = env.constancy;
  const char* format = env.pool().text_or_empty(copy.first);
  std::vector<int> expected;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    // "%%" stands for a literal percent sign and consumes no expression; both characters are
    // skipped.
    if (p[1] == '%') {
      ++p;
      continue;
    }
    // Keeps the position of the "%", so a message about an unknown conversion quotes the format
    // from there.
    const char* start = p;
    ++p;
    while ((*p >= '0' && *p <= '9') || *p == '.') ++p;
    switch (*p) {
      case 'e': case 'f': case 'g': case 'E': case 'G': expected.push_back(D_REAL); break;
      case 'd': case 'i': expected.push_back(D_INTEGER); break;
      case 's': expected.push_back(D_SYMBOL); break;
      default:
        errors += report(VER_ID(VER_unknown_format), start);
        // Steps back from the terminator so that the loop's increment does not run past it. In
        // "100%" the scan reaches the end after "%", reports, returns to "%", and the increment
        // then lands on the terminator and stops.
        if (!*p) --p;
        break;
    }
  }
  // Skipped after an error, because a conversion that was not recognised has no entry in
  // `expected` and the later ones would be matched with the wrong expressions.
  if (!errors) {
    const int wanted = static_cast<int>(expected.size());
    if (list) {
      int counter = 0;
      // Not cyclic, so surplus expressions are counted but not typed. For "%d %f" the expected
      // domains are integer and real: three expressions bring `counter` to 3 and only a warning, a
      // single one leaves it at 1 and is an error. An integer given for "%f" is wrapped into a
      // real.
      errors += VRL1_EXPRESSION::check_list_domains(list, env, format, expected.data(), wanted, counter, false);
      if (counter > wanted)
        report(VER_ID(VER_too_many_expressions_to_format), format);
      else if (counter < wanted)
        errors += report(VER_ID(VER_not_enough_expressions_to_format), format);
    } else if (wanted > 0) {
      errors += report(VER_ID(VER_not_enough_expressions_to_format), format);
    }
  }
  out = env.expressions().intern_number({copy.op, copy.first, list});
  // The reset must come before the assignments below, which describe the resulting text and not
  // its operands.
  env.reset_state();
  env.domain = D_SYMBOL;
  env.constancy = constancy;
  return errors;
}
