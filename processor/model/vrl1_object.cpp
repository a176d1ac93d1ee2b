// vrl1_object.cpp: objects: inheritance from their type, control, connections,
// instantiation of their variables, renaming, and their text and XML forms.
#include "model/vrl1_object.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/text_forms.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

// Narrows `groups` in place to the selected names and tells whether the item takes part. An item
// with no group takes part only when the selection contains the handle 0. With groups A, B, C and
// selection C, A is removed and C moves to place 1 and stays, then B is removed, leaving C and
// true.
bool filter_groups(VRL1_HELD_NAMES& groups, const VRL_HNAME_TAB& selected) {
  if (groups.count() == 0) return selected.contains(0);
  for (unsigned int k = 1; k <= groups.count();) {
    if (selected.contains(*groups.at(k)))
      ++k;
    else
      groups.remove_at(k);  // The last name moved here: look at this place again.
  }
  return groups.count() > 0;
}

namespace {
// Writes the elements of `list` under the heading `keyword`; `order1` leaves out those
// inherited from the type.
template <class LIST, class WRITE>
void write_object_group(std::ostream& stream, const LIST& list, const char* keyword, bool order1, WRITE write) {
  bool heading = false;
  for (unsigned int k = 1; k <= list.count(); ++k) {
    // An origin of 0 marks an element the object declares itself. The test comes before the
    // heading, so a list holding nothing but inherited elements prints no heading either.
    if (order1 && origin_at(list, k) != 0) continue;
    if (!heading) stream << '\t' << keyword_text(SYMBOL_ID(keyword)) << '\n';
    heading = true;
    write(*list.at(k));
  }
}
}  // namespace

VRL1_OBJECT::VRL1_OBJECT(std::uint32_t name_handle, std::uint32_t type_name, bool system)
    : VRL_TYPOBJ(name_handle), type(type_name), kind(system ? SYSTEM : ORDINARY) {}

VRL1_OBJECT::VRL1_OBJECT(const FILE_READ_ELT& position, std::uint32_t name_handle, std::uint32_t type_name,
                         bool system)
    : VRL_TYPOBJ(position, name_handle), type(type_name), kind(system ? SYSTEM : ORDINARY) {}

// Each interface keeps the name of its owner, so the owners have to change together with the
// object's own name. A table that indexes the object by name must be rehashed afterwards, as
// rename_object does.
void VRL1_OBJECT::set_name(std::uint32_t name_handle) {
  for (unsigned int k = 1; k <= interfaces.count(); ++k) interfaces.at(k)->owner = name_handle;
  VRL_TYPOBJ::set_name(name_handle);
}

// The object's own type matches even when it is missing from `types`. An ancestor can match only
// if the type is found there.
bool VRL1_OBJECT::is_of_type(const VRL1_TYPE_TAB& types, std::uint32_t type_name) const {
  if (type == type_name) return true;
  const VRL1_TYPE* own_type = types.find_by_name(type);
  return own_type && own_type->ancestors.contains(type_name);
}

// When the name is taken nothing is inserted, and the result is whatever the name test put in
// `reported`.
int VRL1_OBJECT::add_interface(const VRL0_INTERFACE& interface, const SYMBOL_POOL& pool) {
  int reported = 0;
  if (interface_name_taken(interface.name, pool, reported)) return reported;
  // The owner is set on the stored record, found by the position insert() returns, so the caller's
  // interface is left unchanged.
  interfaces.at(interfaces.insert(interface))->owner = name;
  return 0;
}

// Gives false both when the object has no such interface and when adding the connection returns
// nonzero. It does not create the interface.
bool VRL1_OBJECT::connect(VRL1_ENVIRONNEMENT& env, std::uint32_t interface, std::uint32_t object) {
  VRL0_INTERFACE* connections = interfaces.find_by_name(interface);
  return connections && connections->add_object(object, env.pool()) == 0;
}

// Merges variables and interfaces but not equations or rules. The count comes from the variables
// alone, since merge_interfaces returns 0 in every case.
int VRL1_OBJECT::merge_from(const VRL1_OBJECT& other, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains) {
  int found = merge_variables(other.variables, pool, domains, true, false);
  return found + merge_interfaces(other.interfaces, pool);
}

