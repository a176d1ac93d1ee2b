// vrl0_instantiation.cpp: the study side of the order-0 model: configuration flags and
// checks, group selection, fact-base verification and XML form, and the instantiation
// driver with its steps (configurations applied, values computed, DO algorithms run).
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "expressions/expression_printing.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_rule.h"
#include "model/vrl1_variable.h"
#include "order0/vrl0_model.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

namespace {

// Carries a study from its configurations to instantiated objects and to objects deduced by DO
// algorithms. The driver first computes values, then applies the configurations, and, when
// instantiation flags are set, computes values again before instantiating stages and objects. The
// DO run recomputes values before each algorithm, then matches what was built against objects kept
// from earlier runs. Both paths work on the model's shared tables of objects, configurations and
// expressions, where objects refer to each other by name through their interfaces, so a removal or
// renaming must also reach those interfaces. Checks and evaluations bind an object or type in an
// environment and unbind it afterwards.
constexpr std::uint8_t DESIGN_ROLE = 2;     // Role of design variables.
constexpr std::uint8_t TEMPORARY_ROLE = 8;  // Role of temporary variables and interfaces.
// Tested as a bit with &, while the two roles above are compared as whole values in this code.
constexpr std::uint8_t CHANGED_BY_ALGORITHMS = 0x40;  // Role bit of interfaces DO algorithms changed.

}  // namespace

// Objects.

void VRL0_MODEL::delete_object(VRL1_OBJECT* object) {
  // The interfaces are cleared first, while the name can still be read from the object; after the
  // removal the pointer is not used again.
  objects.replace_in_interfaces(object->name, 0, false);
  objects.remove_object(object);
}

// Works from names, so a name that no longer finds an object is passed over. The interfaces are
// cleaned once at the end for the whole list, even for names whose object was already gone.
void VRL0_MODEL::delete_objects(const std::vector<std::uint32_t>& deleted) {
  if (deleted.empty()) return;
  for (std::uint32_t name : deleted)
    if (VRL1_OBJECT* object = objects.find_by_name(name)) objects.remove_object(object);
  disconnect(deleted, false);
}

// A null or empty map costs nothing, as the tables are not walked. Names absent from the map stay
// as they are in each interface.
void VRL0_MODEL::rename_in_interfaces(const std::unordered_map<std::uint32_t, std::uint32_t>& renamed) {
  if (renamed.empty()) return;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT& object = *objects.at(k);
    for (unsigned int i = 1; i <= object.interfaces.count(); ++i) {
      VRL0_INTERFACE& interface = *object.interfaces.at(i);
      // Replacements are gathered before any is made, because replace_object edits the list that
      // the inner loop is reading.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
      for (unsigned int j = 1; j <= interface.objects.count(); ++j) {
        auto found = renamed.find(*interface.objects.at(j));
        if (found != renamed.end()) changes.push_back(*found);
      }
      for (const auto& change : changes) interface.replace_object(change.first, change.second);
    }
  }
}

void VRL0_MODEL::disconnect(const std::vector<std::uint32_t>& names_gone, bool only_changed) {
  if (names_gone.empty()) return;
  // One pass over the interfaces for all the names: one pass per name grows as the square.
  const std::unordered_set<std::uint32_t> gone(names_gone.begin(), names_gone.end());
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT& object = *objects.at(k);
    for (unsigned int i = 1; i <= object.interfaces.count(); ++i) {
      VRL0_INTERFACE& interface = *object.interfaces.at(i);
      if (only_changed && !(interface.role & CHANGED_BY_ALGORITHMS)) continue;
      // The surviving names go to a fresh list, so removing several does not shift the positions
      // still to be read. For names 7, 9, 12 with 9 gone, kept holds 7 and 12, and the count falls
      // from 3 to 2.
      VRL1_HELD_NAMES kept;
      for (unsigned int j = 1; j <= interface.objects.count(); ++j)
        if (gone.count(*interface.objects.at(j)) == 0) kept.append(*interface.objects.at(j));
      // An equal count means no name was removed: the interface is left alone and its changed mark
      // is not raised.
      if (kept.count() == interface.objects.count()) continue;
      interface.objects = kept;
      interface.changed = 1;
    }
  }
}

// Configurations.

