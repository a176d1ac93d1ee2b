// vrl_typobj.cpp: adders, renaming and merging of variables in types, objects and
// reliability-model types; the XML form of their contents.
#include "model/vrl_typobj.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/domain_tab.h"
#include "model/vrl_fiab_data.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

// Holds the name-based bookkeeping of a container: adders check a new element against those
// present, and the merges bring in another container's elements by the same names. Each element
// carries an owner, the container it sits in, and an origin, 0 for its own definitions or else the
// container it was inherited from; merging, XML output and the transition check all rely on that
// pair. Reliability models build on this: verify adds the built-in variables and moves the state
// on, then instantiate does the same for variables and rules. Element numbers start at 1, so a
// lookup answering 0 means not found.
void VRL_TYPOBJ::set_name(std::uint32_t name_handle) {
  for (unsigned int k = 1; k <= variables.count(); ++k) variables.set_owner(k, name_handle);
  for (unsigned int k = 1; k <= occur_rules.count(); ++k) occur_rules.set_owner(k, name_handle);
  for (unsigned int k = 1; k <= inter_rules.count(); ++k) inter_rules.set_owner(k, name_handle);
  for (unsigned int k = 1; k <= equations.count(); ++k) equations.at(k)->owner = name_handle;
  name = name_handle;
}

// Returns the container's running error total, not just what this call reported; add_equation and
// the rule adders do the same, while add_variable returns its own reports only.
int VRL_TYPOBJ::set_label(std::uint32_t text, const SYMBOL_POOL& pool) {
  if (description) errors += main_reporter().report("SCAN_label_defined_twice", pool.text_or_empty(name));
  description = text;
  return errors;
}

const VRL1_VARIABLE* VRL_TYPOBJ::find_variable(std::uint32_t variable, std::uint32_t& owner) const {
  const unsigned int k = variables.find_number(variable);
  owner = k ? variables.owner(k) : 0;
  return k ? std::as_const(variables).at(k) : nullptr;
}

// Three outcomes: a compatible redefinition is merged into the existing variable, a clash with a
// variable or an interface is reported and nothing is stored, and a new name is inserted with this
// container as owner. Variables are looked up before interfaces, so one call reports one clash at
// most.
int VRL_TYPOBJ::add_variable(const VRL1_VARIABLE& variable, const SYMBOL_POOL& pool) {
  int reported = 0;
  if (VRL1_VARIABLE* first = variables.find_by_name(variable.name)) {
    // Domain code 0 in the redefinition means it states no domain, which fits whatever the first
    // has. The test is one-sided: a first variable with code 0 followed by a redefinition with a
    // non-zero code counts as a clash.
    if (first->kind == variable.kind && (variable.domain_code == 0 || variable.domain_code == first->domain_code)) {
      // The redefinition stays the holder's own: its origin is not set to the holder.
      first->overload_with(variable);
      return 0;
    }
    reported = main_reporter().report("SCAN_variable_name_used_twice", pool.text_or_empty(variable.name),
                                      pool.text_or_empty(first->file), first->line);
  } else if (const VRL_INTER* interface = find_interface(variable.name)) {
    reported = main_reporter().report("VER_same_name_for_variable_and_interface", pool.text_or_empty(variable.name),
                                      pool.text_or_empty(interface->file), interface->line);
  } else {
    variables.set_owner(variables.insert(variable), name);
    return 0;
  }
  errors += reported;
  return reported;
}

VRL1_EQUATION* VRL_TYPOBJ::find_equation(std::uint32_t equation) {
  for (unsigned int k = 1; k <= equations.count(); ++k)
    if (equations.at(k)->name == equation) return equations.at(k);
  return nullptr;
}

int VRL_TYPOBJ::add_equation(const VRL1_EQUATION& equation, const SYMBOL_POOL& pool) {
  if (const VRL1_EQUATION* first = find_equation(equation.name)) {
    errors += main_reporter().report("SCAN_equation_name_used_twice", pool.text_or_empty(equation.name),
                                     pool.text_or_empty(first->file), first->line);
  } else {
    // append puts the copy at the end of the list, so count() is its number. An equation keeps its
    // owner in itself, unlike variables and rules, whose owners are kept by their tables.
    equations.append(equation);
    equations.at(equations.count())->owner = name;
  }
  if (object_kind() == 1) errors += main_reporter().report("VER_no_overload_on_system_object");
  return errors;
}

