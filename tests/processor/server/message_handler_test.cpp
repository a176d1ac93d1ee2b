// message_handler_test.cpp: the server object in a private folder: parameter files, files
// found at start, the log and its time prefix, the long-format guard, chronometers, setters and model
// file names.
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "../report_capture.h"
#include "server/chrono.h"
#include "server/message_handler.h"
#include "server_folder.h"
#include "utils/dyn_string.h"

namespace {

// `text` with every "@" replaced by `folder`.
std::string placed_in(const std::string& text, const std::string& folder) {
  // The loop reads `text` alone, so an "@" in the folder's own path is copied as it stands. With
  // the folder "/tmp/t", "@/log/process.log" becomes "/tmp/t/log/process.log".
  std::string result;
  for (char c : text) result += c == '@' ? folder : std::string(1, c);
  return result;
}

// The lines of a log without their time prefix "HH:MM:SS\t", or {"bad prefix: LINE"}.
std::vector<std::string> log_messages(const std::string& log) {
  std::vector<std::string> messages;
  std::size_t from = 0;
  // A last line without "\n" is taken up to the end of the log; `from` is then one past the size
  // and the loop stops. An empty line is kept and comes back as "bad prefix: ".
  while (from < log.size()) {
    std::size_t end = log.find('\n', from);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(from, end - from);
    // The size is tested first so that the indexes up to 8 stay inside the line; the && in the
    // loop below likewise skips line[k] when the line is too short.
    bool prefixed = line.size() >= 9 && line[2] == ':' && line[5] == ':' && line[8] == '\t';
    // Digits are checked one by one, not the range of hours or minutes, so "99:99:99" passes. The
    // cast is needed because isdigit() is undefined for a negative char, which a byte above 0x7F
    // is where char is signed.
    for (int k : {0, 1, 3, 4, 6, 7}) prefixed = prefixed && std::isdigit(static_cast<unsigned char>(line[k]));
    // Nine characters are cut, eight of time and one tab. A second tab belongs to the message and
    // stays, as in "\tBeginning of the request STATUS".
    messages.push_back(prefixed ? line.substr(9) : "bad prefix: " + line);
    from = end + 1;
  }
  return messages;
}

// Fixture with known settings around each test. The tests make their own MESSAGE_HANDLER, but the
// catalogue language, the report threshold and the chronometer switch live outside it and would
// carry over to the next test if they were not set again.
class MessageHandler : public SERVER_FOLDER {
 protected:
  void SetUp() override {
    SERVER_FOLDER::SetUp();
    // Language 2 selects the English texts that the tests compare word for word.
    main_catalogue().language = 2;
    CHRONO::switch_on(true);  // as a process starts: read parameters may switch them off
  }
  // Undoes what a test may have left behind, such as the threshold of 6 that error level '3' sets,
  // before the base class has its turn.
  void TearDown() override {
    restore_languages();
    main_reporter().set_threshold(1);
    CHRONO::switch_on(true);
    SERVER_FOLDER::TearDown();
  }
  // The name must be relative: with std::filesystem, an absolute right-hand side of "/" replaces
  // the folder.
  std::string in_folder(const std::string& name) const { return (folder / name).string(); }
};

// A parameter file and what the server takes from it; "@" in texts stands for the folder.
struct PARAMETER_CASE {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  const char* file;  ///< Content of "parameters.xml"; null: no parameter file.
  // "VARLAN" is what the defaults give; an empty VARLAN element in a usable file gives "" instead.
  const char* root_type;
  const char* log;      ///< Expected log path, "" for none.
  const char* request;  ///< Expected request path.
  int tempo;
  // SetUp() leaves the chronometers on, so false means that reading the parameters switched them
  // off. The table expects that without a file and when the defaults replace an unusable one.
  bool chronometers;
  bool defaulted;  ///< The defaults were applied in place of the file.
  std::vector<std::string> reports;  ///< Labels of the reports, in order.
};
// GoogleTest finds this overload through the type's namespace and shows the case's name in place
// of its raw bytes.
void PrintTo(const PARAMETER_CASE& c, std::ostream* out) { *out << c.name; }

// Combines the fixture with WithParamInterface rather than TestWithParam, because the fixture
// already derives from ::testing::Test and a second copy of that base would be ambiguous.
class ParameterFile : public MessageHandler, public ::testing::WithParamInterface<PARAMETER_CASE> {
 protected:
  void SetUp() override {
    MessageHandler::SetUp();
    // The folders have to exist before a file names them: a folder that is missing makes
    // read_parameters() fail. A failed ASSERT here also keeps the test body from running.
    for (const char* made : {"in", "out", "log"}) ASSERT_EQ(mkdir(in_folder(made).c_str(), 0700), 0);
  }
  std::string placed(const std::string& text) const { return placed_in(text, folder.string()); }
};

TEST_P(ParameterFile, AppliedOrDefaulted) {
  const PARAMETER_CASE& c = GetParam();
  MESSAGE_HANDLER handler;
  if (c.file) write("parameters.xml", placed(c.file));
  STREAM_CAPTURE err(std::cerr);
  REPORT_CAPTURE capture(2);
  // True is expected even for text that is not XML or has the wrong root, since the defaults then
  // stand in for the file. A null path means that no file was given, which is not an error.
  EXPECT_TRUE(handler.read_parameters(c.file ? in_folder("parameters.xml").c_str() : nullptr));
  EXPECT_EQ(handler.root_type(), c.root_type);
  EXPECT_EQ(handler.log_path(), placed(c.log));
  EXPECT_EQ(handler.request_path(), placed(c.request));
  EXPECT_EQ(handler.tempo(), c.tempo);
  EXPECT_EQ(CHRONO::is_on(), c.chronometers);
  EXPECT_EQ(capture.labels(), c.reports);
  // Compared with the flag rather than just searched for, so the message must also be absent when
  // the file was used or when there was none.
  EXPECT_EQ(err.text().find("default values applied") != std::string::npos, c.defaulted);
}

// A tempo of "-5" is refused and 100 stays, while the root type "V" from the same file is still
// applied. INIT_PARAMETERS may be the root or stand inside REQUESTS; a REQUESTS without it counts
// as an unknown root and brings the defaults. An empty DIR_LOG gives no log path.
const PARAMETER_CASE PARAMETER_CASES[] = {
    {"NoFile", nullptr, "VARLAN", "", "request.xml", 100, false, false, {}},
    {"AllValuesAndFolders",
     "<INIT_PARAMETERS><DIR_REQUEST>@/in</DIR_REQUEST><DIR_RESULT>@/out</DIR_RESULT><DIR_LOG>@/log</DIR_LOG>"
     "<VARLAN>VARLAN</VARLAN><TEMPO>250</TEMPO><DEBUG>3</DEBUG></INIT_PARAMETERS>",
     "VARLAN", "@/log/process.log", "@/in/request.xml", 250, true, false,
     {"Tempo parameter successfully set", "Debug level successfully modified"}},
    {"InsideRequestsWithoutRootType",
     "<REQUESTS><INIT_PARAMETERS><TEMPO>50</TEMPO><VARLAN/></INIT_PARAMETERS><STATUS/></REQUESTS>", "", "",
     "request.xml", 50, true, false, {"Tempo parameter successfully set"}},
    {"OwnRootType", "<INIT_PARAMETERS><VARLAN>RACINE</VARLAN></INIT_PARAMETERS>", "RACINE", "", "request.xml", 100,
     true, false, {}},
    {"LogFolderWithoutText", "<INIT_PARAMETERS><DIR_LOG/><VARLAN>V</VARLAN></INIT_PARAMETERS>", "V", "",
     "request.xml", 100, true, false, {}},
    {"NegativeTempo", "<INIT_PARAMETERS><TEMPO>-5</TEMPO><VARLAN>V</VARLAN></INIT_PARAMETERS>", "V", "",
     "request.xml", 100, true, false,
     {"Error in Tempo parameter", "TEMPO '-5': a whole number from 1 to 60000 is expected; the value 100 is kept"}},
    {"NotXml", "this is no parameter file", "VARLAN", "", "request.xml", 100, false, true,
     {"Unknown characters.", "The end of tag '>' doesn't exist in the XML file."}},
    {"WrongRoot", "<PARAMETERS><TEMPO>50</TEMPO></PARAMETERS>", "VARLAN", "", "request.xml", 100, false, true,
     {"The xml start tag is unknown : PARAMETERS."}},
    {"RequestsWithoutParameters", "<REQUESTS><STATUS/></REQUESTS>", "VARLAN", "", "request.xml", 100, false, true,
     {"The xml start tag is unknown : REQUESTS."}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ParameterFile, ::testing::ValuesIn(PARAMETER_CASES),
                         [](const ::testing::TestParamInfo<PARAMETER_CASE>& info) { return std::string(info.param.name); });

// A path that was given but can't be loaded differs from a null path: the settings are the
// defaults, but there is a report, and a line on the error stream that names the file.
TEST_F(MessageHandler, MissingParameterFileGetsTheDefaults) {
  MESSAGE_HANDLER handler;
  STREAM_CAPTURE err(std::cerr);
  REPORT_CAPTURE capture(2);
  EXPECT_TRUE(handler.read_parameters(in_folder("none.xml").c_str()));
  EXPECT_EQ(capture.labels(), std::vector<std::string>{"Error during the loading of the file '" + in_folder("none.xml") + "'."});
  EXPECT_EQ(err.text(), "Unusable parameter file \"" + in_folder("none.xml") + "\": default values applied\n");
  EXPECT_EQ(handler.root_type(), "VARLAN");
}

TEST_F(MessageHandler, ResultFolderEnteredAndFoldersThatCannotServeRefused) {
  // mkdir() makes one level at a time, so "a" has to come before the folders inside it.
  for (const char* made : {"a", "a/in", "a/out", "a/log"}) ASSERT_EQ(mkdir(in_folder(made).c_str(), 0700), 0);
  write("parameters.xml", "<INIT_PARAMETERS><DIR_REQUEST>" + in_folder("a/in") + "</DIR_REQUEST><DIR_RESULT>" +
                              in_folder("a/out") + "</DIR_RESULT><DIR_LOG>" + in_folder("a/log") +
                              "</DIR_LOG><TEMPO>50</TEMPO></INIT_PARAMETERS>");
  // DIR_REQUEST and TEMPO are good here and DIR_LOG alone is not, so the checks below can tell a
  // file refused as a whole from one applied up to its first bad entry.
  write("refused.xml", "<INIT_PARAMETERS><DIR_REQUEST>" + in_folder("a/in") + "</DIR_REQUEST><DIR_LOG>" +
                           in_folder("missing") + "</DIR_LOG><TEMPO>50</TEMPO></INIT_PARAMETERS>");
  REPORT_CAPTURE capture(2);
  {
    // Nothing is applied from a file that names a folder that cannot serve.
    MESSAGE_HANDLER handler;
    STREAM_CAPTURE err(std::cerr);
    EXPECT_FALSE(handler.read_parameters(in_folder("refused.xml").c_str()));
    EXPECT_EQ(err.text(), "The folder DIR_LOG \"" + in_folder("missing") + "\" can't be used: No such file or directory\n");
    EXPECT_EQ(handler.request_path(), "request.xml");
    EXPECT_EQ(handler.tempo(), 100);
    // The missing folder is not created on the way either.
    EXPECT_FALSE(exists(in_folder("missing")));
  }
  MESSAGE_HANDLER handler;
  ASSERT_TRUE(handler.read_parameters(in_folder("parameters.xml").c_str()));
  // DIR_RESULT becomes the working directory, which is why the answer file keeps the bare name
  // "result.xml". The request and log paths are full ones and don't depend on that move.
  EXPECT_EQ(std::filesystem::current_path(), folder / "a/out");
  EXPECT_EQ(handler.request_path(), in_folder("a/in/request.xml"));
  EXPECT_EQ(handler.log_path(), in_folder("a/log/process.log"));
  EXPECT_EQ(handler.answer_file(), "result.xml");
}

// An answer found at start is one its front end has not taken yet: nothing is removed.
TEST_F(MessageHandler, NothingRemovedAtStart) {
  // "result.xml" is the server's own answer name, so a cleaning at start would hit it.
  write("result.xml", "<ANSWERS/>");
  write("sem_out.txt", "");
  MESSAGE_HANDLER handler;
  STREAM_CAPTURE out(std::cout);
  ASSERT_TRUE(handler.read_parameters(nullptr));
  EXPECT_EQ(read("result.xml"), "<ANSWERS/>");
  EXPECT_TRUE(exists("sem_out.txt"));
  EXPECT_EQ(out.text(), "");
}

TEST_F(MessageHandler, LogLinesStartWithTheTimeAndATab) {
  MESSAGE_HANDLER handler;
  ASSERT_TRUE(handler.set_log_dir(in_folder("log").c_str()));
  EXPECT_EQ(handler.log_path(), in_folder("log/process.log"));
  // Puts old text where the log will be. Had the first print() appended to it, the list below
  // would begin with "bad prefix: old session".
  write("log/process.log", "old session\n");
  handler.print(0, nullptr);  // A fresh log.
  handler.print(0, "MH_NEW_SESSION", "1.2.3.4");
  handler.print(0, "MH_BEGIN_REQUEST", "STATUS");
  handler.print(0, "MH_READ_SECONDARY_TAG", "FILE");  // Never shown.
  handler.print(0, "MH_END_REQUEST", "STATUS", "00:00:00s:0ms");
  // Two request lines keep a tab of their own after the one of the time prefix. The secondary tag
  // message has no entry here, so a line for it would make the comparison fail.
  const std::vector<std::string> want{"New session with VARLAN process version : 1.2.3.4",
                                      "\tBeginning of the request STATUS",
                                      "\tEnd of the request STATUS, Cpu time : 00:00:00s:0ms"};
  EXPECT_EQ(log_messages(read("log/process.log")), want);
}

TEST_F(MessageHandler, LongFormatGuard) {
  MESSAGE_HANDLER handler;
  ASSERT_TRUE(handler.set_log_dir(folder.c_str()));
  // The two lengths sit on either side of the limit: a format of 3000 characters is refused and
  // one of 2999 is printed whole.
  const std::string too_long(3000, 'x'), longest(2999, 'y');
  STREAM_CAPTURE err(std::cerr);
  handler.print(2, too_long.c_str());
  handler.print(2, longest.c_str());
  EXPECT_EQ(err.text(), "ATTENTION ! message trop long non imprime\n" + longest + "\n");
  const std::string log = read("process.log");
  // Position 0 means that the warning opens the log with no time before it. Its last letter is the
  // single byte E9 in the log but a plain "e" on the error stream.
  EXPECT_EQ(log.find("ATTENTION ! message trop long non imprim\xe9\n"), 0u);
  EXPECT_NE(log.find("\t" + longest + "\n"), std::string::npos);
}

TEST_F(MessageHandler, FormattedTextLongerThanItsBufferIsCut) {
  MESSAGE_HANDLER handler;
  // The format "%s" is short enough for the guard, so it is the expanded text that meets the
  // limit: of 10000 characters, 4094 are left.
  const std::string argument(10000, 'z');
  STREAM_CAPTURE err(std::cerr);
  handler.print(2, "%s", argument.c_str());
  EXPECT_EQ(err.text(), std::string(4094, 'z') + "\n");  // 4096 bytes with the line end and NUL.
}

struct CHRONO_CASE {
  const char* name;
  // In milliseconds: 3723004 is 3600000 + 120000 + 3000 + 4, that is "01:02:03s:4ms".
  std::uint32_t total;
  const char* text;
};
void PrintTo(const CHRONO_CASE& c, std::ostream* out) { *out << c.name; }

class ChronometerText : public ::testing::TestWithParam<CHRONO_CASE> {};

TEST_P(ChronometerText, HoursMinutesSecondsAndMilliseconds) {
  CHRONO chrono;
  chrono.total = GetParam().total;
  EXPECT_STREQ(chrono.total_text(), GetParam().text);
}

// Hours start again after a day: 90061001 less 86400000 is 3661001, so "01:01:01s:1ms".
// Milliseconds are not padded with zeros, unlike the other parts.
const CHRONO_CASE CHRONO_CASES[] = {
    {"Zero", 0, "00:00:00s:0ms"},
    {"OneSecondAndAQuarter", 1234, "00:00:01s:234ms"},
    {"HoursMinutesSeconds", 3723004, "01:02:03s:4ms"},
    {"PastADay", 90061001, "01:01:01s:1ms"},
};

INSTANTIATE_TEST_SUITE_P(Totals, ChronometerText, ::testing::ValuesIn(CHRONO_CASES),
                         [](const ::testing::TestParamInfo<CHRONO_CASE>& info) { return std::string(info.param.name); });

TEST(Chronometer, OffReadsOneAndLapsWrapUnsigned) {
  CHRONO::switch_on(false);
  EXPECT_EQ(CHRONO::now(), 1u);
  CHRONO chrono;
  chrono.begin();
  EXPECT_EQ(chrono.lap(), 1u);
  EXPECT_EQ(chrono.total, 0u);
  chrono.start = 5;  // The clock is now below start.
  chrono.lap();
  // This is 2 to the power 32 less 5: the unsigned total wraps round and does not turn negative.
  EXPECT_EQ(chrono.total, 4294967291u);
  CHRONO::switch_on(true);
  // begin() is needed again because `start` was set by hand and the total has wrapped. A lap taken
  // at once must then stay under one second.
  chrono.begin();
  chrono.lap();
  EXPECT_LT(chrono.total, 1000u);
}

TEST_F(MessageHandler, TempoSetter) {
  MESSAGE_HANDLER handler;
  REPORT_CAPTURE capture(2);
  handler.set_tempo("250");
  EXPECT_EQ(handler.tempo(), 250);
  // A negative value keeps the 250 in force, while "0" below goes back to the default of 100.
  // "none" leaves 100 as well.
  handler.set_tempo("-1");
  EXPECT_EQ(handler.tempo(), 250);
  handler.set_tempo("0");
  EXPECT_EQ(handler.tempo(), 100);
  handler.set_tempo("none");
  EXPECT_EQ(handler.tempo(), 100);
  EXPECT_EQ(capture.labels(),
            (std::vector<std::string>{"Tempo parameter successfully set", "Error in Tempo parameter",
                                      "TEMPO '-1': a whole number from 1 to 60000 is expected; the value 250 is kept",
                                      "Tempo parameter reinit"}));
}

// A number out of its range, or not a whole number, is refused with what is expected, and the
// value in force kept: a period of days would leave the server deaf, a level beyond an int or
// a second digit would be read as another value.
struct REFUSED_SETTING_CASE {
  const char* name;
  const char* setting;  ///< TEMPO, DEBUG or MESSAGE.
  const char* text;
  const char* said;     ///< The message after the error.
};
void PrintTo(const REFUSED_SETTING_CASE& c, std::ostream* out) { *out << c.name; }

class RefusedSetting : public MessageHandler, public ::testing::WithParamInterface<REFUSED_SETTING_CASE> {};

TEST_P(RefusedSetting, KeepsTheValueInForce) {
  const REFUSED_SETTING_CASE& c = GetParam();
  MESSAGE_HANDLER handler;
  // Gives the three settings values other than those a refused text might fall back to, such as a
  // tempo of 100 or a debug level of 0.
  handler.set_tempo("250");
  handler.set_debug("3");
  handler.set_error_level('1');
  // Starts after the accepted settings so that their own reports are not among the two counted
  // below.
  REPORT_CAPTURE capture(2);
  const std::string setting = c.setting;
  if (setting == "TEMPO")
    handler.set_tempo(c.text);
  else if (setting == "DEBUG")
    handler.set_debug(c.text);
  else
    handler.set_message_level(c.text);
  EXPECT_EQ(handler.tempo(), 250);
  EXPECT_EQ(handler.debug(), 3);
  // The reporter's threshold is not the level itself: the messages speak of level 1 where it holds
  // 2, and level 3 shows up as 6.
  EXPECT_EQ(main_reporter().threshold(), 2);
  // ASSERT, because the next line reads the second label and must not run when there is none.
  ASSERT_EQ(capture.labels().size(), 2u);
  EXPECT_EQ(capture.labels()[1], c.said);
}

// 2147483647 fits an int but is far above 60000. 4294967296 is 2 to the power 32, which would
// become 0 if cut to 32 bits. "30" starts with a digit that is valid alone, so the whole text has
// to be judged.
const REFUSED_SETTING_CASE REFUSED_SETTING_CASES[] = {
    {"TempoOfDays", "TEMPO", "2147483647", "TEMPO '2147483647': a whole number from 1 to 60000 is expected; the value 250 is kept"},
    {"TempoBeyondAnyInteger", "TEMPO", "99999999999999999999999",
     "TEMPO '99999999999999999999999': a whole number from 1 to 60000 is expected; the value 250 is kept"},
    {"TempoWithLetters", "TEMPO", "12ms", "TEMPO '12ms': a whole number from 1 to 60000 is expected; the value 250 is kept"},
    {"TempoFraction", "TEMPO", "1.5", "TEMPO '1.5': a whole number from 1 to 60000 is expected; the value 250 is kept"},
    {"DebugBeyondAnInt", "DEBUG", "4294967296",
     "DEBUG '4294967296': a whole number from 0 to 2147483647 is expected; the value 3 is kept"},
    {"DebugWord", "DEBUG", "high", "DEBUG 'high': a whole number from 0 to 2147483647 is expected; the value 3 is kept"},
    {"MessageOfTwoDigits", "MESSAGE", "30", "MESSAGE '30': a whole number from 0 to 3 is expected; the value 1 is kept"},
    {"MessageAboveThree", "MESSAGE", "4", "MESSAGE '4': a whole number from 0 to 3 is expected; the value 1 is kept"},
    {"MessageEmpty", "MESSAGE", "", "MESSAGE '': a whole number from 0 to 3 is expected; the value 1 is kept"},
};
INSTANTIATE_TEST_SUITE_P(Values, RefusedSetting, ::testing::ValuesIn(REFUSED_SETTING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageHandler, SettingsWithinTheirRangeApply) {
  MESSAGE_HANDLER handler;
  // The upper bounds themselves are accepted, and spaces around a number don't matter.
  handler.set_tempo(" 60000 ");
  EXPECT_EQ(handler.tempo(), 60000);
  handler.set_debug("2147483647");
  EXPECT_EQ(handler.debug(), 2147483647);
  handler.set_message_level(" 3 ");
  EXPECT_EQ(main_reporter().threshold(), 6);
  handler.set_debug(nullptr);
}

TEST_F(MessageHandler, DebugAndMessageLevelSetters) {
  MESSAGE_HANDLER handler;
  // Off at first, so that finding them on after "-4" shows that the call switched them on. A null
  // text sets the level to 0 and switches them off again.
  CHRONO::switch_on(false);
  REPORT_CAPTURE capture(2);
  handler.set_debug("-4");
  EXPECT_EQ(handler.debug(), 0);
  EXPECT_TRUE(CHRONO::is_on());
  handler.set_debug("7");
  EXPECT_EQ(handler.debug(), 7);
  handler.set_debug(nullptr);
  EXPECT_EQ(handler.debug(), 0);
  EXPECT_FALSE(CHRONO::is_on());
  handler.set_error_level('x');
  EXPECT_EQ(capture.labels(), (std::vector<std::string>{"Error in debug parameter", "Debug level successfully modified",
                                                        "Debug level reinit", "Error in message printing level parameter"}));
  handler.set_error_level('3');
  EXPECT_EQ(main_reporter().threshold(), 6);
}

struct MODEL_FILE_CASE {
  const char* name;
  const char* file;
  bool vl;
  bool accepted;
  const char* result;  ///< "@" for the program folder.
};
void PrintTo(const MODEL_FILE_CASE& c, std::ostream* out) { *out << c.name; }

class ModelFileName : public MessageHandler, public ::testing::WithParamInterface<MODEL_FILE_CASE> {};

TEST_P(ModelFileName, CompletedAndJudged) {
  const MODEL_FILE_CASE& c = GetParam();
  // "macro.vl" is the one file made here, so a substitution for "macro.xml" finds its target and
  // one for "other.xml" does not.
  write("macro.vl", "");
  MESSAGE_HANDLER handler;
  // The trailing "/" is part of the program folder, which is why the table writes "@macro.vl"
  // without a slash.
  handler.set_program_dir((folder.string() + "/").c_str());
  handler.vl_substitution = c.vl;
  // resolve_model_file() rewrites this string in place when it substitutes, so both its result and
  // the string are checked.
  DYN_STRING name(c.file);
  EXPECT_EQ(handler.resolve_model_file(name), c.accepted);
  EXPECT_EQ(std::string(name.c_str()), placed_in(c.result, folder.string() + "/"));
}

// Without substitution the name alone is judged: "model.rir" is accepted though no such file was
// made. The dot in "sub.d/model" belongs to the folder and is no extension. A failed substitution
// leaves the name as it was given.
const MODEL_FILE_CASE MODEL_FILE_CASES[] = {
    {"CompiledModel", "model.rir", false, true, "model.rir"},
    {"OneLetterExtension", "model.c", false, false, "model.c"},
    {"ExtensionBeginningWithH", "model.Htm", false, false, "model.Htm"},
    {"NoExtension", "model", false, false, "model"},
    {"PathKept", "sub/model.xml", false, true, "sub/model.xml"},
    {"DotInFolderOnly", "sub.d/model", false, false, "sub.d/model"},
    {"SubstitutedWhenItExists", "macro.xml", true, true, "@macro.vl"},
    {"SubstitutionMissing", "other.xml", true, false, "other.xml"},
    {"Empty", "", false, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Names, ModelFileName, ::testing::ValuesIn(MODEL_FILE_CASES),
                         [](const ::testing::TestParamInfo<MODEL_FILE_CASE>& info) { return std::string(info.param.name); });

}  // namespace
