// request_handlers_test.cpp: the request handlers answering one request element at a time:
// how they read their parameters, the status each requires, how they end their selections
// and edits, the modes, and the simulation requests over a model bound to a running
// simulation.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../report_capture.h"
#include "order0/order0_globals.h"
#include "order0/vrl0_model.h"
#include "order0/vrl_simulation.h"
#include "own_process.h"
#include "request_answers.h"
#include "server/api_state.h"
#include "server/message_handler.h"
#include "server_folder.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/address_checks.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"
#include "vrlp_run.h"

namespace {

// A pump of four attributes, one of each domain, that fails (count up, shut) and is
// repaired, and its system object m.
const char* const PUMP_KB =
    "CLASS Pump ;\n"
    "  ATTRIBUTE\n"
    "    up DOMAIN BOOLEAN DEFAULT TRUE ;\n"
    "    count DOMAIN INTEGER DEFAULT 0 ;\n"
    "    level DOMAIN REAL DEFAULT 1.5 LABEL \"Level\" ;\n"
    "    mode DOMAIN 'open' 'shut' DEFAULT 'open' ;\n"
    "  OCCURRENCE\n"
    "    f IF up MAY_OCCUR FAULT fail DIST EXP (0.001)\n"
    "      INDUCING up <-- FALSE, count <-- count + 1, mode <-- 'shut' ;\n"
    "    r IF NOT up MAY_OCCUR REPAIR repair DIST T_C (2.0) INDUCING up <-- TRUE ;\n"
    "SYSTEM_OBJECT m IS_A Pump ;\n";

// The order-0 model of that knowledge base: m fails (count up, shut) and is repaired.
const char* const PUMP_ORDER0 =
    "ORDRE_DES_ETAPES\n  e ;\n"
    "OBJET m ;\nATTRIBUT\n  up = VRAI DOMAINE BOOLEEN ;\n  count = 0 DOMAINE ENTIER ;\n"
    "  level = 1.5 DOMAINE REEL ;\n  mode DOMAINE 'open' 'shut' = 'open' ;\n"
    "OCCURRENCE\n"
    "  f SI up IL_PEUT_SE_PRODUIRE DEFAILLANCE fail LOI EXP(0.001) PROVOQUE up <-- FAUX,"
    " count <-- count + 1, mode <-- 'shut' ;\n"
    "  r SI NON up IL_PEUT_SE_PRODUIRE REPARATION repair LOI T_C(2.0) PROVOQUE up <-- VRAI ;\n";

// The status texts of a refused request.
std::string refused(const char* prefix, const char* mode, const char* kb) {
  // The text must match what answer_text makes of a label: it cuts the label after its first " :
  // ". The prefixes passed here hold a " : " of their own, which comes later and so stays in the
  // expected text, together with the blank they start with.
  return std::string("ERROR: ") + prefix + "\n\t\t\t Mode Status : " + mode + ", \n\t\t\t BDC status : " + kb;
}
// The mode and the base status in these texts are the ones in force when the request is refused.
// FACTS_FAILED differs from NO_BASE in the base status alone, so a case that expects one of them
// also tells a base that is absent from one whose facts failed.
const std::string NO_BASE = refused(" STATUS ERROR : ", "NO_MODE", "BDC_NOT_LOADED");
const std::string NO_MODE = refused(" STATUS MODE ERROR : ", "NO_MODE", "BDC_VERIFIED");
const std::string FACTS_FAILED = refused(" STATUS ERROR : ", "NO_MODE", "BDF_FATAL");
const std::string IN_EVALUATION = refused(" STATUS MODE ERROR : ", "EVAL", "BDC_VERIFIED");

// The model, the catalogues and the simulation are reached through global functions, so one test
// could be seen by the next. SetUp therefore starts from a new model and TearDown takes back what
// a test can leave behind, also when the test stopped at a failed ASSERT. The parameterized suites
// below derive from this class to get the same start.
class RequestHandlers : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    // The base part is set up first and, in TearDown, taken down last, so that the files and
    // global settings of this class live inside what the base provides.
    SERVER_FOLDER::SetUp();
    // The expected answers below are written out in English, so the four catalogues, messages and
    // keywords of both orders, are set alike before a request is answered. One left in another
    // language would change the texts or the keywords that are compared.
    main_catalogue().language = 2;
    keyword_catalogue().language = 2;
    order0_reporter().catalogue()->language = 2;
    order0_keyword_catalogue().language = 2;
    // A fatal failure in SetUp makes googletest leave out the test body but still run TearDown, so
    // a test does not start on a model that could not be made.
    ASSERT_TRUE(api_create_model());
    ASSERT_TRUE(handler.read_parameters(nullptr));
    // The knowledge base is written here but not loaded. Tests that need it call load_pump, the
    // cases without a base rely on its absence from the model, and a test may overwrite the file
    // before loading it.
    write("pump.vl", PUMP_KB);
    // This setting belongs to the shared simulation and not to the fixture, which is why TearDown
    // sets 50 and 100 again.
    vrl_simulation().set_load_wait(2, 1);
  }
  void TearDown() override {
    // The simulation goes first, while the model whose variables may be bound to it is still
    // there. A simulation model left loaded would make the next load answer "Model already
    // loaded.", as SimulationThatFailsToLoadEndsTheMode shows.
    simulation_unload();
    vrl_simulation().set_load_wait(50, 100);
    restore_languages();
    api_create_model();
    SERVER_FOLDER::TearDown();
  }

  // Requests of one test share the handler and the global model, so a sequence of calls behaves
  // like a session: what one request loads, edits or starts is there for the next one.
  std::string answer(const std::string& request) { return answer_of(handler, request); }
  void load_pump() {
    // Without REPORT the answer holds the language element alone, so this comparison also proves
    // that loading gave no message. The ASSERT leaves this helper and not the calling test, which
    // goes on after a failure. The base must not be loaded already, since a second load is
    // refused.
    ASSERT_EQ(answer("<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL></LOAD_BDC_VL>"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  }
  // A fact base that fails to load: the status stays 4.
  void fail_facts() {
    // The class Nothing is not in the pump's knowledge base, which is what makes the fact base
    // fail. load_pump must come before: the status 4 expected here is that of a loaded base whose
    // facts failed, written BDF_FATAL in the refusals.
    write("facts.vl", "OBJECT p IS_A Nothing ;\n");
    answer("<LOAD_BDF_VL FILE=\"facts.vl\"/>");
    ASSERT_EQ(status(), 4);
  }
  // The instantiation the evaluation mode leaves in the model.
  static void enter_evaluation() { api_state().model->instantiation_flags = VRL0_MODEL::INSTANTIATED; }
  // The order-0 `text` compiled into `path` by the order-0 reader.
  void compile(const std::string& text, const std::string& path) {
    // The compiler is a separate program that is given file names, so the text passes through
    // text.vl, which a second call overwrites. Its error output is added to the failure message,
    // because the exit code alone would not tell what it refused.
    write("text.vl", text);
    const VRLP_RUN run = run_built_program("vrl0_compile", folder.string(), {"text.vl", path});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  // `text` compiled into the model file of the simulation mode, loaded and started as the
  // simulation mode starts it, in evaluation mode.
  void start_simulation(const std::string& text) {
    // The order matters: the model is loaded, its groups are set, and only then is the simulation
    // started. The evaluation flag is set by hand at the end. The variables of the order-1 model
    // are not bound here; the test that uses this helper calls api_map_simulation_attributes
    // itself. A compile that fails ends compile alone, and the load that follows then has no good
    // file to take.
    compile(text, compiled_model());
    ASSERT_TRUE(simulation_load_model(compiled_model().c_str()));
    ASSERT_TRUE(simulation_set_groups({}, 0));
    ASSERT_TRUE(simulation_start(0));
    enter_evaluation();
  }
  // The tests compare the number and need no text, hence the null argument. The values met below
  // are 2 with no base loaded, 4 after failed facts, 5 for a verified base with no mode, 6 in
  // evaluation and 7 in simulation.
  static int status() { return api_status_text(nullptr); }
  // The compiled model of the simulation mode, in the work folder.
  static std::string compiled_model() { return api_work_file("tmpvrl0.rir"); }
  // The value of `expression` for object m, or the whole answer when it holds none.
  std::string value(const std::string& expression) {
    // The object is fixed to m, the one system object of the pump, so an expression may name its
    // attributes directly, as in "count" or "level * 2.0".
    const std::string text =
        answer("<EVALUATE_EXPR_VRL1><OBJECT>m</OBJECT><EXPR>" + expression + "</EXPR></EVALUATE_EXPR_VRL1>");
    const std::string start = "<EVALUATE_EXPR_VRL1><EXPR_VALUE>", end = "</EXPR_VALUE></EVALUATE_EXPR_VRL1>";
    // An answer that does not start with the expected tags is given back whole, so that a failed
    // comparison prints the error, and so that a test can look for an unknown name in it. The size
    // check comes before the subtraction below, which is unsigned and would wrap on a text shorter
    // than the two tags.
    if (text.rfind(start, 0) != 0 || text.size() < start.size() + end.size()) return text;
    // With the answer "3" between the tags, this drops start.size() characters in front and
    // end.size() behind and leaves "3". Text values keep their quotes, as in "'open'".
    return text.substr(start.size(), text.size() - start.size() - end.size());
  }
  // Variables of the model bound to the simulation.
  static int bound_variables() {
    // The tables are numbered from 1 to count() inclusive. A variable counts as bound when its
    // sim_index is 0 or more, so a negative index stands for an unbound one. The plain pump gives
    // 4 while the simulation mode runs, and 0 after the mode has ended or failed to start.
    int bound = 0;
    const VRL1_OBJECT_TAB& objects = api_state().model->objects;
    for (unsigned int k = 1; k <= objects.count(); ++k)
      for (unsigned int v = 1; v <= objects.at(k)->variables.count(); ++v)
        bound += objects.at(k)->variables.at(v)->sim_index >= 0 ? 1 : 0;
    return bound;
  }

  // googletest builds a new fixture object for each test, so the handler is new as well; what
  // outlives it is the global state that TearDown resets.
  MESSAGE_HANDLER handler;
};

// One request and its whole answer.
struct REQUEST_CASE {
  // This becomes part of the test's name, so it may hold letters, digits and underscores and must
  // differ from the other names of its suite.
  const char* name;
  const char* request;
  // A std::string and not a plain pointer, because some expected answers are built while the
  // program runs, as NO_MODE is by refused.
  std::string answer;
};
// googletest finds this function by the type of its argument and uses it to print a parameter.
// Without it a failing case would be shown as the raw bytes of the structure.
void PrintTo(const REQUEST_CASE& c, std::ostream* out) { *out << c.name; }
std::string case_name(const testing::TestParamInfo<REQUEST_CASE>& info) { return info.param.name; }

// Parameters read from children or attributes, truth values, missing and empty parameters,
// on the verified pump.
class ParameterReading : public RequestHandlers, public testing::WithParamInterface<REQUEST_CASE> {};

TEST_P(ParameterReading, Answer) {
  // The base is loaded so that the requests get past their check of the status; an error in the
  // answer then comes from the parameters. SimulationParametersOptional still meets a status
  // refusal, since it needs a mode, and this shows that no parameter was reported missing before
  // it.
  load_pump();
  EXPECT_EQ(answer(GetParam().request), GetParam().answer);
}

// The text stops inside the second element on purpose: it is compared with the start of an answer.
// An answer without a summary is the language element alone and lacks the " | " and what follows,
// so the two kinds cannot be confused.
const std::string SUMMARY_START = "<BDC_LANGUAGE>en</BDC_LANGUAGE> | <BDC";

// A missing child and an empty one are different: without CLASS the reading fails with a message
// for the node and one for the request, while an empty CLASS counts as read and is refused later
// as an undefined name. The same child given twice is read once, the first. For LOAD_BDF_VL the
// attribute FILE wins over the child FILE: "absent.vl" is the file looked for, not "other.vl".
// Mode names are compared with their case, so "eval" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterReading,
    testing::Values(
        REQUEST_CASE{"RequiredChildMissing", "<LIST_FATHERS_CLASSES/>",
                     "ERROR: Node 'CLASS' not found. | ERROR: Error in reading the request 'LIST_FATHERS_CLASSES'."},
        REQUEST_CASE{"RequiredChildWithoutText", "<LIST_FATHERS_CLASSES><CLASS/></LIST_FATHERS_CLASSES>",
                     "ERROR: The class name is not defined."},
        REQUEST_CASE{"AttributeIsNoChild", "<LIST_FATHERS_CLASSES CLASS=\"Pump\"/>",
                     "ERROR: Node 'CLASS' not found. | ERROR: Error in reading the request 'LIST_FATHERS_CLASSES'."},
        REQUEST_CASE{"FirstOfTwoChildren",
                     "<LIST_FATHERS_CLASSES><CLASS>Pump</CLASS><CLASS>Nothing</CLASS></LIST_FATHERS_CLASSES>",
                     "<LIST_FATHERS_CLASSES><CLASS>VARLAN</CLASS></LIST_FATHERS_CLASSES>"},
        REQUEST_CASE{"EveryMissingChildReported", "<EVALUATE_EXPR_VRL1/>",
                     "ERROR: Node 'OBJECT' not found. | ERROR: Node 'EXPR' not found. | "
                     "ERROR: Error in reading the request 'EVALUATE_EXPR_VRL1'."},
        REQUEST_CASE{"ObjectAndClassBothGiven",
                     "<VERIFY_EXPR_VRL1><OBJECT>m</OBJECT><CLASS>Pump</CLASS><EXPR>up</EXPR></VERIFY_EXPR_VRL1>",
                     "ERROR: Error in reading the request 'VERIFY_EXPR_VRL1'."},
        REQUEST_CASE{
            "DomainWordReadAsCode",
            "<VERIFY_EXPR_VRL1><OBJECT>m</OBJECT><EXPR>count</EXPR><DOMAIN>BOOLEAN</DOMAIN></VERIFY_EXPR_VRL1>",
            "ERROR: the domain of count is unsuitable.\n\tRequired Domain : BOOLEAN.\n\tResulted Domain : INTEGER."},
        REQUEST_CASE{"FactBaseAsAttribute", "<LOAD_BDF_VL FILE=\"absent.vl\"><FILE>other.vl</FILE></LOAD_BDF_VL>",
                     "ERROR: The file 'absent.vl' doesn't exist."},
        REQUEST_CASE{"FactBaseAsChild", "<LOAD_BDF_VL><FILE>other.vl</FILE></LOAD_BDF_VL>",
                     "ERROR: The file 'other.vl' doesn't exist."},
        REQUEST_CASE{"FactBaseWithoutFile", "<LOAD_BDF_VL/>", "ERROR: The file '' has not a .vl extension."},
        REQUEST_CASE{"ModeMissing", "<START_MODE/>",
                     "ERROR: Node 'MODE' not found. | ERROR: Error in reading the request 'START_MODE'."},
        REQUEST_CASE{"UnknownMode", "<START_MODE><MODE>eval</MODE></START_MODE>",
                     "ERROR: Error on mode requested : eval "},
        REQUEST_CASE{"TreatmentMissing", "<RUN_TREATMENT><FILE>out.vl</FILE></RUN_TREATMENT>",
                     "ERROR: Node 'TREATMENT' not found. | ERROR: Error in reading the request 'RUN_TREATMENT'."},
        REQUEST_CASE{"UnknownTreatment", "<RUN_TREATMENT><TREATMENT>GENERER</TREATMENT><FILE>o</FILE></RUN_TREATMENT>",
                     "ERROR: The treatment 'GENERER' is unknown; RUN_TREATMENT knows: GENERER_VRL0 (GENERATE_VRL0), "
                     "GENERER_ARBRE (GENERATE_TREE), GENERER_BDF. | ERROR: Error in reading the request 'RUN_TREATMENT'."},
        REQUEST_CASE{"TreeWithoutOptions",
                     "<RUN_TREATMENT><TREATMENT>GENERATE_TREE</TREATMENT><FILE>o</FILE></RUN_TREATMENT>",
                     "ERROR: Node 'FILE_TREE_OPTIONS' not found. | "
                     "ERROR: Error in reading the request 'RUN_TREATMENT'."},
        REQUEST_CASE{"TreeOptionsRead",
                     "<RUN_TREATMENT><TREATMENT>GENERER_ARBRE</TREATMENT><FILE>tree.xml</FILE>"
                     "<FILE_TREE_OPTIONS>absent.xml</FILE_TREE_OPTIONS></RUN_TREATMENT>",
                     "ERROR: Error during the loading of the file 'absent.xml'. | "
                     "ERROR: Error in reading the fault tree parameters file."},
        REQUEST_CASE{"SimulationParametersOptional", "<LIST_TRANSITIONS/>", NO_MODE}),
    case_name);

// LOAD_BDC_VL: the attribute form reads attributes only, the child form children only; the
// summary only for REPORT "VRAI" or "TRUE".
struct LOAD_FORM_CASE {
  const char* name;
  const char* request;
  // True when the answer must begin with SUMMARY_START, false when it must not. The rest of the
  // summary is not compared.
  bool summary;
};
void PrintTo(const LOAD_FORM_CASE& c, std::ostream* out) { *out << c.name; }

class LoadForms : public RequestHandlers, public testing::WithParamInterface<LOAD_FORM_CASE> {};

TEST_P(LoadForms, SummaryAsAsked) {
  const std::string text = answer(GetParam().request);
  // Both sides are truth values, so a summary that comes unasked fails as much as one that is
  // missing. The status below is checked in both situations, because the base must be loaded
  // whatever REPORT says.
  EXPECT_EQ(text.rfind(SUMMARY_START, 0) == 0, GetParam().summary) << text;
  EXPECT_EQ(status(), 5) << text;
}

// The place of FILE_VL chooses the form, and REPORT is then looked for in the same place. With
// FILE_VL as an attribute a REPORT child has no effect, and with FILE_VL as a child a REPORT
// attribute has none. The two accepted words are compared with their case, so "true" gives no
// summary, and neither does an empty REPORT.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadForms,
    testing::Values(
        LOAD_FORM_CASE{"ChildVrai", "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL><REPORT>VRAI</REPORT></LOAD_BDC_VL>", true},
        LOAD_FORM_CASE{"ChildTrue", "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL><REPORT>TRUE</REPORT></LOAD_BDC_VL>", true},
        LOAD_FORM_CASE{"ChildLowerCase", "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL><REPORT>true</REPORT></LOAD_BDC_VL>",
                       false},
        LOAD_FORM_CASE{"ChildOther", "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL><REPORT>OUI</REPORT></LOAD_BDC_VL>",
                       false},
        LOAD_FORM_CASE{"ChildEmpty", "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL><REPORT/></LOAD_BDC_VL>", false},
        LOAD_FORM_CASE{"AttributeTrue", "<LOAD_BDC_VL FILE_VL=\"pump.vl\" REPORT=\"TRUE\"/>", true},
        LOAD_FORM_CASE{"AttributeFormIgnoresChild",
                       "<LOAD_BDC_VL FILE_VL=\"pump.vl\"><REPORT>TRUE</REPORT></LOAD_BDC_VL>", false},
        LOAD_FORM_CASE{"ChildFormIgnoresAttribute",
                       "<LOAD_BDC_VL REPORT=\"TRUE\"><FILE_VL>pump.vl</FILE_VL></LOAD_BDC_VL>", false}),
    [](const testing::TestParamInfo<LOAD_FORM_CASE>& info) { return std::string(info.param.name); });

