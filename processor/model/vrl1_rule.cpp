// vrl1_rule.cpp: setters, verification, instantiation and the text and XML forms of
// interaction and occurrence rules.
#include "model/vrl1_rule.h"

#include <ostream>
#include <string>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

const char* name_text(const SYMBOL_POOL& pool, std::uint32_t name) { return pool.text_or_empty(name); }

// Shared by every rule that asks for a generated name. It is incremented before use, so the first
// suffix after a reset is 1.
unsigned int unique_name_counter = 0;  // Program-wide counter of generated rule names.

// Reports `id` with the rule's name when `old_value` is set, then stores the new value.
void set_once(std::uint32_t& field, std::uint32_t value, const char* id, VRL1_RULE& rule, const SYMBOL_POOL& pool) {
  // The report does not stop the store below: a second definition adds to the rule's error total
  // and still replaces the first.
  if (field != 0) rule.errors += main_reporter().report(id, name_text(pool, rule.name));
  field = value;
}

// Writes "\n" and `keyword` + " " + expression with the prefix "\t\t".
void write_clause(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                  std::uint32_t number, const char* keyword) {
  // Expression number 0 means that the clause is absent. Returning before the line feed lets
  // callers pass each clause without testing it.
  if (!number) return;
  stream << '\n';
  print_keyword_expression(stream, pool, table, number, 70, "\t\t", SYMBOL_ID(keyword), " ");
}

}  // namespace

// Groups and condition.

int VRL1_GROUP_COND::set_condition(std::uint32_t expression, const SYMBOL_POOL& pool) {
  // The result is 0 or 1 for this call alone and the rule's own error total is not touched, so the
  // caller has to add it. The new condition replaces the old one even when the duplicate is
  // reported.
  int reported = 0;
  if (condition != 0)
    reported = main_reporter().report("SCAN_condition_defined_twice", name_text(pool, element_name())) ? 1 : 0;
  condition = expression;
  return reported;
}

int VRL1_GROUP_COND::set_groups(const VRL1_NAME_LIST& names, const SYMBOL_POOL& pool) {
  int reported = 0;
  if (groups.count() > 0)
    reported = main_reporter().report("SCAN_groups_defined_twice", name_text(pool, element_name())) ? 1 : 0;
  // The second list replaces the first; the two are not joined.
  groups.assign(names);
  return reported;
}

// What `other` leaves out keeps its present value, so a redefinition can replace a condition or a
// group list but cannot clear one. The result is 0 in every case.
int VRL1_GROUP_COND::merge(const VRL1_GROUP_COND& other) {
  if (other.condition) condition = other.condition;
  if (other.groups.count() > 0) groups = other.groups;
  return 0;
}

// Returns the errors found without adding them to any total; both rule kinds add the result to
// their own `errors`. A missing group list counts only when the environment says groups are in
// use, and the condition is checked against the boolean domain.
int VRL1_GROUP_COND::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  int count = 0;
  if (env.groups_used && groups.count() == 0)
    count += main_reporter().report(VER_ID(VER_group_not_written), name_text(env.pool(), element_name()));
  if (condition)
    count += env.verify_expression(element_name(), *this, condition, VER_ID(INST_op_name_condition), D_BOOLEAN, 1);
  return count;
}

void VRL1_GROUP_COND::write_groups_condition_xml(XML_NODE& node, const SYMBOL_POOL& pool,
                                                 const VRL1_EXPRESSION_TAB& table) const {
  if (groups.count() > 0) {
    XML_NODE* element = node.add_child("GROUP");
    // List positions start at 1 here, as in the other `at` calls, hence the loop up to and
    // including `count()`.
    for (unsigned int k = 1; k <= groups.count(); ++k) element->add_child("NAME", name_text(pool, *groups.at(k)));
  }
  if (condition) node.add_child("CONDITION", expression_text(table, condition, pool, 1));
}

void VRL1_GROUP_COND::write_groups_text(std::ostream& stream, const SYMBOL_POOL& pool, const char* indent) const {
  if (groups.count() == 0) return;
  stream << indent << keyword_text(SYMBOL_ID("INST_group_keyword"));
  for (unsigned int k = 1; k <= groups.count(); ++k)
    stream << ' ' << BINDING_CONTEXT::quote_name(name_text(pool, *groups.at(k)));
}

// Common rule part.

