// vrl_action.cpp: executing and printing actions, linking interaction rules to the
// attributes they assign, law parameters and next dates of occurrence rules.
#include "order0/vrl_action.h"

#include <ostream>

#include "order0/eval_expr.h"
#include "order0/eval_object.h"
#include "order0/eval_system.h"
#include "utils/error_manager.h"
#include "utils/numeric_kernels.h"
#include "utils/symbol_pool.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_action", line, name); }

/// Node `number` evaluated in `state`, as a real whatever its result domain.
double number_value(ATTR_VALUES& state, std::uint32_t number) {
  // The node is evaluated before the table is consulted, so the evaluation takes place even when
  // the number turns out to be unknown and 0.0 is returned.
  const VRL_OPERAND value = state.evaluate_number(number);
  if (state.table() == nullptr || !state.table()->contains(number)) return 0.0;
  // The value is read through the accessor that matches the node's result domain, because the
  // operand is not asked for its type. A true boolean gives 1.0, and a domain without a numeric
  // reading, such as a symbol, gives 0.0.
  switch (state.table()->node(number).result_domain()) {
    case OD_BOOLEAN: return value.boolean() ? 1.0 : 0.0;
    case OD_INTEGER: return value.integer();
    case OD_REAL: return value.real();
    default: return 0.0;
  }
}

}  // namespace

bool VRL_AFFECTATION_TAB::execute(std::uint32_t number, ATTR_VALUES& state) {
  if (number < 1 || number > count()) {
    check(__LINE__, "action_not_found");
    return false;
  }
  const VRL_AFFECTATION& action = at(number);
  switch (action.nature) {
    case 1: {
      // The expression is evaluated before the target is looked up, so a missing attribute still
      // costs one evaluation but stores nothing.
      const VRL_OPERAND value = state.evaluate_number(static_cast<std::uint32_t>(action.value));
      EVAL_ATTRIBUTE* attribute =
          state.objects() != nullptr ? state.objects()->attribute(static_cast<std::uint32_t>(action.object),
                                                                  static_cast<std::uint32_t>(action.attribute))
                                     : nullptr;
      if (attribute == nullptr) {
        check(__LINE__, "attribute_not_found");
        return false;
      }
      state.set_value(*attribute, value);
      return true;
    }
    case 2:
      return state.solve_system(static_cast<std::uint32_t>(action.value));
    default:
      return execute_other(action, state);
  }
}

bool VRL_AFFECTATION_TAB::execute_list(const std::vector<std::uint32_t>& list, ATTR_VALUES& state) {
  bool all = true;
  // All actions run on the same state, one after the other, so the order of the list matters. A
  // failure only lowers the result and does not stop the loop.
  for (const std::uint32_t number : list)
    if (!execute(number, state)) all = false;
  return all;
}

bool VRL_AFFECTATION_TAB::execute_other(const VRL_AFFECTATION& action, ATTR_VALUES& state) {
  check(__LINE__, "affectation_nature_unknown");
  state.evaluate_number(static_cast<std::uint32_t>(action.value));
  return false;
}

void VRL_AFFECTATION_TAB::print_list(std::ostream& stream, const std::vector<std::uint32_t>& list,
                                     const VRL_EXPR_TAB& table, const EVAL_EQUATIONS& systems) const {
  const SYMBOL_POOL* pool = table.pool();
  auto text = [&](std::uint32_t handle) { return pool != nullptr ? pool->text_or_empty(handle) : ""; };
  bool first = true;
  for (const std::uint32_t number : list) {
    // The comma comes before the range check, so a number outside the table leaves an empty place:
    // with two actions, the list 1, 99, 2 prints two commas in a row between the two texts.
    if (!first) stream << ',';
    first = false;
    if (number < 1 || number > count()) continue;
    const VRL_AFFECTATION& action = at(number);
    if (action.nature == 2) {
      // System numbers start at 1 while the vector starts at 0. A number out of range prints the
      // keyword alone.
      const auto n = static_cast<std::uint32_t>(action.value);
      stream << "RESOUDRE " << (n >= 1 && n <= systems.systems.size() ? text(systems.systems[n - 1].name) : "");
      continue;
    }
    // The pair holds the object name first and the attribute name second, the reverse of the
    // printed order.
    const auto names = table.attribute_names(static_cast<std::uint32_t>(action.object),
                                             static_cast<std::uint32_t>(action.attribute));
    stream << text(names.second) << '(' << text(names.first) << ")<--";
    table.print_number(stream, static_cast<std::uint32_t>(action.value), true);
  }
}

// Each attribute keeps one list of links per stage, and each link joins a rule number to its THEN
// and ELSE actions. If rule 5 assigns an attribute by action 7 in THEN and action 9 in ELSE, the
// attribute gets the single link 5, 7, 9.
bool EVAL_INTERACTION_RULE::link_actions(std::uint32_t stage, std::uint32_t stage_count,
                                         const VRL_AFFECTATION_TAB& actions, EVAL_OBJECTS& objects,
                                         std::vector<EVAL_ATTRIBUTE*>& influenced) const {
  if (stage < 1 || stage > stage_count) {
    check(__LINE__, "stage_not_found");
    return true;
  }
  auto link = [&](std::uint32_t number, bool then_part) {
    // System solvings and numbers outside the table are passed over without a check, since only an
    // assignment names a target attribute.
    if (number < 1 || number > actions.count() || actions.at(number).nature != 1) return;
    const VRL_AFFECTATION& action = actions.at(number);
    EVAL_ATTRIBUTE* attribute = objects.attribute(static_cast<std::uint32_t>(action.object),
                                                  static_cast<std::uint32_t>(action.attribute));
    if (attribute == nullptr) return check(__LINE__, "attribute_not_found");
    // The per-stage lists are sized once, at the first link of the attribute in any stage, so
    // every call on the same objects must give the same stage count.
    if (attribute->stage_rules.empty()) attribute->stage_rules.resize(stage_count);
    std::vector<ATTRIBUTE_RULE_LINK>& list = attribute->stage_rules[stage - 1];
    // Looking at the last link is enough because one call links all the actions of one rule. When
    // a rule assigns the same attribute twice in the same part, the later action replaces the
    // earlier one.
    if (!list.empty() && list.back().rule == this->number) {
      (then_part ? list.back().then_action : list.back().else_action) = number;
      return;
    }
    // The first link of the attribute in this stage makes it an influenced attribute.
    if (list.empty()) influenced.push_back(attribute);
    // Action 0 marks the part in which the rule does not assign this attribute.
    list.push_back({this->number, then_part ? number : 0, then_part ? 0 : number});
  };
  for (const std::uint32_t number : then_actions) link(number, true);
  for (const std::uint32_t number : else_actions) link(number, false);
  return true;
}

