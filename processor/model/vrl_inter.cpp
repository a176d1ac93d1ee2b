// vrl_inter.cpp: interface declarations and order-0 interfaces: setters, checks,
// connection lists and their text and XML forms.
#include "model/vrl_inter.h"

#include <ostream>
#include <string>
#include <unordered_set>
#include <utility>

#include "expressions/binding_context.h"
#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/text_forms.h"
#include "model/vrl1_model.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

// Holds type-level interface declarations (accepted type, cardinality) and the object-level
// interfaces that list connected objects, with their setters, checks and output. An object's
// interface keeps no type or bounds of its own: it looks up the declaration of the same name in
// the type given by its origin and is checked against that. Declarations inherited by several
// types share one body, so the table code at the end reads through const access and takes a
// private body only when something must change. Role bit 0x40, set there on declarations and
// object interfaces, is what later relaxes the minimum when connections are verified.
void VRL_INTER::write_xml_common(XML_NODE& node, const SYMBOL_POOL& pool, std::uint32_t flags) const {
  if (name) node.add_child("NAME", pool.text_or_empty(name));
  if ((flags & 0x20) && label) node.add_child("LABEL", pool.text_or_empty(label));
  if ((flags & 0x10) && role) node.add_child("ROLE", role_keyword(role, 1));
}

// Declarations.

VRL1_INTERFACE::VRL1_INTERFACE(const FILE_READ_ELT& position, std::uint32_t name_handle) : VRL_INTER() {
  // Assigning through the base copies the position alone; the other members keep their defaults.
  static_cast<FILE_READ_ELT&>(*this) = position;
  name = name_handle;
}

// A second kind is reported but still replaces the first, while a zero `type_name` clears the kind
// silently. The result is the running total in `errors`, not the number of errors from this call.
int VRL1_INTERFACE::set_kind(std::uint32_t type_name, const SYMBOL_POOL& pool) {
  if (kind != 0 && type_name != 0)
    errors += main_reporter().report("SCAN_kind_defined_twice", pool.text_or_empty(name));
  kind = type_name;
  return errors;
}

// Only a minimum of 0 or more counts as an earlier definition, since -1 means no cardinality. The
// new bounds are stored even after the report.
int VRL1_INTERFACE::set_cardinality(int min, int max, const SYMBOL_POOL& pool) {
  if (card_min >= 0) errors += main_reporter().report("SCAN_min_max_defined_twice", pool.text_or_empty(name));
  card_min = min;
  card_max = max;
  return errors;
}

void VRL1_INTERFACE::overload_with(const VRL1_INTERFACE& source) {
  VRL1_ED_CHARACTERISTIC::merge(source);
  // The bounds travel as a pair, because a source maximum of -1 means unbounded and not absent: 1
  // to 3 overloaded by 2 with -1 becomes 2 and unbounded, not 2 to 3.
  if (source.card_min != -1) {
    card_min = source.card_min;
    card_max = source.card_max;
  }
  if (source.kind) kind = source.kind;
}

int VRL1_INTERFACE::check(VRL1_VERIF_ENVIRONNEMENT& env, std::uint32_t held_origin) const {
  const SYMBOL_POOL& pool = env.pool();
  const char* name_text = pool.text_or_empty(name);
  ERROR_CONTEXT context(main_reporter(), pool, file, line, VER_ID(VER_in_verify_interface), pool_text(pool, name));
  int found = 0;
  // An inherited declaration skips these tests, so a bad kind is reported once, at the type that
  // defines it, and not again for every type inheriting it.
  if (held_origin == 0) {
    if (kind) {
      if (!env.types().find_by_name(kind))
        found += main_reporter().report("VER_type_not_defined", pool.text_or_empty(kind));
      if (env.types().find_by_name(name))
        found += main_reporter().report("VER_type_and_interface_has_same_name", name_text);
    } else {
      found += main_reporter().report("VER_type_of_interface_not_defined", name_text);
    }
  }
  // Completing the defaults leaves the design bit as it is.
  if (role & 0x2) found += main_reporter().report("VER_interface_cannot_be_conception", name_text);
  return found;
}

// The check runs before the defaults are completed, so it sees the role as declared. Errors add to
// those the setters counted, so a second call counts the same faults again.
int VRL1_INTERFACE::verify(VRL1_VERIF_ENVIRONNEMENT& env) {
  errors += check(env, origin);
  complete_defaults();
  return errors;
}

