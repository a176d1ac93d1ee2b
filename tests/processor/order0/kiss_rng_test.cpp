// kiss_rng_test.cpp: the KISS generator: its sequence, uniform forms, saved state and skips.
#include "order0/kiss_rng.h"

#include <gtest/gtest.h>

#include "order0/order0_globals.h"
#include "own_process.h"

namespace {

TEST(KissRng, DefaultSeedGivesTheKnownSequence) {
  // The second run shows that a new generator restarts the sequence whatever an earlier one drew.
  // Values are compared exactly, so a change in the last bit fails.
  for (int run = 0; run < 2; ++run) {
    KISS_RNG generator(-1);
    EXPECT_EQ(generator.uniform(), 0.30778043041937053);
    EXPECT_EQ(generator.uniform(), 0.6321737382095307);
    EXPECT_EQ(generator.uniform(), 0.7491313049104065);
    EXPECT_EQ(generator.last_value(), 0.7491313049104065);
    EXPECT_EQ(generator.retry_limit(), 1000u);
    EXPECT_STREQ(generator.name(), "KISS");
  }
}

TEST(KissRng, TheProcessGeneratorStartsWithTheDefaultSeed) {
  // In a process where nothing drew from it before.
  run_in_own_process([] {
    // The generator is shared by the whole process, and one earlier draw by another test would
    // shift this first value.
    EXPECT_EQ(random_generator().uniform(), 0.30778043041937053);
    EXPECT_EQ(current_generator(), &random_generator());
  });
}

TEST(KissRng, OtherSeedsRepeatTheirSequence) {
  KISS_RNG first(12345), second(12345), other(-1);
  const double value = first.uniform();
  EXPECT_EQ(second.uniform(), value);
  EXPECT_NE(other.uniform(), value);
  for (int i = 0; i < 1000; ++i) {
    const double v = first.uniform();
    // The plain form may return both 0 and 1; the other forms exclude an end.
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST(KissRng, SavedStateReplaysTheSequence) {
  KISS_RNG generator(-1);
  generator.uniform();
  // Saved after one draw, so restoring must return to this point and not to the seed.
  generator.save_state();
  const double a = generator.uniform(), b = generator.uniform();
  generator.restore_state();
  EXPECT_EQ(generator.uniform(), a);
  EXPECT_EQ(generator.uniform(), b);
}

TEST(KissRng, SkipDrawsOneLessThanAsked) {
  KISS_RNG skipped(-1), drawn(-1);
  EXPECT_EQ(skipped.skip_limit(), 200);
  // skip(n) draws n - 1 values: none for 0 or 1, three for 4. Above the limit it draws nothing and
  // returns the limit, 200. The largest unsigned value checks that the argument is not taken as
  // negative.
  skipped.skip(0);
  skipped.skip(1);
  EXPECT_EQ(skipped.uniform(), drawn.uniform());
  skipped.skip(4);
  for (int k = 0; k < 3; ++k) drawn.uniform();
  EXPECT_EQ(skipped.uniform(), drawn.uniform());
  EXPECT_EQ(skipped.skip(201), 200);  // beyond the limit: nothing drawn
  EXPECT_EQ(skipped.skip(~0ull), 200);
  EXPECT_EQ(skipped.uniform(), drawn.uniform());
}

/// A KISS generator whose plain draw gives a chosen value, to reach the replacements.
class FIXED_KISS : public KISS_RNG {
 public:
  explicit FIXED_KISS(double value) : KISS_RNG(-1), value_(value) {}
  // The other uniform forms draw through this virtual call, so the override decides what they
  // receive.
  double uniform() override { return value_; }

 private:
  double value_;
};

TEST(KissRng, UniformFormsReplaceTheirExcludedEnd) {
  FIXED_KISS one(1.0), zero(0.0), middle(0.5);
  // An excluded 1 becomes 1 - 1e-11 and an excluded 0 becomes 1e-11. The replacement, not the raw
  // draw, is what last_value reports. The open form replaces both ends and leaves 0.5 alone.
  EXPECT_EQ(one.uniform_below_one(), 0.99999999999);
  EXPECT_EQ(one.last_value(), 0.99999999999);
  EXPECT_EQ(one.uniform_above_zero(), 1.0);
  EXPECT_EQ(one.uniform_open(), 0.99999999999);
  EXPECT_EQ(zero.uniform_above_zero(), 1e-11);
  EXPECT_EQ(zero.last_value(), 1e-11);
  EXPECT_EQ(zero.uniform_below_one(), 0.0);
  EXPECT_EQ(zero.uniform_open(), 1e-11);
  EXPECT_EQ(middle.uniform_open(), 0.5);
  KISS_RNG real(-1);
  for (int i = 0; i < 100000; ++i) {
    const double open = real.uniform_open();
    ASSERT_GT(open, 0.0);
    ASSERT_LT(open, 1.0);
  }
}

}  // namespace
