// vrl_model.cpp: loading, sub-model selection, completion, stage saturation in one go and
// step by step, and the order-0 text of the evaluation model.
#include "order0/vrl_model.h"

#include <map>
#include <ostream>
#include <string>

#include "order0/order0_globals.h"
#include "order0/simulation_index.h"
#include "order0/stabilization.h"
#include "utils/error_manager.h"
#include "utils/symbol_pool.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_model", line, name); }

/// The common part of a rule read from the file, numbered `number`.
EVAL_RULE_HEAD rule_head(const RIR_RULE_HEAD& read, std::size_t number) {
  // Brace initialisation fills the head by position, so this list must follow the field order of
  // EVAL_RULE_HEAD. Callers pass the rule table's size plus one, which makes rule numbers 1-based:
  // rule n sits at index n - 1.
  return {read.name, read.object, read.label, read.group_set, read.condition, static_cast<std::uint32_t>(number)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading and selection

EVAL_MODEL::EVAL_MODEL() : working_(&file_.pool(), &objects_) { clear(); }

// Defined here and not in the header, because the unique_ptr members point to types the header
// only declares, and deleting them needs the complete types.
EVAL_MODEL::~EVAL_MODEL() = default;

// Built on first demand and then shared. Selecting rules, completing or clearing the model drops
// it, so a returned reference must not be kept across those calls.
const SIMULATION_INDEX& EVAL_MODEL::simulation_index() {
  if (simulation_index_ == nullptr) simulation_index_ = std::make_unique<SIMULATION_INDEX>(*this);
  return *simulation_index_;
}

// The index, the stages and the selected rules go first because stages and selection hold plain
// pointers into the rule vectors emptied just after. The turn limit, the link flag and both
// policies return to their defaults too, so a caller must set them after loading, not before.
void EVAL_MODEL::clear() {
  simulation_index_.reset();
  scratch_.reset();
  stages_.clear();
  selected_occurrence_rules_.clear();
  interaction_rules_.clear();
  occurrence_rules_.clear();
  groups_.clear();
  group_set_count_ = 0;
  objects_.objects.clear();
  object_index_.clear();
  equations_.systems.clear();
  equations_.equations.clear();
  actions_.set_capacity(0);
  working_.clear();
  values_ = ATTR_VALUES();
  file_.clear();
  completed_ = laid_out_ = link_flag_ = false;
  model_type_ = 0;
  turn_limit_ = DEFAULT_TURN_LIMIT;
  simultaneous_policy_ = dependent_policy_ = 0;
}

// Builds the evaluation tables from the compiled file in one pass. It neither selects rules nor
// lays out values: select_submodel or select_rules, and then complete, have to follow. The file's
// own tables stay in place, since selection, completion and printing read them again.
bool EVAL_MODEL::load(const char* path) {
  clear();
  if (!file_.read(path)) {
    clear();
    return false;
  }
  working_.set_pool(&file_.pool());
  objects_.load(file_);
  // emplace leaves an existing key alone, so when two objects share a name the lower number stays
  // in the index.
  for (std::uint32_t o = 1; o <= objects_.count(); ++o) object_index_.emplace(objects_.object(o)->name, o);
  equations_.load(file_);
  for (const VRL_ACTION& action : file_.expressions.actions()) actions_.push_back(action);
  for (const RIR_INTER_RULE& read : file_.inter_rules) {
    EVAL_INTERACTION_RULE rule;
    // Only the base part is assigned here; the action lists or the law are filled in separately
    // below. The number is taken before the push, so the first rule gets 0 + 1 = 1.
    static_cast<EVAL_RULE_HEAD&>(rule) = rule_head(read, interaction_rules_.size() + 1);
    rule.then_actions = read.then_actions;
    rule.else_actions = read.else_actions;
    interaction_rules_.push_back(std::move(rule));
  }
  for (const RIR_OCC_RULE& read : file_.occ_rules) {
    EVAL_OCCURRENCE_RULE rule;
    static_cast<EVAL_RULE_HEAD&>(rule) = rule_head(read, occurrence_rules_.size() + 1);
    rule.law = read.law;
    for (const RIR_ALTERNATIVE& alternative : read.alternatives)
      rule.alternatives.push_back({alternative.actions, alternative.kind, alternative.name, alternative.second_id,
                                   alternative.parameters, 0});
    occurrence_rules_.push_back(std::move(rule));
  }
  group_set_count_ = static_cast<std::uint32_t>(file_.group_sets.size());
  for (const RIR_GROUP& read : file_.groups) {
    // Turns the list of sets into one byte per set, so that selection can merge groups position by
    // position. With 4 sets, a group listed in sets 2 and 4 gets 0, 1, 0, 1; set numbers outside 1
    // to 4 are ignored.
    EVAL_GROUP group{read.name, read.label, std::vector<std::uint8_t>(group_set_count_, 0)};
    for (const std::uint32_t set : read.sets)
      if (set >= 1 && set <= group_set_count_) group.membership[set - 1] = 1;
    groups_.push_back(std::move(group));
  }
  return true;
}

// Translates group names into one selection byte per group set, then leaves the rest to
// select_rules. Naming no group selects every set. An unknown name drops the previous selection as
// well, so no stale stages remain after a failure.
bool EVAL_MODEL::select_submodel(const std::vector<std::uint32_t>& groups, bool keep) {
  model_type_ = 0;
  std::vector<std::uint8_t> selection(group_set_count_, groups.empty() ? 1 : 0);
  for (const std::uint32_t name : groups) {
    const EVAL_GROUP* found = nullptr;
    for (const EVAL_GROUP& group : groups_)
      if (group.name == name) {
        found = &group;
        break;
      }
    if (found == nullptr) {
      order0_reporter().report("VRL_unknown_group", text(name));
      simulation_index_.reset();
      selected_occurrence_rules_.clear();
      stages_.clear();
      return false;
    }
    // The selection is the union of the groups: 1, 0, 0 merged with 0, 0, 1 gives 1, 0, 1, and a
    // rule needs just one of its set's groups to be named.
    for (std::uint32_t k = 0; k < group_set_count_; ++k) selection[k] |= found->membership[k];
  }
  return select_rules(selection, keep);
}

// Rebuilds the selection from scratch and puts the turn limit back to its default, so
// set_turn_limit belongs after this call. New stages start with an empty influenced list; as
// complete links only the first time it succeeds, a selection made after completion needs its own
// link_rules call to work attribute by attribute.
bool EVAL_MODEL::select_rules(const std::vector<std::uint8_t>& selection, bool keep) {
  simulation_index_.reset();
  turn_limit_ = DEFAULT_TURN_LIMIT;
  selected_occurrence_rules_.clear();
  stages_.clear();
  model_type_ = 0;
  auto selected = [&](std::uint32_t set) {
    // Set 0 means the rule belongs to no set and is selected whatever the groups. Sets are
    // numbered from 1, hence the shift, and a number beyond the selection counts as not selected.
    return set == 0 || (set <= selection.size() && selection[set - 1] != 0);
  };
  for (EVAL_OCCURRENCE_RULE& rule : occurrence_rules_) {
    // Done before the selection test, so alternatives of unselected rules also know their rule
    // number.
    for (EVAL_ALTERNATIVE& alternative : rule.alternatives) alternative.rule = rule.number;
    if (!selected(rule.group_set)) continue;
    // The kept pointers lead into the rule vector, which must not grow or be reordered while the
    // selection is in use.
    if (keep) selected_occurrence_rules_.push_back(&rule);
    // Each law sets its own bit, so the sum tells which laws occur: rules of laws 1 and 3 give 1 |
    // 4 = 5.
    model_type_ |= rule.law == 1 ? 1u : rule.law == 2 ? 2u : rule.law == 3 ? 4u : 8u;
  }
  // Without keep, the call only works out the model type; the selected rules and stages stay
  // empty.
  if (!keep) return true;
  for (const RIR_STAGE& read : file_.stages) {
    EVAL_STAGE stage;
    stage.names = read.names;
    // Stages are kept even when none of their rules is selected, so a stage's number remains its
    // position in the file, counted from 1.
    stage.number = static_cast<std::uint32_t>(stages_.size() + 1);
    stage.condition = read.condition;
    stage.turn_limit = read.turn_limit;
    // Rule numbers outside the table are skipped, and the file's order is kept because it is the
    // order of application.
    for (const std::uint32_t number : read.rules)
      if (number >= 1 && number <= interaction_rules_.size() && selected(interaction_rules_[number - 1].group_set))
        stage.rules.push_back(&interaction_rules_[number - 1]);
    stages_.push_back(std::move(stage));
  }
  return true;
}

// Compares the law bits as a number, the highest bit weighing most: 3 (laws 1 and 2) gives
// MT_INS_EXP, 5 (laws 1 and 3) gives MT_INS_TC, and 7 or anything with bit 8 gives MT_COMPLET.
// With no rule selected the bits are 0, which gives MT_INS_EXP.
EVAL_MODEL_TYPE EVAL_MODEL::model_type() const {
  if (model_type_ >= 7) return MT_COMPLET;
  return model_type_ >= 4 ? MT_INS_TC : MT_INS_EXP;
}

const char* EVAL_MODEL::model_type_name() const {
  switch (model_type()) {
    case MT_COMPLET: return "COMPLET";
    case MT_INS_TC: return "INS_TC";
    default: return "INS_EXP";
  }
}

bool EVAL_MODEL::layout_values() {
  laid_out_ = values_.layout(&working_, &objects_, &equations_);
  return laid_out_;
}

// ---------------------------------------------------------------------------------------------
// Completion

bool EVAL_MODEL::complete(bool compute) {
  if (completed_) return true;
  // A layout made earlier by the caller is reused; otherwise it is made now, since initial values
  // need their slots.
  if (!laid_out_ && !layout_values()) return false;
  working_.clear();
  working_.set_pool(&file_.pool());
  working_.set_source(&objects_);
  // Nodes are added in file order, so each keeps its number and the expression numbers held by
  // rules and attributes stay valid in the copy. Resolving changes operand kinds in the copy
  // alone, and the file's table stays as read for printing.
  for (std::uint32_t k = 1; k <= file_.expressions.count(); ++k) working_.add(file_.expressions.node(k));
  simulation_index_.reset();
  // Initial values are computed before the table is resolved, while attribute references can still
  // trigger the initialisation of the attributes they name. On failure the model stays not
  // completed.
  completed_ = compute ? compute_initial_values(values_, working_) : true;
  if (!completed_) return false;
  // Resolved attribute references read values without initialising them.
  if (working_.resolve(compute) != 0) check(__LINE__, "unresolved_reference");
  if (link_flag_) link_rules();
  return true;
}

// Visits the attributes in object order, though evaluating one formula may initialise others ahead
// of their turn; those are no longer AI_NOT_INITIALISED when the loop reaches them. A failure does
// not stop the loop, so a single report lists every attribute concerned.
bool EVAL_MODEL::compute_initial_values(ATTR_VALUES& values, EVAL_EXPR_TAB& table) {
  EVAL_EXPR_TAB* saved = values.set_model(&table);
  std::uint32_t failed = 0;
  std::string list;
  for (EVAL_OBJECT& object : objects_.objects)
    for (EVAL_ATTRIBUTE& attribute : object.attributes) {
      if (attribute.init_state == AI_NOT_INITIALISED) {
        if (attribute.initial_value == 0) {
          // No initial expression: the value becomes the zero constant.
          values.set_value(attribute, VRL_OPERAND{OK_CONSTANT, 0, 0});
        } else {
          // Marked before evaluation, so a formula that leads back to this attribute finds it in
          // progress and not as still to be started.
          attribute.init_state = AI_INITIALISING;
          const auto [value, ok] = values.evaluate_checked(attribute.initial_value);
          if (ok)
            values.set_value(attribute, value);
          else
            attribute.init_state = AI_FAILED;
        }
      }
      // An attribute that failed now, or earlier through a first use, cannot be initialised.
      if (attribute.init_state == AI_FAILED) {
        ++failed;
        list += std::string("\t") + text(attribute.name) + " " + order0_keyword_text("VRL0_DE") + " " +
                text(object.name) + "\n";
      }
    }
  if (failed != 0) order0_reporter().report("VRL_attr_init_error", static_cast<int>(failed), list.c_str());
  // The table in use before the call is put back on success and on failure alike.
  values.set_model(saved);
  return failed == 0;
}

bool EVAL_MODEL::link_rules() {
  // Earlier links are dropped first, so linking can be repeated after a new selection without
  // piling up entries.
  for (EVAL_OBJECT& object : objects_.objects)
    for (EVAL_ATTRIBUTE& attribute : object.attributes) attribute.stage_rules.clear();
  const auto count = static_cast<std::uint32_t>(stages_.size());
  for (EVAL_STAGE& stage : stages_) {
    stage.influenced.clear();
    // The first rule without a name goes first.
    EVAL_INTERACTION_RULE* first = nullptr;
    // Affects the order of linking only; stage.rules is left as it is. With names 5, 0, 7, 0 the
    // rules link in the order second, first, third, fourth: a later nameless rule keeps its place.
    for (EVAL_INTERACTION_RULE* rule : stage.rules)
      if (rule->name == 0) {
        first = rule;
        break;
      }
    if (first != nullptr) first->link_actions(stage.number, count, actions_, objects_, stage.influenced);
    for (EVAL_INTERACTION_RULE* rule : stage.rules)
      if (rule != first) rule->link_actions(stage.number, count, actions_, objects_, stage.influenced);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lookups

EVAL_OBJECT* EVAL_MODEL::find_object(const char* name) {
  // Handle 0 stands for a null or unknown name and ends the search at once.
  const std::uint32_t handle = name != nullptr ? file_.pool().find(name) : 0;
  if (handle == 0) return nullptr;
  const auto at = object_index_.find(handle);
  return at == object_index_.end() ? nullptr : objects_.object(at->second);
}

std::pair<std::uint32_t, std::uint32_t> EVAL_MODEL::find_attribute(const char* object, const char* attribute) {
  const std::uint32_t object_name = object != nullptr ? file_.pool().find(object) : 0;
  const auto at = object_name != 0 ? object_index_.find(object_name) : object_index_.end();
  if (at == object_index_.end()) return {0, 0};
  const std::uint32_t attribute_name = attribute != nullptr ? file_.pool().find(attribute) : 0;
  const EVAL_OBJECT& record = *objects_.object(at->second);
  // The test on attribute_name keeps a null or unknown name from matching an attribute whose own
  // name handle is 0.
  for (std::uint32_t a = 1; attribute_name != 0 && a <= record.attributes.size(); ++a)
    if (record.attributes[a - 1].name == attribute_name) return {at->second, a};
  return {at->second, 0};
}

// ---------------------------------------------------------------------------------------------
// Printing

void EVAL_MODEL::print_label_part(std::ostream& stream, std::uint32_t label) const {
  if (label != 0) stream << " LIBELLE \"" << text(label) << '"';
}

void EVAL_MODEL::print_label_line(std::ostream& stream, std::uint32_t label) const {
  if (label != 0) stream << "\tLIBELLE \"" << text(label) << "\"\n";
}

void EVAL_MODEL::print_rule_head(std::ostream& stream, const RIR_RULE_HEAD& rule,
                                 const std::vector<std::uint32_t>& stages) const {
  stream << '\t' << text(rule.name) << '\n';
  print_label_line(stream, rule.label);
  for (const std::uint32_t stage : stages) stream << "\tETAPE " << text(stage) << '\n';
  // Set 0 and set 1 print no GROUPE line; from set 2 on, the names of the set's groups are listed.
  if (rule.group_set > 1 && rule.group_set <= file_.group_sets.size()) {
    stream << "\tGROUPE";
    for (const std::uint32_t group : file_.group_sets[rule.group_set - 1])
      if (group >= 1 && group <= groups_.size()) stream << ' ' << text(groups_[group - 1].name);
    stream << '\n';
  }
  if (rule.condition != 0) {
    stream << "\tSI ";
    file_.expressions.print_number(stream, rule.condition, true);
    stream << '\n';
  }
}

// Prints the whole model as loaded, whatever groups are selected. Expressions come from the file's
// table and not the working copy, so completion does not change how they print.
void EVAL_MODEL::print(std::ostream& stream) const {
  const VRL_EXPR_TAB& table = file_.expressions;
  auto expression = [&](std::uint32_t number) { table.print_number(stream, number, true); };
  auto condition_line = [&](std::uint32_t condition) {
    if (condition == 0) return;
    stream << "\tSI ";
    expression(condition);
    stream << '\n';
  };
  stream << "ORDRE_DES_ETAPES\n";
  for (const RIR_STAGE& stage : file_.stages) {
    stream << '\t' << text(stage.names.empty() ? 0 : stage.names.front());
    print_label_part(stream, stage.label);
    if (stage.condition != 0) {
      stream << " CONDITION ";
      expression(stage.condition);
    }
    stream << '\n';
  }
  if (!equations_.systems.empty()) {
    stream << "NOMS_DES_SYSTEMES\n";
    for (const EVAL_SYSTEM& system : equations_.systems) {
      stream << '\t' << text(system.name);
      print_label_part(stream, system.label);
      stream << ";\n";
    }
  }
  if (groups_.size() > 2) {
    stream << "NOM_DES_GROUPES\n";
    // The first two groups are never listed; the heading appears only when there is a third.
    for (std::size_t g = 2; g < groups_.size(); ++g) {
      stream << '\t' << text(groups_[g].name);
      print_label_part(stream, groups_[g].label);
      stream << ";\n";
    }
  }
  // Rules, equations and stage memberships by object name, so that printing stays linear.
  std::map<std::uint32_t, std::vector<std::uint32_t>> inter_by_object, occ_by_object, equations_by_object;
  for (std::uint32_t k = 1; k <= file_.inter_rules.size(); ++k) inter_by_object[file_.inter_rules[k - 1].object].push_back(k);
  for (std::uint32_t k = 1; k <= file_.occ_rules.size(); ++k) occ_by_object[file_.occ_rules[k - 1].object].push_back(k);
  for (std::uint32_t k = 1; k <= equations_.equations.size(); ++k)
    equations_by_object[equations_.equations[k - 1].object].push_back(k);
  // One entry more than there are rules, so the 1-based rule number is the index and entry 0 stays
  // unused.
  std::vector<std::vector<std::uint32_t>> stages_of_rule(file_.inter_rules.size() + 1);
  for (const RIR_STAGE& stage : file_.stages)
    for (const std::uint32_t rule : stage.rules)
      if (rule >= 1 && rule < stages_of_rule.size() && !stage.names.empty()) stages_of_rule[rule].push_back(stage.names.front());
  std::vector<std::vector<std::uint32_t>> systems_of_equation(equations_.equations.size() + 1);
  for (const EVAL_SYSTEM& system : equations_.systems)
    for (const std::uint32_t equation : system.equations)
      if (equation >= 1 && equation < systems_of_equation.size()) systems_of_equation[equation].push_back(system.name);
  auto rules_of = [](const std::map<std::uint32_t, std::vector<std::uint32_t>>& index,
                     std::uint32_t name) -> const std::vector<std::uint32_t>& {
    // Static, so that the reference returned for an object without rules outlives the call.
    static const std::vector<std::uint32_t> none;
    const auto at = index.find(name);
    return at == index.end() ? none : at->second;
  };

  for (const EVAL_OBJECT& object : objects_.objects) {
    stream << "\nOBJET " << text(object.name) << ";\n";
    if (object.description != 0) stream << "\tDESCRIPTION \"" << text(object.description) << "\";\n";
    for (const EVAL_ATTRIBUTE& attribute : object.attributes) {
      if (attribute.kind == 4)
        stream << "ATTRIBUT " << (attribute.is_mutable ? "MUTABLE " : "") << (attribute.variable ? "" : "(*const*)");
      else
        stream << (attribute.kind == 1 ? "CONSTANTE " : "PARAMETRE_LOI ");
      stream << text(attribute.name);
      print_label_part(stream, attribute.label);
      stream << " DOMAINE ";
      if (attribute.domain == OD_SYMBOL)
        for (const std::uint32_t value : attribute.symbols) stream << " '" << text(value) << '\'';
      else
        stream << domain_text(attribute.domain);
      if (attribute.initial_value != 0) {
        stream << (attribute.reinitialised ? " REINITIALISATION " : " =");
        expression(attribute.initial_value);
      }
      stream << ";\n";
    }
    bool first = true;
    for (const std::uint32_t k : rules_of(inter_by_object, object.name)) {
      const RIR_INTER_RULE& rule = file_.inter_rules[k - 1];
      if (first) stream << "INTERACTION\n";
      first = false;
      print_rule_head(stream, rule, stages_of_rule[k]);
      if (!rule.then_actions.empty()) {
        stream << "\tALORS ";
        actions_.print_list(stream, rule.then_actions, table, equations_);
      }
      if (!rule.else_actions.empty()) {
        stream << "\n\tSINON ";
        actions_.print_list(stream, rule.else_actions, table, equations_);
      }
      stream << ";\n";
    }
    first = true;
    for (const std::uint32_t k : rules_of(occ_by_object, object.name)) {
      const RIR_OCC_RULE& rule = file_.occ_rules[k - 1];
      if (first) stream << "OCCURRENCE\n";
      first = false;
      print_rule_head(stream, rule, {});
      stream << "\tIL_PEUT_SE_PRODUIRE\n";
      bool first_alternative = true;
      for (const RIR_ALTERNATIVE& alternative : rule.alternatives) {
        // The line break precedes each further alternative because an alternative ends without
        // one; the rule's closing semicolon supplies the last.
        stream << (first_alternative ? "\t" : "\n\tOU_BIEN ");
        first_alternative = false;
        switch (alternative.kind) {
          case 2: stream << "DEFAILLANCE "; break;
          case 1: stream << "TRANSITION "; break;
          case 4: stream << "INDISPONIBILITE "; break;
          case 3: stream << "REPARATION "; break;
          default: stream << "ERREUR "; break;
        }
        // The law belongs to the rule, so all its alternatives print the same one, each with its
        // own parameters.
        stream << text(alternative.name) << " LOI " << law_text(rule.law) << '(';
        for (std::size_t p = 0; p < alternative.parameters.size(); ++p) {
          if (p != 0) stream << ',';
          expression(alternative.parameters[p]);
        }
        stream << ')';
        if (!alternative.actions.empty()) {
          stream << "\n\t\tPROVOQUE ";
          actions_.print_list(stream, alternative.actions, table, equations_);
        }
      }
      stream << ";\n";
    }
    first = true;
    for (const std::uint32_t k : rules_of(equations_by_object, object.name)) {
      const EVAL_EQUATION& equation = equations_.equations[k - 1];
      if (first) stream << "EQUATION\n";
      first = false;
      stream << '\t' << text(equation.name) << '\n';
      print_label_line(stream, equation.label);
      for (const std::uint32_t system : systems_of_equation[k]) stream << "\tSYSTEME_EQUATIONS " << text(system) << '\n';
      condition_line(equation.condition);
      stream << "\tFORMULE ";
      bool first_term = true;
      for (const EVAL_TERM& term : equation.terms) {
        stream << (first_term ? " " : "+");
        first_term = false;
        expression(term.coefficient);
        const auto names = objects_.attribute_names(term.object, term.attribute);
        // The names come as (object, attribute) and print the other way round. Coefficients 2 and
        // 3 on x of A and y of B, with constant 5, print as 2*?x(A)+3*?y(B) = 5.
        stream << "*?" << text(names.second) << '(' << text(names.first) << ')';
      }
      stream << " = ";
      // Number 0 means no constant expression, so a literal 0 is written to keep the right-hand
      // side present.
      if (equation.constant != 0)
        expression(equation.constant);
      else
        stream << '0';
      stream << ";\n";
    }
  }
  stream.flush();
}
