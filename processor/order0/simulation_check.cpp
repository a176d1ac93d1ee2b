// simulation_check.cpp: the interactive simulation's steps computed the whole way, every
// record and candidate of a state made afresh, and compared with the states the simulation
// derives from their predecessors.
#include "order0/simulation_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/rng.h"
#include "order0/vrl_state.h"
#include "utils/error_manager.h"
#include "utils/symbol_pool.h"

namespace {

// Laws fall into three groups: 1 is instantaneous, 3 and 17 are constant-time, and the rest are
// timed. Law 2, whose rates compute_transitions adds up, belongs to the timed ones.
bool constant_time(std::int32_t law) { return law == 3 || law == 17; }
bool timed_law(std::int32_t law) { return law != 1 && !constant_time(law); }

/// Size of the used-rule buffer of a stabilisation.
constexpr std::uint32_t USED_RULE_BUFFER_SIZE = 2000;

}  // namespace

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
// The whole-way state

WHOLE_STATE::WHOLE_STATE(const VRL_STATE_INT& state)
    : ATTR_VALUES(state),
      model_(&state.model()),
      before_(state.previous()),
      source_(const_cast<VRL_STATE_INT*>(&state)) {
  // Copies what the state holds now, so that the twin can be recomputed without changing it.
  // before_ is the state's predecessor, from which past sums and dates are read; source_ is the
  // state itself, which fire_next hands on as the successor's predecessor. Both are plain pointers
  // and must stay valid while this object uses them.
  const auto count = static_cast<std::uint32_t>(model_->selected_occurrence_rules().size());
  records.reserve(count);
  for (std::uint32_t i = 1; i <= count; ++i) records.push_back(state.record(i));
  candidates = state.candidates();
  constant_time_count = state.constant_time_count();
  timed_count = state.timed_count();
  multiple_instantaneous = state.multiple_instantaneous();
  instantaneous_run = state.instantaneous_run();
  date = state.date();
  entry_date = state.entry_date();
  next_date = state.next_date();
  constant_time_date = state.constant_time_date();
  state_kind = state.state_kind();
  cursor = state.cursor();
  total_rate = state.total_rate();
  step_probability = state.step_probability();
  cumulated_mean_time = state.cumulated_mean_time();
  cumulated_probability = state.cumulated_probability();
  for (const std::int32_t entry : state.used_rules()) used_rules.push_back(entry);
}

// Rules are numbered from 1, here as in candidates, so 0 is not a valid number. The record of rule
// n is records[n - 1].
EVAL_OCCURRENCE_RULE& WHOLE_STATE::rule(std::uint32_t number) const {
  return *model_->selected_occurrence_rules()[number - 1];
}

double WHOLE_STATE::sum_before(const VRL_EXPR& node) const {
  return before_ != nullptr ? before_->sum_through(node) : 0.0;
}

// Code 68 looks back in time: it holds when its operand is true now or when the predecessor's sum
// for the node is positive.
bool WHOLE_STATE::foreign_boolean(const VRL_EXPR& node) {
  if (node.code != 68) return ATTR_VALUES::foreign_boolean(node);
  return boolean_of(node.first) || sum_before(node) > 0.0;
}

double WHOLE_STATE::foreign_real(const VRL_EXPR& node) {
  switch (node.code) {
    case 66: return date;
    // An integral over time: the operand is weighted by the time since entry and added to the
    // predecessor's sum. With value 3, entry 10, date 14 and an earlier sum of 5 this gives 3 × 4
    // + 5 = 17. Code 69 does the same with a truth value, and so measures how long the operand
    // held.
    case 67: return real_of(node.first) * (date - entry_date) + sum_before(node);
    case 69: return (boolean_of(node.first) ? 1.0 : 0.0) * (date - entry_date) + sum_before(node);
    default: return ATTR_VALUES::foreign_real(node);
  }
}

