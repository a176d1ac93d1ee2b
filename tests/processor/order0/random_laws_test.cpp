// random_laws_test.cpp: the law draws of the random functions: every parameter check with
// its message, the cycle and point examples, the Weibull scales and loose means.
#include "order0/random_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "order0/kiss_rng.h"
#include "processor/test_names.h"
#include "scripted_rng.h"

namespace {

// Checks law_draw, which moves an accumulator by one draw of a random function and returns null or
// the identifier of an error message. A table covers the parameter checks. Scripted random numbers
// then make single draws exact, and a real generator with a fixed seed serves the properties that
// need many draws, such as means and the lower bound. The draw helper wraps the call for tests
// that start from a given accumulator and want the new value back.
struct CHECK_CASE {
  const char* name;
  int function;
  std::vector<double> parameters;
  bool lower_bound;
  const char* message;  ///< Null: accepted.
};

class LawChecks : public ::testing::TestWithParam<CHECK_CASE> {};

TEST_P(LawChecks, RefuseWithTheirMessageAndLeaveTheAccumulator) {
  const CHECK_CASE& c = GetParam();
  SCRIPTED_RNG g({0.3, 0.6});
  // A start other than zero lets the last check tell an untouched accumulator from one that was
  // reset.
  double accumulator = 7.0;
  const char* message =
      law_draw(g, c.function, c.parameters.data(), static_cast<std::uint32_t>(c.parameters.size()), c.lower_bound,
               accumulator);
  if (c.message == nullptr) {
    EXPECT_EQ(message, nullptr) << message;
    EXPECT_TRUE(std::isfinite(accumulator));
    return;
  }
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message, c.message);
  EXPECT_EQ(accumulator, 7.0);
}

