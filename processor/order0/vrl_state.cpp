// vrl_state.cpp: states and sequences of the step-by-step simulation.
#include "order0/vrl_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "order0/operation_catalogue.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_state", line, name); }

// Laws 3 and 17 are treated alike here, but some tests further down name law 3 alone, so the two
// are not interchangeable everywhere.
bool constant_time(std::int32_t law) { return law == 3 || law == 17; }
// What is neither instantaneous (law 1) nor constant-time: law 2 gives true, laws 1, 3 and 17 give
// false.
bool timed_law(std::int32_t law) { return law != 1 && !constant_time(law); }

/// The most rules the list of a stabilisation's used rules holds.
constexpr std::uint32_t USED_RULES_LISTED = 2000;

}  // namespace

// Shared by the whole process. Each switch goes off after its first report, and initialising a
// sequence puts both back on, so a conflict is told once per sequence.
OCCURRENCE_REPORT_SWITCHES& occurrence_report_switches() {
  static OCCURRENCE_REPORT_SWITCHES switches;
  return switches;
}

// ---------------------------------------------------------------------------------------------
// Records

RECORD_SUMMARY RECORD_SUMMARY::of_items(const STORED_RECORD* items, std::size_t first, std::size_t count,
                                        const void* context) {
  // `context` is the class table of all the rules, so it is indexed by the position in the whole
  // array, `first + k`, and not by the position in this page. Without a table each active record
  // counts as other timed.
  const auto* classes = static_cast<const std::uint8_t*>(context);
  RECORD_SUMMARY summary;
  for (std::size_t k = 0; k < count; ++k) {
    const STORED_RECORD& record = items[k];
    const std::uint8_t kind = classes != nullptr ? classes[first + k] : 0;
    // The date stored in such a record is a placeholder of -1, its true date coming from
    // `effective`. It is therefore only counted; entering its date in the minima would make every
    // page look overdue.
    if ((kind & RC_KEPT_EXPONENTIAL) != 0 && (record.flags & RF_EXPLICIT) == 0) {
      if (record.chosen != 0) ++summary.timed_active;
    } else if (record.chosen != 0) {
      ++summary.plain_active;
      if (record.chosen > 1) ++summary.chosen_beyond_first;
      if (record.date < summary.earliest_active) summary.earliest_active = record.date;
      if ((kind & RC_INSTANTANEOUS) != 0) {
        ++summary.instantaneous;
        if ((kind & RC_MULTIPLE) != 0) ++summary.multiple;
        if (record.date < summary.instantaneous_date) summary.instantaneous_date = record.date;
      } else if ((kind & RC_CONSTANT_TIME) != 0) {
        ++summary.constant_time;
        // A new minimum restarts the count and an equal date adds to it: dates 5, 3, 3 give date 3
        // with a count of 2.
        if (record.date < summary.constant_time_date) {
          summary.constant_time_date = record.date;
          summary.at_constant_time_date = 1;
        } else if (record.date == summary.constant_time_date) {
          ++summary.at_constant_time_date;
        }
      } else {
        ++summary.other_timed;
        if (record.date < summary.other_timed_date) summary.other_timed_date = record.date;
      }
    } else if (record.date > summary.latest_inactive) {
      summary.latest_inactive = record.date;
    }
  }
  return summary;
}

// Must give what `of_items` would give over both ranges together, because whole pages are summed
// up from the summaries of their parts.
RECORD_SUMMARY RECORD_SUMMARY::combine(const RECORD_SUMMARY& one, const RECORD_SUMMARY& other) {
  RECORD_SUMMARY summary;
  summary.timed_active = one.timed_active + other.timed_active;
  summary.plain_active = one.plain_active + other.plain_active;
  summary.chosen_beyond_first = one.chosen_beyond_first + other.chosen_beyond_first;
  summary.earliest_active = std::min(one.earliest_active, other.earliest_active);
  summary.latest_inactive = std::max(one.latest_inactive, other.latest_inactive);
  summary.instantaneous = one.instantaneous + other.instantaneous;
  summary.multiple = one.multiple + other.multiple;
  summary.instantaneous_date = std::min(one.instantaneous_date, other.instantaneous_date);
  summary.constant_time = one.constant_time + other.constant_time;
  // Counts at the earliest constant-time date add up only when both sides share that date: 2 at
  // 4.0 and 3 at 4.0 make 5, but 2 at 4.0 and 3 at 6.0 leave 2 at 4.0.
  if (one.constant_time_date == other.constant_time_date) {
    summary.constant_time_date = one.constant_time_date;
    summary.at_constant_time_date = one.at_constant_time_date + other.at_constant_time_date;
  } else {
    const RECORD_SUMMARY& earlier = one.constant_time_date < other.constant_time_date ? one : other;
    summary.constant_time_date = earlier.constant_time_date;
    summary.at_constant_time_date = earlier.at_constant_time_date;
  }
  summary.other_timed = one.other_timed + other.other_timed;
  summary.other_timed_date = std::min(one.other_timed_date, other.other_timed_date);
  return summary;
}

// ---------------------------------------------------------------------------------------------
// VRL_STATE

VRL_STATE::VRL_STATE(EVAL_MODEL& model) : VRL_STATE(model, false) {}

// `exponential_kept` picks the class table, and with it whether exponential records are dated
// through the candidates or by their own stored date. The records are given that same table as the
// context of their summaries.
VRL_STATE::VRL_STATE(EVAL_MODEL& model, bool exponential_kept)
    : ATTR_VALUES(model.values()),
      model_(&model),
      index_(&model.simulation_index()),
      classes_(index_->record_classes(exponential_kept)),
      exponentials_kept_(exponential_kept) {
  records_ = OCCURRENCE_RECORDS(index_->occurrence_count(), [](std::size_t) { return STORED_RECORD{}; }, classes_);
  parameters_ = PARAMETER_VALUES(index_->parameter_total(), [](std::size_t) { return 0.0; });
}

// The values come from `source` when one is given, everything else from `state`. The copy has no
// candidates and is not linked into the chain; `link_successor` does that. The memo shared for
// successors is preferred to the state's own when there is one.
VRL_STATE::VRL_STATE(const VRL_STATE& state, const ATTR_VALUES* source)
    : ATTR_VALUES(source != nullptr ? *source : static_cast<const ATTR_VALUES&>(state)),
      model_(state.model_),
      index_(state.index_),
      classes_(state.classes_),
      exponentials_kept_(state.exponentials_kept_),
      memo_(state.successors_memo_ == nullptr ? state.memo_ : *state.successors_memo_) {
  take_occurrences(state);
}

// The interpreter is copied too: until this state computes its own transitions, its exponential
// records are still dated by the candidates of the state that computed them, which must therefore
// stay alive. The date restarts at the entry date.
void VRL_STATE::take_occurrences(const VRL_STATE& state) {
  records_ = state.records_;
  parameters_ = state.parameters_;
  interpreter_ = state.interpreter_;
  touched_ = state.touched_;
  computed_values_ = state.computed_values_;
  computed_ = state.computed_;
  noisy_occurrences_ = state.noisy_occurrences_;
  date_ = entry_date_ = state.entry_date_;
  next_date_ = state.next_date_;
  state_kind_ = state.state_kind_;
  constant_time_count_ = state.constant_time_count_;
  timed_count_ = state.timed_count_;
  multiple_instantaneous_ = state.multiple_instantaneous_;
  instantaneous_run_ = 0;
}

// Puts the records back as they were on entry. The initial state gets blank ones; another state
// takes its predecessor's again and, as `fire` did, empties those due at the predecessor's next
// date. The predecessor must still have the candidates and next date it was fired with.
void VRL_STATE::reenter() {
  instantaneous_run_ = 0;
  if (previous_ == nullptr) {
    records_ = OCCURRENCE_RECORDS(index_->occurrence_count(), [](std::size_t) { return STORED_RECORD{}; }, classes_);
    interpreter_ = this;
    candidates_.clear();
    touched_.clear();
    computed_values_ = VALUE_WORDS();
    computed_ = false;
    return;
  }
  records_ = previous_->records_;
  parameters_ = previous_->parameters_;
  interpreter_ = previous_->interpreter_;
  touched_ = previous_->touched_;
  computed_values_ = previous_->computed_values_;
  computed_ = previous_->computed_;
  noisy_occurrences_ = previous_->noisy_occurrences_;
  for (const std::uint32_t c : previous_->candidates_at(previous_->next_date_)) empty_record(c);
}

// Rules are numbered from 1, and 0 means no rule elsewhere in this class; passing 0 here would
// index before the table.
EVAL_OCCURRENCE_RULE& VRL_STATE::rule(std::uint32_t number) const {
  return *model_->selected_occurrence_rules()[number - 1];
}

const char* VRL_STATE::text(std::uint32_t handle) const { return model_->pool().text_or_empty(handle); }

