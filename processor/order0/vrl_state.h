// vrl_state.h: the states and sequences of the step-by-step simulation: the candidate
// transitions of a state computed, chosen, timed and fired; a sequence walked forward and
// back; the answers that show a state.
#ifndef VRLP_ORDER0_VRL_STATE_H
#define VRLP_ORDER0_VRL_STATE_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "order0/eval_expr.h"
#include "order0/persistent_array.h"
#include "order0/simulation_index.h"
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

/// An occurrence record as a state stores it, its values apart. An interactive state keeps
/// the record of an exponential rule by what its own candidates say of it (see
/// `VRL_STATE::record`) unless RF_EXPLICIT says that it stands as written.
struct STORED_RECORD {
  double date = -1.0;
  std::uint32_t chosen = 0;
  std::uint8_t flags = 0;         ///< RF_ bits.
  std::uint8_t padding[3] = {};

  bool operator==(const STORED_RECORD& other) const = default;
};
enum STORED_RECORD_FLAGS : std::uint8_t {
  RF_VALUES = 1,    ///< The rule's parameter values are held (else the record has none).
  RF_EXPLICIT = 2,  ///< An exponential rule's record as written, not as its state's candidates say.
};

/// What the records under one page say, for the searches a step makes: exponential rules
/// kept by their state's candidates (timed) apart from every other rule (plain), and among the
/// plain ones with a chosen transition, the instantaneous, the constant-time and the other
/// timed rules by their dates.
struct RECORD_SUMMARY {
  std::uint32_t timed_active = 0;      ///< Timed records with a chosen transition.
  std::uint32_t plain_active = 0;      ///< Plain records with a chosen transition.
  std::uint32_t chosen_beyond_first = 0;  ///< Plain records whose chosen transition is above 1.
  double earliest_active = OUT_OF_REACH_DATE * 10;  ///< Earliest date of the plain active records.
  double latest_inactive = -2.0;       ///< Latest date of the plain records without chosen transition.
  std::uint32_t instantaneous = 0;     ///< Active instantaneous records,
  std::uint32_t multiple = 0;          ///< ... those of rules with more than one transition,
  double instantaneous_date = OUT_OF_REACH_DATE * 10;  ///< ... their earliest date.
  std::uint32_t constant_time = 0;     ///< Active constant-time records,
  std::uint32_t at_constant_time_date = 0;  ///< ... those at their earliest date,
  double constant_time_date = OUT_OF_REACH_DATE * 10;  ///< ... which is this.
  std::uint32_t other_timed = 0;       ///< Active plain records of the other laws,
  double other_timed_date = OUT_OF_REACH_DATE * 10;  ///< ... their earliest date.

  /// The records from `first`; `context` gives the rules' record classes (RECORD_CLASS).
  static RECORD_SUMMARY of_items(const STORED_RECORD* items, std::size_t first, std::size_t count,
                                 const void* context);
  static RECORD_SUMMARY combine(const RECORD_SUMMARY& one, const RECORD_SUMMARY& other);
  static RECORD_SUMMARY empty() { return {}; }
};

/// The occurrence records of a state, by selected rule (index = number - 1).
using OCCURRENCE_RECORDS = PERSISTENT_ARRAY<STORED_RECORD, 8, RECORD_SUMMARY>;
/// The parameter values of every rule's record, each rule at its offset in the index.
using PARAMETER_VALUES = PERSISTENT_ARRAY<double, 8>;

/// A stretch of a state's candidates: one rule, or a run from `first` to `last` of rules that
/// are candidates by what their records say: the exponential rules the state keeps with a
/// chosen transition (`count` of them, unless `exponentials` leaves them out or keeps only
/// `only`), and, with `constants`, the constant-time rules with a chosen transition at the
/// constant-time date the candidates were gathered with. A run holds no other rule with a
/// chosen transition.
struct CANDIDATE_ITEM {
  enum EXPONENTIALS : std::uint8_t { ALL, ONLY, NONE };
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t count = 1;
  bool run = false;
  bool constants = false;
  EXPONENTIALS exponentials = ALL;
  std::uint32_t only = 0;  ///< ONLY: the exponential rule kept.
};

