// inherited_verification.cpp: links inherited rules to their parents' equal rules and
// takes over the parents' verification where it is the one the type would make.
#include "model/inherited_verification.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "expressions/operators.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"
#include "utils/open_index.h"
#include "utils/process_globals.h"

namespace {

// Most distinct nodes examined in the expressions of one rule; a larger rule is verified
// in every type.
constexpr std::size_t MAX_NODES = 512;

bool same_position(const FILE_READ_ELT& a, const FILE_READ_ELT& b) { return a.file == b.file && a.line == b.line; }

// The naming blocks, but for the holder (owner and origin).
bool same_naming(const VRL1_CHARACTERISTIC& a, const VRL1_CHARACTERISTIC& b) {
  return a.name == b.name && a.errors == b.errors && a.label == b.label;
}
bool same_naming(const VRL1_ED_CHARACTERISTIC& a, const VRL1_ED_CHARACTERISTIC& b) {
  return same_naming(static_cast<const VRL1_CHARACTERISTIC&>(a), static_cast<const VRL1_CHARACTERISTIC&>(b)) &&
         a.edition == b.edition && a.role == b.role;
}

bool same_list(const VRL1_HELD_NAMES& a, const VRL1_HELD_NAMES& b) { return a.equals(b); }

bool same_rule_part(const VRL1_RULE& a, const VRL1_RULE& b) {
  return same_position(a, b) && same_list(a.groups, b.groups) && a.name == b.name && a.label == b.label;
}

}  // namespace

// A rule as it was before its verification, from the rule verified since and what its
// verification changed; compared with a rule not yet verified, all but owner and origin.
bool VRL1_INHERITED_VERIFICATION::same_as_before(const VRL1_INTER_RULE& rule, const VRL1_INTER_RULE& verified,
                                                 const BEFORE& before) {
  return same_rule_part(rule, verified) && rule.condition == before.condition && rule.errors == before.errors &&
         rule.saved_level == before.saved_level && rule.then_action == before.then_action &&
         rule.else_action == before.else_action && rule.given == before.given &&
         std::equal(rule.stages.begin(), rule.stages.end(), verified.stages.begin(), verified.stages.end());
}

bool VRL1_INHERITED_VERIFICATION::same_as_before(const VRL1_OCCUR_RULE& rule, const VRL1_OCCUR_RULE& verified,
                                                 const BEFORE& before) {
  if (!same_rule_part(rule, verified) || rule.condition != before.condition || rule.errors != before.errors ||
      rule.complement != before.complement || rule.transitions.count() != verified.transitions.count() ||
      rule.transitions.count() != before.transitions.size())
    return false;
  for (unsigned int k = 1; k <= rule.transitions.count(); ++k) {
    const VRL1_TRANSITION& a = *rule.transitions.at(k);
    const VRL1_TRANSITION& b = *verified.transitions.at(k);
    const TRANSITION_BEFORE& c = before.transitions[k - 1];
    if (!same_position(a, b) || a.name != b.name || a.label != b.label || a.owner != b.owner ||
        a.origin != b.origin || a.law != b.law || a.kind != b.kind || !same_list(a.repaired, b.repaired) ||
        a.law_parameter != c.law_parameter || a.action != c.action || a.errors != c.errors)
      return false;
  }
  return true;
}

void VRL1_INHERITED_VERIFICATION::note_before(const VRL1_INTER_RULE& rule, BEFORE& before) {
  before.condition = rule.condition;
  before.errors = rule.errors;
  before.saved_level = rule.saved_level;
  before.then_action = rule.then_action;
  before.else_action = rule.else_action;
  before.given = rule.given;
}

void VRL1_INHERITED_VERIFICATION::note_before(const VRL1_OCCUR_RULE& rule, BEFORE& before) {
  before.condition = rule.condition;
  before.errors = rule.errors;
  before.complement = rule.complement;
  before.transitions.clear();
  for (unsigned int k = 1; k <= rule.transitions.count(); ++k) {
    const VRL1_TRANSITION& transition = *rule.transitions.at(k);
    before.transitions.push_back({transition.law_parameter, transition.action, transition.errors});
  }
}

