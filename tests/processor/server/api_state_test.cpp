// api_state_test.cpp: the request layer's state: status numbers and texts, status checks,
// the STATUS service, the end of a mode and the end of requests with pending edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../report_capture.h"
#include "expressions/keyword_tables.h"
#include "order0/order0_globals.h"
#include "readers/scanner.h"
#include "scratch_dir.h"
#include "readers/vrl1_kb_parser.h"
#include "server/api_state.h"
#include "server/message_handler.h"
#include "server_folder.h"
#include "utils/xml_node.h"

namespace {

// A fresh model before each test; the request layer's state is process-wide.
class ApiState : public ::testing::Test {
 protected:
  // ApiState::SetUp replaces the process-wide model, so each test starts at status 2 whatever the
  // previous one left. A failed ASSERT here makes googletest skip the test body.
  void SetUp() override { ASSERT_TRUE(api_create_model()); }
  // Runs even when a test stopped at an ASSERT, so pending edits and selected elements do not
  // reach the next test.
  void TearDown() override { api_drop_request_state(); }

  // Reads the pointer again at each call, so it follows a later api_create_model(). It must not be
  // called once the model has been reset, as in NoModelCreated.
  VRL0_MODEL& model() { return *api_state().model; }

  // Reads `text` into the model as a knowledge base and verifies it.
  bool load(const std::string& text) {
    // The keyword tables and both languages are process-wide inputs of the read, so they are set
    // before the parser runs. They keep these values after load().
    init_keyword_key_tables();
    keyword_catalogue().language = 0;
    scan_set_language(0);
    model().create_root_type("VARLAN");
    VRL1_KB_PARSER parser(model());
    // The text gets the line marker that preprocessed input starts with. verify() runs only if the
    // parse succeeded, so true means both read and verified.
    return parser.parse_file("kb.vl", ("# 1 \"kb.vl\"\n" + text).c_str()) && model().verify();
  }

