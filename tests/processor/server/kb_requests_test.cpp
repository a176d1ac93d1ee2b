// kb_requests_test.cpp: the knowledge-base, fact-base and query requests answered by the
// server in a private folder: loading and its statuses, precompilation constants, writing,
// the lists over a small knowledge base and the checks of names and expressions.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "server/api_state.h"
#include "server/message_handler.h"
#include "server/model_queries.h"
#include "request_answers.h"
#include "server_folder.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// Types along a chain Machine > Pump > Turbine, a type apart, and system objects of each,
// one pump feeding a turbine and a machine through a visible and a hidden interface; two
// failures with reliability data, one without.
const char* const QUERY_KB = R"(CLASS Machine ;
  ATTRIBUTE
    speed DOMAIN REAL DEFAULT 1.0 ;
    speed_max DOMAIN REAL DEFAULT 2.0 ;
  FAILURE
    wear RELIABILITY_DATA MODEL_GLM GAMMA 0.0 LAMBDA 1.0E-3 MU 0.1 ;
    jam RELIABILITY_DATA MODEL_GLM GAMMA 0.0 LAMBDA 2.0E-3 MU 0.2 ;
    drift ;
CLASS Pump EXTENDS Machine ;
  INTERFACE
    feeds CARDINAL 0 TO INFINITY KIND Machine ;
    spare CARDINAL 0 TO INFINITY KIND Machine EDITION NOT VISIBLE ;
CLASS Turbine EXTENDS Pump ;
CLASS Valve ;
SYSTEM_OBJECT m1 IS_A Machine ;
SYSTEM_OBJECT t1 IS_A Turbine ;
SYSTEM_OBJECT v1 IS_A Valve ;
SYSTEM_OBJECT p1 IS_A Pump ;
  INTERFACE
    feeds = t1 m1 ;
    spare = t1 ;
RELIABILITY_MMODEL MODEL_GLM ;
  OCCURRENCE
    failing IF condition AND NOT NM
      MAY_OCCUR TRANSITION tNM DIST EXP (LAMBDA) INDUCING NM <-- TRUE ;
)";

// Each test gets a new fixture object, and so a new `handler`, but the model, the load flag and
// the catalogue languages live in process-wide state. SetUp therefore puts that state in a known
// condition and TearDown clears it again, so that tests can run in any order.
class KbRequests : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    // Both catalogues get the same language before anything is loaded: the tests compare whole
    // message texts, and the knowledge bases are written with English keywords. Another value
    // would make nearly every comparison fail.
    main_catalogue().language = 2;
    keyword_catalogue().language = 2;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // model; TearDown still runs.
    ASSERT_TRUE(api_create_model());
    ASSERT_TRUE(handler.read_parameters(nullptr));
    // Written for every test, so `load("query.vl")` needs no preparation. A case that wants
    // another base writes its own file beside it.
    write("query.vl", QUERY_KB);
  }
  void TearDown() override {
    restore_languages();
    // Replaces the model the test filled, so that no classes or objects stay behind for the next
    // test in the process.
    api_create_model();
    // Reset by hand beside the new model, as the second round of WrittenFactBasesReadBackEqual
    // also does. It goes with a loaded study, after which another LOAD_BDF_VL is refused.
    api_state().fact_base_loaded = false;
    SERVER_FOLDER::TearDown();
  }

  // Answers the requests `requests` (the inside of REQUESTS): one text per ANSWER.
  std::vector<std::string> answer(const std::string& requests) { return request_answers(handler, requests); }
  // The one ANSWER of one request.
  std::string answer_one(const std::string& request) {
    // Any count but one becomes a text such as "(0 answers)" or "(2 answers)", which matches no
    // expected answer and shows the count in the failure. One ANSWER with nothing in it gives ""
    // instead, which is a valid result for some queries.
    const std::vector<std::string> answers = answer(request);
    return answers.size() == 1 ? answers[0] : "(" + std::to_string(answers.size()) + " answers)";
  }
  // The name goes into the request as it is, without escaping, so it must hold no character that
  // XML reserves, such as & or <.
  std::string load(const std::string& file) {
    return answer_one("<LOAD_BDC_VL><FILE_VL>" + file + "</FILE_VL></LOAD_BDC_VL>");
  }
  // The number is all the tests look at. They meet 5 after a verified load, 2 for a refused
  // extension, 1 when the knowledge base fails to load and 4 when a fact base fails on top of a
  // verified base.
  static int status() { return api_status_text(nullptr); }

  MESSAGE_HANDLER handler;
};

// Loading: the status reached and the answer.
struct LOAD_CASE {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* file;  ///< Written with `text` unless null.
  // Not read when `file` is null; the case then relies on the query.vl that SetUp wrote, or on no
  // file at all.
  const char* text;
  // Kept apart from `file` so that a case can ask for a file nobody wrote: MissingFile requests
  // absent.vl and writes nothing.
  const char* request_file;
  int status;
  // Compared in full. Where the server reports several things, they appear in order with " | "
  // between them, so the order of the diagnostics is checked too.
  const char* answer;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LOAD_CASE. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LOAD_CASE& c, std::ostream* out) { *out << c.name; }

