// vrl_simulation_test.cpp: the simulation control over compiled fixture models: the ladder
// of calls in the wrong state, loading, parameters, groups, start, actions, printing, value
// slots and unloading.
#include "order0/vrl_simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl_state.h"
#include "processor/report_capture.h"

namespace {

// Fixture with one attribute of each value type, so that the boolean, integer, real and symbol
// readers can all be tested. f needs up true and r needs it false, so just one of them is possible
// at a time. lv derives level from up: 1.5 when true, 0.5 when false.
const char* const MODEL_TEXT =
    "ORDRE_DES_ETAPES\n  e ;\nNOMS_DES_GROUPES\n  G ;\n"
    "OBJET m ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  count = 0 DOMAINE ENTIER ;\n  level = 1.5 DOMAINE REEL ;\n"
    "  mode DOMAINE 'open' 'shut' = 'open' ;\n"
    "INTERACTION\n  lv ETAPE e SI up ALORS level <-- 1.5 SINON level <-- 0.5 ;\n"
    "OCCURRENCE\n"
    "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX, count <-- count + 1,"
    " mode <-- 'shut' ;\n"
    "  r GROUPE G SI NON up IL_PEUT_SE_PRODUIRE REPARATION repair LOI T_C(2.0) PROVOQUE up <-- VRAI ;\n";

// Runs the simulation functions on MODEL_TEXT. They all act on the one simulation returned by
// vrl_simulation(), so what a test leaves behind would reach the next; TearDown() therefore
// unloads the model and puts the load waits back.
class SimulationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compiled.loaded);
    vrl_simulation().set_load_wait(2, 1);
  }
  void TearDown() override {
    // This also runs after tests that end with no model loaded, so unloading twice has to be
    // harmless.
    simulation_unload();
    vrl_simulation().set_load_wait(50, 100);
  }
  std::string rir() { return compiled.dir.file("model.rir"); }
  /// Runs `call`, checks its result and the messages it reported.
  void expect(const std::function<bool()>& call, bool result, const std::vector<std::string>& reports) {
    // The capture lives for one call, and the whole list is compared: an empty list of reports
    // means that the call must stay silent.
    ORDER0_REPORT_CAPTURE capture;
    EXPECT_EQ(call(), result);
    EXPECT_EQ(capture.labels(), reports);
  }
  bool started() {
    // The order is required: groups need a loaded model and a start needs chosen groups. && stops
    // at the first step that fails.
    return simulation_load_model(rir().c_str()) && simulation_set_groups({}, 0) && simulation_start(0);
  }

  // Built with the fixture, before SetUp(), which is why SetUp() can begin by checking it. Its
  // directory holds the model.rir that rir() names.
  COMPILED_TEXT_MODEL compiled{MODEL_TEXT};
};

// Climbs the states one by one (no model, loaded, groups chosen, running) and tries in each the
// calls that do not belong there. The tests of a state depend on the successful call before them,
// so their order cannot be changed.
TEST_F(SimulationTest, CallsInTheWrongStateReportAndChangeNothing) {
  const std::vector<std::string> not_loaded{"Model not loaded."};
  expect([] { return simulation_action(SEQUENCE_ACTION::LIST_TRANSITIONS); }, false, not_loaded);
  expect([] { return simulation_set_parameter(1, 5); }, false, not_loaded);
  expect([] { return simulation_set_groups({"TOUT"}, 0); }, false, not_loaded);
  expect([] { return simulation_print_model("x.vl"); }, false, not_loaded);
  expect([] { return simulation_start(0); }, false, not_loaded);
  EXPECT_EQ(simulation_attribute_slot("m", "up", true), -1);
  EXPECT_FALSE(vrl_simulation().has_model());

  expect([&] { return simulation_load_model(rir().c_str()); }, true, {});
  // A model is loaded but no sequence runs yet, so there is no state to read: the readers answer
  // 0.0 and null.
  EXPECT_EQ(simulation_real_value(0), 0.0);
  EXPECT_EQ(simulation_symbol_value(0), nullptr);
  EVAL_MODEL* first = vrl_simulation().model();
  expect([&] { return simulation_load_model(rir().c_str()); }, false, {"Model already loaded."});
  // The same pointer shows that the refused second load kept the first model instead of replacing
  // it.
  EXPECT_EQ(vrl_simulation().model(), first);
  expect([] { return simulation_action(SEQUENCE_ACTION::LIST_TRANSITIONS); }, false, {"Model not complete."});
  expect([] { return simulation_set_groups({"G", "nowhere"}, 0); }, false, {"Unknown group : nowhere."});
  // The type bits are still 0, so the refused selection left no trace, even though G itself was
  // valid. This is also why the next selection is accepted instead of being told that the model is
  // already complete.
  EXPECT_EQ(vrl_simulation().model()->model_type_bits(), 0u);
  expect([] { return simulation_set_groups({"G"}, 0); }, true, {});
  expect([] { return simulation_set_groups({"G"}, 0); }, false, {"Model already complete."});
  expect([] { return simulation_start(0); }, true, {"Simulator sucessfully started"});
  VRL_SEQUENCE_INT* running = vrl_simulation().sequence();
  expect([] { return simulation_start(0); }, false, {"A simulation is already running."});
  // The refused start must not restart the simulation: the running sequence is the same object as
  // before.
  EXPECT_EQ(vrl_simulation().sequence(), running);

  simulation_unload();
  EXPECT_FALSE(vrl_simulation().has_model());
  expect([] { return simulation_action(SEQUENCE_ACTION::LIST_TRANSITIONS); }, false, not_loaded);
}

