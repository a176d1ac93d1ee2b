// scripted_rng.h: a generator that answers uniform values from a script, for tests that
// need to know which value a sampler or a law draws.
#ifndef VRL_TESTS_PROCESSOR_ORDER0_SCRIPTED_RNG_H
#define VRL_TESTS_PROCESSOR_ORDER0_SCRIPTED_RNG_H

#include <cstddef>
#include <vector>

#include "order0/rng.h"

/// Answers its script in a loop (0.5 when empty), whatever form is asked, and counts the
/// draws.
class SCRIPTED_RNG : public RNG {
 public:
  explicit SCRIPTED_RNG(std::vector<double> script = {}) : RNG(1000), script_(std::move(script)) {}

  const char* name() const override { return "SCRIPT"; }
  void seed(std::int32_t) override {}
  double uniform() override {
    ++draws;
    return script_.empty() ? 0.5 : script_[next_++ % script_.size()];
  }
  double uniform_below_one() override { return uniform(); }
  double uniform_above_zero() override { return uniform(); }
  double uniform_open() override { return uniform(); }
  void save_state() override {}
  void restore_state() override {}
  std::int32_t skip_limit() const override { return 0; }
  std::int32_t skip(std::uint64_t) override { return 0; }

  std::size_t draws = 0;  ///< Uniform values answered so far.

 private:
  std::vector<double> script_;
  std::size_t next_ = 0;
};

#endif
