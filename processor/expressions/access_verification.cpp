// access_verification.cpp: verification of the operators that bind names and aliases:
// the "::" context, alias declarations with their type and condition, set inclusion,
// the naming action and FAILURE / WORKING of an object.
#include <string>

#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"

using namespace verification_support;

namespace {

// The innermost alias entry, null when the stack is empty.
VRL1_ALIAS_ENTRY* innermost_alias(VRL1_ENVIRONNEMENT& env) {
  // Alias entries are counted from 1, so the count itself is the index of the last one pushed:
  // with three aliases, entry 3 is read.
  return env.alias_count() ? env.alias_entry(env.alias_count()) : nullptr;
}

// Type of the objects verified node `number` designates (alias, object, type or
// interface access); 0 when none.
std::uint32_t designated_type_of(VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER number) {
  if (!number) return 0;
  const VRL1_EXPRESSION& node = env.expressions().node(number);
  switch (node.op) {
    case OPI_ALIAS_ACCESS: {
      const VRL1_ALIAS_ENTRY* entry = env.find_alias(node.first);
      // An alias or object that cannot be found gives 0, the same answer as a node of another
      // kind, and VOP_NAME::verify then skips its type check.
      return entry ? entry->type : 0;
    }
    case OPI_OBJECT_ACCESS: {
      const VRL1_OBJECT* object = env.model().find_object(node.first);
      return object ? object->type : 0;
    }
    case OPI_TYPE_ACCESS: return node.first;
    default: return 0;
  }
}

}  // namespace

// "::": the right operand is verified on the object or type the left one designates.
int VOP_CONTEXT::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return node.second ? env.expressions().node(node.second).domain(env) : D_NONE;
}

// The left operand is verified first because what it designates becomes the context of the right
// one. When the left operand has errors, the right one is not verified and enters the new node
// under its original number.
int VOP_CONTEXT::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  env.reset_state();
  NODE_NUMBER left = node.first;
  int errors = verified(env, node.first, left);
  NODE_NUMBER right = node.second;
  if (!errors) {
    // A wrong domain is counted but does not stop the work: the right operand is still verified,
    // so its own errors come out in the same pass.
    if (env.domain != D_OBJECT) errors += report(VER_ID(VER_impossible_object_access), text_of(env, left).c_str());
    VRL1_TYPE* type = env.current_type();
    VRL1_OBJECT* object = env.current_object();
    // A designated object takes precedence over a designated type. The current type is cleared
    // with it because VOP_EXPAND_ON_OBJECT_FAILURE::set_constancy looks at the current type before
    // the current object, so a type left in place would hide the object. When neither is found,
    // the context stays as it was.
    if (VRL1_OBJECT* designated = env.designated_object ? env.model().find_object(env.designated_object) : nullptr) {
      env.set_current_object(designated);
      env.set_current_type(nullptr);
    } else if (VRL1_TYPE* designated_type = env.types().find_name(env.designated_type)) {
      env.set_current_type(designated_type);
    }
    env.reset_state();
    errors += verified(env, node.second, right);
    // The saved type and object come back whatever error count the right operand gave, so the
    // change of context does not reach the caller.
    env.set_current_type(type);
    env.set_current_object(object);
  }
  out = make_node(env.expressions(), left, right);
  return errors;
}

// An alias declaration: the alias is pushed, then its set is verified.
int VOP_ALIAS_CREATION::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env,
                               NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  // The push comes before the set is verified because VOP_OF_TYPE::verify writes the type it finds
  // into the innermost alias entry. The entry is not popped here, so VOP_VERIFYING::verify can
  // still attach its condition to it.
  env.push_alias(node.first);
  env.reset_state();
  NODE_NUMBER set = node.second;
  int errors = verified(env, node.second, set);
  env.reset_state();
  const VRL1_ALIAS_ENTRY* entry = innermost_alias(env);
  env.designated_type = entry ? entry->type : 0;
  out = env.expressions().intern_number({node.op, node.first, set});
  return errors;
}

// OF_CLASS: declares the type of the innermost alias from a set, a type or both.
int VOP_OF_TYPE::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  int errors = 0;
  NODE_NUMBER left = node.first;
  NODE_NUMBER right = node.second;
  std::uint32_t left_type = 0;
  std::uint32_t right_type = 0;
  if (left) {
    env.reset_state();
    errors += verified(env, node.first, left);
    const VRL1_EXPRESSION& set = table.node(left);
    // A lone type in the set's place is the old form. It is reported without being added to the
    // error count, then moved to the right operand and verified again there. VOP_CREATE::execute
    // reads the type from that right operand.
    if (set.op == OPI_TYPE_ACCESS && !right) {
      report(VER_ID(VER_old_fashion_type_access_expression), env.pool().text_or_empty(set.first));
      right = left;
      left = 0;
    } else if (!errors && env.designated_type && set.oper()->access_kind() == 7) {
      left_type = env.designated_type;
      if (VRL1_ALIAS_ENTRY* entry = innermost_alias(env)) entry->type = left_type;
    } else if (!errors) {
      errors += report(VER_ID(VER_not_a_set_access), text_of(env, left).c_str());
    }
  }
  if (right) {
    env.reset_state();
    // The count is kept so that errors of the set do not suppress the check of the type.
    const int before = errors;
    errors += verified(env, right, right);
    // A type access carries the type's name in its first operand; for another operator the type is
    // the one its verification left in the environment.
    const std::uint32_t type = table.node(right).op == OPI_TYPE_ACCESS ? table.node(right).first : env.designated_type;
    if (errors == before) {
      if (type && env.types().find_name(type)) {
        right_type = type;
        if (VRL1_ALIAS_ENTRY* entry = innermost_alias(env)) entry->type = right_type;
      } else {
        errors += report(VER_ID(VER_type_not_defined), env.pool().text_or_empty(table.node(right).first));
      }
    }
  }
  // With a set of type A and a declared type B, B must have A among its ancestors; equal types
  // pass without a lookup. When one operand is absent its type is 0 and there is nothing to
  // compare.
  if (!errors && left_type && right_type && left_type != right_type) {
    const VRL1_TYPE* type = env.types().find_name(right_type);
    if (!type || !type->ancestors.contains(left_type)) {
      std::string sub = env.pool().text_or_empty(right_type);
      errors += report(VER_ID(VER_not_a_sub_type), sub.c_str(), env.pool().text_or_empty(left_type));
    }
  }
  out = make_node(table, left, right);
  env.reset_state();
  const VRL1_ALIAS_ENTRY* entry = innermost_alias(env);
  // This is set after the reset so that the caller reads the type chosen here: the declared type
  // first, then the set's, then the one on the alias entry, else 0.
  env.designated_type = right_type ? right_type : left_type ? left_type : entry ? entry->type : 0;
  return errors;
}

