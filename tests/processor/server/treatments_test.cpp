// treatments_test.cpp: instantiations of a study through the request layer, in a private
// folder: the order-0 text and compiled model, macro files included or loaded, rule-group
// selection, the fault-tree chain with the stand-in generator, the evaluation and
// simulation starts and the modified fact base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "server/api_state.h"
#include "server/fact_base.h"
#include "server/kb_loading.h"
#include "server/message_handler.h"
#include "server/treatments.h"
#include "server_folder.h"
#include "vrlp_run.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"

namespace {

// Three pumps with rules in two groups and one without group.
const char* const STUDY_KB = R"(GROUP_NAMES exploitation ; maintenance ;
STEPS_ORDER propagation ;
CLASS Pump ;
  ATTRIBUTE
    running DOMAIN BOOLEAN DEFAULT TRUE ;
    level DOMAIN REAL DEFAULT 0.0 ;
  FAILURE
    leak RELIABILITY_DATA MODEL_GLM GAMMA 0.0 LAMBDA 1.0E-3 MU 0.1 ;
  INTERFACE
    downstream CARDINAL 0 TO 1 KIND Pump ;
  INTERACTION
    r_exploitation STEP propagation GROUP exploitation IF running THEN level <-- 2.0 ;
    r_maintenance STEP propagation GROUP maintenance IF NOT running THEN level <-- 0.0 ;
    r_free STEP propagation IF running THEN level <-- 1.0 ;
RELIABILITY_MMODEL MODEL_GLM ;
  OCCURRENCE
    failing IF condition AND NOT NM
      MAY_OCCUR TRANSITION tNM DIST EXP (LAMBDA) INDUCING NM <-- TRUE ;
)";

// p1 names p2 before p2 is declared. p1 keeps the class default running = TRUE and p2 sets it to
// FALSE, so the study holds a pump for the rules on either value of running.
const char* const STUDY_FB = R"(OBJECT p1 IS_A Pump ;
  INTERFACE downstream = p2 ;
OBJECT p2 IS_A Pump ;
  ATTRIBUTE running = FALSE ;
)";

