// simulation_check.h: the simulation's check: each step of an interactive sequence also
// computed the whole way on a copy of the state, and the two states compared. The copy's
// sums of INTEGRALE, TEMPS_DE_SEJOUR and DEJA_REALISE are read from the states themselves.
// Test programs use it; the check build (VRL_SIMULATION_CHECK) starts every simulation with a
// checked sequence.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_SIMULATION_CHECK_H
#define VRL_TESTS_PROCESSOR_ORDER0_SIMULATION_CHECK_H

#include <cstdint>
#include <string>

#include "order0/vrl_state.h"
#include "utils/error_manager.h"

/// The check's switch and what it found. On at start-up in the check build; test programs
/// may turn it on themselves.
struct SIMULATION_CHECK {
  bool enabled = false;
  bool abort_on_difference = true;  ///< A difference is printed, then the program aborts.
  std::uint64_t steps = 0;          ///< Steps checked.
  std::uint64_t differences = 0;    ///< Steps whose states differed.
  std::string first_difference;     ///< What differed first.
};
SIMULATION_CHECK& simulation_check();

/// A copy of an interactive state as it stands that computes every step the whole way. The
/// sum an INTEGRALE, TEMPS_DE_SEJOUR or DEJA_REALISE node reads is summed over the states
/// before it, one by one. Its successors are twins too; `delete_successors` deletes them.
class TWIN_STATE : public VRL_STATE_INT {
 public:
  explicit TWIN_STATE(const VRL_STATE_INT& state) : VRL_STATE_INT(state, AS_IT_STANDS{}, true) {}
  VRL_STATE* make_successor(const ATTR_VALUES* source) const override { return new TWIN_STATE(*this, source); }

 protected:
  TWIN_STATE(const TWIN_STATE& state, const ATTR_VALUES* source) : VRL_STATE_INT(state, source) {}
  bool foreign_boolean(const VRL_EXPR& node) override;
  double foreign_real(const VRL_EXPR& node) override;

 private:
  /// The node's sum over the states before this one.
  double sum_before(const VRL_EXPR& node);
};

/// One step checked: its twin computed first, sheltered (the random generator, the report
/// switches and the reporter's output as they were, its reports recorded instead of made),
/// then the step itself, its reports recorded as they are made; then the two states, results
/// and reports compared. A difference is counted and told, and aborts the program unless the
/// switch says otherwise.
class STEP_CHECK {
 public:
  /// A check of step `step` when the check is on.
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
  void compare(const VRL_STATE_INT& twin, const VRL_STATE_INT& state, bool same_result);

 private:
  void shelter();
  void unshelter();

  const char* step_;
  bool on_;
  bool simultaneous_ = true, dependent_ = true;
  int threshold_ = 0;
  bool other_generator_ = false;  ///< The law draws' generator is not the order-0 one.
  bool twin_recorded_ = false, step_recorded_ = false;
  ERROR_MANAGER::RECORDING twin_reports_, step_reports_;
};

/// An interactive sequence whose every step is checked while the check is on: the start, the
/// fires, the return to the start, the choices and configurations.
class CHECKED_SEQUENCE : public VRL_SEQUENCE_INT {
 public:
  using VRL_SEQUENCE_INT::VRL_SEQUENCE_INT;

  bool initialize() override;
  bool fire_next() override;
  void backtrack_all() override;
  bool choose_transition_by_name(const char* object, const char* rule, const char* transition) override;
  bool load_configuration(const char* path, const char* name) override;
};

#endif
