// vrl_state.cpp: states and sequences of the step-by-step simulation.
#include "order0/vrl_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "order0/operation_catalogue.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "utils/error_manager.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_state", line, name); }

bool constant_time(std::int32_t law) { return law == 3 || law == 17; }
bool timed_law(std::int32_t law) { return law != 1 && !constant_time(law); }

/// Size of the used-rule buffer of a stabilisation.
std::uint32_t used_rule_buffer_size = 2000;

}  // namespace

OCCURRENCE_REPORT_SWITCHES& occurrence_report_switches() {
  static OCCURRENCE_REPORT_SWITCHES switches;
  return switches;
}

// ---------------------------------------------------------------------------------------------
// VRL_STATE

VRL_STATE::VRL_STATE(EVAL_MODEL& model) : ATTR_VALUES(model.values()), model_(&model) {
  records_.resize(model.selected_occurrence_rules().size());
}

VRL_STATE::VRL_STATE(const VRL_STATE& state, const ATTR_VALUES* source)
    : ATTR_VALUES(source != nullptr ? *source : static_cast<const ATTR_VALUES&>(state)), model_(state.model_) {
  take_occurrences(state);
}

void VRL_STATE::take_occurrences(const VRL_STATE& state) {
  records_ = state.records_;
  date_ = entry_date_ = state.entry_date_;
  next_date_ = state.next_date_;
  state_kind_ = state.state_kind_;
  constant_time_count_ = state.constant_time_count_;
  timed_count_ = state.timed_count_;
  multiple_instantaneous_ = state.multiple_instantaneous_;
  instantaneous_run_ = 0;
}

void VRL_STATE::reenter() {
  instantaneous_run_ = 0;
  if (previous_ == nullptr) {
    for (OCCURRENCE_RECORD& record : records_) record = OCCURRENCE_RECORD();
    return;
  }
  records_ = previous_->records_;
  for (const std::uint32_t c : previous_->candidates_) {
    OCCURRENCE_RECORD& record = records_[c - 1];
    if (record.date != previous_->next_date_) continue;
    record.date = -1.0;
    record.chosen = 0;
  }
}

EVAL_OCCURRENCE_RULE& VRL_STATE::rule(std::uint32_t number) const {
  return *model_->selected_occurrence_rules()[number - 1];
}

const char* VRL_STATE::text(std::uint32_t handle) const { return model_->pool().text_or_empty(handle); }

VRL_STATE* VRL_STATE::make_successor(const ATTR_VALUES* source) const { return new VRL_STATE(*this, source); }

template <class F>
void VRL_STATE::filter_candidates(F keep) {
  candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(), [&](std::uint32_t c) { return !keep(c); }),
                    candidates_.end());
}

bool VRL_STATE::compute_transitions() {
  next_date_ = constant_time_date_ = -1.0;
  state_kind_ = constant_time_count_ = timed_count_ = multiple_instantaneous_ = 0;
  candidates_.clear();
  bool result = true;
  const std::uint32_t count = static_cast<std::uint32_t>(records_.size());
  for (std::uint32_t i = 1; i <= count; ++i) {
    EVAL_OCCURRENCE_RULE& occurrence = rule(i);
    OCCURRENCE_RECORD& record = records_[i - 1];
    if (!occurrence.next_date(*this, entry_date_, record.date, record.chosen, &record.values)) result = false;
    if (record.chosen == 0) continue;
    const std::int32_t k = occurrence.law;
    if (state_kind_ == 1 && timed_law(k)) continue;
    next_date_ = next_date_ == -1.0 ? record.date : std::min(next_date_, record.date);
    if (state_kind_ != 1) {
      state_kind_ = k == 1 ? 1 : 2;
      if (k == 1) {
        candidates_.clear();
        timed_count_ = constant_time_count_ = 0;
      }
    }
    if (constant_time(k)) {
      if (constant_time_date_ == -1.0 || record.date < constant_time_date_) {
        constant_time_date_ = record.date;
        if (constant_time_count_ > 0) {
          filter_candidates([&](std::uint32_t c) { return records_[c - 1].date == entry_date_; });
          constant_time_count_ = 0;
        }
      } else if (record.date > constant_time_date_) {
        continue;
      }
    }
    if (state_kind_ != 1) {
      if (constant_time(k))
        ++constant_time_count_;
      else
        ++timed_count_;
    }
    if (k == 1 && occurrence.alternatives.size() > 1) ++multiple_instantaneous_;
    if (state_kind_ == 1 && k != 1) continue;
    candidates_.push_back(i);
  }
  if (!check_simultaneous()) result = false;
  // Dates of rules that are no candidates age with the time the state lasts.
  if (model_->model_type_bits() >= 8 && previous_ != nullptr && entry_date_ < next_date_) {
    for (std::uint32_t i = 0; i < count; ++i) {
      OCCURRENCE_RECORD& record = records_[i];
      if (record.date >= 0.0 && record.chosen == 0 && i < previous_->records_.size())
        record.date = previous_->records_[i].date + (next_date_ - entry_date_);
    }
  }
  if (state_kind_ == 1) instantaneous_run_ = previous_ != nullptr ? previous_->instantaneous_run_ + 1 : 1;
  return result;
}

