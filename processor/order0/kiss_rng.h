// kiss_rng.h: the process-wide random generator of the order-0 engine (KISS: congruential
// plus two shift registers), seeded once at start-up and never reseeded.
#ifndef VRLP_ORDER0_KISS_RNG_H
#define VRLP_ORDER0_KISS_RNG_H

#include <cstdint>

#include "order0/rng.h"

/// Random generator of three 32-bit words; a fixed seed gives the same sequence at every run.
class KISS_RNG : public RNG {
 public:
  /// Retry limit 1000, then `seed` with the given value (-1 selects the fixed default
  /// words), then registration.
  explicit KISS_RNG(std::int32_t seed_value);

  const char* name() const override { return "KISS"; }
  /// -1 gives the default words; 0 is replaced by the time in seconds; any other value seeds
  /// x with it and y, z with the next two values of the C library generator.
  void seed(std::int32_t seed_value) override;
  /// Advances the state and returns (x + y + z mod 2^32) * 2^-32, kept as the last value.
  double uniform() override;
  double uniform_below_one() override;   ///< 0.99999999999 in place of 1.
  double uniform_above_zero() override;  ///< 1e-11 in place of 0.
  double uniform_open() override;        ///< Both replacements.
  void save_state() override;
  void restore_state() override;
  std::int32_t skip_limit() const override { return 200; }
  std::int32_t skip(std::uint64_t n) override;

  double last_value() const { return last_; }

 private:
  std::uint32_t x_ = 0;        ///< Congruential word.
  std::uint32_t y_ = 0;        ///< 32-bit shift register.
  std::uint32_t z_ = 0;        ///< 31-bit shift register.
  std::uint32_t saved_x_ = 0;  ///< Copy kept by `save_state`.
  std::uint32_t saved_y_ = 0;
  std::uint32_t saved_z_ = 0;
  double last_ = 0.0;          ///< Last value drawn (replacements included).
};

#endif
