// parse_save.cpp: saving a checked reading context as a compiled model file.
#include <string>

#include "order0/compiled_model.h"
#include "order0/order0_globals.h"
#include "readers/parse_param.h"
#include "utils/atomic_file.h"
#include "utils/binfile.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// Copies a checked reading context into a COMPILED_MODEL and writes it as a file of sections.
// write_compiled_model opens the output and writes the section table, lets write_sections build
// the model through fill_compiled_model and note where each section lies, then writes the table
// again and commits. Records refer to each other by number, so tables are copied in their own
// order. The checks must have run before, since they supply the action numbers, the resolved terms
// and the lists of a step's rules and a system's equations.
RIR_LIST list_of(const PARSE_LIST& list) { return RIR_LIST(list.begin(), list.end()); }

// The model stores only the numbers that make_action gave to the consequents; the actions
// themselves are saved in one common table.
RIR_LIST action_numbers(const DYNTAB<PARSE_CONSEQUENT>& consequents) {
  RIR_LIST numbers;
  for (const PARSE_CONSEQUENT& consequent : consequents) numbers.push_back(consequent.action);
  return numbers;
}

void fill_head(RIR_RULE_HEAD& head, const PARSE_RULE_HEAD& rule) {
  head.name = rule.name;
  head.object = rule.object;
  head.label = rule.label;
  head.group_set = rule.group_set;
  head.condition = rule.condition;
}

}  // namespace

void PARSE_PARAM::fill_compiled_model(COMPILED_MODEL& model) const {
  const VRL_EXPR_TAB& order0 = expressions.order0_table();
  // Nodes are added in ascending order from 1, so the expression numbers held by conditions,
  // values and parameters still lead to the same nodes.
  for (std::uint32_t k = 1; k <= order0.count(); ++k) model.expressions.add(order0.node(k));
  for (const PARSE_ACTION& action : actions)
    model.expressions.actions().push_back({static_cast<std::uint8_t>(action.kind), static_cast<std::int32_t>(action.object),
                                           static_cast<std::int32_t>(action.attribute),
                                           static_cast<std::int32_t>(action.value)});
  for (const PARSE_SYSTEM& system : systems) model.systems.push_back({system.name, system.label, list_of(system.equations)});
  for (const PARSE_EQUATION& equation : equations) {
    RIR_EQUATION record;
    record.name = equation.name;
    record.object = equation.object;
    record.label = equation.label;
    record.kind = equation.linear;
    record.condition = equation.condition;
    record.constant = equation.rhs;
    // Terms are saved by the numbers that check_equations resolved, not by their names.
    for (const PARSE_TERM& term : equation.terms)
      record.terms.push_back({term.object_number, term.attribute_number, term.coefficient});
    model.equations.push_back(record);
  }
  for (const PARSE_TYPE& type : types) model.named_lists.push_back({type.name, list_of(type.parents)});
  for (const PARSE_OBJECT& object : objects) {
    RIR_OBJECT record;
    record.name = object.name;
    record.second_id = object.type;
    record.description = object.description;
    for (const PARSE_ATTRIBUTE& attribute : object.attributes) {
      RIR_ATTRIBUTE written;
      written.name = attribute.name;
      written.label = attribute.label;
      written.value = attribute.value;
      written.flags = RIR_ATTRIBUTE::make_flags(attribute.reinitialised != 0, attribute.written != 0, attribute.domain,
                                                attribute.kind, attribute.mutable_flag != 0);
      // Only the symbol domain has a list of symbols to save; for the other domains it stays
      // empty.
      if (attribute.domain == OD_SYMBOL) written.symbols = list_of(attribute.symbols);
      record.attributes.push_back(written);
    }
    for (const PARSE_INTERFACE& interface : object.interfaces) {
      RIR_INTERFACE connected{interface.name, {}};
      // Names become object numbers here. check_objects has reported any name without an object,
      // so a model that passed the checks gives no 0.
      for (std::uint32_t name : interface.objects) connected.objects.push_back(objects.find(name));
      record.interfaces.push_back(connected);
    }
    model.objects.push_back(record);
  }
  for (const PARSE_STEP& step : steps)
    model.stages.push_back({step.condition, step.number, step.label, list_of(step.names), list_of(step.rules)});
  for (const PARSE_INTER_RULE& rule : interaction_rules) {
    RIR_INTER_RULE record;
    fill_head(record, rule);
    record.then_actions = action_numbers(rule.then_list);
    record.else_actions = action_numbers(rule.else_list);
    model.inter_rules.push_back(record);
  }
  for (const PARSE_OCC_RULE& rule : occurrence_rules) {
    RIR_OCC_RULE record;
    fill_head(record, rule);
    // One law is enough for the whole rule: with several transitions, check_occurrence_rules
    // accepts only the INS law for each of them. A rule without transitions gets 0.
    record.law = rule.transitions.count() > 0 ? rule.transitions.at(1)->law : 0;
    for (std::uint32_t k = 1; k <= rule.transitions.count(); ++k) {
      const PARSE_TRANSITION& transition = *rule.transitions.at(k);
      record.alternatives.push_back({transition.name, transition.label, transition.kind, list_of(transition.parameters),
                                     action_numbers(transition.consequents)});
    }
    model.occ_rules.push_back(record);
  }
  for (const PARSE_GROUP& group : groups) model.groups.push_back({group.name, group.label, list_of(group.sets)});
  for (const PARSE_LIST& set : group_sets) model.group_sets.push_back(list_of(set));
}

void PARSE_PARAM::write_sections(RIR_SECTION_TABLE& table) {
  // The model works on the context's own name pool, so name handles are copied unchanged.
  COMPILED_MODEL model(&names);
  fill_compiled_model(model);
  // Sections are written in the reader's order, but each position is stored under its section
  // number k, so the table does not depend on that order.
  for (int k : COMPILED_MODEL::READER_ORDER) {
    RIR_SECTION section;
    section.begin(table.file());
    model.write_section(table.file(), k);
    section.end(table.file());
    table.set(k, section);
  }
}

bool PARSE_PARAM::write_compiled_model(const char* path, FILE_NAME name) {
  ERROR_MANAGER& reporter = order0_reporter();
  std::uint32_t errors = reporter.error_count();
  // An empty model is refused before the output is opened, so a file already at the path is not
  // touched.
  if (objects.count() == 0) {
    reporter.report("VER_error_empty_model");
    return false;
  }
  ATOMIC_FILE out(&reporter);
  if (!out.open(path, name)) return false;
  BINFILE file(out.descriptor(), std::ios::out | std::ios::binary);
  RIR_SECTION_TABLE table(file);
  // The positions are not known yet: this first write puts the table ahead of the sections, and
  // the second one, after write_sections, records where they lie.
  table.write();
  write_sections(table);
  table.write();
  // The file is closed before the error count is tested, so a failure while closing is known
  // before the commit, which receives it as write_error.
  const int write_error = file.close_written();
  // A model whose writing reported an error is never put at the path.
  if (reporter.error_count() != errors) return false;
  return out.commit(write_error);
}
