// process_globals_test.cpp: the process-wide objects as start-up leaves them.
#include "utils/process_globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/program_runner.h"
#include "utils/symbol_pool.h"
#include "utils/xml_node.h"

namespace {

// Checks the process-wide catalogues, reporter, pools and print stream in the state start-up gives
// them, then an environment flag that is read at start-up. The first three tests look at the
// shared objects inside the test process itself, so a test that changes one has to put it back.
// The last test runs a small child program for each case, because a process reads the flag a
// single time.
TEST(StartUp, ReportersAnswerInTheirOwnTexts) {
  struct CASE {
    ERROR_MANAGER& reporter;
    const char* language;
    const char* id;
    const char* console;
  };
  const CASE cases[] = {
      {main_reporter(), "english", "ALL_error_in_open_file", "Error   : Can't open file x.vl\n"},
      {main_reporter(), "francais", "ALL_error_in_open_file", "Erreur  : Ouverture du fichier x.vl impossible.\n"},
      {main_reporter(), "english", "VRL_zero_divide", "Error   : Undefined message\n"},
      {main_reporter(), "english", "XML_node_not_found", "Error   : Node 'x.vl' not found.\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.language);
    ASSERT_TRUE(c.reporter.set_language(c.language));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.reporter.report(c.id, "x.vl"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.console);
    // The reporter is shared by the whole process; undoing the choice here keeps the next test's
    // check of language 0 true.
    c.reporter.set_language("");
  }
}

TEST(StartUp, CataloguesAndReportersStartInTheirDefaultState) {
  for (DISPLAY_CATALOGUE* catalogue : {&keyword_catalogue(), &main_catalogue()}) EXPECT_EQ(catalogue->language, 0);
  EXPECT_EQ(main_reporter().catalogue(), &main_catalogue());
  EXPECT_EQ(main_reporter().threshold(), 1);
  EXPECT_EQ(main_reporter().output(), &std::cerr);

  // The keyword catalogue speaks French before any language is chosen.
  EXPECT_STREQ(keyword_catalogue().text(id_op_name_condition()), "SI");
  EXPECT_STREQ(keyword_catalogue().text(id_op_name_formula()), "FORMULE");
  EXPECT_EQ(id_op_name_given(), SYMBOL_ID("INST_op_name_given").id);
  // An id that has no text in the catalogue gives this fixed text, not null.
  EXPECT_STREQ(main_catalogue().text(SYMBOL_ID("VRL0_d_boolean")), "Undefined message");
}

TEST(StartUp, PoolsAndStreamsStartEmpty) {
  EXPECT_FALSE(evaluation_print_stream().is_open());
  EXPECT_EQ(two_power_minus_32(), 0x1p-32);
  EXPECT_EQ(xml_pool().find(""), 1u);
  EXPECT_EQ(reserved_word_pool().find(""), 1u);
}

TEST(StartUp, StatisticsFlagIsReadOnceAtStartUp) {
  struct CASE {
    const char* value;  // null: unset
    const char* printed;
  };
  // An empty value still counts as set, so the flag follows the variable's presence, not its
  // content. The child flips the variable before its second look, so two equal numbers show that
  // the first reading was kept.
  for (const CASE& c : {CASE{nullptr, "0 0\n"}, CASE{"", "1 1\n"}, CASE{"yes", "1 1\n"}}) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      ::setenv("VARLAN_HINFO", c.value, 1);
    else
      ::unsetenv("VARLAN_HINFO");
    PROGRAM_RUNNER probe(VRL_BIN_DIR "/startup_probe", nullptr);
    ASSERT_TRUE(probe.attach_stream(nullptr, PROGRAM_RUNNER::STREAM_OUTPUT));
    EXPECT_EQ(probe.run(nullptr, PROGRAM_ARGS{}, 10000), 0);
    EXPECT_EQ(probe.read_output_text(false), c.printed);
  }
  ::unsetenv("VARLAN_HINFO");
}

}  // namespace
