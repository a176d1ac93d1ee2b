// order0_globals_test.cpp: the order-0 library's process-wide objects as start-up leaves them.
#include "order0/order0_globals.h"

#include <gtest/gtest.h>

#include <string>

#include "order0/kiss_rng.h"
#include "order0/vrl_simulation.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/symbol_pool.h"

namespace {

// Checks the shared reporter, catalogues, simulation, targets and random generator as a process
// first finds them. These objects outlive each test, so a test that changes one has to put it back
// or the default-state checks would depend on the order of the tests.
TEST(Order0StartUp, ReporterAnswersInItsOwnTexts) {
  struct CASE {
    const char* language;
    const char* id;
    const char* console;
  };
  const CASE cases[] = {
      {"english", "ALL_error_in_open_file", "Error   : The file x.vl can't be open.\n"},
      {"francais", "ALL_error_in_open_file", "Erreur  : Ouverture du fichier x.vl impossible.\n"},
      {"english", "VRL_zero_divide", "Error   : Zero divide.\n"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.language);
    ASSERT_TRUE(order0_reporter().set_language(c.language));
    testing::internal::CaptureStderr();
    // The argument fills the file name in the first two messages, while the zero-divide text has
    // no place for it and leaves it out.
    EXPECT_TRUE(order0_reporter().report(c.id, "x.vl"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.console);
    order0_reporter().set_language("");
  }
}

TEST(Order0StartUp, CataloguesAndReporterStartInTheirDefaultState) {
  for (DISPLAY_CATALOGUE* catalogue : {&order0_keyword_catalogue(), &order0_catalogue()})
    EXPECT_EQ(catalogue->language, 0);
  // Compares addresses: the reporter must use the shared catalogue itself, not a copy.
  EXPECT_EQ(order0_reporter().catalogue(), &order0_catalogue());
  EXPECT_EQ(order0_reporter().threshold(), 1);
  // Both order-0 catalogues hold the order-0 keywords, the second one also the severity
  // keywords.
  EXPECT_STREQ(order0_keyword_catalogue().text(SYMBOL_ID("VRL0_d_boolean")),
               order0_catalogue().text(SYMBOL_ID("VRL0_d_boolean")));
  EXPECT_STREQ(order0_catalogue().text(SYMBOL_ID("ERR_error_keyword")), "Erreur ");
  // An identifier that a catalogue does not hold gives this fixed text and not a null pointer.
  EXPECT_STREQ(order0_keyword_catalogue().text(SYMBOL_ID("ERR_error_keyword")), "Undefined message");
}

TEST(Order0StartUp, ObjectsStartEmpty) {
  EXPECT_FALSE(vrl_simulation().has_model());
  EXPECT_FALSE(vrl_simulation().has_sequence());
  EXPECT_EQ(simulation_targets().count(), 0u);
  EXPECT_EQ(random_generator().retry_limit(), 1000u);
}

}  // namespace
