// vrl1_graphic.cpp: reading, inheritance and verification of the graphic description of
// types: connection points, the connections they accept, graphic variants.
#include "model/vrl1_graphic.h"

#include <cstring>
#include <set>
#include <vector>

#include "expressions/expression_printing.h"
#include "expressions/vrl1_environnement.h"
#include "expressions/vrl1_expression.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Filling-rule words: code, fixed word and keyword; entry 0 is the unknown code.
struct RULE_WORD {
  const char* fixed;
  const char* keyword;
  // 0 means not looked up yet; init_connection_rule_words fills it before the table's keywords are
  // used.
  std::uint32_t keyword_id = 0;
};
// The index is the rule code, from 1 for REGLE_NOEUD_LIEN to 8 for REGLE_DEPART_ARRIVEE.
// rule_allowed and rule_roles test these numbers directly, so reordering the entries would change
// which rules a point accepts.
RULE_WORD RULE_WORDS[CONNECTION_RULE_LAST + 1] = {
    {"", "ALL_unknown_keyword"},
    {"REGLE_NOEUD_LIEN", "GR_node_link_keyword"},
    {"REGLE_LIEN_NOEUD", "GR_link_node_keyword"},
    {"REGLE_DEPART_LIEN", "GR_dep_link_keyword"},
    {"REGLE_LIEN_DEPART", "GR_link_dep_keyword"},
    {"REGLE_ARRIVEE_LIEN", "GR_arr_link_keyword"},
    {"REGLE_LIEN_ARRIVEE", "GR_link_arr_keyword"},
    {"REGLE_ARRIVEE_DEPART", "GR_arr_dep_keyword"},
    {"REGLE_DEPART_ARRIVEE", "GR_dep_arr_keyword"},
};

// Passing null through lets child_name use the result of xml_child without testing it first.
const char* value_of(const XML_NODE* node) { return node ? node->value() : nullptr; }

// Handle of a child's value in `pool`, 0 without child or value.
std::uint32_t child_name(const XML_NODE& element, const char* fixed, const char* keyword, SYMBOL_POOL& pool) {
  const char* value = value_of(xml_child(element, fixed, keyword));
  return value ? pool.intern(value) : 0;
}

// Whether `text` holds something besides blanks.
bool has_text(const char* text) {
  if (!text) return false;
  // The loop stops at the terminator before strchr sees it; strchr would otherwise find the
  // terminating zero of the blank set and take it for a blank.
  for (; *text; ++text)
    if (!std::strchr(" \t\r\n", *text)) return true;
  return false;
}

// Reads HERITE_DU_TYPE into `inherited_from`; refused under automatic inheritance.
// The reports' count.
int read_inheritance(const XML_NODE& element, SYMBOL_POOL& pool, bool autoh, std::uint32_t& inherited_from) {
  const XML_NODE* child = xml_child(element, "HERITE_DU_TYPE", "GR_inherits_from_class_keyword");
  if (!child) return 0;
  // Under automatic inheritance the mere presence of the element is refused, even without a value,
  // and inherited_from keeps its old value. Whatever non-zero result the report gives counts as
  // one error.
  if (autoh) return main_reporter().report("SCAN_inheritance_conflict", child->name()) ? 1 : 0;
  if (const char* value = child->value()) inherited_from = pool.intern(value);
  return 0;
}

// Pushes ALL_in_the_xml_node for `element`, popped at the end of the scope.
struct XML_NODE_CONTEXT : ERROR_CONTEXT {
  explicit XML_NODE_CONTEXT(const XML_NODE& element)
      : ERROR_CONTEXT(main_reporter(), element.source_file_text(), element.line, "ALL_in_the_xml_node",
                      element.name()) {}
};

void take_position(FILE_READ_ELT& target, const XML_NODE& element, SYMBOL_POOL& pool) {
  const XML_POSITION position = element.source_position(pool);
  target.file = position.file;
  target.line = position.line;
}

}  // namespace

