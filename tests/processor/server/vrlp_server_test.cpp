// vrlp_server_test.cpp: the built processor as a request server in a private folder: request
// files answered as result files until STOP_PROCESS, a parameter file with its folders and
// log, request files in batch, and the socket dialogue with an in-test front end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../test_names.h"
#include "refused_name_trees.h"
#include "scratch_dir.h"
#include "socket_listener.h"
#include "vrlp_run.h"

namespace {

// Runs the built vrlp in a scratch folder and checks what it leaves: exit code, console output,
// answer documents and log. In the file and batch tests the inputs are written first, then
// run_vrlp blocks until the process ends and the folder is read. In the socket tests
// serve_front_end runs vrlp on a second thread while the test's own thread plays the front end, so
// the listener has to exist before the call. The parameterized fixtures further down derive from
// this one and run one scenario over a table of cases.
class VrlpServer : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a server starts. Binary mode keeps line ends such as "\r\n" as given.
    std::ofstream(folder.file(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const { return read_whole(folder.file(name)); }
  bool exists(const std::string& name) const { return access(folder.file(name).c_str(), F_OK) == 0; }
  static std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes one character after each match. The closing bracket in "<ANSWER>" keeps
    // it from matching the root tag "<ANSWERS>", so answers and documents are counted apart.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  // Runs vrlp with `args` for the front end `front_end` (which listens), with `environment`,
  // while `talk` exchanges documents with it, each answered in turn; `talk` ends with
  // STOP_PROCESS. A server that did not connect is stopped through a request file.
  VRLP_RUN serve_front_end(SOCKET_LISTENER& front_end, std::vector<std::string> args,
                           const VRLP_ENVIRONMENT& environment,
                           const std::function<void()>& talk) {
    // The port option goes in front of the caller's own arguments.
    args.insert(args.begin(), {"-sp", front_end.port_text()});
    VRLP_RUN run;
    // The thread writes `run` and reads `args` by reference, so neither may be touched here until
    // the join below.
    std::thread server([&] { run = run_vrlp(folder.path(), args, environment); });
    if (front_end.accept())
      talk();
    else
      write("request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");  // The server fell back to files.
    // run_vrlp waits without a time limit, so this join returns only once the server has ended.
    // That is why `talk` has to bring the server to its end, and why the branch without a
    // connection leaves a stop request.
    server.join();
    return run;
  }

  // gtest builds a new fixture object for each test, so no test sees the files of another.
  SCRATCH_DIR folder{"vrlp_server"};
};

TEST_F(VrlpServer, RequestFileAnsweredAsResultUntilStopProcess) {
  // The STATUS placed after STOP_PROCESS must get no answer: four requests, three answers expected
  // below.
  write("request.xml", "<REQUESTS><STATUS/><VERSION_PROCESS/><STOP_PROCESS/><STATUS/></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "\tInfo    : Current language successfully set\n");
  EXPECT_FALSE(exists("request.xml"));
  EXPECT_FALSE(exists("temp_st.txt"));
  const std::string answer = read("result.xml");
  // rfind with position 0 tries only the start of the text, so this is a "starts with" check.
  EXPECT_EQ(answer.rfind("<?xml version= \"1.0\" encoding=\"ISO-8859-1\" ?>\n<ANSWERS>\n", 0), 0u) << answer;
  EXPECT_EQ(count(answer, "<ANSWER>"), 3u) << answer;
  // Rising positions show that the answers follow the order of the requests: STATUS, then the
  // version, then the stop.
  EXPECT_LT(answer.find("BDC_NOT_LOADED"), answer.find("1.0.0.0"));
  EXPECT_LT(answer.find("1.0.0.0"), answer.find("End of process.exe"));
}

TEST_F(VrlpServer, ParameterFileFoldersAndLog) {
  write("parameters.xml", "<INIT_PARAMETERS><DIR_REQUEST>" + folder.file("in") + "</DIR_REQUEST><DIR_RESULT>" +
                              folder.file("out") + "</DIR_RESULT><DIR_LOG>" + folder.file("log") +
                              "</DIR_LOG><TEMPO>20</TEMPO><LANGUAGE>en</LANGUAGE></INIT_PARAMETERS>");
  // The three folders are made before the request is written, since the stream that writes it
  // creates no folder.
  for (const char* made : {"in", "out", "log"}) ASSERT_EQ(mkdir(folder.file(made).c_str(), 0700), 0);
  write("in/request.xml", "<REQUESTS><STATUS/><STOP_PROCESS/></REQUESTS>");
  // No -lang here: the English log lines expected below go with the LANGUAGE element of the
  // parameter file.
  const VRLP_RUN run = run_vrlp(folder.path(), {"-config", "parameters.xml"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(count(read("out/result.xml"), "<ANSWER>"), 2u);
  EXPECT_FALSE(exists("in/request.xml"));
  EXPECT_FALSE(exists("out/temp_st.txt"));
  // Every log line starts with the time and a tab.
  const std::string log = read("log/process.log");
  std::vector<std::string> messages;
  // Takes the log line by line without the newline. For "a\nb\n", `end` is 1, `from` becomes 2,
  // `end` is 3, `from` becomes 4 and the loop stops.
  for (std::size_t from = 0, end; from < log.size(); from = end + 1) {
    end = log.find('\n', from);
    const std::string line = log.substr(from, end - from);
    // Fatal on a short line, because the checks below read up to index 8 and substr(9) throws when
    // the line has fewer than 9 characters.
    ASSERT_GE(line.size(), 9u) << line;
    // Digits at these places with the separators at 2, 5 and 8 give the form dd:dd:dd and a tab.
    // The cast is needed because isdigit is undefined for negative char values.
    for (int k : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[k]))) << line;
    EXPECT_EQ(line.substr(2, 1) + line.substr(5, 1) + line.substr(8, 1), "::\t") << line;
    // Processor times vary: kept as "T".
    std::string message = line.substr(9);
    const std::size_t time = message.find("Cpu time : ");
    if (time != std::string::npos) message = message.substr(0, time) + "Cpu time : T";
    messages.push_back(message);
  }
  const std::vector<std::string> want{
      "New session with VARLAN process version : 1.0.0.0",
      "Requests file detected",
      "Requests file detected and renamed after 0 waiting periods",
      "Processing of a new requests file",
      "\tBeginning of the request STATUS",
      "\tEnd of the request STATUS, Cpu time : T",
      "\tBeginning of the request STOP_PROCESS",
      "\tEnd of the request STOP_PROCESS, Cpu time : T",
      "End of the requests file, Cpu time : T",
  };
  // Comparing whole vectors makes a missing, extra or reordered log line fail.
  EXPECT_EQ(messages, want);
}

TEST_F(VrlpServer, UnusableParameterFileGivesTheDefaults) {
  // TEMPO and INIT_PARAMETERS are left open, so the file is not well-formed XML.
  write("parameters.xml", "<INIT_PARAMETERS><TEMPO>5");
  write("request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "-config", "parameters.xml"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.err.find("Unusable parameter file \"parameters.xml\": default values applied\n"), std::string::npos)
      << run.err;
  // The request was still found as request.xml and answered in result.xml, the same names as in a
  // run without a parameter file.
  EXPECT_EQ(count(read("result.xml"), "<ANSWER>"), 1u);
}

TEST_F(VrlpServer, RequestFilesInBatch) {
  write("first.xml", "<REQUESTS><VERSION_PROCESS/></REQUESTS>");
  write("second.xml", "<REQUESTS><STATUS/><UNKNOWN/></REQUESTS>");
  // One line ends with CR LF and the other with LF alone, so both endings have to be accepted in a
  // list.
  write("list.txt", "first.xml\r\nsecond.xml\n");
  VRLP_RUN run = run_vrlp(folder.path(), {"-testxml", "first.xml"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(count(read("result.xml"), "<ANSWER>"), 1u);
  // A batch run leaves its input file in place, whereas the server tests expect request.xml to be
  // gone.
  EXPECT_TRUE(exists("first.xml"));

  run = run_vrlp(folder.path(), {"-testsxml", "list.txt"});
  EXPECT_EQ(run.exit_code, 0);
  const std::string listed = read("result.xml");
  // One ANSWERS document for each listed file, holding 1 + 2 answers. A count of 2 also shows that
  // the document of the previous run was replaced, not added to.
  EXPECT_EQ(count(listed, "<ANSWERS>"), 2u) << listed;
  EXPECT_EQ(count(listed, "<ANSWER>"), 3u) << listed;

  // With "_" as the answer name, the answers are read from standard output. No language is given,
  // and the message expected is the French one.
  run = run_vrlp(folder.path(), {"-testxml", "second.xml", "-answer", "_"});
  EXPECT_EQ(count(run.out, "<ANSWER>"), 2u) << run.out;
  EXPECT_NE(run.out.find("Tag ouvrant inconnu : 'UNKNOWN'"), std::string::npos) << run.out;
}

// Batch files that cannot be used are said on the console, and no folder is removed.
struct UNUSABLE_FILE_CASE {
  const char* what;
  std::vector<std::string> args;
  const char* said;  ///< Expected in the error output.
  int exit_code;     ///< 2 for a file named on the command line that cannot be read or written.
};
// gtest calls this to show a case in its messages; without it the struct would be printed as raw
// bytes.
void PrintTo(const UNUSABLE_FILE_CASE& c, std::ostream* out) { *out << c.what; }

class VrlpUnusableFiles : public VrlpServer, public ::testing::WithParamInterface<UNUSABLE_FILE_CASE> {};

TEST_P(VrlpUnusableFiles, SaidAndNothingRemoved) {
  const UNUSABLE_FILE_CASE& c = GetParam();
  write("first.xml", "<REQUESTS><VERSION_PROCESS/></REQUESTS>");
  write("list.txt", "first.xml\n");
  // An empty folder, which one of the cases names as its answer file. It must still be a folder
  // after the run in every case.
  ASSERT_EQ(mkdir(folder.file("taken").c_str(), 0700), 0);
  // The expected messages are in English, so the language is set ahead of the arguments of the
  // case.
  std::vector<std::string> args{"-lang", "en"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const VRLP_RUN run = run_vrlp(folder.path(), args);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  struct stat info {};
  ASSERT_EQ(stat(folder.file("taken").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

const UNUSABLE_FILE_CASE UNUSABLE_FILE_CASES[] = {
    {"missing request list", {"-testsxml", "missing.txt"}, "The file \"missing.txt\" can't be opened.\n", 2},
    {"list answer in a missing folder", {"-testsxml", "list.txt", "-answer", "missing/result.xml"},
     "The file \"missing/result.xml\" can't be written: No such file or directory\n", 2},
    {"answer named as an empty folder", {"-testxml", "first.xml", "-answer", "taken"},
     "The file \"taken\" can't be written: Is a directory\n", 2},
};
// The descriptions contain spaces, which gtest does not allow in test names, hence the conversion.
INSTANTIATE_TEST_SUITE_P(Cases, VrlpUnusableFiles, ::testing::ValuesIn(UNUSABLE_FILE_CASES),
                         [](const auto& info) { return readable_test_name(info.param.what); });

TEST_F(VrlpServer, SocketDialogueWithAFrontEnd) {
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  std::string first, second;
  const VRLP_RUN run = serve_front_end(front_end, {"-sb", "256"}, {}, [&] {
    front_end.send(message("<REQUESTS><VERSION_PROCESS/><RUN_TREATMENT/><STATUS/></REQUESTS>"));
    first = front_end.receive_message();
    front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>"));
    second = front_end.receive_message();
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(count(first, "<ANSWER>"), 3u) << first;
  // The first NUL is also the last byte: receive_message returned exactly one message, its
  // terminator included.
  EXPECT_EQ(first.find('\0'), first.size() - 1);
  EXPECT_NE(first.find("STATUS ERROR"), std::string::npos) << first;
  EXPECT_NE(second.find("Fin du process.exe"), std::string::npos) << second;
  // Requests that came through the socket are answered there, with no result file left behind.
  EXPECT_FALSE(exists("result.xml"));
}

// A fault-tree description whose manual rule or TEST names a refused variable is refused with
// the name said, and the server goes on serving the exchanges that follow.
TEST_F(VrlpServer, GoesOnServingAfterAFaultTreeDescriptionNamingARefusedVariable) {
  for (const char* name : {"kb.vl", "facts.vl"})
    std::filesystem::copy_file(std::string(VRL_TEST_DATA) + "/study/refused_names/" + name, folder.file(name));
  write("assign.xml", refused_name_tree(false));
  write("test.xml", refused_name_tree(true));
  std::filesystem::create_directory(folder.file("tmp"));  // a refused run keeps its work folder there
  // RUN_TREATMENT is left open on purpose: each use below adds a FILE_EIRM element or closes it at
  // once.
  const std::string generate = "<RUN_TREATMENT><TREATMENT>GENERER_VRL0</TREATMENT><FILE>out.vl</FILE>";
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  std::string first, second, last;
  const VRLP_RUN run = serve_front_end(front_end, {}, {{"TMPDIR", folder.file("tmp")}}, [&] {
    front_end.send(message("<REQUESTS><LOAD_BDC_VL><FILE_VL>kb.vl</FILE_VL></LOAD_BDC_VL><LOAD_BDF_VL FILE=\"facts.vl\"/>" +
                           generate + "<FILE_EIRM>assign.xml</FILE_EIRM></RUN_TREATMENT></REQUESTS>"));
    first = front_end.receive_message();
    // The second request generates without a fault tree, right after a refused one, to show that
    // the refusal leaves the server able to work.
    front_end.send(message("<REQUESTS>" + generate + "<FILE_EIRM>test.xml</FILE_EIRM></RUN_TREATMENT>" + generate +
                           "</RUN_TREATMENT></REQUESTS>"));
    second = front_end.receive_message();
    front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>"));
    last = front_end.receive_message();
  });
  EXPECT_EQ(run.exit_code, 0);
  const std::string refused = "La chaine de caracteres &quot;bad|name&quot; n'est pas un identificateur VARLAN";
  EXPECT_EQ(count(first, "<ANSWER>"), 3u) << first;
  // The text from the last "<ANSWER>" on is the answer to the generation. Equal counts mean that
  // every error is in it and that the two loads gave none.
  EXPECT_EQ(count(first, "<ERROR>"), count(first.substr(first.rfind("<ANSWER>")), "<ERROR>")) << first;
  EXPECT_NE(first.find(refused), std::string::npos) << first;
  // Fatal, because the substr below would throw if no "<ANSWER>" were found.
  ASSERT_EQ(count(second, "<ANSWER>"), 2u) << second;
  EXPECT_NE(second.find(refused), std::string::npos) << second;
  EXPECT_EQ(second.substr(second.rfind("<ANSWER>")).find("<ERROR>"), std::string::npos) << second;
  EXPECT_NE(last.find("Fin du process.exe"), std::string::npos) << last;
}

// A front end that sends requests before their answers came, several in one send and one cut
// across two: each is answered in turn, in order, none dropped.
TEST_F(VrlpServer, SocketRequestsSentTogetherAreEachAnswered) {
  constexpr int REQUESTS = 40;
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  std::vector<std::string> answers;
  const VRLP_RUN run = serve_front_end(front_end, {"-lang", "en"}, {}, [&] {
    std::string all;
    // Each request has its own unknown tag, which its answer names, so an answer can be matched to
    // its request.
    for (int k = 0; k < REQUESTS; ++k) all += message("<REQUESTS><REQ_" + std::to_string(k) + "/></REQUESTS>");
    // Counting one NUL byte per message, ten messages of 30 bytes and thirty of 31 make 1230
    // bytes. The cut at 618 falls 8 bytes into the message of REQ_20.
    const std::size_t cut = all.size() / 2 + 3;
    front_end.send(all.substr(0, cut));
    // The first answer is awaited before the rest is sent, so the server has to answer whole
    // messages while a later one is still incomplete.
    answers.push_back(front_end.receive_message());
    front_end.send(all.substr(cut));
    // An empty answer ends the loop, so a lost connection does not keep it going; the size check
    // below then reports it.
    while (static_cast<int>(answers.size()) < REQUESTS && !answers.back().empty())
      answers.push_back(front_end.receive_message());
    front_end.send(message("<REQUESTS><STOP_PROCESS/></REQUESTS>"));
    answers.push_back(front_end.receive_message());
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(answers.size(), static_cast<std::size_t>(REQUESTS + 1));
  // The final dot in the expected text keeps REQ_1 from matching the answer to REQ_10.
  for (int k = 0; k < REQUESTS; ++k)
    EXPECT_NE(answers[k].find("The xml start tag is unknown : REQ_" + std::to_string(k) + "."), std::string::npos)
        << k << ": " << answers[k];
  EXPECT_NE(answers[REQUESTS].find("End of process.exe"), std::string::npos) << answers[REQUESTS];
}

// A front end that ends its side of the connection after its last bytes: every message sent,
// one cut short by the end included, gets one answer, and the end itself none (a receive of no
// byte is no message); the server then stops.
struct HALF_CLOSE_CASE {
  const char* name;
  const char* sent;       ///< Before the half-close, messages with their NUL bytes.
  // Kept apart because `sent` holds NUL bytes, at which a plain C string would end.
  std::size_t sent_size;  ///< Bytes of `sent`.
  // Its size is also the exact number of answers expected; empty means none.
  std::vector<const char*> answered;  ///< What each answer holds, in order.
};
void PrintTo(const HALF_CLOSE_CASE& c, std::ostream* out) { *out << c.name; }

class VrlpHalfClose : public VrlpServer, public ::testing::WithParamInterface<HALF_CLOSE_CASE> {};

TEST_P(VrlpHalfClose, EachMessageAnsweredOnceAndTheEndNone) {
  const HALF_CLOSE_CASE& c = GetParam();
  SOCKET_LISTENER front_end;
  ASSERT_NE(front_end.port(), 0);
  std::string received;
  const VRLP_RUN run = serve_front_end(front_end, {"-lang", "en"}, {}, [&] {
    front_end.send(std::string(c.sent, c.sent_size));
    // Only the sending side is closed, so the answers can still be received. No STOP_PROCESS is
    // sent: the end of the connection has to stop the server.
    front_end.close_sending();
    received = front_end.receive_all();
  });
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> answers;
  // Splits at the NUL bytes and drops them. With nothing received the loop never runs, which is
  // what the case without any request expects.
  for (std::size_t from = 0, nul; (nul = received.find('\0', from)) != std::string::npos; from = nul + 1)
    answers.push_back(received.substr(from, nul - from));
  ASSERT_EQ(answers.size(), c.answered.size()) << received;
  for (std::size_t k = 0; k < answers.size(); ++k)
    EXPECT_NE(answers[k].find(c.answered[k]), std::string::npos) << k << ": " << answers[k];
}

// Gives two initializers, the text and its size. The 1 taken off is the NUL the compiler adds, so
// "\0" counts 1 byte and "" counts 0.
#define BYTES(text) text, sizeof text - 1
const HALF_CLOSE_CASE HALF_CLOSE_CASES[] = {
    {"AfterOneRequest", BYTES("<REQUESTS><STATUS/></REQUESTS>\0"), {"BDC_NOT_LOADED"}},
    {"AfterTwoRequestsSentTogether", BYTES("<REQUESTS><REQ_1/></REQUESTS>\0<REQUESTS><REQ_2/></REQUESTS>\0"),
     {"unknown : REQ_1.", "unknown : REQ_2."}},
    {"WithinARequest", BYTES("<REQUESTS><REQ_1/></REQUESTS>\0<REQUESTS><REQ_"), {"unknown : REQ_1.", "Error"}},
    {"AfterAnEmptyMessage", BYTES("\0"), {"Error during the loading of the file 'socket'"}},
    {"BeforeAnyRequest", BYTES(""), {}},
};
#undef BYTES
INSTANTIATE_TEST_SUITE_P(FrontEnds, VrlpHalfClose, ::testing::ValuesIn(HALF_CLOSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VrlpServer, NoListenerFallsBackToRequestFiles) {
  SOCKET_LISTENER closed(false);
  // Written before the start, so that the server finds its stop request once the connection has
  // been refused.
  write("request.xml", "<REQUESTS><STOP_PROCESS/></REQUESTS>");
  const VRLP_RUN run = run_vrlp(folder.path(), {"-lang", "en", "-sp", closed.port_text()});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.err.find("Error   : Socket error during sockbuf::connect : Connection refused\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(count(read("result.xml"), "<ANSWER>"), 1u);
}

}  // namespace
