// treatments_test.cpp: instantiations of a study through the request layer, in a private
// folder: the order-0 text and compiled model, macro files included or loaded, rule-group
// selection, the fault-tree chain with the stand-in generator, the evaluation and
// simulation starts and the modified fact base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "server/api_state.h"
#include "server/fact_base.h"
#include "server/kb_loading.h"
#include "server/message_handler.h"
#include "server/treatments.h"
#include "server_folder.h"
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

const char* const STUDY_FB = R"(OBJECT p1 IS_A Pump ;
  INTERFACE downstream = p2 ;
OBJECT p2 IS_A Pump ;
  ATTRIBUTE running = FALSE ;
)";

class Treatments : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    language_ = main_catalogue().language;
    keywords_ = keyword_catalogue().language;
    main_catalogue().language = 2;
    keyword_catalogue().language = 0;
    clear_work_folder();
    ASSERT_TRUE(api_create_model());
    write("kb.vl", STUDY_KB);
    write("fb.vl", STUDY_FB);
    // The loads' warnings and messages are not the tests' business.
    const int threshold = main_reporter().threshold();
    main_reporter().set_threshold(6);
    const bool loaded = api_load_knowledge_base("", "kb.vl", "VARLAN", false) && api_load_fact_base("fb.vl");
    main_reporter().set_threshold(threshold);
    ASSERT_TRUE(loaded);
    api_set_answer_element(&answer);
  }
  void TearDown() override {
    api_set_answer_element(nullptr);
    api_create_model();
    clear_work_folder();
    main_catalogue().language = language_;
    keyword_catalogue().language = keywords_;
    SERVER_FOLDER::TearDown();
  }

  static void clear_work_folder() {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(api_work_file(""), error), end; !error && entry != end;
         entry.increment(error))
      std::filesystem::remove_all(entry->path(), error);
  }
  // The files of the work folder, by name, sorted.
  static std::vector<std::string> work_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(api_work_file("")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The messages of the answer so far, as "ERROR: text" or "INFO: text", then cleared.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (std::uint32_t k = 1; k <= answer.child_count(); ++k) {
      const XML_NODE* child = answer.child_at(k);
      if (!child->has_name("ERROR") && !child->has_name("INFO")) continue;
      const std::string label = child->child_text("LABEL");
      const std::size_t colon = label.find(" : ");
      texts.push_back(std::string(child->name()) + ": " + (colon == std::string::npos ? label : label.substr(colon + 3)));
    }
    answer.delete_children();
    return texts;
  }
  static VRL0_MODEL& model() { return *api_state().model; }
  static bool selected(const char* group) {
    return model().selected_groups.contains(std::string(group) == "(none)" ? 0 : model().names.find(group));
  }

  MESSAGE_HANDLER handler;  // Its message tables and keyword tables.
  XML_NODE answer{"ANSWER"};
  int language_ = 0;
  int keywords_ = 0;
};

const std::string INSTANTIATED = "INFO: Study successfully instanciated";
const std::string NOT_INSTANTIATED = "ERROR: Study instanciation failed";

// Rule groups selected by an instantiation that keeps its result.
struct GROUP_CASE {
  const char* name;
  std::vector<std::string> groups;
  bool instantiate_rules;
  std::vector<const char*> selected;  ///< "(none)" stands for the rules without group.
  std::vector<std::string> messages;
};
void PrintTo(const GROUP_CASE& c, std::ostream* out) { *out << c.name; }

class GroupSelection : public Treatments, public ::testing::WithParamInterface<GROUP_CASE> {};

TEST_P(GroupSelection, SelectedGroupsAndMessages) {
  const GROUP_CASE& c = GetParam();
  API_INSTANTIATION run;
  run.instantiate_rules = c.instantiate_rules;
  API_STUDY_FILES study;
  study.groups = c.groups;
  const bool failed = c.messages.back() == NOT_INSTANTIATED;
  EXPECT_EQ(api_instantiate(run, study), !failed);
  EXPECT_EQ(messages(), c.messages);
  for (const char* group : {"(none)", "exploitation", "maintenance"}) {
    const bool expected = std::find_if(c.selected.begin(), c.selected.end(), [&](const char* name) {
                            return std::string(name) == group;
                          }) != c.selected.end();
    EXPECT_EQ(selected(group), expected) << group;
  }
  // The instantiation stays until the mode ends; a failed one is undone.
  EXPECT_EQ(api_status_text(nullptr), failed ? 5 : 6);
  api_end_mode();
  EXPECT_EQ(api_status_text(nullptr), 5);
}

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