// Names are compared as texts: a lookup in the tag pool slows down as documents grow.
bool xml_tag_is(const XML_NODE& node, const char* fixed, const char* keyword) {
  // A tag matches through its fixed word or through the current text of its keyword, so documents
  // may use either spelling. The comparison is exact, including case.
  const char* name = node.name();
  return std::strcmp(name, fixed) == 0 || std::strcmp(name, keyword_text(SYMBOL_ID(keyword))) == 0;
}

const XML_NODE* xml_child(const XML_NODE& node, const char* fixed, const char* keyword) {
  // Only direct children are searched, and the first match wins; later children with the same tag
  // are ignored by callers that use this lookup.
  for (unsigned int k = 1; k <= node.child_count(); ++k)
    if (xml_tag_is(*node.child_at(k), fixed, keyword)) return node.child_at(k);
  return nullptr;
}

bool add_name_once(BLOCTAB<std::uint32_t>& list, std::unordered_set<std::uint32_t>& seen, const char* value,
                   SYMBOL_POOL& pool) {
  const std::uint32_t name = pool.intern(value);
  // The caller keeps the set in step with the list, which preserves reading order. Names A, B, A
  // give the list A, B and one report for the last A.
  if (seen.insert(name).second) {
    list.append(name);
    return true;
  }
  // A repeated name is never added again, but it makes the result false only when the report
  // returns non-zero.
  return !main_reporter().report("SCAN_name_used_twice_warning", value);
}

void init_connection_rule_words() {
  // Entries already resolved are skipped, so the callers below can run this before each use of the
  // table.
  for (RULE_WORD& word : RULE_WORDS)
    if (word.keyword_id == 0) word.keyword_id = SYMBOL_ID(word.keyword);
}

int connection_rule_code(const char* tag) {
  if (!tag) return 0;
  init_connection_rule_words();
  // The search stops at 1 because entry 0 stands for the unknown code and must not match a tag. If
  // two entries shared a keyword text, the higher code would win.
  for (int code = CONNECTION_RULE_LAST; code >= 1; --code)
    if (std::strcmp(tag, RULE_WORDS[code].fixed) == 0 || std::strcmp(tag, keyword_text(RULE_WORDS[code].keyword_id)) == 0)
      return code;
  return 0;
}

const char* connection_rule_keyword(int code) {
  init_connection_rule_words();
  // A code outside the table, such as -1, falls back to entry 0 and yields the unknown keyword
  // instead of reading out of bounds.
  return keyword_text(RULE_WORDS[code >= 1 && code <= CONNECTION_RULE_LAST ? code : 0].keyword_id);
}

// Accepted connections.

bool VRL1_ACCEPTED_CNX::read_xml(const XML_NODE& element, SYMBOL_POOL& pool) {
  take_position(*this, element, pool);
  name = child_name(element, "NOM", "VRL1_name_keyword", pool);
  type = child_name(element, "TYPE_POINT_CONNEXION", "GR_connection_point_class_keyword", pool);
  bool ok = true;
  // There is one set per rule code, so the same interface name may appear under two different
  // rules but is reported when repeated within one.
  std::unordered_set<std::uint32_t> seen[CONNECTION_RULE_LAST + 1];
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    if (xml_tag_is(child, "NOM", "VRL1_name_keyword") ||
        xml_tag_is(child, "TYPE_POINT_CONNEXION", "GR_connection_point_class_keyword"))
      continue;
    const int code = connection_rule_code(child.name());
    // Children with an unrecognised tag are skipped without a report and do not affect the result.
    if (code == 0) continue;
    for (unsigned int j = 1; j <= child.child_count(); ++j)
      if (const char* value = child.child_at(j)->value())
        ok = add_name_once(rules[code], seen[code], value, pool) && ok;
  }
  return ok;
}

