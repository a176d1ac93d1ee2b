// vrl1_type.cpp: types: adders, the inheritance and verification phases, and their
// text and XML forms.
#include "model/vrl1_type.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/domain_tab.h"
#include "model/inherited_verification.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {
// Pushes VER_in_inheritance_resolving for `type`; popped when the guard ends.
std::unique_ptr<ERROR_CONTEXT> inheritance_context(const VRL1_TYPE& type, const SYMBOL_POOL& pool) {
  return std::make_unique<ERROR_CONTEXT>(main_reporter(), pool.text_or_empty(type.file), type.line,
                                         "VER_in_inheritance_resolving", pool.text_or_empty(type.name));
}

// Adds the ancestors of resolved parent `parent` to `type`, then the parent itself, and
// `type` to the parent's children. The first parent taken gives its list whole, shared.
void take_resolved_parent(VRL1_TYPE& type, VRL1_TYPE& parent, VRL1_TYPE_TAB& types) {
  // A resolved parent is not among its own ancestors: after the first parent, which the
  // type takes whole, the parent's name is new.
  const bool first = type.ancestors.count() == 0;
  type.ancestors.share(parent.ancestors);
  if (first && parent.name != type.name)
    type.ancestors.append_new(parent.name);
  else
    type.ancestors.add(parent.name);
  parent.children.add(type.name);
  type.taken_parents.push_back({parent.name, types.next_take_serial()});
}

}  // namespace

void VRL1_TYPE::set_name(std::uint32_t name_handle) {
  for (unsigned int k = 1; k <= interfaces.count(); ++k) interfaces.set_owner(k, name_handle);
  if (RARE_TABLES* rare = rare_.made()) {
    for (unsigned int k = 1; k <= rare->graphic_variants.count(); ++k) rare->graphic_variants.at(k)->owner = name_handle;
    for (unsigned int k = 1; k <= rare->connection_points.count(); ++k)
      rare->connection_points.at(k)->owner = name_handle;
  }
  VRL_TYPOBJ::set_name(name_handle);
}

int VRL1_TYPE::set_graphic_kind(int kind, const SYMBOL_POOL&) {
  if (graphic_kind != 0 && graphic_kind != kind) errors += main_reporter().report("SCAN_gr_kind_defined_twice");
  graphic_kind = kind;
  return errors;
}

int VRL1_TYPE::set_parent_types(const VRL1_NAME_LIST& names, const SYMBOL_POOL& pool) {
  for (unsigned int k = 1; k <= names.count(); ++k)
    if (!ancestors.add(*names.at(k)))
      errors += main_reporter().report("SCAN_name_used_twice_warning", pool.text_or_empty(*names.at(k)));
  parents.clear();
  ancestors.for_each([this](std::uint32_t parent) { parents.add(parent); });
  return errors;
}

int VRL1_TYPE::add_interface(const VRL1_INTERFACE& interface, const SYMBOL_POOL& pool) {
  int reported = 0;
  if (interface_name_taken(interface.name, pool, reported)) return reported;
  interfaces.set_owner(interfaces.insert(interface), name);
  return 0;
}

// The parent chains come from outside input: they are walked with an explicit stack,
// one frame per type being resolved, so that no chain length can exhaust the C stack.
int VRL1_TYPE::resolve_inheritance(VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool) {
  struct FRAME {
    VRL1_TYPE* type;
    unsigned int next = 1;         ///< Next parent to look at.
    int count = 0;                 ///< Errors counted for the type.
    VRL1_TYPE* waiting = nullptr;  ///< Parent being resolved for it.
    std::unique_ptr<ERROR_CONTEXT> context;
  };
  std::vector<FRAME> frames;
  auto open = [&](VRL1_TYPE* type) {
    FRAME frame{type, 1, 0, nullptr, nullptr};
    frame.context = inheritance_context(*type, pool);
    type->ancestors.clear();
    type->taken_parents.clear();
    frames.push_back(std::move(frame));
  };
  auto loop_report = [&](FRAME& frame) {
    frame.count += main_reporter().report("VER_loop_in_inheritance", pool.text_or_empty(frame.type->name));
    frame.type->state = IN_LOOP;
  };
  open(this);
  int result = 0;
  while (!frames.empty()) {
    FRAME& frame = frames.back();
    VRL1_TYPE& type = *frame.type;
    if (frame.waiting) {
      VRL1_TYPE* parent = frame.waiting;
      frame.waiting = nullptr;
      if (result > 0) {
        if (parent->state == IN_LOOP) loop_report(frame);
      } else {
        take_resolved_parent(type, *parent, types);
      }
    }
    if (frame.next > type.parents.count()) {
      if (type.state != IN_LOOP) type.state = frame.count == 0 ? RESOLVED : FAILED;
      result = frame.count;
      frames.pop_back();
      continue;
    }
    const std::uint32_t parent_name = *type.parents.at(frame.next++);
    VRL1_TYPE* parent = types.find_by_name(parent_name);
    if (!parent) {
      frame.count += main_reporter().report("VER_type_not_defined", pool.text_or_empty(parent_name));
      continue;
    }
    switch (parent->state) {
      case READ:
        if (parent == &type) {
          // A type that is its own parent closes its loop at once: one report.
          loop_report(frame);
        } else {
          type.state = RESOLVING;
          frame.waiting = parent;
          open(parent);
        }
        break;
      case RESOLVED:
        take_resolved_parent(type, *parent, types);
        break;
      case RESOLVING:
        loop_report(frame);
        break;
      default:
        break;
    }
  }
  return result;
}