/// One step of a sequence: the (rule, transition) pairs fired and the date.
struct HISTORY_ENTRY {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  double date = 0.0;
};

/// A simulated state: the attribute values, the dates and the candidate occurrences of the
/// selected occurrence rules of the model (numbered from 1 in selection order). A successor
/// shares with its predecessor every page of values and records that the step did not change.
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
  /// The record of selected occurrence rule `number` (1-based) in this state.
  OCCURRENCE_RECORD record(std::uint32_t number) const;
  /// Its date and chosen transition alone.
  double date_of(std::uint32_t number) const;
  std::uint32_t chosen_of(std::uint32_t number) const;
  /// Its transition value `k` (1-based); 0 beyond its values.
  double value_of(std::uint32_t number, std::uint32_t k) const;
  /// Number of its transition values (0 when the record holds none).
  std::uint32_t value_count(std::uint32_t number) const;
  /// Candidate rule numbers, in rule order.
  std::vector<std::uint32_t> candidates() const;
  /// Whether rule `number` is a candidate.
  bool is_candidate(std::uint32_t number) const;
  /// Calls `visit(number)` for each candidate in order while it answers true.
  template <class F>
  void for_each_candidate(F visit) const;
  /// The candidates dated at `date`, in order.
  std::vector<std::uint32_t> candidates_at(double date) const;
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
  /// The sum that an INTEGRAL, sojourn-time or already-realized node reads in this state's
  /// successor: the sum over this state and the states before it.
  double sum_through(const VRL_EXPR& node);

  /// Deletes the states after this one.
  void delete_successors();
  /// Removes this state from the chain (its neighbours are joined).
  void unlink();
  /// Dates `successor` at the next date and links it right after this state.
  void link_successor(VRL_STATE& successor);

 protected:
  bool foreign_boolean(const VRL_EXPR& node) override;
  double foreign_real(const VRL_EXPR& node) override;
  /// The initial form; with `exponential_kept`, the records of exponential rules are computed
  /// again in every state and kept by what the candidates say of them (the interactive state).
  VRL_STATE(EVAL_MODEL& model, bool exponential_kept);
  /// The firing of a step of `next_state`.
  virtual VRL_STATE* fire_step(const ATTR_VALUES* source);
  /// Drops all but one of the candidates that compete at the next date, by policy.
  bool check_simultaneous();
  /// After a configuration assigned its values: the state stabilised and its candidates
  /// computed again; false (the values of `before` back) when the stabilisation failed.
  bool settle_configuration(const ATTR_VALUES& before);
  /// Sets the dates and the occurrence data of a successor of `state`.
  void take_occurrences(const VRL_STATE& state);
  /// Back to the occurrence records this state was entered with, its dates kept: the
  /// previous state's, those fired by the step emptied (fresh ones in the initial state).
  void reenter();
  /// Text of a pool handle of the model.
  const char* text(std::uint32_t handle) const;
  /// For an INTEGRAL, sojourn-time or already-realized node: its sum over the states before
  /// this one, each state's share being its value over its stay (a true flag for already
  /// realized). Each state keeps the sums asked of it, so that a reading costs one step back.
  double sum_before(const VRL_EXPR& node);
  /// Drops the sums kept by the states after this one (their past changed).
  void forget_sums_after();

  // Writing records as written (RF_EXPLICIT for an exponential rule's); `touch` notes the
  // record among those written since the candidates were computed.
  void write_record(std::uint32_t number, double date, std::uint32_t chosen, bool touch = true);
  void set_date(std::uint32_t number, double date) { write_record(number, date, chosen_of(number)); }
  /// Date -1, no chosen transition; the values kept.
  void empty_record(std::uint32_t number) { write_record(number, -1.0, 0); }
  /// Stores the record that `next_date` computed for rule `number`.
  void store_computed(std::uint32_t number, double date, std::uint32_t chosen, const std::vector<double>& values,
                      bool kept);
  /// Whether rule `number` is an exponential rule whose record its state's candidates keep.
  bool exponential_kept(std::uint32_t number) const { return (classes_[number - 1] & RC_KEPT_EXPONENTIAL) != 0; }
  /// Whether a run's member: a kept exponential rule with a chosen transition that the run
  /// keeps, or a constant-time rule with a chosen transition at the run's date.
  bool run_member(const CANDIDATE_ITEM& item, std::uint32_t number, const STORED_RECORD& record) const;
  /// The date and chosen transition of rule `number`'s record.
  std::pair<double, std::uint32_t> effective(std::uint32_t number) const;
  /// Calls `visit(number)` for the members of a run in order while it answers true; false
  /// when a visit stopped it.
  template <class F>
  bool for_each_member(const CANDIDATE_ITEM& item, F visit) const;
  /// The first exponential member of a run; 0 when none.
  std::uint32_t first_member(const CANDIDATE_ITEM& item) const;
  /// Makes constant-time rule `number`, a member of a run, a candidate of its own.
  void detach(std::uint32_t number);
  /// The candidate item whose range holds rule `number`; null when none.
  const CANDIDATE_ITEM* item_of(std::uint32_t number) const;
  /// The rules with a chosen transition, in order, the exponential ones kept in runs.
  std::vector<CANDIDATE_ITEM> active_items() const;
  /// The summary of the records from `from` to `to` (excluded, 0-based).
  RECORD_SUMMARY records_between(std::size_t from, std::size_t to) const;
  /// The first record (0-based) from which `accept(summary)` admits a page and `take(index,
  /// record)` the record itself; the number of records when none.
  template <class ACCEPT, class TAKE>
  std::size_t first_record(ACCEPT accept, TAKE take) const;
  /// Computes the records of the rules again, at the entry date, those whose computation may
  /// give another record than the one stored: every rule after a reset, else the rules that
  /// read a value changed since the records were computed, those written since, those whose
  /// date has passed or whose choice goes back to the first transition, and those that read the
  /// date, earlier states or random draws or that report when computed. False when one failed.
  bool refresh_records();
  /// The rules `refresh_records` computes again, ascending.
  std::vector<std::uint32_t> rules_to_refresh() const;
  /// Whether `refresh_records` computes every rule again: after a reset (no record computed
  /// since), and at an entry date not above -1.
  bool refreshes_all() const { return !computed_ || !(entry_date_ > -1.0); }
  /// The candidate list, counts and dates from the records, as rule after rule would give
  /// them: rule after rule when the records were all computed `afresh` (which costs no more
  /// than their computation); else from the records' summaries when every plain record with a
  /// chosen transition is dated from the entry date on (the constant-time and other timed
  /// records taken by date, in runs), rule after rule otherwise.
  void gather_candidates(bool afresh);
  bool gather_by_dates();
  void gather_rule_after_rule();

  VRL_STATE* previous_ = nullptr;
  VRL_STATE* next_ = nullptr;
  EVAL_MODEL* model_;
  const SIMULATION_INDEX* index_;
  /// The rules' record classes (of the index); exponential records kept by the candidates when
  /// `exponentials_kept_`.
  const std::uint8_t* classes_ = nullptr;
  bool exponentials_kept_ = false;
  OCCURRENCE_RECORDS records_;
  PARAMETER_VALUES parameters_;
  /// The state whose candidates say what the records of exponential rules kept by them
  /// hold: this state once it computed its candidates, else the one its records come from.
  const VRL_STATE* interpreter_ = this;
  std::vector<CANDIDATE_ITEM> candidates_;  ///< In rule order.
  /// Records written since the candidates were last computed.
  std::vector<std::uint32_t> touched_;
  /// The values the records were last computed with, unless a reset emptied them since.
  VALUE_WORDS computed_values_;
  bool computed_ = false;
  /// Occurrence rules whose computation reported something, ascending: computed at every step.
  std::vector<std::uint32_t> noisy_occurrences_;
  double compute_entry_ = 0.0;   ///< The entry date the candidates were computed at.
  double run_constant_date_ = -1.0;  ///< The constant-time date of the runs' constant-time members.
  bool exponential_dated_ = false;  ///< The exponential candidates are dated (first one, others).
  std::uint32_t first_exponential_ = 0;  ///< The first exponential candidate once dated.
  double first_exponential_date_ = -1.0;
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
  /// The last stabilisation, its predecessor's until this state's: the course of the values
  /// through it and the rules it applied.
  STABILIZATION_MEMO memo_;
  /// The course its successors start from when its own is not complete or carries many values
  /// from its start to its end (the first state's, from the model's values): the first
  /// successor's. Any complete course of the model serves a stabilisation as the one it
  /// starts from.
  std::shared_ptr<const STABILIZATION_MEMO> successors_memo_;

  friend class VRL_SEQUENCE;
};