class KbLoading : public KbRequests, public ::testing::WithParamInterface<LOAD_CASE> {};

TEST_P(KbLoading, StatusAndAnswer) {
  const LOAD_CASE& c = GetParam();
  if (c.file) write(c.file, c.text);
  // The load has to come before the status check, as the status is what this request leaves
  // behind.
  EXPECT_EQ(load(c.request_file), c.answer);
  EXPECT_EQ(status(), c.status);
}

// The failures stop at different stages. A wrong extension is refused with status 2 before any
// reading; a syntax error, a missing file or an unknown parameter ends in "Error during the
// loading" with status 1. In VerificationFails the text is well formed, but Left and Right extend
// each other, so the failure is reported as one of the control, also with status 1.
const LOAD_CASE LOAD_CASES[] = {
    {"Verified", nullptr, nullptr, "query.vl", 5, "<BDC_LANGUAGE>en</BDC_LANGUAGE>"},
    {"ExtensionInCapitals", "QUERY.VL", QUERY_KB, "QUERY.VL", 5, "<BDC_LANGUAGE>en</BDC_LANGUAGE>"},
    {"OtherExtension", "query.txt", QUERY_KB, "query.txt", 2,
     "ERROR: The file 'query.txt' has not a .vl extension."},
    {"SyntaxError", "broken.vl", "CLASS Pump ;\n  ATTRIBUTE\n    DOMAIN ;\n", "broken.vl", 1,
     "ERROR: Error on 'DOMAIN'. parse error. | ERROR: Error during the loading of the knowledge base broken.vl."},
    {"MissingFile", nullptr, nullptr, "absent.vl", 1,
     "ERROR: The file 'absent.vl' doesn't exist. | ERROR: Error during the loading of the knowledge base absent.vl."},
    // A reliability parameter the model does not take: a report of the server's table.
    {"UnknownReliabilityParameter", "omega.vl", "CLASS t ;\nFAILURE p RELIABILITY_DATA MODEL_G OMEGA 1.0 ;\n",
     "omega.vl", 1,
     "ERROR: The reliability parameter OMEGA type is unknown. | ERROR: Error during the loading of the knowledge base "
     "omega.vl."},
    {"VerificationFails", "loop.vl", "CLASS Left EXTENDS Right ;\nCLASS Right EXTENDS Left ;\n", "loop.vl", 1,
     "ERROR: The class Right is in an inheritance loop. | ERROR: The class Left is in an inheritance loop. | "
     "ERROR: Error during the control of the knowledge base."},
};

// The lambda replaces the default numeric suffix, giving names such as
// Files/KbLoading.StatusAndAnswer/MissingFile that a test filter can pick out.
INSTANTIATE_TEST_SUITE_P(Files, KbLoading, ::testing::ValuesIn(LOAD_CASES),
                         [](const ::testing::TestParamInfo<LOAD_CASE>& info) { return std::string(info.param.name); });

// query.vl verifies when loaded alone, as the Verified case shows, so the failure here can only
// come from the description file named by FILE. It brings the whole load down to status 1 instead
// of leaving a verified base without its description.
TEST_F(KbRequests, DescriptionThatFailsLeavesTheBaseUnverified) {
  write("bad.bdc", "<NOT_A_KB/>");
  EXPECT_EQ(answer_one("<LOAD_BDC_VL><FILE_VL>query.vl</FILE_VL><FILE>bad.bdc</FILE></LOAD_BDC_VL>"),
            "ERROR: Line 1 : NOT_A_KB tag is not allowed | ERROR: Error during the loading of the knowledge base query.vl.");
  EXPECT_EQ(status(), 1);
  EXPECT_EQ(api_state().model->state, VRL1_MODEL::STATE_FAILED);
}

// The refusal must not disturb the base already there: the status is still 5 afterwards. The
// answer gives the current status first and then the reason.
TEST_F(KbRequests, SecondLoadAnswersTheStatusAndThatABaseIsLoaded) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(load("query.vl"),
            "ERROR:  STATUS ERROR : \n\t\t\t Mode Status : NO_MODE, \n\t\t\t BDC status : BDC_VERIFIED | "
            "ERROR: The knowledge base has already been loaded.");
  EXPECT_EQ(status(), 5);
}

