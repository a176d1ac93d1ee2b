// kiss_rng.h: the process-wide random generator of the order-0 engine (KISS: congruential
// plus two shift registers), seeded once at start-up and never reseeded.
#pragma once

#include <cstdint>

/// Random generator of three 32-bit words; a fixed seed gives the same sequence at every run.
class KISS_RNG {
 public:
  /// Retry limit 1000, then `seed` with the given value (-1 selects the fixed default words).
  explicit KISS_RNG(int32_t seed_value);

  /// -1 gives the default words; 0 is replaced by the time in seconds; any other value seeds
  /// x with it and y, z with the next two values of the C library generator.
  void seed(int32_t seed_value);

  /// Advances the state and returns (x + y + z mod 2^32) * 2^-32, kept as the last value.
  double next_state();

  uint32_t retry_limit() const { return retry_limit_; }
  double last_value() const { return last_; }

 private:
  uint32_t retry_limit_;      ///< Draws allowed beyond the first by the truncated normal sampler.
  uint32_t x_ = 0;            ///< Congruential word.
  uint32_t y_ = 0;            ///< 32-bit shift register.
  uint32_t z_ = 0;            ///< 31-bit shift register.
  double last_ = 0.0;         ///< Last value drawn.
};