namespace {
// Whether filling rule `code` suits a point of kind `kind`.
bool rule_allowed(int kind, int code) {
  // A node point takes codes 1 and 2, a start point 3, 4, 7 and 8, and an end point 5 to 8. Codes
  // 7 and 8 thus suit both ends of a link, and a point of another kind takes every code.
  switch (kind) {
    case CNX_POINT_NODE: return code == 1 || code == 2;
    case CNX_POINT_START: return code == 3 || code == 4 || code == 7 || code == 8;
    case CNX_POINT_END: return code >= 5 && code <= 8;
    default: return true;
  }
}

// Holder of the interfaces and checked type of rule `code` at a point of kind `kind`:
// 1 the current type, 2 the candidate, 0 none.
struct ROLES {
  int holder;
  // With 0 here, verify_rules still requires the interfaces to exist on the holder but compares no
  // type with them. A holder of 0 makes it skip the rule altogether.
  int checked;
};
ROLES rule_roles(int kind, int code) {
  constexpr int CURRENT = 1, CANDIDATE = 2;
  // For example, rule 1 at a node point looks up its interfaces on the current type and requires
  // the candidate to be of each interface's kind; rule 2 swaps the two roles.
  if (kind == CNX_POINT_NODE && code == 1) return {CURRENT, CANDIDATE};
  if (kind == CNX_POINT_NODE && code == 2) return {CANDIDATE, CURRENT};
  if (kind == CNX_POINT_START && code == 4) return {CURRENT, CANDIDATE};
  if (kind == CNX_POINT_START && code == 7) return {0, CANDIDATE};
  if (kind == CNX_POINT_START && code == 3) return {CANDIDATE, CURRENT};
  if (kind == CNX_POINT_START && code == 8) return {CANDIDATE, 0};
  if (kind == CNX_POINT_END && code == 6) return {CURRENT, CANDIDATE};
  if (kind == CNX_POINT_END && code == 8) return {0, CANDIDATE};
  if (kind == CNX_POINT_END && code == 5) return {CANDIDATE, CURRENT};
  if (kind == CNX_POINT_END && code == 7) return {CANDIDATE, 0};
  // For the three kinds above, each code that rule_allowed accepts has its own line, so a rule
  // that passed verify gets here only for a point of another kind.
  return {0, 0};
}
}  // namespace

int VRL1_ACCEPTED_CNX::verify(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point) const {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_gr_connection",
                        pool.text_or_empty(name));
  int count = 0;
  const VRL1_TYPE* accepted_type = env.types().find_by_name(type);
  // An unknown type is counted but does not end the check: the rules are still compared with the
  // point's kind, and only the walk over candidate types is left out.
  if (!accepted_type) count += main_reporter().report("VER_type_not_defined", pool.text_or_empty(type)) ? 1 : 0;
  // This must come before verify_filling, which relies on the rules suiting the point. The first
  // unsuitable rule ends the verification, so at most one such report is made per connection.
  for (int code = 0; code <= CONNECTION_RULE_LAST; ++code)
    if (rules[code].count() > 0 && !rule_allowed(point.kind, code))
      return count + (main_reporter().report("VER_incompatible_filling_rule", connection_rule_keyword(code)) ? 1 : 0);
  if (accepted_type) count += verify_filling(env, point, *accepted_type);
  return count;
}

