// stage_saturation.cpp: the stabilization of a state: its stages saturated in order, turn
// after turn, the whole way or from the stabilization that gave the values it starts from.
//
// From that one, a stage applies only the positions (rules, or attributes in a stage that
// works attribute by attribute) that read or write a value other than the one that
// stabilization had there, at the same point of the same turn; any other position would do
// what it did then. A value no applied position writes keeps its course from that
// stabilization, values reset at each state included: they are reset and derived again only
// where what derives them changed. While a stage runs, the state holds exactly the values the
// stabilization tracks (those that changed, and those the applied positions wrote); a value
// an applied position reads and that is not tracked is first set to what that stabilization
// had there. Each turn ends where the whole way would: its changes are that stabilization's,
// less those of the tracked values then, plus those of the tracked values now. The state ends
// with the values that stabilization ended with and the tracked values. A stage that cannot
// be taken so (a value written by two of its positions, a course that went elsewhere, a
// change that concerns too much of it) is saturated the whole way, from the whole state.
#include <algorithm>
#include <functional>

#include "order0/order0_globals.h"
#include "order0/simulation_index.h"
#include "order0/stabilization.h"
#include "order0/vrl_model.h"
#include "utils/error_manager.h"
#include "utils/invariant.h"
#include "utils/symbol_pool.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_model", line, name); }

bool holds(ATTR_VALUES& state, std::uint32_t condition) {
  return state.boolean_of(VRL_OPERAND::sub_expression(condition));
}

/// Rule `rule`'s bit in condition bits, shared pages or their flat copy.
template <class BITS>
bool bit(const BITS& bits, std::uint32_t rule) {
  return ((bits[(rule - 1) / 32] >> ((rule - 1) % 32)) & 1u) != 0;
}

template <class BITS>
void set_bit(BITS& bits, std::uint32_t rule, bool value) {
  if (bits.empty()) return;
  const std::uint32_t word = bits[(rule - 1) / 32], mask = 1u << ((rule - 1) % 32);
  bits.set((rule - 1) / 32, value ? word | mask : word & ~mask);
}

/// The key of a stage's position among the positions that report.
std::uint64_t position_key(std::uint32_t stage, std::uint32_t position) {
  return (std::uint64_t{stage} << 32) | position;
}

void note_noisy(std::vector<std::uint64_t>& noisy, std::uint64_t key) {
  const auto at = std::lower_bound(noisy.begin(), noisy.end(), key);
  if (at == noisy.end() || *at != key) noisy.insert(at, key);
}

/// Marks of `size` entries, all clear.
void clear_marks(std::vector<std::uint32_t>& marks, std::size_t size) { marks.assign(size, 0); }

}  // namespace

/// One stabilization of a state (see the head of this file).
class STABILIZATION {
 public:
  STABILIZATION(EVAL_MODEL& model, ATTR_VALUES& state, STABILIZATION_MEMO& memo)
      : model_(model), state_(state), memo_(memo), reporter_(order0_reporter()) {}

  /// 1 done, 0 failed; the memo then tells this stabilization.
  int run();

 private:
  /// A stage: 1 done, 0 failed; its run then kept in little room.
  int saturate(EVAL_STAGE& stage, const STAGE_RUN* old, const STAGE_RUN* old_next);
  int saturate_run(EVAL_STAGE& stage, STAGE_RUN& run, const STAGE_RUN* old, const STAGE_RUN* old_next);
  /// Keeps each turn of `run` but the last as the words it changed, where they are few and
  /// its values pages of their own.
  void keep_turns_as_changes(STAGE_RUN& run);
  /// The previous stabilization's values at the end of turn `t` (0-based) of `old`, made again
  /// from the words kept when the turn is kept so; `keep` is not overwritten.
  const VALUE_WORDS& old_turn_values(const STAGE_RUN& old, std::uint32_t t, const VALUE_WORDS* keep);
  /// Turns of a stage the whole way from the turns `run` holds, the state whole;
  /// `condition_met` when the stage's condition was met at the start of the next turn.
  int whole(EVAL_STAGE& stage, STAGE_RUN& run, bool condition_met);
  /// Applies every position of a turn the whole way: 0, or where an action failed.
  std::uint32_t whole_rule_turn(EVAL_STAGE& stage);
  std::uint32_t whole_attribute_turn(EVAL_STAGE& stage, ATTR_VALUES& start);
  /// Position `p` of a stage that works attribute by attribute, after `links` links of the
  /// turn: its attribute from its value at the stage's start (in `start`), then the actions
  /// its links choose. A rule meets its condition once a turn, where it is first met (from the
  /// previous stabilization, only at its first attribute: one it meets otherwise concerns its
  /// other attributes). 0, or the link count where an action
  /// failed.
  std::uint32_t attribute_position(EVAL_STAGE& stage, std::uint32_t p, ATTR_VALUES& start, std::uint32_t links);
  /// Turns of a stage from the previous stabilization's `old`.
  int partial(EVAL_STAGE& stage, STAGE_RUN& run, const STAGE_RUN& old);
  /// Ends a turn: records it; 1 stable or own limit (stage done), 0 failed, -1 go on.
  int end_turn(EVAL_STAGE& stage, STAGE_RUN& run, STAGE_TURN turn);