// Shared by both kinds of rules; the caller decides what counts as empty, since that depends on
// the rule's fields. The name check runs first, so a duplicate name is reported even when the rule
// is then refused as empty. In a named container a duplicate is still stored after the report.
template <class RULE, class TABLE>
int VRL_TYPOBJ::add_rule(const RULE& rule, TABLE& table, bool empty, const SYMBOL_POOL& pool) {
  // Rules without a name are never taken for one another.
  if (const unsigned int first = rule.name ? table.find_number(rule.name) : 0) {
    // A container without a name does not report the duplicate: the new rule is merged into the
    // first one, whose origin becomes 0 so that it counts as an own definition.
    if (name) {
      const RULE& taken = *std::as_const(table).at(first);
      errors += main_reporter().report("SCAN_rule_name_used_twice", pool.text_or_empty(rule.name),
                                       pool.text_or_empty(taken.file), taken.line);
    } else {
      errors += table.at(first)->overload_with(rule);
      table.set_origin(first, 0);
    }
  }
  if (empty) {
    main_reporter().report("SCAN_rule_empty");
    return errors;
  }
  if (object_kind() == 1) errors += main_reporter().report("VER_no_overload_on_system_object");
  table.set_owner(table.insert(rule), name);
  return errors;
}

int VRL_TYPOBJ::add_inter_rule(const VRL1_INTER_RULE& rule, const SYMBOL_POOL& pool) {
  // Any single part is enough to keep the rule: one with only a stage, or only the given part, is
  // not empty.
  const bool empty =
      !rule.condition && !rule.then_action && !rule.else_action && rule.stages.count() == 0 && !rule.given;
  return add_rule(rule, inter_rules, empty, pool);
}

// A rule with a condition but no transitions, or transitions but no condition, is stored; it is
// refused only when it has neither.
int VRL_TYPOBJ::add_occur_rule(const VRL1_OCCUR_RULE& rule, const SYMBOL_POOL& pool) {
  return add_rule(rule, occur_rules, !rule.condition && rule.transitions.count() == 0, pool);
}

namespace {
// Stores `element` of `source_owner` in `target` (named `holder`) as inherited.
template <class T>
void take_inherited(T& stored, const T& element, std::uint32_t holder, bool own) {
  // The assignment also overwrites owner and origin, so both must be set after it. An origin
  // already present is kept: if B defined the element, A inherited it from B and this container
  // takes it from A, the origin stays B. An origin of 0 becomes A, the element's owner, unless the
  // definitions are the holder's own.
  stored = element;
  stored.owner = holder;
  if (!own && element.origin == 0) stored.origin = element.owner;
}

// Merges one kind of rules of `source` into `target`, `other` being the target's
// rules of the other kind and `source_other` the source's. The rules taken are shared
// with the source, with the target's owner and their origin.
template <class TABLE, class OTHER>
int merge_rule_table(TABLE& target, const TABLE& source, const OTHER& other, const OTHER* source_other,
                     std::uint32_t holder, const SYMBOL_POOL& pool, bool own, bool object) {
  // Counts the reports of this merge for the caller.
  int found = 0;
  // A rule named as one of the target's of the other kind, not one the source holds too.
  const auto other_kind = [&](std::uint32_t rule) {
    return other.find_number(rule) && !(source_other && source_other->find_number(rule));
  };
  // Inherited into an empty table, the rules are all taken: the table holds the source's.
  // No name can then be reported when the other rules are none, or the source's.
  if (!own && !object && target.count() == 0 && target.inherit_whole(source, holder, true)) {
    if (other.count() == 0 || (source_other && other.holds_as(*source_other))) return found;
    for (unsigned int k = 1; k <= source.count(); ++k) {
      const std::uint32_t rule = source.at(k)->name;
      if (other_kind(rule)) found += main_reporter().report("VER_type_of_rules_different", pool.text_or_empty(rule));
    }
    return found;
  }
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const auto& s = *source.at(k);
    const char* rule_name = pool.text_or_empty(s.name);
    if (other_kind(s.name)) found += main_reporter().report("VER_type_of_rules_different", rule_name);
    // Same rule as for equations: a rule the source defined itself (origin 0) gets the source's
    // owner as origin, and one the source inherited keeps its first origin. With own set, the
    // origin passes through unchanged.
    const std::uint32_t origin = !own && source.origin(k) == 0 ? source.owner(k) : source.origin(k);
    // A rule without a name has no counterpart and is therefore added, however many unnamed rules
    // the target has.
    const unsigned int counterpart = s.name ? target.find_number(s.name) : 0;
    if (!counterpart) {
      target.insert_shared(source, k, holder, origin);
      continue;
    }
    // An object may add rules to those of its type but not redefine one: the existing rule stays
    // as it was and the merge goes on with the next.
    if (object) {
      found += main_reporter().report("VER_rule_overload_forbidden", rule_name);
      continue;
    }
    // The redefinition replaces the whole rule; its parts are not combined with the old ones.
    // Owner and origin are then set for this holder, with origin 0 when the definition is its own.
    target.take_shared(counterpart, source, k);
    target.set_owner(counterpart, holder);
    target.set_origin(counterpart, own ? 0 : origin);
  }
  return found;
}
}  // namespace