namespace {

// Two variables a verification reads alike: the same, or equal but for the holder.
bool same_variable(const VRL1_VARIABLE* a, const VRL1_VARIABLE* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return same_position(*a, *b) && same_naming(*a, *b) && a->state == b->state && a->flags == b->flags &&
         a->kind == b->kind && a->domain_code == b->domain_code && same_position(a->value_position, b->value_position) &&
         a->declared == b->declared && a->verified == b->verified && a->current == b->current &&
         a->reinit == b->reinit && a->sim_index == b->sim_index && !a->fiab_data() == !b->fiab_data() &&
         !a->order0_fiab_data() == !b->order0_fiab_data();
}

// The same for interface declarations.
bool same_interface(const VRL1_INTERFACE* x, const VRL1_INTERFACE* y) {
  if (x == y) return true;
  if (!x || !y) return false;
  return same_position(*x, *y) && same_naming(*x, *y) && x->card_min == y->card_min && x->card_max == y->card_max &&
         x->kind == y->kind;
}

bool same_entry(const VRL1_ALIAS_ENTRY& a, const VRL1_ALIAS_ENTRY& b) {
  return a.level == b.level && a.alias == b.alias && a.type == b.type && a.condition == b.condition;
}

// Whether a rule of `type` starts its verification in the environment that a type's
// verification sets up: the type current and bound alone, no flag set.
bool standard_start(const VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_TYPE& type) {
  if (env.alias_count() != 1) return false;
  const VRL1_ALIAS_ENTRY& entry = *env.alias_entry(1);
  return entry.alias == 0 && entry.condition == 0 && entry.type == type.name && entry.level == env.level() &&
         env.current_type() == &type && !env.current_object() && !env.current_algorithm() &&
         !env.current_fiab_model() && !env.target && !env.evaluate && !env.all_values;
}

bool is_unresolved_or_alias(std::uint32_t op) {
  return op == OPI_UNRESOLVED_ANY || op == OPI_UNRESOLVED_NOT_VARIABLE || op == OPI_UNRESOLVED_PRECOMP ||
         op == OPI_ALIAS_ACCESS;
}

// The nodes a walk has examined.
using SEEN_NODES = OPEN_INDEX<NODE_NUMBER, std::uint8_t, MIXED_NUMBER_HASH>;

// Most nodes a walk holds to examine: each node examined adds two at most.
constexpr std::size_t MAX_PENDING = 2 * MAX_NODES + 1;

// Adds the words of the nodes of expression `root` that are no sub-nodes (names and
// values) to `names`. False when the expression is not to be shared: an operator whose
// verification changes the model or reads the state an earlier element left, an access
// without a name, a type declaration without set or type, or too many nodes.
// `seen` holds the nodes examined in the rule's earlier expressions; `pending` is room for
// MAX_PENDING nodes.
bool add_names(const VRL1_EXPRESSION_TAB& table, NODE_NUMBER root, SEEN_NODES& seen, NODE_NUMBER* pending,
               std::vector<std::uint32_t>& names, bool& names_holder) {
  std::size_t count = 0;
  if (root) pending[count++] = root;
  while (count != 0) {
    const NODE_NUMBER number = pending[--count];
    const std::uint32_t slot = seen.probe(number);
    if (seen.slot(slot).value) continue;
    if (!table.is_valid(number) || seen.size() >= MAX_NODES) return false;
    seen.insert_at(slot, number, 1);
    const VRL1_EXPRESSION& node = table.node(number);
    const VRL1_OPERATOR* op = node.oper();
    // Operators are told by their index: the interface changes are the two instances of
    // VOP_INTERFACE_MODIFY, FAILURE and WORKING those of VOP_EXPAND_ON_OBJECT_FAILURE.
    if (!op || node.op == OPI_PARAM_ACCESS || node.op == OPI_INTERFACE_ADD || node.op == OPI_INTERFACE_DEL)
      return false;
    if (is_unresolved_or_alias(node.op) && node.first == 0) return false;
    if (node.op == OPI_OF_TYPE && node.first == 0 && node.second == 0) return false;
    // FAILURE and WORKING without an object look at the current type, which a report names.
    if (node.first == 0 && (node.op == OPI_FAILURE || node.op == OPI_WORKING)) names_holder = true;
    const unsigned int sub_nodes = op->sub_node_words();
    const std::uint32_t words[2] = {node.first, node.second};
    for (int w = 0; w < 2; ++w) {
      if (!words[w]) continue;
      if (sub_nodes & (1u << w)) {
        if (!VRL_INVARIANT(count < MAX_PENDING, "inherited_verification", "pending_nodes_bounded")) return false;
        pending[count++] = words[w];
      } else {
        // A rule names several words: room for a few at once rather than one, two, four.
        if (names.capacity() == 0) names.reserve(8);
        names.push_back(words[w]);
      }
    }
  }
  return true;
}

// Makes the room of a rule's walk ready: no node seen, room for MAX_PENDING nodes to see.
NODE_NUMBER* start_walk(std::vector<NODE_NUMBER>& pending, SEEN_NODES& seen) {
  seen.clear();
  if (pending.size() < MAX_PENDING) pending.resize(MAX_PENDING);
  return pending.data();
}

// The names the words of `rule` hold, as `add_names`; `pending` and `seen` are room.
bool rule_names(const VRL1_INTER_RULE& rule, const VRL1_EXPRESSION_TAB& table, std::vector<NODE_NUMBER>& pending,
                SEEN_NODES& seen, std::vector<std::uint32_t>& names, bool& names_holder) {
  NODE_NUMBER* room = start_walk(pending, seen);
  for (NODE_NUMBER root : {rule.given, rule.condition, rule.then_action, rule.else_action})
    if (!add_names(table, root, seen, room, names, names_holder)) return false;
  return true;
}

bool rule_names(const VRL1_OCCUR_RULE& rule, const VRL1_EXPRESSION_TAB& table, std::vector<NODE_NUMBER>& pending,
                SEEN_NODES& seen, std::vector<std::uint32_t>& names, bool& names_holder) {
  NODE_NUMBER* room = start_walk(pending, seen);
  if (!add_names(table, rule.condition, seen, room, names, names_holder)) return false;
  for (unsigned int k = 1; k <= rule.transitions.count(); ++k) {
    const VRL1_TRANSITION& transition = *rule.transitions.at(k);
    // Transitions look their own name and the failures they repair up among the variables.
    if (transition.name) names.push_back(transition.name);
    for (unsigned int r = 1; r <= transition.repaired.count(); ++r) names.push_back(*transition.repaired.at(r));
    if (!add_names(table, transition.law_parameter, seen, room, names, names_holder) ||
        !add_names(table, transition.action, seen, room, names, names_holder))
      return false;
  }
  return true;
}

template <int KIND>
auto& rule_table(VRL1_TYPE& type) {
  if constexpr (KIND == 0)
    return type.inter_rules;
  else
    return type.occur_rules;
}
template <int KIND>
const auto& rule_table(const VRL1_TYPE& type) {
  if constexpr (KIND == 0)
    return type.inter_rules;
  else
    return type.occur_rules;
}

}  // namespace