std::ostream& VRL1_INTERFACE::write_text(std::ostream& stream, const SYMBOL_POOL& pool) const {
  if (name)
    stream << "\t  " << quoted_name(pool, name) << ' ';
  else
    stream << "\t\t";
  stream << keyword_text(SYMBOL_ID("INST_kind_keyword")) << ' ' << quoted_name(pool, kind);
  // Bounds 2 and 2 print as the single number 2, 0 and 4 print both numbers with the until keyword
  // between them, and 1 with -1 prints 1, until and the infinite keyword.
  if (card_min != -1) {
    stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_cardinal_keyword")) << ' ' << card_min;
    if (card_max == -1)
      stream << ' ' << keyword_text(SYMBOL_ID("INST_until_keyword")) << ' '
             << keyword_text(SYMBOL_ID("INST_infinite_keyword"));
    else if (card_max != card_min)
      stream << ' ' << keyword_text(SYMBOL_ID("INST_until_keyword")) << ' ' << card_max;
  }
  if (edition) stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_edition_keyword")) << ' ' << edition_text(edition);
  if (declared_role() > 1) stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_role_keyword")) << ' ' << role_keyword(role, 0);
  write_label("\t\t", stream, pool);
  return stream << ";\n";
}

XML_NODE* VRL1_INTERFACE::write_xml(XML_NODE& node, const SYMBOL_POOL& pool, std::uint32_t flags) const {
  XML_NODE* element = node.add_child("INTERFACE");
  write_xml_common(*element, pool, flags);
  if ((flags & 0x8) && edition) element->add_child("EDITION", edition_keyword(edition, 1));
  if ((flags & 0x40) && kind) element->add_child("KIND", pool.text_or_empty(kind));
  // Both bounds are written or neither: without a minimum there is no cardinality, and a maximum
  // of -1 could not be told from an unbounded one.
  if ((flags & 0x80) && card_min != -1) {
    element->add_child_int("CARDINALITY_MIN", card_min);
    if (card_max == -1)
      element->add_child("CARDINALITY_MAX", "INFINI");
    else
      element->add_child_int("CARDINALITY_MAX", card_max);
  }
  return element;
}

// Order-0 interfaces.

VRL0_INTERFACE::VRL0_INTERFACE(const FILE_READ_ELT& position, std::uint32_t name_handle) : VRL_INTER() {
  static_cast<FILE_READ_ELT&>(*this) = position;
  name = name_handle;
}

int VRL0_INTERFACE::set_kind(std::uint32_t, const SYMBOL_POOL& pool) {
  errors += main_reporter().report("SCAN_define_kind_not_allowed", pool.text_or_empty(name));
  return errors;
}

namespace {
// Connects `object` to `inter` unless it is `held` already, which is reported.
int connect(VRL0_INTERFACE& inter, std::uint32_t object, bool held, const SYMBOL_POOL& pool) {
  if (held)
    return main_reporter().report("SCAN_object_defined_twice_in_interface", pool.text_or_empty(object),
                                  pool.text_or_empty(inter.name));
  inter.objects.append(object);
  inter.changed = 1;
  return 0;
}
}  // namespace

int VRL0_INTERFACE::add_object(std::uint32_t object, const SYMBOL_POOL& pool) {
  return connect(*this, object, objects.index_of(object) != 0, pool);
}

int VRL0_INTERFACE::add_objects(const VRL1_NAME_LIST& list, const SYMBOL_POOL& pool) {
  // The names held are looked up in a set: a list of any length is added in one pass.
  std::unordered_set<std::uint32_t> held;
  for (unsigned int k = 1; k <= objects.count(); ++k) held.insert(*objects.at(k));
  int found = 0;
  // A failed insertion means the name was connected before or came earlier in `list`. With A
  // connected and the list B, A, B, the first B is appended and the other two names are reported.
  for (unsigned int k = 1; k <= list.count(); ++k)
    found += connect(*this, *list.at(k), !held.insert(*list.at(k)).second, pool);
  return found;
}

int VRL0_INTERFACE::remove_objects(const VRL1_NAME_LIST& list) {
  // A replacement by 0 is a removal; names that are not connected are skipped without a report.
  for (unsigned int k = 1; k <= list.count(); ++k) replace_object(*list.at(k), 0);
  return 0;
}

