// random_laws.h: the draws of the random functions of order-0 expressions (RAND_EXP to
// RAND_BETA) with the checks of their parameters, and the gamma function.
#ifndef VRLP_ORDER0_RANDOM_LAWS_H
#define VRLP_ORDER0_RANDOM_LAWS_H

#include <cstdint>

class RNG;

/// Random function numbers (the operation code minus 69).
enum RANDOM_FUNCTION {
  RF_EXPONENTIAL = 1,
  RF_WEIBULL = 2,
  RF_CYCLE = 3,
  RF_POINT = 4,
  RF_UNIFORM = 5,
  RF_TRIANGLE = 6,
  RF_GUMBEL = 7,
  RF_FRECHET = 8,
  RF_PARETO = 9,
  RF_NORMAL = 10,
  RF_ERLANG = 11,
  RF_LOG_NORMAL = 12,
  RF_GAMMA = 13,
  RF_BETA = 14,
};

/// Checks the parameters of random function `function` (1 to 14) and adds a value drawn
/// from `generator` to `accumulator` (the cycle law sets it to the next date instead).
/// Answers the message id of the first failed check, the accumulator then unchanged (the
/// point law may have added its date, the Erlang law the stages before the faulty pair),
/// or null. `lower_bound` asks for non-negative values where the law allows it. Missing
/// parameters (fewer than `count` needs) read as 0. Other function numbers do nothing.
const char* law_draw(RNG& generator, int function, const double* parameters, std::uint32_t count, bool lower_bound,
                     double& accumulator);
/// The same with the current generator (nothing without one).
const char* law_draw(int function, const double* parameters, std::uint32_t count, bool lower_bound,
                     double& accumulator);

/// Gamma(x), Lanczos approximation.
double gamma_function(double x);

#endif