VRL1_INHERITED_VERIFICATION::STATE VRL1_INHERITED_VERIFICATION::state_of(const VRL1_VERIF_ENVIRONNEMENT& env) {
  STATE state;
  state.domain = env.domain;
  state.element_count = env.element_count;
  state.designated_type = env.designated_type;
  state.designated_object = env.designated_object;
  state.word = env.word;
  state.designated_variable = env.designated_variable;
  state.constancy = env.constancy;
  state.nonlinear = env.nonlinear;
  state.strictness = env.strictness;
  state.occurrence_rule = env.occurrence_rule;
  state.flag = env.flag;
  state.target = env.target;
  return state;
}

void VRL1_INHERITED_VERIFICATION::restore_value_state(const STATE& state, VRL1_VERIF_ENVIRONNEMENT& env) {
  env.domain = state.domain;
  env.element_count = state.element_count;
  env.designated_type = state.designated_type;
  env.designated_object = state.designated_object;
  env.constancy = state.constancy;
  env.nonlinear = state.nonlinear;
}

int VRL1_INHERITED_VERIFICATION::verify_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env) {
  if (current_ != &type) start_type(type, env.types());
  int errors = 0;
  if (take_variable(type, k, env, errors)) return errors;
  VRL1_VARIABLE_TAB& variables = type.variables;
  // Noted for the children, which may hold the very variable verified.
  VARIABLE_NOTE* note = current_record_ && k <= current_record_->variables.size() && variables.shared(k)
                            ? &current_record_->variables[k - 1]
                            : nullptr;
  using READS = VRL1_VARIABLE::VERIFICATION_READS;
  READS reads = READS::MORE;
  if (note) {
    const VRL1_VARIABLE& variable = *std::as_const(variables).at(k);
    reads = variable.verification_reads(variables.origin(k) != 0, env.expressions());
    // Read alike by the children, which inherit it.
    if (reads != READS::MORE && !variables.origin(k) && variable.verification_reads(true, env.expressions()) != reads)
      reads = READS::MORE;
  }
  VRL1_VARIABLE_TAB::HELD before;
  if (reads != READS::MORE) before = variables.hold(k);
  const std::uint64_t shown = main_reporter().shown_count();
  errors = variables.at(k)->verify(env);
  share_variable(type, k, env);
  if (reads != READS::MORE && main_reporter().shown_count() == shown) {
    note->before = std::move(before);
    note->after = variables.hold(k);
    VARIABLE_RESULT& result = note->result;
    result.reads = reads;
    result.errors = errors;
    result.after = state_of(env);
  }
  return errors;
}

