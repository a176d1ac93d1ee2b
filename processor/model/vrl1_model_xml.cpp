// vrl1_model_xml.cpp: the knowledge base as XML: the full document, the summary of its
// types and system objects, the skeleton a front end fills in, the reading of the
// description parts, and the class hierarchy printed as text.
#include <cmath>
#include <ctime>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "expressions/expression_printing.h"
#include "expressions/keyword_tables.h"
#include "expressions/vrl1_environnement.h"
#include "model/vrl1_graphic.h"
#include "model/vrl1_model.h"
#include "utils/bounded_format.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

namespace {
// The text of a keyword in the keyword catalogue's language.
const char* K(const char* keyword) { return keyword_text(SYMBOL_ID(keyword)); }

// The tag comes from the keyword catalogue at the moment of the call, so the same code writes
// different element names when the catalogue's language differs. The new child is returned so that
// callers can nest under it.
XML_NODE* add_keyword_child(XML_NODE& node, const char* keyword, const char* value = nullptr) {
  return node.add_child(K(keyword), value);
}

// A skeleton option: MODIFIABLE TRUE, then the value child when given.
XML_NODE* add_option(XML_NODE& node, const char* keyword, const char* value_keyword = nullptr,
                     const char* value = nullptr) {
  XML_NODE* option = add_keyword_child(node, keyword);
  add_keyword_child(*option, "GR_modifiable_value_keyword", K("INST_op_true_keyword"));
  // Without a value keyword the option carries its modifiable mark alone, as the processing rules
  // groups options do.
  if (value_keyword) add_keyword_child(*option, value_keyword, value);
  return option;
}
}  // namespace

namespace {

// The first record of `list` named `name`, null when none.
template <class RECORD>
const RECORD* first_named(const BLOCTAB<RECORD>& list, std::uint32_t name) {
  // Tables count from 1, and the scan stops at the first match. It costs one pass over the list
  // for each lookup, which is why read_xml gives store_named its own index instead.
  for (unsigned int k = 1; k <= list.count(); ++k)
    if (list.at(k)->name == name) return list.at(k);
  return nullptr;
}

// Appends `record` unless `first` (the record of its name already in `list`) is given,
// which is reported. The report's result, else 0.
template <class RECORD>
int store_named(BLOCTAB<RECORD>& list, const RECORD& record, const RECORD* first, const SYMBOL_POOL& names) {
  // On a duplicate the list is left as it was: the earlier record stays and the report gives its
  // file and line. The caller does the lookup, so `first` has to describe `list` as it stands at
  // this moment.
  if (first)
    return main_reporter().report("SCAN_gr_filter_name_used_twice", names.text_or_empty(record.name),
                                  names.text_or_empty(first->file), first->line);
  list.append(record);
  return 0;
}
}  // namespace

// Adds one layer with a plain scan for its name. A nonzero result is what the duplicate report
// returned.
int VRL1_MODEL::add_layer(const VRL1_LAYER& layer) {
  return store_named(layers, layer, first_named(layers, layer.name), names);
}

int VRL1_MODEL::add_filter(const VRL1_FILTER& filter) {
  return store_named(filters, filter, first_named(filters, filter.name), names);
}