// Rebuilds records, candidates and dates in one pass in rule order. state_kind starts at 0 (no
// transition), becomes 2 for a timed or constant-time rule and 1 for an instantaneous one, and
// does not leave 1 during the pass. A failing rule makes the result false, but the remaining
// records are still filled.
bool WHOLE_STATE::compute_plain() {
  next_date = constant_time_date = -1.0;
  state_kind = constant_time_count = timed_count = multiple_instantaneous = 0;
  candidates.clear();
  bool result = true;
  const auto count = static_cast<std::uint32_t>(records.size());
  for (std::uint32_t i = 1; i <= count; ++i) {
    EVAL_OCCURRENCE_RULE& occurrence = rule(i);
    OCCURRENCE_RECORD& record = records[i - 1];
    if (!occurrence.next_date(*this, entry_date, record.date, record.chosen, &record.values)) result = false;
    if (record.chosen == 0) continue;
    const std::int32_t k = occurrence.law;
    // After an instantaneous rule timed ones no longer count, whereas constant-time ones still
    // update next_date and constant_time_date.
    if (state_kind == 1 && timed_law(k)) continue;
    next_date = next_date == -1.0 ? record.date : std::min(next_date, record.date);
    if (state_kind != 1) {
      state_kind = k == 1 ? 1 : 2;
      // The first instantaneous rule throws out the candidates gathered before it, so its place in
      // the rule order does not matter.
      if (k == 1) {
        candidates.clear();
        timed_count = constant_time_count = 0;
      }
    }
    if (constant_time(k)) {
      // Keeps the earliest constant-time date. With entry 0 and constant-time rules dated 8, 5 and
      // 9 in turn, 5 drives out 8 and 9 is skipped; rules of equal date stay together.
      if (constant_time_date == -1.0 || record.date < constant_time_date) {
        constant_time_date = record.date;
        if (constant_time_count > 0) {
          std::erase_if(candidates, [&](std::uint32_t c) { return records[c - 1].date != entry_date; });
          constant_time_count = 0;
        }
      } else if (record.date > constant_time_date) {
        continue;
      }
    }
    if (state_kind != 1) {
      if (constant_time(k))
        ++constant_time_count;
      else
        ++timed_count;
    }
    if (k == 1 && occurrence.alternatives.size() > 1) ++multiple_instantaneous;
    if (state_kind == 1 && k != 1) continue;
    candidates.push_back(i);
  }
  // Has to follow the loop, since it compares the candidates with the final next_date.
  if (!check_simultaneous()) result = false;
  // A rule that has a date but no transition is suspended: its date moves on by the time spent in
  // this state, so the remaining delay is unchanged. With entry 10, a predecessor's date of 12 and
  // next date 13 it becomes 15, again 2 ahead.
  if (model_->model_type_bits() >= 8 && before_ != nullptr && entry_date < next_date) {
    for (std::uint32_t i = 0; i < count; ++i) {
      OCCURRENCE_RECORD& record = records[i];
      if (record.date >= 0.0 && record.chosen == 0) record.date = before_->date_of(i + 1) + (next_date - entry_date);
    }
  }
  if (state_kind == 1) instantaneous_run = before_ != nullptr ? before_->instantaneous_run() + 1 : 1;
  return result;
}

