// simulation_benchmark.cpp: the step-by-step simulation on generated order-0 models of 10^3,
// 10^4 and 10^5 attributes (objects of ten attributes, seven of them derived by interaction
// rules, an exponential failure and a constant-time repair each), against plain evaluation
// of the same models. Run by hand: build/bin/simulation_benchmark.
//
// BM_FireAndRepair fires 1,000 steps, failures and repairs in turn, keeping every state (a
// failure changes ten attributes), then the same steps again after going back to the start:
// its counters give the bytes each state kept holds and the processor time per fire (the
// median of blocks of 50), also relative to the 10^3 model's in the same run. The benchmark
// allocates as the processor does (mimalloc when it does). BM_Backtrack goes back 500
// states. BM_TenThousandFires keeps 10,000 states of the 10^5 model and gives the bytes held.
// Before and after a change, run both builds' benchmarks side by side in one session; a build
// whose states are large runs with SIMULATION_BENCHMARK_FIRES=100 (fewer fires and back-tracks).
// BM_PlantFire fires pumps of a plant of the samples' types at 10^3, 10^4 and 10^5 attributes,
// with effects and reinitialised values, and with constant-time rules never due besides;
// BM_WideTick ticks a clock that changes every sensor, at 10^4 and 10^5 attributes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "order0/order0_globals.h"
#include "order0/vrl0_messages.h"
#include "order0/vrl_model.h"
#include "order0/vrl_state.h"
#include "processor/file_bytes.h"
#include "processor/server/vrlp_run.h"
#include "step_measures.h"
#include "step_models.h"
#include "utils/error_manager.h"

namespace {

/// A model of `objects` objects of ten attributes.
std::string model_text(int objects) {
  std::string text = "ORDRE_DES_ETAPES\n  e ;\n";
  char block[1200];
  for (int i = 1; i <= objects; ++i) {
    std::snprintf(block, sizeof block,
                  "OBJET p%d ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  n = 0 DOMAINE ENTIER ;\n"
                  "  load = 0.5 DOMAINE REEL ;\n  flow = 1.0 DOMAINE REEL ;\n  pressure = 1.5 DOMAINE REEL ;\n"
                  "  temp = 21.0 DOMAINE REEL ;\n  level = 0.5 DOMAINE REEL ;\n  power = 1.5 DOMAINE REEL ;\n"
                  "  ok = VRAI DOMAINE BOOLEEN ;\n  alarm = FAUX DOMAINE BOOLEEN ;\n"
                  "INTERACTION\n"
                  "  feed ETAPE e SI up ALORS flow <-- load * 2.0 SINON flow <-- 0.0 ;\n"
                  "  press ETAPE e ALORS pressure <-- flow * 1.5 ;\n"
                  "  heat ETAPE e ALORS temp <-- 20.0 + flow ;\n"
                  "  fill ETAPE e ALORS level <-- pressure - 1.0 ;\n"
                  "  drive ETAPE e ALORS power <-- flow * pressure ;\n"
                  "  watch ETAPE e ALORS ok <-- up ET flow > 0.5 ;\n"
                  "  ring ETAPE e ALORS alarm <-- NON ok ;\n"
                  "OCCURRENCE\n"
                  "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX, n <-- n + 1 ;\n"
                  "  r SI NON up IL_PEUT_SE_PRODUIRE REPARATION fix LOI T_C(5.0) PROVOQUE up <-- VRAI ;\n",
                  i);
    text += block;
  }
  return text;
}

/// A generated model compiled once and loaded with every rule selected.
struct BENCH_MODEL {
  explicit BENCH_MODEL(const std::string& text) {
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
    write_bytes(dir.file("bench.vl"), text);
    const VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), {"bench.vl", "bench.rir"});
    ok = run.exit_code == 0 && model.load(dir.file("bench.rir").c_str()) && model.select_submodel({}, true) &&
         model.layout_values() && model.complete(true);
    if (!ok) std::fprintf(stderr, "model not built: %s\n", run.err.c_str());
  }
  SCRATCH_DIR dir;
  EVAL_MODEL model;
  bool ok = false;
};

