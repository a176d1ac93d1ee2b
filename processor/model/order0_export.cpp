// order0_export.cpp: the instantiated elements of the knowledge base written into the
// compiled model that the instantiation environment is filling.
#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/order0_target.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_equation.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_stage.h"
#include "model/vrl1_transition.h"
#include "model/vrl1_variable.h"
#include "model/vrl_fiab_data.h"
#include "model/vrl_typobj.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

/// Compiled record of node `number`, 0 for none (or after a reported failure).
std::uint32_t compiled(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t number) {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  return table.is_valid(number) ? table.node(number).compile(env) : 0;
}

/// The action numbers that compiling the action list `number` appends.
RIR_LIST compiled_actions(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t number) {
  // The numbers are collected through env.action_positions rather than returned, so the list
  // pointer is swapped for a local one and put back afterwards. An enclosing compilation that is
  // filling its own list is therefore not disturbed.
  DYNTAB<std::uint32_t> positions;
  DYNTAB<std::uint32_t>* saved = env.action_positions;
  env.action_positions = &positions;
  // The returned record is not needed here. When number is no valid node, nothing is compiled and
  // the list comes back empty.
  compiled(env, number);
  env.action_positions = saved;
  return RIR_LIST(positions.begin(), positions.end());
}

std::uint32_t current_object_name(const VRL0_INST_ENVIRONNEMENT& env) {
  return env.current_object() ? env.current_object()->name : 0;
}

/// `name` with the failure's name in place of "NM", 0 for none.
std::uint32_t instance_name(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t name) {
  return name ? binding_context().instance_name(name, env.pool()) : 0;
}

}  // namespace

// Runs in two steps on the model's current object: with declaration true it adds the attribute,
// with false it fills in the value. The declaring call must come first, because the second step
// finds the attribute by its instance name. Without a compiled model or a current object it does
// nothing.
void VRL1_VARIABLE::instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env, bool declaration) const {
  ORDER0_TARGET* model = env.compiled_model;
  if (model == nullptr || model->current_object() == 0) return;
  const std::uint32_t object = model->current_object();
  const std::uint32_t instance = binding_context().instance_name(name, env.pool());
  if (declaration) {
    RIR_ATTRIBUTE attribute;
    attribute.name = instance;
    attribute.label = label;
    // Codes from D_SYMBOL upward all become D_SYMBOL in the flags. The original domain_code is
    // still needed below to find which symbols this domain lists.
    const int domain = domain_code >= D_SYMBOL ? D_SYMBOL : domain_code;
    const int attribute_kind = kind == CONSTANT || kind == 2 ? 1 : 4;
    attribute.flags = RIR_ATTRIBUTE::make_flags(reinit == 1, false, domain, attribute_kind, false);
    if (domain == D_SYMBOL)
      if (const DOMAIN_SYMBOLS* symbols = env.model().domains.symbols(domain_code))
        for (unsigned int k = 1; k <= symbols->count(); ++k) attribute.symbols.push_back(*symbols->at(k));
    model->add_attribute(object, attribute);
    return;
  }
  const std::uint32_t index = model->attribute_index(object, instance);
  // An attribute that was not declared on this object is skipped without a report, and a
  // reliability model is then not applied either.
  if (index == 0) return;
  // The value is compiled before the attribute pointer is fetched, so no pointer into the model is
  // held while compilation may add to it.
  const std::uint32_t compiled_value = value() ? compiled(env, value()) : 0;
  if (RIR_ATTRIBUTE* attribute = model->attribute(object, index)) attribute->value = compiled_value;
  // Applying the model comes back into this method for the model's own variables, this time with
  // names bound to this failure.
  if (kind == FAILURE && order0_fiab_data()) order0_fiab_data()->apply_model(env, name);
}

// Called once to declare the object and once to fill it. The filling call looks the object up by
// name, so the declaring call must have been made. Values are exported before equations and rules.
// The object is current and bound in env only for the duration of the call, and the previous
// current object is restored at the end.
void VRL1_OBJECT::instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env, bool declaration) {
  ORDER0_TARGET* model = env.compiled_model;
  if (model == nullptr) return;
  VRL1_OBJECT* saved = env.current_object();
  env.set_current_object(this);
  env.bind_object(type, name);
  if (declaration) {
    model->add_object(name, type, description);
    for (unsigned int k = 1; k <= variables.count(); ++k) variables.at(k)->instantiate_to_order0(env, true);
  } else {
    model->set_current_object(model->object_number(name));
    for (unsigned int k = 1; k <= variables.count(); ++k) variables.at(k)->instantiate_to_order0(env, false);
    for (unsigned int k = 1; k <= instantiated_equations.count(); ++k)
      instantiated_equations.at(k)->export_to_order0(env);
    for (unsigned int k = 1; k <= instantiated_inter_rules.count(); ++k)
      instantiated_inter_rules.at(k)->export_to_order0(env);
    for (unsigned int k = 1; k <= instantiated_occur_rules.count(); ++k)
      instantiated_occur_rules.at(k)->export_to_order0(env);
  }
  env.unbind_object(name);
  env.set_current_object(saved);
}

