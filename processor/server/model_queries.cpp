// model_queries.cpp: the list and check services over the loaded model.
#include "server/model_queries.h"

#include <cstring>
#include <string>

#include "expressions/function_names.h"
#include "expressions/vrl1_environnement.h"
#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Masks of the model's XML writers for the lists.
constexpr std::uint32_t VARIABLE_MASK = 6904;
constexpr std::uint32_t FAILURE_MASK = 6144;
constexpr std::uint32_t CLASS_INTERFACE_MASK = 504;
constexpr std::uint32_t OBJECT_INTERFACE_MASK = 488;
constexpr int VISIBLE = 2;  // Lowest edition code of a visible interface.

// Related-class selectors of VRL1_TYPE::write_related_classes_xml.
constexpr int THE_TYPE = 0;
constexpr int ANCESTORS = 2;
constexpr int DESCENDANTS = -2;

// The pointer is followed untested, so a caller must know that a model is loaded.
VRL0_MODEL& model() { return *api_state().model; }

// Adds the list element `tag` under the answer element; null outside a request.
XML_NODE* add_list(const char* tag) {
  // The list services take the null as nothing to write and still report success.
  XML_NODE* answer = api_state().answer_element;
  return answer ? answer->add_child(tag) : nullptr;
}

// True when `filter` lets the element named `name` through: no filter, or the same text.
bool passes(const char* filter, std::uint32_t name) {
  // The whole text is compared, case included: the filter "Pump" does not let "PUMP" or "Pump1"
  // through.
  return filter == nullptr || *filter == '\0' || std::strcmp(model().names.text_or_empty(name), filter) == 0;
}

// Writes the variables of `table` that pass `filter` (only failures when `failures`).
void list_variables(const VRL1_VARIABLE_TAB& table, const char* filter, bool failures) {
  XML_NODE* list = add_list(failures ? "LIST_FAILURES" : "LIST_VARIABLES");
  if (!list) return;
  // One environment serves the whole list rather than one per variable.
  VRL1_ENVIRONNEMENT env(model());
  // The model's tables are numbered from 1 up to and including count(); 0 is not an element.
  for (unsigned int k = 1; k <= table.count(); ++k) {
    const VRL1_VARIABLE* variable = table.at(k);
    if (failures && variable->kind != VRL1_VARIABLE::FAILURE) continue;
    if (!passes(filter, variable->name)) continue;
    variable->write_xml(*list, env, failures ? FAILURE_MASK : VARIABLE_MASK);
  }
}

// Writes CLASS for every type that `keep` accepts.
template <typename KEEP>
bool list_types(const char* tag, KEEP keep) {
  // The check comes before add_list, so a refused request leaves no empty list element in the
  // answer.
  if (!api_require_kb_loaded()) return false;
  XML_NODE* list = add_list(tag);
  if (!list) return true;
  const VRL1_TYPE_TAB& types = model().types;
  for (unsigned int k = 1; k <= types.count(); ++k)
    if (keep(*types.at(k))) types.at(k)->write_related_classes_xml(*list, model().names, THE_TYPE, types);
  return true;
}

}  // namespace

// On failure current_type keeps its earlier value, because it is assigned after both checks have
// passed.
bool api_select_type(const char* class_name) {
  ERROR_MANAGER& reporter = main_reporter();
  if (class_name == nullptr || *class_name == '\0') {
    reporter.report("XML_no_type_name_specified");
    return false;
  }
  // find gives 0 for a text the model does not know, and that ends the search. A text known as
  // some other kind of name gives a null type, so both cases end in the same XML_type_unknown
  // report.
  const std::uint32_t name = model().names.find(class_name);
  VRL1_TYPE* type = name ? model().types.find_by_name(name) : nullptr;
  if (type == nullptr) {
    reporter.report("XML_type_unknown", class_name);
    return false;
  }
  api_state().current_type = type;
  return true;
}