// Goes through the source in order, so equations new to this container are appended in the
// source's order. A redefinition overwrites the equation in place and keeps its position. For an
// object over its type, a redefinition is reported and the existing equation is left alone.
int VRL_TYPOBJ::merge_equations(const VRL1_EQUATION_LIST& source, const SYMBOL_POOL& pool, bool own, bool object) {
  int found = 0;
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL1_EQUATION& s = *source.at(k);
    VRL1_EQUATION* counterpart = find_equation(s.name);
    if (!counterpart) {
      equations.append(s);
      take_inherited(*equations.at(equations.count()), s, name, own);
    } else if (object) {
      const int reported = main_reporter().report("VER_equation_overload_forbidden", pool.text_or_empty(s.name));
      errors += reported;
      found += reported;
    } else {
      take_inherited(*counterpart, s, name, own);
      // take_inherited copied the source's origin; a redefinition by the holder itself must not
      // keep it, or the equation would be treated as inherited.
      if (own) counterpart->origin = 0;
    }
  }
  return found;
}

int VRL_TYPOBJ::merge_rules(const VRL1_INTER_RULE_TAB& source_inter, const VRL1_OCCUR_RULE_TAB& source_occur,
                            const SYMBOL_POOL& pool, bool own, bool object, bool transition_check) {
  // Interaction rules go first, against the target's occurrence rules before any of the source's
  // are added, so there is no source table to exempt. The second call passes the source's
  // interaction rules because the target holds them by then: a name the source uses for both kinds
  // would otherwise be reported as a conflict with the target.
  int found = merge_rule_table(inter_rules, source_inter, occur_rules, static_cast<const VRL1_OCCUR_RULE_TAB*>(nullptr),
                               name, pool, own, object);
  found += merge_rule_table(occur_rules, source_occur, inter_rules, &source_inter, name, pool, own, object);
  if (!transition_check) return found;
  // Every pair of transitions named alike in two rules, not both inherited, in the order of
  // the rules, then of the first rule's transitions, then of the second's. The pairs are
  // found through the transitions sorted by name (those of the holder's own rules apart),
  // not by comparing every pair of rules.
  struct PLACE {
    std::uint32_t name, rule, transition;
    auto operator<=>(const PLACE&) const = default;
  };
  const VRL1_OCCUR_RULE_TAB& rules = occur_rules;
  std::vector<PLACE> places;
  std::vector<PLACE> own_places;
  for (VRL1_OCCUR_RULE_TAB::WALK walk(rules); const VRL1_OCCUR_RULE* rule = walk.next();) {
    const unsigned int i = walk.number();
    const VRL1_TRANSITION_LIST& transitions = rule->transitions;
    for (unsigned int a = 1; a <= transitions.count(); ++a)
      if (const std::uint32_t transition = transitions.at(a)->name) {
        // Transitions without a name are left out, as they cannot clash. A rule with origin 0 goes
        // into both lists.
        places.push_back({transition, i, a});
        if (!walk.origin()) own_places.push_back({transition, i, a});
      }
  }
  // Sorting by name, then rule, then transition puts equal names side by side with their rules
  // ascending, which the binary search below needs.
  std::sort(places.begin(), places.end());
  std::sort(own_places.begin(), own_places.end());
  struct PAIR {
    std::uint32_t second, first_transition, second_transition;
    auto operator<=>(const PAIR&) const = default;
  };
  std::vector<PAIR> pairs;
  for (VRL1_OCCUR_RULE_TAB::WALK walk(rules); const VRL1_OCCUR_RULE* rule = walk.next();) {
    const unsigned int i = walk.number();
    const VRL1_OCCUR_RULE& first = *rule;
    // An inherited rule pairs with the own rules only.
    const std::vector<PLACE>& others = walk.origin() ? own_places : places;
    pairs.clear();
    for (unsigned int a = 1; a <= first.transitions.count(); ++a) {
      const std::uint32_t transition = first.transitions.at(a)->name;
      if (!transition) continue;
      // The places of this name in later rules.
      auto place = std::upper_bound(others.begin(), others.end(), PLACE{transition, i, UINT32_MAX});
      for (; place != others.end() && place->name == transition; ++place)
        pairs.push_back({place->rule, a, place->transition});
    }
    // Pairs were collected transition by transition of the first rule; sorting groups them by
    // second rule, which gives the order of reports described above.
    std::sort(pairs.begin(), pairs.end());
    for (const PAIR& pair : pairs) {
      const VRL1_OCCUR_RULE& second = *rules.at(pair.second);
      found += main_reporter().report("VER_same_transitions_name",
                                      pool.text_or_empty(first.transitions.at(pair.first_transition)->name),
                                      pool.text_or_empty(first.name), first.line, pool.text_or_empty(second.name),
                                      second.line);
    }
  }
  return found;
}