TEST_P(MacroFileName, RefusedBeforeAnythingIsInstantiated) {
  const MACRO_NAME_CASE& c = GetParam();
  API_INSTANTIATION run;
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

TEST_F(Treatments, EvaluationStartWritesNoFile) {
  EXPECT_EQ(api_start_mode(API_MODE_EVAL, API_STUDY_FILES()), API_MODE_EVAL);
  EXPECT_EQ(messages(), (std::vector<std::string>{INSTANTIATED, "INFO: EVAL mode successfully started"}));
  EXPECT_EQ(api_status_text(nullptr), 6);
  EXPECT_EQ(model().instantiation_flags, VRL0_MODEL::INSTANTIATED | VRL0_MODEL::EVALUATION |
                                             VRL0_MODEL::RESOLVE_CONSTANTS | VRL0_MODEL::RESOLVE_ATTRIBUTES |
                                             VRL0_MODEL::KEEP_INSTANTIATION);
  EXPECT_TRUE(work_files().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);  // kb.vl, fb.vl.
  api_end_mode();
  EXPECT_EQ(api_status_text(nullptr), 5);
}

TEST_F(Treatments, StartThatFailsResetsAndSaysSo) {
  API_STUDY_FILES study;
  study.groups = {"inconnu"};
  EXPECT_EQ(api_start_mode(API_MODE_SIMU, study), 5);
  EXPECT_EQ(messages(), (std::vector<std::string>{"ERROR: The group inconnu is not defined in GROUP_NAMES.",
                                                  NOT_INSTANTIATED, "ERROR: Mode can't be changed."}));
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_EQ(model().instantiation_flags, 0u);
}

TEST_F(Treatments, TreatmentWithoutItsParameterFileStopsBeforeInstantiating) {
  EXPECT_FALSE(api_run_treatment("tree.txt", "absent.xml", API_STUDY_FILES()));
  const std::vector<std::string> said = messages();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), "ERROR: Error in reading the fault tree parameters file.");
  EXPECT_EQ(api_status_text(nullptr), 5);
  EXPECT_TRUE(work_files().empty());
  EXPECT_FALSE(exists("tree.txt"));
}

TEST_F(Treatments, FailedInstantiationStillWritesTheParameterFile) {
  write("options.xml", "<FILE_TREE_OPTIONS DEPTH=\"3\"><STANDIN_MODE>ok</STANDIN_MODE></FILE_TREE_OPTIONS>");
  write("tree.txt", "old tree");
  API_STUDY_FILES study;
  study.groups = {"inconnu"};
  EXPECT_FALSE(api_run_treatment("tree.txt", "options.xml", study));
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ERROR: The group inconnu is not defined in GROUP_NAMES.", NOT_INSTANTIATED}));
  const std::string parameters = read(api_work_file("tmpvrlar.xml"));
  EXPECT_EQ(parameters.rfind("<FILE_TREE_OPTIONS DEPTH=\"3\">\n\t<STANDIN_MODE>ok</STANDIN_MODE>\n\t<TREE>\n", 0), 0u)
      << parameters;
  EXPECT_NE(parameters.find("<NAME>p1</NAME>"), std::string::npos) << parameters;
  EXPECT_EQ(read("tree.txt"), "old tree");  // The generator did not run.
  EXPECT_EQ(api_status_text(nullptr), 5);
}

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
const char* const TREE_XML =
    "<TREE><NAME>T</NAME><GATE><NAME>top</NAME><TYPE>OU</TYPE><STAGE>propagation</STAGE><DAUGHTERS>"
    "<TEST><EXPR>running OF p1</EXPR><NEGATED>TRUE</NEGATED></TEST><GATE><NAME>1</NAME></GATE></DAUGHTERS></GATE>"
    "<GATE><NAME>1</NAME><TYPE>FALSE</TYPE><STAGE>propagation</STAGE></GATE></TREE>";

struct STUDY_CASE {
  const char* name;
  bool xml;                 ///< The configuration is XML.
  const char* configuration;  ///< Its text, none when null.
  const char* tree;         ///< The fault-tree description, none when null.
  std::vector<std::string> messages;
};
void PrintTo(const STUDY_CASE& c, std::ostream* out) { *out << c.name; }

class StudyFiles : public Treatments, public ::testing::WithParamInterface<STUDY_CASE> {};

TEST_P(StudyFiles, JoinTheStudyUntilItsReset) {
  const STUDY_CASE& c = GetParam();
  API_STUDY_FILES study;
  study.xml_configuration = c.xml;
  if (c.configuration) {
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
    const VRL1_OBJECT* tree = model().objects.find_by_name(model().names.find("__ARBRE__T"));
    EXPECT_EQ(tree != nullptr, c.tree != nullptr);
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

const STUDY_CASE STUDY_CASES[] = {
    // The gates' rules have no group where the knowledge base uses groups: a warning each.
    {"XmlConfigurationAndTree", true, SUMMER_XML, TREE_XML,
     {"ERROR: The rule top is not in a group scope.", "ERROR: The rule __ARBRE__1 is not in a group scope.",
      INSTANTIATED}},
    {"TextConfiguration", false, STANDBY_TEXT, nullptr, {"INFO: The configuration 'conf.vl' successfully loaded.", INSTANTIATED}},
    {"ConfigurationWithoutType", true, "<C><CONFIGURATION><NAME>x</NAME></CONFIGURATION></C>", TREE_XML,
     {"ERROR: Line 1 : The configuration has no type", NOT_INSTANTIATED}},
    {"TreeWithARefusedName", true, SUMMER_XML, "<TREE><NAME>T</NAME><GATE><NAME>a|b</NAME></GATE></TREE>",
     {"ERROR: The string \"a|b\" isn't a VARLAN ID", NOT_INSTANTIATED}},
};
INSTANTIATE_TEST_SUITE_P(Cases, StudyFiles, ::testing::ValuesIn(STUDY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