TEST_F(KbRequests, AttributeFormIgnoresChildrenAndSuppressionDeletesTheFiles) {
  // The variable could be inherited from the environment the tests are run in; removing it keeps
  // the outcome from depending on that.
  unsetenv("MMI_SIMU");
  // In the attribute form the child REPORT is not read: no summary is asked.
  EXPECT_EQ(answer_one("<LOAD_BDC_VL FILE_VL=\"query.vl\" SUPPRESSION=\"TRUE\"><REPORT>TRUE</REPORT></LOAD_BDC_VL>"),
            "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(status(), 5);
  // SUPPRESSION is given as an attribute here and is obeyed, unlike the REPORT child: the source
  // file is gone once the load has succeeded.
  EXPECT_FALSE(exists("query.vl"));
}

// The children are found by name and not by position, as SUPPRESSION stands before FILE_VL.
TEST_F(KbRequests, ChildFormWithoutSuppressionKeepsTheFiles) {
  EXPECT_EQ(answer_one("<LOAD_BDC_VL><SUPPRESSION>FAUX</SUPPRESSION><FILE_VL>query.vl</FILE_VL></LOAD_BDC_VL>"),
            "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_TRUE(exists("query.vl"));
  // A FILE attribute without a FILE_VL one is not enough: the request is then searched for a
  // FILE_VL node and fails. A base is already loaded at this point, yet the answer does not say
  // so, which shows that the request is read before that check.
  EXPECT_EQ(answer_one("<LOAD_BDC_VL FILE=\"query.bdc\"/>"),
            "ERROR: Node 'FILE_VL' not found. | ERROR: Error in reading the request 'LOAD_BDC_VL'.");
}

TEST_F(KbRequests, FirstDefinitionOfAConstantWins) {
  // The two branches declare different classes, so the class list tells which value the
  // preprocessor saw: 1 gives Small, 2 would give Large.
  write("sized.vl", "#if SIZE == 1\nCLASS Small ;\n#else\nCLASS Large ;\n#endif\n");
  EXPECT_EQ(answer_one("<LOAD_BDC_VL><PRECOMP_CST NAME=\"EMPTY\" VALUE=\"\"/>"
                       "<PRECOMP_CST NAME=\"SIZE\" VALUE=\"1\"/><PRECOMP_CST NAME=\"SIZE\" VALUE=\"2\"/>"
                       "<FILE_VL>sized.vl</FILE_VL></LOAD_BDC_VL>"),
            "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  // VARLAN is in the list though sized.vl does not declare it: it is the root class of every
  // knowledge base loaded here.
  EXPECT_EQ(answer_one("<LIST_CLASSES/>"),
            "<LIST_CLASSES><CLASS>VARLAN</CLASS><CLASS>Small</CLASS></LIST_CLASSES>");
  // The constant without a value was never defined.
  EXPECT_EQ(api_state().model->names.find("EMPTY"), 0u);
}

// One request over the query knowledge base and its answer.
struct QUERY_CASE {
  const char* name;
  const char* request;
  // An empty string means one ANSWER without content, which differs from an empty list element:
  // InverseInterfacesFilteredByNoName expects the first, InverseInterfacesAcceptingNothing the
  // second.
  const char* answer;
};
void PrintTo(const QUERY_CASE& c, std::ostream* out) { *out << c.name; }

class Queries : public KbRequests, public ::testing::WithParamInterface<QUERY_CASE> {};

TEST_P(Queries, Answer) {
  // Each case loads the base anew, so no query depends on an earlier one. The assertion ends the
  // case if that fails, since every answer would then be only a status error.
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(answer_one(GetParam().request), GetParam().answer);
}

// Several answers follow from details of QUERY_KB. Classes in LIST_OBJECTS come in the order of
// their first object, so t1 puts Turbine before Pump. The failure drift has no reliability data
// and is left out. p1 holds t1 in both feeds and spare, but only feeds is listed, because spare is
// NOT VISIBLE. Both interfaces accept the kind Machine, so Turbine is accepted as its descendant
// while Valve is not.
const QUERY_CASE QUERY_CASES[] = {
    {"ObjectsOfAClassAndItsDescendants", "<LIST_OBJECTS><CLASS>Pump</CLASS></LIST_OBJECTS>",
     "<LIST_OBJECTS><CLASS><NAME>Turbine</NAME><OBJECT>t1</OBJECT></CLASS>"
     "<CLASS><NAME>Pump</NAME><OBJECT>p1</OBJECT></CLASS></LIST_OBJECTS>"},
    {"AllObjects", "<LIST_OBJECTS/>",
     "<LIST_OBJECTS><CLASS><NAME>Machine</NAME><OBJECT>m1</OBJECT></CLASS>"
     "<CLASS><NAME>Turbine</NAME><OBJECT>t1</OBJECT></CLASS><CLASS><NAME>Valve</NAME><OBJECT>v1</OBJECT></CLASS>"
     "<CLASS><NAME>Pump</NAME><OBJECT>p1</OBJECT></CLASS></LIST_OBJECTS>"},
    {"DeducedObjectsOnly", "<LIST_OBJECTS><DEDUCED_OBJECT/></LIST_OBJECTS>", "<LIST_OBJECTS/>"},
    {"ObjectsOfAnUnknownClass", "<LIST_OBJECTS><CLASS>Rotor</CLASS></LIST_OBJECTS>",
     "ERROR: The class 'Rotor' is not defined."},
    {"VariableByExactName",
     "<LIST_OBJECT_VARIABLES><OBJECT>p1</OBJECT><VARIABLE>speed</VARIABLE></LIST_OBJECT_VARIABLES>",
     "<LIST_VARIABLES><ATTRIBUT><NAME>speed</NAME><EDITION>MODIFIABLE</EDITION><ROLE>STANDARD</ROLE>"
     "<DOMAIN><TYPE>REEL</TYPE></DOMAIN><REINIT>FAUX</REINIT><DEFAULT>1</DEFAULT></ATTRIBUT></LIST_VARIABLES>"},
    {"FailuresOfAClass", "<LIST_FAILURES><CLASS>Turbine</CLASS></LIST_FAILURES>",
     "<LIST_FAILURES><FAILURE><NAME>wear</NAME><DEFAULT_MODEL>GLM</DEFAULT_MODEL><FIAB_MODELS><GLM><GAMMA>0</GAMMA>"
     "<LAMBDA>0.001</LAMBDA><MU>0.1</MU></GLM></FIAB_MODELS></FAILURE><FAILURE><NAME>jam</NAME>"
     "<DEFAULT_MODEL>GLM</DEFAULT_MODEL><FIAB_MODELS><GLM><GAMMA>0</GAMMA><LAMBDA>0.002</LAMBDA><MU>0.2</MU></GLM>"
     "</FIAB_MODELS></FAILURE></LIST_FAILURES>"},
    {"OneFailureOfAnObject",
     "<LIST_FAILURES_OBJ><OBJECT>m1</OBJECT><FAILURE>jam</FAILURE></LIST_FAILURES_OBJ>",
     "<LIST_FAILURES><FAILURE><NAME>jam</NAME><DEFAULT_MODEL>GLM</DEFAULT_MODEL><FIAB_MODELS><GLM><GAMMA>0</GAMMA>"
     "<LAMBDA>0.002</LAMBDA><MU>0.2</MU></GLM></FIAB_MODELS></FAILURE></LIST_FAILURES>"},
    {"InterfacesOfAnObject",
     "<LIST_OBJECT_INTERFACES><OBJECT>p1</OBJECT><INTERFACE>feeds</INTERFACE></LIST_OBJECT_INTERFACES>",
     "<LIST_INTERFACES><INTERFACE><NAME>feeds</NAME><EDITION>MODIFIABLE</EDITION><KIND>Machine</KIND>"
     "<CARDINALITY_MIN>0</CARDINALITY_MIN><CARDINALITY_MAX>INFINI</CARDINALITY_MAX><OBJECT>t1</OBJECT>"
     "<OBJECT>m1</OBJECT></INTERFACE></LIST_INTERFACES>"},
    {"InverseInterfacesOfAnObject",
     "<LIST_INVERSES_INTERFACES><OBJECT>t1</OBJECT></LIST_INVERSES_INTERFACES>",
     "<LIST_INVERSES_INTERFACES><OBJECT><NAME>p1</NAME><INTERFACE>feeds</INTERFACE></OBJECT>"
     "</LIST_INVERSES_INTERFACES>"},
    {"InverseInterfacesOfAClass",
     "<LIST_INVERSES_INTERFACES><CLASS>Turbine</CLASS></LIST_INVERSES_INTERFACES>",
     "<LIST_INVERSES_INTERFACES><CLASS><NAME>Pump</NAME><INTERFACE>feeds</INTERFACE></CLASS>"
     "<CLASS><NAME>Turbine</NAME><INTERFACE>feeds</INTERFACE></CLASS></LIST_INVERSES_INTERFACES>"},
    {"InverseInterfacesAcceptingNothing",
     "<LIST_INVERSES_INTERFACES><CLASS>Valve</CLASS></LIST_INVERSES_INTERFACES>",
     "<LIST_INVERSES_INTERFACES/>"},
    {"InverseInterfacesFilteredByNoName",
     "<LIST_INVERSES_INTERFACES><OBJECT>t1</OBJECT><INTERFACE>no_such_name</INTERFACE>"
     "</LIST_INVERSES_INTERFACES>",
     ""},
    {"ParentClasses", "<LIST_FATHERS_CLASSES><CLASS>Turbine</CLASS></LIST_FATHERS_CLASSES>",
     "<LIST_FATHERS_CLASSES><CLASS>VARLAN</CLASS><CLASS>Machine</CLASS><CLASS>Pump</CLASS></LIST_FATHERS_CLASSES>"},
    {"ChildClasses", "<LIST_CHILDREN_CLASSES><CLASS>Machine</CLASS></LIST_CHILDREN_CLASSES>",
     "<LIST_CHILDREN_CLASSES><CLASS>Pump</CLASS><CLASS>Turbine</CLASS></LIST_CHILDREN_CLASSES>"},
    {"TerminalClasses", "<LIST_TERMINAL_CLASSES/>",
     "<LIST_TERMINAL_CLASSES><CLASS>Turbine</CLASS><CLASS>Valve</CLASS></LIST_TERMINAL_CLASSES>"},
    {"ClassWithoutName", "<LIST_VARIABLES><CLASS></CLASS></LIST_VARIABLES>",
     "ERROR: The class name is not defined."},
    {"ClassMissing", "<LIST_VARIABLES/>",
     "ERROR: Node 'CLASS' not found. | ERROR: Error in reading the request 'LIST_VARIABLES'."},
    {"UnknownObject", "<LIST_OBJECT_VARIABLES><OBJECT>q9</OBJECT></LIST_OBJECT_VARIABLES>",
     "ERROR: The object 'q9' is not defined."},
    {"ExpressionForAnObjectAndAClass",
     "<VERIFY_EXPR_VRL1><OBJECT>p1</OBJECT><CLASS>Pump</CLASS><EXPR>speed</EXPR></VERIFY_EXPR_VRL1>",
     "ERROR: Error in reading the request 'VERIFY_EXPR_VRL1'."},
    {"ExpressionMissing", "<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS></VERIFY_EXPR_VRL1>",
     "ERROR: Node 'EXPR' not found. | ERROR: Error in reading the request 'VERIFY_EXPR_VRL1'."},
    {"ExpressionForAnUnknownVariable",
     "<VERIFY_EXPR_VRL1><OBJECT>p1</OBJECT><EXPR>speed</EXPR><VARIABLE>flow</VARIABLE></VERIFY_EXPR_VRL1>",
     "ERROR: The object p1 has no attribute flow."},
    {"ExpressionThatDoesNotParse", "<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS><EXPR>speed +* 2</EXPR></VERIFY_EXPR_VRL1>",
     "ERROR: Error on '*'. parse error."},
    {"ExpressionOfAClassInItsDomain",
     "<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS><EXPR>speed * 2</EXPR><DOMAIN>REAL</DOMAIN></VERIFY_EXPR_VRL1>",
     "INFO: Verifying successfully finished"},
    {"ExpressionOfAClassOutsideItsDomain",
     "<VERIFY_EXPR_VRL1><CLASS>Pump</CLASS><EXPR>speed * 2</EXPR><DOMAIN>BOOLEAN</DOMAIN></VERIFY_EXPR_VRL1>",
     "ERROR: the domain of speed *  2 is unsuitable.\n\tRequired Domain : BOOLEAN.\n\tResulted Domain : REAL."},
    {"ExpressionAgainstAVariableOfAnObject",
     "<VERIFY_EXPR_VRL1><OBJECT>p1</OBJECT><EXPR>speed_max / 2</EXPR><VARIABLE>speed</VARIABLE></VERIFY_EXPR_VRL1>",
     "INFO: Verifying successfully finished"},
    {"ExpressionNamingAnUnknownVariable", "<VERIFY_EXPR_VRL1><EXPR>flow + 1</EXPR></VERIFY_EXPR_VRL1>",
     "ERROR: The element flow can't be accessed."},
    {"Summary", "<LIST_BDC/>",
     "<LIST_BDC><STAGE>__ARBRE__</STAGE><CLASS><NAME>VARLAN</NAME></CLASS><CLASS><NAME>Machine</NAME>"
     "<FATHER>VARLAN</FATHER></CLASS><CLASS><NAME>Pump</NAME><FATHER>VARLAN</FATHER><FATHER>Machine</FATHER></CLASS>"
     "<CLASS><NAME>Turbine</NAME><FATHER>VARLAN</FATHER><FATHER>Machine</FATHER><FATHER>Pump</FATHER></CLASS>"
     "<CLASS><NAME>Valve</NAME><FATHER>VARLAN</FATHER></CLASS><OBJECT><NAME>m1</NAME><CLASS>Machine</CLASS></OBJECT>"
     "<OBJECT><NAME>t1</NAME><CLASS>Turbine</CLASS></OBJECT><OBJECT><NAME>v1</NAME><CLASS>Valve</CLASS></OBJECT>"
     "<OBJECT><NAME>p1</NAME><CLASS>Pump</CLASS></OBJECT></LIST_BDC>"},
    {"LegalName", "<VERIFY_ID_VRL1><NAME>pump_2</NAME></VERIFY_ID_VRL1>", "INFO: Verifying successfully finished"},
    {"NameWithBlanksAndADigitFirst", "<VERIFY_ID_VRL1><NAME>2 pumps</NAME></VERIFY_ID_VRL1>",
     "INFO: Verifying successfully finished"},
    {"NameWithABar", "<VERIFY_ID_VRL1><NAME>a|b</NAME></VERIFY_ID_VRL1>", "ERROR: The string \"a|b\" isn't a VARLAN ID"},
    {"EmptyName", "<VERIFY_ID_VRL1><NAME></NAME></VERIFY_ID_VRL1>", "ERROR: The string \"\" isn't a VARLAN ID"},
    {"NameMissing", "<VERIFY_ID_VRL1/>",
     "ERROR: Node 'NAME' not found. | ERROR: Error in reading the request 'VERIFY_ID_VRL1'."},
};

// Running one entry alone is possible by its name, for example Requests/Queries.Answer/LegalName.
INSTANTIATE_TEST_SUITE_P(Requests, Queries, ::testing::ValuesIn(QUERY_CASES),
                         [](const ::testing::TestParamInfo<QUERY_CASE>& info) { return std::string(info.param.name); });

// Here REPORT is a child in a request without attributes, so it is read, and the summary follows
// the language as a second element. It carries the content of the Summary case of LIST_BDC in
// another shape: the root is BDC and the stage name sits in its own NAME node.
TEST_F(KbRequests, SummaryAskedWithTheLoad) {
  EXPECT_EQ(answer_one("<LOAD_BDC_VL><REPORT>VRAI</REPORT><FILE_VL>query.vl</FILE_VL></LOAD_BDC_VL>"),
            "<BDC_LANGUAGE>en</BDC_LANGUAGE> | <BDC><STAGE><NAME>__ARBRE__</NAME></STAGE><CLASS><NAME>VARLAN</NAME></CLASS>"
            "<CLASS><NAME>Machine</NAME><FATHER>VARLAN</FATHER></CLASS><CLASS><NAME>Pump</NAME><FATHER>VARLAN</FATHER>"
            "<FATHER>Machine</FATHER></CLASS><CLASS><NAME>Turbine</NAME><FATHER>VARLAN</FATHER><FATHER>Machine</FATHER>"
            "<FATHER>Pump</FATHER></CLASS><CLASS><NAME>Valve</NAME><FATHER>VARLAN</FATHER></CLASS><OBJECT><NAME>m1</NAME>"
            "<CLASS>Machine</CLASS></OBJECT><OBJECT><NAME>t1</NAME><CLASS>Turbine</CLASS></OBJECT><OBJECT><NAME>v1</NAME>"
            "<CLASS>Valve</CLASS></OBJECT><OBJECT><NAME>p1</NAME><CLASS>Pump</CLASS></OBJECT></BDC>");
}

TEST_F(KbRequests, KnowledgeBaseWrittenAsXml) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(answer_one("<WRITE_BDC><FILE>written.xml</FILE></WRITE_BDC>"), "INFO: Knowledge file successfully generated");
  // Reading the file back with the project's own parser proves that it is well-formed XML; apart
  // from that only the root's name is checked.
  XML_PARSER reader(&main_reporter());
  ASSERT_TRUE(reader.parse_file("written.xml"));
  ASSERT_NE(reader.root(), nullptr);
  EXPECT_STREQ(reader.root()->name(), "BDC");
}

// This calls the evaluation directly and not through `handler`, so the test itself must supply
// what a request normally sets: the element that receives the answer and the current object.
TEST_F(KbRequests, ExpressionEvaluatedForAnObject) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  XML_NODE answer("ANSWER");
  api_set_answer_element(&answer);
  api_state().current_object = api_state().model->find_object(api_state().model->names.find("p1"));
  // The value also shows operator precedence: 2 * 3 + 1 gives 7, where adding first would give 8.
  EXPECT_TRUE(api_evaluate_expression("2 * 3 + 1"));
  api_drop_request_state();
  // `answer` is a local variable, so the shared pointer to it must be cleared before the test
  // returns. It is done ahead of the assertions below because a failing ASSERT leaves the function
  // at once.
  api_set_answer_element(nullptr);
  const XML_NODE* element = answer.child("EVALUATE_EXPR_VRL1");
  ASSERT_NE(element, nullptr);
  EXPECT_STREQ(element->child_text("EXPR_VALUE"), "7");
}

// SetUp has created a model, but nothing was loaded into it. The request is turned down on the
// status alone, without an empty list being returned.
TEST_F(KbRequests, ListsWaitForAVerifiedBase) {
  EXPECT_EQ(answer_one("<LIST_CLASSES/>"),
            "ERROR:  STATUS ERROR : \n\t\t\t Mode Status : NO_MODE, \n\t\t\t BDC status : BDC_NOT_LOADED");
}

TEST_F(KbRequests, ExpressionThatDoesNotParseIsEchoed) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  XML_NODE answer("ANSWER");
  api_set_answer_element(&answer);
  // Failure is told in two ways: the call returns false, and the answer still gets an
  // EVALUATE_EXPR_VRL1 element whose value is the expression's own text in place of a result.
  EXPECT_FALSE(api_evaluate_expression("speed +* 2"));
  api_set_answer_element(nullptr);
  const XML_NODE* element = answer.child("EVALUATE_EXPR_VRL1");
  ASSERT_NE(element, nullptr);
  EXPECT_STREQ(element->child_text("EXPR_VALUE"), "speed +* 2");
  // Positions of children count from 1, so this is the first child of the answer.
  EXPECT_EQ(answer.child_index("ERROR"), 1u);  // The parser's diagnostic first.
}