  MESSAGE_HANDLER handler;  // Registers the server's messages.
};

// Fetches only the text; the status number that the same call returns is checked separately by
// passing a null pointer.
std::string status_text() {
  std::string text;
  api_status_text(&text);
  return text;
}

// Must match the server's layout character for character, tabs and line breaks included, because
// the tests compare whole strings.
std::string expected_text(const char* mode, const char* kb) {
  return std::string("\n\t\t\t Mode Status : ") + mode + ", \n\t\t\t BDC status : " + kb;
}

// One model goes through all the steps and each step builds on the fields left by the one before,
// so the order matters. The numbers run 2, 3, 5, 4, 1, 5, 6, 7.
TEST_F(ApiState, StatusOfAFreshModelAndAfterEachChange) {
  EXPECT_EQ(api_status_text(nullptr), 2);
  EXPECT_EQ(status_text(), expected_text("NO_MODE", "BDC_NOT_LOADED"));

  model().create_root_type("VARLAN");  // A type, not verified.
  EXPECT_EQ(api_status_text(nullptr), 3);
  EXPECT_EQ(status_text(), expected_text("NO_MODE", "BDC_LOADED"));

  model().state = VRL1_MODEL::STATE_VERIFIED;
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_EQ(status_text(), expected_text("NO_MODE", "BDC_VERIFIED"));

  model().objects_unchecked = 1;  // A fact base failed.
  EXPECT_EQ(api_status_text(nullptr), 4);
  EXPECT_EQ(status_text(), expected_text("NO_MODE", "BDF_FATAL"));

  // objects_unchecked is still 1 here, so getting 1 instead of 4 shows which condition takes
  // precedence.
  model().state = VRL1_MODEL::STATE_FAILED;  // Fatal wins over the fact base.
  EXPECT_EQ(api_status_text(nullptr), 1);
  EXPECT_EQ(status_text(), expected_text("NO_MODE", "BDC_FATAL"));

  // Back to the fields that gave 5, so that the 6 below comes from the INSTANTIATED flag alone.
  model().state = VRL1_MODEL::STATE_VERIFIED;
  model().objects_unchecked = 0;
  model().instantiation_flags = VRL0_MODEL::INSTANTIATED;
  EXPECT_EQ(api_status_text(nullptr), 6);
  EXPECT_EQ(status_text(), expected_text("EVAL", "BDC_VERIFIED"));

  // Set on top of INSTANTIATED: the number goes from 6 to 7 and the mode name from EVAL to SIMU.
  model().mode_loaded = 1;
  EXPECT_EQ(api_status_text(nullptr), 7);
  EXPECT_EQ(status_text(), expected_text("SIMU", "BDC_VERIFIED"));
}

// With no model the status is 0 and the text has a form of its own, without mode or knowledge-base
// part. TearDown then also runs without a model.
TEST_F(ApiState, NoModelCreated) {
  api_state().model.reset();
  EXPECT_EQ(api_status_text(nullptr), 0);
  EXPECT_EQ(status_text(), "\n\t\t\tNo model created");
}

struct CHECK_CASE {
  const char* name;
  int status;  ///< 2, 4, 5, 6 or 7, set on the model.
  // The status number the check asks for, on the same scale as `status`.
  int level;
  // True asks for status == level, false for status >= level. With status 6 and level 5, false
  // passes and true fails.
  bool exact;
  const char* failure;  ///< Prefix of the report, null when the check passes.
};
// googletest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const CHECK_CASE& c, std::ostream* out) { *out << c.name; }

class ApiRequireStatus : public ApiState, public ::testing::WithParamInterface<CHECK_CASE> {
 protected:
  // Starts from the fresh model of SetUp, which already has status 2. Statuses 1 and 3 cannot be
  // built: 3 would end as 5. For 7 both the INSTANTIATED flag and mode_loaded are set; for 4 only
  // objects_unchecked is added to the verified state.
  void set_status(int status) {
    if (status == 2) return;
    model().create_root_type("VARLAN");
    model().state = VRL1_MODEL::STATE_VERIFIED;
    model().objects_unchecked = status == 4;
    model().instantiation_flags = status >= 6 ? VRL0_MODEL::INSTANTIATED : 0;
    model().mode_loaded = status == 7;
  }
};

TEST_P(ApiRequireStatus, PassesOrReportsWithItsPrefix) {
  const CHECK_CASE& c = GetParam();
  set_status(c.status);
  // Makes sure set_status() really produced the wanted status; otherwise the check below would be
  // tested against another one.
  ASSERT_EQ(api_status_text(nullptr), c.status);
  REPORT_CAPTURE capture(2);
  EXPECT_EQ(api_require_status(c.level, c.exact), c.failure == nullptr);
  if (c.failure == nullptr) {
    EXPECT_TRUE(capture.labels().empty());
  } else {
    ASSERT_EQ(capture.labels().size(), 1u);
    // labels() cuts at the first " : ", which ends the level keyword, so the prefix keeps its
    // leading blank and its own colon. The current status text follows it.
    EXPECT_EQ(capture.labels()[0], c.failure + status_text());
  }
}

// In these rows the report speaks of a mode error when both the status and the level are at least
// 5, and of a plain status error when the status is lower.
const CHECK_CASE CHECK_CASES[] = {
    {"LoadNeedsExactlyTwo", 2, 2, true, nullptr},
    {"FactBaseFailedBelowFive", 4, 5, true, " STATUS ERROR : "},
    {"AtLeastFiveInEvaluation", 6, 5, false, nullptr},
    {"ExactlyFiveInEvaluation", 6, 5, true, " STATUS MODE ERROR : "},
    {"SimulationAskedInEvaluation", 6, 7, true, " STATUS MODE ERROR : "},
    {"EvaluationAskedWithoutMode", 5, 6, true, " STATUS MODE ERROR : "},
    {"NotLoadedForAtLeastThree", 2, 3, false, " STATUS ERROR : "},
    {"SimulationRunning", 7, 7, true, nullptr},
};

// The row name becomes the last part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, ApiRequireStatus, ::testing::ValuesIn(CHECK_CASES),
                         [](const ::testing::TestParamInfo<CHECK_CASE>& info) { return std::string(info.param.name); });

