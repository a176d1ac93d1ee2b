// rng_test.cpp: the law samplers (formulas, draw order, termination, loose means) and the
// generator registry.
#include "order0/rng.h"

#include <gtest/gtest.h>

#include <cmath>

#include "order0/kiss_rng.h"
#include "order0/order0_globals.h"
#include "order0/random_laws.h"
#include "scripted_rng.h"
#include "broken_invariants.h"

namespace {

constexpr double PI = 3.141592653589793;

TEST(RngSamplers, FormulasOnKnownUniforms) {
  // A one-value script makes every uniform 0.25 however many a sampler draws, so the logarithmic
  // laws below reduce to -ln(0.25) = ln 4.
  SCRIPTED_RNG g({0.25});
  EXPECT_DOUBLE_EQ(g.exponential(2.0), std::log(4.0) / 2.0);
  EXPECT_DOUBLE_EQ(g.uniform_between(2.0, 10.0), 4.0);
  EXPECT_DOUBLE_EQ(g.weibull(3.0, 2.0), 3.0 * std::sqrt(std::log(4.0)));
  EXPECT_DOUBLE_EQ(g.frechet(3.0, 2.0), 3.0 / std::sqrt(std::log(4.0)));
  // 0.25 to the power -1/0.5 is 16, less 1 gives 15, times the scale 2.
  EXPECT_DOUBLE_EQ(g.pareto(2.0, 1.0, 0.5), 2.0 * 15.0);
  EXPECT_DOUBLE_EQ(g.gumbel(1.0, 2.0), 1.0 - (std::log(std::log(4.0)) + 0.57721566) * 2.0 / 1.282549830162);
  EXPECT_DOUBLE_EQ(g.gamma(3.0, 1.0), 3.0 * std::log(4.0));
  EXPECT_DOUBLE_EQ(g.gamma(3.0, 0.0), 3.0 * std::log(4.0));  // not positive: as shape 1
  // Triangle (0, 2, 4): F = 0.5; u = 0.25 falls left of the mode, u = 0.75 right.
  EXPECT_DOUBLE_EQ(g.triangular(0.0, 2.0, 4.0), std::sqrt(2.0));
  SCRIPTED_RNG right({0.75});
  // Right of the mode the distance is taken from the upper end: sqrt((1 - 0.75) * 4 * 2) =
  // sqrt(2), subtracted from 4.
  EXPECT_DOUBLE_EQ(right.triangular(0.0, 2.0, 4.0), 4.0 - std::sqrt(2.0));
  SCRIPTED_RNG flat({0.75});
  // A triangle of zero width must give its single point, not a division of zero by zero.
  EXPECT_DOUBLE_EQ(flat.triangular(3.0, 3.0, 3.0), 3.0);
}

TEST(RngSamplers, BoxMullerDrawsTheRadiusFirst) {
  // Read in pairs, radius then angle: 0.5 gives sqrt(2 ln 2) and 0.0 gives cos(0) = 1. Drawn the
  // other way round, 0.0 would reach the logarithm.
  SCRIPTED_RNG g({0.5, 0.0, 0.5, 0.25});
  EXPECT_DOUBLE_EQ(g.normal(1.0, 2.0), 1.0 + 2.0 * std::sqrt(2.0 * std::log(2.0)));
  EXPECT_NEAR(g.normal(1.0, 2.0), 1.0, 1e-12);  // cos(pi / 2)
  SCRIPTED_RNG h({0.5, 0.0});
  EXPECT_DOUBLE_EQ(h.log_normal(0.0, 1.0), std::exp(std::sqrt(2.0 * std::log(2.0))));
  EXPECT_EQ(h.draws, 2u);
}

TEST(RngSamplers, TruncatedNormalStopsAfterTheRetryLimit) {
  SCRIPTED_RNG g;  // every normal value is -100 + sqrt(2 ln 2) cos(pi)
  const double value = g.truncated_normal(-100.0, 1.0, 0.0, HUGE_VAL);
  EXPECT_LT(value, 0.0);
  // The first try and 1,000 retries take two uniforms each; the last value is then returned
  // although it lies below the lower bound.
  EXPECT_EQ(g.draws, 2u * 1001u);
  SCRIPTED_RNG inside({0.5, 0.0});
  EXPECT_GT(inside.truncated_normal(5.0, 1.0, 0.0, HUGE_VAL), 5.0);
  EXPECT_EQ(inside.draws, 2u);
}

TEST(RngSamplers, JohnkAndChengGammaAndBetaTerminate) {
  KISS_RNG g(-1);
  for (const double shape : {0.3, 2.5, 180.0, 5000.0}) {
    double sum = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) sum += g.gamma(2.0, shape);
    // The mean of a gamma law is scale times shape, so the ratio tends to 1. Shape 0.3 spreads
    // most, with a relative standard error near 0.013, so a smaller n would need a wider
    // tolerance.
    EXPECT_NEAR(sum / n / (2.0 * shape), 1.0, 0.03) << shape;
  }
  double sum = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double value = g.beta(2.0, 6.0, 10.0, 20.0);
    ASSERT_GE(value, 10.0);
    ASSERT_LE(value, 20.0);
    sum += value;
  }
  // The beta mean 2 / (2 + 6) = 0.25, stretched over 10 to 20, is 12.5.
  EXPECT_NEAR(sum / n, 10.0 + 10.0 * 2.0 / 8.0, 0.05);
  sum = 0.0;
  for (int i = 0; i < n; ++i) sum += g.beta(0.5, 0.5, 0.0, 1.0);
  EXPECT_NEAR(sum / n, 0.5, 0.02);
  SCRIPTED_RNG scripted;
  EXPECT_EQ(scripted.beta(0.0, 2.0, 3.0, 4.0), 3.0);  // would never accept: no draw
  EXPECT_EQ(scripted.draws, 0u);
}