  // Partial turns.
  /// Whether position `p` must be applied: it reads or writes a tracked value unlike the
  /// previous stabilization's there, or a rule condition unlike it, or it is forced.
  bool needed(std::uint32_t p) const;
  /// The previous stabilization's values a position `p` read of slot `slot`: the end of the
  /// turn for a value a position before it writes, the end of the previous turn otherwise.
  const VALUE_WORDS& old_values(std::uint32_t slot, std::uint32_t p) const {
    const auto at = indexed_->writer.find(slot);
    return at != indexed_->writer.end() && at->second < p ? *old_now_ : *old_before_;
  }
  /// Sets the values position `p` reads or writes that are not tracked to the previous
  /// stabilization's.
  void take_old(std::uint32_t p);
  /// Position `p` applied (`start`: the state at the stage's start); 0, or where an action failed.
  std::uint32_t apply(EVAL_STAGE& stage, ATTR_VALUES& start, std::uint32_t p);
  void queue(std::uint32_t p);
  /// Queues the positions of the stage after `p` that read or write `slot`.
  void queue_concerned(std::uint32_t slot, std::uint32_t after);
  bool too_wide() const;
  /// Keeps of this stabilization only what tells the rules it applied.
  void forget_values();

  // Tracked values.
  bool tracked(std::uint32_t slot) const { return scratch_->tracked[slot] == scratch_->stabilization; }
  void track(std::uint32_t slot);
  /// A tracked value of the state written since the last `with_tracked`.
  void touched(std::uint32_t slot) { touched_.push_back(slot); }
  /// `values` with the state's tracked values. Made from the last one made (`made_with_`, from
  /// `made_from_`) when that is cheaper: what `values` changes from `made_from_` in untracked
  /// values, and the tracked values touched since, so that what it costs, and the pages it
  /// makes, are those changes, not every tracked value again.
  VALUE_WORDS with_tracked(const VALUE_WORDS& values);
  /// The state's tracked values may be anything since the last `with_tracked`.
  void forget_made() { made_valid_ = false; }
  /// The state made whole from the previous stabilization's `values` and the tracked ones.
  void make_whole(const VALUE_WORDS& values);
  /// With the state whole after a stage: tracks what differs from the previous
  /// stabilization's end of the stage, and in what the next stage's first turn is compared
  /// with from the previous stabilization's `next_base`; or goes on the whole way when that
  /// is too much.
  void rejoin(const STAGE_RUN& old, const VALUE_WORDS* next_base);
  /// The new turn's stamp.
  void next_turn();
  /// Reports before a position's application, and the reports since.
  void note_reports(std::uint32_t stage, std::uint32_t position, std::uint64_t before) {
    if (reporter_.report_count() != before) note_noisy(made_.noisy, position_key(stage, position));
  }

  EVAL_MODEL& model_;
  ATTR_VALUES& state_;
  STABILIZATION_MEMO& memo_;  ///< The previous stabilization's, then this one's.
  ERROR_MANAGER& reporter_;
  const SIMULATION_INDEX* index_ = nullptr;
  STABILIZATION_SCRATCH* scratch_ = nullptr;
  STABILIZATION_MEMO old_;    ///< The previous stabilization.
  STABILIZATION_MEMO made_;   ///< This one.
  bool partial_ = false;      ///< The state ends with the old final values and the tracked ones.
  bool lazy_ = false;         ///< Untracked values may not hold theirs (partial only).
  std::vector<std::uint32_t> tracked_;
  std::uint32_t stage_now_ = 0;  ///< The stage being saturated; 0 before the first.
  VALUE_WORDS made_from_, made_with_;  ///< The last `with_tracked`: its values and result,
  bool made_valid_ = false;            ///< ... the state's tracked values then,
  std::vector<std::uint32_t> touched_;  ///< ... but for these.
  VALUE_WORDS base_;          ///< What the end of the next turn is compared with.
  CONDITION_BITS conditions_;
  // The partial turn under way.
  const INDEXED_STAGE* indexed_ = nullptr;
  std::uint32_t stage_number_ = 0;
  /// The last turns of the previous stabilization made again: their run, turn and values.
  struct MADE_TURN {
    const STAGE_RUN* run = nullptr;
    std::uint32_t turn = 0;
    VALUE_WORDS values;
  };
  MADE_TURN old_made_[2];
  const VALUE_WORDS* old_now_ = nullptr;     ///< The previous stabilization at the end of the turn.
  const VALUE_WORDS* old_before_ = nullptr;  ///< ... at its start.
  const VALUE_WORDS* old_start_ = nullptr;   ///< ... at the stage's start.
  const VALUE_WORDS* start_ = nullptr;       ///< This stabilization at the stage's start.
  const CONDITION_BITS* old_conditions_ = nullptr;  ///< Null the whole way.
  CONDITION_BITS bits_;
  CONDITION_BITS* turn_bits_ = &conditions_;  ///< The conditions the turn meets,
  CONDITION_BITS::FLAT flat_bits_;            ///< ... flat the whole way,
  bool bits_flat_ = false;                    ///< ... while this is set.

  bool turn_bit(std::uint32_t rule) const { return bits_flat_ ? bit(flat_bits_, rule) : bit(*turn_bits_, rule); }
  void set_turn_bit(std::uint32_t rule, bool value) {
    if (bits_flat_)
      set_bit(flat_bits_, rule, value);
    else
      set_bit(*turn_bits_, rule, value);
  }
};