// Virtual, so that `fire` builds a state of the same class as the one it leaves. The caller owns
// the result until it is linked.
VRL_STATE* VRL_STATE::make_successor(const ATTR_VALUES* source) const { return new VRL_STATE(*this, source); }

// Gives the date and chosen transition as they are to be read, which for a kept exponential rule
// may differ from what is stored. Re-dating all of a state's exponential rules then takes a few
// fields of that state instead of one write per record.
std::pair<double, std::uint32_t> VRL_STATE::effective(std::uint32_t number) const {
  const STORED_RECORD& stored = records_[number - 1];
  if (!exponential_kept(number) || (stored.flags & RF_EXPLICIT) != 0) return {stored.date, stored.chosen};
  if (stored.chosen == 0) return {-1.0, 0};
  // An exponential rule with a chosen transition is dated by the candidates of the state that
  // computed its record: in a run, the first one at its date and the others out of reach once
  // dated, else at the entry date; out of them, skipped in an instantaneous state, else dropped.
  const VRL_STATE& owner = *interpreter_;
  // In a run the exponential members may all count, one of them, or none; a rule left out by that
  // mark is no candidate although its number lies in the range.
  if (const CANDIDATE_ITEM* item = owner.item_of(number);
      item != nullptr && (!item->run || item->exponentials == CANDIDATE_ITEM::ALL ||
                          (item->exponentials == CANDIDATE_ITEM::ONLY && item->only == number))) {
    if (!owner.exponential_dated_) return {owner.compute_entry_, stored.chosen};
    return {number == owner.first_exponential_ ? owner.first_exponential_date_ : OUT_OF_REACH_DATE, stored.chosen};
  }
  // An instantaneous state lists only instantaneous candidates, so an exponential rule is absent
  // from them without having been dropped and keeps its transition.
  if (owner.state_kind_ == 1) return {owner.compute_entry_, stored.chosen};
  return {-1.0, 0};
}

double VRL_STATE::date_of(std::uint32_t number) const { return effective(number).first; }

std::uint32_t VRL_STATE::chosen_of(std::uint32_t number) const { return effective(number).second; }

// The record holds just a flag; the number of values is the rule's own parameter count. Without
// the flag the parameter slots may hold old values, so none is offered.
std::uint32_t VRL_STATE::value_count(std::uint32_t number) const {
  return (records_[number - 1].flags & RF_VALUES) != 0 ? index_->occurrence(number).parameter_count : 0;
}

// `k` counts from 1: with an offset of 10, value 2 is read at position 11. Outside the range the
// answer is 0.
double VRL_STATE::value_of(std::uint32_t number, std::uint32_t k) const {
  if (k < 1 || k > value_count(number)) return 0.0;
  return parameters_[index_->occurrence(number).parameter_offset + k - 1];
}

OCCURRENCE_RECORD VRL_STATE::record(std::uint32_t number) const {
  OCCURRENCE_RECORD record;
  std::tie(record.date, record.chosen) = effective(number);
  const std::uint32_t count = value_count(number);
  for (std::uint32_t k = 1; k <= count; ++k) record.values.push_back(value_of(number, k));
  return record;
}

// Every later change of a record goes through here. A chosen transition of 0 drops the rule from
// any run, because run membership requires a chosen one; a single candidate stays listed until its
// caller removes it. `touch` puts the rule among those computed again in the next refresh.
void VRL_STATE::write_record(std::uint32_t number, double date, std::uint32_t chosen, bool touch) {
  STORED_RECORD stored = records_[number - 1];
  // A constant-time member of a run that keeps a chosen transition but changes its date stands
  // alone among the candidates from now on.
  if (chosen != 0 && date != stored.date && (classes_[number - 1] & RC_CONSTANT_TIME) != 0)
    if (const CANDIDATE_ITEM* item = item_of(number); item != nullptr && item->run && run_member(*item, number, stored))
      detach(number);
  stored.date = date;
  stored.chosen = chosen;
  // From here on the stored date of an exponential rule counts as written, and `effective` no
  // longer asks the candidates.
  if (exponential_kept(number)) stored.flags |= RF_EXPLICIT;
  records_.set(number - 1, stored);
  if (touch) touched_.push_back(number);
}

// Writes the outcome of a computation, replacing the flags as a whole. With `kept` the date is
// stored as -1 and the explicit flag stays clear, which hands the dating over to the candidates.
void VRL_STATE::store_computed(std::uint32_t number, double date, std::uint32_t chosen,
                               const std::vector<double>& values, bool kept) {
  STORED_RECORD stored;
  stored.date = kept ? -1.0 : date;
  stored.chosen = chosen;
  stored.flags = static_cast<std::uint8_t>((values.empty() ? 0 : RF_VALUES) |
                                           (exponential_kept(number) && !kept ? RF_EXPLICIT : 0));
  records_.set(number - 1, stored);
  const std::uint32_t offset = index_->occurrence(number).parameter_offset;
  // The parameters of all rules lie in one array, so values beyond the rule's own count are cut
  // off: a third value for a rule of two would overwrite the next rule's first.
  const std::size_t count = std::min<std::size_t>(values.size(), index_->occurrence(number).parameter_count);
  for (std::size_t k = 0; k < count; ++k) parameters_.set(offset + k, values[k]);
}

// Needs the items sorted and apart from each other. With items 1-4, 6-6 and 9-12, number 5 finds
// 6-6 as the first item beyond it, steps back to 1-4 and, being above 4, gives null. The pointer
// is lost at the next change of `candidates_`.
const CANDIDATE_ITEM* VRL_STATE::item_of(std::uint32_t number) const {
  auto at = std::upper_bound(candidates_.begin(), candidates_.end(), number,
                             [](std::uint32_t n, const CANDIDATE_ITEM& item) { return n < item.first; });
  if (at == candidates_.begin()) return nullptr;
  --at;
  return number <= at->last ? &*at : nullptr;
}

// Gives the first exponential member, passing over constant-time ones, or 0 when the run has none.
// The callback answers true to go on and false to stop.
std::uint32_t VRL_STATE::first_member(const CANDIDATE_ITEM& item) const {
  std::uint32_t found = 0;
  for_each_member(item, [&](std::uint32_t number) {
    if (!exponential_kept(number)) return true;
    found = number;
    return false;
  });
  return found;
}

// A run is a range of numbers that may also cover rules that are not candidates. An exponential
// rule belongs by the run's mark, a constant-time rule by having exactly the run's date; both need
// a chosen transition.
bool VRL_STATE::run_member(const CANDIDATE_ITEM& item, std::uint32_t number, const STORED_RECORD& record) const {
  if (record.chosen == 0) return false;
  if (exponential_kept(number))
    return item.exponentials == CANDIDATE_ITEM::ALL || (item.exponentials == CANDIDATE_ITEM::ONLY && item.only == number);
  return item.constants && (classes_[number - 1] & RC_CONSTANT_TIME) != 0 && record.date == run_constant_date_;
}

// Splits a run so that one rule stands alone: 3-9 without 5 becomes 3-4, 5 and 6-9. The number
// must lie in an item, since the search steps back without testing for the beginning.
void VRL_STATE::detach(std::uint32_t number) {
  auto at = std::upper_bound(candidates_.begin(), candidates_.end(), number,
                             [](std::uint32_t n, const CANDIDATE_ITEM& item) { return n < item.first; }) - 1;
  const CANDIDATE_ITEM whole = *at;
  auto part = [&](std::uint32_t first, std::uint32_t last) {
    CANDIDATE_ITEM made = whole;
    made.first = first;
    made.last = last;
    // The count is taken again from the records of the part, as the whole run's count cannot be
    // shared out. Rules are numbered from 1 and positions from 0, hence `first - 1`.
    made.count = records_between(first - 1, last).timed_active;
    if (made.exponentials == CANDIDATE_ITEM::ONLY) {
      // With a single exponential member, only the part holding it keeps it. If that member is the
      // rule being detached, neither part has one left.
      if (whole.only < first || whole.only > last) made.exponentials = CANDIDATE_ITEM::NONE;
      made.count = made.exponentials == CANDIDATE_ITEM::ONLY ? 1 : 0;
    } else if (made.exponentials == CANDIDATE_ITEM::NONE) {
      made.count = 0;
    }
    return made;
  };
  std::vector<CANDIDATE_ITEM> parts;
  if (number > whole.first) parts.push_back(part(whole.first, number - 1));
  parts.push_back({number, number, 1, false});
  if (number < whole.last) parts.push_back(part(number + 1, whole.last));
  at = candidates_.erase(at);
  // Inserted where the whole item stood, which keeps the rule order that `item_of` searches by.
  candidates_.insert(at, parts.begin(), parts.end());
}