template <class F>
inline bool VRL_STATE::for_each_member(const CANDIDATE_ITEM& item, F visit) const {
  bool going = true;
  const bool exponentials = item.exponentials != CANDIDATE_ITEM::NONE;
  records_.descend(
      [&](const RECORD_SUMMARY& summary, std::size_t first, std::size_t count) {
        if (!going || first + count < item.first || first >= item.last) return false;
        return (exponentials && summary.timed_active + summary.plain_active > 0) ||
               (item.constants && summary.constant_time > 0 && summary.constant_time_date <= run_constant_date_);
      },
      [&](std::size_t first, const STORED_RECORD* items, std::size_t count) {
        for (std::size_t k = 0; k < count && going; ++k) {
          const auto number = static_cast<std::uint32_t>(first + k + 1);
          if (number < item.first || number > item.last) continue;
          if (run_member(item, number, items[k])) going = visit(number);
        }
      });
  return going;
}

template <class ACCEPT, class TAKE>
std::size_t VRL_STATE::first_record(ACCEPT accept, TAKE take) const {
  std::size_t found = records_.size();
  records_.descend(
      [&](const RECORD_SUMMARY& summary, std::size_t, std::size_t) { return found == records_.size() && accept(summary); },
      [&](std::size_t first, const STORED_RECORD* items, std::size_t count) {
        for (std::size_t k = 0; k < count && found == records_.size(); ++k)
          if (take(first + k, items[k])) found = first + k;
      });
  return found;
}