// The candidate types are walked from the accepted type down its children, each once,
// with an explicit list: hierarchies come from outside input.
int VRL1_ACCEPTED_CNX::verify_filling(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point,
                                      const VRL1_TYPE& candidate) const {
  // verify_rules uses the current type without testing it, so this return is what protects it from
  // null.
  const VRL1_TYPE* current = env.current_type();
  if (!current) return 0;
  std::vector<const VRL1_TYPE*> pending{&candidate};
  // The accepted type is marked as seen from the start. A type reachable through two parents is
  // then visited once, and a cycle in the hierarchy cannot keep the loop running.
  std::set<const VRL1_TYPE*> seen{&candidate};
  int count = 0;
  while (!pending.empty()) {
    const VRL1_TYPE& c = *pending.back();
    pending.pop_back();
    // A type without palette is not checked itself; the walk just goes on to its children.
    if (c.palette) {
      // A point of C that accepts the current type back decides the rules to check.
      bool matched = false;
      auto accepts_back = [&](const VRL1_CNX_POINT& other) {
        for (unsigned int k = 1; k <= other.accepted.count(); ++k) {
          const VRL1_ACCEPTED_CNX& back = *other.accepted.at(k);
          // An entry without a name accepts any point of the current type, otherwise it must name
          // this one. Its type may be the current type or one that the current type is a kind of.
          if ((back.name == 0 || back.name == point.name) && current->is_kind_of(back.type)) return true;
        }
        return false;
      };
      // A named connection looks at that one point of the candidate, while an unnamed one tries
      // all its points and checks the rules for each that accepts back.
      if (name) {
        const VRL1_CNX_POINT* other = find_cnx_point(c.connection_points(), name);
        if (other && accepts_back(*other)) {
          count += verify_rules(env, point, c);
          matched = true;
        }
      } else {
        for (unsigned int k = 1; k <= c.connection_points().count(); ++k)
          if (accepts_back(*c.connection_points().at(k))) {
            count += verify_rules(env, point, c);
            matched = true;
          }
      }
      // A type that accepted back ends the descent on this branch. Its children are checked only
      // if another parent leads to them.
      if (matched) continue;
    }
    // Children are pushed from last to first because the list is popped from its end, so they are
    // visited in declaration order. A child name that resolves to no type is passed over without a
    // report.
    for (unsigned int k = c.children.count(); k >= 1; --k) {
      const VRL1_TYPE* child = env.types().find_by_name(*c.children.at(k));
      if (child && seen.insert(child).second) pending.push_back(child);
    }
  }
  return count;
}

int VRL1_ACCEPTED_CNX::verify_rules(VRL1_VERIF_ENVIRONNEMENT& env, const VRL1_CNX_POINT& point,
                                    const VRL1_TYPE& candidate) const {
  const SYMBOL_POOL& pool = env.pool();
  const VRL1_TYPE* current = env.current_type();
  int count = 0;
  for (int code = 1; code <= CONNECTION_RULE_LAST; ++code) {
    const BLOCTAB<std::uint32_t>& list = rules[code];
    // Rules without names are left before the context is pushed.
    if (list.count() == 0) continue;
    ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_int_fill",
                          connection_rule_keyword(code), pool.text_or_empty(candidate.name));
    const ROLES roles = rule_roles(point.kind, code);
    if (roles.holder == 0) continue;
    const VRL1_TYPE* holder = roles.holder == 1 ? current : &candidate;
    const VRL1_TYPE* checked = roles.checked == 1 ? current : roles.checked == 2 ? &candidate : nullptr;
    for (unsigned int k = 1; k <= list.count(); ++k) {
      const std::uint32_t interface_name = *list.at(k);
      const VRL1_INTERFACE* interface = holder->interfaces.find_by_name(interface_name);
      if (!interface) {
        // A missing interface is counted and the loop moves on, as the kind comparison below needs
        // the interface itself; the other names of the rule are still checked.
        count += main_reporter().report("VER_interface_not_defined", pool.text_or_empty(interface_name)) ? 1 : 0;
        continue;
      }
      if (checked && !checked->is_kind_of(interface->kind))
        count += main_reporter().report("VER_not_a_sub_type", pool.text_or_empty(interface->kind),
                                        pool.text_or_empty(checked->name))
                     ? 1
                     : 0;
    }
  }
  return count;
}

// Connection points.