bool VRL1_INHERITED_VERIFICATION::take_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env,
                                                int& errors) {
  VRL1_VARIABLE_TAB& variables = type.variables;
  if (!variables.origin(k)) return false;
  const std::uint32_t name = std::as_const(variables).at(k)->name;
  // Verified alike, the variable would take the first parent's of that name.
  for (std::size_t p = 0; p < parents_.size(); ++p) {
    const VRL1_VARIABLE_TAB& theirs = parents_[p]->variables;
    const unsigned int j = theirs.find_number(name);
    if (!j) continue;
    const TYPE_RECORD* above = parent_records_[p];
    if (!above || j > above->variables.size()) return false;
    const VARIABLE_NOTE& note = above->variables[j - 1];
    // The note's variable is the one this type holds (it reads what it read there).
    if (note.result.reads == VRL1_VARIABLE::VERIFICATION_READS::MORE || !variables.holds(k, note.before) ||
        !theirs.holds(j, note.after))
      return false;
    const VARIABLE_RESULT result = note.result;
    // The same verification, made for the children of this type too.
    VARIABLE_NOTE* own = current_record_ && k <= current_record_->variables.size() ? &current_record_->variables[k - 1]
                                                                                   : nullptr;
    if (own) {
      own->before = variables.hold(k);
      own->after = note.after;
      own->result = result;
    }
    variables.take_shared(k, theirs, j);
    if (result.reads == VRL1_VARIABLE::VERIFICATION_READS::CONSTANT) restore_value_state(result.after, env);
    errors = result.errors;
    ++shared_variables_;
    ++taken_variables_;
    return true;
  }
  return false;
}

void VRL1_INHERITED_VERIFICATION::share_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env) {
  VRL1_VARIABLE_TAB& variables = type.variables;
  if (!variables.origin(k)) return;
  const VRL1_VARIABLE* verified = std::as_const(variables).at(k);
  // Reliability data are held apart and not compared.
  if (verified->fiab_data() || verified->order0_fiab_data()) return;
  for (const VRL1_TYPE* parent : parents_) {
    const unsigned int j = parent->variables.find_number(verified->name);
    if (!j) continue;
    const VRL1_VARIABLE* theirs = parent->variables.at(j);
    if (theirs == verified) return;
    if (!same_variable(verified, theirs)) continue;
    const bool designated = env.designated_variable == verified;
    variables.take_shared(k, parent->variables, j);
    if (designated) env.designated_variable = theirs;
    ++shared_variables_;
    return;
  }
}

int VRL1_INHERITED_VERIFICATION::verify_inter_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env) {
  return verify_rule<INTER>(type, k, env);
}

int VRL1_INHERITED_VERIFICATION::verify_occur_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env) {
  return verify_rule<OCCUR>(type, k, env);
}