template <class F>
inline void VRL_STATE::for_each_candidate(F visit) const {
  for (const CANDIDATE_ITEM& item : candidates_) {
    if (item.run) {
      if (!for_each_member(item, visit)) return;
    } else if (!visit(item.first)) {
      return;
    }
  }
}

/// The state of the interactive simulation: stabilised from the stabilisation that gave the
/// values it starts from, with the rates and probabilities of the steps and the rules its
/// stabilisation applied.
class VRL_STATE_INT : public VRL_STATE {
 public:
  explicit VRL_STATE_INT(EVAL_MODEL& model);
  VRL_STATE_INT(const VRL_STATE_INT& state, const ATTR_VALUES* source);

  VRL_STATE* make_successor(const ATTR_VALUES* source) const override;
  bool compute_transitions() override;
  bool stabilize() override;
  /// Fires; the successor's cumulated mean time and probability follow from this state's.
  VRL_STATE_INT* fire_timed(const ATTR_VALUES* source);

  /// Chooses by names: the first candidate rule of the object (and of the rule name when
  /// given) having a transition of that name. Without object the state's own choice is
  /// accepted, unless a transition is named (VRLSEQ_error_empty_object_name).
  bool choose_transition_by_name(const char* object, const char* rule, const char* transition);
  /// Chooses transition `transition` of candidate rule `rule` (0: accepts the state's own choice).
  bool set_chosen_transition(std::uint32_t rule, std::uint32_t transition);
  /// Writes the rules the last stabilisation applied.
  void show_used_rules();