void VRL1_RULE::make_unique_name(SYMBOL_POOL& pool) {
  // The generated text is kept whole, however long the rule's name.
  std::string text = name ? std::string(pool.text_or_empty(name)) + "_" : std::string();
  // With the counter at 4, a rule named `pump` becomes `pump_xx5` and a rule without a name
  // becomes `xx5`.
  text += "xx";
  text += std::to_string(++unique_name_counter);
  name = pool.intern(text.c_str());
}

// After this call the same suffixes come again: an unnamed rule gets `xx1` once more. Call it when
// names generated earlier no longer have to differ from the new ones.
void VRL1_RULE::reset_unique_names() { unique_name_counter = 0; }

// A rule without a name is shown as a pair of double quotes, so that the place of the name stays
// visible in a message.
const char* VRL1_RULE::context_name(const SYMBOL_POOL& pool) const { return name ? name_text(pool, name) : "\"\""; }

namespace {
// Same text as `context_name`, as a free function taking an untyped pointer so that its address
// can be stored in a DEFERRED_TEXT.
std::string context_name_of(const void* pool, std::uint32_t name) {
  return name ? name_text(*static_cast<const SYMBOL_POOL*>(pool), name) : "\"\"";
}
}  // namespace

DEFERRED_TEXT VRL1_RULE::deferred_context_name(const SYMBOL_POOL& pool) const {
  // Holds the address of the pool and the present name handle, not the text. The pool must outlive
  // the result, and a later renaming of the rule does not show in it.
  return DEFERRED_TEXT{&context_name_of, &pool, name};
}

void VRL1_RULE::write_name_label(std::ostream& stream, const SYMBOL_POOL& pool) const {
  if (name) stream << "\t  " << binding_context().instance_name_text(name, pool, true);
  write_label("\t\t", stream, pool);
}

// Writes the part common to both rule kinds, in the order name, label, groups, condition; the
// callers add their own clauses after it. The NAME element is written even for a rule without a
// name.
void VRL1_RULE::write_common_xml(XML_NODE& element, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  element.add_child("NAME", name_text(pool, name));
  if (label) element.add_child("LABEL", name_text(pool, label));
  write_groups_condition_xml(element, pool, table);
}

// Interaction rules.

VRL1_INTER_RULE::VRL1_INTER_RULE(const FILE_READ_ELT& position, std::uint32_t name_handle) {
  file = position.file;
  line = position.line;
  name = name_handle;
}

int VRL1_INTER_RULE::set_given(std::uint32_t expression, const SYMBOL_POOL& pool) {
  set_once(given, expression, "SCAN_given_defined_twice", *this, pool);
  // The result is the rule's running error total, not the errors of this call: a clean call after
  // one that counted an error still returns a value other than 0. The other setters of this class
  // do the same.
  return errors;
}

int VRL1_INTER_RULE::set_then(std::uint32_t expression, const SYMBOL_POOL& pool) {
  set_once(then_action, expression, "SCAN_then_defined_twice", *this, pool);
  return errors;
}

int VRL1_INTER_RULE::set_else(std::uint32_t expression, const SYMBOL_POOL& pool) {
  set_once(else_action, expression, "SCAN_else_defined_twice", *this, pool);
  return errors;
}

int VRL1_INTER_RULE::add_stage(std::uint32_t stage, const SYMBOL_POOL& pool) {
  // `index_of` gives 0 for a stage not yet in the list, since positions start at 1. A duplicate is
  // reported and not added, unlike the clause setters, which store the new value after reporting.
  if (stages.index_of(stage) != 0)
    errors += main_reporter().report("SCAN_stage_defined_twice", name_text(pool, name));
  else
    stages.push_back(stage);
  return errors;
}

int VRL1_INTER_RULE::overload_with(const VRL1_INTER_RULE& redefinition) {
  VRL1_GROUP_COND::merge(redefinition);
  // The cast limits the assignment to this base part. Assigning the whole rule would also
  // overwrite the clauses that the redefinition leaves out.
  static_cast<VRL1_CHARACTERISTIC&>(*this) = redefinition;
  file = redefinition.file;
  line = redefinition.line;
  // Each clause is taken only when the redefinition gives it. A redefinition holding just a THEN
  // keeps the former GIVEN, ELSE and stages.
  if (redefinition.given) given = redefinition.given;
  if (redefinition.then_action) then_action = redefinition.then_action;
  if (redefinition.else_action) else_action = redefinition.else_action;
  if (redefinition.stages.count() > 0) stages = redefinition.stages;
  return 0;
}