int VRL0_MODEL::declare_configuration_flags(std::uint32_t object_name) {
  // Recorded before the lookup, so tree_object holds this name even when the object is not found
  // and the error is returned.
  tree_object = object_name;
  VRL1_OBJECT* object = objects.find_by_name(object_name);
  if (object == nullptr) return main_reporter().report("CONFIG_object_not_defined", names.text_or_empty(object_name));
  int errors = 0;
  for (unsigned int k = 1; k <= configurations.count(); ++k) {
    VRL0_CONFIGURATION& configuration = *configurations.at(k);
    VRL1_VARIABLE flag(configuration, configuration.name, VRL1_VARIABLE::CONSTANT);
    flag.set_domain(D_BOOLEAN, names);
    switch (configuration.type) {
      case CONFIG_PROFIL:
      case CONFIG_VARIANTE:
      case CONFIG_BASE:
      case CONFIG_SURCHARGE:
        // Profiles and variants start false, base and overload configurations start true. A flag
        // configuration gets no default, and its NO_VALUE_NEEDED bit makes compute_values leave it
        // out of its list.
        flag.set_default_value(configuration, configuration.type == CONFIG_PROFIL || configuration.type == CONFIG_VARIANTE
                                                  ? CN_FALSE
                                                  : CN_TRUE,
                               names);
        flag.label = configuration.description;
        break;
      case CONFIG_DRAPEAU: {
        flag.flags |= VRL1_VARIABLE::NO_VALUE_NEEDED;
        const std::string label = std::string("FLAG") + names.text_or_empty(configuration.description);
        flag.label = names.intern(label.c_str());
        break;
      }
      default: break;
    }
    errors += object->add_variable(flag, names);
    // Set whether or not add_variable returned errors; those are only summed for the caller.
    configuration.flag_object = object_name;
  }
  return errors;
}

// Collects the configurations that contain the rule and joins them in a balanced OR tree. For a
// rule R found in configurations A and C the condition is R AND (A OR C); when no configuration
// contains it, the joined node is 0 and the condition stays CN_FALSE.
void VRL0_MODEL::set_configuration_condition(VRL1_GROUP_COND& element, std::uint32_t element_name) {
  std::vector<NODE_NUMBER> references;
  for (unsigned int k = 1; k <= configurations.count(); ++k) {
    const VRL0_CONFIGURATION& configuration = *configurations.at(k);
    if (configuration.contains_manual_rule(element_name))
      references.push_back(OP_UNRESOLVED_ANY.make_node(expressions, configuration.name, 0));
  }
  const NODE_NUMBER disjunction = join_balanced(expressions, OP_BOOLEAN_OR, std::move(references));
  NODE_NUMBER condition = CN_FALSE;
  if (disjunction != 0)
    condition = OP_BOOLEAN_AND.make_node(expressions, OP_UNRESOLVED_ANY.make_node(expressions, element_name, 0),
                                         disjunction);
  element.set_condition(condition, names);
}

int VRL0_MODEL::verify_configurations(VRL0_CONFIGURATION* configuration) {
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  if (configuration != nullptr) return configuration->verify(env);
  int errors = 0;
  for (unsigned int k = 1; k <= configurations.count(); ++k) errors += configurations.at(k)->verify(env);
  return errors;
}

// Checks and queries.

bool VRL0_MODEL::verify_expression(NODE_NUMBER expression, VRL1_OBJECT* object, VRL1_TYPE* type,
                                   VRL1_VARIABLE* variable, int expected_domain) {
  ERROR_MANAGER& reporter = main_reporter();
  // Compared again at the end, so an error that reaches the reporter without being counted in a
  // return value still makes the result false.
  const std::uint32_t before = reporter.error_count();
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  // A type takes precedence over an object when both are given. The bound name is kept so that the
  // unbinding at the end matches the binding; 0 means nothing was bound. With neither a variable
  // nor an expression, nothing is verified and the result is true.
  const std::uint32_t bound = type ? type->name : object ? object->name : 0;
  if (type) {
    env.set_current_type(type);
    env.bind_object(type->name);
  } else if (object) {
    env.set_current_object(object);
    env.bind_object(object->type, object->name);
  }
  int errors = 0;
  NODE_NUMBER verified = 0;
  if (variable != nullptr) {
    VRL1_EXPR_FORMS value;
    value.read = expression;
    errors += variable->verify_config_value(env, value, *variable);
  } else if (expression != 0) {
    env.reset_state();
    if (expected_domain == 0)
      errors += expressions.node(expression).verify(env, verified);
    else
      errors += VRL1_EXPRESSION::verify_in_domain(expression, env, verified, expected_domain);
  }
  if (bound != 0) env.unbind_object(bound);
  return errors == 0 && reporter.error_count() == before;
}