TEST_F(RequestHandlers, LoadWithoutFileVlIsARequestError) {
  // REPORT alone as an attribute does not select the attribute form: the message asks for a node
  // FILE_VL. The status 2 afterwards shows that nothing was loaded, although pump.vl lies in the
  // folder.
  EXPECT_EQ(answer("<LOAD_BDC_VL REPORT=\"TRUE\"/>"),
            "ERROR: Node 'FILE_VL' not found. | ERROR: Error in reading the request 'LOAD_BDC_VL'.");
  EXPECT_EQ(status(), 2);
}

// Expressions checked or evaluated for a front end leave nothing in the model: a server asked
// for expressions of names and numbers never seen before does not grow with each, and the
// values stay what they were.
TEST_F(RequestHandlers, CheckedAndEvaluatedExpressionsLeaveNothingInTheModel) {
  load_pump();
  const VRL0_MODEL& model = *api_state().model;
  // The sizes are taken after loading, because the base itself fills both pools. The names are
  // measured by the length of their pool and the expressions by their count of nodes, so that
  // either kind of leftover shows.
  const std::uint32_t names = model.names.length(), nodes = model.expressions.count();
  // The second round repeats the texts of the first. It shows that a text already met and given up
  // is handled like a new one, and that the sizes return to the same values again.
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 3; ++k) {
      const std::string unknown = "never_seen_" + std::to_string(k);
      // The error must spell the unknown name. This proves that the request did read the new name,
      // so the unchanged sizes below are not those of a request that stopped early.
      EXPECT_NE(answer("<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS><EXPR>count + " + unknown + "</EXPR></VERIFY_EXPR_VRL1>")
                    .find(unknown),
                std::string::npos);
      // The numbers 7, 8 and 9 take the place of the new names here: these expressions are valid,
      // so the path of a successful check must give its nodes back as well as the path of an
      // error.
      EXPECT_EQ(answer("<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS><EXPR>count * " + std::to_string(k + 7) +
                       "</EXPR><DOMAIN>INTEGER</DOMAIN></VERIFY_EXPR_VRL1>"),
                "INFO: Verifying successfully finished");
    }
    EXPECT_EQ(model.names.length(), names);
    EXPECT_EQ(model.expressions.count(), nodes);
    // find gives 0 for a text that is not in the pool. The check of "count" after the loop shows
    // that it does find a name the base uses, so this 0 means something.
    EXPECT_EQ(model.names.find("never_seen_0"), 0u);
  }
  EXPECT_NE(model.names.find("count"), 0u);

  EXPECT_EQ(answer("<START_MODE><MODE>EVAL</MODE></START_MODE>"),
            "INFO: Study successfully instanciated | INFO: EVAL mode successfully started");
  // Both sizes are taken again once the mode has started, because the instantiation works on the
  // same model and may add to it. The evaluations are then measured against this new start.
  const std::uint32_t evaluated_names = model.names.length(), evaluated_nodes = model.expressions.count();
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 3; ++k) {
      const std::string unknown = "never_evaluated_" + std::to_string(k);
      EXPECT_NE(value("level + " + unknown).find(unknown), std::string::npos);
      // The level is 1.5, so the factors 4.0, 6.0 and 8.0 give 6, 9 and 12. The factor is kept
      // even so that the product is whole, since a whole real is written without decimals.
      EXPECT_EQ(value("level * " + std::to_string(2 * k + 4) + ".0"), std::to_string(3 * k + 6));
      // With the level at 1.5, the comparison holds for 0.0 and 1.0 and fails for 2.0, hence k <
      // 2. The mode is 'open' throughout, so the level alone decides.
      EXPECT_EQ(value("mode = 'open' AND level > " + std::to_string(k) + ".0"), k < 2 ? "TRUE" : "FALSE");
    }
    EXPECT_EQ(model.names.length(), evaluated_names);
    EXPECT_EQ(model.expressions.count(), evaluated_nodes);
    EXPECT_EQ(model.names.find("never_evaluated_0"), 0u);
  }
  EXPECT_EQ(value("level * 2.0"), "3");
  EXPECT_EQ(value("mode"), "'open'");
}