int VRL1_INTER_RULE::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  const char* own_name = name_text(pool, name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_inter_rule), pool_text(pool, name));
  if (env.stages_used && stages.count() == 0) errors += main_reporter().report("VER_stage_not_written", own_name);
  // The level is noted before a new one is opened, so that the return below drops whatever the
  // clauses of this rule added to the environment. GIVEN is checked first, inside that new level,
  // ahead of the clauses that depend on it.
  saved_level = env.level();
  env.open_level();
  if (given) errors += env.verify_expression(name, *this, given, VER_ID(INST_op_name_given), D_NONE, 1);
  errors += VRL1_GROUP_COND::verify(env);
  if (then_action)
    errors += env.verify_expression(name, *this, then_action, VER_ID(INST_op_name_then), D_NONE, 1);
  else
    errors += main_reporter().report("VER_interaction_rule_empty", own_name);
  if (else_action)
    errors += env.verify_expression(name, *this, else_action, VER_ID(INST_op_name_else), D_NONE, 1);
  env.return_to_level(saved_level);
  return errors;
}

// Expands the rule into `table`: one copy for each set of values that the aliases of GIVEN take,
// or a single copy when there is no GIVEN. The clauses of this rule stay as they are, so it can be
// expanded again.
int VRL1_INTER_RULE::instantiate_for_object(VRL0_INST_ENVIRONNEMENT& env, VRL1_INTER_RULE_TAB& table) {
  SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "INST_in_inter_rule_instanciation",
                        name_text(pool, name));
  saved_level = env.level();
  env.open_level();
  // Errors are counted as the growth of the reporter's total, which covers the GIVEN as well as
  // the copies; this is why the result of `instantiate` is not used below.
  const std::uint32_t before = main_reporter().error_count();
  bool more = true;
  if (given) {
    // Only the aliases the GIVEN declares are iterated, never those of an outer level.
    const unsigned int declared = env.alias_count();
    env.expressions().node(given).declare_aliases(env);
    // With 2 aliases before and 1 declared by GIVEN, the count goes to 3 and the iteration starts.
    // If GIVEN declares none, the test stops before `next_alias_values`, outer aliases are not
    // advanced and no rule is produced.
    more = env.alias_count() > declared && env.next_alias_values() != 0;
  }
  while (more) {
    // Each pass starts from the rule as written, because instantiation rewrites the expressions of
    // the copy. It also keeps suffixes from piling up: three passes for `r` from a counter at 0
    // give `r_xx1`, `r_xx2` and `r_xx3`.
    VRL1_INTER_RULE copy = *this;
    if (given) {
      copy.make_unique_name(pool);
      // The alias values are now fixed for this copy, so it must not be iterated again.
      copy.given = 0;
    }
    copy.instantiate(env, true);
    // A copy whose THEN is gone, for instance because its condition is false and it has no ELSE,
    // is dropped.
    if (copy.then_action) table.insert(copy);
    // Without GIVEN the loop ends after one pass.
    more = given != 0 && env.next_alias_values() != 0;
  }
  env.return_to_level(saved_level);
  return static_cast<int>(main_reporter().error_count() - before);
}

// Rewrites the clauses in place, condition first because its value decides which actions are kept.
// `quiet` leaves out the error context when the caller has already opened one. The errors are
// returned and not added to `errors`.
int VRL1_INTER_RULE::instantiate(VRL0_INST_ENVIRONNEMENT& env, bool quiet) {
  const SYMBOL_POOL& pool = env.pool();
  const int depth = main_reporter().context_depth();
  if (!quiet)
    main_reporter().push_context(name_text(pool, file), line, "INST_in_inter_rule_instanciation", name_text(pool, name));
  int count = 0;
  bool known_false = false;
  if (condition) {
    count += env.instantiate_expression(name, *this, condition, SYMBOL_ID("INST_op_name_condition"));
    // Only an evaluating environment knows the condition's value.
    if (env.evaluate && condition == CN_TRUE) condition = 0;
    // A true condition has been removed just above, which also makes the ELSE disappear below. A
    // false one is kept for now, so that the ELSE is still instantiated.
    known_false = env.evaluate && condition == CN_FALSE;
  }
  if (then_action) {
    if (known_false)
      then_action = 0;
    else
      count += env.instantiate_expression(name, *this, then_action, SYMBOL_ID("INST_op_name_then"));
  }
  if (else_action) {
    // An ELSE without condition never runs.
    if (condition)
      count += env.instantiate_expression(name, *this, else_action, SYMBOL_ID("INST_op_name_else"));
    else
      else_action = 0;
  }
  // A rule left with ELSE alone is rewritten as a THEN under the negated condition: IF c ELSE a
  // becomes IF NOT c THEN a. `instantiate_for_object` needs this, as it keeps only rules that have
  // a THEN.
  if (condition && !then_action && else_action) {
    then_action = else_action;
    else_action = 0;
    condition = OP_BOOLEAN_NOT.make_node(env.expressions(), condition);
  }
  // Returns to the depth noted at entry, which removes the context if this call pushed one and
  // changes nothing otherwise.
  main_reporter().pop_contexts_to(depth);
  return count;
}