// Checks interfaces before variables, so a name held by both gives the interface report only. The
// count goes to the caller and into the error total, and is 0 when the name is free.
bool VRL_TYPOBJ::interface_name_taken(std::uint32_t interface_name, const SYMBOL_POOL& pool, int& reported) {
  reported = 0;
  const char* text = pool.text_or_empty(interface_name);
  if (const VRL_INTER* first = find_interface(interface_name))
    reported = main_reporter().report("SCAN_interface_name_used_twice", text, pool.text_or_empty(first->file),
                                      first->line);
  else if (const VRL1_VARIABLE* variable = std::as_const(variables).find_by_name(interface_name))
    reported = main_reporter().report("VER_same_name_for_interface_and_variable", text,
                                      pool.text_or_empty(variable->file), variable->line);
  else
    return false;
  errors += reported;
  return true;
}

// An unknown old name changes nothing and also returns 0, so the result does not tell whether a
// variable was renamed.
int VRL_TYPOBJ::rename_variable(std::uint32_t old_name, std::uint32_t new_name) {
  if (const unsigned int k = variables.find_number(old_name)) variables.rename_at(k, new_name);
  return 0;
}

// A null pointer, or one whose number is 0, is ignored. Since the last variable moves into the
// gap, a loop over numbers that removes as it goes must look at the same number again.
void VRL_TYPOBJ::remove_variable(const VRL1_VARIABLE* variable) {
  if (const unsigned int k = variable ? variables.number_of(variable) : 0) variables.remove_at(k);
}

