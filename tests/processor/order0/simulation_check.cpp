// simulation_check.cpp: the steps of every interactive sequence made again on a twin
// sequence whose states compute every step the whole way, and the two compared.
#include "simulation_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/rng.h"
#include "order0/vrl_state.h"
#include "utils/error_manager.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Twins

/// A state that computes every step the whole way: its stabilisation from nothing kept, its
/// records all computed again (and its candidates then gathered rule after rule). The sum an
/// INTEGRALE, TEMPS_DE_SEJOUR or DEJA_REALISE node reads is summed over the states before it,
/// one by one.
class TWIN_STATE : public VRL_STATE_INT {
 public:
  explicit TWIN_STATE(EVAL_MODEL& model) : VRL_STATE_INT(model) {}
  VRL_STATE* make_successor(const ATTR_VALUES* source) const override { return new TWIN_STATE(*this, source); }
  bool stabilize() override {
    memo_ = STABILIZATION_MEMO();
    return VRL_STATE_INT::stabilize();
  }
  bool compute_transitions() override {
    computed_ = false;
    return VRL_STATE_INT::compute_transitions();
  }

 protected:
  TWIN_STATE(const TWIN_STATE& state, const ATTR_VALUES* source) : VRL_STATE_INT(state, source) {}
  bool foreign_boolean(const VRL_EXPR& node) override {
    if (node.code != 68) return VRL_STATE_INT::foreign_boolean(node);
    return boolean_of(node.first) || sum_before(node) > 0.0;
  }
  double foreign_real(const VRL_EXPR& node) override {
    switch (node.code) {
      case 67:
        return real_of(node.first) * (date() - entry_date()) + sum_before(node);
      case 69:
        return (boolean_of(node.first) ? 1.0 : 0.0) * (date() - entry_date()) + sum_before(node);
      default:
        return VRL_STATE_INT::foreign_real(node);
    }
  }

 private:
  /// The node's sum over the states before this one, from the first state on.
  double sum_before(const VRL_EXPR& node) {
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
};

/// The sequence of twin states that a watched sequence's steps are made on again.
class TWIN_SEQUENCE : public VRL_SEQUENCE_INT {
 public:
  using VRL_SEQUENCE_INT::VRL_SEQUENCE_INT;

 protected:
  VRL_STATE* new_initial_state() override { return new TWIN_STATE(*model_); }
};

bool same_real(double one, double other) { return one == other || (std::isnan(one) && std::isnan(other)); }

// ---------------------------------------------------------------------------------------------
// Checked steps

/// One step checked: its twin made first, sheltered (the random generator, the report
/// switches and the reporter's output as they were, its reports recorded instead of made),
/// then the step itself, its reports recorded as they are made; then the two states, results
/// and reports compared. A difference is counted and told, and aborts the program unless the
/// switch says otherwise.
class STEP_CHECK {
 public:
  explicit STEP_CHECK(const char* step) : step_(step) {}
  ~STEP_CHECK() {
    if (step_recorded_) order0_reporter().stop_recording();
  }
  STEP_CHECK(const STEP_CHECK&) = delete;
  STEP_CHECK& operator=(const STEP_CHECK&) = delete;

  /// Runs `twin` sheltered, then starts recording the step's reports.
  template <class F>
  void whole_way(F twin) {
    shelter();
    twin();
    unshelter();
  }
  /// Compares the step's state and result with the twin's.
  void compare(const VRL_STATE_INT& twin, const VRL_STATE_INT& state, bool same_result);

 private:
  void shelter();
  void unshelter();

