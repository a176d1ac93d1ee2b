// skipping_saturation.cpp: the stabilization of the interactive simulation's states, in
// which a stage known stable in an earlier state applies only the rules that read or write a
// value changed since, and the list of the rules it applied told from the conditions it met.
#include <algorithm>
#include <functional>

#include "order0/order0_globals.h"
#include "order0/simulation_index.h"
#include "order0/vrl_model.h"
#include "utils/error_manager.h"
#include "utils/symbol_pool.h"

namespace {

void check(unsigned line, const char* name) { internal_check("vrl_model", line, name); }

bool holds(ATTR_VALUES& state, std::uint32_t condition) {
  return state.boolean_of(VRL_OPERAND::sub_expression(condition));
}

// Rule numbers are 1-based and packed 32 to a word: rule 33 is bit 0 of word 1. A rule number of 0
// would wrap round to a huge index, so callers must pass 1 or more.
bool bit(const CONDITION_BITS& bits, std::uint32_t rule) {
  return ((bits[(rule - 1) / 32] >> ((rule - 1) % 32)) & 1u) != 0;
}

void set_bit(CONDITION_BITS& bits, std::uint32_t rule, bool value) {
  const std::uint32_t word = bits[(rule - 1) / 32], mask = 1u << ((rule - 1) % 32);
  bits.set((rule - 1) / 32, value ? word | mask : word & ~mask);
}

/// The key of a stage's position among the noisy ones.
std::uint64_t position_key(std::uint32_t stage, std::uint32_t position) {
  // The stage fills the high 32 bits, so sorted keys group by stage, then by position: stage 2,
  // position 5 gives 2 * 4294967296 + 5 = 8589934597.
  return (std::uint64_t{stage} << 32) | position;
}

// Keeps the list ascending and without duplicates; saturate_skipping relies on that order to find
// a stage's keys by binary search.
void note_noisy(std::vector<std::uint64_t>& noisy, std::uint64_t key) {
  const auto at = std::lower_bound(noisy.begin(), noisy.end(), key);
  if (at == noisy.end() || *at != key) noisy.insert(at, key);
}

}  // namespace

bool EVAL_MODEL::skipping_possible() { return simulation_index().skipping_possible(); }

// Runs the stages in order and returns 0 at the first one that fails, 1 otherwise. The memo
// outlives the call: its stable values, conditions, starts and noisy positions serve the next
// stabilization, while its runs describe this one only.
int EVAL_MODEL::stabilize_skipping(ATTR_VALUES& state, SATURATION_CURSOR& cursor, STABILIZATION_MEMO& memo) {
  const SIMULATION_INDEX& index = simulation_index();
  memo.stable_values.resize(stages_.size());
  memo.stable_conditions.resize(stages_.size());
  memo.stable_starts.resize(stages_.size());
  if (memo.conditions.size() != index.condition_words())
    memo.conditions = CONDITION_BITS(index.condition_words(), [](std::size_t) { return std::uint32_t{0}; });
  memo.runs.clear();
  cursor.current_stage = 0;
  cursor.current_rule = cursor.next_rule = cursor.next_attribute = cursor.turn = 0;
  cursor.interrupted = false;
  state.reset_reinitialised(values_);
  // Copied after the reset, so that a first turn that changes nothing compares equal and ends its
  // stage at once.
  ATTR_VALUES previous(state);
  for (EVAL_STAGE& stage : stages_) {
    if (stage.rules.empty()) continue;
    if (saturate_skipping(stage, state, previous, memo) == 0) return 0;
  }
  return 1;
}

