// vrlp_verify_test.cpp: vrlp loads and verifies knowledge bases in French and English;
// the whole standard error stream and the exit code are compared with golden files.
//
// The knowledge bases and their golden files are in tests/data/verify/. A golden file holds
// what vrlp wrote on its standard error in that folder, checked by hand against the rules of
// verification. To regenerate one: cd tests/data/verify && ../../../build/bin/vrlp ARGS 2> GOLDEN
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrlp_run.h"
#include "../test_names.h"

namespace {

const std::string VERIFY = std::string(VRL_TEST_DATA) + "/verify";

struct VERIFY_CASE {
  const char* golden;             ///< Expected standard error, in tests/data/verify/.
  std::vector<std::string> args;  ///< Command line, run in tests/data/verify/.
  int exit_code;
};

class VrlpVerifies : public ::testing::TestWithParam<VERIFY_CASE> {};

TEST_P(VrlpVerifies, WholeOutputAndExitCode) {
  const VERIFY_CASE& c = GetParam();
  VRLP_RUN run = run_vrlp(VERIFY, c.args);
  EXPECT_EQ(run.exit_code, c.exit_code) << c.golden;
  EXPECT_EQ(run.err, read_whole(VERIFY + "/" + c.golden)) << c.golden;
  EXPECT_EQ(run.out, "") << c.golden;
}

const VERIFY_CASE CASES[] = {
    {"heritage.err", {"heritage.vl"}, 2},
    {"inheritance.err", {"-lang", "en", "inheritance.vl"}, 2},
    {"domaines.err", {"domaines.vl"}, 2},
    {"domains.err", {"-lang", "en", "domains.vl"}, 2},
    {"noms.err", {"noms.vl"}, 2},
    {"noms_we3.err", {"-we3", "noms.vl"}, 2},
    {"names.err", {"-lang", "en", "names.vl"}, 2},
    {"unused_group.err", {"-lang", "en", "unused_group.vl"}, 0},
    {"unused_group_we2.err", {"-lang", "en", "-we2", "unused_group.vl"}, 0},
    {"unused_group_we3.err", {"-lang", "en", "-we3", "unused_group.vl"}, 0},
    {"regles_heritees.err", {"regles_heritees.vl"}, 2},
};
INSTANTIATE_TEST_SUITE_P(KnowledgeBases, VrlpVerifies, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return readable_test_name(info.param.golden); });

}  // namespace