namespace {

// The number of elements a merge of `tables`, in turn, can give: one per name, and one per
// element without a name where `unnamed_apart` (unnamed rules are never taken for one
// another).
template <class TABLE>
unsigned int merged_count(const std::vector<const TABLE*>& tables, bool unnamed_apart) {
  std::vector<std::uint32_t> names;
  unsigned int unnamed = 0;
  for (const TABLE* table : tables)
    for (unsigned int k = 1; k <= table->count(); ++k) {
      const std::uint32_t element = std::as_const(*table).at(k)->name;
      if (element || !unnamed_apart)
        names.push_back(element);
      else
        ++unnamed;
    }
  std::sort(names.begin(), names.end());
  return static_cast<unsigned int>(std::unique(names.begin(), names.end()) - names.begin()) + unnamed;
}

// Room in the tables of `whole` for what merging the parents' contents and the type's own
// gives, so that each table takes one block of about its size. Under one parent, a table of
// variables or rules is given none when it can be the parent's with the type's own
// appended in the same store (see `SHARED_TAB::inherit_whole`): when the type has none of
// its own, or no other table has appended to the parent's yet.
void reserve_merged(VRL1_TYPE& whole, const VRL1_TYPE& type, const std::vector<const VRL1_TYPE*>& parents) {
  std::vector<const VRL1_VARIABLE_TAB*> variables{&type.variables};
  std::vector<const VRL1_INTERFACE_TAB*> interfaces{&type.interfaces};
  std::vector<const VRL1_INTER_RULE_TAB*> inter_rules{&type.inter_rules};
  std::vector<const VRL1_OCCUR_RULE_TAB*> occur_rules{&type.occur_rules};
  for (const VRL1_TYPE* parent : parents) {
    variables.push_back(&parent->variables);
    interfaces.push_back(&parent->interfaces);
    inter_rules.push_back(&parent->inter_rules);
    occur_rules.push_back(&parent->occur_rules);
  }
  const VRL1_TYPE* single = parents.size() == 1 ? parents[0] : nullptr;
  const auto shared = [&](auto table) {
    return single && ((type.*table).count() == 0 || (single->*table).extendable());
  };
  if (!shared(&VRL1_TYPE::variables)) whole.variables.reserve(merged_count(variables, false));
  if (!shared(&VRL1_TYPE::interfaces)) whole.interfaces.reserve(merged_count(interfaces, false));
  if (!shared(&VRL1_TYPE::inter_rules)) whole.inter_rules.reserve(merged_count(inter_rules, true));
  if (!shared(&VRL1_TYPE::occur_rules)) whole.occur_rules.reserve(merged_count(occur_rules, true));
}

// Room for the type's own elements in the stores over its parent's that its tables take
// (see `SHARED_TAB::reserve_over`), so that each takes one block of about its size.
void reserve_own(VRL1_TYPE& whole, const VRL1_TYPE& type) {
  whole.variables.reserve_over(type.variables.count());
  whole.interfaces.reserve_over(type.interfaces.count());
  whole.inter_rules.reserve_over(type.inter_rules.count());
  whole.occur_rules.reserve_over(type.occur_rules.count());
}

}  // namespace