// Objects created under new names and deleted or renamed give their names back whatever the
// order and whatever edits came between; a name that another element took stays with it, and
// so do the names of the objects that a change other than an object edit met.
TEST_F(RequestHandlers, ObjectsCreatedAndDeletedGiveTheirNamesBackUnlessAnotherElementTookThem) {
  load_pump();
  const VRL0_MODEL& model = *api_state().model;
  const auto create = [this](const std::string& name) {
    return answer("<CREATE_OBJECT><OBJECT>" + name + "</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>");
  };
  const auto remove = [this](const std::string& name) {
    return answer("<DELETE_OBJECT><OBJECT>" + name + "</OBJECT></DELETE_OBJECT>");
  };
  const auto rename = [this](const std::string& from, const std::string& to) {
    return answer("<MODIFY_NAME_OBJECT><OLD_NAME>" + from + "</OLD_NAME><NEW_NAME>" + to +
                  "</NEW_NAME></MODIFY_NAME_OBJECT>");
  };
  // This is the size that the pool of names is compared with once the objects are gone, so it must
  // be read before the first creation.
  const std::uint32_t names = model.names.length(), nodes = model.expressions.count();
  EXPECT_EQ(create("first_new"), "INFO: Object \'first_new\' successfully created ");
  EXPECT_EQ(create("second_new"), "INFO: Object \'second_new\' successfully created ");
  // A request that reads comes between the creation and the deletion, and spells the name of the
  // new object. The name must still be given back later, so such a request may not count as
  // another user of it.
  EXPECT_EQ(answer("<VERIFY_EXPR_VRL1><OBJECT>first_new</OBJECT><EXPR>count + 1</EXPR></VERIFY_EXPR_VRL1>"),
            "INFO: Verifying successfully finished")
      << "a request that reads";
  // This adds a name to the pool after those of the two new objects, and it stays. The names
  // before it can therefore not be given back by just shortening the pool; they leave holes, which
  // the sum further down subtracts.
  EXPECT_EQ(answer("<CREATE_ATTRIBUT><OBJECT>m</OBJECT><VARIABLE>Height</VARIABLE><DOMAIN><TYPE>REEL</TYPE>"
                   "</DOMAIN></CREATE_ATTRIBUT>")
                .find("ERROR"),
            std::string::npos)
      << "an edit of another object";
  EXPECT_EQ(rename("first_new", "renamed_first"), "INFO: The object name \'first_new\' successfully modified");
  EXPECT_EQ(model.names.find("first_new"), 0u);
  // Renamed to its own name, or refused another object's: the names stay the objects' own.
  EXPECT_EQ(rename("renamed_first", "renamed_first"), "");
  EXPECT_EQ(rename("renamed_first", "second_new"), "ERROR: The object \'second_new\' has already been defined in the study.");
  EXPECT_EQ(remove("renamed_first"), "INFO: The object \'renamed_first\' successfully deleted ");
  EXPECT_EQ(remove("second_new"), "INFO: The object \'second_new\' successfully deleted ");
  EXPECT_EQ(model.names.find("renamed_first"), 0u);
  EXPECT_EQ(model.names.find("second_new"), 0u);
  // The index is kept to check, after the next creation, that the text at this place has not been
  // moved or overwritten.
  const std::uint32_t label = model.names.find("Height");
  ASSERT_NE(label, 0u);
  // Only the attribute's name, added between the objects, keeps bytes past the knowledge base's.
  EXPECT_EQ(model.names.length() - model.names.hole_bytes(), names + std::strlen("Height") + 1);
  EXPECT_EQ(model.expressions.count(), nodes);
  // Names added later fill the bytes given up; the label stays where it is.
  EXPECT_EQ(create("third"), "INFO: Object \'third\' successfully created ");
  EXPECT_LE(model.names.peek("third"), model.names.length() - 6);
  EXPECT_STREQ(model.names.text(label), "Height");
  EXPECT_NE(answer("<LIST_OBJECTS/>").find("third"), std::string::npos);
  remove("third");

  // An attribute of m takes the new object's name: the name stays with it.
  EXPECT_EQ(create("shared_name"), "INFO: Object \'shared_name\' successfully created ");
  EXPECT_EQ(answer("<CREATE_ATTRIBUT><OBJECT>m</OBJECT><VARIABLE>shared_name</VARIABLE><DOMAIN><TYPE>REEL</TYPE>"
                   "</DOMAIN></CREATE_ATTRIBUT>")
                .find("ERROR"),
            std::string::npos);
  // The object goes while the attribute of m still spells its name. Giving the name back here
  // would let a later text overwrite the attribute's name, so the listing below reads it through a
  // request and does not rely on find alone.
  EXPECT_EQ(remove("shared_name"), "INFO: The object \'shared_name\' successfully deleted ");
  EXPECT_NE(model.names.find("shared_name"), 0u);
  EXPECT_NE(answer("<LIST_OBJECT_VARIABLES><OBJECT>m</OBJECT></LIST_OBJECT_VARIABLES>").find("shared_name"),
            std::string::npos);
  // A change that is not an object edit may keep any name it meets.
  EXPECT_EQ(create("met"), "INFO: Object \'met\' successfully created ");
  // No mode is started, so this request is refused, as the case EndOfAModeNotStarted shows. It is
  // still not an edit of an object, and that is enough for "met" to stay in the pool after the
  // deletion. Creating "met" again then shows that a name kept this way can be used once more.
  answer("<END_MODE><MODE>SIMU</MODE></END_MODE>");
  EXPECT_EQ(remove("met"), "INFO: The object \'met\' successfully deleted ");
  EXPECT_NE(model.names.find("met"), 0u);
  EXPECT_EQ(create("met"), "INFO: Object \'met\' successfully created ");
}

