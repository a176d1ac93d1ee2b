// vrl1_type_text.cpp: the Varlan text forms of types and reliability-model types: the
// type paragraph, plain or with the origin of its inherited elements, and a reliability
// model's variables and rules written for one failure.
#include <ostream>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "model/text_forms.h"
#include "model/vrl1_type.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"

namespace {
// Writes the elements of `list` under the heading `keyword`: those inherited from a type
// absent from `types` are left out, the others inherited are preceded by their name and
// origin comment and written without their name.
template <class LIST, class WRITE>
void write_element_group(std::ostream& stream, const LIST& list, const char* keyword, const VRL1_TYPE_TAB& types,
                         const SYMBOL_POOL& pool, WRITE write) {
  bool heading = false;
  for (unsigned int k = 1; k <= list.count(); ++k) {
    const auto& element = *list.at(k);
    const std::uint32_t origin = origin_at(list, k);
    if (origin && !types.find_by_name(origin)) continue;
    if (!heading) stream << '\t' << keyword_text(SYMBOL_ID(keyword)) << '\n';
    heading = true;
    if (!origin) {
      write(element);
      continue;
    }
    stream << "\t  " << quoted_name(pool, element.name) << ' ';
    write_origin_comment(stream, element, origin, pool);
    stream << '\n';
    auto unnamed = element;
    unnamed.name = 0;
    write(unnamed);
  }
}

// No variable paragraph yet.
constexpr int NO_HEADING = -1;

// Role bit of the variables a reliability model makes for itself ("NM", "condition"
// and the parameters).
constexpr std::uint8_t MODEL_BUILT_IN = 0x20;
}  // namespace

void VRL_TYPOBJ::write_contents_text(std::ostream& stream, const VRL1_TYPE_TAB& types, const VRL1_DOMAIN_TAB& domains,
                                     const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions) const {
  // The variables in their order, which is the order of the objects' attributes: a heading
  // each time the kind (or a law parameter's own heading) changes.
  int heading = NO_HEADING;
  for (unsigned int k = 1; k <= variables.count(); ++k) {
    const VRL1_VARIABLE& variable = *variables.at(k);
    const std::uint32_t origin = variables.origin(k);
    if (origin && !types.find_by_name(origin)) continue;
    const int section = variable.law_parameter ? LAW_PARAMETER_HEADING : variable.kind;
    if (section != heading) stream << '\t' << variable_heading(section) << '\n';
    heading = section;
    VRL1_VARIABLE shown = variable;
    shown.owner = variables.owner(k);
    shown.origin = origin;
    if (origin) {
      stream << "\t  " << binding_context().instance_name_text(variable.name, pool, true) << ' ';
      write_origin_comment(stream, variable, origin, pool);
      shown.name = 0;
    }
    shown.write_text(stream, pool, expressions, domains, nullptr, false, true);
  }
  write_element_group(stream, equations, "INST_equation_keyword", types, pool,
                      [&](const VRL1_EQUATION& equation) { equation.write_text(stream, pool, expressions); });
  write_element_group(stream, inter_rules, "INST_interaction_keyword", types, pool,
                      [&](const VRL1_INTER_RULE& rule) { rule.write_text(stream, pool, expressions, 1); });
  // Flag 0 keeps the failures a repair repairs.
  write_element_group(stream, occur_rules, "INST_occurrence_keyword", types, pool,
                      [&](const VRL1_OCCUR_RULE& rule) { rule.write_text(stream, pool, expressions, 0); });
}

void VRL_TYPOBJ::write_description_text(std::ostream& stream, const SYMBOL_POOL& pool) const {
  if (description)
    stream << '\t' << keyword_text(SYMBOL_ID("INST_description_keyword")) << ' '
           << string_literal(pool.text_or_empty(description)) << ";\n";
}

std::ostream& VRL1_TYPE::write_text(std::ostream& stream, const VRL1_TYPE_TAB& types, const VRL1_DOMAIN_TAB& domains,
                                    const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions) const {
  stream << keyword_text(SYMBOL_ID("INST_type_keyword")) << ' ' << quoted_name(pool, name) << ' ';
  // The graphic kind is kept: it decides the default graphic description.
  if (graphic_kind == 1 || graphic_kind == 2)
    stream << reader_word(graphic_kind == 1 ? READER_WORD::GRAPHIC_LINK : READER_WORD::GRAPHIC_NODE) << ' ';
  if (parents.count() < ancestors.count()) {
    stream << keyword_text(SYMBOL_ID("INST_kind_of_keyword"));
    for (unsigned int k = 1; k <= parents.count(); ++k) {
      const std::uint32_t parent_name = *parents.at(k);
      if (const VRL1_TYPE* parent = types.find_by_name(parent_name))
        stream << "\n\t  " << quoted_name(pool, parent_name) << " (*" << pool.text_or_empty(parent->file) << '('
               << parent->line << ")*)";
      else
        stream << ' ' << quoted_name(pool, parent_name);
    }
  }
  stream << ";\n";
  write_description_text(stream, pool);
  write_element_group(stream, interfaces, "INST_interface_keyword", types, pool,
                      [&](const VRL1_INTERFACE& interface) { interface.write_text(stream, pool); });
  write_contents_text(stream, types, domains, pool, expressions);
  return stream;
}

void VRL1_FIAB_MODEL_MODEL::write_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                                       const VRL1_EXPRESSION_TAB& expressions, const VRL1_HELD_NAMES& groups) const {
  int previous_kind = -1;
  for (unsigned int k = 1; k <= variables.count(); ++k) {
    const VRL1_VARIABLE& variable = *variables.at(k);
    if (variable.role & MODEL_BUILT_IN) continue;
    if (variable.kind != previous_kind || variable.kind == 0)
      stream << '\t' << variable_kind_keyword(variable.kind) << '\n';
    previous_kind = variable.kind;
    variable.write_text(stream, pool, expressions, domains, nullptr, true, false);
  }
  if (inter_rules.count() > 0) stream << '\t' << keyword_text(SYMBOL_ID("INST_interaction_keyword")) << '\n';
  for (unsigned int k = 1; k <= inter_rules.count(); ++k) {
    VRL1_INTER_RULE rule = *inter_rules.at(k);
    rule.groups = groups;
    rule.write_text(stream, pool, expressions, 0);
  }
  // The order-0 text: the instantiation made the failures a repair repairs its action.
  if (occur_rules.count() > 0) stream << '\t' << keyword_text(SYMBOL_ID("INST_occurrence_keyword")) << '\n';
  for (unsigned int k = 1; k <= occur_rules.count(); ++k) {
    VRL1_OCCUR_RULE rule = *occur_rules.at(k);
    rule.groups = groups;
    rule.write_text(stream, pool, expressions, 1);
  }
}

void VRL1_FIAB_MODEL_MODEL::write_paragraph_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains,
                                                 const SYMBOL_POOL& pool,
                                                 const VRL1_EXPRESSION_TAB& expressions) const {
  stream << reader_word(READER_WORD::RELIABILITY_MODEL) << ' ' << keyword_text(SYMBOL_ID("INST_model_prefix"))
         << failure_mode_keyword(code) << " ;\n";
  write_description_text(stream, pool);
  // A reliability model inherits nothing: no type table is needed for origins.
  write_contents_text(stream, VRL1_TYPE_TAB(), domains, pool, expressions);
}