int VRL1_OBJECT::merge_interfaces(const VRL0_INTERFACE_TAB& source, const SYMBOL_POOL&) {
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL0_INTERFACE& s = *source.at(k);
    if (VRL0_INTERFACE* existing = interfaces.find_by_name(s.name)) {
      // An interface already here takes the other's connections, and its role is replaced only by
      // a nonzero one, so a source without a role does not erase it.
      existing->copy_connections_from(&s);
      if (s.role) existing->role = s.role;
    } else {
      interfaces.at(interfaces.insert(s))->owner = name;
    }
  }
  return 0;
}

// Compares interfaces by position, not by name, and takes the roles from `other` alone. If only
// its second interface has a role in the mask, that one is compared with the second here. The
// result is false when no interface matches the mask, so true means at least one was really
// compared.
bool VRL1_OBJECT::same_connections(const VRL1_OBJECT& other, std::uint8_t role_mask) const {
  if (type != other.type) return false;
  unsigned int compared = 0;
  for (unsigned int k = 1; k <= other.interfaces.count(); ++k) {
    const VRL0_INTERFACE& theirs = *other.interfaces.at(k);
    if (!(theirs.role & role_mask)) continue;
    if (k > interfaces.count()) return false;
    const VRL0_INTERFACE& ours = *interfaces.at(k);
    // same_elements is asked in both directions, so a list that merely contains the other does not
    // count as equal.
    if (!ours.objects.same_elements(theirs.objects) || !theirs.objects.same_elements(ours.objects)) return false;
    ++compared;
  }
  return compared > 0;
}

void VRL1_OBJECT::copy_connections_from(const VRL1_OBJECT& other) {
  for (unsigned int k = 1; k <= other.interfaces.count(); ++k) {
    const VRL0_INTERFACE& theirs = *other.interfaces.at(k);
    // Interfaces missing here are skipped, unlike in merge_interfaces, which would insert them.
    if (VRL0_INTERFACE* ours = interfaces.find_by_name(theirs.name)) ours->copy_connections_from(&theirs);
  }
}

// Combines what the type gives with what the object declares, and must run before the full control
// in verify, which depends on the INHERITED state. That state is set even when errors were found
// or the type is unknown, so the outcome is in the returned count, also kept in `errors`.
int VRL1_OBJECT::inherit_type_contents(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool,
                                       const VRL1_DOMAIN_TAB& domains) {
  int found = 0;
  {
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "INST_object_inherite_from_type",
                          pool.text_or_empty(name), pool.text_or_empty(type));
    const VRL1_TYPE* own_type = types.find_by_name(type);
    if (!own_type) {
      found += main_reporter().report("INST_type_of_object_unknown", pool.text_or_empty(type));
    } else {
      // The merge is built in a separate object so that the type's contents go in first and the
      // object's own are merged onto them. The object's tables stay readable as a source until
      // they are replaced at the end.
      VRL1_OBJECT whole;
      whole.set_name(name);
      found += whole.merge_variables(own_type->variables, pool, domains, false, true);
      found += whole.merge_equations(own_type->equations, pool, false, true);
      found += whole.merge_rules(own_type->inter_rules, own_type->occur_rules, pool, false, true, true);
      found += whole.merge_variables(variables, pool, domains, true, true);
      found += whole.merge_equations(equations, pool, true, true);
      found += whole.merge_rules(inter_rules, occur_rules, pool, true, true, false);
      // Interfaces are completed directly in this object rather than in `whole`, so connections it
      // already has are kept.
      add_type_interfaces(*own_type);
      variables = whole.variables;
      equations = whole.equations;
      inter_rules = whole.inter_rules;
      occur_rules = whole.occur_rules;
    }
  }
  errors = found;
  state = INHERITED;
  return found;
}

