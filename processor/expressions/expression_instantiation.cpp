// expression_instantiation.cpp: instantiation of order-1 expressions for one object:
// owners made explicit, aliases and interfaces replaced by the objects they designate,
// quantifiers expanded over their objects, set tests and counts made constants, replaced
// failures substituted; with the alias declarations and object sets it relies on.
#include <cstdint>
#include <string>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/evaluation_support.h"
#include "expressions/expression_errors.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl1_variable.h"
#include "model/vrl_inter.h"

using namespace evaluation_support;
using verification_support::text_of;

namespace {

// Compared with an operator's access_kind() in VOP_INCLUDED_IN to tell a set given by an interface
// from a set given by a type.
constexpr int ACCESS_INTERFACE = 7;
// Roles are compared as whole values, not tested as bits: a role holding any further bit is
// handled as an ordinary object variable.
constexpr std::uint8_t PARAMETER_ROLE = 0x20;
constexpr std::uint8_t MODEL_ROLE = 0x10;

// The count follows the reporter's answer, so a message for which it returns false adds no error.
int report(std::uint32_t id, const std::string& text) { return main_reporter().report(id, text.c_str()) ? 1 : 0; }

/// Instantiates sub-node `number` (none stays none); the error count.
int instantiate_sub(VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER number, NODE_NUMBER& out) {
  // Callers tell an absent operand from a lost one by the source number: 0 in the source is
  // absent, a nonzero source with 0 here is lost.
  out = 0;
  return number ? env.expressions().node(number).instantiate(env, out) : 0;
}

/// The instantiation environment behind a base reference, null for another kind.
VRL0_INST_ENVIRONNEMENT* instantiation_of(VRL1_ENVIRONNEMENT& env) { return dynamic_cast<VRL0_INST_ENVIRONNEMENT*>(&env); }

/// The variable whose replacement expression is being instantiated (replacements do
/// not nest).
const VRL1_VARIABLE* being_replaced = nullptr;
// Serves only the text of the nested-replacement message; the test for a variable's own
// replacement compares the variable alone.
std::uint32_t being_replaced_owner = 0;  ///< Its owner.

/// Marks `variable` of `owner` as being replaced for its lifetime.
class REPLACEMENT {
 public:
  REPLACEMENT(const VRL1_VARIABLE* variable, std::uint32_t owner) {
    being_replaced = variable;
    being_replaced_owner = owner;
  }
  // A copy would clear the mark when destroyed, while the original is still in use.
  REPLACEMENT(const REPLACEMENT&) = delete;
  REPLACEMENT& operator=(const REPLACEMENT&) = delete;
  ~REPLACEMENT() {
    // Cleared rather than restored to an earlier value: VOP_VARIABLE_ACCESS builds a mark only
    // when none is set, so there is no outer one to bring back.
    being_replaced = nullptr;
    being_replaced_owner = 0;
  }
};

/// Makes `object` the current object for its lifetime.
class CURRENT_OBJECT {
 public:
  // The previous object is saved because these scopes do nest, for instance a "::" inside the
  // right operand of another.
  CURRENT_OBJECT(VRL1_ENVIRONNEMENT& env, VRL1_OBJECT* object) : env_(env), saved_(env.current_object()) {
    env.set_current_object(object);
  }
  CURRENT_OBJECT(const CURRENT_OBJECT&) = delete;
  CURRENT_OBJECT& operator=(const CURRENT_OBJECT&) = delete;
  // Runs on exceptions too, so an INTERFACE_OBJECT_COUNT_ERROR passing through does not leave the
  // wrong object current.
  ~CURRENT_OBJECT() { env_.set_current_object(saved_); }