TEST_F(KbRequests, FactBaseLoadsOnceAndLeavesNoCopy) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  std::filesystem::create_directory("other");
  // The configuration is there to show that it does not outlast the load: the count checked below
  // is 0 although the file declares one.
  write("other/facts.vl", "OBJECT q1 IS_A Pump ;\nCONFIGURATION summer VALUES speed OF q1 = 2 ;\n");
  write("facts.vl", "OBJECT q2 IS_A Pump ;\n");
  // Gives the names of all files and folders below the working folder, sorted because directory
  // iteration has no specified order and two listings must be comparable.
  auto listing = [] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
      names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // Taken after the test has written its own files, so that any difference at the end comes from
  // the two fact-base loads.
  const std::vector<std::string> before = listing();
  EXPECT_EQ(answer_one("<LOAD_BDF_VL FILE=\"other/facts.vl\"/>"),
            "INFO: Study successfully loaded and verified : 'other/facts.vl'");
  EXPECT_TRUE(api_state().fact_base_loaded);
  VRL0_MODEL& model = *api_state().model;
  EXPECT_NE(model.objects.find_name(model.names.find("q1")), nullptr);
  EXPECT_EQ(model.configurations.count(), 0u);  // The load ends by resetting the instantiation.
  EXPECT_EQ(answer_one("<LOAD_BDF_VL FILE=\"facts.vl\"/>"), "ERROR: The study has already been loaded.");
  // The refused file was not read in part either: its object q2 is absent from the model.
  EXPECT_EQ(model.objects.find_name(model.names.find("q2")), nullptr);
  EXPECT_EQ(status(), 5);
  EXPECT_EQ(listing(), before);
}