TEST_F(ApiState, KnowledgeBaseRequired) {
  {
    REPORT_CAPTURE capture(2);
    EXPECT_FALSE(api_require_kb_loaded());
    EXPECT_EQ(capture.labels(), std::vector<std::string>{"No knowledge base is loaded !"});
  }
  // A single type is enough to count as loaded; verification is not required.
  model().create_root_type("VARLAN");
  REPORT_CAPTURE capture(1);
  EXPECT_TRUE(api_require_kb_loaded());
  EXPECT_TRUE(capture.labels().empty());
}

TEST_F(ApiState, StatusRequestIntoTheAnswerOrAsAPlainMessage) {
  XML_NODE answer("ANSWER");
  api_set_answer_element(&answer);
  EXPECT_TRUE(api_status());
  // Cleared before `answer` goes out of scope, since the state and the reporters hold its plain
  // address.
  api_set_answer_element(nullptr);
  ASSERT_EQ(answer.child_count(), 1u);
  EXPECT_TRUE(answer.child_at(1)->has_name("STATUS"));
  EXPECT_STREQ(answer.child_at(1)->child_text("LABEL"), expected_text("NO_MODE", "BDC_NOT_LOADED").c_str());

  // Without answer element of the request layer: a plain message of the reporter.
  XML_NODE console("CONSOLE");
  // Set on the main reporter only. The request layer still has no answer element, so the status
  // comes out as an INFO message instead of a STATUS element.
  main_reporter().set_answer_element(&console);
  EXPECT_TRUE(api_status());
  main_reporter().set_answer_element(nullptr);
  ASSERT_EQ(console.child_count(), 1u);
  EXPECT_TRUE(console.child_at(1)->has_name("INFO"));
  EXPECT_STREQ(console.child_at(1)->child_text("LABEL"), expected_text("NO_MODE", "BDC_NOT_LOADED").c_str());
}

// One call must set three places: the request state and both reporters. Passing null must clear
// them as well.
TEST_F(ApiState, AnswerElementReachesBothReporters) {
  XML_NODE answer("ANSWER");
  api_set_answer_element(&answer);
  EXPECT_EQ(api_state().answer_element, &answer);
  EXPECT_EQ(main_reporter().answer_element(), &answer);
  EXPECT_EQ(order0_reporter().answer_element(), &answer);
  api_set_answer_element(nullptr);
  EXPECT_EQ(main_reporter().answer_element(), nullptr);
  EXPECT_EQ(order0_reporter().answer_element(), nullptr);
}

TEST_F(ApiState, SourceTextOfCreatedElementsInTheMessageLanguage) {
  const int saved = main_catalogue().language;
  // The source text is chosen when the model is created, so the language is set first and a new
  // model made for each language. api_source_text is a name number, looked up in the names of that
  // new model.
  main_catalogue().language = 1;
  ASSERT_TRUE(api_create_model());
  EXPECT_STREQ(model().names.text_or_empty(api_state().api_source_text), "Elément créé par API");
  main_catalogue().language = 2;
  ASSERT_TRUE(api_create_model());
  EXPECT_STREQ(model().names.text_or_empty(api_state().api_source_text), "API defined element");
  main_catalogue().language = saved;
}

// A private working directory for the work files of a mode.
class ApiEndMode : public ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    empty_work_folder();
    // Taken before the change of directory, as TearDown needs it to come back.
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
  }
  void TearDown() override {
    // The working directory belongs to the whole process; it is restored before folder_ is
    // destroyed with the fixture.
    std::filesystem::current_path(saved_);
    ApiState::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the file exists on return. A
  // relative name lands in the current directory.
  static void touch(const std::string& name) { std::ofstream(name) << "x"; }

  SCRATCH_DIR folder_{"api_end_mode"};
  std::filesystem::path saved_;
};