void VRL1_STAGE::export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const {
  if (env.compiled_model == nullptr) return;
  RIR_STAGE stage;
  for (unsigned int k = 1; k <= names.count(); ++k) stage.names.push_back(*names.at(k));
  // The condition exported is the instantiated one, not the expression as read; 0 means the stage
  // has no condition.
  stage.condition = condition.instantiated ? compiled(env, condition.instantiated) : 0;
  stage.label = label;
  env.compiled_model->add_stage(stage);
}

// Turns the linear form, whose first entry is the constant and whose others are coefficient and
// unknown pairs, into a record with the unknowns on the left. For example, 3 + 2*x = 0 is stored
// as the term 2*x with the constant -3.
void VRL1_EQUATION::export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const {
  ORDER0_TARGET* model = env.compiled_model;
  if (model == nullptr) return;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  RIR_EQUATION record;
  record.name = name;
  record.label = label;
  record.object = current_object_name(env);
  record.kind = LINEAR;
  record.condition = condition ? compiled(env, condition) : 0;
  // The constant term goes to the right-hand side, negated.
  const std::uint32_t constant = linear.count() > 0 ? linear.at(1)->coefficient : 0;
  std::uint32_t negated = CN_REAL0;
  if (table.is_valid(constant)) {
    const VRL1_EXPRESSION& node = table.node(constant);
    // A constant that is already a negation is replaced by its operand instead of being negated
    // twice: -(5) gives 5, while 5 gives a new node -(5).
    negated = node.op == OPI_REAL_UNARY_MINUS ? node.first : OP_REAL_UNARY_MINUS.make_node(table, constant);
  }
  record.constant = compiled(env, negated);
  for (unsigned int k = 2; k <= linear.count(); ++k) {
    const VRL1_LINEAR_TERM& term = *linear.at(k);
    if (!table.is_valid(term.unknown)) continue;
    std::uint32_t object = 0, attribute = 0;
    table.node(term.unknown).attribute_reference(env, object, attribute);
    // An unknown with no compiled attribute is reported and its term left out; the loop goes on,
    // so one call can report several of them.
    if (attribute == 0) {
      main_reporter().report("INST_variable_not_compiled", expression_text(table, term.unknown, env.pool(), 1),
                             env.pool().text_or_empty(record.object));
      continue;
    }
    record.terms.push_back({object, attribute, compiled(env, term.coefficient)});
    model->mark_assigned(object, attribute);
  }
  const std::uint32_t number = model->add_equation(record);
  // The equation is in the model whether or not its system is found; only the filing under a
  // system depends on it.
  if (std::uint32_t found = model->system_number(system)) model->file_equation(found, number);
}

// Fills the part shared by both kinds of rule. It dereferences the compiled model unchecked, so
// callers test it for null first.
void VRL1_RULE::export_common(VRL0_INST_ENVIRONNEMENT& env, RIR_RULE_HEAD& head) const {
  ORDER0_TARGET& model = *env.compiled_model;
  head.name = instance_name(env, name);
  head.object = current_object_name(env);
  head.label = label;
  head.condition = condition ? compiled(env, condition) : 0;
  RIR_LIST set;
  if (groups.count() == 0) set.push_back(1);  // The group of rules without a group.
  set.push_back(2);                           // The group of all rules.
  for (unsigned int k = 1; k <= groups.count(); ++k) model.add_group_to_set(set, *groups.at(k));
  // Equal sets can share one number. A rule without groups gets the set {1, 2}; a rule with groups
  // starts from {2} and has its own groups added.
  head.group_set = model.find_or_add_set(set);
}