double EVAL_ALTERNATIVE::real_parameter(ATTR_VALUES& state, std::uint32_t i) const {
  if (i < 1 || i > parameters.size()) return 0.0;
  return number_value(state, parameters[i - 1]);
}

std::int32_t EVAL_ALTERNATIVE::integer_parameter(ATTR_VALUES& state, std::uint32_t i) const {
  if (i < 1 || i > parameters.size()) return 0;
  const std::uint32_t number = parameters[i - 1];
  if (state.table() != nullptr && state.table()->contains(number) &&
      state.table()->node(number).result_domain() == OD_INTEGER)
    return state.evaluate_number(number).integer();
  // Reals and booleans pass through a double here: 2.9 gives 2, -2.9 gives -2 and true gives 1.
  const INTEGER_RESULT whole = real_truncate(number_value(state, number));
  return whole.ok() ? whole.value : 0;
}

bool EVAL_OCCURRENCE_RULE::refresh_parameters(ATTR_VALUES& state) {
  bool unchanged = true;
  std::vector<double> fresh;
  if (law == 1) {
    for (const EVAL_ALTERNATIVE& alternative : alternatives) fresh.push_back(alternative.real_parameter(state, 1));
  } else if (!alternatives.empty()) {
    const EVAL_ALTERNATIVE& first = alternatives.front();
    const LAW_PARAMETER_KINDS kinds = law_parameter_kinds(law);
    for (std::uint32_t i = 1; i <= first.parameters.size() && kinds != LPK_NONE; ++i) {
      // With LPK_PAIRS the even positions are integers, so four parameters are read as real,
      // integer, real, integer. With LPK_FIRST_INTEGER only the first one is.
      const bool integer = (kinds == LPK_FIRST_INTEGER && i == 1) || (kinds == LPK_PAIRS && i % 2 == 0);
      fresh.push_back(integer ? first.integer_parameter(state, i) : first.real_parameter(state, i));
    }
  }
  // An empty cache (or one of another rule's size) is sized to the parameters first.
  const std::size_t count =
      law == 1 ? alternatives.size() : (alternatives.empty() ? 0 : alternatives.front().parameters.size());
  // Resizing counts as a change even if the new values are all 0.0. A rule without parameters
  // keeps an empty cache and therefore reports a change on every call.
  if (parameter_cache.empty() || parameter_cache.size() != count) {
    parameter_cache.assign(count, 0.0);
    unchanged = false;
  }
  // For a law of kind LPK_NONE nothing was evaluated, so the cache keeps its zeros at the full
  // parameter count.
  for (std::size_t i = 0; i < fresh.size() && i < parameter_cache.size(); ++i)
    if (fresh[i] != parameter_cache[i]) {
      parameter_cache[i] = fresh[i];
      unchanged = false;
    }
  return unchanged;
}

bool EVAL_OCCURRENCE_RULE::next_date(ATTR_VALUES& state, double now, double& date, std::uint32_t& alternative,
                                     std::vector<double>* cache) {
  // A false condition returns before the parameters are refreshed, so a change made meanwhile is
  // noticed at the next call with a true condition. Laws from 17 up keep their date; the others
  // fall back to -1, which any current date from 0 up exceeds, so they are scheduled afresh.
  if (condition != 0 && !state.boolean_of(VRL_OPERAND::sub_expression(condition))) {
    alternative = 0;
    if (law < 17) date = -1.0;
    return true;
  }
  // The caller's cache replaces the rule's and is given back refreshed.
  if (cache != nullptr) parameter_cache = *cache;
  // The comparison is made against the caller's cache when there is one, so the copy has to come
  // first. The rule's own cache is left holding the same refreshed values.
  const bool changed = !refresh_parameters(state);
  if (cache != nullptr) *cache = parameter_cache;
  const std::vector<double>& values = parameter_cache;
  const double first = values.empty() ? 0.0 : values.front();
  // The stored date is past or was never set, so the rule is scheduled anew from the current date.
  if (now > date) {
    date = now;
    alternative = 1;
    if (law == 1) {
      // The alternative with the greatest value wins, and a tie keeps the lower number: 0.2, 0.5,
      // 0.5 chooses alternative 2.
      for (std::uint32_t k = 2; k <= values.size(); ++k)
        if (values[k - 1] > values[alternative - 1]) alternative = k;
    } else if (law == 3 || law == 17) {
      // At date 10 with a first parameter of 5 the next date is 15. Laws not named here stay at
      // the current date.
      date = now + first;
    }
  } else if (law != 3) {
    alternative = 1;
  } else if (changed) {
    // A pending date of law 3 moves only when a parameter changed, and the new delay counts from
    // now: at date 4, a delay changed to 3 gives 7, whatever date was pending.
    date = now + first;
  }
  return true;
}