// Thins out the candidates due together at next_date, favouring those met first. If constant-time
// A, timed B, constant-time C and timed D are due, A and B are kept, C and D dropped; a kept
// instantaneous rule drops all that follow it at that date. The answer is false only when the
// reporter's report() answers true.
bool WHOLE_STATE::check_simultaneous() {
  const std::int32_t policy = model_->simultaneous_policy();
  if (policy == 0 || !(multiple_instantaneous > 1 || constant_time_count > 1)) return true;
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  constant_time_count = timed_count = 0;
  bool instantaneous_kept = false, constant_time_kept = false, timed_kept = false, dropped = false;
  std::string names;
  const SYMBOL_POOL& pool = model_->pool();
  // The predicate carries its state from one candidate to the next through captured references, so
  // it relies on one call per candidate, in order.
  std::erase_if(candidates, [&](std::uint32_t c) {
    OCCURRENCE_RECORD& record = records[c - 1];
    if (record.date != next_date) return false;
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    const std::int32_t k = occurrence.law;
    const bool timed = state_kind != 1 && !constant_time(k);
    if (switches.simultaneous && !timed) {
      names += std::string(" ") + pool.text_or_empty(occurrence.object) + "(" + pool.text_or_empty(occurrence.name) + ")";
    }
    if (instantaneous_kept || (constant_time_kept && (!timed || timed_kept))) {
      // A dropped rule loses its date and choice as well, so its record no longer shows a
      // transition.
      record.date = -1.0;
      record.chosen = 0;
      dropped = true;
      return true;
    }
    if (constant_time(k)) {
      ++constant_time_count;
      constant_time_kept = true;
    }
    if (timed) {
      ++timed_count;
      timed_kept = true;
    }
    if (k == 1) instantaneous_kept = true;
    multiple_instantaneous = k == 1 ? 1 : 0;
    return false;
  });
  if (!dropped || !switches.simultaneous) return true;
  // Turned off before reporting, so the message is not repeated until the switch is set again.
  switches.simultaneous = false;
  const char* id = policy == 2 ? "VRLSEQ_simultaneous_occurrences_error" : "VRLSEQ_simultaneous_occurrences";
  return !order0_reporter().report(id, names.c_str());
}

bool WHOLE_STATE::compute_transitions() {
  // Law 2 records start blank, while the others enter compute_plain with the dates they carry.
  for (std::uint32_t i = 1; i <= records.size(); ++i)
    if (rule(i).law == 2) records[i - 1] = OCCURRENCE_RECORD();
  total_rate = step_probability = 0.0;
  if (!compute_plain()) return false;
  if (state_kind == 1 || timed_count == 0) {
    total_rate = step_probability = 1.0;
    // Rules due together fire together, so their branch probabilities multiply: 0.3 and 0.5 give
    // 0.15.
    if (state_kind == 1)
      for (const std::uint32_t c : candidates) {
        const OCCURRENCE_RECORD& record = records[c - 1];
        if (record.date == next_date && record.chosen <= record.values.size())
          step_probability *= record.values[record.chosen - 1];
      }
    return true;
  }
  // -1 stands for no probability. It remains when no law 2 candidate is found below.
  step_probability = -1.0;
  // A constant-time rule due on entry leaves no time for the others, which are removed together
  // with their dates and choices.
  if (constant_time_date == entry_date && constant_time_count > 0) {
    std::erase_if(candidates, [&](std::uint32_t c) {
      if (constant_time(rule(c).law)) return false;
      records[c - 1].chosen = 0;
      records[c - 1].date = -1.0;
      return true;
    });
    timed_count = 0;
  } else {
    // Only the first law 2 candidate may get next_date, and not even that one if the date belongs
    // to a constant-time rule; the others go out of reach, so at most one of them fires. Rates 2
    // and 6 give a total of 8 and a step probability of 2 / 8 = 0.25.
    bool first = true;
    for (const std::uint32_t c : candidates) {
      if (rule(c).law != 2) continue;
      OCCURRENCE_RECORD& record = records[c - 1];
      const double rate = record.values.empty() ? 0.0 : record.values.front();
      record.date = first && next_date != constant_time_date ? next_date : OUT_OF_REACH_DATE;
      if (first) step_probability = rate;
      first = false;
      total_rate += rate;
    }
  }
  if (step_probability < 0.0 && total_rate > 0.0)
    step_probability = 1.0;
  else if (total_rate > 0.0)
    step_probability /= total_rate;
  return true;
}

bool WHOLE_STATE::stabilize() {
  USED_RULE_LIST used;
  used.reserve(USED_RULE_BUFFER_SIZE);
  // Only a positive result is a success. After 0 or -1 the list of used rules is still copied
  // before false is returned.
  const int result = model_->run_interaction_rules(*this, cursor, 0, &used);
  if (result != -1) used.set_capacity(used.count());
  used_rules.clear();
  for (const std::int32_t entry : used) used_rules.push_back(entry);
  return result > 0;
}