bool VRL_STATE::check_simultaneous() {
  const std::int32_t policy = model_->simultaneous_policy();
  if (policy == 0 || !(multiple_instantaneous_ > 1 || constant_time_count_ > 1)) return true;
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  constant_time_count_ = timed_count_ = 0;
  bool instantaneous_kept = false, constant_time_kept = false, timed_kept = false, dropped = false;
  std::string names;
  filter_candidates([&](std::uint32_t c) {
    OCCURRENCE_RECORD& record = records_[c - 1];
    if (record.date != next_date_) return true;
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    const std::int32_t k = occurrence.law;
    const bool timed = state_kind_ != 1 && !constant_time(k);
    if (switches.simultaneous && !timed) {
      names += " ";
      names += text(occurrence.object);
      names += "(";
      names += text(occurrence.name);
      names += ")";
    }
    if (instantaneous_kept || (constant_time_kept && (!timed || timed_kept))) {
      record.date = -1.0;
      record.chosen = 0;
      dropped = true;
      return false;
    }
    if (constant_time(k)) {
      ++constant_time_count_;
      constant_time_kept = true;
    }
    if (timed) {
      ++timed_count_;
      timed_kept = true;
    }
    if (k == 1) instantaneous_kept = true;
    multiple_instantaneous_ = k == 1 ? 1 : 0;
    return true;
  });
  if (!dropped || !switches.simultaneous) return true;
  switches.simultaneous = false;
  const char* id = policy == 2 ? "VRLSEQ_simultaneous_occurrences_error" : "VRLSEQ_simultaneous_occurrences";
  return !order0_reporter().report(id, names.c_str());
}

void VRL_STATE::delete_successors() {
  VRL_STATE* state = next_;
  next_ = nullptr;
  while (state != nullptr) {
    VRL_STATE* following = state->next_;
    delete state;
    state = following;
  }
}

void VRL_STATE::unlink() {
  forget_sums_after();
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  previous_ = next_ = nullptr;
}

void VRL_STATE::link_successor(VRL_STATE& successor) {
  successor.date_ = successor.entry_date_ = next_date_;
  successor.next_date_ = -1.0;
  successor.previous_ = this;
  successor.next_ = next_;
  if (next_ != nullptr) next_->previous_ = &successor;
  next_ = &successor;
  successor.forget_sums_after();
}

void VRL_STATE::forget_sums_after() {
  for (VRL_STATE* state = next_; state != nullptr; state = state->next_) state->sums_before_.clear();
}

void VRL_STATE::reset() {
  delete_successors();
  for (OCCURRENCE_RECORD& record : records_) record = OCCURRENCE_RECORD();
  next_date_ = -1.0;
  candidates_.clear();
}