  const char* step_;
  bool simultaneous_ = true, dependent_ = true;
  int threshold_ = 0;
  bool other_generator_ = false;  ///< The law draws' generator is not the order-0 one.
  bool twin_recorded_ = false, step_recorded_ = false;
  ERROR_MANAGER::RECORDING twin_reports_, step_reports_;
};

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
// The watcher

const char* step_name(SEQUENCE_STEP step) {
  switch (step) {
    case SEQUENCE_STEP::INITIALISATION:
      return "initialisation";
    case SEQUENCE_STEP::FIRE:
      return "fire";
    case SEQUENCE_STEP::BACKTRACK:
      return "backtrack";
    case SEQUENCE_STEP::BACK_TO_START:
      return "back to the start";
    case SEQUENCE_STEP::CHOICE:
      return "choice";
    case SEQUENCE_STEP::CONFIGURATION:
      return "configuration";
  }
  return "step";
}

/// Each watched sequence with its twin, made at its initialisation.
class SEQUENCE_CHECK final : public SEQUENCE_WATCHER {
 public:
  void before(VRL_SEQUENCE_INT& sequence, SEQUENCE_STEP step, const char* first, const char* second,
              const char* third) override {
    if (twin_running_ || !simulation_check().enabled) return;
    if (step == SEQUENCE_STEP::INITIALISATION)
      twins_[&sequence] = std::make_unique<TWIN_SEQUENCE>(sequence.model(), sequence.start_mode());
    const auto found = twins_.find(&sequence);
    if (found == twins_.end()) return;
    TWIN_SEQUENCE& twin = *found->second;
    checked_ = &sequence;
    check_ = std::make_unique<STEP_CHECK>(step_name(step));
    check_->whole_way([&] {
      twin_running_ = true;
      twin_result_ = make(twin, step, first, second, third);
      twin_running_ = false;
    });
  }

  void after(VRL_SEQUENCE_INT& sequence, SEQUENCE_STEP step, bool result) override {
    if (twin_running_ || check_ == nullptr || checked_ != &sequence) return;
    const std::unique_ptr<STEP_CHECK> check = std::move(check_);
    checked_ = nullptr;
    const TWIN_SEQUENCE& twin = *twins_.at(&sequence);
    // A sequence started in another mode than 0 leaves its initial state as it is.
    if (step == SEQUENCE_STEP::INITIALISATION && sequence.start_mode() != 0) return;
    bool same = (step == SEQUENCE_STEP::BACK_TO_START || result == twin_result_) &&
                sequence.end_mark() == twin.end_mark() && sequence.depth() == twin.depth() &&
                sequence.history().size() == twin.history().size();
    for (std::size_t k = 0; same && k < sequence.history().size(); ++k)
      same = sequence.history()[k].pairs == twin.history()[k].pairs &&
             sequence.history()[k].date == twin.history()[k].date;
    if (sequence.current_int() == nullptr || twin.current_int() == nullptr) return;
    check->compare(*twin.current_int(), *sequence.current_int(), same);
  }

  void ended(VRL_SEQUENCE_INT& sequence) override {
    if (checked_ == &sequence) {
      check_.reset();
      checked_ = nullptr;
    }
    const auto found = twins_.find(&sequence);
    if (found == twins_.end()) return;
    // The twin's own end comes back here: out of the table first.
    std::unique_ptr<TWIN_SEQUENCE> twin = std::move(found->second);
    twins_.erase(found);
  }

 private:
  /// `step` made on the twin sequence; its result.
  static bool make(TWIN_SEQUENCE& twin, SEQUENCE_STEP step, const char* first, const char* second,
                   const char* third) {
    switch (step) {
      case SEQUENCE_STEP::INITIALISATION:
        return twin.initialize();
      case SEQUENCE_STEP::FIRE:
        return twin.fire_next();
      case SEQUENCE_STEP::BACKTRACK:
        return twin.backtrack();
      case SEQUENCE_STEP::BACK_TO_START:
        twin.backtrack_all();
        return true;
      case SEQUENCE_STEP::CHOICE:
        return twin.choose_transition_by_name(first, second, third);
      case SEQUENCE_STEP::CONFIGURATION:
        return twin.load_configuration(first, second);
    }
    return false;
  }

  std::map<const VRL_SEQUENCE_INT*, std::unique_ptr<TWIN_SEQUENCE>> twins_;
  bool twin_running_ = false;  ///< The twin's own steps are not watched.
  VRL_SEQUENCE_INT* checked_ = nullptr;  ///< The sequence whose step is under way.
  std::unique_ptr<STEP_CHECK> check_;
  bool twin_result_ = false;
};

}  // namespace

SIMULATION_CHECK& simulation_check() {
  // The watcher lives to the end of the process: sequences may end after the statics.
  static SIMULATION_CHECK check = [] {
    static SEQUENCE_CHECK* const watcher = new SEQUENCE_CHECK();
    watch_sequences(watcher);
    return SIMULATION_CHECK();
  }();
  return check;
}
