// parse_param.cpp: reading an order-0 text into a reading context and checking it.
#include "readers/parse_param.h"

#include <cerrno>
#include <cstdio>

#include "order0/order0_globals.h"
#include "readers/Vrl0yacc/order0_grammar.h"
#include "readers/order0_context.h"
#include "readers/scanner.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"

namespace {

// Turns an order-0 text into resolved and typed tables. parse_file runs the grammar through
// parse_stream, with this context as the place for its records, and goes on to check_model only if
// reading added no error. The checks replace expression numbers by converted ones in place and
// fill in derived links: action numbers, the object and attribute numbers of terms, the equations
// of a system and the rules of a step. Table numbers start at 1, so 0 means absent or not found. A
// failed check is remembered while the others go on, so later errors are reported too.
ERROR_MANAGER& reporter() { return order0_reporter(); }

}  // namespace

// The expression table keeps using names and objects through these pointers; both are declared
// before it in the class, so they are built first and destroyed last.
PARSE_PARAM::PARSE_PARAM(int folding) : expressions(&names, &objects, 1000, folding) {
  register_order0_reader_messages();
}

void PARSE_PARAM::init_group_sets() {
  // A second parse_stream on the same context must not add the built-in groups again, since
  // add_group would report them as duplicates.
  if (groups_ready_) return;
  groups_ready_ = true;
  group_without_name_ = names.intern("VRL0_group_without_name");
  group_all_ = names.intern("VRL0_group_all");
  // The order of these two calls matters: on the empty table they take numbers 1 and 2, ahead of
  // any group the text declares.
  add_group(group_without_name_, 0, 0);
  add_group(group_all_, 0, 0);
  PARSE_LIST set;
  set.insert_sorted(group_number(group_without_name_));
  set.insert_sorted(group_number(group_all_));
  default_group_set_ = find_or_add_group_set(set);
}

// The built-in groups take their names in the order-0 keyword language, keeping their
// handles; a name the text already uses is left as the key.
void PARSE_PARAM::rename_built_in_groups() {
  names.rename("VRL0_group_without_name", order0_keyword_text("VRL0_group_without_name"));
  names.rename("VRL0_group_all", order0_keyword_text("VRL0_group_all"));
}

bool PARSE_PARAM::parse_file(const char* path) {
  std::FILE* file = path != nullptr ? std::fopen(SYSTEM_NAME(path).c_str(), "r") : nullptr;
  if (file == nullptr) {
    reporter().report("ALL_error_in_open_file", path != nullptr ? path : "");
    return false;
  }
  // The reporter is shared and may already hold errors, so success is judged by whether the count
  // moved during this reading, not by its being zero.
  std::uint32_t errors = reporter().error_count();
  path_ = path;
  parse_stream(file, path);
  std::fclose(file);
  if (reporter().error_count() != errors) return false;
  return check_model();
}

// The grammar and the scanner work through shared state, so everything they need is set before
// order0_parse and released after it. Two contexts therefore cannot be read at the same time. The
// built-in groups must exist before the parse, because the text can refer to the default group
// set.
void PARSE_PARAM::parse_stream(std::FILE* file, const char* path) {
  ORDER0_STATE& grammar = order0_state();
  grammar.context = this;
  scan_set_reporter(&reporter());
  scan_set_catalogue(&order0_keyword_catalogue());
  scan_set_order0(true);
  scan_set_name_pool(&names);
  init_group_sets();
  scan_set_language(order0_keyword_catalogue().language);
  scan_start_file(file, path);
  int result = order0_parse();
  // A parse that stops early can leave report contexts pushed, so they are dropped. The built-in
  // groups are renamed only after a complete parse, when the names used by the text are all in the
  // pool.
  if (result != 0)
    reporter().pop_contexts_to(0);
  else
    rename_built_in_groups();
  // Detaches the scanner from the stream, which parse_file closes right after this method returns.
  scan_start_file(nullptr, nullptr);
  grammar.clear();
}

