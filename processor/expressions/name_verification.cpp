// name_verification.cpp: name binding of unresolved accesses, the variable and
// interface accesses it produces with their domains and cardinalities, assignments and
// the interface changes of DO algorithms.
#include <cstdlib>
#include <string>
#include <utility>

#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/verification_support.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_model.h"
#include "model/vrl1_object.h"
#include "model/vrl1_type.h"
#include "model/vrl1_variable.h"
#include "model/vrl_inter.h"

using namespace verification_support;

namespace {

// Equal to ACCESS_VARIABLE by coincidence of numbering: this one is compared with a `role`, the
// two ACCESS_ values with the result of access_kind().
constexpr int TEMPORARY_ROLE = 8;
constexpr int ACCESS_VARIABLE = 8;
constexpr int ACCESS_INTERFACE = 7;

// Name of the global object in the current language, 0 when the pool does not hold it.
std::uint32_t global_object_name(const VRL1_ENVIRONNEMENT& env) {
  // The symbol is made once, but its text is fetched at each call, so the name follows the current
  // language. `find` looks the name up without asking the pool to add it.
  static const SYMBOL_ID keyword("INST_GLOBAL_OBJ_keyword");
  return env.pool().find(keyword_text(keyword.id));
}

// The declaration behind an interface found on a type or an object.
const VRL1_INTERFACE* declaration_of(const VRL1_ENVIRONNEMENT& env, const VRL_INTER* interface) {
  // An interface found on a type is its own declaration; one found on an object has to be traced
  // back through the types. dynamic_cast of a null gives null, so a failed lookup passes through
  // both tests and comes out as null.
  if (const auto* declared = dynamic_cast<const VRL1_INTERFACE*>(interface)) return declared;
  if (const auto* connected = dynamic_cast<const VRL0_INTERFACE*>(interface))
    return connected->find_declaration(env.types());
  return nullptr;
}

// Declared ahead because interface_declaration and holder_of call each other, going one qualifier
// deeper at each turn.
const VRL_TYPOBJ* holder_of(VRL1_ENVIRONNEMENT& env, NODE_NUMBER qualifier);

// The type holding the declaration behind interface `name` of `holder` (the holder itself,
// or the type an object's interface comes from), with the declaration's number there;
// null when there is none.
VRL1_TYPE* declaring_type(VRL1_ENVIRONNEMENT& env, const VRL_TYPOBJ& holder, std::uint32_t name, unsigned int& number) {
  // If the interface is itself a declaration, `holder` must be the type that has it; otherwise the
  // connected interface names its type of origin. The const is cast away because
  // VOP_INTERFACE_MODIFY marks the declaration found here as modified.
  const VRL_INTER* interface = holder.find_interface(name);
  VRL1_TYPE* type = nullptr;
  if (dynamic_cast<const VRL1_INTERFACE*>(interface))
    type = const_cast<VRL1_TYPE*>(dynamic_cast<const VRL1_TYPE*>(&holder));
  else if (const auto* connected = dynamic_cast<const VRL0_INTERFACE*>(interface))
    type = env.model().types.find_by_name(connected->origin);
  // Number 0 stands for no declaration, so it is also the value the caller sees when null is
  // returned.
  number = type ? type->interfaces.find_number(name) : 0;
  return number ? type : nullptr;
}

// The declaration of interface `name` qualified by `qualifier` (0: the current element).
const VRL1_INTERFACE* interface_declaration(VRL1_ENVIRONNEMENT& env, std::uint32_t name, NODE_NUMBER qualifier) {
  const VRL_TYPOBJ* holder = holder_of(env, qualifier);
  return holder ? declaration_of(env, holder->find_interface(name)) : nullptr;
}

// The type, object or reliability-model type whose elements a qualifier designates.
const VRL_TYPOBJ* holder_of(VRL1_ENVIRONNEMENT& env, NODE_NUMBER qualifier) {
  // Without a qualifier the current type wins over the current object, and the reliability model
  // is the last resort. Code that switches to an object must therefore clear the current type as
  // well.
  if (!qualifier) {
    if (env.current_type()) return env.current_type();
    if (env.current_object()) return env.current_object();
    return env.current_fiab_model();
  }
  const VRL1_EXPRESSION& node = env.expressions().node(qualifier);
  switch (node.op) {
    case OPI_OBJECT_ACCESS: return env.model().find_object(node.first);
    case OPI_TYPE_ACCESS: return env.types().find_name(node.first);
    case OPI_ALIAS_ACCESS: {
      const VRL1_ALIAS_ENTRY* entry = env.find_alias(node.first);
      return entry ? env.types().find_name(entry->type) : nullptr;
    }
    case OPI_INTERFACE_ACCESS: {
      const VRL1_INTERFACE* declaration = interface_declaration(env, node.first, node.second);
      return declaration ? env.types().find_name(declaration->kind) : nullptr;
    }
    default: return nullptr;
  }
}

// The variable a variable access {name, qualifier} designates.
const VRL1_VARIABLE* variable_of(VRL1_ENVIRONNEMENT& env, const VRL1_EXPRESSION& node) {
  const VRL_TYPOBJ* holder = holder_of(env, node.second);
  // The element's own variable comes before a global one of the same name, so it hides it.
  if (const VRL1_VARIABLE* variable = holder ? holder->find_variable(node.first) : nullptr) return variable;
  // Falling back on the global object is reserved for unqualified names; a qualified name must be
  // found in its own holder.
  if (node.second) return nullptr;
  const std::uint32_t global = global_object_name(env);
  const VRL1_OBJECT* object = global ? env.model().find_object(global) : nullptr;
  return object ? object->find_variable(node.first) : nullptr;
}

// Domain of the declaration's accesses: one object exactly, or a set.
int interface_domain(const VRL1_INTERFACE* declaration) {
  // Bounds 1..1 give D_OBJECT, while 0..1 counts as a set even though it holds at most one object.
  // A missing declaration also gives D_NONE.
  return declaration && declaration->card_min == 1 && declaration->card_max == 1 ? D_OBJECT : D_NONE;
}

}  // namespace