// Parents still in state 2 are inherited first, through an explicit stack; a parent met
// again while its own parents are being inherited is left out.
int VRL1_TYPE::inherit_contents(VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool, const VRL1_DOMAIN_TAB& domains) {
  std::vector<VRL1_TYPE*> stack{this};
  std::vector<std::unique_ptr<ERROR_CONTEXT>> contexts;
  contexts.push_back(inheritance_context(*this, pool));
  std::set<const VRL1_TYPE*> open{this};
  int result = 0;
  while (!stack.empty()) {
    VRL1_TYPE& type = *stack.back();
    VRL1_TYPE* pending = nullptr;
    for (unsigned int k = 1; k <= type.parents.count() && !pending; ++k) {
      VRL1_TYPE* parent = types.find_by_name(*type.parents.at(k));
      if (parent && parent->state == RESOLVED && !open.count(parent)) pending = parent;
    }
    if (pending) {
      stack.push_back(pending);
      contexts.push_back(inheritance_context(*pending, pool));
      open.insert(pending);
      continue;
    }
    int count = 0;
    // The merged contents are built aside, then take the place of the type's own: every
    // element is copied once. The merges read no name set of the type but its parents.
    VRL1_TYPE whole(type.name);
    whole.parents = type.parents;
    whole.ancestors = type.ancestors;
    // The parents, looked up once (null when undefined), and those whose contents merge.
    std::vector<const VRL1_TYPE*> found, merged;
    for (unsigned int k = 1; k <= type.parents.count(); ++k) {
      const VRL1_TYPE* parent = types.find_by_name(*type.parents.at(k));
      found.push_back(parent);
      if (parent && (parent->state == INHERITED || parent->state == VERIFIED)) merged.push_back(parent);
    }
    reserve_merged(whole, type, merged);
    for (unsigned int k = 1; k <= type.parents.count(); ++k) {
      const VRL1_TYPE* parent = found[k - 1];
      if (!parent)
        count += main_reporter().report("VER_type_not_defined", pool.text_or_empty(*type.parents.at(k)));
      else if (parent->state == IN_LOOP && parent != &type)
        ;  // Skipped: its loop was reported when it was resolved.
      else if (parent->state == INHERITED || parent->state == VERIFIED)
        count += whole.merge_parent_contents(*parent, types, pool, domains);
    }
    reserve_own(whole, type);
    count += whole.merge_variables(type.variables, pool, domains, true, false);
    count += whole.merge_interfaces(type.interfaces, types, pool, true);
    count += whole.merge_equations(type.equations, pool, true, false);
    count += whole.merge_rules(type.inter_rules, type.occur_rules, pool, true, false, true);
    whole.merge_algorithm_rule_blocks(type.algo_rule_blocks(), true);
    type.variables.swap(whole.variables);
    type.interfaces.swap(whole.interfaces);
    type.equations.swap(whole.equations);
    type.inter_rules.swap(whole.inter_rules);
    type.occur_rules.swap(whole.occur_rules);
    if (type.has_rare_tables() || whole.has_rare_tables())
      type.edit_algo_rule_blocks().swap(whole.edit_algo_rule_blocks());
    if (whole.graphic_kind && type.graphic_kind && whole.graphic_kind != type.graphic_kind)
      count += main_reporter().report("VER_node_link_mix");
    else if (!type.graphic_kind)
      type.graphic_kind = whole.graphic_kind;
    if (type.graphic_instance == 0) type.graphic_instance = whole.graphic_instance;
    if (RARE_TABLES* rare = type.rare_.made()) {
      for (unsigned int k = 1; k <= rare->graphic_variants.count(); ++k)
        count += rare->graphic_variants.at(k)->inherit(types, pool);
      for (unsigned int k = 1; k <= rare->connection_points.count(); ++k)
        count += rare->connection_points.at(k)->inherit(types, pool);
    }
    if (type.state != IN_LOOP) type.state = count == 0 ? INHERITED : FAILED;
    result = count;
    open.erase(&type);
    contexts.pop_back();
    stack.pop_back();
  }
  return result;
}