void PARSE_PARAM::add_step(const PARSE_LIST& step_names, std::int32_t line, std::uint32_t condition,
                           std::int32_t number, std::uint32_t label) {
  PARSE_STEP step;
  step.names = step_names;
  step.line = line;
  step.condition = condition;
  step.number = number;
  step.label = label;
  steps.push_back(step);
}

bool PARSE_PARAM::add_system(std::uint32_t name, std::uint32_t label) {
  if (system_number(name) != 0) return false;
  PARSE_SYSTEM system;
  system.name = name;
  system.label = label;
  systems.push_back(system);
  return true;
}

// The duplicate test comes before the append, so a group name has one number and group_number can
// return the first match.
std::uint32_t PARSE_PARAM::add_group(std::uint32_t name, std::uint32_t label, std::int32_t line) {
  if (group_number(name) != 0) {
    reporter().report("SCAN_subset_defined_twice", line, text(name));
    return 0;
  }
  PARSE_GROUP group;
  group.name = name;
  group.label = label;
  return groups.push_back(group);
}

void PARSE_PARAM::insert_group(PARSE_LIST& list, std::uint32_t name, std::int32_t line) {
  // The list holds group numbers, not names, which is why an unknown name cannot be inserted and
  // is reported instead.
  std::uint32_t number = group_number(name);
  if (number == 0)
    reporter().report("SCAN_unknown_subset", line, text(name));
  else if (!list.insert_sorted(number))
    reporter().report("SCAN_subset_added_twice", line, text(name));
}

// Lists built through insert_sorted are ascending, so groups 2 and 1 named in either order give
// the same list and share one set number.
std::uint32_t PARSE_PARAM::find_or_add_group_set(const PARSE_LIST& list) {
  for (std::uint32_t k = 1; k <= group_sets.count(); ++k)
    if (group_sets.at(k).equals(list)) return k;
  std::uint32_t number = group_sets.push_back(list);
  // The link back from group to set is made only when the set is new, so a set that is found again
  // is not noted twice. Numbers outside the group table are skipped.
  for (std::uint32_t group : list)
    if (group >= 1 && group <= groups.count()) groups.at(group).sets.push_back(number);
  return number;
}

bool PARSE_PARAM::add_attribute(PARSE_OBJECT& object, const PARSE_ATTRIBUTE& attribute) {
  // The name is tested first, so an attribute that is both a duplicate and without a domain gives
  // a single report.
  if (object.attribute_number(attribute.name) != 0) {
    reporter().report("SCAN_attribute_declared_twice", attribute.line, text(attribute.name));
    return false;
  }
  if (attribute.domain <= 0) {
    reporter().report("SCAN_attribute_domain_unknown", attribute.line, text(attribute.name));
    return false;
  }
  object.append_attribute(attribute);
  return true;
}

std::uint32_t PARSE_PARAM::step_number(std::uint32_t name) const {
  // A step can carry several names, so the search looks inside each name list; index_of gives 0
  // when the name is not there.
  for (std::uint32_t k = 1; k <= steps.count(); ++k)
    if (steps.at(k).names.index_of(name) != 0) return k;
  return 0;
}

std::uint32_t PARSE_PARAM::system_number(std::uint32_t name) const {
  for (std::uint32_t k = 1; k <= systems.count(); ++k)
    if (systems.at(k).name == name) return k;
  return 0;
}

std::uint32_t PARSE_PARAM::group_number(std::uint32_t name) const {
  for (std::uint32_t k = 1; k <= groups.count(); ++k)
    if (groups.at(k).name == name) return k;
  return 0;
}

std::uint32_t PARSE_PARAM::type_number(std::uint32_t name) const {
  for (std::uint32_t k = 1; k <= types.count(); ++k)
    if (types.at(k).name == name) return k;
  return 0;
}

// A null result is not reported here; the callers pass it on to the expression checks as the
// absence of an object.
PARSE_OBJECT* PARSE_PARAM::first_object(std::uint32_t name) {
  std::uint32_t number = objects.find(name);
  return number != 0 ? &objects.at(number) : nullptr;
}

