// kiss_rng_test.cpp: the random generator's seeding and state update.
#include "order0/kiss_rng.h"

#include <gtest/gtest.h>

namespace {

TEST(KissRng, DefaultSeedGivesTheKnownSequence) {
  for (int run = 0; run < 2; ++run) {
    KISS_RNG generator(-1);
    EXPECT_EQ(generator.next_state(), 0.30778043041937053);
    EXPECT_EQ(generator.next_state(), 0.6321737382095307);
    EXPECT_EQ(generator.next_state(), 0.7491313049104065);
    EXPECT_EQ(generator.last_value(), 0.7491313049104065);
    EXPECT_EQ(generator.retry_limit(), 1000u);
  }
}

TEST(KissRng, OtherSeedsRepeatTheirSequence) {
  KISS_RNG first(12345), second(12345), other(-1);
  const double value = first.next_state();
  EXPECT_EQ(second.next_state(), value);
  EXPECT_NE(other.next_state(), value);
  for (int i = 0; i < 1000; ++i) {
    const double v = first.next_state();
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
}

}  // namespace
