// model_edits_test.cpp: objects, variables, reliability data and interfaces edited through
// requests answered by the server in a private folder, with the fact base written as XML
// afterwards to show what each edit left in the model.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "server/api_state.h"
#include "server/message_handler.h"
#include "request_answers.h"
#include "server_folder.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// tests/data/server/edits_kb.vl: groups faults and checks; Machine (speed, failure wear with
// reliability data), Pump extending it with the interfaces feeds and spare (at most one),
// Valve; system objects v1, m1 and p1 (p1 feeds m1).
const std::string EDITS_KB = std::string(VRL_TEST_DATA) + "/server/edits_kb.vl";

// Fixture in which one handler answers requests against a model with a loaded knowledge base. The
// model belongs to the process and not to the handler, so it is created afresh before and after
// each test. Tests edit through answer() and look at the outcome through fact_base() or
// object_xml().
class ModelEdits : public SERVER_FOLDER {
 protected:
  // The order matters: the private folder comes first because the file names used afterwards are
  // relative, and the model must exist before a knowledge base is loaded into it. ASSERT stops at
  // the first failed step, and the test body is then skipped.
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    set_language(2);
    ASSERT_TRUE(api_create_model());
    ASSERT_TRUE(handler.read_parameters(nullptr));
    // The server loads a copy under a short relative name, so the requests don't depend on where
    // the test data are kept.
    std::filesystem::copy_file(EDITS_KB, "kb.vl");
    // Compares the whole answer, so an error or a warning added to it ends the setup here and not
    // in a later edit that would be harder to explain.
    ASSERT_EQ(answer("<LOAD_BDC_VL><FILE_VL>kb.vl</FILE_VL></LOAD_BDC_VL>"), "<BDC_LANGUAGE>en</BDC_LANGUAGE>");
  }
  void TearDown() override {
    restore_languages();
    // A new model replaces the edited one, so its objects and its knowledge base don't reach the
    // next test.
    api_create_model();
    SERVER_FOLDER::TearDown();
  }
  // Both catalogues are set together so that they never differ in these tests: 2 for the English
  // texts and 1 for the French ones. restore_languages() in TearDown() ends the effect.
  static void set_language(int language) {
    main_catalogue().language = language;
    keyword_catalogue().language = language;
  }

  // The answer to one request (see request_answers).
  std::string answer(const std::string& request) {
    const std::vector<std::string> answers = request_answers(handler, request);
    // A request is expected to give exactly one answer. Any other number becomes a text such as
    // "(2 answers)", which matches no expected answer and shows the count in the failure.
    return answers.size() == 1 ? answers[0] : "(" + std::to_string(answers.size()) + " answers)";
  }

  // The fact base written as XML, on one line, and the one OBJECT element of `object`
  // ("" when absent).
  std::string fact_base() {
    // Removes the file of the call before. If the write request then failed, an old file would
    // otherwise be read back and make a broken edit look as if it had changed nothing.
    std::filesystem::remove("fb.xml");
    // The answer is not looked at: if no file was written, the reading below fails and gives
    // "(unreadable)".
    answer("<WRITE_BDF><FILE>fb.xml</FILE></WRITE_BDF>");
    XML_PARSER reader(&main_reporter());
    if (!reader.parse_file("fb.xml") || reader.root() == nullptr) return "(unreadable)";
    std::ostringstream line;
    // The level -1 writes the tree without indentation or line ends, so it can be compared with
    // plain strings.
    reader.root()->write(line, -1);
    return line.str();
  }
  std::string object_xml(const std::string& object) {
    const std::string base = fact_base();
    // The closing NAME tag is part of the searched text, so asking for "p" would not find "pA".
    // Looking for NAME right after OBJECT also passes over the members of an interface, which are
    // written as <OBJECT>m1</OBJECT>.
    const std::string start = "<OBJECT><NAME>" + object + "</NAME>";
    const std::size_t from = base.find(start);
    if (from == std::string::npos) return "";
    const std::size_t to = base.find("</OBJECT>", from);
    // 9 is the length of "</OBJECT>", so the closing tag is included. The cut is made at the first
    // one after the start, which is the object's own when it has no interface members, as with vX
    // and pA in the tests that call this.
    return base.substr(from, to + 9 - from);
  }

  // One handler serves all requests of a test, from the loading of the knowledge base in SetUp()
  // on, so later requests see what earlier ones did.
  MESSAGE_HANDLER handler;
};