// ---------------------------------------------------------------------------------------------
// The stabilization

int STABILIZATION::run() {
  // The whole way works on the state's words flat; they are shared pages again at the end.
  struct FLAT_END {
    ATTR_VALUES& state;
    ~FLAT_END() { state.end_flat(); }
  } flat_end{state_};
  index_ = &model_.simulation_index();
  if (model_.scratch_ == nullptr) model_.scratch_ = std::make_unique<STABILIZATION_SCRATCH>();
  scratch_ = model_.scratch_.get();
  if (scratch_->tracked.size() != index_->slot_count() || ++scratch_->stabilization == 0) {
    clear_marks(scratch_->tracked, index_->slot_count());
    scratch_->stabilization = 1;
  }
  scratch_->stage_tracked.resize(model_.stages_.size() + 1);
  for (std::vector<std::uint32_t>& slots : scratch_->stage_tracked) slots.clear();
  old_ = std::move(memo_);
  made_.noisy = old_.noisy;
  conditions_ = CONDITION_BITS(index_->condition_words(), [](std::size_t) { return std::uint32_t{0}; });
  std::size_t stages_with_rules = 0;
  for (const EVAL_STAGE& stage : model_.stages_) stages_with_rules += stage.rules.empty() ? 0 : 1;
  const VALUE_WORDS before = state_.words();
  const bool usable = old_.complete && old_.runs.size() == stages_with_rules && old_.final.size() == before.size() &&
                      old_.input.size() == before.size();
  if (usable) {
    // What the state starts from unlike the previous stabilization's input, resets apart: what
    // the step changed, and what that stabilization carried from its input to its end.
    auto consider = [&](std::uint32_t slot) {
      if (!tracked(slot) && !index_->reset_slot(slot) && !index_->same_slot(before, old_.input, slot)) track(slot);
    };
    index_->changed_slots(before, old_.final, consider);
    for (const std::uint32_t slot : old_.carried) consider(slot);
    made_.input = with_tracked(old_.input);
    partial_ = lazy_ = true;
    // A change that concerns much of the model goes the whole way from the start.
    std::size_t positions = 0, concerned = 0;
    for (const EVAL_STAGE& stage : model_.stages_)
      positions += stage.influenced.empty() ? stage.rules.size() : stage.influenced.size();
    const std::size_t wide = 16 + positions / 8;
    for (std::size_t k = 0; k < tracked_.size() && concerned <= wide; ++k) {
      const auto [first, end] = index_->stage_readers(tracked_[k]);
      concerned += static_cast<std::size_t>(end - first);
    }
    if (concerned > wide || too_wide()) {
      partial_ = lazy_ = false;
      state_.set_words(made_.input);
    }
  } else {
    state_.reset_reinitialised(model_.values_);
    made_.input = state_.words();
  }
  base_ = made_.input;
  made_.runs.reserve(stages_with_rules);  // kept with the state: no room to spare
  std::size_t k = 0;
  for (EVAL_STAGE& stage : model_.stages_) {
    if (stage.rules.empty()) continue;
    const STAGE_RUN* old = usable ? &old_.runs[k] : nullptr;
    const STAGE_RUN* old_next = usable && k + 1 < old_.runs.size() ? &old_.runs[k + 1] : nullptr;
    ++k;
    if (saturate(stage, old, old_next) == 0) {
      forget_values();
      memo_ = std::move(made_);
      return 0;
    }
  }
  if (partial_) {
    const VALUE_WORDS final = with_tracked(old_.final);
    state_.set_words(final);
  }
  made_.final = state_.words();
  // The values not reset that end unlike they started. Too many of them, and the next
  // stabilization goes the whole way: this one's course is not kept.
  std::vector<std::uint32_t> carried;
  const std::size_t most = 64 + index_->slot_count() / 16;
  auto carry = [&](std::uint32_t slot) {
    if (!index_->reset_slot(slot) && !index_->same_slot(made_.final, made_.input, slot)) carried.push_back(slot);
    return carried.size() <= most;
  };
  if (partial_) {
    for (const std::uint32_t slot : tracked_) carry(slot);
    for (const std::uint32_t slot : old_.carried)
      if (!tracked(slot)) carry(slot);
  } else if (index_->many_unreset_changes(made_.final, made_.input, static_cast<std::uint32_t>(most))) {
    carried.resize(most + 1);
  } else {
    index_->changed_slots(made_.final, made_.input, carry);
  }
  if (carried.size() <= most) {
    std::sort(carried.begin(), carried.end());
    carried.erase(std::unique(carried.begin(), carried.end()), carried.end());
  }
  if (carried.size() > most) {
    forget_values();
  } else {
    made_.carried = std::move(carried);
    made_.complete = true;
  }
  memo_ = std::move(made_);
  return 1;
}

void STABILIZATION::forget_values() {
  made_.complete = false;
  made_.input = made_.final = VALUE_WORDS();
  made_.carried.clear();
  made_.turn_words.clear();
  for (STAGE_RUN& run : made_.runs) {
    run.start = run.base = VALUE_WORDS();
    for (STAGE_TURN& turn : run.turns) turn.values = VALUE_WORDS();
  }
}

bool STABILIZATION::too_wide() const {
  return tracked_.size() > 64 + index_->slot_count() / 16;
}