// The name is interned in a pool of its own, which dies on return, so checking a name adds nothing
// to the model and needs no loaded base. A null text is checked as an empty one.
bool api_verify_name(const char* text) {
  SYMBOL_POOL scratch;
  if (intern_valid_name(text ? text : "", scratch) == 0) return false;
  main_reporter().report("XML_verif_ok");
  return true;
}

bool api_list_bdc() {
  if (!api_require_kb_loaded()) return false;
  // Without an answer element the writing is skipped and the result is still true; false is kept
  // for the missing knowledge base.
  if (XML_NODE* list = add_list("LIST_BDC")) model().write_xml(*list, true);
  return true;
}

bool api_list_stages() {
  if (!api_require_kb_loaded()) return false;
  if (XML_NODE* list = add_list("LIST_STAGES")) model().write_stages_xml(*list);
  return true;
}

bool api_list_groups() {
  if (!api_require_kb_loaded()) return false;
  if (XML_NODE* list = add_list("LIST_GROUPS")) model().write_groups_xml(*list, false);
  return true;
}

bool api_list_classes() {
  return list_types("LIST_CLASSES", [](const VRL1_TYPE&) { return true; });
}

bool api_list_terminal_classes() {
  // A terminal class is one that has no children in the type table.
  return list_types("LIST_TERMINAL_CLASSES", [](const VRL1_TYPE& type) { return type.children.count() == 0; });
}

bool api_list_parent_classes() {
  // The selection made by api_select_type takes the place of a test for a loaded base: without a
  // current type nothing is written and the result is false.
  const VRL1_TYPE* type = api_state().current_type;
  if (type == nullptr) return false;
  if (XML_NODE* list = add_list("LIST_FATHERS_CLASSES"))
    type->write_related_classes_xml(*list, model().names, ANCESTORS, model().types);
  return true;
}

bool api_list_child_classes() {
  const VRL1_TYPE* type = api_state().current_type;
  if (type == nullptr) return false;
  if (XML_NODE* list = add_list("LIST_CHILDREN_CLASSES"))
    type->write_related_classes_xml(*list, model().names, DESCENDANTS, model().types);
  return true;
}

// The current type is the source here and the current object in api_list_object_variables; both
// hand their table to list_variables, which does the filtering.
bool api_list_class_variables(const char* filter, bool failures) {
  const VRL1_TYPE* type = api_state().current_type;
  if (type == nullptr) return false;
  list_variables(type->variables, filter, failures);
  return true;
}

bool api_list_class_interfaces() {
  const VRL1_TYPE* type = api_state().current_type;
  if (type == nullptr) return false;
  XML_NODE* list = add_list("LIST_INTERFACES");
  if (!list) return true;
  for (unsigned int k = 1; k <= type->interfaces.count(); ++k)
    type->interfaces.at(k)->write_xml(*list, model().names, CLASS_INTERFACE_MASK);
  return true;
}

bool api_list_objects(const char* class_filter, bool deduced_only) {
  // A null and an empty class both mean no filter, and then the current type is left alone.
  const bool filtered = class_filter != nullptr && *class_filter != '\0';
  std::uint32_t class_name = 0;
  if (filtered) {
    // The selection only checks the name.
    if (!api_select_type(class_filter)) return false;
    // The name is taken before the type request ends, since it is read through current_type. This
    // borrowed selection replaces a type the caller had selected before.
    class_name = api_state().current_type->name;
    api_end_type_request();
  }
  XML_NODE* list = add_list("LIST_OBJECTS");
  if (!list) return true;
  const VRL1_OBJECT_TAB& objects = model().objects;
  for (unsigned int k = 1; k <= objects.count(); ++k) {
    const VRL1_OBJECT* object = objects.at(k);
    // An object of exactly the wanted class passes without a lookup. Otherwise its type is
    // searched and must descend from that class: with the filter "Component", an object of type
    // "Pump" passes when Pump is a kind of Component. An object whose type is not in the table is
    // skipped.
    if (filtered && object->type != class_name) {
      const VRL1_TYPE* type = model().types.find_by_name(object->type);
      if (type == nullptr || !type->is_kind_of(class_name)) continue;
    }
    // This test is independent of the class filter, so an object has to satisfy both when both are
    // given.
    if (deduced_only && object->kind != VRL1_OBJECT::OD_BUILT) continue;
    object->write_xml_in_class(*list, model().names);
  }
  return true;
}

