// test_names.h: readable names of parameterised tests, made from a case's own words, so that
// `ctest -R` and `--gtest_filter` can select a case.
#ifndef VRL_TESTS_PROCESSOR_TEST_NAMES_H
#define VRL_TESTS_PROCESSOR_TEST_NAMES_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

/// The letters and digits of `text`, each word starting with a capital; everything else is
/// left out ("5 up to 3, refused" gives "5UpTo3Refused"). "Empty" for a text without any.
inline std::string readable_test_name(std::string_view text) {
  std::string name;
  bool word_start = true;
  for (const char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      word_start = true;
      continue;
    }
    name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return name.empty() ? "Empty" : name;
}

/// The same for a C text; "Null" for none.
inline std::string readable_test_name(const char* text) {
  return text ? readable_test_name(std::string_view(text)) : "Null";
}

/// `readable_test_name` of a text in which operators and punctuation count as words:
/// "a < b" gives "ALtB", "x ?= (1, 2)" gives "XIfOpen1Comma2Close".
inline std::string spelled_test_name(std::string_view text) {
  static const struct {
    std::string_view symbol;
    const char* word;
  } WORDS[] = {{"<--", " Assign "}, {"**", " Power "}, {"?=", " If "}, {"<>", " Ne "}, {"<=", " Le "},
               {">=", " Ge "},      {"::", " In "},    {"<", " Lt "},   {">", " Gt "},   {"=", " Eq "},
               {"+", " Plus "},     {"-", " Minus "},  {"*", " Times "}, {"/", " Div "}, {"%", " Mod "},
               {"(", " Open "},     {")", " Close "},  {",", " Comma "}, {";", " End "}, {"?", " Unknown "},
               {"'", " Quote "},    {"\"", " Text "}, {"|", " Bar "},   {".", " Dot "}};
  std::string words;
  for (std::size_t k = 0; k < text.size();) {
    bool matched = false;
    for (const auto& entry : WORDS)
      if (text.substr(k, entry.symbol.size()) == entry.symbol) {
        words += entry.word;
        k += entry.symbol.size();
        matched = true;
        break;
      }
    if (!matched) words += text[k++];
  }
  return readable_test_name(words);
}

/// The language of a case as a word: 1 French, 2 English, anything else Undecided.
inline std::string language_test_name(int language) {
  return language == 1 ? "French" : language == 2 ? "English" : "Undecided";
}

/// Name generator of INSTANTIATE_TEST_SUITE_P for cases described by a text member `what`.
struct NAMED_BY_WHAT {
  template <class CASE>
  std::string operator()(const testing::TestParamInfo<CASE>& info) const {
    return readable_test_name(info.param.what);
  }
};

#endif