TEST_F(KbRequests, FailedFactBaseLeavesItsStatus) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  // The first line is correct and the second lacks its class name, so the reader fails after it
  // has already met a valid object.
  write("facts.vl", "OBJECT q1 IS_A Pump ;\nOBJECT q2 IS_A ;\n");
  EXPECT_EQ(answer_one("<LOAD_BDF_VL><FILE>facts.vl</FILE></LOAD_BDF_VL>"),
            "ERROR: Error on ';'. parse error, expecting `ID'. | ERROR: Error during the loading of the study.");
  // The status drops from 5 to 4: the knowledge base stays loaded, but the state is no longer the
  // verified one that the load started from.
  EXPECT_EQ(status(), 4);
  EXPECT_FALSE(api_state().fact_base_loaded);
}

TEST_F(KbRequests, FactBaseThatDoesNotVerifyLeavesTheObjectsUnchecked) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  // The syntax is correct and only the class Boiler is unknown, so the error arises in the control
  // of the study and not in its reading.
  write("facts.vl", "OBJECT q1 IS_A Boiler ;\n");
  const std::string text = answer_one("<LOAD_BDF_VL FILE=\"facts.vl\"/>");
  // Only the closing message is searched for; the diagnostics that may come before it are not
  // fixed by this test.
  EXPECT_NE(text.find("ERROR: Error during the control of the study."), std::string::npos) << text;
  EXPECT_FALSE(api_state().fact_base_loaded);
  EXPECT_EQ(status(), 4);
}

