// rng.cpp: the law samplers of the abstract generator and the generator registry.
#include "order0/rng.h"

#include <cmath>

#include "order0/kiss_rng.h"
#include "order0/operation_catalogue.h"
#include "order0/order0_globals.h"
#include "utils/error_manager.h"

namespace {

constexpr int REGISTRY_SLOTS = 20;  ///< Null-terminated: at most 19 generators.

// Constant-initialised, so that generators built during static initialisation find it.
RNG* current = nullptr;
// Raw pointers, not owned, in order of registration and without gaps. No generator is ever stored
// in the last slot, which stays null and ends the list.
RNG* registered[REGISTRY_SLOTS] = {};

void add_to_registry(RNG* generator) {
  for (int k = 0; k < REGISTRY_SLOTS - 1; ++k) {
    // A generator registered twice keeps its first place.
    if (registered[k] == generator) return;
    if (registered[k] == nullptr) {
      registered[k] = generator;
      return;
    }
  }
  internal_check("rng", __LINE__, "too_many_generators");
}

/// Cheng's acceptance test for the gamma law in logarithms, for shapes whose powers leave
/// the range of doubles: ln of X (X^l + B)^2 e^(k - X) X^(k - 1) / 4 / C / B / X^l.
bool gamma_accepts_in_logs(double x, double v, double k, double lambda) {
  if (!(x > 0.0)) return false;
  const double ln_x = std::log(x), ln_k = std::log(k);
  const double ln_b = lambda * ln_k;
  // With both logarithms at 800 the powers themselves would overflow, while the logarithm of their
  // sum is only 800 + ln 2 = 800.69.
  const double ln_xl = lambda * ln_x;
  // ln(X^l + B) without forming either power.
  const double ln_sum = std::fmax(ln_xl, ln_b) + std::log1p(std::exp(-std::fabs(ln_xl - ln_b)));
  const double ln_ratio = ln_x + 2.0 * ln_sum + (k - x) + (k - 1.0) * ln_x + std::log(0.25) - k * ln_k - ln_b - ln_xl;
  return ln_ratio >= std::log(v);
}

}  // namespace

// The registry holds bare pointers: an entry left behind would dangle and might still be the
// current generator.
RNG::~RNG() { unregister_generator(this); }

// Each normal value costs two uniform ones, as the sine counterpart is not kept. The radius needs
// a value above zero because of its logarithm.
double RNG::box_muller(double mean, double deviation) {
  const double radius_draw = uniform_above_zero();
  const double angle_draw = uniform();
  return mean + deviation * std::sqrt(-2.0 * std::log(radius_draw)) * std::cos(6.283185307179586 * angle_draw);
}

double RNG::exponential(double rate) { return -std::log(uniform_above_zero()) / rate; }

double RNG::normal(double mean, double deviation) { return box_muller(mean, deviation); }

double RNG::log_normal(double mu, double sigma) { return std::exp(box_muller(mu, sigma)); }

double RNG::truncated_normal(double mean, double deviation, double low, double high) {
  double value = normal(mean, deviation);
  for (std::uint32_t retry = 0; retry < retry_limit_ && !(value >= low && value <= high); ++retry)
    value = normal(mean, deviation);
  return value;
}

double RNG::uniform_between(double a, double b) { return a + uniform() * (b - a); }

double RNG::triangular(double low, double mode, double high) {
  // split is the probability of falling below the mode, where the two inverse branches meet; equal
  // bounds are set apart to avoid 0 / 0. With low 0, mode 2 and high 10, split is 0.2, and u = 0.2
  // gives sqrt(2 × 0.2 × 10) = 2, the mode.
  const double split = low == high ? 0.0 : (mode - low) / (high - low);
  const double u = uniform();
  if (u > split) return high - std::sqrt((high - low) * (1.0 - u) * (high - mode));
  return low + std::sqrt((mode - low) * u * (high - low));
}

