// vrl1_type_graphic.cpp: a type's graphic description: its variants and connection
// points, read from the type's element of the XML knowledge base.
#include <string>

#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "model/vrl1_type.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {
// Appends a copy of `element` owned by `type` to `list` unless `first` (the element of
// its name already there) is given, which is reported with `message`; the type's count.
template <class ELEMENT>
int store_graphic(VRL1_TYPE& type, BLOCTAB<ELEMENT>& list, const ELEMENT& element, const ELEMENT* first,
                  const char* message, const SYMBOL_POOL& pool) {
  // A duplicate leaves the list unchanged and is reported with the file and line of the element
  // already there. Otherwise the owner is set on the stored copy, so the caller's element keeps
  // its own.
  if (first)
    type.errors += main_reporter().report(message, pool.text_or_empty(element.name), pool.text_or_empty(first->file),
                                          first->line);
  else
    list.at(list.append(element))->owner = type.name;
  // This is the type's running total, not the outcome of this call: once the type has an error, a
  // later successful addition also returns a nonzero count.
  return type.errors;
}

}  // namespace

int VRL1_TYPE::add_graphic_variant(const VRL1_GR_VARIANT& variant, const SYMBOL_POOL& pool) {
  return store_graphic(*this, edit_graphic_variants(), variant, find_gr_variant(graphic_variants(), variant.name),
                       "SCAN_gr_variant_name_used_twice", pool);
}

int VRL1_TYPE::add_connection_point(const VRL1_CNX_POINT& point, const SYMBOL_POOL& pool) {
  return store_graphic(*this, edit_connection_points(), point, find_cnx_point(connection_points(), point.name),
                       "SCAN_gr_cnx_pt_name_used_twice", pool);
}

// Returns false when a child can't be read, or when the type's error count is nonzero after a
// child was handed to `store_graphic`. The loop goes on after a failure, so one pass reports the
// errors of all the children.
bool VRL1_TYPE::read_graphic_xml(const XML_NODE& element, VRL1_EXPRESSION_TAB& table, SYMBOL_POOL& pool,
                                 bool autoh) {
  if (const XML_NODE* viewable = xml_child(element, "PRESENCE_PALETTE", "GR_viewable_keyword"))
    if (boolean_from_keyword(viewable->value(true)) == 1) palette = 1;
  const XML_NODE* node = xml_child(element, "NOEUD", "GR_node_keyword");
  const XML_NODE* link = xml_child(element, "LIEN", "GR_link_keyword");
  if (node) set_graphic_kind(2, pool);
  if (link) set_graphic_kind(1, pool);
  bool ok = true;
  // When both elements are present the kinds are set node first, then link, and only the link's
  // children are read.
  const XML_NODE* holder = link ? link : node;
  if (!holder) return ok;
  BLOCTAB<VRL1_GR_VARIANT>& variants = edit_graphic_variants();
  BLOCTAB<VRL1_CNX_POINT>& points = edit_connection_points();
  // Both indexes start from what the lists already hold, so an element added earlier counts as the
  // first of its name. They have to be told of each later append to stay in step with the lists.
  NAME_POSITIONS<VRL1_GR_VARIANT> variant_index(variants);
  NAME_POSITIONS<VRL1_CNX_POINT> point_index(points);
  for (unsigned int k = 1; k <= holder->child_count(); ++k) {
    const XML_NODE& child = *holder->child_at(k);
    if (xml_tag_is(child, "INSTANCE_GRAPHIQUE", "GR_graphic_instance_keyword")) {
      const std::string value = child.value(true);
      if (value == "OBLIGATOIRE" || value == keyword_text(SYMBOL_ID("GR_required_keyword")) || value == "INTERDITE" ||
          value == keyword_text(SYMBOL_ID("GR_prohibited_keyword")))
        graphic_instance = 1;
    } else if (xml_tag_is(child, "VARIANTE_GRAPHIQUE", "GR_graphic_variant_keyword")) {
      VRL1_GR_VARIANT variant;
      if (!variant.read_xml(child, table, pool, autoh)) {
        ok = false;
        continue;
      }
      const VRL1_GR_VARIANT* first = variant_index.find(variant.name);
      if (store_graphic(*this, variants, variant, first, "SCAN_gr_variant_name_used_twice", pool) != 0)
        ok = false;
      // Called only when the variant was really stored: after a duplicate the list has not grown,
      // and the index must not either.
      if (!first) variant_index.appended();
    } else {
      // -1 stands for a tag that is none of the three points; such a child is skipped without an
      // error. The kind depends on the elements present: a starting point under a lone node
      // becomes CNX_POINT_OTHER, and so does a connection point under a lone link.
      int kind = -1;
      if (xml_tag_is(child, "POINT_DEPART", "GR_starting_point_keyword"))
        kind = link ? CNX_POINT_START : CNX_POINT_OTHER;
      else if (xml_tag_is(child, "POINT_ARRIVEE", "GR_target_point_keyword"))
        kind = link ? CNX_POINT_END : CNX_POINT_OTHER;
      else if (xml_tag_is(child, "POINT_CONNEXION", "GR_connection_point_keyword"))
        kind = node ? CNX_POINT_NODE : CNX_POINT_OTHER;
      if (kind < 0) continue;
      VRL1_CNX_POINT point;
      point.kind = kind;
      if (!point.read_xml(child, pool, autoh)) {
        ok = false;
        continue;
      }
      const VRL1_CNX_POINT* first = point_index.find(point.name);
      if (store_graphic(*this, points, point, first, "SCAN_gr_cnx_pt_name_used_twice", pool) != 0)
        ok = false;
      if (!first) point_index.appended();
    }
  }
  return ok;
}