bool api_list_object_variables(const char* filter, bool failures) {
  const VRL1_OBJECT* object = api_state().current_object;
  if (object == nullptr) return false;
  list_variables(object->variables, filter, failures);
  return true;
}

bool api_list_object_interfaces(const char* filter) {
  const VRL1_OBJECT* object = api_state().current_object;
  if (object == nullptr) return false;
  XML_NODE* list = add_list("LIST_INTERFACES");
  if (!list) return true;
  VRL1_ENVIRONNEMENT env(model());
  for (unsigned int k = 1; k <= object->interfaces.count(); ++k) {
    const VRL0_INTERFACE* interface = object->interfaces.at(k);
    // The filter is tested here because the interface's own writer does not receive it.
    if (passes(filter, interface->name)) interface->write_xml(*list, env, OBJECT_INTERFACE_MASK);
  }
  return true;
}

bool api_list_inverse_interfaces(const char* filter) {
  const API_STATE& state = api_state();
  // 0 stands for no filter; a filter naming nothing in the model must therefore leave early below,
  // or it would match every interface.
  std::uint32_t interface_name = 0;
  if (filter != nullptr && *filter != '\0') {
    interface_name = model().names.find(filter);
    if (interface_name == 0) return true;
  }
  const SYMBOL_POOL& names = model().names;
  // Editions are compared as verification completes them: an interface of an object keeps
  // the one it was read with.
  auto shown = [&](const VRL_INTER& interface) {
    // A copy is completed, so that filling in the defaults for the comparison leaves the model's
    // interface as it was read.
    VRL1_ED_CHARACTERISTIC edition = interface;
    edition.complete_defaults();
    return (interface_name == 0 || interface.name == interface_name) && edition.edition >= VISIBLE;
  };
  // The object wins when both an object and a type are selected; the type is looked at in the
  // other branch.
  if (const VRL1_OBJECT* target = state.current_object) {
    XML_NODE* list = add_list("LIST_INVERSES_INTERFACES");
    if (!list) return true;
    const VRL1_OBJECT_TAB& objects = model().objects;
    for (unsigned int k = 1; k <= objects.count(); ++k) {
      const VRL1_OBJECT* object = objects.at(k);
      for (unsigned int i = 1; i <= object->interfaces.count(); ++i) {
        const VRL0_INTERFACE* interface = object->interfaces.at(i);
        // index_of gives 0 when the target is not among the objects of the interface. An object
        // that reaches the target through two interfaces gets two OBJECT elements, one per
        // interface.
        if (!shown(*interface) || interface->objects.index_of(target->name) == 0) continue;
        XML_NODE* element = list->add_child("OBJECT");
        element->add_child("NAME", names.text_or_empty(object->name));
        element->add_child("INTERFACE", names.text_or_empty(interface->name));
      }
    }
  } else if (const VRL1_TYPE* target = state.current_type) {
    XML_NODE* list = add_list("LIST_INVERSES_INTERFACES");
    if (!list) return true;
    const VRL1_TYPE_TAB& types = model().types;
    for (unsigned int k = 1; k <= types.count(); ++k) {
      const VRL1_TYPE* type = types.at(k);
      for (unsigned int i = 1; i <= type->interfaces.count(); ++i) {
        const VRL1_INTERFACE* interface = type->interfaces.at(i);
        // A kind of 0 names no class and is skipped. The test goes from the target upwards: an
        // interface that accepts "Component" is listed for the target "Pump" when Pump descends
        // from it, but one that accepts "Pump" is not listed for "Component".
        if (!shown(*interface) || interface->kind == 0 || !target->is_kind_of(interface->kind)) continue;
        XML_NODE* element = list->add_child("CLASS");
        element->add_child("NAME", names.text_or_empty(type->name));
        element->add_child("INTERFACE", names.text_or_empty(interface->name));
      }
    }
  }
  return true;
}

