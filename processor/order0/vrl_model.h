// vrl_model.h: the evaluation model: a compiled order-0 model loaded, reduced to the rules
// of the selected groups, completed with initial values, and asked to stabilize states by
// saturating its stages, in one go or step by step.
#ifndef VRLP_ORDER0_VRL_MODEL_H
#define VRLP_ORDER0_VRL_MODEL_H

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "order0/compiled_model.h"
#include "order0/eval_expr.h"
#include "order0/eval_object.h"
#include "order0/eval_system.h"
#include "order0/persistent_array.h"
#include "order0/vrl_action.h"
#include "utils/dyntab.h"

class SIMULATION_INDEX;

/// Rule entries of a step-by-step stabilization: stage number × 2^24 at the start of each
/// turn, then the applied rules, + number for THEN and - number for ELSE. The turn marks
/// grow the list; rule entries are recorded only within the capacity the caller reserved.
using USED_RULE_LIST = DYNTAB<std::int32_t>;

/// Where a step-by-step stabilization stands; owned by the caller between calls.
struct SATURATION_CURSOR {
  std::uint32_t next_attribute = 0;  ///< Influenced attribute of the recorded rule (attribute mode).
  std::uint32_t current_rule = 0;    ///< Number of the recorded rule, 0 when none.
  std::uint32_t next_rule = 0;       ///< Position of the recorded rule in the stage or attribute list.
  std::uint32_t current_stage = 0;   ///< Stage number, 0 when not inside a stabilization.
  bool interrupted = false;          ///< The recorded rule was applied before the pause.
  /// 0 pause before every rule; 1 only before rules with the pause mark; 2 as 1, and before
  /// each further stage.
  std::int32_t stepping_mode = -1;
  std::uint32_t turn = 0;            ///< Turns the current stage has done.
};

/// Report flags of a step-by-step stabilization.
enum SATURATION_REPORT : unsigned {
  SR_STAGE_STABLE = 1,  ///< VRL_stage_stable and the stage's changes at the end of each stage.
  SR_USED_RULE = 2,     ///< VRL_used_rule for every applied rule.
  SR_RULE_CHANGES = 4,  ///< With SR_USED_RULE, the changes each rule made.
};

/// A group of rules: one membership byte per group set (1 when the set holds the group).
struct EVAL_GROUP {
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  std::vector<std::uint8_t> membership;
};

/// What a stage's saturation works with besides the stage.
struct SATURATION_CONTEXT {
  VRL_AFFECTATION_TAB& actions;
  std::vector<EVAL_INTERACTION_RULE>& rules;  ///< Every interaction rule, by number.
  ATTR_VALUES& state;
  ATTR_VALUES& previous;    ///< The state at the end of the previous turn.
  ATTR_VALUES& start;       ///< The state when the stage started.
  std::int32_t turn_limit;  ///< Turns after which a stage that still changes is unstable.
  SATURATION_CURSOR* cursor = nullptr;  ///< Null in one go.
  unsigned flags = 0;
  USED_RULE_LIST* used = nullptr;
};

/// The interaction rules' conditions as a stabilization found them: bit (n - 1) % 32 of word
/// (n - 1) / 32 for rule n.
using CONDITION_BITS = PERSISTENT_ARRAY<std::uint32_t, 16>;

/// A stage as a stabilization saturated it: per turn begun, the rules' conditions at the end
/// of the turn; where the last turn stopped when an action failed.
struct STAGE_RUN {
  std::uint32_t stage = 0;            ///< Stage number.
  std::vector<CONDITION_BITS> turns;
  std::uint32_t stopped_at = 0;       ///< 1 + rule position (rule mode) or link count (attribute mode); 0 none.
};

/// What a stabilization leaves to the next one, and the rules it applied.
struct STABILIZATION_MEMO {
  /// Per selected stage (number - 1): the values at the end of its last saturation that ended
  /// stable, where each of its rules changes nothing (none when empty), and the conditions then.
  std::vector<VALUE_WORDS> stable_values;
  std::vector<CONDITION_BITS> stable_conditions;
  /// For a stage that works attribute by attribute, the values it started from then.
  std::vector<VALUE_WORDS> stable_starts;
  CONDITION_BITS conditions;              ///< The conditions as the last turn left them.
  /// The positions of stages that reported when applied (stage number × 2^32 + position),
  /// ascending: applied at every turn.
  std::vector<std::uint64_t> noisy;
  std::vector<STAGE_RUN> runs;            ///< The stages of the last stabilization, in order.
};

/// A selected stage: its selected interaction rules applied turn after turn until the state
/// stops changing.
struct EVAL_STAGE {
  std::vector<std::uint32_t> names;            ///< The first is the stage's name.
  std::vector<EVAL_INTERACTION_RULE*> rules;   ///< In application order.
  std::uint32_t number = 0;                    ///< 1-based.
  std::uint32_t condition = 0;                 ///< Expression number, 0 none.
  std::int32_t turn_limit = 0;                 ///< The stage's own limit, 0 none.
  /// Attributes its rules assign (filled by linking): the stage then works attribute by attribute.
  std::vector<EVAL_ATTRIBUTE*> influenced;
  ATTR_VALUES start_copy;                      ///< The stage-start state of a paused stabilization.

