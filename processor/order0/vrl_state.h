// vrl_state.h: the states and sequences of the step-by-step simulation: the candidate
// transitions of a state computed, chosen, timed and fired; a sequence walked forward and
// back; the answers that show a state.
#ifndef VRLP_ORDER0_VRL_STATE_H
#define VRLP_ORDER0_VRL_STATE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "order0/eval_expr.h"
#include "order0/vrl_model.h"

class XML_NODE;

/// Dates beyond reach.
constexpr double OUT_OF_REACH_DATE = 1e100;

/// What a state knows of one selected occurrence rule.
struct OCCURRENCE_RECORD {
  double date = -1.0;             ///< Occurrence date, -1 when none.
  std::uint32_t chosen = 0;       ///< Chosen transition (1-based), 0 when not a candidate.
  std::vector<double> values;     ///< Transition values: the rule's law parameters in this state.
};

/// One step of a sequence: the (rule, transition) pairs fired and the date.
struct HISTORY_ENTRY {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  double date = 0.0;
};

/// A simulated state: the attribute values, the dates and the candidate occurrences of the
/// selected occurrence rules of the model (numbered from 1 in selection order).
class VRL_STATE : public ATTR_VALUES {
 public:
  /// The initial form: the model's initial values, empty records, no candidate.
  explicit VRL_STATE(EVAL_MODEL& model);
  /// A successor of `state`: values from `source` when given, else from `state`.
  VRL_STATE(const VRL_STATE& state, const ATTR_VALUES* source);
  VRL_STATE& operator=(const VRL_STATE&) = delete;
  ~VRL_STATE() override = default;

  virtual int kind() const { return 1; }
  /// A new successor of the same class (not linked).
  virtual VRL_STATE* make_successor(const ATTR_VALUES* source) const;
  /// Computes the candidates of the state; false when a date computation or the
  /// simultaneous-occurrence check failed (the state is still filled).
  virtual bool compute_transitions();
  /// Deletes every successor and empties the occurrence data.
  virtual void reset();
  /// Fires, then stabilises the successor (unless `source` gives its values).
  virtual VRL_STATE* next_state(const ATTR_VALUES* source);
  /// Makes and links the successor at the next date and runs the fired transitions'
  /// induced actions on it (unless `source` gives its values); null when none was made.
  virtual VRL_STATE* fire(const ATTR_VALUES* source);
  /// Saturates the stages in this state.
  virtual bool stabilize();
  /// Appends the fired (rule, transition) pairs to `entry` and dates it.
  void save_changes(HISTORY_ENTRY& entry) const;
  /// Moves the first candidate at the next date to entry date + `duration`.
  bool set_transition_duration(double duration, bool report);

  // Answers written into the order-0 reporter's answer element.
  void list_transitions();
  void show_modified_attributes();
  void show_objects(const char* object);
  /// Assigns the values of a configuration read from an XML file to this state and enters
  /// it again at its own date: the candidates computed from the records it was entered with.
  bool load_configuration(const char* path, const char* name);

  VRL_STATE* previous() const { return previous_; }
  VRL_STATE* next() const { return next_; }
  EVAL_MODEL& model() const { return *model_; }
  const std::vector<OCCURRENCE_RECORD>& records() const { return records_; }
  std::vector<OCCURRENCE_RECORD>& records() { return records_; }
  const std::vector<std::uint32_t>& candidates() const { return candidates_; }
  std::int32_t constant_time_count() const { return constant_time_count_; }
  std::int32_t timed_count() const { return timed_count_; }
  std::int32_t multiple_instantaneous() const { return multiple_instantaneous_; }
  std::int32_t instantaneous_run() const { return instantaneous_run_; }
  double date() const { return date_; }
  double entry_date() const { return entry_date_; }
  double next_date() const { return next_date_; }
  double constant_time_date() const { return constant_time_date_; }
  /// 0 absorbing, 1 instantaneous, 2 timed.
  std::int32_t state_kind() const { return state_kind_; }
  /// Selected occurrence rule `number` (1-based).
  EVAL_OCCURRENCE_RULE& rule(std::uint32_t number) const;