bool VRL1_CNX_POINT::read_xml(const XML_NODE& element, SYMBOL_POOL& pool, bool autoh) {
  take_position(*this, element, pool);
  XML_NODE_CONTEXT context(element);
  name = child_name(element, "NOM", "VRL1_name_keyword", pool);
  // The default name depends on kind, so the caller must set kind before reading. A start or end
  // point without NOM gets the text of its keyword as name; a point of another kind keeps 0.
  if (!name && kind == CNX_POINT_START) name = pool.intern(keyword_text(SYMBOL_ID("GR_starting_keyword")));
  if (!name && kind == CNX_POINT_END) name = pool.intern(keyword_text(SYMBOL_ID("GR_target_keyword")));
  // A conflict does not stop the reading: the accepted connections below are still read and their
  // problems reported, but none is kept because errors is no longer 0.
  errors += read_inheritance(element, pool, autoh, inherited_from);
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    if (!xml_tag_is(child, "CONNEXION_ACCEPTEE", "GR_accepted_connection_keyword")) continue;
    VRL1_ACCEPTED_CNX connection;
    if (!connection.read_xml(child, pool))
      ++errors;
    else if (errors == 0)
      accepted.append(connection);
  }
  return errors == 0;
}

namespace {
// Steps 1 to 3 of the inheritance of a point or variant from `inherited_from`: the
// type holding what is inherited, or null after a report (added to `count`).
template <class ELEMENT, class FIND>
const ELEMENT* inherited_element(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool, std::uint32_t inherited_from,
                                 std::uint32_t owner, std::uint32_t name, FIND find, int& count) {
  const VRL1_TYPE* origin = types.find_by_name(inherited_from);
  if (!origin) {
    count += main_reporter().report("VER_type_not_defined", pool.text_or_empty(inherited_from)) ? 1 : 0;
    return nullptr;
  }
  const VRL1_TYPE* holder = types.find_by_name(owner);
  // The owner must exist and have the named type among its ancestors; an owner that cannot be
  // found gives the same report as an unrelated type.
  if (!holder || !holder->ancestors.contains(inherited_from)) {
    count += main_reporter().report("VER_not_a_sub_type", pool.text_or_empty(inherited_from), pool.text_or_empty(owner))
                 ? 1
                 : 0;
    return nullptr;
  }
  // The element is looked up under the heir's own name, so a point or variant can inherit only
  // from one of the same name.
  const ELEMENT* element = find(*origin, name);
  if (!element)
    count += main_reporter().report("VER_no_inherited_element", pool.text_or_empty(name),
                                    pool.text_or_empty(inherited_from))
                 ? 1
                 : 0;
  return element;
}
}  // namespace

int VRL1_CNX_POINT::inherit(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool) {
  if (!inherited_from) return 0;
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_gr_cnx_pt_inheritance",
                        pool.text_or_empty(name));
  int count = 0;
  const VRL1_CNX_POINT* origin = inherited_element<VRL1_CNX_POINT>(
      types, pool, inherited_from, owner, name,
      [](const VRL1_TYPE& type, std::uint32_t point) { return find_cnx_point(type.connection_points(), point); }, count);
  // The inherited kind and connections replace the point's own, while its name, owner and position
  // stay. They are taken as the origin has them now, so an origin that itself inherits must have
  // been processed first.
  if (origin && origin != this) {
    kind = origin->kind;
    accepted = origin->accepted;
  }
  // The total is kept on the point, but the return value covers this call alone.
  errors += count;
  return count;
}

int VRL1_CNX_POINT::verify(VRL1_VERIF_ENVIRONNEMENT& env) const {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_gr_connection_pt",
                        pool.text_or_empty(name));
  int count = 0;
  // The count is only returned: this method is const and leaves errors as it was, unlike the
  // variant's verify.
  for (unsigned int k = 1; k <= accepted.count(); ++k) count += accepted.at(k)->verify(env, *this);
  return count;
}

// Graphic variants.

