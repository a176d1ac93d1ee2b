// vrl_state_answers.cpp: what the simulation shows of a state, as XML elements of the
// current answer (candidate transitions, used rules, changed and watched attributes), and
// the assignment of a configuration read from an XML file.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "order0/configuration_tags.h"
#include "order0/operation_catalogue.h"
#include "order0/order0_globals.h"
#include "order0/vrl_state.h"
#include "utils/error_manager.h"
#include "utils/file_names.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

XML_NODE* answer() { return order0_reporter().answer_element(); }

const char* const TRANSITION_TYPES[] = {"ERROR", "TRANSITION", "FAILURE", "REPAIR", "UNAVAILABILITY"};

const char* transition_type(std::int32_t kind) {
  return kind >= 0 && kind <= 4 ? TRANSITION_TYPES[kind] : TRANSITION_TYPES[0];
}

/// The value text of an attribute in `state`: as a constant of its domain.
std::string value_text(ATTR_VALUES& state, EVAL_ATTRIBUTE& attribute, const SYMBOL_POOL& pool) {
  std::ostringstream text;
  print_constant(text, state.attribute_value(attribute), attribute.domain, &pool);
  return text.str();
}

void add_variable(XML_NODE* object, const char* name, const std::string& value) {
  XML_NODE* variable = object->add_child("VARIABLE");
  variable->add_child("NAME", name);
  variable->add_child("VALUE", value.c_str());
}

/// The value `text` of a configuration for `attribute`, in its domain: "VRAI", "TRUE", "FAUX"
/// or "FALSE" for a boolean, a whole decimal number for an integer, a finite decimal number
/// for a real, one of the domain's symbols for a symbol (quoted or not; a quoted symbol ends
/// at its closing quote). None when the text is none of these.
std::optional<VRL_OPERAND> configuration_value(const EVAL_ATTRIBUTE& attribute, const char* text,
                                               const SYMBOL_POOL& pool) {
  std::string value = text + std::strspn(text, " \t");
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  switch (attribute.domain) {
    case OD_BOOLEAN:
      if (value == "VRAI" || value == "TRUE") return VRL_OPERAND::boolean_constant(true);
      if (value == "FAUX" || value == "FALSE") return VRL_OPERAND::boolean_constant(false);
      return std::nullopt;
    case OD_INTEGER: {
      char* end = nullptr;
      errno = 0;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
      return VRL_OPERAND::integer_constant(static_cast<std::int32_t>(number));
    }
    case OD_REAL: {
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !std::isfinite(number)) return std::nullopt;
      return VRL_OPERAND::real_constant(number);
    }
    default: {
      if (!value.empty() && value.front() == '\'') value = value.substr(1, value.find('\'', 1) - 1);
      const std::uint32_t symbol = pool.find(value.c_str());
      if (symbol == 0 || std::find(attribute.symbols.begin(), attribute.symbols.end(), symbol) == attribute.symbols.end())
        return std::nullopt;
      return VRL_OPERAND::symbol_constant(symbol);
    }
  }
}

}  // namespace

void VRL_STATE::list_transitions() {
  XML_NODE* root = answer();
  if (root == nullptr) return;
  bool multiple = false;
  for (const CANDIDATE_ITEM& item : candidates_)
    if (!item.run && rule(item.first).law == 1 && rule(item.first).alternatives.size() > 1) multiple = true;
  const char* type = state_kind_ == 1          ? (multiple ? "INS_N" : "INS_1")
                     : constant_time_count_ > 0 ? (timed_count_ > 0 ? "C_T_EXP" : "C_T")
                     : timed_count_ == 0        ? "ABS"
                     : timed_count_ == 1        ? "EXP_1"
                                                : "EXP_N";
  root->add_child("STATE_TYPE", type);
  const bool single_timed = timed_count_ == 1 && constant_time_count_ == 0 && state_kind_ != 1;
  for_each_candidate([&](std::uint32_t c) {
    const std::uint32_t chosen = chosen_of(c);
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    if (chosen == 0 || occurrence.alternatives.empty()) return true;
    const std::int32_t k = occurrence.law;
    XML_NODE* node = root->add_child("RULE");
    node->add_child("OBJECT", text(occurrence.object));
    node->add_child("NAME", text(occurrence.name));
    node->add_child("OCC_TYPE", k == 1 ? "INS" : k == 2 ? "EXP" : (k == 3 || k == 17) ? "C_T" : "");
    XML_NODE* list = node->add_child("LIST_TRANSITIONS");
    auto add = [&](const char* tag, const EVAL_ALTERNATIVE& alternative, bool with_value) {
      XML_NODE* transition = list->add_child(tag, text(alternative.name));
      if (with_value)
        transition->add_real_attribute("LAW_VALUE", alternative.real_parameter(*this, 1), "%g");
      else
        transition->add_attribute("LAW_VALUE", "");
      transition->add_attribute("TRANS_TYPE", transition_type(alternative.kind));
    };
    if (k == 1) {
      for (std::uint32_t t = 1; t <= occurrence.alternatives.size(); ++t)
        add(t == chosen ? "TRANSITION_CHOOSED" : "TRANSITION", occurrence.alternatives[t - 1], true);
    } else if (k == 3 || k == 17) {
      add("TRANSITION_CHOOSED", occurrence.alternatives.front(), true);
    } else {
      add(single_timed ? "TRANSITION_CHOOSED" : "TRANSITION", occurrence.alternatives.front(), k == 2);
    }
    return true;
  });
}