// Fact-base loads refused before the reader is reached.
struct FACT_BASE_CASE {
  const char* name;
  // False leaves the model empty, to reach the refusal that depends on the status.
  bool load_kb;
  const char* request;
  const char* answer;
};
void PrintTo(const FACT_BASE_CASE& c, std::ostream* out) { *out << c.name; }

class FactBaseRefused : public KbRequests, public ::testing::WithParamInterface<FACT_BASE_CASE> {};

TEST_P(FactBaseRefused, Answer) {
  if (GetParam().load_kb) {
    ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  }
  // The content is a valid fact base, so the extension is the only reason left for refusing this
  // file.
  write("facts.txt", "OBJECT q1 IS_A Pump ;\n");
  EXPECT_EQ(answer_one(GetParam().request), GetParam().answer);
}

// The cases show the order of the checks. WithoutKnowledgeBase names facts.vl, which does not
// exist, and still gets the status error, so the status is looked at before the file. A request
// without a file is treated as one with an empty name, which fails the extension check before
// anyone looks for the file.
const FACT_BASE_CASE FACT_BASE_CASES[] = {
    {"WithoutKnowledgeBase", false, "<LOAD_BDF_VL><FILE>facts.vl</FILE></LOAD_BDF_VL>",
     "ERROR:  STATUS ERROR : \n\t\t\t Mode Status : NO_MODE, \n\t\t\t BDC status : BDC_NOT_LOADED"},
    {"OtherExtension", true, "<LOAD_BDF_VL><FILE>facts.txt</FILE></LOAD_BDF_VL>",
     "ERROR: The file 'facts.txt' has not a .vl extension."},
    {"MissingFile", true, "<LOAD_BDF_VL><FILE>absent.vl</FILE></LOAD_BDF_VL>",
     "ERROR: The file 'absent.vl' doesn't exist."},
    {"NoFile", true, "<LOAD_BDF_VL/>", "ERROR: The file '' has not a .vl extension."},
};

