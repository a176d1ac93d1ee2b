// vrl1_layers.cpp: reading and checking layers, filters and processing models.
#include "model/vrl1_layers.h"

#include <unordered_set>

#include "model/vrl1_graphic.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {
// Reads the element's position and pushes ALL_in_the_xml_node until the end of scope.
struct READING : ERROR_CONTEXT {
  // The base constructor pushes the context before this body runs, so each read_xml declares its
  // READING first: every report made while the children are read then carries the element's file
  // and line.
  READING(FILE_READ_ELT& record, const XML_NODE& element, SYMBOL_POOL& pool)
      : ERROR_CONTEXT(main_reporter(), element.source_file_text(), element.line, "ALL_in_the_xml_node",
                      element.name()) {
    // The position is kept in the record because the verify methods build their own context from
    // it, without the XML element.
    const XML_POSITION position = element.source_position(pool);
    record.file = position.file;
    record.line = position.line;
  }
};

// Gives 0 both for a missing child and for a child without a value, and reports neither. When
// several children pass the tag test, only the first is read.
std::uint32_t child_value(const XML_NODE& element, const char* fixed, const char* keyword, SYMBOL_POOL& pool) {
  const XML_NODE* child = xml_child(element, fixed, keyword);
  const char* value = child ? child->value() : nullptr;
  return value ? pool.intern(value) : 0;
}

// Adds the values of the children of `element` tagged `fixed` / `keyword` (every child
// but the MODIFIABLE flags when `fixed` is null).
bool add_children(BLOCTAB<std::uint32_t>& list, const XML_NODE& element, const char* fixed, const char* keyword,
                  SYMBOL_POOL& pool) {
  bool ok = true;
  std::unordered_set<std::uint32_t> seen;  // The records read are fresh: `list` starts empty.
  for (unsigned int k = 1; k <= element.child_count(); ++k) {
    const XML_NODE& child = *element.child_at(k);
    // With a null `fixed` the `keyword` argument is ignored, and whatever tag a child has, its
    // value is taken as a name.
    const bool wanted = fixed ? xml_tag_is(child, fixed, keyword)
                              : !xml_tag_is(child, "MODIFIABLE", "GR_modifiable_value_keyword");
    // A child without a value is skipped silently. A repeated name is left out of the list and
    // clears `ok` only when its report returns 1; the loop goes on, so later duplicates are
    // reported too. Values A, B, A give the list A, B and one report.
    if (wanted && child.value() && !add_name_once(list, seen, child.value(), pool)) ok = false;
  }
  return ok;
}

// Reports every name of `names` that no type of `types` has, under `context`.
int verify_type_names(const FILE_READ_ELT& record, std::uint32_t name, const BLOCTAB<std::uint32_t>& names,
                      const VRL1_TYPE_TAB& types, const SYMBOL_POOL& pool, const char* context_id) {
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(record.file), record.line, context_id,
                        pool.text_or_empty(name));
  // Counts the reports that returned non-zero, so an undefined name whose report returns 0 adds
  // nothing to the result.
  int count = 0;
  for (unsigned int k = 1; k <= names.count(); ++k)
    if (!types.find_by_name(*names.at(k)))
      count += main_reporter().report("VER_type_not_defined", pool.text_or_empty(*names.at(k))) ? 1 : 0;
  return count;
}
}  // namespace

// A layer without NOM or FICHIER keeps handle 0 there and is not refused: the result depends on
// the type names alone.
bool VRL1_LAYER::read_xml(const XML_NODE& element, SYMBOL_POOL& pool) {
  READING reading(*this, element, pool);
  name = child_value(element, "NOM", "VRL1_name_keyword", pool);
  file_name = child_value(element, "FICHIER", "GR_file_keyword", pool);
  return add_children(types, element, "TYPE", "VRL1_class_keyword", pool);
}

// The member `types` holds the names the layer lists; `type_table` holds the model's types in
// which they are looked up.
int VRL1_LAYER::verify(const VRL1_TYPE_TAB& type_table, const SYMBOL_POOL& pool) const {
  return verify_type_names(*this, name, types, type_table, pool, "VER_in_verify_gr_layer");
}

bool VRL1_FILTER::read_xml(const XML_NODE& element, SYMBOL_POOL& pool) {
  READING reading(*this, element, pool);
  name = child_value(element, "NOM_FILTRE", "GR_filter_name_keyword", pool);
  return add_children(types, element, "NOM_TYPE_FILTRE", "GR_filter_class_name_keyword", pool);
}

int VRL1_FILTER::verify(const VRL1_TYPE_TAB& type_table, const SYMBOL_POOL& pool) const {
  return verify_type_names(*this, name, types, type_table, pool, "VER_in_verify_gr_filter");
}

bool VRL1_PROCESSING_MODEL::read_xml(const XML_NODE& element, SYMBOL_POOL& pool) {
  READING reading(*this, element, pool);
  name = child_value(element, "NOM", "VRL1_name_keyword", pool);
  bool ok = true;
  // The names sit one level down, inside a list element. When that element is absent the list
  // stays empty, which is no error.
  if (const XML_NODE* list = xml_child(element, "GROUPES_REGLES_TRAITEMENT", "GR_processing_rules_groups_keyword"))
    ok = add_children(groups, *list, nullptr, nullptr, pool) && ok;
  // add_children stands before `&& ok` so that this list is read, and its duplicates reported,
  // even when the groups above failed.
  if (const XML_NODE* list = xml_child(element, "VISUALISATIONS_AUTORISEES", "GR_allowed_display_modes_keyword"))
    ok = add_children(display_modes, *list, nullptr, nullptr, pool) && ok;
  return ok;
}

int VRL1_PROCESSING_MODEL::verify(const VRL1_NAME_DECL_LIST& declared_groups, const VRL_HNAME_TAB& modes,
                                  const SYMBOL_POOL& pool) const {
  ERROR_CONTEXT context(main_reporter(), pool.text_or_empty(file), line, "VER_in_verify_gr_processing",
                        pool.text_or_empty(name));
  int count = 0;
  for (unsigned int k = 1; k <= groups.count(); ++k) {
    bool declared = false;
    // Declarations are scanned in order up to the first match; with no declared group at all,
    // every listed group is reported.
    for (unsigned int j = 1; j <= declared_groups.count() && !declared; ++j)
      declared = declared_groups.at(j)->name == *groups.at(k);
    if (!declared) count += main_reporter().report("VER_group_not_defined", pool.text_or_empty(*groups.at(k))) ? 1 : 0;
  }
  // Runs whatever the groups gave, so one call reports the faults of both lists.
  for (unsigned int k = 1; k <= display_modes.count(); ++k)
    if (!modes.contains(*display_modes.at(k)))
      count += main_reporter().report("VER_visualisation_not_defined", pool.text_or_empty(*display_modes.at(k))) ? 1 : 0;
  return count;
}