// Parameters are checked in the form the law receives them: a Weibull S of 2.9 is cut to 2 and
// accepted, while 1e300 does not fit an integer and is refused. The lower bound matters for
// uniform and triangle, where a negative A is refused only when it is set; a negative normal mean
// is refused even without it. Beta takes p and q first, then low and high, so {2, 2, 5, 4} has its
// high end below its low end. Function numbers 0 and 15 are accepted and draw nothing.
const CHECK_CASE CHECK_CASES[] = {
    {"exponential rate 0", RF_EXPONENTIAL, {0.0}, false, "VRL_exp_error"},
    {"exponential rate missing", RF_EXPONENTIAL, {}, false, "VRL_exp_error"},
    {"exponential", RF_EXPONENTIAL, {0.1}, false, nullptr},
    {"weibull S 0", RF_WEIBULL, {0, 0, 5, 1}, false, "VRL_weibull_S_error"},
    {"weibull S 4", RF_WEIBULL, {4, 0, 5, 1}, false, "VRL_weibull_S_error"},
    {"weibull S beyond integers", RF_WEIBULL, {1e300, 0, 5, 1}, false, "VRL_weibull_S_error"},
    {"weibull A negative", RF_WEIBULL, {1, -1, 5, 1}, false, "VRL_weibull_TAbeta_error"},
    {"weibull T negative", RF_WEIBULL, {1, 0, -5, 1}, false, "VRL_weibull_TAbeta_error"},
    {"weibull beta 0", RF_WEIBULL, {1, 0, 5, 0}, false, "VRL_weibull_TAbeta_error"},
    {"weibull T equal A", RF_WEIBULL, {2, 5, 5, 1}, false, "VRL_weibull_AT_error"},
    {"weibull S 2.9 is 2", RF_WEIBULL, {2.9, 0, 5, 1}, false, nullptr},
    {"cycle T 0", RF_CYCLE, {0, 5}, false, "VRL_cycle_T_error"},
    {"point F above 1", RF_POINT, {0, 1.5}, false, "VRL_point_F_error"},
    {"point F decreasing", RF_POINT, {0, 0.2, 10, 0.1}, false, "VRL_point_F_error"},
    {"point first date negative", RF_POINT, {-1, 0.5, 10, 1.0}, false, "VRL_point_T_error"},
    {"point dates decreasing", RF_POINT, {5, 0.2, 3, 1.0}, false, "VRL_point_T_error"},
    {"point without pairs", RF_POINT, {}, false, "VRL_point_F_error"},
    {"uniform A above B", RF_UNIFORM, {3, 2}, false, "VRL_uniform_AB_error"},
    {"uniform A negative bounded", RF_UNIFORM, {-1, 2}, true, "VRL_uniform_AB_error"},
    {"uniform A negative free", RF_UNIFORM, {-1, 2}, false, nullptr},
    {"triangle M below A", RF_TRIANGLE, {1, 4, 0.5}, false, "VRL_triang_ABM_error"},
    {"triangle M above B", RF_TRIANGLE, {1, 4, 5}, false, "VRL_triang_ABM_error"},
    {"triangle A negative bounded", RF_TRIANGLE, {-1, 4, 2}, true, "VRL_triang_ABM_error"},
    {"triangle", RF_TRIANGLE, {1, 4, 2}, false, nullptr},
    {"gumbel location negative", RF_GUMBEL, {-1, 1}, false, "VRL_gumbel_error"},
    {"gumbel deviation 0", RF_GUMBEL, {1, 0}, false, "VRL_gumbel_error"},
    {"frechet location negative", RF_FRECHET, {-1, 1, 1}, false, "VRL_frechet_error"},
    {"frechet scale 0", RF_FRECHET, {0, 0, 1}, false, "VRL_frechet_error"},
    {"frechet shape 0", RF_FRECHET, {0, 1, 0}, false, "VRL_frechet_error"},
    {"pareto location negative", RF_PARETO, {-1, 1, 1, 1}, false, "VRL_pareto_error"},
    {"pareto scale negative", RF_PARETO, {0, -1, 1, 1}, false, "VRL_pareto_error"},
    {"pareto b 0", RF_PARETO, {0, 1, 0, 1}, false, "VRL_pareto_error"},
    {"pareto c 0", RF_PARETO, {0, 1, 1, 0}, false, "VRL_pareto_error"},
    {"pareto", RF_PARETO, {0, 1, 1, 1}, false, nullptr},
    {"normal mean negative", RF_NORMAL, {-1, 1}, false, "VRL_normal_error"},
    {"normal deviation 0", RF_NORMAL, {1, 0}, false, "VRL_normal_error"},
    {"erlang lambda 0", RF_ERLANG, {0, 2}, false, "VRL_erlang_lambda_error"},
    {"erlang k 0", RF_ERLANG, {1, 0}, false, "VRL_erlang_k_error"},
    {"erlang k -3", RF_ERLANG, {1, -3}, false, "VRL_erlang_k_error"},
    {"erlang k beyond integers", RF_ERLANG, {1, 1e12}, false, "VRL_erlang_k_error"},
    {"log-normal S 4", RF_LOG_NORMAL, {4, 1, 2}, false, "VRL_lgn_S_error"},
    {"log-normal median 0", RF_LOG_NORMAL, {2, 0, 2}, false, "VRL_lgn_AT_error"},
    {"log-normal factor 0", RF_LOG_NORMAL, {2, 1, 0}, false, "VRL_lgn_ABT_error"},
    {"log-normal mean and deviation", RF_LOG_NORMAL, {1, 10, 2}, false, nullptr},
    {"log-normal mean and factor", RF_LOG_NORMAL, {3, 10, 3}, false, nullptr},
    {"gamma S 3", RF_GAMMA, {3, 0, 5, 2}, false, "VRL_gamma_S_error"},
    {"gamma T equal A", RF_GAMMA, {1, 5, 5, 2}, false, "VRL_gamma_AT_error"},
    {"gamma mean and deviation", RF_GAMMA, {1, 0, 5, 2}, false, nullptr},
    {"gamma scale and shape", RF_GAMMA, {2, 0, 5, 2}, false, nullptr},
    {"beta high below low", RF_BETA, {2, 2, 5, 4}, false, "VRL_beta_ab_error"},
    {"beta p 0", RF_BETA, {0, 2, 0, 1}, false, "VRL_beta_pq_error"},
    {"beta q negative", RF_BETA, {2, -1, 0, 1}, false, "VRL_beta_pq_error"},
    {"function 0 does nothing", 0, {1}, false, nullptr},
    {"function 15 does nothing", 15, {1}, false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, LawChecks, ::testing::ValuesIn(CHECK_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

// The accumulator is passed by value, so law_draw updates this copy and the caller gets the result
// as the return value. The lower bound is off, and a caller that expects a refusal passes a
// message pointer to see it.
double draw(RNG& g, int function, std::vector<double> parameters, double accumulator, const char** message = nullptr) {
  const char* answer =
      law_draw(g, function, parameters.data(), static_cast<std::uint32_t>(parameters.size()), false, accumulator);
  if (message != nullptr) *message = answer;
  return accumulator;
}

TEST(LawDraws, CycleGivesTheFirstDateAfterTheAccumulator) {
  SCRIPTED_RNG g;
  // With period 10 and first date 5 the dates are 5, 15, 25 and so on. The next one is strictly
  // later than the accumulator, so 5 gives 15 and 25 gives 35. The result replaces the accumulator
  // instead of being added, and no random number is used.
  EXPECT_EQ(draw(g, RF_CYCLE, {10, 5}, 0), 5.0);
  EXPECT_EQ(draw(g, RF_CYCLE, {10, 5}, 5), 15.0);
  EXPECT_EQ(draw(g, RF_CYCLE, {10, 5}, 12), 15.0);
  EXPECT_EQ(draw(g, RF_CYCLE, {10, 5}, 25), 35.0);
  EXPECT_EQ(g.draws, 0u);
}

TEST(LawDraws, PointGivesTheDateOfTheDrawnProbability) {
  // The pairs are a date and a cumulative probability. Below 0.5 the date is 0, and 3 + 0 = 3;
  // from exactly 0.5 on it is 10, giving 13.
  for (const double u : {0.1, 0.49}) {
    SCRIPTED_RNG g({u});
    EXPECT_EQ(draw(g, RF_POINT, {0, 0.5, 10, 1.0}, 3), 3.0) << u;
  }
  for (const double u : {0.5, 0.9}) {
    SCRIPTED_RNG g({u});
    EXPECT_EQ(draw(g, RF_POINT, {0, 0.5, 10, 1.0}, 3), 13.0) << u;
  }
  SCRIPTED_RNG g({0.9});
  const char* message = nullptr;
  // The drawn 0.9 lies above the last probability, 0.8. A caller must therefore look at the
  // message, since the accumulator has moved even though the draw is refused.
  EXPECT_EQ(draw(g, RF_POINT, {0, 0.5, 10, 0.8}, 0, &message), 10.0);  // added, and refused
  EXPECT_STREQ(message, "VRL_point_F_error");
}

TEST(LawDraws, ErlangKeepsTheStagesBeforeAFaultyPair) {
  SCRIPTED_RNG g({std::exp(-1.0)});
  const char* message = nullptr;
  // Since -ln(1/e) = 1, each stage adds 1 / lambda = 0.5, and three make 1.5. The second pair has
  // k = 0 and is refused only when it is reached, after the first pair's draws.
  EXPECT_DOUBLE_EQ(draw(g, RF_ERLANG, {2, 3, 1, 0}, 0, &message), 1.5);  // three stages of 1/2
  EXPECT_STREQ(message, "VRL_erlang_k_error");
  EXPECT_EQ(g.draws, 3u);
  SCRIPTED_RNG at_once;
  // A faulty first pair stops the draw at once: the valid pair behind it is not used and no random
  // number is taken.
  EXPECT_EQ(draw(at_once, RF_ERLANG, {1, -3, 1, 1}, 0, &message), 0.0);
  EXPECT_STREQ(message, "VRL_erlang_k_error");
  EXPECT_EQ(at_once.draws, 0u);
}

TEST(LawDraws, WeibullScaleFollowsTheMeaningOfT) {
  // u4 = 1/e: -ln u4 = 1, so the draw is A + the scale.
  SCRIPTED_RNG g({std::exp(-1.0)});
  // The parameters are S, A, T and beta. With S = 3, T is the scale itself, so the draw is 2 + 5 =
  // 7; with S = 2 or 1, T is a date measured from zero and the scale comes from T - A = 3.
  EXPECT_DOUBLE_EQ(draw(g, RF_WEIBULL, {3, 2, 5, 1}, 0), 7.0);  // T the scale
  EXPECT_DOUBLE_EQ(draw(g, RF_WEIBULL, {2, 2, 5, 2}, 0), 2.0 + 3.0 / std::sqrt(std::log(2.0)));  // T the median
  EXPECT_DOUBLE_EQ(draw(g, RF_WEIBULL, {1, 2, 5, 1}, 0), 2.0 + 3.0 / gamma_function(2.0));       // T the mean
}

TEST(LawDraws, NormalWithTheLowerBoundStaysNonNegative) {
  KISS_RNG g(-1);
  for (int i = 0; i < 2000; ++i) {
    double accumulator = 0.0;
    // Without the bound about 31 percent of such draws would be negative, as zero lies half a
    // deviation below the mean, so 2000 draws would show a missing bound.
    const double mean = 0.5, deviation = 1.0;
    const double parameters[] = {mean, deviation};
    ASSERT_EQ(law_draw(g, RF_NORMAL, parameters, 2, true, accumulator), nullptr);
    ASSERT_GE(accumulator, 0.0);
  }
}

// The mean must not be zero, because the test divides by it.
struct MEAN_CASE {
  const char* name;
  int function;
  std::vector<double> parameters;
  double mean;
};

class LawMeans : public ::testing::TestWithParam<MEAN_CASE> {};

TEST_P(LawMeans, LooseMeanOverAHundredThousandDraws) {
  const MEAN_CASE& c = GetParam();
  KISS_RNG g(-1);
  double sum = 0.0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) sum += draw(g, c.function, c.parameters, 0.0);
  // The tolerance is relative. For the exponential law, whose deviation equals its mean, the error
  // of the average is about 1 / sqrt(100000) = 0.3 percent, well inside the 2 percent allowed.
  EXPECT_NEAR(sum / n / c.mean, 1.0, 0.02);
}

// The means follow from the parameters: 1 / 0.5 = 2 for the exponential, 2 + 5 = 7 for the offset
// Weibull, 1 + 2 * 3 = 7 for gamma and (0 + 6 + 3) / 3 = 3 for the triangle.
const MEAN_CASE MEAN_CASES[] = {
    {"exponential rate 0.5", RF_EXPONENTIAL, {0.5}, 2.0},
    {"weibull mean 5 shape 2", RF_WEIBULL, {1, 0, 5, 2}, 5.0},
    {"weibull offset 2 exponential of mean 5", RF_WEIBULL, {3, 2, 5, 1}, 7.0},
    {"normal mean 10", RF_NORMAL, {10, 2}, 10.0},
    {"erlang two stages", RF_ERLANG, {1, 2}, 2.0},
    {"log-normal mean 10", RF_LOG_NORMAL, {1, 10, 2}, 10.0},
    {"gamma offset 1 scale 2 shape 3", RF_GAMMA, {2, 1, 2, 3}, 7.0},
    {"uniform 2 to 4", RF_UNIFORM, {2, 4}, 3.0},
    {"triangle 0 6 3", RF_TRIANGLE, {0, 6, 3}, 3.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, LawMeans, ::testing::ValuesIn(MEAN_CASES),
                         [](const auto& info) { return readable_test_name(info.param.name); });

TEST(LawDraws, SameSeedSameDraws) {
  // The two generators run on through all the functions without a new seed, so a difference in the
  // numbers one law takes can also show in the laws after it.
  KISS_RNG first(-1), second(-1);
  for (int function = RF_EXPONENTIAL; function <= RF_BETA; ++function) {
    const std::vector<double> parameters = {1, 0.5, 3, 4};
    EXPECT_EQ(draw(first, function, parameters, 1.0), draw(second, function, parameters, 1.0)) << function;
  }
}

}  // namespace