 private:
  VRL1_ENVIRONNEMENT& env_;
  VRL1_OBJECT* saved_;
};

/// The order-0 interface of an interface access, null when the object has none; a
/// qualifier that designates no single object counts one error.
VRL0_INTERFACE* interface_or_count(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& access, int& errors) {
  try {
    return access.oper()->interface_of(access, env);
  } catch (const INTERFACE_OBJECT_COUNT_ERROR& error) {
    // VOP_INTERFACE_ACCESS::object_of has reported its message before throwing, so the error is
    // only counted here, not reported again.
    errors += error.code();
    return nullptr;
  }
}

/// The type a set expression gives its alias: the type operand of OF_TYPE, else the
/// accepted type of its set; through VERIFYING.
std::uint32_t set_type(VRL1_ENVIRONNEMENT& env, NODE_NUMBER set) {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  while (set && table.node(set).op == OPI_VERIFYING) set = table.node(set).first;
  if (!set) return 0;
  const VRL1_EXPRESSION& node = table.node(set);
  if (node.op != OPI_OF_TYPE) return node.type_of(env);
  if (node.second) return table.node(node.second).type_of(env);
  // An OF_TYPE without type operand takes the type of its inner set; with neither operand the type
  // is 0, which fill_alias_set treats as no restriction.
  return node.first ? table.node(node.first).type_of(env) : 0;
}

/// The text of a name of the model's pool.
std::string name_text(VRL1_ENVIRONNEMENT& env, std::uint32_t name) { return env.pool().text_or_empty(name); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Defaults and structural rules.

int VRL1_OPERATOR::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // An operator class without a rule of its own ends here: no node, and a message rather than a
  // silent loss.
  out = 0;
  return report(VER_ID(INST_instantiation_not_available), text_of(env, node));
}

// Constants and accesses without expression: the node itself (a real keeps both words).
int VOP_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // A real's double is split over the two words, low half in `first` and high half in `second`, as
  // real_of reads it when printing. The other operators get 0 in `second`.
  out = env.expressions().intern_number({node.op, node.first, node.op == OPI_REAL_ACCESS ? node.second : 0u});
  return 0;
}

// A name and an expression (FORMAT): the expression instantiated.
int VOP_SYMBOL_AND_EXPR::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                     NODE_NUMBER& out) const {
  NODE_NUMBER expression = 0;
  const int errors = instantiate_sub(env, node.second, expression);
  // A missing expression gives a node without expression, but one that was there and could not be
  // instantiated takes the whole node with it.
  out = node.second && !expression ? 0 : env.expressions().intern_number({node.op, node.first, expression});
  return errors;
}

// An unresolved name stays as it is, without its qualifier.
int VOP_UNRESOLVED_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                       NODE_NUMBER& out) const {
  out = env.expressions().intern_number({node.op, node.first, 0});
  return 0;
}

// A declaration is used through declare_aliases; as an operand it stays as it is.
int VOP_ALIAS_CREATION::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                    NODE_NUMBER& out) const {
  out = number_of(env, node);
  return 0;
}

int VOP_WITH_ONE_EXPR::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  NODE_NUMBER operand = 0;
  const int errors = instantiate_sub(env, node.first, operand);
  // An operator written without operand still yields a node; only an operand that failed removes
  // it.
  out = node.first && !operand ? 0 : make_node(env.expressions(), operand);
  return errors;
}

int VOP_WITH_TWO_EXPRS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  NODE_NUMBER left = 0, right = 0;
  int errors = instantiate_sub(env, node.first, left);
  errors += instantiate_sub(env, node.second, right);
  // Either operand lost loses the node, yet both are instantiated first so that the errors of both
  // sides are reported in one pass.
  const bool lost = (node.first && !left) || (node.second && !right);
  out = lost ? 0 : make_node(env.expressions(), left, right);
  return errors;
}

// Lists: an element that gives no node drops out.
int VOP_SEPARATION::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  NODE_NUMBER left = 0, right = 0;
  int errors = instantiate_sub(env, node.first, left);
  errors += instantiate_sub(env, node.second, right);
  // A separator node is built only for two surviving sides: (a, b) with b lost gives plain a, and
  // with both lost gives 0, which an enclosing list drops in turn.
  out = !left ? right : !right ? left : make_node(env.expressions(), left, right);
  return errors;
}

// The target of an assignment is instantiated as a target: a replaced failure stays.
int VOP_ASSIGNATION::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const bool target = env.target;
  env.target = true;
  NODE_NUMBER left = 0, right = 0;
  int errors = instantiate_sub(env, node.first, left);
  // Restored before the right operand, whose failures are read and must therefore be substituted.
  // The saved value is used, not false, because the assignment may itself stand in a target
  // context.
  env.target = target;
  errors += instantiate_sub(env, node.second, right);
  // Stricter than VOP_WITH_TWO_EXPRS: an absent side gives no node either.
  out = left && right ? make_node(env.expressions(), left, right) : 0;
  return errors;
}

