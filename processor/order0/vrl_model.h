// vrl_model.h: the evaluation model: a compiled order-0 model loaded, reduced to the rules
// of the selected groups, completed with initial values, and asked to stabilize states by
// saturating its stages: the whole way, or from the stabilization that gave the values a
// state starts from.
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

class SIMULATION_INDEX;
struct STABILIZATION_SCRATCH;

/// A rule a stabilization applied: the stage, the turn of the stage's saturation (from 1),
/// the rule's number and the part applied.
struct USED_RULE {
  std::uint32_t stage = 0;
  std::uint32_t turn = 0;
  std::uint32_t rule = 0;
  bool then_part = true;

  bool operator==(const USED_RULE& other) const = default;
};

/// The rules a stabilization applied, in order, as many as the list may hold; `cut_short` when
/// it applied more.
struct USED_RULE_LIST {
  std::vector<USED_RULE> rules;
  bool cut_short = false;

  bool operator==(const USED_RULE_LIST& other) const = default;
};

/// A group of rules: one membership byte per group set (1 when the set holds the group).
struct EVAL_GROUP {
  std::uint32_t name = 0;
  std::uint32_t label = 0;
  std::vector<std::uint8_t> membership;
};

/// The interaction rules' conditions as a stabilization met them: bit (n - 1) % 32 of word
/// (n - 1) / 32 for rule n.
using CONDITION_BITS = PERSISTENT_ARRAY<std::uint32_t, 14>;

/// One turn of a stage as a stabilization saturated it.
struct STAGE_TURN {
  /// The state at the end of the turn; empty when kept as the words it changed from the turn
  /// before (from its stage's start for the first turn): pairs (word, value) of the memo's
  /// `turn_words`, from `words_from` to `words_to`.
  VALUE_WORDS values;
  CONDITION_BITS conditions;   ///< The stage's rules' conditions as the turn met them.
  std::uint32_t changes = 0;   ///< Values that differ from those the turn's end was compared with.
  std::uint32_t words_from = 0, words_to = 0;
};

/// How a stage's saturation ended.
enum class STAGE_END : std::uint8_t {
  STABLE,     ///< A turn changed nothing.
  OWN_LIMIT,  ///< The stage's own turn limit.
  CONDITION,  ///< The stage's condition was false at the start of a turn.
  FAILED,     ///< An action failed.
  UNSTABLE,   ///< The model's turn limit (VRL_stage_not_stable).
};

/// A stage as a stabilization saturated it.
struct STAGE_RUN {
  std::uint32_t stage = 0;       ///< Stage number.
  VALUE_WORDS start;             ///< The state when the stage started.
  VALUE_WORDS base;              ///< What the end of its first turn was compared with.
  std::vector<STAGE_TURN> turns;
  STAGE_END end = STAGE_END::STABLE;
  std::uint32_t stopped_at = 0;  ///< Failed: 1 + rule position (rule mode) or link count (attribute mode).
};

/// What a stabilization leaves to the next one, and the rules it applied: the course of every
/// value through its stages and turns, whose pages the stabilizations share.
struct STABILIZATION_MEMO {
  /// The runs tell a whole stabilization that went from `input` to `final`.
  bool complete = false;
  VALUE_WORDS input;                    ///< The state after the reset, when the first stage started.
  VALUE_WORDS final;                    ///< The state the stabilization ended in.
  /// Slots of values not reset whose final value differs from their input, ascending.
  std::vector<std::uint32_t> carried;
  /// The positions that reported when applied (stage number × 2^32 + position), ascending:
  /// applied at every turn.
  std::vector<std::uint64_t> noisy;
  std::vector<STAGE_RUN> runs;          ///< The stages with rules, in order, as far as it went.
  /// The words the turns kept as changes changed, two items (word, value) a word; the last turn
  /// of each stage keeps its values.
  std::vector<std::uint32_t> turn_words;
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

  /// Applies every selected stage with rules to `state`, in order, its reset values reset
  /// first; a rule of a stage that works attribute by attribute meets its condition once a
  /// turn, at its first attribute. `memo` tells the stabilization that gave the values the
  /// state starts from (the state's own, or its predecessor's; none when empty), and then this
  /// one. From a memo, only what the change since concerns is applied and reset again, each
  /// stage taking the rest from the memo, with the result of the whole way; a stage that the
  /// change concerns too widely, and every stage without memo, is saturated the whole way.
  /// 1 done, 0 failed.
  int stabilize(ATTR_VALUES& state, STABILIZATION_MEMO& memo);
  /// The first `most` rules a stabilization applied, from their description in `memo`.
  void used_rules_of(const STABILIZATION_MEMO& memo, std::uint32_t most, USED_RULE_LIST& used) const;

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
  /// Scratch of the stabilizations, kept from one to the next.
  std::unique_ptr<STABILIZATION_SCRATCH> scratch_;
  std::unordered_map<std::uint32_t, std::uint32_t> object_index_;  ///< First object of each name.
  std::unique_ptr<SIMULATION_INDEX> simulation_index_;

  friend class STABILIZATION;
};

#endif