void VRL0_MODEL::mark_fact_base_failure() {
  // The loop condition also tests the mark, so the search stops at the first object below
  // CONTROLLED. A mark already set is left set; this method does not clear it.
  for (unsigned int k = 1; k <= objects.count() && !objects_unchecked; ++k)
    if (objects.at(k)->state < VRL1_OBJECT::CONTROLLED) objects_unchecked = 1;
}

bool VRL0_MODEL::verify_fact_base() {
  VRL1_VERIF_ENVIRONNEMENT env(*this);
  bool ok;
  if (state == STATE_VERIFIED) {
    // Both results are stored before being combined, so the macro files are checked even when
    // inheritance failed and one call reports the errors of both steps.
    const bool inherited = inherit_objects(env);
    const bool checked = check_macro_files(env);
    ok = inherited && checked;
  } else {
    ok = verify();
  }
  if (!ok) return false;
  // The objects get an environment of their own, separate from the one used for the knowledge
  // base, and are verified only once that first step has succeeded.
  VRL1_VERIF_ENVIRONNEMENT objects_env(*this);
  return verify_objects(objects_env, false, false);
}

void VRL0_MODEL::write_fact_base_xml(XML_NODE& node, std::uint32_t flags, std::uint32_t variable_flags,
                                     std::uint32_t interface_flags) {
  // Only the low three bits decide: flags 1 and 9 both give TREE, while 3 gives BDF.
  node.set_name((flags & 7) == 1 ? "TREE" : "BDF");
  VRL1_ENVIRONNEMENT env(*this);
  for (unsigned int k = 1; k <= objects.count(); ++k)
    objects.at(k)->write_xml(node, env, flags, variable_flags, interface_flags);
  for (unsigned int k = 1; k <= configurations.count(); ++k)
    configurations.at(k)->write_xml(node, names, expressions, flags);
}

// Selections accumulate from call to call: selecting 5 and then 0 keeps both the group and the
// rules without group. Only an id below -1 empties the selection here.
bool VRL0_MODEL::select_group(std::int64_t id) {
  if (id > 0) {
    const std::uint32_t name = static_cast<std::uint32_t>(id);
    if (find_name_decl(groups, name) == nullptr) return false;
    selected_groups.add(name);
    return true;
  }
  if (id == 0 || id == -1) {
    selected_groups.add(0);
    if (id == -1)
      for (unsigned int k = 1; k <= groups.count(); ++k) selected_groups.add(groups.at(k)->name);
    return true;
  }
  selected_groups.clear();
  return true;
}

// Works in two phases: the expression is verified in one environment, and its verified form is
// then instantiated and reduced to a value in another. Each phase binds the object and unbinds it
// before testing for errors, so the early returns leave no binding behind.
const char* VRL0_MODEL::evaluate_expression(NODE_NUMBER expression, VRL1_OBJECT* object) {
  if (expression == 0 || object == nullptr) return nullptr;
  ERROR_MANAGER& reporter = main_reporter();
  const std::uint32_t before = reporter.error_count();
  NODE_NUMBER verified = 0;
  {
    VRL1_VERIF_ENVIRONNEMENT env(*this);
    env.set_current_object(object);
    env.bind_object(object->type, object->name);
    env.reset_state();
    const int errors = expressions.node(expression).verify(env, verified);
    env.unbind_object(object->name);
    if (errors != 0 || verified == 0 || reporter.error_count() != before) return nullptr;
  }
  VRL0_INST_ENVIRONNEMENT env(*this, true);
  // An instantiation that computed every variable's value makes them all usable.
  env.all_values = (instantiation_flags & RESOLVE_ATTRIBUTES) != 0;
  env.set_current_object(object);
  env.bind_object(object->type, object->name);
  NODE_NUMBER value = 0;
  const int errors = expressions.node(verified).instantiate(env, value);
  if (errors == 0 && value != 0) reduce_to_value(env, value);
  env.unbind_object(object->name);
  if (errors != 0 || value == 0 || reporter.error_count() != before) return nullptr;
  return expression_text(expressions, value, names, 1);
}