// "::": the right operand instantiated for the object the left one designates.
int VOP_CONTEXT::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = 0;
  NODE_NUMBER left = 0;
  int errors = instantiate_sub(env, node.first, left);
  // Taken after the left operand's own errors, so the general message is added when
  // designated_object finds no object without counting an error, even if the left operand had
  // already counted some.
  const int before = errors;
  VRL1_OBJECT* object = model_object(env, designated_object(env, left, errors));
  if (!object) {
    if (errors == before) errors += report(VER_ID(INST_no_value_for_expression), text_of(env, node));
    return errors;
  }
  // Unqualified interfaces and the anonymous alias in the right operand now resolve against this
  // object; the previous one comes back on return.
  CURRENT_OBJECT context(env, object);
  errors += instantiate_sub(env, node.second, out);
  return errors;
}

// ---------------------------------------------------------------------------------------
// Accesses.

int VOP_VARIABLE_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                     NODE_NUMBER& out) const {
  out = 0;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  int errors = 0;
  std::uint32_t owner = 0;
  // Finds both the variable and the object that owns it; the owner is needed below to make the
  // access explicit.
  const VRL1_VARIABLE* variable = find_assigned_variable(env, node, errors, &owner);
  if (!variable) return errors + report(VER_ID(VER_not_a_variable_access), text_of(env, node));

  const std::uint32_t replacement = variable->replacing_failure();
  // A replacement applies only to a variable that is read. The last test lets a replacement
  // expression mention its own variable, which then stays a plain access instead of being
  // substituted again without end.
  if (replacement && !env.target && variable != being_replaced) {
    if (being_replaced) {
      // A replacement that reads another replaced variable stops here with an error. This also
      // bounds cycles: if a is replaced by b and b by a, the expansion of a ends when it reaches
      // b.
      const std::string replaced = name_text(env, being_replaced->name);
      return errors + (main_reporter().report(VER_ID(INST_replace_a_replacement_var), name_text(env, variable->name).c_str(),
                                              name_text(env, owner).c_str(), replaced.c_str(),
                                              name_text(env, being_replaced_owner).c_str())
                           ? 1
                           : 0);
    }
    // Has to live until the return below, since the replacement expression is instantiated in that
    // statement.
    REPLACEMENT mark(variable, owner);
    VRL1_OBJECT* object = node.second ? model_object(env, designated_object(env, node.second, errors)) : nullptr;
    // The replacement's unqualified names belong to the object holding the failure, not to the one
    // whose expression reads it. Without a qualifier, or when it designates no object, the current
    // object stays.
    CURRENT_OBJECT context(env, object ? object : env.current_object());
    return errors + instantiate_sub(env, replacement, out);
  }

  if (variable->role == PARAMETER_ROLE) {
    // The name gives way to an entry number of the binding context; print_parameter later uses its
    // low byte to find what is bound to it.
    const int entry = BINDING_CONTEXT::entry_of(env.pool().text_or_empty(node.first), !env.target);
    out = OP_PARAM_ACCESS.make_word_node(table, static_cast<std::uint32_t>(entry));
  } else if (variable->role == MODEL_ROLE) {
    // Left exactly as written, qualifier included: no owner is made explicit for this role.
    out = number_of(env, node);
  } else {
    // The owner is written even if the source had none, so the result no longer depends on the
    // current object: `x` instantiated for P becomes `x OF P`.
    out = make_node(table, node.first, OP_OBJECT_ACCESS.make_word_node(table, owner));
  }
  return errors;
}

// An interface access that holds exactly one object becomes that object's access.
int VOP_INTERFACE_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                      NODE_NUMBER& out) const {
  out = 0;
  int errors = 0;
  const VRL0_INTERFACE* interface = interface_or_count(env, node, errors);
  // The qualifier's failure has already been reported; going on would add a cardinality message
  // about an interface that was never found.
  if (errors) return errors;
  // An interface the object does not have counts as an empty one and is reported as too small.
  const unsigned int count = interface ? interface->objects.count() : 0;
  if (count == 1) {
    out = OP_OBJECT_ACCESS.make_word_node(env.expressions(), *interface->objects.at(1));
    return 0;
  }
  const std::string held = std::to_string(count);
  const std::string text = text_of(env, node);
  // With 0 objects the message is the "too small" one, with 3 the "too high" one; the last
  // argument of the report is the expected number, 1.
  const char* id = count == 0 ? "VER_cardinality_too_small" : "VER_cardinality_too_high";
  return main_reporter().report(id, held.c_str(), text.c_str(), 1) ? 1 : 0;
}