void VRL1_INTER_RULE::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  XML_NODE* element = node.add_child("INTERACTION");
  write_common_xml(*element, pool, table);
  for (std::uint32_t stage : stages) element->add_child("STAGE", name_text(pool, stage));
  if (given) element->add_child("GIVEN", expression_text(table, given, pool, 0));
  if (then_action) element->add_child("THEN", expression_text(table, then_action, pool, 1));
  if (else_action) element->add_child("ELSE", expression_text(table, else_action, pool, 1));
}

void VRL1_INTER_RULE::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                                 int flag) const {
  // A rule that can do nothing is not written at all: no THEN, and either no ELSE or an ELSE
  // without a condition.
  if (!then_action && !(condition && else_action)) return;
  write_name_label(stream, pool);
  write_groups_text(stream, pool, "\n\t\t");
  if (stages.count() > 0) {
    stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_stage_keyword"));
    for (std::uint32_t stage : stages) stream << ' ' << BINDING_CONTEXT::quote_name(name_text(pool, stage));
  } else if (flag == 0) {
    // With `flag` at 0 a rule without stages names the default stage explicitly; with another
    // value the stage line is left out.
    stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_stage_keyword")) << ' '
           << keyword_text(SYMBOL_ID("INST_default_stage_keyword"));
  }
  write_clause(stream, pool, table, given, "INST_op_name_given");
  write_clause(stream, pool, table, condition, "INST_op_name_condition");
  write_clause(stream, pool, table, then_action, "INST_op_name_then");
  write_clause(stream, pool, table, else_action, "INST_op_name_else");
  stream << ";\n";
}


// Occurrence rules.

VRL1_OCCUR_RULE::VRL1_OCCUR_RULE(const FILE_READ_ELT& position, std::uint32_t name_handle) {
  file = position.file;
  line = position.line;
  name = name_handle;
}

int VRL1_OCCUR_RULE::add_transition(const VRL1_TRANSITION& transition, const SYMBOL_POOL& pool) {
  // A duplicate name is reported, yet the transition is appended all the same, so the list keeps
  // every alternative that was read.
  if (find_named_in_list(transitions, transition.name))
    errors += main_reporter().report("SCAN_transition_defined_twice", name_text(pool, transition.name),
                                     name_text(pool, name));
  transitions.append(transition);
  return errors;
}

int VRL1_OCCUR_RULE::overload_with(const VRL1_OCCUR_RULE& redefinition) {
  VRL1_GROUP_COND::merge(redefinition);
  static_cast<VRL1_CHARACTERISTIC&>(*this) = redefinition;
  file = redefinition.file;
  line = redefinition.line;
  // The list is replaced as a whole; transitions are not matched by name. A redefinition without
  // transitions keeps the former ones.
  if (redefinition.transitions.count() > 0) transitions = redefinition.transitions;
  return 0;
}