// The five checks run in order, each whatever the others gave.
bool PARSE_PARAM::check_model() {
  // The results go into locals because calls joined directly by && would stop at the first
  // failure. Objects come first, as the other checks use expressions that can refer to their
  // attributes.
  bool objects_ok = check_objects();
  bool steps_ok = check_steps();
  bool equations_ok = check_equations();
  bool interactions_ok = check_interaction_rules();
  bool occurrences_ok = check_occurrence_rules();
  return objects_ok && steps_ok && equations_ok && interactions_ok && occurrences_ok;
}

bool PARSE_PARAM::check_objects() {
  bool ok = true;
  for (const PARSE_OBJECT& object : objects)
    for (const PARSE_INTERFACE& interface : object.interfaces)
      for (std::uint32_t name : interface.objects)
        if (objects.find(name) == 0) {
          reporter().report("SCAN_not_an_object_name", interface.line, text(name));
          ok = false;
        }
  // This must precede the loop below, which reads the checked flag that check_constants sets on
  // attributes of kind 1 and 2.
  if (!check_constants()) ok = false;
  for (PARSE_OBJECT& object : objects) {
    ORDER0_CONTEXT context(path_.c_str(), object.line, "SCAN_in_verifying_object", text(object.name));
    for (PARSE_ATTRIBUTE& attribute : object.attributes) {
      if (attribute.value == 0) continue;
      if (attribute.kind == 1 || attribute.kind == 2) {
        // check_constants has already typed this value and brought it to its domain, so only the
        // conversion is left. It waits until all constants are typed. A constant that failed is
        // skipped here, and its failure is already in ok.
        if (attribute.checked) attribute.value = expressions.convert(attribute.value);
      } else if (!expressions.check_and_convert(attribute.value, &object, attribute.domain, true)) {
        ok = false;
      }
    }
  }
  for (const PARSE_OBJECT& object : objects) {
    // A type that an object names without a record of its own gets one. The lookup is repeated for
    // each object, so two objects of the same new type add a single record.
    if (object.type != 0 && type_number(object.type) == 0) {
      PARSE_TYPE type;
      type.name = object.type;
      types.push_back(type);
    }
  }
  return ok;
}

// A constant's value types in its object and converts to its domain. Typing does not
// depend on the order of the constants, so one round settles every constant.
bool PARSE_PARAM::check_constants() {
  bool ok = true;
  for (PARSE_OBJECT& object : objects) {
    ORDER0_CONTEXT context(path_.c_str(), object.line, "SCAN_in_verifying_object", text(object.name));
    for (PARSE_ATTRIBUTE& attribute : object.attributes) {
      if ((attribute.kind != 1 && attribute.kind != 2) || attribute.value == 0) continue;
      bool typed = expressions.check(attribute.value, &object);
      // The domain is tried only on a value that typed, so the domain report below is not added to
      // an expression that already failed in check.
      attribute.checked = typed && expressions.to_domain(attribute.value, attribute.domain);
      if (typed && !attribute.checked)
        reporter().report("VER_bad_expr_domain", expressions.node(attribute.value).line, domain_text(attribute.domain));
      if (!attribute.checked) ok = false;
    }
  }
  return ok;
}

