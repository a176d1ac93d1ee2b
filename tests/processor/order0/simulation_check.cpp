// simulation_check.cpp: the steps of an interactive sequence computed again the whole way on
// twins of its states, and compared with the states the simulation derives from their
// predecessors.
#include "simulation_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/rng.h"

SIMULATION_CHECK& simulation_check() {
  static SIMULATION_CHECK check = [] {
    SIMULATION_CHECK made;
#ifdef VRL_SIMULATION_CHECK
    made.enabled = true;
#endif
    return made;
  }();
  return check;
}

// ---------------------------------------------------------------------------------------------
// Twins

double TWIN_STATE::sum_before(const VRL_EXPR& node) {
  // From the first state on, as the sum grows along the sequence.
  std::vector<VRL_STATE*> before;
  for (VRL_STATE* state = previous(); state != nullptr; state = state->previous()) before.push_back(state);
  double sum = 0.0;
  for (auto at = before.rbegin(); at != before.rend(); ++at) {
    VRL_STATE* state = *at;
    if (node.code == 68)
      sum += state->boolean_of(node.first) ? 1.0 : 0.0;
    else
      sum += (node.code == 67 ? state->real_of(node.first) : (state->boolean_of(node.first) ? 1.0 : 0.0)) *
             (state->next_date() - state->entry_date());
  }
  return sum;
}

bool TWIN_STATE::foreign_boolean(const VRL_EXPR& node) {
  if (node.code != 68) return VRL_STATE_INT::foreign_boolean(node);
  return boolean_of(node.first) || sum_before(node) > 0.0;
}

double TWIN_STATE::foreign_real(const VRL_EXPR& node) {
  switch (node.code) {
    case 67:
      return real_of(node.first) * (date() - entry_date()) + sum_before(node);
    case 69:
      return (boolean_of(node.first) ? 1.0 : 0.0) * (date() - entry_date()) + sum_before(node);
    default:
      return VRL_STATE_INT::foreign_real(node);
  }
}

