// exchange_test.cpp: request documents answered in one ANSWERS document, from the file
// dialogue, a named file and a socket, in a private folder.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/api_state.h"
#include "utils/error_manager.h"
#include "utils/message_catalogue.h"
#include "utils/process_globals.h"
#include "utils/system_utils.h"
#include "server/chrono.h"
#include "server/message_handler.h"
#include "server/sockstream.h"
#include "server_folder.h"
#include "socket_listener.h"
#include "utils/xml_node.h"
#include "utils/xml_parser.h"

namespace {

// One ANSWER as the test reads it: its children's tags with their labels.
struct ANSWER_ITEM {
  std::string tag;
  std::string label;
  // Equality on one item is what lets EXPECT_EQ compare whole vectors of ANSWER, so the number and
  // order of the answers and of their children count too.
  bool operator==(const ANSWER_ITEM& other) const { return tag == other.tag && label == other.label; }
};
using ANSWER = std::vector<ANSWER_ITEM>;

// GoogleTest prints the items through this operator when a comparison fails; without it the report
// would show them as raw bytes.
std::ostream& operator<<(std::ostream& out, const ANSWER_ITEM& item) { return out << item.tag << ": " << item.label; }

// Texts as the XML reader gives them back: without their leading blanks.
const std::string NO_MODEL_STATUS = "Mode Status : NO_MODE, \n\t\t\t BDC status : BDC_NOT_LOADED";
// A request refused before a knowledge base is loaded.
const std::string REFUSED_WITHOUT_BASE = "Error   :  STATUS ERROR : \n\t\t\t " + NO_MODEL_STATUS;

// GoogleTest builds a new fixture, and so a new handler, for each test. The catalogue, reporter,
// API state and chrono are reached through functions outside it, so what a test changes there has
// to be put back.
class Exchange : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    // The labels expected below are compared word for word, so the language is fixed before any
    // message is made.
    main_catalogue().language = 2;
    // A fatal failure here or on the next line skips the test's body, but TearDown still runs.
    ASSERT_TRUE(api_create_model());
    ASSERT_TRUE(handler.read_parameters(nullptr));
  }
  void TearDown() override {
    restore_languages();
    CHRONO::switch_on(true);
    SERVER_FOLDER::TearDown();
  }

  // The ANSWER elements of an answer document given as text.
  static std::vector<ANSWER> answers_of(const std::string& document, std::string* root = nullptr) {
    // The parser is given a file, so the text goes through one of its own, overwritten at each
    // call. Its name keeps it apart from the files of the dialogue.
    write("answer_read.xml", document);
    XML_PARSER reader(&main_reporter());
    std::vector<ANSWER> answers;
    // A document that cannot be read gives the same empty vector as one without answers, and
    // leaves `root` untouched. Tests that expect no answer therefore have to look at the text
    // itself.
    if (!reader.parse_file("answer_read.xml") || reader.root() == nullptr) return answers;
    if (root) *root = reader.root()->name();
    // child_at counts from 1, hence the inclusive upper bound.
    for (std::uint32_t k = 1; k <= reader.root()->child_count(); ++k) {
      const XML_NODE* answer = reader.root()->child_at(k);
      // Other children of the root, such as the PID added when debugging, are not answers.
      if (!answer->has_name("ANSWER")) continue;
      ANSWER items;
      for (std::uint32_t j = 1; j <= answer->child_count(); ++j)
        items.push_back({answer->child_at(j)->name(), answer->child_at(j)->child_text("LABEL")});
      answers.push_back(items);
    }
    return answers;
  }

  // Answers `requests` through the file dialogue, as a front end that takes each answer
  // before it sends the next request; the stop flag.
  bool answer_request_file(const std::string& requests) {
    // The exchange waits as long as an earlier result.xml is there, so a second call in the same
    // test would never return without this removal.
    std::filesystem::remove("result.xml");
    write("request.xml", requests);
    // A null name selects the dialogue through request.xml, or the socket once init_socket has
    // connected one; any other name is that of a file to read.
    return handler.exchange(nullptr);
  }

  MESSAGE_HANDLER handler;
};