// Repeats turns over the stage until one leaves the state as it found it. Returns 1 when the state
// is stable, when the stage's condition does not hold, or when the stage's own turn limit is
// reached; returns 0 when an action fails or the model's turn limit is reached. Only a stable end
// records values for later skipping; the other ends, except a condition false before the first
// turn, empty the record.
int EVAL_MODEL::saturate_skipping(EVAL_STAGE& stage, ATTR_VALUES& state, ATTR_VALUES& previous,
                                  STABILIZATION_MEMO& memo) {
  const SIMULATION_INDEX& index = simulation_index();
  const INDEXED_STAGE& indexed = index.stage(stage.number);
  const std::uint32_t s = stage.number - 1;
  const bool attribute_mode = !stage.influenced.empty();
  const auto positions = static_cast<std::uint32_t>(attribute_mode ? stage.influenced.size() : stage.rules.size());
  ATTR_VALUES start;
  if (attribute_mode) start.assign(state);
  // Stable before: each position then changed nothing; only those that read or write a value
  // changed since (or, attribute by attribute, whose starting value changed), and those that
  // read volatile values or report, may.
  const bool skipping = indexed.skippable && memo.stable_values[s].size() == state.words().size() &&
                        (!attribute_mode || memo.stable_starts[s].size() == state.words().size());
  const CONDITION_BITS reference_conditions = skipping ? memo.stable_conditions[s] : memo.conditions;
  ERROR_MANAGER& reporter = order0_reporter();
  const std::size_t run = memo.runs.size();
  if (queued_in_turn_.size() < positions) queued_in_turn_.resize(positions, 0);
  if (evaluated_in_turn_.size() < interaction_rules_.size()) evaluated_in_turn_.resize(interaction_rules_.size(), 0);
  std::vector<std::uint32_t>& pending = pending_positions_;
  // Adds a position to the min-heap at most once a turn, the stamp of the turn marking it as
  // already queued. The smallest position is popped first, so positions found during the turn
  // still run in the stage's order.
  auto queue = [&](std::uint32_t position) {
    if (queued_in_turn_[position] == queue_turn_) return;
    queued_in_turn_[position] = queue_turn_;
    pending.push_back(position);
    std::push_heap(pending.begin(), pending.end(), std::greater<>());
  };
  // The positions of this stage that read or write `slot`, from position `from` on.
  auto concerned = [&](std::uint32_t slot, std::uint32_t from) {
    const auto [first, end] = index.stage_readers(slot);
    for (const STAGE_READER* reader = first; reader != end; ++reader)
      if (reader->stage == stage.number && reader->position >= from) queue(reader->position);
  };
  // A rule's condition in this turn: evaluated at each position of the rule list; attribute
  // by attribute, once a turn where it is first needed (at the rule's first attribute), else
  // as it was when the stage was stable.
  auto condition = [&](EVAL_INTERACTION_RULE& rule, std::uint32_t position) {
    if (!attribute_mode) {
      // Condition number 0 means no condition, and the rule then takes its then part.
      set_bit(memo.conditions, rule.number, rule.condition == 0 || holds(state, rule.condition));
    } else if (evaluated_in_turn_[rule.number - 1] != queue_turn_) {
      evaluated_in_turn_[rule.number - 1] = queue_turn_;
      const auto first = indexed.first_attribute.find(rule.number);
      if (!skipping || !attribute_mode || (first != indexed.first_attribute.end() && first->second == position))
        set_bit(memo.conditions, rule.number, rule.condition == 0 || holds(state, rule.condition));
    }
    return bit(memo.conditions, rule.number);
  };
  std::uint32_t turn = 0;
  for (;;) {
    if (stage.condition != 0 && !holds(state, stage.condition)) {
      // Before the first turn nothing was applied and the earlier record still describes a stable
      // state, so it is kept; after a turn it is dropped.
      if (turn > 0) memo.stable_values[s] = VALUE_WORDS();
      return 1;
    }
    // Opened only once the stage's condition has held, so a stage that never starts leaves no run
    // for used_rules_of to list.
    if (run == memo.runs.size()) memo.runs.push_back({stage.number, {}, 0});
    // One turn; the conditions of the rules it does not apply are those they had when the
    // stage was stable.
    if (skipping) memo.conditions = reference_conditions;
    // Advancing the turn number makes all stamps stale without clearing them. Stamps start at 0,
    // so 0 must never be a live turn: when the counter wraps, both arrays are cleared and counting
    // resumes at 1.
    if (++queue_turn_ == 0) {
      std::fill(queued_in_turn_.begin(), queued_in_turn_.end(), 0);
      std::fill(evaluated_in_turn_.begin(), evaluated_in_turn_.end(), 0);
      queue_turn_ = 1;
    }
    pending.clear();
    if (skipping) {
      // The comparison is with the recorded stable state, not with the previous turn, so a value
      // that still differs from it brings its readers and writers back in every turn.
      index.changed_slots(state.words(), memo.stable_values[s], [&](std::uint32_t slot) { concerned(slot, 0); });
      if (attribute_mode)
        index.changed_slots(start.words(), memo.stable_starts[s], [&](std::uint32_t slot) { concerned(slot, 0); });
      for (const std::uint32_t position : indexed.volatile_positions) queue(position);
      for (auto at = std::lower_bound(memo.noisy.begin(), memo.noisy.end(), position_key(stage.number, 0));
           at != memo.noisy.end() && (*at >> 32) == stage.number; ++at)
        queue(static_cast<std::uint32_t>(*at));
    } else {
      // Every position, in order (ascending values are a heap already).
      for (std::uint32_t position = 0; position < positions; ++position) pending.push_back(position);
    }
    std::uint32_t stopped = 0;
    std::uint32_t before[64];
    while (!pending.empty() && stopped == 0) {
      std::pop_heap(pending.begin(), pending.end(), std::greater<>());
      const std::uint32_t position = pending.back();
      pending.pop_back();
      // Compared again after the position is applied, to learn whether it reported something.
      const std::uint64_t reports = reporter.report_count();
      // The words it writes, before (a position writing more values counts as changing them).
      const std::uint32_t* words = indexed.write_words.data() + indexed.word_from[position];
      const std::uint32_t* words_end = indexed.write_words.data() + indexed.word_from[position + 1];
      const bool compared = skipping && words_end - words <= 64;
      if (compared)
        for (const std::uint32_t* word = words; word != words_end; ++word) before[word - words] = state.words()[*word];
      bool applied = true;
      if (attribute_mode) {
        // Each turn recomputes the attribute from its value at the start of the stage.
        EVAL_ATTRIBUTE& attribute = *stage.influenced[position];
        // Without this, an action that adds 1 to a starting value of 3 would give 4 in one turn
        // and 5 in the next, and the stage would not settle.
        state.copy_value_from(attribute, start);
        if (attribute.stage_rules.size() < stage.number) {
          check(__LINE__, "stage_not_linked");
        } else {
          // Starts from the links of all earlier attributes, including those this turn skipped, so
          // that a stop has the same number as in a full turn: with 7 links before, a failure at
          // the second link here gives 9. Invalid links count too, as they do in used_rules_of.
          std::uint32_t link_count = indexed.link_from[position];
          for (const ATTRIBUTE_RULE_LINK& link : attribute.stage_rules[s]) {
            ++link_count;
            if (link.rule < 1 || link.rule > interaction_rules_.size()) {
              check(__LINE__, "rule_not_found");
              continue;
            }
            EVAL_INTERACTION_RULE& rule = interaction_rules_[link.rule - 1];
            const std::uint32_t action = condition(rule, position) ? link.then_action : link.else_action;
            if (action != 0 && !actions_.execute(action, state)) {
              stopped = link_count;
              break;
            }
          }
        }
      } else {
        EVAL_INTERACTION_RULE& rule = *stage.rules[position];
        const bool then_part = condition(rule, position);
        const std::vector<std::uint32_t>& list = then_part ? rule.then_actions : rule.else_actions;
        applied = !list.empty();
        // Stored as position + 1 because 0 means that nothing stopped the turn.
        if (applied && !actions_.execute_list(list, state)) stopped = position + 1;
      }
      // A position that reported is remembered so that later turns apply it even if none of its
      // values changed; otherwise its report would be lost.
      if (reporter.report_count() != reports) note_noisy(memo.noisy, position_key(stage.number, position));
      if (stopped != 0 || !skipping || !applied) continue;
      // A value it changed concerns the positions after it in this turn.
      for (const std::uint32_t* word = words; word != words_end; ++word) {
        // One changed word is enough: the later positions concerned by any slot written here are
        // queued, then the search ends. When the words were not saved beforehand, the first one
        // counts as changed.
        if (compared && state.words()[*word] == before[word - words]) continue;
        for (std::uint32_t w = indexed.write_from[position]; w < indexed.write_from[position + 1]; ++w)
          concerned(indexed.write_slots[w], position + 1);
        break;
      }
    }
    // Recorded even for a turn that a failure cut short, since used_rules_of lists that turn up to
    // the stop.
    memo.runs[run].turns.push_back(memo.conditions);
    if (stopped != 0) {
      memo.runs[run].stopped_at = stopped;
      // An empty record does not match the state's size, so the next stabilization applies every
      // position of this stage.
      memo.stable_values[s] = VALUE_WORDS();
      return 0;
    }
    // The turn changed nothing, so its values and conditions form the reference against which
    // later calls skip.
    if (state.equals(previous)) {
      memo.stable_values[s] = state.words();
      memo.stable_conditions[s] = memo.conditions;
      if (attribute_mode) memo.stable_starts[s] = start.words();
      return 1;
    }
    ++turn;
    // Tested before the stage's own limit, so when both are reached on the same turn the
    // stabilization fails. With a limit of 3, the third turn that still changes the state is the
    // one reported.
    if (turn_limit_ <= 0 || turn >= static_cast<std::uint32_t>(turn_limit_)) {
      const SYMBOL_POOL* pool = state.table() != nullptr ? state.table()->pool() : nullptr;
      order0_reporter().report("VRL_stage_not_stable",
                               pool != nullptr && !stage.names.empty() ? pool->text_or_empty(stage.names.front()) : "",
                               turn_limit_);
      memo.stable_values[s] = VALUE_WORDS();
      return 0;
    }
    // Reaching the stage's own limit is a normal end, but the state was still moving, so it must
    // not serve as a stable reference.
    if (stage.turn_limit > 0 && turn == static_cast<std::uint32_t>(stage.turn_limit)) {
      memo.stable_values[s] = VALUE_WORDS();
      return 1;
    }
    previous.assign(state);
  }
}

