// simulation_check.h: the simulation's check mode: each step of the interactive simulation
// also computed the whole way, every value, record and candidate of the state made afresh as
// the simulation once made them, and the two states compared.
#ifndef VRLP_ORDER0_SIMULATION_CHECK_H
#define VRLP_ORDER0_SIMULATION_CHECK_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "order0/eval_expr.h"
#include "order0/vrl_model.h"
#include "utils/error_manager.h"

class VRL_STATE;
class VRL_STATE_INT;
struct HISTORY_ENTRY;
struct OCCURRENCE_RECORD;

/// The check mode's switch and what it found. The build option VRL_SIMULATION_CHECK turns
/// it on at start-up; test programs may turn it on themselves.
struct SIMULATION_CHECK {
  bool enabled = false;
  bool abort_on_difference = true;  ///< A difference is printed, then the program aborts.
  std::uint64_t steps = 0;          ///< Steps checked.
  std::uint64_t differences = 0;    ///< Steps whose states differed.
  std::string first_difference;     ///< What differed first.
};
SIMULATION_CHECK& simulation_check();

/// An interactive state computed the whole way: its values, every occurrence record and the
/// candidate list held as they stand. It reads the sums of the state-dependent operators and
/// the dates that age from `before`, the state it follows.
class WHOLE_STATE : public ATTR_VALUES {
 public:
  /// `state` as it stands.
  explicit WHOLE_STATE(const VRL_STATE_INT& state);

  /// The candidates computed again (an interactive state's computation).
  bool compute_transitions();
  /// The stages saturated step by step, with the used rules recorded.
  bool stabilize();
  /// The successor fired and stabilised (as `VRL_STATE::next_state` without values source),
  /// null when none; the fired pairs go to `entry`.
  std::unique_ptr<WHOLE_STATE> fire_next(HISTORY_ENTRY& entry);
  bool choose_transition_by_name(const char* object, const char* rule, const char* transition);
  /// Back to the records the state was entered with (`VRL_STATE::reenter`).
  void reenter();
  bool set_transition_duration(double duration, bool report);

  std::vector<OCCURRENCE_RECORD> records;
  std::vector<std::uint32_t> candidates;
  std::int32_t constant_time_count = 0, timed_count = 0, multiple_instantaneous = 0, instantaneous_run = 0;
  double date = 0.0, entry_date = 0.0, next_date = -1.0, constant_time_date = -1.0;
  std::int32_t state_kind = 0;
  SATURATION_CURSOR cursor;
  double total_rate = 0.0, step_probability = 0.0, cumulated_mean_time = 0.0, cumulated_probability = 1.0;
  std::vector<std::int32_t> used_rules;

 protected:
  bool foreign_boolean(const VRL_EXPR& node) override;
  double foreign_real(const VRL_EXPR& node) override;

 private:
  bool compute_plain();
  bool check_simultaneous();
  bool set_chosen_transition(std::uint32_t rule, std::uint32_t transition);
  EVAL_OCCURRENCE_RULE& rule(std::uint32_t number) const;
  double sum_before(const VRL_EXPR& node) const;

  EVAL_MODEL* model_;
  VRL_STATE* before_;  ///< The state this one follows; null for an initial state.
  VRL_STATE* source_;  ///< The state copied, which its successor follows.
};

/// One step of the interactive simulation checked: its whole-way twin computed first,
/// sheltered (the random generator, the report switches and the reporter's output as they
/// were, its reports recorded instead of made), then the step itself, its reports recorded as
/// they are made; then the two states, results and reports compared. A difference is counted
/// and told, and aborts the program unless the switch says otherwise.
class STEP_CHECK {
 public:
  /// A check of step `step` when the check mode is on.
  explicit STEP_CHECK(const char* step);
  ~STEP_CHECK();
  STEP_CHECK(const STEP_CHECK&) = delete;
  STEP_CHECK& operator=(const STEP_CHECK&) = delete;

  bool on() const { return on_; }
  /// Runs `twin` sheltered, then starts recording the step's reports.
  template <class F>
  void whole_way(F twin) {
    shelter();
    twin();
    unshelter();
  }
  /// Compares the step's state and result with the twin's.
  void compare(const WHOLE_STATE& whole, const VRL_STATE_INT& state, bool same_result);

 private:
  void shelter();
  void unshelter();

  const char* step_;
  bool on_;
  bool simultaneous_ = true, dependent_ = true;
  int threshold_ = 0;
  bool other_generator_ = false;     ///< The law draws' generator is not the order-0 one.
  bool twin_recorded_ = false, step_recorded_ = false;
  ERROR_MANAGER::RECORDING twin_reports_, step_reports_;
};

#endif