void VRL1_INHERITED_VERIFICATION::start_type(const VRL1_TYPE& type, const VRL1_TYPE_TAB& types) {
  current_ = &type;
  current_record_ = nullptr;
  known_differences_ = 0;
  parents_.clear();
  for (unsigned int p = 1; p <= type.parents.count(); ++p)
    if (const VRL1_TYPE* parent = types.find_by_name(*type.parents.at(p)))
      if (parent != &type) parents_.push_back(parent);
  parent_records_.clear();
  for (const VRL1_TYPE* parent : parents_) {
    const auto found = records_.find(parent);
    parent_records_.push_back(found != records_.end() ? &found->second : nullptr);
  }
  // The results are kept while children remain to be verified.
  unsigned int children = 0;
  for (unsigned int c = 1; c <= type.children.count(); ++c) {
    const VRL1_TYPE* child = types.find_by_name(*type.children.at(c));
    if (child && child != &type && child->state == VRL1_TYPE::INTERFACES_OK) ++children;
  }
  if (children) {
    TYPE_RECORD& record = records_[&type];
    // A released record's room is taken again: no allocation per type.
    if (!spare_records_.empty()) {
      record = std::move(spare_records_.back());
      spare_records_.pop_back();
    }
    record.children = children;
    record.verified = false;
    record.results[INTER].assign(type.inter_rules.count(), 0);
    record.results[OCCUR].assign(type.occur_rules.count(), 0);
    record.before_inter.assign(type.inter_rules.count(), BEFORE());
    record.before_occur.assign(type.occur_rules.count(), BEFORE());
    record.variables.assign(type.variables.count(), VARIABLE_NOTE());
    current_record_ = &record;
  }
}

void VRL1_INHERITED_VERIFICATION::type_verified(const VRL1_TYPE& type, const VRL1_TYPE_TAB& types) {
  if (current_ != &type) start_type(type, types);
  for (const VRL1_TYPE* parent : parents_) {
    const auto above = records_.find(parent);
    if (above != records_.end() && above->second.children > 0 && --above->second.children == 0 &&
        above->second.verified)
      release(above);
  }
  const auto found = records_.find(&type);
  if (found != records_.end()) found->second.verified = true;
  current_ = nullptr;
  current_record_ = nullptr;
  parents_.clear();
  parent_records_.clear();
  known_differences_ = 0;
}

void VRL1_INHERITED_VERIFICATION::release(std::unordered_map<const VRL1_TYPE*, TYPE_RECORD>::iterator record) {
  TYPE_RECORD& released = record->second;
  for (std::vector<std::uint32_t>& numbers : released.results) {
    for (std::uint32_t number : numbers)
      if (number && --results_[number - 1].users == 0) {
        results_[number - 1] = RESULT();
        free_results_.push_back(number);
      }
    numbers.clear();
  }
  // Kept for a later record, which sets every entry again: the variables it held are
  // released now, the rules' entries keep the room of their transitions.
  if (spare_records_.size() < MAX_SPARE_RECORDS) {
    released.variables.clear();
    spare_records_.push_back(std::move(released));
  }
  records_.erase(record);
}

namespace {

// The elements of `table` with their names, sorted by name. False when two have one name: a
// lookup finds the one added last, which the order of the table does not always tell.
template <class TABLE, class T>
bool sorted_by_name(const TABLE& table, std::vector<std::pair<std::uint32_t, const T*>>& sorted) {
  sorted.clear();
  typename TABLE::WALK walk(table);
  while (const T* element = walk.next()) sorted.emplace_back(element->name, element);
  const auto by_name = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(sorted.begin(), sorted.end(), by_name);
  return std::adjacent_find(sorted.begin(), sorted.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }) == sorted.end();
}

// The element of `sorted` named `name` at `next`, then the place after it; null when none.
template <class T>
const T* take_named(const std::vector<std::pair<std::uint32_t, const T*>>& sorted, std::size_t& next,
                    std::uint32_t name) {
  if (next >= sorted.size() || sorted[next].first != name) return nullptr;
  return sorted[next++].second;
}