// Builds the successor on a copy of this state: cumulated quantities first, then the actions of
// each due rule, then stabilisation. entry is filled before the first test, so it is written even
// when null is returned. Null means no usable next date, a report that answered true, a failed
// action or a failed stabilisation.
std::unique_ptr<WHOLE_STATE> WHOLE_STATE::fire_next(HISTORY_ENTRY& entry) {
  for (const std::uint32_t c : candidates)
    if (records[c - 1].date == next_date) entry.pairs.emplace_back(c, records[c - 1].chosen);
  entry.date = next_date;
  if (next_date < 0.0 || entry_date > next_date) return nullptr;
  // The successor: this state's values and records, entered at the next date.
  std::unique_ptr<WHOLE_STATE> successor(new WHOLE_STATE(*this));
  // Sums and earlier dates are read from a VRL_STATE_INT, so the predecessor is the simulated
  // state and not this copy. With source_ null, a state fired from the successor in turn would
  // have no predecessor.
  successor->before_ = source_;
  successor->source_ = nullptr;
  successor->candidates.clear();
  successor->date = successor->entry_date = next_date;
  successor->next_date = -1.0;
  successor->constant_time_date = -1.0;
  successor->instantaneous_run = 0;
  successor->cursor = SATURATION_CURSOR();
  successor->total_rate = successor->step_probability = 0.0;
  successor->used_rules.clear();
  // A negative mean time is passed on as -1. Otherwise a step with a positive total rate and a
  // known probability adds the mean stay, 0.125 for a rate of 8, and other steps add the time
  // spent.
  if (cumulated_mean_time < 0.0)
    successor->cumulated_mean_time = -1.0;
  else if (step_probability >= 0.0 && timed_count > 0 && total_rate > 0.0)
    successor->cumulated_mean_time = cumulated_mean_time + 1.0 / total_rate;
  else
    successor->cumulated_mean_time = cumulated_mean_time + (next_date - entry_date);
  // The absolute value lets a step probability of -1 leave the product unchanged.
  successor->cumulated_probability = cumulated_probability * std::fabs(step_probability);
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  const std::int32_t policy = model_->dependent_policy();
  const SYMBOL_POOL& pool = model_->pool();
  for (const std::uint32_t c : candidates) {
    OCCURRENCE_RECORD& record = successor->records[c - 1];
    if (record.date != next_date) continue;
    EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    // Tested on the successor, which already bears the actions of the rules fired earlier in this
    // loop, so their effect on the condition shows here.
    if (policy != 0 && switches.dependent && occurrence.condition != 0 &&
        !successor->boolean_of(VRL_OPERAND::sub_expression(occurrence.condition))) {
      const std::string names =
          std::string(pool.text_or_empty(occurrence.object)) + "(" + pool.text_or_empty(occurrence.name) + ")";
      switches.dependent = false;
      if (order0_reporter().report(policy == 2 ? "VRLSEQ_dependent_occurrences_error" : "VRLSEQ_dependent_occurrences",
                                   names.c_str()))
        return nullptr;
    }
    if (record.chosen >= 1 && record.chosen <= occurrence.alternatives.size() &&
        !model_->actions().execute_list(occurrence.alternatives[record.chosen - 1].actions, *successor))
      return nullptr;
    record.date = -1.0;
    record.chosen = 0;
  }
  // Waits until the actions of all due rules are done, so that the interaction rules do not react
  // to a half-fired state.
  if (!successor->stabilize()) return nullptr;
  return successor;
}

// Brings the records back to their contents on entry: the predecessor's records, with the rules
// due at its next_date cleared as fire_next does. Without a predecessor they become blank. The
// candidates and dates of the state itself are not touched.
void WHOLE_STATE::reenter() {
  instantaneous_run = 0;
  if (before_ == nullptr) {
    for (OCCURRENCE_RECORD& record : records) record = OCCURRENCE_RECORD();
    return;
  }
  for (std::uint32_t i = 1; i <= records.size(); ++i) records[i - 1] = before_->record(i);
  const std::vector<std::uint32_t> previous_candidates = before_->candidates();
  for (const std::uint32_t c : previous_candidates) {
    OCCURRENCE_RECORD& record = records[c - 1];
    if (record.date != before_->next_date()) continue;
    record.date = -1.0;
    record.chosen = 0;
  }
}