TEST_F(Exchange, RequestFileAnsweredAsResultFile) {
  // Created beforehand so that its absence after the exchange shows that the exchange removed it.
  write("sem_in.txt", "");
  EXPECT_FALSE(answer_request_file("<REQUESTS><STATUS/></REQUESTS>"));
  EXPECT_FALSE(exists("request.xml"));
  EXPECT_FALSE(exists("temp_st.txt"));
  EXPECT_FALSE(exists("sem_in.txt"));
  ASSERT_TRUE(exists("result.xml"));
  std::string root;
  EXPECT_EQ(answers_of(read("result.xml"), &root), (std::vector<ANSWER>{{{"STATUS", NO_MODEL_STATUS}}}));
  EXPECT_EQ(root, "ANSWERS");
}

TEST_F(Exchange, SeveralRequestsAnsweredInOrderUntilAnUnknownTag) {
  // Six elements give four answers: CMT gets none, the refused RUN_TREATMENT does not stop the
  // run, and the STATUS after the unknown tag is never reached.
  EXPECT_FALSE(answer_request_file(
      "<REQUESTS><CMT>skipped</CMT><STATUS/><RUN_TREATMENT/>"
      "<VERSION_PROCESS/><UNKNOWN_TAG/><STATUS/></REQUESTS>"));
  const std::vector<ANSWER> want{
      {{"STATUS", NO_MODEL_STATUS}},
      {{"ERROR", REFUSED_WITHOUT_BASE}},
      {{"INFO", program_version()}},
      {{"ERROR", "Error   : The xml start tag is unknown : UNKNOWN_TAG."}},
  };
  EXPECT_EQ(answers_of(read("result.xml")), want);
}

TEST_F(Exchange, StopProcessEndsTheServerAfterItsAnswer) {
  // The STATUS after STOP_PROCESS gets no answer: three requests, two answers.
  EXPECT_TRUE(answer_request_file("<REQUESTS><STATUS/><STOP_PROCESS/><STATUS/></REQUESTS>"));
  const std::vector<ANSWER> want{{{"STATUS", NO_MODEL_STATUS}}, {{"INFO", "Info    : End of process.exe"}}};
  EXPECT_EQ(answers_of(read("result.xml")), want);
}

TEST_F(Exchange, OnlyTheFirstSettingOfARequestApplies) {
  // The first STATUS carries two settings: TEMPO is applied, giving 250, and DEBUG is ignored, so
  // debug() stays 0.
  answer_request_file("<REQUESTS><STATUS TEMPO=\"250\" DEBUG=\"3\"/><STATUS MESSAGE=\"3\"/></REQUESTS>");
  EXPECT_EQ(handler.tempo(), 250);
  EXPECT_EQ(handler.debug(), 0);
  const std::vector<ANSWER> want{
      {{"INFO", "Info    : Tempo parameter successfully set"}, {"STATUS", NO_MODEL_STATUS}},
      {{"STATUS", NO_MODEL_STATUS}},  // The message level hides its own information.
  };
  EXPECT_EQ(answers_of(read("result.xml")), want);
  // The second request changed the level of the shared reporter; left so, it would hide
  // information messages that later tests compare.
  main_reporter().set_threshold(1);
}

TEST_F(Exchange, EmptyDocumentAndProcessIdentifierWhenDebugging) {
  answer_request_file("<REQUESTS/>");
  // Searched as text because answers_of returns an empty vector for an unreadable file as well.
  EXPECT_EQ(read("result.xml").find("<ANSWERS/>") != std::string::npos, true) << read("result.xml");
  handler.set_debug("1");
  answer_request_file("<REQUESTS/>");
  XML_PARSER reader(&main_reporter());
  ASSERT_TRUE(reader.parse_file("result.xml"));
  ASSERT_EQ(reader.root()->child_count(), 1u);
  EXPECT_STREQ(reader.root()->child_at(1)->name(), "PID");
  // The exchange runs inside the test program, so the identifier is the test's own.
  EXPECT_EQ(std::stoi(reader.root()->child_at(1)->value()), static_cast<int>(getpid()));
  handler.set_debug(nullptr);
}

