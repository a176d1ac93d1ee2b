// vrl1_transition.cpp: setters, verification, instantiation and the text and XML forms
// of transitions; the law table.
#include "model/vrl1_transition.h"

#include <ostream>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_object.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Checks, completes and prints the alternatives of occurrence rules, guided by a table of
// probability laws. The setters store what was read, verify tests that the kind, action and law
// fit together, and instantiate resolves the expressions and adds the effects that failures and
// repairs imply. Those effects go two ways: the action stays in the transition, while the
// condition is joined to the one the caller passes for the whole rule. The law table gives both
// verify and check_law_values the parameter domains, and tells the latter which bounds to apply.
// Setters and verify return the running error total, whereas instantiate returns only the errors
// of its own call.
enum LAW_CHECK { NONE, UNIT, POSITIVE, WEIBULL, GUMBEL, LOGNORMAL, GAMMA };

struct LAW_ROW {
  const char* domains;  ///< One letter per parameter: I integer, R real.
  bool repeatable;      ///< The pattern may repeat.
  LAW_CHECK check;      ///< Check of constant values.
};

// Rows are found by index and the macro drops its code argument, so laws.def must list the laws in
// code order, one row for each code from 1 to LAW_LAST. The empty first row takes up index 0,
// which means no law.
const LAW_ROW LAWS[LAW_LAST + 1] = {
    {"", false, NONE},
#define LAW(code, domains, repeatable, check) {domains, repeatable, check},
#include "model/laws.def"
};

const LAW_ROW* law_row(int code) { return code >= 1 && code <= LAW_LAST ? &LAWS[code] : nullptr; }

const char* name_text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }

bool is_failure_variable(const VRL1_VARIABLE* variable) {
  return variable && variable->kind == VRL1_VARIABLE::FAILURE;
}

}  // namespace

int law_parameter_domains(int code, int* domains, bool* repeatable) {
  const LAW_ROW* row = law_row(code);
  // An unknown code leaves both outputs untouched, so callers initialise them beforehand.
  if (!row) return 0;
  int count = 0;
  for (const char* letter = row->domains; *letter; ++letter) domains[count++] = *letter == 'I' ? D_INTEGER : D_REAL;
  if (repeatable) *repeatable = row->repeatable;
  return count;
}

int VRL1_TRANSITION::set_action(std::uint32_t expression, const SYMBOL_POOL& pool) {
  if (action != 0) errors += main_reporter().report("SCAN_action_defined_twice", name_text(pool, name));
  action = expression;
  return errors;
}

int VRL1_TRANSITION::set_law(int code, std::uint32_t parameter, const SYMBOL_POOL& pool) {
  if (law != 0) errors += main_reporter().report("SCAN_law_defined_twice", name_text(pool, name));
  // Code and parameter are replaced together, so a parameter from an earlier law never stays
  // behind with the new code.
  law = code;
  law_parameter = parameter;
  return errors;
}

int VRL1_TRANSITION::set_repaired(const VRL1_NAME_LIST& failures, const SYMBOL_POOL& pool) {
  // Every pair is compared, so a name listed twice gives one report and a name listed three times
  // gives three. The list is stored with its duplicates either way.
  for (unsigned int i = 1; i <= failures.count(); ++i)
    for (unsigned int j = i + 1; j <= failures.count(); ++j)
      if (*failures.at(j) == *failures.at(i))
        errors += main_reporter().report("SCAN_name_used_twice_error", name_text(pool, *failures.at(i)));
  repaired.assign(failures);
  return errors;
}