// Turns names into numbers for set_chosen_transition. A null object keeps the transition already
// due, an empty rule name accepts any rule of the object, and the first match in candidate order
// wins.
bool WHOLE_STATE::choose_transition_by_name(const char* object, const char* rule_name, const char* transition) {
  if (state_kind == 0) return !order0_reporter().report("VRLSEQ_error_transition_not_fired");
  if (object == nullptr) {
    if (transition != nullptr && *transition != '\0') return !order0_reporter().report("VRLSEQ_error_empty_object_name");
    return set_chosen_transition(0, 0);
  }
  if (model_->find_object(object) == nullptr) return !order0_reporter().report("VRLSEQ_error_object_not_defined", object);
  const SYMBOL_POOL& pool = model_->pool();
  const std::uint32_t object_name = pool.find(object);
  const std::uint32_t wanted_rule = rule_name != nullptr && *rule_name != '\0' ? pool.find(rule_name) : 0;
  const std::uint32_t wanted_transition = transition != nullptr ? pool.find(transition) : 0;
  // Kept apart from wanted_rule, so that a given name for which find answers 0 is not taken for a
  // missing one.
  const bool rule_given = rule_name != nullptr && *rule_name != '\0';
  for (const std::uint32_t c : candidates) {
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    if (occurrence.object != object_name || (rule_given && occurrence.name != wanted_rule)) continue;
    for (std::uint32_t t = 1; t <= occurrence.alternatives.size(); ++t)
      if (wanted_transition != 0 && occurrence.alternatives[t - 1].name == wanted_transition)
        return set_chosen_transition(c, t);
  }
  return !order0_reporter().report("VRLSEQ_error_choose_transition_failed", transition != nullptr ? transition : "");
}

// Makes the chosen transition the one due next, then works out the step probability again. Rule 0
// keeps the present choice, and a rule with transition 0 is refused. Timed and constant-time rules
// accept only transition 1, an instantaneous one any of its alternatives.
bool WHOLE_STATE::set_chosen_transition(std::uint32_t rule_number, std::uint32_t transition) {
  const bool candidate =
      rule_number != 0 && std::find(candidates.begin(), candidates.end(), rule_number) != candidates.end();
  if (rule_number != 0 && transition != 0) {
    if (!candidate) return !order0_reporter().report("VRLSEQ_error_choose_transition");
    EVAL_OCCURRENCE_RULE& occurrence = rule(rule_number);
    OCCURRENCE_RECORD& record = records[rule_number - 1];
    const std::int32_t k = occurrence.law;
    if (k == 1) {
      if (transition > occurrence.alternatives.size()) return !order0_reporter().report("VRLSEQ_error_choose_transition");
      record.chosen = transition;
      order0_reporter().report("VRLSEQ_info_transition_set",
                               model_->pool().text_or_empty(occurrence.alternatives[transition - 1].name));
    } else if (transition == 1 && !constant_time(k)) {
      // The timed rule is made to fire at once. Other candidates already dated at entry go out of
      // reach, except those of law 3.
      record.date = next_date = entry_date;
      for (const std::uint32_t c : candidates)
        if (c != rule_number && records[c - 1].date == next_date && rule(c).law != 3)
          records[c - 1].date = OUT_OF_REACH_DATE;
    } else if (transition == 1 && record.date == constant_time_date) {
      next_date = constant_time_date;
      for (const std::uint32_t c : candidates)
        if (records[c - 1].chosen != 0 && !constant_time(rule(c).law)) records[c - 1].date = OUT_OF_REACH_DATE;
    } else {
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
    }
  } else if (rule_number == 0 && state_kind != 1) {
    // With no rule named, the due set must be clear-cut: a single timed rule, or constant-time
    // rules only.
    std::int32_t timed = 0, fixed = 0;
    for (const std::uint32_t c : candidates)
      if (records[c - 1].date == next_date) ++(constant_time(rule(c).law) ? fixed : timed);
    if (!((timed == 1 && fixed == 0) || (timed == 0 && fixed > 0)))
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
  } else if (rule_number != 0) {
    return !order0_reporter().report("VRLSEQ_error_choose_transition");
  }
  // Avoids dividing by zero. Otherwise the due values are multiplied and divided by the total: a
  // rate of 2 out of 8 gives 0.25, and a branch of 0.7 with total 1 gives 0.7.
  if (!(total_rate > 0.0)) {
    step_probability = total_rate;
  } else {
    step_probability = 1.0 / total_rate;
    for (const std::uint32_t c : candidates) {
      const OCCURRENCE_RECORD& record = records[c - 1];
      if (record.date != next_date) continue;
      if (rule(c).law == 3)
        step_probability = -1.0;
      else if (record.chosen >= 1 && record.chosen <= record.values.size())
        step_probability *= record.values[record.chosen - 1];
    }
  }
  return true;
}

