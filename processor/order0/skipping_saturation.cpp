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

bool bit(const CONDITION_BITS& bits, std::uint32_t rule) {
  return ((bits[(rule - 1) / 32] >> ((rule - 1) % 32)) & 1u) != 0;
}

void set_bit(CONDITION_BITS& bits, std::uint32_t rule, bool value) {
  const std::uint32_t word = bits[(rule - 1) / 32], mask = 1u << ((rule - 1) % 32);
  bits.set((rule - 1) / 32, value ? word | mask : word & ~mask);
}

void note_noisy(std::vector<std::uint32_t>& noisy, std::uint32_t rule) {
  const auto at = std::lower_bound(noisy.begin(), noisy.end(), rule);
  if (at == noisy.end() || *at != rule) noisy.insert(at, rule);
}

}  // namespace

bool EVAL_MODEL::skipping_possible() { return simulation_index().marks_free(); }

int EVAL_MODEL::stabilize_skipping(ATTR_VALUES& state, SATURATION_CURSOR& cursor, STABILIZATION_MEMO& memo) {
  const SIMULATION_INDEX& index = simulation_index();
  memo.stable_values.resize(stages_.size());
  memo.stable_conditions.resize(stages_.size());
  if (memo.conditions.size() != index.condition_words())
    memo.conditions = CONDITION_BITS(index.condition_words(), [](std::size_t) { return std::uint32_t{0}; });
  memo.runs.clear();
  cursor.current_stage = 0;
  cursor.current_rule = cursor.next_rule = cursor.next_attribute = cursor.turn = 0;
  cursor.interrupted = false;
  state.reset_reinitialised(values_);
  ATTR_VALUES previous(state);
  for (EVAL_STAGE& stage : stages_) {
    if (stage.rules.empty()) continue;
    if (saturate_skipping(stage, state, previous, memo) == 0) return 0;
  }
  return 1;
}