// Sums up positions `from` up to but not including `to`, counted from 0: rules 3 to 9 are 2 to 9.
// A page wholly inside gives its ready summary, one wholly outside is passed over, and only those
// cut by a bound are opened.
RECORD_SUMMARY VRL_STATE::records_between(std::size_t from, std::size_t to) const {
  RECORD_SUMMARY summary;
  if (from >= to) return summary;
  records_.descend(
      [&](const RECORD_SUMMARY& page, std::size_t first, std::size_t count) {
        if (first >= to || first + count <= from) return false;
        if (first >= from && first + count <= to) {
          summary = RECORD_SUMMARY::combine(summary, page);
          return false;
        }
        return true;
      },
      [&](std::size_t first, const STORED_RECORD* items, std::size_t count) {
        const std::size_t begin = from > first ? from - first : 0;
        // The subtraction cannot wrap: a page starting at or beyond `to` was refused above and
        // does not get here.
        const std::size_t end = std::min(count, to - first);
        if (begin < end)
          summary = RECORD_SUMMARY::combine(
              summary, RECORD_SUMMARY::of_items(items + begin, first + begin, end - begin, classes_));
      });
  return summary;
}

std::vector<std::uint32_t> VRL_STATE::candidates() const {
  std::vector<std::uint32_t> list;
  for_each_candidate([&](std::uint32_t c) {
    list.push_back(c);
    return true;
  });
  return list;
}

// Takes any number, including 0 and those beyond the last rule. A single item is a candidate by
// being listed, while a rule within a run must also pass the membership test.
bool VRL_STATE::is_candidate(std::uint32_t number) const {
  if (number < 1 || number > records_.size()) return false;
  const CANDIDATE_ITEM* item = item_of(number);
  if (item == nullptr) return false;
  return !item->run || run_member(*item, number, records_[number - 1]);
}

// The result is in rule order, which is the order `fire` runs the actions in. Dates are compared
// exactly because a next date is copied from one of them, not calculated again.
std::vector<std::uint32_t> VRL_STATE::candidates_at(double date) const {
  std::vector<std::uint32_t> list;
  for (const CANDIDATE_ITEM& item : candidates_) {
    if (!item.run) {
      if (date_of(item.first) == date) list.push_back(item.first);
      continue;
    }
    // Within a run, the members dated as the candidates say, and those written since.
    const bool exponentials = item.exponentials != CANDIDATE_ITEM::NONE &&
                              (exponential_dated_ ? date == OUT_OF_REACH_DATE : date == compute_entry_);
    const bool constants = item.constants && date == run_constant_date_;
    if (exponentials || constants) {
      for_each_member(item, [&](std::uint32_t c) {
        if (date_of(c) == date) list.push_back(c);
        return true;
      });
      continue;
    }
    const std::size_t from = list.size();
    // At another date a run can only offer its first exponential member or rules written since, so
    // a long run need not be walked to find the one that is due.
    if (exponential_dated_ && first_exponential_ >= item.first && first_exponential_ <= item.last &&
        date_of(first_exponential_) == date)
      list.push_back(first_exponential_);
    for (const std::uint32_t c : touched_)
      if (c >= item.first && c <= item.last && c != first_exponential_ && is_candidate(c) && date_of(c) == date)
        list.push_back(c);
    // `touched_` is in order of writing and may name a rule twice; only the part added for this
    // run is sorted, as the earlier items are already in place.
    std::sort(list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
    list.erase(std::unique(list.begin() + static_cast<std::ptrdiff_t>(from), list.end()), list.end());
  }
  return list;
}

// Turns the records into single plain rules and runs of exponential ones. With exponential rules
// 2, 3 and 7 and plain rule 5 active among 10, it gives run 1-4 with 2, rule 5 alone, and run 6-10
// with 1.
std::vector<CANDIDATE_ITEM> VRL_STATE::active_items() const {
  std::vector<CANDIDATE_ITEM> items;
  std::uint32_t run_from = 1, run_count = 0;
  auto close_run = [&](std::uint32_t before) {
    if (run_count != 0) items.push_back({run_from, before - 1, run_count, true});
    run_count = 0;
  };
  records_.descend(
      [&](const RECORD_SUMMARY& summary, std::size_t, std::size_t) {
        // A page without active plain records cannot break a run, so its exponential count is
        // added without reading the records.
        if (summary.plain_active != 0) return true;
        run_count += summary.timed_active;
        return false;
      },
      [&](std::size_t first, const STORED_RECORD* items_here, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
          const auto number = static_cast<std::uint32_t>(first + k + 1);
          // An inactive rule is passed over without ending the run, so the numbers of a run need
          // not all be active.
          if (items_here[k].chosen == 0) continue;
          if (exponential_kept(number) && (items_here[k].flags & RF_EXPLICIT) == 0) {
            ++run_count;
            continue;
          }
          close_run(number);
          items.push_back({number, number, 1, false});
          run_from = number + 1;
        }
      });
  close_run(static_cast<std::uint32_t>(records_.size()) + 1);
  return items;
}

// Lists the rules whose records may have changed since the last computation; the others keep
// theirs. Leaving out a reason here would leave an outdated record in place, without any error.
std::vector<std::uint32_t> VRL_STATE::rules_to_refresh() const {
  std::vector<std::uint32_t> rules;
  const auto count = static_cast<std::uint32_t>(records_.size());
  // After a reset, and at an entry date not above -1 (exponential records then written as
  // they stand), every rule.
  if (refreshes_all()) {
    rules.resize(count);
    for (std::uint32_t i = 1; i <= count; ++i) rules[i - 1] = i;
    return rules;
  }
  // Compares the present values with those of the last computation and takes the rules that read a
  // slot that differs.
  index_->changed_slots(
      words(), computed_values_,
      [&](std::uint32_t slot) {
        const auto [first, end] = index_->occurrence_readers(slot);
        rules.insert(rules.end(), first, end);
      },
      &index_->occurrence_words());
  rules.insert(rules.end(), index_->volatile_occurrences().begin(), index_->volatile_occurrences().end());
  // Rules whose computation gave a message are computed again even if nothing they read has
  // changed, so that the message is given again too.
  rules.insert(rules.end(), noisy_occurrences_.begin(), noisy_occurrences_.end());
  rules.insert(rules.end(), touched_.begin(), touched_.end());
  // Plain records whose date has passed (their date becomes the entry date), or whose chosen
  // transition is not the first (a rule not due chooses its first one again).
  const double now = entry_date_;
  records_.descend(
      [&](const RECORD_SUMMARY& summary, std::size_t, std::size_t) {
        return summary.earliest_active < now || summary.chosen_beyond_first > 0;
      },
      [&](std::size_t first, const STORED_RECORD* items, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
          const auto number = static_cast<std::uint32_t>(first + k + 1);
          const STORED_RECORD& record = items[k];
          // Kept exponential records are left out because their stored date of -1 is before any
          // entry date used here and would bring them all in.
          if (record.chosen == 0 || (exponential_kept(number) && (record.flags & RF_EXPLICIT) == 0)) continue;
          if (record.date < now || record.chosen > 1) rules.push_back(number);
        }
      });
  std::sort(rules.begin(), rules.end());
  // One rule may be here for several reasons. After this it is computed once, in rule order, which
  // also settles the order of the messages.
  rules.erase(std::unique(rules.begin(), rules.end()), rules.end());
  return rules;
}

// Recomputes the listed records and then takes a snapshot of the values they were computed from. A
// failing rule makes the result false but does not stop the others, so the records end up
// complete.
bool VRL_STATE::refresh_records() {
  bool result = true;
  // Exponential records are computed afresh in each state, and kept by the candidates while
  // their date is the entry date (an entry date not above -1 leaves them as written, to be
  // computed again at the next computation).
  const bool keep = exponentials_kept_ && entry_date_ > -1.0;
  std::vector<std::uint32_t> written;
  std::vector<double> values;
  ERROR_MANAGER& reporter = order0_reporter();
  for (const std::uint32_t i : rules_to_refresh()) {
    EVAL_OCCURRENCE_RULE& occurrence = rule(i);
    double date = -1.0;
    std::uint32_t chosen = 0;
    values.clear();
    // A plain rule is given its present date, transition and values to work from; a kept
    // exponential rule starts from a blank record.
    if (!exponential_kept(i)) {
      std::tie(date, chosen) = effective(i);
      const std::uint32_t n = value_count(i);
      for (std::uint32_t k = 1; k <= n; ++k) values.push_back(value_of(i, k));
    }
    // A change in the report count is how a rule that gave a message is recognised.
    const std::uint64_t reports = reporter.report_count();
    if (!occurrence.next_date(*this, entry_date_, date, chosen, &values)) result = false;
    // Kept sorted, so the test and the insertion can both use a binary search. Nothing here takes
    // a rule off the list again.
    if (reporter.report_count() != reports && !std::binary_search(noisy_occurrences_.begin(), noisy_occurrences_.end(), i))
      noisy_occurrences_.insert(std::upper_bound(noisy_occurrences_.begin(), noisy_occurrences_.end(), i), i);
    store_computed(i, date, chosen, values, keep && exponential_kept(i));
    if (exponential_kept(i) && !keep) written.push_back(i);
  }
  // Taken after the loop; the next `rules_to_refresh` measures changes from this point.
  computed_values_ = words();
  computed_ = true;
  // The old marks have been dealt with by this computation and are replaced. The exponential rules
  // written with an explicit date are marked, so that the next refresh computes them again.
  touched_ = std::move(written);
  return result;
}