  /// Sum of the rates of the exponential candidates (computed when first asked).
  double total_rate() const;
  /// Probability of the step from this state, -1 for a constant-time step.
  double step_probability() const;
  /// Mean time and probability of the sequence up to this state.
  double cumulated_mean_time() const;
  double cumulated_probability() const;
  /// The rules the last stabilisation applied, the first 2,000 of them.
  const USED_RULE_LIST& used_rules() const;

 protected:
  VRL_STATE* fire_step(const ATTR_VALUES* source) override;

 private:
  /// How the step probability follows from the total rate, which is summed when first asked.
  enum class STEP { VALUE, FIRST_RATE, CHOICE };
  /// The cumulated mean time and probability, from the previous state's when `carried`.
  void cumulate() const;
  mutable bool total_known_ = true;
  mutable double total_rate_ = 0.0;
  STEP step_ = STEP::VALUE;
  double step_value_ = 0.0;  ///< VALUE: the probability; FIRST_RATE: the first rate, or -1.
  /// CHOICE: per candidate at the next date, -1 (a constant-time one) or the factor.
  std::vector<std::pair<bool, double>> step_factors_;
  bool carried_ = false;     ///< The cumulation comes from the previous state's (fired to this one).
  mutable bool cumulated_ = true;
  mutable double cumulated_mean_time_ = 0.0;
  mutable double cumulated_probability_ = 1.0;
  mutable USED_RULE_LIST used_rules_;
  mutable bool used_listed_ = true;  ///< `used_rules_` holds the list.
};

class VRL_SEQUENCE_INT;

/// The steps of an interactive sequence, as its watcher is told of them.
enum class SEQUENCE_STEP : std::uint8_t {
  INITIALISATION,
  FIRE,
  BACKTRACK,
  BACK_TO_START,
  CHOICE,         ///< Object, rule and transition names (each may be null).
  CONFIGURATION,  ///< File path and configuration name.
};

/// What watches the interactive sequences from outside the simulation: told before and after
/// each step of a sequence, with the step's arguments, and when the sequence ends. The
/// simulation sets none; a test program sets its check.
class SEQUENCE_WATCHER {
 public:
  virtual ~SEQUENCE_WATCHER() = default;
  virtual void before(VRL_SEQUENCE_INT& sequence, SEQUENCE_STEP step, const char* first, const char* second,
                      const char* third) = 0;
  virtual void after(VRL_SEQUENCE_INT& sequence, SEQUENCE_STEP step, bool result) = 0;
  virtual void ended(VRL_SEQUENCE_INT& sequence) = 0;
};
/// Sets the watcher of every interactive sequence (null: none); the one set before.
SEQUENCE_WATCHER* watch_sequences(SEQUENCE_WATCHER* watcher);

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
  /// 1-based number of the first target at or after position `from` of `kind` (any when 0)
  /// that holds in the current state; 0 when none.
  std::uint32_t first_target(std::uint32_t from, std::int32_t kind) const;

  EVAL_MODEL& model() const { return *model_; }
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
  ~VRL_SEQUENCE_INT() override;

  int kind() const override { return 2; }
  bool backtrack() override;
  bool fire_next() override;
  /// The report switches on, the initial state made when there is none, the sequence back to
  /// it, then the state stabilised and its candidates computed unless a start mode other than
  /// 0 leaves it as it is.
  bool initialize() override;
  void backtrack_all() override;
  // The current state's choice and configuration.
  bool choose_transition_by_name(const char* object, const char* rule, const char* transition);
  bool load_configuration(const char* path, const char* name);
  VRL_STATE_INT* current_int() const { return static_cast<VRL_STATE_INT*>(current_); }
  std::int32_t start_mode() const { return start_mode_; }

 protected:
  VRL_STATE* new_initial_state() override;

 private:
  /// `operation` (its result), the sequence's watcher told of it before and after.
  template <class F>
  bool watched(SEQUENCE_STEP step, const char* first, const char* second, const char* third, F operation);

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