// Moves the first due rule to the entry date plus the duration. An instantaneous state accepts
// only 0. Other states may not pass the constant-time date, apart from a tolerance relative to the
// duration: with entry 10 and constant-time date 15, a duration of 5 is accepted and 6 refused.
bool WHOLE_STATE::set_transition_duration(double duration, bool report) {
  if (state_kind == 1) {
    if (duration == 0.0) return true;
  } else if (duration >= 0.0 &&
             (constant_time_date < 0.0 || entry_date + duration <= constant_time_date + duration * 1e-7)) {
    std::uint32_t first = 0;
    for (const std::uint32_t c : candidates)
      if (records[c - 1].date == next_date) {
        first = c;
        break;
      }
    if (first == 0) return false;
    const std::int32_t k = rule(first).law;
    // Law 17 cannot be moved, and law 3 only to the constant-time date, within the tolerance.
    if (k != 1 && k != 17 && (k != 3 || std::fabs(constant_time_date - entry_date - duration) <= duration * 1e-7)) {
      // Both change together, because a candidate counts as due only while its date equals
      // next_date.
      records[first - 1].date = next_date = entry_date + duration;
      return true;
    }
  }
  if (report) order0_reporter().report("VRLSEQ_error_trans_duration");
  return false;
}

// ---------------------------------------------------------------------------------------------
// Comparison

namespace {

// Plain equality would count two NaN results as a difference.
bool same_real(double one, double other) { return one == other || (std::isnan(one) && std::isnan(other)); }

}  // namespace

STEP_CHECK::STEP_CHECK(const char* step) : step_(step), on_(simulation_check().enabled) {}

STEP_CHECK::~STEP_CHECK() {
  // Ends a recording that compare has not already ended; compare clears the flag.
  if (step_recorded_) order0_reporter().stop_recording();
}

// Saves what computing the twin could disturb: generator states, report switches and the
// reporter's threshold. Its reports are recorded separately for compare. unshelter must follow
// before the real step runs.
void STEP_CHECK::shelter() {
  random_generator().save_state();
  // A current generator other than the process-wide one needs its own save; the process-wide one
  // is already covered.
  other_generator_ = current_generator() != nullptr && current_generator() != &random_generator();
  if (other_generator_) current_generator()->save_state();
  simultaneous_ = occurrence_report_switches().simultaneous;
  dependent_ = occurrence_report_switches().dependent;
  ERROR_MANAGER& reporter = order0_reporter();
  threshold_ = reporter.threshold();
  twin_recorded_ = reporter.start_recording(twin_reports_, ERROR_MANAGER::FILTERED::KEPT);
  reporter.set_threshold(1000);
}

// Puts everything back, so that the real step meets the same random values and switches as the
// twin; otherwise different draws would show up as differences.
void STEP_CHECK::unshelter() {
  ERROR_MANAGER& reporter = order0_reporter();
  reporter.set_threshold(threshold_);
  if (twin_recorded_) reporter.stop_recording();
  occurrence_report_switches() = {simultaneous_, dependent_};
  random_generator().restore_state();
  if (other_generator_ && current_generator() != nullptr) current_generator()->restore_state();
  // The step's reports are recorded only if the twin's were, since compare needs both lists.
  step_recorded_ = twin_recorded_ && reporter.start_recording(step_reports_, ERROR_MANAGER::FILTERED::KEPT);
}