int VOP_ALIAS_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const std::uint32_t object = object_of(node, env);
  // A result of 0 from object_of means the alias has no value at this point, which is an error
  // here, while object_of itself stays silent.
  out = object ? OP_OBJECT_ACCESS.make_word_node(env.expressions(), object) : 0;
  return object ? 0 : report(VER_ID(INST_no_value_for_expression), text_of(env, node));
}

std::uint32_t VOP_ALIAS_ACCESS::type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  // The type was stored when the alias was declared, so it is known even before the alias has a
  // value.
  if (const VRL1_ALIAS_ENTRY* entry = env.find_alias(node.first)) return entry->type;
  return 0;
}

// The alias's current value; the anonymous alias of the current object is that object.
std::uint32_t VOP_ALIAS_ACCESS::object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const std::uint32_t value = env.alias_value(node.first);
  // A value wins even for the anonymous alias, so inside a quantifier it stands for the object
  // being iterated. A named alias without value gives 0 and never falls back on the current
  // object.
  if (value || node.first) return value;
  return env.current_object() ? env.current_object()->name : 0;
}

VRL0_INTERFACE* VOP_INTERFACE_ACCESS::interface_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  // May throw INTERFACE_OBJECT_COUNT_ERROR when the qualifier is itself an interface not holding
  // exactly one object. Instantiation code goes through interface_or_count to turn that into an
  // error count.
  const VRL1_OBJECT* object = node.second ? model_object(env, env.expressions().node(node.second).object_of(env))
                                          : env.current_object();
  return object ? object->interfaces.find_by_name(node.first) : nullptr;
}

std::uint32_t VOP_INTERFACE_ACCESS::type_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL1_TYPE* type = nullptr;
  if (node.second) {
    const VRL1_EXPRESSION& qualifier = env.expressions().node(node.second);
    // The qualifier's declared type is tried first; its actual object is looked up only when no
    // type is known.
    std::uint32_t name = qualifier.type_of(env);
    if (!name) {
      // Counted locally and dropped, because this method can return only a type; a failed lookup
      // shows as type 0.
      int errors = 0;
      const VRL1_OBJECT* object = model_object(env, designated_object(env, node.second, errors));
      name = object ? object->type : 0;
    }
    type = env.types().find_name(name);
  } else if (env.current_type()) {
    // The current type takes precedence over the current object's type, which is used only when no
    // type is current.
    type = env.current_type();
  } else if (env.current_object()) {
    type = env.types().find_name(env.current_object()->type);
  }
  const VRL1_INTERFACE* declaration = type ? type->interfaces.find_by_name(node.first) : nullptr;
  // The result is the type declared for the connected objects, not that of the objects actually
  // connected, so an empty interface has one too.
  return declaration ? declaration->kind : 0;
}

// One object exactly, else VER_number_of_elements_not_equal and the exception.
std::uint32_t VOP_INTERFACE_ACCESS::object_of(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL0_INTERFACE* interface = interface_of(node, env);
  const int count = interface ? static_cast<int>(interface->objects.count()) : 0;
  if (count == 1) return *interface->objects.at(1);
  main_reporter().report(VER_ID(VER_number_of_elements_not_equal), name_text(env, node.first).c_str(), 1, count);
  throw INTERFACE_OBJECT_COUNT_ERROR();
}

// "?": the unknown of an equation, registered in the environment's term list.
int VOP_UNKNOWN_ACCESS::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                    NODE_NUMBER& out) const {
  ERROR_MANAGER& reporter = main_reporter();
  const int depth = reporter.context_depth();
  const std::string text = text_of(env, node);
  reporter.push_context_no_position(VER_ID(INST_in_unknown_instanciation), text.c_str());
  const bool target = env.target;
  // A replaced failure inside the unknown must stay a variable, since it is the term to solve for
  // and not a value to read.
  env.target = true;
  const int errors = VOP_WITH_ONE_EXPR::instantiate(node, env, out);
  env.target = target;
  // Registered after instantiation, so the term list receives the instantiated node, and not at
  // all when an error was counted.
  if (!errors && out) env.register_unknown(out);
  // Pops back to the saved depth rather than by one, which also removes contexts left open by the
  // operand.
  reporter.pop_contexts_to(depth);
  return errors;
}