// Makes sure the object has an interface for each one its type declares. With a missing one
// created, the type's role and edition fill only values that are still zero, so what the object
// set itself is kept. The origin becomes the type's name in both cases.
void VRL1_OBJECT::add_type_interfaces(const VRL1_TYPE& own_type) {
  for (unsigned int k = 1; k <= own_type.interfaces.count(); ++k) {
    const VRL1_INTERFACE& declaration = *own_type.interfaces.at(k);
    VRL0_INTERFACE* connections = interfaces.find_by_name(declaration.name);
    if (!connections) {
      connections = interfaces.at(interfaces.insert(VRL0_INTERFACE(*this, declaration.name)));
      connections->owner = name;
    }
    connections->origin = own_type.name;
    if (!connections->role) connections->role = declaration.role;
    if (!connections->edition) connections->edition |= declaration.edition;
  }
}

// The first control after inheritance checks everything this function covers. In any other state
// only the object's own variables are checked again, because interfaces, equations and rules are
// checked under INHERITED alone. The object is bound in the environment during the checks and
// unbound before the final state is chosen.
int VRL1_OBJECT::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  // After inheritance `errors` holds the inheritance errors, and the control adds to them. In
  // other states the count starts again from 0.
  if (state != INHERITED) errors = 0;
  {
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_object_control",
                          pool.text_or_empty(name));
    env.set_current_object(this);
    env.bind_object(type, name);
    const VRL1_TYPE* own_type = env.types().find_by_name(type);
    for (unsigned int k = 1; k <= variables.count(); ++k) {
      VRL1_VARIABLE& variable = *variables.at(k);
      const bool inherited = variables.origin(k) != 0;
      // An inherited variable with reliability data but no order-0 data takes that of the type's
      // variable of the same name. This comes before the variable's own check, so the check sees
      // the completed variable.
      if (inherited && variable.fiab_data() && !variable.order0_fiab_data() && own_type)
        if (const VRL1_VARIABLE* declared = own_type->find_variable(variable.name))
          variable.set_order0_fiab_data(declared->order0_fiab_data());
      if (state == INHERITED || !inherited) errors += variable.verify(env);
    }
    // Rule and equation errors are counted apart from the others because they decide between FATAL
    // and FAILED.
    int rule_errors = 0;
    if (state == INHERITED) {
      for (unsigned int k = 1; k <= interfaces.count(); ++k) errors += interfaces.at(k)->verify(env, 0);
      // The object's own equations and rules, or all of them for a system object.
      const bool all = kind == SYSTEM;
      for (unsigned int k = 1; k <= equations.count(); ++k)
        if (all || equations.at(k)->origin == 0) rule_errors += equations.at(k)->verify(env);
      for (unsigned int k = 1; k <= inter_rules.count(); ++k)
        if (all || inter_rules.origin(k) == 0) rule_errors += inter_rules.at(k)->verify(env);
      for (unsigned int k = 1; k <= occur_rules.count(); ++k)
        if (all || occur_rules.origin(k) == 0) rule_errors += occur_rules.at(k)->verify(env);
    }
    env.unbind_object(name);
    // FATAL is sticky: an object already in that state stays there and is reported again, even if
    // this run finds no rule error.
    if (rule_errors || state == FATAL) {
      errors += main_reporter().report(kind == 4 ? "VER_fatal_rule_error" : "VER_fatal_rule_error_destroy");
      errors += rule_errors;
      state = FATAL;
    } else {
      state = errors == 0 ? CONTROLLED : FAILED;
    }
  }
  env.set_current_object(nullptr);
  return errors;
}