double RNG::gamma(double scale, double shape) {
  if (shape > 0.0 && shape < 1.0) {
    double x, y;
    do {
      // Once accepted, x / (x + y) follows a beta law of parameters shape and 1 - shape;
      // multiplied by an exponential value it gives the gamma law.
      x = std::pow(uniform(), 1.0 / shape);
      y = std::pow(uniform(), 1.0 / (1.0 - shape));
    } while (x + y > 1.0);
    return -scale * x * std::log(uniform_above_zero()) / (x + y);
  }
  if (!(shape > 1.0)) return -scale * std::log(uniform_above_zero());
  const double lambda = std::sqrt(2.0 * shape - 1.0);
  const double b = std::pow(shape, lambda);
  // This power leaves the range of doubles first at about shape 144, where its logarithm is 715.6
  // against a limit of 709.8.
  const double c = std::pow(shape, shape);
  // A large shape overflows these powers: X and the test are then computed in logarithms.
  const bool in_logs = !std::isfinite(b) || !std::isfinite(c);
  while (true) {
    // u = 0 gives x = 0 and, with the plain powers, a ratio of 0 / 0. The NaN sends the value to
    // the logarithmic test, which refuses any x that is not positive.
    const double u = uniform_below_one();
    const double x = in_logs ? std::exp(std::log(u / (1.0 - u)) / lambda + std::log(shape))
                             : std::pow(u * b / (1.0 - u), 1.0 / lambda);
    const double v = uniform();
    const double xl = std::pow(x, lambda);
    const double ratio = x * (xl + b) * (xl + b) * std::exp(shape - x) * std::pow(x, shape - 1.0) * 0.25 / c / b / xl;
    if (!in_logs && std::isfinite(ratio) ? ratio >= v : gamma_accepts_in_logs(x, v, shape, lambda)) return scale * x;
  }
}

double RNG::beta(double p, double q, double low, double high) {
  if (!(p > 0.0) || !(q > 0.0)) return low;  // no rejection would ever accept
  const double s = p + q;
  const double h = p <= 1.0 || q <= 1.0 ? std::fmax(1.0 / p, 1.0 / q) : std::sqrt((s - 2.0) / (2.0 * p * q - s));
  const double m = p + 1.0 / h;
  double w;
  while (true) {
    // Both u and 1 - u must differ from 0, for the logarithm and for the division.
    const double u = uniform_open();
    const double v = h * std::log(u / (1.0 - u));
    w = p * std::exp(v);
    const double r = s * std::log(s / (q + w)) + m * v - 1.3862944;
    const double u2 = uniform_above_zero();
    if (std::log(u2 * u * u) <= r) break;
  }
  return low + (high - low) * w / (q + w);
}

// 0.57721566 is Euler's constant and 1.2825 is pi / sqrt(6), so location is the mean of the law,
// not its mode, and deviation is its standard deviation.
double RNG::gumbel(double location, double deviation) {
  return location - (std::log(-std::log(uniform_open())) + 0.57721566) * deviation / 1.282549830162;
}

double RNG::frechet(double scale, double shape) { return scale * std::pow(-std::log(uniform_above_zero()), -1.0 / shape); }

double RNG::weibull(double scale, double shape) { return scale * std::pow(-std::log(uniform_above_zero()), 1.0 / shape); }

// Solves u = (1 + (x / scale)^b)^-c for x; u = 0.25 with b = c = 1 gives scale × (4 - 1).
double RNG::pareto(double scale, double b, double c) {
  return scale * std::pow(std::pow(uniform_above_zero(), -1.0 / c) - 1.0, 1.0 / b);
}

void register_generator(RNG* generator) {
  // The process-wide generator enters the registry ahead of the new one; any other generator is
  // stored without becoming current.
  if (current == nullptr) {
    RNG* global = &random_generator();
    if (generator != global) add_to_registry(global);
    current = global;
  }
  add_to_registry(generator);
}

void unregister_generator(RNG* generator) {
  for (int k = 0; k < REGISTRY_SLOTS - 1; ++k) {
    if (registered[k] != generator) continue;
    // Closing the gap keeps the order and moves the final null down, on which
    // registered_generator_count relies.
    for (int j = k; j < REGISTRY_SLOTS - 1; ++j) registered[j] = registered[j + 1];
    break;
  }
  // Comes after the shift, because slot 0 may have held the generator that leaves.
  if (current == generator) current = registered[0];
}

RNG* current_generator() { return current; }

int registered_generator_count() {
  int count = 0;
  while (count < REGISTRY_SLOTS && registered[count] != nullptr) ++count;
  return count;
}

RNG* registered_generator(int k) {
  return k >= 0 && k < registered_generator_count() ? registered[k] : nullptr;
}