// ---------------------------------------------------------------------------------------
// Set tests and counts, FAILURE and WORKING.

int VOP_CARDINAL::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = 0;
  int errors = 0;
  const VRL1_EXPRESSION* operand = node.first ? &env.expressions().node(node.first) : nullptr;
  const VRL0_INTERFACE* interface = operand ? interface_or_count(env, *operand, errors) : nullptr;
  if (errors) return errors;
  // The count is frozen at instantiation: an interface holding 3 objects becomes the constant 3,
  // and a missing interface or operand becomes 0.
  out = integer_node(env.expressions(), interface ? static_cast<std::int32_t>(interface->objects.count()) : 0);
  return 0;
}

int VOP_INCLUDED_IN::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  out = 0;
  int errors = 0;
  const std::uint32_t name = designated_object(env, node.first, errors);
  const VRL1_OBJECT* object = model_object(env, name);
  // Tested before the null object so that a failure already counted does not also get the "no
  // value" message.
  if (errors) return errors;
  if (!object || !node.second) return report(VER_ID(INST_no_value_for_expression), text_of(env, node));
  const VRL1_EXPRESSION& set = env.expressions().node(node.second);
  bool included;
  if (set.oper()->access_kind() == ACCESS_INTERFACE) {
    const VRL0_INTERFACE* interface = interface_or_count(env, set, errors);
    if (errors) return errors;
    // Positions start at 1, so index_of gives 0 for an object that is not in the interface.
    included = interface && interface->objects.index_of(name) != 0;
  } else {
    // For any other set, membership is decided by the object's type alone.
    included = object->is_of_type(env.types(), set.type_of(env));
  }
  out = boolean_node(included);
  return 0;
}

// The object's failures in table order, each new term joined in front of the others.
int VOP_EXPAND_ON_OBJECT_FAILURE::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                              NODE_NUMBER& out) const {
  out = 0;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  int errors = 0;
  const VRL1_OBJECT* object = node.first ? model_object(env, designated_object(env, node.first, errors))
                                         : env.current_object();
  if (errors) return errors;
  if (!object) return report(VER_ID(INST_no_value_for_expression), text_of(env, node));
  const VOP_WITH_TWO_EXPRS* join = expansion_operator()->as_two_exprs();
  // FAILURE tests each failure variable against true, WORKING against false.
  const NODE_NUMBER state = is_failure() ? CN_TRUE : CN_FALSE;
  NODE_NUMBER result = 0;
  for (unsigned int k = 1; k <= object->variables.count(); ++k) {
    const VRL1_VARIABLE* variable = object->variables.at(k);
    if (variable->kind != VRL1_VARIABLE::FAILURE) continue;
    NODE_NUMBER access = 0;
    // Going through the access rule, rather than using the access directly, gives each failure its
    // explicit owner and its replacement, if it has one.
    errors += instantiate_sub(env, table.variable_access_index(variable->name, object->name), access);
    if (!access) continue;
    const NODE_NUMBER term = OP_BOOLEAN_EQUAL.make_node(table, access, state);
    // For failures a, b, c in the table this builds c join (b join a).
    result = result ? join->make_node(table, term, result) : term;
  }
  // An object without usable failure variables cannot have failed: FAILURE becomes false and
  // WORKING true.
  out = result ? result : is_failure() ? CN_FALSE : CN_TRUE;
  return errors;
}

// ---------------------------------------------------------------------------------------
// Alias declarations, their sets and the expansion of quantifiers.

int VOP_ALIAS_CREATION::declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const {
  k = 0;
  env.push_alias(node.first);
  // Entries are numbered from 1, so the one just pushed is at alias_count().
  env.alias_entry(env.alias_count())->type = set_type(env, node.second);
  VRL0_INST_ENVIRONNEMENT* inst = instantiation_of(env);
  // Outside instantiation only the name and the type are declared; there is no value list to fill.
  if (!inst || !node.second) return 0;
  if (inst->no_fill) {
    // Filling is put off: the set may depend on aliases to its left, which have no value yet, so
    // only its expression is kept.
    inst->value_list(env.alias_count())->set_expression = node.second;
    return 0;
  }
  // Position 0 stands for the last alias declared, which is how VOP_VERIFYING::fill_alias_set
  // reads it.
  inst->alias_position = 0;
  return env.expressions().node(node.second).fill_alias_set(env);
}