  /// Deletes the states after this one.
  void delete_successors();
  /// Removes this state from the chain (its neighbours are joined).
  void unlink();
  /// Dates `successor` at the next date and links it right after this state.
  void link_successor(VRL_STATE& successor);

 protected:
  bool foreign_boolean(const VRL_EXPR& node) override;
  double foreign_real(const VRL_EXPR& node) override;
  /// The firing of a step of `next_state`.
  virtual VRL_STATE* fire_step(const ATTR_VALUES* source);
  /// Drops all but one of the candidates that compete at the next date, by policy.
  bool check_simultaneous();
  /// Sets the dates and the occurrence data of a successor of `state`.
  void take_occurrences(const VRL_STATE& state);
  /// Back to the occurrence records this state was entered with, its dates kept: the
  /// previous state's, those fired by the step emptied (fresh ones in the initial state).
  void reenter();
  /// Keeps the candidates for which `keep` holds.
  template <class F>
  void filter_candidates(F keep);
  /// Text of a pool handle of the model.
  const char* text(std::uint32_t handle) const;
  /// For an INTEGRAL, sojourn-time or already-realized node: its sum over the states before
  /// this one, each state's share being its value over its stay (a true flag for already
  /// realized). Each state keeps the sums asked of it, so that a reading costs one step back.
  double sum_before(const VRL_EXPR& node);
  /// Drops the sums kept by the states after this one (their past changed).
  void forget_sums_after();

  VRL_STATE* previous_ = nullptr;
  VRL_STATE* next_ = nullptr;
  EVAL_MODEL* model_;
  std::vector<OCCURRENCE_RECORD> records_;
  std::vector<std::uint32_t> candidates_;  ///< Candidate rule numbers, in rule order.
  std::int32_t constant_time_count_ = 0;
  std::int32_t timed_count_ = 0;
  std::int32_t multiple_instantaneous_ = 0;
  std::int32_t instantaneous_run_ = 0;
  double date_ = 0.0;
  double entry_date_ = 0.0;
  double next_date_ = -1.0;
  double constant_time_date_ = -1.0;
  std::int32_t state_kind_ = 0;
  /// Sums kept by `sum_before`, by node.
  std::vector<std::pair<const VRL_EXPR*, double>> sums_before_;

  friend class VRL_SEQUENCE;
};

/// The state of the interactive simulation: stabilised step by step, with the rates and
/// probabilities of the steps and the rules its stabilisation applied.
class VRL_STATE_INT : public VRL_STATE {
 public:
  explicit VRL_STATE_INT(EVAL_MODEL& model);
  VRL_STATE_INT(const VRL_STATE_INT& state, const ATTR_VALUES* source);

  VRL_STATE* make_successor(const ATTR_VALUES* source) const override;
  bool compute_transitions() override;
  void reset() override;
  bool stabilize() override;
  /// Fires and carries the cumulated mean time and probability over to the successor.
  VRL_STATE_INT* fire_timed(const ATTR_VALUES* source);
  /// Makes and links the successor at the next date, without firing; null when there is none.
  VRL_STATE_INT* make_next_state();
  /// In a successor, applies the step that led to it step by step in `mode` (the cursor's
  /// stepping mode): the induced actions of the previous state's due candidates, one candidate
  /// at a time, pausing after one that changed a value; then the stages from the cursor. 1
  /// done, 0 failed, -1 paused.
  int apply_transition(std::int32_t mode);

  /// Chooses by names: the first candidate rule of the object (and of the rule name when
  /// given) having a transition of that name. Without object the state's own choice is
  /// accepted, unless a transition is named (VRLSEQ_error_empty_object_name).
  bool choose_transition_by_name(const char* object, const char* rule, const char* transition);
  /// Chooses transition `transition` of candidate rule `rule` (0: accepts the state's own choice).
  bool set_chosen_transition(std::uint32_t rule, std::uint32_t transition);
  /// Writes the rules the last stabilisation applied.
  void show_used_rules();