bool PARSE_PARAM::check_steps() {
  bool ok = true;
  for (std::uint32_t s = 1; s <= steps.count(); ++s) {
    PARSE_STEP& step = steps.at(s);
    for (std::uint32_t i = 0; i < step.names.count(); ++i)
      for (std::uint32_t j = i + 1; j < step.names.count(); ++j)
        if (step.names[i] == step.names[j])
          reporter().report("SCAN_step_name_declared_twice", step.line, text(step.names[i]));
    // Each step is compared with all the others, so a name shared by steps 2 and 5 is reported
    // twice: once on the line of step 5 and once on the line of step 2.
    for (std::uint32_t name : step.names)
      for (std::uint32_t t = 1; t <= steps.count(); ++t)
        if (t != s && steps.at(t).names.index_of(name) != 0) {
          reporter().report("SCAN_step_declared_twice", steps.at(t).line, text(name), text(steps.at(t).names[0]));
          ok = false;
        }
    // A step belongs to no object, so its condition is checked with a null one.
    if (step.condition != 0 && !expressions.check_and_convert(step.condition, nullptr, OD_BOOLEAN, true)) ok = false;
  }
  // Rules hold step numbers; this builds the opposite link for the compiled model. Rules are
  // visited in ascending order, so the rule list of a step is ascending too. Numbers outside the
  // step table are skipped.
  for (std::uint32_t r = 1; r <= interaction_rules.count(); ++r)
    for (std::uint32_t step : interaction_rules.at(r).steps)
      if (step >= 1 && step <= steps.count()) steps.at(step).rules.push_back(r);
  return ok;
}

bool PARSE_PARAM::check_equations() {
  bool ok = true;
  for (std::uint32_t e = 1; e <= equations.count(); ++e) {
    PARSE_EQUATION& equation = equations.at(e);
    ORDER0_CONTEXT context(path_.c_str(), equation.line, "SCAN_in_verifying_equation", text(equation.name));
    PARSE_OBJECT* object = first_object(equation.object);
    bool failed = false;
    // System names are settled first. One unknown name skips the expressions and the linking of
    // this equation, although the remaining names are still looked up and reported.
    for (std::uint32_t name : equation.systems)
      if (system_number(name) == 0) {
        reporter().report("SCAN_unknown_system", equation.line, text(name));
        failed = true;
      }
    if (!failed) {
      if (equation.condition != 0 && !expressions.check_and_convert(equation.condition, object, OD_BOOLEAN, true))
        failed = true;
      if (equation.rhs != 0 && !expressions.check_and_convert(equation.rhs, object, OD_REAL, true)) failed = true;
      for (PARSE_TERM& term : equation.terms) {
        PARSE_OPERAND reference = PARSE_OPERAND::reference(term.object, term.attribute, term.line);
        PARSE_ATTRIBUTE* attribute = expressions.lookup(reference, object, false, term.line);
        if (attribute == nullptr) {
          failed = true;
          continue;
        }
        // The object name is read from the reference after lookup, not from term.object, so any
        // change lookup makes to the reference is followed here.
        auto numbers = expressions.resolve(reference.object_name(), term.attribute);
        term.object_number = numbers.first;
        term.attribute_number = numbers.second;
        // This mark ends up in the attribute flags of the compiled model.
        attribute->written = 1;
        if (attribute->domain != OD_REAL) {
          reporter().report("SCAN_bad_unknown_domain", term.line, text(term.attribute), text(reference.object_name()));
          failed = true;
        } else if (!expressions.check_and_convert(term.coefficient, object, OD_REAL, true)) {
          failed = true;
        }
      }
      // Reached only when every system name was found, so system_number cannot give 0 here. The
      // link is made even if an expression of the equation failed.
      for (std::uint32_t name : equation.systems) systems.at(system_number(name)).equations.push_back(e);
    }
    if (failed) ok = false;
  }
  return ok;
}