// Where the elements of `parent_table` are the first of `type_table`, in the same order,
// and the names of `type_table` are distinct (as inheritance builds the tables of a type
// from those of its first parent): appends to `names` the names under which the two tables
// hold elements that are not `same`, that is the names of the type's elements past the
// parent's and of those of the parent's part that differ; no other name can differ, since
// neither table holds another. False, `names` unchanged, when the tables are not so.
// `sorted` is room.
template <class TABLE, class SAME>
bool prefix_differences(const TABLE& type_table, const TABLE& parent_table, SAME same,
                        std::vector<std::uint32_t>& names, std::vector<std::uint32_t>& sorted) {
  const unsigned int inherited = parent_table.count();
  if (inherited > type_table.count()) return false;
  const std::size_t start = names.size();
  // Elements filed apart, each under its own name, have distinct names without a sort.
  bool named_apart = type_table.filed_apart();
  sorted.resize(type_table.count());
  typename TABLE::WALK type_walk(type_table), parent_walk(parent_table);
  while (const auto* element = type_walk.next()) {
    const auto* theirs = parent_walk.next();
    if (theirs && theirs->name != element->name) {
      names.resize(start);
      return false;
    }
    named_apart = named_apart && type_walk.key() == element->name;
    sorted[type_walk.number() - 1] = element->name;
    if (!theirs || !same(element, theirs)) names.push_back(element->name);
  }
  if (named_apart) return true;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    names.resize(start);
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::uint32_t>* VRL1_INHERITED_VERIFICATION::differing_names(const VRL1_TYPE& type,
                                                                               const VRL1_TYPE& parent) {
  for (std::size_t d = 0; d < known_differences_; ++d)
    if (differences_[d].parent == &parent) return differences_[d].comparable ? &differences_[d].names : nullptr;
  if (known_differences_ == differences_.size()) differences_.emplace_back();
  DIFFERENCE& difference = differences_[known_differences_++];
  difference.parent = &parent;
  difference.names.clear();
  auto has_failure = [](const VRL1_TYPE& holder) {
    VRL1_VARIABLE_TAB::WALK walk(holder.variables);
    while (const VRL1_VARIABLE* variable = walk.next())
      if (variable->kind == VRL1_VARIABLE::FAILURE) return true;
    return false;
  };
  difference.comparable = has_failure(type) == has_failure(parent);
  if (!difference.comparable) return nullptr;
  std::vector<std::uint32_t>& names = difference.names;
  // A type's tables start with those of its first parent: each name is then compared in
  // the place it holds in both.
  if (prefix_differences(type.variables, parent.variables, same_variable, names, sorted_names_) &&
      prefix_differences(type.interfaces, parent.interfaces, same_interface, names, sorted_names_)) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return &names;
  }
  names.clear();
  // Each name of a variable or interface of either type, compared once, in ascending order.
  // Where every table has one element per name, the four tables sorted by name are walked
  // side by side; otherwise each name is looked up.
  if (sorted_by_name(type.variables, type_variables_) && sorted_by_name(parent.variables, parent_variables_) &&
      sorted_by_name(type.interfaces, type_interfaces_) && sorted_by_name(parent.interfaces, parent_interfaces_)) {
    std::size_t tv = 0, pv = 0, ti = 0, pi = 0;
    for (;;) {
      // The least name not yet taken.
      std::uint32_t name = 0;
      bool any = false;
      const auto consider = [&](const auto& sorted, std::size_t next) {
        if (next < sorted.size() && (!any || sorted[next].first < name)) {
          name = sorted[next].first;
          any = true;
        }
      };
      consider(type_variables_, tv);
      consider(parent_variables_, pv);
      consider(type_interfaces_, ti);
      consider(parent_interfaces_, pi);
      if (!any) break;
      const VRL1_VARIABLE* a = take_named(type_variables_, tv, name);
      const VRL1_VARIABLE* b = take_named(parent_variables_, pv, name);
      const VRL1_INTERFACE* x = take_named(type_interfaces_, ti, name);
      const VRL1_INTERFACE* y = take_named(parent_interfaces_, pi, name);
      if (!same_interface(x, y) || !same_variable(a, b)) names.push_back(name);
    }
    return &names;
  }
  for (const VRL1_TYPE* holder : {&type, &parent}) {
    for (unsigned int k = 1; k <= holder->variables.count(); ++k) names.push_back(holder->variables.at(k)->name);
    for (unsigned int k = 1; k <= holder->interfaces.count(); ++k) names.push_back(holder->interfaces.at(k)->name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](std::uint32_t name) {
                               return same_interface(type.interfaces.find_by_name(name),
                                                     parent.interfaces.find_by_name(name)) &&
                                      same_variable(type.find_variable(name), parent.find_variable(name));
                             }),
              names.end());
  return &names;
}