int VOP_ALIAS_CREATION::min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return max_cardinality(node, env);
}

// Left aliases filled now, right ones for each combination of the left ones.
int VOP_GEN_CARTESIAN_PRODUCT::declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env,
                                               NODE_NUMBER& k) const {
  k = 0;
  NODE_NUMBER ignored = 0;
  int errors = node.first ? env.expressions().node(node.first).declare_aliases(env, ignored) : 0;
  VRL0_INST_ENVIRONNEMENT* inst = instantiation_of(env);
  const bool no_fill = inst && inst->no_fill;
  if (inst) inst->no_fill = true;
  if (node.second) errors += env.expressions().node(node.second).declare_aliases(env, ignored);
  // Restoring the saved flag matters for nested products. In a, (b, c) the inner product is
  // reached with the flag already set, so b is deferred as well as c, and the flag must still be
  // set when the inner one returns.
  if (inst) inst->no_fill = no_fill;
  return errors;
}

int VOP_GEN_CARTESIAN_PRODUCT::max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  const std::int64_t left = node.first ? table.node(node.first).max_cardinality(env) : 0;
  const std::int64_t right = node.second ? table.node(node.second).max_cardinality(env) : 0;
  // A negative bound means no finite limit, and cardinality_text writes -1 as infinite. It is
  // tested before multiplying, so an unlimited side wins even over a 0.
  if (left < 0 || right < 0) return -1;
  const std::int64_t product = left * right;
  // The 64-bit product catches overflow: 50000 * 50000 is 2500000000, above INT32_MAX, and yields
  // -1.
  return product > INT32_MAX ? -1 : static_cast<int>(product);
}

int VOP_GEN_CARTESIAN_PRODUCT::min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return max_cardinality(node, env);
}

int VOP_K_OUT_OF_N::declare_aliases(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env, NODE_NUMBER& k) const {
  NODE_NUMBER ignored = 0;
  const int errors = node.second ? env.expressions().node(node.second).declare_aliases(env, ignored) : 0;
  // The threshold is handed back uninstantiated; VOP_ALIAS_AND_EXPR instantiates it after the
  // aliases have gone out of scope.
  k = node.first;
  return errors;
}

namespace {
// Appends to the list being filled the objects `keep` accepts, in the model's order.
template <class KEEP>
void append_objects(VRL1_ENVIRONNEMENT& env, VRL0_ALIAS_VALUES& list, KEEP keep) {
  const VRL1_OBJECT_TAB& objects = env.model().objects;
  for (unsigned int k = 1; k <= objects.count(); ++k)
    if (keep(*objects.at(k))) list.values.append(objects.at(k)->name);
}
}  // namespace

// OF_CLASS: the objects of a type, or the objects of a set that are of the type.
int VOP_OF_TYPE::fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  VRL0_INST_ENVIRONNEMENT* inst = instantiation_of(env);
  VRL0_ALIAS_VALUES* list = inst ? inst->current_value_list() : nullptr;
  if (!list) return 0;
  const std::uint32_t type = node.second ? env.expressions().node(node.second).type_of(env) : 0;
  if (!node.first) {
    // Type 0 sets no restriction, so with neither set nor type every object of the model is
    // listed.
    append_objects(env, *list, [&](const VRL1_OBJECT& o) { return !type || o.is_of_type(env.types(), type); });
    return 0;
  }
  // The inner set writes into the same list, which is then filtered as a whole, whatever it held
  // before this call included.
  const int errors = env.expressions().node(node.first).fill_alias_set(env);
  if (!type) return errors;
  BLOCTAB<std::uint32_t> kept{4};
  for (unsigned int k = 1; k <= list->values.count(); ++k) {
    const VRL1_OBJECT* object = model_object(env, *list->values.at(k));
    // Values that name no object of the model drop out together with those of another type.
    if (object && object->is_of_type(env.types(), type)) kept.append(*list->values.at(k));
  }
  list->values.clear();
  for (unsigned int k = 1; k <= kept.count(); ++k) list->values.append(*kept.at(k));
  return errors;
}