void STABILIZATION::track(std::uint32_t slot) {
  if (tracked(slot)) return;
  scratch_->tracked[slot] = scratch_->stabilization;
  tracked_.push_back(slot);
  touched(slot);
  // Each stage from this one on that reads or writes it holds it once.
  const auto [first, end] = index_->stage_readers(slot);
  std::uint32_t last = 0;
  for (const STAGE_READER* reader = first; reader != end; ++reader)
    if (reader->stage >= stage_now_ && reader->stage != last) {
      last = reader->stage;
      scratch_->stage_tracked[last].push_back(slot);
    }
}

VALUE_WORDS STABILIZATION::with_tracked(const VALUE_WORDS& values) {
  if (made_valid_ && touched_.empty() && values.shares_all(made_from_)) return made_with_;
  VALUE_WORDS made;
  // From the last one made while that costs less than every tracked value again.
  bool incremental = made_valid_ && touched_.size() < tracked_.size();
  if (incremental) {
    made = made_with_;
    std::size_t budget = tracked_.size() - touched_.size();
    index_->changed_slots(values, made_from_, [&](std::uint32_t slot) {
      if (budget == 0) return incremental = false;
      --budget;
      if (!tracked(slot)) index_->copy_slot(made, values, slot);
      return true;
    });
    if (incremental)
      for (const std::uint32_t slot : touched_) index_->copy_slot(made, state_.words(), slot);
  }
  if (!incremental) {
    made = values;
    for (const std::uint32_t slot : tracked_) index_->copy_slot(made, state_.words(), slot);
  }
  touched_.clear();
  made_from_ = values;
  made_with_ = made;
  made_valid_ = true;
  return made;
}

void STABILIZATION::make_whole(const VALUE_WORDS& values) {
  const VALUE_WORDS whole = with_tracked(values);
  state_.set_words(whole);
  lazy_ = false;
}

void STABILIZATION::rejoin(const STAGE_RUN& old, const VALUE_WORDS* next_base) {
  const VALUE_WORDS& old_end = old.turns.empty() ? old.start : old.turns.back().values;
  index_->changed_slots(state_.words(), old_end, [&](std::uint32_t slot) { track(slot); });
  if (next_base != nullptr) index_->changed_slots(base_, *next_base, [&](std::uint32_t slot) { track(slot); });
  if (too_wide()) {
    partial_ = false;  // whole from here on
    return;
  }
  lazy_ = true;
  // Every value unlike `old_end` is tracked: the state is `old_end` with the tracked values.
  made_from_ = old_end;
  made_with_ = state_.words();
  touched_.clear();
  made_valid_ = true;
}

void STABILIZATION::next_turn() {
  if (++scratch_->turn == 0) {
    std::fill(scratch_->queued.begin(), scratch_->queued.end(), 0);
    std::fill(scratch_->forced.begin(), scratch_->forced.end(), 0);
    std::fill(scratch_->evaluated.begin(), scratch_->evaluated.end(), 0);
    std::fill(scratch_->differing.begin(), scratch_->differing.end(), 0);
    scratch_->turn = 1;
  }
}

int STABILIZATION::saturate(EVAL_STAGE& stage, const STAGE_RUN* old, const STAGE_RUN* old_next) {
  STAGE_RUN& run = made_.runs.emplace_back();
  const int result = saturate_run(stage, run, old, old_next);
  if (result != 0) keep_turns_as_changes(run);
  return result;
}

void STABILIZATION::keep_turns_as_changes(STAGE_RUN& run) {
  // Changes of more words than this keep their pages: as many pairs would not be smaller.
  constexpr std::size_t MOST = 256;
  std::vector<std::uint32_t>& words = made_.turn_words;
  VALUE_WORDS before = run.start;
  for (std::size_t t = 0; t + 1 < run.turns.size(); ++t) {
    STAGE_TURN& turn = run.turns[t];
    if (turn.values.empty() || turn.values.shares_all(run.turns[t + 1].values) || turn.values.size() != before.size()) {
      before = turn.values;
      continue;
    }
    const std::size_t from = words.size();
    bool few = true;
    turn.values.for_each_difference(before, 0, before.size(),
                                    [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                                        std::size_t count) {
                                      for (std::size_t k = 0; k < count; ++k) {
                                        if (mine[k] == theirs[k]) continue;
                                        if (words.size() - from >= 2 * MOST) return few = false;
                                        words.push_back(static_cast<std::uint32_t>(first + k));
                                        words.push_back(mine[k]);
                                      }
                                      return true;
                                    });
    before = turn.values;
    if (!few) {
      words.resize(from);
      continue;
    }
    turn.words_from = static_cast<std::uint32_t>(from);
    turn.words_to = static_cast<std::uint32_t>(words.size());
    turn.values = VALUE_WORDS();
  }
  run.turns.shrink_to_fit();
}

