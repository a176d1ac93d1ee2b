// eval_system.h: the linear equations and equation systems of an evaluation model, and the
// building and solving of a system in a state.
#ifndef VRLP_ORDER0_EVAL_SYSTEM_H
#define VRLP_ORDER0_EVAL_SYSTEM_H

#include <cstdint>
#include <vector>

class ATTR_VALUES;
class COMPILED_MODEL;
class EVAL_EQUATIONS;

/// Coefficient × attribute, with the coefficient's value of the last evaluation.
struct EVAL_TERM {
  std::uint32_t object = 0;       ///< Object number.
  std::uint32_t attribute = 0;    ///< Attribute number within the object.
  std::uint32_t coefficient = 0;  ///< Expression number.
  double value = 0.0;             ///< The coefficient, evaluated.
};

/// A linear equation: the sum of its terms equals its constant term (0 without one).
struct EVAL_EQUATION {
  std::uint32_t name = 0;
  std::uint32_t object = 0;       ///< Name of the object that declared it.
  std::uint32_t label = 0;
  std::int32_t kind = 1;          ///< 1 linear.
  std::uint32_t condition = 0;    ///< Expression number, 0 none.
  std::uint32_t constant = 0;     ///< Expression number, 0 none.
  std::vector<EVAL_TERM> terms;
  double constant_value = 0.0;    ///< The constant term, evaluated.

  /// Evaluates the coefficients and the constant term in `state`; appends to `unknowns`
  /// (object, attribute numbers) each attribute with a non-zero coefficient not yet there.
  /// True when a coefficient is not 0.
  bool evaluate_terms(ATTR_VALUES& state, std::vector<std::uint64_t>& unknowns);
};

/// A named system of equations.
struct EVAL_SYSTEM {
  std::vector<std::uint32_t> equations;  ///< Equation numbers (1-based), in declaration order.
  std::uint32_t name = 0;
  std::uint32_t label = 0;

  /// Builds the system of the active equations in `state` and solves it into the state:
  /// VRL_uncoherent_equation, VRL_not_square_matrix or VRL_system_error (the state then
  /// unchanged) answer false.
  bool solve(ATTR_VALUES& state, EVAL_EQUATIONS& data);
};

/// The systems and equations of an evaluation model.
class EVAL_EQUATIONS {
 public:
  /// Replaces them by those of `model`.
  void load(const COMPILED_MODEL& model);
  /// System / equation `number` (1-based); null outside.
  EVAL_SYSTEM* system(std::uint32_t number);
  EVAL_EQUATION* equation(std::uint32_t number);

  std::vector<EVAL_SYSTEM> systems;
  std::vector<EVAL_EQUATION> equations;
};

#endif
