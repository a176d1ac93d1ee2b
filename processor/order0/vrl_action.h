// vrl_action.h: the actions of an order-0 model (assignments and system solving), the
// interaction and occurrence rules that hold them, and what the evaluation model computes
// for the timing of occurrence rules.
#ifndef VRLP_ORDER0_VRL_ACTION_H
#define VRLP_ORDER0_VRL_ACTION_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "order0/vrl_expr.h"
#include "utils/dyntab.h"

class ATTR_VALUES;
class EVAL_EQUATIONS;
class EVAL_OBJECTS;
struct EVAL_ATTRIBUTE;

/// An action record: nature 1 assigns expression `value` to attribute (object, attribute),
/// nature 2 solves equation system `value`.
using VRL_AFFECTATION = VRL_ACTION;

/// The actions of a model, numbered from 1.
class VRL_AFFECTATION_TAB : public DYNTAB<VRL_AFFECTATION> {
 public:
  /// Executes action `number` in `state`: an assignment stores its value, a solving solves
  /// its system. False when the solving failed or the action is unknown.
  bool execute(std::uint32_t number, ATTR_VALUES& state);
  /// Executes every action of `list` in order, even after a failure; true when all succeeded.
  bool execute_list(const std::vector<std::uint32_t>& list, ATTR_VALUES& state);
  /// Writes the actions of `list` separated by ",": "attribute(object)<--value" or
  /// "RESOUDRE system". Names come from `table`, systems from `systems`.
  void print_list(std::ostream& stream, const std::vector<std::uint32_t>& list, const VRL_EXPR_TAB& table,
                  const EVAL_EQUATIONS& systems) const;

 protected:
  /// An action of unknown nature: an internal check, its expression evaluated, false.
  virtual bool execute_other(const VRL_AFFECTATION& action, ATTR_VALUES& state);
};

/// What interaction and occurrence rules have in common.
struct EVAL_RULE_HEAD {
  std::uint32_t name = 0;
  std::uint32_t object = 0;      ///< Name of the rule's object.
  std::uint32_t label = 0;
  std::uint32_t group_set = 0;   ///< 0 none.
  std::uint32_t condition = 0;   ///< Expression number, 0 none.
  std::uint32_t number = 0;      ///< 1-based.
};

/// An interaction rule of the evaluation model.
struct EVAL_INTERACTION_RULE : EVAL_RULE_HEAD {
  std::vector<std::uint32_t> then_actions;
  std::vector<std::uint32_t> else_actions;

  /// Links the assignments of the THEN list, then of the ELSE list, to their target
  /// attributes for stage `stage` (1-based, of `stage_count`); an attribute linked for the
  /// first time in that stage joins `influenced`. True.
  bool link_actions(std::uint32_t stage, std::uint32_t stage_count, const VRL_AFFECTATION_TAB& actions,
                    EVAL_OBJECTS& objects, std::vector<EVAL_ATTRIBUTE*>& influenced) const;
};

/// A transition of an occurrence rule.
struct EVAL_ALTERNATIVE {
  std::vector<std::uint32_t> actions;     ///< Induced action numbers.
  std::int32_t kind = 1;                  ///< 1 transition, 2 failure, 3 repair, 4 unavailability.
  std::uint32_t name = 0;
  std::uint32_t second_id = 0;
  std::vector<std::uint32_t> parameters;  ///< Expression numbers of the law parameters.
  std::uint32_t rule = 0;                 ///< Number of its occurrence rule, set by rule selection.

  /// Law parameter `i` (1-based) evaluated in `state` as a real; 0.0 for a parameter it lacks.
  double real_parameter(ATTR_VALUES& state, std::uint32_t i) const;
  /// The same as an integer (a real truncated toward zero; 0 outside the 32-bit range).
  std::int32_t integer_parameter(ATTR_VALUES& state, std::uint32_t i) const;
};

/// An occurrence rule of the evaluation model.
struct EVAL_OCCURRENCE_RULE : EVAL_RULE_HEAD {
  std::int32_t law = 0;          ///< Law number.
  std::vector<EVAL_ALTERNATIVE> alternatives;
  /// The law parameters last evaluated: the first parameter of each alternative for the
  /// instantaneous law, the parameters of the first alternative otherwise.
  std::vector<double> parameter_cache;

  /// Re-evaluates the law parameters into the cache; true when no value changed (false when
  /// the cache was empty).
  bool refresh_parameters(ATTR_VALUES& state);
  /// At current date `now`: the rule's next date (in/out, -1 not scheduled) and chosen
  /// alternative (out, 0 none). The parameters are refreshed first; with `cache`, that cache
  /// replaces the rule's and is given back refreshed. True.
  bool next_date(ATTR_VALUES& state, double now, double& date, std::uint32_t& alternative,
                 std::vector<double>* cache);
};

#endif