INSTANTIATE_TEST_SUITE_P(Requests, FactBaseRefused, ::testing::ValuesIn(FACT_BASE_CASES),
                         [](const ::testing::TestParamInfo<FACT_BASE_CASE>& info) { return std::string(info.param.name); });

// No fact base is loaded first: the objects written are the system objects that the knowledge base
// itself declares.
TEST_F(KbRequests, FactBaseWrittenAsXml) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(answer_one("<WRITE_BDF><FILE>facts.xml</FILE></WRITE_BDF>"), "INFO: Study file successfully generated");
  XML_PARSER reader(&main_reporter());
  ASSERT_TRUE(reader.parse_file("facts.xml"));
  ASSERT_NE(reader.root(), nullptr);
  EXPECT_STREQ(reader.root()->name(), "BDF");
  std::vector<std::string> objects;
  // Children are numbered from 1, hence the start at 1 and the inclusive upper bound.
  for (std::uint32_t k = 1; k <= reader.root()->child_count(); ++k)
    objects.push_back(reader.root()->child_at(k)->child_text("NAME"));
  // The file keeps the order in which QUERY_KB declares the objects, not an alphabetical one or
  // one by class.
  EXPECT_EQ(objects, (std::vector<std::string>{"m1", "t1", "v1", "p1"}));
}