template <int KIND>
int VRL1_INHERITED_VERIFICATION::verify_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env) {
  auto& rules = rule_table<KIND>(type);
  // Read only: the rule may be shared with the parent's as it was before its verification.
  const auto& rule = *std::as_const(rules).at(k);
  if (current_ != &type) start_type(type, env.types());
  TYPE_RECORD* own = current_record_ && k <= current_record_->results[KIND].size() ? current_record_ : nullptr;
  std::vector<BEFORE>* befores = own ? (KIND == INTER ? &own->before_inter : &own->before_occur) : nullptr;
  const bool standard = standard_start(env, type);

  // A parent's rule verified in this run, equal to this one as it was before, whose
  // verification holds here.
  if (standard && rules.origin(k) && rule.name) {
    for (std::size_t p = parents_.size(); p-- > 0;) {
      const TYPE_RECORD* above = parent_records_[p];
      if (!above) continue;
      const VRL1_TYPE& parent = *parents_[p];
      const auto& theirs = rule_table<KIND>(parent);
      const unsigned int index = theirs.find_number(rule.name);
      if (!index || index > above->results[KIND].size()) continue;
      const std::uint32_t number = above->results[KIND][index - 1];
      if (!number || !results_[number - 1].clean || results_[number - 1].start_level != env.level()) continue;
      const std::vector<BEFORE>& their_befores = KIND == INTER ? above->before_inter : above->before_occur;
      const auto& source = *theirs.at(index);
      if (!same_as_before(rule, source, their_befores[index - 1])) continue;
      RESULT& result = results_[number - 1];
      if (result.names_known == 0) {
        bool names_holder = false;
        result.names_known =
            rule_names(rule, env.expressions(), pending_nodes_, seen_nodes_, result.names, names_holder) ? 1 : -1;
        // Reports naming the current type are not the inheriting type's.
        if (names_holder && !result.reports.empty()) result.names_known = -1;
        std::sort(result.names.begin(), result.names.end());
        result.names.erase(std::unique(result.names.begin(), result.names.end()), result.names.end());
      }
      const std::vector<std::uint32_t>* differing = result.names_known == 1 ? differing_names(type, parent) : nullptr;
      if (!differing || std::any_of(differing->begin(), differing->end(), [&](std::uint32_t name) {
            return std::binary_search(result.names.begin(), result.names.end(), name);
          }))
        continue;
      if (own) {
        own->results[KIND][k - 1] = number;
        (*befores)[k - 1] = their_befores[index - 1];
        ++result.users;
      }
      main_reporter().replay(result.reports);
      // The verified rule is the parent's, but for owner and origin: it is shared.
      rules.take_shared(k, theirs, index);
      const STATE& after = result.after;
      restore_value_state(after, env);
      env.word = after.word;
      env.designated_variable = after.designated_variable;
      env.strictness = after.strictness;
      env.occurrence_rule = after.occurrence_rule;
      env.flag = after.flag;
      env.target = after.target;
      ++shared_;
      return std::as_const(rules).at(k)->errors;
    }
  }

  // A verification may change interfaces (DO algorithms' interface changes): the names
  // compared before are compared again afterwards.
  if (!own) {
    const int errors = rules.at(k)->verify(env);
    known_differences_ = 0;
    return errors;
  }
  note_before(rule, (*befores)[k - 1]);
  ERROR_MANAGER& reporter = main_reporter();
  const unsigned int aliases = env.alias_count();
  const int level = env.level();
  const VRL1_ALIAS_ENTRY top = aliases ? *env.alias_entry(aliases) : VRL1_ALIAS_ENTRY();
  const VRL1_VARIABLE* designated = env.designated_variable;
  const bool evaluate = env.evaluate;
  const bool all_values = env.all_values;
  RESULT result;
  // Replayed in this run, under this threshold: filtered reports are kept as their level.
  const bool recorded = reporter.start_recording(result.reports, ERROR_MANAGER::FILTERED::LEVEL_ONLY);
  const int errors = rules.at(k)->verify(env);
  if (recorded) reporter.stop_recording();
  result.start_level = level;
  // A designated variable left as it was may have been set to the same one: what a copy
  // would leave is then unknown, and the result is not shared.
  result.clean = standard && recorded && result.reports.standalone() && env.alias_count() == aliases &&
                 env.level() == level && (!aliases || same_entry(*env.alias_entry(aliases), top)) &&
                 env.evaluate == evaluate && env.all_values == all_values && env.designated_variable != designated;
  known_differences_ = 0;
  result.after = state_of(env);
  if (!result.clean) result.reports = ERROR_MANAGER::RECORDING();
  result.users = 1;
  std::uint32_t slot = 0;
  if (!free_results_.empty()) {
    slot = free_results_.back();
    free_results_.pop_back();
    results_[slot - 1] = std::move(result);
  } else {
    results_.push_back(std::move(result));
    slot = static_cast<std::uint32_t>(results_.size());
  }
  own->results[KIND][k - 1] = slot;
  return errors;
}