// Instantiates the variables if `variable_flags` is nonzero, and the equations and rules if any
// group is selected. Results go to the instantiated_ tables, so the order-1 equations and rules
// remain available. reset_instantiation empties those tables and is needed before a fresh run, as
// rules are appended to them.
int VRL1_OBJECT::instantiate(VRL0_INST_ENVIRONNEMENT& env, std::uint32_t variable_flags,
                             VRL_HNAME_TAB selected_groups) {
  int found = 0;
  {
    // The context is held by pointer because it exists only for an object with a name. It ends
    // with this block, before the current object is cleared.
    std::unique_ptr<ERROR_CONTEXT> context;
    if (name) {
      context = std::make_unique<ERROR_CONTEXT>(main_reporter(), env.pool().text_or_empty(file), line,
                                                "INST_in_object_instanciation", env.pool().text_or_empty(name));
      env.set_current_object(this);
    }
    env.bind_object(type, name);
    if (variable_flags != 0)
      for (unsigned int k = 1; k <= variables.count(); ++k) {
        VRL1_VARIABLE& variable = *variables.at(k);
        // filter_groups narrows the data's own group list, so groups G1 and G2 with selection G2
        // leave G2 in the variable. Data left without a selected group is dropped unless bit 0x4
        // of `variable_flags` asks to keep it. The filter runs even when that bit is set.
        if (VRL0_FIAB_DATA* data = variable.order0_fiab_data())
          if (!filter_groups(data->groups, selected_groups) && !(variable_flags & 0x4)) variable.drop_order0_fiab_data();
        // Constants get their values from the order-0 side.
        if (variable.kind != VRL1_VARIABLE::CONSTANT) found += variable.instantiate(env);
      }
    if (selected_groups.count() > 0) {
      // The equations are copied first and the copies instantiated, which leaves the originals as
      // they were. Unlike the rules below, they are not filtered by group.
      instantiated_equations = equations;
      for (unsigned int k = 1; k <= instantiated_equations.count(); ++k)
        found += instantiated_equations.at(k)->instantiate(env);
      for (unsigned int k = 1; k <= inter_rules.count(); ++k) {
        VRL1_INTER_RULE& rule = *inter_rules.at(k);
        // The filter works on a copy of the groups, so the rule keeps its full list for a later
        // run with another selection.
        VRL1_HELD_NAMES groups = rule.groups;
        if (!filter_groups(groups, selected_groups)) continue;
        // One rule can produce several instances. The count taken here marks where they start:
        // with 3 before and 2 added, places 4 and 5 receive the narrowed groups.
        const unsigned int before = instantiated_inter_rules.count();
        found += rule.instantiate_for_object(env, instantiated_inter_rules);
        for (unsigned int i = before + 1; i <= instantiated_inter_rules.count(); ++i)
          instantiated_inter_rules.at(i)->groups = groups;
      }
      for (unsigned int k = 1; k <= occur_rules.count(); ++k) {
        VRL1_OCCUR_RULE copy = *std::as_const(occur_rules).at(k);
        // Owner and origin are read from the table by position and put into the copy, so the
        // instance carries both when it is inserted elsewhere.
        copy.owner = occur_rules.owner(k);
        copy.origin = occur_rules.origin(k);
        if (!filter_groups(copy.groups, selected_groups)) continue;
        found += copy.instantiate(env);
        // A rule left with no transition after instantiation is not stored, though its errors are
        // still counted.
        if (copy.transitions.count() > 0) instantiated_occur_rules.insert(copy);
      }
    }
    env.unbind_object(name);
    errors += found;
    // Any error gives FAILED. Otherwise the state tells whether rules were handled too or only the
    // variables phase was asked for.
    state = found ? FAILED : selected_groups.count() > 0 ? INSTANTIATED : INSTANTIATED_VARIABLES;
  }
  env.set_current_object(nullptr);
  return found;
}

void VRL1_OBJECT::reset_instantiation() {
  errors = 0;
  for (unsigned int k = 1; k <= variables.count(); ++k) variables.at(k)->reset_instantiation();
  instantiated_equations.clear();
  instantiated_occur_rules.clear();
  instantiated_inter_rules.clear();
  // The comparison depends on the order of the state values: those above CONTROLLED fall back to
  // it, while lower ones are kept, so an object that was not yet controlled does not become so
  // here.
  if (state > CONTROLLED) state = CONTROLLED;
}

std::ostream& VRL1_OBJECT::write_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains, const SYMBOL_POOL& pool,
                                      const VRL1_EXPRESSION_TAB& expressions,
                                      const VRL1_APPLIED_FIAB_MODELS* fiab_models, bool constants_as_attributes,
                                      bool order1) const {
  // The system object keyword belongs to the order-1 form. In the order-0 form a system object is
  // introduced like any other.
  const char* header = kind == SYSTEM && order1 ? "INST_sys_object_keyword" : "INST_op_object_keyword";
  stream << keyword_text(SYMBOL_ID(header)) << ' ' << BINDING_CONTEXT::quote_name(pool.text_or_empty(name)) << ' '
         << keyword_text(SYMBOL_ID("INST_op_is_a_keyword")) << ' '
         << BINDING_CONTEXT::quote_name(pool.text_or_empty(type)) << ";\n";
  return write_contents_text(stream, domains, pool, expressions, fiab_models, constants_as_attributes, order1);
}

