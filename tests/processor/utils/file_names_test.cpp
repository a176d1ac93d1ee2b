// file_names_test.cpp: names between the processor's texts (Latin-1) and the system's spelling
// (UTF-8): every Latin-1 character goes both ways, any other one, or bytes that are not UTF-8,
// make a name the texts cannot hold.
#include "utils/file_names.h"

#include <gtest/gtest.h>

namespace {

struct NAME_CASE {
  const char* spelled;  ///< As the system spells it.
  const char* text;     ///< The processor's text.
  bool held;            ///< Whether the text holds the name.
};

const NAME_CASE CASES[] = {
    {"plain/name.vl", "plain/name.vl", true},
    {"\xC3\x89tudes/Mod\xC3\xA8les", "\xC9tudes/Mod\xE8les", true},
    {"\xC2\xA0 \xC3\xBF", "\xA0 \xFF", true},
    {"\xCE\xA9mega", "?mega", false},      // a Greek letter: no Latin-1 form
    {"\xE2\x82\xAC 5", "? 5", false},      // three bytes
    {"\xF0\x9F\x98\x80x", "?x", false},    // four bytes
    {"\xC1\x81", "?", false},              // an overlong form of 'A'
    {"caf\xE9", "caf?", false},            // a Latin-1 byte, which is no UTF-8
    {"a\xC3", "a?", false},                // cut short
};

TEST(FileNames, SystemNamesBecomeTextsAndBack) {
  if (!system_spells_utf8()) GTEST_SKIP() << "the locale's encoding is ISO 8859-1: names are texts as they are";
  for (const NAME_CASE& c : CASES) {
    std::string text;
    EXPECT_EQ(text_of_system_name(c.spelled, text), c.held) << c.spelled;
    EXPECT_EQ(text, c.text) << c.spelled;
    if (c.held) {
      EXPECT_EQ(SYSTEM_NAME(text).str(), c.spelled) << c.spelled;
    }
  }
  EXPECT_EQ(SYSTEM_NAME(static_cast<const char*>(nullptr)).c_str(), nullptr);
}

}  // namespace