// Two ways to the same candidates: `gather_by_dates` works from page summaries and may decline,
// which it does before changing any field, so the slower way can start from the same point. After
// a reset the slower way is used directly.
void VRL_STATE::gather_candidates(bool afresh) {
  run_constant_date_ = -1.0;
  if (afresh || !gather_by_dates()) gather_rule_after_rule();
}

// Must give the same candidates, counts and next date as `gather_rule_after_rule`, including what
// that one owes to the order of the rules. Most pages are settled by their summary alone.
bool VRL_STATE::gather_by_dates() {
  const RECORD_SUMMARY all = records_.summary();
  const double entry = compute_entry_;
  // Rule after rule gives what follows only when no plain record with a chosen transition is
  // dated before the entry date.
  if (!(entry > -1.0) || !(all.earliest_active >= entry)) return false;
  // Nothing can happen: the state kind stays 0 and the next date -1, which `fire` takes as a
  // refusal.
  if (all.timed_active + all.plain_active == 0) return true;
  // -1 stands for no date yet, so the first date is taken as it is and later ones only if they are
  // earlier.
  auto take_date = [&](double date) { next_date_ = next_date_ == -1.0 ? date : std::min(next_date_, date); };
  if (all.instantaneous > 0) {
    // An instantaneous state: its instantaneous rules; its next date theirs, the constant-time
    // rules' and, for what comes before the first instantaneous rule, the timed rules'.
    const std::size_t first = first_record([](const RECORD_SUMMARY& page) { return page.instantaneous > 0; },
                                           [&](std::size_t k, const STORED_RECORD& record) {
                                             return record.chosen != 0 && (classes_[k] & RC_INSTANTANEOUS) != 0;
                                           });
    // Timed rules after the first instantaneous one do not touch the next date, those before it
    // do: with an instantaneous rule at 12, a timed one at 11 gives a next date of 11 if it stands
    // before, and 12 if after.
    const RECORD_SUMMARY before = records_between(0, first);
    take_date(all.instantaneous_date);
    if (all.constant_time > 0) take_date(all.constant_time_date);
    if (before.other_timed > 0) take_date(before.other_timed_date);
    if (before.timed_active > 0) take_date(entry);
    constant_time_date_ = all.constant_time > 0 ? all.constant_time_date : -1.0;
    state_kind_ = 1;
    multiple_instantaneous_ = static_cast<std::int32_t>(all.multiple);
    // Pages without an active instantaneous rule are skipped. Each rule found becomes an item of
    // its own, as runs are only used in timed states.
    records_.descend([](const RECORD_SUMMARY& page, std::size_t, std::size_t) { return page.instantaneous > 0; },
                     [&](std::size_t at, const STORED_RECORD* items, std::size_t count) {
                       for (std::size_t k = 0; k < count; ++k)
                         if (items[k].chosen != 0 && (classes_[at + k] & RC_INSTANTANEOUS) != 0) {
                           const auto number = static_cast<std::uint32_t>(at + k + 1);
                           candidates_.push_back({number, number, 1, false});
                         }
                     });
    return true;
  }
  // Timed: the exponential rules, the constant-time rules at the earliest constant-time date and
  // the other timed rules, those before the first constant-time rule at that date only at the
  // entry date when a later constant-time date came before it.
  state_kind_ = 2;
  const bool constants = all.constant_time > 0;
  const double constant_date = constants ? all.constant_time_date : -1.0;
  // `earliest` is the position of the first constant-time rule at the earliest date. If rule 2 is
  // at 9 and rule 5 at 7, it is position 4, and `later_before` is true because position 1 comes
  // before it.
  std::size_t earliest = records_.size();
  bool later_before = false;
  if (constants) {
    auto constant = [&](std::size_t k, const STORED_RECORD& record) {
      return record.chosen != 0 && (classes_[k] & RC_CONSTANT_TIME) != 0;
    };
    earliest = first_record(
        [&](const RECORD_SUMMARY& page) { return page.constant_time > 0 && page.constant_time_date == constant_date; },
        [&](std::size_t k, const STORED_RECORD& record) { return constant(k, record) && record.date == constant_date; });
    later_before = first_record([](const RECORD_SUMMARY& page) { return page.constant_time > 0; }, constant) < earliest;
    take_date(constant_date);
  }
  if (all.timed_active > 0) take_date(entry);
  if (all.other_timed > 0) take_date(all.other_timed_date);
  constant_time_date_ = constant_date;
  // Only the constant-time rules at the earliest date are counted, while the timed count takes in
  // all timed rules, also those that are not made candidates below.
  constant_time_count_ = constants ? static_cast<std::int32_t>(all.at_constant_time_date) : 0;
  timed_count_ = static_cast<std::int32_t>(all.timed_active + all.other_timed);
  run_constant_date_ = constant_date;
  // The other timed rules one by one; the runs between them.
  std::size_t from = 0;
  // Closes the stretch from `from` up to `to`, and lists it only if it holds an exponential rule
  // or a constant-time rule at the earliest date. Inactive rules and later constant-time ones may
  // lie within; `run_member` tells them apart.
  auto close_run = [&](std::size_t to) {
    if (to <= from) return;
    const RECORD_SUMMARY range = records_between(from, to);
    const bool members = constants && range.constant_time > 0 && range.constant_time_date == constant_date;
    if (range.timed_active > 0 || members) {
      CANDIDATE_ITEM run{static_cast<std::uint32_t>(from + 1), static_cast<std::uint32_t>(to), range.timed_active, true};
      run.constants = members;
      candidates_.push_back(run);
    }
  };
  records_.descend([](const RECORD_SUMMARY& page, std::size_t, std::size_t) { return page.other_timed > 0; },
                   [&](std::size_t at, const STORED_RECORD* items, std::size_t count) {
                     for (std::size_t k = 0; k < count; ++k) {
                       const std::size_t index = at + k;
                       const STORED_RECORD& record = items[k];
                       if (record.chosen == 0 || (classes_[index] & (RC_INSTANTANEOUS | RC_CONSTANT_TIME)) != 0 ||
                           (exponential_kept(static_cast<std::uint32_t>(index + 1)) && (record.flags & RF_EXPLICIT) == 0))
                         continue;
                       // The run ends here even when the rule itself is not taken as a candidate,
                       // so no run covers an active rule of this sort.
                       close_run(index);
                       from = index + 1;
                       // With entry date 3 and constant-time rules 2 at 9 and 5 at 7, a timed rule
                       // 3 at 8 is left out, while at 3 it would stay. A timed rule after rule 5
                       // is taken whatever its date.
                       if (index > earliest || !later_before || record.date == entry) {
                         const auto number = static_cast<std::uint32_t>(index + 1);
                         candidates_.push_back({number, number, 1, false});
                       }
                     }
                   });
  // The stretch after the last such rule; without any, it is the whole table as one run.
  close_run(records_.size());
  return true;
}