std::ostream& VRL1_OBJECT::write_contents_text(std::ostream& stream, const VRL1_DOMAIN_TAB& domains,
                                               const SYMBOL_POOL& pool, const VRL1_EXPRESSION_TAB& expressions,
                                               const VRL1_APPLIED_FIAB_MODELS* fiab_models,
                                               bool constants_as_attributes, bool order1) const {
  write_description_text(stream, pool);
  bool heading = false;
  for (unsigned int k = 1; k <= interfaces.count(); ++k) {
    const VRL0_INTERFACE& connections = *interfaces.at(k);
    // An interface without connected objects prints nothing, and the heading waits for the first
    // one that has some.
    if (connections.objects.count() == 0) continue;
    if (!heading) stream << '\t' << keyword_text(SYMBOL_ID("INST_interface_keyword")) << '\n';
    heading = true;
    connections.write_text(stream, pool);
  }
  int last_heading = -1;
  int previous_kind = 0;
  bool previous_had_data = false;
  for (unsigned int k = 1; k <= variables.count(); ++k) {
    const VRL1_VARIABLE& variable = *variables.at(k);
    const bool data_changed = variable.order0_fiab_data() && variable.order0_fiab_data()->word;
    // The order-1 form drops an inherited variable only if its flags are 0 and its order-0 data,
    // if any, has a zero `word`. Either of these being set means the object has something of its
    // own to show.
    if (order1 && variables.origin(k) != 0 && variable.flags == 0 && !data_changed) continue;
    // In the order-1 form a law parameter keeps its own heading.
    int heading_kind = order1 && variable.law_parameter ? LAW_PARAMETER_HEADING : variable.kind;
    // In the order-0 form everything but constants goes under the attribute heading, and constants
    // join it when `constants_as_attributes` is set.
    if (!order1 && (variable.kind != VRL1_VARIABLE::CONSTANT || constants_as_attributes))
      heading_kind = VRL1_VARIABLE::ATTRIBUT;
    // A heading is repeated even for the same kind after a variable that had reliability data, and
    // when the failures end. Both cases matter in the order-0 form, where failures and attributes
    // share one heading.
    bool new_heading = last_heading == -1 || heading_kind != last_heading || previous_had_data ||
                       (previous_kind == VRL1_VARIABLE::FAILURE && variable.kind != VRL1_VARIABLE::FAILURE);
    // Where failures are written under another heading, a comment marks where they begin. For an
    // attribute, two failures and an attribute in order-0 form without data, the comment and a new
    // heading come before the first failure, and another heading before the last attribute.
    // Failures that come first get no comment.
    if (variable.kind == VRL1_VARIABLE::FAILURE && previous_kind != 0 && previous_kind != VRL1_VARIABLE::FAILURE &&
        heading_kind != VRL1_VARIABLE::FAILURE) {
      stream << '\t' << keyword_text(SYMBOL_ID("INST_begin_comment")) << variable_kind_keyword(VRL1_VARIABLE::FAILURE)
             << keyword_text(SYMBOL_ID("INST_end_comment")) << '\n';
      new_heading = true;
    }
    if (new_heading) {
      stream << '\t' << variable_heading(heading_kind) << '\n';
      last_heading = heading_kind;
    }
    variable.write_text(stream, pool, expressions, domains, fiab_models, order1, false);
    previous_kind = variable.kind;
    previous_had_data = order1 ? variable.fiab_data() != nullptr : variable.order0_fiab_data() != nullptr;
  }
  // The order-1 form leaves out what the type gives; the order-0 form shows what the
  // instantiation made.
  const int stage_flag = order1 ? 1 : 0;
  write_object_group(stream, order1 ? equations : instantiated_equations, "INST_equation_keyword", order1,
                     [&](const VRL1_EQUATION& equation) { equation.write_text(stream, pool, expressions); });
  write_object_group(stream, order1 ? inter_rules : instantiated_inter_rules, "INST_interaction_keyword", order1,
                     [&](const VRL1_INTER_RULE& rule) { rule.write_text(stream, pool, expressions, stage_flag); });
  // The order-1 form keeps the failures a repair repairs; in the order-0 form the
  // instantiation has made them the repair's action and condition, and the order-0
  // reader knows no such facet.
  const int repaired_flag = order1 ? 0 : 1;
  write_object_group(stream, order1 ? occur_rules : instantiated_occur_rules, "INST_occurrence_keyword", order1,
                     [&](const VRL1_OCCUR_RULE& rule) { rule.write_text(stream, pool, expressions, repaired_flag); });
  return stream;
}