namespace {

/// A twin that takes its successors with it.
struct TWIN_DELETER {
  void operator()(TWIN_STATE* twin) const {
    twin->delete_successors();
    delete twin;
  }
};
using TWIN = std::unique_ptr<TWIN_STATE, TWIN_DELETER>;

bool same_real(double one, double other) { return one == other || (std::isnan(one) && std::isnan(other)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Checked steps

STEP_CHECK::STEP_CHECK(const char* step) : step_(step), on_(simulation_check().enabled) {}

STEP_CHECK::~STEP_CHECK() {
  if (step_recorded_) order0_reporter().stop_recording();
}

void STEP_CHECK::shelter() {
  random_generator().save_state();
  other_generator_ = current_generator() != nullptr && current_generator() != &random_generator();
  if (other_generator_) current_generator()->save_state();
  simultaneous_ = occurrence_report_switches().simultaneous;
  dependent_ = occurrence_report_switches().dependent;
  ERROR_MANAGER& reporter = order0_reporter();
  threshold_ = reporter.threshold();
  twin_recorded_ = reporter.start_recording(twin_reports_, ERROR_MANAGER::FILTERED::KEPT);
  reporter.set_threshold(1000);
}

void STEP_CHECK::unshelter() {
  ERROR_MANAGER& reporter = order0_reporter();
  reporter.set_threshold(threshold_);
  if (twin_recorded_) reporter.stop_recording();
  occurrence_report_switches() = {simultaneous_, dependent_};
  random_generator().restore_state();
  if (other_generator_ && current_generator() != nullptr) current_generator()->restore_state();
  step_recorded_ = twin_recorded_ && reporter.start_recording(step_reports_, ERROR_MANAGER::FILTERED::KEPT);
}

void STEP_CHECK::compare(const VRL_STATE_INT& twin, const VRL_STATE_INT& state, bool same_result) {
  if (step_recorded_) order0_reporter().stop_recording();
  const bool recorded = step_recorded_;
  step_recorded_ = false;
  SIMULATION_CHECK& check = simulation_check();
  ++check.steps;
  std::ostringstream difference;
  auto differs = [&](const char* what) -> std::ostringstream& {
    if (difference.tellp() == 0) difference << "simulation check: " << step_ << ": " << what;
    return difference;
  };
  if (!same_result) differs("result");
  if (recorded && twin_reports_.reports() != step_reports_.reports()) differs("reports");
  if (!twin.same_vector(state)) {
    // The attributes whose values differ.
    std::ostringstream& told = differs("values");
    std::vector<ATTRIBUTE_KEY> changed;
    const_cast<VRL_STATE_INT&>(state).modified_attributes(changed, false, const_cast<VRL_STATE_INT&>(twin));
    const EVAL_MODEL& model = state.model();
    for (const auto& [o, a] : changed) {
      EVAL_OBJECT& object = *state.model().objects().object(o);
      EVAL_ATTRIBUTE& attribute = object.attributes[a - 1];
      told << ' ' << model.pool().text_or_empty(attribute.name) << '(' << model.pool().text_or_empty(object.name)
           << ") ";
      print_constant(told, const_cast<VRL_STATE_INT&>(state).attribute_value(attribute), attribute.domain,
                     &model.pool());
      told << " / ";
      print_constant(told, const_cast<VRL_STATE_INT&>(twin).attribute_value(attribute), attribute.domain,
                     &model.pool());
    }
  }
  const auto count = static_cast<std::uint32_t>(state.model().selected_occurrence_rules().size());
  for (std::uint32_t i = 1; i <= count && difference.tellp() == 0; ++i) {
    const OCCURRENCE_RECORD mine = state.record(i);
    const OCCURRENCE_RECORD theirs = twin.record(i);
    if (!same_real(mine.date, theirs.date) || mine.chosen != theirs.chosen || mine.values != theirs.values)
      differs("record") << ' ' << i << ": date " << mine.date << " / " << theirs.date << ", chosen " << mine.chosen
                        << " / " << theirs.chosen << ", values " << mine.values.size() << " / " << theirs.values.size();
  }
  if (difference.tellp() == 0 && state.candidates() != twin.candidates()) differs("candidates");
  auto scalar = [&](const char* what, double mine, double theirs) {
    if (difference.tellp() == 0 && !same_real(mine, theirs)) differs(what) << ' ' << mine << " / " << theirs;
  };
  scalar("constant-time count", state.constant_time_count(), twin.constant_time_count());
  scalar("timed count", state.timed_count(), twin.timed_count());
  scalar("multiple instantaneous", state.multiple_instantaneous(), twin.multiple_instantaneous());
  scalar("instantaneous run", state.instantaneous_run(), twin.instantaneous_run());
  scalar("date", state.date(), twin.date());
  scalar("entry date", state.entry_date(), twin.entry_date());
  scalar("next date", state.next_date(), twin.next_date());
  scalar("constant-time date", state.constant_time_date(), twin.constant_time_date());
  scalar("state kind", state.state_kind(), twin.state_kind());
  scalar("total rate", state.total_rate(), twin.total_rate());
  scalar("step probability", state.step_probability(), twin.step_probability());
  scalar("cumulated mean time", state.cumulated_mean_time(), twin.cumulated_mean_time());
  scalar("cumulated probability", state.cumulated_probability(), twin.cumulated_probability());
  const USED_RULE_LIST& used = state.used_rules();
  const USED_RULE_LIST& twin_used = twin.used_rules();
  if (difference.tellp() == 0 && used != twin_used) {
    // Each as stage.turn:rule, negative for the ELSE part.
    std::ostringstream& told = differs("used rules");
    for (const USED_RULE_LIST* list : {&used, &twin_used}) {
      told << (list == &used ? " " : " / ") << list->rules.size() << (list->cut_short ? "+" : "") << ":";
      for (const USED_RULE& entry : list->rules)
        told << ' ' << entry.stage << '.' << entry.turn << ':' << (entry.then_part ? "" : "-") << entry.rule;
    }
  }
  if (difference.tellp() == 0) return;
  ++check.differences;
  if (check.first_difference.empty()) check.first_difference = difference.str();
  std::fprintf(stderr, "%s\n", difference.str().c_str());
  if (check.abort_on_difference) std::abort();
}

// ---------------------------------------------------------------------------------------------
// The checked sequence

bool CHECKED_SEQUENCE::initialize() {
  STEP_CHECK check("initialisation");
  if (!check.on() || start_mode() != 0) return VRL_SEQUENCE_INT::initialize();
  prepare_initial_state();
  TWIN twin;
  bool twin_result = false;
  check.whole_way([&] {
    twin.reset(new TWIN_STATE(*current_int()));
    twin_result = twin->stabilize() && twin->compute_transitions();
  });
  const bool result = current_->stabilize() && current_->compute_transitions();
  check.compare(*twin, *current_int(), result == twin_result);
  return result;
}

void CHECKED_SEQUENCE::backtrack_all() {
  STEP_CHECK check("back to the start");
  if (!check.on()) return VRL_SEQUENCE_INT::backtrack_all();
  VRL_SEQUENCE::backtrack_all();
  if (initial_ == nullptr) return;
  auto& initial = static_cast<VRL_STATE_INT&>(*initial_);
  TWIN twin;
  bool twin_result = false;
  check.whole_way([&] {
    twin.reset(new TWIN_STATE(initial));
    twin_result = twin->compute_transitions();
  });
  const bool result = initial.compute_transitions();
  check.compare(*twin, initial, result == twin_result);
}

bool CHECKED_SEQUENCE::fire_next() {
  STEP_CHECK check("fire");
  if (!check.on() || current_ == nullptr) return VRL_SEQUENCE_INT::fire_next();
  // The same step from a twin of the same state, its history entry apart.
  TWIN twin;
  VRL_STATE* twin_next = nullptr;
  HISTORY_ENTRY twin_entry;
  bool twin_result = false;
  check.whole_way([&] {
    twin.reset(new TWIN_STATE(*current_int()));
    if (!history_.empty()) twin_entry = history_.back();
    twin->save_changes(twin_entry);
    twin_next = twin->next_state(nullptr);
    twin_result = (twin_next != nullptr ? *twin_next : *twin).compute_transitions() && twin_next != nullptr;
  });
  const VRL_STATE* before = current_;
  const bool result = VRL_SEQUENCE_INT::fire_next();
  const bool fired = current_ != before;
  const bool same_entry = history_.size() >= 2 && history_[history_.size() - 2].pairs == twin_entry.pairs &&
                          history_[history_.size() - 2].date == twin_entry.date;
  check.compare(static_cast<VRL_STATE_INT&>(twin_next != nullptr ? *twin_next : *twin), *current_int(),
                result == twin_result && fired == (twin_next != nullptr) && same_entry);
  return result;
}

namespace {

/// `operation` on `state` (none: false), checked against the same operation on its twin.
template <class F>
bool checked_on(VRL_STATE_INT* state, const char* step, F operation) {
  STEP_CHECK check(step);
  if (state == nullptr) return false;
  if (!check.on()) return operation(*state);
  TWIN twin;
  bool twin_result = false;
  check.whole_way([&] {
    twin.reset(new TWIN_STATE(*state));
    twin_result = operation(*twin);
  });
  const bool result = operation(*state);
  check.compare(*twin, *state, result == twin_result);
  return result;
}

}  // namespace

bool CHECKED_SEQUENCE::choose_transition_by_name(const char* object, const char* rule, const char* transition) {
  return checked_on(current_int(), "choice", [&](VRL_STATE_INT& state) {
    return state.choose_transition_by_name(object, rule, transition);
  });
}

bool CHECKED_SEQUENCE::load_configuration(const char* path, const char* name) {
  return checked_on(current_int(), "configuration",
                    [&](VRL_STATE_INT& state) { return state.load_configuration(path, name); });
}