// A request and its whole answer.
struct EDIT_STEP {
  const char* request;
  // Compared as a whole, with its "INFO: " or "ERROR: " prefix.
  const char* answer;
};

// A sequence of edits with every answer, then the fact base that results.
TEST_F(ModelEdits, SequenceWrittenToFactBase) {
  // The steps build on each other and can't be reordered freely: `mode` has to exist before its
  // label is set, `tmp` is renamed to `level` before `level` is deleted, and pB takes its place in
  // the interfaces before it is renamed. Two steps are refused on purpose in the middle, to show
  // that the steps after them still work on an intact model.
  const EDIT_STEP steps[] = {
      {"<CREATE_OBJECT><OBJECT>pA</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>", "INFO: Object 'pA' successfully created"},
      {"<CREATE_OBJECT><OBJECT>pB</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>", "INFO: Object 'pB' successfully created"},
      {"<CREATE_OBJECT><OBJECT>vX</OBJECT><CLASS>Valve</CLASS></CREATE_OBJECT>", "INFO: Object 'vX' successfully created"},
      // An enumerated attribute, then its default, label, role and edition.
      {"<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DOMAIN><TYPE>ENUM</TYPE>"
       "<ENUM_VALUE>on</ENUM_VALUE><ENUM_VALUE>off</ENUM_VALUE></DOMAIN></CREATE_ATTRIBUT>",
       "INFO: The variable 'mode' successfully created"},
      {"<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DEFAULT>'off'</DEFAULT><LABEL>Mode</LABEL>"
       "<ROLE>STANDARD</ROLE><EDITION>VISIBLE</EDITION></SET_VARIABLE>",
       "INFO: The variable 'mode' successfully modified"},
      // Only the label: domain and default stay.
      {"<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><LABEL>Running mode</LABEL></SET_VARIABLE>",
       "INFO: The variable 'mode' successfully modified"},
      {"<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>speed</VARIABLE><LABEL>Speed</LABEL></SET_VARIABLE>",
       "ERROR: The variable speed is defined in the class Pump of the object pA, thus it shouldn't be modified."},
      {"<CREATE_CONSTANT><OBJECT>pA</OBJECT><VARIABLE>size</VARIABLE><DOMAIN><TYPE>ENTIER</TYPE></DOMAIN>"
       "</CREATE_CONSTANT>",
       "INFO: The variable 'size' successfully created"},
      {"<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>size</VARIABLE><DEFAULT>2 * 3</DEFAULT></SET_VARIABLE>",
       "INFO: The variable 'size' successfully modified"},
      {"<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>tmp</VARIABLE><DOMAIN><TYPE>REEL</TYPE></DOMAIN></CREATE_ATTRIBUT>",
       "INFO: The variable 'tmp' successfully created"},
      {"<MODIFY_NAME_VARIABLE><OBJECT>pA</OBJECT><OLD_NAME>tmp</OLD_NAME><NEW_NAME>level</NEW_NAME></MODIFY_NAME_VARIABLE>",
       "INFO: The variable 'tmp' successfully renamed in 'level'"},
      {"<DELETE_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>level</VARIABLE></DELETE_VARIABLE>",
       "INFO: The variable 'level' successfully deleted"},
      // A failure and its reliability models.
      {"<CREATE_FAILURE><OBJECT>pA</OBJECT><VARIABLE>leak</VARIABLE></CREATE_FAILURE>",
       "INFO: The variable 'leak' successfully created"},
      {"<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><DEFAULT_MODEL>GLM</DEFAULT_MODEL>"
       "<LIST_GROUPS><GROUP>faults</GROUP></LIST_GROUPS><FIAB_MODELS>"
       "<GLM><GAMMA>0.0</GAMMA><LAMBDA>2.0E-3</LAMBDA><MU>0.5</MU></GLM></FIAB_MODELS></SET_FAILURE>",
       "INFO: The variable 'leak' successfully modified"},
      // Interfaces: added, an unknown name changing nothing, removed, replaced.
      {"<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>pB</INT_OBJECT>"
       "<INT_OBJECT>m1</INT_OBJECT></ADD_OBJECT_INTERFACE>",
       "INFO: The interface feeds objects successfully modified"},
      {"<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>p1</INT_OBJECT>"
       "<INT_OBJECT>q9</INT_OBJECT></ADD_OBJECT_INTERFACE>",
       "ERROR: The object 'q9' is not defined."},
      {"<DELETE_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
       "</DELETE_OBJECT_INTERFACE>",
       "INFO: The interface feeds objects successfully modified"},
      {"<ADD_OBJECT_INTERFACE><OBJECT>p1</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>pB</INT_OBJECT>"
       "</ADD_OBJECT_INTERFACE>",
       "INFO: The interface feeds objects successfully modified"},
      {"<REPLACE_OBJECT_INTERFACE><OBJECT>pB</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>p1</INT_OBJECT>"
       "<INT_OBJECT>pA</INT_OBJECT></REPLACE_OBJECT_INTERFACE>",
       "INFO: The interface feeds objects successfully modified"},
      // Objects renamed and deleted: no interface keeps the old name.
      {"<MODIFY_NAME_OBJECT><OLD_NAME>pB</OLD_NAME><NEW_NAME>pC</NEW_NAME></MODIFY_NAME_OBJECT>",
       "INFO: The object name 'pB' successfully modified"},
  };
  // EXPECT lets the remaining steps run after a wrong answer; the request is printed since the
  // answer alone may not tell which step it was.
  for (const EDIT_STEP& step : steps) EXPECT_EQ(answer(step.request), step.answer) << step.request;
  // System objects first, as the knowledge base gave them; pB is pC in every interface.
  const std::string system_objects = "<BDF><OBJECT><NAME>v1</NAME><CLASS>Valve</CLASS></OBJECT>"
      "<OBJECT><NAME>m1</NAME><CLASS>Machine</CLASS></OBJECT>";
  // Shared by both expected fact bases, as deleting other objects must not touch pA's variables.
  // It stops before the closing OBJECT tag because an interface may follow. `tmp`, later `level`,
  // is missing since it was deleted. The constant keeps its expression "2 * 3" unevaluated,
  // whereas the model parameters are written as numbers: 0.0 as 0 and 2.0E-3 as 0.002.
  const std::string pa_variables = "<OBJECT><NAME>pA</NAME><CLASS>Pump</CLASS><ATTRIBUT><NAME>mode</NAME><EDITION>VISIBLE</EDITION>"
      "<ROLE>STANDARD</ROLE><LABEL>Running mode</LABEL><DOMAIN><TYPE>ENUM</TYPE><ENUM_VALUE>on</ENUM_VALUE>"
      "<ENUM_VALUE>off</ENUM_VALUE></DOMAIN><REINIT>FAUX</REINIT><DEFAULT>'off'</DEFAULT></ATTRIBUT>"
      "<CONSTANT><NAME>size</NAME><DOMAIN><TYPE>ENTIER</TYPE></DOMAIN><DEFAULT>2 * 3</DEFAULT></CONSTANT>"
      "<FAILURE><NAME>leak</NAME><DEFAULT>FALSE</DEFAULT><GROUP><NAME>faults</NAME></GROUP>"
      "<DEFAULT_MODEL>GLM</DEFAULT_MODEL><FIAB_MODELS><GLM>"
      "<GAMMA>0</GAMMA><LAMBDA>0.002</LAMBDA><MU>0.5</MU></GLM></FIAB_MODELS></FAILURE>";
  // How the interfaces get here: pA was given pB and m1, the request with q9 added nothing, not
  // even the valid p1, and m1 was removed, which leaves pB. p1 had m1 from the knowledge base and
  // got pB after it. pB was given p1 and pA. The renaming then turns pB into pC in the lists of pA
  // and p1 as well as in its own name.
  EXPECT_EQ(fact_base(), system_objects +
      "<OBJECT><NAME>p1</NAME><CLASS>Pump</CLASS><INTERFACE><NAME>feeds</NAME><OBJECT>m1</OBJECT>"
      "<OBJECT>pC</OBJECT></INTERFACE></OBJECT>" + pa_variables +
      "<INTERFACE><NAME>feeds</NAME><OBJECT>pC</OBJECT></INTERFACE></OBJECT>"
      "<OBJECT><NAME>pC</NAME><CLASS>Pump</CLASS><INTERFACE><NAME>feeds</NAME><OBJECT>p1</OBJECT>"
      "<OBJECT>pA</OBJECT></INTERFACE></OBJECT><OBJECT><NAME>vX</NAME><CLASS>Valve</CLASS></OBJECT></BDF>");
  EXPECT_EQ(answer("<DELETE_OBJECT><OBJECT>vX</OBJECT></DELETE_OBJECT>"), "INFO: The object 'vX' successfully deleted");
  // p1 and pA both still name pC at this point, so the deletion has to clear it from their
  // interfaces too. vX above was in no interface.
  EXPECT_EQ(answer("<DELETE_OBJECT><OBJECT>pC</OBJECT></DELETE_OBJECT>"), "INFO: The object 'pC' successfully deleted");
  // No interface names pC any more; pA's emptied interface is not written.
  EXPECT_EQ(fact_base(), system_objects +
      "<OBJECT><NAME>p1</NAME><CLASS>Pump</CLASS><INTERFACE><NAME>feeds</NAME><OBJECT>m1</OBJECT></INTERFACE>"
      "</OBJECT>" + pa_variables + "</OBJECT></BDF>");
}