// The names and labels that requests give an object's own variables go back when the variable
// is deleted or renamed, its label replaced or its object deleted, or when the edit that added
// them is refused; a text that another element spells stays with it.
TEST_F(RequestHandlers, OwnVariablesGiveTheirNamesAndLabelsBackUnlessAnotherElementTookThem) {
  load_pump();
  const VRL0_MODEL& model = *api_state().model;
  // Gives the empty text for an answer without ERROR and the answer itself otherwise, so that a
  // comparison with "" prints the message when it fails.
  const auto ok = [this](const std::string& request) {
    const std::string said = answer(request);
    return said.find("ERROR") == std::string::npos && !said.empty() ? std::string() : said;
  };
  const auto attribute = [](const std::string& object, const std::string& variable, const std::string& type) {
    return "<CREATE_ATTRIBUT><OBJECT>" + object + "</OBJECT><VARIABLE>" + variable + "</VARIABLE><DOMAIN><TYPE>" +
           type + "</TYPE></DOMAIN></CREATE_ATTRIBUT>";
  };
  const auto label = [](const std::string& object, const std::string& variable, const std::string& text) {
    return "<SET_VARIABLE><OBJECT>" + object + "</OBJECT><VARIABLE>" + variable + "</VARIABLE><LABEL>" + text +
           "</LABEL></SET_VARIABLE>";
  };
  const auto rename = [](const std::string& object, const std::string& from, const std::string& to) {
    return "<MODIFY_NAME_VARIABLE><OBJECT>" + object + "</OBJECT><OLD_NAME>" + from + "</OLD_NAME><NEW_NAME>" + to +
           "</NEW_NAME></MODIFY_NAME_VARIABLE>";
  };
  const std::uint32_t names = model.names.length(), nodes = model.expressions.count();
  // The bytes in use above those of the loaded base, without the holes. The start is captured by
  // value and stays fixed, while the model is captured by reference and is measured at the time of
  // the call.
  const auto kept = [&model, names] { return model.names.length() - model.names.hole_bytes() - names; };
  EXPECT_EQ(ok("<CREATE_OBJECT><OBJECT>p_new</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>"), "");
  EXPECT_EQ(ok(attribute("p_new", "level_new", "REEL")), "");
  EXPECT_EQ(ok(attribute("p_new", "gone_new", "ENTIER")), "");
  EXPECT_EQ(ok(label("p_new", "level_new", "first label")), "");
  EXPECT_EQ(ok(label("p_new", "level_new", "second label")), "");
  EXPECT_EQ(model.names.find("first label"), 0u) << "a label replaced";
  // Setting the label it already has is the risky case of a replacement: old and new are one text,
  // and giving back the old one would lose the new. The rename of level_renamed to itself checks
  // the same for names.
  EXPECT_EQ(ok(label("p_new", "level_new", "second label")), "") << "the same label again";
  EXPECT_EQ(ok(rename("p_new", "level_new", "level_renamed")), "");
  EXPECT_EQ(model.names.find("level_new"), 0u) << "a variable renamed";
  EXPECT_EQ(ok(rename("p_new", "level_renamed", "level_renamed")), "") << "renamed to its own name";
  // The refused rename names a text that belongs to the other variable. The steps after it label
  // and delete gone_new under that name, so the refusal must leave it in place.
  EXPECT_NE(answer(rename("p_new", "level_renamed", "gone_new")).find("ERROR"), std::string::npos)
      << "renamed to another variable's name";
  EXPECT_EQ(ok(label("p_new", "gone_new", "gone label")), "");
  EXPECT_EQ(ok("<DELETE_VARIABLE><OBJECT>p_new</OBJECT><VARIABLE>gone_new</VARIABLE></DELETE_VARIABLE>"), "");
  EXPECT_EQ(model.names.find("gone_new"), 0u) << "a variable deleted";
  EXPECT_EQ(model.names.find("gone label"), 0u);
  // COLOUR is not a type, so the creation fails after its request has spelled a new name. Nothing
  // else uses that name, and it must be gone as if the request had not been made.
  EXPECT_NE(answer(attribute("p_new", "refused_new", "COLOUR")).find("ERROR"), std::string::npos);
  EXPECT_EQ(model.names.find("refused_new"), 0u) << "a creation refused";
  // A variable of m spells p_new's variable's label, another m's name: they stay with m.
  EXPECT_EQ(ok(attribute("m", "spelt", "REEL")), "");
  // From here on "second label" is spelled by variables of two objects, and shared_new below names
  // a variable of each. In the first case p_new had the text before m, and so it had in the
  // second, so the deletion of p_new has to notice the later user.
  EXPECT_EQ(ok(label("m", "spelt", "second label")), "");
  EXPECT_EQ(ok(attribute("p_new", "shared_new", "REEL")), "");
  EXPECT_EQ(ok(attribute("m", "shared_new", "REEL")), "");
  EXPECT_EQ(ok("<DELETE_OBJECT><OBJECT>p_new</OBJECT></DELETE_OBJECT>"), "");
  EXPECT_EQ(model.names.find("level_renamed"), 0u) << "an object deleted";
  EXPECT_EQ(model.names.find("p_new"), 0u);
  EXPECT_NE(model.names.find("second label"), 0u);
  EXPECT_NE(model.names.find("shared_new"), 0u);
  // The spaces stand for terminators. The three texts take 5, 12 and 10 letters and one terminator
  // each, 30 bytes together; the joined text is 29 characters long with its two spaces, and the 1
  // added is the last terminator.
  EXPECT_EQ(kept(), std::strlen("spelt second label shared_new") + 1);
  EXPECT_EQ(model.expressions.count(), nodes);
  const std::string listed = answer("<LIST_OBJECT_VARIABLES><OBJECT>m</OBJECT></LIST_OBJECT_VARIABLES>");
  EXPECT_NE(listed.find("shared_new"), std::string::npos);
  EXPECT_NE(listed.find("spelt"), std::string::npos);
  // Reading the label through a request shows that the variable of m still leads to the right
  // text, which find on the pool does not tell.
  EXPECT_NE(answer("<LIST_OBJECT_VARIABLES><OBJECT>m</OBJECT><VARIABLE>spelt</VARIABLE></LIST_OBJECT_VARIABLES>")
                .find("second label"),
            std::string::npos);
}

