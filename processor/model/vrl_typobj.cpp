// vrl_typobj.cpp: adders, renaming and merging of variables in types, objects and
// reliability-model types; the XML form of their contents.
#include "model/vrl_typobj.h"

#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/domain_tab.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

void VRL_TYPOBJ::set_name(std::uint32_t name_handle) {
  for (unsigned int k = 1; k <= variables.count(); ++k) variables.at(k)->owner = name_handle;
  name = name_handle;
}

int VRL_TYPOBJ::set_label(std::uint32_t text, const SYMBOL_POOL& pool) {
  if (description) errors += main_reporter().report("SCAN_label_defined_twice", pool.text_or_empty(name));
  description = text;
  return errors;
}

int VRL_TYPOBJ::add_variable(const VRL1_VARIABLE& variable, const SYMBOL_POOL& pool) {
  int reported = 0;
  if (VRL1_VARIABLE* first = variables.find_by_name(variable.name)) {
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
    VRL1_VARIABLE* added = variables.at(variables.insert(variable));
    added->owner = name;
    return 0;
  }
  errors += reported;
  return reported;
}

bool VRL_TYPOBJ::interface_name_taken(std::uint32_t interface_name, const SYMBOL_POOL& pool, int& reported) {
  reported = 0;
  const char* text = pool.text_or_empty(interface_name);
  if (const VRL_INTER* first = find_interface(interface_name))
    reported = main_reporter().report("SCAN_interface_name_used_twice", text, pool.text_or_empty(first->file),
                                      first->line);
  else if (const VRL1_VARIABLE* variable = variables.find_by_name(interface_name))
    reported = main_reporter().report("VER_same_name_for_interface_and_variable", text,
                                      pool.text_or_empty(variable->file), variable->line);
  else
    return false;
  errors += reported;
  return true;
}

int VRL_TYPOBJ::rename_variable(std::uint32_t old_name, std::uint32_t new_name) {
  if (VRL1_VARIABLE* variable = variables.find_by_name(old_name)) {
    variable->name = new_name;
    variables.rehash(variable);
  }
  return 0;
}

void VRL_TYPOBJ::remove_variable(const VRL1_VARIABLE* variable) { variables.remove(variable); }

int VRL_TYPOBJ::merge_variables(const VRL1_VARIABLE_TAB& source, const SYMBOL_POOL& pool,
                                const VRL1_DOMAIN_TAB& domains, bool own, bool object) {
  int found = 0;
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL1_VARIABLE& s = *source.at(k);
    VRL1_VARIABLE* v = variables.find_by_name(s.name);
    if (!v) {
      VRL1_VARIABLE* added = variables.at(variables.insert(s));
      added->owner = name;
      if (!own && s.origin == 0) added->origin = s.owner;
      continue;
    }
    const char* variable_name = pool.text_or_empty(s.name);
    if (v->kind != s.kind) {
      found += main_reporter().report("VER_types_of_variable_different", variable_name,
                                      variable_kind_keyword(v->kind), variable_kind_keyword(s.kind));
      continue;
    }
    if (object && name) {
      ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(s.file), s.line, "VER_in_variable_overload",
                            variable_name);
      found += v->overload_checked(s);
    } else {
      const int vd = v->domain_code;
      const int sd = s.domain_code;
      if (vd && sd && (vd != sd || sd >= D_SYMBOL)) {
        const SYMBOL_LIST* vs = domains.symbols(vd);
        const SYMBOL_LIST* ss = domains.symbols(sd);
        const bool shared = sd >= D_SYMBOL && vs && ss && symbol_sets_intersect(*vs, *ss);
        if (!shared) {
          const std::string v_text = domains.domain_text(vd, &pool);
          const std::string s_text = domains.domain_text(sd, &pool);
          const char* id = vd < D_SYMBOL || sd < D_SYMBOL ? "VER_domain_overload"
                                                                             : "VER_enumerated_domain_overload";
          found += main_reporter().report(id, v_text.c_str(), variable_name, s_text.c_str());
        }
      }
      v->overload_with(s);
    }
    if (own) v->origin = 0;
  }
  return found;
}

void VRL_TYPOBJ::write_contents_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags,
                                    std::uint32_t variable_flags) const {
  const SYMBOL_POOL& pool = env.pool();
  node.insert_child(new XML_NODE("NAME", pool.text_or_empty(name)), 1);
  for (unsigned int k = 1; k <= variables.count(); ++k) {
    const VRL1_VARIABLE& variable = *variables.at(k);
    const bool failure = variable.kind == VRL1_VARIABLE::FAILURE;
    if (!(flags & (failure ? 0x80 : 0x40))) continue;
    if ((flags & 0x10) && variable.origin != 0) continue;
    if ((flags & 0x20) && !(variable.flags & VRL1_VARIABLE::SET_BY_OD)) continue;
    variable.write_xml(node, env, variable_flags);
  }
  // Rules and equations (flags 0x200, 0x400, 0x800) are written by their own classes.
  if (description) node.insert_child(new XML_NODE("DESCRIPTION", pool.text_or_empty(description)), 1);
}

VRL1_FIAB_MODEL_MODEL* VRL1_FIAB_MODEL_MODEL_TAB::find_by_name(std::uint32_t name) const {
  static VRL1_FIAB_MODEL_MODEL probe;
  probe.name = name;
  return find(probe);
}

const VRL1_FIAB_MODEL_MODEL* VRL1_FIAB_MODEL_MODEL_TAB::find_by_code(int code) const {
  for (unsigned int k = 1; k <= count(); ++k)
    if (at(k)->code == code) return at(k);
  return nullptr;
}