// Instantiation steps.

bool VRL0_MODEL::apply_configurations(bool design_only) {
  VRL0_INST_ENVIRONNEMENT env(*this, false);
  int errors = 0;
  // A configuration is applied only when its own instantiation returned no error; a failing one
  // adds to the total, and the next ones still run.
  auto run = [&](VRL0_CONFIGURATION& configuration, bool design, std::uint32_t stage) {
    int found = configuration.instantiate(env, design);
    if (found == 0) found += configuration.apply(env, design, stage);
    errors += found;
  };
  VRL0_CONFIGURATION* base = nullptr;
  // Only the first base configuration in table order is used. It runs before the overloads,
  // whatever their positions, and is applied with stage name 0 where overloads get the default
  // stage name.
  for (unsigned int k = 1; k <= configurations.count() && base == nullptr; ++k)
    if (configurations.at(k)->type == CONFIG_BASE) base = configurations.at(k);
  if (base != nullptr)
    run(*base, design_only, 0);
  else if (configurations.count() != 0 && !design_only)
    main_reporter().report("VER_no_base_configuration_defined");
  for (unsigned int k = 1; k <= configurations.count(); ++k)
    if (configurations.at(k)->type == CONFIG_SURCHARGE) run(*configurations.at(k), design_only, default_stage_name);
  if (!design_only) {
    const std::uint32_t stage = (instantiation_flags & KEEP_INSTANTIATION) ? default_stage_name : 0;
    for (unsigned int k = 1; k <= configurations.count(); ++k)
      if (configurations.at(k)->type == CONFIG_DRAPEAU) run(*configurations.at(k), false, stage);
  }
  return errors == 0;
}

// Lists the variables concerned, instantiates their value expressions, then, if no error arose and
// constants are to be resolved, sweeps the list until all are computed or a sweep makes no
// progress. The error context pushed at the start is popped back to its former depth at the end.
bool VRL0_MODEL::compute_values(bool resolve_constants, bool constant_kind, bool all) {
  ERROR_MANAGER& reporter = main_reporter();
  const int depth = reporter.context_depth();
  reporter.push_context_no_position("ALL_in_initial_value_computation");
  struct ENTRY {
    VRL1_VARIABLE* variable;
    VRL1_OBJECT* object;
  };
  std::vector<ENTRY> entries;
  bool flag_met = false;
  bool flag_seen = false;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT* object = objects.at(k);
    for (unsigned int j = 1; j <= object->variables.count(); ++j) {
      VRL1_VARIABLE* variable = object->variables.at(j);
      if (variable->flags & VRL1_VARIABLE::NO_VALUE_NEEDED) {
        // Only the first variable without a needed value settles flag_seen: it becomes true when
        // this call would have taken that variable, a constant through constant_kind and another
        // through all. A stalled computation is then ended without the loop error.
        if (!flag_met) {
          flag_met = true;
          flag_seen = variable->constant_kind() != 0 ? constant_kind : all;
        }
        continue;
      }
      // Design variables are listed in every call, temporary ones only when they hold a value
      // expression; constants and the rest depend on the arguments.
      const bool listed = variable->role == DESIGN_ROLE || (variable->role == TEMPORARY_ROLE && variable->value() != 0) ||
                          (variable->constant_kind() != 0 && constant_kind) || all;
      if (listed) entries.push_back({variable, object});
    }
  }
  int errors = 0;
  VRL0_INST_ENVIRONNEMENT env(*this, false);
  for (ENTRY& entry : entries) {
    env.set_current_object(entry.object);
    env.bind_object(entry.object->type, entry.object->name);
    errors += entry.variable->instantiate(env);
    env.unbind_object(entry.object->name);
  }
  env.set_current_object(nullptr);
  if (resolve_constants && errors == 0) {
    VRL0_INST_ENVIRONNEMENT computing(env, true);
    // Computing every variable's value, the values of attributes are used too.
    computing.all_values = all;
    std::size_t remaining = entries.size();
    std::size_t previous = 0;
    while (remaining != 0) {
      // A sweep that resolved nothing would repeat forever. Starting previous at 0 lets the first
      // sweep run, since remaining is not 0 there. With A using B, B using C and C a plain value,
      // listed in that order, the sweeps leave 2, 1, then 0 entries.
      if (remaining == previous) {
        if (!flag_seen) {
          const char* of = keyword_catalogue().text(SYMBOL_ID("INST_op_of_keyword"));
          std::string left = "[ ";
          bool first = true;
          for (const ENTRY& entry : entries) {
            if (entry.variable == nullptr) continue;
            if (!first) left += ",\n  ";
            first = false;
            left += names.text_or_empty(entry.variable->name);
            if (entry.object->name) left += std::string(" ") + of + " " + names.text_or_empty(entry.object->name);
          }
          left += " ]";
          errors += reporter.report("INST_loop_in_the_constant_evaluation", left.c_str()) ? 1 : 0;
        }
        break;
      }
      previous = remaining;
      for (ENTRY& entry : entries) {
        if (entry.variable == nullptr) continue;
        computing.set_current_object(entry.object);
        bool done = false;
        const int found = entry.variable->compute_initial_value(computing, entry.object->name, done);
        errors += found;
        // A failed variable leaves the list like a computed one, so its error is counted once and
        // it is not tried again.
        if (found != 0 || done) {
          entry.variable = nullptr;
          --remaining;
        }
      }
    }
  }
  reporter.pop_contexts_to(depth);
  return errors == 0;
}