// French messages; an empty LABEL clears the label, an attribute without DOMAIN keeps its own.
TEST_F(ModelEdits, FrenchAnswersAndClearedLabel) {
  // Changed after SetUp(), whose load answer was checked under language 2; from here on the
  // messages come in French.
  set_language(1);
  // The third edit of `open` sends nothing but an empty LABEL, which differs from sending no
  // LABEL: the first clears the text, the second would keep it. The last three requests are
  // refused: a variable that comes from the class, a system object, and an interface that Valve
  // does not have.
  const EDIT_STEP steps[] = {
      {"<CREATE_OBJECT><OBJECT>vX</OBJECT><CLASS>Valve</CLASS></CREATE_OBJECT>", "INFO: Objet cree avec succes 'vX'"},
      {"<CREATE_ATTRIBUT><OBJECT>vX</OBJECT><VARIABLE>open</VARIABLE><DOMAIN><TYPE>BOOLEEN</TYPE></DOMAIN>"
       "</CREATE_ATTRIBUT>",
       "INFO: La variable 'open' a ete creee avec succes"},
      {"<SET_VARIABLE><OBJECT>vX</OBJECT><VARIABLE>open</VARIABLE><DEFAULT>VRAI</DEFAULT><LABEL>Ouverte</LABEL>"
       "<REINIT>VRAI</REINIT></SET_VARIABLE>",
       "INFO: La variable 'open' a ete modifiee avec succes"},
      {"<SET_VARIABLE><OBJECT>vX</OBJECT><VARIABLE>open</VARIABLE><LABEL></LABEL></SET_VARIABLE>", "INFO: La variable 'open' a ete modifiee avec succes"},
      {"<SET_VARIABLE><OBJECT>p1</OBJECT><VARIABLE>wear</VARIABLE><LABEL>Usure</LABEL></SET_VARIABLE>", "ERROR: La variable wear est definie dans le type Pump de l'objet p1, donc elle ne peut pas etre modifiee."},
      {"<DELETE_OBJECT><OBJECT>m1</OBJECT></DELETE_OBJECT>", "ERROR: L'objet systeme 'm1' ne peut pas etre supprime."},
      {"<ADD_OBJECT_INTERFACE><OBJECT>vX</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
       "</ADD_OBJECT_INTERFACE>",
       "ERROR: L'objet 'vX' n'a pas d'interface nommee 'feeds'."},
  };
  for (const EDIT_STEP& step : steps) EXPECT_EQ(answer(step.request), step.answer) << step.request;
  // There is no LABEL element any more, while the REINIT and DEFAULT set one step before are still
  // there.
  EXPECT_EQ(object_xml("vX"),
            "<OBJECT><NAME>vX</NAME><CLASS>Valve</CLASS><ATTRIBUT><NAME>open</NAME><DOMAIN><TYPE>BOOLEEN</TYPE>"
            "</DOMAIN><REINIT>VRAI</REINIT><DEFAULT>VRAI</DEFAULT></ATTRIBUT></OBJECT>");
}