// Rebuilds the list from the recorded condition bits, without evaluating anything. Each turn opens
// with an entry holding the stage number shifted left by 24 bits (stage 2 gives 33554432),
// followed by the rule numbers, positive for a then part and negative for an else part. Rules that
// a skipping turn passed over are listed too, because their bits were carried over from the stable
// state.
void EVAL_MODEL::used_rules_of(const STABILIZATION_MEMO& memo, std::uint32_t capacity, USED_RULE_LIST& used) const {
  used.reserve(capacity);
  auto record = [&](std::int32_t entry) {
    // Rule entries that come once the list is full are dropped.
    if (used.count() < used.capacity()) used.push_back(entry);
  };
  for (const STAGE_RUN& run : memo.runs) {
    const EVAL_STAGE& stage = stages_[run.stage - 1];
    for (std::size_t t = 0; t < run.turns.size(); ++t) {
      const CONDITION_BITS& bits = run.turns[t];
      // Only the last turn of a run can have been cut short, so earlier turns are listed whole.
      const std::uint32_t stop = t + 1 == run.turns.size() ? run.stopped_at : 0;
      used.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage.number) << 24));
      if (stage.influenced.empty()) {
        for (std::uint32_t position = 0; position < stage.rules.size(); ++position) {
          const EVAL_INTERACTION_RULE& rule = *stage.rules[position];
          const bool then_part = bit(bits, rule.number);
          if ((then_part ? rule.then_actions : rule.else_actions).empty()) continue;
          record(then_part ? static_cast<std::int32_t>(rule.number) : -static_cast<std::int32_t>(rule.number));
          // Tested after recording, so the rule whose action failed is the last one listed.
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
          if ((then_part ? link.then_action : link.else_action) != 0)
            record(then_part ? static_cast<std::int32_t>(link.rule) : -static_cast<std::int32_t>(link.rule));
          if (stop == link_count) break;
        }
        // The inner break leaves only this attribute's links; this one ends the turn.
        if (stop != 0 && stop == link_count) break;
      }
    }
  }
  used.set_capacity(used.count());
}