TEST_F(Exchange, DebugCopiesNumberedPerExchange) {
  handler.set_debug("5");
  answer_request_file("<REQUESTS><STATUS/></REQUESTS>");
  answer_request_file("<REQUESTS><VERSION_PROCESS/></REQUESTS>");
  handler.set_debug(nullptr);
  // Copies are numbered from 0: the first exchange leaves result0.xml and the second result1.xml,
  // with one answer each.
  EXPECT_EQ(answers_of(read("result0.xml")).size() + answers_of(read("result1.xml")).size(), 2u);
  EXPECT_EQ(read("result1.xml"), read("result.xml"));
}

// An answer is never written over one the front end has not taken: the next waits for it,
// however long, and is published once it is taken.
TEST_F(Exchange, AnAnswerWaitsUntilTheOneBeforeIsTaken) {
  handler.set_tempo("10");
  // Both files are written directly, since answer_request_file would remove the answer that has to
  // stay in the way.
  write("result.xml", "<ANSWERS><ANSWER>NOT_TAKEN_YET</ANSWER></ANSWERS>");
  write("request.xml", "<REQUESTS><NEXT/></REQUESTS>");
  // The exchange blocks until result.xml is gone, so it needs a thread of its own while the test
  // plays the front end.
  std::thread server([&] { EXPECT_FALSE(handler.exchange(nullptr)); });
  // Leaves time for a premature answer to show before the checks.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_NE(read("result.xml").find("NOT_TAKEN_YET"), std::string::npos);
  EXPECT_FALSE(exists("temp_st.txt")) << "the request was answered";
  // Renaming takes the answer in one step and is what lets the exchange, and so the join, finish.
  std::filesystem::rename("result.xml", "taken.xml");
  server.join();
  // NEXT is an unknown tag that the error label repeats, which tells the new answer from the old
  // one.
  EXPECT_NE(read("result.xml").find("NEXT"), std::string::npos) << read("result.xml");
  EXPECT_FALSE(exists("temp_an.txt"));
}

// A request document that cannot be answered request by request, and the one ANSWER it gets.
// The document is made by the case that runs it: static ones would be built and copied by
// every process of the test program.
struct MALFORMED_CASE {
  const char* name;
  std::string (*document)();
  const char* label_start;
  const char* reason;  ///< What one of the answer's labels says of the fault, or null.
};
void PrintTo(const MALFORMED_CASE& c, std::ostream* out) { *out << c.name; }

class MalformedDocument : public Exchange, public ::testing::WithParamInterface<MALFORMED_CASE> {};

TEST_P(MalformedDocument, OneAnswerWithTheErrorAndTheServerGoesOn) {
  EXPECT_FALSE(answer_request_file(GetParam().document()));
  const std::vector<ANSWER> answers = answers_of(read("result.xml"));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0].empty());
  EXPECT_EQ(answers[0].back().tag, "ERROR");
  // rfind from position 0 can match nowhere else, so a result of 0 means that the label starts
  // with the given text.
  EXPECT_EQ(answers[0].back().label.rfind(GetParam().label_start, 0), 0u) << answers[0].back().label;
  if (GetParam().reason) {
    bool said = false;
    // The reason may stand in an item before the closing ERROR, so the whole answer is searched.
    for (const ANSWER_ITEM& item : answers[0]) said = said || item.label.find(GetParam().reason) != std::string::npos;
    EXPECT_TRUE(said) << GetParam().reason;
  }
  // The next document is answered as usual.
  EXPECT_FALSE(answer_request_file("<REQUESTS><STATUS/></REQUESTS>"));
  EXPECT_EQ(answers_of(read("result.xml")), (std::vector<ANSWER>{{{"STATUS", NO_MODEL_STATUS}}}));
}

// The elements are never closed. At 100000 levels the text has 10 + 3 * 100000 = 300010 bytes, and
// the depth limit of 1000 is met long before its end.
std::string nested(int depth) {
  std::string text = "<REQUESTS>";
  for (int k = 0; k < depth; ++k) text += "<a>";
  return text;
}