// Turns a consequent into an entry of actions and stores the entry's number in the consequent,
// where the save picks it up. The entry is appended even when a check fails, so the number is set
// in both cases and the false result alone tells the caller of the error.
bool PARSE_PARAM::make_action(PARSE_CONSEQUENT& consequent, PARSE_OBJECT* object) {
  PARSE_ACTION action;
  bool ok = true;
  // A consequent with an attribute assigns a value and becomes kind 1. Without one, its object
  // field holds the name of a system and it becomes kind 2.
  if (consequent.attribute != 0) {
    PARSE_OPERAND reference = PARSE_OPERAND::reference(consequent.object, consequent.attribute, consequent.line);
    PARSE_ATTRIBUTE* attribute = expressions.lookup(reference, object, false, consequent.line);
    action.kind = 1;
    if (attribute != nullptr) {
      attribute->written = 1;
      // The value must fit the domain of the attribute it goes to. The conversion can change the
      // expression number held in consequent.value, so the action copies that number only
      // afterwards.
      ok = expressions.check_and_convert(consequent.value, object, attribute->domain, true);
      auto numbers = expressions.resolve(reference.object_name(), consequent.attribute);
      action.object = numbers.first;
      action.attribute = numbers.second;
      action.value = consequent.value;
    } else {
      ok = false;
    }
  } else {
    // The field is reused for the system number: naming the third system stores 3. The action
    // keeps both, the name in object and the number in value.
    consequent.value = system_number(consequent.object);
    if (consequent.value == 0) {
      reporter().report("SCAN_unknown_system", consequent.line, text(consequent.object));
      ok = false;
    }
    action.kind = 2;
    action.object = consequent.object;
    action.value = consequent.value;
  }
  consequent.action = actions.push_back(action);
  return ok;
}

bool PARSE_PARAM::check_interaction_rules() {
  bool ok = true;
  for (PARSE_INTER_RULE& rule : interaction_rules) {
    PARSE_OBJECT* object = first_object(rule.object);
    // If the object is unknown, the rule's own line stands in for the object's line in the report
    // contexts.
    std::int32_t object_line = object != nullptr ? object->line : rule.line;
    ORDER0_CONTEXT object_context(path_.c_str(), object_line, "SCAN_in_verifying_object", text(rule.object));
    ORDER0_CONTEXT rule_context(path_.c_str(), object_line, "SCAN_in_verifying_interaction_rule", text(rule.name));
    if (rule.condition != 0 && !expressions.check_and_convert(rule.condition, object, OD_BOOLEAN, true)) ok = false;
    // Both branches are gone through even after a failure, so each consequent gets its action
    // number.
    for (PARSE_CONSEQUENT& consequent : rule.then_list)
      if (!make_action(consequent, object)) ok = false;
    for (PARSE_CONSEQUENT& consequent : rule.else_list)
      if (!make_action(consequent, object)) ok = false;
  }
  return ok;
}

bool PARSE_PARAM::check_occurrence_rules() {
  constexpr int INS = 1;
  bool ok = true;
  for (PARSE_OCC_RULE& rule : occurrence_rules) {
    PARSE_OBJECT* object = first_object(rule.object);
    std::int32_t object_line = object != nullptr ? object->line : rule.line;
    ORDER0_CONTEXT object_context(path_.c_str(), object_line, "SCAN_in_verifying_object", text(rule.object));
    ORDER0_CONTEXT rule_context(path_.c_str(), object_line, "SCAN_in_verifying_occurrence_rule", text(rule.name));
    bool failed = false;
    if (rule.condition != 0 && !expressions.check_and_convert(rule.condition, object, OD_BOOLEAN, true)) failed = true;
    std::uint32_t count = rule.transitions.count();
    // The tests on alternatives and the reordering concern rules with several transitions; a
    // single transition keeps the law it was given, which check_transition then examines.
    if (count > 1) {
      bool alternatives_ok = true;
      for (std::uint32_t k = 1; k <= count; ++k) {
        PARSE_TRANSITION& transition = *rule.transitions.at(k);
        // Each alternative must use the INS law, except that the last one may leave its law out,
        // shown by 0.
        if (transition.law == INS || (k == count && transition.law == 0)) continue;
        reporter().report("SCAN_transition_not_ins", transition.line, text(transition.name));
        alternatives_ok = false;
      }
      PARSE_TRANSITION& last = *rule.transitions.at(count);
      if (alternatives_ok && last.law == 0) {
        // The last alternative completes the others: 1.0 - (p1 + p2 + ...).
        PARSE_OPERAND sum;
        // With three alternatives where the first two give 0.2 and 0.3, sum is first 0.2, then the
        // node 0.2 + 0.3, and the complement below becomes 1.0 - 0.5 = 0.5. If no earlier
        // alternative has a parameter, the last one gets 1.0.
        for (std::uint32_t k = 1; k < count; ++k) {
          const PARSE_TRANSITION& before = *rule.transitions.at(k);
          if (before.parameters.count() == 0) continue;
          PARSE_OPERAND parameter = PARSE_OPERAND::sub_expression(before.parameters[0], before.line);
          sum = sum.kind == PK_ABSENT ? parameter : expressions.make_node(87, sum, parameter, before.line);
        }
        PARSE_OPERAND one = PARSE_OPERAND::real_constant(1.0, last.line);
        PARSE_OPERAND complement = sum.kind == PK_ABSENT ? one : expressions.make_node(88, one, sum, last.line);
        // The last alternative becomes an ordinary INS transition with one parameter, so the loop
        // at the end of the rule checks its new expression like the others. This has to come
        // before that loop.
        last.law = INS;
        last.parameters = PARSE_LIST();
        last.parameters.push_back(expressions.expression_number(complement));
      }
      if (!alternatives_ok) failed = true;
      // Plain transitions first, then the failures, each in their order.
      BLOCTAB<PARSE_TRANSITION> ordered(10);
      // Two passes keep the order within each sort: a, b, c of kinds 2, 1, 2 become b, a, c. The
      // reordering must follow the completion above, which depends on which alternative stands
      // last in the text.
      for (int pass = 0; pass < 2; ++pass)
        for (std::uint32_t k = 1; k <= count; ++k)
          if ((rule.transitions.at(k)->kind == 2) == (pass == 1)) ordered.append(*rule.transitions.at(k));
      rule.transitions = ordered;
    }
    for (std::uint32_t k = 1; k <= rule.transitions.count(); ++k)
      if (!check_transition(*rule.transitions.at(k), object)) failed = true;
    if (failed) ok = false;
  }
  return ok;
}

