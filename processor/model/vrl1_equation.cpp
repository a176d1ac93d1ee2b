// vrl1_equation.cpp: setters, verification, instantiation into normal form and the text
// and XML forms of equations.
#include "model/vrl1_equation.h"

#include <ostream>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {
const char* name_text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }

template <class V>
void set_once(V& field, V value, const char* id, VRL1_EQUATION& equation, const SYMBOL_POOL& pool) {
  // A field holding 0 counts as unset, so the first non-zero value is silent. With 41 already
  // stored, setting 57 is reported under the equation's name, the report's result is added to
  // errors, and 57 still replaces 41.
  if (field != 0) equation.errors += main_reporter().report(id, name_text(pool, equation.name));
  field = value;
}
}  // namespace

int VRL1_EQUATION::set_condition(std::uint32_t expression, const SYMBOL_POOL& pool) {
  // The returned count is the equation's running total, so it includes errors from earlier setters
  // and not just this call.
  set_once(condition, expression, "SCAN_condition_defined_twice", *this, pool);
  return errors;
}

int VRL1_EQUATION::set_kind(int value, const SYMBOL_POOL& pool) {
  // The template argument is spelled out because the field is a std::int32_t and the value an int;
  // both parameters must resolve to the same V.
  set_once<std::int32_t>(kind, value, "SCAN_kind_defined_twice", *this, pool);
  return errors;
}

int VRL1_EQUATION::set_formula(std::uint32_t expression, const SYMBOL_POOL& pool) {
  set_once(formula, expression, "SCAN_formula_defined_twice", *this, pool);
  return errors;
}

int VRL1_EQUATION::set_system(std::uint32_t system_name, const SYMBOL_POOL& pool) {
  set_once(system, system_name, "SCAN_system_defined_twice", *this, pool);
  return errors;
}

int VRL1_EQUATION::overload_with(const VRL1_EQUATION& redefinition) {
  VRL1_CHARACTERISTIC::merge(redefinition);
  // The position is replaced even when the redefinition gives nothing else, so the contexts pushed
  // by verify and instantiate then point at the redefinition. The fields below treat 0 as not
  // given and keep the old value; errors and linear are not touched here.
  file = redefinition.file;
  line = redefinition.line;
  if (redefinition.kind) kind = redefinition.kind;
  if (redefinition.condition) condition = redefinition.condition;
  if (redefinition.formula) formula = redefinition.formula;
  if (redefinition.system) system = redefinition.system;
  return 0;
}

int VRL1_EQUATION::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  const char* own_name = name_text(pool, name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_equation), pool_text(pool, name));
  if (condition)
    errors += env.verify_expression(name, *this, condition, VER_ID(INST_op_name_condition), D_BOOLEAN, 0);
  if (formula) {
    int formula_errors = env.verify_expression(name, *this, formula, VER_ID(INST_op_name_formula), D_BOOLEAN, 1);
    errors += formula_errors;
    // env.nonlinear is read right after the formula's own check, and only when that check found no
    // error. A formula that already failed therefore does not get a second report about missing
    // unknowns.
    if (formula_errors == 0 && env.nonlinear == 0)
      errors += main_reporter().report("VER_no_unknown_in_equation", own_name);
  }
  // An unset kind becomes LINEAR here. A later set_kind would then be reported as a second
  // definition, because the field is no longer 0.
  if (kind == 0) kind = LINEAR;
  if (!system) errors += main_reporter().report("VER_no_equation_system_defined", own_name);
  return errors;
}

int VRL1_EQUATION::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "INST_in_equation_instanciation",
                        name_text(pool, name));
  // Errors of the two instantiations reach the caller through the reporter only.
  if (condition) env.instantiate_expression(name, *this, condition, SYMBOL_ID("INST_op_name_condition"));
  if (formula) {
    // linearize works on the environment's shared unknown list, so terms left by an earlier
    // equation must go first. The blank entry appended next reserves position 1 for the constant
    // term; real unknowns start at position 2.
    env.unknowns().clear();
    env.unknowns().append(VRL0_UNKNOWN());
    env.instantiate_expression(name, *this, formula, SYMBOL_ID("INST_op_name_formula"));
    // errors is the running total, so an equation that already failed in a setter or in verify is
    // instantiated but not linearized. The formula is tested again so that the steps below always
    // have a node to work on.
    if (errors == 0 && formula) {
      errors += linearize(env);
      if (errors == 0) errors += build_normal_form(env);
    }
  }
  return errors;
}

