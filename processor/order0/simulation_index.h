// simulation_index.h: what the step-by-step simulation knows of a completed evaluation model
// once and for all: where each selected occurrence rule keeps its law parameters in a state,
// and which rules read or write which values, so that a step evaluates again only the rules
// whose values it changed.
#ifndef VRLP_ORDER0_SIMULATION_INDEX_H
#define VRLP_ORDER0_SIMULATION_INDEX_H

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "order0/eval_expr.h"

class EVAL_MODEL;
struct EVAL_ATTRIBUTE;

/// What kind of record a selected occurrence rule has, as the states' searches tell them apart.
enum RECORD_CLASS : std::uint8_t {
  RC_KEPT_EXPONENTIAL = 1,  ///< Exponential, its record kept by the candidates (interactive states).
  RC_INSTANTANEOUS = 2,
  RC_MULTIPLE = 4,          ///< Instantaneous with more than one transition.
  RC_CONSTANT_TIME = 8,
};

/// A selected occurrence rule as the states see it.
struct INDEXED_OCCURRENCE {
  std::int32_t law = 0;
  std::uint32_t alternatives = 0;      ///< Its transitions.
  std::uint32_t parameter_count = 0;   ///< Values of its parameter cache.
  std::uint32_t parameter_offset = 0;  ///< Of its first value among every rule's.
};

/// A selected stage as a stabilisation that applies only what changed sees it. Its positions
/// are those of its rule list, or, for a stage that works attribute by attribute, those of its
/// influenced attributes (each recomputed from its linked rules).
struct INDEXED_STAGE {
  /// No two positions write one value: a position's output in a turn is what it read there,
  /// and a value's course in a turn is told by the turn's start and end.
  bool skippable = false;
  std::uint32_t positions = 0;
  /// Per position, the value slots it writes (from `write_from[p]` to `write_from[p + 1]` in
  /// `write_slots`) and the slots it reads or writes (likewise in `io_slots`), ascending.
  std::vector<std::uint32_t> write_from, write_slots, io_from, io_slots;
  std::vector<std::uint32_t> condition_slots;    ///< What the stage's condition reads.
  std::vector<std::uint32_t> volatile_positions;  ///< Of those that read volatile values.
  std::unordered_map<std::uint32_t, std::uint32_t> writer;  ///< Value slot → the position writing it.
  /// Attribute by attribute: the links of the attributes before each one (a turn's count of
  /// links at its start); each rule's first attribute, where a turn evaluates its condition;
  /// each rule's attributes.
  std::vector<std::uint32_t> link_from;
  std::unordered_map<std::uint32_t, std::uint32_t> first_attribute;  ///< Rule number → position.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> rule_positions;  ///< Rule number → positions.
};

/// A rule of a stage that reads or writes a value.
struct STAGE_READER {
  std::uint32_t stage = 0;     ///< Stage number.
  std::uint32_t position = 0;  ///< In the stage's rule list.
};

/// Built from a model whose rules are selected and whose values are laid out; rebuilt when
/// the selection changes. A value slot numbers one attribute's value, area after area of the
/// value vector.
class SIMULATION_INDEX {
 public:
  explicit SIMULATION_INDEX(EVAL_MODEL& model);

  /// Selected occurrence rule `number` (1-based).
  const INDEXED_OCCURRENCE& occurrence(std::uint32_t number) const { return occurrences_[number - 1]; }
  std::uint32_t occurrence_count() const { return static_cast<std::uint32_t>(occurrences_.size()); }
  /// Values of every rule's parameter cache.
  std::uint32_t parameter_total() const { return parameter_total_; }
  /// Per selected occurrence rule, its RECORD_CLASS bits, for states that keep their
  /// exponential records by their candidates (`kept`) or not.
  const std::uint8_t* record_classes(bool kept) const {
    return kept ? kept_classes_.data() : plain_classes_.data();
  }
  /// The selected occurrence rules of the object named `object` (a pool handle), in order.
  const std::vector<std::uint32_t>& occurrences_of(std::uint32_t object) const;
  /// The selected occurrence rules that read value slot `slot`, ascending.
  std::pair<const std::uint32_t*, const std::uint32_t*> occurrence_readers(std::uint32_t slot) const {
    return {occurrence_readers_.data() + occurrence_from_[slot], occurrence_readers_.data() + occurrence_from_[slot + 1]};
  }
  /// The occurrence rules computed again at every step, ascending: those whose condition or
  /// law parameters read the date, earlier states or random draws, or that have no parameter.
  const std::vector<std::uint32_t>& volatile_occurrences() const { return volatile_occurrences_; }
  /// Selected stage `number` (1-based).
  const INDEXED_STAGE& stage(std::uint32_t number) const { return stages_[number - 1]; }
  /// The stage rules that read or write value slot `slot`, by stage then position.
  std::pair<const STAGE_READER*, const STAGE_READER*> stage_readers(std::uint32_t slot) const {
    return {stage_readers_.data() + stage_from_[slot], stage_readers_.data() + stage_from_[slot + 1]};
  }
  /// The same within stage `stage` only.
  std::pair<const STAGE_READER*, const STAGE_READER*> stage_readers(std::uint32_t slot, std::uint32_t stage) const {
    const auto [first, end] = stage_readers(slot);
    const STAGE_READER* from =
        std::lower_bound(first, end, stage, [](const STAGE_READER& reader, std::uint32_t s) { return reader.stage < s; });
    const STAGE_READER* to =
        std::upper_bound(from, end, stage, [](std::uint32_t s, const STAGE_READER& reader) { return s < reader.stage; });
    return {from, to};
  }
  /// Words of the condition bits of the interaction rules.
  std::uint32_t condition_words() const { return condition_words_; }
  /// Value slots, unused bits of the boolean words included.
  std::uint32_t slot_count() const { return slot_count_; }
  /// Whether slot `slot` holds a value reset at each stabilisation.
  bool reset_slot(std::uint32_t slot) const;
  /// Whether `one` and `other` hold the same value in slot `slot`.
  bool same_slot(const VALUE_WORDS& one, const VALUE_WORDS& other, std::uint32_t slot) const;
  /// Writes `from`'s value of slot `slot` into `into`.
  void copy_slot(VALUE_WORDS& into, const VALUE_WORDS& from, std::uint32_t slot) const;
  /// How many values of the own part (constants apart) differ between `one` and `other`.
  std::uint32_t changed_count(const VALUE_WORDS& one, const VALUE_WORDS& other) const;
  /// Whether more than `most` values not reset differ between `one` and `other`.
  bool many_unreset_changes(const VALUE_WORDS& one, const VALUE_WORDS& other, std::uint32_t most) const;
  /// A count of values that differ, chunk of words after chunk, in ascending order.
  struct TALLY {
    std::uint32_t count = 0;
    std::uint32_t last_real = NO_SLOT;  ///< The real slot last counted (its two words count once).
  };
  /// Counts into `tally` the values of the own part that differ in `words` words from `first`,
  /// `mine` against `theirs`.
  void count_changes(std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs, std::size_t words,
                     TALLY& tally) const;