std::string twenty_megabytes() {
  std::string text = "<REQUESTS><CMT>";
  // 20 shifted left by 20 bits is 20971520 characters. CMT is still open when REQUESTS closes, so
  // the document is malformed whatever its size.
  text.append(20u << 20, 'x');
  return text + "</REQUESTS>";
}

const char* const UNREAD = "Error   : Error during the loading of the file 'request.xml'.";
// WrongRoot is well-formed and so gets another label than UNREAD. In TwoDocuments the STOP_PROCESS
// must have no effect: the test expects the exchange to return false.
const MALFORMED_CASE MALFORMED_CASES[] = {
    {"NotXml", [] { return std::string("just words"); }, UNREAD, nullptr},
    {"WrongRoot", [] { return std::string("<ANSWERS><ANSWER/></ANSWERS>"); }, "Error   : The xml start tag is unknown : ANSWERS.",
     nullptr},
    {"HundredThousandNestedElements", [] { return nested(100000); }, UNREAD, "The element <a> is nested deeper than 1000 levels."},
    {"TwentyMegabytes", twenty_megabytes, UNREAD, nullptr},
    {"Empty", [] { return std::string(); }, UNREAD, nullptr},
    {"TwoDocuments", [] { return std::string("<REQUESTS><STATUS/></REQUESTS>\n<REQUESTS><STOP_PROCESS/></REQUESTS>"); },
     UNREAD, "<REQUESTS> follows the root element: a document has a single root element."},
};

// The case's name ends the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Documents, MalformedDocument, ::testing::ValuesIn(MALFORMED_CASES),
                         [](const ::testing::TestParamInfo<MALFORMED_CASE>& info) { return std::string(info.param.name); });

TEST_F(Exchange, NamedFileAnsweredAsResultAndListModeStartsAnewThenAppends) {
  write("requests.xml", "<REQUESTS><VERSION_PROCESS/></REQUESTS>");
  EXPECT_FALSE(handler.exchange("requests.xml"));
  EXPECT_EQ(answers_of(read("result.xml")).size(), 1u);
  // Unlike request.xml, a file given by name is left in place, which lets the exchanges below read
  // it again.
  EXPECT_TRUE(exists("requests.xml"));
  handler.list_mode = true;
  EXPECT_FALSE(handler.exchange("requests.xml"));
  EXPECT_FALSE(handler.exchange("requests.xml"));
  // The list's answers replace what the file held, then follow each other.
  const std::string listed = read("result.xml");
  // Three exchanges have run but two documents must remain, the first list answer having replaced
  // the earlier one. The closing tags found from either end must differ, and the one after the
  // first must be the last.
  const std::size_t first = listed.find("</ANSWERS>"), last = listed.rfind("</ANSWERS>");
  EXPECT_NE(first, last);
  EXPECT_EQ(listed.find("</ANSWERS>", first + 1), last) << listed;
}

TEST_F(Exchange, EmptyAnswerFileNameWritesToStandardOutput) {
  handler.set_answer_file("");
  write("requests.xml", "<REQUESTS><VERSION_PROCESS/></REQUESTS>");
  STREAM_CAPTURE out(std::cout);
  EXPECT_FALSE(handler.exchange("requests.xml"));
  EXPECT_EQ(answers_of(out.text()).size(), 1u);
  EXPECT_FALSE(exists("result.xml"));
}

TEST_F(Exchange, PendingEditNeverOutlivesItsRequest) {
  // Planted by hand: STATUS has nothing to do with an edit, yet the exchange has to clear it.
  api_state().pending_interface = std::make_unique<VRL0_INTERFACE>();
  answer_request_file("<REQUESTS><STATUS/></REQUESTS>");
  EXPECT_EQ(api_state().pending_interface, nullptr);
}