bool VRL0_MODEL::instantiate() {
  // The outcome follows what the reporter returns: a nonzero result makes the run fail.
  if (objects.count() == 0) return !main_reporter().report("VER_no_object_defined");
  const bool resolve_constants = (instantiation_flags & RESOLVE_CONSTANTS) != 0;
  // Values are computed a first time for the configurations to use. They are computed again after
  // these have been applied, now with the constants included, and with every variable when
  // RESOLVE_ATTRIBUTES is set.
  bool ok = compute_values(resolve_constants, false, false);
  if (ok) ok = apply_configurations(false);
  if (instantiation_flags == 0) return ok;
  if (ok) ok = compute_values(resolve_constants, true, (instantiation_flags & RESOLVE_ATTRIBUTES) != 0);
  if (!ok) return false;
  VRL0_INST_ENVIRONNEMENT env(*this, resolve_constants);
  int errors = 0;
  for (unsigned int k = 1; k <= stages.count(); ++k) errors += stages.at(k)->instantiate(env);
  // Objects set aside or created by an instantiation come after all others.
  for (int pass = 0; pass < 2; ++pass)
    for (unsigned int k = 1; k <= objects.count(); ++k) {
      VRL1_OBJECT* object = objects.at(k);
      // Pass 0 skips objects of kind OBJECT_OF_INSTANTIATION and pass 1 takes only those, so each
      // object is instantiated in one of the two passes.
      if ((object->kind == OBJECT_OF_INSTANTIATION) != (pass == 1)) continue;
      errors += object->instantiate(env, instantiation_flags, selected_groups);
    }
  return errors == 0;
}