// Variables unknown here are added, shared for types and models or copied for objects. For a known
// name the kinds must agree, then the redefinition is laid over the existing variable, with strict
// checking for a named object and a domain comparison otherwise.
int VRL_TYPOBJ::merge_variables(const VRL1_VARIABLE_TAB& source, const SYMBOL_POOL& pool,
                                const VRL1_DOMAIN_TAB& domains, bool own, bool object) {
  int found = 0;
  // Inherited into an empty table of a type, the variables are all taken, without a report:
  // the table holds the source's.
  if (!own && !object && object_kind() < 0 && variables.count() == 0 && variables.inherit_whole(source, name, false))
    return found;
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL1_VARIABLE& s = *source.at(k);
    const unsigned int found_at = variables.find_number(s.name);
    if (!found_at) {
      // Origin 0 in the source means it defined the variable, so its owner becomes the origin
      // here; an origin already set is passed on as it is.
      const std::uint32_t origin = !own && source.origin(k) == 0 ? source.owner(k) : source.origin(k);
      if (object_kind() < 0) {
        // Types and reliability models share what they take with its holder.
        variables.insert_shared(source, k, name, origin);
      } else {
        // An object holds its own variables: their addresses are kept while it is used.
        const unsigned int added = variables.insert(s);
        variables.set_owner(added, name);
        variables.set_origin(added, origin);
      }
      continue;
    }
    VRL1_VARIABLE* v = variables.at(found_at);
    // The redefinition takes the source's origin where set; read from the tables, whose
    // elements may be shared with other holders.
    const std::uint32_t taken_origin = source.origin(k) ? source.origin(k) : variables.origin(found_at);
    const char* variable_name = pool.text_or_empty(s.name);
    if (v->kind != s.kind) {
      found += main_reporter().report("VER_types_of_variable_different", variable_name,
                                      variable_kind_keyword(v->kind), variable_kind_keyword(s.kind));
      // Skips the origin update too, so the existing variable stays entirely as it was.
      continue;
    }
    // The context adds the position of the redefinition to what overload_checked reports, and ends
    // with this branch.
    if (object && name) {
      ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(s.file), s.line, "VER_in_variable_overload",
                            variable_name);
      found += v->overload_checked(s);
    } else {
      const int vd = v->domain_code;
      const int sd = s.domain_code;
      // A code of 0 on either side is no conflict, nor are two equal codes below D_SYMBOL.
      // Enumerated domains are compared by their symbols even when the codes are equal, and need
      // at least one in common: {a, b} against {b, c} passes, {a, b} against {c, d} is reported.
      // An enumerated domain against a plain one is reported as well.
      if (vd && sd && (vd != sd || sd >= D_SYMBOL)) {
        const DOMAIN_SYMBOLS* vs = domains.symbols(vd);
        const DOMAIN_SYMBOLS* ss = domains.symbols(sd);
        const bool shared = sd >= D_SYMBOL && vs && ss && symbol_sets_intersect(*vs, *ss);
        if (!shared) {
          const std::string v_text = domains.domain_text(vd, &pool);
          const std::string s_text = domains.domain_text(sd, &pool);
          const char* id = vd < D_SYMBOL || sd < D_SYMBOL ? "VER_domain_overload"
                                                                             : "VER_enumerated_domain_overload";
          found += main_reporter().report(id, v_text.c_str(), variable_name, s_text.c_str());
        }
      }
      // Applied even after a domain report, so the merge continues with the redefinition in place.
      v->overload_with(s);
    }
    variables.set_origin(found_at, own ? 0 : taken_origin);
  }
  return found;
}

// The flags are a bit mask: 0x40 and 0x80 select variables, 0x200, 0x400 and 0x800 interaction
// rules, occurrence rules and equations, while 0x10 and 0x20 narrow the selection. For example
// 0x250 writes the own variables other than failures and the own interaction rules.
void VRL_TYPOBJ::write_contents_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags,
                                    std::uint32_t variable_flags) const {
  const SYMBOL_POOL& pool = env.pool();
  node.insert_child(new XML_NODE("NAME", pool.text_or_empty(name)), 1);
  for (unsigned int k = 1; k <= variables.count(); ++k) {
    const VRL1_VARIABLE& variable = *variables.at(k);
    const bool failure = variable.kind == VRL1_VARIABLE::FAILURE;
    if (!(flags & (failure ? 0x80 : 0x40))) continue;
    if ((flags & 0x10) && variables.origin(k) != 0) continue;
    // This filter applies to variables only; rules and equations ignore it.
    if ((flags & 0x20) && !(variable.flags & VRL1_VARIABLE::SET_BY_OD)) continue;
    variable.write_xml(node, env, variable_flags);
  }
  const bool own_only = flags & 0x10;
  if (flags & 0x200)
    for (unsigned int k = 1; k <= inter_rules.count(); ++k)
      if (!own_only || inter_rules.origin(k) == 0) inter_rules.at(k)->write_xml(node, pool, env.expressions());
  if (flags & 0x400)
    for (unsigned int k = 1; k <= occur_rules.count(); ++k)
      if (!own_only || occur_rules.origin(k) == 0) occur_rules.at(k)->write_xml(node, pool, env.expressions());
  if (flags & 0x800)
    for (unsigned int k = 1; k <= equations.count(); ++k)
      if (!own_only || equations.at(k)->origin == 0) equations.at(k)->write_xml(node, pool, env.expressions());
  // Inserted at position 1 after NAME was, so it ends up in front of it.
  if (description) node.insert_child(new XML_NODE("DESCRIPTION", pool.text_or_empty(description)), 1);
}