// The same exchange through a socket, the test playing the front end.
class SocketExchange : public Exchange {
 protected:
  void connect() {
    // The test listens and the handler connects to it. The connection waits in the listener's
    // queue until accept, so one thread can play both ends.
    ASSERT_NE(front_end.port(), 0);
    ASSERT_TRUE(handler.init_socket(front_end.port_text().c_str(), "256"));
    ASSERT_TRUE(front_end.accept());
  }
  void TearDown() override {
    // This size is held outside the handler, so it would otherwise carry over to later tests.
    socket_buffer_size() = 2048;
    Exchange::TearDown();
  }
  // The document of a message: its bytes before the NUL.
  static std::string document(const std::string& message) { return message.substr(0, message.find('\0')); }

  SOCKET_LISTENER front_end;
};

TEST_F(SocketExchange, SeveralRequestsAnsweredInOneMessage) {
  connect();
  ASSERT_TRUE(front_end.send(message("<REQUESTS><VERSION_PROCESS/><CMT/><RUN_TREATMENT/><STATUS/></REQUESTS>")));
  EXPECT_FALSE(handler.exchange(nullptr));
  const std::string answer = front_end.receive_message();
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(answer.back(), '\0');
  // The first NUL is also the last byte, so the message holds exactly one document.
  EXPECT_EQ(answer.find('\0'), answer.size() - 1);
  // Only the part before the first answer is checked, because the STATUS label itself contains
  // line breaks.
  EXPECT_EQ(answer.substr(0, answer.find("<ANSWER>")).find('\n'), std::string::npos) << answer;
  const std::vector<ANSWER> want{
      {{"INFO", program_version()}},
      {{"ERROR", REFUSED_WITHOUT_BASE}},
      {{"STATUS", NO_MODEL_STATUS}},
  };
  EXPECT_EQ(answers_of(document(answer)), want);
  EXPECT_FALSE(exists("result.xml"));

  // Sent over the same connection, which has to survive the first exchange.
  ASSERT_TRUE(front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>")));
  EXPECT_TRUE(handler.exchange(nullptr));
  EXPECT_EQ(answers_of(document(front_end.receive_message())),
            (std::vector<ANSWER>{{{"INFO", "Info    : End of process.exe"}}}));
}

TEST_F(SocketExchange, AnswerHasNoLineBreak) {
  connect();
  ASSERT_TRUE(front_end.send(message("<REQUESTS><VERSION_PROCESS/><UNKNOWN/></REQUESTS>")));
  EXPECT_FALSE(handler.exchange(nullptr));
  const std::string answer = front_end.receive_message();
  EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
  // The closing tag has 10 characters and the NUL follows it: in a message of 200 bytes it starts
  // at 189, with nothing in between.
  EXPECT_EQ(answer.rfind("</ANSWERS>"), answer.size() - 11);
}

TEST_F(SocketExchange, MalformedRequestAnsweredThenTheNextOne) {
  connect();
  // STATUS is still open when REQUESTS closes, and more bytes follow. The request sent next gets a
  // proper answer only if none of them are left over as its beginning.
  ASSERT_TRUE(front_end.send(message("<REQUESTS><STATUS></REQUESTS>trailing bytes")));
  EXPECT_FALSE(handler.exchange(nullptr));
  std::vector<ANSWER> answers = answers_of(document(front_end.receive_message()));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].size(), 2u);
  // The item before this one is left unchecked; this label names the socket where the file
  // dialogue names request.xml.
  EXPECT_EQ(answers[0][1].label, "Error   : Error during the loading of the file 'socket'.");
  ASSERT_TRUE(front_end.send(message("<REQUESTS><VERSION_PROCESS/></REQUESTS>")));
  EXPECT_FALSE(handler.exchange(nullptr));
  EXPECT_EQ(answers_of(document(front_end.receive_message())), (std::vector<ANSWER>{{{"INFO", program_version()}}}));
}

TEST_F(SocketExchange, PeerClosingMidMessageStopsTheServer) {
  connect();
  // Sent without message() and followed by the close, so the request never reaches its end. With
  // no peer left to answer, the exchange returns the stop flag.
  ASSERT_TRUE(front_end.send("<REQUESTS><STATUS/>"));
  front_end.close_peer();
  EXPECT_TRUE(handler.exchange(nullptr));
}

}  // namespace
