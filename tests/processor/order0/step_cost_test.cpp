// step_cost_test.cpp: a step costs what it changes. Models of a water plant's types (a tank
// and two pumps a group, with effects and reinitialised attributes derived at each state, and
// now and then a constant-time rule a pump that never comes due) at 150 and 15,000
// attributes: a fire of one pump at the larger size costs a few times one at the
// smaller in processor time, and a kept state holds a few KB at both. A clock whose tick
// changes every sensor: its steps are those the whole way gives, and cost about as much. Many
// stages, and long chains: a fire costs what each stage and turn changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_state.h"
#include "processor/report_capture.h"
#include "utils/address_checks.h"
#include "simulation_check.h"
#include "step_measures.h"
#include "step_models.h"

namespace {

/// Processor time a fire and heap bytes a kept state over `fires` fires, each choosing its
/// transition with `choose` (the median of blocks of 20 fires: the machine's other work
/// weighs little).
struct STEP_COST {
  double seconds = 0.0;
  double bytes = 0.0;
};
template <class CHOOSE>
STEP_COST step_cost(VRL_SEQUENCE_INT& sequence, int fires, CHOOSE choose) {
  constexpr int BLOCK = 20;
  std::vector<double> blocks;
  const std::size_t before = held_bytes();
  double start = cpu_seconds();
  for (int step = 0; step < fires; ++step) {
    EXPECT_TRUE(choose(sequence, step) && sequence.fire_next()) << "fire " << step;
    if ((step + 1) % BLOCK == 0) {
      const double now = cpu_seconds();
      blocks.push_back((now - start) / BLOCK);
      start = now;
    }
  }
  STEP_COST cost;
  cost.bytes = static_cast<double>(held_bytes() - before) / fires;
  std::sort(blocks.begin(), blocks.end());
  cost.seconds = blocks[blocks.size() / 2];
  return cost;
}

/// A plant of `groups` groups compiled, started, and fired: failures and repairs of pumps
/// spread over the model.
struct PLANT {
  PLANT(int count, bool tested) : groups(count), compiled(plant_text(count, tested)) {
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
    EXPECT_TRUE(compiled.start());
    sequence = std::make_unique<VRL_SEQUENCE_INT>(compiled.model, 0);
    EXPECT_TRUE(sequence->initialize());
  }
  STEP_COST fire(int fires) {
    return step_cost(*sequence, fires, [&](VRL_SEQUENCE_INT& chosen_in, int step) {
      const std::string pump = "p" + std::to_string(1 + (step / 2) * 7919 % groups) + "a";
      return chosen_in.choose_transition_by_name(pump.c_str(), nullptr, step % 2 == 0 ? "rupture" : "reparation");
    });
  }

  int groups;
  COMPILED_TEXT_MODEL compiled;
  ORDER0_REPORT_CAPTURE capture;
  std::unique_ptr<VRL_SEQUENCE_INT> sequence;
};

class PLANT_STEPS : public ::testing::TestWithParam<bool> {};

TEST_P(PLANT_STEPS, AFireCostsWhatItChangesNotTheModelsSize) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "heap and time figures of the address checks' own";
  PLANT small(10, GetParam()), large(1000, GetParam());
  ASSERT_TRUE(small.sequence->current_int() != nullptr && large.sequence->current_int() != nullptr);
  small.fire(100);  // the allocator's pages and the caches warm
  large.fire(100);
  // The best of three rounds, sizes in turn: a busy machine slows one round, not three.
  double ratio = 1e9;
  STEP_COST small_cost, large_cost;
  for (int round = 0; round < 3; ++round) {
    small_cost = small.fire(200);
    large_cost = large.fire(200);
    ratio = std::min(ratio, large_cost.seconds / std::max(small_cost.seconds, 1e-7));
  }
  EXPECT_LT(ratio, 4.0) << "a fire: " << small_cost.seconds * 1e3 << " ms at 10 groups, " << large_cost.seconds * 1e3
                        << " ms at 1,000";
  EXPECT_LT(large_cost.bytes, 20.0 * 1024) << "bytes a kept state at 1,000 groups";
  EXPECT_LT(large_cost.bytes, 3.0 * small_cost.bytes + 1024) << "at 10 groups: " << small_cost.bytes;
}

INSTANTIATE_TEST_SUITE_P(EffectsAndTests, PLANT_STEPS, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("WithConstantTimeTests") : std::string("AsItIs");
                         });

/// While alive: the check mode on, its differences counted rather than aborting.
struct CHECK_COUNTED {
  CHECK_COUNTED() : saved(simulation_check()) {
    simulation_check().enabled = true;
    simulation_check().abort_on_difference = false;
    simulation_check().steps = simulation_check().differences = 0;
  }
  ~CHECK_COUNTED() { simulation_check() = saved; }
  CHECK_COUNTED(const CHECK_COUNTED&) = delete;
  CHECK_COUNTED& operator=(const CHECK_COUNTED&) = delete;
  SIMULATION_CHECK saved;
};

