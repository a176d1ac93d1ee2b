// expression_compilation.cpp: compiling instantiated order-1 expressions and actions into
// the records and action entries of the compiled order-0 model.
#include <cstring>
#include <optional>

#include "expressions/binding_context.h"
#include "expressions/function_names.h"
#include "expressions/operators.h"
#include "expressions/order0_target.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_object.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {

constexpr int NOT_COMPILED = -1;

/// Reports that `op` has no compiled form (or that no compiled model is being filled).
int not_compiled(const VRL1_OPERATOR& op) {
  main_reporter().report("INST_operator_not_compiled", op.traits().class_name);
  return NOT_COMPILED;
}

/// Appends `record` to the compiled model; an operand referring to it.
VRL_OPERAND record(VRL0_INST_ENVIRONNEMENT& env, int code, const VRL_OPERAND& first = VRL_OPERAND::none(),
                   const VRL_OPERAND& second = VRL_OPERAND::none()) {
  return VRL_OPERAND::sub_expression(env.compiled_model->add_node(code, first, second));
}

/// Compiles sub-node `number` as an operand of a record: constants and variables stay
/// plain operands. The operator's answer.
int compile_operand(NODE_NUMBER number, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) {
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  if (!table.is_valid(number) || table.node(number).oper() == nullptr) {
    main_reporter().report("INST_operator_not_compiled", "");
    return NOT_COMPILED;
  }
  const VRL1_EXPRESSION& node = table.node(number);
  return node.oper()->compile(node, env, out);
}

/// The elements of the list at `number`, in order.
VRL1_LIST flattened(NODE_NUMBER number, const VRL1_EXPRESSION_TAB& table) {
  VRL1_LIST list;
  if (table.is_valid(number)) table.node(number).flatten_list(table, list);
  return list;
}

/// The compiled object and variable a variable access designates: the qualifier's object,
/// else the current object, and the variable's instance name. False when the compiled
/// model has no such variable; reported when `report` is set.
bool compiled_variable(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, std::uint32_t& object,
                       std::uint32_t& variable, bool report) {
  object = variable = 0;
  ORDER0_TARGET* model = env.compiled_model;
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  std::uint32_t object_name = 0;
  if (node.second != 0 && table.is_valid(node.second))
    object_name = table.node(node.second).object_of(env);
  else if (env.current_object() != nullptr)
    object_name = env.current_object()->name;
  std::uint32_t name = binding_context().instance_name(node.first, env.pool());
  if (model != nullptr) {
    object = model->object_number(object_name);
    variable = object != 0 ? model->attribute_index(object, name) : 0;
  }
  if (variable != 0) return true;
  object = 0;
  if (report)
    main_reporter().report("INST_variable_not_compiled", env.pool().text_or_empty(name),
                           env.pool().text_or_empty(object_name));
  return false;
}

/// Appends an action entry; its number goes to the environment's list of positions.
void add_action(VRL0_INST_ENVIRONNEMENT& env, const VRL_ACTION& action) {
  std::uint32_t position = env.compiled_model->add_action(action);
  if (env.action_positions != nullptr) env.action_positions->push_back(position);
}

}  // namespace

// The default form: a record of the operator's code over its compiled operands.
int VRL1_OPERATOR::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (opcode() < 0 || env.compiled_model == nullptr) return not_compiled(*this);
  VRL_OPERAND first, second;
  if (arity() >= 1 && compile_operand(node.first, env, first) < 0) return NOT_COMPILED;
  if (arity() == 2 && compile_operand(node.second, env, second) < 0) return NOT_COMPILED;
  out = record(env, opcode(), first, second);
  return D_NONE;
}

std::uint32_t VRL1_EXPRESSION::compile(VRL0_INST_ENVIRONNEMENT& env) const {
  if (oper() == nullptr || env.compiled_model == nullptr) {
    main_reporter().report("INST_operator_not_compiled", oper() ? oper()->traits().class_name : "");
    return 0;
  }
  VRL_OPERAND out;
  int answer = oper()->compile(*this, env, out);
  if (answer < 0) return 0;
  if (answer == D_NONE) return out.kind == OK_SUB_EXPRESSION ? out.word1 : 0;
  int code = OC_SYMBOL_OPERAND;
  switch (answer) {
    case D_BOOLEAN: code = OC_BOOLEAN_OPERAND; break;
    case D_INTEGER: code = OC_INTEGER_OPERAND; break;
    case D_REAL: code = OC_REAL_OPERAND; break;
    case D_OBJECT:
      internal_check("vrl1_expression", 940, "incorrect_domain");
      code = OC_BOOLEAN_OPERAND;
      break;
    default: break;
  }
  return env.compiled_model->add_node(code, out, VRL_OPERAND::none());
}