// Both forms share the description, groups, stages and systems. The summary then lists names,
// descriptions and ancestors and returns early; the full form goes on to hand each type,
// reliability model, system object and algorithm the writing of its own contents.
void VRL1_MODEL::write_xml(XML_NODE& node, bool summary) {
  // A summary can be written into a node that already has a name, which it then keeps. The full
  // document is named BDC in every case, one of the two root names read_xml accepts.
  if (!summary || node.name_symbol == 0) node.set_name("BDC");
  // The attribute is left out when the flag is off, and read_xml takes a missing AUTOH as off.
  if (!summary && autoh) node.add_attribute("AUTOH", "VRAI");
  if (kb_description) node.add_child("DESCRIPTION", names.text_or_empty(kb_description));
  if (!summary)
    for (unsigned int k = 1; k <= constants.count(); ++k) {
      const VRL1_PRECOMP_CST& constant = *constants.at(k);
      XML_NODE* element = node.add_child("PRECOMP_CST");
      element->add_attribute("NAME", names.text_or_empty(constant.name));
      // A symbol constant gets no TYPE, since read_xml starts from D_SYMBOL when the attribute is
      // absent. Any other type is written as "int", the one text that reads back as D_INTEGER.
      if (constant.type != D_SYMBOL) element->add_attribute("TYPE", "int");
      // An empty value text gives no VALUE attribute at all, rather than an empty one.
      if (*names.text_or_empty(constant.value)) element->add_attribute("VALUE", names.text_or_empty(constant.value));
    }
  write_groups_xml(node, true);
  write_stages_xml(node);
  write_systems_xml(node);
  if (summary) {
    for (unsigned int k = 1; k <= types.count(); ++k) {
      const VRL1_TYPE& type = *types.at(k);
      XML_NODE* element = node.add_child("CLASS");
      element->add_child("NAME", names.text_or_empty(type.name));
      if (type.description) element->add_child("DESCRIPTION", names.text_or_empty(type.description));
      // A class gets one FATHER child for each name in its ancestor list, so a class with two
      // ancestors has two and one with an empty list has none.
      type.ancestors.for_each(
          [&](std::uint32_t ancestor) { element->add_child("FATHER", names.text_or_empty(ancestor)); });
    }
    const VRL1_OBJECT_TAB& declared = declared_system_objects();
    for (unsigned int k = 1; k <= declared.count(); ++k) {
      const VRL1_OBJECT& object = *declared.at(k);
      // Objects of another kind can be in this table, so the kind is tested here and again in the
      // full form below.
      if (object.kind != VRL1_OBJECT::SYSTEM) continue;
      XML_NODE* element = node.add_child("OBJECT");
      element->add_child("NAME", names.text_or_empty(object.name));
      if (object.description) element->add_child("DESCRIPTION", names.text_or_empty(object.description));
      element->add_child("CLASS", names.text_or_empty(object.type));
    }
    return;
  }
  // Expressions are written so that they read back to the same values.
  EXACT_REAL_PRINTING exact;
  // One environment over the whole model serves the types, the reliability models and the objects
  // written below.
  VRL1_ENVIRONNEMENT env(*this);
  for (unsigned int k = 1; k <= types.count(); ++k) types.at(k)->write_xml(node, env);
  // The knowledge base's own reliability models, as they were read: the model's code and
  // its contents as a type's.
  if (const unsigned int own = find_macro_file(macro_files, 0)) {
    // The models are taken from the macro file entry found for key 0. Position 0 means there is no
    // such entry, and then no RELIABILITY_MODEL element is written.
    const VRL1_FIAB_MODEL_MODEL_TAB& models = macro_files.at(own)->models_as_read;
    for (unsigned int k = 1; k <= models.count(); ++k) {
      const VRL1_FIAB_MODEL_MODEL& model = *models.at(k);
      XML_NODE* element = node.add_child("RELIABILITY_MODEL");
      element->add_child("CODE", failure_mode_code(model.code));
      model.write_contents_xml(*element, env, 0xFD8, 0x1BF8);
    }
  }
  const VRL1_OBJECT_TAB& declared = declared_system_objects();
  for (unsigned int k = 1; k <= declared.count(); ++k)
    if (declared.at(k)->kind == VRL1_OBJECT::SYSTEM) declared.at(k)->write_xml(node, env, 0x8, 0, 0);
  // The list element is created only when there is an algorithm to put in it, so its absence means
  // an empty table.
  if (algorithms.count() > 0) {
    XML_NODE* list = node.add_child("LISTE_ALGO");
    for (unsigned int k = 1; k <= algorithms.count(); ++k) algorithms.at(k)->write_xml(*list, names, types, expressions);
  }
}