int VRL1_TYPE::merge_interfaces(const VRL1_INTERFACE_TAB& source, const VRL1_TYPE_TAB& types,
                                const SYMBOL_POOL& pool, bool own) {
  int found = 0;
  // Inherited into an empty table, the declarations are all taken: the table holds the
  // source's.
  if (!own && interfaces.count() == 0 && interfaces.inherit_whole(source, name, false)) return found;
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL1_INTERFACE& s = *source.at(k);
    const unsigned int found_at = interfaces.find_number(s.name);
    if (!found_at) {
      // Shared with the source's holder; owner and origin are the table's.
      interfaces.insert_shared(source, k, name, !own && source.origin(k) == 0 ? source.owner(k) : source.origin(k));
      continue;
    }
    // The redefinition takes the source's origin where set.
    const std::uint32_t taken_origin = source.origin(k) ? source.origin(k) : interfaces.origin(found_at);
    if (interfaces.shares(found_at, source, k)) {
      // The same declaration, met again through another parent: nothing to take.
      interfaces.set_origin(found_at, own ? 0 : taken_origin);
      continue;
    }
    VRL1_INTERFACE* i = interfaces.at(found_at);
    const VRL1_TYPE* accepted = s.kind && s.kind != i->kind ? types.find_by_name(s.kind) : nullptr;
    if (accepted && !accepted->ancestors.contains(i->kind)) {
      found += main_reporter().report("VER_interface_overload_error", pool.text_or_empty(s.kind),
                                      pool.text_or_empty(i->kind), pool.text_or_empty(s.name));
      VRL1_INTERFACE redefinition = s;
      redefinition.kind = i->kind;
      i->overload_with(redefinition);
    } else {
      i->overload_with(s);
    }
    interfaces.set_origin(found_at, own ? 0 : taken_origin);
  }
  return found;
}

int VRL1_TYPE::merge_parent_contents(const VRL1_TYPE& parent, const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool,
                                     const VRL1_DOMAIN_TAB& domains) {
  int found = merge_variables(parent.variables, pool, domains, false, false);
  found += merge_interfaces(parent.interfaces, types, pool, false);
  found += merge_equations(parent.equations, pool, false, false);
  found += merge_rules(parent.inter_rules, parent.occur_rules, pool, false, false, false);
  merge_algorithm_rule_blocks(parent.algo_rule_blocks(), false);
  if (parent.graphic_kind) {
    if (graphic_kind && graphic_kind != parent.graphic_kind)
      found += main_reporter().report("VER_node_link_mix");
    else
      graphic_kind = parent.graphic_kind;
  }
  return found;
}

void VRL1_TYPE::merge_algorithm_rule_blocks(const VRL1_ALGO_RULE_BLOCK_LIST& source, bool own) {
  for (unsigned int k = 1; k <= source.count(); ++k) {
    const VRL1_ALGO_RULE_BLOCK& block = *source.at(k);
    if (VRL1_ALGO_RULE_BLOCK* same = algo_rule_blocks().find_block(block.name)) {
      same->merge(block);
      if (own) same->origin = 0;
      continue;
    }
    VRL1_ALGO_RULE_BLOCK_LIST& blocks = edit_algo_rule_blocks();
    VRL1_ALGO_RULE_BLOCK* added = blocks.at(blocks.append(block));
    added->owner = name;
    if (!own && block.origin == 0) added->origin = block.owner;
  }
}

int VRL1_TYPE::verify_interfaces(VRL1_VERIF_ENVIRONNEMENT& env, VRL1_VERIFIED_INTERFACES* completed) {
  ERROR_CONTEXT context(main_reporter(), env.pool(), file, line, VER_ID(VER_in_interface_control),
                        pool_text(env.pool(), name));
  int total = 0;
  for (unsigned int k = 1; k <= interfaces.count(); ++k) total += interfaces.verify_at(k, env, completed);
  // Declarations verified alike in a single parent are held in the parent's table again.
  if (completed && parents.count() == 1)
    if (const VRL1_TYPE* parent = env.types().find_by_name(*parents.at(1)); parent && parent != this)
      interfaces.rejoin(parent->interfaces, name);
  state = total == 0 ? INTERFACES_OK : FAILED;
  return total;
}