// Each test starts from the pump study loaded into a new model, with the messages of later calls
// gathered as children of `answer`. A test calls the request layer, then reads and empties
// `answer` through messages(). Derived fixtures may load another study over this one by calling
// load() again.
class Treatments : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    // The expected texts below are English and compared letter by letter, so the message language
    // is fixed here. A test that wants another language sets it after SetUp.
    main_catalogue().language = 2;
    keyword_catalogue().language = 0;
    // Work files left by an earlier run would break the exact lists that work_files() is compared
    // with, so the folder is emptied before the study is loaded as well as after the test.
    clear_work_folder();
    write("kb.vl", STUDY_KB);
    write("fb.vl", STUDY_FB);
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a study
    // that did not load. TearDown still runs.
    ASSERT_TRUE(load("kb.vl", "fb.vl"));
  }
  // A fresh model with the knowledge base `kb` and the fact base `fb`; the answer element
  // set. The loads' warnings and messages are not the tests' business.
  bool load(const char* kb, const char* fb) {
    // With no answer element set, what the loads report stays out of `answer`, and the first
    // messages() of a test returns just what the test itself caused.
    api_set_answer_element(nullptr);
    api_create_model();
    // The threshold is saved and put back instead of being set to a fixed value, so the tests run
    // with the level they were started with. The result goes into `loaded` first, so a failed load
    // also restores it.
    const int threshold = main_reporter().threshold();
    main_reporter().set_threshold(6);
    // The && matters: the fact base is not read when the knowledge base fails, since its objects
    // need the classes defined there.
    const bool loaded = api_load_knowledge_base("", kb, "VARLAN", false) && api_load_fact_base(fb);
    main_reporter().set_threshold(threshold);
    api_set_answer_element(&answer);
    return loaded;
  }
  void TearDown() override {
    // `answer` is a member of the fixture and dies with it, so the request layer must let go of
    // its address first. The new model created next then reports nothing into it.
    api_set_answer_element(nullptr);
    api_create_model();
    clear_work_folder();
    restore_languages();
    // The base class goes last, mirroring SetUp where it goes first.
    SERVER_FOLDER::TearDown();
  }

  // The error_code forms keep this from throwing in SetUp and TearDown: a folder that cannot be
  // opened gives the end iterator and the loop does not run. An entry that cannot be removed does
  // not stop the others, because increment() overwrites `error` before the condition reads it. The
  // lock entry is left in place.
  static void clear_work_folder() {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(api_work_file(""), error), end; !error && entry != end;
         entry.increment(error))
      if (!is_work_folder_lock(entry->path())) std::filesystem::remove_all(entry->path(), error);
  }
  // The work files of the work folder, by name, sorted.
  static std::vector<std::string> work_files() {
    std::vector<std::string> names;
    // Unlike clear_work_folder(), this form throws when the folder cannot be opened, so a missing
    // folder fails the test instead of passing as an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(api_work_file("")))
      if (!is_work_folder_lock(entry.path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, and the callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The messages of the answer so far, as "ERROR: text" or "INFO: text", then cleared.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    // Children are numbered from 1 to child_count() inclusive.
    for (std::uint32_t k = 1; k <= answer.child_count(); ++k) {
      const XML_NODE* child = answer.child_at(k);
      // Other elements, such as OBJECTS_MODIFICATIONS, are skipped here but still deleted below. A
      // test that wants them must read them before it calls messages().
      if (!child->has_name("ERROR") && !child->has_name("INFO")) continue;
      const std::string label = child->child_text("LABEL");
      const std::size_t colon = label.find(" : ");
      texts.push_back(std::string(child->name()) + ": " + (colon == std::string::npos ? label : label.substr(colon + 3)));
    }
    // Emptying the answer makes the next call return new messages alone, so a test can check
    // several steps one after the other.
    answer.delete_children();
    return texts;
  }
  // The pointer is read again at each call because load() and TearDown put a new model in the
  // state. A reference kept across them would refer to the former one.
  static VRL0_MODEL& model() { return *api_state().model; }
  // The message of a failed run that keeps its work folder.
  static std::string kept_work_files() {
    // With an empty name, api_work_file() gives the folder's path with one closing character that
    // the message does not show, so the last character is dropped.
    const std::string folder = api_work_file("");
    return "INFO: The work files of this run are kept in the folder " + folder.substr(0, folder.size() - 1);
  }
  // Handle 0 in selected_groups stands for the rules without group; a named group is looked up by
  // its handle in the model's names.
  static bool selected(const char* group) {
    return model().selected_groups.contains(std::string(group) == "(none)" ? 0 : model().names.find(group));
  }

  MESSAGE_HANDLER handler;  // Its message tables and keyword tables.
  XML_NODE answer{"ANSWER"};
};

// These are compared whole after messages() has cut the prefix, so the spelling "instanciated" has
// to match the message catalogue letter for letter.
const std::string INSTANTIATED = "INFO: Study successfully instanciated";
const std::string NOT_INSTANTIATED = "ERROR: Study instanciation failed";

// Rule groups selected by an instantiation that keeps its result.
struct GROUP_CASE {
  const char* name;
  // Names as a request gives them. SANS_NOM asks for the rules without group, and an empty list
  // for all of them.
  std::vector<std::string> groups;
  bool instantiate_rules;
  std::vector<const char*> selected;  ///< "(none)" stands for the rules without group.
  // The last message also tells the test whether the run must succeed, so the list must not be
  // empty: back() on an empty vector is undefined.
  std::vector<std::string> messages;
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it, a failure would print the raw bytes of the case.
void PrintTo(const GROUP_CASE& c, std::ostream* out) { *out << c.name; }

class GroupSelection : public Treatments, public ::testing::WithParamInterface<GROUP_CASE> {};

// Runs one instantiation, then checks its result, its messages, the groups selected and the status
// before and after the mode ends. The selection has to be read before api_end_mode(), which takes
// the instantiation away.
TEST_P(GroupSelection, SelectedGroupsAndMessages) {
  const GROUP_CASE& c = GetParam();
  API_INSTANTIATION run;
  run.instantiate_rules = c.instantiate_rules;
  API_STUDY_FILES study;
  study.groups = c.groups;
  // The expected result follows from the last message, so a case cannot state an outcome that
  // contradicts its own messages.
  const bool failed = c.messages.back() == NOT_INSTANTIATED;
  EXPECT_EQ(api_instantiate(run, study), !failed);
  EXPECT_EQ(messages(), c.messages);
  // All three possible groups are checked, so one selected by mistake fails as well as one
  // missing. For NamedGroupsOnly, maintenance must be selected while "(none)" and exploitation
  // must not.
  for (const char* group : {"(none)", "exploitation", "maintenance"}) {
    // The names are compared as std::string because == on two const char* would compare addresses.
    const bool expected = std::find_if(c.selected.begin(), c.selected.end(), [&](const char* name) {
                            return std::string(name) == group;
                          }) != c.selected.end();
    EXPECT_EQ(selected(group), expected) << group;
  }
  // The instantiation stays until the mode ends; a failed one is undone.
  EXPECT_EQ(api_status_text(nullptr), failed ? 5 : 6);
  // Called after a failed run too, where there is no instantiation to end: the status must then
  // stay at 5.
  api_end_mode();
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// One unknown name voids the whole list: UnknownNameFails also gives the valid maintenance, yet
// expects nothing selected. p1 is a name the model knows, but as an object, so being known is not
// enough. With instantiate_rules false the list has no effect, and the run still succeeds.
const GROUP_CASE GROUP_CASES[] = {
    {"EmptyListSelectsEveryGroup", {}, true, {"(none)", "exploitation", "maintenance"}, {INSTANTIATED}},
    {"WithoutNameSelectsTheRulesWithoutGroup", {"SANS_NOM"}, true, {"(none)"}, {INSTANTIATED}},
    {"NamedGroupsOnly", {"maintenance"}, true, {"maintenance"}, {INSTANTIATED}},
    {"NamedGroupAndTheRulesWithoutGroup", {"exploitation", "SANS_NOM"}, true, {"exploitation", "(none)"},
     {INSTANTIATED}},
    {"UnknownNameFails",
     {"maintenance", "inconnu"},
     true,
     {},
     {"ERROR: The group inconnu is not defined in GROUP_NAMES.", NOT_INSTANTIATED}},
    {"NameOfAnObjectIsNoGroup", {"p1"}, true, {}, {"ERROR: The group p1 is not defined in GROUP_NAMES.", NOT_INSTANTIATED}},
    {"ListWithoutRulesSelectsNothing", {"maintenance"}, false, {}, {INSTANTIATED}},
    {"EmptyListWithoutRulesSelectsNothing", {}, false, {}, {INSTANTIATED}},
};
// The case name becomes the end of the test's name, as in
// Cases/GroupSelection.SelectedGroupsAndMessages/NamedGroupsOnly. googletest accepts letters,
// digits and underscores there and wants each name unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, GroupSelection, ::testing::ValuesIn(GROUP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A macro path goes into an include line only when it holds no quote, line end or control
// character; 3 characters or fewer mean no macro file.
struct MACRO_NAME_CASE {
  const char* name;
  const char* path;
  bool refused;
};
void PrintTo(const MACRO_NAME_CASE& c, std::ostream* out) { *out << c.name; }

class MacroFileName : public Treatments, public ::testing::WithParamInterface<MACRO_NAME_CASE> {};

// None of these macro files is ever written. A refused path must fail on its characters alone, and
// the accepted one succeeds without a file because it counts as no macro.
TEST_P(MacroFileName, RefusedBeforeAnythingIsInstantiated) {
  const MACRO_NAME_CASE& c = GetParam();
  API_INSTANTIATION run;
  // The result is kept until api_end_mode() at the end, so an accepted case also goes through the
  // normal end of a mode.
  run.reset_at_end = false;
  API_STUDY_FILES study;
  study.macro = c.path;
  EXPECT_EQ(api_instantiate(run, study), !c.refused);
  if (c.refused)
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "ERROR: The macro file name holds a quote, a line end or a control character.",
                              NOT_INSTANTIATED}));
  else
    EXPECT_EQ(messages(), std::vector<std::string>{INSTANTIATED});
  api_end_mode();
}

