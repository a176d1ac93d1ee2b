// random_laws.cpp: parameter checks and draws of the random functions, and the gamma
// function the Weibull law needs.
#include "order0/random_laws.h"

#include <cmath>
#include <limits>

#include "order0/rng.h"
#include "utils/numeric_kernels.h"

namespace {

/// The parameters of one draw, 1-based; a missing one reads as 0.
class PARAMETERS {
 public:
  // A null `values` forces the count to 0, so later reads answer 0.0 instead of following the
  // pointer. The array is not copied and must outlive the object.
  PARAMETERS(const double* values, std::uint32_t count) : values_(values), count_(values ? count : 0) {}
  double operator()(std::uint32_t i) const { return i >= 1 && i <= count_ ? values_[i - 1] : 0.0; }
  std::uint32_t count() const { return count_; }
  /// Parameter i truncated toward zero; `fallback` when it is outside the 32-bit range.
  std::int32_t whole(std::uint32_t i, std::int32_t fallback) const {
    const INTEGER_RESULT result = real_truncate((*this)(i));
    return result.ok() ? result.value : fallback;
  }

 private:
  const double* values_;
  std::uint32_t count_;
};

// Shifted Weibull draw, where s tells how t is to be read. The checks come before the draw, so a
// refused set uses up no random value. With a = 10, t = 20 and beta = 1, the median reading gives
// scale 10 / ln 2 = 14.43; the unshifted median is then 10, and the added a brings it back to 20.
const char* draw_weibull(RNG& g, const PARAMETERS& p, double& acc) {
  const std::int32_t s = p.whole(1, 0);
  if (s < 1 || s > 3) return "VRL_weibull_S_error";
  const double a = p(2), t = p(3), beta = p(4);
  if (a < 0.0 || t < 0.0 || beta <= 0.0) return "VRL_weibull_TAbeta_error";
  if (t <= a) return "VRL_weibull_AT_error";
  double scale = t;                                                           // t is the scale
  if (s == 1) scale = (t - a) / gamma_function(1.0 + 1.0 / beta);             // t is the mean
  if (s == 2) scale = (t - a) * std::pow(std::log(2.0), -1.0 / beta);         // t is the median
  acc += a + g.weibull(scale, beta);
  return nullptr;
}

// Inverts a table of (date, cumulated probability) pairs: the result is the first date whose
// probability exceeds u. With (10, 0.3), (20, 1.0) and u = 0.5 the loop passes 0.3 and stops at
// date 20. Pairs after the stopping one are not checked, and an unpaired last parameter is
// ignored.
const char* draw_point(RNG& g, const PARAMETERS& p, double& acc) {
  const double u = g.uniform_below_one();
  // Starting just below zero accepts a first date of 0; afterwards no date may be smaller than the
  // one before.
  double date = -1e-20, probability = 0.0;
  bool read = false;
  for (std::uint32_t i = 1; i + 1 <= p.count() && probability <= u; i += 2) {
    const double t = p(i), f = p(i + 1);
    // Written as a negation so that a NaN is refused too.
    if (!(f >= probability && f <= 1.0)) return "VRL_point_F_error";
    if (!(t >= date)) return "VRL_point_T_error";
    date = t;
    probability = f;
    read = true;
  }
  if (!read) return "VRL_point_F_error";
  acc += date;
  return probability > u ? nullptr : "VRL_point_F_error";
}

// Adds one exponential value per stage: the pair (2.0, 3) adds three values of -ln(u) / 2. A stage
// count outside the 32-bit range falls back to 0 and is refused; an empty list adds nothing.
const char* draw_erlang(RNG& g, const PARAMETERS& p, double& acc) {
  for (std::uint32_t i = 1; i + 1 <= p.count(); i += 2) {
    const double lambda = p(i);
    if (lambda <= 0.0) return "VRL_erlang_lambda_error";
    const std::int32_t stages = p.whole(i + 1, 0);
    if (stages < 1) return "VRL_erlang_k_error";
    for (std::int32_t k = 0; k < stages; ++k) acc -= std::log(g.uniform_above_zero()) / lambda;
  }
  return nullptr;
}

const char* draw_log_normal(RNG& g, const PARAMETERS& p, double& acc) {
  const std::int32_t s = p.whole(1, 0);
  if (s < 1 || s > 3) return "VRL_lgn_S_error";
  const double a = p(2), b = p(3);
  if (a <= 0.0) return "VRL_lgn_AT_error";
  if (b <= 0.0) return "VRL_lgn_ABT_error";
  double mu, sigma;
  if (s == 1) {  // mean and standard deviation
    // With a = b = 1, mu is -0.3466 and sigma squared 0.6931, so the mean of the law, exp(mu +
    // sigma² / 2), is 1 again.
    mu = std::log(a * a / std::sqrt(a * a + b * b));
    sigma = std::sqrt(std::log(b * b / (a * a) + 1.0));
  } else if (s == 2) {  // median and error factor
    mu = std::log(a);
    sigma = std::log(b) / 1.645;
  } else {  // mean and error factor
    sigma = std::log(b) / 1.645;
    mu = std::log(a) - sigma * sigma / 2.0;
  }
  acc += g.log_normal(mu, sigma);
  return nullptr;
}

const char* draw_gamma(RNG& g, const PARAMETERS& p, double& acc) {
  const std::int32_t s = p.whole(1, 0);
  if (s < 1 || s > 2) return "VRL_gamma_S_error";
  const double a = p(2), t = p(3), k = p(4);
  if (t <= a) return "VRL_gamma_AT_error";
  double scale = t, shape = k;
  if (s == 1) {
    const double d = t - a;
    scale = d / k / k;
    shape = k * k / d / d;
  }
  acc += a + g.gamma(scale, shape);
  return nullptr;
}

}  // namespace