int VRL1_TYPE::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  {
    ERROR_CONTEXT context(main_reporter(), env.pool(), file, line, VER_ID(VER_in_type_control),
                          pool_text(env.pool(), name));
    const int level = env.level();
    env.set_current_type(this);
    env.bind_object(name, 0);
    VRL1_INHERITED_VERIFICATION* sharing = env.types().inherited_verification();
    // Inherited variables verified alike in a parent become the parent's.
    for (unsigned int k = 1; k <= variables.count(); ++k)
      errors += sharing ? sharing->verify_variable(*this, k, env) : variables.at(k)->verify(env);
    for (unsigned int k = 1; k <= equations.count(); ++k) errors += equations.at(k)->verify(env);
    // Inherited rules whose parent's verification holds here take it over.
    for (unsigned int k = 1; k <= inter_rules.count(); ++k)
      errors += sharing ? sharing->verify_inter_rule(*this, k, env) : inter_rules.at(k)->verify(env);
    for (unsigned int k = 1; k <= occur_rules.count(); ++k)
      errors += sharing ? sharing->verify_occur_rule(*this, k, env) : occur_rules.at(k)->verify(env);
    if (RARE_TABLES* rare = rare_.made()) {
      for (unsigned int k = 1; k <= rare->algo_rule_blocks.count(); ++k)
        errors += rare->algo_rule_blocks.at(k)->verify(env);
      for (unsigned int k = 1; k <= rare->graphic_variants.count(); ++k)
        errors += rare->graphic_variants.at(k)->verify(env);
      for (unsigned int k = 1; k <= rare->connection_points.count(); ++k)
        errors += rare->connection_points.at(k)->verify(env);
    }
    env.return_to_level(level);
    state = errors == 0 ? VERIFIED : FAILED;
    if (sharing) sharing->type_verified(*this, env.types());
    // Elements verified alike in a single parent are held in the parent's tables again.
    if (parents.count() == 1)
      if (const VRL1_TYPE* parent = env.types().find_by_name(*parents.at(1)); parent && parent != this) {
        variables.rejoin(parent->variables, name);
        inter_rules.rejoin(parent->inter_rules, name);
        occur_rules.rejoin(parent->occur_rules, name);
      }
  }
  env.set_current_type(nullptr);
  return errors;
}

void VRL1_TYPE::write_related_classes_xml(XML_NODE& node, const SYMBOL_POOL& pool, int selector,
                                          const VRL1_TYPE_TAB& types) const {
  if (selector == 0) {
    XML_NODE* element = node.add_child("CLASS", pool.text_or_empty(name));
    if (description) element->add_child("DESCRIPTION", pool.text_or_empty(description));
    return;
  }
  auto add = [&](std::uint32_t related) { node.add_child("CLASS", pool.text_or_empty(related)); };
  if (selector >= 2) {
    ancestors.for_each(add);
  } else if (selector <= -2) {
    for (std::uint32_t descendant : types.descendants_of(*this)) add(descendant);
  } else {
    const VRL_ANCESTOR_LIST& names = selector == 1 ? parents : children;
    for (unsigned int k = 1; k <= names.count(); ++k) add(*names.at(k));
  }
}

void VRL1_TYPE::write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env) const {
  const SYMBOL_POOL& pool = env.pool();
  XML_NODE* element = node.add_child("CLASS");
  for (unsigned int k = 1; k <= parents.count(); ++k) element->add_child("FATHER", pool.text_or_empty(*parents.at(k)));
  for (unsigned int k = 1; k <= interfaces.count(); ++k)
    if (interfaces.origin(k) == 0) interfaces.at(k)->write_xml(*element, pool, 0x1F8);
  write_contents_xml(*element, env, 0xFD8, 0x1BF8);
}

namespace {
// Adds a child named by the text of keyword `tag`.
XML_NODE* add_keyword_child(XML_NODE& node, const char* tag, const char* value = nullptr) {
  return node.add_child(keyword_text(SYMBOL_ID(tag)), value);
}

// A connection accepted from points of `name`.
void add_accepted_connection(XML_NODE& node, const char* name) {
  XML_NODE* accepted = add_keyword_child(node, "GR_accepted_connection_keyword");
  add_keyword_child(*accepted, "VRL1_name_keyword", name);
  add_keyword_child(*accepted, "GR_connection_point_class_keyword", "VARLAN");
}

// A node's connection point `name` at the origin, accepting `accepted`.
void add_node_point(XML_NODE& node, const char* name, const char* accepted) {
  XML_NODE* point = add_keyword_child(node, "GR_connection_point_keyword");
  add_keyword_child(*point, "VRL1_name_keyword", name);
  XML_NODE* position = add_keyword_child(*point, "GR_position_keyword");
  position->add_child("X", "0");
  position->add_child("Y", "0");
  add_accepted_connection(*point, accepted);
}
}  // namespace

