// simulation_index.cpp: the occurrence rules of a model as the states keep them.
#include "order0/simulation_index.h"

#include "order0/vrl_model.h"

SIMULATION_INDEX::SIMULATION_INDEX(EVAL_MODEL& model) {
  const std::vector<EVAL_OCCURRENCE_RULE*>& rules = model.selected_occurrence_rules();
  occurrences_.reserve(rules.size());
  exponential_marks_.reserve(rules.size());
  for (std::uint32_t k = 1; k <= rules.size(); ++k) {
    const EVAL_OCCURRENCE_RULE& rule = *rules[k - 1];
    INDEXED_OCCURRENCE entry;
    entry.law = rule.law;
    entry.alternatives = static_cast<std::uint32_t>(rule.alternatives.size());
    // The cache holds the first parameter of each transition for the instantaneous law, the
    // parameters of the first transition otherwise (EVAL_OCCURRENCE_RULE::refresh_parameters).
    entry.parameter_count = rule.law == 1 ? entry.alternatives
                            : rule.alternatives.empty()
                                ? 0
                                : static_cast<std::uint32_t>(rule.alternatives.front().parameters.size());
    entry.parameter_offset = parameter_total_;
    parameter_total_ += entry.parameter_count;
    occurrences_.push_back(entry);
    exponential_marks_.push_back(rule.law == 2 ? 1 : 0);
    by_object_[rule.object].push_back(k);
  }
}

const std::vector<std::uint32_t>& SIMULATION_INDEX::occurrences_of(std::uint32_t object) const {
  static const std::vector<std::uint32_t> none;
  const auto at = by_object_.find(object);
  return at == by_object_.end() ? none : at->second;
}