void VRL_STATE_INT::show_used_rules() {
  XML_NODE* root = answer();
  if (root == nullptr) return;
  const USED_RULE_LIST& used = used_rules();
  if (used.rules.empty()) {
    order0_reporter().report("VRLSEQ_info_no_used_rules");
    return;
  }
  XML_NODE* list = root->add_child("LIST_RULES");
  // The list holds the first rules applied; it says so when the stabilisation applied more.
  if (used.cut_short) list->add_attribute("CUT_SHORT", "TRUE");
  // A rule applied in several turns is listed once a turn, with its stage and the turn's
  // number in that stage.
  for (const USED_RULE& entry : used.rules) {
    if (entry.rule < 1 || entry.rule > model_->interaction_rules().size() || entry.stage < 1 ||
        entry.stage > model_->stages().size())
      continue;
    const EVAL_INTERACTION_RULE& rule = model_->interaction_rules()[entry.rule - 1];
    const std::vector<std::uint32_t>& names = model_->stages()[entry.stage - 1].names;
    XML_NODE* node = list->add_child("RULE");
    node->add_attribute("ACTION", entry.then_part ? "THEN" : "ELSE");
    node->add_attribute("OBJECT", text(rule.object));
    node->add_attribute("RULE_NAME", text(rule.name));
    node->add_attribute("STAGE", names.empty() ? "" : text(names.front()));
    node->add_attribute("TURN", std::to_string(entry.turn).c_str());
  }
}

void VRL_STATE::show_modified_attributes() {
  XML_NODE* root = answer();
  if (root == nullptr) return;
  std::vector<ATTRIBUTE_KEY> changed;
  modified_attributes(changed, true, previous_ != nullptr ? static_cast<ATTR_VALUES&>(*previous_) : model_->values());
  if (changed.empty()) {
    order0_reporter().report("VRLSEQ_info_no_attributes_modified");
    return;
  }
  XML_NODE* list = root->add_child("LIST_VARIABLES");
  XML_NODE* object = nullptr;
  std::uint32_t object_number = 0;
  for (const auto& [o, a] : changed) {
    EVAL_ATTRIBUTE* attribute = model_->objects().attribute(o, a);
    if (attribute == nullptr) continue;
    if (object == nullptr || o != object_number) {
      object = list->add_child("OBJECT");
      object->add_child("NAME", text(model_->objects().object(o)->name));
      object_number = o;
    }
    add_variable(object, text(attribute->name), value_text(*this, *attribute, model_->pool()));
  }
}

void VRL_STATE::show_objects(const char* name) {
  XML_NODE* root = answer();
  if (root == nullptr) return;
  EVAL_OBJECT* only = nullptr;
  if (name != nullptr) {
    only = model_->find_object(name);
    if (only == nullptr) {
      order0_reporter().report("VRLSEQ_error_object_not_defined", name);
      return;
    }
  }
  XML_NODE* list = root->add_child("LIST_VARIABLES");
  for (EVAL_OBJECT& object : model_->objects().objects) {
    if ((only != nullptr && &object != only) || object.attributes.empty()) continue;
    XML_NODE* node = list->add_child("OBJECT");
    node->add_child("NAME", text(object.name));
    for (EVAL_ATTRIBUTE& attribute : object.attributes) {
      if (!attribute.watch) continue;
      if (attribute.kind == 1 || attribute.kind == 4) {
        add_variable(node, text(attribute.name), value_text(*this, attribute, model_->pool()));
      } else {
        internal_check("vrl_state", __LINE__, "attr_type_unknown");
        add_variable(node, text(attribute.name), "");
      }
    }
    if (node->child_count() == 1) list->delete_child(list->child_count());
  }
  if (list->child_count() == 0) {
    root->delete_child(root->child_count());
    order0_reporter().report("VRLSEQ_info_no_variable");
  }
}