int EVAL_MODEL::saturate_skipping(EVAL_STAGE& stage, ATTR_VALUES& state, ATTR_VALUES& previous,
                                  STABILIZATION_MEMO& memo) {
  const INDEXED_STAGE& indexed = simulation_index().stage(stage.number);
  const std::uint32_t s = stage.number - 1;
  const bool attribute_mode = !stage.influenced.empty();
  // Stable before: its rules change nothing at the values it then had; only those that read
  // or write a value changed since, and those that read volatile values or report, may.
  const VALUE_WORDS reference =
      indexed.skippable && memo.stable_values[s].size() == state.words().size() ? memo.stable_values[s] : VALUE_WORDS();
  const bool skipping = !reference.empty();
  const CONDITION_BITS reference_conditions = skipping ? memo.stable_conditions[s] : memo.conditions;
  ATTR_VALUES start;
  if (attribute_mode) start.assign(state);
  ERROR_MANAGER& reporter = order0_reporter();
  std::size_t run = memo.runs.size();
  std::uint32_t turn = 0;
  for (;;) {
    if (stage.condition != 0 && !holds(state, stage.condition)) {
      if (turn > 0) memo.stable_values[s] = VALUE_WORDS();
      return 1;
    }
    if (run == memo.runs.size()) memo.runs.push_back({stage.number, {}, 0});
    // One turn; the conditions of the rules it does not apply are those they had when the
    // stage was stable.
    if (skipping) memo.conditions = reference_conditions;
    std::uint32_t stopped = 0;
    if (attribute_mode) {
      for (EVAL_INTERACTION_RULE* rule : stage.rules) rule->condition_cache = 0;
      std::uint32_t link_count = 0;
      for (EVAL_ATTRIBUTE* attribute : stage.influenced) {
        // Each turn recomputes the attribute from its value at the start of the stage.
        state.copy_value_from(*attribute, start);
        if (attribute->stage_rules.size() < stage.number) {
          check(__LINE__, "stage_not_linked");
          continue;
        }
        for (const ATTRIBUTE_RULE_LINK& link : attribute->stage_rules[s]) {
          ++link_count;
          if (link.rule < 1 || link.rule > interaction_rules_.size()) {
            check(__LINE__, "rule_not_found");
            continue;
          }
          EVAL_INTERACTION_RULE& rule = interaction_rules_[link.rule - 1];
          const std::uint64_t reports = reporter.report_count();
          if (rule.condition_cache == 0) {
            rule.condition_cache = rule.condition == 0 || holds(state, rule.condition) ? 1 : 255;
            set_bit(memo.conditions, rule.number, rule.condition_cache == 1);
          }
          const std::uint32_t action = rule.condition_cache == 1 ? link.then_action : link.else_action;
          const bool done = action == 0 || actions_.execute(action, state);
          if (reporter.report_count() != reports) note_noisy(memo.noisy, rule.number);
          if (!done) {
            stopped = link_count;
            break;
          }
        }
        if (stopped != 0) break;
      }
    } else {
      // The positions to apply, in order: every one, or those a changed value concerns.
      std::vector<std::uint32_t>& pending = pending_positions_;
      pending.clear();
      if (queued_in_turn_.size() < stage.rules.size()) queued_in_turn_.resize(stage.rules.size(), 0);
      if (++queue_turn_ == 0) {
        std::fill(queued_in_turn_.begin(), queued_in_turn_.end(), 0);
        queue_turn_ = 1;
      }
      auto queue = [&](std::uint32_t position) {
        if (queued_in_turn_[position] == queue_turn_) return;
        queued_in_turn_[position] = queue_turn_;
        pending.push_back(position);
        std::push_heap(pending.begin(), pending.end(), std::greater<>());
      };
      const SIMULATION_INDEX& index = simulation_index();
      // The rules of this stage that read or write `slot` from position `from` on.
      auto concerned = [&](std::uint32_t slot, std::uint32_t from) {
        const auto [first, end] = index.stage_readers(slot);
        for (const STAGE_READER* reader = first; reader != end; ++reader)
          if (reader->stage == stage.number && reader->position >= from) queue(reader->position);
      };
      if (skipping) {
        index.changed_slots(state.words(), reference, [&](std::uint32_t slot) { concerned(slot, 0); });
        for (const std::uint32_t position : indexed.volatile_positions) queue(position);
        for (const std::uint32_t rule : memo.noisy) {
          const auto at = indexed.position_of.find(rule);
          if (at != indexed.position_of.end()) queue(at->second);
        }
      } else {
        // Every position, in order (ascending values are a heap already).
        for (std::uint32_t position = 0; position < stage.rules.size(); ++position) pending.push_back(position);
      }
      std::uint32_t before[64];
      while (!pending.empty()) {
        std::pop_heap(pending.begin(), pending.end(), std::greater<>());
        const std::uint32_t position = pending.back();
        pending.pop_back();
        EVAL_INTERACTION_RULE& rule = *stage.rules[position];
        const std::uint64_t reports = reporter.report_count();
        const bool then_part = rule.condition == 0 || holds(state, rule.condition);
        set_bit(memo.conditions, rule.number, then_part);
        const std::vector<std::uint32_t>& list = then_part ? rule.then_actions : rule.else_actions;
        if (list.empty()) {
          if (reporter.report_count() != reports) note_noisy(memo.noisy, rule.number);
          continue;
        }
        const std::uint32_t* words = indexed.write_words.data() + indexed.word_from[position];
        const std::uint32_t* words_end = indexed.write_words.data() + indexed.word_from[position + 1];
        // The words it writes, before (a rule writing more values is taken as changing them).
        const bool compared = skipping && words_end - words <= 64;
        if (compared)
          for (const std::uint32_t* word = words; word != words_end; ++word) before[word - words] = state.words()[*word];
        const bool done = actions_.execute_list(list, state);
        if (reporter.report_count() != reports) note_noisy(memo.noisy, rule.number);
        if (!done) {
          stopped = position + 1;
          break;
        }
        // A value it changed concerns the rules after it in this turn.
        if (skipping)
          for (const std::uint32_t* word = words; word != words_end; ++word) {
            if (compared && state.words()[*word] == before[word - words]) continue;
            for (std::uint32_t w = indexed.write_from[position]; w < indexed.write_from[position + 1]; ++w)
              concerned(indexed.write_slots[w], position + 1);
            break;
          }
      }
    }
    memo.runs[run].turns.push_back(memo.conditions);
    if (stopped != 0) {
      memo.runs[run].stopped_at = stopped;
      memo.stable_values[s] = VALUE_WORDS();
      return 0;
    }
    if (state.equals(previous)) {
      memo.stable_values[s] = state.words();
      memo.stable_conditions[s] = memo.conditions;
      return 1;
    }
    ++turn;
    if (turn_limit_ <= 0 || turn >= static_cast<std::uint32_t>(turn_limit_)) {
      const SYMBOL_POOL* pool = state.table() != nullptr ? state.table()->pool() : nullptr;
      order0_reporter().report("VRL_stage_not_stable",
                               pool != nullptr && !stage.names.empty() ? pool->text_or_empty(stage.names.front()) : "",
                               turn_limit_);
      memo.stable_values[s] = VALUE_WORDS();
      return 0;
    }
    if (stage.turn_limit > 0 && turn == static_cast<std::uint32_t>(stage.turn_limit)) {
      memo.stable_values[s] = VALUE_WORDS();
      return 1;
    }
    previous.assign(state);
  }
}

void EVAL_MODEL::used_rules_of(const STABILIZATION_MEMO& memo, std::uint32_t capacity, USED_RULE_LIST& used) const {
  used.reserve(capacity);
  auto record = [&](std::int32_t entry) {
    if (used.count() < used.capacity()) used.push_back(entry);
  };
  for (const STAGE_RUN& run : memo.runs) {
    const EVAL_STAGE& stage = stages_[run.stage - 1];
    for (std::size_t t = 0; t < run.turns.size(); ++t) {
      const CONDITION_BITS& bits = run.turns[t];
      const std::uint32_t stop = t + 1 == run.turns.size() ? run.stopped_at : 0;
      used.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(stage.number) << 24));
      if (stage.influenced.empty()) {
        for (std::uint32_t position = 0; position < stage.rules.size(); ++position) {
          const EVAL_INTERACTION_RULE& rule = *stage.rules[position];
          const bool then_part = bit(bits, rule.number);
          if ((then_part ? rule.then_actions : rule.else_actions).empty()) continue;
          record(then_part ? static_cast<std::int32_t>(rule.number) : -static_cast<std::int32_t>(rule.number));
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
        if (stop != 0 && stop == link_count) break;
      }
    }
  }
  used.set_capacity(used.count());
}