void VRL1_TYPE::write_default_graphic_xml(XML_NODE& node, const SYMBOL_POOL& pool) const {
  if (graphic_kind != 1 && graphic_kind != 2) return;
  const char* type_name = pool.text_or_empty(name);
  const bool has_children = children.count() > 0;
  XML_NODE* type = add_keyword_child(node, "VRL1_class_keyword");
  add_keyword_child(*type, "VRL1_name_keyword", type_name);
  add_keyword_child(*type, "GR_viewable_keyword", boolean_keyword(has_children ? 0 : 1, 0));
  add_keyword_child(*type, "GR_abbreviation_keyword", type_name);
  if (description) {
    add_keyword_child(*type, "GR_description_keyword", pool.text_or_empty(description));
  } else {
    const std::string text = std::string("Description du type ") + type_name;
    add_keyword_child(*type, "GR_description_keyword", text.c_str());
  }
  if (graphic_kind == 1) {
    if (!has_children) {
      XML_NODE* variant = add_keyword_child(*type, "GR_default_graphic_variant_keyword");
      add_keyword_child(*add_keyword_child(*variant, "GR_icon_keyword"), "GR_file_keyword", "link_name");
      XML_NODE* link = add_keyword_child(*variant, "GR_gv_link_keyword");
      add_keyword_child(*link, "GR_link_style_keyword", keyword_text(SYMBOL_ID("GR_solid_keyword")));
      add_keyword_child(*link, "GR_link_thickness_keyword", "1");
      add_keyword_child(*link, "GR_fg_color_keyword", "000000");
      add_keyword_child(*link, "GR_arrow_style_keyword", keyword_text(SYMBOL_ID("GR_line_arrow_keyword")));
    }
    XML_NODE* link = add_keyword_child(*type, "GR_link_keyword");
    XML_NODE* start = add_keyword_child(*link, "GR_starting_point_keyword");
    XML_NODE* target = add_keyword_child(*link, "GR_target_point_keyword");
    if (!has_children) {
      add_accepted_connection(*start, "out");
      add_accepted_connection(*target, "in");
    }
    return;
  }
  if (!has_children) {
    XML_NODE* icon = add_keyword_child(*add_keyword_child(*type, "GR_default_graphic_variant_keyword"), "GR_icon_keyword");
    add_keyword_child(*icon, "GR_fg_color_keyword", "000000");
    add_keyword_child(*icon, "GR_line_thickness_keyword", "1");
    add_keyword_child(*icon, "GR_bg_color_keyword", "000000");
    add_keyword_child(*icon, "GR_file_keyword", "icon_name");
  }
  XML_NODE* graphic_node = add_keyword_child(*type, "GR_node_keyword");
  add_keyword_child(*graphic_node, "GR_graphic_instance_keyword", keyword_text(SYMBOL_ID("GR_required_keyword")));
  if (!has_children) {
    add_node_point(*graphic_node, "in", keyword_text(SYMBOL_ID("GR_target_keyword")));
    add_node_point(*graphic_node, "out", keyword_text(SYMBOL_ID("GR_starting_keyword")));
  }
}

VRL1_TYPE* VRL1_TYPE_TAB::find_by_name(std::uint32_t name) const {
  return BY_NAME<VRL1_TYPE>::find(*this, name);
}

std::vector<std::uint32_t> VRL1_TYPE_TAB::descendants_of(const VRL1_TYPE& type) const {
  // The descendants are the types reached through the children. Each came to descend from
  // `type` when it took its first parent that was `type` or one of them.
  std::unordered_set<std::uint32_t> reached{type.name};
  std::vector<const VRL1_TYPE*> found;
  std::vector<const VRL1_TYPE*> pending{&type};
  while (!pending.empty()) {
    const VRL1_TYPE* above = pending.back();
    pending.pop_back();
    for (unsigned int k = 1; k <= above->children.count(); ++k) {
      const std::uint32_t child = *above->children.at(k);
      if (!reached.insert(child).second) continue;
      if (const VRL1_TYPE* below = find_by_name(child)) {
        found.push_back(below);
        pending.push_back(below);
      }
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ordered;  // {serial, name}
  for (const VRL1_TYPE* below : found) {
    std::uint32_t first = 0;
    for (const VRL1_TYPE::TAKEN_PARENT& taken : below->taken_parents)
      if (reached.count(taken.name) && (first == 0 || taken.serial < first)) first = taken.serial;
    if (first != 0) ordered.emplace_back(first, below->name);
  }
  std::sort(ordered.begin(), ordered.end());
  std::vector<std::uint32_t> names;
  names.reserve(ordered.size());
  for (const auto& entry : ordered) names.push_back(entry.second);
  return names;
}
