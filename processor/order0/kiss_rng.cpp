// kiss_rng.cpp: seeding, state update and uniform forms of the KISS generator.
#include "order0/kiss_rng.h"

#include <cstdlib>
#include <ctime>

#include "utils/process_globals.h"

// Combines a congruential word and two shift registers into one 32-bit sum scaled to a double.
// Every draw goes through uniform, which advances all three words; the bounded forms then replace
// an end value, so each costs one draw.
KISS_RNG::KISS_RNG(std::int32_t seed_value) : RNG(1000) {
  seed(seed_value);
  register_generator(this);
}

void KISS_RNG::seed(std::int32_t seed_value) {
  // Returns before srand, so the default words leave the C library generator as it was.
  if (seed_value == -1) {
    x_ = 314159265u;
    y_ = 362436069u;
    z_ = 521288629u;
    return;
  }
  std::uint32_t word = static_cast<std::uint32_t>(seed_value);
  if (seed_value == 0) word = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
  x_ = word;
  std::srand(word);
  y_ = static_cast<std::uint32_t>(std::rand());
  z_ = static_cast<std::uint32_t>(std::rand());
}

double KISS_RNG::uniform() {
  y_ ^= y_ << 17;
  y_ ^= y_ >> 15;
  const std::uint32_t t = (z_ ^ (z_ << 18)) & 0x7FFFFFFFu;
  z_ = t ^ (t >> 13);
  x_ = 69069u * x_ + 23606797u;
  double value = static_cast<double>(x_ + y_ + z_) * two_power_minus_32();
  if (value > 1.0) value = 1.0;
  last_ = value;
  return value;
}

double KISS_RNG::uniform_below_one() {
  double value = uniform();
  if (value == 1.0) last_ = value = 0.99999999999;
  return value;
}

double KISS_RNG::uniform_above_zero() {
  double value = uniform();
  if (value == 0.0) last_ = value = 1e-11;
  return value;
}

double KISS_RNG::uniform_open() {
  double value = uniform();
  if (value == 1.0) last_ = value = 0.99999999999;
  if (value == 0.0) last_ = value = 1e-11;
  return value;
}

void KISS_RNG::save_state() {
  saved_x_ = x_;
  saved_y_ = y_;
  saved_z_ = z_;
}

// last_ is not part of the saved state and keeps the latest draw.
void KISS_RNG::restore_state() {
  x_ = saved_x_;
  y_ = saved_y_;
  z_ = saved_z_;
}

// Draws n - 1 times: skip(5) makes four draws, 0 or 1 none. Above the limit of 200 it returns the
// limit and leaves the state untouched.
std::int32_t KISS_RNG::skip(std::uint64_t n) {
  if (n > static_cast<std::uint64_t>(skip_limit())) return skip_limit();
  for (std::uint64_t k = 1; k < n; ++k) uniform();
  return 0;
}
