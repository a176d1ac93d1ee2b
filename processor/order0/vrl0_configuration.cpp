// vrl0_configuration.cpp: building, checking, instantiating, applying and writing the
// configurations of a study.
#include "order0/vrl0_configuration.h"

#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "model/algorithme_od.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_variable.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Tested against a variable's role in both instantiate and set_value. The two filters must agree:
// otherwise a design pass would store values it had not evaluated, or evaluate some it never
// stores.
constexpr std::uint8_t DESIGN_ROLE = 2;  // Role of the variables a design-values pass sets.

// The IF of `domain` choosing between `value` when `flag` holds and `otherwise`.
NODE_NUMBER flagged_value(VRL1_EXPRESSION_TAB& table, int domain, NODE_NUMBER flag, NODE_NUMBER value,
                          NODE_NUMBER otherwise) {
  // The generic IF takes its choice as an integer selector, so the boolean flag is converted
  // first. The two branches travel as one separated pair, value first and otherwise second;
  // swapping them would invert the meaning of the flag.
  const NODE_NUMBER selector = OP_BOOL_INTO_INTEGER.make_node(table, flag);
  const NODE_NUMBER pair = OP_FREE_SEPARATION.make_node(table, value, otherwise);
  return VOP_GEN_IF::typed_operator(domain)->make_node(table, selector, pair);
}

// The value a variable holds now, or the zero of its domain.
NODE_NUMBER current_or_zero(VRL1_EXPRESSION_TAB& table, const VRL1_VARIABLE& variable) {
  // Node 0 means that the variable holds no value. The fallback matters because an IF needs a
  // usable second branch: an integer variable without a value gives IF(flag, new, 0).
  if (NODE_NUMBER value = variable.value()) return value;
  switch (variable.domain()) {
    case D_BOOLEAN: return CN_FALSE;
    case D_INTEGER: return CN_INT0;
    case D_REAL: return CN_REAL0;
    default: return OP_SYMBOL_ACCESS.make_word_node(table, 0);
  }
}

}  // namespace

// Resolution.

bool VRL0_CONFIG_ASSOCIATION::resolve(VRL1_ENVIRONNEMENT& env, bool report, VRL1_OBJECT*& found_object,
                                      VRL1_VARIABLE*& found_variable) {
  SYMBOL_POOL& pool = env.pool();
  // The name replaces 0 in the association itself, so this is a lasting change: later calls skip
  // the lookup, and messages or XML written afterwards show the global object's name.
  if (object == 0) object = pool.intern(keyword_catalogue().text(SYMBOL_ID("INST_GLOBAL_OBJ_keyword")));
  // Cleared before any early return, so a failed call leaves the variable null. The object can
  // still be non-null after a failure, so callers must test the returned value, not the object
  // pointer.
  found_variable = nullptr;
  found_object = env.model().find_object(object);
  if (found_object == nullptr) {
    if (report) main_reporter().report("CONFIG_object_not_defined", pool.text_or_empty(object));
    return false;
  }
  // Both conditions are needed: an object of this kind whose name was not generated can still be
  // configured. The test precedes the variable lookup, so the report is the same whether or not
  // the variable exists.
  if (found_object->kind == VRL1_OBJECT::OD_BUILT && is_od_generated_name(pool, object)) {
    if (report) main_reporter().report("CONFIG_OD_modif_loosed", pool.text_or_empty(variable), pool.text_or_empty(object));
    return false;
  }
  found_variable = found_object->variables.find_by_name(variable);
  if (found_variable == nullptr) {
    if (report)
      main_reporter().report("CONFIG_variable_not_defined", pool.text_or_empty(variable), pool.text_or_empty(object));
    return false;
  }
  return true;
}

// A form equal to 0 counts as absent. With read 12, verified 15 and instantiated 0 the result is
// 15; once instantiated becomes 20 it is 20. Callers can therefore ask at any stage and get the
// most advanced form.
std::uint32_t VRL0_CONFIG_AFFECTATION::value_in_use() const {
  if (value.instantiated) return value.instantiated;
  if (value.verified) return value.verified;
  return value.read;
}

// Building.

VRL0_CONFIGURATION::VRL0_CONFIGURATION(const FILE_READ_ELT& position, std::uint32_t name_handle)
    : FILE_READ_ELT(position), name(name_handle) {}