  /// Saturates the stage in `state` in one go. False when an action failed or the stage did
  /// not stabilize within `turn_limit` turns (VRL_stage_not_stable).
  bool saturate(VRL_AFFECTATION_TAB& actions, std::vector<EVAL_INTERACTION_RULE>& all_rules, ATTR_VALUES& state,
                ATTR_VALUES& previous, std::int32_t turn_limit);
  /// The same step by step, from and into `cursor`: 1 done, 0 failed, -1 paused.
  int saturate_stepwise(VRL_AFFECTATION_TAB& actions, std::vector<EVAL_INTERACTION_RULE>& all_rules,
                        ATTR_VALUES& state, ATTR_VALUES& previous, std::int32_t turn_limit,
                        SATURATION_CURSOR& cursor, unsigned flags, USED_RULE_LIST* used);

 private:
  int run(SATURATION_CONTEXT& context);
  int rule_turn(SATURATION_CONTEXT& context, bool resuming, bool skip_recorded, std::uint32_t turn);
  int attribute_turn(SATURATION_CONTEXT& context, bool resuming, bool skip_recorded, std::uint32_t turn);
  /// Applies `rule`'s chosen actions at a position: 1 applied, 0 an action failed, -1 paused.
  int apply(SATURATION_CONTEXT& context, EVAL_INTERACTION_RULE& rule, bool then_part,
            const std::vector<std::uint32_t>& list, std::uint32_t attribute, std::uint32_t position,
            std::uint32_t turn, bool resumed_here);
  /// Ends the stage: reports when asked, clears the cursor's rule position; `result`.
  int finish(SATURATION_CONTEXT& context, int result, std::uint32_t turns);
  const char* name_text(const ATTR_VALUES& state) const;
};

/// Model types, from the laws of the selected occurrence rules.
enum EVAL_MODEL_TYPE { MT_INS_EXP, MT_INS_TC, MT_COMPLET };

/// The order-0 model as the simulation uses it.
class EVAL_MODEL {
 public:
  /// Turn limit set when rules are selected.
  static constexpr std::int32_t DEFAULT_TURN_LIMIT = 200000;

  EVAL_MODEL();
  EVAL_MODEL(const EVAL_MODEL&) = delete;
  EVAL_MODEL& operator=(const EVAL_MODEL&) = delete;
  ~EVAL_MODEL();

  /// Replaces the model by the compiled model file at `path`. False (model left empty,
  /// `refusal` says why) when the file is refused.
  bool load(const char* path);
  const COMPILED_REFUSAL& refusal() const { return file_.refusal(); }
  /// Empties every table and resets every flag.
  void clear();

  /// Selects the rules of the groups named by `groups` (pool handles; every rule when empty).
  /// An unknown group reports VRL_unknown_group and selects nothing (false).
  bool select_submodel(const std::vector<std::uint32_t>& groups, bool keep);
  /// Selects the rules whose group set is 0 or selected (one byte per group set); the model
  /// type follows their laws. With `keep`, the selected occurrence rules and the stages are
  /// kept. True.
  bool select_rules(const std::vector<std::uint8_t>& selection, bool keep);
  /// Lays out the initial values over the objects; false when the vector would be too large.
  bool layout_values();
  /// Once: copies the nodes into the working table, computes the initial values when asked
  /// (else attributes initialise on first use), resolves the table (attribute references
  /// only with initial values) and links the rules when the link flag is set.
  bool complete(bool compute_initial_values);
  /// Initialises every attribute in `values` with `table`; VRL_attr_init_error and false when
  /// some cannot be.
  bool compute_initial_values(ATTR_VALUES& values, EVAL_EXPR_TAB& table);
  /// Links every selected stage's rules to the attributes they assign. True.
  bool link_rules();

  /// Applies every selected stage with rules to `state`, in order. False when one failed.
  bool stabilize(ATTR_VALUES& state);
  /// The same step by step from `cursor`: 1 done, 0 failed, -1 paused.
  int run_interaction_rules(ATTR_VALUES& state, SATURATION_CURSOR& cursor, unsigned flags, USED_RULE_LIST* used);
  /// `run_interaction_rules` from the start, without pause or report, for a cursor that does
  /// not pause in a model without pause or change marks (`skipping_possible`): a stage that
  /// `memo` knows stable applies only the rules that read or write a value changed since, the
  /// others every rule; `memo` then describes the rules applied. 1 done, 0 failed.
  int stabilize_skipping(ATTR_VALUES& state, SATURATION_CURSOR& cursor, STABILIZATION_MEMO& memo);
  /// Whether `stabilize_skipping` may serve: no rule with the pause mark, no attribute with
  /// the change mark, no stage that lists a rule twice.
  bool skipping_possible();
  /// The list of the rules a stabilization applied, as `run_interaction_rules` records it in a
  /// list of capacity `capacity`, from their description in `memo`.
  void used_rules_of(const STABILIZATION_MEMO& memo, std::uint32_t capacity, USED_RULE_LIST& used) const;