// Every tick changes every sensor: the steps are the whole way's, and a fire costs about what
// the whole way costs: the clock's flag turned on a copy of the values and the stages
// saturated.
TEST(WideSteps, AStepThatChangesEverythingCostsTheWholeWay) {
  COMPILED_TEXT_MODEL compiled(clock_text(3000));
  ASSERT_TRUE(compiled.start());
  order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
  ORDER0_REPORT_CAPTURE capture;
  auto tick = [](VRL_SEQUENCE_INT& ticked, int) { return ticked.choose_transition_by_name("h", nullptr, "top"); };
  {
    const CHECK_COUNTED check;
    VRL_SEQUENCE_INT checked(compiled.model, 0);
    ASSERT_TRUE(checked.initialize());
    for (int step = 0; step < 6; ++step)
      ASSERT_TRUE(checked.choose_transition_by_name("h", nullptr, "top") && checked.fire_next());
    EXPECT_TRUE(compiled.value(*checked.current_int(), "s3000", "b").boolean() == false);
    EXPECT_EQ(simulation_check().differences, 0u) << simulation_check().first_difference;
    EXPECT_GE(simulation_check().steps, 6u);
  }
  if (ADDRESS_CHECKS) return;
  VRL_SEQUENCE_INT sequence(compiled.model, 0);
  ASSERT_TRUE(sequence.initialize());
  step_cost(sequence, 40, tick);
  EVAL_ATTRIBUTE& flag_attribute = compiled.attribute("h", "bascule");
  double ratio = 1e9;
  for (int round = 0; round < 3; ++round) {
    const STEP_COST fire = step_cost(sequence, 40, tick);
    std::vector<double> whole;
    for (int k = 0; k < 20; ++k) {
      // The current values with the clock's flag turned: every sensor changes.
      ATTR_VALUES values = *sequence.current_int();
      const bool flag = values.attribute_value(flag_attribute).boolean();
      const double start = cpu_seconds();
      values.set_value(flag_attribute, VRL_OPERAND::boolean_constant(!flag));
      STABILIZATION_MEMO memo;
      compiled.model.stabilize(values, memo);
      whole.push_back(cpu_seconds() - start);
    }
    std::sort(whole.begin(), whole.end());
    ratio = std::min(ratio, fire.seconds / std::max(whole[whole.size() / 2], 1e-7));
  }
  EXPECT_LT(ratio, 2.75) << "a wide fire against the whole way's stabilisation";
}

/// A model compiled, started, and fired by `choose`.
struct FIRED_MODEL {
  explicit FIRED_MODEL(const std::string& text) : compiled(text) {
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
    EXPECT_TRUE(compiled.start());
    sequence = std::make_unique<VRL_SEQUENCE_INT>(compiled.model, 0);
    EXPECT_TRUE(sequence->initialize());
  }
  COMPILED_TEXT_MODEL compiled;
  ORDER0_REPORT_CAPTURE capture;
  std::unique_ptr<VRL_SEQUENCE_INT> sequence;
};

// A value changed in each of many stages: a fire costs, in time and in a kept state, what the
// stages it passes through change, not their square.
TEST(StagedSteps, AFireCostsWhatEachStageChanges) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "heap and time figures of the address checks' own";
  constexpr int OBJECTS = 40;
  FIRED_MODEL few(staged_text(10, OBJECTS)), many(staged_text(200, OBJECTS));
  auto choose = [&](VRL_SEQUENCE_INT& sequence, int step) {
    const std::string object = "o" + std::to_string(1 + (step / 2) * 7 % OBJECTS);
    return sequence.choose_transition_by_name(object.c_str(), nullptr, step % 2 == 0 ? "fail" : "fix");
  };
  step_cost(*few.sequence, 40, choose);
  step_cost(*many.sequence, 40, choose);
  double ratio = 1e9, bytes = 1e9;
  STEP_COST few_cost, many_cost;
  for (int round = 0; round < 3; ++round) {
    few_cost = step_cost(*few.sequence, 100, choose);
    many_cost = step_cost(*many.sequence, 100, choose);
    ratio = std::min(ratio, many_cost.seconds / std::max(few_cost.seconds, 1e-7));
    bytes = std::min(bytes, many_cost.bytes / std::max(few_cost.bytes, 1.0));
  }
  // Twenty times the stages: some twenty times the cost; grown as their square, fifty times
  // the time and the room.
  EXPECT_LT(ratio, 40.0) << "a fire: " << few_cost.seconds * 1e3 << " ms at 10 stages, " << many_cost.seconds * 1e3
                         << " ms at 200";
  EXPECT_LT(bytes, 30.0) << "a kept state: " << few_cost.bytes << " bytes at 10 stages, " << many_cost.bytes
                         << " at 200";
}

// A change that goes down a long chain, a link a turn: a kept state holds what each turn
// changed, not the state at each turn's end.
TEST(StagedSteps, AKeptStateHoldsWhatALongChainsTurnsChanged) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "heap figures of the address checks' own";
  constexpr int LINKS = 300;
  FIRED_MODEL chain(chain_text(LINKS));
  auto choose = [&](VRL_SEQUENCE_INT& sequence, int step) {
    return sequence.choose_transition_by_name("c300", nullptr, step % 2 == 0 ? "fail" : "fix");
  };
  step_cost(*chain.sequence, 20, choose);
  const STEP_COST cost = step_cost(*chain.sequence, 40, choose);
  EXPECT_TRUE(chain.compiled.value(*chain.sequence->current_int(), "c1", "v").boolean() == false);
  // Each turn's values kept whole took some 600 bytes a link.
  EXPECT_LT(cost.bytes, 200.0 * LINKS) << "bytes a kept state";
}

}  // namespace
