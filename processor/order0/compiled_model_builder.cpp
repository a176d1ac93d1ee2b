// compiled_model_builder.cpp: name lookups, group sets and the instantiation's writer.
#include "order0/compiled_model_builder.h"

#include <algorithm>

#include "utils/binfile.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

/// A single int 0: what the instantiation writes in sections 4, 5 and 12.
const std::vector<std::uint8_t> ZERO_WORD = {0, 0, 0, 0};

}  // namespace

COMPILED_MODEL_BUILDER::COMPILED_MODEL_BUILDER(SYMBOL_POOL& names) : COMPILED_MODEL(&names) {}

// The number is the size after the append, so numbers start at 1 and 0 stays free for "none".
std::uint32_t COMPILED_MODEL_BUILDER::add_object(std::uint32_t name, std::uint32_t type, std::uint32_t description) {
  RIR_OBJECT object;
  object.name = name;
  object.second_id = type;
  object.description = description;
  objects.push_back(object);
  current_object_ = static_cast<std::uint32_t>(objects.size());
  // emplace leaves an existing entry alone, so the first object of a name keeps it: if objects 1
  // and 2 share a name, the lookup gives 1 and object 2 is reachable by number only.
  object_by_name_.emplace(name, current_object_);
  return current_object_;
}

std::uint32_t COMPILED_MODEL_BUILDER::object_number(std::uint32_t name) const {
  auto found = object_by_name_.find(name);
  return found == object_by_name_.end() ? 0 : found->second;
}

bool COMPILED_MODEL_BUILDER::set_current_object(std::uint32_t number) {
  // 0 passes the test and clears the current object; a number that is too large leaves the current
  // one as it was.
  if (number > objects.size()) return false;
  current_object_ = number;
  return true;
}

std::uint32_t COMPILED_MODEL_BUILDER::add_attribute(std::uint32_t object, const RIR_ATTRIBUTE& attribute) {
  if (object == 0 || object > objects.size()) return 0;
  std::vector<RIR_ATTRIBUTE>& attributes = objects[object - 1].attributes;
  attributes.push_back(attribute);
  std::uint32_t index = static_cast<std::uint32_t>(attributes.size());
  // The key holds the object in its upper half and the name in its lower half, so two objects can
  // have attributes of the same name without clashing.
  attribute_by_name_.emplace(attribute_key(object, attribute.name), index);
  return index;
}

std::uint32_t COMPILED_MODEL_BUILDER::attribute_index(std::uint32_t object, std::uint32_t name) const {
  auto found = attribute_by_name_.find(attribute_key(object, name));
  return found == attribute_by_name_.end() ? 0 : found->second;
}

// The pointer goes into the object's own vector, so a later add_attribute on that object can leave
// it dangling; use it before adding more.
RIR_ATTRIBUTE* COMPILED_MODEL_BUILDER::attribute(std::uint32_t object, std::uint32_t index) {
  if (object == 0 || object > objects.size()) return nullptr;
  std::vector<RIR_ATTRIBUTE>& attributes = objects[object - 1].attributes;
  return index == 0 || index > attributes.size() ? nullptr : &attributes[index - 1];
}

void COMPILED_MODEL_BUILDER::mark_assigned(std::uint32_t object, std::uint32_t index) {
  // Only this bit is set and the other flags stay; a pair that names no attribute is ignored.
  if (RIR_ATTRIBUTE* found = attribute(object, index)) found->flags |= 2;
}

std::uint32_t COMPILED_MODEL_BUILDER::add_system(std::uint32_t name, std::uint32_t label) {
  systems.push_back({name, label, {}});
  std::uint32_t number = static_cast<std::uint32_t>(systems.size());
  system_by_name_.emplace(name, number);
  return number;
}

std::uint32_t COMPILED_MODEL_BUILDER::system_number(std::uint32_t name) const {
  auto found = system_by_name_.find(name);
  return found == system_by_name_.end() ? 0 : found->second;
}