// The way that also copes with dates before the entry date. Its outcome depends on the rule order,
// since each active rule is judged by what came before it, and `gather_by_dates` has to reproduce
// this.
void VRL_STATE::gather_rule_after_rule() {
  // Rule after rule, the exponential rules of a run taken together: dated at the entry date,
  // timed, each a candidate unless the state is instantaneous.
  for (const CANDIDATE_ITEM& item : active_items()) {
    if (item.run) {
      if (state_kind_ == 1) continue;
      next_date_ = next_date_ == -1.0 ? compute_entry_ : std::min(next_date_, compute_entry_);
      state_kind_ = 2;
      timed_count_ += static_cast<std::int32_t>(item.count);
      candidates_.push_back(item);
      continue;
    }
    const std::uint32_t i = item.first;
    const double date = date_of(i);
    const std::int32_t k = rule(i).law;
    // Once the state is instantaneous, timed rules are passed over before they can lower the next
    // date. Constant-time rules still lower it and are left out further down.
    if (state_kind_ == 1 && timed_law(k)) continue;
    next_date_ = next_date_ == -1.0 ? date : std::min(next_date_, date);
    if (state_kind_ != 1) {
      state_kind_ = k == 1 ? 1 : 2;
      if (k == 1) {
        // The first instantaneous rule turns the state over: the candidates so far go, but the
        // next date keeps what they contributed.
        candidates_.clear();
        timed_count_ = constant_time_count_ = 0;
      }
    }
    if (constant_time(k)) {
      // Rules at 9, 7, 8 and 7 in turn: 9 is taken, 7 replaces it and restarts the count, 8 is
      // passed over, and the second 7 makes the count 2.
      if (constant_time_date_ == -1.0 || date < constant_time_date_) {
        constant_time_date_ = date;
        if (constant_time_count_ > 0) {
          // An earlier constant-time date removes what was gathered before it unless dated at the
          // entry date. A run of exponential rules is judged once for all its members, as they
          // share one date.
          std::erase_if(candidates_, [&](const CANDIDATE_ITEM& c) {
            return c.run ? compute_entry_ != entry_date_ : date_of(c.first) != entry_date_;
          });
          constant_time_count_ = 0;
        }
      } else if (date > constant_time_date_) {
        continue;
      }
    }
    if (state_kind_ != 1) {
      if (constant_time(k))
        ++constant_time_count_;
      else
        ++timed_count_;
    }
    // Counts the instantaneous rules that have a choice to make; one with a single transition does
    // not count towards a conflict in `check_simultaneous`.
    if (k == 1 && rule(i).alternatives.size() > 1) ++multiple_instantaneous_;
    if (state_kind_ == 1 && k != 1) continue;
    candidates_.push_back(item);
  }
}

// Brings the records up to date, gathers the candidates, then settles those that fall together. It
// can be called again on the same state, as each call starts from cleared results; a failure is
// remembered but does not cut the work short.
bool VRL_STATE::compute_transitions() {
  next_date_ = constant_time_date_ = -1.0;
  state_kind_ = constant_time_count_ = timed_count_ = multiple_instantaneous_ = 0;
  candidates_.clear();
  exponential_dated_ = false;
  first_exponential_ = 0;
  first_exponential_date_ = -1.0;
  // Asked before the refresh, which marks the records as computed and would change the answer.
  const bool afresh = refreshes_all();
  bool result = refresh_records();
  // From here the state's own candidates date its exponential records. This has to be set before
  // `check_simultaneous`, which asks for dates of run members.
  interpreter_ = this;
  compute_entry_ = entry_date_;
  gather_candidates(afresh);
  if (!check_simultaneous()) result = false;
  // The candidates stand in rule order, each item's rules apart from the others' (`item_of`
  // searches them so).
  const auto misplaced = [](const CANDIDATE_ITEM& one, const CANDIDATE_ITEM& next) {
    return one.first > one.last || one.last >= next.first;
  };
  if (!VRL_INVARIANT(std::adjacent_find(candidates_.begin(), candidates_.end(), misplaced) == candidates_.end() &&
                         (candidates_.empty() || candidates_.back().first <= candidates_.back().last),
                     "vrl_state", "candidates_in_rule_order"))
    std::sort(candidates_.begin(), candidates_.end(),
              [](const CANDIDATE_ITEM& one, const CANDIDATE_ITEM& other) { return one.first < other.first; });
  // Dates of rules that are no candidates age with the time the state lasts.
  if (model_->model_type_bits() >= 8 && previous_ != nullptr && entry_date_ < next_date_) {
    // Collected first and written afterwards, because writing changes the records that are being
    // walked.
    std::vector<std::uint32_t> aged;
    records_.descend([](const RECORD_SUMMARY& summary, std::size_t, std::size_t) { return summary.latest_inactive >= 0.0; },
                     [&](std::size_t first, const STORED_RECORD* items, std::size_t count) {
                       for (std::size_t k = 0; k < count; ++k) {
                         const auto number = static_cast<std::uint32_t>(first + k + 1);
                         if (items[k].chosen == 0 && items[k].date >= 0.0 &&
                             (!exponential_kept(number) || (items[k].flags & RF_EXPLICIT) != 0))
                           aged.push_back(number);
                       }
                     });
    for (const std::uint32_t i : aged)
      write_record(i, previous_->date_of(i) + (next_date_ - entry_date_), 0, false);
  }
  // The length of the unbroken series of instantaneous states ending here: the third in a row has
  // 3. A new state starts at 0, so a timed one ends the series, and computing again gives the same
  // number.
  if (state_kind_ == 1) instantaneous_run_ = previous_ != nullptr ? previous_->instantaneous_run_ + 1 : 1;
  return result;
}

// Policy 0 leaves simultaneous candidates as they are. Otherwise the rule order decides who stays,
// and the counts are made anew for those that stay and are due.
bool VRL_STATE::check_simultaneous() {
  const std::int32_t policy = model_->simultaneous_policy();
  if (policy == 0 || !(multiple_instantaneous_ > 1 || constant_time_count_ > 1)) return true;
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  constant_time_count_ = timed_count_ = 0;
  bool instantaneous_kept = false, constant_time_kept = false, timed_kept = false, dropped = false;
  std::string names;
  std::vector<CANDIDATE_ITEM> kept;
  // One candidate: it stays unless dated at the next date after one that stays.
  auto review = [&](std::uint32_t c) {
    if (date_of(c) != next_date_) return true;
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    const std::int32_t k = occurrence.law;
    const bool timed = state_kind_ != 1 && !constant_time(k);
    // Collected for the message whether the rule stays or is dropped, so the reader sees all the
    // parties to the conflict. Timed rules are not named.
    if (switches.simultaneous && !timed) {
      names += " ";
      names += text(occurrence.object);
      names += "(";
      names += text(occurrence.name);
      names += ")";
    }
    // With constant-time rules A and B and timed rules C and D due in that order, A stays, B goes,
    // C stays as the first timed one, and D goes. After a kept instantaneous rule all others due
    // go.
    if (instantaneous_kept || (constant_time_kept && (!timed || timed_kept))) {
      // Writing a chosen transition of 0 cannot split a run, so `candidates_` stays as it is while
      // the loop below walks it.
      write_record(c, -1.0, 0);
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
  };
  for (const CANDIDATE_ITEM& item : candidates_) {
    if (!item.run) {
      if (review(item.first)) kept.push_back(item);
      continue;
    }
    const bool exponentials_due =
        item.exponentials != CANDIDATE_ITEM::NONE && item.count > 0 && compute_entry_ == next_date_;
    const bool constants_due = item.constants && run_constant_date_ == next_date_;
    // Nothing in this run falls at the next date, so it takes no part in the conflict and is kept
    // whole.
    if (!exponentials_due && !constants_due) {
      kept.push_back(item);
      continue;
    }
    if (constants_due) {
      // Member by member, each a candidate of its own from now on.
      std::vector<std::uint32_t> members;
      for_each_member(item, [&](std::uint32_t c) {
        members.push_back(c);
        return true;
      });
      for (const std::uint32_t c : members)
        if (review(c)) kept.push_back({c, c, 1, false});
      continue;
    }
    // Exponential candidates, timed (a run is never among instantaneous candidates), dated
    // at the entry date: none is named; after a kept constant-time candidate only the first
    // timed one stays. The run's constant-time members, not due, stay.
    CANDIDATE_ITEM part = item;
    if (instantaneous_kept || (constant_time_kept && timed_kept)) {
      dropped = true;
      part.exponentials = CANDIDATE_ITEM::NONE;
      part.count = 0;
      if (part.constants) kept.push_back(part);
      continue;
    }
    if (constant_time_kept && item.count > 1) {
      part.exponentials = CANDIDATE_ITEM::ONLY;
      // The first exponential member alone is kept, by a mark on the run; no record is written,
      // and `effective` reads the others as dropped.
      part.only = first_member(item);
      part.count = 1;
      dropped = true;
    }
    timed_count_ += static_cast<std::int32_t>(part.count);
    timed_kept = true;
    multiple_instantaneous_ = 0;
    kept.push_back(part);
  }
  // Replaced only at the end, since the dates asked for during the loop are read through the old
  // list.
  candidates_ = std::move(kept);
  if (!dropped || !switches.simultaneous) return true;
  // Later conflicts in the same sequence are still settled, but without a message and without
  // making the computation fail.
  switches.simultaneous = false;
  const char* id = policy == 2 ? "VRLSEQ_simultaneous_occurrences_error" : "VRLSEQ_simultaneous_occurrences";
  return !order0_reporter().report(id, names.c_str());
}

// Walks the chain in a loop instead of letting each state delete the next, so the length of a
// simulation does not weigh on the call stack.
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
  // Done first, while `next_` still leads to the states whose sums include this one's share.
  forget_sums_after();
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  previous_ = next_ = nullptr;
}

// Puts the successor directly after this state, before any that are already there. It is entered
// at this state's next date, and the sums kept further on are dropped because a new share now
// comes before them.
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