// In LineEnd, the newline would close the include line and make the rest of the path a line of its
// own. Delete is character 127, apart from the control characters below 32; its hex escape stops
// at 7f because the r that follows is no hex digit. The last case sits on the length limit: it
// holds a quote, but its 3 characters make it no macro file, so it is not refused.
const MACRO_NAME_CASE MACRO_NAME_CASES[] = {
    {"Quote", "macro\".vl", true},
    {"LineEnd", "macro\n#include \"/etc/passwd\"\n.vl", true},
    {"CarriageReturn", "macro\r.vl", true},
    {"Tab", "mac\tro.vl", true},
    {"Delete", "mac\x7fro.vl", true},
    {"ThreeCharactersMeanNone", "a\"b", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MacroFileName, ::testing::ValuesIn(MACRO_NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// An evaluation works on the model in memory: nothing may appear in the work folder, and the study
// folder must still hold just the two files that SetUp wrote.
TEST_F(Treatments, EvaluationStartWritesNoFile) {
  EXPECT_EQ(api_start_mode(API_MODE_EVAL, API_STUDY_FILES()), API_MODE_EVAL);
  EXPECT_EQ(messages(), (std::vector<std::string>{INSTANTIATED, "INFO: EVAL mode successfully started"}));
  EXPECT_EQ(api_status_text(nullptr), 6);
  // The flags are compared as a whole, so one too many fails as well as one missing. EVALUATION
  // stands here where a simulation start has INSTANTIATE_RULES.
  EXPECT_EQ(model().instantiation_flags, VRL0_MODEL::INSTANTIATED | VRL0_MODEL::EVALUATION |
                                             VRL0_MODEL::RESOLVE_CONSTANTS | VRL0_MODEL::RESOLVE_ATTRIBUTES |
                                             VRL0_MODEL::KEEP_INSTANTIATION);
  EXPECT_TRUE(work_files().empty());
  // The braces make a default-constructed directory_iterator, which is the end iterator, so the
  // distance is the number of entries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);  // kb.vl, fb.vl.
  api_end_mode();
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// A start that fails returns the status, 5, in place of the mode asked for. The three messages go
// from the cause to its effects: the unknown group, the failed instantiation, then the refused
// change of mode.
TEST_F(Treatments, StartThatFailsResetsAndSaysSo) {
  API_STUDY_FILES study;
  study.groups = {"inconnu"};
  EXPECT_EQ(api_start_mode(API_MODE_SIMU, study), 5);
  EXPECT_EQ(messages(), (std::vector<std::string>{"ERROR: The group inconnu is not defined in GROUP_NAMES.",
                                                  NOT_INSTANTIATED, "ERROR: Mode can't be changed."}));
  EXPECT_EQ(api_status_text(nullptr), 5);
  // No flag may remain, or the next request would find a model that looks partly instantiated.
  EXPECT_EQ(model().instantiation_flags, 0u);
}

// The parameter file is read first, so its absence must leave no instantiation, no work file and
// no tree. Just the last message is compared, which leaves open how many come before it.
TEST_F(Treatments, TreatmentWithoutItsParameterFileStopsBeforeInstantiating) {
  EXPECT_FALSE(api_run_treatment("tree.txt", "absent.xml", API_STUDY_FILES()));
  const std::vector<std::string> said = messages();
  // Fatal on purpose: back() on an empty vector is undefined.
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "ERROR: Error in reading the fault tree parameters file.");
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_TRUE(work_files().empty());
  EXPECT_FALSE(exists("tree.txt"));
}

TEST_F(Treatments, FailedInstantiationStillWritesTheParameterFile) {
  write("options.xml", "<FILE_TREE_OPTIONS DEPTH=\"3\"><STANDIN_MODE>ok</STANDIN_MODE></FILE_TREE_OPTIONS>");
  // An older tree under the output name makes it visible whether a failed run touches it.
  write("tree.txt", "old tree");
  API_STUDY_FILES study;
  study.groups = {"inconnu"};
  EXPECT_FALSE(api_run_treatment("tree.txt", "options.xml", study));
  // The third message announces that the work files are kept, which is why tmpvrlar.xml can be
  // read after the run has ended.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ERROR: The group inconnu is not defined in GROUP_NAMES.", NOT_INSTANTIATED,
                                      kept_work_files()}));
  const std::string parameters = read(api_work_file("tmpvrlar.xml"));
  // rfind() with position 0 can match at the start alone, so this is a prefix test that does not
  // search the rest of the text. The options come first and the TREE element follows them.
  EXPECT_EQ(parameters.rfind("<FILE_TREE_OPTIONS DEPTH=\"3\">\n\t<STANDIN_MODE>ok</STANDIN_MODE>\n\t<TREE>\n", 0), 0u)
      << parameters;
  EXPECT_NE(parameters.find("<NAME>p1</NAME>"), std::string::npos) << parameters;
  EXPECT_EQ(read("tree.txt"), "old tree");  // The generator did not run.
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// A null path asks for the run without any output. It must succeed with no message and leave the
// model as it was loaded.
TEST_F(Treatments, ModifiedFactBaseWithoutFilesRunsTheChecks) {
  EXPECT_TRUE(api_write_modified_fact_base(nullptr, API_STUDY_FILES()));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(model().instantiation_flags, 0u);
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// A configuration file and a fault-tree description read for one study.
const char* const SUMMER_XML =
    "<CONFIGURATIONS><CONFIGURATION><NAME>summer</NAME><TYPE>BASE</TYPE><AFFECTATION><OBJECT>p1</OBJECT>"
    "<VARIABLE>running</VARIABLE><VALUE>FALSE</VALUE></AFFECTATION></CONFIGURATION></CONFIGURATIONS>";
const char* const STANDBY_TEXT = "CONFIGURATION standby\n  VALUES running OF p2 = TRUE ;\n";
// Each of the two gates becomes a rule of the object __ARBRE__T, which is why the test counts 2
// rules. The gate named 1 is reported as __ARBRE__1, while top keeps its name. The first gate
// refers to the second before it is described.
const char* const TREE_XML =
    "<TREE><NAME>T</NAME><GATE><NAME>top</NAME><TYPE>OU</TYPE><STAGE>propagation</STAGE><DAUGHTERS>"
    "<TEST><EXPR>running OF p1</EXPR><NEGATED>TRUE</NEGATED></TEST><GATE><NAME>1</NAME></GATE></DAUGHTERS></GATE>"
    "<GATE><NAME>1</NAME><TYPE>FALSE</TYPE><STAGE>propagation</STAGE></GATE></TREE>";

struct STUDY_CASE {
  const char* name;
  bool xml;                 ///< The configuration is XML.
  // A null pointer here also means that the test expects no configuration in the model after a
  // successful run.
  const char* configuration;  ///< Its text, none when null.
  const char* tree;         ///< The fault-tree description, none when null.
  std::vector<std::string> messages;
};
void PrintTo(const STUDY_CASE& c, std::ostream* out) { *out << c.name; }

class StudyFiles : public Treatments, public ::testing::WithParamInterface<STUDY_CASE> {};

// Writes the files a case asks for, instantiates with them, and looks in the model for what they
// added. The checks after api_end_mode() run for failed cases too, so a study that fails halfway
// must not leave a configuration or a tree object behind.
TEST_P(StudyFiles, JoinTheStudyUntilItsReset) {
  const STUDY_CASE& c = GetParam();
  API_STUDY_FILES study;
  study.xml_configuration = c.xml;
  if (c.configuration) {
    // The extension goes with xml_configuration; the text case's load message quotes this name,
    // 'conf.vl'.
    study.configuration = c.xml ? "conf.xml" : "conf.vl";
    write(study.configuration, c.configuration);
  }
  if (c.tree) {
    study.eirm = "tree.xml";
    write(study.eirm, c.tree);
  }
  const bool ok = c.messages.back() == INSTANTIATED;
  API_INSTANTIATION run;
  run.instantiate_rules = true;
  EXPECT_EQ(api_instantiate(run, study), ok);
  EXPECT_EQ(messages(), c.messages);
  if (ok) {
    // The object made for a tree is named __ARBRE__ followed by the tree's own name, here T.
    const VRL1_OBJECT* tree = model().objects.find_by_name(model().names.find("__ARBRE__T"));
    EXPECT_EQ(tree != nullptr, c.tree != nullptr);
    // The check above does not stop the test when it fails, so this one keeps a null pointer from
    // being followed.
    if (tree) {
      EXPECT_EQ(tree->instantiated_inter_rules.count(), 2u);
    }
    EXPECT_EQ(model().configurations.count(), c.configuration ? 1u : 0u);
  }
  // Ending the mode takes the study's configurations and tree objects away.
  api_end_mode();
  EXPECT_EQ(model().configurations.count(), 0u);
  EXPECT_EQ(model().objects.find_by_name(model().names.find("__ARBRE__T")), nullptr);
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// The two group messages come as ERROR but do not stop the run, which still ends with
// INSTANTIATED. A text configuration reports that it was loaded, an XML one says nothing. In
// ConfigurationWithoutType a valid tree is given as well, yet its two group messages are absent:
// the configuration's error has already ended the run.
const STUDY_CASE STUDY_CASES[] = {
    // The gates' rules have no group where the knowledge base uses groups: a warning each.
    {"XmlConfigurationAndTree", true, SUMMER_XML, TREE_XML,
     {"ERROR: The rule top is not in a group scope: write GROUP and one of the GROUP_NAMES after its name.", "ERROR: The rule __ARBRE__1 is not in a group scope: write GROUP and one of the GROUP_NAMES after its name.",
      INSTANTIATED}},
    {"TextConfiguration", false, STANDBY_TEXT, nullptr, {"INFO: The configuration 'conf.vl' successfully loaded.", INSTANTIATED}},
    {"ConfigurationWithoutType", true, "<C><CONFIGURATION><NAME>x</NAME></CONFIGURATION></C>", TREE_XML,
     {"ERROR: Line 1 : The configuration has no type", NOT_INSTANTIATED}},
    {"TreeWithARefusedName", true, SUMMER_XML, "<TREE><NAME>T</NAME><GATE><NAME>a|b</NAME></GATE></TREE>",
     {"ERROR: The string \"a|b\" isn't a VARLAN ID", NOT_INSTANTIATED}},
};
INSTANTIATE_TEST_SUITE_P(Cases, StudyFiles, ::testing::ValuesIn(STUDY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A macro file that the order-0 text includes: the preprocessor inlines it.
const char* const INCLUDED_MACRO = "(* shared stages *)\n#define SHARED_LEVEL 2.5\n";

// The fault-tree chain with the stand-in generator in each of its modes.
struct TREE_CASE {
  const char* name;
  const char* mode;            ///< STANDIN_MODE of the parameter file.
  const char* program;         ///< VARLAN_TREE_GENERATOR; null: the stand-in.
  int language;                ///< Of the messages.
  bool ok;
  // The last message of a successful run. After a failed run it is the last but one, since the
  // name of the kept work folder follows it.
  const char* last_message;    ///< "%e" stands for the errors file's path, "%p" for the program, "%f" the tree.
  bool tree_written;
  const char* errors_kept;     ///< What the errors file keeps; null when none is left.
};
void PrintTo(const TREE_CASE& c, std::ostream* out) { *out << c.name; }

class TreeGenerator : public Treatments, public ::testing::WithParamInterface<TREE_CASE> {
 protected:
  // Environment variables belong to the whole process, so left set they would steer the generator
  // in later tests.
  void TearDown() override {
    unsetenv("VARLAN_TREE_GENERATOR");
    unsetenv("VARLAN_TREE_TIMEOUT");
    Treatments::TearDown();
  }
};

// Runs the whole chain: instantiate, write the parameter file, the order-0 text and its compiled
// form, then start the generator. Those files must be the same in every case, even when the
// program does not exist, because they are written before it starts. Numbers are written anew, not
// copied: LAMBDA 1.0E-3 in the knowledge base becomes 0.001 in the parameter file.
TEST_P(TreeGenerator, ParameterFileArgumentsAndErrorsFile) {
  const TREE_CASE& c = GetParam();
  const std::string standin = VRL_BIN_DIR "/tree_generator_standin";
  const std::string program = c.program ? c.program : standin;
  setenv("VARLAN_TREE_GENERATOR", program.c_str(), 1);
  // A low limit keeps the case whose generator hangs from slowing the suite.
  setenv("VARLAN_TREE_TIMEOUT", "1", 1);
  write("options.xml", std::string("<FILE_TREE_OPTIONS DEPTH=\"3\"><STANDIN_MODE>") + c.mode +
                           "</STANDIN_MODE></FILE_TREE_OPTIONS>");
  write("macro.vl", INCLUDED_MACRO);
  write("tree.txt", "tree of an earlier run");
  // Overrides the English set by SetUp. It decides the language of the messages and the word
  // passed to the generator after -lang.
  main_catalogue().language = c.language;
  API_STUDY_FILES study;
  study.macro = "macro.vl";
  EXPECT_EQ(api_run_treatment("tree.txt", "options.xml", study), c.ok);
  const std::vector<std::string> said = messages();
  // Fatal, because the lines below index the first message and the last two.
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[0], c.language == 2 ? "INFO: Study successfully instanciated" : "INFO: Succes a l'instanciation de l'etude");
  std::string last = c.last_message;
  // Puts the run's actual paths in place of the marks, whose length is the 2 given to replace().
  // The test for npos is needed since most messages hold few of the marks or none, and replace()
  // at npos would throw.
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{"%e", api_work_file("errors.txt")},
                                   std::pair<std::string, std::string>{"%p", program},
                                   std::pair<std::string, std::string>{"%f", api_work_file("tree/tree.txt")}})
    if (last.find(mark) != std::string::npos) last.replace(last.find(mark), 2, text);
  // A failed run ends by naming the work folder it keeps.
  EXPECT_EQ(said.back(), c.ok ? last : kept_work_files());
  if (!c.ok) {
    EXPECT_EQ(said[said.size() - 2], last);
  }

  // The parameter file: the options' root copied, the study appended as TREE.
  EXPECT_EQ(read(api_work_file("tmpvrlar.xml")),
            "<FILE_TREE_OPTIONS DEPTH=\"3\">\n"
            "\t<STANDIN_MODE>" + std::string(c.mode) + "</STANDIN_MODE>\n"
            "\t<TREE>\n"
            "\t\t<OBJECT>\n\t\t\t<NAME>p1</NAME>\n"
            "\t\t\t<FAILURE>\n\t\t\t\t<NAME>leak</NAME>\n\t\t\t\t<DEFAULT_MODEL>GLM</DEFAULT_MODEL>\n"
            "\t\t\t\t<FIAB_MODELS>\n\t\t\t\t\t<GLM>\n\t\t\t\t\t\t<GAMMA>0</GAMMA>\n\t\t\t\t\t\t<LAMBDA>0.001</LAMBDA>\n"
            "\t\t\t\t\t\t<MU>0.1</MU>\n\t\t\t\t\t</GLM>\n\t\t\t\t</FIAB_MODELS>\n\t\t\t</FAILURE>\n\t\t</OBJECT>\n"
            "\t\t<OBJECT>\n\t\t\t<NAME>p2</NAME>\n"
            "\t\t\t<FAILURE>\n\t\t\t\t<NAME>leak</NAME>\n\t\t\t\t<DEFAULT_MODEL>GLM</DEFAULT_MODEL>\n"
            "\t\t\t\t<FIAB_MODELS>\n\t\t\t\t\t<GLM>\n\t\t\t\t\t\t<GAMMA>0</GAMMA>\n\t\t\t\t\t\t<LAMBDA>0.001</LAMBDA>\n"
            "\t\t\t\t\t\t<MU>0.1</MU>\n\t\t\t\t\t</GLM>\n\t\t\t\t</FIAB_MODELS>\n\t\t\t</FAILURE>\n\t\t</OBJECT>\n"
            "\t</TREE>\n"
            "</FILE_TREE_OPTIONS>\n");
  // The order-0 text holds the macro inlined, and its compiled form is what the generator read.
  const std::string text = read(api_work_file("tmpvrl0.vl"));
  // The macro's comment is there but no include line is, so the text has been through the
  // preprocessor.
  EXPECT_NE(text.find("(* shared stages *)"), std::string::npos) << text;
  EXPECT_EQ(text.find("#include"), std::string::npos) << text;
  // Kept for the comparison below, where the generator states how many bytes of model it read.
  const auto rir_size = std::filesystem::file_size(api_work_file("tmpvrl0.rir"));
  EXPECT_GT(rir_size, 0u);

  const std::string errors = api_work_file("errors.txt");
  // Checked in both directions: the errors file must also be gone when the case expects none.
  EXPECT_EQ(exists(errors), c.errors_kept != nullptr);
  if (c.errors_kept) {
    EXPECT_EQ(read(errors), c.errors_kept);
  }
  if (c.tree_written) {
    // The literal is cut in two because a hex escape takes every hex digit that follows: the a of
    // "ais" would otherwise join \xe7. That byte is the c with cedilla in Latin-1.
    const std::string word = c.language == 2 ? "english" : "fran\xe7" "ais";
    EXPECT_EQ(read("tree.txt"), "tmpvrl0.rir\ntmpvrlar.xml\n-lang\n" + word + "\n-Vrl0lang\nenglish\n-o\n" +
                                    api_work_file("tree/tree.txt") + "\nmodel bytes " + std::to_string(rir_size) +
                                    "\nobjects 2\n");
  } else {
    // The tree of an earlier run is kept as it was, and the run said failed.
    EXPECT_EQ(read("tree.txt"), "tree of an earlier run");
  }
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// The failures differ in what they report: ExitCodeOne names the program and its code, EmptyOutput
// points to the errors file, and MissingProgram gives the whole command line with the system's
// error. TimeOut leaves no errors file. In all four the earlier tree must survive.
const TREE_CASE TREE_CASES[] = {
    {"TreeWritten", "ok", nullptr, 2, true, "INFO: Fault tree successfully generated", true, nullptr},
    {"FrenchLanguageWord", "ok", nullptr, 1, true, "INFO: Succes a la generation de l'arbre ADD", true, nullptr},
    // The generator's own account of its failure stays with the work files.
    {"ExitCodeOne", "fail", nullptr, 2, false, "ERROR: The fault tree generator '%p' ended with code 1.", false,
     "standin: the tree cannot be drawn\n"},
    {"EmptyOutput", "empty", nullptr, 2, false,
     "ERROR: Error during the fault tree generation. See the file '%e' for more informations.", false,
     "standin: nothing to draw\n"},
    {"TimeOut", "hang", nullptr, 2, false, "ERROR: Waiting too long : process is killed", false, nullptr},
    {"MissingProgram", "ok", "/nonexistent/vrlarbre", 2, false,
     "ERROR: Commande line : \"/nonexistent/vrlarbre\" tmpvrl0.rir tmpvrlar.xml -lang english -Vrl0lang english -o "
     "%f\nSystem error : No such file or directory",
     false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, TreeGenerator, ::testing::ValuesIn(TREE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the text itself is the result, written to a path of the caller's.
TEST_F(Treatments, IncludedMacroIsInlinedInTheText) {
  write("macro.vl", INCLUDED_MACRO);
  API_INSTANTIATION run;
  run.text_path = "out.vl";
  run.resolve_constants = true;
  run.instantiate_rules = true;
  // The run undoes its instantiation by itself, so the status is back to 5 without a call to
  // api_end_mode().
  run.reset_at_end = true;
  API_STUDY_FILES study;
  study.macro = "macro.vl";
  EXPECT_TRUE(api_instantiate(run, study));
  EXPECT_EQ(messages(), std::vector<std::string>{INSTANTIATED});
  const std::string text = read("out.vl");
  // The macro's text comes before the study's. The preprocessor keeps its comment and uses up the
  // #define line, which is why one is looked for and the other must be missing.
  EXPECT_EQ(text.rfind("(* shared stages *)\n", 0), 0u) << text;
  EXPECT_EQ(text.find("#include"), std::string::npos) << text;
  EXPECT_EQ(text.find("#define"), std::string::npos) << text;
  EXPECT_NE(text.find("OBJECT p2 IS_A Pump;"), std::string::npos) << text;
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_TRUE(work_files().empty());
}

TEST_F(Treatments, SimulationStartWritesTheCompiledModel) {
  write("macro.vl", INCLUDED_MACRO);
  API_STUDY_FILES study;
  study.macro = "macro.vl";
  EXPECT_EQ(api_start_mode(API_MODE_SIMU, study), API_MODE_SIMU);
  EXPECT_EQ(messages(), (std::vector<std::string>{INSTANTIATED, "INFO: SIMU mode successfully started"}));
  // Both files are expected because an included macro makes the text go through the preprocessor
  // before it is compiled. The loaded macro of a later test needs no text and leaves the .rir file
  // alone.
  EXPECT_EQ(work_files(), (std::vector<std::string>{"tmpvrl0.rir", "tmpvrl0.vl"}));
  EXPECT_GT(std::filesystem::file_size(api_work_file("tmpvrl0.rir")), 0u);
  EXPECT_EQ(model().instantiation_flags, VRL0_MODEL::INSTANTIATED | VRL0_MODEL::INSTANTIATE_RULES |
                                             VRL0_MODEL::RESOLVE_CONSTANTS | VRL0_MODEL::RESOLVE_ATTRIBUTES |
                                             VRL0_MODEL::KEEP_INSTANTIATION);
  api_end_mode();
  // Ending the mode also removes the work files it was using.
  EXPECT_TRUE(work_files().empty());
  EXPECT_EQ(api_status_text(nullptr), 5);
}

// A macro file read into the model: a reliability model of its own.
const char* const LOADED_MACRO = R"(RELIABILITY_MMODEL MODEL_GLMT ;
  OCCURRENCE
    wearing IF condition AND NOT NM
      MAY_OCCUR TRANSITION tWear DIST EXP (LAMBDA * 2.0) INDUCING NM <-- TRUE ;
)";

TEST_F(Treatments, LoadedMacroIsReadOnceAndTheModelCompiledDirectly) {
  write("shared.vl", LOADED_MACRO);
  API_STUDY_FILES study;
  study.macro = "shared.vl";
  study.load_macro = true;
  // Counted before the first start, so the test does not depend on how many records a loaded study
  // has.
  const unsigned int records = model().macro_files.count();
  // The second pass shows that the macro outlives the mode: the count is still records + 1 after
  // another start, where a second reading would have made it records + 2.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(api_start_mode(API_MODE_SIMU, study), API_MODE_SIMU) << run;
    EXPECT_EQ(messages(), (std::vector<std::string>{INSTANTIATED, "INFO: SIMU mode successfully started"}));
    EXPECT_EQ(work_files(), std::vector<std::string>{"tmpvrl0.rir"});
    EXPECT_EQ(model().macro_files.count(), records + 1);
    api_end_mode();
  }
}

TEST_F(Treatments, MissingMacroFileFailsTheStart) {
  API_STUDY_FILES study;
  study.macro = "absent.vl";
  study.load_macro = true;
  EXPECT_EQ(api_start_mode(API_MODE_SIMU, study), 5);
  const std::vector<std::string> said = messages();
  // Fatal, because size() - 2 is unsigned and would wrap round with fewer than two messages. What
  // comes before those two is left open.
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], NOT_INSTANTIATED);
  EXPECT_EQ(said.back(), "ERROR: Mode can't be changed.");
  EXPECT_TRUE(work_files().empty());
}

// The file holds objects without the study's other declarations: it begins with p1 and has no
// STEPS_ORDER, unlike the full order-0 text of the batch run below. The model must be back to its
// loaded state afterwards.
TEST_F(Treatments, ModifiedFactBaseWrittenAsObjectsOnly) {
  EXPECT_TRUE(api_write_modified_fact_base("modified.vl", API_STUDY_FILES()));
  EXPECT_EQ(messages(), std::vector<std::string>{"INFO: Study file successfully generated"});
  const std::string text = read("modified.vl");
  EXPECT_EQ(text.rfind("OBJECT p1 IS_A Pump;", 0), 0u) << text;
  EXPECT_EQ(text.find("STEPS_ORDER"), std::string::npos) << text;
  EXPECT_EQ(model().instantiation_flags, 0u);
  EXPECT_EQ(api_status_text(nullptr), 5);
  // The folder "missing" does not exist, so the file cannot be created. The failure gives a single
  // message, with the path as the caller wrote it.
  EXPECT_FALSE(api_write_modified_fact_base("missing/modified.vl", API_STUDY_FILES()));
  EXPECT_EQ(messages(), std::vector<std::string>{"ERROR: The file missing/modified.vl can't be created."});
}

// The workbench's instantiation: the built processor on files.
TEST_F(Treatments, BatchInstantiationWritesTheOrder0Text) {
  const VRLP_RUN run = run_vrlp(folder.string(), {"-we3", "-oem0", "kb.vl", "-bdf", "fb.vl", "-WI", "Inst.vl"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string text = read("Inst.vl");
  EXPECT_EQ(text.rfind("STEPS_ORDER\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nOBJECT p2 IS_A Pump;\n"), std::string::npos) << text;
  // The same command with an output folder that does not exist: the exit code becomes 2 and the
  // error text is compared whole, padding included.
  const VRLP_RUN failed = run_vrlp(folder.string(), {"-we3", "-oem0", "kb.vl", "-bdf", "fb.vl", "-WI", "no/Inst.vl"});
  EXPECT_EQ(failed.exit_code, 2);
  EXPECT_EQ(failed.err, "Error   : The file no/Inst.vl can't be created.\nError   : Study instanciation failed\n");
  // A fact base that did not load is not instantiated.
  write("bad_fb.vl", "OBJECT v IS_A Unknown ;\n");
  const VRLP_RUN refused = run_vrlp(folder.string(), {"-we3", "-oem0", "kb.vl", "-bdf", "bad_fb.vl", "-WI", "Bad.vl"});
  EXPECT_EQ(refused.exit_code, 2);
  // Searched for instead of compared whole, as the output may also hold the errors of the fact
  // base itself.
  EXPECT_NE(refused.err.find("Error   :  STATUS ERROR : \n\t\t\t Mode Status : NO_MODE, \n\t\t\t BDC status : BDF_FATAL\n"
                             "Error   : Study instanciation failed\n"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(exists("Bad.vl"));
}

// Components grouped into blocks by a DO algorithm (the algorithms of the test data, read
// from the description beside the text).
class DoTreatments : public Treatments {
 protected:
  // The base SetUp has already loaded the pump study; load() below replaces it with a new model
  // holding the algorithms' one.
  void SetUp() override {
    Treatments::SetUp();
    std::string kb = read(VRL_TEST_DATA "/algorithms/algorithms.vl");
    const std::string unnamed = "SYSTEM_OBJECT BO_d IS_A Etiquette ;\n";  // Its target left empty.
    // If the test data no longer held this line, find() would give npos and erase() would throw,
    // so the change shows up here and not as an odd result later.
    kb.erase(kb.find(unnamed), unnamed.size());
    const std::string algorithms = read(VRL_TEST_DATA "/algorithms/algorithms.xml");
    write("do.vl", kb);
    // What stands before ALGO_LIST in the description is left out and the rest is wrapped in a new
    // root. A description without that element makes substr() throw.
    write("do.xml", "<KB>" + algorithms.substr(algorithms.find("<ALGO_LIST>")) + "</KB>");
    write("do_fb.vl", "OBJECT z IS_A Composant ;\n");
    ASSERT_TRUE(load("do.vl", "do_fb.vl"));
  }
  // The element `name` of the answer's OBJECTS_MODIFICATIONS as one line of XML.
  std::string modified_object(const char* name) const {
    // The list is missing when no object was modified, hence the test of `list` in the loop. The
    // word "absent" cannot be mistaken for an element, so a failed comparison shows plainly that
    // the object was not listed.
    const XML_NODE* list = answer.child("OBJECTS_MODIFICATIONS");
    for (std::uint32_t k = 1; list && k <= list->child_count(); ++k)
      if (list->child_at(k)->child_text("NAME") == std::string(name)) {
        std::ostringstream line;
        list->child_at(k)->write(line, -1);
        return line.str();
      }
    return "absent";
  }
};

TEST_F(DoTreatments, ModifiedFactBaseListsAndWritesTheObjectsTheAlgorithmsBuilt) {
  // The count of the loaded model, against which both runs are checked once they have ended.
  const unsigned int objects = model().objects.count();
  EXPECT_TRUE(api_write_modified_fact_base("modified.vl", API_STUDY_FILES()));
  EXPECT_EQ(modified_object("T"), "<OBJECT><NAME>T</NAME></OBJECT>");
  EXPECT_EQ(modified_object("a"),
            "<OBJECT><NAME>a</NAME><INTERFACE><NAME>bloc</NAME><OBJECT>BO_principal</OBJECT></INTERFACE></OBJECT>");
  // BO_principal is listed with its CLASS, while T and a come without one. The whole line is kept
  // to be compared with the second run's.
  const std::string block = modified_object("BO_principal");
  EXPECT_EQ(block.rfind("<OBJECT><NAME>BO_principal</NAME><CLASS>Bloc</CLASS><INTERFACE><NAME>composants</NAME>", 0),
            0u)
      << block;
  EXPECT_NE(block.find("<OBJECT>a</OBJECT><OBJECT>b</OBJECT><OBJECT>c</OBJECT>"), std::string::npos) << block;
  // Read after the modified objects, since messages() empties the answer, the list included. The
  // two lines before the success message are printed by the algorithms themselves.
  EXPECT_EQ(messages(), (std::vector<std::string>{"INFO: Station of 3 pumps", "INFO: x =  2.0, y =  1.0",
                                                  "INFO: Study file successfully generated"}));
  const std::string text = read("modified.vl");
  EXPECT_NE(text.find("SYSTEM_OBJECT a IS_A Composant;\n\tINTERFACE\n\t  aval\n\t\t= b;\n\t  bloc\n\t\t= BO_principal;\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(model().instantiation_flags, 0u);
  EXPECT_EQ(api_status_text(nullptr), 5);
  // The loaded fact base keeps none of the objects the run built: a second run gives the same.
  EXPECT_EQ(model().objects.count(), objects);
  // modified_object() returns the first element with the name, so an older list left in the answer
  // would hide the new one.
  answer.delete_children();
  EXPECT_TRUE(api_write_modified_fact_base("again.vl", API_STUDY_FILES()));
  EXPECT_EQ(model().objects.count(), objects);
  // The files are compared whole: anything the first run had left in the model would show as a
  // difference.
  EXPECT_EQ(read("again.vl"), text);
  EXPECT_EQ(modified_object("BO_principal"), block);
}

TEST_F(DoTreatments, InstantiationListsTheModifiedObjectsToo) {
  API_INSTANTIATION run;
  run.reset_at_end = true;
  run.text_path = "inst.vl";
  EXPECT_TRUE(api_instantiate(run, API_STUDY_FILES()));
  // The run has already undone its instantiation, but the list is in the answer and outlives it.
  // It is read before messages(), which would delete it.
  EXPECT_EQ(modified_object("a"),
            "<OBJECT><NAME>a</NAME><INTERFACE><NAME>bloc</NAME><OBJECT>BO_principal</OBJECT></INTERFACE></OBJECT>");
  EXPECT_EQ(messages().back(), INSTANTIATED);
}

// Configurations and fault-tree descriptions that stop an evaluation start.
struct FAILING_STUDY_CASE {
  const char* name;
  const char* configuration;
  bool xml;
  const char* eirm;
  // What api_start_mode() must return: the status after the failure, not a mode.
  int status;
  std::vector<std::string> messages;
};
void PrintTo(const FAILING_STUDY_CASE& c, std::ostream* out) { *out << c.name; }

class FailingStudyFiles : public Treatments, public ::testing::WithParamInterface<FAILING_STUDY_CASE> {};

TEST_P(FailingStudyFiles, StopTheStart) {
  const FAILING_STUDY_CASE& c = GetParam();
  write("conf.vl", "CONFIGURATION summer VALUES running OF p1 = FALSE ;\n");
  // p9 is not in the fact base. The text itself is well formed, so the file loads and the fault
  // comes out later, when the study is put together.
  write("stray.vl", "CONFIGURATION summer VALUES running OF p9 = FALSE ;\n");
  API_STUDY_FILES study;
  study.configuration = c.configuration;
  study.xml_configuration = c.xml;
  study.eirm = c.eirm;
  EXPECT_EQ(api_start_mode(API_MODE_EVAL, study), c.status);
  EXPECT_EQ(messages(), c.messages);
  // No mode is running after a failed start. Ending one all the same must do no harm, and no
  // configuration may be left, not even one that had loaded.
  api_end_mode();
  EXPECT_EQ(model().configurations.count(), 0u);
}

// The first case reports a successful load before its error, because the object is looked up after
// the file has been read. In the other two the file itself is missing, and the message names it as
// the request did.
const FAILING_STUDY_CASE FAILING_STUDY_CASES[] = {
    {"ConfigurationOfAnUnknownObject", "stray.vl", false, "", 5,
     {"INFO: The configuration 'stray.vl' successfully loaded.", "ERROR: The object p9 is not defined.",
      NOT_INSTANTIATED, "ERROR: Mode can't be changed."}},
    {"MissingXmlConfiguration", "absent.xml", true, "", 5,
     {"ERROR: Error during the loading of the file 'absent.xml'.", NOT_INSTANTIATED, "ERROR: Mode can't be changed."}},
    {"MissingFaultTreeDescription", "", true, "absent_eirm.xml", 5,
     {"ERROR: Error during the loading of the file 'absent_eirm.xml'.", NOT_INSTANTIATED,
      "ERROR: Mode can't be changed."}},
};
INSTANTIATE_TEST_SUITE_P(Cases, FailingStudyFiles, ::testing::ValuesIn(FAILING_STUDY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