bool VRL_STATE::load_configuration(const char* path, const char* name) {
  ERROR_MANAGER& reporter = order0_reporter();
  XML_PARSER parser(&reporter);
  if (path == nullptr) return !reporter.report("ALL_error_in_open_file", "null");
  struct stat info {};
  if (::stat(SYSTEM_NAME(path).c_str(), &info) != 0 && errno == ENOENT)
    return !reporter.report("XML_file_does_not_exist", path);
  if (!parser.parse_file(path) || parser.root() == nullptr) return false;
  const XML_NODE* root = parser.root();
  const XML_NODE* configuration = nullptr;
  for (std::uint32_t k = 1; k <= root->child_count() && configuration == nullptr; ++k) {
    const XML_NODE* child = root->child_at(k);
    if (child->has_name("CONFIGURATION") &&
        (name == nullptr || *name == '\0' || std::strcmp(child->child_text("NAME"), name) == 0))
      configuration = child;
  }
  // A configuration that is not there is said, with those the file holds.
  if (configuration == nullptr) {
    std::string held;
    for (std::uint32_t k = 1; k <= root->child_count(); ++k)
      if (root->child_at(k)->has_name("CONFIGURATION"))
        held += (held.empty() ? "'" : ", '") + std::string(root->child_at(k)->child_text("NAME")) + "'";
    if (name == nullptr || *name == '\0') return !reporter.report("VRLSEQ_no_configuration_in_file", path);
    return !reporter.report(held.empty() ? "VRLSEQ_no_configuration_in_file" : "VRLSEQ_configuration_not_in_file",
                            held.empty() ? path : name, path, held.c_str());
  }
  // Every assignment is checked before any is made: a refused configuration leaves the
  // state as it was.
  std::vector<std::pair<EVAL_ATTRIBUTE*, VRL_OPERAND>> assignments;
  for (std::uint32_t k = 1; k <= configuration->child_count(); ++k) {
    const XML_NODE* item = configuration->child_at(k);
    // The tags of a study's configuration: what configures the instantiation is not applied
    // to a state.
    const CONFIGURATION_TAG tag = configuration_tag(*item);
    if (tag == CONFIGURATION_TAG::UNKNOWN) return !reporter.report("XML_unknown_tag", path, item->line, item->name());
    if (tag == CONFIGURATION_TAG::MANUAL_RULE || tag == CONFIGURATION_TAG::AFFECT_FIAB)
      reporter.report("VRLSEQ_config_part_not_applied", item->line, item->name());
    if (tag != CONFIGURATION_TAG::AFFECTATION) continue;
    const char* object = item->child_text("OBJECT");
    const char* variable = item->child_text("VARIABLE");
    const auto [o, a] = model_->find_attribute(object, variable);
    EVAL_ATTRIBUTE* attribute = a != 0 ? model_->objects().attribute(o, a) : nullptr;
    if (attribute == nullptr) return !reporter.report("VER_unknown_variable", item->line, variable, object);
    if (attribute->kind != 4) return !reporter.report("VER_constant_variable", item->line, variable, object);
    const char* value = item->child_text("VALUE");
    if (attribute->domain == 4) continue;
    const std::optional<VRL_OPERAND> operand = configuration_value(*attribute, value, model_->pool());
    if (!operand) return !reporter.report("VRLSEQ_error_config_value", item->line, value, variable, object);
    assignments.emplace_back(attribute, *operand);
  }
  const ATTR_VALUES before(*this);
  for (const auto& [attribute, operand] : assignments) set_value(*attribute, operand);
  return settle_configuration(before);
}

bool VRL_STATE::settle_configuration(const ATTR_VALUES& before) {
  if (!stabilize()) {
    assign(before);
    return false;
  }
  // The state is entered again, at its own date, with the values it now holds: its
  // occurrences start from those the step into it left, so that a rule the configuration does
  // not touch gets the date and the choice it had.
  reenter();
  return compute_transitions();
}
