// simulation_benchmark.cpp: simulation steps against plain evaluation of the same generated
// order-0 model of 10^4 attributes (2500 objects of 4 attributes, an interaction rule, a
// failure and a repair each). Run by hand: build/bin/simulation_benchmark (figures in the notes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "order0/vrl0_messages.h"
#include "order0/order0_globals.h"
#include "order0/vrl_model.h"
#include "order0/vrl_state.h"
#include "processor/file_bytes.h"
#include "processor/server/vrlp_run.h"
#include "utils/error_manager.h"

namespace {

constexpr int OBJECTS = 2500;

std::string model_text() {
  std::string text = "ORDRE_DES_ETAPES\n  e ;\n";
  char block[1024];
  for (int i = 1; i <= OBJECTS; ++i) {
    std::snprintf(block, sizeof block,
                  "OBJET p%d ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  flow = 1.0 DOMAINE REEL ;\n"
                  "  n = 0 DOMAINE ENTIER ;\n  load = 0.5 DOMAINE REEL ;\n"
                  "INTERACTION\n  feed ETAPE e SI up ALORS flow <-- load * 2.0 SINON flow <-- 0.0 ;\n"
                  "OCCURRENCE\n"
                  "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX, n <-- n + 1 ;\n"
                  "  r SI NON up IL_PEUT_SE_PRODUIRE REPARATION fix LOI T_C(5.0) PROVOQUE up <-- VRAI ;\n",
                  i);
    text += block;
  }
  return text;
}

/// The generated model compiled once and loaded with every rule selected.
struct BENCH_MODEL {
  BENCH_MODEL() {
    order0_reporter().add_messages(VRLSEQ_MESSAGE_TABLE);
    write_bytes(dir.file("bench.vl"), model_text());
    const VRLP_RUN run = run_built_program("vrl0_compile", dir.path(), {"bench.vl", "bench.rir"});
    ok = run.exit_code == 0 && model.load(dir.file("bench.rir").c_str()) && model.select_submodel({}, true) &&
         model.layout_values() && model.complete(true);
    if (!ok) std::fprintf(stderr, "model not built: %s\n", run.err.c_str());
  }
  SCRATCH_DIR dir;
  EVAL_MODEL model;
  bool ok = false;
};

BENCH_MODEL& bench_model() {
  static BENCH_MODEL model;
  return model;
}

/// Plain evaluation: the stages saturated on a copy of the initial values.
void BM_PlainEvaluation(benchmark::State& state) {
  BENCH_MODEL& bench = bench_model();
  if (!bench.ok) return state.SkipWithError("model not built");
  ATTR_VALUES values = bench.model.values();
  for (auto _ : state) {
    values = bench.model.values();
    benchmark::DoNotOptimize(bench.model.stabilize(values));
  }
}
BENCHMARK(BM_PlainEvaluation)->Unit(benchmark::kMillisecond);

/// One simulation step: successor made, failure fired, stabilised, candidates computed;
/// then back one state, so that every step starts from the initial state.
void BM_SimulationStep(benchmark::State& state) {
  BENCH_MODEL& bench = bench_model();
  if (!bench.ok) return state.SkipWithError("model not built");
  VRL_SEQUENCE_INT sequence(bench.model, 0);
  if (!sequence.initialize()) return state.SkipWithError("not initialised");
  for (auto _ : state) {
    benchmark::DoNotOptimize(sequence.fire_next());
    state.PauseTiming();
    sequence.backtrack();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SimulationStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