int VOP_VARIABLE_ACCESS::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL1_VARIABLE* variable = variable_of(env, node);
  return variable ? variable->domain() : D_NONE;
}

int VOP_VARIABLE_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // The access is already bound, so it is just interned again. A variable that cannot be found is
  // not counted as an error here: it shows up as D_NONE with constancy 0.
  out = env.expressions().intern_number(node, out);
  env.reset_state();
  const VRL1_VARIABLE* variable = variable_of(env, node);
  env.domain = variable ? variable->domain() : D_NONE;
  env.constancy = static_cast<std::uint8_t>(variable ? variable->constant_kind() : 0);
  env.designated_variable = variable;
  return 0;
}

int VOP_INTERFACE_ACCESS::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return interface_domain(interface_declaration(env, node.first, node.second));
}

int VOP_INTERFACE_ACCESS::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env,
                                 NODE_NUMBER& out) const {
  out = env.expressions().intern_number(node, out);
  // The reset has to precede the assignments below, which publish this node's domain and type to
  // the caller.
  env.reset_state();
  const VRL1_INTERFACE* declaration = interface_declaration(env, node.first, node.second);
  env.domain = interface_domain(declaration);
  env.designated_type = declaration ? declaration->kind : 0;
  return 0;
}

int VOP_INTERFACE_ACCESS::max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL1_INTERFACE* declaration = interface_declaration(env, node.first, node.second);
  // -1 when the declaration is missing, the same value VOP_ALIAS_CREATION gives when it finds no
  // bound.
  return declaration ? declaration->card_max : -1;
}
int VOP_INTERFACE_ACCESS::min_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  const VRL1_INTERFACE* declaration = interface_declaration(env, node.first, node.second);
  // A negative declared minimum is read as 0, as VOP_INTERFACE_MODIFY also does.
  return declaration && declaration->card_min > 0 ? declaration->card_min : 0;
}