TEST_F(ApiEndMode, RemovesItsWorkFilesAndResetsTheModel) {
  model().create_root_type("VARLAN");
  model().state = VRL1_MODEL::STATE_VERIFIED;
  model().instantiation_flags = VRL0_MODEL::INSTANTIATED | VRL0_MODEL::KEEP_INSTANTIATION;
  model().mode_loaded = 1;
  // Each name is created twice, in the work folder and in the working directory, to show that the
  // end of a mode removes files by their work-folder path.
  for (const char* name : {"tmpvrl0.rir", "tmpvrl0.vl", "tmpvrlar.xml"}) {
    touch(api_work_file(name));
    touch(name);  // A user's file of the same name in the working directory.
  }
  api_end_mode();
  EXPECT_FALSE(std::filesystem::exists(api_work_file("tmpvrl0.rir")));
  EXPECT_FALSE(std::filesystem::exists(api_work_file("tmpvrl0.vl")));
  // Of the three work files this one outlives the mode.
  EXPECT_TRUE(std::filesystem::exists(api_work_file("tmpvrlar.xml")));
  for (const char* name : {"tmpvrl0.rir", "tmpvrl0.vl", "tmpvrlar.xml"}) EXPECT_TRUE(std::filesystem::exists(name));
  // 5 instead of the 7 set up above: the verified state survives while the mode ends, even with
  // KEEP_INSTANTIATION set.
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// Absent work files must not stop the reset, which clears the instantiation flags completely.
TEST_F(ApiEndMode, WithoutWorkFilesStillResets) {
  model().create_root_type("VARLAN");
  model().state = VRL1_MODEL::STATE_VERIFIED;
  model().instantiation_flags = VRL0_MODEL::INSTANTIATED;
  api_end_mode();
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_EQ(model().instantiation_flags, 0u);
}

// Pending edits on a small knowledge base with system objects.
const char* const STATION =
    "CLASS Pompe ;\n"
    "  ATTRIBUTE\n"
    "    debit DOMAIN REAL DEFAULT 1.5 ;\n"
    "CLASS Bus ;\n"
    "  INTERFACE\n"
    "    pompes CARDINAL 0 TO INFINITY KIND Pompe ;\n"
    "SYSTEM_OBJECT p1 IS_AN Pompe ;\n"
    "SYSTEM_OBJECT p2 IS_AN Pompe ;\n"
    "SYSTEM_OBJECT b1 IS_A Bus ;\n"
    "  INTERFACE\n"
    "    pompes = p1 ;\n";

// Edits are prepared in the request state, apart from the model, and reach it only when an object
// request ends without discard. Each test starts from STATION, where the interface of b1 holds p1
// alone.
class ApiPendingEdits : public ApiState {
 protected:
  void SetUp() override {
    ApiState::SetUp();
    ASSERT_TRUE(load(STATION));
  }
  VRL1_OBJECT* object(const char* name) { return model().objects.find_by_name(model().names.find(name)); }
  // Interns the text, so a name that STATION does not contain, such as "pression", gets a number
  // too.
  std::uint32_t name(const char* text) { return model().names.intern(text); }

  // Starts the edit of a new real attribute `variable` of `object`, as a create request does.
  void begin_new_variable(const char* object_name, const char* variable) {
    API_STATE& state = api_state();
    state.current_object = object(object_name);
    FILE_READ_ELT position;
    position.file = state.api_source_text;
    // The request state owns the new variable until the request ends. current_variable is not set,
    // unlike current_interface in an interface edit, because no existing element is being changed.
    state.pending_variable = std::make_unique<VRL1_VARIABLE>(position, name(variable), VRL1_VARIABLE::ATTRIBUT);
    state.pending_variable->set_domain(3, model().names);
  }
  // Starts the edit of the interface "pompes" of b1 with `added` connected too.
  void begin_interface_edit(const char* added) {
    API_STATE& state = api_state();
    state.current_object = object("b1");
    state.current_interface = state.current_object->interfaces.find_by_name(name("pompes"));
    // Works on a copy: adding p2 gives p1, p2 in the copy while the interface in the model still
    // lists p1 only.
    state.pending_interface = std::make_unique<VRL0_INTERFACE>(*state.current_interface);
    state.pending_interface->add_object(name(added), model().names);
  }
  // Reads the interface in the model, not the pending copy, and looks it up at each call so that
  // it shows the result of a commit. The object list counts from 1.
  std::vector<std::string> connections() {
    std::vector<std::string> names;
    const VRL0_INTERFACE* pompes = object("b1")->interfaces.find_by_name(name("pompes"));
    for (unsigned int k = 1; k <= pompes->objects.count(); ++k) names.push_back(model().names.text_or_empty(*pompes->objects.at(k)));
    return names;
  }
  // Covers the owned edits and the selected elements; current_object and current_type are left to
  // the tests that need them.
  void expect_nothing_pending() {
    EXPECT_EQ(api_state().pending_variable, nullptr);
    EXPECT_EQ(api_state().pending_interface, nullptr);
    EXPECT_EQ(api_state().current_variable, nullptr);
    EXPECT_EQ(api_state().current_interface, nullptr);
  }
};

TEST_F(ApiPendingEdits, ObjectRequestCommitsANewVariable) {
  begin_new_variable("p1", "pression");
  REPORT_CAPTURE capture(2);
  // The false argument asks for the edit to be committed; true, used in the next test, discards
  // it.
  EXPECT_TRUE(api_end_object_request(false));
  EXPECT_NE(object("p1")->find_variable(name("pression")), nullptr);
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"The variable 'pression' successfully created"});
  EXPECT_EQ(api_state().current_object, nullptr);
  expect_nothing_pending();
}