void VRL0_INTERFACE::replace_object(std::uint32_t old_name, std::uint32_t new_name) {
  // Without this return, the name would be found as its own replacement below and be removed.
  if (old_name == new_name) return;
  unsigned int k = objects.index_of(old_name);
  if (!k) return;
  // Dropping the old name when the new one is already connected keeps the list free of
  // repetitions: replacing A by B in A, B leaves only B.
  if (new_name == 0 || objects.index_of(new_name))
    objects.remove_at(k);
  else
    *objects.at(k) = new_name;
  changed = 1;
}

void VRL0_INTERFACE::copy_connections_from(const VRL0_INTERFACE* other) {
  if (other && other->objects.count() > 0) {
    // Testing both directions catches a list that merely contains the other. Lists differing only
    // in order are left alone and do not raise `changed`.
    if (!objects.same_elements(other->objects) || !other->objects.same_elements(objects)) {
      objects = other->objects;
      changed = 1;
    }
  } else if (objects.count() > 0) {
    objects.clear();
    changed = 1;
  }
}

const VRL1_INTERFACE* VRL0_INTERFACE::find_declaration(const VRL1_TYPE_TAB& types) const {
  const VRL1_TYPE* type = types.find_by_name(origin);
  return type ? type->interfaces.find_by_name(name) : nullptr;
}

int VRL0_INTERFACE::verify(VRL1_VERIF_ENVIRONNEMENT& env, int mode) {
  int found = 0;
  const SYMBOL_POOL& pool = env.pool();
  const char* name_text = pool.text_or_empty(name);
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_interface", name_text);
  const VRL1_INTERFACE* declaration = find_declaration(env.types());
  if (!declaration) {
    found += main_reporter().report("VER_interface_0_without_interface_1", name_text);
    // The count is assigned, not added, so each verification replaces the result of the previous
    // one.
    errors = found;
    return found;
  }
  const int n = static_cast<int>(objects.count());
  int min = declaration->card_min;
  int max = declaration->card_max;
  bool count_check = true;
  // The minimum is waived for mode 0, for role bit 0x8, and in mode 1 for interfaces marked by
  // `mark_modified_by_od`. The maximum still holds: with bounds 2 to 4, one object passes but five
  // are reported. Without a cardinality, the bounds become 0 and unbounded, which no count can
  // break.
  if (mode == 0 || (role & 0x8) || (mode == 1 && (role & 0x40))) {
    if (min == -1) max = -1;
    min = 0;
  } else if (min == -1) {
    count_check = false;
  }
  if (declaration->kind == 0) {
    found += main_reporter().report("VER_interface_1_without_type", name_text, pool.text_or_empty(file), line);
  } else if (count_check) {
    // Equal bounds get their own message. A waived 2 to 2 arrives here as 0 to 2 and so goes
    // through the range test instead.
    if (max != -1 && min == max) {
      if (n != min) found += main_reporter().report("VER_number_of_elements_not_equal", name_text, min, n);
    } else if (max != -1) {
      if (n < min || n > max)
        found += main_reporter().report("VER_number_of_elements_out_of_range", name_text, min, max, n);
    } else if (n < min) {
      found += main_reporter().report("VER_number_of_elements_too_small", name_text, min, n);
    }
  }
  const VRL1_MODEL& model = env.model();
  // Every connection is checked even after a count error. When the declaration has no kind, each
  // existing object is reported too, as no type can accept it.
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    const std::uint32_t connected = *objects.at(k);
    const VRL1_OBJECT* object = model.objects.find_by_name(connected);
    if (!object)
      found += main_reporter().report("VER_object_not_defined", pool.text_or_empty(connected));
    else if (declaration->kind == 0 || !object->is_of_type(env.types(), declaration->kind))
      found += main_reporter().report("VER_object_not_of_good_type", pool.text_or_empty(connected), name_text,
                                      pool.text_or_empty(declaration->kind), pool.text_or_empty(object->type));
  }
  errors = found;
  return found;
}

std::ostream& VRL0_INTERFACE::write_text(std::ostream& stream, const SYMBOL_POOL& pool) const {
  stream << "\t  " << quoted_name(pool, name);
  write_label("\t\t", stream, pool);
  stream << "\n\t\t" << keyword_text(SYMBOL_ID("INST_op_init_value_keyword")) << ' ';
  for (unsigned int k = 1; k <= objects.count(); ++k) stream << (k > 1 ? " " : "") << quoted_name(pool, *objects.at(k));
  return stream << ";\n";
}