void VRL1_EXPRESSION::attribute_reference(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t& object,
                                          std::uint32_t& variable) const {
  object = variable = 0;
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  const VRL1_EXPRESSION* node = this;
  while (node->op == OPI_UNKNOWN_ACCESS && table.is_valid(node->first)) node = &table.node(node->first);
  if (node->op == OPI_VARIABLE_ACCESS) compiled_variable(*node, env, object, variable, false);
}

int VOP_BOOLEAN_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT&, VRL_OPERAND& out) const {
  out = VRL_OPERAND::boolean_constant(node.first != 0);
  return D_BOOLEAN;
}

int VOP_INTEGER_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT&, VRL_OPERAND& out) const {
  out = VRL_OPERAND::integer_constant(static_cast<std::int32_t>(node.first));
  return D_INTEGER;
}

int VOP_REAL_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT&, VRL_OPERAND& out) const {
  out = {OK_CONSTANT, node.first, node.second};
  return D_REAL;
}

int VOP_SYMBOL_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT&, VRL_OPERAND& out) const {
  out = VRL_OPERAND::symbol_constant(node.first);
  return D_SYMBOL;
}

int VOP_VARIABLE_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  std::uint32_t object = 0, variable = 0;
  if (env.compiled_model == nullptr) return not_compiled(*this);
  if (!compiled_variable(node, env, object, variable, true)) return NOT_COMPILED;
  out = VRL_OPERAND::attribute(object, variable);
  return env.compiled_model->attribute(object, variable)->domain();
}

// A parameter compiles as the expression bound to it, without the "NM" name.
int VOP_PARAM_ACCESS::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  int parameter = static_cast<int>(node.first & 0xFF);
  std::uint32_t bound = binding_context().bound(parameter);
  if (bound != 0 && env.expressions().is_valid(bound)) {
    NM_SUSPENSION suspended;
    return compile_operand(bound, env, out);
  }
  if (parameter == BINDING_CONTEXT::CONDITION || parameter == BINDING_CONTEXT::FAILURE) {
    out = VRL_OPERAND::boolean_constant(true);
    return D_BOOLEAN;
  }
  out = VRL_OPERAND::real_constant(0.0);
  return D_REAL;
}

// RAND and the current date answer real over their record, so that a whole expression of
// them gets a real wrapping record.
int VOP_RAND::compile(const VRL1_EXPRESSION&, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  out = record(env, opcode());
  return D_REAL;
}

int VOP_DATE::compile(const VRL1_EXPRESSION&, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  out = record(env, opcode());
  return D_REAL;
}

// The parameters, from the last to the first, chained right-nested by real pairs; those
// the law expects as integers are converted to real.
int VOP_REAL_RND_FCT::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  VRL1_LIST list = flattened(node.first, env.expressions());
  if (list.count() == 0) return not_compiled(*this);
  LAW_PARAMETER_DOMAINS domains = law_parameter_domains(law_);
  VRL_OPERAND chain;
  for (unsigned int k = list.count(); k-- > 0;) {
    VRL_OPERAND element;
    if (compile_operand(list[k].node, env, element) < 0) return NOT_COMPILED;
    int expected = D_REAL;
    if (domains.count > 0 && (domains.repeated || k < static_cast<unsigned int>(domains.count)))
      expected = domains.domains[k % static_cast<unsigned int>(domains.count)];
    if (expected == D_INTEGER) element = record(env, OC_INTEGER_INTO_REAL, element);
    chain = k + 1 == list.count() ? element : record(env, OC_REAL_LIST, element, chain);
  }
  out = record(env, opcode(), chain);
  return D_NONE;
}

// MIN and MAX: a left-nested chain over the elements; the answer is the first element's.
int VOP_GEN_MIN_MAX::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (opcode() < 0 || env.compiled_model == nullptr) return not_compiled(*this);
  VRL1_LIST list = flattened(node.first, env.expressions());
  if (list.count() == 0) return not_compiled(*this);
  int answer = compile_operand(list[0].node, env, out);
  if (answer < 0) return NOT_COMPILED;
  for (unsigned int k = 1; k < list.count(); ++k) {
    VRL_OPERAND element;
    if (compile_operand(list[k].node, env, element) < 0) return NOT_COMPILED;
    out = record(env, opcode(), out, element);
  }
  return answer;
}