  /// Words of the value vector marked, and the pages of words that hold a mark.
  struct WORD_MARKS {
    std::vector<std::uint8_t> words, pages;
  };
  /// Calls `visit(slot)` for each value that differs between `one` and `other` (of the
  /// model's layout), reading only the pages they do not share; a slot may come twice. A visit
  /// that answers false stops it. With `wanted`, only the words it marks are looked at.
  template <class F>
  void changed_slots(const VALUE_WORDS& one, const VALUE_WORDS& other, F visit,
                     const WORD_MARKS* wanted = nullptr) const;
  /// The words that hold a value an occurrence rule reads.
  const WORD_MARKS& occurrence_words() const { return occurrence_words_; }
  /// The value slot of an attribute; `NO_SLOT` for an attribute without value.
  std::uint32_t slot_of(const EVAL_ATTRIBUTE& attribute) const;
  static constexpr std::uint32_t NO_SLOT = 0xFFFFFFFF;

 private:
  /// An area of the value vector: its words, the domain of its values, its first slot and its
  /// partition.
  struct AREA {
    std::uint32_t first = 0, end = 0;  ///< Word indices.
    std::int32_t domain = 0;
    std::uint32_t first_slot = 0;
    int partition = 0;
  };
  const AREA* area_at(std::uint32_t word) const;
  const AREA* area_of_slot(std::uint32_t slot) const;
  /// The first word of a slot's value, and its words (1, 2 for a real).
  std::pair<std::uint32_t, std::uint32_t> words_of(const AREA& area, std::uint32_t slot) const;

  std::vector<INDEXED_OCCURRENCE> occurrences_;
  std::vector<std::uint8_t> kept_classes_, plain_classes_;
  std::uint32_t parameter_total_ = 0;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> by_object_;
  std::vector<std::uint32_t> occurrence_from_, occurrence_readers_;
  WORD_MARKS occurrence_words_;
  std::vector<std::uint32_t> volatile_occurrences_;
  std::vector<INDEXED_STAGE> stages_;
  std::vector<std::uint32_t> stage_from_;
  std::vector<STAGE_READER> stage_readers_;
  std::vector<AREA> areas_;  ///< By ascending words.
  std::uint32_t condition_words_ = 0;
  std::uint32_t slot_count_ = 0;
  std::uint32_t own_first_word_ = 0;  ///< The first word after the constants.
  std::uint32_t reset_first_word_ = 0, reset_end_word_ = 0;  ///< The words of the reset values.
};

template <class F>
void SIMULATION_INDEX::changed_slots(const VALUE_WORDS& one, const VALUE_WORDS& other, F visit,
                                     const WORD_MARKS* wanted) const {
  const AREA* area = nullptr;
  auto slot = [&](std::uint32_t number) {
    if constexpr (std::is_same_v<decltype(visit(number)), bool>) {
      return visit(number);
    } else {
      visit(number);
      return true;
    }
  };
  one.for_each_difference(other, 0, one.size(),
                          [&](std::size_t first, const std::uint32_t* mine, const std::uint32_t* theirs,
                              std::size_t count) {
                            if (wanted != nullptr && wanted->pages[first / VALUE_WORDS::page_items()] == 0) return true;
                            for (std::size_t k = 0; k < count; ++k) {
                              if (mine[k] == theirs[k]) continue;
                              const auto word = static_cast<std::uint32_t>(first + k);
                              if (wanted != nullptr && wanted->words[word] == 0) continue;
                              if (area == nullptr || word < area->first || word >= area->end) area = area_at(word);
                              if (area == nullptr) continue;
                              const std::uint32_t offset = word - area->first;
                              if (area->domain == OD_BOOLEAN) {
                                const std::uint32_t bits = mine[k] ^ theirs[k];
                                for (std::uint32_t b = 0; b < 32; ++b)
                                  if (((bits >> b) & 1u) != 0 && !slot(area->first_slot + offset * 32 + b)) return false;
                              } else if (!slot(area->first_slot + (area->domain == OD_REAL ? offset / 2 : offset))) {
                                return false;
                              }
                            }
                            return true;
                          });
}

#endif