const char* law_draw(RNG& g, int function, const double* parameters, std::uint32_t count, bool lower_bound,
                     double& acc) {
  const PARAMETERS p(parameters, count);
  switch (function) {
    case RF_EXPONENTIAL:
      if (p(1) <= 0.0) return "VRL_exp_error";
      acc += g.exponential(p(1));
      return nullptr;
    case RF_WEIBULL:
      return draw_weibull(g, p, acc);
    case RF_CYCLE: {
      // Uses no random value: acc is read as the current date. With period 10, first 5 and acc 25,
      // trunc(2) + 1 = 3 periods give 35, so an acc lying on a cycle date moves on to the
      // following one.
      const double period = p(1), first = p(2);
      if (period <= 0.0) return "VRL_cycle_T_error";
      // The first date of the cycle strictly after the accumulator.
      acc = first > acc ? first : first + period * (std::trunc((acc - first) / period) + 1.0);
      return nullptr;
    }
    case RF_POINT:
      return draw_point(g, p, acc);
    case RF_UNIFORM:
      if ((p(1) < 0.0 && lower_bound) || p(1) > p(2)) return "VRL_uniform_AB_error";
      acc += g.uniform_between(p(1), p(2));
      return nullptr;
    case RF_TRIANGLE:
      // The parameters come as low, high, mode, while the sampler takes low, mode, high. Requiring
      // the mode to lie between the other two also rules out low > high.
      if ((p(1) < 0.0 && lower_bound) || p(3) < p(1) || p(3) > p(2)) return "VRL_triang_ABM_error";
      acc += g.triangular(p(1), p(3), p(2));
      return nullptr;
    case RF_GUMBEL:
      if (p(1) < 0.0 || p(2) <= 0.0) return "VRL_gumbel_error";
      acc += g.gumbel(p(1), p(2));
      return nullptr;
    case RF_FRECHET:
      if (p(1) < 0.0 || p(2) <= 0.0 || p(3) <= 0.0) return "VRL_frechet_error";
      acc += p(1) + g.frechet(p(2), p(3));
      return nullptr;
    case RF_PARETO:
      if (p(1) < 0.0 || p(2) < 0.0 || p(3) <= 0.0 || p(4) <= 0.0) return "VRL_pareto_error";
      acc += p(1) + g.pareto(p(2), p(3), p(4));
      return nullptr;
    case RF_NORMAL:
      if (p(1) < 0.0 || p(2) <= 0.0) return "VRL_normal_error";
      // Without the lower bound both limits are infinite, so the retry loop has nothing to refuse.
      acc += g.truncated_normal(p(1), p(2), lower_bound ? 0.0 : -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity());
      return nullptr;
    case RF_ERLANG:
      return draw_erlang(g, p, acc);
    case RF_LOG_NORMAL:
      return draw_log_normal(g, p, acc);
    case RF_GAMMA:
      return draw_gamma(g, p, acc);
    case RF_BETA:
      if (p(4) < p(3)) return "VRL_beta_ab_error";
      // Cheng's method never accepts for a p or q that is not positive.
      if (!(p(1) > 0.0) || !(p(2) > 0.0)) return "VRL_beta_pq_error";
      acc += g.beta(p(1), p(2), p(3), p(4));
      return nullptr;
    default:
      return nullptr;
  }
}

const char* law_draw(int function, const double* parameters, std::uint32_t count, bool lower_bound,
                     double& accumulator) {
  // Without a generator the parameters are not checked either, and the null answer is the same as
  // after a successful draw.
  RNG* generator = current_generator();
  if (generator == nullptr) return nullptr;
  return law_draw(*generator, function, parameters, count, lower_bound, accumulator);
}

// Needs x > 0, since the series divides by xm + 1, which is x. draw_weibull passes 1 + 1 / beta
// with a positive beta, hence a value of at least 1.
double gamma_function(double x) {
  const double xm = x - 1.0;
  const double t = xm + 5.5;
  const double series = 1.0 + 76.18009173 / (xm + 1.0) - 86.50532033 / (xm + 2.0) + 24.01409822 / (xm + 3.0) -
                        1.231739516 / (xm + 4.0) + 0.00120858003 / (xm + 5.0) - 5.36382e-06 / (xm + 6.0);
  // The power t^(xm + 0.5) is folded into the exponent, so it cannot overflow before exp(-t)
  // brings it down.
  return std::exp(-(t - (xm + 0.5) * std::log(t))) * 2.50662827465 * series;
}
