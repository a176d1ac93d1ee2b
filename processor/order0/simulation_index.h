// simulation_index.h: what the step-by-step simulation knows of a completed evaluation model
// once and for all: where each selected occurrence rule keeps its law parameters in a state.
#ifndef VRLP_ORDER0_SIMULATION_INDEX_H
#define VRLP_ORDER0_SIMULATION_INDEX_H

#include <cstdint>
#include <unordered_map>
#include <vector>

class EVAL_MODEL;

/// A selected occurrence rule as the states see it.
struct INDEXED_OCCURRENCE {
  std::int32_t law = 0;
  std::uint32_t alternatives = 0;   ///< Its transitions.
  std::uint32_t parameter_count = 0;  ///< Values of its parameter cache.
  std::uint32_t parameter_offset = 0;  ///< Of its first value among every rule's.
};

/// Built from a model whose rules are selected; rebuilt when the selection changes.
class SIMULATION_INDEX {
 public:
  explicit SIMULATION_INDEX(EVAL_MODEL& model);

  /// Selected occurrence rule `number` (1-based).
  const INDEXED_OCCURRENCE& occurrence(std::uint32_t number) const { return occurrences_[number - 1]; }
  std::uint32_t occurrence_count() const { return static_cast<std::uint32_t>(occurrences_.size()); }
  /// Values of every rule's parameter cache.
  std::uint32_t parameter_total() const { return parameter_total_; }
  /// Per selected occurrence rule, 1 for an exponential rule (law 2), else 0.
  const std::uint8_t* exponential_marks() const { return exponential_marks_.data(); }
  /// The selected occurrence rules of the object named `object` (a pool handle), in order.
  const std::vector<std::uint32_t>& occurrences_of(std::uint32_t object) const;

 private:
  std::vector<INDEXED_OCCURRENCE> occurrences_;
  std::vector<std::uint8_t> exponential_marks_;
  std::uint32_t parameter_total_ = 0;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> by_object_;
};

#endif
