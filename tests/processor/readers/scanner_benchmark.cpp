// scanner_benchmark.cpp: scanning speed over a generated 10 MB knowledge-base text, every
// token read into a fresh name pool, from memory (BM_ScanText) and from a file (BM_ScanFile):
// time a scan and bytes a second. Run by hand: build/bin/scanner_benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "readers/scanner.h"
#include "utils/symbol_pool.h"

namespace {

// About 10 MB of French knowledge-base text: types with attributes, rules, comments, strings.
// Names come from 2000 types, as in a large knowledge base (the name pool has a fixed number
// of buckets, so far more distinct names would measure the pool rather than the scanner).
const std::string& knowledge_base() {
  static const std::string text = [] {
    std::string out = "(* generated text *)\n";
    char block[2048];
    for (int line = 1; out.size() < 10 * 1024 * 1024; line += 11) {
      int i = line % 2000;
      std::snprintf(block, sizeof block,
                    "# %d \"kb.vl\"\n"
                    "TYPE pompe_%d SORTE_DE composant ;\n"
                    "  DESCRIPTION \"Pompe num\xC3\xA9ro %d, \"\"secours\"\"\" ;\n"
                    "  ATTRIBUT debit_%d DOMAINE REEL PAR_DEFAUT %d.5e-3 ;\n"
                    "  CONSTANTE seuil DOMAINE ENTIER PAR_DEFAUT %d ; (* seuil (* bas *) *)\n"
                    "  EFFET etat DOMAINE 'marche', 'arret' PAR_DEFAUT 'marche' ;\n"
                    "  INTERACTION r_%d ETAPE e1\n"
                    "    SI (debit_%d >= 0.25 ET seuil <> %d) OU NON |vanne %d|::ouverte\n"
                    "    ALORS etat <-- 'arret' ;\n"
                    "  OCCURRENCE o_%d SI etat = 'marche'\n"
                    "    IL_PEUT_SE_PRODUIRE TRANSITION defaillance LOI EXP(1.0E-4 ** 2 / lambda_%d) ;\n",
                    line, i, i, i, i, i, i, i, i, i, i, i);
      out += block;
    }
    return out;
  }();
  return text;
}

std::size_t scan_all() {
  std::size_t count = 0;
  TOKEN_VALUE value;
  while (scan_next_token(&value) != 0) ++count;
  return count;
}

void BM_ScanText(benchmark::State& state) {
  const std::string& text = knowledge_base();
  for (auto _ : state) {
    SYMBOL_POOL names;
    scan_set_name_pool(&names);
    scan_set_language(1);
    scan_start_text(text.c_str(), "kb.vl");
    benchmark::DoNotOptimize(scan_all());
    scan_start_text(nullptr, nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond);

void BM_ScanFile(benchmark::State& state) {
  const std::string& text = knowledge_base();
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  for (auto _ : state) {
    std::rewind(file);
    SYMBOL_POOL names;
    scan_set_name_pool(&names);
    scan_set_language(1);
    scan_start_file(file, "kb.vl");
    benchmark::DoNotOptimize(scan_all());
    scan_start_file(nullptr, nullptr);
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ScanFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