// The choices chained right-nested by pairs of the result's domain, then the choice record.
int VOP_GEN_IF::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (opcode() < 0 || env.compiled_model == nullptr) return not_compiled(*this);
  VRL1_LIST list = flattened(node.second, env.expressions());
  if (list.count() == 0) return not_compiled(*this);
  int pair = index() == OPI_BOOLEAN_IF   ? OC_BOOLEAN_LIST
             : index() == OPI_INTEGER_IF ? OC_INTEGER_LIST
             : index() == OPI_REAL_IF    ? OC_REAL_LIST
                                         : OC_SYMBOL_LIST;
  VRL_OPERAND chain;
  if (compile_operand(list[list.count() - 1].node, env, chain) < 0) return NOT_COMPILED;
  for (unsigned int k = list.count() - 1; k-- > 0;) {
    VRL_OPERAND element;
    if (compile_operand(list[k].node, env, element) < 0) return NOT_COMPILED;
    chain = record(env, pair, element, chain);
  }
  VRL_OPERAND condition;
  if (compile_operand(node.first, env, condition) < 0) return NOT_COMPILED;
  out = record(env, opcode(), condition, chain);
  return D_NONE;
}

// A boolean list counts as an integer list: each side that is no list is converted.
int VOP_BOOL_SEPARATION::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  VRL_OPERAND sides[2];
  NODE_NUMBER numbers[2] = {node.first, node.second};
  for (int k = 0; k < 2; ++k) {
    if (compile_operand(numbers[k], env, sides[k]) < 0) return NOT_COMPILED;
    if (table.node(numbers[k]).op != OPI_BOOL_SEPARATION) sides[k] = record(env, OC_BOOL_INTO_INTEGER, sides[k]);
  }
  out = record(env, OC_INTEGER_LIST, sides[0], sides[1]);
  return D_NONE;
}

// AT_LEAST k WITHIN list: the list as an integer list, or a single boolean converted.
int VOP_WITHIN::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  VRL_OPERAND count, list;
  if (compile_operand(node.first, env, count) < 0) return NOT_COMPILED;
  if (compile_operand(node.second, env, list) < 0) return NOT_COMPILED;
  if (!env.expressions().is_valid(node.second) || env.expressions().node(node.second).op != OPI_BOOL_SEPARATION)
    list = record(env, OC_BOOL_INTO_INTEGER, list);
  out = record(env, OC_AT_LEAST, count, list);
  return D_NONE;
}

// An assignment becomes an action entry; the assigned variable joins the state.
int VOP_ASSIGNATION::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  std::uint32_t value = table.is_valid(node.second) ? table.node(node.second).compile(env) : 0;
  if (value == 0) return NOT_COMPILED;
  std::uint32_t object = 0, variable = 0;
  const VRL1_EXPRESSION* target = table.is_valid(node.first) ? &table.node(node.first) : nullptr;
  // Through unknown accesses and, in a reliability model, the failure the parameter binds
  // (named as it is, without the failure's name added).
  std::optional<NM_SUSPENSION> bound_name;
  for (int hops = 0; target != nullptr && hops < 2 * static_cast<int>(MAX_COMPILED_DEPTH); ++hops) {
    NODE_NUMBER next = 0;
    if (target->op == OPI_UNKNOWN_ACCESS)
      next = target->first;
    else if (target->op == OPI_PARAM_ACCESS) {
      next = binding_context().bound(static_cast<int>(target->first & 0xFF));
      if (!bound_name) bound_name.emplace();
    }
    else
      break;
    target = table.is_valid(next) ? &table.node(next) : nullptr;
  }
  if (target == nullptr || target->op != OPI_VARIABLE_ACCESS) return not_compiled(*this);
  if (!compiled_variable(*target, env, object, variable, true)) return NOT_COMPILED;
  add_action(env, {1, static_cast<std::int32_t>(object), static_cast<std::int32_t>(variable),
                   static_cast<std::int32_t>(value)});
  env.compiled_model->mark_assigned(object, variable);
  out = VRL_OPERAND::none();
  return D_NONE;
}

int VOP_RESOLVE_SYSTEM::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env, VRL_OPERAND& out) const {
  if (env.compiled_model == nullptr) return not_compiled(*this);
  std::uint32_t system = env.compiled_model->system_number(node.first);
  if (system == 0) {
    main_reporter().report("INST_system_not_compiled", env.pool().text_or_empty(node.first));
    return NOT_COMPILED;
  }
  add_action(env, {2, 0, 0, static_cast<std::int32_t>(system)});
  out = VRL_OPERAND::none();
  return D_NONE;
}

// A list of actions compiles its two sides in order and makes no record of its own.
int VOP_ACTION_SEPARATION::compile(const VRL1_EXPRESSION& node, VRL0_INST_ENVIRONNEMENT& env,
                                   VRL_OPERAND& out) const {
  VRL_OPERAND side;
  if (compile_operand(node.first, env, side) < 0 || compile_operand(node.second, env, side) < 0) return NOT_COMPILED;
  out = VRL_OPERAND::none();
  return D_NONE;
}