TEST_F(ApiPendingEdits, DiscardedOrTypeRequestEditsAreDropped) {
  REPORT_CAPTURE capture(2);
  begin_new_variable("p1", "pression");
  EXPECT_TRUE(api_end_object_request(true));
  begin_new_variable("p1", "temperature");
  api_state().current_type = model().types.find_by_name(name("Pompe"));
  // The pending variable targets p1, but a type request ends here, so it is dropped without a
  // report and the call still succeeds.
  EXPECT_TRUE(api_end_type_request());
  EXPECT_EQ(api_state().current_type, nullptr);
  EXPECT_EQ(object("p1")->find_variable(name("pression")), nullptr);
  EXPECT_EQ(object("p1")->find_variable(name("temperature")), nullptr);
  EXPECT_TRUE(capture.labels().empty());
  expect_nothing_pending();
}

TEST_F(ApiPendingEdits, EditLeftPendingIsNeverCommittedLater) {
  begin_new_variable("p1", "pression");
  begin_interface_edit("p2");
  api_drop_request_state();  // What the exchange does after every request.
  expect_nothing_pending();
  // Selecting p1 again gives any leftover edit a target, so a forgotten one would show up in the
  // checks below.
  api_state().current_object = object("p1");
  EXPECT_TRUE(api_end_object_request(false));  // A later request commits nothing of it.
  EXPECT_EQ(object("p1")->find_variable(name("pression")), nullptr);
  EXPECT_EQ(connections(), std::vector<std::string>{"p1"});
}

TEST_F(ApiPendingEdits, InterfaceEditCommittedAfterItsControl) {
  begin_interface_edit("p2");
  REPORT_CAPTURE capture(2);
  EXPECT_TRUE(api_end_object_request(false));
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
  // macro arguments.
  EXPECT_EQ(connections(), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"The interface pompes objects successfully modified"});
  expect_nothing_pending();
}

TEST_F(ApiPendingEdits, InterfaceEditFailingItsControlChangesNothing) {
  begin_interface_edit("b1");  // A bus where pumps are expected.
  REPORT_CAPTURE capture(2);
  // b1 is a Bus and pompes accepts the kind Pompe, so the control rejects the copy. The edit is
  // dropped all the same and the model keeps p1 alone.
  EXPECT_FALSE(api_end_object_request(false));
  EXPECT_EQ(connections(), std::vector<std::string>{"p1"});
  EXPECT_FALSE(capture.labels().empty());
  expect_nothing_pending();
}

TEST_F(ApiPendingEdits, VariableFailingItsVerificationIsNotAdded) {
  begin_new_variable("p1", "pression");
  // `inconnu` is declared nowhere in STATION, so the expression can be parsed but fails when the
  // variable is verified at the end of the request.
  api_state().pending_variable->declared = model().expressions.parse_text("inconnu + 1", model().names, 1);
  REPORT_CAPTURE capture(2);
  EXPECT_FALSE(api_end_object_request(false));
  EXPECT_EQ(object("p1")->find_variable(name("pression")), nullptr);
  expect_nothing_pending();
}

}  // namespace