// Answers `request` (a request element) with the process's address space limited to what it
// maps now and `room` bytes more: the request runs out of memory; the limit goes after it.
std::string answer_short_of_memory(MESSAGE_HANDLER& handler, const std::string& request, std::size_t room) {
  // The request is parsed and the node for its answer made before the limit is set, so that the
  // memory runs out while the handler works and not while its input is prepared.
  std::istringstream in(request);
  XML_PARSER reader(&main_reporter());
  if (!reader.parse_stream(in, true) || reader.root() == nullptr) return "(not a request)";
  XML_NODE answers("ANSWERS");
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  // Only the soft limit is changed and put back. Lowering the hard limit could not be undone by an
  // ordinary process.
  const rlim_t unlimited = limit.rlim_cur;
  std::size_t pages = 0;
  // The first number of this file is the size of the process's address space in pages, the
  // quantity RLIMIT_AS limits. With pages of 4096 bytes, 10000 pages and a room of 2 MiB give a
  // limit of 40960000 + 2097152 = 43057152 bytes.
  std::ifstream("/proc/self/statm") >> pages;
  limit.rlim_cur = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + room;
  setrlimit(RLIMIT_AS, &limit);
  handler.answer_request(*reader.root(), answers);
  // The limit is lifted before the answer is turned into text, because building that text
  // allocates memory too.
  limit.rlim_cur = unlimited;
  setrlimit(RLIMIT_AS, &limit);
  return answers.child_count() == 1 ? answer_text(*answers.child_at(1)) : "(no answer)";
}

// A request that only reads the model and runs out of memory is given up and the model kept; one
// that changes it drops it, and its answer says so and what to do.
TEST_F(RequestHandlers, RunningOutOfMemoryDropsOnlyAModelTheRequestChanged) {
  if (ADDRESS_CHECKS) GTEST_SKIP() << "the sanitizer's allocator ends the program when memory runs out";
  // The limit on the address space holds for a whole process, and so do the effects of running out
  // of memory; a process of its own keeps both away from the other tests.
  run_in_own_process([this] {
    load_pump();
    // The name is 8 MiB long and the room given is 2 MiB, so new memory for one copy of it cannot
    // be had. Parsing has made its own copy earlier, without the limit.
    const std::string huge(std::size_t(8) << 20, 'x');
    const std::string out_of_memory = "ERROR: Out of memory: the work in progress is given up.";
    const std::string dropped = "ERROR: The knowledge base the work was changing is unloaded";
    const std::string read = answer_short_of_memory(
        handler, "<VERIFY_ID_VRL1><NAME>" + huge + "</NAME></VERIFY_ID_VRL1>", std::size_t(2) << 20);
    // The beginning of the answer is enough for the failure message; the cut at 300 characters
    // keeps an 8 MiB name out of the output should the answer repeat it.
    EXPECT_NE(read.find(out_of_memory), std::string::npos) << read.substr(0, 300);
    EXPECT_EQ(read.find(dropped), std::string::npos) << read.substr(0, 300);
    EXPECT_EQ(status(), 5) << "still verified";
    // A short name is then accepted by the same kind of request, and the class is still listed:
    // both the server and the model go on after the failure.
    EXPECT_EQ(answer("<VERIFY_ID_VRL1><NAME>pump2</NAME></VERIFY_ID_VRL1>"), "INFO: Verifying successfully finished");
    EXPECT_NE(answer("<LIST_CLASSES/>").find("<CLASS>Pump</CLASS>"), std::string::npos);

    const std::string changed = answer_short_of_memory(
        handler, "<CREATE_OBJECT><OBJECT>" + huge + "</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>",
        std::size_t(2) << 20);
    // The two messages must follow each other in this order: first the cause, then the loss of the
    // base. The search covers both with the separator, so a message between them would fail the
    // check.
    EXPECT_NE(changed.find(out_of_memory + " | " + dropped), std::string::npos) << changed.substr(0, 300);
    EXPECT_NE(answer("<STATUS/>").find("BDC status : BDC_NOT_LOADED"), std::string::npos);
    // Loading is refused while a base is there, so its success proves that the old one is really
    // gone and that the server can take up work again.
    load_pump();
  });
}

// This message comes second in an answer: the one before it names the cause, such as an unknown
// group or a file that cannot be opened.
const std::string NOT_INSTANTIATED = "ERROR: Study instanciation failed";

// RUN_TREATMENT on the verified pump: the answer, the file the treatment writes and the
// status it leaves.
struct TREATMENT_CASE {
  const char* name;
  const char* request;
  std::string answer;
  const char* written;  ///< File expected, null for none.
};
void PrintTo(const TREATMENT_CASE& c, std::ostream* out) { *out << c.name; }

class Treatment : public RequestHandlers, public testing::WithParamInterface<TREATMENT_CASE> {};

TEST_P(Treatment, AnswerAndOutput) {
  const TREATMENT_CASE& c = GetParam();
  load_pump();
  // Both the options file and the variable below are set for each case, though only the case Tree
  // names options.xml and asks for a tree. Keeping them here spares the cases a setup of their
  // own.
  write("options.xml", "<FILE_TREE_OPTIONS><STANDIN_MODE>ok</STANDIN_MODE></FILE_TREE_OPTIONS>");
  setenv("VARLAN_TREE_GENERATOR", (std::string(VRL_BIN_DIR) + "/tree_generator_standin").c_str(), 1);
  EXPECT_EQ(answer(c.request), c.answer);
  unsetenv("VARLAN_TREE_GENERATOR");
  // The output must exist with some content; its text is not compared. For a case that expects a
  // failure the pointer is null and no file is looked at.
  if (c.written) {
    EXPECT_FALSE(read(c.written).empty()) << c.written;
  }
  // A treatment may instantiate the study on its way, yet the status must be that of a verified
  // base again, 5 and not the 6 of the evaluation mode. This holds after a failed instantiation
  // too.
  EXPECT_EQ(status(), 5);
}

// The cases that fail stop at different inputs of the instantiation. TextConfigurationMissing
// gives two configuration files that do not exist, and its answer speaks of absent.vl alone, so
// FILE_CONFIG_VL is taken before FILE_CONFIG. The first two cases differ in INST_RULE: without it
// the answer adds that the text holds no rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, Treatment,
    testing::Values(
        TREATMENT_CASE{"OrderZeroText",
                       "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE></RUN_TREATMENT>",
                       "INFO: Study successfully instanciated | INFO: VARLAN0 file successfully generated | "
                       "INFO: The order-0 text holds no rule: the rules are instantiated only when INST_RULE is TRUE.",
                       "out.vl"},
        TREATMENT_CASE{"OrderZeroTextInEnglish",
                       "<RUN_TREATMENT><TREATMENT>GENERATE_VRL0</TREATMENT><FILE>out.vl</FILE><RESOLVE_CONST>TRUE"
                       "</RESOLVE_CONST><INST_RULE>VRAI</INST_RULE></RUN_TREATMENT>",
                       "INFO: Study successfully instanciated | INFO: VARLAN0 file successfully generated", "out.vl"},
        TREATMENT_CASE{"ModifiedFactBase",
                       "<RUN_TREATMENT><TREATMENT>GENERER_BDF</TREATMENT><FILE>facts.vl</FILE></RUN_TREATMENT>",
                       "INFO: Study file successfully generated | INFO: VARLAN0 file successfully generated",
                       "facts.vl"},
        TREATMENT_CASE{"Tree",
                       "<RUN_TREATMENT><TREATMENT>GENERER_ARBRE</TREATMENT><FILE>tree.txt"
                       "</FILE><FILE_TREE_OPTIONS>options.xml</FILE_TREE_OPTIONS></RUN_TREATMENT>",
                       "INFO: Study successfully instanciated | INFO: VARLAN0 file successfully generated | "
                       "INFO: Fault tree successfully generated",
                       "tree.txt"},
        TREATMENT_CASE{"UnknownGroup",
                       "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE><INST_RULE>VRAI"
                       "</INST_RULE><LIST_GROUPS><GROUP>G</GROUP></LIST_GROUPS></RUN_TREATMENT>",
                       std::string("ERROR: The group G is not defined in GROUP_NAMES. | ") + NOT_INSTANTIATED, nullptr},
        TREATMENT_CASE{
            "TextConfigurationMissing",
            "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE><FILE_CONFIG_VL>absent.vl"
            "</FILE_CONFIG_VL><FILE_CONFIG>other.xml</FILE_CONFIG></RUN_TREATMENT>",
            std::string("ERROR: Can't open file absent.vl | ") + NOT_INSTANTIATED, nullptr},
        TREATMENT_CASE{"XmlConfigurationMissing",
                       "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE><FILE_CONFIG>other.xml"
                       "</FILE_CONFIG></RUN_TREATMENT>",
                       std::string("ERROR: Error during the loading of the file 'other.xml'. | ") + NOT_INSTANTIATED,
                       nullptr},
        TREATMENT_CASE{"MacroMissing",
                       "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE><FILE_MACRO>macros.vl"
                       "</FILE_MACRO></RUN_TREATMENT>",
                       std::string("ERROR: Can't open file macros.vl | ") + NOT_INSTANTIATED, nullptr}),
    [](const testing::TestParamInfo<TREATMENT_CASE>& info) { return std::string(info.param.name); });

// The status each request requires, from the status a situation leaves.
enum class SITUATION { NO_BASE, VERIFIED, FACTS_FAILED, EVALUATION };
struct STATUS_CASE {
  const char* name;
  // Tells which helpers bring the model into the state wanted before the one request of the case
  // is sent.
  SITUATION situation;
  const char* request;
  std::string answer;
};
void PrintTo(const STATUS_CASE& c, std::ostream* out) { *out << c.name; }