void VRL0_INTERFACE::write_xml(XML_NODE& node, VRL1_ENVIRONNEMENT& env, std::uint32_t flags) const {
  const SYMBOL_POOL& pool = env.pool();
  // The declaration is needed only for the kind (0x40) and cardinality (0x80). When found, it
  // writes the whole element, so label, role and edition are its own and not this object's.
  const VRL1_INTERFACE* declaration = (flags & 0xC0) ? find_declaration(env.types()) : nullptr;
  XML_NODE* element;
  if (declaration) {
    element = declaration->write_xml(node, pool, flags);
  } else {
    element = node.add_child("INTERFACE");
    write_xml_common(*element, pool, flags);
  }
  if (flags & 0x100)
    for (unsigned int k = 1; k <= objects.count(); ++k) element->add_child("OBJECT", pool.text_or_empty(*objects.at(k)));
}

namespace {
// Whether completing the defaults would change `element`.
bool defaults_incomplete(const VRL1_ED_CHARACTERISTIC& element) {
  VRL1_ED_CHARACTERISTIC completed = element;
  completed.complete_defaults();
  return completed.edition != element.edition || completed.role != element.role;
}
}  // namespace

int VRL1_INTERFACE_TAB::verify_at(unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env, VRL1_VERIFIED_INTERFACES* completed) {
  // Const access reads the body without detaching it from the other holders; the non-const `at` is
  // kept for the cases that write.
  const VRL1_INTERFACE* body = std::as_const(*this).at(k);
  const auto done = completed ? completed->find(body) : VRL1_VERIFIED_INTERFACES::iterator();
  // The lookup result is meaningful only when a map was given, hence the order of these tests. A
  // body that is neither shared nor already completed for another holder can be verified in place.
  if (!completed || (done == completed->end() && !shared(k))) return at(k)->verify(env);
  // What the verification of a copy of its own would give, the copy made only where that
  // differs from a body already held.
  const int found = body->check(env, origin(k));
  // An earlier holder has completed this same body without errors, so this one shares the result.
  // The errors are read again through the table because `body` is no longer the one held.
  if (found == 0 && done != completed->end()) {
    take_shared(k, *done->second.first, done->second.second);
    return std::as_const(*this).at(k)->errors;
  }
  // Nothing would change, so the declaration stays shared and no copy is made.
  if (found == 0 && !defaults_incomplete(*body)) return body->errors;
  VRL1_INTERFACE* own = at(k);
  // Only an error-free result is recorded, since reported errors belong to this holder alone. The
  // entry stores a table and number, so it may precede the completion below.
  if (found == 0) completed->emplace(body, std::make_pair(this, k));
  own->errors += found;
  own->complete_defaults();
  return own->errors;
}

int VRL1_INTERFACE_TAB::mark_modified_by_od(unsigned int k, VRL0_INST_ENVIRONNEMENT& env) {
  // A declaration already marked ends the walk, so its children and objects are not visited again.
  if (std::as_const(*this).at(k)->role & 0x40) return 0;
  VRL1_INTERFACE& declaration = *at(k);
  declaration.set_role(declaration.role | 0x40);
  // The mark is already set here, but a declaration with errors stops the walk before any child
  // type or object is reached.
  if (declaration.errors) return 1;
  const std::uint32_t name = declaration.name;
  const std::uint32_t holder_name = owner(k);
  VRL1_MODEL& model = env.model();
  if (const VRL1_TYPE* holder = model.types.find_by_name(holder_name)) {
    for (unsigned int c = 1; c <= holder->children.count(); ++c) {
      VRL1_TYPE* child = model.types.find_by_name(*holder->children.at(c));
      // Number 0 means the child has no interface of this name, which ends that branch; otherwise
      // the recursion handles the child's own children and objects.
      const unsigned int redeclared = child ? child->interfaces.find_number(name) : 0;
      if (redeclared && child->interfaces.mark_modified_by_od(redeclared, env)) return 1;
    }
  }
  for (unsigned int o = 1; o <= model.objects.count(); ++o) {
    VRL1_OBJECT* object = model.objects.at(o);
    // Only objects whose type is exactly the owner are marked here; child types are left to the
    // recursion above.
    if (object->type != holder_name) continue;
    VRL0_INTERFACE* connections = object->interfaces.find_by_name(name);
    if (!connections) continue;
    connections->set_role(connections->role | 0x40);
    if (connections->errors) return 1;
  }
  return 0;
}

VRL0_INTERFACE* VRL0_INTERFACE_TAB::find_by_name(std::uint32_t name) const {
  return BY_NAME<VRL0_INTERFACE>::find(*this, name);
}