// Runs in state 1 or 0, so a model that failed can be verified again, while one already verified
// or instantiated returns 0 untouched. Success leads to state 2, any error to state 0.
int VRL1_FIAB_MODEL_MODEL::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  if (state != 1 && state != 0) return 0;
  SYMBOL_POOL& pool = env.pool();
  int found = 0;
  {
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_type_control",
                          pool.text_or_empty(name));
    env.set_current_fiab_model(this);
    // The level is saved before the model is bound, so that return_to_level drops the binding
    // whatever the number of errors.
    const int level = env.level();
    env.bind_object(name, 0);
    // Built-in variables, each of role 0x20 exactly and owned by this model.
    auto built_in = [&](const char* text, int kind, int domain) {
      VRL1_VARIABLE variable(*this, pool.intern(text), kind);
      variable.domain_code = domain;
      variable.role = 0x20;
      // A variable already there under that name is kept, which also makes a second verification
      // after a failure add nothing twice.
      if (!variables.find_by_name(variable.name)) variables.set_owner(variables.insert(variable), name);
    };
    built_in("NM", VRL1_VARIABLE::FAILURE, D_BOOLEAN);
    built_in("condition", VRL1_VARIABLE::ATTRIBUT, D_BOOLEAN);
    int count = 0;
    const int* parameters = fiab_model_parameters(code, count);
    // The parameters depend on the failure-mode code; count stays 0 when there are none.
    for (int k = 0; k < count; ++k) built_in(law_parameter_code(parameters[k]), VRL1_VARIABLE::CONSTANT, D_REAL);
    // Starts after the built-ins are in the table, so they are verified with the rest.
    for (unsigned int k = 1; k <= variables.count(); ++k) {
      VRL1_VARIABLE& variable = *variables.at(k);
      found += variable.verify(env);
      // Only a role of exactly 1 is changed; the built-ins keep 0x20.
      if (variable.role == 1) variable.role = 0x10;
    }
    for (unsigned int k = 1; k <= equations.count(); ++k) found += equations.at(k)->verify(env);
    for (unsigned int k = 1; k <= inter_rules.count(); ++k) found += inter_rules.at(k)->verify(env);
    for (unsigned int k = 1; k <= occur_rules.count(); ++k) found += occur_rules.at(k)->verify(env);
    env.return_to_level(level);
    state = found == 0 ? 2 : 0;
  }
  env.set_current_fiab_model(nullptr);
  return found;
}

// Accepts states 0 to 2 and does nothing in state 3, so a successful instantiation is not
// repeated. Equations are not instantiated here. An error puts the model back to state 0, from
// which verify can run again.
int VRL1_FIAB_MODEL_MODEL::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  if (state > 2) return 0;
  int found = 0;
  env.set_current_fiab_model(this);
  {
    ERROR_CONTEXT context(main_reporter(), env.pool().text_or_empty(file), line, "INST_in_object_instanciation",
                          env.pool().text_or_empty(name));
    for (unsigned int k = 1; k <= variables.count(); ++k) found += variables.at(k)->instantiate(env);
    for (unsigned int k = 1; k <= inter_rules.count(); ++k) found += inter_rules.at(k)->instantiate(env, false);
    for (unsigned int k = 1; k <= occur_rules.count(); ++k) found += occur_rules.at(k)->instantiate(env);
    state = found == 0 ? 3 : 0;
  }
  env.set_current_fiab_model(nullptr);
  return found;
}

VRL1_FIAB_MODEL_MODEL* VRL1_FIAB_MODEL_MODEL_TAB::find_by_name(std::uint32_t name) const {
  return BY_NAME<VRL1_FIAB_MODEL_MODEL>::find(*this, name);
}

// The table is keyed by name, so a code needs a walk through all entries until the first match.
const VRL1_FIAB_MODEL_MODEL* VRL1_FIAB_MODEL_MODEL_TAB::find_by_code(int code) const {
  for (unsigned int k = 1; k <= count(); ++k)
    if (at(k)->code == code) return at(k);
  return nullptr;
}

// The first table wins when both have the name; an absent table is skipped.
const VRL1_FIAB_MODEL_MODEL* VRL1_APPLIED_FIAB_MODELS::find_name(std::uint32_t name) const {
  for (const VRL1_FIAB_MODEL_MODEL_TAB* table : tables_)
    if (const VRL1_FIAB_MODEL_MODEL* found = table ? table->find_name(name) : nullptr) return found;
  return nullptr;
}

const VRL1_FIAB_MODEL_MODEL* VRL1_APPLIED_FIAB_MODELS::find_by_code(int code) const {
  for (const VRL1_FIAB_MODEL_MODEL_TAB* table : tables_)
    if (const VRL1_FIAB_MODEL_MODEL* found = table ? table->find_by_code(code) : nullptr) return found;
  return nullptr;
}