// VERIFYING: the set, then the condition its values are filtered by.
int VOP_VERIFYING::fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const int errors = node.first ? env.expressions().node(node.first).fill_alias_set(env) : 0;
  VRL0_INST_ENVIRONNEMENT* inst = instantiation_of(env);
  const unsigned int position = inst && inst->alias_position ? inst->alias_position : env.alias_count();
  // The condition is only stored here, not evaluated. The range test covers a call made with no
  // alias declared, when alias_count() is 0.
  if (position >= 1 && position <= env.alias_count()) env.alias_entry(position)->condition = node.second;
  return errors;
}

// An interface: the objects it connects.
int VOP_INTERFACE_ACCESS::fill_alias_set(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  VRL0_INST_ENVIRONNEMENT* inst = instantiation_of(env);
  VRL0_ALIAS_VALUES* list = inst ? inst->current_value_list() : nullptr;
  if (!list) return 0;
  int errors = 0;
  if (const VRL0_INTERFACE* interface = interface_or_count(env, node, errors))
    for (unsigned int k = 1; k <= interface->objects.count(); ++k) list->values.append(*interface->objects.at(k));
  return errors;
}

// Sums, products, extremes, quantifiers: one term per combination of alias values.
int VOP_ALIAS_AND_EXPR::instantiate(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                    NODE_NUMBER& out) const {
  out = 0;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  ERROR_MANAGER& reporter = main_reporter();
  // Errors are measured by the reporter's total, so the counts returned by the calls below can be
  // ignored, and whatever is reported while alias values are iterated is included.
  const std::uint32_t before = reporter.error_count();
  const int level = env.level();
  const unsigned int declared = env.alias_count();
  env.open_level();
  NODE_NUMBER k = 0;
  if (node.first) table.node(node.first).declare_aliases(env, k);
  // With a threshold the terms are collected as a list of conditions for OP_WITHIN, in place of
  // the operator's own join.
  const VOP_WITH_TWO_EXPRS* join = k ? &OP_BOOL_SEPARATION : expansion_operator();
  // The list of an extreme becomes the operand of its function.
  const VOP_WITH_ONE_EXPR* function = nullptr;
  if (!k && join == &OP_FREE_SEPARATION) {
    switch (index()) {
      case OPI_INTEGER_MAXIMUM: function = &OP_INTEGER_MAX; break;
      case OPI_REAL_MAXIMUM: function = &OP_REAL_MAX; break;
      case OPI_INTEGER_MINIMUM: function = &OP_INTEGER_MIN; break;
      case OPI_REAL_MINIMUM: function = &OP_REAL_MIN; break;
      case OPI_GEN_MAXIMUM: function = &OP_GEN_MAX; break;
      default: function = &OP_GEN_MIN; break;
    }
  }
  NODE_NUMBER result = 0;
  // Only the aliases just declared are iterated, never those of an outer level.
  if (join && env.alias_count() > declared) {
    BOUNDED_JOIN terms(table, *join, function);
    while (env.next_alias_values()) {
      NODE_NUMBER term = 0;
      // A term with errors is left out, but the loop goes on so that later combinations report
      // theirs too.
      if (instantiate_sub(env, node.second, term) == 0 && term) terms.add(term);
    }
    result = terms.result();
  }
  // Reached when there was no combination or no usable term; the operator then supplies its value
  // for an empty set.
  if (!result) result = empty_value(table);
  // Must come before the threshold is instantiated: k is evaluated in the outer level and cannot
  // see the quantifier's aliases.
  env.return_to_level(level);
  if (k) {
    NODE_NUMBER count = 0;
    instantiate_sub(env, k, count);
    // A threshold that gives no node is replaced by the constant 0 so that a node can still be
    // built; the errors it reported remain in the returned count.
    out = OP_WITHIN.make_node(table, count ? count : NODE_NUMBER(CN_INT0), result);
  } else if (function && result && table.node(result).op == OPI_FREE_SEPARATION) {
    // The function is applied only to a real list: x, y gives the maximum of both, while a single
    // term x is its own extreme and is returned as it is.
    out = function->make_node(table, result);
  } else {
    out = result;
  }
  return static_cast<int>(reporter.error_count() - before);
}