TEST_F(SimulationTest, ParametersNeedAModelAndSetTheEvaluationModel) {
  ASSERT_TRUE(simulation_load_model(rir().c_str()));
  // The reference is valid only while this model stays loaded; nothing in the test unloads it
  // before the last check.
  EVAL_MODEL& model = *vrl_simulation().model();
  // For parameter 1, zero brings the default turn limit back rather than setting a limit of no
  // turns.
  EXPECT_TRUE(simulation_set_parameter(1, 0));
  EXPECT_EQ(model.turn_limit(), EVAL_MODEL::DEFAULT_TURN_LIMIT);
  EXPECT_TRUE(simulation_set_parameter(1, 30));
  EXPECT_EQ(model.turn_limit(), 30);
  EXPECT_TRUE(simulation_set_parameter(3, 2.5));
  // Parameters 10 and 11 set the policies for simultaneous and for dependent occurrences, read
  // back below. Two different values are used so that a mix-up of the two would show.
  EXPECT_TRUE(simulation_set_parameter(10, 2));
  EXPECT_TRUE(simulation_set_parameter(11, 1));
  EXPECT_EQ(model.simultaneous_policy(), 2);
  EXPECT_EQ(model.dependent_policy(), 1);
  // Parameter 12 is accepted and leaves the turn limit of 30 as it was.
  EXPECT_TRUE(simulation_set_parameter(12, 7));
  EXPECT_EQ(model.turn_limit(), 30);
}

struct LOAD_CASE {
  const char* name;
  const char* bytes;  ///< Content of the file; null for no file.
};

void PrintTo(const LOAD_CASE& c, std::ostream* out) { *out << c.name; }

// Not derived from SimulationTest, as it needs no compiled model; each test therefore sets and
// restores the load waits itself.
class RefusedLoadTest : public testing::TestWithParam<LOAD_CASE> {};

