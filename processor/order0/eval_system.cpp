// eval_system.cpp: building the matrix of a system from its active equations and solving it.
#include "order0/eval_system.h"

#include <algorithm>

#include "order0/compiled_model.h"
#include "order0/eval_expr.h"
#include "order0/order0_globals.h"
#include "utils/error_manager.h"
#include "utils/linear_system.h"
#include "utils/symbol_pool.h"

namespace {

// Solves a system of linear equations whose unknowns are attributes, and stores the solution in
// the state. `solve` keeps the equations whose condition holds, has each one evaluate its terms
// and add its unknowns to a common list, then fills a square matrix and writes the results back.
// An unknown's position in that list is its column. Evaluated values are kept in the equations
// themselves, so evaluation must come before filling, and a later solve overwrites them.
std::uint64_t key_of(std::uint32_t object, std::uint32_t attribute) {
  return (std::uint64_t{object} << 32) | attribute;
}

const char* name_text(const ATTR_VALUES& state, std::uint32_t handle) {
  const SYMBOL_POOL* pool = state.table() != nullptr ? state.table()->pool() : nullptr;
  return pool != nullptr ? pool->text_or_empty(handle) : "";
}

}  // namespace

bool EVAL_EQUATION::evaluate_terms(ATTR_VALUES& state, std::vector<std::uint64_t>& unknowns) {
  bool nonzero = false;
  for (EVAL_TERM& term : terms) {
    term.value = state.real_of(VRL_OPERAND::sub_expression(term.coefficient));
    // The zero is already stored in the term, so no value of an earlier evaluation remains.
    // Skipping it here keeps an attribute that no active equation really uses from adding a
    // column.
    if (term.value == 0.0) continue;
    nonzero = true;
    const std::uint64_t key = key_of(term.object, term.attribute);
    if (std::find(unknowns.begin(), unknowns.end(), key) == unknowns.end()) unknowns.push_back(key);
  }
  // Evaluated even when every coefficient is 0, because `solve` needs it to tell 0 = 0 from 0 = 5.
  constant_value = constant != 0 ? state.real_of(VRL_OPERAND::sub_expression(constant)) : 0.0;
  return nonzero;
}

bool EVAL_SYSTEM::solve(ATTR_VALUES& state, EVAL_EQUATIONS& data) {
  std::vector<std::uint64_t> unknowns;
  std::vector<EVAL_EQUATION*> rows;
  bool failed = false;
  for (const std::uint32_t number : equations) {
    EVAL_EQUATION* equation = data.equation(number);
    if (equation == nullptr) {
      internal_check("eval_system", __LINE__, "equation_not_found");
      failed = true;
      continue;
    }
    // Tested before the terms are evaluated, so an inactive equation adds neither a row nor
    // unknowns.
    if (equation->condition != 0 && !state.boolean_of(VRL_OPERAND::sub_expression(equation->condition))) continue;
    if (equation->evaluate_terms(state, unknowns)) {
      rows.push_back(equation);
    } else if (equation->constant_value != 0.0) {
      order0_reporter().report("VRL_uncoherent_equation", name_text(state, equation->name),
                               name_text(state, equation->object));
      failed = true;
    }
  }
  // Two rows with three unknowns stop here, reported as 2 and 3. This comes before the test of
  // `failed`, so a system can report both kinds of error.
  if (unknowns.size() != rows.size()) {
    order0_reporter().report("VRL_not_square_matrix", name_text(state, name), static_cast<int>(rows.size()),
                             static_cast<int>(unknowns.size()));
    return false;
  }
  if (failed) return false;
  // No rows and no unknowns, as when every condition is false: there is nothing to solve and this
  // counts as success.
  if (rows.empty()) return true;
  const auto n = static_cast<std::uint32_t>(rows.size());
  LINEAR_SYSTEM system(n);
  for (std::uint32_t r = 0; r < n; ++r) {
    for (std::uint32_t c = 0; c < n; ++c) system.coefficient(r, c) = 0.0;
    for (const EVAL_TERM& term : rows[r]->terms) {
      const auto at = std::find(unknowns.begin(), unknowns.end(), key_of(term.object, term.attribute));
      // A term with a zero coefficient still has a column if another row uses its attribute, and
      // then writes 0. If no row does, it is not found and is skipped.
      if (at != unknowns.end()) system.coefficient(r, static_cast<std::uint32_t>(at - unknowns.begin())) = term.value;
    }
    system.rhs(r) = rows[r]->constant_value;
  }
  if (system.solve() != 0) {
    order0_reporter().report("VRL_system_error", name_text(state, name));
    return false;
  }
  // Solutions are stored only once the whole system is solved, so a failure above assigns none of
  // them. The key is split back into its halves: 0x0000000200000003 is attribute 3 of object 2.
  for (std::uint32_t i = 0; i < n; ++i) {
    EVAL_ATTRIBUTE* attribute =
        state.objects() != nullptr
            ? state.objects()->attribute(static_cast<std::uint32_t>(unknowns[i] >> 32),
                                         static_cast<std::uint32_t>(unknowns[i] & 0xFFFFFFFFu))
            : nullptr;
    if (attribute == nullptr) {
      internal_check("eval_system", __LINE__, "attribute_not_found");
      continue;
    }
    state.set_value(*attribute, VRL_OPERAND::real_constant(system.solution(i)));
  }
  return true;
}

void EVAL_EQUATIONS::load(const COMPILED_MODEL& model) {
  systems.clear();
  equations.clear();
  // Systems refer to equations by number, so both lists must keep the model's order: equation n is
  // found at position n - 1.
  for (const RIR_SYSTEM& read : model.systems) systems.push_back({read.equations, read.name, read.label});
  for (const RIR_EQUATION& read : model.equations) {
    EVAL_EQUATION equation;
    equation.name = read.name;
    equation.object = read.object;
    equation.label = read.label;
    equation.kind = read.kind;
    equation.condition = read.condition;
    equation.constant = read.constant;
    for (const RIR_TERM& term : read.terms) equation.terms.push_back({term.object, term.attribute, term.coefficient, 0.0});
    equations.push_back(std::move(equation));
  }
}

EVAL_SYSTEM* EVAL_EQUATIONS::system(std::uint32_t number) {
  return number >= 1 && number <= systems.size() ? &systems[number - 1] : nullptr;
}

EVAL_EQUATION* EVAL_EQUATIONS::equation(std::uint32_t number) {
  return number >= 1 && number <= equations.size() ? &equations[number - 1] : nullptr;
}