  SATURATION_CURSOR& cursor() { return cursor_; }
  double total_rate() const { return total_rate_; }
  double step_probability() const { return step_probability_; }
  double cumulated_mean_time() const { return cumulated_mean_time_; }
  double cumulated_probability() const { return cumulated_probability_; }
  const USED_RULE_LIST& used_rules() const { return used_rules_; }

 protected:
  VRL_STATE* fire_step(const ATTR_VALUES* source) override;

 private:
  /// Gives `successor` this state's cumulated mean time and probability after the step.
  void carry_cumulation(VRL_STATE_INT& successor) const;
  /// After a stabilisation that ended with `result`: unless it paused, the used-rule
  /// buffer shrinks to the entries it holds.
  void keep_used_rules(int result);

  SATURATION_CURSOR cursor_;
  double total_rate_ = 0.0;
  double step_probability_ = 0.0;
  double cumulated_mean_time_ = 0.0;
  double cumulated_probability_ = 1.0;
  USED_RULE_LIST used_rules_;
};

/// A path through the model: the chain of states from the initial one to the current one,
/// with one history entry per step plus the open one.
class VRL_SEQUENCE {
 public:
  explicit VRL_SEQUENCE(EVAL_MODEL& model);
  VRL_SEQUENCE(const VRL_SEQUENCE&) = delete;
  VRL_SEQUENCE& operator=(const VRL_SEQUENCE&) = delete;
  virtual ~VRL_SEQUENCE();

  virtual int kind() const { return 1; }
  /// Back one state; VRLSEQ_error_no_backtrack at the initial state.
  virtual bool backtrack();
  /// Fires the current state's next step; false (end mark set) when none was made.
  virtual bool fire_next();
  /// Creates and stabilises the initial state; false when it is a target.
  virtual bool initialize();
  /// Back to the initial state.
  virtual void backtrack_all();
  /// Starts again from a new initial state.
  bool restart();
  /// 1-based number of the first target at or after position `from` of `kind` (any when 0)
  /// that holds in the current state; 0 when none.
  std::uint32_t first_target(std::uint32_t from, std::int32_t kind) const;

  VRL_STATE* current() const { return current_; }
  VRL_STATE* initial() const { return initial_; }
  const std::vector<HISTORY_ENTRY>& history() const { return history_; }
  bool end_mark() const { return end_mark_; }
  /// Length of the chain from the initial state to the current one.
  std::uint32_t depth() const;

 protected:
  virtual VRL_STATE* new_initial_state();
  void delete_chain();

  EVAL_MODEL* model_;
  std::vector<HISTORY_ENTRY> history_;
  bool end_mark_ = false;
  VRL_STATE* current_ = nullptr;
  VRL_STATE* initial_ = nullptr;
};

/// The sequence of the interactive simulation.
class VRL_SEQUENCE_INT : public VRL_SEQUENCE {
 public:
  VRL_SEQUENCE_INT(EVAL_MODEL& model, std::int32_t start_mode) : VRL_SEQUENCE(model), start_mode_(start_mode) {}

  int kind() const override { return 2; }
  bool fire_next() override;
  bool initialize() override;
  void backtrack_all() override;
  /// Makes the next step step by step in `mode`: a new state unless the current one is
  /// paused inside its step, then the step applied from where it paused. False when no state
  /// could be made or the step failed.
  bool choose_transition(std::int32_t mode);
  VRL_STATE_INT* current_int() const { return static_cast<VRL_STATE_INT*>(current_); }
  std::int32_t start_mode() const { return start_mode_; }

 protected:
  VRL_STATE* new_initial_state() override;

 private:
  std::int32_t start_mode_;
};

/// The report switches of the simultaneous and dependent occurrences (on at every
/// initialisation, off after the first report).
struct OCCURRENCE_REPORT_SWITCHES {
  bool simultaneous = true;
  bool dependent = true;
};
OCCURRENCE_REPORT_SWITCHES& occurrence_report_switches();

#endif