// An alias ranges over the objects of its set: an interface, else every object of a type.
int VOP_ALIAS_CREATION::max_cardinality(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  // Wrapping OPI_VERIFYING nodes are peeled off to reach the set itself. If an OPI_OF_TYPE below
  // them has a first operand, that operand supplies the bound: an interface with maximum 3 gives
  // 3. Anything else gives -1.
  NODE_NUMBER set = node.second;
  const VRL1_EXPRESSION_TAB& table = env.expressions();
  while (set && table.node(set).op == OPI_VERIFYING) set = table.node(set).first;
  if (set && table.node(set).op == OPI_OF_TYPE && table.node(set).first)
    return table.node(table.node(set).first).max_cardinality(env);
  return -1;
}

// Name binding: an alias, interface, variable, object, type or precompilation constant.
int VOP_UNRESOLVED_ACCESS::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env,
                                  NODE_NUMBER& out) const {
  // Held by value, so that the name and qualifier stay as given while the calls below add nodes to
  // the table.
  const VRL1_EXPRESSION node = given;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  // The name is searched from inside its qualifier, by making the qualifier the current element
  // for the time of find_name. Both values are put back right after the search.
  VRL1_TYPE* saved_type = env.current_type();
  VRL1_OBJECT* saved_object = env.current_object();
  NODE_NUMBER qualifier = node.second;
  int errors = 0;
  if (node.second) {
    env.reset_state();
    // `qualifier` receives the bound form of the qualifier and is used from here on, while
    // node.second keeps the unbound one.
    errors += verified(env, node.second, qualifier);
    if (!errors) {
      if (VRL1_OBJECT* object = env.designated_object ? env.model().find_object(env.designated_object) : nullptr) {
        env.set_current_object(object);
        // Cleared because holder_of would otherwise prefer the type to the object just set.
        env.set_current_type(nullptr);
      } else if (env.designated_type) {
        env.set_current_type(env.types().find_name(env.designated_type));
      } else {
        // The qualifier designates neither an object nor a type, so nothing can be searched in it.
        // The current type and object are still untouched, so there is nothing to restore.
        out = 0;
        return 1;
      }
    }
  }
  FOUND_NAME found;
  int owner_kind = -1;
  // After an error in the qualifier the search is skipped and the name goes straight to the
  // not-found ending. The named cases of the switch are therefore entered with `errors` at 0.
  const int category = errors ? NAME_NOT_FOUND : env.find_name(node.first, owner_kind, qualifier, found, search_mode());
  env.set_current_type(saved_type);
  env.set_current_object(saved_object);
  // Drops what the qualifier left in the state, so that each case publishes the results of the
  // whole access.
  env.reset_state();
  const bool in_algorithm = env.current_algorithm() != nullptr;
  const char* name = env.pool().text_or_empty(node.first);

  switch (category) {
    case NAME_ALIAS:
      out = OP_ALIAS_ACCESS.make_word_node(table, node.first);
      env.domain = D_OBJECT;
      env.designated_type = found.alias->type;
      return errors;
    case NAME_INTERFACE: {
      // An interface belongs to one object, so a qualifier that stands for a set is an error.
      if (qualifier) errors += VRL1_EXPRESSION::check_single_object(env, qualifier);
      out = OP_INTERFACE_ACCESS.make_node(table, node.first, qualifier);
      const VRL1_INTERFACE* declaration = declaration_of(env, found.interface);
      // The checks above work on the same environment, so the state is reset once more before the
      // results are written.
      env.reset_state();
      env.domain = interface_domain(declaration);
      env.designated_type = declaration ? declaration->kind : 0;
      // Temporary elements exist for algorithms; naming one anywhere else is an error.
      if (!in_algorithm && found.interface->role == TEMPORARY_ROLE)
        errors += report(VER_ID(VER_expression_use_a_temporary_element), text_of(env, out).c_str(), name);
      return errors;
    }
    case NAME_VARIABLE: {
      const VRL1_VARIABLE* variable = found.variable;
      if (qualifier) {
        errors += VRL1_EXPRESSION::check_single_object(env, qualifier);
      } else if (owner_kind == 0) {
        // An unqualified variable with owner kind 0 gets the global object as an explicit
        // qualifier. Later lookups of the built node then go directly to that object and cannot
        // pick up a variable of the current element.
        qualifier = OP_OBJECT_ACCESS.make_word_node(table, global_object_name(env));
      }
      out = OP_VARIABLE_ACCESS.make_node(table, node.first, qualifier);
      const bool temporary = variable->role == TEMPORARY_ROLE;
      // Reading rule inside an algorithm: the variable must be temporary or have constant kind 2.
      // An assignment target is exempt, which is why VOP_ASSIGNATION raises env.target while it
      // verifies its left side.
      if (in_algorithm && !env.target) {
        if (!temporary && variable->constant_kind() != 2) {
          errors += report(VER_ID(VER_not_conception_or_temporary_variable), text_of(env, out).c_str(), name);
        } else if (!temporary && found.variable_owner) {
          env.check_od_type(VER_ID(VER_use_of_built_type_variable), found.variable_owner, false);
        }
      } else if (!in_algorithm && temporary) {
        // Unlike the rule for algorithms, this one ignores env.target: outside them a temporary
        // variable may be neither read nor assigned.
        errors += report(VER_ID(VER_expression_use_a_temporary_element), text_of(env, out).c_str(), name);
      }
      env.reset_state();
      env.constancy = static_cast<std::uint8_t>(variable->constant_kind());
      env.domain = variable->domain();
      env.designated_variable = variable;
      return errors;
    }
    case NAME_OBJECT: {
      out = OP_OBJECT_ACCESS.make_word_node(table, node.first);
      // Deduced objects are reached through interfaces only; the order-0 side's own
      // objects (fault trees, objects set aside) may be named.
      if (found.object->kind == VRL1_OBJECT::OD_BUILT || found.object->kind == VRL1_OBJECT::OD_MATCHED)
        errors += report(VER_ID(VER_explicit_DO_access), name);
      env.domain = D_OBJECT;
      env.designated_type = found.object->type;
      // Lets an access qualified by this one search in the object itself, since designated_object
      // is tried before designated_type.
      env.designated_object = node.first;
      return errors;
    }
    case NAME_TYPE:
      out = OP_TYPE_ACCESS.make_word_node(table, node.first);
      // No domain is published: a type is not a value, but designated_type makes it usable as a
      // qualifier.
      env.designated_type = node.first;
      return errors;
    case NAME_CONSTANT: {
      const char* value = found.constant->value ? env.pool().text_or_empty(found.constant->value) : "";
      if (found.constant->type == D_INTEGER) {
        NODE_NUMBER number = 0;
        // The text is read in base 10, so "12" becomes the integer 12; an empty text becomes -1.
        out = table.set_integer_value(number, *value ? static_cast<std::int32_t>(std::strtol(value, nullptr, 10)) : -1);
      } else {
        out = OP_SYMBOL_ACCESS.make_word_node(table, found.constant->value);
      }
      env.constancy = 1;
      // Asked of the node just built, so the domain agrees with what later verifications of that
      // node will find.
      env.domain = table.node(out).domain(env);
      return errors;
    }
    default: break;
  }
  // The unresolved node is kept, with its bound qualifier, so that a message can still print it.
  // D_ERROR tells the enclosing expression that the failure has been dealt with: VOP_ASSIGNATION,
  // for one, makes no domain report on it.
  out = table.intern_number({node.op, node.first, qualifier});
  env.domain = D_ERROR;
  // The errors come from the qualifier and are already counted; a second message about the name
  // would add nothing.
  if (errors) return errors;
  const std::string text = text_of(env, out);
  // The search mode of the operator selects the message, since it also governed what find_name was
  // asked for.
  switch (search_mode()) {
    case 4: return report(VER_ID(VER_impossible_object_access), text.c_str());
    case 6: return report(VER_ID(VER_impossible_cpp_cst_access), text.c_str());
    default: return report(VER_ID(VER_impossible_access), text.c_str());
  }
}