// Takes the state back to before its first computation. The attribute values are not touched:
// successors work on their own copy, so this state still has those it had. The blank snapshot
// makes the next computation take every rule.
void VRL_STATE::reset() {
  delete_successors();
  records_ = OCCURRENCE_RECORDS(index_->occurrence_count(), [](std::size_t) { return STORED_RECORD{}; }, classes_);
  interpreter_ = this;
  touched_.clear();
  computed_values_ = VALUE_WORDS();
  computed_ = false;
  next_date_ = -1.0;
  candidates_.clear();
  exponential_dated_ = false;
  first_exponential_ = 0;
}

// Gives null when there is no next date or it lies before the entry date, and also when an action
// or a dependent rule makes the step fail. In those last cases the successor is unlinked and
// deleted, leaving the chain as it was.
VRL_STATE* VRL_STATE::fire(const ATTR_VALUES* source) {
  if (next_date_ < 0.0 || entry_date_ > next_date_) return nullptr;
  // The successor's records are this state's: the candidates due are this state's at its next date.
  const std::vector<std::uint32_t> due = candidates_at(next_date_);
  VRL_STATE* successor = make_successor(source);
  link_successor(*successor);
  OCCURRENCE_REPORT_SWITCHES& switches = occurrence_report_switches();
  const std::int32_t policy = model_->dependent_policy();
  for (const std::uint32_t c : due) {
    EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    // Tested on the successor, whose values already carry the actions of the rules fired before in
    // this step. Of two rules due at the same date, the first may thus have made the second one's
    // condition false.
    if (policy != 0 && switches.dependent && occurrence.condition != 0 &&
        !successor->boolean_of(VRL_OPERAND::sub_expression(occurrence.condition))) {
      const std::string names = std::string(text(occurrence.object)) + "(" + text(occurrence.name) + ")";
      switches.dependent = false;
      // If the reporter answers true the step is given up; otherwise the rule fires although its
      // condition no longer holds.
      if (order0_reporter().report(policy == 2 ? "VRLSEQ_dependent_occurrences_error" : "VRLSEQ_dependent_occurrences",
                                   names.c_str())) {
        successor->unlink();
        delete successor;
        return nullptr;
      }
    }
    const std::uint32_t chosen = successor->chosen_of(c);
    // With values given from outside, the actions are taken as already done and are not run again.
    // A chosen transition outside the alternatives has no actions to run.
    if (source == nullptr && chosen >= 1 && chosen <= occurrence.alternatives.size() &&
        !model_->actions().execute_list(occurrence.alternatives[chosen - 1].actions, *successor)) {
      successor->unlink();
      delete successor;
      return nullptr;
    }
    // Done with or without actions: a fired rule must not keep its old date, or it would still
    // look due in the new state.
    successor->empty_record(c);
  }
  return successor;
}

VRL_STATE* VRL_STATE::fire_step(const ATTR_VALUES* source) { return fire(source); }

// Fires and then stabilises the values. Values given by the caller are taken as they are, without
// stabilisation. A successor that does not stabilise is removed again.
VRL_STATE* VRL_STATE::next_state(const ATTR_VALUES* source) {
  VRL_STATE* successor = fire_step(source);
  if (successor == nullptr || source != nullptr || successor->stabilize()) return successor;
  successor->unlink();
  delete successor;
  return nullptr;
}

bool VRL_STATE::stabilize() {
  // From the stabilisation that gave the values this state starts from.
  const bool stable = model_->stabilize(*this, memo_) > 0;
  // A course that carries much makes its successors go the whole way: the first successor's
  // serves the others.
  if (stable && memo_.complete && previous_ != nullptr && previous_->successors_memo_ == nullptr &&
      (!previous_->memo_.complete || previous_->memo_.carried.size() > 64 + 2 * memo_.carried.size()))
    previous_->successors_memo_ = std::make_shared<const STABILIZATION_MEMO>(memo_);
  return stable;
}

// Notes which rules are due and with which transitions. It has to be called before the step, while
// the candidates and the next date are those being fired.
void VRL_STATE::save_changes(HISTORY_ENTRY& entry) const {
  for (const std::uint32_t c : candidates_at(next_date_)) entry.pairs.emplace_back(c, chosen_of(c));
  entry.date = next_date_;
}

bool VRL_STATE::foreign_boolean(const VRL_EXPR& node) {
  if (node.code != 68) {
    check(__LINE__, "unknown_foreign_operator");
    return false;
  }
  // True if the operand holds now or held in an earlier state: the sum for this code counts the
  // earlier states where it was true.
  return boolean_of(node.first) || sum_before(node) > 0.0;
}

double VRL_STATE::foreign_real(const VRL_EXPR& node) {
  switch (node.code) {
    case 66:
      return date_;
    case 67:
      // The operand's value times the time spent so far, over all states: 2 during 3 units, then 5
      // for 1 unit up to now, gives 5 + 6 = 11. The value is taken as constant within a state.
      return real_of(node.first) * (date_ - entry_date_) + sum_before(node);
    case 69:
      // The same sum with 1 or 0 for the operand, which gives the time during which it was true.
      return (boolean_of(node.first) ? 1.0 : 0.0) * (date_ - entry_date_) + sum_before(node);
    default:
      check(__LINE__, "unknown_foreign_operator");
      return 0.0;
  }
}