/// The model of `text`, compiled once; `make` gives the text.
template <class MAKE>
BENCH_MODEL& bench_model(const std::string& key, MAKE make) {
  static std::map<std::string, std::unique_ptr<BENCH_MODEL>> models;
  std::unique_ptr<BENCH_MODEL>& model = models[key];
  if (model == nullptr) model = std::make_unique<BENCH_MODEL>(make());
  return *model;
}
BENCH_MODEL& bench_model(int objects) {
  return bench_model("objects " + std::to_string(objects), [&] { return model_text(objects); });
}

/// One step of a walk that fails a component and repairs it in turn, as FIRE_TRANSITION
/// naming the object and the transition: components spread over the model fail one by one.
bool fire(VRL_SEQUENCE_INT& sequence, int step, int objects) {
  VRL_STATE_INT& state = *sequence.current_int();
  const std::string object = "p" + std::to_string(1 + (step / 2) * 7919 % objects);
  return state.choose_transition_by_name(object.c_str(), nullptr, step % 2 == 0 ? "fail" : "fix") &&
         sequence.fire_next();
}

/// Microseconds per fire of the 10^3 model, measured first in the run.
double first_fire_time = 0.0;

/// Fires of BM_FireAndRepair and back-tracks of BM_Backtrack: 1,000 and 500, or the number
/// SIMULATION_BENCHMARK_FIRES gives (to measure a build whose states are large).
int fire_count() {
  const char* given = std::getenv("SIMULATION_BENCHMARK_FIRES");
  const int count = given != nullptr ? std::atoi(given) : 0;
  return count > 0 ? count : 1000;
}
int backtrack_count() { return std::min(500, fire_count()); }

/// Plain evaluation: the stages saturated the whole way on a copy of the initial values.
void BM_PlainEvaluation(benchmark::State& state) {
  BENCH_MODEL& bench = bench_model(static_cast<int>(state.range(0)));
  if (!bench.ok) return state.SkipWithError("model not built");
  ATTR_VALUES values = bench.model.values();
  for (auto _ : state) {
    values = bench.model.values();
    STABILIZATION_MEMO memo;
    benchmark::DoNotOptimize(bench.model.stabilize(values, memo));
  }
}
BENCHMARK(BM_PlainEvaluation)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// 1,000 fires, failures and repairs in turn, every state kept: the bytes each state holds.
/// Then back to the start and the same 1,000 fires again, timed: the states' memory is then
/// the allocator's already, and the time is the step's, not the system's first touch of pages.
void BM_FireAndRepair(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  BENCH_MODEL& bench = bench_model(objects);
  if (!bench.ok) return state.SkipWithError("model not built");
  auto sequence = std::make_unique<VRL_SEQUENCE_INT>(bench.model, 0);
  if (!sequence->initialize()) return state.SkipWithError("not initialised");
  const int fires = fire_count();
  const std::size_t before = held_bytes();
  for (int step = 0; step < fires; ++step)
    if (!fire(*sequence, step, objects)) return state.SkipWithError("no step");
  const double per_state = static_cast<double>(held_bytes() - before) / fires;
  sequence->backtrack_all();
  int step = 0;
  // Processor time per block of 50 fires (fewer when fewer fires); the median block, so that
  // what the machine does meanwhile weighs little.
  const int block = std::max(1, std::min(50, fires / 10));
  std::vector<double> blocks;
  double block_start = cpu_seconds();
  for (auto _ : state) {
    if (!fire(*sequence, step++, objects)) return state.SkipWithError("no step");
    if (step % block == 0) {
      const double now = cpu_seconds();
      blocks.push_back((now - block_start) * 1e6 / block);
      block_start = now;
    }
  }
  std::sort(blocks.begin(), blocks.end());
  const double per_fire = blocks.empty() ? 0.0 : blocks[blocks.size() / 2];
  if (objects == 100 || first_fire_time == 0.0) first_fire_time = per_fire;
  state.counters["attributes"] = objects * 10;
  state.counters["us_per_fire"] = per_fire;
  state.counters["fire_vs_1e3"] = per_fire / first_fire_time;
  state.counters["KB_per_state"] = per_state / 1024.0;
}
BENCHMARK(BM_FireAndRepair)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(fire_count())->Unit(benchmark::kMicrosecond);

