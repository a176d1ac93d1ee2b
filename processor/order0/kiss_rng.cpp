// kiss_rng.cpp: seeding and state update of the KISS generator.
#include "order0/kiss_rng.h"

#include <cstdlib>
#include <ctime>

#include "utils/process_globals.h"

KISS_RNG::KISS_RNG(int32_t seed_value) : retry_limit_(1000) { seed(seed_value); }

void KISS_RNG::seed(int32_t seed_value) {
  if (seed_value == -1) {
    x_ = 314159265u;
    y_ = 362436069u;
    z_ = 521288629u;
    return;
  }
  if (seed_value == 0) seed_value = static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
  x_ = static_cast<uint32_t>(seed_value);
  std::srand(static_cast<unsigned>(seed_value));
  y_ = static_cast<uint32_t>(std::rand());
  z_ = static_cast<uint32_t>(std::rand());
}

double KISS_RNG::next_state() {
  y_ ^= y_ << 17;
  y_ ^= y_ >> 15;
  const uint32_t t = (z_ ^ (z_ << 18)) & 0x7FFFFFFFu;
  z_ = t ^ (t >> 13);
  x_ = 69069u * x_ + 23606797u;
  double value = static_cast<double>(x_ + y_ + z_) * two_power_minus_32();
  if (value > 1.0) value = 1.0;
  last_ = value;
  return value;
}
