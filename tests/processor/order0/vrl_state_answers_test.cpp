// vrl_state_answers_test.cpp: the XML answers of the simulation actions (candidate
// transitions, used rules, changed and watched attributes) compared whole with golden files
// in tests/data/order0/simulation (VRL_UPDATE_GOLDEN=1 rewrites them), and configurations
// assigned from XML files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_text_model.h"
#include "order0/order0_globals.h"
#include "order0/vrl_simulation.h"
#include "order0/vrl_state.h"
#include "processor/report_capture.h"

namespace {

// Fixture with a chain between two objects. wear and leak compete while the pump is up; either one
// sets up to false, then stabilization brings flow to 0.0 and closes the valve, which makes the
// instantaneous choice pick possible. fix repairs the pump after 5.0. No interaction rule writes
// k, mode or starts, so stabilization leaves them alone.
const char* const PLANT_MODEL =
    "ORDRE_DES_ETAPES\n  e ;\n"
    "OBJET pump ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  flow = 2.0 DOMAINE REEL ;\n  starts = 0 DOMAINE ENTIER ;\n"
    "  mode DOMAINE 'open' 'shut' = 'open' ;\n"
    "INTERACTION\n  feed ETAPE e SI up ALORS flow <-- 2.0 SINON flow <-- 0.0 ;\n"
    "OCCURRENCE\n"
    "  wear SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX ;\n"
    "  leak SI up IL_PEUT_SE_PRODUIRE TRANSITION drip LOI EXP(0.003) PROVOQUE up <-- FAUX, mode <-- 'shut' ;\n"
    "  fix SI NON up IL_PEUT_SE_PRODUIRE REPARATION repair LOI T_C(5.0) PROVOQUE up <-- VRAI, starts <-- starts + 1 ;\n"
    "OBJET valve ;\nATTRIBUT\n  open = VRAI DOMAINE BOOLEEN ;\n  k = 3 DOMAINE ENTIER ;\n"
    "INTERACTION\n  close ETAPE e SI NON up(pump) ALORS open <-- FAUX SINON open <-- VRAI ;\n"
    "OCCURRENCE\n"
    "  pick SI NON open IL_PEUT_SE_PRODUIRE TRANSITION stay LOI INS(0.25) PROVOQUE k <-- 1"
    " OU_BIEN TRANSITION move LOI INS(0.75) PROVOQUE k <-- 2, open <-- VRAI ;\n";

using A = SEQUENCE_ACTION;

/// A sequence action with its arguments.
struct ACTION {
  // Arguments left out of an initialiser stay null, so {A::LIST_TRANSITIONS} is an action with no
  // argument. The order of the fields is that of the parameters of simulation_action().
  SEQUENCE_ACTION action;
  const char* first = nullptr;
  const char* second = nullptr;
  const char* third = nullptr;
};

// Each test begins with a started simulation and four watched attributes, three of the pump and
// one of the valve, and leaves no model loaded.
class AnswersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compiled.loaded);
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on a running
    // sequence.
    ASSERT_TRUE(simulation_load_model(compiled.dir.file("model.rir").c_str()));
    ASSERT_TRUE(simulation_set_groups({}, 0));
    ASSERT_TRUE(simulation_start(0));
    // Asking for a slot with true also makes the attribute a watched one, which SHOW_OBJECTS then
    // lists. starts and k are left out on purpose.
    for (const char* name : {"up", "flow", "mode"}) ASSERT_GE(simulation_attribute_slot("pump", name, true), 0);
    ASSERT_GE(simulation_attribute_slot("valve", "open", true), 0);
  }
  void TearDown() override { simulation_unload(); }

  /// The answer of `actions` (reports included) against golden file `name`.
  void expect_answer(const std::string& name, const std::vector<ACTION>& actions) {
    // One capture spans all the actions, so the golden file holds their answers one after the
    // other, in the order of the list.
    ORDER0_REPORT_CAPTURE capture;
    // The result is ignored because some lists contain an action that fails, such as a request for
    // an unknown object; its report is part of the text compared.
    for (const ACTION& action : actions) simulation_action(action.action, action.first, action.second, action.third);
    std::ostringstream text;
    capture.answer().write(text, 0);
    const std::string path = std::string(VRL_TEST_DATA) + "/order0/simulation/" + name + ".xml";
    // In update mode the file is written and then compared with itself, so the test passes and a
    // change has to be looked for in the file. The temporary stream is closed at the end of this
    // statement, before the next line reads the file. Binary mode keeps the line ends identical on
    // all platforms.
    if (std::getenv("VRL_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << text.str();
    EXPECT_EQ(text.str(), read_bytes(path)) << name;
  }

  COMPILED_TEXT_MODEL compiled{PLANT_MODEL};
};

TEST_F(AnswersTest, TransitionsOfTheStatesOfASequence) {
  // The transitions are listed four times: at the start, after the choice and after each of the
  // two firings. Choosing drip settles which of the two exponential rules fires first; its effect
  // closes the valve, so the next list has the valve's choice in it.
  expect_answer("transitions", {{A::LIST_TRANSITIONS},
                                 {A::CHOOSE_TRANSITION, "pump", "leak", "drip"},
                                 {A::LIST_TRANSITIONS},
                                 {A::FIRE_TRANSITIONS},
                                 {A::LIST_TRANSITIONS},
                                 {A::FIRE_TRANSITIONS},
                                 {A::LIST_TRANSITIONS}});
}

TEST_F(AnswersTest, UsedRulesAndModifiedAttributes) {
  // The same two questions are asked before and after a firing, so the file shows the answers for
  // the initial state and for a state reached by a transition.
  expect_answer("used_rules", {{A::SHOW_USED_RULES},
                                {A::SHOW_MODIFIED_ATTRS},
                                {A::FIRE_TRANSITIONS},
                                {A::SHOW_USED_RULES},
                                {A::SHOW_MODIFIED_ATTRS}});
}

TEST_F(AnswersTest, WatchedAttributesOfObjects) {
  // Three forms of the request: without an object, with a known one and with an unknown one.
  expect_answer("objects", {{A::SHOW_OBJECTS}, {A::SHOW_OBJECTS, "valve"}, {A::SHOW_OBJECTS, "ghost"}});
  // Asking for the same slot with false stops watching the attribute but still returns a valid
  // slot. open was the only watched attribute of the valve, so the next answer is that of an
  // object with nothing to show.
  ASSERT_GE(simulation_attribute_slot("valve", "open", false), 0);
  expect_answer("no_variable", {{A::SHOW_OBJECTS, "valve"}});
}

// A configuration file, the name asked for, and what must come of it: the result of the action,
// the value of mode(pump) and the reports. mode starts at 'open', so "shut" means that the
// assignment was made and "open" that the state was left alone.
struct CONFIGURATION_CASE {
  const char* name;
  const char* xml;
  // Null or an empty string asks for no particular configuration, and the one in the file is then
  // taken.
  const char* configuration;
  bool loaded;
  const char* mode;  ///< Value of mode(pump) after the load.
  std::vector<std::string> reports;
};

void PrintTo(const CONFIGURATION_CASE& c, std::ostream* out) { *out << c.name; }

// Takes the fixture from AnswersTest and the parameter from WithParamInterface. TestWithParam
// would not do here, as it would bring in a second testing::Test base.
class ConfigurationTest : public AnswersTest, public testing::WithParamInterface<CONFIGURATION_CASE> {};

TEST_P(ConfigurationTest, AssignsTheValuesAndRecomputesTheCandidates) {
  const CONFIGURATION_CASE& c = GetParam();
  SCRATCH_DIR dir;
  const std::string path = dir.file("config.xml");
  write_bytes(path, c.xml);
  ORDER0_REPORT_CAPTURE capture;
  EXPECT_EQ(simulation_action(SEQUENCE_ACTION::LOAD_CONFIG, path.c_str(), c.configuration), c.loaded);
  // mode has been watched since SetUp(); this call just fetches its slot number again, after the
  // load.
  const std::int64_t mode = simulation_attribute_slot("pump", "mode", true);
  EXPECT_STREQ(simulation_symbol_value(static_cast<std::uint32_t>(mode)), c.mode);
  std::vector<std::string> labels = capture.labels();
  for (std::string& label : labels) {
    // A report that begins with the file path also carries a position up to the closing
    // parenthesis. Both are cut because the scratch directory changes from run to run; the text
    // after them keeps its leading space, as in " Tag 'NOTE' unknown.".
    if (label.rfind(path, 0) == 0) label = label.substr(label.find(')') + 1);  // no file path
    // Paths inside a message become the bare file name. The loop ends because the replacement does
    // not contain the full path.
    for (std::size_t at; (at = label.find(path)) != std::string::npos;) label.replace(at, path.size(), "config.xml");
  }
  EXPECT_EQ(labels, c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationTest,
    testing::Values(
        CONFIGURATION_CASE{"QuotedSymbol",
                           "<CONFIGURATIONS><CONFIGURATION><NAME>c</NAME><TYPE>t</TYPE><AFFECTATION><OBJECT>pump</OBJECT>"
                           "<VARIABLE>mode</VARIABLE><VALUE> 'shut' and more</VALUE></AFFECTATION></CONFIGURATION>"
                           "</CONFIGURATIONS>",
                           nullptr, true, "shut", {"Action load_config completed"}},
        // A value outside the domain refuses the whole configuration; the first is not made.
        CONFIGURATION_CASE{"SymbolOutsideTheDomainIsRefused",
                           "<CONFIGURATIONS><CONFIGURATION><AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>mode</VARIABLE>"
                           "<VALUE>shut</VALUE></AFFECTATION>\n<AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>mode</VARIABLE>"
                           "<VALUE>'ajar'</VALUE></AFFECTATION></CONFIGURATION></CONFIGURATIONS>",
                           "", false, "open",
                           {"Line 2 : the value 'ajar' is not in the domain of the attribute mode(pump)."}},
        CONFIGURATION_CASE{"ChosenByName",
                           "<CONFIGURATIONS><CONFIGURATION><NAME>a</NAME></CONFIGURATION><CONFIGURATION><NAME>b</NAME>"
                           "<AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>mode</VARIABLE><VALUE>shut</VALUE></AFFECTATION>"
                           "</CONFIGURATION></CONFIGURATIONS>",
                           "b", true, "shut", {"Action load_config completed"}},
        CONFIGURATION_CASE{"NoSuchConfiguration",
                           "<CONFIGURATIONS><CONFIGURATION><NAME>a</NAME></CONFIGURATION></CONFIGURATIONS>", "z", false,
                           "open", {"The configuration 'z' is not in the file 'config.xml', which holds: 'a'."}},
        CONFIGURATION_CASE{"NoConfigurationAtAll", "<CONFIGURATIONS><NOTE/></CONFIGURATIONS>", nullptr, false, "open",
                           {"The file 'config.xml' holds no configuration (CONFIGURATION)."}},
        CONFIGURATION_CASE{"EmptyRoot", "<CONFIGURATIONS/>", "", false, "open",
                           {"The file 'config.xml' holds no configuration (CONFIGURATION)."}},
        CONFIGURATION_CASE{"UnknownTagStopsBeforeAnyAssignment",
                           "<CONFIGURATIONS><CONFIGURATION><AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>mode</VARIABLE>"
                           "<VALUE>shut</VALUE></AFFECTATION><NOTE>x</NOTE></CONFIGURATION></CONFIGURATIONS>",
                           nullptr, false, "open", {" Tag 'NOTE' unknown."}},
        // The tags of a study's configuration: a label is taken, what configures the
        // instantiation is said not to apply to a state, the values are assigned.
        CONFIGURATION_CASE{"TagsOfAStudysConfiguration",
                           "<CONFIGURATIONS><CONFIGURATION><NAME>c</NAME><TYPE>SURCHARGE</TYPE><LABEL>x</LABEL>"
                           "<AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>mode</VARIABLE><VALUE>shut</VALUE>"
                           "</AFFECTATION>\n<AFFECT_FIAB><OBJECT>pump</OBJECT><FAILURE>leak</FAILURE></AFFECT_FIAB>"
                           "</CONFIGURATION></CONFIGURATIONS>",
                           nullptr, true, "shut",
                           {"Line 2 : AFFECT_FIAB configures the instantiation and is not applied to a state of the "
                            "simulation: give the configuration to START_MODE (FILE_CONFIG) to apply it.",
                            "Action load_config completed"}},
        CONFIGURATION_CASE{"UnknownVariableStops",
                           "<CONFIGURATIONS><CONFIGURATION><AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>speed</VARIABLE>"
                           "<VALUE>1</VALUE></AFFECTATION></CONFIGURATION></CONFIGURATIONS>",
                           nullptr, false, "open",
                           {"Line 1 : the attribute or the constant speed(pump) is unknown."}},
        CONFIGURATION_CASE{"NotAnXmlFile", "just text", nullptr, false, "open",
                           {"Unknown characters.", "The end of tag '>' doesn't exist in the XML file."}}),
    [](const testing::TestParamInfo<CONFIGURATION_CASE>& info) { return info.param.name; });

// Assigned values are a starting point, not the final state: the interaction rules run after the
// load. The three assignments show both outcomes, one value that is kept and one that is computed
// again.
TEST_F(AnswersTest, AConfigurationRecomputesTheCandidates) {
  SCRATCH_DIR dir;
  const std::string path = dir.file("config.xml");
  write_bytes(path,
              "<CONFIGURATIONS><CONFIGURATION><AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>up</VARIABLE>"
              "<VALUE>FAUX</VALUE></AFFECTATION><AFFECTATION><OBJECT>valve</OBJECT><VARIABLE>k</VARIABLE>"
              "<VALUE>7</VALUE></AFFECTATION><AFFECTATION><OBJECT>pump</OBJECT><VARIABLE>flow</VARIABLE>"
              "<VALUE>9.5</VALUE></AFFECTATION></CONFIGURATION></CONFIGURATIONS>");
  // The configuration name is left out, so the one configuration of the file is used.
  ASSERT_TRUE(simulation_action(SEQUENCE_ACTION::LOAD_CONFIG, path.c_str()));
  // The cast would hide a -1, so this helper is meant for attributes known to exist in the model.
  auto slot = [](const char* object, const char* name) {
    return static_cast<std::uint32_t>(simulation_attribute_slot(object, name, true));
  };
  // No interaction rule writes k, so the assigned 7 survives the stabilization. The 9.5 given to
  // flow does not: up is now false, and feed sets flow to 0.0.
  EXPECT_EQ(simulation_integer_value(slot("valve", "k")), 7);
  // Stabilised: the flow follows the pump, the valve closes, and the valve's choice is now due.
  EXPECT_EQ(simulation_real_value(slot("pump", "flow")), 0.0);
  EXPECT_FALSE(simulation_boolean_value(slot("valve", "open")));
  // Kind 1 is expected here because the closed valve makes pick possible, and its two INS branches
  // are due at once, ahead of the timed repair of the pump.
  EXPECT_EQ(vrl_simulation().sequence()->current()->state_kind(), 1);
}

}  // namespace