// Fills `node` with a skeleton holding default options and returns the algorithm list element,
// added last and still empty, so that the caller can put its content there. The tags are catalogue
// keywords, while some values, such as the author, are fixed texts to be replaced.
XML_NODE* VRL1_MODEL::write_schema_xml(XML_NODE& node) {
  node.set_name(K("VRL1_kb_keyword"));
  node.add_attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  node.add_attribute("xsi:noNamespaceSchemaLocation", K("GR_schema_keyword"));
  add_keyword_child(node, "VRL1_name_keyword", names.text_or_empty(kb_name));
  if (kb_description) add_keyword_child(node, "GR_description_keyword", names.text_or_empty(kb_description));
  add_keyword_child(node, "GR_author_keyword", "author_name");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[30];
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 is held as 124, 2 and 5 and is
  // written "2024-03-05". The date is in local time.
  format_30(date, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  add_keyword_child(node, "GR_creation_date_keyword", date);

  // This block and the two after it have the same shape: a name, then options with their defaults.
  // read_xml reads all three tags into the same kind of record, VRL1_PROCESSING_MODEL.
  XML_NODE* generation = add_keyword_child(node, "GR_ft_generation_model_keyword");
  add_keyword_child(*generation, "VRL1_name_keyword", K("GR_ft_generation_name_keyword"));
  add_option(*generation, "GR_gates_simplification_keyword", "GR_gates_simplification_value_keyword",
             K("GR_total_keyword"));
  add_option(*generation, "GR_max_sons_per_gate_keyword", "GR_int_value_keyword", "50");
  add_option(*generation, "GR_loops_suppression_keyword", "GR_bool_value_keyword", K("INST_op_false_keyword"));
  add_option(*generation, "GR_negations_suppression_keyword", "GR_negations_suppression_value_keyword",
             K("GR_without_keyword"));
  add_option(*generation, "GR_processing_rules_groups_keyword");

  XML_NODE* simulation = add_keyword_child(node, "GR_simulation_model_keyword");
  add_keyword_child(*simulation, "VRL1_name_keyword", K("GR_simulation_name_keyword"));
  add_option(*simulation, "GR_rules_cycles_nb_keyword", "GR_int_value_keyword", "200");
  add_option(*simulation, "GR_take_faults_into_account_keyword", "GR_bool_value_keyword", K("INST_op_true_keyword"));
  add_option(*simulation, "GR_ensure_ft_consistency_keyword", "GR_bool_value_keyword", K("INST_op_false_keyword"));
  add_option(*simulation, "GR_processing_rules_groups_keyword");
  add_option(*simulation, "GR_allowed_display_modes_keyword", "GR_visualisation_keyword", "visu");

  XML_NODE* instantiation = add_keyword_child(node, "GR_vrl0_inst_model_keyword");
  add_keyword_child(*instantiation, "VRL1_name_keyword", K("GR_vrl0_inst_name_keyword"));
  add_option(*instantiation, "GR_constants_resolution_keyword", "GR_bool_value_keyword", K("INST_op_false_keyword"));
  add_option(*instantiation, "GR_attributes_resolution_keyword", "GR_bool_value_keyword", K("INST_op_false_keyword"));
  add_option(*instantiation, "GR_rules_instanciation_keyword", "GR_bool_value_keyword", K("INST_op_true_keyword"));
  add_option(*instantiation, "GR_processing_rules_groups_keyword");

  add_keyword_child(node, "GR_kb_filters_list_keyword");
  // This declares the display mode "visu", which the simulation model's allowed modes above refer
  // to by the same text.
  add_keyword_child(node, "GR_visualisation_keyword", "visu");
  for (unsigned int k = 1; k <= types.count(); ++k) types.at(k)->write_default_graphic_xml(node, names);
  return add_keyword_child(node, "VRL1_algo_list_keyword");
}

// Reads the parts it knows from a BDC or KB root and passes over other children in silence. A
// failure clears the result but does not stop the loop, so one run reports as many problems as it
// can. Types must already be in the table: their elements add graphic data to existing records and
// create none.
bool VRL1_MODEL::read_xml(const XML_NODE& root) {
  ERROR_MANAGER& reporter = main_reporter();
  // The depth is noted before the push so that both exits can bring the reporter back to exactly
  // the contexts the caller had.
  const int depth = reporter.context_depth();
  reporter.push_context(root.source_file_text(), root.line, "ALL_in_the_xml_node", root.name());
  if (root.has_name("KB")) {
    // The language has to be set before the children are looked at, because their keyword tags are
    // compared in the catalogue's language. The change is global and outlasts the call. The
    // message catalogue is switched only if its language is still 0.
    keyword_catalogue().language = 2;
    if (main_catalogue().language == 0) main_catalogue().language = 2;
  } else if (!root.has_name("BDC")) {
    reporter.pop_contexts_to(depth);
    return false;
  }
  const XML_ITEM* autoh_attribute = root.attribute("AUTOH");
  const char* autoh_text = autoh_attribute ? autoh_attribute->value(true) : "";
  // Both spellings are accepted whatever the root name is. Any other text, or no attribute, turns
  // the flag off, even if it was on before the call.
  autoh = std::string(autoh_text) == "VRAI" || std::string(autoh_text) == "TRUE";
  bool result = true;
  // The indexes find a record by name without scanning the list. They must follow the tables: each
  // successful append below is matched by a call to appended(), or a later duplicate of that
  // record could be missed.
  NAME_POSITIONS<VRL1_LAYER> layer_index(layers);
  NAME_POSITIONS<VRL1_FILTER> filter_index(filters);
  for (unsigned int k = 1; k <= root.child_count(); ++k) {
    const XML_NODE& child = *root.child_at(k);
    if (xml_tag_is(child, "LISTE_ALGO", "VRL1_algo_list_keyword")) {
      for (unsigned int j = 1; j <= child.child_count(); ++j) {
        const XML_NODE& element = *child.child_at(j);
        if (!xml_tag_is(element, "ALGORITHME_OD", "VRL1_do_algo_keyword")) continue;
        ALGORITHME_OD algorithm;
        // The old result stands last in the chain on purpose. Placed first, an earlier failure
        // would short-circuit the expression and the remaining algorithms would be neither read
        // nor added.
        result = algorithm.read_xml(element, names, types, expressions) && add_algorithm(algorithm) == 0 && result;
      }
    } else if (xml_tag_is(child, "TYPE", "VRL1_class_keyword")) {
      const XML_NODE* name_child = xml_child(child, "NAME", "VRL1_name_keyword");
      // A type element without a name child is skipped and leaves the result unchanged.
      if (!name_child) continue;
      const char* type_name = name_child->value(true);
      ERROR_CONTEXT context(reporter, name_child->source_file_text(), name_child->line, "ALL_in_the_type", type_name);
      if (VRL1_TYPE* type = types.find_by_name(names.find(type_name)))
        result = type->read_graphic_xml(child, expressions, names, autoh != 0) && result;
      else
        result = !reporter.report("VER_type_not_defined", type_name) && result;
    } else if (xml_tag_is(child, "VISUALISATION", "GR_visualisation_keyword")) {
      const char* value = child.value(true);
      // A mode that add() refuses is reported, and the result is cleared only if the report
      // returns nonzero. The message is a warning, so what it does to the result is the reporter's
      // decision.
      if (!display_modes.add(names.intern(value)))
        result = !reporter.report_at(child.source_file_text(), child.line, "SCAN_name_used_twice_warning", value) &&
                 result;
    } else if (xml_tag_is(child, "CALQUE", "GR_calque_keyword")) {
      VRL1_LAYER layer;
      if (!layer.read_xml(child, names)) {
        result = false;
      } else if (store_named(layers, layer, layer_index.find(layer.name), names) != 0) {
        result = false;
      } else {
        // Reached only after the layer was stored, which keeps the index and the table the same
        // length.
        layer_index.appended();
      }
    } else if (xml_tag_is(child, "LISTE_FILTRES_BDC", "GR_kb_filters_list_keyword")) {
      ERROR_CONTEXT context(reporter, child.source_file_text(), child.line, "ALL_in_the_xml_node", child.name());
      for (unsigned int j = 1; j <= child.child_count(); ++j) {
        const XML_NODE& element = *child.child_at(j);
        if (!xml_tag_is(element, "FILTRE", "GR_filter_keyword")) continue;
        VRL1_FILTER filter;
        if (!filter.read_xml(element, names)) {
          result = false;
        } else if (store_named(filters, filter, filter_index.find(filter.name), names) != 0) {
          result = false;
        } else {
          filter_index.appended();
        }
      }
    } else if (xml_tag_is(child, "MODELE_GENERATION_ADD", "GR_ft_generation_model_keyword") ||
               xml_tag_is(child, "MODELE_SIMULATION", "GR_simulation_model_keyword") ||
               xml_tag_is(child, "MODELE_INST_VRL0", "GR_vrl0_inst_model_keyword")) {
      VRL1_PROCESSING_MODEL processing;
      if (processing.read_xml(child, names))
        processing_models.append(processing);
      else
        result = false;
    } else if (xml_tag_is(child, "PRECOMP_CST", "VRL1_precomp_cst_keyword")) {
      // The name stays null until a name attribute is met, and a constant without one is dropped
      // below. The attributes can come in any order, and if one is repeated the last wins.
      const char* constant_name = nullptr;
      int type = D_SYMBOL;
      // TYPE is the attribute the full document writes: it reads back.
      for (unsigned int j = 1; j <= child.attribute_count(); ++j) {
        const XML_ITEM& attribute = *child.attribute_at(j);
        if (attribute.has_name("NAME") || attribute.has_name(K("VRL1_name_keyword")))
          constant_name = attribute.value(true);
        else if (attribute.has_name("CST_TYPE") || attribute.has_name(K("VRL1_cst_type_keyword")) ||
                 attribute.has_name("TYPE"))
          type = std::string(attribute.value(true)) == "int" ? D_INTEGER : D_SYMBOL;
      }
      if (constant_name) set_precomp_constant(constant_name, "", type);
    }
  }
  reporter.pop_contexts_to(depth);
  // The model is marked modified even when some part failed, since other parts may have been
  // stored. A root with a wrong name returned earlier and does not mark it.
  set_modified();
  return result;
}

// The hierarchy comes from outside input: it is walked with an explicit stack, and a
// type met again under another parent is printed without its subtree a second time.
void VRL1_MODEL::print_class_tree(std::ostream& stream, std::uint32_t type_name, int depth) const {
  // A name handle of 0 asks for the whole hierarchy, from the root type. An unknown name prints
  // nothing.
  const VRL1_TYPE* top = types.find_by_name(type_name ? type_name : root_type);
  if (!top) return;
  struct FRAME {
    const VRL1_TYPE* type;
    int depth;
  };
  std::vector<FRAME> pending{{top, depth}};
  std::set<const VRL1_TYPE*> expanded;
  while (!pending.empty()) {
    // The frame is copied out because pop_back destroys the element on the stack.
    const FRAME frame = pending.back();
    pending.pop_back();
    const VRL1_TYPE& type = *frame.type;
    const int blanks = 3 - static_cast<int>(std::floor(std::log10(type.line + 0.5)));
    stream << '(' << std::string(blanks > 0 ? blanks : 0, ' ') << type.line << ')';
    for (int level = 0; level < frame.depth; ++level) stream << "\t|";
    stream << '-' << names.text_or_empty(type.name) << '\n';
    // The line is printed before this test, so a type with two parents appears under both but is
    // expanded once. The same test ends the walk if the hierarchy contains a cycle.
    if (!expanded.insert(&type).second) continue;
    // Children are pushed from last to first so that the first is popped next and the output keeps
    // the declared order. The unsigned counter stops at 0 before it could wrap.
    for (unsigned int k = type.children.count(); k >= 1; --k)
      if (const VRL1_TYPE* child = types.find_by_name(*type.children.at(k)))
        pending.push_back({child, frame.depth + 1});
  }
}