TEST(RngSamplers, GammaFunction) {
  EXPECT_NEAR(gamma_function(5.0), 24.0, 24.0 * 1e-9);
  EXPECT_NEAR(gamma_function(0.5), std::sqrt(PI), 1e-9);
  EXPECT_NEAR(gamma_function(2.0), 1.0, 1e-9);
}

TEST(RngRegistry, TheProcessGeneratorIsCurrentAndOthersJoinAfterIt) {
  RNG* global = &random_generator();
  ASSERT_EQ(current_generator(), global);
  // Holds only if every earlier test in the process has left the registry as it found it.
  ASSERT_EQ(registered_generator_count(), 1);
  EXPECT_EQ(registered_generator(0), global);
  {
    // Counted below without a call to register_generator, unlike the scripted generator, which has
    // to be registered by hand.
    KISS_RNG second(7);
    SCRIPTED_RNG third;
    register_generator(&third);
    EXPECT_EQ(registered_generator_count(), 3);
    EXPECT_EQ(registered_generator(1), &second);
    EXPECT_EQ(registered_generator(2), &third);
    EXPECT_EQ(registered_generator(3), nullptr);
    EXPECT_EQ(current_generator(), global);
    unregister_generator(&second);
    // Removal closes the gap: the third generator moves from index 2 to 1. It is never
    // unregistered here, so the count of 1 after the block relies on its destruction.
    EXPECT_EQ(registered_generator(1), &third);
  }
  EXPECT_EQ(registered_generator_count(), 1);
  EXPECT_EQ(current_generator(), global);
}

TEST(RngRegistry, HoldsNineteenGenerators) {
  std::vector<std::unique_ptr<SCRIPTED_RNG>> generators;
  INVARIANTS_REPORTED reported;  // internal checks met on purpose
  testing::internal::CaptureStderr();
  // The process generator already holds one place, so 18 of these fit and the last two are
  // refused.
  for (int k = 0; k < 20; ++k) {
    generators.push_back(std::make_unique<SCRIPTED_RNG>());
    register_generator(generators.back().get());
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Assertion <too_many_generators> failed"), std::string::npos);
  EXPECT_EQ(registered_generator_count(), 19);
  generators.clear();
  EXPECT_EQ(registered_generator_count(), 1);
}

TEST(RngRegistry, UnregisteringTheCurrentMakesTheFirstCurrent) {
  RNG* global = &random_generator();
  SCRIPTED_RNG other;
  register_generator(&other);
  unregister_generator(global);
  EXPECT_EQ(current_generator(), &other);
  unregister_generator(&other);
  EXPECT_EQ(current_generator(), nullptr);
  double accumulator = 1.0;
  const double rate = 1.0;
  EXPECT_EQ(law_draw(RF_EXPONENTIAL, &rate, 1, false, accumulator), nullptr);  // no generator: nothing drawn
  EXPECT_EQ(accumulator, 1.0);
  // The registry outlives the test, so the process generator must go back for the others; joining
  // an empty registry makes it current again.
  register_generator(global);
  EXPECT_EQ(current_generator(), global);
  EXPECT_EQ(registered_generator_count(), 1);
}

}  // namespace