void VRL1_INTER_RULE::export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const {
  ORDER0_TARGET* model = env.compiled_model;
  // An else action counts only with a condition, since without one it could never run. A rule with
  // no usable action adds nothing to the model.
  if (model == nullptr || !(then_action || (condition && else_action))) return;
  RIR_INTER_RULE rule;
  export_common(env, rule);
  rule.then_actions = compiled_actions(env, then_action);
  rule.else_actions = compiled_actions(env, else_action);
  const std::uint32_t number = model->add_inter_rule(rule);
  if (stages.count() == 0) {
    model->file_inter_rule(model->default_stage(), number);
    return;
  }
  // A rule may be filed under several stages; names that match no stage list are passed over.
  for (std::uint32_t stage : stages)
    if (std::uint32_t found = model->find_list_containing(stage)) model->file_inter_rule(found, number);
}

void VRL1_OCCUR_RULE::export_to_order0(VRL0_INST_ENVIRONNEMENT& env) const {
  ORDER0_TARGET* model = env.compiled_model;
  if (model == nullptr) return;
  RIR_OCC_RULE rule;
  export_common(env, rule);
  // Failures come after the other alternatives.
  for (int pass = 0; pass < 2; ++pass)
    for (unsigned int k = 1; k <= transitions.count(); ++k) {
      const VRL1_TRANSITION& transition = *transitions.at(k);
      // Order is kept within each pass: failure A, repair B, failure C are exported as B, A, C.
      if ((transition.kind == VRL1_TRANSITION::FAILURE) == (pass == 1)) transition.export_to_order0(env, rule);
    }
  model->add_occ_rule(rule);
}

void VRL1_TRANSITION::export_to_order0(VRL0_INST_ENVIRONNEMENT& env, RIR_OCC_RULE& rule) const {
  // The law belongs to the whole rule, so each transition overwrites it and the last one exported
  // decides.
  rule.law = law;
  RIR_ALTERNATIVE alternative;
  alternative.name = instance_name(env, name);
  alternative.second_id = label;
  alternative.kind = kind;
  if (env.expressions().is_valid(law_parameter)) {
    VRL1_LIST parameters;
    // A parameter list is flattened so that each parameter gets its own compiled record, in order.
    // Unlike the tables read with at, this list is indexed from 0.
    env.expressions().node(law_parameter).flatten_list(env.expressions(), parameters);
    for (unsigned int k = 0; k < parameters.count(); ++k)
      alternative.parameters.push_back(compiled(env, parameters[k].node));
  }
  if (action) alternative.actions = compiled_actions(env, action);
  rule.alternatives.push_back(alternative);
}

void VRL0_FIAB_DATA::apply_model(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t failure) const {
  const int code = applied_model();
  const VRL1_FIAB_MODEL_MODEL* model_type = code ? env.model().applied_fiab_models().find_by_code(code) : nullptr;
  // Nothing is exported unless the code names an applied model type and this data has an entry for
  // it.
  if (model_type == nullptr || find_model_entry(code) == nullptr) return;
  const std::uint32_t access = env.expressions().variable_access_index(failure, 0);
  if (!bind_applied_model(access, failure)) return;
  model_type->instantiate_to_order0(env, groups);
  // The binding is what gives the model's elements this failure's name, so it is dropped before
  // other elements are exported.
  binding_context().clear();
}

void VRL1_FIAB_MODEL_MODEL::instantiate_to_order0(VRL0_INST_ENVIRONNEMENT& env,
                                                  const VRL1_HELD_NAMES& rule_groups) const {
  constexpr std::uint8_t DECLARED_PER_FAILURE = 0x10;
  constexpr std::uint8_t BUILT_IN = 0x20;
  // All declarations come before any value, so a value can refer to a variable later in the list.
  // The two role bits are tested separately: role 0x10 is declared and valued, while 0x30 is
  // declared but gets no value here.
  for (unsigned int k = 1; k <= variables.count(); ++k)
    if (variables.at(k)->role & DECLARED_PER_FAILURE) variables.at(k)->instantiate_to_order0(env, true);
  for (unsigned int k = 1; k <= variables.count(); ++k)
    if (!(variables.at(k)->role & BUILT_IN)) variables.at(k)->instantiate_to_order0(env, false);
  for (unsigned int k = 1; k <= inter_rules.count(); ++k) {
    // The rule is copied because the model type is const and can serve several failures; only the
    // copy takes the groups of this failure's data.
    VRL1_INTER_RULE rule = *inter_rules.at(k);
    rule.groups = rule_groups;
    rule.export_to_order0(env);
  }
  for (unsigned int k = 1; k <= occur_rules.count(); ++k) {
    VRL1_OCCUR_RULE rule = *occur_rules.at(k);
    rule.groups = rule_groups;
    rule.export_to_order0(env);
  }
}