int VRL0_CONFIGURATION::set_description(std::uint32_t text, const SYMBOL_POOL& pool) {
  // Handle 0 is the unset mark, so passing a text of 0 leaves the description open and the next
  // call can still store one without a report.
  if (description == 0) {
    description = text;
    return 0;
  }
  return main_reporter().report("CONFIG_description_defined_twice", pool.text_or_empty(description),
                                pool.text_or_empty(text));
}

int VRL0_CONFIGURATION::add_manual_rule(std::uint32_t rule, const SYMBOL_POOL& pool) {
  // The duplicate test comes before the append, which keeps each handle at most once in the list
  // when rules are added through this method.
  if (contains_manual_rule(rule))
    return main_reporter().report("CONFIG_manual_rule_defined_twice", pool.text_or_empty(rule));
  manual_rules.append(rule);
  return 0;
}

int VRL0_CONFIGURATION::add_config_fiab(const VRL0_CONFIG_FIAB& override, const SYMBOL_POOL& pool) {
  int result = 0;
  // Positions in these tables run from 1 to count(), and 0 means not found. The loop does not stop
  // at the first match: adding a third override for the same failure reports twice, once for each
  // earlier one.
  for (unsigned int k = 1; k <= overrides.count(); ++k) {
    const VRL0_CONFIG_FIAB& listed = *overrides.at(k);
    if (listed.object == override.object && listed.variable == override.variable)
      result += main_reporter().report("CONFIG_config_fiab_defined_twice_on_same_object_failure",
                                       pool.text_or_empty(override.variable), pool.text_or_empty(override.object));
  }
  // A duplicate is still appended, whatever was reported. The list order is also the order in
  // which apply treats the overrides.
  overrides.append(override);
  return result;
}

void VRL0_CONFIGURATION::add_assignment(const FILE_READ_ELT& where, std::uint32_t object, std::uint32_t variable,
                                        std::uint32_t expression) {
  VRL0_CONFIG_AFFECTATION assignment;
  assignment.set_names(object, variable);
  assignment.position = where;
  // Only the form as read is filled here. The verified and instantiated forms belong to later
  // steps, and value_in_use falls back on this one until they exist.
  assignment.value.read = expression;
  assignments.append(assignment);
}

// Checks.

int VRL0_CONFIGURATION::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_MANAGER& reporter = main_reporter();
  ERROR_CONTEXT context(reporter, pool.text_or_empty(file), line, "VER_in_verify_configuration",
                        pool.text_or_empty(name));
  int errors = 0;
  for (unsigned int k = 1; k <= assignments.count(); ++k) {
    VRL0_CONFIG_AFFECTATION& assignment = *assignments.at(k);
    // Counted apart from the total so that the flag check below runs only for an assignment that
    // is itself free of errors.
    int found = 0;
    {
      // The inner block bounds this context: it ends before the flag check, whose report is then
      // made under the configuration's context alone.
      ERROR_CONTEXT value_context(reporter, pool.text_or_empty(assignment.position.file), assignment.position.line,
                                  "VER_in_verify_config_value", pool.text_or_empty(assignment.variable),
                                  pool.text_or_empty(assignment.object));
      VRL1_OBJECT* object = nullptr;
      VRL1_VARIABLE* variable = nullptr;
      if (!assignment.resolve(env, true, object, variable)) {
        ++found;
      } else {
        // The expression is verified as seen from the object that owns the variable. The binding
        // and the current object must both be undone before the next assignment, or its names
        // would be looked up against the wrong object.
        env.set_current_object(object);
        env.bind_object(object->type, object->name);
        found += variable->verify_config_value(env, assignment.value, assignment.position);
        env.unbind_object(object->name);
        env.set_current_object(nullptr);
      }
    }
    errors += found;
    if (type != CONFIG_DRAPEAU || found != 0) continue;
    // The pointers found above ended with their block, so the names are resolved again, silently
    // since the first pass has already succeeded.
    VRL1_OBJECT* object = nullptr;
    VRL1_VARIABLE* variable = nullptr;
    if (assignment.resolve(env, false, object, variable) && variable->constant_kind() == 2)
      errors += reporter.report("VER_flag_modif_concept_const", pool.text_or_empty(assignment.variable),
                                pool.text_or_empty(assignment.object), pool.text_or_empty(name));
  }
  for (unsigned int k = 1; k <= overrides.count(); ++k) {
    VRL0_CONFIG_FIAB& override = *overrides.at(k);
    ERROR_CONTEXT fiab_context(reporter, pool.text_or_empty(override.file), override.line, "VER_in_verify_config_fiab",
                               pool.text_or_empty(override.variable), pool.text_or_empty(override.object));
    VRL1_OBJECT* object = nullptr;
    VRL1_VARIABLE* variable = nullptr;
    if (!override.resolve(env, true, object, variable)) {
      // The refusal is already reported by resolve, which returns only true or false, so the error
      // is counted here by hand.
      ++errors;
    } else if (variable->kind != VRL1_VARIABLE::FAILURE) {
      // The tests go from general to specific: the target must exist, be a failure, then already
      // have reliability data. The last one guarantees a non-null reference for the verification
      // in the final branch.
      errors += reporter.report("CONFIG_variable_is_not_a_failure", pool.text_or_empty(override.variable),
                                pool.text_or_empty(override.object));
    } else if (variable->fiab_data() == nullptr) {
      errors += reporter.report("CONFIG_overload_non_fiabilistic_failure", pool.text_or_empty(override.variable),
                                pool.text_or_empty(override.object));
    } else {
      env.set_current_object(object);
      env.bind_object(object->type, object->name);
      errors += override.VRL_FIAB_DATA::verify(env, variable->fiab_data());
      env.unbind_object(object->name);
      env.set_current_object(nullptr);
    }
  }
  return errors;
}