// Edits wait for a verified knowledge base.
TEST_F(ModelEdits, RefusedWithoutKnowledgeBase) {
  // Drops the knowledge base that SetUp() loaded, since a new model starts without one. The same
  // request is accepted in the other tests, so it is the model's state that refuses it here.
  ASSERT_TRUE(api_create_model());
  EXPECT_EQ(answer("<CREATE_OBJECT><OBJECT>pA</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>"), "ERROR:  STATUS ERROR : \n\t\t\t Mode Status : NO_MODE, \n\t\t\t BDC status : BDC_NOT_LOADED");
}

// Reliability data of a failure: replaced failure, groups and models; given again, the data
// replace the former ones but for the replaced failure; a default model without its entry is
// refused by the verification and changes nothing.
TEST_F(ModelEdits, FailureReliabilityData) {
  // Prepares the failure `leak` with two model entries, GLM and FIGE, and makes GLM the default.
  // Both entries matter below, where one default is refused for having no entry and another is
  // accepted.
  const EDIT_STEP steps[] = {
      {"<CREATE_OBJECT><OBJECT>pA</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>", "INFO: Object 'pA' successfully created"},
      {"<CREATE_FAILURE><OBJECT>pA</OBJECT><VARIABLE>leak</VARIABLE></CREATE_FAILURE>",
       "INFO: The variable 'leak' successfully created"},
      {"<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><DEFAULT_MODEL>GLM</DEFAULT_MODEL>"
       "<REPLACE_FAILURE>wear</REPLACE_FAILURE><LIST_GROUPS><GROUP>faults</GROUP><GROUP>checks</GROUP></LIST_GROUPS>"
       "<FIAB_MODELS><GLM><GAMMA>0.0</GAMMA><LAMBDA>1.0E-4</LAMBDA><MU>0.25</MU></GLM><FIGE/></FIAB_MODELS></SET_FAILURE>",
       "INFO: The variable 'leak' successfully modified"},
  };
  for (const EDIT_STEP& step : steps) EXPECT_EQ(answer(step.request), step.answer) << step.request;
  // Kept in a variable because it is expected twice: after the data are set and again after the
  // refused request. Both groups are NAME elements inside one GROUP, and 1.0E-4 comes back as
  // 0.0001.
  const std::string first =
      "<OBJECT><NAME>pA</NAME><CLASS>Pump</CLASS><FAILURE><NAME>leak</NAME><DEFAULT>FALSE</DEFAULT><GROUP>"
      "<NAME>faults</NAME><NAME>checks</NAME></GROUP><DEFAULT_MODEL>GLM</DEFAULT_MODEL><REPLACE_FAILURE>wear"
      "</REPLACE_FAILURE><FIAB_MODELS><GLM><GAMMA>0</GAMMA><LAMBDA>0.0001</LAMBDA><MU>0.25</MU></GLM><FIGE/>"
      "</FIAB_MODELS></FAILURE></OBJECT>";
  EXPECT_EQ(object_xml("pA"), first);
  // TA has no entry among GLM and FIGE, so it can't be the default. The message calls the model
  // RT.
  EXPECT_EQ(answer("<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><DEFAULT_MODEL>TA</DEFAULT_MODEL>"
                   "</SET_FAILURE>"),
            "ERROR: The class RT default model is not defined in reliability data.");
  // The default is still GLM and both groups are in place: the request was checked before anything
  // in the model was lost.
  EXPECT_EQ(object_xml("pA"), first);
  // Gives new groups and models but no REPLACE_FAILURE, to tell what is replaced from what is
  // kept.
  EXPECT_EQ(answer("<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><DEFAULT_MODEL>FIGE</DEFAULT_MODEL>"
                   "<LIST_GROUPS><GROUP>checks</GROUP></LIST_GROUPS><FIAB_MODELS><FIGE/></FIAB_MODELS></SET_FAILURE>"),
            "INFO: The variable 'leak' successfully modified");
  // "faults" and the GLM entry are gone since they were not given again, while `wear` stays as the
  // replaced failure.
  EXPECT_EQ(object_xml("pA"),
            "<OBJECT><NAME>pA</NAME><CLASS>Pump</CLASS><FAILURE><NAME>leak</NAME><DEFAULT>FALSE</DEFAULT><GROUP>"
            "<NAME>checks</NAME></GROUP><DEFAULT_MODEL>FIGE</DEFAULT_MODEL><REPLACE_FAILURE>wear</REPLACE_FAILURE>"
            "<FIAB_MODELS><FIGE/></FIAB_MODELS></FAILURE></OBJECT>");
}