int VRL1_TRANSITION::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  const char* own_name = name_text(pool, name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_transition), pool_text(pool, name));
  int count = 0;
  switch (kind) {
    case TRANSITION:
      if (!action) count += main_reporter().report("VER_action_forgotten", own_name);
      break;
    case REPAIR:
      // A repair that lists failures needs no action of its own, since instantiate derives one
      // from the list; without a list the action must be written out.
      if (repaired.count() > 0) {
        for (unsigned int k = 1; k <= repaired.count(); ++k)
          if (!is_failure_variable(env.find_variable(*repaired.at(k))))
            count += main_reporter().report("VER_not_a_failure", name_text(pool, *repaired.at(k)), own_name);
      } else if (!action) {
        count += main_reporter().report("VER_action_forgotten", own_name);
      }
      break;
    case FAILURE:
    case UNAVAILABILITY:
      // A name that is a failure variable gets its action from instantiate, so only other names
      // need an explicit one.
      if (!is_failure_variable(env.find_variable(name)) && !action)
        count += main_reporter().report("VER_action_forgotten", own_name);
      // This test has to come before instantiation, which turns the kind into FAILURE.
      if (kind == UNAVAILABILITY && law != LAW_INS)
        count += main_reporter().report("VER_indispo_not_instaneous", own_name);
      break;
    default:
      break;
  }
  if (law_parameter) {
    int domains[8] = {};
    bool repeatable = false;
    int expected = law_parameter_domains(law, domains, &repeatable);
    count += env.verify_expression_domains(name, *this, law_parameter, VER_ID(INST_op_name_law), domains,
                                           expected, repeatable, 1);
  }
  if (action) count += env.verify_expression(name, *this, action, VER_ID(INST_op_name_action), D_NONE, 1);
  errors += count;
  return errors;
}

int VRL1_TRANSITION::check_law_values(VRL1_ENVIRONNEMENT& env) {
  const LAW_ROW* row = law_row(law);
  if (!row || row->check == NONE || !law_parameter) return 0;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL1_LIST values;
  // Evaluating the parameter expression flattens it into a list of values, in which entries that
  // aren't constants keep another kind and are skipped below.
  table.node(law_parameter).evaluate_list(values, env, table);
  int domains[8] = {};
  int expected = law_parameter_domains(law, domains, nullptr);
  int count = 0;
  for (unsigned int k = 1; k <= values.count(); ++k) {
    const VRL1_LIST_ENTRY& entry = values.at(k);
    const int position = static_cast<int>(k);
    // Only known constants of the expected domain are checked.
    if (entry.kind != domains[(position - 1) % expected] || (entry.kind != D_INTEGER && entry.kind != D_REAL))
      continue;
    const double value = entry.kind == D_INTEGER ? entry.integer : entry.real;
    auto out_of = [&](double low, double high) {
      // Both bounds are allowed values, so 0 and 1 pass the UNIT check.
      if (value < low || value > high)
        count += main_reporter().report("INST_law_value_out_of_bounds", position, low, high, value);
    };
    auto negative = [&]() {
      if (value < 0) count += main_reporter().report("INST_law_value_negative", position, value);
    };
    // The cases use the position in the whole list, not the wrapped one, so a repeated pattern
    // doesn't bring its bounds along: under UNIT only the very first value is tested.
    switch (row->check) {
      case UNIT:
        if (position == 1) out_of(0.0, 1.0);
        break;
      case POSITIVE:
        if (position == 1 && value < 0) count += main_reporter().report("INST_negative_law_value", value);
        break;
      case WEIBULL:
        if (position == 1) out_of(1.0, 3.0);
        if (position == 2 || position == 4) negative();
        break;
      case GUMBEL:
        if (position <= 2) negative();
        break;
      case LOGNORMAL:
        if (position == 1) out_of(1.0, 3.0);
        break;
      case GAMMA:
        if (position == 1) out_of(1.0, 2.0);
        break;
      case NONE:
        break;
    }
  }
  return count;
}