// The law of the first transition stands for the whole rule, and the others are compared with it.
// This also sets `complement`, which `instantiate` reads, so verification has to come first.
int VRL1_OCCUR_RULE::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  const char* own_name = name_text(pool, name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_occur_rule),
                        deferred_context_name(pool));
  // Set while the condition and the transitions are checked and put back to 0 before the return;
  // an early return added in between would leave it set for whatever is verified next.
  env.occurrence_rule = 1;
  int count = VRL1_GROUP_COND::verify(env);
  const unsigned int n = transitions.count();
  const int law = n ? transitions.at(1)->law : 0;
  if (n == 0) {
    count += main_reporter().report("VER_occurrence_rule_empty", own_name);
  } else if (law == LAW_INS && n == 1) {
    const std::uint32_t parameter = transitions.at(1)->law_parameter;
    // A single instantaneous transition must have probability 1, written as an integer or a real.
    // With 0.3 there would be no alternative for the remaining 0.7, and the rule is reported.
    if (parameter != CN_INT1 && parameter != CN_REAL1)
      count += main_reporter().report("VER_not_enough_transitions", own_name);
  } else if (law != 0 && law != LAW_INS && n > 1) {
    count += main_reporter().report("VER_too_much_transitions", own_name);
  }
  complement = 0;
  for (unsigned int i = 0; i < n; ++i) {
    VRL1_TRANSITION* transition = transitions.at(i + 1);
    if (transition->law_parameter) {
      // A transition whose own law is 0 passes this test; only a law that is given and differs
      // from the first one is reported.
      if (transition->law != 0 && transition->law != law) {
        // Both keywords are copied: they are looked up one after the other.
        std::string own_law = law_keyword(transition->law);
        std::string rule_law = law_keyword(law);
        count += main_reporter().report("VER_transitions_has_not_the_same_type", name_text(pool, transition->name),
                                        own_name, own_law.c_str(), rule_law.c_str());
      }
    } else if (law == LAW_INS && (i + 1 == n || n <= 1)) {
      complement = 1;  // The last alternative takes the remaining probability.
    } else {
      count += main_reporter().report("VER_law_not_defined", name_text(pool, transition->name), own_name);
    }
    count += transition->verify(env);
  }
  env.occurrence_rule = 0;
  errors += count;
  return errors;
}

int VRL1_OCCUR_RULE::instantiate(VRL0_INST_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  VRL1_EXPRESSION_TAB& table = env.expressions();
  ERROR_CONTEXT context(main_reporter(), name_text(pool, file), line, "INST_in_occur_rule_instanciation",
                        context_name(pool));
  int count = 0;
  std::uint32_t sum = 0;
  VRL1_TRANSITION* remaining = nullptr;
  for (unsigned int k = 1; k <= transitions.count(); ++k) {
    VRL1_TRANSITION* transition = transitions.at(k);
    // The transitions receive the condition as it stands before its own instantiation, which comes
    // after this loop.
    const int own = transition->instantiate(env, condition);
    count += own;
    // The sum is needed only when one transition takes the remainder. A transition that had errors
    // is left out of it.
    if (!complement || own != 0) continue;
    if (transition->law_parameter)
      sum = sum ? OP_REAL_PLUS.make_node(table, sum, transition->law_parameter) : transition->law_parameter;
    else
      remaining = transition;
  }
  if (remaining) {
    // With 0.2 and 0.5 on the other transitions this builds 1 - (0.2 + 0.5), that is 0.3. When no
    // other transition contributed, the remainder is 1.
    remaining->law_parameter = sum ? OP_REAL_MINUS.make_node(table, CN_REAL1, sum) : CN_REAL1;
    // An evaluating environment needs the value itself; otherwise the difference stays as an
    // expression.
    if (env.evaluate) reduce_to_value(env, remaining->law_parameter);
    remaining->law = LAW_INS;
  }
  if (condition) {
    count += env.instantiate_expression(name, *this, condition, SYMBOL_ID("INST_op_name_condition"));
    // A rule known to be false is emptied rather than removed. This must follow the completion of
    // `remaining`, which points into the list being cleared. A true condition is kept, unlike in
    // interaction rules.
    if (env.evaluate && condition == CN_FALSE) transitions.clear();
  }
  errors += count;
  // Returns the errors of this call only, whereas `verify` returns the running total.
  return count;
}

void VRL1_OCCUR_RULE::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table) const {
  XML_NODE* element = node.add_child("OCCURRENCE");
  write_common_xml(*element, pool, table);
  for (unsigned int k = 1; k <= transitions.count(); ++k) transitions.at(k)->write_xml(*element, pool, table);
}

// Unlike an interaction rule, the rule is written even when it has nothing to do: without
// transitions the action keyword is left out and the closing semicolon remains.
void VRL1_OCCUR_RULE::write_text(std::ostream& stream, const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& table,
                                 int flag) const {
  write_name_label(stream, pool);
  write_groups_text(stream, pool, "\n\t\t");
  write_clause(stream, pool, table, condition, "INST_op_name_condition");
  if (transitions.count() > 0) stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_op_name_action"));
  for (unsigned int k = 1; k <= transitions.count(); ++k) {
    // The separator goes before each transition but the first, so three transitions give one
    // action keyword and two separators.
    if (k > 1) stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_or_else_keyword"));
    transitions.at(k)->write_text(stream, pool, table, flag);
  }
  stream << ";\n";
}