// VERIFYING: the condition the alias's objects must meet.
int VOP_VERIFYING::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  env.reset_state();
  NODE_NUMBER declaration = node.first;
  int errors = verified(env, node.first, declaration);
  // The declaration's type is kept aside because verifying the condition works on the same state;
  // it is put back at the end.
  const std::uint32_t type = env.designated_type;
  NODE_NUMBER condition = node.second;
  if (node.second) {
    env.reset_state();
    errors += VRL1_EXPRESSION::verify_in_domain(node.second, env, condition, D_BOOLEAN);
    // A constancy of 0 marks a value that can vary, as set_constancy does for an element with a
    // failure variable. Such a condition is accepted only while an algorithm is current.
    if (env.constancy == 0 && !env.current_algorithm())
      errors += report(VER_ID(VER_non_constant_expression), text_of(env, condition).c_str(),
                       keyword_text(keyword().id));
    if (VRL1_ALIAS_ENTRY* entry = innermost_alias(env)) entry->condition = condition;
  }
  out = make_node(env.expressions(), declaration, condition);
  env.reset_state();
  env.designated_type = type;
  return errors;
}

// INCLUDED_IN: one object and a set (type or interface).
int VOP_INCLUDED_IN::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  env.reset_state();
  NODE_NUMBER left = node.first;
  int errors = verified(env, node.first, left);
  if (!errors && left && !VRL1_EXPRESSION::check_object_access(left, env)) ++errors;
  env.reset_state();
  NODE_NUMBER right = node.second;
  const int before = errors;
  errors += verified(env, node.second, right);
  // The set test runs only when the right operand added no error of its own, whatever the left one
  // did.
  if (errors == before && right) {
    const int kind = env.expressions().node(right).oper()->access_kind();
    if (!env.designated_type || (kind != 10 && kind != 7))
      errors += report(VER_ID(VER_not_a_set_access), text_of(env, right).c_str());
  }
  out = make_node(env.expressions(), left, right);
  env.reset_state();
  env.domain = D_BOOLEAN;
  return errors;
}

// NAME: an object and its new name, a text.
int VOP_NAME::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  int errors = VOP_WITH_TWO_EXPRS::verify(node, env, out);
  VRL1_EXPRESSION_TAB& table = env.expressions();
  const VRL1_EXPRESSION built = table.node(out);
  if (built.first) {
    if (!VRL1_EXPRESSION::check_object_access(built.first, env)) {
      ++errors;
    } else if (const std::uint32_t type = designated_type_of(env, built.first)) {
      errors += env.check_od_type(VER_ID(VER_naming_object), type, true);
    }
  }
  NODE_NUMBER name = built.second;
  if (name) {
    const int d = table.node(name).domain(env);
    // The conversion may put another node number in `name`, which is why the node is built again
    // below.
    if (d != D_SYMBOL) errors += VRL1_EXPRESSION::convert_domain(name, env, d, D_SYMBOL);
  }
  out = make_node(table, built.first, name);
  env.domain = D_NONE;
  return errors;
}

// FAILURE / WORKING: variable unless the element they apply to has no failure.
int VOP_EXPAND_ON_OBJECT_FAILURE::set_constancy(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env,
                                                int level) const {
  if (node.first && level == 0) {
    env.constancy = 0;
    return 0;
  }
  // Without an operand the level is taken as 2. This value stands unless a failure variable is
  // found below, which lowers it to 0.
  const int given = node.first ? level : 2;
  env.constancy = static_cast<std::uint8_t>(given);
  const VRL_TYPOBJ* element = nullptr;
  if (node.first) {
    if (VRL1_EXPRESSION::check_single_object(env, node.first)) return 1;
    if (env.designated_type)
      element = env.types().find_name(env.designated_type);
    else if (env.designated_object)
      element = env.model().find_object(env.designated_object);
  } else if (env.current_type()) {
    element = env.current_type();
  } else if (env.current_object()) {
    element = env.current_object();
  } else {
    element = env.current_fiab_model();
  }
  if (!element) return 0;
  // Variables are counted from 1. One variable of kind FAILURE is enough to make the result
  // variable; if the loop ends without one, the report is made but the error count returned stays
  // 0.
  for (unsigned int k = 1; k <= element->variables.count(); ++k)
    if (element->variables.at(k)->kind == VRL1_VARIABLE::FAILURE) {
      env.constancy = 0;
      return 0;
    }
  report(VER_ID(VER_no_failure_in_type_or_object), env.pool().text_or_empty(element->name));
  return 0;
}