namespace {

// Parses `text` as an expression into the model's table; 0 after the parser's report.
NODE_NUMBER parse_expression(const char* text) {
  return model().expressions.parse_text(text, model().names, 1);
}

// An expression checked or evaluated for a request and kept by nothing: the nodes and names
// that reading, checking and evaluating it add to the model go once its answer is taken (the
// reader takes no action, and an evaluation changes no variable), so that a server's model
// does not grow with every expression a front end sends.
class PASSING_EXPRESSION {
 public:
  // The mark is moved to the present end of the table, so that what follows can be released alone.
  // With 120 expressions and an outer mark of 100, the mark becomes 120 and the 100 is remembered.
  PASSING_EXPRESSION()
      : expressions_(model().expressions), names_(model().names), passing_(names_), outer_mark_(expressions_.mark()),
        names_length_(names_.length()) {
    expressions_.set_mark(expressions_.count());
  }
  // A copy would release the nodes and cut the names a second time.
  PASSING_EXPRESSION(const PASSING_EXPRESSION&) = delete;
  PASSING_EXPRESSION& operator=(const PASSING_EXPRESSION&) = delete;
  // The release must come before the outer mark is put back: in the other order it would go down
  // to the outer mark and take expressions that were there before this one.
  ~PASSING_EXPRESSION() {
    expressions_.release_to_mark();
    expressions_.set_mark(outer_mark_);
    names_.truncate(names_length_);
  }

 private:
  VRL1_EXPRESSION_TAB& expressions_;
  SYMBOL_POOL& names_;
  const SYMBOL_POOL::PASSING passing_;  ///< Names go at the end, where the cut takes them back.
  // Read in the initializer list, before the constructor's body moves the mark.
  const NODE_NUMBER outer_mark_;
  const std::uint32_t names_length_;
};

}  // namespace

bool api_verify_expression(const char* text, int domain_code) {
  // Declared first, so it is destroyed last, on each way out, after the expression has been used.
  const PASSING_EXPRESSION passing;
  const NODE_NUMBER expression = parse_expression(text ? text : "");
  if (expression == 0) return false;
  API_STATE& state = api_state();
  VRL1_TYPE* type = state.current_type;
  // The root type is the fallback when neither a type nor an object is selected.
  if (type == nullptr && state.current_object == nullptr) type = model().types.find_by_name(model().root_type);
  // A pending edit is checked against its own domain; otherwise the domain asked for
  // (4, enumerated, counts as any symbol domain).
  VRL1_VARIABLE* variable = state.pending_variable ? state.pending_variable.get() : state.current_variable;
  // 0 means that no domain is imposed. With no pending edit, a code of 2 is passed as 2, 4 becomes
  // 5, and 9 stays at 0.
  int domain = 0;
  if (!state.pending_variable && domain_code >= 1 && domain_code <= 4) domain = domain_code == 4 ? 5 : domain_code;
  if (!model().verify_expression(expression, state.current_object, type, variable, domain)) return false;
  main_reporter().report("XML_verif_ok");
  return true;
}

bool api_evaluate_expression(const char* text) {
  if (!api_require_kb_loaded() || text == nullptr) return false;
  // Starts as the text itself, which is the answer when parsing fails.
  std::string value = text;
  bool ok = false;
  {
    // This inner block ends the temporary expression before the answer is built. The result is
    // copied into `value` first, since the names it may refer to are cut when the block closes.
    const PASSING_EXPRESSION passing;
    if (const NODE_NUMBER expression = parse_expression(text)) {
      const char* result = model().evaluate_expression(expression, api_state().current_object);
      value = result ? result : "";
      ok = result != nullptr;
    }
  }
  // The element is written on failure too: EXPR_VALUE then holds the text if it did not parse, or
  // nothing if the evaluation gave no result. The return value tells these cases from a success.
  XML_NODE element("EVALUATE_EXPR_VRL1");
  element.add_child("EXPR_VALUE", value.c_str());
  if (XML_NODE* answer = api_state().answer_element) answer->add_copy(element);
  return ok;
}
