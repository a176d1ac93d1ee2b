// inherited_verification.h: the verification of an inherited rule done once, in the
// type that defines it, and taken over by the types that inherit it unchanged.
#ifndef VRLP_MODEL_INHERITED_VERIFICATION_H
#define VRLP_MODEL_INHERITED_VERIFICATION_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/vrl1_variable.h"
#include "utils/error_manager.h"
#include "utils/open_index.h"

class VRL1_INTERFACE;
class VRL1_INTER_RULE;
class VRL1_OCCUR_RULE;
class VRL1_TYPE;
class VRL1_TYPE_TAB;
class VRL1_VERIF_ENVIRONNEMENT;

/// Shares, within one verification run of a model, the verification of the rules that
/// types inherit unchanged. Every type holds each inherited rule (shared with the rule it
/// inherits until one of them changes it), and verifying it gives the parent's verified
/// rule and reports again whenever the rule reads the same things: that is decided, and
/// the parent's result taken over, as follows. What no type still to be verified can take
/// over is dropped as the types are verified.
///
/// When a type that has children still to be verified verifies a rule, it notes what the
/// verification changes in the rule as it was before. When a child verifies its rule,
/// still equal to the parent's rule as it was before (all but owner and origin), the
/// child's rule becomes the parent's verified rule itself (shared, with the child's owner
/// and origin), the parent's reports are made again under the child's contexts, and the
/// environment takes the verification state the parent's verification left, instead of
/// the rule being verified again, when:
/// - the parent's rule was verified (or took its own parent's result) in this run,
///   starting as a type's rule does, left the alias stack as it found it and set the
///   designated variable, and every context of its reports was its own;
/// - the rule's expressions hold no operator whose verification changes the model (the
///   interface changes of DO algorithms) or reads what an earlier element left (law
///   parameter accesses), and no access without a name; with reports, no FAILURE or
///   WORKING of the current type, whose reports name it;
/// - every name the rule uses (the words of its expressions, its transitions' names and
///   the failures they repair) designates, in both types, no interface or variable or an
///   equal one (all but owner and origin), and both types have failures or neither has.
/// Everything else a rule's verification reads is the same in both types (the model's
/// tables, the aliases of the rule itself), so the verification would make the same
/// reports and build the same nodes: messages, states, expression numbers and the order
/// of the expression table stay those of a full verification.
class VRL1_INHERITED_VERIFICATION {
 public:
  /// Verifies interaction rule `k` (1-based) of `type`, the environment's current type,
  /// or takes its parent's verified form; the rule's error count, as its verification
  /// returns it.
  int verify_inter_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env);
  /// The same for occurrence rule `k`.
  int verify_occur_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env);
  /// Verifies variable `k` (1-based) of `type`, the environment's current type; the errors
  /// its verification returns. An inherited variable verified equal to the variable of that
  /// name of one of its parents (all but owner and origin, neither with reliability data)
  /// becomes that very variable, shared, so that each is held once however many types
  /// inherit it; the environment's designated variable follows when it was the one
  /// replaced. An inherited variable whose verification reads nothing of its holder is not
  /// verified again: it still holds the very variable its first parent of that name
  /// verified in this run, and that verification showed no report and read nothing but the
  /// variable, the model's domains and expressions (no value, or a constant one, verified
  /// alike for both holders): the variable takes the parent's verified variable, and the
  /// environment the expression state that verification left.
  int verify_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env);
  /// Called when `type` is verified: what no type verified later can use is dropped.
  void type_verified(const VRL1_TYPE& type, const VRL1_TYPE_TAB& types);
  /// Number of rules that took their parent's verified form.
  unsigned int shared() const { return shared_; }
  /// Number of variables that became their parent's.
  unsigned int shared_variables() const { return shared_variables_; }
  /// Number of variables whose parent's verification was taken over.
  unsigned int taken_variables() const { return taken_variables_; }

 private:
  static constexpr int INTER = 0;
  static constexpr int OCCUR = 1;

  /// The verification state of the environment that a rule's verification leaves.
  struct STATE {
    int domain = 0;
    int element_count = 1;
    std::uint32_t designated_type = 0;
    std::uint32_t designated_object = 0;
    std::uint32_t word = 0;
    const VRL1_VARIABLE* designated_variable = nullptr;
    std::uint8_t constancy = 2;
    std::uint8_t nonlinear = 0;
    std::uint8_t strictness = 1;
    std::uint8_t occurrence_rule = 0;
    std::uint8_t flag = 0;
    bool target = false;
  };
  /// What the verification of one rule gave, shared by the types that took it over.
  struct RESULT {
    bool clean = false;      ///< Started as a type's rule, reports standing alone, aliases unchanged.
    int start_level = 0;     ///< Alias level at the start.
    ERROR_MANAGER::RECORDING reports;  ///< What it reported, under the contexts it pushed.
    STATE after;             ///< The state it left.
    int names_known = 0;     ///< 0 not yet examined, 1 examined and shareable, -1 never shared.
    std::vector<std::uint32_t> names;  ///< The names the rule uses, sorted.
    unsigned int users = 0;  ///< Rules of kept records that hold it.
  };
  /// What a transition's verification changes, as it was before.
  struct TRANSITION_BEFORE {
    std::uint32_t law_parameter = 0;
    std::uint32_t action = 0;
    std::int32_t errors = 0;
  };
  /// What a rule's verification changes, as it was before.
  struct BEFORE {
    std::uint32_t condition = 0;
    std::int32_t errors = 0;
    std::int32_t saved_level = 0;      ///< Interaction rules.
    std::uint32_t then_action = 0;
    std::uint32_t else_action = 0;
    std::uint32_t given = 0;
    std::uint8_t complement = 0;       ///< Occurrence rules.
    std::vector<TRANSITION_BEFORE> transitions;
  };
  /// What the verification of a variable gave, for the types that take it over.
  struct VARIABLE_RESULT {
    /// What the verification read, as it reads it in an inheriting type; MORE: not to be
    /// taken over.
    VRL1_VARIABLE::VERIFICATION_READS reads = VRL1_VARIABLE::VERIFICATION_READS::MORE;
    int errors = 0;  ///< What it returned.
    STATE after;     ///< The state it left, of which a constant value's sets six fields.
  };
  /// How a variable of a type with children still to be verified was verified, when its
  /// verification read nothing but the variable and showed no report.
  struct VARIABLE_NOTE {
    VRL1_VARIABLE_TAB::HELD before;  ///< The variable verified, still unverified in children.
    VRL1_VARIABLE_TAB::HELD after;   ///< The variable it gave.
    VARIABLE_RESULT result;
  };
  /// The rules of a type with children still to be verified.
  struct TYPE_RECORD {
    std::vector<std::uint32_t> results[2];  ///< Result number by rule position - 1, per kind; 0 none.
    std::vector<BEFORE> before_inter;       ///< The interaction rules before their verification.
    std::vector<BEFORE> before_occur;       ///< The occurrence rules before their verification.
    std::vector<VARIABLE_NOTE> variables;   ///< By variable position - 1.
    unsigned int children = 0;              ///< Children not yet verified.
    bool verified = false;
  };
  /// The names that designate different interfaces or variables in the current type and a parent.
  struct DIFFERENCE {
    const VRL1_TYPE* parent = nullptr;
    bool comparable = false;           ///< Both have failures, or neither.
    std::vector<std::uint32_t> names;  ///< Sorted.
  };
  using RECORDS = std::unordered_map<const VRL1_TYPE*, TYPE_RECORD>;

  template <int KIND>
  int verify_rule(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env);
  /// The state `env` holds after a verification.
  static STATE state_of(const VRL1_VERIF_ENVIRONNEMENT& env);
  /// Gives `env` the fields of `state` that a constant value's verification sets: domain,
  /// element count, designated type and object, constancy, non-linearity.
  static void restore_value_state(const STATE& state, VRL1_VERIF_ENVIRONNEMENT& env);
  /// After variable `k` of `type` was verified: shares an equal parent's variable.
  void share_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env);
  /// Takes over a parent's verification of variable `k` of `type` where it holds (see
  /// `verify_variable`); false when it does not.
  bool take_variable(VRL1_TYPE& type, unsigned int k, VRL1_VERIF_ENVIRONNEMENT& env, int& errors);
  /// Makes `type` the current type: its parents, and a record when children remain.
  void start_type(const VRL1_TYPE& type, const VRL1_TYPE_TAB& types);
  /// Drops a record and the results no kept record holds.
  void release(RECORDS::iterator record);
  /// The sorted names that designate different interfaces or variables in `type`, the
  /// current type, and `parent`; null when one has failures and the other none.
  const std::vector<std::uint32_t>* differing_names(const VRL1_TYPE& type, const VRL1_TYPE& parent);
  /// Whether `rule`, not yet verified, is `verified` as it was before its verification
  /// (`before`), all but owner and origin.
  static bool same_as_before(const VRL1_INTER_RULE& rule, const VRL1_INTER_RULE& verified, const BEFORE& before);
  static bool same_as_before(const VRL1_OCCUR_RULE& rule, const VRL1_OCCUR_RULE& verified, const BEFORE& before);
  static void note_before(const VRL1_INTER_RULE& rule, BEFORE& before);
  static void note_before(const VRL1_OCCUR_RULE& rule, BEFORE& before);

  RECORDS records_;                            ///< Looked up only, never iterated.
  /// Released records, empty, whose room the next records take.
  std::vector<TYPE_RECORD> spare_records_;
  static constexpr std::size_t MAX_SPARE_RECORDS = 4;
  std::vector<RESULT> results_;                ///< Result number n is results_[n - 1].
  std::vector<std::uint32_t> free_results_;    ///< Numbers of released results, for reuse.
  const VRL1_TYPE* current_ = nullptr;         ///< The type whose rules are being verified.
  TYPE_RECORD* current_record_ = nullptr;      ///< Its record, null when it has none.
  std::vector<const VRL1_TYPE*> parents_;      ///< Its parents.
  std::vector<const TYPE_RECORD*> parent_records_;  ///< Their records, null where none; kept while it is current.
  std::vector<DIFFERENCE> differences_;        ///< Its differences with its parents, as found, first.
  std::size_t known_differences_ = 0;          ///< Entries of differences_ found; the others keep their room.
  // Room reused by differing_names: the variables and interfaces of both types by name, the
  // names of one table.
  std::vector<std::pair<std::uint32_t, const VRL1_VARIABLE*>> type_variables_, parent_variables_;
  std::vector<std::pair<std::uint32_t, const VRL1_INTERFACE*>> type_interfaces_, parent_interfaces_;
  std::vector<std::uint32_t> sorted_names_;
  // Room reused by the walks of a rule's expressions for its names: nodes to see, nodes seen.
  std::vector<std::uint32_t> pending_nodes_;
  OPEN_INDEX<std::uint32_t, std::uint8_t, MIXED_NUMBER_HASH> seen_nodes_;
  unsigned int shared_ = 0;
  unsigned int shared_variables_ = 0;
  unsigned int taken_variables_ = 0;
};

#endif