class StatusGating : public RequestHandlers, public testing::WithParamInterface<STATUS_CASE> {};

TEST_P(StatusGating, Answer) {
  const STATUS_CASE& c = GetParam();
  // The base comes first in the three other situations, because facts can fail only on a loaded
  // base and the evaluation flag is set in its model. That flag is all EVALUATION sets: nothing is
  // instantiated, which is enough for requests that are refused or that list classes.
  if (c.situation != SITUATION::NO_BASE) load_pump();
  if (c.situation == SITUATION::FACTS_FAILED) fail_facts();
  if (c.situation == SITUATION::EVALUATION) enter_evaluation();
  EXPECT_EQ(answer(c.request), c.answer);
}

// TreatmentBeforeBase sends RUN_TREATMENT without parameters and gets the status refusal and no
// missing node, so the status is checked before the parameters are read. END_MODE is refused with
// the mode's prefix even when no base is loaded, unlike START_MODE, which asks for the base first.
// A name can be checked in any of this: VERIFY_ID_VRL1 is answered without a base.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusGating,
    testing::Values(
        STATUS_CASE{"ListBeforeBase", SITUATION::NO_BASE, "<LIST_CLASSES/>", NO_BASE},
        STATUS_CASE{"WriterBeforeBase", SITUATION::NO_BASE, "<WRITE_BDC_VL><FILE>kb.vl</FILE></WRITE_BDC_VL>", NO_BASE},
        STATUS_CASE{"StartBeforeBase", SITUATION::NO_BASE, "<START_MODE><MODE>SIMU</MODE></START_MODE>", NO_BASE},
        STATUS_CASE{"TreatmentBeforeBase", SITUATION::NO_BASE, "<RUN_TREATMENT/>", NO_BASE},
        STATUS_CASE{"EndModeBeforeBase", SITUATION::NO_BASE, "<END_MODE><MODE>EVAL</MODE></END_MODE>",
                    refused(" STATUS MODE ERROR : ", "NO_MODE", "BDC_NOT_LOADED")},
        STATUS_CASE{"NameCheckedWithoutBase", SITUATION::NO_BASE,
                    "<VERIFY_ID_VRL1><NAME>pump_2</NAME></VERIFY_ID_VRL1>", "INFO: Verifying successfully finished"},
        STATUS_CASE{"SecondLoad", SITUATION::VERIFIED, "<LOAD_BDC_VL><FILE_VL>pump.vl</FILE_VL></LOAD_BDC_VL>",
                    refused(" STATUS ERROR : ", "NO_MODE", "BDC_VERIFIED") +
                        " | ERROR: The knowledge base has already been loaded."},
        STATUS_CASE{"EvaluationWithoutMode", SITUATION::VERIFIED,
                    "<EVALUATE_EXPR_VRL1><OBJECT>m</OBJECT><EXPR>count</EXPR></EVALUATE_EXPR_VRL1>", NO_MODE},
        STATUS_CASE{"SimulationWithoutMode", SITUATION::VERIFIED, "<BACKTRACK/>", NO_MODE},
        STATUS_CASE{"EndOfAModeNotStarted", SITUATION::VERIFIED, "<END_MODE><MODE>SIMU</MODE></END_MODE>", NO_MODE},
        STATUS_CASE{"EditAfterFailedFacts", SITUATION::FACTS_FAILED,
                    "<CREATE_OBJECT><OBJECT>p</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>", FACTS_FAILED},
        STATUS_CASE{"ListAfterFailedFacts", SITUATION::FACTS_FAILED, "<LIST_CLASSES/>", FACTS_FAILED},
        STATUS_CASE{"StartAfterFailedFacts", SITUATION::FACTS_FAILED, "<START_MODE><MODE>EVAL</MODE></START_MODE>",
                    FACTS_FAILED},
        STATUS_CASE{"WriterAfterFailedFacts", SITUATION::FACTS_FAILED, "<WRITE_BDF><FILE>fb.xml</FILE></WRITE_BDF>",
                    FACTS_FAILED},
        STATUS_CASE{"EditInEvaluation", SITUATION::EVALUATION,
                    "<CREATE_OBJECT><OBJECT>p</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>", IN_EVALUATION},
        STATUS_CASE{"StartInEvaluation", SITUATION::EVALUATION, "<START_MODE><MODE>SIMU</MODE></START_MODE>",
                    IN_EVALUATION},
        STATUS_CASE{"ListInEvaluation", SITUATION::EVALUATION, "<LIST_CLASSES/>",
                    "<LIST_CLASSES><CLASS>VARLAN</CLASS><CLASS>Pump</CLASS></LIST_CLASSES>"},
        STATUS_CASE{"SimulationInEvaluation", SITUATION::EVALUATION, "<SHOW_STATE/>",
                    refused(" STATUS MODE ERROR : ", "EVAL", "BDC_VERIFIED")},
        STATUS_CASE{"EndOfTheOtherMode", SITUATION::EVALUATION, "<END_MODE><MODE>SIMU</MODE></END_MODE>",
                    IN_EVALUATION}),
    [](const testing::TestParamInfo<STATUS_CASE>& info) { return std::string(info.param.name); });

// How a request ends its selections and edits, seen by the request that follows.
struct END_CASE {
  const char* name;
  // The requests sent before the query, in this order. Their answers are not compared, since what
  // counts is the state they leave.
  std::vector<std::string> requests;
  const char* query;
  std::string answer;
};
void PrintTo(const END_CASE& c, std::ostream* out) { *out << c.name; }

class EndCalls : public RequestHandlers, public testing::WithParamInterface<END_CASE> {};

TEST_P(EndCalls, WhatTheNextRequestSees) {
  load_pump();
  // Some of these requests are meant to fail, so their answers are dropped without a check. A
  // failure shows in the answer to the query, which is a request of its own and sees what was
  // really committed.
  for (const std::string& request : GetParam().requests) answer(request);
  EXPECT_EQ(answer(GetParam().query), GetParam().answer);
  // The selection and the variable being edited are global, so one left behind would be taken up
  // by the next request. All three must be null after a request, whether it edited, listed or was
  // refused.
  EXPECT_EQ(api_state().current_object, nullptr);
  EXPECT_EQ(api_state().current_type, nullptr);
  EXPECT_EQ(api_state().pending_variable, nullptr);
}

const std::string CREATE_SPEED =
    "<CREATE_ATTRIBUT><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE><DOMAIN><TYPE>REEL</TYPE></DOMAIN></CREATE_ATTRIBUT>";
const char* const SPEED = "<LIST_OBJECT_VARIABLES><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE></LIST_OBJECT_VARIABLES>";
// Also the answer expected after a change that was dropped: it holds no LABEL, so a label that
// slipped through would show.
const std::string SPEED_AS_CREATED =
    "<LIST_VARIABLES><ATTRIBUT><NAME>speed</NAME><DOMAIN><TYPE>REEL</TYPE></DOMAIN><REINIT>FAUX</REINIT></ATTRIBUT>"
    "</LIST_VARIABLES>";

// An edit is taken whole or not at all: in OneFailedSetterDropsTheChange the label is fine but the
// role NONE is refused, and the variable then reads as it was created. The last two cases show
// what selecting does: a listing that names an unknown object q together with a class adds q to
// the model, while the same listing with the class alone leaves m as the one object.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndCalls,
    testing::Values(
        END_CASE{"CreationCommitted", {CREATE_SPEED}, SPEED, SPEED_AS_CREATED},
        END_CASE{"CreationWithUnknownDomainDropped",
                 {"<CREATE_ATTRIBUT><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE><DOMAIN><TYPE>NUMBER</TYPE></DOMAIN>"
                  "</CREATE_ATTRIBUT>"},
                 SPEED,
                 "<LIST_VARIABLES/>"},
        END_CASE{"ChangeCommitted",
                 {CREATE_SPEED,
                  "<SET_VARIABLE><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE><LABEL>Speed</LABEL></SET_VARIABLE>"},
                 SPEED,
                 "<LIST_VARIABLES><ATTRIBUT><NAME>speed</NAME><LABEL>Speed</LABEL><DOMAIN><TYPE>REEL</TYPE></DOMAIN>"
                 "<REINIT>FAUX</REINIT></ATTRIBUT></LIST_VARIABLES>"},
        END_CASE{"OneFailedSetterDropsTheChange",
                 {CREATE_SPEED,
                  "<SET_VARIABLE><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE><LABEL>Speed</LABEL>"
                  "<ROLE>NONE</ROLE></SET_VARIABLE>"},
                 SPEED,
                 SPEED_AS_CREATED},
        END_CASE{"RenameCommitted",
                 {CREATE_SPEED,
                  "<MODIFY_NAME_VARIABLE><OBJECT>m</OBJECT><OLD_NAME>speed</OLD_NAME><NEW_NAME>pace</NEW_NAME>"
                  "</MODIFY_NAME_VARIABLE>"},
                 "<LIST_OBJECT_VARIABLES><OBJECT>m</OBJECT><VARIABLE>pace</VARIABLE></LIST_OBJECT_VARIABLES>",
                 "<LIST_VARIABLES><ATTRIBUT><NAME>pace</NAME><DOMAIN><TYPE>REEL</TYPE></DOMAIN><REINIT>FAUX</REINIT>"
                 "</ATTRIBUT></LIST_VARIABLES>"},
        END_CASE{"DeletionRemovesTheVariable",
                 {CREATE_SPEED, "<DELETE_VARIABLE><OBJECT>m</OBJECT><VARIABLE>speed</VARIABLE></DELETE_VARIABLE>"},
                 SPEED,
                 "<LIST_VARIABLES/>"},
        END_CASE{"ListingOnAnUnknownObjectAndClassCreatesIt",
                 {"<LIST_INVERSES_INTERFACES><OBJECT>q</OBJECT><CLASS>Pump</CLASS></LIST_INVERSES_INTERFACES>"},
                 "<LIST_OBJECTS/>",
                 "<LIST_OBJECTS><CLASS><NAME>Pump</NAME><OBJECT>m</OBJECT><OBJECT>q</OBJECT></CLASS></LIST_OBJECTS>"},
        END_CASE{"ListingOnAClassSelectsNoObject",
                 {"<LIST_INVERSES_INTERFACES><CLASS>Pump</CLASS></LIST_INVERSES_INTERFACES>"},
                 "<LIST_OBJECTS/>",
                 "<LIST_OBJECTS><CLASS><NAME>Pump</NAME><OBJECT>m</OBJECT></CLASS></LIST_OBJECTS>"}),
    [](const testing::TestParamInfo<END_CASE>& info) { return std::string(info.param.name); });