  /// Writes the model as order-0 text.
  void print(std::ostream& stream) const;
  /// The first object named `name`; null when none.
  EVAL_OBJECT* find_object(const char* name);
  /// (object number, attribute number) of an attribute: (0, 0) without such object, (n, 0)
  /// without such attribute.
  std::pair<std::uint32_t, std::uint32_t> find_attribute(const char* object, const char* attribute);

  std::uint32_t model_type_bits() const { return model_type_; }
  EVAL_MODEL_TYPE model_type() const;
  /// "COMPLET", "INS_TC" or "INS_EXP".
  const char* model_type_name() const;
  std::int32_t turn_limit() const { return turn_limit_; }
  void set_turn_limit(std::int32_t limit) { turn_limit_ = limit; }
  bool link_flag() const { return link_flag_; }
  void set_link_flag(bool link) { link_flag_ = link; }
  bool completed() const { return completed_; }
  /// Simultaneous and dependent occurrences: 0 not checked, 1 reported as warnings, 2 as errors.
  std::int32_t simultaneous_policy() const { return simultaneous_policy_; }
  void set_simultaneous_policy(std::int32_t policy) { simultaneous_policy_ = policy; }
  std::int32_t dependent_policy() const { return dependent_policy_; }
  void set_dependent_policy(std::int32_t policy) { dependent_policy_ = policy; }

  const SYMBOL_POOL& pool() const { return file_.pool(); }
  const COMPILED_MODEL& file() const { return file_; }
  EVAL_OBJECTS& objects() { return objects_; }
  EVAL_EQUATIONS& equations() { return equations_; }
  EVAL_EXPR_TAB& working_table() { return working_; }
  VRL_AFFECTATION_TAB& actions() { return actions_; }
  ATTR_VALUES& values() { return values_; }
  std::vector<EVAL_GROUP>& groups() { return groups_; }
  std::vector<EVAL_INTERACTION_RULE>& interaction_rules() { return interaction_rules_; }
  std::vector<EVAL_OCCURRENCE_RULE>& occurrence_rules() { return occurrence_rules_; }
  std::vector<EVAL_OCCURRENCE_RULE*>& selected_occurrence_rules() { return selected_occurrence_rules_; }
  std::vector<EVAL_STAGE>& stages() { return stages_; }
  /// What the simulation's states know of the selected rules, made when first asked after
  /// the rules were selected.
  const SIMULATION_INDEX& simulation_index();

 private:
  const char* text(std::uint32_t handle) const { return file_.pool().text_or_empty(handle); }
  /// Name, label, stages, groups and condition lines of a rule.
  void print_rule_head(std::ostream& stream, const RIR_RULE_HEAD& rule, const std::vector<std::uint32_t>& stages) const;
  void print_label_line(std::ostream& stream, std::uint32_t label) const;
  void print_label_part(std::ostream& stream, std::uint32_t label) const;

  COMPILED_MODEL file_;            ///< The pool, the table as read, the stages and group sets as read.
  EVAL_EXPR_TAB working_;          ///< Copy of the nodes made at completion, resolved.
  VRL_AFFECTATION_TAB actions_;
  EVAL_OBJECTS objects_;
  std::vector<EVAL_GROUP> groups_;
  std::uint32_t group_set_count_ = 0;
  std::vector<EVAL_OCCURRENCE_RULE> occurrence_rules_;
  std::vector<EVAL_INTERACTION_RULE> interaction_rules_;
  EVAL_EQUATIONS equations_;
  bool completed_ = false;
  bool laid_out_ = false;
  ATTR_VALUES values_;             ///< The initial values.
  bool link_flag_ = false;         ///< Completion links rules; stages then work attribute by attribute.
  std::uint32_t model_type_ = 0;   ///< 1 instantaneous, 2 exponential, 4 constant time, 8 other laws.
  std::vector<EVAL_OCCURRENCE_RULE*> selected_occurrence_rules_;
  std::vector<EVAL_STAGE> stages_;  ///< The selected stages, in application order.
  std::int32_t turn_limit_ = DEFAULT_TURN_LIMIT;
  std::int32_t simultaneous_policy_ = 0;
  std::int32_t dependent_policy_ = 0;
  ATTR_VALUES baseline_;           ///< Previous-turn state of a step-by-step stabilization.
  /// One stage saturated by `stabilize_skipping`; 1 done, 0 failed.
  int saturate_skipping(EVAL_STAGE& stage, ATTR_VALUES& state, ATTR_VALUES& previous, STABILIZATION_MEMO& memo);
  // Scratch of `saturate_skipping`: the positions to apply (a heap); per position the turn
  // that queued it last; per interaction rule the turn that evaluated its condition last.
  std::vector<std::uint32_t> pending_positions_;
  std::vector<std::uint32_t> queued_in_turn_;
  std::vector<std::uint32_t> evaluated_in_turn_;
  std::uint32_t queue_turn_ = 0;
  std::unordered_map<std::uint32_t, std::uint32_t> object_index_;  ///< First object of each name.
  std::unique_ptr<SIMULATION_INDEX> simulation_index_;
};

#endif