VRL_STATE* VRL_STATE::fire(const ATTR_VALUES* source) {
  if (next_date_ < 0.0 || entry_date_ > next_date_) return nullptr;
  VRL_STATE* successor = make_successor(source);
  link_successor(*successor);
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  const std::int32_t policy = model_->dependent_policy();
  for (const std::uint32_t c : candidates_) {
    OCCURRENCE_RECORD& record = successor->records_[c - 1];
    if (record.date != next_date_) continue;
    EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    if (policy != 0 && switches.dependent && occurrence.condition != 0 &&
        !successor->boolean_of(VRL_OPERAND::sub_expression(occurrence.condition))) {
      const std::string names = std::string(text(occurrence.object)) + "(" + text(occurrence.name) + ")";
      switches.dependent = false;
      if (order0_reporter().report(policy == 2 ? "VRLSEQ_dependent_occurrences_error" : "VRLSEQ_dependent_occurrences",
                                   names.c_str())) {
        successor->unlink();
        delete successor;
        return nullptr;
      }
    }
    if (source == nullptr && record.chosen >= 1 && record.chosen <= occurrence.alternatives.size() &&
        !model_->actions().execute_list(occurrence.alternatives[record.chosen - 1].actions, *successor)) {
      successor->unlink();
      delete successor;
      return nullptr;
    }
    record.date = -1.0;
    record.chosen = 0;
  }
  return successor;
}

VRL_STATE* VRL_STATE::fire_step(const ATTR_VALUES* source) { return fire(source); }

VRL_STATE* VRL_STATE::next_state(const ATTR_VALUES* source) {
  VRL_STATE* successor = fire_step(source);
  if (successor == nullptr || source != nullptr || successor->stabilize()) return successor;
  successor->unlink();
  delete successor;
  return nullptr;
}

bool VRL_STATE::stabilize() { return model_->stabilize(*this); }

void VRL_STATE::save_changes(HISTORY_ENTRY& entry) const {
  for (const std::uint32_t c : candidates_)
    if (records_[c - 1].date == next_date_) entry.pairs.emplace_back(c, records_[c - 1].chosen);
  entry.date = next_date_;
}

bool VRL_STATE::set_transition_duration(double duration, bool report) {
  if (state_kind_ == 1) {
    if (duration == 0.0) return true;
  } else if (duration >= 0.0 &&
             (constant_time_date_ < 0.0 || entry_date_ + duration <= constant_time_date_ + duration * 1e-7)) {
    std::uint32_t first = 0;
    for (const std::uint32_t c : candidates_)
      if (records_[c - 1].date == next_date_) {
        first = c;
        break;
      }
    if (first == 0) return false;
    const std::int32_t k = rule(first).law;
    if (k != 1 && k != 17 &&
        (k != 3 || std::fabs(constant_time_date_ - entry_date_ - duration) <= duration * 1e-7)) {
      records_[first - 1].date = next_date_ = entry_date_ + duration;
      return true;
    }
  }
  if (report) order0_reporter().report("VRLSEQ_error_trans_duration");
  return false;
}

bool VRL_STATE::foreign_boolean(const VRL_EXPR& node) {
  if (node.code != 68) {
    check(__LINE__, "unknown_foreign_operator");
    return false;
  }
  return boolean_of(node.first) || sum_before(node) > 0.0;
}

double VRL_STATE::foreign_real(const VRL_EXPR& node) {
  switch (node.code) {
    case 66:
      return date_;
    case 67:
      return real_of(node.first) * (date_ - entry_date_) + sum_before(node);
    case 69:
      return (boolean_of(node.first) ? 1.0 : 0.0) * (date_ - entry_date_) + sum_before(node);
    default:
      check(__LINE__, "unknown_foreign_operator");
      return 0.0;
  }
}