// Assignment: a variable target and a value of its domain.
int VOP_ASSIGNATION::domain(const VRL1_EXPRESSION& node, VRL1_ENVIRONNEMENT& env) const {
  return node.first ? env.expressions().node(node.first).domain(env) : D_NONE;
}

int VOP_ASSIGNATION::verify(const VRL1_EXPRESSION& given, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  const VRL1_EXPRESSION node = given;
  VRL1_EXPRESSION_TAB& table = env.expressions();
  env.reset_state();
  // The old flag is saved because this assignment may itself be verified under a target; it is put
  // back before the value, which must obey the reading rules.
  const bool target_flag = env.target;
  env.target = true;
  NODE_NUMBER target = node.first;
  int errors = verified(env, node.first, target);
  env.target = target_flag;
  // Copied out now, because verifying the value overwrites the same fields of the environment.
  const int t = env.domain;
  const std::uint32_t target_type = env.designated_type;
  const VRL1_VARIABLE* variable = env.designated_variable;
  const int constancy = env.constancy;
  // The assignment's text, made only for a report.
  std::string text_made;
  // Built at the first report and reused by later ones, so a correct assignment pays nothing for
  // it. It shows the node as given, before binding.
  auto text = [&]() -> const std::string& {
    if (text_made.empty()) text_made = text_of(env, node);
    return text_made;
  };
  if (!errors && target) {
    if (table.node(target).oper()->access_kind() == ACCESS_VARIABLE) {
      // A variable with a nonzero constancy may be assigned in an algorithm but nowhere else.
      if (constancy != 0 && !env.current_algorithm()) {
        errors += report(VER_ID(VER_constant_assignation), text().c_str());
      } else if ((env.occurrence_rule || env.current_algorithm()) && variable &&
                 (variable->kind == VRL1_VARIABLE::EFFECT || variable->reinit == 1)) {
        // An occurrence rule takes precedence in the choice of message when both conditions hold.
        errors += env.occurrence_rule ? report(VER_ID(VER_reinit_attribute_assignation_in_occur_rule), text().c_str())
                                      : report(VER_ID(VER_reinit_attribute_assignation_in_algo), text().c_str());
      }
    } else {
      // The target was bound without error, but to something else, an interface or an object for
      // example.
      errors += report(VER_ID(VER_not_a_variable_access), text_of(env, target).c_str());
    }
  }
  // Keeps the target's type and variable from being taken for those of the value.
  env.reset_state();
  NODE_NUMBER value = node.second;
  errors += verified(env, node.second, value);
  const int v = env.domain;
  const std::uint32_t value_type = env.designated_type;
  if (t == D_NONE && v == D_NONE) {
    // Two sides without a domain get a single report naming D_NONE twice; the branch below does
    // not run for them.
    std::string none = domain_name(env, D_NONE);
    errors += report(VER_ID(VER_incorrect_assign_domain), text().c_str(), none.c_str(), none.c_str());
  } else if (t != D_ERROR && t != D_NONE && v != D_ERROR) {
    // Reached when neither side is D_ERROR, so a side that already failed does not cause a second
    // message.
    if (v == D_NONE) {
      std::string wanted = domain_name(env, t);
      errors += report(VER_ID(VER_incorrect_assign_domain), text().c_str(), wanted.c_str(),
                       domain_name(env, D_NONE).c_str());
    } else if ((t <= D_REAL && t < v) || (t > D_OBJECT && v < D_SYMBOL) || (t == D_OBJECT && v != D_OBJECT)) {
      // Refused pairs include a target up to D_REAL with a value of higher domain: integer (2)
      // from real (3) fails, real from integer goes on to the conversion. An object target takes
      // nothing but an object.
      std::string wanted = domain_name(env, t);
      errors += report(VER_ID(VER_incorrect_assign_domain), text().c_str(), wanted.c_str(),
                       domain_name(env, v).c_str());
    } else {
      const int converted = VRL1_EXPRESSION::convert_domain(value, env, v, t);
      errors += converted;
      // The two types must be identical here; a subtype is not enough, whereas
      // VOP_INTERFACE_MODIFY accepts one.
      if (t == D_OBJECT && !converted && target_type != value_type) {
        std::string first = env.pool().text_or_empty(target_type);
        errors += report(VER_ID(VER_not_same_type), keyword_text(keyword().id), first.c_str(),
                         env.pool().text_or_empty(value_type));
      }
    }
  }
  // Built even after errors, from the bound operands, so the caller receives a node in either
  // case.
  out = make_node(table, target, value);
  env.reset_state();
  // The assignment takes the target's domain, as domain() does, and not that of the value.
  env.domain = t;
  return errors;
}