int VRL1_TRANSITION::instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t& rule_condition) {
  SYMBOL_POOL& pool = env.pool();
  VRL1_EXPRESSION_TAB& table = env.expressions();
  const char* own_name = name_text(pool, name);
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "INST_in_transition_instanciation", own_name);
  int count = 0;
  if (law_parameter) {
    // Instantiation comes before the value check because parameters may become constants only at
    // this point.
    count += env.instantiate_expression(name, *this, law_parameter, SYMBOL_ID("INST_op_name_law"));
    if (law_parameter) count += check_law_values(env);
  }
  // From here on an unavailability is handled as a failure, including the implicit action and
  // condition below.
  if (kind == UNAVAILABILITY) kind = FAILURE;
  std::uint32_t implicit_condition = 0;
  std::uint32_t implicit_action = 0;
  const VRL1_OBJECT* object = env.current_object();
  const std::uint32_t object_name = object ? object->name : 0;
  if (kind == FAILURE && object) {
    const VRL1_VARIABLE* failure = object->find_variable(name);
    if (is_failure_variable(failure)) {
      if (failure->replacing_failure())
        count += main_reporter().report("INST_replace_a_occ_rule_failure", own_name, name_text(pool, object_name));
      std::uint32_t access = table.variable_access_index(name, object_name);
      // The failure sets its variable to true and requires it to be false beforehand, so it can't
      // occur again while already present.
      implicit_action = OP_ASSIGNATION.make_node(table, access, CN_TRUE);
      implicit_condition = OP_BOOLEAN_EQUAL.make_node(table, access, CN_FALSE);
    }
  } else if (kind == REPAIR) {
    for (unsigned int k = 1; k <= repaired.count(); ++k) {
      std::uint32_t access = table.variable_access_index(*repaired.at(k), object_name);
      std::uint32_t reset = OP_ASSIGNATION.make_node(table, access, CN_FALSE);
      std::uint32_t failed = OP_BOOLEAN_EQUAL.make_node(table, access, CN_TRUE);
      // Each new part is put in front of the earlier ones. For failures F1 and F2 the action
      // becomes F2 := false, then F1 := false, and the condition F2 = true or F1 = true, so one
      // present failure is enough to allow the repair.
      implicit_action = implicit_action ? OP_ACTION_SEPARATION.make_node(table, reset, implicit_action) : reset;
      implicit_condition = implicit_condition ? OP_BOOLEAN_OR.make_node(table, failed, implicit_condition) : failed;
    }
  }
  // The implicit condition is added without being instantiated here, so the caller must
  // instantiate the rule's condition after its transitions. Calls for several transitions
  // accumulate in the same condition through the and.
  if (implicit_condition)
    rule_condition = rule_condition ? OP_BOOLEAN_AND.make_node(table, implicit_condition, rule_condition)
                                    : implicit_condition;
  // The implicit action goes before the written one and is joined before the instantiation below,
  // so that both parts are instantiated together.
  if (implicit_action)
    action = action ? OP_ACTION_SEPARATION.make_node(table, implicit_action, action) : implicit_action;
  if (action) count += env.instantiate_expression(name, *this, action, SYMBOL_ID("INST_op_name_action"));
  // Tested after instantiation, so it also catches an action that instantiation has reduced to
  // nothing.
  if (!action) count += main_reporter().report("VER_no_action", own_name);
  errors += count;
  return count;
}

void VRL1_TRANSITION::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  XML_NODE* alternative = node.add_child("ALTERNATIVE");
  alternative->add_child("NAME", name_text(pool, name));
  if (label) alternative->add_child("LABEL", name_text(pool, label));
  if (law) alternative->add_child("DIST", law_keyword(law));
  if (law_parameter) alternative->add_child("PARAMETER", expression_text(table, law_parameter, pool, 1));
  alternative->add_child("TYPE", transition_kind_keyword(kind));
  if (action) alternative->add_child("INDUCING", expression_text(table, action, pool, 1));
  for (unsigned int k = 1; k <= repaired.count(); ++k) alternative->add_child("REPAIR", name_text(pool, *repaired.at(k)));
}

void VRL1_TRANSITION::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                                 int flag) const {
  stream << "\n\t\t  " << transition_kind_keyword(kind) << ' ' << binding_context().instance_name_text(name, pool, true);
  if (kind == REPAIR && repaired.count() > 0 && flag == 0) {
    stream << "\n\t\t  " << keyword_text(SYMBOL_ID("INST_repair_keyword"));
    for (unsigned int k = 1; k <= repaired.count(); ++k)
      stream << ' ' << BINDING_CONTEXT::quote_name(name_text(pool, *repaired.at(k)));
  }
  write_label("\t\t  ", stream, pool);
  if (law_parameter) {
    // The law keyword is part of the prefix, and the parenthesis opened by the last argument of
    // the call is closed by hand after it.
    std::string prefix = std::string("\t\t  ") + keyword_text(SYMBOL_ID("INST_op_name_law")) + ' ' + law_keyword(law);
    stream << '\n';
    print_keyword_expression(stream, pool, table, law_parameter, 70, prefix.c_str(), SYMBOL_ID("INST_op_no_name"), " (");
    stream << ")\n";
  }
  if (action)
    print_keyword_expression(stream, pool, table, action, 70, "\t\t  ", SYMBOL_ID("INST_op_transition_action_keyword"),
                             " ");
}
