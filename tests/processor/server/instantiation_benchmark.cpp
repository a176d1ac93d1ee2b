// instantiation_benchmark.cpp: instantiation time over the generated benchmark knowledge
// base (scripts/kb_benchmark.sh --generate) for fact bases of growing size: reading the fact
// base, checking it, applying a configuration and instantiating every object with its
// rules, in processor time. Built, run by hand: instantiation_benchmark KB_FILE [OBJECTS...].
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "order0/vrl0_model.h"
#include "readers/expression_text.h"
#include "readers/vrl0_parser.h"
#include "readers/vrl1_kb_parser.h"
#include "server/server_tables.h"
#include "server/start_up.h"
#include "utils/error_manager.h"
#include "utils/process_globals.h"

namespace {

// A fact base of `count` objects over the generated types, each connected to the previous
// one, and a configuration changing one value of every tenth object.
std::string fact_base(int count, int types) {
  std::ostringstream text;
  text << "# 1 \"bdf.vl\"\n";
  for (int k = 1; k <= count; ++k) {
    const int type = (k - 1) % types + 1;
    text << "OBJET o" << k << " EST_UN Type_" << type << " ;\n";
    if (k > 1) text << "  INTERFACE amont_" << type << " = o" << k - 1 << " ;\n";
  }
  text << "CONFIGURATION essai\n  VALEURS\n";
  for (int k = 1; k <= count; k += 10) text << "    debit_" << (k - 1) % types + 1 << " DE o" << k << " = 2.0 ;\n";
  return text.str();
}

// Processor time of the process since `start` (a shared machine's load does not count).
double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

int benchmark(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: instantiation_benchmark KB_FILE [OBJECTS...]\n";
    return 1;
  }
  std::ifstream in(argv[1]);
  std::stringstream kb;
  kb << "# 1 \"kb.vl\"\n" << in.rdbuf();
  int types = 0;
  for (std::string line; std::getline(kb, line);)
    if (line.rfind("TYPE Type_", 0) == 0) ++types;
  std::vector<int> sizes;
  for (int k = 2; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};
  main_reporter().set_threshold(6);
  double first = 0;
  for (int size : sizes) {
    VRL0_MODEL model;
    model.expressions.set_text_reader(&expression_text_reader());
    model.create_root_type("VARLAN");
    VRL1_KB_PARSER reader(model);
    if (!reader.parse_file("kb.vl", kb.str().c_str()) || !model.verify()) {
      std::cerr << "the knowledge base does not verify\n";
      return 1;
    }
    const std::string facts = fact_base(size, types);
    const std::clock_t start = std::clock();
    VRL0_PARSER parser(model);
    const bool read = parser.parse_file("bdf.vl", facts.c_str());
    const double read_time = seconds_since(start);
    const bool checked = model.verify_fact_base();
    const double check_time = seconds_since(start) - read_time;
    model.mark_expressions();
    model.instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::INSTANTIATE_RULES |
                                VRL0_MODEL::RESOLVE_CONSTANTS;
    model.select_group(-1);
    const bool instantiated = model.instantiate();
    const double time = seconds_since(start);
    if (first == 0) first = time / size;
    std::printf("%7d objects: %8.3f s (read %.3f, checked %.3f, instantiated %.3f); %.2f us per object, "
                "%.2f x the first per object%s\n",
                size, time, read_time, check_time, time - read_time - check_time, time * 1e6 / size,
                time / size / first, read && checked && instantiated ? "" : "  FAILED");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_processor_program(argc, argv, &register_server_tables, benchmark); }