double VRL_STATE::sum_before(const VRL_EXPR& node) {
  auto kept = [&node](const VRL_STATE& state) -> const double* {
    for (const auto& [key, sum] : state.sums_before_)
      if (key == &node) return &sum;
    return nullptr;
  };
  // Back to the nearest state that knows its sum (the initial state's is 0), then forward,
  // each state's sum being its predecessor's plus the predecessor's share.
  std::vector<VRL_STATE*> unknown;
  double sum = 0.0;
  for (VRL_STATE* state = this; state->previous_ != nullptr; state = state->previous_) {
    if (const double* known = kept(*state)) {
      sum = *known;
      break;
    }
    unknown.push_back(state);
  }
  for (auto at = unknown.rbegin(); at != unknown.rend(); ++at) {
    VRL_STATE& before = *(*at)->previous_;
    if (node.code == 68)
      sum += before.boolean_of(node.first) ? 1.0 : 0.0;
    else
      sum += (node.code == 67 ? before.real_of(node.first) : (before.boolean_of(node.first) ? 1.0 : 0.0)) *
             (before.next_date_ - before.entry_date_);
    (*at)->sums_before_.emplace_back(&node, sum);
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------
// VRL_STATE_INT

VRL_STATE_INT::VRL_STATE_INT(EVAL_MODEL& model) : VRL_STATE(model) {}

VRL_STATE_INT::VRL_STATE_INT(const VRL_STATE_INT& state, const ATTR_VALUES* source) : VRL_STATE(state, source) {}

VRL_STATE* VRL_STATE_INT::make_successor(const ATTR_VALUES* source) const { return new VRL_STATE_INT(*this, source); }

bool VRL_STATE_INT::compute_transitions() {
  for (std::uint32_t i = 1; i <= records_.size(); ++i)
    if (rule(i).law == 2) records_[i - 1] = OCCURRENCE_RECORD();
  total_rate_ = step_probability_ = 0.0;
  if (!VRL_STATE::compute_transitions()) return false;
  if (state_kind_ == 1 || timed_count_ == 0) {
    total_rate_ = step_probability_ = 1.0;
    if (state_kind_ == 1)
      for (const std::uint32_t c : candidates_) {
        const OCCURRENCE_RECORD& record = records_[c - 1];
        if (record.date == next_date_ && record.chosen <= record.values.size())
          step_probability_ *= record.values[record.chosen - 1];
      }
    return true;
  }
  step_probability_ = -1.0;
  if (constant_time_date_ == entry_date_ && constant_time_count_ > 0) {
    filter_candidates([&](std::uint32_t c) {
      if (constant_time(rule(c).law)) return true;
      records_[c - 1].chosen = 0;
      records_[c - 1].date = -1.0;
      return false;
    });
    timed_count_ = 0;
  } else {
    bool first = true;
    for (const std::uint32_t c : candidates_) {
      if (rule(c).law != 2) continue;
      OCCURRENCE_RECORD& record = records_[c - 1];
      const double rate = record.values.empty() ? 0.0 : record.values.front();
      record.date = first && next_date_ != constant_time_date_ ? next_date_ : OUT_OF_REACH_DATE;
      if (first) step_probability_ = rate;
      first = false;
      total_rate_ += rate;
    }
  }
  // A constant-time step keeps -1 (no rate to divide by).
  if (step_probability_ < 0.0 && total_rate_ > 0.0)
    step_probability_ = 1.0;
  else if (total_rate_ > 0.0)
    step_probability_ /= total_rate_;
  return true;
}

void VRL_STATE_INT::reset() {
  VRL_STATE::reset();
  cursor_ = SATURATION_CURSOR();
}

VRL_STATE_INT* VRL_STATE_INT::fire_timed(const ATTR_VALUES* source) {
  auto* successor = static_cast<VRL_STATE_INT*>(fire(source));
  if (successor != nullptr) carry_cumulation(*successor);
  return successor;
}

void VRL_STATE_INT::carry_cumulation(VRL_STATE_INT& successor) const {
  if (cumulated_mean_time_ < 0.0)
    successor.cumulated_mean_time_ = -1.0;
  else if (step_probability_ >= 0.0 && timed_count_ > 0 && total_rate_ > 0.0)
    successor.cumulated_mean_time_ = cumulated_mean_time_ + 1.0 / total_rate_;
  else
    successor.cumulated_mean_time_ = cumulated_mean_time_ + (next_date_ - entry_date_);
  successor.cumulated_probability_ = cumulated_probability_ * std::fabs(step_probability_);
}

VRL_STATE_INT* VRL_STATE_INT::make_next_state() {
  if (next_date_ < 0.0 || entry_date_ > next_date_) return nullptr;
  auto* successor = static_cast<VRL_STATE_INT*>(make_successor(nullptr));
  link_successor(*successor);
  carry_cumulation(*successor);
  return successor;
}

int VRL_STATE_INT::apply_transition(std::int32_t mode) {
  cursor_.stepping_mode = mode;
  if (cursor_.current_stage == 0 && cursor_.current_rule == 0 && previous_ != nullptr) {
    // The due candidates of the previous state not applied yet still have their record here.
    for (const std::uint32_t c : previous_->candidates()) {
      OCCURRENCE_RECORD& record = records_[c - 1];
      if (record.date != previous_->next_date() || record.chosen == 0) continue;
      const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
      const ATTR_VALUES before(*this);
      const bool done = record.chosen <= occurrence.alternatives.size() &&
                        model_->actions().execute_list(occurrence.alternatives[record.chosen - 1].actions, *this);
      record.date = -1.0;
      record.chosen = 0;
      if (!done) return 0;
      if (!equals(before)) {
        cursor_.interrupted = true;
        return -1;
      }
    }
    used_rules_.reserve(used_rule_buffer_size);
  }
  cursor_.interrupted = false;
  int result = model_->run_interaction_rules(*this, cursor_, 0, &used_rules_);
  while (result == -1 && (mode > 2 || (mode == 2 && cursor_.current_rule != 0)))
    result = model_->run_interaction_rules(*this, cursor_, 0, &used_rules_);
  keep_used_rules(result);
  return result;
}

void VRL_STATE_INT::keep_used_rules(int result) {
  // A paused stabilisation goes on in the buffer; a finished one keeps only what it recorded.
  if (result != -1) used_rules_.set_capacity(used_rules_.count());
}

VRL_STATE* VRL_STATE_INT::fire_step(const ATTR_VALUES* source) { return fire_timed(source); }

bool VRL_STATE_INT::stabilize() {
  used_rules_.reserve(used_rule_buffer_size);
  const int result = model_->run_interaction_rules(*this, cursor_, 0, &used_rules_);
  keep_used_rules(result);
  return result > 0;
}

bool VRL_STATE_INT::choose_transition_by_name(const char* object, const char* rule_name, const char* transition) {
  if (state_kind_ == 0) return !order0_reporter().report("VRLSEQ_error_transition_not_fired");
  if (object == nullptr) {
    // A transition is known by its object: named alone, it is refused, not replaced by the
    // state's own choice.
    if (transition != nullptr && *transition != '\0') return !order0_reporter().report("VRLSEQ_error_empty_object_name");
    return set_chosen_transition(0, 0);
  }
  if (model_->find_object(object) == nullptr) return !order0_reporter().report("VRLSEQ_error_object_not_defined", object);
  const SYMBOL_POOL& pool = model_->pool();
  const std::uint32_t object_name = pool.find(object);
  const std::uint32_t wanted_rule = rule_name != nullptr && *rule_name != '\0' ? pool.find(rule_name) : 0;
  const std::uint32_t wanted_transition = transition != nullptr ? pool.find(transition) : 0;
  const bool rule_given = rule_name != nullptr && *rule_name != '\0';
  for (const std::uint32_t c : candidates_) {
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    if (occurrence.object != object_name || (rule_given && occurrence.name != wanted_rule)) continue;
    for (std::uint32_t t = 1; t <= occurrence.alternatives.size(); ++t)
      if (wanted_transition != 0 && occurrence.alternatives[t - 1].name == wanted_transition)
        return set_chosen_transition(c, t);
  }
  return !order0_reporter().report("VRLSEQ_error_choose_transition_failed", transition != nullptr ? transition : "");
}

bool VRL_STATE_INT::set_chosen_transition(std::uint32_t rule_number, std::uint32_t transition) {
  const bool candidate =
      rule_number != 0 && std::find(candidates_.begin(), candidates_.end(), rule_number) != candidates_.end();
  if (rule_number != 0 && transition != 0) {
    if (!candidate) return !order0_reporter().report("VRLSEQ_error_choose_transition");
    EVAL_OCCURRENCE_RULE& occurrence = rule(rule_number);
    OCCURRENCE_RECORD& record = records_[rule_number - 1];
    const std::int32_t k = occurrence.law;
    if (k == 1) {
      if (transition > occurrence.alternatives.size()) return !order0_reporter().report("VRLSEQ_error_choose_transition");
      record.chosen = transition;
      order0_reporter().report("VRLSEQ_info_transition_set", text(occurrence.alternatives[transition - 1].name));
    } else if (transition == 1 && !constant_time(k)) {
      record.date = next_date_ = entry_date_;
      for (const std::uint32_t c : candidates_)
        if (c != rule_number && records_[c - 1].date == next_date_ && rule(c).law != 3)
          records_[c - 1].date = OUT_OF_REACH_DATE;
    } else if (transition == 1 && record.date == constant_time_date_) {
      next_date_ = constant_time_date_;
      for (const std::uint32_t c : candidates_)
        if (records_[c - 1].chosen != 0 && !constant_time(rule(c).law)) records_[c - 1].date = OUT_OF_REACH_DATE;
    } else {
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
    }
  } else if (rule_number == 0 && state_kind_ != 1) {
    std::int32_t timed = 0, fixed = 0;
    for (const std::uint32_t c : candidates_)
      if (records_[c - 1].date == next_date_) ++(constant_time(rule(c).law) ? fixed : timed);
    if (!((timed == 1 && fixed == 0) || (timed == 0 && fixed > 0)))
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
  } else if (rule_number != 0) {
    return !order0_reporter().report("VRLSEQ_error_choose_transition");
  }
  if (!(total_rate_ > 0.0)) {
    step_probability_ = total_rate_;
  } else {
    step_probability_ = 1.0 / total_rate_;
    for (const std::uint32_t c : candidates_) {
      const OCCURRENCE_RECORD& record = records_[c - 1];
      if (record.date != next_date_) continue;
      if (rule(c).law == 3)
        step_probability_ = -1.0;
      else if (record.chosen >= 1 && record.chosen <= record.values.size())
        step_probability_ *= record.values[record.chosen - 1];
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sequences

VRL_SEQUENCE::VRL_SEQUENCE(EVAL_MODEL& model) : model_(&model) {}

VRL_SEQUENCE::~VRL_SEQUENCE() { delete_chain(); }

void VRL_SEQUENCE::delete_chain() {
  if (initial_ != nullptr) {
    initial_->delete_successors();
    delete initial_;
  }
  initial_ = current_ = nullptr;
}

VRL_STATE* VRL_SEQUENCE::new_initial_state() { return new VRL_STATE(*model_); }

std::uint32_t VRL_SEQUENCE::depth() const {
  std::uint32_t count = 0;
  for (VRL_STATE* state = current_; state != nullptr; state = state->previous()) ++count;
  return count;
}

bool VRL_SEQUENCE::initialize() {
  if (current_ != initial_) return false;
  occurrence_report_switches() = OCCURRENCE_REPORT_SWITCHES();
  if (initial_ == nullptr) initial_ = current_ = new_initial_state();
  if (!initial_->stabilize()) return false;
  if (first_target(0, 1) != 0) return !order0_reporter().report("VRLSEQ_initial_state_is_a_target");
  backtrack_all();
  return true;
}

std::uint32_t VRL_SEQUENCE::first_target(std::uint32_t from, std::int32_t kind) const {
  if (current_ == nullptr) return 0;
  const DYNTAB<SIMULATION_TARGET>& targets = simulation_targets();
  for (std::uint32_t k = from; k < targets.count(); ++k) {
    const SIMULATION_TARGET& target = targets[k];
    if (kind != 0 && target.kind != kind) continue;
    const bool instantaneous = current_->state_kind() == 1;
    if (target.state_condition == 1 ? !instantaneous : target.state_condition != 0 && instantaneous) continue;
    if (target.condition > 0 && current_->boolean_of(VRL_OPERAND::sub_expression(target.condition))) return k + 1;
  }
  return 0;
}

bool VRL_SEQUENCE::backtrack() {
  if (current_ == nullptr || current_ == initial_) return !order0_reporter().report("VRLSEQ_error_no_backtrack");
  current_ = current_->previous();
  current_->delete_successors();
  if (!history_.empty()) history_.pop_back();
  if (history_.empty()) history_.emplace_back();
  history_.back() = HISTORY_ENTRY();
  end_mark_ = false;
  return true;
}

void VRL_SEQUENCE::backtrack_all() {
  current_ = initial_;
  if (initial_ != nullptr) initial_->reset();
  history_.assign(1, HISTORY_ENTRY());
  end_mark_ = false;
}

bool VRL_SEQUENCE::restart() {
  VRL_SEQUENCE::backtrack_all();
  delete_chain();
  return initialize();
}

bool VRL_SEQUENCE::fire_next() {
  if (current_ == nullptr) return false;
  if (history_.empty()) history_.emplace_back();
  current_->save_changes(history_.back());
  history_.emplace_back();
  VRL_STATE* successor = current_->next_state(nullptr);
  if (successor == nullptr) {
    end_mark_ = true;
    return false;
  }
  current_ = successor;
  return true;
}

VRL_STATE* VRL_SEQUENCE_INT::new_initial_state() { return new VRL_STATE_INT(*model_); }

bool VRL_SEQUENCE_INT::initialize() {
  occurrence_report_switches() = OCCURRENCE_REPORT_SWITCHES();
  if (initial_ == nullptr) initial_ = current_ = new_initial_state();
  used_rule_buffer_size = 2000;
  VRL_SEQUENCE::backtrack_all();
  if (start_mode_ != 0) {
    // Left inside no stage: the first stabilisation starts afresh.
    current_int()->cursor().current_stage = static_cast<std::uint32_t>(-1);
    return true;
  }
  return current_->stabilize() && current_->compute_transitions();
}

void VRL_SEQUENCE_INT::backtrack_all() {
  VRL_SEQUENCE::backtrack_all();
  if (initial_ != nullptr) initial_->compute_transitions();
}

bool VRL_SEQUENCE_INT::choose_transition(std::int32_t mode) {
  VRL_STATE_INT* state = current_int();
  if (state == nullptr) return false;
  const SATURATION_CURSOR& cursor = state->cursor();
  const bool inside_step = state != initial_ && (cursor.current_stage != 0 || cursor.current_rule != 0 ||
                                                 cursor.interrupted);
  if (!inside_step) {
    if (history_.empty()) history_.emplace_back();
    state->save_changes(history_.back());
    history_.emplace_back();
    state = state->make_next_state();
    if (state == nullptr) {
      end_mark_ = true;
      return false;
    }
    current_ = state;
  }
  const int result = state->apply_transition(mode);
  if (result == 0) {
    end_mark_ = true;
    return false;
  }
  if (result == 1 && state->cursor().current_stage == 0 && state->cursor().current_rule == 0 &&
      !state->compute_transitions())
    end_mark_ = true;
  return true;
}

bool VRL_SEQUENCE_INT::fire_next() {
  if (current_ == nullptr) return false;
  // A step that could not be made fails too, not only the computation of the candidates.
  const bool fired = VRL_SEQUENCE::fire_next();
  const bool result = current_->compute_transitions();
  if (!result) end_mark_ = true;
  return fired && result;
}