TEST_P(RefusedLoadTest, LeavesNoModel) {
  SCRATCH_DIR dir;
  const std::string path = dir.file("model.rir");
  if (GetParam().bytes != nullptr) write_bytes(path, GetParam().bytes);
  vrl_simulation().set_load_wait(2, 1);
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_FALSE(simulation_load_model(path.c_str()));
  EXPECT_FALSE(vrl_simulation().has_model());
  // A file that is there is refused with the reason first.
  if (GetParam().bytes != nullptr && *GetParam().bytes != '\0')
    EXPECT_EQ(capture.labels(), (std::vector<std::string>{path + ": this file is not a readable compiled model.",
                                                          "Error during loading of the RIR file."}));
  else
    EXPECT_EQ(capture.labels(), std::vector<std::string>{"Error during the generation of the RIR file."});
  // The checks above are EXPECTs, which do not leave the function, so the waits are put back even
  // after a failure.
  vrl_simulation().set_load_wait(50, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedLoadTest,
                         testing::Values(LOAD_CASE{"Missing", nullptr}, LOAD_CASE{"Empty", ""},
                                         LOAD_CASE{"NotAModel", "not a compiled model"}),
                         [](const testing::TestParamInfo<LOAD_CASE>& info) { return info.param.name; });

TEST_F(SimulationTest, AFailedStartUnloadsTheModel) {
  // Two rules due together while simultaneous occurrences are errors.
  COMPILED_TEXT_MODEL broken("OBJET m ;\nOCCURRENCE\n  a IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(1.0) ;\n"
                             "  b IL_PEUT_SE_PRODUIRE TRANSITION t LOI T_C(1.0) ;\n");
  ASSERT_TRUE(broken.loaded);
  ASSERT_TRUE(simulation_load_model(broken.dir.file("model.rir").c_str()));
  // Value 2 makes simultaneous occurrences an error. It is set before the start, where a and b,
  // both with a T_C delay of 1.0, come due at the same date.
  ASSERT_TRUE(simulation_set_parameter(10, 2));
  ASSERT_TRUE(simulation_set_groups({}, 0));
  EXPECT_FALSE(simulation_start(0));
  EXPECT_FALSE(vrl_simulation().has_model());
  // A failed start returns to the state without a model, not to the loaded one: another attempt
  // needs a new load first.
  expect([] { return simulation_start(0); }, false, {"Model not loaded."});
}

TEST_F(SimulationTest, GroupNamesFollowTheLanguage) {
  ASSERT_TRUE(simulation_load_model(rir().c_str()));
  // The compiled model names the group of every rule in French.
  {
    // The last argument is the language, 2 for English and 1 for French. The braces end this
    // capture before the French one is opened. The refused call leaves the model free for the
    // selection that follows.
    REPORTER_CAPTURE english(order0_reporter(), order0_keyword_catalogue(), 2);
    EXPECT_FALSE(simulation_set_groups({"TOUT"}, 0));
    EXPECT_EQ(english.labels(), std::vector<std::string>{"Unknown group : TOUT."});
  }
  REPORTER_CAPTURE french(order0_reporter(), order0_keyword_catalogue(), 1);
  EXPECT_TRUE(simulation_set_groups({"TOUT", "SANS_NOM"}, 0));
  EXPECT_TRUE(french.labels().empty());
  // TOUT already takes f and r, and SANS_NOM names f a second time. Two rules, not three:
  // overlapping groups do not duplicate a rule.
  EXPECT_EQ(vrl_simulation().model()->selected_occurrence_rules().size(), 2u);
}

TEST_F(SimulationTest, ActionsDriveTheSequenceAndSlotsReadTheCurrentState) {
  ASSERT_TRUE(started());
  const std::int64_t up = simulation_attribute_slot("m", "up", true);
  const std::int64_t count = simulation_attribute_slot("m", "count", true);
  // The last argument is false for this attribute alone, and its slot can be read like the others.
  const std::int64_t level = simulation_attribute_slot("m", "level", false);
  const std::int64_t mode = simulation_attribute_slot("m", "mode", true);
  // A missing attribute gives -1, which the casts to an unsigned slot number below would turn into
  // a huge one.
  ASSERT_GE(up, 0);
  ASSERT_GE(count, 0);
  EXPECT_EQ(simulation_attribute_slot("m", "nothing", true), -1);
  EXPECT_EQ(simulation_attribute_slot("ghost", "up", true), -1);
  EXPECT_TRUE(simulation_boolean_value(static_cast<std::uint32_t>(up)));
  EXPECT_EQ(simulation_real_value(static_cast<std::uint32_t>(level)), 1.5);
  EXPECT_STREQ(simulation_symbol_value(static_cast<std::uint32_t>(mode)), "open");

  // f is the one possible rule at the start. It sets up to false, count to 1 and mode to 'shut';
  // stabilization then runs lv, which brings level down to 0.5.
  expect([] { return simulation_action(SEQUENCE_ACTION::FIRE_TRANSITIONS); }, true, {"Action fire_transitions completed"});
  EXPECT_FALSE(simulation_boolean_value(static_cast<std::uint32_t>(up)));
  EXPECT_EQ(simulation_integer_value(static_cast<std::uint32_t>(count)), 1);
  EXPECT_EQ(simulation_real_value(static_cast<std::uint32_t>(level)), 0.5);
  EXPECT_STREQ(simulation_symbol_value(static_cast<std::uint32_t>(mode)), "shut");
  expect([] { return simulation_action(SEQUENCE_ACTION::FIRE_TRANSITIONS); }, true, {"Action fire_transitions completed"});
  // The date comes from the repair alone, due 2.0 after the failure; the exponential failure added
  // nothing to it.
  EXPECT_EQ(vrl_simulation().sequence()->current()->date(), 2.0);
  // Takes back the repair, which did not touch count, so count is still 1. Going back to the start
  // then also undoes the failure and gives 0.
  expect([] { return simulation_action(SEQUENCE_ACTION::BACKTRACK); }, true, {"Action backtrack completed"});
  EXPECT_EQ(simulation_integer_value(static_cast<std::uint32_t>(count)), 1);
  expect([] { return simulation_action(SEQUENCE_ACTION::BACKTRACK_ALL); }, true, {"Action backtrack_all completed"});
  EXPECT_EQ(simulation_integer_value(static_cast<std::uint32_t>(count)), 0);
  // At the first state nothing is taken back: the error alone.
  expect([] { return simulation_action(SEQUENCE_ACTION::BACKTRACK); }, false, {"Already at the beginning of the sequence."});
}

TEST_F(SimulationTest, PrintsTheModel) {
  ASSERT_TRUE(started());
  SCRATCH_DIR dir;
  expect([] { return simulation_print_model(nullptr); }, false, {"The file null can't be open."});
  // The folders do not exist, so the file cannot be created, whatever the rights of the user
  // running the tests.
  const std::string unwritable = dir.file("no/such/folder/model.vl");
  expect([&] { return simulation_print_model(unwritable.c_str()); }, false,
         {"The file " + unwritable + " can't be created."});
  ASSERT_TRUE(simulation_print_model(dir.file("model.vl").c_str()));
  const std::string text = read_bytes(dir.file("model.vl"));
  EXPECT_NE(text.find("OBJET m"), std::string::npos) << text;
}

}  // namespace