/// 500 back-tracks over states fired beforehand.
void BM_Backtrack(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  BENCH_MODEL& bench = bench_model(objects);
  if (!bench.ok) return state.SkipWithError("model not built");
  auto sequence = std::make_unique<VRL_SEQUENCE_INT>(bench.model, 0);
  if (!sequence->initialize()) return state.SkipWithError("not initialised");
  for (int step = 0; step < backtrack_count(); ++step)
    if (!fire(*sequence, step, objects)) return state.SkipWithError("no step");
  for (auto _ : state) benchmark::DoNotOptimize(sequence->backtrack());
}
BENCHMARK(BM_Backtrack)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(backtrack_count())->Unit(benchmark::kMicrosecond);

/// 10,000 fires of the 10^5 model, every state kept: the bytes the sequence then holds.
void BM_TenThousandFires(benchmark::State& state) {
  BENCH_MODEL& bench = bench_model(10000);
  if (!bench.ok) return state.SkipWithError("model not built");
  auto sequence = std::make_unique<VRL_SEQUENCE_INT>(bench.model, 0);
  if (!sequence->initialize()) return state.SkipWithError("not initialised");
  const std::size_t before = held_bytes();
  int step = 0;
  for (auto _ : state)
    if (!fire(*sequence, step++, 10000)) return state.SkipWithError("no step");
  state.counters["MB_held"] = static_cast<double>(held_bytes() - before) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TenThousandFires)->Iterations(10000)->Unit(benchmark::kMicrosecond);

/// Processor time a fire (the median of blocks of 50) and bytes a kept state over fires made by
/// `fire(sequence, step)`, every state kept.
template <class FIRE>
void time_fires(benchmark::State& state, BENCH_MODEL& bench, FIRE fire) {
  if (!bench.ok) return state.SkipWithError("model not built");
  auto sequence = std::make_unique<VRL_SEQUENCE_INT>(bench.model, 0);
  if (!sequence->initialize()) return state.SkipWithError("not initialised");
  const std::size_t before = held_bytes();
  std::vector<double> blocks;
  int step = 0;
  double block_start = cpu_seconds();
  for (auto _ : state) {
    if (!fire(*sequence, step++)) return state.SkipWithError("no step");
    if (step % 50 == 0) {
      const double now = cpu_seconds();
      blocks.push_back((now - block_start) * 1e6 / 50);
      block_start = now;
    }
  }
  std::sort(blocks.begin(), blocks.end());
  state.counters["us_per_fire"] = blocks.empty() ? 0.0 : blocks[blocks.size() / 2];
  state.counters["KB_per_state"] = static_cast<double>(held_bytes() - before) / step / 1024.0;
}

/// 1,000 failures and repairs of pumps spread over a plant of the samples' types (effects and
/// reinitialised values derived at each state; with the second argument 1, a constant-time
/// rule a pump, never due), 15 attributes a group.
void BM_PlantFire(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const bool tested = state.range(1) != 0;
  BENCH_MODEL& bench = bench_model("plant " + std::to_string(groups) + (tested ? " tested" : ""),
                                   [&] { return plant_text(groups, tested); });
  time_fires(state, bench, [&](VRL_SEQUENCE_INT& sequence, int step) {
    const std::string pump = "p" + std::to_string(1 + (step / 2) * 7919 % groups) + "a";
    return sequence.current_int()->choose_transition_by_name(pump.c_str(), nullptr,
                                                             step % 2 == 0 ? "rupture" : "reparation") &&
           sequence.fire_next();
  });
  state.counters["attributes"] = groups * 15;
}
BENCHMARK(BM_PlantFire)->ArgsProduct({{67, 667, 6667}, {0, 1}})->Iterations(1000)->Unit(benchmark::kMicrosecond);

/// 1,000 ticks of a clock that changes every sensor's three attributes.
void BM_WideTick(benchmark::State& state) {
  const int sensors = static_cast<int>(state.range(0));
  BENCH_MODEL& bench = bench_model("clock " + std::to_string(sensors), [&] { return clock_text(sensors); });
  time_fires(state, bench, [](VRL_SEQUENCE_INT& sequence, int) {
    return sequence.current_int()->choose_transition_by_name("h", nullptr, "top") && sequence.fire_next();
  });
  state.counters["attributes"] = sensors * 3;
}
BENCHMARK(BM_WideTick)->Arg(3333)->Arg(33333)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