int VRL1_EQUATION::linearize(VRL0_INST_ENVIRONNEMENT& env) {
  // A non-zero result leaves before linear is cleared, so the previous linear form stays in place;
  // instantiate adds the result to errors and skips the normal form.
  if (int result = env.expressions().node(formula).linear_coefficients(env, true)) return result;
  BLOCTAB<VRL0_UNKNOWN>& terms = env.unknowns();
  if (env.evaluate) {
    for (unsigned int k = 1; k <= terms.count(); ++k) {
      NODE_NUMBER value = terms.at(k)->coefficient;
      // The reduction works on a local copy, and a coefficient that cannot be reduced keeps its
      // expression.
      if (value && reduce_to_value(env, value)) terms.at(k)->coefficient = value;
    }
  }
  linear.clear();
  for (unsigned int k = 1; k <= terms.count(); ++k) {
    const VRL0_UNKNOWN* term = terms.at(k);
    // Unknowns without a coefficient are dropped, but the constant entry is kept even when it is
    // 0, so position 1 of linear is always the constant. For example, a constant 0 followed by x
    // with c1, y with 0 and z with c2 gives three terms: the constant, x and z.
    if (k > 1 && !term->coefficient) continue;
    VRL1_LINEAR_TERM copy;
    copy.unknown = k == 1 ? 0 : term->unknown;
    copy.coefficient = term->coefficient;
    linear.append(copy);
  }
  return 0;
}

int VRL1_EQUATION::build_normal_form(VRL0_INST_ENVIRONNEMENT& env) {
  VRL1_EXPRESSION_TAB& table = env.expressions();
  NODE_NUMBER sum = 0;
  for (unsigned int k = 2; k <= linear.count(); ++k) {
    const VRL1_LINEAR_TERM* term = linear.at(k);
    // The comparison is on node numbers, so only the two constant nodes for 1 count as unit. A
    // coefficient expression that merely amounts to 1 still gets a multiplication.
    const bool unit = term->coefficient == CN_INT1 || term->coefficient == CN_REAL1;
    // The sum grows to the left in term order. With constant c, coefficient 2 on x and 1 on y, the
    // loop builds 2*x, then 2*x + y; the constant is added last, giving (2*x + y) + c = 0.0.
    NODE_NUMBER product = unit ? term->unknown : OP_REAL_MUL.make_node(table, term->coefficient, term->unknown);
    sum = sum ? OP_REAL_PLUS.make_node(table, sum, product) : product;
  }
  // An equation without unknowns keeps its constant alone on the left.
  if (linear.count() > 0 && linear.at(1)->coefficient) {
    const NODE_NUMBER constant = linear.at(1)->coefficient;
    sum = sum ? OP_REAL_PLUS.make_node(table, sum, constant) : constant;
  }
  // With neither unknowns nor a constant, the left side falls back to the real zero node and the
  // formula becomes 0.0 = 0.0, so it is never left at 0.
  formula = OP_REAL_EQUAL.make_node(table, sum ? sum : NODE_NUMBER(CN_REAL0), CN_REAL0);
  return 0;
}

void VRL1_EQUATION::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  XML_NODE* element = node.add_child("EQUATION");
  if (name) element->add_child("NAME", name_text(pool, name));
  if (system) element->add_child("SYSTEM", name_text(pool, system));
  if (kind) element->add_child("KIND", linear_keyword(kind));
  if (condition) element->add_child("CONDITION", expression_text(table, condition, pool, 1));
  // After a successful instantiate this is the normal form, not the formula as it was first given.
  if (formula) element->add_child("FORMULA", expression_text(table, formula, pool, 1));
}

void VRL1_EQUATION::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  if (!formula) return;
  if (name) stream << "\t  " << BINDING_CONTEXT::quote_name(name_text(pool, name));
  // The linear keyword is written without looking at kind, so an equation not yet verified, with
  // kind 0, prints the same as a verified one.
  stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_kind_keyword")) << ' '
         << keyword_text(SYMBOL_ID("INST_linear_keyword"));
  stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_equation_system_keyword")) << ' '
         << (system ? BINDING_CONTEXT::quote_name(name_text(pool, system)) : std::string());
  write_label("\t\t", stream, pool);
  if (condition) {
    stream << '\n';
    print_keyword_expression(stream, pool, table, condition, 70, "\t\t", SYMBOL_ID("INST_op_name_condition"), " ");
  }
  stream << '\n';
  print_keyword_expression(stream, pool, table, formula, 70, "\t\t", SYMBOL_ID("INST_op_name_formula"), " ");
  stream << ";\n";
}
