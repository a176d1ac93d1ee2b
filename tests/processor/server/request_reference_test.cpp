// request_reference_test.cpp: the reference of the requests (docs/requests.md) and the server
// agree: it lists every request the dispatcher knows and no other, and every treatment of
// RUN_TREATMENT by its names; its examples, one session over a copy of the English sample, are
// answered by vrlp without an error.
//
// In the reference, a request is a heading "### `TAG`"; every ```xml block is an example of
// the session, in order, but one whose first line is "<!-- file NAME -->", whose other lines
// are written to NAME in the session's folder before it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "server/treatments.h"
#include "vrlp_run.h"

namespace {

namespace fs = std::filesystem;

const std::string ROOT = std::string(VRL_TEST_DATA) + "/../..";

// The tags of the dispatcher's table.
const char* const DISPATCHED[] = {
#define REQUEST(tag, call, use) #tag,
#include "server/request_tags.def"
};

std::string reference() { return read_whole(ROOT + "/docs/requests.md"); }

// The requests the reference lists.
std::set<std::string> listed_requests(const std::string& text) {
  static const std::regex heading(R"((^|\n)### `([A-Z_0-9]+)`)");
  std::set<std::string> listed;
  for (std::sregex_iterator at(text.begin(), text.end(), heading), end; at != end; ++at) listed.insert((*at)[2]);
  return listed;
}

TEST(RequestReference, ListsEveryRequestTheServerAnswers) {
  const std::set<std::string> listed = listed_requests(reference());
  for (const char* tag : DISPATCHED) EXPECT_TRUE(listed.count(tag)) << tag << " is not in docs/requests.md";
  const std::set<std::string> dispatched(std::begin(DISPATCHED), std::end(DISPATCHED));
  for (const std::string& tag : listed) EXPECT_TRUE(dispatched.count(tag)) << tag << " is not a request";
}

TEST(RequestReference, NamesEveryTreatmentInBothLanguages) {
  const std::string text = reference();
  for (const API_TREATMENT_NAMES& names : API_TREATMENTS) {
    EXPECT_NE(text.find(std::string("`") + names.french + "`"), std::string::npos) << names.french;
    if (names.english) {
      EXPECT_NE(text.find(std::string("`") + names.english + "`"), std::string::npos) << names.english;
    }
  }
}

TEST(RequestReference, ExamplesAreAnsweredInOneSession) {
  SCRATCH_DIR scratch("request_reference");
  const std::string folder = scratch.file("en");
  fs::copy(ROOT + "/resources/samples/en", folder, fs::copy_options::recursive);
  const std::string text = reference();
  std::string requests;
  int examples = 0;
  const std::string open = "```xml\n", close = "```";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const std::size_t end = text.find(close, at);
    ASSERT_NE(end, std::string::npos);
    const std::string block = text.substr(at, end - at);
    at = end + close.size();
    static const std::regex file(R"(<!-- file (\S+) -->\n)");
    std::smatch named;
    if (std::regex_search(block, named, file) && named.position(0) == 0) {
      write_whole(folder + "/" + named[1].str(), named.suffix().str());
      continue;
    }
    requests += block;
    ++examples;
  }
  write_whole(folder + "/session.xml", "<REQUESTS>\n" + requests + "</REQUESTS>\n");
  const VRLP_RUN run = run_vrlp(folder, {"-lang", "english", "-testxml", "session.xml"},
                                {{"VARLAN_TREE_GENERATOR", std::string(VRL_BIN_DIR) + "/tree_generator_standin"},
                                 {"TMPDIR", scratch.path()}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string result = read_whole(folder + "/result.xml");
  // One answer an example, none holding an error.
  std::vector<std::string> answers;
  for (std::size_t at = result.find("<ANSWER"); at != std::string::npos; at = result.find("<ANSWER", at + 1)) {
    if (result.compare(at, 8, "<ANSWERS") == 0) continue;
    const bool empty = result.compare(at, 9, "<ANSWER/>") == 0;
    answers.push_back(empty ? std::string() : result.substr(at, result.find("</ANSWER>", at) - at));
  }
  ASSERT_EQ(static_cast<int>(answers.size()), examples) << result;
  std::istringstream lines(requests);
  for (int k = 0; k < examples; ++k) {
    std::string request;
    std::getline(lines, request);
    EXPECT_EQ(answers[k].find("<CRITICITY>FATAL</CRITICITY>"), std::string::npos) << request << '\n' << answers[k];
  }
}

}  // namespace