bool VRL1_GR_VARIANT::read_xml(const XML_NODE& element, VRL1_EXPRESSION_TAB& table, SYMBOL_POOL& pool, bool autoh) {
  take_position(*this, element, pool);
  XML_NODE_CONTEXT context(element);
  name = child_name(element, "NOM", "VRL1_name_keyword", pool);
  display_mode = child_name(element, "VISUALISATION", "GR_visualisation_keyword", pool);
  errors += read_inheritance(element, pool, autoh, inherited_from);
  // Expressions are read under the variant's context; an empty element gives none.
  auto parse = [&](const XML_NODE& holder) -> std::uint32_t {
    ERROR_CONTEXT in_variant(main_reporter(), holder.source_file_text(), holder.line, "ALL_in_the_gr_var",
                             pool.text_or_empty(name));
    const NODE_NUMBER node = table.parse_text(holder.value(), pool, 1);
    // A zero node means the text gave no expression; it counts as an error of the variant, and
    // read_xml then returns false.
    if (node == 0) ++errors;
    return node;
  };
  // The blank test comes before the parse because a zero node counts as an error there; a blank
  // CONDITION simply leaves the condition unset.
  if (const XML_NODE* text = xml_child(element, "CONDITION", "VRL1_condition_keyword"))
    if (has_text(text->value())) condition = parse(*text);
  // Parameters lie two levels down, in PARAMETRES children of the first EXPRESSION of the first
  // TEXTE. Repeated PARAMETRES elements are kept in order.
  if (const XML_NODE* text = xml_child(element, "TEXTE", "GR_texte_keyword"))
    if (const XML_NODE* expression = xml_child(*text, "EXPRESSION", "GR_expression_keyword"))
      for (unsigned int k = 1; k <= expression->child_count(); ++k) {
        const XML_NODE& child = *expression->child_at(k);
        if (!xml_tag_is(child, "PARAMETRES", "GR_parametres_keyword") || !has_text(child.value())) continue;
        // A failed parse is already counted, and its 0 is not stored, so this loop adds only real
        // nodes for verify to check.
        if (const std::uint32_t parameter = parse(child)) parameters.push_back(parameter);
      }
  return errors == 0;
}

int VRL1_GR_VARIANT::inherit(const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool) {
  if (!inherited_from) return 0;
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_gr_variant_inheritance",
                        pool.text_or_empty(name));
  int count = 0;
  const VRL1_GR_VARIANT* origin = inherited_element<VRL1_GR_VARIANT>(
      types, pool, inherited_from, owner, name,
      [](const VRL1_TYPE& type, std::uint32_t variant) { return find_gr_variant(type.graphic_variants(), variant); },
      count);
  // Condition and display mode are replaced even when the origin has none, whereas the parameters
  // remain the variant's own. As with points, the origin is taken in its present state.
  if (origin && origin != this) {
    condition = origin->condition;
    display_mode = origin->display_mode;
  }
  errors += count;
  return count;
}

int VRL1_GR_VARIANT::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  const SYMBOL_POOL& pool = env.pool();
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_gr_variant",
                        pool.text_or_empty(name));
  int count = 0;
  // When the environment has no table of display modes, a variant that names one is reported as
  // undefined; a variant without a display mode passes.
  if (display_mode && (!env.display_modes || !env.display_modes->contains(display_mode)))
    count += main_reporter().report("VER_visualisation_not_defined", pool.text_or_empty(display_mode)) ? 1 : 0;
  if (condition)
    count += env.verify_expression(name, *this, condition, SYMBOL_ID("INST_op_name_condition"), D_BOOLEAN, 1);
  // The parameter list is indexed from 0 with brackets, unlike the BLOCTAB lists in this code,
  // which run from 1 through at.
  for (unsigned int k = 0; k < parameters.count(); ++k)
    count += env.verify_expression(name, *this, parameters[k], SYMBOL_ID("GR_parametres_keyword"), 0, 1);
  // errors accumulates over calls, so verifying the same variant twice adds its problems twice,
  // while the returned count covers this run only.
  errors += count;
  return count;
}

const VRL1_CNX_POINT* find_cnx_point(const BLOCTAB<VRL1_CNX_POINT>& list, std::uint32_t name) {
  // The first point with the name wins when several share it, and a name of 0 finds the first
  // unnamed point.
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return list.at(k);
  return nullptr;
}

const VRL1_GR_VARIANT* find_gr_variant(const BLOCTAB<VRL1_GR_VARIANT>& list, std::uint32_t name) {
  // This is the same first-match search as for points; the inheritance code turns its null into a
  // report that no element is there to inherit.
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return list.at(k);
  return nullptr;
}