double VRL_STATE::sum_before(const VRL_EXPR& node) {
  auto kept = [&node](const VRL_STATE& state) -> const double* {
    // The node's address is the key, so a sum is found again only as long as the expression stays
    // in the same place.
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
  // From the oldest state to this one, keeping the sum at each. When the predecessor already knows
  // its sum, the next request adds a single share. A share runs to the predecessor's next date,
  // which must therefore be the date it was left at.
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

// Includes the whole of this state up to its next date, whereas `foreign_real` goes only as far as
// the present date.
double VRL_STATE::sum_through(const VRL_EXPR& node) {
  double sum = sum_before(node);
  if (node.code == 68)
    sum += boolean_of(node.first) ? 1.0 : 0.0;
  else
    sum += (node.code == 67 ? real_of(node.first) : (boolean_of(node.first) ? 1.0 : 0.0)) * (next_date_ - entry_date_);
  return sum;
}

// ---------------------------------------------------------------------------------------------
// VRL_STATE_INT

VRL_STATE_INT::VRL_STATE_INT(EVAL_MODEL& model) : VRL_STATE(model, true) {}

VRL_STATE_INT::VRL_STATE_INT(const VRL_STATE_INT& state, const ATTR_VALUES* source) : VRL_STATE(state, source) {}

VRL_STATE* VRL_STATE_INT::make_successor(const ATTR_VALUES* source) const { return new VRL_STATE_INT(*this, source); }

// Adds to the gathered candidates what the step-by-step simulation needs: the date of each
// exponential rule and the probability of the step. If the base computation fails, the probability
// stays 0.
bool VRL_STATE_INT::compute_transitions() {
  // The records of exponential rules are computed afresh (VRL_STATE::refresh_records).
  total_known_ = true;
  total_rate_ = 0.0;
  step_ = STEP::VALUE;
  step_value_ = 0.0;
  step_factors_.clear();
  if (!VRL_STATE::compute_transitions()) return false;
  if (state_kind_ == 1 || timed_count_ == 0) {
    total_rate_ = step_value_ = 1.0;
    if (state_kind_ == 1)
      for_each_candidate([&](std::uint32_t c) {
        const auto [date, chosen] = effective(c);
        // The values of the chosen transitions are multiplied: two due rules with 0.5 and 0.2 make
        // 0.1. The total rate of 1 set above lets a later choice divide by it without changing the
        // product.
        if (date == next_date_ && chosen <= value_count(c)) step_value_ *= value_of(c, chosen);
        return true;
      });
    return true;
  }
  // A negative value means that no probability was found from a rate; `cumulate` then counts the
  // time by the dates.
  step_value_ = -1.0;
  // A constant-time rule due on entry leaves no time for the others, so the timed ones are removed
  // and the step keeps its value of -1.
  if (constant_time_date_ == entry_date_ && constant_time_count_ > 0) {
    // Only the constant-time candidates stay; the others lose their chosen transition and
    // their date (exponential ones kept in runs by leaving the candidates).
    std::vector<CANDIDATE_ITEM> kept;
    for (const CANDIDATE_ITEM& item : candidates_) {
      if (item.run) {
        if (!item.constants) continue;
        CANDIDATE_ITEM part = item;
        part.exponentials = CANDIDATE_ITEM::NONE;
        part.count = 0;
        kept.push_back(part);
      } else if (constant_time(rule(item.first).law)) {
        kept.push_back(item);
      } else {
        write_record(item.first, -1.0, 0);
      }
    }
    candidates_ = std::move(kept);
    timed_count_ = 0;
    return true;
  }
  // The first exponential candidate at the next date (unless that is the constant-time
  // date), the others out of reach; the total rate is summed when first asked.
  bool explicit_rules = false;
  // A single exponential item with an explicit record has its own date, which the shared fields
  // below would not change, so that case is handled record by record.
  for (const CANDIDATE_ITEM& item : candidates_)
    if (!item.run && rule(item.first).law == 2 &&
        (!exponential_kept(item.first) || (records_[item.first - 1].flags & RF_EXPLICIT) != 0))
      explicit_rules = true;
  // With a next date of 5 that no constant-time rule has, the first exponential rule is put at 5.
  // If 5 is the constant-time date, the first one too goes out of reach and the constant-time
  // rules alone are due.
  const double first_date = next_date_ != constant_time_date_ ? next_date_ : OUT_OF_REACH_DATE;
  if (!explicit_rules) {
    for (const CANDIDATE_ITEM& item : candidates_) {
      first_exponential_ = item.run ? first_member(item) : rule(item.first).law == 2 ? item.first : 0;
      if (first_exponential_ != 0) break;
    }
    // These two fields date all the exponential candidates at once through `effective`; their
    // records are not written.
    exponential_dated_ = true;
    first_exponential_date_ = first_date;
    // The first value of an exponential rule is its rate.
    if (first_exponential_ != 0) step_value_ = value_of(first_exponential_, 1);
    total_known_ = false;
  } else {
    // Exponential records written as they stand (an entry date not above -1).
    bool first = true;
    for_each_candidate([&](std::uint32_t c) {
      if (rule(c).law != 2) return true;
      const double rate = value_of(c, 1);
      set_date(c, first ? first_date : OUT_OF_REACH_DATE);
      if (first) step_value_ = rate;
      first = false;
      total_rate_ += rate;
      return true;
    });
  }
  step_ = STEP::FIRST_RATE;
  return true;
}

// Summed on first request and kept, since many states are passed without anyone asking. Later
// choices move the dates of candidates but keep their rates, so the sum remains valid.
double VRL_STATE_INT::total_rate() const {
  if (!total_known_) {
    double total = 0.0;
    for_each_candidate([&](std::uint32_t c) {
      if (rule(c).law == 2) total += value_of(c, 1);
      return true;
    });
    total_rate_ = total;
    total_known_ = true;
  }
  return total_rate_;
}

double VRL_STATE_INT::step_probability() const {
  switch (step_) {
    case STEP::VALUE:
      return step_value_;
    case STEP::FIRST_RATE: {
      // A constant-time step keeps -1 (no rate to divide by).
      const double total = total_rate();
      if (step_value_ < 0.0 && total > 0.0) return 1.0;
      // The share of the first rule's rate in the total: 0.2 out of 0.5 gives 0.4. With no rate at
      // all, the value is returned undivided.
      return total > 0.0 ? step_value_ / total : step_value_;
    }
    case STEP::CHOICE: {
      const double total = total_rate();
      if (!(total > 0.0)) return total;
      double probability = 1.0 / total;
      // A total of 0.5 and a factor of 0.2 give 2 x 0.2 = 0.4. A constant-time rule sets the
      // product to -1, and the factors after it multiply that, so the sign is kept.
      for (const auto& [constant, factor] : step_factors_) probability = constant ? -1.0 : probability * factor;
      return probability;
    }
  }
  return step_value_;
}

// Works out mean time and probability from the start of the chain, in a loop instead of by
// recursion. The results are kept, so the choice made in a predecessor has to be settled before
// its successor is asked.
void VRL_STATE_INT::cumulate() const {
  if (cumulated_) return;
  // Back to the nearest state whose cumulation is known, then forward, each from its predecessor.
  std::vector<const VRL_STATE_INT*> unknown;
  for (const VRL_STATE_INT* state = this; state != nullptr && !state->cumulated_;
       state = static_cast<const VRL_STATE_INT*>(state->previous_))
    unknown.push_back(state);
  for (auto at = unknown.rbegin(); at != unknown.rend(); ++at) {
    const VRL_STATE_INT& state = **at;
    const auto* before = static_cast<const VRL_STATE_INT*>(state.previous_);
    state.cumulated_ = true;
    // The first state, and one not reached through `fire_timed`, keep the values they have.
    if (before == nullptr || !state.carried_) continue;
    const double step = before->step_probability();
    // A negative mean time marks it as unknown and passes to all the states that follow.
    if (before->cumulated_mean_time_ < 0.0)
      state.cumulated_mean_time_ = -1.0;
    else if (step >= 0.0 && before->timed_count_ > 0 && before->total_rate() > 0.0)
      state.cumulated_mean_time_ = before->cumulated_mean_time_ + 1.0 / before->total_rate();
    else
      state.cumulated_mean_time_ = before->cumulated_mean_time_ + (before->next_date_ - before->entry_date_);
    // The absolute value, because the sign of a step only tells that no rate was available.
    state.cumulated_probability_ = before->cumulated_probability_ * std::fabs(step);
  }
}

double VRL_STATE_INT::cumulated_mean_time() const {
  cumulate();
  return cumulated_mean_time_;
}

double VRL_STATE_INT::cumulated_probability() const {
  cumulate();
  return cumulated_probability_;
}

VRL_STATE_INT* VRL_STATE_INT::fire_timed(const ATTR_VALUES* source) {
  // The cast holds because `make_successor` of this class is what `fire` calls.
  auto* successor = static_cast<VRL_STATE_INT*>(fire(source));
  if (successor != nullptr) {
    successor->carried_ = true;
    successor->cumulated_ = false;
  }
  return successor;
}

VRL_STATE* VRL_STATE_INT::fire_step(const ATTR_VALUES* source) { return fire_timed(source); }

bool VRL_STATE_INT::stabilize() {
  // The rules it applied are told from the memo when asked.
  const bool result = VRL_STATE::stabilize();
  // The list belongs to the previous stabilisation and is made again at the next request.
  used_listed_ = false;
  return result;
}

const USED_RULE_LIST& VRL_STATE_INT::used_rules() const {
  if (!used_listed_) {
    model_->used_rules_of(memo_, USED_RULES_LISTED, used_rules_);
    used_rules_.rules.shrink_to_fit();
    used_listed_ = true;
  }
  return used_rules_;
}

// Finds the rule by its object and, if given, its name, then takes the first alternative bearing
// the transition's name. The first match decides: if it cannot be chosen, no further rule is
// tried.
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
  // Kept apart from the symbol, since 0 there may mean either that no rule was named or that the
  // name is unknown.
  const bool rule_given = rule_name != nullptr && *rule_name != '\0';
  // The object's rules in order are its candidates in candidate order.
  for (const std::uint32_t c : index_->occurrences_of(object_name)) {
    if (!is_candidate(c)) continue;
    const EVAL_OCCURRENCE_RULE& occurrence = rule(c);
    if (rule_given && occurrence.name != wanted_rule) continue;
    for (std::uint32_t t = 1; t <= occurrence.alternatives.size(); ++t)
      if (wanted_transition != 0 && occurrence.alternatives[t - 1].name == wanted_transition)
        return set_chosen_transition(c, t);
  }
  return !order0_reporter().report("VRLSEQ_error_choose_transition_failed", transition != nullptr ? transition : "");
}

// With a rule and a transition, makes that the next step; with 0 and 0, checks that the state's
// own choice is clear enough to fire. Refusals come before any date is changed.
bool VRL_STATE_INT::set_chosen_transition(std::uint32_t rule_number, std::uint32_t transition) {
  const bool candidate = rule_number != 0 && is_candidate(rule_number);
  if (rule_number != 0 && transition != 0) {
    if (!candidate) return !order0_reporter().report("VRLSEQ_error_choose_transition");
    EVAL_OCCURRENCE_RULE& occurrence = rule(rule_number);
    const std::int32_t k = occurrence.law;
    if (k == 1) {
      if (transition > occurrence.alternatives.size()) return !order0_reporter().report("VRLSEQ_error_choose_transition");
      // An instantaneous rule keeps its date; only which of its transitions will fire changes.
      write_record(rule_number, date_of(rule_number), transition);
      order0_reporter().report("VRLSEQ_info_transition_set", text(occurrence.alternatives[transition - 1].name));
    } else if (transition == 1 && !constant_time(k)) {
      // Choosing a timed rule brings the step to the entry date: entered at 4, the rule is dated
      // 4. The other rules now due then go out of reach, law 3 excepted, so that it fires without
      // them.
      next_date_ = entry_date_;
      set_date(rule_number, next_date_);
      for (const std::uint32_t c : candidates_at(next_date_))
        if (c != rule_number && rule(c).law != 3) set_date(c, OUT_OF_REACH_DATE);
    } else if (transition == 1 && date_of(rule_number) == constant_time_date_) {
      next_date_ = constant_time_date_;
      // Every candidate that is not constant-time goes out of reach: exponential ones as the
      // candidates say, unless written since.
      std::vector<std::uint32_t> written;
      // The rules to write are collected first and dated after the loop, so the items are not
      // changed while they are walked.
      for (const CANDIDATE_ITEM& item : candidates_) {
        if (!item.run) {
          if (chosen_of(item.first) != 0 && !constant_time(rule(item.first).law)) written.push_back(item.first);
          continue;
        }
        if (!exponential_dated_) {
          exponential_dated_ = true;
          first_exponential_ = 0;
        }
        for (const std::uint32_t c : touched_)
          if (c >= item.first && c <= item.last && is_candidate(c) && chosen_of(c) != 0) written.push_back(c);
      }
      first_exponential_date_ = OUT_OF_REACH_DATE;
      for (const std::uint32_t c : written) set_date(c, OUT_OF_REACH_DATE);
    } else {
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
    }
  } else if (rule_number == 0 && state_kind_ != 1) {
    std::int32_t timed = 0, fixed = 0;
    for (const std::uint32_t c : candidates_at(next_date_)) ++(constant_time(rule(c).law) ? fixed : timed);
    // Without a named rule, exactly one timed rule or constant-time rules alone may be due. Two
    // timed rules, or a mixture, leave open what is meant and are refused.
    if (!((timed == 1 && fixed == 0) || (timed == 0 && fixed > 0)))
      return !order0_reporter().report("VRLSEQ_error_choose_transition");
  } else if (rule_number != 0) {
    return !order0_reporter().report("VRLSEQ_error_choose_transition");
  }
  // The step probability follows from the total rate and the candidates at the next date.
  step_ = STEP::CHOICE;
  step_factors_.clear();
  for (const std::uint32_t c : candidates_at(next_date_)) {
    const std::uint32_t chosen = chosen_of(c);
    if (rule(c).law == 3)
      step_factors_.emplace_back(true, 0.0);
    else if (chosen >= 1 && chosen <= value_count(c))
      step_factors_.emplace_back(false, value_of(c, chosen));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sequences

VRL_SEQUENCE::VRL_SEQUENCE(EVAL_MODEL& model) : model_(&model) {}

VRL_SEQUENCE::~VRL_SEQUENCE() { delete_chain(); }

// The successors go before the initial state, through which they are reached. Both pointers are
// cleared, so a second call does nothing.
void VRL_SEQUENCE::delete_chain() {
  if (initial_ != nullptr) {
    initial_->delete_successors();
    delete initial_;
  }
  initial_ = current_ = nullptr;
}

VRL_STATE* VRL_SEQUENCE::new_initial_state() { return new VRL_STATE(*model_); }

// Counts the current state too, so it is 1 at the initial state and 0 without one.
std::uint32_t VRL_SEQUENCE::depth() const {
  std::uint32_t count = 0;
  for (VRL_STATE* state = current_; state != nullptr; state = state->previous()) ++count;
  return count;
}

// Refused once the sequence has moved on from its initial state. The values are stabilised before
// the targets are tested, as their conditions read them.
bool VRL_SEQUENCE::initialize() {
  if (current_ != initial_) return false;
  occurrence_report_switches() = OCCURRENCE_REPORT_SWITCHES();
  if (initial_ == nullptr) initial_ = current_ = new_initial_state();
  if (!initial_->stabilize()) return false;
  if (first_target(0, 1) != 0) return !order0_reporter().report("VRLSEQ_initial_state_is_a_target");
  backtrack_all();
  return true;
}

// Returns the position plus one, so 0 can mean none and the result can be passed back as `from` to
// go on: a hit at position 2 gives 3, where the next search starts. A `kind` of 0 accepts any
// target.
std::uint32_t VRL_SEQUENCE::first_target(std::uint32_t from, std::int32_t kind) const {
  if (current_ == nullptr) return 0;
  const DYNTAB<SIMULATION_TARGET>& targets = simulation_targets();
  for (std::uint32_t k = from; k < targets.count(); ++k) {
    const SIMULATION_TARGET& target = targets[k];
    if (kind != 0 && target.kind != kind) continue;
    const bool instantaneous = current_->state_kind() == 1;
    // Condition 1 skips states that are not instantaneous, 0 skips none, and another value skips
    // the instantaneous ones.
    if (target.state_condition == 1 ? !instantaneous : target.state_condition != 0 && instantaneous) continue;
    if (target.condition > 0 && current_->boolean_of(VRL_OPERAND::sub_expression(target.condition))) return k + 1;
  }
  return 0;
}

// The state left is deleted, while the one returned to keeps its candidates and dates. The last
// history entry stands for the current state and has to be blank: entries a, b, blank become a,
// blank.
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
  // One blank entry, for the initial state, whose step is not yet known.
  history_.assign(1, HISTORY_ENTRY());
  end_mark_ = false;
}

bool VRL_SEQUENCE::fire_next() {
  if (current_ == nullptr) return false;
  if (history_.empty()) history_.emplace_back();
  // Saved before firing, and the blank entry for the successor is added at once. If the step
  // fails, the current state stays and the end mark is set.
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

namespace {

// One watcher for the whole process; it is not owned here, so whoever sets it must remove it
// before deleting it.
SEQUENCE_WATCHER* sequence_watcher = nullptr;

}  // namespace

// Returns the watcher replaced, so that a caller can put it back afterwards.
SEQUENCE_WATCHER* watch_sequences(SEQUENCE_WATCHER* watcher) { return std::exchange(sequence_watcher, watcher); }

template <class F>
bool VRL_SEQUENCE_INT::watched(SEQUENCE_STEP step, const char* first, const char* second, const char* third,
                               F operation) {
  // Read once, so that the call before and the call after go to the same watcher even if the
  // operation sets another.
  SEQUENCE_WATCHER* watcher = sequence_watcher;
  if (watcher == nullptr) return operation();
  watcher->before(*this, step, first, second, third);
  const bool result = operation();
  watcher->after(*this, step, result);
  return result;
}

VRL_SEQUENCE_INT::~VRL_SEQUENCE_INT() {
  // Runs before the base destructor deletes the chain, so the watcher can still look at the
  // states.
  if (sequence_watcher != nullptr) sequence_watcher->ended(*this);
}

VRL_STATE* VRL_SEQUENCE_INT::new_initial_state() { return new VRL_STATE_INT(*model_); }

bool VRL_SEQUENCE_INT::initialize() {
  return watched(SEQUENCE_STEP::INITIALISATION, nullptr, nullptr, nullptr, [&] {
    occurrence_report_switches() = OCCURRENCE_REPORT_SWITCHES();
    if (initial_ == nullptr) initial_ = current_ = new_initial_state();
    // Called by its class name: the override would report a second step to the watcher and compute
    // transitions before the values are stabilised.
    VRL_SEQUENCE::backtrack_all();
    // In a mode other than 0 the state is left as reset, without candidates; they appear at the
    // first operation that computes them.
    if (start_mode_ != 0) return true;
    return current_->stabilize() && current_->compute_transitions();
  });
}

bool VRL_SEQUENCE_INT::backtrack() {
  // Nothing is computed again, as the state returned to still has its candidates and the choice
  // last made in it.
  return watched(SEQUENCE_STEP::BACKTRACK, nullptr, nullptr, nullptr, [&] { return VRL_SEQUENCE::backtrack(); });
}

void VRL_SEQUENCE_INT::backtrack_all() {
  watched(SEQUENCE_STEP::BACK_TO_START, nullptr, nullptr, nullptr, [&] {
    VRL_SEQUENCE::backtrack_all();
    // The reset emptied the candidates, so they are computed again. The initial values were not
    // changed by the steps taken, so no new stabilisation is made.
    return initial_ == nullptr || initial_->compute_transitions();
  });
}

bool VRL_SEQUENCE_INT::choose_transition_by_name(const char* object, const char* rule, const char* transition) {
  return watched(SEQUENCE_STEP::CHOICE, object, rule, transition, [&] {
    return current_int() != nullptr && current_int()->choose_transition_by_name(object, rule, transition);
  });
}

bool VRL_SEQUENCE_INT::load_configuration(const char* path, const char* name) {
  return watched(SEQUENCE_STEP::CONFIGURATION, path, name, nullptr,
                 [&] { return current_ != nullptr && current_->load_configuration(path, name); });
}

bool VRL_SEQUENCE_INT::fire_next() {
  return watched(SEQUENCE_STEP::FIRE, nullptr, nullptr, nullptr, [&] {
    if (current_ == nullptr) return false;
    // A step that could not be made fails too, not only the computation of the candidates.
    const bool fired = VRL_SEQUENCE::fire_next();
    // Computes for the current state, which is the successor after a step and the same state as
    // before when none could be made.
    const bool result = current_->compute_transitions();
    if (!result) end_mark_ = true;
    return fired && result;
  });
}