// Holds the twin against the state after the real step and describes only the first difference
// found.
void STEP_CHECK::compare(const WHOLE_STATE& whole, const VRL_STATE_INT& state, bool same_result) {
  if (step_recorded_) order0_reporter().stop_recording();
  const bool recorded = step_recorded_;
  step_recorded_ = false;
  SIMULATION_CHECK& check = simulation_check();
  ++check.steps;
  std::ostringstream difference;
  // The heading is written only while the text is empty, so a later call cannot replace the first
  // finding.
  auto differs = [&](const char* what) -> std::ostringstream& {
    if (difference.tellp() == 0) difference << "simulation check: " << step_ << ": " << what;
    return difference;
  };
  if (!same_result) differs("result");
  if (recorded && twin_reports_.reports() != step_reports_.reports()) differs("reports");
  if (!whole.same_vector(state)) differs("values");
  const auto count = static_cast<std::uint32_t>(whole.records.size());
  for (std::uint32_t i = 1; i <= count && difference.tellp() == 0; ++i) {
    const OCCURRENCE_RECORD mine = state.record(i);
    const OCCURRENCE_RECORD& theirs = whole.records[i - 1];
    if (!same_real(mine.date, theirs.date) || mine.chosen != theirs.chosen || mine.values != theirs.values)
      differs("record") << ' ' << i << ": date " << mine.date << " / " << theirs.date << ", chosen " << mine.chosen
                        << " / " << theirs.chosen << ", values " << mine.values.size() << " / " << theirs.values.size();
  }
  if (difference.tellp() == 0 && state.candidates() != whole.candidates) differs("candidates");
  auto scalar = [&](const char* what, double mine, double theirs) {
    if (difference.tellp() == 0 && !same_real(mine, theirs)) differs(what) << ' ' << mine << " / " << theirs;
  };
  scalar("constant-time count", state.constant_time_count(), whole.constant_time_count);
  scalar("timed count", state.timed_count(), whole.timed_count);
  scalar("multiple instantaneous", state.multiple_instantaneous(), whole.multiple_instantaneous);
  scalar("instantaneous run", state.instantaneous_run(), whole.instantaneous_run);
  scalar("date", state.date(), whole.date);
  scalar("entry date", state.entry_date(), whole.entry_date);
  scalar("next date", state.next_date(), whole.next_date);
  scalar("constant-time date", state.constant_time_date(), whole.constant_time_date);
  scalar("state kind", state.state_kind(), whole.state_kind);
  scalar("total rate", state.total_rate(), whole.total_rate);
  scalar("step probability", state.step_probability(), whole.step_probability);
  scalar("cumulated mean time", state.cumulated_mean_time(), whole.cumulated_mean_time);
  scalar("cumulated probability", state.cumulated_probability(), whole.cumulated_probability);
  const SATURATION_CURSOR& cursor = state.cursor();
  if (difference.tellp() == 0 &&
      (cursor.current_stage != whole.cursor.current_stage || cursor.current_rule != whole.cursor.current_rule ||
       cursor.next_rule != whole.cursor.next_rule || cursor.next_attribute != whole.cursor.next_attribute ||
       cursor.interrupted != whole.cursor.interrupted || cursor.turn != whole.cursor.turn))
    differs("cursor");
  const USED_RULE_LIST& used = state.used_rules();
  // The counts are compared first, so that std::equal does not read past the end of the shorter
  // list.
  if (difference.tellp() == 0 &&
      (used.count() != whole.used_rules.size() ||
       !std::equal(whole.used_rules.begin(), whole.used_rules.end(), used.begin())))
    differs("used rules") << ' ' << used.count() << " / " << whole.used_rules.size();
  if (difference.tellp() == 0) return;
  ++check.differences;
  // Later differences are still counted and printed, but the first is kept, as one wrong step can
  // upset those after it.
  if (check.first_difference.empty()) check.first_difference = difference.str();
  std::fprintf(stderr, "%s\n", difference.str().c_str());
  if (check.abort_on_difference) std::abort();
}