// Instantiation.

int VRL0_CONFIGURATION::instantiate(VRL0_INST_ENVIRONNEMENT& env, bool design_only) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_MANAGER& reporter = main_reporter();
  // Taken before any work, so that the difference at the end covers only what this call reported.
  const std::uint32_t before = reporter.error_count();
  ERROR_CONTEXT context(reporter, pool.text_or_empty(file), line, "CONFIG_in_instanciating_configuration",
                        pool.text_or_empty(name));
  int errors = 0;
  for (unsigned int k = 1; k <= assignments.count(); ++k) {
    VRL0_CONFIG_AFFECTATION& assignment = *assignments.at(k);
    VRL1_OBJECT* object = nullptr;
    VRL1_VARIABLE* variable = nullptr;
    // Silent, because verify is the step that reports unresolved names. Such an assignment is
    // skipped and adds nothing to the error count.
    if (!assignment.resolve(env, false, object, variable)) continue;
    if (design_only && variable->role != DESIGN_ROLE) continue;
    env.set_current_object(object);
    env.bind_object(object->type, object->name);
    errors += assignment.value.instantiate_evaluate(env);
    env.unbind_object(object->name);
    env.set_current_object(nullptr);
  }
  if (!design_only) {
    // Raised only while the overrides are instantiated, and lowered after the loop so that the
    // next configuration using this environment does not inherit it.
    env.flag_configuration = type == CONFIG_DRAPEAU;
    for (unsigned int k = 1; k <= overrides.count(); ++k) {
      VRL0_CONFIG_FIAB& override = *overrides.at(k);
      VRL1_OBJECT* object = nullptr;
      VRL1_VARIABLE* variable = nullptr;
      if (!override.resolve(env, false, object, variable)) continue;
      env.set_current_object(object);
      env.bind_object(object->type, object->name);
      errors += override.VRL_FIAB_DATA::instantiate(env);
      env.unbind_object(object->name);
      env.set_current_object(nullptr);
    }
    env.flag_configuration = false;
  }
  // Instantiation reports its faults without always counting them: the reporter does.
  const int reported = static_cast<int>(reporter.error_count() - before);
  // The larger of the two is taken rather than the sum, since one fault may appear in both. With 1
  // returned and 3 reported the result is 3; with 2 returned and none reported it is 2.
  return reported > errors ? reported : errors;
}

// Application.