TEST_F(KbRequests, FactBaseWritersRefuseWhatTheyCannotWrite) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(answer_one("<WRITE_BDF><FILE>missing/facts.xml</FILE></WRITE_BDF>"),
            "ERROR: The file missing/facts.xml can't be created.");
  // A missing folder makes the write fail; the server does not create it on the way.
  EXPECT_FALSE(exists("missing"));
  EXPECT_EQ(answer_one("<WRITE_BDF_VL><FILE>missing/facts.vl</FILE></WRITE_BDF_VL>"),
            "ERROR: The file missing/facts.vl can't be created.");
  EXPECT_EQ(answer_one("<WRITE_BDF/>"), "ERROR: Node 'FILE' not found. | ERROR: Error in reading the request 'WRITE_BDF'.");
}

// A fact base written as text and as XML, then the text loaded into a fresh model and
// both written again: the same files.
TEST_F(KbRequests, WrittenFactBasesReadBackEqual) {
  // The text gathers what is easily lost in writing: doubled quotes inside a description, a link
  // to q2 before q2 is declared, a failure whose parameters replace those of the class, and a
  // value given as an expression.
  write("facts.vl",
        "OBJECT q1 IS_A Pump ;\n"
        "  DESCRIPTION \"first \"\"pump\"\"\" ;\n"
        "  INTERFACE feeds = q2 m1 ;\n"
        "  ATTRIBUTE speed = 3.25 ;\n"
        "  FAILURE wear RELIABILITY_DATA MODEL_GLM GAMMA 0.0 LAMBDA 5.0E-3 MU 0.5 ;\n"
        "OBJECT q2 IS_A Turbine ;\n"
        "  ATTRIBUTE speed_max = 1.0 / 3.0 ;\n");
  // Index 0 holds what was written after loading facts.vl, index 1 what was written after loading
  // written0.vl, the output of the first round.
  std::string texts[2], documents[2];
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      // A second load into the same model would be refused, for the knowledge base as for the
      // study, so the second round needs both a new model and a cleared flag.
      ASSERT_TRUE(api_create_model());
      api_state().fact_base_loaded = false;
    }
    ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
    const std::string source = round == 0 ? "facts.vl" : "written0.vl";
    ASSERT_EQ(answer_one("<LOAD_BDF_VL><FILE>" + source + "</FILE></LOAD_BDF_VL>"),
              "INFO: Study successfully loaded and verified : '" + source + "'");
    const std::string name = "written" + std::to_string(round);
    EXPECT_EQ(answer_one("<WRITE_BDF_VL><FILE>" + name + ".vl</FILE></WRITE_BDF_VL>"),
              "INFO: Study file successfully generated");
    EXPECT_EQ(answer_one("<WRITE_BDF><FILE>" + name + ".xml</FILE></WRITE_BDF>"),
              "INFO: Study file successfully generated");
    texts[round] = read(name + ".vl");
    documents[round] = read(name + ".xml");
  }
  // Equal files show that writing and reading lose nothing between them from the first output on,
  // but not that this output was complete; the search for single parts below covers that.
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(documents[1], documents[0]);
  // The parts also fix the form of the values: 5.0E-3 is written as 0.005, while 1.0 / 3.0 stays
  // an expression and is not computed. The system object p1 appears as well, so the second round
  // reads it over a base that already declares it.
  for (const char* part : {"OBJECT q1 IS_A Pump;", "feeds", "= q2 m1;", "= 3.25;", "LAMBDA 0.005", "= 1.0 / 3.0;", "SYSTEM_OBJECT p1 IS_A Pump;"})
    EXPECT_NE(texts[0].find(part), std::string::npos) << part << "\n" << texts[0];
}

TEST_F(KbRequests, KnowledgeBaseWrittenAsText) {
  ASSERT_EQ(load("query.vl"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  EXPECT_EQ(answer_one("<WRITE_BDC_VL><FILE>written.vl</FILE></WRITE_BDC_VL>"),
            "INFO: Knowledge file successfully generated");
  const std::string text = read("written.vl");
  EXPECT_NE(text.find("CLASS Turbine"), std::string::npos) << text;
  // Same rule as for the fact-base writers: a path through a missing folder is answered with an
  // error, even though the same base was written without trouble just before.
  EXPECT_EQ(answer_one("<WRITE_BDC_VL><FILE>missing/written.vl</FILE></WRITE_BDC_VL>"),
            "ERROR: The file missing/written.vl can't be created.");
}

}  // namespace
