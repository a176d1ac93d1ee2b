// test_names.h: readable names of the cases of parameterised tests.
#pragma once

#include <cctype>
#include <string>

/// `text` made a test name that ctest -R can select: letters and digits kept, every other run of
/// characters one '_'; "empty" for a text without any.
inline std::string testName(const std::string& text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}