int VRL0_CONFIGURATION::apply(VRL0_INST_ENVIRONNEMENT& env, bool design_only, std::uint32_t stage) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "CONFIG_in_applying_configuration",
                        pool.text_or_empty(name));
  int errors = 0;
  if (type == CONFIG_DRAPEAU) {
    // A flag configuration does nothing in a design pass, and without an object to hold its flag
    // variable there is no condition to build.
    if (design_only || flag_object == 0) return 0;
    // The flag variable bears the configuration's own name inside flag_object. This single access
    // node then serves as the condition of every change below.
    const NODE_NUMBER flag = env.expressions().variable_access_index(name, flag_object);
    if (stage != 0) {
      // With a stage, the assignments become the actions of one rule; with stage 0, each variable
      // receives a conditional value instead. The overrides follow in both cases, as they never go
      // through the rule.
      errors += add_flag_rule(env, flag, stage);
    } else {
      for (unsigned int k = 1; k <= assignments.count(); ++k) errors += set_value(env, *assignments.at(k), false, flag);
    }
    for (unsigned int k = 1; k <= overrides.count(); ++k) apply_override(env, *overrides.at(k), flag);
    return errors;
  }
  for (unsigned int k = 1; k <= assignments.count(); ++k) {
    VRL0_CONFIG_AFFECTATION& assignment = *assignments.at(k);
    if (type == CONFIG_BASE && !design_only) {
      VRL1_OBJECT* object = nullptr;
      VRL1_VARIABLE* variable = nullptr;
      // Outside a design pass, a base configuration yields to values already set by OD. The other
      // types overwrite them, and a design pass does not make this exception.
      if (assignment.resolve(env, false, object, variable) && (variable->flags & VRL1_VARIABLE::SET_BY_OD)) continue;
    }
    errors += set_value(env, assignment, design_only, 0);
  }
  if (!design_only)
    for (unsigned int k = 1; k <= overrides.count(); ++k) apply_override(env, *overrides.at(k), 0);
  return errors;
}

int VRL0_CONFIGURATION::set_value(VRL0_INST_ENVIRONNEMENT& env, VRL0_CONFIG_AFFECTATION& assignment,
                                  bool design_only, std::uint32_t flag) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(assignment.position.file), assignment.position.line,
                        "CONFIG_in_set_value", pool.text_or_empty(assignment.position.file),
                        assignment.position.line);
  VRL1_OBJECT* object = nullptr;
  VRL1_VARIABLE* variable = nullptr;
  // Returns 0, not an error: a missing target is passed over here just as in instantiate.
  if (!assignment.resolve(env, false, object, variable)) return 0;
  if (design_only && variable->role != DESIGN_ROLE) return 0;
  NODE_NUMBER value = assignment.value_in_use();
  if (flag != 0) {
    VRL1_EXPRESSION_TAB& table = env.expressions();
    // The variable's present value becomes the branch used when the flag is off. If it holds 5 and
    // the assignment gives 10, the result is IF(flag, 10, 5), so the value must be read before
    // set_config_value replaces it.
    value = flagged_value(table, variable->domain(), flag, value, current_or_zero(table, *variable));
  }
  return variable->set_config_value(assignment.position, value);
}

void VRL0_CONFIGURATION::apply_override(VRL0_INST_ENVIRONNEMENT& env, VRL0_CONFIG_FIAB& override,
                                        std::uint32_t flag) {
  VRL1_OBJECT* object = nullptr;
  VRL1_VARIABLE* variable = nullptr;
  if (!override.resolve(env, false, object, variable)) return;
  if (flag == 0) {
    // The first unconditional override starts from a copy of the variable's own reliability data,
    // so fields the override leaves alone keep their values and the original stays untouched.
    // Later overrides merge into the data already there. A variable with neither kind of data is
    // skipped.
    if (variable->order0_fiab_data() == nullptr) {
      if (variable->fiab_data() == nullptr) return;
      const VRL0_FIAB_DATA copy(*variable->fiab_data());
      variable->set_order0_fiab_data(&copy);
    }
    // Fetched again from the variable, because the merge must reach the data it holds and not the
    // local copy, which ends with the block above.
    VRL0_FIAB_DATA* data = variable->order0_fiab_data();
    if (data == nullptr) return;
    data->merge(override, false);
    data->word = 1;
    return;
  }
  // Under a flag only the replaced failure is taken into account; the other data of the override
  // have no effect in this branch.
  if (override.replaced_failure == 0) return;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL0_FIAB_DATA* data = variable->order0_fiab_data();
  std::uint32_t current = variable->replacing_failure();
  // Without an earlier replacement, the failure stands for itself, so switching the flag off gives
  // back its normal behaviour.
  if (current == 0) current = table.variable_access_index(variable->name, object->name);
  const NODE_NUMBER kept = OP_BOOLEAN_AND.make_node(table, current, OP_BOOLEAN_NOT.make_node(table, flag));
  const NODE_NUMBER configured = OP_BOOLEAN_AND.make_node(table, override.replaced_failure, flag);
  // The result is (current AND NOT flag) OR (configured AND flag). Flag false leaves current, flag
  // true leaves configured. Since current may itself be such a formula from an earlier flag,
  // replacements nest instead of erasing one another.
  const NODE_NUMBER replaced = OP_BOOLEAN_OR.make_node(table, kept, configured);
  if (data == nullptr) {
    // Unlike the unconditional path, a failure without reliability data gets an empty set here,
    // because the replacement needs somewhere to be stored.
    VRL0_FIAB_DATA fresh = variable->fiab_data() ? VRL0_FIAB_DATA(*variable->fiab_data()) : VRL0_FIAB_DATA();
    variable->set_order0_fiab_data(&fresh);
    data = variable->order0_fiab_data();
    if (data == nullptr) return;
  }
  data->set_replace_failure(replaced, true);
  data->word = 1;
}

