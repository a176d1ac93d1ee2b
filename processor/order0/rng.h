// rng.h: the abstract random generator with its law samplers, and the process-wide
// registry that names the current generator.
#ifndef VRLP_ORDER0_RNG_H
#define VRLP_ORDER0_RNG_H

#include <cstdint>

/// A source of uniform values and the samplers of the random laws built on it. Each sampler
/// draws its uniform values in a fixed order, so that a seed gives the same values.
class RNG {
 public:
  explicit RNG(std::uint32_t retry_limit) : retry_limit_(retry_limit) {}
  RNG(const RNG&) = delete;
  RNG& operator=(const RNG&) = delete;
  /// Unregisters the generator.
  virtual ~RNG();

  virtual const char* name() const = 0;
  virtual void seed(std::int32_t seed_value) = 0;
  virtual double uniform() = 0;             ///< In [0, 1].
  virtual double uniform_below_one() = 0;   ///< In [0, 1).
  virtual double uniform_above_zero() = 0;  ///< In (0, 1].
  virtual double uniform_open() = 0;        ///< In (0, 1).
  virtual void save_state() = 0;
  virtual void restore_state() = 0;

  /// -ln(u) / rate.
  virtual double exponential(double rate);
  /// Normal draws until one lies in [low, high], at most 1 + the retry limit; the last one.
  virtual double truncated_normal(double mean, double deviation, double low, double high);
  /// Box-Muller, one value per call.
  virtual double normal(double mean, double deviation);
  /// e raised to a normal value.
  virtual double log_normal(double mu, double sigma);
  virtual double uniform_between(double a, double b);
  virtual double triangular(double low, double mode, double high);
  /// Gamma of scale `scale` and shape `shape`: Johnk below 1, exponential at 1 (and for a
  /// shape that is not positive), Cheng's rejection above 1.
  virtual double gamma(double scale, double shape);
  /// Beta(p, q) on [low, high], Cheng's method; `low`, without a draw, unless p and q are
  /// positive.
  virtual double beta(double p, double q, double low, double high);
  virtual double gumbel(double location, double deviation);
  virtual double frechet(double scale, double shape);
  virtual double pareto(double scale, double b, double c);
  virtual double weibull(double scale, double shape);

  /// Largest count `skip` draws.
  virtual std::int32_t skip_limit() const = 0;
  /// Draws n - 1 values when n is within the skip limit, else draws nothing and answers the
  /// limit.
  virtual std::int32_t skip(std::uint64_t n) = 0;

  std::uint32_t retry_limit() const { return retry_limit_; }

 private:
  /// mean + deviation × sqrt(-2 ln u4) × cos(2 pi u2), u4 drawn first.
  double box_muller(double mean, double deviation);

  std::uint32_t retry_limit_;  ///< Draws beyond the first allowed to the truncated normal.
};

/// Adds a generator to the registry (at most 19; a full registry leaves it out). When none
/// is current, the process-wide generator becomes current first.
void register_generator(RNG* generator);
/// Removes a generator; when it was current, the first registered one (or none) is.
void unregister_generator(RNG* generator);
/// The current generator; null before the process-wide one exists.
RNG* current_generator();
/// The registered generators in order of registration.
int registered_generator_count();
RNG* registered_generator(int k);

#endif