// ADD / REMOVE an object in an interface, in DO algorithms.
int VOP_INTERFACE_MODIFY::verify(const VRL1_EXPRESSION& node, VRL1_VERIF_ENVIRONNEMENT& env, NODE_NUMBER& out) const {
  // The base class binds both operands and builds `out`; the checks below work on that bound node
  // and not on `node`.
  int errors = VOP_WITH_TWO_EXPRS::verify(node, env, out);
  VRL1_EXPRESSION_TAB& table = env.expressions();
  const VRL1_EXPRESSION built = table.node(out);
  if (built.first && !VRL1_EXPRESSION::check_object_access(built.first, env)) ++errors;
  // Without an interface operand there is nothing further to check.
  if (!built.second) return errors;
  const VRL1_EXPRESSION& access = table.node(built.second);
  if (access.oper()->access_kind() != ACCESS_INTERFACE) {
    std::string text = text_of(env, built.second);
    // Stops here because the next steps read the operand as a {name, qualifier} pair.
    return errors + report(VER_ID(VER_not_an_interface_access), text.c_str(), keyword_text(keyword().id));
  }
  const VRL_TYPOBJ* holder = holder_of(env, access.second);
  unsigned int number = 0;
  VRL1_TYPE* declaring = holder ? declaring_type(env, *holder, access.first, number) : nullptr;
  // With no declaration to mark or to compare with, the errors counted so far are the result.
  if (!declaring) return errors;
  VRL1_INTERFACE_TAB& declarations = declaring->interfaces;
  VRL0_INST_ENVIRONNEMENT inst(env, false);
  // The mark goes on the declaration in the type, so it concerns the whole type and not just the
  // object named here.
  errors += declarations.mark_modified_by_od(number, inst) ? 1 : 0;
  const VRL1_INTERFACE& declaration = *std::as_const(declarations).at(number);
  const int low = declaration.card_min < 0 ? 0 : declaration.card_min;
  // Equal bounds mean a fixed number of objects, so adding or removing one cannot be allowed: 1..1
  // and 0..0 are refused, 0..1 passes. A maximum of -1 never matches, since `low` is at least 0.
  if (low == declaration.card_max) {
    std::string name = env.pool().text_or_empty(declaration.name);
    errors += report(VER_ID(VER_interface_not_OD_modifiable), name.c_str(),
                     env.pool().text_or_empty(declarations.owner(number)));
  }
  // The type is compared once the rest is correct, so one mistake does not lead to a string of
  // messages.
  if (!errors && built.first) {
    const VRL1_EXPRESSION& object_node = table.node(built.first);
    // Taken from the object or alias named; it stays 0 for any other kind of node.
    std::uint32_t object_type = 0;
    if (object_node.op == OPI_OBJECT_ACCESS) {
      const VRL1_OBJECT* object = env.model().find_object(object_node.first);
      object_type = object ? object->type : 0;
    } else if (object_node.op == OPI_ALIAS_ACCESS) {
      const VRL1_ALIAS_ENTRY* entry = env.find_alias(object_node.first);
      object_type = entry ? entry->type : 0;
    }
    const VRL1_TYPE* type = env.types().find_name(object_type);
    // The object's type may be the declared kind or derive from it. If the type cannot be found,
    // the test is passed over.
    if (type && !type->is_kind_of(declaration.kind)) {
      std::string name = env.pool().text_or_empty(object_type);
      errors += report(VER_ID(VER_not_a_sub_type), name.c_str(), env.pool().text_or_empty(declaration.kind));
    }
  }
  return errors;
}