void COMPILED_MODEL_BUILDER::init_groups(std::uint32_t first, std::uint32_t second) {
  groups.clear();
  group_sets.clear();
  // The order fixes the numbers: `second` must be added before `first` to become group 1.
  add_group(second, 0);
  add_group(first, 0);
  group_sets.push_back({1, 2});
  // Set 1 is appended directly, so its number is entered by hand in both groups, as
  // find_or_add_set does for later sets.
  groups[0].sets.push_back(1);
  groups[1].sets.push_back(1);
}

std::uint32_t COMPILED_MODEL_BUILDER::add_group(std::uint32_t name, std::uint32_t label) {
  groups.push_back({name, label, {}});
  return static_cast<std::uint32_t>(groups.size());
}

std::uint32_t COMPILED_MODEL_BUILDER::group_number(std::uint32_t name) const {
  for (std::size_t k = 0; k < groups.size(); ++k)
    if (groups[k].name == name) return static_cast<std::uint32_t>(k + 1);
  return 0;
}

bool COMPILED_MODEL_BUILDER::add_group_to_set(RIR_LIST& set, std::uint32_t name) const {
  std::uint32_t number = group_number(name);
  if (number == 0) return false;
  // The search relies on ascending order: adding group 3 to {1, 4} finds the place of 4 and gives
  // {1, 3, 4}. The order also lets find_or_add_set recognise equal sets by plain comparison.
  auto place = std::lower_bound(set.begin(), set.end(), number);
  if (place != set.end() && *place == number) return false;
  set.insert(place, number);
  return true;
}

std::uint32_t COMPILED_MODEL_BUILDER::find_or_add_set(const RIR_LIST& set) {
  // init_groups must have run before this, since it creates the set 1 that is returned here.
  if (set.empty()) return 1;
  for (std::size_t k = 0; k < group_sets.size(); ++k)
    if (group_sets[k] == set) return static_cast<std::uint32_t>(k + 1);
  group_sets.push_back(set);
  std::uint32_t number = static_cast<std::uint32_t>(group_sets.size());
  // Back links are added only for a new set, so a group does not list the same set twice when the
  // set is asked for again; numbers outside the groups are skipped.
  for (std::uint32_t group : set)
    if (group >= 1 && group <= groups.size()) groups[group - 1].sets.push_back(number);
  return number;
}

// Stages are scanned in order, so a name held by several stages gives the lowest stage number.
std::uint32_t COMPILED_MODEL_BUILDER::find_list_containing(std::uint32_t name) const {
  for (std::size_t k = 0; k < stages.size(); ++k)
    if (std::find(stages[k].names.begin(), stages[k].names.end(), name) != stages[k].names.end())
      return static_cast<std::uint32_t>(k + 1);
  return 0;
}

bool COMPILED_MODEL_BUILDER::write(BINFILE& file) {
  // The count is taken before writing, so errors reported earlier do not make this write fail.
  std::uint32_t errors = main_reporter().error_count();
  simulation_data = ZERO_WORD;
  simulation_records = ZERO_WORD;
  bool written = COMPILED_MODEL::write(file, INSTANTIATION_ORDER);
  return written && main_reporter().error_count() == errors;
}

std::uint32_t COMPILED_MODEL_BUILDER::add_equation(const RIR_EQUATION& equation) {
  equations.push_back(equation);
  return static_cast<std::uint32_t>(equations.size());
}

void COMPILED_MODEL_BUILDER::file_equation(std::uint32_t system, std::uint32_t equation) {
  // System 0 or one out of range files nothing, and the equation then stays in `equations` without
  // belonging to a system.
  if (system != 0 && system <= systems.size()) systems[system - 1].equations.push_back(equation);
}

std::uint32_t COMPILED_MODEL_BUILDER::add_inter_rule(const RIR_INTER_RULE& rule) {
  inter_rules.push_back(rule);
  return static_cast<std::uint32_t>(inter_rules.size());
}

void COMPILED_MODEL_BUILDER::file_inter_rule(std::uint32_t stage, std::uint32_t rule) {
  // As with equations, a rule whose stage is 0 or out of range keeps its number but is filed
  // nowhere.
  if (stage != 0 && stage <= stages.size()) stages[stage - 1].rules.push_back(rule);
}
