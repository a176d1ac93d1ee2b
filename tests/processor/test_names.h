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

/// Name generator of INSTANTIATE_TEST_SUITE_P for cases described by a text member `what`.
struct NAMED_BY_WHAT {
  template <class CASE>
  std::string operator()(const testing::TestParamInfo<CASE>& info) const {
    return readable_test_name(info.param.what);
  }
};

#endif