// START_MODE and END_MODE on the verified pump.
TEST_F(RequestHandlers, EvaluationModeStartsAndEnds) {
  load_pump();
  EXPECT_EQ(answer("<START_MODE><MODE>EVAL</MODE></START_MODE>"),
            "INFO: Study successfully instanciated | INFO: EVAL mode successfully started");
  EXPECT_EQ(status(), 6);
  // The evaluation works on the instantiated model itself, so no compiled file is written; the
  // simulation mode is the one that needs it.
  EXPECT_FALSE(exists(compiled_model()));
  // The instantiation computed every value.
  EXPECT_EQ(value("level * 2.0"), "3");
  EXPECT_EQ(value("mode"), "'open'");
  // A second start is refused and does not disturb the running mode, which the next request can
  // still end.
  EXPECT_EQ(answer("<START_MODE><MODE>EVAL</MODE></START_MODE>"), IN_EVALUATION);
  EXPECT_EQ(answer("<END_MODE><MODE>EVAL</MODE></END_MODE>"), "INFO: 'EVAL' mode sucessfully stopped");
  EXPECT_EQ(status(), 5);
}

// Constants, effects and failures are bound like attributes.
TEST_F(RequestHandlers, SimulationBindsEveryKindOfVariable) {
  std::string kb = PUMP_KB;
  // The new sections go in front of OCCURRENCE, inside the class. The interaction sets high once
  // count reaches k, that is 3; at the start 0 >= 3 is false.
  kb.insert(kb.find("  OCCURRENCE"),
            "  CONSTANT\n    k DOMAIN INTEGER DEFAULT 3 ;\n  EFFECT\n    high ;\n  FAILURE\n    wear ;\n"
            "  INTERACTION\n    check IF count >= k THEN high ;\n");
  write("pump.vl", kb);
  load_pump();
  EXPECT_EQ(answer("<START_MODE><MODE>SIMU</MODE></START_MODE>"),
            "INFO: Study successfully instanciated | INFO: SIMU mode successfully started | "
            "INFO: Simulator sucessfully started | INFO: Mapping completed");
  // The four attributes of the pump and the constant k, the effect high and the failure wear make
  // 7. A kind left out of the binding would lower this number.
  EXPECT_EQ(bound_variables(), 7);
  // The constant has its default 3 and the count is 0. Below, high is false because its
  // interaction has not applied, and wear is false as no failure has occurred.
  EXPECT_EQ(value("k + count"), "3");
  EXPECT_EQ(value("high OR wear"), "FALSE");
}

// A simulation that cannot take the compiled model (one is loaded already) ends the mode; the
// work files stay for the user.
TEST_F(RequestHandlers, SimulationThatFailsToLoadEndsTheMode) {
  load_pump();
  // A model of its own is loaded under another file name before the mode starts, which makes the
  // simulator refuse the one that the mode has just compiled.
  compile(PUMP_ORDER0, "stale.rir");
  ASSERT_TRUE(simulation_load_model("stale.rir"));
  // The work folder comes with a separator at its end, which the message does not show, so the
  // last character is removed before the comparison.
  std::string work = api_work_file("");
  work.pop_back();
  EXPECT_EQ(answer("<START_MODE><MODE>SIMU</MODE></START_MODE>"),
            "INFO: Study successfully instanciated | INFO: SIMU mode successfully started | "
            "ERROR: Model already loaded. | INFO: Start mode unsuccessfully done | "
            "INFO: The work files of this run are kept in the folder " + work);
  // The answer first says that the mode has started, because the load comes after that step; the
  // status shows that the failure took the mode back. The model loaded beforehand is gone as well.
  EXPECT_EQ(status(), 5);
  EXPECT_EQ(bound_variables(), 0);
  EXPECT_FALSE(vrl_simulation().has_model());
  EXPECT_TRUE(exists(compiled_model()));
  // A start that fails keeps its work files, so the test has to remove them itself. The loop takes
  // the entries of the folder and not the folder.
  for (const auto& entry : std::filesystem::directory_iterator(work)) std::filesystem::remove(entry.path());
}

TEST_F(RequestHandlers, SimulationModeWithAnUnknownGroupFailsToStart) {
  load_pump();
  // The group is looked up while the study is instantiated, before anything is compiled or loaded,
  // so there is no simulation to undo and the status is still that of the verified base.
  EXPECT_EQ(answer("<START_MODE><MODE>SIMU</MODE><LIST_GROUPS><GROUP>G</GROUP></LIST_GROUPS></START_MODE>"),
            "ERROR: The group G is not defined in GROUP_NAMES. | ERROR: Study instanciation failed | "
            "ERROR: Mode can't be changed.");
  EXPECT_EQ(status(), 5);
  EXPECT_FALSE(vrl_simulation().has_model());
}

TEST_F(RequestHandlers, EndModeLeavesTheEvaluationMode) {
  load_pump();
  enter_evaluation();
  write(compiled_model(), "x");
  write(api_work_file("tmpvrl0.vl"), "x");
  // Both refused forms, without MODE and with an unknown one, must leave the mode as it is; the
  // status 6 after them shows it.
  EXPECT_EQ(answer("<END_MODE/>"), "ERROR: Node 'MODE' not found. | ERROR: Error in reading the request 'END_MODE'.");
  EXPECT_EQ(answer("<END_MODE><MODE>SIMULATION</MODE></END_MODE>"), "ERROR: Error on mode requested : SIMULATION ");
  EXPECT_EQ(status(), 6);
  EXPECT_EQ(answer("<END_MODE><MODE>EVAL</MODE></END_MODE>"), "INFO: 'EVAL' mode sucessfully stopped");
  EXPECT_EQ(status(), 5);
  EXPECT_FALSE(exists(compiled_model()));
  EXPECT_FALSE(exists(api_work_file("tmpvrl0.vl")));
  // With the mode already ended, the same request that just succeeded is refused.
  EXPECT_EQ(answer("<END_MODE><MODE>EVAL</MODE></END_MODE>"), NO_MODE);
}