// In `flags`, 0x8 writes the type and 0x100 the interfaces; with 0x100, 0x10 leaves out
// unconnected interfaces and 0x20 those not marked changed. The other bits are passed on to
// write_contents_xml.
void VRL1_OBJECT::write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags,
                            std::uint32_t variable_flags, std::uint32_t interface_flags) const {
  const SYMBOL_POOL& pool = env.pool();
  XML_NODE* element = node.add_child("OBJECT");
  if (flags & 0x8) element->add_child("CLASS", pool.text_or_empty(type));
  write_contents_xml(*element, env, flags, variable_flags);
  if (flags & 0x100)
    for (unsigned int k = 1; k <= interfaces.count(); ++k) {
      const VRL0_INTERFACE& connections = *interfaces.at(k);
      if ((flags & 0x10) && connections.objects.count() == 0) continue;
      if ((flags & 0x20) && !connections.changed) continue;
      connections.write_xml(*element, env, interface_flags);
    }
  // An element with fewer than two children is removed when variables or interfaces were asked
  // for. With both masks at 0, as in the model's full document, it stays. The removal takes the
  // node's last child, so nothing else may be added to `node` after the element.
  if (element->child_count() < 2 && (variable_flags || interface_flags)) node.delete_child(node.child_count());
}

// Files the object under the CLASS child whose NAME is its type, creating that child on first use.
// Successive calls on the same node therefore gather objects of one type in one group.
void VRL1_OBJECT::write_xml_in_class(XML_NODE& node, const SYMBOL_POOL& pool) const {
  const char* type_name = pool.text_or_empty(type);
  XML_NODE* group = nullptr;
  for (unsigned int k = 1; k <= node.child_count() && !group; ++k) {
    XML_NODE* child = node.child_at(k);
    const char* class_name = child->has_name("CLASS") ? child->child_text("NAME") : nullptr;
    if (class_name && std::string(class_name) == type_name) group = child;
  }
  if (!group) {
    group = node.add_child("CLASS");
    group->add_child("NAME", type_name);
  }
  XML_NODE* element = group->add_child("OBJECT", pool.text_or_empty(name));
  if (description) element->add_attribute("LABEL", pool.text_or_empty(description));
}

VRL1_OBJECT* VRL1_OBJECT_TAB::find_by_name(std::uint32_t name) const {
  return BY_NAME<VRL1_OBJECT>::find(*this, name);
}

// With `only_changed` the choice rests on bit 0x40 of the interface's role, not on its `changed`
// field. Every object in the table is visited, since any of them may be connected to the renamed
// one.
void VRL1_OBJECT_TAB::replace_in_interfaces(std::uint32_t old_name, std::uint32_t new_name, bool only_changed) {
  for (unsigned int k = 1; k <= count(); ++k) {
    VRL1_OBJECT& object = *at(k);
    for (unsigned int i = 1; i <= object.interfaces.count(); ++i) {
      VRL0_INTERFACE& connections = *object.interfaces.at(i);
      if (only_changed && !(connections.role & 0x40)) continue;
      connections.replace_object(old_name, new_name);
    }
  }
}

// Connections are updated first, and this happens even if no object has the old name. The object
// is then looked up by its old name, renamed and rehashed, in that order: the lookup needs the old
// key and the rehash the new one. Without the rehash, find_by_name could miss the object under its
// new name.
void VRL1_OBJECT_TAB::rename_object(std::uint32_t old_name, std::uint32_t new_name) {
  replace_in_interfaces(old_name, new_name, false);
  if (VRL1_OBJECT* object = find_by_name(old_name)) {
    object->set_name(new_name);
    rehash(object);
  }
}