const VALUE_WORDS& STABILIZATION::old_turn_values(const STAGE_RUN& old, std::uint32_t t, const VALUE_WORDS* keep) {
  if (!old.turns[t].values.empty()) return old.turns[t].values;
  for (const MADE_TURN& made : old_made_)
    if (made.run == &old && made.turn == t) return made.values;
  // From the nearest turn before it that has its values (or the stage's start).
  std::uint32_t from = t;
  const VALUE_WORDS* values = &old.start;
  while (from > 0) {
    const std::uint32_t k = from - 1;
    if (!old.turns[k].values.empty()) {
      values = &old.turns[k].values;
      break;
    }
    bool found = false;
    for (const MADE_TURN& made : old_made_)
      if (made.run == &old && made.turn == k) {
        values = &made.values;
        found = true;
      }
    if (found) break;
    --from;
  }
  MADE_TURN& slot = &old_made_[0].values == keep ? old_made_[1] : old_made_[0];
  VALUE_WORDS made = *values;
  for (std::uint32_t k = from; k <= t; ++k) {
    const STAGE_TURN& turn = old.turns[k];
    if (!turn.values.empty()) {
      made = turn.values;
      continue;
    }
    if (!VRL_INVARIANT(turn.words_to <= old_.turn_words.size(), "stage_saturation", "turn_words_kept")) continue;
    for (std::uint32_t w = turn.words_from; w + 1 < turn.words_to; w += 2)
      made.set(old_.turn_words[w], old_.turn_words[w + 1]);
  }
  slot.run = &old;
  slot.turn = t;
  slot.values = std::move(made);
  return slot.values;
}

int STABILIZATION::saturate_run(EVAL_STAGE& stage, STAGE_RUN& run, const STAGE_RUN* old, const STAGE_RUN* old_next) {
  run.stage = stage.number;
  stage_now_ = stage.number;
  run.base = base_;
  const std::size_t positions = stage.influenced.empty() ? stage.rules.size() : stage.influenced.size();
  if (scratch_->queued.size() < positions) {
    scratch_->queued.resize(positions, 0);
    scratch_->forced.resize(positions, 0);
  }
  const std::size_t rules = model_.interaction_rules_.size();
  if (scratch_->evaluated.size() < rules) {
    scratch_->evaluated.resize(rules, 0);
    scratch_->differing.resize(rules, 0);
  }
  if (lazy_) {
    indexed_ = &index_->stage(stage.number);
    // The positions the tracked values concern; a stage they concern too widely goes the
    // whole way.
    std::size_t concerned = 0;
    const std::size_t wide = 16 + indexed_->positions / 8;
    const std::vector<std::uint32_t>& concerning = scratch_->stage_tracked[stage.number];
    for (std::size_t k = 0; k < concerning.size() && concerned <= wide; ++k) {
      const auto [first, end] = index_->stage_readers(concerning[k], stage.number);
      concerned += static_cast<std::size_t>(end - first);
    }
    if (indexed_->skippable && old != nullptr && old->stage == stage.number && concerned <= wide) {
      const int result = partial(stage, run, *old);
      if (result == 0 || !partial_) return result;
      // A stage that ended otherwise than the previous stabilization's leaves the values it
      // had at that turn; those that the previous one changed after it are tracked.
      if (lazy_ && (run.turns.size() != old->turns.size() || run.end != old->end)) {
        // The tracked values as the last `with_tracked` took them: nothing written since.
        state_.set_words(run.turns.empty() ? run.start : run.turns.back().values);
        lazy_ = false;
      }
      if (!lazy_) rejoin(*old, old_next != nullptr ? &old_next->base : nullptr);
      return result;
    }
    make_whole(old->start);
  }
  run.start = state_.words();
  const int result = whole(stage, run, false);
  if (result != 0 && partial_ && !lazy_ && old != nullptr) rejoin(*old, old_next != nullptr ? &old_next->base : nullptr);
  return result;
}

// ---------------------------------------------------------------------------------------------
// The whole way

int STABILIZATION::whole(EVAL_STAGE& stage, STAGE_RUN& run, bool condition_met) {
  const bool attribute_mode = !stage.influenced.empty();
  forget_made();
  old_conditions_ = nullptr;
  turn_bits_ = &conditions_;
  indexed_ = &index_->stage(stage.number);
  // Every rule meets its condition: the bits flat, given back at the end of each turn.
  flat_bits_.take(conditions_);
  bits_flat_ = true;
  struct BITS_END {
    bool& flat;
    ~BITS_END() { flat = false; }
  } bits_end{bits_flat_};
  ATTR_VALUES start;
  if (attribute_mode) {
    start = state_;
    start.set_words(run.start);
  }
  // Every position applied: the state's words flat, taken back at the end of each turn.
  state_.begin_flat();
  for (;;) {
    if (!condition_met && stage.condition != 0 && !holds(state_, stage.condition)) {
      run.end = STAGE_END::CONDITION;
      return 1;
    }
    condition_met = false;
    next_turn();
    const VALUE_WORDS turn_start = state_.words();
    const std::uint32_t stopped = attribute_mode ? whole_attribute_turn(stage, start) : whole_rule_turn(stage);
    flat_bits_.give_back(conditions_);
    if (stopped != 0) {
      run.turns.push_back({state_.words(), conditions_, 0});
      run.stopped_at = stopped;
      run.end = STAGE_END::FAILED;
      return 0;
    }
    // The turn's changes: within the pages it wrote when it started from what it is compared
    // with.
    SIMULATION_INDEX::TALLY tally;
    const bool counted = turn_start.shares_all(base_) &&
                         state_.take_flat([&](std::size_t first, const std::uint32_t* written,
                                              const std::uint32_t* before, std::size_t count) {
                           index_->count_changes(first, written, before, count, tally);
                         });
    const std::uint32_t changes = counted ? tally.count : index_->changed_count(state_.words(), base_);
    const int ended = end_turn(stage, run, {state_.words(), conditions_, changes});
    if (ended >= 0) return ended;
  }
}