// Requests that are refused: each answers its message and leaves the fact base as it was.
struct REFUSAL_CASE {
  // Used as the last part of the test's name, so it must be unique in the table and hold no spaces
  // or punctuation.
  const char* name;
  const char* request;
  // The complete answer. Where a request gives two messages, they stand in one text with " | "
  // between them, as in the case ParameterMissing.
  const char* answer;
};
void PrintTo(const REFUSAL_CASE& c, std::ostream* out) { *out << c.name; }

// Each case is a test of its own, with a newly loaded knowledge base, so cases can't influence one
// another.
class ModelEditRefusals : public ModelEdits, public ::testing::WithParamInterface<REFUSAL_CASE> {};

// Prepares pA, sends the refused request and compares the whole fact base before and after. This
// also catches a request applied in part, such as p1 being added before the unknown q9 is met.
TEST_P(ModelEditRefusals, ChangeNothing) {
  const REFUSAL_CASE& c = GetParam();
  // What the cases rely on: pA has an enumerated `mode` with a default, a failure `leak` and the
  // member m1 in `feeds`. Without `leak`, renaming `mode` onto it would succeed, and without m1 in
  // `feeds`, connecting it would not be a second time.
  for (const char* request :
       {"<CREATE_OBJECT><OBJECT>pA</OBJECT><CLASS>Pump</CLASS></CREATE_OBJECT>",
        "<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DOMAIN><TYPE>ENUM</TYPE>"
        "<ENUM_VALUE>on</ENUM_VALUE><ENUM_VALUE>off</ENUM_VALUE></DOMAIN></CREATE_ATTRIBUT>",
        "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DEFAULT>'on'</DEFAULT></SET_VARIABLE>",
        "<CREATE_FAILURE><OBJECT>pA</OBJECT><VARIABLE>leak</VARIABLE></CREATE_FAILURE>",
        "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
        "</ADD_OBJECT_INTERFACE>"})
    ASSERT_EQ(answer(request).rfind("INFO: ", 0), 0u) << request;
  // Taken after the preparation, so the comparison covers the refused request and nothing else.
  const std::string before = fact_base();
  EXPECT_EQ(answer(c.request), c.answer);
  EXPECT_EQ(fact_base(), before);
}