// Sets aside objects deduced earlier, runs the algorithms in order with possible jumps back, and
// gives each rebuilt object its former name. When the configurations fail, the clearing still
// takes place but no algorithm runs, and the objects set aside get a deduced kind back at the end.
int VRL0_MODEL::run_od_algorithms() {
  int result = apply_configurations(true) ? 0 : 1;
  if (algorithms.count() == 0) return result;
  VRL0_INST_ENVIRONNEMENT env(*this, true);
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT* object = objects.at(k);
    for (unsigned int j = 1; j <= object->interfaces.count(); ++j) {
      VRL0_INTERFACE* interface = object->interfaces.at(j);
      interface->changed = 0;
      if (interface->role == TEMPORARY_ROLE) interface->copy_connections_from(nullptr);
    }
  }
  // Objects that earlier runs deduced wait to be matched again; generated ones go.
  std::vector<std::uint32_t> pending;
  // Names are only collected during the walk; deleting here would change the table being indexed.
  std::vector<std::uint32_t> generated;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    VRL1_OBJECT* object = objects.at(k);
    if (object->kind != VRL1_OBJECT::OD_BUILT && object->kind != OBJECT_MATCHED_AGAIN) continue;
    if (is_od_generated_name(names, object->name)) {
      generated.push_back(object->name);
      continue;
    }
    pending.push_back(object->name);
    // This kind marks the object as waiting. It becomes OBJECT_MATCHED_AGAIN on a match, and
    // whatever still has the waiting kind after the last algorithm is deleted or restored.
    object->kind = OBJECT_OF_INSTANTIATION;
  }
  delete_objects(generated);
  // Waiting objects leave only the interfaces changed by algorithms; their other connections stay.
  disconnect(pending, true);
  constexpr unsigned int MAX_JUMPS = 30;  // Loop-backs allowed before deduced objects are stable.
  constexpr std::uint8_t REFERENCE_ROLE = 4;
  unsigned int jumps = 0;
  reset_od_object_counter();
  for (unsigned int k = 1; k <= algorithms.count() && result == 0; ++k) {
    ALGORITHME_OD& algorithm = *algorithms.at(k);
    if (!compute_values(true, false, false))
      result = 1;
    else
      result = algorithm.execute(env);
    // Matching zeroes names in built_objects without shortening it, so this count includes rebuilt
    // objects and a jump back can follow even when all of them were matched.
    const unsigned int built = algorithm.built_objects.count();
    // A pending object that this run built again keeps its name; the built one goes.
    std::vector<std::uint32_t> duplicates;
    std::unordered_map<std::uint32_t, std::uint32_t> renamed;
    for (std::uint32_t& pending_name : pending) {
      VRL1_OBJECT* waiting = pending_name ? objects.find_by_name(pending_name) : nullptr;
      if (waiting == nullptr) continue;
      for (unsigned int b = 1; b <= algorithm.built_objects.count(); ++b) {
        std::uint32_t& built_name = *algorithm.built_objects.at(b);
        const VRL1_OBJECT* rebuilt = built_name ? objects.find_by_name(built_name) : nullptr;
        // A match needs the same type and the same connections for the reference role. The first
        // fitting built object is taken.
        if (rebuilt == nullptr || rebuilt->type != waiting->type || !waiting->same_connections(*rebuilt, REFERENCE_ROLE))
          continue;
        waiting->copy_connections_from(*rebuilt);
        renamed.emplace(built_name, pending_name);
        waiting->kind = OBJECT_MATCHED_AGAIN;
        duplicates.push_back(built_name);
        // Zeroing both names makes the pairing one to one: the built object cannot match another
        // waiting one, and the waiting one is skipped in later rounds.
        built_name = 0;
        pending_name = 0;
        break;
      }
    }
    // References move to the kept names before the duplicates are removed, so plain removal is
    // enough and no interface needs disconnecting.
    rename_in_interfaces(renamed);
    for (std::uint32_t name : duplicates)
      if (VRL1_OBJECT* object = objects.find_by_name(name)) objects.remove_object(object);
    if (algorithm.loop != 0 && built != 0) {
      if (jumps < MAX_JUMPS) {
        ALGORITHME_OD key(algorithm.loop);
        if (const unsigned int target = algorithms.find_number(key)) {
          // To jump from algorithm 5 to 2, k becomes 1 and the loop's increment makes it 2. The
          // limit of 30 is shared by all algorithms of the run.
          k = target - 1;  // The loop's next step takes the target.
          ++jumps;
        }
      } else {
        result += main_reporter().report("VER_too_many_loops") ? 1 : 0;
      }
    }
    // Read after a possible jump: k is then below the count, even if the last algorithm loops to
    // itself. The temporary interfaces are thus emptied only when no further algorithm follows.
    const bool last = k == algorithms.count();
    if (result == 0) result = control_objects(nullptr, nullptr, last, last ? 2 : 1);
    algorithm.built_objects.clear();
  }
  std::vector<std::uint32_t> unmatched;
  for (std::uint32_t name : pending) {
    VRL1_OBJECT* object = objects.find_by_name(name);
    if (object == nullptr || object->kind != OBJECT_OF_INSTANTIATION) continue;
    // After a failure the waiting objects are kept as deduced ones, so the next run sets them
    // aside again instead of losing them.
    if (result != 0)
      object->kind = VRL1_OBJECT::OD_BUILT;
    else
      unmatched.push_back(name);
  }
  delete_objects(unmatched);  // No algorithm rebuilt them.
  return result;
}