int VRL0_CONFIGURATION::add_flag_rule(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t flag, std::uint32_t stage) {
  SYMBOL_POOL& pool = env.pool();
  VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL1_INTER_RULE rule(*this, name);
  std::vector<NODE_NUMBER> actions;
  for (unsigned int k = 1; k <= assignments.count(); ++k) {
    VRL0_CONFIG_AFFECTATION& assignment = *assignments.at(k);
    VRL1_OBJECT* object = nullptr;
    VRL1_VARIABLE* variable = nullptr;
    if (!assignment.resolve(env, false, object, variable)) continue;
    const NODE_NUMBER target = table.variable_access_index(variable->name, object->name);
    const NODE_NUMBER action = OP_ASSIGNATION.make_node(table, target, assignment.value_in_use());
    // The variable receives no value at this point, since the rule will assign it; the mark
    // records that a configuration sets it.
    variable->flags |= VRL1_VARIABLE::SET_BY_CONFIG;
    actions.push_back(action);
  }
  // When no assignment resolves there is nothing to perform, so no rule is created and this is not
  // an error.
  if (actions.empty()) return 0;
  // Joined two by two: a long list stays within the depth every walk can take.
  const NODE_NUMBER list = join_balanced(table, OP_ACTION_SEPARATION, std::move(actions));
  // All three settings are attempted so that their errors add up. The language does not fix the
  // order in which they are evaluated, so none may depend on another. A rule with an error is not
  // attached.
  int errors = rule.set_then(list, pool) + rule.set_condition(flag, pool) + rule.add_stage(stage, pool);
  if (errors != 0) return errors;
  // The rule goes to the object that holds the flag, not to the objects it assigns; its targets
  // can therefore belong to several objects.
  VRL1_OBJECT* holder = env.model().find_object(flag_object);
  if (holder == nullptr) return main_reporter().report("CONFIG_object_not_defined", pool.text_or_empty(flag_object));
  return holder->add_inter_rule(rule, pool);
}

// XML form.

void VRL0_CONFIGURATION::write_xml(XML_NODE& parent, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions,
                                   std::uint32_t flags) const {
  // Only the low three bits choose the form: 0x801 gives the tree, 0x800 the fact base.
  const bool tree = (flags & 7) == 1;
  if (tree && type != CONFIG_DRAPEAU) return;
  XML_NODE* element = parent.add_child(tree ? "FLAG" : "CONFIGURATION");
  if (name) element->add_child("NAME", pool.text_or_empty(name));
  // The tree form leaves out the type, which can only be a flag, and the assignments. Name, label
  // and overrides are common to both forms.
  if (!tree) {
    element->add_child("TYPE", configuration_type_code(type));
    for (unsigned int k = 1; k <= assignments.count(); ++k) {
      const VRL0_CONFIG_AFFECTATION& assignment = *assignments.at(k);
      XML_NODE* child = element->add_child("AFFECTATION");
      child->add_child("OBJECT", pool.text_or_empty(assignment.object));
      child->add_child("VARIABLE", pool.text_or_empty(assignment.variable));
      // The text depends on when this is called: the expression as read before the checks, the
      // evaluated value after instantiation.
      child->add_child("VALUE", expression_text(expressions, assignment.value_in_use(), pool, 1));
    }
  }
  if (description) element->add_child("LABEL", pool.text_or_empty(description));
  for (unsigned int k = 1; k <= overrides.count(); ++k) {
    const VRL0_CONFIG_FIAB& override = *overrides.at(k);
    XML_NODE* child = element->add_child("AFFECT_FIAB");
    child->add_child("OBJECT", pool.text_or_empty(override.object));
    child->add_child("FAILURE", pool.text_or_empty(override.variable));
    // A fixed value is passed in both forms, so the caller's flags do not influence how the
    // reliability data are written.
    override.VRL_FIAB_DATA::write_xml(*child, pool, expressions, 0x800);
  }
}