bool PARSE_PARAM::check_transition(PARSE_TRANSITION& transition, PARSE_OBJECT* object) {
  ORDER0_CONTEXT context(path_.c_str(), transition.line, "SCAN_in_verifying_transition", text(transition.name));
  bool ok = true;
  int expected = law_parameter_count(transition.law);
  int given = static_cast<int>(transition.parameters.count());
  bool counted = true;
  // A positive expected is an exact count and a negative one asks for a multiple of its absolute
  // value; with 0 the number given is not tested.
  if (expected >= 1 && given != expected) {
    reporter().report("SCAN_error_nb_law_parameters", transition.line, expected, given);
    counted = false;
  } else if (expected < 0 && given % -expected != 0) {
    // The count shown is the nearest lower multiple: for expected -2 and 5 parameters, 5 % 2
    // leaves 1 and the report shows 2 * (5 / 2) = 4 against 5.
    reporter().report("SCAN_error_nb_law_parameters", transition.line, -expected * (given / -expected), given);
    counted = false;
  }
  if (!counted) {
    ok = false;
  } else if (transition.law < 1 || transition.law >= LAW_COUNT) {
    reporter().report("SCAN_unknown_law", transition.line, "");
    ok = false;
  } else {
    LAW_PARAMETER_KINDS kinds = law_parameter_kinds(transition.law);
    for (std::uint32_t k = 0; k < transition.parameters.count(); ++k) {
      int domain = OD_REAL;
      // Positions start at 0. A law with a first integer takes an integer at 0 and reals after it;
      // a law of pairs takes reals at 0, 2, 4 and integers at 1, 3, 5.
      if (kinds == LPK_FIRST_INTEGER && k == 0) domain = OD_INTEGER;
      if (kinds == LPK_PAIRS && k % 2 == 1) domain = OD_INTEGER;
      if (!expressions.check_and_convert(transition.parameters[k], object, domain, true)) ok = false;
    }
  }
  // Consequents are processed even if the law or its parameters failed, so their own errors are
  // reported as well.
  for (PARSE_CONSEQUENT& consequent : transition.consequents)
    if (!make_action(consequent, object)) ok = false;
  return ok;
}