// A variable from the class can't be changed, deleted or renamed through the object, and system
// objects can't be renamed or deleted. A default must fit the domain: 'half' is not among 'on' and
// 'off', and 2.5 is a REAL. Domain types use the keywords of the file format, so REEL is known and
// REAL is not. The interface `spare` takes at most one object, so m1 and p1 together give a result
// of 2 against a maximum of 1. An interface member must be an object of a suitable class, not the
// class Valve itself.
const REFUSAL_CASE REFUSAL_CASES[] = {
    {"InheritedVariableChanged", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>speed</VARIABLE><LABEL>x</LABEL></SET_VARIABLE>",
     "ERROR: The variable speed is defined in the class Pump of the object pA, thus it shouldn't be modified."},
    {"InheritedFailureGivenData",
     "<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>wear</FAILURE><DEFAULT_MODEL>GLM</DEFAULT_MODEL></SET_FAILURE>",
     "ERROR: The variable wear is defined in the class Pump of the object pA, thus it shouldn't be modified."},
    {"InheritedVariableDeleted", "<DELETE_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>speed</VARIABLE></DELETE_VARIABLE>",
     "ERROR: The variable speed is defined in the class Pump of the object pA, thus it shouldn't be modified."},
    {"InheritedVariableRenamed",
     "<MODIFY_NAME_VARIABLE><OBJECT>pA</OBJECT><OLD_NAME>speed</OLD_NAME><NEW_NAME>rate</NEW_NAME></MODIFY_NAME_VARIABLE>",
     "ERROR: The variable speed is defined in the class Pump of the object pA, thus it shouldn't be modified."},
    {"UnknownVariable", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>nothing</VARIABLE><LABEL>x</LABEL></SET_VARIABLE>",
     "ERROR: The object pA has no attribute nothing."},
    {"VariableOfObjectUnknown", "<SET_VARIABLE><OBJECT>q9</OBJECT><VARIABLE>mode</VARIABLE></SET_VARIABLE>", "ERROR: The object 'q9' is not defined."},
    {"SymbolOutsideDomain", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DEFAULT>'half'</DEFAULT></SET_VARIABLE>",
     "ERROR: The slot = domain of the variable mode defined in API defined element(0) is unsuitable.\n\tRequired Domain : 'on' 'off'.\n\tResulted Domain : 'half'."},
    {"ValueOfWrongDomain", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DEFAULT>2.5</DEFAULT></SET_VARIABLE>",
     "ERROR: The slot = domain of the variable mode defined in API defined element(0) is unsuitable.\n\tRequired Domain : 'on' 'off'.\n\tResulted Domain : REAL."},
    {"DefaultNotAnExpression", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DEFAULT>1 +</DEFAULT></SET_VARIABLE>",
     "ERROR: Error on ''. parse error."},
    {"IllegalVariableName", "<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>a|b</VARIABLE></CREATE_ATTRIBUT>", "ERROR: The string \"a|b\" isn't a VARLAN ID"},
    {"VariableCreatedTwice",
     "<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><DOMAIN><TYPE>REEL</TYPE></DOMAIN></CREATE_ATTRIBUT>",
     "ERROR: The object pA has an attribute already named mode."},
    {"UnknownDomain", "<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>x</VARIABLE><DOMAIN><TYPE>REAL</TYPE></DOMAIN></CREATE_ATTRIBUT>",
     "ERROR: The domain 'REAL' type is unsuitable."},
    {"EnumerationWithoutSymbols",
     "<CREATE_ATTRIBUT><OBJECT>pA</OBJECT><VARIABLE>x</VARIABLE><DOMAIN><TYPE>ENUM</TYPE></DOMAIN></CREATE_ATTRIBUT>",
     "ERROR: The domain 'ENUM' type is unsuitable."},
    {"UnknownReinit", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><REINIT>YES</REINIT></SET_VARIABLE>",
     "ERROR: The reinitialisation 'YES' is unsuitable."},
    {"UnknownRole", "<SET_VARIABLE><OBJECT>pA</OBJECT><VARIABLE>mode</VARIABLE><ROLE>BOSS</ROLE></SET_VARIABLE>", "ERROR: The ROLE value 'BOSS' is unsuitable."},
    {"VariableRenamedOntoAnother",
     "<MODIFY_NAME_VARIABLE><OBJECT>pA</OBJECT><OLD_NAME>mode</OLD_NAME><NEW_NAME>leak</NEW_NAME></MODIFY_NAME_VARIABLE>",
     "ERROR: The object pA has an attribute already named leak."},
    {"VariableRenamedOntoInterface",
     "<MODIFY_NAME_VARIABLE><OBJECT>pA</OBJECT><OLD_NAME>mode</OLD_NAME><NEW_NAME>feeds</NEW_NAME></MODIFY_NAME_VARIABLE>",
     "ERROR: The variable feeds name has already been used for an interface in API defined element(0)."},
    {"UnknownReliabilityModel",
     "<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><DEFAULT_MODEL>XYZ</DEFAULT_MODEL></SET_FAILURE>", "ERROR: The reliability model XYZ type is unknown."},
    {"UnknownModelParameter",
     "<SET_FAILURE><OBJECT>pA</OBJECT><FAILURE>leak</FAILURE><FIAB_MODELS><GLM><OMEGA>1.0</OMEGA></GLM></FIAB_MODELS>"
     "</SET_FAILURE>",
     "ERROR: The reliability parameter OMEGA type is unknown."},
    {"ObjectCreatedTwice", "<CREATE_OBJECT><OBJECT>pA</OBJECT><CLASS>Valve</CLASS></CREATE_OBJECT>", "ERROR: The object 'pA' has already been defined in the study."},
    {"ObjectOfUnknownClass", "<CREATE_OBJECT><OBJECT>v9</OBJECT><CLASS>Boiler</CLASS></CREATE_OBJECT>", "ERROR: The class 'Boiler' is not defined."},
    {"IllegalObjectName", "<CREATE_OBJECT><OBJECT>v|9</OBJECT><CLASS>Valve</CLASS></CREATE_OBJECT>", "ERROR: The string \"v|9\" isn't a VARLAN ID"},
    {"ObjectRenamedOntoAnother",
     "<MODIFY_NAME_OBJECT><OLD_NAME>pA</OLD_NAME><NEW_NAME>m1</NEW_NAME></MODIFY_NAME_OBJECT>", "ERROR: The object 'm1' has already been defined in the study."},
    {"SystemObjectRenamed", "<MODIFY_NAME_OBJECT><OLD_NAME>m1</OLD_NAME><NEW_NAME>m2</NEW_NAME></MODIFY_NAME_OBJECT>",
     "ERROR: The system object m1 can't be modified."},
    {"SystemObjectDeleted", "<DELETE_OBJECT><OBJECT>p1</OBJECT></DELETE_OBJECT>", "ERROR: The system object p1 can't be deleted."},
    {"UnknownObjectDeleted", "<DELETE_OBJECT><OBJECT>q9</OBJECT></DELETE_OBJECT>", "ERROR: The object 'q9' is not defined."},
    {"InterfaceGivenAnUnknownObject",
     "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>p1</INT_OBJECT>"
     "<INT_OBJECT>q9</INT_OBJECT></ADD_OBJECT_INTERFACE>",
     "ERROR: The object 'q9' is not defined."},
    {"InterfaceGivenAClass",
     "<REPLACE_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>Valve</INT_OBJECT>"
     "</REPLACE_OBJECT_INTERFACE>",
     "ERROR: The object 'Valve' is not defined."},
    {"InterfaceGivenAWrongKind",
     "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>v1</INT_OBJECT>"
     "</ADD_OBJECT_INTERFACE>",
     "ERROR: The object v1 has not a suitable class for the interface feeds kind.\n\tRequired class : Machine\n\tResulted class : Valve"},
    {"ObjectConnectedTwice",
     "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>feeds</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
     "</ADD_OBJECT_INTERFACE>",
     "ERROR: The object 'm1' has already been defined in the interface feeds"},
    {"InterfaceOverItsCardinal",
     "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>spare</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
     "<INT_OBJECT>p1</INT_OBJECT></ADD_OBJECT_INTERFACE>",
     "ERROR: Quantity of objects out of boundaries for the interface spare.\n\tRequired Minimum : 0.\n"
     "\tRequired Maximum : 1.\n\tResult : 2"},
    {"UnknownInterface",
     "<ADD_OBJECT_INTERFACE><OBJECT>pA</OBJECT><INTERFACE>drains</INTERFACE><INT_OBJECT>m1</INT_OBJECT>"
     "</ADD_OBJECT_INTERFACE>",
     "ERROR: The object 'pA' has no interface named 'drains'."},
    {"ParameterMissing", "<SET_VARIABLE><OBJECT>pA</OBJECT></SET_VARIABLE>", "ERROR: Node 'VARIABLE' not found. | ERROR: Error in reading the request 'SET_VARIABLE'."},
};
// Names the tests after their cases, so one of them can be run alone with a filter such as
// "*ObjectConnectedTwice".
INSTANTIATE_TEST_SUITE_P(Requests, ModelEditRefusals, ::testing::ValuesIn(REFUSAL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