int STABILIZATION::end_turn(EVAL_STAGE& stage, STAGE_RUN& run, STAGE_TURN turn) {
  const bool stable = turn.changes == 0;
  run.turns.push_back(std::move(turn));
  conditions_ = run.turns.back().conditions;
  if (stable) {
    run.end = STAGE_END::STABLE;
    return 1;
  }
  const auto turns = static_cast<std::uint32_t>(run.turns.size());
  if (model_.turn_limit_ <= 0 || turns >= static_cast<std::uint32_t>(model_.turn_limit_)) {
    const SYMBOL_POOL* pool = state_.table() != nullptr ? state_.table()->pool() : nullptr;
    reporter_.report("VRL_stage_not_stable",
                     pool != nullptr && !stage.names.empty() ? pool->text_or_empty(stage.names.front()) : "",
                     model_.turn_limit_);
    run.end = STAGE_END::UNSTABLE;
    return 0;
  }
  if (stage.turn_limit > 0 && turns == static_cast<std::uint32_t>(stage.turn_limit)) {
    run.end = STAGE_END::OWN_LIMIT;
    return 1;
  }
  base_ = run.turns.back().values;
  return -1;
}

std::uint32_t STABILIZATION::whole_rule_turn(EVAL_STAGE& stage) {
  for (std::uint32_t p = 0; p < stage.rules.size(); ++p) {
    EVAL_INTERACTION_RULE& rule = *stage.rules[p];
    const std::uint64_t reports = reporter_.report_count();
    const bool then_part = rule.condition == 0 || holds(state_, rule.condition);
    set_turn_bit(rule.number, then_part);
    const std::vector<std::uint32_t>& list = then_part ? rule.then_actions : rule.else_actions;
    const bool done = list.empty() || model_.actions_.execute_list(list, state_);
    note_reports(stage.number, p, reports);
    if (!done) return p + 1;
  }
  return 0;
}

std::uint32_t STABILIZATION::whole_attribute_turn(EVAL_STAGE& stage, ATTR_VALUES& start) {
  std::uint32_t links = 0;
  for (std::uint32_t p = 0; p < stage.influenced.size(); ++p) {
    const std::uint64_t reports = reporter_.report_count();
    const std::uint32_t stopped = attribute_position(stage, p, start, links);
    note_reports(stage.number, p, reports);
    if (stopped != 0) return stopped;
    const EVAL_ATTRIBUTE& attribute = *stage.influenced[p];
    if (attribute.stage_rules.size() >= stage.number)
      links += static_cast<std::uint32_t>(attribute.stage_rules[stage.number - 1].size());
  }
  return 0;
}