// The simulation mode started on the pump, the simulation requests over the model bound to
// it, and the end of the mode.
TEST_F(RequestHandlers, SimulationRequestsDriveTheBoundModel) {
  load_pump();
  EXPECT_EQ(answer("<START_MODE><MODE>SIMU</MODE><USE_COMPILED_RULES>VRAI</USE_COMPILED_RULES>"
                   "<NB_RULE_TURNS>12</NB_RULE_TURNS></START_MODE>"),
            "INFO: Study successfully instanciated | INFO: SIMU mode successfully started | "
            "INFO: Simulator sucessfully started | INFO: Mapping completed");
  EXPECT_EQ(status(), 7);
  EXPECT_TRUE(exists(compiled_model()));
  EXPECT_EQ(bound_variables(), 4);
  EXPECT_EQ(value("count"), "0");
  // The occurrence r needs up to be false, so in the first state only f can occur and its
  // transition fail is the one listed, with the 0.001 of its law.
  EXPECT_EQ(answer("<LIST_TRANSITIONS/>"),
            "<STATE_TYPE>EXP_1</STATE_TYPE> | <RULE><OBJECT>m</OBJECT><NAME>f</NAME><OCC_TYPE>EXP</OCC_TYPE>"
            "<LIST_TRANSITIONS><TRANSITION_CHOOSED LAW_VALUE=\"0.001\" TRANS_TYPE=\"FAILURE\">fail"
            "</TRANSITION_CHOOSED></LIST_TRANSITIONS></RULE> | INFO: Action list_transitions completed");
  // A choice that fails fires nothing.
  EXPECT_EQ(answer("<FIRE_TRANSITION><OBJECT>m</OBJECT><TRANSITION>leak</TRANSITION></FIRE_TRANSITION>"),
            "ERROR: The transition 'leak' can't be applied in this state.");
  EXPECT_EQ(answer("<CHOOSE_TRANSITION><OBJECT>pump</OBJECT><TRANSITION>fail</TRANSITION></CHOOSE_TRANSITION>"),
            "ERROR: The object'pump' is not defined.");
  EXPECT_EQ(value("count"), "0");
  // The answer holds two actions: the request chooses the transition and then fires it. That is
  // why a choice that fails, as with leak above, must stop before the firing.
  EXPECT_EQ(answer("<FIRE_TRANSITION><OBJECT>m</OBJECT><TRANSITION>fail</TRANSITION></FIRE_TRANSITION>"),
            "INFO: Action choose_transition completed | INFO: Action fire_transitions completed");
  // The model's variables read the state reached, whatever their domain.
  EXPECT_EQ(value("count"), "1");
  EXPECT_EQ(value("up"), "FALSE");
  EXPECT_EQ(value("mode"), "'shut'");
  // The level is not touched by the failure and still gives 1.5 * 2.0 = 3, so the values read
  // above are changes and not a general reset.
  EXPECT_EQ(value("level * 2.0"), "3");
  // The three attributes that fail has changed are listed and level is left out; SHOW_OBJECT below
  // gives the four of them whatever their history.
  EXPECT_EQ(answer("<SHOW_MODIF_VAR/>"),
            "<LIST_VARIABLES><OBJECT><NAME>m</NAME><VARIABLE><NAME>up</NAME><VALUE>FALSE</VALUE></VARIABLE>"
            "<VARIABLE><NAME>count</NAME><VALUE>1</VALUE></VARIABLE><VARIABLE><NAME>mode</NAME><VALUE>'shut'</VALUE>"
            "</VARIABLE></OBJECT></LIST_VARIABLES> | INFO: Action show_modified_attrs completed");
  EXPECT_EQ(answer("<SHOW_USED_RULES/>"), "INFO: No rule is used. | INFO: Action show_used_rules completed");
  EXPECT_EQ(answer("<SHOW_OBJECT><OBJECT>m</OBJECT></SHOW_OBJECT>"),
            "<LIST_VARIABLES><OBJECT><NAME>m</NAME><VARIABLE><NAME>up</NAME><VALUE>FALSE</VALUE></VARIABLE>"
            "<VARIABLE><NAME>count</NAME><VALUE>1</VALUE></VARIABLE><VARIABLE><NAME>level</NAME><VALUE>1.5</VALUE>"
            "</VARIABLE><VARIABLE><NAME>mode</NAME><VALUE>'shut'</VALUE></VARIABLE></OBJECT></LIST_VARIABLES> | "
            "INFO: Action show_objects completed");
  // One step back undoes the one firing, and count reads 0 again through the same binding.
  EXPECT_EQ(answer("<BACKTRACK/>"), "INFO: Action backtrack completed");
  EXPECT_EQ(value("count"), "0");
  EXPECT_EQ(answer("<BACKTRACK_ALL/>"), "INFO: Action backtrack_all completed");
  // At the first state there is nothing to take back: the error alone.
  EXPECT_EQ(answer("<BACKTRACK/>"), "ERROR: Already at the beginning of the sequence.");
  // The configuration NAME chooses applies to the current state, with the tags of a study's
  // configuration: its label is a label, what configures the instantiation is said not to apply.
  write("configurations.xml",
        "<CONFIGURATIONS><CONFIGURATION><NAME>a</NAME></CONFIGURATION><CONFIGURATION><NAME>b</NAME>"
        "<TYPE>SURCHARGE</TYPE><LABEL>Five</LABEL><AFFECTATION>"
        "<OBJECT>m</OBJECT><VARIABLE>count</VARIABLE><VALUE>5</VALUE></AFFECTATION>\n"
        "<MANUAL_RULE>r</MANUAL_RULE></CONFIGURATION>\n"
        "<CONFIGURATION><NAME>d</NAME><COMMENT/></CONFIGURATION></CONFIGURATIONS>");
  // The file has three lines, and the tag MANUAL_RULE stands on the second, hence the line in the
  // message. This error does not stop the loading: the assignment of 5 to count is still applied,
  // as the next check shows.
  EXPECT_EQ(answer("<LOAD_CONFIG><FILE_CONFIG>configurations.xml</FILE_CONFIG><NAME>b</NAME></LOAD_CONFIG>"),
            "ERROR: Line 2 : MANUAL_RULE configures the instantiation and is not applied to a state of the "
            "simulation: give the configuration to START_MODE (FILE_CONFIG) to apply it. | "
            "INFO: Action load_config completed");
  EXPECT_EQ(value("count"), "5");
  // An unknown tag is handled differently from one that does not apply: the answer ends with the
  // error and the action is not reported as completed. The 3 is the line on which configuration d
  // stands.
  EXPECT_EQ(answer("<LOAD_CONFIG><FILE_CONFIG>configurations.xml</FILE_CONFIG><NAME>d</NAME></LOAD_CONFIG>"),
            "ERROR: configurations.xml(3) Tag 'COMMENT' unknown.");
  EXPECT_EQ(answer("<LOAD_CONFIG><FILE_CONFIG>absent.xml</FILE_CONFIG></LOAD_CONFIG>"),
            "ERROR: The file 'absent.xml' doesn't exist.");
  // The message lists the names the file does hold, in their order, so this comparison also checks
  // that the three configurations were read. A file without any gets a message of its own below.
  EXPECT_EQ(answer("<LOAD_CONFIG><FILE_CONFIG>configurations.xml</FILE_CONFIG><NAME>c</NAME></LOAD_CONFIG>"),
            "ERROR: The configuration 'c' is not in the file 'configurations.xml', which holds: 'a', 'b', 'd'.");
  write("none.xml", "<CONFIGURATIONS/>");
  EXPECT_EQ(answer("<LOAD_CONFIG><FILE_CONFIG>none.xml</FILE_CONFIG><NAME>c</NAME></LOAD_CONFIG>"),
            "ERROR: The file 'none.xml' holds no configuration (CONFIGURATION).");
  EXPECT_EQ(answer("<LOAD_CONFIG/>"), "ERROR: The file null can't be open.");
  // The model's text goes to the file OBJECT names.
  EXPECT_EQ(answer("<PRINT_VRL0_MODEL><OBJECT>printed.vl</OBJECT></PRINT_VRL0_MODEL>"), "");
  EXPECT_NE(read("printed.vl").find("OBJET m"), std::string::npos) << read("printed.vl");
  EXPECT_EQ(answer("<PRINT_VRL0_MODEL/>"), "ERROR: The file null can't be open.");
  EXPECT_EQ(answer("<PRINT_VRL0_MODEL><OBJECT>absent/printed.vl</OBJECT></PRINT_VRL0_MODEL>"),
            "ERROR: The file absent/printed.vl can't be created.");
  // The refusal names the mode that is running, SIMU, and the mode goes on: the next request ends
  // it.
  EXPECT_EQ(answer("<END_MODE><MODE>EVAL</MODE></END_MODE>"), refused(" STATUS MODE ERROR : ", "SIMU", "BDC_VERIFIED"));
  EXPECT_EQ(answer("<END_MODE><MODE>SIMU</MODE></END_MODE>"), "INFO: 'SIMU' mode sucessfully stopped");
  EXPECT_EQ(status(), 5);
  // Ending the mode has to undo what its start did: unload the model, remove the compiled file and
  // unbind the variables. A variable that stayed bound would point into a simulation that is gone.
  EXPECT_FALSE(vrl_simulation().has_model());
  EXPECT_FALSE(exists(compiled_model()));
  EXPECT_EQ(bound_variables(), 0);
}

TEST_F(RequestHandlers, ABindingStopsAtAVariableTheSimulationLacks) {
  load_pump();
  std::string text = PUMP_ORDER0;
  // Cuts from the start of the level attribute to the start of the mode attribute, which removes
  // that one line. The order-0 model then lacks a variable that m has in the loaded base.
  text.erase(text.find("  level"), text.find("  mode") - text.find("  level"));
  // The usual start of the mode would compile the model from the base itself and the two would
  // agree, so the shortened text has to be compiled and started by hand.
  start_simulation(text);
  // The binding is called directly and not through a request, so its message has no ANSWER to go
  // to and is caught here. The capture must be in place before the call.
  REPORT_CAPTURE capture(2);
  EXPECT_FALSE(api_map_simulation_attributes());
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"The object m has no attribute level."});
  // The failed binding does not end the mode by itself: the status is still the one that
  // start_simulation set. Ending it is left to the caller, as START_MODE does when its simulation
  // cannot start.
  EXPECT_EQ(status(), 6);
}

}  // namespace