std::uint32_t STABILIZATION::attribute_position(EVAL_STAGE& stage, std::uint32_t p, ATTR_VALUES& start,
                                                std::uint32_t links) {
  EVAL_ATTRIBUTE& attribute = *stage.influenced[p];
  state_.copy_value_from(attribute, start);
  if (attribute.stage_rules.size() < stage.number) {
    check(__LINE__, "stage_not_linked");
    return 0;
  }
  for (const ATTRIBUTE_RULE_LINK& link : attribute.stage_rules[stage.number - 1]) {
    ++links;
    if (link.rule < 1 || link.rule > model_.interaction_rules_.size()) {
      check(__LINE__, "rule_not_found");
      continue;
    }
    EVAL_INTERACTION_RULE& rule = model_.interaction_rules_[link.rule - 1];
    bool then_part;
    if (scratch_->evaluated[rule.number - 1] != scratch_->turn &&
               (old_conditions_ == nullptr || indexed_->first_attribute.at(rule.number) == p)) {
      scratch_->evaluated[rule.number - 1] = scratch_->turn;
      then_part = rule.condition == 0 || holds(state_, rule.condition);
      set_turn_bit(rule.number, then_part);
      if (old_conditions_ != nullptr && then_part != bit(*old_conditions_, rule.number)) {
        scratch_->differing[rule.number - 1] = scratch_->turn;
        const auto positions = indexed_->rule_positions.find(rule.number);
        if (positions != indexed_->rule_positions.end())
          for (const std::uint32_t q : positions->second)
            if (q > p) queue(q);
      }
    } else {
      then_part = turn_bit(rule.number);
    }
    const std::uint32_t action = then_part ? link.then_action : link.else_action;
    if (action != 0 && !model_.actions_.execute(action, state_)) return links;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// From the previous stabilization

int STABILIZATION::partial(EVAL_STAGE& stage, STAGE_RUN& run, const STAGE_RUN& old) {
  indexed_ = &index_->stage(stage.number);
  stage_number_ = stage.number;
  run.start = with_tracked(old.start);
  old_start_ = &old.start;
  start_ = &run.start;
  ATTR_VALUES start;
  if (!stage.influenced.empty()) {
    start = state_;
    start.set_words(run.start);
  }
  const auto old_turns = static_cast<std::uint32_t>(old.turns.size());
  std::vector<std::uint32_t>& pending = scratch_->pending;
  for (;;) {
    const auto n = static_cast<std::uint32_t>(run.turns.size()) + 1;  // this turn's number
    old_before_ = n == 1 ? &old.start : &old_turn_values(old, std::min(n - 1, old_turns) - 1, nullptr);
    const STAGE_TURN* old_turn = n <= old_turns                                ? &old.turns[n - 1]
                                 : old.end == STAGE_END::STABLE && old_turns > 0 ? &old.turns.back()
                                                                                   : nullptr;
    // The stage's condition at the turn's start, what it reads as it was then.
    if (stage.condition != 0) {
      for (const std::uint32_t slot : indexed_->condition_slots)
        if (!tracked(slot) && !index_->same_slot(state_.words(), *old_before_, slot))
          index_->copy_slot(state_.words_to_write(), *old_before_, slot);
      if (!holds(state_, stage.condition)) {
        run.end = STAGE_END::CONDITION;
        return 1;
      }
    }
    if (old_turn == nullptr) {
      // The previous stabilization stopped here: the rest the whole way.
      make_whole(*old_before_);
      return whole(stage, run, true);
    }
    old_now_ = &old_turn_values(old, static_cast<std::uint32_t>(old_turn - old.turns.data()), old_before_);
    old_conditions_ = &old_turn->conditions;
    bits_ = old_turn->conditions;
    turn_bits_ = &bits_;
    next_turn();
    pending.clear();
    const std::vector<std::uint32_t>& concerning = scratch_->stage_tracked[stage.number];
    for (std::size_t k = 0; k < concerning.size(); ++k) queue_concerned(concerning[k], 0);
    for (const std::uint32_t p : indexed_->volatile_positions) {
      scratch_->forced[p] = scratch_->turn;
      queue(p);
    }
    for (auto at = std::lower_bound(made_.noisy.begin(), made_.noisy.end(), position_key(stage.number, 0));
         at != made_.noisy.end() && (*at >> 32) == stage.number; ++at) {
      const auto p = static_cast<std::uint32_t>(*at);
      if (p >= indexed_->positions) continue;
      scratch_->forced[p] = scratch_->turn;
      queue(p);
    }
    std::uint32_t applied = 0;
    while (!pending.empty()) {
      std::pop_heap(pending.begin(), pending.end(), std::greater<>());
      const std::uint32_t p = pending.back();
      pending.pop_back();
      const std::uint32_t* writes = indexed_->write_slots.data() + indexed_->write_from[p];
      const std::uint32_t* writes_end = indexed_->write_slots.data() + indexed_->write_from[p + 1];
      if (!needed(p)) {
        // As it was: its values are the previous stabilization's end of the turn.
        for (const std::uint32_t* w = writes; w != writes_end; ++w)
          if (tracked(*w) && !index_->same_slot(state_.words(), *old_now_, *w)) {
            index_->copy_slot(state_.words_to_write(), *old_now_, *w);
            touched(*w);
          }
        continue;
      }
      ++applied;
      take_old(p);
      const std::uint64_t reports = reporter_.report_count();
      const std::uint32_t stopped = apply(stage, start, p);
      note_reports(stage.number, p, reports);
      for (const std::uint32_t* w = writes; w != writes_end; ++w) {
        track(*w);
        touched(*w);
      }
      if (stopped != 0) {
        run.turns.push_back({with_tracked(*old_now_), bits_, 0});
        run.stopped_at = stopped;
        run.end = STAGE_END::FAILED;
        return 0;
      }
      // A value it made unlike the previous stabilization's concerns the positions after it.
      for (const std::uint32_t* w = writes; w != writes_end; ++w)
        if (!index_->same_slot(state_.words(), *old_now_, *w)) queue_concerned(*w, p + 1);
    }
    // The turn's changes: the previous stabilization's, less its tracked ones, plus the tracked
    // ones now.
    const VALUE_WORDS& old_base = n == 1 ? old.base : *old_before_;
    // Only the tracked values the stage reads or writes can have changed in the turn.
    std::uint32_t old_tracked = 0, now_tracked = 0;
    for (const std::uint32_t slot : scratch_->stage_tracked[stage.number]) {
      if (!index_->same_slot(*old_now_, old_base, slot)) ++old_tracked;
      if (!index_->same_slot(state_.words(), base_, slot)) ++now_tracked;
    }
    const std::uint32_t old_changes = n <= old_turns ? old_turn->changes : 0;
    VALUE_WORDS values = with_tracked(*old_now_);
    // Those tracked ones are among the previous stabilization's changes; counted anew otherwise.
    const std::uint32_t changes = VRL_INVARIANT(old_tracked <= old_changes, "stage_saturation", "tracked_among_changes")
                                      ? old_changes - old_tracked + now_tracked
                                      : index_->changed_count(values, base_);
    const int ended = end_turn(stage, run, {std::move(values), bits_, changes});
    if (ended >= 0) return ended;
    if (applied > 16 + indexed_->positions / 4 || too_wide()) {
      // Too wide to go on so: the rest the whole way.
      state_.set_words(run.turns.back().values);
      lazy_ = false;
      return whole(stage, run, false);
    }
  }
}

void STABILIZATION::queue(std::uint32_t p) {
  if (scratch_->queued[p] == scratch_->turn) return;
  scratch_->queued[p] = scratch_->turn;
  scratch_->pending.push_back(p);
  std::push_heap(scratch_->pending.begin(), scratch_->pending.end(), std::greater<>());
}

void STABILIZATION::queue_concerned(std::uint32_t slot, std::uint32_t after) {
  const auto [first, end] = index_->stage_readers(slot, stage_number_);
  for (const STAGE_READER* reader = first; reader != end; ++reader)
    if (reader->position >= after) queue(reader->position);
}

bool STABILIZATION::needed(std::uint32_t p) const {
  if (scratch_->forced[p] == scratch_->turn) return true;
  const bool attribute_mode = !indexed_->link_from.empty();
  // Attribute by attribute, a position reads its own value as the stage started.
  const std::uint32_t own = attribute_mode ? indexed_->write_slots[indexed_->write_from[p]] : SIMULATION_INDEX::NO_SLOT;
  if (own != SIMULATION_INDEX::NO_SLOT && !index_->same_slot(*start_, *old_start_, own)) return true;
  for (std::uint32_t k = indexed_->io_from[p]; k < indexed_->io_from[p + 1]; ++k) {
    const std::uint32_t slot = indexed_->io_slots[k];
    if (slot != own && tracked(slot) && !index_->same_slot(state_.words(), old_values(slot, p), slot)) return true;
  }
  if (attribute_mode) {
    // Attribute by attribute: a rule whose condition this turn is unlike the previous one's.
    const EVAL_ATTRIBUTE& attribute = *model_.stages_[stage_number_ - 1].influenced[p];
    if (attribute.stage_rules.size() >= stage_number_)
      for (const ATTRIBUTE_RULE_LINK& link : attribute.stage_rules[stage_number_ - 1])
        if (link.rule >= 1 && link.rule <= scratch_->differing.size() &&
            scratch_->differing[link.rule - 1] == scratch_->turn)
          return true;
  }
  return false;
}

void STABILIZATION::take_old(std::uint32_t p) {
  for (std::uint32_t k = indexed_->io_from[p]; k < indexed_->io_from[p + 1]; ++k) {
    const std::uint32_t slot = indexed_->io_slots[k];
    if (tracked(slot)) continue;
    const VALUE_WORDS& old = old_values(slot, p);
    if (!index_->same_slot(state_.words(), old, slot)) index_->copy_slot(state_.words_to_write(), old, slot);
  }
}

std::uint32_t STABILIZATION::apply(EVAL_STAGE& stage, ATTR_VALUES& start, std::uint32_t p) {
  if (!stage.influenced.empty()) return attribute_position(stage, p, start, indexed_->link_from[p]);
  EVAL_INTERACTION_RULE& rule = *stage.rules[p];
  const bool then_part = rule.condition == 0 || holds(state_, rule.condition);
  set_bit(bits_, rule.number, then_part);
  const std::vector<std::uint32_t>& list = then_part ? rule.then_actions : rule.else_actions;
  return list.empty() || model_.actions_.execute_list(list, state_) ? 0 : p + 1;
}

// ---------------------------------------------------------------------------------------------
// The model's entries

int EVAL_MODEL::stabilize(ATTR_VALUES& state, STABILIZATION_MEMO& memo) {
  return STABILIZATION(*this, state, memo).run();
}

void EVAL_MODEL::used_rules_of(const STABILIZATION_MEMO& memo, std::uint32_t most, USED_RULE_LIST& used) const {
  used.rules.clear();
  used.cut_short = false;
  // False once the list is full and a further rule is applied.
  auto add = [&](std::uint32_t stage, std::uint32_t turn, std::uint32_t rule, bool then_part) {
    if (used.rules.size() >= most) {
      used.cut_short = true;
      return false;
    }
    used.rules.push_back({stage, turn, rule, then_part});
    return true;
  };
  for (const STAGE_RUN& run : memo.runs) {
    const EVAL_STAGE& stage = stages_[run.stage - 1];
    for (std::size_t t = 0; t < run.turns.size(); ++t) {
      const CONDITION_BITS& bits = run.turns[t].conditions;
      const std::uint32_t stop = t + 1 == run.turns.size() ? run.stopped_at : 0;
      const auto turn = static_cast<std::uint32_t>(t + 1);
      if (stage.influenced.empty()) {
        for (std::uint32_t position = 0; position < stage.rules.size(); ++position) {
          const EVAL_INTERACTION_RULE& rule = *stage.rules[position];
          const bool then_part = bit(bits, rule.number);
          if (!(then_part ? rule.then_actions : rule.else_actions).empty() &&
              !add(stage.number, turn, rule.number, then_part))
            return;
          if (stop == position + 1) break;
        }
        continue;
      }
      std::uint32_t link_count = 0;
      for (const EVAL_ATTRIBUTE* attribute : stage.influenced) {
        if (attribute->stage_rules.size() < stage.number) continue;
        for (const ATTRIBUTE_RULE_LINK& link : attribute->stage_rules[stage.number - 1]) {
          ++link_count;
          if (link.rule < 1 || link.rule > interaction_rules_.size()) continue;
          const bool then_part = bit(bits, link.rule);
          if ((then_part ? link.then_action : link.else_action) != 0 && !add(stage.number, turn, link.rule, then_part))
            return;
          if (stop == link_count) break;
        }
        if (stop != 0 && stop == link_count) break;
      }
    }
  }
}
